/*
 * Remembers up to CHANGE_LOG_MAX_NAMES named values and prints a line for a name only the first
 * time it is seen or when its value changes. Names are found by a linear scan comparing their
 * first CHANGE_LOG_NAME_LEN characters, and a null name counts as empty.
 */
#include "host/change_log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

struct ChangeLogEntry {
    char name[CHANGE_LOG_NAME_LEN + 1];
    int32_t value;
    int32_t seen;
};

static ChangeLogEntry s_entries[CHANGE_LOG_MAX_NAMES];
static int s_entry_count;

void log_on_change(const char* name, int value) {
    if (!name) name = "";
    for (int i = 0; i < s_entry_count; i++) {
        ChangeLogEntry& e = s_entries[i];
        if (strncmp(e.name, name, CHANGE_LOG_NAME_LEN) != 0) continue;
        if (e.seen && e.value == value) return;
        printf("[LOG] %s = 0x%X\n", name, (unsigned)value);
        e.value = value;
        e.seen = 1;
        return;
    }
    // With the table full, a new name is neither stored nor printed.
    if (s_entry_count >= CHANGE_LOG_MAX_NAMES) return;
    ChangeLogEntry& e = s_entries[s_entry_count++];
    snprintf(e.name, sizeof e.name, "%s", name);
    e.value = value;
    e.seen = 1;
    printf("[LOG] %s = 0x%X\n", name, (unsigned)value);
}

void log_reset_frame() {}

void change_log_clear() {
    memset(s_entries, 0, sizeof s_entries);
    s_entry_count = 0;
}
