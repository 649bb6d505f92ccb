// Whole-machine snapshots: capture, restore and byte-wise comparison.
#include "runtime/snapshot.h"

#include <cstring>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"

void nes_snapshot_capture(NesSnapshot* out) {
    if (!out) return;
    const uint8_t cpu[11] = {g_cpu.a, g_cpu.x, g_cpu.y, g_cpu.s, g_cpu.p, g_cpu.n,
                             g_cpu.v, g_cpu.d, g_cpu.i, g_cpu.z, g_cpu.c};
    memcpy(out->cpu, cpu, 11);
    memcpy(out->ram, g_ram, sizeof out->ram);
    memcpy(out->sram, g_sram, sizeof out->sram);
    memcpy(out->chr, g_chr_ram, sizeof out->chr);
    memcpy(out->oam, g_ppu_oam, sizeof out->oam);
    memcpy(out->pal, g_ppu_pal, sizeof out->pal);
    memcpy(out->nt, g_ppu_nt, sizeof out->nt);
    out->ppuctrl = g_ppuctrl;
    out->ppumask = g_ppumask;
    out->ppustatus = g_ppustatus;
    out->scroll_x = g_ppuscroll_x;
    out->scroll_y = g_ppuscroll_y;
    out->bank = g_current_bank;
    out->frame = g_frame_count;
}

void nes_snapshot_restore(const NesSnapshot* in) {
    if (!in) return;
    const uint8_t* c = in->cpu;
    g_cpu.a = c[0];
    g_cpu.x = c[1];
    g_cpu.y = c[2];
    g_cpu.s = c[3];
    g_cpu.p = c[4];
    g_cpu.n = c[5];
    g_cpu.v = c[6];
    g_cpu.d = c[7];
    g_cpu.i = c[8];
    g_cpu.z = c[9];
    g_cpu.c = c[10];
    memcpy(g_ram, in->ram, sizeof in->ram);
    memcpy(g_sram, in->sram, sizeof in->sram);
    memcpy(g_chr_ram, in->chr, sizeof in->chr);
    memcpy(g_ppu_oam, in->oam, sizeof in->oam);
    memcpy(g_ppu_pal, in->pal, sizeof in->pal);
    memcpy(g_ppu_nt, in->nt, sizeof in->nt);
    g_ppuctrl = in->ppuctrl;
    g_ppumask = in->ppumask;
    g_ppustatus = in->ppustatus;
    g_ppuscroll_x = in->scroll_x;
    g_ppuscroll_y = in->scroll_y;
    // A bank the mapped cartridge does not have is not taken over.
    if (in->bank >= 0 && in->bank < mapper_get_prg_banks16()) g_current_bank = in->bank;
    g_frame_count = in->frame;
}

namespace {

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
    total += compare_region(a->ram, b->ram, sizeof a->ram, 0x0000, "ram", items, max_items, &stored);
    total += compare_region(a->sram, b->sram, sizeof a->sram, 0x6000, "sram", items, max_items, &stored);
    total += compare_region(a->oam, b->oam, sizeof a->oam, 0x0000, "oam", items, max_items, &stored);
    total += compare_region(a->pal, b->pal, sizeof a->pal, 0x3F00, "pal", items, max_items, &stored);
    total += compare_region(a->nt, b->nt, sizeof a->nt, 0x2000, "nt", items, max_items, &stored);
    return total;
}
