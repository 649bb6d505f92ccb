/*
 * Builds synthetic iNES cartridges in memory, turns them into file bytes, starts the emulated
 * machine on them, and runs outside programs with their output captured. A TkCart is made by
 * tk_cart_new, edited through the header setters and the put functions, then flattened by
 * tk_cart_bytes; file writing and machine start both use that flattening. Temp dirs go into one
 * process-wide list whose atexit cleanup runs only in the process that created it. tk_run_program
 * spawns through tk_spawn into a fresh temp dir, polls until exit or deadline, then reads the
 * captured files.
 */
#include "kit/cartridge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/runner.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/timing.h"


// Header bytes 4-5 keep only the low 8 bits of each count, and the vectors are sized from the same
// masked counts so header and data agree: 8 PRG banks give 8 x 16384 = 131072 bytes of fill.
TkCart tk_cart_new(int prg_banks, int chr_banks, int mapper, uint8_t fill) {
    TkCart c;
    memset(c.header, 0, sizeof c.header);
    c.header[0] = 'N';
    c.header[1] = 'E';
    c.header[2] = 'S';
    c.header[3] = 0x1A;
    c.header[4] = (uint8_t)prg_banks;
    c.header[5] = (uint8_t)chr_banks;
    tk_cart_set_mapper(c, mapper);
    c.prg.assign((size_t)(prg_banks & 0xFF) * TK_PRG_BANK_SIZE, fill);
    c.chr.assign((size_t)(chr_banks & 0xFF) * TK_CHR_BANK_SIZE, fill);
    return c;
}

// The mapper's low nibble becomes the high nibble of flags 6 and its high nibble the high nibble
// of flags 7; the low nibbles (mirroring, battery, trainer bits) are kept. Mapper 1 gives $10 in
// flags 6 and $00 in flags 7.
void tk_cart_set_mapper(TkCart& c, int mapper) {
    c.header[6] = (uint8_t)((c.header[6] & 0x0F) | ((mapper & 0x0F) << 4));
    c.header[7] = (uint8_t)((c.header[7] & 0x0F) | (mapper & 0xF0));
}

void tk_cart_set_vertical(TkCart& c, int vertical) {
    c.header[6] = (uint8_t)((c.header[6] & ~1) | (vertical ? 1 : 0));
}

void tk_cart_set_battery(TkCart& c, int battery) {
    c.header[6] = (uint8_t)((c.header[6] & ~2) | (battery ? 2 : 0));
}

// Bit 2 and the trainer vector change together, and tk_cart_bytes emits the trainer between header
// and PRG.
void tk_cart_set_trainer(TkCart& c, int on, uint8_t fill) {
    c.header[6] = (uint8_t)((c.header[6] & ~4) | (on ? 4 : 0));
    if (on) c.trainer.assign(TK_TRAINER_SIZE, fill);
    else c.trainer.clear();
}

// Only the low 14 bits of addr choose the offset: bank 12 at $C913 writes byte 12 x 16384 + $0913.
// On a bad placement it records a non-fatal failure, writes nothing and lets the test go on.
void tk_cart_put_bytes(TkCart& c, int bank, uint16_t addr, const uint8_t* data, size_t len) {
    size_t banks = c.prg.size() / TK_PRG_BANK_SIZE;
    size_t off = addr & 0x3FFF;
    if (addr < 0x8000 || bank < 0 || (size_t)bank >= banks || off + len > TK_PRG_BANK_SIZE) {
        ADD_FAILURE() << "tk_cart_put: bank " << bank << " addr $" << std::hex << addr << " len " << std::dec
                      << len << " is outside the cartridge";
        return;
    }
    memcpy(c.prg.data() + (size_t)bank * TK_PRG_BANK_SIZE + off, data, len);
}

void tk_cart_put(TkCart& c, int bank, uint16_t addr, std::initializer_list<uint8_t> bytes) {
    tk_cart_put_bytes(c, bank, addr, bytes.begin(), bytes.size());
}

// The CHR offset is used as given, with no masking, and is checked against the 8 KB bank.
void tk_cart_put_chr(TkCart& c, int bank, uint16_t offset, std::initializer_list<uint8_t> bytes) {
    size_t banks = c.chr.size() / TK_CHR_BANK_SIZE;
    if (bank < 0 || (size_t)bank >= banks || offset + bytes.size() > TK_CHR_BANK_SIZE) {
        ADD_FAILURE() << "tk_cart_put_chr: bank " << bank << " offset " << offset << " is outside the cartridge";
        return;
    }
    memcpy(c.chr.data() + (size_t)bank * TK_CHR_BANK_SIZE + offset, bytes.begin(), bytes.size());
}

// The vectors always go to offset $3FFA of the last bank. With no PRG, last is -1 and the
// placement fails through tk_cart_put_bytes.
void tk_cart_set_vectors(TkCart& c, uint16_t nmi, uint16_t reset, uint16_t irq) {
    int last = (int)(c.prg.size() / TK_PRG_BANK_SIZE) - 1;
    tk_cart_put(c, last, 0xFFFA,
                {(uint8_t)nmi, (uint8_t)(nmi >> 8), (uint8_t)reset, (uint8_t)(reset >> 8), (uint8_t)irq,
                 (uint8_t)(irq >> 8)});
}

std::vector<uint8_t> tk_cart_bytes(const TkCart& c) {
    std::vector<uint8_t> out(c.header, c.header + 16);
    out.insert(out.end(), c.trainer.begin(), c.trainer.end());
    out.insert(out.end(), c.prg.begin(), c.prg.end());
    out.insert(out.end(), c.chr.begin(), c.chr.end());
    return out;
}

// A failed open or write shows only in the stream state; the path is returned either way.
std::string tk_write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    if (!f) ADD_FAILURE() << "cannot write " << path;
    return path;
}

std::string tk_cart_write(const TkCart& c, const std::string& path) { return tk_write_file(path, tk_cart_bytes(c)); }

std::vector<uint8_t> tk_read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A missing file and an empty file both give an empty vector.
    if (!f) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string tk_read_text(const std::string& path) {
    std::vector<uint8_t> b = tk_read_file(path);
    return std::string(b.begin(), b.end());
}

bool tk_machine_start_bytes(const std::vector<uint8_t>& image) {
    return runner_start_machine(image.data(), image.size()) != 0;
}

bool tk_machine_start(const TkCart& c) { return tk_machine_start_bytes(tk_cart_bytes(c)); }

// ---------------------------------------------------------------------------
// Temp dirs
// ---------------------------------------------------------------------------

static std::vector<std::string>* s_temp_dirs;
// The pid of the process that created the list, so that only it deletes the directories.
static pid_t s_temp_dirs_owner;

// Runs at exit; a forked child (death tests, smoke runs ending in exit(0))
// inherits the handler but must leave the parent's directories alone.
static void remove_temp_dirs() {
    if (!s_temp_dirs || getpid() != s_temp_dirs_owner) return;
    for (const std::string& d : *s_temp_dirs) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
    }
}

// mkdtemp replaces the XXXXXX in place, so the template is copied into a writable, NUL-terminated
// buffer. On failure "/nonexistent" is returned, so later writes into it fail. The first success
// allocates the list, records the owner and registers the exit handler once.
std::string tk_temp_dir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tarnwick_test_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "mkdtemp failed for " << tmpl;
        return "/nonexistent";
    }
    if (!s_temp_dirs) {
        s_temp_dirs = new std::vector<std::string>();
        s_temp_dirs_owner = getpid();
        atexit(remove_temp_dirs);
    }
    s_temp_dirs->push_back(buf.data());
    return buf.data();
}

// ---------------------------------------------------------------------------
// End-to-end runs
// ---------------------------------------------------------------------------

static bool s_game_bin_asked;

// tk_game_bin sets the flag; with forget it is read and cleared in one call.
bool tk_game_bin_asked(bool forget) {
    bool asked = s_game_bin_asked;
    if (forget) s_game_bin_asked = false;
    return asked;
}

// An empty variable counts as unset, so TARNWICK_TEST_PROGRAM wins only when it is non-empty.
std::string tk_game_bin() {
    s_game_bin_asked = true;
    const char* o = getenv("TARNWICK_TEST_PROGRAM");
    if (o && *o) return o;
    const char* b = getenv("TARNWICK_GAME_BIN");
    return b && *b ? std::string(b) : std::string();
}

bool tk_strict() {
    const char* s = getenv("TARNWICK_STRICT");
    return s && strcmp(s, "1") == 0;
}

TkRun tk_run_game(const std::vector<std::string>& args, const std::string& cwd, int timeout_s,
                  const std::vector<std::string>& env) {
    std::string bin = tk_game_bin();
    // Without a program path the result is exit_code -1 with nothing run.
    if (bin.empty()) return TkRun{-1, "", "", false};
    std::vector<std::string> argv{bin};
    argv.insert(argv.end(), args.begin(), args.end());
    return tk_run_program(argv, cwd, timeout_s, env);
}

pid_t tk_spawn(const std::vector<std::string>& args, const TkSpawn& how) {
    if (args.empty()) return -1;
    std::vector<std::string> argv_s = args;
    std::vector<char*> argv;
    // execvp needs non-const char pointers, so argv points into a local copy of args.
    for (std::string& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Flushing before fork keeps buffered test output from being written a second time by the
    // child.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);  // its own group, so that its children can be ended with it
    if (how.end_with_test) prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (how.keep_fd >= 0) fcntl(how.keep_fd, F_SETFD, 0);
    // In the child, a setup failure exits with 126 and a failed exec with 127.
    if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(126);
    int o = how.out_fd >= 0 ? how.out_fd : open(how.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // stderr shares stdout's descriptor only when the two names match and no out_fd is given;
    // otherwise err is opened on its own.
    int e = how.err == how.out && how.out_fd < 0 ? o : open(how.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    // An ignored signal stays ignored across exec, so the default action is restored.
    signal(SIGPIPE, SIG_DFL);
    if (how.fsize_limit >= 0) {
        const struct rlimit lim = {(rlim_t)how.fsize_limit, (rlim_t)how.fsize_limit};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    // Sanitizer builds: libraries below SDL leak at exit; that is no fault of ours.
    if (!getenv("ASAN_OPTIONS")) putenv(strdup("ASAN_OPTIONS=detect_leaks=0"));
    for (const std::string& kv : how.env) putenv(strdup(kv.c_str()));
    execvp(argv[0], argv.data());
    _exit(127);
}

TkRun tk_run_program(const std::vector<std::string>& args, const std::string& cwd, int timeout_s,
                     const std::vector<std::string>& env) {
    TkRun r{-1, "", "", false};
    std::string io = tk_temp_dir();
    std::string out_path = io + "/stdout", err_path = io + "/stderr";
    pid_t pid = tk_spawn(args, TkSpawn{cwd, out_path, err_path, env});
    if (pid < 0) return r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    for (;;) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        // A waitpid error returns early: exit_code stays -1 and no output is read.
        if (w < 0) return r;
        if (std::chrono::steady_clock::now() > deadline) {
            // The group is killed first, which reaches anything the child started because tk_spawn
            // gave it its own group, and then the child itself directly.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A signal death maps to 128 + signal, so a timed-out run killed with SIGKILL (9) reports 137.
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) r.exit_code = 128 + WTERMSIG(status);
    r.out = tk_read_text(out_path);
    r.err = tk_read_text(err_path);
    return r;
}

// PATH is split on ':', empty entries are skipped and the first executable match wins; the `<=`
// bound lets the last entry be tried.
std::string tk_on_path(const std::string& name) {
    const char* path = getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (end > at) {
            const std::string full = dirs.substr(at, end - at) + "/" + name;
            if (access(full.c_str(), X_OK) == 0) return full;
        }
        at = end + 1;
    }
    return "";
}

std::string tk_self_path() {
    char self[4096];
    // readlink does not add a terminator, so n bytes are used as the length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, (size_t)n) : std::string();
}

TkStrace tk_strace_verdict(const TkRun& r) {
    // Any timeout, and any exit code of 128 or more (death by signal), falls through to Fails.
    if (!r.timed_out && r.exit_code == 0) return TkStrace::Traces;
    if (!r.timed_out && r.exit_code > 0 && r.exit_code < 128 &&
        r.err.find("Operation not permitted") != std::string::npos)
        return TkStrace::NoPrivilege;
    return TkStrace::Fails;
}

TkStrace tk_strace_check(std::string* why) {
    const std::string strace = tk_on_path("strace");
    // A missing strace is run by bare name, exec fails with 127 and the verdict is Fails. LC_ALL=C
    // keeps the "Operation not permitted" text in English for tk_strace_verdict.
    TkRun r =
        tk_run_program({strace.empty() ? "strace" : strace, "-qq", "-o", "/dev/null", "true"}, "", 60, {"LC_ALL=C"});
    const TkStrace verdict = tk_strace_verdict(r);
    if (why)
        *why = verdict == TkStrace::Traces ? ""
               : r.timed_out               ? "`strace true` did not end within 60 s"
                                           : "`strace true` exited with " + std::to_string(r.exit_code) + ": " + r.err;
    return verdict;
}
