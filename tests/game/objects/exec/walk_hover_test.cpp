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

}  // namespace
