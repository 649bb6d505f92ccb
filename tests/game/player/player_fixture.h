// Fixture of the player tests: a synthetic 16-bank MMC1 cartridge whose
// bank-15 and bank-14 tables each test fills in, a fresh machine on it with
// bank 14 mapped, a terrain helper (tile attributes, solidity, room map) and
// a stand-in for the NMI that lets frame waits return.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "kit/cartridge.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"

// Builds the cartridge (extra places the test's tables), starts the machine,
// runs the kernel's mapper set-up, maps bank 14, S = $FF, no room scroll.
void player_start(const std::function<void(TkCart&)>& extra = {});

// Tile id t gets terrain attribute a (0-$0F) in tile_attr.
void player_set_attr(uint8_t tile, uint8_t attr);
// Every room_map cell = tile.
void player_fill_room(uint8_t tile);

// Terrain used by most tests: tile id k has attribute k for k = 0-15, and
// the solidity table gives attribute k the code SOLID_CODE[k]; tile 0 is
// passable. The table is placed by player_cart_terrain.
extern const uint8_t SOLID_CODE[16];
void player_cart_terrain(TkCart& c);
void player_terrain_attrs();

// NMIs on, each vertical blank replaced by a stand-in that counts the frame
// (nmi_ready, frame_counter) and drains the transfer queue; `limit` frames at
// most, after which the test fails.
void player_frames_on(int limit = 600);
int player_frames_run();
// From the next player_frames_on: the stand-in NMI of frame n (1, 2, ...)
// sets pad1_pressed = pressed[n - 1], 0 past the end.
void player_pad_script(const std::vector<uint8_t>& pressed);
// From the next player_frames_on: called in every stand-in NMI of a frame
// that runs (before the queue is drained); cleared by TearDown.
void player_frame_hook(const std::function<void()>& fn);
// Runs fn with the frames on: it returns, or is abandoned at the first frame
// after the screen was turned off (a transition has started: the test
// stops there), or at the frame limit.
enum { PLAYER_RUN_RETURNED = 1, PLAYER_RUN_SCREEN_OFF = 2, PLAYER_RUN_LIMIT = 3 };
int player_run(void (*fn)());

// Misses recorded since mark, by address (A, X, Y as the call left them).
uint64_t player_miss_mark();
std::vector<DispatchMissEntry> player_misses_since(uint64_t mark, uint16_t addr);

class PlayerTest : public ::testing::Test {
protected:
    void TearDown() override;
};
