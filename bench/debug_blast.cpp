// The game's rate while clients the debug server refuses keep sending.
//
// The authored cartridge (tests/kit/authored_cart.h) plays the first FRAMES
// (env, default 600) frames of its road (bench/road_script.h) at normal
// speed, paced as the windowed program paces (16 ms a frame), with the debug
// server listening and one client of the user's connected, as a user
// debugging the game has it. Meanwhile SENDERS (env, default 3) child
// processes send 1 MiB chunks without pause, each connecting again as soon
// as its connection fails: as uid 65534 when the bench runs as root (another
// user's clients), else as the bench's own user (second clients, refused
// while the bench's client is held). Every round plays two runs, in turns
// first: the blast aimed at the debug server's port, and the same blast
// aimed at another listener, a socket nobody takes connections from (there
// the senders fill its queue and its buffers, then wait). ROUNDS (env,
// default 2) rounds. Standard error goes to /dev/null during the runs.
// Reported:
//   ratio             the debug-port run's wall time over the other run's
//                     (the median of the rounds); 1.0 is no cost at all
//   fps, other_fps    frames per second of the two runs (all rounds)
//   poll_us           the debug poll's time a frame (from the frame's
//                     events to the end of the poll) in the debug-port runs,
//                     poll_ms_max the longest; other_poll_us and
//                     other_poll_ms_max the same in the other runs
//   ping_ms_max       the longest wait of the bench's client for a ping's
//                     reply (one ping every 30 frames) in the debug-port
//                     runs; `unanswered` pings that had no reply by the run's
//                     end
// Run the Release build (-DTARNWICK_BENCH=ON): bench_debug_blast
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "bench/road_script.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/timing.h"
#include "tests/kit/authored_cart.h"
#include "tests/kit/loopback.h"
#include "tests/kit/quiet_stdout.h"
#include "tests/kit/senders.h"
#include "tools/debug_server.h"
#include "tools/script.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// --- one paced run ------------------------------------------------------------------

struct Run {
    double ms = 0;  // wall time of the frames
    long frames = 0;
    double poll_ms_max = 0;
    double poll_ms = 0;  // all polls together
    double ping_ms_max = 0;
    long unanswered = 0;
};

int s_frames_wanted;
int s_client = -1;
Run s_run;
Clock::time_point s_t0, s_events;
bool s_ping_out;
Clock::time_point s_ping_sent;
std::string s_replies;

// The bench's client: a ping every 30 frames, its reply read as it comes.
void client_turn() {
    char buf[4096];
    for (ssize_t n; (n = recv(s_client, buf, sizeof buf, MSG_DONTWAIT)) > 0;) s_replies.append(buf, (size_t)n);
    if (s_ping_out && s_replies.find('\n') != std::string::npos) {
        s_run.ping_ms_max = std::max(s_run.ping_ms_max, ms_between(s_ping_sent, Clock::now()));
        s_replies.erase(0, s_replies.find('\n') + 1);
        s_ping_out = false;
    }
    if (!s_ping_out && g_frame_count % 30 == 15) {
        static const char PING[] = "{\"cmd\":\"ping\",\"id\":1}\n";
        if (send(s_client, PING, sizeof PING - 1, MSG_NOSIGNAL | MSG_DONTWAIT) == (ssize_t)(sizeof PING - 1)) {
            s_ping_out = true;
            s_ping_sent = Clock::now();
        }
    }
}

void blast_trace(const char* step) {
    if (runtime_get_vblank_depth() > 1) return;
    if (!strcmp(step, "events")) {
        s_events = Clock::now();
    } else if (!strcmp(step, "debug_poll")) {
        const double ms = ms_between(s_events, Clock::now());
        s_run.poll_ms_max = std::max(s_run.poll_ms_max, ms);
        s_run.poll_ms += ms;
    } else if (!strcmp(step, "frame_count")) {
        client_turn();
        if ((long)g_frame_count >= s_frames_wanted) {
            s_run.ms = ms_between(s_t0, Clock::now());
            s_run.frames = (long)g_frame_count;
            throw BenchStop{};
        }
    }
}

// The road's presses and waits, at normal speed throughout.
std::string paced_road() {
    std::string text = bench_road::road_script(), out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = text.substr(at, nl - at);
        if (line.rfind("TURBO", 0) != 0) out += line + "\n";
    }
    return out;
}

// One run of the first FRAMES frames with the blast aimed at the debug
// server (at_debug) or at the other listener; false when something failed.
bool run_once(bool at_debug, int senders, Run* out) {
    static std::vector<uint8_t> image = authored_ines();
    static const std::string road = paced_road();
    const int port = kit_free_port();
    int other_port = -1;
    const int other = kit_listen(SOMAXCONN, &other_port);
    if (port <= 0 || other < 0) return false;

    quiet_stderr();
    quiet_stdout();

    bool ok = runner_start_machine(image.data(), image.size()) != 0;
    debug_server_init(port);
    s_client = ok ? kit_connect(port) : -1;
    for (int i = 0; i < 1000 && s_client >= 0 && !debug_server_is_connected(); i++) {
        debug_server_poll();
        usleep(1000);
    }
    ok = ok && debug_server_is_connected();
    KitSenders blast;
    const uid_t uid = geteuid() == 0 ? 65534 : geteuid();
    ok = ok && blast.start(senders, uid, at_debug ? port : other_port, UINT64_MAX, false) && blast.all_ready();
    if (ok) {
        g_turbo = 0;
        host_frame_reset();
        script_load_text(road.data(), road.size(), "road");
        s_run = Run{};
        s_ping_out = false;
        s_replies.clear();
        host_frame_set_trace(blast_trace);
        s_t0 = Clock::now();
        runtime_run_on_game_stack(bench_play);
        host_frame_set_trace(nullptr);
        runtime_reset_vblank_depth();
        g_recomp_stack_top = 0;
        if (s_ping_out) {
            s_run.unanswered = 1;
            s_run.ping_ms_max = std::max(s_run.ping_ms_max, ms_between(s_ping_sent, Clock::now()));
        }
        *out = s_run;
        ok = s_run.frames >= s_frames_wanted;
    }
    blast.stop();
    if (s_client >= 0) close(s_client);
    s_client = -1;
    debug_server_shutdown();
    close(other);

    restore_stdout();
    restore_stderr();
    return ok;
}

void BM_DebugBlast(benchmark::State& state) {
    s_frames_wanted = bench_env_int("FRAMES", 600);
    const int rounds = bench_env_int("ROUNDS", 2), senders = bench_env_int("SENDERS", 3);
    std::vector<double> ratios;
    double debug_ms = 0, other_ms = 0, poll_max = 0, other_poll_max = 0, ping_max = 0, poll = 0, other_poll = 0;
    long frames = 0, unanswered = 0;
    for (auto _ : state) {
        double it = 0;
        for (int r = 0; r < rounds; r++) {
            Run runs[2];
            for (int k = 0; k < 2; k++) {
                const bool at_debug = (k + r) % 2 == 0;
                if (!run_once(at_debug, senders, &runs[at_debug ? 0 : 1])) {
                    state.SkipWithError("a run did not start, connect its client or play its frames");
                    return;
                }
            }
            ratios.push_back(runs[0].ms / runs[1].ms);
            debug_ms += runs[0].ms;
            other_ms += runs[1].ms;
            it += runs[0].ms / 1000;
            frames += runs[0].frames;
            poll_max = std::max(poll_max, runs[0].poll_ms_max);
            poll += runs[0].poll_ms;
            other_poll += runs[1].poll_ms;
            other_poll_max = std::max(other_poll_max, runs[1].poll_ms_max);
            ping_max = std::max(ping_max, runs[0].ping_ms_max);
            unanswered += runs[0].unanswered;
        }
        state.SetIterationTime(it);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["ratio"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters["fps"] = 1000.0 * (double)frames / debug_ms;
    state.counters["other_fps"] = 1000.0 * (double)frames / other_ms;
    state.counters["poll_ms_max"] = poll_max;
    state.counters["poll_us"] = 1000.0 * poll / (double)frames;
    state.counters["other_poll_us"] = 1000.0 * other_poll / (double)frames;
    state.counters["other_poll_ms_max"] = other_poll_max;
    state.counters["ping_ms_max"] = ping_max;
    state.counters["unanswered"] = (double)unanswered;
}
BENCHMARK(BM_DebugBlast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
