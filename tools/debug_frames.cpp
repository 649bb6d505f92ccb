// Debug commands that read the frame history: one record, a byte range of a
// record, spans of records, the first failed verify result, and differences
// between records or between a record and the live machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/nes.h"
#include "tools/debug_internal.h"

namespace {

constexpr int MAX_SPAN = 200;
constexpr int MAX_DIFFS = 256;

// The held record of frame whose slot carries that frame number, else null.
const FrameRecord* matching_record(int64_t frame) {
    if (!debug_ring_holds(frame)) return nullptr;
    if (debug_ring_slot_frame(static_cast<uint64_t>(frame)) != static_cast<uint32_t>(frame)) return nullptr;
    // The slot is found by the frame modulo the ring size, so a slot since reused by a later
    // frame, or one whose key was written over (its frame reads as 0), fails the comparison. The
    // frame is compared in 32 bits, as the slot keeps it.
    return debug_ring_slot(static_cast<uint64_t>(frame));
}

// The same for readers of the record's fields alone.
const FrameRecord* matching_fields(int64_t frame) {
    if (!debug_ring_holds(frame)) return nullptr;
    if (debug_ring_slot_frame(static_cast<uint64_t>(frame)) != static_cast<uint32_t>(frame)) return nullptr;
    // Each call refills one shared buffer, so a caller must finish with a record before asking for
    // the next one; send_span does this by handing each record to its entry function at once.
    return debug_ring_slot_fields(static_cast<uint64_t>(frame));
}

// The held record of frame, else null after a "frame not in buffer" or
// "frame record mismatch" reply.
const FrameRecord* held_record(int id, int64_t frame) {
    // The two checks give different replies: a frame outside the held window is "not in buffer",
    // and a frame inside it whose slot holds another frame is "mismatch".
    if (!debug_ring_holds(frame)) {
        debug_send_error(id, "frame not in buffer");
        return nullptr;
    }
    const FrameRecord* r = matching_record(frame);
    if (!r) debug_send_error(id, "frame record mismatch");
    return r;
}

// First 16 game bytes as 32 lower-case hexadecimal digits.
std::string game_data_hex(const FrameRecord* r) { return debug_hex(r->game_data, 16); }

std::string h2(unsigned v) { return debug_hex_num(v, 2); }
std::string h4(unsigned v) { return debug_hex_num(v, 4); }

// The routine name a record keeps (up to its NUL, never past the field).
std::string last_func(const FrameRecord* r) { return std::string(r->last_func, strnlen(r->last_func, 31)); }

// Maps an address onto the parts of a record. 0x0000-0x07FF is work RAM, and up to 0x1FFF it is
// mirrored (0x0A05 reads ram[0x205]). Then come cartridge RAM at 0x6000-0x7FFF, name tables from
// 0x2000, the palette at 0x3F00-0x3F1F, sprite memory at 0xFE00-0xFEFF and pattern memory at
// 0x10000-0x11FFF. Every other address, such as 0x3000-0x3EFF, reads 0.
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
    // FIELD_REFUSED means the field reader has already replied. A field that is not given keeps
    // its -1 and gets the "missing start/end" reply.
    if (debug_field_dec(id, line, "start", start) == FIELD_REFUSED) return 0;
    if (debug_field_dec(id, line, "end", end) == FIELD_REFUSED) return 0;
    if (*start < 0 || *end < 0) {
        debug_send_error(id, "missing start/end");
        return 0;
    }
    // The span includes both ends, so start 10 and end 209 gives 200 entries and end 210 is
    // refused. An end before its start passes this check and gets an empty list.
    if (*end - *start >= MAX_SPAN) {
        debug_send_error(id, "max 200 frames per request");
        return 0;
    }
    return 1;
}

struct RegionDiff {
    const char* region;
    // ORed, not added: the nt base 0x2000 with offset 0x15 is shown as "2015".
    uint32_t base;  // OR-ed into the offset for the address shown
    const uint8_t* a;
    const uint8_t* b;
    size_t len;
};

// Lists differing bytes of the regions in order, at most MAX_DIFFS in all.
int list_diffs(JsonValue* list, const RegionDiff* regions, int count, const char* name_a, const char* name_b) {
    int listed = 0;
    for (int k = 0; k < count; k++) {
        const RegionDiff& rd = regions[k];
        // The cap is checked in the inner loop, so once 256 bytes are listed the later regions add
        // nothing. The count returned is what was listed, not every byte that differs.
        for (size_t off = 0; off < rd.len && listed < MAX_DIFFS; off++) {
            if (rd.a[off] == rd.b[off]) continue;
            JsonValue d = JsonValue::object();
            d["addr"] = h4(static_cast<unsigned>(off | rd.base));
            d["region"] = rd.region;
            // The caller names the two sides, as "a"/"b" for two records or "current"/"historical"
            // for the live machine against a record.
            d[name_a] = h2(rd.a[off]);
            d[name_b] = h2(rd.b[off]);
            list->push_back(std::move(d));
            listed++;
        }
    }
    return listed;
}

}  // namespace

// Each byte goes through record_byte on its own. A range that crosses the bounds of a region
// therefore mixes memories, and its unmapped bytes read as 0.
void handle_read_frame_ram(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    uint32_t addr;
    int len;
    // The upper bound of 256 matches the bytes buffer below.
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
    // The addition is done in 64 bits, so a range past 0xFFFF goes on into the pattern-memory
    // window instead of wrapping: addr 0xFFFF with len 2 reads its second byte from chr[0].
    for (int k = 0; k < len; k++) bytes[k] = record_byte(r, static_cast<uint64_t>(addr) + static_cast<uint64_t>(k));
    JsonValue v = debug_reply(id);
    v["frame"] = static_cast<int>(frame);
    v["addr"] = h4(addr);
    v["len"] = len;
    v["hex"] = debug_hex(bytes, static_cast<size_t>(len));
    debug_send_json(v);
}

void handle_get_frame(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    const FrameRecord* r = held_record(id, frame);
    if (!r) return;
    const MapperState& m = r->mapper;
    JsonValue v = debug_reply(id);
    v["frame"] = r->frame;
    v["verify_pass"] = r->verify_pass;
    v["diff_count"] = r->diff_count;
    // The registers are sent as two hex digits. The flags N, V, D, I, Z and C go out as the record
    // keeps them.
    v["cpu"] = JsonValue{{"A", h2(r->a)}, {"X", h2(r->x)}, {"Y", h2(r->y)}, {"S", h2(r->s)}, {"P", h2(r->p)},
                         {"N", r->n},     {"V", r->v},     {"D", r->d},     {"I", r->i},     {"Z", r->z},
                         {"C", r->c}};
    v["ppu"] = JsonValue{{"ctrl", h2(r->ppuctrl)},
                         {"mask", h2(r->ppumask)},
                         {"status", h2(r->ppustatus)},
                         {"oamaddr", h2(r->oamaddr)},
                         {"scroll_x", r->ppuscroll_x},
                         {"scroll_y", r->ppuscroll_y},
                         {"ppuaddr", h4(r->ppuaddr)},
                         {"addr_latch", r->addr_latch},
                         {"scroll_latch", r->scroll_latch},
                         {"data_buf", h2(r->ppudata_buf)},
                         {"hud_sx", r->ppuscroll_x_hud},
                         {"hud_sy", r->ppuscroll_y_hud},
                         {"hud_ctrl", h2(r->ppuctrl_hud)},
                         {"spr0_active", r->spr0_split_active},
                         {"spr0_reads", r->spr0_reads}};
    v["timing"] = JsonValue{{"ops_count", static_cast<unsigned>(r->ops_count)}, {"vblank_depth", r->vblank_depth}};
    v["bank"] = r->bank;
    JsonValue regs = JsonValue::array();
    for (int k = 0; k < 8; k++) regs.push_back(m.mmc3_regs[k]);
    // The MMC1 and MMC3 fields are all sent whatever the mapper type, so a reader picks the ones
    // that "type" makes relevant.
    v["mapper"] = JsonValue{{"type", static_cast<int>(m.mapper_number)},
                            {"shift_reg", m.mmc1_shift},
                            {"shift_count", static_cast<int>(m.mmc1_writes)},
                            {"ctrl", m.mmc1_control},
                            {"chr0", m.mmc1_chr0},
                            {"chr1", m.mmc1_chr1},
                            {"prg_reg", m.mmc1_prg},
                            {"mirror", static_cast<int>(m.mirroring)},
                            {"mmc3_bank_sel", m.mmc3_bank_select},
                            {"mmc3_regs", std::move(regs)},
                            {"mmc3_irq_latch", m.mmc3_irq_latch},
                            {"mmc3_irq_counter", m.mmc3_irq_counter},
                            {"mmc3_irq_reload", static_cast<int>(m.mmc3_irq_reload)},
                            {"mmc3_irq_enabled", static_cast<int>(m.mmc3_irq_enabled)}};
    v["buttons1"] = h2(r->buttons1);
    v["buttons2"] = h2(r->buttons2);
    v["ctrl_shift1"] = h2(r->ctrl_shift1);
    v["ctrl_shift2"] = h2(r->ctrl_shift2);
    v["ctrl_strobe"] = r->ctrl_strobe;
    v["game_data"] = game_data_hex(r);
    // Only the first 256 bytes of work RAM, the zero page, are sent here; read_frame_ram reaches
    // the rest.
    v["ram_zp"] = debug_hex(r->ram, 256);
    v["last_func"] = last_func(r);
    debug_send_json(v);
}

namespace {

// One span entry: the held record r of frame f, or a placeholder when r is
// null (the frame is not held).
using SpanEntry = JsonValue (*)(int64_t f, const FrameRecord* r);

// Replies {"id":N,"ok":true,"<key>":[entries of the "start".."end" span]}.
void send_span(int id, const char* line, const char* key, SpanEntry entry) {
    int64_t start, end;
    if (!read_span(id, line, &start, &end)) return;
    JsonValue v = debug_reply(id);
    JsonValue& list = v[key] = JsonValue::array();
    // A frame that is not held, or whose slot holds another frame, gives a null record, and the
    // entry function then writes its placeholder. This way the list keeps one entry per frame from
    // start to end.
    for (int64_t f = start; f <= end; f++) list.push_back(entry(f, matching_fields(f)));
    debug_send_json(v);
}

// A frame that is not held is still listed, with "available": false, so the client can see the
// gaps.
JsonValue range_entry(int64_t f, const FrameRecord* r) {
    if (!r) return JsonValue{{"frame", static_cast<int>(f)}, {"available", false}};
    return JsonValue{{"frame", r->frame},
                     {"verify", r->verify_pass},
                     {"bank", r->bank},
                     {"btn", h2(r->buttons1)},
                     {"game_data", game_data_hex(r)}};
}

// A compact form: short keys, registers as plain numbers, and a default JsonValue for a frame that
// is not held, so that position k in "ts" is still frame start + k.
JsonValue timeseries_entry(int64_t, const FrameRecord* r) {
    if (!r) return JsonValue();
    return JsonValue{{"f", r->frame},         {"v", r->verify_pass},  {"a", r->a},
                     {"x", r->x},             {"y", r->y},            {"ctrl", r->ppuctrl},
                     {"mask", r->ppumask},    {"sx", r->ppuscroll_x}, {"sy", r->ppuscroll_y},
                     {"bk", r->bank},         {"btn", r->buttons1},   {"gd", game_data_hex(r)}};
}

}  // namespace

void handle_frame_range(int id, const char* line) { send_span(id, line, "frames", range_entry); }

void handle_frame_timeseries(int id, const char* line) { send_span(id, line, "ts", timeseries_entry); }

// The scan reads only each slot's stored frame number and verify result, and it decodes a record
// only for the first match. A verify_pass of 0 is a failure, 1 a pass, and -1 means no verify
// result was recorded.
void handle_first_failure(int id, const char* line) {
    uint64_t count = debug_ring_count();
    if (debug_ring()) {
        // count is one past the newest recorded frame, so the scan runs from the oldest held frame
        // to the newest, in order.
        for (uint64_t f = debug_ring_oldest(); f < count; f++) {
            if (debug_ring_slot_frame(f) != static_cast<uint32_t>(f) || debug_ring_slot_verify(f) != 0) continue;
            const FrameRecord* r = debug_ring_slot_fields(f);
            JsonValue v = debug_reply(id);
            v["frame"] = r->frame;
            v["diff_count"] = r->diff_count;
            debug_send_json(v);
            return;
        }
    }
    JsonValue v = debug_reply(id);
    // A frame of -1 is sent both when no frame failed and when no ring is allocated.
    v["frame"] = -1;
    v["message"] = "no failures found";
    debug_send_json(v);
}

void handle_frame_diff(int id, const char* line) {
    if (!debug_ring()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    // A negative value counts as not given. Without frame_b the reply lists the verify divergences
    // stored with frame; with it, the reply compares the memories of the two records.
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
        JsonValue v = debug_reply(id);
        v["frame"] = r->frame;
        v["verify_pass"] = r->verify_pass;
        v["diff_count"] = r->diff_count;
        JsonValue& diffs = v["diffs"] = JsonValue::array();
        // diff_count can be larger than the number of divergences the record stores, so the list
        // is clamped to 0..DEBUG_MAX_VERIFY_DIFFS. With a diff_count of 500 only that maximum is
        // listed, while "diff_count" still reports 500.
        int n =
            r->diff_count < 0 ? 0 : (r->diff_count > DEBUG_MAX_VERIFY_DIFFS ? DEBUG_MAX_VERIFY_DIFFS : r->diff_count);
        for (int k = 0; k < n; k++)
            diffs.push_back(JsonValue{
                {"addr", h4(r->diffs[k].addr)}, {"mine", h2(r->diffs[k].mine)}, {"theirs", h2(r->diffs[k].theirs)}});
        v["last_func"] = last_func(r);
        debug_send_json(v);
        return;
    }
    if (!debug_ring_holds(frame) || !debug_ring_holds(frame_b)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    // debug_ring_slot hands out its two buffers in turn, so ra and rb stay apart. A third read
    // before both are used would write over ra.
    const FrameRecord* ra = matching_record(frame);
    const FrameRecord* rb = matching_record(frame_b);
    if (!ra || !rb) {
        debug_send_error(id, "frame record mismatch");
        return;
    }
    JsonValue v = debug_reply(id);
    v["frame_a"] = ra->frame;
    v["frame_b"] = rb->frame;
    JsonValue& diffs = v["diffs"] = JsonValue::array();
    // Cartridge RAM and pattern memory are not compared here; only these four regions are, in this
    // order.
    const RegionDiff regions[] = {
        {"ram", 0x0000, ra->ram, rb->ram, sizeof ra->ram},
        {"nt", 0x2000, ra->nt, rb->nt, sizeof ra->nt},
        {"pal", 0x3F00, ra->pal, rb->pal, sizeof ra->pal},
        {"oam", 0xFE00, ra->oam, rb->oam, sizeof ra->oam},
    };
    // total_diffs is capped at 256 by list_diffs.
    v["total_diffs"] = list_diffs(&diffs, regions, 4, "a", "b");
    debug_send_json(v);
}

// Compares the live machine's memories, as "current", with a held record's, as "historical", for
// one region or for all four.
void handle_memory_diff(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    if (!debug_ring()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    const FrameRecord* r = held_record(id, frame);
    if (!r) return;
    std::string region;
    // "all", "nt", "pal" and "oam" choose their regions, and any other value falls to work RAM.
    debug_field_text(line, "region", &region);
    const char* which = region.c_str();
    // The live arrays are the same size as the record's fields, which the history's static_asserts
    // require, so sizeof of the record field bounds both sides.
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
    JsonValue v = debug_reply(id);
    v["frame"] = r->frame;
    // The list is built apart from the reply and moved in afterwards; total_diffs is the number
    // listed, at most 256.
    JsonValue diffs = JsonValue::array();
    const int listed = list_diffs(&diffs, chosen, count, "current", "historical");
    v["diffs"] = std::move(diffs);
    v["total_diffs"] = listed;
    debug_send_json(v);
}
