/*
 * Implements the shared kernel-test fixture. It builds a 16-bank cartridge whose banks can be told
 * apart by their first page, and starts a machine on it. It places vertical blanks through the
 * runtime's vblank state, and measures cycles as differences of the runtime's budget counter. It
 * filters dispatch misses by address. A host-frame trace sets the controller bytes and counts
 * frames, can call a hook, and can stop a run by throwing KStop. TearDown undoes the callback,
 * trace, stop state and turbo set up by each test.
 */
#include "kernel_fixture.h"

#include <cstring>
#include <string>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "game/ram.h"

const uint8_t K_MASKS[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};

// The result is truncated to a byte, so different banks give different bytes at the same offset:
// bank 7, i = 2 gives 112 + 14 = $7E.
uint8_t k_bank_byte(int bank, int i) { return (uint8_t)(bank * 16 + i * 7); }

TkCart kernel_cart() {
    TkCart c = tk_cart_new(16);
    for (int b = 0; b < 16; b++) {
        uint8_t page[256];
        // Every bank gets its own page, so one bus read at $8000 + i shows which bank is mapped.
        for (int i = 0; i < 256; i++) page[i] = k_bank_byte(b, i);
        tk_cart_put_bytes(c, b, 0x8000, page, sizeof page);
    }
    // Command table: target - 1 words of $00, $FF, $FE, $FD, $FC, $FB, $FA.
    tk_cart_put(c, 15, 0xCFBC,
                {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    tk_cart_put_bytes(c, 15, 0xCD33, K_MASKS, sizeof K_MASKS);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    return c;
}

void kernel_machine_start() {
    ASSERT_TRUE(tk_machine_start(kernel_cart()));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    host_frame_reset();
}

void kernel_vblank_far() { runtime_set_vblank_state(0, 0); }

void kernel_vblank_after(int cycles) { runtime_set_vblank_state(TK_FRAME_CYCLES - cycles, 0); }

// Resetting the vblank again after func_CBBF keeps its cycles from bringing the next blank closer
// for the test that follows.
void kernel_bank_init() {
    kernel_vblank_far();
    func_CBBF();
    kernel_vblank_far();
}

void kernel_nmi_on() {
    // The shadow is set along with the register so that code rewriting PPUCTRL from the shadow
    // keeps bit 7 (NMI enable) on.
    g_ram[PPUCTRL_SHADOW] = 0x90;
    nes_write(0x2000, 0x90);
}

KCycles::KCycles() : start(runtime_cycle_budget_used()) {}
uint32_t KCycles::elapsed() const { return runtime_cycle_budget_used() - start; }

uint64_t kernel_miss_mark() { return g_dispatch_diag.dispatch_miss_count; }

std::vector<KMiss> kernel_misses_since(uint64_t mark) {
    std::vector<KMiss> out;
    for (const DispatchMissEntry& e : tk_misses_since(mark)) out.push_back({e.address, e.bank});
    return out;
}

std::vector<KMiss> kernel_sound_misses_since(uint64_t mark) {
    std::vector<KMiss> out;
    for (const KMiss& m : kernel_misses_since(mark))
        if (m.addr >= 0x8000 && m.addr <= 0x800B) out.push_back(m);
    return out;
}

// The build lists the miss-reporting bodies of entries without a definition
// (tests run in the build directory); asking there runs no driver code.
bool kernel_sound_driver_missing() {
    const std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    return missing.find("void func_8009_b5()") != std::string::npos;
}

static uint8_t s_pad1, s_pad2;
static int s_frames;
static void (*s_at_stop)();
static int s_stop_frame;
static void (*s_frame_hook)(int);

static void trace_fn(const char* step) {
    if (!strcmp(step, "input")) {
        g_pads.buttons1 = s_pad1;
        g_pads.buttons2 = s_pad2;
    } else if (!strcmp(step, "game_on_frame")) {
        s_frames++;
        if (s_frame_hook) s_frame_hook(s_frames);
        // s_at_stop is cleared before calling it, so later frames don't run it again; the throw
        // then leaves code that never returns.
        if (s_at_stop && s_frames >= s_stop_frame) {
            void (*fn)() = s_at_stop;
            s_at_stop = nullptr;
            fn();
            throw KStop{};
        }
    }
}

void kernel_trace_install(uint8_t pad1, uint8_t pad2) {
    s_pad1 = pad1;
    s_pad2 = pad2;
    // The count restarts here, so the hook's frame numbers and kernel_stop_at_frame's n both count
    // from installation.
    s_frames = 0;
    host_frame_set_trace(trace_fn);
}

void kernel_trace_remove() {
    host_frame_set_trace(nullptr);
    s_frame_hook = nullptr;
}

void kernel_set_frame_hook(void (*fn)(int frame)) { s_frame_hook = fn; }

int kernel_host_frames() { return s_frames; }

void kernel_stop_at_frame(int n, void (*at_stop)()) {
    kernel_trace_install(0, 0);
    s_stop_frame = n;
    s_at_stop = at_stop;
}

void kernel_stop_cleanup() {
    s_at_stop = nullptr;
    // A KStop throw skips the normal returns, so the vblank depth and the recompiled stack top are
    // put back here by hand.
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
}

void KernelTest::SetUp() { kernel_machine_start(); }

void KernelTest::TearDown() {
    runtime_set_vblank_callback(nullptr);
    kernel_trace_remove();
    kernel_stop_cleanup();
    g_turbo = 0;
}
