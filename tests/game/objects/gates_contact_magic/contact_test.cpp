// Player contact handlers: the Up-started and touch events, harmful contact
// with its protection and damage, and the pick-ups.
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

class ContactHandlerTest : public CoreTest {};

// Handlers find their slot both in CUR_SLOT and in X, so both are set; the call's return value is
// not checked here.
void run(uint16_t addr, int s) {
    ram(CUR_SLOT) = (uint8_t)s;
    g_cpu.x = (uint8_t)s;
    call_by_address(addr);
}

// Copies all 2 KiB of work RAM so a test can check that a handler wrote nothing at all.
std::vector<uint8_t> snapshot() { return std::vector<uint8_t>(g_ram, g_ram + 0x800); }

// Only a pressed byte of exactly $08 lets the handler read the slot's script number; any other bit
// with it, or no press at all, leaves the $11 marker in CONTACT_SPARE.
TEST_F(ContactHandlerTest, UpEventNeedsUpAloneNewlyPressed) {
    const struct {
        uint8_t pressed;
        bool reads;
    } cases[] = {{0x08, true}, {0x09, false}, {0x88, false}, {0x00, false}, {0x04, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)k.pressed);
        core_start(CoreCart{});
        slot(C_TYPE, 2) = 0x40;
        slot(C_PARAM, 2) = 0xFF;  // no script: the handler stops after noting it
        ram(CONTACT_SPARE) = 0x11;
        ram(PAD1_PRESSED) = k.pressed;
        run(0x897F, 2);
        EXPECT_EQ(ram(CONTACT_SPARE), k.reads ? 0xFF : 0x11);
        EXPECT_EQ(slot(C_TYPE, 2), 0x40);
    }
}

// The touch entry needs no press; with $FF as script number it notes the number and keeps the
// object, whereas with a real script the same entry frees the slot.
TEST_F(ContactHandlerTest, TouchEventWithoutScriptLeavesTheObject) {
    core_start(CoreCart{});
    slot(C_TYPE, 2) = 0x40;
    slot(C_PARAM, 2) = 0xFF;
    run(0x89EF, 2);
    EXPECT_EQ(ram(CONTACT_SPARE), 0xFF);
    EXPECT_EQ(slot(C_TYPE, 2), 0x40);
}

// Each case has either HURT_TIMER running or EFFECT_TIMER1 other than the $FF the harmful test
// uses, and both entries must then leave RAM byte for byte unchanged, even with damage 8 set for
// type 5.
TEST_F(ContactHandlerTest, ProtectedPlayerTakesNoHarmAtAll) {
    const struct {
        uint8_t hurt, effect;
    } cases[] = {{1, 0xFF}, {60, 0x80}, {0, 0x00}, {0, 0x7F}};
    for (uint16_t entry : {0x8999, 0x89AE}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << entry << " " << (int)k.hurt << " " << (int)k.effect);
            CoreCart c;
            c.byte(0xB6D7 + 5, 8);
            core_start(c);
            slot(C_TYPE, 3) = 5;
            ram(HURT_TIMER) = k.hurt;
            ram(EFFECT_TIMER1) = k.effect;
            ram(PLAYER_LIFE) = 40;
            ram(CUR_SLOT) = 3;
            std::vector<uint8_t> before = snapshot();
            run(entry, 3);
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

// Damage is d × $0100 less eighths read from the table at $8AD8 by armour, plus one more eighth
// when EVENT_FLAGS bit 0 is set: d 8, armour 2 gives $0800 − $0200 = $0600, or $0500 with the
// flag; d 5, armour 1 gives $0500 − $00A0 = $0460.
TEST_F(ContactHandlerTest, ContactDamageLessTheArmoursEighths) {
    const struct {
        uint8_t d, armor, n, flags;
        uint16_t damage;
    } cases[] = {
        {8, 2, 2, 0x00, 0x0600}, {8, 2, 2, 0x01, 0x0500}, {5, 1, 1, 0x00, 0x0460},
        {8, 0, 7, 0x00, 0x0800}, {8, 4, 7, 0x00, 0x0800}, {8, 3, 3, 0x01, 0x0400},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.d << " armour " << (int)k.armor << " flags " << (int)k.flags);
        CoreCart c;
        c.byte(0xB6D7 + 0x21, k.d);
        // Entry 0 of the table is 7, yet armour 0 still takes the full $0800, as does armour 4,
        // past the four bytes written.
        c.put(0x8AD8, {0x07, k.n, k.n, k.n});
        core_start(c);
        slot(C_TYPE, 1) = 0x21;
        ram(SEL_ARMOR) = k.armor;
        ram(EVENT_FLAGS) = k.flags;
        ram(PLAYER_LIFE) = 40;
        ram(PLAYER_LIFE + 1) = 0;
        run(0x8A79, 1);
        // The damage sits in MATH_REGS low byte first, while PLAYER_LIFE is compared high byte
        // first.
        EXPECT_EQ(ram(MATH_REGS) | ram(MATH_REGS + 1) << 8, k.damage);
        EXPECT_EQ(ram(PLAYER_LIFE) << 8 | ram(PLAYER_LIFE + 1), 40 * 256 - k.damage);
    }
}

// Unprotected contact with damage 1 costs one unit of life and sets HURT_TIMER to 60 and
// SFX_NUMBER to 4; $8999 frees the slot, while $89AE keeps it and sets state bit 7 for type 5
// only.
TEST_F(ContactHandlerTest, HarmfulContactRecoilsAndMarksTypeFive) {
    for (uint8_t type : {5, 6}) {
        for (uint16_t entry : {0x89AE, 0x8999}) {
            SCOPED_TRACE(testing::Message() << std::hex << entry << " type " << (int)type);
            CoreCart c;
            c.byte(0xB6D7 + type, 1);
            core_start(c);
            slot(C_TYPE, 3) = type;
            slot(C_STATE, 3) = 0x01;
            ram(HURT_TIMER) = 0;
            ram(EFFECT_TIMER1) = 0xFF;
            ram(SEL_ARMOR) = 0;
            ram(EVENT_FLAGS) = 0;
            ram(PLAYER_LIFE) = 40;
            ram(SFX_NUMBER) = 0;
            run(entry, 3);
            EXPECT_EQ(ram(HURT_TIMER), 60);
            EXPECT_EQ(ram(SFX_NUMBER), 4);
            EXPECT_EQ(ram(PLAYER_LIFE), 39);
            if (entry == 0x89AE) {
                EXPECT_EQ(slot(C_TYPE, 3), type);
                EXPECT_EQ(slot(C_STATE, 3), type == 5 ? 0x81 : 0x01);
            } else {
                EXPECT_EQ(slot(C_TYPE, 3), 0xFF);
            }
        }
    }
}

// Type 1 adds its parameter to PLAYER_LIFE (30 + 7 = 37); types 0 and 2 add it to the 16-bit
// MONEY, low byte first, so $00F0 + $30 carries to $0120.
TEST_F(ContactHandlerTest, PickUpsFreeTheSlotAndAddTheirAmount) {
    core_start(CoreCart{});
    slot(C_TYPE, 4) = 1;
    slot(C_PARAM, 4) = 7;
    ram(PLAYER_LIFE) = 30;
    run(0x8968, 4);
    EXPECT_EQ(slot(C_TYPE, 4), 0xFF);
    EXPECT_EQ(ram(PLAYER_LIFE), 37);
    for (uint8_t type : {0, 2}) {
        core_start(CoreCart{});
        slot(C_TYPE, 4) = type;
        slot(C_PARAM, 4) = 0x30;
        ram(MONEY) = 0xF0;
        ram(MONEY + 1) = 0x00;
        ram(PLAYER_LIFE) = 30;
        run(0x8968, 4);
        EXPECT_EQ(slot(C_TYPE, 4), 0xFF);
        EXPECT_EQ(ram(MONEY), 0x20);
        EXPECT_EQ(ram(MONEY + 1), 0x01);
        EXPECT_EQ(ram(PLAYER_LIFE), 30);
    }
}

}  // namespace
