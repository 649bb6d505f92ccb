/*
 * Builds the cartridge, machine and per-frame hook for the script-operation tests. Opcodes go into
 * two byte tables of bank 12, ops_start boots the machine with bank 12 mapped and NMIs on, and
 * ops_script points the script at its operand bytes. ops_each_frame installs trace, which on every
 * input step counts a frame, sets pad 1 and calls the test's function. TearDown removes the hook
 * again.
 */
#include "ops_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "host/host_frame.h"
#include "runtime/nes.h"

OpsCart::OpsCart() { handler(OP_END, 0x87AF); }

void OpsCart::handler(uint8_t op, uint16_t target) {
    // Stored as target minus one, so $87AF goes in as $AE at $827B + op and $87 at $8293 + op.
    uint16_t w = (uint16_t)(target - 1);
    tk_cart_put(cart, 12, (uint16_t)(0x827B + op), {(uint8_t)w});
    tk_cart_put(cart, 12, (uint16_t)(0x8293 + op), {(uint8_t)(w >> 8)});
}

void ops_start(const OpsCart& c) {
    ASSERT_TRUE(tk_machine_start(c.cart));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    g_cpu.x = 12;
    func_CC1A();
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}

void ops_script(OpsCart& c, uint16_t addr, const std::vector<uint8_t>& bytes) {
    c.put(addr, bytes);
    g_ram[EVENT_SCRIPT_PTR] = (uint8_t)addr;
    g_ram[EVENT_SCRIPT_PTR + 1] = (uint8_t)(addr >> 8);
    g_ram[EVENT_SCRIPT_POS] = 0;
}

uint16_t ops_script_addr() {
    return (uint16_t)((g_ram[EVENT_SCRIPT_PTR] | g_ram[EVENT_SCRIPT_PTR + 1] << 8) + g_ram[EVENT_SCRIPT_POS]);
}

namespace {
std::function<void()> s_fn;
std::function<uint8_t(int)> s_buttons;
int s_frames;

void trace(const char* step) {
    if (std::string(step) != "input") return;
    s_frames++;
    if (s_buttons) g_pads.buttons1 = s_buttons(s_frames);
    if (s_fn) s_fn();
    // After 5000 frames the process exits with status 1, so a routine that never returns fails the
    // run instead of hanging it.
    if (s_frames > 5000) {
        std::fprintf(stderr, "the routine under test did not return\n");
        std::_Exit(1);
    }
}
}  // namespace

void ops_each_frame(std::function<void()> fn, std::function<uint8_t(int)> buttons) {
    s_fn = fn;
    s_buttons = buttons;
    s_frames = 0;
    host_frame_set_trace(trace);
}

int ops_frames() { return s_frames; }

void OpsTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
