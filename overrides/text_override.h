// Text overrides: text patches written into the loaded PRG banks from a JSON
// file, in one of the registered encodings, and queue text patterns.
#pragma once

#include <cstdint>

// One character to one byte; $FF when the character cannot be encoded.
typedef uint8_t (*text_encoder_fn)(char c);

void text_override_init();
void text_override_register_encoding(const char* name, text_encoder_fn encoder, uint8_t terminator);
text_encoder_fn text_override_find_encoding(const char* name);
// The longest path of the file (it is kept for the reload).
constexpr unsigned TEXT_OVERRIDE_PATH_MAX = 511;
// Applies every patch of the file; the number applied, or -1 (a path longer
// than TEXT_OVERRIDE_PATH_MAX too: never cut to another file's).
int text_override_load_json(const char* path);
void text_override_reload_if_changed();

// Patches into the loaded image of a PRG bank at a CPU address $8000-$BFFF.
// 1 when the bytes were written, 0 when the patch was refused.
int text_override_patch_prg(int bank, uint16_t addr, const uint8_t* bytes, int count);
int text_override_patch_prg_ascii(int bank, uint16_t addr, const char* text, text_encoder_fn encoder, int terminator);
int text_override_patch_prg_auto(int bank, uint16_t addr, const char* text, text_encoder_fn encoder, int terminator);
// The position after one JSON value, or null when it is malformed.
const char* json_skip_value(const char* p);

// Text patterns: tile numbers rewritten wherever a pattern occurs in bytes
// handed over by the game layer (the data of its transfer-queue records).
void text_override_register(const uint8_t* pattern, int pattern_len, const uint8_t* replacement, int replacement_len);
int text_override_register_ascii(const char* pattern, const char* replacement, text_encoder_fn encoder);
// Patterns registered so far.
int text_override_pattern_count();
// Rewrites every occurrence of each pattern within len bytes of a 256-byte
// ring, starting at start and wrapping from the last byte to the first. A
// replacement shorter than its pattern is padded with $20, a longer one cut.
void text_override_apply_ring(uint8_t* ring, uint8_t start, int len);
