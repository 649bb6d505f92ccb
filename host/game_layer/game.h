// Per-game hooks: everything that belongs to this one game reaches the host
// shell through these functions (checksum, name, options, start-up, frame
// hooks, NMI and reset entries, frame-record extras, debug commands).
#pragma once

#include <cstdint>

struct FrameRecord;

// Expected CRC-32 of the cartridge after its 16-byte header; 0 = no check.
uint32_t game_get_expected_crc32();
// "Velmoria".
const char* game_get_name();
// One per-game option with the next word (null when there is none or it
// begins with "-"). 1 when handled, 0 when not.
int game_handle_arg(const char* arg, const char* next);
// The runner's look at a word before it offers it to game_handle_arg (the
// same word and value): whether the layer knows the option, whether it lacks
// the value it takes, and whether that value is out of range (the reason is
// then printed on standard error).
enum GameArgCheck { GAME_ARG_UNKNOWN = 0, GAME_ARG_OK, GAME_ARG_NEEDS_VALUE, GAME_ARG_BAD_VALUE };
int game_arg_check(const char* arg, const char* next);
// Usage text of the per-game options (eight lines).
const char* game_arg_usage();
// The tile compile asked for on a command line ("--tile-compile DIR"),
// before and without any cartridge: its exit code (0 when every PNG was
// converted, 1 when the directory or a PNG could not be read); -1 when the
// words ask for none.
int game_tile_compile_only(int argc, char** argv);
// Start-up: tile compile, text overrides, graphics overrides, debug server,
// mantra from saves.txt.
void game_on_init();
// Per-frame work before the NMI: debug server, override reloads, mantra.
void game_on_frame(uint64_t frame);
// Runs the game's NMI (through the verify-mode hook).
void game_run_nmi();
// After the NMI: graphics-override capture end, debug-server frame record.
void game_post_nmi(uint64_t frame);
// After rendering; does nothing.
void game_post_render(uint32_t* framebuf);
// Enters the game through its reset entry.
void game_run_main();
// Dispatch misses handled by the game: none (always 0).
int game_dispatch_override(uint16_t addr);
// Returns value unchanged.
int game_ram_read_hook(int addr, int bank, int value);
// Fills game bytes 0-4 of a frame record.
void game_fill_frame_record(FrameRecord* record);
// The game's own debug commands; 1 when answered, 0 otherwise.
int game_handle_debug_cmd(const char* cmd, int id, const char* line);

// Option and start-up state, as the options and start-up left it.
struct GameLayerOptions {
    int tcp_port;
    const char* tile_dir;
    const char* text_override_path;
    const char* tile_compile_dir;
    int tile_compile;
    int text_overrides_on;
    int chr_overrides_on;
    int load_manifest;
    int tile_dump;
    int debug_server_on;
    int password_given;
};
void game_layer_get_options(GameLayerOptions* out);
// Test seam: an entry that game_run_main calls in place of the reset entry
// (null puts the reset entry back).
void game_set_main_entry(void (*entry)());
// Puts the option and start-up state back to its initial values (for tests).
void game_layer_reset();
