#include "host/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/crc32.h"
#include "runtime/file_write.h"
#include "host/game_layer/game.h"
#include "host/runner.h"

static char s_rom_path[LAUNCHER_PATH_SIZE];
static void (*s_runner_fn)(int, char**);
static uint32_t (*s_crc_source)();

const char* launcher_rom_path() { return s_rom_path; }

void launcher_set_rom_path(const char* path) { snprintf(s_rom_path, sizeof s_rom_path, "%s", path ? path : ""); }

void launcher_set_runner(void (*fn)(int, char**)) { s_runner_fn = fn; }
void launcher_set_expected_crc_source(uint32_t (*fn)()) { s_crc_source = fn; }

// The launcher's path, opened only when it is a regular file (never waiting
// on a FIFO or a device); null with the reason printed.
static FILE* open_rom() {
    std::string why;
    FILE* f = file_open_read(s_rom_path, &why);
    if (!f) fprintf(stderr, "[Launcher] Cannot open '%s': %s\n", s_rom_path, why.c_str());
    return f;
}

int verify_rom(uint32_t expected) {
    if (expected == 0) return 1;
    FILE* f = open_rom();
    if (!f) return 0;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) {
        int err = errno;
        fclose(f);
        fprintf(stderr, "[Launcher] Cannot read '%s': %s\n", s_rom_path, strerror(err));
        return 0;
    }
    uint8_t* data = static_cast<uint8_t*>(malloc(size > 0 ? (size_t)size : 1));
    if (!data) {
        fclose(f);
        return 0;
    }
    size_t got = fread(data, 1, (size_t)size, f);
    int read_error = ferror(f) ? errno : 0;
    fclose(f);
    if (read_error) {
        free(data);
        fprintf(stderr, "[Launcher] Cannot read '%s': %s\n", s_rom_path, strerror(read_error));
        return 0;
    }
    if (got <= 16) {
        free(data);
        return 0;
    }
    // Only the bytes actually read count (a file that shrank while reading).
    uint32_t crc = crc32_compute(data + 16, got - 16);
    free(data);
    if (crc == expected) return 1;
    char msg[256];
    snprintf(msg, sizeof msg,
             "ROM CRC32 mismatch!\n\nExpected: %08X\nGot:      %08X\n\nPlease select the correct ROM file.",
             (unsigned)expected, (unsigned)crc);
    fprintf(stderr, "[Launcher] %s\n", msg);
    return 0;
}

static void print_no_rom() {
    fprintf(stderr, "[Launcher] No ROM specified and no file picker available on this platform.\n");
    fprintf(stderr, "Usage: %s <rom.nes>\n", "TarnwickGame");
    fprintf(stderr, "[Launcher] No ROM selected — exiting.\n");
}

// First line of rom.cfg into s_rom_path, without trailing CR/LF. A line that
// does not fit in the buffer is no path at all (never a cut-off one).
static void read_rom_cfg() {
    s_rom_path[0] = 0;
    FILE* f = fopen("rom.cfg", "r");
    if (!f) return;
    char line[LAUNCHER_PATH_SIZE + 2];
    if (fgets(line, sizeof line, f)) {
        size_t n = strlen(line);
        int complete = n > 0 && line[n - 1] == '\n';
        if (!complete && !feof(f)) n = 0;  // overlong line
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
        if (n > 0 && n < sizeof s_rom_path) memcpy(s_rom_path, line, n + 1);
    }
    fclose(f);
}

// 1 when the launcher's path names a regular file that can be read (a path
// worth remembering).
static int rom_path_usable() {
    struct stat st;
    return stat(s_rom_path, &st) == 0 && S_ISREG(st.st_mode) && access(s_rom_path, R_OK) == 0;
}

// rom.cfg := the launcher's path and a line feed. A failure is a warning:
// the game starts all the same.
static void write_rom_cfg() {
    std::string text = std::string(s_rom_path) + "\n";
    std::string why;
    if (!file_write_all("rom.cfg", text.data(), text.size(), &why))
        fprintf(stderr, "[Launcher] Warning: cannot remember the cartridge path: %s\n", why.c_str());
}

// What the launcher writes to rom.cfg once the runner has loaded the
// cartridge: 0 nothing, 1 the argument path (when it differs), 2 the path
// from rom.cfg again.
static int s_remember;
static char s_remember_path[LAUNCHER_PATH_SIZE];

// The path given on the command line is remembered when it passed the check,
// names a readable regular file and reads back as the same line (it was not
// cut to the buffer and holds no line break). rom.cfg is left alone when it
// holds that path already.
static void remember_argument_path(const char* given) {
    if (strcmp(given, s_rom_path) != 0 || strpbrk(s_rom_path, "\r\n") || !rom_path_usable()) return;
    char kept[LAUNCHER_PATH_SIZE];
    memcpy(kept, s_rom_path, sizeof kept);
    read_rom_cfg();
    int same = strcmp(kept, s_rom_path) == 0;
    memcpy(s_rom_path, kept, sizeof kept);
    if (!same) write_rom_cfg();
}

// A path that is no cartridge is never remembered: rom.cfg is written only
// when the runner says that the cartridge has loaded.
void launcher_cartridge_loaded() {
    int what = s_remember;
    s_remember = 0;
    if (what == 1)
        remember_argument_path(s_remember_path);
    else if (what == 2)
        write_rom_cfg();
}

int launcher_main(int argc, char** argv) {
    s_remember = 0;
    // The tile compile needs no cartridge.
    int compiled = argv ? game_tile_compile_only(argc, argv) : -1;
    if (compiled >= 0) return compiled;
    setvbuf(stdout, nullptr, _IONBF, 0);
    uint32_t expected = s_crc_source ? s_crc_source() : game_get_expected_crc32();

    int from_arg = argc >= 2 && argv[1] && argv[1][0] != '-';
    if (from_arg) {
        launcher_set_rom_path(argv[1]);
        if (expected != 0 && !verify_rom(expected))
            fprintf(stderr, "[Launcher] Warning: CRC mismatch for '%s' — continuing anyway\n", s_rom_path);
        else {
            s_remember = 1;
            snprintf(s_remember_path, sizeof s_remember_path, "%s", argv[1]);
        }
    } else {
        read_rom_cfg();
        if (s_rom_path[0] == 0) {
            print_no_rom();
            return 1;
        }
        if (!verify_rom(expected)) {
            s_rom_path[0] = 0;
            print_no_rom();
            return 1;
        }
        s_remember = 2;
        printf("[Launcher] ROM: %s\n", s_rom_path);
    }

    static char* vec[2 + LAUNCHER_MAX_EXTRA_ARGS + 1];
    int count = 0;
    vec[count++] = argc >= 1 ? argv[0] : const_cast<char*>("TarnwickGame");
    vec[count++] = s_rom_path;
    int first = from_arg ? 2 : 1;
    for (int i = first; i < argc && count < 2 + LAUNCHER_MAX_EXTRA_ARGS; i++) vec[count++] = argv[i];
    vec[count] = nullptr;

    if (s_runner_fn)
        s_runner_fn(count, vec);
    else
        tarnwick_runner_run(count, vec);
    return 0;
}
