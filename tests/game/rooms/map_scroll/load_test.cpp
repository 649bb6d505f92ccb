// Room loading with the neighbours' edges and the scroll start state.
#include <cstring>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class LoadTest : public RoomsTest {};

// Room 2 in the middle, its four neighbours 1, 3, 4, 5, all striped.
RoomsWorld cross_world() {
    RoomsWorld w;
    for (int r = 1; r <= 5; r++) w.streams[r] = rooms_encode(rooms_striped(r));
    // The four neighbour slots go left, right, up, down, as the edge checks below show: room 1
    // gives the left edge, 3 the right, 4 the upper and 5 the lower.
    w.neighbours[2] = {1, 3, 4, 5};
    return w;
}

TEST_F(LoadTest, LoadsTheRoomLastAndCopiesEachNeighboursEdge) {
    rooms_start(cross_world());
    g_ram[MAP_SCREEN] = 2;
    // X carries the scroll direction into func_D127; ScrollStartStateByDirection checks that
    // SCROLL_DIR ends equal to it.
    g_cpu.x = 1;
    func_D127();
    const uint8_t nb[4] = {1, 3, 4, 5};
    EXPECT_EQ(0, memcmp(&g_ram[NEIGHBOR_ROOM], nb, 4));
    for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], rooms_striped_cell(2, n)) << n;
    // The four edge buffers are 16 bytes each, back to back from $3E6, so together they cover the
    // 64 bytes that MissingNeighboursGiveZeroEdges fills with $99.
    for (int k = 0; k < 16; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g_ram[0x3E6 + k], rooms_striped_cell(1, k * 16 + 15));  // left: column 15, rows 13-15 too
        EXPECT_EQ(g_ram[0x3F6 + k], rooms_striped_cell(3, k * 16));       // right: column 0
        EXPECT_EQ(g_ram[0x406 + k], rooms_striped_cell(4, 12 * 16 + k));  // up: row 12
        EXPECT_EQ(g_ram[0x416 + k], rooms_striped_cell(5, k));            // down: row 0
    }
    // Decoding zeroes cells $F0-$FF, so the left neighbour's column 15 ends with a zero in row 15,
    // while row 14 still holds a stripe value.
    EXPECT_EQ(g_ram[0x3E6 + 15], 0);  // row 15 of the left neighbour
    EXPECT_NE(g_ram[0x3E6 + 14], 0);
}

TEST_F(LoadTest, MissingNeighboursGiveZeroEdges) {
    RoomsWorld w;
    w.streams[7] = rooms_encode(rooms_striped(7));
    w.neighbours[7] = {0xFF, 0xFF, 0xFF, 0xFF};
    rooms_start(w);
    // The $99 fill makes the expected zeros prove that the load wrote them rather than found them
    // there.
    memset(&g_ram[EDGE_LEFT], 0x99, 64);
    g_ram[MAP_SCREEN] = 7;
    g_cpu.x = 0;
    func_D127();
    for (int i = 0; i < 64; i++) ASSERT_EQ(g_ram[0x3E6 + i], 0) << i;
    for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], rooms_striped_cell(7, n)) << n;
}

// The neighbour record offset is room * 4 in 16 bits.
TEST_F(LoadTest, NeighbourRecordOfAHighRoomNumber) {
    RoomsWorld w;
    w.streams[70] = rooms_encode(rooms_striped(1));
    w.neighbours[70] = {0xFF, 0xFF, 0xFF, 0xFF};
    // What an 8-bit offset would find: (70 * 4) & $FF = $18, room 6's record.
    w.neighbours[6] = {1, 1, 1, 1};
    rooms_start(w);
    g_ram[MAP_SCREEN] = 70;
    g_cpu.x = 1;
    func_D127();
    for (int i = 0; i < 4; i++) EXPECT_EQ(g_ram[0x66 + i], 0xFF) << i;
}

TEST_F(LoadTest, EntryBankIsMappedAgain) {
    // Bank 0 and the area bank itself are included: whatever bank was mapped on entry must be
    // mapped again on return, both in the fixture's view and in g_current_bank.
    for (int bank : {3, R_AREA_BANK, 14, 0}) {
        SCOPED_TRACE(bank);
        rooms_start(cross_world());
        rooms_map_bank(bank);
        g_ram[MAP_SCREEN] = 2;
        g_cpu.x = 1;
        func_D127();
        EXPECT_EQ(rooms_mapped_bank(), bank);
        EXPECT_EQ(g_current_bank, bank);
    }
}

struct StartCase {
    uint8_t dir;
    uint8_t spr_x, spr_y;
};

TEST_F(LoadTest, ScrollStartStateByDirection) {
    const uint8_t px = 0x64, py = 0x90;
    // Directions 0 and 1 take the sprite X from R_SPR_START and keep the player's Y; directions 2
    // and 3 keep X and take Y from the table.
    const StartCase cases[] = {
        {0, R_SPR_START[0], py},
        {1, R_SPR_START[1], py},
        {2, px, R_SPR_START[2]},
        {3, px, R_SPR_START[3]},
    };
    for (const StartCase& k : cases) {
        SCOPED_TRACE((int)k.dir);
        rooms_start(cross_world());
        g_ram[PLAYER_X] = px;
        g_ram[PLAYER_Y] = py;
        // The step of 9 and the nametable byte of 6 are non-default values, so the expected 0 and
        // 6 afterwards show the reset and the copies.
        g_ram[SCROLL_STEP] = 9;
        g_ram[SCROLL_X] = 0;
        g_ram[SCROLL_NT] = 6;
        g_ram[MAP_SCREEN] = 2;
        g_cpu.x = k.dir;
        func_D127();
        EXPECT_EQ(g_ram[SCROLL_DIR], k.dir);
        EXPECT_EQ(g_ram[PLAYER_SPR_X], k.spr_x);
        EXPECT_EQ(g_ram[PLAYER_SPR_Y], k.spr_y);
        EXPECT_EQ(g_ram[SCROLL_STEP], 0);
        EXPECT_EQ(g_ram[BUILD_COL_X], 0);  // build_col_x = scroll_x, also for vertical scrolls
        EXPECT_EQ(g_ram[BUILD_NT_HI], 6);  // build_nt_hi = scroll_nt
    }
}

}  // namespace
