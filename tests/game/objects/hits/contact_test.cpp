// The shield against shots, the body contact with the class handlers, the
// player's recoil and the two pick-ups.
#include <algorithm>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

// Test object types. contact_cart gives each one its bytes in the tables at $B544 and $B6D7.
constexpr uint8_t T_SHOT = 0x30, T_ITEM = 0x31, T_HIGH = 0x32, T_EIGHT = 0x33, T_WALL = 0x34;

TkCart contact_cart() {
    TkCart c = hits_cart();
    put14(c, 0xB544 + T_SHOT, {0x06});
    put14(c, 0xB544 + T_ITEM, {0x01});
    put14(c, 0xB544 + T_HIGH, {0x81});  // acts as class 1
    put14(c, 0xB544 + T_EIGHT, {0x08});
    put14(c, 0xB6D7 + T_SHOT, {0x09});
    put14(c, 0xB6D7 + T_WALL, {0x01});
    put14(c, 0xB544 + T_WALL, {0x06});
    put14(c, 0x89D3, {0x00, 0x40});  // recoil facing by the object's direction
    // Class handlers: 0 nothing, 1 the recoil (visible in hurt_timer),
    // 6 nothing.
    for (int k = 0; k < 8; k++) put_word14(c, (uint16_t)(0x8958 + 2 * k), 0x8957);
    put_word14(c, 0x8958 + 2 * 1, 0x89D5);
    return c;
}

// Slot 3 with its hitbox at (100, 80), 16 x 16; the shield sprite and the
// player on it; shield 1 selected.
void arm(uint8_t type) {
    g_ram[CUR_SLOT] = 3;
    g_cpu.x = 3;
    g_ram[OBJ_TYPE + 3] = type;
    g_ram[OBJ_FLAGS + 3] = 0x00;
    g_ram[OBJ_HITBOX] = 100;
    g_ram[OBJ_HITBOX + 1] = 80;
    g_ram[OBJ_HITBOX + 2] = 16;
    g_ram[OBJ_HITBOX + 3] = 16;
    g_ram[ATTACHED_SPRITE_POS] = 100;
    g_ram[ATTACHED_SPRITE_POS + 1] = 80;
    g_ram[PLAYER_X] = 100;
    g_ram[PLAYER_Y] = 80;
    g_ram[SEL_SHIELD] = 1;
    g_ram[HURT_TIMER] = 0;
    g_ram[PLAYER_STATE] = 0x00;
    g_ram[PLAYER_STATE2] = 0x00;
    g_ram[SFX_NUMBER] = 0;
    // Both MATH_REGS bytes start at $55, so a chip-damage write, even a 0, shows.
    g_ram[MATH_REGS] = g_ram[MATH_REGS + 1] = 0x55;
}

class ContactTest : public HitsTest {
protected:
    void SetUp() override { hits_start(contact_cart()); }
};

TEST_F(ContactTest, ShieldBlocksOnlyShotsInItsBox) {
    // Box edges: shield x from 100 - 7 to 115, y from 80 - 15 to 95.
    struct Case {
        const char* what;
        uint8_t type, shield, sx, sy;
        bool blocked;
    } cases[] = {
        {"centre", T_SHOT, 1, 100, 80, true},    {"left edge", T_SHOT, 1, 93, 80, true},
        {"past left", T_SHOT, 1, 92, 80, false}, {"right edge", T_SHOT, 1, 115, 80, true},
        {"past right", T_SHOT, 1, 116, 80, false}, {"top edge", T_SHOT, 1, 100, 65, true},
        {"past top", T_SHOT, 1, 100, 64, false}, {"past bottom", T_SHOT, 1, 100, 96, false},
        {"not a shot", T_ITEM, 1, 100, 80, false}, {"no shield", T_SHOT, 3, 100, 80, false},
        {"shield $FF", T_SHOT, 0xFF, 100, 80, false}, {"free slot", 0xFF, 1, 100, 80, false},
    };
    // A blocked shot's slot becomes $FF and sound $0C plays. Every other case leaves type and
    // sound alone: shield numbers 3 and $FF do not block, and a free slot stays free.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arm(k.type);
        g_ram[SEL_SHIELD] = k.shield;
        g_ram[ATTACHED_SPRITE_POS] = k.sx;
        g_ram[ATTACHED_SPRITE_POS + 1] = k.sy;
        EXPECT_EQ(call_by_address(0x877C), 1);
        EXPECT_EQ(g_ram[OBJ_TYPE + 3], k.blocked ? 0xFF : k.type);
        EXPECT_EQ(g_ram[SFX_NUMBER], k.blocked ? 0x0C : 0);
    }
}

TEST_F(ContactTest, ChipDamageIsHalvedPerShieldLevelAndZeroMeansNoRecoil) {
    struct Case {
        uint8_t type, shield, chip;
    } cases[] = {{T_SHOT, 0, 4}, {T_SHOT, 1, 2}, {T_SHOT, 2, 1}, {T_WALL, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.type << " shield " << (int)k.shield);
        arm(k.type);
        g_ram[SEL_SHIELD] = k.shield;
        uint64_t mark = hits_miss_mark();
        EXPECT_EQ(call_by_address(0x877C), 1);
        EXPECT_EQ(g_ram[OBJ_TYPE + 3], 0xFF);  // the shot is gone either way
        EXPECT_EQ(g_ram[SFX_NUMBER], 0x0C);
        EXPECT_EQ(g_ram[MATH_REGS + 1], k.chip);
        EXPECT_EQ(g_ram[MATH_REGS], 0);
        EXPECT_EQ(g_ram[HURT_TIMER], k.chip ? 0x3C : 0);
        EXPECT_EQ(g_ram[PLAYER_STATE2], k.chip ? 0x02 : 0);
        EXPECT_TRUE(hits_misses_since(mark).empty());
    }
}

TEST_F(ContactTest, ShieldDoesNotBlockInPosesFourToSix) {
    arm(T_SHOT);
    g_cpu.x = 3;
    // $B927 with X at 3 returns the pose in A. The unsigned test (pose - 4) < 3 holds only for 4,
    // 5 and 6, since a pose of 3 wraps to $FF.
    call_by_address(0xB927);
    uint8_t pose = g_cpu.a;
    arm(T_SHOT);
    EXPECT_EQ(call_by_address(0x877C), 1);
    EXPECT_EQ(g_ram[OBJ_TYPE + 3], (uint8_t)(pose - 4) < 3 ? T_SHOT : 0xFF);
}

TEST_F(ContactTest, ContactAreaIsTheHitboxWidenedLeftAndUp) {
    struct Case {
        const char* what;
        uint8_t type, flags, px, py;
        bool touch;
    } cases[] = {
        {"left edge", T_ITEM, 0, 89, 80, true},    {"past left", T_ITEM, 0, 88, 80, false},
        {"right edge", T_ITEM, 0, 115, 80, true},  {"past right", T_ITEM, 0, 116, 80, false},
        {"top edge", T_ITEM, 0, 100, 53, true},    {"past top", T_ITEM, 0, 100, 52, false},
        {"bottom edge", T_ITEM, 0, 100, 95, true}, {"past bottom", T_ITEM, 0, 100, 96, false},
        {"class $81", T_HIGH, 0, 100, 80, true},   {"class 8", T_EIGHT, 0, 100, 80, false},
        {"dormant", T_ITEM, 0x10, 100, 80, false}, {"free", 0xFF, 0, 100, 80, false},
    };
    // The cases bound X from 89 to 115 and Y from 53 to 95: the 16 x 16 box at (100, 80) widened
    // 11 pixels left and 27 up. Class $81 touches like class 1 and class 8 does not. Flag $10 or a
    // free slot stops contact.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arm(k.type);
        g_ram[OBJ_FLAGS + 3] = k.flags;
        g_ram[PLAYER_X] = k.px;
        g_ram[PLAYER_Y] = k.py;
        uint8_t s = g_cpu.s;
        EXPECT_EQ(call_by_address(0x890A), 1);
        // Checking S catches a dispatch that leaves its pushed bytes on the stack.
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(g_ram[HURT_TIMER], k.touch ? 0x3C : 0);
    }
}

TEST_F(ContactTest, ClassDispatchEntryRunsTheHandlerWithThePushedHighByte) {
    arm(T_ITEM);
    // At $8956 the high byte of the word is pushed already; A holds the low.
    uint16_t w = 0x89D5 - 1;
    // A 6502 RTS jumps to the popped address plus one, hence 0x89D5 - 1. The high byte goes to the
    // stack page at $100 + S and S is decremented, while the low byte is left in A, as the code
    // before $8956 would leave them.
    g_ram[0x100 + g_cpu.s] = (uint8_t)(w >> 8);
    g_cpu.s--;
    g_cpu.a = (uint8_t)w;
    EXPECT_EQ(call_by_address(0x8956), 1);
    EXPECT_EQ(g_cpu.s, 0xFD);
    EXPECT_EQ(g_ram[HURT_TIMER], 0x3C);
}

TEST_F(ContactTest, RecoilFacesByTheObjectsDirection) {
    for (uint8_t dir : {0, 1}) {
        arm(T_ITEM);
        g_ram[OBJ_FLAGS + 3] = (uint8_t)(0x80 | dir);
        // PLAYER_STATE starts with bit 6 opposite to the result, so the facing taken from the
        // $89D3 pair ($00, $40) by direction bit 0 is visible. PLAYER_STATE2 keeps bit 7 and gains
        // bit 1.
        g_ram[PLAYER_STATE] = dir ? 0x81 : 0xC1;
        g_ram[PLAYER_STATE2] = 0x80;
        EXPECT_EQ(call_by_address(0x89D5), 1);
        EXPECT_EQ(g_ram[HURT_TIMER], 0x3C);
        EXPECT_EQ(g_ram[PLAYER_STATE], dir ? 0xC1 : 0x81);
        EXPECT_EQ(g_ram[PLAYER_STATE2], 0x82);
    }
}

TEST_F(ContactTest, MoneyAddsTwentyFourBitsAndWrapsLifeGoesToLifeAdd) {
    struct Case {
        uint32_t money;
        uint8_t param;
        uint32_t after;
    } cases[] = {{0x0000FE, 0x05, 0x000103}, {0x00FFFF, 0x01, 0x010000}, {0xFFFFFE, 0x05, 0x000003},
                 // Each carry at its edge: one short of it, on it, one past.
                 {0x0000FA, 0x05, 0x0000FF}, {0x0000FB, 0x05, 0x000100}, {0x0000FC, 0x05, 0x000101},
                 {0x00FFFE, 0x01, 0x00FFFF}, {0x01FFFF, 0x01, 0x020000},
                 {0xFFFFFD, 0x02, 0xFFFFFF}, {0xFFFFFE, 0x02, 0x000000}, {0xFFFFFF, 0x02, 0x000001}};
    for (const Case& k : cases) {
        arm(T_ITEM);
        g_ram[MONEY] = (uint8_t)k.money;
        g_ram[MONEY + 1] = (uint8_t)(k.money >> 8);
        g_ram[MONEY + 2] = (uint8_t)(k.money >> 16);
        g_ram[OBJ_PARAM + 3] = k.param;
        EXPECT_EQ(call_by_address(0x8B9A), 1);
        EXPECT_EQ((uint32_t)(g_ram[MONEY] | g_ram[MONEY + 1] << 8 | g_ram[MONEY + 2] << 16), k.after);
        EXPECT_EQ(g_ram[SFX_NUMBER], 9);
        // X comes back as 3, the slot index.
        EXPECT_EQ(g_cpu.x, 3);
    }
    arm(T_ITEM);
    g_ram[OBJ_PARAM + 3] = 0x21;
    // X enters as 0 yet comes back as 3, the value arm left in CUR_SLOT. Sound $1B plays and no
    // misses are expected.
    g_cpu.x = 0;
    uint64_t mark = hits_miss_mark();
    EXPECT_EQ(call_by_address(0x8BC0), 1);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0x1B);
    EXPECT_EQ(g_cpu.x, 3);
    EXPECT_TRUE(hits_misses_since(mark).empty());
}

}  // namespace
