// The controllers' state (the serial protocol is inline in pads.h).
#include "runtime/pads.h"

PadState g_pads;

void pads_reset() { g_pads = PadState{}; }
