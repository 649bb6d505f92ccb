// Fixture of the object type-code tests: the object cartridge with the
// recording metasprite set, a frame table of its own for every draw routine
// (each entry a frame number that names its table and index), and helpers
// to run a routine for a slot and read back what it drew.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/draw_probe.h"
#include "kit/objects_fixture.h"

// Metasprite number of the drawing type's frame 0 ($8C9F[type]).
constexpr uint8_t T_TYPE = 0x21, T_BASE = 0x40;
constexpr int T_SLOT = 3;

// The frame tables, placed by types_cart(): entry i of a table holds the
// table's first byte plus i.
constexpr uint8_t F_8E73 = 0x20, F_92DC = 0x24, F_978B = 0x30, F_97AA = 0x38, F_9DA5 = 0x3C, F_9E69 = 0x60,
                  F_9FDF = 0x64, F_A286 = 0x68, F_A2D6 = 0x6C, F_A347 = 0x70;
// Frame codes at $9905.. (twice the frame number): frame F_CODES + i.
constexpr uint8_t F_CODES = 0x28;
// Attribute masks of the eight-step cycle ($9793).
constexpr uint8_t CYCLE_MASK[8] = {0x00, 0x40, 0x00, 0x40, 0x80, 0x00, 0xC0, 0x00};

// The cartridge: the shape tables of the motion tests, facing attributes
// $00/$40, the type's first metasprite, and the tables above.
CoreCart types_cart();

// Runs the routine at addr for slot s (X and cur_slot) and returns the
// frames drawn (metasprite number less T_BASE), in order.
std::vector<uint8_t> types_draw(uint16_t addr, int s = T_SLOT);
// The attribute flip bits of the sprites drawn since the last types_draw.
std::vector<uint8_t> types_draw_attrs();

// Runs a routine for slot s (X and cur_slot set) and returns
// call_by_address's result.
int types_run(uint16_t addr, int s = T_SLOT);

// Room block index of the 16-pixel cell holding (x, y).
inline int types_cell(int x, int y) { return (y >> 4) * 16 + (x >> 4); }

class TypesTest : public CoreTest {};
