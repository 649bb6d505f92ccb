// The road on the authored cartridge (tests/kit/authored_cart.h, its input
// bench/road_script.h, the presses and waits of tests/road), in frames per
// second, in the order the figures are reported:
//
//  * BM_ProgramRoad, the headline: the program as users and CI run it. The
//    built TarnwickGame as a child process, `authored.nes --script road.txt`
//    (the script turns TURBO ON), SDL's dummy video and audio drivers: the
//    frames up to the script's EXIT over the wall time of the whole process,
//    start-up and exit included. The binary is the one built with this bench
//    unless TARNWICK_BENCH_GAME_BIN (or TARNWICK_GAME_BIN) names another.
//    When TARNWICK_BENCH_BASE_BIN names a second binary (an older build),
//    every round runs both, one after the other, and the counters add the
//    other binary's base_fps and speedup (fps / base_fps).
//  * BM_ProgramRoadDebugIni: the same with a debug.ini in the working
//    directory (debug server, verify mode, frame history), every round
//    also played without it (the two take turns at going first):
//    debug_cost_pct, the extra wall time a frame, and debug_cost_cpu_pct,
//    the extra CPU time, each the median of the 15 rounds.
//  * BM_EngineRoad: the engine alone. In process, no window and no process
//    start-up: the machine started as the runner starts it and the host
//    frame in its headless smoke form, the smoke step hashing every
//    g_options.smoke_interval-th frame (the runner's default 100; env
//    SMOKE_INTERVAL), standard output to /dev/null. The road's presses come
//    from the input script engine, ticked at the host frame's input seam
//    (the bench does that itself; no command of the program plays a script
//    on the smoke path). Timed from power-on to the script's end; ROADS
//    (env, default 1) roads per iteration. Counters us_frame (microseconds a
//    frame) and instrs_frame (translated instructions a frame, counted on
//    one more road after the timed ones). ROAD_HASHES (env) names a file for
//    the smoke report, whose frame hashes compare two builds; ROAD_RAM_CRCS
//    one for the work RAM's CRC-32 at every frame.
//  * BM_FrameLimit: the unavoidable work of one road frame on this machine:
//    the 61,440 pixels of a 256 x 240 picture written once (a palette
//    lookup each), one frame of 735 audio samples, and the effects of as
//    many translated instructions as a road frame runs (the engine road
//    counts them: instrs_frame), with no cycle charge, no bookkeeping and no
//    dispatch. Counters: us_frame, and engine_ratio, the engine road's time
//    a frame over this one (BM_EngineRoad runs first).
//  * BM_ProgramTitleSmoke: the built TarnwickGame as a child process,
//    `authored.nes --smoke N` (env SMOKE_FRAMES, default 20,000): a smoke
//    run reads no input, so this is a still title screen, hashed every
//    100th frame; N frames over the wall time of the whole process.
// Counters: fps (wall time), fps_cpu (over CPU time: on a loaded machine it
// moves less than the wall time does), frames (per road or run); for the
// child processes also cpu_s, the child's user + system seconds per run.
// The children's temporary directory is removed afterwards unless
// BENCH_KEEP_TMP is set.
// Run the Release build (-DTARNWICK_BENCH=ON): bench_road_run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "bench/bench_run.h"
#include "bench/road_script.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "host/smoke.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "runtime/timing.h"
#include "runtime/translate.h"
#include "tests/kit/authored_cart.h"
#include "tests/kit/quiet_stdout.h"
#include "tools/script.h"

#ifndef TARNWICK_GAME_BIN
#define TARNWICK_GAME_BIN ""
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// CPU seconds of this thread.
double thread_cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

const std::vector<uint8_t>& cartridge() {
    static std::vector<uint8_t> image = authored_ines();
    return image;
}

const std::string& script_text() {
    static std::string text = bench_road::road_script();
    return text;
}

// ---- the engine alone: in process, the smoke path playing the road ----

int s_exit_code;
uint64_t s_frames_at_end;
FILE* s_ram_crcs;  // ROAD_RAM_CRCS (env): the work RAM's CRC-32 at every frame's input seam

// The input seam of a smoke frame (just after its debug-server poll and
// override, which leave player 1's byte released): the script's buttons for
// this frame, then the script's turn, as a windowed frame takes them. The
// script's end stops the run before this frame.
void road_trace(const char* step) {
    if (strcmp(step, "ppustatus") != 0) return;
    if (s_ram_crcs) fprintf(s_ram_crcs, "%llu %08x\n", (unsigned long long)g_frame_count, crc32_compute(g_ram, 0x800));
    int held = script_get_buttons();
    if (held >= 0) g_pads.buttons1 = (uint8_t)held;
    script_tick(g_frame_count, g_ram);
    int code = script_check_exit();
    if (code >= 0) {
        s_exit_code = code;
        s_frames_at_end = g_frame_count;
        throw BenchStop{};
    }
}

// One road from power-on; returns its frames, or -1 when the machine did not
// start or the road did not end well.
long run_road_in_process(int interval) {
    const std::vector<uint8_t>& image = cartridge();
    quiet_stdout();
    if (!runner_start_machine(image.data(), image.size())) {
        restore_stdout();
        return -1;
    }
    // As in the program: the machine's writers mark what they write.
    g_mem_marks.on = true;
    // As `--smoke`: a run that never reaches its end frame here; the script
    // ends it.
    g_options.smoke_frames = INT_MAX;
    g_options.smoke_interval = interval;
    // ROAD_HASHES (env) names a file for the smoke report with its frame
    // hashes, to compare two builds frame for frame (SMOKE_INTERVAL=1).
    g_options.smoke_output = getenv("ROAD_HASHES");
    smoke_reset();
    host_frame_reset();
    memset(g_framebuf, 0, sizeof g_framebuf);
    s_exit_code = -1;
    s_frames_at_end = 0;
    const std::string& text = script_text();
    script_load_text(text.data(), text.size(), "road");
    printf("[Smoke] Headless mode: running %d frames, hashing every %d\n", g_options.smoke_frames,
           g_options.smoke_interval);
    const char* crcs = getenv("ROAD_RAM_CRCS");
    s_ram_crcs = crcs ? fopen(crcs, "w") : nullptr;
    host_frame_set_trace(road_trace);
    runtime_run_on_game_stack(bench_play);
    host_frame_set_trace(nullptr);
    if (s_ram_crcs) fclose(s_ram_crcs);
    s_ram_crcs = nullptr;
    smoke_write_results();
    restore_stdout();
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    host_options_reset();
    if (s_exit_code != 0) return -1;
    return (long)s_frames_at_end;
}

// Set by BM_EngineRoad for BM_FrameLimit: the engine's time a frame and
// the translated instructions a road frame runs.
double s_engine_us_frame = 0;
double s_engine_instrs_frame = 0;

void BM_EngineRoad(benchmark::State& state) {
    const int roads = bench_env_int("ROADS", 1);
    const int interval = bench_env_int("SMOKE_INTERVAL", 100);
    double total = 0, cpu = 0;
    long frames = 0, per_road = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        double c0 = thread_cpu();
        long n = 0;
        for (int r = 0; r < roads; r++) {
            long f = run_road_in_process(interval);
            if (f < 0) {
                state.SkipWithError("the road did not reach its end (script exit code not 0)");
                return;
            }
            n += f;
            per_road = f;
        }
        double s = secs(t0, Clock::now());
        cpu += thread_cpu() - c0;
        state.SetIterationTime(s);
        total += s;
        frames += n;
    }
    // One more road, untimed, with the instruction count on.
    runtime_set_instruction_count(1);
    runtime_pop_instrs_ticked();
    runtime_pop_spin_skipped_instrs();
    long counted = run_road_in_process(interval);
    // The passes the spin shortcut skipped never ran.
    const double instrs = (double)runtime_pop_instrs_ticked() - (double)runtime_pop_spin_skipped_instrs();
    runtime_set_instruction_count(0);
    if (counted > 0) s_engine_instrs_frame = (double)instrs / (double)counted;
    s_engine_us_frame = 1e6 * total / (double)frames;
    state.counters["fps"] = (double)frames / total;
    state.counters["fps_cpu"] = (double)frames / cpu;
    state.counters["us_frame"] = s_engine_us_frame;
    state.counters["instrs_frame"] = s_engine_instrs_frame;
    state.counters["frames"] = (double)per_road;
    state.counters["roads"] = roads;
    state.counters["hash_interval"] = interval;
}

// ---- the limit: what a road frame cannot do without ----

constexpr int LIMIT_PIXELS = 256 * 240;
constexpr int LIMIT_SAMPLES = 735;
alignas(64) uint32_t s_limit_fb[LIMIT_PIXELS];
uint32_t s_limit_row_colour[240];
int16_t s_limit_samples[LIMIT_SAMPLES];

// Every pixel written once (a colour per row: plain stores, as wide as the
// machine makes them).
__attribute__((noinline)) void limit_pixels() {
    for (int y = 0; y < 240; y++) {
        const uint32_t c = s_limit_row_colour[y];
        uint32_t* row = s_limit_fb + y * 256;
        for (int x = 0; x < 256; x++) row[x] = c;
    }
}

// One frame of samples: two square waves and their sum.
__attribute__((noinline)) void limit_samples() {
    static uint32_t p1, p2;
    for (int i = 0; i < LIMIT_SAMPLES; i++) {
        p1 += 0x01234567u;
        p2 += 0x00876543u;
        s_limit_samples[i] = (int16_t)(((p1 >> 31) ? 3000 : -3000) + ((p2 >> 31) ? 2000 : -2000));
    }
}

// Sixteen instructions' own effects on the registers, the flags and work
// RAM (loads, stores, arithmetic, compares, register moves), as the
// operation cores of the translation layer compute them, with no charge,
// no bus-event count and no routine entry.
__attribute__((always_inline)) inline void limit_block(uint8_t k) {
    tk_op_lda(g_ram[(uint8_t)(0x10 + k)]);
    tk_op_adc(g_ram[0x20]);
    g_ram[0x0300 + g_cpu.x] = g_cpu.a;
    g_cpu.x = (uint8_t)(g_cpu.x + 1);
    tk_set_nz(g_cpu.x);
    tk_op_cmp(0x40);
    tk_op_and(0x3F);
    g_ram[0x21] = g_cpu.a;
    tk_op_ldy(g_ram[0x22]);
    tk_op_ora(g_ram[0x0400 + g_cpu.y]);
    g_cpu.y = (uint8_t)(g_cpu.y - 1);
    tk_set_nz(g_cpu.y);
    g_ram[0x0401] = tk_op_asl(g_ram[0x0401]);
    tk_op_eor(0x55);
    tk_op_cpx(0x20);
    g_cpu.x = g_cpu.a;
    tk_set_nz(g_cpu.x);
    tk_op_sbc(g_ram[0x23]);
    g_ram[0x24] = g_cpu.a;
}

__attribute__((noinline)) void limit_instructions(long n) {
    for (long i = 0; i < n; i += 16) {
        limit_block((uint8_t)i);
        benchmark::ClobberMemory();
    }
}

void BM_FrameLimit(benchmark::State& state) {
    const long instrs = s_engine_instrs_frame > 0 ? (long)(s_engine_instrs_frame + 0.5) : 4634;
    double total = 0, pixels = 0, samples = 0;
    for (auto _ : state) {
        for (int y = 0; y < 240; y++) s_limit_row_colour[y] += 0x00010203u;  // a new picture
        Clock::time_point t0 = Clock::now();
        limit_pixels();
        benchmark::DoNotOptimize(s_limit_fb);
        Clock::time_point t1 = Clock::now();
        limit_samples();
        benchmark::DoNotOptimize(s_limit_samples);
        Clock::time_point t2 = Clock::now();
        limit_instructions(instrs);
        Clock::time_point t3 = Clock::now();
        total += secs(t0, t3);
        pixels += secs(t0, t1);
        samples += secs(t1, t2);
    }
    const double n = (double)state.iterations();
    const double us = 1e6 * total / n;
    state.counters["pixels_us"] = 1e6 * pixels / n;
    state.counters["samples_us"] = 1e6 * samples / n;
    state.counters["instrs_us"] = 1e6 * (total - pixels - samples) / n;
    state.counters["instrs_frame"] = (double)instrs;
    state.counters["us_frame"] = us;
    state.counters["fps"] = 1e6 / us;
    if (s_engine_us_frame > 0) state.counters["engine_ratio"] = s_engine_us_frame / us;
}

// ---- child processes ----

// The program to run: TARNWICK_BENCH_GAME_BIN, else TARNWICK_GAME_BIN, else
// the one built with this bench.
std::string game_bin() {
    for (const char* name : {"TARNWICK_BENCH_GAME_BIN", "TARNWICK_GAME_BIN"}) {
        const char* env = getenv(name);
        if (env && *env) return env;
    }
    return TARNWICK_GAME_BIN;
}

// A second program to compare with (TARNWICK_BENCH_BASE_BIN), or empty.
std::string base_bin() {
    const char* env = getenv("TARNWICK_BENCH_BASE_BIN");
    return env && *env ? env : "";
}

struct TempDir {
    std::string path;
    TempDir() {
        char templ[] = "/tmp/tk_road_bench.XXXXXX";
        if (mkdtemp(templ)) path = templ;
    }
    // The directory goes with everything in it: the program leaves files of
    // its own there too (rom.cfg).
    ~TempDir() {
        if (getenv("BENCH_KEEP_TMP") || path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return path + "/" + name; }
    bool write(const std::string& f, const void* data, size_t size) {
        FILE* out = fopen(f.c_str(), "wb");
        if (!out) return false;
        bool ok = fwrite(data, 1, size, out) == size;
        return fclose(out) == 0 && ok;
    }
};

struct ChildRun {
    int status = -1;   // exit status, -1 when it did not run or was killed
    double wall = 0;   // seconds from fork to its end
    double cpu = 0;    // its user + system seconds
};

// Runs the program in dir with stdout to out_path (/dev/null for none) and
// stderr to err_path, with SDL's headless drivers.
ChildRun run_child(const std::vector<std::string>& args, const std::string& dir, const std::string& out_path,
                   const std::string& err_path) {
    ChildRun r;
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; e++) {
        if (!strncmp(*e, "SDL_VIDEODRIVER=", 16) || !strncmp(*e, "SDL_AUDIODRIVER=", 16) ||
            !strncmp(*e, "SDL_RENDER_DRIVER=", 18))
            continue;
        env_strings.push_back(*e);
    }
    env_strings.push_back("SDL_VIDEODRIVER=dummy");
    env_strings.push_back("SDL_AUDIODRIVER=dummy");
    env_strings.push_back("SDL_RENDER_DRIVER=software");
    std::vector<char*> envp, argv;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_strings = args;
    for (std::string& s : arg_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    fflush(stdout);
    fflush(stderr);
    Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.wall = secs(t0, Clock::now());
    r.cpu = (double)ru.ru_utime.tv_sec + 1e-6 * (double)ru.ru_utime.tv_usec + (double)ru.ru_stime.tv_sec +
            1e-6 * (double)ru.ru_stime.tv_usec;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

std::string read_text(const std::string& path) {
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

bool prepare(benchmark::State& state, TempDir& dir, std::string& cart) {
    if (game_bin().empty() || access(game_bin().c_str(), X_OK) != 0) {
        state.SkipWithError("TarnwickGame not found (TARNWICK_BENCH_GAME_BIN, TARNWICK_GAME_BIN)");
        return false;
    }
    if (!base_bin().empty() && access(base_bin().c_str(), X_OK) != 0) {
        state.SkipWithError("TARNWICK_BENCH_BASE_BIN is not an executable");
        return false;
    }
    if (dir.path.empty()) {
        state.SkipWithError("no temporary directory");
        return false;
    }
    cart = dir.file("authored.nes");
    if (!dir.write(cart, cartridge().data(), cartridge().size())) {
        state.SkipWithError("cannot write the cartridge");
        return false;
    }
    return true;
}

void BM_ProgramTitleSmoke(benchmark::State& state) {
    const int frames = bench_env_int("SMOKE_FRAMES", 20000);
    TempDir dir;
    std::string cart;
    if (!prepare(state, dir, cart)) return;
    std::string err = dir.file("err.txt");
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        ChildRun r = run_child({game_bin(), cart, "--smoke", std::to_string(frames)}, dir.path, "/dev/null", err);
        if (r.status != 0) {
            state.SkipWithError(("the smoke run failed: " + read_text(err)).c_str());
            return;
        }
        state.SetIterationTime(r.wall);
        wall += r.wall;
        cpu += r.cpu;
    }
    double n = (double)state.iterations();
    state.counters["fps"] = (double)frames * n / wall;
    state.counters["fps_cpu"] = (double)frames * n / cpu;
    state.counters["frames"] = frames;
    state.counters["cpu_s"] = cpu / n;
}

// The frame of the script's EXIT, from "[Script] EXIT 0 at frame N".
long exit_frame(const std::string& out) {
    const char* mark = "[Script] EXIT 0 at frame ";
    size_t at = out.rfind(mark);
    if (at == std::string::npos) return -1;
    return strtol(out.c_str() + at + strlen(mark), nullptr, 10);
}

// One road played by `bin`; its frames (the frame of EXIT is rendered
// before the program ends), or -1 with the error text in `why`.
long program_road(const std::string& bin, TempDir& dir, const std::string& cart, const std::string& script,
                  ChildRun& r, std::string& why) {
    std::string out = dir.path + "/out.txt", err = dir.path + "/err.txt";
    r = run_child({bin, cart, "--script", script}, dir.path, out, err);
    long f = exit_frame(read_text(out));
    if (r.status != 0 || f < 0) {
        why = bin + ": the road did not reach its end: " + read_text(err);
        return -1;
    }
    return f + 1;
}

void BM_ProgramRoad(benchmark::State& state) {
    TempDir dir;
    std::string cart;
    if (!prepare(state, dir, cart)) return;
    std::string script = dir.file("road.txt");
    if (!dir.write(script, script_text().data(), script_text().size())) {
        state.SkipWithError("cannot write the script");
        return;
    }
    dir.file("out.txt");
    dir.file("err.txt");
    const std::string base = base_bin();
    double wall = 0, cpu = 0, base_wall = 0;
    long frames = 0, per_run = 0, base_frames = 0;
    for (auto _ : state) {
        ChildRun r;
        std::string why;
        long f = program_road(game_bin(), dir, cart, script, r, why);
        if (f < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        per_run = f;
        state.SetIterationTime(r.wall);
        wall += r.wall;
        cpu += r.cpu;
        frames += f;
        if (base.empty()) continue;
        ChildRun b;
        long g = program_road(base, dir, cart, script, b, why);
        if (g < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        base_wall += b.wall;
        base_frames += g;
    }
    state.counters["fps"] = (double)frames / wall;
    state.counters["fps_cpu"] = (double)frames / cpu;
    state.counters["frames"] = (double)per_run;
    state.counters["cpu_s"] = cpu / (double)state.iterations();
    if (!base.empty()) {
        state.counters["base_fps"] = (double)base_frames / base_wall;
        state.counters["speedup"] = ((double)frames / wall) / ((double)base_frames / base_wall);
    }
}

// The same road with a debug.ini in the working directory (the debug server
// listening, verify mode and the frame history on), each round also played
// without it: debug_cost_pct is the extra wall time a frame.
void BM_ProgramRoadDebugIni(benchmark::State& state) {
    TempDir plain, debug;
    std::string cart, dcart;
    if (!prepare(state, plain, cart) || !prepare(state, debug, dcart)) return;
    std::string script = plain.file("road.txt"), dscript = debug.file("road.txt"), ini = debug.file("debug.ini");
    if (!plain.write(script, script_text().data(), script_text().size()) ||
        !debug.write(dscript, script_text().data(), script_text().size()) || !debug.write(ini, "", 0)) {
        state.SkipWithError("cannot write the script");
        return;
    }
    for (TempDir* d : {&plain, &debug}) {
        d->file("out.txt");
        d->file("err.txt");
        d->file("verify_trace.log");
        d->file("saves.txt");
    }
    double wall = 0, plain_wall = 0;
    long frames = 0, plain_frames = 0;
    std::vector<double> cost, cpu_cost;  // per round: the extra time a frame, in wall and in CPU time
    int round = 0;
    for (auto _ : state) {
        ChildRun r, p;
        std::string why;
        // The two runs take turns at going first, so that neither gains by
        // its place in the round.
        long f = -1, g = -1;
        if (round++ % 2 == 0) {
            f = program_road(game_bin(), debug, dcart, dscript, r, why);
            g = f < 0 ? -1 : program_road(game_bin(), plain, cart, script, p, why);
        } else {
            g = program_road(game_bin(), plain, cart, script, p, why);
            f = g < 0 ? -1 : program_road(game_bin(), debug, dcart, dscript, r, why);
        }
        if (f < 0 || g < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(r.wall);
        wall += r.wall;
        frames += f;
        plain_wall += p.wall;
        plain_frames += g;
        cost.push_back((r.wall / (double)f) / (p.wall / (double)g) - 1.0);
        cpu_cost.push_back((r.cpu / (double)f) / (p.cpu / (double)g) - 1.0);
    }
    const double us = 1e6 * wall / (double)frames, plain_us = 1e6 * plain_wall / (double)plain_frames;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["fps"] = 1e6 / us;
    state.counters["plain_fps"] = 1e6 / plain_us;
    // The median of the rounds: one round disturbed by the machine moves it
    // less than it moves the totals.
    state.counters["debug_cost_pct"] = 100.0 * median(cost);
    state.counters["debug_cost_cpu_pct"] = 100.0 * median(cpu_cost);
}

// In the order of the report: the headline first.
BENCHMARK(BM_ProgramRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgramRoadDebugIni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_EngineRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramTitleSmoke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
