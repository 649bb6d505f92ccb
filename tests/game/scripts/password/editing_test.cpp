// The mantra screen's routines called one at a time: editing (characters,
// cursor moves, delete), the frame's buttons, the grid cursor with its
// bottom row and auto-repeat, and the cursor sprite.
#include <string>
#include <vector>

#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "password_fixture.h"
#include "runtime/nes.h"

namespace {

// Each test runs on a fresh machine built from the fixture cartridge; the cases inside a test
// reset the entry through pw_entry.
class EditingTest : public PasswordTest {
protected:
    void SetUp() override {
        pw_start(c);
        // NMIs off: no frame runs between the calls under test.
        g_ram[PPUCTRL_SHADOW] = 0;
        // Both the RAM shadow and the PPU control register are cleared, so the change takes effect
        // in the hardware state as well as in the copy.
        nes_write(0x2000, 0);
        g_ram[FRAME_COUNTER] = 1;  // no cursor blink in the routines under test
    }
    // Members are built before SetUp runs, so the cartridge data is in place when pw_start starts
    // the machine on it.
    PwCart c;
};

// Values wrap at 64 so each one is a character code; count_up(3, 62) gives 62, 63, 0.
std::vector<uint8_t> count_up(int n, int from = 0) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; i++) v.push_back((uint8_t)((from + i) % 64));
    return v;
}

std::vector<uint8_t> entry(int n) {
    std::vector<uint8_t> v;
    // Reads the buffer straight from RAM, including the $FF fill past the count.
    for (int i = 0; i < n; i++) v.push_back(g_ram[MANTRA_ENTRY + i]);
    return v;
}

// The one-tile records queued since the queue was emptied, as (slot, tile).
std::vector<std::pair<int, uint8_t>> drawn() {
    std::vector<std::pair<int, uint8_t>> out;
    for (const Record& r : pw_queue(0)) {
        // Each editing record should carry one tile; the empty check on the next line keeps a bad
        // record from being indexed.
        EXPECT_EQ(r.data.size(), 1u);
        // Slots 0-15 sit on LINE1 and 16-31 on LINE2; the address LINE2 + 3 gives slot 19.
        int slot = r.addr >= LINE2 ? 16 + (r.addr - LINE2) : r.addr - LINE1;
        out.push_back({slot, r.data.empty() ? 0 : r.data[0]});
    }
    return out;
}

void edit(uint8_t code) {
    // The editing routine takes its code in A, as the grid hands it over.
    g_cpu.a = code;
    func_9312_b12();
}

// With 5 characters, slot 5 is the free slot and belongs to the cycle: left from 0 goes to 5 and
// right from 5 goes to 0. A full entry of 32 has no free slot, so 31 and 0 wrap into each other.
TEST_F(EditingTest, CursorMovesWrapOverTheTextAndTheFreeSlot) {
    struct Case {
        int count, pos;
        uint8_t code;
        int want;
    } cases[] = {
        {32, 31, CODE_RIGHT, 0}, {32, 0, CODE_LEFT, 31}, {32, 30, CODE_RIGHT, 31}, {32, 16, CODE_LEFT, 15},
        {5, 0, CODE_LEFT, 5},    {5, 5, CODE_RIGHT, 0},  {5, 2, CODE_RIGHT, 3},   {5, 3, CODE_LEFT, 2},
        {1, 1, CODE_RIGHT, 0},   {1, 0, CODE_LEFT, 1},
    };
    for (const Case& k : cases) {
        std::string what = std::to_string(k.count) + " characters, from " + std::to_string(k.pos) + (k.code == CODE_RIGHT ? " right" : " left");
        // Starting at 10 keeps every code below 62, so no character shares the empty tile $5F.
        std::vector<uint8_t> text = count_up(k.count, 10);
        pw_entry(text, k.pos);
        edit(k.code);
        EXPECT_EQ(g_ram[MANTRA_POS], k.want) << what;
        EXPECT_EQ(g_ram[MANTRA_COUNT], k.count) << what;
        // A move must leave the buffer as it was, padded with $FF to 32 slots.
        EXPECT_EQ(entry(32), [&] { auto v = text; v.resize(32, 0xFF); return v; }()) << what;
        auto tile_at = [&](int i) { return i < k.count ? pw_tile(text[i]) : (uint8_t)0x5F; };
        // The old slot is redrawn with its character, which erases the cursor there, and then the
        // new slot is drawn.
        std::vector<std::pair<int, uint8_t>> want = {{k.pos, tile_at(k.pos)}, {k.want, tile_at(k.want)}};
        EXPECT_EQ(drawn(), want) << what << ": the old slot, then the new one";
        EXPECT_EQ(g_ram[SFX_NUMBER], 0) << what;
    }
}

// "The 32nd character" fills the last free slot, so the position wraps to 0; overwriting slot 31
// of a full entry also wraps to 0.
TEST_F(EditingTest, CharactersAreStoredAtTheEditPosition) {
    struct Case {
        const char* what;
        int count, pos;
        uint8_t code;
        int want_count, want_pos;
    } cases[] = {
        {"at the end", 3, 3, 7, 4, 4},
        {"inside overwrites", 3, 1, 7, 3, 2},
        {"the 32nd character", 31, 31, 7, 32, 0},
        {"over slot 0 of a full entry", 32, 0, 7, 32, 1},
        {"over the last slot of a full entry", 32, 31, 7, 32, 0},
        {"into an empty entry", 0, 0, 62, 1, 1},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> text = count_up(k.count, 20);
        pw_entry(text, k.pos);
        edit(k.code);
        std::vector<uint8_t> want = text;
        // A position equal to the count appends; a position below it overwrites.
        if (k.pos < (int)want.size()) want[k.pos] = k.code;
        else want.push_back(k.code);
        want.resize(32, 0xFF);
        EXPECT_EQ(entry(32), want) << k.what;
        EXPECT_EQ(g_ram[MANTRA_COUNT], k.want_count) << k.what;
        EXPECT_EQ(g_ram[MANTRA_POS], k.want_pos) << k.what;
        // The cursor's new slot is redrawn with its character if it lies inside the text, or with
        // the empty tile at the free slot.
        uint8_t next_tile = k.want_pos < k.want_count ? pw_tile(want[k.want_pos]) : 0x5F;
        std::vector<std::pair<int, uint8_t>> drawn_want = {{k.pos, pw_tile(k.code)}, {k.want_pos, next_tile}};
        EXPECT_EQ(drawn(), drawn_want) << k.what;
    }
}

TEST_F(EditingTest, DeleteIsABackspaceAtTheFreeSlotAndClosesTheGapInside) {
    // Backspace.
    pw_entry({1, 2, 3}, 3);
    edit(CODE_DELETE);
    EXPECT_EQ(entry(4), (std::vector<uint8_t>{1, 2, 0xFF, 0xFF}));
    EXPECT_EQ(g_ram[MANTRA_COUNT], 2);
    EXPECT_EQ(g_ram[MANTRA_POS], 2);
    // The old cursor slot and the removed character's slot both go blank, and the position becomes
    // the new count, which is the free slot.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, uint8_t>>{{3, 0x5F}, {2, 0x5F}}));

    // Inside: the rest moves up, the cursor stays.
    pw_entry({1, 2, 3, 4}, 1);
    edit(CODE_DELETE);
    EXPECT_EQ(entry(5), (std::vector<uint8_t>{1, 3, 4, 0xFF, 0xFF}));
    EXPECT_EQ(g_ram[MANTRA_COUNT], 3);
    EXPECT_EQ(g_ram[MANTRA_POS], 1);
    // Slots 1-3 are redrawn shifted (3, 4, empty), and then slot 1 once more for the cursor.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, uint8_t>>{{1, pw_tile(3)}, {2, pw_tile(4)}, {3, 0x5F}, {1, pw_tile(3)}}));

    // The last character, with the cursor on it.
    pw_entry({1, 2, 3}, 2);
    edit(CODE_DELETE);
    EXPECT_EQ(entry(3), (std::vector<uint8_t>{1, 2, 0xFF}));
    EXPECT_EQ(g_ram[MANTRA_COUNT], 2);
    EXPECT_EQ(g_ram[MANTRA_POS], 2);

    // Slot 0 of a full entry.
    pw_entry(count_up(32, 5), 0);
    edit(CODE_DELETE);
    std::vector<uint8_t> want = count_up(31, 6);
    want.push_back(0xFF);
    EXPECT_EQ(entry(32), want);
    EXPECT_EQ(g_ram[MANTRA_COUNT], 31);
    EXPECT_EQ(g_ram[MANTRA_POS], 0);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0);
}

TEST_F(EditingTest, AnEmptyEntryOnlySoundsTheError) {
    for (uint8_t code : {CODE_RIGHT, CODE_LEFT, CODE_DELETE}) {
        pw_entry({}, 0);
        edit(code);
        EXPECT_EQ(g_ram[SFX_NUMBER], SFX_ERROR) << (int)code;
        EXPECT_EQ(g_ram[MANTRA_COUNT], 0);
        EXPECT_EQ(g_ram[MANTRA_POS], 0);
        // The write index stays at the 0 that pw_entry set, so nothing was queued.
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0) << "nothing drawn";
    }
    // The sound routines keep A.
    struct Sound {
        void (*fn)();
        uint8_t sfx;
    } sounds[] = {{func_9341_b12, SFX_ERROR}, {func_9349_b12, SFX_MOVE}};
    for (auto [fn, sfx] : sounds) {
        // An arbitrary A checks that both sound routines keep it.
        g_cpu.a = 0x77;
        fn();
        EXPECT_EQ(g_cpu.a, 0x77);
        EXPECT_EQ(g_ram[SFX_NUMBER], sfx);
    }
    // Codes above delete do nothing at all.
    pw_entry({4, 5}, 1);
    // $84 is the first code past CODE_DELETE.
    edit(0x84);
    EXPECT_EQ(g_ram[MANTRA_POS], 1);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0);
}

TEST_F(EditingTest, EditCursorBlinksSixteenFramesOnAndOff) {
    pw_entry({9, 8}, 1);
    struct Case {
        uint8_t frame;
        int tile;  // -1: nothing drawn
    } cases[] = {{0x10, 0x60}, {0x30, 0x60}, {0x20, pw_tile(8)}, {0x00, pw_tile(8)}, {0x11, -1}, {0x1F, -1}};
    for (const Case& k : cases) {
        // Emptying the queue each case lets drawn() see only this call's records.
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0;
        g_ram[FRAME_COUNTER] = k.frame;
        func_92CA_b12();
        std::vector<std::pair<int, uint8_t>> want;
        if (k.tile >= 0) want.push_back({1, (uint8_t)k.tile});
        EXPECT_EQ(drawn(), want) << "frame " << (int)k.frame;
    }
}

TEST_F(EditingTest, FrameGivesTheCellUnderTheCursorOnAAndLeftOnB) {
    struct Case {
        const char* what;
        uint8_t pressed;
        int row, col;
        bool carry;
        uint8_t a;
        std::vector<uint8_t> sounds;  // the last request is what sfx_number shows
    } cases[] = {
        {"A", PAD_A, 2, 5, true, 31, {SFX_BUTTON}},
        {"A on the end cell", PAD_A, 5, 3, true, CODE_END, {SFX_BUTTON}},
        {"B", PAD_B, 2, 5, true, CODE_LEFT, {}},
        {"A with a move picks the new cell", PAD_A | PAD_RIGHT, 2, 5, true, 32, {SFX_BUTTON}},
        {"a move alone", PAD_RIGHT, 2, 5, false, 0, {SFX_MOVE}},
        {"nothing", 0, 2, 5, false, 0, {}},
    };
    for (const Case& k : cases) {
        pw_entry({}, 0);
        g_ram[PW_GRID_ROW] = (uint8_t)k.row;
        g_ram[PW_GRID_COL] = (uint8_t)k.col;
        g_ram[PAD1_PRESSED] = k.pressed;
        // Pressed and held are equal, as on the first frame of a press.
        g_ram[PAD1_HELD] = k.pressed;
        func_9405_b12();
        EXPECT_EQ(g_cpu.c != 0, k.carry) << k.what;
        if (k.carry) {
            EXPECT_EQ(g_cpu.a, k.a) << k.what;
        }
        EXPECT_EQ(g_ram[SFX_NUMBER], k.sounds.empty() ? 0 : k.sounds.back()) << k.what;
    }
}

TEST_F(EditingTest, GridCursorWrapsSkipsEmptyCellsAndTakesTheFirstDirection) {
    struct Case {
        int row, col;
        uint8_t pressed;
        int want_row, want_col;
    } cases[] = {
        {0, 12, PAD_RIGHT, 0, 0},  {0, 0, PAD_LEFT, 0, 12},  {4, 11, PAD_RIGHT, 4, 0},  {4, 0, PAD_LEFT, 4, 11},
        {1, 4, PAD_DOWN, 2, 4},    {2, 4, PAD_UP, 1, 4},
        {4, 6, PAD_DOWN, 5, 3},    {4, 7, PAD_DOWN, 5, 3},   {0, 6, PAD_UP, 5, 3},      {0, 0, PAD_UP, 5, 0},
        {5, 3, PAD_UP, 4, 6},      {5, 3, PAD_DOWN, 0, 6},   {5, 1, PAD_DOWN, 0, 2},
        {4, 9, PAD_DOWN, 0, 9},    // row 5 keeps column 9, which is empty there
        {3, 12, PAD_DOWN, 0, 12},  // past the empty cell of row 4 and row 5
        {0, 12, PAD_UP, 3, 12},    // up from the top: row 5, then row 4's empty cell
        {5, 3, PAD_RIGHT, 5, 0},   {5, 0, PAD_LEFT, 5, 3},
        {2, 2, PAD_RIGHT | PAD_LEFT, 2, 3}, {2, 2, PAD_DOWN | PAD_UP, 3, 2}, {2, 2, PAD_LEFT | PAD_UP, 2, 1},
        {2, 2, PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT, 2, 3},
        // Next to each wrap: the last column, the first, and the rows beside
        // the bottom row and the top.
        {0, 11, PAD_RIGHT, 0, 12}, {0, 1, PAD_LEFT, 0, 0},   {3, 4, PAD_DOWN, 4, 4},   {4, 2, PAD_UP, 3, 2},
        {1, 4, PAD_UP, 0, 4},
    };
    for (const Case& k : cases) {
        std::string what = "from " + std::to_string(k.row) + "," + std::to_string(k.col) + " pad " + std::to_string(k.pressed);
        // Cleared each case because every move has to sound.
        g_ram[SFX_NUMBER] = 0;
        g_ram[PW_GRID_ROW] = (uint8_t)k.row;
        g_ram[PW_GRID_COL] = (uint8_t)k.col;
        g_ram[PAD1_PRESSED] = k.pressed;
        g_ram[PAD1_HELD] = k.pressed;
        func_94C8_b12();
        EXPECT_EQ(g_ram[PW_GRID_ROW], k.want_row) << what;
        EXPECT_EQ(g_ram[PW_GRID_COL], k.want_col) << what;
        EXPECT_EQ(g_ram[SFX_NUMBER], SFX_MOVE) << what;
    }
    g_ram[SFX_NUMBER] = 0;
    // $30 sets two non-direction bits, so along with A and B no direction is set.
    g_ram[PAD1_PRESSED] = PAD_A | PAD_B | 0x30;
    g_ram[PAD1_HELD] = PAD_A | PAD_B | 0x30;
    func_94C8_b12();
    EXPECT_EQ(g_ram[SFX_NUMBER], 0) << "no direction, no sound";
}

TEST_F(EditingTest, BottomRowHalvesAndDoublesTheLowColumns) {
    struct Case {
        void (*fn)();
        int col, want;
    } cases[] = {
        {func_9539_b12, 6, 3}, {func_9539_b12, 7, 3}, {func_9539_b12, 1, 0}, {func_9539_b12, 8, 8}, {func_9539_b12, 9, 9}, {func_9539_b12, 12, 12},
        {func_9545_b12, 3, 6}, {func_9545_b12, 0, 0}, {func_9545_b12, 4, 4}, {func_9545_b12, 9, 9},
    };
    for (const Case& k : cases) {
        g_ram[PW_GRID_COL] = (uint8_t)k.col;
        k.fn();
        EXPECT_EQ(g_ram[PW_GRID_COL], k.want) << (k.fn == func_9539_b12 ? "entering " : "leaving ") << k.col;
    }
    // Entered at its tail: $9541 stores A, $9544 only returns.
    g_cpu.a = 11;
    func_9541_b12();
    EXPECT_EQ(g_ram[PW_GRID_COL], 11);
    g_cpu.a = 2;
    func_9544_b12();
    EXPECT_EQ(g_ram[PW_GRID_COL], 11);
}

// Held pad bytes frame by frame; the frames on which the auto-repeat acts.
std::vector<int> repeat_frames(const std::vector<uint8_t>& held) {
    std::vector<int> out;
    uint8_t prev = 0;
    for (size_t f = 0; f < held.size(); f++) {
        g_ram[PAD1_HELD] = held[f];
        // Pressed means held this frame but not on the last one, as the pad input would give.
        uint8_t pressed = (uint8_t)(held[f] & ~prev);
        g_ram[PAD1_PRESSED] = pressed;
        prev = held[f];
        func_948A_b12();
        // A non-zero A after the call means the auto-repeat acted on this frame.
        if (g_cpu.a) {
            out.push_back((int)f);
            // A new press gives the new directions only; a repeat all held.
            EXPECT_EQ(g_cpu.a, (pressed & 0x0F) ? pressed & 0x0F : held[f] & 0x0F) << "frame " << f;
        }
    }
    return out;
}

std::vector<uint8_t> frames_of(std::initializer_list<std::pair<uint8_t, int>> runs) {
    std::vector<uint8_t> v;
    // {{PAD_RIGHT, 2}, {0, 1}} gives RIGHT, RIGHT, 0.
    for (auto [b, n] : runs) v.insert(v.end(), (size_t)n, b);
    return v;
}

TEST_F(EditingTest, HeldDirectionRepeatsAfter42FramesThenEvery6) {
    // A press acts at frame 0, the first repeat comes at 0 + 42 and further ones every 6 frames.
    // After the release at frame 45, the new press at 46 repeats at 88 and 94. LEFT newly pressed
    // at frame 10 repeats at 52, and LEFT with A held pressed at 50 repeats at 92.
    EXPECT_EQ(repeat_frames(frames_of({{PAD_RIGHT, 70}})), (std::vector<int>{0, 42, 48, 54, 60, 66}));
    // Released for a frame: the delay starts again.
    EXPECT_EQ(repeat_frames(frames_of({{PAD_RIGHT, 45}, {0, 1}, {PAD_RIGHT, 50}})), (std::vector<int>{0, 42, 46, 88, 94}));
    // Another direction added: a press of the new one alone; the two held
    // together then differ from it and never repeat.
    EXPECT_EQ(repeat_frames(frames_of({{PAD_RIGHT, 44}, {PAD_RIGHT | PAD_DOWN, 60}})), (std::vector<int>{0, 42, 44}));
    // Another direction instead: a new press.
    EXPECT_EQ(repeat_frames(frames_of({{PAD_UP, 10}, {PAD_LEFT, 44}})), (std::vector<int>{0, 10, 52}));
    // Buttons other than the D-pad neither act nor keep a repeat going.
    EXPECT_EQ(repeat_frames(frames_of({{PAD_A, 50}, {PAD_A | PAD_LEFT, 43}})), (std::vector<int>{50, 92}));
}

TEST_F(EditingTest, CursorSpriteStandsOnTheCell) {
    struct Case {
        int row, col, x, y;
    } cases[] = {{0, 0, 0x20, 0x55}, {2, 5, 0x70, 0x75}, {4, 12, 0xE0, 0x95}, {5, 0, 0x20, 0xA5},
                 {5, 3, 0x80, 0xA5}, {5, 8, 0x20, 0xA5},  {5, 12, 0xA0, 0xA5}};  // $120 and $1A0 in the byte
    for (const Case& k : cases) {
        g_ram[PW_GRID_ROW] = (uint8_t)k.row;
        g_ram[PW_GRID_COL] = (uint8_t)k.col;
        func_954F_b12();
        EXPECT_EQ(g_ram[SPRITE_X], k.x) << k.row << "," << k.col;
        EXPECT_EQ(g_ram[SPRITE_Y], k.y) << k.row << "," << k.col;
    }
}

}  // namespace
