// Item use: the conditions, the table jump, the four actions and the icon
// clear.
#include "game/items/items.h"
#include "game/ram.h"
#include "tests/game/items/items_fixture.h"

namespace {

// The helpers set up the conditions item use checks and read the icon's four transfer records.
class ItemUseTest : public ItemsTest {
protected:
    // On the ground, Down held, B newly pressed, the item selected.
    void ready(uint8_t item) {
        // These follow the comment above: state $40 is on the ground, bit $04 of held is Down, bit
        // $40 is B, and pressed $40 is B newly down.
        ram(PLAYER_STATE) = 0x40;
        ram(PAD1_HELD) = 0x04 | 0x40;
        ram(PAD1_PRESSED) = 0x40;
        ram(SEL_ITEM) = item;
        ram(OBJECTS_SUSPENDED) = 0xFF;  // the objects frame draws nothing
        ram(SFX_NUMBER) = 0x80;
    }
    // The icon clear is four records to PPU $13C0, $13D0, $13E0 and $13F0, each 16 zero bytes.
    // They are checked from index `first` in records.
    void expect_icon_cleared(size_t first) {
        ASSERT_GE(records.size(), first + 4);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(records[first + k].ppu, 0x13C0 + 16 * k);
            EXPECT_EQ(records[first + k].data, std::vector<uint8_t>(16, 0));
        }
    }
};

}  // namespace

// Each case breaks one condition of ready(). None may touch the selection, timer 3, the queue, the
// sound or S, or reach any routine.
TEST_F(ItemUseTest, NothingHappensUnlessStandingHoldingDownAndPressingBWithAnItem) {
    struct Case {
        const char* what;
        uint8_t state, held, pressed, item;
    } cases[] = {
        {"in the air", 0x41, 0x44, 0x40, 15},
        {"landing", 0x44, 0x44, 0x40, 15},
        {"Down not held", 0x40, 0x40, 0x40, 15},
        {"B held, not new", 0x40, 0x44, 0x00, 15},
        {"A pressed instead", 0x40, 0x44, 0x80, 15},
        {"none selected", 0x40, 0x44, 0x40, 0xFF},
        {"index 17", 0x40, 0x44, 0x40, 0x11},
        {"index $91", 0x40, 0x44, 0x40, 0x91},
        {"an index without action", 0x40, 0x44, 0x40, 3},
    };
    start();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ready(k.item);
        ram(PLAYER_STATE) = k.state;
        ram(PAD1_HELD) = k.held;
        ram(PAD1_PRESSED) = k.pressed;
        ram(EFFECT_TIMER3) = 0xFF;
        ram(XFER_QUEUE_WR) = ram(XFER_QUEUE_RD) = 0;
        uint8_t s = g_cpu.s;
        mark();
        func_C478();
        EXPECT_EQ(ram(SEL_ITEM), k.item) << "still selected";
        EXPECT_EQ(ram(EFFECT_TIMER3), 0xFF);
        EXPECT_EQ(ram(XFER_QUEUE_WR), 0) << "icon untouched";
        EXPECT_EQ(ram(SFX_NUMBER), 0x80) << "no sound";
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(g_cpu.s, s);
    }
}

// Timer 3's start is picked from IT_TIMER3_STARTS by TITLE_INDEX: title 0 gives entry 0, 4 gives
// 1, 9 gives 2 and 15 gives 3. Item $8F doubles to $11E, whose low byte $1E is the same as 15
// doubled.
TEST_F(ItemUseTest, TimedItemStartsTimerThreeByTitleAndShowsIt) {
    struct Case {
        uint8_t item, title, want;
    } cases[] = {
        {15, 9, IT_TIMER3_STARTS[2]},
        {15, 0, IT_TIMER3_STARTS[0]},
        {15, 15, IT_TIMER3_STARTS[3]},
        {0x8F, 4, IT_TIMER3_STARTS[1]},  // $8x doubles to the offset of x
    };
    start();
    nmi_on();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "item $" << std::hex << int(k.item) << " title " << int(k.title));
        ready(k.item);
        ram(TITLE_INDEX) = k.title;
        ram(EFFECT_TIMER3) = 0xFF;
        ram(XFER_QUEUE_WR) = ram(XFER_QUEUE_RD) = 0;
        uint8_t s = g_cpu.s;
        mark();
        frame_far();
        func_C478();
        EXPECT_EQ(g_cpu.s, s) << "the table jump leaves S as it was";
        EXPECT_EQ(ram(EFFECT_TIMER3), k.want);
        EXPECT_EQ(ram(SEL_ITEM), 0xFF);
        if (missing(0x8242)) {
            EXPECT_EQ(calls_a(0x8242), std::vector<uint8_t>{0x83});
            // 76 bytes are four records of 19 bytes each: 3 header bytes and 16 data bytes.
            EXPECT_EQ(ram(XFER_QUEUE_WR), 76) << "four icon records";
            EXPECT_EQ(ram(SFX_NUMBER), 0x1A);
        }
        if (missing(0xF990)) {
            EXPECT_EQ(calls_a(0xF990), std::vector<uint8_t>{k.want}) << "shown at $2058";
        }
    }
}

// From 75 the life steps to 77, 79 and then 80, the cap. That is three four-frame steps and one
// $13 tick per step.
TEST_F(ItemUseTest, LifeRefillClimbsByTwoEveryFourFramesToEighty) {
    start();
    nmi_on();
    ready(16);
    ram(PLAYER_LIFE) = 75;
    ram(EVENT_SCRIPT_NUMBER) = 0x00;
    ram(SFX_NUMBER) = 0x80;  // no effect pending
    std::vector<uint8_t> life_at, script_at;
    on_frame = [&](int) {
        life_at.push_back(ram(PLAYER_LIFE));
        script_at.push_back(ram(EVENT_SCRIPT_NUMBER));
    };
    mark();
    func_C478();
    EXPECT_EQ(ram(SEL_ITEM), 0xFF);
    EXPECT_EQ(ram(PLAYER_LIFE), 80);
    // Event script $80 first (its window takes the frames before the
    // refill, in which the life stands still), then the icon is cleared
    // and the life climbs: three steps of four frames, a tick in each.
    ASSERT_FALSE(script_at.empty());
    EXPECT_EQ(script_at[0], 0x80) << "the script runs before the first frame";
    size_t first = 0;
    while (first < life_at.size() && life_at[first] == 75) first++;
    ASSERT_EQ(frames, (int)first + 12) << "three steps of four frames after the script";
    std::vector<uint8_t> want(first, 75);
    for (uint8_t v : {77, 79, 80})
        for (int f = 0; f < 4; f++) want.push_back(v);
    EXPECT_EQ(life_at, want);
    EXPECT_EQ(sounds, (std::vector<uint8_t>{0x13, 0x13, 0x13})) << "a tick in every step";
    size_t icon = 0;
    while (icon < records.size() && records[icon].ppu != 0x13C0) icon++;
    expect_icon_cleared(icon);
    if (icon + 4 <= records.size()) {
        // The icon's last record must go out no later than the first refill frame.
        EXPECT_LE(records[icon + 3].frame, (int)first + 1) << "the icon goes before the life climbs";
    }
    EXPECT_TRUE(calls().empty()) << "no dispatch misses";
}

// Life 35.$01 halved as 16 bits is $2301 >> 1 = $1180. That is 17 whole and fraction $80, and the
// low bit is lost.
TEST_F(ItemUseTest, FreezeItemHalvesLifeAndStartsTimerFourWithItsSong) {
    start();
    nmi_on();
    ready(13);
    ram(PLAYER_LIFE) = 35;
    ram(PLAYER_LIFE + 1) = 0x01;  // the lowest fraction bit is lost
    mark();
    frame_far();
    func_C478();
    EXPECT_EQ(ram(PLAYER_LIFE), 17);
    EXPECT_EQ(ram(PLAYER_LIFE + 1), 0x80);
    EXPECT_EQ(ram(EFFECT_TIMER4), 15);
    EXPECT_EQ(ram(MUSIC_REQUEST), 11);
    EXPECT_EQ(ram(SEL_ITEM), 0xFF);
    if (missing(0xFA75)) {
        EXPECT_EQ(calls_a(0xFA75), std::vector<uint8_t>{17});
    }
    if (missing(0x8242)) {
        EXPECT_EQ(calls_a(0x8242), std::vector<uint8_t>{0x82});
    }
}

// The probe x is PLAYER_X + $18 facing right and PLAYER_X + $F8, that is minus 8, facing left.
// With y $78 that gives map indexes $75 and $73. The block at `at` and the one 16 further on
// change together.
TEST_F(ItemUseTest, BlockBreakerChangesTheTwoStackedBlocksFourTimes) {
    struct Case {
        const char* what;
        uint8_t state, x, area;
        int index;  // room_map index of the probe, -1: nothing breaks
        const uint8_t* tiles;
    } cases[] = {
        {"facing right", 0x40, 0x40, 0, 0x75, IT_BREAK_AREA0},  // $40 + $18 = $58
        {"facing left", 0x00, 0x40, 1, 0x73, IT_BREAK_AREA1},   // $40 + $F8 = $38
        {"probe x at $F0 or more", 0x40, 0xD8, 0, -1, IT_BREAK_AREA0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start();
        nmi_on();
        ready(9);
        ram(PLAYER_STATE) = k.state;
        ram(PLAYER_X) = k.x;
        ram(PLAYER_Y) = 0x78;
        ram(MAP_AREA) = k.area;
        // With no probe hit, index $7D is seeded so the check has a block to look at.
        int at = k.index >= 0 ? k.index : 0x7D;
        ram((uint16_t)(ROOM_MAP + at)) = k.tiles[0];
        ram((uint16_t)(ROOM_MAP + at + 16)) = 0x99;
        // Event script $81 runs first, while the item is still selected;
        // its window takes frames and fills the queue, so the icon's clear
        // may wait for a frame too. The breaking counts from the frame that
        // takes the icon's last record off the queue.
        ram(EVENT_SCRIPT_NUMBER) = 0x00;
        int script_frames = 0, before = 0;
        bool script_after = false;
        std::vector<std::pair<uint8_t, uint8_t>> seen;
        auto icon_gone = [&] {
            for (const ItRecord& r : records)
                if (r.ppu == 0x13F0) return true;
            return false;
        };
        // While SEL_ITEM is still set, the frame belongs to the script. Frames before the record
        // to $13F0 appears are counted in `before`. Only after that are the two blocks sampled.
        on_frame = [&](int) {
            if (ram(SEL_ITEM) != 0xFF) {
                script_frames++;
                script_after = script_after || !seen.empty();
                EXPECT_EQ(ram(EVENT_SCRIPT_NUMBER), 0x81);
            }
            if (!icon_gone()) {
                before++;
                return;
            }
            seen.push_back({ram((uint16_t)(ROOM_MAP + at)), ram((uint16_t)(ROOM_MAP + at + 16))});
        };
        // The probe's result is seeded in X.
        g_cpu.x = (uint8_t)at;  // what the terrain probe gives, should it not be built yet
        func_C478();
        if (k.index < 0) {
            EXPECT_EQ(frames, 0);
            EXPECT_EQ(ram(SEL_ITEM), 9) << "stays selected";
            continue;
        }
        EXPECT_EQ(ram(EVENT_SCRIPT_NUMBER), 0x81);
        EXPECT_FALSE(script_after) << "the selection is cleared once, after the script";
        EXPECT_LE(script_frames, before);
        // The icon's clear takes either no frame after the script or one more, so script_frames is
        // `before` or `before` - 1.
        EXPECT_GE(script_frames, before - 1) << "at most one frame for the icon";
        ASSERT_EQ(frames, before + 16) << "four steps of four frames after the script and the icon";
        for (int f = 1; f <= 16; f++) {
            // Frames 1-4 still show the original tile over $99. Frames 5-8 show tiles[0] in both
            // blocks, 9-12 tiles[1], 13-16 tiles[2], and the end leaves tiles[3].
            int done = (f - 1) / 4;  // steps done when frame f runs
            std::pair<uint8_t, uint8_t> want = done == 0 ? std::pair<uint8_t, uint8_t>{k.tiles[0], 0x99}
                                                         : std::pair<uint8_t, uint8_t>{k.tiles[done - 1], k.tiles[done - 1]};
            EXPECT_EQ(seen[f - 1], want) << "frame " << f;
        }
        EXPECT_EQ(ram((uint16_t)(ROOM_MAP + at)), k.tiles[3]);
        EXPECT_EQ(ram((uint16_t)(ROOM_MAP + at + 16)), k.tiles[3]);
    }
    // A block that is not the area's breakable tile.
    start();
    ready(9);
    ram(PLAYER_X) = 0x40;
    ram(PLAYER_Y) = 0x78;
    ram(MAP_AREA) = 0;
    // Entry 1 of the area's table is placed where entry 0 is expected, so the breaker refuses and
    // keeps the selection.
    ram(ROOM_MAP + 0x75) = IT_BREAK_AREA0[1];
    g_cpu.x = 0x75;
    func_C478();
    EXPECT_EQ(ram(SEL_ITEM), 9);
    EXPECT_EQ(ram(ROOM_MAP + 0x75), IT_BREAK_AREA0[1]);
}

TEST_F(ItemUseTest, IconClearQueuesFourBlankTiles) {
    start();
    // $F0 + 76 = $13C, so the write index wraps to $3C. Each record's bytes are read through
    // uint8_t offsets inside the 256-byte ring. XFER_ADDR ends at $13C0 + 4 × 16 = $1400.
    ram(XFER_QUEUE_RD) = ram(XFER_QUEUE_WR) = 0xF0;  // across the ring's end
    func_C8DC();
    EXPECT_EQ(ram(XFER_QUEUE_WR), (uint8_t)(0xF0 + 76));
    EXPECT_EQ(ram16(XFER_ADDR), 0x1400);
    for (int k = 0; k < 4; k++) {
        uint8_t at = (uint8_t)(0xF0 + 19 * k);
        EXPECT_EQ(ram((uint16_t)(XFER_QUEUE + at)), 0x10);
        EXPECT_EQ(ram((uint16_t)(XFER_QUEUE + (uint8_t)(at + 1))), 0x13);
        EXPECT_EQ(ram((uint16_t)(XFER_QUEUE + (uint8_t)(at + 2))), 0xC0 + 16 * k);
        for (int d = 0; d < 16; d++) EXPECT_EQ(ram((uint16_t)(XFER_QUEUE + (uint8_t)(at + 3 + d))), 0);
    }
}

// $C4C0 clears the selection and pulls the byte at $1F1 into A, moving S from $F0 to $F1. $C4BF
// then leaves both A and S as they were.
TEST_F(ItemUseTest, SelectionClearEntryPullsAByteItDidNotPush) {
    start();
    g_cpu.s = 0xF0;
    g_ram[0x1F1] = 0xAB;
    g_cpu.a = 0x11;
    ram(SEL_ITEM) = 4;
    func_C4C0();
    EXPECT_EQ(ram(SEL_ITEM), 0xFF);
    EXPECT_EQ(g_cpu.a, 0xAB);
    EXPECT_EQ(g_cpu.s, 0xF1);
    g_cpu.a = 0x22;
    func_C4BF();
    EXPECT_EQ(g_cpu.a, 0x22) << "A kept";
    EXPECT_EQ(g_cpu.s, 0xF1);
}
