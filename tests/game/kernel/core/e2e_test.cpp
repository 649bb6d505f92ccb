// The kernel end to end: the program started headless on a synthetic
// cartridge, and the real set-up followed by frame waits across real host
// frames.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

// The program runs the reset through its two vertical-blank waits and the
// set-up to the jump into the game flow, and ends with exit code 0: either
// the game flow's entry is still missing (reported, with bank 14 mapped,
// and the reset returns) or the smoke run ends after its frames.
TEST(KernelEndToEnd, HeadlessRunReachesTheGameFlow) {
    // Tests run in the build directory, where the program is built.
    char cwd[4096];
    if (tk_game_bin().empty() && access("TarnwickGame", X_OK) == 0 && getcwd(cwd, sizeof cwd))
        setenv("TARNWICK_GAME_BIN", (std::string(cwd) + "/TarnwickGame").c_str(), 1);
    TK_REQUIRE_GAME_BIN();
    const std::string dir = tk_temp_dir();
    const std::string rom = tk_cart_write(kernel_cart(), dir + "/game.nes");
    TkRun r = tk_run_game({rom, "--smoke", "3"}, dir, 60);
    // The report is on standard output, the logs on standard error.
    r.out = r.err + r.out;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[Smoke] Headless mode"), std::string::npos) << r.out;
    const bool handed_over = r.out.find("MISS: no func for $DA6A bank=14") != std::string::npos;
    const bool ran_frames = r.out.find("\"frames_run\": 3") != std::string::npos;
    EXPECT_TRUE(handed_over || ran_frames) << r.out;
    if (handed_over) {
        // The sound driver's stop and reset entries ran in bank 5 first.
        const size_t stop = r.out.find("$8006 bank=5");
        const size_t reset = r.out.find("$8000 bank=5");
        if (stop != std::string::npos || reset != std::string::npos) {
            EXPECT_LT(stop, reset);
            EXPECT_LT(reset, r.out.find("$DA6A"));
        }
    }
}

namespace {

struct FrameSeen {
    uint8_t frame_counter, display_off_frames;
};
std::vector<FrameSeen> s_seen;

void on_frame(int frame) {
    s_seen.push_back({g_ram[FRAME_COUNTER], g_ram[DISPLAY_OFF_FRAMES]});
    if (frame == 4) g_ram[NMI_DISPLAY_ON] = 1;  // as a display-on routine would
}

class KernelFrames : public KernelTest {};

}  // namespace

// After the real set-up, a frame wait sees host frames run the NMI's
// display-off path (frame counter +1 each, the display-off count up to 2);
// once the display is on, each wait takes exactly one full frame.
TEST_F(KernelFrames, SetUpThenFrameWaits) {
    kernel_vblank_far();
    func_CBBF();
    func_CA78();
    ASSERT_EQ(g_ppu.ctrl & 0x80, 0x80) << "the set-up turns NMIs on (through func_CB2F)";
    ASSERT_EQ(g_ram[NMI_DISPLAY_ON], 0);

    s_seen.clear();
    kernel_trace_install(0, 0);
    kernel_set_frame_hook(on_frame);
    const uint8_t c0 = g_ram[FRAME_COUNTER];
    func_CA25();
    ASSERT_EQ(s_seen.size(), 4u);
    const uint8_t off_before[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(s_seen[i].frame_counter, (uint8_t)(c0 + i)) << "frame " << i;
        EXPECT_EQ(s_seen[i].display_off_frames, off_before[i]) << "frame " << i;
    }
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(c0 + 4));
    EXPECT_EQ(g_ram[NMI_READY], 1);
    EXPECT_EQ(g_frame_count, 4u);

    for (int i = 1; i <= 3; i++) {
        func_CA25();
        EXPECT_EQ(g_frame_count, 4u + i);
        EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(c0 + 4 + i));
        EXPECT_EQ(g_ppu.mask, 0x1E) << "the full path writes ppumask_shadow";
    }
}
