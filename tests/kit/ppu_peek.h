// PPU memory through the CPU's view of it: $2006 twice to set the address,
// then $2007. A read discards the buffered byte first, so the value
// returned is the one at addr (the palette reads back directly as well).
// Both leave the PPU address just past what they touched.
#pragma once

#include <cstdint>

#include "runtime/nes.h"

inline void tk_ppu_seek(uint16_t addr) {
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
}

inline uint8_t tk_ppu_peek(uint16_t addr) {
    tk_ppu_seek(addr);
    nes_read(0x2007);
    return nes_read(0x2007);
}

inline void tk_ppu_fill(uint16_t addr, int count, uint8_t v) {
    tk_ppu_seek(addr);
    for (int i = 0; i < count; i++) nes_write(0x2007, v);
}
