/*
 * Builds a synthetic cartridge and a fresh machine for the room tests, plus small helpers to drive
 * them. rooms_encode and rooms_striped produce room streams in a 2-bit/8-bit code, and
 * rooms_striped_cell gives the cell the tests expect for each index. rooms_cart lays a RoomsWorld
 * out across banks 3, 6 and 15. rooms_start boots a machine on that cartridge, runs func_CBBF
 * between two rooms_vblank_far calls, and then writes the area pointers to zero page.
 * RoomsTest::TearDown resets the globals these helpers change.
 */
#include "rooms_fixture.h"

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "host/host_frame.h"
#include "runtime/nes.h"
#include "game/ram.h"
#include "kit/ppu_peek.h"

const uint8_t R_COPY_OFFSETS[3] = {0xFF, 0xF0, 0xEF};
const uint8_t R_SPR_START[4] = {0xE0, 0x10, 0xC0, 0x28};
const uint8_t R_CHAIN[4] = {0x10, 0x11, 0x12, 0x13};
const uint8_t R_WALL[4] = {0x20, 0x21, 0x22, 0x23};
const uint8_t R_PASSAGE = 0x30;

// Packs items MSB first: a literal is the 2-bit code 3 followed by its 8 bits, and a copy
// R_COPY(c) is the 2-bit code c, so only c of 0-2 can be told apart from literals. Example: {5,
// R_COPY(0)} gives the bits 11 00000101 00, stored as $C1 $40, with the unused low bits of the
// last byte left zero.
std::vector<uint8_t> rooms_encode(const std::vector<int>& items) {
    std::vector<uint8_t> out;
    int nbits = 0;
    auto put = [&](int v, int n) {
        for (int i = n - 1; i >= 0; i--) {
            // A fresh zero byte is started at every multiple of 8 bits, the first bit included, so
            // bits are only ever ORed into out.back().
            if (nbits % 8 == 0) out.push_back(0);
            if ((v >> i) & 1) out.back() |= (uint8_t)(0x80 >> (nbits % 8));
            nbits++;
        }
    };
    for (int it : items) {
        if (it >= 0) {
            put(3, 2);
            put(it, 8);
        } else {
            put(-1 - it, 2);
        }
    }
    return out;
}

std::vector<int> rooms_striped(int room) {
    std::vector<int> items;
    for (int k = 0; k < 16; k++) {
        items.push_back(room * 0x20 + k);
        for (int c = 1; c < 15; c++) items.push_back(R_COPY(0));  // offset $FF: the cell to the left
        items.push_back(room * 0x20 + k + 0x10);
    }
    return items;
}

// Example: room 2, index $3F is row 3, column 15, so the cell is $40 + 3 + $10 = $53. Row 15 is
// expected as 0 even though rooms_striped encodes it too.
uint8_t rooms_striped_cell(int room, int index) {
    int row = index >> 4, col = index & 15;
    if (row == 15) return 0;
    return (uint8_t)(room * 0x20 + row + (col == 15 ? 0x10 : 0));
}

TkCart rooms_cart(const RoomsWorld& w) {
    TkCart c = tk_cart_new(16);
    // Area bank: room pointer table and streams.
    uint16_t at = R_STREAMS;
    for (const auto& [room, bytes] : w.streams) {
        uint16_t off = (uint16_t)(at & 0x3FFF);
        // std::map walks room ids in ascending order, so streams follow one another from
        // R_STREAMS. Each table entry is the stream's offset within the 16 KB bank (at & $3FFF),
        // low byte first: room 2's stream at $8100 puts $00 $01 at $8004. The & $FF makes ids of
        // 128 and above share entries with lower ids.
        tk_cart_put(c, R_AREA_BANK, (uint16_t)(R_ROOM_TABLE + ((2 * room) & 0xFF)),
                    {(uint8_t)off, (uint8_t)(off >> 8)});
        tk_cart_put_bytes(c, R_AREA_BANK, at, bytes.data(), bytes.size());
        at = (uint16_t)(at + bytes.size());
    }
    // Bank 3: neighbours, block tables, terrain attributes.
    for (const auto& [room, n] : w.neighbours)
        tk_cart_put_bytes(c, 3, (uint16_t)(R_NEIGHBOURS + 4 * room), n.data(), 4);
    // Row k of t is one table indexed by block id; where[k] must list the target addresses in the
    // same order as these rows.
    uint8_t t[6][256];
    for (int id = 0; id < 256; id++) {
        t[0][id] = r_pal(id);
        t[1][id] = r_tl(id);
        t[2][id] = r_tr(id);
        t[3][id] = r_bl(id);
        t[4][id] = r_br(id);
        t[5][id] = r_attr_src(id);
    }
    const uint16_t where[6] = {R_PAL, R_TL, R_TR, R_BL, R_BR, R_ATTR_SRC};
    for (int k = 0; k < 6; k++) tk_cart_put_bytes(c, 3, where[k], t[k], 256);
    // Bank 15 tables of the room code.
    tk_cart_put_bytes(c, 15, 0xD1E7, R_SPR_START, 4);
    tk_cart_put_bytes(c, 15, 0xD273, R_COPY_OFFSETS, 3);
    tk_cart_put(c, 15, 0xD4CB, {0x00, 0x00});
    // Both low bytes come first, then both high bytes: $C0 $40 $04 $02.
    tk_cart_put(c, 15, ATTR_SHADOW_LO, {(uint8_t)R_SHADOW0, (uint8_t)R_SHADOW1, R_SHADOW0 >> 8, R_SHADOW1 >> 8});
    tk_cart_put(c, 15, 0xD4D3, {0x03, 0x0C, 0x30, 0xC0});
    tk_cart_put(c, 15, 0xD619, {0x00, 0x00, 0x00, 0x01});
    tk_cart_put(c, 15, 0xD64C, {0x53, 0x72, 0x98, 0xB0, 0xD6, 0xD6, 0xD6, 0xD6});
    tk_cart_put_bytes(c, 15, 0xD6EF, R_CHAIN, 4);
    tk_cart_put(c, 15, 0xD6F3, {0x20, 0x24});
    tk_cart_put_bytes(c, 15, 0xD768, R_WALL, 4);
    tk_cart_put(c, 15, 0xD76C, {0x01, 0xFF});
    tk_cart_put(c, 15, 0xD7AF, {R_PASSAGE});
    tk_cart_put(c, 15, 0xD8A4, {0x03, 0x0C, 0x30, 0xC0, 0xFC, 0xF3, 0xCF, 0x3F});
    tk_cart_put(c, 15, 0xD8EA, {0x20, 0x24});
    // The kernel's queue command table (no-op commands but $00).
    tk_cart_put(c, 15, 0xCFBC,
                {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    return c;
}

void rooms_vblank_far() { runtime_set_vblank_state(0, 0); }

void rooms_area_pointers() {
    const uint16_t ptrs[][2] = {{0x7A, R_ROOM_TABLE}, {0x7E, R_PAL}, {0x80, R_TL},   {0x82, R_TR},
                                {0x84, R_BL},         {0x86, R_BR},  {0x88, R_ATTR_SRC}, {0x8A, R_NEIGHBOURS}};
    for (const auto& p : ptrs) {
        g_ram[p[0]] = (uint8_t)p[1];
        g_ram[p[0] + 1] = (uint8_t)(p[1] >> 8);
    }
    g_ram[AREA_BANK] = R_AREA_BANK;
}

void rooms_start(const RoomsWorld& w) {
    ASSERT_TRUE(tk_machine_start(rooms_cart(w)));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    host_frame_reset();
    rooms_vblank_far();
    func_CBBF();
    rooms_vblank_far();
    rooms_area_pointers();
    // $FF means no scroll is in progress; the scroll tests also treat SCROLL_DIR returning to $FF
    // as the end of a scroll.
    g_ram[SCROLL_DIR] = 0xFF;
}

void rooms_map_bank(int bank) {
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

uint8_t rooms_mapped_bank() { return g_ram[CURRENT_PRG_BANK]; }

uint8_t rooms_ppu_peek(uint16_t addr) { return tk_ppu_peek(addr); }

void rooms_nmi_on_display_off() {
    // The shadow is kept equal to the value written to $2000, whose bit 7 enables the NMI.
    g_ram[NMI_DISPLAY_ON] = 0;
    g_ram[PPUCTRL_SHADOW] = 0x80;
    nes_write(0x2000, 0x80);
}

// Clears the global state set by rooms_start and the tests, so it does not carry into the next
// test in the process.
void RoomsTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
