// Frame history and execution control: the ring of per-frame machine records
// and its writer, pause / step / run-to, the player-1 input override, rewind.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "host/game_layer/game.h"
#include "runtime/nes.h"
#include "tools/debug_internal.h"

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

uint8_t compose_p() { return cpu_status_byte(0x20); }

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

FrameRecord* debug_ring_slot(uint64_t frame) {
    return s_ring ? &s_ring[frame % DEBUG_RING_FRAMES] : nullptr;
}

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

    r->a = g_cpu.a;
    r->x = g_cpu.x;
    r->y = g_cpu.y;
    r->s = g_cpu.s;
    r->p = compose_p();
    r->n = g_cpu.n;
    r->v = g_cpu.v;
    r->d = g_cpu.d;
    r->i = g_cpu.i;
    r->z = g_cpu.z;
    r->c = g_cpu.c;

    r->ppuctrl = g_ppuctrl;
    r->ppumask = g_ppumask;
    r->ppustatus = g_ppustatus;
    r->oamaddr = g_oamaddr;
    r->ppuscroll_x = g_ppuscroll_x;
    r->ppuscroll_y = g_ppuscroll_y;
    r->ppuaddr = runtime_get_ppuaddr();
    runtime_get_latch_state(&r->addr_latch, &r->scroll_latch);
    r->ppudata_buf = runtime_get_ppudata_buf();
    r->ppuscroll_x_hud = g_ppuscroll_x_hud;
    r->ppuscroll_y_hud = g_ppuscroll_y_hud;
    r->ppuctrl_hud = g_ppuctrl_hud;
    r->spr0_split_active = g_spr0_split_active;
    r->spr0_reads = g_spr0_reads_ctr_legacy;

    int cycles = 0, depth = 0;
    runtime_get_vblank_state(&cycles, &depth);
    r->ops_count = cycles;
    r->vblank_depth = depth;

    r->bank = g_current_bank;
    mapper_get_state(&r->mapper);

    r->buttons1 = g_controller1_buttons;
    r->buttons2 = g_controller2_buttons;
    runtime_get_controller_shift(&r->ctrl_shift1, &r->ctrl_shift2, &r->ctrl_strobe);

    memset(r->game_data, 0, sizeof r->game_data);
    game_fill_frame_record(r);

    memcpy(r->ram, g_ram, sizeof r->ram);
    memcpy(r->sram, g_sram, sizeof r->sram);
    memcpy(r->chr, g_chr_ram, sizeof r->chr);
    memcpy(r->nt, g_ppu_nt, sizeof r->nt);
    memcpy(r->pal, g_ppu_pal, sizeof r->pal);
    memcpy(r->oam, g_ppu_oam, sizeof r->oam);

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
    const FrameRecord* r = &s_ring[static_cast<uint64_t>(frame) % DEBUG_RING_FRAMES];

    g_cpu.a = r->a;
    g_cpu.x = r->x;
    g_cpu.y = r->y;
    g_cpu.s = r->s;
    g_cpu.p = r->p;
    g_cpu.n = r->n;
    g_cpu.v = r->v;
    g_cpu.d = r->d;
    g_cpu.i = r->i;
    g_cpu.z = r->z;
    g_cpu.c = r->c;

    g_ppuctrl = r->ppuctrl;
    g_ppumask = r->ppumask;
    g_ppustatus = r->ppustatus;
    g_oamaddr = r->oamaddr;
    g_ppuscroll_x = r->ppuscroll_x;
    g_ppuscroll_y = r->ppuscroll_y;
    runtime_set_ppuaddr(r->ppuaddr);
    runtime_set_latch_state(r->addr_latch);
    runtime_set_ppudata_buf(r->ppudata_buf);
    g_ppuscroll_x_hud = r->ppuscroll_x_hud;
    g_ppuscroll_y_hud = r->ppuscroll_y_hud;
    g_ppuctrl_hud = r->ppuctrl_hud;
    g_spr0_split_active = r->spr0_split_active;
    g_spr0_reads_ctr_legacy = r->spr0_reads;
    runtime_set_vblank_state(r->ops_count, r->vblank_depth);
    g_current_bank = r->bank;
    mapper_set_state(&r->mapper);
    g_controller1_buttons = r->buttons1;
    g_controller2_buttons = r->buttons2;
    runtime_set_controller_shift(r->ctrl_shift1, r->ctrl_shift2, r->ctrl_strobe);

    memcpy(g_ram, r->ram, sizeof r->ram);
    memcpy(g_sram, r->sram, sizeof r->sram);
    memcpy(g_chr_ram, r->chr, sizeof r->chr);
    memcpy(g_ppu_nt, r->nt, sizeof r->nt);
    memcpy(g_ppu_pal, r->pal, sizeof r->pal);
    memcpy(g_ppu_oam, r->oam, sizeof r->oam);

    g_frame_count = static_cast<uint64_t>(frame);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"restored_frame\":%d}", id, debug_clamp_i32(frame));
}
