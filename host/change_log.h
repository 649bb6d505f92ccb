// Watched-value change log: prints "[LOG] name = 0xVALUE" the first time a
// name is seen and whenever its value differs from the last one printed.
// At most 64 names; a name is told apart by its first 31 characters.
#pragma once

constexpr int CHANGE_LOG_MAX_NAMES = 64;
constexpr int CHANGE_LOG_NAME_LEN = 31;

void log_on_change(const char* name, int value);
// Does nothing (the table is never cleared in a run).
void log_reset_frame();
// Empties the table (tests only).
void change_log_clear();
