// New game, continue, the main loop's pass, death and the transitions, run
// frame by frame on the synthetic cartridge.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/nes.h"
#include "tests/flow/flow_fixture.h"

namespace {

uint8_t ram(uint16_t a) { return g_ram[a]; }
uint16_t ram16(uint16_t a) { return (uint16_t)(g_ram[a] | g_ram[a + 1] << 8); }

bool name_on_shadow_stack(const char* name) {
    for (int i = 0; i < g_recomp_stack_top && i < RECOMP_STACK_DEPTH; i++)
        if (!strcmp(g_recomp_stack[i], name)) return true;
    return false;
}

// The room map holds the decoded room id in rows 0-14 and zeros in row 15.
void expect_room(uint8_t id) {
    int wrong = 0;
    for (int i = 0; i < 0xF0; i++) wrong += g_ram[0x600 + i] != id;
    for (int i = 0xF0; i < 0x100; i++) wrong += g_ram[0x600 + i] != 0;
    EXPECT_EQ(wrong, 0) << "room_map is not room $" << std::hex << (int)id;
}

// Every miss of the flow's own range ($C913-$DFFF is the kernel's and this
// subsystem's) would mean a missing routine of ours.
void expect_no_own_misses() {
    for (int i = 0; i < DISPATCH_MISS_UNIQUE && i < g_miss_unique_count; i++) {
        uint16_t a = g_miss_unique_addrs[i];
        EXPECT_FALSE(a >= 0xC913 && a <= 0xDFFF) << "miss at $" << std::hex << a;
    }
}

int s_stop_frame;
int s_main_loop_frames;
int stop_at(int frame) {
    if (name_on_shadow_stack("func_DB26") && g_cpu.s == 0xFF) s_main_loop_frames++;
    return frame >= s_stop_frame;
}

void run_reset() { func_RESET(); }

}  // namespace

TEST_F(FlowTest, ResetReachesNewGameAndMainLoopAtTheStartRoom) {
    s_stop_frame = 40;
    s_main_loop_frames = 0;
    flow_run(run_reset, stop_at);
    EXPECT_GT(s_main_loop_frames, 10) << "main loop passes seen";
    EXPECT_EQ(ram(0x0024), 0);                  // map_area
    EXPECT_EQ(ram(0x0431), 0x10);               // player_life
    EXPECT_EQ(ram(0x039A), 0);                  // magic_points
    EXPECT_EQ(ram16(0x0390), 0);                // experience
    EXPECT_EQ(ram(0x042F), 1);                  // room_scroll_enabled
    EXPECT_EQ(ram(0x008C), FLOW_AREA_BANK[0]);  // area_bank
    // The area-data index comes from $DF3C indexed by area 0's bank (1),
    // not by the area (0).
    EXPECT_EQ(ram16(0x007A), 0x8000 + flow_room_table_off(FLOW_AREA_INDEX[FLOW_AREA_BANK[0]]));
    expect_room(flow_room_id(FLOW_AREA_BANK[0], FLOW_AREA_INDEX[FLOW_AREA_BANK[0]], 0));
    EXPECT_EQ(ram(0x0063), 0);                          // map_screen
    EXPECT_EQ(ram(0x0095), FLOW_AREA_CHR[0]);           // chr_block
    EXPECT_EQ(ram(0x03D0), FLOW_AREA_PAL[0]);           // bg_palette_no
    EXPECT_EQ(ram(0x03D1), FLOW_AREA_MUSIC[0]);         // music_cur
    EXPECT_EQ(ram(0x00A1), 0x90);                       // player_y from $91
    EXPECT_EQ(ram(0x009E), 0x10);                       // player_x
    EXPECT_EQ(ram(0x0013), 1);                          // display on
    // The AreaRecord pointers (bank 3) with $80 added to each high byte.
    EXPECT_EQ(ram16(0x007C), 0x8040);
    EXPECT_EQ(ram16(0x007E), 0x8800);
    EXPECT_EQ(ram16(0x0086), 0x8C00);
    EXPECT_EQ(ram16(0x0088), 0x8300);
    EXPECT_EQ(ram16(0x008A), 0x8000 + flow_neighbor_off(0));
    EXPECT_EQ(ram16(0x008D), 0x8600);
    EXPECT_EQ(ram16(0x008F), 0x8700);
    expect_no_own_misses();
}
