// The tools' calls into the layers above them (the host and its per-game
// layer). The tools know none of them: the host fills one ToolHooks at
// start-up (runner_install_hooks) and registers it; a member left null does
// nothing.
//   game_name           names debug screenshots ("tarnwick" unregistered)
//   game_commands       the game's own debug commands, asked before the
//                       server's table; non-zero when answered
//   frame_record_filler the game bytes of a debug frame record (left as
//                       they are unregistered)
//   turbo               the script commands TURBO ON and TURBO OFF
//   resume_points       the places where a loaded state takes the game up
//   frame_wait_name     again, and the name that files of the first place
//                       format give the game's frame wait (none
//                       unregistered: no state has a place to resume)
//   idle                one wait of the debugger's pause loop: the host
//                       keeps its window answering (and ends the program on
//                       a quit) and sleeps a few milliseconds; unregistered,
//                       the loop only sleeps
#pragma once

struct FrameRecord;
struct SavePlace;

struct ToolHooks {
    const char* (*game_name)() = nullptr;
    int (*game_commands)(const char* cmd, int id, const char* line) = nullptr;
    void (*frame_record_filler)(FrameRecord* record) = nullptr;
    void (*turbo)(int on) = nullptr;
    const SavePlace* (*resume_points)(int* count) = nullptr;
    const char* (*frame_wait_name)() = nullptr;
    void (*idle)() = nullptr;
};

// Replaces every tool hook at once.
void tools_set_hooks(const ToolHooks& hooks);
// The hooks as registered (to change one member and register them again).
ToolHooks tools_hooks();

// Calls through the hooks (for the tools' own code).
const char* tools_game_name();
int tools_game_command(const char* cmd, int id, const char* line);
void tools_fill_frame_record(FrameRecord* record);
void tools_turbo(int on);
const SavePlace* tools_resume_points(int* count);
const char* tools_frame_wait_name();
void tools_idle();
