// The lifetime faller, the fliers, the end-at-once command and the
// executors that read their speeds from the script.
#include "exec_fixture.h"
#include "game/objects/objects.h"

namespace {

using FloatTest = ExecTest;

// The first call sets flags to $C0 and T3 to 1, and each later call adds 1. Holding Y at $10 keeps
// it from landing, so after 255 calls T3 is $FF, and the 256th wraps it to 0 and frees the slot
// without a move.
TEST_F(FloatTest, LifetimeFallerIsFreedOnTheFrameItsCounterWraps) {
    begin(0x40, 0x10, 0x07);
    run(0x8D0A);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0xC0);  // moving down, other bits gone
    EXPECT_EQ(slot(C_T3, EX_SLOT), 0x01);
    // Keep it in the air: from now on it stays above the bottom.
    for (int f = 2; f <= 255; f++) {
        slot(C_Y, EX_SLOT) = 0x10;
        run(0x8D0A);
    }
    ASSERT_EQ(slot(C_TYPE, EX_SLOT), 0x05);
    slot(C_Y, EX_SLOT) = 0x10;
    run(0x8D0A);
    EXPECT_EQ(slot(C_TYPE, EX_SLOT), 0xFF);
    EXPECT_EQ(slot(C_Y, EX_SLOT), 0x10);  // no move on that frame
}

TEST_F(FloatTest, LifetimeFallerLandsTurnsUpAndBobs) {
    begin(0x40, 0x38, 0x00);
    ex_room({{0x54, 0x01}});
    int frames = 0;
    // The loop ends once landing sets the state; the 20-call cap stops a faller that never lands.
    while (slot(C_STATE, EX_SLOT) == 0 && frames < 20) {
        run(0x8D0A);
        frames++;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(slot(C_Y, EX_SLOT) & 0x0F, 0x00);  // snapped onto the floor
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x01);
    EXPECT_EQ(slot(C_T2, EX_SLOT), 0x20);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x40);  // now moving up
    // Bobbing: the direction flips when obj_timer2 reaches a multiple of $20.
    for (int f = 0; f < 0x1F; f++) run(0x8D0A);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x80, 0x00);
    // This $20th call after landing brings T2 from $20 to $40, the next multiple of $20.
    run(0x8D0A);
    EXPECT_EQ(slot(C_T2, EX_SLOT), 0x40);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x80, 0x80);
}

// Each table entry holds for eight calls, k = (f >> 3) & 7. On call 17, f = 16 and k = 2, so $0376
// is $30 from $8EB0 and $0377 is 2 from $8EB8. Meanwhile $0374 stays $0200 and T1 counts calls.
TEST_F(FloatTest, TableFlierChangesItsVerticalSpeedEveryEightFrames) {
    cart.put(0x8EB0, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80});
    cart.put(0x8EB8, {0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03});
    begin(0x40, 0x40, 0x02);
    for (int f = 0; f < 64; f++) {
        SCOPED_TRACE(f);
        run(0x8E77);
        int k = (f >> 3) & 7;
        EXPECT_EQ(word_at(0x0374), 0x0200);
        EXPECT_EQ(ram(0x0376), 0x10 * (k + 1));
        EXPECT_EQ(ram(0x0377), k & 3);
    }
    EXPECT_EQ(slot(C_T1, EX_SLOT), 64);
}

TEST_F(FloatTest, WaveFliersMaskOnlyThePixelByteOfTheirSpeeds) {
    // Triangle waves 1 and 2 made the identity, so the speed is the
    // phase << 3.
    cart.put(0x83F8, {0xFF, 0xFF});
    cart.put(0x8400, {0x00, 0x00});
    const struct {
        uint16_t entry;
        uint8_t t2_start;
        uint16_t x_speed;
    } cases[] = {{0x8ECF, 0x40, 0x01F8}, {0x8FE7, 0x80, 0x03F8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        begin(0x80, 0x80, 0x00);
        run(k.entry);
        EXPECT_EQ(slot(C_T1, EX_SLOT), 0x01);
        EXPECT_EQ(slot(C_T2, EX_SLOT), k.t2_start + 1);
        // Both starting T2 values shifted by 3 keep only bits 9 and up ($40 << 3 = $200, $80 << 3
        // = $400), so the masked speed starts at 0.
        EXPECT_EQ(word_at(0x0376), (uint16_t)(k.t2_start << 3) & 0x01FF);
        slot(C_T1, EX_SLOT) = 0xFF;
        slot(C_T2, EX_SLOT) = 0xFF;
        slot(C_X, EX_SLOT) = 0x80;
        slot(C_Y, EX_SLOT) = 0x80;
        run(k.entry);
        // With T2 = $FF the raw value is $7F8. The first flier masks X to $1F8 and the second to
        // $3F8, while both mask Y to $1F8.
        EXPECT_EQ(word_at(0x0374), k.x_speed);
        EXPECT_EQ(word_at(0x0376), 0x01F8);
    }
}

// Ending at once clears flags bit 6 ($41 to $01) and sets C_OP bit 7 ($05 to $85).
TEST_F(FloatTest, EndAtOnceMakesTheNextCommandDue) {
    begin(0x40, 0x40, 0x41);
    slot(C_OP, EX_SLOT) = 0x05;
    run(0x9284);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x01);
    EXPECT_EQ(slot(C_OP, EX_SLOT), 0x85);
}

using ParamTest = ExecTest;

TEST_F(ParamTest, FirstFrameReadsTheParametersAndAdvancesOverThem) {
    const struct {
        uint16_t entry;
        int length;
        uint16_t at[4];
    } cases[] = {
        {0xA8D7, 2, {C_T1, C_T2}},
        {0xA8FC, 2, {C_T1, C_T2}},
        {0xA997, 4, {0x031C, 0x030C, 0x0324, 0x0314}},
        {0xAAFA, 2, {0x0324, 0x0314}},
        {0xA9DE, 3, {0x031C, 0x030C, C_T3}},
        {0xAA86, 3, {0x031C, 0x030C, C_T3}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        // The script is four zeros and then $55, so every parameter should read 0. The second call
        // must leave $CA/$CB where the first call put it.
        cart.put(0x9D00, {0x00, 0x00, 0x00, 0x00, 0x55});
        cart.put(0xAA72, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        cart.put(0xAAF2, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        begin(0x80, 0x40, 0x00);
        ex_room({{0x58, 0x01}});
        set_script_ptr(0x9D00);
        run(k.entry);
        EXPECT_EQ(word_at(0x00CA), 0x9D00 + k.length);
        for (int i = 0; i < k.length; i++) EXPECT_EQ(slot(k.at[i], EX_SLOT), 0x00) << i;
        // Flags bit 6 is set on the first call; the timer test shows it cleared again when the
        // command ends.
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x40, 0x40);
        // The next frames read nothing.
        run(k.entry);
        EXPECT_EQ(word_at(0x00CA), 0x9D00 + k.length);
    }
}

// With STIMER = t the command ends on call t exactly and not before; t = 0 runs 200 calls without
// ending.
TEST_F(ParamTest, ScriptTimerEndsTimedCommandsAndZeroNeverDoes) {
    cart.put(0x9D00, {0x00, 0x00, 0x00, 0x00});
    cart.put(0xAAF2, {0x03});
    cart.put(0xAAF6, {0x00});
    for (uint16_t entry : {0xA8D7, 0xA8FC, 0xA978, 0xA98B, 0xA997, 0xAAFA}) {
        for (uint8_t t : {0x03, 0x00}) {
            SCOPED_TRACE(testing::Message() << entry << " timer " << int(t));
            begin(0x80, 0x40, 0x00);
            ex_room({{0x58, 0x01}});  // a floor
            slot(C_OP, EX_SLOT) = 0x10;
            slot(C_STIMER, EX_SLOT) = t;
            set_script_ptr(0x9D00);
            int frames = t ? t : 200;
            for (int f = 1; f <= frames; f++) {
                run(entry);
                bool ended = (slot(C_OP, EX_SLOT) & 0x80) != 0;
                ASSERT_EQ(ended, t != 0 && f == t) << f;
            }
            if (t) {
                EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x40, 0x00);
            }
        }
    }
}

// Script bytes 0, 1 give 1 px a frame, so three calls take X from $40 to $43 and STIMER from $10
// to $0D. With no blocks given to ex_room, $A8FC falls to Y $58, while $A8D7 holds Y and ends with
// flags bit 1 set.
TEST_F(ParamTest, WalksFallOffLedgesOnlyWithoutTheEdgeFlag) {
    cart.put(0x9D00, {0x00, 0x01});  // 1 px a frame
    for (uint16_t entry : {0xA8D7, 0xA8FC}) {
        SCOPED_TRACE(entry);
        begin(0x40, 0x40, 0x01);
        slot(C_OP, EX_SLOT) = 0x10;
        slot(C_STIMER, EX_SLOT) = 0x10;
        set_script_ptr(0x9D00);
        for (int f = 0; f < 3; f++) run(entry);
        bool falls = entry == 0xA8FC;
        EXPECT_EQ(slot(C_Y, EX_SLOT), falls ? 0x58 : 0x40);
        EXPECT_EQ(slot(C_X, EX_SLOT), 0x43);  // walks on either way
        EXPECT_EQ(slot(C_STIMER, EX_SLOT), 0x0D);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x02, falls ? 0x00 : 0x02);
    }
}

TEST_F(ParamTest, JumpTurnsAtTheApexHoldsItsFallAtTheCapAndEndsOnLanding) {
    // Kind 1: start step $10, curve 3 (period $10), shift 4, cap $30.
    cart.put(0xAA72, {0x00, 0x10});
    cart.put(0xAA77, {0x00, 0x03});
    cart.put(0xAA7C, {0x00, 0x04});
    cart.put(0xAA81, {0x00, 0x30});
    // The third script byte, 1, picks entry 1 of each kind table set above.
    cart.put(0x9D00, {0x00, 0x00, 0x01});
    begin(0x80, 0x60, 0x80);
    ex_room({{0xA8, 0x01}});  // a floor well below
    slot(C_OP, EX_SLOT) = 0x10;
    slot(C_STIMER, EX_SLOT) = 0x05;
    set_script_ptr(0x9D00);
    // The first call zeroes STIMER and turns the jump upward from flags $80.
    run(0xA9DE);
    EXPECT_EQ(slot(C_STIMER, EX_SLOT), 0x00);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x80, 0x00);  // up
    int apex = -1, landed = -1;
    uint8_t top_step = 0;
    // f counts calls, the first having run above. The apex comes on call $10, one curve period,
    // and the landing at Y $90 leaves the object moving down.
    for (int f = 2; f < 400 && landed < 0; f++) {
        run(0xA9DE);
        if (apex < 0 && (slot(C_FLAGS, EX_SLOT) & 0x80)) apex = f;
        if (apex >= 0 && slot(C_T2, EX_SLOT) > top_step) top_step = slot(C_T2, EX_SLOT);
        if (slot(C_OP, EX_SLOT) & 0x80) landed = f;
    }
    EXPECT_EQ(apex, 0x10);
    ASSERT_GT(landed, 0);
    EXPECT_LE(top_step, 0x30);                        // the fall stops growing
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0xC0, 0x80);  // landed moving down
    EXPECT_EQ(slot(C_Y, EX_SLOT), 0x90);
}

// Flags bit 7 is set on calls 1-7 and clear from call 8, eight calls for period mask 7. The
// command ends only on call 11, though STIMER starts at 10.
TEST_F(ParamTest, BounceFlipsAtEveryPeriodEndWithoutSteppingTheTimer) {
    cart.put(0xAAF2, {0x03});  // curve 3: period mask $83F7[2] = 7
    cart.put(0xAAF6, {0x02});
    cart.put(0x9D00, {0x00, 0x00, 0x00});
    begin(0x80, 0x60, 0x00);
    slot(C_OP, EX_SLOT) = 0x10;
    slot(C_STIMER, EX_SLOT) = 10;
    slot(C_T2, EX_SLOT) = 0;
    set_script_ptr(0x9D00);
    for (int f = 1; f <= 11; f++) {
        SCOPED_TRACE(f);
        run(0xAA86);
        EXPECT_EQ((slot(C_FLAGS, EX_SLOT) & 0x80) != 0, f < 8);
        EXPECT_EQ((slot(C_OP, EX_SLOT) & 0x80) != 0, f == 11);
    }
}

}  // namespace
