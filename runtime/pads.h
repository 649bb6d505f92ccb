// The two standard controllers on $4016/$4017: the buttons the host sets,
// the shift registers a strobe latches them into, and the serial reads.
// (The light gun on the second port is runtime/ppu/zapper.h.)
#pragma once

#include <cstdint>

// Button bytes: A $80, B $40, Select $20, Start $10, Up $08, Down $04, Left
// $02, Right $01. A $4016 strobe (bit 0 written 1, then 0) latches them
// into the shift registers; each read then hands out the top bit and shifts.
struct PadState {
    uint8_t buttons1;  // player 1, as the host last set them
    uint8_t buttons2;  // player 2
    uint8_t shift1;    // player 1's shift register
    uint8_t shift2;    // player 2's shift register
    uint8_t strobe;    // 1 while the strobe bit is high
};
extern PadState g_pads;
// Power-on controllers: nothing held, nothing latched, the strobe low.
void pads_reset();

// A $4016 write: bit 0 high holds the strobe; falling, it latches the buttons.
inline void pads_write_strobe(uint8_t value) {
    if (value & 1) {
        g_pads.strobe = 1;
    } else if (g_pads.strobe) {
        g_pads.strobe = 0;
        g_pads.shift1 = g_pads.buttons1;
        g_pads.shift2 = g_pads.buttons2;
    }
}

// A read of port 1 ($4016) or 2 ($4017): bit 6 (open bus) and the next
// button bit in bit 0; under a held strobe, always button A's live state.
inline uint8_t pads_read(int port) {
    uint8_t& shift = port == 2 ? g_pads.shift2 : g_pads.shift1;
    if (g_pads.strobe) return (uint8_t)(0x40 | ((port == 2 ? g_pads.buttons2 : g_pads.buttons1) >> 7));
    uint8_t bit = (uint8_t)(shift >> 7);
    shift = (uint8_t)(shift << 1);
    return (uint8_t)(0x40 | bit);
}
