// Watchdog: reports a frame that has used more than 10 s of process CPU
// time. It only reports; it never stops, resets or skips anything.
#include <cstdio>
#include <ctime>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

WatchdogReport g_watchdog_report;

static clock_t s_watchdog_start;
static uint64_t s_last_reported_frame = ~(uint64_t)0;
static char s_watchdog_dump[2048];

constexpr double WATCHDOG_LIMIT_SECONDS = 10.0;

// Process CPU time costs a system call, and the tick runs on every loop
// back-edge of the game; with the default clock the tick therefore reads it
// only on every 4096th back-edge (a few microseconds of game time). A clock set by watchdog_set_clock (tests, benches) is
// read on every tick unless asked otherwise, as the stepped clocks of the
// tests count on.
constexpr int WATCHDOG_DEFAULT_PERIOD = 4096;

int g_watchdog_countdown = 1;
static int s_period = WATCHDOG_DEFAULT_PERIOD;
static clock_t (*s_clock)() = clock;

void watchdog_set_clock(clock_t (*fn)(), int period) {
    s_clock = fn ? fn : clock;
    s_period = !fn ? WATCHDOG_DEFAULT_PERIOD : period > 1 ? period : 1;
    if (g_watchdog_countdown > s_period) g_watchdog_countdown = s_period;
}

static double cpu_seconds_since(clock_t start) { return (double)(s_clock() - start) / (double)CLOCKS_PER_SEC; }

// With the default clock the frame's reference time is taken at the
// frame's first reading, a few microseconds of game time in, so that a
// frame that never gets that far costs no system call; a set clock is read
// at the frame start, as its tests count on.
static bool s_start_pending;

void watchdog_frame_start() {
    g_watchdog_countdown = s_period;
    s_start_pending = s_clock == clock;
    if (!s_start_pending) s_watchdog_start = s_clock();
}

void watchdog_reset() {
    g_watchdog_report = WatchdogReport{};
    s_last_reported_frame = ~(uint64_t)0;
    s_watchdog_dump[0] = '\0';
    g_watchdog_countdown = s_period;
    s_start_pending = true;
}

void watchdog_clock_check() {
    g_watchdog_countdown = s_period;
    if (s_start_pending) {
        s_start_pending = false;
        s_watchdog_start = s_clock();
        return;
    }
    double elapsed = cpu_seconds_since(s_watchdog_start);
    if (elapsed <= WATCHDOG_LIMIT_SECONDS) return;
    if (g_frame_count == s_last_reported_frame) return;
    s_last_reported_frame = g_frame_count;
    fprintf(stderr, "\n=== WATCHDOG: Frame %llu exceeded %.1fs ===\n", (unsigned long long)g_frame_count, elapsed);
    g_watchdog_report.triggered = 1;
    g_watchdog_report.frame = (uint32_t)g_frame_count;

    fprintf(stderr, "Call stack (most recent first):\n");
    size_t used = 0;
    for (int i = g_recomp_stack_top - 1; i >= 0; --i) {
        const char* name = g_recomp_stack[i] ? g_recomp_stack[i] : "(null)";
        fprintf(stderr, "  [%d] %s\n", i, name);
        if (used < sizeof s_watchdog_dump - 1) {
            int n = snprintf(s_watchdog_dump + used, sizeof s_watchdog_dump - used, "[%d] %s\\n", i, name);
            if (n > 0) used += (size_t)n;
            if (used > sizeof s_watchdog_dump - 1) used = sizeof s_watchdog_dump - 1;
        }
    }
    g_watchdog_report.stack_dump = s_watchdog_dump;
    fprintf(stderr, "CPU: A=%02X X=%02X Y=%02X S=%02X bank=%d\n", g_cpu.a, g_cpu.x, g_cpu.y, g_cpu.s, g_current_bank);
    fprintf(stderr, "=== Continuing (forced VBlank trigger) ===\n\n");
    s_watchdog_start = s_clock();
}
