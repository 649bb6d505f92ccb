// The game's inline far call: what the cartridge does with JSR $F859
// followed by a bank byte and a target word, written as one macro. It costs
// the 6 cycles of the JSR, keeps A X Y, maps the bank through the kernel's
// bank switch func_CC1A (X = bank), calls the target, then maps the bank
// that was current before (current_prg_bank) back, keeping A.
#pragma once

#include <cstdint>

#include "game/ram.h"
#include "runtime/translate.h"

// The kernel's bank switch (X = bank).
void func_CC1A();

// clang-format off
// Inline far call: bank B, target routine fn.
#define FAR_CALL(bank, fn)                         \
    do {                                           \
        maybe_trigger_vblank(6);                   \
        g_bus_events += 1;                         \
        uint8_t tk_fa_ = g_cpu.a;                  \
        uint8_t tk_fx_ = g_cpu.x;                  \
        uint8_t tk_fy_ = g_cpu.y;                  \
        uint8_t tk_prev_bank_ = g_ram[CURRENT_PRG_BANK]; \
        g_cpu.x = (uint8_t)(bank);                 \
        func_CC1A();                               \
        g_cpu.a = tk_fa_;                          \
        g_cpu.x = tk_fx_;                          \
        g_cpu.y = tk_fy_;                          \
        fn();                                      \
        tk_fa_ = g_cpu.a;                          \
        g_cpu.x = tk_prev_bank_;                   \
        func_CC1A();                               \
        g_cpu.a = tk_fa_;                          \
    } while (0)
// clang-format on
