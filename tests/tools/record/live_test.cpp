// Recording live input through the host frame (the path key presses take)
// and replaying the recording as a script through the same host frame: the
// replay gives the recorded controller bytes frame by frame, and ends in the
// frame in which the recording ended.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_frame.h"
#include "host/keybinds.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "runtime/nes.h"
#include "tools/record.h"
#include "tools/script.h"

namespace {

// Player 1's default keys, in the controller byte's order A .. Right.
const int kKeys[8] = {29, 27, 43, 40, 82, 81, 80, 79};

uint8_t* keyboard() { return const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr)); }

void press(uint8_t mask) {
    for (int i = 0; i < 8; ++i) keyboard()[kKeys[i]] = (mask & (0x80 >> i)) ? 1 : 0;
}

// The controller byte and turbo state each host frame built, appended to a
// file so that a replay ended by its EXIT (inside a death test) leaves them.
FILE* s_seen = nullptr;
// Frames (by frame counter) in which the game's NMI forces a frame of its
// own inside the running one.
std::vector<uint64_t> s_nested_at;

void on_step(const char* step) {
    if (!s_seen || strcmp(step, "input") != 0) return;
    fprintf(s_seen, "%02X%d\n", g_pads.buttons1, g_turbo);
    fflush(s_seen);
}

bool s_in_nested = false;

void fake_nmi() {
    if (s_in_nested) return;
    for (uint64_t f : s_nested_at) {
        if (f != g_frame_count) continue;
        s_in_nested = true;
        maybe_trigger_vblank(TK_NESTED_VBLANK_CAP);
        s_in_nested = false;
    }
}

struct Step {
    uint8_t buttons;
    int turbo;
};

class LiveRecording : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(tk_machine_start(tk_cart_new()));
        ::testing::internal::GetCapturedStdout();
        keybinds_reset_defaults();
        host_frame_reset();
        host_frame_set_nmi_runner(fake_nmi);
        host_frame_set_trace(on_step);
        host_options_reset();
        g_handles = HostHandles{};
        g_turbo = 1;  // no pacing between frames
        g_frame_count = 0;
        memset(keyboard(), 0, SDL_NUM_SCANCODES);
    }
    void TearDown() override {
        host_frame_set_trace(nullptr);
        host_frame_set_nmi_runner(nullptr);
        memset(keyboard(), 0, SDL_NUM_SCANCODES);
        s_nested_at.clear();
        g_turbo = 0;
    }
    static void vblank() {
        g_ppu.ctrl |= 0x80;
        maybe_trigger_vblank(TK_FRAME_CYCLES + 1);
    }
    static std::vector<std::string> lines(const std::string& path) {
        std::vector<std::string> out;
        std::string text = tk_read_text(path), cur;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        return out;
    }

    // Plays the steps live, one host frame each, recording them; returns
    // what the frames saw.
    std::vector<std::string> record_live(const std::vector<Step>& steps, const std::string& rec) {
        std::string seen = dir / "live.txt";
        s_seen = fopen(seen.c_str(), "w");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(record_open(rec.c_str()), 1);
        for (const Step& s : steps) {
            press(s.buttons);
            g_turbo = s.turbo;
            vblank();
        }
        press(0);
        record_close();
        ::testing::internal::GetCapturedStdout();
        fclose(s_seen);
        s_seen = nullptr;
        return lines(seen);
    }

    // Replays the recording from a fresh start with no key down; the
    // script's EXIT ends the process.
    std::vector<std::string> replay(const std::string& rec) {
        std::string seen = dir / "replay.txt";
        EXPECT_EXIT(
            {
                s_seen = fopen(seen.c_str(), "w");
                g_frame_count = 0;
                host_frame_reset();
                g_turbo = 1;
                if (script_load(rec.c_str()) != 1) exit(9);
                for (int i = 0; i < 100000; ++i) vblank();
                exit(8);
            },
            ::testing::ExitedWithCode(0), "");
        return lines(seen);
    }
};

TEST_F(LiveRecording, ReplayGivesTheLiveBytesFrameByFrame) {
    std::vector<Step> steps(420, Step{0, 1});
    auto hold = [&](int from, int to, uint8_t mask) {
        for (int f = from; f < to; ++f) steps[(size_t)f].buttons |= mask;
    };
    hold(1, 2, 0x10);    // frame 1: the earliest a replay can set
    hold(37, 50, 0x80);  // A held 13 frames
    hold(50, 51, 0x40);  // B the very next frame, for one frame
    hold(52, 53, 0x40);  // and again after a one-frame gap
    hold(60, 61, 0x01);  // a different button every frame
    hold(61, 62, 0x02);
    hold(62, 63, 0x04);
    hold(63, 64, 0x08);
    hold(64, 65, 0x01);
    hold(80, 300, 0x88);   // a long hold of two buttons
    hold(300, 301, 0x08);  // A let go, Up kept one frame
    hold(301, 302, 0x80);  // Up to A in one frame
    for (int f = 320; f < 325; ++f) steps[(size_t)f].turbo = 0;
    hold(322, 323, 0x20);
    hold(410, 419, 0xFF);           // everything, held up to the last frame
    s_nested_at = {100, 101, 200};  // frames the game forces inside others

    std::string rec = dir / "rec.txt";
    std::vector<std::string> live = record_live(steps, rec);
    // A nested frame builds a controller byte of its own.
    ASSERT_EQ(live.size(), steps.size() + s_nested_at.size());
    std::vector<std::string> again = replay(rec);
    ASSERT_EQ(again.size(), live.size()) << "the replay ends in the frame the recording ended";
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(again[i], live[i]) << "host frame " << i;
}

}  // namespace
