// Ctrl+C and SIGTERM end the program promptly whatever the game is doing:
// playing (the next host frame ends it), held inside one frame by the debug
// server's pause, or wedged in code that never reaches a frame.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/game_layer/game.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "kit/temp_dir.h"
#include "runtime/nes.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program started in the background, its output going to files in dir.
struct Child {
    pid_t pid = -1;
    std::string out;
    int status = 0;

    Child(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& env)
        : pid(tk_spawn(args, TkSpawn{dir, dir + "/out.txt", dir + "/err.txt", env})), out(dir + "/out.txt") {}
    ~Child() {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // Waits up to `seconds` for text in the standard output.
    bool wait_for_output(const char* text, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (tk_read_text(out).find(text) != std::string::npos) return true;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits up to `seconds` for the end; the time it took, or -1.
    double wait_for_end(double seconds) {
        auto start = Clock::now();
        auto end = start + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return std::chrono::duration<double>(Clock::now() - start).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
};

const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// The host frame's end: an exit with 128 + the signal's number.
TEST(QuitSignals, PlayingGameEndsAtTheNextFrame) {
    TK_REQUIRE_GAME_BIN();
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        std::string rom = tk_write_file(dir / "game.nes", authored_ines());
        Child c({tk_game_bin(), rom}, dir.path, kHeadless);
        ASSERT_TRUE(c.wait_for_output("[Runner] Starting main game loop", 30)) << tk_read_text(dir / "err.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(c.pid, sig);
        double took = c.wait_for_end(5);
        ASSERT_GE(took, 0) << "still running after the signal " << sig;
        EXPECT_LT(took, 0.9) << sig;
        ASSERT_TRUE(WIFEXITED(c.status)) << sig;
        EXPECT_EQ(WEXITSTATUS(c.status), 128 + sig);
    }
}

// The debug server's pause holds the game inside one host frame; its wait
// looks at the signal and ends the program as a frame would, through exit().
TEST(QuitSignals, GameHeldByTheDebuggersPauseEndsThroughExit) {
    TK_REQUIRE_GAME_BIN();
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        std::string rom = tk_write_file(dir / "game.nes", authored_ines());
        tk_write_file(dir / "debug.ini", {});
        int port = kit_free_port();
        ASSERT_GT(port, 0);
        Child c({tk_game_bin(), rom, "--tcp-port", std::to_string(port)}, dir.path, kHeadless);
        ASSERT_TRUE(c.wait_for_output("[Runner] Starting main game loop", 30)) << tk_read_text(dir / "err.txt");
        int fd = -1;
        for (int i = 0; i < 200 && fd < 0; i++) {
            fd = kit_connect(port);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(fd, 0);
        const char req[] = "{\"cmd\":\"pause\",\"id\":1}\n";
        ASSERT_EQ(write(fd, req, sizeof req - 1), (ssize_t)(sizeof req - 1));
        char reply[256] = {};
        ASSERT_GT(read(fd, reply, sizeof reply - 1), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(c.pid, sig);
        double took = c.wait_for_end(5);
        close(fd);
        ASSERT_GE(took, 0) << "still running after the signal " << sig;
        EXPECT_LT(took, 0.9) << sig;
        ASSERT_TRUE(WIFEXITED(c.status)) << sig;
        EXPECT_EQ(WEXITSTATUS(c.status), 128 + sig);
    }
}

// Stands in for a wedged game: NMIs off, no frame ever.
void wedged_game() {
    g_ppu.ctrl = 0;
    for (;;) maybe_trigger_vblank(100);
}

// Runs in a process of its own, started by the test below.
TEST(QuitSignals, DISABLED_WedgedChild) {
    const char* cart = getenv("TK_WEDGED_CART");
    ASSERT_NE(cart, nullptr);
    setvbuf(stdout, nullptr, _IONBF, 0);
    game_set_main_entry(wedged_game);
    std::string prog = "TarnwickGame";
    std::vector<char*> argv = {prog.data(), const_cast<char*>(cart)};
    tarnwick_runner_run((int)argv.size(), argv.data());
    _exit(3);
}

TEST(QuitSignals, WedgedGameEndsWithinASecond) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        std::string rom = tk_cart_write(tk_cart_new(), dir / "game.nes");
        std::vector<std::string> env = kHeadless;
        env.push_back("TK_WEDGED_CART=" + rom);
        Child c({self, "--gtest_filter=QuitSignals.DISABLED_WedgedChild", "--gtest_also_run_disabled_tests"},
                dir.path, env);
        ASSERT_TRUE(c.wait_for_output("[Runner] Starting main game loop", 30)) << tk_read_text(dir / "err.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(c.pid, sig);
        double took = c.wait_for_end(5);
        ASSERT_GE(took, 0) << "still running after the signal " << sig;
        EXPECT_LT(took, 2.0) << sig;
        ASSERT_TRUE(WIFSIGNALED(c.status)) << sig;
        EXPECT_EQ(WTERMSIG(c.status), sig);
    }
}

}  // namespace

namespace {

// A program started with its standard output on a pipe (read by the test)
// and an optional file-size limit.
struct PipedChild {
    pid_t pid = -1;
    int out = -1;
    int status = 0;
    PipedChild(const std::vector<std::string>& args, const std::string& dir, rlim_t fsize_limit = RLIM_INFINITY) {
        int p[2];
        if (pipe(p) != 0) return;
        std::vector<std::string> a = args;
        std::vector<char*> argv;
        for (std::string& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        fflush(stdout);
        fflush(stderr);
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            if (chdir(dir.c_str()) != 0) _exit(126);
            int e = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(p[1], 1);
            dup2(e, 2);
            close(p[0]);
            signal(SIGPIPE, SIG_DFL);
            struct rlimit lim = {fsize_limit, fsize_limit};
            if (fsize_limit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &lim);
            if (!getenv("ASAN_OPTIONS")) putenv(strdup("ASAN_OPTIONS=detect_leaks=0"));
            for (const std::string& kv : kHeadless) putenv(strdup(kv.c_str()));
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(p[1]);
        out = p[0];
    }
    ~PipedChild() {
        if (out >= 0) close(out);
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // Reads the pipe until text appears (or it ends); what was read.
    std::string read_until(const char* text, double seconds) {
        std::string got;
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
        while (Clock::now() < end && got.find(text) == std::string::npos) {
            char buf[4096];
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0)
                got.append(buf, (size_t)n);
            else if (n == 0)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }
    double wait_for_end(double seconds) {
        auto start = Clock::now();
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return std::chrono::duration<double>(Clock::now() - start).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
};

// Names in dir that a writer left behind (".name.tarnwick-XXXXXX").
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            if (e->d_name[0] == '.' && strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

}  // namespace

// A smoke run ended by a quit signal writes the report of the frames run so
// far (where --smoke-output says, else on standard output) and ends with
// 128 + the signal; SIGHUP is one of them.
TEST(QuitSignals, SmokeRunWritesItsReportOnTheSignal) {
    TK_REQUIRE_GAME_BIN();
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        std::string rom = tk_write_file(dir / "game.nes", authored_ines());
        Child c({tk_game_bin(), rom, "--smoke", "100000000", "--smoke-output", "r.json"}, dir.path, kHeadless);
        ASSERT_TRUE(c.wait_for_output("[Smoke] Headless mode", 30)) << tk_read_text(dir / "err.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(c.pid, sig);
        ASSERT_GE(c.wait_for_end(5), 0) << sig;
        ASSERT_TRUE(WIFEXITED(c.status)) << sig;
        EXPECT_EQ(WEXITSTATUS(c.status), 128 + sig);
        std::string report = tk_read_text(dir / "r.json");
        EXPECT_EQ(report.rfind("{\n  \"frames_run\": ", 0), 0u) << sig << report;
        EXPECT_NE(report.find("\"frame_hashes\""), std::string::npos) << report;
        EXPECT_TRUE(leftovers(dir.path).empty());
    }
    // Without --smoke-output: the report alone on standard output.
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    PipedChild c({tk_game_bin(), rom, "--smoke", "100000000"}, dir.path);
    // The logs go to standard error: the run's start is there.
    auto end = Clock::now() + std::chrono::seconds(60);
    while (tk_read_text(dir / "err.txt").find("[Smoke] Headless mode") == std::string::npos && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(tk_read_text(dir / "err.txt").find("[Smoke] Headless mode"), std::string::npos)
        << "the smoke run did not start within 60 s: " << tk_read_text(dir / "err.txt");
    kill(c.pid, SIGINT);
    std::string out = c.read_until("}\n}\n", 10);
    ASSERT_GE(c.wait_for_end(5), 0);
    ASSERT_TRUE(WIFEXITED(c.status));
    EXPECT_EQ(WEXITSTATUS(c.status), 130);
    EXPECT_EQ(out.rfind("{\n  \"frames_run\": ", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.size() - 4), "}\n}\n") << out;
}

// A child process of pid (the one strace runs), or -1.
pid_t child_of(pid_t pid) {
    pid_t found = -1;
    if (DIR* d = opendir("/proc")) {
        while (struct dirent* e = readdir(d)) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
            // "pid (name) state ppid ...": the name may hold spaces and
            // parentheses, the last ')' ends it.
            std::string stat = tk_read_text(std::string("/proc/") + e->d_name + "/stat");
            size_t close = stat.rfind(')');
            if (close == std::string::npos || close + 4 > stat.size()) continue;
            if (atol(stat.c_str() + close + 4) == (long)pid) found = (pid_t)atol(e->d_name);
        }
        closedir(d);
    }
    return found;
}

// The program under strace with every fsync held delay_s seconds, as on a
// slow or network disk: a smoke run with its report in r.json, or the
// options given; the test it serves skips when strace cannot run.
struct SlowDiskRun {
    TempDir dir;
    std::unique_ptr<Child> c;
    pid_t game = -1;
    explicit SlowDiskRun(int delay_s, const std::vector<std::string>& options = {"--smoke", "100000000",
                                                                                 "--smoke-output", "r.json"}) {
        const std::string strace = tk_on_path("strace");
        if (strace.empty()) return;
        std::string rom = tk_write_file(dir / "game.nes", authored_ines());
        std::vector<std::string> args = {strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,fdatasync", "-e",
                                         "inject=fsync,fdatasync:delay_enter=" + std::to_string(delay_s * 1000000),
                                         tk_game_bin(), rom};
        args.insert(args.end(), options.begin(), options.end());
        c = std::make_unique<Child>(args, dir.path, kHeadless);
    }
    // Waits for the game loop's start (the text on standard output); then
    // game is strace's child, the program.
    bool started(const char* text = "[Smoke] Headless mode") {
        if (!c || !c->wait_for_output(text, 60)) return false;
        game = child_of(c->pid);
        return game > 0;
    }
};

const char kNoStart[] = "no start within 60 s, or no program under strace: ";

// On a slow disk the report of a smoke run ended by SIGHUP takes longer
// than the second a wedged game is given; the program is on its way out by
// then, so the report is written in full and the run ends with 128 +
// SIGHUP. A second SIGHUP on the way out (the report's temporary file made,
// its fsync held) still ends the program, by that signal, leaving neither
// the report nor its temporary file. A recording's end is a write of the
// way out too.
TEST(QuitSignals, SlowDiskKeepsTheReportOfTheWayOut) {
    TK_REQUIRE_GAME_BIN();
    TK_REQUIRE_STRACE();
    {
        SlowDiskRun run(2);
        ASSERT_TRUE(run.started()) << kNoStart << tk_read_text(run.dir / "err.txt");
        kill(run.game, SIGHUP);
        const double took = run.c->wait_for_end(60);
        ASSERT_GE(took, 0) << "still running 60 s after the signal";
        // The delay was in effect: the report's fsync alone holds the end 2 s.
        EXPECT_GE(took, 1.9) << "the fsync delay did not apply";
        const int status = run.c->status;
        ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << " on the way out";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP) << tk_read_text(run.dir / "err.txt");
        const std::string report = tk_read_text(run.dir / "r.json");
        EXPECT_EQ(report.rfind("{\n  \"frames_run\": ", 0), 0u) << report;
        ASSERT_GE(report.size(), 4u) << report;
        EXPECT_EQ(report.substr(report.size() - 4), "}\n}\n") << report;
        EXPECT_TRUE(leftovers(run.dir.path).empty());
    }
    {
        // Each fsync held 6 s: the temporary file stands that long, time
        // enough to see it and send the second signal.
        SlowDiskRun run(6);
        ASSERT_TRUE(run.started()) << kNoStart << tk_read_text(run.dir / "err.txt");
        kill(run.game, SIGHUP);
        auto end = Clock::now() + std::chrono::seconds(60);
        while (leftovers(run.dir.path).empty() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(leftovers(run.dir.path).empty()) << "no temporary file of the report within 60 s";
        kill(run.game, SIGHUP);
        ASSERT_GE(run.c->wait_for_end(60), 0) << "still running 60 s after the second signal";
        const int status = run.c->status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGHUP);
        EXPECT_NE(access((run.dir / "r.json").c_str(), F_OK), 0);
        EXPECT_TRUE(leftovers(run.dir.path).empty());
    }
    {
        // A played game with a recording, ended by SIGINT: the recording's
        // last line and its fsync come at the exit, as after a quit key.
        SlowDiskRun run(2, {"--record", "rec.txt"});
        ASSERT_TRUE(run.started("[Runner] Starting main game loop")) << kNoStart << tk_read_text(run.dir / "err.txt");
        kill(run.game, SIGINT);
        ASSERT_GE(run.c->wait_for_end(60), 0) << "still running 60 s after the signal";
        const int status = run.c->status;
        ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << " on the way out";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << tk_read_text(run.dir / "err.txt");
        const std::string rec = tk_read_text(run.dir / "rec.txt");
        ASSERT_GE(rec.size(), 7u) << rec;
        EXPECT_EQ(rec.substr(rec.size() - 7), "EXIT 0\n") << rec;
    }
}

// A reader of the output gone (`| head`): SIGPIPE ends the program as a quit
// signal does, with 141 and its exit handlers (the recording is kept).
TEST(QuitSignals, ClosedOutputPipeEndsTheRunThroughExit) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    std::string script = "WAIT 20\nLOG ping\n";
    for (int i = 0; i < 200; i++) script += "WAIT 2\nLOG ping\n";
    tk_write_file(dir / "s.txt", std::vector<uint8_t>(script.begin(), script.end()));
    PipedChild c({tk_game_bin(), rom, "--script", "s.txt", "--record", "rec.txt"}, dir.path);
    std::string got = c.read_until("ping", 30);
    ASSERT_NE(got.find("ping"), std::string::npos) << got << tk_read_text(dir / "err.txt");
    close(c.out);
    c.out = -1;
    ASSERT_GE(c.wait_for_end(10), 0);
    ASSERT_TRUE(WIFEXITED(c.status)) << "ended by signal " << WTERMSIG(c.status);
    EXPECT_EQ(WEXITSTATUS(c.status), 141);
    EXPECT_EQ(access((dir / "rec.txt").c_str(), F_OK), 0);
    EXPECT_TRUE(leftovers(dir.path).empty());
}

// Under a file-size limit a save state that does not fit fails as a write
// (no file, no temporary left) and SIGXFSZ ends the run through exit().
TEST(QuitSignals, FileSizeLimitFailsTheWriteAndEndsTheRun) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    std::string script = "WAIT 200\nSAVE_STATE " + (dir / "big.sav") + "\nWAIT 100000\n";
    tk_write_file(dir / "s.txt", std::vector<uint8_t>(script.begin(), script.end()));
    PipedChild c({tk_game_bin(), rom, "--script", "s.txt"}, dir.path, 12000);
    std::thread drain([&] { c.read_until("never printed", 60); });
    double took = c.wait_for_end(60);
    drain.join();
    ASSERT_GE(took, 0) << tk_read_text(dir / "err.txt");
    ASSERT_TRUE(WIFEXITED(c.status)) << "ended by signal " << WTERMSIG(c.status);
    EXPECT_EQ(WEXITSTATUS(c.status), 128 + SIGXFSZ) << tk_read_text(dir / "err.txt");
    EXPECT_NE(tk_read_text(dir / "err.txt").find("File too large"), std::string::npos) << tk_read_text(dir / "err.txt");
    EXPECT_NE(access((dir / "big.sav").c_str(), F_OK), 0);
    EXPECT_TRUE(leftovers(dir.path).empty());
}
