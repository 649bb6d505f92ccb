// Frame timing: the rare path of maybe_trigger_vblank (vertical-blank entry,
// postponed and forced nested vertical blanks), the depth levels, the
// counters and the three vector entries.
#include "runtime/timing.h"

#include <climits>

#include "runtime/hooks.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/translate.h"

TimingState g_timing;
TimingSwitches g_timing_switches;

namespace {

// What the pops below hand out: counts for tests and tools, apart from the
// machine's state.
struct TimingCounters {
    uint32_t nmi_fires = 0;       // host frames started with NMIs on
    uint32_t forced_caps = 0;     // nested vertical blanks forced at the cap
    uint32_t deep_skips = 0;      // vertical blanks dropped at depth 3
    uint32_t forced_nmi_off = 0;  // forced ones with NMIs off
    uint64_t spin_skipped_passes = 0;
    uint64_t spin_skipped_instrs = 0;
};
TimingCounters s_counters;

}  // namespace

void timing_reset() {
    g_bus_events += 1;
    g_timing = TimingState{};
    s_counters = TimingCounters{};
}

static void (*s_vblank_callback)() = nullptr;

void runtime_set_vblank_callback(void (*fn)()) { s_vblank_callback = fn; }

static void run_host_frame() {
    if (s_vblank_callback)
        s_vblank_callback();
    else
        runtime_run_host_frame();
}

// Entry, host frame (or the nested vertical blank hook of a forced one with NMIs off),
// closing. `forced` marks a nested vertical blank forced at the cap.
static void enter_vblank(bool forced) {
    ppu_vblank_begin();
    bool nmi = (g_ppu.ctrl & 0x80) != 0;  // PPUCTRL is read once per vertical blank
    if (nmi) {
        s_counters.nmi_fires += 1;
        // A regular host frame restarts the watchdog's reference, so that it
        // measures one frame's CPU time; nested frames do not.
        if (!forced) watchdog_frame_start();
        run_host_frame();
    } else if (forced) {
        runtime_run_nested_vblank();
    }
    ppu_vblank_end();
    g_timing.vblank_depth -= 1;
}

static void force_nested_vblank(bool count) {
    if (count) {
        s_counters.forced_caps += 1;
        if (!(g_ppu.ctrl & 0x80)) s_counters.forced_nmi_off += 1;
    }
    g_timing.vblank_pending = 0;
    timing_set_frame_cycles(0);
    g_timing.vblank_depth += 1;
    enter_vblank(true);
}

void timing_set_frame_cycles(int cycles) {
    g_timing.cycle_budget_base += (uint32_t)g_timing.frame_cycles;
    g_timing.frame_cycles = cycles;
    g_timing.cycle_budget_base -= (uint32_t)cycles;
}

void runtime_set_instruction_count(int on) {
    g_timing_switches.charge_limit = on ? INT_MIN : TK_FRAME_CYCLES;
}

int runtime_instruction_count_on() { return g_timing_switches.charge_limit != TK_FRAME_CYCLES; }

static void timing_frame_due();

void timing_charge_rare() {
    if (g_timing_switches.charge_limit != TK_FRAME_CYCLES) {
        g_timing.instrs_ticked += 1;
        if (g_timing.frame_cycles <= TK_FRAME_CYCLES) return;
    }
    timing_frame_due();
}

static void timing_frame_due() {
    g_bus_events += 1;  // whatever runs here may change anything
    if (g_timing.vblank_depth >= 3) {
        s_counters.deep_skips += 1;
        return;
    }
    if (g_timing.vblank_depth >= 1) {
        g_timing.vblank_pending = 1;
        if (g_timing.frame_cycles < TK_NESTED_VBLANK_CAP) return;  // postponed
        force_nested_vblank(true);
        return;
    }
    // Depth 0 (or below, after a stray decrement): the regular frame. The
    // cycles beyond the frame length are dropped (from the frame's count;
    // the budget keeps them).
    timing_set_frame_cycles(0);
    g_timing.vblank_depth = 1;
    enter_vblank(false);
}

void runtime_set_vblank_firing(int on) {
    if (on)
        g_timing.vblank_depth += 1;
    else if (g_timing.vblank_depth > 0)
        g_timing.vblank_depth -= 1;
}

int runtime_get_vblank_depth() { return g_timing.vblank_depth; }

void runtime_begin_post_nmi() {
    g_timing.vblank_pending = 0;
    g_timing.saved_vblank_depth = g_timing.vblank_depth;
    g_timing.vblank_depth = 3;
}

void runtime_end_post_nmi() { g_timing.vblank_depth = g_timing.saved_vblank_depth; }

void runtime_reset_vblank_depth() {
    g_bus_events += 1;
    g_timing.vblank_depth = 0;
    g_timing.vblank_pending = 0;
}

void maybe_fire_pending_vblank() {
    if (g_timing.vblank_pending == 1) force_nested_vblank(false);
}

uint32_t runtime_pop_nmi_fires() {
    uint32_t v = s_counters.nmi_fires;
    s_counters.nmi_fires = 0;
    return v;
}

uint32_t runtime_pop_cycle_budget_used() {
    g_bus_events += 1;
    uint32_t v = runtime_cycle_budget_used();
    g_timing.cycle_budget_base = 0u - (uint32_t)g_timing.frame_cycles;
    return v;
}

uint32_t runtime_pop_instrs_ticked() {
    g_bus_events += 1;
    uint32_t v = g_timing.instrs_ticked;
    g_timing.instrs_ticked = 0;
    return v;
}

uint32_t runtime_pop_forced_caps() {
    uint32_t off = s_counters.forced_nmi_off < 255 ? s_counters.forced_nmi_off : 255;
    uint32_t deep = s_counters.deep_skips < 255 ? s_counters.deep_skips : 255;
    uint32_t caps = s_counters.forced_caps < 65535 ? s_counters.forced_caps : 65535;
    s_counters.forced_nmi_off = 0;
    s_counters.deep_skips = 0;
    s_counters.forced_caps = 0;
    return off << 24 | deep << 16 | caps;
}

// ---------------------------------------------------------------------------
// Loop spins
// ---------------------------------------------------------------------------

void runtime_set_spin_shortcut(int on) {
    g_timing_switches.spin_shortcut = on ? 1 : 0;
    g_bus_events += 1;
}

uint64_t runtime_pop_spin_skipped_passes() {
    uint64_t v = s_counters.spin_skipped_passes;
    s_counters.spin_skipped_passes = 0;
    return v;
}

uint64_t runtime_pop_spin_skipped_instrs() {
    uint64_t v = s_counters.spin_skipped_instrs;
    s_counters.spin_skipped_instrs = 0;
    return v;
}

void timing_spin_repeat() {
    // The caller has found the shortcut on and the registers as they were.
    const void* site = g_timing.spin_edge.site;
    // One pass: from the previous taking of this back-edge to this one.
    const uint32_t pass_cycles = (uint32_t)(g_timing.frame_cycles - g_timing.spin_edge.cycles);
    const uint32_t pass_instrs = g_timing.instrs_ticked - g_timing.spin_edge.instrs;
    const int room = TK_FRAME_CYCLES - g_timing.frame_cycles;
    if (pass_cycles == 0 || room <= 0 || pass_cycles > (uint32_t)room) {
        timing_spin_record(site);
        return;
    }
    // Whole passes whose every charge stays at or below the frame length:
    // none of them calls timing_frame_due.
    int passes = room / (int)pass_cycles;
    // Each pass ticks the watchdog once; its clock reading comes at the tick
    // that runs its countdown out, which must be a pass that really runs.
    if (passes > g_watchdog_countdown - 1) passes = g_watchdog_countdown - 1;
    if (passes > 0) {
        const uint32_t cycles = (uint32_t)passes * pass_cycles;
        g_timing.frame_cycles += (int)cycles;
        if (runtime_instruction_count_on()) {
            g_timing.instrs_ticked += (uint32_t)passes * pass_instrs;
            s_counters.spin_skipped_instrs += (uint64_t)passes * pass_instrs;
        }
        g_watchdog_countdown -= passes;
        s_counters.spin_skipped_passes += (uint64_t)passes;
    }
    timing_spin_record(site);
}
