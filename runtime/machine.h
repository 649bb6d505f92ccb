// Machine state and CPU bus: the 6502 register bytes, work RAM, cartridge
// RAM, the PPU-side memories, the sprite DMA and the machine reset. The
// units keep their own state records: runtime/ppu/ppu.h (g_ppu, ...),
// runtime/pads.h (g_pads), runtime/mapper/mapper.h, runtime/apu/apu.h.
//
// Every memory operand of every translated instruction goes through
// nes_read / nes_write. Work RAM ($0000-$1FFF) is served inline; every other
// address goes to the out-of-line decoder (nes_read_io / nes_write_io).
// The bus never counts cycles and never runs the host frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/mapper/mapper.h"
#include "runtime/pads.h"

// The 6502 registers as bytes, in this order. The flag bytes v, d, i and c
// hold 0 or 1. n and z keep the last result byte the flags came from, and
// the flags are derived when read: N is bit 7 of n, Z is set when z is 0.
// Read and set them through cpu_flag_n / cpu_flag_z and cpu_set_flag_n /
// cpu_set_flag_z below; everything outside the CPU (save states, snapshots,
// the debugger) sees them as 0 or 1.
// Translated code keeps the flags in the six flag bytes and never writes p;
// a status byte is composed from the flags wherever one is pushed or shown.
// s indexes the stack page: the stack byte it addresses is g_ram[0x100 + s].
struct CpuState {
    uint8_t a;  // accumulator
    uint8_t x;  // index register X
    uint8_t y;  // index register Y
    uint8_t s;  // stack pointer (wraps inside page 1)
    uint8_t p;  // status byte: reset to 0, otherwise only copied whole
    uint8_t n;  // negative: bit 7 of the last result (other bits ignored)
    uint8_t v;  // overflow
    uint8_t d;  // decimal (stored, pushed and pulled; no arithmetic uses it)
    uint8_t i;  // interrupt disable
    uint8_t z;  // zero: the last result; 0 means the flag is set
    uint8_t c;  // carry
    uint8_t unused[5];
};
static_assert(sizeof(CpuState) == 16, "CpuState is a 16-byte record");

extern CpuState g_cpu;

// Power-on registers: S $FD, I set, every other byte 0 (Z clear).
void cpu_reset();

// N and Z as 0 or 1, and the stored bytes that read back as a given flag.
inline int cpu_flag_n() { return g_cpu.n >> 7; }
inline int cpu_flag_z() { return g_cpu.z == 0; }
inline void cpu_set_flag_n(int on) { g_cpu.n = on ? 0x80 : 0x00; }
inline void cpu_set_flag_z(int on) { g_cpu.z = on ? 0x00 : 0x01; }

// The status byte the flags make; `fixed` holds bits 4 and 5 ($30 for PHP
// and BRK, $20 for an interrupt frame and for display).
inline uint8_t cpu_status_byte(uint8_t fixed) {
    return (uint8_t)((g_cpu.n & 0x80) | (g_cpu.v & 1) << 6 | fixed | (g_cpu.d & 1) << 3 | (g_cpu.i & 1) << 2 |
                     cpu_flag_z() << 1 | (g_cpu.c & 1));
}

// Pushes an interrupt frame: return address $0000 (high, then low byte) and
// the status byte with bit 5 set, S lowered by three. The handler's RTI
// pulls it back.
void cpu_push_interrupt_frame();

// Memories (live for the whole run).
constexpr int TK_RAM_SIZE = 2048;
constexpr int TK_SRAM_SIZE = 8192;
constexpr int TK_CHR_RAM_SIZE = 8192;
constexpr int TK_NT_SIZE = 4096;
constexpr int TK_OAM_SIZE = 256;
constexpr int TK_PAL_SIZE = 32;

extern uint8_t g_ram[TK_RAM_SIZE];          // CPU $0000-$07FF, mirrored to $1FFF
extern uint8_t g_sram[TK_SRAM_SIZE];        // cartridge RAM, CPU $6000-$7FFF
extern uint8_t g_chr_ram[TK_CHR_RAM_SIZE];  // pattern memory, PPU $0000-$1FFF
extern int g_chr_is_rom;                    // 1 when the image has CHR-ROM banks
extern uint8_t g_ppu_nt[TK_NT_SIZE];        // nametable memory
extern uint8_t g_ppu_oam[TK_OAM_SIZE];      // sprite memory: 64 x (Y, tile, attr, X)
extern uint8_t g_ppu_pal[TK_PAL_SIZE];      // palette memory

// Which 256-byte pages of the cartridge RAM, the pattern memory and the name
// tables have been written since their readers last took the marks: every
// writer of those memories marks what it writes, through these. Two readers
// take them, each its own half of a mark word: the frame history (bits
// 0-31: cartridge RAM, pattern memory and name tables) and the renderer
// (bits 32-63: pattern memory and name tables); a write sets its page in
// both halves at once. The marks are only trusted while `on` (the program
// switches them on at start); code that writes the memories directly, as
// tests do, leaves them off and the readers compare the memories whole.
// Work RAM, palette and sprite memory are small and not marked.
struct MemWriteMarks {
    uint32_t sram = 0;  // bit n: g_sram[n * 256 .. n * 256 + 255] (the history's)
    uint64_t chr = 0;   // bit n and 32 + n: g_chr_ram[n * 256 ...]
    uint64_t nt = 0;    // bit n and 32 + n: g_ppu_nt[n * 256 ...] (16 pages)
    bool on = false;
};
constexpr int TK_MARK_PAGE = 256;
constexpr uint64_t TK_MARKS_HISTORY = 0xFFFFFFFFull;  // the history's half
constexpr int TK_MARKS_RENDERER_SHIFT = 32;           // where the renderer's half starts
extern MemWriteMarks g_mem_marks;

// A page mask in both halves.
inline uint64_t mem_marks_both(uint32_t pages) { return (uint64_t)pages << TK_MARKS_RENDERER_SHIFT | pages; }
inline void mem_mark_sram(unsigned offset) { g_mem_marks.sram |= 1u << ((offset >> 8) & 31); }
inline void mem_mark_chr(unsigned offset) { g_mem_marks.chr |= 0x100000001ull << ((offset >> 8) & 31); }
inline void mem_mark_nt(unsigned offset) { g_mem_marks.nt |= 0x100000001ull << ((offset >> 8) & 15); }
// The pages of [offset, offset + len) in a mask of 32 pages.
inline uint32_t mem_mark_pages(size_t offset, size_t len) {
    if (len == 0) return 0;
    const size_t first = offset / TK_MARK_PAGE, last = (offset + len - 1) / TK_MARK_PAGE;
    if (first > 31) return 0;
    const uint32_t upto = last >= 31 ? ~0u : (2u << last) - 1;
    return upto & ~((1u << first) - 1);
}
inline void mem_mark_chr_range(size_t offset, size_t len) { g_mem_marks.chr |= mem_marks_both(mem_mark_pages(offset, len)); }
// Every page of every marked memory (a whole-machine load, a reset).
inline void mem_mark_all() {
    g_mem_marks.sram = ~0u;
    g_mem_marks.chr = mem_marks_both(~0u);
    g_mem_marks.nt = mem_marks_both(0xFFFFu);
}
// The renderer's pages of a mark word, taken (cleared).
inline uint32_t mem_marks_take_renderer(uint64_t& word) {
    const uint32_t pages = (uint32_t)(word >> TK_MARKS_RENDERER_SHIFT);
    word &= TK_MARKS_HISTORY;
    return pages;
}

// Host frames completed since start (64-bit; restored by save states).
// Counted by the host frame; defined here with the rest of the machine state.
extern uint64_t g_frame_count;

// Side-effect mark of the bus and the machine: made non-zero by every write
// (RAM included), every read of a register ($2000-$5FFF), every routine
// entry and call, every stack push and every vertical blank, and cleared by
// every taken loop back-edge. A pass of a loop that leaves it 0 has changed
// no memory and read nothing whose value depends on time; the loop-spin
// shortcut in runtime/timing.h relies on it. The hot paths store 1 (a plain
// store, no read of the old value); adding 1 marks an event as well.
extern uint32_t g_bus_events;

// Bus. Addresses outside work RAM (PPU registers, controller ports, APU,
// cartridge RAM, PRG windows, mapper writes).
uint8_t nes_read_io(uint16_t addr);
void nes_write_io(uint16_t addr, uint8_t value);

// The two 16 KB PRG windows ($8000-$BFFF, $C000-$FFFF) as the bus last
// took them from the mapper, for the inline read of cartridge tables. They
// hold while g_current_bank equals g_prg_windows_key; the mapper sets the key
// to PRG_WINDOWS_STALE whenever its windows change in any other way (a new
// image, a restored state), and the next read through nes_read_io takes them
// again. g_current_bank is the mapper's (runtime/mapper/mapper.h).
extern const uint8_t* g_prg_windows[2];
extern int64_t g_prg_windows_key;
constexpr int64_t PRG_WINDOWS_STALE = INT64_MIN;

__attribute__((always_inline)) inline uint8_t nes_read(uint16_t addr) {
    if (addr < 0x2000) return g_ram[addr & 0x07FF];
    if (addr >= 0x8000 && g_prg_windows_key == (int64_t)g_current_bank)
        return g_prg_windows[(addr >> 14) & 1][addr & 0x3FFF];
    return nes_read_io(addr);
}

__attribute__((always_inline)) inline void nes_write(uint16_t addr, uint8_t value) {
    g_bus_events = 1;
    if (addr < 0x2000) {
        g_ram[addr & 0x07FF] = value;
        return;
    }
    nes_write_io(addr, value);
}

// Zero-page pointer of (zp),Y and (zp,X): straight from RAM, high byte
// wrapping inside page zero.
inline uint16_t nes_read16zp(uint8_t zp) { return (uint16_t)(g_ram[zp] | (g_ram[(uint8_t)(zp + 1)] << 8)); }

// Pointer of an indirect JMP, with the 6502's page wrap.
uint16_t nes_read16_jmpbug(uint16_t addr);
// Little-endian word through the bus (addr + 1 wraps at $FFFF).
uint16_t nes_read16(uint16_t addr);

// Machine reset: every unit through its own reset (CPU, timing, PPU with its
// memories, mapper, APU, controllers, light gun, watchdog, shadow stack,
// the dispatch diagnostics), work RAM cleared, cartridge RAM $FF, the frame
// count 0; then the diagnostics' settings (the PPU trace file, the probe
// windows, the miss and BRK policies). Called by the runner once the
// cartridge is loaded (the mapper's reset keeps the image).
void runtime_init();

// The frame-cycle counter and the vertical-blank depth of the timing model
// (save states, debug server, tests).
void runtime_get_vblank_state(int* cycles, int* depth);
void runtime_set_vblank_state(int cycles, int depth);
