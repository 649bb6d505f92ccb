/*
 * Builds a small test cartridge and drives the machine for the text tests. text_cart writes a
 * queue command table and 29 equal sound priorities into bank 15 and sets the three vectors, and
 * text_start boots that cartridge and puts RAM and the CPU into a fixed starting state. The
 * remaining helpers pick an NMI mode, run vblanks until the queue ring is drained, and read ring
 * bytes and PPU memory. text_capture_start and text_capture_end share s_seen and s_records, and
 * the host frame trace connects them, so start must come before end.
 */
#include "text_fixture.h"

#include "game/kernel/kernel.h"
#include "game/text/text.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"

#include <cstring>
#include <string>
#include "runtime/nes.h"

TkCart text_cart() {
    TkCart c = tk_cart_new(16);
    // The kernel's queue command table (no-op commands but $00).
    tk_cart_put(c, 15, 0xCFBC,
                {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    // Equal sound-effect priorities: every request reaches sfx_number.
    std::vector<uint8_t> prio(29, 0);
    // These are 29 zero bytes, so no request has a higher priority than another.
    tk_cart_put_bytes(c, 15, 0xF388, prio.data(), prio.size());
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    return c;
}

void text_start(const TkCart& c) {
    // An ASSERT failing here only returns from text_start, so the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    g_ram[0x5A] = 0xFF;  // status_split off
    g_ram[0x54] = 0xFF;  // no room scroll
    g_cpu.s = 0xF0;
}

void text_map_bank(int bank) {
    // The bank number goes to the routine in the X register.
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

uint8_t text_bank() { return g_ram[0x100]; }

// This mode and text_nmi_flushing differ only in $13 (0 here, 1 there) and in flushing also
// clearing $0B. Both write $80 to $2000, the PPU control register whose bit 7 turns on the NMI at
// vblank.
void text_nmi_counting() {
    g_ram[0x13] = 0;
    g_ram[0x0A] = 0x80;
    nes_write(0x2000, 0x80);
}

void text_nmi_flushing() {
    g_ram[0x13] = 1;
    g_ram[0x0A] = 0x80;
    g_ram[0x0B] = 0x00;
    nes_write(0x2000, 0x80);
}

void text_nmi_off() {
    g_ram[0x0A] = 0x00;
    nes_write(0x2000, 0x00);
}

void text_drain() {
    // The loop runs at most 200 frames and stops as soon as the read index reaches the write
    // index. A queue that never drains stops the loop silently at 200 frames.
    for (int i = 0; i < 200 && g_ram[T_RD] != g_ram[T_WR]; i++) maybe_trigger_vblank(TK_FRAME_CYCLES);
}

std::vector<uint8_t> text_queue(uint8_t from, int n) {
    std::vector<uint8_t> out;
    // The cast wraps the index within the 256-byte ring, so from 0xFE with n 4 reads 0xFE, 0xFF,
    // 0x00, 0x01.
    for (int i = 0; i < n; i++) out.push_back(g_ram[T_RING + (uint8_t)(from + i)]);
    return out;
}

// Ring index of the first record not yet captured.
static uint8_t s_seen;
static std::vector<std::vector<uint8_t>> s_records;

static void capture_new_records() {
    while (s_seen != g_ram[T_WR]) {
        uint8_t head = g_ram[T_RING + s_seen];
        // A head byte of 0 or 0xFA and above is a one-byte record. Any other head is 3 bytes plus
        // its low 7 bits, so 0x82 gives 3 + 2 = 5 bytes.
        int len = (head == 0 || head >= 0xFA) ? 1 : 3 + (head & 0x7F);
        std::vector<uint8_t> rec = text_queue(s_seen, len);
        s_records.push_back(rec);
        s_seen = (uint8_t)(s_seen + len);
    }
}

static void capture_trace(const char* step) {
    // Records are collected only at the game_on_frame step of the host frame.
    if (!strcmp(step, "game_on_frame")) capture_new_records();
}

void text_capture_start() {
    // Starting at the current write index leaves out records queued before the capture.
    s_seen = g_ram[T_WR];
    s_records.clear();
    host_frame_set_trace(capture_trace);
}

std::vector<std::vector<uint8_t>> text_capture_end() {
    // This picks up records written after the last traced frame.
    capture_new_records();
    host_frame_set_trace(nullptr);
    return s_records;
}

void text_queue_discard() { g_ram[T_RD] = g_ram[T_WR]; }

uint8_t text_ppu(uint16_t addr) {
    // The address is folded to 14 bits. Below $2000 it reads CHR RAM; from $2000 up only the low
    // 10 bits index g_ppu_nt, so $2C05 and $2005 both read index 5.
    addr &= 0x3FFF;
    if (addr < 0x2000) return g_chr_ram[addr];
    return g_ppu_nt[addr & 0x03FF];
}

void text_ppu_fill(uint16_t addr, int n, uint8_t v) {
    for (int i = 0; i < n; i++) {
        uint16_t a = (uint16_t)((addr + i) & 0x3FFF);
        if (a < 0x2000)
            g_chr_ram[a] = v;
        else
            g_ppu_nt[a & 0x03FF] = v;
    }
}

bool text_is_miss(const char* name) {
    // The file is read once per process. An empty result counts every name as missing.
    static std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    if (missing.empty()) return true;
    // A name is a miss when its "void name()" definition appears in the missing-dispatch file.
    return missing.find(std::string("void ") + name + "()") != std::string::npos;
}

bool text_helpers_live() {
    static const char* const HELPERS[] = {"func_F63E", "func_F785", "func_F78C", "func_F804", "func_F81E",
                                          "func_F826", "func_F842", "func_F845", "func_F84A", "func_FCB2"};
    // The check fails if even one listed helper is missing.
    for (const char* h : HELPERS)
        if (text_is_miss(h)) return false;
    return true;
}

// Undoes what text_start and capture set (trace hook, turbo) and resets the vblank depth and
// recompiler stack top for the next test.
void TextTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
