// Transport and protocol: framing, ids, the command table, refusal of HTTP
// lines, over-long lines, disconnection, and the field reader.
#include <atomic>
#include <thread>

#include "fixture.h"
#include "game/ram.h"
#include "host/game_layer/game.h"
#include "tools/tool_hooks.h"

namespace {

// A bare word is taken as the command name with id 0. A non-numeric id such as x also gives 0,
// while a quoted "12" gives 12. Command names are case-sensitive, so PING is unknown.
TEST_F(DebugServerTest, RequestFormsAndIds) {
    struct Case {
        const char* line;
        const char* want_id;
        const char* want_ok;
    };
    const Case cases[] = {
        {"ping", "0", "true"},
        {"{\"cmd\":\"ping\",\"id\":7}", "7", "true"},
        {"{\"cmd\":\"ping\",\"id\":7}\r", "7", "true"},  // CR LF ending
        {"ping   ", "0", "true"},                      // trailing spaces dropped from a bare word
        {"{\"id\":\"12\",\"cmd\":\"frame\"}", "12", "true"},
        {"{\"cmd\":\"frame\",\"id\":x}", "0", "true"},
        {"{ \"cmd\" : \"ping\" , \"id\" : -3 }", "-3", "true"},
        {"PING", "0", "false"},
        {"{\"cmd\":", "0", "false"},  // broken JSON
        {"{garbage", "0", "false"},
        {"{\"cmd\":\"no_such\",\"id\":5}", "5", "false"},
    };
    for (const Case& c : cases) {
        std::string reply = request(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(dbg_is_json(reply)) << reply;
        // rfind at position 0 is a prefix test: the reply must begin with the id and then ok, in
        // that order.
        EXPECT_EQ(reply.rfind("{\"id\":" + std::string(c.want_id) + ",\"ok\":" + c.want_ok, 0), 0u) << reply;
        if (std::string(c.want_ok) == "false") {
            // Broken JSON and unknown names all get this same error text.
            EXPECT_EQ(dbg_field(reply, "error"), "unknown command (try 'help' for the full command list)");
        }
    }
}

TEST_F(DebugServerTest, PacketsAreFramedByNewlines) {
    // Two requests in one packet: both answered, in order, by one poll.
    send_raw("{\"cmd\":\"ping\",\"id\":1}\n{\"cmd\":\"ping\",\"id\":2}\n");
    // The pause lets both lines arrive before the single poll, so one poll has to handle both.
    usleep(20000);
    debug_server_poll();
    std::string buf;
    ASSERT_TRUE(dbg_read_some(fd, buf, 200));
    usleep(20000);
    // A second short read catches a reply line that arrived in a later segment.
    ASSERT_TRUE(dbg_read_some(fd, buf, 10));
    auto lines = dbg_take_lines(buf);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(dbg_field(lines[0], "id"), "1");
    EXPECT_EQ(dbg_field(lines[1], "id"), "2");

    // One request split over two packets: answered once its newline arrives.
    send_raw("{\"cmd\":\"pi");
    usleep(20000);
    debug_server_poll();
    std::string none;
    // dbg_read_some returns true while the connection is open, even when no bytes arrive. So an
    // empty buffer here means the half line got no reply.
    ASSERT_TRUE(dbg_read_some(fd, none, 50));
    EXPECT_EQ(none, "");
    send_raw("ng\",\"id\":3}\n");
    auto got = collect(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(dbg_field(got[0], "id"), "3");

    // Empty lines are skipped.
    send_raw("\n\r\n{\"cmd\":\"ping\",\"id\":4}\n");
    got = collect(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(dbg_field(got[0], "id"), "4");
}

TEST_F(DebugServerTest, AcceptingPollReadsNothing) {
    disconnect();
    fd = kit_connect(port);
    ASSERT_GE(fd, 0);
    send_raw("ping\n");
    usleep(20000);
    // Polls until the server has accepted the new connection. The "ping" already sent is waiting
    // unread at that point.
    for (int i = 0; i < 200 && !debug_server_is_connected(); i++) {
        debug_server_poll();
        usleep(1000);
    }
    ASSERT_TRUE(debug_server_is_connected());
    std::string buf;
    ASSERT_TRUE(dbg_read_some(fd, buf, 50));
    EXPECT_EQ(buf, "");  // the accepting poll does not read
    auto got = collect(1);
    ASSERT_EQ(got.size(), 1u);
    // The ping is answered on a later poll, inside collect. A bare word gets id 0, and a
    // successful reply carries a frame field.
    EXPECT_EQ(got[0].rfind("{\"id\":0,\"ok\":true,\"frame\":", 0), 0u);
}

TEST_F(DebugServerTest, HelpListsTheBuiltInTableInOrder) {
    std::string reply = request("help");
    ASSERT_TRUE(dbg_is_json(reply)) << reply;
    std::vector<std::string> names;
    // Finds each {"name":" occurrence. The 9 skips that prefix, and the name runs up to the next
    // quote.
    for (size_t at = 0; (at = reply.find("{\"name\":\"", at)) != std::string::npos;) {
        at += 9;
        names.push_back(reply.substr(at, reply.find('"', at) - at));
    }
    // Only the built-in table is expected. Game commands such as velmoria_state and entity_table
    // are not listed among these names.
    const std::vector<std::string> want = {
        "ping", "help", "frame", "get_registers", "read_ram", "dump_ram", "write_ram", "read_ppu", "mapper_state",
        "read_frame_ram", "restore_frame", "set_input", "press", "clear_input", "pause", "continue", "step",
        "run_to_frame", "history", "get_frame", "frame_range", "frame_timeseries", "first_failure", "ppu_state",
        "watchdog_status", "call_stack", "dispatch_miss_info", "quit", "screenshot", "scroll_trace", "frame_diff",
        "read_nametable", "read_oam", "read_palette", "memory_diff", "read_chr", "scroll_info", "dump_nametables"};
    EXPECT_EQ(names, want);
    EXPECT_NE(reply.find("\"summary\":\"no-op connectivity check; returns ok\""), std::string::npos);
    // The subsystems array comes right after the command list, and its first entry has the
    // game-specific prefix.
    EXPECT_NE(reply.find("],\"subsystems\":[{\"prefix\":\"game-specific\""), std::string::npos);
}

TEST_F(DebugServerTest, GameCommandsAreAskedFirst) {
    // velmoria_state is not in the built-in table, so a reply with ok true and game_mode must come
    // from the game's handler.
    std::string reply = request("{\"cmd\":\"velmoria_state\",\"id\":9}");
    EXPECT_EQ(reply.rfind("{\"id\":9,\"ok\":true,\"game_mode\":", 0), 0u) << reply;
    EXPECT_TRUE(dbg_is_json(reply));
}

// The server reaches the game's commands only through the hook the game
// layer registers: without it the same request falls through to the table.
TEST_F(DebugServerTest, GameCommandsComeThroughTheRegisteredHookOnly) {
    ToolHooks hooks = tools_hooks();
    ToolHooks without = hooks;
    // Only game_commands is cleared. The saved hooks are restored straight after the request so
    // the rest of the test, and later tests, keep them.
    without.game_commands = nullptr;
    tools_set_hooks(without);
    std::string reply = request("{\"cmd\":\"velmoria_state\",\"id\":9}");
    tools_set_hooks(hooks);
    EXPECT_EQ(reply, "{\"id\":9,\"ok\":false,\"error\":\"unknown command (try 'help' for the full command list)\"}");
    reply = request("{\"cmd\":\"velmoria_state\",\"id\":9}");
    EXPECT_EQ(reply.rfind("{\"id\":9,\"ok\":true,\"game_mode\":", 0), 0u) << reply;
}

// A line a browser could send is refused and the connection closed; nothing
// after it in the same data is handled, and a later client is served.
TEST_F(DebugServerTest, HttpLinesAreRefusedAndTheConnectionClosed) {
    const char* attacks[] = {
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "POST /x HTTP/1.1\r\nContent-Type: text/plain\r\n\r\n{\"cmd\":\"write_ram\",\"addr\":\"0x10\",\"val\":\"0x55\"}\n",
        "Host: 127.0.0.1:4370\n{\"cmd\":\"write_ram\",\"addr\":\"0x10\",\"val\":\"0x55\"}\n",
        "OPTIONS * HTTP/1.1\n",
    };
    for (const char* a : attacks) {
        SCOPED_TRACE(a);
        // NMI_READY is zeroed so the check below can tell whether the write_ram request hidden
        // behind the HTTP line was run.
        g_ram[NMI_READY] = 0;
        send_raw(a);
        std::string buf;
        bool open = true;
        // Polls until the read reports the connection closed, for at most 300 rounds.
        for (int i = 0; i < 300 && open; i++) {
            debug_server_poll();
            open = dbg_read_some(fd, buf, 1);
        }
        EXPECT_FALSE(open) << "connection still open";
        auto lines = dbg_take_lines(buf);
        // Exactly one reply, a refusal, is expected. Nothing after the HTTP line may be answered.
        ASSERT_EQ(lines.size(), 1u) << buf;
        EXPECT_EQ(dbg_field(lines[0], "ok"), "false");
        EXPECT_EQ(g_ram[NMI_READY], 0) << "a request behind the HTTP line was run";
        EXPECT_FALSE(debug_server_is_connected());
        close(fd);
        // Each attack starts on a fresh connection, which must serve a ping normally.
        ASSERT_TRUE(reconnect());
        EXPECT_EQ(dbg_field(request("ping"), "ok"), "true");
    }
}

TEST_F(DebugServerTest, OverlongLineIsDroppedUpToItsNewline) {
    // All three sizes are refused, including 8191. The line below, at 8130 bytes (28 bytes of
    // prefix, 8100 'x' and 2 closing bytes), is still handled.
    for (size_t size : {8191u, 8192u, 20000u}) {
        SCOPED_TRACE(size);
        std::string big(size, 'a');
        big[0] = '{';
        // The sender runs on its own thread because 20000 bytes can fill the socket buffer while
        // this thread has to keep polling the server through collect.
        std::thread sender([&] { dbg_send_all(fd, big + "\n{\"cmd\":\"ping\",\"id\":77}\n"); });
        auto got = collect(2);
        sender.join();
        ASSERT_EQ(got.size(), 2u);
        // The refusal carries id 0 because the too-long line is never parsed.
        EXPECT_EQ(got[0], "{\"id\":0,\"ok\":false,\"error\":\"request line too long\"}");
        // After the refusal, the bytes up to the newline are discarded and the next request is
        // answered normally.
        EXPECT_EQ(dbg_field(got[1], "id"), "77");
    }
    // A line that just fits is still handled.
    std::string fits = "{\"cmd\":\"ping\",\"id\":5,\"pad\":\"" + std::string(8100, 'x') + "\"}";
    ASSERT_LT(fits.size(), 8191u);
    EXPECT_EQ(dbg_field(request(fits), "id"), "5");
}

TEST_F(DebugServerTest, DisconnectWhilePausedLetsTheGameRun) {
    request("pause");
    request("{\"cmd\":\"set_input\",\"buttons\":\"0x81\"}");
    ASSERT_TRUE(debug_server_is_paused());
    disconnect();
    // Disconnecting ends the pause and drops the input override; -1 means no buttons are forced.
    EXPECT_FALSE(debug_server_is_paused());
    EXPECT_EQ(debug_server_get_input_override(), -1);
    ASSERT_TRUE(reconnect());
}

TEST_F(DebugServerTest, BurstOfPingsIsAnsweredInOrder) {
    // About 240 KB of pings. A writer thread sends while the client thread reads and the main
    // thread polls, so neither side blocks on a full socket buffer.
    const int N = 10000;
    std::string burst;
    for (int i = 0; i < N; i++) burst += "{\"cmd\":\"ping\",\"id\":" + std::to_string(i) + "}\n";
    std::atomic<bool> done{false};
    std::vector<std::string> lines;
    std::thread client([&] {
        std::thread writer([&] { dbg_send_all(fd, burst); });
        std::string buf;
        while (lines.size() < static_cast<size_t>(N)) {
            // Stops reading if no data arrives or the connection closes within 2000 ms of waiting.
            if (!dbg_read_some(fd, buf, 2000)) break;
            for (auto& l : dbg_take_lines(buf)) lines.push_back(l);
            if (buf.empty() && lines.size() < static_cast<size_t>(N)) continue;
        }
        writer.join();
        done = true;
    });
    // The main thread keeps polling the server until the client has all its replies, for at most
    // 200000 polls.
    for (int i = 0; i < 200000 && !done; i++) debug_server_poll();
    client.join();
    ASSERT_EQ(lines.size(), static_cast<size_t>(N));
    // Every reply must carry the id of its request, in order from 0 to N - 1.
    for (int i = 0; i < N; i++)
        ASSERT_EQ(dbg_field(lines[static_cast<size_t>(i)], "id"), std::to_string(i)) << lines[static_cast<size_t>(i)];
}

// A client that vanishes in the middle of large replies must not take the
// game down (no SIGPIPE) and the next client is served.
TEST_F(DebugServerTest, ClientVanishingDuringRepliesIsSurvived) {
    std::string reqs;
    // 40 decoded read_chr requests of 8192 bytes each make large replies, so the server is still
    // writing when the client goes away.
    for (int i = 0; i < 40; i++) reqs += "{\"cmd\":\"read_chr\",\"len\":8192,\"decode\":1}\n";
    std::atomic<bool> gone{false};
    std::thread client([&] {
        dbg_send_all(fd, reqs);
        std::string buf;
        while (buf.size() < 1000) dbg_read_some(fd, buf, 100);
        linger lg{1, 0};  // reset instead of an orderly close
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        close(fd);
        gone = true;
    });
    // Polls until the client has gone and the server has also dropped the connection, for at most
    // 2000 rounds.
    for (int i = 0; i < 2000 && (!gone || debug_server_is_connected()); i++) {
        debug_server_poll();
        usleep(500);
    }
    client.join();
    // The client thread already closed this descriptor, so it is marked as -1.
    fd = -1;
    EXPECT_FALSE(debug_server_is_connected());
    ASSERT_TRUE(reconnect());
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":8}"), "id"), "8");
}

// json_get_str returns out when the key is found and nullptr when it is absent. The size argument
// bounds what is written, including the terminator.
TEST(JsonGetStr, ReadsValues) {
    struct Case {
        const char* text;
        const char* key;
        int size;
        const char* want;  // null: key absent
    };
    const Case cases[] = {
        {"{\"cmd\":\"ping\",\"id\":7}", "cmd", 64, "ping"},
        {"{\"cmd\":\"ping\",\"id\":7}", "id", 64, "7"},
        {"{\"cmd\":\"ping\",\"id\":7}", "addr", 64, nullptr},
        {"{\"cmd\" :  \"x y\"}", "cmd", 64, "x y"},
        {"{\"a\":12 ,\"b\":3}", "a", 64, "12"},
        {"{\"a\":\"\"}", "a", 64, ""},
        {"{\"a\":\"abcdef\"}", "a", 4, "abc"},  // cut to size - 1
        {"{\"a\":\"unterminated", "a", 64, "unterminated"},
        {"{\"x\":\"cmd\",\"cmd\":\"y\"}", "cmd", 64, ""},  // first occurrence wins, even as a value
        {"{\"cmdx\":1,\"cmd\":2}", "cmd", 64, "2"},
    };
    for (const Case& c : cases) {
        char out[64];
        // Filling out with '#' first means a value written without its NUL would show up in
        // EXPECT_STREQ.
        memset(out, '#', sizeof out);
        char* r = json_get_str(c.text, c.key, out, c.size);
        SCOPED_TRACE(c.text);
        if (!c.want) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_EQ(r, out);
            EXPECT_STREQ(out, c.want);
        }
    }
}

}  // namespace
