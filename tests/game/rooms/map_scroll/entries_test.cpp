// Alternate entries reached through the dispatcher: each runs its routine
// from its own instruction, and loops that branch back before the entry
// continue through the dispatcher.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "kit/cartridge.h"
#include "kit/dispatch_check.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class EntriesTest : public RoomsTest {};

TEST_F(EntriesTest, DecodeResumesAtTheLoopHeadAndAtTheCellStore) {
    RoomsWorld w;
    w.streams[4] = rooms_encode(rooms_striped(4));
    rooms_start(w);
    rooms_map_bank(R_AREA_BANK);
    for (uint16_t entry : {0xD210, 0xD244}) {
        SCOPED_TRACE(entry);
        memset(&g_ram[ROOM_MAP], 0xEE, 256);
        // A decode of room 4 stopped before cell 0: stream pointer and
        // indexes at the start.
        g_ram[PTR2] = (uint8_t)R_STREAMS;
        g_ram[PTR2 + 1] = R_STREAMS >> 8;
        g_ram[MAP_DEC_STATE + 1] = g_ram[MAP_DEC_STATE + 2] = g_ram[MAP_DEC_STATE + 3] = 0;
        uint16_t first = 0xD210;
        if (entry == 0xD244) {
            // Cell 0 already decoded into A; the stream has moved past it.
            g_cpu.a = rooms_striped_cell(4, 0);
            g_ram[MAP_DEC_STATE + 2] = 1;
            g_ram[MAP_DEC_STATE + 3] = 2;
            g_ram[MAP_DEC_STATE + 4] = (uint8_t)(w.streams[4][1] << 2);
            first = 0xD244;
        }
        EXPECT_EQ(call_by_address(first), 1);
        for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], rooms_striped_cell(4, n)) << n;
    }
}

TEST_F(EntriesTest, RowFifteenClearAndRtsEntries) {
    rooms_start({});
    memset(&g_ram[ROOM_MAP], 0x33, 256);
    EXPECT_EQ(call_by_address(0xD24D), 1);
    for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], n >= 0xF0 ? 0 : 0x33) << n;
    std::vector<uint8_t> before(g_ram, g_ram + 0x800);
    for (uint16_t rts : {0xD2E6, 0xD38D, 0xD586, 0xD6B0, 0xD7AE}) {
        SCOPED_TRACE(rts);
        int top = g_recomp_stack_top;
        EXPECT_EQ(call_by_address(rts), 1);
        EXPECT_EQ(g_recomp_stack_top, top);
    }
    EXPECT_EQ(0, memcmp(before.data(), g_ram, 0x800));
}

TEST_F(EntriesTest, JobRunnerEntryKeepsTheSearchCount) {
    rooms_start({});
    memset(&g_ram[NT_ROW_PENDING], 0, 4);
    g_ram[ATTR_ROW_PENDING] = 1;  // job 2 pending
    g_ram[PPU_JOB_NEXT] = 0;
    g_ram[TMP2] = 1;  // two flags to look at: 0 and 1
    EXPECT_EQ(call_by_address(0xD621), 1);
    EXPECT_EQ(g_ram[ATTR_ROW_PENDING], 1);
    EXPECT_EQ(g_ram[TMP2], 0xFF);
    g_ram[TMP2] = 2;  // three: 0, 1 and 2
    call_by_address(0xD621);
    EXPECT_EQ(g_ram[ATTR_ROW_PENDING], 0);
    EXPECT_EQ(g_ram[PPU_JOB_NEXT], 3);
}

TEST_F(EntriesTest, ChainSearchLoopsBackThroughTheDispatcher) {
    rooms_start({});
    // Entered at the branch with the compare of entry 0 failed: the search
    // goes on at $D6D4 with X = 1.
    g_ram[TMP0] = 0x20;  // map index
    g_ram[ROOM_MAP + 0x20] = R_CHAIN[2];
    g_cpu.a = R_CHAIN[2];
    g_cpu.x = 0;
    cpu_set_flag_z(0);
    EXPECT_EQ(call_by_address(0xD6D7), 1);
    EXPECT_EQ(g_ram[ROOM_MAP + 0x20], R_CHAIN[3]);
    EXPECT_EQ(g_ram[DRAW_TILE], R_CHAIN[3]);
}

TEST_F(EntriesTest, LoaderTailSetsTheSpriteStart) {
    rooms_start({});
    rooms_map_bank(7);
    g_ram[SAVED_PRG_BANK] = 13;  // saved bank
    g_ram[SCROLL_DIR] = 1;
    g_ram[PLAYER_Y] = 0x77;
    EXPECT_EQ(call_by_address(0xD1BE), 1);
    EXPECT_EQ(rooms_mapped_bank(), 13);
    EXPECT_EQ(g_ram[PLAYER_SPR_Y], 0x77);
    EXPECT_EQ(g_ram[PLAYER_SPR_X], R_SPR_START[1]);
    g_cpu.a = 0x12;
    g_cpu.x = 0;
    EXPECT_EQ(call_by_address(0xD1CE), 1);
    EXPECT_EQ(g_ram[PLAYER_SPR_Y], 0x12);
    EXPECT_EQ(g_ram[PLAYER_SPR_X], R_SPR_START[0]);
}

// Every routine and alternate entry of $D0F6-$D8AE is a case of the
// generated dispatcher, none a miss-reporting body.
TEST(RoomsDispatcher, EveryEntryIsACase) {
    static const uint16_t ENTRIES[] = {
        0xD0F6, 0xD100, 0xD127, 0xD16E, 0xD189, 0xD1AE, 0xD1BE, 0xD1CE, 0xD1D0, 0xD1EB, 0xD1F6, 0xD210,
        0xD244, 0xD24D, 0xD258, 0xD265, 0xD276, 0xD283, 0xD28D, 0xD28E, 0xD29F, 0xD2A6, 0xD2AD, 0xD2BA,
        0xD2CE, 0xD2E6, 0xD2E7, 0xD38D, 0xD38E, 0xD393, 0xD3A6, 0xD3AD, 0xD3BA, 0xD3EA, 0xD3EF, 0xD427,
        0xD445, 0xD458, 0xD486, 0xD48E, 0xD490, 0xD491, 0xD49D, 0xD4AD, 0xD4D7, 0xD4DC, 0xD4F0, 0xD503,
        0xD520, 0xD52C, 0xD565, 0xD586, 0xD587, 0xD58B, 0xD58E, 0xD593, 0xD5A5, 0xD5A6, 0xD5AE, 0xD5AF,
        0xD5BE, 0xD5C9, 0xD5D1, 0xD61D, 0xD621, 0xD654, 0xD673, 0xD686, 0xD68D, 0xD699, 0xD6A5, 0xD6AE,
        0xD6B0, 0xD6B1, 0xD6CE, 0xD6D0, 0xD6D4, 0xD6D7, 0xD6F5, 0xD6F6, 0xD711, 0xD76E, 0xD783, 0xD786,
        0xD7A6, 0xD7AE, 0xD7B0, 0xD7C5, 0xD7FF, 0xD80D, 0xD816, 0xD82D, 0xD82E, 0xD84D, 0xD853, 0xD868,
        0xD878, 0xD886, 0xD8AC, 0xD8AE,
    };
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 100u);
    // Tests run in the build directory, which holds the generated dispatcher.
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);
}

}  // namespace
