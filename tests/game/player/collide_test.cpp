// The player's collision probe in each direction, inside the room and past
// its edges (the neighbour rooms' edge buffers), and the neighbour test.
#include <cstring>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

class CollideTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start();
        player_terrain_attrs();
        // Edge buffers hold tile 6 (code $20) where no case puts a tile.
        memset(&g_ram[EDGE_LEFT], 6, 64);
    }
};

struct Cell {
    uint16_t addr;  // room_map cell or edge-buffer byte
    uint8_t tile;
};

// $E6C8 takes X as the direction: 0 left, 1 right, 2 up and 3 down, and 7 acts as down. Past the
// room's edge it reads an edge buffer instead of room_map. Off the 16-pixel grid it takes a third
// block, as the y $28 case with result 7 shows. Result bits come from the attributes
// player_terrain_attrs gives each tile.
TEST_F(CollideTest, ProbesTheBlocksBeyondTheBox) {
    const struct {
        const char* name;
        uint8_t dir, x, y;
        std::vector<Cell> cells;
        uint8_t result;
        int probe_x, probe_y;  // -1: not written by the probe
    } cases[] = {
        {"left at x 0 reads edge_left", 0, 0x00, 0x20, {{EDGE_LEFT + 2, 1}, {EDGE_LEFT + 3, 2}}, 0x03, 0xFF, -1},
        {"left at x 1 reads column 0", 0, 0x01, 0x20, {{ROOM_MAP + 0x20, 1}, {ROOM_MAP + 0x30, 2}, {ROOM_MAP + 0x40, 3}},
         0x03, 0x00, 0x20},
        {"left, y off the grid: three rows", 0, 0x01, 0x28,
         {{ROOM_MAP + 0x20, 1}, {ROOM_MAP + 0x30, 2}, {ROOM_MAP + 0x40, 3}}, 0x07, 0x00, 0x28},
        {"left at x 0, y off the grid", 0, 0x00, 0x28,
         {{EDGE_LEFT + 2, 1}, {EDGE_LEFT + 3, 0}, {EDGE_LEFT + 4, 3}, {EDGE_LEFT + 5, 4}}, 0x05, 0xFF, -1},
        {"right at x $EF reads column 15", 1, 0xEF, 0x20, {{ROOM_MAP + 0x2F, 1}, {ROOM_MAP + 0x3F, 2}}, 0x03, 0xFF, 0x20},
        {"right at x $F0 reads edge_right", 1, 0xF0, 0x20, {{EDGE_RIGHT + 2, 1}, {EDGE_RIGHT + 3, 0}, {EDGE_RIGHT + 4, 4}},
         0x01, 0x00, -1},
        {"up at y 0 reads edge_up", 2, 0x20, 0x00, {{EDGE_UP + 2, 1}, {EDGE_UP + 3, 2}}, 0x01, -1, 0xFF},
        {"up at y 0, x off the grid: two columns", 2, 0x28, 0x00, {{EDGE_UP + 2, 1}, {EDGE_UP + 3, 2}}, 0x03, -1, 0xFF},
        {"up at y 1 reads row 0", 2, 0x20, 0x01, {{ROOM_MAP + 0x02, 1}, {ROOM_MAP + 0x03, 2}}, 0x01, 0x24, 0x00},
        {"up, x & $0F = 4: two blocks", 2, 0x24, 0x21, {{ROOM_MAP + 0x22, 1}, {ROOM_MAP + 0x23, 2}}, 0x03, 0x28, 0x20},
        {"up, x & $0F = 11: two blocks", 2, 0x2B, 0x21, {{ROOM_MAP + 0x22, 1}, {ROOM_MAP + 0x23, 2}}, 0x03, 0x2F, 0x20},
        {"up, x & $0F = 12: one block", 2, 0x2C, 0x21, {{ROOM_MAP + 0x23, 2}, {ROOM_MAP + 0x24, 1}}, 0x02, 0x30, 0x20},
        {"down at y $B0 reads edge_down", 3, 0x20, 0xB0, {{EDGE_DOWN + 2, 4}}, 0x08, -1, 0xD0},
        {"down at y $AF reads row 12", 3, 0x20, 0xAF, {{ROOM_MAP + 0xC2, 4}, {ROOM_MAP + 0xC3, 1}}, 0x08, 0x24, 0xCF},
        {"direction 7 is down", 7, 0x20, 0xAF, {{ROOM_MAP + 0xC2, 4}}, 0x08, 0x24, 0xCF},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        player_fill_room(0);
        // Refilled per case because earlier cases wrote tiles into the edge bytes.
        memset(&g_ram[EDGE_LEFT], 6, 64);
        for (const Cell& c : k.cells) g_ram[c.addr] = c.tile;
        g_ram[PLAYER_X] = k.x;
        g_ram[PLAYER_Y] = k.y;
        // No case expects $99, so a byte still holding it shows the probe left it alone.
        g_ram[PROBE_X] = 0x99;
        g_ram[PROBE_Y] = 0x99;
        g_cpu.x = k.dir;
        func_E6C8();
        EXPECT_EQ(g_ram[PROBE_RESULT], k.result);
        EXPECT_EQ(g_cpu.a, k.result);
        // Z must agree with the result so callers can branch right after the probe.
        EXPECT_EQ(cpu_flag_z(), k.result == 0);
        EXPECT_EQ(g_ram[PROBE_X], k.probe_x < 0 ? 0x99 : k.probe_x);
        EXPECT_EQ(g_ram[PROBE_Y], k.probe_y < 0 ? 0x99 : k.probe_y);
    }
}

// $E627 loads NEIGHBOR_ROOM + Y into A. Only $FF sets Z and carry, and X and Y come back
// unchanged.
TEST_F(CollideTest, NeighbourTest) {
    for (uint8_t v : {0x00, 0x07, 0xFF}) {
        SCOPED_TRACE(v);
        g_ram[NEIGHBOR_ROOM + 3] = v;
        g_cpu.y = 3;
        g_cpu.x = 0x44;
        func_E627();
        EXPECT_EQ(g_cpu.a, v);
        EXPECT_EQ(cpu_flag_z(), v == 0xFF);
        EXPECT_EQ(g_cpu.c, v == 0xFF);
        EXPECT_EQ(g_cpu.x, 0x44);
        EXPECT_EQ(g_cpu.y, 3);
    }
}

// $E752 probes the block at the head and the one 16 px below at the feet, plus the block to the
// right when x & $0F is 8 but not 7. A ladder tile sets bit 3 and none clears bits 3 and 4; at
// ($20, $20) tile 2 at room_map $32 turns $10 into $18. A returns the state and PROBE_RESULT keeps
// the last attribute read.
TEST_F(CollideTest, LadderBitsFromHeadAndFoot) {
    const struct {
        const char* name;
        uint8_t x, y;
        std::vector<Cell> cells;
        uint8_t state_in, state_out, result;
    } cases[] = {
        {"ladder at the feet only", 0x20, 0x20, {{ROOM_MAP + 0x32, 2}}, 0x10, 0x18, 0x02},
        {"no ladder clears bits 3 and 4", 0x20, 0x20, {{ROOM_MAP + 0x22, 3}}, 0x5C, 0x44, 0x00},
        {"$0A at the head", 0x20, 0x20, {{ROOM_MAP + 0x22, 0x0A}}, 0x00, 0x08, 0x0A},
        {"x & $0F = 8 also probes the block to the right", 0x28, 0x20, {{ROOM_MAP + 0x23, 2}}, 0x00, 0x08, 0x02},
        {"x & $0F = 7 does not", 0x27, 0x20, {{ROOM_MAP + 0x23, 2}}, 0x10, 0x00, 0x00},
        {"the foot probe at x & $0F = 8, last attribute read", 0x28, 0x20, {{ROOM_MAP + 0x33, 5}}, 0x00, 0x00, 0x05},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        player_fill_room(0);
        for (const Cell& c : k.cells) g_ram[c.addr] = c.tile;
        g_ram[PLAYER_X] = k.x;
        g_ram[PLAYER_Y] = k.y;
        g_ram[PLAYER_STATE] = k.state_in;
        func_E752();
        EXPECT_EQ(g_ram[PLAYER_STATE], k.state_out);
        EXPECT_EQ(g_cpu.a, k.state_out);
        EXPECT_EQ(g_ram[PROBE_RESULT], k.result);
    }
}

}  // namespace
