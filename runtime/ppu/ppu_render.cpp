// Whole-frame PPU renderer: background with the status-bar split and the
// mapper scanline IRQ, sprites with priority and the sprite-0 flag, the
// master palette, the sprite-0 line prediction and the OAM debug picture.
//
// The frame is drawn in one pass after the game's NMI. Pattern rows are kept
// decoded into two-bit lanes (redone for the tiles whose bytes changed); the
// tiles of a background row (pattern row and palette) are resolved once for
// all the lines that show that row; each line then writes a tile's eight
// pixels at once, from a table of ready ARGB quads or, with AVX2, through
// one permute of the palette's colours. Sprites are painted four pixels at a
// time where they lie wholly in the picture (sprite 0 pixel by pixel for its
// hit test). Sprite priority and the sprite-0 test read the finished
// colours in the picture, there is no separate priority buffer. A frame
// whose inputs all match the last drawn picture is not drawn again; in a
// frame that is drawn, a line whose background inputs match the same line
// of the last picture is kept, and only the chunks under the last
// picture's sprites (saved before they were painted) are put back.
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/ppu_internal.h"
#include "runtime/ppu/zapper.h"

#include "runtime/hooks.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/timing.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define TK_PPU_X86 1
#include <immintrin.h>
#else
#define TK_PPU_X86 0
#endif

// The picture.
uint32_t g_framebuf[PPU_FB_MAX_WIDTH * PPU_LINES];
int g_render_width = 256;

uint32_t* ppu_get_framebuf() { return g_framebuf; }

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

#if TK_PPU_X86
static int cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
#else
static int cpu_has_avx2() { return 0; }
#endif

PpuRenderState g_ppu_render;

PpuOptions g_ppu_options = {
    .spr0_predict_disable = 1,
    .widescreen_left = 0,
    .widescreen_right = 0,
    .disable_render_irq = 0,
    .skip_unchanged = 1,
    .wide_stores = cpu_has_avx2(),
};

namespace {

constexpr int SPLIT_HOLDOFF_FRAMES = 6;
// Tile spans of one line: up to PPU_FB_MAX_WIDTH columns, plus the two
// partial tiles at the ends.
constexpr int ROW_TILES_MAX = PPU_FB_MAX_WIDTH / 8 + 2;
// Only the two physical tables are ever shown.
constexpr int NT_SHOWN = 0x800;

// LANES[b]: bit (7 - j) of b at bit 2j, so that a pattern row's pixel j,
// left to right, is (LANES[lo] | LANES[hi] << 1) >> 2j & 3.
struct LaneTable {
    uint16_t v[256];
    constexpr LaneTable() : v() {
        for (int b = 0; b < 256; b++) {
            unsigned w = 0;
            for (int j = 0; j < 8; j++) w |= (unsigned)((b >> (7 - j)) & 1) << (2 * j);
            v[b] = (uint16_t)w;
        }
    }
};
constexpr LaneTable LANES;

// Bit order of a byte reversed: a horizontally flipped sprite row.
struct ReverseTable {
    uint8_t v[256];
    constexpr ReverseTable() : v() {
        for (int b = 0; b < 256; b++) {
            unsigned r = 0;
            for (int j = 0; j < 8; j++) r |= (unsigned)((b >> j) & 1) << (7 - j);
            v[b] = (uint8_t)r;
        }
    }
};
constexpr ReverseTable REVERSE;

inline unsigned tile_lanes(uint8_t lo, uint8_t hi) { return LANES.v[lo] | ((unsigned)LANES.v[hi] << 1); }

inline int physical_table(int mirroring, int line_table, int h) {
    switch (mirroring) {
    case MIRROR_ONE_LOWER: return 0;
    case MIRROR_ONE_UPPER: return 1;
    case MIRROR_VERTICAL: return (h >> 8) & 1;
    default: return line_table;
    }
}

// Colours of one layer: cols[palette * 4 + pixel], and quads[palette * 256 +
// lanes] four adjacent pixels as they lie in the picture, lanes holding pixel
// j in bits 2j and 2j + 1. For the background pixel 0 is the backdrop.
// Rebuilt only when one of the sixteen colours differs from the last build.
struct LayerColours {
    bool valid = false;
    bool quads_valid = false;
    unsigned gen = 0;  // counts the changes of cols
    uint32_t cols[16];
    alignas(32) uint32_t vecs[4][8];  // a palette's four colours, twice
    alignas(16) uint32_t quads[4 * 256][4];
};
LayerColours s_bg, s_spr;

// The quads are built only for a layer that uses them.
void update_colours(LayerColours& lc, const uint32_t* cols, bool quads) {
    if (!lc.valid || memcmp(cols, lc.cols, sizeof lc.cols) != 0) {
        memcpy(lc.cols, cols, sizeof lc.cols);
        lc.gen++;
        for (int p = 0; p < 4; p++)
            for (int j = 0; j < 8; j++) lc.vecs[p][j] = cols[p * 4 + (j & 3)];
        lc.valid = true;
        lc.quads_valid = false;
    }
    if (quads && !lc.quads_valid) {
        for (int p = 0; p < 4; p++)
            for (int idx = 0; idx < 256; idx++)
                for (int j = 0; j < 4; j++) lc.quads[p * 256 + idx][j] = cols[p * 4 + ((idx >> (2 * j)) & 3)];
        lc.quads_valid = true;
    }
}

void update_bg_colours(uint32_t backdrop) {
    uint32_t cols[16];
    for (int p = 0; p < 4; p++) {
        cols[p * 4] = backdrop;
        for (int k = 1; k < 4; k++) cols[p * 4 + k] = g_nes_palette[g_ppu_pal[p * 4 + k] & 0x3F];
    }
    update_colours(s_bg, cols, !g_ppu_options.wide_stores);
}

// Pattern memory decoded for the background: for the row pair at a and a + 8
// (row index (a >> 4) * 8 + (a & 7)), the byte offsets into a palette's
// quads of the tile row's left four pixels (bits 0-15) and right four
// (bits 16-31). Kept in step with g_chr_ram through a copy of the bytes it
// was decoded from; a tile whose sixteen bytes differ is decoded again.
// The copy also tells the unchanged-frame test whether pattern memory moved
// (gen counts the syncs that found a difference), and changed marks the
// tiles decoded again since the frame started.
constexpr int PATTERN_TILES = TK_CHR_RAM_SIZE / 16;
struct DecodedPatterns {
    bool valid = false;
    bool any_changed = false;  // some bit of changed is set
    unsigned gen = 0;
    uint8_t src[TK_CHR_RAM_SIZE];
    uint32_t rows[TK_CHR_RAM_SIZE / 2];
    uint64_t changed[PATTERN_TILES / 64];
};
DecodedPatterns s_dec;

inline uint32_t quad_offsets(unsigned lanes) { return ((lanes & 0xFF) << 4) | ((lanes >> 8) << 20); }

void decode_tile(int tile) {
    const uint8_t* p = g_chr_ram + tile * 16;
    for (int r = 0; r < 8; r++) s_dec.rows[tile * 8 + r] = quad_offsets(tile_lanes(p[r], p[r + 8]));
    memcpy(s_dec.src + tile * 16, p, 16);
}

// While the write marks are on, only the pages written since the last sync
// can differ from the copy; otherwise the whole of it is compared.
void sync_decoded_patterns() {
    const uint32_t written = mem_marks_take_renderer(g_mem_marks.chr);
    const bool marked = g_mem_marks.on && s_dec.valid;
    if (marked ? written == 0 : s_dec.valid && memcmp(s_dec.src, g_chr_ram, sizeof s_dec.src) == 0) return;
    constexpr int TILES_PER_PAGE = TK_MARK_PAGE / 16;
    bool any = false;
    for (int tile = 0; tile < PATTERN_TILES; tile++) {
        if (marked && !((written >> (tile / TILES_PER_PAGE)) & 1)) {
            tile += TILES_PER_PAGE - 1;
            continue;
        }
        if (!s_dec.valid || memcmp(s_dec.src + tile * 16, g_chr_ram + tile * 16, 16) != 0) {
            decode_tile(tile);
            s_dec.changed[tile >> 6] |= 1ull << (tile & 63);
            any = true;
        }
    }
    if (!any) return;  // marked pages written with what they held
    s_dec.valid = true;
    s_dec.any_changed = true;
    s_dec.gen++;
}

// Frame start: the changes of the last frame are forgotten, then pattern
// memory is brought in.
void sync_patterns_frame_start() {
    if (s_dec.any_changed) memset(s_dec.changed, 0, sizeof s_dec.changed);
    s_dec.any_changed = false;
    sync_decoded_patterns();
}

inline bool tile_changed(int tile) { return (s_dec.changed[tile >> 6] >> (tile & 63)) & 1; }

// The tiles of one background line, resolved once for every line that
// shows the same nametable row from the same column: the decoded row index
// of the tile's row 0 and the byte offset of its palette's quads. Forgotten
// at each frame start and after each render IRQ (the IRQ may have rewritten
// nametables).
struct TileRef {
    uint16_t rows;       // (pattern address of row 0) / 2
    uint16_t quad_base;  // palette * 256 quads of 16 bytes
};
struct RowCache {
    bool valid = false;
    int table = 0, row = 0, h0 = 0, pattern_base = 0;
    int count = 0;
    int band = 0;  // index of tiles in this frame's bands
    TileRef* tiles = nullptr;
};
RowCache s_row;

// Every row resolved in a frame is kept as a band until the next frame has
// been drawn, so that a line can be compared with what the same line showed
// in the last picture. Two sets, the last frame's and this one's.
struct Band {
    int count;
    bool patterns_changed;  // one of its tiles was decoded again this frame
    TileRef tiles[ROW_TILES_MAX];
};
Band s_bands[2][PPU_LINES];
int s_band_set = 0;    // the set of this frame
int s_band_count = 0;  // bands of this frame so far

// The next band of this frame becomes the cached row.
Band& start_band(int line_table, int row, int h0, int pattern_base, int width) {
    // A line starts at most one band; the bound only keeps the index in range.
    if (s_band_count < PPU_LINES) s_band_count++;
    s_row.band = s_band_count - 1;
    Band& band = s_bands[s_band_set][s_row.band];
    s_row.tiles = band.tiles;
    s_row.valid = true;
    s_row.table = line_table;
    s_row.row = row;
    s_row.h0 = h0;
    s_row.pattern_base = pattern_base;
    s_row.count = ((h0 & 7) + width + 7) >> 3;
    return band;
}

inline void note_pattern_changes(Band& band) {
    band.patterns_changed = false;
    if (s_dec.any_changed)
        for (int k = 0; k < band.count && !band.patterns_changed; k++)
            band.patterns_changed = tile_changed(band.tiles[k].rows >> 3);
}

void resolve_row(int mirroring, int line_table, int row, int h0, int pattern_base, int width) {
    Band& band = start_band(line_table, row, h0, pattern_base, width);
    const int attr_shift_y = (row & 2) ? 4 : 0;
    const int rows_base = pattern_base >> 1;
    // Tile columns in runs that stay in one physical table (a run ends
    // where bit 8 of h flips).
    int col = (h0 >> 3) & 63;  // column in the 64-column space of h
    for (int t = 0; t < s_row.count;) {
        const int in_run = 32 - (col & 31);
        const int n = s_row.count - t < in_run ? s_row.count - t : in_run;
        const uint8_t* nt = g_ppu_nt + physical_table(mirroring, line_table, col << 3) * 0x400;
        const uint8_t* tiles = nt + row * 32;
        const uint8_t* attrs = nt + 0x3C0 + (row >> 2) * 8;
        for (int k = 0; k < n; k++, t++) {
            const int coarse = (col & 31) + k;
            const int shift = attr_shift_y + (coarse & 2);
            s_row.tiles[t].rows = (uint16_t)(rows_base + tiles[coarse] * 8);
            s_row.tiles[t].quad_base = (uint16_t)(((attrs[coarse >> 2] >> shift) & 3) << 12);
        }
        col = (col + n) & 63;
    }
    band.count = s_row.count;
    note_pattern_changes(band);
}

// A row whose tile and attribute bytes are as they were in the last frame
// (both tables compared, before and now) is resolved as it was then: the
// last frame's band for the same line is taken over.
bool nametable_row_unchanged(const uint8_t* before, int row) {
    for (int t = 0; t < 2; t++) {
        const uint8_t* a = before + t * 0x400;
        const uint8_t* b = g_ppu_nt + t * 0x400;
        if (memcmp(a + row * 32, b + row * 32, 32) != 0 || memcmp(a + 0x3C0 + (row >> 2) * 8, b + 0x3C0 + (row >> 2) * 8, 8) != 0)
            return false;
    }
    return true;
}

void take_over_row(const Band& last, int line_table, int row, int h0, int pattern_base, int width) {
    Band& band = start_band(line_table, row, h0, pattern_base, width);
    band.count = last.count;
    memcpy(band.tiles, last.tiles, sizeof(TileRef) * last.count);
    note_pattern_changes(band);
}

// Pixels [from, from + n) of tile span t of the cached row, at out.
inline void emit_partial(uint32_t* out, int t, int fine, int from, int n) {
    const uint32_t w = s_dec.rows[s_row.tiles[t].rows + fine];
    const unsigned lanes = ((w >> 4) & 0xFF) | ((w >> 20) << 8);
    const uint32_t* c = s_bg.cols + (s_row.tiles[t].quad_base >> 10);
    for (int j = 0; j < n; j++) out[j] = c[(lanes >> (2 * (from + j))) & 3];
}

// Whole tile spans [t, t + n) of the cached row at out, eight pixels each.
void emit_tiles(uint32_t* __restrict out, int t, int n, int fine) {
    const uint32_t* __restrict rows = s_dec.rows + fine;
    const TileRef* __restrict tiles = s_row.tiles + t;
    const char* __restrict quads = (const char*)s_bg.quads;
    for (int k = 0; k < n; k++, out += 8) {
        const uint32_t w = rows[tiles[k].rows];
        const char* q = quads + tiles[k].quad_base;
        memcpy(out, q + (w & 0xFFFF), 16);
        memcpy(out + 4, q + (w >> 16), 16);
    }
}

#if TK_PPU_X86
// Shift that brings pixel j of a decoded row (quad offsets, see
// DecodedPatterns) to bits 0-1; j up to 15 so that eight can be read from
// any start 0-7.
alignas(32) constexpr int32_t PIXEL_SHIFTS[16] = {4, 6, 8, 10, 20, 22, 24, 26, 0, 0, 0, 0, 0, 0, 0, 0};
// All ones in the first n of eight lanes: LANES_UPTO + 8 - n.
constexpr int32_t LANES_UPTO[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

#define TK_AVX2 __attribute__((target("avx2")))

// The eight colours of tile span t, pixel from first: the two-bit pixels are
// shifted out of the decoded row into eight lanes and select their colours
// from the palette's four, repeated twice, in one permute.
TK_AVX2 inline __m256i span_colours(int t, int fine, int from) {
    const __m256i w = _mm256_set1_epi32((int)s_dec.rows[s_row.tiles[t].rows + fine]);
    const __m256i shifts = _mm256_loadu_si256((const __m256i*)(PIXEL_SHIFTS + from));
    const __m256i idx = _mm256_and_si256(_mm256_srlv_epi32(w, shifts), _mm256_set1_epi32(3));
    const __m256i c = _mm256_load_si256((const __m256i*)((const char*)s_bg.vecs + (s_row.tiles[t].quad_base >> 7)));
    return _mm256_permutevar8x32_epi32(c, idx);
}

// Pixels [from, from + n) of tile span t at at, n 1-7.
TK_AVX2 inline void span_partial(uint32_t* at, int t, int fine, int from, int n) {
    const __m256i m = _mm256_loadu_si256((const __m256i*)(LANES_UPTO + 8 - n));
    _mm256_maskstore_epi32((int*)at, m, span_colours(t, fine, from));
}

// n consecutive lines (up to 8) of the cached row, pattern rows fine0 to
// fine0 + n - 1, the first at out: tile by tile, so that a tile's reference
// and colours are read once for all its lines.
TK_AVX2 void emit_lines_avx2(uint32_t* __restrict out, int stride, int fine0, int n, int width) {
    const TileRef* __restrict tiles = s_row.tiles;
    const char* __restrict vecs = (const char*)s_bg.vecs;
    const __m256i three = _mm256_set1_epi32(3);
    const int fx = s_row.h0 & 7;
    int pos = 0, t = 0;
    if (fx) {
        const int m = 8 - fx < width ? 8 - fx : width;
        for (int k = 0; k < n; k++) span_partial(out + (size_t)k * stride, 0, fine0 + k, fx, m);
        pos = m;
        t = 1;
    }
    const __m256i shifts = _mm256_load_si256((const __m256i*)PIXEL_SHIFTS);
    for (; pos + 8 <= width; pos += 8, t++) {
        const uint32_t* __restrict rows = s_dec.rows + tiles[t].rows + fine0;
        const __m256i c = _mm256_load_si256((const __m256i*)(vecs + (tiles[t].quad_base >> 7)));
        uint32_t* at = out + pos;
        for (int k = 0; k < n; k++, at += stride) {
            const __m256i w = _mm256_set1_epi32((int)rows[k]);
            const __m256i idx = _mm256_and_si256(_mm256_srlv_epi32(w, shifts), three);
            _mm256_storeu_si256((__m256i*)at, _mm256_permutevar8x32_epi32(c, idx));
        }
    }
    if (pos < width)
        for (int k = 0; k < n; k++) span_partial(out + (size_t)k * stride + pos, t, fine0 + k, 0, width - pos);
}
#endif

// One background line from the cached row on the portable path: width
// columns, column -g_ppu_options.widescreen_left first.
void emit_line(uint32_t* out, int fine, int width) {
    const int fx = s_row.h0 & 7;
    int pos = 0, t = 0;
    if (fx) {
        const int n = 8 - fx < width ? 8 - fx : width;
        emit_partial(out, 0, fine, fx, n);
        pos = n;
        t = 1;
    }
    const int whole = (width - pos) >> 3;
    emit_tiles(out + pos, t, whole, fine);
    pos += whole * 8;
    t += whole;
    if (pos < width) emit_partial(out + pos, t, fine, 0, width - pos);
}

// n consecutive lines of the cached row from pattern row fine0, at out.
void emit_lines(uint32_t* out, int stride, int fine0, int n, int width) {
#if TK_PPU_X86
    if (g_ppu_options.wide_stores) {
        emit_lines_avx2(out, stride, fine0, n, width);
        return;
    }
#endif
    for (int k = 0; k < n; k++) emit_line(out + (size_t)k * stride, fine0 + k, width);
}

// What the last drawn picture was made of, to tell an unchanged frame.
struct FrameKey {
    const uint32_t* fb;
    int stride, left, right, mirroring, split;
    uint8_t mask, ctrl, ctrl_hud, sx, sy, sx_hud, sy_hud;

    bool operator==(const FrameKey& o) const {
        return fb == o.fb && stride == o.stride && left == o.left && right == o.right && mirroring == o.mirroring &&
               split == o.split && mask == o.mask && ctrl == o.ctrl && ctrl_hud == o.ctrl_hud && sx == o.sx &&
               sy == o.sy && sx_hud == o.sx_hud && sy_hud == o.sy_hud;
    }
};

// A few picture pixels kept from the last render: a picture cleared or
// painted over since then is drawn again.
constexpr int PROBES = PPU_LINES;

struct LastFrame {
    bool valid = false;
    int hit = 0;
    FrameKey key;
    uint8_t pal[TK_PAL_SIZE];
    uint8_t oam[TK_OAM_SIZE];
    uint8_t nt[NT_SHOWN];
    unsigned chr_gen;
    bool probes_valid = false;  // probe holds the pixels the last drawing left
    uint32_t probe[PROBES];
};
LastFrame s_last;
// The name-table pages written since the last picture (the renderer's write
// marks, gathered at each frame).
uint32_t s_nt_written = 0;

// Row-level reuse. What each line of the last picture was drawn from, the
// 8-column chunks of each line that its sprites painted, and each such
// chunk as it was before the first sprite painted it: a line whose
// background comes from the same inputs gets back only those chunks.

// A line's inputs apart from its band: table, row, h0, pattern table,
// fine row and left-column mask in one word.
inline uint32_t line_key(int table, int row, int h0, int pattern_base, int fine, bool blank_left) {
    return (uint32_t)table | (uint32_t)row << 1 | (uint32_t)h0 << 6 | (uint32_t)(pattern_base >> 12) << 15 |
           (uint32_t)fine << 16 | (uint32_t)blank_left << 19;
}
// The bits of a line key that choose the row: table, row, h0, pattern table.
constexpr uint32_t LINE_KEY_ROW = 0xFFFF;
constexpr int CHUNKS = PPU_FB_MAX_WIDTH / 8;
constexpr int CHUNK_WORDS = CHUNKS / 64;
struct KeptLines {
    bool valid = false;   // lines and sprite chunks describe the picture in fb
    const uint32_t* fb = nullptr;
    int stride = 0, left = 0, right = 0, mirroring = 0;
    unsigned bg_gen = 0;  // background colours the lines were drawn with
    uint32_t keys[PPU_LINES];
    uint8_t bands[PPU_LINES];
    uint64_t sprite_chunks[PPU_LINES][CHUNK_WORDS];
    alignas(32) uint32_t under[PPU_LINES][CHUNKS][8];
};
KeptLines s_kept;

// Reuse is allowed for this frame (set by ppu_render_frame).
bool s_reuse_lines = false;
// Whether fb still shows the last picture at the sampled pixels: -1 not
// looked at yet in this frame (the look costs a cache line per line).
int s_probe_state = -1;
bool probes_match(const uint32_t* fb, int stride);

// The frame may take lines from the picture in fb: looked at once, before
// any line of the frame is drawn.
bool picture_still_there(const uint32_t* fb, int stride) {
    if (s_probe_state < 0) s_probe_state = probes_match(fb, stride) ? 1 : 0;
    if (!s_probe_state) s_reuse_lines = false;
    return s_probe_state != 0;
}

inline bool bands_equal(const Band& a, const Band& b) {
    return a.count == b.count && !b.patterns_changed && memcmp(a.tiles, b.tiles, sizeof(TileRef) * a.count) == 0;
}

// A chunk's eight pixels, or the `room` left before the line's end.
inline void copy_chunk(uint32_t* to, const uint32_t* from, int room) {
    if (room >= 8)
        memcpy(to, from, 32);
    else
        for (int k = 0; k < room; k++) to[k] = from[k];
}

// Lines written in this frame: only their sampled pixels are taken again.
uint8_t s_touched[PPU_LINES];

// The chunks of line i under the last picture's sprites put back.
void restore_sprite_chunks(uint32_t* line, int i, int stride) {
    s_touched[i] = 1;
    for (int w = 0; w < CHUNK_WORDS; w++) {
        uint64_t m = s_kept.sprite_chunks[i][w];
        while (m) {
            const int j = w * 64 + __builtin_ctzll(m);
            m &= m - 1;
            copy_chunk(line + j * 8, s_kept.under[i][j], stride - j * 8);
        }
    }
}

// Chunk j of line ln is about to be painted by a sprite: the first time in
// this frame, what lies there is kept.
inline void note_sprite_chunk(uint32_t* fb, int stride, int ln, int j) {
    uint64_t& word = s_kept.sprite_chunks[ln][j >> 6];
    const uint64_t bit = 1ull << (j & 63);
    if (word & bit) return;
    word |= bit;
    s_touched[ln] = 1;
    copy_chunk(s_kept.under[ln][j], fb + (size_t)ln * stride + j * 8, stride - j * 8);
}

inline int split_line_from_oam() {
    int split = (g_ppu_oam[0] + 15) & 0x1F8;
    return split >= 240 ? 240 : split;
}

// Frame start of the background and the split line of this frame.
int background_frame_start() {
    g_ppu.addr = g_ppu.t & 0x3FFF;
    if (g_ppu.scroll_from_t_valid) runtime_sync_scroll_from_t();
    runtime_record_frame_start_scroll();

    int split;
    if (g_ppu.split_active) {
        split = split_line_from_oam();
        g_ppu_render.last_valid_split_y = split;
        g_ppu_render.split_holdoff = SPLIT_HOLDOFF_FRAMES;
    } else if (ppu_hud_captured_this_frame()) {
        // The polling reads captured the HUD set in this frame without a
        // later read finding the flag: split this frame only.
        split = split_line_from_oam();
    } else if (g_ppu_render.split_holdoff >= 1) {
        split = g_ppu_render.last_valid_split_y;
        g_ppu_render.split_holdoff--;
    } else {
        split = 240;
    }
    return split;
}

// The registers a line is drawn with: the HUD set and the live one, and
// PPUMASK. Only a render IRQ changes them while the lines are drawn.
struct LineSets {
    int hud_x, hud_y, hud_ctrl, live_x, live_y, live_ctrl;
    uint8_t mask;
    void load() {
        hud_x = g_ppu.scroll_x_hud;
        hud_y = g_ppu.scroll_y_hud;
        hud_ctrl = g_ppu.ctrl_hud;
        live_x = g_ppu.scroll_x;
        live_y = g_ppu.scroll_y;
        live_ctrl = g_ppu.ctrl;
        mask = g_ppu.mask;
    }
};

// Draws the background lines; returns 1 when a render IRQ ran. Where no
// render IRQ can come (irq_possible 0), the caller has clocked the mapper's
// scanline counter for all lines, which leaves it as clocking line by line
// does. same_inputs: registers, scroll, split, mirroring, nametables and
// pattern memory are as they were for the last picture.
int draw_background(uint32_t* fb, int stride, uint32_t backdrop, int split, bool irq_possible, bool same_inputs) {
    const int mirroring = mapper_get_mirroring();
    const int left = g_ppu_options.widescreen_left;
    int xend = 255 + g_ppu_options.widescreen_right;
    if (xend > stride - 1 - left) xend = stride - 1 - left;
    const int width = xend + left + 1;

    update_bg_colours(backdrop);
    s_row.valid = false;
    int irq_ran = 0;

    // The last frame's lines may be kept where this frame's are drawn from
    // the same inputs into the same picture with the same colours.
    const bool reuse = s_reuse_lines && s_kept.valid && s_kept.fb == fb && s_kept.stride == stride &&
                       s_kept.left == left && s_kept.right == g_ppu_options.widescreen_right &&
                       s_kept.bg_gen == s_bg.gen && s_kept.mirroring == mirroring && picture_still_there(fb, stride);
    if (reuse && same_inputs && !irq_possible) {
        // Every line as in the last picture: only the sprites' chunks go
        // back. The lines' keys and bands stay those of that picture.
        if (width > 0) {
            for (int i = 0; i < PPU_LINES; i++)
                if (s_kept.sprite_chunks[i][0] | s_kept.sprite_chunks[i][CHUNK_WORDS - 1])
                    restore_sprite_chunks(fb + (size_t)i * stride, i, stride);
            g_ppu_render.lines_kept = PPU_LINES;
        }
        return 0;
    }
    s_band_set ^= 1;
    s_band_count = 0;
    const Band* last_bands = s_bands[s_band_set ^ 1];
    int cmp_last = -1, cmp_cur = -1;  // the band pair last compared
    bool cmp_equal = false;
    int kept = 0;

    int origin = -1;  // line counter O in the 480-line space
    bool out_of_range = false;
    int row = 0, fine = 0, line_table = 0;
    bool prev_hud = false;
    int prev_y = -1, prev_kb1 = -1;
    LineSets sets;
    sets.load();

    // Lines to be drawn are gathered while they follow each other in one
    // band (consecutive pattern rows, one left-column mask) and drawn
    // together before the band changes, before an IRQ and at the end.
    int run_line = 0, run_fine = 0, run_n = 0;
    bool run_blank = false;
    auto flush = [&] {
        if (!run_n) return;
        uint32_t* first = fb + (size_t)run_line * stride;
        emit_lines(first, stride, run_fine, run_n, width);
        memset(s_touched + run_line, 1, run_n);
        if (run_blank)
            for (int k = 0; k < run_n; k++)
                for (int x = 0; x <= 7 && x <= xend; x++) first[(size_t)k * stride + x + left] = backdrop;
        run_n = 0;
    };

    for (int i = 0; i < PPU_LINES; i++) {
        // Render IRQ.
        if (irq_possible && mapper_clock_scanline() && !g_ppu_options.disable_render_irq && runtime_irq_vector_set()) {
            flush();
            g_ppu_render.irq_ppuctrl_before = g_ppu.ctrl;
            cpu_push_interrupt_frame();
            uint16_t addr_before = g_ppu.addr;
            runtime_run_irq_vector();
            if (g_ppu.addr != addr_before) runtime_sync_scroll_from_v();
            g_ppu_render.irq_fired = 1;
            g_ppu_render.irq_scanline = i;
            g_ppu_render.irq_ppuctrl_after = g_ppu.ctrl;
            g_ppu_render.irq_scrollx_after = g_ppu.scroll_x;
            g_ppu_render.irq_scrolly_after = g_ppu.scroll_y;
            // The IRQ may have changed palettes, nametables or patterns.
            update_bg_colours(backdrop);
            sync_decoded_patterns();
            s_row.valid = false;
            irq_ran = 1;
            s_reuse_lines = false;
            sets.load();
        }

        // The set for this line.
        const bool hud = split < 240 && i < split;
        const int sx = hud ? sets.hud_x : sets.live_x;
        const int sy = hud ? sets.hud_y : sets.live_y;
        const int k = hud ? sets.hud_ctrl : sets.live_ctrl;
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
            // origin stays below 960: at most 240 + 255 + 239.
            const int y = origin >= 480 ? origin - 480 : origin;
            line_table = y >= 240 ? 1 : 0;
            row = y >> 3;
            if (row >= 30) row -= 30;
            fine = y & 7;
        }
        prev_hud = hud;
        prev_y = sy;
        prev_kb1 = kb1;

        const int base_h = ((k & 1) << 8) + sx;
        if (irq_ran && i == g_ppu_render.irq_scanline + 1) {
            g_ppu_render.post_irq_ppuctrl_row = (uint8_t)k;
            g_ppu_render.post_irq_chr_base = pattern_base;
            g_ppu_render.post_irq_use_hud = hud ? 1 : 0;
            g_ppu_render.post_irq_split_y = split;
            g_ppu_render.post_irq_origin_y = kb1 * 240 + sy;
            g_ppu_render.post_irq_phys_nt = physical_table(mirroring, line_table, base_h & 0x1FF);
        }

        // One line, from the row's resolved tiles.
        if (width > 0) {
            uint32_t* line = fb + (size_t)i * stride;
            const int h0 = (base_h - left) & 0x1FF;
            // PPUMASK as it stands for this line: an IRQ may have changed it.
            const bool blank_left = !(sets.mask & 0x02);
            const uint32_t lk = line_key(line_table, row, h0, pattern_base, fine, blank_left);
            if (!s_row.valid || s_row.table != line_table || s_row.row != row || s_row.h0 != h0 ||
                s_row.pattern_base != pattern_base) {
                flush();
                const Band& last = last_bands[s_kept.bands[i]];
                if (reuse && s_reuse_lines && (lk & LINE_KEY_ROW) == (s_kept.keys[i] & LINE_KEY_ROW) &&
                    last.count == ((h0 & 7) + width + 7) >> 3 && nametable_row_unchanged(s_last.nt, row))
                    take_over_row(last, line_table, row, h0, pattern_base, width);
                else
                    resolve_row(mirroring, line_table, row, h0, pattern_base, width);
            }
            bool keep = false;
            if (reuse && s_reuse_lines && lk == s_kept.keys[i]) {
                if (cmp_last != s_kept.bands[i] || cmp_cur != s_row.band) {
                    cmp_last = s_kept.bands[i];
                    cmp_cur = s_row.band;
                    cmp_equal = bands_equal(last_bands[cmp_last], s_bands[s_band_set][cmp_cur]);
                }
                keep = cmp_equal;
            }
            s_kept.keys[i] = lk;
            s_kept.bands[i] = (uint8_t)s_row.band;
            if (keep) {
                // The line is in fb already, left-column mask included, but
                // for the sprites painted over it.
                if (s_kept.sprite_chunks[i][0] | s_kept.sprite_chunks[i][CHUNK_WORDS - 1])
                    restore_sprite_chunks(line, i, stride);
                kept++;
            } else if (run_n && run_line + run_n == i && run_fine + run_n == fine && run_blank == blank_left) {
                run_n++;
            } else {
                flush();
                run_line = i;
                run_fine = fine;
                run_n = 1;
                run_blank = blank_left;
            }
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
    flush();
    g_ppu_render.lines_kept = kept;
    return irq_ran;
}

// MASKS[b]: for four pixels in two-bit lanes b, all ones where a pixel is
// non-zero.
struct QuadMaskTable {
    uint32_t v[256][4];
    constexpr QuadMaskTable() : v() {
        for (int b = 0; b < 256; b++)
            for (int j = 0; j < 4; j++) v[b][j] = ((b >> (2 * j)) & 3) ? 0xFFFFFFFFu : 0;
    }
};
alignas(16) constexpr QuadMaskTable MASKS;

// Draws the sprites, entry 63 first; returns 1 when sprite 0 met a
// non-backdrop pixel (PPUSTATUS bit 6 is then set).
int draw_sprites(uint32_t* fb, int stride, uint32_t backdrop) {
    const uint8_t ctrl = g_ppu.ctrl;
    const uint8_t mask = g_ppu.mask;
    const bool tall = (ctrl & 0x20) != 0;
    const int height = tall ? 16 : 8;
    const int base8 = (ctrl & 0x08) ? 0x1000 : 0;
    const bool show_left = (mask & 0x04) != 0;
    const bool hit_possible = (mask & 0x18) == 0x18;
    const bool bg_left = (mask & 0x02) != 0;
    const int left = g_ppu_options.widescreen_left;
    int max_col = 255;
    if (max_col > stride - 1 - left) max_col = stride - 1 - left;
    int hit = 0;

    uint32_t cols[16];
    for (int e = 0; e < 16; e++) cols[e] = g_nes_palette[g_ppu_pal[0x10 + e] & 0x3F];
    update_colours(s_spr, cols, TK_PPU_X86);
#if TK_PPU_X86
    const __m128i backdrop4 = _mm_set1_epi32((int)backdrop);
#endif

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

        // Columns the sprite may paint: bit 7 - k for pixel k.
        unsigned cols_ok = 0;
        for (int k = 0; k < 8 && sx + k <= max_col; k++)
            if (sx + k > 7 || show_left) cols_ok |= 0x80u >> k;
        if (!cols_ok) continue;
        // Sprite 0 is tested pixel by pixel; the others, when all eight
        // columns lie in the picture, four pixels at a time.
        const bool whole = TK_PPU_X86 && !(n == 0 && hit_possible) && sx + 7 <= max_col;
        const unsigned lanes_ok = LANES.v[cols_ok] * 3u;
        const uint32_t(*quads)[4] = s_spr.quads + (attr & 3) * 256;
        // The chunks of 8 picture columns the sprite's box meets.
        const int first_col = left + sx;
        const int last_col = left + (sx + 7 <= max_col ? sx + 7 : max_col);
        const int chunk_a = first_col >> 3, chunk_b = last_col >> 3;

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
            uint8_t lo = g_chr_ram[addr];
            uint8_t hi = g_chr_ram[addr + 8];
            if (hflip) {
                lo = REVERSE.v[lo];
                hi = REVERSE.v[hi];
            }
            if (!((lo | hi) & cols_ok)) continue;  // a row that paints nothing
            note_sprite_chunk(fb, stride, ln, chunk_a);
            note_sprite_chunk(fb, stride, ln, chunk_b);
            uint32_t* line = fb + (size_t)ln * stride + left + sx;
#if TK_PPU_X86
            if (whole) {
                const unsigned lanes = tile_lanes(lo, hi) & lanes_ok;
                for (int half = 0; half < 2; half++) {
                    const unsigned b = (lanes >> (8 * half)) & 0xFF;
                    if (!b) continue;
                    __m128i* at = (__m128i*)(line + 4 * half);
                    const __m128i px = _mm_loadu_si128(at);
                    __m128i m = _mm_load_si128((const __m128i*)MASKS.v[b]);
                    if (behind) m = _mm_and_si128(m, _mm_cmpeq_epi32(px, backdrop4));
                    const __m128i colour = _mm_load_si128((const __m128i*)quads[b]);
                    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(m, colour), _mm_andnot_si128(m, px)));
                }
                continue;
            }
#endif
            unsigned opaque = (unsigned)(lo | hi) & cols_ok;
            while (opaque) {
                const int bit = 31 - __builtin_clz(opaque);
                opaque &= ~(1u << bit);
                const int k = 7 - bit;
                const int v = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                uint32_t* px = line + k;
                if (n == 0 && hit_possible && sx + k != 255 && (sx + k > 7 || bg_left) && *px != backdrop) {
                    g_ppu.status |= 0x40;
                    hit = 1;
                }
                if (!behind || *px == backdrop) *px = c[v];
            }
        }
    }
    return hit;
}


inline size_t probe_index(int k, int stride) {
    int col = (k * 97 + 13) & 0xFF;
    if (col >= stride) col %= stride;
    return (size_t)k * stride + (size_t)col;
}

// fb still shows the last picture at the sampled pixels.
bool probes_match(const uint32_t* fb, int stride) {
    for (int k = 0; k < PROBES; k++)
        if (fb[probe_index(k, stride)] != s_last.probe[k]) return false;
    return true;
}

// Pattern memory is compared through the renderer's decoded copy, brought
// in step at the frame start: the same bytes as at the last picture when no
// sync found a difference since.
// same_background: the frame key, pattern memory and name tables as at the
// last picture.
bool picture_unchanged(bool same_background, const uint32_t* fb, int stride) {
    return same_background && memcmp(s_last.pal, g_ppu_pal, sizeof s_last.pal) == 0 &&
           memcmp(s_last.oam, g_ppu_oam, sizeof s_last.oam) == 0 && picture_still_there(fb, stride);
}

void remember_inputs(const FrameKey& key) {
    s_nt_written = 0;
    s_last.key = key;
    memcpy(s_last.pal, g_ppu_pal, sizeof s_last.pal);
    memcpy(s_last.oam, g_ppu_oam, sizeof s_last.oam);
    memcpy(s_last.nt, g_ppu_nt, sizeof s_last.nt);
    s_last.chr_gen = s_dec.gen;
}

// 1 when a render IRQ could run during this frame's background.
bool render_irq_possible() {
    if (mapper_get_type() != 4 || g_ppu_options.disable_render_irq || !runtime_irq_vector_set()) return false;
    MapperState st;
    mapper_get_state(&st);
    return st.mmc3_irq_enabled != 0;
}

}  // namespace

void ppu_render_forget() {
    s_last.valid = false;
    s_kept.valid = false;
}

void ppu_render_frame(uint32_t* fb) {
    g_ppu_render.irq_fired = 0;
    g_ppu_render.irq_scanline = -1;
    if (!(g_ppu.mask & 0x18) || !fb) return;

    int stride = g_render_width;
    if (stride < 1) stride = 1;
    if (stride > PPU_FB_MAX_WIDTH) stride = PPU_FB_MAX_WIDTH;

    const uint32_t backdrop = g_nes_palette[g_ppu_pal[0] & 0x3F];
    const bool background = (g_ppu.mask & 0x08) != 0;
    const int split = background ? background_frame_start() : 240;

    const FrameKey key = {fb,
                          stride,
                          g_ppu_options.widescreen_left,
                          g_ppu_options.widescreen_right,
                          mapper_get_mirroring(),
                          split,
                          g_ppu.mask,
                          g_ppu.ctrl,
                          g_ppu.ctrl_hud,
                          g_ppu.scroll_x,
                          g_ppu.scroll_y,
                          g_ppu.scroll_x_hud,
                          g_ppu.scroll_y_hud};
    sync_patterns_frame_start();
    // A render IRQ runs game code between lines, and the light gun's
    // crosshair is painted into the picture: those frames are always drawn,
    // line by line.
    const bool irq = background && render_irq_possible();
    const bool shortcuts = g_ppu_options.skip_unchanged && !irq && !g_zapper.enabled;
    s_reuse_lines = shortcuts && s_last.probes_valid && s_kept.fb == fb;
    s_probe_state = -1;
    g_ppu_render.lines_kept = 0;
    // With no render IRQ the scanline counter is clocked for the whole frame
    // at once, whether the lines are drawn, kept or the picture is.
    if (background && !irq && mapper_get_type() == 4)
        for (int i = 0; i < PPU_LINES; i++) mapper_clock_scanline();
    // The background's inputs as they were for the last picture (the
    // colours are compared where the lines are).
    // The name tables: with the write marks on, unchanged unless a page was
    // written since the last picture.
    s_nt_written |= mem_marks_take_renderer(g_mem_marks.nt);
    const bool same_background =
        s_last.valid && s_last.key == key && s_last.chr_gen == s_dec.gen &&
        (g_mem_marks.on ? s_nt_written == 0 : memcmp(s_last.nt, g_ppu_nt, sizeof s_last.nt) == 0);
    if (s_reuse_lines && picture_unchanged(same_background, fb, stride)) {
        // The picture would come out the same: only the sprite-0 flag is
        // brought where the drawing leaves it.
        if (s_last.hit) g_ppu.status |= 0x40;
        return;
    }
    // The background writes every pixel of its columns; only the rest of
    // each line needs the backdrop first.
    int covered = 0;
    if (background) {
        covered = 256 + g_ppu_options.widescreen_left + g_ppu_options.widescreen_right;
        if (covered > stride) covered = stride;
    }
    if (covered == 0) {
        for (int k = 0; k < stride * PPU_LINES; k++) fb[k] = backdrop;
    } else if (covered < stride) {
        for (int y = 0; y < PPU_LINES; y++)
            for (int k = covered; k < stride; k++) fb[(size_t)y * stride + k] = backdrop;
    }

    // The sampled pixels are taken from every line when the picture is
    // another one than last time or was filled here, else from the lines
    // written.
    const bool sample_all = !s_last.probes_valid || s_kept.fb != fb || s_kept.stride != stride || covered == 0;
    memset(s_touched, 0, sizeof s_touched);
    int irq_ran = 0;
    if (background) irq_ran = draw_background(fb, stride, backdrop, split, irq, same_background);
    // The sprites' chunks of the last picture were drawn over by now.
    memset(s_kept.sprite_chunks, 0, sizeof s_kept.sprite_chunks);
    s_last.hit = (g_ppu.mask & 0x10) ? draw_sprites(fb, stride, backdrop) : 0;
    for (int k = 0; k < PROBES; k++)
        if (sample_all || s_touched[k]) s_last.probe[k] = fb[probe_index(k, stride)];
    s_last.probes_valid = true;
    // The memories as the lines were drawn from them (the lines compare
    // their nametable rows with these in the next frame).
    remember_inputs(key);
    // After an IRQ the picture no longer follows from the frame-start
    // registers alone; without the background the lines are the backdrop.
    s_last.valid = !irq_ran;
    s_kept.valid = background && !irq_ran && !g_zapper.enabled;
    s_kept.fb = fb;
    s_kept.stride = stride;
    s_kept.left = g_ppu_options.widescreen_left;
    s_kept.right = g_ppu_options.widescreen_right;
    s_kept.mirroring = key.mirroring;
    s_kept.bg_gen = s_bg.gen;
}

int ppu_predict_spr0_hit_scanline() {
    if ((g_ppu.mask & 0x18) != 0x18) return 240;
    const uint8_t* spr = g_ppu_oam;
    if (spr[0] >= 239) return 240;
    const bool tall = (g_ppu.ctrl & 0x20) != 0;
    const int height = tall ? 16 : 8;
    const int mirroring = mapper_get_mirroring();
    const bool left_ok = (g_ppu.mask & 0x06) == 0x06;
    const int bg_base = (g_ppu.ctrl & 0x10) ? 0x1000 : 0;
    const int scroll_x = g_ppu.scroll_x;
    const int scroll_y = g_ppu.scroll_y;

    for (int r = 0; r < height; r++) {
        const int line = spr[0] + 1 + r;
        if (line > 239) continue;
        const int prow = (spr[2] & 0x80) ? height - 1 - r : r;
        int addr;
        if (tall) {
            int t = (spr[1] & 0xFE) + (prow > 7 ? 1 : 0);
            addr = ((spr[1] & 1) ? 0x1000 : 0) + t * 16 + (prow & 7);
        } else {
            addr = ((g_ppu.ctrl & 0x08) ? 0x1000 : 0) + spr[1] * 16 + prow;
        }
        const uint8_t lo = g_chr_ram[addr];
        const uint8_t hi = g_chr_ram[addr + 8];
        for (int k = 0; k < 8; k++) {
            const int c = spr[3] + k;
            if (c > 254) continue;
            const int bit = (spr[2] & 0x40) ? k : 7 - k;
            if (!(((lo >> bit) | (hi >> bit)) & 1)) continue;
            if (c <= 7 && !left_ok) continue;

            int v = line + scroll_y + ((g_ppu.ctrl & 0x02) ? 240 : 0);
            if (v >= 480) v -= 480;
            const int hx = c + scroll_x;
            int table;
            switch (mirroring) {
            case MIRROR_ONE_LOWER: table = 0; break;
            case MIRROR_ONE_UPPER: table = 1; break;
            case MIRROR_HORIZONTAL: table = v >= 240 ? 1 : 0; break;
            default: table = (g_ppu.ctrl & 1) ^ ((hx >> 8) & 1); break;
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
    const int base = (g_ppu.ctrl & 0x08) ? 0x1000 : 0;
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
