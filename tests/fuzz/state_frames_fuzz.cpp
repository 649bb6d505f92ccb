// Fuzz target: mutated save states of the authored cartridge, loaded into
// the running game and played for a few frames. Whatever the bytes hold,
// the game may wedge (as the console would) but the program never crashes.
//
// The input is a list of byte changes to a state saved at the title screen:
// three bytes each, a 16-bit offset and the new value. With the first byte
// odd the offsets fall into the state's work RAM (where game data decides
// where code goes), else anywhere in the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_layer/game.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/authored_cart.h"
#include "base/file_write.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/stack_guard.h"
#include "runtime/timing.h"
#include "tools/savestate.h"

namespace {

struct Stop {};

constexpr int BASE_FRAME = 40;     // the frame the base state is saved at
constexpr int FRAMES_PER_RUN = 90;  // regular host frames a mutated state plays
// Nested host frames after which a run held inside one frame is ended.
constexpr int NESTED_FRAME_BUDGET = 5000;
// Clock readings of the watchdog (one per 4096 loop passes) after which a
// run without frames (NMIs off for good) is ended.
constexpr int CLOCK_BUDGET = 2000;

std::vector<uint8_t> s_image;
std::vector<uint8_t> s_base;
size_t s_ram_offset = 0;
std::string s_base_path, s_state_path;
int s_frames;
int s_nested_frames;
int s_clock_reads;
bool s_saving;

void stop_hook() { throw Stop{}; }

clock_t counting_clock() {
    if (++s_clock_reads > CLOCK_BUDGET) throw Stop{};
    return 0;
}

// Once per host frame: the save of the base state, the end of a run. A run
// ends after its regular frames; nested ones (a game held inside its NMI)
// count only towards a far larger bound, so that a chain of jumps reaches
// the stack guard first.
void trace(const char* step) {
    if (strcmp(step, "debug_poll") != 0) return;
    if (runtime_get_vblank_depth() > 1) {
        if (++s_nested_frames > NESTED_FRAME_BUDGET) throw Stop{};
        return;
    }
    s_frames++;
    if (!s_saving) {
        if (s_frames >= FRAMES_PER_RUN) throw Stop{};
        return;
    }
    // A save asked for away from a resume point is written at the next
    // frame that has one.
    if (s_frames == BASE_FRAME) savestate_save(s_base_path.c_str());
    if (s_frames > BASE_FRAME && (access(s_base_path.c_str(), F_OK) == 0 || s_frames > 20 * BASE_FRAME))
        throw Stop{};
}

void play() {
    try {
        game_run_main();
    } catch (Stop&) {
    }
}

void run_frames(bool saving) {
    s_saving = saving;
    s_frames = 0;
    s_nested_frames = 0;
    s_clock_reads = 0;
    host_frame_set_trace(trace);
    runtime_run_on_game_stack(play);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    savestate_reset_pending();
    tk_stack_guard_reset();
}

bool start_machine() {
    if (!runner_start_machine(s_image.data(), s_image.size())) return false;
    g_turbo = 1;
    g_options.smoke_frames = 1 << 30;  // headless frames, no SDL
    host_frame_reset();
    return true;
}

std::vector<uint8_t> read_all(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout)) return 0;
    const char* tmp = getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    s_base_path = dir + "/tk_state_fuzz_" + std::to_string(getpid()) + "_base.sav";
    s_state_path = dir + "/tk_state_fuzz_" + std::to_string(getpid()) + ".sav";
    s_image = authored_ines();
    tk_stack_set_wedge_hook(stop_hook);
    watchdog_set_clock(counting_clock, 4096);
    if (!start_machine()) abort();
    run_frames(true);
    s_base = read_all(s_base_path);
    unlink(s_base_path.c_str());
    if (s_base.size() < SAVESTATE_FILE_SIZE) abort();
    // Where the work RAM lies in the file: the block holds it whole.
    std::vector<uint8_t> now(SAVESTATE_FILE_SIZE);
    savestate_serialize(now.data());
    const uint8_t* hit = (const uint8_t*)memmem(now.data(), now.size(), g_ram, sizeof g_ram);
    s_ram_offset = hit ? (size_t)(hit - now.data()) : 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 3 * 64 + 1) return 0;
    std::vector<uint8_t> state = s_base;
    const bool in_ram = (data[0] & 1) != 0;
    for (size_t i = 1; i + 3 <= size; i += 3) {
        size_t off = (size_t)(data[i] | data[i + 1] << 8);
        off = in_ram ? s_ram_offset + off % 2048 : off % state.size();
        if (off < state.size()) state[off] = data[i + 2];
    }
    std::string why;
    // A save state over the state file the last input loaded, as a save is.
    if (!file_write_all(s_state_path.c_str(), state.data(), state.size(), &why, FileKind::SaveState)) abort();
    if (!start_machine()) abort();
    if (savestate_load_at_start(s_state_path.c_str())) run_frames(false);
    unlink(s_state_path.c_str());
    return 0;
}
