#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_layer/game.h"
#include "host/game_layer/mantra.h"
#include "host/game_layer/text_encoders.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "overrides/text_override.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "tools/debug_server.h"
#include "game/ram.h"

namespace {

GameLayerOptions opts() {
    GameLayerOptions o;
    game_layer_get_options(&o);
    return o;
}

struct Options : ::testing::Test {
    void SetUp() override {
        game_layer_reset();
        g_run_mode = 0;
    }
    void TearDown() override {
        game_layer_reset();
        g_run_mode = 0;
    }
};

TEST_F(Options, EachOptionAndItsValue) {
    struct Case {
        const char* arg;
        const char* next;
        int handled;
        const char* message;
    } cases[] = {
        {"--text-overrides", "t.json", 1, "[TextOverride] Override path set to \"t.json\"\n"},
        {"--tile-dump", nullptr, 1, "[ChrOverride] Tile dump enabled\n"},
        {"--tiles", "art", 1, "[ChrOverride] Tile dir set to \"art\"\n"},
        {"--tile-compile", "pngs", 1, "[ChrOverride] Tile compile dir: \"pngs\"\n"},
        {"--password", "ABC", 1, "[Password] Will auto-fill mantra: \"ABC\"\n"},
        {"--tcp-port", "5000", 1, "[Debug] TCP port set to 5000\n"},
        {"--tcp-port", "12abc", 1, "[Debug] TCP port set to 12\n"},
        {"--tcp-port", "99999999999", 1, "[Debug] TCP port set to 2147483647\n"},
        {"--tcp-port", "port", 1, "[Debug] TCP port set to 0\n"},
        {"--verify", nullptr, 1, "[Verify] Dual-execution verify mode enabled\n"},
        {"--emulated", "x", 1, "[Verify] FCEUX emulated mode enabled\n"},
        // Options with a value are not taken without one.
        {"--text-overrides", nullptr, 0, ""},
        {"--tiles", nullptr, 0, ""},
        {"--tile-compile", nullptr, 0, ""},
        {"--password", nullptr, 0, ""},
        {"--tcp-port", nullptr, 0, ""},
        // Names are compared exactly.
        {"--Tiles", "art", 0, ""},
        {"--tile", "art", 0, ""},
        {"tiles", "art", 0, ""},
    };
    for (const Case& c : cases) {
        game_layer_reset();
        ::testing::internal::CaptureStdout();
        int got = game_handle_arg(c.arg, c.next);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.handled) << c.arg;
        EXPECT_EQ(out, c.message) << c.arg;
    }
}

TEST_F(Options, StateAfterOptions) {
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tiles", "art");
    game_handle_arg("--tiles", "art2");  // the later one wins
    game_handle_arg("--text-overrides", "t.json");
    game_handle_arg("--tcp-port", "-5");  // passed on unchanged
    game_handle_arg("--password", "XYZ");
    game_handle_arg("--emulated", nullptr);
    ::testing::internal::GetCapturedStdout();
    GameLayerOptions o = opts();
    EXPECT_STREQ(o.tile_dir, "art2");
    EXPECT_EQ(o.chr_overrides_on, 1);
    EXPECT_EQ(o.load_manifest, 1);
    EXPECT_EQ(o.tile_dump, 0);
    EXPECT_STREQ(o.text_override_path, "t.json");
    EXPECT_EQ(o.text_overrides_on, 1);
    EXPECT_EQ(o.tcp_port, -5);
    EXPECT_EQ(o.password_given, 1);
    EXPECT_STREQ(mantra_pending(), "XYZ");
    EXPECT_EQ(g_run_mode, 2);
}

TEST_F(Options, LongPathsAreCutAt511Characters) {
    std::string long_dir(700, 'd');
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tiles", long_dir.c_str());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(opts().tile_dir), long_dir.substr(0, 511));
}

// The runner offers the word after an option only when it does not begin
// with "-", and skips it after any handled option.
TEST_F(Options, RunnerScanSkipsTheWordAfterAHandledOption) {
    runner_reset();
    std::vector<std::string> words = {"prog", "game.nes", "--tile-dump", "--tiles", "--tcp-port", "-5",
                                      "--verify", "--tiles", "art"};
    // "--tiles" gets no value ("--tcp-port" begins with "-"), nor does
    // "--tcp-port" ("-5"): neither is taken.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    runner_parse_options((int)argv.size(), argv.data());
    ::testing::internal::GetCapturedStdout();
    GameLayerOptions o = opts();
    EXPECT_EQ(o.tile_dump, 1);
    EXPECT_EQ(o.tcp_port, 4370);
    EXPECT_EQ(g_run_mode, 1);
    EXPECT_STREQ(o.tile_dir, "art");

    game_layer_reset();
    g_run_mode = 0;
    std::vector<std::string> words2 = {"prog", "game.nes", "--verify", "word", "--tile-dump", "word",
                                       "--tiles", "y"};
    argv.clear();
    for (auto& w : words2) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    runner_parse_options((int)argv.size(), argv.data());
    ::testing::internal::GetCapturedStdout();
    o = opts();
    EXPECT_EQ(g_run_mode, 1);
    EXPECT_STREQ(o.tile_dir, "y");
    EXPECT_EQ(o.tile_dump, 1);
    runner_reset();
}

TEST_F(Options, UsageText) {
    std::string u = game_arg_usage();
    const char* lines[] = {
        "  --text-overrides PATH  Path to text_overrides.json (default: ./text_overrides.json)\n",
        "  --tile-dump            Dump unique CHR transfers as PNGs to tiles/\n",
        "  --tiles DIR            Path to tile override directory (default: ./tiles)\n",
        "  --tile-compile DIR     Batch convert all PNGs in DIR to .chr.bin cache files\n",
        "  --password STRING   Auto-fill Velmoria mantra on password screen\n",
        "  --tcp-port PORT     TCP debug server port (default 4370)\n",
        "  --verify            Enable dual-execution verify mode (FCEUX oracle)\n",
        "  --emulated          Run purely via FCEUX emulator (no recompiled code)\n",
    };
    std::string want;
    for (const char* l : lines) want += l;
    EXPECT_EQ(u, want);
    EXPECT_EQ(u.find("Path to text"), 25u);  // column 26
}

TEST(GameHooks, FixedAnswers) {
    EXPECT_EQ(game_get_expected_crc32(), 0u);
    EXPECT_STREQ(game_get_name(), "Velmoria");
    EXPECT_EQ(game_dispatch_override(0x8123), 0);
    EXPECT_EQ(game_ram_read_hook(0x1234, 3, 0xAB), 0xAB);
}

// --- start-up in a scratch working directory ---------------------------------

struct StartUp : Options {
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
    static std::string init() {
        ::testing::internal::CaptureStdout();
        game_on_init();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(StartUp, NothingGivenNothingStarts) {
    std::string out = init();
    GameLayerOptions o = opts();
    EXPECT_EQ(o.chr_overrides_on, 0);
    EXPECT_EQ(o.debug_server_on, 0);
    EXPECT_EQ(mantra_pending(), nullptr);
    EXPECT_EQ(out, "");
}

TEST_F(StartUp, ManifestIsAutoDetected) {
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
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tiles", "mine");
    ::testing::internal::GetCapturedStdout();
    std::string out = init();
    EXPECT_EQ(out.find("Auto-detected"), std::string::npos) << out;
    EXPECT_STREQ(opts().tile_dir, "mine");
    EXPECT_EQ(opts().load_manifest, 1);
}

TEST_F(StartUp, TileDumpAloneLoadsNoManifest) {
    make_manifest();
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tile-dump", nullptr);
    ::testing::internal::GetCapturedStdout();
    std::string out = init();
    EXPECT_EQ(out.find("Auto-detected"), std::string::npos) << out;
    EXPECT_EQ(opts().tile_dump, 1);
    EXPECT_EQ(opts().chr_overrides_on, 1);
    EXPECT_EQ(opts().load_manifest, 0);
}

TEST_F(StartUp, SavesTxtUnlessPasswordGiven) {
    write("saves.txt", "FROMFILE\n");
    std::string out = init();
    EXPECT_STREQ(mantra_pending(), "FROMFILE");
    EXPECT_NE(out.find("[Password] Loaded mantra from saves.txt: \"FROMFILE\"\n"), std::string::npos);

    game_layer_reset();
    ::testing::internal::CaptureStdout();
    game_handle_arg("--password", "GIVEN");
    ::testing::internal::GetCapturedStdout();
    out = init();
    EXPECT_STREQ(mantra_pending(), "GIVEN");
    EXPECT_EQ(out.find("saves.txt"), std::string::npos);
}

TEST_F(StartUp, VerifyWithoutDebugIniStartsTheServerAndFallsBack) {
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tcp-port", "0");  // keeps the server's own port
    game_handle_arg("--verify", nullptr);
    ::testing::internal::GetCapturedStdout();
    snprintf(g_rom_path_for_extras, sizeof g_rom_path_for_extras, "%s", "game.nes");
    ::testing::internal::CaptureStderr();
    std::string out = init();
    std::string err = ::testing::internal::GetCapturedStderr();
    g_rom_path_for_extras[0] = '\0';
    EXPECT_EQ(opts().debug_server_on, 1);
    EXPECT_EQ(out.find("debug.ini"), std::string::npos);
    EXPECT_NE(err.find("[verify] Nestopia not compiled in, falling back to native\n"), std::string::npos) << err;
    EXPECT_EQ(g_run_mode, 0);
}

TEST_F(StartUp, DebugIniStartsTheServer) {
    write("debug.ini", "anything");
    const std::string port = std::to_string(kit_free_port());
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tcp-port", port.c_str());
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStderr();
    std::string out = init();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[Debug] debug.ini found \xE2\x80\x94 TCP server and verify mode enabled\n"),
              std::string::npos) << out;
    EXPECT_NE(err.find("listening on 127.0.0.1:" + port), std::string::npos) << err;
    EXPECT_EQ(err.find("[verify]"), std::string::npos);  // native run: no verify start
    EXPECT_EQ(opts().debug_server_on, 1);
    debug_server_shutdown();
}

// The frame hook fills in the mantra once the screen is open and empty.
TEST_F(StartUp, FrameHookInjectsTheMantra) {
    ::testing::internal::CaptureStdout();
    game_handle_arg("--password", "AB C");
    game_on_init();
    memset(g_ram + 0x600, 0xFF, 32);
    g_ram[MANTRA_CAPACITY] = 0;
    g_ram[MANTRA_COUNT] = 0;
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;
    game_on_frame(0);  // screen not open yet
    EXPECT_EQ(g_ram[ROOM_MAP], 0xFF);
    g_ram[MANTRA_CAPACITY] = 0x20;
    game_on_frame(1);  // open, but the shadow stack does not show its loop
    EXPECT_EQ(g_ram[ROOM_MAP], 0xFF);
    g_recomp_stack[0] = "func_909D_b12";
    g_recomp_stack[1] = "func_CA25";
    g_recomp_stack_top = 2;
    game_on_frame(2);
    g_recomp_stack_top = 0;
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
    ASSERT_TRUE(tk_machine_start(tk_cart_new(8, 0, 1, 0x77)));
    ::testing::internal::GetCapturedStdout();
    write("text.json",
          "[{\"bank\":2,\"addr\":\"8010\",\"encoding\":\"VELMORIA_1\",\"replacement\":\"AB Z\"},"
          "{\"bank\":2,\"addr\":\"8020\",\"encoding\":\"VELMORIA_DIALOGUE\",\"replacement\":\"Hi yo\"},"
          "{\"bank\":2,\"addr\":\"8030\",\"encoding\":\"ASCII\",\"replacement\":\"ok\"},"
          "{\"bank\":2,\"addr\":\"8040\",\"encoding\":\"VELMORIA_1\",\"replacement\":\"lower\"}]");
    ::testing::internal::CaptureStdout();
    game_handle_arg("--text-overrides", "text.json");
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStderr();
    std::string out = init();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[TextOverride] 3 override(s) loaded from \"text.json\""), std::string::npos) << out;
    EXPECT_NE(err.find("patch failed bank2 $8040"), std::string::npos) << err;
    EXPECT_EQ(text_override_find_encoding("VELMORIA_1"), &vlm_tile_encode);
    EXPECT_EQ(text_override_find_encoding("VELMORIA_DIALOGUE"), &vlm_dialogue_encode);
    EXPECT_EQ(text_override_find_encoding("ASCII"), &ascii_encode);
    const uint8_t* bank = runner_get_prg_bank_rw(2);
    ASSERT_NE(bank, nullptr);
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
    ::testing::internal::CaptureStdout();
    game_handle_arg("--tile-compile", "no_such_dir");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EXIT(game_on_init(), ::testing::ExitedWithCode(1), "Nothing compiled: no_such_dir cannot be read");
}

}  // namespace
