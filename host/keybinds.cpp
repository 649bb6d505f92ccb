// keybinds.ini: keyboard keys of both players, the Zapper options and the
// game-controller button masks, read over the defaults at start and
// generated with the defaults and comments when the file is missing.
#include "host/keybinds.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "base/file_write.h"
#include "base/settings_file.h"
#include "base/shown.h"

namespace {

constexpr int PATH_CAP = 512;
constexpr int LINE_CAP = 256;  // 255 characters and the terminator

// Field order follows KeyBinds: both players' scancodes in s_buttons order, the Zapper mouse and
// crosshair off, then each pad with its button masks, a deadzone of 16000 and analog on.
// keybinds_reset_defaults copies it back.
const KeyBinds DEFAULT_BINDS = {
    {29, 27, 43, 40, 82, 81, 80, 79},
    {14, 15, 229, 49, 26, 22, 4, 7},
    0,
    0,
    {{0x0003, 0x000C, 0x0010, 0x0040, 0x0800, 0x1000, 0x2000, 0x4000}, 16000, 1},
    {{0x0003, 0x000C, 0x0010, 0x0040, 0x0800, 0x1000, 0x2000, 0x4000}, 16000, 1},
};

struct ButtonName {
    const char* name;
    int index;
};

// SEC_NONE holds before the first header and SEC_OTHER after an unknown one; apply_line drops
// every line under either.
enum Section { SEC_NONE, SEC_OTHER, SEC_PLAYER1, SEC_PLAYER2, SEC_ZAPPER, SEC_GAMEPAD1, SEC_GAMEPAD2 };

struct FallbackKey {
    const char* word;
    int scancode;
};

// Tried only when SDL's name lookup gives no scancode; the compare is exact, so only these
// lowercase spellings match here.
const FallbackKey FALLBACK_KEYS[] = {
    {"enter", 40},   {"return", 40},  {"tab", 43},       {"space", 44},
    {"lshift", 225}, {"rshift", 229}, {"backslash", 49}, {"escape", 41},
};

}  // namespace

// Starts as DEFAULT_BINDS; read_file then overwrites it line by line, so any binding the file
// leaves out or gets wrong keeps its earlier value.
static KeyBinds s_binds = DEFAULT_BINDS;

// Index i is the binding's place in the controller byte (bit 0x80 >> i). The list order is also
// the order generate_file writes the lines in, and the null entry ends every loop over it.
static const ButtonName s_buttons[] = {
    {"a", 0}, {"b", 1}, {"select", 2}, {"start", 3}, {"up", 4}, {"down", 5}, {"left", 6}, {"right", 7}, {nullptr, -1},
};

// Empty until build_path runs, and still empty when the built path would not fit; keybinds_init
// then uses no file.
static char s_ini_path[PATH_CAP] = "";

// Trailing white space goes first, so len is the final length, and the memmove then shifts the
// rest down with its terminator (len - start + 1 bytes). A string of only spaces ends with len 0
// and start 0, so nothing moves.
static void trim(char* text) {
    size_t len = strlen(text);
    while (len > 0 && isspace((unsigned char)text[len - 1])) text[--len] = '\0';
    size_t start = 0;
    while (text[start] && isspace((unsigned char)text[start])) start++;
    if (start > 0) memmove(text, text + start, len - start + 1);
}

static void lower_ascii(char* text) {
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z') *text = (char)(*text - 'A' + 'a');
}

static int button_index(const char* key) {
    for (const ButtonName* b = s_buttons; b->name; b++)
        if (strcmp(b->name, key) == 0) return b->index;
    return -1;
}

// Only the exact words true, 1 and yes count. Callers lowercase the value first, so TRUE works,
// but on or 2 give 0.
static int truthy(const char* value) {
    return strcmp(value, "true") == 0 || strcmp(value, "1") == 0 || strcmp(value, "yes") == 0;
}

static int key_scancode(const char* value) {
    int sc = (int)SDL_GetScancodeFromName(value);
    if (sc != 0) return sc;
    for (const FallbackKey& f : FALLBACK_KEYS)
        if (strcmp(f.word, value) == 0) return f.scancode;
    return 0;
}

// The value is copied into 160 bytes, so anything past 159 characters is cut, then split on
// commas, spaces and tabs. A word SDL names as controller button b sets bit b; an unknown word,
// none included, adds nothing, so none alone gives mask 0 and unbinds the button.
static uint32_t parse_button_mask(const char* value) {
    char buf[160];
    snprintf(buf, sizeof buf, "%s", value);
    lower_ascii(buf);
    uint32_t mask = 0;
    char* save = nullptr;
    for (char* word = strtok_r(buf, ", \t", &save); word; word = strtok_r(nullptr, ", \t", &save)) {
        int b = (int)SDL_GameControllerGetButtonFromString(word);
        if (b >= 0 && b <= 31) mask |= 1u << b;
    }
    return mask;
}

// Names are compared as written, not lowercased, so [Player1] is SEC_OTHER and its lines are
// dropped.
static Section section_of(const char* name) {
    if (strcmp(name, "player1") == 0) return SEC_PLAYER1;
    if (strcmp(name, "player2") == 0) return SEC_PLAYER2;
    if (strcmp(name, "zapper") == 0) return SEC_ZAPPER;
    if (strcmp(name, "gamepad1") == 0) return SEC_GAMEPAD1;
    if (strcmp(name, "gamepad2") == 0) return SEC_GAMEPAD2;
    return SEC_OTHER;
}

// Keys arrive lowercased from read_file; values keep their case, which SDL's key-name lookup
// ignores and the Zapper and analog branches lower themselves.
static void apply_line(Section sec, char* key, char* value) {
    switch (sec) {
    case SEC_PLAYER1:
    case SEC_PLAYER2: {
        int idx = button_index(key);
        if (idx < 0) return;
        int sc = key_scancode(value);
        if (sc == 0) return;
        (sec == SEC_PLAYER1 ? s_binds.p1_keys : s_binds.p2_keys)[idx] = sc;
        return;
    }
    case SEC_ZAPPER:
        lower_ascii(value);
        if (strcmp(key, "mouse") == 0)
            s_binds.zapper_mouse = truthy(value);
        else if (strcmp(key, "crosshair") == 0)
            s_binds.zapper_crosshair = truthy(value);
        return;
    case SEC_GAMEPAD1:
    case SEC_GAMEPAD2: {
        GamepadBinds& pad = sec == SEC_GAMEPAD1 ? s_binds.pad1 : s_binds.pad2;
        if (strcmp(key, "deadzone") == 0) {
            // strtol gives 0 for text without leading digits; the clamp matters where long is
            // wider than 32 bits, e.g. 9999999999 becomes 2147483647.
            long v = strtol(value, nullptr, 10);
            pad.deadzone = (int32_t)(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
        } else if (strcmp(key, "analog") == 0) {
            // Lowering a 16-byte copy means only the first 15 characters decide.
            char buf[16];
            snprintf(buf, sizeof buf, "%s", value);
            lower_ascii(buf);
            pad.analog = truthy(buf);
        } else {
            // Any other button word replaces that button's whole mask.
            int idx = button_index(key);
            if (idx >= 0) pad.buttons[idx] = parse_button_mask(value);
        }
        return;
    }
    default: return;
    }
}

// Reads one line (its line feed left out) into line[LINE_CAP]; false at the
// end of the file. A line longer than LINE_CAP - 1 characters is read to its
// end and dropped: *too_long is set and line is empty, so its tail never
// passes for a line of its own.
static bool get_line(FILE* f, char* line, bool* too_long) {
    size_t n = 0;
    int ch = EOF;
    *too_long = false;
    // Once LINE_CAP - 1 characters are stored, the loop still reads on to the line feed, so the
    // next call starts at the next line. Example: 300 characters and then a line feed store 255,
    // set *too_long, and come back as an empty line.
    while ((ch = fgetc(f)) != EOF && ch != '\n') {
        // CRs past a full line (its CR LF) are its end, not more of it.
        if (n < LINE_CAP - 1)
            line[n++] = (char)ch;
        else if (ch != '\r')
            *too_long = true;
    }
    // A CR inside the first 255 characters stays in line, and trim removes it as white space.
    line[*too_long ? 0 : n] = '\0';
    // A last line without a line feed still counts, and an empty file gives no lines.
    return ch != EOF || n > 0 || *too_long;
}

static void read_file(FILE* f) {
    char line[LINE_CAP];
    Section sec = SEC_NONE;
    // Dropped lines are counted too, so the warning's number matches the line in the file.
    long number = 0;
    bool too_long = false;
    while (get_line(f, line, &too_long)) {
        number++;
        if (too_long) {
            fprintf(stderr, "[Keybinds] %s: line %ld is longer than %d characters; it is ignored\n",
                    shown_bytes(s_ini_path).c_str(), number, LINE_CAP - 1);
            continue;
        }
        trim(line);
        // After trimming, a line starting with # or ; is a comment; a # later in a line stays part
        // of the value.
        if (line[0] == '\0' || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            char* name = line + 1;
            char* end = strchr(name, ']');
            if (end) *end = '\0';
            sec = section_of(name);
            continue;
        }
        char* eq = strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        char* key = line;
        char* value = eq + 1;
        trim(key);
        trim(value);
        lower_ascii(key);
        apply_line(sec, key, value);
    }
}

static void put(FileWriter& f, const char* text) { f.write(text, strlen(text)); }

static void write_player(FileWriter& f, const char* section, const int32_t* keys) {
    f.print("[%s]\n", section);
    for (const ButtonName* b = s_buttons; b->name; b++) {
        // A scancode SDL has no name for is written as Unknown. key_scancode reads that back as 0,
        // so the line keeps that button's default.
        const char* name = SDL_GetScancodeName((SDL_Scancode)keys[b->index]);
        f.print("%s = %s\n", b->name, (name && name[0]) ? name : "Unknown");
    }
    f.write("\n", 1);
}

static void write_pad(FileWriter& f, const char* section, const GamepadBinds* pad) {
    f.print("[%s]\n", section);
    for (const ButtonName* b = s_buttons; b->name; b++) {
        char list[160] = "";
        size_t len = 0;
        // Only bits 0 to 20 are listed, each by SDL's name; bits with no name are skipped.
        for (int n = 0; n <= 20; n++) {
            if (!(pad->buttons[b->index] & (1u << n))) continue;
            const char* name = SDL_GameControllerGetStringForButton((SDL_GameControllerButton)n);
            if (!name) continue;
            int w = snprintf(list + len, sizeof list - len, "%s%s", len ? "," : "", name);
            if (w < 0) break;
            len += (size_t)w;
            // snprintf returns the length it wanted, so len is clamped to the buffer's last byte.
            // An empty list is written as none, which parse_button_mask reads back as mask 0.
            if (len >= sizeof list - 1) {
                len = sizeof list - 1;
                break;
            }
        }
        f.print("%s = %s\n", b->name, len ? list : "none");
    }
    f.print("deadzone = %d\n", (int)pad->deadzone);
    f.print("analog = %s\n", pad->analog ? "true" : "false");
    f.write("\n", 1);
}

static int generate_file() {
    FileWriter f;
    if (!f.open(s_ini_path, FileKind::Other, FileUse::Setting)) {
        fprintf(stderr, "[Keybinds] Cannot generate %s; the default bindings stay in force\n", f.why().c_str());
        return 0;
    }
    put(f, "# NES Controller Keybinds\n"
        "# Edit key names to customize. Use SDL key names.\n"
        "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
        "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n\n");
    write_player(f, "player1", s_binds.p1_keys);
    write_player(f, "player2", s_binds.p2_keys);
    put(f, "[zapper]\n"
        "# Set mouse = true to use the mouse as a Zapper light gun.\n"
        "# Left click = trigger, mouse position = aim point.\n"
        "mouse = false\n"
        "# Set crosshair = true to show a crosshair at the aim point.\n"
        "crosshair = false\n\n");
    put(f, "# Gamepad bindings (SDL game-controller button names).\n"
        "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
        "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
        "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
        "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
        "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n\n");
    write_pad(f, "gamepad1", &s_binds.pad1);
    write_pad(f, "gamepad2", &s_binds.pad2);
    if (!f.commit()) {
        // No file is left, so the next start generates it again.
        fprintf(stderr, "[Keybinds] Cannot generate %s; the default bindings stay in force\n", f.why().c_str());
        return 0;
    }
    printf("[Keybinds] Generated %s\n", shown_bytes(s_ini_path).c_str());
    return 1;
}

static void build_path(const char* program_path) {
    s_ini_path[0] = '\0';
    if (!program_path) {
        snprintf(s_ini_path, sizeof s_ini_path, "keybinds.ini");
        return;
    }
    const char* sep = nullptr;
    for (const char* p = program_path; *p; p++)
        if (*p == '/' || *p == '\\') sep = p;
    if (!sep) {
        snprintf(s_ini_path, sizeof s_ini_path, "keybinds.ini");
        return;
    }
    size_t k = (size_t)(sep - program_path);
    // Copying k + 1 directory bytes and 13 name bytes with the terminator takes k + 14 bytes.
    if (k + 14 > 511) return;  // would not fit: no file, defaults stay
    memcpy(s_ini_path, program_path, k + 1);
    memcpy(s_ini_path + k + 1, "keybinds.ini", 13);
}

int keybinds_init(const char* program_path) {
    build_path(program_path);
    if (s_ini_path[0] == '\0') return 0;
    // Only a missing file is generated: one that is there but cannot be
    // read (or is no regular file: a FIFO is never waited on, a directory
    // never taken for an empty file) keeps the user's bindings.
    struct stat st;
    // When stat fails with any other error, or succeeds, the path goes on to the read below.
    // generate_file's result is returned, so a failed write returns 0.
    if (stat(s_ini_path, &st) != 0 && errno == ENOENT) return generate_file();
    // Nor is one another user left there (or one others can write) read or
    // replaced: the defaults stay, and the file stays as it is.
    std::string why;
    FILE* f = file_open_read(s_ini_path, &why, FILE_TEXT_MAX_BYTES);
    if (f && !settings_file_trusted(fileno(f), s_ini_path, &why)) {
        fclose(f);
        f = nullptr;
    }
    if (!f) {
        fprintf(stderr, "[Keybinds] Cannot read %s: %s; the default bindings stay in force\n",
                shown_bytes(s_ini_path).c_str(), why.c_str());
        return 0;
    }
    read_file(f);
    fclose(f);
    printf("[Keybinds] Loaded %s\n", shown_bytes(s_ini_path).c_str());
    return 1;
}

uint8_t keybinds_read_player(const uint8_t* keyboard_state, int player) {
    if (!keyboard_state) return 0;
    const int32_t* keys = player == 1 ? s_binds.p1_keys : s_binds.p2_keys;
    uint8_t byte = 0;
    // With player 1's up key (index 4) held, the result is 0x80 >> 4 = 0x08. A scancode of 0, or
    // one at or past SDL_NUM_SCANCODES, is skipped, which keeps the index inside SDL's state
    // array.
    for (int i = 0; i < KEYBINDS_BUTTONS; i++) {
        int sc = keys[i];
        if (sc > 0 && sc < SDL_NUM_SCANCODES && keyboard_state[sc]) byte |= (uint8_t)(0x80 >> i);
    }
    return byte;
}

const GamepadBinds* keybinds_get_pad(int player) { return player == 1 ? &s_binds.pad1 : &s_binds.pad2; }

int keybinds_zapper_mouse() { return s_binds.zapper_mouse; }

int keybinds_zapper_crosshair() { return s_binds.zapper_crosshair; }

const KeyBinds* keybinds_get() { return &s_binds; }

const char* keybinds_ini_path() { return s_ini_path; }

void keybinds_reset_defaults() { s_binds = DEFAULT_BINDS; }
