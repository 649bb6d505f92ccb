// Resume points of the game. Each is a loop whose every pass (or frame)
// starts with the kernel's frame wait and keeps nothing on the native stack
// from one pass to the next: re-entered at its head with the machine state
// of a frame boundary, it goes on as the run that left it did. The loop's
// code names the place when it calls the wait (game/wait_place.h); a frame
// wait anywhere else (inside a script, a menu, an item effect, a room
// transition, the opening or the mantra screen) has native callers waiting
// below it, and a state cannot be taken there.
#include "host/game_layer/resume_points.h"

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/text/text.h"
#include "game/wait_place.h"

namespace {

// What the machine looks like at each loop's wait, whether live or in a
// file: the loop's own stack pointer, and bank 14 mapped (the mapper's
// window and the game's own note of it, RAM $0100, agreeing).

bool bank_14(int bank, const uint8_t* ram) { return bank == 0x0E && ram[CURRENT_PRG_BANK] == 0x0E; }

// The title loop empties the stack before its set-up; its frame's far
// calls leave S where it was and map bank 14 again.
int title_fits(uint8_t s, uint8_t, int bank, const uint8_t* ram) { return s == 0xFF && bank_14(bank, ram); }

// The main loop's pass head ($DB45) waits with S = $FF, bank 14 mapped (X
// still $0E from the switch) and no room scroll under way.
int play_fits(uint8_t s, uint8_t x, int bank, const uint8_t* ram) {
    return s == 0xFF && x == 0x0E && bank_14(bank, ram) && (ram[SCROLL_DIR] & 0x80) != 0;
}

// The death sequence empties the stack, maps bank 14 and pushes the five
// selections it puts back after the fade.
int death_fits(uint8_t s, uint8_t, int bank, const uint8_t* ram) { return s == 0xFA && bank_14(bank, ram); }

// The scripted loop maps bank 14 with X = $0E and leaves S alone.
int scripted_walk_fits(uint8_t, uint8_t x, int bank, const uint8_t* ram) { return x == 0x0E && bank_14(bank, ram); }

// The routines that files of the first place format name as calling the
// loop's frame wait: the body the entries share and the entries (into which
// a body may be compiled).
const char* const TITLE_LOOP[] = {"body_FC65", "func_FC65", "func_FC6E", nullptr};
const char* const MAIN_LOOP[] = {"body_DB26", "func_DB26", "func_DB45", nullptr};
const char* const DEATH_FADE[] = {"body_D8EC", "func_D8EC", "func_D906", "func_D941", "func_D944", nullptr};
const char* const SCRIPTED_WALK[] = {"body_DBEF", "func_DBEF", "func_DBF1", "func_DC20", nullptr};

const SavePlace PLACES[] = {
    // The title loop's frame ($FC6E), after the title's set-up.
    {"title", WAIT_TITLE, TITLE_LOOP, func_FC6E, title_fits},
    // A pass of the main loop.
    {"play", WAIT_PLAY, MAIN_LOOP, func_DB45, play_fits},
    // A frame of the death sequence's fade ($D941); its saved selections
    // stay on the 6502 stack, which the state holds.
    {"death", WAIT_DEATH, DEATH_FADE, func_D941, death_fits},
    // A pass of the scripted loop with forced pad values ($DBEF).
    {"scripted walk", WAIT_SCRIPTED_WALK, SCRIPTED_WALK, func_DBEF, scripted_walk_fits},
};

}  // namespace

const SavePlace* game_resume_points(int* count) {
    if (count) *count = (int)(sizeof PLACES / sizeof PLACES[0]);
    return PLACES;
}

const char* game_frame_wait_name() { return "func_CA25"; }
