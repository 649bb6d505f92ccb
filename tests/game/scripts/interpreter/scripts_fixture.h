// Fixture of the event-script tests: a 16-bank cartridge whose bank 12
// holds the script address tables, an opcode table and the scripts a test
// places, and a fresh machine with bank 12 mapped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/cartridge.h"

// Opcodes of the fixture's table, by what they lead to.
constexpr uint8_t OP_END = 0;    // $87AF, a bare RTS: the dispatch ends at once
constexpr uint8_t OP_JUMP = 1;   // $8603
constexpr uint8_t OP_SKIP = 2;   // $8616
constexpr uint8_t OP_CLOSE = 3;  // $82B4

struct ScriptsCart {
    TkCart cart = tk_cart_new(16);
    ScriptsCart();
    // Script n at address addr of bank 12 (table entries and bytes).
    void script(int n, uint16_t addr, const std::vector<uint8_t>& bytes);
    void put(uint16_t addr, const std::vector<uint8_t>& bytes) { tk_cart_put_bytes(cart, 12, addr, bytes.data(), bytes.size()); }
};

// Fresh machine on the cartridge, mapper set up and bank 12 mapped.
void scripts_start(const ScriptsCart& c);
// NMIs on with the full NMI path: frame waits return once a frame.
void scripts_nmi_on();
// The records of the transfer queue from read index rd up to xfer_queue_wr,
// as (PPU address, data bytes); a command record ends the walk.
struct QueuedRecord {
    uint16_t addr;
    bool vertical;
    std::vector<uint8_t> data;
};
std::vector<QueuedRecord> scripts_queue(uint8_t rd);

// Presses on pad 1 for the coming host frames (A $80, B $40, Select $20,
// Start $10, Up $08, Down $04, Left $02, Right $01): each one released for
// 24 frames and then held for 24, long enough for the windows a press
// opens to reach the screen. A run that goes on for 3,000 frames after the
// last press ends the test program.
void scripts_pad(const std::vector<uint8_t>& presses);
// PPU memory through $2006/$2007 (buffered read).
uint8_t scripts_ppu_peek(uint16_t addr);

class ScriptsTest : public ::testing::Test {
protected:
    void TearDown() override;
};
