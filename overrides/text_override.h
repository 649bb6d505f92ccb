// Text overrides: text patches written into the loaded PRG banks from a JSON
// file, in one of the registered encodings, and queue text patterns.
#pragma once

#include <cstdint>

typedef uint8_t (*text_encoder_fn)(char c);

void text_override_init();
void text_override_register_encoding(const char* name, text_encoder_fn encoder, uint8_t terminator);
int text_override_load_json(const char* path);
void text_override_reload_if_changed();
void text_override_apply();
