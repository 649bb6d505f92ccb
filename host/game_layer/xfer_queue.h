// The game's PPU transfer queue: a 256-byte ring at XFER_QUEUE, read from
// XFER_QUEUE_RD up to XFER_QUEUE_WR by the NMI. A record is a first byte
// (up to $F9: bit 7 a flag and the data length in bits 0-6; above $F9 a
// command), two bytes (the PPU address high and low, or the command's
// parameters) and then its data bytes. The one walker of the records and the
// one writer of new ones (text patterns, the mantra auto-fill, the dump).
#pragma once

#include <cstdint>

struct XferRecord {
    uint8_t pos;    // offset of the first byte in the ring
    uint8_t first;  // the first byte
    uint8_t b1, b2;
    uint8_t data;   // offset of the first data byte
    int data_len;   // 0 for a command
};

// Visits each unread record in order, at most 256; stops early when visit
// returns 0. The records visited.
int xfer_queue_walk(uint8_t* ram, int (*visit)(uint8_t* ram, const XferRecord& record, void* ctx), void* ctx);
// Unread bytes between the read and write indexes.
int xfer_queue_unread(const uint8_t* ram);
// Appends one record of tile data for PPU address ppu at the write index and
// moves the index past it (the caller checked the room).
void xfer_queue_append(uint8_t* ram, uint16_t ppu, const uint8_t* data, int len);
// The text patterns (overrides/text_override.h) over each record's data.
void xfer_queue_apply_text(uint8_t* ram);
// Prints the unread records on standard output (a debugging aid).
void xfer_queue_dump(uint8_t* ram);
