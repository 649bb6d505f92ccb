// The host frame: everything the host does once per displayed frame (events
// and hot keys, input merge, script and debug-server turns, the per-game
// frame hook, NMI injection, audio queueing, rendering, presentation and
// pacing). It runs nested inside the translated routine that was executing
// when the vertical blank came due, and returns into it.
#pragma once

#include <cstdint>

// Turbo mode (F5, or the script command TURBO): no audio, no pacing, and at
// most one frame presented per 16 ms of wall time (the frame due then), with
// the renderer's vertical-sync wait off.
extern int g_turbo;
// Sets g_turbo (the tools' turbo hook, registered by runner_install_hooks).
void host_frame_set_turbo(int on);

// The host frame; called by the vertical-blank entry with NMIs enabled.
void nes_vblank_callback();

// Copies src into the framebuffer, uploads it to the texture and presents it
// (nothing when src is null or there is no texture or renderer).
void runner_present_framebuf(const uint32_t* src);

// Calls of nes_vblank_callback so far, nested ones included.
uint64_t host_frame_callback_count();

// Audio step of the host frame on the given device: when the device is not
// 0, turbo is off, it is not a smoke run and fewer than 8,820 bytes are
// queued, one frame of 735 samples is generated and queued. Returns 1 when
// samples were queued.
int host_frame_queue_audio(uint32_t audio_device);

// --- test seam ----------------------------------------------------------------
// A trace function receives the name of every step the frame takes, in order
// ("events", "input", "script_tick", "debug_poll", "change_log", "ppustatus",
// "nmi_enable_log", "game_on_frame", "nmi_direct", "nmi_nested", "nmi_inject",
// "game_post_nmi", "record_frame", "audio", "render", "smoke", "screenshot",
// "script_exit", "frame_count", "present", "pace"). An NMI runner, when set,
// stands in for game_run_nmi inside the NMI step. Both null by default.
typedef void (*host_frame_trace_fn)(const char* step);
typedef void (*host_frame_nmi_fn)();
void host_frame_set_trace(host_frame_trace_fn fn);
void host_frame_set_nmi_runner(host_frame_nmi_fn fn);
// The host frame's counters as a start leaves them (callback count, pacing
// tick, the turbo frame's present, the debug.ini check); runner_start_machine
// calls it. The switches and test seams (turbo, trace, NMI runner) stay.
void host_frame_reset();
// The wall clock, in milliseconds, that turbo's presentation, the debug
// poll and the pacing read (null: SDL's tick count); the next turbo frame
// presents, and the next paced frame waits a full interval.
void host_frame_set_wall_clock_for_test(uint64_t (*ms)());
// The pacing's wait of the given milliseconds (null: SDL_Delay).
void host_frame_set_sleep_for_test(void (*sleep)(uint32_t ms));
