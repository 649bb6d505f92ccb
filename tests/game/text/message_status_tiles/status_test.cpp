// Status-bar numbers and meters, and the dispatcher cases of every entry.
#include <string>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "text_fixture.h"

namespace {

// Turns an expected display string into record bytes. Each '_' becomes 0x00, a blank cell, and
// every other character keeps its own byte value, so "__40" gives {0, 0, '4', '0'}. The digit
// buffer and the queued records are therefore compared as digit characters.
std::vector<uint8_t> digits(const char* s) {
    std::vector<uint8_t> out;
    for (; *s; s++) out.push_back(*s == '_' ? 0x00 : (uint8_t)*s);
    return out;
}

// Reads seven bytes from DIGIT_BUF, the width of the money field and of the widest cell printer
// case.
std::vector<uint8_t> digit_buf() {
    std::vector<uint8_t> out;
    for (int i = 0; i < 7; i++) out.push_back(g_ram[DIGIT_BUF + i]);
    return out;
}

// Stores the low 24 bits of v little-endian in ARGS..ARGS+2, where the cell printers and the
// divider read their number. Bits above 23 are dropped.
void set_number(uint32_t v) {
    g_ram[ARGS] = (uint8_t)v;
    g_ram[ARGS + 1] = (uint8_t)(v >> 8);
    g_ram[ARGS + 2] = (uint8_t)(v >> 16);
}

// Reassembles the little-endian money (24 bits) and experience (16 bits) so the cases can compare
// whole values.
uint32_t money() { return g_ram[MONEY] | g_ram[MONEY + 1] << 8 | g_ram[MONEY + 2] << 16; }
uint16_t experience() { return (uint16_t)(g_ram[EXPERIENCE] | g_ram[EXPERIENCE + 1] << 8); }

// Level L rises at 100 (L + 1) points.
TkCart numbers_cart() {
    // Writes fifteen 16-bit little-endian thresholds into bank 15, entry l at $F749 + 2l. For
    // example, l = 3 puts 400 at $F74F as bytes $90, $01.
    TkCart c = text_cart();
    for (int l = 0; l < 15; l++) {
        int t = 100 * (l + 1);
        tk_cart_put(c, 15, (uint16_t)(0xF749 + 2 * l), {(uint8_t)t, (uint8_t)(t >> 8)});
    }
    return c;
}

// The record the printer queued at index `at`: header, then the digits.
void expect_record(uint8_t at, uint16_t addr, const char* shown) {
    // The header is the length, then the address high byte, then the low byte. The digits follow
    // at at + 3, and the write index must stop right after them. The indices are uint8_t, so a
    // record that runs past the end of the ring is checked with the same wrap the ring has.
    std::vector<uint8_t> d = digits(shown);
    EXPECT_EQ(text_queue(at, 3), (std::vector<uint8_t>{(uint8_t)d.size(), (uint8_t)(addr >> 8), (uint8_t)addr}));
    EXPECT_EQ(text_queue((uint8_t)(at + 3), (int)d.size()), d);
    EXPECT_EQ(g_ram[T_WR], (uint8_t)(at + 3 + d.size()));
}

class Numbers : public TextTest {};

TEST_F(Numbers, ExperienceSaturatesAndRaisesTheLevelOncePerCall) {
    struct Case {
        uint16_t exp, amount;
        uint8_t level;
        uint16_t exp_after;
        uint8_t level_after;
        const char* shown;
    };
    // Traced: 50 + 50 = 100 reaches level 0's threshold of 100, so the level goes to 1. 0 + 1000
    // passes the thresholds of levels 0 through 9, yet the level only goes 0 to 1. 950 + 100 =
    // 1050 passes level 3's threshold of 400, giving level 4. 0xFFF0 + 100 would be 65620, so it
    // is held at 0xFFFF.
    const Case cases[] = {
        {0xFFF0, 100, 15, 0xFFFF, 15, "65535"},  // saturates; level 15 stays
        {0x1234, 0x0100, 15, 0x1334, 15, "04916"},
        {50, 50, 0, 100, 1, "00100"},  // at the threshold
        {50, 49, 0, 99, 0, "00099"},
        {0, 1000, 0, 1000, 1, "01000"},  // crosses ten thresholds, one level
        {950, 100, 3, 1050, 4, "01050"},
    };
    for (const Case& k : cases) {
        text_start(numbers_cart());
        g_ram[EXPERIENCE] = (uint8_t)k.exp;
        g_ram[EXPERIENCE + 1] = (uint8_t)(k.exp >> 8);
        g_ram[LEVEL] = k.level;
        g_ram[ARGS] = (uint8_t)k.amount;
        g_ram[ARGS + 1] = (uint8_t)(k.amount >> 8);
        // The write index is taken before the call so that expect_record reads exactly the record
        // this call queued.
        uint8_t wr = g_ram[T_WR];
        func_F957();
        SCOPED_TRACE("experience " + std::to_string(k.exp) + " + " + std::to_string(k.amount));
        EXPECT_EQ(experience(), k.exp_after);
        EXPECT_EQ(g_ram[LEVEL], k.level_after);
        expect_record(wr, 0x2050, k.shown);
    }
}

TEST_F(Numbers, MoneyWrapsBelowZeroAndSaturatesAbove) {
    struct Case {
        void (*fn)();
        uint32_t money;
        uint16_t amount;
        uint32_t after;
        const char* shown;
    };
    // func_F9A5 subtracts and func_F9C1 adds. 5 − 10 wraps modulo 2^24 to 0xFFFFFB. 0x010000 − 1
    // borrows across two bytes to 65535. 0xFFFFF0 + 0x100 is held at 0xFFFFFF. 0x0100FF + 1
    // carries into the middle byte.
    const Case cases[] = {
        {func_F9A5, 5, 10, 0xFFFFFB, "6777211"},  // 16,777,211: no floor
        {func_F9A5, 0x010000, 1, 0x00FFFF, "0065535"},
        {func_F9C1, 0xFFFFF0, 0x0100, 0xFFFFFF, "6777215"},
        {func_F9C1, 0x0100FF, 0x0001, 0x010100, "0065792"},
        {func_F9C1, 12345678, 0, 12345678, "2345678"},  // only the low seven digits
    };
    for (const Case& k : cases) {
        text_start(numbers_cart());
        g_ram[MONEY] = (uint8_t)k.money;
        g_ram[MONEY + 1] = (uint8_t)(k.money >> 8);
        g_ram[MONEY + 2] = (uint8_t)(k.money >> 16);
        g_ram[ARGS] = (uint8_t)k.amount;
        g_ram[ARGS + 1] = (uint8_t)(k.amount >> 8);
        uint8_t wr = g_ram[T_WR];
        k.fn();
        SCOPED_TRACE("money " + std::to_string(k.money));
        EXPECT_EQ(money(), k.after);
        // The money printer leaves all seven digits in the digit buffer, and its record at $2070
        // carries the same seven.
        EXPECT_EQ(digit_buf(), digits(k.shown));
        expect_record(wr, 0x2070, k.shown);
    }
}

TEST_F(Numbers, TwoDigitFieldShowsTheLastTwoDigits) {
    // The value goes in A. For 123 the hundreds are dropped, and 7 is padded with a leading zero.
    // Each record goes to $2058.
    for (auto [a, shown] : {std::pair<uint8_t, const char*>{123, "23"}, {7, "07"}, {0, "00"}}) {
        text_start(numbers_cart());
        uint8_t wr = g_ram[T_WR];
        g_cpu.a = a;
        func_F990();
        expect_record(wr, 0x2058, shown);
    }
}

TEST_F(Numbers, CellPrintersWithAndWithoutBlanks) {
    struct Case {
        void (*fn)();
        uint32_t number;
        uint8_t count;
        const char* buf;    // digit_buf afterwards
        const char* shown;  // the record's digits
    };
    // func_FA26 turns leading zeros into blanks but always keeps the units digit, so 0 shows
    // "____0". func_FA03 keeps the zeros. Y is the width: the record takes the last Y of the seven
    // buffered digits.
    const Case cases[] = {
        {func_FA26, 40, 5, "_____40", "___40"},
        {func_FA26, 0, 5, "______0", "____0"},
        {func_FA26, 1234567, 7, "1234567", "1234567"},
        {func_FA03, 40, 5, "0000040", "00040"},
    };
    for (const Case& k : cases) {
        text_start(numbers_cart());
        // The address is $2000 + 32 × 9 + 16 = $2130.
        g_ram[CELL_COL] = 16;
        g_ram[CELL_ROW] = 9;
        set_number(k.number);
        uint8_t wr = g_ram[T_WR];
        g_cpu.y = k.count;
        k.fn();
        SCOPED_TRACE("number " + std::to_string(k.number));
        EXPECT_EQ(digit_buf(), digits(k.buf));
        // The record's first byte, its length, equals the count passed in Y.
        EXPECT_EQ(g_ram[T_RING + wr], k.count);
        expect_record(wr, 0x2130, k.shown);  // row 9, column 16
        // Afterwards Y is 7 and ARGS holds the cell count, whatever width was asked for.
        EXPECT_EQ(g_cpu.y, 7);
        EXPECT_EQ(g_ram[ARGS], k.count);
    }
}

TEST_F(Numbers, DivisionLeavesTheQuotientAndTheRemainder) {
    text_start(numbers_cart());
    set_number(0xFFFFFF);
    // func_FA55 divides the 24-bit number in ARGS by 10 in place and leaves the remainder in A.
    func_FA55();
    EXPECT_EQ(g_cpu.a, 5);  // 16,777,215 = 10 x 1,677,721 + 5
    EXPECT_EQ(g_ram[ARGS] | g_ram[ARGS + 1] << 8 | g_ram[ARGS + 2] << 16, 1677721);
    EXPECT_EQ(g_cpu.y, 0);
    set_number(12345678);
    // func_FA47 fills the seven places from the number. 12,345,678 has eight digits, so the
    // leading 1 remains in ARGS as the quotient, and X ends at 0xFF.
    func_FA47();
    EXPECT_EQ(digit_buf(), digits("2345678"));
    EXPECT_EQ(g_cpu.x, 0xFF);
    EXPECT_EQ(g_ram[ARGS], 1);  // the number / 10,000,000
}

// ---- meters ----

// Meter 0: row $2062, full tile 1, partial tile 2, pattern at $1020; meter
// 1: row $2072, full $11, partial $12, pattern at $1040. Pattern r byte j
// is $80 + 16r + j.
TkCart meters_cart() {
    TkCart c = text_cart();
    // Each field of the table holds meter 0's byte and then meter 1's, in the order the comment
    // above lists them.
    tk_cart_put(c, 15, 0xFA6C, {0x62, 0x72, 0x01, 0x11, 0x02, 0x12, 0x20, 0x40});
    // Byte i of the 128 pattern bytes at $FB2F is $80 + i, so any queued pattern byte shows which
    // offset it was read from.
    std::vector<uint8_t> pats(128);
    for (int i = 0; i < 128; i++) pats[i] = (uint8_t)(0x80 + i);
    tk_cart_put_bytes(c, 15, 0xFB2F, pats.data(), pats.size());
    return c;
}

// The expected row has drawn / 8 full cells. If a cell is left over, one partial cell follows,
// then 0x07 blanks, and the row ends with the 0x0B end tile. Meter 0 with 13 drawn in 10 cells
// gives 01, 02, eight 07s and 0B: 11 bytes, cells + 1. With 48 drawn in 6 cells no partial is
// added.
std::vector<uint8_t> meter_row(int meter, int drawn, int cells) {
    std::vector<uint8_t> row;
    int full = drawn / 8;
    for (int i = 0; i < full; i++) row.push_back(meter ? 0x11 : 0x01);
    if (full < cells) {
        row.push_back(meter ? 0x12 : 0x02);
        for (int i = full + 1; i < cells; i++) row.push_back(0x07);
    }
    row.push_back(0x0B);
    return row;
}

// r = drawn & 7 picks a 16-byte row, and meter 1 reads it rotated by eight. For drawn 13, r is 5:
// meter 0 gets $D0..$DF, and meter 1 gets $D8..$DF then $D0..$D7.
std::vector<uint8_t> meter_pattern(int meter, int drawn) {
    std::vector<uint8_t> p;
    int r = drawn & 7;
    for (int j = 0; j < 16; j++) p.push_back((uint8_t)(0x80 + 16 * r + (meter ? (j + 8) & 15 : j)));
    return p;
}

class Meters : public TextTest {};

TEST_F(Meters, ValueIsClampedStoredAndDrawnCellByCell) {
    struct Case {
        int meter;
        uint8_t value, cells, stored;
        int drawn;
    };
    // The stored value is capped at 80, so 81 and 0xFF store 80. Drawn is the stored value capped
    // at 8 × cells, so 70 in 6 cells stores 70 but draws 48. Only meter 0 also copies its value
    // into LIFE_SHOWN.
    const Case cases[] = {
        {0, 0, 10, 0, 0},    {0, 8, 10, 8, 8},    {0, 13, 10, 13, 13},  {0, 79, 10, 79, 79},
        {0, 80, 10, 80, 80}, {0, 81, 10, 80, 80}, {0, 0xFF, 10, 80, 80}, {1, 13, 10, 13, 13},
        {1, 79, 10, 79, 79}, {1, 80, 10, 80, 80}, {1, 81, 10, 80, 80},
        {0, 70, 6, 70, 48},  // more than the cells hold: drawn full
    };
    for (const Case& k : cases) {
        text_start(meters_cart());
        g_ram[METER_MAX_TILES] = k.cells;
        // The 0x33 sentinel in all three bytes shows which of them the call wrote.
        g_ram[PLAYER_LIFE] = g_ram[LIFE_SHOWN] = g_ram[MAGIC_POINTS] = 0x33;
        uint8_t wr = g_ram[T_WR];
        g_cpu.a = k.value;
        (k.meter ? func_FA85 : func_FA75)();
        SCOPED_TRACE("meter " + std::to_string(k.meter) + " value " + std::to_string(k.value));
        EXPECT_EQ(g_ram[k.meter ? MAGIC_POINTS : PLAYER_LIFE], k.stored);
        EXPECT_EQ(g_ram[LIFE_SHOWN], k.meter ? 0x33 : k.stored);
        EXPECT_EQ(g_ram[k.meter ? PLAYER_LIFE : MAGIC_POINTS], 0x33) << "the other meter's value";
        // ARGS + 2 is left holding the number of units drawn.
        EXPECT_EQ(g_ram[ARGS + 2], k.drawn);
        EXPECT_EQ(text_queue(wr, 3), (std::vector<uint8_t>{(uint8_t)(k.cells + 1), 0x20, (uint8_t)(k.meter ? 0x72 : 0x62)}));
        std::vector<uint8_t> row = meter_row(k.meter, k.drawn, k.cells);
        EXPECT_EQ(text_queue((uint8_t)(wr + 3), (int)row.size()), row);
        uint8_t at = (uint8_t)(wr + 3 + row.size());
        // The header is length 16, then address $10 $20 or $10 $40.
        EXPECT_EQ(text_queue(at, 3), (std::vector<uint8_t>{0x10, 0x10, (uint8_t)(k.meter ? 0x40 : 0x20)}));
        EXPECT_EQ(text_queue((uint8_t)(at + 3), 16), meter_pattern(k.meter, k.drawn));
        EXPECT_EQ(g_ram[T_WR], (uint8_t)(at + 19));
        // X is left equal to the new write index. Y is one past the last pattern offset read:
        // drawn 13 gives 16 × 5 + 16 = 96.
        EXPECT_EQ(g_cpu.x, g_ram[T_WR]);
        EXPECT_EQ(g_cpu.y, 16 * (k.drawn & 7) + 16);
    }
}

// ---- dispatcher ----

TEST(TextDispatcher, EveryEntryIsACase) {
    static const uint16_t ENTRIES[] = {
        0xF24D, 0xF281, 0xF299, 0xF29B, 0xF2D5, 0xF2E3, 0xF30F, 0xF310, 0xF311, 0xF316, 0xF321, 0xF34C,
        0xF3A5, 0xF3BD, 0xF3C2, 0xF3D1, 0xF3D6, 0xF3D7, 0xF3DC, 0xF3E9, 0xF3F5, 0xF3FC, 0xF411, 0xF414,
        0xF420, 0xF434, 0xF44A, 0xF44C, 0xF465, 0xF466, 0xF47D, 0xF491, 0xF4A2, 0xF4AF, 0xF4C8, 0xF4D0,
        0xF4F1, 0xF4F3, 0xF4FF, 0xF511, 0xF521, 0xF528, 0xF539, 0xF54C, 0xF590, 0xF5CD, 0xF5CE, 0xF5D1,
        0xF5D2, 0xF5D9, 0xF5F3, 0xF5F4, 0xF5FF, 0xF621, 0xF89E, 0xF8A1, 0xF8A9, 0xF8EB, 0xF93C, 0xF957,
        0xF975, 0xF990, 0xF9A5, 0xF9C1, 0xF9E7, 0xFA03, 0xFA06, 0xFA07, 0xFA0B, 0xFA0C, 0xFA26, 0xFA31,
        0xFA47, 0xFA49, 0xFA4C, 0xFA55, 0xFA75, 0xFA85, 0xFA90, 0xFAA9, 0xFAD6, 0xFAD7, 0xFB11, 0xFB20,
        0xFB27, 0xFB28, 0xFB2A, 0xFBAF, 0xFBF0, 0xFC0B, 0xFC18, 0xFC2A, 0xFC36, 0xFC44, 0xFC4D,
    };
    // Keeps the list at the 95 entries the dispatcher is expected to handle.
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 95u);
    // The check reads the generated dispatcher sources as text and looks up each listed entry in
    // them.
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);
}

// Entries reached only through the dispatcher run from their own
// instruction.
class Entries : public TextTest {};

TEST_F(Entries, LoopEntriesLeaveThroughTheDispatcher) {
    // $FA4C: one digit stored at place X, then the loop on from $FA49.
    text_start(numbers_cart());
    set_number(765);
    g_cpu.x = 6;
    g_cpu.a = 4;
    // Starting at $FA4C with X = 6 and A = 4, place 6 gets the 4. Then 765 is divided by 10 for
    // places 5 to 0, giving 5, 6, 7, 0, 0, 0.
    EXPECT_EQ(call_by_address(0xFA4C), 1);
    EXPECT_EQ(digit_buf(), digits("0007654"));  // place 6 took the 4, places 5-0 the divisions
    // $F411: X = messages to skip + 1 with the walk's pointer as found.
    TkCart c = text_cart();
    // Three messages, each ending at 0xFF. With X = 3 two are skipped, and the third starts at
    // offset 4, which TEXT_INDEX must end at.
    tk_cart_put(c, 13, 0x8400, {0x41, 0xFF, 0x42, 0xFF, 0x43});
    text_start(c);
    // Pushes 14 the way a 6502 push does: write at $100 + S, then decrement S.
    g_ram[0x100 + g_cpu.s] = 14;  // the bank the walk's end pulls
    g_cpu.s = (uint8_t)(g_cpu.s - 1);
    text_map_bank(13);
    g_ram[ARGS] = 0x00;
    g_ram[ARGS + 1] = 0x84;
    g_cpu.x = 3;
    g_cpu.y = 0;
    // Flushing NMIs let the routine's frame waits return.
    text_nmi_flushing();
    EXPECT_EQ(call_by_address(0xF411), 1);
    EXPECT_EQ(g_ram[TEXT_INDEX], 4);
    EXPECT_EQ(g_ram[TEXT_PTR + 1], 0x84);
    EXPECT_EQ(text_bank(), 14);
}

}  // namespace
