// Magic projectile drawing: the draw step, the frame choice of the eight
// handlers, the part positions and the behind-background mask. The
// metasprites go to the real renderer with the recording set of
// kit/draw_probe.h: each draw leaves one sprite whose tile is its number.
#include "game/items/items.h"
#include "game/ram.h"
#include "kit/draw_probe.h"
#include "tests/game/items/items_fixture.h"

namespace {

constexpr uint16_t M_FLAGS = MAGIC_STATE, M_X = MAGIC_STATE + 2, M_Y = MAGIC_STATE + 4;
constexpr uint16_t M_SPREAD4 = MAGIC_STATE + 5, M_BLINK = MAGIC_STATE + 6, M_SPREAD2 = MAGIC_STATE + 7;

// Metasprite drawn for a frame of a kind: frame + the kind's first one.
uint8_t sprite_of(int kind, int frame) { return (uint8_t)(frame + 0x20 + 8 * kind); }

class ProjectileTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        TkCart c = items_cart();
        probe_cart(c);
        start(c);  // bank 14 mapped: the handler table
        probe_reset();
    }
    // The draw step for a kind; returns the metasprites drawn, in order.
    std::vector<uint8_t> draw(int kind, int fc, uint8_t blink = 0, uint8_t flags = 0) {
        ram(MAGIC_KIND) = (uint8_t)kind;
        ram(M_FLAGS) = flags;
        ram(M_X) = 0x60;
        ram(M_Y) = 0x80;
        ram(M_BLINK) = blink;
        ram(M_SPREAD2) = 8;
        ram(M_SPREAD4) = 8;
        ram(FRAME_COUNTER) = (uint8_t)fc;
        probe_reset();
        func_C2E9();
        return probe_tiles();
    }
    // Gives the room-map cells under the two probes the terrain attributes
    // attr_a and attr_b (tile ids 2 and 3, the two nibbles of the attribute
    // table's entry 1); every other cell tile 0, attribute 0.
    void terrain(uint8_t cell_a, uint8_t attr_a, uint8_t cell_b, uint8_t attr_b) {
        for (int i = 0; i < 256; i++) ram((uint16_t)(ROOM_MAP + i)) = 0;
        for (int i = 0; i < 8; i++) ram((uint16_t)(TILE_ATTR + i)) = 0;
        ram((uint16_t)(ROOM_MAP + cell_a)) = 2;  // even id: low nibble of entry 1
        ram((uint16_t)(ROOM_MAP + cell_b)) = 3;  // odd id: high nibble of entry 1
        ram((uint16_t)(TILE_ATTR + 1)) = (uint8_t)(attr_b << 4 | attr_a);
    }
};

}  // namespace

TEST_F(ProjectileTest, HandlersPickTheirFramesFromTheFrameCounter) {
    struct Case {
        const char* handler;
        int kind, fc;
        uint8_t blink;
        std::vector<int> frames;
    } cases[] = {
        {"$C39B", 0, 0x04, 0, {1}},
        {"$C39B", 0, 0x0C, 0, {3}},
        {"$C3A7", 1, 0x04, 0, {1}},
        {"$C3A7", 1, 0x06, 0, {}},
        {"$C3B6", 2, 0x04, 0, {}},
        {"$C3B6", 2, 0x06, 0, {1}},
        {"$C3C9", 3, 0x18, 0, {3}},
        {"$C3D6 blinking", 4, 0x04, 1, {3}},
        {"$C3D6 blinking", 4, 0x06, 1, {}},
        {"$C3D6 steady", 4, 0x08, 0, {1}},
        {"$C3D6 steady", 4, 0x07, 0, {0}},
        {"$C3FB", 5, 0x1F, 0, {0}},
        {"$C403", 6, 0x00, 0, {2, 3}},
        {"$C42C", 7, 0x00, 0, {7, 6, 5, 4}},  // parts 3 down to 0, frames from $C474
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.handler << " fc $" << std::hex << k.fc);
        std::vector<uint8_t> want;
        for (int f : k.frames) want.push_back(sprite_of(k.kind, f));
        EXPECT_EQ(draw(k.kind, k.fc, k.blink), want);
    }
}

TEST_F(ProjectileTest, DrawStepPlacesTheAnchorAndNothingWithoutAProjectile) {
    ram(PLAYER_X_HI) = 0x01;
    ram(PLAYER_Y_HI) = 0x02;
    draw(0, 0x04, 0, 0x40);
    EXPECT_EQ(ram(SPRITE_X), 0x60);
    EXPECT_EQ(ram(SPRITE_Y), 0x80);
    EXPECT_EQ(ram(SPRITE_X_HI), 0x01);
    EXPECT_EQ(ram(SPRITE_Y_HI), 0x02);
    EXPECT_EQ(ram(SPRITE_ATTR), 0x40) << "mirrored";
    draw(6, 0x04, 0, 0x40);
    EXPECT_EQ(ram(SPRITE_ATTR), 0x00) << "the two-part kind is never mirrored";
    // The sprite at the anchor (the recording set's cell sits at it; the
    // renderer stores y + $20 less the scroll, here 0).
    std::vector<ProbeDraw> d = probe_draws();
    ASSERT_EQ(d.size(), 2u) << "the two-part kind";
    EXPECT_EQ(d[0].x, 0x60);
    // No projectile: no probe, no anchor, no draw.
    ram(SPRITE_X) = 0x11;
    ram(PROBE_X) = 0x22;
    ram(PROBE_Y) = 0x33;
    EXPECT_TRUE(draw(0xFF, 0x04).empty());
    EXPECT_EQ(ram(SPRITE_X), 0x11);
    EXPECT_EQ(ram(PROBE_X), 0x22) << "no probe";
    EXPECT_EQ(ram(PROBE_Y), 0x33);
}

TEST_F(ProjectileTest, PartsAreDrawnAroundTheProjectile) {
    // The anchor left after a handler is the last part's.
    struct Case {
        const char* what;
        void (*fn)();
        uint8_t spread, x, y;
    } cases[] = {
        // Two parts: the second at Y + 2 x spread + 16, X as the step set it.
        {"two parts, spread 8", func_C403, 8, 0x60, 0xA0},
        {"two parts, spread 0", func_C403, 0, 0x60, 0x90},
        {"two parts, 8-bit sum", func_C403, 0x40, 0x60, 0x10},
        // Four parts, 3 down to 0: part 0 (masks X 0, Y $FF) at X + 16, Y - 16.
        {"four parts, spread 8", func_C42C, 8, 0x70, 0x70},
        // d = $90: d XOR mask negative takes that value + 1 ($91 for mask 0),
        // positive keeps d ($90 for mask $FF).
        {"four parts, spread $48", func_C42C, 0x48, (uint8_t)(0x60 + 0x91), (uint8_t)(0x80 + 0x90)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ram(MAGIC_KIND) = 6;
        ram(M_X) = 0x60;
        ram(M_Y) = 0x80;
        ram(M_SPREAD2) = k.spread;
        ram(M_SPREAD4) = k.spread;
        ram(SPRITE_X) = 0x60;
        ram(SPRITE_ATTR) = 0x40;
        probe_reset();
        k.fn();
        EXPECT_EQ(ram(SPRITE_X), k.x);
        EXPECT_EQ(ram(SPRITE_Y), k.y);
        EXPECT_EQ(ram(SPRITE_ATTR), 0) << "never mirrored";
    }
}

TEST_F(ProjectileTest, BehindMaskTakesOneBitPerProbeSwappedWhenMirrored) {
    // The probes stand at (X + 4, Y) and (X + 12, Y): with X = $0A and
    // Y = $44 in the map cells $40 and $41. Attributes 4, 9 and 13 put a
    // part behind the background, others not.
    struct Case {
        uint8_t a, b, flags, want;
    } cases[] = {
        {4, 9, 0x00, 3}, {4, 9, 0x40, 3},    // both: the same mirrored or not
        {0, 13, 0x00, 2}, {0, 13, 0x40, 1},  // the second probe alone, swapped when mirrored
        {13, 0, 0x00, 1}, {13, 0, 0x40, 2},  // the first alone
        {9, 5, 0x00, 1}, {5, 4, 0x40, 1},
        {5, 12, 0x00, 0}, {0, 0, 0x40, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "attributes " << int(k.a) << ", " << int(k.b) << " flags $" << std::hex
                                        << int(k.flags));
        terrain(0x40, k.a, 0x41, k.b);
        ram(M_X) = 0x0A;
        ram(M_Y) = 0x44;
        ram(M_FLAGS) = k.flags;
        ram(CUR_SLOT) = 3;
        ram(SPRITE_BEHIND_MASK) = 0xEE;
        func_C315();
        EXPECT_EQ(ram(SPRITE_BEHIND_MASK), k.want);
        EXPECT_EQ(ram(PROBE_Y), 0x44);
        EXPECT_EQ(ram(PROBE_X), 0x0A + 12);
        EXPECT_EQ(g_cpu.x, 3) << "X = cur_slot";
    }
}
