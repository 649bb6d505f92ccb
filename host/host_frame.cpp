// The host frame. It runs once per vertical blank with NMIs enabled, nested
// inside the translated routine that was executing, and returns into it.
// A frame forced while another is still running (depth 2 or more) stops
// after its NMI step.
#include "host/host_frame.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/change_log.h"
#include "host/controllers.h"
#include "host/game_layer/game.h"
#include "host/keybinds.h"
#include "host/runner.h"
#include "runtime/screenshot.h"
#include "host/smoke.h"
#include "base/file_write.h"
#include "base/shown.h"
#include "runtime/nes.h"
#include "tools/debug_server.h"
#include "tools/record.h"
#include "tools/savestate.h"
#include "tools/script.h"
#include "tools/tool_hooks.h"

// Turbo mode, switched by F5 and the script command TURBO (host_frame.h).
int g_turbo = 0;

void host_frame_set_turbo(int on) { g_turbo = on; }

namespace {

constexpr int AUDIO_SAMPLES = 735;            // one frame at 44.1 kHz
constexpr uint32_t AUDIO_QUEUE_LIMIT = 8820;  // bytes; 6 frames
// On a system without drive letters: the user's own directory host_path()
// gives (base/file_write.h).
constexpr const char* QUICKSAVE_PATH = "C:/temp/quicksave.sav";
constexpr uint32_t FRAME_MS = 16;
constexpr uint64_t TURBO_PRESENT_MS = 16;
constexpr int SCREEN_H = 240;

}  // namespace

static uint64_t s_vblank_callback_count = 0;
static int16_t s_audio_samples[AUDIO_SAMPLES];
static uint32_t s_dbg_buf[256 * 256];

static host_frame_trace_fn s_trace = nullptr;
static host_frame_nmi_fn s_nmi_runner = nullptr;

// Pixels per framebuffer row, never more than the buffers hold.
static inline int frame_width() { return g_render_width < PPU_FB_MAX_WIDTH ? g_render_width : PPU_FB_MAX_WIDTH; }

static inline void trace(const char* step) {
    if (s_trace) s_trace(step);
}

static void log_value(const char* name, int value) { log_on_change(name, value); }

static void toggle_fullscreen() {
    if (!g_handles.window) return;
    uint32_t flags = SDL_GetWindowFlags(g_handles.window);
    if (flags & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(g_handles.window, 0);
    else
        SDL_SetWindowFullscreen(g_handles.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The save state maps the drive-letter path itself.
static void quick_save() { savestate_save(QUICKSAVE_PATH); }

// A load that failed changed nothing, and the recording says nothing of it.
static void quick_load() {
    const std::string path = host_path(QUICKSAVE_PATH);
    const uint64_t frame = g_frame_count;
    if (!savestate_load(path.c_str())) return;
    record_loadstate(frame, path.c_str());
    record_sync_frame(g_frame_count);
}

// Step 2: every pending event, hot keys included.
static void handle_events() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        controller_handle_event(&ev);
        if (ev.type == SDL_QUIT) exit(0);
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) exit(0);
        if (ev.type != SDL_KEYDOWN) continue;
        switch (ev.key.keysym.sym) {
        case SDLK_ESCAPE: exit(0);
        case SDLK_F5: g_turbo ^= 1; break;
        case SDLK_F6: quick_save(); break;
        case SDLK_F7: quick_load(); break;
        case SDLK_F11: toggle_fullscreen(); break;
        case SDLK_RETURN:
            if (ev.key.keysym.mod & KMOD_ALT) toggle_fullscreen();
            break;
        default: break;
        }
    }
}

// Step 3: the mouse as the Zapper's aim and trigger.
static void zapper_mouse() {
    if (!g_zapper.enabled || !keybinds_zapper_mouse() || !g_handles.window) return;
    int mx = 0, my = 0;
    uint32_t buttons = SDL_GetMouseState(&mx, &my);
    if (g_handles.renderer) {
        int rw = 0, rh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(g_handles.renderer, &rw, &rh);
        SDL_GetWindowSize(g_handles.window, &ww, &wh);
        if (rw > 0 && rh > 0 && ww > 0 && wh > 0) {
            float W = (float)g_render_width;
            float sx = (float)rw / W, sy = (float)rh / (float)SCREEN_H;
            float s = sx < sy ? sx : sy;
            float x = ((float)rw / (float)ww * (float)mx - ((float)rw - s * W) / 2.0f) * W / (s * W);
            float y =
                ((float)rh / (float)wh * (float)my - ((float)rh - s * SCREEN_H) / 2.0f) * SCREEN_H / (s * SCREEN_H);
            int ix = (int)x, iy = (int)y;
            g_zapper.x = ix < 0 ? 0 : (ix > 255 ? 255 : ix);
            g_zapper.y = iy < 0 ? 0 : (iy > 239 ? 239 : iy);
        }
    }
    g_zapper.trigger = (int)(buttons & 1u);
}

// The wall clock (milliseconds) and its last reading by the debug poll; a
// test replaces the clock.
static uint64_t wall_ms() { return SDL_GetTicks64(); }
static uint64_t (*s_wall_ms)() = wall_ms;
static uint64_t s_debug_checked_ms = 0;
static bool s_debug_checked = false;
// The wall clock when the last paced frame ended.
static uint64_t s_last_frame_tick = 0;
static bool s_paced = false;

// The debug server's commands before the frame's input is built: a pause
// holds this frame, and an override set while it holds (or in this poll) is
// the one the frame sees. The server is asked at most once per millisecond of
// wall time: at normal speed that is every frame, while a turbo frame takes
// microseconds and a readiness check (a system call) would cost it several
// per cent; a client then waits at most a millisecond more for its answer.
static void poll_debug_server() {
    const uint64_t now = s_wall_ms();
    if (!s_debug_checked || now != s_debug_checked_ms) {
        s_debug_checked = true;
        s_debug_checked_ms = now;
        debug_server_poll();
    }
    debug_server_wait_if_paused();
    trace("debug_poll");
}

// Step 4: player 1's byte by priority (the debug server's override, then a
// running script, then the live input), player 2's, the script's turn.
static void merge_input() {
    poll_debug_server();
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    uint8_t live1 = (uint8_t)(keybinds_read_player(keys, 1) | controller_read_player(1));
    record_tick(g_frame_count, live1, g_turbo);
    int value = live1;
    int script = script_get_buttons();
    if (script >= 0) value = script;
    int ov = debug_server_get_input_override();
    g_pads.buttons1 = (uint8_t)((ov >= 0 ? ov : value) & 0xFF);
    g_pads.buttons2 = (uint8_t)(keybinds_read_player(keys, 2) | controller_read_player(2));
    trace("input");
    script_tick(g_frame_count, g_ram);
    trace("script_tick");
}

// Step 9: the game's NMI with the host's interrupt frame on the stack.
static void run_nmi() {
    if (s_nmi_runner)
        s_nmi_runner();
    else
        game_run_nmi();
}

static void nmi_step() {
    if (!(g_ppu.ctrl & 0x80)) {
        trace("nmi_direct");
        run_nmi();
        return;
    }
    if (runtime_get_vblank_depth() >= 2) {
        trace("nmi_nested");
        game_nested_frame_writes();
        return;
    }
    trace("nmi_inject");
    const CpuState kept = g_cpu;
    cpu_push_interrupt_frame();
    runtime_set_vblank_firing(1);
    run_nmi();
    runtime_set_vblank_firing(0);
    g_cpu.a = kept.a;
    g_cpu.x = kept.x;
    g_cpu.y = kept.y;
    g_cpu.s = kept.s;
    g_cpu.n = kept.n;
    g_cpu.v = kept.v;
    g_cpu.d = kept.d;
    g_cpu.i = kept.i;
    g_cpu.z = kept.z;
    g_cpu.c = kept.c;
}

int host_frame_queue_audio(uint32_t audio_device) {
    if (audio_device == 0 || g_turbo || g_options.smoke_frames != 0) return 0;
    if (SDL_GetQueuedAudioSize((SDL_AudioDeviceID)audio_device) >= AUDIO_QUEUE_LIMIT) return 0;
    apu_generate(s_audio_samples, AUDIO_SAMPLES);
    SDL_QueueAudio((SDL_AudioDeviceID)audio_device, s_audio_samples, sizeof s_audio_samples);
    return 1;
}

// Step 15: hash the due frames, count the frame, end the run at its length.
static void smoke_frame() { smoke_frame_end(); }

// Step 16: the OAM debug window, every sixth frame.
static void oam_view() {
    if (!g_options.debug_mode || !g_handles.oam_texture || g_frame_count % 6 != 0) return;
    ppu_render_oam_debug(s_dbg_buf);
    SDL_UpdateTexture(g_handles.oam_texture, nullptr, s_dbg_buf, 256 * 4);
    if (g_handles.oam_renderer) {
        SDL_RenderClear(g_handles.oam_renderer);
        SDL_RenderCopy(g_handles.oam_renderer, g_handles.oam_texture, nullptr, nullptr);
        SDL_RenderPresent(g_handles.oam_renderer);
    }
    int visible = 0;
    for (int i = 0; i < 64; i++)
        if (g_ppu_oam[i * 4] < 239) visible++;
    if (g_handles.oam_window) {
        char title[128];
        snprintf(title, sizeof title, "OAM Debug  frame=%llu  visible=%d  sprCHR=$%04X",
                 (unsigned long long)g_frame_count, visible, (g_ppu.ctrl & 0x08) ? 0x1000 : 0);
        SDL_SetWindowTitle(g_handles.oam_window, title);
    }
}

// Step 17: a screenshot the script asked for.
static void script_screenshot() {
    char name[PATH_MAX];
    if (!script_wants_screenshot(name, sizeof name)) return;
    name[sizeof name - 1] = '\0';
    if (screenshot_save_argb(name, g_framebuf, frame_width(), SCREEN_H))
        printf("[Shot] %s\n", shown_bytes(name).c_str());
    else
        script_screenshot_failed(name);
}

static void script_exit() {
    int code = script_check_exit();
    if (code >= 0) exit(code);
}

// Step 20: the Zapper's crosshair over the picture.
static void draw_crosshair() {
    if (!g_zapper.enabled || !keybinds_zapper_mouse() || !keybinds_zapper_crosshair()) return;
    int w = frame_width();
    uint32_t arm = g_zapper.trigger ? 0xFFFF0000u : 0xFFFFFFFFu;
    int cx = g_zapper.x, cy = g_zapper.y;
    for (int d = 1; d <= 5; d++) {
        const int pts[4][2] = {{cx - d, cy}, {cx + d, cy}, {cx, cy - d}, {cx, cy + d}};
        for (const auto& p : pts)
            if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < SCREEN_H) g_framebuf[p[1] * w + p[0]] = arm;
    }
    if (cx >= 0 && cx < w && cy >= 0 && cy < SCREEN_H) g_framebuf[cy * w + cx] = 0xFFFFFFFFu;
}

// Turbo presents by wall time: at most one picture per TURBO_PRESENT_MS, and
// the picture is the frame that is due then. The renderer's vertical-sync
// wait is switched off while turbo runs (and back on when it ends) so that a
// present never waits for the display.
static uint64_t s_last_turbo_present_ms = 0;
static bool s_turbo_presented = false;
static SDL_Renderer* s_vsync_renderer = nullptr;  // the renderer the two below describe
static bool s_vsync_capable = false;               // it was created with vertical sync
static bool s_vsync_on = false;

static void set_vsync_for_speed() {
    if (s_vsync_renderer != g_handles.renderer) {
        s_vsync_renderer = g_handles.renderer;
        SDL_RendererInfo info{};
        s_vsync_capable =
            SDL_GetRendererInfo(g_handles.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        s_vsync_on = s_vsync_capable;
    }
    const bool want = s_vsync_capable && !g_turbo;
    if (want == s_vsync_on) return;
    if (SDL_RenderSetVSync(g_handles.renderer, want ? 1 : 0) == 0) s_vsync_on = want;
}

static bool turbo_present_due() {
    const uint64_t now = s_wall_ms();
    if (s_turbo_presented && now - s_last_turbo_present_ms < TURBO_PRESENT_MS) return false;
    s_turbo_presented = true;
    s_last_turbo_present_ms = now;
    return true;
}

void host_frame_set_wall_clock_for_test(uint64_t (*ms)()) {
    s_wall_ms = ms ? ms : wall_ms;
    s_turbo_presented = false;
    s_debug_checked = false;
    s_paced = false;
}

static void present() {
    if (!g_handles.texture || !g_handles.renderer) return;
    set_vsync_for_speed();
    SDL_UpdateTexture(g_handles.texture, nullptr, g_framebuf, g_render_width * 4);
    SDL_RenderClear(g_handles.renderer);
    SDL_RenderCopy(g_handles.renderer, g_handles.texture, nullptr, nullptr);
    SDL_RenderPresent(g_handles.renderer);
}

// The wait of a paced frame (milliseconds); a test replaces it.
static void sleep_ms(uint32_t ms) { SDL_Delay(ms); }
static void (*s_sleep_ms)(uint32_t) = sleep_ms;

// A frame ends FRAME_MS after the last one ended (the first one FRAME_MS
// after it is paced); one that took that long already does not wait.
static void pace() {
    const uint64_t now = s_wall_ms();
    if (!s_paced) s_last_frame_tick = now;
    const uint64_t diff = now - s_last_frame_tick;
    if (diff < FRAME_MS) s_sleep_ms((uint32_t)(FRAME_MS - diff));
    s_paced = true;
    s_last_frame_tick = s_wall_ms();
}

void host_frame_set_sleep_for_test(void (*sleep)(uint32_t ms)) { s_sleep_ms = sleep ? sleep : sleep_ms; }

static void host_frame() {
    const int smoke = g_options.smoke_frames != 0;
    // Ctrl+C, SIGTERM and the other quit signals: the program ends here, as
    // on a quit key; a smoke run writes the report of the frames run so far.
    if (int sig = runner_quit_signal()) runner_end_on_quit_signal(sig);

    s_vblank_callback_count += 1;
    if (g_options.debug_mode && (s_vblank_callback_count <= 100 || s_vblank_callback_count % 60 == 0))
        printf("[VBlank] callback #%llu frame=%llu\n", (unsigned long long)s_vblank_callback_count,
               (unsigned long long)g_frame_count);

    if (!smoke) {
        handle_events();
        trace("events");
        zapper_mouse();
        merge_input();
    } else {
        // Headless: no live input, but the debug server's poll and override
        // as in a windowed frame (released again when the override ends).
        poll_debug_server();
        int ov = debug_server_get_input_override();
        g_pads.buttons1 = (uint8_t)(ov >= 0 ? ov & 0xFF : 0);
    }

    if (g_options.debug_mode) {
        game_log_watched_values(log_value);
        trace("change_log");
    }

    g_ppu.status = (uint8_t)(0x80 | (g_ppu.status & 0x1F));
    trace("ppustatus");
    log_value("NMI_enable", (g_ppu.ctrl >> 7) & 1);
    trace("nmi_enable_log");

    // A restored debug record is past its NMI already.
    if (!savestate_frame_skips_nmi()) {
        game_on_frame(g_frame_count);
        trace("game_on_frame");

        nmi_step();
    }
    if (runtime_get_vblank_depth() > 1) {
        // A nested frame ends here, but an ended script ends the program in
        // it too: a game wedged inside a frame runs nothing else.
        script_exit();
        return;
    }

    game_post_nmi(g_frame_count);
    trace("game_post_nmi");
    debug_server_record_frame();
    trace("record_frame");

    if (host_frame_queue_audio(g_handles.audio_device)) trace("audio");

    // The prediction is only read while it is switched on.
    g_ppu_render.predicted_spr0_scanline = g_ppu_options.spr0_predict_disable ? 240 : ppu_predict_spr0_hit_scanline();
    ppu_render_frame(g_framebuf);
    runtime_set_zapper_framebuf(g_framebuf);
    game_post_render(g_framebuf);
    trace("render");

    if (smoke) {
        trace("smoke");
        smoke_frame();
        return;
    }

    oam_view();
    script_screenshot();
    trace("screenshot");
    script_exit();
    trace("script_exit");
    g_frame_count += 1;
    trace("frame_count");
    draw_crosshair();

    if (g_turbo && !turbo_present_due()) return;
    present();
    trace("present");
    if (g_turbo) return;
    pace();
    trace("pace");
}

// A regular frame starts and ends at a frame boundary of the save states: a
// re-entered game's first frame only takes its state back, and a load
// accepted during the frame is carried out when it ends.
void nes_vblank_callback() {
    const int regular = runtime_get_vblank_depth() == 1;
    if (regular && savestate_frame_start()) return;
    host_frame();
    if (regular) savestate_frame_end();
}

void runner_present_framebuf(const uint32_t* src) {
    if (!src || !g_handles.texture || !g_handles.renderer) return;
    memcpy(g_framebuf, src, (size_t)frame_width() * SCREEN_H * sizeof(uint32_t));
    SDL_UpdateTexture(g_handles.texture, nullptr, src, g_render_width * 4);
    SDL_RenderClear(g_handles.renderer);
    SDL_RenderCopy(g_handles.renderer, g_handles.texture, nullptr, nullptr);
    SDL_RenderPresent(g_handles.renderer);
}

uint64_t host_frame_callback_count() { return s_vblank_callback_count; }

void host_frame_set_trace(host_frame_trace_fn fn) { s_trace = fn; }

void host_frame_set_nmi_runner(host_frame_nmi_fn fn) { s_nmi_runner = fn; }

void host_frame_reset() {
    s_vblank_callback_count = 0;
    s_paced = false;
    s_turbo_presented = false;
    s_debug_checked = false;
}
