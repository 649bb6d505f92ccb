// The opening and ending scenes: the position step, the metasprite drawer,
// the fade, and the ends of both sequences.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "runtime/nes.h"

namespace {

// Writes the bytes into bank 12 of the test cartridge at the given CPU address.
void put(TkCart& c, uint16_t addr, const std::vector<uint8_t>& bytes) { tk_cart_put_bytes(c, 12, addr, bytes.data(), bytes.size()); }

// Boots a fresh machine, selects bank 12 through func_CC1A with X = 12, and ends with NMIs on: bit
// 7 of the PPUCTRL write at 0x2000 enables the vblank NMI, and the shadow is given the same value.
void start(const TkCart& c) {
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    g_cpu.x = 12;
    func_CC1A();
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}

std::function<void(int)> s_each;
int s_frames;
// Counts one frame per "input" step and passes the frame number to the test's hook; after 3000
// frames the process exits so a scene that never returns cannot hang the run.
void trace(const char* step) {
    if (std::string(step) != "input") return;
    s_frames++;
    if (s_each) s_each(s_frames);
    if (s_frames > 3000) {
        std::fprintf(stderr, "the scene did not end\n");
        std::_Exit(1);
    }
}
// The counter restarts at 0 before the trace is installed, so frame 1 is the first input step of
// the routine under test.
void each_frame(std::function<void(int)> fn) {
    s_each = fn;
    s_frames = 0;
    host_frame_set_trace(trace);
}

class ScenesTest : public ::testing::Test {
protected:
    // These globals outlive a test, so each is put back for the next one.
    void TearDown() override {
        host_frame_set_trace(nullptr);
        s_each = nullptr;
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        g_turbo = 0;
    }
};

constexpr uint16_t Y_WHOLE = SEQ_MOTION + 3, Y_FRAC = SEQ_MOTION + 5, Y_VEL = SEQ_MOTION + 7;

// Y = 7: the velocity in 1/128 pixel per frame.
TEST_F(ScenesTest, PositionStepMovesVelocityOver128) {
    // The fraction is in 1/256 pixel, so a velocity v adds 2v to it: 0x7F adds 0xFE, 0x80 (-128)
    // takes one whole pixel, 0xE0 (-32) takes 0x40 and turns 0xFF.00 into 0xFE.C0, and 0x20 on
    // 0xFF.C0 wraps the whole to 0x00.00.
    struct Case {
        uint8_t vel, whole, frac, whole_after, frac_after;
    } cases[] = {{0x80, 0x10, 0x00, 0x0F, 0x00}, {0x7F, 0x10, 0x00, 0x10, 0xFE}, {0x7F, 0x10, 0xFE, 0x11, 0xFC},
                 {0xE0, 0xFF, 0x00, 0xFE, 0xC0}, {0x20, 0xFF, 0xC0, 0x00, 0x00}, {0x00, 0x42, 0x17, 0x42, 0x17}};
    TkCart c = tk_cart_new(16);
    start(c);
    for (const Case& k : cases) {
        g_ram[Y_VEL] = k.vel;
        g_ram[Y_WHOLE] = k.whole;
        g_ram[Y_FRAC] = k.frac;
        g_cpu.y = 7;
        func_A898_b12();
        EXPECT_EQ(g_ram[Y_WHOLE], k.whole_after) << "velocity " << std::hex << int(k.vel);
        EXPECT_EQ(g_ram[Y_FRAC], k.frac_after) << "velocity " << std::hex << int(k.vel);
        // A is left holding the new whole position.
        EXPECT_EQ(g_cpu.a, k.whole_after);
    }
}

std::vector<uint8_t> oam(int entry) {
    std::vector<uint8_t> v;
    for (int i = 0; i < 4; i++) v.push_back(g_ram[OAM_SHADOW + entry * 4 + i]);
    return v;
}

TEST_F(ScenesTest, DrawerWritesCellsSkipsEmptyOnesAndStopsAtTheBottom) {
    TkCart c = tk_cart_new(16);
    // Entry 5 of the low-byte table at 0xAB17 and the high-byte table at 0xAB37 points at 0xB000,
    // and A = 5 below picks it.
    put(c, 0xAB17 + 5, {0x00});
    put(c, 0xAB37 + 5, {0xB0});
    // x offset 4, y offset 8, two cells per row, two rows: T1, empty / T2, T3.
    put(c, 0xB000, {0x04, 0x08, 0x02, 0x02, 0x11, 0x01, 0xFF, 0x12, 0x02, 0x13, 0x03});
    start(c);
    struct Case {
        uint8_t y;
        std::vector<std::vector<uint8_t>> sprites;
        uint8_t offset_after, y_after;
    } cases[] = {
        {0x20, {{0x28, 0x11, 0x01, 0x14}, {0x30, 0x12, 0x02, 0x14}, {0x30, 0x13, 0x03, 0x1C}}, 12, 0x38},
        {0xE0, {{0xE8, 0x11, 0x01, 0x14}}, 4, 0xF0},  // the second row reaches $F0
        {0xE8, {}, 0, 0xE8},                           // the first row does: nothing drawn
    };
    for (const Case& k : cases) {
        // Every case expects SEQ_SPRITE to count from 0 (12 is three sprites of 4 bytes), so
        // func_AA83_b12 runs first in each.
        func_AA83_b12();
        g_ram[SEQ_SPRITE + 1] = 0x10;
        g_ram[SEQ_SPRITE + 2] = k.y;
        // A marker: the drawer must hand X back unchanged.
        g_cpu.x = 0x5A;
        g_cpu.a = 5;
        func_AA94_b12();
        // For y 0x20 the first row lands at 0x20 + 8 = 0x28 with x at 0x10 + 4 = 0x14, the next
        // cell 8 pixels right at 0x1C and the next row 8 lower at 0x30; each OAM entry reads y,
        // tile, attribute, x.
        for (size_t i = 0; i < k.sprites.size(); i++) EXPECT_EQ(oam((int)i), k.sprites[i]) << "y " << int(k.y) << " sprite " << i;
        // 0xF0 right after the last drawn sprite shows nothing more was written.
        EXPECT_EQ(g_ram[OAM_SHADOW + k.sprites.size() * 4], 0xF0) << "nothing more";
        EXPECT_EQ(g_ram[SEQ_SPRITE], k.offset_after);
        EXPECT_EQ(g_ram[SEQ_SPRITE + 2], k.y_after);
        EXPECT_EQ(g_cpu.x, 0x5A);
    }
}

TEST_F(ScenesTest, FadeDarkensOnEveryEighthCall) {
    TkCart c = tk_cart_new(16);
    start(c);
    const uint8_t before[4] = {0x30, 0x05, 0x0F, 0x10};
    for (int i = 0; i < 4; i++) g_ram[PALETTE_BUF + i] = before[i];
    // From 6 the next call makes 7 and changes nothing; the one after makes 8 and darkens.
    g_ram[FADE_STEP] = 6;
    func_A708_b12();  // 7: nothing
    for (int i = 0; i < 4; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], before[i]);
    func_A708_b12();  // 8
    // Each color loses 0x10, and one below 0x10 becomes 0x0F: 0x05 gives 0x0F, 0x0F stays, 0x10
    // reaches 0x00.
    const uint8_t after[4] = {0x20, 0x0F, 0x0F, 0x00};
    for (int i = 0; i < 4; i++) EXPECT_EQ(g_ram[PALETTE_BUF + i], after[i]) << i;
    EXPECT_EQ(g_ram[FADE_STEP], 8);
}

TEST_F(ScenesTest, OpeningReturns32FramesIntoSegmentFour) {
    TkCart c = tk_cart_new(16);
    put(c, 0xA859, {0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    // Every metasprite points at 0xB000, one empty cell.
    put(c, 0xAB17, std::vector<uint8_t>(32, 0x00));
    put(c, 0xAB37, std::vector<uint8_t>(32, 0xB0));
    put(c, 0xB000, {0x00, 0x00, 0x01, 0x01, 0xFF});
    start(c);
    int seg4 = 0;
    // Notes the first frame in which SEQ_MOTION + 1 reads 4.
    each_frame([&](int f) {
        if (!seg4 && g_ram[SEQ_MOTION + 1] == 4) seg4 = f;
    });
    func_A79A_b12();
    ASSERT_GT(seg4, 0);
    EXPECT_EQ(g_ram[SEQ_MOTION + 1], 4);
    EXPECT_EQ(g_ram[FADE_STEP], 0x20);
    EXPECT_EQ(s_frames - seg4, 30) << "32 passes in segment 4, the first in the frame before it is seen";
    EXPECT_EQ(g_ram[MUSIC_REQUEST], 0);
}

TEST_F(ScenesTest, EndingWaitsForTheSongThen240Frames) {
    TkCart c = tk_cart_new(16);
    put(c, 0xA866, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F, 0x7F});
    // Every metasprite: one empty cell.
    put(c, 0xAB17, std::vector<uint8_t>(32, 0x00));
    put(c, 0xAB37, std::vector<uint8_t>(32, 0xB0));
    put(c, 0xB000, {0x00, 0x00, 0x01, 0x01, 0xFF});
    start(c);
    int left = 0, song_end = 0;
    each_frame([&](int f) {
        // left is the first frame SEQ_MOTION + 3 reaches 0xFA or more; the song end and the
        // frame-counter write are timed from it.
        if (!left && g_ram[SEQ_MOTION + 3] >= 0xFA) left = f;
        if (left && f == left + 20) {
            g_ram[MUSIC_REQUEST] = 0;  // the song has played to its end
            song_end = f;
        }
        // A frame-counter jump before the song ends must not shift the 240 frames counted from
        // song_end.
        if (left && f == left + 10) g_ram[FRAME_COUNTER] = 0x77;
    });
    func_A932_b12();
    ASSERT_GT(song_end, 0);
    EXPECT_EQ(s_frames - song_end, 240);
}

}  // namespace
