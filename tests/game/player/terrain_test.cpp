// Terrain queries: map index, attribute and solidity of a tile, the floor
// and ladder verdicts; they read RAM and bank 15 only, whatever bank is
// mapped in the window.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

class TerrainTest : public PlayerTest {
protected:
    void SetUp() override {
        // Bank 3 is mapped during the queries: its window bytes must not
        // matter, so they are all $77.
        player_start([](TkCart& c) {
            std::vector<uint8_t> junk(0x4000, 0x77);
            tk_cart_put_bytes(c, 3, 0x8000, junk.data(), junk.size());
        });
        player_terrain_attrs();
        g_cpu.x = 3;
        func_CC1A();
    }
};

TEST_F(TerrainTest, ProbeIndexOfAPointBelowTheRoom) {
    g_ram[PROBE_X] = 0xFF;
    g_ram[PROBE_Y] = 0xD7;
    g_cpu.y = 0x5A;
    func_E86C();
    EXPECT_EQ(g_cpu.x, 0xDF);
    EXPECT_EQ(g_cpu.a, 0xDF);
    EXPECT_EQ(g_ram[TMP0], 0xD0);
    EXPECT_EQ(g_cpu.y, 0x5A);
}

TEST_F(TerrainTest, AttributeAndSolidityOfATile) {
    g_ram[TILE_ATTR + 0x7F] = 0xA3;  // tile $FE: 3, tile $FF: $0A
    g_ram[TILE_ATTR + 0x00] = 0x50;  // tile 0: 0, tile 1: 5
    const struct {
        uint8_t tile, attr;
    } cases[] = {{0xFF, 0x0A}, {0xFE, 0x03}, {0x00, 0x00}, {0x01, 0x05}, {0x0B, 0x0B}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tile);
        g_cpu.x = 0x42;
        g_cpu.y = k.tile;
        func_E8C6();
        EXPECT_EQ(g_cpu.a, k.attr);
        EXPECT_EQ(cpu_flag_z(), k.attr == 0);
        EXPECT_EQ(cpu_flag_n(), 0);
        EXPECT_EQ(g_cpu.y, k.tile >> 1);
        EXPECT_EQ(g_cpu.x, 0x42);

        // The same tile in the room map, through probe_attr and probe_solidity.
        g_ram[ROOM_MAP + 0x42] = k.tile;
        func_E8C3();
        EXPECT_EQ(g_cpu.a, k.attr);
        EXPECT_EQ(g_cpu.y, k.tile >> 1);
        func_E87C();
        EXPECT_EQ(g_cpu.a, SOLID_CODE[k.attr]);
        EXPECT_EQ(g_cpu.y, k.attr);
        EXPECT_EQ(g_cpu.x, 0x42);
    }
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 3);
}

TEST_F(TerrainTest, FloorCountsALadderAsFloor) {
    // Attribute 2 is passable in this table's variant; $0A has code 0 too,
    // $0B code 3.
    const struct {
        uint8_t tile, code2, expect;
    } cases[] = {{0x02, 0x00, 1}, {0x02, 0x09, 1}, {0x0A, 0x00, 0}, {0x0B, 0x00, 3}, {0x01, 0x00, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tile);
        player_start([&](TkCart& c) { tk_cart_put(c, 15, 0xE8DB, {k.code2}); });
        player_terrain_attrs();
        g_ram[ROOM_MAP + 0x10] = k.tile;
        g_cpu.x = 0x10;
        func_E887();
        EXPECT_EQ(g_cpu.a, k.expect);
        EXPECT_EQ(cpu_flag_z(), k.expect == 0);
        EXPECT_EQ(g_cpu.x, 0x10);
    }
}

TEST_F(TerrainTest, LadderResultKeepsTheRegisters) {
    const struct {
        uint8_t result, carry;
    } cases[] = {{0x02, 1}, {0x0A, 1}, {0x03, 0}, {0x0B, 0}, {0x00, 0}, {0x82, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.result);
        g_ram[PROBE_RESULT] = k.result;
        g_cpu.a = 0x80;
        g_cpu.x = 0x11;
        g_cpu.y = 0x22;
        uint8_t s = g_cpu.s;
        func_E8B2();
        EXPECT_EQ(g_cpu.c, k.carry);
        EXPECT_EQ(g_cpu.a, 0x80);
        EXPECT_EQ(cpu_flag_n(), 1);
        EXPECT_EQ(cpu_flag_z(), 0);
        EXPECT_EQ(g_cpu.x, 0x11);
        EXPECT_EQ(g_cpu.y, 0x22);
        EXPECT_EQ(g_cpu.s, s);
    }
}

}  // namespace
