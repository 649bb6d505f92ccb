// Movement and timing steps of the motion executors and their entries.
#include <algorithm>
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

constexpr int S = T_SLOT;

class StepsTest : public TypesTest {
protected:
    // Puts $F0 and $10 at $9B81, which the shooter cases show as the shot's x offset for bit 0
    // clear and set: $80 + $F0 wraps to $70, and $80 + $10 is $90. The player at ($40, $80) is
    // left of the object, so the turning tests expect bit 0 to end clear.
    void start(CoreCart cart = types_cart()) {
        cart.put(0x9B81, {0xF0, 0x10});  // shot x offset by facing
        core_start(cart);
        slot(C_TYPE, S) = T_TYPE;
        slot(C_X, S) = 0x80;
        slot(C_Y, S) = 0x80;
        slot(C_FLAGS, S) = 0x40;
        ram(PLAYER_X) = 0x40;
        ram(PLAYER_Y) = 0x80;
    }
};

// At $98A7 with state 2 and A as the period: a T1 of 1 counts down to zero, reloads from A and
// moves the state to 3. A T1 of 2 only drops to 1, and 0 wraps to $FF with the state kept.
TEST_F(StepsTest, CountdownReloadsWithTheCallersPeriod) {
    start();
    const struct {
        uint8_t t1, a, t1_after, state_after;
    } cases[] = {{1, 0x3C, 0x3C, 3}, {1, 0x0B, 0x0B, 3}, {2, 0x3C, 1, 2}, {0, 0x3C, 0xFF, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "t1 " << int(k.t1) << " a " << int(k.a));
        slot(C_T1, S) = k.t1;
        slot(C_STATE, S) = 2;
        g_cpu.a = k.a;
        types_run(0x98A7);
        EXPECT_EQ(slot(C_T1, S), k.t1_after);
        EXPECT_EQ(slot(C_STATE, S), k.state_after);
    }
}

// At $9C0E T2 loses 4 each frame. 3 borrows and advances without a floor, 4 does not, and $40
// becomes $3C. On a floor the state advances and T2 is cleared whatever it held. In every case x
// moves 1 px right and bit 7 ends set.
TEST_F(StepsTest, WalkAndDropAdvancesOnLandingOrWhenTheSpeedRunsOut) {
    start();
    const struct {
        uint8_t t2;
        bool floor;
        uint8_t t2_after, state_after;
    } cases[] = {
        {3, false, 0, 3},     // borrows: next state without landing
        {4, false, 0, 2},     // 4 - 4 = 0: no borrow, the state stays
        {0x40, false, 0x3C, 2},
        {0x40, true, 0, 3},   // landed
        {5, false, 1, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "t2 " << int(k.t2) << " floor " << k.floor);
        core_room({});
        // Blocks in column 8 just below the object at y $80; types_cell($80, $90) is 9 * 16 + 8 =
        // $98.
        if (k.floor) core_room({{types_cell(0x80, 0x90), 0x01}, {types_cell(0x80, 0xA0), 0x01}});
        slot(C_X, S) = 0x80;
        slot(C_Y, S) = 0x80;
        slot(C_FLAGS, S) = 0x41;  // moving right, the player is on the left
        slot(C_STATE, S) = 2;
        slot(C_T1, S) = 7;
        slot(C_T2, S) = k.t2;
        slot(C_T3, S) = 7;
        types_run(0x9C0E);
        EXPECT_EQ(slot(C_X, S), 0x81);  // the walk step at 1 px a frame
        EXPECT_EQ(slot(C_T2, S), k.t2_after);
        EXPECT_EQ(slot(C_STATE, S), k.state_after);
        EXPECT_TRUE(slot(C_FLAGS, S) & 0x80);
        if (k.state_after == 3) {
            EXPECT_EQ(slot(C_T1, S), 0);
            EXPECT_EQ(slot(C_T3, S), 0);
            EXPECT_EQ(slot(C_FLAGS, S) & 1, 0);  // turned toward the player
        } else {
            EXPECT_EQ(slot(C_T1, S), 7);
            EXPECT_EQ(slot(C_FLAGS, S) & 1, 1);
        }
    }
}

// Each call at $9360 adds 1 to T2. The expected bit 7 toggles whenever T2's low four bits reach
// zero. It is forced clear when the low seven bits do, where state 5 drops to 0 and the test
// restores it. At call 128 the eighth toggle and the reset agree on clear, and call 256 wraps T2
// to 0.
TEST_F(StepsTest, HomingSweepTurnsEverySixteenAndRestartsEveryHundredTwentyEight) {
    start();
    core_room({});
    slot(C_STATE, S) = 5;
    slot(C_T2, S) = 0;
    slot(C_FLAGS, S) = 0x40;
    bool down = false;
    for (int n = 1; n <= 256; n++) {
        SCOPED_TRACE(testing::Message() << "call " << n);
        slot(C_X, S) = 0x80;  // keep it clear of the screen limits
        slot(C_Y, S) = 0x80;
        types_run(0x9360);
        ASSERT_EQ(slot(C_T2, S), n & 0xFF);
        if ((n & 0x0F) == 0) down = !down;
        if ((n & 0x7F) == 0) {
            down = false;
            EXPECT_EQ(slot(C_STATE, S), 0);
            slot(C_STATE, S) = 5;
        } else {
            ASSERT_EQ(slot(C_STATE, S), 5);
        }
        ASSERT_EQ((slot(C_FLAGS, S) & 0x80) != 0, down);
        EXPECT_EQ(ram(MOVE_SPEED_Y + 1), 0);
    }
}

// Only counters whose low six bits are exactly $20 spawn ($20, $60, $E0); $00, $1F, $21 and $3F do
// not. A shot has type $0A, y $80 + $20 = $A0 and x from $9B81, and SPAWN_OFFSET holds the same
// position. T1 drops from 5 to 4 and the object turns toward the player whether or not it fires.
TEST_F(StepsTest, ShooterSpawnsEverySixtyFourFramesBesideItsFacing) {
    start();
    const struct {
        uint8_t counter, flags;
        bool shot;
        uint8_t x;
    } cases[] = {{0x20, 0x40, true, 0x70}, {0x60, 0x41, true, 0x90}, {0x21, 0x40, false, 0}, {0x00, 0x40, false, 0},
                 {0x1F, 0x40, false, 0},   {0xE0, 0x40, true, 0x70}, {0x3F, 0x40, false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << int(k.counter) << " flags " << int(k.flags));
        // Every other slot gets type $FF so the spawn has room; the next test fills them with $05
        // and expects none.
        for (int s = 0; s < 8; s++)
            if (s != S) slot(C_TYPE, s) = 0xFF;
        slot(C_FLAGS, S) = k.flags;
        slot(C_STATE, S) = 3;
        slot(C_T1, S) = 5;
        ram(OBJ_FRAME_COUNTER) = k.counter;
        ram(SPAWN_OFFSET) = 0;
        ram(SPAWN_OFFSET + 1) = 0;
        types_run(0x9B45);
        // at keeps the last slot holding the shot type, for the position checks.
        int shots = 0, at = -1;
        for (int s = 0; s < 8; s++)
            if (slot(C_TYPE, s) == 0x0A) shots++, at = s;
        EXPECT_EQ(shots, k.shot ? 1 : 0);
        if (k.shot) {
            EXPECT_EQ(ram(SPAWN_OFFSET), k.x);
            EXPECT_EQ(ram(SPAWN_OFFSET + 1), 0xA0);
            EXPECT_EQ(slot(C_X, at), k.x);
            EXPECT_EQ(slot(C_Y, at), 0xA0);
        }
        EXPECT_EQ(slot(C_T1, S), 4);
        EXPECT_EQ(slot(C_STATE, S), 3);
        EXPECT_EQ(slot(C_FLAGS, S) & 1, 0);  // faces the player on the left
    }
    // The countdown's end: state 1 with both timers clear.
    slot(C_T1, S) = 1;
    // T2 is nonzero so the test shows the end clears it; a counter of 0 keeps a spawn out of the
    // way.
    slot(C_T2, S) = 9;
    ram(OBJ_FRAME_COUNTER) = 0;
    types_run(0x9B45);
    EXPECT_EQ(slot(C_STATE, S), 1);
    EXPECT_EQ(slot(C_T1, S), 0);
    EXPECT_EQ(slot(C_T2, S), 0);
    // Entered at the add of $20: A and the carry come from the caller.
    for (int s = 0; s < 8; s++)
        if (s != S) slot(C_TYPE, s) = 0xFF;
    slot(C_T1, S) = 5;
    // A of $30 plus the carry plus $20 gives $51 as the shot's y offset, and T1 still counts 5 to
    // 4.
    g_cpu.a = 0x30;
    g_cpu.c = 1;
    types_run(0x9B60);
    EXPECT_EQ(ram(SPAWN_OFFSET + 1), 0x51);
    EXPECT_EQ(slot(C_T1, S), 4);
}

// With every other slot at type $05 nothing is overwritten, yet T1 still counts down and bit 0
// still turns toward the player.
TEST_F(StepsTest, ShooterWithoutAFreeSlotStillTurnsAndCounts) {
    start();
    for (int s = 0; s < 8; s++)
        if (s != S) slot(C_TYPE, s) = 0x05;
    ram(OBJ_FRAME_COUNTER) = 0x20;
    slot(C_T1, S) = 5;
    slot(C_FLAGS, S) = 0x41;
    types_run(0x9B45);
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_TYPE, s), s == S ? T_TYPE : 0x05);
    EXPECT_EQ(slot(C_T1, S), 4);
    EXPECT_EQ(slot(C_FLAGS, S) & 1, 0);
}

// The cases show $9D78 scanning slots 7 down to 0 and stopping at the third type $09. With 7, 5, 2
// (and 0) it sets carry and leaves Y at 2, and with 0, 1, 2 the third is 0. Fewer than three leave
// carry clear and Y at $FF, and TMP0 holds the count capped at 3.
TEST_F(StepsTest, CountOfTypeNineStopsAtThree) {
    start();
    const struct {
        std::vector<int> slots;
        uint8_t c, y;
    } cases[] = {{{7, 5, 2}, 1, 2}, {{7, 5, 2, 0}, 1, 2}, {{6, 1}, 0, 0xFF}, {{}, 0, 0xFF}, {{0, 1, 2}, 1, 0}};
    for (const auto& k : cases) {
        // All eight slots, the object's own included, start as $08 so only the listed ones match.
        for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0x08;
        for (int s : k.slots) slot(C_TYPE, s) = 0x09;
        g_cpu.x = S;
        ram(CUR_SLOT) = S;
        EXPECT_EQ(call_by_address(0x9D78), 1);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(g_cpu.y, k.y);
        EXPECT_EQ(ram(TMP0), std::min<int>(3, (int)k.slots.size()));
    }
}

// y from $49 to $68 holds still, under $49 steps down 1 and over $68 steps up 1, so $E0 only
// reaches $DF. x and the flags come back unchanged.
TEST_F(StepsTest, SteeringSettlesAboveThePointOverThePlayer) {
    start();
    core_room({});
    // Target height: player_y $80 - $18 = $68. Each side of 32 above ($49,
    // $48, $47) and of the target itself ($67, $68, $69); below it there
    // is no limit.
    const struct {
        uint8_t y, y_after;
    } cases[] = {{0x50, 0x50}, {0x49, 0x49}, {0x48, 0x49}, {0x30, 0x31}, {0x68, 0x68},
                 {0x69, 0x68}, {0x70, 0x6F}, {0x47, 0x48}, {0x67, 0x67}, {0xE0, 0xDF}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << int(k.y));
        slot(C_Y, S) = k.y;
        slot(C_FLAGS, S) = 0x41;
        types_run(0x9820);
        EXPECT_EQ(slot(C_Y, S), k.y_after);
        EXPECT_EQ(slot(C_X, S), 0x80);
        EXPECT_EQ(slot(C_FLAGS, S), 0x41);  // the flags come back as they were
    }
}

// $9801 takes the direction from the carry, while $9802 takes it from bit 0 of A and ignores the
// carry. x moves 1 px either way, and y $50 lies in the still band.
TEST_F(StepsTest, SteeringMovesTowardTheTargetSideWithTheFacingKept) {
    start();
    core_room({});
    const struct {
        uint16_t entry;
        uint8_t a, c, x_after;
    } cases[] = {
        {0x9801, 0x00, 1, 0x81},  // the carry rotated in: right
        {0x9801, 0x00, 0, 0x7F},
        {0x9802, 0x01, 0, 0x81},  // the direction bit as given
        {0x9802, 0x00, 1, 0x7F},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " a " << int(k.a) << " c " << int(k.c));
        slot(C_X, S) = 0x80;
        slot(C_Y, S) = 0x50;  // no vertical step
        slot(C_FLAGS, S) = 0x40;
        g_cpu.a = k.a;
        g_cpu.c = k.c;
        types_run(k.entry);
        EXPECT_EQ(slot(C_X, S), k.x_after);
        EXPECT_EQ(slot(C_Y, S), 0x50);
        EXPECT_EQ(slot(C_FLAGS, S), 0x40);
    }
}

// $00, $20 and $E0 flip bit 7 and T2 is only read. In the $90B5 case, $10 - $20 wraps to $F0.
TEST_F(StepsTest, SmallTailsOfTheExecutors) {
    start();
    // $8D63: bit 7 flips when obj_timer2 & $1F is 0.
    for (uint8_t t2 : {0x00, 0x20, 0xE0, 0x01, 0x1F, 0x30}) {
        slot(C_T2, S) = t2;
        slot(C_FLAGS, S) = 0x41;
        types_run(0x8D63);
        EXPECT_EQ(slot(C_FLAGS, S), (t2 & 0x1F) ? 0x41 : 0xC1) << int(t2);
        EXPECT_EQ(slot(C_T2, S), t2);
    }
    // $90B5: left of the player by $20, wrapping.
    for (uint8_t px : {0x80, 0x10}) {
        ram(PLAYER_X) = px;
        types_run(0x90B5);
        EXPECT_EQ(slot(C_X, S), (uint8_t)(px - 0x20));
    }
}

// From y $80 each call rises 4 px in state 1. T2 counts up and goes back to $FF whenever its new
// low five bits are zero, so $FF and $1F give $FF and 5 gives 6. A y under $30, such as $2F, moves
// to state 2 without rising, clears T1 and turns bit 0 toward the player.
TEST_F(StepsTest, RiseClimbsToThirtyThenHandsOver) {
    start();
    core_room({});
    const struct {
        uint8_t y, t2, y_after, t2_after, state_after;
    } cases[] = {
        {0x80, 0xFF, 0x7C, 0xFF, 1},  // 4 px a frame; 0 & $1F = 0 sets $FF again
        {0x80, 0x1F, 0x00, 0xFF, 1},
        {0x80, 0x05, 0x00, 0x06, 1},  // a triangle speed
        {0x2F, 0x05, 0x2F, 0xFF, 2},  // above $30: next state
        {0x30, 0xFF, 0x2C, 0xFF, 1},  // at $30 and below it still rises
        {0x31, 0xFF, 0x2D, 0xFF, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << int(k.y) << " t2 " << int(k.t2));
        slot(C_Y, S) = k.y;
        slot(C_T2, S) = k.t2;
        slot(C_T1, S) = 9;
        slot(C_STATE, S) = 1;
        g_cpu.a = 0x41;  // the flags the caller hands over (moving up)
        types_run(0x9BC4);
        // A y_after of 0 skips the height check for that case.
        if (k.y_after) {
            EXPECT_EQ(slot(C_Y, S), k.y_after);
        }
        EXPECT_EQ(slot(C_T2, S), k.t2_after);
        EXPECT_EQ(slot(C_STATE, S), k.state_after);
        if (k.state_after == 2) {
            EXPECT_EQ(slot(C_T1, S), 0);
            EXPECT_EQ(slot(C_FLAGS, S), 0x40);  // faced toward the player
        } else {
            EXPECT_EQ(slot(C_FLAGS, S), 0x41);
        }
    }
}

// T1 counts up each call. On reaching a multiple of $40 ($3F to $40, $7F to $80) bit 0 turns
// toward the player on the left. The vertical speed is set to $0100, so y moves 1 px: up with bit
// 7 clear, down once it is set. T2 of $10 or $FF returns 0 with bit 7 set, while $26 only counts
// to $27.
TEST_F(StepsTest, FloatTurnsTowardThePlayerEverySixtyFourAndAlmostEveryCallVertically) {
    start();
    core_room({});
    ram(PLAYER_X) = 0x40;  // left of the object
    ram(PLAYER_Y) = 0x80;  // below it
    const struct {
        uint8_t t1, t2;
        uint8_t t2_after, flags_after, y_after;
    } cases[] = {
        {0x3F, 0x26, 0x27, 0x40, 0x5F},  // a horizontal turn; $27 keeps the vertical direction
        {0x10, 0x10, 0x00, 0xC1, 0x61},  // no horizontal turn; faces down and moves 1 px
        {0x7F, 0xFF, 0x00, 0xC0, 0x61},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "t1 " << int(k.t1) << " t2 " << int(k.t2));
        slot(C_X, S) = 0x80;
        slot(C_Y, S) = 0x60;
        slot(C_YF, S) = 0;
        slot(C_FLAGS, S) = 0x41;
        slot(C_T1, S) = k.t1;
        slot(C_T2, S) = k.t2;
        types_run(0x8F9A);
        EXPECT_EQ(slot(C_T1, S), (uint8_t)(k.t1 + 1));
        EXPECT_EQ(slot(C_T2, S), k.t2_after);
        EXPECT_EQ(slot(C_FLAGS, S), k.flags_after);
        EXPECT_EQ(slot(C_Y, S), k.y_after);
        EXPECT_EQ(ram(MOVE_SPEED_Y + 1), 1);
        EXPECT_EQ(ram(MOVE_SPEED_Y), 0);
    }
}

// XF starts at 0 so no fraction carries and the x step equals the speed's high byte, 0 or 1.
// Stepping t1 by 5 samples 52 timer values.
TEST_F(StepsTest, WaveWalkCountsItsTimerAndMovesUnderTwoPixels) {
    start();
    core_room({});
    for (int t1 = 0; t1 < 256; t1 += 5) {
        slot(C_X, S) = 0x80;
        slot(C_XF, S) = 0;
        slot(C_FLAGS, S) = 0x41;
        slot(C_T1, S) = (uint8_t)t1;
        types_run(0x9593);
        ASSERT_EQ(slot(C_T1, S), (uint8_t)(t1 + 1));
        ASSERT_LE(ram(MOVE_SPEED + 1), 1) << t1;
        ASSERT_EQ(slot(C_X, S), 0x80 + ram(MOVE_SPEED + 1)) << t1;
    }
}

}  // namespace
