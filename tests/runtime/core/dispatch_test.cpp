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
        uint64_t misses = g_dispatch_miss_count;
        int ran = call_by_address(r.addr);
        EXPECT_EQ(ran, r.marker ? 1 : 0) << std::hex << r.addr << " bank " << std::dec << r.bank;
        EXPECT_EQ(g_ram[0x40], r.marker) << std::hex << r.addr << " bank " << std::dec << r.bank;
        EXPECT_EQ(g_dispatch_miss_count - misses, r.marker ? 0u : 1u);
        if (!r.marker) {
            EXPECT_EQ(g_miss_last_addr, r.addr);
            EXPECT_EQ(g_miss_last_bank, r.bank);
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
    EXPECT_EQ(g_dispatch_miss_count, 1u);
    EXPECT_EQ(g_miss_last_addr, 0xC044);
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
    tst::func_C900();
    // JSR 6 + callee 11, JMP 3 + callee 11: a JMP costs 3 whichever macro
    // translates it.
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 6u + 11 + 3 + 11);
    EXPECT_EQ(runtime_pop_instrs_ticked(), 8u);
    EXPECT_EQ(g_ram[0x40], 0x32);
    ASSERT_EQ(g_recomp_stack_top, 1);  // left by JMP: still held
    EXPECT_STREQ(g_recomp_stack[0], "func_C900");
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
    // JMP (ind) 5, then the target's own charges.
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 5u + 2 + 3 + 6);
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
    host_frame_reset_for_test();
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
    host_frame_reset_for_test();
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
