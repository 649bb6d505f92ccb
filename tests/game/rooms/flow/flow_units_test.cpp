// The small per-frame routines called directly: forced pad value, tile
// animation, fade step and fade-out, the death's tile-masking step.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_fixture.h"
#include "game/ram.h"

namespace {
void vblank_far() { runtime_set_vblank_state(0, 0); }
}  // namespace

TEST_F(FlowTest, ForcedPadValueFollowsPlayerX) {
    struct {
        uint8_t x, pad;
    } cases[] = {{0xFF, 0x02}, {0x61, 0x02}, {0x60, 0x82}, {0x50, 0x82}, {0x4F, 0x02},
                 {0x44, 0x02}, {0x43, 0x08}, {0x00, 0x08}};
    for (auto c : cases) {
        vblank_far();
        g_ram[PLAYER_X] = c.x;
        g_ram[PAD1_HELD] = g_ram[PAD1_PRESSED] = 0x55;
        func_DC23();
        EXPECT_EQ(g_cpu.a, c.pad) << std::hex << (int)c.x;
        EXPECT_EQ(g_ram[PAD1_HELD], c.pad);
        EXPECT_EQ(g_ram[PAD1_PRESSED], c.pad);
    }
}

TEST_F(FlowTest, TileAnimationRotatesFourTilesThenWaitsTheTablesFrames) {
    vblank_far();
    // Outside area 2 with palette $0A nothing changes, counters included.
    for (auto [area, pal] : {std::pair{1, 0x0A}, std::pair{2, 0x0B}}) {
        g_ram[MAP_AREA] = (uint8_t)area;
        g_ram[BG_PALETTE_NO] = (uint8_t)pal;
        g_ram[TILE_ANIM_COUNT] = 0x02;
        g_ram[TILE_ANIM_PHASE] = 0x00;
        g_ram[XFER_QUEUE_WR] = 0x10;
        func_DFC5();
        EXPECT_EQ(g_ram[TILE_ANIM_COUNT], 0x02);
        EXPECT_EQ(g_ram[TILE_ANIM_PHASE], 0x00);
        EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x10);
    }
    g_ram[MAP_AREA] = 2;
    g_ram[BG_PALETTE_NO] = 0x0A;
    g_ram[TILE_ANIM_COUNT] = 0;
    g_ram[TILE_ANIM_PHASE] = 0;
    g_ram[XFER_QUEUE_WR] = 0xFE;  // the records wrap within the ring
    int frames_per_phase[8] = {};
    std::vector<uint8_t> queued;
    for (int f = 0; f < 4 + 3 + 4 + 256 + 4; f++) {
        uint8_t before = g_ram[XFER_QUEUE_WR];
        func_DFC5();
        for (uint8_t i = before; i != g_ram[XFER_QUEUE_WR]; i++) queued.push_back(g_ram[0x500 + i]);
        frames_per_phase[g_ram[TILE_ANIM_PHASE] & 7]++;
    }
    // Cycle 1: rotations on four frames, then waits of $E012[0], then
    // rotations, then $E012[1] = 0, which is 256 frames.
    ASSERT_GE(queued.size(), (size_t)12);
    const uint8_t first[12] = {0xFC, 0x18, 0x00, 0xFC, 0x18, 0x20, 0xFC, 0x18, 0x40, 0xFC, 0x18, 0x60};
    for (int i = 0; i < 12; i++) EXPECT_EQ(queued[(size_t)i], first[i]) << i;
    EXPECT_EQ(queued.size(), (size_t)36) << "three cycles of four rotations";
    EXPECT_EQ(frames_per_phase[1], FLOW_TILE_WAITS[0]);
    EXPECT_EQ(frames_per_phase[3], 256);
    EXPECT_EQ(g_ram[TILE_ANIM_PHASE], 0x05);
}

TEST_F(FlowTest, FadeStepAdvancesALevelOnEachCarry) {
    struct {
        uint8_t level, timer, rate;
        uint8_t level_after, timer_after;
        bool queued;
    } cases[] = {
        {0x00, 0xCE, 0x00, 0x01, 0x00, true},   // carry: level applied
        {0x02, 0x00, 0x00, 0x02, 0x32, false},  // no carry
        {0x03, 0xF0, 0x00, 0x04, 0x22, true},   // the last level
        {0x04, 0xF0, 0x00, 0x04, 0xF0, false},  // faded: nothing
        {0xFF, 0xF0, 0x00, 0xFF, 0xF0, false},  // stopped
        {0xFF, 0xF0, 0x50, 0x00, 0xF0, false},  // the death loop's frame $50 restarts it
        {0x01, 0xE0, 0x50, 0x00, 0x12, true},   // a step, then the restart
        // The edges: the last timer value without a carry and the first
        // with one, the first level past the last, the frames beside $50.
        {0x01, 0xCD, 0x00, 0x01, 0xFF, false},
        {0x01, 0xCF, 0x00, 0x02, 0x01, true},
        {0x05, 0xF0, 0x00, 0x05, 0xF0, false},
        {0xFF, 0xF0, 0x4F, 0xFF, 0xF0, false},
        {0xFF, 0xF0, 0x51, 0xFF, 0xF0, false},
    };
    for (auto c : cases) {
        vblank_far();
        g_ram[FADE_LEVEL] = c.level;
        g_ram[FADE_TIMER] = c.timer;
        g_ram[FADE_RATE] = c.rate;
        g_ram[BG_PALETTE_NO] = 3;
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;
        func_DA42();
        EXPECT_EQ(g_ram[FADE_LEVEL], c.level_after) << (int)c.level << "/" << (int)c.timer;
        EXPECT_EQ(g_ram[FADE_TIMER], c.timer_after);
        EXPECT_EQ(g_ram[XFER_QUEUE_WR] != 0x40, c.queued) << "palette upload queued";
    }
}

namespace {
int s_fade_frames;
void run_fade_out() {
    flow_boot();
    g_ram[FADE_LEVEL] = 0xFF;
    g_ram[FADE_TIMER] = 0x00;
    g_ram[FADE_RATE] = 0x00;
    func_DA2F();
}
int count_frames(int frame) {
    s_fade_frames = frame;
    return frame > 200;
}
}  // namespace

TEST_F(FlowTest, FadeOutEndsAtLevelFourAfterItsFrames) {
    flow_run(run_fade_out, count_frames);
    EXPECT_EQ(g_ram[FADE_LEVEL], 4);
    // From fade_timer 0: carries after 6, 5, 5 and 5 steps of $32.
    EXPECT_GE(s_fade_frames, 20);
    EXPECT_LT(s_fade_frames, 30);
}

TEST_F(FlowTest, TileMaskStepWritesOneRecordPerFrameAndPausesBetweenSteps) {
    struct {
        uint8_t step, sub, frame;
        bool record;
        uint8_t step_after, sub_after;
    } cases[] = {
        {0xFF, 0xFF, 0x00, false, 0xFF, 0xFF},  // not started
        {0x08, 0x00, 0x00, false, 0x08, 0x00},  // over
        {0x02, 0xFF, 0x01, false, 0x02, 0xFF},  // waiting for a multiple of 4
        {0x02, 0xFF, 0x04, true, 0x02, 0x01},   // the step starts
        {0x03, 0x05, 0x07, true, 0x03, 0x06},   // inside a step
        {0x07, 0x07, 0x02, true, 0x08, 0xFF},   // last tile of the last step
        // The edges: the frames beside a multiple of 4, the tile before
        // the last, the steps past the last.
        {0x02, 0xFF, 0x02, false, 0x02, 0xFF},
        {0x02, 0xFF, 0x03, false, 0x02, 0xFF},
        {0x02, 0xFF, 0x05, false, 0x02, 0xFF},
        {0x02, 0xFF, 0x00, true, 0x02, 0x01},
        {0x02, 0x06, 0x01, true, 0x02, 0x07},
        {0x02, 0x07, 0x01, true, 0x03, 0xFF},
        {0x06, 0x07, 0x01, true, 0x07, 0xFF},
        {0x09, 0x00, 0x00, false, 0x09, 0x00},
        {0x80, 0x00, 0x00, false, 0x80, 0x00},
    };
    for (auto c : cases) {
        vblank_far();
        g_ram[FLASH_STEP] = c.step;
        g_ram[FLASH_SUB] = c.sub;
        g_ram[FRAME_COUNTER] = c.frame;
        g_ram[XFER_QUEUE_WR] = 0xFE;
        func_D9D6();
        EXPECT_EQ(g_ram[FLASH_STEP], c.step_after) << (int)c.step << "/" << (int)c.sub;
        EXPECT_EQ(g_ram[FLASH_SUB], c.sub_after);
        if (c.record) {
            uint8_t sub = c.sub == 0xFF ? 0 : c.sub;
            EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x02) << "four bytes, wrapping in the ring";
            EXPECT_EQ(g_ram[XFER_QUEUE + 0xFE], 0xFA);
            EXPECT_EQ(g_ram[XFER_QUEUE + 0xFF], c.step);
            EXPECT_EQ(g_ram[XFER_QUEUE], 0x00);
            EXPECT_EQ(g_ram[XFER_QUEUE + 1], FLOW_MASK_ADDRS[sub]);
        } else {
            EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0xFE);
        }
    }
}
