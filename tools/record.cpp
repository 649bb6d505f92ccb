// Input recording: live player-1 input and the turbo switch, written as an
// input script whose replay gives the recorded input frame by frame.
//
// Replay timing: the host applies a script tick's held mask from the next
// frame on, and the command after "WAIT n" runs n - 1 ticks after the tick
// that reached the WAIT. To make an input recorded in frame E arrive in
// frame E again, its commands must run in the tick of frame E - 1. The
// recorder therefore counts its WAITs from the tick at which the replay
// stands (s_rec_anchor: the frame before the last event), not from the
// last event's frame; the first WAIT counts from frame 0.
#include "tools/record.h"

#include <cstdio>

namespace {

FILE* s_rec_file = nullptr;
uint8_t s_rec_first = 0;
uint8_t s_rec_last_buttons = 0;
int32_t s_rec_last_turbo = 0;
// Frame of the tick at which a replay stands when it reaches the next WAIT.
int64_t s_rec_anchor = 0;
// Last frame passed to record_tick, and whether there was one.
uint64_t s_rec_last_tick = 0;
bool s_rec_ticked = false;

const struct {
    const char* name;
    uint8_t mask;
} kButtons[] = {
    {"A", 0x80},  {"B", 0x40},    {"SELECT", 0x20}, {"START", 0x10},
    {"UP", 0x08}, {"DOWN", 0x04}, {"LEFT", 0x02},   {"RIGHT", 0x01},
};

unsigned long long wait_for(uint64_t frame) {
    int64_t d = (int64_t)frame - s_rec_anchor;
    return d > 0 ? (unsigned long long)d : 0ULL;
}

// An event recorded in `frame` has been written: the replay runs it in the
// tick of frame - 1.
void event_written(uint64_t frame) {
    int64_t at = (int64_t)frame - 1;
    if (at > s_rec_anchor) s_rec_anchor = at;
}

}  // namespace

void record_open(const char* path) {
    if (s_rec_file) fclose(s_rec_file);
    s_rec_file = path ? fopen(path, "w") : nullptr;
    if (!s_rec_file) {
        fprintf(stderr, "[Record] Cannot open: %s\n", path ? path : "(null)");
        return;
    }
    fputs("# NES input recording\n", s_rec_file);
    fflush(s_rec_file);
    s_rec_first = 1;
    s_rec_last_buttons = 0;
    s_rec_last_turbo = 0;
    s_rec_anchor = 0;
    s_rec_ticked = false;
    printf("[Record] Recording to %s\n", path);
}

void record_tick(uint64_t frame, uint8_t buttons, int turbo) {
    if (!s_rec_file) return;
    s_rec_last_tick = frame;
    s_rec_ticked = true;
    int32_t t = turbo ? 1 : 0;
    if (buttons == s_rec_last_buttons && t == s_rec_last_turbo) return;
    unsigned long long w = wait_for(frame);
    if (!(s_rec_first && w == 0)) {
        fprintf(s_rec_file, "WAIT %llu\n", w);
        s_rec_first = 0;
    }
    if (t != s_rec_last_turbo) {
        fprintf(s_rec_file, "TURBO %s\n", t ? "ON" : "OFF");
        s_rec_last_turbo = t;
    }
    uint8_t changed = buttons ^ s_rec_last_buttons;
    for (const auto& b : kButtons) {
        if (!(changed & b.mask)) continue;
        fprintf(s_rec_file, "%s %s\n", (buttons & b.mask) ? "HOLD" : "RELEASE", b.name);
    }
    s_rec_last_buttons = buttons;
    event_written(frame);
    fflush(s_rec_file);
}

void record_loadstate(uint64_t frame, const char* path) {
    if (!s_rec_file) return;
    fprintf(s_rec_file, "WAIT %llu\n", wait_for(frame));
    fprintf(s_rec_file, "LOAD_STATE %s\n", path ? path : "");
    s_rec_first = 0;
    event_written(frame);
    fflush(s_rec_file);
}

void record_sync_frame(uint64_t frame) {
    // The load just recorded runs in the replay's current tick, which stands
    // one frame before the loaded frame counter.
    s_rec_anchor = (int64_t)frame - 1;
    if (s_rec_ticked) s_rec_last_tick = frame;
}

void record_close() {
    if (!s_rec_file) return;
    // Let the replay run to the last recorded frame before it ends.
    if (s_rec_ticked) {
        unsigned long long w = wait_for(s_rec_last_tick) + 1;
        if (w > 1) fprintf(s_rec_file, "WAIT %llu\n", w);
    }
    fputs("EXIT 0\n", s_rec_file);
    fflush(s_rec_file);
    fclose(s_rec_file);
    s_rec_file = nullptr;
}

int record_is_open() { return s_rec_file != nullptr; }
