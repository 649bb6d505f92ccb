// Soak: the whole program from reset on cartridges it was never meant for
// (all $00, all $FF, random bytes) and on the flow cartridge with random
// bytes flipped, with random pad input, for a bounded number of frames each.
// A run must not crash or trip a sanitizer; a run that stops producing frames
// must be reported by the watchdog and then end cleanly.
//
// The watchdog's clock is replaced by one that advances a fixed step per
// reading, so that "10 seconds without a frame" means a fixed number of loop
// back-edges (about a million) rather than wall time: a hang is found in the
// same place on every machine, and quickly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "kit/quiet_stdout.h"
#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/dispatch.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"
#include "tests/game/rooms/flow/flow_cart.h"

namespace {

constexpr int SOAK_FRAMES = 1200;          // frames per run at most
constexpr clock_t CLOCK_STEP = CLOCKS_PER_SEC / 100000;  // 10 s = 1,000,000 readings

struct SoakStop {};

enum class End { Frames, Watchdog, Returned };

struct Run {
    std::mt19937 rng;
    int frames = 0;
    int hold = 0;
    uint8_t pad = 0;
    End end = End::Returned;
};
Run* s_run = nullptr;

clock_t s_ticks;
clock_t stepping_clock() {
    s_ticks += CLOCK_STEP;
    // The watchdog has reported a frame that never ended: the run is over.
    // (Thrown from the clock read of a loop back-edge, inside the game.)
    if (g_watchdog_report.triggered && s_run) {
        s_run->end = End::Watchdog;
        throw SoakStop{};
    }
    return s_ticks;
}

// Random pad bytes, each held for 1-8 frames; the run ends after
// SOAK_FRAMES host frames.
void soak_trace(const char* step) {
    if (!s_run) return;
    if (strcmp(step, "input") == 0) {
        if (s_run->hold-- <= 0) {
            s_run->pad = (uint8_t)s_run->rng();
            s_run->hold = (int)(s_run->rng() % 8);
        }
        g_pads.buttons1 = s_run->pad;
    } else if (strcmp(step, "frame_count") == 0) {
        if (++s_run->frames >= SOAK_FRAMES) {
            s_run->end = End::Frames;
            throw SoakStop{};
        }
    }
}

void (*s_body)() = func_RESET;
void soak_game() {
    try {
        s_body();
        s_run->end = End::Returned;
    } catch (SoakStop&) {
    }
}


std::vector<uint8_t> ines(const std::vector<uint8_t>& prg) {
    FlowImage im;
    im.prg = prg;
    return flow_ines(im);
}

// One run of the image from reset; returns how it ended.
End soak(const std::vector<uint8_t>& image, uint32_t seed, int* frames, void (*body)() = func_RESET) {
    Run run;
    run.rng.seed(seed);
    EXPECT_TRUE(runner_start_machine(image.data(), image.size()));
    g_turbo = 1;
    host_frame_reset();
    nes_set_dispatch_miss_policy(0);  // log and return
    g_watchdog_report.triggered = 0;
    s_ticks = 0;
    watchdog_set_clock(stepping_clock);
    s_run = &run;
    s_body = body;
    host_frame_set_trace(soak_trace);
    quiet_stdout();
    runtime_run_on_game_stack(soak_game);
    restore_stdout();
    host_frame_set_trace(nullptr);
    s_run = nullptr;
    watchdog_set_clock(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
    *frames = run.frames;
    return run.end;
}

const char* end_name(End e) {
    return e == End::Frames ? "frames" : e == End::Watchdog ? "watchdog" : "returned";
}

constexpr size_t PRG = (size_t)FLOW_BANKS * FLOW_BANK_SIZE;

struct Case {
    std::string name;
    std::vector<uint8_t> image;
    uint32_t seed;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"all $00", ines(std::vector<uint8_t>(PRG, 0x00)), 1});
    out.push_back({"all $FF", ines(std::vector<uint8_t>(PRG, 0xFF)), 2});
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u}) {
        std::mt19937 rng(seed);
        std::vector<uint8_t> prg(PRG);
        for (uint8_t& b : prg) b = (uint8_t)rng();
        out.push_back({"random " + std::to_string(seed), ines(prg), seed});
    }
    // The flow cartridge, which reaches the main loop, with 1 in 64 bytes
    // and 1 in 4,096 bytes changed.
    for (uint32_t seed : {21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u}) {
        std::mt19937 rng(seed);
        FlowImage im = flow_image();
        uint32_t rate = seed % 2 ? 64 : 4096;
        for (uint8_t& b : im.prg)
            if (rng() % rate == 0) b = (uint8_t)rng();
        out.push_back({"flow cartridge flipped " + std::to_string(seed), flow_ines(im), seed});
    }
    out.push_back({"flow cartridge", flow_ines(flow_image()), 31});
    return out;
}

}  // namespace

TEST(Soak, DegenerateAndDamagedCartridgesRunOrAreCaughtByTheWatchdog) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        int frames = 0;
        End e = soak(k.image, k.seed, &frames);
        fprintf(stderr, "[soak] %-28s %-8s after %d frames\n", k.name.c_str(), end_name(e), frames);
        // Every run ends by its frame budget or by the watchdog's report; a
        // reset routine that returns would mean the game ran off its end.
        EXPECT_NE(e, End::Returned);
        if (e == End::Watchdog) {
            EXPECT_EQ(g_watchdog_report.triggered, 1);
        }
    }
}

// A wait for a frame that never comes (NMIs off, so no frame runs): the
// watchdog reports it, and the run ends.
void wait_without_nmis() {
    nes_write(0x2000, 0x00);
    func_CA25();
}

TEST(Soak, AWaitWithNMIsOffIsReportedByTheWatchdogAndEnds) {
    int frames = 0;
    testing::internal::CaptureStderr();
    End e = soak(flow_ines(flow_image()), 3, &frames, wait_without_nmis);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e, End::Watchdog);
    EXPECT_EQ(frames, 0);
    EXPECT_NE(err.find("=== WATCHDOG: Frame"), std::string::npos);
    EXPECT_NE(std::string(g_watchdog_report.stack_dump).find("func_CA25"), std::string::npos);
}

TEST(Soak, TheIntactFlowCartridgeNeverTripsTheWatchdog) {
    int frames = 0;
    End e = soak(flow_ines(flow_image()), 7, &frames);
    EXPECT_EQ(e, End::Frames);
    EXPECT_EQ(frames, SOAK_FRAMES);
}
