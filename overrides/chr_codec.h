// Conversion between four-grey PNG images and NES pattern tiles (16 bytes a
// tile, two bit planes), with a ".chr.bin" cache beside each PNG.
#pragma once

#include <cstdint>
#include <cstddef>

// PNG file -> pattern bytes. 0 with a new heap buffer (free() it) or -1.
int chr_decode_png(const char* path, uint8_t** out, int* out_len);
// As chr_decode_png, through the ".chr.bin" cache beside the PNG.
int chr_load_cached(const char* path, uint8_t** out, int* out_len);
// Pattern bytes (a multiple of 16, at least 16) -> four-grey RGB PNG. 0 or -1.
int chr_write_png(const char* path, const uint8_t* chr, int count);
// The cache path of a PNG path: everything from its last dot replaced by
// ".chr.bin" (appended when there is no dot). Returns 0, or -1 when it does not fit.
int chr_cache_path(const char* png_path, char* out, size_t out_size);
