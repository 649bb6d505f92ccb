// The program's one PNG writer (screenshots, tile dumps): 8-bit RGB, rows
// unfiltered, the image data in stored (uncompressed) deflate blocks of at
// most 65,535 bytes behind the zlib header $78 $01. The file layout is
// stb_image_write's; the stored-block stream and the checksums come from
// here and zlib.
#pragma once

#include <cstdint>
#include <string>

// Writes a PNG of w x h pixels, row r taken from rgb + r * stride (3 bytes
// a pixel, R G B; a stride of 0 means 3 * w), replacing any file of that
// name in one step (base/file_write.h: only a regular file is replaced,
// a failed write leaves no partial file). 1 when the whole file was
// written; 0 when the size is unusable, memory runs out, or the file cannot
// be created or written, with *why (when given) set to "<path>: <reason>".
int png_write_rgb(const char* path, int w, int h, const uint8_t* rgb, int stride, std::string* why = nullptr);

// The same file's bytes in memory, into *out: 1, or 0 with *why (when given)
// set to the reason (an unusable size, memory run out).
int png_encode_rgb(int w, int h, const uint8_t* rgb, int stride, std::string* out, std::string* why = nullptr);
