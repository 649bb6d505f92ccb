// The projectile against the objects, the damage with the resistances, the
// knock-back that follows and the object's hitbox.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

// Object types: $B544 holds 7 for T_SEVEN and 2 for T_OTHER; T_PLAIN and T_FIVE read 0 there.
constexpr uint8_t T_PLAIN = 0x06, T_SEVEN = 0x07, T_OTHER = 0x08, T_FIVE = 0x05;

TkCart magic_cart() {
    TkCart c = hits_cart();
    put14(c, 0xB544 + T_SEVEN, {0x07});
    put14(c, 0xB544 + T_OTHER, {0x02});
    put14(c, 0xB4D1, {0x08, 0x10});           // width by size
    put14(c, 0xB4D8, {0x08, 0x20});           // height by size
    // Each of the five kinds adds 4 to the object's width and 6 to its height.
    put14(c, 0x8B73, {0x04, 0x04, 0x04, 0x04, 0x04});  // projectile box
    put14(c, 0x8B78, {0x06, 0x06, 0x06, 0x06, 0x06});
    put14(c, 0x8B7D, {0x00, 0x01, 0x02, 0x05, 0x00});  // knock kind
    put14(c, 0x8B82, {0x10, 0x11, 0x12, 0x13, 0x14});  // knock time
    // Source y, which on a hit is the projectile kind, deals the byte at $B7A0 + y: kind 2 deals
    // $0B.
    put14(c, 0xB7A0, {0x09, 0x0A, 0x0B, 0x0C, 0x0D});  // damage by source
    // Resistance codes of T_PLAIN: kind 1 code 1, kind 2 code 2, kind 3
    // code 3, kind 4 code 0.
    put14(c, 0xB73B + T_PLAIN, {0x01 << 6 | 0x02 << 4 | 0x03 << 2 | 0x00});
    // Every kind's hit routine is $BB3F, which ends the projectile, so a hit leaves MAGIC_KIND at
    // $FF.
    for (int k = 0; k < 5; k++) put_word14(c, (uint16_t)(0xBB0F + 2 * k), 0xBB3F);  // hit: magic_end
    // Script words of the defeat types $14 and $64, at $AD2D + 2 * type.
    put14(c, 0xAD2D + 2 * 0x14, {0x11, 0x22});
    put14(c, 0xAD2D + 2 * 0x64, {0x33, 0x44});
    // Hitboxes: type $1F's own box and the two special ones.
    put14(c, 0xB273 + 4 * 0x1F, {0x01, 0x02, 0x03, 0x04});
    put14(c, 0xB273 + 4 * 0x20, {0x05, 0x06, 0x07, 0x08});
    put14(c, 0xB273 + 4 * 0x21, {0x09, 0x0A, 0x0B, 0x0C});
    put14(c, 0xB273 + 4 * 0x45, {0x0D, 0x0E, 0x0F, 0x10});  // past the first page
    // The two special boxes: the first for types $1F and $21 in state 2, the second for type $20
    // outside state 2.
    put14(c, 0x8A71, {0xF0, 0xE0, 0x20, 0x30, 0x11, 0x12, 0x13, 0x14});
    return c;
}

// Slot 0 (the skip test that may be missing leaves Z from the slot load):
// an object of size 0 at (100, 80) with 50 hit points; the projectile of
// kind k flies right at the object's position.
void arm(uint8_t type, uint8_t kind) {
    g_ram[CUR_SLOT] = 0;
    g_cpu.x = 0;
    g_ram[OBJ_TYPE] = type;
    g_ram[OBJ_X] = 100;
    g_ram[OBJ_Y] = 80;
    g_ram[OBJ_HP] = 50;
    g_ram[OBJ_SIZE] = 0;
    g_ram[OBJ_FLAGS] = 0x80;
    g_ram[OBJ_STATE] = 0x01;
    // $FF means no knock-back, so a hit shows as the kind's knock kind.
    g_ram[OBJ_KNOCK_KIND] = 0xFF;
    g_ram[MAGIC_KIND] = kind;
    // Bit 6 set: the projectile flies right.
    g_ram[MAGIC_STATE] = 0x40;
    // The projectile's x and y, set to the object's own.
    g_ram[0x02B6] = 100;
    g_ram[0x02B8] = 80;
    g_ram[EVENT_FLAGS] = 0;
    g_ram[PPUMASK_SHADOW] = 0x1F;
}

class MagicHitTest : public HitsTest {
protected:
    void SetUp() override { hits_start(magic_cart()); }
};

TEST_F(MagicHitTest, BoxTestUsesTheSizeAndTheKindsBoxUnsigned) {
    // width 8 + 4: x may be 96 .. 107; height 8 + 6: y 74 .. 87.
    struct Case {
        uint8_t type, kind, x, y, flags;
        bool hit;
    } cases[] = {
        {T_PLAIN, 0, 96, 80, 0x00, true},   {T_PLAIN, 0, 107, 80, 0x00, true}, {T_PLAIN, 0, 95, 80, 0x00, false},
        {T_PLAIN, 0, 108, 80, 0x00, false}, {T_PLAIN, 0, 100, 74, 0x00, true}, {T_PLAIN, 0, 100, 87, 0x00, true},
        {T_PLAIN, 0, 100, 73, 0x00, false}, {T_PLAIN, 0, 100, 88, 0x00, false},
        {T_SEVEN, 0, 100, 80, 0x00, true},  {T_OTHER, 0, 100, 80, 0x00, false},
        {T_PLAIN, 5, 100, 80, 0x00, false},  // kinds 5 and up never hit
        {0xFF, 0, 100, 80, 0x00, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.type << " " << (int)k.kind << " " << (int)k.x << "," << (int)k.y);
        arm(k.type, k.kind);
        g_ram[0x02B6] = k.x;
        g_ram[0x02B8] = k.y;
        EXPECT_EQ(call_by_address(0x8ADC), 1);
        // Kind 0's knock kind is 0, so 0 marks a hit.
        EXPECT_EQ(g_ram[OBJ_KNOCK_KIND], k.hit ? 0x00 : 0xFF);
        EXPECT_EQ(g_ram[MAGIC_KIND], k.hit ? 0xFF : k.kind);  // the hit routine ran
    }
}

TEST_F(MagicHitTest, HitStartsTheKnockBackTheWayTheProjectileFlies) {
    for (uint8_t dir : {0x40, 0x00}) {
        // Kind 2 reads knock kind 2, time $12 and $0B damage from its tables, so 50 hit points
        // fall to 39.
        arm(T_FIVE, 2);
        g_ram[MAGIC_STATE] = dir;
        // The hit sets bit 0 of the flags when the projectile flies right and clears it when it
        // flies left; each case starts it the other way so the write shows.
        g_ram[OBJ_FLAGS] = dir ? 0x80 : 0x81;
        g_ram[SFX_NUMBER] = 0;
        uint8_t s = g_cpu.s;
        EXPECT_EQ(call_by_address(0x8ADC), 1);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(g_ram[OBJ_KNOCK_KIND], 0x02);
        EXPECT_EQ(g_ram[OBJ_KNOCK_TIME], 0x12);
        EXPECT_EQ(g_ram[OBJ_FLAGS], dir ? 0x81 : 0x80);
        // The hit sets bit 7 of the state.
        EXPECT_EQ(g_ram[OBJ_STATE], 0x81);
        EXPECT_EQ(g_ram[SFX_NUMBER], 2);
        EXPECT_EQ(g_ram[OBJ_HP], 50 - 0x0B);
        EXPECT_EQ(g_cpu.x, 0);
    }
}

TEST_F(MagicHitTest, ResistanceCodeOfTheSourceHalvesOrCancelsTheDamage) {
    struct Case {
        uint8_t source, flags, hp_after;
    } cases[] = {
        {0, 0x00, 50 - 9},          // source 0: no code
        {1, 0x00, 50 - 5},          // code 1: $0A / 2
        {2, 0x00, 50},              // code 2
        {3, 0x00, 50},              // code 3
        {4, 0x00, 50 - 0x0D},       // code 0
        {0, 0x04, 50 - 13},         // bonus: 9 + 4
        {1, 0x04, 50 - 7},          // (10 + 5) / 2
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.source << " " << (int)k.flags);
        arm(T_PLAIN, 0);
        g_ram[EVENT_FLAGS] = k.flags;
        g_ram[SFX_NUMBER] = 0;
        // Y selects the damage source, looked up in T_PLAIN's resistance codes.
        g_cpu.y = k.source;
        EXPECT_EQ(call_by_address(0x81A7), 1);
        EXPECT_EQ(g_ram[OBJ_HP], k.hp_after);
        EXPECT_EQ(g_ram[SFX_NUMBER], 2);  // even a harmless hit sounds
    }
}

TEST_F(MagicHitTest, DefeatByMagicGivesTypeFourteenOrSixtyFour) {
    for (uint8_t type : {T_PLAIN, T_SEVEN}) {
        arm(type, 0);
        // Kind 0 deals 9, so 9 hit points end at exactly 0 and 8 make a defeat.
        g_ram[OBJ_HP] = 9;
        EXPECT_EQ(call_by_address(0x8ADC), 1);
        EXPECT_EQ(g_ram[OBJ_HP], 0);
        EXPECT_EQ(g_ram[OBJ_TYPE], type);  // equal damage: survives at 0
        arm(type, 0);
        g_ram[OBJ_HP] = 8;
        g_ram[SFX_NUMBER] = 0;
        EXPECT_EQ(call_by_address(0x8ADC), 1);
        // T_SEVEN, whose $B544 entry is 7, becomes $64 and T_PLAIN $14; the old type moves to
        // OBJ_TIMER3.
        uint8_t dead = type == T_SEVEN ? 0x64 : 0x14;
        EXPECT_EQ(g_ram[OBJ_TYPE], dead);
        EXPECT_EQ(g_ram[OBJ_TIMER3], type);
        EXPECT_EQ(g_ram[SFX_NUMBER], 3);
        EXPECT_EQ(g_ram[OBJ_SCRIPT_LO] | g_ram[OBJ_SCRIPT_HI] << 8, dead == 0x14 ? 0x2211 : 0x4433);
        EXPECT_EQ(g_ram[MAGIC_KIND], 0xFF);
    }
}

TEST_F(MagicHitTest, KnockBackKindsZeroAndOneCountTheirTimeOthersEnd) {
    struct Case {
        // speed is the whole part MOVE_SPEED must hold afterwards, $77 meaning left alone. Kinds 0
        // and 1 set 3 and 2 and count the time down, ending at 0, while other kinds end at once
        // with time and speed untouched.
        uint8_t kind, time, speed, kind_after, time_after;
    } cases[] = {
        {0, 5, 3, 0, 4},
        {1, 5, 2, 1, 4},
        {0, 1, 3, 0xFF, 0},
        {1, 0, 2, 1, 0xFF},  // a time of 0 runs through 256 frames
        {3, 5, 0x77, 0xFF, 5},
        {0x7F, 5, 0x77, 0xFF, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((int)k.kind);
        arm(T_PLAIN, 0xFF);
        g_ram[OBJ_KNOCK_KIND] = k.kind;
        g_ram[OBJ_KNOCK_TIME] = k.time;
        g_ram[MOVE_SPEED] = 0x77;
        g_ram[MOVE_SPEED + 1] = 0x77;
        EXPECT_EQ(call_by_address(0x8151), 1);
        EXPECT_EQ(g_ram[MOVE_SPEED + 1], k.speed);
        EXPECT_EQ(g_ram[MOVE_SPEED], k.speed == 0x77 ? 0x77 : 0x00);
        EXPECT_EQ(g_ram[OBJ_KNOCK_KIND], k.kind_after);
        EXPECT_EQ(g_ram[OBJ_KNOCK_TIME], k.time_after);
    }
}

TEST_F(MagicHitTest, KnockBackKindTwoEndsOnlyWhenBlocked) {
    arm(T_PLAIN, 0xFF);
    g_ram[OBJ_KNOCK_KIND] = 2;
    g_ram[OBJ_KNOCK_TIME] = 1;
    EXPECT_EQ(call_by_address(0x8151), 1);
    // Kind 2 moves at 4 whole pixels.
    EXPECT_EQ(g_ram[MOVE_SPEED + 1], 4);
    EXPECT_EQ(g_ram[OBJ_KNOCK_TIME], 1);  // no time limit
    // The carry the move returns, set when blocked, decides whether the knock-back ends.
    EXPECT_EQ(g_ram[OBJ_KNOCK_KIND], g_cpu.c ? 0xFF : 0x02);
}

TEST_F(MagicHitTest, HitboxTakesTheTypesBoxOrOneOfTheTwoSpecialBoxes) {
    // Types $1F and $21 take the first special box only in state 2; type $20 takes the second
    // except in state 2, where it uses its own; all others use $B273 + 4 * type.
    struct Case {
        uint8_t type, state;
        uint8_t box[4];
    } cases[] = {
        {0x1F, 2, {0xF0, 0xE0, 0x20, 0x30}}, {0x21, 2, {0xF0, 0xE0, 0x20, 0x30}},
        {0x1F, 0, {0x01, 0x02, 0x03, 0x04}}, {0x21, 4, {0x09, 0x0A, 0x0B, 0x0C}},
        {0x20, 0, {0x11, 0x12, 0x13, 0x14}}, {0x20, 4, {0x11, 0x12, 0x13, 0x14}},
        {0x20, 2, {0x05, 0x06, 0x07, 0x08}}, {0x45, 2, {0x0D, 0x0E, 0x0F, 0x10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.type << " state " << (int)k.state);
        arm(k.type, 0xFF);
        g_ram[OBJ_STATE] = k.state;
        EXPECT_EQ(call_by_address(0x8A08), 1);
        // x and y are offsets from the object, mod 256.
        EXPECT_EQ(g_ram[OBJ_HITBOX], (uint8_t)(100 + k.box[0]));
        EXPECT_EQ(g_ram[OBJ_HITBOX + 1], (uint8_t)(80 + k.box[1]));
        // Width and height are copied unchanged.
        EXPECT_EQ(g_ram[OBJ_HITBOX + 2], k.box[2]);
        EXPECT_EQ(g_ram[OBJ_HITBOX + 3], k.box[3]);
        EXPECT_EQ(g_cpu.y, 3);
    }
}

}  // namespace
