// Special states and the object searches of the fixed bank.
#include "game/player/player.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

constexpr uint8_t T_SEVEN = 0x27;

TkCart special_cart() {
    TkCart c = hits_cart();
    // Handler words of the three states.
    const uint16_t handlers[3] = {0xEF69, 0xEF9E, 0xEFD4};
    for (int k = 0; k < 3; k++) {
        uint16_t w = (uint16_t)(handlers[k] - 1);
        tk_cart_put(c, 15, (uint16_t)(0xEF63 + 2 * k), {(uint8_t)w, (uint8_t)(w >> 8)});
    }
    put14(c, 0xB544 + T_SEVEN, {0x07});
    tk_cart_put(c, 15, 0xD768, {0x2A, 0x2B, 0x2C, 0x2D, 0x01, 0xFF});  // the block pattern's tiles and steps
    return c;
}

void clear_slots() {
    for (int x = 0; x < 8; x++) g_ram[OBJ_TYPE + x] = 0xFF;
}

void no_state_1_start() {
    g_ram[MUSIC_CUR] = 0x03;
    g_ram[MUSIC_REQUEST] = 0x00;
    g_ram[EFFECT_TIMER1] = 0x05;
    g_ram[EFFECT_TIMER4] = 0xFF;
}

class SpecialTest : public HitsTest {
protected:
    void SetUp() override { hits_start(special_cart()); }
};

TEST_F(SpecialTest, OnlyStatesZeroToTwoRunWithBitSevenIgnored) {
    // State 1 in a room without class-7 objects is visible: it ends ($FF)
    // and leaves the area music requested.
    struct Case {
        uint8_t state;
        bool runs;
    } cases[] = {{0xFF, false}, {0x03, false}, {0x7F, false}, {0x83, false}, {0xFE, false}, {0x01, true}, {0x81, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE((int)k.state);
        g_ram[OBJ_TYPE] = 0x01;
        no_state_1_start();
        g_ram[SPECIAL_STATE] = k.state;
        uint8_t s = g_cpu.s;
        func_EF4B();
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(g_ram[SPECIAL_STATE], k.runs ? 0xFF : k.state);
        EXPECT_EQ(g_ram[MUSIC_REQUEST], k.runs ? 0x03 : 0x00);
    }
}

TEST_F(SpecialTest, StateZeroEndsAndPlacesTheBlocksUnlessThePassageIsOpen) {
    g_ram[SPECIAL_STATE] = 0x80;
    g_ram[EVENT_FLAGS + 1] = 0x20;
    g_ram[BLOCK_POS] = 0x11;
    g_ram[BLOCK_EVENT] = 0x00;
    func_EF4B();
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0xFF);
    EXPECT_EQ(g_ram[BLOCK_POS], 0x11);
    EXPECT_EQ(g_ram[BLOCK_EVENT], 0x00);
    EXPECT_EQ(g_ram[ROOM_MAP + 0x56], 0x00);

    g_ram[SPECIAL_STATE] = 0x00;
    g_ram[EVENT_FLAGS + 1] = 0xDF;
    // The block pattern waits for frames: the run stops at the first one.
    EXPECT_EQ(hits_run_until_frame(func_EF4B), 1);
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0xFF);
    EXPECT_EQ(g_ram[BLOCK_EVENT], 0x01);  // the block event runs until the passage ends it
    EXPECT_EQ(g_ram[BLOCK_POS], 0x57);  // moved by the pattern's column step for X = 0
    EXPECT_EQ(g_ram[ROOM_MAP + 0x56], 0x2A);
    EXPECT_EQ(g_ram[ROOM_MAP + 0x66], 0x2B);
    EXPECT_EQ(g_ram[ROOM_MAP + 0x57], 0x2C);
}

TEST_F(SpecialTest, StateOneStartsOnceAndEndsWhenNoClassSevenObjectIsLeft) {
    clear_slots();
    g_ram[OBJ_TYPE + 5] = T_SEVEN;
    no_state_1_start();
    g_ram[SPECIAL_STATE] = 0x01;
    func_EF4B();
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0x81);
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0x0A);
    EXPECT_EQ(g_ram[EFFECT_TIMER1], 0x00);  // running: cut short
    EXPECT_EQ(g_ram[EFFECT_TIMER4], 0xFF);  // off: left alone
    // Later frames with the object present change nothing.
    g_ram[MUSIC_REQUEST] = 0x8A;
    g_ram[EFFECT_TIMER1] = 0x04;
    func_EF4B();
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0x81);
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0x8A);
    EXPECT_EQ(g_ram[EFFECT_TIMER1], 0x04);
    // The object is gone: the area music and the end of the state.
    g_ram[OBJ_TYPE + 5] = 0xFF;
    func_EF4B();
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0xFF);
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0x03);
}

TEST_F(SpecialTest, StateTwoWaitsForEverySlotToBeFreeThenWarps) {
    clear_slots();
    g_ram[OBJ_TYPE + 0] = 0x80;  // negative, but in use
    g_ram[SPECIAL_STATE] = 0x02;
    g_ram[MUSIC_REQUEST] = 0x00;
    g_ram[SFX_NUMBER] = 0x00;
    func_EF4B();
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0x00);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0x00);
    clear_slots();
    // The warp sequence runs frames and never returns: stopped at its first.
    EXPECT_EQ(hits_run_until_frame(func_EF4B), 1);
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0x07);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0x04);
    EXPECT_EQ(g_ram[SPECIAL_STATE], 0x02);
}

TEST_F(SpecialTest, ExpiringTimersSetsOnlyRunningOnesToZero) {
    struct Case {
        uint8_t t1, t4, t1_after, t4_after;
    } cases[] = {{0x05, 0x7F, 0, 0}, {0xFF, 0x00, 0xFF, 0}, {0x80, 0xC0, 0x80, 0xC0}};
    for (const Case& k : cases) {
        g_ram[EFFECT_TIMER1] = k.t1;
        g_ram[EFFECT_TIMER4] = k.t4;
        func_EFBF();
        EXPECT_EQ(g_ram[EFFECT_TIMER1], k.t1_after);
        EXPECT_EQ(g_ram[EFFECT_TIMER4], k.t4_after);
    }
}

TEST_F(SpecialTest, TypeSearchReturnsTheHighestMatch) {
    clear_slots();
    g_ram[OBJ_TYPE + 2] = 0x31;
    g_ram[OBJ_TYPE + 6] = 0x31;
    g_cpu.a = 0x31;
    func_EFE6();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.y, 6);
    EXPECT_EQ(g_cpu.a, 0x31);
    EXPECT_EQ(g_ram[TMP0], 0x31);
    g_cpu.a = 0x32;
    func_EFE6();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 0xFF);
    for (int x = 0; x < 8; x++) g_ram[OBJ_TYPE + x] = 0x31;
    g_ram[OBJ_TYPE + 4] = 0xFF;
    g_cpu.a = 0xFF;  // the highest free slot
    func_EFE6();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.y, 4);
}

TEST_F(SpecialTest, ClassSevenSearchReadsFreeSlotsThroughTheTableToo) {
    clear_slots();
    g_ram[OBJ_TYPE + 3] = T_SEVEN;
    func_EFF8();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.x, 3);
    g_ram[OBJ_TYPE + 3] = 0x01;
    func_EFF8();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
    EXPECT_EQ(g_cpu.a, 0x00);
    // Entered at the loop head, the search starts from the slot in X.
    g_ram[OBJ_TYPE + 5] = T_SEVEN;
    g_cpu.x = 3;
    func_EFFA();
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
    g_cpu.x = 6;
    func_EFFA();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.x, 5);
    // A free slot reads the byte 255 places into the class table.
    hits_start([] {
        TkCart c = special_cart();
        put14(c, 0xB544 + 0xFF, {0x07});
        return c;
    }());
    clear_slots();
    func_EFF8();
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.x, 7);
}

}  // namespace
