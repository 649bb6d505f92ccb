// Shared fixture of the metasprite tests: a synthetic 16-bank MMC1
// cartridge whose bank 7 holds the three set words, a pointer table per set
// and, for every set s and number n, a 1 x 1 record of tile 1 with
// attribute s and X offset n (drawn at sprite_x $80, its X is $80 + n); bank 15 holds the behind-mask and cell-offset tables. Every
// bank's first byte is its own number, so the mapped bank can be read back
// at $8000.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"

constexpr uint16_t SP_TABLE[3] = {0x8100, 0x8400, 0x8700};  // bank 7 pointer tables
constexpr uint16_t SP_RECORDS = 0x9000;                     // the 1 x 1 records
constexpr uint16_t SP_FREE = 0xA800;                        // room for the tests' records
extern const uint8_t SP_BEHIND[4];                          // $F224-$F227
extern const uint8_t SP_OFFSETS[16];                        // $F23D-$F24C

TkCart sp_cart();
// Points entry `number` of `set` at a record placed at `addr` in bank 7.
void sp_put_record(TkCart& c, int set, int number, uint16_t addr, const std::vector<uint8_t>& bytes);

// Fresh machine on the cartridge: mapper initialised, the vertical blank
// far away, NMIs off, sprite buffer hidden (Y = $F0), slot 0, no flip.
void sp_start(const TkCart& c);
void sp_map(int bank);       // through the kernel's switch
uint8_t sp_mapped();         // the bank seen at $8000
void sp_push(uint8_t v);     // onto the 6502 stack

// The four bytes of buffer entry k.
std::vector<uint8_t> sp_entry(int k);
// Entries whose Y is not $F0.
int sp_written();

class SpritesTest : public ::testing::Test {
protected:
    void TearDown() override;
};
