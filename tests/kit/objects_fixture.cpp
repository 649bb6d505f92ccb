/*
 * Builds the object tests' cartridge and machine. CoreCart writes into bank 14, core_shape_tables
 * adds the movers' tables, and core_start adds the solidity and probe tables and boots the machine
 * with free slots and an empty room. The miss helpers turn ring entries recorded after a mark into
 * compact records. The machine starts from the cartridge as it stands when core_start runs, so
 * tables must be placed first.
 */
#include "kit/objects_fixture.h"

#include "kit/draw_probe.h"

#include "game/kernel/kernel.h"
#include "host/host_frame.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"

// Attribute 2 gives 0 (free), while attribute 3 gives code 3.
uint8_t core_solidity(int attr) { return (attr == 0 || attr == 2 || attr == 4) ? 0 : (uint8_t)attr; }

void CoreCart::put(uint16_t addr, std::initializer_list<uint8_t> bytes) { tk_cart_put(c, 14, addr, bytes); }
void CoreCart::byte(uint16_t addr, uint8_t v) { tk_cart_put(c, 14, addr, {v}); }
void CoreCart::word(uint16_t base, int index, uint16_t target) {
    // Target $A123 is written as $A122, low byte first: $22, $A1.
    uint16_t w = (uint16_t)(target - 1);
    tk_cart_put(c, 14, (uint16_t)(base + 2 * index), {(uint8_t)w, (uint8_t)(w >> 8)});
}

void core_shape_tables(CoreCart& cart) {
    cart.put(0xB4D1, {0x0F, 0x10, 0x20, 0x08, 0x0F, 0x0F, 0x0F});  // widths by size
    cart.put(0xB4D8, {0x0F, 0x1F, 0x10, 0x08, 0x0F, 0x0F, 0x0F});  // heights by size
    cart.put(0x83F7, {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF});  // triangle masks
    cart.put(0x83FF, {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00});  // fold bits
    cart.put(0x8532, {0xFF, 0x10});  // ledge probe x: left, right
    cart.put(0x861D, {0x00, 0x0F});
}

void core_start(const CoreCart& cart) {
    TkCart c = cart.c;
    uint8_t sol[16];
    for (int a = 0; a < 16; a++) sol[a] = core_solidity(a);
    // Each attribute 0 to 15 is mapped through core_solidity into the bank 15 table.
    tk_cart_put_bytes(c, 15, 0xE8D9, sol, 16);
    probe_cart(c);
    tk_cart_set_vectors(c, 0xC999, 0xC913, 0xC9D5);
    ASSERT_TRUE(tk_machine_start(c));
    g_turbo = 1;
    host_frame_set_trace(nullptr);
    host_frame_set_nmi_runner(nullptr);
    func_CBBF();
    runtime_set_vblank_state(0, 0);
    // Type $FF marks each of the eight slots free.
    for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0xFF;
    ram(0x03C7) = 0xFF;  // tile_set: none
    ram(0x042A) = 0xFF;  // effect_timer4 off
    ram(0x0426) = 0;     // objects_frozen
    // Tile attributes: tile id t has attribute t & $0F.
    for (int t = 0; t < 256; t += 2) ram((uint16_t)(0x043C + t / 2)) = (uint8_t)((t & 0x0F) | ((t + 1) & 0x0F) << 4);
    // Clears the 256-byte room map at $0600, the same map core_room fills.
    for (int i = 0; i < 256; i++) ram((uint16_t)(0x0600 + i)) = 0;
    // $FD is the stack pointer a 6502 reset leaves.
    g_cpu.s = 0xFD;
}

void core_room(std::initializer_list<std::pair<int, uint8_t>> blocks) {
    for (int i = 0; i < 256; i++) ram((uint16_t)(0x0600 + i)) = 0;
    // A block index listed twice keeps the last tile given.
    for (const auto& b : blocks) ram((uint16_t)(0x0600 + b.first)) = b.second;
}

uint64_t core_mark() { return g_dispatch_diag.dispatch_miss_count; }

std::vector<CoreMiss> core_misses(uint64_t mark) {
    std::vector<CoreMiss> out;
    // top is the first of the entry's recorded stack bytes.
    for (const DispatchMissEntry& e : tk_misses_since(mark)) out.push_back({e.address, e.a, e.x, e.stack_bytes[0]});
    return out;
}

std::vector<uint16_t> core_miss_addrs(uint64_t mark) {
    std::vector<uint16_t> out;
    for (const CoreMiss& m : core_misses(mark)) out.push_back(m.addr);
    return out;
}

// Puts back what core_start and the tests change: the trace, the vertical-blank nesting, the
// shadow stack top and turbo.
void CoreTest::TearDown() {
    host_frame_set_trace(nullptr);
    runtime_reset_vblank_depth();
    g_recomp_stack_top = 0;
    g_turbo = 0;
}
