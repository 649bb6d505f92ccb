// The dispatcher over the test routines: lookups by address and bank, the
// bank-15 rule, miss-reporting bodies, and the control-flow forms that reach
// it (alternate entries, RTS tables, hand-pushed returns, JMP (ind), far
// calls, a vertical blank inside a routine running the host frame).
#include <gtest/gtest.h>

#include "host/host_frame.h"
#include "runtime/translate.h"
#include "tests/runtime/core/core_fixture.h"
#include "tests/runtime/core/routines/routines.h"

namespace {

struct Dispatch : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(core_start()); }
};

TEST_F(Dispatch, LookupByAddressAndBank) {
    struct Row { uint16_t addr; int bank; int marker; };  // marker 0: a miss
    const Row rows[] = {
        {0x8000, 5, 1},  {0x8000, 14, 2}, {0x8000, 3, 0},  {0x8000, 12, 0},
        {0x8003, 5, 3},  {0x8003, 14, 4}, {0x8003, 12, 0},
        {0x8009, 5, 5},  {0x8009, 12, 5}, {0x8009, 14, 5}, {0x8009, 3, 5},
        {0x8242, 14, 6}, {0x8242, 16, 6}, {0x8242, -1, 6},
        {0xA9F1, 12, 7}, {0xA9F1, 14, 8}, {0xA9F1, 5, 0},  {0xA9F1, 16, 0}, {0xA9F1, -1, 0},
        {0xB7AE, 5, 9},
        {0xC999, 3, 10}, {0xC999, 14, 10},
        {0x8123, 14, 11}, {0x8123, 15, 12}, {0x8123, 12, 0},
        {0xC044, 15, 0},  // declared, not defined: left out of the cases
        {0x0300, 14, 0}, {0x7FFF, 14, 0}, {0xC045, 14, 0},
    };
    for (const Row& r : rows) {
        g_ram[0x40] = 0;
        g_current_bank = r.bank;
        uint64_t misses = g_dispatch_diag.dispatch_miss_count;
        int ran = call_by_address(r.addr);
        EXPECT_EQ(ran, r.marker ? 1 : 0) << std::hex << r.addr << " bank " << std::dec << r.bank;
        EXPECT_EQ(g_ram[0x40], r.marker) << std::hex << r.addr << " bank " << std::dec << r.bank;
        EXPECT_EQ(g_dispatch_diag.dispatch_miss_count - misses, r.marker ? 0u : 1u);
        if (!r.marker) {
            EXPECT_EQ(g_dispatch_diag.last_addr, r.addr);
            EXPECT_EQ(g_dispatch_diag.last_bank, r.bank);
        }
    }
}

TEST_F(Dispatch, DispatcherItselfChargesNothingAndKeepsRegisters) {
    g_cpu.a = 0x11;
    g_cpu.y = 0x22;
    g_cpu.s = 0xF0;
    g_current_bank = 3;
    call_by_address(0x0300);
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 0u);
    EXPECT_EQ(g_cpu.a, 0x11);
    EXPECT_EQ(g_cpu.y, 0x22);
    EXPECT_EQ(g_cpu.s, 0xF0);
    EXPECT_EQ(g_recomp_stack_top, 0);
}

TEST_F(Dispatch, MissBodyReportsItself) {
    tst::func_C044();
    EXPECT_EQ(g_dispatch_diag.dispatch_miss_count, 1u);
    EXPECT_EQ(g_dispatch_diag.last_addr, 0xC044);
}

TEST_F(Dispatch, AlternateEntryLeavesThroughTheDispatcherForAnEarlierTarget) {
    // From the first entry the loop stays inside: three passes.
    g_cpu.x = 3;
    g_ram[0x50] = 0;
    tst::func_C200();
    EXPECT_EQ(g_ram[0x50], 3);
    EXPECT_EQ(g_cpu.x, 0);
    EXPECT_EQ(g_recomp_stack_top, 0);
    // LDA 2, then 3 x (INC 5 + DEX 2 + BNE 2), 2 back edges x (2 + 1), RTS 6.
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 2u + 27 + 6 + 6);

    // From $C204 the branch to $C202 is a tail call of func_C202, which
    // does one INC; func_C204 is left without a pop.
    g_cpu.x = 2;
    tst::func_C204();
    EXPECT_EQ(g_ram[0x50], 4);
    EXPECT_EQ(g_cpu.x, 0);
    ASSERT_EQ(g_recomp_stack_top, 1);
    EXPECT_STREQ(g_recomp_stack[0], "func_C204");
}

TEST_F(Dispatch, RtsThroughATableWord) {
    const struct { uint8_t index; uint8_t marker; } rows[] = {{0, 0x31}, {1, 0x32}};
    for (auto r : rows) {
        g_cpu.s = 0xFD;
        g_cpu.a = r.index;
        g_ram[0x40] = 0;
        tst::func_C300();
        EXPECT_EQ(g_ram[0x40], r.marker);
        EXPECT_EQ(g_cpu.s, 0xFD);
        EXPECT_EQ(g_recomp_stack_top, 0);
        // ASL TAY LDA PHA LDA PHA RTS, then LDA STA RTS of the target.
        EXPECT_EQ(runtime_pop_cycle_budget_used(), 2u + 2 + 4 + 3 + 4 + 3 + 6 + 11);
    }
}

TEST_F(Dispatch, CallAndJumpCharges) {
    runtime_set_instruction_count(1);
    tst::func_C900();
    runtime_set_instruction_count(0);
    // JSR 6 + callee 11, JMP 3 and 2 more + callee 11: a JMP to another
    // routine is charged as two charges, whichever macro translates it.
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 6u + 11 + 3 + 2 + 11);
    EXPECT_EQ(runtime_pop_instrs_ticked(), 9u);
    EXPECT_EQ(g_ram[0x40], 0x32);
    ASSERT_EQ(g_recomp_stack_top, 1);  // left by JMP: still held
    EXPECT_STREQ(g_recomp_stack[0], "func_C900");
}

// The JMP forms, each a routine of its own that jumps to $C320 (LDA STA RTS:
// 11 cycles) or, for JMP_LOCAL, to an LDA # of its own.
void jmp_native() { JMP(tst::func_C320); }
void jmp_by_address() { JMP_ADDR(0xC320); }
void jmp_indirect() { JMP_IND(0x0050); }
void jmp_pushed_return() {
    JMP_PUSHED_RET(tst::func_C320, L_after);
L_after:
    lda_imm(0x01);
}
void jmp_local() {
    JMP_LOCAL(L_next);
L_next:
    lda_imm(0x01);
}

// A JMP that leaves the routine is charged 3 (JMP (ind) 5) and then 2 more,
// as two charges; a JMP to a label of the routine 3.
TEST_F(Dispatch, JumpFormsCharge) {
    struct Case {
        const char* name;
        void (*fn)();
        uint32_t cycles;
    } const cases[] = {
        {"JMP", jmp_native, 3 + 2 + 11},
        {"JMP by address", jmp_by_address, 3 + 2 + 11},
        {"JMP (ind)", jmp_indirect, 5 + 2 + 11},
        {"JMP with a pushed return", jmp_pushed_return, 3 + 2 + 11 + 2},
        {"JMP within the routine", jmp_local, 3 + 2},
    };
    g_ram[0x50] = 0x20;
    g_ram[0x51] = 0xC3;
    for (const Case& c : cases) {
        g_cpu.s = 0xF0;
        runtime_pop_cycle_budget_used();
        c.fn();
        EXPECT_EQ(runtime_pop_cycle_budget_used(), c.cycles) << c.name;
    }
}

uint8_t s_seen_at_vblank;
void note_vblank() { s_seen_at_vblank = g_ram[0x40]; }

// Two charges: a vertical blank due at the first one falls before the 2 more,
// and those count in the new frame, before the target runs.
TEST_F(Dispatch, JumpOutChargesTwiceAroundAVerticalBlank) {
    runtime_set_vblank_callback(note_vblank);
    g_ppu.ctrl = 0x80;
    g_ram[0x40] = 0;
    s_seen_at_vblank = 0xEE;
    runtime_set_vblank_state(TK_FRAME_CYCLES - 2, 0);
    jmp_native();
    EXPECT_EQ(runtime_pop_nmi_fires(), 1u);
    EXPECT_EQ(s_seen_at_vblank, 0);  // the target had not run
    EXPECT_EQ(g_ram[0x40], 0x32);
    int cycles = -1, depth = -1;
    runtime_get_vblank_state(&cycles, &depth);
    EXPECT_EQ(cycles, 2 + 11);  // the count restarted at the JMP's own 3
    EXPECT_EQ(depth, 0);
    runtime_set_vblank_callback(nullptr);
    g_ppu.ctrl = 0;
}

TEST_F(Dispatch, HandPushedReturnContinuesAfterThePushedAddress) {
    g_cpu.s = 0x80;
    tst::func_C400();
    EXPECT_EQ(g_ram[0x40], 0x31);  // func_C310 ran
    EXPECT_EQ(g_ram[0x41], 0x77);  // continuation at $C40A ran
    EXPECT_EQ(g_cpu.s, 0x80);
    EXPECT_EQ(g_ram[0x180], 0xC4);
    EXPECT_EQ(g_ram[0x17F], 0x09);
    EXPECT_EQ(g_recomp_stack_top, 0);
}

TEST_F(Dispatch, IndirectJumpWrapsInsideThePage) {
    g_ram[0x2FF] = 0x20;
    g_ram[0x200] = 0xC3;  // high byte from $0200, not $0300
    g_ram[0x300] = 0xEE;
    tst::func_C600();
    EXPECT_EQ(g_ram[0x40], 0x32);
    // JMP (ind) 5 and 2 more, then the target's own charges.
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 5u + 2 + 2 + 3 + 6);
    ASSERT_EQ(g_recomp_stack_top, 1);  // a JMP does not pop
    EXPECT_STREQ(g_recomp_stack[0], "func_C600");
}

TEST_F(Dispatch, FarCallMapsTheBankAndBringsTheCallersBankBack) {
    g_cpu.x = 14;
    tst::func_CC1A();
    ASSERT_EQ(g_current_bank, 14);
    g_cpu.a = 0x01;
    g_cpu.x = 0x02;
    tst::func_C800();
    EXPECT_EQ(g_ram[0x42], 0x0C);  // the target saw bank 12 at $8000
    EXPECT_EQ(g_ram[0x43], 0x80);  // A as the target left it
    EXPECT_EQ(g_ram[0x44], 14);    // X: the bank mapped back
    EXPECT_EQ(g_ram[0x45], 0x33);  // Y as the target left it
    EXPECT_EQ(g_current_bank, 14);
    EXPECT_EQ(g_ram[0x100], 14);
}

TEST_F(Dispatch, VblankInsideARoutineRunsTheHostFrame) {
    host_frame_reset();
    host_frame_set_nmi_runner([] { tst::func_C9D0(); });
    g_ppu.ctrl = 0x80;
    g_cpu.s = 0xF0;
    runtime_set_vblank_state(29000, 0);
    tst::func_C500();
    host_frame_set_nmi_runner(nullptr);
    EXPECT_EQ(g_ram[0x10], 1);  // the NMI handler ran inside the wait loop
    EXPECT_EQ(g_cpu.s, 0xF0);
    EXPECT_EQ(g_frame_count, 1u);
    EXPECT_EQ(host_frame_callback_count(), 1u);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    EXPECT_EQ(g_recomp_stack_top, 0);
}

TEST_F(Dispatch, NmiSpinningPastTheCapGetsANestedHostFrame) {
    host_frame_reset();
    host_frame_set_nmi_runner([] {
        for (int i = 0; i < 5000; ++i) nop();  // 10,000 cycles per pass
        for (int i = 0; i < 20000; ++i) nop();
    });
    g_ppu.ctrl = 0x80;
    g_ram[0x1A] = 0x77;
    g_ram[0x20] = 0x66;
    runtime_set_vblank_state(29780, 0);
    nop();
    host_frame_set_nmi_runner(nullptr);
    EXPECT_EQ(host_frame_callback_count(), 2u);  // the frame and the forced nested one
    EXPECT_EQ(g_ram[0x1A], 1);
    EXPECT_EQ(g_ram[0x20], 1);
    EXPECT_EQ(g_frame_count, 1u);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
}

TEST_F(Dispatch, CoroutineRunsAnEntryOnItsOwnStack) {
    g_ram[0x40] = 0;
    coroutine_start(0, 0xC310);
    EXPECT_EQ(g_ram[0x40], 0x31);
    EXPECT_EQ(coroutine_has_context(0), 0);  // finished and released
    int fill = 0, head = 0;
    coroutine_get_sched_trace(&fill, &head);
    EXPECT_GE(fill, 1);
    EXPECT_EQ(coroutine_get_sched_trace_buf()[(head + COROUTINE_TRACE_LEN - 1) % COROUTINE_TRACE_LEN].addr, 0xC310);
}

}  // namespace
