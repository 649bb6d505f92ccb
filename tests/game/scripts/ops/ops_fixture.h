// Fixture of the script-operation tests: a 16-bank cartridge whose bank 12
// holds an opcode table and the bytes a test places, a fresh machine with
// bank 12 mapped and NMIs on, and a per-frame recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/cartridge.h"

// Opcode 0 leads to $87AF, a bare RTS: the dispatch after an operation
// ends there and the call returns.
constexpr uint8_t OP_END = 0;

struct OpsCart {
    TkCart cart = tk_cart_new(16);
    OpsCart();
    void put(uint16_t addr, const std::vector<uint8_t>& bytes) { tk_cart_put_bytes(cart, 12, addr, bytes.data(), bytes.size()); }
    // Opcode op of the table dispatches to target.
    void handler(uint8_t op, uint16_t target);
};

// Fresh machine, bank 12 mapped, NMIs on (the frame waits return once a
// frame).
void ops_start(const OpsCart& c);
// The operation's operand bytes at script address addr (place them before
// ops_start too): the script pointer and position are set so that the next
// fetch reads bytes[0].
void ops_script(OpsCart& c, uint16_t addr, const std::vector<uint8_t>& bytes);
uint16_t ops_script_addr();  // pointer + position of the next fetch
// Calls fn() once per host frame (after the input step); buttons() gives
// pad 1 for the frame.
void ops_each_frame(std::function<void()> fn, std::function<uint8_t(int)> buttons = nullptr);
int ops_frames();  // frames since ops_each_frame

class OpsTest : public ::testing::Test {
protected:
    void TearDown() override;
};
