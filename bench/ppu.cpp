// Time of one whole-frame render on a busy frame: every background tile
// non-zero and all 64 sprites on screen.
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void busy_frame() {
    mapper_init(nullptr, 0, 1, 1);
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (uint8_t)(seed >> 16);
    };
    for (int i = 0; i < 8192; i++) g_chr_ram[i] = next() | 0x11;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < 960; i++) g_ppu_nt[t * 0x400 + i] = (uint8_t)(1 + (i % 255));
        for (int i = 960; i < 1024; i++) g_ppu_nt[t * 0x400 + i] = next();
    }
    for (int i = 0; i < 32; i++) g_ppu_pal[i] = (uint8_t)(i * 7 % 64);
    for (int n = 0; n < 64; n++) {
        g_ppu_oam[n * 4] = (uint8_t)(8 + (n * 29) % 220);
        g_ppu_oam[n * 4 + 1] = (uint8_t)(n * 3 + 1);
        g_ppu_oam[n * 4 + 2] = (uint8_t)(n & 0xE3);
        g_ppu_oam[n * 4 + 3] = (uint8_t)((n * 37) % 248);
    }
    g_ppuctrl = 0x98;
    g_ppumask = 0x1E;
    ppu_write_reg(0x2000, 0x98);
    ppu_write_reg(0x2005, 0x35);
    ppu_write_reg(0x2005, 0x00);
}

void BM_RenderBusyFrame(benchmark::State& state) {
    busy_frame();
    for (auto _ : state) {
        ppu_render_frame(s_framebuf);
        benchmark::DoNotOptimize(s_framebuf[128 * 256 + 128]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
