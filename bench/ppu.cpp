// Time of one whole-frame render: a busy frame (every background tile
// non-zero, varied attributes, all 64 sprites on screen) in which one
// sprite moves, so that the background lines are kept and the sprites
// drawn again; the same busy frame scrolled a pixel each frame, so that
// every line is drawn; a typical playfield frame (mostly plain tiles, a
// status bar, a score of sprites, scrolling); and a busy frame whose inputs
// did not change since the last picture. Counter kept: background lines
// kept in the last frame.
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct Lcg {
    uint32_t seed;
    uint8_t next() {
        seed = seed * 1103515245u + 12345u;
        return (uint8_t)(seed >> 16);
    }
};

void busy_frame() {
    mapper_init(nullptr, 0, 1, 1);
    Lcg r{12345};
    for (int i = 0; i < 8192; i++) g_chr_ram[i] = r.next() | 0x11;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < 960; i++) g_ppu_nt[t * 0x400 + i] = (uint8_t)(1 + (i % 255));
        for (int i = 960; i < 1024; i++) g_ppu_nt[t * 0x400 + i] = r.next();
    }
    for (int i = 0; i < 32; i++) g_ppu_pal[i] = (uint8_t)(i * 7 % 64);
    for (int n = 0; n < 64; n++) {
        g_ppu_oam[n * 4] = (uint8_t)(8 + (n * 29) % 220);
        g_ppu_oam[n * 4 + 1] = (uint8_t)(n * 3 + 1);
        g_ppu_oam[n * 4 + 2] = (uint8_t)(n & 0xE3);
        g_ppu_oam[n * 4 + 3] = (uint8_t)((n * 37) % 248);
    }
    g_ppu.ctrl = 0x98;
    g_ppu.mask = 0x1E;
    ppu_write_reg(0x2000, 0x98);
    ppu_write_reg(0x2005, 0x35);
    ppu_write_reg(0x2005, 0x00);
}

// A room of the playfield: sixteen tiles with sparse patterns, most of the
// screen tile 0 (empty), a four-row bar at the top, twenty sprites.
void typical_frame() {
    mapper_init(nullptr, 0, 1, 1);
    Lcg r{777};
    memset(g_chr_ram, 0, sizeof g_chr_ram);
    for (int tile = 1; tile < 16; tile++)
        for (int row = 0; row < 16; row++) g_chr_ram[0x1000 + tile * 16 + row] = r.next() & r.next();
    for (int tile = 0; tile < 64; tile++)
        for (int row = 0; row < 16; row++) g_chr_ram[tile * 16 + row] = r.next() & 0x7E;
    memset(g_ppu_nt, 0, sizeof g_ppu_nt);
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < 960; i++) {
            const int row = i / 32;
            if (row < 4 || row >= 26 || r.next() < 80) g_ppu_nt[t * 0x400 + i] = (uint8_t)(1 + r.next() % 15);
        }
        for (int i = 960; i < 1024; i++) g_ppu_nt[t * 0x400 + i] = (uint8_t)(r.next() & 0x55);
    }
    for (int i = 0; i < 32; i++) g_ppu_pal[i] = (uint8_t)((i * 11 + 3) % 64);
    g_ppu_pal[0] = 0x0F;
    memset(g_ppu_oam, 0xF8, sizeof g_ppu_oam);
    for (int n = 0; n < 20; n++) {
        g_ppu_oam[n * 4] = (uint8_t)(40 + (n / 4) * 24 + (n & 1) * 8);
        g_ppu_oam[n * 4 + 1] = (uint8_t)(n % 16 * 2);
        g_ppu_oam[n * 4 + 2] = (uint8_t)(n & 3);
        g_ppu_oam[n * 4 + 3] = (uint8_t)(32 + (n % 4) * 48 + ((n >> 1) & 1) * 8);
    }
    g_ppu.mask = 0x1E;
}

void BM_RenderBusyFrame(benchmark::State& state) {
    busy_frame();
    uint8_t step = 0;
    for (auto _ : state) {
        // One sprite moves a pixel: the frame is drawn every time.
        g_ppu_oam[63 * 4 + 3] = (uint8_t)(100 + (step++ & 1));
        ppu_render_frame(g_framebuf);
        benchmark::DoNotOptimize(g_framebuf[128 * 256 + 128]);
        benchmark::ClobberMemory();
    }
    state.counters["kept"] = g_ppu_render.lines_kept;
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderBusyFrameScrolled(benchmark::State& state) {
    busy_frame();
    uint8_t step = 0;
    for (auto _ : state) {
        g_ppu_oam[63 * 4 + 3] = (uint8_t)(100 + (step & 1));
        ppu_write_reg(0x2005, (uint8_t)(0x35 + (step++ & 1)));
        ppu_write_reg(0x2005, 0x00);
        ppu_render_frame(g_framebuf);
        benchmark::DoNotOptimize(g_framebuf[128 * 256 + 128]);
        benchmark::ClobberMemory();
    }
    state.counters["kept"] = g_ppu_render.lines_kept;
}
BENCHMARK(BM_RenderBusyFrameScrolled)->Unit(benchmark::kMicrosecond);

void BM_RenderTypicalFrame(benchmark::State& state) {
    typical_frame();
    uint8_t x = 0;
    for (auto _ : state) {
        // The playfield scrolls a pixel a frame.
        ppu_write_reg(0x2000, (uint8_t)(0x90 | (x == 255)));
        ppu_write_reg(0x2005, x++);
        ppu_write_reg(0x2005, 0x00);
        ppu_render_frame(g_framebuf);
        benchmark::DoNotOptimize(g_framebuf[128 * 256 + 128]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderTypicalFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderUnchangedFrame(benchmark::State& state) {
    busy_frame();
    ppu_render_frame(g_framebuf);
    for (auto _ : state) {
        ppu_render_frame(g_framebuf);
        benchmark::DoNotOptimize(g_framebuf[128 * 256 + 128]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
