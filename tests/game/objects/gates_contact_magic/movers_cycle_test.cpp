// The glider's four-state cycle, the pacer's pause, the edge runner under
// its second command number, the dropper of effect_timer2, the aimed shot's
// vertical block, and the movers entered at their later instructions.
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

constexpr uint8_t SET_UP = 0x40, DOWN = 0x80, RIGHT = 0x01;

class MoversCycleTest : public CoreTest {};

void run(uint16_t addr, int s) {
    ram(CUR_SLOT) = (uint8_t)s;
    g_cpu.x = (uint8_t)s;
    EXPECT_EQ(call_by_address(addr), 1) << std::hex << addr;
}

int cell(int x, int y) { return (y >> 4) * 16 + (x >> 4); }

// A cartridge whose objects of every size are 16 x 16 pixels.
CoreCart sized_cart() {
    CoreCart c;
    for (uint16_t t : {0xB4D1, 0xB4D8}) c.put(t, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10});
    return c;
}

// Frees every slot but s, returning the types and positions found there.
struct Child {
    uint8_t type, x, y, flags;
};
std::vector<Child> take_children(int s) {
    std::vector<Child> out;
    for (int i = 0; i < 8; i++)
        if (i != s && slot(C_TYPE, i) != 0xFF) {
            out.push_back({slot(C_TYPE, i), slot(C_X, i), slot(C_Y, i), slot(C_FLAGS, i)});
            slot(C_TYPE, i) = 0xFF;
        }
    return out;
}

TEST_F(MoversCycleTest, GliderSinksHoversRisesAndHoversAgain) {
    CoreCart c = sized_cart();
    c.put(0x9F9C, {0xF8, 0x0C});  // the child's x offset by facing
    core_start(c);
    core_room({});
    const int s = 0;
    slot(C_TYPE, s) = 0x40;
    slot(C_X, s) = 0x80;
    slot(C_Y, s) = 0x40;
    slot(C_XF, s) = 0;
    slot(C_YF, s) = 0;
    slot(C_FLAGS, s) = RIGHT;
    ram(PLAYER_X) = 0x20;  // left of the glider
    run(0x9F03, s);  // set-up, then a first frame of state 0 at index $FF
    EXPECT_EQ(slot(C_SIZE, s), 5);
    EXPECT_EQ(slot(C_FLAGS, s), SET_UP | DOWN | RIGHT);
    EXPECT_EQ(slot(C_X, s), 0x81);  // one pixel sideways, the way it faces
    EXPECT_EQ(slot(C_Y, s), 0x43);  // $40 + $03.FC
    EXPECT_EQ(slot(C_T2, s), 0xFD);
    EXPECT_EQ(slot(C_STATE, s), 0);

    // State 0 ends on the frame whose index borrows.
    slot(C_T2, s) = 0x03;
    run(0x9F03, s);
    EXPECT_EQ(slot(C_STATE, s), 0);
    EXPECT_EQ(slot(C_T2, s), 0x01);
    run(0x9F03, s);
    EXPECT_EQ(slot(C_STATE, s), 1);
    EXPECT_EQ(slot(C_T1, s), 0x3C);
    EXPECT_EQ(take_children(s).size(), 0u);

    // State 1: $3C frames facing the player, a child every 16 frames; the
    // first one still takes the old facing, the turn coming after it.
    uint8_t x = slot(C_X, s), y = slot(C_Y, s);
    int children = 0;
    for (int f = 0; f < 0x3C; f++) {
        ram(OBJ_FRAME_COUNTER) = (uint8_t)f;
        run(0x9F03, s);
        for (const Child& ch : take_children(s)) {
            EXPECT_EQ(f % 16, 0) << f;
            EXPECT_EQ(ch.type, 0x0A);
            EXPECT_EQ(ch.x, (uint8_t)(f == 0 ? x + 0x0C : x - 8));
            EXPECT_EQ(ch.y, (uint8_t)(y + 4));
            EXPECT_EQ(ch.flags & 1, f == 0 ? 1 : 0);
            children++;
        }
        if (f < 0x3B) {
            EXPECT_EQ(slot(C_STATE, s), 1) << f;
        }
    }
    EXPECT_EQ(children, 4);
    EXPECT_EQ(slot(C_FLAGS, s) & RIGHT, 0);
    EXPECT_EQ(slot(C_X, s), x);
    EXPECT_EQ(slot(C_Y, s), y);
    EXPECT_EQ(slot(C_STATE, s), 2);
    EXPECT_EQ(slot(C_T1, s), 0);
    EXPECT_EQ(slot(C_T2, s), 0xFF);

    // State 2 rises to the borrow of its index, then state 3 hovers.
    slot(C_T2, s) = 0x41;
    run(0x9F03, s);
    EXPECT_EQ(slot(C_FLAGS, s) & DOWN, 0);
    EXPECT_LT(slot(C_Y, s), y);
    EXPECT_EQ(slot(C_T2, s), 0x3F);
    EXPECT_EQ(slot(C_STATE, s), 2);
    slot(C_T2, s) = 0x01;
    run(0x9F03, s);
    EXPECT_EQ(slot(C_STATE, s), 3);
    EXPECT_EQ(slot(C_T1, s), 0x3C);
    ram(PLAYER_X) = 0xE0;
    for (int f = 0; f < 0x3C; f++) {
        ram(OBJ_FRAME_COUNTER) = 0;  // a child would be due every frame
        run(0x9F03, s);
        EXPECT_TRUE(take_children(s).empty()) << f;
    }
    EXPECT_EQ(slot(C_FLAGS, s) & RIGHT, RIGHT);
    EXPECT_EQ(slot(C_STATE, s), 4);
    EXPECT_EQ(slot(C_T2, s), 0xFF);
    EXPECT_EQ(slot(C_T1, s), 0);

    // State 4 is state 0 again.
    y = slot(C_Y, s);
    run(0x9F03, s);
    EXPECT_EQ(slot(C_FLAGS, s) & DOWN, DOWN);
    EXPECT_GT(slot(C_Y, s), y);
    EXPECT_EQ(slot(C_T2, s), 0xFD);
    EXPECT_EQ(slot(C_STATE, s), 4);
}

TEST_F(MoversCycleTest, PacerPausesThirtyFramesFacingThePlayer) {
    CoreCart c = sized_cart();
    c.put(0xA064, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    core_start(c);
    core_room({});
    const int s = 1;
    slot(C_TYPE, s) = 0x40;
    slot(C_X, s) = 0x60;
    slot(C_Y, s) = 0x60;
    slot(C_FLAGS, s) = SET_UP | RIGHT;
    slot(C_STATE, s) = 1;
    slot(C_T1, s) = 0x1E;
    slot(C_T2, s) = 0x07;
    slot(C_T3, s) = 0x02;
    ram(PLAYER_X) = 0x10;
    for (int f = 1; f <= 0x1E; f++) {
        run(0x9FE3, s);
        EXPECT_EQ(slot(C_STATE, s), f < 0x1E ? 1 : 2) << f;
    }
    EXPECT_EQ(slot(C_T1, s), 0x14);
    EXPECT_EQ(slot(C_X, s), 0x60);
    EXPECT_EQ(slot(C_T2, s), 0x07);  // the step counters rest in a pause
    EXPECT_EQ(slot(C_T3, s), 0x02);
    EXPECT_EQ(slot(C_FLAGS, s) & RIGHT, 0);
    // The next advance goes on with the phase where it stopped: the 8th frame
    // counter value comes at once, phase 3, with a child.
    run(0x9FE3, s);
    EXPECT_EQ(slot(C_T3, s), 3);
    EXPECT_EQ(take_children(s).size(), 1u);
}

TEST_F(MoversCycleTest, SecondEdgeRunnerCommandIsTheFirst) {
    const struct {
        uint8_t x, flags;
        bool freed;
    } cases[] = {{0x40, RIGHT, false}, {0x40, 0, false}, {0xF2, RIGHT, true}, {0xEE, RIGHT, true}, {0x01, 0, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)k.x << " " << (int)k.flags);
        std::vector<uint8_t> after[2];
        for (int i = 0; i < 2; i++) {
            core_start(CoreCart{});
            core_room({{cell(0x40, 0x40), 0x01}, {cell(0x30, 0x40), 0x01}});  // walls do not stop it
            slot(C_TYPE, 2) = 0x40;
            slot(C_X, 2) = k.x;
            slot(C_Y, 2) = 0x40;
            slot(C_FLAGS, 2) = k.flags;
            run(i ? 0xA11D : 0xA0CB, 2);
            EXPECT_EQ(slot(C_TYPE, 2), k.freed ? 0xFF : 0x40);
            EXPECT_EQ(slot(C_FLAGS, 2) & SET_UP, SET_UP);
            after[i].assign(g_ram, g_ram + 0x100);
            after[i].insert(after[i].end(), g_ram + 0x200, g_ram + 0x400);
        }
        EXPECT_TRUE(after[0] == after[1]);
    }
}

TEST_F(MoversCycleTest, SecondDropperReadsEffectTimerTwoOnTheFirstFrameOnly) {
    const struct {
        uint8_t timer;
        bool stays;
    } cases[] = {{0x00, false}, {0x7F, false}, {0x80, true}, {0xFF, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)k.timer);
        core_start(CoreCart{});
        core_room({{cell(0x40, 0x80), 0x01}, {cell(0x48, 0x80), 0x01}, {cell(0x38, 0x80), 0x01}});
        slot(C_TYPE, 3) = 0x40;
        slot(C_X, 3) = 0x40;
        slot(C_Y, 3) = 0x60;  // in the air: falls 8 a frame
        slot(C_FLAGS, 3) = 0;
        ram(EFFECT_TIMER1) = 0x00;  // the first dropper's timer plays no part
        ram(EFFECT_TIMER2) = k.timer;
        run(0xA25F, 3);
        EXPECT_EQ(slot(C_TYPE, 3), k.stays ? 0x40 : 0xFF);
        if (!k.stays) continue;
        EXPECT_EQ(slot(C_FLAGS, 3) & SET_UP, SET_UP);
        EXPECT_EQ(slot(C_Y, 3), 0x68);
        // Falls 8 a frame until the floor holds it, then stays put.
        ram(EFFECT_TIMER2) = 0x10;
        bool landed = false;
        for (int f = 0; f < 8; f++) {
            uint8_t y = slot(C_Y, 3);
            run(0xA25F, 3);
            ASSERT_EQ(slot(C_TYPE, 3), 0x40);
            uint8_t d = (uint8_t)(slot(C_Y, 3) - y);
            if (landed) {
                EXPECT_EQ(d, 0) << f;
            } else if (d != 8) {
                landed = true;
                EXPECT_EQ(slot(C_Y, 3) & 0x0F, 0) << f << " " << (int)d;
            }
        }
        EXPECT_TRUE(landed);
        EXPECT_LT(slot(C_Y, 3), 0x80);
    }
}

TEST_F(MoversCycleTest, AimedShotIsFreedWhenItsVerticalMoveIsBlocked) {
    core_start(sized_cart());
    core_room({{cell(0x40, 0x30), 0x01}});
    slot(C_TYPE, 1) = 0x40;
    slot(C_X, 1) = 0x40;
    slot(C_Y, 1) = 0x24;
    slot(C_YF, 1) = 0;
    slot(C_FLAGS, 1) = RIGHT;
    ram(PLAYER_X) = 0x40;  // straight below: no horizontal course
    ram(PLAYER_Y) = 0xA0;
    run(0xA154, 1);
    EXPECT_EQ(slot(C_TYPE, 1), 0xFF);
    EXPECT_EQ(slot(C_Y, 1), 0x20);  // moved and snapped: the vertical move's block
}

// The entries of the movers, each with what its named instruction begins.
TEST_F(MoversCycleTest, MoverEntriesRunFromTheirInstruction) {
    CoreCart c = sized_cart();
    c.put(0xA064, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    core_start(c);
    core_room({});
    auto fresh = [](uint8_t flags, uint8_t state) {
        for (int i = 0; i < 8; i++) slot(C_TYPE, i) = 0xFF;
        slot(C_TYPE, 2) = 0x40;
        slot(C_X, 2) = 0x40;
        slot(C_Y, 2) = 0x40;
        slot(C_XF, 2) = 0;
        slot(C_YF, 2) = 0;
        slot(C_FLAGS, 2) = flags;
        slot(C_STATE, 2) = state;
        slot(C_T1, 2) = 5;
        slot(C_T2, 2) = 0x10;
        slot(C_T3, 2) = 0;
        ram(MUSIC_REQUEST) = 0;
    };
    ram(PLAYER_X) = 0x80;

    // $9E85: Y, not obj_state, picks the state: 1 shakes, 2 waits.
    fresh(SET_UP, 7);
    g_cpu.y = 1;
    run(0x9E85, 2);
    EXPECT_EQ(slot(C_Y, 2), 0x40 + 2);  // obj_timer1 5 is odd
    EXPECT_EQ(slot(C_T1, 2), 4);
    fresh(SET_UP, 7);
    g_cpu.y = 2;
    run(0x9E85, 2);
    EXPECT_EQ(slot(C_Y, 2), 0x40);
    EXPECT_EQ(slot(C_T1, 2), 4);
    fresh(SET_UP, 1);
    g_cpu.y = 9;  // a fall
    run(0x9E85, 2);
    EXPECT_EQ(slot(C_FLAGS, 2) & DOWN, DOWN);
    EXPECT_EQ(slot(C_T2, 2), 0x11);

    // $A000 and $A003: the end of the pacer's set-up; only $A000 sets bit 6.
    fresh(0, 0);
    run(0xA000, 2);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x0A);
    EXPECT_EQ(slot(C_FLAGS, 2) & (SET_UP | RIGHT), SET_UP | RIGHT);
    EXPECT_EQ(slot(C_T2, 2), 0x11);
    fresh(0, 0);
    run(0xA003, 2);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x0A);
    EXPECT_EQ(slot(C_FLAGS, 2) & SET_UP, 0);

    // $A00A: the state test without the turn toward the player.
    fresh(SET_UP, 0);
    slot(C_T2, 2) = 0x07;
    run(0xA00A, 2);
    EXPECT_EQ(slot(C_FLAGS, 2) & RIGHT, 0);
    EXPECT_EQ(slot(C_T3, 2), 1);
    EXPECT_EQ(slot(C_X, 2), 0x40 - 2);  // step of phase 1, still facing left

    // $A029: A is the phase: a child at 8, the step of phase A.
    fresh(SET_UP | RIGHT, 0);
    g_cpu.a = 8;
    run(0xA029, 2);
    EXPECT_EQ(take_children(2).size(), 1u);
    EXPECT_EQ(slot(C_X, 2), 0x40 + 9);
    EXPECT_EQ(slot(C_T1, 2), 4);
    fresh(SET_UP | RIGHT, 0);
    g_cpu.a = 4;
    run(0xA029, 2);
    EXPECT_TRUE(take_children(2).empty());
    EXPECT_EQ(slot(C_X, 2), 0x40 + 5);

    // $A19D: A is the vertical speed's fraction; the pixels are as found.
    fresh(SET_UP | DOWN, 0);
    ram(MOVE_SPEED_Y + 1) = 3;
    g_cpu.a = 0x80;
    ram(OBJ_FRAME_COUNTER) = 4;
    run(0xA19D, 2);
    EXPECT_EQ(ram(MOVE_SPEED_Y), 0x80);
    EXPECT_EQ(slot(C_Y, 2), 0x43);
    EXPECT_EQ(slot(C_T3, 2), 1);

    // $A250 frees; $A256 sets up, then falls; $A259 only falls.
    fresh(0, 0);
    run(0xA250, 2);
    EXPECT_EQ(slot(C_TYPE, 2), 0xFF);
    fresh(0, 0);
    run(0xA256, 2);
    EXPECT_EQ(slot(C_FLAGS, 2) & SET_UP, SET_UP);
    EXPECT_EQ(slot(C_Y, 2), 0x48);
    fresh(0, 0);
    run(0xA259, 2);
    EXPECT_EQ(slot(C_FLAGS, 2) & SET_UP, 0);
    EXPECT_EQ(slot(C_Y, 2), 0x48);

    // $9F86: the hover count; the returns change nothing.
    fresh(SET_UP, 3);
    slot(C_T1, 2) = 1;
    run(0x9F86, 2);
    EXPECT_EQ(slot(C_STATE, 2), 4);
    EXPECT_EQ(slot(C_T2, 2), 0xFF);
    EXPECT_EQ(slot(C_FLAGS, 2) & RIGHT, RIGHT);
    for (uint16_t ret : {0x9EE3, 0xA1C1}) {
        fresh(SET_UP, 1);
        uint8_t sp = g_cpu.s;
        run(ret, 2);
        EXPECT_EQ(slot(C_STATE, 2), 1);
        EXPECT_EQ(slot(C_T1, 2), 5);
        EXPECT_EQ(slot(C_Y, 2), 0x40);
        EXPECT_EQ(g_cpu.s, sp);
    }
}

}  // namespace
