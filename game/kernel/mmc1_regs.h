// The addresses this game's kernel writes the MMC1's serial registers at
// (any address of a register's range would do; these are the ones the
// cartridge uses): the register is chosen by the address of the fifth write
// (one bit per write, bit 0 first; bit 7 set resets the shift register).
#pragma once

#include <cstdint>

constexpr uint16_t MMC1_CONTROL = 0x9FFF;
constexpr uint16_t MMC1_CHR0 = 0xBFFF;
constexpr uint16_t MMC1_CHR1 = 0xDFFF;
constexpr uint16_t MMC1_PRG = 0xFFFF;
