// Debug commands on the live machine: registers, memories, PPU and mapper
// state, runtime diagnostics, screenshots and quit. Every read goes straight
// to memory, never through the bus, so nothing here has side effects.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/file_write.h"
#include "base/shown.h"
#include "runtime/dispatch.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/screenshot.h"
#include "tools/debug_internal.h"
#include "tools/tool_hooks.h"

namespace {

// Size of the CHR area that read_chr may address: len is clamped to 1..8192 and addr+len must stay
// within it.
constexpr int CHR_SIZE = 8192;

// The CPU-side view of read_ram and dump_ram.
uint8_t cpu_byte(uint64_t a) {
    // Check order sets the view: $0000-$07FF read work RAM directly, $0800-$1FFF fold onto it
    // through & 0x7FF (e.g. $0923 reads g_ram[$123]), $6000-$7FFF read cartridge RAM, $2000-$2FFF
    // read nametable bytes at the same offset ($2400 reads g_ppu_nt[$400]), $3F00-$3F1F the
    // palette, and $FE00-$FEFF stand for OAM; every other address gives 0.
    if (a <= 0x07FF) return g_ram[a];
    if (a < 0x2000) return g_ram[a & 0x7FF];
    if (a >= 0x6000 && a <= 0x7FFF) return g_sram[a - 0x6000];
    if (a < 0x3000) return g_ppu_nt[a - 0x2000];
    if (a >= 0x3F00 && a <= 0x3F1F) return g_ppu_pal[a - 0x3F00];
    if (a >= 0xFE00 && a <= 0xFEFF) return g_ppu_oam[a - 0xFE00];
    return 0;
}

// The PPU-side view of read_ppu.
uint8_t ppu_byte(uint64_t a) {
    // Below $2000 reads g_chr_ram, $2000-$2FFF the nametables, $3F00-$3F1F the palette;
    // $3000-$3EFF and anything above $3F1F read as 0, with no palette mirroring.
    if (a < 0x2000) return g_chr_ram[a];
    if (a < 0x3000) return g_ppu_nt[a - 0x2000];
    if (a >= 0x3F00 && a <= 0x3F1F) return g_ppu_pal[a - 0x3F00];
    return 0;
}

// Clamps v into lo..hi, e.g. limit(20000, 1, 8192) is 8192 and limit(-3, 0, 10) is 0; lo is taken
// to be no greater than hi.
int64_t limit(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Null names become "(none)", so the JSON value is never a null pointer.
const char* safe_name(const char* s) { return s ? s : "(none)"; }

// Widened so the JSON field takes the frame count as an unsigned 64-bit number.
unsigned long long frame_now() { return static_cast<unsigned long long>(g_frame_count); }

// Fixed-width hex through debug_hex_num: two digits for register bytes, four for addresses.
std::string h2(unsigned v) { return debug_hex_num(v, 2); }
std::string h4(unsigned v) { return debug_hex_num(v, 4); }

// len must be at most 256, the size of the local buffer; read_view guarantees it by accepting only
// 1..256. Each address is formed in 64 bits, so addr+k past $FFFFFFFF does not wrap to low
// addresses; the view simply returns 0 there.
void send_bytes_reply(int id, uint32_t addr, int len, uint8_t (*view)(uint64_t)) {
    uint8_t bytes[256];
    for (int k = 0; k < len; k++) bytes[k] = view(static_cast<uint64_t>(addr) + static_cast<uint64_t>(k));
    JsonValue v = debug_reply(id);
    v["addr"] = h4(addr);
    v["len"] = len;
    v["hex"] = debug_hex(bytes, static_cast<size_t>(len));
    debug_send_json(v);
}

// When debug_field_addr_len returns false, nothing more is sent here; otherwise exactly one reply
// carries the bytes read through the given view.
void read_view(int id, const char* line, uint8_t (*view)(uint64_t)) {
    uint32_t addr;
    int len;
    if (!debug_field_addr_len(id, line, &addr, &len, 1, 256)) return;
    send_bytes_reply(id, addr, len, view);
}

}  // namespace

// Replies with the current frame only; the request line is not read.
void handle_ping(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["frame"] = frame_now();
    debug_send_json(v);
}

// last_func is the name held in g_last_recomp_func, or "(none)" when it is null.
void handle_frame(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["frame"] = frame_now();
    v["last_func"] = safe_name(g_last_recomp_func);
    debug_send_json(v);
}

void handle_get_registers(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["A"] = h2(g_cpu.a);
    v["X"] = h2(g_cpu.x);
    v["Y"] = h2(g_cpu.y);
    v["S"] = h2(g_cpu.s);
    v["P"] = h2(g_cpu.p);
    v["N"] = cpu_flag_n();
    v["V"] = g_cpu.v;
    v["D"] = g_cpu.d;
    v["I"] = g_cpu.i;
    v["Z"] = cpu_flag_z();
    v["C"] = g_cpu.c;
    v["bank"] = g_current_bank;
    v["frame"] = frame_now();
    debug_send_json(v);
}

void handle_read_ram(int id, const char* line) { read_view(id, line, cpu_byte); }

void handle_read_ppu(int id, const char* line) { read_view(id, line, ppu_byte); }

// Accepts 256 to 8192 bytes and sends them as several replies with the same id, each at most 256
// bytes and tagged with its offset from addr; e.g. total 600 gives parts of 256, 256 and 88 at
// offsets 0, 256 and 512.
void handle_dump_ram(int id, const char* line) {
    uint32_t addr;
    int total;
    if (!debug_field_addr_len(id, line, &addr, &total, 256, 8192)) return;
    // Addresses end at $FFFFFFFF: a dump asked for beyond it stops there
    // rather than wrapping round to low addresses under wrong labels.
    const uint64_t room = (uint64_t{1} << 32) - addr;
    // Example: addr $FFFFFF00 with total 8192 leaves room 256, so only one reply is sent; room is
    // at least 1 because addr is at most $FFFFFFFF, so total never drops to 0.
    if (static_cast<uint64_t>(total) > room) total = static_cast<int>(room);
    for (int offset = 0; offset < total; offset += 256) {
        int part = total - offset < 256 ? total - offset : 256;
        uint8_t bytes[256];
        uint64_t start = static_cast<uint64_t>(addr) + static_cast<uint64_t>(offset);
        for (int k = 0; k < part; k++) bytes[k] = cpu_byte(start + static_cast<uint64_t>(k));
        JsonValue v = debug_reply(id);
        v["addr"] = h4(static_cast<uint32_t>(start));
        v["offset"] = offset;
        v["len"] = part;
        v["hex"] = debug_hex(bytes, static_cast<size_t>(part));
        debug_send_json(v);
    }
}

// Both fields are required; a refused field returns without any further reply here, while an
// absent one is answered with its own error.
void handle_write_ram(int id, const char* line) {
    uint32_t addr = 0, val = 0;
    int got = debug_field_hex(id, line, "addr", &addr);
    if (got == FIELD_REFUSED) return;
    if (got == FIELD_ABSENT) {
        debug_send_error(id, "missing addr");
        return;
    }
    // A byte is poked: a wider value is refused, not cut to its low byte.
    got = debug_field_hex(id, line, "val", &val, 0xFF);
    if (got == FIELD_REFUSED) return;
    if (got == FIELD_ABSENT) {
        debug_send_error(id, "missing val");
        return;
    }
    // Writes to $0000-$1FFF fold mirrors, so $1123 stores to g_ram[$123]. Cartridge-RAM writes
    // also pass their offset to mem_mark_sram, which work-RAM writes do not. Any other address
    // gets an error and no ok.
    if (addr < 0x2000) {
        g_ram[addr & 0x7FF] = static_cast<uint8_t>(val);
    } else if (addr >= 0x6000 && addr <= 0x7FFF) {
        g_sram[addr - 0x6000] = static_cast<uint8_t>(val);
        mem_mark_sram(addr - 0x6000);
    } else {
        debug_send_error(id, "no RAM at addr (write_ram writes $0000-$1FFF and $6000-$7FFF)");
        return;
    }
    debug_send_ok(id);
}

// The struct is zeroed before mapper_get_state, so any field that call leaves unset reports 0. The
// mmc3 fields are sent whatever the mapper type is.
void handle_mapper_state(int id, const char* line) {
    MapperState m;
    memset(&m, 0, sizeof m);
    mapper_get_state(&m);
    JsonValue v = debug_reply(id);
    v["bank"] = g_current_bank;
    v["type"] = static_cast<int>(m.mapper_number);
    v["mirror"] = static_cast<int>(m.mirroring);
    v["mmc3_bank_sel"] = m.mmc3_bank_select;
    JsonValue& regs = v["mmc3_regs"] = JsonValue::array();
    for (int k = 0; k < 8; k++) regs.push_back(m.mmc3_regs[k]);
    v["mmc3_irq_latch"] = m.mmc3_irq_latch;
    v["mmc3_irq_counter"] = m.mmc3_irq_counter;
    v["mmc3_irq_reload"] = static_cast<int>(m.mmc3_irq_reload);
    v["mmc3_irq_enabled"] = static_cast<int>(m.mmc3_irq_enabled);
    debug_send_json(v);
}

// Register bytes go out as two-digit hex; counters, scroll values and flags are sent as plain
// numbers.
void handle_ppu_state(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["ppuctrl"] = h2(g_ppu.ctrl);
    v["ppumask"] = h2(g_ppu.mask);
    v["ppustatus"] = h2(g_ppu.status);
    v["scroll_x"] = g_ppu.scroll_x;
    v["scroll_y"] = g_ppu.scroll_y;
    v["spr0_split"] = g_ppu.split_active;
    v["spr0_reads"] = g_ppu.spr0_reads;
    v["chr_is_rom"] = g_chr_is_rom;
    v["render_irq_fired"] = g_ppu_render.irq_fired;
    v["render_irq_scanline"] = g_ppu_render.irq_scanline;
    v["render_irq_ctrl_before"] = h2(g_ppu_render.irq_ppuctrl_before);
    v["render_irq_ctrl_after"] = h2(g_ppu_render.irq_ppuctrl_after);
    v["render_irq_scrollx"] = g_ppu_render.irq_scrollx_after;
    v["render_irq_scrolly"] = g_ppu_render.irq_scrolly_after;
    v["post_irq_ppuctrl_row"] = h2(g_ppu_render.post_irq_ppuctrl_row);
    v["post_irq_chr_base"] = h4(static_cast<unsigned>(g_ppu_render.post_irq_chr_base));
    v["post_irq_use_hud"] = g_ppu_render.post_irq_use_hud;
    v["post_irq_split_y"] = g_ppu_render.post_irq_split_y;
    v["post_irq_origin_y"] = g_ppu_render.post_irq_origin_y;
    v["post_irq_nt_row"] = g_ppu_render.post_irq_phys_nt;
    debug_send_json(v);
}

void handle_watchdog_status(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["triggered"] = g_watchdog_report.triggered;
    v["frame"] = g_watchdog_report.frame;
    v["stack_dump"] = g_watchdog_report.stack_dump ? g_watchdog_report.stack_dump : "";
    debug_send_json(v);
}

// An origin is the scroll plus 256 for ctrl bit 0 and 240 for ctrl bit 1; e.g. ctrl 3 with scroll
// (10, 20) gives origin (266, 260). The HUD origins are computed only while a split is active and
// are 0 otherwise.
void handle_scroll_info(int id, const char* line) {
    int split = g_ppu.split_active;
    int hud_ox = 0, hud_oy = 0;
    if (split) {
        hud_ox = g_ppu.scroll_x_hud + 256 * (g_ppu.ctrl_hud & 1);
        hud_oy = g_ppu.scroll_y_hud + 240 * ((g_ppu.ctrl_hud >> 1) & 1);
    }
    JsonValue v = debug_reply(id);
    v["origin_x"] = g_ppu.scroll_x + 256 * (g_ppu.ctrl & 1);
    v["origin_y"] = g_ppu.scroll_y + 240 * ((g_ppu.ctrl >> 1) & 1);
    v["scroll_x"] = g_ppu.scroll_x;
    v["scroll_y"] = g_ppu.scroll_y;
    v["nt_select"] = g_ppu.ctrl & 3;
    v["split_active"] = split;
    v["hud_origin_x"] = hud_ox;
    v["hud_origin_y"] = hud_oy;
    v["hud_scroll_x"] = g_ppu.scroll_x_hud;
    v["hud_scroll_y"] = g_ppu.scroll_y_hud;
    v["mirror_mode"] = mapper_get_mirroring();
    debug_send_json(v);
}

// The 32 palette bytes split into a background half (0-15) and a sprite half (16-31), each sent as
// four groups of four; universal is byte 0.
void handle_read_palette(int id, const char* line) {
    const uint8_t* p = g_ppu_pal;
    JsonValue v = debug_reply(id);
    v["universal"] = h2(p[0]);
    for (int half = 0; half < 2; half++) {
        JsonValue groups = JsonValue::array();
        for (int k = 0; k < 4; k++) {
            const uint8_t* q = p + half * 16 + k * 4;
            groups.push_back(JsonValue::array({h2(q[0]), h2(q[1]), h2(q[2]), h2(q[3])}));
        }
        v[half ? "spr" : "bg"] = std::move(groups);
    }
    v["hex"] = debug_hex(p, 32);
    debug_send_json(v);
}

// The whole nametable array goes out as one hex string, together with the current mirroring.
void handle_dump_nametables(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["mirror_mode"] = mapper_get_mirroring();
    v["hex"] = debug_hex(g_ppu_nt, sizeof g_ppu_nt);
    debug_send_json(v);
}

// addr defaults to $2000 when absent, and only the four nametable bases are accepted. Each table
// is sent as 960 tile bytes (32 by 30) followed by 64 attribute bytes.
void handle_read_nametable(int id, const char* line) {
    uint32_t addr = 0x2000;
    if (debug_field_hex(id, line, "addr", &addr) == FIELD_REFUSED) return;
    if (addr != 0x2000 && addr != 0x2400 && addr != 0x2800 && addr != 0x2C00) {
        debug_send_error(id, "addr must be 0x2000/0x2400/0x2800/0x2C00");
        return;
    }
    const uint8_t* nt = g_ppu_nt + (addr - 0x2000);
    JsonValue v = debug_reply(id);
    v["addr"] = h4(addr);
    v["width"] = 32;
    v["height"] = 30;
    v["tiles"] = debug_hex(nt, 960);
    v["attributes"] = debug_hex(nt + 960, 64);
    debug_send_json(v);
}

// Each of the 64 OAM entries is 4 bytes: y, tile, attr, x. A sprite counts as visible when its y
// is below 239, and sprite_size comes from ctrl bit 5.
void handle_read_oam(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["sprite_size"] = (g_ppu.ctrl & 0x20) ? 16 : 8;
    JsonValue& list = v["sprites"] = JsonValue::array();
    for (int i = 0; i < 64; i++) {
        const uint8_t* e = g_ppu_oam + i * 4;
        JsonValue s = JsonValue::object();
        s["i"] = i;
        s["x"] = e[3];
        s["y"] = e[0];
        s["tile"] = h2(e[1]);
        s["attr"] = h2(e[2]);
        s["palette"] = e[2] & 3;
        s["priority"] = (e[2] >> 5) & 1;
        s["flip_h"] = (e[2] >> 6) & 1;
        s["flip_v"] = (e[2] >> 7) & 1;
        s["visible"] = e[0] < 239 ? 1 : 0;
        list.push_back(std::move(s));
    }
    debug_send_json(v);
}

// len defaults to 16 and is clamped rather than refused, so len 0 reads 1 byte.
void handle_read_chr(int id, const char* line) {
    uint32_t addr = 0;
    if (debug_field_hex(id, line, "addr", &addr) == FIELD_REFUSED) return;
    int64_t len = 16;
    if (debug_field_dec(id, line, "len", &len) == FIELD_REFUSED) return;
    len = limit(len, 1, CHR_SIZE);
    // 64-bit sum: a huge addr must not wrap around into range.
    if (static_cast<uint64_t>(addr) + static_cast<uint64_t>(len) > CHR_SIZE) {
        debug_send_error(id, "addr+len exceeds CHR range ($0000-$1FFF)");
        return;
    }
    int64_t decode = 0;
    if (debug_field_dec(id, line, "decode", &decode) == FIELD_REFUSED) return;
    const uint8_t* bytes = g_chr_ram + addr;
    JsonValue v = debug_reply(id);
    v["addr"] = h4(addr);
    v["len"] = static_cast<int>(len);
    v["hex"] = debug_hex(bytes, static_cast<size_t>(len));
    if (decode) {
        JsonValue& tiles = v["tiles"] = JsonValue::array();
        // Only whole 16-byte tiles are decoded; a partial tail appears in hex alone. Bytes 0-7 of
        // a tile are the low plane and bytes 8-15 the high plane. Pixel (x, y) is bit 7-x of the
        // low byte plus twice that bit of the high byte, giving '0'..'3'; e.g. tb[0] = tb[8] = $80
        // makes pixel (0, 0) '3'.
        for (int tile = 0; tile < static_cast<int>(len / 16); tile++) {
            const uint8_t* tb = bytes + tile * 16;
            std::string px(64, '0');
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    px[static_cast<size_t>(y * 8 + x)] = static_cast<char>(
                        '0' + (((tb[y] >> (7 - x)) & 1) | (((tb[y + 8] >> (7 - x)) & 1) << 1)));
            tiles.push_back(std::move(px));
        }
    }
    debug_send_json(v);
}

// Until the ring fills, entries are listed from slot 0. After that, head, normalised into 0..LEN-1
// even when negative, is taken as the oldest slot, so entries come out oldest first. w names the
// half written: X or Y by latch.
void handle_scroll_trace(int id, const char* line) {
    int count = 0, head = 0;
    runtime_get_scroll_trace(&count, &head);
    const ScrollTraceEntry* ring = runtime_get_scroll_trace_buf();
    JsonValue entries = JsonValue::array();
    if (ring && count > 0) {
        int n = count < PPU_SCROLL_TRACE_LEN ? count : PPU_SCROLL_TRACE_LEN;
        int first = count < PPU_SCROLL_TRACE_LEN
                        ? 0
                        : ((head % PPU_SCROLL_TRACE_LEN) + PPU_SCROLL_TRACE_LEN) % PPU_SCROLL_TRACE_LEN;
        for (int k = 0; k < n; k++) {
            const ScrollTraceEntry& e = ring[(first + k) % PPU_SCROLL_TRACE_LEN];
            entries.push_back(JsonValue{{"f", static_cast<unsigned long long>(e.frame)},
                                        {"v", e.value},
                                        {"w", e.latch ? "Y" : "X"}});
        }
    }
    JsonValue v = debug_reply(id);
    v["count"] = count;
    v["t"] = h4(g_ppu.t);
    v["fine_x"] = g_ppu.fine_x;
    v["scroll_2005_complete"] = g_ppu.scroll_from_t_valid;
    v["entries"] = std::move(entries);
    debug_send_json(v);
}

// The top index is clamped into 0..RECOMP_STACK_DEPTH and entries are listed innermost first, from
// n-1 down to 0; null names show as "(null)".
void handle_call_stack(int id, const char* line) {
    int n = static_cast<int>(limit(g_recomp_stack_top, 0, RECOMP_STACK_DEPTH));
    JsonValue v = debug_reply(id);
    v["depth"] = n;
    JsonValue& stack = v["stack"] = JsonValue::array();
    for (int k = n - 1; k >= 0; k--) stack.push_back(g_recomp_stack[k] ? g_recomp_stack[k] : "(null)");
    debug_send_json(v);
}

namespace {

// Class 0 and class 1 have names of their own; every other value is reported as CODE.
const char* miss_class_name(uint8_t cls) {
    if (cls == 0) return "ZERO_FILLED";
    if (cls == 1) return "RTS_STUB";
    return "CODE";
}

// n bytes as "%02X" separated by single spaces.
std::string spaced_hex(const uint8_t* bytes, int n) {
    std::string out;
    char two[4];
    for (int k = 0; k < n; k++) {
        snprintf(two, sizeof two, "%02X", bytes[k]);
        if (k) out += ' ';
        out += two;
    }
    return out;
}

// A routine name kept in a fixed field: up to its NUL, never past the field.
std::string field_name(const char* s, size_t cap) { return std::string(s, strnlen(s, cap)); }

}  // namespace

// Count and head are clamped to the array bounds before use. start = head - count (mod RING)
// treats head as the slot after the newest entry, so the ring comes out oldest first; with 8
// slots, head 2 and count 5 give slots 5, 6, 7, 0, 1.
void handle_dispatch_miss_info(int id, const char* line) {
    JsonValue unique = JsonValue::array();
    int ucount = static_cast<int>(limit(g_dispatch_diag.unique_count, 0, DISPATCH_MISS_UNIQUE));
    for (int k = 0; k < ucount; k++) unique.push_back(debug_hex_num(g_dispatch_diag.unique_addrs[k], 4, "$"));

    JsonValue ring = JsonValue::array();
    int count = static_cast<int>(limit(g_dispatch_diag.ring_count, 0, DISPATCH_MISS_RING));
    int head = static_cast<int>(limit(g_dispatch_diag.ring_head, 0, DISPATCH_MISS_RING - 1));
    int start = (head - count + DISPATCH_MISS_RING) % DISPATCH_MISS_RING;
    for (int k = 0; k < count; k++) {
        const DispatchMissEntry& e = g_dispatch_diag.ring[(start + k) % DISPATCH_MISS_RING];
        JsonValue m = JsonValue::object();
        m["addr"] = debug_hex_num(e.address, 4, "$");
        m["bank"] = e.bank;
        m["frame"] = static_cast<unsigned long long>(e.frame);
        m["target"] = miss_class_name(e.cls);
        m["target_bytes"] = spaced_hex(e.target_bytes, 8);
        m["A"] = debug_hex_num(e.a, 2, "$");
        m["X"] = debug_hex_num(e.x, 2, "$");
        m["Y"] = debug_hex_num(e.y, 2, "$");
        m["P"] = debug_hex_num(e.p, 2, "$");
        m["S"] = debug_hex_num(e.s, 2, "$");
        m["call_site"] = debug_hex_num(e.call_site, 4, "$");
        m["caller"] = field_name(e.caller, sizeof e.caller);
        m["caller2"] = field_name(e.caller2, sizeof e.caller2);
        m["stack_bytes"] = spaced_hex(e.stack_bytes, 16);
        ring.push_back(std::move(m));
    }

    JsonValue v = debug_reply(id);
    v["total_misses"] = g_dispatch_diag.miss_count_any;
    v["last_addr"] = debug_hex_num(g_dispatch_diag.last_addr, 4, "$");
    v["last_bank"] = g_dispatch_diag.last_bank;
    v["last_frame"] = static_cast<unsigned long long>(g_dispatch_diag.last_frame);
    v["last_caller"] = field_name(g_dispatch_diag.last_caller, sizeof g_dispatch_diag.last_caller);
    v["last_stack2"] = field_name(g_dispatch_diag.last_stack2, sizeof g_dispatch_diag.last_stack2);
    v["last_sp"] = debug_hex_num(g_dispatch_diag.last_sp, 2, "$");
    v["stack_bytes"] = spaced_hex(g_dispatch_diag.last_stack_bytes, 16);
    v["unique_misses"] = std::move(unique);
    v["ring"] = std::move(ring);
    debug_send_json(v);
}

// A client names a file relative to the current directory, and it stays
// there: no absolute path, no ".." out of it, no link on the way (the
// writer refuses them and the file there is kept).
void handle_screenshot(int id, const char* line) {
    std::string name;
    // An empty path that is present is refused rather than replaced. With no path, the name is
    // built from up to 200 characters of the game name and the frame zero-padded to four digits,
    // e.g. frame 42 gives "<game>_shot_0042.png".
    if (debug_field_text(line, "path", &name)) {
        // The request reader keeps JSON_REQUEST_VALUE_MAX characters of a
        // value: a path that long may have been cut, and another file would
        // be written.
        if (name.size() >= JSON_REQUEST_VALUE_MAX) {
            debug_send_error(id, "path too long");
            return;
        }
        if (name.empty()) {
            debug_send_error(id, "empty path");
            return;
        }
    } else {
        char made[256];
        snprintf(made, sizeof made, "%.200s_shot_%04llu.png", safe_name(tools_game_name()), frame_now());
        name = made;
    }
    std::string png, why;
    bool refused = false;
    // The PNG is built in memory before any file is touched, so a failed capture leaves the disk
    // as it was; the reason goes to stderr and the client gets a general error.
    if (!screenshot_png(&png, &why)) {
        fprintf(stderr, "[Shot] %s: %s\n", shown_bytes(name).c_str(), why.c_str());
        debug_send_error(id, "screenshot could not be written");
        return;
    }
    // The refused flag tells a path that was turned down apart from a write that failed, and picks
    // the matching message for the client.
    if (!file_write_inside(name.c_str(), png.data(), png.size(), &why, &refused)) {
        fprintf(stderr, "[Shot] %s\n", why.c_str());
        debug_send_error(id, refused ? "path must name a file inside the current directory (no absolute path, no "
                                       "'..' out of it, no symbolic link)"
                                     : "screenshot could not be written");
        return;
    }
    JsonValue v = debug_reply(id);
    v["path"] = name;
    debug_send_json(v);
}

// The ok reply is sent before the server shuts down so the client still receives it; exit(0) then
// ends the process, and this handler never returns.
void handle_quit(int id, const char* line) {
    debug_send_ok(id);
    debug_server_shutdown();
    exit(0);
}
