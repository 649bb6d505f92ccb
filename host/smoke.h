// Headless smoke runs: the options are the runner's ("--smoke N",
// "--smoke-interval N", "--smoke-output PATH", see host/runner.h); this
// component keeps the frame hashes, serves the host frame's smoke step and
// writes the JSON report.
#pragma once

#include <cstdint>

constexpr int SMOKE_MAX_HASHES = 10000;

extern uint32_t g_smoke_hashes[SMOKE_MAX_HASHES];       // in the order taken
extern uint32_t g_smoke_hash_frames[SMOKE_MAX_HASHES];  // low 32 bits of the frame count
extern int g_smoke_hash_count;

// Hashes the framebuffer (g_render_width x 240 pixels, 4 bytes each in
// memory order) when frame is due (frame % g_options.smoke_interval == 0, or with an
// interval of 0 frame == 0) and fewer than SMOKE_MAX_HASHES are stored.
// Returns 1 when a hash was stored.
int smoke_hash_frame(uint64_t frame);

// The smoke step of a host frame, after rendering: hashes a due frame,
// counts the frame (g_frame_count += 1) and, when the new count taken as a
// signed 32-bit number is at least g_options.smoke_frames, writes the report and
// returns 1 (the run is over; smoke_exit_code() tells how the report went).
// Returns 0 while the run goes on.
int smoke_step();

// smoke_step, then, when the run is over, ends the process with
// smoke_exit_code(). What the host frame calls.
void smoke_frame_end();

// The smoke run's exit status: 0, or 1 when the last report could not be
// written to g_options.smoke_output.
int smoke_exit_code();

// Writes the report to g_options.smoke_output (replaced in one step, see
// base/file_write.h), or to standard output when that is not set. A report
// that cannot be written there is said on standard error and goes to
// standard output instead, leaving no file. 1 when it went where asked.
int smoke_write_results();

// The report that goes to standard output goes to fd instead (standard
// output as it was before the runner sent the logs to standard error).
void smoke_report_to_fd(int fd);

// Forgets the stored hashes (tests).
void smoke_reset();
