// What the debug frame history costs: the recording of every frame into the
// ring of 36,000 records, and the memory the ring takes when full.
//
// Two stores are compared on the same frames:
//   OldRing  the flat ring the history used to be: 36,000 whole records of
//            23 KB in one mapping (copied here as the baseline)
//   Store    the ring as it is now (tools/debug_history.cpp)
// on two kinds of frames:
//   Synthetic  FRAMES frames (default 40,000, past wrap-around) of a machine in
//              which a little changes per frame: zero page, stack, the sprite
//              page and object tables every frame, sprite memory every frame,
//              a nametable column every 8th frame, the palette every 600th,
//              a pattern tile row every 2,000th; each frame recorded twice,
//              as the host does
//   Authored   FRAMES frames of play on the authored test cartridge
//              (tests/kit/authored_cart.h) in turbo, with the host recording
//              each frame; AuthoredNone plays without any history
// Counters: record_us (recording per frame), frame_us (the whole frame, for
// the authored play), record_share_pct (recording as a share of the frame),
// ring_MiB (what the ring takes after the run: the flat ring's touched
// records, the store's tables and the log written), rss_MiB (growth of the
// resident set over the run).
// The baselines must run before the store is allocated (it stays for the
// process): run all of them in their registration order.
// Run the Release build (-DTARNWICK_BENCH=ON): bench_history
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_run.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/snapshot.h"
#include "tests/kit/authored_cart.h"
#include "tests/kit/quiet_stdout.h"
#include "tools/debug_internal.h"
#include "tools/debug_server.h"
#include "tools/savestate.h"
#include "tools/tool_hooks.h"

namespace {

using Clock = std::chrono::steady_clock;
double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int frames_wanted() { return bench_env_int("FRAMES", 40000); }

double rss_mib() {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    if (fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    fclose(f);
    return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// --- the baseline: the flat ring ---------------------------------------------------

struct OldRing {
    FrameRecord* ring = nullptr;
    uint64_t count = 0;
    uint64_t touched = 0;  // distinct slots written
    int8_t place[DEBUG_RING_FRAMES];
    MachineState m;

    bool open() {
        size_t bytes = (size_t)DEBUG_RING_FRAMES * sizeof(FrameRecord);
        void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mem == MAP_FAILED) return false;
        ring = static_cast<FrameRecord*>(mem);
        count = touched = 0;
        return true;
    }
    void close() {
        munmap(ring, (size_t)DEBUG_RING_FRAMES * sizeof(FrameRecord));
        ring = nullptr;
    }
    double mib() const { return (double)touched * sizeof(FrameRecord) / (1024.0 * 1024.0); }

    // The recording as the flat ring did it (without the step and run-to
    // checks, which cost nothing here).
    void record() {
        FrameRecord* r = &ring[g_frame_count % DEBUG_RING_FRAMES];
        if (g_frame_count + 1 > touched && touched < (uint64_t)DEBUG_RING_FRAMES) touched = g_frame_count + 1;
        r->frame = (uint32_t)g_frame_count;
        memset(r->diffs, 0, sizeof r->diffs);
        r->verify_pass = -1;
        r->diff_count = 0;
        machine_state_capture(&m);
        record_from_machine(r, m);
        memcpy(r->ram, m.ram, sizeof r->ram);
        memcpy(r->sram, m.sram, sizeof r->sram);
        memcpy(r->chr, m.chr, sizeof r->chr);
        memcpy(r->nt, m.nt, sizeof r->nt);
        memcpy(r->pal, m.pal, sizeof r->pal);
        memcpy(r->oam, m.oam, sizeof r->oam);
        place[g_frame_count % DEBUG_RING_FRAMES] = (int8_t)savestate_current_place();
        memset(r->game_data, 0, sizeof r->game_data);
        tools_fill_frame_record(r);
        snprintf(r->last_func, sizeof r->last_func, "%s", g_last_recomp_func ? g_last_recomp_func : "(none)");
        count = g_frame_count + 1;
    }
};

OldRing s_old;

// --- synthetic frames --------------------------------------------------------------

// One frame's changes: a little of everything that changes in play.
void synthetic_step(uint64_t f) {
    uint32_t x = (uint32_t)f * 2654435761u;
    for (int i = 0; i < 16; i++) g_ram[(i * 13 + f) & 0xFF] = (uint8_t)(x >> (i & 24));
    for (int i = 0; i < 4; i++) g_ram[0x1F8 + i] = (uint8_t)(f + i);
    for (int i = 0; i < 64; i++) {
        g_ram[0x200 + 4 * i] = (uint8_t)(i * 3 + f);
        g_ram[0x203 + 4 * i] = (uint8_t)(i * 5 + (f >> 1));
    }
    for (int i = 0; i < 32; i++) g_ram[0x300 + i * 9] = (uint8_t)(f * (i + 1));
    memcpy(g_ppu_oam, g_ram + 0x200, 256);
    if (f % 8 == 0) {
        int col = (int)(f / 8) % 32;
        int nt = (int)(f / 256) % 2;
        for (int row = 0; row < 30; row++) g_ppu_nt[nt * 1024 + row * 32 + col] = (uint8_t)(f / 8 + row);
    }
    if (f % 600 == 0) g_ppu_pal[(f / 600) % 32] = (uint8_t)(f / 600);
    if (f % 2000 == 0) memset(g_chr_ram + ((f / 2000) % 512) * 16, (int)(f / 2000), 16);
    g_cpu.a = (uint8_t)f;
    g_pads.buttons1 = (uint8_t)(f >> 3);
    g_frame_count = f;
}

void synthetic_start() {
    static std::vector<uint8_t> image = authored_ines();
    runner_start_machine(image.data(), image.size());
    for (size_t i = 0; i < sizeof(FrameRecord::chr); i++) g_chr_ram[i] = (uint8_t)(i * 7);
    for (size_t i = 0; i < sizeof(FrameRecord::nt); i++) g_ppu_nt[i] = (uint8_t)(i >> 3);
    for (size_t i = 0; i < sizeof(FrameRecord::sram); i++) g_sram[i] = (uint8_t)(i ^ 0x5A);
}

void report(benchmark::State& state, double record_s, double frame_s, long frames, double mib, double rss) {
    state.counters["record_us"] = 1e6 * record_s / (double)frames;
    if (frame_s > 0) {
        state.counters["frame_us"] = 1e6 * frame_s / (double)frames;
        state.counters["record_share_pct"] = 100.0 * record_s / frame_s;
    }
    state.counters["ring_MiB"] = mib;
    state.counters["rss_MiB"] = rss;
}

void BM_SyntheticOldRing(benchmark::State& state) {
    const int frames = frames_wanted();
    double record = 0, mib = 0, rss = 0;
    long n = 0;
    for (auto _ : state) {
        synthetic_start();
        if (!s_old.open()) {
            state.SkipWithError("no mapping");
            return;
        }
        double rss0 = rss_mib();
        double t = 0;
        for (int f = 0; f < frames; f++) {
            synthetic_step((uint64_t)f);
            Clock::time_point a = Clock::now();
            s_old.record();
            s_old.record();
            t += secs(a, Clock::now());
        }
        state.SetIterationTime(t);
        record += t;
        n += frames;
        mib = s_old.mib();
        rss = rss_mib() - rss0;
        s_old.close();
    }
    report(state, record, 0, n, mib, rss);
}

void BM_SyntheticStore(benchmark::State& state) {
    const int frames = frames_wanted();
    double record = 0, mib = 0, rss = 0;
    long n = 0;
    if (!debug_ring_alloc()) {
        state.SkipWithError("no ring");
        return;
    }
    for (auto _ : state) {
        synthetic_start();
        debug_ring_reset_count();
        double rss0 = rss_mib();
        double t = 0;
        for (int f = 0; f < frames; f++) {
            synthetic_step((uint64_t)f);
            Clock::time_point a = Clock::now();
            debug_server_record_frame();
            debug_server_record_frame();
            t += secs(a, Clock::now());
        }
        state.SetIterationTime(t);
        record += t;
        n += frames;
        mib = (double)debug_ring_memory() / (1024.0 * 1024.0);
        rss = rss_mib() - rss0;
    }
    report(state, record, 0, n, mib, rss);
}

// --- the authored cartridge in play ---------------------------------------------

enum class Mode { None, OldRing, Store };
Mode s_mode;
int s_frames, s_counted, s_stable, s_waiting;
bool s_timing;
double s_record;
Clock::time_point s_t0, s_t1, s_mark;

bool in_main_loop() { return g_cpu.s == 0xFF && g_ram[0x0013] == 1 && g_ram[0x0438] == 0; }

// Right for 48 frames with A every 16th, then left with B every 12th.
uint8_t pad_at(int frame) {
    int phase = frame % 96;
    if (phase < 48) return (uint8_t)(0x01 | (phase % 16 == 0 ? 0x80 : 0));
    return (uint8_t)(0x02 | (phase % 12 == 0 ? 0x40 : 0));
}

void play_trace(const char* step) {
    if (!strcmp(step, "input")) {
        g_pads.buttons1 = s_timing ? pad_at(s_counted) : ((++s_waiting & 31) < 2 ? 0x10 : 0);
        return;
    }
    if (!strcmp(step, "game_post_nmi")) {
        if (s_mode == Mode::OldRing) {
            Clock::time_point a = Clock::now();
            s_old.record();
            if (s_timing) s_record += secs(a, Clock::now());
        }
        s_mark = Clock::now();
        return;
    }
    if (!strcmp(step, "record_frame")) {
        if (s_timing && s_mode == Mode::Store) s_record += secs(s_mark, Clock::now());
        return;
    }
    if (!strcmp(step, "frame_count")) {
        if (!s_timing) {
            s_stable = in_main_loop() ? s_stable + 1 : 0;
            if (s_stable >= 2) {
                s_timing = true;
                s_t0 = Clock::now();
            }
        } else if (++s_counted >= s_frames) {
            s_t1 = Clock::now();
            throw BenchStop{};
        }
    }
}

void run_authored(benchmark::State& state, Mode mode) {
    static std::vector<uint8_t> image = authored_ines();
    if (mode != Mode::Store && debug_ring()) {
        state.SkipWithError("the store is allocated already: run the baselines first");
        return;
    }
    if (mode == Mode::Store && !debug_ring_alloc()) {
        state.SkipWithError("no ring");
        return;
    }
    s_mode = mode;
    s_frames = frames_wanted();
    double span = 0, record = 0, mib = 0, rss = 0;
    long frames = 0;
    for (auto _ : state) {
        if (!runner_start_machine(image.data(), image.size())) {
            state.SkipWithError("cartridge refused");
            return;
        }
        if (mode == Mode::OldRing && !s_old.open()) {
            state.SkipWithError("no mapping");
            return;
        }
        if (mode == Mode::Store) debug_ring_reset_count();
        // As in the program: the machine's writers mark what they write.
        g_mem_marks.on = true;
        double rss0 = rss_mib();
        g_turbo = 1;
        host_frame_reset();
        s_stable = s_counted = s_waiting = 0;
        s_timing = false;
        s_record = 0;
        host_frame_set_trace(play_trace);
        quiet_stdout();
        runtime_run_on_game_stack(bench_play);
        restore_stdout();
        host_frame_set_trace(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        if (s_counted < s_frames) {
            state.SkipWithError("the main loop was not reached");
            return;
        }
        double s = secs(s_t0, s_t1);
        state.SetIterationTime(s);
        span += s;
        record += s_record;
        frames += s_counted;
        rss = rss_mib() - rss0;
        if (mode == Mode::OldRing) {
            mib = s_old.mib();
            s_old.close();
        } else if (mode == Mode::Store) {
            mib = (double)debug_ring_memory() / (1024.0 * 1024.0);
        }
    }
    report(state, record, span, frames, mib, rss);
    state.counters["fps"] = (double)frames / span;
}

void BM_AuthoredNone(benchmark::State& state) { run_authored(state, Mode::None); }
void BM_AuthoredOldRing(benchmark::State& state) { run_authored(state, Mode::OldRing); }
void BM_AuthoredStore(benchmark::State& state) { run_authored(state, Mode::Store); }

}  // namespace

BENCHMARK(BM_AuthoredNone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AuthoredOldRing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyntheticOldRing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AuthoredStore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyntheticStore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
