// Zapper light sensing: a 3 x 3 grid of points around the aim point in the
// registered picture, averaged by brightness.
#include "runtime/ppu/zapper.h"

#include "runtime/ppu/ppu.h"

extern uint64_t g_frame_count;

ZapperState g_zapper = {};

// Only the aim and trigger go back to power-on values; whether the gun is plugged in is kept.
void zapper_reset() {
    const int enabled = g_zapper.enabled;
    g_zapper = ZapperState{};
    g_zapper.enabled = enabled;
}

static const uint32_t* s_zapper_framebuf = nullptr;
static uint8_t s_zapper_framebuf_mask = 0;
static void (*s_zapper_render_callback)() = nullptr;

void runtime_set_zapper_framebuf(const uint32_t* fb) {
    s_zapper_framebuf = fb;
    // PPUMASK is kept with the picture so the light test can tell whether the shown layers changed
    // since this picture was drawn.
    s_zapper_framebuf_mask = g_ppu.mask;
}

void runtime_set_zapper_render_callback(void (*fn)()) { s_zapper_render_callback = fn; }

void zapper_on_demand_render() {
    ppu_render_frame(g_framebuf);
    runtime_set_zapper_framebuf(g_framebuf);
}

int zapper_light_detected() {
    // With no picture registered yet, or before two frames have run, the test reports light.
    if (!s_zapper_framebuf || g_frame_count < 2) return 1;
    // Bits 3 and 4 of PPUMASK enable background and sprites; with both off the screen is dark.
    if (!(g_ppu.mask & 0x18)) return 0;
    // The picture is redrawn only when the enabled layers differ from those it was drawn with.
    if (s_zapper_render_callback && (g_ppu.mask & 0x18) != (s_zapper_framebuf_mask & 0x18)) s_zapper_render_callback();
    const int x = g_zapper.x;
    const int y = g_zapper.y;
    if (x < 0 || x > 255 || y < 0 || y > 239) return 0;

    const int stride = g_render_width;
    int sum = 0;
    int used = 0;
    // Samples three lines and three columns 4 pixels apart and skips points off the picture.
    // Aiming at 0, 0 uses only (0,0), (4,0), (0,4) and (4,4). The centre point always passes the
    // earlier range check, so used is at least 1.
    for (int dy = -4; dy <= 4; dy += 4) {
        const int py = y + dy;
        if (py < 0 || py > 239) continue;
        for (int dx = -4; dx <= 4; dx += 4) {
            const int px = x + dx;
            if (px < 0 || px > 255) continue;
            const uint32_t c = s_zapper_framebuf[px + py * stride];
            const int r = (c >> 16) & 0xFF;
            const int g = (c >> 8) & 0xFF;
            const int b = c & 0xFF;
            // Brightness weights red 0.3, green 0.6 and blue 0.1. White 0xFFFFFF gives (765 + 1530
            // + 255) / 10 = 255.
            sum += (3 * r + 6 * g + b) / 10;
            used++;
        }
    }
    return sum / used > 160 ? 1 : 0;
}
