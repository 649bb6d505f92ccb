// The loop-spin shortcut: a wait loop that repeats the same pass is charged
// in one step up to the frame's end, and everything observable stays as the
// plain path has it: the charge at which each vertical blank enters (cycle
// budget, instruction count, frame-cycle count, registers), RAM, the
// watchdog's clock readings, and on the whole game the APU samples.
// Every case runs twice, shortcut off and on, and compares the two runs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "kit/cartridge.h"
#include "base/crc32.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"
#include "runtime/translate.h"

namespace {

// What the machine looked like when a vertical blank's host frame began.
struct Entry {
    uint32_t cycles;  // cycle budget charged since the run began
    uint32_t instrs;  // instructions (charges) since the run began
    int frame_cycles; // the frame-cycle count the entry found
    int depth;
    uint8_t a, x, y, s, z;
    bool operator==(const Entry& o) const {
        return cycles == o.cycles && instrs == o.instrs && frame_cycles == o.frame_cycles && depth == o.depth &&
               a == o.a && x == o.x && y == o.y && s == o.s && z == o.z;
    }
};

struct SpinRun {
    std::vector<Entry> entries;
    std::vector<uint32_t> clock_reads;  // instruction count at each watchdog clock reading
    uint32_t ram_crc = 0;
    CpuState cpu{};
    uint64_t skipped = 0;
};
SpinRun* s_run;
uint32_t s_cycles0, s_instrs0;

// The stand-in NMI: records the entry and sets the flag the waits poll.
void fake_nmi() {
    int fc, depth;
    runtime_get_vblank_state(&fc, &depth);
    s_run->entries.push_back({runtime_cycle_budget_used() - s_cycles0, g_timing.instrs_ticked - s_instrs0, fc, depth, g_cpu.a,
                              g_cpu.x, g_cpu.y, g_cpu.s, (uint8_t)cpu_flag_z()});
    g_ram[NMI_READY] = 1;
    g_ram[0x0300] = (uint8_t)(g_ram[0x0300] + 1);
}

clock_t counting_clock() {
    if (s_run) s_run->clock_reads.push_back(g_timing.instrs_ticked - s_instrs0);
    return 0;
}

// One run of `body` from a fresh machine, frame-cycle count `start`, depth
// `depth`, with the shortcut on or off; the watchdog's clock read every
// `period`-th tick (0: the default clock).
SpinRun run_once(void (*body)(), bool shortcut, int start = 0, int depth = 0, int period = 0) {
    SpinRun r;
    TkCart c = tk_cart_new(16);
    tk_cart_put(c, 15, 0xC000, {0x00, 0x01});  // a PRG byte the loops may read
    EXPECT_TRUE(tk_machine_start(c));
    s_run = &r;
    if (period) watchdog_set_clock(counting_clock, period);
    runtime_set_vblank_callback(fake_nmi);
    runtime_set_instruction_count(1);
    runtime_set_spin_shortcut(shortcut);
    runtime_pop_spin_skipped_passes();
    g_ppu.ctrl = 0x80;
    runtime_set_vblank_state(start, depth);
    s_cycles0 = runtime_cycle_budget_used();
    s_instrs0 = g_timing.instrs_ticked;
    watchdog_frame_start();
    body();
    r.skipped = runtime_pop_spin_skipped_passes();
    r.ram_crc = crc32_compute(g_ram, sizeof g_ram);
    r.cpu = g_cpu;
    runtime_set_spin_shortcut(1);
    runtime_set_instruction_count(0);
    runtime_set_vblank_callback(nullptr);
    watchdog_set_clock(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    s_run = nullptr;
    return r;
}

void expect_same(const SpinRun& off, const SpinRun& on) {
    ASSERT_EQ(off.entries.size(), on.entries.size());
    for (size_t i = 0; i < off.entries.size(); i++) {
        EXPECT_TRUE(off.entries[i] == on.entries[i])
            << "vertical blank " << i << ": cycles " << off.entries[i].cycles << " / " << on.entries[i].cycles
            << ", instructions " << off.entries[i].instrs << " / " << on.entries[i].instrs << ", frame cycles "
            << off.entries[i].frame_cycles << " / " << on.entries[i].frame_cycles;
    }
    EXPECT_EQ(off.clock_reads, on.clock_reads);
    EXPECT_EQ(off.ram_crc, on.ram_crc);
    EXPECT_EQ(memcmp(&off.cpu, &on.cpu, sizeof off.cpu), 0);
    EXPECT_EQ(off.skipped, 0u);
}

// ---- the game's frame wait ----

// Five waits with some work of varying length before each, so that each
// wait starts at a different point of the frame and of the pass.
void five_frame_waits() {
    for (int f = 0; f < 5; f++) {
        for (int k = 0; k < 37 * f + 3; k++) lda_zp(0x20);
        for (int k = 0; k < f; k++) inc_zp(0x21);
        func_CA25();
    }
}

TEST(Spin, TheFrameWaitReachesEveryNmiAtTheSameCharge) {
    // Starts across one pass of the loop (8 cycles) and near the frame end.
    for (int start : {0, 1, 2, 3, 4, 5, 6, 7, 100, 25000, 29770, 29779, 29780}) {
        SCOPED_TRACE(start);
        SpinRun off = run_once(five_frame_waits, false, start);
        SpinRun on = run_once(five_frame_waits, true, start);
        expect_same(off, on);
        EXPECT_GE(on.entries.size(), 5u);
        EXPECT_GT(on.skipped, 1000u) << "the shortcut took the frame wait";
    }
}

// The frame-tick wait (CMP frame_counter / BEQ back), waiting on a counter
// that the stand-in NMI does not touch until the third frame.
void tick_wait() {
    g_ram[FRAME_COUNTER] = 7;
    runtime_set_vblank_callback([] {
        fake_nmi();
        if (s_run->entries.size() == 3) g_ram[FRAME_COUNTER] = 8;
    });
    func_CA2E();
}

TEST(Spin, TheTickWaitSpinsThroughFramesThatChangeNothingItReads) {
    SpinRun off = run_once(tick_wait, false, 12);
    SpinRun on = run_once(tick_wait, true, 12);
    expect_same(off, on);
    EXPECT_EQ(on.entries.size(), 3u);
    EXPECT_GT(on.skipped, 3000u);
}

// ---- loops the shortcut must leave alone, and loops it may take ----

int s_frames_to_wait;
void calls_nothing() {
    ENTER(calls_nothing);
    RTS();
}

// The harness clears the flag through the bus: a store made behind the
// bus's back (g_ram directly) between two passes would not be seen.
bool done() { return (int)s_run->entries.size() >= s_frames_to_wait; }

#define WAIT_LOOP(name, ...)                  \
    void name() {                             \
        while (!done()) {                     \
            nes_write(NMI_READY, 0);          \
        L_top:                                \
            __VA_ARGS__;                      \
            lda_zp(NMI_READY);                \
            BEQ_BACK(L_top);                  \
        }                                     \
    }

WAIT_LOOP(loop_pure, nop())
WAIT_LOOP(loop_long_pure, lda_abs(0xC001); and_imm(0xFF); ldy_zp(0x40); cmp_abs(0x0200); clc())
WAIT_LOOP(loop_pad_read, lda_abs(0x4016))
WAIT_LOOP(loop_status_read, bit_abs(0x2002))
WAIT_LOOP(loop_store, inc_zp(0x22))
WAIT_LOOP(loop_same_store, sta_zp(0x23))
WAIT_LOOP(loop_push_pull, pha(); pla())
WAIT_LOOP(loop_call, JSR(calls_nothing))
WAIT_LOOP(loop_counting, inx())
WAIT_LOOP(loop_counting_y, iny())
WAIT_LOOP(loop_stack_pull, pla())  // S alone moves: a pull is no bus event
WAIT_LOOP(loop_bank_write, sta_abs(0xE000))

// A counted loop inside the pass: its own back-edge is taken between two
// takings of the outer one.
void loop_nested() {
    while (!done()) {
        nes_write(NMI_READY, 0);
    L_outer:
        ldx_imm(3);
    L_inner:
        dex();
        BNE_BACK(L_inner);
        lda_zp(NMI_READY);
        BEQ_BACK(L_outer);
    }
}

// A back-edge inside a body with alternate entries, taken from inside.
void loop_entry_edge() {
    while (!done()) {
        nes_write(NMI_READY, 0);
    L_top:
        lda_zp(NMI_READY);
        BEQ_BACK_ENTRY(true, L_top, 0xC100);
    }
}

TEST(Spin, OnlyPassesThatRepeatThemselvesAreSkipped) {
    struct Case {
        const char* name;
        void (*body)();
        bool skips;
    };
    const Case cases[] = {
        {"pure", loop_pure, true},
        {"longer pure pass with PRG reads", loop_long_pure, true},
        {"alternate-entry back-edge", loop_entry_edge, true},
        {"controller read", loop_pad_read, false},
        {"status register read", loop_status_read, false},
        {"store", loop_store, false},
        {"store of the same value", loop_same_store, false},
        {"push and pull", loop_push_pull, false},
        {"call", loop_call, false},
        {"register counting", loop_counting, false},
        {"Y counting", loop_counting_y, false},
        {"pull without push", loop_stack_pull, false},
        {"mapper write", loop_bank_write, false},
        {"inner loop", loop_nested, false},
    };
    s_frames_to_wait = 3;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int start : {0, 5, 29000}) {
            SpinRun off = run_once(k.body, false, start);
            SpinRun on = run_once(k.body, true, start);
            expect_same(off, on);
            EXPECT_EQ(on.entries.size(), 3u);
            if (k.skips)
                EXPECT_GT(on.skipped, 0u);
            else
                EXPECT_EQ(on.skipped, 0u);
        }
    }
}

// Inside the NMI (depth 1) past the frame length, the vertical blank that
// came due is postponed until the nested cap forces it: every charge in
// between goes to the timing code, so nothing is skipped there, and the
// forced one comes at the same charge.
TEST(Spin, ANestedWaitReachesTheForcedVblankAtTheSameCharge) {
    s_frames_to_wait = 1;
    for (int start : {29000, 29780, 40000}) {
        SCOPED_TRACE(start);
        SpinRun off = run_once(loop_pure, false, start, 1);
        SpinRun on = run_once(loop_pure, true, start, 1);
        expect_same(off, on);
        ASSERT_EQ(on.entries.size(), 1u);
        EXPECT_EQ(on.entries[0].depth, 2) << "the forced nested one";
        EXPECT_GT(on.entries[0].cycles, (uint32_t)(TK_NESTED_VBLANK_CAP - start - 8));
    }
}

// The watchdog reads its clock at the same ticks whatever the shortcut
// skips: a skip ends before the tick that runs the countdown out.
TEST(Spin, TheWatchdogReadsItsClockAtTheSameTicks) {
    s_frames_to_wait = 4;
    for (int period : {1, 7, 64, 4096}) {
        SCOPED_TRACE(period);
        SpinRun off = run_once(loop_pure, false, 3, 0, period);
        SpinRun on = run_once(loop_pure, true, 3, 0, period);
        expect_same(off, on);
        EXPECT_GT(off.clock_reads.size(), 4u);
        if (period == 1)
            EXPECT_EQ(on.skipped, 0u) << "a clock read on every tick leaves nothing to skip";
        else
            EXPECT_GT(on.skipped, 0u);
    }
}

// With NMIs off no host frame runs and nothing sets the flag: the wait
// spins through vertical blanks until the watchdog's clock (read every
// 64th tick here) has been read 2,000 times. Both runs stop at the same
// instruction with the same frame-cycle count.
struct StopSpin {};
int s_reads_left;
clock_t stopping_clock() {
    counting_clock();
    if (--s_reads_left == 0) throw StopSpin{};
    return 0;
}
void wait_with_nmis_off() {
    g_ppu.ctrl = 0x00;
    s_reads_left = 2000;
    watchdog_set_clock(stopping_clock, 64);
    try {
        func_CA25();
    } catch (StopSpin&) {
    }
    int fc;
    runtime_get_vblank_state(&fc, nullptr);
    s_run->entries.push_back({runtime_cycle_budget_used() - s_cycles0, g_timing.instrs_ticked - s_instrs0, fc, 0, 0, 0, 0, 0, 0});
}

TEST(Spin, AWaitWithNmisOffRunsThroughVblanksAlike) {
    SpinRun off = run_once(wait_with_nmis_off, false);
    SpinRun on = run_once(wait_with_nmis_off, true);
    expect_same(off, on);
    EXPECT_GT(on.entries[0].cycles, (uint32_t)TK_FRAME_CYCLES) << "more than one frame spun";
    EXPECT_GT(on.skipped, 0u);
}

}  // namespace
