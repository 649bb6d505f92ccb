// Playing the authored cartridge for three rules a player relies on: a flag
// that an event script sets stays set in event_flags, the mantra screen's
// cursors wrap at their ends, and a death keeps the magic selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ram.h"
#include "kit/authored_cart.h"
#include "play_fixture.h"

namespace {

using play::tap;

constexpr int PERSON_X = (AUTH_PERSON_POS & 0x0F) * 16;

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        TK_REQUIRE_GAME_BIN();
    }
};

// Bank 12 of the authored cartridge: the script pointer tables and the
// opcode table, where the game reads them.
constexpr int SCRIPT_BANK = 12;
constexpr uint16_t SCRIPT_PTR_LO = 0x9F6B, SCRIPT_PTR_HI = 0xA003;
constexpr uint16_t OPCODE_LO = 0x827B, OPCODE_HI = 0x8293;
constexpr uint16_t FLAG_SET_HANDLER = 0x85E6, FLAG_MASKS = 0x85E2;

// The authored cartridge with the person's script moved to free space and
// a flag set inserted after its question: on yes, event_flags $042D gets
// the mask of bit FLAG_BIT, then the gift follows as before.
constexpr uint8_t FLAG_BIT = 2;
constexpr uint16_t MOVED_SCRIPT = 0xB200;

struct FlagCart {
    std::vector<uint8_t> ines;
    uint8_t mask = 0;
};

FlagCart flag_cart() {
    FlowImage im = authored_image();
    int op = -1;
    for (int k = 0; k < 32 && op < 0; k++) {
        const uint16_t target = (uint16_t)((flow_at(im, SCRIPT_BANK, (uint16_t)(OPCODE_LO + k)) |
                                            flow_at(im, SCRIPT_BANK, (uint16_t)(OPCODE_HI + k)) << 8) + 1);
        if (target == FLAG_SET_HANDLER) op = k;
    }
    EXPECT_GE(op, 0) << "the cartridge has an opcode for the flag set";
    const uint16_t old = (uint16_t)(flow_at(im, SCRIPT_BANK, (uint16_t)(SCRIPT_PTR_LO + AUTH_TALK_SCRIPT)) |
                                    flow_at(im, SCRIPT_BANK, (uint16_t)(SCRIPT_PTR_HI + AUTH_TALK_SCRIPT)) << 8);
    // Header, question with its message operand; then the flag set; then
    // the rest (give, receive, close) and what follows it, unread.
    std::vector<uint8_t> moved;
    for (int i = 0; i < 3; i++) moved.push_back(flow_at(im, SCRIPT_BANK, (uint16_t)(old + i)));
    moved.push_back((uint8_t)op);
    moved.push_back(FLAG_BIT);
    for (int i = 3; i < 16; i++) moved.push_back(flow_at(im, SCRIPT_BANK, (uint16_t)(old + i)));
    for (size_t i = 0; i < moved.size(); i++) {
        uint8_t& b = flow_at(im, SCRIPT_BANK, (uint16_t)(MOVED_SCRIPT + i));
        EXPECT_EQ(b, 0) << "free space at $" << std::hex << MOVED_SCRIPT + i;
        b = moved[i];
    }
    flow_at(im, SCRIPT_BANK, (uint16_t)(SCRIPT_PTR_LO + AUTH_TALK_SCRIPT)) = MOVED_SCRIPT & 0xFF;
    flow_at(im, SCRIPT_BANK, (uint16_t)(SCRIPT_PTR_HI + AUTH_TALK_SCRIPT)) = MOVED_SCRIPT >> 8;
    FlagCart c;
    c.mask = flow_at(im, SCRIPT_BANK, (uint16_t)(FLAG_MASKS + FLAG_BIT));
    c.ines = flow_ines(im);
    return c;
}

// Up beside the person (walked to from the left, or already there: walk
// false), A turns the question to its second page.
void ask(road::Script& s, bool walk) {
    if (walk) play::walk_right(s, PERSON_X - 10);
    s.press("UP");
    s.wait_ram(TEXT_WAIT, 0xFF);
    s.press("A");
    s.wait_ram(MSG_ACTIVE, 0x00);
    s.wait(20);
}

// The flag operation ORs the mask of its bit into event_flags' second
// byte; a new game starts with both bytes clear, and no leaves them so.
TEST_F(Progress, YesToThePersonSetsTheScriptsEventFlag) {
    FlagCart cart = flag_cart();
    ASSERT_NE(cart.mask, 0);
    road::Script s;
    play::new_game(s);
    s.check(EVENT_FLAGS, 0, "new game: first flag byte clear");
    s.check(EVENT_FLAGS + 1, 0, "new game: second flag byte clear");
    play::enter_building(s);
    ask(s, true);
    s.press("B");
    s.wait(90);
    s.check(EVENT_FLAGS + 1, 0, "answered no: the flag stays clear");
    s.check(INV_COUNT, 0, "answered no: no blade");
    ask(s, false);
    s.press("A");
    s.wait(60);
    s.press("A");  // the gift's icon and name until A
    s.wait(120);
    s.check(EVENT_FLAGS + 1, cart.mask, "answered yes: the flag's bit set in the second byte");
    s.check(EVENT_FLAGS, 0, "answered yes: the first byte untouched");
    s.check(INV_COUNT, 1, "answered yes: the script went on to the gift");
    // A second yes sets the same bit again: nothing else changes.
    ask(s, false);
    s.press("A");
    s.wait(60);
    s.press("A");
    s.wait(120);
    s.check(EVENT_FLAGS + 1, cart.mask, "asked again: the same flag byte");
    PlayRun r = play_run_image(s, cart.ines);
    expect_play(r, s);
}

// The grid cursor wraps at both ends of a row, through the empty cells of
// the bottom row; the entry is full at 32 characters and its edit position
// wraps from the last slot to the first and back.
TEST_F(Progress, TheMantraCursorsWrapAtTheirLastSlots) {
    road::Script s;
    play::open_mantra_screen(s);
    s.check(PW_GRID_COL, 0, "grid: starts in the first column");
    tap(s, "LEFT");
    s.check(PW_GRID_COL, 12, "grid: left from the first column wraps to the last");
    s.check(PW_GRID_ROW, 0, "grid: on the same row");
    tap(s, "RIGHT");
    s.check(PW_GRID_COL, 0, "grid: right from the last column wraps to the first");
    for (int c = 0; c < 12; c++) tap(s, "RIGHT");
    s.check(PW_GRID_COL, 12, "grid: right step by step reaches the last column");
    tap(s, "RIGHT");
    s.check(PW_GRID_COL, 0, "grid: and one more wraps to the first");
    // 31 characters, then the 32nd fills the entry.
    for (int i = 0; i < 31; i++) tap(s, "A");
    s.check(MANTRA_COUNT, 31, "entry: 31 characters");
    s.check(MANTRA_POS, 31, "entry: at the last slot");
    tap(s, "A");
    s.check(MANTRA_COUNT, 32, "entry: full at 32");
    s.check(MANTRA_POS, 0, "entry: the position wraps to the first slot");
    // The bottom row's move cells: left from slot 0 of a full entry goes
    // to slot 31, right from slot 31 back to 0.
    tap(s, "UP");
    s.check(PW_GRID_ROW, 5, "grid: up from the top row wraps to the bottom row");
    s.check(PW_GRID_COL, 0, "grid: its first cell");
    tap(s, "RIGHT");
    s.check(PW_GRID_COL, 1, "grid: the left-move cell");
    tap(s, "A");
    s.check(MANTRA_POS, 31, "entry: left from the first slot of a full entry goes to the last");
    tap(s, "LEFT");
    tap(s, "A");
    s.check(MANTRA_POS, 0, "entry: right from the last slot of a full entry goes to the first");
    s.check(MANTRA_COUNT, 32, "entry: moving keeps the count");
    // Right past the bottom row's last cell: the empty cells are skipped,
    // the column wraps to the first cell.
    int last = 0;
    for (int c = 0; c < 13; c++)
        if (authored_mantra_cell(5, c) != 0xFF) last = c;
    for (int c = 0; c < last; c++) tap(s, "RIGHT");
    s.check(PW_GRID_COL, (uint8_t)last, "grid: on the bottom row's last cell");
    tap(s, "RIGHT");
    s.check(PW_GRID_COL, 0, "grid: right past the bottom row's last cell wraps to its first");
    s.check(PW_GRID_ROW, 5, "grid: still on the bottom row");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

// A spell in the list (the authored cartridge sells none, so the script
// puts one there), chosen outside the building through the menu (inside it
// refuses every choice); then death at the
// building's hazard: during the loop the selection is the bare state
// ($FF), after the continue it is the spell again.
TEST_F(Progress, DeathKeepsTheMagicSelected) {
    constexpr uint8_t SPELL = 2;
    road::Script s;
    play::new_game(s);
    char b[64];
    snprintf(b, sizeof b, "WRITE_RAM8 0x%03X 01", INV_COUNT + 3);
    s.line(b);
    snprintf(b, sizeof b, "WRITE_RAM8 0x%03X %02X", INV_LISTS + 12, SPELL);
    s.line(b);
    s.wait(2);
    s.check(SEL_MAGIC, 0xFF, "new game: no magic selected");
    play::enter_building(s);
    play::leave_building(s);
    play::open_menu(s, 3);
    s.check(MENU_COUNT, 6, "menu: open with its six entries");
    s.check(MENU_CURSOR, 3, "menu: on the spells");
    s.press("A");
    s.wait(40);
    s.check(MENU_CATEGORY, 3, "menu: the spells' list");
    s.press("A");
    s.wait(60);
    s.check(SEL_MAGIC, SPELL, "outside: the spell selected");
    play::walk_right(s, AUTH_DOOR_COL * 16 - 4);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(30);
    s.line("HOLD RIGHT");
    s.wait_ram(PLAYER_LIFE, 0x00);
    s.wait_ram(SEL_MAGIC, 0xFF);  // the death loop's bare state
    s.wait_ram(PLAYER_LIFE, 0x50);
    s.line("RELEASE RIGHT");
    s.wait(60);
    s.check(PLAYER_DEAD, 0, "continue: alive");
    s.check(MAP_AREA, 4, "continue: in the building area");
    s.check(SEL_MAGIC, SPELL, "continue: the spell still selected");
    PlayRun r = play_run(s);
    expect_play(r, s);
}

}  // namespace
