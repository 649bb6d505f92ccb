// The headline figures: the whole program on the authored cartridge
// (tests/kit/authored_cart.h) playing its road (bench/road_script.h, the
// input of tests/road), in frames per second.
//
//  * BM_RoadSmoke: in process, the path of a headless smoke run
//    (`TarnwickGame cart --smoke N`): the machine started as the runner
//    starts it, the host frame in its smoke form, the smoke step hashing
//    every g_smoke_interval-th frame (100, as the runner's default; env
//    SMOKE_INTERVAL) and counting frames, standard output to /dev/null
//    (what the program and the script print goes there, as in a run with
//    its output redirected), the report written at the end. A smoke run
//    takes no input of its own, so the road's presses come from the input
//    script engine, ticked at the host frame's input seam as a windowed
//    frame ticks it: before the game's NMI reads the pad. Timed from power-on
//    to the script's end; ROADS (env, default 1) roads per iteration, each
//    from power-on. The per-game start-up (overrides and the debug server,
//    which files in the working directory switch on) is not run: the road
//    uses none of it.
//  * BM_ProcessSmoke: the built TarnwickGame as a child process,
//    `authored.nes --smoke N` (env SMOKE_FRAMES, default 20,000) in a
//    temporary directory, standard output to /dev/null: N frames over the
//    wall time of the whole process, start-up and exit included. A smoke run
//    reads no input (a script given to it is loaded but never runs), so this
//    run stays on the title screen.
//  * BM_ProcessRoad: the built TarnwickGame as a child process playing the
//    road through its input script (`authored.nes --script road.txt`, in
//    turbo, SDL's dummy video and audio drivers): the frames up to the
//    script's EXIT over the wall time of the whole process. This is the
//    windowed program's frame (input, script, presentation of every 16th
//    frame to the dummy driver) rather than the smoke frame.
// Counters: fps (wall time), fps_cpu (over CPU time: on a loaded machine it
// moves less than the wall time does), frames (per road or run); for the
// child processes also cpu_s, the child's user + system seconds per run.
//
// The child's path is fixed at build time (TARNWICK_GAME_BIN) and may be
// replaced at run time through the environment variable of that name. The
// children's temporary directory is removed afterwards unless BENCH_KEEP_TMP
// is set.
// Run the Release build (-DTARNWICK_BENCH=ON): bench_road_run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/road_script.h"
#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "host/smoke.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "tests/kit/authored_cart.h"
#include "tests/kit/quiet_stdout.h"
#include "tools/script.h"

#ifndef TARNWICK_GAME_BIN
#define TARNWICK_GAME_BIN ""
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
struct BenchStop {};

double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// CPU seconds of this thread.
double thread_cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

int env_int(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && atoi(v) > 0 ? atoi(v) : fallback;
}

const std::vector<uint8_t>& cartridge() {
    static std::vector<uint8_t> image = authored_ines();
    return image;
}

const std::string& script_text() {
    static std::string text = bench_road::road_script();
    return text;
}

// ---- in process: the smoke path playing the road ----

int s_exit_code;
uint64_t s_frames_at_end;

// The input seam of a smoke frame (its debug-server poll): the script's
// buttons for this frame, then the script's turn, as a windowed frame takes
// them. The script's end stops the run before this frame.
void road_trace(const char* step) {
    if (strcmp(step, "debug_poll") != 0) return;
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

void play() {
    try {
        func_RESET();
    } catch (BenchStop&) {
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
    // As `--smoke`: a run that never reaches its end frame here; the script
    // ends it.
    g_smoke_frames = INT_MAX;
    g_smoke_interval = interval;
    smoke_reset();
    host_frame_reset_for_test();
    memset(g_framebuf, 0, sizeof g_framebuf);
    s_exit_code = -1;
    s_frames_at_end = 0;
    const std::string& text = script_text();
    script_load_text(text.data(), text.size(), "road");
    printf("[Smoke] Headless mode: running %d frames, hashing every %d\n", g_smoke_frames, g_smoke_interval);
    host_frame_set_trace(road_trace);
    runtime_run_on_game_stack(play);
    host_frame_set_trace(nullptr);
    smoke_write_results();
    restore_stdout();
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_smoke_frames = 0;
    g_smoke_interval = 100;
    if (s_exit_code != 0) return -1;
    return (long)s_frames_at_end;
}

void BM_RoadSmoke(benchmark::State& state) {
    const int roads = env_int("ROADS", 1);
    const int interval = env_int("SMOKE_INTERVAL", 100);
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
    state.counters["fps"] = (double)frames / total;
    state.counters["fps_cpu"] = (double)frames / cpu;
    state.counters["frames"] = (double)per_road;
    state.counters["roads"] = roads;
    state.counters["hash_interval"] = interval;
}
BENCHMARK(BM_RoadSmoke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- child processes ----

std::string game_bin() {
    const char* env = getenv("TARNWICK_GAME_BIN");
    return env && *env ? env : TARNWICK_GAME_BIN;
}

struct TempDir {
    std::string path;
    std::vector<std::string> files;
    TempDir() {
        char templ[] = "/tmp/tk_road_bench.XXXXXX";
        if (mkdtemp(templ)) path = templ;
    }
    ~TempDir() {
        if (getenv("BENCH_KEEP_TMP")) return;
        for (const std::string& f : files) unlink(f.c_str());
        if (!path.empty()) rmdir(path.c_str());
    }
    std::string file(const char* name) {
        std::string f = path + "/" + name;
        files.push_back(f);
        return f;
    }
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
        state.SkipWithError("TarnwickGame not found (TARNWICK_GAME_BIN)");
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

void BM_ProcessSmoke(benchmark::State& state) {
    const int frames = env_int("SMOKE_FRAMES", 20000);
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
BENCHMARK(BM_ProcessSmoke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The frame of the script's EXIT, from "[Script] EXIT 0 at frame N".
long exit_frame(const std::string& out) {
    const char* mark = "[Script] EXIT 0 at frame ";
    size_t at = out.rfind(mark);
    if (at == std::string::npos) return -1;
    return strtol(out.c_str() + at + strlen(mark), nullptr, 10);
}

void BM_ProcessRoad(benchmark::State& state) {
    TempDir dir;
    std::string cart;
    if (!prepare(state, dir, cart)) return;
    std::string script = dir.file("road.txt");
    if (!dir.write(script, script_text().data(), script_text().size())) {
        state.SkipWithError("cannot write the script");
        return;
    }
    std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    double wall = 0, cpu = 0;
    long frames = 0, per_run = 0;
    for (auto _ : state) {
        ChildRun r = run_child({game_bin(), cart, "--script", script}, dir.path, out, err);
        // The frame of EXIT is rendered before the program ends.
        long f = exit_frame(read_text(out));
        if (r.status != 0 || f < 0) {
            state.SkipWithError(("the road did not reach its end: " + read_text(err)).c_str());
            return;
        }
        per_run = f + 1;
        state.SetIterationTime(r.wall);
        wall += r.wall;
        cpu += r.cpu;
        frames += per_run;
    }
    state.counters["fps"] = (double)frames / wall;
    state.counters["fps_cpu"] = (double)frames / cpu;
    state.counters["frames"] = (double)per_run;
    state.counters["cpu_s"] = cpu / (double)state.iterations();
}
BENCHMARK(BM_ProcessRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
