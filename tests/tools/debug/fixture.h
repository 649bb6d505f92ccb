// In-process fixture: a fresh machine on a small synthetic cartridge, the
// debug server listening on a free loopback port, and one connected client.
// The server is polled by the test itself, as the host frame would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "client.h"
#include "kit/cartridge.h"
#include "runtime/nes.h"
#include "tools/debug_server.h"

class DebugServerTest : public ::testing::Test {
protected:
    int port = -1;
    int fd = -1;
    std::string pending;

    void SetUp() override {
        TkCart cart = tk_cart_new(2);
        ASSERT_TRUE(tk_machine_start(cart));
        port = kit_free_port();
        ASSERT_GT(port, 0);
        ::testing::internal::CaptureStderr();
        debug_server_init(port);
        std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(err.find("[debug] TCP server listening on 127.0.0.1:" + std::to_string(port)), std::string::npos)
            << err;
        ASSERT_TRUE(reconnect());
    }

    void TearDown() override {
        if (fd >= 0) {
            request("continue");
            request("clear_input");
            disconnect();
        }
        debug_server_shutdown();
    }

    // Connects a new client and polls until the server has accepted it.
    bool reconnect() {
        fd = kit_connect(port);
        if (fd < 0) return false;
        pending.clear();
        for (int i = 0; i < 500 && !debug_server_is_connected(); i++) {
            debug_server_poll();
            if (!debug_server_is_connected()) usleep(1000);
        }
        return debug_server_is_connected() != 0;
    }

    // Closes the client and polls until the server has noticed.
    void disconnect() {
        close(fd);
        fd = -1;
        for (int i = 0; i < 500 && debug_server_is_connected(); i++) {
            debug_server_poll();
            if (debug_server_is_connected()) usleep(1000);
        }
    }

    // Polls the server and collects reply lines until `count` lines have come
    // (or about a second has passed).
    std::vector<std::string> collect(size_t count) {
        std::vector<std::string> got;
        for (int i = 0; i < 1000 && got.size() < count; i++) {
            debug_server_poll();
            if (!dbg_read_some(fd, pending, 1)) break;
            for (auto& l : dbg_take_lines(pending)) got.push_back(l);
        }
        return got;
    }

    // Lines already sent by the server, without polling it.
    std::vector<std::string> drain() {
        for (int i = 0; i < 20; i++)
            if (!dbg_read_some(fd, pending, 2)) break;
        return dbg_take_lines(pending);
    }

    // Sends raw bytes (no newline added).
    void send_raw(const std::string& s) { ASSERT_TRUE(dbg_send_all(fd, s)); }

    // One request line, one reply line.
    std::string request(const std::string& line) {
        send_raw(line + "\n");
        auto got = collect(1);
        if (got.empty()) {
            ADD_FAILURE() << "no reply to " << line;
            return "";
        }
        return got[0];
    }

    // Records a host frame as the host does (twice) and counts the frame.
    void record_host_frame() {
        debug_server_record_frame();
        debug_server_record_frame();
        g_frame_count++;
    }
};

// Refusals that the server's standard error tells of: the lines written in
// full that begin with `full`, and what the reports of further refusals
// count under `part` ("of uid 65534", "second clients").
inline size_t dbg_refusals(const std::string& err, const std::string& full, const std::string& part) {
    size_t n = 0;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(full, 0) == 0) {
            n++;
            continue;
        }
        const size_t at = l.find(" more clients were refused in the last ");
        if (l.rfind("[debug] ", 0) != 0 || at == std::string::npos) continue;
        // "...: 12 of uid 65534, 3 second clients"
        std::istringstream parts(l.substr(l.find(':', at) + 1));
        for (std::string p; std::getline(parts, p, ',');) {
            char* end = nullptr;
            const unsigned long long count = strtoull(p.c_str(), &end, 10);
            if (std::string(end) == " " + part) n += count;
        }
    }
    return n;
}

// Polls the server a turn at a time, sends the request line on c once c is
// connected and waits for the reply, up to `turns` turns: what came back
// (the reply and its newline, when it came), and the turns taken in *taken.
inline std::string dbg_ask_within_turns(int c, const std::string& line, int turns, int* taken = nullptr) {
    bool sent = false;
    std::string buf;
    int turn = 0;
    for (; turn < turns && buf.find('\n') == std::string::npos; turn++) {
        debug_server_poll();
        pollfd p{c, static_cast<short>(sent ? POLLIN : POLLOUT), 0};
        if (poll(&p, 1, 2) != 1) continue;
        if (!sent) {
            int e = 0;
            socklen_t el = sizeof e;
            if ((p.revents & POLLOUT) && getsockopt(c, SOL_SOCKET, SO_ERROR, &e, &el) == 0 && e == 0)
                sent = dbg_send_all(c, line + "\n");
            continue;
        }
        if (!dbg_read_some(c, buf, 0)) break;
    }
    if (taken) *taken = turn;
    return buf;
}
