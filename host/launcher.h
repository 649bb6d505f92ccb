// Launcher: picks the cartridge path (first argument, or the line remembered
// in rom.cfg), checks the image's CRC-32 against the game's constant, and
// hands the path and the remaining words to the runner. A path that passes
// the check is remembered in rom.cfg once the runner has loaded the
// cartridge (launcher_cartridge_loaded): one from rom.cfg is written back,
// one from the command line is written when it names a readable regular file
// and differs from what rom.cfg holds; a failed write is only a warning.
#pragma once

#include <cstdint>

// Longest line of rom.cfg read as a path (the system's own limit on a path
// name); a longer line is no path. A path given on the command line is used
// whole, however long (the system then refuses what it cannot open), and
// every word after it reaches the runner.
constexpr int LAUNCHER_PATH_MAX = 4096;

// Process entry behind main(): "--help" among the options prints the usage
// text and returns 0 without a cartridge; returns 1 (saying how to give a
// cartridge) when no usable cartridge path exists, else 0 after the runner
// returns.
int launcher_main(int argc, char** argv);

// 1 when expected is 0 or the CRC-32 of the file named by the launcher's path
// (every byte after the 16-byte header) equals expected; 0 otherwise. Only a
// regular file is read (a FIFO or a device is refused, never waited on); a
// file that cannot be opened or read is reported with the system's reason.
int verify_rom(uint32_t expected);

// The runner's word that the chosen cartridge has loaded: rom.cfg is
// written now, as described above (nothing when no path is pending).
void launcher_cartridge_loaded();

// The chosen cartridge path (empty until chosen).
const char* launcher_rom_path();
// Sets the path that verify_rom reads.
void launcher_set_rom_path(const char* path);

// Test seam: replaces tarnwick_runner_run (null restores it) and the source of
// the expected CRC-32 (null restores game_get_expected_crc32).
void launcher_set_runner(void (*fn)(int argc, char** argv));
void launcher_set_expected_crc_source(uint32_t (*fn)());
