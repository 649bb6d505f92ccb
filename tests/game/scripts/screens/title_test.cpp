// The title screen: the set-up's picture, strings, palettes and song, the
// string writer's limit, and the menu step's choice and cursor.
#include <gtest/gtest.h>

#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "runtime/nes.h"

namespace {

// Writes the bytes into bank 12 of the test cartridge.
void put(TkCart& c, uint16_t addr, const std::vector<uint8_t>& bytes) { tk_cart_put_bytes(c, 12, addr, bytes.data(), bytes.size()); }

// Fresh machine on the cartridge, bank 12 mapped, NMIs on.
void start(const TkCart& c) {
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    g_cpu.x = 12;
    func_CC1A();
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}

// Reading 0x2002 resets the address latch, the two 0x2006 writes give the high then the low byte,
// and the first 0x2007 read returns the previously buffered byte, so the second read is the one at
// addr.
uint8_t ppu_peek(uint16_t addr) {
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    nes_read(0x2007);
    return nes_read(0x2007);
}

class TitleTest : public ::testing::Test {
protected:
    // Puts back the globals a test changes so the next test starts clean.
    void TearDown() override {
        host_frame_set_trace(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        g_turbo = 0;
    }
};

// The picture is 16 rows of 28 bytes stored row after row.
uint8_t picture_byte(int row, int col) { return (uint8_t)(row * 28 + col + 1); }

TEST_F(TitleTest, SetUpDrawsThePictureAndStringsAndStartsSongOne) {
    TkCart c = tk_cart_new(16);
    std::vector<uint8_t> picture;
    for (int r = 0; r < 16; r++)
        for (int col = 0; col < 28; col++) picture.push_back(picture_byte(r, col));
    put(c, 0x8000, picture);
    std::vector<uint8_t> palettes;
    for (int i = 0; i < 16; i++) palettes.push_back((uint8_t)(0x30 + i));
    put(c, 0x9DAD, palettes);
    put(c, 0x9DBD, {'A', ' ', 'B', 0});
    put(c, 0x9DC3, {'C', 0});
    put(c, 0x9DCC, {'D', 'E', 0});
    put(c, 0x9DDF, {' ', 'F', 0});
    put(c, 0x9DF9, {'G', 0});
    start(c);
    // Set to 1 so the set-up's reset of the cursor to 0 shows.
    g_ram[TITLE_CURSOR] = 1;
    func_9E21_b12();
    int wrong = 0;
    for (int r = 0; r < 30; r++) {
        for (int col = 0; col < 32; col++) {
            uint8_t want = r >= 2 && r < 18 && col >= 2 && col < 30 ? picture_byte(r - 2, col - 2) : 0;
            uint16_t a = (uint16_t)(0x2000 + r * 32 + col);
            // The strings sit on these rows: 0x2288 is 0x288 / 32 = row 20, column 8, and 0x2324
            // is row 25, column 4.
            if (r == 20 || r == 23 || r == 25 || r == 27) continue;  // the strings' rows
            wrong += ppu_peek(a) != want;
        }
    }
    EXPECT_EQ(wrong, 0) << "picture at rows 2-17, columns 2-29, zeros elsewhere";
    // Spaces in the source come out as tile 0, as the checks for "A B" and " F" expect.
    struct Str {
        uint16_t at;
        std::vector<uint8_t> tiles;
    } strings[] = {{0x2288, {'A', 0, 'B', 0}}, {0x2290, {'C', 0}}, {0x22E7, {'D', 'E', 0}}, {0x2324, {0, 'F', 0}}, {0x2366, {'G', 0}}};
    for (const Str& s : strings)
        for (size_t i = 0; i < s.tiles.size(); i++) EXPECT_EQ(ppu_peek((uint16_t)(s.at + i)), s.tiles[i]) << std::hex << s.at + i;
    // The 16 palette bytes go to the second half of the palette buffer.
    for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[PALETTE_BUF + 16 + i], 0x30 + i);
    EXPECT_EQ(g_ram[TITLE_CURSOR], 0);
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 1);
    EXPECT_EQ(g_ram[NMI_DISPLAY_ON], 1);
}

TEST_F(TitleTest, StringWriterStopsAtZeroOrAfter256Bytes) {
    TkCart c = tk_cart_new(16);
    // 300 bytes without a zero, so only the 256-byte limit can stop the writer.
    std::vector<uint8_t> longer(300, 0x41);
    put(c, 0xA000, longer);
    put(c, 0xA200, {0x42, 0x20, 0x43, 0x00, 0x44});
    start(c);
    func_CAF7();  // rendering off: PPU data writes go straight to memory
    // Y ends at 0 after 256 bytes, having wrapped, and at 3 where the second string's zero sits.
    struct Case {
        uint16_t src, ppu;
        uint8_t y;
        int written;
    } cases[] = {{0xA000, 0x2800, 0x00, 256}, {0xA200, 0x2A00, 0x03, 3}};
    for (const Case& k : cases) {
        // The source pointer goes into ARGS low byte first.
        g_ram[ARGS] = (uint8_t)k.src;
        g_ram[ARGS + 1] = (uint8_t)(k.src >> 8);
        // The PPU address is set the same way ppu_peek sets it, before each call.
        nes_read(0x2002);
        nes_write(0x2006, (uint8_t)(k.ppu >> 8));
        nes_write(0x2006, (uint8_t)k.ppu);
        func_9E0E_b12();
        EXPECT_EQ(g_cpu.y, k.y);
        EXPECT_NE(ppu_peek((uint16_t)(k.ppu + k.written - 1)), 0x00);
        EXPECT_EQ(ppu_peek((uint16_t)(k.ppu + k.written)), 0x00) << "nothing past the end";
    }
    EXPECT_EQ(ppu_peek(0x2A01), 0x00) << "a space is tile 0";
}

TEST_F(TitleTest, MenuStepTogglesOnSelectAndPlacesTheCursor) {
    TkCart c = tk_cart_new(16);
    // The cursor's x positions for choices 0 and 1, read by cursor index.
    put(c, 0x9F69, {0x48, 0x90});
    start(c);
    // 0x20 toggles the cursor, alone or with 0x10 as 0x30, while 0x10 alone does nothing; 0x0436
    // gets 0x0B only on a toggle.
    struct Case {
        uint8_t cursor, pressed, after, x;
        bool sound;
    } cases[] = {{0, 0x00, 0, 0x48, false}, {0, 0x20, 1, 0x90, true}, {1, 0x20, 0, 0x48, true},
                 {1, 0x10, 1, 0x90, false}, {0, 0x30, 1, 0x90, true}, {2, 0x00, 2, 0x90, false}};
    for (const Case& k : cases) {
        g_ram[TITLE_CURSOR] = k.cursor;
        g_ram[PAD1_PRESSED] = k.pressed;
        // Cleared before each case so only this call's write is seen.
        g_ram[0x0436] = 0;
        func_9F44_b12();
        EXPECT_EQ(g_ram[TITLE_CURSOR], k.after);
        EXPECT_EQ(g_ram[SPRITE_X], k.x) << "cursor " << int(k.cursor);
        EXPECT_EQ(g_ram[SPRITE_Y], 0x7E);
        EXPECT_EQ(g_ram[0x0436], k.sound ? 0x0B : 0x00);
    }
}

}  // namespace
