// Shared fixture of the text-helper tests: a synthetic 16-bank MMC1
// cartridge (vertical mirroring) whose banks carry their own number at
// $8000; bank 3 holds block tables, bank 7 one set-0 metasprite, bank 15
// two far-call sites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"

// Bank 3 block tables (id -> byte) and their CPU addresses.
constexpr uint16_t H_PAL = 0xA000, H_TL = 0xA100, H_TR = 0xA200, H_BL = 0xA300, H_BR = 0xA400;
inline uint8_t h_pal(int id) { return (uint8_t)(id * 3 + 1); }
inline uint8_t h_tl(int id) { return (uint8_t)id; }
inline uint8_t h_tr(int id) { return (uint8_t)(id ^ 0x40); }
inline uint8_t h_bl(int id) { return (uint8_t)(id ^ 0x80); }
inline uint8_t h_br(int id) { return (uint8_t)(id ^ 0xC0); }

// Set-0 metasprite 9: one cell, tile $31, attribute $02, offsets 0.
constexpr uint8_t H_SPRITE_NO = 9;

// Far-call sites (JSR $F859, bank 12, target $8242 - 1) in bank 15.
constexpr uint16_t H_SITE_A = 0xE000, H_SITE_B = 0xE0FC;

TkCart helpers_cart();
// Fresh machine: mapper initialised (bank 14), vertical blank far away, NMIs
// off, the block table pointers at $7E-$87, an empty queue at $40.
void helpers_start();
void h_map(int bank);
uint8_t h_mapped();  // the bank seen at $8000

// PPU memory through the registers.
void h_ppu_fill(uint16_t addr, int count, uint8_t v);
uint8_t h_ppu_peek(uint16_t addr);

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override { helpers_start(); }
    void TearDown() override;
};
