// Ctrl+C and SIGTERM end the program promptly whatever the game is doing:
// playing (the next host frame ends it), held inside one frame by the debug
// server's pause, or wedged in code that never reaches a frame.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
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
#include "kit/run_guard.h"
#include "kit/temp_dir.h"
#include "runtime/nes.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program started in the background (tk_spawn), ended with its process
// group at the end of the test.
struct Proc {
    pid_t pid = -1;
    int status = 0;

    explicit Proc(pid_t started) : pid(started) {}
    ~Proc() {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    Proc(const Proc&) = delete;
    Proc& operator=(const Proc&) = delete;
    // Waits up to `seconds` for text in the file at path; false too when the
    // program ends first.
    bool wait_for_text(const std::string& path, const char* text, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (tk_read_text(path).find(text) != std::string::npos) return true;
            if (!running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Not ended yet.
    bool running() {
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) pid = -1;
        return pid > 0;
    }
    // Waits up to `seconds` for the end; the time it took, or -1.
    double wait_for_end(double seconds) {
        auto start = Clock::now();
        auto end = start + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (!running()) return std::chrono::duration<double>(Clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
};

// A program whose output goes to files in dir.
struct Child : Proc {
    std::string out;
    // keep_fd: a descriptor the program keeps (at the same number).
    Child(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& env,
          int keep_fd = -1)
        : Proc(tk_spawn(args, TkSpawn{dir, dir + "/out.txt", dir + "/err.txt", env, keep_fd})),
          out(dir + "/out.txt") {}
    // Waits up to `seconds` for text in the standard output.
    bool wait_for_output(const char* text, double seconds) { return wait_for_text(out, text, seconds); }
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
    const std::string self = tk_self_path();
    ASSERT_FALSE(self.empty());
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

// Reads the read end of a pipe (set not to wait) until text appears, the
// pipe ends or `seconds` pass; what was read.
std::string read_pipe_until(int fd, const char* text, double seconds) {
    std::string got;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::vector<char> buf(65536);  // a one-page pipe of any page size, in one read
    while (Clock::now() < end && got.find(text) == std::string::npos) {
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n > 0)
            got.append(buf.data(), (size_t)n);
        else if (n == 0)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
}

// Fills a pipe as output that nobody reads does, through a file of its own
// opened on the write end, one that does not wait: the program's writes
// through its own still wait. The bytes written.
size_t fill_pipe(int write_end) {
    size_t put = 0;
    const int fd = open(("/proc/self/fd/" + std::to_string(write_end)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    static const char page[4096] = {};
    for (size_t chunk : {sizeof page, (size_t)1}) {
        ssize_t n;
        while ((n = write(fd, page, chunk)) > 0) put += (size_t)n;
    }
    close(fd);
    return put;
}

// The pipe holds all it can (read through its read end).
bool pipe_full(int read_end) {
    const int size = fcntl(read_end, F_GETPIPE_SZ);
    int held = 0;
    return size > 0 && ioctl(read_end, FIONREAD, &held) == 0 && held >= size;
}

// The read and write ends of a pipe, closed at the end of the scope.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe2(fd, O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// A program started with its standard output on a pipe (read by the test),
// its standard error in dir/err.txt, and an optional file-size limit.
struct PipedChild : Pipe, Proc {
    int& out = fd[0];
    int& in = fd[1];  // the pipe's write end, when the test keeps it (to fill it)
    PipedChild(const std::vector<std::string>& args, const std::string& dir, rlim_t fsize_limit = RLIM_INFINITY,
               bool keep_write_end = false)
        : Proc(fd[1] < 0 ? -1
                         : tk_spawn(args, TkSpawn{dir, "", dir + "/err.txt", kHeadless, -1, false, fd[1],
                                                  fsize_limit == RLIM_INFINITY ? -1 : (long long)fsize_limit})) {
        if (!keep_write_end) {
            close(in);
            in = -1;
        }
    }
    // Reads the pipe until text appears (or it ends); what was read.
    std::string read_until(const char* text, double seconds) { return read_pipe_until(out, text, seconds); }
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
    ASSERT_TRUE(c.wait_for_text(dir / "err.txt", "[Smoke] Headless mode", 60))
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

// The kit's strace check tells a missing privilege from a failure: strace
// under strace may not trace (its child is traced already), an unknown
// option or a run that never ends is a failure, and a plain run traces.
TEST(StraceCheck, TellsAMissingPrivilegeFromAFailure) {
    TK_REQUIRE_STRACE();
    const std::string strace = tk_on_path("strace");
    const std::vector<std::string> plain = {strace, "-qq", "-o", "/dev/null", "true"};
    std::vector<std::string> nested = {strace, "-f", "-qq", "-o", "/dev/null"};
    nested.insert(nested.end(), plain.begin(), plain.end());
    const struct {
        const char* what;
        std::vector<std::string> argv;
        TkStrace verdict;
    } cases[] = {
        {"a plain run", plain, TkStrace::Traces},
        {"strace under strace", nested, TkStrace::NoPrivilege},
        {"an unknown option", {strace, "--no-such-option-here", "true"}, TkStrace::Fails},
    };
    for (const auto& c : cases) {
        const TkRun r = tk_run_program(c.argv, "", 60, {"LC_ALL=C"});
        EXPECT_EQ(tk_strace_verdict(r), c.verdict) << c.what << ": exit " << r.exit_code << ", " << r.err;
    }
    EXPECT_EQ(tk_strace_verdict(TkRun{-1, "", "Operation not permitted", true}), TkStrace::Fails) << "timed out";
}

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

namespace {

// What the way out says, once, when it takes longer than a second.
const char kWaitingNotice[] = "a second Ctrl+C, SIGTERM or SIGHUP ends the program at once";

int count_of(const std::string& text, const char* what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// After the SIGTERM sent to a run whose report cannot go: it ends by
// SIGTERM, not before bound_s seconds; with notice, its standard error
// (err_path) said once that it waits for the report.
void expect_ended_at_bound(Proc& c, int bound_s, const std::string& err_path, bool notice) {
    const double took = c.wait_for_end(60);
    ASSERT_GE(took, 0) << "still running 60 s after SIGTERM, its report unread";
    const std::string err = tk_read_text(err_path);
    EXPECT_GE(took, bound_s - 0.5) << err;
    ASSERT_TRUE(WIFSIGNALED(c.status)) << "exited with " << WEXITSTATUS(c.status) << "\n" << err;
    EXPECT_EQ(WTERMSIG(c.status), SIGTERM);
    if (!notice) return;
    EXPECT_EQ(count_of(err, kWaitingNotice), 1) << err;
    EXPECT_NE(err.find("waiting for the smoke report"), std::string::npos) << err;
}

}  // namespace

// Standard output a pipe that nobody reads (`| sleep 600`): the report of a
// smoke run ended by SIGTERM cannot go. The way out is bounded: a second
// after the signal the program says on standard error, once, what it waits
// for, and ten seconds after the signal it ends by the signal, as a wedged
// game does, leaving no temporary file.
TEST(QuitSignals, UnreadOutputPipeEndsTheWayOutAtItsBound) {
    TK_REQUIRE_GAME_BIN();
    TempDir dir;
    std::string rom = tk_write_file(dir / "game.nes", authored_ines());
    PipedChild c({tk_game_bin(), rom, "--smoke", "100000000", "--smoke-interval", "1"}, dir.path, RLIM_INFINITY,
                 true);
    ASSERT_TRUE(c.wait_for_text(dir / "err.txt", "[Smoke] Headless mode", 60))
        << "the smoke run did not start within 60 s: " << tk_read_text(dir / "err.txt");
    ASSERT_GT(fill_pipe(c.in), 0u);
    kill(c.pid, SIGTERM);
    ASSERT_NO_FATAL_FAILURE(expect_ended_at_bound(c, RUNNER_EXIT_BOUND_S, dir / "err.txt", true));
    EXPECT_TRUE(leftovers(dir.path).empty());
}

namespace {

constexpr int kShortBound = 2;  // seconds: the notice at 1, the end at 2

}  // namespace

// Runs in a process of its own, started by the test below: a smoke run of
// TK_QUIT_FRAMES frames of TK_QUIT_CART, each hashed, its standard output
// (and with TK_QUIT_ERR_TOO its standard error) the pipe TK_QUIT_FD, its way
// out bounded at kShortBound seconds.
TEST(QuitSignals, DISABLED_UnreadPipeChild) {
    const char* cart = getenv("TK_QUIT_CART");
    const char* frames = getenv("TK_QUIT_FRAMES");
    const char* fd = getenv("TK_QUIT_FD");
    ASSERT_TRUE(cart && frames && fd);
    setvbuf(stdout, nullptr, _IONBF, 0);
    tk_run_guard_arm(UINT32_MAX);  // it runs as long as the test lets it
    const int pipe_fd = atoi(fd);
    ASSERT_EQ(dup2(pipe_fd, 1), 1);
    if (getenv("TK_QUIT_ERR_TOO")) {
        ASSERT_EQ(dup2(pipe_fd, 2), 2);
    }
    close(pipe_fd);
    runner_set_exit_bound_for_tests(kShortBound);
    std::string prog = "TarnwickGame", smoke = "--smoke", n = frames, every = "--smoke-interval", one = "1";
    std::vector<char*> argv = {prog.data(), const_cast<char*>(cart), smoke.data(), n.data(), every.data(), one.data()};
    tarnwick_runner_run((int)argv.size(), argv.data());
    _exit(3);
}

// The way out's bound (shortened here) ends a report stalled on a pipe that
// nobody reads: when the signal came first; when the run's own end began the
// report and the signal came after (bounded from the signal); and when
// standard error is that same stalled pipe, where the notice must not wait
// nor change the flags of the pipe's open file, which the test's write end
// shares.
TEST(QuitSignals, UnreadPipeEndsTheWayOutAtAShortenedBound) {
    const std::string self = tk_self_path();
    ASSERT_FALSE(self.empty());
    const struct {
        const char* what;
        bool signal_first;  // else the run's own end, then the signal
        bool err_too;       // standard error the same pipe
    } cases[] = {
        {"SIGTERM, then the report", true, false},
        {"the report at the run's end, then SIGTERM", false, false},
        {"the report at the run's end, then SIGTERM, standard error the same pipe", false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        std::string rom = tk_write_file(dir / "game.nes", authored_ines());
        Pipe ends;
        ASSERT_GE(ends.fd[0], 0) << "no pipe";
        const int* p = ends.fd;
        // One page: the report of the run's end (4200 hashes, some 100 KB)
        // is more than it holds.
        fcntl(p[1], F_SETPIPE_SZ, 4096);
        std::vector<std::string> env = kHeadless;
        env.push_back("TK_QUIT_CART=" + rom);
        env.push_back(std::string("TK_QUIT_FRAMES=") + (k.signal_first ? "100000000" : "4200"));
        env.push_back("TK_QUIT_FD=" + std::to_string(p[1]));
        if (k.err_too) env.push_back("TK_QUIT_ERR_TOO=1");
        {
            Child c({self, "--gtest_filter=QuitSignals.DISABLED_UnreadPipeChild", "--gtest_also_run_disabled_tests"},
                    dir.path, env, p[1]);
            if (k.signal_first) {
                ASSERT_TRUE(c.wait_for_text(dir / "err.txt", "[Smoke] Headless mode", 60))
                    << "no start within 60 s: " << tk_read_text(dir / "err.txt");
                ASSERT_GT(fill_pipe(p[1]), 0u);
            } else {
                // Whatever comes before the report is read; the report then
                // fills the pipe and waits.
                const std::string got = read_pipe_until(p[0], "\"frames_run\"", 60);
                ASSERT_NE(got.find("\"frames_run\""), std::string::npos)
                    << "no report within 60 s: " << got << tk_read_text(dir / "err.txt");
                auto end = Clock::now() + std::chrono::seconds(60);
                while (!pipe_full(p[0]) && c.running() && Clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ASSERT_TRUE(pipe_full(p[0])) << "the report did not fill the pipe within 60 s"
                                             << (c.running() ? "" : " (the run ended)");
            }
            kill(c.pid, SIGTERM);
            ASSERT_NO_FATAL_FAILURE(expect_ended_at_bound(c, kShortBound, dir / "err.txt", !k.err_too));
        }
        EXPECT_EQ(fcntl(p[1], F_GETFL) & O_NONBLOCK, 0) << "the notice changed the pipe's open file";
    }
}
