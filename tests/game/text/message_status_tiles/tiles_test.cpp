// Tile sets, portraits, the font upload and the bank-restore tail; the
// pattern copy and status-bar set-up; item icons.
#include <cstring>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "kit/draw_probe.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "text_fixture.h"

namespace {

// Bank 8 of the tile-set fixture: the list table at offset $0100, set t's
// list at offset $0200 + $40 t, patterns at offset $1000.
uint8_t tile_pattern(int n, int j) { return (uint8_t)(n * 5 + j * 11 + 1); }

// Words at $800E and $8010 are little-endian offsets into the bank. Set t's list pointer sits at
// $8100 + 2t. For example, set 3's pointer at $8106 holds $02C0, so its list lies at $82C0.
TkCart tileset_cart(const std::vector<std::vector<uint8_t>>& lists) {
    TkCart c = text_cart();
    tk_cart_put(c, 8, 0x800E, {0x00, 0x01});
    tk_cart_put(c, 8, 0x8010, {0x00, 0x10});
    for (size_t t = 0; t < lists.size(); t++) {
        uint16_t off = (uint16_t)(0x0200 + 0x40 * t);
        tk_cart_put(c, 8, (uint16_t)(0x8100 + 2 * t), {(uint8_t)off, (uint8_t)(off >> 8)});
        tk_cart_put_bytes(c, 8, (uint16_t)(0x8000 + off), lists[t].data(), lists[t].size());
    }
    // 256 tiles of 16 bytes fill 4096 bytes at $9000. Tile n byte j holds tile_pattern(n, j), so
    // each uploaded tile shows which tile number was read.
    std::vector<uint8_t> pats(4096);
    for (int n = 0; n < 256; n++)
        for (int j = 0; j < 16; j++) pats[16 * n + j] = tile_pattern(n, j);
    tk_cart_put_bytes(c, 8, 0x9000, pats.data(), pats.size());
    return c;
}

// Bank 10 everywhere: a byte that names its own address.
uint8_t bank10_byte(uint16_t addr) { return (uint8_t)(addr ^ (addr >> 8) ^ 0x5A); }

// The whole 16 KiB of bank 10 is filled, so any byte copied from it can be checked against its
// source address.
TkCart bank10_cart() {
    TkCart c = text_cart();
    std::vector<uint8_t> b(16384);
    for (int i = 0; i < 16384; i++) b[i] = bank10_byte((uint16_t)(0x8000 + i));
    tk_cart_put_bytes(c, 10, 0x8000, b.data(), b.size());
    return c;
}

class Tiles : public TextTest {};

// Twenty tiles of 16 bytes go from $0900 to $0A3F, leaving XFER_ADDR at $0A40. A and Y end at the
// count, 20. The old palette number 5 is saved and palette 2 is selected.
TEST_F(Tiles, LoadQueuesEveryListedTileAndSwapsThePalette) {
    std::vector<uint8_t> list;
    for (int i = 0; i < 20; i++) list.push_back((uint8_t)(i * 13 + 1));  // numbers above 16 too
    list.push_back(0xFF);
    text_start(tileset_cart({{0xFF}, {0xFF}, {0xFF}, list}));
    // With 0xEE filled first, the byte at $0A40 shows whether the load wrote past its last tile.
    text_ppu_fill(0x0900, 0x200, 0xEE);
    text_nmi_flushing();
    g_ram[SPR_PALETTE_NO] = 5;
    uint8_t s = g_cpu.s;
    g_cpu.a = 3;
    func_F24D();
    EXPECT_EQ(g_cpu.a, 20);
    EXPECT_EQ(g_cpu.y, 20);
    EXPECT_EQ(g_cpu.x, 14);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(text_bank(), 14);
    EXPECT_EQ(g_ram[TILE_SET], 3);
    EXPECT_EQ(g_ram[SPR_PALETTE_SAVED], 5);
    EXPECT_EQ(g_ram[SPR_PALETTE_NO], 2);
    EXPECT_EQ(g_ram[XFER_ADDR] | g_ram[XFER_ADDR + 1] << 8, 0x0A40);
    // Pattern memory is only read after the queue has been flushed into the model.
    text_drain();
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 16; j++)
            ASSERT_EQ(text_ppu((uint16_t)(0x0900 + 16 * i + j)), tile_pattern(list[i], j)) << "tile " << i;
    EXPECT_EQ(text_ppu(0x0A40), 0xEE);
}

TEST_F(Tiles, EmptyListStillHidesTheSpritesAndLoadsPalette2) {
    text_start(tileset_cart({{0xFF}}));
    text_nmi_counting();
    g_ram[0x0700] = 0x40;
    uint8_t wr = g_ram[T_WR];
    g_cpu.a = 0;
    func_F24D();
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(g_cpu.y, 0);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_ram[SPR_PALETTE_NO], 2);
    // OAM entries 1 to 63 get 0xF0, which hides them. Entry 0 is not checked.
    for (int e = 1; e < 64; e++) ASSERT_EQ(g_ram[0x0700 + 4 * e], 0xF0) << "entry " << e;
    // Only the palette upload command was queued.
    EXPECT_EQ(g_ram[T_WR], (uint8_t)(wr + 1));
    EXPECT_EQ(g_ram[T_RING + wr], 0x00);
}

TEST_F(Tiles, NoSetOnlyStoresTheNumber) {
    // Numbers with bit 7 set mean no set. Only TILE_SET is stored, and A and X keep the number.
    // The byte at $1A does not change, nothing is queued, and the palette stays as it was.
    for (uint8_t a : {0x80, 0xFF}) {
        text_start(tileset_cart({{0xFF}}));
        text_nmi_counting();
        uint8_t frame = g_ram[0x1A], wr = g_ram[T_WR];
        g_ram[SPR_PALETTE_NO] = 5;
        g_cpu.a = a;
        func_F24D();
        EXPECT_EQ(g_ram[TILE_SET], a);
        EXPECT_EQ(g_cpu.a, a);
        EXPECT_EQ(g_cpu.x, a);
        EXPECT_EQ(cpu_flag_n(), 1);
        EXPECT_EQ(g_ram[0x1A], frame) << "no frame waited";
        EXPECT_EQ(g_ram[T_WR], wr);
        EXPECT_EQ(g_ram[SPR_PALETTE_NO], 5);
    }
}

// The bank mapped in each frame that comes while the object graphics reload
// runs (-1: no such frame yet).
int s_reload_bank;
// On each "input" step, if func_C28D is on the recorded call stack, the mapped bank is noted. A
// non-14 bank is never replaced by a later 14, so the result is 14 only if every such frame had
// bank 14. The loop is capped by RECOMP_STACK_DEPTH in case the top runs past it.
void reload_bank_trace(const char* step) {
    if (strcmp(step, "input") != 0) return;
    for (int i = 0; i < g_recomp_stack_top && i < RECOMP_STACK_DEPTH; i++)
        if (!strcmp(g_recomp_stack[i], "func_C28D")) {
            if (s_reload_bank < 0 || g_current_bank != 14) s_reload_bank = g_current_bank;
            return;
        }
}

TEST_F(Tiles, UnloadRestoresThePaletteAndReloadsWithBank14) {
    text_start(tileset_cart({{0xFF}}));
    text_nmi_flushing();  // the reload waits until the queue is empty
    text_map_bank(3);
    g_ram[TILE_SET] = 3;
    g_ram[SPR_PALETTE_SAVED] = 6;
    for (int s = 0; s < 8; s++) g_ram[OBJ_TYPE + s] = 0xFF;  // no objects: nothing to upload
    g_ram[CHR_LOAD_PTR] = 0x40;
    g_ram[CHR_LOAD_PTR + 1] = 0x0C;
    // One record left in the queue: the reload's closing wait sees a frame.
    uint8_t wr = g_ram[T_WR];
    // A record of length 1 to address $2010 with data $55. The write index wraps as a uint8_t,
    // like the ring.
    for (uint8_t b : {0x01, 0x20, 0x10, 0x55}) g_ram[T_RING + wr++] = b;
    g_ram[T_WR] = wr;
    s_reload_bank = -1;
    // The trace is cleared right after the call so later tests do not record into s_reload_bank.
    host_frame_set_trace(reload_bank_trace);
    func_F281();
    host_frame_set_trace(nullptr);
    EXPECT_EQ(g_ram[TILE_SET], 0xFF);
    // The palette number comes back from SPR_PALETTE_SAVED, and the bank mapped before the call
    // (3) is restored.
    EXPECT_EQ(g_ram[SPR_PALETTE_NO], 6);
    EXPECT_EQ(text_bank(), 3);
    EXPECT_EQ(s_reload_bank, 14) << "the reload ran with bank 14 mapped";
    EXPECT_EQ(g_ram[CHR_LOAD_PTR] | g_ram[CHR_LOAD_PTR + 1] << 8, 0x0900) << "the reload starts the tiles at $0900";
    EXPECT_EQ(g_ram[T_RD], g_ram[T_WR]) << "the reload returns with the queue empty";
    EXPECT_EQ(text_ppu(0x2010), 0x55);
}

// The portrait's three metasprites of set 2 go to the real renderer with
// the recording set of kit/draw_probe.h: each leaves one sprite whose tile
// is its number plus the portrait's tile offset $90.
TEST_F(Tiles, PortraitDrawsThreeMetaspritesOfItsRun) {
    struct Case {
        uint8_t set, a, first, second, third;
    };
    // $F2DF-$F2E2 = 1, 2, 3, 4.
    const Case cases[] = {{3, 2, 15, 16, 19}, {60, 1, 44, 46, 47}, {0, 3, 0, 2, 4}};
    for (const Case& k : cases) {
        TkCart c = text_cart();
        tk_cart_put(c, 15, 0xF2DF, {1, 2, 3, 4});
        probe_cart(c);
        text_start(c);
        probe_reset();
        g_ram[TILE_SET] = k.set;
        // Flip bits are set in SPRITE_ATTR beforehand. The draws must come out unflipped, and the
        // byte is left at 0.
        g_ram[SPRITE_ATTR] = 0xC0;
        uint8_t s = g_cpu.s;
        g_cpu.a = k.a;
        func_F29B();
        std::vector<ProbeDraw> d = probe_draws();
        std::vector<uint8_t> drawn;
        for (const ProbeDraw& p : d) drawn.push_back(p.tile);
        EXPECT_EQ(drawn, (std::vector<uint8_t>{(uint8_t)(k.first + 0x90), (uint8_t)(k.second + 0x90),
                                               (uint8_t)(k.third + 0x90)}))
            << "set " << (int)k.set;
        for (const ProbeDraw& p : d) EXPECT_EQ(p.attr & 0xC0, 0) << "not flipped";
        EXPECT_EQ(g_ram[SPRITE_ATTR], 0);
        EXPECT_EQ(g_cpu.s, s);
    }
}

// With no set loaded, the call returns with A, X, Y and S as they were, and the dispatcher records
// no miss.
TEST_F(Tiles, PortraitWithoutASetDrawsNothing) {
    text_start(text_cart());
    g_ram[TILE_SET] = 0xFF;
    g_cpu.a = 0x03;
    g_cpu.x = 0x44;
    g_cpu.y = 0x55;
    uint8_t s = g_cpu.s;
    uint64_t mark = g_dispatch_diag.dispatch_miss_count;
    func_F29B();
    EXPECT_EQ(g_cpu.a, 0x03);
    EXPECT_EQ(g_cpu.x, 0x44);
    EXPECT_EQ(g_cpu.y, 0x55);
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(g_dispatch_diag.dispatch_miss_count, mark);
}

// The 0x300 font bytes make 96 glyphs of 8 bytes. Each glyph is written to both planes, at $1200 +
// 16g and $1208 + 16g, so the PPU address ends at $1200 + 96 × 16 = $1800.
TEST_F(Tiles, FontBecomesTwoPlaneTilesFrom1200) {
    TkCart c = text_cart();
    std::vector<uint8_t> font(0x300);
    for (int i = 0; i < 0x300; i++) font[i] = (uint8_t)(i * 3 + 1);
    tk_cart_put_bytes(c, 13, 0x8000, font.data(), font.size());
    text_start(c);
    uint8_t s = g_cpu.s;
    func_F3A5();
    for (int g = 0; g < 96; g++)
        for (int i = 0; i < 8; i++) {
            ASSERT_EQ(text_ppu((uint16_t)(0x1200 + 16 * g + i)), font[8 * g + i]) << "glyph " << g;
            ASSERT_EQ(text_ppu((uint16_t)(0x1208 + 16 * g + i)), font[8 * g + i]) << "glyph " << g;
        }
    EXPECT_EQ(g_ppu.addr, 0x1800);
    EXPECT_EQ(g_cpu.a, 1);
    EXPECT_EQ(g_cpu.x, 14);
    EXPECT_EQ(g_cpu.y, 8);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(text_bank(), 14);
}

TEST_F(Tiles, BankRestoreTailAndItsEntries) {
    struct Case {
        void (*fn)();
        bool pushed;  // the bank lies on the stack
        uint8_t a, c;
    };
    // The bank comes from the stack for func_F3D6 and func_F30F, and from A = 5 for func_F3D7 and
    // func_F310. All four cases expect bank 5 mapped, X = 5, Y untouched, carry set and the stack
    // balanced.
    const Case cases[] = {
        {func_F3D6, true, 0x00, 0},   // pull, map
        {func_F3D7, false, 0x05, 0},  // X = A, map
        {func_F30F, true, 0x00, 1},   // pull, map, carry set
        {func_F310, false, 0x05, 1},
    };
    for (const Case& k : cases) {
        text_start(text_cart());
        uint8_t s = g_cpu.s;
        if (k.pushed) {
            g_ram[0x100 + g_cpu.s] = 5;
            g_cpu.s = (uint8_t)(g_cpu.s - 1);
        }
        g_cpu.a = k.a;
        g_cpu.y = 0x33;
        g_cpu.c = 0;
        k.fn();
        EXPECT_EQ(text_bank(), 5);
        EXPECT_EQ(g_current_bank, 5);
        EXPECT_EQ(g_cpu.x, 5);
        EXPECT_EQ(g_cpu.y, 0x33);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.s, s);
    }
}

TEST_F(Tiles, PatternCopyMovesWholeTilesAndAdvancesTheSource) {
    struct Case {
        uint8_t tiles;
        uint16_t src, dst, src_after;
        int bytes;
        uint8_t y_after;
    };
    // Y tiles of 16 bytes are copied from bank X. 60 tiles move 960 bytes, and the source goes
    // from $8140 to $8440. Y = 0 copies 256 tiles, 4096 bytes. In both cases Y ends at the low
    // byte of the bytes copied: $3C0 gives $C0.
    const Case cases[] = {{60, 0x8140, 0x1000, 0x8440, 960, 0xC0}, {0, 0x8000, 0x0000, 0x9000, 4096, 0x00}};
    for (const Case& k : cases) {
        text_start(bank10_cart());
        g_ram[TILE_COPY_SRC] = (uint8_t)k.src;
        g_ram[TILE_COPY_SRC + 1] = (uint8_t)(k.src >> 8);
        g_ram[XFER_ADDR] = (uint8_t)k.dst;
        g_ram[XFER_ADDR + 1] = (uint8_t)(k.dst >> 8);
        g_cpu.x = 10;
        g_cpu.y = k.tiles;
        func_F89E();
        for (int i = 0; i < k.bytes; i++)
            ASSERT_EQ(text_ppu((uint16_t)(k.dst + i)), bank10_byte((uint16_t)(k.src + i))) << "byte " << i;
        EXPECT_EQ(g_ram[TILE_COPY_SRC] | g_ram[TILE_COPY_SRC + 1] << 8, k.src_after);
        EXPECT_EQ(g_cpu.y, k.y_after);
        EXPECT_EQ(g_ram[ARGS], 0);
        EXPECT_EQ(g_cpu.x, 14);
        EXPECT_EQ(text_bank(), 14);
    }
}

// Labels of the fixture: positions at $F8CB, runs at $F8D2.
const uint8_t LABEL_POS[7] = {0x22, 0x2A, 0x44, 0x4C, 0x62, 0x6A, 0x78};
// Each run is written to $F8D2 with a terminating 0, in order. Label k is expected at $2000 +
// LABEL_POS[k].
const std::vector<std::vector<uint8_t>> LABELS = {{0x11, 0x12}, {0x13},       {0x14, 0x15, 0x16}, {0x17},
                                                  {0x18, 0x19}, {0x1A},       {0x1B, 0x1C}};

TkCart statusbar_cart() {
    TkCart c = bank10_cart();
    tk_cart_put_bytes(c, 15, 0xF8CB, LABEL_POS, 7);
    std::vector<uint8_t> text;
    for (const auto& l : LABELS) {
        text.insert(text.end(), l.begin(), l.end());
        text.push_back(0);
    }
    tk_cart_put_bytes(c, 15, 0xF8D2, text.data(), text.size());
    // Special item 2's tiles at $B4EC.
    tk_cart_put(c, 10, 0xB4EC, {0x10, 0x21, 0x32, 0xFF});
    return c;
}

TEST_F(Tiles, StatusBarSetUpLaysOutLabelsIconAndTiles) {
    text_start(statusbar_cart());
    // With 0xAA filled first, the cells the set-up clears become visible.
    text_ppu_fill(0x2000, 0x80, 0xAA);
    g_ram[SEL_ITEM] = 2;
    // The set-up copies the same 60 tiles from $8140 to $1000 as the first pattern-copy case. It
    // sets meters to 10 cells and clears $2000-$207F apart from the labels.
    func_F8EB();
    EXPECT_EQ(g_ram[METER_MAX_TILES], 10);
    EXPECT_EQ(g_ram[TILE_COPY_SRC] | g_ram[TILE_COPY_SRC + 1] << 8, 0x8440);
    EXPECT_EQ(g_ram[XFER_ADDR] | g_ram[XFER_ADDR + 1] << 8, 0x1000);
    EXPECT_EQ(text_bank(), 14);
    std::vector<uint8_t> expect(0x80, 0x00);
    for (int k = 0; k < 7; k++)
        for (size_t i = 0; i < LABELS[k].size(); i++) {
            EXPECT_EQ(text_ppu((uint16_t)(0x2000 + LABEL_POS[k] + i)), LABELS[k][i]) << "label " << k;
            expect[LABEL_POS[k] + i] = LABELS[k][i];
        }
    const uint8_t icon[4] = {0x10, 0x21, 0x32, 0xFF};
    for (int t = 0; t < 4; t++)
        for (int j = 0; j < 16; j++)
            ASSERT_EQ(text_ppu((uint16_t)(0x13C0 + 16 * t + j)), bank10_byte((uint16_t)(0x8500 + 16 * icon[t] + j)));
    for (int i = 0; i < 960; i++) ASSERT_EQ(text_ppu((uint16_t)(0x1000 + i)), bank10_byte((uint16_t)(0x8140 + i)));
    for (int i = 0; i < 0x80; i++) ASSERT_EQ(text_ppu((uint16_t)(0x2000 + i)), expect[i]) << "cell " << i;
}

TEST_F(Tiles, NoSelectedItemGivesABlankIcon) {
    text_start(statusbar_cart());
    text_map_bank(3);
    text_ppu_fill(0x13C0, 0x40, 0xAA);
    g_ram[SEL_ITEM] = 0xFF;
    // With no selected item, the 64 icon bytes are zeroed, and bank 3 is mapped again afterwards.
    func_FBAF();
    for (int i = 0; i < 0x40; i++) ASSERT_EQ(text_ppu((uint16_t)(0x13C0 + i)), 0);
    EXPECT_EQ(text_bank(), 3);
}

TEST_F(Tiles, PatternAddressOfATileNumber) {
    struct Case {
        uint8_t n;
        uint16_t addr;
    };
    // The address is $8500 + 16n: $3C gives $8500 + $3C0 = $88C0, and $FF gives $94F0. A ends as
    // the high byte, carry clear, and X and Y are kept.
    const Case cases[] = {{0x00, 0x8500}, {0x10, 0x8600}, {0xFF, 0x94F0}, {0x3C, 0x88C0}};
    text_start(text_cart());
    for (const Case& k : cases) {
        g_cpu.a = k.n;
        g_cpu.x = 0x12;
        g_cpu.y = 0x34;
        g_cpu.c = 1;
        func_FBF0();
        EXPECT_EQ(g_ram[ARGS] | g_ram[ARGS + 1] << 8, k.addr) << "tile " << (int)k.n;
        EXPECT_EQ(g_cpu.a, k.addr >> 8);
        EXPECT_EQ(g_cpu.c, 0);
        EXPECT_EQ(g_cpu.x, 0x12);
        EXPECT_EQ(g_cpu.y, 0x34);
    }
}

TkCart icon_cart() {
    TkCart c = bank10_cart();
    tk_cart_put(c, 15, 0xFC5B, {0xA0, 0xB0, 0xC0, 0xD0, 0xE4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4});
    // The special items' entries are 4 bytes apart: item 2 at $B4EC, item 3 at $B4F0.
    tk_cart_put(c, 10, 0xB4F0, {0x07, 0x18, 0x29, 0xFE});  // special item 3
    // Group 1 starts at $B4B0, so icon 5 is at $B4B0 + 4 × 5 = $B4C4.
    tk_cart_put(c, 10, 0xB4C4, {0x31, 0x42, 0x53, 0x64});  // group 1, icon 5
    return c;
}

// Pattern bytes of four tile numbers, in order.
std::vector<uint8_t> icon_bytes(std::initializer_list<uint8_t> tiles) {
    std::vector<uint8_t> out;
    for (uint8_t n : tiles)
        for (int j = 0; j < 16; j++) out.push_back(bank10_byte((uint16_t)(0x8500 + 16 * n + j)));
    return out;
}

std::vector<uint8_t> ppu_bytes(uint16_t addr, int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; i++) out.push_back(text_ppu((uint16_t)(addr + i)));
    return out;
}

TEST_F(Tiles, SelectingAnItemQueuesTheSameIconTheStatusBarShows) {
    text_start(icon_cart());
    text_nmi_flushing();
    text_map_bank(3);
    g_cpu.a = 3;
    // Selecting item 3 queues its four tiles for $13C0. XFER_ADDR ends 64 bytes on, at $1400, and
    // the caller's bank 3 stays mapped.
    func_FC0B();
    EXPECT_EQ(g_ram[SEL_ITEM], 3);
    EXPECT_EQ(g_ram[XFER_ADDR] | g_ram[XFER_ADDR + 1] << 8, 0x1400);
    EXPECT_EQ(g_cpu.a, 1);
    EXPECT_EQ(g_cpu.x, 3);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(text_bank(), 3);
    text_drain();
    EXPECT_EQ(ppu_bytes(0x13C0, 64), icon_bytes({0x07, 0x18, 0x29, 0xFE}));
    // The direct upload of the status-bar set-up gives the same four tiles.
    text_nmi_off();
    text_ppu_fill(0x13C0, 64, 0);
    func_FBAF();
    EXPECT_EQ(ppu_bytes(0x13C0, 64), icon_bytes({0x07, 0x18, 0x29, 0xFE}));
}

TEST_F(Tiles, AnyIconCodeQueuesItsTableEntryAtTheAddress) {
    text_start(icon_cart());
    text_nmi_flushing();
    g_ram[XFER_ADDR] = 0x00;
    g_ram[XFER_ADDR + 1] = 0x15;
    g_cpu.a = 0x25;  // group 1 ($B4B0), icon 5
    // The four tiles are queued at XFER_ADDR, which advances by 64 from $1500 to $1540.
    func_FC18();
    EXPECT_EQ(g_ram[XFER_ADDR] | g_ram[XFER_ADDR + 1] << 8, 0x1540);
    text_drain();
    EXPECT_EQ(ppu_bytes(0x1500, 64), icon_bytes({0x31, 0x42, 0x53, 0x64}));
}

}  // namespace
