// Screenshots as PNG files, written by a small writer of our own: RGB rows
// in stored (uncompressed) deflate blocks, Adler-32 and CRC-32 computed here.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes an 8-bit RGB PNG of w x h pixels; row r starts at rgb + r * stride.
// Replaces any file of that name. Returns 1 when the whole file was written,
// 0 when it could not be created or written (or the size is unusable).
int stbi_write_png(const char* path, int w, int h, const uint8_t* rgb, int stride);
// The chunk writer stbi__write_chunk (length, type, data, CRC of type and
// data) is shared with the graphics overrides' PNG writer and declared in
// overrides/chr_codec.h.
// Same as stbi_write_png.
int save_png(const char* path, int w, int h, const uint8_t* rgb, int stride);
// Converts w x h 0xAARRGGBB pixels (at most 512 x 240) and writes them.
int runner_save_argb_png(const char* path, const uint32_t* argb, int w, int h);
// Writes the framebuffer (g_render_width x 240). 1 saved, 0 failed.
int runner_screenshot(const char* path);

// Adler-32 of len bytes (the zlib checksum).
uint32_t png_adler32(const uint8_t* data, size_t len);
