/*
 * Keeps one copy of the registered hooks and forwards each tools_ call through it; a null member,
 * or a hook that returns null, falls back to a fixed default instead.
 */
#include "tools/tool_hooks.h"

#include <time.h>

static ToolHooks s_hooks;

void tools_set_hooks(const ToolHooks& hooks) { s_hooks = hooks; }
ToolHooks tools_hooks() { return s_hooks; }

const char* tools_game_name() {
    const char* name = s_hooks.game_name ? s_hooks.game_name() : nullptr;
    return name ? name : "tarnwick";
}

int tools_game_command(const char* cmd, int id, const char* line) {
    return s_hooks.game_commands ? s_hooks.game_commands(cmd, id, line) : 0;
}

void tools_fill_frame_record(FrameRecord* record) {
    if (s_hooks.frame_record_filler) s_hooks.frame_record_filler(record);
}

void tools_turbo(int on) {
    if (s_hooks.turbo) s_hooks.turbo(on);
}

const SavePlace* tools_resume_points(int* count) {
    // Without the hook, *count is still set to 0, so a caller never reads it unset alongside the
    // null result.
    if (s_hooks.resume_points) return s_hooks.resume_points(count);
    *count = 0;
    return nullptr;
}

const char* tools_frame_wait_name() {
    const char* name = s_hooks.frame_wait_name ? s_hooks.frame_wait_name() : nullptr;
    return name ? name : "";
}

void tools_idle() {
    if (s_hooks.idle) {
        s_hooks.idle();
        return;
    }
    // 5,000,000 nanoseconds, so each call without an idle hook sleeps 5 ms.
    struct timespec ts = {0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}
