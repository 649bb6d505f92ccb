// The mantra screen running: its set-up, typing through the grid, an
// accepted and a refused mantra, and the game layer's auto-fill meeting the
// real screen.
#include <cstring>
#include <string>
#include <vector>

#include "game/ram.h"
#include "game/wait_place.h"
#include "game/scripts/scripts.h"
#include "host/game_layer/mantra.h"
#include "password_fixture.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"

namespace {

// A progress state the mantra carries.
void progress_state() {
    // Gives each field that progress_fields reads a value other than its cleared one; the counts
    // 2, 0, 1, 0, 3 select list bytes INV_LISTS + 0, 1, 8, 16, 17 and 18, which are exactly the
    // six set below.
    g_ram[SPAWN_POINT] = 3;
    g_ram[TITLE_INDEX] = 2;
    g_ram[EVENT_FLAGS] = 0xA5;
    g_ram[EVENT_FLAGS + 1] = 0x3C;
    const uint8_t sel[5] = {1, 0xFF, 2, 0xFF, 4};
    for (int k = 0; k < 5; k++) g_ram[SEL_WEAPON + k] = sel[k];
    const uint8_t counts[5] = {2, 0, 1, 0, 3};
    for (int k = 0; k < 5; k++) g_ram[INV_COUNT + k] = counts[k];
    g_ram[INV_LISTS + 0] = 1;
    g_ram[INV_LISTS + 1] = 3;
    g_ram[INV_LISTS + 8] = 2;
    g_ram[INV_LISTS + 16] = 4;
    g_ram[INV_LISTS + 17] = 17;
    g_ram[INV_LISTS + 18] = 30;
}

// List k starts at INV_LISTS + 4k and only its first INV_COUNT[k] bytes are taken, so unused list
// bytes never affect a comparison; for progress_state the vector is 4 + 5 + 5 + 6 = 20 bytes.
std::vector<uint8_t> progress_fields() {
    std::vector<uint8_t> v = {g_ram[SPAWN_POINT], g_ram[TITLE_INDEX], g_ram[EVENT_FLAGS], g_ram[EVENT_FLAGS + 1]};
    for (int k = 0; k < 5; k++) v.push_back(g_ram[SEL_WEAPON + k]);
    for (int k = 0; k < 5; k++) v.push_back(g_ram[INV_COUNT + k]);
    for (int k = 0; k < 5; k++)
        for (int i = 0; i < g_ram[INV_COUNT + k]; i++) v.push_back(g_ram[INV_LISTS + 4 * k + i]);
    return v;
}

// The mantra of the current state, through the game's own encoder.
std::vector<uint8_t> encode() {
    // func_96E5_b12 runs once before PW_COUNTS is read, then each func_96F1_b12 call leaves the
    // next character in A, so the vector holds PW_COUNTS characters in order.
    func_96E5_b12();
    std::vector<uint8_t> chars;
    int n = g_ram[PW_COUNTS];
    for (int i = 0; i < n; i++) {
        func_96F1_b12();
        chars.push_back(g_cpu.a);
    }
    return chars;
}

std::string as_text(const std::vector<uint8_t>& codes) {
    // Masking with 63 keeps any code inside these 64 characters; codes 0 to 31 give "A" to "Z"
    // then "a" to "f", the text the full auto-fill test types.
    static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,?";
    std::string s;
    for (uint8_t c : codes) s += set[c & 63];
    return s;
}

std::vector<uint8_t> entry(int n) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; i++) v.push_back(g_ram[MANTRA_ENTRY + i]);
    return v;
}

// Slots 0 to 15 lie on LINE1 and 16 to 31 on LINE2, so slot 20 is LINE2 + 4.
uint16_t slot_addr(int i) { return (uint16_t)((i < 16 ? LINE1 : LINE2) + (i & 15)); }

// Used on pw_sounds() to count how often one effect was played.
int count_of(const std::vector<uint8_t>& v, uint8_t x) {
    int n = 0;
    for (uint8_t b : v) n += b == x;
    return n;
}

// Tests encode their own mantras, so the fixture keeps only the cartridge for pw_start and the
// fields an accepted mantra must bring back.
class ScreenTest : public PasswordTest {
protected:
    void start() { pw_start(c); }
    // The mantra of progress_state(), with the state cleared again.
    std::vector<uint8_t> valid_mantra() {
        progress_state();
        want_fields = progress_fields();
        std::vector<uint8_t> m = encode();
        // Clearing afterwards makes acceptance observable: progress_fields equals want_fields
        // again only if loading the typed mantra restores them.
        func_9570_b12();
        return m;
    }
    PwCart c;
    std::vector<uint8_t> want_fields;
};

TEST_F(ScreenTest, SetUpDrawsTheScreenAndClearsTheEntry) {
    start();
    // Marks tile 0 of the second pattern table so the check below can see the set-up clear it.
    for (int i = 0; i < 16; i++) g_chr_ram[0x1000 + i] = 0xFF;
    // What a previous visit of the page might have left.
    for (int i = 0; i < 32; i++) g_ram[MANTRA_ENTRY + i] = (uint8_t)i;
    // Each of these is expected back at 0, and MANTRA_CAPACITY at 0x20, once the set-up has run.
    g_ram[MANTRA_COUNT] = 7;
    g_ram[MANTRA_POS] = 3;
    g_ram[MANTRA_CAPACITY] = 9;
    g_ram[PW_GRID_COL] = 2;
    g_ram[PW_GRID_ROW] = 4;
    g_ram[PW_REPEAT] = 5;
    g_ram[PW_REPEAT + 1] = 6;
    Pad pad;
    pad.idle(3);
    // Three idle frames end the input while the screen is still waiting, so pw_run reports that it
    // did not return.
    EXPECT_FALSE(pw_run(func_909D_b12, pad));

    for (int i = 0; i < 16; i++) EXPECT_EQ(g_chr_ram[0x1000 + i], 0) << "tile 0 of the second pattern table, byte " << i;
    for (int i = 0; i < 32; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], 1 + i) << "palette " << i;
    // The upload mirrors the buffer: PALETTE_BUF + 1 holds 2 and lands at 0x3F01, PALETTE_BUF + 31
    // holds 32 and lands at 0x3F1F.
    EXPECT_EQ(pw_ppu_peek(0x3F01), 2) << "the palette uploaded";
    EXPECT_EQ(pw_ppu_peek(0x3F1F), 32);
    uint8_t slot0 = pw_ppu_peek(LINE1);
    EXPECT_TRUE(slot0 == 0x5F || slot0 == 0x60) << "slot 0: empty, or the edit cursor";
    for (int i = 1; i < 32; i++) EXPECT_EQ(pw_ppu_peek(slot_addr(i)), 0x5F) << "empty slot " << i;
    // Six grid rows of 25 tiles each, compared against the fixture's tile helpers.
    for (int r = 0; r < 6; r++)
        for (int i = 0; i < 25; i++) EXPECT_EQ(pw_ppu_peek((uint16_t)(pw_grid_addr(r) + i)), pw_grid_tile(r, i)) << "grid row " << r << " tile " << i;
    for (int i = 0; i < 23; i++) EXPECT_EQ(pw_ppu_peek((uint16_t)(MESSAGE_LINE + i)), pw_message(2, i)) << "prompt " << i;
    EXPECT_EQ(pw_ppu_peek(MESSAGE_LINE + 23), 0) << "the prompt ends at its zero";
    EXPECT_EQ(pw_ppu_peek(0x2000), 0) << "nametable cleared";

    EXPECT_EQ(g_ram[MANTRA_CAPACITY], 0x20);
    EXPECT_EQ(entry(32), std::vector<uint8_t>(32, 0xFF));
    for (uint16_t a : {MANTRA_COUNT, MANTRA_POS, PW_GRID_COL, PW_GRID_ROW, PW_REPEAT, (uint16_t)(PW_REPEAT + 1)}) EXPECT_EQ(g_ram[a], 0) << std::hex << a;
    EXPECT_EQ(g_ram[NMI_DISPLAY_ON], 1) << "display on";
}

TEST_F(ScreenTest, ThirtyThirdCharacterOverwritesTheFirst) {
    start();
    Pad pad;
    pad.idle(2);
    // i * 5 % 64 gives 32 different codes (0, 5, ..., 60, 1, 6, ...) because 5 and 64 share no
    // factor, so a character written to the wrong slot would show.
    for (int i = 0; i < 32; i++) pad.type((uint8_t)(i * 5 % 64));
    // The 33rd character finds the edit position wrapped to slot 0, replaces it and moves on to
    // slot 1 while the count stays at 32.
    pad.type(40);
    pad.idle(4);
    EXPECT_FALSE(pw_run(func_909D_b12, pad));
    std::vector<uint8_t> want;
    for (int i = 0; i < 32; i++) want.push_back((uint8_t)(i * 5 % 64));
    want[0] = 40;
    EXPECT_EQ(entry(32), want);
    EXPECT_EQ(g_ram[MANTRA_COUNT], 32);
    EXPECT_EQ(g_ram[MANTRA_POS], 1);
    EXPECT_EQ(pw_ppu_peek(slot_addr(0)), pw_tile(40));
    // Slot 1, the edit position after the wrap, is left out since it may show the cursor tile as
    // slot 0 does after the set-up.
    for (int i = 2; i < 32; i++) EXPECT_EQ(pw_ppu_peek(slot_addr(i)), pw_tile(want[i])) << "slot " << i;
    EXPECT_EQ(count_of(pw_sounds(), SFX_ERROR), 0);
}

TEST_F(ScreenTest, AcceptedMantraReturnsWithTheProgressRestored) {
    start();
    std::vector<uint8_t> m = valid_mantra();
    ASSERT_GE(m.size(), 10u);
    Pad pad;
    pad.idle(2);
    for (uint8_t ch : m) pad.type(ch);
    pad.type(CODE_END);
    // Ten idle frames after CODE_END give the screen time to check the entry and return.
    pad.idle(10);
    ASSERT_TRUE(pw_run(func_909D_b12, pad)) << "the screen returns";
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(progress_fields(), want_fields);
    EXPECT_EQ(entry((int)m.size()), m) << "the page still holds the entry";
    EXPECT_EQ(count_of(pw_sounds(), SFX_ERROR), 0);
    EXPECT_GE(count_of(pw_sounds(), SFX_BUTTON), (int)m.size()) << "every character typed with A";
    func_95B1_b12();
    EXPECT_EQ(g_ram[LEVEL], 2) << "applied as the title loop does";
}

TEST_F(ScreenTest, RefusedMantraBlinksUntilAThenTheFixedEntryIsAccepted) {
    start();
    std::vector<uint8_t> m = valid_mantra();
    std::vector<uint8_t> wrong = m;
    // Flipping bit 0 of the last character changes exactly one character of an otherwise valid
    // mantra.
    wrong.back() ^= 1;
    Pad pad;
    pad.idle(2);
    for (uint8_t ch : wrong) pad.type(ch);
    pad.type(CODE_END);
    // 100 frames let the message change at least twice at its 32-frame steps, which the checks
    // below need.
    pad.idle(100);
    EXPECT_FALSE(pw_run(func_909D_b12, pad));
    EXPECT_EQ(pw_sounds().back(), SFX_ERROR);
    EXPECT_EQ(entry((int)wrong.size()), wrong) << "the entry is kept";
    EXPECT_EQ((size_t)g_ram[MANTRA_COUNT], wrong.size());
    // This is the state func_9570_b12 left in valid_mantra: with every count 0 no list bytes
    // follow, so the vector is 14 bytes.
    EXPECT_EQ(progress_fields(), std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}))
        << "the loader refused before the decoder wrote anything";
    // The message alternates every 32 frames, string 0 or 1 by bit 5.
    const std::vector<MessageShown>& shown = pw_messages();
    ASSERT_GE(shown.size(), 3u);
    for (const MessageShown& s : shown) {
        // For example a message shown at frame 32 is string (32 >> 5) & 1 = 1, and at frame 64
        // string 0.
        EXPECT_EQ(s.frame & 0x1F, 0) << "frame " << (int)s.frame;
        EXPECT_EQ(s.first, pw_message((s.frame >> 5) & 1, 0)) << "frame " << (int)s.frame;
    }
    EXPECT_NE(shown[0].first, shown[1].first);
}

TEST_F(ScreenTest, MantraTheDecoderRefusesIsRefusedToo) {
    start();
    // Five weapons: the check sum holds, the decoder finds the list too long.
    progress_state();
    g_ram[INV_COUNT] = 5;
    std::vector<uint8_t> m = encode();
    // Cleared again, so a SPAWN_POINT of 3 afterwards can only have come from the decoder.
    func_9570_b12();
    Pad pad;
    pad.idle(2);
    for (uint8_t ch : m) pad.type(ch);
    pad.type(CODE_END);
    pad.idle(40);
    EXPECT_FALSE(pw_run(func_909D_b12, pad)) << "the screen stays";
    EXPECT_EQ(pw_sounds().back(), SFX_ERROR);
    EXPECT_FALSE(pw_messages().empty()) << "the error message";
    EXPECT_EQ(g_ram[SPAWN_POINT], 3) << "what the decoder wrote before it refused stays";
    EXPECT_EQ(g_ram[INV_COUNT], 0) << "the long list's count is not written";
}

TEST_F(ScreenTest, AfterARefusalOnlyABringsThePromptBackAndEditingGoesOn) {
    start();
    std::vector<uint8_t> m = valid_mantra();
    std::vector<uint8_t> wrong = m;
    wrong.back() ^= 1;
    Pad pad;
    pad.idle(2);
    for (uint8_t ch : wrong) pad.type(ch);
    pad.type(CODE_END);
    pad.idle(40);
    // B and the directions are not taken while the message shows: a moved
    // grid cursor or edit position would spoil the fix below.
    pad.frames.push_back(PAD_B);
    pad.idle(1);
    pad.hold(PAD_RIGHT, 3);
    pad.idle(1);
    // A ends the message and brings the prompt back.
    pad.press(PAD_A);
    pad.idle(1);
    // Deleting and retyping the unflipped last character restores the mantra only if the edit
    // position is still just past the last character, which the ignored B and right presses leave
    // untouched.
    pad.type(CODE_DELETE);
    pad.type(m.back());
    pad.type(CODE_END);
    pad.idle(10);
    ASSERT_TRUE(pw_run(func_909D_b12, pad)) << "the fixed entry is accepted at once";
    EXPECT_EQ(progress_fields(), want_fields);
    const std::vector<MessageShown>& shown = pw_messages();
    ASSERT_GE(shown.size(), 2u);
    // The prompt is string 2; it appears only once, after A, and every earlier message shown is a
    // different string.
    EXPECT_EQ(shown.back().first, pw_message(2, 0)) << "the prompt after A";
    for (size_t i = 0; i + 1 < shown.size(); i++) EXPECT_NE(shown[i].first, pw_message(2, 0)) << i;
    // Only the refused entry sounds the error; the corrected one is accepted without it.
    EXPECT_EQ(count_of(pw_sounds(), SFX_ERROR), 1);
}

TEST_F(ScreenTest, EndingAnEmptyEntryOnlySoundsTheError) {
    start();
    Pad pad;
    pad.idle(2);
    // CODE_END with no character typed.
    pad.type(CODE_END);
    pad.idle(40);
    EXPECT_FALSE(pw_run(func_909D_b12, pad));
    const std::vector<uint8_t>& s = pw_sounds();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), SFX_ERROR);
    EXPECT_EQ(count_of(s, SFX_ERROR), 1);
    EXPECT_TRUE(pw_messages().empty()) << "no error message";
    EXPECT_EQ(g_ram[MANTRA_COUNT], 0);
}

// ---- the game layer's auto-fill ----

struct FillSeen {
    // Set in the first frame mantra_injected() reports true, so later frames cannot overwrite the
    // snapshot.
    bool done;
    bool display_on;
    // Whether g_wait_place was WAIT_MANTRA when the fill landed.
    bool in_loop_wait;
    uint8_t count, pos;
} s_fill;

// Hooked onto every frame through pw_on_frame; copies the display flag, wait place, count and
// position at the moment of injection.
void watch_fill() {
    if (s_fill.done || !mantra_injected()) return;
    s_fill.done = true;
    s_fill.display_on = g_ram[NMI_DISPLAY_ON] != 0;
    s_fill.in_loop_wait = g_wait_place == WAIT_MANTRA;
    s_fill.count = g_ram[MANTRA_COUNT];
    s_fill.pos = g_ram[MANTRA_POS];
}

TEST_F(ScreenTest, AutoFillTypesTheMantraIntoTheRunningScreen) {
    start();
    std::vector<uint8_t> m = valid_mantra();
    std::string text = as_text(m);
    mantra_set_pending(text.c_str());
    // The page already looks like an open, empty screen while the set-up
    // runs: the fill must still wait for the loop.
    g_ram[MANTRA_CAPACITY] = 0x20;
    g_ram[MANTRA_COUNT] = 0;
    g_ram[MANTRA_ENTRY] = 0xFF;
    // s_fill is a file-level global, so it is reset before the hook is installed.
    s_fill = {};
    pw_on_frame(watch_fill);
    // In a running game the screen is called from deep inside the title
    // loop, and the routines left by jumps keep their names on the shadow
    // stack: it is full before the screen's own names would go on it.
    for (int i = 0; i < RECOMP_STACK_DEPTH; i++) g_recomp_stack[i] = "func_C913";
    // A top equal to RECOMP_STACK_DEPTH leaves no room for another name.
    g_recomp_stack_top = RECOMP_STACK_DEPTH;
    Pad pad;
    // Six idle frames cover the set-up and the first frames of the loop in which the fill lands.
    pad.idle(6);
    EXPECT_FALSE(pw_run(func_909D_b12, pad));
    ASSERT_TRUE(s_fill.done);
    EXPECT_TRUE(s_fill.display_on) << "filled once the loop runs";
    EXPECT_TRUE(s_fill.in_loop_wait);
    // Injection leaves count and position both just past the last character.
    EXPECT_EQ((size_t)s_fill.count, m.size());
    EXPECT_EQ((size_t)s_fill.pos, m.size());
    EXPECT_EQ(entry((int)m.size()), m);
    EXPECT_EQ(g_ram[MANTRA_ENTRY + m.size()], 0xFF);
    EXPECT_EQ((size_t)g_ram[MANTRA_COUNT], m.size()) << "not undone by the set-up";
    EXPECT_EQ((size_t)g_ram[MANTRA_POS], m.size());
    // The text characters are the tiles themselves, so slot i shows text[i].
    for (size_t i = 0; i < m.size(); i++) EXPECT_EQ(pw_ppu_peek(slot_addr((int)i)), (uint8_t)text[i]) << "slot " << i;

    // The player ends the entry; the screen takes it as typed.
    Pad end;
    end.type(CODE_END);
    end.idle(10);
    // A fresh pad drives func_9140_b12 on the filled entry; CODE_END alone must get it accepted
    // and the progress restored.
    ASSERT_TRUE(pw_run(func_9140_b12, end));
    EXPECT_EQ(progress_fields(), want_fields);
}

TEST_F(ScreenTest, FullAutoFillLeavesTheCursorOnTheFirstSlot) {
    start();
    // Exactly 32 characters, codes 0 to 31, filling every slot.
    std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    mantra_set_pending(text.c_str());
    Pad pad;
    pad.idle(4);
    // With all 32 slots filled the edit position is back at 0, so one step right gives 1.
    pad.type(CODE_RIGHT);
    pad.idle(2);
    EXPECT_FALSE(pw_run(func_909D_b12, pad));
    ASSERT_TRUE(mantra_injected());
    std::vector<uint8_t> want;
    for (int i = 0; i < 32; i++) want.push_back((uint8_t)i);
    EXPECT_EQ(entry(32), want);
    EXPECT_EQ(g_ram[MANTRA_COUNT], 32);
    EXPECT_EQ(g_ram[MANTRA_POS], 1) << "from slot 0 one to the right";
    EXPECT_EQ(pw_ppu_peek(slot_addr(31)), 'f');
}

}  // namespace
