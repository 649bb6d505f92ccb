// A recording metasprite set for tests whose routine hands metasprites to
// the real renderer: every pointer table of bank 7 ($8006, $8008, $800A)
// leads to records of one 8 x 8 cell at the anchor whose tile number is the
// metasprite number, so each draw leaves one sprite in the buffer and the
// sprites, read back in the order the slot allocator hands them out, tell
// which metasprites were drawn, in order, where and with what attribute.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"
#include "runtime/nes.h"

struct ProbeDraw {
    uint8_t tile, attr, x, y;  // y as the renderer stores it (anchor + $20)
};

inline void probe_cart(TkCart& c) {
    for (uint16_t w : {0x8006, 0x8008, 0x800A}) tk_cart_put(c, 7, w, {0x00, 0x01});  // tables at $8100
    for (int n = 0; n < 256; n++) {
        uint16_t rec = (uint16_t)(0x0400 + 6 * n);
        tk_cart_put(c, 7, (uint16_t)(0x8100 + 2 * n), {(uint8_t)rec, (uint8_t)(rec >> 8)});
        tk_cart_put(c, 7, (uint16_t)(0x8000 + rec), {0x00, 0x00, 0x00, 0x00, (uint8_t)n, 0x00});
    }
    tk_cart_put(c, 15, 0xF224, {0x00, 0x00, 0x00, 0x00});  // never behind the background
    uint8_t zero[16] = {};
    tk_cart_put_bytes(c, 15, 0xF23D, zero, 16);  // cell offsets: one cell at the anchor
}

// Empties the sprite buffer and restarts the slot allocator at slot 0.
inline void probe_reset() {
    for (int i = 0; i < 0x100; i++) g_ram[0x0700 + i] = 0xFF;
    g_ram[0x25] = 0;  // oam_slot
    g_ram[0x39] = 0;  // oam_full
    g_ram[0x1C] = 0;  // oam_flip
}

// The sprites placed since probe_reset, in allocation order.
inline std::vector<ProbeDraw> probe_draws() {
    std::vector<ProbeDraw> out;
    uint8_t s = 0;
    for (int n = 0; n < 64 && s != g_ram[0x25]; n++) {
        const uint8_t* e = &g_ram[0x0700 + 4 * s];
        out.push_back({e[1], e[2], e[3], e[0]});
        s ^= 0x20;
        if (!(s & 0x20)) s++;
    }
    return out;
}

inline std::vector<uint8_t> probe_tiles() {
    std::vector<uint8_t> out;
    for (const ProbeDraw& d : probe_draws()) out.push_back(d.tile);
    return out;
}
