#include "host/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/file_write.h"
#include "base/settings_file.h"
#include "base/shown.h"
#include "host/game_layer/game.h"
#include "host/runner.h"

static std::string s_rom_path;
static void (*s_runner_fn)(int, char**);
static uint32_t (*s_crc_source)();

const char* launcher_rom_path() { return s_rom_path.c_str(); }

void launcher_set_rom_path(const char* path) { s_rom_path = path ? path : ""; }

void launcher_set_runner(void (*fn)(int, char**)) { s_runner_fn = fn; }
void launcher_set_expected_crc_source(uint32_t (*fn)()) { s_crc_source = fn; }

// The launcher's path, opened only when it is a regular file (never waiting
// on a FIFO or a device); null with the reason printed.
static FILE* open_rom() {
    std::string why;
    FILE* f = file_open_read(s_rom_path.c_str(), &why);
    if (!f) fprintf(stderr, "[Launcher] Cannot open '%s': %s\n", shown_bytes(s_rom_path).c_str(), why.c_str());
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
        fprintf(stderr, "[Launcher] Cannot read '%s': %s\n", shown_bytes(s_rom_path).c_str(), strerror(err));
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
        fprintf(stderr, "[Launcher] Cannot read '%s': %s\n", shown_bytes(s_rom_path).c_str(), strerror(read_error));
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
    fprintf(stderr,
            "[Launcher] No cartridge: none was given and rom.cfg names none.\n"
            "[Launcher] Give the path of an iNES cartridge image as the first argument:\n"
            "[Launcher]     TarnwickGame game.nes [options]     (./run game.nes [options])\n"
            "[Launcher] It is then remembered in rom.cfg for a start without one.\n"
            "[Launcher] Without the game's cartridge: ./authored writes authored.nes, a small world of our own,\n"
            "[Launcher] and road.txt, its road (./run authored.nes --script road.txt).\n"
            "[Launcher] --help lists the options.\n");
}

// First line of rom.cfg into s_rom_path, without trailing CR/LF. A line
// longer than LAUNCHER_PATH_MAX is no path at all (never a cut-off one).
static void read_rom_cfg() {
    s_rom_path.clear();
    FILE* f = file_open_setting("rom.cfg", "[Launcher] ", "no remembered cartridge", FILE_TEXT_MAX_BYTES);
    if (!f) return;
    std::string line;
    int ch;
    bool overlong = false;
    while ((ch = fgetc(f)) != EOF && ch != '\n') {
        if (line.size() >= (size_t)LAUNCHER_PATH_MAX + 1) {
            overlong = true;
            break;
        }
        line.push_back((char)ch);
    }
    fclose(f);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (overlong || line.size() > (size_t)LAUNCHER_PATH_MAX || line.find('\0') != std::string::npos) return;
    s_rom_path = line;
}

// 1 when the launcher's path names a regular file that can be read (a path
// worth remembering).
static int rom_path_usable() {
    struct stat st;
    return stat(s_rom_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(s_rom_path.c_str(), R_OK) == 0;
}

// rom.cfg := the launcher's path and a line feed. A failure is a warning:
// the game starts all the same.
static void write_rom_cfg() {
    std::string text = s_rom_path + "\n";
    std::string why;
    if (!file_write_all("rom.cfg", text.data(), text.size(), &why, FileKind::Other, FileUse::Setting))
        fprintf(stderr, "[Launcher] Warning: cannot remember the cartridge path: %s\n", why.c_str());
}

// What the launcher writes to rom.cfg once the runner has loaded the
// cartridge: 0 nothing, 1 the argument path (when it differs), 2 the path
// from rom.cfg again.
static int s_remember;
static std::string s_remember_path;

// The path given on the command line is remembered when it passed the check,
// names a readable regular file and reads back as the same line (it holds
// no line break and is not longer than rom.cfg's line may be). rom.cfg is
// left alone when it holds that path already.
static void remember_argument_path(const char* given) {
    if (s_rom_path != given || s_rom_path.find_first_of("\r\n") != std::string::npos ||
        s_rom_path.size() > (size_t)LAUNCHER_PATH_MAX || !rom_path_usable())
        return;
    std::string kept = s_rom_path;
    read_rom_cfg();
    int same = kept == s_rom_path;
    s_rom_path = kept;
    if (!same) write_rom_cfg();
}

// A path that is no cartridge is never remembered: rom.cfg is written only
// when the runner says that the cartridge has loaded.
void launcher_cartridge_loaded() {
    int what = s_remember;
    s_remember = 0;
    if (what == 1)
        remember_argument_path(s_remember_path.c_str());
    else if (what == 2)
        write_rom_cfg();
}

int launcher_main(int argc, char** argv) {
    s_remember = 0;
    // The tile compile needs no cartridge.
    int compiled = argv ? game_tile_compile_only(argc, argv) : -1;
    if (compiled >= 0) return compiled;
    setvbuf(stdout, nullptr, _IONBF, 0);

    int from_arg = argc >= 2 && argv[1] && argv[1][0] != '-';
    int first = from_arg ? 2 : 1;
    // Asking for the usage text needs no cartridge.
    if (runner_help_requested(argc, argv, first)) {
        runner_print_usage(stdout);
        return 0;
    }

    uint32_t expected = s_crc_source ? s_crc_source() : game_get_expected_crc32();
    if (from_arg) {
        launcher_set_rom_path(argv[1]);
        if (expected != 0 && !verify_rom(expected))
            fprintf(stderr, "[Launcher] Warning: CRC mismatch for '%s' — continuing anyway\n",
                    shown_bytes(s_rom_path).c_str());
        else {
            s_remember = 1;
            s_remember_path = argv[1];
        }
    } else {
        read_rom_cfg();
        if (s_rom_path.empty()) {
            print_no_rom();
            return 1;
        }
        if (!verify_rom(expected)) {
            s_rom_path.clear();
            print_no_rom();
            return 1;
        }
        s_remember = 2;
    }

    // Every word reaches the runner, however many there are.
    std::vector<char*> vec;
    vec.reserve((size_t)argc + 2);
    vec.push_back(argc >= 1 ? argv[0] : const_cast<char*>("TarnwickGame"));
    vec.push_back(s_rom_path.data());
    for (int i = first; i < argc; i++) vec.push_back(argv[i]);
    vec.push_back(nullptr);
    // A smoke report on standard output has it to itself: the log line goes
    // to standard error then, as the runner's do.
    if (!from_arg)
        fprintf(runner_smoke_report_on_stdout((int)vec.size() - 1, vec.data()) ? stderr : stdout,
                "[Launcher] ROM: %s\n", shown_bytes(s_rom_path).c_str());

    if (s_runner_fn)
        s_runner_fn((int)vec.size() - 1, vec.data());
    else
        tarnwick_runner_run((int)vec.size() - 1, vec.data());
    return 0;
}
