// Nametable row and column builders: buffers, PPU addresses, the merge
// into attr_shadow, and positions at which nothing is due.
#include <cstring>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class BuildTest : public RoomsTest {
protected:
    // Every test starts from a room map at $600 whose cell i holds i*5+1, so cell() below
    // recomputes any block id, and adjacent cells differ in their low bits. The four bytes from
    // NT_ROW_PENDING are zeroed, so a pending flag of 1 seen later comes from the builder under
    // test.
    void SetUp() override {
        rooms_start({});
        rooms_map_bank(3);
        // Block id of cell (r, c): distinct, palettes 0-3 varying by cell.
        for (int i = 0; i < 256; i++) g_ram[0x600 + i] = (uint8_t)(i * 5 + 1);
        memset(&g_ram[NT_ROW_PENDING], 0, 4);
    }
};

// This is the fill from SetUp, indexed as row r of the 16-column map and wrapped to a byte. For
// example, cell(1, 2) = 18*5+1 = 91, and cell(15, 15) = 1276 mod 256 = 252.
uint8_t cell(int r, int c) { return (uint8_t)((r * 16 + c) * 5 + 1); }
// Reads a little-endian pointer from two RAM bytes, low byte first. Bytes $80, $24 give $2480.
uint16_t addr16(int lo) { return (uint16_t)(g_ram[lo] | g_ram[lo + 1] << 8); }

// Palette bits that block (r, c) contributes to its attribute byte.
uint8_t contrib(int r, int c) {
    // These are the quadrant masks of an attribute byte. Index (r&1)*2 + (c&1) picks them: an even
    // row and even column gives bits 0-1, and an odd row and even column gives bits 4-5 ($30).
    static const uint8_t mask[4] = {0x03, 0x0C, 0x30, 0xC0};
    return (uint8_t)(r_pal(cell(r, c)) & mask[(r & 1) * 2 + (c & 1)]);
}

struct ColCase {
    const char* name;
    void (*entry)();
    uint8_t x, nt;
    int block_col;
    bool right_half;
    uint16_t addr;
};

// The column is x>>4 and the half is bit 3. For x = $F9, that is column 15, right half, so the low
// byte is $80 + 2*15 + 1 = $9F. The right-scroll entry writes into nametable nt+1, so nt 0 gives
// $249F and nt 1 gives $209F. The left-scroll entry keeps nt, so nt 3 gives $248E.
TEST_F(BuildTest, TileColumnTakesTheHalfOfBuildColX) {
    const ColCase cases[] = {
        {"right scroll, column 0 left half", func_D4DC, 0x01, 0, 0, false, 0x2480},
        {"right scroll, column 15 right half", func_D4DC, 0xF9, 1, 15, true, 0x209F},
        {"right scroll, other nametable", func_D4DC, 0xF9, 0, 15, true, 0x249F},
        {"left scroll, column 7 left half", func_D4F0, 0x76, 3, 7, false, 0x248E},
        {"left scroll, column 7 right half", func_D4F0, 0x7E, 2, 7, true, 0x208F},
    };
    for (const ColCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Presetting the buffer to $EE means any of its 30 bytes the builder skips fails the tile
        // checks.
        memset(&g_ram[NT_COL_BUF], 0xEE, 30);
        g_ram[NT_COL_PENDING] = 0;
        g_ram[BUILD_COL_X] = k.x;
        g_ram[BUILD_NT_HI] = k.nt;
        k.entry();
        EXPECT_EQ(g_ram[NT_COL_PENDING], 1);
        EXPECT_EQ(addr16(0x4C), k.addr);
        for (int r = 0; r < 15; r++) {
            uint8_t id = cell(r, k.block_col);
            // Each of the 15 block rows gives two bytes, the top tile then the bottom tile, taken
            // from the left or right side of the block.
            EXPECT_EQ(g_ram[0x200 + 2 * r], k.right_half ? r_tr(id) : r_tl(id)) << r;
            EXPECT_EQ(g_ram[0x201 + 2 * r], k.right_half ? r_br(id) : r_bl(id)) << r;
        }
        for (int f : {0x73, 0x75, 0x76}) EXPECT_EQ(g_ram[f], 0) << f;
    }
}

struct RowCase {
    const char* name;
    void (*entry)();
    uint8_t y, nt;
    int block_row;
    bool lower_half;
    uint16_t addr;
};

// The row is y>>4 and bit 3 picks the lower half. The address is (y&$F8)<<2 plus $80, with any
// carry going into the high byte. For y = $23, that is $80 + $80 = $100, which gives $2100. For y
// = $CC, it gives $23A0, and bit 2 of the high byte is set for odd nametables, giving $27A0.
TEST_F(BuildTest, TileRowTakesTheHalfOfBuildRowY) {
    const RowCase cases[] = {
        {"down, row 12 lower half", func_D3A6, 0xCC, 0, 12, true, 0x23A0},
        {"down, row 12 lower half, $2400", func_D3A6, 0xCC, 3, 12, true, 0x27A0},
        {"down, row 0 upper half", func_D3A6, 0x04, 0, 0, false, 0x2080},
        {"up, row 2 upper half", func_D393, 0x23, 0, 2, false, 0x2100},
        {"up, row 2 lower half", func_D393, 0x2B, 1, 2, true, 0x2520},
    };
    for (const RowCase& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[NT_ROW_PENDING] = 0;
        g_ram[BUILD_ROW_Y] = k.y;
        g_ram[BUILD_NT_HI] = k.nt;
        k.entry();
        EXPECT_EQ(g_ram[NT_ROW_PENDING], 1);
        EXPECT_EQ(addr16(0x4E), k.addr);
        for (int c = 0; c < 16; c++) {
            uint8_t id = cell(k.block_row, c);
            // Each of the 16 blocks gives a left tile then a right tile, from its upper or lower
            // half.
            EXPECT_EQ(g_ram[0x220 + 2 * c], k.lower_half ? r_bl(id) : r_tl(id)) << c;
            EXPECT_EQ(g_ram[0x221 + 2 * c], k.lower_half ? r_br(id) : r_tr(id)) << c;
        }
    }
}

// Tile rows start $80 bytes (one attribute row) into the nametable, so block row r lands in
// attribute row r/2+1. Row 12 goes to attribute row 7 at $23F8, and row 1 goes to attribute row 1
// at $27C8. The nametable bit selects which shadow is used.
TEST_F(BuildTest, AttributeRowMergesItsHalfIntoTheShadow) {
    const struct {
        const char* name;
        uint8_t y, nt;
        int block_row;
        uint16_t shadow;
    } cases[] = {
        {"row 12 (even): attribute row 7", 0xC8, 0, 12, R_SHADOW0},
        {"row 1 (odd): attribute row 1", 0x18, 1, 1, R_SHADOW1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // An index-dependent pattern lets the test see both the untouched bytes and the bits the
        // merge must keep.
        for (int i = 0; i < 64; i++) g_ram[k.shadow + i] = (uint8_t)(0x5A ^ i);
        g_ram[BUILD_ROW_Y] = k.y;
        g_ram[BUILD_NT_HI] = k.nt;
        func_D3A6();
        ASSERT_EQ(g_ram[ATTR_ROW_PENDING], 1);
        g_ram[ATTR_ROW_PENDING] = 0;
        int arow = k.block_row / 2 + 1;
        // An even block row owns the low nibble of each attribute byte, so the high nibble must
        // survive. An odd row is the reverse.
        uint8_t keep = (k.block_row & 1) ? 0x0F : 0xF0;
        EXPECT_EQ(addr16(0x52), (uint16_t)((k.nt & 1 ? 0x27C0 : 0x23C0) + arow * 8));
        for (int i = 0; i < 64; i++) {
            uint8_t old = (uint8_t)(0x5A ^ i);
            if (i / 8 != arow) {
                EXPECT_EQ(g_ram[k.shadow + i], old) << i;
                continue;
            }
            int ac = i % 8;
            uint8_t bits = (uint8_t)(contrib(k.block_row, 2 * ac) | contrib(k.block_row, 2 * ac + 1));
            uint8_t want = (uint8_t)((old & keep) | bits);
            EXPECT_EQ(g_ram[k.shadow + i], want) << i;
            // The merged byte is also staged at $28A plus the attribute column.
            EXPECT_EQ(g_ram[0x28A + ac], want) << ac;
        }
    }
}

// x = col*16+2 always takes a left half. Through the right-scroll entry with nt 0, the build goes
// into the $2400 nametable and shadow 1. The attribute column is col/2, offset by the 8 bytes of
// attribute row 0, so block column 14 lands at $27CF.
TEST_F(BuildTest, AttributeColumnMergesItsHalfIntoTheShadow) {
    for (int block_col : {0, 1, 14}) {
        SCOPED_TRACE(block_col);
        for (int i = 0; i < 64; i++) g_ram[R_SHADOW1 + i] = (uint8_t)(0xA5 ^ (i * 3));
        g_ram[ATTR_COL_BUF + 7] = 0xEE;  // attr_col_buf byte 7: rebuilt, not merged
        g_ram[BUILD_COL_X] = (uint8_t)(block_col * 16 + 2);
        g_ram[BUILD_NT_HI] = 0;  // +1 on the right: the nametable at $2400
        g_ram[ATTR_COL_PENDING] = 0;
        func_D4DC();
        ASSERT_EQ(g_ram[ATTR_COL_PENDING], 1);
        int i0 = block_col / 2 + 8;
        EXPECT_EQ(addr16(0x50), (uint16_t)(0x27C0 + i0));
        // An odd block column owns bits 2-3 and 6-7, so $33 is kept. An even column keeps $CC.
        uint8_t keep = (block_col & 1) ? 0x33 : 0xCC;
        for (int i = 0; i < 64; i++) {
            uint8_t old = (uint8_t)(0xA5 ^ (i * 3));
            // Only this attribute column changes, in attribute rows 1-7. Row 0 lies above the
            // playfield.
            if (i % 8 != i0 - 8 || i < 8) {
                EXPECT_EQ(g_ram[R_SHADOW1 + i], old) << i;
                continue;
            }
            // Attribute row k+1 covers block rows 2k and 2k+1. Block row 14 alone fills the eighth
            // byte.
            int k = i / 8 - 1;
            uint8_t bits = (uint8_t)(contrib(2 * k, block_col) | contrib(2 * k + 1, block_col));
            uint8_t want = (uint8_t)((old & keep) | bits);
            EXPECT_EQ(g_ram[R_SHADOW1 + i], want) << i;
            EXPECT_EQ(g_ram[0x282 + k], want) << k;
        }
        EXPECT_EQ(g_ram[ATTR_COL_BUF + 7], contrib(14, block_col));  // block row 14 only
    }
}

TEST_F(BuildTest, PositionsWithNothingDueChangeOnlyBuildHalf) {
    const struct {
        void (*entry)();
        int pos;  // RAM of the position
        uint8_t value;
    } cases[] = {
        {func_D393, 0x44, 0x05}, {func_D3A6, 0x44, 0x07}, {func_D4DC, 0x45, 0x03}, {func_D4F0, 0x45, 0x05},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        g_ram[k.pos] = k.value;
        g_ram[BUILD_HALF] = 1;
        // A snapshot of the whole 2 KB of RAM.
        std::vector<uint8_t> before(g_ram, g_ram + 0x800);
        k.entry();
        EXPECT_EQ(g_ram[BUILD_HALF], 0);
        // Restoring BUILD_HALF lets the single memcmp prove that this flag is the only byte the
        // entry touched.
        g_ram[BUILD_HALF] = 1;
        EXPECT_EQ(0, memcmp(before.data(), g_ram, 0x800));
    }
}

// The row and column builders entered at their tile paths for every
// position, nametable number and direction: the PPU address (the row's in
// 16 bits with the nametable bits ORed into the high byte), the buffer, the
// loop index and row pointer they leave, and the flag. The fixture's offset
// tables are 0 but for $D61B[1] = 1 (a right scroll builds into the next
// nametable).
TEST_F(BuildTest, TilePathsAtEveryPosition) {
    // Both directions, all four nametable numbers and every position, entered past the position
    // checks.
    for (int dir = 0; dir < 2; dir++) {
        for (int nt = 0; nt < 4; nt++) {
            for (int y = 0; y < 256; y++) {
                g_ram[BUILD_ROW_Y] = (uint8_t)y;
                g_ram[BUILD_NT_HI] = (uint8_t)nt;
                g_ram[BUILD_HALF] = 0;
                g_ram[NT_ROW_PENDING] = 0;
                // X carries the direction into the shared tile paths.
                g_cpu.x = (uint8_t)dir;
                func_D3BA();
                int shifted = (y & 0xF8) << 2;
                int lo = (shifted & 0xFF) + 0x80;
                int hi = ((shifted >> 8) + (lo >> 8)) | 0x20 | (nt & 1) << 2;
                ASSERT_EQ(addr16(NT_ROW_ADDR), (hi << 8 | (lo & 0xFF))) << "row y " << y << " nt " << nt;
                ASSERT_EQ(g_ram[NT_ROW_PENDING], 1);
                // The row path leaves the map row offset (row*16) in BUILD_WORK+2, PTR2 at
                // ROOM_MAP plus that offset, and TMP2 at 15.
                ASSERT_EQ(g_ram[BUILD_WORK + 2], y & 0xF0);
                ASSERT_EQ(addr16(PTR2), ROOM_MAP + (y & 0xF0));
                ASSERT_EQ(g_ram[TMP2], 15);
                int r = y >> 4;
                // Only columns 0, 5, 10 and 15 are sampled here. The full row is checked in
                // TileRowTakesTheHalfOfBuildRowY.
                for (int c = 0; c < 16; c += 5) {
                    uint8_t id = cell(r, c);
                    ASSERT_EQ(g_ram[NT_ROW_BUF + 2 * c], (y & 8) ? r_bl(id) : r_tl(id)) << y;
                    ASSERT_EQ(g_ram[NT_ROW_BUF + 2 * c + 1], (y & 8) ? r_br(id) : r_tr(id)) << y;
                }
            }
            for (int x = 0; x < 256; x++) {
                g_ram[BUILD_COL_X] = (uint8_t)x;
                g_ram[BUILD_NT_HI] = (uint8_t)nt;
                g_ram[BUILD_HALF] = 0;
                g_ram[NT_COL_PENDING] = 0;
                g_cpu.x = (uint8_t)dir;
                func_D503();
                // Direction 1 adds the fixture's offset of one nametable. For example, nt 3
                // becomes 4, whose bit 0 is clear, so the address uses $20.
                int col_nt = (nt + dir) & 0xFF;
                int col = x >> 4;
                int half = (x >> 3) & 1;
                ASSERT_EQ(addr16(NT_COL_ADDR), ((0x20 | (col_nt & 1) << 2) << 8 | (0x80 + 2 * col + half)))
                    << "column x " << x << " nt " << nt << " dir " << dir;
                ASSERT_EQ(g_ram[NT_COL_PENDING], 1);
                ASSERT_EQ(g_ram[BUILD_WORK + 1], col_nt);
                // The column path leaves PTR2 at ROOM_MAP+$F0 whatever x is.
                ASSERT_EQ(addr16(PTR2), ROOM_MAP + 0xF0);
                ASSERT_EQ(g_ram[TMP2], 15);
                for (int rr = 0; rr < 15; rr++) {
                    uint8_t id = cell(rr, col);
                    ASSERT_EQ(g_ram[NT_COL_BUF + 2 * rr], half ? r_tr(id) : r_tl(id)) << x << " row " << rr;
                    ASSERT_EQ(g_ram[NT_COL_BUF + 2 * rr + 1], half ? r_br(id) : r_bl(id)) << x << " row " << rr;
                }
                // Entered at their tile paths, neither builder raises an attribute flag.
                ASSERT_EQ(g_ram[ATTR_ROW_PENDING] | g_ram[ATTR_COL_PENDING], 0);
            }
        }
    }
}

}  // namespace
