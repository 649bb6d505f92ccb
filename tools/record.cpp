// Input recording: live player-1 input and the turbo switch, written as an
// input script whose replay gives the recorded input frame by frame.
//
// Replay timing. A replay runs one script tick per host frame, and the host
// applies a tick's held mask from the next frame on; the command after
// "WAIT n" runs n - 1 ticks after the tick that reached the WAIT (at once for
// n <= 1). So an input first seen in tick T must be set by the replay in
// tick T - 1, and a quick-load made in tick T (before that tick's input was
// read) must run in tick T itself, after the input changes of tick T.
//
// The recorder therefore counts in ticks, not frame numbers: a host frame
// that runs inside another one (same frame number) is a tick of its own, and
// a state load that moves the frame counter does not move the count. Each
// WAIT is counted from the tick at which the replay stands when it reaches
// that WAIT (s_rec_anchor), and the first tick of the recording is tick 0.
//
// The file is written as the recording goes: the lines of each change are
// written and flushed in the tick that makes them, so a run that is killed
// leaves a script of every change up to its last (without the closing WAIT
// and EXIT). A file that cannot be written is reported when the recording
// ends, and the run then ends with a non-zero code; it holds whole lines
// only.
#include "tools/record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/file_write.h"
#include "base/shown.h"
#include "tools/script.h"

namespace {

std::unique_ptr<FileWriter> s_rec_file;
uint8_t s_rec_last_buttons = 0;
int32_t s_rec_last_turbo = 0;

// Tick bookkeeping: the index the next tick gets and the frame number it is
// expected to carry (frames skipped between calls count as ticks).
int64_t s_next_tick = 0;
uint64_t s_next_frame = 0;
// The tick at which a replay stands when it reaches the next WAIT.
int64_t s_rec_anchor = 0;
// Last tick seen by record_tick, and whether there was one.
int64_t s_last_tick = 0;
bool s_ticked = false;
// A quick-load of the current tick, written once that tick's input is known.
bool s_load_pending = false;
int64_t s_load_tick = 0;
std::string s_load_path;

const struct {
    const char* name;
    uint8_t mask;
} kButtons[] = {
    {"A", 0x80},  {"B", 0x40},    {"SELECT", 0x20}, {"START", 0x10},
    {"UP", 0x08}, {"DOWN", 0x04}, {"LEFT", 0x02},   {"RIGHT", 0x01},
};

// Index of the tick that a call with this frame number belongs to.
int64_t tick_of(uint64_t frame) { return s_next_tick + (frame > s_next_frame ? (int64_t)(frame - s_next_frame) : 0); }

// Makes the replay run the next lines in tick `run` (never before the tick
// it already stands at): no WAIT when it is there already.
void wait_until(int64_t run) {
    if (run <= s_rec_anchor) return;
    s_rec_file->print("WAIT %lld\n", (long long)(run - s_rec_anchor + 1));
    s_rec_anchor = run;
}

void write_pending_load() {
    if (!s_load_pending) return;
    s_load_pending = false;
    wait_until(s_load_tick);
    s_rec_file->print("LOAD_STATE %s\n", s_load_path.c_str());
}

}  // namespace

int record_open(const char* path, uint64_t first_frame) {
    s_rec_file.reset();
    auto w = std::make_unique<FileWriter>();
    if (!path || !w->open_in_place(path)) {
        fprintf(stderr, "[Record] Cannot open: %s\n", path ? w->why().c_str() : "(no file name)");
        return 0;
    }
    s_rec_file = std::move(w);
    s_rec_file->print("# NES input recording\n");
    s_rec_file->flush();
    s_rec_last_buttons = 0;
    s_rec_last_turbo = 0;
    s_next_tick = 0;
    s_next_frame = first_frame;
    s_rec_anchor = 0;
    s_last_tick = 0;
    s_ticked = false;
    s_load_pending = false;
    printf("[Record] Recording to %s\n", shown_bytes(path).c_str());
    return 1;
}

void record_tick(uint64_t frame, uint8_t buttons, int turbo) {
    if (!s_rec_file) return;
    const int64_t tick = tick_of(frame);
    s_next_tick = tick + 1;
    s_next_frame = frame + 1;
    s_last_tick = tick;
    s_ticked = true;
    if (s_load_pending && s_load_tick != tick) write_pending_load();
    int32_t t = turbo ? 1 : 0;
    if (buttons != s_rec_last_buttons || t != s_rec_last_turbo) {
        // Set in the tick before the one that shows it.
        wait_until(tick - 1);
        if (t != s_rec_last_turbo) {
            s_rec_file->print("TURBO %s\n", t ? "ON" : "OFF");
            s_rec_last_turbo = t;
        }
        uint8_t changed = buttons ^ s_rec_last_buttons;
        for (const auto& b : kButtons) {
            if (!(changed & b.mask)) continue;
            s_rec_file->print("%s %s\n", (buttons & b.mask) ? "HOLD" : "RELEASE", b.name);
        }
        s_rec_last_buttons = buttons;
    }
    write_pending_load();
    s_rec_file->flush();
}

void record_loadstate(uint64_t frame, const char* path) {
    if (!s_rec_file) return;
    write_pending_load();
    // The load belongs to the tick that this frame's input is read in.
    s_load_tick = tick_of(frame);
    s_next_tick = s_load_tick;
    s_load_path = path ? path : "";
    s_load_pending = true;
}

void record_sync_frame(uint64_t frame) {
    // The input of the tick that made the load carries the loaded frame
    // counter; the tick count goes on.
    s_next_frame = frame;
}

int record_close() {
    if (!s_rec_file) return 1;
    write_pending_load();
    // Let the replay run to the last recorded tick before it ends.
    if (s_ticked) wait_until(s_last_tick);
    s_rec_file->print("EXIT 0\n");
    std::unique_ptr<FileWriter> w = std::move(s_rec_file);
    if (!w->commit()) {
        fprintf(stderr, "[Record] Recording not written: %s\n", w->why().c_str());
        return 0;
    }
    return 1;
}

void record_close_at_exit() {
    if (record_close()) return;
    // The run cannot end with success when its recording is lost. Exit
    // handlers cannot change the exit code, so end here; the script's own
    // failure code is kept.
    int code = script_check_exit();
    fflush(stdout);
    fflush(stderr);
    _exit(code > 0 ? code : 1);
}

int record_is_open() { return s_rec_file != nullptr; }

int record_same_file(const char* a, const char* b) {
    if (!a || !b) return 0;
    struct stat sa, sb;
    bool ha = stat(a, &sa) == 0, hb = stat(b, &sb) == 0;
    if (ha && hb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ha || hb) return 0;
    std::error_code ec;
    auto na = std::filesystem::absolute(a, ec).lexically_normal();
    auto nb = std::filesystem::absolute(b, ec).lexically_normal();
    return na == nb;
}
