// Per-game hooks: everything that belongs to this one game reaches the host
// shell through these functions (checksum, name, options, start-up, frame
// hooks, NMI and reset entries, frame-record extras, debug commands).
#pragma once

#include <cstdint>

struct FrameRecord;
struct OptionTable;
struct ToolHooks;

// Expected CRC-32 of the cartridge after its 16-byte header; 0 = no check.
uint32_t game_get_expected_crc32();
// "Velmoria".
const char* game_get_name();
// The per-game layer's part of the option table (host/options.h):
// --tcp-port, --tiles, --tile-dump, --tile-compile, --text-overrides,
// --password, --verify, --emulated.
OptionTable game_options();
// The tile compile asked for on a command line ("--tile-compile DIR"),
// before and without any cartridge: its exit code (0 when every PNG was
// converted, 1 when the directory or a PNG could not be read); -1 when the
// words ask for none.
int game_tile_compile_only(int argc, char** argv);
// Start-up, given the cartridge path the runner loaded (kept whole for the
// verify modes): tile compile, text overrides, graphics overrides, debug
// server, mantra from saves.txt.
void game_on_init(const char* cartridge_path);
// Per-frame work before the NMI: debug server, override reloads, mantra.
void game_on_frame(uint64_t frame);
// Runs the game's NMI (through the verify-mode hook).
void game_run_nmi();
// A host frame nested two deep skips the game's NMI and stands in for it:
// the frame counter and the transfer queue's write index are set to 1.
void game_nested_frame_writes();
// A vertical blank forced at the nesting cap with NMIs off (registered as
// the runtime's nested vertical blank hook): the frame counter is set to 1.
void game_nested_vblank();
// The game values the "--debug" change log watches, each through log (name,
// value): $46 mode, $68 palette change, $5E state, $66 PPU update.
void game_log_watched_values(void (*log)(const char* name, int value));
// After the NMI: graphics-override capture end, debug-server frame record.
void game_post_nmi(uint64_t frame);
// After rendering; does nothing.
void game_post_render(uint32_t* framebuf);
// Enters the game through its reset entry.
void game_run_main();
// Hands the game's NMI and IRQ entries to the runtime (the kernel's
// registration; the runner calls it when it installs the hooks).
void game_register_vectors();
// Dispatch misses handled by the game: none (always 0).
int game_dispatch_override(uint16_t addr);
// Returns value unchanged.
int game_ram_read_hook(int addr, int bank, int value);
// Fills game bytes 0-4 of a frame record.
void game_fill_frame_record(FrameRecord* record);
// The game's own debug commands; 1 when answered, 0 otherwise.
int game_handle_debug_cmd(const char* cmd, int id, const char* line);
// Fills the tools' hooks that this layer answers (name, debug commands,
// frame-record bytes, resume points, frame wait); the host registers them.
void game_tool_hooks(ToolHooks* hooks);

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
