// The test kit's bound on the game's time: every test's calls into
// translated code run under it, so that a game that never leaves a wait
// fails its test in seconds, saying where it waits, instead of holding the
// test until CTest's time limit ends it.
//
// The kit's main() arms the bound at the start of every test: a budget of
// emulated frames (counted as CPU cycles, vertical blanks with NMIs off
// included) for the whole test. The runtime's watchdog reads its clock on
// every 4096th loop back-edge of translated code and at the start of every
// host frame; the kit's clock counts the cycles there. When a test has used
// its budget, the bound
//   - records a failure of the test that names the routines on the shadow
//     stack (innermost first: the routine that waits, with its entry address
//     and bank), the registers and the frames used, and prints it to
//     standard error as well;
//   - then throws TkRunGuardExpired out of the translated code. Run from the
//     test body, GoogleTest ends the test there; on the game stack the run
//     ends as a return would and the test goes on, failed.
// After it fires the budget starts again, so that whatever the test runs
// afterwards is bound too.
//
// A test that sets the watchdog's clock itself (watchdog_set_clock) runs
// without the bound until its next start. With TK_RUN_GUARD_MEASURE=file in
// the environment every test's frames are added to the file, one line each
// (how the default below was chosen: the longest guarded test used about
// 2700).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Frames a test may run unless it asks for more: well above what the
// longest test of a translated routine or screen uses, far below what a
// wait that never ends reaches in a few seconds.
constexpr uint32_t TK_RUN_GUARD_FRAMES = 6000;

struct TkRunGuardExpired : std::runtime_error {
    explicit TkRunGuardExpired(const std::string& what) : std::runtime_error(what) {}
};

// Arms the bound for the current test with a budget of `frames` frames from
// now (the kit's main() calls it with TK_RUN_GUARD_FRAMES at every test's
// start). A test that plays the game for longer raises its own budget.
void tk_run_guard_arm(uint32_t frames = TK_RUN_GUARD_FRAMES);
// Frames counted against the budget since the last arm.
double tk_run_guard_frames_used();
