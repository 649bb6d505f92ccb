/*
 * Runs the game's code on the game stack while the host frame's trace hook routes each frame step
 * into the current ResumeRun: at "events" it records the resume place and calls at_keys, at
 * "input" and "script_tick" it sets the pad, after "render" it stores both hashes, and at
 * "frame_count" it counts the frame and stops the run once past last_frame. s_run points at a run
 * only while resume_run is active.
 */
#include "tests/e2e/resume/resume_fixture.h"

#include <cstring>
#include <regex>

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "host/host_frame.h"
#include "kit/cartridge.h"
#include "base/crc32.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "tools/savestate.h"

namespace {

struct RunStop {};
ResumeRun* s_run;

void trace(const char* step) {
    ResumeRun& r = *s_run;
    if (!strcmp(step, "events")) {
        r.places[g_frame_count] = savestate_current_place();
        if (r.at_keys) r.at_keys(g_frame_count);
    } else if (!strcmp(step, "input") || !strcmp(step, "script_tick")) {
        // Again after the script's turn: a LOAD_STATE there changes the
        // frame number whose pad value this frame reads.
        g_pads.buttons1 = r.input ? r.input(g_frame_count) : 0;
    } else if (!strcmp(step, "render")) {
        r.hashes[g_frame_count] = resume_frame_hash();
        // Checksum of the picture alone, with no RAM mixed in, so it can be compared with
        // checksums taken by another process.
        r.pictures[g_frame_count] = crc32_compute(g_framebuf, (size_t)g_render_width * 240 * sizeof(uint32_t));
    } else if (!strcmp(step, "frame_count")) {
        r.frames++;
        // Thrown at the count step after the frame counter passes last_frame, e.g. 451 for
        // last_frame 450, so frames up to 450 are recorded.
        if (g_frame_count > r.last_frame) throw RunStop{};
    }
}

void reset_entry() { func_RESET(); }

}  // namespace

void resume_new_game() {
    runtime_set_vblank_state(0, 0);
    func_CBBF();
    func_CA78();
    g_cpu.s = 0xFF;
    func_DB26();
}

uint32_t resume_frame_hash() {
    uint32_t h = crc32_update(0, g_framebuf, (size_t)g_render_width * 240 * sizeof(uint32_t));
    h = crc32_update(h, g_ram, sizeof g_ram);
    h = crc32_update(h, g_chr_ram, sizeof g_chr_ram);
    h = crc32_update(h, g_ppu_nt, sizeof g_ppu_nt);
    h = crc32_update(h, g_ppu_pal, sizeof g_ppu_pal);
    h = crc32_update(h, g_ppu_oam, sizeof g_ppu_oam);
    return crc32_update(h, &g_frame_count, sizeof g_frame_count);
}

void resume_machine_start(const FlowImage& im) {
    ASSERT_TRUE(tk_machine_start_bytes(flow_ines(im)));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    host_frame_reset();
    savestate_reset_pending();
}

int resume_run(ResumeRun& run, void (*entry)()) {
    s_run = &run;
    host_frame_set_trace(trace);
    runtime_run_on_game_stack(entry ? entry : reset_entry);
    host_frame_set_trace(nullptr);
    // Reset after every run, since a run left by the throw may leave vblank depth and the stack
    // top set for the next one.
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    s_run = nullptr;
    return run.frames;
}

void ResumeTest::SetUp() {
    dir = tk_temp_dir();
    resume_machine_start(flow_image());
}

void ResumeTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
    savestate_reset_pending();
}

std::map<uint64_t, uint32_t> resume_smoke_hashes(const std::string& report) {
    std::map<uint64_t, uint32_t> h;
    // Matches pairs like "12": "0a1b2c3d"; the key is read as decimal and the value as hex, and a
    // repeated key keeps its last value.
    std::regex entry("\"(\\d+)\": \"([0-9a-f]{8})\"");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), entry); it != std::sregex_iterator(); ++it)
        h[std::stoull((*it)[1])] = (uint32_t)std::stoul((*it)[2], nullptr, 16);
    return h;
}
