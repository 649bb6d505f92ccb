// Alternate entries through the dispatcher (registers and flags as found,
// back branches above the entry leaving through the dispatcher), and the
// generated dispatcher's cases for every entry of the display, upload,
// palette and sound-request code.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "game/kernel/kernel.h"
#include "tests/game/kernel/gfx/gfx_fixture.h"
#include "kit/cartridge.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class Entries : public ::testing::Test {
protected:
    TkCart cart = gfx_cart();
    void SetUp() override {
        for (uint32_t a = 0x8000; a < 0x8400; a++) tk_cart_put(cart, 11, (uint16_t)a, {(uint8_t)(a * 3)});
        for (uint32_t a = 0x9000; a < 0x9400; a++) tk_cart_put(cart, 8, (uint16_t)a, {(uint8_t)(a ^ 0x5C)});
        ASSERT_TRUE(gfx_boot(cart));
    }
    void push(uint8_t v) {
        g_ram[0x100 + g_cpu.s] = v;
        g_cpu.s = (uint8_t)(g_cpu.s - 1);
    }
};

TEST_F(Entries, D060BranchesOnTheZeroFlagAsFound) {
    // Z clear: the copy tail with Y = 15 into the background half.
    g_ram[PTR2] = 0x20;
    g_ram[0x09] = 0x80;
    g_cpu.y = 0x0F;
    cpu_set_flag_z(0);
    ASSERT_EQ(call_by_address(0xD060), 1);
    for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[0x293 + i], gfx_cart_byte(cart, 11, (uint16_t)(0x8020 + i)));
    EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);

    // Z set: falls into the sprite loader with A = the palette number.
    g_cpu.a = 1;
    cpu_set_flag_z(1);
    ASSERT_EQ(call_by_address(0xD060), 1);
    EXPECT_EQ(g_ram[SPR_PALETTE_NO], 1);
    for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[0x2A3 + i], gfx_cart_byte(cart, 11, (uint16_t)(0x81D0 + i)));
}

TEST_F(Entries, D088LoopsBackThroughTheDispatcher) {
    // BPL taken with N clear: one more pass at $D081 with X and Y as found.
    g_ram[PTR2] = 0x40;
    g_ram[0x09] = 0x80;
    for (int i = 0; i < 32; i++) g_ram[0x293 + i] = 0x3D;
    push(GFX_CALLER_BANK);  // the tail pulls the caller's bank
    gfx_map_bank(11);
    uint8_t s = g_cpu.s;
    g_cpu.x = 0x10;
    g_cpu.y = 0x00;
    cpu_set_flag_n(0);
    ASSERT_EQ(call_by_address(0xD088), 1);
    EXPECT_EQ(g_ram[0x293 + 0x10], gfx_cart_byte(cart, 11, 0x8040));
    EXPECT_EQ(g_ram[0x293 + 0x0F], 0x3D);
    EXPECT_EQ(g_ram[0x293 + 0x11], 0x3D);
    EXPECT_EQ(g_cpu.s, (uint8_t)(s + 1));
    EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);
}

TEST_F(Entries, CB7DStoresTheSplitSpriteXAsFound) {
    for (int i = 0; i < 256; i++) g_ram[0x700 + i] = 0x11;
    g_ram[OAM_FLIP] = 0x00;
    g_ram[STATUS_SPLIT] = 0x33;
    g_cpu.a = 0x5A;
    ASSERT_EQ(call_by_address(0xCB7D), 1);
    EXPECT_EQ(g_ram[0x703], 0x5A);
    EXPECT_EQ(g_ram[OAM_SHADOW], 0x11);
    for (int n = 1; n < 64; n++) EXPECT_EQ(g_ram[0x700 + 4 * n], 0xF0) << n;
    EXPECT_EQ(g_ram[OAM_FLIP], 0x80);
    EXPECT_EQ(g_ram[STATUS_SPLIT], 0x33);
}

TEST_F(Entries, CD94TakesTheCarryAsFound) {
    // Pointer table at $8100 of bank 6; entries 1 and $38 differ.
    TkCart c = gfx_cart();
    tk_cart_put(c, 6, 0x8102, {0x00, 0x11});          // entry 1 -> $9100
    tk_cart_put(c, 6, 0x8100 + 2 * 0x38, {0x00, 0x22});  // entry $38 -> $A200
    tk_cart_put(c, 15, 0xCE1B + 0x38, {0x04});
    struct Case {
        uint8_t carry;
        uint16_t tiles;
    } cases[] = {{0, 0xA200}, {1, 0x9100}};
    for (const Case& k : cases) {
        ASSERT_TRUE(gfx_boot(c));
        push(GFX_CALLER_BANK);
        gfx_map_bank(6);
        g_ram[PTR0] = 0x00;
        g_ram[0x03] = 0x81;
        g_ram[SPAWN_TYPE] = 0x38;
        g_cpu.a = 0x38;
        g_cpu.c = k.carry;
        ASSERT_EQ(call_by_address(0xCD94), 1);
        EXPECT_EQ(g_ram[OBJ_TILES_PTR] | g_ram[0x97] << 8, k.tiles) << int(k.carry);
        EXPECT_EQ(g_ram[0x9B], 4);
        EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);
    }
}

TEST_F(Entries, CEAELoopsBackToTheCopyThroughTheDispatcher) {
    // Page count 2 at the DEC: one more page is copied, then the bank restored.
    for (int a = 0x0400; a < 0x0700; a++) g_chr_ram[a] = 0xEE;
    push(GFX_CALLER_BANK);
    gfx_map_bank(8);
    g_ram[TMP0] = 2;
    g_ram[PTR0] = 0x00;
    g_ram[0x03] = 0x92;
    nes_write(0x2006, 0x05);
    nes_write(0x2006, 0x00);
    g_cpu.y = 0;
    ASSERT_EQ(call_by_address(0xCEAE), 1);
    for (int i = 0; i < 256; i++) ASSERT_EQ(g_chr_ram[0x0500 + i], gfx_cart_byte(cart, 8, (uint16_t)(0x9200 + i))) << i;
    EXPECT_EQ(g_chr_ram[0x0600], 0xEE);
    EXPECT_EQ(g_ram[TMP0], 0);
    EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);
}

TEST(Dispatcher, EveryEntryOfTheseRoutinesIsACase) {
    static const uint16_t ENTRIES[] = {
        // display switching, screen fill and sprite helpers
        0xCAB5, 0xCABC, 0xCAC7, 0xCAC9, 0xCACB, 0xCAD0, 0xCADD, 0xCAE4, 0xCAED, 0xCAF6, 0xCAF7, 0xCAFD,
        0xCB17, 0xCB27, 0xCB2F, 0xCB3F, 0xCB47, 0xCB4F, 0xCB7D, 0xCB9A, 0xCBA3, 0xCBA5, 0xCBA8, 0xCBBE,
        // pattern-memory uploads
        0xCD6F, 0xCD78, 0xCD85, 0xCD94, 0xCDB4, 0xCDB5, 0xCDBD, 0xCDBE, 0xCDD0, 0xCDD1, 0xCDD5, 0xCDE5,
        0xCE0B, 0xCE0E, 0xCE12, 0xCE80, 0xCE9A, 0xCEA4, 0xCEAE, 0xCEB8,
        // palettes, fades and sound requests
        0xD005, 0xD007, 0xD00A, 0xD00D, 0xD010, 0xD03B, 0xD03C, 0xD03F, 0xD040, 0xD04C, 0xD04D, 0xD050,
        0xD051, 0xD056, 0xD058, 0xD05C, 0xD05E, 0xD060, 0xD062, 0xD06A, 0xD06E, 0xD074, 0xD07F, 0xD081,
        0xD088, 0xD090, 0xD09B, 0xD09F, 0xD0A6, 0xD0A9, 0xD0AD, 0xD0BD, 0xD0BE, 0xD0C0, 0xD0C8, 0xD0CA,
        0xD0CB, 0xD0D0, 0xD0D9, 0xD0DA, 0xD0E4, 0xD0E7, 0xD0E8, 0xD0E9,
        // sound-effect priority request
        0xF36F};
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 89u);
    // Tests run in the build directory, which holds the generated dispatcher.
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);

    // The whole kernel, $C913-$D0F5: 211 entries, every one a case, none a
    // miss-reporting body.
    const std::regex case_re("case 0x([0-9A-F]{4}):"), body_re("void func_([0-9A-F]{4})\\(\\)");
    std::set<unsigned> cases;
    for (std::sregex_iterator it(table.begin(), table.end(), case_re), end; it != end; ++it) {
        unsigned a = (unsigned)std::stoul((*it)[1].str(), nullptr, 16);
        if (a >= 0xC913 && a <= 0xD0F5) cases.insert(a);
    }
    EXPECT_EQ(cases.size(), 211u);
    for (std::sregex_iterator it(missing.begin(), missing.end(), body_re), end; it != end; ++it) {
        unsigned a = (unsigned)std::stoul((*it)[1].str(), nullptr, 16);
        EXPECT_FALSE(a >= 0xC913 && a <= 0xD0F5) << "kernel entry $" << std::hex << a << " is a miss-reporting body";
    }
}

}  // namespace
