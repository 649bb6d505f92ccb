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
// Registers as the game wrote them, and the model's stored status.
// ---------------------------------------------------------------------------
extern uint8_t g_ppuctrl;      // $2000
extern uint8_t g_ppumask;      // $2001
extern uint8_t g_ppustatus;    // bit 7 vertical blank, bit 6 sprite-0 flag
extern uint8_t g_oamaddr;      // $2003
extern uint8_t g_ppuscroll_x;  // first $2005 value (or synced from t / v)
extern uint8_t g_ppuscroll_y;  // second $2005 value (or synced from t / v)
extern uint16_t g_ppuaddr;     // $2007 data address; accesses use & $3FFF

// The status-bar (HUD) set: scroll and PPUCTRL bits $38 in force above the
// split line, captured by the status-read heuristic.
extern uint8_t g_ppuscroll_x_hud;
extern uint8_t g_ppuscroll_y_hud;
extern uint8_t g_ppuctrl_hud;

extern int g_spr0_split_active;        // split seen active this frame
extern int g_spr0_reads_ctr_legacy;    // consecutive $2002 reads without bit 6 stored
extern int g_spr0_predict_disable;     // 1: prediction off, the heuristic decides
extern int g_predicted_spr0_scanline;  // set by the host frame before each render

// Write toggle and $2007 read buffer; read and set through the machine's
// accessors (runtime_get_latch_state, runtime_get_ppudata_buf, ...).
extern int s_ppu_latch;
extern uint8_t s_ppudata_buf;

// ---------------------------------------------------------------------------
// Register file (the bus hands $2000 + (addr & 7) to these).
// ---------------------------------------------------------------------------
uint8_t ppu_read_reg(uint16_t addr);
void ppu_write_reg(uint16_t addr, uint8_t value);

// PPU side of a vertical-blank entry: PPUSTATUS bit 7 set and bit 6 cleared,
// split flag and read counter saved and cleared, live and HUD scroll zeroed,
// g_ppuctrl_hud = PPUCTRL & $38, and the per-frame HUD capture forgotten.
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
uint16_t runtime_get_ppu_t();
uint8_t runtime_get_ppu_fine_x();
int runtime_scroll_from_t_valid();

struct ScrollTraceEntry {
    uint64_t frame;  // g_frame_count at the write
    uint8_t value;
    uint8_t latch;  // write toggle before the write: 0 X write, 1 Y write
};
constexpr int PPU_SCROLL_TRACE_LEN = 64;

void runtime_get_scroll_trace(int* count, int* head);
const ScrollTraceEntry* runtime_get_scroll_trace_buf();
void runtime_get_frame_start_scroll(uint8_t* x, uint8_t* y, uint16_t* t, uint64_t* frame);
void runtime_get_last_sync(uint8_t* x, uint8_t* y, uint16_t* t, uint64_t* frame);
void runtime_get_ppu_internals(uint16_t* t, uint8_t* fine_x, int* scroll_from_t_valid, uint16_t* sync_t,
                               uint8_t* sync_x, uint8_t* sync_y, uint16_t* start_t, uint8_t* start_x, uint8_t* start_y);
void runtime_set_ppu_internals(uint16_t t, uint8_t fine_x, int scroll_from_t_valid, uint16_t sync_t, uint8_t sync_x,
                               uint8_t sync_y, uint16_t start_t, uint8_t start_x, uint8_t start_y);

// Scanlines of the render-time IRQs of one frame (at most 8 kept).
void runtime_record_irq_scanline(uint32_t line);
void runtime_get_irq_scanlines(uint32_t* dst, int* count, uint64_t* frame);

// Register-write trace CSV. ppu_trace_open opens (truncating) the file at
// the place host_path() means ("C:/temp/..." is the system's temporary
// directory) when a file of that name is there, writes the header line and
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
extern uint32_t s_framebuf[PPU_FB_MAX_WIDTH * PPU_LINES];
extern int g_render_width;
uint32_t* ppu_get_framebuf();

// The 64-colour master palette, ARGB, indexed by palette byte & $3F.
extern const uint32_t g_nes_palette[64];

extern int g_widescreen_left;   // extra background columns left of column 0 (0)
extern int g_widescreen_right;  // extra background columns right of 255 (0)
extern int g_disable_render_irq;

// Split memory carried between frames (exported for tests and tools).
extern int s_last_valid_split_y;  // initial 240
extern int s_split_holdoff;       // frames the last split line is kept

// Render-IRQ diagnostics (debug command ppu_state).
extern int g_render_irq_fired;
extern int g_render_irq_scanline;
extern uint8_t g_render_irq_ppuctrl_before;
extern uint8_t g_render_irq_ppuctrl_after;
extern uint8_t g_render_irq_scrollx_after;
extern uint8_t g_render_irq_scrolly_after;
extern uint8_t g_render_post_irq_ppuctrl_row;
extern int g_render_post_irq_chr_base;
extern int g_render_post_irq_origin_y;
extern int g_render_post_irq_phys_nt;
extern int g_render_post_irq_use_hud;
extern int g_render_post_irq_split_y;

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
void ppu_render_frame(uint32_t* fb);
//
// 1 (the default): unchanged frames are not drawn again and unchanged
// lines are kept; 0: every frame and line is drawn.
extern int g_ppu_skip_unchanged;
// Background lines the last ppu_render_frame kept from the last picture (0
// when it kept the whole picture, drew every line or drew no background).
extern int g_ppu_lines_kept;
// The next frame is drawn whatever its inputs.
void ppu_render_forget();
// 1 when the background is written 32 bytes at a time (x86 with AVX2, chosen
// at start-up); 0 selects the portable path. Both give the same picture.
extern int g_ppu_wide_stores;
// First line (0-239) on which sprite 0 would meet the background, or 240.
int ppu_predict_spr0_hit_scanline();
// 256 x 256 ARGB picture of sprite memory, one 32 x 32 cell per entry.
constexpr int PPU_OAM_DEBUG_SIZE = 256;
void ppu_render_oam_debug(uint32_t* buf);
