// Input recording: player 1's live buttons and the turbo switch written as an
// input script whose replay gives the recorded input frame by frame.
#pragma once

#include <cstdint>

// Starts a recording into path, written from its start: each change is in
// the file as soon as the tick that made it ends. first_frame is the frame counter of the recording's first host frame (the
// frame a start-up state load left). 1 when recording, 0 with a message when
// the file cannot be written there.
int record_open(const char* path, uint64_t first_frame = 0);
void record_tick(uint64_t frame, uint8_t buttons, int turbo);
void record_loadstate(uint64_t frame, const char* path);
void record_sync_frame(uint64_t frame);
// Ends the recording: the closing WAIT and EXIT are written and the file
// closed. 1 when written (or when no recording was open), 0 with a message
// when a write failed (the file then ends with the last whole change
// written).
int record_close();
// record_close for the process's exit: a recording that cannot be written
// ends the process with a non-zero code (the script's failure code when it
// has one, else 1).
void record_close_at_exit();
// 1 while a recording is open.
int record_is_open();
// 1 when the two paths name one file: the same file (device and inode) when
// both exist, the same name when neither does.
int record_same_file(const char* a, const char* b);
