// The object frame loop, the draw-only pass, the behaviour dispatch and the
// shared drawings. Behaviours are pointed at small routines of the core
// whose effect on the slot shows that they ran (obj_init_set sets flags
// bit 6); routines of other parts of the object system show up as
// dispatch misses, in order, with the registers they were entered with.
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "draw_probe.h"
#include "game/objects/objects.h"

namespace {

// Misses of bank-14 routines only (the fixed-bank services the probes call
// are not counted).
std::vector<uint16_t> window_misses(uint64_t mark) {
    std::vector<uint16_t> out;
    for (uint16_t a : core_miss_addrs(mark))
        if (a < 0xC000) out.push_back(a);
    return out;
}

constexpr uint16_t TYPE_TABLE = 0x8087, SPRITE_BASE = 0x8C9F, OBJ_INIT_SET = 0xA894;

class FrameTest : public CoreTest {
protected:
    CoreCart cart;
    void SetUp() override {
        for (int t = 0; t < 101; t++) cart.word(TYPE_TABLE, t, OBJ_INIT_SET);
        // Every type's script starts at an end marker: no command runs.
        cart.byte(0x9000, 0xFF);
        // Sizes: every class 16 x 16 (lengths 15).
        for (int k = 0; k < 7; k++) {
            cart.byte((uint16_t)(0xB4D1 + k), 0x0F);
            cart.byte((uint16_t)(0xB4D8 + k), 0x0F);
        }
    }
    void start() {
        core_start(cart);
        for (int s = 0; s < 8; s++) {
            slot(C_SLO, s) = 0x00;
            slot(C_SHI, s) = 0x90;
            slot(C_OP, s) = 0xFF;
            slot(C_KNOCK, s) = 0xFF;
            slot(C_HURT, s) = 0;
            slot(C_FLAGS, s) = 0;
        }
    }
};

TEST_F(FrameTest, AnimationCounterRunsOnlyUnfrozenWithoutTheTimedEffect) {
    start();
    const struct {
        uint8_t frozen, timer4, before, after;
    } cases[] = {
        {0, 0xFF, 0x10, 0x11}, {0, 0xFF, 0xFF, 0x00}, {0, 0x00, 0x10, 0x10},
        {0, 0x7F, 0x10, 0x10}, {0, 0x80, 0x10, 0x10}, {1, 0xFF, 0x10, 0x10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "frozen " << int(k.frozen) << " timer4 " << int(k.timer4));
        ram(0x0426) = k.frozen;
        ram(0x042A) = k.timer4;
        ram(0x0383) = k.before;
        EXPECT_EQ(call_by_address(0x8000), 1);
        EXPECT_EQ(ram(0x0383), k.after);
    }
}

TEST_F(FrameTest, LiveSlotsRunFromSevenDownAndNegativeTypesAreSkipped) {
    start();
    const uint8_t types[8] = {0x00, 0xFF, 0x80, 0x10, 0xFE, 0xC4, 0x90, 0x64};
    for (int s = 0; s < 8; s++) {
        slot(C_TYPE, s) = types[s];
        slot(C_KNOCK, s) = 0x00;  // knock-back kind 0 with one frame left:
        slot(C_KTIME, s) = 0x01;  // the step of a live slot ends it
    }
    ram(0x0033) = 0x55;
    EXPECT_EQ(call_by_address(0x8000), 1);
    for (int s = 0; s < 8; s++) {
        bool live = types[s] < 0x80;
        EXPECT_EQ(slot(C_KNOCK, s), live ? 0xFF : 0x00) << "slot " << s;
        EXPECT_EQ(slot(C_KTIME, s), live ? 0x00 : 0x01) << "slot " << s;
    }
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_FLAGS, s) & 0x40, types[s] < 0x80 ? 0x40 : 0) << "slot " << s;
    EXPECT_EQ(ram(0x0378), 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
    EXPECT_EQ(ram(0x0033), 0);
    EXPECT_EQ(g_cpu.s, 0xFD);
}

TEST_F(FrameTest, EachSlotRunsOneModeAndIsThenDispatched) {
    // Type 5's hitbox: 1, 2 from the object, 3 x 4.
    cart.put((uint16_t)(0xB273 + 4 * 0x05), {0x01, 0x02, 0x03, 0x04});
    start();
    core_room({});
    // What each mode leaves: the full logic steps the motion script (the
    // end marker clears the fetch bit: $FF -> $7F) and builds the hitbox;
    // knock-back kind 2 moves 4 pixels (left, flags bit 0 clear) and goes
    // on; a kind of 3-$7F ends at once; the hurt step counts down (these
    // three types without the slide); frozen runs the behaviour alone.
    struct Case {
        const char* name;
        uint8_t type, hurt, knock, frozen;
        uint8_t op_after, hurt_after, knock_after, x_after;
        bool hitbox, dispatched;
    } cases[] = {
        {"full logic", 0x05, 0, 0xFF, 0, 0x7F, 0, 0xFF, 0x40, true, true},
        {"knock-back kind 2", 0x05, 0, 0x02, 0, 0xFF, 0, 0x02, 0x3C, false, true},
        {"knock-back kind $7F", 0x05, 0, 0x7F, 0, 0xFF, 0, 0xFF, 0x40, false, true},
        {"hurt, type $2C does not slide", 0x2C, 5, 0x00, 0, 0xFF, 4, 0x00, 0x40, false, true},
        {"hurt, type $30", 0x30, 5, 0xFF, 0, 0xFF, 4, 0xFF, 0x40, false, true},
        {"hurt, type $31, blink frame", 0x31, 3, 0xFF, 0, 0xFF, 2, 0xFF, 0x40, false, false},
        {"frozen: behaviour only", 0x05, 5, 0x00, 1, 0xFF, 5, 0x00, 0x40, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0xFF;
        slot(C_TYPE, 4) = k.type;
        slot(C_HURT, 4) = k.hurt;
        slot(C_KNOCK, 4) = k.knock;
        slot(C_OP, 4) = 0xFF;
        slot(C_SLO, 4) = 0x00;
        slot(C_SHI, 4) = 0x90;
        slot(C_FLAGS, 4) = 0;
        slot(C_X, 4) = 0x40;
        slot(C_Y, 4) = 0x40;
        for (int b = 0; b < 4; b++) ram((uint16_t)(0x03E2 + b)) = 0xEE;
        ram(0x0426) = k.frozen;
        uint64_t mark = core_mark();
        EXPECT_EQ(call_by_address(0x8000), 1);
        EXPECT_TRUE(window_misses(mark).empty());
        EXPECT_EQ(slot(C_OP, 4), k.op_after) << "motion script";
        EXPECT_EQ(slot(C_HURT, 4), k.hurt_after);
        EXPECT_EQ(slot(C_KNOCK, 4), k.knock_after);
        EXPECT_EQ(slot(C_X, 4), k.x_after);
        if (k.hitbox) {
            EXPECT_EQ(ram(0x03E2), 0x41);
            EXPECT_EQ(ram(0x03E3), 0x42);
            EXPECT_EQ(ram(0x03E4), 0x03);
            EXPECT_EQ(ram(0x03E5), 0x04);
        } else {
            EXPECT_EQ(ram(0x03E2), 0xEE) << "no hitbox outside the full logic";
        }
        EXPECT_EQ(slot(C_FLAGS, 4) & 0x40, k.dispatched ? 0x40 : 0);
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
}

TEST_F(FrameTest, HurtObjectSlidesTwoPixelsAndStopsAtAWall) {
    start();
    slot(C_TYPE, 2) = 0x05;
    slot(C_SIZE, 2) = 0;
    for (int dir : {1, 0}) {
        SCOPED_TRACE(dir ? "right" : "left");
        core_room({});
        slot(C_X, 2) = 0x40;
        slot(C_Y, 2) = 0x40;
        slot(C_XF, 2) = 0x33;
        slot(C_FLAGS, 2) = (uint8_t)dir;
        slot(C_HURT, 2) = 8;
        EXPECT_EQ(call_by_address(0x8000), 1);
        EXPECT_EQ(slot(C_X, 2), dir ? 0x42 : 0x3E);
        EXPECT_EQ(slot(C_XF, 2), 0x33);
        EXPECT_EQ(ram(0x0375), 2);
        EXPECT_EQ(ram(0x0374), 0);
    }
    // A wall at block column 5: the slide to $41 puts the right edge into
    // it, and the object is pushed back onto the grid.
    core_room({{0x45, 0x01}});
    slot(C_X, 2) = 0x3F;
    slot(C_FLAGS, 2) = 0x01;
    slot(C_HURT, 2) = 8;
    EXPECT_EQ(call_by_address(0x8000), 1);
    EXPECT_EQ(slot(C_X, 2), 0x40);
    EXPECT_EQ(slot(C_HURT, 2), 7);
}

TEST_F(FrameTest, LoopTailContinuesWithTheNextSlotThroughTheDispatcher) {
    start();
    slot(C_TYPE, 3) = 0x07;
    slot(C_TYPE, 1) = 0x07;
    slot(C_KNOCK, 1) = 0x00;
    slot(C_KTIME, 1) = 0x02;
    ram(0x0378) = 3;
    g_cpu.x = 3;
    EXPECT_EQ(call_by_address(0x8040), 1);
    EXPECT_EQ(slot(C_FLAGS, 3) & 0x40, 0x40);  // slot 3 dispatched
    EXPECT_EQ(slot(C_KTIME, 1), 0x01);         // slot 1 knocked back one frame
    EXPECT_EQ(slot(C_KNOCK, 1), 0x00);
    EXPECT_EQ(slot(C_FLAGS, 1) & 0x40, 0x40);
    EXPECT_EQ(ram(0x0378), 0);
    EXPECT_EQ(g_cpu.x, 0xFF);
}

TEST_F(FrameTest, DrawPassDispatchesEverySlotAndKeepsCurSlot) {
    start();
    for (int s : {6, 2, 0}) slot(C_TYPE, s) = 0x09;
    slot(C_HURT, 2) = 0x05;  // not counted down by the draw pass
    slot(C_KNOCK, 6) = 0x00;
    ram(0x0378) = 0x5A;
    uint64_t mark = core_mark();
    EXPECT_EQ(call_by_address(0x8070), 1);
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_FLAGS, s) & 0x40, (s == 6 || s == 2 || s == 0) ? 0x40 : 0);
    EXPECT_EQ(slot(C_HURT, 2), 0x05);
    EXPECT_TRUE(window_misses(mark).empty());  // no knock-back, no hit test
    EXPECT_EQ(ram(0x0378), 0x5A);
    EXPECT_EQ(g_cpu.s, 0xFD);
}

TEST_F(FrameTest, DispatchSkipsWhatMustNotRunAndSetsTheSpriteAnchor) {
    start();
    const struct {
        const char* name;
        uint8_t tile_set, type, flags, hurt;
        bool runs;
    } cases[] = {
        {"runs", 0xFF, 0x05, 0x00, 0x00, true},
        {"portrait loaded", 0x7F, 0x05, 0x00, 0x00, false},
        {"free slot type $80", 0xFF, 0x80, 0x00, 0x00, false},
        {"dormant", 0xFF, 0x05, 0x10, 0x00, false},
        {"dormant type $2C still runs", 0xFF, 0x2C, 0x10, 0x00, true},
        {"hurt, bit 1 set", 0xFF, 0x05, 0x00, 0x02, false},
        {"hurt, bit 1 clear", 0xFF, 0x05, 0x00, 0x05, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ram(0x03C7) = k.tile_set;
        slot(C_TYPE, 5) = k.type;
        slot(C_FLAGS, 5) = k.flags;
        slot(C_HURT, 5) = k.hurt;
        slot(C_X, 5) = 0x31;
        slot(C_Y, 5) = 0x62;
        slot(C_ATTR, 5) = 0x03;
        ram(0x0027) = ram(0x0028) = ram(0x0033) = 0xEE;
        ram(0x0378) = 5;
        EXPECT_EQ(call_by_address(0x8BD2), 1);
        EXPECT_EQ(slot(C_FLAGS, 5) & 0x40, k.runs ? 0x40 : 0);
        if (k.runs) {
            EXPECT_EQ(ram(0x0027), 0x31);
            EXPECT_EQ(ram(0x0028), 0x62);
            EXPECT_EQ(ram(0x0033), 0x03);
        } else {
            EXPECT_EQ(ram(0x0027), 0xEE);
        }
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
}

TEST_F(FrameTest, DispatchUsesTheDoubledTypeIndex) {
    // Type $64 (the last table word) and type $40 (index $80) name routines
    // of their own: free_slot_now and draw_nothing.
    cart.word(TYPE_TABLE, 0x64, 0x8D04);
    cart.word(TYPE_TABLE, 0x40, 0x8C98);
    start();
    slot(C_TYPE, 1) = 0x64;
    ram(0x0378) = 1;
    EXPECT_EQ(call_by_address(0x8BD2), 1);
    EXPECT_EQ(slot(C_TYPE, 1), 0xFF);
    slot(C_TYPE, 1) = 0x40;
    slot(C_ATTR, 1) = 0x02;
    ram(0x0026) = 0x03;
    EXPECT_EQ(call_by_address(0x8BD2), 1);
    EXPECT_EQ(ram(0x0033), 0);
    EXPECT_EQ(ram(0x0026), 0);
    EXPECT_EQ(slot(C_FLAGS, 1) & 0x40, 0);
}

TEST_F(FrameTest, PriorityMaskFromTheTwoProbePoints) {
    start();
    // Object at (x $28, y $40): the probes at x $2C and $34 read blocks $42
    // and $43.
    const struct {
        uint8_t left_tile, right_tile, flags, mask;
    } cases[] = {
        {0x04, 0x00, 0x00, 1}, {0x00, 0x09, 0x00, 2}, {0x0D, 0x04, 0x00, 3}, {0x01, 0x03, 0x00, 0},
        {0x04, 0x00, 0x01, 2}, {0x00, 0x0D, 0x01, 1}, {0x09, 0x09, 0x01, 3}, {0x00, 0x00, 0x01, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "tiles " << int(k.left_tile) << "," << int(k.right_tile) << " flags "
                                        << int(k.flags));
        core_room({{0x42, k.left_tile}, {0x43, k.right_tile}});
        slot(C_TYPE, 0) = 0x05;
        slot(C_X, 0) = 0x28;
        slot(C_Y, 0) = 0x40;
        slot(C_FLAGS, 0) = k.flags;
        ram(0x0378) = 0;
        EXPECT_EQ(call_by_address(0x8C1A), 1);
        EXPECT_EQ(ram(0x0026), k.mask);
        EXPECT_EQ(g_cpu.x, 0);
    }
}

TEST_F(FrameTest, DrawObjectAddsTheTypesFirstMetasprite) {
    cart.byte(SPRITE_BASE + 0x12, 0xF0);
    cart.byte(0x8C18, 0x00);
    cart.byte(0x8C19, 0x40);
    start();
    slot(C_TYPE, 3) = 0x12;
    for (uint8_t flags : {0x00, 0x81}) {
        slot(C_FLAGS, 3) = flags;
        g_cpu.x = 3;
        EXPECT_EQ(call_by_address(0x8C82), 1);
        EXPECT_EQ(ram(0x0029), (flags & 1) ? 0x40 : 0x00);
        EXPECT_EQ(g_cpu.y, flags & 1);
    }
    g_cpu.x = 3;
    g_cpu.a = 0x15;
    g_cpu.c = 1;  // the carry is cleared before the add
    ram(0x0033) = 0;
    ram(0x0027) = 0x30;
    ram(0x0028) = 0x40;
    probe_reset();
    EXPECT_EQ(call_by_address(0x8C8E), 1);
    EXPECT_EQ(probe_tiles(), (std::vector<uint8_t>{0x05}));  // $15 + $F0 mod 256
}

class DrawTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        cart.byte(SPRITE_BASE + 0x20, 0x40);
        cart.put(0x82EC, {0x11, 0x12, 0x13, 0x14});  // frames of satellites 0-3
        cart.put(0x82F0, {0xFF, 0x00, 0xFF, 0x00});  // signs
        cart.put(0x82F4, {0x01, 0x41, 0x81, 0xC1});  // attributes
        start();
        slot(C_TYPE, 2) = 0x20;
        slot(C_X, 2) = 0x80;
        slot(C_Y, 2) = 0x70;
        ram(0x0378) = 2;
        ram(0x0027) = 0x80;
        ram(0x0028) = 0x70;
    }
    // Metasprite numbers drawn since probe_reset (the tile number less
    // first_add, the sprite_tile_add of the first draw; the renderer clears
    // it), and the attributes they were drawn with.
    std::vector<uint8_t> drawn(uint8_t first_add = 0, std::vector<uint8_t>* attrs = nullptr) {
        std::vector<uint8_t> a;
        for (const ProbeDraw& d : probe_draws()) {
            a.push_back((uint8_t)(d.tile - (a.empty() ? first_add : 0)));
            if (attrs) attrs->push_back(d.attr);
        }
        return a;
    }
};

TEST_F(DrawTest, TripleDrawsThreePiecesOnEvenFramesOnly) {
    const struct {
        uint8_t counter, timer1, last_y;
        bool drawn;
    } cases[] = {
        {0x00, 0x00, 0x70, true},  // all three at the anchor
        {0x02, 0x05, 0x84, true},
        {0x04, 0x41, 0x74, true},  // $41 x 4 wraps to 4
        {0x01, 0x05, 0x70, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << int(k.counter) << " timer1 " << int(k.timer1));
        ram(0x0383) = k.counter;
        slot(C_T1, 2) = k.timer1;
        ram(0x0028) = 0x70;
        ram(0x0033) = 0x07;
        g_cpu.x = 2;
        probe_reset();
        EXPECT_EQ(call_by_address(0x822E), 1);
        const std::vector<uint8_t> pieces = k.drawn ? std::vector<uint8_t>{0x40, 0x41, 0x42} : std::vector<uint8_t>{};
        EXPECT_EQ(drawn(), pieces);
        EXPECT_EQ(ram(0x0028), k.last_y);
        EXPECT_EQ(ram(0x0027), 0x80);
        EXPECT_EQ(ram(0x0033), 0);
        if (k.drawn) {
            EXPECT_EQ(ram(0x0029), 0);
        }
    }
}

TEST_F(DrawTest, CrossDrawsTheCentreAndFourSatellites) {
    ram(0x0383) = 0x06;
    slot(C_T1, 2) = 0x03;  // offset 12
    g_cpu.x = 2;
    probe_reset();
    std::vector<uint8_t> attrs;
    EXPECT_EQ(call_by_address(0x828B), 1);
    EXPECT_EQ(drawn(0, &attrs), (std::vector<uint8_t>{0x40, 0x54, 0x53, 0x52, 0x51}));
    // Satellites 3, 2, 1, 0, each with its own attribute (flip bits kept).
    EXPECT_EQ(std::vector<uint8_t>(attrs.begin() + 1, attrs.end()), (std::vector<uint8_t>{0xC0, 0x80, 0x40, 0x00}));
    // Satellites 3 and 2 move along X, 1 and 0 along Y, each by 12 px with
    // its sign (3 and 1 plus, 2 and 0 minus); y as stored is anchor + $20,
    // and the mirrored ones (3 and 1) are drawn 8 px further left.
    std::vector<std::pair<uint8_t, uint8_t>> at;
    for (size_t k = 1; k < probe_draws().size(); k++) at.emplace_back(probe_draws()[k].x, probe_draws()[k].y);
    EXPECT_EQ(at, (std::vector<std::pair<uint8_t, uint8_t>>{
                      {0x8C - 8, 0x90}, {0x74, 0x90}, {0x80 - 8, 0x9C}, {0x80, 0x84}}));
    EXPECT_EQ(ram(0x0027), 0x80);
    EXPECT_EQ(ram(0x0028), 0x64);
    EXPECT_EQ(ram(0x0029), 0x00);  // the renderer keeps only the flip bits
    EXPECT_EQ(g_cpu.y, 0xFF);
    EXPECT_EQ(g_cpu.s, 0xFD);

    ram(0x0383) = 0x07;
    probe_reset();
    EXPECT_EQ(call_by_address(0x828B), 1);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(DrawTest, CrossPieceEnteredAloneFinishesTheSatellites) {
    // Entered at $82D1 for satellite 2 (offsets set by the caller): draws it,
    // then 1 and 0 through the loop head.
    slot(C_T1, 2) = 0x02;
    ram(0x0028) = 0x68;
    g_cpu.y = 2;
    g_cpu.x = 2;
    probe_reset();
    EXPECT_EQ(call_by_address(0x82D1), 1);
    EXPECT_EQ(drawn(), (std::vector<uint8_t>{0x53, 0x52, 0x51}));
    EXPECT_EQ(probe_draws()[0].y, 0x88);  // satellite 2 where the caller put it
    EXPECT_EQ(ram(0x0027), 0x80);         // satellite 0 moved along Y: 8 px up
    EXPECT_EQ(ram(0x0028), 0x68);
}

}  // namespace
