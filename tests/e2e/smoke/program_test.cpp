// TarnwickGame end to end on a synthetic cartridge: headless smoke runs and
// one windowed run on a virtual X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/cartridge.h"
#include "kit/x_display.h"

namespace {

std::string write_game(const std::string& dir) {
    TkCart c = tk_cart_new(8);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xFFF0);
    return tk_cart_write(c, dir + "/game.nes");
}

// The game must be deterministic: two smoke runs of 120 frames on one ROM must print the same
// output and write byte-identical reports.
TEST(SmokeProgram, TwoRunsGiveTheSameReport) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    std::string rom = write_game(dir);
    std::string reports[2], outs[2];
    for (int i = 0; i < 2; i++) {
        std::string out = dir + "/r" + std::to_string(i) + ".json";
        TkRun r = tk_run_game({rom, "--smoke", "120", "--smoke-interval", "30", "--smoke-output", out}, dir, 120);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        reports[i] = tk_read_text(out);
        // Each run writes to its own r0/r1 path, so output is cut at the path's first mention; if
        // the path never appears, find gives npos and the whole output is kept.
        outs[i] = r.out.substr(0, r.out.find(out));  // the report path differs
        // The first run beside a fresh build generates keybinds.ini, later
        // ones load it.
        size_t k = outs[i].find("[Keybinds] ");
        // If the keybinds line has no trailing newline, npos + 1 wraps to 0, so the erase count
        // wraps too and removes everything from k to the end.
        if (k != std::string::npos) outs[i].erase(k, outs[i].find('\n', k) + 1 - k);
    }
    EXPECT_EQ(outs[0], outs[1]);
    // rfind with position 0 is a prefix test, so the report must begin with this exact text.
    EXPECT_EQ(reports[0].rfind("{\n  \"frames_run\": 120,\n", 0), 0u) << reports[0];
    // With 120 frames and an interval of 30, hashes are expected at frames 0, 30, 60 and 90.
    for (const char* f : {"\"0\": ", "\"30\": ", "\"60\": ", "\"90\": "})
        EXPECT_NE(reports[0].find(f), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0], reports[1]);
}

TEST(SmokeProgram, ReportGoesToStandardOutputWithoutOutputOption) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    TkRun r = tk_run_game({write_game(dir), "--smoke", "5"}, dir, 120);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("{\n  \"frames_run\": 5,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  \"frame_hashes\": {\n    \"0\": \""), std::string::npos) << r.out;
}

TEST(SmokeProgram, UnwritableReportIsSaidAndFailsTheRun) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    // The missing parent directories make opening the report fail with ENOENT.
    std::string out = dir + "/no/such/dir/r.json";
    TkRun r = tk_run_game({write_game(dir), "--smoke", "5", "--smoke-output", out}, dir, 120);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("[Smoke] Cannot write the report " + out + ": No such file or directory"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("{\n  \"frames_run\": 5,\n"), std::string::npos) << r.out;  // the report is not lost
}

TEST(WindowedProgram, OpensTheWindowAndTakesAScriptScreenshot) {
    TK_REQUIRE_GAME_BIN();
    TK_REQUIRE_TOOL("Xvfb");
    TkXDisplay x;
    ASSERT_TRUE(x.start()) << x.why;
    std::string dir = tk_temp_dir();
    std::string shot = dir + "/shot.png";
    std::string script = dir + "/s.txt";
    // EXIT 7 gives a code no normal exit would, so the check below proves the script's EXIT ran.
    std::string text = "WAIT 3\nSCREENSHOT " + shot + "\nWAIT 1\nEXIT 7\n";
    tk_write_file(script, std::vector<uint8_t>(text.begin(), text.end()));
    TkRun r = tk_run_game({write_game(dir), "--script", script}, dir, 120,
                          x.env({"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}));
    ASSERT_FALSE(r.timed_out) << r.out << r.err;
    EXPECT_NE(r.out.find("[Runner] Starting main game loop...\n"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.exit_code, 7) << r.out << r.err;
    EXPECT_NE(r.out.find("[Shot] " + shot + "\n"), std::string::npos) << r.out;
    std::vector<uint8_t> png = tk_read_file(shot);
    ASSERT_EQ(png.size(), 184638u);  // 256 x 240 RGB in stored blocks
    // Index 1 is the 'P' of the PNG signature.
    EXPECT_EQ(png[1], 'P');
}

}  // namespace
