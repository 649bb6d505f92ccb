/*
 * Reads and writes the game's PPU transfer ring inside the 2 KB RAM image. xfer_queue_walk decodes
 * each unread record from the read index up to the write index, wrapping every offset at 256
 * through uint8_t casts, and hands it to a callback. The text-override pass and the dump are both
 * callbacks over that walk. An append writes at the write index and moves only that index, so the
 * NMI reads the new record on its next pass.
 */
#include "host/game_layer/xfer_queue.h"

#include <cstdio>

#include "game/ram.h"
#include "overrides/text_override.h"

int xfer_queue_walk(uint8_t* ram, int (*visit)(uint8_t* ram, const XferRecord& record, void* ctx), void* ctx) {
    uint8_t pos = ram[XFER_QUEUE_RD], wr = ram[XFER_QUEUE_WR];
    int rec = 0;
    for (; rec < 256 && pos != wr; rec++) {
        XferRecord r;
        r.pos = pos;
        r.first = ram[XFER_QUEUE + pos];
        r.b1 = ram[XFER_QUEUE + (uint8_t)(pos + 1)];
        r.b2 = ram[XFER_QUEUE + (uint8_t)(pos + 2)];
        r.data = (uint8_t)(pos + 3);
        // A command byte above $F9 carries no data, so the next record starts three bytes on; a
        // first byte of $85 gives length 5 and a next record 8 bytes later.
        r.data_len = r.first <= 0xF9 ? (r.first & 0x7F) : 0;
        if (!visit(ram, r, ctx)) return rec + 1;
        pos = (uint8_t)(pos + 3 + r.data_len);
    }
    return rec;
}

// Wraps through uint8_t: read $F0 and write $10 give $20 unread bytes.
int xfer_queue_unread(const uint8_t* ram) { return (uint8_t)(ram[XFER_QUEUE_WR] - ram[XFER_QUEUE_RD]); }

void xfer_queue_append(uint8_t* ram, uint16_t ppu, const uint8_t* data, int len) {
    uint8_t at = ram[XFER_QUEUE_WR];
    ram[XFER_QUEUE + at] = (uint8_t)len;
    ram[XFER_QUEUE + (uint8_t)(at + 1)] = (uint8_t)(ppu >> 8);
    ram[XFER_QUEUE + (uint8_t)(at + 2)] = (uint8_t)ppu;
    for (int i = 0; i < len; i++) ram[XFER_QUEUE + (uint8_t)(at + 3 + i)] = data[i];
    ram[XFER_QUEUE_WR] = (uint8_t)(at + 3 + len);
}

void xfer_queue_apply_text(uint8_t* ram) {
    if (text_override_pattern_count() == 0) return;
    xfer_queue_walk(
        ram,
        [](uint8_t* r, const XferRecord& rec, void*) {
            // Patterns work on the ring itself, given the data offset and length, so a record's
            // data may wrap past byte 255.
            text_override_apply_ring(r + XFER_QUEUE, rec.data, rec.data_len);
            return 1;
        },
        nullptr);
}

void xfer_queue_dump(uint8_t* ram) {
    uint8_t rd = ram[XFER_QUEUE_RD], wr = ram[XFER_QUEUE_WR];
    printf("[TextOverride] buffer rd=0x%02x wr=0x%02x\n", rd, wr);
    if (rd == wr) {
        printf("[TextOverride]   (empty)\n");
        return;
    }
    int index = 0;
    xfer_queue_walk(
        ram,
        [](uint8_t* r, const XferRecord& rec, void* ctx) {
            int* n = static_cast<int*>(ctx);
            if (rec.first > 0xF9) {
                printf("[TextOverride]   [%d] SPECIAL 0x%02x param=0x%02x,0x%02x\n", *n, rec.first, rec.b1, rec.b2);
            } else {
                printf("[TextOverride]   [%d] TILES count=%d ppu=0x%04x flags=0x%02x tiles=", *n, rec.data_len,
                       (unsigned)((rec.b1 << 8) | rec.b2), rec.first & 0x80);
                for (int j = 0; j < rec.data_len; j++) printf("%02x ", r[XFER_QUEUE + (uint8_t)(rec.data + j)]);
                printf("\n");
            }
            (*n)++;
            return 1;
        },
        &index);
}
