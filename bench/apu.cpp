// One frame of audio (735 samples) with both pulses, the triangle and the
// noise channel playing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/apu/apu.h"

static void BM_ApuGenerateFrame(benchmark::State& state) {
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
    static int16_t buf[APU_SAMPLES_PER_FRAME];
    for (auto _ : state) {
        apu_generate(buf, APU_SAMPLES_PER_FRAME);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApuGenerateFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
