// Shared set-up of the core tests: a fresh machine on a small cartridge with
// the bytes the test routines read, and the runtime-core state cleared.
#pragma once

#include <cstring>

#include "kit/cartridge.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"


inline TkCart core_test_cart() {
    TkCart c = tk_cart_new(16);
    tk_cart_put(c, 12, 0x8000, {0x0C});
    tk_cart_put(c, 14, 0x8000, {0x0E});
    tk_cart_put(c, 14, 0x8100, {0x60});                                // RTS stub
    tk_cart_put(c, 14, 0x8200, {0, 0, 0, 0, 0, 0, 0, 0});              // zero-filled
    tk_cart_put(c, 14, 0x8300, {0x00, 0x00, 0x00, 0x00, 0x00, 0x12});  // code after a 0
    tk_cart_put(c, 15, 0xC700, {0x0F, 0xC3, 0x1F, 0xC3});              // RTS table
    return c;
}

// Clears what the core keeps for the whole run, so that tests in one process
// do not see each other's records.
inline void core_reset_state() {
    timing_reset();
    runtime_set_vblank_callback(nullptr);
    recomp_stack_reset();
    dispatch_diagnostics_reset();
    g_dispatch_miss_policy = g_brk_policy = 0;
    g_frame_count = 0;
}

inline bool core_start() {
    if (!tk_machine_start(core_test_cart())) return false;
    core_reset_state();
    return true;
}
