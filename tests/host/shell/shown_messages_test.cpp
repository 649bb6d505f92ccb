// What the program says about the bytes it is handed from outside: a
// script's lines and name, a cartridge's name (given, or read from
// rom.cfg), keybinds.ini and its place, a text-override file and its
// records, a tiles manifest's entries, a save state's name and a debug
// client's request. A control byte among them would reach the terminal the
// messages are read on (ESC ] 0;... BEL retitles it, ESC [ repaints it), so
// every message shows it escaped, "\x1b"; the tab and UTF-8 stay as they
// are.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/keybinds.h"
#include "host/launcher.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "kit/temp_dir.h"
#include "overrides/chr_override.h"
#include "overrides/chr_override_internal.h"
#include "overrides/text_override.h"
#include "runtime/cartridge.h"
#include "runtime/nes.h"
#include "tools/debug_server.h"
#include "tools/savestate.h"
#include "tools/script.h"

namespace {

// A tab, an "é", and the sequence that retitles a terminal: ESC ] 0;pwned BEL.
const std::string kRaw = "\t\xc3\xa9\x1b]0;pwned\x07";
const std::string kShown = "\t\xc3\xa9\\x1b]0;pwned\\x07";

// The raw control bytes of text (a line's own line feed aside), as
// "\xNN" for the failure message.
std::string raw_controls(const std::string& text) {
    std::string found;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            found += hex;
        }
    return found;
}

void write_text(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    // A settings file is read only when nobody else can write it.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

uint8_t ascii_code(char c) { return (uint8_t)c; }

uint32_t some_crc() { return 0x12345678; }
void no_runner(int, char**) {}

// The debug server on a free port with one client; the client's request
// lines answered in turn, the server polled as the host frame polls it.
struct DebugClient {
    int port = kit_free_port();
    int fd = -1;
    std::string pending;
    DebugClient() {
        if (port <= 0) return;
        debug_server_init(port);
        fd = kit_connect(port);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fd >= 0 && !debug_server_is_connected() && std::chrono::steady_clock::now() < until) {
            debug_server_poll();
            usleep(1000);
        }
    }
    ~DebugClient() {
        if (fd >= 0) close(fd);
        debug_server_shutdown();
    }
    // The reply line to one request line; empty (with a failure) when none
    // came within ten seconds.
    std::string ask(const std::string& line) {
        const std::string out = line + "\n";
        EXPECT_EQ(send(fd, out.data(), out.size(), MSG_NOSIGNAL), (ssize_t)out.size());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pending.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            debug_server_poll();
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5) != 1) continue;
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            pending.append(buf, (size_t)n);
        }
        size_t nl = pending.find('\n');
        if (nl == std::string::npos) {
            ADD_FAILURE() << "no reply within 10 s to " << line;
            return "";
        }
        std::string reply = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return reply;
    }
};

TEST(ShownMessages, ControlBytesFromOutsideAreShownEscaped) {
    TempDir d;
    InDir in(d.path);
    const std::string shown_dir = d.path;  // the temporary directory's own name is plain

    struct Row {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> want;  // in standard output and error together
    } rows[] = {
        {"script lines",
         [] {
             const std::string text = "HOLD \x1b]0;pwned\x07\nLOG log" + kRaw + "\nEXIT 0\n";
             EXPECT_EQ(script_load_text(text.data(), text.size(), "s.txt"), 1);
             uint8_t ram[0x800] = {};
             script_tick(0, ram);
         },
         {"[Script] s.txt line 1 skipped: unknown button \\x1b]0;PWNED\\x07\n", "[Script] log" + kShown + "\n"}},
        {"a script's file name",
         [&] {
             write_text(d / ("s" + kRaw + ".txt"), "WAIT 1\nHOLD NOPE\n");
             EXPECT_EQ(script_load((d / ("s" + kRaw + ".txt")).c_str()), 1);
             EXPECT_EQ(script_load((d / ("gone" + kRaw + ".txt")).c_str()), 0);
         },
         {"[Script] " + shown_dir + "/s" + kShown + ".txt line 2 skipped: unknown button NOPE\n",
          "[Script] Loaded 1 commands from " + shown_dir + "/s" + kShown + ".txt\n",
          "[Script] Cannot open: " + shown_dir + "/gone" + kShown + ".txt: "}},
        {"a cartridge's file name",
         [&] { EXPECT_EQ(cartridge_load((d / ("c" + kRaw + ".nes")).c_str()), 0); },
         {"Cannot open " + shown_dir + "/c" + kShown + ".nes: No such file or directory\n"}},
        {"the cartridge named in rom.cfg",
         [] {
             write_text("rom.cfg", "c" + kRaw + ".nes\n");
             launcher_set_runner(no_runner);
             launcher_set_expected_crc_source(some_crc);
             char prog[] = "prog";
             char* argv[] = {prog, nullptr};
             EXPECT_EQ(launcher_main(1, argv), 1);
             launcher_set_runner(nullptr);
             launcher_set_expected_crc_source(nullptr);
         },
         {"[Launcher] Cannot open 'c" + kShown + ".nes': No such file or directory\n"}},
        {"keybinds.ini and its lines",
         [&] {
             const std::string dir = d / ("k" + kRaw);
             ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
             write_text(dir + "/keybinds.ini", "[player1]\n" + std::string(300, 'x') + kRaw + "\nA = " + kRaw + "\n[" +
                                                   kRaw + "]\n" + kRaw + " = Z\n");
             keybinds_reset_defaults();
             EXPECT_EQ(keybinds_init((dir + "/prog").c_str()), 1);
             keybinds_reset_defaults();
         },
         {"[Keybinds] " + shown_dir + "/k" + kShown + "/keybinds.ini: line 2 is longer than 255 characters",
          "[Keybinds] Loaded " + shown_dir + "/k" + kShown + "/keybinds.ini\n"}},
        {"a text-override file and its records",
         [&] {
             text_override_init();
             text_override_register_encoding("ASCII", ascii_code, 0x00);
             write_text(d / ("t" + kRaw + ".json"),
                        "[{\"bank\":0,\"addr\":\"0x8000\",\"encoding\":\"e" + kRaw +
                            "\",\"replacement\":\"x\"},\n"
                            " {\"bank\":\"\x7f\",\"addr\":\"0x8000\",\"encoding\":\"ASCII\",\"replacement\":\"x\"},\n"
                            " {\"bank\":0,\"addr\":\"0x8000\",\"encoding\":\"ASCII\",\"replacement\":\"" +
                            kRaw + std::string(70, 'r') +
                            "\"},\n"
                            " {\"bank\":0,\"addr\":\"0xFFFFF" +
                            kRaw +
                            "\",\"encoding\":\"ASCII\",\"replacement\":\"x\"},\n"
                            " {\"bank\":0,\"addr\":[\"\x7f\"],\"encoding\":\"ASCII\",\"replacement\":\"x\"},\n"
                            " {\"bank\":0,\"a\x1b"
                            "b\":1.5}]");
             EXPECT_EQ(text_override_load_json((d / ("t" + kRaw + ".json")).c_str()), 0);
         },
         {"record 1 refused: unknown encoding \"e" + kShown + "\"\n",
          "record 2 refused: bank \"\\x7f\" is not a whole number\n",
          "record 3: replacement \"" + kShown + std::string(27, 'r') + "...\" refused: 83 characters",
          "record 4 refused: addr \"0xFFFFF" + kShown + "\" out of range\n",
          "record 5 refused: its \"addr\" is [\"\\x7f\"], not a string\n",
          "record 6 refused: \"a\\x1bb\" cannot be read\n",
          "0 override(s) loaded from \"" + shown_dir + "/t" + kShown + ".json\"\n"}},
        {"a tiles manifest's entries",
         [&] {
             const std::string dir = d / ("tiles" + kRaw);
             ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
             write_text(dir + "/manifest.json", "{\"overrides\":[{\"file\":\"/abs" + kRaw +
                                                    ".png\",\"ppu_addr\":\"0x0000\"},"
                                                    "{\"file\":\"x" +
                                                    kRaw + ".bin\",\"ppu_addr\":\"0x0000\",\"length\":-1}]}");
             EXPECT_EQ(chr_override_load_manifest(dir.c_str()), 0);
             chr_override_reset_for_tests();
         },
         {"Refused file outside the tiles directory: /abs" + kShown + ".png\n",
          "lead_bytes or trail_bytes: x" + kShown + ".bin\n",
          "[ChrOverride] Loaded 0 override(s) from " + shown_dir + "/tiles" + kShown + "/manifest.json\n"}},
        {"a save state's file name",
         [&] { EXPECT_EQ(savestate_load((d / ("st" + kRaw + ".sav")).c_str()), 0); },
         {"[SaveState] Cannot open: " + shown_dir + "/st" + kShown + ".sav: No such file or directory\n"}},
        {"a debug client's request",
         [] {
             ASSERT_TRUE(tk_machine_start(tk_cart_new(2)));
             DebugClient c;
             ASSERT_GE(c.fd, 0);
             ASSERT_TRUE(debug_server_is_connected());
             // A file in a directory that is not there: the refusal is logged.
             const std::string bad = c.ask("{\"cmd\":\"screenshot\",\"path\":\"no" + kRaw + "/x.png\"}");
             EXPECT_EQ(bad, "{\"id\":0,\"ok\":false,\"error\":\"screenshot could not be written\"}");
             // A name the file is written under: the reply names it in JSON's
             // own escapes.
             const std::string ok = c.ask("{\"cmd\":\"screenshot\",\"path\":\"p" + kRaw + ".png\"}");
             EXPECT_NE(ok.find("\"path\":\"p\\t\xc3\xa9\\u001b]0;pwned\\u0007.png\""), std::string::npos) << ok;
             EXPECT_EQ(raw_controls(ok), "") << ok;
         },
         {"[Shot] no" + kShown + "/x.png: No such file or directory\n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fflush(stdout);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        r.act();
        fflush(stdout);
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        const std::string all = out + err;
        EXPECT_EQ(raw_controls(all), "") << all;
        for (const std::string& w : r.want)
            EXPECT_NE(all.find(w), std::string::npos)
                << "wanted " << testing::PrintToString(w) << "\nin " << testing::PrintToString(all);
    }
}

}  // namespace
