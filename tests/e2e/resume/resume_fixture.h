// Fixture of the resume tests: the game on the synthetic cartridge of
// tests/game/rooms/flow/flow_cart.h, run from its reset on the game stack with the real
// host frame, a pad value per frame number, a hash of every frame, and a
// hook at the frame's hot-key step (where F6 and F7 act).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/game/rooms/flow/flow_cart.h"

// The pad byte of each frame number (the same road in every run).
typedef uint8_t (*RoadInput)(uint64_t frame);

struct ResumeRun {
    RoadInput input = nullptr;
    uint64_t last_frame = 0;                      // the run stops after this frame
    std::function<void(uint64_t frame)> at_keys;  // at the hot-key step of each frame
    std::map<uint64_t, uint32_t> hashes;          // frame number -> hash after rendering
    std::map<uint64_t, uint32_t> pictures;        // frame number -> checksum of the picture alone
    std::map<uint64_t, int> places;               // frame number -> resume point found at its start
    int frames = 0;                               // host frames that ran to the end
};

// Fresh machine on the cartridge (flow_image() unless given).
void resume_machine_start(const FlowImage& im);
// Runs entry (func_RESET unless given) on the game stack until the run's
// last frame has been counted. Returns the frames run.
int resume_run(ResumeRun& run, void (*entry)() = nullptr);
// The game from a new game: the reset's mapper, video and sound set-up,
// then the new game ($DB26) and its main loop.
void resume_new_game();
// Hash of the frame: picture, work RAM, pattern, nametable, palette and
// sprite memory, frame counter.
uint32_t resume_frame_hash();
// The frame hashes of a smoke report ("--smoke-output"): frame number ->
// hash.
std::map<uint64_t, uint32_t> resume_smoke_hashes(const std::string& report);

class ResumeTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override;
    void TearDown() override;
};
