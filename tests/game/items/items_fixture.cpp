/*
 * Builds the synthetic cartridge the item tests run on and implements the ItemsTest fixture around
 * it. start() boots the kernel machine on a cart, maps bank 14 and installs stand_in_frame as the
 * vertical-blank callback. The callback reaches the running test through the file-static s_test,
 * which SetUp sets and TearDown clears, and drains the transfer queue at RAM $0500 from read index
 * $1F up to write index $20. Dispatch misses are counted from a snapshot, so calls() sees only
 * those since the last mark(), and missing() looks for a routine's miss-reporting body in the
 * generated source text.
 */
#include "tests/game/items/items_fixture.h"

#include <cstdio>
#include <string>

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "kit/kernel_machine.h"
#include "runtime/machine.h"
#include "runtime/nes.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

namespace {

// Stores the word little-endian: $C49B becomes the bytes 9B C4.
void put_word(TkCart& c, int bank, uint16_t at, uint16_t w) {
    tk_cart_put(c, bank, at, {(uint8_t)w, (uint8_t)(w >> 8)});
}

// stand_in_frame takes no arguments, so it reaches the fixture through this pointer; while it is
// null a vertical blank changes nothing.
ItemsTest* s_test = nullptr;

// The stand-in frame: what the game's NMI does for these routines.
void stand_in_frame() {
    // The registers are restored on exit, so the interrupted routine resumes as if only RAM had
    // changed.
    CpuState saved = g_cpu;
    ItemsTest* t = s_test;
    if (t) {
        t->frames++;
        // Both indexes are 8-bit, so the queue is a 256-byte ring and every offset below wraps
        // with (uint8_t).
        while (g_ram[0x1F] != g_ram[0x20]) {
            uint8_t rd = g_ram[0x1F];
            ItRecord r;
            r.first = g_ram[0x500 + rd];
            r.frame = t->frames;
            r.ppu = 0;
            // A record starting with $00 or $FA..$FF is one command byte. Any other first byte
            // carries a big-endian PPU address in the next two bytes and a data count in its low 7
            // bits. Example: first byte $03 at rd $FE takes its address from $FF and $00 and its
            // data from $01..$03, leaving rd at $04.
            if (r.first == 0x00 || r.first >= 0xFA) {
                rd = (uint8_t)(rd + 1);
            } else {
                r.ppu = (uint16_t)(g_ram[0x500 + (uint8_t)(rd + 1)] << 8 | g_ram[0x500 + (uint8_t)(rd + 2)]);
                int n = r.first & 0x7F;
                for (int k = 0; k < n; k++) r.data.push_back(g_ram[0x500 + (uint8_t)(rd + 3 + k)]);
                rd = (uint8_t)(rd + 3 + n);
            }
            g_ram[0x1F] = rd;
            t->records.push_back(r);
        }
        // Bit 7 clear marks a pending request; setting it after recording keeps a later frame from
        // recording the same request again.
        if (!(g_ram[0xFB] & 0x80)) {
            t->sounds.push_back(g_ram[0xFB]);
            g_ram[0xFB] |= 0x80;
        }
        g_ram[0x10] = (uint8_t)(g_ram[0x10] + 1);  // nmi_ready
        g_ram[0x1A] = (uint8_t)(g_ram[0x1A] + 1);  // frame_counter
        // Runs after the counters have moved, with frames already counting this frame (1 on the
        // first).
        if (t->on_frame) t->on_frame(t->frames);
    }
    g_cpu = saved;
}

}  // namespace

TkCart items_cart() {
    TkCart c = tk_cart_new(16);
    // ---- bank 15 ----
    tk_cart_put_bytes(c, 15, 0xC01B, IT_BAR_ATTR, 24);
    tk_cart_put(c, 15, 0xC259, {IT_GFX_BANK_LOW, IT_GFX_BANK_HIGH});
    // First metasprite of each kind, $20 + 8 x kind; kind 2 starts at $30, as sprite_of in the
    // projectile tests expects.
    for (int k = 0; k < 12; k++) tk_cart_put(c, 15, (uint16_t)(0xC387 + k), {(uint8_t)(0x20 + 8 * k)});
    tk_cart_put(c, 15, 0xC46C, {0x00, 0xFF, 0x00, 0xFF});  // X sign masks by part
    tk_cart_put(c, 15, 0xC470, {0xFF, 0xFF, 0x00, 0x00});  // Y sign masks
    tk_cart_put(c, 15, 0xC474, {0x04, 0x05, 0x06, 0x07});  // frames
    // Each word is its target less one, the form a 6502 jump through RTS takes, since RTS adds one
    // to the pulled address. Entries 9, 13, 15 and 16 have their own targets; the rest share
    // $C49C.
    for (int i = 0; i < 17; i++) {
        uint16_t target = 0xC49C;
        if (i == 9) target = 0xC616;
        if (i == 13) target = 0xC5C8;
        if (i == 15) target = 0xC579;
        if (i == 16) target = 0xC533;
        put_word(c, 15, (uint16_t)(0xC49D + 2 * i), (uint16_t)(target - 1));
    }
    tk_cart_put_bytes(c, 15, 0xC599, IT_TIMER3_STARTS, 4);
    tk_cart_put_bytes(c, 15, 0xC68D, IT_PROBE_OFFSETS, 2);
    tk_cart_put_bytes(c, 15, 0xC68F, IT_BREAK_AREA0, 4);
    tk_cart_put_bytes(c, 15, 0xC693, IT_BREAK_AREA1, 4);
    for (int t = 0; t < 0x65; t++) tk_cart_put(c, 15, (uint16_t)(0xCE1B + t), {IT_TILES_PER_TYPE});
    // The kernel's queue command table (as the room tests place it).
    tk_cart_put(c, 15, 0xCFBC, {0x15, 0xD0, 0xBA, 0xCF, 0xBA, 0xCF, 0xBA, 0xCF, 0x3A, 0xCD, 0xBA, 0xCF, 0xEB, 0xCC});
    for (int i = 0; i < 29; i++) tk_cart_put(c, 15, (uint16_t)(0xF388 + i), {0x00});  // equal priorities
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);

    // ---- bank 14: type tables, magic costs, projectile handlers ----
    // The type tables stand in bank 11 too, so that a placement made while
    // the bank restore of another subsystem is still missing reads the same.
    for (int bank : {14, 11})
        for (int t = 0; t < 0x80; t++) {
            // For type $05 the tables hold size $14, hp $08 and script $A014.
            tk_cart_put(c, bank, (uint16_t)(0xB4DF + t), {it_size(t)});
            tk_cart_put(c, bank, (uint16_t)(0xB5A9 + t), {it_hp(t)});
            put_word(c, bank, (uint16_t)(0xAD2D + 2 * t), it_script(t));
        }
    tk_cart_put_bytes(c, 14, 0xB7A9, IT_MAGIC_COST, 5);
    const uint16_t handlers[8] = {0xC39B, 0xC3A7, 0xC3B6, 0xC3C9, 0xC3D6, 0xC3FB, 0xC403, 0xC42C};
    // One handler per magic kind 0..7, stored target less one like the jump table above.
    for (int k = 0; k < 8; k++) put_word(c, 14, (uint16_t)(0xBB27 + 2 * k), (uint16_t)(handlers[k] - 1));

    // ---- bank 11: area 0 has placement data, area 1 has none ----
    put_word(c, 11, 0x8210, IT_SCREENS);
    // Area 1's entry points at $9200, whose word is $FFFF.
    put_word(c, 11, 0x8212, 0x9200);
    put_word(c, 11, 0x9200, 0xFFFF);
    put_word(c, 11, IT_SCREENS, IT_SCREEN0);
    tk_cart_put(c, 11, IT_SCREEN0, {0xFF, 0xFF});  // an empty screen until a test places one

    // ---- object graphics banks: word $8000 -> pointer table, 2 tiles per type ----
    for (int bank : {IT_GFX_BANK_LOW, IT_GFX_BANK_HIGH}) {
        put_word(c, bank, 0x8000, 0x0100);  // pointer table at $8100
        for (int i = 0; i < 0x40; i++) {
            // In the high bank, entry i stands for type i + $37, so type $37 is its entry 0 and
            // the two banks overlap on types $37..$3F.
            int type = bank == IT_GFX_BANK_LOW ? i : i + 0x37;
            uint16_t tiles = (uint16_t)(0x9000 + 0x20 * i);
            // Stored as an offset from $8000, like the word at $8000: entry 1's tiles at $9020 are
            // stored as $1020.
            put_word(c, bank, (uint16_t)(0x8100 + 2 * i), (uint16_t)(tiles - 0x8000));
            // $20 bytes make the two 16-byte tiles; filling them with the type number lets a test
            // tell from an upload's data which type it came from.
            std::vector<uint8_t> b(0x20, (uint8_t)type);
            tk_cart_put_bytes(c, bank, tiles, b.data(), b.size());
        }
    }

    // ---- bank 12: every script is header 0 and opcode 0, whose handler is
    // the bare RTS at $87AF ----
    for (int n = 0; n < 152; n++) {
        tk_cart_put(c, 12, (uint16_t)(0x9F6B + n), {0x00});
        tk_cart_put(c, 12, (uint16_t)(0xA003 + n), {0xB0});
    }
    tk_cart_put(c, 12, 0xB000, {0x00, 0x00});
    // $827B and $8293 hold the low and high bytes of one handler entry, $87AE, one less than the
    // RTS at $87AF.
    tk_cart_put(c, 12, 0x827B, {0xAE});
    tk_cart_put(c, 12, 0x8293, {0x87});
    return c;
}

// Overwrites the $FF $FF placeholder at the start of screen 0's data.
void items_put_screen(TkCart& c, const std::vector<uint8_t>& bytes) {
    tk_cart_put_bytes(c, 11, IT_SCREEN0, bytes.data(), bytes.size());
}

void ItemsTest::SetUp() {
    s_test = this;
    nes_set_dispatch_miss_policy(0);
}

void ItemsTest::TearDown() {
    // Removing the callback before s_test is cleared and resetting the runtime's stack, turbo and
    // vertical-blank depth keeps the next test from inheriting them.
    runtime_set_vblank_callback(nullptr);
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
    s_test = nullptr;
}

void ItemsTest::start(const TkCart& c) {
    tk_kernel_machine_start(c);  // the mapper set up, bank 14
    map_bank(14);
    // An empty stack, so tests can compare g_cpu.s before and after a routine.
    g_cpu.s = 0xFF;
    records.clear();
    sounds.clear();
    frames = 0;
    on_frame = nullptr;
    // The callback goes in after the counters are reset, and mark() comes last, so misses raised
    // while booting are not reported by calls().
    runtime_set_vblank_callback(stand_in_frame);
    mark();
}

void ItemsTest::nmi_on() {
    // $0A gets the same $80 that goes to PPUCTRL, whose bit 7 enables the NMI.
    g_ram[0x0A] = 0x80;
    nes_write(0x2000, 0x80);
}

void ItemsTest::frame_far() { runtime_set_vblank_state(0, 0); }

void ItemsTest::map_bank(int bank) {
    // func_CC1A takes the bank number in X.
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
}

void ItemsTest::mark() { m_mark = g_dispatch_diag.dispatch_miss_count; }

std::vector<ItCall> ItemsTest::calls() {
    std::vector<ItCall> out;
    // stack_bytes[0] becomes stack_top, the byte a PLA would pull at the call.
    for (const DispatchMissEntry& e : tk_misses_since(m_mark)) out.push_back({e.address, e.bank, e.a, e.x, e.stack_bytes[0]});
    return out;
}

std::vector<uint8_t> ItemsTest::calls_a(uint16_t addr) {
    std::vector<uint8_t> out;
    for (const ItCall& c : calls())
        if (c.addr == addr) out.push_back(c.a);
    return out;
}

bool ItemsTest::missing(uint16_t addr) {
    // Read once per process and shared by every test.
    static std::string text = tk_read_text("generated/dispatch_missing.cpp");
    char name[32];
    // Addresses from $C000 are matched as "void func_C88F()"; lower ones as a prefix with a _b
    // suffix, for example "void func_8242_b".
    if (addr >= 0xC000) snprintf(name, sizeof name, "void func_%04X()", addr);
    else snprintf(name, sizeof name, "void func_%04X_b", addr);
    return text.find(name) != std::string::npos;
}

// The mask folds the 2 KB RAM mirrors onto $0000..$07FF: $0810 reads $0010.
uint8_t& ItemsTest::ram(uint16_t a) { return g_ram[a & 0x7FF]; }
uint16_t ItemsTest::ram16(uint16_t a) { return (uint16_t)(ram(a) | ram((uint16_t)(a + 1)) << 8); }
