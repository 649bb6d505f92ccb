#include "host/runner.h"

#include "game/kernel/kernel.h"
#include "runtime/hooks.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/controllers.h"
#include "host/game_layer/game.h"
#include "host/host_frame.h"
#include "host/keybinds.h"
#include "runtime/cartridge.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"

#if __has_include("tools/savestate.h")
#include "tools/savestate.h"
#else
int savestate_load_at_start(const char* path);
#endif
#if __has_include("tools/record.h")
#include "tools/record.h"
#else
void record_open(const char* path);
void record_close();
#endif
#if __has_include("tools/script.h")
#include "tools/script.h"
#else
int script_load(const char* path);
#endif

char g_rom_path_for_extras[512];

SDL_Window* s_window;
SDL_Renderer* s_renderer;
SDL_Texture* s_texture;
SDL_Window* s_oam_window;
SDL_Renderer* s_oam_renderer;
SDL_Texture* s_oam_texture;
SDL_Window* s_watch_window;
SDL_Renderer* s_watch_renderer;
uint32_t s_audio_device;

uint8_t s_debug_mode;
int s_smoke_frames;
int s_smoke_interval = 100;
const char* s_smoke_output;
const char* s_script_path;
const char* s_record_path;
const char* s_loadstate_path;

uint32_t* runner_get_framebuffer() { return s_framebuf; }

void runner_reset() {
    cartridge_unload();
    s_debug_mode = 0;
    s_smoke_frames = 0;
    s_smoke_interval = 100;
    s_smoke_output = nullptr;
    s_script_path = nullptr;
    s_record_path = nullptr;
    s_loadstate_path = nullptr;
    g_rom_path_for_extras[0] = 0;
}

// The runtime's upward calls, registered by their owners: the host frame,
// the game layer's dispatch override and the kernel's interrupt vectors.
static void install_runtime_hooks() {
    runtime_set_host_frame(nes_vblank_callback);
    runtime_set_dispatch_override(game_dispatch_override);
    kernel_register_vectors();
}

int runner_start_machine(const uint8_t* data, size_t size) {
    install_runtime_hooks();
    runner_reset();
    g_ppuctrl = g_ppumask = g_ppustatus = g_oamaddr = 0;
    g_ppuscroll_x = g_ppuscroll_y = 0;
    g_ppuscroll_x_hud = g_ppuscroll_y_hud = g_ppuctrl_hud = 0;
    g_spr0_split_active = 0;
    g_spr0_reads_ctr_legacy = 0;
    runtime_set_latch_state(0);
    runtime_set_ppudata_buf(0);
    runtime_set_ppuaddr(0);
    runtime_set_controller_shift(0, 0, 0);
    runtime_set_vblank_state(0, 0);
    g_controller1_buttons = g_controller2_buttons = 0;
    g_frame_count = 0;
    if (!runner_load_image(data, size)) return 0;
    runtime_init();
    return 1;
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void runner_parse_options(int argc, char** argv) {
    for (int i = 2; i < argc; i++) {
        const char* w = argv[i];
        if (!w) continue;
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (next) {
            if (strcmp(w, "--script") == 0) {
                s_script_path = next;
                i++;
                continue;
            }
            if (strcmp(w, "--record") == 0) {
                s_record_path = next;
                i++;
                continue;
            }
            if (strcmp(w, "--loadstate") == 0) {
                s_loadstate_path = next;
                i++;
                continue;
            }
            if (strcmp(w, "--smoke") == 0) {
                s_smoke_frames = atoi(next);
                i++;
                continue;
            }
            if (strcmp(w, "--smoke-interval") == 0) {
                s_smoke_interval = atoi(next);
                i++;
                continue;
            }
            if (strcmp(w, "--smoke-output") == 0) {
                s_smoke_output = next;
                i++;
                continue;
            }
        }
        if (strcmp(w, "--debug") == 0) {
            s_debug_mode = 1;
            continue;
        }
        const char* value = (next && next[0] != '-') ? next : nullptr;
        if (game_handle_arg(w, value) && value) i++;
    }
    if (s_debug_mode) printf("[Debug] OAM debug window enabled\n");
}

// ---------------------------------------------------------------------------
// SDL
// ---------------------------------------------------------------------------

static void open_audio() {
    SDL_AudioSpec want, have;
    SDL_zero(want);
    SDL_zero(have);
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        fprintf(stderr, "[APU] SDL_OpenAudioDevice: %s (continuing without audio)\n", SDL_GetError());
        s_audio_device = 0;
        return;
    }
    s_audio_device = dev;
    SDL_PauseAudioDevice(dev, 0);
    printf("[APU] Audio device opened: %d Hz, %d ch\n", have.freq, have.channels);
}

static void open_debug_windows() {
    s_oam_window =
        SDL_CreateWindow("OAM Debug", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 512, 512, SDL_WINDOW_SHOWN);
    if (!s_oam_window) {
        fprintf(stderr, "[Debug] SDL_CreateWindow: %s\n", SDL_GetError());
    } else {
        s_oam_renderer = SDL_CreateRenderer(s_oam_window, -1, SDL_RENDERER_ACCELERATED);
        if (!s_oam_renderer) {
            fprintf(stderr, "[Debug] SDL_CreateRenderer: %s\n", SDL_GetError());
        } else {
            s_oam_texture =
                SDL_CreateTexture(s_oam_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 256);
            if (!s_oam_texture)
                fprintf(stderr, "[Debug] SDL_CreateTexture: %s\n", SDL_GetError());
            else
                printf("[Debug] OAM window created (256x256 content, 512x512 display)\n");
        }
    }
    s_watch_window =
        SDL_CreateWindow("RAM Watch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 560, 152, SDL_WINDOW_SHOWN);
    if (s_watch_window) {
        s_watch_renderer = SDL_CreateRenderer(s_watch_window, -1, SDL_RENDERER_ACCELERATED);
        if (s_watch_renderer) printf("[Debug] Watch window created (%d entries)\n", 0);
    }
}

static void run_windowed() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    controller_init();
    open_audio();

    char title[64];
    snprintf(title, sizeof title, "Tarnwick - %s", game_get_name());
    s_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 3 * g_render_width, 720,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!s_window) {
        fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "nearest");
    s_renderer = SDL_CreateRenderer(s_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s_renderer) {
        fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_RenderSetLogicalSize(s_renderer, g_render_width, 240);
    SDL_RenderSetIntegerScale(s_renderer, SDL_TRUE);
    s_texture =
        SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, g_render_width, 240);
    if (!s_texture) {
        fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_RenderSetLogicalSize(s_renderer, g_render_width, 240);
    memset(s_framebuf, 0, sizeof s_framebuf);
    if (g_zapper_enabled && keybinds_zapper_mouse() && keybinds_zapper_crosshair()) SDL_ShowCursor(SDL_DISABLE);
    if (s_debug_mode) open_debug_windows();

    printf("[Runner] Starting main game loop...\n");
    game_run_main();

    SDL_DestroyTexture(s_texture);
    SDL_DestroyRenderer(s_renderer);
    SDL_DestroyWindow(s_window);
    s_texture = nullptr;
    s_renderer = nullptr;
    s_window = nullptr;
    SDL_Quit();
    cartridge_unload();
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

void tarnwick_runner_run(int argc, char** argv) {
    if (argc < 2 || !argv || !argv[1]) {
        fprintf(stderr, "Usage: %s <rom.nes>\n", "TarnwickGame");
        exit(1);
    }
    runner_parse_options(argc, argv);

    if (!runner_load_cartridge(argv[1])) exit(1);

    snprintf(g_rom_path_for_extras, sizeof g_rom_path_for_extras, "%s", argv[1]);
    install_runtime_hooks();
    runtime_init();
    keybinds_init(argv[0]);
    game_on_init();

    if (g_zapper_enabled) {
        runtime_set_zapper_render_callback(zapper_on_demand_render);
        if (keybinds_zapper_mouse()) printf("[Zapper] Mouse mode enabled — left click to shoot\n");
    }
    // The state takes effect at once: the game then starts at the state's
    // resume point instead of its reset.
    if (s_loadstate_path) savestate_load_at_start(s_loadstate_path);
    if (s_record_path) {
        // A recording replaces its file when it ends: it must not be the
        // script that this run reads.
        if (s_script_path && record_same_file(s_record_path, s_script_path)) {
            fprintf(stderr, "[Runner] --record and --script name the same file (%s): refused\n", s_record_path);
            exit(1);
        }
        // A script that cannot be read ends the run before a recording
        // could replace anything.
        if (s_script_path && !script_load(s_script_path)) exit(1);
        if (!record_open(s_record_path, g_frame_count)) exit(1);
        atexit(record_close_at_exit);
    } else if (s_script_path && !script_load(s_script_path)) {
        exit(1);
    }

    if (s_smoke_frames != 0) {
        printf("[Smoke] Headless mode: running %d frames, hashing every %d\n", s_smoke_frames, s_smoke_interval);
        memset(s_framebuf, 0, sizeof s_framebuf);
        game_run_main();
        exit(0);
    }
    run_windowed();
}
