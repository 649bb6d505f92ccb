// Window frames, the attribute pass, the erase, strings, item names and
// icons, and the list cursor.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "scripts_fixture.h"

namespace {

// Helpers that write the window rectangle and the transfer-queue indices straight into RAM; each
// test builds its own cartridge and machine.
class WindowsTest : public ScriptsTest {
protected:
    void rect(uint8_t col, uint8_t row, uint8_t w, uint8_t h) {
        g_ram[WINDOW_POS] = col;
        g_ram[WINDOW_POS + 1] = row;
        g_ram[WINDOW_SIZE] = w;
        g_ram[WINDOW_SIZE + 1] = h;
    }
    // With both indices at 0, scripts_queue(0) returns only what the routine under test queued,
    // and XFER_QUEUE_WR afterwards counts the bytes it added.
    void empty_queue() {
        g_ram[XFER_QUEUE_RD] = 0;
        g_ram[XFER_QUEUE_WR] = 0;
    }
};

// One expected tile row, for example row_of(1, 2, 3, 10) gives 1, then eight 2s, then 3.
std::vector<uint8_t> row_of(uint8_t first, uint8_t mid, uint8_t last, int w) {
    std::vector<uint8_t> r(w, mid);
    r.front() = first;
    r.back() = last;
    return r;
}

TEST_F(WindowsTest, FrameQueuesRowsThenTheAttributeBytesOfTheWindow) {
    for (uint8_t nt : {0, 1}) {
        ScriptsCart c;
        scripts_start(c);
        empty_queue();
        rect(2, 6, 10, 14);
        g_ram[PALETTE_TAG] = 2;
        g_ram[SCROLL_NT] = nt;
        g_ram[WINDOW_MODE] = 7;
        func_8EF1_b12();
        // Nametable 1 sits $400 above nametable 0. Column 2, row 6 is $2000 + 6 * 32 + 2 = $20C2,
        // and the 18 records are 14 tile rows followed by 4 attribute rows.
        uint16_t base = nt ? 0x400 : 0;
        auto recs = scripts_queue(0);
        ASSERT_EQ(recs.size(), 18u);
        for (int r = 0; r < 14; r++) {
            SCOPED_TRACE(r);
            EXPECT_EQ(recs[r].addr, base + 0x20C2 + 32 * r);
            EXPECT_FALSE(recs[r].vertical);
            if (r == 0) EXPECT_EQ(recs[r].data, row_of(1, 2, 3, 10));
            else if (r == 13) EXPECT_EQ(recs[r].data, row_of(5, 2, 6, 10));
            else EXPECT_EQ(recs[r].data, row_of(4, 0, 4, 10));
        }
        // Blocks 1-5 of block rows 3-9 take palette 2.
        EXPECT_EQ(recs[14].addr, base + 0x23C8);
        // Palette 2 puts 10 in a two-bit field. $80 is the bottom-right quadrant only (tile rows
        // 6-7, columns 2-3) and $A0 is the bottom pair. In the rows below, $88 is the right pair
        // and $AA is all four.
        EXPECT_EQ(recs[14].data, (std::vector<uint8_t>{0x80, 0xA0, 0xA0}));
        for (int k = 1; k < 4; k++) {
            EXPECT_EQ(recs[14 + k].addr, base + 0x23C8 + 8 * k);
            EXPECT_EQ(recs[14 + k].data, (std::vector<uint8_t>{0x88, 0xAA, 0xAA}));
        }
        // 206 is 152 data bytes (14 × 10 + 4 × 3) plus 54, which is three for each of the 18
        // records.
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], 206);
        EXPECT_EQ(g_ram[WINDOW_MODE], 0);
    }
}

TEST_F(WindowsTest, EraseSendsTheSameAttributeBytesThenTheRoomTiles) {
    ScriptsCart c;
    scripts_start(c);
    empty_queue();
    rect(2, 6, 10, 14);
    func_9002_b12();
    auto recs = scripts_queue(0);
    // The order is reversed from the frame: the four attribute rows come first, then the 14 tile
    // rows. Only addresses and lengths are checked.
    ASSERT_EQ(recs.size(), 18u);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(recs[k].addr, 0x23C8 + 8 * k);
        EXPECT_EQ(recs[k].data.size(), 3u);
    }
    for (int r = 0; r < 14; r++) {
        EXPECT_EQ(recs[4 + r].addr, 0x20C2 + 32 * r);
        EXPECT_EQ(recs[4 + r].data.size(), 10u);
    }
    EXPECT_EQ(g_ram[WINDOW_MODE], 1);
}

TEST_F(WindowsTest, BlockPalettesLandInTheirTwoBitFields) {
    ScriptsCart c;
    scripts_start(c);
    struct Case {
        uint8_t col, row, index, pal, byte;
    } cases[] = {{0, 0, 0, 3, 0x03}, {1, 0, 0, 2, 0x08}, {0, 1, 0, 1, 0x10}, {1, 1, 0, 3, 0xC0},
                 {5, 3, 10, 2, 0x80}, {15, 14, 63, 1, 0x04}};
    // The index is row / 2 * 8 + col / 2, so (5, 3) gives 10 and (15, 14) gives 63. An odd column
    // shifts the palette left by 2 and an odd row by 4, so (1, 1) with palette 3 gives $C0.
    for (const Case& k : cases) {
        std::fill(&g_ram[WINDOW_ATTR_BUF], &g_ram[WINDOW_ATTR_BUF + 64], 0x00);
        g_ram[CELL_COL] = k.col;
        g_ram[CELL_ROW] = k.row;
        g_cpu.y = 0x5C;
        g_cpu.a = k.pal;
        func_880E_b12();
        EXPECT_EQ(g_cpu.x, k.index);
        EXPECT_EQ(g_cpu.y, 0x5C);
        EXPECT_EQ(g_ram[WINDOW_ATTR_BUF + k.index], k.byte) << int(k.col) << "," << int(k.row);
    }
    // Other fields of the byte are kept.
    std::fill(&g_ram[WINDOW_ATTR_BUF], &g_ram[WINDOW_ATTR_BUF + 64], 0xFF);
    g_ram[CELL_COL] = 1;
    g_ram[CELL_ROW] = 0;
    g_cpu.a = 0;
    func_880E_b12();
    // Palette 0 at (1, 0) clears only bits 2-3 of $FF, leaving $F3.
    EXPECT_EQ(g_ram[WINDOW_ATTR_BUF], 0xF3);
}

TEST_F(WindowsTest, CharacterRule) {
    ScriptsCart c;
    scripts_start(c);
    struct Case {
        uint8_t code, tile;
    } cases[] = {{0x20, 0x00}, {0x41, 0x10}, {0x5A, 0x29}, {0x30, 0x30}, {0x39, 0x39}, {0x21, 0x21}, {0xFF, 0xCE},
                 {0x1F, 0x1F}, {0x40, 0x40}, {0x42, 0x11}};
    // A space becomes tile 0, and codes from $41 up move down by $31 ($5A gives $29, and $FF gives
    // $CE too). The other codes tried keep their value.
    for (const Case& k : cases) {
        g_cpu.a = k.code;
        func_8EB3_b12();
        EXPECT_EQ(g_cpu.a, k.tile) << int(k.code);
    }
}

TEST_F(WindowsTest, ItemNamesComeFromTheCategoryTableAtSixteenBytesASlot) {
    ScriptsCart c;
    // Code $43 takes table entry $43 >> 5 = 2 and slot $43 & $1F = 3 of 16 bytes, so $B070. Code
    // $91 takes entry 4 and slot 17, so $B1F0 + $110 = $B300.
    c.put(0x9B33, {0x00, 0x00, 0x40, 0x00, 0xF0});  // low bytes by category
    c.put(0x9B38, {0x00, 0x00, 0xB0, 0x00, 0xB1});  // high bytes
    c.put(0xB040 + 0x30, {5, 'S', 'H', 'I', 'E', 'L'});
    c.put(0xB1F0 + 0x110, {3, 'A', ' ', '7'});
    scripts_start(c);
    struct Case {
        uint8_t code;
        std::vector<uint8_t> tiles;
    } cases[] = {{0x43, {0x22, 0x17, 0x18, 0x14, 0x1B}}, {0x91, {0x10, 0x00, 0x37}}};
    for (const Case& k : cases) {
        empty_queue();
        g_ram[CELL_COL] = 4;
        g_ram[CELL_ROW] = 2;
        g_ram[SCROLL_NT] = 0;
        g_cpu.a = k.code;
        func_8C36_b12();
        auto recs = scripts_queue(0);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].addr, 0x2044);
        EXPECT_EQ(recs[0].data, k.tiles) << int(k.code);
        EXPECT_EQ(g_ram[ARGS + 2], 0);
        EXPECT_EQ(g_cpu.x, g_ram[XFER_QUEUE_WR]);
    }
}

TEST_F(WindowsTest, EntryListDrawsEachStringTwoRowsApart) {
    ScriptsCart c;
    c.put(0xA400 + 0x20, {2, 'A', 'B'});
    c.put(0xA400 + 0x50, {1, 'C'});
    scripts_start(c);
    empty_queue();
    rect(2, 6, 10, 8);
    // Names are 16 bytes per item code from $A400, so items 2 and 5 read $A420 and $A450.
    g_ram[ARGS] = 0x00;
    g_ram[ARGS + 1] = 0xA4;
    g_ram[MENU_ITEMS] = 2;
    g_ram[MENU_ITEMS + 1] = 5;
    g_ram[MENU_COUNT] = 2;
    func_8E6B_b12();
    auto recs = scripts_queue(0);
    ASSERT_EQ(recs.size(), 2u);
    // Entries start two columns and two rows inside the window's corner (row 8, $2104), and each
    // next entry is two rows lower.
    EXPECT_EQ(recs[0].addr, 0x2104);
    EXPECT_EQ(recs[0].data, (std::vector<uint8_t>{0x10, 0x11}));
    EXPECT_EQ(recs[1].addr, 0x2144);
    EXPECT_EQ(recs[1].data, (std::vector<uint8_t>{0x12}));
}

TEST_F(WindowsTest, IconSlotTwoPlacesTilesFortyEightToFourtyB) {
    ScriptsCart c;
    scripts_start(c);
    empty_queue();
    g_ram[CELL_COL] = 3;
    g_ram[CELL_ROW] = 10;
    g_cpu.x = 2;
    g_cpu.y = 0x77;
    g_cpu.a = 0x81;
    func_8C58_b12();
    EXPECT_EQ(g_cpu.x, 2);
    EXPECT_EQ(g_cpu.y, 0x77);
    auto recs = scripts_queue(0);
    ASSERT_GE(recs.size(), 2u);
    // The icon's pattern tiles go first, from CHR $1480.
    EXPECT_EQ(recs.front().addr, 0x1480);
    const auto& top = recs[recs.size() - 2];
    const auto& bottom = recs.back();
    EXPECT_EQ(top.addr, 0x2143);
    EXPECT_EQ(top.data, (std::vector<uint8_t>{0x48, 0x49}));
    EXPECT_EQ(bottom.addr, 0x2163);
    EXPECT_EQ(bottom.data, (std::vector<uint8_t>{0x4A, 0x4B}));
}

TEST_F(WindowsTest, ListCursorWrapsAndDrawsAtTheWindowsRow) {
    struct Case {
        uint8_t pressed, cursor, want;
        bool sound;
    } cases[] = {{0x08, 0, 5, true}, {0x04, 5, 0, true}, {0x04, 2, 3, true},
                 {0x08, 3, 2, true}, {0x0C, 3, 2, true}, {0x00, 4, 4, false},
                 {0x04, 4, 5, true}, {0x08, 1, 0, true}};  // next to the wraps
    ScriptsCart c;
    scripts_start(c);
    // Up ($08) from 0 wraps to count - 1 = 5, and Down ($04) from 5 wraps to 0. With both held
    // ($0C), Up wins. SFX_NUMBER starts at $80 so that a call with no move shows no write of $0B.
    for (const Case& k : cases) {
        rect(2, 6, 10, 14);
        g_ram[MENU_COUNT] = 6;
        g_ram[MENU_CURSOR] = k.cursor;
        g_ram[PAD1_PRESSED] = k.pressed;
        g_ram[SFX_NUMBER] = 0x80;
        func_9056_b12();
        SCOPED_TRACE(int(k.pressed) * 256 + k.cursor);
        EXPECT_EQ(g_ram[MENU_CURSOR], k.want);
        if (k.sound) EXPECT_EQ(g_ram[SFX_NUMBER], 0x0B);
        else EXPECT_EQ(g_ram[SFX_NUMBER], 0x80);
        // X stays at 24, and Y moves 16 pixels per entry from 31.
        EXPECT_EQ(g_ram[SPRITE_X], 24);
        EXPECT_EQ(g_ram[SPRITE_Y], 31 + 16 * k.want);
    }
}

}  // namespace
