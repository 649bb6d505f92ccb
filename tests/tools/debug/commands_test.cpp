// Live-machine commands: memory views and their bounds, pokes, the large
// dumps, decoded views, screenshots and quit.
#include <sys/stat.h>

#include "base/file_write.h"
#include "fixture.h"
#include "kit/temp_dir.h"
#include "runtime/recomp_stack.h"

namespace {

TEST_F(DebugServerTest, EveryCommandRepliesWithOneJsonLine) {
    std::string dir = tk_temp_dir();
    InDir in(dir);
    // One null entry in the call stack checks that call_stack still gives valid JSON.
    g_recomp_stack_top = 2;
    g_recomp_stack[0] = "func_C913";
    g_recomp_stack[1] = nullptr;
    // Two recorded host frames give history frames 0 and 1 for the frame-numbered requests below.
    record_host_frame();
    record_host_frame();
    const std::vector<std::string> requests = {
        "ping", "help", "frame", "get_registers", "{\"cmd\":\"read_ram\",\"addr\":\"0\",\"len\":16}",
        "{\"cmd\":\"write_ram\",\"addr\":\"0x10\",\"val\":\"1\"}", "{\"cmd\":\"read_ppu\",\"addr\":\"0x3F00\",\"len\":32}",
        "mapper_state", "{\"cmd\":\"read_frame_ram\",\"frame\":0,\"addr\":\"0\",\"len\":8}",
        "{\"cmd\":\"set_input\",\"buttons\":\"0x01\"}", "{\"cmd\":\"press\",\"buttons\":1}", "clear_input", "pause",
        "continue", "history", "{\"cmd\":\"get_frame\",\"frame\":1}", "{\"cmd\":\"frame_range\",\"start\":0,\"end\":5}",
        "{\"cmd\":\"frame_timeseries\",\"start\":0,\"end\":5}", "first_failure", "ppu_state", "watchdog_status",
        "call_stack", "dispatch_miss_info", "{\"cmd\":\"screenshot\",\"path\":\"s.png\"}",
        "scroll_trace", "{\"cmd\":\"frame_diff\",\"frame\":0}", "{\"cmd\":\"frame_diff\",\"frame\":0,\"frame_b\":1}",
        "read_nametable", "read_oam", "read_palette", "{\"cmd\":\"memory_diff\",\"frame\":1,\"region\":\"all\"}",
        "{\"cmd\":\"read_chr\",\"len\":32,\"decode\":1}", "scroll_info", "dump_nametables",
        "{\"cmd\":\"restore_frame\",\"frame\":1}", "{\"cmd\":\"step\",\"count\":1}", "continue",
        "{\"cmd\":\"run_to_frame\",\"frame\":1000}", "continue", "{\"cmd\":\"dump_ram\",\"addr\":\"0\"}"};
    // Every request, the ones that pause, step or run to a frame included, must give one JSON line
    // with "ok":true. Each of these is followed by continue.
    for (const std::string& r : requests) {
        std::string reply = request(r);
        SCOPED_TRACE(r);
        EXPECT_TRUE(dbg_is_json(reply)) << reply;
        EXPECT_EQ(dbg_field(reply, "ok"), "true") << reply;
    }
    // Reset so later tests start with an empty call stack.
    g_recomp_stack_top = 0;
}

TEST_F(DebugServerTest, ReadRamFollowsTheCpuMapAndLimits) {
    for (int i = 0; i < 4; i++) g_ram[i] = static_cast<uint8_t>(0xA0 + i);
    g_sram[0x1FFF] = 0x5A;
    g_ppu_nt[0x0FFF] = 0x6B;
    g_ppu_pal[0] = 0x0F;
    g_ppu_oam[0xFF] = 0x7C;
    struct Case {
        const char* req;
        const char* want_hex;
        const char* want_len;
    };
    // Addresses parse as hex with or without 0x or 0X. Worked mappings: $0800 mirrors $0000, since
    // $0800 & $7FF = 0. $1FFF mirrors $07FF. $7FFF is g_sram[$1FFF]. $2FFF is g_ppu_nt[$0FFF].
    // $3F00 is the palette. $FEFF is OAM byte $FF. A len of zero or below becomes 1.
    const Case cases[] = {
        {"{\"cmd\":\"read_ram\",\"addr\":\"0x0800\",\"len\":2}", "a0a1", "2"},  // mirror of $0000
        {"{\"cmd\":\"read_ram\",\"addr\":\"1FFF\"}", "00", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0x7FFF\"}", "5a", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0X2FFF\"}", "6b", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0x3F00\"}", "0f", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0xFEFF\",\"len\":2}", "7c00", "2"},  // $FF00 reads 0
        {"{\"cmd\":\"read_ram\",\"addr\":\"0x4000\"}", "00", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0\",\"len\":0}", "a0", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0\",\"len\":-5}", "a0", "1"},
        {"{\"cmd\":\"read_ram\",\"addr\":\"0xFFFFFFFF\",\"len\":2}", "0000", "2"},  // no wrap to $0000
        {"{\"cmd\":\"read_ppu\",\"addr\":\"0x3F20\"}", "00", "1"},             // no palette mirroring
    };
    for (const Case& c : cases) {
        std::string reply = request(c.req);
        SCOPED_TRACE(c.req);
        EXPECT_EQ(dbg_field(reply, "hex"), c.want_hex) << reply;
        EXPECT_EQ(dbg_field(reply, "len"), c.want_len);
    }
    // A len of 1000 is capped at 256 bytes, which gives 512 hex characters.
    std::string big = request("{\"cmd\":\"read_ram\",\"addr\":\"0\",\"len\":1000}");
    EXPECT_EQ(dbg_field(big, "len"), "256");
    EXPECT_EQ(dbg_field(big, "hex").size(), 512u);
    // A reply to a request without an id carries id 0.
    EXPECT_EQ(request("{\"cmd\":\"read_ram\",\"len\":4}"), "{\"id\":0,\"ok\":false,\"error\":\"missing addr\"}");
}

TEST_F(DebugServerTest, WriteRamPokesRamAndCartridgeRamOnly) {
    // The id is echoed. $0901 mirrors $0101, and "0xAB" is the byte written.
    EXPECT_EQ(request("{\"cmd\":\"write_ram\",\"id\":3,\"addr\":\"0x0901\",\"val\":\"0xAB\"}"), "{\"id\":3,\"ok\":true}");
    EXPECT_EQ(g_ram[0x101], 0xAB);
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"read_ram\",\"addr\":\"0x101\"}"), "hex"), "ab");
    // "42" parses as hex, so g_sram[1] becomes 0x42. $6001 maps to index 1 of cartridge RAM.
    request("{\"cmd\":\"write_ram\",\"addr\":\"0x6001\",\"val\":\"42\"}");
    EXPECT_EQ(g_sram[1], 0x42);
    // An address with no RAM behind it is refused, and nothing changes.
    uint8_t nt0 = g_ppu_nt[0];
    for (const char* addr : {"0x2000", "0x4016", "0x5FFF", "0x8000", "0xFE00", "0x10000"}) {
        SCOPED_TRACE(addr);
        std::string reply = request(std::string("{\"cmd\":\"write_ram\",\"id\":7,\"addr\":\"") + addr +
                                    "\",\"val\":\"0x99\"}");
        EXPECT_EQ(reply, "{\"id\":7,\"ok\":false,\"error\":\"no RAM at addr (write_ram writes $0000-$1FFF and "
                         "$6000-$7FFF)\"}");
    }
    // The refused $2000 write must leave nametable memory untouched, even though read_ram maps
    // that range.
    EXPECT_EQ(g_ppu_nt[0], nt0);
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"write_ram\",\"addr\":\"0x10\"}"), "error"), "missing val");
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"write_ram\",\"val\":\"1\"}"), "error"), "missing addr");
}

TEST_F(DebugServerTest, DumpRamIsSentInPiecesOf256) {
    std::string head = "{\"cmd\":\"dump_ram\",\"addr\":\"0x100\",\"len\":600}";
    send_raw(head + "\n");
    // 600 bytes from $0100 come as three lines: 256, 256 and 600 - 512 = 88. Each line has addr
    // advanced by 256 and offset counting from the start.
    auto lines = collect(3);
    ASSERT_EQ(lines.size(), 3u);
    const char* addrs[] = {"0x0100", "0x0200", "0x0300"};
    const char* offsets[] = {"0", "256", "512"};
    const char* lens[] = {"256", "256", "88"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dbg_field(lines[i], "addr"), addrs[i]);
        EXPECT_EQ(dbg_field(lines[i], "offset"), offsets[i]);
        EXPECT_EQ(dbg_field(lines[i], "len"), lens[i]);
    }
    // Without len, one 256-byte piece is sent.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"dump_ram\",\"addr\":\"0\"}"), "len"), "256");
    send_raw("{\"cmd\":\"dump_ram\",\"addr\":\"0\",\"len\":100000}\n");
    // 100000 is capped at 8192 bytes, which is 8192 / 256 = 32 lines.
    EXPECT_EQ(collect(32).size(), 32u);  // limited to 8,192 bytes
}

TEST_F(DebugServerTest, ReadChrChecksItsRangeWithoutWrapping) {
    g_chr_ram[0x1FF0] = 0x80;
    g_chr_ram[0x1FF8] = 0x01;
    struct Case {
        const char* req;
        bool ok;
    };
    // $1FF0 + 16 ends exactly at $2000 and passes, while 17 goes one past. $FFFFFFFF + 16 and
    // $FFFFE000 + 8192 would wrap in 32 bits to $F and $0, and both are refused.
    const Case cases[] = {
        {"{\"cmd\":\"read_chr\",\"addr\":\"0x1FF0\",\"len\":16}", true},
        {"{\"cmd\":\"read_chr\",\"addr\":\"0x1FF0\",\"len\":17}", false},
        {"{\"cmd\":\"read_chr\",\"addr\":\"0x2000\",\"len\":1}", false},
        {"{\"cmd\":\"read_chr\",\"addr\":\"0xFFFFFFFF\",\"len\":16}", false},
        {"{\"cmd\":\"read_chr\",\"addr\":\"0xFFFFE000\",\"len\":8192}", false},
        {"{\"cmd\":\"read_chr\",\"len\":99999}", true},  // limited to 8,192 from $0000
    };
    for (const Case& c : cases) {
        std::string reply = request(c.req);
        SCOPED_TRACE(c.req);
        EXPECT_TRUE(dbg_is_json(reply));
        if (c.ok)
            EXPECT_EQ(dbg_field(reply, "ok"), "true");
        else
            EXPECT_EQ(dbg_field(reply, "error"), "addr+len exceeds CHR range ($0000-$1FFF)");
    }
    std::string tile = request("{\"cmd\":\"read_chr\",\"addr\":\"0x1FF0\",\"len\":16,\"decode\":1}");
    size_t at = tile.find("\"tiles\":[\"");
    ASSERT_NE(at, std::string::npos) << tile;
    // The 10 skips the text "tiles":[" itself. Each tile is 64 pixel digits, eight rows of eight.
    std::string px = tile.substr(at + 10, 64);
    // The low plane byte at $1FF0 is 0x80, which sets the leftmost pixel to 1. The high plane byte
    // at $1FF8 is 0x01, which adds 2 to the rightmost pixel. The first row is therefore 10000002,
    // and the other seven rows are zero.
    EXPECT_EQ(px.substr(0, 8), "10000002");
    EXPECT_EQ(px.substr(8), std::string(56, '0'));
}

// The whole of pattern memory with every tile decoded is far beyond the
// 16 KB format buffer: it must arrive complete.
TEST_F(DebugServerTest, FullPatternDumpArrivesWhole) {
    // Low byte of i * 7 gives every byte a known value for the last-byte check.
    for (int i = 0; i < 8192; i++) g_chr_ram[i] = static_cast<uint8_t>(i * 7);
    std::string reply = request("{\"cmd\":\"read_chr\",\"addr\":\"0\",\"len\":8192,\"decode\":1}");
    ASSERT_TRUE(dbg_is_json(reply)) << reply.substr(0, 200);
    std::string hex = dbg_field(reply, "hex");
    ASSERT_EQ(hex.size(), 16384u);
    // 16384 hex characters are 8192 bytes. 8191 * 7 = 57337 = $DFF9, and its low byte is f9.
    EXPECT_EQ(hex.substr(16382), "f9");  // 8191 * 7 = $DFF9
    size_t at = reply.find("\"tiles\":[");
    ASSERT_NE(at, std::string::npos);
    size_t quotes = 0;
    // Counting every quote to the end of the reply works only while tiles is its last quoted
    // member. 8192 / 16 gives 512 tiles.
    for (size_t i = at + 9; i < reply.size(); i++) quotes += reply[i] == '"';
    size_t tiles = quotes / 2;
    EXPECT_EQ(tiles, 512u);
    std::string nts = request("dump_nametables");
    // 8192 hex characters are 4096 bytes, four 1 KB nametables.
    EXPECT_EQ(dbg_field(nts, "hex").size(), 8192u);
}

TEST_F(DebugServerTest, DecodedViews) {
    // OAM entries are four bytes, so sprite 3 starts at byte 12. Attribute 0xE2 decodes to palette
    // 2 (low bits), priority bit 5, flip_h bit 6 and flip_v bit 7.
    g_ppu_oam[4 * 3 + 0] = 239;  // sprite 3: y 239 is hidden
    g_ppu_oam[4 * 3 + 2] = 0xE2;
    g_ppu_oam[4 * 3 + 3] = 200;
    // Bit 5 of the control register selects 8x16 sprites, hence sprite_size 16.
    g_ppu.ctrl = 0x20;
    std::string oam = request("read_oam");
    EXPECT_EQ(dbg_field(oam, "sprite_size"), "16");
    EXPECT_NE(oam.find("{\"i\":3,\"x\":200,\"y\":239,\"tile\":\"0x00\",\"attr\":\"0xE2\",\"palette\":2,\"priority\":1,"
                       "\"flip_h\":1,\"flip_v\":1,\"visible\":0}"),
              std::string::npos)
        << oam;

    EXPECT_EQ(request("{\"cmd\":\"read_nametable\",\"addr\":\"0x2100\"}"),
              "{\"id\":0,\"ok\":false,\"error\":\"addr must be 0x2000/0x2400/0x2800/0x2C00\"}");
    // $2C00 is offset $0C00 in nametable memory. Byte 959 is the last of its 960 tiles, so its hex
    // is at characters 1918-1919. Byte 960 is the first attribute byte.
    g_ppu_nt[0x0C00 + 959] = 0x12;
    g_ppu_nt[0x0C00 + 960] = 0x34;
    std::string nt = request("{\"cmd\":\"read_nametable\",\"addr\":\"0x2C00\"}");
    EXPECT_EQ(dbg_field(nt, "tiles").size(), 1920u);
    EXPECT_EQ(dbg_field(nt, "tiles").substr(1918), "12");
    EXPECT_EQ(dbg_field(nt, "attributes").substr(0, 2), "34");
    // With no addr the first nametable, $2000, is read.
    EXPECT_EQ(dbg_field(request("read_nametable"), "addr"), "0x2000");

    for (int i = 0; i < 32; i++) g_ppu_pal[i] = static_cast<uint8_t>(i);
    std::string pal = request("read_palette");
    // Background entries start at 0 and sprite entries at 16 (0x10). The 32 bytes give 64 hex
    // characters, and the last, 0x1f, sits at 62.
    EXPECT_NE(pal.find("\"bg\":[[\"0x00\",\"0x01\",\"0x02\",\"0x03\"],"), std::string::npos) << pal;
    EXPECT_NE(pal.find("\"spr\":[[\"0x10\",\"0x11\",\"0x12\",\"0x13\"],"), std::string::npos);
    EXPECT_EQ(dbg_field(pal, "hex").substr(62), "1f");

    // Control bits 0-1 = 3 select the lower-right nametable. The origin is 256 + 10 = 266 across
    // and 240 + 20 = 260 down.
    g_ppu.ctrl = 0x03;
    g_ppu.scroll_x = 10;
    g_ppu.scroll_y = 20;
    g_ppu.split_active = 0;
    std::string si = request("scroll_info");
    EXPECT_EQ(dbg_field(si, "origin_x"), "266");
    EXPECT_EQ(dbg_field(si, "origin_y"), "260");
    EXPECT_EQ(dbg_field(si, "nt_select"), "3");
    EXPECT_EQ(dbg_field(si, "hud_origin_x"), "0");
}

TEST_F(DebugServerTest, CallStackListsInnermostFirst) {
    g_recomp_stack[0] = "func_C913";
    g_recomp_stack[1] = "func_DB45";
    g_recomp_stack[2] = "func_E0CA";
    g_recomp_stack_top = 3;
    // Depth is the top index, and the names come out from the top down.
    EXPECT_EQ(request("call_stack"),
              "{\"id\":0,\"ok\":true,\"depth\":3,\"stack\":[\"func_E0CA\",\"func_DB45\",\"func_C913\"]}");
    g_recomp_stack_top = 0;
}

TEST_F(DebugServerTest, ScreenshotReportsWhetherTheFileWasWritten) {
    std::string dir = tk_temp_dir();
    // InDir runs the request inside the temporary directory, so shot.png is written there.
    InDir in(dir);
    std::string ok = request("{\"cmd\":\"screenshot\",\"path\":\"shot.png\"}");
    EXPECT_EQ(ok, "{\"id\":0,\"ok\":true,\"path\":\"shot.png\"}");
    struct stat st;
    ASSERT_EQ(stat((dir + "/shot.png").c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);

    std::string bad = request("{\"cmd\":\"screenshot\",\"path\":\"no/such/dir/x.png\"}");
    EXPECT_EQ(bad, "{\"id\":0,\"ok\":false,\"error\":\"screenshot could not be written\"}");

    // A file the run reads (here a save state it loaded) is not replaced.
    const std::string state = dir + "/st.sav";
    tk_write_file(state, {'T', 'K', 'S', 'V'});
    // The protection is lifted right after the request so later tests can write anything. The
    // checks come after that.
    file_write_protect(state.c_str(), "a save state", FileKind::SaveState);
    std::string input = request("{\"cmd\":\"screenshot\",\"path\":\"st.sav\"}");
    file_write_forget_protected();
    EXPECT_EQ(dbg_field(input, "ok"), "false") << input;
    EXPECT_EQ(tk_read_text(state), "TKSV");
}

// A client's name stays inside the current directory: an absolute path, a
// ".." out of it, a drive-letter name and a link on the way are refused in
// the error form, and the file out there is kept.
TEST_F(DebugServerTest, ScreenshotNamesStayInsideTheCurrentDirectory) {
    std::string root = tk_temp_dir();
    std::string cwd = root + "/cwd", outside = root + "/outside", victim = outside + "/x.png";
    ASSERT_EQ(mkdir(cwd.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((cwd + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    tk_write_file(victim, {'k', 'e', 'e', 'p'});
    // Two links lead out: a directory link and a file link, both to the outside file.
    ASSERT_EQ(symlink("../outside", (cwd + "/out").c_str()), 0);
    ASSERT_EQ(symlink("../outside/x.png", (cwd + "/link.png").c_str()), 0);
    InDir in(cwd);
    const std::string refusal = "{\"id\":5,\"ok\":false,\"error\":\"path must name a file inside the current "
                                "directory (no absolute path, no '..' out of it, no symbolic link)\"}";
    for (const std::string& name : {victim, std::string("../outside/x.png"), std::string("sub/../../outside/x.png"),
                                    std::string("out/x.png"), std::string("link.png"), std::string("C:/temp/x.png")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(request("{\"cmd\":\"screenshot\",\"id\":5,\"path\":\"" + name + "\"}"), refusal);
        EXPECT_EQ(tk_read_text(victim), "keep");
    }
    struct stat st;
    // lstat shows that link.png was not replaced by a written file.
    EXPECT_EQ(lstat((cwd + "/link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    // A ".." that stays inside the directory, as sub/.. does, is allowed.
    for (const char* name : {"sub/shot.png", "sub/../top.png"}) {
        SCOPED_TRACE(name);
        std::string reply = request(std::string("{\"cmd\":\"screenshot\",\"path\":\"") + name + "\"}");
        EXPECT_EQ(dbg_field(reply, "ok"), "true") << reply;
    }
    EXPECT_EQ(stat((cwd + "/sub/shot.png").c_str(), &st), 0);
    EXPECT_EQ(stat((cwd + "/top.png").c_str(), &st), 0);
    EXPECT_EQ(tk_read_text(victim), "keep");
}

TEST_F(DebugServerTest, ScreenshotDefaultNameCarriesTheFrame) {
    std::string dir = tk_temp_dir();
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    g_frame_count = 42;
    std::string reply = request("screenshot");
    // The original directory is restored before the assertions, so a failing check cannot leave
    // the process in the temporary directory.
    ASSERT_EQ(chdir(old), 0);
    // Frame 42 is padded to four digits.
    EXPECT_EQ(dbg_field(reply, "path"), "Velmoria_shot_0042.png");
    struct stat st;
    EXPECT_EQ(stat((dir + "/Velmoria_shot_0042.png").c_str(), &st), 0);
}

TEST_F(DebugServerTest, QuitRepliesAndEndsTheProgram) {
    // EXPECT_EXIT runs this in a child process. Reaching _exit(3) would fail the exit-code-0
    // check, which shows quit itself ended the process.
    EXPECT_EXIT(
        {
            request("{\"cmd\":\"quit\",\"id\":4}");
            _exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "Server shut down");
    // The child shared this connection: its reply came before it ended.
    std::string buf;
    // Waits up to 100 reads of 10 ms for the line the child wrote to the shared socket.
    for (int i = 0; i < 100 && buf.find('\n') == std::string::npos; i++) dbg_read_some(fd, buf, 10);
    EXPECT_EQ(buf, "{\"id\":4,\"ok\":true}\n");
}

}  // namespace
