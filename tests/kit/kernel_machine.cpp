/*
 * Starts fresh test machines in three stacked stages: kernel set-up, then bank 12 mapped, then
 * NMIs on.
 */
#include "kit/kernel_machine.h"

#include <gtest/gtest.h>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "host/host_frame.h"
#include "runtime/nes.h"

void tk_kernel_machine_start(const TkCart& c) {
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
}

void tk_bank12_machine_start(const TkCart& c) {
    tk_kernel_machine_start(c);
    // X carries the bank number into the kernel's bank switch.
    g_cpu.x = 12;
    func_CC1A();
}

void tk_screen_machine_start(const TkCart& c, bool display_on) {
    tk_bank12_machine_start(c);
    if (display_on) g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}
