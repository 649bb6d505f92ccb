// Headless play with the whole game running, and where a frame's time goes.
//
// From reset to the main loop (not timed), then FRAMES frames (default
// 10,000; env FRAMES) of play with a pad pattern that walks, jumps and
// attacks, in turbo (no pacing). Reported, per iteration:
//   fps          frames per second, everything below included
//   game_us      translated code between host frames (the game's main loop
//                and what it calls), per frame
//   nmi_us       the host's NMI step: the game's NMI handler with its sprite
//                DMA, transfer-queue flush, status-bar split, sound driver
//                ticks and joypad reads
//   render_us    the whole-frame renderer (with the sprite-0 prediction)
//   apu_us       synthesis of one frame of samples (735), as a windowed
//                frame does when the audio queue runs low
//   hash_us      CRC-32 of the framebuffer, as a smoke run does per frame
//   host_us      the rest of the host frame (events, input, hooks, counts)
// The split is taken with steady-clock stamps in the host frame's trace
// hook, at the seams its steps already mark; the game and the host carry no
// timing code of their own. The APU and hash work runs in the hook, so its
// cost is in fps too.
//
// The cartridge comes from bench_cartridge(): the authored cartridge of
// tests/kit/authored_cart.h; Start is pressed every 32 frames until play
// begins (title, opening, new game).
// Run the Release build (-DTARNWICK_BENCH=ON): bench_frame_split
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/kit/quiet_stdout.h"
#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/apu/apu.h"
#include "runtime/crc32.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "tests/kit/authored_cart.h"

namespace {

// The image the bench plays.
std::vector<uint8_t> bench_cartridge() { return authored_ines(); }

using Clock = std::chrono::steady_clock;
struct BenchStop {};

int s_frames_wanted = 10000;
int s_stable, s_counted, s_waiting;
bool s_timing;
Clock::time_point s_t0, s_t1;      // the timed span
Clock::time_point s_frame_end;     // end of the previous host frame
Clock::time_point s_mark;          // start of the current segment
double s_game, s_nmi, s_render, s_apu, s_hash, s_host_total;
Clock::time_point s_frame_start;
int16_t s_samples[735];
volatile uint32_t s_hash_sink;

double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

bool in_main_loop() { return g_cpu.s == 0xFF && g_ram[0x0013] == 1 && g_ram[0x0438] == 0; }

// Right for 48 frames with A every 16th, then left with B every 12th.
uint8_t pad_at(int frame) {
    int phase = frame % 96;
    if (phase < 48) return (uint8_t)(0x01 | (phase % 16 == 0 ? 0x80 : 0));
    return (uint8_t)(0x02 | (phase % 12 == 0 ? 0x40 : 0));
}

void split_trace(const char* step) {
    Clock::time_point now = Clock::now();
    if (!strcmp(step, "events")) {
        // First stamp of a host frame: the time since the previous frame
        // ended was the game's.
        if (s_timing) s_game += secs(s_frame_end, now);
        s_frame_start = now;
        return;
    }
    if (!strcmp(step, "input")) {
        g_controller1_buttons = s_timing ? pad_at(s_counted) : ((++s_waiting & 31) < 2 ? 0x10 : 0);
        return;
    }
    if (!strcmp(step, "nmi_inject")) {
        s_mark = now;
        return;
    }
    if (!strcmp(step, "game_post_nmi")) {
        if (s_timing) s_nmi += secs(s_mark, now);
        return;
    }
    if (!strcmp(step, "record_frame")) {
        apu_generate(s_samples, 735);
        Clock::time_point t = Clock::now();
        if (s_timing) s_apu += secs(now, t);
        s_mark = t;
        return;
    }
    if (!strcmp(step, "render")) {
        if (s_timing) s_render += secs(s_mark, now);
        s_hash_sink = crc32_compute(s_framebuf, (size_t)g_render_width * 240 * 4);
        if (s_timing) s_hash += secs(now, Clock::now());
        return;
    }
    if (!strcmp(step, "frame_count")) {
        if (!s_timing) {
            s_stable = in_main_loop() ? s_stable + 1 : 0;
            if (s_stable >= 2) {
                s_timing = true;
                s_t0 = Clock::now();
            }
        } else if (++s_counted >= s_frames_wanted) {
            s_t1 = Clock::now();
            s_host_total += secs(s_frame_start, s_t1);
            throw BenchStop{};
        }
        s_frame_end = Clock::now();
        if (s_timing && s_counted > 0) s_host_total += secs(s_frame_start, s_frame_end);
        return;
    }
}

void play() {
    try {
        func_RESET();
    } catch (BenchStop&) {
    }
}


void BM_FrameSplit(benchmark::State& state) {
    const char* env = getenv("FRAMES");
    if (env && atoi(env) > 0) s_frames_wanted = atoi(env);
    static std::vector<uint8_t> image = bench_cartridge();
    double span = 0, game = 0, nmi = 0, render = 0, apu = 0, hash = 0, host = 0;
    long frames = 0;
    for (auto _ : state) {
        if (!runner_start_machine(image.data(), image.size())) {
            state.SkipWithError("cartridge refused");
            return;
        }
        g_turbo = 1;
        host_frame_reset_for_test();
        s_stable = s_counted = 0;
        s_timing = false;
        s_game = s_nmi = s_render = s_apu = s_hash = s_host_total = 0;
        host_frame_set_trace(split_trace);
        quiet_stdout();
        runtime_run_on_game_stack(play);
        restore_stdout();
        host_frame_set_trace(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        if (s_counted < s_frames_wanted) {
            state.SkipWithError("the main loop was not reached");
            return;
        }
        double s = secs(s_t0, s_t1);
        state.SetIterationTime(s);
        span += s;
        frames += s_counted;
        game += s_game;
        nmi += s_nmi;
        render += s_render;
        apu += s_apu;
        hash += s_hash;
        host += s_host_total - s_nmi - s_render - s_apu - s_hash;
    }
    auto per_frame_us = [&](double t) { return 1e6 * t / (double)frames; };
    state.counters["fps"] = (double)frames / span;
    state.counters["game_us"] = per_frame_us(game);
    state.counters["nmi_us"] = per_frame_us(nmi);
    state.counters["render_us"] = per_frame_us(render);
    state.counters["apu_us"] = per_frame_us(apu);
    state.counters["hash_us"] = per_frame_us(hash);
    state.counters["host_us"] = per_frame_us(host);
}
BENCHMARK(BM_FrameSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
