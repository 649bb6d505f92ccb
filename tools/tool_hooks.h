// The tools' calls into the layers above them (the host and its per-game
// layer). The tools know none of them: whoever owns a behaviour registers it
// at start-up, and an unregistered hook does nothing.
//   game name           names debug screenshots ("tarnwick" unregistered)
//   game commands       the game's own debug commands, asked before the
//                       server's table; non-zero when answered
//   frame-record filler the game bytes of a debug frame record (left as
//                       they are unregistered)
//   turbo               the script commands TURBO ON and TURBO OFF
//   resume points       the places where a loaded state takes the game up
//                       again, and the name that files of the first place
//                       format give the game's frame wait (none
//                       unregistered: no state has a place to resume)
#pragma once

struct FrameRecord;
struct SavePlace;

void tools_set_game_name(const char* (*fn)());
void tools_set_game_commands(int (*fn)(const char* cmd, int id, const char* line));
void tools_set_frame_record_filler(void (*fn)(FrameRecord* record));
void tools_set_turbo(void (*fn)(int on));
void tools_set_resume_points(const SavePlace* (*places)(int* count), const char* (*frame_wait_name)());

// Calls through the hooks (for the tools' own code).
const char* tools_game_name();
int tools_game_command(const char* cmd, int id, const char* line);
void tools_fill_frame_record(FrameRecord* record);
void tools_turbo(int on);
const SavePlace* tools_resume_points(int* count);
const char* tools_frame_wait_name();
