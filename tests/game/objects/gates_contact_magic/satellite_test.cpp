// The drawing type with satellites: in states 2 and 7 the body and four
// satellites on even frames, in any other state the three-piece drawing.
// Satellites 3 and 2 move along Y, 1 and 0 along X (bit 1 of the satellite
// number picks the axis, the vertical pair taking the jump to the shared
// tail), each offset by obj_timer1 x 4 with the EOR-and-increment sign.
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "tests/game/objects/core/draw_probe.h"

namespace {

constexpr int S = 4;
constexpr uint8_t TYPE = 0x07, BASE = 0x40;

class SatelliteTest : public CoreTest {};

CoreCart satellite_cart() {
    CoreCart c;
    probe_cart(c.c);
    c.byte((uint16_t)(0x8C9F + TYPE), BASE);        // the type's first metasprite
    c.put(0x82EC, {0x11, 0x12, 0x13, 0x14});        // frame of satellite 0-3
    c.put(0x82F0, {0x00, 0xFF, 0x00, 0xFF});        // sign mask
    c.put(0x82F4, {0x00, 0x80, 0x00, 0x80});        // attribute (no mirroring)
    return c;
}

std::vector<ProbeDraw> draw(uint8_t state, uint8_t counter, uint8_t timer1, uint8_t x, uint8_t y) {
    slot(C_TYPE, S) = TYPE;
    slot(C_STATE, S) = state;
    slot(C_T1, S) = timer1;
    slot(C_X, S) = x;
    slot(C_Y, S) = y;
    ram(OBJ_FRAME_COUNTER) = counter;
    ram(SPRITE_X) = x;
    ram(SPRITE_Y) = y;
    ram(SPRITE_ATTR) = 0;
    ram(SPRITE_ATTR_ADD) = 0x03;
    ram(CUR_SLOT) = S;
    g_cpu.x = S;
    probe_reset();
    uint8_t sp = g_cpu.s;
    EXPECT_EQ(call_by_address(0x8279), 1);
    EXPECT_EQ(g_cpu.s, sp);
    EXPECT_EQ(ram(SPRITE_ATTR_ADD), 0);
    return probe_draws();
}

struct Sat {
    uint8_t tile, attr;
    int dx, dy;  // from the body, modulo 256
};

TEST_F(SatelliteTest, BodyThenSatellitesThreeAndTwoHorizontalOneAndZeroVertical) {
    const struct {
        uint8_t state, timer1, x, y;
        Sat sats[4];  // in drawing order: 3, 2, 1, 0
    } cases[] = {
        // 40 pixels: mask $FF gives -40, mask 0 +40.
        {2, 10, 0x70, 0x50, {{0x54, 0x80, -40, 0}, {0x53, 0x00, 40, 0}, {0x52, 0x80, 0, -40}, {0x51, 0x00, 0, 40}}},
        {7, 0, 0x70, 0x50, {{0x54, 0x80, 0, 0}, {0x53, 0x00, 0, 0}, {0x52, 0x80, 0, 0}, {0x51, 0x00, 0, 0}}},
        // A distance of $80: with mask 0 bit 7 is set, so $81; with $FF, $7F.
        {2, 0x20, 0x10, 0x30,
         {{0x54, 0x80, 0x7F, 0}, {0x53, 0x00, 0x81, 0}, {0x52, 0x80, 0, 0x7F}, {0x51, 0x00, 0, 0x81}}},
        // $41 x 4 wraps to 4.
        {7, 0x41, 0x70, 0x50, {{0x54, 0x80, -4, 0}, {0x53, 0x00, 4, 0}, {0x52, 0x80, 0, -4}, {0x51, 0x00, 0, 4}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "state " << (int)k.state << " timer1 " << (int)k.timer1);
        core_start(satellite_cart());
        std::vector<ProbeDraw> d = draw(k.state, 0x06, k.timer1, k.x, k.y);
        ASSERT_EQ(d.size(), 5u);
        EXPECT_EQ(d[0].tile, BASE);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(testing::Message() << "satellite " << 3 - i);
            EXPECT_EQ(d[1 + i].tile, k.sats[i].tile);
            EXPECT_EQ(d[1 + i].attr & 0xC0, k.sats[i].attr);
            EXPECT_EQ(d[1 + i].x, (uint8_t)(d[0].x + k.sats[i].dx));
            EXPECT_EQ(d[1 + i].y, (uint8_t)(d[0].y + k.sats[i].dy));
        }
    }
}

TEST_F(SatelliteTest, OddFramesDrawNothingAndOtherStatesDrawThreePieces) {
    core_start(satellite_cart());
    for (uint8_t state : {2, 7}) EXPECT_TRUE(draw(state, 0x07, 10, 0x70, 0x50).empty()) << (int)state;
    for (uint8_t state : {0, 1, 3, 6, 8, 0x82}) {
        SCOPED_TRACE(testing::Message() << "state " << (int)state);
        std::vector<ProbeDraw> d = draw(state, 0x06, 3, 0x70, 0x50);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(d[0].tile, BASE);
        EXPECT_EQ(d[1].tile, BASE + 1);
        EXPECT_EQ(d[2].tile, BASE + 2);
        EXPECT_EQ(d[1].y, (uint8_t)(d[0].y - 12));
        EXPECT_EQ(d[2].y, (uint8_t)(d[0].y + 12));
        for (const ProbeDraw& p : d) EXPECT_EQ(p.x, d[0].x);
        EXPECT_TRUE(draw(state, 0x05, 3, 0x70, 0x50).empty());
    }
}

}  // namespace
