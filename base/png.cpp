/*
 * Encodes an RGB picture as PNG with stb_image_write in memory, its zlib data kept as uncompressed
 * stored blocks and its chunk CRCs taken from crc32_compute; png_write_rgb then writes those bytes
 * to a path with file_write_all.
 */
#include "base/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crc32.h"
#include "base/file_write.h"
#include "base/shown.h"

namespace {

constexpr size_t STORED_BLOCK_MAX = 65535;

// zlib stream of stored blocks: header $78 $01 (deflate, 32 KB window,
// fastest level), blocks of at most 65,535 bytes (a single empty final block
// for no data), Adler-32 big-endian. stb_image_write frees the result.
unsigned char* stored_zlib(unsigned char* data, int data_len, int* out_len, int /*quality*/) {
    size_t len = data_len > 0 ? (size_t)data_len : 0;
    // Example: 100,000 bytes make 2 blocks and a total of 2+10+100,000+4 = 100,016 bytes; no data
    // still needs one empty final block.
    size_t blocks = len == 0 ? 1 : (len + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    size_t total = 2 + 5 * blocks + len + 4;
    if (total > (size_t)0x7FFFFFFF) return nullptr;
    unsigned char* z = static_cast<unsigned char*>(malloc(total));
    if (!z) return nullptr;
    size_t o = 0, pos = 0;
    z[o++] = 0x78;
    z[o++] = 0x01;
    for (size_t b = 0; b < blocks; b++) {
        size_t n = len - pos > STORED_BLOCK_MAX ? STORED_BLOCK_MAX : len - pos;
        // Block header byte: bit 0 marks the final block, and the zero type bits mean stored.
        z[o++] = b + 1 == blocks ? 1 : 0;
        // LEN little-endian, then NLEN as its one's complement, each in two bytes.
        z[o++] = (unsigned char)n;
        z[o++] = (unsigned char)(n >> 8);
        z[o++] = (unsigned char)~n;
        z[o++] = (unsigned char)(~n >> 8);
        if (n) memcpy(z + o, data + pos, n);
        o += n;
        pos += n;
    }
    // Adler-32 starts at 1, so no data gives the checksum 1.
    uLong a = adler32(1L, len ? data : Z_NULL, (uInt)len);
    z[o++] = (unsigned char)(a >> 24);
    z[o++] = (unsigned char)(a >> 16);
    z[o++] = (unsigned char)(a >> 8);
    z[o++] = (unsigned char)a;
    *out_len = (int)o;
    return z;
}

unsigned int chunk_crc(unsigned char* buffer, int len) { return crc32_compute(buffer, len > 0 ? (size_t)len : 0); }

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
// These hooks make stb call the stored-block writer and the program's CRC instead of its own.
#define STBIW_ZLIB_COMPRESS stored_zlib
#define STBIW_CRC32 chunk_crc
#include <stb_image_write.h>
#pragma GCC diagnostic pop

int png_encode_rgb(int w, int h, const uint8_t* rgb, int stride, std::string* out, std::string* why) {
    // stb_image_write counts in int: keep the row and the whole image data
    // well inside it.
    if (w < 0 || h < 0 || (w > 0 && h > 0 && !rgb) || w > (1 << 24) ||
        (h > 0 && (size_t)h * (3 * (size_t)w + 1) > ((size_t)1 << 30))) {
        if (why) *why = "no picture of that size can be written";
        return 0;
    }
    stbi_write_force_png_filter = 0;  // every row unfiltered
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgb, stride, w, h, 3, &len);
    if (!png) {
        if (why) *why = strerror(ENOMEM);
        return 0;
    }
    // The buffer comes from stb's allocator, so it is copied into out and then freed.
    out->assign(reinterpret_cast<const char*>(png), (size_t)len);
    free(png);
    return 1;
}

int png_write_rgb(const char* path, int w, int h, const uint8_t* rgb, int stride, std::string* why) {
    std::string name = path ? shown_bytes(path) : "(no file name)";
    std::string bytes, reason;
    if (!path || !png_encode_rgb(w, h, rgb, stride, &bytes, &reason)) {
        // A null path gets the size message under the name "(no file name)".
        if (why) *why = name + ": " + (path ? reason : "no picture of that size can be written");
        return 0;
    }
    return file_write_all(path, bytes.data(), bytes.size(), why);
}
