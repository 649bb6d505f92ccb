// Graphics overrides: capture of pattern uploads and their replacement from
// files listed in a manifest, tile dumps and the PNG tile cache.
#pragma once

#include <cstddef>
#include <cstdint>

void chr_override_init();
int chr_override_active();
void chr_override_on_ppuaddr(uint16_t addr);
void chr_override_on_chr_write(uint16_t addr, uint8_t value);
void chr_rom_callback(uint8_t* data, int len, void* user);
// Converts every "*.png" of the directory into its ".chr.bin" cache: the
// number converted, -1 when the directory cannot be opened, or -2 when no
// file may be written there (a link on the way to it that another user
// planted in a shared directory), both said on standard error. *failed (when
// given) counts the PNGs that could not be read, each named on standard
// error.
int chr_override_compile_dir(const char* directory, int* failed = nullptr);
void chr_override_set_dump(int on);
// The longest tiles directory name: "<directory>/manifest.json" and the
// names of the files in it are kept in buffers of 512 bytes.
constexpr size_t CHR_TILES_DIR_MAX = 511 - 14;
// Reads <directory>/manifest.json: the number of overrides loaded, 0 when
// there is none, -1 when it cannot be read (or the directory's name is longer
// than CHR_TILES_DIR_MAX: never cut to another directory's), said.
int chr_override_load_manifest(const char* directory);
void chr_override_reload_if_changed();
// Largest manifest file read.
constexpr long CHR_MANIFEST_FILE_MAX = 4 * 1024 * 1024;
// The manifest was found by its name, not given: it (and every reload of it)
// is read only when it is the user's own and nobody else can write it (the
// rule of base/settings_file.h). Off again at chr_override_reset_for_tests.
void chr_override_manifest_found(int on);
void chr_override_frame_end();
// Assets known to the tile dump and uploads seen since start (either may be null).
void chr_override_get_dump_stats(int* known, int* uploads);
