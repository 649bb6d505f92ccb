// The host frame through the real vertical-blank entry, with a test seam
// that records the steps and stands in for the game's NMI.
#include <gtest/gtest.h>

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_frame.h"
#include "host/keybinds.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "kit/temp_dir.h"
#include "runtime/nes.h"
#include "tools/debug_server.h"
#include "tools/record.h"
#include "tools/script.h"
#include "game/ram.h"


namespace {

std::vector<std::string> g_steps;

struct NmiSeen {
    int calls = 0;
    uint8_t s = 0, depth = 0, ppustatus = 0;
    uint8_t stack[3] = {};  // $0100 + S_before, S_before - 1, S_before - 2
};
NmiSeen g_nmi;
uint8_t g_s_before = 0;
void (*g_inside_nmi)() = nullptr;

void record_step(const char* step) { g_steps.push_back(step); }

void fake_nmi() {
    g_nmi.calls++;
    g_nmi.s = g_cpu.s;
    g_nmi.depth = (uint8_t)runtime_get_vblank_depth();
    g_nmi.ppustatus = g_ppu.status;
    for (int i = 0; i < 3; i++) g_nmi.stack[i] = g_ram[0x100 + (uint8_t)(g_s_before - i)];
    if (g_inside_nmi) g_inside_nmi();
}

uint8_t* keyboard() { return const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr)); }

int count(const std::vector<std::string>& v, const char* step) {
    int n = 0;
    for (const auto& s : v) n += s == step;
    return n;
}

// The system's temporary directory is dir while this lives.
struct TmpdirFor {
    std::string kept;
    bool had;
    explicit TmpdirFor(const std::string& dir) {
        const char* old = getenv("TMPDIR");
        had = old != nullptr;
        kept = old ? old : "";
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpdirFor() {
        if (had)
            setenv("TMPDIR", kept.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

class HostFrame : public ::testing::Test {
protected:
    void SetUp() override {
        TkCart c = tk_cart_new();
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(tk_machine_start(c));
        ::testing::internal::GetCapturedStdout();
        keybinds_reset_defaults();
        host_frame_reset();
        host_frame_set_trace(record_step);
        host_frame_set_nmi_runner(fake_nmi);
        g_turbo = 0;
        host_options_reset();
        g_handles = HostHandles{};
        memset(keyboard(), 0, SDL_NUM_SCANCODES);
        g_steps.clear();
        g_nmi = NmiSeen{};
        g_inside_nmi = nullptr;
    }
    void TearDown() override {
        host_frame_set_trace(nullptr);
        host_frame_set_nmi_runner(nullptr);
        memset(keyboard(), 0, SDL_NUM_SCANCODES);
        g_turbo = 0;
        host_options_reset();
    }
    // A key pressed through SDL's event queue and the frame that takes it;
    // what that frame said on standard output and error.
    static std::string press_key(SDL_Keycode sym) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        SDL_PushEvent(&ev);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        vblank();
        return ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    }
    // A vertical blank with NMIs enabled, as translated code reaches it.
    static void vblank() {
        g_ppu.ctrl |= 0x80;
        g_s_before = g_cpu.s;
        maybe_trigger_vblank(TK_FRAME_CYCLES + 1);
    }
};

TEST_F(HostFrame, StepsInOrder) {
    g_ppu.status = 0x7F;
    vblank();
    const std::vector<std::string> want = {
        "events", "debug_poll", "input", "script_tick", "ppustatus", "nmi_enable_log", "game_on_frame",
        "nmi_inject", "game_post_nmi", "record_frame", "render", "screenshot", "script_exit", "frame_count",
        "present", "pace"};
    EXPECT_EQ(g_steps, want);
    EXPECT_EQ(g_frame_count, 1u);
    EXPECT_EQ(host_frame_callback_count(), 1u);
    // Bit 7 set, bits 5 and 6 cleared before the frame hook.
    EXPECT_EQ(g_nmi.ppustatus, 0x9F);
    EXPECT_EQ(runtime_get_vblank_depth(), 0);
}

TEST_F(HostFrame, NmiFrameOnTheStackAndRegistersKept) {
    struct { uint8_t s; uint8_t n, v, d, i, z, c; uint8_t status; } cases[] = {
        {0x01, 1, 0, 1, 1, 0, 1, 0xAD},  // wraps: $0101, $0100, $01FF
        {0xFD, 0, 1, 0, 0, 1, 0, 0x62},
        {0x00, 0, 0, 0, 0, 0, 0, 0x20},
    };
    for (const auto& c : cases) {
        SetUp();
        g_cpu.a = 0x11;
        g_cpu.x = 0x22;
        g_cpu.y = 0x33;
        g_cpu.s = c.s;
        g_cpu.p = 0x5A;
        cpu_set_flag_n(c.n), g_cpu.v = c.v, g_cpu.d = c.d, g_cpu.i = c.i, cpu_set_flag_z(c.z), g_cpu.c = c.c;
        for (int k = 0; k < 3; k++) g_ram[0x100 + (uint8_t)(c.s - k)] = 0x77;
        g_inside_nmi = [] {
            g_cpu.a = g_cpu.x = g_cpu.y = 0xEE;
            g_cpu.s = 0x42;
            g_cpu.p = 0x99;
            g_cpu.v = g_cpu.d = g_cpu.i = g_cpu.c = 1;
            cpu_set_flag_n(1);
            cpu_set_flag_z(1);
        };
        vblank();
        ASSERT_EQ(g_nmi.calls, 1);
        EXPECT_EQ(g_nmi.stack[0], 0x00) << int(c.s);
        EXPECT_EQ(g_nmi.stack[1], 0x00) << int(c.s);
        EXPECT_EQ(g_nmi.stack[2], c.status) << int(c.s);
        EXPECT_EQ(g_nmi.s, (uint8_t)(c.s - 3));
        EXPECT_EQ(g_nmi.depth, 2);
        EXPECT_EQ(g_cpu.a, 0x11);
        EXPECT_EQ(g_cpu.x, 0x22);
        EXPECT_EQ(g_cpu.y, 0x33);
        EXPECT_EQ(g_cpu.s, c.s);
        EXPECT_EQ(g_cpu.p, 0x99);  // not the host's to restore
        EXPECT_EQ(cpu_flag_n(), c.n);
        EXPECT_EQ(g_cpu.v, c.v);
        EXPECT_EQ(g_cpu.d, c.d);
        EXPECT_EQ(g_cpu.i, c.i);
        EXPECT_EQ(cpu_flag_z(), c.z);
        EXPECT_EQ(g_cpu.c, c.c);
        // The host's three bytes stay in the free part of the page.
        EXPECT_EQ(g_ram[0x100 + (uint8_t)(c.s - 2)], c.status);
    }
}

TEST_F(HostFrame, NmiDisabledAtTheNmiStepRunsItDirectly) {
    g_ppu.ctrl = 0x00;
    g_cpu.s = 0xF0;
    g_s_before = 0xF0;
    memset(g_ram + 0x1EE, 0x77, 3);
    nes_vblank_callback();
    EXPECT_EQ(count(g_steps, "nmi_direct"), 1);
    EXPECT_EQ(count(g_steps, "nmi_inject"), 0);
    EXPECT_EQ(g_nmi.s, 0xF0);
    EXPECT_EQ(g_nmi.depth, 0);
    EXPECT_EQ(g_ram[0x1EE], 0x77);
    EXPECT_EQ(count(g_steps, "render"), 1);
    EXPECT_EQ(g_frame_count, 1u);
}

// A vertical blank forced inside the NMI runs the first part of a frame one
// level deeper and stores 1 into RAM $001A and $0020 instead of an NMI.
TEST_F(HostFrame, ForcedFrameInsideTheNmi) {
    g_ram[FRAME_COUNTER] = 0x55;
    g_ram[XFER_QUEUE_WR] = 0x66;
    g_inside_nmi = [] {
        g_steps.push_back("--nested--");
        maybe_trigger_vblank(TK_NESTED_VBLANK_CAP);
        g_steps.push_back("--back--");
    };
    vblank();
    const std::vector<std::string> want = {
        "events", "debug_poll", "input", "script_tick", "ppustatus", "nmi_enable_log", "game_on_frame",
        "nmi_inject", "--nested--",
        "events", "debug_poll", "input", "script_tick", "ppustatus", "nmi_enable_log", "game_on_frame",
        "nmi_nested", "--back--",
        "game_post_nmi", "record_frame", "render", "screenshot", "script_exit", "frame_count", "present",
        "pace"};
    EXPECT_EQ(g_steps, want);
    EXPECT_EQ(g_nmi.calls, 1);
    EXPECT_EQ(g_ram[FRAME_COUNTER], 1);
    EXPECT_EQ(g_ram[XFER_QUEUE_WR], 1);
    EXPECT_EQ(g_frame_count, 1u);
    EXPECT_EQ(host_frame_callback_count(), 2u);
}

uint64_t g_wall_ms = 0;
uint64_t fake_wall_ms() { return g_wall_ms; }

// Turbo presents by wall time, whatever the frame count: the first frame,
// then the first frame at least 16 ms after the last present.
TEST_F(HostFrame, TurboPresentsByWallTimeWithoutPacing) {
    g_turbo = 1;
    host_frame_set_wall_clock_for_test(fake_wall_ms);
    struct Case {
        const char* name;
        uint64_t step_ms;  // wall time between frames
        int frames, presents;
    } const cases[] = {
        {"faster than the display", 1, 40, 3},  // at 0, 16 and 32 ms
        {"a frame every 5 ms", 5, 10, 3},       // at 0, 20 and 40 ms
        {"slower than the display", 20, 5, 5},
        {"the clock standing still", 0, 50, 1},
    };
    for (const Case& c : cases) {
        host_frame_set_wall_clock_for_test(fake_wall_ms);
        g_steps.clear();
        g_wall_ms = 1000;
        for (int i = 0; i < c.frames; i++) {
            vblank();
            g_wall_ms += c.step_ms;
        }
        EXPECT_EQ(count(g_steps, "present"), c.presents) << c.name;
        EXPECT_EQ(count(g_steps, "pace"), 0) << c.name;
        EXPECT_EQ(count(g_steps, "frame_count"), c.frames) << c.name;
    }
    // The present comes after the frame is counted: the picture shown is the
    // latest frame.
    g_steps.clear();
    g_wall_ms += 100;
    vblank();
    ASSERT_GE(g_steps.size(), 2u);
    EXPECT_EQ(g_steps[g_steps.size() - 2], "frame_count");
    EXPECT_EQ(g_steps.back(), "present");
    host_frame_set_wall_clock_for_test(nullptr);
    g_steps.clear();

    // F5 twice is back to normal speed.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_Event f5{};
    f5.type = SDL_KEYDOWN;
    f5.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&f5);
    vblank();
    EXPECT_EQ(g_turbo, 0);
    SDL_PushEvent(&f5);
    SDL_PushEvent(&f5);
    vblank();
    EXPECT_EQ(g_turbo, 0);
    SDL_PushEvent(&f5);
    vblank();
    EXPECT_EQ(g_turbo, 1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// With "--debug": frame messages, the watched bytes and the OAM view, whose
// title counts the sprites above line 239 and names the sprite pattern half.
TEST_F(HostFrame, DebugModeViews) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_handles.oam_window = SDL_CreateWindow("OAM Debug", 0, 0, 512, 512, SDL_WINDOW_HIDDEN);
    ASSERT_NE(g_handles.oam_window, nullptr) << SDL_GetError();
    g_handles.oam_renderer = SDL_CreateRenderer(g_handles.oam_window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(g_handles.oam_renderer, nullptr) << SDL_GetError();
    g_handles.oam_texture =
        SDL_CreateTexture(g_handles.oam_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 256);
    ASSERT_NE(g_handles.oam_texture, nullptr) << SDL_GetError();
    for (int i = 0; i < 64; i++) g_ppu_oam[i * 4] = 0xF0;
    g_ppu_oam[0 * 4] = 0;
    g_ppu_oam[5 * 4] = 238;
    g_ppu_oam[63 * 4] = 10;
    g_ppu_oam[7 * 4] = 239;  // not counted
    g_ram[BUILD_WORK] = 0x3C;
    g_options.debug_mode = 1;
    g_ppu.ctrl = 0x08;
    ::testing::internal::CaptureStdout();
    vblank();  // frame 0: a multiple of 6
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(SDL_GetWindowTitle(g_handles.oam_window), "OAM Debug  frame=0  visible=3  sprCHR=$1000");
    EXPECT_NE(out.find("[VBlank] callback #1 frame=0\n"), std::string::npos) << out;
    size_t a = out.find("[LOG] $46_mode = 0x3C\n"), b = out.find("[LOG] $68_palChg = 0x"),
           c = out.find("[LOG] $5E_state = 0x"), d = out.find("[LOG] $66_ppuUpd = 0x");
    EXPECT_TRUE(a < b && b < c && c < d && d != std::string::npos) << out;
    g_ppu.ctrl = 0x00;
    for (int i = 1; i < 6; i++) vblank();  // frames 1-5 leave the title alone
    EXPECT_STREQ(SDL_GetWindowTitle(g_handles.oam_window), "OAM Debug  frame=0  visible=3  sprCHR=$1000");
    ::testing::internal::CaptureStdout();
    vblank();
    ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(SDL_GetWindowTitle(g_handles.oam_window), "OAM Debug  frame=6  visible=3  sprCHR=$0000");
    g_options.debug_mode = 0;
    host_handles_close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(HostFrame, FullscreenHotKeys) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_handles.window = SDL_CreateWindow("game", 0, 0, 768, 720, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(g_handles.window, nullptr) << SDL_GetError();
    auto key = [](SDL_Keycode sym, uint16_t mod) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
        vblank();
        return (SDL_GetWindowFlags(g_handles.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    EXPECT_TRUE(key(SDLK_F11, 0));
    EXPECT_FALSE(key(SDLK_F11, 0));
    EXPECT_FALSE(key(SDLK_RETURN, 0));  // Return alone is no hot key
    EXPECT_TRUE(key(SDLK_RETURN, KMOD_RALT));
    EXPECT_FALSE(key(SDLK_RETURN, KMOD_LALT));
    host_handles_close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pacing's waits on a clock of the test's: each wait moves the clock on
// by what was asked, and the frame's own work by what the case says.
std::vector<uint32_t> g_waits;
void fake_sleep(uint32_t ms) {
    g_waits.push_back(ms);
    g_wall_ms += ms;
}

// A paced frame ends 16 ms after the last one ended: it waits what its own
// work left of the interval, nothing when the work took that long. The
// first frame waits the full interval.
TEST_F(HostFrame, PacingWaitsSixteenMilliseconds) {
    struct Case {
        const char* name;
        uint64_t work_ms;  // wall time a frame takes before its pacing
        uint32_t wait;     // what each frame after the first waits
    } const cases[] = {
        {"no work", 0, 16},     {"5 ms of work", 5, 11}, {"15 ms of work", 15, 1},
        {"16 ms of work", 16, 0}, {"a slow frame", 40, 0},
    };
    host_frame_set_sleep_for_test(fake_sleep);
    for (const Case& c : cases) {
        host_frame_set_wall_clock_for_test(fake_wall_ms);
        g_wall_ms = 5000;
        g_waits.clear();
        g_steps.clear();
        for (int i = 0; i < 4; i++) {
            g_wall_ms += c.work_ms;
            vblank();
        }
        std::vector<uint32_t> want = {16};
        if (c.wait) want.insert(want.end(), 3, c.wait);
        EXPECT_EQ(g_waits, want) << c.name;
        EXPECT_EQ(count(g_steps, "pace"), 4) << c.name;
    }
    host_frame_set_wall_clock_for_test(nullptr);
    host_frame_set_sleep_for_test(nullptr);

    // SDL's clock and wait: the first frame waits at least the interval.
    host_frame_reset();
    const uint64_t t0 = SDL_GetTicks64();
    vblank();
    EXPECT_GE(SDL_GetTicks64() - t0, 16u);
}

TEST_F(HostFrame, QuitEventsExit) {
    struct { uint32_t type; int key; uint8_t window_event; } cases[] = {
        {SDL_QUIT, 0, 0},
        {SDL_KEYDOWN, SDLK_ESCAPE, 0},
        {SDL_WINDOWEVENT, 0, SDL_WINDOWEVENT_CLOSE},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                SDL_InitSubSystem(SDL_INIT_EVENTS);
                SDL_Event ev{};
                ev.type = c.type;
                ev.key.keysym.sym = c.key;
                if (c.type == SDL_WINDOWEVENT) ev.window.event = c.window_event;
                SDL_PushEvent(&ev);
                vblank();
            },
            ::testing::ExitedWithCode(0), "")
            << c.type;
    }
}

// F6 and F7 use the system's temporary directory for the quick-save's
// "C:/temp/" and name the real path in their messages.
TEST_F(HostFrame, QuickSaveGoesToTheTemporaryDirectory) {
    TempDir tmp;
    TmpdirFor in_tmp(tmp.path);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    g_ram[0x0123] = 0x5A;
    std::string out = press_key(SDLK_F6);
    EXPECT_NE(out.find("Saved to " + tmp.path + "/quicksave.sav"), std::string::npos) << out;
    EXPECT_GT(tk_read_file(tmp / "quicksave.sav").size(), 2048u);
    g_ram[0x0123] = 0;
    out = press_key(SDLK_F7);
    EXPECT_EQ(out.find("C:/temp"), std::string::npos) << out;
    EXPECT_EQ(out.find("Cannot"), std::string::npos) << out;
    EXPECT_EQ(g_ram[0x0123], 0x5A) << out;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A quick-load that fails changes nothing and leaves no LOAD_STATE line in
// the recording; one that succeeds is recorded.
TEST_F(HostFrame, OnlyAQuickLoadThatHappenedIsRecorded) {
    TempDir tmp;
    TmpdirFor in_tmp(tmp.path);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string rec = tmp / "rec.txt";
    const struct {
        const char* name;
        std::vector<uint8_t> quicksave;  // empty: none
        bool recorded;
    } cases[] = {{"no quick-save", {}, false}, {"not a state", {'N', 'O', 'P', 'E'}, false}, {"a state", {1}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink((tmp / "quicksave.sav").c_str());
        if (c.quicksave.size() == 1)
            press_key(SDLK_F6);
        else if (!c.quicksave.empty())
            tk_write_file(tmp / "quicksave.sav", c.quicksave);
        ASSERT_EQ(record_open(rec.c_str(), g_frame_count), 1);
        std::string out = press_key(SDLK_F7);
        EXPECT_EQ(out.find("Loaded from") != std::string::npos, c.recorded) << out;
        vblank();
        ASSERT_EQ(record_close(), 1);
        std::string text = tk_read_text(rec);
        EXPECT_EQ(text.find("LOAD_STATE ") != std::string::npos, c.recorded) << text;
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(HostFrame, SmokeFrameSkipsInputAndEndsTheRun) {
    g_options.smoke_frames = 2;
    vblank();
    const std::vector<std::string> want = {"debug_poll", "ppustatus", "nmi_enable_log", "game_on_frame", "nmi_inject",
                                           "game_post_nmi", "record_frame", "render", "smoke"};
    EXPECT_EQ(g_steps, want);
    EXPECT_EQ(g_frame_count, 1u);
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(vblank(), ::testing::ExitedWithCode(0), "");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(HostFrame, AudioQueuedBelowTheLimitOnly) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    ASSERT_NE(dev, 0u) << SDL_GetError();  // opened paused: nothing drains
    static uint8_t fill[9000];
    struct { uint32_t queued; int turbo; int adds; } cases[] = {
        {0, 0, 1}, {8819, 0, 1}, {8820, 0, 0}, {9000, 0, 0}, {0, 1, 0},
    };
    for (const auto& c : cases) {
        SDL_ClearQueuedAudio(dev);
        if (c.queued) SDL_QueueAudio(dev, fill, c.queued);
        ASSERT_EQ(SDL_GetQueuedAudioSize(dev), c.queued);
        g_turbo = c.turbo;
        EXPECT_EQ(host_frame_queue_audio(dev), c.adds) << c.queued;
        EXPECT_EQ(SDL_GetQueuedAudioSize(dev), c.queued + (c.adds ? 1470u : 0u)) << c.queued;
    }
    g_turbo = 0;
    EXPECT_EQ(host_frame_queue_audio(0), 0);

    // In the frame: the runner's device, 1,470 bytes per frame.
    SDL_ClearQueuedAudio(dev);
    g_handles.audio_device = dev;
    vblank();
    EXPECT_EQ(count(g_steps, "audio"), 1);
    EXPECT_EQ(SDL_GetQueuedAudioSize(dev), 1470u);
    host_handles_close();  // closes the device
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Player 1: the debug server's override, else a loaded script, else keyboard
// and controller; player 2: keyboard and controller only; the recording sees
// the live keys. (A script stays loaded for the rest of the process, so this
// test keeps it for last.)
TEST_F(HostFrame, InputPrecedence) {
    TempDir dir;
    const std::string rec = dir / "rec.txt";
    ::testing::internal::CaptureStdout();
    record_open(rec.c_str());
    ::testing::internal::GetCapturedStdout();

    keyboard()[29] = 1;  // Z: player 1's A
    keyboard()[14] = 1;  // K: player 2's A
    vblank();
    EXPECT_EQ(g_pads.buttons1, 0x80);
    EXPECT_EQ(g_pads.buttons2, 0x80);

    const int port = kit_free_port();
    ::testing::internal::CaptureStderr();
    debug_server_init(port);
    int fd = kit_connect(port);
    ASSERT_GE(fd, 0);
    const char set0[] = "{\"cmd\":\"set_input\",\"id\":1,\"buttons\":\"0\"}\n";
    ASSERT_EQ(send(fd, set0, strlen(set0), 0), (ssize_t)strlen(set0));
    for (int i = 0; i < 50 && g_pads.buttons1 != 0; i++) {
        vblank();
        usleep(1000);
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_pads.buttons1, 0x00);  // an override of 0 wins
    EXPECT_EQ(g_pads.buttons2, 0x80);

    const char clear[] = "{\"cmd\":\"clear_input\",\"id\":2}\n";
    send(fd, clear, strlen(clear), 0);
    for (int i = 0; i < 50 && g_pads.buttons1 != 0x80; i++) {
        vblank();
        usleep(1000);
    }
    EXPECT_EQ(g_pads.buttons1, 0x80);

    const char script[] = "WAIT 100000000\n";
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(script_load_text(script, strlen(script), "test"), 1);
    ::testing::internal::GetCapturedStdout();
    vblank();
    EXPECT_EQ(g_pads.buttons1, 0x00);  // the script holds nothing yet
    EXPECT_EQ(g_pads.buttons2, 0x80);

    const char set10[] = "{\"cmd\":\"set_input\",\"id\":3,\"buttons\":\"10\"}\n";
    send(fd, set10, strlen(set10), 0);
    for (int i = 0; i < 50 && g_pads.buttons1 != 0x10; i++) {
        vblank();
        usleep(1000);
    }
    EXPECT_EQ(g_pads.buttons1, 0x10);  // the override wins over the script
    EXPECT_EQ(g_pads.buttons2, 0x80);
    close(fd);

    keyboard()[29] = 0;
    vblank();
    record_close();
    std::string text = tk_read_text(rec);
    EXPECT_NE(text.find("HOLD A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RELEASE A\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("START"), std::string::npos) << text;  // never the override's value
}

// The debug server is asked at most once per millisecond of wall time: a
// request that has arrived waits while the clock stands still, however many
// frames run, and is taken at the first frame of the next millisecond.
TEST_F(HostFrame, DebugServerAskedOncePerMillisecond) {
    g_turbo = 1;
    host_frame_set_wall_clock_for_test(fake_wall_ms);
    g_wall_ms = 5000;
    keyboard()[29] = 1;  // Z: player 1's A
    const int port = kit_free_port();
    ::testing::internal::CaptureStderr();
    debug_server_init(port);
    const int fd = kit_connect(port);
    ASSERT_GE(fd, 0);
    usleep(20000);
    vblank();  // the first frame asks: the client is taken
    EXPECT_EQ(debug_server_is_connected(), 1);
    const char set0[] = "{\"cmd\":\"set_input\",\"id\":1,\"buttons\":\"0\"}\n";
    ASSERT_EQ(send(fd, set0, strlen(set0), 0), (ssize_t)strlen(set0));
    usleep(20000);  // the request is there
    for (int i = 0; i < 20; i++) vblank();
    EXPECT_EQ(g_pads.buttons1, 0x80) << "taken while the clock stood still";
    g_wall_ms += 1;
    vblank();
    EXPECT_EQ(g_pads.buttons1, 0x00) << "not taken in the next millisecond";
    close(fd);
    debug_server_shutdown();
    ::testing::internal::GetCapturedStderr();
    host_frame_set_wall_clock_for_test(nullptr);
    keyboard()[29] = 0;
}

TEST_F(HostFrame, ScriptScreenshotThenExitCode) {
    TempDir dir;
    const std::string png = dir / "shot.png";
    const std::string script = "SCREENSHOT " + png + "\nEXIT 3\nWAIT 100\n";
    EXPECT_EXIT(
        {
            script_load_text(script.data(), script.size(), "test");
            vblank();
        },
        ::testing::ExitedWithCode(3), "");
    std::vector<uint8_t> bytes = tk_read_file(png);
    ASSERT_EQ(bytes.size(), 184638u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_EQ(memcmp(bytes.data(), sig, 8), 0);
}

TEST_F(HostFrame, UnwritableScriptScreenshotIsReportedAsAFailure) {
    const std::string script = "SCREENSHOT /nonexistent-dir/shot.png\nEXIT 0\n";
    EXPECT_EXIT(
        {
            script_load_text(script.data(), script.size(), "test");
            vblank();
        },
        ::testing::ExitedWithCode(1), "\\[Shot\\] Failed to write /nonexistent-dir/shot.png");
}

}  // namespace
