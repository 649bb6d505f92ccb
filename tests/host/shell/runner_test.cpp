// Runner: option scan and iNES loading (in process), bad cartridges through
// the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_layer/game.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"

namespace {

// Holds one scan's results as owned copies. accepted is what runner_scan_options returned,
// tcp_port comes from the game layer's options, and every other field comes from g_options.
struct Scan {
    int accepted;
    uint8_t debug;
    int smoke, interval;
    std::string output, script, record, loadstate;
    int tcp_port;
};

// Turns a null option pointer into the text "(null)", so an unset path compares equal to the
// "(null)" entries in the tables. Building a std::string from a null pointer is undefined.
std::string str(const char* s) { return s ? s : "(null)"; }

// The option scan over the words; its standard error into *err when given.
Scan scan(std::vector<std::string> words, std::string* err = nullptr) {
    // Both resets come before the scan, so options left over from an earlier case cannot show
    // through. The game layer is reset only here, which is why the tests reset it again once their
    // loop ends.
    runner_reset();
    game_layer_reset();
    // The option words start at index 2, after the program name and the cartridge path. That index
    // is the start position passed to runner_scan_options below.
    words.insert(words.begin(), {"prog", "game.nes"});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // Ends the vector with a null entry, as a real argv is.
    argv.push_back(nullptr);
    // Standard output is captured too, so notices such as the debug one do not reach the test log.
    // Only standard error is kept.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Returns 1 when the whole line is accepted and 0 when a value is refused, as the tables below
    // expect.
    int accepted = runner_scan_options((int)words.size(), argv.data(), 2);
    std::string e = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    if (err) *err = e;
    GameLayerOptions g;
    // The TCP port is held by the game layer, not by g_options, so it is read back here after the
    // scan.
    game_layer_get_options(&g);
    // The words live in `words`; copy what the runner kept by reference.
    const HostOptions& o = g_options;
    // Everything is copied into the Scan before runner_reset and before `words` is destroyed on
    // return.
    Scan s{accepted, o.debug_mode, o.smoke_frames, o.smoke_interval, str(o.smoke_output), str(o.script_path),
           str(o.record_path), str(o.loadstate_path), g.tcp_port};
    // Resets again on the way out, so g_options holds no pointer into `words` after this function
    // returns.
    runner_reset();
    return s;
}

// Each row lists the words and the values expected after the scan. The first row gives the
// defaults: no debug, no smoke frames, interval 100, no output or script path, and port 4370.
TEST(RunnerOptions, Table) {
    struct Case {
        std::vector<std::string> words;
        uint8_t debug;
        int smoke, interval;
        const char* output;
        const char* script;
        int tcp_port;
    };
    // Worked row: "--bogus --debug stray --smoke 4" gives debug 1 and smoke 4. Neither "--bogus"
    // nor "stray" swallows the word after it.
    const Case cases[] = {
        {{}, 0, 0, 100, "(null)", "(null)", 4370},
        {{"--smoke", "300", "--smoke-interval", "7", "--smoke-output", "r.json"}, 0, 300, 7, "r.json", "(null)", 4370},
        // A value option takes the next word whatever it looks like.
        {{"--script", "--debug"}, 0, 0, 100, "(null)", "--debug", 4370},
        {{"--debug", "--smoke-output", "-"}, 1, 0, 100, "-", "(null)", 4370},
        // Game options: the value is consumed and the scan resumes after it.
        {{"--tcp-port", "5000", "--debug"}, 1, 0, 100, "(null)", "(null)", 5000},
        {{"--tile-dump", "--smoke", "9"}, 0, 9, 100, "(null)", "(null)", 4370},
        // Unknown words are ignored and the next word is examined on its own.
        {{"--bogus", "--debug", "stray", "--smoke", "4"}, 1, 4, 100, "(null)", "(null)", 4370},
        // The last occurrence wins.
        {{"--smoke", "5", "--script", "a", "--smoke", "7", "--script", "b"}, 0, 7, 100, "(null)", "b", 4370},
        // The edges of the ranges.
        {{"--smoke", "2147483647", "--smoke-interval", "1", "--tcp-port", "65535"}, 0, 2147483647, 1, "(null)",
         "(null)", 65535},
        {{"--smoke", "+12", "--tcp-port", "0"}, 0, 12, 100, "(null)", "(null)", 0},
    };
    // The label joins the words with spaces, so a failure names its row.
    for (const Case& c : cases) {
        std::string label;
        for (auto& w : c.words) label += w + " ";
        Scan s = scan(c.words);
        EXPECT_EQ(s.accepted, 1) << label;
        EXPECT_EQ(s.debug, c.debug) << label;
        EXPECT_EQ(s.smoke, c.smoke) << label;
        EXPECT_EQ(s.interval, c.interval) << label;
        EXPECT_EQ(s.output, c.output) << label;
        EXPECT_EQ(s.script, c.script) << label;
        EXPECT_EQ(s.tcp_port, c.tcp_port) << label;
    }
    // scan resets only the runner on exit, so without this the last row's port would stay in the
    // game layer.
    game_layer_reset();
}

// Every word that no option takes draws one warning naming it; taken words
// draw none.
TEST(RunnerOptions, UntakenWordsAreNamed) {
    // Each row expects standard error exactly.
    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    // In the first row "5" and "5000" are taken as values and draw no warning. In the second,
    // "--scirpt" is unknown and takes no value, so "play.txt" is warned about separately. A word
    // starting with '-' is called an unknown option; any other word is an unexpected argument.
    const Case cases[] = {
        {{"--smoke", "5", "--tcp-port", "5000", "--tile-dump", "--verify", "--debug"}, ""},
        {{"--scirpt", "play.txt"},
         "[Runner] Warning: unknown option '--scirpt' (ignored)\n"
         "[Runner] Warning: unexpected argument 'play.txt' (ignored)\n"},
        {{"-x"}, "[Runner] Warning: unknown option '-x' (ignored)\n"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& w : c.words) label += w + " ";
        std::string err;
        EXPECT_EQ(scan(c.words, &err).accepted, 1) << label;
        EXPECT_EQ(err, c.err) << label;
    }
    game_layer_reset();
}

// A missing value, or a number that is not a whole number within its
// option's range, refuses the whole command line: nothing after it is read.
TEST(RunnerOptions, BadValuesAreRefused) {
    struct Bad {
        std::vector<std::string> words;
        const char* err;
    };
    // The ranges are 1 to 2147483647 for --smoke and --smoke-interval, and 0 to 65535 for
    // --tcp-port. A signed number such as "-5" is reported as out of range. A leading space, a
    // trailing letter or a decimal point is reported as not a whole number. A value too large for
    // any integer type is still reported as out of range, echoed as typed.
    const Bad bad[] = {
        {{"--smoke"}, "[Runner] option '--smoke' needs a value (N)\n"},
        {{"--script"}, "[Runner] option '--script' needs a value (FILE)\n"},
        {{"--debug", "--smoke-output"}, "[Runner] option '--smoke-output' needs a value (FILE)\n"},
        {{"--smoke", "0"}, "[Runner] --smoke: 0 is out of range (1 to 2147483647)\n"},
        {{"--smoke", "-5"}, "[Runner] --smoke: -5 is out of range (1 to 2147483647)\n"},
        {{"--smoke", "abc"}, "[Runner] --smoke: 'abc' is not a whole number (1 to 2147483647)\n"},
        {{"--smoke", "5x"}, "[Runner] --smoke: '5x' is not a whole number (1 to 2147483647)\n"},
        {{"--smoke", " 5"}, "[Runner] --smoke: ' 5' is not a whole number (1 to 2147483647)\n"},
        {{"--smoke", "5.0"}, "[Runner] --smoke: '5.0' is not a whole number (1 to 2147483647)\n"},
        {{"--smoke", "2147483648"}, "[Runner] --smoke: 2147483648 is out of range (1 to 2147483647)\n"},
        {{"--smoke", "99999999999999999999999999"},
         "[Runner] --smoke: 99999999999999999999999999 is out of range (1 to 2147483647)\n"},
        {{"--smoke-interval", "0"}, "[Runner] --smoke-interval: 0 is out of range (1 to 2147483647)\n"},
        {{"--smoke", "1", "--smoke-interval", "-2147483648"},
         "[Runner] --smoke-interval: -2147483648 is out of range (1 to 2147483647)\n"},
        {{"--tcp-port", "-1"}, "[Runner] --tcp-port: -1 is out of range (0 to 65535)\n"},
        {{"--tcp-port", "70000", "--debug"}, "[Runner] --tcp-port: 70000 is out of range (0 to 65535)\n"},
    };
    // In "--tcp-port 70000 --debug" debug stays 0, because the refusal comes first. In "--debug
    // --smoke-output" debug is 1, because --debug was read before the missing value.
    for (const Bad& b : bad) {
        std::string label;
        for (auto& w : b.words) label += w + " ";
        std::string err;
        Scan s = scan(b.words, &err);
        EXPECT_EQ(s.accepted, 0) << label;
        EXPECT_EQ(err, b.err) << label;
        EXPECT_EQ(s.debug, b.words[0] == "--debug" ? 1 : 0) << label;  // nothing after the refusal
    }
    game_layer_reset();
}

// Checks runner_help_requested apart from the scan. It must skip the values of value options, so
// "--script --help" names a script, and it matches only the exact word, so "--help2" is not help.
TEST(RunnerOptions, HelpIsSeenOnlyAsAnOption) {
    struct Case {
        std::vector<std::string> words;
        int help;
    } cases[] = {
        {{"--help"}, 1},
        {{"--smoke", "5", "--help"}, 1},
        {{"--script", "--help"}, 0},  // the script's name
        {{"--help2"}, 0},
        {{}, 0},
    };
    // This argv has no null terminator, so the count alone bounds the words.
    for (auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), {"prog", "game.nes"});
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        EXPECT_EQ(runner_help_requested((int)argv.size(), argv.data(), 2), c.help) << (c.words.empty() ? "" : c.words[0]);
    }
}

// Shows that the scan itself prints the debug notice, on standard output in this in-process call.
TEST(RunnerOptions, DebugNotice) {
    runner_reset();
    std::vector<std::string> words{"prog", "g.nes", "--debug"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    // The count is 3 exactly: program name, cartridge path and "--debug", with scanning starting
    // at index 2.
    EXPECT_EQ(runner_scan_options(3, argv.data(), 2), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Debug] OAM debug window enabled\n");
    runner_reset();
}

// Each test gets its own temporary directory. The runner is reset before and after, so bank counts
// from another test are never seen.
class RunnerLoad : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = tk_temp_dir();
        runner_reset();
    }
    void TearDown() override { runner_reset(); }
    // Loads a file; returns the result with the captured streams.
    int load(const std::string& path, std::string* out = nullptr, std::string* err = nullptr) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int ok = cartridge_load(path.c_str());
        std::string o = testing::internal::GetCapturedStdout();
        std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return ok;
    }
};

// Four 16 KB PRG banks and no CHR. Mapper $41 is printed in decimal as 65.
TEST_F(RunnerLoad, PrintsHeaderAndVectorsAndMapsBanks) {
    TkCart c = tk_cart_new(4, 0, 0x41);  // mapper $41 from both nibbles
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xFFF0);
    tk_cart_put(c, 2, 0x8000, {0x77});
    std::string out;
    ASSERT_EQ(load(tk_cart_write(c, dir + "/a.nes"), &out), 1);
    // rfind with position 0 tests that the output begins with these two lines.
    EXPECT_EQ(out.rfind("[Runner] ROM: 4 PRG banks x 16KB, 0 CHR banks x 8KB, Mapper 65\n"
                        "[Runner] Vectors: NMI=$C999 RESET=$C913 IRQ=$FFF0\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(cartridge_prg_bank_count(), 4);
    EXPECT_EQ(g_chr_is_rom, 0);
    EXPECT_EQ(mapper_get_type(), 0x41);
    ASSERT_NE(cartridge_prg_bank_rw(2), nullptr);
    EXPECT_EQ(cartridge_prg_bank_rw(2)[0], 0x77);
    // The last bank holds the vectors at offset $3FFA, which is $FFFA minus $C000. The NMI vector
    // $C999 is stored low byte first, so $99 is read there.
    EXPECT_EQ(cartridge_prg_bank_rw(3)[0x3FFA], 0x99);
    // Bank indexes run from 0 to count - 1. Index -1 and index 4 (the count) both give null.
    EXPECT_EQ(cartridge_prg_bank_rw(-1), nullptr);
    EXPECT_EQ(cartridge_prg_bank_rw(4), nullptr);
}

// With two banks, bank 1 is seen at $C000. A byte written through the bank pointer at $0123 is
// read on the bus at $C123, so the bus reads the same memory that cartridge_prg_bank_rw returns.
TEST_F(RunnerLoad, PatchedPrgIsWhatTheBusReads) {
    TkCart c = tk_cart_new(2, 0, 0);
    ASSERT_TRUE(tk_machine_start(c));
    cartridge_prg_bank_rw(1)[0x0123] = 0x5C;
    EXPECT_EQ(nes_read(0xC123), 0x5C);
}

TEST_F(RunnerLoad, TrainerIsSkipped) {
    TkCart c = tk_cart_new(1, 0, 0);
    // Setting the trainer flag puts 512 bytes between the 16-byte header and the PRG data.
    tk_cart_set_trainer(c, 1, 0xAA);
    tk_cart_put(c, 0, 0x8000, {0x42});
    std::vector<uint8_t> file = tk_cart_bytes(c);
    ASSERT_EQ(file[528], 0x42);  // the first PRG byte sits at 16 + 512
    ASSERT_EQ(load(tk_write_file(dir + "/t.nes", file)), 1);
    EXPECT_EQ(cartridge_prg_bank_rw(0)[0], 0x42);
}

// Two 8 KB CHR banks make the 16384 bytes in the message.
TEST_F(RunnerLoad, ChrBanksFillPatternMemory) {
    TkCart c = tk_cart_new(1, 2, 0);
    tk_cart_put_chr(c, 0, 0, {0x11});
    tk_cart_put_chr(c, 1, 0, {0x22});
    std::string out;
    // Pattern memory is zeroed first, so the 0x11 seen later can only come from the load.
    memset(g_chr_ram, 0, sizeof g_chr_ram);
    ASSERT_EQ(load(tk_cart_write(c, dir + "/c.nes"), &out), 1);
    EXPECT_NE(out.find("[Runner] CHR ROM: loaded 16384 bytes (2 banks)\n"), std::string::npos);
    EXPECT_EQ(g_chr_is_rom, 1);
    EXPECT_EQ(g_chr_ram[0], 0x11);
}

// Bytes past the sizes the header declares are ignored, not refused.
TEST_F(RunnerLoad, LongerFileIsAccepted) {
    std::vector<uint8_t> b = tk_cart_bytes(tk_cart_new(1, 0, 0));
    b.resize(b.size() + 1000, 0x33);
    EXPECT_EQ(load(tk_write_file(dir + "/l.nes", b)), 1);
}

TEST_F(RunnerLoad, BadInputIsRefusedWithAMessage) {
    // The reference image has 2 PRG banks, 1 CHR bank and mapper 1. Each case edits a copy made by
    // `with`.
    std::vector<uint8_t> good = tk_cart_bytes(tk_cart_new(2, 1, 1));
    auto with = [&](std::vector<uint8_t> b, auto edit) {
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* err;
    };
    // Header bytes 0 to 3 are the magic "NES" followed by $1A, byte 4 is the PRG bank count, byte
    // 5 the CHR bank count, and bit value 4 of byte 6 the trainer flag. Worked sizes: 2 PRG banks
    // need 32768 bytes after the header, so 20000 is short. Removing 100 bytes cannot hold a
    // 512-byte trainer. 255 banks of each kind ask for far more than the file holds.
    std::vector<Case> cases = {
        {"empty file", {}, "Not an iNES ROM\n"},
        {"short header", {'N', 'E', 'S', 0x1A, 1}, "Not an iNES ROM\n"},
        {"NES without $1A", with(good, [](auto& b) { b[3] = 0x1B; }), "Not an iNES ROM\n"},
        {"lower-case magic", with(good, [](auto& b) { b[0] = 'n'; }), "Not an iNES ROM\n"},
        {"no PRG bank", with(good, [](auto& b) { b[4] = 0; }), "declares no PRG banks"},
        {"PRG cut short", std::vector<uint8_t>(good.begin(), good.begin() + 16 + 20000), "too short"},
        {"CHR cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "too short"},
        {"trainer flag, no room", with(good, [](auto& b) { b.resize(b.size() - 100); b[6] |= 4; }), "too short"},
        {"header declares 255 banks", with(good, [](auto& b) { b[4] = 255; b[5] = 255; }), "too short"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(load(tk_write_file(dir + "/bad.nes", c.bytes), nullptr, &err), 0) << c.name;
        EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": " << err;
        // A refused load leaves no banks counted.
        EXPECT_EQ(cartridge_prg_bank_count(), 0) << c.name;
    }
}

// Files that are no cartridge are refused with the reason; a FIFO or a
// device is never opened for a blocking read.
TEST_F(RunnerLoad, OnlyRegularFilesAreOpened) {
    std::string fifo = dir + "/fifo.nes";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link to the FIFO is followed and then refused by the type of its target. Refusing by type
    // means the FIFO is never opened to wait for a writer.
    std::string link = dir + "/link.nes";
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    struct Case {
        std::string path, err;
    } cases[] = {
        {dir + "/missing.nes", "Cannot open " + dir + "/missing.nes: No such file or directory\n"},
        {dir, "Cannot open " + dir + ": it is a directory\n"},
        {fifo, "Cannot open " + fifo + ": not a regular file\n"},
        {link, "Cannot open " + link + ": not a regular file\n"},
        {"/dev/zero", "Cannot open /dev/zero: not a regular file\n"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(load(c.path, nullptr, &err), 0) << c.path;
        EXPECT_EQ(err, c.err);
    }
    // A link to a good cartridge is followed.
    std::string good = tk_cart_write(tk_cart_new(1, 0, 0), dir + "/good.nes");
    ASSERT_EQ(symlink(good.c_str(), (dir + "/good-link.nes").c_str()), 0);
    EXPECT_EQ(load(dir + "/good-link.nes"), 1);
    // A file with mode 0 fails to open with the system's permission error.
    if (geteuid() != 0) {  // root reads every file
        ASSERT_EQ(chmod(good.c_str(), 0), 0);
        std::string err;
        EXPECT_EQ(load(good, nullptr, &err), 0);
        EXPECT_EQ(err, "Cannot open " + good + ": Permission denied\n");
    }
}

// Checks the same refusals end to end: the built program must exit with code 1 and print the
// reason. "--smoke 1" runs it without a window.
TEST(RunnerProgram, BadCartridgesExitWithOne) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    std::vector<uint8_t> good = tk_cart_bytes(tk_cart_new(2));
    std::vector<uint8_t> nomagic = good;
    // Replacing the $1A in the magic breaks it.
    nomagic[3] = 0;
    std::vector<uint8_t> noprg = good;
    noprg[4] = 0;
    struct Case {
        std::string path;
        const char* err;
    } cases[] = {
        {dir + "/none.nes", "Cannot open"},
        {tk_write_file(dir + "/m.nes", nomagic), "Not an iNES ROM"},
        {tk_write_file(dir + "/p.nes", noprg), "no PRG banks"},
        {tk_write_file(dir + "/s.nes", std::vector<uint8_t>(good.begin(), good.begin() + 5000)), "too short"},
    };
    for (const Case& c : cases) {
        TkRun r = tk_run_game({c.path, "--smoke", "1"}, dir);
        EXPECT_EQ(r.exit_code, 1) << c.path << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// An unknown video driver makes SDL_Init fail, while the dummy audio driver keeps audio out of the
// failure. The program must exit with 1 before the main loop starts.
TEST(RunnerProgram, FailedSdlStartExitsWithOne) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    std::string rom = tk_cart_write(tk_cart_new(8), dir + "/game.nes");
    TkRun r = tk_run_game({rom}, dir, 60, {"SDL_VIDEODRIVER=none-such", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("SDL_Init: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("[Runner] Starting main game loop"), std::string::npos);
}

// SDL's dummy video driver has no accelerated renderer: the game window and
// the debug windows draw with the software renderer, so that a scripted run
// needs no display.
TEST(RunnerProgram, ScriptedRunOnTheDummyVideoDriver) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    // The exit code 7 checked below comes from the script's EXIT line. The screenshot shows that
    // the software renderer drew a frame.
    std::string script = "WAIT 20\nSCREENSHOT " + (dir / "shot.png") + "\nWAIT 2\nEXIT 7\n";
    tk_write_file(dir / "play.txt", std::vector<uint8_t>(script.begin(), script.end()));
    // --debug opens the OAM and Watch windows, so the fallback is tested for the debug windows as
    // well.
    TkRun r = tk_run_game({rom, "--script", dir / "play.txt", "--debug"}, dir.path, 60,
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 7) << r.out << r.err;
    EXPECT_NE(r.out.find("[Runner] No accelerated renderer ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("using SDL's software renderer"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Runner] Starting main game loop"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Debug] OAM window created"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Debug] Watch window created"), std::string::npos) << r.out;
    // The renderer fallback leaves no SDL_CreateRenderer error on standard error.
    EXPECT_EQ(r.err.find("SDL_CreateRenderer"), std::string::npos) << r.err;
    EXPECT_GT(tk_read_file(dir / "shot.png").size(), 100u);
}

// A FIFO given as the cartridge ends the program at once instead of
// waiting for a writer.
TEST(RunnerProgram, FifoCartridgeIsRefused) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "game.nes").c_str(), 0600), 0);
    // With the 20-second limit, timed_out staying false shows the program did not block on the
    // FIFO.
    TkRun r = tk_run_game({dir / "game.nes", "--smoke", "1"}, dir.path, 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("game.nes: not a regular file"), std::string::npos) << r.err;
}

// The program refuses a port or a frame count that is not a whole number in
// range, or an option without its value, with code 1 before it starts; it
// names a mistyped option and goes on.
TEST(RunnerProgram, OptionMistakesAreReported) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_cart_write(tk_cart_new(8), dir / "game.nes");
    struct Case {
        std::vector<std::string> words;
        const char* err;
    } cases[] = {
        {{"--tcp-port", "70000", "--smoke", "1"}, "--tcp-port: 70000 is out of range (0 to 65535)"},
        {{"--tcp-port", "-1", "--smoke", "1"}, "--tcp-port: -1 is out of range (0 to 65535)"},
        {{"--smoke", "99999999999999"}, "--smoke: 99999999999999 is out of range"},
        {{"--smoke", "0"}, "--smoke: 0 is out of range (1 to 2147483647)"},
        {{"--smoke", "abc"}, "--smoke: 'abc' is not a whole number"},
        {{"--smoke", "5x"}, "--smoke: '5x' is not a whole number"},
        {{"--smoke"}, "option '--smoke' needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{rom};
        args.insert(args.end(), c.words.begin(), c.words.end());
        // Each bad case would run one smoke frame if accepted. The absence of the port and
        // headless messages shows nothing took effect before the refusal.
        TkRun r = tk_run_game(args, dir.path, 30);
        EXPECT_FALSE(r.timed_out) << c.err;
        EXPECT_EQ(r.exit_code, 1) << c.err << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("TCP port set to"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[Smoke] Headless mode"), std::string::npos) << r.out;
    }
    // A mistyped option is only a warning, and the run still ends with 0.
    TkRun r = tk_run_game({rom, "--smoke", "1", "--scirpt", "x.txt"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("[Runner] Warning: unknown option '--scirpt' (ignored)"), std::string::npos) << r.err;
}

// --help prints the usage text and ends with 0, without a cartridge and
// wherever it stands among the options.
TEST(RunnerProgram, HelpPrintsTheUsageText) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_cart_write(tk_cart_new(8), dir / "game.nes");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {rom, "--smoke", "1", "--help"}, {"--debug", "--help"}}) {
        // {"--debug", "--help"} has no cartridge path at all, yet must still print the usage text
        // and exit with 0.
        TkRun r = tk_run_game(args, dir.path, 30);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Usage: TarnwickGame game.nes [options]"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  --smoke N "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  --tcp-port PORT "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[Smoke] Headless mode"), std::string::npos) << r.out;
        // --help itself is never reported as an unknown option.
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
    }
}

// No word is dropped however many there are, and a cartridge path is used
// whole however long.
TEST(RunnerProgram, EveryWordAndTheWholePathAreUsed) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_cart_write(tk_cart_new(8), dir / "game.nes");
    std::vector<std::string> args{rom};
    // The 70 repeated words come before the smoke options. r.json is written only if the words at
    // the end are reached.
    for (int i = 0; i < 70; i++) args.push_back("--debug");
    args.insert(args.end(), {"--smoke", "1", "--smoke-output", dir / "r.json"});
    TkRun r = tk_run_game(args, dir.path, 30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_GT(tk_read_file(dir / "r.json").size(), 10u);

    // A path of 600 characters through nested directories: the whole path
    // opens; cut at 511 it would name another file.
    std::string deep = dir.path;
    // Each step adds 41 characters ('/' and 40 letters) and creates that directory, stopping at
    // 560 or more. With the 26-character file name added, the path is over 600 characters, as the
    // assertion checks.
    while (deep.size() < 560) {
        deep += "/dddddddddddddddddddddddddddddddddddddddd";
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    std::string long_rom = tk_cart_write(tk_cart_new(8), deep + "/game_with_a_long_name.nes");
    ASSERT_GT(long_rom.size(), 600u);
    r = tk_run_game({long_rom, "--smoke", "1"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Longer than the system takes: refused with the system's reason.
    std::string too_long = dir.path + "/" + std::string(5000, 'x') + ".nes";
    r = tk_run_game({too_long, "--smoke", "1"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
}

// Without a path and without rom.cfg the program says how to give one.
TEST(RunnerProgram, NoCartridgeSaysHowToGiveOne) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    // The fresh temporary directory is the working directory, so there is no rom.cfg to fall back
    // on.
    TkRun r = tk_run_game({"--smoke", "1"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("Give the path of an iNES cartridge image as the first argument"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("TarnwickGame game.nes [options]"), std::string::npos) << r.err;
    // The message offers no file picker.
    EXPECT_EQ(r.err.find("file picker"), std::string::npos) << r.err;
}

TEST(RunnerProgram, SmokeRunPrintsVectorsAndRunsHeadless) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    TkCart c = tk_cart_new(8);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xFFF0);
    std::string rom = tk_cart_write(c, dir + "/game.nes");
    // No display exists for this run: a headless run must not touch SDL.
    TkRun r = tk_run_game({rom, "--smoke", "2", "--debug"}, dir, 30, {"SDL_VIDEODRIVER=none-such"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The report is on standard output, so the logs are on standard error.
    EXPECT_EQ(r.out.rfind("{\n  \"frames_run\": 2,", 0), 0u) << r.out;
    EXPECT_NE(r.err.find("[Runner] Vectors: NMI=$C999 RESET=$C913 IRQ=$FFF0\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[Smoke] Headless mode: running 2 frames, hashing every 100\n"), std::string::npos);
    EXPECT_NE(r.err.find("[Debug] OAM debug window enabled\n"), std::string::npos);
    // Neither the main loop nor a debug window starts in a headless run, though the debug notice
    // is still printed.
    EXPECT_EQ(r.err.find("[Runner] Starting main game loop"), std::string::npos);
    EXPECT_EQ(r.err.find("[Debug] OAM window created"), std::string::npos);
    // Key bindings are still read or generated (beside the program).
    struct stat st;
    std::string bin = tk_game_bin();
    // keybinds.ini is looked for in the program's own directory, the part of its path before the
    // last '/'.
    EXPECT_EQ(stat((bin.substr(0, bin.rfind('/')) + "/keybinds.ini").c_str(), &st), 0);
}

}  // namespace
