// The grey flash, the drop makers and their finishers, and the multi-part
// object's executor with its swing and its spread-and-rebuild end.
#include "exec_fixture.h"
#include "game/objects/objects.h"

namespace {

// The finisher test calls $AC75 and $AC9F directly, the same addresses stored here as words 0 and
// 1 of the table at $AC71.
class DropTest : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        cart.byte(0xB672 + 0x07, 0x05);    // former type 7 drops value 5
        cart.word(0xAC71, 0, 0xAC75);
        cart.word(0xAC71, 1, 0xAC9F);
        // Read as little-endian words, type 1's script is $9E10 and type 2's is $9E20, the values
        // the finisher test expects in C_SHI and C_SLO.
        cart.put(0xAD2D, {0x00, 0x00, 0x10, 0x9E, 0x20, 0x9E});  // scripts of types 0-2
        // Byte 2, $04, is type 2's size, which both finishers write.
        cart.put(0xB4DF, {0x06, 0x05, 0x04});                    // sizes
        // These nine-entry tables fit the hopping-drop result: nine steps that each add $01 to X
        // ($40 to $49) and $FF, that is minus 1, to Y ($80 to $77).
        cart.put(0xABB7, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01});
        cart.put(0xABC2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    }
    // C_T3 = 7 picks the $B672+7 entry set above; C_OP starts at $10 so that an ended command
    // reads $90.
    void drop_source() {
        begin(0x40, 0x80, 0x00);
        slot(C_T3, EX_SLOT) = 0x07;
        slot(C_OP, EX_SLOT) = 0x10;
    }
    // Counts only slots other than EX_SLOT, so the maker never counts itself.
    int count_type(uint8_t t) {
        int n = 0;
        for (int s = 0; s < 8; s++) n += s != EX_SLOT && slot(C_TYPE, s) == t;
        return n;
    }
};

// The first call only moves $0B from $1E to $1F. The second brings it back, writes $04BC/$04BD,
// $AD and $A5, and ends the command by setting C_OP bit 7 and clearing flags bit 6.
TEST_F(DropTest, GreyFlashLastsTwoCallsAndHurtsOnce) {
    begin(0x40, 0x80, 0x00);
    slot(C_OP, EX_SLOT) = 0x10;
    ram(0x000B) = 0x1E;
    ram(0x00A5) = 0x00;
    run(0xAB26);
    EXPECT_EQ(ram(0x000B), 0x1F);
    EXPECT_EQ(ram(0x00AD), 0x00);
    EXPECT_EQ(slot(C_OP, EX_SLOT), 0x10);
    run(0xAB26);
    EXPECT_EQ(ram(0x000B), 0x1E);
    EXPECT_EQ(ram(0x04BC), 0x00);
    EXPECT_EQ(ram(0x04BD), 0x0A);
    EXPECT_EQ(ram(0x00AD), 0x3C);
    EXPECT_EQ(ram(0x00A5), 0x02);
    EXPECT_EQ(slot(C_OP, EX_SLOT), 0x90);  // ended
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x40, 0x00);
}

TEST_F(DropTest, HoppingDropMakesFourDropsAndIsFreedAtStepTen) {
    drop_source();
    int calls = 0;
    // The cap of 200 calls keeps a maker that never frees its slot from hanging the test.
    while (slot(C_TYPE, EX_SLOT) != 0xFF && calls < 200) {
        run(0xAB67);
        calls++;
    }
    // 80 calls over ten steps is eight calls a step.
    EXPECT_EQ(calls, 80);
    EXPECT_EQ(count_type(0x02), 4);
    EXPECT_EQ(slot(C_X, EX_SLOT), 0x49);  // nine steps; none on step 10
    EXPECT_EQ(slot(C_Y, EX_SLOT), 0x77);
    // The drops stand where the object stood at their step.
    EXPECT_EQ(slot(C_X, 7), 0x41);
    // With X rising 1 a step from $40, X $41 in slot 7 and X $44 in slot 4 place those drops at
    // steps 1 and 4.
    EXPECT_EQ(slot(C_X, 4), 0x44);
}

TEST_F(DropTest, DelayedDropFreesItselfEvenWithoutAFreeSlot) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        drop_source();
        // With every other slot holding type 9, the drop finds no free slot.
        if (full)
            for (int s = 0; s < 8; s++)
                if (s != EX_SLOT) slot(C_TYPE, s) = 0x09;
        // Seven calls leave the maker in place. The eighth frees it whether or not a drop was
        // placed, and a full table keeps its seven type-9 objects.
        for (int f = 1; f <= 7; f++) run(0xABCC);
        EXPECT_EQ(slot(C_TYPE, EX_SLOT), 0x05);
        run(0xABCC);
        EXPECT_EQ(slot(C_TYPE, EX_SLOT), 0xFF);
        EXPECT_EQ(count_type(0x02), full ? 0 : 1);
        EXPECT_EQ(count_type(0x09), full ? 7 : 0);
    }
}

// The finishers run with X = the maker and Y = the new slot 5, and return with X = 5. Each retypes
// slot 5, gives it its script from $AD2D, sets C_OP to $FF and clears flags bit 6 ($41 to $01).
TEST_F(DropTest, FinishersRetypeTheNewSlotWithTheSizeOfTypeTwo) {
    const struct {
        uint16_t entry;
        uint8_t type;
        uint8_t script_hi, script_lo;
    } cases[] = {{0xAC75, 0x02, 0x9E, 0x20}, {0xAC9F, 0x01, 0x9E, 0x10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        begin(0x40, 0x80, 0x00);
        slot(C_FLAGS, 5) = 0x41;
        slot(C_OP, 5) = 0x03;
        g_cpu.x = EX_SLOT;
        g_cpu.y = 5;
        // Called directly rather than through run, because run expects X back at EX_SLOT while the
        // finishers leave it at the new slot.
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(g_cpu.s, 0xFD);
        EXPECT_EQ(g_cpu.x, 5);
        EXPECT_EQ(slot(C_TYPE, 5), k.type);
        EXPECT_EQ(slot(C_SLO, 5), k.script_lo);
        EXPECT_EQ(slot(C_SHI, 5), k.script_hi);
        EXPECT_EQ(slot(C_OP, 5), 0xFF);
        // Both finishers write $04, type 2's size entry, even the one that sets type 1.
        EXPECT_EQ(slot(C_SIZE, 5), 0x04);
        EXPECT_EQ(slot(C_FLAGS, 5), 0x01);
    }
}

class MultipartTest : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        cart.word(0x9A4F, 0, 0xA894);  // phase routines that show themselves
        cart.word(0x9A4F, 1, 0xA8BF);
        cart.word(0x9A4F, 2, 0xA8CE);
        cart.word(0x9A4F, 3, 0xA88B);
        cart.put(0x99EF, {0x11, 0x22, 0x13, 0x44});
    }
    // From $0379 on, the first three bytes are the parts' X ($0379-$037B) and the next three their
    // Y ($037C-$037E); the tests read part 2 at $037B and $037E.
    void parts(std::initializer_list<uint8_t> xy) {
        uint16_t a = 0x0379;
        for (uint8_t v : xy) ram(a++) = v;
    }
};

// A negative state spreads the parts, and states 3 and 2 with T2 set swing or run phase 2.
// Otherwise the low two bits pick the phase and are stored back: state 7 runs phase 3 and becomes
// 3, and state 4 runs phase 0.
TEST_F(MultipartTest, ExecutorPicksItsBranchByStateAndSecondTimer) {
    const struct {
        const char* name;
        uint8_t state, t2, flags;
        uint8_t state_after, flags_after, part0_x, part2_x, part2_y;
    } cases[] = {
        {"negative: spread", 0x80, 0x01, 0x40, 0x80, 0x40, 0x41, 0x41, 0x30},
        {"state 3 with timer2: swing", 0x03, 0x01, 0x40, 0x03, 0x40, 0x40, 0x3F, 0x31},
        {"state 2 with timer2: phase 2", 0x02, 0x01, 0x50, 0x02, 0x40, 0x40, 0x40, 0x30},
        {"state 7: phase 3, stored masked", 0x07, 0x00, 0x50, 0x03, 0x10, 0x40, 0x40, 0x30},
        {"state 1: phase 1", 0x01, 0x00, 0x00, 0x01, 0x10, 0x40, 0x40, 0x30},
        {"state 4: phase 0", 0x04, 0x00, 0x00, 0x00, 0x40, 0x40, 0x40, 0x30},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        begin(0x40, 0x60, k.flags);
        parts({0x40, 0x40, 0x40, 0x50, 0x40, 0x30});
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = 0x00;
        slot(C_T2, EX_SLOT) = k.t2;
        slot(C_T3, EX_SLOT) = 0x00;
        run(0x9A32);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state_after);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), k.flags_after);
        EXPECT_EQ(ram(0x0379), k.part0_x);
        EXPECT_EQ(ram(0x037B), k.part2_x);
        EXPECT_EQ(ram(0x037E), k.part2_y);
    }
}

// Eight frames out move part 2 from ($40,$30) to ($38,$38), one pixel a frame on each axis. T1
// then holds $3C frames of rest, after which T3 is 2 and T1 is 8 again for the eight frames back.
TEST_F(MultipartTest, SwingMovesPartTwoOutAndBackWithRests) {
    begin(0x40, 0x60, 0x40);
    parts({0x40, 0x40, 0x40, 0x50, 0x40, 0x30});
    slot(C_STATE, EX_SLOT) = 0x03;
    slot(C_T2, EX_SLOT) = 0x01;
    slot(C_T1, EX_SLOT) = 0x08;
    slot(C_T3, EX_SLOT) = 0x00;
    for (int f = 0; f < 8; f++) run(0x9A32);  // out
    EXPECT_EQ(ram(0x037B), 0x38);
    EXPECT_EQ(ram(0x037E), 0x38);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x3C);
    for (int f = 0; f < 0x3C; f++) run(0x9A32);  // rest
    EXPECT_EQ(ram(0x037B), 0x38);
    EXPECT_EQ(slot(C_T3, EX_SLOT), 0x02);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x08);
    for (int f = 0; f < 8; f++) run(0x9A32);  // back
    EXPECT_EQ(ram(0x037B), 0x40);
    EXPECT_EQ(ram(0x037E), 0x30);
}

// After 48 frames of spreading, parts 0-2 stand at X $50, $60 and $70, and the 49th frame sets T1
// to 1. Then every 16 frames one cell becomes tile $13, each $0F below the last ($84, $75, $66,
// $57), and the slot is freed by the end of the 64 frames.
TEST_F(MultipartTest, SpreadThenRebuildFourCellsAndFreeTheSlot) {
    begin(0x40, 0x80, 0x40);
    ram(0x0024) = 2;  // map_area: tile $13
    parts({0x40, 0x40, 0x40, 0x70, 0x60, 0x50});
    slot(C_STATE, EX_SLOT) = 0x80;
    slot(C_T1, EX_SLOT) = 0x00;
    for (int f = 0; f < 48; f++) run(0x9A32);
    EXPECT_EQ(ram(0x0379), 0x50);
    EXPECT_EQ(ram(0x037A), 0x60);
    EXPECT_EQ(ram(0x037B), 0x70);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x00);
    run(0x9A32);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x01);
    EXPECT_EQ(slot(C_T3, EX_SLOT), 0x00);
    const uint8_t cells[4] = {0x84, 0x75, 0x66, 0x57};
    for (int f = 0; f < 0x40; f++) {
        SCOPED_TRACE(f);
        ASSERT_EQ(slot(C_TYPE, EX_SLOT), 0x05);
        run(0x9A32);
        // Only frames 0, $10, $20 and $30 are checked, and f >> 4 picks the cell. The next cell
        // must still be 0, except after the last cell.
        if ((f & 0x0F) == 0) {
            EXPECT_EQ(ram(0x03CF), cells[f >> 4]);
            EXPECT_EQ(ram(0x03CE), 0x13);
            EXPECT_EQ(ram((uint16_t)(0x0600 + cells[f >> 4])), 0x13);
            if (f < 0x30) {
                EXPECT_EQ(ram((uint16_t)(0x0600 + cells[(f >> 4) + 1])), 0x00);
            }
        }
    }
    EXPECT_EQ(slot(C_TYPE, EX_SLOT), 0xFF);
}

}  // namespace
