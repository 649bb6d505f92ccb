// Frame timing: cycle counting, vertical blank entry and nesting depth, and
// the three vector entries of the cartridge.
//
// Every translated instruction calls maybe_trigger_vblank with its base cycle
// cost before its own bus accesses. The common path (no frame due) is inline:
// three additions, three stores and one compare. Entering the vertical blank
// (and with it the whole host frame) is out of line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/machine.h"

// Frame length in CPU cycles; a vertical blank is entered when the count
// exceeds it.
constexpr int TK_FRAME_CYCLES = 29780;
// Cycle count at which a vertical blank that came due while nested is forced.
constexpr int TK_NESTED_VBLANK_CAP = 44672;

// Counters of the timing model. They are exported only so that the common
// path of maybe_trigger_vblank can be inline; nothing outside the runtime's
// timing code writes them (use the accessors and pop functions below).
extern int g_frame_cycles;
extern int g_vblank_depth;
extern uint8_t g_vblank_pending;
extern int g_saved_vblank_depth;
extern uint32_t g_nmi_fires;
extern uint32_t g_cycle_budget_used;
extern uint32_t g_instrs_ticked;
extern uint32_t g_forced_caps;
extern uint32_t g_deep_skips;
extern uint32_t g_forced_nmi_off;

// Return address pulled by the last translated RTI (0 when it pulled $0000).
extern uint16_t g_rti_target;

// Rare path: the count passed the frame length.
void timing_frame_due();

// Charge `cycles` (values below 1 count as 1) before an instruction; may run
// the whole host frame before it returns.
__attribute__((always_inline)) inline void maybe_trigger_vblank(int cycles) {
    int n = cycles > 1 ? cycles : 1;
    g_frame_cycles += n;
    g_cycle_budget_used += (uint32_t)n;
    g_instrs_ticked += 1;
    if (__builtin_expect(g_frame_cycles > TK_FRAME_CYCLES, 0)) timing_frame_due();
}

// ---- loop spins ----
// A loop that waits for the vertical blank (LDA flag / BEQ back) repeats the
// same pass thousands of times a frame. Every taken loop back-edge of
// translated code reports itself (a distinct site per back-edge) after its
// charges. When the same back-edge is taken twice in a row with no bus event
// between (no write, no register read, no call, no vertical blank: see
// g_bus_events) and the registers and flags the same, each further pass
// repeats that pass exactly. The shortcut then charges, in one step, the
// largest whole number of passes that ends at or before the frame length
// (no charge of them reaches the vertical blank) and before the watchdog's
// next clock reading; the last passes run normally, so the vertical blank
// and the NMI come at the same charge of the same instruction as without it.
// The charges are the only per-cycle effect of the runtime: the frame-cycle
// count, the cycle budget, the instruction count and the watchdog's
// countdown advance by exactly the skipped passes' totals.
struct SpinEdge {
    const void* site;     // the back-edge last taken
    uint32_t events;      // g_bus_events when it was taken
    uint32_t cycles;      // g_cycle_budget_used then
    uint32_t instrs;      // g_instrs_ticked then
    uint64_t regs[2];     // g_cpu then
};
extern SpinEdge g_spin_edge;
extern uint8_t g_spin_shortcut;  // 1 (default): skip the repeated passes

// The shortcut's switch (on by default) and the number of passes it has
// skipped since the last call (for tests and tools).
void runtime_set_spin_shortcut(int on);
uint64_t runtime_pop_spin_skipped_passes();

// Rare path: the same back-edge again with nothing happened in between and
// the registers and flags as they were (the shortcut on).
void timing_spin_repeat();

__attribute__((always_inline)) inline void timing_spin_record(const void* site) {
    static_assert(sizeof g_spin_edge.regs == sizeof g_cpu, "registers as two words");
    g_spin_edge.site = site;
    g_spin_edge.events = g_bus_events;
    g_spin_edge.cycles = g_cycle_budget_used;
    g_spin_edge.instrs = g_instrs_ticked;
    __builtin_memcpy(g_spin_edge.regs, &g_cpu, sizeof g_cpu);
}

// 1 when the registers and flags are as the last record of the back-edge
// left them. A loop that counts changes X, Y or A: those bytes are compared
// first, one by one, as the instructions before the back-edge stored them (a
// wider read would wait for those stores to land).
__attribute__((always_inline)) inline bool timing_spin_regs_same() {
    const uint8_t* was = reinterpret_cast<const uint8_t*>(g_spin_edge.regs);
    if (g_cpu.x != was[offsetof(CpuState, x)] || g_cpu.y != was[offsetof(CpuState, y)] ||
        g_cpu.a != was[offsetof(CpuState, a)])
        return false;
    uint64_t regs[2];
    __builtin_memcpy(regs, &g_cpu, sizeof g_cpu);
    return regs[0] == g_spin_edge.regs[0] && regs[1] == g_spin_edge.regs[1];
}

// A taken loop back-edge, after its charges and the watchdog's tick. A loop
// that only counts a register down (no bus event, other registers) takes
// the inline path on every pass: only a pass that left everything as it was
// goes out of line.
__attribute__((always_inline)) inline void timing_back_edge(const void* site) {
    if (__builtin_expect(site == g_spin_edge.site && g_bus_events == g_spin_edge.events, 0)) {
        if (g_spin_shortcut && timing_spin_regs_same()) {
            timing_spin_repeat();
            return;
        }
    }
    timing_spin_record(site);
}

void runtime_set_vblank_firing(int on);
int runtime_get_vblank_depth();
void runtime_begin_post_nmi();
void runtime_end_post_nmi();
void runtime_reset_vblank_depth();
void maybe_fire_pending_vblank();

uint32_t runtime_pop_nmi_fires();
uint32_t runtime_pop_cycle_budget_used();
uint32_t runtime_pop_instrs_ticked();
uint32_t runtime_pop_forced_caps();

// Test and tool seam: replaces the host frame that a vertical blank with
// NMIs enabled runs (nes_vblank_callback). Null restores the host frame.
void runtime_set_vblank_callback(void (*fn)());

// The vector entries (func_RESET, func_NMI, func_IRQ) belong to the game
// kernel (game/kernel/kernel.h); the runtime reaches the NMI and IRQ through
// runtime/hooks.h.
