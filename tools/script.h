// Input scripts: a small line-based command language that drives player 1's
// buttons, waits for frames or RAM values, checks and writes RAM, takes
// screenshots, saves and loads states and ends the program with an exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A script may hold any number of commands up to these bounds; a larger one
// is refused when it loads.
constexpr int SCRIPT_MAX_COMMANDS = 1000000;
constexpr long long SCRIPT_MAX_FILE_BYTES = 16LL * 1024 * 1024;

enum ScriptKind : int32_t {
    SCRIPT_WAIT = 0,
    SCRIPT_HOLD,
    SCRIPT_RELEASE,
    SCRIPT_TURBO_ON,
    SCRIPT_TURBO_OFF,
    SCRIPT_SCREENSHOT,
    SCRIPT_LOG,
    SCRIPT_EXIT,
    SCRIPT_WAIT_RAM8,
    SCRIPT_ASSERT_RAM8,
    SCRIPT_WRITE_RAM8,
    SCRIPT_WRITE_SRAM8,
    SCRIPT_DUMP_RAM,
    SCRIPT_SAVE_STATE,
    SCRIPT_LOAD_STATE,
    SCRIPT_TRIGGER,
    SCRIPT_TRIGGER_OFF,
};

struct ScriptCommand {
    int32_t kind;
    int32_t arg;
    uint8_t value;
    std::string text;  // file name, label or log text, whole
};

// Loads and starts a script file; 1 when it was read and accepted. 0 with a
// message when it cannot be read (the system's reason), is a directory, is
// larger than the bounds above (every byte counts), holds an EXIT code
// outside 0-255 or a file name longer than the system takes (PATH_MAX); the
// script that ran before (if any) is then left as it was.
int script_load(const char* path);
// The same from text in memory (for tools and tests); name is used in messages.
int script_load_text(const char* text, size_t len, const char* name);
// Mask of a button name ("A", "B", "SELECT", "START", "UP", "DOWN", "LEFT",
// "RIGHT"); 0 with a message for any other name.
int parse_button(const char* name);
// One frame of the script; ram is the 2 KB work RAM.
void script_tick(uint64_t frame, uint8_t* ram);
// The held mask once a script has been loaded, -1 before.
int script_get_buttons();
// The exit code asked for by the script, -1 while it runs or without one. A
// script that ends with 0 after a failed check, a timed-out RAM wait or a
// state or screenshot that could not be written or read ends with 1.
int script_check_exit();
// 1 and the file name in buf when a screenshot is pending, else 0. The name
// is the path the file goes to on this system (a relative name is placed in
// the "C:/temp" directory, a directory of the user's own: host_path()). A path that does not fit in size bytes is
// reported, dropped and counted as a failure of the script (0).
int script_wants_screenshot(char* buf, size_t size);
// The host could not write the screenshot handed out by
// script_wants_screenshot: says so and counts it as a failure of the script.
void script_screenshot_failed(const char* path);
void script_set_screenshot_prefix(const char* prefix);
int script_has_trigger_override();

// Parsed commands, for tools and tests.
int script_get_command_count();
const ScriptCommand* script_get_commands();
