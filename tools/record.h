// Input recording: player 1's live buttons and the turbo switch written as an
// input script, flushed after every change.
#pragma once

#include <cstdint>

void record_open(const char* path);
void record_tick(uint64_t frame, uint8_t buttons, int turbo);
void record_loadstate(uint64_t frame, const char* path);
void record_sync_frame(uint64_t frame);
void record_close();
// 1 while a recording is open.
int record_is_open();
