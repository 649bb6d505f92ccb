// The object of a body and three stacked parts: set-up, state handler,
// proximity test, end-step tail and draw.
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

// Shorthand for the test slot.
constexpr int S = T_SLOT;
// parts() reads these six bytes in this order.
constexpr uint16_t PARTS = MULTIPART_STATE;  // x of parts 1-3, then y of parts 1-3
// Which multipart_state byte (1-based) each phase of the handler moves.
constexpr uint8_t PHASE_BYTE[8] = {4, 5, 6, 1, 2, 3, 4, 1};

// Before starting, writes PHASE_BYTE at 0x9A91 and the values 0x31-0x34 at 0x99EF into the cart.
// It then places the body at (0x40, 0x80).
class MultiTest : public TypesTest {
protected:
    void SetUp() override {
        CoreCart cart = types_cart();
        for (int i = 0; i < 8; i++) cart.byte((uint16_t)(0x9A91 + i), PHASE_BYTE[i]);
        for (int a = 0; a < 4; a++) cart.byte((uint16_t)(0x99EF + a), (uint8_t)(0x31 + a));
        core_start(cart);
        slot(C_TYPE, S) = T_TYPE;
        slot(C_X, S) = 0x40;
        slot(C_Y, S) = 0x80;
    }
    // The six part bytes, x of parts 1-3 and then y of parts 1-3.
    std::vector<uint8_t> parts() {
        std::vector<uint8_t> out;
        for (int i = 0; i < 6; i++) out.push_back(ram((uint16_t)(PARTS + i)));
        return out;
    }
};

// Every part takes the body's x, and each y is 0x10 above the one below it; 0x80 gives 0x70, 0x60,
// 0x50. A wrap below zero costs one more on the next subtraction only. With y 0x18, 0x08 becomes
// 0xF8 and then 0xE8 - 1 = 0xE7. With y 0x05, 0xF5 becomes 0xE4 and then 0xD4.
TEST_F(MultiTest, SetUpStacksThePartsAboveTheBody) {
    const struct {
        uint8_t x, y;
        std::vector<uint8_t> parts;
    } cases[] = {
        {0x40, 0x80, {0x40, 0x40, 0x40, 0x70, 0x60, 0x50}},
        {0x18, 0x18, {0x18, 0x18, 0x18, 0x08, 0xF8, 0xE7}},  // the borrow carries into the last one
        {0x18, 0x05, {0x18, 0x18, 0x18, 0xF5, 0xE4, 0xD4}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << int(k.y));
        slot(C_X, S) = k.x;
        slot(C_Y, S) = k.y;
        // Preset to 0x33 so that the later zero checks prove set-up clears these fields.
        for (uint16_t f : {C_SIZE, C_T1, C_T2, C_STATE}) slot(f, S) = 0x33;
        types_run(0x9917);
        EXPECT_EQ(parts(), k.parts);
        for (uint16_t f : {C_SIZE, C_T1, C_T2, C_STATE}) EXPECT_EQ(slot(f, S), 0) << f;
    }
}

// Call n moves PHASE_BYTE[(n >> 3) & 7] by one. For example, n = 20 gives phase 2, which moves
// byte 6 (part 3's y). After the 64th call the state is 1 and the proximity result is applied:
// player x 0x60 is 0x20 from the body and counts as near, while 0x90 is 0x50 away and does not.
TEST_F(MultiTest, HandlerMovesOnePartCoordinateAFrameForSixtyFourFrames) {
    for (uint8_t px : {0x90, 0x60}) {  // far from the body, then near it
        SCOPED_TRACE(testing::Message() << "player x " << int(px));
        ram(PLAYER_X) = px;
        types_run(0x9917);
        // Set to 0x77 to show whether the near case clears timer3.
        slot(C_T3, S) = 0x77;
        std::vector<uint8_t> want = parts();
        for (int n = 0; n < 64; n++) {
            want[PHASE_BYTE[(n >> 3) & 7] - 1]++;
            types_run(0x9A57);
            ASSERT_EQ(parts(), want) << n;
            // The 64th call changes the state, so the state-0 and t1 = n + 1 checks cover only the
            // first 63 calls.
            if (n < 63) {
                ASSERT_EQ(slot(C_STATE, S), 0) << n;
                ASSERT_EQ(slot(C_T1, S), n + 1);
            }
        }
        EXPECT_EQ(slot(C_STATE, S), 1);
        const bool near = px == 0x60;
        EXPECT_EQ(slot(C_T1, S), near ? 8 : 0);
        EXPECT_EQ(slot(C_T2, S), near ? 1 : 0);
        EXPECT_EQ(slot(C_T3, S), near ? 0 : 0x77);
    }
}

// Near means less than 0x40 apart either side: 0xBF and 0x41 are near x 0x80, while 0xC0 and 0x40
// are not. Near sets timer1 8, timer2 1 and timer3 0. Far leaves timer1 and timer3 and clears
// timer2. For x 0x10 against 0xF0, the gap is 0xE0 and counts as far.
TEST_F(MultiTest, ProximityIsNearBelowSixtyFourPixelsEitherSide) {
    const struct {
        uint8_t x, px;
        bool near;
    } cases[] = {{0x80, 0xC0, false}, {0x80, 0xBF, true}, {0x80, 0x41, true},
                 {0x80, 0x40, false}, {0x80, 0x80, true}, {0x10, 0xF0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << int(k.x) << " player " << int(k.px));
        slot(C_X, S) = k.x;
        ram(PLAYER_X) = k.px;
        slot(C_T1, S) = 0x22;
        slot(C_T2, S) = 0x07;
        slot(C_T3, S) = 0x33;
        types_run(0x9AA1);
        EXPECT_EQ(slot(C_T2, S), k.near ? 1 : 0);
        EXPECT_EQ(slot(C_T3, S), k.near ? 0 : 0x33);
        EXPECT_EQ(slot(C_T1, S), k.near ? 8 : 0x22);
    }
}

// Area 2 selects 0x99EF[2] = 0x33. It is stored in MAP_CHANGE and at 0x0600 plus the index in
// MAP_CHANGE + 1. Timer3 counts up, and the slot is freed when a start of 0x3F brings it to 0x40.
TEST_F(MultiTest, EndStepTailLeavesTheAreasTileAndFreesTheSlotAtForty) {
    ram(MAP_AREA) = 2;
    for (uint8_t t3 : {0x00, 0x10, 0x20, 0x30, 0x3F}) {
        SCOPED_TRACE(testing::Message() << "timer3 " << int(t3));
        core_room({});
        slot(C_TYPE, S) = T_TYPE;
        slot(C_T3, S) = t3;
        ram(MAP_CHANGE + 1) = 0x57;
        // With X at 0, a tail that did not reload it from cur_slot would touch slot 0 rather than
        // S.
        g_cpu.x = 0;  // the tail reloads X from cur_slot
        ram(CUR_SLOT) = S;
        EXPECT_EQ(call_by_address(0x99D1), 1);
        EXPECT_EQ(ram(MAP_CHANGE), 0x33);
        EXPECT_EQ(ram(0x0600 + 0x57), 0x33);
        EXPECT_EQ(slot(C_T3, S), t3 + 1);
        EXPECT_EQ(slot(C_TYPE, S), t3 == 0x3F ? 0xFF : T_TYPE);
    }
    // From the body's cell: A = obj_x >> 1 from the caller.
    core_room({});
    slot(C_TYPE, S) = T_TYPE;
    slot(C_T3, S) = 0;
    slot(C_X, S) = 0x68;
    slot(C_Y, S) = 0x97;
    // Body x 0x68 halved is 0x34. With y 0x97, the cell index comes out as 0x96.
    g_cpu.a = 0x68 >> 1;
    types_run(0x99A5);
    EXPECT_EQ(ram(MAP_CHANGE + 1), 0x96);
    EXPECT_EQ(ram(0x0600 + 0x96), 0x33);
    EXPECT_EQ(slot(C_T3, S), 1);
}

// The body and the two lower parts draw frame 4, the top part 0-3, each with 2 added. The top is 2
// plus counter bit 3 when timer2 is 0, and 0 plus that bit when timer2 is 1; counter 0x0F has bit
// 3 set, giving 1. Each part sits 0x10 above the previous one at the same x.
TEST_F(MultiTest, DrawShowsTheBodyAndThreePartsWithTheTopOneByTimer2) {
    types_run(0x9917);
    slot(C_ATTR, S) = 0x02;
    slot(C_FLAGS, S) = 0x01;
    const struct {
        uint8_t t2, counter, top;
    } cases[] = {{0, 0x00, 2}, {0, 0x08, 3}, {1, 0x00, 0}, {1, 0x0F, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "timer2 " << int(k.t2) << " counter " << int(k.counter));
        slot(C_T2, S) = k.t2;
        ram(OBJ_FRAME_COUNTER) = k.counter;
        ram(SPRITE_X) = 0x40;
        ram(SPRITE_Y) = 0x80;
        // Without this offset, the expected frames would be 4, 4, 4 and top.
        ram(SPRITE_ATTR_ADD) = 0x02;  // obj_attr, as the dispatch leaves it
        // obj_attr is the tile offset of every part.
        EXPECT_EQ(types_draw(0x9ADC), (std::vector<uint8_t>{6, 6, 6, (uint8_t)(k.top + 2)}));
        const std::vector<ProbeDraw> d = probe_draws();
        ASSERT_EQ(d.size(), 4u);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(d[i].x, d[0].x) << i;
            EXPECT_EQ(d[i].y, (uint8_t)(d[0].y - 0x10 * i)) << i;
            EXPECT_EQ(d[i].attr, 0x40) << i;  // the facing on every part
        }
    }
}

}  // namespace
