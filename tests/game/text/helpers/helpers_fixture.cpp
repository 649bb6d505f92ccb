/*
 * Builds the synthetic cartridge that the helper tests run on and brings the machine to a fixed
 * state before each test. helpers_cart writes each bank's number at $8000 and fills bank 3 with
 * five 256-byte lookup tables made by the header's functions. It also writes an offset chain in
 * bank 7 that leads to metasprite 9, and fixed bytes and two far-call sites in bank 15.
 * helpers_start boots that cartridge, runs the mapper initialisation and stores the table pointers
 * and queue indices in zero page. TearDown resets the global runtime state that tests change.
 */
#include "helpers_fixture.h"

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "runtime/nes.h"
#include "kit/ppu_peek.h"

TkCart helpers_cart() {
    TkCart c = tk_cart_new(16);
    // Banks 0-14 get their number at $8000; h_mapped reads that byte back to tell which bank is
    // switched in.
    for (int b = 0; b < 15; b++) tk_cart_put(c, b, 0x8000, {(uint8_t)b});
    uint8_t t[5][256];
    for (int id = 0; id < 256; id++) {
        t[0][id] = h_pal(id);
        t[1][id] = h_tl(id);
        t[2][id] = h_tr(id);
        t[3][id] = h_bl(id);
        t[4][id] = h_br(id);
    }
    const uint16_t where[5] = {H_PAL, H_TL, H_TR, H_BL, H_BR};
    for (int k = 0; k < 5; k++) tk_cart_put_bytes(c, 3, where[k], t[k], 256);
    // Set 0: pointer table at bank offset $0100, metasprite 9 at $0200.
    tk_cart_put(c, 7, 0x8006, {0x00, 0x01});
    tk_cart_put(c, 7, 0x8100 + 2 * H_SPRITE_NO, {0x00, 0x02});
    tk_cart_put(c, 7, 0x8200, {0x00, 0x00, 0x00, 0x00, 0x31, 0x02});
    tk_cart_put(c, 15, 0xF23D, {0, 8, 16, 24});
    tk_cart_put(c, 15, 0xF224, {0, 0, 0, 0});
    for (uint16_t site : {H_SITE_A, H_SITE_B}) tk_cart_put(c, 15, site, {0x20, 0x59, 0xF8, 0x0C, 0x41, 0x82});
    tk_cart_set_vertical(c, 1);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    return c;
}

void helpers_start() {
    ASSERT_TRUE(tk_machine_start(helpers_cart()));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    // Each pointer is stored low byte first, so H_PAL = $A000 puts $00 at $7E and $A0 at $7F.
    const uint16_t ptrs[][2] = {{0x7E, H_PAL}, {0x80, H_TL}, {0x82, H_TR}, {0x84, H_BL}, {0x86, H_BR}};
    for (const auto& p : ptrs) {
        g_ram[p[0]] = (uint8_t)p[1];
        g_ram[p[0] + 1] = (uint8_t)(p[1] >> 8);
    }
    // The queue tests read $20 as the write index and compare it with this $40 to tell whether a
    // record was committed.
    g_ram[0x1F] = g_ram[0x20] = 0x40;
}

void h_map(int bank) {
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

uint8_t h_mapped() { return nes_read(0x8000); }

void h_ppu_fill(uint16_t addr, int count, uint8_t v) { tk_ppu_fill(addr, count, v); }

uint8_t h_ppu_peek(uint16_t addr) { return tk_ppu_peek(addr); }

// Undoes the global settings a test may leave behind, so the next test starts from the same state.
void HelpersTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
