// Cartridge mappers: MMC1 (1), MMC3 (4) and GxROM (66) behind one interface.
//
// The bus hands every CPU write to $8000-$FFFF to mapper_write and reads the
// two 16 KB PRG windows through the pointers handed out here; the PPU asks for
// the mirroring, the renderer clocks the MMC3 scanline counter, and the
// dispatcher chooses bank variants by g_current_bank, which only the mapper
// sets. Bank numbers beyond the image are folded modulo the image's bank count
// so that a window never points outside the PRG image.
#pragma once

#include <cstddef>
#include <cstdint>

// The 16 KB PRG bank shown at $8000-$BFFF.
extern int g_current_bank;

// The mapper registers as one fixed 44-byte little-endian record: the mapper
// keeps its registers in one, and save states and debug frame records carry
// it byte for byte. mapper_get_state hands out a copy (with the live
// g_current_bank, the reserved bytes zero); mapper_set_state takes one,
// ignoring the reserved bytes.
// Every field sits at its natural alignment, so no packing is needed; the
// asserts below pin the layout (save states lay it out field by field: a
// field added changes the size and stops the build until the file's layout
// says where it goes).
struct MapperState {
    int32_t mapper_number;     // 0
    uint8_t mmc1_shift;        // 4
    uint8_t reserved0[3];      // 5
    int32_t mmc1_writes;       // 8
    uint8_t mmc1_control;      // 12
    uint8_t mmc1_chr0;         // 13
    uint8_t mmc1_chr1;         // 14
    uint8_t mmc1_prg;          // 15
    int32_t current_bank;      // 16
    int32_t mirroring;         // 20
    uint8_t mmc3_bank_select;  // 24
    uint8_t mmc3_regs[8];      // 25
    uint8_t mmc3_irq_latch;    // 33
    uint8_t mmc3_irq_counter;  // 34
    uint8_t reserved1;         // 35
    int32_t mmc3_irq_reload;   // 36
    int32_t mmc3_irq_enabled;  // 40
};
static_assert(sizeof(MapperState) == 44, "MapperState is a fixed 44-byte record");
static_assert(offsetof(MapperState, mmc1_writes) == 8);
static_assert(offsetof(MapperState, current_bank) == 16);
static_assert(offsetof(MapperState, mirroring) == 20);
static_assert(offsetof(MapperState, mmc3_bank_select) == 24);
static_assert(offsetof(MapperState, mmc3_irq_latch) == 33);
static_assert(offsetof(MapperState, mmc3_irq_reload) == 36);
static_assert(offsetof(MapperState, mmc3_irq_enabled) == 40);

// One MMC3 $A000 write.
struct MirrorTraceEntry {
    uint64_t frame;
    uint8_t value;
    const char* func;  // innermost translated routine at the write
};

// One MMC3 CHR recomputation.
struct ChrTraceEntry {
    uint64_t frame;
    uint8_t regs[6];  // R0-R5
    uint8_t bank_select;
    const char* func;
};

constexpr int MAPPER_MIRROR_TRACE_LEN = 64;
constexpr int MAPPER_CHR_TRACE_LEN = 256;

// Nametable mirroring values of mapper_get_mirroring.
constexpr int MIRROR_ONE_LOWER = 0;
constexpr int MIRROR_ONE_UPPER = 1;
constexpr int MIRROR_VERTICAL = 2;
constexpr int MIRROR_HORIZONTAL = 3;

typedef void (*MapperChrCallback)(uint8_t* data, int len, void* user);

// ---- start-up (runner) ----
// Keeps the PRG image (owned by the caller) and resets every register.
// vertical == 1 selects vertical mirroring, anything else horizontal.
// An image with no PRG bank (null pointer or count below 1) is refused: the
// mapper then has no windows (the bus reads $FF).
void mapper_init(const uint8_t* prg, int prg_banks16, int mapper_number, int vertical);
// Keeps the CHR-ROM image and copies the initial CHR banks into pattern memory.
void mapper_init_chr(const uint8_t* chr, int chr_banks8);
// Power-on registers for the image kept (its mapper number and mirroring),
// the bank and windows they select, the initial CHR banks copied again;
// the traces and debug records start afresh.
void mapper_reset();

// ---- bus, PPU, renderer ----
void mapper_write(uint16_t addr, uint8_t value);
const uint8_t* mapper_get_switchable_bank();  // $8000-$BFFF, null without PRG
const uint8_t* mapper_get_fixed_bank();       // $C000-$FFFF, null without PRG
int mapper_get_mirroring();
// One MMC3 scanline clock: 1 when the IRQ is due. Always 0 for other mappers.
int mapper_clock_scanline();

// ---- diagnostics and tools ----
uint8_t mapper_peek_prg(uint16_t addr);
void mapper_get_state(MapperState* out);
void mapper_set_state(const MapperState* in);
void mapper_set_chr_callback(MapperChrCallback fn, void* user);

int mapper_get_type();
// Number of 16 KB PRG banks of the mapped image (0 without one).
int mapper_get_prg_banks16();
void mapper_set_bank(int bank);
void mapper_get_a000_debug(int* count, uint8_t* value, uint64_t* frame);
void mapper_get_a000_trace(int* fill, int* head);
MirrorTraceEntry* mapper_get_a000_trace_buf();
void mapper_get_chr_trace(int* fill, int* head);
ChrTraceEntry* mapper_get_chr_trace_buf();
// regs receives R0-R5 (six bytes); a null output is skipped.
void mapper_get_mmc3_chr_regs(uint8_t* regs, uint8_t* select);
