// In-process fixture: a fresh machine on a small synthetic cartridge, the
// debug server listening on a free loopback port, and one connected client.
// The server is polled by the test itself, as the host frame would.
#pragma once

#include <gtest/gtest.h>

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
