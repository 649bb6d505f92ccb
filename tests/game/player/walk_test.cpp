// Walking: acceleration from the title's table, the wall snaps, the right
// and left room edges, and the knock-back of a hit.
#include <cstring>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

constexpr uint8_t RIGHT = 0x01, LEFT = 0x02;

class WalkTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start([](TkCart& c) { tk_cart_put(c, 15, 0xE2C4, {0x10, 0x20, 0x30, 0x40}); });
        player_terrain_attrs();
        memset(&g_ram[EDGE_LEFT], 0, 64);
        memset(&g_ram[NEIGHBOR_ROOM], 0xFF, 4);
        g_ram[PLAYER_X] = 0x40;
        g_ram[PLAYER_Y] = 0x40;
        g_ram[PLAYER_STATE] = 0x40;  // standing, facing right
    }
    uint16_t speed() const { return (uint16_t)(g_ram[PLAYER_XSPEED] | g_ram[PLAYER_XSPEED + 1] << 8); }
    uint16_t pos() const { return (uint16_t)(g_ram[PLAYER_X] << 8 | g_ram[PLAYER_X_FRAC]); }
};

TEST_F(WalkTest, AcceleratesByTheTitlesStepUpToOnePointFive) {
    g_ram[TITLE_INDEX] = 4;  // second byte: $20
    g_ram[PAD1_HELD] = RIGHT;
    const uint16_t expect[] = {0x00E0, 0x0100, 0x0120, 0x0140, 0x0160, 0x0180, 0x0180};
    for (uint16_t v : expect) {
        uint16_t before = pos();
        func_E174();
        EXPECT_EQ(speed(), v);
        EXPECT_EQ(pos(), (uint16_t)(before + v));
        EXPECT_EQ(g_ram[PLAYER_STATE], 0x60);
    }
    // Left and Right together move right; releasing both stops the walk and
    // keeps the speed.
    g_ram[PAD1_HELD] = RIGHT | LEFT;
    uint8_t x = g_ram[PLAYER_X];
    func_E174();
    EXPECT_GT(g_ram[PLAYER_X], x);
    g_ram[PAD1_HELD] = 0;
    func_E174();
    EXPECT_EQ(g_ram[PLAYER_STATE], 0x40);
    EXPECT_EQ(speed(), 0x0180);
}

TEST_F(WalkTest, WallsSnapToTheColumnGrid) {
    // A wall in column 5 of the player's rows.
    g_ram[ROOM_MAP + 0x45] = 1;
    g_ram[ROOM_MAP + 0x55] = 1;
    g_ram[PLAYER_X] = 0x40;
    g_ram[PAD1_HELD] = RIGHT;
    func_E174();  // x + 16 reaches column 5
    EXPECT_EQ(g_ram[PLAYER_X], 0x40);
    // A wall in column 3 on the left: the player stops at the next column.
    g_ram[ROOM_MAP + 0x43] = 1;
    g_ram[ROOM_MAP + 0x53] = 1;
    g_ram[PLAYER_X] = 0x40;
    g_ram[PLAYER_STATE] = 0x00;
    g_ram[PAD1_HELD] = LEFT;
    func_E174();
    EXPECT_EQ(g_ram[PLAYER_X], 0x40);
    EXPECT_EQ(g_ram[PLAYER_STATE], 0x20);
}

TEST_F(WalkTest, RightEdgeWithoutANeighbourStopsAtF0) {
    g_ram[PLAYER_X] = 0xEF;
    g_ram[PLAYER_STATE] = 0x60;
    g_ram[PLAYER_XSPEED] = 0x00;
    g_ram[PLAYER_XSPEED + 1] = 0x01;
    g_ram[PAD1_HELD] = RIGHT;
    func_E174();
    EXPECT_EQ(g_ram[PLAYER_X], 0xF0);
    func_E174();
    EXPECT_EQ(g_ram[PLAYER_X], 0xF0);
    EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
    EXPECT_EQ(g_ram[MAP_SCREEN], 0x00);
}

TEST_F(WalkTest, RightEdgeWithANeighbourStartsTheScrollAndSkipsTheTerrainSteps) {
    g_ram[NEIGHBOR_ROOM + 1] = 7;
    memset(&g_ram[ROOM_MAP + 0x60], 1, 16);  // ground under the player
    g_ram[PLAYER_XSPEED] = 0x00;
    g_ram[PLAYER_XSPEED + 1] = 0x01;
    g_ram[PLAYER_X] = 0xF0;
    g_ram[PLAYER_X_HI] = 2;
    g_ram[PLAYER_STATE] = 0x60;
    g_ram[SCROLL_STEP] = 9;
    g_ram[PAD1_HELD] = RIGHT;
    g_ram[PAD1_PRESSED] = 0x08;  // Up: a door check would probe x + 7
    g_ram[MAGIC_KIND] = 0x00;
    func_E0CA();
    EXPECT_EQ(g_ram[MAP_SCREEN], 7);
    EXPECT_EQ(g_ram[SCROLL_DIR], 1);
    EXPECT_EQ(g_ram[PLAYER_X_HI], 3);
    EXPECT_EQ(g_ram[SCROLL_STEP], 0);
    EXPECT_EQ(g_ram[MAGIC_KIND], 0xFF);
    EXPECT_EQ(g_ram[FRAME_COUNTER], 0);
    // The last probe was the walk's own (x + 16 at y): no door, tile or
    // exit probe ran after it.
    EXPECT_EQ(g_ram[PROBE_X], (uint8_t)(g_ram[PLAYER_X] + 16));
    EXPECT_EQ(g_ram[PROBE_Y], 0x60);  // the ground probe's
}

TEST_F(WalkTest, LeftEdgeClampsAtZero) {
    g_ram[PLAYER_X] = 0x00;
    g_ram[PLAYER_X_FRAC] = 0x40;
    g_ram[PLAYER_STATE] = 0x20;
    g_ram[PLAYER_XSPEED] = 0x80;
    g_ram[PLAYER_XSPEED + 1] = 0x00;
    g_ram[PAD1_HELD] = LEFT;
    func_E174();
    EXPECT_EQ(g_ram[PLAYER_X], 0x00);
    EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
}

TEST_F(WalkTest, KnockBackPushesThreeTimesEightAgainstTheFacing) {
    g_ram[PLAYER_X] = 0x80;
    g_ram[PLAYER_STATE] = 0x45;  // facing right, in the air
    g_ram[PLAYER_STATE2] = 0x02;
    g_ram[HURT_TIMER] = 0x3C;
    g_ram[PAD1_HELD] = RIGHT;  // ignored while hurt
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE(f);
        func_E174();
        func_E0E8();
        EXPECT_EQ(g_ram[PLAYER_X], 0x78 - 8 * f);
        EXPECT_EQ(g_ram[PLAYER_STATE] & 0x40, 0x40);
        EXPECT_EQ(g_ram[PLAYER_STATE] & 0x05, 0x00);
        EXPECT_EQ(speed(), 0x00C0);
    }
    EXPECT_EQ(g_ram[PLAYER_STATE2] & 0x02, 0);
    EXPECT_EQ(g_ram[HURT_TIMER], 0x39);
    func_E174();  // Right held again: an ordinary walk
    EXPECT_GT(pos(), 0x6800);
}

TEST_F(WalkTest, AlignsWithALadderColumn) {
    // At a ladder with Up held between columns: walk to the nearer column.
    const struct {
        uint8_t x, expect;
    } cases[] = {{0x25, 0x24}, {0x29, 0x29}, {0x21, 0x20}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.x);
        g_ram[PLAYER_X] = k.x;
        g_ram[PLAYER_X_FRAC] = 0;
        g_ram[PLAYER_STATE] = 0x08;
        g_ram[PAD1_HELD] = 0x08;
        func_E174();
        if (k.x == 0x29)
            EXPECT_EQ(g_ram[PLAYER_X], 0x29);  // 0.75 px to the right: still $29.C0
        else
            EXPECT_EQ(g_ram[PLAYER_X], k.expect);
        EXPECT_EQ(speed(), 0x00C0);
    }
}

}  // namespace
