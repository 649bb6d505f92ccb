// Conversion between four-grey PNG images and NES pattern tiles (16 bytes a
// tile, two bit planes), with a ".chr.bin" cache beside each PNG.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

// Pattern memory: the most tile bytes an image can usefully hold.
constexpr int CHR_PATTERN_BYTES = 0x2000;
// Largest image the codec decodes (pixels: four to a pattern byte).
constexpr long long CHR_PNG_MAX_PIXELS = (long long)CHR_PATTERN_BYTES * 4;
// Largest PNG file the codec reads.
constexpr long CHR_PNG_MAX_FILE_BYTES = 16L * 1024 * 1024;

// PNG file -> pattern bytes. 0 with a new heap buffer (free() it) or -1.
int chr_decode_png(const char* path, uint8_t** out, int* out_len);
// As chr_decode_png, through the ".chr.bin" cache beside the PNG. The cache
// is used only where it resolves inside root (links followed); elsewhere it
// is neither read nor written. chr_load_cached takes the PNG's directory.
int chr_load_cached_in(const char* path, const char* root, uint8_t** out, int* out_len);
int chr_load_cached(const char* path, uint8_t** out, int* out_len);
// Pattern bytes (a multiple of 16, at least 16) -> four-grey RGB PNG. 0 or -1.
int chr_write_png(const char* path, const uint8_t* chr, int count);
// The file chr_write_png would write, as bytes in *out. 0 or -1.
int chr_png_bytes(const uint8_t* chr, int count, std::string* out);
// The cache path of a PNG path: everything from its last dot replaced by
// ".chr.bin" (appended when there is no dot). Returns 0, or -1 when it does not fit.
int chr_cache_path(const char* png_path, char* out, size_t out_size);
