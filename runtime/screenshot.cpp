/*
 * Turns 0xAARRGGBB pixels into packed RGB in one static 512 x 240 staging buffer and passes them
 * to the PNG writer or the in-memory encoder. Each conversion overwrites the buffer's previous
 * contents. Sizes the buffer cannot hold are refused before anything is converted. The framebuffer
 * entry points take g_render_width x 240.
 */
#include "runtime/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/file_write.h"
#include "base/png.h"
#include "base/shown.h"
#include "runtime/ppu/ppu.h"

static constexpr int STAGING_W = 512;
static constexpr int STAGING_H = 240;
static uint8_t s_staging_rgb[STAGING_W * STAGING_H * 3];

// Writes the picture at the place the path means; a failure is said on
// standard error with its reason.
static int write_shot(const char* path, int w, int h, const uint8_t* rgb, int stride) {
    std::string why;
    std::string real = host_path(path);
    // A null path is passed on as null rather than as host_path's result.
    if (png_write_rgb(path ? real.c_str() : nullptr, w, h, rgb, stride, &why)) return 1;
    fprintf(stderr, "[Shot] %s\n", why.c_str());
    return 0;
}

int save_png(const char* path, int w, int h, const uint8_t* rgb, int stride) {
    return write_shot(path, w, h, rgb, stride);
}

// src_pitch counts pixels and the output rows are packed at w * 3 bytes. The alpha byte is
// dropped, so 0xFF102030 becomes 10 20 30.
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

int screenshot_save_argb(const char* path, const uint32_t* argb, int w, int h) {
    // A zero width or height passes this check and goes on to the writer.
    if (!argb || w < 0 || h < 0 || w > STAGING_W || h > STAGING_H) {
        fprintf(stderr, "[Shot] %s: no picture of %d x %d can be written\n",
                path ? shown_bytes(path).c_str() : "(no file name)", w, h);
        return 0;
    }
    argb_to_rgb(argb, w, h, w, s_staging_rgb);
    return write_shot(path, w, h, s_staging_rgb, w * 3);
}

int screenshot_save(const char* path) {
    int w = g_render_width;
    // The height is fixed at 240, so only the width needs checking against the staging buffer.
    if (w < 0 || w > STAGING_W) {
        fprintf(stderr, "[Shot] %s: no picture of %d x 240 can be written\n",
                path ? shown_bytes(path).c_str() : "(no file name)", w);
        return 0;
    }
    argb_to_rgb(g_framebuf, w, 240, w, s_staging_rgb);
    return write_shot(path, w, 240, s_staging_rgb, w * 3);
}

int screenshot_png(std::string* png, std::string* why) {
    int w = g_render_width;
    // Unlike the file writers, a zero width is refused here as well.
    if (w <= 0 || w > STAGING_W) {
        *why = "no picture of " + std::to_string(w) + " x 240 can be written";
        return 0;
    }
    argb_to_rgb(g_framebuf, w, 240, w, s_staging_rgb);
    // On failure the encoder's own reason is left in *why.
    return png_encode_rgb(w, 240, s_staging_rgb, w * 3, png, why);
}
