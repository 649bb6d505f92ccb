// Fresh machines for the tests of translated game code, as their fixtures
// start them on a synthetic cartridge (kit/cartridge.h).
#pragma once

#include "kit/cartridge.h"

// The cartridge loaded and reset as tk_machine_start does, turbo on, no
// host-frame trace or NMI runner, the host frame and the vertical-blank
// state cleared, and the mapper initialised by the kernel ($CBBF) with the
// vertical blank still far.
void tk_kernel_machine_start(const TkCart& c);
// tk_kernel_machine_start, then bank 12 mapped by the kernel's main-side
// bank switch ($CC1A).
void tk_bank12_machine_start(const TkCart& c);
// For the screens and the script operations: tk_bank12_machine_start, then
// NMIs on (PPUCTRL and its shadow $80) so that the frame waits return once
// a frame; with display_on the NMI's display flag is set as well.
void tk_screen_machine_start(const TkCart& c, bool display_on);
