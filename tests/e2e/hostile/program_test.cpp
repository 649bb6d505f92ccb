// The built program against hostile input: game data that makes the game
// loop for ever (and the script's exit and the debug server's quit that
// still end it), outputs aimed at the run's own inputs, a report through
// /dev/stdout behind ">>", a path that is no cartridge, and the tile
// compile's failures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "kit/temp_dir.h"
#include "overrides/chr_codec.h"

namespace {

const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                                            "SDL_AUDIODRIVER=dummy"};

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The program started on the authored cartridge in dir with the options
// after the cartridge, headless, its output in dir's out.txt and err.txt;
// it runs on while the test goes on.
struct Started {
    pid_t pid = -1;
    std::string out, err;
    // Waits at most ms milliseconds for the end: true when it ended, with
    // its wait status.
    bool ended_within(int ms, int& status) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    // Waits at most ms milliseconds for the wedge report; false when it did
    // not come (ended tells whether the program ended meanwhile).
    bool wedged_within(int ms, bool& ended, int& status) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        ended = false;
        do {
            if (tk_read_text(err).find("The game is wedged") != std::string::npos) return true;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (!ended && std::chrono::steady_clock::now() < until);
        return false;
    }
};

Started start_program(const TempDir& dir, const std::vector<std::string>& options) {
    Started s;
    s.out = dir / "out.txt";
    s.err = dir / "err.txt";
    const std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    std::vector<std::string> args = {tk_game_bin(), rom};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    fflush(stdout);
    fflush(stderr);
    s.pid = fork();
    if (s.pid == 0) {
        setpgid(0, 0);
        if (chdir(dir.path.c_str()) != 0) _exit(126);
        FILE* o = freopen(s.out.c_str(), "w", stdout);
        FILE* e = freopen(s.err.c_str(), "w", stderr);
        if (!o || !e) _exit(126);
        for (const std::string& kv : kHeadless) putenv(strdup(kv.c_str()));
        if (!getenv("ASAN_OPTIONS")) putenv(strdup("ASAN_OPTIONS=detect_leaks=0"));
        execv(argv[0], argv.data());
        _exit(127);
    }
    return s;
}

// Ends a program the test has given up on.
void kill_program(const Started& s) {
    kill(-s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
}

// RAM $0150 = $CD (the repeat pointer of the first music channel) makes the
// sound driver's "go to the repeat point" and its stream reader jump to each
// other for ever inside the NMI. The program stops the chain, says so, and
// stays wedged (as the console would) until a signal ends it.
TEST(HostileProgram, EndlessJumpChainFromGameDataWedgesWithoutACrash) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    tk_write_file(dir / "s.txt", bytes_of("WAIT 60\nWRITE_RAM8 0150 CD\nWAIT 1000000\n"));
    const Started p = start_program(dir, {"--script", "s.txt"});
    ASSERT_GT(p.pid, 0);
    int status = 0;
    bool ended = false;
    bool reported = p.wedged_within(60000, ended, status);
    ASSERT_FALSE(ended) << "ended on its own: " << status << "\n" << tk_read_text(p.err).substr(0, 4000);
    if (!reported) kill_program(p);
    ASSERT_TRUE(reported) << "no wedge report within 60 s\n" << tk_read_text(p.err).substr(0, 4000);
    // Wedged, not ended: still running a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_NE(waitpid(p.pid, &status, WNOHANG), p.pid);
    kill(p.pid, SIGTERM);
    ended = p.ended_within(5000, status);
    if (!ended) kill_program(p);
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    std::string e = tk_read_text(p.err);
    EXPECT_NE(e.find("=== STACK: Frame "), std::string::npos) << e.substr(0, 4000);
    EXPECT_EQ(e.find("AddressSanitizer"), std::string::npos) << e.substr(0, 4000);
}

// The endless chain runs inside the NMI: the frames that fall due meanwhile
// are nested ones (the frame count stands still), and the script's WAIT
// runs out in them, within the chain (300 frames) or once the stack guard
// has stopped it and the game is wedged (15000 frames: the optimised
// program's smaller native frames fill the stack in some 11000, the
// sanitizer build's in under 2000). Its EXIT ends the program there, with
// its code, as in any frame.
TEST(HostileProgram, ScriptEndsTheProgramInsideAnEndlessChainAndWedged) {
    TK_REQUIRE_GAME_BIN();
    const struct {
        int wait;
        bool wedged;
    } cases[] = {{300, false}, {15000, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE("WAIT " + std::to_string(k.wait));
        TempDir dir;
        tk_write_file(dir / "s.txt", bytes_of("TURBO ON\nWAIT 20\nWRITE_RAM8 150 CD\nWAIT " + std::to_string(k.wait) +
                                              "\nLOG survived\nEXIT 7\n"));
        TkRun r = tk_run_game({tk_write_file(dir / "game.nes", authored_ines()), "--script", "s.txt"}, dir.path, 90,
                              kHeadless);
        ASSERT_FALSE(r.timed_out) << "still running after 90 s\n" << r.out.substr(0, 4000) << r.err.substr(0, 4000);
        EXPECT_EQ(r.exit_code, 7) << r.err.substr(0, 4000);
        EXPECT_NE(r.out.find("[Script] WRITE_RAM8 $150=CD\n[Script] survived\n[Script] EXIT 7 at frame "),
                  std::string::npos)
            << r.out;
        if (k.wedged) {
            EXPECT_NE(r.err.find("The game is wedged"), std::string::npos) << r.err.substr(0, 4000);
        }
    }
}

// The debug server's quit ends a wedged game's program too.
TEST(HostileProgram, WedgedRunEndsAtTheDebugServersQuit) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    tk_write_file(dir / "debug.ini", {});
    tk_write_file(dir / "s.txt", bytes_of("TURBO ON\nWAIT 20\nWRITE_RAM8 150 CD\nWAIT 1000000\n"));
    const int port = kit_free_port();
    ASSERT_GT(port, 0);
    const Started p = start_program(dir, {"--script", "s.txt", "--tcp-port", std::to_string(port)});
    ASSERT_GT(p.pid, 0);
    int status = 0;
    bool ended = false;
    bool wedged = p.wedged_within(60000, ended, status);
    ASSERT_FALSE(ended) << "ended on its own: " << status << "\n" << tk_read_text(p.err).substr(0, 4000);
    if (!wedged) kill_program(p);
    ASSERT_TRUE(wedged) << "no wedge report within 60 s\n" << tk_read_text(p.err).substr(0, 4000);
    int fd = kit_connect(port);
    if (fd < 0) kill_program(p);
    ASSERT_GE(fd, 0) << "could not connect to the debug server";
    const std::string quit = "{\"cmd\":\"quit\",\"id\":1}\n";
    bool sent = write(fd, quit.data(), quit.size()) == (ssize_t)quit.size();
    ended = sent && p.ended_within(10000, status);
    close(fd);
    if (!ended) kill_program(p);
    ASSERT_TRUE(sent) << "the request could not be sent";
    ASSERT_TRUE(ended) << "still running 10 s after quit\n" << tk_read_text(p.err).substr(0, 4000);
    ASSERT_TRUE(WIFEXITED(status)) << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << tk_read_text(p.err).substr(0, 4000);
}

// Every output aimed at an input of the run is refused and the input kept:
// the report and the recording end the start with code 1, the script's
// SAVE_STATE and SCREENSHOT fail as commands (exit code 1 at the end).
TEST(HostileProgram, OutputsAimedAtTheInputsAreRefused) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    const std::vector<uint8_t> cart = authored_ines();
    std::string rom = tk_write_file(dir / "game.nes", cart);
    ASSERT_EQ(symlink("game.nes", (dir / "alias.nes").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--smoke", "3", "--smoke-output", "game.nes"},
             {"--smoke", "3", "--smoke-output", "./alias.nes"},
             {"--smoke", "3", "--smoke-output", dir / "sub/../game.nes"},
             {"--record", "game.nes"},
             {"--smoke", "3", "--smoke-output", "rom.cfg"}}) {
        std::vector<std::string> a = {rom};
        a.insert(a.end(), args.begin(), args.end());
        TkRun r = tk_run_game(a, dir.path, 60, kHeadless);
        EXPECT_EQ(r.exit_code, 1) << args[args.size() - 1] << r.err;
        EXPECT_NE(r.err.find("which this run reads; not written"), std::string::npos) << r.err;
        EXPECT_EQ(tk_read_file(rom), cart);
    }
    std::string script = "WAIT 3\nSAVE_STATE " + rom + "\nSCREENSHOT " + (dir / "s.txt") + "\nWAIT 2\nEXIT 0\n";
    tk_write_file(dir / "s.txt", bytes_of(script));
    TkRun r = tk_run_game({rom, "--script", "s.txt"}, dir.path, 60, kHeadless);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(tk_read_file(rom), cart);
    EXPECT_EQ(tk_read_text(dir / "s.txt"), script);
}

// `--smoke-output /dev/stdout >> log.txt` appends the report to the log
// (which is not replaced), with the logs on standard error.
TEST(HostileProgram, ReportThroughDevStdoutAppends) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    tk_write_file(dir / "log.txt", bytes_of("earlier line\n"));
    struct stat before;
    ASSERT_EQ(stat((dir / "log.txt").c_str(), &before), 0);
    std::string cmd = "'" + tk_game_bin() + "' game.nes --smoke 3 --smoke-output /dev/stdout >> log.txt";
    TkRun r = tk_run_program({"sh", "-c", cmd}, dir.path, 60, kHeadless);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string log = tk_read_text(dir / "log.txt");
    EXPECT_EQ(log.rfind("earlier line\n{\n  \"frames_run\": 3,", 0), 0u) << log;
    EXPECT_EQ(log.substr(log.size() - 4), "}\n}\n") << log;
    struct stat after;
    ASSERT_EQ(stat((dir / "log.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_NE(r.err.find("[Smoke] Headless mode"), std::string::npos) << r.err;
}

// A path that is no cartridge leaves rom.cfg as it was.
TEST(HostileProgram, PathThatIsNoCartridgeIsNotRemembered) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    tk_write_file(dir / "rom.cfg", bytes_of("good.nes\n"));
    tk_write_file(dir / "empty.nes", {});
    TkRun r = tk_run_game({"empty.nes", "--smoke", "2"}, dir.path, 60, kHeadless);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(tk_read_text(dir / "rom.cfg"), "good.nes\n");
}

// A smoke report on standard output is all that standard output holds,
// whichever way the cartridge was given (the logs go to standard error).
TEST(HostileProgram, SmokeReportIsAloneOnStandardOutput) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    tk_write_file(dir / "game.nes", authored_ines());
    tk_write_file(dir / "rom.cfg", bytes_of("game.nes\n"));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"game.nes", "--smoke", "3"}, {"--smoke", "3"}}) {
        TkRun r = tk_run_game(args, dir.path, 60, kHeadless);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("{\n  \"frames_run\": 3,", 0), 0u) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - 4), "}\n}\n") << r.out;
        EXPECT_NE(r.err.find("[Smoke] Headless mode"), std::string::npos) << r.err;
    }
}

// --tile-compile needs no cartridge, and fails with code 1 when the
// directory or a PNG in it cannot be read.
TEST(HostileProgram, TileCompileExitCodes) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "good").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "bad").c_str(), 0755), 0);
    std::vector<uint8_t> tiles(32, 0x5A);
    ASSERT_EQ(chr_write_png((dir / "good/a.png").c_str(), tiles.data(), 32), 0);
    ASSERT_EQ(chr_write_png((dir / "bad/a.png").c_str(), tiles.data(), 32), 0);
    tk_write_file(dir / "bad/b.png", bytes_of("not a png"));
    struct Case {
        std::string dir;
        int code;
        const char* says;
    } cases[] = {
        {"/nonexistent", 1, "Nothing compiled: /nonexistent cannot be read as a directory"},
        {"bad", 1, "Cannot compile bad/b.png"},
        {"good", 0, ""},
    };
    for (const Case& c : cases) {
        TkRun r = tk_run_game({"--tile-compile", c.dir}, dir.path, 60, kHeadless);
        EXPECT_EQ(r.exit_code, c.code) << c.dir << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("No ROM"), std::string::npos) << r.err;
    }
    EXPECT_EQ(tk_read_file(dir / "good/a.chr.bin"), tiles);
}

std::string tap(const char* b) { return std::string("HOLD ") + b + "\nWAIT 3\nRELEASE " + b + "\nWAIT 3\n"; }
// From power-on to play, where a state can be taken at once.
const std::string TO_PLAY = "TURBO ON\nWAIT 60\n" + tap("START") + "WAIT 500\n";

// Every file the run reads is kept from the run's outputs of other kinds: a
// save state it loads, saves.txt, the text overrides, the tiles manifest and
// an override file, debug.ini. Options end the start with code 1; a
// script's SCREENSHOT fails as a command. A save state over the state file,
// and the tile dump's merge into the manifest, are still written.
TEST(HostileProgram, OutputsOfAnotherKindAimedAtTheReadFilesAreRefused) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    tk_write_file(dir / "make.txt", bytes_of(TO_PLAY + "SAVE_STATE st.sav\nWAIT 5\nEXIT 0\n"));
    TkRun made = tk_run_game({rom, "--script", "make.txt"}, dir.path, 120, kHeadless);
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    tk_write_file(dir / "saves.txt", bytes_of("ABCD\n"));
    tk_write_file(dir / "to.json", bytes_of("[]\n"));
    ASSERT_EQ(mkdir((dir / "tiles").c_str(), 0755), 0);
    std::vector<uint8_t> tile(64, 0x3C);
    ASSERT_EQ(chr_write_png((dir / "tiles/t.png").c_str(), tile.data(), 64), 0);
    tk_write_file(dir / "tiles/manifest.json",
                  bytes_of("{\"overrides\":[{\"ppu_addr\":\"0x1F00\",\"length\":64,\"file\":\"t.png\"}]}\n"));
    const std::vector<std::string> inputs = {"st.sav", "saves.txt", "to.json", "tiles/manifest.json", "tiles/t.png"};
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& f : inputs) before.push_back(tk_read_file(dir / f));
    auto expect_kept = [&](const std::string& what) {
        for (size_t i = 0; i < inputs.size(); i++) EXPECT_EQ(tk_read_file(dir / inputs[i]), before[i]) << what;
    };
    const std::vector<std::vector<std::string>> refused = {
        {"--loadstate", "st.sav", "--smoke", "5", "--smoke-output", "st.sav"},
        {"--loadstate", "st.sav", "--record", "st.sav"},
        {"--smoke", "3", "--smoke-output", "saves.txt"},
        {"--text-overrides", "to.json", "--smoke", "3", "--smoke-output", "to.json"},
        {"--text-overrides", "to.json", "--record", "./to.json"},
        {"--tiles", "tiles", "--smoke", "3", "--smoke-output", "tiles/manifest.json"},
        {"--tiles", "tiles", "--smoke", "3", "--smoke-output", "tiles/t.png"},
    };
    for (const std::vector<std::string>& args : refused) {
        std::vector<std::string> a = {rom};
        a.insert(a.end(), args.begin(), args.end());
        TkRun r = tk_run_game(a, dir.path, 60, kHeadless);
        EXPECT_EQ(r.exit_code, 1) << args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(args.back() + ": is "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("which this run reads; not written"), std::string::npos) << r.err;
        expect_kept(args.back());
    }
    {
        tk_write_file(dir / "debug.ini", {});
        TkRun r = tk_run_game({rom, "--tcp-port", std::to_string(kit_free_port()), "--smoke", "3", "--smoke-output",
                               "debug.ini"},
                              dir.path, 60, kHeadless);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("debug.ini: is debug.ini, which this run reads; not written"), std::string::npos)
            << r.err;
        EXPECT_EQ(tk_read_file(dir / "debug.ini"), std::vector<uint8_t>{});
        unlink((dir / "debug.ini").c_str());
    }
    // A script: a screenshot over the state it loaded fails; a save over
    // it is written.
    const std::string shot_script = "WAIT 30\nLOAD_STATE st.sav\nWAIT 3\nSCREENSHOT " + (dir / "st.sav") + "\nWAIT 2\n";
    tk_write_file(dir / "shot.txt", bytes_of(shot_script + "EXIT 0\n"));
    TkRun shot = tk_run_game({rom, "--script", "shot.txt"}, dir.path, 60, kHeadless);
    EXPECT_EQ(shot.exit_code, 1) << shot.out << shot.err;
    EXPECT_NE(shot.err.find("st.sav: is a save state, which this run reads; not written"), std::string::npos)
        << shot.err;
    expect_kept("SCREENSHOT st.sav");
    tk_write_file(dir / "save.txt", bytes_of("WAIT 30\nSAVE_STATE st.sav\nWAIT 2\nEXIT 0\n"));
    TkRun save = tk_run_game({rom, "--loadstate", "st.sav", "--script", "save.txt"}, dir.path, 60, kHeadless);
    EXPECT_EQ(save.exit_code, 0) << save.out << save.err;
    EXPECT_NE(save.out.find("[SaveState] Saved to st.sav"), std::string::npos) << save.out << save.err;
    // The dump merges its assets into the manifest the overrides read.
    TkRun dump = tk_run_game({rom, "--tiles", "tiles", "--tile-dump", "--smoke", "120"}, dir.path, 120, kHeadless);
    EXPECT_EQ(dump.exit_code, 0) << dump.err;
    std::string merged = tk_read_text(dir / "tiles/manifest.json");
    EXPECT_NE(merged.find("\"t.png\""), std::string::npos) << merged;
    EXPECT_NE(merged.find("asset_0000"), std::string::npos) << merged << dump.out;
}

// With the temporary directory shared and another user's (or anything
// else) under the name tarnwick-<uid> there, the quick-save directory is
// the user's cache directory: a state saved as C:/temp/... in one run is
// there for the next, and nothing is left in the shared directory.
TEST(HostileProgram, SquattedTemporaryDirectoryDoesNotLoseTheQuickSaveDirectory) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    std::string shared = dir / "tmp", home = dir / "home";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    std::string squatted = shared + "/tarnwick-" + std::to_string((unsigned long)geteuid());
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(squatted.c_str(), 0700), 0);
        ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    } else {
        tk_write_file(squatted, bytes_of("taken"));  // without root: the name taken by a file
    }
    std::vector<std::string> env = kHeadless;
    for (const char* kv : {"XDG_RUNTIME_DIR=", "XDG_CACHE_HOME="}) env.push_back(kv);
    env.push_back("TMPDIR=" + shared);
    env.push_back("HOME=" + home);
    tk_write_file(dir / "save.txt", bytes_of(TO_PLAY + "SAVE_STATE C:/temp/q.sav\nWAIT 5\nEXIT 0\n"));
    tk_write_file(dir / "load.txt", bytes_of("WAIT 30\nLOAD_STATE C:/temp/q.sav\nWAIT 5\nEXIT 0\n"));
    TkRun first = tk_run_game({rom, "--script", "save.txt"}, dir.path, 120, env);
    EXPECT_EQ(first.exit_code, 0) << first.out << first.err;
    TkRun second = tk_run_game({rom, "--script", "load.txt"}, dir.path, 60, env);
    EXPECT_EQ(second.exit_code, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("[SaveState] Loaded from " + home + "/.cache/tarnwick/q.sav"), std::string::npos)
        << second.out << second.err;
    struct stat st;
    ASSERT_EQ(stat((home + "/.cache/tarnwick").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    size_t n = 0;
    if (DIR* d = opendir(shared.c_str())) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(n, 1u) << "only the squatter's name is in the shared directory";
}

}  // namespace
