// Frame history and execution control: recording, the ring's span, rewind,
// pause / step / run-to with their events, the input override, and the
// commands that read the ring.
#include <SDL.h>

#include <thread>

#include "fixture.h"
#include "game/ram.h"
#include "tools/tool_hooks.h"

namespace {

// One host frame as the host runs it with the server on: override query,
// poll, the per-game poll / wait / query, NMI (nothing here), two records.
// Returns the controller byte the frame ended up with, or -2 when the game
// would have been held before the NMI.
int host_frame() {
    // Polls before checking the pause, so a pause, step or run_to received this frame takes effect
    // before the frame runs. A paused server gets -2, with no record written and no frame count
    // change.
    debug_server_poll();
    if (debug_server_is_paused()) return -2;
    // A negative override means none is set, so the pad reads 0. Otherwise its low byte becomes
    // the controller byte.
    int ov = debug_server_get_input_override();
    g_pads.buttons1 = ov >= 0 ? static_cast<uint8_t>(ov) : 0;
    // Recording comes before the increment, so each record carries the number the frame ran as:
    // the first call records frame 0 and leaves the count at 1.
    debug_server_record_frame();
    g_frame_count++;
    return g_pads.buttons1;
}

TEST_F(DebugServerTest, RecordsAreHeldAndReadBack) {
    // With nothing recorded the span still reads 0..0; only count 0 marks the ring as empty.
    EXPECT_EQ(request("history"), "{\"id\":0,\"ok\":true,\"count\":0,\"oldest\":0,\"newest\":0}");
    g_ram[BANK_SWITCH_LOCK] = 0x44;  // one of the game's record bytes
    cpu_set_flag_n(1);
    g_cpu.i = 0;
    g_cpu.c = 1;
    g_pads.buttons1 = 0x90;
    g_chr_ram[5] = 0xC5;
    // Only frame 0 sees these values; the buttons are cleared before frames 1 and 2, so those
    // records differ from it.
    record_host_frame();
    g_pads.buttons1 = 0;
    record_host_frame();
    record_host_frame();
    EXPECT_EQ(request("history"), "{\"id\":0,\"ok\":true,\"count\":3,\"oldest\":0,\"newest\":2}");

    std::string f0 = request("{\"cmd\":\"get_frame\",\"frame\":0}");
    ASSERT_TRUE(dbg_is_json(f0)) << f0;
    EXPECT_EQ(dbg_field(f0, "buttons1"), "0x90");
    EXPECT_EQ(dbg_field(f0, "P"), "0xA1");  // composed from the flags
    // -1 marks a frame recorded with no verify result handed to the server.
    EXPECT_EQ(dbg_field(f0, "verify_pass"), "-1");
    // The first of the 16 game bytes is BANK_SWITCH_LOCK's 0x44; the rest are still zero.
    EXPECT_EQ(dbg_field(f0, "game_data"), "44000000000000000000000000000000");
    // 512 hex digits, two per byte, so 256 bytes.
    EXPECT_EQ(dbg_field(f0, "ram_zp").size(), 512u);
    EXPECT_EQ(dbg_field(request("get_registers"), "P"), "0x00");  // the stored byte, never updated
    // The flags show as 0 or 1, in the record and in the live registers.
    EXPECT_EQ(dbg_field(f0, "N"), "1");
    EXPECT_EQ(dbg_field(f0, "Z"), "0");
    const std::string regs = request("get_registers");
    EXPECT_EQ(dbg_field(regs, "N"), "1");
    EXPECT_EQ(dbg_field(regs, "Z"), "0");

    // In a frame record, address 0x10005 lands on the CHR RAM byte set to 0xC5 above. read_ram on
    // the same address does not reach it and reads 00, although the live CHR byte is still 0xC5.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_frame_ram\",\"frame\":0,\"addr\":\"0x10005\"}"), "hex"), "c5");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0x10005\"}"), "hex"), "00");
    // Frame 3 is one past the newest record, 2.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_frame_ram\",\"frame\":3,\"addr\":\"0\"}"), "error"),
              "frame not in buffer");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_frame_ram\",\"addr\":\"0\"}"), "error"), "missing frame");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_frame_ram\",\"frame\":0}"), "error"), "missing addr");

    // The C entry point gives a pointer into the ring, or null for a frame it does not hold.
    const FrameRecord* r = debug_server_get_frame_record(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->frame, 1u);
    EXPECT_EQ(debug_server_get_frame_record(3), nullptr);
}

TEST_F(DebugServerTest, RingWrapsAt36000Frames) {
    // Set by hand so that the two records below are frames 0 and 36000, one full ring apart.
    g_frame_count = 0;
    g_ram[0] = 1;
    debug_server_record_frame();
    g_frame_count = 36000;
    g_ram[0] = 2;
    debug_server_record_frame();
    // Only two records were written, yet count reads 36001. The span runs from 1 to 36000, so
    // writing frame 36000 pushed frame 0 out.
    EXPECT_EQ(request("history"), "{\"id\":0,\"ok\":true,\"count\":36001,\"oldest\":1,\"newest\":36000}");
    EXPECT_EQ(debug_server_get_frame_record(0), nullptr);
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_frame_ram\",\"frame\":36000,\"addr\":\"0\"}"), "hex"), "02");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"get_frame\",\"frame\":0}"), "error"), "frame not in buffer");
    // Frame 30000 is in the held span, but its slot was never written for it.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"get_frame\",\"frame\":30000}"), "error"), "frame record mismatch");
    // Where get_frame answers with an error, frame_range reports the same frame as an entry marked
    // unavailable.
    EXPECT_NE(request("{\"cmd\":\"frame_range\",\"start\":30000,\"end\":30000}").find("\"available\":false"),
              std::string::npos);
}

TEST_F(DebugServerTest, SpansAndTheirLimits) {
    // Frames 0 to 19 are recorded; later frames in a span are asked for but not held.
    for (int i = 0; i < 20; i++) record_host_frame();
    struct Case {
        const char* req;
        const char* error;  // null: ok
        int entries;
    };
    // A span is end-start+1 frames, capped at 200: 10..209 is 200 and taken, 10..210 is 201 and
    // refused. A reversed span gives no entries, and a missing end or a negative start counts as
    // missing.
    const Case cases[] = {
        {"{\"cmd\":\"frame_range\",\"start\":10,\"end\":210}", "max 200 frames per request", 0},
        {"{\"cmd\":\"frame_range\",\"start\":10,\"end\":209}", nullptr, 200},
        {"{\"cmd\":\"frame_range\",\"start\":10,\"end\":208}", nullptr, 199},
        {"{\"cmd\":\"frame_range\",\"start\":0,\"end\":199}", nullptr, 200},
        {"{\"cmd\":\"frame_range\",\"start\":5,\"end\":3}", nullptr, 0},
        {"{\"cmd\":\"frame_range\",\"start\":5}", "missing start/end", 0},
        {"{\"cmd\":\"frame_timeseries\",\"start\":0,\"end\":199}", nullptr, 200},
        {"{\"cmd\":\"frame_timeseries\",\"start\":-1,\"end\":3}", "missing start/end", 0},
    };
    for (const Case& c : cases) {
        std::string reply = request(c.req);
        SCOPED_TRACE(c.req);
        ASSERT_TRUE(dbg_is_json(reply)) << reply;
        if (c.error) {
            EXPECT_EQ(dbg_field(reply, "error"), c.error);
            continue;
        }
        // frame_range writes each frame, held or not, as an object opening with "frame".
        // frame_timeseries writes an unheld frame as null, so both loops together count every
        // entry.
        size_t n = 0;
        for (size_t at = 0; (at = reply.find("{\"f", at)) != std::string::npos; at++) n++;
        for (size_t at = 0; (at = reply.find("null", at)) != std::string::npos; at++) n++;
        EXPECT_EQ(n, static_cast<size_t>(c.entries));
    }
    // Frame 19 is the newest held and carries its verify field; frame 20 was never recorded.
    std::string range = request("{\"cmd\":\"frame_range\",\"start\":19,\"end\":20}");
    EXPECT_NE(range.find("{\"frame\":19,\"verify\":-1,"), std::string::npos) << range;
    EXPECT_NE(range.find("{\"frame\":20,\"available\":false}"), std::string::npos);
    std::string ts = request("{\"cmd\":\"frame_timeseries\",\"start\":30,\"end\":31}");
    EXPECT_EQ(ts, "{\"id\":0,\"ok\":true,\"ts\":[null,null]}");
}

TEST_F(DebugServerTest, VerifyResultsAndFirstFailure) {
    // With no failing frame, -1 stands for none.
    EXPECT_EQ(request("first_failure"), "{\"id\":0,\"ok\":true,\"frame\":-1,\"message\":\"no failures found\"}");
    record_host_frame();
    VerifyDiff d[40] = {};
    d[0] = {0x0123, 0x11, 0x22};
    d[1] = {0x2001, 0x33, 0x44};
    // The stored diff_count is the 7 passed in, not the 40 entries offered; only the first two
    // entries carry data.
    debug_server_set_verify_result(0, 7, d, 40);  // more than 32 entries offered
    debug_server_record_frame();                   // frame 1 takes the result
    const FrameRecord* r = debug_server_get_frame_record(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->verify_pass, 0);
    EXPECT_EQ(r->diff_count, 7);
    // Frame 1 is the first whose verify_pass is 0, so it is reported with its diff_count.
    EXPECT_EQ(request("first_failure"), "{\"id\":0,\"ok\":true,\"frame\":1,\"diff_count\":7}");
    std::string fd1 = request("{\"cmd\":\"frame_diff\",\"frame\":1}");
    EXPECT_TRUE(dbg_is_json(fd1)) << fd1;
    EXPECT_NE(fd1.find("\"diffs\":[{\"addr\":\"0x0123\",\"mine\":\"0x11\",\"theirs\":\"0x22\"},{\"addr\":\"0x2001\""),
              std::string::npos)
        << fd1;
    debug_server_record_frame();  // the second record of the frame has no result
    // The second record replaced frame 1's slot, and the result had already been used by the first
    // record, so frame 1 now reads as unverified.
    EXPECT_EQ(debug_server_get_frame_record(1)->verify_pass, -1);
}

TEST_F(DebugServerTest, DiffsCompareRegionsInOrderAndStopAt256) {
    record_host_frame();  // frame 0
    // One byte is flipped in each of RAM, nametable, palette and OAM, against the record of frame
    // 0.
    g_ram[0x0005] ^= 0xFF;
    g_ppu_nt[0x0010] ^= 0xFF;
    g_ppu_pal[3] ^= 0xFF;
    g_ppu_oam[9] ^= 0xFF;
    std::string ram_only = request("{\"cmd\":\"memory_diff\",\"frame\":0,\"region\":\"ram\"}");
    EXPECT_EQ(dbg_field(ram_only, "total_diffs"), "1") << ram_only;
    std::string all = request("{\"cmd\":\"memory_diff\",\"frame\":0,\"region\":\"all\"}");
    EXPECT_EQ(dbg_field(all, "total_diffs"), "4");
    // The diff names nametable bytes from 0x2000, palette from 0x3F00 and OAM from 0xFE00. The
    // regions appear in the order RAM, nametable, palette, OAM.
    size_t a = all.find("\"0x0005\""), b = all.find("\"0x2010\""), c = all.find("\"0x3F03\""), e = all.find("\"0xFE09\"");
    EXPECT_TRUE(a < b && b < c && c < e && e != std::string::npos) << all;
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"memory_diff\",\"frame\":0,\"region\":\"pal\"}"), "region"), "pal");

    // 600 RAM bytes now differ between frames 0 and 1, but the diff stops at 256 entries and
    // reports that as its total.
    for (int i = 0; i < 600; i++) g_ram[i] ^= 0x5A;
    record_host_frame();  // frame 1
    std::string two = request("{\"cmd\":\"frame_diff\",\"frame\":0,\"frame_b\":1}");
    ASSERT_TRUE(dbg_is_json(two)) << two.substr(0, 200);
    EXPECT_EQ(dbg_field(two, "total_diffs"), "256");
    // frame_b must also be held; frame 9 was never recorded.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"frame_diff\",\"frame\":0,\"frame_b\":9}"), "error"), "frame not in buffer");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"frame_diff\"}"), "error"), "missing frame (and optionally frame_b)");
}

TEST_F(DebugServerTest, RestoreRewindsTheMachine) {
    g_ram[0x40] = 0x11;
    g_sram[0x10] = 0x21;
    g_chr_ram[0x10] = 0x31;
    g_ppu_nt[0x10] = 0x41;
    g_ppu_pal[1] = 0x0A;
    g_ppu_oam[1] = 0x51;
    g_cpu.a = 0x61;
    g_cpu.s = 0xF0;
    g_ppu.ctrl = 0x90;
    g_pads.buttons1 = 0x08;
    // Every field set above is one that restore_frame is expected to bring back.
    for (int i = 0; i < 3; i++) record_host_frame();  // frames 0-2 hold this state
    g_ram[0x40] = 0;
    g_sram[0x10] = g_chr_ram[0x10] = g_ppu_nt[0x10] = g_ppu_pal[1] = g_ppu_oam[1] = 0;
    g_cpu.a = 0;
    g_cpu.s = 0;
    g_ppu.ctrl = 0;
    g_pads.buttons1 = 0;
    for (int i = 0; i < 7; i++) record_host_frame();  // frames 3-9

    // Restore answers with the request's own id and sets the frame count back to the restored
    // frame.
    EXPECT_EQ(request("{\"cmd\":\"restore_frame\",\"frame\":2,\"id\":8}"), "{\"id\":8,\"ok\":true,\"restored_frame\":2}");
    EXPECT_EQ(g_frame_count, 2u);
    EXPECT_EQ(g_ram[0x40], 0x11);
    EXPECT_EQ(g_sram[0x10], 0x21);
    EXPECT_EQ(g_chr_ram[0x10], 0x31);
    EXPECT_EQ(g_ppu_nt[0x10], 0x41);
    EXPECT_EQ(g_ppu_pal[1], 0x0A);
    EXPECT_EQ(g_ppu_oam[1], 0x51);
    EXPECT_EQ(g_cpu.a, 0x61);
    EXPECT_EQ(g_cpu.s, 0xF0);
    EXPECT_EQ(g_cpu.p, 0x20 | g_cpu.i << 2);  // the composed byte of the record
    EXPECT_EQ(g_ppu.ctrl, 0x90);
    EXPECT_EQ(g_pads.buttons1, 0x08);

    // Frames 3 to 9 are dropped after the rewind: newest reads 2, and frame 7 is no longer held.
    record_host_frame();  // the rest of the current frame records frame 2 again
    EXPECT_EQ(g_frame_count, 3u);
    EXPECT_EQ(dbg_field(request("history"), "newest"), "2");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"get_frame\",\"frame\":7}"), "error"), "frame not in buffer");

    struct Case {
        const char* req;
        const char* error;
    };
    // A bare command and frame -1 both count as missing; frame 3 is gone since the rewind.
    const Case cases[] = {
        {"restore_frame", "missing frame"},
        {"{\"cmd\":\"restore_frame\",\"frame\":-1}", "missing frame"},
        {"{\"cmd\":\"restore_frame\",\"frame\":3}", "frame not in buffer"},
    };
    for (const Case& c : cases) EXPECT_EQ(dbg_field(request(c.req), "error"), c.error) << c.req;
}

TEST_F(DebugServerTest, StepRunsItsCountAndSendsOneEvent) {
    struct Case {
        const char* req;
        int frames;
    };
    const Case cases[] = {
        {"step", 1},
        {"{\"cmd\":\"step\",\"count\":1}", 1},
        {"{\"cmd\":\"step\",\"count\":2}", 2},
        {"{\"cmd\":\"step\",\"count\":3}", 3},
        {"{\"cmd\":\"step\",\"count\":10}", 10},
        {"{\"cmd\":\"step\",\"count\":0}", 1},
    };
    // Paused first, so frames run only while a step grants them, and the server pauses again once
    // the count is spent.
    request("pause");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.req);
        uint64_t start = g_frame_count;
        std::string reply = request(c.req);
        EXPECT_EQ(dbg_field(reply, "ok"), "true");
        int ran = 0;
        std::vector<std::string> events;
        // At most 50 frames; the loop ends at the first held frame (-2).
        for (int i = 0; i < 50; i++) {
            int r = host_frame();
            if (r == -2) break;
            ran++;
        }
        EXPECT_EQ(ran, c.frames);
        auto more = drain();
        events.insert(events.end(), more.begin(), more.end());
        ASSERT_EQ(events.size(), 1u);
        // The event names the last frame run: from frame 5 with count 3, frames 5, 6 and 7 run and
        // it says 7.
        EXPECT_EQ(events[0], "{\"event\":\"step_done\",\"frame\":" + std::to_string(start + ran - 1) + "}");
        EXPECT_EQ(g_frame_count, start + static_cast<uint64_t>(ran));
    }
}

TEST_F(DebugServerTest, RunToFrameStopsAtItsTarget) {
    g_frame_count = 5;
    // A target equal to the current frame counts as already passed; so does a request without a
    // frame.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"run_to_frame\",\"frame\":5}"), "error"), "target frame already passed");
    EXPECT_EQ(dbg_field(request("run_to_frame"), "error"), "target frame already passed");
    request("pause");
    // Accepting the target also lifts the pause.
    EXPECT_EQ(request("{\"cmd\":\"run_to_frame\",\"frame\":9}"), "{\"id\":0,\"ok\":true,\"running_to\":9}");
    EXPECT_FALSE(debug_server_is_paused());
    while (host_frame() != -2 && g_frame_count < 50) {
    }
    // Frames 5 to 9 run; the poll after frame 9 is recorded holds the game, so the count stops at
    // 10.
    EXPECT_EQ(g_frame_count, 10u);
    auto ev = drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], "{\"event\":\"run_to_done\",\"frame\":9}");
}

// The override is asked for once per frame, after that frame's poll: a
// command takes effect in the frame that receives it, and a press of N frames
// is seen by exactly N queries (the default: one).
TEST_F(DebugServerTest, PressHoldsExactlyItsCount) {
    struct Case {
        const char* req;
        int frames;  // frames that see the buttons; -1: until clear_input
    };
    const Case cases[] = {
        {"{\"cmd\":\"press\",\"buttons\":128}", 1},
        {"{\"cmd\":\"press\",\"buttons\":128,\"frames\":1}", 1},
        {"{\"cmd\":\"press\",\"buttons\":128,\"frames\":2}", 2},
        {"{\"cmd\":\"press\",\"buttons\":128,\"frames\":5}", 5},
        {"{\"cmd\":\"set_input\",\"buttons\":\"0x80\"}", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.req);
        // The request is handled by the first frame's poll, as in the host.
        send_raw(std::string(c.req) + "\n");
        // Gives the request time to reach the server's socket before the first frame polls for it.
        usleep(10000);
        int held = 0;
        for (int i = 0; i < 20; i++)
            if (host_frame() == 0x80) held++;
        EXPECT_EQ(collect(1).size(), 1u);  // the request's own reply
        EXPECT_EQ(held, c.frames < 0 ? 20 : c.frames);
        // After clear_input the very next frame reads 0, so no press outlives it.
        request("clear_input");
        EXPECT_EQ(host_frame(), 0);
    }
    // A press that would hold nothing, or for ever, is refused.
    for (const char* frames : {"0", "-1", "-2147483648"}) {
        SCOPED_TRACE(frames);
        EXPECT_EQ(request(std::string("{\"cmd\":\"press\",\"id\":5,\"buttons\":128,\"frames\":") + frames + "}"),
                  "{\"id\":5,\"ok\":false,\"error\":\"frames must be 1 or more\"}");
        EXPECT_EQ(host_frame(), 0);
    }
    // A negative buttons value is treated as absent, not as out of range.
    std::string neg = request("{\"cmd\":\"press\",\"buttons\":-1}");
    EXPECT_EQ(dbg_field(neg, "error"), "missing buttons") << neg;
    EXPECT_EQ(dbg_field(request("press"), "error"), "missing buttons");
    EXPECT_EQ(dbg_field(request("set_input"), "error"), "missing buttons");
    request("{\"cmd\":\"set_input\",\"buttons\":\"0x81\"}");
    // set_input keeps the value until clear_input; here it stays set through the refused request
    // below.
    EXPECT_EQ(debug_server_get_input_override(), 0x81);
    // A value wider than the controller byte is refused and changes nothing.
    EXPECT_EQ(request("{\"cmd\":\"set_input\",\"buttons\":\"FFFFFFFF\"}"),
              "{\"id\":0,\"ok\":false,\"error\":\"buttons out of range\"}");
    EXPECT_EQ(debug_server_get_input_override(), 0x81);
}

TEST_F(DebugServerTest, TrapPauseIsAnnouncedOnce) {
    ::testing::internal::CaptureStdout();
    debug_server_request_pause("BRK at $C123 (bank=3)");
    // While the pause is already set, a second trap prints nothing.
    debug_server_request_pause("again");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[debug_server] TRAP: BRK at $C123 (bank=3) — pause set; resume via TCP `continue`\n");
    EXPECT_TRUE(debug_server_is_paused());
    request("continue");
    ::testing::internal::CaptureStdout();
    // A null reason prints as "(no reason)".
    debug_server_request_pause(nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("TRAP: (no reason) —"), std::string::npos);

    // With the server down nothing could release the pause: the wait must not hold.
    disconnect();
    ::testing::internal::CaptureStderr();
    debug_server_shutdown();
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStdout();
    debug_server_request_pause("miss");
    ::testing::internal::GetCapturedStdout();
    // With the server shut down, the wait returns at once, but the pause stays set.
    debug_server_wait_if_paused();  // returns at once
    EXPECT_TRUE(debug_server_is_paused());
    ::testing::internal::CaptureStderr();
    // Brought back on the same port so the fixture's client can reconnect for the rest of the
    // test.
    debug_server_init(port);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reconnect());
}

TEST_F(DebugServerTest, PausedWaitServesTheClientUntilContinue) {
    request("pause");
    std::thread client([&] {
        usleep(30000);
        // The write and the continue arrive together while the wait loop is polling. The write is
        // handled before the continue releases the loop.
        dbg_send_all(fd, "{\"cmd\":\"write_ram\",\"addr\":\"0x77\",\"val\":\"0x5\"}\ncontinue\n");
    });
    debug_server_wait_if_paused();  // returns only after continue
    client.join();
    EXPECT_FALSE(debug_server_is_paused());
    // write_ram at 0x77 is read back here through PPU_JOB_NEXT.
    EXPECT_EQ(g_ram[PPU_JOB_NEXT], 0x05);
    // One reply each for the write and the continue.
    EXPECT_EQ(collect(2).size(), 2u);
}

// The pause loop keeps no window of its own: between two polls it waits
// through the idle hook the host registers.
TEST_F(DebugServerTest, PausedWaitIdlesThroughTheRegisteredHook) {
    // Statics, because the hook lambda captures nothing.
    static int s_idles;
    static int s_client;
    s_idles = 0;
    s_client = fd;
    // The host's hooks are kept and put back afterwards, so later tests see them unchanged.
    const ToolHooks kept = tools_hooks();
    ToolHooks hooks = kept;
    hooks.idle = [] {
        // The third idle sends continue, which the next poll in the wait loop reads.
        if (++s_idles == 3) dbg_send_all(s_client, "continue\n");
        usleep(1000);
    };
    tools_set_hooks(hooks);
    request("pause");
    debug_server_wait_if_paused();  // returns after the third idle's continue
    tools_set_hooks(kept);
    EXPECT_FALSE(debug_server_is_paused());
    EXPECT_GE(s_idles, 3);
    EXPECT_EQ(collect(1).size(), 1u);  // the continue's reply
}

TEST_F(DebugServerTest, EscapeWhilePausedEndsTheProgram) {
    // An Escape key press queued while paused ends the process with code 0. _exit(3) runs only if
    // the wait returns, which fails the exit-code check.
    EXPECT_EXIT(
        {
            SDL_Init(SDL_INIT_EVENTS);
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&ev);
            debug_server_request_pause("test");
            debug_server_wait_if_paused();
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
