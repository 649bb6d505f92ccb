// Pattern-memory uploads: object tiles through the transfer queue (queued
// records, and through real NMIs into pattern memory), the fixed tile set of
// bank 8 and the area tile blocks of bank 4, each from its bank and with the
// caller's bank mapped again.

#include <gtest/gtest.h>

#include "game/kernel/kernel.h"
#include "tests/game/kernel/gfx/gfx_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

constexpr int LOW_BANK = 6;   // object types below $37
constexpr int HIGH_BANK = 7;  // object types $37 and above

// Tile bytes of the object banks: never $FF, different per bank.
uint8_t tile_byte(int bank, uint16_t addr) { return (uint8_t)((addr * 7 + (addr >> 8) + bank * 13) & 0x7F); }

// Where the tiles of a type lie in its bank.
uint16_t tiles_of(int type) {
    return type < 0x37 ? (uint16_t)(0x9000 + type * 0x40) : (uint16_t)(0xA000 + (type - 0x37) * 0x100);
}

// Tile counts at $CE1B.
struct TypeCount {
    int type, count;
};
constexpr TypeCount COUNTS[] = {{3, 3}, {5, 0}, {0x36, 1}, {0x37, 2}, {0x38, 1}, {0x40, 14}};

// Area blocks: source word at $CF07 + 2n, page at $CF19 + n, pages at $CF22 + n.
struct Block {
    int n;
    uint16_t src;
    uint8_t page, pages;
};
constexpr Block BLOCKS[] = {{0, 0x8000, 0x10, 2}, {2, 0xA123, 0x00, 1}, {8, 0x9F00, 0x1A, 3}};

TkCart upload_cart() {
    TkCart c = gfx_cart();
    for (int bank : {LOW_BANK, HIGH_BANK, 4, 8})
        for (uint32_t a = 0x8000; a < 0xC000; a++) tk_cart_put(c, bank, (uint16_t)a, {tile_byte(bank, (uint16_t)a)});
    // Object banks: word $8000 = offset of the pointer table, entries offsets.
    tk_cart_put(c, LOW_BANK, 0x8000, {0x00, 0x01});  // table at $8100
    for (int t = 0; t < 0x37; t++) {
        uint16_t off = (uint16_t)(tiles_of(t) - 0x8000);
        tk_cart_put(c, LOW_BANK, (uint16_t)(0x8100 + 2 * t), {(uint8_t)off, (uint8_t)(off >> 8)});
    }
    tk_cart_put(c, HIGH_BANK, 0x8000, {0x00, 0x02});  // table at $8200
    for (int t = 0x37; t < 0x50; t++) {
        uint16_t off = (uint16_t)(tiles_of(t) - 0x8000);
        tk_cart_put(c, HIGH_BANK, (uint16_t)(0x8200 + 2 * (t - 0x37)), {(uint8_t)off, (uint8_t)(off >> 8)});
    }
    for (const TypeCount& k : COUNTS) tk_cart_put(c, 15, (uint16_t)(0xCE1B + k.type), {(uint8_t)k.count});
    // Bank 8: the fixed tile set at offset $1234.
    tk_cart_put(c, 8, 0x8008, {0x34, 0x12});
    for (const Block& b : BLOCKS) {
        tk_cart_put(c, 15, (uint16_t)(0xCF07 + 2 * b.n), {(uint8_t)b.src, (uint8_t)(b.src >> 8)});
        tk_cart_put(c, 15, (uint16_t)(0xCF19 + b.n), {b.page});
        tk_cart_put(c, 15, (uint16_t)(0xCF22 + b.n), {b.pages});
    }
    return c;
}

class Upload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gfx_boot(upload_cart())); }

    void expect_caller_bank() {
        EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], GFX_CALLER_BANK);
    }
    static int bank_of(int type) { return type < 0x37 ? LOW_BANK : HIGH_BANK; }
    static void set_type(int type) {
        g_ram[SPAWN_TYPE] = (uint8_t)type;
        g_ram[OBJ_GFX_BANK] = (uint8_t)bank_of(type);
    }
};

TEST_F(Upload, ObjectTilesGoIntoTheQueueOneRecordPerTile) {
    func_CD6F();
    EXPECT_EQ(g_cpu.a, 0);
    set_type(3);
    uint8_t s = g_cpu.s;

    func_CDB5();

    EXPECT_EQ(g_ram[OBJ_TILES_WORK], 0x90);
    ASSERT_EQ(g_ram[XFER_QUEUE_WR], 3 * 19);
    for (int k = 0; k < 3; k++) {
        const uint8_t* r = &g_ram[0x500 + 19 * k];
        EXPECT_EQ(r[0], 0x10);
        EXPECT_EQ(r[1], 0x09);
        EXPECT_EQ(r[2], 0x10 * k);
        for (int j = 0; j < 16; j++)
            ASSERT_EQ(r[3 + j], tile_byte(LOW_BANK, (uint16_t)(tiles_of(3) + 16 * k + j))) << k << "/" << j;
    }
    EXPECT_EQ(g_ram[CHR_LOAD_PTR] | g_ram[0x99] << 8, 0x0930);
    EXPECT_EQ(g_ram[OBJ_TILES_PTR] | g_ram[0x97] << 8, tiles_of(3) + 48);
    EXPECT_EQ(g_ram[0x9B], 0);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 0);  // nothing consumed: NMIs are off
    EXPECT_EQ(g_cpu.s, s);
    expect_caller_bank();
}

TEST_F(Upload, FirstTileNumberWrapsInsideThePatternTable) {
    // A type without tiles: only the tile number and the locate step run.
    struct Case {
        uint16_t cursor;
        uint8_t tile;
    } cases[] = {{0x0900, 0x90}, {0x1000, 0x00}, {0x0FF0, 0xFF}, {0x1230, 0x23}};
    for (const Case& k : cases) {
        g_ram[CHR_LOAD_PTR] = (uint8_t)k.cursor;
        g_ram[0x99] = (uint8_t)(k.cursor >> 8);
        g_ram[XFER_QUEUE_WR] = g_ram[XFER_QUEUE_RD] = 0x40;
        set_type(5);

        func_CDB5();

        EXPECT_EQ(g_ram[OBJ_TILES_WORK], k.tile) << std::hex << k.cursor;
        EXPECT_EQ(g_ram[0x9B], 0);
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x40);  // nothing queued
        EXPECT_EQ(g_ram[CHR_LOAD_PTR] | g_ram[0x99] << 8, k.cursor);
        expect_caller_bank();
    }
}

TEST_F(Upload, LocateReadsThePointerTableOfTheTypesRange) {
    struct Case {
        int type, entry_bank;
        uint16_t table;
    } cases[] = {{3, LOW_BANK, 0x8100}, {0x36, LOW_BANK, 0x8100}, {0x37, HIGH_BANK, 0x8200}, {0x38, HIGH_BANK, 0x8200}};
    for (const Case& k : cases) {
        set_type(k.type);
        g_cpu.y = 0x55;

        func_CD78();

        EXPECT_EQ(g_ram[PTR0] | g_ram[0x03] << 8, k.table) << std::hex << k.type;
        EXPECT_EQ(g_ram[OBJ_TILES_PTR] | g_ram[0x97] << 8, tiles_of(k.type)) << std::hex << k.type;
        int count = -1;
        for (const TypeCount& tc : COUNTS)
            if (tc.type == k.type) count = tc.count;
        EXPECT_EQ(g_ram[0x9B], count);
        EXPECT_EQ(g_cpu.x, GFX_CALLER_BANK);
        EXPECT_EQ(g_cpu.a, 1);
        expect_caller_bank();
    }
}

TEST_F(Upload, ObjectTilesReachPatternMemoryThroughTheNmi) {
    gfx_set_ppuctrl(0x80);
    ASSERT_TRUE(gfx_nmi_counts_frames()) << "the game's NMI handler func_C999 does not count frames";
    g_ram[NMI_DISPLAY_ON] = 1;     // display on
    g_ram[NMI_READY] = 1;     // lag NMIs: flush without the joypads
    g_ram[STATUS_SPLIT] = 0xFF;  // no split
    for (int a = 0x0900; a < 0x0A00; a++) g_chr_ram[a] = 0xEE;
    func_CD6F();
    set_type(0x40);  // 14 tiles: more than the queue holds at once
    uint64_t frames = gfx_frames();

    func_CDB5();
    for (int i = 0; i < 10 && g_ram[XFER_QUEUE_RD] != g_ram[XFER_QUEUE_WR]; i++) ASSERT_TRUE(gfx_run_frame());

    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
    EXPECT_GE(gfx_frames() - frames, 5u);  // at most three tiles per NMI
    for (int i = 0; i < 14 * 16; i++)
        ASSERT_EQ(g_chr_ram[0x0900 + i], tile_byte(HIGH_BANK, (uint16_t)(tiles_of(0x40) + i))) << i;
    EXPECT_EQ(g_chr_ram[0x0900 + 14 * 16], 0xEE);
    EXPECT_EQ(g_ram[CHR_LOAD_PTR] | g_ram[0x99] << 8, 0x0900 + 14 * 16);
    expect_caller_bank();
}

TEST_F(Upload, FixedTileSetFillsPatternMemory0400To08FF) {
    g_chr_ram[0x03FF] = 0xEE;
    g_chr_ram[0x0900] = 0xEE;

    func_CE80();

    for (int i = 0; i < 1280; i++) ASSERT_EQ(g_chr_ram[0x0400 + i], tile_byte(8, (uint16_t)(0x9234 + i))) << i;
    EXPECT_EQ(g_chr_ram[0x03FF], 0xEE);
    EXPECT_EQ(g_chr_ram[0x0900], 0xEE);
    EXPECT_EQ(gfx_ppu_addr() & 0x3FFF, 0x0900);
    expect_caller_bank();
}

TEST_F(Upload, AreaBlockCopiesItsPagesAndOneByteMore) {
    for (const Block& b : BLOCKS) {
        SCOPED_TRACE(b.n);
        for (int a = 0; a < 0x2000; a++) g_chr_ram[a] = 0xEE;
        g_ram[CHR_BLOCK] = (uint8_t)b.n;
        gfx_set_ppuctrl(0x84);  // increment 32 until the routine sets +1

        func_CEB8();

        int start = b.page * 256, n = b.pages * 256 + 1;
        for (int i = 0; i < n; i++) ASSERT_EQ(g_chr_ram[start + i], tile_byte(4, (uint16_t)(b.src + i))) << i;
        if (start + n < 0x2000) {
            EXPECT_EQ(g_chr_ram[start + n], 0xEE);
        }
        if (start > 0) {
            EXPECT_EQ(g_chr_ram[start - 1], 0xEE);
        }
        EXPECT_EQ(g_ram[PPUCTRL_SHADOW], 0x80);
        EXPECT_EQ(g_ppu.ctrl, 0x80);
        expect_caller_bank();
    }
}

}  // namespace
