// Every routine and alternate entry is a dispatcher case; alternate entries
// run their routine from their own instruction, and searches entered past
// their loop head go on through the dispatcher.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "kit/dispatch_check.h"
#include "player_fixture.h"

namespace {

TEST(PlayerDispatcher, EveryEntryIsACase) {
    static const uint16_t ENTRIES[] = {
        0xE016, 0xE020, 0xE02A, 0xE02B, 0xE048, 0xE052, 0xE06A, 0xE085, 0xE090, 0xE0A5, 0xE0A7, 0xE0AA,
        0xE0C9, 0xE0CA, 0xE0E8, 0xE0F0, 0xE0FE, 0xE100, 0xE103, 0xE14F, 0xE153, 0xE16B, 0xE174, 0xE17E,
        0xE21A, 0xE21B, 0xE220, 0xE27F, 0xE288, 0xE291, 0xE2C8, 0xE2F4, 0xE320, 0xE321, 0xE32B, 0xE379,
        0xE399, 0xE3AF, 0xE3FC, 0xE420, 0xE42C, 0xE433, 0xE439, 0xE43A, 0xE444, 0xE49A, 0xE49E, 0xE4C9,
        0xE4D1, 0xE4F6, 0xE503, 0xE526, 0xE539, 0xE59F, 0xE5DA, 0xE627, 0xE62A, 0xE62D, 0xE637, 0xE63D,
        0xE640, 0xE647, 0xE658, 0xE65B, 0xE660, 0xE664, 0xE690, 0xE691, 0xE69A, 0xE6B8, 0xE6C1, 0xE6C8,
        0xE6C9, 0xE6CB, 0xE6CF, 0xE6D1, 0xE6E0, 0xE6E1, 0xE6E9, 0xE6EB, 0xE6EF, 0xE6F8, 0xE6FF, 0xE721,
        0xE74D, 0xE752, 0xE7B0, 0xE7B9, 0xE7BD, 0xE7C5, 0xE7F0, 0xE802, 0xE804, 0xE806, 0xE808, 0xE80A,
        0xE80C, 0xE80F, 0xE815, 0xE821, 0xE866, 0xE867, 0xE86C, 0xE86E, 0xE87C, 0xE87F, 0xE882, 0xE886,
        0xE887, 0xE88D, 0xE8A5, 0xE8A6, 0xE8A8, 0xE8AC, 0xE8AD, 0xE8B2, 0xE8B3, 0xE8B7, 0xE8C3, 0xE8C6,
        0xE8C7, 0xE8C8, 0xE8C9, 0xE8D0, 0xE8D1, 0xE8E9, 0xE8F5, 0xE8FB, 0xE8FF, 0xE902, 0xE905, 0xE909,
        0xE90D, 0xE90E, 0xE920, 0xE921, 0xE927, 0xE92F, 0xE939, 0xE95A, 0xE95D, 0xE966, 0xE987, 0xE9A0,
        0xE9A5, 0xE9A6, 0xE9AB, 0xE9AD, 0xE9BD, 0xE9C0, 0xE9D0, 0xEA11, 0xEA13, 0xEA19, 0xEA50, 0xEA85,
        0xEB2F, 0xEB51, 0xEB60, 0xEB61, 0xEB70, 0xEB71, 0xEB80, 0xEB81, 0xEB86, 0xEB90, 0xEB91, 0xEBA0,
        0xEBA1, 0xEBB0, 0xEBB1, 0xEBC0, 0xEBC1, 0xEBD0, 0xEBD1, 0xEBE6, 0xEBEE, 0xEBF1, 0xEC06, 0xEC21,
        0xEC51, 0xEC58, 0xEC66, 0xEC84, 0xEC87, 0xEC8D, 0xECAC, 0xECB1, 0xECC7, 0xECD1, 0xECE5, 0xECE6,
        0xECE7, 0xECF6, 0xED04, 0xED10, 0xED11, 0xB7AE, 0xB7BF, 0xB7D5, 0xB7D6, 0xB880, 0xB927, 0xB960,
        0xB982, 0xB9B7, 0xB9ED, 0xBA48, 0xBA4B,
    };
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 209u);
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);
}

class EntriesTest : public PlayerTest {
protected:
    void SetUp() override {
        player_start([](TkCart& c) {
            tk_cart_put(c, 3, 0x9000, {0x02, 0x10, 0x01, 0x11, 0x02, 0x45, 0x06, 0x37, 0xFF});
            tk_cart_put(c, 3, 0x9100 + 24, {0x19, 0x04, 0x00});
            tk_cart_put(c, 15, 0xEB00, {0x01, 0x77, 0x77, 0x77, 0x02, 0x21, 0x33, 0x04, 0xFF});
        });
        player_terrain_attrs();
        memset(&g_ram[EDGE_LEFT], 0, 64);
    }
};

TEST_F(EntriesTest, CollisionEntriesTakeTheFlagsAndXAsFound) {
    g_ram[PLAYER_X] = 0x00;
    g_ram[PLAYER_Y] = 0x20;
    g_ram[EDGE_LEFT + 2] = 1;
    g_ram[EDGE_RIGHT + 2] = 4;
    //  branches on Z: set, the left probe (edge_left at x 0).
    cpu_set_flag_z(1);
    EXPECT_EQ(call_by_address(0xE6C9), 1);
    EXPECT_EQ(g_ram[PROBE_RESULT], 0x01);
    //  decrements X: 1 gives the right probe.
    g_ram[PLAYER_X] = 0xF0;
    g_cpu.x = 1;
    EXPECT_EQ(call_by_address(0xE6CB), 1);
    EXPECT_EQ(g_ram[PROBE_RESULT], 0x08);
    // : the edge_left rows for y in A.
    g_cpu.a = 0x20;
    EXPECT_EQ(call_by_address(0xE69A), 1);
    EXPECT_EQ(g_ram[PROBE_RESULT], 0x01);
}

TEST_F(EntriesTest, AttributeEntries) {
    g_ram[TILE_ATTR + 0x05] = 0x9C;  // tile bashA: bashC, tile bashB: bash9
    g_cpu.a = 0x05;
    g_cpu.c = 1;  // odd
    EXPECT_EQ(call_by_address(0xE8C8), 1);
    EXPECT_EQ(g_cpu.a, 0x09);
    g_cpu.a = 0x0A;
    EXPECT_EQ(call_by_address(0xE8C7), 1);
    EXPECT_EQ(g_cpu.a, 0x0C);
    // , the operand byte of a compare, returns at once.
    g_cpu.a = 0x33;
    g_ram[PUSH_COUNT] = 0x44;
    EXPECT_EQ(call_by_address(0xE9A6), 1);
    EXPECT_EQ(g_cpu.a, 0x33);
    EXPECT_EQ(g_ram[PUSH_COUNT], 0x44);
}

TEST_F(EntriesTest, DoorSearchEnteredInsideARecordGoesOnThroughTheDispatcher) {
    // As find_door leaves it at : bank 14 pushed, bank 3 mapped, ptr0
    // at the first record (screen 2 matched), Y = 0, door_col 5.
    g_ram[MAP_AREA] = 1;
    g_ram[MAP_SCREEN] = 2;
    g_ram[DOOR_COL] = 0x45;
    g_ram[PTR0] = 0x00;
    g_ram[PTR0 + 1] = 0x90;
    g_ram[DOOR_DEST_PTR] = 0x00;
    g_ram[DOOR_DEST_PTR + 1] = 0x91;
    g_ram[0x100 + g_cpu.s] = 14;
    g_cpu.s--;
    uint8_t s = (uint8_t)(g_cpu.s + 1);
    g_cpu.x = 3;
    func_CC1A();
    g_cpu.y = 0;
    EXPECT_EQ(call_by_address(0xE821), 1);
    EXPECT_EQ(g_ram[DOOR_KIND], 0x06);
    EXPECT_EQ(g_ram[ENTER_POS], 0x37);
    EXPECT_EQ(g_ram[ENTER_SCREEN], 0x19);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    EXPECT_EQ(g_cpu.s, s);
}

TEST_F(EntriesTest, RoomExitSearchEnteredAtTheCompare) {
    g_ram[MAP_SCREEN] = 2;
    g_ram[PTR0] = 0x00;
    g_ram[PTR0 + 1] = 0xEB;
    g_cpu.y = 0;
    g_cpu.a = 0x01;  // the first record's screen byte
    player_frames_on();
    // The first record does not match; the loop goes back to $EA13 through
    // the dispatcher, finds the second and starts the room transition.
    EXPECT_EQ(player_run([] { call_by_address(0xEA19); }), PLAYER_RUN_SCREEN_OFF);
    EXPECT_EQ(g_ram[ENTER_SCREEN], 0x21);
    EXPECT_EQ(g_ram[ENTER_POS], 0x33);
    EXPECT_EQ(g_ram[ENTER_PALETTE], 0x04);
}

TEST_F(EntriesTest, PoseEnteredAtTheFlightBranch) {
    player_start([](TkCart& c) { tk_cart_put(c, 14, 0xB97E, {0x02, 0x00, 0x01, 0x02}); });
    g_ram[PLAYER_STATE] = 0x00;
    g_ram[PAD1_HELD] = 0x80;
    cpu_set_flag_n(1);  // as after a negative player_state2
    EXPECT_EQ(call_by_address(0xB960), 1);
    EXPECT_EQ(g_cpu.a, 3);
    cpu_set_flag_n(0);
    EXPECT_EQ(call_by_address(0xB960), 1);
    EXPECT_EQ(g_cpu.a, 2);
}

}  // namespace
