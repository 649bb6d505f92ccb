// Whole-frame PPU renderer: background with the status-bar split and the
// mapper scanline IRQ, sprites with priority and the sprite-0 flag, the
// master palette, the sprite-0 line prediction and the OAM debug picture.
//
// The frame is drawn in one pass after the game's NMI. Pattern rows are
// decoded once per tile and line through a spread table (8 two-bit pixels in
// one 64-bit word); sprite priority and the sprite-0 test read the finished
// colours in the picture, there is no separate priority buffer.
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/ppu_internal.h"

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/timing.h"

#include <cstring>

// The picture. The runner may own the definition; these yield to it.
__attribute__((weak)) uint32_t s_framebuf[PPU_FB_MAX_WIDTH * PPU_LINES];
__attribute__((weak)) int g_render_width = 256;

uint32_t* ppu_get_framebuf() { return s_framebuf; }

const uint32_t g_nes_palette[64] = {
    0xFF545454, 0xFF001E74, 0xFF081090, 0xFF300088, 0xFF440064, 0xFF5C0030, 0xFF540400, 0xFF3C1800,
    0xFF202A00, 0xFF083A00, 0xFF004000, 0xFF003C00, 0xFF00323C, 0xFF000000, 0xFF000000, 0xFF000000,
    0xFF989698, 0xFF084CC4, 0xFF3032EC, 0xFF5C1EE4, 0xFF8814B0, 0xFFA01464, 0xFF982220, 0xFF783C00,
    0xFF545A00, 0xFF287200, 0xFF087C00, 0xFF007628, 0xFF006678, 0xFF000000, 0xFF000000, 0xFF000000,
    0xFFECEEEC, 0xFF4C9AEC, 0xFF787CEC, 0xFFB062EC, 0xFFE454EC, 0xFFEC58B4, 0xFFEC6A64, 0xFFD48820,
    0xFFA0AA00, 0xFF74C400, 0xFF4CD020, 0xFF38CC6C, 0xFF38B4CC, 0xFF3C3C3C, 0xFF000000, 0xFF000000,
    0xFFECEEEC, 0xFFA8CCEC, 0xFFBCBCEC, 0xFFD4B2EC, 0xFFECAEEC, 0xFFECAED4, 0xFFECB4B0, 0xFFE4C490,
    0xFFCCD278, 0xFFB4DE78, 0xFFA8E290, 0xFF98E2B4, 0xFFA0D6E4, 0xFFA0A2A0, 0xFF000000, 0xFF000000,
};

int g_widescreen_left = 0;
int g_widescreen_right = 0;
int g_disable_render_irq = 0;

int s_last_valid_split_y = 240;
int s_split_holdoff = 0;

int g_render_irq_fired = 0;
int g_render_irq_scanline = -1;
uint8_t g_render_irq_ppuctrl_before = 0;
uint8_t g_render_irq_ppuctrl_after = 0;
uint8_t g_render_irq_scrollx_after = 0;
uint8_t g_render_irq_scrolly_after = 0;
uint8_t g_render_post_irq_ppuctrl_row = 0;
int g_render_post_irq_chr_base = 0;
int g_render_post_irq_origin_y = 0;
int g_render_post_irq_phys_nt = -1;
int g_render_post_irq_use_hud = -1;
int g_render_post_irq_split_y = -1;

namespace {

constexpr int SPLIT_HOLDOFF_FRAMES = 6;

// Byte j of SPREAD[b] is bit (7 - j) of b: the pixels of one pattern plane,
// left to right.
struct SpreadTable {
    uint64_t v[256];
    constexpr SpreadTable() : v() {
        for (int b = 0; b < 256; b++) {
            uint64_t w = 0;
            for (int j = 0; j < 8; j++) w |= (uint64_t)((b >> (7 - j)) & 1) << (8 * j);
            v[b] = w;
        }
    }
};
constexpr SpreadTable SPREAD;

inline uint64_t decode_row(uint8_t lo, uint8_t hi) { return SPREAD.v[lo] | (SPREAD.v[hi] << 1); }

inline int physical_table(int mirroring, int line_table, int h) {
    switch (mirroring) {
    case MIRROR_ONE_LOWER: return 0;
    case MIRROR_ONE_UPPER: return 1;
    case MIRROR_VERTICAL: return (h >> 8) & 1;
    default: return line_table;
    }
}

// Background colours: cols[palette * 4 + pixel], pixel 0 the backdrop; and
// pairs[palette * 16 + index] two adjacent pixels as they lie in memory,
// index = the pair's two bits of the low plane | those of the high plane << 2
// (the left pixel in the upper bit of each).
void build_bg_colours(uint32_t* cols, uint64_t* pairs, uint32_t backdrop) {
    for (int p = 0; p < 4; p++) {
        cols[p * 4] = backdrop;
        for (int k = 1; k < 4; k++) cols[p * 4 + k] = g_nes_palette[g_ppu_pal[p * 4 + k] & 0x3F];
        for (int idx = 0; idx < 16; idx++) {
            const int left_px = ((idx >> 1) & 1) | (((idx >> 3) & 1) << 1);
            const int right_px = (idx & 1) | (((idx >> 2) & 1) << 1);
            uint32_t two[2] = {cols[p * 4 + left_px], cols[p * 4 + right_px]};
            memcpy(&pairs[p * 16 + idx], two, 8);
        }
    }
}

inline int split_line_from_oam() {
    int split = (g_ppu_oam[0] + 15) & 0x1F8;
    return split >= 240 ? 240 : split;
}

void draw_background(uint32_t* fb, int stride, uint32_t backdrop) {
    // Frame start.
    g_ppuaddr = runtime_get_ppu_t() & 0x3FFF;
    if (runtime_scroll_from_t_valid()) runtime_sync_scroll_from_t();
    runtime_record_frame_start_scroll();

    // Split line.
    int split;
    if (g_spr0_split_active) {
        split = split_line_from_oam();
        s_last_valid_split_y = split;
        s_split_holdoff = SPLIT_HOLDOFF_FRAMES;
    } else if (ppu_hud_captured_this_frame()) {
        // The polling reads captured the HUD set in this frame without a
        // later read finding the flag: split this frame only.
        split = split_line_from_oam();
    } else if (s_split_holdoff >= 1) {
        split = s_last_valid_split_y;
        s_split_holdoff--;
    } else {
        split = 240;
    }

    const int mirroring = mapper_get_mirroring();
    const int left = g_widescreen_left;
    int xend = 255 + g_widescreen_right;
    if (xend > stride - 1 - left) xend = stride - 1 - left;
    const bool show_left = (g_ppumask & 0x02) != 0;

    uint32_t cols[16];
    uint64_t pairs[64];
    build_bg_colours(cols, pairs, backdrop);

    int origin = -1;  // line counter O in the 480-line space
    bool out_of_range = false;
    int row = 0, fine = 0, line_table = 0;
    bool prev_hud = false;
    int prev_y = -1, prev_kb1 = -1;

    for (int i = 0; i < PPU_LINES; i++) {
        // Render IRQ.
        if (mapper_clock_scanline() && !g_disable_render_irq) {
            g_render_irq_ppuctrl_before = g_ppuctrl;
            cpu_push_interrupt_frame();
            uint16_t addr_before = g_ppuaddr;
            func_IRQ();
            if (g_ppuaddr != addr_before) runtime_sync_scroll_from_v();
            g_render_irq_fired = 1;
            g_render_irq_scanline = i;
            g_render_irq_ppuctrl_after = g_ppuctrl;
            g_render_irq_scrollx_after = g_ppuscroll_x;
            g_render_irq_scrolly_after = g_ppuscroll_y;
            build_bg_colours(cols, pairs, backdrop);
        }

        // The set for this line.
        const bool hud = split < 240 && i < split;
        const int sx = hud ? g_ppuscroll_x_hud : g_ppuscroll_x;
        const int sy = hud ? g_ppuscroll_y_hud : g_ppuscroll_y;
        const int k = hud ? g_ppuctrl_hud : g_ppuctrl;
        const int kb1 = (k >> 1) & 1;
        const int pattern_base = (k & 0x10) ? 0x1000 : 0;

        // Vertical position.
        const bool value_changed = i == 0 || sy != prev_y || kb1 != prev_kb1;
        if (value_changed || hud != prev_hud) {
            out_of_range = sy >= 240;
            if (out_of_range) {
                row = sy >> 3;
                fine = sy & 7;
                line_table = kb1;
            }
        }
        if (origin < 0 || value_changed) origin = kb1 * 240 + sy;
        if (!out_of_range) {
            int y = origin % 480;
            line_table = y >= 240 ? 1 : 0;
            row = (y / 8) % 30;
            fine = y % 8;
        }
        prev_hud = hud;
        prev_y = sy;
        prev_kb1 = kb1;

        const int base_h = ((k & 1) << 8) + sx;
        if (g_render_irq_scanline >= 0 && i == g_render_irq_scanline + 1) {
            g_render_post_irq_ppuctrl_row = (uint8_t)k;
            g_render_post_irq_chr_base = pattern_base;
            g_render_post_irq_use_hud = hud ? 1 : 0;
            g_render_post_irq_split_y = split;
            g_render_post_irq_origin_y = kb1 * 240 + sy;
            g_render_post_irq_phys_nt = physical_table(mirroring, line_table, base_h & 0x1FF);
        }

        // One line, a tile at a time.
        uint32_t* line = fb + (size_t)i * stride;
        const int attr_row = 0x3C0 + (row >> 2) * 8;
        const int attr_shift_y = (row & 2) ? 4 : 0;
        const uint8_t* pat = g_chr_ram + pattern_base + fine;
        for (int x = -left; x <= xend;) {
            const int h = (base_h + x) & 0x1FF;
            const int fx = h & 7;
            int n = 8 - fx;
            if (x + n - 1 > xend) n = xend - x + 1;
            const uint8_t* nt = g_ppu_nt + physical_table(mirroring, line_table, h) * 0x400;
            const int coarse = (h >> 3) & 31;
            const uint8_t tile = nt[row * 32 + coarse];
            const int shift = attr_shift_y + ((h & 16) ? 2 : 0);
            const int pal = (nt[attr_row + (coarse >> 2)] >> shift) & 3;
            uint32_t* out = line + x + left;
            if (n == 8) {
                // Whole tile: two pixels per lookup, indexed by the pair's
                // bits of both planes.
                const uint64_t* c2 = pairs + pal * 16;
                const unsigned lo = pat[tile * 16], hi = pat[tile * 16 + 8];
                const uint64_t p0 = c2[((lo >> 6) & 3) | ((hi >> 4) & 12)];
                const uint64_t p1 = c2[((lo >> 4) & 3) | ((hi >> 2) & 12)];
                const uint64_t p2 = c2[((lo >> 2) & 3) | (hi & 12)];
                const uint64_t p3 = c2[(lo & 3) | ((hi << 2) & 12)];
                memcpy(out, &p0, 8);
                memcpy(out + 2, &p1, 8);
                memcpy(out + 4, &p2, 8);
                memcpy(out + 6, &p3, 8);
            } else {
                const uint64_t pix = decode_row(pat[tile * 16], pat[tile * 16 + 8]) >> (8 * fx);
                const uint32_t* c = cols + pal * 4;
                for (int j = 0; j < n; j++) out[j] = c[(pix >> (8 * j)) & 3];
            }
            x += n;
        }
        if (!show_left) {
            for (int x = 0; x <= 7 && x <= xend; x++) line[x + left] = backdrop;
        }

        // Advance.
        if (out_of_range) {
            if (++fine == 8) {
                fine = 0;
                if (row == 31) {
                    row = 0;
                } else if (row == 29) {
                    row = 0;
                    line_table ^= 1;
                } else {
                    row++;
                }
            }
        } else {
            origin++;
        }
    }
}

void draw_sprites(uint32_t* fb, int stride, uint32_t backdrop) {
    const uint8_t ctrl = g_ppuctrl;
    const uint8_t mask = g_ppumask;
    const bool tall = (ctrl & 0x20) != 0;
    const int height = tall ? 16 : 8;
    const int base8 = (ctrl & 0x08) ? 0x1000 : 0;
    const bool show_left = (mask & 0x04) != 0;
    const bool hit_possible = (mask & 0x18) == 0x18;
    const bool bg_left = (mask & 0x02) != 0;
    const int left = g_widescreen_left;
    int max_col = 255;
    if (max_col > stride - 1 - left) max_col = stride - 1 - left;

    uint32_t cols[16];
    for (int e = 0; e < 16; e++) cols[e] = g_nes_palette[g_ppu_pal[0x10 + e] & 0x3F];

    for (int n = 63; n >= 0; n--) {
        const uint8_t* spr = g_ppu_oam + n * 4;
        const int y = spr[0];
        if (y > 238) continue;
        const uint8_t tile = spr[1];
        const uint8_t attr = spr[2];
        const int sx = spr[3];
        const bool vflip = (attr & 0x80) != 0;
        const bool hflip = (attr & 0x40) != 0;
        const bool behind = (attr & 0x20) != 0;
        const uint32_t* c = cols + (attr & 3) * 4;

        for (int r = 0; r < height; r++) {
            const int ln = y + 1 + r;
            if (ln >= PPU_LINES) break;
            int prow = vflip ? height - 1 - r : r;
            int addr;
            if (tall) {
                int t = (tile & 0xFE) + (prow > 7 ? 1 : 0);
                addr = ((tile & 1) ? 0x1000 : 0) + t * 16 + (prow & 7);
            } else {
                addr = base8 + tile * 16 + prow;
            }
            const uint8_t lo = g_chr_ram[addr];
            const uint8_t hi = g_chr_ram[addr + 8];
            if (!(lo | hi)) continue;
            uint32_t* line = fb + (size_t)ln * stride + left;
            for (int k = 0; k < 8; k++) {
                const int col = sx + k;
                if (col > max_col) break;
                const int bit = hflip ? k : 7 - k;
                const int v = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                if (!v) continue;
                if (col <= 7 && !show_left) continue;
                uint32_t* px = line + col;
                if (n == 0 && hit_possible && col != 255 && (col > 7 || bg_left) && *px != backdrop)
                    g_ppustatus |= 0x40;
                if (!behind || *px == backdrop) *px = c[v];
            }
        }
    }
}

}  // namespace

void ppu_render_frame(uint32_t* fb) {
    g_render_irq_fired = 0;
    g_render_irq_scanline = -1;
    if (!(g_ppumask & 0x18) || !fb) return;

    int stride = g_render_width;
    if (stride < 1) stride = 1;
    if (stride > PPU_FB_MAX_WIDTH) stride = PPU_FB_MAX_WIDTH;

    const uint32_t backdrop = g_nes_palette[g_ppu_pal[0] & 0x3F];
    // The background writes every pixel of its columns; only the rest of
    // each line needs the backdrop first.
    int covered = 0;
    if (g_ppumask & 0x08) {
        covered = 256 + g_widescreen_left + g_widescreen_right;
        if (covered > stride) covered = stride;
    }
    if (covered == 0) {
        for (int k = 0; k < stride * PPU_LINES; k++) fb[k] = backdrop;
    } else if (covered < stride) {
        for (int y = 0; y < PPU_LINES; y++)
            for (int k = covered; k < stride; k++) fb[(size_t)y * stride + k] = backdrop;
    }

    if (g_ppumask & 0x08) draw_background(fb, stride, backdrop);
    if (g_ppumask & 0x10) draw_sprites(fb, stride, backdrop);
}

int ppu_predict_spr0_hit_scanline() {
    if ((g_ppumask & 0x18) != 0x18) return 240;
    const uint8_t* spr = g_ppu_oam;
    if (spr[0] >= 239) return 240;
    const bool tall = (g_ppuctrl & 0x20) != 0;
    const int height = tall ? 16 : 8;
    const int mirroring = mapper_get_mirroring();
    const bool left_ok = (g_ppumask & 0x06) == 0x06;
    const int bg_base = (g_ppuctrl & 0x10) ? 0x1000 : 0;
    const int scroll_x = g_ppuscroll_x;
    const int scroll_y = g_ppuscroll_y;

    for (int r = 0; r < height; r++) {
        const int line = spr[0] + 1 + r;
        if (line > 239) continue;
        const int prow = (spr[2] & 0x80) ? height - 1 - r : r;
        int addr;
        if (tall) {
            int t = (spr[1] & 0xFE) + (prow > 7 ? 1 : 0);
            addr = ((spr[1] & 1) ? 0x1000 : 0) + t * 16 + (prow & 7);
        } else {
            addr = ((g_ppuctrl & 0x08) ? 0x1000 : 0) + spr[1] * 16 + prow;
        }
        const uint8_t lo = g_chr_ram[addr];
        const uint8_t hi = g_chr_ram[addr + 8];
        for (int k = 0; k < 8; k++) {
            const int c = spr[3] + k;
            if (c > 254) continue;
            const int bit = (spr[2] & 0x40) ? k : 7 - k;
            if (!(((lo >> bit) | (hi >> bit)) & 1)) continue;
            if (c <= 7 && !left_ok) continue;

            int v = line + scroll_y + ((g_ppuctrl & 0x02) ? 240 : 0);
            if (v >= 480) v -= 480;
            const int hx = c + scroll_x;
            int table;
            switch (mirroring) {
            case MIRROR_ONE_LOWER: table = 0; break;
            case MIRROR_ONE_UPPER: table = 1; break;
            case MIRROR_HORIZONTAL: table = v >= 240 ? 1 : 0; break;
            default: table = (g_ppuctrl & 1) ^ ((hx >> 8) & 1); break;
            }
            const uint8_t tile = g_ppu_nt[table * 0x400 + ((v >> 3) % 30) * 32 + ((hx >> 3) & 31)];
            const int brow = (line + scroll_y) & 7;
            const int bbit = 7 - (hx & 7);
            const int baddr = bg_base + tile * 16 + brow;
            if (((g_chr_ram[baddr] >> bbit) | (g_chr_ram[baddr + 8] >> bbit)) & 1) return line;
        }
    }
    return 240;
}

void ppu_render_oam_debug(uint32_t* buf) {
    if (!buf) return;
    static const uint32_t PAL_BORDER[4] = {0xFFFFFFFF, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF};
    const int base = (g_ppuctrl & 0x08) ? 0x1000 : 0;
    for (int n = 0; n < 64; n++) {
        const uint8_t* spr = g_ppu_oam + n * 4;
        const bool visible = spr[0] < 239;
        const uint8_t attr = spr[2];
        const uint32_t transparent = visible ? 0xFF200020 : 0xFF181818;
        const uint32_t frame = visible ? ((attr & 0x20) ? 0xFFFFFF00 : PAL_BORDER[attr & 3]) : 0xFF303030;
        const int cx = 32 * (n % 8);
        const int cy = 32 * (n / 8);
        const uint8_t* pat = g_chr_ram + base + spr[1] * 16;
        for (int ty = 0; ty < 8; ty++) {
            const int prow = (attr & 0x80) ? 7 - ty : ty;
            const uint8_t lo = pat[prow];
            const uint8_t hi = pat[prow + 8];
            for (int tx = 0; tx < 8; tx++) {
                const int bit = (attr & 0x40) ? tx : 7 - tx;
                const int v = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                uint32_t colour = transparent;
                if (v) {
                    colour = g_nes_palette[g_ppu_pal[(0x10 + (attr & 3) * 4 + v) & 0x1F] & 0x3F];
                    if (!visible) colour = ((colour >> 2) & 0x3F3F3F) | 0xFF000000;
                }
                for (int dy = 0; dy < 4; dy++) {
                    uint32_t* out = buf + (size_t)(cy + ty * 4 + dy) * PPU_OAM_DEBUG_SIZE + cx + tx * 4;
                    out[0] = out[1] = out[2] = out[3] = colour;
                }
            }
        }
        for (int d = 0; d < 32; d++) {
            buf[(size_t)cy * PPU_OAM_DEBUG_SIZE + cx + d] = frame;
            buf[(size_t)(cy + 31) * PPU_OAM_DEBUG_SIZE + cx + d] = frame;
            buf[(size_t)(cy + d) * PPU_OAM_DEBUG_SIZE + cx] = frame;
            buf[(size_t)(cy + d) * PPU_OAM_DEBUG_SIZE + cx + 31] = frame;
        }
    }
}
