/*
 * Builds and starts the machine the hits tests share. hits_cart makes an empty cartridge, and
 * hits_start boots it, runs $CBBF, maps bank 14 through $CC1A with the bank in X and sets S to
 * $FD. TearDown clears the callbacks and counters a test may leave set. hits_run_until_frame turns
 * the first vertical blank into a C++ exception, so a routine that waits for frames can be
 * stopped.
 */
#include "hits_fixture.h"

#include <cstdio>
#include <string>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

TkCart hits_cart() { return tk_cart_new(16, 0, 1, 0x00); }

void hits_start(const TkCart& c) {
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    hits_map_bank(14);
    runtime_set_vblank_state(0, 0);
    g_cpu.s = 0xFD;
}

void hits_map_bank(int bank) {
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

uint64_t hits_miss_mark() { return g_dispatch_diag.dispatch_miss_count; }

std::vector<uint16_t> hits_misses_since(uint64_t mark) {
    std::vector<uint16_t> out;
    for (const DispatchMissEntry& e : tk_misses_since(mark)) out.push_back(e.address);
    return out;
}

namespace {
struct FrameStop {};
void (*s_fn)();
void stop_frame() { throw FrameStop{}; }
}  // namespace

int hits_run_until_frame(void (*fn)()) {
    s_fn = fn;
    g_ram[0x0A] = 0x80;
    // Bit 7 of PPUCTRL enables the NMI at vertical blank.
    nes_write(0x2000, 0x80);
    runtime_set_vblank_callback(stop_frame);
    int stopped = 0;
    try {
        // The vblank callback throws FrameStop, which unwinds out of fn; a plain return leaves
        // stopped at 0.
        s_fn();
    } catch (FrameStop&) {
        stopped = 1;
    }
    runtime_set_vblank_callback(nullptr);
    runtime_reset_vblank_depth();
    nes_write(0x2000, 0x00);
    return stopped;
}

void HitsTest::TearDown() {
    runtime_set_vblank_callback(nullptr);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
