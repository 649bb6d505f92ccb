// Small fixtures for the PPU tests: a cleared PPU with a chosen mirroring,
// tiles drawn from text rows, and colour helpers.
#pragma once

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"

#include <cstring>
#include <initializer_list>
#include <vector>


// Clears the PPU memories and registers, hides every sprite and selects the
// mirroring mode (0/1 single-screen, 2 vertical, 3 horizontal) on an MMC1.
inline void ppu_fresh(int mirroring = MIRROR_VERTICAL, int mapper = 1) {
    memset(g_chr_ram, 0, sizeof g_chr_ram);
    memset(g_ppu_nt, 0, sizeof g_ppu_nt);
    memset(g_ppu_pal, 0, sizeof g_ppu_pal);
    memset(g_ppu_oam, 0xFF, sizeof g_ppu_oam);
    g_chr_is_rom = 0;
    g_frame_count = 1000;
    g_ppu.ctrl = g_ppu.mask = g_ppu.oamaddr = 0;
    g_ppu.addr = 0;
    g_ppu.latch = 0;
    g_ppu.data_buf = 0;
    g_zapper.enabled = 0;
    g_ppu.t = 0;
    g_ppu.fine_x = 0;
    g_ppu.scroll_from_t_valid = 0;
    g_ppu_render.last_sync.x = g_ppu_render.last_sync.y = 0;
    g_ppu_render.frame_start.x = g_ppu_render.frame_start.y = 0;
    g_ppu_render.frame_start.t = g_ppu_render.last_sync.t = 0;
    ppu_vblank_begin();  // forgets any HUD capture, zeroes scroll and split state
    ppu_vblank_end();
    g_ppu.status = 0;
    g_ppu_render.last_valid_split_y = 240;
    g_ppu_render.split_holdoff = 0;
    g_render_width = 256;
    mapper_init(nullptr, 0, mapper, mirroring == MIRROR_VERTICAL ? 1 : 0);
    if (mirroring == MIRROR_ONE_LOWER || mirroring == MIRROR_ONE_UPPER) {
        MapperState st;
        mapper_get_state(&st);
        st.mirroring = mirroring;
        mapper_set_state(&st);
    }
}

// Pattern tile from eight rows of eight digits '0'-'3' (pixel values).
inline void put_tile(int table_base, int tile, std::initializer_list<const char*> rows) {
    int r = 0;
    for (const char* row : rows) {
        uint8_t lo = 0, hi = 0;
        for (int k = 0; k < 8; k++) {
            int v = row[k] - '0';
            lo |= (uint8_t)((v & 1) << (7 - k));
            hi |= (uint8_t)(((v >> 1) & 1) << (7 - k));
        }
        g_chr_ram[table_base + tile * 16 + r] = lo;
        g_chr_ram[table_base + tile * 16 + r + 8] = hi;
        r++;
    }
}

// A tile whose every pixel has value v.
inline void put_solid_tile(int table_base, int tile, int v) {
    for (int r = 0; r < 8; r++) {
        g_chr_ram[table_base + tile * 16 + r] = (v & 1) ? 0xFF : 0;
        g_chr_ram[table_base + tile * 16 + r + 8] = (v & 2) ? 0xFF : 0;
    }
}

// Fills one physical nametable's 960 tile bytes.
inline void fill_nametable(int table, uint8_t tile) { memset(g_ppu_nt + table * 0x400, tile, 960); }

inline void set_sprite(int n, int y, int tile, int attr, int x) {
    g_ppu_oam[n * 4] = (uint8_t)y;
    g_ppu_oam[n * 4 + 1] = (uint8_t)tile;
    g_ppu_oam[n * 4 + 2] = (uint8_t)attr;
    g_ppu_oam[n * 4 + 3] = (uint8_t)x;
}

inline uint32_t colour_of(int pal_entry) { return g_nes_palette[g_ppu_pal[pal_entry] & 0x3F]; }

struct Picture {
    std::vector<uint32_t> px = std::vector<uint32_t>(256 * 240, 0xDEADBEEF);
    uint32_t at(int x, int y) const { return px[(size_t)y * 256 + x]; }
    void render() { ppu_render_frame(px.data()); }
};
