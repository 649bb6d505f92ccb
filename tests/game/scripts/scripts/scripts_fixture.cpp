/*
 * Builds the cartridge and machine for script tests: ScriptsCart writes handler addresses for four
 * opcodes into split low and high tables in bank 12, and script() places numbered scripts through
 * a second pair of tables. scripts_start boots the machine with bank 12 mapped, scripts_nmi_on
 * enables NMIs, scripts_pad feeds presses through the frame trace, and scripts_queue decodes
 * records from the transfer queue. TearDown resets the globals shared between tests.
 */
#include "scripts_fixture.h"

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "host/host_frame.h"
#include "runtime/nes.h"
#include "kit/ppu_peek.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void put_handler(TkCart& c, uint8_t op, uint16_t target) {
    // The tables hold target - 1, split: 0x87AF goes in as 0xAE at 0x827B + op and 0x87 at 0x8293
    // + op.
    uint16_t w = (uint16_t)(target - 1);
    tk_cart_put(c, 12, (uint16_t)(0x827B + op), {(uint8_t)w});
    tk_cart_put(c, 12, (uint16_t)(0x8293 + op), {(uint8_t)(w >> 8)});
}
}  // namespace

ScriptsCart::ScriptsCart() {
    put_handler(cart, OP_END, 0x87AF);
    put_handler(cart, OP_JUMP, 0x8603);
    put_handler(cart, OP_SKIP, 0x8616);
    put_handler(cart, OP_CLOSE, 0x82B4);
}

void ScriptsCart::script(int n, uint16_t addr, const std::vector<uint8_t>& bytes) {
    // Script n's address is split the same way; with no bytes only the pointer is written.
    tk_cart_put(cart, 12, (uint16_t)(0x9F6B + n), {(uint8_t)addr});
    tk_cart_put(cart, 12, (uint16_t)(0xA003 + n), {(uint8_t)(addr >> 8)});
    if (!bytes.empty()) tk_cart_put_bytes(cart, 12, addr, bytes.data(), bytes.size());
}

void scripts_start(const ScriptsCart& c) {
    ASSERT_TRUE(tk_machine_start(c.cart));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    g_cpu.x = 12;
    func_CC1A();
}

void scripts_nmi_on() {
    g_ram[NMI_DISPLAY_ON] = 1;  // the full NMI path, which sets nmi_ready
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}

std::vector<QueuedRecord> scripts_queue(uint8_t rd) {
    std::vector<QueuedRecord> out;
    uint8_t wr = g_ram[XFER_QUEUE_WR];
    // A record is a header (bit 7 vertical, low 7 bits the length), the address high byte first,
    // then the data; a 0 or 0xFA-and-up header stops the walk, and offsets wrap inside the 256
    // bytes at 0x500. Header 0x83 means a vertical record of 3 data bytes, 6 bytes in all.
    while (rd != wr) {
        uint8_t h = g_ram[0x500 + rd];
        if (h == 0 || h >= 0xFA) break;
        QueuedRecord r;
        r.vertical = (h & 0x80) != 0;
        r.addr = (uint16_t)(g_ram[0x500 + (uint8_t)(rd + 1)] << 8 | g_ram[0x500 + (uint8_t)(rd + 2)]);
        int n = h & 0x7F;
        for (int i = 0; i < n; i++) r.data.push_back(g_ram[0x500 + (uint8_t)(rd + 3 + i)]);
        rd = (uint8_t)(rd + 3 + n);
        out.push_back(r);
    }
    return out;
}

namespace {
std::vector<uint8_t> s_pad_frames;
size_t s_pad_next;

constexpr size_t PAD_HOLD = 24;

// Each press spans 48 input frames, released for 24 and then held for 24, so s_pad_next 30 is
// press 0 held; 3000 frames past the last press the process exits.
void pad_trace(const char* step) {
    if (std::string(step) != "input") return;
    size_t press = s_pad_next / (2 * PAD_HOLD);
    bool down = s_pad_next % (2 * PAD_HOLD) >= PAD_HOLD;
    g_pads.buttons1 = press < s_pad_frames.size() && down ? s_pad_frames[press] : 0;
    if (++s_pad_next > s_pad_frames.size() * 2 * PAD_HOLD + 3000) {
        std::fprintf(stderr, "the routine under test did not return after its last press\n");
        std::_Exit(1);
    }
}
}  // namespace

void scripts_pad(const std::vector<uint8_t>& presses) {
    s_pad_frames = presses;
    s_pad_next = 0;
    host_frame_set_trace(pad_trace);
}

uint8_t scripts_ppu_peek(uint16_t addr) { return tk_ppu_peek(addr); }

void ScriptsTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
