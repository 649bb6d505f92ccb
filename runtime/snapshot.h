// Whole-machine snapshots (capture, restore, byte-wise compare) and the
// verify-mode interface through which the host frame runs the game's NMI.
#pragma once

#include <cstdint>

// 0 native, 1 verify ("--verify"), 2 emulated ("--emulated"); set from the
// options before verify_mode_init runs.
extern int g_run_mode;

struct NesSnapshot {
    uint8_t cpu[11];  // A, X, Y, S, P, N, V, D, I, Z, C
    uint8_t ram[2048];
    uint8_t sram[8192];
    uint8_t chr[8192];
    uint8_t oam[256];
    uint8_t pal[32];
    uint8_t nt[4096];
    uint8_t ppuctrl, ppumask, ppustatus;
    uint8_t scroll_x, scroll_y;
    int bank;
    uint64_t frame;
};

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
