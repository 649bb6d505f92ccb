// Picture processor: the eight CPU-visible registers with the internal
// address/scroll latch, the $2007 data port into pattern, nametable and
// palette memory, the sprite-0 polling heuristic with its status-bar (HUD)
// scroll set, the whole-frame renderer, the master palette, the OAM debug
// picture and the PPU diagnostics (register trace, scroll trace, probes).
//
// The memories themselves (g_chr_ram, g_ppu_nt, g_ppu_pal, g_ppu_oam,
// g_chr_is_rom) belong to the machine state in runtime/machine.h.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// The PPU's state in three records: the registers (what the CPU side set,
// with the internal latch and the sprite-0 heuristic), the renderer's state
// carried between frames with its diagnostics, and the switches tests, tools
// and the host set. Plain globals: a member is reached as fast as a global.
// Each record's power-on value is the record as declared (ppu_reset).
// ---------------------------------------------------------------------------
struct PpuRegs {
    uint8_t ctrl;      // $2000
    uint8_t mask;      // $2001
    uint8_t status;    // bit 7 vertical blank, bit 6 sprite-0 flag
    uint8_t oamaddr;   // $2003
    uint8_t scroll_x;  // first $2005 value (or synced from t / v)
    uint8_t scroll_y;  // second $2005 value (or synced from t / v)
    uint16_t addr;     // $2007 data address; accesses use & $3FFF
    int latch;         // write toggle of $2005/$2006: 0 first write, 1 second
    uint8_t data_buf;  // $2007 read buffer
    // Internal address and scroll: t (temporary), v (current), fine X, and
    // whether the scroll may be taken from t (a second $2005 write since the
    // last second $2006 write).
    uint16_t t;
    uint16_t v;
    uint8_t fine_x;
    int scroll_from_t_valid;
    // The status-bar (HUD) set: scroll and PPUCTRL bits $38 in force above
    // the split line, captured by the status-read heuristic.
    uint8_t scroll_x_hud;
    uint8_t scroll_y_hud;
    uint8_t ctrl_hud;
    int split_active;  // split seen active this frame
    int spr0_reads;    // consecutive $2002 reads without bit 6 stored
};
extern PpuRegs g_ppu;

// The scroll as it stood at a moment (frame start, last sync from t).
struct PpuScrollMark {
    uint8_t x;
    uint8_t y;
    uint16_t t;
    uint64_t frame;  // g_frame_count then
};

struct PpuRenderState {
    int predicted_spr0_scanline = 240;  // set by the host frame before each render (240: none)
    // Split memory carried between frames.
    int last_valid_split_y = 240;
    int split_holdoff = 0;  // frames the last split line is kept
    // Background lines the last ppu_render_frame kept from the last picture
    // (0 when it kept the whole picture, drew every line or drew no
    // background).
    int lines_kept = 0;
    // Scroll-model marks (runtime_record_frame_start_scroll,
    // runtime_sync_scroll_from_t).
    PpuScrollMark frame_start = {};
    PpuScrollMark last_sync = {};
    // Render-IRQ diagnostics (debug command ppu_state).
    int irq_fired = 0;
    int irq_scanline = -1;
    uint8_t irq_ppuctrl_before = 0;
    uint8_t irq_ppuctrl_after = 0;
    uint8_t irq_scrollx_after = 0;
    uint8_t irq_scrolly_after = 0;
    uint8_t post_irq_ppuctrl_row = 0;
    int post_irq_chr_base = 0;
    int post_irq_origin_y = 0;
    int post_irq_phys_nt = -1;
    int post_irq_use_hud = -1;
    int post_irq_split_y = -1;
};
extern PpuRenderState g_ppu_render;

struct PpuOptions {
    int spr0_predict_disable;  // 1 (default): prediction off, the heuristic decides
    int widescreen_left;       // extra background columns left of column 0 (0)
    int widescreen_right;      // extra background columns right of 255 (0)
    int disable_render_irq;    // 1: the renderer raises no scanline IRQ (0)
    // 1 (the default): unchanged frames are not drawn again and unchanged
    // lines are kept; 0: every frame and line is drawn.
    int skip_unchanged;
    // 1 when the background is written 32 bytes at a time (x86 with AVX2,
    // chosen at start-up); 0 selects the portable path. Both give the same
    // picture.
    int wide_stores;
};
extern PpuOptions g_ppu_options;

// ---------------------------------------------------------------------------
// Register file (the bus hands $2000 + (addr & 7) to these).
// ---------------------------------------------------------------------------
uint8_t ppu_read_reg(uint16_t addr);
void ppu_write_reg(uint16_t addr, uint8_t value);

// Power-on PPU: the three state records as declared (the switches stay),
// the vertical-blank nesting and HUD capture forgotten, the renderer's last
// picture forgotten; name tables, palette and sprite memory cleared, and
// pattern memory too unless it holds CHR-ROM banks (g_chr_is_rom), every
// page marked written. The diagnostics (traces, IRQ lines, probe reports)
// start afresh.
void ppu_reset();

// PPU side of a vertical-blank entry: PPUSTATUS bit 7 set and bit 6 cleared,
// split flag and read counter saved and cleared, live and HUD scroll zeroed,
// g_ppu.ctrl_hud = PPUCTRL & $38, and the per-frame HUD capture forgotten.
void ppu_vblank_begin();
// Closing of that vertical blank: with the Zapper enabled, the saved split
// flag and read counter are put back.
void ppu_vblank_end();

// ---------------------------------------------------------------------------
// Scroll model.
// ---------------------------------------------------------------------------
void runtime_sync_scroll_from_t();
void runtime_sync_scroll_from_v();
void runtime_record_frame_start_scroll();

struct ScrollTraceEntry {
    uint64_t frame;  // g_frame_count at the write
    uint8_t value;
    uint8_t latch;  // write toggle before the write: 0 X write, 1 Y write
};
constexpr int PPU_SCROLL_TRACE_LEN = 64;

void runtime_get_scroll_trace(int* count, int* head);
const ScrollTraceEntry* runtime_get_scroll_trace_buf();

// Scanlines of the render-time IRQs of one frame (at most 8 kept).
void runtime_record_irq_scanline(uint32_t line);
void runtime_get_irq_scanlines(uint32_t* dst, int* count, uint64_t* frame);

// Register-write trace CSV. ppu_trace_open opens (truncating) the file at
// the place host_path() means ("C:/temp/..." is a directory of the user's
// own) when a file of that name is there, writes the header line and
// keeps it open; 0 when there is none or it cannot be opened (then there is
// no trace and no message). A name that is there but
// is no regular file (a symbolic link, a device node, a FIFO) is not opened:
// 0 and a message naming the real path. runtime_init calls it with
// PPU_TRACE_PATH.
constexpr const char* PPU_TRACE_PATH = "C:/temp/ppu_trace.csv";
int ppu_trace_open(const char* path);

// Register probes, on standard error: "[PPU2006]" on a $2006 write in frames
// 192-196 (at most 30 reports), "PAL[0]" on a $2007 write of $BA to palette
// entry 0 while it is not $BA already, "CHR WRITE TRAP" on the first pattern
// write (CHR RAM) in frames 190-210, once per run. The two frame windows are
// settings: TARNWICK_PROBE_PPU2006_FRAMES and TARNWICK_PROBE_CHR_FRAMES
// ("FIRST-LAST", inclusive), read by ppu_probes_read_settings (runtime_init
// calls it). ppu_probes_reset forgets the reports made, as a new run would.
constexpr uint64_t PPU_PROBE_2006_FIRST = 192;
constexpr uint64_t PPU_PROBE_2006_LAST = 196;
constexpr uint64_t PPU_PROBE_CHR_FIRST = 190;
constexpr uint64_t PPU_PROBE_CHR_LAST = 210;
void ppu_probes_read_settings();
void ppu_probes_reset();

// ---------------------------------------------------------------------------
// Renderer.
// ---------------------------------------------------------------------------
constexpr int PPU_FB_MAX_WIDTH = 512;
constexpr int PPU_LINES = 240;

// The picture the host frame renders into and presents: room for 512 x 240
// ARGB pixels, g_render_width (256) of each line used.
extern uint32_t g_framebuf[PPU_FB_MAX_WIDTH * PPU_LINES];
extern int g_render_width;
uint32_t* ppu_get_framebuf();

// The 64-colour master palette, ARGB, indexed by palette byte & $3F.
extern const uint32_t g_nes_palette[64];

// Draws the frame (g_render_width x 240) into fb; with neither layer enabled
// fb is left untouched.
//
// A frame whose every input is as it was for the last picture drawn into
// the same fb (registers, scroll and split, mirroring, palette, nametable,
// sprite and pattern memory, picture size) is not drawn again: fb keeps that
// picture, the MMC3 counter is clocked as a drawing would clock it and the
// sprite-0 flag is set as that drawing set it. Frames that can raise a
// render IRQ, frames after one, and frames with the light gun on are always
// drawn. Code that paints into fb outside the renderer calls
// ppu_render_forget (a cleared or overwritten picture is also noticed by a
// few sampled pixels).
//
// Where a frame is drawn, a background line whose inputs (nametable row,
// attributes, pattern rows, colours, scroll, left-column mask) are those of
// the same line in the last picture in fb is kept: only the columns under
// the last picture's sprites are put back as they were before those
// sprites were painted, then the sprites are drawn. Not in frames that can
// raise a render IRQ, after a frame in which one ran, or with the light gun.
// (g_ppu_options.skip_unchanged switches both off.)
void ppu_render_frame(uint32_t* fb);
// The next frame is drawn whatever its inputs.
void ppu_render_forget();
// First line (0-239) on which sprite 0 would meet the background, or 240.
int ppu_predict_spr0_hit_scanline();
// 256 x 256 ARGB picture of sprite memory, one 32 x 32 cell per entry.
constexpr int PPU_OAM_DEBUG_SIZE = 256;
void ppu_render_oam_debug(uint32_t* buf);
