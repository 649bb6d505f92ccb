// Runner: option scan, machine start-up, SDL set-up
// (or none for a headless smoke run), the game's entry and shutdown. The
// runner owns the SDL handles that the host frame uses; the cartridge images
// are the runtime's (runtime/cartridge.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/cartridge.h"
#include "runtime/ppu/ppu.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// argv[0] the program path, argv[1] the cartridge path, argv[2..] options.
// Returns only if game_run_main returns in a windowed run (after shutdown);
// every failure ends the process with exit(1).
void tarnwick_runner_run(int argc, char** argv);

// The framebuffer g_framebuf.
uint32_t* runner_get_framebuffer();

// ---------------------------------------------------------------------------
// State read by the host frame, the renderer and the tools.
// ---------------------------------------------------------------------------

// The framebuffer g_framebuf and g_render_width are the renderer's
// (runtime/ppu/ppu.h); the runner clears it at start-up.

// The SDL handles, one record (null / 0 when absent: headless runs, failed
// optional parts).
struct HostHandles {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Window* oam_window = nullptr;  // "--debug": the OAM window
    SDL_Renderer* oam_renderer = nullptr;
    SDL_Texture* oam_texture = nullptr;
    SDL_Window* watch_window = nullptr;  // "--debug": the RAM-watch window
    SDL_Renderer* watch_renderer = nullptr;
    uint32_t audio_device = 0;  // SDL_AudioDeviceID; 0 = no audio
};
extern HostHandles g_handles;
// Destroys every handle that is open (the audio device closed, textures
// before their renderers, renderers before their windows) and sets them all
// back to null / 0.
void host_handles_close();

// The runner's options, one record that its option table's handlers fill;
// the members' initialisers are the values without options.
struct HostOptions {
    uint8_t debug_mode = 0;                // "--debug"
    int smoke_frames = 0;                  // "--smoke": end frame of a headless run, 0 = none
    int smoke_interval = 100;              // "--smoke-interval"
    const char* smoke_output = nullptr;    // "--smoke-output", null = standard output
    const char* script_path = nullptr;     // "--script"
    const char* record_path = nullptr;     // "--record"
    const char* loadstate_path = nullptr;  // "--loadstate"
};
extern HostOptions g_options;
// Every option back to its value without options.
inline void host_options_reset() { g_options = HostOptions{}; }

// 1 while a headless smoke run is in progress (g_options.smoke_frames != 0).
inline int runner_is_smoke() { return g_options.smoke_frames != 0; }
// Whether the runner's words (argv[1] the cartridge) ask for a smoke run
// whose report goes to standard output (no --smoke-output, or one that names
// standard output): the logs then go to standard error.
bool runner_smoke_report_on_stdout(int argc, char** argv);

// ---------------------------------------------------------------------------
// Pieces of tarnwick_runner_run, for the test kit and tests.
// ---------------------------------------------------------------------------

// The option scan over argv[first..argc-1] against the runner's and the
// per-game layer's option table (host/options.h). Prints the "--debug"
// notice. Does not reset earlier values. 1 when the words are accepted; 0
// when they are refused (a missing value, a number that is not whole or out
// of its range), the reason printed on standard error. "--help" prints the
// usage text and ends the program with code 0.
int runner_scan_options(int argc, char** argv, int first);
// 1 when "--help" is among argv[first..argc-1] as an option (not as the
// value of another).
int runner_help_requested(int argc, char** argv, int first);
// The usage text: how to give a cartridge, then every option.
void runner_print_usage(FILE* out);

// The quit signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ) that asked
// the program to end, 0 while none has. The host frame ends the program
// when it sees one (runner_end_on_quit_signal); without a frame the program
// ends by itself a second after the signal, terminated by it.
int runner_quit_signal();
// The program is on its way out: a quit signal's one second no longer ends
// it, so the writes of the way out (a smoke report, a recording) may take
// longer, as on a slow disk. They are bounded all the same: a second after
// the signal the program says on standard error what it waits for (without
// waiting on standard error itself), and RUNNER_EXIT_BOUND_S seconds after
// the signal it ends, terminated by the signal, as a wedged game does; a
// signal that comes once the way out began is bounded the same way. A second
// SIGINT, SIGTERM or SIGHUP ends the program at once. Safe in a signal
// handler; also run by exit() once the game runs.
void runner_exit_begins();
// What the way out waits for, said when it takes longer than a second:
// static text ("the smoke report"), set before the writes; null for the
// default ("its last writes").
void runner_exit_waits_for(const char* what);
// The end on a quit signal sig that a frame (or the debugger's pause) has
// seen: runner_exit_begins, a smoke run's report of the frames run so far,
// then exit() with 128 + sig.
[[noreturn]] void runner_end_on_quit_signal(int sig);
// Seconds from a quit signal to the end of a way out that has not finished.
constexpr int RUNNER_EXIT_BOUND_S = 10;
// Another bound for the tests (at least 2: the notice comes at 1 s); 0 puts
// back RUNNER_EXIT_BOUND_S.
void runner_set_exit_bound_for_tests(int seconds);

// Cartridge loading and the PRG images: runtime/cartridge.h (included above).

// Registers the hooks of the layers below the host, explicitly and all at
// once: the runtime's (host frame, the game layer's dispatch override and
// nested vertical blank, the kernel's interrupt vectors) and the tools'
// (the game layer's answers, turbo, the pause loop's idle wait).
void runner_install_hooks();

// Frees the images and puts every option back to its start value (tests).
void runner_reset();
// A fresh machine on an image in memory, in the state the runner leaves it
// in just before the game starts: runner_reset and host_frame_reset, the
// image loaded (mapper set up), then runtime_init (every unit's reset). 0
// when the image is refused (tests and benchmarks).
int runner_start_machine(const uint8_t* data, size_t size);
