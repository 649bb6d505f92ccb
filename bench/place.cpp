// What knowing the game's place costs per frame: the question "where does
// the game wait?" that the debug history asks once a frame (and a save state
// asks when it is taken), timed where the history asks it, at the frame's
// record step inside the game's frame wait.
//
// The game on the authored test cartridge (tests/kit/authored_cart.h) in
// turbo, from power-on: the title, Start once, the opening, then play
// walking right and left with A and B. FRAMES frames (default 3,000).
// Counters: query_ns (the question, asked once a frame; the clock's own
// reads included), clock_ns (two clock reads alone), at_place_pct
// (frames that waited at a resume point), frame_us (the whole frame; the
// machine start and the run's end included).
// Run the Release build (-DTARNWICK_BENCH=ON): bench_place
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_run.h"
#include "runtime/nes.h"
#include "tests/kit/authored_cart.h"
#include "tests/kit/play.h"
#include "tools/savestate.h"

namespace {

using Clock = std::chrono::steady_clock;

int frames_wanted() { return bench_env_int("FRAMES", 3000); }

struct PlaceRun {
    int frames = 0;
    int counted = 0;
    double query_ns = 0;
    double clock_ns = 0;  // the two clock reads alone
    int at_place = 0;
};
PlaceRun* s_run;

// Start once on the title; after the opening, right and left with A and B.
uint8_t pad(int frame) {
    if (frame < 300) return 0;
    if (frame < 600) return frame < 304 ? 0x10 : 0;
    int phase = frame % 96;
    return phase < 48 ? static_cast<uint8_t>(0x01 | (phase % 16 == 0 ? 0x80 : 0))
                      : static_cast<uint8_t>(0x02 | (phase % 12 == 0 ? 0x40 : 0));
}

void trace(const char* step) {
    PlaceRun& r = *s_run;
    if (!strcmp(step, "input")) {
        g_pads.buttons1 = pad(r.counted);
    } else if (!strcmp(step, "record_frame")) {
        const Clock::time_point t0 = Clock::now();
        const int place = savestate_current_place();
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(place);
        const Clock::time_point t2 = Clock::now();
        r.query_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        r.clock_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
        if (place >= 0) r.at_place++;
    } else if (!strcmp(step, "frame_count")) {
        if (++r.counted >= r.frames) throw TkPlayStop{};
    }
}

void BM_PlaceQuery(benchmark::State& state) {
    static std::vector<uint8_t> image = authored_ines();
    const int frames = frames_wanted();
    double query_ns = 0, clock_ns = 0, frame_s = 0;
    int at_place = 0, runs = 0;
    for (auto _ : state) {
        PlaceRun run;
        run.frames = frames;
        s_run = &run;
        const Clock::time_point t0 = Clock::now();
        if (!tk_play_from_power_on(image, trace)) {
            state.SkipWithError("the authored cartridge did not start");
            return;
        }
        const Clock::time_point t1 = Clock::now();
        query_ns += run.query_ns / run.counted;
        clock_ns += run.clock_ns / run.counted;
        frame_s += std::chrono::duration<double>(t1 - t0).count() / run.counted;
        at_place += run.at_place * 100 / run.counted;
        runs++;
    }
    state.counters["query_ns"] = query_ns / runs;
    state.counters["clock_ns"] = clock_ns / runs;
    state.counters["frame_us"] = frame_s * 1e6 / runs;
    state.counters["at_place_pct"] = (double)at_place / runs;
}
BENCHMARK(BM_PlaceQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
