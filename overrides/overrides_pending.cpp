// Placeholder bodies until the overrides land: nothing is active.
#include "overrides/chr_override.h"
#include "overrides/text_override.h"

// These bodies do nothing. Because active reports 0 and loading reports 0 overrides, every caller
// sees the overrides as off.
void chr_override_init() {}
int chr_override_active() { return 0; }
void chr_override_on_ppuaddr(uint16_t) {}
void chr_override_on_chr_write(uint16_t, uint8_t) {}
void chr_rom_callback(uint8_t*, size_t, void*) {}
// Reports -1, the directory-cannot-be-opened result.
int chr_override_compile_dir(const char*) { return -1; }
void chr_override_set_dump(int) {}
int chr_override_load_manifest(const char*) { return 0; }
void chr_override_reload_if_changed() {}
void chr_override_frame_end() {}

// The text side does nothing either, and loading the JSON always reports -1.
void text_override_init() {}
void text_override_register_encoding(const char*, text_encoder_fn, uint8_t) {}
int text_override_load_json(const char*) { return -1; }
void text_override_reload_if_changed() {}
void text_override_apply() {}
