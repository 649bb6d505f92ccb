// The falling block's state choice, the walker, the shots, the ledge
// faller and the hopping shooter's countdown.
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

constexpr int S = T_SLOT;
constexpr uint8_t STEP[10] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4};  // the walker's step by phase ($A064)

class MovingTest : public TypesTest {
protected:
    void SetUp() override {
        CoreCart cart = types_cart();
        for (int i = 0; i < 10; i++) cart.byte((uint16_t)(0xA064 + i), STEP[i]);
        core_start(cart);
        core_room({});
        place(0x80, 0x80, 0x40);
        ram(PLAYER_X) = 0x08;
    }
    void place(uint8_t x, uint8_t y, uint8_t flags) {
        slot(C_TYPE, S) = T_TYPE;
        slot(C_X, S) = x;
        slot(C_Y, S) = y;
        slot(C_XF, S) = 0;
        slot(C_YF, S) = 0;
        slot(C_FLAGS, S) = flags;
        slot(C_SIZE, S) = 0;
    }
    int children() {
        int n = 0;
        for (int s = 0; s < 8; s++)
            if (slot(C_TYPE, s) == 0x53) n++;
        return n;
    }
};

TEST_F(MovingTest, FallingBlockEntryChoosesItsStepByY) {
    const struct {
        uint8_t y_reg, t1;
        uint8_t y_after, t1_after, state_after, type_after;
    } cases[] = {
        {1, 3, 0x82, 2, 1, T_TYPE},   // shake: odd count +2
        {1, 1, 0x82, 0x0F, 2, T_TYPE},
        {1, 2, 0x7E, 1, 1, T_TYPE},   // even count -2
        {2, 2, 0x80, 1, 1, T_TYPE},   // wait
        {2, 1, 0x80, 0, 1, 0xFF},     // the wait's end frees the slot
        {0, 7, 0x80, 7, 1, T_TYPE},   // fall at speed 0
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << int(k.y_reg) << " t1 " << int(k.t1));
        place(0x80, 0x80, 0x40);
        slot(C_STATE, S) = 1;  // Y decides, not the state
        slot(C_T1, S) = k.t1;
        slot(C_T2, S) = 0;
        g_cpu.y = k.y_reg;
        types_run(0x9E85);
        EXPECT_EQ(slot(C_Y, S), k.y_after);
        EXPECT_EQ(slot(C_T1, S), k.t1_after);
        EXPECT_EQ(slot(C_STATE, S), k.y_reg == 1 && k.t1 == 1 ? 2 : k.state_after);
        EXPECT_EQ(slot(C_TYPE, S), k.type_after);
        if (k.y_reg == 0) {
            EXPECT_EQ(slot(C_T2, S), 1);
            EXPECT_TRUE(slot(C_FLAGS, S) & 0x80);
        }
    }
}

TEST_F(MovingTest, WalkerWalksInJerksPausesAndDropsDebrisTwicePerCycle) {
    ram(MUSIC_REQUEST) = 0;
    slot(C_FLAGS, S) = 0x01;
    types_run(0x9FE3);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x0A);
    EXPECT_EQ(slot(C_SIZE, S), 6);
    EXPECT_EQ(slot(C_FLAGS, S) & 0x41, 0x40);  // set up, facing the player on the left
    ram(MUSIC_REQUEST) = 0;
    slot(C_SIZE, S) = 0;
    uint8_t x = slot(C_X, S);
    int moves = 0, frame = 1, phase = 0, drops = 0;
    // The walk: $14 moves, one every eighth frame.
    while (slot(C_STATE, S) == 0 && frame < 400) {
        for (int s = 0; s < 8; s++)
            if (slot(C_TYPE, s) == 0x53) slot(C_TYPE, s) = 0xFF, drops++;
        types_run(0x9FE3);
        frame++;
        if ((frame & 7) == 0) {
            phase = (phase + 1) % 10;
            x = (uint8_t)(x - STEP[phase]);
            moves++;
            ASSERT_EQ(children() > 0, phase == 3 || phase == 8) << frame;
        } else {
            ASSERT_EQ(children(), 0) << frame;
        }
        ASSERT_EQ(slot(C_X, S), x) << frame;
        ASSERT_EQ(slot(C_T3, S), phase);
    }
    EXPECT_EQ(moves, 0x14);
    EXPECT_EQ(frame, 0x14 * 8);
    EXPECT_EQ(drops, 4);  // phases 3 and 8, twice in the twenty steps
    EXPECT_EQ(slot(C_T1, S), 0x1E);
    // The pause: $1E frames standing, then the next walk.
    for (int f = 0; f < 0x1E; f++) {
        ASSERT_EQ(slot(C_STATE, S), 1);
        types_run(0x9FE3);
        EXPECT_EQ(slot(C_X, S), x);
    }
    EXPECT_EQ(slot(C_STATE, S), 2);
    EXPECT_EQ(slot(C_T1, S), 0x14);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0);
}

TEST_F(MovingTest, WalkerEntriesRunTheTailFromTheirInstruction) {
    // $A000 sets the flag and requests the song, $A003 only the song.
    for (uint16_t entry : {0xA000, 0xA003}) {
        place(0x80, 0x80, 0x01);
        ram(MUSIC_REQUEST) = 0;
        slot(C_STATE, S) = 1;
        slot(C_T1, S) = 5;
        types_run(entry);
        EXPECT_EQ(ram(MUSIC_REQUEST), 0x0A);
        EXPECT_EQ(slot(C_FLAGS, S) & 0x40, entry == 0xA000 ? 0x40 : 0x00);
        EXPECT_EQ(slot(C_FLAGS, S) & 1, 0);  // turned toward the player
        EXPECT_EQ(slot(C_T1, S), 4);         // the pause counts
    }
    // $A00A: no turn of its own before the state test (the walk is even).
    place(0x80, 0x80, 0x41);
    slot(C_STATE, S) = 0;
    slot(C_T2, S) = 7;
    slot(C_T3, S) = 0;
    slot(C_T1, S) = 9;
    types_run(0xA00A);
    EXPECT_EQ(slot(C_X, S), 0x80 + STEP[1]);  // still moving right
    EXPECT_EQ(slot(C_T3, S), 1);
    // $A029: the phase in A.
    const struct {
        uint8_t a;
        bool child;
    } cases[] = {{3, true}, {8, true}, {9, false}, {0, false}};
    for (const auto& k : cases) {
        for (int s = 0; s < 8; s++)
            if (s != S) slot(C_TYPE, s) = 0xFF;
        place(0x80, 0x80, 0x41);
        slot(C_T1, S) = 9;
        g_cpu.a = k.a;
        types_run(0xA029);
        EXPECT_EQ(slot(C_X, S), 0x80 + STEP[k.a]) << int(k.a);
        EXPECT_EQ(children(), k.child ? 1 : 0) << int(k.a);
        EXPECT_EQ(slot(C_T1, S), 8);
    }
}

TEST_F(MovingTest, AimedShotTailMovesDownOrIsFreedWhenBlocked) {
    const struct {
        bool floor;
        uint8_t counter, t3;
        uint8_t type_after, t3_after;
    } cases[] = {
        {false, 0x04, 1, T_TYPE, 2},
        {false, 0x08, 2, T_TYPE, 0},  // the three-frame animation wraps
        {false, 0x05, 1, T_TYPE, 1},  // stepped only every fourth frame
        {true, 0x04, 1, 0xFF, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << k.floor << " counter " << int(k.counter));
        core_room({});
        if (k.floor) core_room({{types_cell(0x80, 0x90), 0x01}});
        place(0x80, 0x80, 0xC0);  // moving down
        slot(C_T3, S) = k.t3;
        ram(OBJ_FRAME_COUNTER) = k.counter;
        ram(MOVE_SPEED_Y + 1) = 0x01;
        g_cpu.a = 0x00;  // the fraction
        types_run(0xA19D);
        EXPECT_EQ(ram(MOVE_SPEED_Y), 0x00);
        EXPECT_EQ(slot(C_TYPE, S), k.type_after);
        EXPECT_EQ(slot(C_T3, S), k.t3_after);
        if (!k.floor) {
            EXPECT_EQ(slot(C_Y, S), 0x81);
        }
    }
}

TEST_F(MovingTest, FlyingShotLeavesAtTheScreenEdge) {
    const struct {
        uint8_t x, flags;
        uint8_t x_after, type_after;
    } cases[] = {
        {0x80, 0x01, 0x82, T_TYPE},
        {0x80, 0x00, 0x7E, T_TYPE},
        {0xF2, 0x01, 0, 0xFF},  // freed on its first frame
        {0xED, 0x41, 0xEF, T_TYPE},
        // Each side of $F0 moving right, of 0 moving left.
        {0xEE, 0x41, 0, 0xFF},
        {0xEF, 0x41, 0, 0xFF},
        {0x02, 0x40, 0x00, T_TYPE},
        {0x03, 0x40, 0x01, T_TYPE},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << int(k.x) << " flags " << int(k.flags));
        place(k.x, 0x80, k.flags);
        types_run(0xA0CB);
        EXPECT_EQ(slot(C_FLAGS, S) & 0x40, 0x40);
        EXPECT_EQ(slot(C_TYPE, S), k.type_after);
        if (k.type_after != 0xFF) {
            EXPECT_EQ(slot(C_X, S), k.x_after);
        }
    }
    // From the left edge it wraps and goes.
    place(0x01, 0x80, 0x40);
    int frames = 0;
    while (slot(C_TYPE, S) != 0xFF && frames < 200) types_run(0xA0CB), frames++;
    EXPECT_EQ(frames, 1);
}

TEST_F(MovingTest, LedgeFallerEntries) {
    place(0x80, 0x40, 0x00);
    types_run(0xA250);
    EXPECT_EQ(slot(C_TYPE, S), 0xFF);
    // $A256 sets the flag, then ledge test and fall; $A259 only the latter.
    for (uint16_t entry : {0xA256, 0xA259}) {
        place(0x80, 0x40, 0x00);
        types_run(entry);
        EXPECT_EQ(slot(C_FLAGS, S) & 0x40, entry == 0xA256 ? 0x40 : 0x00);
        EXPECT_EQ(slot(C_Y, S), 0x48);  // no floor: 8 px down
        EXPECT_EQ(slot(C_X, S), 0x80);
    }
    // Standing on a floor it stays.
    core_room({{types_cell(0x70, 0x50), 0x01}, {types_cell(0x80, 0x50), 0x01}, {types_cell(0x90, 0x50), 0x01}});
    place(0x80, 0x40, 0x40);
    types_run(0xA259);
    EXPECT_EQ(slot(C_Y, S), 0x40);
    EXPECT_EQ(slot(C_TYPE, S), T_TYPE);
}

TEST_F(MovingTest, CountdownFacesThePlayerAndEndsInTheNextState) {
    const struct {
        uint8_t t1, t1_after, t2_after, state_after;
    } cases[] = {{5, 4, 0x33, 3}, {1, 0, 0xFF, 4}, {0, 0xFF, 0x33, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "t1 " << int(k.t1));
        place(0x80, 0x80, 0x41);
        slot(C_STATE, S) = 3;
        slot(C_T1, S) = k.t1;
        slot(C_T2, S) = 0x33;
        types_run(0x9F86);
        EXPECT_EQ(slot(C_FLAGS, S), 0x40);
        EXPECT_EQ(slot(C_T1, S), k.t1_after);
        EXPECT_EQ(slot(C_T2, S), k.t2_after);
        EXPECT_EQ(slot(C_STATE, S), k.state_after);
    }
}

}  // namespace
