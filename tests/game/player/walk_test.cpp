// Walking: acceleration from the title's table, the wall snaps, the right
// and left room edges, and the knock-back of a hit.
#include <cstring>
#include <string>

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

// The right edge is passed when the move ends at x $F1 or more: with a
// right neighbour the scroll starts, without one x is held at $F0.
TEST_F(WalkTest, RightEdgeIsPassedFromF1) {
    const struct {
        uint8_t x_after;  // x after the move (1.5 from x_after - 1)
        bool neighbour;
        uint8_t x, scroll_dir, screen;
    } cases[] = {
        {0xF0, true, 0xF0, 0xFF, 0}, {0xF1, true, 0xF1, 1, 7}, {0xF2, true, 0xF2, 1, 7},
        {0xF0, false, 0xF0, 0xFF, 0}, {0xF1, false, 0xF0, 0xFF, 0}, {0xF2, false, 0xF0, 0xFF, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x_after) + (k.neighbour ? " with" : " without") + " a neighbour");
        SetUp();
        g_ram[NEIGHBOR_ROOM + 1] = k.neighbour ? 7 : 0xFF;
        g_ram[MAP_SCREEN] = 0;
        g_ram[SCROLL_DIR] = 0xFF;
        g_ram[PLAYER_X] = (uint8_t)(k.x_after - 1);
        g_ram[PLAYER_X_FRAC] = 0x00;
        g_ram[PLAYER_X_HI] = 2;
        g_ram[PLAYER_STATE] = 0x60;
        g_ram[PLAYER_XSPEED] = 0x80;
        g_ram[PLAYER_XSPEED + 1] = 0x01;
        g_ram[PAD1_HELD] = RIGHT;
        func_E174();
        EXPECT_EQ(g_ram[PLAYER_X], k.x);
        EXPECT_EQ(g_ram[SCROLL_DIR], k.scroll_dir);
        EXPECT_EQ(g_ram[MAP_SCREEN], k.screen);
        EXPECT_EQ(g_ram[PLAYER_X_HI], k.scroll_dir == 1 ? 3 : 2);
    }
}

// The left edge is passed when the move borrows: a move of exactly the
// position stops at 0 without leaving the room.
TEST_F(WalkTest, LeftEdgeIsPassedOnlyBelowZero) {
    const struct {
        uint16_t pos;  // x.fraction before a move of 1.5
        bool neighbour;
        uint16_t pos_after;
        uint8_t scroll_dir, screen;
    } cases[] = {
        {0x017F, true, 0x00FF, 0, 7}, {0x0180, true, 0x0000, 0xFF, 0}, {0x0181, true, 0x0001, 0xFF, 0},
        {0x017F, false, 0x00FF, 0xFF, 0}, {0x0180, false, 0x0000, 0xFF, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.pos) + (k.neighbour ? " with" : " without") + " a neighbour");
        SetUp();
        g_ram[NEIGHBOR_ROOM] = k.neighbour ? 7 : 0xFF;
        g_ram[MAP_SCREEN] = 0;
        g_ram[SCROLL_DIR] = 0xFF;
        g_ram[PLAYER_X] = (uint8_t)(k.pos >> 8);
        g_ram[PLAYER_X_FRAC] = (uint8_t)k.pos;
        g_ram[PLAYER_STATE] = 0x20;
        g_ram[PLAYER_XSPEED] = 0x80;
        g_ram[PLAYER_XSPEED + 1] = 0x01;
        g_ram[PAD1_HELD] = LEFT;
        func_E174();
        // A borrow sets x to 0 and keeps the fraction of the wrapped move.
        EXPECT_EQ(pos(), k.pos_after);
        EXPECT_EQ(g_ram[SCROLL_DIR], k.scroll_dir);
        EXPECT_EQ(g_ram[MAP_SCREEN], k.screen);
    }
}

// The walk speeds up while below 1.5 ($0180): one step below it overshoots,
// 1.5 and above stay.
TEST_F(WalkTest, AccelerationStopsAtOnePointFive) {
    const struct {
        uint16_t speed, after;
    } cases[] = {{0x00FF, 0x010F}, {0x017F, 0x018F}, {0x0180, 0x0180}, {0x0181, 0x0181}, {0x0280, 0x0280}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.speed);
        g_ram[PLAYER_XSPEED] = (uint8_t)k.speed;
        g_ram[PLAYER_XSPEED + 1] = (uint8_t)(k.speed >> 8);
        g_ram[PLAYER_STATE2] = 0;
        g_ram[PAD1_HELD] = RIGHT;
        func_E291();
        EXPECT_EQ(speed(), k.after);
    }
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
    // Below 8 in the column the walk goes left (facing cleared), from 8 on
    // right; on the column itself it does not move.
    const struct {
        uint8_t x, expect, state;
    } cases[] = {{0x25, 0x24, 0x28}, {0x29, 0x29, 0x68}, {0x21, 0x20, 0x28}, {0x27, 0x26, 0x28},
                 {0x28, 0x28, 0x68}, {0x2F, 0x2F, 0x68}, {0x20, 0x20, 0x08}};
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
        EXPECT_EQ(g_ram[PLAYER_STATE], k.state);
        EXPECT_EQ(speed(), 0x00C0);
    }
}

}  // namespace
