// Input recording: the lines written, and a recording that, played back as a
// script, gives the recorded input frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "runtime/machine.h"
#include "tools/record.h"
#include "tools/script.h"

namespace {

// Live player-1 input and turbo of a run, frame by frame.
struct Live {
    std::vector<uint8_t> buttons;
    std::vector<int> turbo;
};

Live sample_run() {
    Live l;
    const int n = 400;
    l.buttons.assign(n, 0);
    l.turbo.assign(n, 0);
    auto set = [&](int from, int to, uint8_t mask) {
        for (int f = from; f < to && f < n; ++f) l.buttons[f] |= mask;
    };
    set(37, 50, 0x80);   // A held 13 frames
    set(51, 52, 0x40);   // B for a single frame, right after
    set(53, 54, 0x40);   // and again after a one-frame gap
    set(80, 90, 0xC0);   // A and B together
    set(90, 95, 0x40);   // A let go, B kept
    set(95, 96, 0x80);   // B to A in one frame
    set(150, 151, 0x01); // one-frame taps
    set(151, 152, 0x02);
    set(152, 153, 0x01);
    set(300, 399, 0x18);
    for (int f = 120; f < 140; ++f) l.turbo[f] = 1;
    return l;
}

TEST(Record, LinesOfASimpleRun) {
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    for (uint64_t f = 0; f <= 60; ++f) record_tick(f, (f >= 37 && f < 50) ? 0x80 : 0, 0);
    record_close();
    // The second WAIT counts from the tick in which a replay runs the first
    // event (frame 36), so the release arrives in frame 50 again.
    EXPECT_EQ(tk_read_text(path),
              "# NES input recording\nWAIT 37\nHOLD A\nWAIT 14\nRELEASE A\nWAIT 12\nEXIT 0\n");
}

TEST(Record, OrderOfLinesInOneFrame) {
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    record_tick(0, 0xC0, 0);  // a change in frame 0 needs no WAIT
    record_tick(5, 0x40 | 0x01, 1);
    record_close();
    EXPECT_EQ(tk_read_text(path),
              "# NES input recording\nHOLD A\nHOLD B\nWAIT 5\nTURBO ON\nRELEASE A\nHOLD RIGHT\nWAIT 2\nEXIT 0\n");
}

TEST(Record, NoChangeAndUnopenableFile) {
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    record_close();
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nEXIT 0\n");
    testing::internal::CaptureStderr();
    record_open("/nonexistent/dir/rec.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Record] Cannot open: /nonexistent/dir/rec.txt\n");
    EXPECT_EQ(record_is_open(), 0);
    record_tick(3, 0x80, 0);  // recording off: nothing happens
}

TEST(Record, FlushedAfterEveryChange) {
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    record_tick(10, 0x10, 0);
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nWAIT 10\nHOLD START\n");
    record_close();
}

TEST(Record, ReplayGivesTheRecordedInputFrameByFrame) {
    const Live live = sample_run();
    const int n = (int)live.buttons.size();
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    for (int f = 0; f < n; ++f) record_tick((uint64_t)f, live.buttons[f], live.turbo[f]);
    record_close();

    testing::internal::CaptureStdout();
    ASSERT_EQ(script_load(path.c_str()), 1);
    g_turbo = 0;
    int frames = 0;
    for (int f = 0; f < n + 10 && script_check_exit() < 0; ++f, ++frames) {
        // Host frame order: the controller byte, then the script's tick.
        int b = script_get_buttons();
        if (f >= 1) {
            EXPECT_EQ(b, live.buttons[f]) << "frame " << f;
            EXPECT_EQ(g_turbo, live.turbo[f]) << "frame " << f;
        }
        script_tick((uint64_t)f, g_ram);
    }
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(script_check_exit(), 0);
    EXPECT_EQ(frames, n) << "the replay runs as long as the recording";
    g_turbo = 0;
}

TEST(Record, QuickLoadIsRecordedAndCountingGoesOnFromTheLoadedFrame) {
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    record_tick(420, 0x80, 0);
    record_loadstate(500, "C:/temp/quicksave.sav");
    record_sync_frame(200);  // the loaded state's frame counter
    record_tick(200, 0x00, 0);
    record_tick(210, 0x40, 0);
    record_close();
    EXPECT_EQ(tk_read_text(path),
              "# NES input recording\nWAIT 420\nHOLD A\nWAIT 81\nLOAD_STATE C:/temp/quicksave.sav\n"
              "WAIT 1\nRELEASE A\nWAIT 11\nHOLD B\nWAIT 2\nEXIT 0\n");
}

}  // namespace
