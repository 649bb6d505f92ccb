/*
 * Tests the game layer's command-line options and its start-up. scan puts a program name and
 * cartridge path in front of the given words and passes them through runner_scan_options,
 * capturing stdout and stderr. The Options fixture resets the game layer and g_run_mode around
 * each test. StartUp also moves each test into a fresh temporary directory, because game_on_init
 * looks for debug.ini, tiles/manifest.json and saves.txt relative to the working directory. Its
 * tests plant those files (plain, as FIFOs or directories, writable or owned by others) and check
 * what starts. The last tests cover mantra injection from the frame hook, text overrides patching
 * the loaded PRG, and a failing tile compile.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_layer/game.h"
#include "host/game_layer/mantra.h"
#include "host/game_layer/text_encoders.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "overrides/chr_override.h"
#include "overrides/text_override.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "tools/debug_server.h"
#include "game/ram.h"
#include "game/wait_place.h"

namespace {

// Returns a copy of the options as they stand now.
GameLayerOptions opts() {
    GameLayerOptions o;
    game_layer_get_options(&o);
    return o;
}

struct Options : ::testing::Test {
    void SetUp() override {
        // Resetting both before and after keeps options and run mode from leaking between tests.
        game_layer_reset();
        g_run_mode = 0;
    }
    void TearDown() override {
        game_layer_reset();
        g_run_mode = 0;
    }
};

// The words as the options after the cartridge path, through the one
// table scan; 1 when accepted. The words stay alive for the rest of the
// test program (the options keep some by reference, as they keep argv).
int scan(std::vector<std::string> words, std::string* out = nullptr, std::string* err = nullptr) {
    // A deque never moves existing elements on push_back, so every argv pointer taken from it
    // stays valid for the whole test program.
    static std::deque<std::string> kept;
    std::vector<char*> argv;
    // With the two leading words in place, options start at index 2, which is the start index
    // passed to runner_scan_options.
    words.insert(words.begin(), {"prog", "game.nes"});
    for (auto& w : words) {
        kept.push_back(w);
        argv.push_back(kept.back().data());
    }
    // The null entry ends argv as it does in main; the count passed below does not include it.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int ok = runner_scan_options((int)words.size(), argv.data(), 2);
    std::string e = ::testing::internal::GetCapturedStderr();
    std::string o = ::testing::internal::GetCapturedStdout();
    if (out) *out = o;
    if (err) *err = e;
    return ok;
}

TEST_F(Options, EachOptionAndItsValue) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--text-overrides", "t.json"}, "[TextOverride] Override path set to \"t.json\"\n"},
        {{"--tile-dump"}, "[ChrOverride] Tile dump enabled\n"},
        {{"--tiles", "art"}, "[ChrOverride] Tile dir set to \"art\"\n"},
        {{"--tile-compile", "pngs"}, "[ChrOverride] Tile compile dir: \"pngs\"\n"},
        {{"--password", "ABC"}, "[Password] Will auto-fill mantra: \"ABC\"\n"},
        {{"--tcp-port", "5000"}, "[Debug] TCP port set to 5000\n"},
        {{"--tcp-port", "0"}, "[Debug] TCP port set to 0\n"},
        {{"--tcp-port", "65535"}, "[Debug] TCP port set to 65535\n"},
        {{"--verify"}, "[Verify] Dual-execution verify mode enabled\n"},
        {{"--emulated"}, "[Verify] FCEUX emulated mode enabled\n"},
        // A value is the next word, whatever it looks like.
        {{"--tiles", "--debug"}, "[ChrOverride] Tile dir set to \"--debug\"\n"},
    };
    // A fresh reset per case keeps each printed message that of a single option.
    for (const Case& c : cases) {
        game_layer_reset();
        std::string out, err;
        // Every case must be accepted, print exactly its message on stdout and print nothing on
        // stderr.
        EXPECT_EQ(scan(c.words, &out, &err), 1) << c.words[0];
        EXPECT_EQ(out, c.message) << c.words[0];
        EXPECT_EQ(err, "") << c.words[0];
    }
}

// A value that is missing, or a port that is not a whole number in range,
// refuses the command line; names are compared exactly.
TEST_F(Options, MistakesAreRefusedOrNamed) {
    struct Case {
        std::vector<std::string> words;
        int accepted;
        const char* err;
    } cases[] = {
        {{"--text-overrides"}, 0, "[Runner] option '--text-overrides' needs a value (FILE)\n"},
        {{"--tiles"}, 0, "[Runner] option '--tiles' needs a value (DIR)\n"},
        {{"--tile-compile"}, 0, "[Runner] option '--tile-compile' needs a value (DIR)\n"},
        {{"--password"}, 0, "[Runner] option '--password' needs a value (TEXT)\n"},
        {{"--tcp-port"}, 0, "[Runner] option '--tcp-port' needs a value (PORT)\n"},
        {{"--tcp-port", "-1"}, 0, "[Runner] --tcp-port: -1 is out of range (0 to 65535)\n"},
        {{"--tcp-port", "65536"}, 0, "[Runner] --tcp-port: 65536 is out of range (0 to 65535)\n"},
        {{"--tcp-port", "99999999999999999999"}, 0,
         "[Runner] --tcp-port: 99999999999999999999 is out of range (0 to 65535)\n"},
        {{"--tcp-port", "12abc"}, 0, "[Runner] --tcp-port: '12abc' is not a whole number (0 to 65535)\n"},
        {{"--tcp-port", "port"}, 0, "[Runner] --tcp-port: 'port' is not a whole number (0 to 65535)\n"},
        {{"--tcp-port", ""}, 0, "[Runner] --tcp-port: '' is not a whole number (0 to 65535)\n"},
        {{"--Tiles", "art"}, 1,
         "[Runner] Warning: unknown option '--Tiles' (ignored)\n[Runner] Warning: unexpected argument 'art' (ignored)\n"},
        {{"--tile"}, 1, "[Runner] Warning: unknown option '--tile' (ignored)\n"},
        {{"--emulated", "x"}, 1, "[Runner] Warning: unexpected argument 'x' (ignored)\n"},
    };
    // The unknown option and stray word cases are still accepted, with warnings only. A
    // case-differing name such as "--Tiles" takes no value, so its "art" is reported as a stray
    // argument.
    for (const Case& c : cases) {
        game_layer_reset();
        std::string out, err;
        EXPECT_EQ(scan(c.words, &out, &err), c.accepted) << c.words[0];
        EXPECT_EQ(err, c.err) << c.words[0];
        // A refused command line leaves the port at its default of 4370.
        if (!c.accepted) {
            EXPECT_EQ(opts().tcp_port, 4370) << c.words[0];
        }
    }
}

TEST_F(Options, StateAfterOptions) {
    // "--tiles" appears twice here to check which value is kept.
    ASSERT_EQ(scan({"--tiles", "art", "--tiles", "art2", "--text-overrides", "t.json", "--tcp-port", "5",
                    "--password", "XYZ", "--emulated"}),
              1);
    GameLayerOptions o = opts();
    EXPECT_STREQ(o.tile_dir, "art2");  // the later one wins
    // Giving a tile directory turns on CHR overrides and manifest loading, but not the tile dump.
    EXPECT_EQ(o.chr_overrides_on, 1);
    EXPECT_EQ(o.load_manifest, 1);
    EXPECT_EQ(o.tile_dump, 0);
    EXPECT_STREQ(o.text_override_path, "t.json");
    EXPECT_EQ(o.text_overrides_on, 1);
    EXPECT_EQ(o.tcp_port, 5);
    EXPECT_EQ(o.password_given, 1);
    EXPECT_STREQ(mantra_pending(), "XYZ");
    // "--emulated" is the only mode option given here, and it leaves g_run_mode at 2.
    EXPECT_EQ(g_run_mode, 2);
}

// A path is kept whole up to the longest its buffer holds, and one longer is
// refused (the start ends), never cut to another file's name.
TEST_F(Options, LongPathsAreKeptWholeOrRefused) {
    // Both values are exactly at their limits (497 and 511 characters, as the messages below
    // state) and must be kept unchanged.
    const std::string dir(CHR_TILES_DIR_MAX, 'd'), file(TEXT_OVERRIDE_PATH_MAX, 'f');
    ASSERT_EQ(scan({"--tiles", dir, "--text-overrides", file}), 1);
    EXPECT_EQ(std::string(opts().tile_dir), dir);
    EXPECT_EQ(std::string(opts().text_override_path), file);
    const struct {
        const char* option;
        std::string value;
        std::string err;
    } cases[] = {
        {"--tiles", dir + "x",
         "[Runner] --tiles: the DIR is 498 characters long, more than the 497 it may have: " + dir.substr(0, 40) +
             "...\n"},
        {"--text-overrides", file + "x",
         "[Runner] --text-overrides: the FILE is 512 characters long, more than the 511 it may have: " +
             file.substr(0, 40) + "...\n"},
    };
    // One character over the limit refuses the whole line and turns on neither kind of override.
    // The error shows only the first 40 characters of the value followed by "...".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        game_layer_reset();
        std::string err;
        EXPECT_EQ(scan({c.option, c.value}, nullptr, &err), 0);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(opts().chr_overrides_on, 0);
        EXPECT_EQ(opts().text_overrides_on, 0);
    }
    // Nor do the readers themselves cut one.
    ::testing::internal::CaptureStderr();
    // The loaders apply the same limit themselves and return -1 with a message.
    EXPECT_EQ(chr_override_load_manifest((dir + "x").c_str()), -1);
    EXPECT_EQ(text_override_load_json((file + "x").c_str()), -1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[ChrOverride] Tiles directory name of 498 characters (at most 497) not used"), std::string::npos)
        << err;
    EXPECT_NE(err.find("[TextOverride] Path of 512 characters (at most 511) not used"), std::string::npos) << err;
}

// The runner's options and the game layer's come from one table, so the
// usage text lists them all, one line each.
TEST_F(Options, UsageTextListsEveryOption) {
    char* buf = nullptr;
    size_t len = 0;
    // open_memstream collects the usage text in a growing buffer. fclose fixes buf and len, and
    // the buffer is then freed by the caller.
    FILE* f = open_memstream(&buf, &len);
    ASSERT_NE(f, nullptr);
    runner_print_usage(f);
    fclose(f);
    std::string u(buf, len);
    free(buf);
    // rfind at position 0 checks that the text begins with the usage line.
    EXPECT_EQ(u.rfind("Usage: TarnwickGame game.nes [options]\n", 0), 0u) << u;
    const char* lines[] = {
        "  --script FILE          play an input script\n",
        "  --smoke N              headless, N frames; JSON report of frame hashes and dispatch misses\n",
        "  --help                 this text\n",
        "  --tcp-port PORT        debug server port, 0-65535 (4370)\n",
        "  --tile-dump            write new CHR transfers as PNGs under tiles/\n",
        "  --password TEXT        typed into the mantra screen\n",
    };
    for (const char* l : lines) EXPECT_NE(u.find(l), std::string::npos) << l << u;
    // Each name must appear indented by two spaces and followed by a space, as in its own usage
    // line.
    for (const char* name : {"--record", "--loadstate", "--debug", "--smoke-interval", "--smoke-output", "--tiles",
                             "--tile-compile", "--text-overrides", "--verify", "--emulated"})
        EXPECT_NE(u.find(std::string("  ") + name + " "), std::string::npos) << name;
}

TEST(GameHooks, FixedAnswers) {
    // These hooks return fixed values: no expected CRC, no dispatch override, and the RAM read
    // hook returns the value it is given.
    EXPECT_EQ(game_get_expected_crc32(), 0u);
    EXPECT_STREQ(game_get_name(), "Velmoria");
    EXPECT_EQ(game_dispatch_override(0x8123), 0);
    EXPECT_EQ(game_ram_read_hook(0x1234, 3, 0xAB), 0xAB);
}

// --- start-up in a scratch working directory ---------------------------------

struct StartUp : Options {
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[64] = "/tmp/tk_gameinit_XXXXXX";
    std::string old_cwd;
    void SetUp() override {
        Options::SetUp();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_cwd = buf;
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
    }
    void TearDown() override {
        // The old directory is restored before the temporary one is removed. The "(void)!" form
        // discards results that must not be ignored silently.
        if (!old_cwd.empty()) (void)!chdir(old_cwd.c_str());
        std::string cmd = std::string("rm -rf '") + dir + "'";
        (void)!system(cmd.c_str());
        Options::TearDown();
    }
    static void write(const char* path, const char* text) {
        FILE* f = fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
    static void make_manifest() {
        mkdir("tiles", 0755);
        write("tiles/manifest.json", "[]");
    }
    // Runs the start-up and returns what it printed on standard output.
    static std::string init(const char* cartridge = "") {
        ::testing::internal::CaptureStdout();
        game_on_init(cartridge);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(StartUp, NothingGivenNothingStarts) {
    // With no options and no files, start-up turns nothing on and prints nothing.
    std::string out = init();
    GameLayerOptions o = opts();
    EXPECT_EQ(o.chr_overrides_on, 0);
    EXPECT_EQ(o.debug_server_on, 0);
    EXPECT_EQ(mantra_pending(), nullptr);
    EXPECT_EQ(out, "");
}

TEST_F(StartUp, ManifestIsAutoDetected) {
    // An existing tiles/manifest.json turns on CHR overrides with "tiles" as the directory.
    make_manifest();
    std::string out = init();
    GameLayerOptions o = opts();
    EXPECT_NE(out.find("[ChrOverride] Auto-detected tiles/manifest.json\n"), std::string::npos) << out;
    EXPECT_EQ(o.chr_overrides_on, 1);
    EXPECT_EQ(o.load_manifest, 1);
    EXPECT_STREQ(o.tile_dir, "tiles");
}

TEST_F(StartUp, GivenTileDirWinsOverAutoDetection) {
    make_manifest();
    // An explicit directory skips the auto-detect message, yet the manifest from "mine" is still
    // loaded.
    ASSERT_EQ(scan({"--tiles", "mine"}), 1);
    std::string out = init();
    EXPECT_EQ(out.find("Auto-detected"), std::string::npos) << out;
    EXPECT_STREQ(opts().tile_dir, "mine");
    EXPECT_EQ(opts().load_manifest, 1);
}

TEST_F(StartUp, TileDumpAloneLoadsNoManifest) {
    make_manifest();
    // The tile dump alone turns CHR overrides on without loading a manifest, even though
    // tiles/manifest.json exists.
    ASSERT_EQ(scan({"--tile-dump"}), 1);
    std::string out = init();
    EXPECT_EQ(out.find("Auto-detected"), std::string::npos) << out;
    EXPECT_EQ(opts().tile_dump, 1);
    EXPECT_EQ(opts().chr_overrides_on, 1);
    EXPECT_EQ(opts().load_manifest, 0);
}

TEST_F(StartUp, SavesTxtUnlessPasswordGiven) {
    // Without --password, the first line of saves.txt becomes the pending mantra.
    write("saves.txt", "FROMFILE\n");
    std::string out = init();
    EXPECT_STREQ(mantra_pending(), "FROMFILE");
    EXPECT_NE(out.find("[Password] Loaded mantra from saves.txt: \"FROMFILE\"\n"), std::string::npos);

    game_layer_reset();
    // With --password given, saves.txt is not read and is not mentioned.
    ASSERT_EQ(scan({"--password", "GIVEN"}), 1);
    out = init();
    EXPECT_STREQ(mantra_pending(), "GIVEN");
    EXPECT_EQ(out.find("saves.txt"), std::string::npos);
}

TEST_F(StartUp, VerifyWithoutDebugIniStartsTheServerAndFallsBack) {
    // --verify starts the debug server even without debug.ini. Without Nestopia it reports the
    // fallback and leaves g_run_mode at 0, the native mode.
    ASSERT_EQ(scan({"--tcp-port", "0", "--verify"}), 1);  // 0 keeps the server's own port
    ::testing::internal::CaptureStderr();
    std::string out = init("game.nes");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opts().debug_server_on, 1);
    EXPECT_EQ(out.find("debug.ini"), std::string::npos);
    EXPECT_NE(err.find("[verify] Nestopia not compiled in, falling back to native\n"), std::string::npos) << err;
    EXPECT_EQ(g_run_mode, 0);
}

TEST_F(StartUp, DebugIniStartsTheServer) {
    write("debug.ini", "anything");
    // A free port keeps this server from clashing with other listeners.
    const std::string port = std::to_string(kit_free_port());
    ASSERT_EQ(scan({"--tcp-port", port}), 1);
    ::testing::internal::CaptureStderr();
    std::string out = init();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[Debug] debug.ini found \xE2\x80\x94 TCP debug server enabled\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("verify"), std::string::npos) << "no verify mode without --verify";
    EXPECT_NE(err.find("listening on 127.0.0.1:" + port), std::string::npos) << err;
    EXPECT_EQ(err.find("[verify]"), std::string::npos);  // native run: no verify start
    EXPECT_EQ(opts().debug_server_on, 1);
    // The server is shut down so later tests can start their own.
    debug_server_shutdown();
}

// Files the start-up looks for that are FIFOs (which a plain open waits on
// for ever) or directories: each is named and taken as absent, and the start
// goes on.
TEST_F(StartUp, FifosAndDirectoriesAreNamedAndTakenAsAbsent) {
    // Each pass plants all three paths as one kind, and removes them at the end so the next kind
    // can be made under the same names.
    for (const char* kind : {"fifo", "dir"}) {
        SCOPED_TRACE(kind);
        auto make = [&](const char* path) {
            ASSERT_EQ(strcmp(kind, "fifo") == 0 ? mkfifo(path, 0600) : mkdir(path, 0700), 0) << path;
        };
        mkdir("tiles", 0755);
        make("debug.ini");
        make("tiles/manifest.json");
        make("saves.txt");
        game_layer_reset();
        // If opening a FIFO blocks, SIGALRM's default action ends the process after 20 seconds
        // instead of letting it hang.
        alarm(20);  // a start that waits on a FIFO ends the test here
        ::testing::internal::CaptureStderr();
        std::string out = init();
        std::string err = ::testing::internal::GetCapturedStderr();
        alarm(0);
        for (const char* name : {"debug.ini: ", "tiles/manifest.json: ", "saves.txt: "})
            EXPECT_NE(err.find(std::string("] ") + name), std::string::npos) << name << err;
        EXPECT_EQ(opts().debug_server_on, 0);
        EXPECT_EQ(opts().chr_overrides_on, 0);
        EXPECT_EQ(mantra_pending(), nullptr);
        EXPECT_EQ(out.find("debug.ini found"), std::string::npos) << out;
        (void)!system("rm -rf debug.ini tiles saves.txt");
    }
}

// The settings the start-up finds by their names (debug.ini,
// tiles/manifest.json, saves.txt), each made by `plant`: one another user
// could have left (not the user's, or written by others) is named with its
// owner or mode and ignored, and nothing starts from it. The user's own
// (0644) is used.
void expect_settings_ignored(const std::function<void(const char*)>& plant, const char* reason) {
    // Each file gets usable content first, so any file that was actually used would show up as a
    // started server, CHR overrides or a pending mantra.
    mkdir("tiles", 0755);
    for (const char* name : {"debug.ini", "tiles/manifest.json", "saves.txt"}) {
        FILE* f = fopen(name, "wb");
        ASSERT_NE(f, nullptr) << name;
        // saves.txt gets a line that could be typed, so only the planted condition stops it from
        // being taken.
        fputs(strcmp(name, "saves.txt") == 0 ? "PLANTED\n" : "{}", f);
        fclose(f);
        plant(name);
    }
    game_layer_reset();
    // Should the server start after all, it is on a port of its own.
    ASSERT_EQ(scan({"--tcp-port", std::to_string(kit_free_port())}), 1);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    game_on_init("");
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    // The server, if it did start, is shut down before the checks, so a failed check does not
    // leave it listening.
    if (opts().debug_server_on) debug_server_shutdown();
    for (const char* name : {"debug.ini", "tiles/manifest.json", "saves.txt"})
        EXPECT_NE(err.find(std::string(name) + ": " + reason), std::string::npos) << name << "\n" << err;
    EXPECT_EQ(opts().debug_server_on, 0);
    EXPECT_EQ(opts().chr_overrides_on, 0);
    EXPECT_EQ(mantra_pending(), nullptr);
    EXPECT_EQ(out.find("debug.ini found"), std::string::npos) << out;
    (void)!system("rm -rf debug.ini tiles saves.txt");
}

TEST_F(StartUp, SettingsOthersCanWriteAreIgnored) {
    // Both modes give others write permission: 0666 to group and world, 0602 to world only.
    expect_settings_ignored([](const char* name) { ASSERT_EQ(chmod(name, 0666), 0); },
                            "others can write it (mode 0666); ");
    expect_settings_ignored([](const char* name) { ASSERT_EQ(chmod(name, 0602), 0); },
                            "others can write it (mode 0602); ");
}

TEST_F(StartUp, SettingsOfAnotherUserAreIgnored) {
    // Skipped unless running as root; 65534 is used as the other user's uid and gid.
    TK_REQUIRE_ROOT("needs root to give files to another user (uid 65534)");
    expect_settings_ignored([](const char* name) { ASSERT_EQ(chown(name, 65534, 65534), 0); },
                            "owned by uid 65534, not by this user; ");
    // The user's own, but a group of others may write it.
    expect_settings_ignored(
        [](const char* name) {
            // Owned by this user but writable by group 65534.
            ASSERT_EQ(chown(name, geteuid(), 65534), 0);
            ASSERT_EQ(chmod(name, 0664), 0);
        },
        "others can write it (mode 0664, group 65534); ");
    // Another user's link to the user's own files.
    mkdir("mine", 0755);
    expect_settings_ignored(
        [](const char* name) {
            // Each real file moves into mine/ and its path becomes a link owned by uid 65534.
            // debug.ini links to mine/debug.ini, and tiles/manifest.json links to
            // ../mine/manifest.json because a link target is relative to the link's own directory.
            std::string own = std::string("mine/") + (strchr(name, '/') ? "manifest.json" : name);
            ASSERT_EQ(rename(name, own.c_str()), 0);
            std::string target = std::string(strchr(name, '/') ? "../" : "") + own;
            ASSERT_EQ(symlink(target.c_str(), name), 0);
            // lchown changes the owner of the link itself, not of its target.
            ASSERT_EQ(lchown(name, 65534, 65534), 0);
        },
        "a link owned by uid 65534, not by this user; ");
}

// A manifest that is a directory, given with --tiles: named as such, not
// as a file of some absurd size.
TEST_F(StartUp, DirectoryManifestIsNamedAsADirectory) {
    mkdir("mine", 0755);
    // The manifest path under the given tile directory is a directory.
    mkdir("mine/manifest.json", 0755);
    ASSERT_EQ(scan({"--tiles", "mine"}), 1);
    ::testing::internal::CaptureStderr();
    init();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("too large"), std::string::npos) << err;
    EXPECT_NE(err.find("mine/manifest.json: it is a directory"), std::string::npos) << err;
}

// The frame hook fills in the mantra once the screen is open and empty.
TEST_F(StartUp, FrameHookInjectsTheMantra) {
    // The space is dropped when typed, so three characters, ABC, are injected.
    ASSERT_EQ(scan({"--password", "AB C"}), 1);
    ::testing::internal::CaptureStdout();
    game_on_init("");
    // The entry bytes at $600 start as 0xFF, meaning empty. ROOM_MAP reads back as the first entry
    // byte in the checks below: 0xFF before injection and 0, the code for 'A', after.
    memset(g_ram + 0x600, 0xFF, 32);
    g_ram[MANTRA_CAPACITY] = 0;
    g_ram[MANTRA_COUNT] = 0;
    // Read equal to write means an empty ring. Three 4-byte records then move the write index from
    // 0x40 to 0x4C.
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;
    game_on_frame(0);  // screen not open yet
    EXPECT_EQ(g_ram[ROOM_MAP], 0xFF);
    g_ram[MANTRA_CAPACITY] = 0x20;
    game_on_frame(1);  // open, but the game waits at no place of the screen's
    EXPECT_EQ(g_ram[ROOM_MAP], 0xFF);
    g_wait_place = WAIT_MANTRA;
    game_on_frame(2);
    g_wait_place = WAIT_NONE;
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ram[ROOM_MAP], 0);
    EXPECT_EQ(g_ram[0x602], 2);
    EXPECT_EQ(g_ram[MANTRA_COUNT], 3);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 0x4C);
    EXPECT_NE(out.find("[Password] Injected \"ABC\" (3 chars)\n"), std::string::npos) << out;
}

// The three encodings are registered before the file is applied, so its
// patches land in the loaded PRG image in the game's character codes.
TEST_F(StartUp, TextOverridesUseTheGamesEncodings) {
    ::testing::internal::CaptureStdout();
    // The loaded PRG bytes around each patch read 0x77, so the bytes written by each patch can be
    // told apart from untouched ones.
    ASSERT_TRUE(tk_machine_start(tk_cart_new(8, 0, 1, 0x77)));
    ::testing::internal::GetCapturedStdout();
    write("text.json",
          "[{\"bank\":2,\"addr\":\"8010\",\"encoding\":\"VELMORIA_1\",\"replacement\":\"AB Z\"},"
          "{\"bank\":2,\"addr\":\"8020\",\"encoding\":\"VELMORIA_DIALOGUE\",\"replacement\":\"Hi yo\"},"
          "{\"bank\":2,\"addr\":\"8030\",\"encoding\":\"ASCII\",\"replacement\":\"ok\"},"
          "{\"bank\":2,\"addr\":\"8040\",\"encoding\":\"VELMORIA_1\",\"replacement\":\"lower\"}]");
    ASSERT_EQ(scan({"--text-overrides", "text.json"}), 1);
    ::testing::internal::CaptureStderr();
    std::string out = init();
    std::string err = ::testing::internal::GetCapturedStderr();
    // Three of the four entries load. The "lower" entry fails because lowercase letters have no
    // tile code (0xFF in the encoder table), and none of its bytes are written.
    EXPECT_NE(out.find("[TextOverride] 3 override(s) loaded from \"text.json\""), std::string::npos) << out;
    EXPECT_NE(err.find("patch failed bank2 $8040"), std::string::npos) << err;
    EXPECT_EQ(text_override_find_encoding("VELMORIA_1"), &vlm_tile_encode);
    EXPECT_EQ(text_override_find_encoding("VELMORIA_DIALOGUE"), &vlm_dialogue_encode);
    EXPECT_EQ(text_override_find_encoding("ASCII"), &ascii_encode);
    const uint8_t* bank = cartridge_prg_bank_rw(2);
    ASSERT_NE(bank, nullptr);
    // After each patched string the test expects a terminator: 0x00 for the tile and ASCII
    // encodings, 0xFF for dialogue. The dialogue space becomes 0xFD.
    const uint8_t tile[] = {0xE0, 0xE1, 0x20, 0xF9, 0x00, 0x77};
    const uint8_t dialogue[] = {'H', 'i', 0xFD, 'y', 'o', 0xFF, 0x77};
    const uint8_t ascii[] = {'o', 'k', 0x00, 0x77};
    EXPECT_EQ(memcmp(bank + 0x10, tile, sizeof tile), 0);
    EXPECT_EQ(memcmp(bank + 0x20, dialogue, sizeof dialogue), 0);
    EXPECT_EQ(memcmp(bank + 0x30, ascii, sizeof ascii), 0);
    EXPECT_EQ(bank[0x40], 0x77);  // nothing of a failed patch is written
    text_override_init();
}

// A directory that cannot be read is a failure, not "Compiled -1 PNGs".
TEST_F(StartUp, TileCompileOfAMissingDirectoryFails) {
    ASSERT_EQ(scan({"--tile-compile", "no_such_dir"}), 1);
    // EXPECT_EXIT runs the start-up in a child process and expects exit code 1 with this message
    // on stderr.
    EXPECT_EXIT(game_on_init(""), ::testing::ExitedWithCode(1), "Nothing compiled: no_such_dir cannot be read");
}

}  // namespace
