// One frame of audio (735 samples) in the states the synthesiser meets: a
// typical song (both pulses at mid periods, the triangle and the noise
// channel playing), every channel silent, every channel disabled, the state
// after reset, sweep-muted pulses, a channel heard again after a silence,
// and the shortest periods.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/apu/apu.h"

namespace {

int16_t g_buf[APU_SAMPLES_PER_FRAME];

void run_frames(benchmark::State& state) {
    for (auto _ : state) {
        apu_generate(g_buf, APU_SAMPLES_PER_FRAME);
        benchmark::DoNotOptimize(g_buf);
        benchmark::ClobberMemory();
    }
}

// Both pulses at mid periods, the triangle and the noise channel playing,
// every length counter halted so that the state holds from frame to frame.
void set_up_song() {
    apu_init();
    apu_write(0x4015, 0x0F);
    apu_write(0x4000, 0xBF);  // duty 2, halt, constant 15
    apu_write(0x4002, 0xFD);
    apu_write(0x4003, 0x00);
    apu_write(0x4004, 0x7F);  // duty 1
    apu_write(0x4006, 0x52);
    apu_write(0x4007, 0x01);
    apu_write(0x4008, 0xFF);
    apu_write(0x400A, 0xA0);
    apu_write(0x400B, 0x00);
    apu_write(0x400C, 0x3A);
    apu_write(0x400E, 0x04);
    apu_write(0x400F, 0x00);
    apu_write(0x4017, 0x80);
}

}  // namespace

static void BM_ApuGenerateFrame(benchmark::State& state) {
    set_up_song();
    run_frames(state);
}
BENCHMARK(BM_ApuGenerateFrame)->Unit(benchmark::kMicrosecond);

// The song's periods, every channel enabled but at level 0: constant volume
// 0 on the pulses and the noise, the triangle's linear counter at 0.
static void BM_ApuAllSilent(benchmark::State& state) {
    set_up_song();
    apu_write(0x4000, 0xB0);
    apu_write(0x4004, 0x70);
    apu_write(0x400C, 0x30);
    apu_write(0x4008, 0x00);
    apu_write(0x400B, 0x00);
    apu_write(0x4017, 0x80);
    apu_write(0x4017, 0x80);
    run_frames(state);
}
BENCHMARK(BM_ApuAllSilent)->Unit(benchmark::kMicrosecond);

// The song's periods with every channel disabled through $4015.
static void BM_ApuAllDisabled(benchmark::State& state) {
    set_up_song();
    apu_write(0x4015, 0x00);
    run_frames(state);
}
BENCHMARK(BM_ApuAllDisabled)->Unit(benchmark::kMicrosecond);

// The state after reset: every timer 0, every channel disabled.
static void BM_ApuAfterReset(benchmark::State& state) {
    apu_init();
    run_frames(state);
}
BENCHMARK(BM_ApuAfterReset)->Unit(benchmark::kMicrosecond);

// Pulses muted by their sweep units (the raised period would overflow 11
// bits), the triangle and the noise channel playing.
static void BM_ApuSweepMuted(benchmark::State& state) {
    set_up_song();
    apu_write(0x4001, 0x01);  // sweep off, shift 1: target 1,500 + 750
    apu_write(0x4002, 0xDC);
    apu_write(0x4003, 0x05);
    apu_write(0x4005, 0x01);
    apu_write(0x4006, 0xDC);
    apu_write(0x4007, 0x05);
    run_frames(state);
}
BENCHMARK(BM_ApuSweepMuted)->Unit(benchmark::kMicrosecond);

// The song with pulse 1 disabled for range(0) frames, then heard again: the
// frames it was silent cost nothing, and its timer takes the owed samples
// when it is heard (one frame of the song in each iteration).
static void BM_ApuHeardAgainAfterSilence(benchmark::State& state) {
    set_up_song();
    const int frames = (int)state.range(0);
    for (auto _ : state) {
        apu_write(0x4015, 0x0E);
        for (int f = 0; f < frames; ++f) apu_generate(g_buf, APU_SAMPLES_PER_FRAME);
        apu_write(0x4015, 0x0F);
        apu_write(0x4003, 0x00);
        apu_generate(g_buf, APU_SAMPLES_PER_FRAME);
        benchmark::DoNotOptimize(g_buf);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApuHeardAgainAfterSilence)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

// The shortest periods, all audible: pulses at timer 8, the triangle at
// timer 0, 1 or 2 (the argument), the noise channel at period 4 in its long
// mode (range(1) = 0) or its short mode (range(1) = 1).
static void BM_ApuShortestPeriods(benchmark::State& state) {
    set_up_song();
    apu_write(0x4002, 0x08);
    apu_write(0x4003, 0x00);
    apu_write(0x4006, 0x08);
    apu_write(0x4007, 0x00);
    apu_write(0x400A, (uint8_t)state.range(0));
    apu_write(0x400B, 0x00);
    apu_write(0x400E, state.range(1) ? 0x80 : 0x00);
    apu_write(0x4017, 0x80);
    run_frames(state);
}
BENCHMARK(BM_ApuShortestPeriods)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
