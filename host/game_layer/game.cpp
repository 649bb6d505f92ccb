// Per-game hooks of the host shell: options, start-up, frame hooks, NMI and
// reset entries, frame-record extras and the game's debug commands.
#include "runtime/game_stack.h"
#include "host/game_layer/game.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/game_layer/mantra.h"
#include "host/game_layer/resume_points.h"
#include "host/game_layer/text_encoders.h"
#include "host/runner.h"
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

// Host frames completed (machine state).

namespace {

constexpr int PATH_CAP = 512;

// Copies at most PATH_CAP - 1 characters of src into dst.
void copy_path(char* dst, const char* src) { snprintf(dst, PATH_CAP, "%s", src); }

// Decimal number at the start of text (optional sign); 0 when there is
// none; clamped to the int range.
int parse_int(const char* text) {
    long v = strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

int file_readable(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    fclose(f);
    return 1;
}

uint8_t ram_at(uint16_t addr) { return g_ram[addr & 0x07FF]; }

}  // namespace

static int s_tcp_port = 4370;
static char s_tile_dir[PATH_CAP] = "tiles";
static char s_text_override_path[PATH_CAP] = "text_overrides.json";
static char s_tile_compile_dir[PATH_CAP] = "";
static uint8_t s_tile_compile = 0;
static uint8_t s_text_overrides_on = 0;
static uint8_t s_chr_overrides_on = 0;
static uint8_t s_load_manifest = 0;
static uint8_t s_tile_dump = 0;
static uint8_t s_debug_server_on = 0;
static uint8_t s_password_given = 0;

static const char USAGE_TEXT[] =
    "  --text-overrides PATH  Path to text_overrides.json (default: ./text_overrides.json)\n"
    "  --tile-dump            Dump unique CHR transfers as PNGs to tiles/\n"
    "  --tiles DIR            Path to tile override directory (default: ./tiles)\n"
    "  --tile-compile DIR     Batch convert all PNGs in DIR to .chr.bin cache files\n"
    "  --password STRING   Auto-fill Velmoria mantra on password screen\n"
    "  --tcp-port PORT     TCP debug server port (default 4370)\n"
    "  --verify            Enable dual-execution verify mode (FCEUX oracle)\n"
    "  --emulated          Run purely via FCEUX emulator (no recompiled code)\n";

// The cartridge's checksum is not known here, so the check is off.
uint32_t game_get_expected_crc32() { return 0; }

const char* game_get_name() { return "Velmoria"; }

const char* game_arg_usage() { return USAGE_TEXT; }

int game_arg_check(const char* arg, const char* next) {
    if (!arg) return GAME_ARG_UNKNOWN;
    static const char* const with_value[] = {"--text-overrides", "--tiles", "--tile-compile", "--password",
                                             "--tcp-port"};
    for (const char* o : with_value) {
        if (strcmp(arg, o) != 0) continue;
        if (!next) return GAME_ARG_NEEDS_VALUE;
        // A port is 16 bits; 0 leaves the debug server's own.
        if (strcmp(arg, "--tcp-port") == 0 && !runner_number_fits(next, 0, 65535)) {
            fprintf(stderr, "[Debug] --tcp-port: %s is not a port number (0 to 65535)\n", next);
            return GAME_ARG_BAD_VALUE;
        }
        return GAME_ARG_OK;
    }
    if (strcmp(arg, "--tile-dump") == 0 || strcmp(arg, "--verify") == 0 || strcmp(arg, "--emulated") == 0)
        return GAME_ARG_OK;
    return GAME_ARG_UNKNOWN;
}

int game_handle_arg(const char* arg, const char* next) {
    if (!arg) return 0;
    if (strcmp(arg, "--text-overrides") == 0 && next) {
        copy_path(s_text_override_path, next);
        s_text_overrides_on = 1;
        printf("[TextOverride] Override path set to \"%s\"\n", s_text_override_path);
        return 1;
    }
    if (strcmp(arg, "--tile-dump") == 0) {
        s_tile_dump = 1;
        s_chr_overrides_on = 1;
        printf("[ChrOverride] Tile dump enabled\n");
        return 1;
    }
    if (strcmp(arg, "--tiles") == 0 && next) {
        copy_path(s_tile_dir, next);
        s_chr_overrides_on = 1;
        s_load_manifest = 1;
        printf("[ChrOverride] Tile dir set to \"%s\"\n", s_tile_dir);
        return 1;
    }
    if (strcmp(arg, "--tile-compile") == 0 && next) {
        copy_path(s_tile_compile_dir, next);
        s_tile_compile = 1;
        printf("[ChrOverride] Tile compile dir: \"%s\"\n", s_tile_compile_dir);
        return 1;
    }
    if (strcmp(arg, "--password") == 0 && next) {
        mantra_set_pending(next);
        s_password_given = 1;
        printf("[Password] Will auto-fill mantra: \"%s\"\n", next);
        return 1;
    }
    if (strcmp(arg, "--tcp-port") == 0 && next) {
        s_tcp_port = parse_int(next);
        printf("[Debug] TCP port set to %d\n", s_tcp_port);
        return 1;
    }
    if (strcmp(arg, "--verify") == 0) {
        g_run_mode = 1;
        printf("[Verify] Dual-execution verify mode enabled\n");
        return 1;
    }
    if (strcmp(arg, "--emulated") == 0) {
        g_run_mode = 2;
        printf("[Verify] FCEUX emulated mode enabled\n");
        return 1;
    }
    return 0;
}

static void start_verify_mode() {
    if (g_run_mode != 0 && g_rom_path_for_extras[0]) verify_mode_init(g_rom_path_for_extras);
}

// The tile compile: 0 when every PNG of the directory was converted, 1 when
// the directory cannot be read or a PNG could not be (each said).
static int tile_compile(const char* dir) {
    int failed = 0;
    int n = chr_override_compile_dir(dir, &failed);
    if (n < 0) {
        fprintf(stderr, "[ChrOverride] Nothing compiled: %s cannot be read as a directory\n", dir);
        return 1;
    }
    printf("[ChrOverride] Compiled %d PNGs in %s\n", n, dir);
    if (failed > 0) fprintf(stderr, "[ChrOverride] %d PNG(s) in %s could not be compiled\n", failed, dir);
    fflush(stdout);
    return failed > 0 ? 1 : 0;
}

int game_tile_compile_only(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i++) {
        if (!argv[i] || strcmp(argv[i], "--tile-compile") != 0 || !argv[i + 1]) continue;
        printf("[ChrOverride] Tile compile dir: \"%s\"\n", argv[i + 1]);
        return tile_compile(argv[i + 1]);
    }
    return -1;
}

void game_on_init() {
    if (s_tile_compile) exit(tile_compile(s_tile_compile_dir));

    if (s_text_overrides_on) {
        text_override_init();
        text_override_register_encoding("VELMORIA_1", vlm_tile_encode, 0x00);
        text_override_register_encoding("VELMORIA_DIALOGUE", vlm_dialogue_encode, 0xFF);
        text_override_register_encoding("ASCII", ascii_encode, 0x00);
        text_override_load_json(s_text_override_path);
    }

    if (!s_chr_overrides_on && file_readable("tiles/manifest.json")) {
        s_chr_overrides_on = 1;
        s_load_manifest = 1;
        copy_path(s_tile_dir, "tiles");
        printf("[ChrOverride] Auto-detected tiles/manifest.json\n");
    }

    if (s_chr_overrides_on) {
        chr_override_init();
        if (s_tile_dump) chr_override_set_dump(1);
        if (s_load_manifest) chr_override_load_manifest(s_tile_dir);
    }

    if (file_readable("debug.ini")) {
        s_debug_server_on = 1;
        printf("[Debug] debug.ini found \xE2\x80\x94 TCP server and verify mode enabled\n");
        debug_server_init(s_tcp_port);
        start_verify_mode();
    } else {
        s_debug_server_on = 0;
        if (g_run_mode != 0) {
            s_debug_server_on = 1;
            debug_server_init(s_tcp_port);
            start_verify_mode();
        }
    }

    if (!s_password_given) mantra_load_file("saves.txt");
}

void game_on_frame(uint64_t frame) {
    (void)frame;
    if (s_text_overrides_on) {
        text_override_reload_if_changed();
        text_override_apply();
    }
    if (s_chr_overrides_on) chr_override_reload_if_changed();
    mantra_inject(g_ram);
}

void game_run_nmi() { verify_mode_run_nmi(); }

void game_post_nmi(uint64_t frame) {
    (void)frame;
    if (s_chr_overrides_on) chr_override_frame_end();
}

void game_post_render(uint32_t* framebuf) { (void)framebuf; }

static void (*s_main_entry)() = nullptr;

void game_set_main_entry(void (*entry)()) { s_main_entry = entry; }

// The game runs on its own large stack: never-returning jumps (death, stage
// transitions, the soft reset) leave native frames behind, and a long session
// must not run out of room.
void game_run_main() { runtime_run_on_game_stack(s_main_entry ? s_main_entry : func_RESET); }

int game_dispatch_override(uint16_t addr) {
    (void)addr;
    return 0;
}

int game_ram_read_hook(int addr, int bank, int value) {
    (void)addr;
    (void)bank;
    return value;
}

void game_fill_frame_record(FrameRecord* record) {
    if (!record) return;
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
        unsigned gold = (unsigned)ram_at(OBJ_SCRIPT_HI) | ((unsigned)ram_at(OBJ_SCRIPT_HI + 1) << 8);
        int scroll_x = g_ppuscroll_x, scroll_y = g_ppuscroll_y;
        unsigned long long frame = (unsigned long long)g_frame_count;
        debug_server_send_fmt(
            "{\"id\":%d,\"ok\":true,\"game_mode\":\"0x%02X\",\"room\":\"0x%02X\",\"player_hp\":%d,"
            "\"player_max_hp\":%d,\"gold\":%d,\"scroll_x\":%d,\"scroll_y\":%d,\"frame\":%llu}",
            id, ram_at(BANK_SWITCH_LOCK), ram_at(CELL_ROW), ram_at(MONEY + 2), ram_at(UNUSED_0396), (int)gold, scroll_x,
            scroll_y, frame);
        return 1;
    }
    if (strcmp(cmd, "entity_table") == 0) {
        const size_t cap = 4096;
        char* buf = (char*)malloc(cap);
        if (!buf) {
            debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"alloc failed\"}", id);
            return 1;
        }
        size_t len = (size_t)snprintf(buf, cap, "{\"id\":%d,\"ok\":true,\"entities\":[", id);
        int first = 1;
        for (int slot = 0; slot < 16; slot++) {
            uint8_t type = ram_at((uint16_t)(0x0300 + slot));
            if (type == 0) continue;
            // Sixteen entries of at most ~60 bytes each always fit in 4 KB.
            len += (size_t)snprintf(buf + len, cap - len,
                                    "%s{\"slot\":%d,\"type\":\"0x%02X\",\"state\":\"0x%02X\",\"x\":%d,\"y\":%d}",
                                    first ? "" : ",", slot, type, ram_at((uint16_t)(0x0310 + slot)),
                                    ram_at((uint16_t)(0x0320 + slot)), ram_at((uint16_t)(0x0330 + slot)));
            first = 0;
        }
        snprintf(buf + len, cap - len, "]}");
        debug_server_send_line(buf);
        free(buf);
        return 1;
    }
    return 0;
}

void game_layer_get_options(GameLayerOptions* out) {
    if (!out) return;
    out->tcp_port = s_tcp_port;
    out->tile_dir = s_tile_dir;
    out->text_override_path = s_text_override_path;
    out->tile_compile_dir = s_tile_compile_dir;
    out->tile_compile = s_tile_compile;
    out->text_overrides_on = s_text_overrides_on;
    out->chr_overrides_on = s_chr_overrides_on;
    out->load_manifest = s_load_manifest;
    out->tile_dump = s_tile_dump;
    out->debug_server_on = s_debug_server_on;
    out->password_given = s_password_given;
}

void game_layer_reset() {
    s_tcp_port = 4370;
    copy_path(s_tile_dir, "tiles");
    copy_path(s_text_override_path, "text_overrides.json");
    s_tile_compile_dir[0] = '\0';
    s_tile_compile = 0;
    s_text_overrides_on = 0;
    s_chr_overrides_on = 0;
    s_load_manifest = 0;
    s_tile_dump = 0;
    s_debug_server_on = 0;
    s_password_given = 0;
    mantra_reset();
}

// What the tools take of this layer (the name, the debug commands, the
// frame-record bytes and the places a loaded state resumes at), registered
// as the program starts.
[[maybe_unused]] static const int s_tool_hooks = (tools_set_game_name(game_get_name),
                                                  tools_set_game_commands(game_handle_debug_cmd),
                                                  tools_set_frame_record_filler(game_fill_frame_record),
                                                  tools_set_resume_points(game_resume_points, game_frame_wait_name), 1);
