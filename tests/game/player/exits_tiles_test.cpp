// Exit tiles, changing tiles and pushed blocks.
#include <cstring>
#include <string>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

constexpr uint16_t ROOM_LIST = 0xEB00, AREA_LIST = 0xEB10, EMPTY_LIST = 0xEB20;

void exit_cart(TkCart& c) {
    // Area 1's lists.
    tk_cart_put(c, 15, 0xEA37 + 2, {(uint8_t)ROOM_LIST, ROOM_LIST >> 8});
    tk_cart_put(c, 15, 0xEA9C + 2, {(uint8_t)AREA_LIST, AREA_LIST >> 8});
    tk_cart_put(c, 15, ROOM_LIST, {0x01, 0x77, 0x77, 0x77, 0x02, 0x21, 0x33, 0x04, 0xFF});
    tk_cart_put(c, 15, AREA_LIST, {0x05, 0x07, 0x07, 0x07, 0x07, 0x02, 0x03, 0x15, 0x46, 0x05, 0xFF});
    // Areas 3 and 5: empty area-exit lists.
    tk_cart_put(c, 15, 0xEA9C + 6, {(uint8_t)EMPTY_LIST, EMPTY_LIST >> 8});
    tk_cart_put(c, 15, 0xEA9C + 10, {(uint8_t)EMPTY_LIST, EMPTY_LIST >> 8});
    tk_cart_put(c, 15, EMPTY_LIST, {0xFF});
}

class ExitsTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start(exit_cart);
        player_terrain_attrs();
        g_ram[MAP_AREA] = 1;
        g_ram[MAP_SCREEN] = 2;
        g_ram[PLAYER_X] = 0x48;  // corners in columns 4 and 5
        g_ram[PLAYER_Y] = 0x40;
        g_ram[ENTER_SCREEN] = g_ram[ENTER_POS] = g_ram[ENTER_PALETTE] = 0xEE;
    }
};

void exit_check() { func_E9C0(); }

TEST_F(ExitsTest, BothUpperCornersAndTheRightOneDecides) {
    const struct {
        const char* name;
        uint8_t left, right, area;
        int run;
        uint8_t map_area, screen, pos, pal;
    } cases[] = {
        {"room exit", 9, 0x0A, 1, PLAYER_RUN_SCREEN_OFF, 1, 0x21, 0x33, 0x04},
        {"left 9, right $0C: area exit", 9, 0x0C, 1, PLAYER_RUN_SCREEN_OFF, 3, 0x15, 0x46, 0x05},
        {"left $0D, right 9: room exit", 0x0D, 9, 1, PLAYER_RUN_SCREEN_OFF, 1, 0x21, 0x33, 0x04},
        {"only the left corner", 9, 0, 1, PLAYER_RUN_RETURNED, 1, 0xEE, 0xEE, 0xEE},
        {"only the right corner", 3, 9, 1, PLAYER_RUN_RETURNED, 1, 0xEE, 0xEE, 0xEE},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        g_ram[ROOM_MAP + 0x44] = k.left;
        g_ram[ROOM_MAP + 0x45] = k.right;
        player_frames_on();
        EXPECT_EQ(player_run(exit_check), k.run);
        EXPECT_EQ(g_ram[MAP_AREA], k.map_area);
        EXPECT_EQ(g_ram[ENTER_SCREEN], k.screen);
        EXPECT_EQ(g_ram[ENTER_POS], k.pos);
        EXPECT_EQ(g_ram[ENTER_PALETTE], k.pal);
    }
}

// Only attributes 9, $0A, $0C and $0D are exits: each value next to them
// is tried in either corner with the other corner on a room exit.
TEST_F(ExitsTest, ExitAttributesAreExactlyTheirFourValues) {
    enum { NONE, ROOM, AREA };
    const struct {
        uint8_t attr;
        int as_left, as_right;
    } cases[] = {
        {0x08, NONE, NONE}, {0x09, ROOM, ROOM}, {0x0A, ROOM, ROOM}, {0x0B, NONE, NONE},
        {0x0C, ROOM, AREA}, {0x0D, ROOM, AREA}, {0x0E, NONE, NONE},
    };
    for (const auto& k : cases) {
        for (int right = 0; right < 2; right++) {
            SCOPED_TRACE(std::string(right ? "right" : "left") + " corner attribute " + std::to_string(k.attr));
            SetUp();
            g_ram[ROOM_MAP + 0x44] = right ? 9 : k.attr;
            g_ram[ROOM_MAP + 0x45] = right ? k.attr : 9;
            const int want = right ? k.as_right : k.as_left;
            player_frames_on();
            EXPECT_EQ(player_run(exit_check), want == NONE ? PLAYER_RUN_RETURNED : PLAYER_RUN_SCREEN_OFF);
            EXPECT_EQ(g_ram[MAP_AREA], want == AREA ? 3 : 1);
            EXPECT_EQ(g_ram[ENTER_SCREEN], want == ROOM ? 0x21 : want == AREA ? 0x15 : 0xEE);
        }
    }
}

// The way out of a building is taken in area 4 only; the areas on either
// side look up their (here empty) area-exit lists.
TEST_F(ExitsTest, OnlyAreaFourLeavesTheBuilding) {
    for (uint8_t area : {3, 4, 5}) {
        SCOPED_TRACE(area);
        SetUp();
        g_ram[ROOM_MAP + 0x44] = 0x0C;
        g_ram[ROOM_MAP + 0x45] = 0x0C;
        g_ram[MAP_AREA] = area;
        g_ram[MUSIC_SAVED] = 0x0B;
        g_ram[MUSIC_CUR] = 0x00;
        player_frames_on();
        EXPECT_EQ(player_run(exit_check), area == 4 ? PLAYER_RUN_SCREEN_OFF : PLAYER_RUN_RETURNED);
        EXPECT_EQ(g_ram[MUSIC_CUR], area == 4 ? 0x0B : 0x00);
        EXPECT_EQ(g_ram[MAP_AREA], area);
    }
}

TEST_F(ExitsTest, NoRecordForTheScreenAndTheWayOutOfABuilding) {
    g_ram[ROOM_MAP + 0x44] = 0x0C;
    g_ram[ROOM_MAP + 0x45] = 0x0C;
    g_ram[MAP_SCREEN] = 9;  // not in the area list
    player_frames_on();
    EXPECT_EQ(player_run(exit_check), PLAYER_RUN_RETURNED);
    EXPECT_EQ(g_ram[MAP_AREA], 1);
    // Inside a building the same tiles lead out without a lookup.
    g_ram[MAP_AREA] = 4;
    g_ram[MUSIC_SAVED] = 0x0B;
    g_ram[PLAYER_STATE] = 0;
    EXPECT_EQ(player_run(exit_check), PLAYER_RUN_SCREEN_OFF);
    EXPECT_EQ(g_ram[MUSIC_CUR], 0x0B);
    EXPECT_EQ(g_ram[PLAYER_STATE], 0x40);
    EXPECT_EQ(g_ram[ENTER_SCREEN], 0xEE);
}

// Changing tiles and pushing.
void tile_cart(TkCart& c) {
    tk_cart_put(c, 15, 0xE95B, {0x00, 0x0C});  // tile change: left, right
    tk_cart_put(c, 15, 0xE9BE, {0xFF, 0x10});  // push: left, right
    tk_cart_put(c, 15, 0xD6EF, {0x05, 0x21, 0x22, 0x23});
    tk_cart_put(c, 15, 0xD768, {0x30, 0x31, 0x32, 0x33});
    tk_cart_put(c, 15, 0xD76C, {0x01, 0xFF});
}

class TilesTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start(tile_cart);
        player_terrain_attrs();
        g_ram[PLAYER_X] = 0x44;
        g_ram[PLAYER_Y] = 0x40;
        g_ram[PLAYER_STATE] = 0x40;
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;
    }
};

TEST_F(TilesTest, ChangesOneTileEveryEighthFrameFacingSideFirst) {
    // Under the feet (y + 32 = $60): x $44 (column 4) and x + 12 (column 5).
    g_ram[ROOM_MAP + 0x64] = 5;
    g_ram[ROOM_MAP + 0x65] = 5;
    g_ram[FRAME_COUNTER] = 3;
    g_ram[PROBE_X] = g_ram[PROBE_Y] = 0x99;
    func_E905();
    EXPECT_EQ(g_ram[ROOM_MAP + 0x65], 5);
    EXPECT_EQ(g_ram[PROBE_X], 0x99);
    EXPECT_EQ(g_ram[PROBE_Y], 0x99);
    g_ram[FRAME_COUNTER] = 8;
    func_E905();
    EXPECT_EQ(g_ram[ROOM_MAP + 0x65], 0x21);  // facing right: the right-hand tile
    EXPECT_EQ(g_ram[ROOM_MAP + 0x64], 5);
    func_E905();
    EXPECT_EQ(g_ram[ROOM_MAP + 0x64], 0x21);
    // Feet at $D0-$DF: no probe.
    g_ram[ROOM_MAP + 0xF4] = 5;
    g_ram[PLAYER_Y] = 0xD0;
    func_E905();
    EXPECT_EQ(g_ram[ROOM_MAP + 0xF4], 5);
}

void push_check() { func_E95D(); }

TEST_F(TilesTest, PushingOpensTheBlockAfterLongEnough) {
    const struct {
        const char* name;
        uint8_t held;
        int step;  // the pattern's column step for X = (Left held)
    } cases[] = {{"Right held", 0x01, 1}, {"Left held while facing right", 0x03, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        g_ram[ROOM_MAP + 0x45] = 6;  // x + 16 at y: column 5 of row 4
        g_ram[EVENT_FLAGS] = 0x40;
        g_ram[EVENT_FLAGS + 1] = 0x07;
        g_ram[PAD1_HELD] = k.held;
        for (int n = 1; n < 0x60; n++) {
            g_ram[SOUND_ARG_TMP] = 0;
            func_E95D();
            EXPECT_EQ(g_ram[PUSH_COUNT], n);
            EXPECT_EQ(g_ram[SOUND_ARG_TMP], n == 0x3F ? 0x0F : 0);
        }
        EXPECT_EQ(g_ram[ROOM_MAP + 0x45], 6);
        player_frames_on(2000);
        EXPECT_EQ(player_run(push_check), PLAYER_RUN_RETURNED);
        EXPECT_EQ(g_ram[BLOCK_POS], 0x45 + k.step);
        EXPECT_EQ(g_ram[ROOM_MAP + 0x45 + k.step], 0x30);
        EXPECT_EQ(g_ram[ROOM_MAP + 0x55 + k.step], 0x31);
    }
    // Without the flags, or against another tile, the count resets.
    g_ram[PUSH_COUNT] = 0x20;
    g_ram[EVENT_FLAGS + 1] = 0x03;
    func_E95D();
    EXPECT_EQ(g_ram[PUSH_COUNT], 0);
}

}  // namespace
