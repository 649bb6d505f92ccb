// Save states: the "TKSV" version-1 file of the machine's CPU, memory, PPU
// and mapper state and the frame counter (14,701 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SAVESTATE_VERSION = 1;
constexpr size_t SAVESTATE_FILE_SIZE = 14701;  // magic, version, block
constexpr size_t SAVESTATE_BLOCK_SIZE = 14696;

// Writes the current state to path (through a temporary file renamed over
// the target). 1 on success, 0 on failure (message on standard error).
int savestate_save(const char* path);
// Reads path, checks all of it and only then applies it. 1 on success, 0 on
// any error, in which case nothing of the machine has changed.
int savestate_load(const char* path);

// The same two steps on memory, for tools and tests.
// Fills out[SAVESTATE_FILE_SIZE] with the current state.
void savestate_serialize(uint8_t* out);
// Checks a whole file image; on success applies it and returns 1. On failure
// returns 0 and, when err is given, stores a short reason ("magic", "version",
// "truncated", "mapper", "bank", "mirroring"). Bytes after the block are
// ignored.
int savestate_apply_buffer(const uint8_t* data, size_t len, const char** err);
