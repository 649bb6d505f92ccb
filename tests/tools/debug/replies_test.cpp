// Replies as a strict JSON parser reads them whatever the request or a path
// holds, the one-client rule, odd request lines, and fields that are not
// what their command needs.
#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "fixture.h"
#include "kit/loopback.h"
#include "tools/debug_internal.h"
#include "runtime/dispatch.h"
#include "runtime/recomp_stack.h"

namespace {

// The reply parsed by the JSON library itself (strict: invalid UTF-8 or a
// raw control character throws).
nlohmann::json parsed(const std::string& reply) {
    try {
        return nlohmann::json::parse(reply);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << ": " << reply.substr(0, 300);
        return nullptr;
    }
}

TEST_F(DebugServerTest, RepliesAreJsonWhateverTheTextsHold) {
    std::string dir = tk_temp_dir();
    std::vector<std::string> names = {
        "back\\slash.png", "tab\there.png", "quote\".png", "bad\xff\xfe utf8.png", "cut\xe2\x82.png",
        "ctl\x01\x1f.png"};
    // A path far beyond 255 characters (each name within the system's bound).
    std::string deep;
    for (int i = 0; i < 4; i++) {
        deep += std::string(80, static_cast<char>('a' + i)) + "/";
        ASSERT_EQ(mkdir((dir + "/" + deep).c_str(), 0700), 0);
    }
    names.push_back(deep + "long.png");
    // A client names files relative to the current directory.
    InDir in(dir);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        // The request reader takes a quoted value up to the next quote.
        std::string used = n.substr(0, n.find('"'));
        std::string path = used;
        std::string reply = request("{\"cmd\":\"screenshot\",\"id\":3,\"path\":\"" + n + "\"}");
        nlohmann::json v = parsed(reply);
        ASSERT_TRUE(v.is_object() && v["ok"] == true) << reply;
        EXPECT_EQ(v["ok"], true);
        EXPECT_EQ(v["id"], 3);
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0) << "the file is written under its whole name";
        // Valid text comes back as it was; bytes that are not UTF-8 as U+FFFD.
        std::string back = v["path"].get<std::string>();
        bool valid = true;
        try {
            (void)nlohmann::json(used).dump();
        } catch (const std::exception&) {
            valid = false;
        }
        if (valid)
            EXPECT_EQ(back, path);
        else
            EXPECT_NE(back.find("\xef\xbf\xbd"), std::string::npos) << back;
    }

    // Routine names, the watchdog's dump and the miss ring carry texts too.
    g_recomp_stack[0] = "quote\"and\\back\tslash\xff";
    g_recomp_stack_top = 1;
    g_last_recomp_func = "\xc3\x28 bad";
    strcpy(g_dispatch_diag.last_caller, "caller\"\\\t\xfe");
    record_host_frame();
    for (const char* req : {"call_stack", "frame", "dispatch_miss_info", "watchdog_status",
                            "{\"cmd\":\"get_frame\",\"frame\":0}", "{\"cmd\":\"frame_diff\",\"frame\":0}"}) {
        SCOPED_TRACE(req);
        nlohmann::json v = parsed(request(req));
        EXPECT_EQ(v["ok"], true);
    }
    g_recomp_stack_top = 0;
    g_last_recomp_func = nullptr;
    g_dispatch_diag.last_caller[0] = '\0';
}

// Requests holding quotes, backslashes, tabs and bytes that are not UTF-8,
// to every command: each reply parses.
TEST_F(DebugServerTest, HostileRequestTextsGetJsonReplies) {
    const char* texts[] = {"a\"b", "a\\b", "a\tb", "\xff\xfe", "\xe2\x82", "\\u0000", "\"}", "{\"x\":[1,"};
    const char* commands[] = {"ping",      "read_ram",    "dump_ram",      "write_ram",  "press",  "set_input",
                              "get_frame", "memory_diff", "read_nametable", "read_chr", "unknown\xff"};
    for (const char* c : commands) {
        for (const char* t : texts) {
            std::string req = std::string("{\"cmd\":\"") + c + "\",\"addr\":\"" + t + "\",\"region\":\"" + t +
                              "\",\"buttons\":\"" + t + "\",\"frame\":\"" + t + "\",\"id\":2}";
            SCOPED_TRACE(req);
            send_raw(req + "\n{\"cmd\":\"ping\",\"id\":77}\n");
            bool seen = false;
            for (int tries = 0; tries < 50 && !seen; tries++)
                for (const std::string& l : collect(1)) {
                    nlohmann::json v = parsed(l);
                    if (v.is_object() && v["id"] == 77) seen = true;
                }
            ASSERT_TRUE(seen);
        }
    }
}

TEST_F(DebugServerTest, AddressesMustBeHexadecimalNumbers) {
    struct Case {
        const char* addr;
        const char* error;
    };
    const Case cases[] = {
        {"zz", "addr is not a hexadecimal number"},  {"-1", "addr is not a hexadecimal number"},
        {"", "addr is not a hexadecimal number"},    {"0x", "addr is not a hexadecimal number"},
        {"12zz", "addr is not a hexadecimal number"}, {"0x1FFFFFFFF", "addr out of range"},
    };
    g_ram[0] = 0x5C;
    for (const Case& c : cases)
        for (const char* cmd : {"read_ram", "write_ram", "dump_ram", "read_ppu"}) {
            std::string req = std::string("{\"cmd\":\"") + cmd + "\",\"id\":4,\"addr\":\"" + c.addr + "\",\"val\":\"1\"}";
            SCOPED_TRACE(req);
            EXPECT_EQ(request(req), std::string("{\"id\":4,\"ok\":false,\"error\":\"") + c.error + "\"}");
        }
    EXPECT_EQ(g_ram[0], 0x5C);
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0X0\"}"), "hex"), "5c");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":0}"), "hex"), "5c");
}

// The last lines of a dump reaching the top of the address range: labelled
// with their own addresses, never wrapped round to low ones.
TEST_F(DebugServerTest, DumpNearTheTopOfTheRangeStopsThere) {
    g_ram[0] = 0x77;
    send_raw("{\"cmd\":\"dump_ram\",\"addr\":\"0xFFFFFE80\",\"len\":1024}\n");
    auto lines = collect(3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(dbg_field(lines[0], "addr"), "0xFFFFFE80");
    EXPECT_EQ(dbg_field(lines[0], "len"), "256");
    EXPECT_EQ(dbg_field(lines[1], "addr"), "0xFFFFFF80");
    EXPECT_EQ(dbg_field(lines[1], "offset"), "256");
    EXPECT_EQ(dbg_field(lines[1], "len"), "128");
    EXPECT_EQ(dbg_field(lines[1], "hex"), std::string(256, '0'));
    EXPECT_TRUE(drain().empty());
    std::string last = request("{\"cmd\":\"dump_ram\",\"addr\":\"0xFFFFFFFF\",\"len\":300}");
    EXPECT_EQ(dbg_field(last, "addr"), "0xFFFFFFFF");
    EXPECT_EQ(dbg_field(last, "len"), "1");
}

TEST_F(DebugServerTest, LinesWithNulBytesAreAnswered) {
    send_raw(std::string("\0{\"cmd\":\"ping\"}\n", 16));
    auto got = collect(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "{\"id\":0,\"ok\":false,\"error\":\"request line holds a NUL byte\"}");
    send_raw(std::string("{\"cmd\":\"ping\",\"id\":6}\0tail\r\n", 28));
    got = collect(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(dbg_field(got[0], "error"), "request line holds a NUL byte");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":8}"), "id"), "8");
}

// One client at a time: another one is told so and closed, the first is
// still served, and once it leaves a new one is taken.
TEST_F(DebugServerTest, SecondClientIsRefusedInTheErrorForm) {
    int other = kit_connect(port);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(dbg_send_all(other, "{\"cmd\":\"ping\",\"id\":2}\n"));
    std::string buf;
    bool open = true;
    for (int i = 0; i < 500 && open; i++) {
        debug_server_poll();
        open = dbg_read_some(other, buf, 2);
    }
    close(other);
    EXPECT_FALSE(open) << "closed by the server";
    EXPECT_EQ(buf, "{\"id\":0,\"ok\":false,\"error\":\"another client is connected; connection closed\"}\n");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":3}"), "id"), "3");
    disconnect();
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":4}"), "id"), "4");
}

// The server serves only the user it runs as: a client whose socket belongs
// to another user gets the error line and is closed, and standard error
// names its uid; the user's own clients are served as before.
TEST_F(DebugServerTest, ClientOfAnotherUserIsRefused) {
    TK_REQUIRE_ROOT("connecting as another user needs root (setuid)");
    constexpr uid_t OTHER = 65534;
    disconnect();
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fd[0]);
        if (setgid(OTHER) != 0 || setuid(OTHER) != 0) _exit(10);
        int c = kit_connect(port);
        if (c < 0) _exit(11);
        std::string buf;
        bool open = dbg_send_all(c, "{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x0150\",\"val\":\"0xCD\"}\n");
        for (int i = 0; i < 2500 && open; i++) open = dbg_read_some(c, buf, 2);
        buf += open ? "(still open)" : "(closed)";
        (void)!write(pipe_fd[1], buf.data(), buf.size());
        _exit(0);
    }
    close(pipe_fd[1]);
    ASSERT_GT(pid, 0);
    const uint8_t ram_before = g_ram[0x150];
    ::testing::internal::CaptureStderr();
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; i++) {
        debug_server_poll();
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(1000);
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::string got;
    char tmp[4096];
    for (ssize_t n; (n = read(pipe_fd[0], tmp, sizeof tmp)) > 0;) got.append(tmp, static_cast<size_t>(n));
    close(pipe_fd[0]);
    ASSERT_TRUE(ended) << "the other user's client did not end within 5 s";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(got,
              "{\"id\":0,\"ok\":false,\"error\":\"this server serves only the user it runs as; connection closed\"}\n"
              "(closed)");
    EXPECT_NE(err.find("[debug] A client of uid 65534 was refused (the server serves only uid 0)"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("Client connected"), std::string::npos) << err;
    EXPECT_EQ(g_ram[0x150], ram_before);
    EXPECT_FALSE(debug_server_is_connected());
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":5}"), "ok"), "true");
}

// How a test client treats its end before the server looks it up.
enum class ClientEnd {
    Held,        // open, waiting for the replies
    HalfClosed,  // has sent and shut down sending, still open for the replies
    Closed,      // has sent and closed (and its process ended)
};

// Forks a client as uid that connects to port, sends data and treats its
// end as `end`; returns its pid once it has done so (-1 on failure). Held
// and half-closed clients stay until their connection is closed by the
// other side.
pid_t start_client_as(uid_t uid, int port, const std::string& data, ClientEnd end) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(10);
        int c = kit_connect(port);
        if (c < 0) _exit(11);
        if (!dbg_send_all(c, data)) _exit(12);
        if (end == ClientEnd::HalfClosed) shutdown(c, SHUT_WR);
        if (end == ClientEnd::Closed) close(c);
        (void)!write(ready[1], "c", 1);
        if (end == ClientEnd::Closed) _exit(0);
        char b[4096];
        while (read(c, b, sizeof b) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return -1;
    }
    char b = 0;
    pollfd p{ready[0], POLLIN, 0};
    const bool ok = poll(&p, 1, 5000) == 1 && read(ready[0], &b, 1) == 1;
    close(ready[0]);
    if (!ok) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    // A closed client's process has ended: no one holds its end now.
    if (end == ClientEnd::Closed) waitpid(pid, nullptr, 0);
    return pid;
}

// The owner of a connection's far end, from both tables the server can ask:
// the user's own client, another user's (when the test may become one), and
// no connection at all. An end that its client has closed is held by no
// one: its owner cannot be found, whatever the table shows for it.
TEST(DebugConnectionOwner, BothSocketTablesNameTheClientsUser) {
    int port = -1;
    const int listener = kit_listen(4, &port);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(debug_connection_owner(listener, false), -1);
    EXPECT_EQ(debug_connection_owner(listener, true), -1);

    const long self = static_cast<long>(geteuid());
    struct Case {
        uid_t uid;
        ClientEnd end;
        long want;
    };
    std::vector<Case> cases = {
        {geteuid(), ClientEnd::Held, self},
        {geteuid(), ClientEnd::HalfClosed, self},
        {geteuid(), ClientEnd::Closed, -1},
    };
    if (geteuid() == 0) {
        cases.push_back({65534, ClientEnd::Held, 65534});
        cases.push_back({65534, ClientEnd::Closed, -1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("uid " + std::to_string(c.uid) + ", end " + std::to_string(static_cast<int>(c.end)));
        const pid_t pid = start_client_as(c.uid, port, "x\n", c.end);
        ASSERT_GT(pid, 0) << "the client did not connect within 5 s";
        int fd = accept(listener, nullptr, nullptr);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(debug_connection_owner(fd, false), c.want);
        EXPECT_EQ(debug_connection_owner(fd, true), c.want);
        close(fd);
        if (c.end != ClientEnd::Closed) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
    close(listener);
}

// A client that sent its requests and closed before the server took it is
// refused, its requests not run, whoever it was: the table shows no owner
// for an end no one holds (as uid 0, which a program run as root would
// take for its own). One that only shut down sending is still the user's
// and is served. The user's next client is served in any case.
TEST_F(DebugServerTest, ClientThatClosedBeforeBeingTakenIsRefused) {
    disconnect();
    struct Case {
        uid_t uid;
        ClientEnd end;
        bool served;
    };
    std::vector<Case> cases = {
        {geteuid(), ClientEnd::Closed, false},
        {geteuid(), ClientEnd::HalfClosed, true},
    };
    if (geteuid() == 0) cases.push_back({65534, ClientEnd::Closed, false});
    for (const Case& c : cases) {
        SCOPED_TRACE("uid " + std::to_string(c.uid) + ", end " + std::to_string(static_cast<int>(c.end)));
        g_ram[0x150] = 0x11;
        ::testing::internal::CaptureStderr();
        // Sent while the server is not polled, as when the program is
        // stopped: all of it waits at the listener.
        const pid_t pid = start_client_as(
            c.uid, port,
            "{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x0150\",\"val\":\"0xCD\"}\n{\"cmd\":\"pause\",\"id\":2}\n",
            c.end);
        bool ended = false;
        int status = 0;
        for (int i = 0; i < 5000 && pid > 0 && !ended; i++) {
            debug_server_poll();
            ended = c.end == ClientEnd::Closed || waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(1000);
        }
        for (int i = 0; i < 20; i++) debug_server_poll();
        std::string err = ::testing::internal::GetCapturedStderr();
        if (!ended && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_GT(pid, 0) << "the client did not connect within 5 s";
        ASSERT_TRUE(ended) << "the half-closed client was not answered and closed within 5 s";
        if (c.served) {
            EXPECT_EQ(g_ram[0x150], 0xCD);
            EXPECT_NE(err.find("[debug] Client connected"), std::string::npos) << err;
        } else {
            EXPECT_EQ(g_ram[0x150], 0x11) << "a closed client's request was run";
            EXPECT_FALSE(debug_server_is_paused());
            EXPECT_NE(err.find("[debug] A client was refused: the owner of its socket cannot be found"),
                      std::string::npos)
                << err;
            EXPECT_EQ(err.find("Client connected"), std::string::npos) << err;
        }
        EXPECT_FALSE(debug_server_is_connected());
        ASSERT_TRUE(reconnect());
        EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":5}"), "ok"), "true");
        disconnect();
    }
    ASSERT_TRUE(reconnect());
}

}  // namespace
