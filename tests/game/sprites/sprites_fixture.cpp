/*
 * Builds the synthetic cartridge of the metasprite tests and the helpers that start a machine on
 * it, map banks and read the sprite buffer at $700 back. sp_cart fills bank 7 with set words,
 * pointer tables and default records through sp_put_record. sp_start must run before the buffer
 * helpers, because it hides every entry so that sp_written counts only the entries a draw wrote.
 */
#include "sprites_fixture.h"

#include <cstring>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "runtime/nes.h"
#include "runtime/translate.h"

const uint8_t SP_BEHIND[4] = {0x01, 0x02, 0x02, 0x01};
const uint8_t SP_OFFSETS[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120};

// Stores cpu_addr as a little-endian offset from $8000, so $9006 becomes the bytes $06, $10.
static void put_word(TkCart& c, int bank, uint16_t at, uint16_t cpu_addr) {
    uint16_t off = (uint16_t)(cpu_addr - 0x8000);
    tk_cart_put(c, bank, at, {(uint8_t)off, (uint8_t)(off >> 8)});
}

TkCart sp_cart() {
    TkCart c = tk_cart_new(16);
    for (int b = 0; b < 15; b++) tk_cart_put(c, b, 0x8000, {(uint8_t)b});
    for (int s = 0; s < 3; s++) {
        put_word(c, 7, (uint16_t)(0x8006 + 2 * s), SP_TABLE[s]);
        for (int n = 0; n < 256; n++) {
            // Records are six bytes each and set-major, so set 1, number 2 sits at $9000 + 6 x 258
            // = $960C.
            uint16_t rec = (uint16_t)(SP_RECORDS + 6 * (s * 256 + n));
            sp_put_record(c, s, n, rec, {0x00, (uint8_t)n, 0x00, 0x00, 0x01, (uint8_t)s});
        }
    }
    tk_cart_put_bytes(c, 15, 0xF224, SP_BEHIND, 4);
    tk_cart_put_bytes(c, 15, 0xF23D, SP_OFFSETS, 16);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    return c;
}

void sp_put_record(TkCart& c, int set, int number, uint16_t addr, const std::vector<uint8_t>& bytes) {
    put_word(c, 7, (uint16_t)(SP_TABLE[set] + 2 * number), addr);
    tk_cart_put_bytes(c, 7, addr, bytes.data(), bytes.size());
}

void sp_start(const TkCart& c) {
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    // Y $F0 in all 64 entries is the mark that sp_written counts as unwritten.
    for (int k = 0; k < 64; k++) {
        g_ram[0x700 + 4 * k] = 0xF0;
        g_ram[0x701 + 4 * k] = g_ram[0x702 + 4 * k] = g_ram[0x703 + 4 * k] = 0;
    }
}

void sp_map(int bank) {
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

uint8_t sp_mapped() { return nes_read(0x8000); }

void sp_push(uint8_t v) { tk_push8(v); }

std::vector<uint8_t> sp_entry(int k) { return std::vector<uint8_t>(&g_ram[0x700 + 4 * k], &g_ram[0x704 + 4 * k]); }

int sp_written() {
    int n = 0;
    for (int k = 0; k < 64; k++) n += g_ram[0x700 + 4 * k] != 0xF0;
    return n;
}

void SpritesTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
