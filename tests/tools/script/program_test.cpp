// Scripts and recordings in the built program: what ends a run, with which
// code and message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"

namespace {

// Each test writes the authored cartridge into its own temporary directory and runs the built
// program on it.
class ScriptProgram : public ::testing::Test {
protected:
    TempDir dir;
    std::string cart;

    void SetUp() override {
        TK_REQUIRE_GAME_BIN();
        cart = tk_write_file(dir / "game.nes", authored_ines());
    }
    std::string write(const std::string& name, const std::string& text) {
        return tk_write_file(dir / name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The cartridge always comes first, then the options. SDL runs with dummy video and audio
    // drivers. TMPDIR is the test directory, so relative screenshots land there (see shot.png
    // below).
    TkRun run(const std::vector<std::string>& options, int timeout_s = 60) {
        std::vector<std::string> args = {cart};
        args.insert(args.end(), options.begin(), options.end());
        return tk_run_game(
            args, dir.path, timeout_s,
            {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy", "TMPDIR=" + dir.path});
    }
};

TEST_F(ScriptProgram, AScriptThatCannotBeUsedEndsTheRun) {
    // The third line asks for an exit code one past 255.
    write("exit256.txt", "TURBO ON\nWAIT 10\nEXIT 256\n");
    // A slash plus PATH_MAX characters, too long for a path. The error reports PATH_MAX - 1, the
    // longest name accepted.
    write("longname.txt", "TURBO ON\nWAIT 10\nSAVE_STATE /" + std::string(PATH_MAX, 'x') + "\nEXIT 0\n");
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0777), 0);
    const struct {
        std::string script, message;
    } cases[] = {
        {dir / "missing.txt", "[Script] Cannot open: " + (dir / "missing.txt") + ": No such file or directory"},
        {dir / "folder", "[Script] Cannot open: " + (dir / "folder") + ": Is a directory"},
        {dir / "exit256.txt", "[Script] " + (dir / "exit256.txt") + " line 3: exit code 256 is outside 0-255"},
        {dir / "longname.txt", "[Script] " + (dir / "longname.txt") + " line 3: file name longer than " +
                                   std::to_string(PATH_MAX - 1) + " characters"},
        {"/dev/zero", "[Script] /dev/zero: larger than 16777216 bytes, not loaded"},
    };
    // Each unusable script must end the run with code 1 well before the 30-second limit, and
    // report its own message.
    for (const auto& c : cases) {
        TkRun r = run({"--script", c.script}, 30);
        EXPECT_FALSE(r.timed_out) << c.script;
        EXPECT_EQ(r.exit_code, 1) << c.script << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ScriptProgram, ALongScriptRunsToItsOwnExit) {
    std::string text = "TURBO ON\n";
    // 1 + 5000 + 2 commands, so the log must report 5003.
    for (int i = 0; i < 5000; ++i) text += "WAIT 1\n";
    text += "WAIT 30\nEXIT 7\n";
    TkRun r = run({"--script", write("long.txt", text)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 7) << r.err;
    EXPECT_NE(r.out.find("[Script] Loaded 5003 commands"), std::string::npos) << r.out;
}

TEST_F(ScriptProgram, FailedFilesOfAScriptEndItWithCode1) {
    // A screenshot by a relative name goes to the temporary directory.
    TkRun ok = run({"--script", write("ok.txt", "TURBO ON\nWAIT 20\nSCREENSHOT shot.png\nEXIT 0\n")});
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_NE(ok.out.find("[Shot] " + (dir / "shot.png") + "\n"), std::string::npos) << ok.out;
    // More than 8 bytes, the length of the PNG signature alone.
    EXPECT_EQ(tk_read_file(dir / "shot.png").size() > 8, true);
    const char* scripts[] = {
        "TURBO ON\nWAIT 20\nSAVE_STATE /nonexistent-dir/s.sav\nEXIT 0\n",
        "TURBO ON\nWAIT 20\nLOAD_STATE /nonexistent-dir/s.sav\nEXIT 0\n",
        "TURBO ON\nWAIT 20\nSCREENSHOT /nonexistent-dir/s.png\nEXIT 0\n",
    };
    // Each script fails on a path in a directory that does not exist, and the run must end with
    // code 1.
    for (const char* s : scripts) {
        TkRun r = run({"--script", write("fail.txt", s)});
        EXPECT_FALSE(r.timed_out) << s;
        EXPECT_EQ(r.exit_code, 1) << s << r.err;
        EXPECT_NE(r.err.find("failed: exit code 1"), std::string::npos) << r.err;
    }
}

TEST_F(ScriptProgram, ScriptAndRecordingMustBeTwoFiles) {
    const std::string script = "TURBO ON\nWAIT 10\nEXIT 0\n";
    std::string s = write("s.txt", script);
    ASSERT_EQ(symlink("s.txt", (dir / "alias.txt").c_str()), 0);
    // The same path, a symlink to it, and a relative name. run passes dir.path to tk_run_game, and
    // "./s.txt" is expected to name the same file there.
    for (const std::string& rec : {s, dir / "alias.txt", std::string("./s.txt")}) {
        TkRun r = run({"--script", s, "--record", rec}, 30);
        EXPECT_EQ(r.exit_code, 1) << rec;
        EXPECT_NE(r.err.find("--record and --script name the same file"), std::string::npos) << r.err;
        EXPECT_EQ(tk_read_text(s), script) << "the script is kept";
    }
    // Both missing, by one name: refused before anything is read.
    TkRun r = run({"--script", dir / "none.txt", "--record", dir / "none.txt"}, 30);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("--record and --script name the same file"), std::string::npos) << r.err;
}

TEST_F(ScriptProgram, ARecordingThatCannotBeOpenedEndsTheRun) {
    std::string s = write("s.txt", "TURBO ON\nWAIT 10\nEXIT 0\n");
    TkRun r = run({"--script", s, "--record", dir / "no-dir/rec.txt"}, 30);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("[Record] Cannot open: " + (dir / "no-dir/rec.txt") + ": No such file or directory"),
              std::string::npos)
        << r.err;
    // A script that cannot be read leaves an older recording as it was.
    std::string old = write("rec.txt", "# kept\n");
    // The script cannot be opened, and the existing recording must keep its content.
    TkRun m = run({"--script", dir / "missing.txt", "--record", old}, 30);
    EXPECT_EQ(m.exit_code, 1);
    EXPECT_EQ(tk_read_text(old), "# kept\n");
    // A run that ends well leaves its whole recording.
    TkRun g = run({"--script", s, "--record", old});
    EXPECT_EQ(g.exit_code, 0) << g.err;
    std::string text = tk_read_text(old);
    // rfind from position 0 tests for the prefix.
    EXPECT_EQ(text.rfind("# NES input recording\n", 0), 0u) << text;
    // The recording ends with the script's own EXIT 0 line.
    EXPECT_EQ(text.size() >= 7 && text.compare(text.size() - 7, 7, "EXIT 0\n") == 0, true) << text;
}

}  // namespace
