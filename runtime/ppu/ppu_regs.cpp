// PPU register file and scroll model: the eight registers $2000-$2007, the
// internal latch (t, v, fine X, write toggle), the $2007 data port with its
// read buffer, the sprite-0 polling heuristic with the status-bar (HUD) set,
// the vertical-blank side of the PPU and the diagnostics (register trace,
// scroll trace, frame-start and last-sync records, IRQ scanlines, probes).
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/ppu_internal.h"

#include "base/number.h"

#include "base/file_write.h"
#include "runtime/hooks.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/zapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
PpuRegs g_ppu = {};

namespace {

// trace_write stops writing once this many lines are in the file; the file stays open until
// ppu_trace_open or a new path closes it.
constexpr int TRACE_MAX_LINES = 50000;
// runtime_record_irq_scanline stores at most this many lines per frame; later ones in the same
// frame are dropped and the count stops here.
constexpr int IRQ_LINES_MAX = 8;

}  // namespace

// The diagnostics: the scroll-write trace, the render IRQs' lines of the
// last frame that had one, the register-write trace file and the reports
// the probes made (the probes' frame windows are settings, below).
struct PpuDiagnostics {
    // Ring buffer of $2005 writes: scroll_trace_head is the next slot to fill, and
    // scroll_trace_count saturates at PPU_SCROLL_TRACE_LEN, after which the oldest entry sits at
    // the head.
    ScrollTraceEntry scroll_trace[PPU_SCROLL_TRACE_LEN] = {};
    int scroll_trace_head = 0;
    int scroll_trace_count = 0;
    uint32_t irq_lines[IRQ_LINES_MAX] = {};
    int irq_line_count = 0;
    // The frame the irq_lines belong to; the first record made in a different frame empties the
    // list.
    uint64_t irq_frame = 0;
    FILE* trace_file = nullptr;
    int trace_lines = 0;
    int ppu2006_reports = 0;
    // One-shot: probe_chr_write reports once, until ppu_probes_reset or ppu_reset clears it.
    int chr_trap_fired = 0;
};
static PpuDiagnostics s_diag;

// The probes' frame windows (inclusive; settings read by
// ppu_probes_read_settings).
constexpr int PPU2006_MAX_REPORTS = 30;
// Initial values; ppu_probes_read_settings restores these before applying the environment.
static uint64_t s_ppu2006_first = PPU_PROBE_2006_FIRST;
static uint64_t s_ppu2006_last = PPU_PROBE_2006_LAST;
static uint64_t s_chr_trap_first = PPU_PROBE_CHR_FIRST;
static uint64_t s_chr_trap_last = PPU_PROBE_CHR_LAST;

// What a vertical blank keeps of the registers' side, apart from g_ppu: the
// split flag and read counter as each vertical blank found them (put back
// at its closing while the Zapper is on; vertical blanks nest, a forced one
// inside a host frame, so each entry keeps its own pair), and the HUD
// capture by the status-read heuristic (set by the capturing read,
// forgotten at the next vertical blank, and only honoured in the host frame
// whose frame number it carries).
constexpr int VBLANK_NEST_MAX = 8;
struct PpuVblankState {
    int saved_split[VBLANK_NEST_MAX] = {};
    int saved_ctr[VBLANK_NEST_MAX] = {};
    // Counts every open vertical blank, even past VBLANK_NEST_MAX; levels beyond the arrays save
    // nothing, and their closing restores nothing.
    int nest = 0;
    int hud_captured = 0;
    uint64_t hud_capture_frame = 0;
};
static PpuVblankState s_vblank;

// ---------------------------------------------------------------------------
// PPU address space
// ---------------------------------------------------------------------------
static inline int palette_index(uint16_t addr) { return (addr & 0x13) == 0x10 ? (addr & 0x0F) : (addr & 0x1F); }

// Maps a $2000-$3FFF address into the 2 KB g_ppu_nt; only bits 10-11 and the low ten bits count,
// so $3000-$3EFF fold onto $2000-$2EFF. Example $2405: vertical gives table (0x2405 >> 10) & 1 =
// 1, offset $405; horizontal gives (0x2405 >> 11) & 1 = 0, offset $005.
static inline int nametable_offset(uint16_t a, int mirroring) {
    int table;
    switch (mirroring) {
    case MIRROR_ONE_LOWER: table = 0; break;
    case MIRROR_ONE_UPPER: table = 1; break;
    case MIRROR_VERTICAL: table = (a >> 10) & 1; break;
    default: table = (a >> 11) & 1; break;
    }
    return table * 0x400 + (a & 0x3FF);
}

// PPUCTRL bit 2 picks a step of 32 (the next nametable row) instead of 1 after each $2007 access.
static inline uint16_t data_step() { return (g_ppu.ctrl & 0x04) ? 32 : 1; }

// ---------------------------------------------------------------------------
// Status read and the polling heuristic
// ---------------------------------------------------------------------------
static void capture_hud_set() {
    g_ppu.scroll_x_hud = g_ppu.scroll_x;
    g_ppu.scroll_y_hud = g_ppu.scroll_y;
    // Only bits 3-5 are kept; the nametable-select bits 0-1 are dropped, so the renderer starts
    // HUD lines from table 0.
    g_ppu.ctrl_hud = g_ppu.ctrl & 0x38;
    s_vblank.hud_captured = 1;
    // The frame stamp lets ppu_hud_captured_this_frame honour the capture only within the host
    // frame that made it.
    s_vblank.hud_capture_frame = g_frame_count;
}

static uint8_t read_status() {
    uint8_t b = g_ppu.status;
    // Prediction path: only when prediction is enabled (g_ppu_options defaults it off) and sprite
    // 0 is predicted on a visible line.
    if (g_ppu_options.spr0_predict_disable == 0 && g_ppu_render.predicted_spr0_scanline <= 239) {
        int line = (int)((long long)g_timing.frame_cycles * 3 / 341);
        if (g_ppu_render.predicted_spr0_scanline <= line) {
            // Bit 6 stays in the stored status, so only the first read that reports the hit
            // captures the HUD set.
            if (!(b & 0x40)) capture_hud_set();
            b |= 0x40;
            g_ppu.split_active = 1;
        }
    } else if (b & 0x40) {
        b &= (uint8_t)~0x40;
        g_ppu.spr0_reads = 0;
        g_ppu.split_active = 1;
    } else {
        // Reads with the flag clear are counted. With no register write in between (ppu_write_reg
        // resets the count), reads 1 and 2 report clear, and read 3 (before == 2) reports the flag
        // set and captures the HUD set.
        int before = g_ppu.spr0_reads++;
        if (before >= 2) {
            capture_hud_set();
            b |= 0x40;
            g_ppu.spr0_reads = 0;
        }
    }
    // Bit 7 (vertical blank) is cleared by the read; bit 6 keeps the value this read reported.
    g_ppu.status = b & 0x7F;
    // The write toggle is reset, so the next $2005 or $2006 write is the first of its pair.
    g_ppu.latch = 0;
    return b;
}

// The address advances past the byte being read before the data is fetched.
static uint8_t read_data() {
    uint16_t old = g_ppu.addr;
    g_ppu.addr = (uint16_t)(g_ppu.addr + data_step());
    uint16_t a = old & 0x3FFF;
    if (a >= 0x3F00) {
        // Palette reads answer at once; the buffer is loaded from nametable memory at the
        // address's low ten bits, in table 0 under one-screen-lower mirroring and table 1
        // otherwise.
        g_ppu.data_buf = g_ppu_nt[(mapper_get_mirroring() == MIRROR_ONE_LOWER ? 0 : 0x400) + (old & 0x3FF)];
        return g_ppu_pal[palette_index(old)];
    }
    // Other reads return the byte buffered by the previous read, so the first read after a $2006
    // pair returns the zero that $2006 left in the buffer.
    uint8_t r = g_ppu.data_buf;
    g_ppu.data_buf = a >= 0x2000 ? g_ppu_nt[nametable_offset(a, mapper_get_mirroring())] : g_chr_ram[a];
    return r;
}

// The eight registers repeat every eight addresses; the write-only ones read as 0.
uint8_t ppu_read_reg(uint16_t addr) {
    switch (addr & 7) {
    case 2: return read_status();
    // Reading OAM data does not advance oamaddr, unlike a $2004 write.
    case 4: return g_ppu_oam[g_ppu.oamaddr];
    case 7: return read_data();
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------
static const char* stack_name(int slot) {
    // A slot with no name is shown as "?".
    const char* n = g_recomp_stack[slot];
    return n ? n : "?";
}

static void trace_write(uint16_t reg, uint8_t value) {
    if (!s_diag.trace_file || s_diag.trace_lines >= TRACE_MAX_LINES) return;
    if (reg == 0x2000 && g_recomp_stack_top >= 1) {
        // The stack depth can exceed the recorded slots; it is clamped so the innermost recorded
        // name is used. Only $2000 writes get a name; the rest print PC=?.
        int top = g_recomp_stack_top > RECOMP_STACK_DEPTH ? RECOMP_STACK_DEPTH : g_recomp_stack_top;
        fprintf(s_diag.trace_file, "W,$%04X,$%02X,%s,F=%llu\n", reg, value, stack_name(top - 1),
                (unsigned long long)g_frame_count);
    } else {
        fprintf(s_diag.trace_file, "W,$%04X,$%02X,PC=?,F=%llu\n", reg, value, (unsigned long long)g_frame_count);
    }
    // Each line is flushed, so the trace survives an abrupt exit.
    fflush(s_diag.trace_file);
    s_diag.trace_lines++;
}

// ---------------------------------------------------------------------------
// Probes: hard-wired reports on standard error, each flushed as it is made.
// A write outside their windows and values costs a comparison or two.
// ---------------------------------------------------------------------------
static void probe_ppu2006(uint8_t value) {
    // After 30 reports the probe stays silent until ppu_probes_reset.
    if (s_diag.ppu2006_reports >= PPU2006_MAX_REPORTS) return;
    if (g_frame_count < s_ppu2006_first || g_frame_count > s_ppu2006_last) return;
    fprintf(stderr,
            "[PPU2006] f=%llu val=$%02X ppuaddr=$%04X latch=%d vblank=%d bank=%d ram1D=$%02X "
            "ram1C=$%02X ram1B=$%02X\n",
            (unsigned long long)g_frame_count, value, g_ppu.addr, g_ppu.latch, g_timing.vblank_depth, g_current_bank,
            g_ram[0x1D], g_ram[0x1C], g_ram[0x1B]);
    fflush(stderr);
    s_diag.ppu2006_reports++;
}

static void probe_palette0(int index, uint8_t value) {
    // Reports only a write that changes palette entry 0 to the watched value; repeating that value
    // reports nothing, and there is no report limit.
    if (index != 0 || value != 0xBA || g_ppu_pal[0] == 0xBA) return;
    fprintf(stderr, "\n!!! PAL[0] = $BA at frame %llu, ppuaddr=$%04X, val=$%02X, S=$%02X, ctrl=$%02X !!!\n",
            (unsigned long long)g_frame_count, g_ppu.addr, value, g_cpu.s, g_ppu.ctrl);
    int top = g_recomp_stack_top > RECOMP_STACK_DEPTH ? RECOMP_STACK_DEPTH : g_recomp_stack_top;
    // Up to twelve recorded stack slots, innermost first.
    for (int k = 0; k < 12 && top - 1 - k >= 0; k++) {
        int slot = top - 1 - k;
        fprintf(stderr, "  [%d] %s\n", slot, stack_name(slot));
    }
    fflush(stderr);
}

// A byte of the CPU's view as the trap shows it: work RAM without its
// mirrors, cartridge RAM, $FF elsewhere.
static uint8_t trap_peek(uint16_t addr) {
    if (addr <= 0x07FF) return g_ram[addr];
    if (addr >= 0x6000 && addr <= 0x7FFF) return g_sram[addr - 0x6000];
    return 0xFF;
}

static void probe_chr_write(uint16_t a, uint8_t value) {
    // Only the first pattern-memory write inside the frame window is reported.
    if (s_diag.chr_trap_fired || g_frame_count < s_chr_trap_first || g_frame_count > s_chr_trap_last) return;
    s_diag.chr_trap_fired = 1;
    fprintf(stderr, "\n=== CHR WRITE TRAP ===\n");
    fprintf(stderr, "frame=%llu ppuaddr=$%04X mapped_a=$%04X val=$%02X\n", (unsigned long long)g_frame_count,
            g_ppu.addr, a, value);
    fprintf(stderr, "ctrl=$%02X latch=%d vblank_depth=%d\n", g_ppu.ctrl, g_ppu.latch, g_timing.vblank_depth);
    fprintf(stderr, "bank=%d\n", g_current_bank);
    fprintf(stderr, "ZP $00-$0F:");
    for (int k = 0; k < 16; k++) fprintf(stderr, " %02X", g_ram[k]);
    fprintf(stderr, "\n");
    fprintf(stderr, "$1A=%02X $1B=%02X $1C=%02X $1D=%02X $1E=%02X $5A=%02X\n", g_ram[0x1A], g_ram[0x1B],
            g_ram[0x1C], g_ram[0x1D], g_ram[0x1E], g_ram[0x5A]);
    // Zero-page bytes $00 (low) and $01 (high) form a pointer; the sixteen bytes read from it wrap
    // past $FFFF through the uint16_t cast.
    uint16_t ptr = (uint16_t)(g_ram[0] | (g_ram[1] << 8));
    fprintf(stderr, "($00/$01) ptr=$%04X, data:", ptr);
    for (int k = 0; k < 16; k++) fprintf(stderr, " %02X", trap_peek((uint16_t)(ptr + k)));
    fprintf(stderr, "\n");
    int top = g_recomp_stack_top > RECOMP_STACK_DEPTH ? RECOMP_STACK_DEPTH : g_recomp_stack_top;
    fprintf(stderr, "Recomp stack (top=%d):\n", g_recomp_stack_top);
    // The whole recorded stack, innermost first.
    for (int slot = top - 1; slot >= 0; slot--) fprintf(stderr, "  [%d] %s\n", slot, stack_name(slot));
    fprintf(stderr, "=== END CHR WRITE TRAP ===\n\n");
    fflush(stderr);
}

// "FIRST-LAST" (decimal frame numbers, FIRST <= LAST) from an environment
// variable; anything else is reported and leaves the window as it stands.
static void read_window(const char* var, uint64_t* first, uint64_t* last) {
    const char* text = getenv(var);
    // An unset or empty variable keeps the window without a message.
    if (!text || !*text) return;
    constexpr long long MAX_FRAME = 100000000000000000LL;  // the whole-number reader's bound
    const char* dash = strchr(text, '-');
    long long a = 0, b = 0;
    // strchr finds the first dash, which must not lead the text ("-5-10" fails), and FIRST must
    // fit the 24-byte buffer with its terminator.
    if (dash && dash != text && (size_t)(dash - text) < 24) {
        char head[24];
        memcpy(head, text, (size_t)(dash - text));
        head[dash - text] = '\0';
        // A leading '+' is refused on both numbers, and LAST is read with FIRST as its lower
        // bound, so "200-100" is rejected. "100-200" gives the window 100 to 200.
        if (head[0] != '+' && dash[1] != '+' && number_read(head, 0, MAX_FRAME, &a) == NUMBER_OK &&
            number_read(dash + 1, a, MAX_FRAME, &b) == NUMBER_OK) {
            *first = (uint64_t)a;
            *last = (uint64_t)b;
            return;
        }
    }
    // The message shows the window still in force.
    fprintf(stderr, "[PPU] %s='%s' not recognized (expected FIRST-LAST); using %llu-%llu\n", var, text,
            (unsigned long long)*first, (unsigned long long)*last);
}

// Defaults come back first, so a variable removed since the last call no longer applies.
void ppu_probes_read_settings() {
    s_ppu2006_first = PPU_PROBE_2006_FIRST;
    s_ppu2006_last = PPU_PROBE_2006_LAST;
    s_chr_trap_first = PPU_PROBE_CHR_FIRST;
    s_chr_trap_last = PPU_PROBE_CHR_LAST;
    read_window("TARNWICK_PROBE_PPU2006_FRAMES", &s_ppu2006_first, &s_ppu2006_last);
    read_window("TARNWICK_PROBE_CHR_FRAMES", &s_chr_trap_first, &s_chr_trap_last);
}

// Re-arms both probes; the frame windows are left as they are.
void ppu_probes_reset() {
    s_diag.ppu2006_reports = 0;
    s_diag.chr_trap_fired = 0;
}

// Any open trace is closed and its line count reset. A null path only closes and returns 0;
// otherwise 1 means a file is open and 0 that opening failed.
int ppu_trace_open(const char* path) {
    if (s_diag.trace_file) {
        fclose(s_diag.trace_file);
        s_diag.trace_file = nullptr;
    }
    s_diag.trace_lines = 0;
    if (!path) return 0;
    // "C:/temp/..." means a directory of the user's own (host_path()): the
    // trace runs only when its file has been made there.
    s_diag.trace_file = file_open_trace(path, "DIR,ADDR,VALUE,PC,FRAME\n", "[PPU] No register trace: ");
    if (!s_diag.trace_file) return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Register writes
// ---------------------------------------------------------------------------
static void write_data(uint8_t value) {
    // The 14-bit mask folds $4000-$FFFF addresses back into the PPU's space.
    uint16_t a = g_ppu.addr & 0x3FFF;
    if (a >= 0x3F00) {
        // palette_index folds $3F10/$14/$18/$1C onto $3F00/$04/$08/$0C. Example $3F14: 0x14 & 0x13
        // = 0x10, index 4; $3F15: 0x11, index $15.
        int index = palette_index(g_ppu.addr);
        probe_palette0(index, value);
        g_ppu_pal[index] = value;
    } else if (a >= 0x2000) {
        const int at = nametable_offset(a, mapper_get_mirroring());
        g_ppu_nt[at] = value;
        // The page mark tells the renderer these nametables changed since its last picture.
        mem_mark_nt((unsigned)at);
    } else if (!g_chr_is_rom) {
        probe_chr_write(a, value);
        // The hook sees the value before it is stored.
        if (g_pattern_write_hook) g_pattern_write_hook(a, value);
        g_chr_ram[a] = value;
        mem_mark_chr(a);
    }
    g_ppu.addr = (uint16_t)(g_ppu.addr + data_step());
}

void ppu_write_reg(uint16_t addr, uint8_t value) {
    uint16_t reg = (uint16_t)(0x2000 + (addr & 7));
    trace_write(reg, value);
    // Any register write restarts the status-polling count, so its three reads must follow each
    // other. The exception is while the Zapper is on inside a nested vertical blank.
    if (!(g_zapper.enabled && g_timing.vblank_depth >= 2)) g_ppu.spr0_reads = 0;

    switch (reg) {
    case 0x2000:
        g_ppu.ctrl = value;
        // PPUCTRL bits 0-1 (nametable select) go to t bits 10-11.
        g_ppu.t = (uint16_t)((g_ppu.t & 0xF3FF) | ((value & 3) << 10));
        break;
    case 0x2001: g_ppu.mask = value; break;
    case 0x2002: break;
    case 0x2003: g_ppu.oamaddr = value; break;
    case 0x2004:
        g_ppu_oam[g_ppu.oamaddr] = value;
        // oamaddr wraps from $FF to $00 through the uint8_t cast.
        g_ppu.oamaddr = (uint8_t)(g_ppu.oamaddr + 1);
        break;
    case 0x2005: {
        // The entry is recorded before the toggle flips, so its latch tells a first write (X) from
        // a second (Y).
        ScrollTraceEntry& e = s_diag.scroll_trace[s_diag.scroll_trace_head];
        e.frame = g_frame_count;
        e.value = value;
        e.latch = (uint8_t)g_ppu.latch;
        s_diag.scroll_trace_head = (s_diag.scroll_trace_head + 1) % PPU_SCROLL_TRACE_LEN;
        if (s_diag.scroll_trace_count < PPU_SCROLL_TRACE_LEN) s_diag.scroll_trace_count++;
        if (g_ppu.latch == 0) {
            g_ppu.fine_x = value & 7;
            g_ppu.scroll_x = value;
            // First write: the low three bits are fine X, the rest coarse X in t bits 0-4. Example
            // $7D gives fine X 5, coarse X 15.
            g_ppu.t = (uint16_t)((g_ppu.t & 0xFFE0) | (value >> 3));
        } else {
            g_ppu.scroll_y = value;
            // Second write: fine Y goes to t bits 12-14 and coarse Y to bits 5-9, keeping the
            // nametable bits and coarse X. The valid flag lets background_frame_start rebuild the
            // scroll from t.
            g_ppu.t = (uint16_t)((g_ppu.t & 0x0C1F) | ((value & 7) << 12) | ((value >> 3) << 5));
            g_ppu.scroll_from_t_valid = 1;
        }
        g_ppu.latch ^= 1;
        break;
    }
    case 0x2006:
        probe_ppu2006(value);
        if (g_ppu.latch == 0) {
            // First $2006 write: six bits to t bits 8-13 with bit 14 cleared; addr takes the high
            // byte at once.
            g_ppu.t = (uint16_t)(((value << 8) & 0x3F00) | (g_ppu.t & 0x00FF));
            g_ppu.addr = (uint16_t)(value << 8);
        } else {
            g_ppu.t = (uint16_t)((g_ppu.t & 0xFF00) | value);
            g_ppu.v = g_ppu.t & 0x3FFF;
            g_ppu.addr = g_ppu.v;
            // t now holds an address rather than a scroll, so the frame start stops deriving the
            // scroll from it.
            g_ppu.scroll_from_t_valid = 0;
            if (g_ppuaddr_hook) g_ppuaddr_hook(g_ppu.addr);
        }
        g_ppu.latch ^= 1;
        // Either $2006 write empties the read buffer.
        g_ppu.data_buf = 0;
        break;
    case 0x2007: write_data(value); break;
    }
}

// ---------------------------------------------------------------------------
// Vertical blank
// ---------------------------------------------------------------------------
void ppu_vblank_begin() {
    // Bit 7 is set and bit 6 (sprite-0 hit) cleared; bits 0-5 are kept.
    g_ppu.status = (uint8_t)(0x80 | (g_ppu.status & 0x3F));
    // Only the first VBLANK_NEST_MAX levels save their pair, but nest counts every call so each
    // ppu_vblank_end finds its own level.
    if (s_vblank.nest < VBLANK_NEST_MAX) {
        s_vblank.saved_split[s_vblank.nest] = g_ppu.split_active;
        s_vblank.saved_ctr[s_vblank.nest] = g_ppu.spr0_reads;
    }
    s_vblank.nest++;
    g_ppu.split_active = 0;
    g_ppu.spr0_reads = 0;
    // The scroll starts each vertical blank at zero; background_frame_start rebuilds it from t
    // only while scroll_from_t_valid is set.
    g_ppu.scroll_x = 0;
    g_ppu.scroll_y = 0;
    g_ppu.scroll_x_hud = 0;
    g_ppu.scroll_y_hud = 0;
    // Without a capture this frame, the HUD set keeps the current PPUCTRL bits 3-5.
    g_ppu.ctrl_hud = g_ppu.ctrl & 0x38;
    s_vblank.hud_captured = 0;
}

void ppu_vblank_end() {
    // A closing with no open vertical blank is ignored.
    if (s_vblank.nest <= 0) return;
    s_vblank.nest--;
    // The pair is restored only while the Zapper is on; otherwise the values left by the vertical
    // blank stay.
    if (!g_zapper.enabled || s_vblank.nest >= VBLANK_NEST_MAX) return;
    g_ppu.split_active = s_vblank.saved_split[s_vblank.nest];
    g_ppu.spr0_reads = s_vblank.saved_ctr[s_vblank.nest];
}

void ppu_reset() {
    g_ppu = PpuRegs{};
    g_ppu_render = PpuRenderState{};
    s_vblank = PpuVblankState{};
    // Forgets the last picture so the next frame is drawn in full.
    ppu_render_forget();
    memset(g_ppu_nt, 0, sizeof g_ppu_nt);
    memset(g_ppu_pal, 0, sizeof g_ppu_pal);
    memset(g_ppu_oam, 0, sizeof g_ppu_oam);
    // Pattern memory that is ROM keeps its contents.
    if (!g_chr_is_rom) memset(g_chr_ram, 0, sizeof g_chr_ram);
    // Every page is marked written, so the renderer's copies are brought in step again.
    mem_mark_all();
    // The trace file stays open (ppu_trace_open starts it afresh).
    FILE* trace = s_diag.trace_file;
    const int lines = s_diag.trace_lines;
    // Scroll trace, IRQ lines and probe state go back to empty; the trace file and its line count
    // carry over.
    s_diag = PpuDiagnostics{};
    s_diag.trace_file = trace;
    s_diag.trace_lines = lines;
}

// True only for a capture since the last vertical blank that was made in the current frame number.
int ppu_hud_captured_this_frame() { return s_vblank.hud_captured && s_vblank.hud_capture_frame == g_frame_count; }

// ---------------------------------------------------------------------------
// Scroll model
// ---------------------------------------------------------------------------
void runtime_sync_scroll_from_t() {
    // Scroll is coarse position * 8 plus fine. Example t = $03CF, fine X 5: X = 15 * 8 + 5 = 125,
    // Y = 30 * 8 + 0 = 240. The nametable bits are not copied into ctrl here.
    g_ppu.scroll_x = (uint8_t)(((g_ppu.t & 0x1F) << 3) | g_ppu.fine_x);
    g_ppu.scroll_y = (uint8_t)((((g_ppu.t >> 5) & 0x1F) << 3) | ((g_ppu.t >> 12) & 7));
    g_ppu_render.last_sync = {g_ppu.scroll_x, g_ppu.scroll_y, g_ppu.t, g_frame_count};
}

void runtime_sync_scroll_from_v() {
    g_ppu.scroll_x = (uint8_t)(((g_ppu.v & 0x1F) << 3) | g_ppu.fine_x);
    g_ppu.scroll_y = (uint8_t)((((g_ppu.v >> 5) & 0x1F) << 3) | ((g_ppu.v >> 12) & 7));
    // Unlike the sync from t, v's nametable bits 10-11 also go into PPUCTRL bits 0-1; the renderer
    // uses this after a render IRQ moved the address.
    g_ppu.ctrl = (uint8_t)((g_ppu.ctrl & 0xFC) | ((g_ppu.v >> 10) & 3));
}

void runtime_record_frame_start_scroll() {
    g_ppu_render.frame_start = {g_ppu.scroll_x, g_ppu.scroll_y, g_ppu.t, g_frame_count};
}

// head is the next slot to fill; below capacity, entries 0 to count-1 are valid, and once full the
// oldest is at head.
void runtime_get_scroll_trace(int* count, int* head) {
    if (count) *count = s_diag.scroll_trace_count;
    if (head) *head = s_diag.scroll_trace_head;
}

// The ring itself, PPU_SCROLL_TRACE_LEN entries, read with the count and head above.
const ScrollTraceEntry* runtime_get_scroll_trace_buf() { return s_diag.scroll_trace; }

// ---------------------------------------------------------------------------
// IRQ scanline record
// ---------------------------------------------------------------------------
void runtime_record_irq_scanline(uint32_t line) {
    // The first record in a new frame empties the list, so it always holds the last frame that had
    // a render IRQ.
    if (g_frame_count != s_diag.irq_frame) {
        s_diag.irq_frame = g_frame_count;
        s_diag.irq_line_count = 0;
    }
    if (s_diag.irq_line_count < IRQ_LINES_MAX) s_diag.irq_lines[s_diag.irq_line_count++] = line;
}

void runtime_get_irq_scanlines(uint32_t* dst, int* count, uint64_t* frame) {
    if (dst && s_diag.irq_line_count > 0) {
        // dst needs room for IRQ_LINES_MAX entries; with no lines recorded it is left untouched.
        int n = s_diag.irq_line_count < IRQ_LINES_MAX ? s_diag.irq_line_count : IRQ_LINES_MAX;
        for (int k = 0; k < n; k++) dst[k] = s_diag.irq_lines[k];
    }
    if (count) *count = s_diag.irq_line_count;
    if (frame) *frame = s_diag.irq_frame;
}
