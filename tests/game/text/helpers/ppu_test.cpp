// The PPU fills, the metasprite-at routine, the far-call trampoline and the
// dispatcher cases of every helper entry.
#include <cstring>
#include <string>

#include "game/text/text.h"
#include "helpers_fixture.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "runtime/translate.h"

namespace {

class PpuTest : public HelpersTest {};

// func_FCB2 writes A to the PPU Y times, counting Y down to 0; Y = 0 wraps and gives 256 writes. A
// and X come back unchanged.
TEST_F(PpuTest, FillWritesYBytes) {
    const struct {
        uint8_t y;
        int n;
    } cases[] = {{1, 1}, {5, 5}, {0, 256}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.n);
        // A background of $11 makes the byte just past the last write show where the fill stopped.
        h_ppu_fill(0x2000, 0x400, 0x11);
        // This count-0 fill writes nothing; the address checks below count from $2100.
        h_ppu_fill(0x2100, 0, 0);
        g_cpu.a = 0x5C;
        g_cpu.x = 0x33;
        g_cpu.y = k.y;
        func_FCB2();
        EXPECT_EQ(g_ppu.addr, 0x2100 + k.n);
        EXPECT_EQ(g_cpu.y, 0);
        EXPECT_EQ(cpu_flag_z(), 1);
        EXPECT_EQ(g_cpu.a, 0x5C);
        EXPECT_EQ(g_cpu.x, 0x33);
        EXPECT_EQ(h_ppu_peek(0x2100 + k.n - 1), 0x5C);
        EXPECT_EQ(h_ppu_peek(0x2100 + k.n), 0x11);
    }
}

// func_FCB9 writes 1,024 zero bytes over the nametable at $2000 and returns with A, X and Y at 0.
// The $11 left at $2400 shows it wrote no further.
TEST_F(PpuTest, ClearNametableZero) {
    h_ppu_fill(0x2000, 0x800, 0x11);
    g_cpu.a = 0x99;
    g_cpu.x = 0x99;
    g_cpu.y = 0x99;
    func_FCB9();
    EXPECT_EQ(g_ppu.addr, 0x2400);
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(g_cpu.x, 0);
    EXPECT_EQ(g_cpu.y, 0);
    EXPECT_EQ(cpu_flag_z(), 1);
    for (int i = 0; i < 0x400; i++) ASSERT_EQ(h_ppu_peek((uint16_t)(0x2000 + i)), 0) << i;
    EXPECT_EQ(h_ppu_peek(0x2400), 0x11);
}

// Each entry joins the same clearing loop at a later step. For $FCC0, A = $80 is the first pass's
// count, so 128 + 3 × 256 = 896 bytes of $80 are written from $2180.
TEST_F(PpuTest, ClearEntries) {
    const struct {
        const char* name;
        uint16_t addr;
        uint8_t a, x, y, z;
        uint16_t start;  // first byte written
        int n;
        uint8_t v, x_out;
    } cases[] = {
        // High byte $21 already written; A = $80 is the low byte, the byte
        // and the first pass's count.
        {"$FCC0: low byte and fill from A", 0xFCC0, 0x80, 0x00, 0x00, 0, 0x2180, 128 + 3 * 256, 0x80, 0},
        {"$FCC6 with X = 2", 0xFCC6, 0x00, 2, 0, 0, 0x2100, 512, 0x00, 0},
        {"$FCC9 with X = 2: one more pass through $FCC6", 0xFCC9, 0x00, 2, 0, 0, 0x2100, 256, 0x00, 0},
        {"$FCCA with Z clear and X = 1", 0xFCCA, 0x00, 1, 0, 0, 0x2100, 256, 0x00, 0},
        {"$FCCA with Z set", 0xFCCA, 0x00, 1, 0, 1, 0x2100, 0, 0x00, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        h_ppu_fill(0x2000, 0x800, 0x11);
        // Reading $2002 resets the PPU address latch, so the next $2006 write is taken as the high
        // byte.
        nes_read(0x2002);
        nes_write(0x2006, 0x21);
        // Only $FCC0 writes the low address byte itself, so every other entry gets $2100 completed
        // here.
        if (k.addr != 0xFCC0) nes_write(0x2006, 0x00);
        g_cpu.a = k.a;
        g_cpu.x = k.x;
        g_cpu.y = k.y;
        cpu_set_flag_z(k.z);
        call_by_address(k.addr);
        EXPECT_EQ(g_ppu.addr, k.start + k.n);
        EXPECT_EQ(g_cpu.x, k.x_out);
        // With n = 0 nothing was written, so only the neighbouring bytes are checked.
        if (k.n) {
            EXPECT_EQ(h_ppu_peek((uint16_t)(k.start + k.n - 1)), k.v);
        }
        EXPECT_EQ(h_ppu_peek((uint16_t)(k.start + k.n)), 0x11);
        EXPECT_EQ(h_ppu_peek((uint16_t)(k.start - 1)), 0x11);
    }
}

// $FCA7 stores X at $27, but $FCA9 enters past that store. The preset $10 therefore stays at $27
// and becomes the sprite's last OAM byte.
TEST_F(PpuTest, MetaspriteAtPosition) {
    for (uint16_t entry : {0xFCA7, 0xFCA9}) {
        SCOPED_TRACE(entry);
        helpers_start();
        for (int k = 0; k < 64; k++) g_ram[0x700 + 4 * k] = 0xF0;
        // Bank 12 is mapped before the call; the checks on X, S and $8000 show the routine returns
        // with bank 12 still mapped and the stack balanced.
        h_map(12);
        g_ram[0x27] = 0x10;
        g_ram[0x29] = 0xC0;  // cleared: no flips, no mirrored loop
        g_cpu.a = H_SPRITE_NO;
        g_cpu.x = 0x50;
        g_cpu.y = 0x30;
        uint8_t s = g_cpu.s;
        call_by_address(entry);
        uint8_t x = entry == 0xFCA7 ? 0x50 : 0x10;
        EXPECT_EQ(g_ram[0x27], x);
        EXPECT_EQ(g_ram[0x28], 0x30);
        EXPECT_EQ(g_ram[0x29], 0x00);
        EXPECT_EQ(std::vector<uint8_t>(&g_ram[0x700], &g_ram[0x704]), (std::vector<uint8_t>{0x50, 0x31, 0x02, x}));
        EXPECT_EQ(g_cpu.x, 12);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(h_mapped(), 12);
    }
}

// Each site is a JSR followed by three inline bytes: bank $0C and the target $8241. $F859 finds
// the whole return address on the stack, while $F860 expects only its high byte there and the low
// byte in A.
TEST_F(PpuTest, TrampolineLeavesItsFiveBytes) {
    const struct {
        uint16_t site;
        uint16_t entry;
    } cases[] = {{H_SITE_A, 0xF859}, {H_SITE_B, 0xF859}, {H_SITE_A, 0xF860}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.site << " " << k.entry);
        helpers_start();
        h_map(14);
        uint64_t misses = g_dispatch_diag.dispatch_miss_count;
        // A JSR at $E000 pushes $E002, its own last byte; the three inline bytes follow, so the
        // resume address is $E005.
        uint16_t ret = (uint16_t)(k.site + 2);  // the JSR's return address
        uint16_t resume = (uint16_t)(ret + 3);  // its last inline byte
        memset(&g_ram[0xDE], 0, 3);
        tk_push8((uint8_t)(ret >> 8));
        if (k.entry == 0xF859) tk_push8((uint8_t)ret);
        uint8_t s = g_cpu.s;
        g_cpu.a = k.entry == 0xF859 ? 0xA1 : (uint8_t)ret;
        g_cpu.x = 0xB2;
        g_cpu.y = 0xC3;
        call_by_address(k.entry);
        if (k.entry == 0xF859) {
            EXPECT_EQ(g_ram[0xDE], 0xA1);
            EXPECT_EQ(g_ram[0xDF], 0xB2);
            EXPECT_EQ(g_ram[0xE0], 0xC3);
            // Seven bytes are left on the stack and the two pushed return bytes are consumed, a
            // net growth of 5. With $F860 only one byte was pushed, so the growth is 6.
            EXPECT_EQ(g_cpu.s, (uint8_t)(s - 5));
        } else {
            EXPECT_EQ(g_ram[0xDE], 0);
            EXPECT_EQ(g_cpu.s, (uint8_t)(s - 6));
        }
        // $EC/$ED keep the return address, through which the inline bytes are read.
        EXPECT_EQ(g_ram[0xEC] | g_ram[0xED] << 8, ret);
        // Top down: target - 1, the return tail $F8C5, the caller's bank,
        // the resume address.
        const uint8_t* top = &g_ram[0x100 + (uint8_t)(g_cpu.s + 1)];
        EXPECT_EQ(std::vector<uint8_t>(top, top + 7),
                  (std::vector<uint8_t>{0x41, 0x82, 0xC5, 0xF8, 14, (uint8_t)resume, (uint8_t)(resume >> 8)}));
        EXPECT_EQ(h_mapped(), 12);
        EXPECT_EQ(g_ram[0x100], 12);
        EXPECT_EQ(g_cpu.a, g_ram[0xDE]);
        EXPECT_EQ(g_cpu.x, g_ram[0xDF]);
        EXPECT_EQ(g_cpu.y, g_ram[0xE0]);
        EXPECT_EQ(g_dispatch_diag.dispatch_miss_count, misses);  // no target entered
    }
}

// The count check makes any addition or removal in the list fail until 35 is changed as well.
TEST(HelpersDispatcher, EveryEntryIsACase) {
    static const uint16_t ENTRIES[] = {
        0xF63E, 0xF785, 0xF786, 0xF78B, 0xF78C, 0xF78D, 0xF791, 0xF7B7, 0xF7D1, 0xF7E0, 0xF7F6, 0xF804,
        0xF81E, 0xF820, 0xF822, 0xF826, 0xF828, 0xF829, 0xF831, 0xF832, 0xF839, 0xF842, 0xF845, 0xF84A,
        0xF84B, 0xF859, 0xF860, 0xFCA7, 0xFCA9, 0xFCB2, 0xFCB9, 0xFCC0, 0xFCC6, 0xFCC9, 0xFCCA,
    };
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 35u);
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);
}

}  // namespace
