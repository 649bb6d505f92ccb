// Debug commands that read the frame history: one record, a byte range of a
// record, spans of records, the first failed verify result, and differences
// between records or between a record and the live machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/nes.h"
#include "tools/debug_internal.h"

namespace {

constexpr size_t GET_FRAME_BUF = 5120;
constexpr size_t FRAME_RANGE_BUF = 51456;
constexpr size_t TIMESERIES_BUF = 64256;
constexpr size_t FRAME_DIFF_ONE_BUF = 8192;
constexpr size_t DIFF_BUF = 65536;
constexpr int MAX_SPAN = 200;
constexpr int MAX_DIFFS = 256;

// The held record of frame whose slot carries that frame number, else null.
const FrameRecord* matching_record(int64_t frame) {
    if (!debug_ring_holds(frame)) return nullptr;
    if (debug_ring_slot_frame(static_cast<uint64_t>(frame)) != static_cast<uint32_t>(frame)) return nullptr;
    return debug_ring_slot(static_cast<uint64_t>(frame));
}

// The same for readers of the record's fields alone.
const FrameRecord* matching_fields(int64_t frame) {
    if (!debug_ring_holds(frame)) return nullptr;
    if (debug_ring_slot_frame(static_cast<uint64_t>(frame)) != static_cast<uint32_t>(frame)) return nullptr;
    return debug_ring_slot_fields(static_cast<uint64_t>(frame));
}

// The held record of frame, else null after a "frame not in buffer" or
// "frame record mismatch" reply.
const FrameRecord* held_record(int id, int64_t frame) {
    if (!debug_ring_holds(frame)) {
        debug_send_error(id, "frame not in buffer");
        return nullptr;
    }
    const FrameRecord* r = matching_record(frame);
    if (!r) debug_send_error(id, "frame record mismatch");
    return r;
}

// First 16 game bytes as 32 lower-case hexadecimal digits.
void game_data_hex(const FrameRecord* r, char out[33]) { debug_hex_string(out, 33, r->game_data, 16); }

uint8_t record_byte(const FrameRecord* r, uint64_t a) {
    if (a <= 0x07FF) return r->ram[a];
    if (a < 0x2000) return r->ram[a & 0x7FF];
    if (a >= 0x6000 && a <= 0x7FFF) return r->sram[a - 0x6000];
    if (a < 0x3000) return r->nt[a - 0x2000];
    if (a >= 0x3F00 && a <= 0x3F1F) return r->pal[a - 0x3F00];
    if (a >= 0xFE00 && a <= 0xFEFF) return r->oam[a - 0xFE00];
    if (a >= 0x10000 && a <= 0x11FFF) return r->chr[a - 0x10000];
    return 0;
}

// Reads "start" and "end" and checks them; 0 after an error reply.
int read_span(int id, const char* line, int64_t* start, int64_t* end) {
    *start = -1;
    *end = -1;
    if (debug_field_dec(id, line, "start", start) == FIELD_REFUSED) return 0;
    if (debug_field_dec(id, line, "end", end) == FIELD_REFUSED) return 0;
    if (*start < 0 || *end < 0) {
        debug_send_error(id, "missing start/end");
        return 0;
    }
    if (*end - *start >= MAX_SPAN) {
        debug_send_error(id, "max 200 frames per request");
        return 0;
    }
    return 1;
}

struct RegionDiff {
    const char* region;
    uint32_t base;  // OR-ed into the offset for the address shown
    const uint8_t* a;
    const uint8_t* b;
    size_t len;
};

// Lists differing bytes of the regions in order, at most MAX_DIFFS in all.
int list_diffs(DebugText* t, const RegionDiff* regions, int count, const char* name_a, const char* name_b) {
    int listed = 0;
    for (int k = 0; k < count; k++) {
        const RegionDiff& rd = regions[k];
        for (size_t off = 0; off < rd.len && listed < MAX_DIFFS; off++) {
            if (rd.a[off] == rd.b[off]) continue;
            dtext_printf(t, "%s{\"addr\":\"0x%04X\",\"region\":\"%s\",\"%s\":\"0x%02X\",\"%s\":\"0x%02X\"}",
                         listed ? "," : "", static_cast<unsigned>(off | rd.base), rd.region, name_a, rd.a[off], name_b,
                         rd.b[off]);
            listed++;
        }
    }
    return listed;
}

}  // namespace

void handle_read_frame_ram(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    uint32_t addr;
    int len;
    if (!debug_field_addr_len(id, line, &addr, &len, 1, 256)) return;
    if (!debug_ring()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    if (!debug_ring_holds(frame)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const FrameRecord* r = debug_ring_slot(static_cast<uint64_t>(frame));
    uint8_t bytes[256];
    for (int k = 0; k < len; k++) bytes[k] = record_byte(r, static_cast<uint64_t>(addr) + static_cast<uint64_t>(k));
    char hex[513];
    debug_hex_string(hex, sizeof hex, bytes, static_cast<size_t>(len));
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%d,\"addr\":\"0x%04X\",\"len\":%d,\"hex\":\"%s\"}", id,
                          static_cast<int>(frame), addr, len, hex);
}

void handle_get_frame(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    const FrameRecord* r = held_record(id, frame);
    if (!r) return;
    DebugText t;
    if (!dtext_alloc(id, &t, GET_FRAME_BUF)) return;
    char gd[33];
    game_data_hex(r, gd);
    char zp[513];
    debug_hex_string(zp, sizeof zp, r->ram, 256);
    const MapperState& m = r->mapper;
    dtext_printf(&t,
                 "{\"id\":%d,\"ok\":true,\"frame\":%u,\"verify_pass\":%d,\"diff_count\":%d,"
                 "\"cpu\":{\"A\":\"0x%02X\",\"X\":\"0x%02X\",\"Y\":\"0x%02X\",\"S\":\"0x%02X\",\"P\":\"0x%02X\","
                 "\"N\":%d,\"V\":%d,\"D\":%d,\"I\":%d,\"Z\":%d,\"C\":%d},",
                 id, r->frame, r->verify_pass, r->diff_count, r->a, r->x, r->y, r->s, r->p, r->n, r->v, r->d, r->i,
                 r->z, r->c);
    dtext_printf(&t,
                 "\"ppu\":{\"ctrl\":\"0x%02X\",\"mask\":\"0x%02X\",\"status\":\"0x%02X\",\"oamaddr\":\"0x%02X\","
                 "\"scroll_x\":%d,\"scroll_y\":%d,\"ppuaddr\":\"0x%04X\",\"addr_latch\":%d,\"scroll_latch\":%d,"
                 "\"data_buf\":\"0x%02X\",\"hud_sx\":%d,\"hud_sy\":%d,\"hud_ctrl\":\"0x%02X\",\"spr0_active\":%d,"
                 "\"spr0_reads\":%d},\"timing\":{\"ops_count\":%u,\"vblank_depth\":%d},\"bank\":%d,",
                 r->ppuctrl, r->ppumask, r->ppustatus, r->oamaddr, r->ppuscroll_x, r->ppuscroll_y, r->ppuaddr,
                 r->addr_latch, r->scroll_latch, r->ppudata_buf, r->ppuscroll_x_hud, r->ppuscroll_y_hud, r->ppuctrl_hud,
                 r->spr0_split_active, r->spr0_reads, static_cast<unsigned>(r->ops_count), r->vblank_depth, r->bank);
    dtext_printf(&t,
                 "\"mapper\":{\"type\":%d,\"shift_reg\":%d,\"shift_count\":%d,\"ctrl\":%d,\"chr0\":%d,\"chr1\":%d,"
                 "\"prg_reg\":%d,\"mirror\":%d,\"mmc3_bank_sel\":%d,\"mmc3_regs\":[%d,%d,%d,%d,%d,%d,%d,%d],"
                 "\"mmc3_irq_latch\":%d,\"mmc3_irq_counter\":%d,\"mmc3_irq_reload\":%d,\"mmc3_irq_enabled\":%d},",
                 static_cast<int>(m.mapper_number), m.mmc1_shift, static_cast<int>(m.mmc1_writes), m.mmc1_control,
                 m.mmc1_chr0, m.mmc1_chr1, m.mmc1_prg, static_cast<int>(m.mirroring), m.mmc3_bank_select,
                 m.mmc3_regs[0], m.mmc3_regs[1], m.mmc3_regs[2], m.mmc3_regs[3], m.mmc3_regs[4], m.mmc3_regs[5],
                 m.mmc3_regs[6], m.mmc3_regs[7], m.mmc3_irq_latch, m.mmc3_irq_counter,
                 static_cast<int>(m.mmc3_irq_reload), static_cast<int>(m.mmc3_irq_enabled));
    dtext_printf(
        &t,
        "\"buttons1\":\"0x%02X\",\"buttons2\":\"0x%02X\",\"ctrl_shift1\":\"0x%02X\",\"ctrl_shift2\":\"0x%02X\","
        "\"ctrl_strobe\":%d,\"game_data\":\"%s\",\"ram_zp\":\"%s\",\"last_func\":\"%.31s\"}",
        r->buttons1, r->buttons2, r->ctrl_shift1, r->ctrl_shift2, r->ctrl_strobe, gd, zp, r->last_func);
    dtext_send_free(&t);
}

namespace {

// Writes one span entry: the held record r of frame f, or a placeholder when
// r is null (the frame is not held).
using SpanEntry = void (*)(DebugText* t, const char* sep, int64_t f, const FrameRecord* r);

// Replies {"id":N,"ok":true,"<key>":[entries of the "start".."end" span]}.
void send_span(int id, const char* line, size_t cap, const char* key, SpanEntry entry) {
    int64_t start, end;
    if (!read_span(id, line, &start, &end)) return;
    DebugText t;
    if (!dtext_alloc(id, &t, cap)) return;
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"%s\":[", id, key);
    for (int64_t f = start; f <= end; f++) entry(&t, f == start ? "" : ",", f, matching_fields(f));
    dtext_printf(&t, "]}");
    dtext_send_free(&t);
}

void range_entry(DebugText* t, const char* sep, int64_t f, const FrameRecord* r) {
    if (!r) {
        dtext_printf(t, "%s{\"frame\":%d,\"available\":false}", sep, static_cast<int>(f));
        return;
    }
    char gd[33];
    game_data_hex(r, gd);
    dtext_printf(t, "%s{\"frame\":%u,\"verify\":%d,\"bank\":%d,\"btn\":\"0x%02X\",\"game_data\":\"%s\"}", sep, r->frame,
                 r->verify_pass, r->bank, r->buttons1, gd);
}

void timeseries_entry(DebugText* t, const char* sep, int64_t, const FrameRecord* r) {
    if (!r) {
        dtext_printf(t, "%snull", sep);
        return;
    }
    char gd[33];
    game_data_hex(r, gd);
    dtext_printf(t,
                 "%s{\"f\":%u,\"v\":%d,\"a\":%d,\"x\":%d,\"y\":%d,\"ctrl\":%d,\"mask\":%d,\"sx\":%d,\"sy\":%d,"
                 "\"bk\":%d,\"btn\":%d,\"gd\":\"%s\"}",
                 sep, r->frame, r->verify_pass, r->a, r->x, r->y, r->ppuctrl, r->ppumask, r->ppuscroll_x,
                 r->ppuscroll_y, r->bank, r->buttons1, gd);
}

}  // namespace

void handle_frame_range(int id, const char* line) { send_span(id, line, FRAME_RANGE_BUF, "frames", range_entry); }

void handle_frame_timeseries(int id, const char* line) { send_span(id, line, TIMESERIES_BUF, "ts", timeseries_entry); }

void handle_first_failure(int id, const char* line) {
    uint64_t count = debug_ring_count();
    if (debug_ring()) {
        for (uint64_t f = debug_ring_oldest(); f < count; f++) {
            if (debug_ring_slot_frame(f) != static_cast<uint32_t>(f) || debug_ring_slot_verify(f) != 0) continue;
            const FrameRecord* r = debug_ring_slot_fields(f);
            debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%u,\"diff_count\":%d}", id, r->frame,
                                  r->diff_count);
            return;
        }
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":-1,\"message\":\"no failures found\"}", id);
}

void handle_frame_diff(int id, const char* line) {
    if (!debug_ring()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    int64_t frame = -1, frame_b = -1;
    if (debug_field_dec(id, line, "frame", &frame) == FIELD_REFUSED) return;
    if (debug_field_dec(id, line, "frame_b", &frame_b) == FIELD_REFUSED) return;
    if (frame < 0) {
        debug_send_error(id, "missing frame (and optionally frame_b)");
        return;
    }
    if (frame_b < 0) {
        const FrameRecord* r = held_record(id, frame);
        if (!r) return;
        DebugText t;
        if (!dtext_alloc(id, &t, FRAME_DIFF_ONE_BUF)) return;
        dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"frame\":%u,\"verify_pass\":%d,\"diff_count\":%d,\"diffs\":[", id,
                     r->frame, r->verify_pass, r->diff_count);
        int n =
            r->diff_count < 0 ? 0 : (r->diff_count > DEBUG_MAX_VERIFY_DIFFS ? DEBUG_MAX_VERIFY_DIFFS : r->diff_count);
        for (int k = 0; k < n && t.len < 8000; k++)
            dtext_printf(&t, "%s{\"addr\":\"0x%04X\",\"mine\":\"0x%02X\",\"theirs\":\"0x%02X\"}", k ? "," : "",
                         r->diffs[k].addr, r->diffs[k].mine, r->diffs[k].theirs);
        dtext_printf(&t, "],\"last_func\":\"%.31s\"}", r->last_func);
        dtext_send_free(&t);
        return;
    }
    if (!debug_ring_holds(frame) || !debug_ring_holds(frame_b)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const FrameRecord* ra = matching_record(frame);
    const FrameRecord* rb = matching_record(frame_b);
    if (!ra || !rb) {
        debug_send_error(id, "frame record mismatch");
        return;
    }
    DebugText t;
    if (!dtext_alloc(id, &t, DIFF_BUF)) return;
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"frame_a\":%u,\"frame_b\":%u,\"diffs\":[", id, ra->frame, rb->frame);
    const RegionDiff regions[] = {
        {"ram", 0x0000, ra->ram, rb->ram, sizeof ra->ram},
        {"nt", 0x2000, ra->nt, rb->nt, sizeof ra->nt},
        {"pal", 0x3F00, ra->pal, rb->pal, sizeof ra->pal},
        {"oam", 0xFE00, ra->oam, rb->oam, sizeof ra->oam},
    };
    int listed = list_diffs(&t, regions, 4, "a", "b");
    dtext_printf(&t, "],\"total_diffs\":%d}", listed);
    dtext_send_free(&t);
}

void handle_memory_diff(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    if (!debug_ring()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    const FrameRecord* r = held_record(id, frame);
    if (!r) return;
    DebugText t;
    if (!dtext_alloc(id, &t, DIFF_BUF)) return;
    char region[16];
    const char* which = json_get_str(line, "region", region, sizeof region) ? region : "";
    const RegionDiff ram = {"ram", 0x0000, g_ram, r->ram, sizeof r->ram};
    const RegionDiff nt = {"nt", 0x2000, g_ppu_nt, r->nt, sizeof r->nt};
    const RegionDiff pal = {"pal", 0x3F00, g_ppu_pal, r->pal, sizeof r->pal};
    const RegionDiff oam = {"oam", 0xFE00, g_ppu_oam, r->oam, sizeof r->oam};
    RegionDiff chosen[4];
    int count = 0;
    if (strcmp(which, "all") == 0) {
        chosen[count++] = ram;
        chosen[count++] = nt;
        chosen[count++] = pal;
        chosen[count++] = oam;
    } else if (strcmp(which, "nt") == 0) {
        chosen[count++] = nt;
    } else if (strcmp(which, "pal") == 0) {
        chosen[count++] = pal;
    } else if (strcmp(which, "oam") == 0) {
        chosen[count++] = oam;
    } else {
        chosen[count++] = ram;
    }
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"frame\":%u,\"diffs\":[", id, r->frame);
    int listed = list_diffs(&t, chosen, count, "current", "historical");
    dtext_printf(&t, "],\"total_diffs\":%d}", listed);
    dtext_send_free(&t);
}
