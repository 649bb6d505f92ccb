// Screen off / display on through real host frames, the nametable clear and
// PPU fill, the sprite clear with and without the split sprite, the sprite
// clear with frame wait and the sprite-order swap.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "tests/game/kernel/gfx/gfx_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

// Split sprite tables: Y at $CB96/$CB97, X at $CB98/$CB99.
constexpr uint8_t SPLIT_Y[2] = {0x1F, 0x27};
// Entry k of SPLIT_Y and SPLIT_X together give one split sprite: the clear through func_CB47 takes
// entry 0 and the one through func_CB3F takes entry 1.
constexpr uint8_t SPLIT_X[2] = {0xF8, 0x10};

// Writes the four split-sprite bytes into bank 15 at $CB96, so the sprite clears read known Y and
// X values instead of whatever the base cart holds there.
TkCart display_cart() {
    TkCart c = gfx_cart();
    tk_cart_put(c, 15, 0xCB96, {SPLIT_Y[0], SPLIT_Y[1], SPLIT_X[0], SPLIT_X[1]});
    return c;
}

// PPUMASK as each host frame's NMI left it.
std::vector<uint8_t> s_masks;
// Only the "game_post_nmi" step pushes a value, so s_masks gets one PPUMASK entry per host frame,
// taken after that frame's NMI ran.
void record_mask(const char* step) {
    if (strcmp(step, "game_post_nmi") == 0) s_masks.push_back(g_ppu.mask);
}

// Each test boots a fresh cart. TearDown removes the trace so that frames run by later code no
// longer push into s_masks.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gfx_boot(display_cart()));
        s_masks.clear();
    }
    void TearDown() override { host_frame_set_trace(nullptr); }

    // Display on, NMIs on, lag NMIs (nmi_ready = 1), no split, mask $1E.
    bool start_frames() {
        gfx_set_ppuctrl(0x80);
        // The frame-count check runs only after PPUCTRL has NMIs on. A false return lets NEED_NMI
        // end the test with its message instead of waiting on frames that never count.
        if (!gfx_nmi_counts_frames()) return false;
        g_ram[PPUMASK_SHADOW] = 0x1E;
        // Shadow and register both hold $1E, so a frame that still has the display on records $1E,
        // as the drain test's first frame does.
        nes_write(0x2001, 0x1E);
        g_ram[NMI_DISPLAY_ON] = 1;
        g_ram[NMI_READY] = 1;
        g_ram[STATUS_SPLIT] = 0xFF;
        host_frame_set_trace(record_mask);
        return true;
    }
};

// Built on ASSERT_TRUE, so it can only be used in a void test body, and a failure returns from
// that body at once.
#define NEED_NMI() ASSERT_TRUE(start_frames()) << "the game's NMI handler func_C999 does not count frames"

TEST_F(Display, ScreenOffWithEmptyQueueTakesExactlyTwoDisplayOffFrames) {
    NEED_NMI();
    // A non-zero variant makes the later expectation of 0 show that screen off clears it.
    g_ram[SPLIT_VARIANT] = 1;
    g_cpu.x = 0x12;
    g_cpu.y = 0x34;
    uint8_t fc = g_ram[FRAME_COUNTER];
    uint64_t frames = gfx_frames();
    // The stack pointer must come back unchanged, so every push inside the call is pulled again.
    uint8_t s = g_cpu.s;

    func_CAF7();

    EXPECT_EQ(gfx_frames() - frames, 2u);
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(fc + 2));
    EXPECT_EQ(s_masks, (std::vector<uint8_t>{0x00, 0x00}));  // PPUMASK 0 from the first
    EXPECT_EQ(g_ram[DISPLAY_OFF_FRAMES], 2);
    EXPECT_EQ(g_ram[NMI_DISPLAY_ON], 0);
    EXPECT_EQ(g_ram[SPLIT_VARIANT], 0);
    EXPECT_EQ(g_cpu.a, 2);
    EXPECT_EQ(g_cpu.x, 0x12);
    EXPECT_EQ(g_cpu.y, 0x34);
    EXPECT_EQ(g_cpu.s, s);
}

TEST_F(Display, ScreenOffDrainsTheQueueBeforeTheDisplayGoesOff) {
    NEED_NMI();
    gfx_ppu_poke(0x2041, 0x00);
    gfx_ppu_poke(0x2042, 0x00);
    // One data record: 2 bytes to $2041.
    const uint8_t rec[] = {0x02, 0x20, 0x41, 0xAB, 0xCD};
    // The five record bytes go to $0500 onward, and read index 0 with write index 5 mark exactly
    // them as pending.
    for (int i = 0; i < 5; i++) g_ram[0x500 + i] = rec[i];
    g_ram[XFER_QUEUE_RD] = 0;
    g_ram[XFER_QUEUE_WR] = 5;
    uint64_t frames = gfx_frames();

    func_CAF7();

    EXPECT_EQ(gfx_ppu_peek(0x2041), 0xAB);
    EXPECT_EQ(gfx_ppu_peek(0x2042), 0xCD);
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]);
    // Three frames: in the first the display is still on ($1E) while the record is flushed, then
    // come the two display-off frames.
    EXPECT_EQ(gfx_frames() - frames, 3u);
    EXPECT_EQ(s_masks, (std::vector<uint8_t>{0x1E, 0x00, 0x00}));
}

TEST_F(Display, DisplayOnLeavesPpumaskToTheNextNmi) {
    struct Case {
        void (*fn)();
        uint8_t status_split;
        uint8_t oam_slot;
    } cases[] = {{func_CB17, 0x00, 1}, {func_CB27, 0xFF, 0}};
    for (const Case& k : cases) {
        // Reboots for each case, because the first case leaves the split state and the masks of
        // its frame behind.
        ASSERT_TRUE(gfx_boot(display_cart()));
        s_masks.clear();
        NEED_NMI();
        g_ram[NMI_DISPLAY_ON] = 0;  // as screen off leaves it
        nes_write(0x2001, 0x00);

        k.fn();
        EXPECT_EQ(g_ppu.mask, 0x00);
        EXPECT_EQ(g_ram[NMI_DISPLAY_ON], 1);
        EXPECT_EQ(g_ram[STATUS_SPLIT], k.status_split);
        EXPECT_EQ(g_ram[OAM_SLOT], k.oam_slot);
        EXPECT_EQ(g_cpu.a, 1);
        EXPECT_EQ(g_cpu.y, 0);

        g_ram[STATUS_SPLIT] = 0xFF;  // keep the NMI off the split wait
        ASSERT_TRUE(gfx_run_frame());
        EXPECT_EQ(g_ppu.mask, 0x1E);
    }
}

// ORs $80 into the shadow: $10 becomes $90, which is written to PPUCTRL and left in A.
TEST_F(Display, NmiOnSetsBit7OfShadowAndPpuctrl) {
    g_ram[PPUCTRL_SHADOW] = 0x10;
    func_CB2F();
    EXPECT_EQ(g_ram[PPUCTRL_SHADOW], 0x90);
    EXPECT_EQ(g_ppu.ctrl, 0x90);
    EXPECT_EQ(g_cpu.a, 0x90);
}

TEST_F(Display, NametableClearFillsBothTablesAndAttributes) {
    for (uint16_t a = 0x2000; a < 0x2800; a++) gfx_ppu_poke(a, 0xAA);
    // A marker below $2000 shows that the clear starts at $2000 and writes nothing before it.
    gfx_ppu_poke(0x1FFF, 0x99);
    g_cpu.x = 0x77;

    func_CABC();

    for (uint16_t a = 0x2000; a < 0x2800; a++) {
        uint8_t want = (a & 0x3FF) >= 0x3C0 ? 0x55 : 0x20;
        ASSERT_EQ(gfx_ppu_peek(a), want) << std::hex << a;
    }
    EXPECT_EQ(gfx_ppu_peek(0x1FFF), 0x99);
    EXPECT_EQ(gfx_ppu_addr() & 0x3FFF, 0x2800);  // last write at $27FF
    // The fill byte $20 is left in TMP4 when the clear returns.
    EXPECT_EQ(g_ram[TMP4], 0x20);
    EXPECT_EQ(g_cpu.a, 0x55);
    EXPECT_EQ(g_cpu.x, 0);
    EXPECT_EQ(g_cpu.y, 0);
}

TEST_F(Display, PpuFillCountsAsTheLoopsDo) {
    // X counts the first pass; every later pass runs X from 0, 256 writes.
    struct Case {
        uint8_t x, y;
        int writes;
    } cases[] = {{3, 1, 3}, {0, 1, 256}, {0, 2, 512}, {3, 2, 259}};
    for (const Case& k : cases) {
        for (uint16_t a = 0x2000; a < 0x2400; a++) gfx_ppu_poke(a, 0x00);
        // The address is set high byte first, to $2010; $200F stays 0, so no write lands before
        // the start.
        nes_write(0x2006, 0x20);
        nes_write(0x2006, 0x10);
        g_cpu.a = 0x6C;
        g_cpu.x = k.x;
        g_cpu.y = k.y;

        func_CAED();

        int n = 0;
        // Counts only the unbroken run of $6C from $2010; the largest case, 512 writes, ends at
        // $2210, inside the cleared table.
        for (uint16_t a = 0x2010; a < 0x2400 && gfx_ppu_peek(a) == 0x6C; a++) n++;
        EXPECT_EQ(n, k.writes) << "X=" << int(k.x) << " Y=" << int(k.y);
        EXPECT_EQ(gfx_ppu_peek(0x200F), 0x00);
        EXPECT_EQ(gfx_ppu_addr() & 0x3FFF, 0x2010 + k.writes);
        EXPECT_EQ(g_cpu.x, 0);
        EXPECT_EQ(g_cpu.y, 0);
    }
}

// Fills the sprite buffer and the sprite-clear bytes with recognisable values.
void fill_sprites() {
    // The XOR with $5A keeps the low bits of each Y byte (offsets divisible by 4) at 2, so none of
    // them equals $F0 before the clear.
    for (int i = 0; i < 256; i++) g_ram[0x700 + i] = (uint8_t)(i ^ 0x5A);
    for (int a = 0x33; a <= 0x39; a++) g_ram[a] = 0x77;
    g_ram[OAM_SLOT] = 0x77;
    g_ram[SPLIT_VARIANT] = 0x42;
}

TEST_F(Display, SpriteClearHidesSpritesWithAndWithoutTheSplitSprite) {
    struct Case {
        const char* name;
        void (*fn)();
        uint8_t status_split, split_variant;
        int split;  // table entry of the split sprite, -1 none
    } cases[] = {{"CB4F", func_CB4F, 0xFF, 0x42, -1},
                 {"CB47", func_CB47, 0x00, 0x00, 0},
                 {"CB3F", func_CB3F, 0x01, 0x01, 1}};
    struct Flip {
        uint8_t before, after;
    } flips[] = {{0x80, 0x00}, {0x81, 0x00}, {0x00, 0x80}, {0x7F, 0x80}};
    for (const Case& k : cases) {
        for (const Flip& f : flips) {
            SCOPED_TRACE(k.name);
            fill_sprites();
            g_ram[OAM_FLIP] = f.before;
            g_cpu.x = 0x3C;

            k.fn();

            EXPECT_EQ(g_ram[STATUS_SPLIT], k.status_split);
            EXPECT_EQ(g_ram[SPLIT_VARIANT], k.split_variant);
            EXPECT_EQ(g_ram[OAM_FLIP], f.after) << std::hex << int(f.before);
            for (int a : {0x33, 0x34, 0x35, 0x37, 0x38, 0x39}) EXPECT_EQ(g_ram[a], 0) << std::hex << a;
            EXPECT_EQ(g_ram[0x36], 0x77);
            int first = 0;
            if (k.split >= 0) {
                // The split sprite takes buffer slot 0 with tile $7F and attribute $23, and
                // OAM_SLOT 1 points the next sprite past it.
                EXPECT_EQ(g_ram[OAM_SLOT], 1);
                EXPECT_EQ(g_ram[OAM_SHADOW], SPLIT_Y[k.split]);
                EXPECT_EQ(g_ram[0x701], 0x7F);
                EXPECT_EQ(g_ram[0x702], 0x23);
                EXPECT_EQ(g_ram[0x703], SPLIT_X[k.split]);
                first = 1;
            } else {
                EXPECT_EQ(g_ram[OAM_SLOT], 0);
            }
            // Every other sprite gets Y $F0 and keeps its tile, attribute and X bytes as filled.
            for (int i = first * 4; i < 256; i++) {
                uint8_t want = (i & 3) == 0 ? 0xF0 : (uint8_t)(i ^ 0x5A);
                ASSERT_EQ(g_ram[0x700 + i], want) << "byte " << i;
            }
            EXPECT_EQ(g_cpu.a, f.after);
            EXPECT_EQ(g_cpu.y, 0);
            EXPECT_EQ(g_cpu.x, 0x3C);
        }
    }
}

TEST_F(Display, SpriteClearWithFrameWaitCopiesTheHiddenBufferToOam) {
    NEED_NMI();
    fill_sprites();
    // OAM is set to $11 first, so matching the buffer afterwards shows the copy happened during
    // the waited frame.
    memset(g_ppu_oam, 0x11, sizeof g_ppu_oam);
    g_ram[OAM_DMA_REQUEST] = 0;
    g_cpu.x = 0x3C;
    uint8_t fc = g_ram[FRAME_COUNTER];
    uint64_t frames = gfx_frames();

    func_CB9A();

    EXPECT_EQ(gfx_frames() - frames, 1u);
    EXPECT_EQ(g_cpu.a, fc);
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(fc + 1));
    EXPECT_EQ(g_ram[OAM_DMA_REQUEST], 0);  // the lag NMI's copy took the request
    EXPECT_EQ(0, memcmp(g_ppu_oam, &g_ram[OAM_SHADOW], 256));
    EXPECT_EQ(g_ppu_oam[0], SPLIT_Y[0]);
    // Sprite 1 is already hidden at $F0, behind the split sprite in slot 0.
    EXPECT_EQ(g_ppu_oam[4], 0xF0);
    EXPECT_EQ(g_cpu.y, 0);
    EXPECT_EQ(g_cpu.x, 0x3C);
}

TEST_F(Display, SpriteOrderSwapTradesTheHalvesAndUndoesItself) {
    uint8_t orig[256];
    for (int i = 0; i < 256; i++) orig[i] = g_ram[0x700 + i] = (uint8_t)(i * 7 + 3);
    uint8_t s = g_cpu.s;

    func_CBA8();

    for (int n = 0; n < 64; n++) {
        // Sprites 0 and 32 stay in place, and the others trade halves: sprite 5 takes sprite 37's
        // four bytes, and sprite 40 takes sprite 8's.
        int from = (n == 0 || n == 32) ? n : (n < 32 ? n + 32 : n - 32);
        for (int b = 0; b < 4; b++) ASSERT_EQ(g_ram[0x700 + n * 4 + b], orig[from * 4 + b]) << "sprite " << n;
    }
    EXPECT_EQ(g_cpu.x, 0x80);  // X ran from 4 alongside Y from $84 to its wrap
    EXPECT_EQ(g_cpu.y, 0);
    EXPECT_EQ(g_cpu.s, s);

    // A second swap restores the buffer byte for byte, since the exchange is its own inverse.
    func_CBA8();
    EXPECT_EQ(0, memcmp(orig, &g_ram[OAM_SHADOW], 256));
}

}  // namespace
