// End to end: the built program, headless on a synthetic cartridge with
// debug.ini present, driven over TCP by a small client.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "client.h"
#include "kit/cartridge.h"

#include <gtest/gtest.h>

namespace {

class DebugEndToEnd : public ::testing::Test {
protected:
    pid_t pid = -1;
    int port = -1;
    int fd = -1;
    std::string dir;
    std::string pending;

    void SetUp() override {
        TK_REQUIRE_GAME_BIN();
        std::string bin = tk_game_bin();
        dir = tk_temp_dir();
        tk_cart_write(tk_cart_new(8), dir + "/game.nes");
        tk_write_file(dir + "/debug.ini", {});
        port = kit_free_port();
        ASSERT_GT(port, 0);
        std::string port_s = std::to_string(port);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(120);
            int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(bin.c_str(), bin.c_str(), "game.nes", "--smoke", "100000000", "--tcp-port", port_s.c_str(),
                  static_cast<char*>(nullptr));
            _exit(121);
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                FAIL() << "the program ended before serving a client: " << tk_read_text(dir + "/err.txt");
            }
            fd = kit_connect(port);
            if (fd >= 0) break;
            usleep(20000);
        }
        ASSERT_GE(fd, 0) << "could not connect";
        // The connection is accepted by a poll inside a host frame; make sure
        // frames run and the client is being served.
        std::string reply = request("{\"cmd\":\"ping\",\"id\":1}", 10000);
        if (reply.empty()) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                FAIL() << "the program ended before answering: " << tk_read_text(dir + "/err.txt");
            }
        }
        ASSERT_EQ(reply.rfind("{\"id\":1,\"ok\":true,\"frame\":", 0), 0u) << reply;
    }

    void TearDown() override {
        if (fd >= 0) close(fd);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string line(int timeout_ms = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                std::string l = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return l;
            }
            if (std::chrono::steady_clock::now() > until) return "";
            if (!dbg_read_some(fd, pending, 10)) return "";
        }
    }

    std::string request(const std::string& req, int timeout_ms = 5000) {
        if (!dbg_send_all(fd, req + "\n")) return "";
        return line(timeout_ms);
    }

    // Reconnects after the server closed the connection.
    void reconnect() {
        close(fd);
        pending.clear();
        fd = -1;
        for (int i = 0; i < 200 && fd < 0; i++) {
            fd = kit_connect(port);
            if (fd < 0) usleep(10000);
        }
        ASSERT_GE(fd, 0) << "could not connect again within two seconds";
    }
};

TEST_F(DebugEndToEnd, ProtocolOverTheWire) {
    ASSERT_EQ(dbg_field(request("pause"), "paused"), "true");

    // Framing.
    ASSERT_TRUE(dbg_send_all(fd, "{\"cmd\":\"ping\",\"id\":2}\n{\"cmd\":\"ping\",\"id\":3}\n"));
    EXPECT_EQ(dbg_field(line(), "id"), "2");
    EXPECT_EQ(dbg_field(line(), "id"), "3");
    ASSERT_TRUE(dbg_send_all(fd, "{\"cmd\":\"pi"));
    usleep(50000);
    ASSERT_TRUE(dbg_send_all(fd, "ng\",\"id\":4}\n"));
    EXPECT_EQ(dbg_field(line(), "id"), "4");

    // help: the 38 built-in commands.
    std::string help = request("help");
    ASSERT_TRUE(dbg_is_json(help));
    size_t names = 0;
    for (size_t at = 0; (at = help.find("{\"name\":", at)) != std::string::npos; at++) names++;
    EXPECT_EQ(names, 38u);

    // Errors, and the server keeps answering after each.
    EXPECT_EQ(dbg_field(request("{\"cmd\":"), "ok"), "false");
    EXPECT_EQ(dbg_field(request("no_such_command"), "error"),
              "unknown command (try 'help' for the full command list)");
    EXPECT_EQ(request(std::string(9000, 'z'), 5000), "{\"id\":0,\"ok\":false,\"error\":\"request line too long\"}");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":5}"), "id"), "5");
    EXPECT_EQ(dbg_field(request("GET / HTTP/1.1"), "ok"), "false");
    EXPECT_EQ(line(500), "");  // closed
    reconnect();
    // The disconnection released the pause; hold the game again.
    ASSERT_EQ(dbg_field(request("pause", 10000), "paused"), "true");

    // Memory round trip.
    EXPECT_EQ(request("{\"cmd\":\"write_ram\",\"id\":6,\"addr\":\"0x0300\",\"val\":\"0xA7\"}"), "{\"id\":6,\"ok\":true}");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0x0B00\"}"), "hex"), "a7");

    // Press, step and the byte the frame recorded.
    ASSERT_EQ(request("{\"cmd\":\"press\",\"buttons\":128}"), "{\"id\":0,\"ok\":true}");
    std::string step = request("step");
    EXPECT_EQ(dbg_field(step, "stepping"), "1");
    std::string ev = line(10000);
    ASSERT_EQ(ev.rfind("{\"event\":\"step_done\",\"frame\":", 0), 0u) << ev;
    std::string stepped = dbg_field(ev, "frame");
    std::string rec = request("{\"cmd\":\"get_frame\",\"frame\":" + stepped + "}");
    ASSERT_TRUE(dbg_is_json(rec)) << rec;
    EXPECT_EQ(dbg_field(rec, "buttons1"), "0x80");

    // Every host frame is recorded once: a step of ten runs ten frames.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"step\",\"count\":10}"), "stepping"), "10");
    std::string ev10 = line(10000);
    ASSERT_EQ(ev10.rfind("{\"event\":\"step_done\",\"frame\":", 0), 0u) << ev10;
    EXPECT_EQ(dbg_field(ev10, "frame"), std::to_string(std::stoull(stepped) + 10));
    stepped = dbg_field(ev10, "frame");

    // History and rewind.
    std::string hist = request("history");
    EXPECT_EQ(dbg_field(hist, "newest"), stepped);
    std::string oldest = dbg_field(hist, "oldest");
    EXPECT_EQ(request("{\"cmd\":\"restore_frame\",\"frame\":" + oldest + "}"),
              "{\"id\":0,\"ok\":true,\"restored_frame\":" + oldest + "}");
    EXPECT_EQ(dbg_field(request("frame"), "frame"), oldest);

    // Every reply of a mixed batch is one JSON line.
    const char* batch[] = {"get_registers", "mapper_state", "ppu_state", "scroll_info", "read_palette", "read_oam",
                           "call_stack", "dispatch_miss_info", "watchdog_status", "scroll_trace", "first_failure",
                           "{\"cmd\":\"frame_range\",\"start\":0,\"end\":10}", "dump_nametables",
                           "{\"cmd\":\"read_chr\",\"len\":8192,\"decode\":1}", "velmoria_state", "entity_table"};
    for (const char* b : batch) {
        std::string r = request(b);
        EXPECT_TRUE(dbg_is_json(r)) << b << ": " << r.substr(0, 300);
    }

    // A burst of pings, answered in order with nothing lost.
    const int N = 10000;
    std::string burst;
    for (int i = 0; i < N; i++) burst += "{\"cmd\":\"ping\",\"id\":" + std::to_string(i) + "}\n";
    std::thread writer([&] { dbg_send_all(fd, burst); });  // replies flow while we write
    int in_order = 0;
    for (int i = 0; i < N; i++) {
        if (dbg_field(line(10000), "id") != std::to_string(i)) break;
        in_order++;
    }
    writer.join();
    EXPECT_EQ(in_order, N);

    // quit ends the program with 0.
    EXPECT_EQ(request("{\"cmd\":\"quit\",\"id\":9}"), "{\"id\":9,\"ok\":true}");
    int status = 0;
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; i++) usleep(10000);
    pid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A client of another user that sends its requests and closes while the
// program is stopped leaves an end that no process holds; the server, run
// as root here, must not take that end's uid 0 for its own. Nothing it sent
// runs: the root-only file is kept, and the program goes on until the
// user's own client asks it to quit.
TEST_F(DebugEndToEnd, ClosedClientOfAnotherUserRunsNothing) {
    TK_REQUIRE_ROOT("connecting as another user needs root (setuid)");
    ASSERT_EQ(request("{\"cmd\":\"write_ram\",\"id\":2,\"addr\":\"0x0300\",\"val\":\"0x11\"}"),
              "{\"id\":2,\"ok\":true}");
    close(fd);
    fd = -1;
    auto err_has = [&](const std::string& text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (tk_read_text(dir + "/err.txt").find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            usleep(10000);
        }
        return true;
    };
    ASSERT_TRUE(err_has("[debug] Client disconnected")) << "the program did not see its client leave within 10 s";
    const std::string kept = dir + "/kept.png";
    tk_write_file(kept, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);

    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t other = fork();
    if (other == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        int c = kit_connect(port);
        if (c < 0) _exit(11);
        if (!dbg_send_all(c,
                          "{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x0300\",\"val\":\"0x5A\"}\n"
                          "{\"id\":2,\"cmd\":\"screenshot\",\"path\":\"kept.png\"}\n{\"id\":3,\"cmd\":\"quit\"}\n"))
            _exit(12);
        close(c);
        _exit(0);
    }
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 500 && other > 0 && !ended; i++) {
        ended = waitpid(other, &status, WNOHANG) == other;
        if (!ended) usleep(10000);
    }
    if (other > 0 && !ended) {
        kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
    }
    kill(pid, SIGCONT);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(ended) << "the other user's client did not end within 5 s";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const bool refused = err_has("[debug] A client was refused: the owner of its socket cannot be found");
    ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << "the closed client's quit ended the program";
    EXPECT_TRUE(refused) << tk_read_text(dir + "/err.txt");
    EXPECT_EQ(tk_read_text(kept), "keep");

    reconnect();
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0x0300\"}", 10000), "hex"), "11");
    EXPECT_EQ(request("{\"cmd\":\"quit\",\"id\":9}"), "{\"id\":9,\"ok\":true}");
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; i++) usleep(10000);
    pid = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end within 5 s of quit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A client that asks for far more than it reads: the game does not wait
// for it. It is dropped, the program says so, and the next client finds the
// game further on.
TEST_F(DebugEndToEnd, ClientThatStopsReadingDoesNotHoldTheGame) {
    std::string first = request("{\"cmd\":\"ping\",\"id\":1}");
    ASSERT_FALSE(first.empty());
    const unsigned long long frame0 = std::stoull(dbg_field(first, "frame"));
    std::string reqs;
    for (int i = 0; i < 800; i++) reqs += "{\"cmd\":\"read_chr\",\"len\":8192,\"decode\":1}\n";  // ~40 MB
    ASSERT_TRUE(dbg_send_all(fd, reqs));
    // Once the program has dropped it, the next client is taken. A frame
    // answers about a megabyte of it, so the drop comes some tens of frames
    // on: a while with the sanitizers on a busy machine.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (tk_read_text(dir + "/err.txt").find("[debug] Client is not reading its replies") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        usleep(20000);
    int other = -1;
    for (int i = 0; i < 200 && other < 0; i++) {
        other = kit_connect(port);
        if (other < 0) usleep(10000);
    }
    ASSERT_GE(other, 0);
    ASSERT_TRUE(dbg_send_all(other, "{\"cmd\":\"ping\",\"id\":2}\n"));
    std::string buf;
    while (buf.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until)
        if (!dbg_read_some(other, buf, 50)) break;
    close(other);
    std::string reply = buf.substr(0, buf.find('\n'));
    ASSERT_EQ(reply.rfind("{\"id\":2,\"ok\":true,\"frame\":", 0), 0u) << reply;
    EXPECT_GT(std::stoull(dbg_field(reply, "frame")), frame0);
    EXPECT_NE(tk_read_text(dir + "/err.txt").find("[debug] Client is not reading its replies"), std::string::npos);
}

// press N holds player 1's buttons for exactly N frames: the controller byte
// each stepped frame recorded, read back from the history.
TEST_F(DebugEndToEnd, PressHoldsExactlyItsFrames) {
    ASSERT_EQ(dbg_field(request("pause"), "paused"), "true");
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(request("{\"cmd\":\"press\",\"buttons\":144,\"frames\":" + std::to_string(n) + "}"),
                  "{\"id\":0,\"ok\":true}");
        const int steps = n + 3;
        ASSERT_EQ(dbg_field(request("{\"cmd\":\"step\",\"count\":" + std::to_string(steps) + "}"), "stepping"),
                  std::to_string(steps));
        std::string ev = line(10000);
        ASSERT_EQ(ev.rfind("{\"event\":\"step_done\",\"frame\":", 0), 0u) << ev;
        // The step's frames are the last `steps` recorded, ending with the
        // frame the event names.
        const long long last = std::stoll(dbg_field(ev, "frame"));
        int held = 0;
        std::string pattern;
        for (long long f = last - steps + 1; f <= last; f++) {
            std::string rec = request("{\"cmd\":\"get_frame\",\"frame\":" + std::to_string(f) + "}");
            ASSERT_EQ(dbg_field(rec, "ok"), "true") << rec;
            const bool on = dbg_field(rec, "buttons1") == "0x90";
            held += on;
            pattern += on ? '1' : '0';
        }
        EXPECT_EQ(held, n) << pattern;
        EXPECT_EQ(pattern, std::string(static_cast<size_t>(n), '1') + std::string(3, '0'));
    }
}

// The refusals past the first five are counted, and what is counted when
// the program ends is reported on its way out (here on SIGTERM, which ends
// it as a quit key does, without the quit command's shutdown).
TEST_F(DebugEndToEnd, RefusalsCountedWhenTheProgramEndsAreReported) {
    constexpr int REFUSED = 8;
    for (int i = 0; i < REFUSED; i++) {
        int c = kit_connect(port);
        ASSERT_GE(c, 0);
        std::string buf;
        bool open = true;
        for (int t = 0; t < 2000 && open; t++) open = dbg_read_some(c, buf, 10);
        close(c);
        ASSERT_FALSE(open) << "second client " << i << " was not refused and closed within 20 s";
    }
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 2000 && !ended; i++) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    ASSERT_TRUE(ended) << "the program did not end within 20 s of SIGTERM";
    pid = -1;
    const std::string err = tk_read_text(dir + "/err.txt");
    size_t full = 0;
    for (size_t at = 0; (at = err.find("[debug] A second client was refused", at)) != std::string::npos; at++) full++;
    EXPECT_EQ(full, 5u) << err;
    EXPECT_NE(err.find("[debug] 3 more clients were refused in the last "), std::string::npos) << err;
    EXPECT_NE(err.find(" s: 3 second clients\n"), std::string::npos) << err;
}

// With no client the listener is asked whether one waits (a readiness
// check, at most once per millisecond), never accepted from blindly every
// frame. Counted with strace where the system has it.
TEST(DebugListener, NoAcceptWithoutAWaitingClient) {
    TK_REQUIRE_GAME_BIN();
    std::string bin = tk_game_bin();
    TK_REQUIRE_STRACE();
    std::string dir = tk_temp_dir();
    tk_cart_write(tk_cart_new(8), dir + "/game.nes");
    tk_write_file(dir + "/debug.ini", {});
    const std::string port = std::to_string(kit_free_port());
    TkRun r = tk_run_program({"strace", "-f", "-qq", "-o", dir + "/calls.txt", "-e", "trace=accept,accept4,poll,ppoll",
                              bin, "game.nes", "--smoke", "300", "--tcp-port", port, "--smoke-output", "r.json"},
                             dir, 120, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_NE(r.err.find("listening on 127.0.0.1:" + port), std::string::npos) << r.err;
    const std::string calls = tk_read_text(dir + "/calls.txt");
    size_t accepts = 0, polls = 0;
    for (size_t at = 0; (at = calls.find("accept", at)) != std::string::npos; at++) accepts++;
    for (size_t at = 0; (at = calls.find("poll(", at)) != std::string::npos; at++) polls++;
    EXPECT_EQ(accepts, 0u) << calls.substr(0, 2000);
    EXPECT_GE(polls, 1u) << "the listener is asked";
}

}  // namespace
