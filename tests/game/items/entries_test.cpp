// Addresses the game reaches only through the dispatcher: table targets,
// branch targets outside their routine, and the alternate entries of the
// dispatcher, handlers and counters.
#include "game/items/items.h"
#include "game/ram.h"
#include "kit/dispatch_check.h"
#include "tests/game/items/items_fixture.h"

TEST_F(ItemsTest, AddressesReachedByConstantOrTableAreDispatcherCases) {
    static const uint16_t entries[] = {
        // item-table targets and the RTS bytes in front of them
        0xC49C, 0xC533, 0xC579, 0xC5C8, 0xC616, 0xC532, 0xC578, 0xC5C7,
        // projectile: the draw step and the eight handlers
        0xC2E9, 0xC39B, 0xC3A7, 0xC3B6, 0xC3C9, 0xC3D6, 0xC3FB, 0xC403, 0xC42C,
        // branches out of their routine
        0xC193, 0xC296, 0xC752, 0xC70A, 0xC72A, 0xC74A, 0xC04A, 0xC8E8, 0xC8F3, 0xC4DA, 0xC506, 0xC545, 0xC1C5,
        // the entries of the dispatcher's rows and of the counters
        0xC78D, 0xC7AD, 0xC7C5, 0xC802, 0xC804, 0xC807, 0xC80F, 0xC6C8, 0xC6CD, 0xC6EC, 0xC6F4, 0xC812, 0xC818,
        0xC820, 0xC825, 0xC83B, 0xC849, 0xC860, 0xC866, 0xC86C, 0xC87C, 0xC889, 0xC610, 0xC8DB, 0xC8A9, 0xC8AB,
        0xC8AD, 0xC8C2, 0xC5AA, 0xC5B9, 0xC5BD, 0xC603, 0xC606, 0xC608, 0xC6BA, 0xC88F,
    };
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing_text = tk_read_text("generated/dispatch_missing.cpp");
    ASSERT_FALSE(table.empty());
    tk_expect_dispatch_cases(table, missing_text, entries, sizeof entries / sizeof entries[0]);
}

TEST_F(ItemsTest, TableJumpToThePlainReturnChangesNothing) {
    start();
    // An index whose word leads to $C49C: the RTS returns at once.
    ram(PLAYER_STATE) = 0;
    ram(PAD1_HELD) = 0x04;
    ram(PAD1_PRESSED) = 0x40;
    ram(SEL_ITEM) = 5;
    uint8_t s = g_cpu.s;
    mark();
    func_C478();
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(ram(SEL_ITEM), 5);
    EXPECT_TRUE(calls().empty()) << "no miss: $C49C is a case";
    // The last push and the jump alone: the caller's A is the low byte.
    g_cpu.a = 0x15;  // $C615 + 1: the block breaker's entry
    g_cpu.s = 0xF0;
    g_ram[0x1F0] = 0xC6;  // high byte pushed before, as $C497 would have
    g_cpu.s = 0xEF;
    ram(PLAYER_X) = 0xD8;  // facing right, probe x $F0: nothing breaks
    ram(PLAYER_STATE) = 0x40;
    mark();
    func_C49B();
    EXPECT_EQ(g_cpu.s, 0xF0) << "both pushed bytes pulled again";
    EXPECT_TRUE(calls().empty());
}
