// Movers, terrain checks, ledge probes, facing and the shared behaviour
// routines. The terrain cases need the player part's terrain queries and
// are skipped until those are built.
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"

namespace {

class MoveTest : public CoreTest {
protected:
    CoreCart cart;
    void SetUp() override {
        core_shape_tables(cart);
        core_start(cart);
        obj(0x40, 0x40, 0x00, 0);
    }
    // The object in slot 2.
    void obj(uint8_t x, uint8_t y, uint8_t flags, uint8_t size) {
        slot(C_TYPE, 2) = 0x05;
        slot(C_X, 2) = x;
        slot(C_Y, 2) = y;
        slot(C_FLAGS, 2) = flags;
        slot(C_SIZE, 2) = size;
        ram(0x0378) = 2;
        g_cpu.x = 2;
    }
    void speed(uint16_t v, uint16_t at = 0x0374) {
        ram(at) = (uint8_t)v;
        ram((uint16_t)(at + 1)) = (uint8_t)(v >> 8);
    }
    void run(uint16_t entry) {
        g_cpu.x = 2;
        EXPECT_EQ(call_by_address(entry), 1);
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
};

TEST_F(MoveTest, MoversAddOrSubtractTheEightDotEightSpeed) {
    const struct {
        uint16_t entry, pos, frac, speed_at;
        uint8_t flags, before, before_frac, after, after_frac, c;
    } cases[] = {
        {0x849A, C_X, C_XF, 0x0374, 0x01, 0x10, 0xC0, 0x12, 0x40, 0},
        {0x849A, C_X, C_XF, 0x0374, 0x00, 0x10, 0xC0, 0x0F, 0x40, 1},
        {0x849A, C_X, C_XF, 0x0374, 0x80, 0x01, 0x00, 0xFF, 0x80, 0},  // wraps below 0
        {0x849A, C_X, C_XF, 0x0374, 0x01, 0xFF, 0x80, 0x01, 0x00, 1},
        {0x85CA, C_Y, C_YF, 0x0376, 0x80, 0x10, 0xC0, 0x12, 0x40, 0},
        {0x85CA, C_Y, C_YF, 0x0376, 0x01, 0x10, 0xC0, 0x0F, 0x40, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " flags " << int(k.flags) << " from "
                                        << int(k.before));
        obj(0x40, 0x40, k.flags, 0);
        slot(k.pos, 2) = k.before;
        slot(k.frac, 2) = k.before_frac;
        speed(0x0180, k.speed_at);
        run(k.entry);
        EXPECT_EQ(slot(k.pos, 2), k.after);
        EXPECT_EQ(slot(k.frac, 2), k.after_frac);
        EXPECT_EQ(g_cpu.a, k.after);
        EXPECT_EQ(g_cpu.c, k.c);
    }
}

TEST_F(MoveTest, BounceTurnsAtTheVerticalScreenLimit) {
    const struct {
        uint8_t y, frac, flags;
        uint16_t speed;
        uint8_t y_after, frac_after, flags_after, c;
    } cases[] = {
        {0x02, 0x10, 0x00, 0x0300, 0x00, 0x10, 0x80, 1},  // up past 0: $FF, snapped to 0, now down
        {0xE2, 0x00, 0x81, 0x0300, 0xE0, 0x00, 0x01, 1},  // down to $E5: snapped to $E0, now up
        {0x50, 0x00, 0x80, 0x0300, 0x53, 0x00, 0x80, 0},
        {0xDF, 0x80, 0x80, 0x0080, 0xE0, 0x00, 0x00, 1},  // exactly $E0
        // Standing still at the limit: below $E0 nothing happens; from $E0
        // on down snaps to the block ($E0), up to the next one ($F0).
        {0xDF, 0x00, 0x80, 0x0000, 0xDF, 0x00, 0x80, 0},
        {0xE0, 0x00, 0x80, 0x0000, 0xE0, 0x00, 0x00, 1},
        {0xE1, 0x00, 0x80, 0x0000, 0xE0, 0x00, 0x00, 1},
        {0xDF, 0x00, 0x00, 0x0000, 0xDF, 0x00, 0x00, 0},
        {0xE0, 0x00, 0x00, 0x0000, 0xF0, 0x00, 0x80, 1},
        {0xE1, 0x00, 0x00, 0x0000, 0xF0, 0x00, 0x80, 1},
        {0xFF, 0x00, 0x00, 0x0000, 0x00, 0x00, 0x80, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << int(k.y));
        obj(0x40, k.y, k.flags, 0);
        slot(C_YF, 2) = k.frac;
        speed(k.speed, 0x0376);
        run(0x859C);
        EXPECT_EQ(slot(C_Y, 2), k.y_after);
        EXPECT_EQ(slot(C_YF, 2), k.frac_after);
        EXPECT_EQ(slot(C_FLAGS, 2), k.flags_after);
        EXPECT_EQ(g_cpu.c, k.c);
    }
}

TEST_F(MoveTest, TurnAtTheScreenEdge) {
    const struct {
        uint8_t x, flags;
        uint16_t speed;
        uint8_t x_after, flags_after, c;
    } cases[] = {
        {0xEF, 0x01, 0x0200, 0xF0, 0x00, 1},
        {0x02, 0x00, 0x0300, 0x00, 0x01, 1},
        {0x50, 0x01, 0x0200, 0x52, 0x01, 0},
        {0xEE, 0x01, 0x0180, 0xEF, 0x01, 0},
        {0xEF, 0x01, 0x2000, 0x0F, 0x01, 0},  // jumps past $FF: not caught
        // Standing still on each side of $F0: right is held at $F0, left
        // (wrapped below 0) is put at 0; both turn.
        {0xEF, 0x01, 0x0000, 0xEF, 0x01, 0},
        {0xF0, 0x01, 0x0000, 0xF0, 0x00, 1},
        {0xF1, 0x01, 0x0000, 0xF0, 0x00, 1},
        {0xEF, 0x00, 0x0000, 0xEF, 0x00, 0},
        {0xF0, 0x00, 0x0000, 0x00, 0x01, 1},
        {0xFF, 0x00, 0x0000, 0x00, 0x01, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << int(k.x));
        obj(k.x, 0x40, k.flags, 0);
        speed(k.speed);
        run(0x8427);
        EXPECT_EQ(slot(C_X, 2), k.x_after);
        EXPECT_EQ(slot(C_FLAGS, 2), k.flags_after);
        EXPECT_EQ(g_cpu.c, k.c);
    }
}

TEST_F(MoveTest, FacingThePlayer) {
    // The compares are unsigned: $80 is right of (below) $7F, $FF of $00.
    const struct {
        uint16_t entry, player, pos;
        uint8_t obj_at, player_at, flags, after;
    } cases[] = {
        {0x867B, 0x009E, C_X, 0x40, 0x40, 0xC6, 0xC6},  // equal: unchanged
        {0x867B, 0x009E, C_X, 0x40, 0x41, 0xC6, 0xC7},
        {0x867B, 0x009E, C_X, 0x40, 0x3F, 0xC7, 0xC6},
        {0x867B, 0x009E, C_X, 0x7F, 0x80, 0x00, 0x01},
        {0x867B, 0x009E, C_X, 0x80, 0x7F, 0x01, 0x00},
        {0x867B, 0x009E, C_X, 0x00, 0xFF, 0x00, 0x01},
        {0x867B, 0x009E, C_X, 0xFF, 0x00, 0x01, 0x00},
        {0x8691, 0x00A1, C_Y, 0x40, 0x40, 0x41, 0x41},
        {0x8691, 0x00A1, C_Y, 0x40, 0x41, 0x41, 0xC1},
        {0x8691, 0x00A1, C_Y, 0x40, 0x00, 0xC1, 0x41},
        {0x8691, 0x00A1, C_Y, 0x7F, 0x80, 0x00, 0x80},
        {0x8691, 0x00A1, C_Y, 0x80, 0x7F, 0x80, 0x00},
        {0x8691, 0x00A1, C_Y, 0x00, 0xFF, 0x00, 0x80},
    };
    for (const auto& k : cases) {
        bool x = k.pos == C_X;
        obj(x ? k.obj_at : 0x40, x ? 0x40 : k.obj_at, k.flags, 0);
        ram(k.player) = k.player_at;
        run(k.entry);
        EXPECT_EQ(slot(C_FLAGS, 2), k.after)
            << std::hex << k.entry << " object " << int(k.obj_at) << " player " << int(k.player_at);
    }
}

TEST_F(MoveTest, SpeedFromAValueAndAShift) {
    const struct {
        uint8_t a, y;
        uint16_t speed;
    } cases[] = {{0x30, 5, 0x0600}, {0x7B, 8, 0x7B00}, {0x7B, 0, 0x0000}, {0x81, 1, 0x0102}, {0xFF, 9, 0xFE00}};
    for (const auto& k : cases) {
        for (uint16_t entry : {0x83C1, 0x83D1}) {
            SCOPED_TRACE(testing::Message() << std::hex << entry << " A " << int(k.a) << " Y " << int(k.y));
            uint16_t at = entry == 0x83C1 ? 0x0374 : 0x0376;
            speed(0xEEEE, 0x0374);
            speed(0xEEEE, 0x0376);
            g_cpu.a = k.a;
            g_cpu.y = k.y;
            run(entry);
            EXPECT_EQ(ram(at) | ram((uint16_t)(at + 1)) << 8, k.speed);
            EXPECT_EQ(ram(entry == 0x83C1 ? 0x0376 : 0x0374), 0xEE);
            EXPECT_EQ(g_cpu.y, 0);
        }
    }
}

TEST_F(MoveTest, TriangleWaveCountsUpThenDown) {
    std::vector<int> got;
    for (int phase = 0; phase < 10; phase++) {
        g_cpu.a = (uint8_t)(phase + 0x20);  // bits above the fold do not matter
        g_cpu.y = 1;                        // mask 3, fold 4
        run(0x83E1);
        got.push_back(g_cpu.a);
        EXPECT_EQ(ram(0x0000), (phase + 0x20) & 3);
    }
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 1}));
}

TEST_F(MoveTest, GapsToThePlayer) {
    const struct {
        uint16_t entry;
        uint8_t obj_at, player_at, size, a, c;
    } cases[] = {
        {0x82F8, 0x60, 0x40, 0, 0x10, 1},  // object right of the player: minus the player's 16
        {0x82F8, 0x48, 0x40, 0, 0x00, 1},  // overlapping
        {0x82F8, 0x50, 0x40, 0, 0x00, 1},  // touching
        {0x82F8, 0x40, 0x60, 1, 0x10, 0},  // player right: minus the object's width
        {0x82F8, 0x40, 0x50, 1, 0x00, 0},
        {0x82F8, 0x40, 0x48, 2, 0x00, 0},
        {0x831B, 0x60, 0x40, 0, 0x20, 1},
        {0x831B, 0x40, 0x40, 0, 0x00, 1},
        {0x831B, 0x40, 0x61, 0, 0x21, 0},
        // Each side of the player's 16 pixels and of the object's width
        // ($10 for size 1), and of the player's own x.
        {0x82F8, 0x4F, 0x40, 0, 0x00, 1},
        {0x82F8, 0x51, 0x40, 0, 0x01, 1},
        {0x82F8, 0x40, 0x40, 0, 0x00, 1},  // level with the player: the right side
        {0x82F8, 0x3F, 0x40, 1, 0x00, 0},
        {0x82F8, 0x40, 0x4F, 1, 0x00, 0},
        {0x82F8, 0x40, 0x51, 1, 0x01, 0},
        {0x82F8, 0x00, 0xFF, 0, 0xF0, 0},  // unsigned: $FF is right of $00
        {0x831B, 0x41, 0x40, 0, 0x01, 1},
        {0x831B, 0x3F, 0x40, 0, 0x01, 0},
        {0x831B, 0xFF, 0x00, 0, 0xFF, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " object " << int(k.obj_at) << " player "
                                        << int(k.player_at));
        bool x = k.entry == 0x82F8;
        obj(x ? k.obj_at : 0x40, x ? 0x40 : k.obj_at, 0, k.size);
        ram(0x009E) = x ? k.player_at : 0x40;
        ram(0x00A1) = x ? 0x40 : k.player_at;
        run(k.entry);
        EXPECT_EQ(g_cpu.a, k.a);
        EXPECT_EQ(g_cpu.c, k.c);
    }
}

TEST_F(MoveTest, AimSetsFacingTheLongAxisAndTheDivision) {
    const struct {
        uint8_t ox, oy, px, py;
        uint8_t flags;
        bool x_longer;
        uint8_t small, large;
    } cases[] = {
        {0x80, 0x40, 0x20, 0x60, 0x80, true, 0x20, 0x50},   // gx = $80 - $20 - 16, gy = $20
        {0x40, 0x80, 0x60, 0x20, 0x01, false, 0x11, 0x60},  // gx = $60 - $40 - width $0F
        {0x40, 0x40, 0x70, 0x40, 0x01, true, 0x00, 0x21},   // level: y speed 0
        {0x40, 0x40, 0x60, 0x50, 0x81, true, 0x10, 0x11},
        {0x40, 0x40, 0x5F, 0x50, 0x81, false, 0x10, 0x10},  // equal gaps: 1.00 on both axes
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "object " << int(k.ox) << "," << int(k.oy));
        obj(k.ox, k.oy, 0x40, 0);
        ram(0x009E) = k.px;
        ram(0x00A1) = k.py;
        for (int i = 0; i < 32; i++) ram((uint16_t)(0x030C + i)) = 0xEE;
        uint64_t mark = core_mark();
        run(0x8329);
        EXPECT_EQ(g_cpu.a, 1);
        EXPECT_EQ(slot(C_FLAGS, 2), 0x40 | k.flags);
        uint16_t one = k.x_longer ? 0x030C : 0x0314, other = k.x_longer ? 0x0314 : 0x030C;
        EXPECT_EQ(slot(one, 2), 1);
        EXPECT_EQ(slot((uint16_t)(one + 0x10), 2), 0);
        EXPECT_EQ(ram(0x04BE), k.large);
        EXPECT_EQ(ram(0x04BF), 0);
        uint16_t q = (uint16_t)((k.small << 8) / k.large);
        EXPECT_EQ(slot(other, 2), q >> 8);
        EXPECT_EQ(slot((uint16_t)(other + 0x10), 2), q & 0xFF);
        EXPECT_TRUE(core_miss_addrs(mark).empty());
    }
}

// ---- terrain ----

TEST_F(MoveTest, TerrainCheckWalksTheEdgeToTheFirstSolidBlock) {
    struct Case {
        const char* name;
        uint8_t dir, x, y, size;
        std::vector<std::pair<int, uint8_t>> blocks;
        uint8_t result;
    } cases[] = {
        {"left, free", 0, 0x40, 0x40, 1, {}, 0},
        {"left, second block of a 32-high edge", 0, 0x40, 0x40, 1, {{0x54, 0x03}}, 3},
        {"left, unaligned reaches a third block", 0, 0x40, 0x44, 1, {{0x64, 0x05}}, 5},
        {"left, aligned stops after two", 0, 0x40, 0x40, 1, {{0x64, 0x05}}, 0},
        {"left, length 15 aligned: one block", 0, 0x40, 0x40, 0, {{0x54, 0x05}}, 0},
        {"left, x $F0 reads column 15", 0, 0xF0, 0x40, 0, {{0x4F, 0x07}}, 7},
        {"left, x $F1 is the edge", 0, 0xF1, 0x40, 0, {}, 1},
        {"right, x + width", 1, 0x40, 0x40, 0, {{0x44, 0x06}}, 6},
        {"right, exactly 255 probes column 15", 1, 0xF0, 0x40, 0, {{0x4F, 0x08}}, 8},
        {"right, past 255 is the edge", 1, 0xF1, 0x40, 0, {}, 1},
        {"up, the top row, two blocks", 2, 0x48, 0x40, 0, {{0x45, 0x09}}, 9},
        {"up, y $F0 is the edge", 2, 0x48, 0xF0, 0, {}, 1},
        {"down, the bottom row", 3, 0x40, 0x41, 0, {{0x54, 0x0B}}, 0x0B},
        {"down, direction 7 too", 7, 0x40, 0x40, 0, {{0x44, 0x0C}}, 0x0C},
        {"down, bottom $F0 is the edge", 3, 0x40, 0xE1, 0, {}, 1},
        {"the first solid block wins", 2, 0x40, 0x40, 2, {{0x45, 0x03}, {0x46, 0x05}}, 3},
        {"ladders and code 0 pass", 2, 0x40, 0x40, 2, {{0x44, 0x02}, {0x45, 0x04}}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        core_room({});
        for (const auto& b : k.blocks) ram((uint16_t)(0x0600 + b.first)) = b.second;
        obj(k.x, k.y, 0, k.size);
        ram(0x00B7) = 0xEE;
        g_cpu.x = k.dir;
        EXPECT_EQ(call_by_address(0x8710), 1);
        EXPECT_EQ(ram(0x00B7), k.result);
        // X is the slot again, except at the top and bottom edges of the room
        // (0 going up, obj_size going down).
        uint8_t x = 2;
        if (k.result == 1 && k.dir >= 2) x = k.dir == 2 ? 0 : k.size;
        EXPECT_EQ(g_cpu.x, x);
    }
}

TEST_F(MoveTest, WallChecksSnapOntoTheGrid) {
    // A wall column at block column 4 and 2 (rows 3-4).
    core_room({{0x34, 0x01}, {0x44, 0x01}, {0x32, 0x01}, {0x42, 0x01}});
    const struct {
        uint8_t x, flags, x_after, c;
    } cases[] = {{0x37, 0x01, 0x30, 1}, {0x2F, 0x00, 0x30, 1}, {0x37, 0x00, 0x37, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << int(k.x) << " flags " << int(k.flags));
        obj(k.x, 0x30, k.flags, 0);
        slot(C_XF, 2) = 0x99;
        g_cpu.y = 0x77;
        run(0x84C4);
        EXPECT_EQ(slot(C_X, 2), k.x_after);
        EXPECT_EQ(slot(C_XF, 2), 0x99);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(g_cpu.y, 0x77);
        EXPECT_EQ(g_cpu.a, 0x77);
        EXPECT_EQ(g_cpu.x, 2);
    }
    // Vertically: a floor at row 5 stops an object falling into it.
    core_room({{0x54, 0x01}});
    obj(0x40, 0x42, 0x80, 0);
    speed(0x0400, 0x0376);
    run(0x85C4);
    EXPECT_EQ(slot(C_Y, 2), 0x40);  // bottom $55 reached row 5
    EXPECT_EQ(g_cpu.c, 1);
    obj(0x40, 0x42, 0x80, 0);
    run(0x8564);  // turns
    EXPECT_EQ(slot(C_FLAGS, 2), 0x00);
}

// The room's edges, on each side: up from y $F0; down from a bottom edge
// (y + height, 8-bit) of $F0, so a bottom that wraps past 255 probes row
// 0; left from x $F1 (x $F0 still reads column 15); right when x + width
// carries past 255. An edge reported leaves the probe point untouched on
// the way up and left, and set on the way down and right.
TEST_F(MoveTest, TerrainCheckStandsOnEachSideOfTheRoomsEdges) {
    // Codes by place: column 14 and 15 of row 4, row 14 and row 0 of
    // column 4.
    core_room({{0x4E, 0x03}, {0x4F, 0x05}, {0xE4, 0x07}, {0x04, 0x09}});
    const struct {
        uint8_t dir, x, y, result;
        int probe_x, probe_y;  // -1: not written
    } cases[] = {
        {2, 0x40, 0xEF, 0x07, 0x40, 0xEF}, {2, 0x40, 0xF0, 0x01, -1, -1}, {2, 0x40, 0xF1, 0x01, -1, -1},
        {3, 0x40, 0xE0, 0x07, 0x40, 0xEF}, {3, 0x40, 0xE1, 0x01, -1, 0xF0}, {3, 0x40, 0xE2, 0x01, -1, 0xF1},
        {3, 0x40, 0xF0, 0x01, -1, 0xFF},   {3, 0x40, 0xF1, 0x09, 0x40, 0x00},
        {0, 0xEF, 0x40, 0x03, 0xEF, 0x40}, {0, 0xF0, 0x40, 0x05, 0xF0, 0x40}, {0, 0xF1, 0x40, 0x01, -1, -1},
        {0, 0xF2, 0x40, 0x01, -1, -1},
        {1, 0xEF, 0x40, 0x05, 0xFE, 0x40}, {1, 0xF0, 0x40, 0x05, 0xFF, 0x40}, {1, 0xF1, 0x40, 0x01, 0x00, -1},
        {1, 0xF2, 0x40, 0x01, 0x01, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(k.dir) << " at " << std::hex << int(k.x) << ","
                                        << int(k.y));
        obj(k.x, k.y, 0, 0);  // 16 x 16, on the grid
        ram(0x00B5) = ram(0x00B6) = 0xEE;
        ram(0x00B7) = 0xEE;
        g_cpu.x = k.dir;
        EXPECT_EQ(call_by_address(0x8710), 1);
        EXPECT_EQ(ram(0x00B7), k.result);
        EXPECT_EQ(ram(0x00B5), k.probe_x < 0 ? 0xEE : k.probe_x);
        EXPECT_EQ(ram(0x00B6), k.probe_y < 0 ? 0xEE : k.probe_y);
    }
}

// An edge of length L covers 1 + L / 16 blocks, and one more when the
// object is off the 16-pixel grid along it: for each length on each side
// of a step of 16, at offsets 0, 1, 8 and $0F, the last block of the edge is
// probed and the one after it is not.
TEST_F(MoveTest, TerrainCheckCoversOneBlockPerSixteenPixelsOfTheEdge) {
    const uint8_t lengths[] = {0x0F, 0x10, 0x11, 0x1F, 0x20, 0x21};
    cart.put(0xB4D1, {0x0F, 0x10, 0x11, 0x1F, 0x20, 0x21});
    cart.put(0xB4D8, {0x0F, 0x10, 0x11, 0x1F, 0x20, 0x21});
    core_start(cart);
    for (uint8_t size = 0; size < 6; size++) {
        for (uint8_t off : {0x00, 0x01, 0x08, 0x0F}) {
            int blocks = 1 + (lengths[size] >> 4) + (off ? 1 : 0);
            for (int n : {blocks - 1, blocks}) {
                SCOPED_TRACE(testing::Message() << "length " << std::hex << int(lengths[size]) << " offset "
                                                << int(off) << " block " << n);
                uint8_t want = n < blocks ? 0x03 : 0x00;
                // The left side, down the rows from y $20 + off.
                core_room({{(2 + n) * 16 + 4, 0x03}});
                obj(0x40, (uint8_t)(0x20 + off), 0, size);
                g_cpu.x = 0;
                EXPECT_EQ(call_by_address(0x8710), 1);
                EXPECT_EQ(ram(0x00B7), want) << "left side";
                // The top, along the columns from x $20 + off.
                core_room({{0x20 + 2 + n, 0x03}});
                obj((uint8_t)(0x20 + off), 0x20, 0, size);
                g_cpu.x = 2;
                EXPECT_EQ(call_by_address(0x8710), 1);
                EXPECT_EQ(ram(0x00B7), want) << "top";
            }
        }
    }
}

// A blocked object is put on the grid from where it stands: moving right
// or down to the start of its block, moving left or up to the start of the
// next one, so from a block boundary it goes back a whole block. The
// fraction stays.
TEST_F(MoveTest, WallSnapsStandOnEachSideOfABlockBoundary) {
    for (int i = 0; i < 256; i++) ram((uint16_t)(0x0600 + i)) = 0x01;  // every block solid
    const struct {
        uint16_t entry;
        uint8_t at, flags, after;
    } cases[] = {
        {0x84C4, 0x2F, 0x01, 0x20}, {0x84C4, 0x30, 0x01, 0x30}, {0x84C4, 0x31, 0x01, 0x30},
        {0x84C4, 0x2F, 0x00, 0x30}, {0x84C4, 0x30, 0x00, 0x40}, {0x84C4, 0x31, 0x00, 0x40},
        {0x8575, 0x2F, 0x80, 0x20}, {0x8575, 0x30, 0x80, 0x30}, {0x8575, 0x31, 0x80, 0x30},
        {0x8575, 0x2F, 0x00, 0x30}, {0x8575, 0x30, 0x00, 0x40}, {0x8575, 0x31, 0x00, 0x40},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " at " << int(k.at) << " flags " << int(k.flags));
        bool x = k.entry == 0x84C4;
        obj(x ? k.at : 0x40, x ? 0x40 : k.at, k.flags, 0);
        slot(x ? C_XF : C_YF, 2) = 0x99;
        run(k.entry);
        EXPECT_EQ(slot(x ? C_X : C_Y, 2), k.after);
        EXPECT_EQ(slot(x ? C_XF : C_YF, 2), 0x99);
        EXPECT_EQ(g_cpu.c, 1);
    }
}

// The floor probes read the row just below the bottom edge (y + height +
// 1) at x + $10 (right) or x - 1 (left) for the probe ahead, at x + $861D[A]
// for the probe below; each on both sides of a block boundary, and
// wrapping.
TEST_F(MoveTest, FloorProbesStandOnEachSideOfTheBlockBelow) {
    const struct {
        uint16_t entry;
        uint8_t a, x, y, flags, probe_x, probe_y;
    } cases[] = {
        {0x8543, 0, 0x28, 0x2F, 0x01, 0x38, 0x3F}, {0x8543, 0, 0x28, 0x30, 0x01, 0x38, 0x40},
        {0x8543, 0, 0x28, 0x31, 0x01, 0x38, 0x41}, {0x8543, 0, 0x2F, 0x30, 0x01, 0x3F, 0x40},
        {0x8543, 0, 0x30, 0x30, 0x01, 0x40, 0x40}, {0x8543, 0, 0x40, 0x30, 0x00, 0x3F, 0x40},
        {0x8543, 0, 0x41, 0x30, 0x00, 0x40, 0x40}, {0x8543, 0, 0xF0, 0xF0, 0x01, 0x00, 0x00},
        {0x8543, 0, 0x00, 0x30, 0x00, 0xFF, 0x40}, {0x85FB, 0, 0x40, 0x2F, 0x00, 0x40, 0x3F},
        {0x85FB, 0, 0x40, 0x30, 0x00, 0x40, 0x40}, {0x85FB, 1, 0x30, 0x30, 0x00, 0x3F, 0x40},
        {0x85FB, 1, 0x31, 0x30, 0x00, 0x40, 0x40},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " at " << int(k.x) << "," << int(k.y) << " flags "
                                        << int(k.flags));
        core_room({{(k.probe_y & 0xF0) | (k.probe_x >> 4), 0x03}});
        obj(k.x, k.y, k.flags, 0);
        g_cpu.a = k.a;
        run(k.entry);
        EXPECT_EQ(ram(0x00B5), k.probe_x);
        EXPECT_EQ(ram(0x00B6), k.probe_y);
        EXPECT_EQ(g_cpu.a, 0x03);
    }
}

TEST_F(MoveTest, LedgeStopWaitsAtTheEdgeAndTurnsOneFrameInSixtyFour) {
    const struct {
        uint8_t x, flags, frame, floor_tile, x_after, flags_after;
    } cases[] = {
        {0x37, 0x01, 0x01, 0x00, 0x30, 0x01},  // no floor ahead: wait on the block
        {0x37, 0x01, 0x40, 0x00, 0x30, 0x00},  // and turn on frame & $3F = 0
        {0x37, 0x00, 0x01, 0x00, 0x40, 0x00},
        {0x37, 0x01, 0x40, 0x01, 0x37, 0x01},  // floor ahead
        {0x37, 0x01, 0x40, 0x02, 0x37, 0x01},  // a ladder counts as floor
        // The turn comes on frame & $3F = 0 only.
        {0x37, 0x01, 0x3F, 0x00, 0x30, 0x01},
        {0x37, 0x01, 0x20, 0x00, 0x30, 0x01},
        {0x37, 0x01, 0x41, 0x00, 0x30, 0x01},
        {0x37, 0x01, 0x00, 0x00, 0x30, 0x00},
        {0x37, 0x01, 0xC0, 0x00, 0x30, 0x00},
        // The snap: moving right to the block's own start, moving left to
        // the next block's, even from a block boundary.
        {0x2F, 0x01, 0x01, 0x00, 0x20, 0x01},
        {0x30, 0x01, 0x01, 0x00, 0x30, 0x01},
        {0x3F, 0x00, 0x01, 0x00, 0x40, 0x00},
        {0x40, 0x00, 0x01, 0x00, 0x50, 0x00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(k.flags) << " frame " << int(k.frame) << " tile "
                                        << int(k.floor_tile));
        // Object 16 high at y $30: the probe row is y $40 (row 4); ahead is
        // x + $10 (right) or x - 1 (left).
        core_room({{0x44, k.floor_tile}, {0x43, k.floor_tile}, {0x42, k.floor_tile}});
        ram(0x001A) = k.frame;
        obj(k.x, 0x30, k.flags, 0);
        run(0x8507);
        EXPECT_EQ(slot(C_X, 2), k.x_after);
        EXPECT_EQ(slot(C_FLAGS, 2), k.flags_after);
        EXPECT_EQ(g_cpu.x, 2);
    }
}

TEST_F(MoveTest, LedgeFlagAndFall) {
    core_room({});
    obj(0x40, 0x30, 0x02, 0);  // bit 1: never probes
    run(0x861F);
    EXPECT_EQ(slot(C_FLAGS, 2), 0x02);
    EXPECT_EQ(g_cpu.c, 0);
    obj(0x40, 0x30, 0x01, 0);
    run(0x861F);
    EXPECT_EQ(slot(C_FLAGS, 2), 0x05);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(ram(0x00B7), 0);

    const struct {
        uint8_t y, flags, floor_block, y_after, type_after;
    } falls[] = {
        {0xB8, 0x04, 0x00, 0xC0, 0xFF},  // leaves the room
        {0xB0, 0x04, 0x00, 0xB8, 0x05},  // goes on falling
        {0xA0, 0x04, 0xB4, 0xA0, 0x05},  // lands: $A8 snapped to $A0
        {0xB0, 0x00, 0x00, 0xB0, 0x05},  // not falling
        // Each side of $C0 after the 8-pixel step.
        {0xB7, 0x04, 0x00, 0xBF, 0x05},
        {0xB7, 0x04, 0xC4, 0xB0, 0x05},  // bottom $CE lands on row 12
        {0xB9, 0x04, 0x00, 0xC1, 0xFF},
        {0xF8, 0x04, 0x00, 0x00, 0x05},  // wraps to 0: below $C0, falls on
    };
    for (const auto& f : falls) {
        SCOPED_TRACE(testing::Message() << "y " << int(f.y));
        core_room({});
        if (f.floor_block) ram((uint16_t)(0x0600 + f.floor_block)) = 0x01;
        obj(0x40, f.y, f.flags, 0);
        run(0x864A);
        EXPECT_EQ(slot(C_Y, 2), f.y_after);
        EXPECT_EQ(slot(C_TYPE, 2), f.type_after);
        EXPECT_EQ(slot(C_FLAGS, 2), f.flags);
    }
}

}  // namespace
