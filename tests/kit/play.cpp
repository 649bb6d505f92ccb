/*
 * Plays a cartridge from power-on until its trace throws TkPlayStop, then restores the host state.
 */
#include "kit/play.h"

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/quiet_stdout.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "tools/savestate.h"

namespace {
void play() {
    try {
        // A TkPlayStop is caught here, on the game stack, so runtime_run_on_game_stack returns
        // normally. Other exceptions pass on.
        func_RESET();
    } catch (TkPlayStop&) {
    }
}
}  // namespace

bool tk_play_from_power_on(const std::vector<uint8_t>& image, void (*trace)(const char* step)) {
    if (!runner_start_machine(image.data(), image.size())) return false;
    g_turbo = 1;
    savestate_reset_pending();
    host_frame_set_trace(trace);
    quiet_stdout();
    runtime_run_on_game_stack(play);
    restore_stdout();
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    savestate_reset_pending();
    g_turbo = 0;
    return true;
}
