/*
 * Builds the cartridge the type tests start from and runs a routine for one slot, turning the draw
 * probe's records back into frame numbers. types_draw resets the probe before its call, so
 * types_draw_attrs reads the same draws afterward.
 */
#include "types_fixture.h"

#include "game/ram.h"

// Entry i of each table holds its first byte plus i, so a frame names table and index: $978B entry
// 3 holds $33.
CoreCart types_cart() {
    CoreCart cart;
    core_shape_tables(cart);
    cart.put(0x8C18, {0x00, 0x40});
    cart.byte((uint16_t)(0x8C9F + T_TYPE), T_BASE);
    const struct {
        uint16_t addr;
        uint8_t first;
        int n;
    } tables[] = {
        {0x8E73, F_8E73, 4}, {0x92DC, F_92DC, 4}, {0x978B, F_978B, 8}, {0x97AA, F_97AA, 4},
        {0x9DA5, F_9DA5, 3}, {0x9E69, F_9E69, 4}, {0x9FDF, F_9FDF, 4}, {0xA286, F_A286, 4},
        {0xA2D6, F_A2D6, 2}, {0xA347, F_A347, 4},
    };
    for (const auto& t : tables)
        for (int i = 0; i < t.n; i++) cart.byte((uint16_t)(t.addr + i), (uint8_t)(t.first + i));
    // Entry 2 at $9905 holds 2 * ($28 + 2) = $54.
    for (int i = 0; i < 6; i++) cart.byte((uint16_t)(0x9905 + i), (uint8_t)(2 * (F_CODES + i)));
    for (int i = 0; i < 8; i++) cart.byte((uint16_t)(0x9793 + i), CYCLE_MASK[i]);
    return cart;
}

int types_run(uint16_t addr, int s) {
    ram(CUR_SLOT) = (uint8_t)s;
    g_cpu.x = (uint8_t)s;
    return call_by_address(addr);
}

// The drawn tiles come back less T_BASE, so frame 0 of the type reads as 0.
std::vector<uint8_t> types_draw(uint16_t addr, int s) {
    probe_reset();
    EXPECT_EQ(types_run(addr, s), 1) << std::hex << addr;
    std::vector<uint8_t> out;
    for (const ProbeDraw& d : probe_draws()) out.push_back((uint8_t)(d.tile - T_BASE));
    return out;
}

std::vector<uint8_t> types_draw_attrs() {
    std::vector<uint8_t> out;
    for (const ProbeDraw& d : probe_draws()) out.push_back(d.attr);
    return out;
}
