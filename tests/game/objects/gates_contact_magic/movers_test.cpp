// Falling, descending and pacing commands, the aimed shot and the droppers.
#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

// Bit 6 of C_FLAGS, which the first call of each mover tested here sets.
constexpr uint8_t SET_UP = 0x40;

class MoversTest : public CoreTest {};

void run(uint16_t addr, int s) {
    ram(CUR_SLOT) = (uint8_t)s;
    g_cpu.x = (uint8_t)s;
    call_by_address(addr);
}

// Room block index of the 16-pixel cell holding (x, y).
int cell(int x, int y) { return (y >> 4) * 16 + (x >> 4); }

TEST_F(MoversTest, FallingBlockBumpsBouncesAndVanishes) {
    core_start(CoreCart{});
    core_room({{cell(0x40, 0x90), 0x01}});
    slot(C_TYPE, 2) = 0x40;
    slot(C_X, 2) = 0x40;
    slot(C_Y, 2) = 0x70;
    slot(C_FLAGS, 2) = 0;
    slot(C_SIZE, 2) = 3;
    // The first call only sets up: bits 6 and 7 of the flags, size 0 and speed index T2 at 1.
    run(0x9E6D, 2);  // index 0: no movement
    EXPECT_EQ(slot(C_FLAGS, 2) & 0xC0, 0xC0);
    EXPECT_EQ(slot(C_SIZE, 2), 0);
    EXPECT_EQ(slot(C_T2, 2), 1);
    int frames = 0;
    ram(SFX_NUMBER) = 0;
    // The 100-frame bound ends the loop if state 1 never comes. The speed index must stay at or
    // below $40 on every frame of the fall.
    while (slot(C_STATE, 2) == 0 && frames < 100) {
        run(0x9E6D, 2);
        frames++;
        ASSERT_LE(slot(C_T2, 2), 0x40);
    }
    // Landing gives state 1, a timer of 5 and sound 7. The five bounce frames then alternate +2
    // and -2, ending 2 pixels below the landing point.
    ASSERT_EQ(slot(C_STATE, 2), 1);
    EXPECT_EQ(slot(C_T1, 2), 5);
    EXPECT_EQ(ram(SFX_NUMBER), 7);
    uint8_t y = slot(C_Y, 2);
    const int bounce[] = {+2, -2, +2, -2, +2};
    for (int d : bounce) {
        run(0x9E6D, 2);
        y = (uint8_t)(y + d);
        EXPECT_EQ(slot(C_Y, 2), y);
    }
    EXPECT_EQ(slot(C_STATE, 2), 2);
    EXPECT_EQ(slot(C_T1, 2), 0x0F);
    // State 2 lasts 15 frames: the block is still there after 14 calls and the 15th frees it.
    for (int f = 1; f < 15; f++) run(0x9E6D, 2);
    EXPECT_EQ(slot(C_TYPE, 2), 0x40);
    run(0x9E6D, 2);
    EXPECT_EQ(slot(C_TYPE, 2), 0xFF);
}

TEST_F(MoversTest, FallingIndexStopsAtEightPixels) {
    // The index grows while the result stays below $41: from $3F to $40,
    // and no further from $40 (or from $41, which it never reaches).
    const struct {
        uint8_t t2, y_after, yf_after, t2_after;
    } cases[] = {{0x3F, 0x17, 0xE0, 0x40}, {0x40, 0x18, 0x00, 0x40}, {0x41, 0x18, 0x20, 0x41}};
    for (const auto& k : cases) {
        SCOPED_TRACE((int)k.t2);
        core_start(CoreCart{});
        core_room({});
        slot(C_TYPE, 2) = 0x40;
        slot(C_X, 2) = 0x40;
        slot(C_Y, 2) = 0x10;
        slot(C_YF, 2) = 0x00;
        slot(C_FLAGS, 2) = SET_UP;
        slot(C_T2, 2) = k.t2;
        run(0x9E6D, 2);
        EXPECT_EQ(slot(C_Y, 2), k.y_after);
        EXPECT_EQ(slot(C_YF, 2), k.yf_after);
        EXPECT_EQ(slot(C_T2, 2), k.t2_after);
    }
}

// State 2 of the glider rises as state 0 sinks, and hands over to the hover
// of state 3 when its speed index borrows or the ceiling stops it.
TEST_F(MoversTest, GliderStateTwoRisesUntilTheIndexRunsOut) {
    core_start(CoreCart{});
    core_room({});
    slot(C_TYPE, 2) = 0x40;
    slot(C_X, 2) = 0x40;
    slot(C_Y, 2) = 0x80;
    slot(C_FLAGS, 2) = SET_UP | 0x80 | 0x01;
    slot(C_STATE, 2) = 2;
    slot(C_T1, 2) = 0;
    slot(C_T2, 2) = 0xFF;
    run(0x9F03, 2);
    EXPECT_EQ(slot(C_FLAGS, 2) & 0x80, 0);
    EXPECT_EQ(slot(C_Y, 2), 0x7C);  // $80.00 - $03.FC
    // The index falls by 2 a frame, from $FF to $FD. Once at 1, the next call borrows and hands
    // over to the hover.
    EXPECT_EQ(slot(C_T2, 2), 0xFD);
    EXPECT_EQ(slot(C_STATE, 2), 2);
    slot(C_T2, 2) = 0x01;
    run(0x9F03, 2);
    EXPECT_EQ(slot(C_STATE, 2), 3);
    EXPECT_EQ(slot(C_T1, 2), 0x3C);

    core_room({{cell(0x40, 0x70), 0x01}});
    slot(C_Y, 2) = 0x81;
    slot(C_STATE, 2) = 6;  // AND 3 = 2
    slot(C_T2, 2) = 0xFF;
    run(0x9F03, 2);
    // The block above stops the rise, and the state goes from 6 to 7, not to 3, so the handover
    // adds one to the state number.
    EXPECT_EQ(slot(C_STATE, 2), 7);
    EXPECT_EQ(slot(C_T1, 2), 0x3C);
}

TEST_F(MoversTest, PacerRequestsMusicOnceAndDropsChildrenInPhasesThreeAndEight) {
    core_start(CoreCart{});
    core_room({});
    slot(C_TYPE, 0) = 0x40;
    slot(C_X, 0) = 0x40;
    slot(C_Y, 0) = 0x40;
    slot(C_FLAGS, 0) = 0;
    ram(PLAYER_X) = 0x40;
    ram(MUSIC_REQUEST) = 0;
    run(0x9FE3, 0);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x0A);
    EXPECT_EQ(slot(C_T1, 0), 0x14);
    ram(MUSIC_REQUEST) = 0;
    int children = 0, steps = 0;
    // The loop runs at most 20 phases of 8 frames and ends when state 1 comes. MUSIC_REQUEST was
    // cleared first, so the later check shows the request came only from the set-up call.
    for (int f = 0; f < 20 * 8 && slot(C_STATE, 0) == 0; f++) {
        uint8_t phase = slot(C_T3, 0);
        run(0x9FE3, 0);
        if (slot(C_T3, 0) != phase) steps++;
        for (int s = 1; s < 8; s++)
            if (slot(C_TYPE, s) != 0xFF) {
                EXPECT_EQ(slot(C_TYPE, s), 0x53);
                EXPECT_TRUE(slot(C_T3, 0) == 3 || slot(C_T3, 0) == 8) << (int)slot(C_T3, 0);
                slot(C_TYPE, s) = 0xFF;
                children++;
            }
    }
    EXPECT_EQ(ram(MUSIC_REQUEST), 0);
    EXPECT_EQ(slot(C_STATE, 0), 1);
    EXPECT_EQ(slot(C_T1, 0), 0x1E);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(children, 4);
}

TEST_F(MoversTest, AimedShotKeepsItsHorizontalDirectionAndDoublesItsCourse) {
    core_start(CoreCart{});
    core_room({});
    slot(C_TYPE, 1) = 0x40;
    slot(C_X, 1) = 0x40;
    slot(C_Y, 1) = 0x20;
    slot(C_FLAGS, 1) = 0x00;  // facing left, the player lies right and below
    slot(C_SIZE, 1) = 0;
    ram(PLAYER_X) = 0x48;
    ram(PLAYER_Y) = 0xA0;
    run(0xA154, 1);
    // Mask $C1 checks bits 6, 7 and 0: bits 6 and 7 are set and bit 0 is still clear, though the
    // player lies to the right. The Y distance $80 outweighs the X distance 8, so Y takes the
    // whole speed 2.0.
    EXPECT_EQ(slot(C_FLAGS, 1) & 0xC1, 0xC0);
    EXPECT_EQ(slot(C_WORK + 8, 1), 2);  // y speed 2.0 on the longer axis
    EXPECT_EQ(slot(C_WORK + 24, 1), 0);
    EXPECT_EQ(slot(C_Y, 1), 0x22);
    EXPECT_LE(slot(C_X, 1), 0x40);

    core_room({{cell(0x40, 0x20), 0x01}, {cell(0x30, 0x20), 0x01}});  // inside a wall
    slot(C_FLAGS, 1) = 0x00;
    slot(C_X, 1) = 0x40;
    run(0xA154, 1);
    // With wall blocks at the shot's cell and the cell to its left, the call frees it.
    EXPECT_EQ(slot(C_TYPE, 1), 0xFF);
}

TEST_F(MoversTest, DropperStaysOnlyWhenItsEffectTimerWasOff) {
    const struct {
        uint8_t timer;
        bool stays;
    } cases[] = {{0x00, false}, {0x7F, false}, {0x80, true}, {0xFF, true}};
    for (const auto& k : cases) {
        core_start(CoreCart{});
        core_room({{cell(0x40, 0x50), 0x01}, {cell(0x48, 0x50), 0x01}, {cell(0x38, 0x50), 0x01}});
        slot(C_TYPE, 3) = 0x40;
        slot(C_X, 3) = 0x40;
        slot(C_Y, 3) = 0x40;
        slot(C_FLAGS, 3) = 0;
        ram(EFFECT_TIMER1) = k.timer;
        run(0xA246, 3);
        EXPECT_EQ(slot(C_TYPE, 3), k.stays ? 0x40 : 0xFF) << (int)k.timer;
        if (k.stays) {
            EXPECT_EQ(slot(C_FLAGS, 3) & SET_UP, SET_UP);
        }
        // A timer of $10 would free the dropper on a first frame. A kept dropper surviving this
        // second call shows the timer is read only once.
        ram(EFFECT_TIMER1) = 0x10;  // read on the first frame only
        run(0xA246, 3);
        EXPECT_EQ(slot(C_TYPE, 3), k.stays ? 0x40 : 0xFF);
    }
}

}  // namespace
