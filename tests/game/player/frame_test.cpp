// The frame-level routines: reset of the movement state, the player's part
// of a room scroll, the Select menu and the Start pause.
#include <cstring>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

class FrameTest : public PlayerTest {
protected:
    void SetUp() override { player_start(); }
};

TEST_F(FrameTest, ResetPresetsTheMovementState) {
    memset(&g_ram[0x9D], 0x5A, 0x12);
    g_ram[SCROLL_Y_HI] = g_ram[BUILD_NT_HI] = 0x5A;
    func_E0AA();
    EXPECT_EQ(g_cpu.a, 2);
    const struct {
        uint16_t addr;
        uint8_t v;
    } expect[] = {{PLAYER_X_HI, 0},   {PLAYER_Y_HI, 0},   {SCROLL_Y_HI, 0},       {BUILD_NT_HI, 0},
                  {PLAYER_XSPEED, 0}, {PLAYER_STATE2, 0}, {HURT_TIMER, 0},        {PLAYER_STATE, 0x40},
                  {GFX_COUNT, 0xFF},  {PLAYER_SPARE, 2},  {PLAYER_XSPEED + 1, 0x5A}, {PLAYER_X, 0x5A},
                  {PLAYER_JUMP_STEP, 0x5A}, {ATTACK_PHASE, 0x5A}};
    for (const auto& e : expect) EXPECT_EQ(g_ram[e.addr], e.v) << std::hex << e.addr;
}

TEST_F(FrameTest, RightScrollCarriesThePlayerInItsFirstFourFrames) {
    g_ram[SCROLL_DIR] = 1;
    g_ram[SCROLL_STEP] = 0;
    g_ram[PLAYER_X] = 0xF2;
    g_ram[PLAYER_X_HI] = 0;
    g_ram[PAD1_PREV] = 0x41;
    const uint8_t xs[] = {0xF6, 0xFA, 0xFE, 0x02, 0x02, 0x02};
    for (uint8_t x : xs) {
        func_E048();
        EXPECT_EQ(g_ram[PLAYER_X], x);
        EXPECT_EQ(g_ram[PLAYER_SPR_X], x);
    }
    EXPECT_EQ(g_ram[PLAYER_X_HI], 1);
    EXPECT_EQ(g_ram[SCROLL_STEP], 6);
    EXPECT_EQ(g_ram[PAD1_HELD], 0x41);
    // Left: 4 px back per frame, with the borrow into the high byte.
    g_ram[SCROLL_DIR] = 0;
    g_ram[SCROLL_STEP] = 0;
    g_ram[PLAYER_X] = 0x02;
    func_E048();
    EXPECT_EQ(g_ram[PLAYER_X], 0xFE);
    EXPECT_EQ(g_ram[PLAYER_X_HI], 0);
}

TEST_F(FrameTest, VerticalScrollMovesOnlyTheSpriteFromTheNinthFrame) {
    for (uint8_t dir : {2, 3}) {
        SCOPED_TRACE(dir);
        g_ram[SCROLL_DIR] = dir;
        g_ram[SCROLL_STEP] = 0;
        g_ram[PLAYER_SPR_Y] = 0x80;
        g_ram[PLAYER_Y] = 0x40;
        for (int step = 0; step < 12; step++) {
            func_E048();
            int moved = step < 8 ? 0 : 4 * (step - 7);
            EXPECT_EQ(g_ram[PLAYER_SPR_Y], (uint8_t)(dir == 2 ? 0x80 + moved : 0x80 - moved)) << step;
        }
        EXPECT_EQ(g_ram[PLAYER_Y], 0x40);
    }
}

void menu_check() { func_E016(); }

TEST_F(FrameTest, SelectOpensTheMenuExceptInRoomZeroOfAreaZero) {
    const struct {
        uint8_t area, screen, pressed;
        bool opens;
    } cases[] = {{0, 0, 0x20, false}, {0, 1, 0x20, true}, {1, 0, 0x20, true}, {2, 5, 0x10, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.area) << " " << int(k.screen));
        g_ram[MAP_AREA] = k.area;
        g_ram[MAP_SCREEN] = k.screen;
        // The menu, once open, waits frame by frame for A or B: B closes it.
        player_pad_script(std::vector<uint8_t>(60, 0x40));
        player_frames_on();
        g_ram[PAD1_PRESSED] = k.pressed;
        g_ram[MENU_COUNT] = 0xEE;
        EXPECT_EQ(player_run(menu_check), PLAYER_RUN_RETURNED);
        // The menu's first step sets six entries.
        EXPECT_EQ(g_ram[MENU_COUNT], k.opens ? 6 : 0xEE);
        EXPECT_EQ(player_frames_run() > 0, k.opens) << "frames waited in the menu";
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    }
}

void pause_check() { func_E02B(); }

TEST_F(FrameTest, StartPausesUntilTheNextStartPress) {
    // Frames 1-3 without a new Start (held Start is no new press), frame 4
    // with one.
    g_ram[OAM_SHADOW + 4] = 0x11;
    g_ram[OAM_SHADOW + 0x84] = 0x22;
    player_pad_script({0x00, 0x00, 0x00, 0x10});
    player_frames_on();
    g_ram[PAD1_PRESSED] = 0x10;
    EXPECT_EQ(player_run(pause_check), PLAYER_RUN_RETURNED);
    EXPECT_EQ(player_frames_run(), 4);
    EXPECT_EQ(g_ram[PAUSE_FLAG], 0);
    // Four swaps: the halves are back in place.
    EXPECT_EQ(g_ram[OAM_SHADOW + 4], 0x11);
    EXPECT_EQ(g_ram[OAM_SHADOW + 0x84], 0x22);
    // No Start: no pause.
    g_ram[PAD1_PRESSED] = 0x08;
    EXPECT_EQ(player_run(pause_check), PLAYER_RUN_RETURNED);
    EXPECT_EQ(player_frames_run(), 4);
}

}  // namespace
