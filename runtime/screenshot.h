// Screenshots of the picture as RGB PNG files (written by base/png.h).
// A path is taken as host_path() means it ("C:/temp/..." is a directory of
// the user's own); a screenshot that cannot be written is said on
// standard error with the real path and the reason, and leaves no file.
#pragma once

#include <cstdint>
#include <string>

// png_write_rgb with the rules above.
int save_png(const char* path, int w, int h, const uint8_t* rgb, int stride);
// Converts w x h 0xAARRGGBB pixels (at most 512 x 240) and writes them.
int screenshot_save_argb(const char* path, const uint32_t* argb, int w, int h);
// Writes the framebuffer (g_render_width x 240). 1 saved, 0 failed.
int screenshot_save(const char* path);
// The framebuffer as PNG bytes, for a writer of its own; 0 with *why set
// when the picture has no size that can be written.
int screenshot_png(std::string* png, std::string* why);
