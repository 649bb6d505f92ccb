// The road with the whole game running, and where a frame's time goes.
//
// The authored cartridge of tests/kit/authored_cart.h plays its road (the
// input of tests/road, bench/road_script.h) from power-on to the script's
// end, ROADS (env, default 1) times per iteration, each from power-on, with
// standard output to /dev/null. Every frame is a turbo frame of the windowed
// program, and does what that frame does: the host frame ticks the script,
// no audio is synthesised, no frame is hashed (only a smoke run hashes), and
// nothing is presented (there is no window in process; the program presents
// at most once per 16 ms of wall time in turbo). Reported, per iteration:
//   fps            frames per second, everything below included
//   game_us        translated code between host frames (reset, the game's
//                  main loop and what it calls), per frame
//   nmi_us         the host's NMI step: the game's NMI handler with its
//                  sprite DMA, transfer-queue flush, status-bar split, sound
//                  driver ticks and joypad reads
//   render_us      the whole-frame renderer (with the sprite-0 prediction
//                  when it is on)
//   host_us        the rest of the host frame (events, input, the script,
//                  hooks, counts)
//   frames         frames of one road
// The split is taken with steady-clock stamps in the host frame's trace
// hook, at the seams its steps already mark; the game and the host carry no
// timing code of their own. Frames forced while a host frame runs (nested)
// are part of the step they interrupt.
// Run the Release build (-DTARNWICK_BENCH=ON): bench_frame_split
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "bench/road_script.h"
#include "tests/kit/quiet_stdout.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "runtime/timing.h"
#include "tests/kit/authored_cart.h"
#include "tools/script.h"

namespace {

// The image the bench plays.
std::vector<uint8_t> bench_cartridge() { return authored_ines(); }

using Clock = std::chrono::steady_clock;

int s_exit_code;
uint64_t s_frames_done;
Clock::time_point s_t0, s_t1;      // the timed span
Clock::time_point s_frame_end;     // end of the previous host frame
Clock::time_point s_mark;          // start of the current segment
double s_game, s_nmi, s_render, s_host_total;
Clock::time_point s_frame_start;

double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void split_trace(const char* step) {
    if (runtime_get_vblank_depth() > 1) return;
    Clock::time_point now = Clock::now();
    if (!strcmp(step, "events")) {
        // First stamp of a host frame: the time since the previous frame
        // ended was the game's.
        s_game += secs(s_frame_end, now);
        s_frame_start = now;
        return;
    }
    if (!strcmp(step, "script_tick")) {
        // The script has ended: the run stops before this frame.
        if (script_check_exit() >= 0) {
            s_exit_code = script_check_exit();
            s_frames_done = g_frame_count;
            s_t1 = s_frame_start;
            throw BenchStop{};
        }
        return;
    }
    if (!strcmp(step, "nmi_inject") || !strcmp(step, "nmi_direct")) {
        s_mark = now;
        return;
    }
    if (!strcmp(step, "game_post_nmi")) {
        s_nmi += secs(s_mark, now);
        return;
    }
    if (!strcmp(step, "record_frame")) {
        s_mark = now;
        return;
    }
    if (!strcmp(step, "render")) {
        s_render += secs(s_mark, now);
        return;
    }
    if (!strcmp(step, "frame_count")) {
        s_frame_end = Clock::now();
        s_host_total += secs(s_frame_start, s_frame_end);
        return;
    }
}

// One road from power-on, its time added to the split; the frames it took,
// or -1 when the machine did not start or the road did not end well.
long play_road(const std::vector<uint8_t>& image) {
    quiet_stdout();
    if (!runner_start_machine(image.data(), image.size())) {
        restore_stdout();
        return -1;
    }
    g_turbo = 1;
    host_frame_reset();
    const std::string text = bench_road::road_script();
    script_load_text(text.data(), text.size(), "road");
    s_exit_code = -1;
    s_frames_done = 0;
    host_frame_set_trace(split_trace);
    s_t0 = s_frame_end = Clock::now();
    runtime_run_on_game_stack(bench_play);
    host_frame_set_trace(nullptr);
    restore_stdout();
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    if (s_exit_code != 0) return -1;
    return (long)s_frames_done;
}

void BM_FrameSplit(benchmark::State& state) {
    const int roads = bench_env_int("ROADS", 1);
    static std::vector<uint8_t> image = bench_cartridge();
    double span = 0, game = 0, nmi = 0, render = 0, host = 0;
    long frames = 0, per_road = 0;
    for (auto _ : state) {
        double it = 0;
        for (int r = 0; r < roads; r++) {
            s_game = s_nmi = s_render = s_host_total = 0;
            long f = play_road(image);
            if (f < 0) {
                state.SkipWithError("the road did not reach its end (script exit code not 0)");
                return;
            }
            per_road = f;
            double s = secs(s_t0, s_t1);
            it += s;
            frames += f;
            game += s_game;
            nmi += s_nmi;
            render += s_render;
            host += s_host_total - s_nmi - s_render;
        }
        state.SetIterationTime(it);
        span += it;
    }
    auto per_frame_us = [&](double t) { return 1e6 * t / (double)frames; };
    state.counters["fps"] = (double)frames / span;
    state.counters["game_us"] = per_frame_us(game);
    state.counters["nmi_us"] = per_frame_us(nmi);
    state.counters["render_us"] = per_frame_us(render);
    state.counters["host_us"] = per_frame_us(host);
    state.counters["frames"] = (double)per_road;
}
BENCHMARK(BM_FrameSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
