// Machine state, CPU memory map, the light-gun port, sprite DMA, machine
// reset and the timing accessors.
#include "runtime/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/apu/apu.h"
#include "runtime/dispatch.h"
#include "runtime/mapper/mapper.h"
#include "runtime/pads.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

CpuState g_cpu;
uint8_t g_ram[TK_RAM_SIZE];
uint8_t g_sram[TK_SRAM_SIZE];
uint8_t g_chr_ram[TK_CHR_RAM_SIZE];
int g_chr_is_rom;
uint8_t g_ppu_nt[TK_NT_SIZE];
uint8_t g_ppu_oam[TK_OAM_SIZE];
uint8_t g_ppu_pal[TK_PAL_SIZE];
MemWriteMarks g_mem_marks;

uint64_t g_frame_count;
uint32_t g_bus_events;
const uint8_t* g_prg_windows[2];
// It starts stale, so the first cartridge read goes through nes_read_io, which fills the windows.
int64_t g_prg_windows_key = PRG_WINDOWS_STALE;


// ---------------------------------------------------------------------------
// The light gun on port 2 (the controllers are runtime/pads.h)
// ---------------------------------------------------------------------------

static uint8_t zapper_read() {
    // Only a new press, from released to pressed, clears the PPU's split and sprite-0 read state;
    // holding the trigger does not.
    if (g_zapper.trigger && !g_zapper.prev_trigger) {
        g_ppu.split_active = 0;
        g_ppu.spr0_reads = 0;
    }
    g_zapper.prev_trigger = (uint8_t)g_zapper.trigger;
    // Bit 6 is always set, bit 3 means no light and bit 4 means trigger released. For example, a
    // held trigger with light seen reads $40.
    uint8_t v = 0x40;
    if (!zapper_light_detected()) v |= 0x08;
    if (!g_zapper.trigger) v |= 0x10;
    return v;
}

// ---------------------------------------------------------------------------
// Sprite DMA
// ---------------------------------------------------------------------------

static void sprite_dma(uint8_t page) {
    // Any page below $2000 is copied straight from g_ram through the mirror mask: page $08 gives
    // $0800 & $07FF = 0. The copy stays inside g_ram because that offset is a multiple of 256 no
    // higher than $0700.
    uint16_t base = (uint16_t)(page << 8);
    if (base < 0x2000) {
        // A page of work RAM (or a mirror of one) lies whole in g_ram.
        memcpy(g_ppu_oam, g_ram + (base & 0x07FF), 256);
        return;
    }
    // Other pages are read byte by byte through the bus, with each register's side effects.
    for (int i = 0; i < 256; i++) g_ppu_oam[i] = nes_read((uint16_t)(base + i));
}

// ---------------------------------------------------------------------------
// Bus
// ---------------------------------------------------------------------------

uint8_t nes_read_io(uint16_t addr) {
    // Reads of work RAM and of $6000 and up never mark g_bus_events.
    if (addr < 0x2000) return g_ram[addr & 0x07FF];
    if (addr < 0x6000) g_bus_events += 1;  // registers: side effects, time-dependent values
    // PPU registers repeat every 8 bytes: $3456 reads $2006.
    if (addr < 0x4000) return ppu_read_reg((uint16_t)(0x2000 + (addr & 7)));
    if (addr < 0x4020) {
        switch (addr) {
        case 0x4016: return pads_read(1);
        case 0x4014: return 0;
        case 0x4017:
            if (g_zapper.enabled) return zapper_read();
            return pads_read(2);
        case 0x4015: return apu_read_status();
        default: return 0;
        }
    }
    // $4020-$5FFF reads $FF; within $4000-$401F, any register not handled above reads 0.
    if (addr < 0x6000) return 0xFF;
    if (addr < 0x8000) return g_sram[addr - 0x6000];
    const uint8_t* lo = mapper_get_switchable_bank();
    const uint8_t* hi = mapper_get_fixed_bank();
    // Windows are cached only when both banks exist; otherwise the key is left unchanged and later
    // reads come back here.
    if (lo && hi) {
        // The windows for this bank, for the inline reads that follow.
        g_prg_windows[0] = lo;
        g_prg_windows[1] = hi;
        g_prg_windows_key = g_current_bank;
    }
    const uint8_t* w = addr < 0xC000 ? lo : hi;
    // A missing window reads as $FF.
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
        case 0x4016: pads_write_strobe(value); return;
        case 0x4014: sprite_dma(value); return;
        // Writes to $4000-$401F other than $4016 and $4014 go to the APU.
        default: apu_write(addr, value); return;  // includes $4015 and $4017
        }
    }
    // Writes to $4020-$5FFF are dropped.
    if (addr < 0x6000) return;
    if (addr < 0x8000) {
        g_sram[addr & 0x1FFF] = value;
        mem_mark_sram(addr & 0x1FFF);
        return;
    }
    mapper_write(addr, value);
}

// The high byte comes from the same page: a pointer at $12FF reads $12FF and then $1200.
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
    // An unset or empty variable leaves the policy unchanged.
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

void cpu_reset() {
    // Zeroing the record first leaves A, X, Y, p and every flag byte at 0.
    g_cpu = CpuState{};
    g_cpu.s = 0xFD;
    g_cpu.i = 1;
    cpu_set_flag_z(0);  // a zeroed z byte would read as Z set
}

void runtime_init() {
    // The reset counts as a side effect for the loop-spin check.
    g_bus_events += 1;
    cpu_reset();
    timing_reset();
    memset(g_ram, 0, sizeof g_ram);
    // Cartridge RAM is filled with $FF before mem_mark_all, so every marked page reads as written.
    memset(g_sram, 0xFF, sizeof g_sram);
    mem_mark_all();
    ppu_reset();
    mapper_reset();
    apu_init();
    pads_reset();
    zapper_reset();
    watchdog_reset();
    recomp_stack_reset();
    dispatch_diagnostics_reset();
    g_frame_count = 0;
    ppu_trace_open(PPU_TRACE_PATH);
    ppu_probes_read_settings();
    // Policies are not reset by runtime_init, so without the variables the previous values stay (0
    // at program start).
    read_policies();
}

// ---------------------------------------------------------------------------
// Timing accessors
// ---------------------------------------------------------------------------

void runtime_get_vblank_state(int* cycles, int* depth) {
    // Either pointer may be null, and that value is then skipped.
    if (cycles) *cycles = g_timing.frame_cycles;
    if (depth) *depth = g_timing.vblank_depth;
}

void runtime_set_vblank_state(int cycles, int depth) {
    g_bus_events += 1;
    timing_set_frame_cycles(cycles);
    g_timing.vblank_depth = depth;
}

void cpu_push_interrupt_frame() {
    // Bit 5 is set and bit 4 is clear in this status byte.
    const uint8_t status = cpu_status_byte(0x20);
    const uint8_t s = g_cpu.s;
    // Three bytes are written downward from S, wrapping in page 1. With S=$FD, $01FD and $01FC get
    // $00, $01FB gets the status, and S becomes $FA.
    g_ram[0x100 + s] = 0x00;
    g_ram[0x100 + (uint8_t)(s - 1)] = 0x00;
    g_ram[0x100 + (uint8_t)(s - 2)] = status;
    g_cpu.s = (uint8_t)(s - 3);
}
