// A fresh machine for the tests of the game's screens and script operations:
// the cartridge loaded and reset as tk_machine_start does (kit/cartridge.h),
// turbo on, no host-frame trace or NMI runner, the host frame and the
// vertical-blank state cleared, the mapper initialised by the kernel
// ($CBBF), bank 12 mapped by the kernel's main-side bank switch ($CC1A) and
// NMIs on (PPUCTRL and its shadow $80), so that the frame waits return once
// a frame. With display_on the NMI's display flag is set as well.
#pragma once

#include "kit/cartridge.h"

void tk_screen_machine_start(const TkCart& c, bool display_on);
