// Cycle counting, vertical-blank entry, postponed and forced nested vertical
// blanks, depth levels, counters and the IRQ entry.
#include <gtest/gtest.h>

#include "host/runner.h"
#include "runtime/hooks.h"
#include "runtime/translate.h"
#include "tests/runtime/core/core_fixture.h"
#include "game/kernel/kernel.h"

namespace {

int s_calls;
int s_depth_seen[8];
void (*s_inner)();  // what the fake host frame does besides counting

void fake_host_frame() {
    if (s_calls < 8) s_depth_seen[s_calls] = runtime_get_vblank_depth();
    s_calls++;
    if (s_inner) s_inner();
}

struct Timing : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(core_start());
        s_calls = 0;
        s_inner = nullptr;
        memset(s_depth_seen, -1, sizeof s_depth_seen);
        runtime_set_vblank_callback(fake_host_frame);
        g_ppu.ctrl = 0x80;
    }
    void TearDown() override { runtime_set_vblank_callback(nullptr); }
};

// The NMI part of a host frame: depth 2 while the game's handler runs for
// `cycles` cycles in steps of 100.
int s_nmi_cycles;
void spinning_nmi() {
    runtime_set_vblank_firing(1);
    for (int n = 0; n < s_nmi_cycles; n += 100) maybe_trigger_vblank(100);
    runtime_set_vblank_firing(0);
}

TEST_F(Timing, CostBelowOneCountsOne) {
    runtime_set_instruction_count(1);
    for (int cost : {0, -5, 1}) {
        maybe_trigger_vblank(cost);
        EXPECT_EQ(runtime_pop_cycle_budget_used(), 1u) << cost;
        EXPECT_EQ(runtime_pop_instrs_ticked(), 1u) << cost;
    }
    runtime_set_instruction_count(0);
}

// The cycle budget is the frame's count plus what earlier frames counted:
// a vertical blank restarts the frame's count, not the budget, and the
// instruction count is kept only while it is on.
TEST_F(Timing, BudgetRunsOnAcrossFramesAndCountsOnlyWhenAsked) {
    runtime_set_vblank_state(TK_FRAME_CYCLES - 10, 0);
    runtime_pop_cycle_budget_used();
    runtime_pop_instrs_ticked();
    maybe_trigger_vblank(6);
    maybe_trigger_vblank(6);  // past the frame length: the count restarts
    maybe_trigger_vblank(4);
    int cycles = -1;
    runtime_get_vblank_state(&cycles, nullptr);
    EXPECT_EQ(cycles, 4);
    EXPECT_EQ(runtime_cycle_budget_used(), 16u);
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 16u);
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 0u);
    EXPECT_EQ(runtime_pop_instrs_ticked(), 0u);  // off
    runtime_set_vblank_state(100, 0);  // a restored count is no cycle counted
    EXPECT_EQ(runtime_cycle_budget_used(), 0u);
    runtime_set_instruction_count(1);
    EXPECT_EQ(runtime_instruction_count_on(), 1);
    maybe_trigger_vblank(3);
    maybe_trigger_vblank(TK_FRAME_CYCLES);  // the vertical blank as with the count off
    runtime_get_vblank_state(&cycles, nullptr);
    EXPECT_EQ(cycles, 0);
    runtime_set_instruction_count(0);
    maybe_trigger_vblank(2);
    EXPECT_EQ(runtime_pop_instrs_ticked(), 2u);
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 3u + TK_FRAME_CYCLES + 2);
}

TEST_F(Timing, FrameBoundary) {
    struct Case { int start, cost; int entered; int after; } cases[] = {
        {29779, 3, 1, 0},      // excess dropped, not carried over
        {29777, 3, 0, 29780},  // exactly the frame length: nothing yet
        {29780, 1, 1, 0},
        {29780, 0, 1, 0},
        {0, 29780, 0, 29780},
    };
    for (const Case& c : cases) {
        s_calls = 0;
        runtime_set_vblank_state(c.start, 0);
        maybe_trigger_vblank(c.cost);
        int cycles, depth;
        runtime_get_vblank_state(&cycles, &depth);
        EXPECT_EQ(s_calls, c.entered) << c.start << "+" << c.cost;
        EXPECT_EQ(cycles, c.after) << c.start << "+" << c.cost;
        EXPECT_EQ(depth, 0);
        if (c.entered) {
            EXPECT_EQ(s_depth_seen[0], 1);
        }
    }
    EXPECT_EQ(runtime_pop_nmi_fires(), 3u);
}

TEST_F(Timing, VblankWithNmisOffRunsNoHostFrame) {
    g_ppu.ctrl = 0x00;
    g_ppu.status = 0x40 | 0x15;
    g_ppu.scroll_x = 12;
    g_ppu.scroll_y = 34;
    runtime_set_vblank_state(29780, 0);
    maybe_trigger_vblank(2);
    EXPECT_EQ(s_calls, 0);
    EXPECT_EQ(g_ppu.status, 0x80 | 0x15);
    EXPECT_EQ(g_ppu.scroll_x, 0);
    EXPECT_EQ(g_ppu.scroll_y, 0);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    EXPECT_EQ(runtime_pop_nmi_fires(), 0u);
    EXPECT_EQ(g_ram[0x1A], 0);  // only a forced one writes the frame counter
}

// The forced vertical blank's write to the game's frame counter is the game
// layer's: with no nested vertical blank hook registered the runtime writes
// no RAM at all.
TEST_F(Timing, ForcedVblankWithNmisOffWritesRamOnlyThroughTheHook) {
    s_nmi_cycles = 44700;
    s_inner = [] {
        if (s_calls == 1) {
            g_ppu.ctrl = 0x00;
            spinning_nmi();
        }
    };
    static int s_hook_calls;
    s_hook_calls = 0;
    RuntimeHooks hooks;
    hooks.nested_vblank = [] { s_hook_calls++; };
    runtime_set_hooks(hooks);
    g_ram[0x1A] = 0x55;  // where the game keeps its frame counter
    uint8_t before[sizeof g_ram];
    memcpy(before, g_ram, sizeof g_ram);
    runtime_set_vblank_state(29780, 0);
    maybe_trigger_vblank(1);
    EXPECT_EQ(s_hook_calls, 1);
    EXPECT_EQ(memcmp(before, g_ram, sizeof g_ram), 0);
    EXPECT_EQ(runtime_pop_forced_caps(), 1u << 24 | 1u);
    runner_install_hooks();
}

TEST_F(Timing, LongNmiPostponesTheNextVblank) {
    s_nmi_cycles = 31000;  // past the frame length, below the cap
    s_inner = [] { if (s_calls == 1) spinning_nmi(); };
    runtime_set_vblank_state(29780, 0);
    maybe_trigger_vblank(1);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(g_timing.vblank_pending, 1);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    maybe_trigger_vblank(2);  // first game instruction afterwards
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(s_depth_seen[1], 1);
    EXPECT_EQ(runtime_pop_forced_caps(), 0u);
}

TEST_F(Timing, NmiSpinningToTheCapForcesANestedVblank) {
    // NMIs on: the nested host frame runs at depth 3.
    s_nmi_cycles = 44700;
    s_inner = [] { if (s_calls == 1) spinning_nmi(); };
    runtime_set_vblank_state(29780, 0);
    maybe_trigger_vblank(1);
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(s_depth_seen[1], 3);
    EXPECT_EQ(g_timing.vblank_pending, 0);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    EXPECT_EQ(runtime_pop_forced_caps(), 1u);

    // NMIs switched off inside the handler: the forced one only sets $001A.
    s_calls = 0;
    g_ram[0x1A] = 0x55;
    s_inner = [] {
        if (s_calls == 1) {
            g_ppu.ctrl = 0x00;
            spinning_nmi();
        }
    };
    runtime_set_vblank_state(29780, 0);
    maybe_trigger_vblank(1);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(g_ram[0x1A], 1);
    EXPECT_EQ(runtime_pop_forced_caps(), 1u << 24 | 1u);
}

TEST_F(Timing, PostNmiContinuationNeverFires) {
    runtime_set_vblank_state(0, 1);
    runtime_begin_post_nmi();
    EXPECT_EQ(runtime_get_vblank_depth(), 3);
    for (int i = 0; i < 600; ++i) maybe_trigger_vblank(100);  // 60,000 cycles
    EXPECT_EQ(s_calls, 0);
    runtime_end_post_nmi();
    EXPECT_EQ(runtime_get_vblank_depth(), 1);
    // Every instruction past the frame length counts one skip.
    EXPECT_EQ(runtime_pop_forced_caps(), (uint32_t)(255u << 16));
}

TEST_F(Timing, DepthBookkeeping) {
    runtime_set_vblank_firing(0);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    runtime_set_vblank_firing(1);
    runtime_set_vblank_firing(1);
    EXPECT_EQ(runtime_get_vblank_depth(), 2);
    g_timing.vblank_pending = 1;
    runtime_reset_vblank_depth();
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
    EXPECT_EQ(g_timing.vblank_pending, 0);
}

TEST_F(Timing, ForcedCapsSaturateAndReset) {
    g_ppu.ctrl = 0x00;
    runtime_set_vblank_state(0, 1);
    for (int i = 0; i < 70000; ++i) maybe_trigger_vblank(TK_NESTED_VBLANK_CAP);
    EXPECT_EQ(runtime_get_vblank_depth(), 1);
    EXPECT_EQ(runtime_pop_forced_caps(), 255u << 24 | 65535u);
    EXPECT_EQ(runtime_pop_forced_caps(), 0u);
}

TEST_F(Timing, IrqEntryPullsTheInterruptFrame) {
    g_cpu.s = 0xFE;  // frame at $01FF (status), $0100 (low), $0101 (high)
    g_ram[0x1FF] = 0xC3;  // N V . . . . Z C
    g_ram[0x100] = 0x34;
    g_ram[0x101] = 0x12;
    maybe_trigger_vblank(0);
    runtime_pop_cycle_budget_used();
    func_IRQ();
    EXPECT_EQ(g_cpu.s, 0x01);
    EXPECT_EQ(g_timing.rti_target, 0x1234);
    EXPECT_EQ(cpu_flag_n(), 1);
    EXPECT_EQ(g_cpu.v, 1);
    EXPECT_EQ(g_cpu.d, 0);
    EXPECT_EQ(g_cpu.i, 0);
    EXPECT_EQ(cpu_flag_z(), 1);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(runtime_pop_cycle_budget_used(), 6u);
    EXPECT_EQ(g_recomp_stack_top, 0);
    EXPECT_STREQ(g_last_recomp_func, "(none)");
}

}  // namespace
