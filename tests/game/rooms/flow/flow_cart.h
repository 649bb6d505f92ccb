// A synthetic 16-bank MMC1 cartridge with the tables the game flow, the
// room loader and the kernel read: the kernel's queue-command, mask, split
// sprite, fade and pattern-block tables; the room decoder's offsets, the
// builders' and upload jobs' tables; the per-area, stage and spawn-point
// tables of bank 15; area banks 1 and 2 with room tables and room streams;
// bank 3 with the area table, AreaRecords, block tables and neighbour
// tables. Everything else is 0. Header-only and free of the test framework,
// so that the benchmark builds the same image.
//
// Rooms: every stream is one literal followed by 255 copies of the previous
// cell, so room id r of room table t in bank b decodes to a map whose rows
// 0-14 all hold flow_room_id(b, t, r) and whose row 15 is 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/rooms/rooms.h"

constexpr int FLOW_BANKS = 16;
constexpr size_t FLOW_BANK_SIZE = 16384;

// Per-area tables (8 areas).
constexpr uint8_t FLOW_AREA_BANK[8] = {1, 1, 2, 2, 1, 2, 1, 2};   // $DF34
constexpr uint8_t FLOW_AREA_INDEX[8] = {0, 1, 0, 1, 2, 0, 1, 2};  // $DF3C
constexpr uint8_t FLOW_AREA_CHR[8] = {0, 1, 2, 3, 4, 5, 6, 7};    // $DF44
constexpr uint8_t FLOW_AREA_PAL[8] = {3, 4, 0x0A, 5, 6, 7, 8, 9};  // $DF4C
constexpr uint8_t FLOW_AREA_MUSIC[8] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};  // $DF5C
constexpr uint8_t FLOW_STAGE_AREA[6] = {1, 2, 3, 5, 6, 7};         // $DAFE
// Spawn points (8).
constexpr uint8_t FLOW_SPAWN_AREA[8] = {1, 2, 3, 1, 2, 3, 0, 5};   // $DDAD
constexpr uint8_t FLOW_SPAWN_X[8] = {0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0};  // $DDB5
constexpr uint8_t FLOW_SPAWN_Y[8] = {0x90, 0x80, 0x70, 0x60, 0x50, 0x40, 0x30, 0x20};  // $DDBD
constexpr uint8_t FLOW_SPAWN_BSCREEN[8] = {2, 3, 4, 5, 6, 7, 0, 1};  // $DDC5
constexpr uint8_t FLOW_SPAWN_STAGE[8] = {0, 1, 2, 3, 4, 5, 0, 1};    // $DDCD
constexpr uint8_t FLOW_SPAWN_SCREEN[8] = {1, 2, 3, 4, 5, 6, 7, 0};   // $DDD5
constexpr uint8_t FLOW_TILE_WAITS[4] = {3, 0, 5, 7};                 // $E012
constexpr uint8_t FLOW_MASK_ADDRS[8] = {0x60, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38};  // $DA21

// Block id that room id r of room table t in bank b decodes to.
inline uint8_t flow_room_id(int bank, int table, int room) {
    return (uint8_t)(bank << 5 | table << 3 | (room & 7));
}
// Offset of the room table t in an area bank, and of the stream of (t, r).
inline uint16_t flow_room_table_off(int table) { return (uint16_t)(0x0100 + table * 0x20); }
inline uint16_t flow_stream_off(int table, int room) { return (uint16_t)(0x1000 + (table * 8 + (room & 7)) * 0x80); }
// CPU address of bank 3 data: neighbour table of area a.
inline uint16_t flow_neighbor_off(int area) { return (uint16_t)(0x0400 + area * 0x20); }

struct FlowImage {
    std::vector<uint8_t> prg;  // FLOW_BANKS x 16 KB
};

inline void flow_put(FlowImage& im, int bank, uint16_t addr, const uint8_t* data, size_t len) {
    size_t off = (size_t)bank * FLOW_BANK_SIZE + (addr & 0x3FFF);
    memcpy(&im.prg[off], data, len);
}
inline void flow_put(FlowImage& im, int bank, uint16_t addr, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> v(bytes);
    flow_put(im, bank, addr, v.data(), v.size());
}
inline void flow_put_word(FlowImage& im, int bank, uint16_t addr, uint16_t w) {
    flow_put(im, bank, addr, {(uint8_t)(w & 0xFF), (uint8_t)(w >> 8)});
}
inline uint8_t& flow_at(FlowImage& im, int bank, uint16_t addr) {
    return im.prg[(size_t)bank * FLOW_BANK_SIZE + (addr & 0x3FFF)];
}

inline FlowImage flow_image() {
    FlowImage im;
    im.prg.assign((size_t)FLOW_BANKS * FLOW_BANK_SIZE, 0x00);
    const int F = 15;

    // Kernel: queue command table (target - 1 of $00, $FF, $FE, $FD, $FC,
    // $FB, $FA), tile masks, split sprite, fade subtrahends, pattern blocks.
    flow_put(im, F, 0xCFBC, {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    flow_put(im, F, 0xCD33, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F});
    flow_put(im, F, 0xCB96, {0x1F, 0x1F, 0xF8, 0xF8});
    flow_put(im, F, 0xD0E0, {0x00, 0x10, 0x20, 0x30});
    for (int n = 0; n < 9; n++) {
        flow_put_word(im, F, (uint16_t)(0xCF07 + 2 * n), (uint16_t)(0x8000 + n * 0x100));
        flow_at(im, F, (uint16_t)(0xCF19 + n)) = 0x10;
        flow_at(im, F, (uint16_t)(0xCF22 + n)) = 0x01;
    }

    // Rooms: scroll sprite starts, decoder offsets, builder offsets,
    // attribute shadows in cartridge RAM, quadrant masks, upload jobs.
    flow_put(im, F, 0xD1E7, {0xF0, 0x00, 0xC0, 0x20});
    flow_put(im, F, 0xD273, {0xFF, 0xF0, 0x01});
    flow_put(im, F, 0xD4CB, {0x00, 0x00});
    flow_put(im, F, ATTR_SHADOW_LO, {0x00, 0x40, 0x60, 0x60});
    flow_put(im, F, 0xD4D3, {0x03, 0x0C, 0x30, 0xC0});
    flow_put(im, F, 0xD619, {0xF0, 0x00, 0xFF, 0x01});
    flow_put(im, F, 0xD64C, {0x53, 0x72, 0x98, 0xB0, 0xD6, 0xD6, 0xD6, 0xD6});

    // Flow tables.
    flow_put(im, F, 0xDA21, FLOW_MASK_ADDRS, 8);
    flow_put(im, F, 0xDAFE, FLOW_STAGE_AREA, 6);
    flow_put(im, F, 0xDDAD, FLOW_SPAWN_AREA, 8);
    flow_put(im, F, 0xDDB5, FLOW_SPAWN_X, 8);
    flow_put(im, F, 0xDDBD, FLOW_SPAWN_Y, 8);
    flow_put(im, F, 0xDDC5, FLOW_SPAWN_BSCREEN, 8);
    flow_put(im, F, 0xDDCD, FLOW_SPAWN_STAGE, 8);
    flow_put(im, F, 0xDDD5, FLOW_SPAWN_SCREEN, 8);
    flow_put(im, F, AREA_BANK_TABLE, FLOW_AREA_BANK, 8);
    flow_put(im, F, AREA_DATA_TABLE, FLOW_AREA_INDEX, 8);
    flow_put(im, F, AREA_CHR_BLOCK_TABLE, FLOW_AREA_CHR, 8);
    flow_put(im, F, AREA_PALETTE_TABLE, FLOW_AREA_PAL, 8);
    flow_put(im, F, AREA_MUSIC_TABLE, FLOW_AREA_MUSIC, 8);
    flow_put(im, F, 0xE012, FLOW_TILE_WAITS, 4);
    // The player's terrain: every attribute solid, so that the player's
    // update leaves the player standing where each transition put it.
    for (int a = 0; a < 16; a++) flow_at(im, F, (uint16_t)(0xE8D9 + a)) = 0x01;
    // Exit tiles lead nowhere: every area's room-exit and area-exit list is
    // the empty list at $EB2E.
    flow_at(im, F, 0xEB2E) = 0xFF;
    for (int a = 0; a < 8; a++) {
        flow_put_word(im, F, (uint16_t)(0xEA37 + 2 * a), 0xEB2E);
        flow_put_word(im, F, (uint16_t)(0xEA9C + 2 * a), 0xEB2E);
    }

    // Vectors: NMI, RESET, IRQ (the lone RTI).
    flow_put(im, F, 0xFFFA, {0x99, 0xC9, 0x13, 0xC9, 0xD5, 0xC9});

    // Area banks 1 and 2: three room tables of eight rooms each.
    for (int b = 1; b <= 2; b++) {
        for (int t = 0; t < 3; t++) {
            flow_put_word(im, b, (uint16_t)(0x8000 + 2 * t), flow_room_table_off(t));
            for (int r = 0; r < 8; r++) {
                flow_put_word(im, b, (uint16_t)(0x8000 + flow_room_table_off(t) + 2 * r), flow_stream_off(t, r));
                // %11 literal, then 255 x %00 (copy the previous cell).
                uint8_t lit = flow_room_id(b, t, r);
                uint8_t s[65] = {};
                s[0] = (uint8_t)(0xC0 | lit >> 2);
                s[1] = (uint8_t)((lit & 3) << 6);
                flow_put(im, b, (uint16_t)(0x8000 + flow_stream_off(t, r)), s, sizeof s);
            }
        }
    }

    // Bank 3: area table, one AreaRecord per area, shared block tables and
    // terrain attributes, per-area neighbour tables.
    flow_put_word(im, 3, 0x8000, 0x0010);
    for (int a = 0; a < 8; a++) {
        uint16_t rec = (uint16_t)(0x0040 + a * 0x10);
        flow_put_word(im, 3, (uint16_t)(0x8010 + 2 * a), rec);
        flow_put_word(im, 3, (uint16_t)(0x8000 + rec + 0), 0x0200);
        flow_put_word(im, 3, (uint16_t)(0x8000 + rec + 2), 0x0300);
        flow_put_word(im, 3, (uint16_t)(0x8000 + rec + 4), flow_neighbor_off(a));
        flow_put_word(im, 3, (uint16_t)(0x8000 + rec + 6), (uint16_t)(0x0600 + a));
        flow_put_word(im, 3, (uint16_t)(0x8000 + rec + 8), (uint16_t)(0x0700 + a));
        for (int r = 0; r < 8; r++) {
            uint8_t left = r == 0 ? 0xFF : (uint8_t)(r - 1);
            uint8_t right = r == 7 ? 0xFF : (uint8_t)(r + 1);
            uint8_t up = r >= 4 ? (uint8_t)(r - 4) : 0xFF;
            uint8_t down = r < 4 ? (uint8_t)(r + 4) : 0xFF;
            flow_put(im, 3, (uint16_t)(0x8000 + flow_neighbor_off(a) + 4 * r), {left, right, up, down});
        }
    }
    for (int k = 0; k < 5; k++) flow_put_word(im, 3, (uint16_t)(0x8200 + 2 * k), (uint16_t)(0x0800 + k * 0x100));
    for (int id = 0; id < 256; id++) {
        flow_at(im, 3, (uint16_t)(0x8300 + id)) = (uint8_t)(id & 0x0F);        // terrain attribute
        flow_at(im, 3, (uint16_t)(0x8800 + id)) = (uint8_t)(0x55 * (id & 3));  // palette byte
        for (int k = 1; k < 5; k++) flow_at(im, 3, (uint16_t)(0x8800 + k * 0x100 + id)) = (uint8_t)(id + k);
    }
    // Bank 11: every area's placement table points at one screen list whose
    // screen 0 has no placement data (high byte $FF).
    for (int a = 0; a < 8; a++) flow_put_word(im, 11, (uint16_t)(0x8210 + 2 * a), 0x9000);
    flow_put_word(im, 11, 0x9000, 0xFFFF);
    return im;
}

// The iNES file: 16 PRG banks, no CHR (pattern RAM), mapper 1.
inline std::vector<uint8_t> flow_ines(const FlowImage& im) {
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, (uint8_t)FLOW_BANKS, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> f(sizeof header + im.prg.size());
    memcpy(f.data(), header, sizeof header);
    memcpy(f.data() + sizeof header, im.prg.data(), im.prg.size());
    return f;
}
