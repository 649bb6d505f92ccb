// The whole game on the authored cartridge, 400 host frames from reset
// (title, opening, play with a walking and attacking pad), once with the
// loop-spin shortcut off and once on: the charge at which every NMI is
// injected, RAM and cartridge RAM after every frame, the APU's samples of
// every frame and the picture of every frame are the same.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "kit/quiet_stdout.h"
#include "runtime/apu/apu.h"
#include "base/crc32.h"
#include "runtime/game_stack.h"
#include "runtime/machine.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

namespace {

constexpr int FRAMES = 400;

struct Frame {
    uint32_t nmi_cycles = 0;   // cycle budget at the NMI's injection
    uint32_t nmi_instrs = 0;   // instruction count then
    int nmi_frame_cycles = 0;  // frame-cycle count then
    uint8_t s = 0;             // stack pointer then
    uint32_t ram = 0, sram = 0, samples = 0, picture = 0;
};

struct GameStop {};
std::vector<Frame>* s_frames;
Frame s_cur;
uint32_t s_cycles0, s_instrs0;
int16_t s_samples[735];

// Start pressed now and then until play begins; then right for 48 frames
// with A every 16th, left with B every 12th.
uint8_t pad_at(int frame) {
    if (frame < 160) return (frame & 31) < 2 ? 0x10 : 0;
    int phase = frame % 96;
    if (phase < 48) return (uint8_t)(0x01 | (phase % 16 == 0 ? 0x80 : 0));
    return (uint8_t)(0x02 | (phase % 12 == 0 ? 0x40 : 0));
}

void trace(const char* step) {
    if (!strcmp(step, "input")) {
        g_pads.buttons1 = pad_at((int)s_frames->size());
    } else if (!strcmp(step, "nmi_inject")) {
        int fc;
        runtime_get_vblank_state(&fc, nullptr);
        s_cur.nmi_cycles = runtime_cycle_budget_used() - s_cycles0;
        s_cur.nmi_instrs = g_timing.instrs_ticked - s_instrs0;
        s_cur.nmi_frame_cycles = fc;
        s_cur.s = g_cpu.s;
    } else if (!strcmp(step, "record_frame")) {
        apu_generate(s_samples, 735);
        s_cur.samples = crc32_compute(s_samples, sizeof s_samples);
    } else if (!strcmp(step, "render")) {
        s_cur.picture = crc32_compute(g_framebuf, (size_t)g_render_width * PPU_LINES * 4);
    } else if (!strcmp(step, "frame_count")) {
        s_cur.ram = crc32_compute(g_ram, sizeof g_ram);
        s_cur.sram = crc32_compute(g_sram, sizeof g_sram);
        s_frames->push_back(s_cur);
        s_cur = Frame{};
        if ((int)s_frames->size() >= FRAMES) throw GameStop{};
    }
}

void play() {
    try {
        func_RESET();
    } catch (GameStop&) {
    }
}

std::vector<Frame> run_game(bool shortcut, uint64_t* skipped) {
    static std::vector<uint8_t> image = authored_ines();
    std::vector<Frame> frames;
    EXPECT_TRUE(runner_start_machine(image.data(), image.size()));
    g_turbo = 1;
    host_frame_reset();
    runtime_set_spin_shortcut(shortcut);
    runtime_set_instruction_count(1);
    runtime_pop_spin_skipped_passes();
    memset(g_framebuf, 0, sizeof g_framebuf);  // the first frames draw nothing
    s_frames = &frames;
    s_cur = Frame{};
    s_cycles0 = runtime_cycle_budget_used();
    s_instrs0 = g_timing.instrs_ticked;
    host_frame_set_trace(trace);
    quiet_stdout();
    runtime_run_on_game_stack(play);
    restore_stdout();
    host_frame_set_trace(nullptr);
    *skipped = runtime_pop_spin_skipped_passes();
    runtime_set_instruction_count(0);
    runtime_set_spin_shortcut(1);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
    s_frames = nullptr;
    return frames;
}

TEST(SpinGame, TheAuthoredCartridgeRunsAlikeWithAndWithoutTheShortcut) {
    uint64_t skipped_off = 0, skipped_on = 0;
    std::vector<Frame> off = run_game(false, &skipped_off);
    std::vector<Frame> on = run_game(true, &skipped_on);
    ASSERT_EQ(off.size(), (size_t)FRAMES);
    ASSERT_EQ(on.size(), (size_t)FRAMES);
    for (int i = 0; i < FRAMES; i++) {
        SCOPED_TRACE(i);
        const Frame& a = off[i];
        const Frame& b = on[i];
        EXPECT_EQ(a.nmi_cycles, b.nmi_cycles);
        EXPECT_EQ(a.nmi_instrs, b.nmi_instrs);
        EXPECT_EQ(a.nmi_frame_cycles, b.nmi_frame_cycles);
        EXPECT_EQ(a.s, b.s);
        EXPECT_EQ(a.ram, b.ram);
        EXPECT_EQ(a.sram, b.sram);
        EXPECT_EQ(a.samples, b.samples);
        EXPECT_EQ(a.picture, b.picture);
        if (::testing::Test::HasFailure()) break;  // the first frame that differs says enough
    }
    EXPECT_EQ(skipped_off, 0u);
    // The game waits for the frame on most frames: thousands of passes each.
    EXPECT_GT(skipped_on, (uint64_t)FRAMES * 1000);
    // The run got into play and the NMI came at varying points: not a
    // degenerate comparison.
    EXPECT_NE(on[FRAMES - 1].ram, on[FRAMES - 2].ram);
    EXPECT_NE(on[10].nmi_cycles - on[9].nmi_cycles, 0u);
}

}  // namespace
