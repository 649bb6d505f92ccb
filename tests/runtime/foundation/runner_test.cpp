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

// Copy of what one option scan left in the runner's globals and the game layer's options; paths
// are held as strings because the runner's own pointers refer to words that scan discards.
struct Scan {
    uint8_t debug;
    int smoke, interval;
    std::string output, script, record, loadstate;
    int tcp_port;
};

// Maps a null path to "(null)" so an unset option compares equal to the tables' "(null)" in
// EXPECT_EQ.
std::string str(const char* s) { return s ? s : "(null)"; }

// The option scan over the words; its standard error into *err when given.
// Without `quiet` nothing is captured (a death test's child must not leave
// a capture file behind when it exits).
Scan scan(std::vector<std::string> words, std::string* err = nullptr, bool quiet = true) {
    // Both layers are reset first so no option from an earlier case survives; the runner is reset
    // again after the copy because its path pointers refer into `words`, which ends with this
    // call.
    runner_reset();
    game_layer_reset();
    // "prog" and "game.nes" fill argv[0] and the cartridge slot ahead of the case's words, and
    // argv ends with a null pointer as main's would.
    words.insert(words.begin(), {"prog", "game.nes"});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (quiet) testing::internal::CaptureStdout();
    if (err) testing::internal::CaptureStderr();
    runner_parse_options((int)words.size(), argv.data());
    if (err) *err = testing::internal::GetCapturedStderr();
    if (quiet) testing::internal::GetCapturedStdout();
    GameLayerOptions g;
    game_layer_get_options(&g);
    // The words live in `words`; copy what the runner kept by reference.
    Scan s{s_debug_mode, s_smoke_frames, s_smoke_interval, str(s_smoke_output), str(s_script_path),
           str(s_record_path), str(s_loadstate_path), g.tcp_port};
    runner_reset();
    return s;
}

// The first case shows the defaults: smoke 0, interval 100, port 4370. "--smoke abc" gives 0 and
// "--smoke -5" keeps -5, so the scan converts as atoi does and checks no sign.
TEST(RunnerOptions, Table) {
    struct Case {
        std::vector<std::string> words;
        uint8_t debug;
        int smoke, interval;
        const char* output;
        const char* script;
        int tcp_port;
    };
    const Case cases[] = {
        {{}, 0, 0, 100, "(null)", "(null)", 4370},
        {{"--smoke", "300", "--smoke-interval", "7", "--smoke-output", "r.json"}, 0, 300, 7, "r.json", "(null)", 4370},
        {{"--smoke", "0"}, 0, 0, 100, "(null)", "(null)", 4370},
        {{"--smoke", "abc"}, 0, 0, 100, "(null)", "(null)", 4370},
        {{"--smoke", "-5"}, 0, -5, 100, "(null)", "(null)", 4370},
        // A value option takes the next word whatever it looks like.
        {{"--script", "--debug"}, 0, 0, 100, "(null)", "--debug", 4370},
        // ... but as the last word it is only offered to the game layer.
        {{"--script"}, 0, 0, 100, "(null)", "(null)", 4370},
        {{"--debug", "--smoke-output"}, 1, 0, 100, "(null)", "(null)", 4370},
        // Game options: the value is consumed and the scan resumes after it.
        {{"--tcp-port", "5000", "--debug"}, 1, 0, 100, "(null)", "(null)", 5000},
        {{"--tile-dump", "5000", "--smoke", "9"}, 0, 9, 100, "(null)", "(null)", 4370},
        // A known option without a value does not eat the next option.
        {{"--tile-dump", "--smoke", "9"}, 0, 9, 100, "(null)", "(null)", 4370},
        // Unknown words are ignored and the next word is examined on its own.
        {{"--bogus", "--debug", "stray", "--smoke", "4"}, 1, 4, 100, "(null)", "(null)", 4370},
        // The last occurrence wins.
        {{"--smoke", "5", "--script", "a", "--smoke", "7", "--script", "b"}, 0, 7, 100, "(null)", "b", 4370},
    };
    // The words joined with spaces label each failure, since the table's rows carry no names.
    for (const Case& c : cases) {
        std::string label;
        for (auto& w : c.words) label += w + " ";
        Scan s = scan(c.words);
        EXPECT_EQ(s.debug, c.debug) << label;
        EXPECT_EQ(s.smoke, c.smoke) << label;
        EXPECT_EQ(s.interval, c.interval) << label;
        EXPECT_EQ(s.output, c.output) << label;
        EXPECT_EQ(s.script, c.script) << label;
        EXPECT_EQ(s.tcp_port, c.tcp_port) << label;
    }
    // The last scan's game options would otherwise remain for the next test.
    game_layer_reset();
}

// Every word that neither the runner nor the game layer takes draws one
// warning naming it; taken words draw none.
TEST(RunnerOptions, UntakenWordsAreNamed) {
    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    // The runner's --script takes any next word in the Table test, but --tiles and --tcp-port here
    // do not take a word starting with a dash: "-5" then draws a second warning as an unknown
    // option of its own.
    const Case cases[] = {
        {{"--smoke", "5", "--tcp-port", "5000", "--tile-dump", "--verify", "--debug"}, ""},
        {{"--scirpt", "play.txt"},
         "[Runner] Warning: unknown option '--scirpt' (ignored)\n"
         "[Runner] Warning: unexpected argument 'play.txt' (ignored)\n"},
        {{"-x"}, "[Runner] Warning: unknown option '-x' (ignored)\n"},
        // Options that take a value, without one.
        {{"--script"}, "[Runner] Warning: option '--script' needs a value (ignored)\n"},
        {{"--tiles", "--debug"}, "[Runner] Warning: option '--tiles' needs a value (ignored)\n"},
        {{"--tcp-port", "-5"},
         "[Runner] Warning: option '--tcp-port' needs a value (ignored)\n"
         "[Runner] Warning: unknown option '-5' (ignored)\n"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& w : c.words) label += w + " ";
        std::string err;
        // Given an err target, scan captures standard error around the option scan only.
        scan(c.words, &err);
        EXPECT_EQ(err, c.err) << label;
    }
    game_layer_reset();
}

// Numbers are taken as atoi reads them, but one that does not fit its
// option ends the program instead of wrapping around.
TEST(RunnerOptions, NumbersOutOfRangeAreRefused) {
    // err is a regular expression to EXPECT_EXIT, so the dots in ".0 to 65535." match any one
    // character.
    struct Bad {
        std::vector<std::string> words;
        const char* err;
    };
    // Each bound is crossed by one: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1;
    // 4294967396 is 2^32 + 100, which would wrap to 100 in 32 bits; 65536 is one past the last
    // port.
    const Bad bad[] = {
        {{"--smoke", "99999999999999"}, "--smoke: 99999999999999 is out of range"},
        {{"--smoke", "2147483648"}, "--smoke: 2147483648 is out of range"},
        {{"--smoke", "-2147483649"}, "--smoke: -2147483649 is out of range"},
        {{"--smoke-interval", "4294967396"}, "--smoke-interval: 4294967396 is out of range"},
        {{"--smoke", "1", "--smoke-interval", "123456789012345678901234567890"}, "is out of range"},
        {{"--tcp-port", "70000"}, "--tcp-port: 70000 is not a port number .0 to 65535."},
        {{"--tcp-port", "65536"}, "--tcp-port: 65536 is not a port number"},
        {{"--tcp-port", "99999999999"}, "--tcp-port: 99999999999 is not a port number"},
    };
    for (const Bad& b : bad) {
        std::string label;
        for (auto& w : b.words) label += w + " ";
        // EXPECT_EXIT runs scan in a child process, so its exit with code 1 ends the child and
        // leaves this test running.
        EXPECT_EXIT(scan(b.words, nullptr, false), ::testing::ExitedWithCode(1), b.err) << label;
    }
    // The edges of each range, and words that are no number at all.
    Scan s = scan({"--smoke", "2147483647", "--smoke-interval", "-2147483648", "--tcp-port", "65535"});
    EXPECT_EQ(s.smoke, 2147483647);
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(s.interval, -2147483647 - 1);
    EXPECT_EQ(s.tcp_port, 65535);
    // " +12x" reads as 12: the leading space and plus are skipped and the trailing letter ends the
    // number, as atoi does; port 0 lies inside 0 to 65535.
    s = scan({"--smoke", " +12x", "--tcp-port", "0"});
    EXPECT_EQ(s.smoke, 12);
    EXPECT_EQ(s.tcp_port, 0);
    // Words with no digits read as 0 and are kept, not refused, for both a count and a port.
    s = scan({"--smoke", "lots", "--tcp-port", "port"});
    EXPECT_EQ(s.smoke, 0);
    EXPECT_EQ(s.tcp_port, 0);
    game_layer_reset();
}

// Per the cases, text without a number fits any range, even [1, 2] where 0 lies outside; signs and
// leading blanks are read, so "+10" exceeds 9 and "-1" is below 0; a long run of leading zeros
// before 42 still fits, while runs of nines too long for 64 bits are refused in either sign.
TEST(RunnerOptions, NumberFits) {
    struct Case {
        const char* text;
        long long lo, hi;
        int fits;
    } cases[] = {
        {"0", 0, 0, 1},          {"-0", 0, 0, 1},        {"65535", 0, 65535, 1},   {"65536", 0, 65535, 0},
        {"-1", 0, 65535, 0},     {"  7", 0, 9, 1},       {"+10", 0, 9, 0},         {"", 1, 2, 1},
        {"abc", 1, 2, 1},        {"-", 1, 2, 1},         {"9223372036854775807", 0, INT64_MAX, 0},
        {"99999999999999999999999999", -1, 1, 0}, {"-99999999999999999999999999", -1, 1, 0},
        {"00000000000000000000000000042", 0, 42, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(runner_number_fits(c.text, c.lo, c.hi), c.fits) << c.text;
}

TEST(RunnerOptions, DebugNotice) {
    // Called directly rather than through scan, which swallows standard output, so the notice that
    // --debug prints during the option scan can be checked.
    runner_reset();
    std::vector<std::string> words{"prog", "g.nes", "--debug"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    runner_parse_options(3, argv.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Debug] OAM debug window enabled\n");
    runner_reset();
}

// Each test gets a fresh temporary directory and a reset runner on both sides, so a loaded
// cartridge's banks never carry into another test.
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
        int ok = runner_load_cartridge(path.c_str());
        std::string o = testing::internal::GetCapturedStdout();
        std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return ok;
    }
};

// Mapper byte $41 prints as 65 and mapper_get_type reports $41; the last of the four banks holds
// the vectors, so its offset $3FFA, the $FFFA NMI vector seen through a bank at $C000, holds $99,
// the low byte of $C999. Banks outside 0..3 give nullptr, and rfind at 0 asserts the output begins
// with the two lines.
TEST_F(RunnerLoad, PrintsHeaderAndVectorsAndMapsBanks) {
    TkCart c = tk_cart_new(4, 0, 0x41);  // mapper $41 from both nibbles
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xFFF0);
    tk_cart_put(c, 2, 0x8000, {0x77});
    std::string out;
    ASSERT_EQ(load(tk_cart_write(c, dir + "/a.nes"), &out), 1);
    EXPECT_EQ(out.rfind("[Runner] ROM: 4 PRG banks x 16KB, 0 CHR banks x 8KB, Mapper 65\n"
                        "[Runner] Vectors: NMI=$C999 RESET=$C913 IRQ=$FFF0\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(runner_get_prg_bank_count(), 4);
    EXPECT_EQ(g_chr_is_rom, 0);
    EXPECT_EQ(mapper_get_type(), 0x41);
    ASSERT_NE(runner_get_prg_bank_rw(2), nullptr);
    EXPECT_EQ(runner_get_prg_bank_rw(2)[0], 0x77);
    EXPECT_EQ(runner_get_prg_bank_rw(3)[0x3FFA], 0x99);
    EXPECT_EQ(runner_get_prg_bank_rw(-1), nullptr);
    EXPECT_EQ(runner_get_prg_bank_rw(4), nullptr);
}

// A byte written through the writable pointer of bank 1 at offset $0123 is what the CPU bus
// returns at $C123, so patches made there reach the running code.
TEST_F(RunnerLoad, PatchedPrgIsWhatTheBusReads) {
    TkCart c = tk_cart_new(2, 0, 0);
    ASSERT_TRUE(tk_machine_start(c));
    runner_get_prg_bank_rw(1)[0x0123] = 0x5C;
    EXPECT_EQ(nes_read(0xC123), 0x5C);
}

// The trainer flag places 512 bytes between the 16-byte header and PRG; the loader must skip them,
// or bank 0 would start with the trainer's $AA.
TEST_F(RunnerLoad, TrainerIsSkipped) {
    TkCart c = tk_cart_new(1, 0, 0);
    tk_cart_set_trainer(c, 1, 0xAA);
    tk_cart_put(c, 0, 0x8000, {0x42});
    std::vector<uint8_t> file = tk_cart_bytes(c);
    ASSERT_EQ(file[528], 0x42);  // the first PRG byte sits at 16 + 512
    ASSERT_EQ(load(tk_write_file(dir + "/t.nes", file)), 1);
    EXPECT_EQ(runner_get_prg_bank_rw(0)[0], 0x42);
}

// Two CHR banks of 8 KB give the 16384 bytes reported; pattern memory is zeroed first so the $11
// at address 0 can only come from the load.
TEST_F(RunnerLoad, ChrBanksFillPatternMemory) {
    TkCart c = tk_cart_new(1, 2, 0);
    tk_cart_put_chr(c, 0, 0, {0x11});
    tk_cart_put_chr(c, 1, 0, {0x22});
    std::string out;
    memset(g_chr_ram, 0, sizeof g_chr_ram);
    ASSERT_EQ(load(tk_cart_write(c, dir + "/c.nes"), &out), 1);
    EXPECT_NE(out.find("[Runner] CHR ROM: loaded 16384 bytes (2 banks)\n"), std::string::npos);
    EXPECT_EQ(g_chr_is_rom, 1);
    EXPECT_EQ(g_chr_ram[0], 0x11);
}

// 1000 bytes past the declared PRG and CHR data do not make the file invalid.
TEST_F(RunnerLoad, LongerFileIsAccepted) {
    std::vector<uint8_t> b = tk_cart_bytes(tk_cart_new(1, 0, 0));
    b.resize(b.size() + 1000, 0x33);
    EXPECT_EQ(load(tk_write_file(dir + "/l.nes", b)), 1);
}

// The good file has 2 PRG and 1 CHR bank: 16 + 2 x 16384 + 8192 = 40976 bytes. Cutting to 16 +
// 20000 falls inside PRG, dropping the last byte cuts CHR, and the trainer flag demands 512 more
// bytes than the file, already 100 short, holds.
TEST_F(RunnerLoad, BadInputIsRefusedWithAMessage) {
    std::vector<uint8_t> good = tk_cart_bytes(tk_cart_new(2, 1, 1));
    // Takes the bytes by value, applies the edit and returns the copy, so good stays unchanged for
    // the next case.
    auto with = [&](std::vector<uint8_t> b, auto edit) {
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* err;
    };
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
    // Every case overwrites the same file, and each refusal must leave the bank count at 0.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(load(tk_write_file(dir + "/bad.nes", c.bytes), nullptr, &err), 0) << c.name;
        EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(runner_get_prg_bank_count(), 0) << c.name;
    }
}

// Files that are no cartridge are refused with the reason; a FIFO or a
// device is never opened for a blocking read.
TEST_F(RunnerLoad, OnlyRegularFilesAreOpened) {
    // The link points at the FIFO, so its case shows that following a link does not get a FIFO
    // opened.
    std::string fifo = dir + "/fifo.nes";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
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
    if (geteuid() != 0) {  // root reads every file
        // Mode 0 takes away every permission, so opening the file fails with the system's
        // permission error.
        ASSERT_EQ(chmod(good.c_str(), 0), 0);
        std::string err;
        EXPECT_EQ(load(good, nullptr, &err), 0);
        EXPECT_EQ(err, "Cannot open " + good + ": Permission denied\n");
    }
}

TEST(RunnerProgram, BadCartridgesExitWithOne) {
    // The RunnerProgram tests run the built game program named by tk_game_bin and are skipped when
    // it is not given.
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
    std::string dir = tk_temp_dir();
    std::vector<uint8_t> good = tk_cart_bytes(tk_cart_new(2));
    std::vector<uint8_t> nomagic = good;
    // Byte 3 is the $1A that follows "NES"; byte 4 is the PRG bank count.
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
        // --smoke 1 would run one headless frame if the load succeeded, so exit code 1 comes from
        // the refused cartridge.
        TkRun r = tk_run_game({c.path, "--smoke", "1"}, dir);
        EXPECT_EQ(r.exit_code, 1) << c.path << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(RunnerProgram, FailedSdlStartExitsWithOne) {
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
    std::string dir = tk_temp_dir();
    std::string rom = tk_cart_write(tk_cart_new(8), dir + "/game.nes");
    // A video driver name SDL does not know makes SDL_Init fail, and the program exits before its
    // main loop starts.
    TkRun r = tk_run_game({rom}, dir, 60, {"SDL_VIDEODRIVER=none-such", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("SDL_Init: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("[Runner] Starting main game loop"), std::string::npos);
}

// SDL's dummy video driver has no accelerated renderer: the game window and
// the debug windows draw with the software renderer, so that a scripted run
// needs no display.
TEST(RunnerProgram, ScriptedRunOnTheDummyVideoDriver) {
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    // EXIT 7 gives an exit code that only a script run to its end produces; the screenshot taken
    // in between shows the software renderer drew a frame.
    std::string script = "WAIT 20\nSCREENSHOT " + (dir / "shot.png") + "\nWAIT 2\nEXIT 7\n";
    tk_write_file(dir / "play.txt", std::vector<uint8_t>(script.begin(), script.end()));
    TkRun r = tk_run_game({rom, "--script", dir / "play.txt", "--debug"}, dir.path, 60,
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exit_code, 7) << r.out << r.err;
    EXPECT_NE(r.out.find("[Runner] No accelerated renderer ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("using SDL's software renderer"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Runner] Starting main game loop"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Debug] OAM window created"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Debug] Watch window created"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("SDL_CreateRenderer"), std::string::npos) << r.err;
    EXPECT_GT(tk_read_file(dir / "shot.png").size(), 100u);
}

// A FIFO given as the cartridge ends the program at once instead of
// waiting for a writer.
TEST(RunnerProgram, FifoCartridgeIsRefused) {
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "game.nes").c_str(), 0600), 0);
    TkRun r = tk_run_game({dir / "game.nes", "--smoke", "1"}, dir.path, 20);
    // Not timing out shows the open did not block waiting for a writer.
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("game.nes: not a regular file"), std::string::npos) << r.err;
}

// The program refuses a port or a frame count that does not fit, and names
// a mistyped option.
TEST(RunnerProgram, OptionMistakesAreReported) {
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
    TempDir dir;
    std::string rom = tk_cart_write(tk_cart_new(8), dir / "game.nes");
    // Both refusals come before the option takes effect, so no port message and no headless banner
    // appear, while a mistyped option only warns and the run ends with 0.
    TkRun r = tk_run_game({rom, "--tcp-port", "70000", "--smoke", "1"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("--tcp-port: 70000 is not a port number"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("TCP port set to"), std::string::npos) << r.out;
    r = tk_run_game({rom, "--smoke", "99999999999999"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("--smoke: 99999999999999 is out of range"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("[Smoke] Headless mode"), std::string::npos) << r.out;
    r = tk_run_game({rom, "--smoke", "1", "--scirpt", "x.txt"}, dir.path, 30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("[Runner] Warning: unknown option '--scirpt' (ignored)"), std::string::npos) << r.err;
}

TEST(RunnerProgram, SmokeRunPrintsVectorsAndRunsHeadless) {
    if (tk_game_bin().empty()) GTEST_SKIP() << "TARNWICK_GAME_BIN not set";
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
    // Though --debug is given, a smoke run neither enters the main loop nor creates the OAM
    // window; only the notice from the option scan appears.
    EXPECT_EQ(r.err.find("[Runner] Starting main game loop"), std::string::npos);
    EXPECT_EQ(r.err.find("[Debug] OAM window created"), std::string::npos);
    // Key bindings are still read or generated (beside the program).
    struct stat st;
    std::string bin = tk_game_bin();
    // keybinds.ini must exist in the directory holding the game program after the run.
    EXPECT_EQ(stat((bin.substr(0, bin.rfind('/')) + "/keybinds.ini").c_str(), &st), 0);
}

}  // namespace
