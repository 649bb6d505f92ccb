// Input recording: the lines written, and a recording that, played back as a
// script, gives the recorded input frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "host/runner.h"
#include "host/host_frame.h"
#include "kit/temp_dir.h"
#include "base/file_write.h"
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

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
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
    EXPECT_EQ(record_open("/nonexistent/dir/rec.txt"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Record] Cannot open: /nonexistent/dir/rec.txt: No such file or directory\n");
    EXPECT_EQ(record_is_open(), 0);
    record_tick(3, 0x80, 0);  // recording off: nothing happens
}

TEST(Record, TheFileIsWrittenAsTheRecordingGoes) {
    TempDir dir;
    // Each change is in the file in the tick that makes it; a link is
    // followed to its file, whose permission bits stay.
    std::string path = dir / "rec.txt", link = dir / "link.txt";
    tk_write_file(path, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(symlink("rec.txt", link.c_str()), 0);
    ASSERT_EQ(record_open(link.c_str()), 1);
    EXPECT_EQ(tk_read_text(path), "# NES input recording\n");
    record_tick(10, 0x10, 0);
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nWAIT 10\nHOLD START\n");
    record_tick(11, 0x10, 0);
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nWAIT 10\nHOLD START\n");
    EXPECT_EQ(names_in(dir.path).size(), 2u) << "no temporary file";
    EXPECT_EQ(record_close(), 1);
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nWAIT 10\nHOLD START\nWAIT 3\nEXIT 0\n");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Not onto a device node or a directory.
    testing::internal::CaptureStderr();
    EXPECT_EQ(record_open("/dev/null"), 0);
    EXPECT_EQ(record_open(dir.path.c_str()), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Record] Cannot open: /dev/null: not a regular file"), std::string::npos) << err;
    EXPECT_NE(err.find("[Record] Cannot open: " + dir.path + ": is a directory"), std::string::npos) << err;
    EXPECT_EQ(record_is_open(), 0);
}

TEST(Record, ARecordingThatCannotBeWrittenIsReportedAndEndsInWholeLines) {
    TempDir dir;
    std::string path = dir / "rec.txt";
    ASSERT_EQ(record_open(path.c_str()), 1);
    for (uint64_t f = 0; f < 200; ++f) record_tick(f, (uint8_t)(f / 3), 0);
    const std::string before = tk_read_text(path);
    file_write_set_space_for_tests(10);  // the disk fills up
    for (uint64_t f = 200; f < 2000; ++f) record_tick(f, (uint8_t)(f / 3), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(record_close(), 0);
    file_write_set_space_for_tests(SIZE_MAX);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Record] Recording not written: " + path + ": " + strerror(ENOSPC) + "\n");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"rec.txt"}) << "no temporary file";
    EXPECT_EQ(tk_read_text(path), before) << "what was written before the failure, in whole lines";
    EXPECT_EQ(record_is_open(), 0);
    EXPECT_EQ(record_close(), 1) << "nothing left to close";
}

TEST(Record, ALostRecordingEndsTheRunWithAFailure) {
    TempDir dir;
    std::string path = dir / "rec.txt";
    // As the runner sets it up: closed by an exit handler.
    auto run = [&](const char* script) {
        if (!freopen("/dev/null", "w", stdout)) exit(30);
        script_load_text(script, strlen(script), "s.txt");
        ASSERT_EQ(record_open(path.c_str()), 1);
        atexit(record_close_at_exit);
        file_write_set_space_for_tests(5);
        for (uint64_t f = 0; f < 10 && script_check_exit() < 0; ++f) script_tick(f, g_ram);
        exit(script_check_exit());
    };
    EXPECT_EXIT(run("EXIT 0\n"), testing::ExitedWithCode(1), "\\[Record\\] Recording not written: ");
    EXPECT_EXIT(run("EXIT 6\n"), testing::ExitedWithCode(6), "\\[Record\\] Recording not written: ");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"rec.txt"});
    EXPECT_EQ(tk_read_text(path), "# NES input recording\n") << "the lines written before the disk filled";
}

TEST(Record, OneFileForScriptAndRecording) {
    TempDir dir;
    std::string a = dir / "a.txt", b = dir / "b.txt";
    tk_write_file(a, {'W'});
    tk_write_file(b, {'W'});
    ASSERT_EQ(symlink("a.txt", (dir / "sym.txt").c_str()), 0);
    ASSERT_EQ(link(a.c_str(), (dir / "hard.txt").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
    const struct {
        std::string x, y;
        int same;
    } cases[] = {
        {a, a, 1},
        {a, dir / "sub/../a.txt", 1},
        {a, dir / "sym.txt", 1},
        {a, dir / "hard.txt", 1},
        {a, b, 0},
        {dir / "new.txt", dir / "sub/../new.txt", 1},  // neither there yet
        {dir / "new.txt", dir / "other.txt", 0},
        {dir / "new.txt", a, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(record_same_file(c.x.c_str(), c.y.c_str()), c.same) << c.x << " " << c.y;
        EXPECT_EQ(record_same_file(c.y.c_str(), c.x.c_str()), c.same) << c.y << " " << c.x;
    }
}

TEST(Record, ReplayGivesTheRecordedInputFrameByFrame) {
    const Live live = sample_run();
    const int n = (int)live.buttons.size();
    std::string path = tk_temp_dir() + "/rec.txt";
    record_open(path.c_str());
    for (int f = 0; f < n; ++f) record_tick((uint64_t)f, live.buttons[f], live.turbo[f]);
    record_close();

    runner_install_hooks();  // TURBO reaches the host through the tools' hook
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

TEST(Record, ARecordingAfterAStartUpLoadCountsFromItsFirstFrame) {
    TempDir dir;
    std::string path = dir / "rec.txt";
    ASSERT_EQ(record_open(path.c_str(), 5000), 1);  // the loaded state's frame
    for (uint64_t f = 5000; f <= 5040; ++f) record_tick(f, (f >= 5037) ? 0x80 : 0, 0);
    record_close();
    EXPECT_EQ(tk_read_text(path), "# NES input recording\nWAIT 37\nHOLD A\nWAIT 5\nEXIT 0\n");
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
    // The load came before the input of its tick (500) was read: a replay
    // sets that input one tick before (499) and loads in tick 500 itself;
    // the tick count goes on across the load (frame 210 is tick 510).
    EXPECT_EQ(tk_read_text(path),
              "# NES input recording\nWAIT 420\nHOLD A\nWAIT 81\nRELEASE A\nWAIT 2\n"
              "LOAD_STATE C:/temp/quicksave.sav\nWAIT 10\nHOLD B\nWAIT 2\nEXIT 0\n");
}

// A run killed without warning (SIGKILL: no handler, no exit code) keeps
// its recording up to the last change, and no temporary file; the file
// replays as the script of those changes.
TEST(Record, AKilledRunLeavesTheRecordingUpToItsLastChange) {
    TempDir dir;
    std::string path = dir / "rec.txt";
    const Live live = sample_run();
    const int killed_at = 160;  // after the one-frame taps, before the last hold
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(30);
        if (record_open(path.c_str()) != 1) _exit(31);
        for (int f = 0; f < killed_at; ++f) record_tick((uint64_t)f, live.buttons[f], live.turbo[f]);
        raise(SIGKILL);
        _exit(32);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"rec.txt"}) << "no temporary file";
    const std::string text = tk_read_text(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "whole lines";
    EXPECT_NE(text.find("RELEASE RIGHT\n"), std::string::npos) << text;  // the last change (frame 153)
    EXPECT_EQ(text.find("EXIT"), std::string::npos);

    // The replay's log is captured; the comparison is made after it.
    runner_install_hooks();  // TURBO reaches the host through the tools' hook
    testing::internal::CaptureStdout();
    ASSERT_EQ(script_load(path.c_str()), 1);
    g_turbo = 0;
    std::vector<uint8_t> got_buttons;
    std::vector<int> got_turbo;
    for (int f = 0; f < killed_at; ++f) {
        got_buttons.push_back((uint8_t)script_get_buttons());
        got_turbo.push_back(g_turbo);
        script_tick((uint64_t)f, g_ram);
    }
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    g_turbo = 0;
    for (int f = 1; f < killed_at; ++f) {
        EXPECT_EQ(got_buttons[f], live.buttons[f]) << "frame " << f << "\n" << text;
        EXPECT_EQ(got_turbo[f], live.turbo[f]) << "frame " << f;
    }
}

}  // namespace
