// Input scripts: parsing of every command, rejected lines, tick timing, the
// exit code, screenshots and the RAM commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/runner.h"
#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "runtime/machine.h"
#include "runtime/ppu/zapper.h"
#include "tools/script.h"
#include "game/ram.h"

namespace {

void load(const std::string& text) {
    ASSERT_EQ(script_load_text(text.data(), text.size(), "test.txt"), 1);
}

// Runs the script as the host frame does: the controller byte of a frame is
// read before that frame's tick. Returns the bytes of frames first..last.
std::vector<int> run_frames(uint64_t first, uint64_t last) {
    std::vector<int> bytes;
    for (uint64_t f = first; f <= last && script_check_exit() < 0; ++f) {
        bytes.push_back(script_get_buttons());
        script_tick(f, g_ram);
    }
    return bytes;
}

int run_to_exit(uint64_t max_frames = 5000) {
    for (uint64_t f = 0; f < max_frames && script_check_exit() < 0; ++f) script_tick(f, g_ram);
    return script_check_exit();
}

TEST(ScriptParse, EveryCommand) {
    load(
        "wait 3\n"
        "Hold a\n"
        "RELEASE start\n"
        "TURBO on\n"
        "TURBO yes\n"
        "SCREENSHOT Shot.png\n"
        "SCREENSHOT\n"
        "LOG   two spaces\n"
        "EXIT\n"
        "EXIT 255\n"
        "WAIT_RAM8 0x10 05\n"
        "WAIT_RAM8 $10 05\n"
        "ASSERT_RAM8 10 ff  the label\n"
        "ASSERT_RAM8 10 ff\n"
        "WRITE_RAM8 7ff 1ab\n"
        "WRITE_SRAM8 6010 05\n"
        "DUMP_RAM 7F8 20\n"
        "SAVE_STATE Dir/A.sav\n"
        "LOAD_STATE b.sav extra words\n"
        "TRIGGER\n"
        "TRIGGER 10 300\n"
        "TRIGGER 10\n"
        "trigger_off\n"
        "   # a comment line\n"
        "WAIT 5 # a trailing comment\n");
    struct Want {
        int kind;
        int arg;
        int value;
        const char* text;
    };
    const Want want[] = {
        {SCRIPT_WAIT, 3, 0, ""},
        {SCRIPT_HOLD, 0, 0x80, ""},
        {SCRIPT_RELEASE, 0, 0x10, ""},
        {SCRIPT_TURBO_ON, 0, 0, ""},
        {SCRIPT_TURBO_OFF, 0, 0, ""},
        {SCRIPT_SCREENSHOT, 0, 0, "Shot.png"},
        {SCRIPT_SCREENSHOT, 0, 0, ""},
        {SCRIPT_LOG, 0, 0, "  two spaces"},
        {SCRIPT_EXIT, 0, 0, ""},
        {SCRIPT_EXIT, 255, 0, ""},
        {SCRIPT_WAIT_RAM8, 0x010, 0x05, ""},
        {SCRIPT_WAIT_RAM8, 0x000, 0x05, ""},
        {SCRIPT_ASSERT_RAM8, 0x010, 0xFF, "10 ff  the label"},
        {SCRIPT_ASSERT_RAM8, 0x010, 0xFF, ""},
        {SCRIPT_WRITE_RAM8, 0x7FF, 0xAB, ""},
        {SCRIPT_WRITE_SRAM8, 0x010, 0x05, ""},
        {SCRIPT_DUMP_RAM, 0x7F8, 0x20, ""},
        {SCRIPT_SAVE_STATE, 0, 0, "Dir/A.sav"},
        {SCRIPT_LOAD_STATE, 0, 0, "b.sav"},
        {SCRIPT_TRIGGER, 128, 120, ""},
        {SCRIPT_TRIGGER, 10, 300 & 0xFF, ""},
        {SCRIPT_TRIGGER, 128, 120, ""},
        {SCRIPT_TRIGGER_OFF, 0, 0, ""},
        {SCRIPT_WAIT, 5, 0, ""},
    };
    const int n = (int)(sizeof want / sizeof want[0]);
    ASSERT_EQ(script_get_command_count(), n);
    const ScriptCommand* c = script_get_commands();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(c[i].kind, want[i].kind) << "command " << i;
        EXPECT_EQ(c[i].arg, want[i].arg) << "command " << i;
        EXPECT_EQ(c[i].value, want[i].value) << "command " << i;
        EXPECT_STREQ(c[i].text.c_str(), want[i].text) << "command " << i;
    }
}

// The lines of stderr text, each with its newline.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Each bad line gets one message, naming the file, the line and why; a
// command short of an operand is named with the operand it lacks.
TEST(ScriptParse, BadLinesAreReportedWithTheirNumberAndSkipped) {
    std::string text =
        "HOLD\n"                  // 1: too few words
        "WAIT_RAM8 10\n"          // 2: its value missing
        "JUMP 3\n"                // 3: unknown
        "HOLD X\n"                // 4: unknown button
        "WRITE_RAM8 2000 1\n"     // 5: beyond work RAM
        "WRITE_SRAM8 4000 1\n"    // 6: not cartridge RAM
        "DUMP_RAM -1 4\n"         // 7
        + std::string(300, 'W') + "\n"  // 8: overlong
        "HOLD B\n";               // 9: fine
    testing::internal::CaptureStderr();
    load(text);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(script_get_command_count(), 1);
    EXPECT_EQ(script_get_commands()[0].value, 0x40);
    EXPECT_EQ(lines_of(err), (std::vector<std::string>{
                                 "[Script] test.txt line 1 skipped: HOLD: missing button\n",
                                 "[Script] test.txt line 2 skipped: WAIT_RAM8: missing value\n",
                                 "[Script] test.txt line 3 skipped: unknown command JUMP\n",
                                 "[Script] test.txt line 4 skipped: unknown button X\n",
                                 "[Script] test.txt line 5 skipped: address 2000 out of range\n",
                                 "[Script] test.txt line 6 skipped: address 4000 out of range\n",
                                 "[Script] test.txt line 7 skipped: address -1 out of range\n",
                                 "[Script] test.txt line 8 skipped: longer than 255 characters\n",
                             }));
    // The lines skipped leave the run's exit code alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_to_exit(), 0);
    testing::internal::GetCapturedStdout();
}

// A script of many bad lines: the first ten of each kind are reported, the
// rest counted in one line at the end of the load, so what a load writes
// stays small however many there are. Skipped lines leave the good ones
// loaded and the exit code alone; lines that refuse the script still do.
TEST(ScriptParse, ManyBadLinesAreReportedFirstAndThenCounted) {
    const int kBad = 100000;
    std::string text;
    for (int i = 0; i < kBad; ++i) {
        text += i % 2 ? "HOLD X\n" : "JUMP\n";
        if (i % 10000 == 0) text += "WRITE_RAM8 20 " + std::to_string(i / 10000) + "\n";  // 10 good lines
    }
    testing::internal::CaptureStderr();
    ASSERT_EQ(script_load_text(text.data(), text.size(), "junk.txt"), 1);
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> want;
    // Lines 1 (JUMP), 2 (the good one), 3 (HOLD X), 4 (JUMP), ...
    for (int i = 0, line = 1; i < 10; ++i, ++line) {
        if (line == 2) ++line;
        want.push_back("[Script] junk.txt line " + std::to_string(line) + " skipped: " +
                       (i % 2 ? "unknown button X\n" : "unknown command JUMP\n"));
    }
    want.push_back("[Script] junk.txt: " + std::to_string(kBad - 10) + " more bad lines skipped, " +
                   std::to_string(kBad) + " in all\n");
    EXPECT_EQ(lines_of(err), want);
    EXPECT_LT(err.size(), 1000u);
    ASSERT_EQ(script_get_command_count(), 10);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_to_exit(), 0);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Script] WRITE_RAM8 $020=09\n"), std::string::npos) << out;
    EXPECT_EQ(g_ram[0x20], 9);

    // Lines that keep the script from loading: the first ten named, then
    // the count, then the verdict.
    std::string refused = "WAIT 1\n";
    for (int i = 0; i < kBad; ++i) refused += "EXIT 300\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(script_load_text(refused.data(), refused.size(), "exits.txt"), 0);
    err = testing::internal::GetCapturedStderr();
    want.clear();
    for (int line = 2; line < 12; ++line)
        want.push_back("[Script] exits.txt line " + std::to_string(line) + ": exit code 300 is outside 0-255\n");
    want.push_back("[Script] exits.txt: " + std::to_string(kBad - 10) + " more lines that keep it from loading, " +
                   std::to_string(kBad) + " in all\n");
    want.push_back("[Script] exits.txt not loaded\n");
    EXPECT_EQ(lines_of(err), want);
}

TEST(ScriptParse, LongScriptsKeepEveryCommandAndTheirExit) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "WAIT 1\n";
    text += "EXIT 7\n";
    testing::internal::CaptureStdout();
    load(text);
    EXPECT_EQ(script_get_command_count(), 5001);
    EXPECT_EQ(run_to_exit(), 7);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

// A refused script leaves the one loaded before it running as it was.
void expect_refused(const std::function<int()>& load_it, const std::string& message) {
    load("HOLD A\nWAIT 100\n");
    testing::internal::CaptureStdout();
    script_tick(0, g_ram);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_it(), 0) << message;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(script_get_command_count(), 2);
    EXPECT_EQ(script_get_buttons(), 0x80);
    EXPECT_EQ(script_check_exit(), -1);
}

TEST(ScriptParse, ExitCodesOutsideAByteAreRefused) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"EXIT 256", "[Script] t.txt line 3: exit code 256 is outside 0-255\n"},
        {"EXIT -1", "[Script] t.txt line 3: exit code -1 is outside 0-255\n"},
        {"EXIT 99999999999", "[Script] t.txt line 3: exit code 99999999999 is outside 0-255\n"},
        {"exit 4294967296", "[Script] t.txt line 3: exit code 4294967296 is outside 0-255\n"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("WAIT 2\n# note\n") + c.line + "\nWAIT 3\n";
        expect_refused([&] { return script_load_text(text.data(), text.size(), "t.txt"); }, c.message);
    }
}

TEST(ScriptParse, FilesThatCannotBeUsedAreRefusedWithTheReason) {
    TempDir dir;
    expect_refused([] { return script_load("/nonexistent/dir/script.txt"); },
                   "[Script] Cannot open: /nonexistent/dir/script.txt: No such file or directory\n");
    expect_refused([&] { return script_load(dir.path.c_str()); },
                   "[Script] Cannot open: " + dir.path + ": Is a directory\n");
    // Over 16 MiB, even of comments only.
    std::string big = dir / "big.txt";
    {
        std::string block(1 << 20, '#');
        for (size_t i = 79; i < block.size(); i += 80) block[i] = '\n';
        FILE* f = fopen(big.c_str(), "w");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 16; ++i) fwrite(block.data(), 1, block.size(), f);
        fputs("\n", f);
        fclose(f);
    }
    expect_refused([&] { return script_load(big.c_str()); },
                   "[Script] " + big + ": larger than 16777216 bytes, not loaded\n");
    // The same bound on a stream whose size is not known beforehand.
    const std::string blank(16 * 1024 * 1024 + 1, '\n');
    expect_refused([&] { return script_load_text(blank.data(), blank.size(), "stream"); },
                   "[Script] stream: larger than 16777216 bytes, not loaded\n");
    // More commands than a script may hold.
    std::string many;
    many.reserve((size_t)(SCRIPT_MAX_COMMANDS + 1) * 5);
    for (int i = 0; i <= SCRIPT_MAX_COMMANDS; ++i) many += "EXIT\n";
    expect_refused([&] { return script_load_text(many.data(), many.size(), "many"); },
                   "[Script] many: more than 1000000 commands, not loaded\n");
}

TEST(ScriptTick, WaitTiming) {
    // WAIT 1 does not wait: the press is released in the same tick.
    load("HOLD START\nWAIT 1\nRELEASE START\nWAIT 10\n");
    for (int b : run_frames(0, 5)) EXPECT_EQ(b, 0);
    // WAIT 2 gives one frame with Start held.
    load("HOLD START\nWAIT 2\nRELEASE START\nWAIT 10\n");
    EXPECT_EQ(run_frames(0, 4), (std::vector<int>{0, 0x10, 0, 0, 0}));
    // WAIT 60 first at frame 0: the next command runs in the tick of frame 59.
    load("WAIT 60\nHOLD A\nWAIT 10\n");
    std::vector<int> b = run_frames(0, 61);
    EXPECT_EQ(b[59], 0);
    EXPECT_EQ(b[60], 0x80);
    // Zero and negative waits go on at once.
    load("WAIT 0\nWAIT -5\nHOLD B\nWAIT 10\n");
    EXPECT_EQ(run_frames(0, 1), (std::vector<int>{0, 0x40}));
}

TEST(ScriptTick, ExitCodes) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tk_machine_start(tk_cart_new()));  // a cartridge for the states
    testing::internal::GetCapturedStdout();
    memset(g_ram, 0, TK_RAM_SIZE);
    TempDir dir;
    const std::string saved = "SAVE_STATE " + (dir / "ok.sav") + "\n";
    const std::string good[] = {saved + "EXIT 0\n", saved + "LOAD_STATE " + (dir / "ok.sav") + "\n"};
    const struct {
        const char* script;
        int code;
    } cases[] = {
        {"", 0},
        {"EXIT 3\nHOLD A\n", 3},
        {"ASSERT_RAM8 10 00\n", 0},
        {"ASSERT_RAM8 10 01\n", 1},
        {"ASSERT_RAM8 10 01\nEXIT 0\n", 1},
        {"ASSERT_RAM8 10 01\nEXIT 4\n", 4},
        {"WAIT_RAM8 10 01\n", 1},
        {"WAIT_RAM8 10 01\nEXIT 0\n", 1},
        {"WAIT_RAM8 10 00\nEXIT 0\n", 0},
        // States that cannot be written or read fail the script.
        {"SAVE_STATE /nonexistent-dir/s.sav\n", 1},
        {"SAVE_STATE /nonexistent-dir/s.sav\nEXIT 0\n", 1},
        {"SAVE_STATE /nonexistent-dir/s.sav\nEXIT 5\n", 5},
        {"LOAD_STATE /nonexistent-dir/s.sav\nEXIT 0\n", 1},
        {good[0].c_str(), 0},
        {good[1].c_str(), 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        load(c.script);
        int code = run_to_exit();
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.script << out << err;
    }
    load("EXIT 3\nHOLD A\n");
    run_to_exit();
    EXPECT_EQ(script_get_buttons(), 0) << "commands after EXIT never run";
}

// File names are used whole, however long, up to what the system takes:
// a 200-character state name saves and loads that very file.
TEST(ScriptTick, LongFileNamesAreUsedWhole) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tk_machine_start(tk_cart_new()));
    testing::internal::GetCapturedStdout();
    TempDir dir;
    const std::string name = dir / (std::string(196, 's') + ".sav");
    ASSERT_EQ(name.size() > 200, true);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    load("SAVE_STATE " + name + "\nLOAD_STATE " + name + "\nEXIT 0\n");
    ASSERT_EQ(script_get_command_count(), 3);
    EXPECT_EQ(script_get_commands()[0].text, name);
    int code = run_to_exit();
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    struct stat st;
    EXPECT_EQ(stat(name.c_str(), &st), 0) << "written under its whole name";
    EXPECT_EQ(stat(name.substr(0, dir.path.size() + 1 + 127).c_str(), &st), -1) << "not under a cut one";
}

// A name longer than the system takes is refused when the script loads,
// naming its line; so is a file of NUL bytes past the size bound.
TEST(ScriptParse, NamesBeyondTheSystemsLimitAndEndlessFilesAreRefused) {
    for (const char* cmd : {"SAVE_STATE", "LOAD_STATE", "SCREENSHOT"}) {
        SCOPED_TRACE(cmd);
        const std::string text = "WAIT 1\n" + std::string(cmd) + " /tmp/" + std::string(PATH_MAX, 'n') + "\nEXIT 0\n";
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(script_load_text(text.data(), text.size(), "s.txt"), 0);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[Script] s.txt line 2: file name longer than " + std::to_string(PATH_MAX - 1) +
                           " characters"),
                  std::string::npos)
            << err;
    }
    // The longest name the system takes is kept whole.
    const std::string fits = "/" + std::string(PATH_MAX - 2, 'f');
    const std::string ok = "SAVE_STATE " + fits + "\n";
    testing::internal::CaptureStdout();
    ASSERT_EQ(script_load_text(ok.data(), ok.size(), "s.txt"), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(script_get_commands()[0].text, fits);

    alarm(60);  // reading for ever ends the test here
    testing::internal::CaptureStderr();
    EXPECT_EQ(script_load("/dev/zero"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    alarm(0);
    EXPECT_NE(err.find("[Script] /dev/zero: larger than 16777216 bytes, not loaded"), std::string::npos) << err;
    // NUL bytes inside a line: the line is named and skipped.
    const std::string nul("HOLD A\nHO\0LD B\nHOLD START\n", 25);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_EQ(script_load_text(nul.data(), nul.size(), "n.txt"), 1);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(script_get_command_count(), 2);
    EXPECT_EQ(err, "[Script] n.txt line 2 skipped: a NUL byte in it\n");
}

TEST(ScriptTick, AScreenshotTheHostCouldNotWriteFailsTheScript) {
    // The host writes the picture after the tick that asked for it and
    // before it reads the exit code of that same tick.
    const struct {
        const char* script;
        bool written;
        int code;
    } cases[] = {
        {"SCREENSHOT /x/a.png\nEXIT 0\n", false, 1},
        {"SCREENSHOT /x/a.png\n", false, 1},
        {"SCREENSHOT /x/a.png\nEXIT 2\n", false, 2},
        {"SCREENSHOT /x/a.png\nEXIT 0\n", true, 0},
    };
    char name[256];
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        load(c.script);
        script_tick(0, g_ram);
        ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
        if (!c.written) script_screenshot_failed(name);
        EXPECT_EQ(script_check_exit(), c.code) << c.script;
        EXPECT_EQ(script_check_exit(), c.code) << "asked again";
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (!c.written) {
            EXPECT_NE(err.find("[Shot] Failed to write /x/a.png\n"), std::string::npos) << err;
        }
    }
}

TEST(ScriptTick, WaitRam8SatisfiedOrTimedOut) {
    memset(g_ram, 0, TK_RAM_SIZE);
    load("WAIT_RAM8 0x20 07\nHOLD A\nWAIT 100\n");
    run_frames(1, 10);
    EXPECT_EQ(script_get_buttons(), 0);
    g_ram[XFER_QUEUE_WR] = 7;
    run_frames(11, 11);
    EXPECT_EQ(script_get_buttons(), 0x80);
    // Never satisfied: gives up 1,801 frames after it began.
    g_ram[XFER_QUEUE_WR] = 0;
    load("WAIT_RAM8 0x20 07\nHOLD A\nWAIT 100\n");
    testing::internal::CaptureStderr();
    run_frames(1, 1801);
    EXPECT_EQ(script_get_buttons(), 0);
    run_frames(1802, 1802);
    EXPECT_EQ(script_get_buttons(), 0);
    run_frames(1803, 1803);
    EXPECT_EQ(script_get_buttons(), 0x80);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Script] WAIT_RAM8 $020==07 TIMEOUT (got 00)"),
              std::string::npos);
}

TEST(ScriptTick, ANewScriptsWaitStartsAtItsOwnFirstFrame) {
    // A script replaced while its WAIT_RAM8 was pending must not hand the
    // old wait's start frame to the new script's first wait.
    memset(g_ram, 0, TK_RAM_SIZE);
    load("WAIT_RAM8 0x20 07\nHOLD A\n");
    run_frames(1, 1000);
    load("WAIT_RAM8 0x20 07\nHOLD A\n");
    testing::internal::CaptureStderr();
    run_frames(2000, 3000);
    EXPECT_EQ(script_get_buttons(), 0) << "still waiting 1,000 frames into the new script";
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("TIMEOUT"), std::string::npos);
}

TEST(ScriptTick, RamCommandsAndDump) {
    memset(g_ram, 0, TK_RAM_SIZE);
    for (int i = 0; i < 8; ++i) g_ram[0x7F8 + i] = (uint8_t)(0xA0 + i);
    load("WRITE_RAM8 123 5A\nWRITE_SRAM8 7FFF 66\nDUMP_RAM 7F8 20\nWAIT 5\n");
    testing::internal::CaptureStdout();
    script_tick(0, g_ram);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ram[CHANNEL_HOLD], 0x5A);
    EXPECT_EQ(g_sram[0x1FFF], 0x66);
    EXPECT_NE(out.find("[Script] WRITE_SRAM8 $7FFF=66\n"), std::string::npos);
    EXPECT_NE(out.find("[Script] DUMP_RAM $7F8-817:\n  $7F8: A0 A1 A2 A3 A4 A5 A6 A7\n"), std::string::npos) << out;
}

TEST(ScriptTick, ScreenshotsAndTrigger) {
    // Names without a drive or a leading slash, and names in C:/temp/, go
    // to the system's temporary directory.
    TempDir tmp;
    const char* old_tmpdir = getenv("TMPDIR");
    std::string kept = old_tmpdir ? old_tmpdir : "";
    setenv("TMPDIR", tmp.path.c_str(), 1);
    char name[256];
    script_set_screenshot_prefix("run_");
    load("SCREENSHOT\nSCREENSHOT /abs/b.png\nWAIT 2\nSCREENSHOT c.png\nWAIT 2\nSCREENSHOT D:/x.png\n"
         "TRIGGER\nTRIGGER_OFF\nTRIGGER 30 40\nWAIT 5\n");
    script_tick(0, g_ram);
    ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
    EXPECT_STREQ(name, "/abs/b.png") << "the second request in a tick replaces the first";
    EXPECT_EQ(script_wants_screenshot(name, sizeof name), 0);
    script_tick(1, g_ram);
    ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), tmp / "c.png");
    script_tick(2, g_ram);
    testing::internal::CaptureStderr();
    EXPECT_EQ(script_wants_screenshot(name, 8), 0) << "a cut name would be another file";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Shot] Path too long, not written: D:/x.png\n");
    EXPECT_EQ(script_wants_screenshot(name, sizeof name), 0) << "the request is dropped";
    EXPECT_EQ(g_zapper.trigger, 1);
    EXPECT_EQ(g_zapper.x, 30);
    EXPECT_EQ(g_zapper.y, 40);
    EXPECT_EQ(script_has_trigger_override(), 1);
    script_set_screenshot_prefix(nullptr);
    load("SCREENSHOT\nWAIT 2\nSCREENSHOT C:/temp/sub/e.png\nWAIT 2\nSCREENSHOT c:\\TEMP\\f.png\nWAIT 2\n");
    testing::internal::CaptureStdout();
    script_tick(0, g_ram);
    ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
    EXPECT_EQ(std::string(name).rfind(tmp / "nes_script_", 0), 0u) << name;
    script_tick(1, g_ram);
    ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), tmp / "sub/e.png");
    script_tick(2, g_ram);
    ASSERT_EQ(script_wants_screenshot(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), tmp / "f.png");
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Script] SCREENSHOT -> " + (tmp / "sub/e.png") + "\n"), std::string::npos)
        << "the message shows where the file goes: " << out;
    if (old_tmpdir)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(ScriptTick, TurboCommands) {
    runner_install_hooks();  // TURBO reaches the host through the tools' hook
    load("TURBO ON\nWAIT 2\nTURBO OFF\nWAIT 5\n");
    script_tick(0, g_ram);
    EXPECT_EQ(g_turbo, 1);
    script_tick(1, g_ram);
    EXPECT_EQ(g_turbo, 0);
}

}  // namespace
