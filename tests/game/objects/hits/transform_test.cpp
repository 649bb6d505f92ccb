// The transform of a defeated object, the drop it leaves, the retype and the
// free-slot search.
#include <algorithm>
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

// Drives the object-transform routines through call_by_address against a cart whose tables are
// filled with patterned values, so each result can be traced back to the entry it came from. The
// fixture keeps its cart so a test can rewrite one drop code and restart. slot() fills every field
// a routine might read or spare with a distinct value, and the tests then check which fields a
// transform, drop spawn or retype overwrites and which survive. T_OLD is the type the defeated
// object had before its transform.
constexpr uint8_t T_OLD = 0x0A;

TkCart transform_cart() {
    TkCart c = hits_cart();
    // The script word of type t is low t+$10 and high $90+(t&7); for type $64 that gives $74 and
    // $94, which is how the transform test predicts both script bytes.
    for (int t = 0; t < 0x70; t++) put14(c, (uint16_t)(0xAD2D + 2 * t), {(uint8_t)(t + 0x10), (uint8_t)(0x90 + (t & 7))});
    put14(c, 0xB4DF, {0x05, 0x06, 0x03, 0x07});  // sizes of types 0-3
    // Drop codes by type: the test writes the old type's code.
    for (int k = 0; k < 0x40; k++) put14(c, (uint16_t)(0xACED + k), {(uint8_t)(0x80 + k)});
    // Makers: entry 0 magic_end, entry 1 expire_effect_timers, both visible.
    put_word14(c, 0xAC71, 0xBB3F);
    put_word14(c, 0xAC73, 0xEFBF);
    return c;
}

// Positions differ by slot (X $40+x, Y $60+x), so a copy from slot 2 into slot 6 reads $42/$62,
// while an untouched slot 6 keeps $46.
void slot(int x, uint8_t type) {
    g_ram[OBJ_TYPE + x] = type;
    g_ram[OBJ_X + x] = (uint8_t)(0x40 + x);
    g_ram[OBJ_Y + x] = (uint8_t)(0x60 + x);
    g_ram[OBJ_HP + x] = 0x33;
    g_ram[OBJ_SIZE + x] = 0x02;
    g_ram[OBJ_STATE + x] = 0x04;
    g_ram[OBJ_FLAGS + x] = 0xC1;
    g_ram[OBJ_TIMER1 + x] = 0x99;
    g_ram[OBJ_KNOCK_KIND + x] = 0x01;
    g_ram[OBJ_SCRIPT_OP + x] = 0x02;
    g_ram[OBJ_HURT_TIMER + x] = 0x05;
    g_ram[OBJ_PARAM + x] = 0x00;
}

class TransformTest : public HitsTest {
protected:
    void SetUp() override {
        TkCart c = transform_cart();
        cart = c;
        hits_start(c);
    }
    // The drop table is read from the cart, so the code goes into the kept cart copy and the
    // machine restarts; the rest of the cart stays as SetUp built it.
    void restart_with_drop(uint8_t code) {
        put14(cart, 0xB672 + T_OLD, {code});
        hits_start(cart);
    }
    TkCart cart;
};

TEST_F(TransformTest, TransformKeepsTheOldTypeAndLeavesPositionHitPointsAndSize) {
    struct Case {
        uint16_t entry;
        uint8_t a, type;
    } cases[] = {{0xABEC, 0, 0x64}, {0xABF1, 0, 0x13}, {0xABF6, 0, 0x14}, {0xABF8, 0x2B, 0x2B}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        slot(4, T_OLD);
        g_cpu.x = 4;
        g_cpu.a = k.a;
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(g_ram[OBJ_TYPE + 4], k.type);
        EXPECT_EQ(g_ram[OBJ_TIMER3 + 4], T_OLD);
        // For type $13 this is $23 and the high byte is $93, from the pattern written by
        // transform_cart.
        EXPECT_EQ(g_ram[OBJ_SCRIPT_LO + 4], (uint8_t)(k.type + 0x10));
        EXPECT_EQ(g_ram[OBJ_SCRIPT_HI + 4], 0x90 + (k.type & 7));
        EXPECT_EQ(g_ram[OBJ_SCRIPT_OP + 4], 0xFF);
        EXPECT_EQ(g_ram[OBJ_KNOCK_KIND + 4], 0xFF);
        EXPECT_EQ(g_ram[OBJ_TIMER1 + 4], 0);
        // The flags start at $C1: the transform clears bit 6 and keeps bits 7 and 0.
        EXPECT_EQ(g_ram[OBJ_FLAGS + 4], 0x81);
        EXPECT_EQ(g_ram[OBJ_X + 4], 0x44);
        EXPECT_EQ(g_ram[OBJ_Y + 4], 0x64);
        EXPECT_EQ(g_ram[OBJ_HP + 4], 0x33);
        EXPECT_EQ(g_ram[OBJ_SIZE + 4], 0x02);
        EXPECT_EQ(g_ram[OBJ_STATE + 4], 0x04);
    }
    // A second transform keeps only the last old type.
    g_cpu.x = 4;
    EXPECT_EQ(call_by_address(0xABEC), 1);
    // Slot 4 still holds type $2B from the last case, so that is the old type saved.
    EXPECT_EQ(g_ram[OBJ_TIMER3 + 4], 0x2B);
}

TEST_F(TransformTest, DropCodeChoosesParameterAndMaker) {
    struct Case {
        uint8_t code;
        int maker;  // -1 none, 0 or 1
    } cases[] = {{0x00, 0}, {0x2F, 0}, {0x30, 1}, {0x3F, 1}, {0x40, -1}, {0xFE, -1}, {0xFF, -1}};
    // Codes below $30 call the maker at entry 0, $30 to $3F the one at entry 1, and $40 up none.
    for (const Case& k : cases) {
        SCOPED_TRACE((int)k.code);
        restart_with_drop(k.code);
        // Slot 2 is the transformed object with T_OLD saved in its third timer; X names it and Y
        // names slot 6, which receives the drop.
        slot(2, 0x13);
        g_ram[OBJ_TIMER3 + 2] = T_OLD;
        slot(6, 0xFF);
        g_ram[CUR_SLOT] = 2;
        g_ram[MAGIC_KIND] = 0x00;
        g_ram[EFFECT_TIMER1] = 0x05;
        g_cpu.x = 2;
        g_cpu.y = 6;
        EXPECT_EQ(call_by_address(0xAC2D), 1);
        // The maker at entry 0 sets MAGIC_KIND to $FF and the one at entry 1 zeroes the running
        // EFFECT_TIMER1, so these two bytes show which maker ran.
        EXPECT_EQ(g_ram[MAGIC_KIND], k.maker == 0 ? 0xFF : 0x00);
        EXPECT_EQ(g_ram[EFFECT_TIMER1], k.maker == 1 ? 0x00 : 0x05);
        if (k.maker < 0) {
            EXPECT_EQ(g_ram[OBJ_X + 6], 0x46);
            EXPECT_EQ(g_ram[OBJ_KNOCK_KIND + 6], 0x01);
            continue;
        }
        // The code indexes the parameter table, which holds $80 plus the index.
        EXPECT_EQ(g_ram[OBJ_PARAM + 6], 0x80 + k.code);
        EXPECT_EQ(g_ram[OBJ_X + 6], 0x42);
        EXPECT_EQ(g_ram[OBJ_Y + 6], 0x62);
        EXPECT_EQ(g_ram[OBJ_HURT_TIMER + 6], 0);
        EXPECT_EQ(g_ram[OBJ_KNOCK_KIND + 6], 0xFF);
        EXPECT_EQ(g_ram[OBJ_TYPE + 6], 0xFF);  // the maker sets the type
    }
}

TEST_F(TransformTest, DropSpawnWithEverySlotTakenDoesNothing) {
    restart_with_drop(0x05);
    for (int x = 0; x < 8; x++) slot(x, 0x20);
    g_ram[OBJ_TIMER3 + 3] = T_OLD;
    g_ram[CUR_SLOT] = 3;
    g_ram[MAGIC_KIND] = 0x00;
    g_cpu.x = 3;
    g_cpu.c = 1;  // what the slot search answers for eight taken slots
    // All $800 bytes of RAM are kept so the call can be shown to write nothing.
    std::vector<uint8_t> before(g_ram, g_ram + 0x800);
    EXPECT_EQ(call_by_address(0xAC21), 1);
    EXPECT_EQ(g_cpu.x, 3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ram));
}

TEST_F(TransformTest, DropSpawnFillsTheHighestFreeSlot) {
    restart_with_drop(0x05);
    for (int x = 0; x < 8; x++) slot(x, 0x20);
    slot(1, 0xFF);
    slot(5, 0xFF);
    g_ram[OBJ_TIMER3 + 3] = T_OLD;
    g_ram[CUR_SLOT] = 3;
    g_cpu.x = 3;
    EXPECT_EQ(call_by_address(0xAC21), 1);
    EXPECT_EQ(g_cpu.x, 3);
    // Slot 5 is higher than slot 1, so it takes the drop; code 5 gives parameter $85.
    EXPECT_EQ(g_ram[OBJ_PARAM + 5], 0x85);
    EXPECT_EQ(g_ram[OBJ_PARAM + 1], 0x00);
}

TEST_F(TransformTest, RetypeAlwaysTakesTypeTwosSize) {
    slot(1, T_OLD);
    g_ram[OBJ_TIMER3 + 1] = 0x77;
    g_cpu.x = 1;
    g_cpu.a = 0x01;
    EXPECT_EQ(call_by_address(0xAC7E), 1);
    EXPECT_EQ(g_ram[OBJ_TYPE + 1], 0x01);
    // $03 is type 2's size from the table; type 1's own entry would be $06.
    EXPECT_EQ(g_ram[OBJ_SIZE + 1], 0x03);
    EXPECT_EQ(g_ram[OBJ_SCRIPT_LO + 1], 0x11);
    EXPECT_EQ(g_ram[OBJ_SCRIPT_OP + 1], 0xFF);
    // Unlike the transform, the retype leaves the saved old type, the knockback kind and the first
    // timer as slot() set them.
    EXPECT_EQ(g_ram[OBJ_TIMER3 + 1], 0x77);
    EXPECT_EQ(g_ram[OBJ_KNOCK_KIND + 1], 0x01);
    EXPECT_EQ(g_ram[OBJ_TIMER1 + 1], 0x99);
}

TEST_F(TransformTest, FreeSlotSearchReturnsTheHighestSlotOfTypeFF) {
    for (int x = 0; x < 8; x++) slot(x, 0x20);
    g_ram[OBJ_TYPE + 7] = 0x80;  // negative but taken
    g_ram[OBJ_TYPE + 2] = 0xFF;
    g_ram[OBJ_TYPE + 4] = 0xFF;
    EXPECT_EQ(call_by_address(0xACDD), 1);
    // Of the free slots 2 and 4 the higher is returned, with carry clear.
    EXPECT_EQ(g_cpu.x, 4);
    EXPECT_EQ(g_cpu.c, 0);
    g_ram[OBJ_TYPE + 2] = g_ram[OBJ_TYPE + 4] = 0x21;
    EXPECT_EQ(call_by_address(0xACDD), 1);
    // With no slot at $FF, X ends at $FF and carry is set.
    EXPECT_EQ(g_cpu.x, 0xFF);
    EXPECT_EQ(g_cpu.c, 1);
}

}  // namespace
