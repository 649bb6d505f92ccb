// What the flow hands over between its steps: the bank a far call maps for
// its target, the transfer queue drained before a room transition starts,
// and the scroll state the room set-up leaves after vertical scrolls.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_fixture.h"


// ---- far calls of the death sequence ----

namespace {

// Bank 12 of the cartridge: the death's script (number $FF runs script $1F)
// at $B000 with a header byte of its own and the end (opcode 0, the
// interpreter's close at $82B4). Bank 15: the level values that $95B1
// applies for title 2.
constexpr uint8_t DEATH_HEADER = 0x05;
constexpr uint16_t LEVEL2_EXPERIENCE = 0x1234, LEVEL2_MONEY = 0x5678;

FlowImage death_image() {
    FlowImage im = flow_image();
    flow_put(im, 12, 0x9F6B + 0x1F, {0x00});
    flow_put(im, 12, 0xA003 + 0x1F, {0xB0});
    flow_put(im, 12, 0xB000, {DEATH_HEADER, 0x00});
    flow_put(im, 12, 0x827B, {0xB3});
    flow_put(im, 12, 0x8293, {0x82});
    flow_put_word(im, 15, 0xF747 + 4, LEVEL2_EXPERIENCE);
    flow_put_word(im, 15, 0xF765 + 4, LEVEL2_MONEY);
    return im;
}

int s_script_frame, s_levels_frame, s_bank_after;

int far_call_hook(int frame) {
    if (frame == 30) {
        g_ram[PLAYER_DEAD] = 1;
        g_ram[SPAWN_POINT] = 2;
        g_ram[TITLE_INDEX] = 2;
        g_ram[EVENT_SCRIPT_HEADER] = 0xEE;
        g_ram[EVENT_SCRIPT_NUMBER] = 0xEE;
    }
    if (frame <= 30) return 0;
    // The script read from bank 12 while it runs (its window's frame waits).
    if (!s_script_frame && g_ram[EVENT_SCRIPT_NUMBER] == 0x1F && g_ram[EVENT_SCRIPT_HEADER] == DEATH_HEADER)
        s_script_frame = frame;
    // The level values are in; the fade that follows runs in the death's own
    // bank.
    uint16_t money = (uint16_t)(g_ram[MONEY] | g_ram[MONEY + 1] << 8);
    if (!s_levels_frame && money == LEVEL2_MONEY && g_ram[LEVEL] == 2) {
        s_levels_frame = frame;
        s_bank_after = g_current_bank;
    }
    return (s_levels_frame && frame > s_levels_frame + 2) || frame > 900;
}

}  // namespace

TEST_F(FlowTest, DeathsFarCallsRunTheirTargetsWithBankTwelveMapped) {
    flow_machine_start_image(death_image());
    s_script_frame = s_levels_frame = 0;
    s_bank_after = -1;
    flow_run(flow_new_game, far_call_hook);
    EXPECT_GT(s_script_frame, 0) << "the death script of bank 12 ran";
    ASSERT_GT(s_levels_frame, 0) << "the level values were applied";
    EXPECT_GT(s_levels_frame, s_script_frame) << "after the script";
    EXPECT_EQ(g_ram[EXPERIENCE] | g_ram[EXPERIENCE + 1] << 8, LEVEL2_EXPERIENCE);
    EXPECT_EQ(g_ram[MONEY + 2], 0);
    EXPECT_EQ(s_bank_after, 14) << "the caller's bank mapped back";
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

}  // namespace

TEST_F(FlowTest, MainLoopDrainsTheQueueBeforeATransition) {
    s_setup_frame = s_checked = 0;
    s_queue_empty_at_transition = false;
    flow_run(flow_new_game, drain_hook);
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
