#include "host/runner.h"

#include "runtime/hooks.h"

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/controllers.h"
#include "host/game_layer/game.h"
#include "host/host_frame.h"
#include "host/keybinds.h"
#include "host/launcher.h"
#include "host/smoke.h"
#include "host/options.h"
#include "runtime/cartridge.h"
#include "base/file_write.h"
#include "base/shown.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"
#include "tools/tool_hooks.h"

#include "tools/record.h"
#include "tools/savestate.h"
#include "tools/script.h"

HostHandles g_handles;
HostOptions g_options;

uint32_t* runner_get_framebuffer() { return g_framebuf; }

void runner_reset() {
    cartridge_unload();
    host_options_reset();
}

// One wait of the debugger's pause loop: a quit signal ends the program as
// the host frame would (a smoke run with its report), the window keeps
// answering (a quit or Escape ends the program), then a short sleep.
static void pause_idle() {
    if (int sig = runner_quit_signal()) runner_end_on_quit_signal(sig);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) exit(0);
    }
    SDL_Delay(5);
}

void runner_install_hooks() {
    RuntimeHooks runtime;
    runtime.host_frame = nes_vblank_callback;
    runtime.dispatch_override = game_dispatch_override;
    runtime.nested_vblank = game_nested_vblank;
    runtime_set_hooks(runtime);
    game_register_vectors();

    ToolHooks tools;
    game_tool_hooks(&tools);
    tools.turbo = host_frame_set_turbo;
    tools.idle = pause_idle;
    tools_set_hooks(tools);
}

int runner_start_machine(const uint8_t* data, size_t size) {
    runner_install_hooks();
    runner_reset();
    host_frame_reset();
    if (!cartridge_load_image(data, size)) return 0;
    runtime_init();
    return 1;
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

static void opt_script(const char* v, long long) { g_options.script_path = v; }
static void opt_record(const char* v, long long) { g_options.record_path = v; }
static void opt_loadstate(const char* v, long long) { g_options.loadstate_path = v; }
static void opt_debug(const char*, long long) { g_options.debug_mode = 1; }
static void opt_smoke(const char*, long long n) { g_options.smoke_frames = (int)n; }
static void opt_smoke_interval(const char*, long long n) { g_options.smoke_interval = (int)n; }
static void opt_smoke_output(const char* v, long long) { g_options.smoke_output = v; }
static void opt_help(const char*, long long) {
    runner_print_usage(stdout);
    exit(0);
}

static const Option RUNNER_OPTIONS[] = {
    {"--script", OptionValue::Text, 0, 0, "FILE", "play an input script", opt_script},
    {"--record", OptionValue::Text, 0, 0, "FILE", "record player 1's input as a script (each change written as it happens)",
     opt_record},
    {"--loadstate", OptionValue::Text, 0, 0, "FILE", "start from a save state", opt_loadstate},
    {"--debug", OptionValue::None, 0, 0, "", "OAM and RAM-watch windows, change log", opt_debug},
    {"--smoke", OptionValue::Number, 1, INT_MAX, "N",
     "headless, N frames; JSON report of frame hashes and dispatch misses", opt_smoke},
    {"--smoke-interval", OptionValue::Number, 1, INT_MAX, "N", "hash every N-th frame (100)", opt_smoke_interval},
    {"--smoke-output", OptionValue::Text, 0, 0, "FILE", "the report to FILE instead of standard output",
     opt_smoke_output},
    {"--help", OptionValue::None, 0, 0, "", "this text", opt_help},
};

// The runner's options first, then the per-game layer's.
static int option_tables(OptionTable out[2]) {
    out[0] = {RUNNER_OPTIONS, (int)(sizeof RUNNER_OPTIONS / sizeof RUNNER_OPTIONS[0])};
    out[1] = game_options();
    return 2;
}

int runner_scan_options(int argc, char** argv, int first) {
    OptionTable tables[2];
    int n = option_tables(tables);
    if (!options_scan(tables, n, argc, argv, first, "[Runner]")) return 0;
    if (g_options.debug_mode) printf("[Debug] OAM debug window enabled\n");
    return 1;
}

int runner_help_requested(int argc, char** argv, int first) {
    OptionTable tables[2];
    int n = option_tables(tables);
    return options_given(tables, n, argc, argv, first, "--help");
}

void runner_print_usage(FILE* out) {
    fprintf(out,
            "Usage: TarnwickGame game.nes [options]\n"
            "       TarnwickGame [options]      (the cartridge named in rom.cfg)\n"
            "Options:\n");
    OptionTable tables[2];
    int n = option_tables(tables);
    options_print_usage(tables, n, out);
}

// ---------------------------------------------------------------------------
// Ending on a signal
// ---------------------------------------------------------------------------

// SIGINT, SIGTERM and SIGHUP (the terminal closed), SIGPIPE (a reader of
// the output gone) and SIGXFSZ (a write past the file-size limit): the next
// host frame ends the program through exit(), as a quit key does, with 128 +
// the signal; the write that raised SIGPIPE or SIGXFSZ fails as a write
// does. A game that runs no frame (wedged inside one) cannot get there, so
// the program also ends on its own a second after the signal, or at once on
// a second SIGINT, SIGTERM or SIGHUP, terminated by that signal; the
// temporary files of the writes in progress go first.
//
// The second is for a game that runs no more frames: once the program is on
// its way out (runner_end_on_quit_signal, a smoke run's end, exit() from
// anywhere once the game runs) the writes of the way out (the report, the
// recording) may take longer, on a slow disk say, but not for ever: the
// second's alarm then says once what the way out waits for and is set
// again for the rest of the bound, and when that one fires the program ends
// as a wedged game does. So a report blocked on a pipe that nobody reads
// ends with the run. The quit signals' handlers are installed without
// SA_RESTART, the alarm's with it; the writers of the way out retry a
// write that a signal interrupts.
//
// The flags are written by handlers that may run on any thread, hence
// lock-free atomics.
static std::atomic<int> s_quit_signal{0};
static std::atomic<bool> s_exit_begun{false};
static std::atomic<bool> s_waiting_said{false};
static std::atomic<int> s_exit_bound_s{RUNNER_EXIT_BOUND_S};
static std::atomic<const char*> s_waiting_for{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "the quit flags are read and written by signal handlers");

static void die_by(int sig) {
    file_write_remove_temporaries_now();
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// text after buf[0..at), within cap (one byte kept); the new length.
static size_t append_text(char* buf, size_t at, size_t cap, const char* text) {
    while (*text && at + 1 < cap) buf[at++] = *text++;
    return at;
}

static size_t append_number(char* buf, size_t at, size_t cap, int n) {
    char digits[12];
    int len = 0;
    unsigned u = n > 0 ? (unsigned)n : 0u;
    do {
        digits[len++] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0 && len < (int)sizeof digits);
    while (len > 0 && at + 1 < cap) buf[at++] = digits[--len];
    return at;
}

// All of text onto fd, or as much as goes without waiting (the descriptor
// is one that does not wait, or a regular file).
static void put_all(int fd, const char* text, size_t len, bool socket) {
    while (len > 0) {
        const ssize_t n = socket ? send(fd, text, len, MSG_DONTWAIT | MSG_NOSIGNAL) : write(fd, text, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= (size_t)n;
    }
}

// text on standard error, from a signal handler: never waiting, since
// standard error may be the very pipe that the way out is stalled on, and
// never changing the flags of its open file, which other processes share.
// A pipe, FIFO or terminal is opened anew, not waiting; a socket is sent to
// not waiting; a regular file is written. Anything else, or no /proc, and
// nothing is said. errno is kept for the code the signal interrupted.
static void say_on_stderr(const char* text, size_t len) {
    const int saved = errno;
    struct stat st;
    if (fstat(2, &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            put_all(2, text, len, false);
        } else if (S_ISSOCK(st.st_mode)) {
            put_all(2, text, len, true);
        } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            const int fd = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_APPEND | O_CLOEXEC);
            if (fd >= 0) {
                put_all(fd, text, len, false);
                close(fd);
            }
        }
    }
    errno = saved;
}

static void on_quit_signal(int sig) {
    const bool from_a_write = sig == SIGPIPE || sig == SIGXFSZ;
    int none = 0;
    if (!s_quit_signal.compare_exchange_strong(none, sig)) {
        // The writes on the way out may raise these again.
        if (!from_a_write) die_by(sig);
        return;
    }
    // Also when the way out began without a signal (a smoke run's end):
    // it is bounded from this signal on.
    alarm(1);
}

static void on_quit_alarm(int) {
    const int quit = s_quit_signal;
    const int sig = quit ? quit : SIGTERM;
    // No frame has seen the signal in a second (a wedged game), or the way
    // out has had its bound.
    if (!s_exit_begun || s_waiting_said.exchange(true)) die_by(sig);
    int left = s_exit_bound_s - 1;
    if (left < 1) left = 1;
    alarm((unsigned)left);
    const char* what = s_waiting_for;
    char line[256];
    size_t n = append_text(line, 0, sizeof line, "[Runner] Ending: waiting for ");
    n = append_text(line, n, sizeof line, what ? what : "its last writes");
    n = append_text(line, n, sizeof line,
                    "; a second Ctrl+C, SIGTERM or SIGHUP ends the program at once, else it ends in ");
    n = append_number(line, n, sizeof line, left);
    n = append_text(line, n, sizeof line, " s\n");
    say_on_stderr(line, n);
}

void runner_exit_begins() { s_exit_begun = true; }

void runner_exit_waits_for(const char* what) { s_waiting_for = what; }

void runner_set_exit_bound_for_tests(int seconds) {
    s_exit_bound_s = seconds <= 0 ? RUNNER_EXIT_BOUND_S : seconds < 2 ? 2 : seconds;
}

void runner_end_on_quit_signal(int sig) {
    runner_exit_begins();
    if (g_options.smoke_frames != 0) smoke_write_results();
    exit(128 + sig);
}

static void install_quit_handlers() {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_quit_signal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaction(sig, &sa, nullptr);
    // The alarm's notice returns to the write it interrupted: restarted,
    // so that stdio's writes of the way out (which give up on EINTR) lose
    // nothing. Its other ends do not return.
    sa.sa_handler = on_quit_alarm;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &sa, nullptr);
}

int runner_quit_signal() { return s_quit_signal; }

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
        g_handles.audio_device = 0;
        return;
    }
    g_handles.audio_device = dev;
    SDL_PauseAudioDevice(dev, 0);
    printf("[APU] Audio device opened: %d Hz, %d ch\n", have.freq, have.channels);
}

void host_handles_close() {
    if (g_handles.audio_device != 0) SDL_CloseAudioDevice(g_handles.audio_device);
    if (g_handles.watch_renderer) SDL_DestroyRenderer(g_handles.watch_renderer);
    if (g_handles.watch_window) SDL_DestroyWindow(g_handles.watch_window);
    if (g_handles.oam_texture) SDL_DestroyTexture(g_handles.oam_texture);
    if (g_handles.oam_renderer) SDL_DestroyRenderer(g_handles.oam_renderer);
    if (g_handles.oam_window) SDL_DestroyWindow(g_handles.oam_window);
    if (g_handles.texture) SDL_DestroyTexture(g_handles.texture);
    if (g_handles.renderer) SDL_DestroyRenderer(g_handles.renderer);
    if (g_handles.window) SDL_DestroyWindow(g_handles.window);
    g_handles = HostHandles{};
}

// An accelerated renderer when the system has one, else SDL's software
// renderer (a machine without a GPU, SDL's dummy video driver).
static SDL_Renderer* create_renderer(SDL_Window* window, uint32_t flags, const char* who) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (r) return r;
    char why[256];
    snprintf(why, sizeof why, "%s", SDL_GetError());
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r) printf("%s No accelerated renderer (%s): using SDL's software renderer\n", who, why);
    return r;
}

static void open_debug_windows() {
    g_handles.oam_window =
        SDL_CreateWindow("OAM Debug", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 512, 512, SDL_WINDOW_SHOWN);
    if (!g_handles.oam_window) {
        fprintf(stderr, "[Debug] SDL_CreateWindow: %s\n", SDL_GetError());
    } else {
        g_handles.oam_renderer = create_renderer(g_handles.oam_window, 0, "[Debug]");
        if (!g_handles.oam_renderer) {
            fprintf(stderr, "[Debug] SDL_CreateRenderer: %s\n", SDL_GetError());
        } else {
            g_handles.oam_texture = SDL_CreateTexture(g_handles.oam_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, 256, 256);
            if (!g_handles.oam_texture)
                fprintf(stderr, "[Debug] SDL_CreateTexture: %s\n", SDL_GetError());
            else
                printf("[Debug] OAM window created (256x256 content, 512x512 display)\n");
        }
    }
    g_handles.watch_window =
        SDL_CreateWindow("RAM Watch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 560, 152, SDL_WINDOW_SHOWN);
    if (g_handles.watch_window) {
        g_handles.watch_renderer = create_renderer(g_handles.watch_window, 0, "[Debug]");
        if (g_handles.watch_renderer) printf("[Debug] Watch window created (%d entries)\n", 0);
    }
}

static void run_windowed() {
    // The program's own handlers end it on SIGINT and SIGTERM (SDL's would
    // only queue a quit event, which a wedged game never reads).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    controller_init();
    open_audio();

    char title[64];
    snprintf(title, sizeof title, "Tarnwick - %s", game_get_name());
    g_handles.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 3 * g_render_width, 720,
                                        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!g_handles.window) {
        fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "nearest");
    g_handles.renderer = create_renderer(g_handles.window, SDL_RENDERER_PRESENTVSYNC, "[Runner]");
    if (!g_handles.renderer) {
        fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_RenderSetLogicalSize(g_handles.renderer, g_render_width, 240);
    SDL_RenderSetIntegerScale(g_handles.renderer, SDL_TRUE);
    g_handles.texture = SDL_CreateTexture(g_handles.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          g_render_width, 240);
    if (!g_handles.texture) {
        fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_RenderSetLogicalSize(g_handles.renderer, g_render_width, 240);
    memset(g_framebuf, 0, sizeof g_framebuf);
    if (g_zapper.enabled && keybinds_zapper_mouse() && keybinds_zapper_crosshair()) SDL_ShowCursor(SDL_DISABLE);
    if (g_options.debug_mode) open_debug_windows();

    printf("[Runner] Starting main game loop...\n");
    game_run_main();

    host_handles_close();
    SDL_Quit();
    cartridge_unload();
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

bool runner_smoke_report_on_stdout(int argc, char** argv) {
    bool smoke = false;
    const char* output = nullptr;
    for (int i = 2; i + 1 < argc; i++) {
        if (!argv[i] || !argv[i + 1]) continue;
        if (strcmp(argv[i], "--smoke") == 0) smoke = strcmp(argv[i + 1], "0") != 0;
        if (strcmp(argv[i], "--smoke-output") == 0) output = argv[i + 1];
        if (strcmp(argv[i], "--smoke") == 0 || strcmp(argv[i], "--smoke-output") == 0) i++;
    }
    return smoke && (!output || file_write_standard_stream(output) == 1);
}

// The recording's end, a write of the way out that exit() runs.
static void close_recording_at_exit() {
    runner_exit_waits_for("the recording");
    record_close_at_exit();
    runner_exit_waits_for(nullptr);
}

// An output option that names one of the run's inputs ends the start.
static void refuse_protected_output(const char* path) {
    std::string why;
    if (path && file_write_is_protected(path, &why)) {
        fprintf(stderr, "[Runner] %s: refused\n", why.c_str());
        exit(1);
    }
}

void tarnwick_runner_run(int argc, char** argv) {
    if (argc < 2 || !argv || !argv[1]) {
        runner_print_usage(stderr);
        exit(1);
    }
    // A smoke report on standard output: the logs go to standard error from
    // the first one on (the options' own included), so that what standard
    // output holds is the report alone.
    int report_fd = runner_smoke_report_on_stdout(argc, argv) ? dup(1) : -1;
    if (report_fd >= 0) {
        fflush(stdout);
        dup2(2, 1);
    }
    if (!runner_scan_options(argc, argv, 2)) exit(1);
    if (report_fd >= 0) {
        if (g_options.smoke_frames != 0) {
            smoke_report_to_fd(report_fd);
            g_options.smoke_output = nullptr;
        } else {
            fflush(stdout);
            dup2(report_fd, 1);
            close(report_fd);
        }
    }
    // Signals from here on: a write to a pipe that closed or past a size
    // limit fails as a write instead of ending the program on the spot.
    install_quit_handlers();
    file_write_forget_protected();

    if (!cartridge_load(argv[1])) exit(1);
    // The run's inputs are never written over, whatever an output option,
    // a script command or a link names.
    file_write_protect(argv[1], "the cartridge");
    launcher_cartridge_loaded();
    file_write_protect("rom.cfg", "rom.cfg");

    runner_install_hooks();
    runtime_init();
    // Everything the program runs writes the marked memories through their
    // writers, so the frame history may compare only what they marked.
    g_mem_marks.on = true;
    keybinds_init(argv[0]);
    file_write_protect(keybinds_ini_path(), "keybinds.ini");
    if (g_options.script_path) file_write_protect(g_options.script_path, "the script");
    game_on_init(argv[1]);

    if (g_zapper.enabled) {
        runtime_set_zapper_render_callback(zapper_on_demand_render);
        if (keybinds_zapper_mouse()) printf("[Zapper] Mouse mode enabled — left click to shoot\n");
    }
    // The state takes effect at once: the game then starts at the state's
    // resume point instead of its reset. A state that cannot be taken up
    // ends the start (the reason is said): playing from the reset instead
    // is not what was asked for.
    if (g_options.loadstate_path && !savestate_load_at_start(g_options.loadstate_path)) {
        fprintf(stderr, "[Runner] --loadstate %s failed: not started\n", shown_bytes(g_options.loadstate_path).c_str());
        exit(1);
    }
    // The overrides, saves.txt, debug.ini and the state are registered by
    // now as they were read.
    refuse_protected_output(g_options.smoke_output);
    if (g_options.record_path) {
        // A recording writes its file from the start on: it must not be the
        // script that this run reads.
        if (g_options.script_path && record_same_file(g_options.record_path, g_options.script_path)) {
            fprintf(stderr, "[Runner] --record and --script name the same file (%s): refused\n",
                    shown_bytes(g_options.record_path).c_str());
            exit(1);
        }
        refuse_protected_output(g_options.record_path);
        // A script that cannot be read ends the run before a recording
        // could replace anything.
        if (g_options.script_path && !script_load(g_options.script_path)) exit(1);
        if (!record_open(g_options.record_path, g_frame_count)) exit(1);
        atexit(close_recording_at_exit);
    } else if (g_options.script_path && !script_load(g_options.script_path)) {
        exit(1);
    }

    // Registered last, so run first: whatever ends the game through exit()
    // from here on, the writes of the way out finish.
    atexit(runner_exit_begins);
    if (g_options.smoke_frames != 0) {
        printf("[Smoke] Headless mode: running %d frames, hashing every %d\n", g_options.smoke_frames,
               g_options.smoke_interval);
        memset(g_framebuf, 0, sizeof g_framebuf);
        game_run_main();
        exit(0);
    }
    run_windowed();
}
