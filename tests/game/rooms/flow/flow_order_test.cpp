// What the flow hands over between its steps: the bank a far call maps for
// its target, the transfer queue drained before a room transition starts,
// and the scroll state the room set-up leaves after vertical scrolls.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_fixture.h"

namespace {

void run_reset() { func_RESET(); }

// ---- far calls of the death sequence ----

uint64_t s_mark;
int s_script_bank, s_levels_bank, s_after_bank;
int s_death_done;

int far_call_hook(int frame) {
    if (frame == 30) {
        g_ram[PLAYER_DEAD] = 1;
        g_ram[SPAWN_POINT] = 2;
    }
    // The targets are not built yet: each reports its call with the bank
    // that was mapped when it ran.
    std::vector<DispatchMissEntry> m = tk_misses_since(s_mark);
    for (size_t i = 0; i < m.size(); i++) {
        if (m[i].address == 0x8242 && s_script_bank < 0) s_script_bank = m[i].bank;
        if (m[i].address == 0x95B1 && s_levels_bank < 0) {
            s_levels_bank = m[i].bank;
            s_after_bank = g_current_bank;
        }
    }
    s_mark = g_dispatch_miss_count;
    if (s_levels_bank >= 0 && !s_death_done) s_death_done = frame;
    return (s_death_done && frame > s_death_done + 2) || frame > 600;
}

}  // namespace

TEST_F(FlowTest, DeathsFarCallsRunTheirTargetsWithBankTwelveMapped) {
    s_mark = g_dispatch_miss_count;
    s_script_bank = s_levels_bank = s_after_bank = -1;
    s_death_done = 0;
    flow_run(run_reset, far_call_hook);
    if (s_script_bank < 0 && s_levels_bank < 0) GTEST_SKIP() << "the far-call targets are built: no miss reports them";
    EXPECT_EQ(s_script_bank, 12) << "death script";
    EXPECT_EQ(s_levels_bank, 12) << "level values";
    EXPECT_EQ(s_after_bank, 14) << "the caller's bank mapped back";
}

// ---- the queue drained before a transition ----

namespace {

int s_setup_frame, s_checked;
bool s_queue_empty_at_transition;

int drain_hook(int frame) {
    // A main-loop pass: the start area loaded, the display on, S = $FF.
    if (frame >= 30 && !s_setup_frame && g_ram[AREA_BANK] != 0 && g_ram[NMI_DISPLAY_ON] == 1 && g_cpu.s == 0xFF) {
        s_setup_frame = frame;
        // Twenty one-byte records: more than three NMIs' worth of records.
        uint8_t wr = g_ram[XFER_QUEUE_WR];
        for (int i = 0; i < 20; i++) {
            const uint8_t rec[4] = {0x01, 0x21, (uint8_t)i, 0x55};
            for (uint8_t b : rec) g_ram[XFER_QUEUE + wr++] = b;
        }
        g_ram[XFER_QUEUE_WR] = wr;
        g_ram[SCROLL_DIR] = 3;  // the player left the room downwards
        // The transition's slot reset sets chr_load_ptr to $0900: the sign
        // that the drain is over and the transition has begun.
        g_ram[CHR_LOAD_PTR] = 0x00;
        g_ram[CHR_LOAD_PTR + 1] = 0x00;
        return 0;
    }
    // The first wait of the transition: the queue must be empty.
    if (s_setup_frame && !s_checked && g_ram[CHR_LOAD_PTR + 1] == 0x09) {
        s_checked = frame;
        s_queue_empty_at_transition = g_ram[XFER_QUEUE_RD] == g_ram[XFER_QUEUE_WR];
    }
    return s_checked || frame > 200;
}

// The reset's path without the title (which waits for Start): the reset
// tail's steps, then the new game as the title's first choice starts it.
void run_new_game() {
    flow_boot();
    g_ram[MAP_AREA] = 0;
    g_ram[STAGE_INDEX] = 0;
    call_by_address(0xB7AE);
    func_DA7D();
    func_DB26();
}

}  // namespace

TEST_F(FlowTest, MainLoopDrainsTheQueueBeforeATransition) {
    s_setup_frame = s_checked = 0;
    s_queue_empty_at_transition = false;
    flow_run(run_new_game, drain_hook);
    ASSERT_GT(s_setup_frame, 0) << "main loop reached";
    ASSERT_GT(s_checked, 0) << "transition reached";
    EXPECT_TRUE(s_queue_empty_at_transition);
    EXPECT_GE(s_checked - s_setup_frame, 4) << "the drain waited for the NMIs to write every record";
}

// ---- the scroll state the room set-up leaves ----

namespace {

void run_vertical_then_transition() {
    flow_boot();
    g_ram[OBJECTS_SUSPENDED] = 0;
    // Two scrolls down left scroll_y_hi at 2; the positions sit on a room
    // boundary as every finished scroll leaves them.
    g_ram[SCROLL_Y_HI] = 2;
    g_ram[SCROLL_Y] = 0;
    g_ram[BUILD_NT_HI] = 1;
    g_ram[PLAYER_X_HI] = 1;
    g_ram[PLAYER_Y_HI] = 1;
    g_ram[MAP_AREA] = 2;
    g_ram[ENTER_SCREEN] = 3;
    g_ram[ENTER_PALETTE] = 5;
    g_ram[ENTER_POS] = 0x48;
    func_DACD();
}

}  // namespace

TEST_F(FlowTest, RoomSetUpResetsTheScrollStateAfterVerticalScrolls) {
    flow_run(run_vertical_then_transition, nullptr);
    EXPECT_EQ(g_ram[SCROLL_Y_HI], 0);
    EXPECT_EQ(g_ram[SCROLL_Y], 0);
    EXPECT_EQ(g_ram[BUILD_NT_HI], 0);
    EXPECT_EQ(g_ram[PLAYER_X_HI], 0);
    EXPECT_EQ(g_ram[PLAYER_Y_HI], 0);
    EXPECT_EQ(g_ram[SCROLL_X], 0);
    EXPECT_EQ(g_ram[SCROLL_NT], 2) << "the whole-room draw's rightward scroll";
    EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
}
