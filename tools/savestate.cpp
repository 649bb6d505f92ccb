// Save states: one fixed little-endian file image, written and read field by
// field at explicit offsets. A load checks the whole file before it changes
// anything; a save goes through a temporary file renamed over the target.
#include "tools/savestate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"


namespace {

// Offsets in the file.
constexpr size_t OFF_MAGIC = 0;
constexpr size_t OFF_VERSION = 4;
constexpr size_t OFF_CPU = 5;
constexpr size_t OFF_RAM = 16;
constexpr size_t OFF_CHR = 2064;
constexpr size_t OFF_OAM = 10256;
constexpr size_t OFF_PAL = 10512;
constexpr size_t OFF_NT = 10544;
constexpr size_t OFF_PPUCTRL = 14640;
constexpr size_t OFF_PPUMASK = 14641;
constexpr size_t OFF_PPUSTATUS = 14642;
constexpr size_t OFF_SCROLL_X = 14643;
constexpr size_t OFF_SCROLL_Y = 14644;
constexpr size_t OFF_PPUADDR = 14645;
constexpr size_t OFF_ADDR_TOGGLE = 14647;
constexpr size_t OFF_SCROLL_TOGGLE = 14648;
constexpr size_t OFF_MAPPER = 14649;
constexpr size_t OFF_FRAME = 14693;
static_assert(OFF_FRAME + 8 == SAVESTATE_FILE_SIZE);
static_assert(SAVESTATE_FILE_SIZE - OFF_CPU == SAVESTATE_BLOCK_SIZE);

// Offsets in the stored mapper record.
constexpr size_t M_NUMBER = 0, M_SHIFT = 4, M_WRITES = 8, M_CONTROL = 12, M_CHR0 = 13,
                 M_CHR1 = 14, M_PRG = 15, M_BANK = 16, M_MIRROR = 20, M_SELECT = 24,
                 M_REGS = 25, M_LATCH = 33, M_COUNTER = 34, M_RELOAD = 36, M_ENABLED = 40;

void put32(uint8_t* p, int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(u >> (8 * i));
}
int32_t get32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= (uint32_t)p[i] << (8 * i);
    return (int32_t)u;
}
void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
uint64_t get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= (uint64_t)p[i] << (8 * i);
    return v;
}

void cpu_to_bytes(uint8_t* p) {
    const uint8_t v[11] = {g_cpu.a, g_cpu.x, g_cpu.y, g_cpu.s, g_cpu.p, g_cpu.n,
                           g_cpu.v, g_cpu.d, g_cpu.i, g_cpu.z, g_cpu.c};
    memcpy(p, v, 11);
}
void cpu_from_bytes(const uint8_t* p) {
    g_cpu.a = p[0]; g_cpu.x = p[1]; g_cpu.y = p[2]; g_cpu.s = p[3]; g_cpu.p = p[4];
    g_cpu.n = p[5]; g_cpu.v = p[6]; g_cpu.d = p[7]; g_cpu.i = p[8]; g_cpu.z = p[9];
    g_cpu.c = p[10];
}

void mapper_to_bytes(uint8_t* p) {
    MapperState m;
    memset(&m, 0, sizeof m);
    mapper_get_state(&m);
    memset(p, 0, 44);
    put32(p + M_NUMBER, m.mapper_number);
    p[M_SHIFT] = m.mmc1_shift;
    put32(p + M_WRITES, m.mmc1_writes);
    p[M_CONTROL] = m.mmc1_control;
    p[M_CHR0] = m.mmc1_chr0;
    p[M_CHR1] = m.mmc1_chr1;
    p[M_PRG] = m.mmc1_prg;
    put32(p + M_BANK, m.current_bank);
    put32(p + M_MIRROR, m.mirroring);
    p[M_SELECT] = m.mmc3_bank_select;
    memcpy(p + M_REGS, m.mmc3_regs, 8);
    p[M_LATCH] = m.mmc3_irq_latch;
    p[M_COUNTER] = m.mmc3_irq_counter;
    put32(p + M_RELOAD, m.mmc3_irq_reload);
    put32(p + M_ENABLED, m.mmc3_irq_enabled);
}

MapperState mapper_from_bytes(const uint8_t* p) {
    MapperState m;
    memset(&m, 0, sizeof m);
    m.mapper_number = get32(p + M_NUMBER);
    m.mmc1_shift = p[M_SHIFT];
    m.mmc1_writes = get32(p + M_WRITES);
    m.mmc1_control = p[M_CONTROL];
    m.mmc1_chr0 = p[M_CHR0];
    m.mmc1_chr1 = p[M_CHR1];
    m.mmc1_prg = p[M_PRG];
    m.current_bank = get32(p + M_BANK);
    m.mirroring = get32(p + M_MIRROR);
    m.mmc3_bank_select = p[M_SELECT];
    memcpy(m.mmc3_regs, p + M_REGS, 8);
    m.mmc3_irq_latch = p[M_LATCH];
    m.mmc3_irq_counter = p[M_COUNTER];
    m.mmc3_irq_reload = get32(p + M_RELOAD);
    m.mmc3_irq_enabled = get32(p + M_ENABLED);
    return m;
}

enum LoadError { LOAD_OK, ERR_MAGIC, ERR_VERSION, ERR_TRUNCATED, ERR_MAPPER, ERR_BANK, ERR_MIRROR };

const char* error_name(LoadError e) {
    switch (e) {
        case ERR_MAGIC: return "magic";
        case ERR_VERSION: return "version";
        case ERR_TRUNCATED: return "truncated";
        case ERR_MAPPER: return "mapper";
        case ERR_BANK: return "bank";
        case ERR_MIRROR: return "mirroring";
        default: return "ok";
    }
}

LoadError check_image(const uint8_t* d, size_t len) {
    if (len < 4 || memcmp(d + OFF_MAGIC, "TKSV", 4) != 0) return ERR_MAGIC;
    if (len < 5 || d[OFF_VERSION] != SAVESTATE_VERSION) return ERR_VERSION;
    if (len < SAVESTATE_FILE_SIZE) return ERR_TRUNCATED;  // bytes after the block are ignored
    const uint8_t* m = d + OFF_MAPPER;
    if (get32(m + M_NUMBER) != mapper_get_type()) return ERR_MAPPER;
    int32_t bank = get32(m + M_BANK);
    int banks = mapper_get_prg_banks16();
    if (bank < 0 || bank >= banks) return ERR_BANK;
    int32_t mirror = get32(m + M_MIRROR);
    if (mirror < 0 || mirror > 3) return ERR_MIRROR;
    return LOAD_OK;
}

// Applies a checked image, in the documented order.
void apply_image(const uint8_t* d) {
    cpu_from_bytes(d + OFF_CPU);
    memcpy(g_ram, d + OFF_RAM, TK_RAM_SIZE);
    memcpy(g_chr_ram, d + OFF_CHR, TK_CHR_RAM_SIZE);
    memcpy(g_ppu_oam, d + OFF_OAM, TK_OAM_SIZE);
    memcpy(g_ppu_pal, d + OFF_PAL, TK_PAL_SIZE);
    memcpy(g_ppu_nt, d + OFF_NT, TK_NT_SIZE);
    g_ppuctrl = d[OFF_PPUCTRL];
    g_ppumask = d[OFF_PPUMASK];
    g_ppustatus = d[OFF_PPUSTATUS];
    g_ppuscroll_x = d[OFF_SCROLL_X];
    g_ppuscroll_y = d[OFF_SCROLL_Y];
    g_ppuaddr = (uint16_t)(d[OFF_PPUADDR] | (d[OFF_PPUADDR + 1] << 8));
    runtime_set_latch_state(d[OFF_ADDR_TOGGLE] ? 1 : 0);
    MapperState m = mapper_from_bytes(d + OFF_MAPPER);
    mapper_set_state(&m);
    g_frame_count = get64(d + OFF_FRAME);
}

}  // namespace

void savestate_serialize(uint8_t* out) {
    memset(out, 0, SAVESTATE_FILE_SIZE);
    memcpy(out + OFF_MAGIC, "TKSV", 4);
    out[OFF_VERSION] = SAVESTATE_VERSION;
    cpu_to_bytes(out + OFF_CPU);
    memcpy(out + OFF_RAM, g_ram, TK_RAM_SIZE);
    memcpy(out + OFF_CHR, g_chr_ram, TK_CHR_RAM_SIZE);
    memcpy(out + OFF_OAM, g_ppu_oam, TK_OAM_SIZE);
    memcpy(out + OFF_PAL, g_ppu_pal, TK_PAL_SIZE);
    memcpy(out + OFF_NT, g_ppu_nt, TK_NT_SIZE);
    out[OFF_PPUCTRL] = g_ppuctrl;
    out[OFF_PPUMASK] = g_ppumask;
    out[OFF_PPUSTATUS] = g_ppustatus;
    out[OFF_SCROLL_X] = g_ppuscroll_x;
    out[OFF_SCROLL_Y] = g_ppuscroll_y;
    out[OFF_PPUADDR] = (uint8_t)(g_ppuaddr & 0xFF);
    out[OFF_PPUADDR + 1] = (uint8_t)(g_ppuaddr >> 8);
    uint8_t t1 = 0, t2 = 0;
    runtime_get_latch_state(&t1, &t2);
    out[OFF_ADDR_TOGGLE] = t1;
    out[OFF_SCROLL_TOGGLE] = t2;
    mapper_to_bytes(out + OFF_MAPPER);
    put64(out + OFF_FRAME, g_frame_count);
}

int savestate_apply_buffer(const uint8_t* data, size_t len, const char** err) {
    LoadError e = data ? check_image(data, len) : ERR_MAGIC;
    if (err) *err = error_name(e);
    if (e != LOAD_OK) return 0;
    apply_image(data);
    return 1;
}

int savestate_save(const char* path) {
    if (!path || !*path) {
        fprintf(stderr, "[SaveState] Cannot open for write: %s\n", path ? path : "(null)");
        return 0;
    }
    static uint8_t image[SAVESTATE_FILE_SIZE];
    savestate_serialize(image);

    // The new state goes to a temporary file beside the target first, so a
    // failed or interrupted save leaves the previous state file intact.
    char tmp[4096 + 16];
    int n = snprintf(tmp, sizeof tmp, "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof tmp) {
        fprintf(stderr, "[SaveState] Cannot open for write: %s\n", path);
        return 0;
    }
    FILE* f = fopen(tmp, "wb");
    if (!f) {
        fprintf(stderr, "[SaveState] Cannot open for write: %s\n", path);
        return 0;
    }
    bool ok = fwrite(image, 1, SAVESTATE_FILE_SIZE, f) == SAVESTATE_FILE_SIZE;
    ok = (fflush(f) == 0) && ok;
    ok = (fclose(f) == 0) && ok;
    if (!ok) {
        fprintf(stderr, "[SaveState] Write failed for %s: %s\n", path, strerror(errno));
        remove(tmp);
        return 0;
    }
    if (rename(tmp, path) != 0) {
        fprintf(stderr, "[SaveState] Cannot replace %s: %s\n", path, strerror(errno));
        remove(tmp);
        return 0;
    }
    printf("[SaveState] Saved to %s (frame %llu)\n", path, (unsigned long long)g_frame_count);
    return 1;
}

int savestate_load(const char* path) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        fprintf(stderr, "[SaveState] Cannot open: %s\n", path ? path : "(null)");
        return 0;
    }
    // The block and nothing more: bytes after it are ignored.
    static uint8_t image[SAVESTATE_FILE_SIZE];
    size_t len = fread(image, 1, sizeof image, f);
    bool read_error = ferror(f) != 0;
    fclose(f);
    if (read_error) {
        fprintf(stderr, "[SaveState] Read error in %s\n", path);
        return 0;
    }
    LoadError e = check_image(image, len);
    switch (e) {
        case LOAD_OK: break;
        case ERR_MAGIC: fprintf(stderr, "[SaveState] Bad magic in %s\n", path); return 0;
        case ERR_VERSION: fprintf(stderr, "[SaveState] Version mismatch in %s\n", path); return 0;
        case ERR_TRUNCATED: fprintf(stderr, "[SaveState] Truncated data in %s\n", path); return 0;
        case ERR_MAPPER:
            fprintf(stderr, "[SaveState] Mapper mismatch in %s (state %d, cartridge %d)\n", path,
                    (int)get32(image + OFF_MAPPER + M_NUMBER), mapper_get_type());
            return 0;
        case ERR_BANK:
            fprintf(stderr, "[SaveState] Bank %d out of range in %s (cartridge has %d)\n",
                    (int)get32(image + OFF_MAPPER + M_BANK), path, mapper_get_prg_banks16());
            return 0;
        case ERR_MIRROR:
            fprintf(stderr, "[SaveState] Bad mirroring %d in %s\n",
                    (int)get32(image + OFF_MAPPER + M_MIRROR), path);
            return 0;
    }
    apply_image(image);
    printf("[SaveState] Loaded from %s (frame %llu)\n", path, (unsigned long long)g_frame_count);
    return 1;
}
