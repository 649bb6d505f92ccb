// Debug commands on the live machine: registers, memories, PPU and mapper
// state, runtime diagnostics, screenshots and quit. Every read goes straight
// to memory, never through the bus, so nothing here has side effects.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/screenshot.h"
#include "runtime/dispatch.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "tools/debug_internal.h"
#include "tools/tool_hooks.h"

namespace {

constexpr int CHR_SIZE = 8192;

// The CPU-side view of read_ram and dump_ram.
uint8_t cpu_byte(uint64_t a) {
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
    if (a < 0x2000) return g_chr_ram[a];
    if (a < 0x3000) return g_ppu_nt[a - 0x2000];
    if (a >= 0x3F00 && a <= 0x3F1F) return g_ppu_pal[a - 0x3F00];
    return 0;
}

int64_t limit(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

const char* safe_name(const char* s) { return s ? s : "(none)"; }

unsigned long long frame_now() { return static_cast<unsigned long long>(g_frame_count); }

void send_bytes_reply(int id, uint32_t addr, int len, uint8_t (*view)(uint64_t)) {
    uint8_t bytes[256];
    for (int k = 0; k < len; k++) bytes[k] = view(static_cast<uint64_t>(addr) + static_cast<uint64_t>(k));
    char hex[513];
    debug_hex_string(hex, sizeof hex, bytes, static_cast<size_t>(len));
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"len\":%d,\"hex\":\"%s\"}", id, addr, len, hex);
}

void read_view(int id, const char* line, uint8_t (*view)(uint64_t)) {
    uint32_t addr;
    int len;
    if (!debug_field_addr_len(id, line, &addr, &len, 1, 256)) return;
    send_bytes_reply(id, addr, len, view);
}

// Streams n bytes as hexadecimal into the reply line being written.
void write_hex(const uint8_t* bytes, size_t n) {
    char chunk[1025];
    for (size_t off = 0; off < n; off += 512) {
        size_t part = n - off < 512 ? n - off : 512;
        DebugText t;
        dtext_init(&t, chunk, sizeof chunk);
        dtext_hex(&t, bytes + off, part);
        debug_line_write(t.buf, t.len);
    }
}

void write_text(const char* s) { debug_line_write(s, strlen(s)); }

}  // namespace

void handle_ping(int id, const char* line) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%llu}", id, frame_now());
}

void handle_frame(int id, const char* line) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%llu,\"last_func\":\"%s\"}", id, frame_now(),
                          safe_name(g_last_recomp_func));
}

void handle_get_registers(int id, const char* line) {
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"A\":\"0x%02X\",\"X\":\"0x%02X\",\"Y\":\"0x%02X\",\"S\":\"0x%02X\",\"P\":\"0x%02X\","
        "\"N\":%d,\"V\":%d,\"D\":%d,\"I\":%d,\"Z\":%d,\"C\":%d,\"bank\":%d,\"frame\":%llu}",
        id, g_cpu.a, g_cpu.x, g_cpu.y, g_cpu.s, g_cpu.p, g_cpu.n, g_cpu.v, g_cpu.d, g_cpu.i, g_cpu.z, g_cpu.c,
        g_current_bank, frame_now());
}

void handle_read_ram(int id, const char* line) { read_view(id, line, cpu_byte); }

void handle_read_ppu(int id, const char* line) { read_view(id, line, ppu_byte); }

void handle_dump_ram(int id, const char* line) {
    uint32_t addr;
    int total;
    if (!debug_field_addr_len(id, line, &addr, &total, 256, 8192)) return;
    for (int offset = 0; offset < total; offset += 256) {
        int part = total - offset < 256 ? total - offset : 256;
        uint8_t bytes[256];
        uint64_t start = static_cast<uint64_t>(addr) + static_cast<uint64_t>(offset);
        for (int k = 0; k < part; k++) bytes[k] = cpu_byte(start + static_cast<uint64_t>(k));
        char hex[513];
        debug_hex_string(hex, sizeof hex, bytes, static_cast<size_t>(part));
        debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"offset\":%d,\"len\":%d,\"hex\":\"%s\"}", id,
                              static_cast<uint32_t>(start), offset, part, hex);
    }
}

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
    if (addr < 0x2000)
        g_ram[addr & 0x7FF] = static_cast<uint8_t>(val);
    else if (addr >= 0x6000 && addr <= 0x7FFF)
        g_sram[addr - 0x6000] = static_cast<uint8_t>(val);
    debug_send_ok(id);
}

void handle_mapper_state(int id, const char* line) {
    MapperState m;
    memset(&m, 0, sizeof m);
    mapper_get_state(&m);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"bank\":%d,\"type\":%d,\"mirror\":%d,\"mmc3_bank_sel\":%d,"
        "\"mmc3_regs\":[%d,%d,%d,%d,%d,%d,%d,%d],\"mmc3_irq_latch\":%d,\"mmc3_irq_counter\":%d,"
        "\"mmc3_irq_reload\":%d,\"mmc3_irq_enabled\":%d}",
        id, g_current_bank, static_cast<int>(m.mapper_number), static_cast<int>(m.mirroring), m.mmc3_bank_select,
        m.mmc3_regs[0], m.mmc3_regs[1], m.mmc3_regs[2], m.mmc3_regs[3], m.mmc3_regs[4], m.mmc3_regs[5], m.mmc3_regs[6],
        m.mmc3_regs[7], m.mmc3_irq_latch, m.mmc3_irq_counter, static_cast<int>(m.mmc3_irq_reload),
        static_cast<int>(m.mmc3_irq_enabled));
}

void handle_ppu_state(int id, const char* line) {
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"ppuctrl\":\"0x%02X\",\"ppumask\":\"0x%02X\",\"ppustatus\":\"0x%02X\","
        "\"scroll_x\":%d,\"scroll_y\":%d,\"spr0_split\":%d,\"spr0_reads\":%d,\"chr_is_rom\":%d,"
        "\"render_irq_fired\":%d,\"render_irq_scanline\":%d,\"render_irq_ctrl_before\":\"0x%02X\","
        "\"render_irq_ctrl_after\":\"0x%02X\",\"render_irq_scrollx\":%d,\"render_irq_scrolly\":%d,"
        "\"post_irq_ppuctrl_row\":\"0x%02X\",\"post_irq_chr_base\":\"0x%04X\",\"post_irq_use_hud\":%d,"
        "\"post_irq_split_y\":%d,\"post_irq_origin_y\":%d,\"post_irq_nt_row\":%d}",
        id, g_ppu.ctrl, g_ppu.mask, g_ppu.status, g_ppu.scroll_x, g_ppu.scroll_y, g_ppu.split_active, g_ppu.spr0_reads,
        g_chr_is_rom, g_ppu_render.irq_fired, g_ppu_render.irq_scanline, g_ppu_render.irq_ppuctrl_before,
        g_ppu_render.irq_ppuctrl_after, g_ppu_render.irq_scrollx_after, g_ppu_render.irq_scrolly_after,
        g_ppu_render.post_irq_ppuctrl_row, static_cast<unsigned>(g_ppu_render.post_irq_chr_base),
        g_ppu_render.post_irq_use_hud, g_ppu_render.post_irq_split_y, g_ppu_render.post_irq_origin_y,
        g_ppu_render.post_irq_phys_nt);
}

void handle_watchdog_status(int id, const char* line) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"triggered\":%d,\"frame\":%u,\"stack_dump\":\"%s\"}", id,
                          g_watchdog_triggered, g_watchdog_frame, g_watchdog_stack_dump ? g_watchdog_stack_dump : "");
}

void handle_scroll_info(int id, const char* line) {
    int split = g_ppu.split_active;
    int hud_ox = 0, hud_oy = 0;
    if (split) {
        hud_ox = g_ppu.scroll_x_hud + 256 * (g_ppu.ctrl_hud & 1);
        hud_oy = g_ppu.scroll_y_hud + 240 * ((g_ppu.ctrl_hud >> 1) & 1);
    }
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"origin_x\":%d,\"origin_y\":%d,\"scroll_x\":%d,\"scroll_y\":%d,\"nt_select\":%d,"
        "\"split_active\":%d,\"hud_origin_x\":%d,\"hud_origin_y\":%d,\"hud_scroll_x\":%d,\"hud_scroll_y\":%d,"
        "\"mirror_mode\":%d}",
        id, g_ppu.scroll_x + 256 * (g_ppu.ctrl & 1), g_ppu.scroll_y + 240 * ((g_ppu.ctrl >> 1) & 1), g_ppu.scroll_x,
        g_ppu.scroll_y, g_ppu.ctrl & 3, split, hud_ox, hud_oy, g_ppu.scroll_x_hud, g_ppu.scroll_y_hud,
        mapper_get_mirroring());
}

void handle_read_palette(int id, const char* line) {
    const uint8_t* p = g_ppu_pal;
    char hex[65];
    debug_hex_string(hex, sizeof hex, p, 32);
    char groups[2][256];
    for (int half = 0; half < 2; half++) {
        DebugText g;
        dtext_init(&g, groups[half], sizeof groups[half]);
        for (int k = 0; k < 4; k++) {
            const uint8_t* q = p + half * 16 + k * 4;
            dtext_printf(&g, "%s[\"0x%02X\",\"0x%02X\",\"0x%02X\",\"0x%02X\"]", k ? "," : "", q[0], q[1], q[2], q[3]);
        }
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"universal\":\"0x%02X\",\"bg\":[%s],\"spr\":[%s],\"hex\":\"%s\"}",
                          id, p[0], groups[0], groups[1], hex);
}

void handle_dump_nametables(int id, const char* line) {
    char head[96];
    snprintf(head, sizeof head, "{\"id\":%d,\"ok\":true,\"mirror_mode\":%d,\"hex\":\"", id, mapper_get_mirroring());
    if (!debug_line_begin()) return;
    write_text(head);
    write_hex(g_ppu_nt, sizeof g_ppu_nt);
    write_text("\"}");
    debug_line_end();
}

void handle_read_nametable(int id, const char* line) {
    uint32_t addr = 0x2000;
    if (debug_field_hex(id, line, "addr", &addr) == FIELD_REFUSED) return;
    if (addr != 0x2000 && addr != 0x2400 && addr != 0x2800 && addr != 0x2C00) {
        debug_send_error(id, "addr must be 0x2000/0x2400/0x2800/0x2C00");
        return;
    }
    const size_t BUF = 4096;
    DebugText t;
    if (!dtext_alloc(id, &t, BUF)) return;
    const uint8_t* nt = g_ppu_nt + (addr - 0x2000);
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"width\":32,\"height\":30,\"tiles\":\"", id, addr);
    dtext_hex(&t, nt, 960);
    dtext_printf(&t, "\",\"attributes\":\"");
    dtext_hex(&t, nt + 960, 64);
    dtext_printf(&t, "\"}");
    dtext_send_free(&t);
}

void handle_read_oam(int id, const char* line) {
    const size_t BUF = 32768;
    DebugText t;
    if (!dtext_alloc(id, &t, BUF)) return;
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"sprite_size\":%d,\"sprites\":[", id, (g_ppu.ctrl & 0x20) ? 16 : 8);
    for (int i = 0; i < 64 && t.len < 32000; i++) {
        const uint8_t* e = g_ppu_oam + i * 4;
        dtext_printf(&t,
                     "%s{\"i\":%d,\"x\":%d,\"y\":%d,\"tile\":\"0x%02X\",\"attr\":\"0x%02X\",\"palette\":%d,"
                     "\"priority\":%d,\"flip_h\":%d,\"flip_v\":%d,\"visible\":%d}",
                     i ? "," : "", i, e[3], e[0], e[1], e[2], e[2] & 3, (e[2] >> 5) & 1, (e[2] >> 6) & 1,
                     (e[2] >> 7) & 1, e[0] < 239 ? 1 : 0);
    }
    dtext_printf(&t, "]}");
    dtext_send_free(&t);
}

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
    // The reply can reach about 50 KB (full pattern memory with tiles): it is
    // written in pieces, never through a fixed-size format buffer.
    char head[96];
    snprintf(head, sizeof head, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"len\":%d,\"hex\":\"", id, addr,
             static_cast<int>(len));
    if (!debug_line_begin()) return;
    write_text(head);
    write_hex(bytes, static_cast<size_t>(len));
    if (!decode) {
        write_text("\"}");
        debug_line_end();
        return;
    }
    write_text("\",\"tiles\":[");
    int tiles = static_cast<int>(len / 16);
    for (int tile = 0; tile < tiles; tile++) {
        const uint8_t* tb = bytes + tile * 16;
        char text[68];
        int n = 0;
        if (tile) text[n++] = ',';
        text[n++] = '"';
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                text[n++] = static_cast<char>('0' + (((tb[y] >> (7 - x)) & 1) | (((tb[y + 8] >> (7 - x)) & 1) << 1)));
        text[n++] = '"';
        debug_line_write(text, static_cast<size_t>(n));
    }
    write_text("]}");
    debug_line_end();
}

void handle_scroll_trace(int id, const char* line) {
    int count = 0, head = 0;
    runtime_get_scroll_trace(&count, &head);
    const ScrollTraceEntry* ring = runtime_get_scroll_trace_buf();
    char list[4200];
    DebugText t;
    dtext_init(&t, list, sizeof list);
    dtext_printf(&t, "[");
    if (ring && count > 0) {
        int n = count < PPU_SCROLL_TRACE_LEN ? count : PPU_SCROLL_TRACE_LEN;
        int first = count < PPU_SCROLL_TRACE_LEN
                        ? 0
                        : ((head % PPU_SCROLL_TRACE_LEN) + PPU_SCROLL_TRACE_LEN) % PPU_SCROLL_TRACE_LEN;
        for (int k = 0; k < n && t.len < 4016; k++) {
            const ScrollTraceEntry& e = ring[(first + k) % PPU_SCROLL_TRACE_LEN];
            dtext_printf(&t, "%s{\"f\":%llu,\"v\":%d,\"w\":\"%s\"}", k ? "," : "",
                         static_cast<unsigned long long>(e.frame), e.value, e.latch ? "Y" : "X");
        }
    }
    dtext_printf(&t, "]");
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"count\":%d,\"t\":\"0x%04X\",\"fine_x\":%d,\"scroll_2005_complete\":%d,\"entries\":%"
        "s}",
        id, count, g_ppu.t, g_ppu.fine_x, g_ppu.scroll_from_t_valid, list);
}

void handle_call_stack(int id, const char* line) {
    int n = static_cast<int>(limit(g_recomp_stack_top, 0, RECOMP_STACK_DEPTH));
    size_t size = (30 * static_cast<size_t>(n) > 1792 ? 30 * static_cast<size_t>(n) : 1792) + 256;
    char* buf = static_cast<char*>(malloc(size));
    if (!buf) {
        debug_send_error(id, "OOM");
        return;
    }
    DebugText t;
    dtext_init(&t, buf, size);
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"depth\":%d,\"stack\":[", id, n);
    for (int k = n - 1; k >= 0 && t.len < size - 2; k--)
        dtext_printf(&t, "%s\"%s\"", k == n - 1 ? "" : ",", g_recomp_stack[k] ? g_recomp_stack[k] : "(null)");
    dtext_printf(&t, "]}");
    dtext_send_free(&t);
}

namespace {

const char* miss_class_name(uint8_t cls) {
    if (cls == 0) return "ZERO_FILLED";
    if (cls == 1) return "RTS_STUB";
    return "CODE";
}

// n bytes as "%02X" separated by single spaces.
void spaced_hex(char* out, size_t size, const uint8_t* bytes, int n) {
    DebugText t;
    dtext_init(&t, out, size);
    for (int k = 0; k < n; k++) dtext_printf(&t, "%s%02X", k ? " " : "", bytes[k]);
}

}  // namespace

void handle_dispatch_miss_info(int id, const char* line) {
    char stack_bytes[64];
    spaced_hex(stack_bytes, sizeof stack_bytes, g_miss_last_stack_bytes, 16);

    char unique[256];
    DebugText u;
    dtext_init(&u, unique, sizeof unique);
    dtext_printf(&u, "[");
    int ucount = static_cast<int>(limit(g_miss_unique_count, 0, DISPATCH_MISS_UNIQUE));
    for (int k = 0; k < ucount; k++) dtext_printf(&u, "%s\"$%04X\"", k ? "," : "", g_miss_unique_addrs[k]);
    dtext_printf(&u, "]");
    if (u.len == sizeof unique - 1) unique[u.len - 1] = ']';

    const size_t RING_BUF = 8192;
    char* ring = static_cast<char*>(malloc(RING_BUF));
    if (!ring) {
        debug_send_error(id, "alloc failed");
        return;
    }
    DebugText r;
    dtext_init(&r, ring, RING_BUF);
    dtext_printf(&r, "[");
    int count = static_cast<int>(limit(g_miss_ring_count, 0, DISPATCH_MISS_RING));
    int head = static_cast<int>(limit(g_miss_ring_head, 0, DISPATCH_MISS_RING - 1));
    int start = (head - count + DISPATCH_MISS_RING) % DISPATCH_MISS_RING;
    for (int k = 0; k < count && r.len < 7681; k++) {
        const DispatchMissEntry& e = g_miss_ring[(start + k) % DISPATCH_MISS_RING];
        char target[32], stack[64];
        spaced_hex(target, sizeof target, e.target_bytes, 8);
        spaced_hex(stack, sizeof stack, e.stack_bytes, 16);
        dtext_printf(&r,
                     "%s{\"addr\":\"$%04X\",\"bank\":%d,\"frame\":%llu,\"target\":\"%s\",\"target_bytes\":\"%s\","
                     "\"A\":\"$%02X\",\"X\":\"$%02X\",\"Y\":\"$%02X\",\"P\":\"$%02X\",\"S\":\"$%02X\","
                     "\"call_site\":\"$%04X\",\"caller\":\"%.63s\",\"caller2\":\"%.63s\",\"stack_bytes\":\"%s\"}",
                     k ? "," : "", e.address, e.bank, static_cast<unsigned long long>(e.frame), miss_class_name(e.cls),
                     target, e.a, e.x, e.y, e.p, e.s, e.call_site, e.caller, e.caller2, stack);
    }
    dtext_printf(&r, "]");
    if (r.len == RING_BUF - 1) ring[r.len - 1] = ']';

    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"total_misses\":%u,\"last_addr\":\"$%04X\",\"last_bank\":%d,\"last_frame\":%llu,"
        "\"last_caller\":\"%.63s\",\"last_stack2\":\"%.63s\",\"last_sp\":\"$%02X\",\"stack_bytes\":\"%s\","
        "\"unique_misses\":%s,\"ring\":%s}",
        id, g_miss_count_any, g_miss_last_addr, g_miss_last_bank, static_cast<unsigned long long>(g_miss_last_frame),
        g_miss_last_caller, g_miss_last_stack2, g_miss_last_sp, stack_bytes, unique, ring);
    free(ring);
}

void handle_screenshot(int id, const char* line) {
    char name[512];
    char path[256];
    if (json_get_str(line, "path", path, sizeof path)) {
        snprintf(name, sizeof name, "%s", path);
    } else {
        snprintf(name, sizeof name, "%s_shot_%04llu.png", safe_name(tools_game_name()), frame_now());
    }
    if (!screenshot_save(name)) {
        debug_send_error(id, "screenshot could not be written");
        return;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\"}", id, name);
}

void handle_quit(int id, const char* line) {
    debug_send_ok(id);
    debug_server_shutdown();
    exit(0);
}
