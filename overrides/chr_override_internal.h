// Internal interfaces shared by the graphics-override sources.
#pragma once

#include <cstdint>

#include "overrides/chr_override.h"

struct ChrOverrideEntry {
    int32_t ppu_addr;     // low 16 bits compared with an upload's start address
    int32_t length;       // below 1: any length
    uint32_t crc;         // 0: any content
    int32_t lead_bytes;   // used while loading
    int32_t trail_bytes;  // used while loading
    uint8_t* data;        // replacement bytes, owned by the entry
    int32_t data_len;
    char file[256];  // as written in the manifest
    char path[512];  // as opened
    int64_t mtime;   // seconds at load, 0 when not readable
};

constexpr int CHR_OVERRIDE_MAX = 256;
// Largest manifest file the reader accepts.
constexpr long CHR_MANIFEST_MAX_BYTES = CHR_MANIFEST_FILE_MAX;
// Largest lead or trail part of a non-tile-aligned asset (less than a tile).
constexpr int CHR_MAX_EDGE_BYTES = 15;

// Manifest reader: fills the override table, returns the entry count or -1.
int parse_manifest(const char* text);
// Whole binary file (at most CHR_PATTERN_BYTES) into a new heap buffer; the
// size, -1 when it cannot be read or is empty, -2 (said on standard error)
// when it is larger.
int read_bin_file(const char* path, uint8_t** out);

// The override table (manifest order) and the tiles directory.
extern ChrOverrideEntry g_overrides[CHR_OVERRIDE_MAX];
extern int g_override_count;
extern char g_tiles_dir[512];

// Tile dump: every finished upload passes through here.
void record_asset(uint16_t addr, const uint8_t* bytes, int len);
void chr_override_get_dump_stats(int* known, int* uploads);
void tile_dump_set_enabled(int on);
void tile_dump_reset_for_tests();
void chr_override_reset_for_tests();
