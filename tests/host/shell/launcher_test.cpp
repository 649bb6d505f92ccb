// Launcher: the three start paths, rom.cfg, the CRC-32 check and the
// argument vector handed to the runner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

#include <string>
#include <vector>

#include "base/crc32.h"
#include "host/launcher.h"
#include "kit/cartridge.h"
#include "kit/group_lists.h"

namespace {

std::vector<std::string> g_runner_args;
int g_runner_calls;
uint32_t g_expected;

bool g_cartridge_loads;

// The runner: says that the cartridge loaded, as the real one does once it
// has (unless the test makes the load fail).
void fake_runner(int argc, char** argv) {
    g_runner_calls++;
    g_runner_args.assign(argv, argv + argc);
    EXPECT_EQ(argv[argc], nullptr);
    if (g_cartridge_loads) launcher_cartridge_loaded();
}

uint32_t fake_crc() { return g_expected; }

class Launcher : public ::testing::Test {
protected:
    std::string dir, old_cwd;
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_cwd = buf;
        dir = tk_temp_dir();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        g_runner_args.clear();
        g_runner_calls = 0;
        g_expected = 0;
        g_cartridge_loads = true;
        launcher_set_runner(fake_runner);
        launcher_set_expected_crc_source(fake_crc);
    }
    void TearDown() override {
        launcher_set_runner(nullptr);
        launcher_set_expected_crc_source(nullptr);
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    }
    // Runs launcher_main with the words; captures standard error.
    int run(std::vector<std::string> words, std::string* err = nullptr, std::string* out = nullptr) {
        words.insert(words.begin(), "prog");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int rc = launcher_main((int)words.size(), argv.data());
        std::string o = testing::internal::GetCapturedStdout();
        std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        if (out) *out = o;
        return rc;
    }
    // An image whose CRC over the bytes after the header is returned.
    uint32_t write_rom(const std::string& name) {
        TkCart c = tk_cart_new(1);
        tk_cart_put(c, 0, 0x8000, {1, 2, 3});
        std::vector<uint8_t> b = tk_cart_bytes(c);
        tk_write_file(name, b);
        return crc32_compute(b.data() + 16, b.size() - 16);
    }
};

const char* kNoRom =
    "[Launcher] No cartridge: none was given and rom.cfg names none.\n"
    "[Launcher] Give the path of an iNES cartridge image as the first argument:\n"
    "[Launcher]     TarnwickGame game.nes [options]     (./run game.nes [options])\n"
    "[Launcher] It is then remembered in rom.cfg for a start without one.\n"
    "[Launcher] Without the game's cartridge: ./authored writes authored.nes, a small world of our own,\n"
    "[Launcher] and road.txt, its road (./run authored.nes --script road.txt).\n"
    "[Launcher] --help lists the options.\n";

TEST(Crc32, CheckValueAndEmptyInput) {
    EXPECT_EQ(crc32_compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_compute(nullptr, 0), 0u);
    EXPECT_EQ(crc32_compute("a", 1), 0xE8B7BE43u);
    EXPECT_EQ(crc32_update(crc32_update(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST_F(Launcher, PathFromArgumentKeepsRomCfgAndPassesOptions) {
    tk_write_file("rom.cfg", {'o', 'l', 'd', '\n'});
    EXPECT_EQ(run({"game.nes", "--debug"}), 0);
    EXPECT_EQ(g_runner_args, (std::vector<std::string>{"prog", "game.nes", "--debug"}));
    EXPECT_EQ(tk_read_text("rom.cfg"), "old\n");
}

TEST_F(Launcher, PathFromRomCfgIsRewrittenAndKeepsFirstOption) {
    tk_write_file("rom.cfg", {'x', '.', 'n', 'e', 's', '\r', '\n', 'y', '\n'});
    std::string out;
    EXPECT_EQ(run({"--debug"}, nullptr, &out), 0);
    EXPECT_EQ(g_runner_args, (std::vector<std::string>{"prog", "x.nes", "--debug"}));
    EXPECT_EQ(tk_read_text("rom.cfg"), "x.nes\n");
    EXPECT_NE(out.find("[Launcher] ROM: x.nes\n"), std::string::npos);
}

TEST_F(Launcher, NoUsablePathReturnsOne) {
    struct { const char* name; const char* cfg; bool write; } cases[] = {
        {"no rom.cfg", "", false},
        {"empty file", "", true},
        {"empty first line", "\nx.nes\n", true},
        {"only line ends", "\r\n", true},
    };
    for (auto& c : cases) {
        unlink("rom.cfg");
        if (c.write) tk_write_file("rom.cfg", std::vector<uint8_t>(c.cfg, c.cfg + strlen(c.cfg)));
        std::string err;
        EXPECT_EQ(run({}, &err), 1) << c.name;
        EXPECT_EQ(err, kNoRom) << c.name;
        EXPECT_EQ(g_runner_calls, 0) << c.name;
    }
}

// A FIFO, a directory or a device as rom.cfg is named and is no remembered
// path; the start never waits on it.
TEST_F(Launcher, RomCfgThatIsNoRegularFileIsNamedAndAbsent) {
    for (const char* kind : {"fifo", "dir"}) {
        SCOPED_TRACE(kind);
        unlink("rom.cfg");
        rmdir("rom.cfg");
        ASSERT_EQ(strcmp(kind, "fifo") == 0 ? mkfifo("rom.cfg", 0600) : mkdir("rom.cfg", 0700), 0);
        alarm(20);  // a start that waits on the FIFO ends the test here
        std::string err;
        EXPECT_EQ(run({}, &err), 1);
        alarm(0);
        EXPECT_NE(err.find("[Launcher] rom.cfg: "), std::string::npos) << err;
        EXPECT_NE(err.find("; no remembered cartridge\n"), std::string::npos) << err;
        EXPECT_EQ(g_runner_calls, 0);
    }
    rmdir("rom.cfg");
}

// rom.cfg another user could have left in the working directory (not the
// user's, or written by others) picks no cartridge: it is named with its
// owner or mode, and left as it is. The user's own is read.
TEST_F(Launcher, RomCfgOthersCanWriteIsNoRememberedPath) {
    const struct {
        mode_t mode;
        const char* reason;  // null: used
    } cases[] = {{0644, nullptr}, {0646, "others can write it (mode 0646)"}, {0602, "others can write it (mode 0602)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        unlink("rom.cfg");
        tk_write_file("rom.cfg", {'x', '.', 'n', 'e', 's', '\n'});
        ASSERT_EQ(chmod("rom.cfg", c.mode), 0);
        g_runner_calls = 0;
        std::string err;
        int rc = run({}, &err);
        if (!c.reason) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(g_runner_calls, 1);
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(g_runner_calls, 0);
        EXPECT_EQ(err.rfind(std::string("[Launcher] rom.cfg: ") + c.reason, 0), 0u) << err;
        EXPECT_NE(err.find("; no remembered cartridge\n" + std::string(kNoRom)), std::string::npos) << err;
        EXPECT_EQ(tk_read_text("rom.cfg"), "x.nes\n");
    }
}

// rom.cfg the launcher writes is one its next start takes: under umask 002
// in a primary group another account shares, without the group's write
// bit; in the user's own private group, with it.
TEST_F(Launcher, RomCfgWrittenUnderUmask002IsTakenByTheNextStart) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "a shared primary group" : "the user's private group");
        unlink("rom.cfg");
        TkGroupLists lists(dir, tk_new_file_group(dir), shared);
        TkUmask mask(002);
        write_rom("game.nes");
        std::string err;
        ASSERT_EQ(run({"game.nes"}, &err), 0) << err;
        struct stat st;
        ASSERT_EQ(stat("rom.cfg", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, shared ? 0644u : 0664u);
        g_runner_calls = 0;
        EXPECT_EQ(run({"--debug"}, &err), 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(g_runner_calls, 1);
        EXPECT_EQ(g_runner_args, (std::vector<std::string>{"prog", "game.nes", "--debug"}));
    }
}

TEST_F(Launcher, RomCfgOfAnotherUserIsNoRememberedPath) {
    TK_REQUIRE_ROOT("needs root to give files to another user (uid 65534)");
    tk_write_file("rom.cfg", {'x', '.', 'n', 'e', 's', '\n'});
    ASSERT_EQ(chown("rom.cfg", 65534, 65534), 0);
    std::string err;
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(g_runner_calls, 0);
    EXPECT_EQ(err, std::string("[Launcher] rom.cfg: owned by uid 65534, not by this user; no remembered cartridge\n") +
                       kNoRom);
    EXPECT_EQ(tk_read_text("rom.cfg"), "x.nes\n");
}

TEST_F(Launcher, OverlongRomCfgLineIsNoPath) {
    std::string longline(LAUNCHER_PATH_MAX + 1, 'a');
    longline += "\n";
    tk_write_file("rom.cfg", std::vector<uint8_t>(longline.begin(), longline.end()));
    std::string err;
    EXPECT_EQ(run({"--debug"}, &err), 1);
    EXPECT_EQ(err, kNoRom);
    // A line of the longest length still is a path, whole.
    std::string fit(LAUNCHER_PATH_MAX, 'b');
    tk_write_file("rom.cfg", std::vector<uint8_t>(fit.begin(), fit.end()));
    EXPECT_EQ(run({}), 0);
    ASSERT_EQ(g_runner_args.size(), 2u);
    EXPECT_EQ(g_runner_args[1], fit);
}

TEST_F(Launcher, CrcCheckOnRememberedPath) {
    uint32_t crc = write_rom("good.nes");
    tk_write_file("rom.cfg", {'g', 'o', 'o', 'd', '.', 'n', 'e', 's', '\n'});

    g_expected = crc;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(g_runner_calls, 1);

    g_expected = crc ^ 1;
    std::string err;
    EXPECT_EQ(run({}, &err), 1);
    char mismatch[256];
    snprintf(mismatch, sizeof mismatch,
             "[Launcher] ROM CRC32 mismatch!\n\nExpected: %08X\nGot:      %08X\n\nPlease select the correct ROM file.\n",
             crc ^ 1, crc);
    EXPECT_EQ(err, std::string(mismatch) + kNoRom);
    EXPECT_EQ(g_runner_calls, 1);

    // Missing remembered file.
    tk_write_file("rom.cfg", {'g', 'o', 'n', 'e', '\n'});
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(err, std::string("[Launcher] Cannot open 'gone': No such file or directory\n") + kNoRom);

    // A FIFO is refused at once, never waited on; so is a directory.
    ASSERT_EQ(mkfifo("fifo.nes", 0600), 0);
    tk_write_file("rom.cfg", {'f', 'i', 'f', 'o', '.', 'n', 'e', 's', '\n'});
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(err, std::string("[Launcher] Cannot open 'fifo.nes': not a regular file\n") + kNoRom);
    ASSERT_EQ(mkdir("dir.nes", 0700), 0);
    tk_write_file("rom.cfg", {'d', 'i', 'r', '.', 'n', 'e', 's', '\n'});
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(err, std::string("[Launcher] Cannot open 'dir.nes': it is a directory\n") + kNoRom);

    // A file of 16 bytes or less fails without a message of its own.
    tk_write_file("tiny.nes", std::vector<uint8_t>(16, 0));
    tk_write_file("rom.cfg", {'t', 'i', 'n', 'y', '.', 'n', 'e', 's', '\n'});
    EXPECT_EQ(run({}, &err), 1);
    EXPECT_EQ(err, kNoRom);
    EXPECT_EQ(tk_read_text("rom.cfg"), "tiny.nes\n");
}

TEST_F(Launcher, CrcMismatchOnArgumentOnlyWarns) {
    uint32_t crc = write_rom("game.nes");
    tk_write_file("rom.cfg", {'o', 'l', 'd', '\n'});
    g_expected = crc + 1;
    std::string err;
    EXPECT_EQ(run({"game.nes"}, &err), 0);
    EXPECT_EQ(g_runner_calls, 1);
    EXPECT_NE(err.find("ROM CRC32 mismatch!"), std::string::npos);
    EXPECT_NE(err.find("[Launcher] Warning: CRC mismatch for 'game.nes' — continuing anyway\n"), std::string::npos);
    EXPECT_EQ(tk_read_text("rom.cfg"), "old\n");

    EXPECT_EQ(run({"missing.nes"}, &err), 0);
    EXPECT_EQ(err,
              "[Launcher] Cannot open 'missing.nes': No such file or directory\n"
              "[Launcher] Warning: CRC mismatch for 'missing.nes' — continuing anyway\n");
}

TEST_F(Launcher, ZeroExpectedCrcReadsNoFile) {
    // The remembered path does not exist, yet passes and is written back.
    tk_write_file("rom.cfg", {'n', 'o', 'p', 'e', '\n'});
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(g_runner_args[1], "nope");
    EXPECT_EQ(tk_read_text("rom.cfg"), "nope\n");
}

// A path from the command line that passes the check and names a readable
// regular file is remembered, so that a later start without one finds it.
TEST_F(Launcher, ArgumentPathIsRememberedWhenItPasses) {
    write_rom("game.nes");
    EXPECT_EQ(run({"game.nes", "--debug"}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), "game.nes\n");
    EXPECT_EQ(run({"--smoke"}), 0);
    EXPECT_EQ(g_runner_args, (std::vector<std::string>{"prog", "game.nes", "--smoke"}));

    // Paths that are not remembered: rom.cfg keeps what it held.
    ASSERT_EQ(mkfifo("fifo.nes", 0600), 0);
    ASSERT_EQ(mkdir("dir.nes", 0700), 0);
    // Longer than a line of rom.cfg may be.
    std::string long_path = "./" + std::string(LAUNCHER_PATH_MAX, '/') + "game.nes";
    write_rom("g\nx.nes");  // would not read back as one line
    for (const std::string& p : {std::string("missing.nes"), std::string("fifo.nes"), std::string("dir.nes"),
                                 long_path, std::string("g\nx.nes")}) {
        EXPECT_EQ(run({p}), 0);
        EXPECT_EQ(tk_read_text("rom.cfg"), "game.nes\n") << p;
    }
    // A long path that fits is remembered whole.
    std::string long_ok = "./" + std::string(600, '/') + "game.nes";
    EXPECT_EQ(run({long_ok}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), long_ok + "\n");
    EXPECT_EQ(run({"game.nes"}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), "game.nes\n");
    uint32_t crc = write_rom("other.nes");
    g_expected = crc ^ 1;  // fails the check: a warning only, not remembered
    EXPECT_EQ(run({"other.nes"}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), "game.nes\n");
    g_expected = crc;
    EXPECT_EQ(run({"other.nes"}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), "other.nes\n");

    // The same path again leaves the file untouched.
    struct timeval old_times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimes("rom.cfg", old_times), 0);
    EXPECT_EQ(run({"other.nes"}), 0);
    struct stat st;
    ASSERT_EQ(stat("rom.cfg", &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000);
}

// A path that is no cartridge (the runner cannot load it) is not
// remembered, whichever way it came.
TEST_F(Launcher, RomCfgIsWrittenOnlyAfterTheCartridgeLoaded) {
    tk_write_file("rom.cfg", {'g', 'o', 'o', 'd', '.', 'n', 'e', 's', '\n'});
    tk_write_file("empty.nes", {});
    g_cartridge_loads = false;
    EXPECT_EQ(run({"empty.nes"}), 0);
    EXPECT_EQ(g_runner_calls, 1);
    EXPECT_EQ(tk_read_text("rom.cfg"), "good.nes\n");
    // From rom.cfg: the file is not rewritten either.
    struct timeval old_times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimes("rom.cfg", old_times), 0);
    write_rom("good.nes");
    EXPECT_EQ(run({}), 0);
    struct stat st;
    ASSERT_EQ(stat("rom.cfg", &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000);
    // Loaded: remembered.
    g_cartridge_loads = true;
    write_rom("next.nes");
    EXPECT_EQ(run({"next.nes"}), 0);
    EXPECT_EQ(tk_read_text("rom.cfg"), "next.nes\n");
}

TEST_F(Launcher, RomCfgThatCannotBeWrittenIsOnlyAWarning) {
    write_rom("game.nes");
    ASSERT_EQ(mkdir("rom.cfg", 0700), 0);
    std::string err;
    EXPECT_EQ(run({"game.nes"}, &err), 0);
    EXPECT_EQ(g_runner_calls, 1);
    EXPECT_NE(err.find("[Launcher] Warning: cannot remember the cartridge path: rom.cfg: "), std::string::npos)
        << err;
}

TEST_F(Launcher, EveryWordReachesTheRunner) {
    std::vector<std::string> words{"game.nes"};
    for (int i = 0; i < 200; i++) words.push_back(std::string("w").append(std::to_string(i)));
    EXPECT_EQ(run(words), 0);
    ASSERT_EQ(g_runner_args.size(), 202u);
    EXPECT_EQ(g_runner_args[2], "w0");
    EXPECT_EQ(g_runner_args[201], "w199");
}

TEST_F(Launcher, LongArgumentPathIsKeptWhole) {
    std::string p(5000, 'p');
    EXPECT_EQ(run({p}), 0);
    EXPECT_EQ(g_runner_args[1], p);
    EXPECT_STREQ(launcher_rom_path(), p.c_str());
    struct stat st;
    EXPECT_NE(stat("rom.cfg", &st), 0);  // no such file: not remembered
}

// --help needs no cartridge: the usage text, 0, and the runner never starts.
TEST_F(Launcher, HelpPrintsUsageWithoutACartridge) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"game.nes", "--debug", "--help"}}) {
        std::string err, out;
        EXPECT_EQ(run(words, &err, &out), 0);
        EXPECT_EQ(g_runner_calls, 0);
        EXPECT_EQ(out.rfind("Usage: TarnwickGame game.nes [options]\n", 0), 0u) << out;
        EXPECT_NE(out.find("  --help "), std::string::npos) << out;
        EXPECT_EQ(err, "");
    }
    // As the value of another option it is only that value.
    write_rom("game.nes");
    EXPECT_EQ(run({"game.nes", "--script", "--help"}), 0);
    EXPECT_EQ(g_runner_calls, 1);
}

}  // namespace
