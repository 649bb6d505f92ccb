// Shared fixture of the room tests: a synthetic 16-bank MMC1 cartridge with
// the bank-15 tables the room code reads, an area in bank 3 (block tables,
// terrain attributes, neighbour records) and bank 6 (room pointer table and
// streams), and a fresh machine on it with the mapper initialised.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "kit/cartridge.h"

constexpr int R_AREA_BANK = 6;
constexpr uint16_t R_ROOM_TABLE = 0x8000;  // bank 6: one offset word per room id
constexpr uint16_t R_STREAMS = 0x8100;     // bank 6: streams, placed in order
constexpr uint16_t R_NEIGHBOURS = 0x9000;  // bank 3: 4 bytes per room
constexpr uint16_t R_PAL = 0xA000, R_TL = 0xA100, R_TR = 0xA200, R_BL = 0xA300, R_BR = 0xA400;
constexpr uint16_t R_ATTR_SRC = 0xA500;
constexpr uint16_t R_SHADOW0 = 0x04C0, R_SHADOW1 = 0x0240;  // attr_shadow of $2000 / $2400

// Block tables of the fixture area (id -> tile numbers, palette byte).
inline uint8_t r_tl(int id) { return (uint8_t)id; }
inline uint8_t r_tr(int id) { return (uint8_t)(id ^ 0x40); }
inline uint8_t r_bl(int id) { return (uint8_t)(id ^ 0x80); }
inline uint8_t r_br(int id) { return (uint8_t)(id ^ 0xC0); }
inline uint8_t r_pal(int id) { return (uint8_t)((id & 3) * 0x55); }
inline uint8_t r_attr_src(int id) { return (uint8_t)(id * 7 + 0x30); }

// Items of a room stream: a value 0-255 is a literal, R_COPY(c) a copy code.
constexpr int R_COPY(int c) { return -1 - c; }
std::vector<uint8_t> rooms_encode(const std::vector<int>& items);

// A room whose row k is a_k in column 0, copies of it in columns 1-14 and
// b_k in column 15, a_k = room * $20 + k, b_k = a_k + $10.
std::vector<int> rooms_striped(int room);
uint8_t rooms_striped_cell(int room, int index);  // expected cell (row 15 = 0)

// Bank-15 tables the fixture places.
extern const uint8_t R_COPY_OFFSETS[3];  // $D273
extern const uint8_t R_SPR_START[4];     // $D1E7
extern const uint8_t R_CHAIN[4];         // $D6EF
extern const uint8_t R_WALL[4];          // $D768
extern const uint8_t R_PASSAGE;          // $D7AF

struct RoomsWorld {
    std::map<int, std::vector<uint8_t>> streams;           // room id -> stream bytes
    std::map<int, std::array<uint8_t, 4>> neighbours;      // room -> left, right, up, down
};

TkCart rooms_cart(const RoomsWorld& w);

// Fresh machine on rooms_cart(w), mapper set up with bank 14 mapped, NMIs
// off, the area pointers of the fixture area in zero page.
void rooms_start(const RoomsWorld& w);
void rooms_area_pointers();
void rooms_map_bank(int bank);  // through the kernel's switch
uint8_t rooms_mapped_bank();    // current_prg_bank

// PPU memory through $2006/$2007 (buffered read).
uint8_t rooms_ppu_peek(uint16_t addr);

// NMIs on with the display-off path (nmi_display_on = 0), so that frame
// waits return once per host frame without touching PPU memory.
void rooms_nmi_on_display_off();
void rooms_vblank_far();

class RoomsTest : public ::testing::Test {
protected:
    void TearDown() override;
};
