// Fixture of the mantra screen tests: a 16-bank cartridge whose bank 12
// holds a small screen (character tiles, messages, palette, grid rows and
// cell codes), a fresh machine with bank 12 mapped and NMIs on, a pad
// driver for runs of the screen's loop, and a planner that walks the grid
// cursor to a cell.
//
// The grid of the fixture: rows 0-3 hold the characters 13 x row + column
// (0-51), row 4 the characters 52-63 in columns 0-11 and an empty cell in
// column 12; row 5 holds right ($80), left ($81), delete ($82) and end
// ($83) in its wide columns 0-3 and empty cells after them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/cartridge.h"

constexpr uint8_t CODE_RIGHT = 0x80, CODE_LEFT = 0x81, CODE_DELETE = 0x82, CODE_END = 0x83;
constexpr uint8_t PAD_A = 0x80, PAD_B = 0x40, PAD_UP = 0x08, PAD_DOWN = 0x04, PAD_LEFT = 0x02, PAD_RIGHT = 0x01;
constexpr uint8_t SFX_ERROR = 0x0D, SFX_MOVE = 0x0B, SFX_BUTTON = 0x0E;

// Entry line and message addresses of the fixture's screen.
constexpr uint16_t LINE1 = 0x2128, LINE2 = 0x2148, MESSAGE_LINE = 0x20A5;

// Fixture data.
uint8_t pw_tile(int code);           // tile of a character ($5F for a code without glyph)
uint8_t pw_cell(int row, int col);   // code of a grid cell
uint16_t pw_grid_addr(int row);      // PPU address of a grid row
uint8_t pw_grid_tile(int row, int i);
uint8_t pw_message(int n, int i);    // byte i of message string n (2 = the prompt)

struct PwCart {
    TkCart cart = tk_cart_new(16);
    PwCart();
    void put(uint16_t addr, const std::vector<uint8_t>& bytes);
};

// Fresh machine on the cartridge, bank 12 mapped, NMIs on.
void pw_start(const PwCart& c);
// Entry state as the editing sees it: the characters, the edit position,
// the rest of the slots empty, the transfer queue empty.
void pw_entry(const std::vector<uint8_t>& chars, int pos);

// Pad script: one byte per host frame once the display is on (frames with
// the display off do not count). When it has run out, the run stops at the
// next frame.
struct Pad {
    std::vector<uint8_t> frames;
    int row = 0, col = 0;  // where the grid cursor will be
    void hold(uint8_t buttons, int n);
    void idle(int n) { hold(0, n); }
    void press(uint8_t buttons);  // one frame down, one up (direction presses move the planned cursor)
    void go_to_code(uint8_t code);  // shortest walk to a cell holding code
    void type(uint8_t code) { go_to_code(code); press(PAD_A); }
};

// Runs fn with the pad script; true when fn returned by itself, false when
// the script ran out first.
bool pw_run(void (*fn)(), const Pad& pad);
// Sound effects requested during the last run, in order (read each frame
// before the driver takes them).
const std::vector<uint8_t>& pw_sounds();
// Every message-line record queued during the last run: (frame_counter when
// queued, first byte).
struct MessageShown {
    uint8_t frame;
    uint8_t first;
};
const std::vector<MessageShown>& pw_messages();
// Called at every frame of a run after the game layer's frame hook.
void pw_on_frame(void (*fn)());

// Grid cursor step of the screen, for the planner and for expectations:
// direction bit 0 right, 1 left, 2 down, 3 up.
void pw_grid_step(int dir, int& row, int& col);

// The transfer-queue records from index rd to xfer_queue_wr.
struct Record {
    uint16_t addr;
    std::vector<uint8_t> data;
};
std::vector<Record> pw_queue(uint8_t rd);
uint8_t pw_ppu_peek(uint16_t addr);

class PasswordTest : public ::testing::Test {
protected:
    void TearDown() override;
};
