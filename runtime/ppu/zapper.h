// Zapper light gun on the second controller port: aim, trigger and the light
// test over the most recently registered picture. The $4017 read itself
// (trigger edge, light test, result byte) is carried out by the bus.
#pragma once

#include <cstdint>

// The light gun's state: what the host sets (enabled, aim, trigger) and the
// trigger as the last $4017 read saw it.
struct ZapperState {
    int enabled;           // 0: $4017 reads the second controller
    int x;                 // aim column, 0-255
    int y;                 // aim line, 0-239
    int trigger;           // non-zero while the trigger is held
    uint8_t prev_trigger;  // the trigger at the last $4017 read (a press is an edge)
};
extern ZapperState g_zapper;
// Power-on light gun: aim at 0, 0 and the trigger released. Whether it is
// plugged in (enabled) is the host's and stays.
void zapper_reset();

// Registers the picture to sample (g_render_width pixels per line) and keeps
// PPUMASK as it is now.
void runtime_set_zapper_framebuf(const uint32_t* fb);
// Renderer that re-draws and re-registers the picture when the layers were
// switched since the last registration (null for none).
void runtime_set_zapper_render_callback(void (*fn)());
// ppu_render_frame(g_framebuf), then runtime_set_zapper_framebuf(g_framebuf).
void zapper_on_demand_render();
// 1 when light is seen at the aim point, else 0. Aim points outside the
// picture (negative ones included) read as no light.
int zapper_light_detected();
