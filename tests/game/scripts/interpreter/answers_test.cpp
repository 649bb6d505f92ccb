// Answer steps, arrows, the list copy and the inventory changes.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "scripts_fixture.h"

namespace {

class AnswersTest : public ScriptsTest {};

// Bits of PAD1_PRESSED that the answer routines test.
constexpr uint8_t PAD_A = 0x80, PAD_B = 0x40;

// In this table, WAIT sets carry only when A is pressed with no message active. ANSWER and YESNO
// set carry with A = 1 when B alone is pressed, while A (even together with B) gives A = 0 and
// carry clear when no message is active. A pressed A while text waits turns the page instead of
// answering.
TEST_F(AnswersTest, StepsReportTheAnswerInCarryAndA) {
    enum Step { WAIT, ANSWER, YESNO };
    struct Case {
        Step step;
        uint8_t msg_active, text_wait, pressed;
        bool carry;
        int a;  // -1: not checked
        bool page_turned;
    } cases[] = {
        {WAIT, 0, 0, PAD_A, true, -1, false},
        {WAIT, 0, 0, 0, false, -1, false},
        {WAIT, 1, 0, PAD_A, false, -1, false},
        {WAIT, 1, 1, PAD_A, false, -1, true},
        {ANSWER, 0, 0, PAD_A, false, 0, false},
        {ANSWER, 0, 0, PAD_A | PAD_B, false, 0, false},
        {ANSWER, 0, 0, PAD_B, true, 1, false},
        {ANSWER, 1, 0, PAD_B, true, 1, false},
        {ANSWER, 1, 0, 0, false, 1, false},
        {ANSWER, 1, 1, PAD_A, false, 1, true},
        {ANSWER, 1, 1, PAD_B, true, 1, false},
        {YESNO, 0, 0, PAD_A, false, 0, false},
        {YESNO, 0, 0, PAD_B, true, 1, false},
        {YESNO, 1, 1, PAD_A, false, 1, true},
        {YESNO, 1, 0, 0, false, 1, false},
    };
    ScriptsCart c;
    scripts_start(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.step << " " << int(k.msg_active) << int(k.text_wait) << " " << int(k.pressed));
        g_ram[FRAME_COUNTER] = 0x00;  // dark arrow frame
        g_ram[MSG_ACTIVE] = k.msg_active;
        g_ram[TEXT_WAIT] = k.text_wait;
        // TEXT_LINES starts at 0, so a page turn shows up as 4 and every other case must leave it
        // at 0.
        g_ram[TEXT_LINES] = 0;
        g_ram[PAD1_PRESSED] = k.pressed;
        // Carry starts opposite to the expected value, so a routine that leaves it untouched fails
        // the check.
        g_cpu.c = !k.carry;
        if (k.step == WAIT) func_992A_b12();
        if (k.step == ANSWER) func_9956_b12();
        if (k.step == YESNO) func_9980_b12();
        EXPECT_EQ(g_cpu.c != 0, k.carry);
        if (k.a >= 0) {
            EXPECT_EQ(g_cpu.a, k.a);
            // Z must agree with A, so a caller can branch on either one.
            EXPECT_EQ(cpu_flag_z() != 0, k.a == 0);
        }
        if (k.page_turned) {
            EXPECT_EQ(g_ram[TEXT_WAIT], 0);
            EXPECT_EQ(g_ram[TEXT_LINES], 4);
        } else {
            EXPECT_EQ(g_ram[TEXT_LINES], 0);
        }
    }
}

// With the window at column 10, row 16, each arrow routine draws only on frames with bit 4 of
// FRAME_COUNTER set. The first and third routines put the sprite at the same spot.
TEST_F(AnswersTest, ArrowsBlinkAndSitByTheWindow) {
    ScriptsCart c;
    scripts_start(c);
    g_ram[WINDOW_POS] = 10;
    g_ram[WINDOW_POS + 1] = 16;
    struct Case {
        void (*fn)();
        uint8_t x, y;
    } cases[] = {{func_99A1_b12, 156, 144}, {func_99BE_b12, 222, 142}, {func_99DB_b12, 156, 144}};
    for (const Case& k : cases) {
        g_ram[FRAME_COUNTER] = 0x10;
        g_ram[SPRITE_X] = g_ram[SPRITE_Y] = 0;
        k.fn();
        EXPECT_EQ(g_ram[SPRITE_X], k.x);
        EXPECT_EQ(g_ram[SPRITE_Y], k.y);
        g_ram[FRAME_COUNTER] = 0x2F;  // bit 4 clear: nothing drawn
        // A sentinel value: any write by the routine would change it.
        g_ram[SPRITE_X] = g_ram[SPRITE_Y] = 0x55;
        k.fn();
        EXPECT_EQ(g_ram[SPRITE_X], 0x55);
        EXPECT_EQ(g_ram[SPRITE_Y], 0x55);
    }
}

// The list at $A500 is read three bytes at a time: a code, then a pointer's low and high bytes.
// Only a code of $FF ends the list, so the third entry's $FF $FF pointer is still copied and the
// fourth triple stops the copy. Y ends at 9, the offset of that marker, and $44 $55 are not
// copied.
TEST_F(AnswersTest, ListCopyStopsAtTheEndMarker) {
    ScriptsCart c;
    c.put(0xA500, {0x81, 0x10, 0x00, 0x43, 0x2C, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0x44, 0x55});
    scripts_start(c);
    g_ram[ARGS] = 0x00;
    g_ram[ARGS + 1] = 0xA5;
    // A leftover cursor value, which the copy must reset to 0.
    g_ram[MENU_CURSOR] = 3;
    func_8501_b12();
    EXPECT_EQ(g_ram[MENU_COUNT], 3);
    EXPECT_EQ(g_ram[MENU_CURSOR], 0);
    const uint8_t codes[] = {0x81, 0x43, 0x02}, lo[] = {0x10, 0x2C, 0xFF}, hi[] = {0x00, 0x01, 0xFF};
    for (int i = 0; i < 3; i++) {
        // Codes, low bytes and high bytes go to three parallel arrays 8 bytes apart.
        EXPECT_EQ(g_ram[MENU_ITEMS + i], codes[i]);
        EXPECT_EQ(g_ram[MENU_ITEMS + 8 + i], lo[i]);
        EXPECT_EQ(g_ram[MENU_ITEMS + 16 + i], hi[i]);
    }
    EXPECT_EQ(g_cpu.y, 9);
}

class InventoryTest : public AnswersTest {
protected:
    void SetUp() override {
        // Category lists: weapons at $039D, items at $03AD; capacities 4 and 8.
        c.put(0x9B29, {0x9D, 0xA1, 0xA5, 0xA9, 0xAD});
        // High bytes of the five list addresses; together with the low bytes above they give $039D
        // to $03AD, four bytes apart.
        c.put(0x9B2E, {0x03, 0x03, 0x03, 0x03, 0x03});
        c.put(0x847D, {4, 4, 4, 4, 8});
        // Position i of these flag-item codes pairs with bit i: the clear masks at $9AD5 and the
        // set masks at $9AE5 follow the same order.
        c.put(0x9ADD, {0x80, 0x81, 0x82, 0x83, 0x92, 0x8A, 0x93, 0x94});
        c.put(0x9AD5, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F});
        c.put(0x9AE5, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
        scripts_start(c);
    }
    ScriptsCart c;
};

// Giving $03 puts 3 in the first list. Once that list holds its capacity of 4, a fifth give
// overwrites the last entry (3,1,2,5 becomes 3,1,2,7) and the count stays at 4.
TEST_F(InventoryTest, GiveAppendsAndReplacesTheLastEntryOfAFullList) {
    g_cpu.a = 0x03;  // weapon 3
    func_9AF7_b12();
    EXPECT_EQ(g_ram[INV_COUNT], 1);
    EXPECT_EQ(g_ram[INV_LISTS], 3);
    for (uint8_t w : {0x01, 0x02, 0x05}) {
        g_cpu.a = w;
        func_9AF7_b12();
    }
    EXPECT_EQ(g_ram[INV_COUNT], 4);
    g_cpu.a = 0x07;
    func_9AF7_b12();
    EXPECT_EQ(g_ram[INV_COUNT], 4);
    EXPECT_EQ(g_ram[INV_LISTS + 3], 7);
    EXPECT_EQ(g_ram[INV_LISTS + 2], 2);
    EXPECT_EQ(g_ram[INV_LISTS + 4], 0);  // the armour list is untouched
}

// Taking $84 removes the 4 at $03AD; the entries after it move down one and the count drops from 3
// to 2, leaving 9, 6.
TEST_F(InventoryTest, TakeClosesTheGapAndIgnoresAMissingItem) {
    g_ram[INV_COUNT + 4] = 3;
    g_ram[0x3AD] = 4;
    g_ram[0x3AE] = 9;
    g_ram[0x3AF] = 6;
    g_cpu.a = 0x84;  // item 4, the first of three
    func_9A6A_b12();
    EXPECT_EQ(g_ram[INV_COUNT + 4], 2);
    EXPECT_EQ(g_ram[0x3AD], 9);
    EXPECT_EQ(g_ram[0x3AE], 6);
    g_cpu.a = 0x8C;  // not held
    func_9A6A_b12();
    EXPECT_EQ(g_ram[INV_COUNT + 4], 2);
    g_cpu.a = 0x86;  // the last entry
    func_9A6A_b12();
    EXPECT_EQ(g_ram[INV_COUNT + 4], 1);
    EXPECT_EQ(g_ram[0x3AD], 9);
    // With a count of 0, a take must leave it at 0 rather than wrap it to $FF.
    g_ram[INV_COUNT + 1] = 0;
    g_cpu.a = 0x21;  // an empty category
    func_9A6A_b12();
    EXPECT_EQ(g_ram[INV_COUNT + 1], 0);
}

// Each flag code sets or clears only its own bit of EVENT_FLAGS, and giving it adds nothing to the
// item list.
TEST_F(InventoryTest, FlagItemsAreBitsOfEventFlags) {
    const uint8_t codes[] = {0x80, 0x81, 0x82, 0x83, 0x92, 0x8A, 0x93, 0x94};
    for (int pos = 0; pos < 8; pos++) {
        g_ram[EVENT_FLAGS] = 0x00;
        g_cpu.a = codes[pos];
        func_9AF7_b12();
        EXPECT_EQ(g_ram[EVENT_FLAGS], 1 << pos) << int(codes[pos]);
        EXPECT_EQ(g_ram[INV_COUNT + 4], 0);
        g_ram[EVENT_FLAGS] = 0xFF;
        g_cpu.a = codes[pos];
        func_9A6A_b12();
        EXPECT_EQ(g_ram[EVENT_FLAGS], (uint8_t)~(1 << pos)) << int(codes[pos]);
    }
}

}  // namespace
