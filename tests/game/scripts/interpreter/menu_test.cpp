// The in-game menu: opening and closing, empty categories, refusals,
// equipping, the possession test and the status page.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "scripts_fixture.h"

namespace {

constexpr uint8_t A = 0x80, B = 0x40, DOWN = 0x04;

class MenuTest : public ScriptsTest {
protected:
    void SetUp() override {
        c.put(0x9B29, {0x9D, 0xA1, 0xA5, 0xA9, 0xAD});
        c.put(0x9B2E, {0x03, 0x03, 0x03, 0x03, 0x03});
        c.put(0x847D, {4, 4, 4, 4, 8});
        c.put(0x9ADD, {0x80, 0x81, 0x82, 0x83, 0x92, 0x8A, 0x93, 0x94});
        c.put(0x9AD5, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F});
        c.put(0x9AE5, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
        c.put(0x8D52, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01});
        for (int i = 0; i < 8; i++) c.put((uint16_t)(0x8E63 + i), {(uint8_t)(0x80 + i)});
        for (uint16_t t : {0x8873, 0x88D3, 0x8943, 0x8A43})
            for (int s = 0; s < 8; s++) c.put((uint16_t)(t + 16 * s), {2, 'A', 'B'});
        for (uint16_t n = 0xB000; n < 0xB500; n += 16) c.put(n, {1, 'X'});  // item names
        c.put(0x9B33, {0x00, 0x00, 0x00, 0x00, 0x00});
        c.put(0x9B38, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4});
        scripts_start(c);
        scripts_nmi_on();
        for (int k = 0; k < 5; k++) g_ram[PLAYER_ITEM_SEL + k] = 0xFF;
        g_ram[MAP_AREA] = 1;
        g_ram[SFX_HELD] = 0;
    }
    void expect_rect(uint8_t col, uint8_t row, uint8_t w, uint8_t h) {
        EXPECT_EQ(g_ram[WINDOW_POS], col);
        EXPECT_EQ(g_ram[WINDOW_POS + 1], row);
        EXPECT_EQ(g_ram[WINDOW_SIZE], w);
        EXPECT_EQ(g_ram[WINDOW_SIZE + 1], h);
    }
    ScriptsCart c;
};

TEST_F(MenuTest, BOnTheMainMenuErasesOnlyTheMainWindow) {
    scripts_pad({B});
    func_8A93_b12();
    expect_rect(2, 6, 10, 14);
    EXPECT_EQ(g_ram[WINDOW_MODE], 1);
    EXPECT_EQ(g_ram[MENU_COUNT], 6);
    for (int i = 0; i < 6; i++) EXPECT_EQ(g_ram[MENU_ITEMS + i], i);
}

TEST_F(MenuTest, AnEmptyCategoryShowsItsNoticeUntilB) {
    scripts_pad({A, A, DOWN, B});  // A and Down are ignored in the notice
    func_8A93_b12();
    expect_rect(2, 6, 22, 20);
    EXPECT_EQ(g_ram[MENU_CATEGORY], 0);
    EXPECT_EQ(g_ram[SEL_WEAPON], 0xFF);
}

TEST_F(MenuTest, EquippingPutsTheReplacedItemBackAndCloses) {
    g_ram[SEL_ARMOR] = 1;
    g_ram[INV_COUNT + 1] = 2;
    g_ram[0x3A1] = 0;
    g_ram[0x3A2] = 2;
    scripts_pad({DOWN, A, DOWN, A});  // armour, then its second entry (armour 2)
    func_8A93_b12();
    expect_rect(2, 6, 22, 20);
    EXPECT_EQ(g_ram[INV_COUNT + 1], 2);
    EXPECT_EQ(g_ram[0x3A1], 0);
    EXPECT_EQ(g_ram[0x3A2], 1);  // armour 1 is back in the list, armour 2 left it
    EXPECT_EQ(g_ram[EQUIP_WORK], 0x22);
    EXPECT_EQ(g_ram[EQUIP_WORK + 1], 1);
}

TEST_F(MenuTest, InsideABuildingEveryChoiceIsRefused) {
    g_ram[MAP_AREA] = 4;
    g_ram[INV_COUNT + 3] = 1;
    g_ram[0x3A9] = 2;
    scripts_pad({DOWN, DOWN, DOWN, A, A, B});
    func_8A93_b12();
    EXPECT_EQ(g_ram[SEL_MAGIC], 0xFF);
    EXPECT_EQ(g_ram[INV_COUNT + 3], 1);
    EXPECT_EQ(g_ram[SFX_NUMBER] & 0x7F, 0x0D);  // the sound driver marks it taken
    expect_rect(2, 6, 22, 20);
}

// Magic (and items) skip the weapon rules: neither the worn set (weapon 3)
// nor index 3, which for weapons, armour and shields names the set, refuses
// a spell.
TEST_F(MenuTest, MagicIsEquippedThroughItsOwnStore) {
    struct Case {
        uint8_t weapon, magic;
    } cases[] = {{0xFF, 2}, {3, 2}, {0xFF, 3}, {3, 3}};
    for (const Case& k : cases) {
        SetUp();
        g_ram[SEL_WEAPON] = k.weapon;
        g_ram[INV_COUNT + 3] = 1;
        g_ram[0x3A9] = k.magic;
        scripts_pad({DOWN, DOWN, DOWN, A, A});
        func_8A93_b12();
        EXPECT_EQ(g_ram[SEL_MAGIC], k.magic) << "weapon " << int(k.weapon) << ", magic " << int(k.magic);
        EXPECT_EQ(g_ram[INV_COUNT + 3], 0);
        EXPECT_EQ(g_ram[SEL_WEAPON], k.weapon) << "the weapon stays";
        EXPECT_EQ(g_ram[SFX_NUMBER] & 0x7F, 0x08);  // the sound driver marks it taken
    }
}

// The worn set (weapon 3) refuses the categories up to the shields; from
// magic on the weapon rules are skipped.
TEST_F(MenuTest, TheWornSetRefusesArmourAndShieldsButNotMagic) {
    for (int cat : {1, 2, 3}) {
        SCOPED_TRACE(cat);
        SetUp();
        g_ram[SEL_WEAPON] = 3;
        g_ram[INV_COUNT + cat] = 1;
        g_ram[0x3A1 + 4 * (cat - 1)] = 2;
        std::vector<uint8_t> pad((size_t)cat, DOWN);
        pad.insert(pad.end(), {A, A, B});
        scripts_pad(pad);
        func_8A93_b12();
        const bool refused = cat < 3;
        EXPECT_EQ(g_ram[INV_COUNT + cat], refused ? 1 : 0);
        EXPECT_EQ(g_ram[PLAYER_ITEM_SEL + cat], refused ? 0xFF : 2);
        EXPECT_EQ(g_ram[SFX_NUMBER] & 0x7F, refused ? 0x0D : 0x08);
        EXPECT_EQ(g_ram[SEL_WEAPON], 3);
    }
}

// Weapon 3 is the set and needs its armour and shield: without them it is
// refused; the weapons beside it are equipped as they are.
TEST_F(MenuTest, OnlyWeaponThreeNeedsTheWholeSet) {
    for (uint8_t weapon : {2, 3, 4}) {
        SCOPED_TRACE(weapon);
        SetUp();
        g_ram[INV_COUNT] = 1;
        g_ram[0x39D] = weapon;
        scripts_pad({A, A, B});
        func_8A93_b12();
        const bool refused = weapon == 3;
        EXPECT_EQ(g_ram[INV_COUNT], refused ? 1 : 0);
        EXPECT_EQ(g_ram[SEL_WEAPON], refused ? 0xFF : weapon);
        EXPECT_EQ(g_ram[SFX_NUMBER] & 0x7F, refused ? 0x0D : 0x08);
    }
}

TEST_F(MenuTest, PossessionTest) {
    g_ram[SEL_ARMOR] = 3;
    g_ram[INV_COUNT + 2] = 2;
    g_ram[0x3A5] = 1;
    g_ram[0x3A6] = 3;
    g_ram[EVENT_FLAGS] = 0x81;
    struct Case {
        uint8_t code;
        bool has;
    } cases[] = {{0x03, false}, {0x23, true}, {0x43, true}, {0x41, true}, {0x42, false},
                 {0x80, true}, {0x94, true}, {0x81, false}, {0x64, false}};
    for (const Case& k : cases) {
        g_cpu.a = k.code;
        func_8CF7_b12();
        EXPECT_EQ(g_cpu.c == 0, k.has) << int(k.code);
    }
}

TEST_F(MenuTest, StatusPageShowsTheFlagIconsOfTheSetBits) {
    g_ram[LEVEL] = 15;
    g_ram[EVENT_FLAGS] = 0x81;
    scripts_pad({DOWN, DOWN, DOWN, DOWN, DOWN, A, B});
    func_8A93_b12();
    expect_rect(2, 6, 28, 18);
    // The erase has been queued; the icons were flushed to the nametable
    // before B was read (row 21; bit 7 in slot 4 at column 13, bit 0 in
    // slot 11 at column 27, nothing in between).
    EXPECT_EQ(scripts_ppu_peek(0x2000 + 21 * 32 + 13), 0x50);
    EXPECT_EQ(scripts_ppu_peek(0x2000 + 21 * 32 + 14), 0x51);
    EXPECT_EQ(scripts_ppu_peek(0x2000 + 22 * 32 + 13), 0x52);
    EXPECT_EQ(scripts_ppu_peek(0x2000 + 21 * 32 + 27), 0x6C);
    EXPECT_EQ(scripts_ppu_peek(0x2000 + 22 * 32 + 28), 0x6F);
    for (int col = 15; col < 27; col++) EXPECT_EQ(scripts_ppu_peek((uint16_t)(0x2000 + 21 * 32 + col)), 0x00) << col;
}

// The next level's experience is shown below level 15 only. The window is
// erased again by the time B has closed it, so the digits the number was
// drawn from (digit_buf, which nothing else on the page writes) tell it.
TEST_F(MenuTest, StatusPageShowsTheNextLevelsExperienceBelowLevelFifteen) {
    const uint16_t next[] = {12345, 23456, 34567};  // levels 14, 15, 16
    for (int i = 0; i < 3; i++)
        tk_cart_put(c.cart, 15, (uint16_t)(0xF749 + 2 * (14 + i)), {(uint8_t)next[i], (uint8_t)(next[i] >> 8)});
    for (uint8_t level : {14, 15, 16}) {
        SCOPED_TRACE(level);
        SetUp();
        g_ram[LEVEL] = level;
        for (int d = 0; d < 7; d++) g_ram[DIGIT_BUF + d] = 0xEE;
        scripts_pad({B});
        func_8D5A_b12();
        const char* digits = level == 14 ? "0012345" : nullptr;
        for (int d = 0; d < 7; d++)
            EXPECT_EQ(g_ram[DIGIT_BUF + d], digits ? (uint8_t)(0x30 + (digits[d] - '0')) : 0xEE) << "place " << d;
    }
}

}  // namespace
