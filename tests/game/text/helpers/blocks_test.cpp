// The map block lookups: which room_map cell and which table they read,
// and what they keep.
#include <cstring>

#include "game/text/text.h"
#include "helpers_fixture.h"
#include "runtime/nes.h"
#include "runtime/translate.h"

namespace {

class BlocksTest : public HelpersTest {
protected:
    void SetUp() override {
        HelpersTest::SetUp();
        for (int i = 0; i < 256; i++) g_ram[0x600 + i] = (uint8_t)(i * 5 + 3);  // block ids
        h_map(12);
    }
    uint8_t id(int index) { return g_ram[0x600 + index]; }
};

TEST_F(BlocksTest, TileOfACell) {
    const struct {
        const char* name;
        uint8_t row, col;
        int index;
        uint8_t (*table)(int);
        uint16_t table_addr;
    } cases[] = {
        {"row 4, column 0: top-left", 4, 0, 0x00, h_tl, H_TL},
        {"row 4, column 3: top-right", 4, 3, 0x01, h_tr, H_TR},
        {"row 7, column 4: bottom-left", 7, 4, 0x12, h_bl, H_BL},
        {"row 5, column 1: bottom-right", 5, 1, 0x00, h_br, H_BR},
        {"status bar row 0 wraps the index", 0, 6, 0xE3, h_tl, H_TL},
        {"row 29, column 31", 29, 31, 0xCF, h_br, H_BR},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[0xEB] = k.row;
        g_ram[0xEA] = k.col;
        g_cpu.x = 0x5A;
        g_cpu.y = 0xA5;
        uint8_t s = g_cpu.s;
        func_F7B7();
        EXPECT_EQ(g_cpu.a, k.table(id(k.index)));
        EXPECT_EQ(g_ram[0xEC], g_cpu.a);
        EXPECT_EQ(g_ram[0xED], k.table_addr >> 8);
        EXPECT_EQ(g_cpu.x, 0x5A);
        EXPECT_EQ(g_cpu.y, 0xA5);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(h_mapped(), 12);
        EXPECT_EQ(g_ram[0x100], 12);
    }
}

TEST_F(BlocksTest, PropertyOfABlock) {
    const struct {
        uint8_t row, col;
        int index;
    } cases[] = {{2, 15, 0x0F}, {0, 0, 0xE0}, {3, 2, 0x12}, {0x11, 3, 0xF3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (int)k.row << " " << (int)k.col);
        g_ram[0xEB] = k.row;
        g_ram[0xEA] = k.col;
        g_cpu.x = 0x5A;
        g_cpu.y = 0xA5;
        uint8_t s = g_cpu.s;
        func_F791();
        EXPECT_EQ(g_cpu.a, h_pal(id(k.index)));
        EXPECT_EQ(g_ram[0xEC], g_cpu.a);
        EXPECT_EQ(cpu_flag_n(), g_cpu.a >> 7);
        EXPECT_EQ(g_cpu.x, 0x5A);
        EXPECT_EQ(g_cpu.y, 0xA5);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(h_mapped(), 12);
    }
}

// Entered after the push of Y, X and the bank with bank 3 mapped.
TEST_F(BlocksTest, InnerEntriesUseTheStackedState) {
    const struct {
        uint16_t addr;
        uint8_t a, y;  // entry A; from $F7E0 on Y is the block id
        uint8_t block;
    } cases[] = {
        {0xF7D1, 3, 0x00, 0x08},  // A = tile column 3 of row 4: map index 1 (id 8)
        {0xF7E0, 1, 0x42, 0x42},  // A = the column's low bit, block $42
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.addr);
        g_ram[0xEB] = 4;
        g_ram[0xEA] = 3;
        g_ram[0xEC] = 0x20;  // the block row part $F7B7 leaves
        uint8_t s = g_cpu.s;
        tk_push8(0x66);  // Y
        tk_push8(0x77);  // X
        tk_push8(12);    // bank
        h_map(3);
        g_cpu.a = k.a;
        g_cpu.y = k.y;
        call_by_address(k.addr);
        EXPECT_EQ(g_cpu.a, h_tr(k.block));  // row 4, odd column: top-right
        EXPECT_EQ(g_cpu.x, 0x77);
        EXPECT_EQ(g_cpu.y, 0x66);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(h_mapped(), 12);
    }
}

}  // namespace
