// Mantra auto-fill: a known mantra, from "--password" or the first line of
// saves.txt, is typed into the game's mantra screen once it opens empty.
#pragma once

#include <cstdint>

// Characters the mantra screen holds.
constexpr int MANTRA_MAX_CHARS = 32;

// Mantra screen code of a character (A-Z 0-25, a-z 26-51, 0-9 52-61,
// "," 62, "?" 63), or -1 when it has none.
int mantra_char_code(char ch);
// The mantra given with "--password" (kept by reference).
void mantra_set_pending(const char* text);
// Reads the first line of the file as the mantra to fill in. 1 when taken.
int mantra_load_file(const char* path);
// One frame's injection attempt into the 2 KB work RAM image. Returns 1 on
// the frame that injects, 0 otherwise.
int mantra_inject(uint8_t* ram);
// The mantra still to be injected, or null.
const char* mantra_pending();
// 1 once the injection has been done.
int mantra_injected();
// Back to no mantra (for tests).
void mantra_reset();
