/*
 * Runs game code that never returns under test control. flow_run keeps the body and hook in file
 * statics, installs either the host frame's trace or a bare-NMI vblank callback, and runs the body
 * on the game stack. Each frame, frame_step counts it and asks the hook; a non-zero answer throws
 * FlowStop, which wrapper catches so control unwinds back to flow_run. Afterwards flow_run and
 * TearDown remove both callbacks and reset the vblank depth and shadow stack for the next run.
 */
#include "tests/game/rooms/flow/flow_fixture.h"

#include <cstring>
#include <ctime>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "kit/dispatch_check.h"
#include "runtime/dispatch.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"

void flow_machine_start_image(const FlowImage& im) {
    ASSERT_TRUE(tk_machine_start_bytes(flow_ines(im)));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    host_frame_reset();
}

void flow_machine_start() { flow_machine_start_image(flow_image()); }

void flow_boot() {
    runtime_set_vblank_state(0, 0);
    func_CBBF();
    func_CA78();
    // Tests recognise a main-loop pass by S = $FF, so the boot leaves S there.
    g_cpu.s = 0xFF;
}

void flow_new_game() {
    flow_boot();
    g_ram[MAP_AREA] = 0;
    g_ram[STAGE_INDEX] = 0;
    call_by_address(0xB7AE);
    func_DA7D();
    func_DB26();
}

namespace {
// Thrown from inside a frame wait to leave a body that never returns; only wrapper catches it.
struct FlowStop {};
void (*s_body)();
FlowHook s_hook;
int s_frames;

// s_frames is 1 on the first call, so the hook's frame argument counts from 1.
void frame_step() {
    s_frames++;
    if (s_hook && s_hook(s_frames)) throw FlowStop{};
}

// Of the host frame's trace steps, only "game_on_frame" counts, so the hook runs once per host
// frame.
void trace(const char* step) {
    if (!strcmp(step, "game_on_frame")) frame_step();
}

// The bare frame: the game's NMI with the registers kept, as the host frame
// injects it.
void fast_frame() {
    // The interrupted game code resumes with its own registers after the injected NMI.
    CpuState saved = g_cpu;
    g_frame_count += 1;
    frame_step();
    func_NMI();
    g_cpu = saved;
    // The next frame 3,000 cycles on: the game's frame waits end sooner.
    runtime_set_vblank_state(TK_FRAME_CYCLES - 3000, runtime_get_vblank_depth());
}

void wrapper() {
    try {
        s_body();
    } catch (FlowStop&) {
    }
}
}  // namespace

int flow_run(void (*body)(), FlowHook hook, int fast) {
    s_body = body;
    s_hook = hook;
    s_frames = 0;
    if (fast) {
        runtime_set_vblank_callback(fast_frame);
    } else {
        host_frame_set_trace(trace);
    }
    runtime_run_on_game_stack(wrapper);
    // A stop unwinds mid-call, so the shadow stack and vblank depth are reset here rather than by
    // the body.
    runtime_set_vblank_callback(nullptr);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    return s_frames;
}

uint64_t flow_miss_mark() { return g_dispatch_diag.dispatch_miss_count; }

std::vector<uint16_t> flow_misses_since(uint64_t mark) {
    std::vector<uint16_t> out;
    for (const DispatchMissEntry& e : tk_misses_since(mark)) out.push_back(e.address);
    return out;
}

void FlowTest::SetUp() { flow_machine_start(); }

void FlowTest::TearDown() {
    runtime_set_vblank_callback(nullptr);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
