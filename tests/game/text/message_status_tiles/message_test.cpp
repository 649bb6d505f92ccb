// Message opening, glyph drawing, window rows and the stepping of a message:
// pacing, control bytes, the row-full rule, title insertion and the scroll.
#include <string>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/nes.h"
#include "text_fixture.h"

namespace {

uint8_t glyph_byte(int g, int i) { return (uint8_t)(g * 9 + i * 31 + 7); }

// Bank 13: a font of distinct glyph bytes, the messages from $8300 (each
// ended by $FF here), optional bytes to put at $8300 over them.
TkCart message_cart(const std::vector<std::vector<uint8_t>>& msgs) {
    TkCart c = text_cart();
    std::vector<uint8_t> font(0x300);
    for (int g = 0; g < 96; g++)
        for (int i = 0; i < 8; i++) font[8 * g + i] = glyph_byte(g, i);
    tk_cart_put_bytes(c, 13, 0x8000, font.data(), font.size());
    std::vector<uint8_t> list;
    for (const auto& m : msgs) {
        list.insert(list.end(), m.begin(), m.end());
        list.push_back(0xFF);
    }
    if (!list.empty()) tk_cart_put_bytes(c, 13, 0x8300, list.data(), list.size());
    return c;
}

std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

uint16_t word(uint16_t lo_addr) { return (uint16_t)(g_ram[lo_addr] | g_ram[lo_addr + 1] << 8); }

class Messages : public TextTest {};

TEST_F(Messages, OpeningFindsTheMessageByItsTerminators) {
    std::vector<std::vector<uint8_t>> page_end = {std::vector<uint8_t>(255, 0x41), text("B")};
    std::vector<std::vector<uint8_t>> many(300, text("A"));
    struct Case {
        const std::vector<std::vector<uint8_t>>* msgs;
        uint8_t n;
        uint16_t ptr;
        uint8_t index, active;
    };
    std::vector<std::vector<uint8_t>> three = {text("A"), text("BC"), text("D")};
    const Case cases[] = {
        {&three, 1, 0x8300, 0x00, 1},     // found without reading
        {&three, 3, 0x8300, 0x05, 3},     // behind "A" $FF "BC" $FF
        {&page_end, 2, 0x8400, 0x00, 2},  // the predecessor ends on $83FF
        {&many, 0, 0x8400, 0xFE, 0},      // 255 terminators skipped, no message running
    };
    for (const Case& k : cases) {
        text_start(message_cart(*k.msgs));
        text_nmi_flushing();  // the window clearing waits for room
        text_map_bank(3);
        // Leftovers of a previous message.
        g_ram[MSG_STEP_COUNT] = 7;
        g_ram[TEXT_ROW_BASE] = 2;
        g_ram[TEXT_COLUMN] = 9;
        g_ram[TEXT_ROW] = 3;
        g_ram[TEXT_WAIT] = 0xFF;
        g_ram[TEXT_INSERT] = 0x85;
        uint8_t s = g_cpu.s;
        g_cpu.a = k.n;
        func_F3F5();
        EXPECT_EQ(word(TEXT_PTR), k.ptr) << "message " << (int)k.n;
        EXPECT_EQ(g_ram[TEXT_INDEX], k.index) << "message " << (int)k.n;
        EXPECT_EQ(g_ram[MSG_ACTIVE], k.active);
        EXPECT_EQ(g_ram[MSG_STEP_COUNT], 0);
        for (uint16_t a : {TEXT_ROW_BASE, TEXT_COLUMN, TEXT_ROW, TEXT_WAIT, TEXT_INSERT}) EXPECT_EQ(g_ram[a], 0);
        EXPECT_EQ(g_ram[TEXT_LINES], 4);
        EXPECT_EQ(text_bank(), 3);
        EXPECT_EQ(g_cpu.s, s);
    }
}

TEST_F(Messages, OpeningClearsTheWindowTilesAcrossFrames) {
    text_start(message_cart({text("A")}));
    text_ppu_fill(0x1400, 0x400, 0x55);
    text_ppu_fill(0x1800, 1, 0x66);
    text_nmi_flushing();
    uint64_t frames = g_frame_count;
    g_cpu.a = 1;
    func_F3F5();
    EXPECT_GT(g_frame_count, frames) << "1,120 bytes do not fit the ring at once";
    EXPECT_EQ(word(XFER_ADDR), 0x1800);
    EXPECT_EQ(g_cpu.a, 1);
    EXPECT_EQ(g_cpu.y, 0);
    EXPECT_EQ(g_cpu.x, g_ram[T_WR]);
    text_drain();
    for (int i = 0; i < 0x400; i++) ASSERT_EQ(text_ppu((uint16_t)(0x1400 + i)), 0) << "byte " << i;
    EXPECT_EQ(text_ppu(0x1800), 0x66);
}

TEST_F(Messages, ResetAloneKeepsTheMessage) {
    text_start(message_cart({}));
    text_nmi_flushing();
    g_ram[MSG_ACTIVE] = 4;
    g_ram[TEXT_PTR + 1] = 0x85;
    g_ram[TEXT_INDEX] = 0x21;
    g_ram[MSG_STEP_COUNT] = 9;
    g_ram[TEXT_COLUMN] = 5;
    func_F434();
    EXPECT_EQ(g_ram[MSG_ACTIVE], 4);
    EXPECT_EQ(g_ram[TEXT_PTR + 1], 0x85);
    EXPECT_EQ(g_ram[TEXT_INDEX], 0x21);
    EXPECT_EQ(g_ram[MSG_STEP_COUNT], 9);
    EXPECT_EQ(g_ram[TEXT_COLUMN], 0);
}

// ---- glyphs ----

struct GlyphCase {
    uint8_t code, column, row, base;
    uint16_t tile;   // PPU address of the cursor tile
    uint16_t glyph;  // bank-13 address of the 8 bytes drawn
};

TEST_F(Messages, CharacterGoesIntoTheCursorTileOfItsRingRow) {
    const GlyphCase cases[] = {
        {0x41, 3, 1, 2, 0x1730, 0x8108},  // ring row 3
        {0x20, 0, 2, 3, 0x1500, 0x8000},  // ring row (2 + 3) & 3 = 1, glyph 0
        {0x7F, 15, 0, 0, 0x14F0, 0x82F8},
        {0xA0, 16, 0, 1, 0x1500, 0x8000},  // column 16 lands on column 0
        {0x00, 0, 0, 0, 0x1400, 0x8300},   // index 96: the start of the messages
    };
    for (const GlyphCase& k : cases) {
        text_start(message_cart({{0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96}}));
        g_ram[TEXT_COLUMN] = k.column;
        g_ram[TEXT_ROW] = k.row;
        g_ram[TEXT_ROW_BASE] = k.base;
        uint8_t wr = g_ram[T_WR];
        uint8_t s = g_cpu.s;
        g_cpu.a = k.code;
        func_F5F3();
        SCOPED_TRACE("code " + std::to_string(k.code));
        EXPECT_EQ(word(XFER_ADDR), k.tile);
        EXPECT_EQ(word(ARGS), k.glyph);
        EXPECT_EQ(text_queue(wr, 3), (std::vector<uint8_t>{0x10, (uint8_t)(k.tile >> 8), (uint8_t)k.tile}));
        EXPECT_EQ(text_bank(), 14);
        EXPECT_EQ(g_cpu.x, 14);
        EXPECT_EQ(g_cpu.s, s);
        std::vector<uint8_t> bytes;
        for (int p = 0; p < 2; p++)
            for (int i = 0; i < 8; i++)
                bytes.push_back(k.glyph == 0x8300 ? (i < 7 ? (uint8_t)(0x90 + i) : 0xFF)
                                                  : glyph_byte((k.glyph - 0x8000) / 8, i));
        EXPECT_EQ(text_queue((uint8_t)(wr + 3), 16), bytes);
        EXPECT_EQ(g_ram[T_WR], (uint8_t)(wr + 19));
        EXPECT_EQ(g_cpu.y, 8);
    }
}

TEST_F(Messages, WindowRowRecordsNameSixteenTiles) {
    text_start(message_cart({}));
    struct Case {
        void (*fn)();
        uint8_t a, x, y;
        uint8_t first, x_after;
    };
    const Case cases[] = {
        {func_F5CD, 0, 3, 0, 0x40, 0},     // ring row (3 + 1) & 3 = 0
        {func_F5D1, 2, 9, 0, 0x60, 2},     // ring row 2
        {func_F5D9, 0, 9, 0xF8, 0xF8, 9},  // wraps after $FF
    };
    for (const Case& k : cases) {
        g_ram[XFER_ADDR] = 0xE6;
        g_ram[XFER_ADDR + 1] = 0x22;
        uint8_t wr = g_ram[T_WR];
        g_cpu.a = k.a;
        g_cpu.x = k.x;
        g_cpu.y = k.y;
        k.fn();
        std::vector<uint8_t> expect = {0x10, 0x22, 0xE6};
        for (int i = 0; i < 16; i++) expect.push_back((uint8_t)(k.first + i));
        EXPECT_EQ(text_queue(wr, 19), expect);
        EXPECT_EQ(g_ram[T_WR], (uint8_t)(wr + 19));
        EXPECT_EQ(word(XFER_ADDR), 0x2306);
        EXPECT_EQ(g_cpu.x, k.x_after);
        EXPECT_EQ(g_cpu.y, 0);
        text_queue_discard();
    }
}

// ---- stepping ----

// A running message at $8300 of message_cart, cursor at the top left.
void run_message(uint8_t column = 0, uint8_t row = 0, uint8_t base = 0) {
    g_ram[MSG_ACTIVE] = 1;
    g_ram[TEXT_PTR] = 0x00;
    g_ram[TEXT_PTR + 1] = 0x83;
    g_ram[TEXT_INDEX] = 0;
    g_ram[MSG_STEP_COUNT] = 0;
    g_ram[TEXT_WAIT] = 0;
    g_ram[TEXT_INSERT] = 0;
    g_ram[TEXT_COLUMN] = column;
    g_ram[TEXT_ROW] = row;
    g_ram[TEXT_ROW_BASE] = base;
}

// One quiet step; the queue is emptied so that no step waits for a frame.
void quiet_step() {
    func_F47D();
    text_queue_discard();
}

TEST_F(Messages, PacedStepActsEveryFourthCallWithASound) {
    text_start(message_cart({text("ABC")}));
    text_map_bank(12);
    run_message();
    std::string acted;
    for (int call = 1; call <= 12; call++) {
        g_ram[0xFB] = 0;
        uint8_t col = g_ram[TEXT_COLUMN];
        func_F466();
        text_queue_discard();
        acted += g_ram[TEXT_COLUMN] != col ? (g_ram[0xFB] == 1 ? 'S' : 'q') : '.';
        EXPECT_EQ(text_bank(), 12);
        EXPECT_EQ(g_cpu.x, 12);
        EXPECT_EQ(g_ram[TEXT_MODE], 1);
    }
    EXPECT_EQ(acted, "...S...S...S");
    EXPECT_EQ(g_ram[MSG_STEP_COUNT], 12);
    // A wait holds the message while the calls count on.
    g_ram[TEXT_WAIT] = 0xFF;
    for (int call = 13; call <= 16; call++) func_F466();
    EXPECT_EQ(g_ram[TEXT_INDEX], 3);
    EXPECT_EQ(g_ram[MSG_ACTIVE], 1);
    EXPECT_EQ(g_ram[MSG_STEP_COUNT], 16);
}

TEST_F(Messages, QuietStepActsEveryCallWithoutSound) {
    text_start(message_cart({text("AB")}));
    run_message();
    g_ram[TEXT_WAIT] = 0xFF;  // not a gate here
    for (int call = 1; call <= 2; call++) {
        g_ram[0xFB] = 0;
        quiet_step();
        EXPECT_EQ(g_ram[TEXT_COLUMN], call);
        EXPECT_EQ(g_ram[0xFB], 0);
        EXPECT_EQ(g_ram[TEXT_MODE], 0);
    }
    quiet_step();
    EXPECT_EQ(g_ram[MSG_ACTIVE], 0);
}

// What one quiet step does to the cursor and the message state.
struct StepCase {
    const char* what;
    std::vector<uint8_t> msg;
    uint8_t column, row;  // cursor before
    int steps;
    uint8_t col_after, row_after, active, wait, index;
};

TEST_F(Messages, ControlBytesOfOneStep) {
    const StepCase cases[] = {
        {"blank moves on", {0xFD, 'A'}, 4, 1, 1, 5, 1, 1, 0, 1},
        {"new line at column 0 costs nothing", {0xFE, 'A'}, 0, 1, 1, 1, 1, 1, 0, 2},
        {"new line", {0xFE, 'A'}, 5, 1, 1, 0, 2, 1, 0, 1},
        {"wait", {0xFC, 'A'}, 5, 1, 1, 5, 1, 1, 0xFF, 1},
        {"wait before the end ends", {0xFC}, 5, 1, 1, 5, 1, 0, 0, 1},
        {"end", {}, 5, 1, 1, 5, 1, 0, 0, 1},
        {"row full then end: the $FF is not read", std::vector<uint8_t>(16, 'A'), 0, 0, 16, 16, 0, 0, 0, 16},
        {"row full then another character: new line at once", {'A', 'B'}, 15, 0, 1, 0, 1, 1, 0, 1},
        {"a character in column 14 leaves the row open", {'A', 'B'}, 14, 0, 1, 15, 0, 1, 0, 1},
    };
    for (const StepCase& k : cases) {
        text_start(message_cart({k.msg}));
        run_message(k.column, k.row);
        for (int i = 0; i < k.steps; i++) quiet_step();
        SCOPED_TRACE(k.what);
        EXPECT_EQ(g_ram[TEXT_COLUMN], k.col_after);
        EXPECT_EQ(g_ram[TEXT_ROW], k.row_after);
        EXPECT_EQ(g_ram[MSG_ACTIVE], k.active);
        EXPECT_EQ(g_ram[TEXT_WAIT], k.wait);
        EXPECT_EQ(g_ram[TEXT_INDEX], k.index);
    }
}

// A new line scrolls the window only from its last text row (3): the rows
// above it just move the cursor down, the ring rows stay where they are.
TEST_F(Messages, NewLineScrollsOnlyFromTheLastRow) {
    const struct {
        uint8_t row, row_after, base_after;
    } cases[] = {{1, 2, 1}, {2, 3, 1}, {3, 3, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.row);
        text_start(message_cart({{0xFE, 'A'}}));
        text_nmi_flushing();
        run_message(5, k.row, 1);
        func_F47D();
        EXPECT_EQ(g_ram[TEXT_COLUMN], 0);
        EXPECT_EQ(g_ram[TEXT_ROW], k.row_after);
        EXPECT_EQ(g_ram[TEXT_ROW_BASE], k.base_after);
        EXPECT_EQ(g_ram[MSG_ACTIVE], 1);
        text_drain();
    }
}

TEST_F(Messages, RowFullBeforeAWaitKeepsTheCursorUntilTheLineIsFinished) {
    std::vector<uint8_t> msg(16, 'A');
    msg.push_back(0xFC);
    msg.push_back('B');
    text_start(message_cart({msg}));
    run_message();
    for (int i = 0; i < 16; i++) quiet_step();
    EXPECT_EQ(g_ram[TEXT_COLUMN], 16);
    EXPECT_EQ(g_ram[TEXT_ROW], 0);
    quiet_step();
    EXPECT_EQ(g_ram[TEXT_WAIT], 0xFF);
    EXPECT_EQ(g_ram[TEXT_COLUMN], 16);
    // The player continues: the line is finished, then the text goes on.
    g_ram[TEXT_WAIT] = 0;
    func_F539();
    EXPECT_EQ(g_ram[TEXT_COLUMN], 0);
    EXPECT_EQ(g_ram[TEXT_ROW], 1);
    func_F539();  // at column 0 nothing happens
    EXPECT_EQ(g_ram[TEXT_ROW], 1);
    quiet_step();
    EXPECT_EQ(word(ARGS), 0x8000 + 8 * ('B' - 0x20));
    EXPECT_EQ(g_ram[TEXT_COLUMN], 1);
}

// The read index wraps at 256: the message goes on at the start of the next
// page, not of its own.
TEST_F(Messages, MessageBytesRunOnIntoTheNextPage) {
    TkCart c = message_cart({text("Z")});  // $8300, where a read kept on its page would go
    tk_cart_put(c, 13, 0x83FE, {'A', 'B'});
    tk_cart_put(c, 13, 0x8400, {'C', 0xFF});
    text_start(c);
    text_nmi_flushing();
    run_message();
    g_ram[TEXT_INDEX] = 0xFE;
    for (int i = 0; i < 3; i++) func_F47D();
    EXPECT_EQ(word(TEXT_PTR), 0x8400);
    EXPECT_EQ(g_ram[TEXT_INDEX], 1);
    EXPECT_EQ(g_ram[TEXT_COLUMN], 3);
    EXPECT_EQ(g_ram[MSG_ACTIVE], 1);
    text_drain();
    // 'A', 'B' and, past the page, 'C' in columns 0-2 of ring row 0.
    const char drawn[] = {'A', 'B', 'C'};
    for (int col = 0; col < 3; col++)
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(text_ppu((uint16_t)(0x1400 + 16 * col + i)), glyph_byte(drawn[col] - 0x20, i))
                << "column " << col << " byte " << i;
    func_F47D();
    EXPECT_EQ(g_ram[MSG_ACTIVE], 0) << "the end byte at $8401";
}

TEST_F(Messages, TitleInsertionDrawsTheTitleOneCharacterPerStep) {
    struct Case {
        const char* title;
        std::vector<char> drawn;  // one character per step, then the message's 'C'
    };
    const Case cases[] = {{"AB", {'A', 'B', 'C'}}, {" ", {' ', 'C'}}, {"ABCDEFGHIJKLMNOP", {}}};
    for (const Case& k : cases) {
        TkCart c = message_cart({{0xFB, 'C'}});
        std::vector<uint8_t> title(16, 0x20);
        for (size_t i = 0; k.title[i]; i++) title[i] = (uint8_t)k.title[i];
        tk_cart_put_bytes(c, 15, 0xF649 + 16 * 2, title.data(), 16);
        text_start(c);
        run_message();
        g_ram[TITLE_INDEX] = 0x12;  // string 2
        std::vector<char> drawn = k.drawn;
        if (drawn.empty()) {
            drawn.assign(k.title, k.title + 16);
            drawn.push_back('C');
        }
        for (size_t i = 0; i < drawn.size(); i++) {
            quiet_step();
            SCOPED_TRACE(std::string("title ") + k.title + ", step " + std::to_string(i + 1));
            if (g_ram[TEXT_COLUMN] != 0) {  // a full row's peek reloads args
                EXPECT_EQ(word(ARGS) & 0x7FFF, (uint16_t)(8 * (drawn[i] - 0x20)));
            }
            EXPECT_EQ(g_ram[TEXT_COLUMN] + 16 * g_ram[TEXT_ROW], (int)i + 1);
        }
        EXPECT_EQ(g_ram[TEXT_INSERT], 0);
        quiet_step();
        EXPECT_EQ(g_ram[MSG_ACTIVE], 0);
    }
}

TEST_F(Messages, ShowingAtOnceRunsToTheEnd) {
    text_start(message_cart({text("X"), text("AB\xFD" "C")}));
    text_nmi_flushing();
    g_cpu.a = 2;
    func_F3E9();
    EXPECT_EQ(g_ram[MSG_ACTIVE], 0);
    EXPECT_EQ(g_cpu.a, 0);
    EXPECT_EQ(cpu_flag_z(), 1);
    EXPECT_EQ(g_ram[TEXT_COLUMN], 4);
    text_drain();
    // 'C' in column 3 of ring row 0.
    for (int i = 0; i < 8; i++) EXPECT_EQ(text_ppu((uint16_t)(0x1430 + i)), glyph_byte('C' - 0x20, i));
}

TEST_F(Messages, ScrollMovesTheRingRowsUpAndClearsTheNewBottomRow) {
    text_start(message_cart({text("AB")}));
    text_nmi_flushing();
    g_ram[WINDOW_POS] = 4;
    g_ram[WINDOW_POS + 1] = 20;  // text area from cell (6, 22)
    text_ppu_fill(0x1400, 0x400, 0x77);
    run_message(15, 3, 1);
    text_capture_start();
    func_F47D();  // 'A' fills the row, 'B' follows: new line on row 3
    std::vector<std::vector<uint8_t>> recs = text_capture_end();
    EXPECT_EQ(g_ram[TEXT_ROW_BASE], 2);
    EXPECT_EQ(g_ram[TEXT_ROW], 3);
    EXPECT_EQ(g_ram[TEXT_COLUMN], 0);
    // The glyph, then the scroll's 21 records in their order.
    ASSERT_EQ(recs.size(), 22u);
    auto rec = [](uint16_t addr, std::vector<uint8_t> data) {
        std::vector<uint8_t> r = {(uint8_t)data.size(), (uint8_t)(addr >> 8), (uint8_t)addr};
        for (uint8_t b : data) r.push_back(b);
        return r;
    };
    auto tiles = [](uint8_t first) {
        std::vector<uint8_t> t;
        for (int i = 0; i < 16; i++) t.push_back((uint8_t)(first + i));
        return t;
    };
    const std::vector<uint8_t> zeros(16, 0);
    EXPECT_EQ(recs[0][1], 0x14);
    EXPECT_EQ(recs[1], rec(0x22C6, tiles(0x60)));
    EXPECT_EQ(recs[2], rec(0x22E6, tiles(0x70)));
    EXPECT_EQ(recs[3], rec(0x2306, tiles(0x40)));
    EXPECT_EQ(recs[4], rec(0x2326, zeros));
    for (int i = 0; i < 16; i++) EXPECT_EQ(recs[5 + i], rec((uint16_t)(0x1500 + 16 * i), zeros)) << "tile " << i;
    EXPECT_EQ(recs[21], rec(0x2326, tiles(0x50)));
    text_drain();
    // Text rows 0-2 show ring rows 2, 3, 0; row 3 the cleared ring row 1.
    const uint8_t ring[4] = {2, 3, 0, 1};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 16; c++)
            ASSERT_EQ(text_ppu((uint16_t)(0x2000 + 32 * (22 + r) + 6 + c)), 0x40 + 16 * ring[r] + c)
                << "row " << r << " column " << c;
    for (int i = 0; i < 0x100; i++) ASSERT_EQ(text_ppu((uint16_t)(0x1500 + i)), 0) << "byte " << i;
    EXPECT_EQ(text_ppu(0x1600), 0x77);
    // 'A' was drawn into ring row 0 before the scroll.
    EXPECT_EQ(text_ppu(0x14F0), glyph_byte('A' - 0x20, 0));
}

}  // namespace
