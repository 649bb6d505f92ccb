// MMC1, MMC3 and GxROM register models and the PRG windows the bus reads.
#include "runtime/mapper/mapper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/file_write.h"
#include "runtime/machine.h"
#include "runtime/recomp_stack.h"

int g_current_bank = 0;

namespace {

// The bank trace, opened by mapper_init.
constexpr const char* MAPPER_TRACE_PATH = "C:/temp/mapper_trace.csv";
constexpr int kBank16 = 0x4000;
constexpr int kBank8 = 0x2000;

// The registers at power-on, but for the mapper number and the mirroring
// the cartridge gives: the MMC1's shift register empty, its control $1C,
// every other field 0.
constexpr MapperState power_on_registers() {
    MapperState r{};
    r.mmc1_shift = 0x10;
    r.mmc1_control = 0x1C;
    r.mirroring = MIRROR_HORIZONTAL;
    return r;
}

// The registers: the record save states and frame records carry. Its
// current_bank field is filled from g_current_bank (the live bank, which the
// dispatcher and the bus read) when the record is handed out.
MapperState s_regs = power_on_registers();

// The cartridge the registers select from (mapper_init, mapper_init_chr;
// a reset keeps it) with its mapper number and mirroring.
struct MapperImage {
    const uint8_t* prg = nullptr;
    int prg_banks16 = 0;
    int prg_banks8 = 0;
    const uint8_t* chr = nullptr;
    int chr_banks8 = 0;
    int number = 0;
    int32_t mirroring = MIRROR_HORIZONTAL;
};
MapperImage s_image;

// Live state beside the registers' record: the MMC3's two PRG windows as its
// registers select them, and the GxROM CHR bank shown.
uint8_t s_mmc3_prg_low[kBank16];
uint8_t s_mmc3_prg_high[kBank16];
int s_gxrom_chr_bank = 0;

// The diagnostics: the last MMC3 $A000 write and the count of them, the
// mirroring and CHR traces (debug commands) and the bank trace file.
struct MapperDiagnostics {
    uint8_t mirror_value = 0;
    uint64_t mirror_frame = 0;
    int mirror_writes = 0;
    MirrorTraceEntry mirror_trace[MAPPER_MIRROR_TRACE_LEN] = {};
    int mirror_trace_head = 0, mirror_trace_fill = 0;
    ChrTraceEntry chr_trace[MAPPER_CHR_TRACE_LEN] = {};
    int chr_trace_head = 0, chr_trace_fill = 0;
    FILE* trace = nullptr;
};
MapperDiagnostics s_diag;

MapperChrCallback s_chr_callback = nullptr;
void* s_chr_callback_user = nullptr;

// Non-negative remainder; n must be at least 1.
inline int fold(int v, int n) {
    int r = v % n;
    return r < 0 ? r + n : r;
}

inline const uint8_t* prg_bank16(int bank) {
    if ((unsigned)bank >= (unsigned)s_image.prg_banks16) bank = fold(bank, s_image.prg_banks16);
    return s_image.prg + (size_t)bank * kBank16;
}

void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* fmt, ...) {
    if (!s_diag.trace) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(s_diag.trace, fmt, ap);
    va_end(ap);
    fflush(s_diag.trace);
}

void run_chr_callback() {
    if (!s_chr_callback) return;
    s_chr_callback(g_chr_ram, 8192, s_chr_callback_user);
    mem_mark_chr_range(0, 8192);
}

bool have_chr() { return s_image.chr && s_image.chr_banks8 >= 1; }

void copy_chr(int dst, int src_offset, int len) {
    memcpy(g_chr_ram + dst, s_image.chr + src_offset, (size_t)len);
    mem_mark_chr_range((size_t)dst, (size_t)len);
}

// ---- MMC1 ----
void mmc1_apply_chr() {
    if (!have_chr()) return;
    if (!(s_regs.mmc1_control & 0x10)) {
        copy_chr(0, fold(s_regs.mmc1_chr0 >> 1, s_image.chr_banks8) * kBank8, kBank8);
    } else {
        int banks4 = 2 * s_image.chr_banks8;
        copy_chr(0x0000, fold(s_regs.mmc1_chr0, banks4) * 0x1000, 0x1000);
        copy_chr(0x1000, fold(s_regs.mmc1_chr1, banks4) * 0x1000, 0x1000);
    }
    run_chr_callback();
}

void mmc1_apply_prg() {
    int mode = (s_regs.mmc1_control >> 2) & 3;
    int bank;
    if (mode <= 1)
        bank = s_regs.mmc1_prg & 0x0E;
    else if (mode == 2)
        bank = 0;
    else
        bank = s_regs.mmc1_prg & 0x0F;
    // A bank number the image does not have is folded into it.
    if (s_image.prg_banks16 >= 1) bank = fold(bank, s_image.prg_banks16);
    if (bank != g_current_bank) {
        g_current_bank = bank;
        trace("BANK_SWITCH,bank=%d,PC=?,F=%llu\n", bank, (unsigned long long)g_frame_count);
    }
    s_regs.mirroring = s_regs.mmc1_control & 3;
}

void mmc1_write(uint16_t addr, uint8_t value) {
    if (value & 0x80) {
        s_regs.mmc1_shift = 0x10;
        s_regs.mmc1_writes = 0;
        s_regs.mmc1_control |= 0x0C;
        return;
    }
    s_regs.mmc1_shift = (uint8_t)((s_regs.mmc1_shift >> 1) | ((value & 1) << 4));
    s_regs.mmc1_writes += 1;
    if (s_regs.mmc1_writes < 5) return;
    uint8_t v = s_regs.mmc1_shift & 0x1F;
    s_regs.mmc1_shift = 0x10;
    s_regs.mmc1_writes = 0;
    switch ((addr >> 13) & 3) {
    case 0:
        s_regs.mmc1_control = v;
        mmc1_apply_chr();
        break;
    case 1:
        s_regs.mmc1_chr0 = v;
        mmc1_apply_chr();
        break;
    case 2:
        s_regs.mmc1_chr1 = v;
        mmc1_apply_chr();
        break;
    default:
        s_regs.mmc1_prg = v;
        mmc1_apply_prg();
        break;
    }
}

// ---- MMC3 ----
void mmc3_recompute_prg() {
    if (!s_image.prg || s_image.prg_banks8 < 1) return;
    int n = s_image.prg_banks8;
    int r6 = s_regs.mmc3_regs[6] % n;
    int r7 = s_regs.mmc3_regs[7] % n;
    int s = n < 3 ? 0 : n - 2;
    int last = n - 1;
    int mode = (s_regs.mmc3_bank_select >> 6) & 1;
    int b8000 = mode ? s : r6;
    int bC000 = mode ? r6 : s;
    memcpy(s_mmc3_prg_low, s_image.prg + (size_t)b8000 * kBank8, kBank8);
    memcpy(s_mmc3_prg_low + kBank8, s_image.prg + (size_t)r7 * kBank8, kBank8);
    memcpy(s_mmc3_prg_high, s_image.prg + (size_t)bC000 * kBank8, kBank8);
    memcpy(s_mmc3_prg_high + kBank8, s_image.prg + (size_t)last * kBank8, kBank8);
    g_current_bank = r6 >> 1;
    trace("MMC3_PRG,R6=%d,R7=%d,mode=%d,F=%llu\n", r6, r7, mode, (unsigned long long)g_frame_count);
}

void mmc3_recompute_chr() {
    if (!have_chr()) return;
    int n = 8 * s_image.chr_banks8;
    int r[6];
    r[0] = (s_regs.mmc3_regs[0] & 0xFE) % n;
    r[1] = (s_regs.mmc3_regs[1] & 0xFE) % n;
    for (int i = 2; i < 6; ++i) r[i] = s_regs.mmc3_regs[i] % n;
    // A 2 KB bank starting in the last 1 KB of an odd-sized image cannot
    // occur: n is a multiple of 8 and the 2 KB numbers are even.
    const int k = 0x400;
    if (!(s_regs.mmc3_bank_select & 0x80)) {
        copy_chr(0x0000, r[0] * k, 2 * k);
        copy_chr(0x0800, r[1] * k, 2 * k);
        copy_chr(0x1000, r[2] * k, k);
        copy_chr(0x1400, r[3] * k, k);
        copy_chr(0x1800, r[4] * k, k);
        copy_chr(0x1C00, r[5] * k, k);
    } else {
        copy_chr(0x0000, r[2] * k, k);
        copy_chr(0x0400, r[3] * k, k);
        copy_chr(0x0800, r[4] * k, k);
        copy_chr(0x0C00, r[5] * k, k);
        copy_chr(0x1000, r[0] * k, 2 * k);
        copy_chr(0x1800, r[1] * k, 2 * k);
    }
    ChrTraceEntry& e = s_diag.chr_trace[s_diag.chr_trace_head];
    e.frame = g_frame_count;
    memcpy(e.regs, s_regs.mmc3_regs, 6);
    e.bank_select = s_regs.mmc3_bank_select;
    e.func = g_last_recomp_func;
    s_diag.chr_trace_head = (s_diag.chr_trace_head + 1) % MAPPER_CHR_TRACE_LEN;
    if (s_diag.chr_trace_fill < MAPPER_CHR_TRACE_LEN) ++s_diag.chr_trace_fill;
    run_chr_callback();
}

void mmc3_write(uint16_t addr, uint8_t value) {
    bool odd = addr & 1;
    switch ((addr >> 13) & 3) {
    case 0:
        if (!odd) {
            uint8_t changed = s_regs.mmc3_bank_select ^ value;
            s_regs.mmc3_bank_select = value;
            if (changed & 0x40) mmc3_recompute_prg();
            if (changed & 0x80) mmc3_recompute_chr();
        } else {
            int r = s_regs.mmc3_bank_select & 7;
            s_regs.mmc3_regs[r] = value;
            if (r >= 6)
                mmc3_recompute_prg();
            else
                mmc3_recompute_chr();
        }
        break;
    case 1:
        if (!odd) {
            s_diag.mirror_value = value;
            s_diag.mirror_frame = g_frame_count;
            s_regs.mirroring = (value & 1) ? 3 : 2;
            ++s_diag.mirror_writes;
            MirrorTraceEntry& e = s_diag.mirror_trace[s_diag.mirror_trace_head];
            e.frame = g_frame_count;
            e.value = value;
            e.func = g_last_recomp_func;
            s_diag.mirror_trace_head = (s_diag.mirror_trace_head + 1) % MAPPER_MIRROR_TRACE_LEN;
            if (s_diag.mirror_trace_fill < MAPPER_MIRROR_TRACE_LEN) ++s_diag.mirror_trace_fill;
        }
        break;
    case 2:
        if (!odd)
            s_regs.mmc3_irq_latch = value;
        else {
            s_regs.mmc3_irq_reload = 1;
            s_regs.mmc3_irq_counter = 0;
        }
        break;
    default: s_regs.mmc3_irq_enabled = odd ? 1 : 0; break;
    }
}

// ---- GxROM ----
void gxrom_write(uint8_t value) {
    int bank = ((value >> 4) & 3) * 2;
    if (s_image.prg_banks16 >= 1) bank = fold(bank, s_image.prg_banks16);
    if (bank != g_current_bank) {
        g_current_bank = bank;
        trace("GXROM_PRG,bank32k=%d,bank16k=%d,F=%llu\n", (value >> 4) & 3, bank, (unsigned long long)g_frame_count);
    }
    int c = value & 3;
    if (c != s_gxrom_chr_bank && have_chr()) {
        s_gxrom_chr_bank = c;
        copy_chr(0, fold(c, s_image.chr_banks8) * kBank8, kBank8);
        trace("GXROM_CHR,bank=%d,F=%llu\n", c, (unsigned long long)g_frame_count);
        run_chr_callback();
    }
}

}  // namespace

namespace {

// The registers at power-on for the image kept, and what they select.
void reset_registers() {
    s_regs = power_on_registers();
    s_regs.mapper_number = s_image.number;
    s_regs.mirroring = s_image.mirroring;
    g_prg_windows_key = PRG_WINDOWS_STALE;  // the bus takes the new windows
    g_current_bank = 0;
    s_gxrom_chr_bank = 0;
    if (s_image.number == 66) {
        int b = (s_image.prg_banks16 / 2) * 2 - 2;
        g_current_bank = b < 0 ? 0 : b;  // a single 16 KB bank shows in both windows
    } else if (s_image.number == 4) {
        mmc3_recompute_prg();
    }
}

// The initial CHR banks of the image kept: 0 when it has none.
int apply_initial_chr() {
    if (s_image.chr_banks8 < 1) return 0;
    switch (s_regs.mapper_number) {
    case 1:
        if (s_image.chr) mmc1_apply_chr();
        return 1;
    case 4: mmc3_recompute_chr(); return 4;
    case 66:
        if (s_image.chr) copy_chr(0, 0, kBank8);
        run_chr_callback();
        return 66;
    default: return 0;
    }
}

// The diagnostics afresh; the trace file stays open.
void reset_diagnostics() {
    FILE* trace = s_diag.trace;
    s_diag = MapperDiagnostics{};
    s_diag.trace = trace;
}

}  // namespace

void mapper_init(const uint8_t* prg, int prg_banks16, int mapper_number, int vertical) {
    // An image without a PRG bank is refused: no windows at all.
    if (!prg || prg_banks16 < 1) {
        fprintf(stderr, "[Mapper] No PRG bank in the image: no PRG windows\n");
        prg = nullptr;
        prg_banks16 = 0;
    }
    // A new cartridge: its CHR-ROM, if any, follows with mapper_init_chr.
    s_image = MapperImage{};
    s_image.prg = prg;
    s_image.prg_banks16 = prg_banks16;
    s_image.prg_banks8 = 2 * prg_banks16;
    s_image.number = mapper_number;
    s_image.mirroring = vertical == 1 ? 2 : 3;
    reset_registers();
    if (s_diag.trace) fclose(s_diag.trace);
    // "C:/temp/..." means a directory of the user's own (host_path()): the
    // trace runs only when its file has been made there.
    s_diag.trace = file_open_trace(MAPPER_TRACE_PATH, "EVENT,bank,PC,FRAME\n", "[Mapper] No bank trace: ");
    printf("[Mapper] Init: %d PRG banks, Mapper %d\n", prg_banks16, mapper_number);
}

void mapper_init_chr(const uint8_t* chr, int chr_banks8) {
    s_image.chr = chr;
    s_image.chr_banks8 = chr_banks8 < 0 ? 0 : chr_banks8;
    switch (apply_initial_chr()) {
    case 1: printf("[Mapper] CHR ROM: %d x 8KB banks, initial bank switching applied\n", chr_banks8); break;
    case 4: printf("[Mapper] CHR ROM: %d x 8KB banks (MMC3), initial bank switching applied\n", chr_banks8); break;
    case 66: printf("[Mapper] CHR ROM: %d x 8KB banks (GxROM), initial bank 0 loaded\n", chr_banks8); break;
    default: break;
    }
}

void mapper_reset() {
    reset_registers();
    apply_initial_chr();
    reset_diagnostics();
}

void mapper_write(uint16_t addr, uint8_t value) {
    if (addr < 0x8000) return;
    switch (s_regs.mapper_number) {
    case 1: mmc1_write(addr, value); break;
    case 4: mmc3_write(addr, value); break;
    case 66: gxrom_write(value); break;
    default: break;
    }
}

const uint8_t* mapper_get_switchable_bank() {
    if (!s_image.prg) return nullptr;
    switch (s_regs.mapper_number) {
    case 0: return s_image.prg;
    case 4: return s_mmc3_prg_low;
    default: return prg_bank16(g_current_bank);
    }
}

const uint8_t* mapper_get_fixed_bank() {
    if (!s_image.prg) return nullptr;
    switch (s_regs.mapper_number) {
    case 4: return s_mmc3_prg_high;
    case 66: return prg_bank16(g_current_bank + 1);
    default: return s_image.prg + (size_t)(s_image.prg_banks16 - 1) * kBank16;
    }
}

int mapper_get_mirroring() { return s_regs.mirroring; }

int mapper_clock_scanline() {
    if (s_regs.mapper_number != 4) return 0;
    if (!s_regs.mmc3_irq_reload && s_regs.mmc3_irq_counter != 0) {
        --s_regs.mmc3_irq_counter;
    } else {
        s_regs.mmc3_irq_counter = s_regs.mmc3_irq_latch;
        s_regs.mmc3_irq_reload = 0;
    }
    return (s_regs.mmc3_irq_counter == 0 && s_regs.mmc3_irq_enabled) ? 1 : 0;
}

uint8_t mapper_peek_prg(uint16_t addr) {
    if (addr < 0x8000) return 0;
    const uint8_t* w = addr < 0xC000 ? mapper_get_switchable_bank() : mapper_get_fixed_bank();
    return w ? w[addr & 0x3FFF] : 0;
}

void mapper_get_state(MapperState* out) {
    if (!out) return;
    *out = s_regs;
    out->current_bank = g_current_bank;
}

void mapper_set_state(const MapperState* in) {
    if (!in) return;
    // A record from a file may hold anything: values are brought into the
    // ranges the models work with, so a damaged record cannot derail them.
    MapperState r = *in;
    r.reserved0[0] = r.reserved0[1] = r.reserved0[2] = 0;
    r.reserved1 = 0;
    if (r.mmc1_writes < 0 || r.mmc1_writes > 4) r.mmc1_writes = 0;
    if (s_image.prg_banks16 >= 1) r.current_bank = fold(r.current_bank, s_image.prg_banks16);
    r.mirroring &= 3;
    r.mmc3_irq_reload = r.mmc3_irq_reload ? 1 : 0;
    r.mmc3_irq_enabled = r.mmc3_irq_enabled ? 1 : 0;
    s_regs = r;
    g_current_bank = r.current_bank;
    g_prg_windows_key = PRG_WINDOWS_STALE;  // another mapper may show other windows
    if (s_regs.mapper_number == 4) {
        mmc3_recompute_prg();
        mmc3_recompute_chr();
    }
}

void mapper_set_chr_callback(MapperChrCallback fn, void* user) {
    s_chr_callback = fn;
    s_chr_callback_user = user;
}

int mapper_get_type() { return s_regs.mapper_number; }

int mapper_get_prg_banks16() { return s_image.prg_banks16; }

void mapper_set_bank(int bank) { g_current_bank = bank; }

void mapper_get_a000_debug(int* count, uint8_t* value, uint64_t* frame) {
    if (count) *count = s_diag.mirror_writes;
    if (value) *value = s_diag.mirror_value;
    if (frame) *frame = s_diag.mirror_frame;
}

void mapper_get_a000_trace(int* fill, int* head) {
    if (fill) *fill = s_diag.mirror_trace_fill;
    if (head) *head = s_diag.mirror_trace_head;
}

MirrorTraceEntry* mapper_get_a000_trace_buf() { return s_diag.mirror_trace; }

void mapper_get_chr_trace(int* fill, int* head) {
    if (fill) *fill = s_diag.chr_trace_fill;
    if (head) *head = s_diag.chr_trace_head;
}

ChrTraceEntry* mapper_get_chr_trace_buf() { return s_diag.chr_trace; }

void mapper_get_mmc3_chr_regs(uint8_t* regs, uint8_t* select) {
    if (regs) memcpy(regs, s_regs.mmc3_regs, 6);
    if (select) *select = s_regs.mmc3_bank_select;
}
