// Spawning helpers: the free-slot search, the per-type start values of
// spawn_object and the child spawns with their positions and facings.
#include <cstring>
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"

namespace {

// start fills all eight slots with type $20 so none is free, and each test opens slots by writing
// $FF.
class SpawnTest : public CoreTest {
protected:
    CoreCart cart;
    void SetUp() override {
        // Scripts and sizes of the child types.
        for (int t : {0x03, 0x0A, 0x51, 0x53, 0x05}) {
            // Each type t gets script bytes $10+t and $90+(t&$0F) at $AD2D+2t and size t%7 at
            // $B4DF+t, so expected values follow from the type: $53 gives $63, $93 and size 6.
            cart.put((uint16_t)(0xAD2D + 2 * t), {(uint8_t)(0x10 + t), (uint8_t)(0x90 + (t & 0x0F))});
            cart.byte((uint16_t)(0xB4DF + t), (uint8_t)(t % 7));
        }
        // With flags bit 0 clear the child goes 8 to the left ($40 gives $38); with it set it goes
        // $10 to the right ($F8 wraps to $08).
        cart.put(0xA091, {0xF8, 0x10});  // child x offsets of spawn_child_53_by_facing
    }
    void start() {
        core_start(cart);
        for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0x20;  // all taken
    }
    // The parent slot is named in both $0378 and X, as the script tests' start does.
    void parent(int s, uint8_t x, uint8_t y, uint8_t flags, uint8_t attr = 0) {
        slot(C_TYPE, s) = 0x05;
        slot(C_X, s) = x;
        slot(C_Y, s) = y;
        slot(C_FLAGS, s) = flags;
        slot(C_ATTR, s) = attr;
        ram(0x0378) = (uint8_t)s;
        g_cpu.x = (uint8_t)s;
    }
};

// The highest slot whose type is exactly $FF comes back in Y with carry clear and A = $FF, so free
// {2, 6} gives 6. With none free, Y is $FF and carry is set. X is kept.
TEST_F(SpawnTest, FindFreeSlotTakesTheHighestSlotOfTypeFF) {
    start();
    const struct {
        std::vector<int> free;
        std::vector<int> taken_negative;  // types $80 / $FE: not free here
        uint8_t y, c;
    } cases[] = {
        {{2, 6}, {}, 6, 0},
        {{0}, {7, 3}, 0, 0},
        {{}, {7, 1}, 0xFF, 1},
        {{7}, {}, 7, 0},
    };
    for (const auto& k : cases) {
        for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0x20;
        for (int s : k.free) slot(C_TYPE, s) = 0xFF;
        bool alt = false;
        // Taken slots alternate $80 and $FE, so both negative non-$FF types are shown not to
        // count.
        for (int s : k.taken_negative) slot(C_TYPE, s) = (alt = !alt) ? 0x80 : 0xFE;
        g_cpu.x = 3;
        EXPECT_EQ(call_by_address(0xA236), 1);
        EXPECT_EQ(g_cpu.y, k.y);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(g_cpu.x, 3);
        if (!k.c) {
            EXPECT_EQ(g_cpu.a, 0xFF);
        }
    }
}

// With Y = 4 and type $53, the script becomes $9363 and op, knock and size are set. Flags $C5
// become $85 (bit 6 cleared, the rest kept), while HP, T1, XF and PARAM stay as they were.
TEST_F(SpawnTest, SpawnObjectSetsTheStartFieldsAndKeepsTheRest) {
    start();
    slot(C_TYPE, 4) = 0x53;
    slot(C_FLAGS, 4) = 0xC5;
    slot(C_STATE, 4) = 0x09;
    slot(C_OP, 4) = 0x01;
    slot(C_KNOCK, 4) = 0x02;
    slot(C_HP, 4) = 0x33;
    slot(C_T1, 4) = 0x44;
    slot(C_XF, 4) = 0x55;
    slot(C_PARAM, 4) = 0x66;
    g_cpu.x = 1;
    g_cpu.y = 4;
    EXPECT_EQ(call_by_address(0xA202), 1);
    EXPECT_EQ(slot(C_SLO, 4), 0x10 + 0x53);
    EXPECT_EQ(slot(C_SHI, 4), 0x93);
    EXPECT_EQ(slot(C_OP, 4), 0xFF);
    EXPECT_EQ(slot(C_KNOCK, 4), 0xFF);
    EXPECT_EQ(slot(C_SIZE, 4), 0x53 % 7);
    EXPECT_EQ(slot(C_STATE, 4), 0);
    EXPECT_EQ(slot(C_FLAGS, 4), 0x85);
    EXPECT_EQ(slot(C_HP, 4), 0x33);
    EXPECT_EQ(slot(C_T1, 4), 0x44);
    EXPECT_EQ(slot(C_XF, 4), 0x55);
    EXPECT_EQ(slot(C_PARAM, 4), 0x66);
    EXPECT_EQ(g_cpu.x, 1);
    EXPECT_EQ(g_cpu.a, 1);
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.s, 0xFD);

    // A type with bit 7 set doubles into the carry (and indexes the low table half).
    slot(C_TYPE, 4) = 0x85;
    g_cpu.y = 4;
    EXPECT_EQ(call_by_address(0xA202), 1);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(slot(C_SLO, 4), 0x10 + 0x05);
}

TEST_F(SpawnTest, ChildSpawnsPlaceTheirChild) {
    struct Case {
        const char* name;
        uint16_t entry;
        uint8_t px, py, pflags, pattr;
        uint8_t type, x, y, flags, attr;
    } cases[] = {
        {"$51 at the parent, x wraps", 0xA093, 0xFE, 0x50, 0x81, 0x03, 0x51, 0x02, 0x50, 0x01, 0x00},
        {"$51 below", 0xA0A0, 0x40, 0x50, 0x80, 0x03, 0x51, 0x44, 0x5C, 0x00, 0x00},
        {"$51 below, y wraps", 0xA0A0, 0x40, 0xF8, 0x01, 0x00, 0x51, 0x44, 0x04, 0x01, 0x00},
        {"$0A at spawn_offset", 0xA0F6, 0x40, 0x50, 0xC1, 0x00, 0x0A, 0x77, 0x66, 0x01, 0x80},
        {"$53 at spawn_offset", 0xA12D, 0x40, 0x50, 0x40, 0x02, 0x53, 0x77, 0x66, 0x00, 0x00},
        {"$53 by facing, left", 0xA077, 0x40, 0x50, 0x00, 0x00, 0x53, 0x38, 0x60, 0x00, 0x00},
        {"$53 by facing, right", 0xA077, 0xF8, 0xF8, 0x01, 0x00, 0x53, 0x08, 0x08, 0x01, 0x00},
    };
    // Slot 6 is the highest free one, so each child lands there and slot 2 stays $FF. For example
    // $51 below adds 4 to x and $0C to y ($F8 wraps to $04), and the spawn_offset cases copy x and
    // y from $0384/$0385.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        start();
        slot(C_TYPE, 2) = slot(C_TYPE, 6) = 0xFF;
        slot(C_FLAGS, 6) = 0xFF;  // the child's other bits come from the spawn
        parent(4, k.px, k.py, k.pflags, k.pattr);
        ram(0x0384) = 0x77;
        ram(0x0385) = 0x66;
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(g_cpu.c, 0);
        EXPECT_EQ(g_cpu.x, 4);
        EXPECT_EQ(slot(C_TYPE, 6), k.type);
        EXPECT_EQ(slot(C_X, 6), k.x);
        EXPECT_EQ(slot(C_Y, 6), k.y);
        EXPECT_EQ(slot(C_FLAGS, 6), k.flags);
        EXPECT_EQ(slot(C_ATTR, 6), k.attr);
        EXPECT_EQ(slot(C_OP, 6), 0xFF);
        EXPECT_EQ(slot(C_SLO, 6), (uint8_t)(0x10 + k.type));
        EXPECT_EQ(slot(C_TYPE, 2), 0xFF);
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
}

TEST_F(SpawnTest, TypeThreeChildGoesToThePlayersColumn) {
    // The shift applies from the parent's x up to x + $0F, unsigned; near
    // the right edge x + $10 wraps and nothing is shifted.
    const struct {
        uint8_t parent_x, player_x, child_x;
    } cases[] = {{0x40, 0x48, 0x38}, {0x40, 0x50, 0x50}, {0x40, 0x30, 0x30}, {0x40, 0x40, 0x30}, {0x40, 0x4F, 0x3F},
                 {0x40, 0x3F, 0x3F}, {0x40, 0x41, 0x31}, {0x40, 0x51, 0x51}, {0xEF, 0xFE, 0xEE}, {0xEF, 0xFF, 0xFF},
                 {0xF0, 0xF0, 0xF0}, {0xF8, 0xFF, 0xFF}, {0xF8, 0x07, 0x07}};
    // The player's x is in $009E and slot 0 is the only free slot. Parent $40 with player $48
    // gives $38 (player minus $10), while player $50 is outside the range and stays $50. With
    // parent $F0, $F0+$10 wraps to 0 and nothing shifts.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "parent x " << int(k.parent_x) << " player x " << int(k.player_x));
        start();
        slot(C_TYPE, 0) = 0xFF;
        parent(5, k.parent_x, 0x90, 0x81, 0x02);
        // State 7 and knock 1 show the spawn resets the child to 0 and $FF.
        slot(C_STATE, 0) = 7;
        slot(C_KNOCK, 0) = 1;
        ram(0x009E) = k.player_x;
        EXPECT_EQ(call_by_address(0x9E13), 1);
        EXPECT_EQ(g_cpu.c, 0);
        EXPECT_EQ(slot(C_TYPE, 0), 0x03);
        EXPECT_EQ(slot(C_X, 0), k.child_x);
        EXPECT_EQ(slot(C_Y, 0), 0x20);
        EXPECT_EQ(slot(C_FLAGS, 0), 0x00);
        EXPECT_EQ(slot(C_ATTR, 0), 0x02);
        EXPECT_EQ(slot(C_STATE, 0), 0);
        EXPECT_EQ(slot(C_KNOCK, 0), 0xFF);
        EXPECT_EQ(g_cpu.x, 5);
    }
}

TEST_F(SpawnTest, NoFreeSlotSpawnsNothing) {
    // Every spawn entry, given no $FF slot, returns carry set and Y = $FF and leaves $200-$37F
    // untouched.
    for (uint16_t entry : {0x9E13, 0xA093, 0xA0A0, 0xA0F6, 0xA12D, 0xA077}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry);
        start();
        slot(C_TYPE, 3) = 0x80;  // negative but not $FF: not free
        parent(1, 0x40, 0x50, 0x01);
        uint8_t before[0x800];
        memcpy(before, g_ram, sizeof before);
        EXPECT_EQ(call_by_address(entry), 1);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.y, 0xFF);
        EXPECT_EQ(g_cpu.s, 0xFD);
        for (int a = 0x200; a < 0x380; a++)
            if (a != 0x0384 && a != 0x0385) {
                EXPECT_EQ(g_ram[a], before[a]) << std::hex << a;
            }
        if (entry == 0xA077) {
            // These are the parent's $40/$50 shifted by the right-facing $10 offsets.
            EXPECT_EQ(ram(0x0384), 0x50);  // written even without a slot
            EXPECT_EQ(ram(0x0385), 0x60);
        }
    }
}

// Type-$03 slots are counted into $0000. At the fourth, carry is set and Y names that slot: {7, 6,
// 5, 3, 0} stops at 3. With fewer, carry is clear, Y is $FF and $0000 holds the number found.
TEST_F(SpawnTest, CountTypeThreeStopsAtTheFourth) {
    const struct {
        std::vector<int> slots;
        uint8_t c, count, y;
    } cases[] = {
        {{7, 4, 1}, 0, 3, 0xFF},
        {{7, 6, 5, 3, 0}, 1, 4, 3},
        {{}, 0, 0, 0xFF},
        {{3, 2, 1, 0}, 1, 4, 0},
    };
    for (const auto& k : cases) {
        start();
        for (int s : k.slots) slot(C_TYPE, s) = 0x03;
        for (int s = 0; s < 8; s++)
            if (slot(C_TYPE, s) != 0x03) slot(C_TYPE, s) = (uint8_t)(s & 1 ? 0x83 : 0x13);  // near misses
        ram(0x0000) = 0x99;
        EXPECT_EQ(call_by_address(0x9DF7), 1);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(ram(0x0000), k.count);
        EXPECT_EQ(g_cpu.y, k.y);
    }
}

}  // namespace
