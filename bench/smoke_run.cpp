// Headless play on the synthetic cartridge of tests/game/rooms/flow/flow_cart.h:
//  * BM_SmokeRunMainLoop: 10,000 frames of the main loop with the whole host
//    frame (input, NMI, rendering; turbo, so no audio and no pacing), in
//    frames per second. The reset, the game start and the new game before
//    the main loop are not timed.
//  * BM_DeathsOnGameStack: deaths and continues, which never return, on the
//    game stack: native stack bytes per death (counter "stack_per_death")
//    and in all ("stack_bytes"). DEATHS (default 10,000; the game stack is
//    sized for 100,000) sets the count. The game starts as the title's
//    first choice starts it.
// The neighbours that are not built yet report misses on standard output
// every frame; standard output goes to /dev/null while the game runs.
// Run the Release build: bench_smoke_run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/bench_run.h"
#include "tests/kit/quiet_stdout.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_cart.h"
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"

namespace {

bool start_machine() {
    static std::vector<uint8_t> image = flow_ines(flow_image());
    if (!runner_start_machine(image.data(), image.size())) return false;
    g_turbo = 1;
    host_frame_reset();
    return true;
}

// In the main loop: S = $FF at its frame wait, display on, no death pending.
bool in_main_loop(int area) {
    return g_cpu.s == 0xFF && g_ram[0x0013] == 1 && g_ram[0x0438] == 0 && g_ram[0x0024] == area;
}

// ---- main loop frames ----
constexpr int SMOKE_FRAMES = 10000;
int s_stable, s_counted;
std::chrono::steady_clock::time_point s_t0, s_t1;

void smoke_trace(const char* step) {
    if (step[0] != 'g' || step[5] != 'o') return;  // "game_on_frame"
    if (s_counted == 0) {
        s_stable = in_main_loop(0) ? s_stable + 1 : 0;
        if (s_stable < 2) return;
        s_t0 = std::chrono::steady_clock::now();
    }
    if (++s_counted > SMOKE_FRAMES) {
        s_t1 = std::chrono::steady_clock::now();
        throw BenchStop{};
    }
}

// state.range(0) = 1: the watchdog's CPU-time clock replaced by a constant,
// to show the cost of the game and host frame without the clock reads that
// the watchdog makes on every loop back-edge.
clock_t constant_clock() { return 0; }

void BM_SmokeRunMainLoop(benchmark::State& state) {
    if (state.range(0)) watchdog_set_clock(constant_clock, 4096);
    double total = 0;
    for (auto _ : state) {
        if (!start_machine()) {
            state.SkipWithError("cartridge refused");
            return;
        }
        s_stable = s_counted = 0;
        host_frame_set_trace(smoke_trace);
        quiet_stdout();
        runtime_run_on_game_stack(bench_play);
        restore_stdout();
        host_frame_set_trace(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        double s = std::chrono::duration<double>(s_t1 - s_t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    watchdog_set_clock(nullptr);
    state.counters["fps"] = benchmark::Counter((double)SMOKE_FRAMES * (double)state.iterations() / total);
}
BENCHMARK(BM_SmokeRunMainLoop)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- deaths on the game stack ----
int s_deaths_wanted, s_deaths;
uint64_t s_progress_frame;  // the frame of the last death or main loop seen
size_t s_depth_first, s_depth_last;

// The bare frame (the game's NMI, registers kept) arriving every 3,000
// cycles; the death loop and the fade-out shortened through their counters.
void death_frame() {
    CpuState saved = g_cpu;
    g_frame_count += 1;
    if (g_cpu.s == 0xFA) g_ram[0x03DB] = 0xFF;
    g_ram[0x03DC] = 0xFF;
    s_stable = in_main_loop(s_deaths ? 4 : 0) ? s_stable + 1 : 0;
    // A run that stops dying ends here rather than spinning for ever.
    if (g_frame_count - s_progress_frame > 20000) throw BenchStop{};
    if (s_stable == 2) {
        s_progress_frame = g_frame_count;
        size_t d = runtime_game_stack_depth();
        if (s_deaths == 0) s_depth_first = d;
        s_depth_last = d;
        if (s_deaths == s_deaths_wanted) throw BenchStop{};
        g_ram[0x0438] = 1;
        s_deaths++;
    }
    func_NMI();
    g_cpu = saved;
    runtime_set_vblank_state(TK_FRAME_CYCLES - 3000, runtime_get_vblank_depth());
}

// The new game as the title's first choice starts it, without the title
// (which waits for a press that a bench does not make): the reset's boot
// steps, then the reset tail's steps and the new game.
void new_game() {
    try {
        runtime_set_vblank_state(0, 0);
        func_CBBF();
        func_CA78();
        g_cpu.s = 0xFF;
        g_ram[MAP_AREA] = 0;
        g_ram[STAGE_INDEX] = 0;
        call_by_address(0xB7AE);
        func_DA7D();
        func_DB26();
    } catch (BenchStop&) {
    }
}

void BM_DeathsOnGameStack(benchmark::State& state) {
    const char* env = getenv("DEATHS");
    s_deaths_wanted = env && atoi(env) > 0 ? atoi(env) : 10000;
    watchdog_set_clock(constant_clock, 4096);  // the waits are the clock's, not the stack's
    for (auto _ : state) {
        if (!start_machine()) {
            state.SkipWithError("cartridge refused");
            return;
        }
        s_stable = s_deaths = 0;
        s_progress_frame = 0;
        s_depth_first = s_depth_last = 0;
        runtime_set_vblank_callback(death_frame);
        quiet_stdout();
        int on_stack = runtime_run_on_game_stack(new_game);
        restore_stdout();
        runtime_set_vblank_callback(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        if (!on_stack || s_deaths != s_deaths_wanted) state.SkipWithError("run did not complete");
    }
    watchdog_set_clock(nullptr);
    state.counters["deaths"] = (double)s_deaths;
    state.counters["stack_bytes"] = (double)s_depth_last;
    state.counters["stack_per_death"] =
        s_deaths ? (double)(s_depth_last - s_depth_first) / (double)s_deaths : 0.0;
}
BENCHMARK(BM_DeathsOnGameStack)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
