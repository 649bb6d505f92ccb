// The renderer: cell placement, mirroring, the behind bits, clipping, the
// slot order and budget, and what every draw leaves behind.
#include <cstring>

#include "game/sprites/sprites.h"
#include "runtime/nes.h"
#include "sprites_fixture.h"

namespace {

// 2 x 2: offsets -8/-16, mirror axis 8; cells ($10,$01), empty, ($F8,$41),
// ($12,$80).
const std::vector<uint8_t> TWO_BY_TWO = {0x11, 0xF8, 0xF0, 0x08, 0x10, 0x01, 0xFF, 0xF8, 0x41, 0x12, 0x80};
constexpr int TWO_BY_TWO_NO = 0x20;

using Bytes = std::vector<uint8_t>;

class RenderTest : public SpritesTest {
protected:
    // Draws set-0 metasprite `no` at the anchor with bank 12 mapped.
    void draw(int no, uint8_t x, uint8_t y, uint8_t attr = 0, uint8_t tile_add = 0, uint8_t behind = 0) {
        g_ram[0x27] = x;
        g_ram[0x28] = y;
        g_ram[0x29] = attr;
        g_ram[0x33] = tile_add;
        g_ram[0x26] = behind;
        sp_map(12);
        s_before = g_cpu.s;
        g_cpu.a = (uint8_t)no;
        func_F057();
    }
    uint8_t s_before = 0;
};

TEST_F(RenderTest, TwoByTwoLandsInInterleavedSlots) {
    const struct {
        uint8_t flip;
        int e0, e1, e2;  // buffer entries of the three drawn cells
    } cases[] = {{0x00, 0, 32, 1}, {0x80, 32, 0, 33}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flip);
        TkCart c = sp_cart();
        sp_put_record(c, 0, TWO_BY_TWO_NO, SP_FREE, TWO_BY_TWO);
        sp_start(c);
        g_ram[0x1C] = k.flip;
        draw(TWO_BY_TWO_NO, 0x80, 0x60, 0x00, 0x10);
        EXPECT_EQ(sp_entry(k.e0), (Bytes{0x70, 0x20, 0x01, 0x78}));
        EXPECT_EQ(sp_entry(k.e1), (Bytes{0x78, 0x08, 0x41, 0x78}));  // tile $F8 + $10
        EXPECT_EQ(sp_entry(k.e2), (Bytes{0x78, 0x22, 0x80, 0x80}));
        EXPECT_EQ(sp_written(), 3);
        EXPECT_EQ(g_ram[0x25], 0x21);
        EXPECT_EQ(g_ram[0x33], 0);
        EXPECT_EQ(g_ram[0x26], 0);
        EXPECT_EQ(g_ram[0x02], 0x08);  // header byte 3
        EXPECT_EQ(g_cpu.a, 0);
        EXPECT_EQ(g_cpu.x, 12);
        EXPECT_EQ(g_cpu.y, 7);  // data index after the last cell
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(cpu_flag_z(), 1);
        EXPECT_EQ(cpu_flag_n(), 0);
        EXPECT_EQ(g_cpu.s, s_before);
        EXPECT_EQ(sp_mapped(), 12);
        EXPECT_EQ(g_ram[0x100], 12);
    }
}

TEST_F(RenderTest, MirrorFlipsAndBehindBits) {
    const struct {
        const char* name;
        uint8_t attr, behind;
        Bytes e0, e32, e1;
        uint8_t attr_after;
    } cases[] = {
        {"mirrored, behind mask 1", 0x40, 0x01, {0x70, 0x20, 0x61, 0x80}, {0x78, 0x08, 0x21, 0x80},
         {0x78, 0x22, 0xC0, 0x78}, 0x40},
        {"unmirrored, behind mask 1: left column", 0x00, 0x01, {0x70, 0x20, 0x21, 0x78},
         {0x78, 0x08, 0x61, 0x78}, {0x78, 0x22, 0x80, 0x80}, 0x00},
        {"unmirrored, behind mask 3: both columns", 0x00, 0x03, {0x70, 0x20, 0x21, 0x78},
         {0x78, 0x08, 0x61, 0x78}, {0x78, 0x22, 0xA0, 0x80}, 0x00},
        {"both flips, low bits dropped", 0xFF, 0x00, {0x70, 0x20, 0xC1, 0x80}, {0x78, 0x08, 0x81, 0x80},
         {0x78, 0x22, 0x40, 0x78}, 0xC0},
        {"vertical flip only: rows keep their order", 0x80, 0x00, {0x70, 0x20, 0x81, 0x78},
         {0x78, 0x08, 0xC1, 0x78}, {0x78, 0x22, 0x00, 0x80}, 0x80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TkCart c = sp_cart();
        sp_put_record(c, 0, TWO_BY_TWO_NO, SP_FREE, TWO_BY_TWO);
        sp_start(c);
        draw(TWO_BY_TWO_NO, 0x80, 0x60, k.attr, 0x10, k.behind);
        EXPECT_EQ(sp_entry(0), k.e0);
        EXPECT_EQ(sp_entry(32), k.e32);
        EXPECT_EQ(sp_entry(1), k.e1);
        EXPECT_EQ(g_ram[0x29], k.attr_after);
        EXPECT_EQ(g_ram[0x26], 0);
        EXPECT_EQ(g_cpu.s, s_before);
        EXPECT_EQ(sp_mapped(), 12);
    }
}

// The mirrored origin moves by 2 x axis - 8 x W, sign-extended into the
// high byte: a negative shift must not push the grid off the screen.
TEST_F(RenderTest, MirrorShiftIsSignExtended) {
    const struct {
        uint8_t axis;
        int x_first, x_second;  // X of each row's first and second data cell
    } cases[] = {{0x08, 0x80, 0x78}, {0x0C, 0x88, 0x80}, {0x00, 0x70, 0x68}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.axis);
        TkCart c = sp_cart();
        sp_put_record(c, 0, 1, SP_FREE, {0x01, 0xF8, 0x00, k.axis, 0x01, 0x00, 0x02, 0x00});
        sp_start(c);
        draw(1, 0x80, 0x40, 0x40);
        EXPECT_EQ(sp_entry(0), (Bytes{0x60, 0x01, 0x40, (uint8_t)k.x_first}));
        EXPECT_EQ(sp_entry(32), (Bytes{0x60, 0x02, 0x40, (uint8_t)k.x_second}));
    }
    // 16 columns with axis 0: the shift is $80, i.e. -128.
    TkCart c = sp_cart();
    std::vector<uint8_t> wide = {0x0F, 0x00, 0x00, 0x00};
    for (int i = 0; i < 16; i++) wide.insert(wide.end(), {(uint8_t)i, 0x00});
    sp_put_record(c, 0, 2, SP_FREE, wide);
    sp_start(c);
    draw(2, 0xF0, 0x40, 0x40);
    // Origin $F0 - 128 = $70; data cell i sits in column 15 - i.
    EXPECT_EQ(sp_entry(0), (Bytes{0x60, 0x00, 0x40, 0x70 + 120}));
    EXPECT_EQ(sp_entry(32), (Bytes{0x60, 0x01, 0x40, 0x70 + 112}));
    EXPECT_EQ(sp_written(), 16);
}

TEST_F(RenderTest, CellsOffTheScreenAreDroppedButWalked) {
    // One row of three cells, tiles 1-3.
    const struct {
        const char* name;
        uint8_t x, y, x_off, y_off, scroll;
        std::vector<Bytes> drawn;  // in slot order 0, 32, 1
    } cases[] = {
        {"left edge: columns 0-1 skipped, column 2 one line lower", 0x04, 0x40, 0xF0, 0x00, 0x00,
         {{0x61, 0x03, 0x00, 0x04}}},
        {"high byte 1: all skipped", 0xF8, 0x40, 0x10, 0x00, 0x00, {}},
        {"scroll wraps the low byte; column 2 carries off", 0x10, 0x40, 0x00, 0x00, 0x20,
         {{0x60, 0x01, 0x00, 0xF0}, {0x60, 0x02, 0x00, 0xF8}}},
        {"Y $F0 is written as it comes", 0x10, 0xD0, 0x00, 0x00, 0x00,
         {{0xF0, 0x01, 0x00, 0x10}, {0xF0, 0x02, 0x00, 0x18}, {0xF0, 0x03, 0x00, 0x20}}},
        {"below the screen: Y high byte 1", 0x10, 0xE0, 0x00, 0x00, 0x00, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TkCart c = sp_cart();
        sp_put_record(c, 0, 3, SP_FREE, {0x02, k.x_off, k.y_off, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00});
        sp_start(c);
        g_ram[0x0C] = k.scroll;
        memset(&g_ram[0x700], 0xEE, 256);
        draw(3, k.x, k.y);
        const int order[] = {0, 32, 1};
        for (size_t i = 0; i < k.drawn.size(); i++) EXPECT_EQ(sp_entry(order[i]), k.drawn[i]) << i;
        for (size_t i = k.drawn.size(); i < 3; i++)
            EXPECT_EQ(sp_entry(order[i]), (Bytes{0xEE, 0xEE, 0xEE, 0xEE})) << i;
        EXPECT_EQ(g_ram[0x25], (uint8_t)(k.drawn.size() == 1 ? 0x20 : k.drawn.size() == 2 ? 0x01 : k.drawn.size() == 3 ? 0x21 : 0));
        EXPECT_EQ(g_cpu.y, 6);
        EXPECT_EQ(g_ram[0x0C], k.scroll);
    }
}

TEST_F(RenderTest, SlotBudgetThenNothingIsWritten) {
    // 16 x 5 cells, cell i drawing tile i.
    std::vector<uint8_t> big = {0x4F, 0x00, 0x00, 0x00};
    for (int i = 0; i < 80; i++) big.insert(big.end(), {(uint8_t)i, 0x00});
    const struct {
        uint8_t first_slot;
        int written;
    } cases[] = {{0, 64}, {1, 62}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.first_slot);
        TkCart c = sp_cart();
        sp_put_record(c, 0, 4, SP_FREE, big);
        sp_start(c);
        g_ram[0x25] = k.first_slot;
        draw(4, 0x00, 0x00, 0x00, 0x80, 0x01);
        EXPECT_EQ(sp_written(), k.written);
        EXPECT_EQ(g_ram[0x39], 1);
        EXPECT_EQ(g_ram[0x25], 0x20);
        EXPECT_EQ(g_cpu.y, 160);  // every cell walked
        // Cell i went to slot first + i/2, or that + 32 for odd i.
        for (int i = 0; i < k.written; i++) {
            int slot = k.first_slot + i / 2 + (i & 1) * 32;
            ASSERT_EQ(g_ram[0x701 + 4 * slot], (uint8_t)(i + 0x80)) << i;
            ASSERT_EQ(g_ram[0x703 + 4 * slot], (uint8_t)(8 * (i % 16))) << i;
            ASSERT_EQ(g_ram[0x700 + 4 * slot], (uint8_t)(0x20 + 8 * (i / 16))) << i;
        }
        if (k.first_slot == 1) {
            EXPECT_EQ(g_ram[0x700], 0xF0);
            EXPECT_EQ(g_ram[0x780], 0xF0);
        }
        // Full: a second draw writes nothing, yet restores and clears.
        std::vector<uint8_t> before(&g_ram[0x700], &g_ram[0x800]);
        draw(4, 0x00, 0x00, 0x00, 0x80, 0x01);
        EXPECT_EQ(0, memcmp(before.data(), &g_ram[0x700], 256));
        EXPECT_EQ(g_cpu.y, 160);
        EXPECT_EQ(g_ram[0x33], 0);
        EXPECT_EQ(g_ram[0x26], 0);
        EXPECT_EQ(g_cpu.s, s_before);
        EXPECT_EQ(sp_mapped(), 12);
    }
}

// The NMI maps bank 5 for the sound driver and then the bank it found,
// bank 7 in the middle of a draw: a draw cut by NMIs comes out the same.
TEST_F(RenderTest, NmiInsideTheDrawChangesNothing) {
    std::vector<uint8_t> big = {0x4F, 0x00, 0x00, 0x00};
    for (int i = 0; i < 80; i++) big.insert(big.end(), {(uint8_t)i, 0x00});
    TkCart c = sp_cart();
    sp_put_record(c, 0, 4, SP_FREE, big);
    sp_start(c);
    draw(4, 0x00, 0x00, 0x00, 0x80);
    std::vector<uint8_t> reference(&g_ram[0x700], &g_ram[0x800]);
    for (int after : {40, 300, 2500}) {
        SCOPED_TRACE(after);
        sp_start(c);
        g_ram[0x13] = 0;     // display-off path
        g_ram[0x0A] = 0x80;  // NMIs on
        nes_write(0x2000, 0x80);
        uint8_t frames = g_ram[0x1A];
        runtime_set_vblank_state(TK_FRAME_CYCLES - after, 0);
        draw(4, 0x00, 0x00, 0x00, 0x80);
        EXPECT_NE(g_ram[0x1A], frames);
        EXPECT_EQ(0, memcmp(reference.data(), &g_ram[0x700], 256));
        EXPECT_EQ(g_cpu.s, s_before);
        EXPECT_EQ(sp_mapped(), 12);
        EXPECT_EQ(g_ram[0x100], 12);
    }
}

}  // namespace
