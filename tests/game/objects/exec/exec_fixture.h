// Fixture of the motion-executor tests: the object tests' fixture of the
// test kit under the names these tests use, and the executor set-up.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "kit/objects_fixture.h"

using ExCart = CoreCart;
using ExMiss = CoreMiss;
using ExTest = CoreTest;

inline uint8_t ex_solidity(int attr) { return core_solidity(attr); }
inline void ex_start(const ExCart& cart) { core_start(cart); }
inline void ex_room(std::initializer_list<std::pair<int, uint8_t>> blocks) { core_room(blocks); }
inline uint64_t ex_mark() { return core_mark(); }
inline std::vector<ExMiss> ex_misses(uint64_t mark) { return core_misses(mark); }
inline std::vector<uint16_t> ex_miss_addrs(uint64_t mark) { return core_miss_addrs(mark); }

// Cartridge and object set-up shared by the executor tests: the decoders
// in script_fetch_table, object sizes, triangle tables and ledge offsets;
// the object under test lives in slot 3.
constexpr uint16_t EX_EXEC = 0xA5E7, EX_FETCH = 0xA6D8, EX_CALLS = 0xA794, EX_BRANCHES = 0xA7F4;
constexpr uint16_t EX_SCRIPT = 0x9C00;
constexpr int EX_SLOT = 3;

class ExecTest : public ExTest {
protected:
    ExCart cart;
    void SetUp() override;
    // Machine start with the object in EX_SLOT (type 5, size 0).
    void begin(uint8_t x, uint8_t y, uint8_t flags);
    // One motion-script step of the object (the object loop's call).
    void step();
    // One call of a routine with X = the slot; checks S and X after it.
    void run(uint16_t addr);
    void speed(uint16_t at, uint16_t v);
    uint16_t word_at(uint16_t at);
    void set_script_ptr(uint16_t p);
};
