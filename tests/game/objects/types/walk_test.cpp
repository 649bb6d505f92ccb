// The walking executors and the set-up tails of the walk, free-move and
// jump commands.
#include <utility>
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

constexpr int S = T_SLOT;
constexpr uint16_t SCRIPT = 0x9D00;

class WalkTest : public TypesTest {
protected:
    void SetUp() override {
        CoreCart cart = types_cart();
        cart.put(SCRIPT, {0x11, 0x22, 0x02, 0x44});
        core_start(cart);
    }
    // An object at (x, y) with the given flags, speed 1.0 in its timers,
    // a command with its script timer at $10.
    void place(uint8_t x, uint8_t y, uint8_t flags) {
        slot(C_TYPE, S) = T_TYPE;
        slot(C_X, S) = x;
        slot(C_Y, S) = y;
        slot(C_XF, S) = 0;
        slot(C_YF, S) = 0;
        slot(C_FLAGS, S) = flags;
        slot(C_T1, S) = 0x00;
        slot(C_T2, S) = 0x01;
        slot(C_OP, S) = 0x10;
        slot(C_STIMER, S) = 0x10;
        ram(SCRIPT_PTR) = (uint8_t)SCRIPT;
        ram(SCRIPT_PTR + 1) = (uint8_t)(SCRIPT >> 8);
    }
    uint16_t script_ptr() { return (uint16_t)(ram(SCRIPT_PTR) | ram(SCRIPT_PTR + 1) << 8); }
};

// Floor under the object's column at y $40 (row 5), none ahead of it.
void ledge_room() { core_room({{types_cell(0x80, 0x50), 0x01}}); }
// Floor under three columns and, with wall, a block ahead on the right.
void floor_room(bool wall) {
    if (wall)
        core_room({{types_cell(0x70, 0x50), 0x01}, {types_cell(0x80, 0x50), 0x01}, {types_cell(0x90, 0x50), 0x01},
                   {types_cell(0x90, 0x40), 0x01}});
    else
        core_room({{types_cell(0x70, 0x50), 0x01}, {types_cell(0x80, 0x50), 0x01}, {types_cell(0x90, 0x50), 0x01}});
}

TEST_F(WalkTest, TurningWalkAtALedgeFlipsAndFallsWithoutMovingOrCounting) {
    // Nothing below: it falls 8 px; standing on its own block at the
    // ledge: the fall lands back on the grid at once.
    const struct {
        bool floor;
        uint8_t t2, y_after;
    } cases[] = {{false, 1, 0x48}, {true, 1, 0x40}, {false, 0, 0x48}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << k.floor << " speed " << int(k.t2));
        if (k.floor)
            ledge_room();
        else
            core_room({});
        place(0x80, 0x40, 0x41);
        slot(C_T2, S) = k.t2;
        types_run(0xA941);
        EXPECT_EQ(slot(C_FLAGS, S) & 1, 0);
        EXPECT_EQ(slot(C_X, S), 0x80);
        EXPECT_EQ(slot(C_Y, S), k.y_after);
        EXPECT_EQ(slot(C_STIMER, S), 0x10);
    }
}

TEST_F(WalkTest, TurningWalkAgainstAWallFlipsAndCounts) {
    const struct {
        bool wall;
        uint8_t t2, dir_after, x_after;
    } cases[] = {{false, 1, 1, 0x81}, {true, 1, 0, 0x80}, {false, 0, 1, 0x80}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << k.wall << " speed " << int(k.t2));
        floor_room(k.wall);
        place(0x80, 0x40, 0x41);
        slot(C_T2, S) = k.t2;
        types_run(0xA941);
        EXPECT_EQ(slot(C_FLAGS, S) & 1, k.dir_after);
        if (!k.wall) {
            EXPECT_EQ(slot(C_X, S), k.x_after);
        }
        EXPECT_LE(slot(C_X, S), 0x81);
        EXPECT_EQ(slot(C_Y, S), 0x40);
        EXPECT_EQ(slot(C_STIMER, S), 0x0F);
    }
}

TEST_F(WalkTest, TurningWalkReadsItsSpeedAndMovesOnTheSetUpFrame) {
    floor_room(false);
    place(0x80, 0x40, 0x01);
    types_run(0xA941);
    EXPECT_EQ(slot(C_T1, S), 0x11);
    EXPECT_EQ(slot(C_T2, S), 0x22);
    EXPECT_EQ(script_ptr(), SCRIPT + 2);
    EXPECT_EQ(slot(C_FLAGS, S) & 0x40, 0x40);
    EXPECT_EQ(slot(C_STIMER, S), 0x0F);
    EXPECT_NE(slot(C_X, S), 0x80);
}

TEST_F(WalkTest, WalkStepFallsOffLedgesOnlyWithBitOneClear) {
    for (uint8_t bit1 : {0x02, 0x00}) {
        SCOPED_TRACE(testing::Message() << "bit 1 " << int(bit1));
        core_room({});
        place(0x40, 0x40, (uint8_t)(0x41 | bit1));
        for (int f = 0; f < 3; f++) types_run(0xA91E);
        EXPECT_EQ(slot(C_X, S), 0x43);
        EXPECT_EQ(slot(C_Y, S), bit1 ? 0x40 : 0x58);
        EXPECT_EQ(slot(C_STIMER, S), 0x0D);
    }
}

TEST_F(WalkTest, WalkStepEntriesAfterTheLedgeTest) {
    floor_room(false);
    // $A929 tests bit 1 of A as the caller leaves it.
    for (uint8_t a : {0x02, 0xFD}) {
        place(0x80, 0x40, 0x41);
        g_cpu.a = a;
        types_run(0xA929);
        EXPECT_EQ(slot(C_X, S), a & 2 ? 0x80 : 0x81) << int(a);
        EXPECT_EQ(slot(C_STIMER, S), a & 2 ? 0x10 : 0x0F);
    }
    // $A923 falls without a ledge test, then returns when bit 1 is set.
    core_room({});
    place(0x80, 0x40, 0x43);
    types_run(0xA923);
    EXPECT_EQ(slot(C_X, S), 0x80);
    EXPECT_EQ(slot(C_STIMER, S), 0x10);
}

// Set-up tails entered with A and Y from the caller: what each stores and
// how far it moves the script pointer. Script bytes $11 $22 $02 $44.
TEST_F(WalkTest, SetUpTailsReadTheOperandsFromTheCallersOffset) {
    constexpr uint16_t WX = 0x030C, WY = 0x0314, WXF = 0x031C, WYF = 0x0324;
    const struct {
        uint16_t entry;
        uint8_t a, y;
        int advance;
        std::vector<std::pair<uint16_t, uint8_t>> fields;
    } cases[] = {
        {0xA901, 0x00, 0x09, 2, {{C_T1, 0x11}, {C_T2, 0x22}}},
        {0xA903, 0x00, 0x01, 2, {{C_T1, 0x22}, {C_T2, 0x02}}},
        {0xA905, 0x77, 0x00, 2, {{C_T1, 0x77}, {C_T2, 0x22}}},
        {0xA908, 0x77, 0x00, 2, {{C_T1, 0x5A}, {C_T2, 0x22}}},
        {0xA909, 0x77, 0x00, 2, {{C_T1, 0x5A}, {C_T2, 0x11}}},
        {0xA946, 0x00, 0x09, 2, {{C_T1, 0x11}, {C_T2, 0x22}}},
        {0xA948, 0x00, 0x01, 2, {{C_T1, 0x22}, {C_T2, 0x02}}},
        {0xA958, 0x00, 0x00, 0, {{C_T1, 0x5A}, {C_T2, 0x5A}}},
        {0xA9A4, 0x00, 0x01, 4, {{WX, 0x22}, {WYF, 0x02}, {WY, 0x44}, {WXF, 0x5A}}},
        {0xA9A9, 0x00, 0x00, 4, {{WX, 0x5A}, {WYF, 0x22}, {WY, 0x02}}},
        {0xA9AA, 0x00, 0x00, 4, {{WYF, 0x11}, {WY, 0x22}}},
        {0xA9B2, 0x55, 0x00, 4, {{WYF, 0x5A}, {WY, 0x55}}},
        {0xA9E5, 0x00, 0x00, 3, {{WXF, 0x11}, {WX, 0x22}, {C_T3, 0x02}, {C_STIMER, 0x00}}},
        {0xA9ED, 0x06, 0x01, 3, {{WXF, 0x5A}, {WX, 0x06}, {C_T3, 0x02}}},
        {0xA9F1, 0x00, 0x02, 3, {{WX, 0x5A}, {C_T3, 0x02}}},
        {0xA9F8, 0x05, 0x00, 5, {{WX, 0x5A}, {C_T3, 0x5A}, {C_STIMER, 0x00}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        floor_room(false);
        place(0x80, 0x40, 0x01);
        for (uint16_t f : {C_T1, C_T2, C_T3, WX, WY, WXF, WYF}) slot(f, S) = 0x5A;
        g_cpu.a = k.a;
        g_cpu.y = k.y;
        types_run(k.entry);
        EXPECT_EQ(script_ptr(), SCRIPT + k.advance);
        EXPECT_EQ(slot(C_FLAGS, S) & 0x40, 0x40);
        for (const auto& f : k.fields) EXPECT_EQ(slot(f.first, S), f.second) << std::hex << f.first;
    }
}

}  // namespace
