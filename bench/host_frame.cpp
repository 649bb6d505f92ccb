// Cost of one headless host frame: NMI injection, the frame's rendering and
// the smoke hash every 100 frames, driven by a loop that waits for the NMI
// the way the game's frame wait does (LDA nmi_ready / BEQ, 3 + 2 cycles).
//
//   BM_HostFrame          a stand-in NMI that only does the frame handshake
//                         (nmi_ready and frame_counter), so the figure is the
//                         host's own cost
//   BM_HostFrameGameNmi   the game's translated NMI handler instead
//
// One benchmark iteration is one frame; items_per_second is frames/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/host_frame.h"
#include "host/runner.h"
#include "host/smoke.h"
#include "runtime/machine.h"
#include "runtime/ppu/ppu.h"
#include "runtime/timing.h"

namespace {

constexpr uint16_t NMI_READY = 0x0010;
constexpr uint16_t FRAME_COUNTER = 0x001A;

void handshake_nmi() {
    g_ram[NMI_READY]++;
    g_ram[FRAME_COUNTER]++;
}

// An 8-bank MMC1 cartridge of $FF with a little picture: a palette, a
// nametable of varied tiles and some pattern bytes, so rendering does work.
void start_machine() {
    // The vertical blank runs the host frame, and the host frame the game's
    // NMI, through the hooks the runner installs as the program starts.
    runner_install_hooks();
    std::vector<uint8_t> img(16 + 8 * 16384, 0xFF);
    const uint8_t head[16] = {'N', 'E', 'S', 0x1A, 8, 0, 0x10, 0};
    memcpy(img.data(), head, 16);
    cartridge_load_image(img.data(), img.size());
    runtime_init();
    for (int i = 0; i < 32; i++) g_ppu_pal[i] = (uint8_t)(i * 5 & 0x3F);
    for (int i = 0; i < 4096; i++) g_ppu_nt[i] = (uint8_t)(i * 13);
    for (int i = 0; i < 8192; i++) g_chr_ram[i] = (uint8_t)(i * 29 + (i >> 4));
    for (int i = 0; i < 256; i += 4) {
        g_ppu_oam[i] = (uint8_t)(i);
        g_ppu_oam[i + 1] = (uint8_t)i;
        g_ppu_oam[i + 3] = (uint8_t)(i * 3);
    }
    g_options.smoke_frames = 0x7FFFFFFF;  // headless host frame, never ending here
    g_options.smoke_interval = 100;
    g_options.smoke_output = "/dev/null";
    smoke_reset();
    g_frame_count = 0;
    g_ppu.mask = 0x1E;
    g_ppu.ctrl = 0x80;
}

// One pass of the game's frame wait: spin until the NMI counted the frame.
inline void wait_for_nmi() {
    g_ram[NMI_READY] = 0;
    do {
        maybe_trigger_vblank(3);  // LDA nmi_ready
        uint8_t v = nes_read(NMI_READY);
        maybe_trigger_vblank(2);  // BEQ
        if (v) break;
    } while (true);
}

void run_frames(benchmark::State& state) {
    for (auto _ : state) {
        wait_for_nmi();
        if (g_smoke_hash_count >= SMOKE_MAX_HASHES - 1) smoke_reset();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hashes"] = (double)g_smoke_hash_count;
}

void BM_HostFrame(benchmark::State& state) {
    start_machine();
    host_frame_set_nmi_runner(handshake_nmi);
    run_frames(state);
    host_frame_set_nmi_runner(nullptr);
}
BENCHMARK(BM_HostFrame)->Unit(benchmark::kMicrosecond);

void BM_HostFrameGameNmi(benchmark::State& state) {
    start_machine();
    host_frame_set_nmi_runner(nullptr);
    // The handler's full path needs nmi_display_on; it then increments
    // nmi_ready itself, and writes PPUCTRL and PPUMASK from their RAM
    // shadows ($000A, $000B), which must keep NMIs and rendering on.
    g_ram[0x0013] = 1;
    g_ram[0x000A] = 0x80;
    g_ram[0x000B] = 0x1E;
    run_frames(state);
}
BENCHMARK(BM_HostFrameGameNmi)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
