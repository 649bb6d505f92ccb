// A hostile client: requests with every command and random field values
// (huge, negative, malformed, out of every range). The server must answer
// each with JSON lines and keep going; the sanitizers watch the buffers.
#include <random>

#include "fixture.h"

namespace {

TEST_F(DebugServerTest, RandomFieldValuesNeverBreakTheServer) {
    // Records 50 host frames before the rounds begin, so requests that name a frame, such as the
    // value 49 in the list below, can land on a frame that has been recorded.
    for (int i = 0; i < 50; i++) record_host_frame();
    const char* commands[] = {
        "ping", "help", "frame", "get_registers", "read_ram", "dump_ram", "write_ram", "read_ppu", "mapper_state",
        "read_frame_ram", "restore_frame", "set_input", "press", "clear_input", "pause", "continue", "step",
        "run_to_frame", "history", "get_frame", "frame_range", "frame_timeseries", "first_failure", "ppu_state",
        "watchdog_status", "call_stack", "dispatch_miss_info", "scroll_trace", "frame_diff", "read_nametable",
        "read_oam", "read_palette", "memory_diff", "read_chr", "scroll_info", "dump_nametables", "velmoria_state",
        "entity_table"};
    const char* keys[] = {"addr", "len", "val", "frame", "frame_b", "start", "end", "count", "buttons",
                          "frames", "decode", "region", "id"};
    const char* values[] = {"0",          "1",          "-1",         "255",        "256",       "8191",
                            "8192",       "8193",       "65535",      "0x10000",    "0x11FFF",   "0xFFFFFFFF",
                            "FFFFFFFFFF", "99999999999999999999999",   "-99999999999999999999",   "0x",
                            "x",          "",           "2147483647", "-2147483648", "0x2C00",   "0x1FF0",
                            "all",        "nt",         "36000",      "49",         "\"0x3F1F\"", "1e9"};
    // The fixed seed makes all 1500 rounds send the same requests on every run, so a failing
    // request can be reproduced.
    std::mt19937 rng(1234);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int round = 0; round < 1500; round++) {
        std::string req = "{\"cmd\":\"" + std::string(commands[pick(std::size(commands))]) + "\"";
        // Each request gets 0 to 3 extra fields. Keys are drawn with repetition, so one request
        // can carry the same key twice with different values.
        int fields = static_cast<int>(pick(4));
        for (int f = 0; f < fields; f++)
            req += ",\"" + std::string(keys[pick(std::size(keys))]) + "\":" + values[pick(std::size(values))];
        // In about one round in ten, a "pad" string of 0 to 7999 'q' characters is added, which
        // pushes some requests close to the server's line limit.
        if (pick(10) == 0) req += ",\"pad\":\"" + std::string(pick(8000), 'q') + "\"";
        req += "}";
        // The ping with the unique id 100000 + round follows the random request. Replies come back
        // in order, so once its answer arrives, every reply to the random request has already been
        // read.
        std::string marker = "{\"cmd\":\"ping\",\"id\":" + std::to_string(100000 + round) + "}";
        send_raw(req + "\n" + marker + "\n");
        std::vector<std::string> lines;
        bool seen = false;
        for (int tries = 0; tries < 100 && !seen; tries++) {
            for (auto& l : collect(1)) {
                // Lines that begin with {"event": are not replies to either request, so they are
                // skipped.
                if (l.rfind("{\"event\":", 0) == 0) continue;
                if (dbg_field(l, "id") == std::to_string(100000 + round)) seen = true;
                else lines.push_back(l);
            }
        }
        ASSERT_TRUE(seen) << "no answer after " << req;
        // The random request must get at least one reply line of its own, even when it is refused.
        ASSERT_FALSE(lines.empty()) << req;
        for (const std::string& l : lines) ASSERT_TRUE(dbg_is_json(l)) << req << " -> " << l.substr(0, 300);
        // Keep the machine's frame counter sane for the next rounds.
        if (g_frame_count > 100000) g_frame_count = 0;
        // One host frame per round keeps the frame history growing between requests.
        record_host_frame();
    }
}

}  // namespace
