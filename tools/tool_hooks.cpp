#include "tools/tool_hooks.h"

static const char* (*s_game_name)();
static int (*s_game_commands)(const char* cmd, int id, const char* line);
static void (*s_frame_record_filler)(FrameRecord* record);
static void (*s_turbo)(int on);
static const SavePlace* (*s_resume_points)(int* count);
static const char* (*s_frame_wait_name)();

void tools_set_game_name(const char* (*fn)()) { s_game_name = fn; }
void tools_set_game_commands(int (*fn)(const char* cmd, int id, const char* line)) { s_game_commands = fn; }
void tools_set_frame_record_filler(void (*fn)(FrameRecord* record)) { s_frame_record_filler = fn; }
void tools_set_turbo(void (*fn)(int on)) { s_turbo = fn; }
void tools_set_resume_points(const SavePlace* (*places)(int* count), const char* (*frame_wait_name)()) {
    s_resume_points = places;
    s_frame_wait_name = frame_wait_name;
}

const char* tools_game_name() {
    const char* name = s_game_name ? s_game_name() : nullptr;
    return name ? name : "tarnwick";
}

int tools_game_command(const char* cmd, int id, const char* line) {
    return s_game_commands ? s_game_commands(cmd, id, line) : 0;
}

void tools_fill_frame_record(FrameRecord* record) {
    if (s_frame_record_filler) s_frame_record_filler(record);
}

void tools_turbo(int on) {
    if (s_turbo) s_turbo(on);
}

const SavePlace* tools_resume_points(int* count) {
    if (s_resume_points) return s_resume_points(count);
    *count = 0;
    return nullptr;
}

const char* tools_frame_wait_name() {
    const char* name = s_frame_wait_name ? s_frame_wait_name() : nullptr;
    return name ? name : "";
}
