// Jump, fall, glide and climb: the arc table, the ceiling snap, the top and
// bottom of the room, landing on the row grid, and the climbing speeds.
#include <cstring>
#include <string>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

constexpr uint8_t A_BTN = 0x80, UP = 0x08, DOWN = 0x04;

// Arc: rise k + 1 px in step k, sink 2 px in each descent step.
void put_arc(TkCart& c) {
    uint8_t arc[32];
    for (int k = 0; k < 16; k++) arc[k] = (uint8_t)(k + 1);
    for (int k = 16; k < 32; k++) arc[k] = 2;
    tk_cart_put_bytes(c, 15, 0xE4D6, arc, 32);
}

class VerticalTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start(put_arc);
        player_terrain_attrs();
        memset(&g_ram[EDGE_LEFT], 0, 64);
        memset(&g_ram[NEIGHBOR_ROOM], 0xFF, 4);
        g_ram[PLAYER_X] = 0x40;
        g_ram[PLAYER_STATE] = 0x40;
    }
    // One frame's ladder step (which hands over to the vertical step).
    void frame(uint8_t held, uint8_t pressed = 0) {
        g_ram[PAD1_HELD] = held;
        g_ram[PAD1_PRESSED] = pressed;
        func_E2C8();
    }
    uint16_t ypos() const { return (uint16_t)(g_ram[PLAYER_Y] << 8 | g_ram[PLAYER_Y_FRAC]); }
};

TEST_F(VerticalTest, JumpFollowsTheArcAndLandsOnTheRow) {
    memset(&g_ram[ROOM_MAP + 0xC0], 1, 16);  // ground row 12
    g_ram[PLAYER_Y] = 0xA0;                  // standing on it
    frame(0);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x07, 0);
    EXPECT_EQ(g_ram[FALL_COUNT], 0);
    frame(A_BTN, A_BTN);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x03, 0x03);
    EXPECT_EQ(g_ram[PLAYER_Y], 0xA0 - 1);
    EXPECT_EQ(g_ram[PLAYER_JUMP_STEP], 1);
    int y = 0x9F;
    for (int k = 1; k < 16; k++) {
        frame(A_BTN);
        y -= k + 1;
        EXPECT_EQ(g_ram[PLAYER_Y], y);
    }
    EXPECT_EQ(g_ram[PLAYER_Y], 0xA0 - 136);
    // 16 descent steps of 2 px, then the 8-pixel fall; the landing snaps
    // to the row on the ground and the next frame stands.
    for (int f = 0; f < 16; f++) frame(0);
    EXPECT_EQ(g_ram[PLAYER_Y], 0xA0 - 136 + 32);
    EXPECT_EQ(g_ram[PLAYER_JUMP_STEP], 0x20);
    for (int f = 0; f < 14; f++) frame(0);
    EXPECT_EQ(g_ram[PLAYER_Y], 0xA0);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x07, 0);
}

TEST_F(VerticalTest, NoJumpUnderASolidTileOrWithoutANewPress) {
    memset(&g_ram[ROOM_MAP + 0xA0], 1, 16);
    g_ram[PLAYER_Y] = 0x80;
    g_ram[ROOM_MAP + 0x74] = 1;  // directly above (y - 1 = $7F, x + 4)
    frame(A_BTN, A_BTN);
    EXPECT_EQ(g_ram[PLAYER_Y], 0x80);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x03, 0);
    g_ram[ROOM_MAP + 0x74] = 0;
    frame(A_BTN, 0);  // held, not new
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x03, 0);
}

TEST_F(VerticalTest, CeilingSnapsDownAndTheNextStepDescends) {
    memset(&g_ram[ROOM_MAP + 0xA0], 1, 16);
    g_ram[PLAYER_Y] = 0x80;
    g_ram[ROOM_MAP + 0x64] = 1;  // row 6: reached after 2 steps (y $7F, $7C)
    frame(A_BTN, A_BTN);         // y $7F, probe at $7E: row 7 free
    g_ram[PLAYER_Y] = 0x71;      // place the head just under row 6
    frame(A_BTN);                // y $6F: blocked at row 6
    EXPECT_EQ(g_ram[PLAYER_Y], 0x70);
    EXPECT_EQ(g_ram[PLAYER_JUMP_STEP], 0x10);
    frame(0);
    EXPECT_EQ(g_ram[PLAYER_Y], 0x72);  // descent step $10 sinks 2
}

TEST_F(VerticalTest, TopOfTheRoom) {
    // Without an upper neighbour the rise stops at y 0 and the descent follows.
    g_ram[PLAYER_Y] = 0x02;
    g_ram[PLAYER_STATE] = 0x43;
    g_ram[PLAYER_JUMP_STEP] = 5;  // rises 6
    frame(0);
    EXPECT_EQ(g_ram[PLAYER_Y], 0x00);
    EXPECT_EQ(g_ram[PLAYER_JUMP_STEP], 0x10);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x01, 0x01);
    // With one the player stands at y $C0 of the room above; the jump ends.
    g_ram[NEIGHBOR_ROOM + 2] = 9;
    g_ram[PLAYER_Y] = 0x02;
    g_ram[PLAYER_Y_HI] = 4;
    g_ram[PLAYER_JUMP_STEP] = 5;
    frame(0);
    EXPECT_EQ(g_ram[MAP_SCREEN], 9);
    EXPECT_EQ(g_ram[SCROLL_DIR], 2);
    EXPECT_EQ(g_ram[PLAYER_Y], 0xC0);
    EXPECT_EQ(g_ram[PLAYER_Y_HI], 3);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x01, 0);
}

TEST_F(VerticalTest, FallLandsOnTheRowAndStopsAtTheBottom) {
    g_ram[ROOM_MAP + 0x74] = 1;
    g_ram[PLAYER_Y] = 0x43;
    frame(0);  // nothing below: falls 8
    EXPECT_EQ(g_ram[PLAYER_Y], 0x4B);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x04, 0x04);
    frame(0);  // $53, probe at $73: ground
    EXPECT_EQ(g_ram[PLAYER_Y], 0x50);
    frame(0);  // standing: the falling bit ends
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x04, 0);
    // The bottom without a lower neighbour: stop at $C0, bit 2 cleared.
    player_fill_room(0);
    memset(&g_ram[EDGE_DOWN], 0, 16);
    g_ram[PLAYER_Y] = 0xBC;
    g_ram[PLAYER_STATE] = 0x44;
    frame(0);
    EXPECT_EQ(g_ram[PLAYER_Y], 0xC0);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x04, 0);
}

// The bottom of the room is passed from y $C1 on, by a fall (entered at the
// edge test with A = y) and by climbing down: with a lower neighbour the
// scroll down starts at y 0 of the next room, without one y is held at $C0.
TEST_F(VerticalTest, BottomOfTheRoomIsPassedFromC1) {
    const struct {
        const char* name;
        void (*step)();
    } steps[] = {{"fall", func_E3FC}, {"climb", func_E379}};
    const struct {
        uint8_t y;
        bool neighbour;
        uint8_t y_after, scroll_dir, screen, y_hi;
    } cases[] = {
        {0xC0, true, 0xC0, 0xFF, 0, 4}, {0xC1, true, 0x00, 3, 9, 5}, {0xC2, true, 0x00, 3, 9, 5},
        {0xC0, false, 0xC0, 0xFF, 0, 4}, {0xC1, false, 0xC0, 0xFF, 0, 4}, {0xC2, false, 0xC0, 0xFF, 0, 4},
    };
    for (const auto& st : steps) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(st.name) + " to y " + std::to_string(k.y) + (k.neighbour ? " with" : " without") +
                         " a neighbour");
            SetUp();
            player_fill_room(0);
            g_ram[NEIGHBOR_ROOM + 3] = k.neighbour ? 9 : 0xFF;
            g_ram[MAP_SCREEN] = 0;
            g_ram[SCROLL_DIR] = 0xFF;
            g_ram[PLAYER_Y] = k.y;
            g_ram[PLAYER_Y_HI] = 4;
            g_cpu.a = k.y;
            st.step();
            EXPECT_EQ(g_ram[PLAYER_Y], k.y_after);
            EXPECT_EQ(g_ram[SCROLL_DIR], k.scroll_dir);
            EXPECT_EQ(g_ram[MAP_SCREEN], k.screen);
            EXPECT_EQ(g_ram[PLAYER_Y_HI], k.y_hi);
        }
    }
}

// Climbing up leaves the room only when the step of 0.625 borrows past y 0:
// with an upper neighbour the scroll up starts at y $C0, without one y is 0.
TEST_F(VerticalTest, ClimbingUpLeavesTheRoomOnlyBelowZero) {
    const struct {
        uint8_t frac;  // at y 0
        bool neighbour;
        uint16_t after;
        uint8_t scroll_dir, screen, y_hi;
    } cases[] = {
        {0x9F, true, 0xC0FF, 2, 9, 3}, {0xA0, true, 0x0000, 0xFF, 0, 4}, {0xA1, true, 0x0001, 0xFF, 0, 4},
        {0x9F, false, 0x00FF, 0xFF, 0, 4}, {0xA0, false, 0x0000, 0xFF, 0, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.frac) + (k.neighbour ? " with" : " without") + " a neighbour");
        SetUp();
        g_ram[NEIGHBOR_ROOM + 2] = k.neighbour ? 9 : 0xFF;
        g_ram[MAP_SCREEN] = 0;
        g_ram[SCROLL_DIR] = 0xFF;
        g_ram[PLAYER_Y] = 0;
        g_ram[PLAYER_Y_FRAC] = k.frac;
        g_ram[PLAYER_Y_HI] = 4;
        g_cpu.a = k.frac;
        func_E320();
        EXPECT_EQ(ypos(), k.after);
        EXPECT_EQ(g_ram[SCROLL_DIR], k.scroll_dir);
        EXPECT_EQ(g_ram[MAP_SCREEN], k.screen);
        EXPECT_EQ(g_ram[PLAYER_Y_HI], k.y_hi);
    }
}

TEST_F(VerticalTest, GlideSinksOnePixel) {
    g_ram[PLAYER_Y] = 0x40;
    g_ram[PLAYER_Y_FRAC] = 0x30;
    g_ram[PLAYER_STATE2] = 0x80;
    frame(A_BTN);
    EXPECT_EQ(ypos(), 0x4130);
    frame(0);  // A released: the 8-pixel fall
    EXPECT_EQ(ypos(), 0x4930);
}

TEST_F(VerticalTest, ClimbOnlyOnTheColumnGrid) {
    // A ladder column (tile $0A, passable) through rows 2-6 at column 4.
    for (int r = 2; r <= 6; r++) g_ram[ROOM_MAP + r * 16 + 4] = 0x0A;
    const struct {
        const char* name;
        uint8_t x, state2, held;
        uint16_t expect;
    } cases[] = {
        {"down", 0x40, 0x00, DOWN, 0x4000 + 0xC0},
        {"up", 0x40, 0x00, UP, 0x4000 - 0xA0},
        {"down wins over up", 0x40, 0x00, UP | DOWN, 0x4000 + 0xC0},
        {"flight down", 0x40, 0x80, DOWN | A_BTN, 0x4000 + 0x180},
        {"flight up", 0x40, 0x80, UP | A_BTN, 0x4000 - 0x100},
        {"between columns: no climb", 0x45, 0x00, UP, 0x4000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[PLAYER_X] = k.x;
        g_ram[PLAYER_Y] = 0x40;
        g_ram[PLAYER_Y_FRAC] = 0x00;
        g_ram[PLAYER_STATE] = 0x48;
        g_ram[PLAYER_STATE2] = k.state2;
        frame(k.held);
        EXPECT_EQ(ypos(), k.expect);
        // Flight climbs without the climbing bit.
        EXPECT_EQ(g_ram[PLAYER_STATE] & 0x10, k.state2 ? 0x00 : 0x10);
    }
}

TEST_F(VerticalTest, SidePressProbeAndTheFallDelay) {
    player_start([](TkCart& c) {
        put_arc(c);
        tk_cart_put(c, 15, 0xE524, {0x00, 0x10});
    });
    player_terrain_attrs();
    memset(&g_ram[EDGE_DOWN], 0, 16);
    memset(&g_ram[NEIGHBOR_ROOM], 0xFF, 4);
    g_ram[ROOM_MAP + 0xF4] = 1;  // row 15, below the room
    g_ram[ROOM_MAP + 0xF5] = 4;
    g_ram[ROOM_MAP + 0x74] = 3;
    const struct {
        const char* name;
        uint8_t y, pressed, result, px;
    } cases[] = {
        {"no new press", 0xD8, 0x00, 0x00, 0x99},
        {"Left at y $D8", 0xD8, 0x02, 0x01, 0x40},
        {"Right wins over Left", 0xD8, 0x03, 0x08, 0x50},
        {"y $50: probe_y below $F0 reports 0", 0x50, 0x02, 0x00, 0x40},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[PLAYER_X] = 0x40;
        g_ram[PLAYER_Y] = k.y;
        g_ram[PAD1_PRESSED] = k.pressed;
        g_ram[PROBE_X] = 0x99;
        g_ram[PROBE_RESULT] = 0x77;
        func_E4F6();
        EXPECT_EQ(g_ram[PROBE_RESULT], k.result);
        EXPECT_EQ(g_ram[PROBE_X], k.px);
    }
    // At y $D8 with nothing below, a new press holds the fall back for up
    // to eight frames; the ninth falls.
    g_ram[PLAYER_Y] = 0xD8;
    g_ram[PLAYER_STATE] = 0x40;
    g_ram[FALL_COUNT] = 0;
    for (int f = 1; f <= 9; f++) {
        SCOPED_TRACE(f);
        g_ram[PLAYER_Y] = 0xD8;
        frame(0, 0x02);
        EXPECT_EQ(g_ram[FALL_COUNT], f <= 8 ? f : 0);
        EXPECT_EQ(g_ram[PLAYER_Y], f <= 8 ? 0xD8 : 0xC0);
    }
}

}  // namespace
