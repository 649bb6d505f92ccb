// The recording's fields against the machine they are taken from, and the
// place each frame waited at, which the recording takes from what the game
// names at its frame wait.
#include <cstring>
#include <map>
#include <vector>

#include "fixture.h"
#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "kit/quiet_stdout.h"
#include "runtime/game_stack.h"
#include "runtime/wait_place.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "tools/debug_internal.h"
#include "tools/savestate.h"
#include "game/wait_place.h"

namespace {

// A recorded frame's fields and memories are those of the machine as
// machine_state_capture gives it.
TEST_F(DebugServerTest, RecordHoldsTheMachineAsCaptured) {
    for (int f = 0; f < 3; f++) {
        g_cpu.a = static_cast<uint8_t>(0x11 + f);
        g_cpu.x = 0x22;
        g_cpu.y = 0x33;
        g_cpu.s = static_cast<uint8_t>(0xF0 - f);
        cpu_set_flag_n(1);
        g_cpu.c = static_cast<uint8_t>(f & 1);
        g_ppu.ctrl = 0x88;
        g_ppu.mask = static_cast<uint8_t>(0x1E ^ f);
        g_ppu.scroll_x = static_cast<uint8_t>(40 + f);
        g_ppu.scroll_y = 7;
        g_ppu.scroll_x_hud = 3;
        g_ppu.ctrl_hud = 0x01;
        g_ppu.split_active = 1;
        g_pads.buttons1 = static_cast<uint8_t>(0x80 >> f);
        g_pads.buttons2 = 0x04;
        for (int i = 0; i < 2048; i++) g_ram[i] = static_cast<uint8_t>(i * 7 + f);
        for (int i = 0; i < 8192; i += 97) g_sram[i] = static_cast<uint8_t>(i + f);
        for (int i = 0; i < 8192; i += 61) g_chr_ram[i] = static_cast<uint8_t>(i ^ f);
        for (int i = 0; i < 4096; i += 5) g_ppu_nt[i] = static_cast<uint8_t>(i + 3 * f);
        g_ppu_pal[f] = static_cast<uint8_t>(0x30 + f);
        g_ppu_oam[255 - f] = 0xEE;
        MachineState m;
        machine_state_capture(&m);
        FrameRecord want;
        memset(&want, 0, sizeof want);
        record_from_machine(&want, m);
        record_host_frame();
        const FrameRecord* got = debug_server_get_frame_record(g_frame_count - 1);
        ASSERT_NE(got, nullptr);
        SCOPED_TRACE(f);
        const size_t from = offsetof(FrameRecord, a), to = offsetof(FrameRecord, game_data);
        EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t*>(got) + from, reinterpret_cast<const uint8_t*>(&want) + from,
                         to - from),
                  0);
        EXPECT_EQ(memcmp(got->ram, m.ram, sizeof m.ram), 0);
        EXPECT_EQ(memcmp(got->sram, m.sram, sizeof m.sram), 0);
        EXPECT_EQ(memcmp(got->chr, m.chr, sizeof m.chr), 0);
        EXPECT_EQ(memcmp(got->nt, m.nt, sizeof m.nt), 0);
        EXPECT_EQ(memcmp(got->pal, m.pal, sizeof m.pal), 0);
        EXPECT_EQ(memcmp(got->oam, m.oam, sizeof m.oam), 0);
    }
}

// ---- the place, in the running game -------------------------------------------

struct PlaceRun {
    int frames = 0;
    int spoil_from = -1;  // from this counted frame, the first of play has its S moved for its record
    int spoil_at = -1;    // the frame it was
    int restore_after = 0;  // frames after it at which it is restored
    std::map<int, int> seen;  // place -> frames
    int counted = 0;
    uint8_t saved_s = 0;
    uint64_t spoiled_frame = 0;
    int spoiled_wait = -1, spoiled_place = -2;
    std::string restore_err;
};
PlaceRun* s_run;
struct RunStop {};

// The title for a while, Start now and then; then right and left with A and B.
uint8_t pad(int frame) {
    if (frame < 300) return 0;
    if (frame < 600) return (frame & 31) < 2 ? 0x10 : 0;
    int phase = frame % 96;
    return phase < 48 ? static_cast<uint8_t>(0x01 | (phase % 16 == 0 ? 0x80 : 0))
                      : static_cast<uint8_t>(0x02 | (phase % 12 == 0 ? 0x40 : 0));
}

void place_trace(const char* step) {
    PlaceRun& r = *s_run;
    if (!strcmp(step, "input")) {
        g_pads.buttons1 = pad(r.counted);
    } else if (!strcmp(step, "events")) {
        if (r.spoil_at < 0 && r.counted >= r.spoil_from && g_wait_place == WAIT_PLAY) {
            r.spoil_at = r.counted;
            // The main loop waits with S = $FF; for this frame's record it
            // does not (the NMI's frame goes lower down the stack page).
            r.saved_s = g_cpu.s;
            g_cpu.s = 0xF0;
        }
        if (r.spoil_at >= 0 && r.counted == r.spoil_at + r.restore_after) {
            testing::internal::CaptureStderr();
            handle_restore_frame(0, ("{\"frame\":" + std::to_string(r.spoiled_frame) + "}").c_str());
            r.restore_err = testing::internal::GetCapturedStderr();
        }
    } else if (!strcmp(step, "record_frame")) {
        r.seen[savestate_current_place()]++;
        if (r.counted == r.spoil_at) {
            r.spoiled_frame = g_frame_count;
            r.spoiled_wait = g_wait_place;
            r.spoiled_place = savestate_current_place();
            g_cpu.s = r.saved_s;
        }
    } else if (!strcmp(step, "frame_count")) {
        if (++r.counted >= r.frames) throw RunStop{};
    }
}

void play() {
    try {
        func_RESET();
    } catch (RunStop&) {}
}

// Through the title and play: the frames wait at the title's and the main
// loop's resume points and elsewhere; a frame at the main loop's wait whose
// machine does not fit the loop's records no place, and its rewind says so.
TEST(RecordPlace, RecordsThePlaceTheGameNamesWhenItsMachineFits) {
    static std::vector<uint8_t> image = authored_ines();
    ASSERT_TRUE(runner_start_machine(image.data(), image.size()));
    ASSERT_TRUE(debug_ring_alloc());
    debug_ring_reset_count();
    PlaceRun run;
    run.frames = 700;
    run.spoil_from = 480;
    run.restore_after = 20;
    s_run = &run;
    g_turbo = 1;
    host_frame_reset();
    savestate_reset_pending();
    host_frame_set_trace(place_trace);
    quiet_stdout();
    runtime_run_on_game_stack(play);
    restore_stdout();
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    savestate_reset_pending();
    g_turbo = 0;

    ASSERT_EQ(run.counted, run.frames);
    EXPECT_GT(run.seen[0], 100) << "the title";
    EXPECT_GT(run.seen[1], 20) << "play";
    EXPECT_GT(run.seen[-1], 0) << "the opening and the other waits";
    EXPECT_EQ(run.spoiled_wait, WAIT_PLAY) << "the spoiled frame is one of play";
    EXPECT_EQ(run.spoiled_place, -1);
    EXPECT_NE(run.restore_err.find("[debug] Frame " + std::to_string(run.spoiled_frame) + " waited at no resume point"),
              std::string::npos)
        << run.restore_err;
}

}  // namespace
