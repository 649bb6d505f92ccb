// Machine state, CPU memory map, controller ports, sprite DMA, machine reset
// and state accessors.
#include "runtime/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/apu/apu.h"
#include "runtime/dispatch.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"
#include "runtime/timing.h"

CpuState g_cpu;
uint8_t g_ram[TK_RAM_SIZE];
uint8_t g_sram[TK_SRAM_SIZE];
uint8_t g_chr_ram[TK_CHR_RAM_SIZE];
int g_chr_is_rom;
uint8_t g_ppu_nt[TK_NT_SIZE];
uint8_t g_ppu_oam[TK_OAM_SIZE];
uint8_t g_ppu_pal[TK_PAL_SIZE];

uint8_t g_controller1_buttons;
uint8_t g_controller2_buttons;
uint64_t g_frame_count;
uint32_t g_bus_events;
const uint8_t* g_prg_windows[2];
int64_t g_prg_windows_key = PRG_WINDOWS_STALE;

static uint8_t s_pad1_shift;
static uint8_t s_pad2_shift;
static uint8_t s_pad_strobe;
static uint8_t s_zapper_prev_trigger;

// ---------------------------------------------------------------------------
// Controller ports
// ---------------------------------------------------------------------------

static void pad_strobe_write(uint8_t value) {
    if (value & 1) {
        s_pad_strobe = 1;
    } else if (s_pad_strobe) {
        s_pad_strobe = 0;
        s_pad1_shift = g_controller1_buttons;
        s_pad2_shift = g_controller2_buttons;
    }
}

static uint8_t pad_read(uint8_t* shift, uint8_t live) {
    if (s_pad_strobe) return (uint8_t)(0x40 | (live >> 7));
    uint8_t bit = (uint8_t)(*shift >> 7);
    *shift = (uint8_t)(*shift << 1);
    return (uint8_t)(0x40 | bit);
}

static uint8_t zapper_read() {
    if (g_zapper_trigger && !s_zapper_prev_trigger) {
        g_spr0_split_active = 0;
        g_spr0_reads_ctr_legacy = 0;
    }
    s_zapper_prev_trigger = (uint8_t)g_zapper_trigger;
    uint8_t v = 0x40;
    if (!zapper_light_detected()) v |= 0x08;
    if (!g_zapper_trigger) v |= 0x10;
    return v;
}

// ---------------------------------------------------------------------------
// Sprite DMA
// ---------------------------------------------------------------------------

static void sprite_dma(uint8_t page) {
    uint16_t base = (uint16_t)(page << 8);
    if (base < 0x2000) {
        // A page of work RAM (or a mirror of one) lies whole in g_ram.
        memcpy(g_ppu_oam, g_ram + (base & 0x07FF), 256);
        return;
    }
    for (int i = 0; i < 256; i++) g_ppu_oam[i] = nes_read((uint16_t)(base + i));
}

// ---------------------------------------------------------------------------
// Bus
// ---------------------------------------------------------------------------

uint8_t nes_read_io(uint16_t addr) {
    if (addr < 0x2000) return g_ram[addr & 0x07FF];
    if (addr < 0x6000) g_bus_events += 1;  // registers: side effects, time-dependent values
    if (addr < 0x4000) return ppu_read_reg((uint16_t)(0x2000 + (addr & 7)));
    if (addr < 0x4020) {
        switch (addr) {
        case 0x4016: return pad_read(&s_pad1_shift, g_controller1_buttons);
        case 0x4014: return 0;
        case 0x4017:
            if (g_zapper_enabled) return zapper_read();
            return pad_read(&s_pad2_shift, g_controller2_buttons);
        case 0x4015: return apu_read_status();
        default: return 0;
        }
    }
    if (addr < 0x6000) return 0xFF;
    if (addr < 0x8000) return g_sram[addr - 0x6000];
    const uint8_t* lo = mapper_get_switchable_bank();
    const uint8_t* hi = mapper_get_fixed_bank();
    if (lo && hi) {
        // The windows for this bank, for the inline reads that follow.
        g_prg_windows[0] = lo;
        g_prg_windows[1] = hi;
        g_prg_windows_key = g_current_bank;
    }
    const uint8_t* w = addr < 0xC000 ? lo : hi;
    return w ? w[addr & 0x3FFF] : 0xFF;
}

void nes_write_io(uint16_t addr, uint8_t value) {
    if (addr < 0x2000) {
        g_ram[addr & 0x07FF] = value;
        return;
    }
    if (addr < 0x4000) {
        ppu_write_reg((uint16_t)(0x2000 + (addr & 7)), value);
        return;
    }
    if (addr < 0x4020) {
        switch (addr) {
        case 0x4016: pad_strobe_write(value); return;
        case 0x4014: sprite_dma(value); return;
        default: apu_write(addr, value); return;  // includes $4015 and $4017
        }
    }
    if (addr < 0x6000) return;
    if (addr < 0x8000) {
        g_sram[addr & 0x1FFF] = value;
        return;
    }
    mapper_write(addr, value);
}

uint16_t nes_read16_jmpbug(uint16_t addr) {
    uint8_t lo = nes_read(addr);
    uint8_t hi = nes_read((uint16_t)((addr & 0xFF00) | ((addr + 1) & 0xFF)));
    return (uint16_t)(lo | (hi << 8));
}

uint16_t nes_read16(uint16_t addr) {
    uint8_t lo = nes_read(addr);
    uint8_t hi = nes_read((uint16_t)(addr + 1));
    return (uint16_t)(lo | (hi << 8));
}

// ---------------------------------------------------------------------------
// Machine reset
// ---------------------------------------------------------------------------

// Sets a policy from an environment variable naming one of its three modes
// (the mode's number is its place in names); an unknown name is reported and
// leaves the policy as it stands.
static void read_policy(const char* var, const char* const (&names)[3], void (*set)(int)) {
    const char* value = getenv(var);
    if (!value || !*value) return;
    for (int k = 0; k < 3; k++) {
        if (strcmp(value, names[k]) == 0) {
            set(k);
            return;
        }
    }
    fprintf(stderr, "[runtime] %s='%s' not recognized (expected %s|%s|%s); using %s\n", var, value, names[0], names[1],
            names[2], names[0]);
}

static void read_policies() {
    static const char* const MISS_MODES[3] = {"log-return", "fatal", "trap"};
    static const char* const BRK_MODES[3] = {"diag", "fatal", "trap"};
    read_policy("TARNWICK_DISPATCH_MISS", MISS_MODES, nes_set_dispatch_miss_policy);
    read_policy("TARNWICK_BRK", BRK_MODES, nes_set_brk_policy);
}

void runtime_init() {
    g_bus_events += 1;
    memset(&g_cpu, 0, sizeof g_cpu);
    memset(g_ram, 0, sizeof g_ram);
    memset(g_sram, 0xFF, sizeof g_sram);
    if (!g_chr_is_rom) memset(g_chr_ram, 0, sizeof g_chr_ram);
    memset(g_ppu_oam, 0, sizeof g_ppu_oam);
    memset(g_ppu_pal, 0, sizeof g_ppu_pal);
    memset(g_ppu_nt, 0, sizeof g_ppu_nt);
    g_cpu.s = 0xFD;
    g_cpu.i = 1;
    apu_init();
    ppu_trace_open(PPU_TRACE_PATH);
    ppu_probes_read_settings();
    read_policies();
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

void runtime_get_latch_state(uint8_t* out1, uint8_t* out2) {
    uint8_t w = (uint8_t)s_ppu_latch;
    if (out1) *out1 = w;
    if (out2) *out2 = w;
}

void runtime_set_latch_state(int w) { s_ppu_latch = w; }

void runtime_get_vblank_state(int* cycles, int* depth) {
    if (cycles) *cycles = s_frame_cycles;
    if (depth) *depth = s_vblank_depth;
}

void runtime_set_vblank_state(int cycles, int depth) {
    g_bus_events += 1;
    timing_set_frame_cycles(cycles);
    s_vblank_depth = depth;
}

void runtime_get_controller_shift(uint8_t* shift1, uint8_t* shift2, uint8_t* strobe) {
    if (shift1) *shift1 = s_pad1_shift;
    if (shift2) *shift2 = s_pad2_shift;
    if (strobe) *strobe = s_pad_strobe;
}

void runtime_set_controller_shift(uint8_t shift1, uint8_t shift2, uint8_t strobe) {
    s_pad1_shift = shift1;
    s_pad2_shift = shift2;
    s_pad_strobe = strobe ? 1 : 0;
}

uint8_t runtime_get_ppudata_buf() { return s_ppudata_buf; }
void runtime_set_ppudata_buf(uint8_t v) { s_ppudata_buf = v; }
uint16_t runtime_get_ppuaddr() { return g_ppuaddr; }
void runtime_set_ppuaddr(uint16_t addr) { g_ppuaddr = addr; }

void cpu_push_interrupt_frame() {
    const uint8_t status = cpu_status_byte(0x20);
    const uint8_t s = g_cpu.s;
    g_ram[0x100 + s] = 0x00;
    g_ram[0x100 + (uint8_t)(s - 1)] = 0x00;
    g_ram[0x100 + (uint8_t)(s - 2)] = status;
    g_cpu.s = (uint8_t)(s - 3);
}
