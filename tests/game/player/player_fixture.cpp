/*
 * Builds the test cartridge and machine for the player tests and replaces the NMI with a fake
 * vblank handler. player_start must run first; player_frames_on then installs fake_nmi with a
 * frame limit. player_run calls a routine under setjmp, and fake_nmi longjmps back there when the
 * display goes off or the limit passes. TearDown drops the hook, pad script and callback so later
 * tests see none of them.
 */
#include "player_fixture.h"

#include <csetjmp>
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "kit/kernel_machine.h"
#include "runtime/machine.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

const uint8_t SOLID_CODE[16] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40,
                                0x80, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05};

namespace {
// Counts fake_nmi calls since player_frames_on; the pad script is indexed by it, so script entry 0
// is read on frame 1.
int s_frames = 0;
int s_limit = 0;
std::jmp_buf s_abort;
std::vector<uint8_t> s_pad_script;
bool s_abort_armed = false;
std::function<void()> s_frame_hook;

void fake_nmi() {
    s_frames++;
    if (s_frame_hook) s_frame_hook();
    // Checked before the limit, so switching the display off is reported as PLAYER_RUN_SCREEN_OFF
    // even on a frame past the limit.
    if (s_abort_armed && g_ram[NMI_DISPLAY_ON] == 0) std::longjmp(s_abort, 2);
    if (s_frames > s_limit) {
        ADD_FAILURE() << "frame limit reached in " << (g_last_recomp_func ? g_last_recomp_func : "?") << " depth " << g_recomp_stack_top << " " << (g_recomp_stack_top > 1 ? g_recomp_stack[(g_recomp_stack_top - 2) % RECOMP_STACK_DEPTH] : "");
        // Clears PPUCTRL, including its NMI-enable bit 7.
        nes_write(0x2000, 0x00);
        if (s_abort_armed) std::longjmp(s_abort, 1);
        return;
    }
    g_ram[NMI_READY]++;
    // Capped at 2.
    if (g_ram[NMI_DISPLAY_ON] == 0 && g_ram[DISPLAY_OFF_FRAMES] < 2) g_ram[DISPLAY_OFF_FRAMES]++;
    g_ram[FRAME_COUNTER]++;
    // Read index equal to write index marks the transfer queue as drained each frame.
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR];
    if (!s_pad_script.empty()) {
        size_t i = (size_t)(s_frames - 1);
        g_ram[PAD1_PRESSED] = i < s_pad_script.size() ? s_pad_script[i] : 0;
    }
}
}  // namespace

void player_cart_terrain(TkCart& c) { tk_cart_put_bytes(c, 15, 0xE8D9, SOLID_CODE, 16); }

void player_start(const std::function<void(TkCart&)>& extra) {
    TkCart c = tk_cart_new(16, 0, 1, 0x00);
    // The kernel's queue command table (no-op commands but $00), as the
    // kernel tests place it.
    tk_cart_put(c, 15, 0xCFBC,
                {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    player_cart_terrain(c);
    if (extra) extra(c);
    tk_kernel_machine_start(c);
    g_cpu.x = 14;
    func_CC1A();
    g_cpu.s = 0xFF;
    g_ram[SCROLL_DIR] = 0xFF;
    s_frames = 0;
    s_limit = 0;
}

void player_set_attr(uint8_t tile, uint8_t attr) {
    // Two 4-bit attributes per byte: tile 5 with attribute 9 sets the high nibble of TILE_ATTR + 2
    // and keeps tile 4's low nibble.
    uint8_t& b = g_ram[TILE_ATTR + (tile >> 1)];
    if (tile & 1)
        b = (uint8_t)((b & 0x0F) | (attr << 4));
    else
        b = (uint8_t)((b & 0xF0) | (attr & 0x0F));
}

void player_fill_room(uint8_t tile) { memset(&g_ram[ROOM_MAP], tile, 256); }

void player_terrain_attrs() {
    memset(&g_ram[TILE_ATTR], 0, 128);
    // Tiles 0 to 15 get their own number as attribute, so a test picks an attribute by writing
    // that tile number into ROOM_MAP.
    for (int k = 0; k < 16; k++) player_set_attr((uint8_t)k, (uint8_t)k);
    player_fill_room(0);
}

void player_pad_script(const std::vector<uint8_t>& pressed) { s_pad_script = pressed; }

void player_frame_hook(const std::function<void()>& fn) { s_frame_hook = fn; }

void player_frames_on(int limit) {
    s_frames = 0;
    s_limit = limit;
    runtime_set_vblank_callback(fake_nmi);
    g_ram[PPUCTRL_SHADOW] = 0x80;
    g_ram[NMI_DISPLAY_ON] = 1;
    nes_write(0x2000, 0x80);
}

int player_frames_run() { return s_frames; }

uint64_t player_miss_mark() { return g_dispatch_diag.dispatch_miss_count; }

std::vector<DispatchMissEntry> player_misses_since(uint64_t mark, uint16_t addr) {
    std::vector<DispatchMissEntry> out;
    for (const DispatchMissEntry& e : tk_misses_since(mark))
        if (e.address == addr) out.push_back(e);
    return out;
}

void PlayerTest::TearDown() {
    s_pad_script.clear();
    s_frame_hook = nullptr;
    runtime_set_vblank_callback(nullptr);
    nes_write(0x2000, 0x00);
}

int player_run(void (*fn)()) {
    s_abort_armed = true;
    int top = g_recomp_stack_top;
    // Returns 0 on the first pass, then fake_nmi's code when it aborts: 1 for the limit, 2 for the
    // display going off.
    int why = setjmp(s_abort);
    if (why != 0) {
        s_abort_armed = false;
        // The jump skips every recompiled return, so the call depth and stack pointer are restored
        // here.
        g_recomp_stack_top = top;
        g_cpu.s = 0xFF;
        return why == 2 ? PLAYER_RUN_SCREEN_OFF : PLAYER_RUN_LIMIT;
    }
    fn();
    s_abort_armed = false;
    return PLAYER_RUN_RETURNED;
}
