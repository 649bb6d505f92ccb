// End-to-end play on the authored cartridge (kit/authored_cart.h) where the
// road does not go: the built program (TARNWICK_GAME_BIN) runs an input
// script made with the road's kit (kit/road_script.h), whose ASSERT_RAM8
// checks state what the game must hold at each point; the run's output is
// read back for every check's verdict.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/cartridge.h"
#include "kit/road_script.h"

struct PlayRun {
    bool ran = false;
    TkRun run{};
    std::string dir;
    // Verdict of each check by its label: "" when it held, else the
    // program's failure line.
    std::map<std::string, std::string> verdicts;
};

// Writes the authored cartridge and the script (ended with EXIT 0) into dir
// (a fresh one when empty; the program runs there, so relative file names
// of the script land in it) and runs the program on them, with the dummy
// video and audio drivers.
PlayRun play_run(road::Script& s, const std::string& dir = "");
// The same with another complete .nes image in place of the authored one
// (a variant of it that a case needs).
PlayRun play_run_image(road::Script& s, const std::vector<uint8_t>& ines, const std::string& dir = "");

// Every check of the script was reached and held, in a run that ended
// through its script without dispatch misses, sanitizer reports or
// WAIT_RAM8 time-outs.
void expect_play(const PlayRun& r, const road::Script& s);

// Moves shared by the cases, appended to the script.
namespace play {

// From power-on: the title's set-up, Start on the first choice, the
// opening, and the new game in the start area's first room.
void new_game(road::Script& s);
// Walks to the right (or left) until the player's x is x, and stops.
void walk_right(road::Script& s, int x);
void walk_left(road::Script& s, int x);
// From the start area's first room to inside the building.
void enter_building(road::Script& s);
// Inside the building: out through its door into the door's room.
void leave_building(road::Script& s);
// One short press of a button, and a few frames after it.
void tap(road::Script& s, const char* button);

// From power-on: the title's second choice, Select then Start, opens the
// mantra screen; the script waits until its 32 slots are set up.
void open_mantra_screen(road::Script& s);

// Select opens the menu; Down moves its cursor down that many entries.
void open_menu(road::Script& s, int downs = 0);

}  // namespace play
