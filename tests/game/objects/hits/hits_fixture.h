// Fixture of the hit, contact, drop, projectile, equipment and special-state
// tests: a synthetic 16-bank MMC1 cartridge (bytes not placed are 0), a
// fresh machine on it with bank 14 mapped and NMIs off, and helpers for the
// routines of other parts of the game that may not exist yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kit/cartridge.h"

TkCart hits_cart();
// Fresh machine on c, the mapper set up, bank 14 mapped, S = $FD.
void hits_start(const TkCart& c);
void hits_map_bank(int bank);


// Misses reported since the mark (oldest first), as addresses and with A.
uint64_t hits_miss_mark();
std::vector<uint16_t> hits_misses_since(uint64_t mark);

// Runs fn with NMIs on; the first vertical blank ends the run (for routines
// that wait for frames or never return). Returns 1 when it was stopped.
int hits_run_until_frame(void (*fn)());

inline void put14(TkCart& c, uint16_t addr, std::initializer_list<uint8_t> b) { tk_cart_put(c, 14, addr, b); }
// A return-address table word naming target (stored as target - 1).
inline void put_word14(TkCart& c, uint16_t addr, uint16_t target) {
    uint16_t w = (uint16_t)(target - 1);
    tk_cart_put(c, 14, addr, {(uint8_t)w, (uint8_t)(w >> 8)});
}

class HitsTest : public ::testing::Test {
protected:
    void TearDown() override;
};
