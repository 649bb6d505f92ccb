/*
 * Tests the game's debug commands through a real debug-server connection on a free loopback port.
 * The DebugClient fixture installs the runner hooks, starts the server, connects a client socket,
 * and polls the server until it reports the connection before zeroing g_ram. request sends one
 * line, then alternates server polls with short socket waits until a newline-terminated reply
 * arrives. The tests set RAM and PPU values and compare the exact JSON replies. They also check
 * that game_handle_debug_cmd declines commands that are not its own and how game_fill_frame_record
 * copies game bytes.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/runner.h"
#include "host/game_layer/game.h"
#include "kit/loopback.h"
#include "runtime/nes.h"
#include "tools/debug_server.h"
#include "game/ram.h"


namespace {

// One debug-server connection on a loopback port of this process.
class DebugClient : public ::testing::Test {
protected:
    // Port picked by kit_free_port in SetUp; 0 until then.
    int port_ = 0;
    int port() const { return port_; }
    // Client socket, -1 while unconnected.
    int fd = -1;

    void SetUp() override {
        runner_install_hooks();  // the game's commands reach the server through the tools' hook
        port_ = kit_free_port();
        ASSERT_GT(port_, 0);
        ::testing::internal::CaptureStderr();
        debug_server_init(port());
        ::testing::internal::GetCapturedStderr();
        fd = kit_connect(port());
        ASSERT_GE(fd, 0) << "port " << port();
        // The loop allows at most 100 polls with 2 ms sleeps, about 200 ms, for the server to
        // accept.
        for (int i = 0; i < 100 && !debug_server_is_connected(); i++) {
            ::testing::internal::CaptureStderr();
            debug_server_poll();
            ::testing::internal::GetCapturedStderr();
            if (!debug_server_is_connected()) usleep(2000);
        }
        ASSERT_TRUE(debug_server_is_connected());
        // RAM is cleared only after the connection is made, so each test starts from all-zero game
        // state.
        memset(g_ram, 0, sizeof g_ram);
    }
    void TearDown() override {
        // The client closes before the server shuts down.
        if (fd >= 0) close(fd);
        debug_server_shutdown();
    }
    // Sends one request line and returns the reply line (without newline).
    std::string request(const std::string& line) {
        std::string msg = line + "\n";
        // A single send is expected to carry the whole line.
        EXPECT_EQ(send(fd, msg.data(), msg.size(), 0), (ssize_t)msg.size());
        std::string got;
        // Each of up to 500 rounds calls debug_server_poll, then waits up to 2 ms for reply bytes,
        // giving roughly a one-second limit.
        for (int i = 0; i < 500; i++) {
            debug_server_poll();
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2) > 0) {
                char buf[8192];
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                // A closed or failed socket ends the wait early and falls through to the failure
                // report.
                if (n <= 0) break;
                got.append(buf, (size_t)n);
                size_t nl = got.find('\n');
                // Only the first line is returned; anything received after its newline is dropped.
                if (nl != std::string::npos) return got.substr(0, nl);
            }
        }
        ADD_FAILURE() << "no reply to " << line;
        return got;
    }
};

TEST_F(DebugClient, VelmoriaState) {
    g_ram[BANK_SWITCH_LOCK] = 0x01;
    g_ram[CELL_ROW] = 0xAB;
    // HP comes from $0394 and max HP from $0396. Gold is little-endian from $035C/$035D: 0x12 *
    // 256 + 0x34 = 4660.
    g_ram[0x0394] = 200;
    g_ram[0x0396] = 7;
    g_ram[0x035C] = 0x34;
    g_ram[0x035D] = 0x12;
    g_ppu.scroll_x = 17;
    g_ppu.scroll_y = 250;
    // This frame count is above 2^32, so the reply must print the full 64-bit value.
    g_frame_count = 5000000000ULL;
    EXPECT_EQ(request("{\"cmd\":\"velmoria_state\",\"id\":42}"),
              "{\"id\":42,\"ok\":true,\"game_mode\":\"0x01\",\"room\":\"0xAB\",\"player_hp\":200,"
              "\"player_max_hp\":7,\"gold\":4660,\"scroll_x\":17,\"scroll_y\":250,\"frame\":5000000000}");
    // SetUp zeroes only g_ram, so the frame counter and scroll are reset here by hand.
    g_frame_count = 0;
    g_ppu.scroll_x = g_ppu.scroll_y = 0;
}

TEST_F(DebugClient, EntityTable) {
    EXPECT_EQ(request("{\"cmd\":\"entity_table\",\"id\":3}"), "{\"id\":3,\"ok\":true,\"entities\":[]}");
    // A bare line carries no id.
    EXPECT_EQ(request("entity_table"), "{\"id\":0,\"ok\":true,\"entities\":[]}");

    // Each slot has four 16-byte columns: type at $0300, state at $0310, x at $0320 and y at
    // $0330. Slots whose bytes are all zero are left out of the list.
    g_ram[0x0300 + 2] = 0x81;
    g_ram[0x0310 + 2] = 0x05;
    g_ram[0x0320 + 2] = 120;
    g_ram[0x0330 + 2] = 255;
    g_ram[0x0300 + 15] = 0x0A;
    g_ram[0x0320 + 15] = 1;
    EXPECT_EQ(request("{\"cmd\":\"entity_table\",\"id\":9}"),
              "{\"id\":9,\"ok\":true,\"entities\":[{\"slot\":2,\"type\":\"0x81\",\"state\":\"0x05\",\"x\":120,"
              "\"y\":255},{\"slot\":15,\"type\":\"0x0A\",\"state\":\"0x00\",\"x\":1,\"y\":0}]}");

    // Every slot in use still fits the reply buffer.
    for (int s = 0; s < 16; s++) g_ram[0x0300 + s] = g_ram[0x0310 + s] = g_ram[0x0320 + s] = g_ram[0x0330 + s] = 0xFF;
    // The largest 32-bit signed id is used along with the longest entity list.
    std::string all = request("{\"cmd\":\"entity_table\",\"id\":2147483647}");
    // The reply still closes with "]}", so it was not cut off.
    EXPECT_EQ(all.substr(all.size() - 2), "]}");
    EXPECT_NE(all.find("{\"slot\":15,\"type\":\"0xFF\",\"state\":\"0xFF\",\"x\":255,\"y\":255}]}"), std::string::npos);
}

TEST(GameDebugCmd, OtherCommandsGoToTheServersTable) {
    // These are not the game's commands (a name differing only in case, a null name), so each call
    // returns 0.
    EXPECT_EQ(game_handle_debug_cmd("ping", 1, "{\"cmd\":\"ping\"}"), 0);
    EXPECT_EQ(game_handle_debug_cmd("Velmoria_state", 1, ""), 0);
    EXPECT_EQ(game_handle_debug_cmd(nullptr, 1, nullptr), 0);
}

TEST(GameFrameRecord, FillsTheFirstFiveGameBytes) {
    // Filled with 0xEE so that bytes left untouched can be recognised.
    static FrameRecord rec;
    memset(rec.game_data, 0xEE, sizeof rec.game_data);
    g_ram[BANK_SWITCH_LOCK] = 1;
    g_ram[CELL_ROW] = 2;
    g_ram[0x0394] = 3;
    g_ram[0x035C] = 4;
    g_ram[0x035D] = 5;
    game_fill_frame_record(&rec);
    const uint8_t want[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(memcmp(rec.game_data, want, 5), 0);
    // Bytes 5 to 31 must keep the 0xEE fill.
    for (int i = 5; i < 32; i++) EXPECT_EQ(rec.game_data[i], 0xEE) << i;
}

}  // namespace
