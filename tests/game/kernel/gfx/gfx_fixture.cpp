/*
 * Builds the synthetic cartridge for the graphics tests, boots a machine on it, and switches PRG
 * banks by writing the MMC1 serial port directly, with no game code. Frames are driven by charging
 * cycles until the host frame callback count rises. PPU memory is read or written through the
 * emulator's arrays. gfx_boot must run before the other helpers, since it starts the machine they
 * act on.
 */
#include "tests/game/kernel/gfx/gfx_fixture.h"

#include "host/host_frame.h"
#include "runtime/nes.h"
#include "game/ram.h"

TkCart gfx_cart() { return tk_cart_new(16, 0, 1, 0xFF); }

uint8_t gfx_cart_byte(const TkCart& c, int bank, uint16_t addr) {
    return c.prg.at((size_t)bank * TK_PRG_BANK_SIZE + (addr & 0x3FFF));
}

// MMC1 takes bit 0 of each write, lowest bit first; the fifth write loads the register that the
// address selects.
static void mmc1_serial(uint16_t addr, uint8_t value) {
    for (int i = 0; i < 5; i++) nes_write(addr, (uint8_t)(value >> i));
}

void gfx_map_bank(int bank) {
    g_ram[CURRENT_PRG_BANK] = (uint8_t)bank;
    mmc1_serial(0xFFFF, (uint8_t)bank);
}

bool gfx_boot(const TkCart& c, int bank) {
    if (!tk_machine_start(c)) return false;
    // Bit 7 set resets the MMC1 shift register, so the serial writes that follow start from an
    // empty state.
    nes_write(0xFFFF, 0xFF);
    mmc1_serial(0x9FFF, 0x0E);
    mmc1_serial(0xBFFF, 0x00);
    mmc1_serial(0xDFFF, 0x00);
    gfx_map_bank(bank);
    g_cpu.s = 0xFF;
    g_turbo = 1;
    host_frame_reset();
    return true;
}

void gfx_set_ppuctrl(uint8_t ctrl) {
    g_ram[PPUCTRL_SHADOW] = ctrl;
    nes_write(0x2000, ctrl);
}

uint64_t gfx_frames() { return host_frame_callback_count(); }

bool gfx_run_frame() {
    uint64_t n = gfx_frames();
    // Each step charges 100 cycles; the loop stops once a frame has run, or after two frames'
    // worth of cycles.
    for (int i = 0; i < 2 * TK_FRAME_CYCLES / 100 && gfx_frames() == n; i++) maybe_trigger_vblank(100);
    return gfx_frames() != n;
}

bool gfx_nmi_counts_frames() {
    uint8_t on = g_ram[NMI_DISPLAY_ON], off = g_ram[DISPLAY_OFF_FRAMES], fc = g_ram[FRAME_COUNTER];
    g_ram[NMI_DISPLAY_ON] = 0;
    g_ram[DISPLAY_OFF_FRAMES] = 0;
    bool ran = gfx_run_frame();
    bool counted = ran && g_ram[FRAME_COUNTER] == (uint8_t)(fc + 1);
    g_ram[NMI_DISPLAY_ON] = on;
    g_ram[DISPLAY_OFF_FRAMES] = off;
    g_ram[FRAME_COUNTER] = fc;
    return counted;
}

static uint8_t* ppu_cell(uint16_t addr) {
    addr &= 0x3FFF;
    if (addr < 0x2000) return &g_chr_ram[addr];
    // Bit 10 picks one of the two 1 KB nametables: $2000 and $2800 share the first, $2400 and
    // $2C00 the second.
    if (addr < 0x3F00) return &g_ppu_nt[((addr >> 10) & 1) * 0x400 + (addr & 0x3FF)];
    uint16_t i = addr & 0x1F;
    // Only indexes $10, $14, $18 and $1C pass this test, and they fold onto $00, $04, $08 and $0C.
    if ((i & 0x13) == 0x10) i &= 0x0F;
    return &g_ppu_pal[i];
}

uint8_t gfx_ppu_peek(uint16_t addr) { return *ppu_cell(addr); }
void gfx_ppu_poke(uint16_t addr, uint8_t value) { *ppu_cell(addr) = value; }

uint16_t gfx_ppu_addr() { return g_ppu.addr; }
