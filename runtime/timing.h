// Frame timing: cycle counting, vertical blank entry and nesting depth, and
// the three vector entries of the cartridge.
//
// Every translated instruction calls maybe_trigger_vblank with its base cycle
// cost before its own bus accesses. The common path (no frame due) is inline
// and keeps one counter: one addition, one store and one compare. The other
// counts are derived from it or kept off that path: all cycles counted are
// the frame's count plus what earlier frames counted; the instruction count
// is kept only while a test or tool has switched it on (every charge then
// takes the rare path). Entering the vertical blank (and with it the whole
// host frame) is out of line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/machine.h"

// Frame length in CPU cycles; a vertical blank is entered when the count
// exceeds it.
constexpr int TK_FRAME_CYCLES = 29780;
// Cycle count at which a vertical blank that came due while nested is forced.
constexpr int TK_NESTED_VBLANK_CAP = 44672;

// The loop-spin shortcut's record of the last taken back-edge (see "loop
// spins" below).
struct SpinEdge {
    const void* site;     // the back-edge last taken
    int cycles;           // g_timing.frame_cycles then (a pass with the same events
                          // saw no vertical blank, so the count ran on)
    uint32_t instrs;      // g_timing.instrs_ticked then (while it is counted)
    uint8_t regs_kept;    // 1: regs holds g_cpu then
    uint8_t regs[sizeof(CpuState)];  // the register and flag bytes then
};

// The timing unit's state, one record: the CPU's cycle count and what the
// vertical blank's nesting and the last RTI leave between instructions. It
// is a global so that the common path of maybe_trigger_vblank can be
// inline; nothing outside the runtime's timing code writes it (use the
// accessors and pop functions below). timing_reset puts it as power-on
// leaves it. The machine state (runtime/snapshot.h) carries frame_cycles and
// vblank_depth; the others live only as long as the host frame they belong
// to.
struct TimingState {
    int frame_cycles = 0;        // cycles since the last vertical blank
    int vblank_depth = 0;        // vertical blanks running (3: the post-NMI step)
    uint8_t vblank_pending = 0;  // 1: one came due while nested (postponed)
    int saved_vblank_depth = 0;  // the depth the post-NMI step put aside
    // The cycles counted by earlier frames, minus what the pop took: all
    // cycles counted are this plus frame_cycles (runtime_cycle_budget_used).
    uint32_t cycle_budget_base = 0;
    uint32_t instrs_ticked = 0;  // while the instruction count is on
    uint16_t rti_target = 0;     // return address pulled by the last translated RTI (0: $0000)
    SpinEdge spin_edge = {};
};
extern TimingState g_timing;

// The timing unit's switches (kept by a reset): the count above which a
// charge takes the rare path (the frame length, or below any count while
// the instruction count is on) and the loop-spin shortcut.
struct TimingSwitches {
    int charge_limit = TK_FRAME_CYCLES;
    uint8_t spin_shortcut = 1;  // 1 (default): skip the repeated passes
};
extern TimingSwitches g_timing_switches;

// Power-on timing: the record as declared, and the counters of the pops
// below at 0. The switches stay as they are.
void timing_reset();

// Rare path: the count passed the charge limit.
void timing_charge_rare();

// Charge `cycles` (values below 1 count as 1) before an instruction; may run
// the whole host frame before it returns.
__attribute__((always_inline)) inline void maybe_trigger_vblank(int cycles) {
    int n = cycles > 1 ? cycles : 1;
    g_timing.frame_cycles += n;
    if (__builtin_expect(g_timing.frame_cycles > g_timing_switches.charge_limit, 0)) timing_charge_rare();
}

// Sets the frame's count; the cycles counted so far stay in the budget.
void timing_set_frame_cycles(int cycles);

// All cycles counted since the last pop (the frame's count included).
inline uint32_t runtime_cycle_budget_used() { return g_timing.cycle_budget_base + (uint32_t)g_timing.frame_cycles; }

// The instruction count (calls of maybe_trigger_vblank): off by default, as
// it costs every charge a call. Switching it on or off leaves the count as
// it is; runtime_pop_instrs_ticked reads it.
void runtime_set_instruction_count(int on);
int runtime_instruction_count_on();

// ---- loop spins ----
// A loop that waits for the vertical blank (LDA flag / BEQ back) repeats the
// same pass thousands of times a frame. Every taken loop back-edge of
// translated code reports itself (a distinct site per back-edge) after its
// charges. A pass of a loop (from one taking of its back-edge to the next)
// with no bus event (no write, no register read, no call, no vertical
// blank: see g_bus_events) keeps the registers and flags at its end; when
// the next pass has no bus event either and ends with them the same, each
// further pass repeats that pass exactly. The shortcut then charges, in one step, the
// largest whole number of passes that ends at or before the frame length
// (no charge of them reaches the vertical blank) and before the watchdog's
// next clock reading; the last passes run normally, so the vertical blank
// and the NMI come at the same charge of the same instruction as without it.
// The charges are the only per-cycle effect of the runtime: the frame-cycle
// count (and with it the cycle budget), the instruction count when it is on
// and the watchdog's countdown advance by exactly the skipped passes' totals.

// The shortcut's switch (on by default) and the number of passes it has
// skipped since the last call (for tests and tools).
void runtime_set_spin_shortcut(int on);
uint64_t runtime_pop_spin_skipped_passes();
// The instructions of the skipped passes, while the instruction count is on
// (the count includes them; these never ran).
uint64_t runtime_pop_spin_skipped_instrs();

// Rare path: the same back-edge again with nothing happened in between and
// the registers and flags as they were (the shortcut on).
void timing_spin_repeat();

// The register and flag bytes, one by one: the instructions before the
// back-edge have just stored them one by one, and a wider read would wait
// for those stores to land (the reads are volatile so that the compiler
// does not merge them into one).
#define TK_SPIN_REGS(F) F(a) F(x) F(y) F(s) F(p) F(n) F(v) F(d) F(i) F(z) F(c)
#define TK_SPIN_CPU(f) (*(const volatile uint8_t*)&g_cpu.f)

// The back-edge taken now, without the registers: the pass that ends here
// had a bus event, so nothing can repeat until a pass without one.
__attribute__((always_inline)) inline void timing_spin_mark(const void* site) {
    g_timing.spin_edge.site = site;
    g_timing.spin_edge.cycles = g_timing.frame_cycles;
    g_timing.spin_edge.instrs = g_timing.instrs_ticked;
    g_timing.spin_edge.regs_kept = 0;
}

__attribute__((always_inline)) inline void timing_spin_record(const void* site) {
    timing_spin_mark(site);
#define TK_SPIN_COPY(f) g_timing.spin_edge.regs[offsetof(CpuState, f)] = TK_SPIN_CPU(f);
    TK_SPIN_REGS(TK_SPIN_COPY)
#undef TK_SPIN_COPY
    g_timing.spin_edge.regs_kept = 1;
}

// 1 when the registers and flags are as the last record of the back-edge
// left them. A loop that counts changes X, Y or A: those come first.
__attribute__((always_inline)) inline bool timing_spin_regs_same() {
#define TK_SPIN_SAME(f) if (TK_SPIN_CPU(f) != g_timing.spin_edge.regs[offsetof(CpuState, f)]) return false;
    TK_SPIN_REGS(TK_SPIN_SAME)
#undef TK_SPIN_SAME
    return true;
}

// A taken loop back-edge, after its charges and the watchdog's tick. A pass
// with a bus event (a loop that stores or calls) only marks the edge; a
// pass without one keeps the registers, and a pass that left them and
// everything else as the previous one did goes out of line to the shortcut.
// A pass that left other registers than the kept ones (a loop that counts)
// only marks the edge too, and the pass after it keeps them again: a
// counting loop copies its registers every other pass, and a loop that
// starts to repeat after counting is taken one pass later (the passes the
// shortcut takes are exact repeats either way).
__attribute__((always_inline)) inline void timing_back_edge(const void* site) {
    const bool clean = g_bus_events == 0;
    g_bus_events = 0;
    if (__builtin_expect(site == g_timing.spin_edge.site && clean, 0)) {
        if (!g_timing.spin_edge.regs_kept) {
            timing_spin_record(site);
            return;
        }
        if (g_timing_switches.spin_shortcut && timing_spin_regs_same()) {
            timing_spin_repeat();
            return;
        }
    }
    timing_spin_mark(site);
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
