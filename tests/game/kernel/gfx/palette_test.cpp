// Palette loads into palette_buf from bank 11, the fade levels, the queued
// upload command, and the way through the queue into palette memory.

#include <gtest/gtest.h>

#include <cstring>

#include "game/kernel/kernel.h"
#include "tests/game/kernel/gfx/gfx_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

constexpr int PAL_BANK = 11;
// Subtracted from each colour at fade levels 0-3; a colour smaller than the subtrahend becomes $0F
// instead.
constexpr uint8_t FADE[4] = {0x00, 0x10, 0x20, 0x3F};  // $D0E0-$D0E3

// Bank-11 bytes: palettes 0-3 hold the 64 colours $00-$3F in order; the
// rest differ from their neighbours; none is $FF (the caller's bank).
uint8_t pal_byte(uint16_t a) { return a < 0x8040 ? (uint8_t)(a & 0x3F) : (uint8_t)(((a * 5) ^ (a >> 6)) & 0x3F); }

// Bank 11's first 1 KB gets pal_byte values, so each palette record can be told apart. The fade
// table and queue command 0 go into bank 15 at the addresses the routines read.
TkCart palette_cart() {
    TkCart c = gfx_cart();
    for (uint32_t a = 0x8000; a < 0x8400; a++) tk_cart_put(c, PAL_BANK, (uint16_t)a, {pal_byte((uint16_t)a)});
    tk_cart_put(c, 15, 0xD0E0, {FADE[0], FADE[1], FADE[2], FADE[3]});
    tk_cart_put(c, 15, 0xCFBC, {0x15, 0xD0});  // queue command 0: the palette upload $D016
    return c;
}

class Palette : public ::testing::Test {
protected:
    TkCart cart = palette_cart();
    void SetUp() override {
        ASSERT_TRUE(gfx_boot(cart));
        // $3D marks bytes that a load must not write; each test checks the other half against it.
        for (int i = 0; i < 32; i++) g_ram[PALETTE_BUF + i] = 0x3D;
    }
    // Reads the cartridge image, not the mapped machine, so it gives bank 11's bytes whatever bank
    // is mapped.
    uint8_t rom(uint16_t a) const { return gfx_cart_byte(cart, PAL_BANK, a); }
    // Both the mapper's bank and the game's RAM copy of it must name the caller's bank again.
    void expect_caller_bank() {
        EXPECT_EQ(g_current_bank, GFX_CALLER_BANK);
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], GFX_CALLER_BANK);
    }
    // PTR2 holds the low byte and $09 the high byte; the loaders leave the pointer on the record
    // they read.
    uint16_t ptr2() const { return (uint16_t)(g_ram[PTR2] | g_ram[0x09] << 8); }
};

TEST_F(Palette, BackgroundPaletteFillsTheFirstHalfAndTheTag) {
    struct Case {
        uint8_t n;
        uint16_t rec;
    } cases[] = {{0, 0x8000}, {4, 0x8040}, {0x10, 0x8100}, {0x13, 0x8130}, {0x1F, 0x81F0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        for (int i = 0; i < 32; i++) g_ram[PALETTE_BUF + i] = 0x3D;
        g_cpu.a = k.n;
        g_cpu.x = 0x77;
        uint8_t s = g_cpu.s;

        func_D03B();

        EXPECT_EQ(g_ram[PALETTE_TAG], rom((uint16_t)(0x81F0 + k.n)));
        for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], rom((uint16_t)(k.rec + i))) << i;
        for (int i = 16; i < 32; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], 0x3D) << i;
        EXPECT_EQ(ptr2(), k.rec);
        // The registers on return are pinned exactly: A = 1, X = the caller's bank, Y = $FF.
        EXPECT_EQ(g_cpu.a, 1);
        EXPECT_EQ(g_cpu.x, GFX_CALLER_BANK);
        EXPECT_EQ(g_cpu.y, 0xFF);
        EXPECT_EQ(g_cpu.s, s);
        expect_caller_bank();
    }
}

TEST_F(Palette, SpritePaletteFillsTheSecondHalf) {
    struct Case {
        uint8_t n;
        uint16_t rec;
    } cases[] = {{0, 0x81C0}, {2, 0x81E0}, {4, 0x8200}, {5, 0x8210}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        for (int i = 0; i < 32; i++) g_ram[PALETTE_BUF + i] = 0x3D;
        g_ram[PALETTE_TAG] = 0x5E;
        g_cpu.a = k.n;

        func_D062();

        EXPECT_EQ(g_ram[SPR_PALETTE_NO], k.n);
        for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[PALETTE_BUF + 16 + i], rom((uint16_t)(k.rec + i))) << i;
        for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], 0x3D) << i;
        EXPECT_EQ(g_ram[PALETTE_TAG], 0x5E);
        EXPECT_EQ(ptr2(), k.rec);
        EXPECT_EQ(g_cpu.a, 1);
        EXPECT_EQ(g_cpu.x, GFX_CALLER_BANK);
        EXPECT_EQ(g_cpu.y, 0xFF);
        expect_caller_bank();
    }
}

TEST_F(Palette, FadeDarkensEveryColourAtEveryLevel) {
    for (int level = 0; level < 4; level++) {
        for (uint8_t n = 0; n < 4; n++) {
            g_ram[FADE_LEVEL] = (uint8_t)level;
            g_ram[PALETTE_TAG] = 0x5E;
            uint8_t wr = g_ram[XFER_QUEUE_WR];
            g_cpu.a = n;

            func_D0AD();

            for (int j = 0; j < 16; j++) {
                uint8_t c = (uint8_t)(n * 16 + j);  // the colours $00-$3F
                // Colour c = 16n + j. At level 2, $25 gives $25 - $20 = $05, while $1F is below
                // $20 and gives $0F.
                uint8_t want = c >= FADE[level] ? (uint8_t)(c - FADE[level]) : 0x0F;
                ASSERT_EQ(g_ram[PALETTE_BUF + j], want) << "level " << level << " colour " << int(c);
            }
            // The upload command byte 0 is stored at the old write index; X returns the advanced
            // index.
            EXPECT_EQ(g_ram[0x500 + wr], 0x00);  // upload queued
            EXPECT_EQ(g_ram[XFER_QUEUE_WR], (uint8_t)(wr + 1));
            EXPECT_EQ(g_cpu.x, g_ram[XFER_QUEUE_WR]);
            EXPECT_EQ(g_ram[PALETTE_TAG], 0x5E);
            EXPECT_EQ(g_cpu.y, 0xFF);
            expect_caller_bank();
        }
    }
    // The two cases by name: $25 at level 1 gives $15, $05 borrows to black.
    g_ram[FADE_LEVEL] = 1;
    // In pal_byte's layout, entry 5 of palette 2 is $25 and entry 5 of palette 0 is $05.
    g_cpu.a = 2;
    func_D0AD();
    EXPECT_EQ(g_ram[PALETTE_BUF + 5], 0x15);
    g_cpu.a = 0;
    func_D0AD();
    EXPECT_EQ(g_ram[PALETTE_BUF + 5], 0x0F);
}

TEST_F(Palette, UploadCommandIsAppendedWithoutARoomTest) {
    struct Case {
        uint8_t wr, next;
    } cases[] = {{0x10, 0x11}, {0xFF, 0x00}};
    for (const Case& k : cases) {
        // A read index one past the write index means a full queue. The routine still stores and
        // advances, and a write index of $FF wraps to $00.
        g_ram[XFER_QUEUE_RD] = (uint8_t)(k.wr + 1);  // a full queue: no room, no wait
        g_ram[XFER_QUEUE_WR] = k.wr;
        g_ram[0x500 + k.wr] = 0x55;

        func_D090();

        EXPECT_EQ(g_ram[0x500 + k.wr], 0x00);
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], k.next);
        EXPECT_EQ(g_cpu.a, 0);
        EXPECT_EQ(g_cpu.x, k.next);
    }
}

TEST_F(Palette, FixedLoadersQueueTheirPalette) {
    struct Case {
        void (*fn)();
        uint8_t n;
    } cases[] = {{func_D005, 4}, {func_D00D, 7}};
    // func_D00D's expected palette, 7, is the value stored here; func_D005 is expected to load
    // palette 4 whatever this byte holds.
    g_ram[BG_PALETTE_NO] = 7;
    for (const Case& k : cases) {
        uint8_t wr = g_ram[XFER_QUEUE_WR];
        k.fn();
        for (int i = 0; i < 16; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], rom((uint16_t)(0x8000 + 16 * k.n + i))) << i;
        EXPECT_EQ(g_ram[PALETTE_TAG], rom((uint16_t)(0x81F0 + k.n)));
        EXPECT_EQ(g_ram[0x500 + wr], 0x00);
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], (uint8_t)(wr + 1));
        EXPECT_EQ(g_cpu.a, 0);
        expect_caller_bank();
    }
}

TEST_F(Palette, TimesSixteenSplitsIntoLowAndHighPart) {
    struct Case {
        uint8_t n, a, hi;
    } cases[] = {{0x00, 0x00, 0x00}, {0x01, 0x10, 0x00}, {0x1F, 0xF0, 0x01}, {0x80, 0x00, 0x08}, {0xFF, 0xF0, 0x0F}};
    for (const Case& k : cases) {
        g_cpu.a = k.n;
        g_cpu.c = 1;
        g_ram[0x09] = 0xAA;
        func_D09B();
        EXPECT_EQ(g_cpu.a, k.a);
        EXPECT_EQ(g_ram[0x09], k.hi);
        EXPECT_EQ(g_cpu.y, 0);
        EXPECT_EQ(g_cpu.c, 0);
    }
}

TEST_F(Palette, QueuedPaletteReachesPaletteMemoryInTheNmi) {
    gfx_set_ppuctrl(0x80);
    // The palette loads and func_D090 only fill palette_buf and queue the command; the NMI handler
    // must drain the queue, so it is checked first.
    ASSERT_TRUE(gfx_nmi_counts_frames()) << "the game's NMI handler func_C999 does not count frames";
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[NMI_READY] = 1;
    g_ram[STATUS_SPLIT] = 0xFF;
    memset(g_ppu_pal, 0x30, sizeof g_ppu_pal);
    g_cpu.a = 1;
    func_D03B();
    g_cpu.a = 3;
    func_D062();
    func_D090();

    ASSERT_TRUE(gfx_run_frame());

    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
    // $3F10/$3F14/$3F18/$3F1C are entries 0/4/8/12: the sprite half's first
    // colours, written last, are what those entries hold.
    for (int i = 0; i < 32; i++) {
        // Entries 0, 4, 8 and 12 share memory with 16, 20, 24 and 28, which are written later and
        // win. For example, i = 4 expects palette_buf[20].
        int last = ((i & 3) == 0 && i < 16) ? i + 16 : i;
        EXPECT_EQ(gfx_ppu_peek((uint16_t)(0x3F00 + i)), g_ram[PALETTE_BUF + last]) << i;
    }
    // Background palette 1 starts at $8010 and sprite palette 3 at $81C0 + $30 = $81F0, so these
    // are entry 1 of each half.
    EXPECT_EQ(gfx_ppu_peek(0x3F01), rom(0x8011));
    EXPECT_EQ(gfx_ppu_peek(0x3F11), rom(0x81F1));
}

}  // namespace
