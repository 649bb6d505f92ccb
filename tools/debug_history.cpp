// Frame history and execution control: the ring of per-frame machine records
// and its writer, pause / step / run-to, the player-1 input override, rewind.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "tools/tool_hooks.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/snapshot.h"
#include "tools/debug_internal.h"
#include "tools/savestate.h"

namespace {

FrameRecord* s_ring = nullptr;
uint64_t s_ring_count = 0;

int s_paused = 0;
int s_step_count = 0;
uint32_t s_run_to_frame = 0;
int s_input_override = -1;
int s_input_frames = 0;

uint8_t s_pending_verify = 0;
int s_pending_verify_pass = -1;
int s_pending_diff_count = 0;
int s_pending_diff_n = 0;
VerifyDiff s_pending_diffs[DEBUG_MAX_VERIFY_DIFFS];

// The resume point each held frame waited at (-1 none): a rewind in the
// running game re-enters the game there.
int8_t s_ring_place[DEBUG_RING_FRAMES];

MachineState s_machine;

// A record's machine fields are a layout of the machine state.
void record_from_machine(FrameRecord* r, const MachineState& m) {
    r->a = m.cpu[0];
    r->x = m.cpu[1];
    r->y = m.cpu[2];
    r->s = m.cpu[3];
    r->p = cpu_status_byte(0x20);  // composed, not the stored P byte
    r->n = m.cpu[5];
    r->v = m.cpu[6];
    r->d = m.cpu[7];
    r->i = m.cpu[8];
    r->z = m.cpu[9];
    r->c = m.cpu[10];
    r->ppuctrl = m.ppuctrl;
    r->ppumask = m.ppumask;
    r->ppustatus = m.ppustatus;
    r->oamaddr = m.oamaddr;
    r->ppuscroll_x = m.scroll_x;
    r->ppuscroll_y = m.scroll_y;
    r->ppuaddr = m.ppuaddr;
    r->addr_latch = m.addr_toggle;
    r->scroll_latch = m.scroll_toggle;
    r->ppudata_buf = m.ppudata_buf;
    r->ppuscroll_x_hud = m.scroll_x_hud;
    r->ppuscroll_y_hud = m.scroll_y_hud;
    r->ppuctrl_hud = m.ppuctrl_hud;
    r->spr0_split_active = m.split_active;
    r->spr0_reads = m.spr0_reads;
    r->ops_count = m.ops_count;
    r->vblank_depth = m.vblank_depth;
    r->bank = m.bank;
    r->mapper = m.mapper;
    r->buttons1 = m.buttons1;
    r->buttons2 = m.buttons2;
    r->ctrl_shift1 = m.shift1;
    r->ctrl_shift2 = m.shift2;
    r->ctrl_strobe = m.strobe;
    memcpy(r->ram, m.ram, sizeof r->ram);
    memcpy(r->sram, m.sram, sizeof r->sram);
    memcpy(r->chr, m.chr, sizeof r->chr);
    memcpy(r->nt, m.nt, sizeof r->nt);
    memcpy(r->pal, m.pal, sizeof r->pal);
    memcpy(r->oam, m.oam, sizeof r->oam);
}

void machine_from_record(MachineState* m, const FrameRecord* r) {
    const uint8_t cpu[11] = {r->a, r->x, r->y, r->s, r->p, r->n, r->v, r->d, r->i, r->z, r->c};
    memcpy(m->cpu, cpu, sizeof cpu);
    m->ppuctrl = r->ppuctrl;
    m->ppumask = r->ppumask;
    m->ppustatus = r->ppustatus;
    m->oamaddr = r->oamaddr;
    m->scroll_x = r->ppuscroll_x;
    m->scroll_y = r->ppuscroll_y;
    m->ppuaddr = r->ppuaddr;
    m->addr_toggle = r->addr_latch;
    m->scroll_toggle = r->scroll_latch;
    m->ppudata_buf = r->ppudata_buf;
    m->scroll_x_hud = r->ppuscroll_x_hud;
    m->scroll_y_hud = r->ppuscroll_y_hud;
    m->ppuctrl_hud = r->ppuctrl_hud;
    m->split_active = r->spr0_split_active;
    m->spr0_reads = r->spr0_reads;
    m->ops_count = r->ops_count;
    m->vblank_depth = r->vblank_depth;
    m->bank = r->bank;
    m->mapper = r->mapper;
    m->buttons1 = r->buttons1;
    m->buttons2 = r->buttons2;
    m->shift1 = r->ctrl_shift1;
    m->shift2 = r->ctrl_shift2;
    m->strobe = r->ctrl_strobe;
    memcpy(m->ram, r->ram, sizeof m->ram);
    memcpy(m->sram, r->sram, sizeof m->sram);
    memcpy(m->chr, r->chr, sizeof m->chr);
    memcpy(m->nt, r->nt, sizeof m->nt);
    memcpy(m->pal, r->pal, sizeof m->pal);
    memcpy(m->oam, r->oam, sizeof m->oam);
}

}  // namespace

// --- ring access ----------------------------------------------------------------

FrameRecord* debug_ring() { return s_ring; }
uint64_t debug_ring_count() { return s_ring_count; }

uint64_t debug_ring_oldest() {
    return s_ring_count >= static_cast<uint64_t>(DEBUG_RING_FRAMES) ? s_ring_count - DEBUG_RING_FRAMES : 0;
}

int debug_ring_holds(int64_t frame) {
    if (!s_ring || frame < 0) return 0;
    uint64_t f = static_cast<uint64_t>(frame);
    return f >= debug_ring_oldest() && f < s_ring_count;
}

FrameRecord* debug_ring_slot(uint64_t frame) { return s_ring ? &s_ring[frame % DEBUG_RING_FRAMES] : nullptr; }

int debug_ring_alloc() {
    if (s_ring) return 1;
    size_t bytes = static_cast<size_t>(DEBUG_RING_FRAMES) * sizeof(FrameRecord);
    // Anonymous pages: zero-filled and committed only as frames are recorded,
    // so a short session does not pay for ten minutes of history up front.
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem != MAP_FAILED) s_ring = static_cast<FrameRecord*>(mem);
    if (!s_ring) {
        fprintf(stderr, "[debug] Failed to allocate ring buffer (%zu MB)\n", bytes / (1024 * 1024));
        return 0;
    }
    fprintf(stderr, "[debug] Ring buffer allocated: %zu MB (%d frames × %zu bytes)\n", bytes / (1024 * 1024),
            DEBUG_RING_FRAMES, sizeof(FrameRecord));
    return 1;
}

void debug_ring_reset_count() { s_ring_count = 0; }

void debug_control_on_disconnect() {
    s_paused = 0;
    s_input_override = -1;
}

// --- recording ---------------------------------------------------------------------

void debug_server_record_frame() {
    if (!s_ring) return;
    FrameRecord* r = &s_ring[g_frame_count % DEBUG_RING_FRAMES];
    r->frame = static_cast<uint32_t>(g_frame_count);

    memset(r->diffs, 0, sizeof r->diffs);
    if (s_pending_verify == 1) {
        r->verify_pass = s_pending_verify_pass;
        r->diff_count = s_pending_diff_count;
        memcpy(r->diffs, s_pending_diffs, sizeof(VerifyDiff) * static_cast<size_t>(s_pending_diff_n));
        s_pending_verify = 0;
        s_pending_verify_pass = -1;
        s_pending_diff_count = 0;
        s_pending_diff_n = 0;
    } else {
        r->verify_pass = -1;
        r->diff_count = 0;
    }

    machine_state_capture(&s_machine);
    record_from_machine(r, s_machine);
    s_ring_place[g_frame_count % DEBUG_RING_FRAMES] = (int8_t)savestate_current_place();

    memset(r->game_data, 0, sizeof r->game_data);
    tools_fill_frame_record(r);

    snprintf(r->last_func, sizeof r->last_func, "%s", g_last_recomp_func ? g_last_recomp_func : "(none)");

    s_ring_count = g_frame_count + 1;

    if (s_step_count > 0) {
        s_step_count--;
        if (s_step_count == 0) {
            s_paused = 1;
            debug_server_send_fmt("{\"event\":\"step_done\",\"frame\":%llu}",
                                  static_cast<unsigned long long>(g_frame_count));
        }
    }
    if (s_run_to_frame != 0 && g_frame_count >= s_run_to_frame) {
        s_paused = 1;
        s_run_to_frame = 0;
        debug_server_send_fmt("{\"event\":\"run_to_done\",\"frame\":%llu}",
                              static_cast<unsigned long long>(g_frame_count));
    }
}

const FrameRecord* debug_server_get_frame_record(uint64_t frame) {
    if (!s_ring || frame < debug_ring_oldest() || frame >= s_ring_count) return nullptr;
    const FrameRecord* r = &s_ring[frame % DEBUG_RING_FRAMES];
    return r->frame == static_cast<uint32_t>(frame) ? r : nullptr;
}

void debug_server_set_verify_result(int pass, int diff_count, const VerifyDiff* diffs, int n) {
    s_pending_verify = 1;
    s_pending_verify_pass = pass ? 1 : 0;
    s_pending_diff_count = diff_count;
    if (n < 0) n = 0;
    if (n > DEBUG_MAX_VERIFY_DIFFS) n = DEBUG_MAX_VERIFY_DIFFS;
    s_pending_diff_n = n;
    memset(s_pending_diffs, 0, sizeof s_pending_diffs);
    if (diffs && n >= 1) memcpy(s_pending_diffs, diffs, sizeof(VerifyDiff) * static_cast<size_t>(n));
}

// --- pause and input -------------------------------------------------------------------

void debug_server_request_pause(const char* reason) {
    if (s_paused) return;
    printf("[debug_server] TRAP: %s — pause set; resume via TCP `continue`\n", reason ? reason : "(no reason)");
    fflush(stdout);
    s_paused = 1;
}

void debug_server_wait_if_paused() {
    // Without a listening socket nobody could ever send continue: a trap then
    // only leaves its message and the game goes on.
    while (s_paused && debug_server_is_listening()) {
        debug_server_poll();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) exit(0);
        }
        if (!s_paused) break;
        SDL_Delay(5);
    }
}

int debug_server_get_input_override() {
    if (s_input_override < 0) return s_input_override;
    if (s_input_frames > 0) {
        s_input_frames--;
        if (s_input_frames == 0) {
            s_input_override = -1;
            return -1;
        }
    }
    return s_input_override;
}

int debug_server_is_paused() { return s_paused ? 1 : 0; }

// --- control commands -------------------------------------------------------------------

void handle_pause(int id, const char* line) {
    s_paused = 1;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"paused\":true,\"frame\":%llu}", id,
                          static_cast<unsigned long long>(g_frame_count));
}

void handle_continue(int id, const char* line) {
    s_paused = 0;
    s_step_count = 0;
    s_run_to_frame = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"paused\":false}", id);
}

void handle_step(int id, const char* line) {
    int64_t count = 1;
    debug_field_dec(line, "count", &count);
    int n = debug_clamp_i32(count);
    if (n < 1) n = 1;
    s_step_count = n;
    s_paused = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"stepping\":%d}", id, n);
}

void handle_run_to_frame(int id, const char* line) {
    int64_t v = 0;
    debug_field_dec(line, "frame", &v);
    int32_t target = debug_clamp_i32(v);
    int32_t now = static_cast<int32_t>(static_cast<uint32_t>(g_frame_count));
    if (target <= now) {
        debug_send_error(id, "target frame already passed");
        return;
    }
    s_run_to_frame = static_cast<uint32_t>(target);
    s_paused = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"running_to\":%d}", id, target);
}

void handle_set_input(int id, const char* line) {
    uint32_t buttons = 0;
    if (!debug_field_hex(line, "buttons", &buttons)) {
        debug_send_error(id, "missing buttons");
        return;
    }
    s_input_override = static_cast<int32_t>(buttons);
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_press(int id, const char* line) {
    int64_t buttons = -1;
    if (!debug_field_dec(line, "buttons", &buttons) || buttons < 0) {
        debug_send_error(id, "missing buttons");
        return;
    }
    int64_t frames = 2;
    debug_field_dec(line, "frames", &frames);
    s_input_override = debug_clamp_i32(buttons);
    s_input_frames = debug_clamp_i32(frames);
    debug_send_ok(id);
}

void handle_clear_input(int id, const char* line) {
    s_input_override = -1;
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_history(int id, const char* line) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%llu,\"oldest\":%llu,\"newest\":%llu}", id,
                          static_cast<unsigned long long>(s_ring_count),
                          static_cast<unsigned long long>(debug_ring_oldest()),
                          static_cast<unsigned long long>(s_ring_count ? s_ring_count - 1 : 0));
}

void handle_restore_frame(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    if (!s_ring) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    if (!debug_ring_holds(frame)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const uint64_t slot = static_cast<uint64_t>(frame) % DEBUG_RING_FRAMES;
    // In the running game the rewind must be able to re-enter the game at
    // the frame's resume point, or the native code would go on in the wrong
    // place on the restored memory.
    // A frame that waited elsewhere is restored in place, as before: the
    // routine the host frame interrupted goes on, which is said.
    const int place = s_ring_place[slot];
    machine_from_record(&s_machine, &s_ring[slot]);
    machine_state_apply(&s_machine, MS_RECORD);
    if (runtime_on_game_stack()) {
        if (place >= 0)
            savestate_resume_after_nmi(place);
        else
            fprintf(stderr,
                    "[debug] Frame %lld waited at no resume point: restored in place, the interrupted routine goes "
                    "on\n",
                    static_cast<long long>(frame));
    }

    g_frame_count = static_cast<uint64_t>(frame);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"restored_frame\":%d}", id, debug_clamp_i32(frame));
}
