// Resume points of the game. Each is a loop whose every pass (or frame)
// starts with the kernel's frame wait and keeps nothing on the native stack
// from one pass to the next: re-entered at its head with the machine state
// of a frame boundary, it goes on as the run that left it did. A frame
// wait anywhere else (inside a script, a menu, an item effect, a room
// transition, the opening or the password screen) has native callers
// waiting below it, and a state cannot be taken there.
#include "host/game_layer/resume_points.h"

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/text/text.h"
#include "runtime/machine.h"

namespace {

// Play: the main loop's pass head ($DB45) waits with S = $FF, bank 14
// mapped (X still $0E from the switch) and no room scroll under way; its
// other waits (the new game's first, the blank and scrolled transitions)
// differ in one of these.
int play_at_pass_head() {
    return g_cpu.s == 0xFF && g_cpu.x == 0x0E && g_ram[CURRENT_PRG_BANK] == 0x0E && (g_ram[SCROLL_DIR] & 0x80) != 0;
}

// The routines that call the loop's frame wait: the body the entries share
// and the entries (into which a body may be compiled).
const char* const TITLE_LOOP[] = {"body_FC65", "func_FC65", "func_FC6E", nullptr};
const char* const MAIN_LOOP[] = {"body_DB26", "func_DB26", "func_DB45", nullptr};
const char* const DEATH_FADE[] = {"body_D8EC", "func_D8EC", "func_D906", "func_D941", "func_D944", nullptr};
const char* const SCRIPTED_WALK[] = {"body_DBEF", "func_DBEF", "func_DBF1", "func_DC20", nullptr};

const SavePlace PLACES[] = {
    // The title loop's frame ($FC6E), after the title's set-up.
    {"title", TITLE_LOOP, func_FC6E, nullptr},
    // A pass of the main loop.
    {"play", MAIN_LOOP, func_DB45, play_at_pass_head},
    // A frame of the death sequence's fade ($D941); its saved selections
    // stay on the 6502 stack, which the state holds.
    {"death", DEATH_FADE, func_D941, nullptr},
    // A pass of the scripted loop with forced pad values ($DBEF).
    {"scripted walk", SCRIPTED_WALK, func_DBEF, nullptr},
};

}  // namespace

const SavePlace* game_resume_points(int* count) {
    if (count) *count = (int)(sizeof PLACES / sizeof PLACES[0]);
    return PLACES;
}

const char* game_frame_wait_name() { return "func_CA25"; }
