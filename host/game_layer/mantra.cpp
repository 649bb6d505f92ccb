// Mantra auto-fill. The mantra to type comes from "--password" or from the
// first line of saves.txt; it is written into the mantra screen's entry
// slots once the screen is open and empty, and one transfer record per
// character makes the characters appear.
//
// Two deliberate choices keep the injection safe:
//  - the mantra screen holds 32 characters, so up to 32 are taken (a full
//    mantra is longer than 24);
//  - the records are appended only when the transfer ring has room for all
//    of them without overrunning unread records; otherwise the injection
//    waits for a later frame.
#include "host/game_layer/mantra.h"
#include "host/game_layer/xfer_queue.h"
#include "base/file_write.h"
#include "base/settings_file.h"
#include "base/shown.h"

#include <cstdio>
#include <cstring>

#include "game/ram.h"
#include "game/wait_place.h"

static const char* s_pending_mantra = nullptr;
static char s_saves_mantra[MANTRA_MAX_CHARS + 1];
static char s_clean_mantra[MANTRA_MAX_CHARS + 1];
static int s_mantra_injected = 0;

int mantra_char_code(char ch) {
    unsigned char c = (unsigned char)ch;
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
    if (c >= '0' && c <= '9') return 52 + (c - '0');
    if (c == ',') return 62;
    if (c == '?') return 63;
    return -1;
}

void mantra_set_pending(const char* text) { s_pending_mantra = text; }

int mantra_load_file(const char* path) {
    FILE* f = file_open_setting(path, "[Password] ", "ignored", FILE_TEXT_MAX_BYTES);
    if (!f) return 0;
    file_write_protect(path, "saves.txt");
    char line[256];
    size_t len = 0;
    int ch;
    while (len < 255 && (ch = fgetc(f)) != EOF) {
        line[len++] = (char)ch;
        if (ch == '\n') break;
    }
    fclose(f);
    line[len] = '\0';
    while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == '\n')) line[--len] = '\0';
    if (len == 0) return 0;
    // A line that cannot be typed whole is not taken, and the run says why.
    if (len > (size_t)MANTRA_MAX_CHARS) {
        fprintf(stderr,
                "[Password] %s: the first line is longer than the %d characters the mantra screen holds: not taken\n",
                shown_bytes(path).c_str(), MANTRA_MAX_CHARS);
        return 0;
    }
    for (size_t i = 0; i < len; i++) {
        if (mantra_char_code(line[i]) >= 0) continue;
        unsigned char c = (unsigned char)line[i];
        if (c >= 0x20 && c < 0x7F)
            fprintf(stderr, "[Password] %s: '%c' at position %zu cannot be typed on the mantra screen: not taken\n",
                    shown_bytes(path).c_str(), c, i + 1);
        else
            fprintf(stderr,
                    "[Password] %s: byte $%02X at position %zu cannot be typed on the mantra screen: not taken\n",
                    shown_bytes(path).c_str(), c, i + 1);
        return 0;
    }
    memcpy(s_saves_mantra, line, len + 1);
    s_pending_mantra = s_saves_mantra;
    printf("[Password] Loaded mantra from saves.txt: \"%s\"\n", s_saves_mantra);
    return 1;
}

// The mantra screen's loop is waiting for a frame: its frame wait is the
// place the game names now. This keeps the fill out of the screen's set-up
// and out of play, where the room map fills $0600-$06FF.
static int mantra_screen_waiting() { return g_wait_place == WAIT_MANTRA; }

int mantra_inject(uint8_t* ram) {
    if (!s_pending_mantra || s_mantra_injected) return 0;
    if (!mantra_screen_waiting()) return 0;

    // Clean the pending text (spaces left out, at most 32 characters). The
    // source may be the clean buffer itself, so build into a scratch copy.
    char clean[MANTRA_MAX_CHARS + 1];
    int n = 0;
    for (const char* p = s_pending_mantra; *p && n < MANTRA_MAX_CHARS; p++)
        if (*p != ' ') clean[n++] = *p;
    clean[n] = '\0';
    memcpy(s_clean_mantra, clean, (size_t)n + 1);
    s_pending_mantra = s_clean_mantra;
    if (n == 0) return 0;

    uint8_t capacity = ram[MANTRA_CAPACITY];
    if (capacity == 0 || ram[MANTRA_COUNT] != 0 || ram[MANTRA_ENTRY] != 0xFF) return 0;

    // Room in the ring: the unread bytes plus the new records must stay
    // below 256 (a full ring would look empty).
    if (xfer_queue_unread(ram) + 4 * n > 255) return 0;

    for (int i = 0; i < n; i++) {
        int code = mantra_char_code(s_clean_mantra[i]);
        if (code < 0) {
            fprintf(stderr, "[Password] Unknown char '%c' at pos %d \xE2\x80\x94 aborted\n", s_clean_mantra[i], i);
            return 0;
        }
        ram[MANTRA_ENTRY + i] = (uint8_t)code;
    }
    for (int i = n; i < capacity; i++) ram[MANTRA_ENTRY + i] = 0xFF;
    // A full entry leaves the cursor on the first character, as the
    // screen's own typing does.
    ram[MANTRA_POS] = (uint8_t)(n >= capacity ? 0 : n);
    ram[MANTRA_COUNT] = (uint8_t)n;

    for (int i = 0; i < n; i++) {
        const uint8_t ch = (uint8_t)s_clean_mantra[i];
        xfer_queue_append(ram, (uint16_t)(0x2100 + (i < 16 ? 0x28 + i : 0x38 + i)), &ch, 1);
    }

    s_mantra_injected = 1;
    printf("[Password] Injected \"%s\" (%d chars)\n", s_clean_mantra, n);
    return 1;
}

const char* mantra_pending() { return s_pending_mantra; }

int mantra_injected() { return s_mantra_injected; }

void mantra_reset() {
    s_pending_mantra = nullptr;
    s_saves_mantra[0] = '\0';
    s_clean_mantra[0] = '\0';
    s_mantra_injected = 0;
}
