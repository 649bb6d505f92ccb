/*
 * Saves pixel data as uncompressed PNG files. ARGB pixels are first converted into a static 512 x
 * 240 RGB staging buffer, which runner_save_argb_png and runner_screenshot share, so their calls
 * must not overlap. stbi_write_png then puts a filter byte before each row and splits the rows
 * into stored deflate blocks inside a zlib stream. That stream goes out as one IDAT chunk between
 * IHDR and IEND.
 */
#include "host/screenshot.h"

#include <cstdlib>
#include <cstring>

#include "runtime/crc32.h"
#include "overrides/chr_codec.h"
#include "runtime/ppu/ppu.h"

// Room for the widest accepted image at 3 bytes a pixel; anything wider or taller is refused
// rather than converted.
static constexpr int STAGING_W = 512;
static constexpr int STAGING_H = 240;
static uint8_t s_staging_rgb[STAGING_W * STAGING_H * 3];

// Largest uncompressed image data accepted (far above any screenshot).
static constexpr size_t PNG_MAX_RAW = (size_t)1 << 30;
// A stored deflate block records its length in 16 bits, so the raw rows are cut into pieces of at
// most this many bytes.
static constexpr size_t STORED_BLOCK_MAX = 65535;

// Both sums are reduced modulo 65521 after every byte, so each stays below 16 bits and they pack
// into one word with s2 in the high half.
uint32_t png_adler32(const uint8_t* data, size_t len) {
    uint32_t s1 = 1, s2 = 0;
    for (size_t i = 0; i < len; i++) {
        s1 = (s1 + data[i]) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    return (s2 << 16) | s1;
}

static void put_be32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

int stbi_write_png(const char* path, int w, int h, const uint8_t* rgb, int stride) {
    if (!path || w < 0 || h < 0 || (w > 0 && h > 0 && !rgb)) return 0;
    size_t row = 3 * (size_t)w + 1;
    if ((size_t)h > PNG_MAX_RAW / row) return 0;
    size_t raw_len = (size_t)h * row;
    size_t blocks = raw_len == 0 ? 1 : (raw_len + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    // For w = 256 and h = 240, raw_len is 240 * 769 = 184560, which needs 3 blocks. z_len is then
    // 2 + 15 + 184560 + 4 = 184581: the zlib header, 5 header bytes a block, the data and the
    // Adler-32 trailer.
    size_t z_len = 2 + 5 * blocks + raw_len + 4;

    FILE* f = fopen(path, "wb");
    if (!f) return 0;

    uint8_t* raw = static_cast<uint8_t*>(malloc(raw_len ? raw_len : 1));
    uint8_t* z = static_cast<uint8_t*>(malloc(z_len));
    if (!raw || !z) {
        free(raw);
        free(z);
        fclose(f);
        return 0;
    }
    for (int r = 0; r < h; r++) {
        uint8_t* dst = raw + (size_t)r * row;
        dst[0] = 0;  // filter: none
        if (w > 0) memcpy(dst + 1, rgb + (ptrdiff_t)r * stride, 3 * (size_t)w);
    }

    size_t o = 0;
    z[o++] = 0x78;
    z[o++] = 0x01;
    size_t left = raw_len, pos = 0;
    for (size_t b = 0; b < blocks; b++) {
        size_t n = left > STORED_BLOCK_MAX ? STORED_BLOCK_MAX : left;
        // Only the last block sets the final-block bit; the type bits stay 0, meaning stored. The
        // length and its ones' complement follow, each low byte first.
        z[o++] = b + 1 == blocks ? 1 : 0;
        z[o++] = (uint8_t)n;
        z[o++] = (uint8_t)(n >> 8);
        z[o++] = (uint8_t)~n;
        z[o++] = (uint8_t)(~n >> 8);
        memcpy(z + o, raw + pos, n);
        o += n;
        pos += n;
        left -= n;
    }
    put_be32(z + o, png_adler32(raw, raw_len));
    o += 4;

    static const uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t ihdr[13];
    put_be32(ihdr, (uint32_t)w);
    put_be32(ihdr + 4, (uint32_t)h);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 2;   // colour type RGB
    ihdr[10] = 0;  // compression
    ihdr[11] = 0;  // filter
    ihdr[12] = 0;  // interlace

    int ok = fwrite(sig, 1, 8, f) == 8;
    stbi__write_chunk(f, "IHDR", ihdr, 13);
    stbi__write_chunk(f, "IDAT", z, (uint32_t)o);
    stbi__write_chunk(f, "IEND", nullptr, 0);
    ok &= fflush(f) == 0 && !ferror(f);
    ok &= fclose(f) == 0;
    free(raw);
    free(z);
    return ok;
}

int save_png(const char* path, int w, int h, const uint8_t* rgb, int stride) {
    return stbi_write_png(path, w, h, rgb, stride);
}

static void argb_to_rgb(const uint32_t* src, int w, int h, int src_pitch, uint8_t* dst) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t p = src[(size_t)y * src_pitch + x];
            uint8_t* d = dst + ((size_t)y * w + x) * 3;
            d[0] = (uint8_t)(p >> 16);
            d[1] = (uint8_t)(p >> 8);
            d[2] = (uint8_t)p;
        }
}

int runner_save_argb_png(const char* path, const uint32_t* argb, int w, int h) {
    if (!argb || w < 0 || h < 0 || w > STAGING_W || h > STAGING_H) return 0;
    argb_to_rgb(argb, w, h, w, s_staging_rgb);
    return stbi_write_png(path, w, h, s_staging_rgb, w * 3);
}

int runner_screenshot(const char* path) {
    int w = g_render_width;
    if (w < 0 || w > STAGING_W) return 0;
    argb_to_rgb(s_framebuf, w, 240, w, s_staging_rgb);
    return stbi_write_png(path, w, 240, s_staging_rgb, w * 3);
}
