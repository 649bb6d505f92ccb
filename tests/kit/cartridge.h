// Test kit: synthetic iNES cartridges, a fresh machine on one, temp dirs and
// a runner for the built program. Link: every tests/<area>/ executable gets
// it; include "kit/cartridge.h".
//
// Building a cartridge (everything not placed is `fill`, default $FF):
//
//     TkCart c = tk_cart_new(8);                 // 8 x 16 KB PRG, no CHR, mapper 1
//     tk_cart_put(c, 15, 0xC913, {0x78, 0xD8});  // bytes at bank 15, CPU $C913
//     tk_cart_put(c, 12, 0x8242, {0xA9, 0x01});  // bank 12 seen at $8000-$BFFF
//     tk_cart_set_vectors(c, 0xC999, 0xC913, 0xFFF0);  // $FFFA.. of the last bank
//     c.header[6] |= 1;                          // any raw header edit
//
// The address of a placement is a CPU address $8000-$FFFF; only its low 14
// bits count (the offset inside the 16 KB bank), so $8123 and $C123 name the
// same byte of a bank. Placements that run past the end of the bank, or name
// a bank that does not exist, fail the current test (ADD_FAILURE).
//
// Files and machines:
//
//     std::vector<uint8_t> img = tk_cart_bytes(c);    // the .nes file
//     std::string dir = tk_temp_dir();                // fresh, removed at exit
//     std::string path = tk_cart_write(c, dir + "/game.nes");
//     ASSERT_TRUE(tk_machine_start(c));  // load as the runner does, reset
//
// tk_machine_start puts the machine in the state the runner leaves it in just
// before the game starts: runner images freed and reloaded from the
// cartridge (PRG, CHR copy into pattern memory), mapper_init(_chr), PPU
// registers and scroll state, controller ports, timing counters and frame
// count zeroed, then runtime_init (S = $FD, I = 1, RAM cleared, SRAM $FF).
// It does not start key bindings, the game layer, SDL or any tool.
//
// End-to-end runs of TarnwickGame (path from env TARNWICK_GAME_BIN):
//
//     TkRun r = tk_run_game({path, "--smoke", "10"}, dir);  // cwd = dir
//     EXPECT_EQ(r.exit_code, 0); EXPECT_NE(r.out.find("..."), npos);
//
// Skip such tests when tk_game_bin() is empty. Runs get ASAN_OPTIONS
// detect_leaks=0 unless the environment sets ASAN_OPTIONS (SDL's libraries
// leak at exit). tk_run_program runs any program the same way (for example
// strace for a traced run), tk_spawn one that runs beside the test. A child of a death test or of fork() never
// removes the parent's temp dirs.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr size_t TK_PRG_BANK_SIZE = 16384;
constexpr size_t TK_CHR_BANK_SIZE = 8192;
constexpr size_t TK_TRAINER_SIZE = 512;

struct TkCart {
    uint8_t header[16];            // "NES" $1A, PRG count, CHR count, flags 6, flags 7, zeros
    std::vector<uint8_t> trainer;  // empty, or 512 bytes (flags 6 bit 2 set)
    std::vector<uint8_t> prg;      // PRG count x 16 KB
    std::vector<uint8_t> chr;      // CHR count x 8 KB
};

// A cartridge with the given bank counts, mapper number and fill byte;
// horizontal mirroring, no battery, no trainer.
TkCart tk_cart_new(int prg_banks = 8, int chr_banks = 0, int mapper = 1, uint8_t fill = 0xFF);

// Header fields.
void tk_cart_set_mapper(TkCart& c, int mapper);
void tk_cart_set_vertical(TkCart& c, int vertical);  // flags 6 bit 0
void tk_cart_set_battery(TkCart& c, int battery);    // flags 6 bit 1
// Adds (fill) or removes (on = 0) the 512-byte trainer, with flags 6 bit 2.
void tk_cart_set_trainer(TkCart& c, int on, uint8_t fill = 0x00);

// PRG bytes at (bank, CPU address).
void tk_cart_put(TkCart& c, int bank, uint16_t addr, std::initializer_list<uint8_t> bytes);
void tk_cart_put_bytes(TkCart& c, int bank, uint16_t addr, const uint8_t* data, size_t len);
// CHR bytes at (8 KB bank, offset $0000-$1FFF).
void tk_cart_put_chr(TkCart& c, int bank, uint16_t offset, std::initializer_list<uint8_t> bytes);
// NMI, RESET and IRQ words at $FFFA-$FFFF of the last PRG bank.
void tk_cart_set_vectors(TkCart& c, uint16_t nmi, uint16_t reset, uint16_t irq);

// The iNES file: header, trainer, PRG, CHR.
std::vector<uint8_t> tk_cart_bytes(const TkCart& c);
// Writes bytes (or the cartridge) to path and returns path.
std::string tk_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::string tk_cart_write(const TkCart& c, const std::string& path);
// Whole file as bytes / text (empty when missing).
std::vector<uint8_t> tk_read_file(const std::string& path);
std::string tk_read_text(const std::string& path);

// Fresh machine on the cartridge (see above). False when the runner refused
// the image (its message is on standard error).
bool tk_machine_start(const TkCart& c);
// Same from raw file bytes.
bool tk_machine_start_bytes(const std::vector<uint8_t>& image);

// A new empty directory under $TMPDIR (or /tmp), removed with its contents
// when the test program exits.
std::string tk_temp_dir();

struct TkRun {
    int exit_code;    // exit status; 128 + signal when killed; -1 when not run
    std::string out;  // standard output
    std::string err;  // standard error
    bool timed_out;   // killed after the timeout
};
// Runs $TARNWICK_GAME_BIN with args (argv[1..]) in working directory cwd,
// killing it after timeout_s seconds (timed_out is then set). Extra environment entries "K=V" are
// added to the test's own environment.
TkRun tk_run_game(const std::vector<std::string>& args, const std::string& cwd, int timeout_s = 60,
                  const std::vector<std::string>& env = {});
// Runs any program: argv[0] is its path (searched in PATH when it has no
// slash). Same rules as tk_run_game.
TkRun tk_run_program(const std::vector<std::string>& argv, const std::string& cwd, int timeout_s = 60,
                     const std::vector<std::string>& env = {});
// A program started in the background: in its own process group, in cwd
// (unless empty), standard input from /dev/null, standard output and error
// to the files out and err (one file when they are the same; standard
// output onto out_fd instead when that is set, a pipe say), with the kit's
// ASAN_OPTIONS, the extra environment entries "K=V" and SIGPIPE's default
// action. keep_fd stays open across the exec (-1: none); with end_with_test
// the program gets SIGTERM when the test program ends; fsize_limit (bytes,
// -1: none) is its file-size limit. argv[0] is searched in PATH when it has
// no slash. Its pid, -1 when it could not be started.
struct TkSpawn {
    std::string cwd, out, err;
    std::vector<std::string> env;
    int keep_fd = -1;
    bool end_with_test = false;
    int out_fd = -1;
    long long fsize_limit = -1;
};
pid_t tk_spawn(const std::vector<std::string>& argv, const TkSpawn& how);
// The program on $PATH by that name, or "" (for a test that skips without it).
std::string tk_on_path(const std::string& name);
// This test program's own path (for a child that runs one of its disabled
// tests), or "" when it cannot be read.
std::string tk_self_path();
// What strace does here: it traces; it may not trace (the privilege to
// trace is missing, in a container say, or the process is traced already);
// or it fails otherwise (it is broken, or does not end).
enum class TkStrace { Traces, NoPrivilege, Fails };
// The verdict on a run of strace: a clean exit traces; a failure that says
// "Operation not permitted" (ptrace's EPERM) is the missing privilege;
// anything else fails.
TkStrace tk_strace_verdict(const TkRun& r);
// Runs `strace -qq -o /dev/null true` here and judges it; *why: what strace
// said when it does not trace.
TkStrace tk_strace_check(std::string* why);
// Path of the built program, or "" (see TK_REQUIRE_GAME_BIN):
// $TARNWICK_TEST_PROGRAM when set (another build of the program, such as the
// optimised one ./test runs the end-to-end tests against), else
// $TARNWICK_GAME_BIN.
std::string tk_game_bin();
// Whether tk_game_bin() was asked since the last forget: the test starts the
// program (the kit lists such tests, see run_guard.cpp).
bool tk_game_bin_asked(bool forget = false);

// True when the tests run as the build runs them (ctest sets
// TARNWICK_STRICT=1): what the build always provides must then be there.
bool tk_strict();
// Ends the current test when something the build provides is missing: a
// failure saying so when tk_strict(), else a skip saying so (a test program
// run by hand, without the build's environment or working directory).
#define TK_REQUIRE_BUILT(ok, what)                                      \
    do {                                                                \
        if (!(ok)) {                                                    \
            if (tk_strict()) FAIL() << what << " (the build provides it)"; \
            GTEST_SKIP() << what;                                       \
        }                                                               \
    } while (0)
// Skips the current test, saying why, when it does not run as root: the
// privilege some tests need to act as, or give files to, another user.
#define TK_REQUIRE_ROOT(why)                     \
    do {                                         \
        if (geteuid() != 0) GTEST_SKIP() << why; \
    } while (0)
// Skips the current test when an optional tool it runs is not on $PATH,
// naming it.
#define TK_REQUIRE_TOOL(name)                                                       \
    do {                                                                            \
        if (tk_on_path(name).empty()) GTEST_SKIP() << name << " is not installed"; \
    } while (0)
// Skips the current test when strace is missing or may not trace here,
// saying which; fails it when strace is there but fails otherwise.
#define TK_REQUIRE_STRACE()                                                                               \
    do {                                                                                                  \
        TK_REQUIRE_TOOL("strace");                                                                        \
        std::string strace_why;                                                                           \
        const TkStrace strace_verdict = tk_strace_check(&strace_why);                                     \
        if (strace_verdict == TkStrace::NoPrivilege)                                                      \
            GTEST_SKIP() << "strace may not trace a process here (no privilege): " << strace_why;         \
        if (strace_verdict == TkStrace::Fails) FAIL() << "strace is installed but fails: " << strace_why; \
    } while (0)
#define TK_REQUIRE_GAME_BIN() TK_REQUIRE_BUILT(!tk_game_bin().empty(), "TARNWICK_GAME_BIN not set")
// The generated dispatch table's text, read from generated/ in the working
// directory (the build directory).
#define TK_REQUIRE_DISPATCH_TABLE(table) \
    TK_REQUIRE_BUILT(!(table).empty(), "generated/dispatch_table.cpp not found in the working directory")
