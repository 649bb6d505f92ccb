// The weapon against the objects: the conditions of a hit, the two box
// tests, the hit's effects, the damage sums and the defeat.

#include "game/objects/objects.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

constexpr uint8_t T_PLAIN = 0x06, T_SEVEN = 0x07, T_OTHER = 0x08, T_FIVE = 0x05, T_GREY = 0x18;

TkCart weapon_cart() {
    TkCart c = hits_cart();
    put14(c, 0xB544 + T_SEVEN, {0x07});  // class table; everything else class 0
    put14(c, 0xB544 + T_OTHER, {0x01});
    for (int t = 0; t < 0x20; t++) put14(c, (uint16_t)(0xB407 + 2 * t), {0x10, 0x10});  // weapon boxes 16 x 16
    put14(c, 0xB7A5, {0x04, 0x10, 0xCD, 0x40});  // weapon damage by weapon_shown
    put14(c, 0x88C7, {0x01, 0x02, 0x33, 0xF0});  // timed bonus by weapon_shown
    put14(c, 0xB60E + T_PLAIN, {0x2A});          // experience
    put14(c, 0xAD2D + 2 * 0x13, {0x34, 0x92});   // scripts of the death types
    put14(c, 0xAD2D + 2 * 0x64, {0x78, 0x96});
    return c;
}

// Slot 2 holds an object of the type at (100, 80) with 50 hit points; the
// player attacks in phase 1 with weapon 0, facing right, walking, and the
// attack box covers the object.
void arm(uint8_t type) {
    g_ram[CUR_SLOT] = 2;
    g_cpu.x = 2;
    g_ram[OBJ_TYPE + 2] = type;
    g_ram[OBJ_X + 2] = 100;
    g_ram[OBJ_Y + 2] = 80;
    g_ram[OBJ_HP + 2] = 50;
    g_ram[OBJ_FLAGS + 2] = 0x00;
    g_ram[OBJ_STATE + 2] = 0x01;
    g_ram[OBJ_HURT_TIMER + 2] = 0;
    g_ram[PLAYER_STATE] = 0x80 | 0x40 | 0x20;
    g_ram[ATTACK_PHASE] = 1;
    g_ram[WEAPON_SHOWN] = 0;
    g_ram[EFFECT_TIMER2] = 0xFF;
    g_ram[EVENT_FLAGS] = 0;
    g_ram[ATTACK_BOX] = 100;       // $CE box x
    g_ram[ATTACK_BOX + 2] = 80;    // $D0 box y
    g_ram[ATTACK_BOX + 4] = 8;     // $D2
    g_ram[ATTACK_BOX + 5] = 8;     // $D3
    g_ram[PPUMASK_SHADOW] = 0x1F;
    cpu_set_flag_z(1);  // as the skip test leaves it for an object without bit 4
}

void weapon_test() {
    cpu_set_flag_z((uint8_t)((g_ram[OBJ_FLAGS + g_cpu.x] & 0x10) == 0));
    EXPECT_EQ(call_by_address(0x8804), 1);
}

class WeaponTest : public HitsTest {
protected:
    void SetUp() override { hits_start(weapon_cart()); }
};

TEST_F(WeaponTest, HitNeedsAnAttackInPhaseOneOrTwoAShownWeaponAndClassZeroOrSeven) {
    struct Case {
        const char* what;
        uint8_t type, state, phase, weapon, flags;
        bool hit;
    } cases[] = {
        {"phase 1", T_PLAIN, 0xC0, 1, 0, 0x00, true},
        {"phase 2", T_PLAIN, 0xC0, 2, 0, 0x00, true},
        {"class 7", T_SEVEN, 0xC0, 1, 0, 0x00, true},
        {"phase 0", T_PLAIN, 0xC0, 0, 0, 0x00, false},
        {"phase 3", T_PLAIN, 0xC0, 3, 0, 0x00, false},
        {"not attacking", T_PLAIN, 0x40, 1, 0, 0x00, false},
        {"no weapon", T_PLAIN, 0xC0, 1, 0xFF, 0x00, false},
        {"class 1", T_OTHER, 0xC0, 1, 0, 0x00, false},
        {"dormant", T_PLAIN, 0xC0, 1, 0, 0x10, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arm(k.type);
        g_ram[PLAYER_STATE] = k.state;
        g_ram[ATTACK_PHASE] = k.phase;
        g_ram[WEAPON_SHOWN] = k.weapon;
        g_ram[OBJ_FLAGS + 2] = k.flags;
        weapon_test();
        EXPECT_EQ(g_ram[OBJ_HURT_TIMER + 2], k.hit ? 8 : 0);
        EXPECT_EQ(g_ram[OBJ_HP + 2], k.hit ? 46 : 50);
    }
}

TEST_F(WeaponTest, BoxOverlapIsTwoUnsignedTestsAgainstTheWidenedBox) {
    // Object at (100, 80), weapon box 16 x 16, attack extents 8: the attack
    // box x may run from 92 to 115 and y from 72 to 95.
    struct Case {
        uint8_t box_x, box_y;
        bool overlap;
    } cases[] = {
        {92, 80, true},  {115, 80, true}, {91, 80, false}, {116, 80, false},
        {100, 72, true}, {100, 95, true}, {100, 71, false}, {100, 96, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.box_x << "," << (int)k.box_y);
        arm(T_PLAIN);
        g_ram[WEAPON_HIT_WORK] = 100;
        g_ram[WEAPON_HIT_WORK + 1] = 80;
        g_ram[ATTACK_BOX] = k.box_x;
        g_ram[ATTACK_BOX + 2] = k.box_y;
        EXPECT_EQ(call_by_address(0x88CB), 1);
        EXPECT_EQ(g_cpu.c, k.overlap ? 0 : 1);
        // Through the whole test: a miss leaves the object alone.
        weapon_test();
        EXPECT_EQ(g_ram[OBJ_HURT_TIMER + 2], k.overlap ? 8 : 0);
    }
}

TEST_F(WeaponTest, HitSoundsStopsTheWalkAndPushesTheObjectTheWayThePlayerFaces) {
    for (uint8_t facing : {0x40, 0x00}) {
        SCOPED_TRACE(facing);
        arm(T_FIVE);
        g_ram[PLAYER_STATE] = (uint8_t)(0x80 | 0x20 | facing);
        g_ram[OBJ_FLAGS + 2] = facing ? 0x80 : 0x81;
        g_ram[SFX_NUMBER] = 0;
        weapon_test();
        EXPECT_EQ(g_ram[SFX_NUMBER], 2);
        EXPECT_EQ(g_ram[PLAYER_STATE], 0x80 | facing);
        EXPECT_EQ(g_ram[OBJ_FLAGS + 2], facing ? 0x81 : 0x80);
        EXPECT_EQ(g_ram[OBJ_STATE + 2], 0x81);  // type 5 marked
        EXPECT_EQ(g_ram[OBJ_HURT_TIMER + 2], 8);
        EXPECT_EQ(g_ram[CUR_SLOT], g_cpu.x);
    }
}

TEST_F(WeaponTest, DamageSumsWrapAtEightBits) {
    struct Case {
        const char* what;
        uint8_t weapon, flags, timer2, hp, hp_after;
        bool dies;
    } cases[] = {
        {"plain", 1, 0x00, 0xFF, 50, 50 - 0x10, false},
        {"quarter bonus", 1, 0x02, 0xFF, 50, 50 - 0x14, false},
        {"timed bonus", 1, 0x00, 0x03, 50, 50 - 0x12, false},
        {"both", 1, 0x02, 0x03, 50, 50 - 0x16, false},
        // $CD + $33 wraps to 0, and + $33 again is $33.
        {"quarter bonus wraps", 2, 0x02, 0xFF, 50, 50, false},
        {"then the timed bonus", 2, 0x02, 0x00, 0x40, 0x0D, false},
        // $40 + $F0 wraps to $30.
        {"timed bonus wraps", 3, 0x00, 0x00, 0x40, 0x10, false},
        {"equal hit points survive at 0", 0, 0x00, 0xFF, 4, 0, false},
        {"one more dies", 0, 0x00, 0xFF, 3, 0xFF, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arm(T_PLAIN);
        g_ram[WEAPON_SHOWN] = k.weapon;
        g_ram[EVENT_FLAGS] = k.flags;
        g_ram[EFFECT_TIMER2] = k.timer2;
        g_ram[OBJ_HP + 2] = k.hp;
        weapon_test();
        EXPECT_EQ(g_ram[OBJ_HP + 2], k.hp_after);
        EXPECT_EQ(g_ram[OBJ_TYPE + 2], k.dies ? 0x13 : T_PLAIN);
    }
}

TEST_F(WeaponTest, DefeatGivesExperienceAndTurnsTheObjectIntoItsDeathType) {
    struct Case {
        uint8_t type, new_type;
        uint8_t mask_after;
    } cases[] = {
        {T_PLAIN, 0x13, 0x1F},
        {T_SEVEN, 0x64, 0x1F},
        {T_GREY, 0x13, 0x1E},  // type $18 ends the greyscale
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((int)k.type);
        arm(k.type);
        g_ram[OBJ_HP + 2] = 1;
        g_ram[SFX_NUMBER] = 0;
        g_ram[ARGS] = g_ram[ARGS + 1] = 0x77;
        g_ram[EXPERIENCE] = 0x10;
        g_ram[EXPERIENCE + 1] = 0x01;
        weapon_test();
        EXPECT_EQ(g_ram[OBJ_TYPE + 2], k.new_type);
        EXPECT_EQ(g_ram[OBJ_TIMER3 + 2], k.type);
        EXPECT_EQ(g_ram[OBJ_HURT_TIMER + 2], 0);
        EXPECT_EQ(g_ram[PPUMASK_SHADOW], k.mask_after);
        EXPECT_EQ(g_ram[SFX_NUMBER], 3);
        // The reward adds the type's experience (the high byte of the
        // amount is 0); the five-digit redraw leaves its digit count in args.
        EXPECT_EQ(g_ram[EXPERIENCE] | g_ram[EXPERIENCE + 1] << 8, 0x0110 + (k.type == T_PLAIN ? 0x2A : 0x00));
        EXPECT_EQ(g_ram[ARGS + 1], 0);
        uint16_t script = k.new_type == 0x13 ? 0x9234 : 0x9678;
        EXPECT_EQ(g_ram[OBJ_SCRIPT_LO + 2] | g_ram[OBJ_SCRIPT_HI + 2] << 8, script);
    }
}

}  // namespace
