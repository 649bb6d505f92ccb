// A plain model of the sound unit, written for comparison: the same register
// model, and a synthesiser that takes every sample one at a time and every
// timer step one at a time, with nothing read ahead or skipped.
#pragma once

#include <cstdint>

#include "runtime/apu/apu.h"

class ReferenceApu {
public:
    ReferenceApu() { init(); }
    void init();
    void write(uint16_t addr, uint8_t v);
    void generate(int16_t* buf, int n);

    PulseChannel pulse[2];
    TriangleChannel tri;
    NoiseChannel noise;
    uint8_t dmc_level = 0;
    uint8_t dmc_active = 0;

private:
    void quarter_frame();
    void half_frame();
};
