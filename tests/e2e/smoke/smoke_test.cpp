// Smoke runs: the frame hashing rule, the report byte for byte, and whole
// headless runs through the real host frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "host/smoke.h"
#include "kit/cartridge.h"
#include "runtime/dispatch.h"
#include "base/file_write.h"
#include "runtime/machine.h"
#include "runtime/ppu/ppu.h"
#include "runtime/timing.h"

namespace {

// CRC-32 of the picture as bytes B, G, R, A per pixel, rows top to bottom.
uint32_t picture_hash() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < g_render_width * 240; i++) {
        uint32_t p = g_framebuf[i];
        bytes.insert(bytes.end(), {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)});
    }
    return crc32_compute(bytes.data(), bytes.size());
}

std::string hex(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "%08x", v);
    return b;
}

class SmokeReport : public ::testing::Test {
protected:
    std::string dir, out;
    uint32_t saved_any;
    int saved_unique;
    void SetUp() override {
        dir = tk_temp_dir();
        out = dir + "/report.json";
        runner_reset();
        smoke_reset();
        saved_any = g_dispatch_diag.miss_count_any;
        saved_unique = g_dispatch_diag.unique_count;
        g_dispatch_diag.miss_count_any = 0;
        g_dispatch_diag.unique_count = 0;
        g_frame_count = 0;
        for (int i = 0; i < g_render_width * 240; i++) g_framebuf[i] = 0xFF000000u | (uint32_t)i * 40503u;
        g_options.smoke_output = out.c_str();
    }
    void TearDown() override {
        g_dispatch_diag.miss_count_any = saved_any;
        g_dispatch_diag.unique_count = saved_unique;
        runner_reset();
        smoke_reset();
        memset(g_framebuf, 0, sizeof g_framebuf);
        g_frame_count = 0;
    }
    // Steps frames until the run is over (at most `limit`), changing one
    // pixel every frame so that the hashes tell the frames apart. Returns the
    // picture hash of each frame named in `keep` (frame -> hash), taken
    // independently of the smoke code.
    std::map<uint64_t, uint32_t> run(std::set<uint64_t> keep = {}, int limit = 20000) {
        std::map<uint64_t, uint32_t> hashes;
        steps = 0;
        for (int i = 0; i < limit; i++) {
            g_framebuf[7] = (uint32_t)g_frame_count;
            if (keep.count(g_frame_count)) hashes[g_frame_count] = picture_hash();
            steps++;
            if (smoke_step()) break;
        }
        return hashes;
    }
    int steps = 0;
    std::string report() { return tk_read_text(out); }
};

std::string entries(const std::vector<std::pair<int, uint32_t>>& e) {
    std::string s;
    for (size_t i = 0; i < e.size(); i++)
        s += "    \"" + std::to_string(e[i].first) + "\": \"" + hex(e[i].second) + "\"" +
             (i + 1 < e.size() ? "," : "") + "\n";
    return s;
}

std::string expected_report(unsigned long long frames, unsigned any, const std::string& misses, int unique,
                            const std::string& hash_lines) {
    return "{\n  \"frames_run\": " + std::to_string(frames) + ",\n  \"dispatch_miss_count\": " +
           std::to_string(any) + ",\n  \"dispatch_miss_unique\": " + std::to_string(unique) +
           ",\n  \"dispatch_misses\": [" + misses + "],\n  \"frame_hashes\": {\n" + hash_lines + "  }\n}\n";
}

TEST_F(SmokeReport, ThousandFramesDefaultInterval) {
    g_options.smoke_frames = 1000;
    std::set<uint64_t> due;
    for (int f = 0; f < 1000; f += 100) due.insert(f);
    auto h = run(due);
    EXPECT_EQ(steps, 1000);
    EXPECT_EQ(g_frame_count, 1000u);
    std::vector<std::pair<int, uint32_t>> e;
    for (int f = 0; f < 1000; f += 100) e.push_back({f, h[f]});
    EXPECT_EQ(report(), expected_report(1000, 0, "", 0, entries(e)));
}

TEST_F(SmokeReport, IntervalOneAndZero) {
    g_options.smoke_frames = 3;
    g_options.smoke_interval = 1;
    auto h = run({0, 1, 2});
    EXPECT_EQ(report(), expected_report(3, 0, "", 0, entries({{0, h[0]}, {1, h[1]}, {2, h[2]}})));

    g_frame_count = 0;
    smoke_reset();
    g_options.smoke_frames = 250;
    g_options.smoke_interval = 0;
    h = run({0});
    EXPECT_EQ(report(), expected_report(250, 0, "", 0, entries({{0, h[0]}})));
}

TEST_F(SmokeReport, MissesAreListedInOrder) {
    g_options.smoke_frames = 1;
    g_dispatch_diag.miss_count_any = 5;
    g_dispatch_diag.unique_count = 2;
    uint16_t saved[2] = {g_dispatch_diag.unique_addrs[0], g_dispatch_diag.unique_addrs[1]};
    g_dispatch_diag.unique_addrs[0] = 0x8123;
    g_dispatch_diag.unique_addrs[1] = 0xC456;
    auto h = run({0});
    g_dispatch_diag.unique_addrs[0] = saved[0];
    g_dispatch_diag.unique_addrs[1] = saved[1];
    EXPECT_EQ(report(), expected_report(1, 5, "\"$8123\", \"$C456\"", 2, entries({{0, h[0]}})));
}

TEST_F(SmokeReport, HashesStopAtTenThousand) {
    g_options.smoke_frames = 10005;
    g_options.smoke_interval = 1;
    g_render_width = 1;  // a one-pixel-wide picture keeps 10,005 hashes cheap
    auto h = run({9999});
    g_render_width = 256;
    EXPECT_EQ(g_smoke_hash_count, SMOKE_MAX_HASHES);
    std::string r = report();
    EXPECT_NE(r.find("    \"9999\": \"" + hex(h[9999]) + "\"\n  }\n}\n"), std::string::npos);
    EXPECT_EQ(r.find("\"10000\""), std::string::npos);
    EXPECT_NE(r.find("  \"frames_run\": 10005,\n"), std::string::npos);
}

TEST_F(SmokeReport, AbsoluteFrameCountEndsTheRun) {
    // A loaded state at frame 5000 with a run of 1000: one frame.
    g_frame_count = 5000;
    g_options.smoke_frames = 1000;
    auto h = run({5000});
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(report(), expected_report(5001, 0, "", 0, entries({{5000, h[5000]}})));

    // A start that is not a multiple of the interval ends before any due frame.
    smoke_reset();
    g_frame_count = 5001;
    g_options.smoke_frames = 5003;
    run();
    EXPECT_EQ(report(), expected_report(5003, 0, "", 0, ""));

    // A negative length ends after the first frame.
    smoke_reset();
    g_frame_count = 0;
    g_options.smoke_frames = -4;
    run();
    EXPECT_EQ(steps, 1);
}

TEST_F(SmokeReport, UnwritableOutputGoesToStandardOutput) {
    std::string bad = dir + "/no/such/report.json";
    g_options.smoke_output = bad.c_str();
    g_options.smoke_frames = 1;
    testing::internal::CaptureStdout();
    auto h = run({0});
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, expected_report(1, 0, "", 0, entries({{0, h[0]}})));
}

struct SpaceGuard {
    ~SpaceGuard() { file_write_set_space_for_tests(SIZE_MAX); }
};

TEST_F(SmokeReport, FailedReportIsSaidKeepsTheOldFileAndFailsTheRun) {
    SpaceGuard guard;
    tk_write_file(out, {'o', 'l', 'd'});
    g_options.smoke_frames = 1;
    file_write_set_space_for_tests(40);  // the disk fills up inside the report
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto h = run({0});
    std::string err = testing::internal::GetCapturedStderr();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "[Smoke] Cannot write the report " + out + ": " + strerror(ENOSPC) +
                       "; it follows on standard output\n");
    EXPECT_EQ(printed, expected_report(1, 0, "", 0, entries({{0, h[0]}})));
    EXPECT_EQ(report(), "old");
    EXPECT_EQ(smoke_exit_code(), 1);
    // The directory holds the old report only: no partial or temporary file.
    size_t files = 0;
    for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it)
        files++;
    EXPECT_EQ(files, 1u);
    // With room again the next run writes it and succeeds.
    file_write_set_space_for_tests(SIZE_MAX);
    smoke_reset();
    g_frame_count = 0;
    run({0});
    EXPECT_EQ(report(), expected_report(1, 0, "", 0, entries({{0, h[0]}})));
    EXPECT_EQ(smoke_exit_code(), 0);
}

// ---------------------------------------------------------------------------
// Whole runs through the host frame (each in a child process, since a smoke
// run ends with exit(0)).
// ---------------------------------------------------------------------------

// Stands in for the game's NMI: draws a frame-dependent palette and
// background so that each frame's picture differs.
void test_nmi() {
    g_ppu_pal[0] = (uint8_t)(g_frame_count & 0x3F);
    g_ppu_nt[g_frame_count % 960] = (uint8_t)g_frame_count;
}

// Runs a smoke run of `frames` frames in a child and returns its report.
std::string headless_run(const std::string& dir, int frames, int interval) {
    std::string out = dir + "/smoke.json";
    unlink(out.c_str());
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) _exit(3);
            TkCart c = tk_cart_new(8);
            if (!tk_machine_start(c)) _exit(2);
            g_options.smoke_frames = frames;
            g_options.smoke_interval = interval;
            g_options.smoke_output = out.c_str();
            host_frame_set_nmi_runner(test_nmi);
            g_ppu.mask = 0x1E;
            g_ppu.ctrl = 0x80;  // NMIs on: every frame runs the host frame
            // The game's wait for the NMI: spin on instructions.
            for (;;) maybe_trigger_vblank(3);
        },
        ::testing::ExitedWithCode(0), "");
    return tk_read_text(out);
}

TEST(SmokeRun, HeadlessRunThroughTheHostFrame) {
    std::string dir = tk_temp_dir();
    std::string r1 = headless_run(dir, 300, 100);
    ASSERT_FALSE(r1.empty());
    EXPECT_EQ(r1.rfind("{\n  \"frames_run\": 300,\n", 0), 0u) << r1;
    for (const char* f : {"\"0\": ", "\"100\": ", "\"200\": "}) EXPECT_NE(r1.find(f), std::string::npos) << r1;
    EXPECT_EQ(r1.find("\"300\": "), std::string::npos);
    // The hashes see the rendered picture: the backdrop changes with the frame.
    std::set<std::string> distinct;
    for (size_t p = r1.find("\": \""); p != std::string::npos; p = r1.find("\": \"", p + 1))
        distinct.insert(r1.substr(p + 4, 8));
    EXPECT_EQ(distinct.size(), 3u) << r1;
    // The same start gives the same hashes.
    EXPECT_EQ(headless_run(dir, 300, 100), r1);
}

TEST(SmokeRun, UnwritableReportEndsTheRunWithStatusOne) {
    std::string dir = tk_temp_dir();
    std::string out = dir + "/smoke.json";
    EXPECT_EXIT(
        {
            TkCart c = tk_cart_new(8);
            if (!tk_machine_start(c)) _exit(2);
            g_options.smoke_frames = 5;
            g_options.smoke_interval = 1;
            g_options.smoke_output = out.c_str();
            file_write_set_space_for_tests(10);
            host_frame_set_nmi_runner(test_nmi);
            g_ppu.mask = 0x1E;
            g_ppu.ctrl = 0x80;
            for (;;) maybe_trigger_vblank(3);
        },
        ::testing::ExitedWithCode(1), "\\[Smoke\\] Cannot write the report .*smoke.json: No space left on device");
    struct stat st;
    EXPECT_NE(stat(out.c_str(), &st), 0);  // no partial report
}

TEST(SmokeRun, ReportLostOnStandardOutputFailsTheRun) {
    EXPECT_EXIT(
        {
            if (!freopen("/dev/full", "w", stdout)) _exit(3);
            TkCart c = tk_cart_new(8);
            if (!tk_machine_start(c)) _exit(2);
            g_options.smoke_frames = 3;
            g_options.smoke_output = nullptr;
            host_frame_set_nmi_runner(test_nmi);
            g_ppu.mask = 0x1E;
            g_ppu.ctrl = 0x80;
            for (;;) maybe_trigger_vblank(3);
        },
        ::testing::ExitedWithCode(1), "\\[Smoke\\] Cannot write the report to standard output: No space left on device");
}

}  // namespace
