// The whole windowed program on the authored cartridge: one run recorded
// with keys held down frame by frame, a second run replaying the recording
// as its script. Both runs see the same controller byte and the same work
// RAM in every frame, and the replay ends in the frame the recording ended.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "base/crc32.h"
#include "runtime/nes.h"
#include "tools/record.h"

namespace {

constexpr uint64_t kFrames = 900;
// Player 1's default keys, in the controller byte's order A .. Right.
const int kKeys[8] = {29, 27, 43, 40, 82, 81, 80, 79};

// What a live player holds in each frame: Start taps to leave the title,
// long holds of Right, A on consecutive frames and short mixed presses.
uint8_t live_buttons(uint64_t f) {
    uint8_t b = 0;
    if (f % 97 >= 40 && f % 97 < 42) b |= 0x10;
    if (f >= 300 && f < 520) b |= 0x01;
    if (f >= 520 && f < 700 && f % 3 != 0) b |= 0x80;
    if (f >= 700 && f < 760) b |= (uint8_t)(1u << (f % 8));
    if (f >= 800 && f < 880) b |= 0x02;
    return b;
}

FILE* s_log = nullptr;
bool s_live = false;
bool s_quick = false;  // a quick-save and, later, a quick-load in the live run

void push_key(SDL_Keycode sym) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = sym;
    SDL_PushEvent(&ev);
}

void on_step(const char* step) {
    // Host frames so far: the frame counter goes back at a quick-load.
    const uint64_t n = host_frame_callback_count() - 1;
    if (!strcmp(step, "events") && s_live) {
        // Read by the next frame's events.
        if (s_quick && n == 249) push_key(SDLK_F6);
        if (s_quick && n == 599) push_key(SDLK_F7);
        uint8_t* keys = const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr));
        uint8_t b = live_buttons(n);
        for (int i = 0; i < 8; ++i) keys[kKeys[i]] = (b & (0x80 >> i)) ? 1 : 0;
        g_turbo = 1;  // no pacing; recorded as the first line
        return;
    }
    // After the script's tick: a state the script loads is in place by then,
    // as one loaded by the quick-load key is.
    if (!strcmp(step, "script_tick")) {
        fprintf(s_log, "%llu %02X %08X\n", (unsigned long long)g_frame_count, g_pads.buttons1,
                crc32_compute(g_ram, 0x800));
        return;
    }
    if (!strcmp(step, "frame_count") && s_live && n + 1 == kFrames) {
        fclose(s_log);
        exit(0);  // closes the recording
    }
}

[[noreturn]] void child(const std::string& dir, const std::vector<std::string>& options, bool live,
                        const std::string& log, bool quick = false) {
    if (chdir(dir.c_str()) != 0) exit(20);
    setenv("TMPDIR", dir.c_str(), 1);
    s_quick = quick;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    s_log = fopen(log.c_str(), "w");
    if (!s_log) exit(21);
    s_live = live;
    host_frame_reset();  // frames are counted from this run's first
    g_frame_count = 0;
    host_frame_set_trace(on_step);
    std::string prog = dir + "/TarnwickGame", cart = dir + "/game.nes";
    std::vector<std::string> words = {prog, cart};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) exit(22);
    tarnwick_runner_run((int)words.size(), argv.data());
    exit(23);
}

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> out;
    std::string text = tk_read_text(path), cur;
    for (char c : text) {
        if (c != '\n') {
            cur += c;
            continue;
        }
        out.push_back(cur);
        cur.clear();
    }
    return out;
}

void expect_same_frames(const std::string& live, const std::string& again) {
    std::vector<std::string> a = lines_of(live), b = lines_of(again);
    ASSERT_GE(a.size(), (size_t)kFrames);
    ASSERT_EQ(b.size(), a.size()) << "the replay ends in the frame the recording ended";
    int shown = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ADD_FAILURE() << "host frame " << i << ": live " << a[i] << ", replay " << b[i];
        if (++shown == 5) break;
    }
}

TEST(RecordProgram, AReplayOfLiveKeysPlaysTheSameFrames) {
    TempDir dir;
    tk_write_file(dir / "game.nes", authored_ines());
    const std::string rec = dir / "rec.txt", live = dir / "live.log", again = dir / "replay.log";
    EXPECT_EXIT(child(dir.path, {"--record", rec}, true, live), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(child(dir.path, {"--script", rec}, false, again), ::testing::ExitedWithCode(0), "");
    std::string text = tk_read_text(rec);
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 100) << "a recording of many changes";
    expect_same_frames(live, again);
}

TEST(RecordProgram, AQuickLoadIsReplayedInItsOwnFrame) {
    TempDir dir;
    tk_write_file(dir / "game.nes", authored_ines());
    // The quick-save goes to the temporary directory (the child's TMPDIR is
    // the test's directory); the recording names the real path.
    const std::string rec = dir / "rec.txt", live = dir / "live.log", again = dir / "replay.log";
    EXPECT_EXIT(child(dir.path, {"--record", rec}, true, live, true), ::testing::ExitedWithCode(0), "");
    std::string text = tk_read_text(rec);
    ASSERT_NE(text.find("LOAD_STATE " + dir / "quicksave.sav" + "\n"), std::string::npos) << text;
    EXPECT_EXIT(child(dir.path, {"--script", rec}, false, again), ::testing::ExitedWithCode(0), "");
    std::vector<std::string> a = lines_of(live);
    ASSERT_GT(a.size(), 600u);
    EXPECT_LT(std::stoull(a[600]), 600u) << "the live run went back to the saved frame: " << a[600];
    expect_same_frames(live, again);
}

}  // namespace
