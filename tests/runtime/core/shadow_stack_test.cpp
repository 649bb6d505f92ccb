// Shadow stack, watchdog reports (with a stand-in process clock) and the
// coroutine scaffold's checks.
#include <gtest/gtest.h>

#include <string>

#include "runtime/translate.h"
#include "tests/runtime/core/core_fixture.h"

namespace {

// The time fake_clock hands the watchdog; SetUp zeroes it and each test moves it by multiples of
// CLOCKS_PER_SEC, so elapsed time is exact instead of following the wall clock.
clock_t s_now;
clock_t fake_clock() { return s_now; }

// SetUp zeroes s_now before installing fake_clock and calling watchdog_frame_start, so each test's
// frame reference is time 0 and a later s_now of 10.5 s reads as 10.5 s elapsed.
struct Core : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(core_start());
        s_now = 0;
        watchdog_set_clock(fake_clock);
        watchdog_frame_start();
    }
    // Passes nullptr in place of fake_clock so the clock set in SetUp does not outlive the
    // fixture.
    void TearDown() override { watchdog_set_clock(nullptr); }
};

// Seventeen names, one more than the sixteen entries the shadow stack keeps, so the last push
// lands past its end.
const char* const NAMES[17] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8",
                               "n9", "n10", "n11", "n12", "n13", "n14", "n15", "n16"};

// After n0..n16 the top stays at 16 yet the last name reads "n16"; one pop gives top 15 and "n14",
// the entry now on top; popping at 0 stays at 0 and reports "(none)".
TEST_F(Core, ShadowStackDropsBeyondSixteen) {
    for (const char* n : NAMES) recomp_stack_push(n);
    EXPECT_EQ(g_recomp_stack_top, 16);
    EXPECT_STREQ(g_last_recomp_func, "n16");
    recomp_stack_pop();
    EXPECT_EQ(g_recomp_stack_top, 15);
    EXPECT_STREQ(g_last_recomp_func, "n14");
    g_recomp_stack_top = 0;
    recomp_stack_pop();
    EXPECT_EQ(g_recomp_stack_top, 0);
    EXPECT_STREQ(g_last_recomp_func, "(none)");
}

TEST_F(Core, WatchdogReportsOncePerFrameNumber) {
    // With the instruction count on, every watchdog_tick is charged; the five ticks in this test
    // are checked at the end.
    runtime_set_instruction_count(1);
    recomp_stack_push("func_C100");
    recomp_stack_push("func_C200");
    recomp_stack_push("func_C300");
    g_cpu.a = 0x12;
    g_current_bank = 14;

    s_now = (clock_t)(CLOCKS_PER_SEC * 10);  // exactly 10 s: not yet
    testing::internal::CaptureStderr();
    watchdog_tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    s_now = (clock_t)(CLOCKS_PER_SEC * 10.5);
    testing::internal::CaptureStderr();
    watchdog_tick();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\n=== WATCHDOG: Frame 0 exceeded 10.5s ===\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Call stack (most recent first):\n  [2] func_C300\n  [1] func_C200\n  [0] func_C100\n"),
              std::string::npos) << err;
    EXPECT_NE(err.find("CPU: A=12 X=00 Y=00 S=FD bank=14\n=== Continuing (forced VBlank trigger) ===\n\n"),
              std::string::npos) << err;
    EXPECT_EQ(g_watchdog_report.triggered, 1);
    // The saved dump holds the two characters backslash and n between entries, not the line breaks
    // printed to standard error.
    EXPECT_STREQ(g_watchdog_report.stack_dump, "[2] func_C300\\n[1] func_C200\\n[0] func_C100\\n");

    // Same frame number, however long: no second report.
    s_now += (clock_t)(CLOCKS_PER_SEC * 30);
    testing::internal::CaptureStderr();
    watchdog_tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Frame 5: reported, measured from the previous report.
    g_frame_count = 5;
    testing::internal::CaptureStderr();
    watchdog_tick();
    err = testing::internal::GetCapturedStderr();
    // s_now is now 40.5 s and the last report came at 10.5 s, giving the 30.0 s; the new frame
    // number allows a second report.
    EXPECT_NE(err.find("Frame 5 exceeded 30.0s"), std::string::npos) << err;
    EXPECT_EQ(g_watchdog_report.frame, 5u);

    // A regular host frame restarts the reference.
    g_frame_count = 6;
    s_now += (clock_t)(CLOCKS_PER_SEC * 20);
    // At 60.5 s the frame start takes the clock as the new reference, so the tick at the same
    // instant sees no time elapsed and reports nothing.
    watchdog_frame_start();
    testing::internal::CaptureStderr();
    watchdog_tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(runtime_pop_instrs_ticked(), 5u);  // each check charged one cycle
    runtime_set_instruction_count(0);
}

int s_reads;
// Counts each reading and returns 0 every time, so no elapsed time ever accrues and the test looks
// only at how often the clock is read.
clock_t counting_clock() {
    s_reads++;
    return 0;
}

// A set clock is read at the frame start and then on every period-th tick
// of the frame: after n ticks, 1 + n / period readings.
TEST_F(Core, WatchdogReadsASetClockOnEveryPeriodthTick) {
    // Worked case: period 4 with 7 ticks gives 1 + 7 / 4 = 2 readings, the frame-start one and the
    // fourth tick's.
    struct Case {
        int period, ticks, reads;
    } cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 5, 6}, {4, 3, 1}, {4, 4, 2}, {4, 7, 2}, {4, 8, 3}, {64, 63, 1}, {64, 64, 2}};
    for (const Case& k : cases) {
        watchdog_set_clock(counting_clock, k.period);
        s_reads = 0;
        watchdog_frame_start();
        for (int t = 0; t < k.ticks; t++) watchdog_tick();
        EXPECT_EQ(s_reads, k.reads) << "period " << k.period << ", " << k.ticks << " ticks";
        // The next frame counts afresh.
        s_reads = 0;
        watchdog_frame_start();
        for (int t = 0; t < k.ticks; t++) watchdog_tick();
        EXPECT_EQ(s_reads, k.reads) << "period " << k.period << ", " << k.ticks << " ticks, next frame";
    }
    EXPECT_EQ(g_watchdog_report.triggered, 0);
}

// Without a scheduler the hooks answer fixed values, and starting or resuming channel 4 or -1 only
// prints a refusal and leaves no context for that channel.
TEST_F(Core, CoroutineHooksWithoutAScheduler) {
    EXPECT_EQ(coroutine_scheduler_setjmp(), 0);
    EXPECT_EQ(coroutine_is_active(), 1);
    EXPECT_EQ(coroutine_restart_requested(), 0);
    testing::internal::CaptureStderr();
    coroutine_start(4, 0xC000);
    coroutine_resume(-1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[coroutine] start: bad channel 4\n"), std::string::npos);
    EXPECT_NE(err.find("[coroutine] resume: bad channel -1\n"), std::string::npos);
    EXPECT_EQ(coroutine_has_context(4), 0);
    EXPECT_EQ(coroutine_has_context(-1), 0);
}

}  // namespace
