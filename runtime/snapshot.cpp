// Whole-machine snapshots: capture, restore and byte-wise comparison.
#include "runtime/snapshot.h"

#include <cstddef>
#include <cstring>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/pads.h"
#include "runtime/ppu/ppu.h"

// The register fields are taken first, then the six memories. A null target is ignored.
void machine_state_capture(MachineState* m) {
    if (!m) return;
    machine_state_capture_fields(m);
    memcpy(m->ram, g_ram, sizeof m->ram);
    memcpy(m->sram, g_sram, sizeof m->sram);
    memcpy(m->chr, g_chr_ram, sizeof m->chr);
    memcpy(m->oam, g_ppu_oam, sizeof m->oam);
    memcpy(m->pal, g_ppu_pal, sizeof m->pal);
    memcpy(m->nt, g_ppu_nt, sizeof m->nt);
}

void machine_state_capture_fields(MachineState* m) {
    if (!m) return;
    // c at offset 10 means A through C fill offsets 0 to 10, so the 11-byte copy takes exactly
    // those.
    static_assert(offsetof(CpuState, c) == 10, "the eleven CPU bytes lead CpuState");
    memcpy(m->cpu, &g_cpu, sizeof m->cpu);
    // N and Z are held as result bytes; the state keeps them as 0 or 1.
    m->cpu[offsetof(CpuState, n)] = (uint8_t)cpu_flag_n();
    m->cpu[offsetof(CpuState, z)] = (uint8_t)cpu_flag_z();
    m->ppu = g_ppu;
    // The vertical-blank timing is read back as the cycle count since the last vertical blank and
    // its depth.
    int cycles = 0, depth = 0;
    runtime_get_vblank_state(&cycles, &depth);
    m->ops_count = cycles;
    m->vblank_depth = depth;
    m->bank = g_current_bank;
    // Zeroed first so any bytes mapper_get_state does not fill are zero rather than left over from
    // an earlier capture.
    memset(&m->mapper, 0, sizeof m->mapper);
    mapper_get_state(&m->mapper);
    m->pads = g_pads;
    m->frame = g_frame_count;
}

// The records this file copies field by field: a field added to one changes
// what these see and stops the build until the parts below (and the save
// file's block in tools/savestate.cpp, the frame record in
// tools/debug_history.cpp) say what becomes of it.
static_assert(sizeof(PpuRegs) == 36, "PpuRegs changed: give the new field its part in machine_state_apply");
static_assert(offsetof(CpuState, unused) == sizeof(MachineState::cpu),
              "CpuState changed: the machine state carries its first bytes");

// Each part bit is applied on its own and in enum order. Parts not asked for keep the machine's
// current values. For example, MS_SNAPSHOT leaves the PPU address latch, the mapper record and the
// timing as they are. A null source is ignored.
void machine_state_apply(const MachineState* m, unsigned parts) {
    if (!m) return;
    const PpuRegs& ppu = m->ppu;
    if (parts & MS_CPU) {
        memcpy(&g_cpu, m->cpu, sizeof m->cpu);
        // Any non-zero flag byte means set, as a branch on it always took it.
        cpu_set_flag_n(m->cpu[offsetof(CpuState, n)] != 0);
        cpu_set_flag_z(m->cpu[offsetof(CpuState, z)] != 0);
    }
    if (parts & MS_PPU_REGS) {
        g_ppu.ctrl = ppu.ctrl;
        g_ppu.mask = ppu.mask;
        g_ppu.status = ppu.status;
        g_ppu.scroll_x = ppu.scroll_x;
        g_ppu.scroll_y = ppu.scroll_y;
    }
    if (parts & MS_OAMADDR) g_ppu.oamaddr = ppu.oamaddr;
    if (parts & MS_PPU_ADDR) {
        g_ppu.addr = ppu.addr;
        // The latch is stored back as 0 or 1, whatever non-zero value the state held.
        g_ppu.latch = ppu.latch ? 1 : 0;
    }
    if (parts & MS_PPU_BUF) g_ppu.data_buf = ppu.data_buf;
    if (parts & MS_HUD) {
        g_ppu.scroll_x_hud = ppu.scroll_x_hud;
        g_ppu.scroll_y_hud = ppu.scroll_y_hud;
        g_ppu.ctrl_hud = ppu.ctrl_hud;
        g_ppu.split_active = ppu.split_active;
        g_ppu.spr0_reads = ppu.spr0_reads;
    }
    if (parts & MS_TIMING) runtime_set_vblank_state(m->ops_count, m->vblank_depth);
    if (parts & MS_BANK) g_current_bank = m->bank;
    if (parts & MS_MAPPER) mapper_set_state(&m->mapper);
    if (parts & MS_PADS) {
        g_pads = m->pads;
        g_pads.strobe = m->pads.strobe ? 1 : 0;
    }
    if (parts & MS_RAM) memcpy(g_ram, m->ram, sizeof m->ram);
    if (parts & MS_SRAM) {
        memcpy(g_sram, m->sram, sizeof m->sram);
        // After the whole cartridge RAM is replaced, every mark bit for it is set.
        g_mem_marks.sram = ~0u;
    }
    if (parts & MS_CHR) {
        memcpy(g_chr_ram, m->chr, sizeof m->chr);
        g_mem_marks.chr = mem_marks_both(~0u);
    }
    if (parts & MS_NT) {
        memcpy(g_ppu_nt, m->nt, sizeof m->nt);
        // Name-table marks are set to 0xFFFF through mem_marks_both, as with CHR above.
        g_mem_marks.nt = mem_marks_both(0xFFFFu);
    }
    if (parts & MS_PAL) memcpy(g_ppu_pal, m->pal, sizeof m->pal);
    if (parts & MS_OAM) memcpy(g_ppu_oam, m->oam, sizeof m->oam);
    if (parts & MS_FRAME) g_frame_count = m->frame;
}

void nes_snapshot_capture(NesSnapshot* out) { machine_state_capture(out); }

void nes_snapshot_restore(const NesSnapshot* in) {
    if (!in) return;
    unsigned parts = MS_SNAPSHOT;
    // A bank the mapped cartridge does not have is not taken over.
    if (in->bank < 0 || in->bank >= mapper_get_prg_banks16()) parts &= ~MS_BANK;
    machine_state_apply(in, parts);
}

namespace {

// Counts every differing byte but stores one only while *stored is below max_items. Because
// *stored is shared across calls, the cap covers the whole comparison. Each address is base + i,
// so it reads in the region's own numbering.
int compare_region(const uint8_t* a, const uint8_t* b, int len, uint16_t base, const char* name, SnapshotDiff* items,
                   int max_items, int* stored) {
    int count = 0;
    for (int i = 0; i < len; ++i) {
        if (a[i] == b[i]) continue;
        ++count;
        if (items && *stored < max_items) {
            SnapshotDiff& d = items[(*stored)++];
            d.addr = (uint16_t)(base + i);
            d.a = a[i];
            d.b = b[i];
            d.region = name;
        }
    }
    return count;
}

}  // namespace

int nes_snapshot_compare(const NesSnapshot* a, const NesSnapshot* b, SnapshotDiff* items, int max_items) {
    if (!a || !b) return 0;
    int stored = 0;
    int total = 0;
    // Only the five memories are compared; CPU bytes, PPU registers and CHR are not. With 3 RAM
    // differences and max_items 2, the result is 3 and items holds the first two.
    total += compare_region(a->ram, b->ram, sizeof a->ram, 0x0000, "ram", items, max_items, &stored);
    total += compare_region(a->sram, b->sram, sizeof a->sram, 0x6000, "sram", items, max_items, &stored);
    // OAM starts at 0 like RAM, so entries from the two are told apart by region, not by address.
    total += compare_region(a->oam, b->oam, sizeof a->oam, 0x0000, "oam", items, max_items, &stored);
    total += compare_region(a->pal, b->pal, sizeof a->pal, 0x3F00, "pal", items, max_items, &stored);
    // 4096 name-table bytes from 0x2000 give addresses 0x2000 to 0x2FFF.
    total += compare_region(a->nt, b->nt, sizeof a->nt, 0x2000, "nt", items, max_items, &stored);
    return total;
}
