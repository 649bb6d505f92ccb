// Fixture of the game-flow tests: a fresh machine on the synthetic
// cartridge of flow_cart.h, the kernel's mapper and video set-up run (NMIs
// on), and a way to run code that never returns: on the game stack, with a
// per-frame hook that can stop the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/rooms/flow/flow_cart.h"

// Fresh machine on flow_image() (or the given image), turbo on, host frame
// without trace.
void flow_machine_start();
void flow_machine_start_image(const FlowImage& im);
// The reset's last two steps: mapper set-up with bank 14, video and sound
// set-up (NMIs on at its end); then S = $FF.
void flow_boot();
// The reset's path without the title (which waits for Start): flow_boot,
// then the new game as the title's first choice starts it. Never returns:
// a body for flow_run.
void flow_new_game();

// Per-frame hook: called in every host frame before its NMI step with the
// number of frames so far (1 for the first); returns non-zero to stop the run.
typedef int (*FlowHook)(int frame);

// Runs body on the game stack with the hook until body returns or the hook
// stops it. fast = 1 replaces the host frame by the bare NMI (no input,
// rendering or presentation) arriving every 3,000 cycles, and the watchdog's
// clock by a constant, for long runs. Returns the frames run.
int flow_run(void (*body)(), FlowHook hook, int fast = 0);

// Addresses of the misses reported since the mark, oldest first (at most
// the ring's 16).
uint64_t flow_miss_mark();
std::vector<uint16_t> flow_misses_since(uint64_t mark);

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
