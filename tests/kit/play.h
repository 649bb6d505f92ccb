// A cartridge image played from power-on as the program plays it: the
// machine started as the runner starts it, turbo on, no save pending, the
// game entered at its reset on its own stack with standard output quiet;
// trace is the host frame's trace for the run and ends it by throwing
// TkPlayStop. Afterwards the trace, the vertical-blank nesting, the shadow
// stack, the pending save and turbo are put back. No GoogleTest in it: the
// benches use it too.
#pragma once

#include <cstdint>
#include <vector>

struct TkPlayStop {};

// False when the runner refused the image (nothing was played).
bool tk_play_from_power_on(const std::vector<uint8_t>& image, void (*trace)(const char* step));
