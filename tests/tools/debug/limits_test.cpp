// What a client can do to the server: leave its replies unread, send numbers
// that do not fit their fields, and ask help for what there is.
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "fixture.h"
#include "kit/temp_dir.h"
#include "tools/debug_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string repeat_line(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += line + "\n";
    return out;
}

// A client that asks for megabytes of replies and never reads them: every
// poll comes back at once (the game goes on), and once more than the bound
// waits unread the client is dropped with a message; the next one is served.
TEST_F(DebugServerTest, ClientThatStopsReadingIsDroppedAndTheGameGoesOn) {
    debug_server_set_output_limit(256 * 1024);
    // About 49 KB of reply each, some 20 MB in all: more than the system's
    // socket buffers take.
    send_raw(repeat_line("{\"cmd\":\"read_chr\",\"len\":8192,\"decode\":1}", 400));

    // Should a poll block (as a blocking send would), this reads the client
    // after a while so that the test fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    const int client = fd;
    std::thread rescue([&] {
        auto until = Clock::now() + std::chrono::seconds(20);
        while (!done && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        rescued = true;
        std::string sink;
        while (!done) {
            dbg_read_some(client, sink, 10);
            sink.clear();
        }
    });

    ::testing::internal::CaptureStderr();
    double slowest = 0;
    int polls = 0;
    for (; polls < 5000 && debug_server_is_connected(); polls++) {
        auto t0 = Clock::now();
        debug_server_poll();
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count());
        record_host_frame();
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    done = true;
    rescue.join();
    debug_server_set_output_limit(DEBUG_OUT_LIMIT);

    EXPECT_FALSE(rescued) << "a poll waited for the client";
    // A poll handles a few hundred large requests at once: seconds on a
    // loaded machine with the sanitizers, far from the rescue's 20.
    EXPECT_LT(slowest, 10.0);
    EXPECT_FALSE(debug_server_is_connected());
    EXPECT_NE(err.find("[debug] Client is not reading its replies"), std::string::npos) << err;
    EXPECT_EQ(debug_server_output_waiting(), 0u);

    close(fd);
    fd = -1;
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(request("{\"cmd\":\"ping\",\"id\":5}").rfind("{\"id\":5,\"ok\":true,", 0), 0u);
}

// Replies the socket could not take at once wait and go out whole and in
// order as the client reads them.
TEST_F(DebugServerTest, RepliesWaitingForASlowReaderArriveWholeAndInOrder) {
    const int N = 120;  // some 6 MB
    std::string reqs;
    for (int i = 0; i < N; i++)
        reqs += "{\"cmd\":\"read_chr\",\"id\":" + std::to_string(i) + ",\"len\":8192,\"decode\":1}\n";
    reqs += "{\"cmd\":\"ping\",\"id\":999}\n";
    send_raw(reqs);
    for (int i = 0; i < 50; i++) {
        debug_server_poll();
        record_host_frame();
    }
    ASSERT_TRUE(debug_server_is_connected());
    std::vector<std::string> lines;
    for (int i = 0; i < 20000 && lines.size() < static_cast<size_t>(N + 1); i++) {
        debug_server_poll();
        if (!dbg_read_some(fd, pending, 1)) break;
        for (auto& l : dbg_take_lines(pending)) lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), static_cast<size_t>(N + 1));
    for (int i = 0; i < N; i++) {
        const std::string& l = lines[static_cast<size_t>(i)];
        ASSERT_EQ(dbg_field(l, "id"), std::to_string(i));
        EXPECT_EQ(dbg_field(l, "hex").size(), 16384u);
        EXPECT_TRUE(dbg_is_json(l)) << i;
    }
    EXPECT_EQ(dbg_field(lines.back(), "id"), "999");
    EXPECT_EQ(debug_server_output_waiting(), 0u);
}

// Pipelined requests with large replies are not all answered by one poll:
// a poll stops once their replies pass its budget (finishing the one it is
// in), and the rest are answered by the next polls, whole and in order.
TEST_F(DebugServerTest, OnePollAnswersRequestsUpToItsReplyBudget) {
    const int N = 200;  // more than the receive buffer takes at once
    std::string reqs;
    for (int i = 0; i < N; i++)
        reqs += "{\"cmd\":\"read_chr\",\"id\":" + std::to_string(i) + ",\"len\":8192,\"decode\":1}\n";
    send_raw(reqs);
    usleep(20000);
    debug_server_poll();
    const size_t first = debug_server_last_poll_reply_bytes();
    std::vector<std::string> lines;
    std::vector<size_t> made;  // reply bytes of each later poll
    size_t largest = 0;
    for (int i = 0; i < 20000 && lines.size() < static_cast<size_t>(N); i++) {
        if (!dbg_read_some(fd, pending, 1)) break;
        for (auto& l : dbg_take_lines(pending)) {
            largest = std::max(largest, l.size() + 1);
            lines.push_back(l);
        }
        debug_server_poll();
        made.push_back(debug_server_last_poll_reply_bytes());
    }
    ASSERT_EQ(lines.size(), static_cast<size_t>(N));
    EXPECT_LE(*std::max_element(made.begin(), made.end()), DEBUG_POLL_REPLY_BUDGET + largest);
    EXPECT_GE(first, DEBUG_POLL_REPLY_BUDGET) << "the first poll stopped short of its budget";
    EXPECT_LT(first, DEBUG_POLL_REPLY_BUDGET + largest) << "the first poll went on past its budget";
    for (int i = 0; i < N; i++) {
        const std::string& l = lines[static_cast<size_t>(i)];
        ASSERT_EQ(l.rfind("{\"id\":" + std::to_string(i) + ",\"ok\":true,", 0), 0u) << l.substr(0, 100);
        EXPECT_TRUE(dbg_is_json(l)) << i;
    }
    // The budget holds a small part of the replies.
    EXPECT_GT(largest * N, 2 * DEBUG_POLL_REPLY_BUDGET);
    EXPECT_EQ(request("{\"cmd\":\"ping\",\"id\":99}").rfind("{\"id\":99,\"ok\":true,", 0), 0u);
}

// Every number a command takes is refused when it does not fit its field,
// instead of wrapping to another value; the command then does nothing.
TEST_F(DebugServerTest, NumbersOutOfRangeAreRefusedNotWrapped) {
    for (int i = 0; i < 5; i++) record_host_frame();
    struct Case {
        const char* request;
        const char* error;
    };
    const Case cases[] = {
        {"{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x100000301\",\"val\":\"0x5A\"}", "addr out of range"},
        {"{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x301\",\"val\":\"0x15A\"}", "val out of range"},
        {"{\"cmd\":\"write_ram\",\"id\":1,\"addr\":\"0x301\",\"val\":\"0x10000005A\"}", "val out of range"},
        {"{\"cmd\":\"read_ram\",\"id\":1,\"addr\":\"0x100000000\"}", "addr out of range"},
        {"{\"cmd\":\"read_ram\",\"id\":1,\"addr\":\"0x10\",\"len\":4294967297}", "len out of range"},
        {"{\"cmd\":\"read_ram\",\"id\":1,\"addr\":\"0x10\",\"len\":99999999999999999999999}", "len out of range"},
        {"{\"cmd\":\"read_ppu\",\"id\":1,\"addr\":\"0x10000003F00\"}", "addr out of range"},
        {"{\"cmd\":\"dump_ram\",\"id\":1,\"addr\":\"0x1000000000\"}", "addr out of range"},
        {"{\"cmd\":\"read_chr\",\"id\":1,\"addr\":\"0x100000000\",\"len\":16}", "addr out of range"},
        {"{\"cmd\":\"read_chr\",\"id\":1,\"len\":16,\"decode\":\"99999999999\"}", "decode out of range"},
        {"{\"cmd\":\"read_nametable\",\"id\":1,\"addr\":\"0x100002000\"}", "addr out of range"},
        {"{\"cmd\":\"read_frame_ram\",\"id\":1,\"frame\":4294967297,\"addr\":\"0\"}", "frame out of range"},
        {"{\"cmd\":\"read_frame_ram\",\"id\":1,\"frame\":1,\"addr\":\"0x100010000\"}", "addr out of range"},
        {"{\"cmd\":\"get_frame\",\"id\":1,\"frame\":\"4294967297\"}", "frame out of range"},
        {"{\"cmd\":\"restore_frame\",\"id\":1,\"frame\":4294967298}", "frame out of range"},
        {"{\"cmd\":\"memory_diff\",\"id\":1,\"frame\":-4294967295}", "frame out of range"},
        {"{\"cmd\":\"frame_diff\",\"id\":1,\"frame\":1,\"frame_b\":4294967298}", "frame_b out of range"},
        {"{\"cmd\":\"frame_range\",\"id\":1,\"start\":4294967296,\"end\":4294967300}", "start out of range"},
        {"{\"cmd\":\"frame_timeseries\",\"id\":1,\"start\":0,\"end\":1e30}", "end out of range"},
        {"{\"cmd\":\"run_to_frame\",\"id\":1,\"frame\":4294967396}", "frame out of range"},
        {"{\"cmd\":\"step\",\"id\":1,\"count\":99999999999}", "count out of range"},
        {"{\"cmd\":\"set_input\",\"id\":1,\"buttons\":\"0x100000081\"}", "buttons out of range"},
        {"{\"cmd\":\"set_input\",\"id\":1,\"buttons\":\"0x181\"}", "buttons out of range"},
        {"{\"cmd\":\"press\",\"id\":1,\"buttons\":256}", "buttons out of range"},
        {"{\"cmd\":\"press\",\"id\":1,\"buttons\":4294967424}", "buttons out of range"},
        {"{\"cmd\":\"press\",\"id\":1,\"buttons\":128,\"frames\":4294967298}", "frames out of range"},
    };
    const uint64_t frame = g_frame_count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        g_ram[0x301] = 0x11;
        EXPECT_EQ(request(c.request), std::string("{\"id\":1,\"ok\":false,\"error\":\"") + c.error + "\"}");
        EXPECT_EQ(g_ram[0x301], 0x11);
        EXPECT_EQ(debug_server_get_input_override(), -1);
        EXPECT_FALSE(debug_server_is_paused());
        EXPECT_EQ(g_frame_count, frame);
    }
    // The id itself: refused with id 0, and the command is not run.
    EXPECT_EQ(request("{\"cmd\":\"write_ram\",\"id\":4294967297,\"addr\":\"0x301\",\"val\":\"1\"}"),
              "{\"id\":0,\"ok\":false,\"error\":\"id out of range\"}");
    EXPECT_EQ(g_ram[0x301], 0x11);

    // The largest values that fit are taken.
    EXPECT_EQ(request("{\"cmd\":\"write_ram\",\"id\":2147483647,\"addr\":\"0x301\",\"val\":\"0xFF\"}"),
              "{\"id\":2147483647,\"ok\":true}");
    EXPECT_EQ(g_ram[0x301], 0xFF);
    std::string top = request("{\"cmd\":\"read_ram\",\"addr\":\"0xFFFFFFFF\",\"len\":2147483647}");
    EXPECT_EQ(dbg_field(top, "addr"), "0xFFFFFFFF") << top;
    EXPECT_EQ(dbg_field(top, "len"), "256");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"get_frame\",\"frame\":2147483647}"), "error"), "frame not in buffer");
    EXPECT_EQ(request("{\"cmd\":\"set_input\",\"buttons\":\"0xFF\"}"), "{\"id\":0,\"ok\":true}");
    EXPECT_EQ(debug_server_get_input_override(), 0xFF);
    request("clear_input");
    // A number written with an exponent counts as its whole value.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0\",\"len\":1e2}"), "len"), "100");
}

// help names only commands that exist: each is answered by its handler,
// never by the unknown-command reply, and nothing else is advertised.
TEST_F(DebugServerTest, HelpAdvertisesOnlyWhatAnswers) {
    std::string help = request("{\"cmd\":\"help\",\"id\":3}");
    ASSERT_TRUE(dbg_is_json(help)) << help;
    EXPECT_EQ(help.find("rdb_"), std::string::npos) << help;
    EXPECT_EQ(help.find(".md"), std::string::npos) << help;
    std::vector<std::string> names;
    for (size_t at = 0; (at = help.find("{\"name\":\"", at)) != std::string::npos;) {
        at += 9;
        names.push_back(help.substr(at, help.find('"', at) - at));
    }
    std::vector<std::string> table;
    for (int n = 0; debug_command_name(n); n++) table.push_back(debug_command_name(n));
    EXPECT_EQ(names, table);
    ASSERT_FALSE(names.empty());

    TempDir dir;
    InDir in(dir.path);
    record_host_frame();
    const std::string unknown = "unknown command";
    for (const std::string& name : names) {
        if (name == "quit") continue;  // below: it ends the program
        SCOPED_TRACE(name);
        std::string req = "{\"cmd\":\"" + name + "\",\"id\":77";
        if (name == "screenshot") req += ",\"path\":\"shot.png\"";
        send_raw(req + "}\n");
        bool answered = false;
        for (int tries = 0; tries < 50 && !answered; tries++) {
            for (const std::string& l : collect(1)) {
                EXPECT_EQ(l.find(unknown), std::string::npos) << l;
                if (l.rfind("{\"id\":77,", 0) == 0) answered = true;
            }
        }
        EXPECT_TRUE(answered);
        request("continue");
    }
    EXPECT_EXIT(
        {
            request("{\"cmd\":\"quit\",\"id\":78}");
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    std::string buf;
    for (int i = 0; i < 100 && buf.find('\n') == std::string::npos; i++) dbg_read_some(fd, buf, 10);
    EXPECT_EQ(buf, "{\"id\":78,\"ok\":true}\n");
}

}  // namespace
