// Per-game hooks of the host shell: options, start-up, frame hooks, NMI and
// reset entries, frame-record extras and the game's debug commands.
#include "runtime/game_stack.h"
#include "host/game_layer/game.h"
#include "base/file_write.h"
#include "base/settings_file.h"
#include "base/shown.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/game_layer/mantra.h"
#include "host/game_layer/resume_points.h"
#include "host/game_layer/text_encoders.h"
#include "host/game_layer/xfer_queue.h"
#include "host/options.h"
#include "overrides/chr_override.h"
#include "overrides/text_override.h"
#include "runtime/machine.h"
#include "runtime/ppu/ppu.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"
#include "tools/debug_server.h"
#include "tools/tool_hooks.h"
#include "game/ram.h"
#include "game/kernel/kernel.h"

namespace {

// 1 when the settings file path (found by its name, not given) is there to
// be used: a regular file that can be read, of at most max_bytes, the user's
// own and written by nobody else. Anything else there (a FIFO, which a plain
// open would wait on; a directory; a device; a file too large; another
// user's file) is named with what follows (then) and counts as absent.
int setting_present(const char* path, const char* then, long max_bytes) {
    // The opened file is only a probe: it is closed at once, so callers learn that the path passed
    // the checks, not what it holds.
    FILE* f = file_open_setting(path, "[Game] ", then, max_bytes);
    if (!f) return 0;
    fclose(f);
    return 1;
}

// The mask keeps every address inside the 2 KiB of RAM, so 0x0801 reads the same byte as 0x0001.
uint8_t ram_at(uint16_t addr) { return g_ram[addr & 0x07FF]; }

// "0x" and two upper-case hexadecimal digits.
std::string hex_byte(uint8_t v) {
    char text[8];
    snprintf(text, sizeof text, "0x%02X", v);
    return text;
}

}  // namespace

// The layer's options and what its start-up did, one record; the members'
// initialisers are the values without options.
namespace {
struct LayerOptions {
    int tcp_port = 4370;
    std::string tile_dir = "tiles";
    std::string text_override_path = "text_overrides.json";
    // Empty unless --tile-compile named a directory.
    std::string tile_compile_dir;
    // Set by game_on_init; start_verify_mode does nothing while it is empty.
    std::string cartridge_path;
    // Each flag below is 0 or 1, set only by the option handlers or game_on_init and cleared by
    // game_layer_reset.
    uint8_t tile_compile = 0;
    uint8_t text_overrides_on = 0;
    uint8_t chr_overrides_on = 0;
    uint8_t load_manifest = 0;
    uint8_t tile_dump = 0;
    uint8_t debug_server_on = 0;
    uint8_t password_given = 0;
};
}  // namespace
// One record read by every hook below; game_layer_reset puts it back to the initialisers.
static LayerOptions s_options;

// The cartridge's checksum is not known here, so the check is off.
uint32_t game_get_expected_crc32() { return 0; }

const char* game_get_name() { return "Velmoria"; }

// ---- options ----------------------------------------------------------------

static void opt_text_overrides(const char* path, long long) {
    // Giving a path is what turns the overrides on; without the option they stay off even though a
    // default path is already set.
    s_options.text_override_path = path;
    s_options.text_overrides_on = 1;
    printf("[TextOverride] Override path set to \"%s\"\n", shown_bytes(path).c_str());
}

// A dump needs the override machinery, so it switches it on, but no manifest is loaded unless
// --tiles also appears.
static void opt_tile_dump(const char*, long long) {
    s_options.tile_dump = 1;
    s_options.chr_overrides_on = 1;
    printf("[ChrOverride] Tile dump enabled\n");
}

// Switches the overrides on and asks game_on_init to load the manifest from this directory.
static void opt_tiles(const char* dir, long long) {
    s_options.tile_dir = dir;
    s_options.chr_overrides_on = 1;
    s_options.load_manifest = 1;
    printf("[ChrOverride] Tile dir set to \"%s\"\n", shown_bytes(dir).c_str());
}

// Only records the request; game_on_init runs the compile and exits before anything else starts.
static void opt_tile_compile(const char* dir, long long) {
    s_options.tile_compile_dir = dir;
    s_options.tile_compile = 1;
    printf("[ChrOverride] Tile compile dir: \"%s\"\n", shown_bytes(dir).c_str());
}

static void opt_password(const char* text, long long) {
    mantra_set_pending(text);
    // This flag makes game_on_init skip loading saves.txt.
    s_options.password_given = 1;
    printf("[Password] Will auto-fill mantra: \"%s\"\n", text);
}

// 0 leaves the debug server's own port.
static void opt_tcp_port(const char*, long long port) {
    s_options.tcp_port = (int)port;
    printf("[Debug] TCP port set to %d\n", s_options.tcp_port);
}

static void opt_verify(const char*, long long) {
    // Run modes 1 and 2 differ only in this value and message here; either one makes game_on_init
    // start the debug server and the verify mode.
    g_run_mode = 1;
    printf("[Verify] Dual-execution verify mode enabled\n");
}

static void opt_emulated(const char*, long long) {
    g_run_mode = 2;
    printf("[Verify] FCEUX emulated mode enabled\n");
}

// Each entry pairs a flag with its value kind, two bounds, a placeholder, a help line and the
// handler that receives the value; the handlers set state that game_on_init acts on later.
static const Option GAME_OPTIONS[] = {
    {"--tcp-port", OptionValue::Number, 0, 65535, "PORT", "debug server port, 0-65535 (4370)", opt_tcp_port},
    {"--tiles", OptionValue::Text, 0, (long long)CHR_TILES_DIR_MAX, "DIR",
     "graphics overrides (tiles/ by itself when tiles/manifest.json exists)", opt_tiles},
    {"--tile-dump", OptionValue::None, 0, 0, "", "write new CHR transfers as PNGs under tiles/", opt_tile_dump},
    {"--tile-compile", OptionValue::Text, 0, 0, "DIR", "convert DIR's PNGs to .chr.bin caches, then exit",
     opt_tile_compile},
    {"--text-overrides", OptionValue::Text, 0, TEXT_OVERRIDE_PATH_MAX, "FILE", "text replacements (JSON)",
     opt_text_overrides},
    {"--password", OptionValue::Text, 0, 0, "TEXT", "typed into the mantra screen", opt_password},
    {"--verify", OptionValue::None, 0, 0, "", "verify mode (no reference emulator: runs natively)", opt_verify},
    {"--emulated", OptionValue::None, 0, 0, "", "emulated mode (no reference emulator: runs natively)",
     opt_emulated},
};

// The count is taken from the array's size, so an added entry needs no other change.
OptionTable game_options() { return {GAME_OPTIONS, (int)(sizeof GAME_OPTIONS / sizeof GAME_OPTIONS[0])}; }

static void start_verify_mode() {
    // Needs both a non-zero run mode and the cartridge path that game_on_init stores first; with
    // an empty path the mode stays set but nothing starts.
    if (g_run_mode != 0 && !s_options.cartridge_path.empty()) verify_mode_init(s_options.cartridge_path.c_str());
}

// The tile compile: 0 when every PNG of the directory was converted, 1 when
// the directory cannot be read or a PNG could not be (each said).
static int tile_compile(const char* dir) {
    int failed = 0;
    int n = chr_override_compile_dir(dir, &failed);
    // A result of -2 returns 1 with no message here; any other negative count means the directory
    // could not be read.
    if (n == -2) return 1;
    if (n < 0) {
        fprintf(stderr, "[ChrOverride] Nothing compiled: %s cannot be read as a directory\n", shown_bytes(dir).c_str());
        return 1;
    }
    printf("[ChrOverride] Compiled %d PNGs in %s\n", n, shown_bytes(dir).c_str());
    if (failed > 0)
        fprintf(stderr, "[ChrOverride] %d PNG(s) in %s could not be compiled\n", failed, shown_bytes(dir).c_str());
    fflush(stdout);
    return failed > 0 ? 1 : 0;
}

int game_tile_compile_only(int argc, char** argv) {
    // Looks for the first --tile-compile that has a value after it; the bound i + 1 < argc makes
    // argv[i + 1] exist. A trailing --tile-compile with no value gives -1, the same as no flag at
    // all.
    for (int i = 1; i + 1 < argc; i++) {
        if (!argv[i] || strcmp(argv[i], "--tile-compile") != 0 || !argv[i + 1]) continue;
        printf("[ChrOverride] Tile compile dir: \"%s\"\n", shown_bytes(argv[i + 1]).c_str());
        return tile_compile(argv[i + 1]);
    }
    return -1;
}

void game_on_init(const char* cartridge_path) {
    // Stored first so start_verify_mode, called further down, can see it; a null path becomes
    // empty, which keeps the verify mode off.
    s_options.cartridge_path = cartridge_path ? cartridge_path : "";
    // A compile run ends the process here with the compile's status, before any override, server
    // or save file is touched.
    if (s_options.tile_compile) exit(tile_compile(s_options.tile_compile_dir.c_str()));

    if (s_options.text_overrides_on) {
        text_override_init();
        text_override_register_encoding("VELMORIA_1", vlm_tile_encode, 0x00);
        text_override_register_encoding("VELMORIA_DIALOGUE", vlm_dialogue_encode, 0xFF);
        text_override_register_encoding("ASCII", ascii_encode, 0x00);
        text_override_load_json(s_options.text_override_path.c_str());
    }

    // Auto-detection runs only while no option turned the overrides on; --tile-dump alone sets
    // chr_overrides_on, so with it tiles/manifest.json is not picked up even when present.
    if (!s_options.chr_overrides_on && setting_present("tiles/manifest.json", "graphics overrides stay off", -1)) {
        s_options.chr_overrides_on = 1;
        s_options.load_manifest = 1;
        s_options.tile_dir = "tiles";
        // Its reloads are held to the same rule.
        chr_override_manifest_found(1);
        printf("[ChrOverride] Auto-detected tiles/manifest.json\n");
    }

    if (s_options.chr_overrides_on) {
        chr_override_init();
        if (s_options.tile_dump) chr_override_set_dump(1);
        if (s_options.load_manifest) chr_override_load_manifest(s_options.tile_dir.c_str());
    }

    // A usable debug.ini starts the debug server whatever the run mode; without it only --verify
    // or --emulated start it. In both branches the verify mode starts after the server.
    if (setting_present("debug.ini", "the debug server is not started by it", FILE_TEXT_MAX_BYTES)) {
        file_write_protect("debug.ini", "debug.ini");
        s_options.debug_server_on = 1;
        printf("[Debug] debug.ini found \xE2\x80\x94 TCP debug server enabled%s\n",
               g_run_mode != 0 ? ", with the verify mode" : "");
        debug_server_init(s_options.tcp_port);
        start_verify_mode();
    } else {
        s_options.debug_server_on = 0;
        if (g_run_mode != 0) {
            s_options.debug_server_on = 1;
            debug_server_init(s_options.tcp_port);
            start_verify_mode();
        }
    }

    // An explicit --password wins; saves.txt is read only when none was given.
    if (!s_options.password_given) mantra_load_file("saves.txt");
}

void game_on_frame(uint64_t frame) {
    (void)frame;
    if (s_options.text_overrides_on) {
        // Reloads the file if it changed, then applies the text to the transfer queue in RAM, all
        // before mantra_inject runs.
        text_override_reload_if_changed();
        xfer_queue_apply_text(g_ram);
    }
    if (s_options.chr_overrides_on) chr_override_reload_if_changed();
    mantra_inject(g_ram);
}

void game_run_nmi() { verify_mode_run_nmi(); }

void game_nested_frame_writes() {
    g_ram[FRAME_COUNTER] = 1;
    g_ram[XFER_QUEUE_WR] = 1;
}

// Unlike game_nested_frame_writes, only the frame counter is set; the transfer-queue write byte is
// left alone.
void game_nested_vblank() { g_ram[FRAME_COUNTER] = 1; }

void game_log_watched_values(void (*log)(const char* name, int value)) {
    log("$46_mode", g_ram[BUILD_WORK]);
    log("$68_palChg", g_ram[0x0068]);
    log("$5E_state", g_ram[0x005E]);
    log("$66_ppuUpd", g_ram[NEIGHBOR_ROOM]);
}

void game_post_nmi(uint64_t frame) {
    (void)frame;
    if (s_options.chr_overrides_on) chr_override_frame_end();
}

void game_post_render(uint32_t* framebuf) { (void)framebuf; }

// Null until game_set_main_entry is called, and game_run_main then starts at func_RESET.
static void (*s_main_entry)() = nullptr;

void game_set_main_entry(void (*entry)()) { s_main_entry = entry; }

// The game runs on its own large stack: never-returning jumps (death, stage
// transitions, the soft reset) leave native frames behind, and a long session
// must not run out of room.
void game_run_main() { runtime_run_on_game_stack(s_main_entry ? s_main_entry : func_RESET); }

void game_register_vectors() { kernel_register_vectors(); }

int game_dispatch_override(uint16_t addr) {
    (void)addr;
    // No address is overridden.
    return 0;
}

int game_ram_read_hook(int addr, int bank, int value) {
    (void)addr;
    (void)bank;
    // Every read passes through unchanged.
    return value;
}

void game_fill_frame_record(FrameRecord* record) {
    if (!record) return;
    // Five bytes per record, each read through ram_at; slots 3 and 4 are the low and high bytes
    // that velmoria_state reports as gold.
    record->game_data[0] = ram_at(BANK_SWITCH_LOCK);
    record->game_data[1] = ram_at(CELL_ROW);
    record->game_data[2] = ram_at(MONEY + 2);
    record->game_data[3] = ram_at(OBJ_SCRIPT_HI);
    record->game_data[4] = ram_at(OBJ_SCRIPT_HI + 1);
}

int game_handle_debug_cmd(const char* cmd, int id, const char* line) {
    (void)line;
    if (!cmd) return 0;
    if (strcmp(cmd, "velmoria_state") == 0) {
        // Two bytes, low first: 0x34 then 0x12 gives 0x1234, which is 4660.
        unsigned gold = (unsigned)ram_at(OBJ_SCRIPT_HI) | ((unsigned)ram_at(OBJ_SCRIPT_HI + 1) << 8);
        JsonValue v = debug_reply(id);
        // Mode and room are sent as hexadecimal strings, the other fields as numbers.
        v["game_mode"] = hex_byte(ram_at(BANK_SWITCH_LOCK));
        v["room"] = hex_byte(ram_at(CELL_ROW));
        v["player_hp"] = ram_at(MONEY + 2);
        v["player_max_hp"] = ram_at(UNUSED_0396);
        v["gold"] = gold;
        v["scroll_x"] = g_ppu.scroll_x;
        v["scroll_y"] = g_ppu.scroll_y;
        v["frame"] = (unsigned long long)g_frame_count;
        debug_send_json(v);
        return 1;
    }
    if (strcmp(cmd, "entity_table") == 0) {
        JsonValue v = debug_reply(id);
        JsonValue& list = v["entities"] = JsonValue::array();
        // Sixteen slots in parallel 16-byte arrays: type at 0x0300 + slot, state at 0x0310, x at
        // 0x0320, y at 0x0330, so slot 5's x is at 0x0325. A type of 0 leaves the slot out.
        for (int slot = 0; slot < 16; slot++) {
            uint8_t type = ram_at((uint16_t)(0x0300 + slot));
            if (type == 0) continue;
            JsonValue e = JsonValue::object();
            e["slot"] = slot;
            e["type"] = hex_byte(type);
            e["state"] = hex_byte(ram_at((uint16_t)(0x0310 + slot)));
            e["x"] = ram_at((uint16_t)(0x0320 + slot));
            e["y"] = ram_at((uint16_t)(0x0330 + slot));
            list.push_back(std::move(e));
        }
        debug_send_json(v);
        return 1;
    }
    // A null or unknown command returns 0; a handled one has already sent its reply and returns 1.
    return 0;
}

void game_layer_get_options(GameLayerOptions* out) {
    if (!out) return;
    out->tcp_port = s_options.tcp_port;
    // These pointers point into s_options' strings, so they hold only until those strings change
    // or game_layer_reset runs.
    out->tile_dir = s_options.tile_dir.c_str();
    out->text_override_path = s_options.text_override_path.c_str();
    out->tile_compile_dir = s_options.tile_compile_dir.c_str();
    out->tile_compile = s_options.tile_compile;
    out->text_overrides_on = s_options.text_overrides_on;
    out->chr_overrides_on = s_options.chr_overrides_on;
    out->load_manifest = s_options.load_manifest;
    out->tile_dump = s_options.tile_dump;
    out->debug_server_on = s_options.debug_server_on;
    out->password_given = s_options.password_given;
}

void game_layer_reset() {
    // The run mode and main entry are not touched here.
    s_options = LayerOptions{};
    mantra_reset();
}

// What the tools take of this layer: the name, the debug commands, the
// frame-record bytes and the places a loaded state resumes at.
void game_tool_hooks(ToolHooks* hooks) {
    hooks->game_name = game_get_name;
    hooks->game_commands = game_handle_debug_cmd;
    hooks->frame_record_filler = game_fill_frame_record;
    hooks->resume_points = game_resume_points;
    hooks->frame_wait_name = game_frame_wait_name;
}
