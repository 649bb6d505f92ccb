// NES register addresses: PPU, APU, joypads, OAM DMA.
#pragma once

#include <cstdint>

// The eight PPU registers; the bus hands $2000 + (addr & 7) to ppu_read_reg and ppu_write_reg, so
// this block repeats through $3FFF.
constexpr uint16_t PPUCTRL = 0x2000;
constexpr uint16_t PPUMASK = 0x2001;
constexpr uint16_t PPUSTATUS = 0x2002;
constexpr uint16_t OAMADDR = 0x2003;
constexpr uint16_t OAMDATA = 0x2004;
constexpr uint16_t PPUSCROLL = 0x2005;
constexpr uint16_t PPUADDR = 0x2006;
constexpr uint16_t PPUDATA = 0x2007;

// APU sound registers, four per channel in the order volume/control, sweep or linear, period low,
// period high.
constexpr uint16_t SQ1_VOL = 0x4000;
constexpr uint16_t SQ1_SWEEP = 0x4001;
constexpr uint16_t SQ1_LO = 0x4002;
constexpr uint16_t SQ1_HI = 0x4003;
constexpr uint16_t SQ2_VOL = 0x4004;
constexpr uint16_t SQ2_SWEEP = 0x4005;
constexpr uint16_t SQ2_LO = 0x4006;
constexpr uint16_t SQ2_HI = 0x4007;
constexpr uint16_t TRI_LINEAR = 0x4008;
constexpr uint16_t TRI_LO = 0x400A;
constexpr uint16_t TRI_HI = 0x400B;
constexpr uint16_t NOISE_VOL = 0x400C;
constexpr uint16_t NOISE_LO = 0x400E;
constexpr uint16_t NOISE_HI = 0x400F;
constexpr uint16_t DMC_FREQ = 0x4010;
constexpr uint16_t DMC_RAW = 0x4011;
constexpr uint16_t DMC_START = 0x4012;
constexpr uint16_t DMC_LEN = 0x4013;
// A write of page number N copies CPU page $N00-$NFF into sprite memory.
constexpr uint16_t OAMDMA = 0x4014;
constexpr uint16_t SND_CHN = 0x4015;
// Written, bit 0 drives the controller strobe (pads_write_strobe); read, it gives port 1's next
// button bit.
constexpr uint16_t JOY1 = 0x4016;
constexpr uint16_t JOY2 = 0x4017;
