// Whole-machine snapshots (capture, restore, byte-wise compare) and the
// verify-mode interface through which the host frame runs the game's NMI.
#pragma once

#include <cstdint>

#include "runtime/mapper/mapper.h"
#include "runtime/pads.h"
#include "runtime/ppu/ppu.h"

// 0 native, 1 verify ("--verify"), 2 emulated ("--emulated"); set from the
// options before verify_mode_init runs.
extern int g_run_mode;

// ---------------------------------------------------------------------------
// The machine state, written once: the CPU bytes, the memories and each
// unit's own record (PPU registers, mapper, pads) with the timing counters.
// machine_state_capture copies all of it from the machine and
// machine_state_apply copies back the parts asked for, in one fixed order.
// Each user names its parts (MS_SNAPSHOT, MS_SAVESTATE, MS_RECORD) and lays
// the fields out in its own format.
// ---------------------------------------------------------------------------
struct MachineState {
    uint8_t cpu[11];  // A, X, Y, S, P, N, V, D, I, Z, C (the first 11 bytes of g_cpu)
    uint8_t ram[2048];
    uint8_t sram[8192];
    uint8_t chr[8192];
    uint8_t oam[256];
    uint8_t pal[32];
    uint8_t nt[4096];
    PpuRegs ppu;           // g_ppu (t, v and fine X are carried, never applied)
    int32_t ops_count;     // CPU cycles since the last vertical blank
    int32_t vblank_depth;
    int bank;  // g_current_bank
    MapperState mapper;
    PadState pads;   // g_pads
    uint64_t frame;  // g_frame_count
};

// Parts of the machine state, applied in this order.
enum : unsigned {
    MS_CPU = 1u << 0,       // cpu
    MS_PPU_REGS = 1u << 1,  // ppu: ctrl, mask, status, scroll_x, scroll_y
    MS_OAMADDR = 1u << 2,   // ppu.oamaddr
    MS_PPU_ADDR = 1u << 3,  // ppu.addr, ppu.latch
    MS_PPU_BUF = 1u << 4,   // ppu.data_buf
    MS_HUD = 1u << 5,       // ppu: the status-bar set, split_active, spr0_reads
    MS_TIMING = 1u << 6,    // ops_count, vblank_depth
    MS_BANK = 1u << 7,      // bank alone (g_current_bank)
    MS_MAPPER = 1u << 8,    // the mapper record (which sets the bank and mirroring too)
    MS_PADS = 1u << 9,      // pads: buttons, shift registers, strobe
    MS_RAM = 1u << 10,      // work RAM
    MS_SRAM = 1u << 11,     // cartridge RAM
    MS_CHR = 1u << 12,      // pattern memory
    MS_NT = 1u << 13,       // nametables
    MS_PAL = 1u << 14,      // palette
    MS_OAM = 1u << 15,      // sprite memory
    MS_FRAME = 1u << 16,    // frame
};
constexpr unsigned MS_ALL = (1u << 17) - 1;
// What each user keeps.
constexpr unsigned MS_SNAPSHOT =
    MS_CPU | MS_PPU_REGS | MS_BANK | MS_RAM | MS_SRAM | MS_CHR | MS_NT | MS_PAL | MS_OAM | MS_FRAME;
constexpr unsigned MS_SAVESTATE =
    MS_CPU | MS_PPU_REGS | MS_PPU_ADDR | MS_MAPPER | MS_RAM | MS_CHR | MS_NT | MS_PAL | MS_OAM | MS_FRAME;
constexpr unsigned MS_RECORD = MS_ALL & ~MS_FRAME;

void machine_state_capture(MachineState* out);
// Everything but the six memories (RAM, cartridge RAM, CHR, name tables,
// palette, OAM), for a reader that takes those from the machine itself.
void machine_state_capture_fields(MachineState* out);
void machine_state_apply(const MachineState* in, unsigned parts);

// A snapshot is the whole machine state; restore and compare use its
// snapshot parts.
typedef MachineState NesSnapshot;

struct SnapshotDiff {
    uint16_t addr;
    uint8_t a;
    uint8_t b;
    const char* region;  // "ram", "sram", "oam", "pal" or "nt"
};

void verify_mode_init(const char* path);
int verify_mode_run_nmi();
int verify_mode_get_divergence_count();

void nes_snapshot_capture(NesSnapshot* out);
void nes_snapshot_restore(const NesSnapshot* in);
// Number of differing bytes (may exceed max_items); the first max_items of
// them go into items when items is not null.
int nes_snapshot_compare(const NesSnapshot* a, const NesSnapshot* b, SnapshotDiff* items, int max_items);
