// Walkers, climbers, hoverers, ambushers, the self-timed commands and the
// spawners. Routines of the type code that these executors hand over to
// are skipped where they are not built yet.
#include "exec_fixture.h"
#include "game/objects/objects.h"

namespace {

class WalkTest : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        cart.put(0x8E3A, {0xFF, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        cart.put(0x918C, {0x00, 0x40});
        cart.put(0xAD2D + 2 * 0x51, {0x00, 0x9E});
        cart.put(0xAD2D + 2 * 0x03, {0x00, 0x9E});
    }
    int count_type(uint8_t t) {
        int n = 0;
        for (int s = 0; s < 8; s++) n += s != EX_SLOT && slot(C_TYPE, s) == t;
        return n;
    }
    void fill(uint8_t tile) {
        for (int i = 0; i < 256; i++) ram((uint16_t)(0x0600 + i)) = tile;
    }
};

TEST_F(WalkTest, ClimberReversesAtTheLadderEndAndOnItsCountsAndTwoReversalsCancel) {
    const struct {
        bool ladder;
        uint8_t count;
        bool flipped;
    } cases[] = {{true, 0x00, false}, {false, 0x00, true}, {true, 0x17, true}, {false, 0x17, false}, {false, 0x75, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ladder << " " << int(k.count));
        begin(0x80, 0x80, 0xC0);
        fill(k.ladder ? 0x02 : 0x00);
        slot(C_STATE, EX_SLOT) = 0x00;
        ram(0x0383) = k.count;
        run(0x8DA3);
        EXPECT_EQ((slot(C_FLAGS, EX_SLOT) & 0x80) == 0, k.flipped);
    }
}

TEST_F(WalkTest, ThrowerCountsItsOwnXAsNearAndThrowsOnceAtFourteen) {
    begin(0x60, 0x80, 0x40);
    ex_room({{0x96, 0x01}});
    ram(0x009E) = 0x60;  // d = 0
    ram(0x00A1) = 0x80;
    ram(0x00A4) = 0x00;
    slot(C_STATE, EX_SLOT) = 0x00;
    run(0x9129);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x01);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x1E);
    for (int f = 1; f <= 0x1E; f++) {
        SCOPED_TRACE(f);
        run(0x9129);
        EXPECT_EQ(count_type(0x51), f >= 10 ? 1 : 0);
    }
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x02);
}

TEST_F(WalkTest, GapKeeperStandsStillAtExactlyItsGap) {
    const struct {
        uint8_t x;
        uint8_t x_after, flags_after;
    } cases[] = {{0x68, 0x68, 0x41}, {0x69, 0x68, 0x40}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.x));
        begin(k.x, 0x80, 0x41);
        ex_room({{0x96, 0x01}, {0x97, 0x01}, {0x95, 0x01}});
        ram(0x009E) = 0x40;
        ram(0x0383) = 0x00;
        slot(C_STATE, EX_SLOT) = 0x05;
        run(0x9497);
        EXPECT_EQ(slot(C_X, EX_SLOT), k.x_after);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), k.flags_after);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x00);
    }
}

TEST_F(WalkTest, AmbusherStaysDormantWhileHiddenAndAppearsBesideThePlayer) {
    const struct {
        uint8_t px;
        bool right;
        uint8_t x;
    } cases[] = {{0x10, true, 0x30}, {0x80, true, 0x60}, {0xD8, false, 0xB8}, {0x80, false, 0xA0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.px) << " " << k.right);
        begin(0x00, 0x80, 0x00);
        ram(0x009E) = k.px;
        ram(0x00A4) = k.right ? 0x40 : 0x00;
        slot(C_STATE, EX_SLOT) = 0x00;
        for (int f = 1; f < 0x78; f++) {
            run(0x9060);
            ASSERT_EQ(slot(C_FLAGS, EX_SLOT) & 0x10, 0x10) << f;
        }
        EXPECT_EQ(slot(C_X, EX_SLOT), 0x00);
        run(0x9060);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x10, 0x00);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x01);
        EXPECT_EQ(slot(C_X, EX_SLOT), k.x);
    }
}

TEST_F(WalkTest, SwoopEndsAtOnceWithinEightPixelsOfThePlayersHeight) {
    for (uint8_t dy : {0x07, 0x08}) {
        SCOPED_TRACE(int(dy));
        begin(0x80, 0x60, 0x40);
        ram(0x009E) = 0x20;
        ram(0x00A1) = (uint8_t)(0x60 + dy);
        slot(C_STATE, EX_SLOT) = 0x01;
        slot(C_T2, EX_SLOT) = 0xFF;
        run(0x92E0);
        bool ended = dy < 8;
        EXPECT_EQ(slot(C_STATE, EX_SLOT), ended ? 0x02 : 0x01);
        EXPECT_EQ(slot(C_T2, EX_SLOT), ended ? 0x00 : 0xFB);
        if (ended) {
            EXPECT_EQ(slot(C_T1, EX_SLOT), 0x40);
        } else {
            EXPECT_EQ(word_at(0x0376), 0x03FC);
        }
    }
}

TEST_F(WalkTest, FloatingChaserSpendsOneFrameEachInStatesTwoAndThree) {
    begin(0x80, 0x40, 0x40);
    ram(0x009E) = 0x80;
    ram(0x00A1) = 0x48;  // level with the player
    slot(C_STATE, EX_SLOT) = 0x02;
    slot(C_T1, EX_SLOT) = 0x40;
    run(0x9632);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x03);
    run(0x9632);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x01);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x00);
}

TEST_F(WalkTest, HoverBesideThePlayerSteersToThePointHisFacingChooses) {
    cart.put(0x9851, {0xE0, 0x20});  // $20 px behind him or ahead of him
    const struct {
        const char* what;
        uint8_t facing, px, x_after;
    } cases[] = {
        {"facing right, point right of it", 0x40, 0x80, 0x81},
        {"facing left, point left of it", 0x00, 0x80, 0x7F},
        {"at the point", 0x40, 0x60, 0x80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        begin(0x80, 0x20, 0x40);
        ram(0x00A4) = k.facing;
        ram(0x009E) = k.px;
        ram(0x00A1) = 0x80;  // the point is $48 px below: the vertical step runs
        slot(C_T2, EX_SLOT) = 0x00;
        run(0x97AE);
        EXPECT_EQ(slot(C_X, EX_SLOT), k.x_after);
        EXPECT_EQ(word_at(0x0376), 0x0100);
    }
}

TEST_F(WalkTest, RiseAndFallHandsEachStateToItsStep) {
    // State 1 above y $30: the rise ends (state 2, timers 0 and $FF).
    begin(0x80, 0x20, 0xC0);
    slot(C_STATE, EX_SLOT) = 0x01;
    run(0x9B83);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x02);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x00);
    EXPECT_EQ(slot(C_T2, EX_SLOT), 0xFF);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x80, 0x00);
    // State 2: the descent, moving down with a speed that shrinks by 4.
    begin(0x80, 0x40, 0x40);
    slot(C_STATE, EX_SLOT) = 0x02;
    slot(C_T2, EX_SLOT) = 0x10;
    run(0x9B83);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x02);
    EXPECT_EQ(slot(C_T2, EX_SLOT), 0x0C);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x80, 0x80);
    // State 3: the shooter step counts obj_timer1 down.
    begin(0x80, 0x40, 0x40);
    slot(C_STATE, EX_SLOT) = 0x03;
    slot(C_T1, EX_SLOT) = 0x05;
    ram(0x0383) = 0x00;
    run(0x9B83);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x03);
    EXPECT_EQ(slot(C_T1, EX_SLOT), 0x04);
}

TEST_F(WalkTest, FollowerRestoresItsFlagsAfterTheStepTowardThePlayer) {
    begin(0x80, 0x40, 0x40);  // wave moving up
    ram(0x009E) = 0xC0;        // to the right
    ram(0x00A1) = 0x90;        // far below
    slot(C_T2, EX_SLOT) = 0x05;
    run(0x93E5);
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x41);  // faces right, still moving up
    EXPECT_EQ(word_at(0x0376), 0x00C0);       // the extra step ran
    // Level with the player: no extra step.
    begin(0x80, 0x40, 0x40);
    ram(0x00A1) = 0x48;
    slot(C_T2, EX_SLOT) = 0x05;
    run(0x93E5);
    EXPECT_NE(word_at(0x0376), 0x00C0);
}

// Ramp, walk, ramp, 64 frames each, and again: the second cycle starts
// from a cleared timer, so its first ramp is as long as the first one's.
TEST_F(WalkTest, PacingWalkRunsThreePhasesOfSixtyFourFrames) {
    begin(0x80, 0x80, 0x00);
    int changes[6] = {};
    uint8_t states[6] = {};
    int n = 0;
    uint8_t last = 0;
    for (int f = 1; f <= 400 && n < 6; f++) {
        run(0x9538);
        if (slot(C_STATE, EX_SLOT) != last) {
            states[n] = slot(C_STATE, EX_SLOT);
            changes[n++] = f;
            last = slot(C_STATE, EX_SLOT);
        }
    }
    ASSERT_EQ(n, 6);
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(changes[k], 64 * (k + 1)) << "change " << k;
        EXPECT_EQ(states[k], (k + 1) % 3) << "change " << k;
    }
}

TEST_F(WalkTest, BlinkingPresenceRunsItsPhases) {
    // The phase timer: a timed-out phase moves to the next state and loads
    // the count in A.
    begin(0x80, 0x80, 0x40);
    slot(C_T1, EX_SLOT) = 1;
    g_cpu.a = 0x3C;
    run(0x98A7);
    ASSERT_EQ(slot(C_STATE, EX_SLOT), 1) << "the phase timer $98A7 did not advance the state";
    ASSERT_EQ(slot(C_T1, EX_SLOT), 0x3C) << "the phase timer $98A7 did not load the count";
    begin(0x80, 0x80, 0x00);
    const struct {
        int frames;
        bool dormant;
    } phases[] = {{60, true}, {11, true}, {60, false}, {11, true}};
    for (int p = 0; p < 4; p++) {
        for (int f = 0; f < phases[p].frames; f++) {
            ASSERT_EQ(slot(C_STATE, EX_SLOT), p) << f;
            run(0x9865);
            ASSERT_EQ((slot(C_FLAGS, EX_SLOT) & 0x10) != 0, phases[p].dormant) << p << " " << f;
        }
    }
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 4);
}

TEST_F(WalkTest, SpawnersStopAtTheirLimits) {
    const struct {
        uint16_t entry;
        uint8_t type;
        int limit;
    } cases[] = {{0x9DA9, 0x03, 4}, {0x9CF2, 0x09, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        for (int have : {k.limit - 1, k.limit}) {
            SCOPED_TRACE(have);
            begin(0x80, 0x40, 0x00);
            ram(0x009E) = 0x80;
            for (int s = 0; s < have; s++) slot(C_TYPE, 7 - s) = k.type;
            for (int f = 0; f < 400; f++) {
                ram(0x0383) = (uint8_t)f;
                run(k.entry);
            }
            EXPECT_EQ(count_type(k.type), k.limit);  // one more, never more than the limit
            if (have == k.limit) {
                EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x00);
            }
        }
    }
}

// Walking (obj_state bit 7 set), the climber turns on the frame counts
// $26, $48 and $93 only, and then walks a pixel the way it faces.
TEST_F(WalkTest, WalkingClimberTurnsOnItsThreeFrameCountsOnly) {
    for (int count : {0x25, 0x26, 0x27, 0x47, 0x48, 0x49, 0x92, 0x93, 0x94}) {
        SCOPED_TRACE(count);
        const bool turns = count == 0x26 || count == 0x48 || count == 0x93;
        begin(0x80, 0x80, 0x42);  // set up, no ground probe, facing left
        slot(C_STATE, EX_SLOT) = 0x80;
        ram(0x0383) = (uint8_t)count;
        run(0x8DA3);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), turns ? 0x43 : 0x42);
        EXPECT_EQ(slot(C_X, EX_SLOT), turns ? 0x81 : 0x7F);
    }
}

// The thrower stops within $1F px of the player on either side of him (the
// difference to a player on its right is negated) and takes its pose; from
// $20 px on it turns to him and walks at $C0 a frame.
TEST_F(WalkTest, ThrowerStopsWithinThirtyOnePixelsOfThePlayerOnEitherSide) {
    const struct {
        uint8_t px;
        bool near;
    } cases[] = {
        {0x61, true}, {0x60, false}, {0x5F, false},  // the player on its left
        {0x9F, true}, {0xA0, false}, {0xA1, false},  // on its right
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.px));
        begin(0x80, 0x80, 0x40);  // facing left
        for (int c = 0; c < 16; c++) ram((uint16_t)(0x0690 + c)) = 0x01;  // the floor below
        ram(0x009E) = k.px;
        ram(0x00A1) = 0x80;
        ram(0x00A4) = 0x00;  // the player's facing that starts the pose of one facing left
        ram(0x001A) = 0x01;  // no ledge turn this frame
        slot(C_STATE, EX_SLOT) = 0x00;
        slot(C_T1, EX_SLOT) = 0x00;
        run(0x9129);
        const bool right = k.px > 0x80;
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.near ? 0x01 : 0x00);
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.near ? 0x1E : 0x00);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), k.near || !right ? 0x40 : 0x41);
        EXPECT_EQ(slot(C_X, EX_SLOT), k.near || right ? 0x80 : 0x7F);
        EXPECT_EQ(slot(C_XF, EX_SLOT), k.near ? 0x00 : right ? 0xC0 : 0x40);
    }
}

// Near the player, the thrower takes its pose only when its facing (flags
// bit 0) and his (player_state bit 6, no other bit) are as its table pairs
// them; otherwise it stands as it is.
TEST_F(WalkTest, ThrowerTakesItsPoseOnlyForTheFacingItsTableNames) {
    const struct {
        uint8_t flags, player_state;
        bool pose;
    } cases[] = {
        {0x40, 0x00, true}, {0x40, 0x40, false}, {0x41, 0x40, true}, {0x41, 0x00, false},
        {0x40, 0xBF, true}, {0x41, 0xFF, true},  {0x41, 0xBF, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.flags) << " " << int(k.player_state));
        begin(0x80, 0x80, k.flags);
        ram(0x009E) = 0x90;
        ram(0x00A4) = k.player_state;
        slot(C_STATE, EX_SLOT) = 0x00;
        slot(C_T1, EX_SLOT) = 0x00;
        run(0x9129);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.pose ? 0x01 : 0x00);
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.pose ? 0x1E : 0x00);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), k.flags);
        EXPECT_EQ(slot(C_X, EX_SLOT), 0x80);
        EXPECT_EQ(slot(C_XF, EX_SLOT), 0x00);
    }
}

// The ambusher appears $20 px to the player's left when player_state bit 6
// is set and to his right when it is clear, on his other side where that
// would pass the room's left edge or x $EF.
TEST_F(WalkTest, AmbusherAppearsOnThePlayersOtherSideAtTheRoomsEdges) {
    const struct {
        uint8_t px;
        bool bit6;
        uint8_t x;
    } cases[] = {
        {0x20, true, 0x00},  {0x1F, true, 0x3F},  {0xCF, false, 0xEF},
        {0xD0, false, 0xB0}, {0xDF, false, 0xBF}, {0xE0, false, 0xC0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.px) << " " << k.bit6);
        begin(0x00, 0x80, 0x50);  // set up, dormant
        ram(0x009E) = k.px;
        ram(0x00A4) = k.bit6 ? 0x40 : 0x00;
        slot(C_STATE, EX_SLOT) = 0x00;
        slot(C_T1, EX_SLOT) = 0x01;
        run(0x9060);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x01);
        EXPECT_EQ(slot(C_T1, EX_SLOT), 0x3C);
        EXPECT_EQ(slot(C_X, EX_SLOT), k.x);
    }
}

// Shown, the ambusher faces the player while state 1 counts down, then
// (states 2 and up) counts without turning, throws when $0A frames remain
// and hides for $78 frames.
TEST_F(WalkTest, AmbusherFacesThenThrowsAtTenAndHides) {
    const struct {
        uint8_t state, t1;
        uint8_t state_after, t1_after;
        bool faces, throws;
    } cases[] = {
        {1, 0x05, 1, 0x04, true, false},  {1, 0x01, 2, 0x3C, true, false},  {2, 0x01, 0, 0x78, false, false},
        {3, 0x01, 0, 0x78, false, false}, {2, 0x0C, 2, 0x0B, false, false}, {2, 0x0B, 2, 0x0A, false, true},
        {2, 0x0A, 2, 0x09, false, false}, {3, 0x0B, 3, 0x0A, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.state) << " " << int(k.t1));
        begin(0x60, 0x80, 0x40);  // facing left, the player on its right
        ram(0x009E) = 0xA0;
        ram(0x00A1) = 0x80;
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = k.t1;
        run(0x9060);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state_after);
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.t1_after);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x01, k.faces ? 1 : 0);
        EXPECT_EQ(count_type(0x51), k.throws ? 1 : 0);
    }
}

// The drifter pauses facing the player in every fourth state (obj_state
// AND 3 = 3), counting obj_timer1 down; in the others it drifts on its
// wave, counting obj_timer2 up.
TEST_F(WalkTest, DrifterPausesInEveryFourthState) {
    for (int state : {0x02, 0x03, 0x04, 0x07, 0x0B, 0x0C}) {
        SCOPED_TRACE(state);
        const bool pauses = (state & 3) == 3;
        begin(0x80, 0x80, 0x40);  // facing left, the player on its right
        ram(0x009E) = 0xA0;
        slot(C_STATE, EX_SLOT) = (uint8_t)state;
        slot(C_T1, EX_SLOT) = 0x05;
        slot(C_T2, EX_SLOT) = 0x01;
        run(0x91B3);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), state);
        EXPECT_EQ(slot(C_T1, EX_SLOT), pauses ? 0x04 : 0x05);
        EXPECT_EQ(slot(C_T2, EX_SLOT), pauses ? 0x01 : 0x02);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x01, pauses ? 1 : 0);
    }
}

// Rising 4 px a frame, the object starts its swoop once above y $20.
TEST_F(WalkTest, RiserSwoopsOnceAboveThirtyTwo) {
    for (uint8_t y : {0x23, 0x24, 0x25}) {
        SCOPED_TRACE(int(y));
        const bool swoops = y - 4 < 0x20;
        begin(0x80, y, 0x40);  // moving up
        ram(0x009E) = 0x20;
        ram(0x00A1) = 0x80;
        slot(C_STATE, EX_SLOT) = 0x00;
        slot(C_T1, EX_SLOT) = 0x00;
        slot(C_T2, EX_SLOT) = 0x00;
        run(0x92E0);
        EXPECT_EQ(slot(C_Y, EX_SLOT), y - 4);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), swoops ? 0x01 : 0x00);
        EXPECT_EQ(slot(C_T1, EX_SLOT), swoops ? 0xFF : 0x00);
        EXPECT_EQ(slot(C_T2, EX_SLOT), swoops ? 0xFF : 0x00);
    }
}

// From $10 px off the player's height, above or below him, the follower
// steps $C0 toward it; closer it only floats. (Its wave stands still on the
// frame its timer is 0.)
TEST_F(WalkTest, FollowerStepsTowardThePlayersHeightFromSixteenPixels) {
    const struct {
        uint8_t py;
        bool steps;
    } cases[] = {{0x4F, false}, {0x50, true}, {0x51, true}, {0x31, false}, {0x30, true}, {0x2F, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.py));
        const bool below = k.py > 0x40;
        begin(0x80, 0x40, 0x40);
        ram(0x009E) = 0x80;
        ram(0x00A1) = k.py;
        slot(C_T2, EX_SLOT) = 0x00;
        run(0x93E5);
        EXPECT_EQ(word_at(0x0376), k.steps ? 0x00C0 : 0x0000);
        EXPECT_EQ(slot(C_Y, EX_SLOT), k.steps && !below ? 0x3F : 0x40);
        EXPECT_EQ(slot(C_YF, EX_SLOT), !k.steps ? 0x00 : below ? 0xC0 : 0x40);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x40);
    }
}

// The walker that sheds children leaves one on obj_timer1 counts $13, $56,
// $85 and $C9, and on no count beside them.
TEST_F(WalkTest, ShedderLeavesAChildOnItsFourCountsOnly) {
    for (int count : {0x12, 0x13, 0x14, 0x55, 0x56, 0x57, 0x84, 0x85, 0x86, 0xC8, 0xC9, 0xCA}) {
        SCOPED_TRACE(count);
        const bool sheds = count == 0x13 || count == 0x56 || count == 0x85 || count == 0xC9;
        begin(0x80, 0x80, 0x42);  // set up, no ground probe
        ram(0x009E) = 0x80;
        slot(C_T1, EX_SLOT) = (uint8_t)(count - 1);
        run(0x971D);
        EXPECT_EQ(slot(C_T1, EX_SLOT), count);
        EXPECT_EQ(count_type(0x51), sheds ? 1 : 0);
    }
}

// The type-9 spawner starts its count on its $40th frame; the count moves
// on every 8 frames, a type-9 object appears at its state 3, and after
// state 4 it starts over.
TEST_F(WalkTest, TypeNineSpawnerWaitsSixtyFourFramesAndSpawnsAtItsThirdCount) {
    const struct {
        uint8_t state, t1, counter;
        uint8_t state_after, t1_after;
        bool spawns;
    } cases[] = {
        {0, 0x3E, 0x00, 0, 0x3F, false}, {0, 0x3F, 0x00, 1, 0x40, false}, {0, 0x40, 0x00, 1, 0x41, false},
        {1, 0x55, 0x08, 2, 0x55, false}, {2, 0x55, 0x08, 3, 0x55, true},  {3, 0x55, 0x08, 4, 0x55, false},
        {4, 0x55, 0x08, 0, 0x00, false}, {2, 0x55, 0x09, 2, 0x55, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.state) << " " << int(k.t1) << " " << int(k.counter));
        begin(0x80, 0x40, 0x40);
        slot(C_SIZE, EX_SLOT) = 0x04;
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = k.t1;
        ram(0x0383) = k.counter;
        run(0x9CF2);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state_after);
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.t1_after);
        EXPECT_EQ(count_type(0x09), k.spawns ? 1 : 0);
    }
}

// Waiting (an odd state), the type-3 spawner drops its object on the $20th
// frame.
TEST_F(WalkTest, TypeThreeSpawnerDropsItsObjectOnTheThirtySecondFrame) {
    for (uint8_t t1 : {0x1E, 0x1F, 0x20}) {
        SCOPED_TRACE(int(t1));
        const bool drops = t1 + 1 >= 0x20;
        begin(0x80, 0x40, 0x40);
        ram(0x009E) = 0x80;
        slot(C_SIZE, EX_SLOT) = 0x04;
        slot(C_STATE, EX_SLOT) = 0x01;
        slot(C_T1, EX_SLOT) = t1;
        run(0x9DA9);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), drops ? 0x02 : 0x01);
        EXPECT_EQ(slot(C_T1, EX_SLOT), drops ? 0x3C : t1 + 1);
        EXPECT_EQ(count_type(0x03), drops ? 1 : 0);
    }
}

// The floating chaser drifts until it is within $1F px of the player's
// height (above or below him) and loses him again from $20 px in every
// other state. (Its wave stands still on the frame its timer is 0.)
TEST_F(WalkTest, FloatingChaserTakesAndLosesThePlayerAtThirtyTwoPixels) {
    const struct {
        uint8_t state, py;
        uint8_t state_after;
    } cases[] = {
        {0, 0x5F, 1}, {0, 0x60, 0}, {0, 0x61, 0}, {0, 0x21, 1}, {0, 0x20, 0}, {0, 0x1F, 0},
        {1, 0x5F, 1}, {1, 0x60, 0}, {1, 0x21, 1}, {1, 0x20, 0}, {2, 0x60, 0}, {3, 0x20, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.state) << " " << int(k.py));
        begin(0x80, 0x40, 0x40);
        ram(0x009E) = 0xF0;  // far to the right: walking does not bring it close
        ram(0x00A1) = k.py;
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = 0x10;
        slot(C_T2, EX_SLOT) = 0x00;
        run(0x9632);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state_after);
        if (k.state == 0) {
            EXPECT_EQ(slot(C_T1, EX_SLOT), k.state_after ? 0x00 : 0x10);
        }
    }
}

// At the player's height, the chaser walks at 2 px a frame until the gap to
// him is below $30 px, on either side of him, then ramps for $40 frames
// twice (states 2 and 3) and walks again.
TEST_F(WalkTest, FloatingChaserRampsWithinFortyEightPixelsOfThePlayer) {
    const struct {
        uint8_t state, x, px, t1;
        uint8_t state_after, t1_after;
    } cases[] = {
        // Walking left, the player on its left (the gap less $10) or on its right (less its width).
        {1, 0x81, 0x40, 0x00, 2, 0x40}, {1, 0x82, 0x40, 0x00, 1, 0x00}, {1, 0x83, 0x40, 0x00, 1, 0x00},
        {1, 0x84, 0xC0, 0x00, 2, 0x40}, {1, 0x83, 0xC0, 0x00, 1, 0x00}, {1, 0x82, 0xC0, 0x00, 1, 0x00},
        // The ramps count obj_timer1 up to $40.
        {2, 0x80, 0x80, 0x3E, 2, 0x3F}, {2, 0x80, 0x80, 0x3F, 3, 0x40}, {2, 0x80, 0x80, 0x40, 3, 0x41},
        {3, 0x80, 0x80, 0x3E, 3, 0x3F}, {3, 0x80, 0x80, 0x3F, 1, 0x00}, {3, 0x80, 0x80, 0x40, 1, 0x00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.state) << " " << int(k.x) << " " << int(k.px) << " " << int(k.t1));
        begin(k.x, 0x40, 0x40);  // facing left
        ram(0x009E) = k.px;
        ram(0x00A1) = 0x40;
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = k.t1;
        slot(C_T2, EX_SLOT) = 0x00;
        run(0x9632);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state_after);
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.t1_after);
        if (k.state == 1) {
            EXPECT_EQ(slot(C_X, EX_SLOT), k.x - 2);
        }
    }
}

// Paused (an even state), the rusher counts obj_timer1 up and starts its
// rush, turned to the player, on the $14th frame.
TEST_F(WalkTest, RusherStartsOnItsTwentiethFrame) {
    const struct {
        uint8_t state, t1;
        bool starts;
    } cases[] = {{0, 0x12, false}, {0, 0x13, true}, {0, 0x14, true}, {2, 0x12, false}, {2, 0x13, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.state) << " " << int(k.t1));
        begin(0x80, 0x40, 0x40);  // facing left, the player on its right
        ram(0x009E) = 0xA0;
        slot(C_STATE, EX_SLOT) = k.state;
        slot(C_T1, EX_SLOT) = k.t1;
        run(0x9C89);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state + (k.starts ? 1 : 0));
        EXPECT_EQ(slot(C_T1, EX_SLOT), k.t1 + 1);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT) & 0x01, k.starts ? 1 : 0);
    }
}

}  // namespace
