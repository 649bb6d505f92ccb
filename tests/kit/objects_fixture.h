// Fixture of the object tests: a synthetic 16-bank MMC1 cartridge whose
// bank 14 holds only the tables a test places (bank 7 carries the recording
// metasprite set of kit/draw_probe.h), a fresh machine on it with bank 14
// mapped and NMIs off, and helpers for slots, table words and the dispatch
// misses of routines that are not built yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kit/cartridge.h"
#include "runtime/nes.h"
#include "game/ram.h"

// RAM of the object slots (element = base + slot).
constexpr uint16_t C_X = OBJ_X, C_Y = OBJ_Y, C_XF = OBJ_X_FRAC, C_YF = OBJ_Y_FRAC, C_TYPE = OBJ_TYPE, C_OP = OBJ_SCRIPT_OP,
                   C_FLAGS = OBJ_FLAGS, C_STATE = OBJ_STATE, C_T1 = OBJ_TIMER1, C_T2 = OBJ_TIMER2, C_T3 = OBJ_TIMER3,
                   C_SIZE = OBJ_SIZE, C_WORK = OBJ_WORK, C_ATTR = OBJ_ATTR, C_KNOCK = OBJ_KNOCK_KIND, C_KTIME = OBJ_KNOCK_TIME,
                   C_HP = OBJ_HP, C_HURT = OBJ_HURT_TIMER, C_SLO = OBJ_SCRIPT_LO, C_SHI = OBJ_SCRIPT_HI, C_STIMER = OBJ_SCRIPT_TIMER,
                   C_PARAM = OBJ_PARAM;

// Terrain of the fixture: tile id t has attribute t & $0F; the solidity
// table ($E8D9) gives attribute a the code a, except 0, 2 and 4 (free).
uint8_t core_solidity(int attr);

struct CoreCart {
    TkCart c = tk_cart_new(16);
    void put(uint16_t addr, std::initializer_list<uint8_t> bytes);  // bank 14
    void byte(uint16_t addr, uint8_t v);
    // A return-address table word: target - 1 at base + 2 * index.
    void word(uint16_t base, int index, uint16_t target);
};

// The shape tables the movers and probes read, as the motion tests use
// them: widths and heights by size class, the triangle masks and fold
// bits, the ledge probe offsets.
void core_shape_tables(CoreCart& cart);

// Fresh machine on the cartridge: bank 14 mapped, NMIs off, every slot
// free, no portrait, no timed effect, S = $FD.
void core_start(const CoreCart& cart);

inline uint8_t& ram(uint16_t a) { return g_ram[a & 0x7FF]; }
inline uint8_t& slot(uint16_t base, int s) { return ram((uint16_t)(base + s)); }

// A room map of free tiles with the given blocks set to tile id t.
void core_room(std::initializer_list<std::pair<int, uint8_t>> blocks);

// Misses recorded since mark: address and the A and X registers at the miss.
struct CoreMiss {
    uint16_t addr;
    uint8_t a, x;
    uint8_t top;  // the byte on top of the 6502 stack
};
uint64_t core_mark();
std::vector<CoreMiss> core_misses(uint64_t mark);
std::vector<uint16_t> core_miss_addrs(uint64_t mark);

class CoreTest : public ::testing::Test {
protected:
    void TearDown() override;
};
