// The test kit's bound on the game's time (kit/run_guard.h): a routine that
// waits for a RAM byte that never changes fails its test within the bound,
// naming the routine and its address, with NMIs on or off; a wait that ends
// within the bound passes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "kit/run_guard.h"
#include "runtime/translate.h"
#include "tests/runtime/core/core_fixture.h"

// The routines are outside the anonymous namespace, so that the program
// exports them as it exports the game's.
namespace run_guard_test {

// C0DE  LDA $10
// C0E0  BEQ $C0DE
// C0E2  RTS
__attribute__((noinline)) void func_C0DE() {
    ENTER(func_C0DE);
L_C0DE:
    lda_zp(0x10);
    BEQ_BACK(L_C0DE);
    RTS();
}

// C0E3  JSR $C0DE
// C0E6  RTS
void func_C0E3() {
    ENTER(func_C0E3);
    JSR(func_C0DE);
    RTS();
}

}  // namespace run_guard_test

namespace {

using run_guard_test::func_C0E3;

int s_frames;
int s_release_at;  // the host frame sets $10 at this frame (0: never)
void host_frame() {
    if (++s_frames == s_release_at) g_ram[0x10] = 1;
}

std::string s_caught;
void run_the_wait() {
    s_caught.clear();
    try {
        func_C0E3();
    } catch (const TkRunGuardExpired& e) {
        s_caught = e.what();
    }
}

struct RunGuard : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(core_start());
        runtime_set_vblank_callback(host_frame);
        g_ram[0x10] = 0;
        s_frames = 0;
        s_release_at = 0;
    }
};

TEST_F(RunGuard, AWaitThatNeverEndsFailsTheTestNamingTheRoutine) {
    for (bool nmi : {true, false}) {
        SCOPED_TRACE(nmi ? "NMIs on" : "NMIs off");
        ASSERT_TRUE(core_start());
        runtime_set_vblank_callback(host_frame);
        s_frames = 0;
        g_ppu.ctrl = nmi ? 0x80 : 0x00;
        tk_run_guard_arm(200);
        // The routine that waits, from the native stack (its caller may be
        // gone from there: an optimised build leaves a call before RTS by a
        // jump), and both from the shadow stack.
        EXPECT_NONFATAL_FAILURE(run_the_wait(), "Waiting in func_C0DE (entry $C0DE)");
        // Ended at the first reading past the bound, a few thousand loop passes on.
        double ran = 0;
        ASSERT_EQ(sscanf(s_caught.c_str(), "Run guard: the game ran %lf frames", &ran), 1) << s_caught;
        EXPECT_GE(ran, 200);
        EXPECT_LT(ran, 205);
        EXPECT_NE(s_caught.find("its bound is 200"), std::string::npos) << s_caught;
        EXPECT_NE(s_caught.find("  [1] func_C0DE (entry $C0DE)\n  [0] func_C0E3 (entry $C0E3)\n"),
                  std::string::npos)
            << s_caught;
        if (nmi) EXPECT_GE(s_frames, 199);  // the last reading comes at a frame start
        else EXPECT_EQ(s_frames, 0);
    }
}

// Within the bound the wait ends as the game's would, and the count starts
// again at every arm.
TEST_F(RunGuard, AWaitThatEndsWithinTheBoundPasses) {
    g_ppu.ctrl = 0x80;
    tk_run_guard_arm(200);
    s_release_at = 150;
    run_the_wait();
    EXPECT_EQ(s_caught, "");
    EXPECT_EQ(s_frames, 150);
    EXPECT_GE(tk_run_guard_frames_used(), 149.0);
    tk_run_guard_arm(200);
    EXPECT_LT(tk_run_guard_frames_used(), 1.0);
    g_ram[0x10] = 0;
    s_frames = 0;
    run_the_wait();  // another 150 frames: within the new count
    EXPECT_EQ(s_caught, "");
}

}  // namespace
