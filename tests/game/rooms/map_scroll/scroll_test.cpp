// Scroll engine: step counts, end states, the builds each scroll produces,
// and the blank scroll loop.
#include <cstring>
#include <string>

#include "game/player/player.h"
#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class ScrollTest : public RoomsTest {};

RoomsWorld one_room() {
    RoomsWorld w;
    w.streams[2] = rooms_encode(rooms_striped(2));
    w.neighbours[2] = {0xFF, 0xFF, 0xFF, 0xFF};
    return w;
}

// Room 2 loaded and a scroll started in `dir` from a room boundary.
void start_scroll(int dir, uint8_t nt) {
    rooms_start(one_room());
    g_ram[SCROLL_X] = 0;
    g_ram[SCROLL_NT] = nt;
    g_ram[SCROLL_Y] = 0;
    g_ram[SCROLL_Y_HI] = 3;
    g_ram[MAP_SCREEN] = 2;
    g_cpu.x = (uint8_t)dir;
    func_D127();
}

bool tile_attr_loaded() {
    for (int b = 0; b < 128; b++)
        if (g_ram[0x43C + b] != (uint8_t)((r_attr_src(2 * b) & 0x0F) | (r_attr_src(2 * b + 1) << 4))) return false;
    return true;
}

TEST_F(ScrollTest, NoScrollIsANoOp) {
    rooms_start(one_room());
    rooms_map_bank(9);
    g_ram[SCROLL_DIR] = 0xFF;
    std::vector<uint8_t> before(g_ram, g_ram + 0x800);
    func_D2E7();
    EXPECT_EQ(0, memcmp(before.data(), g_ram, 0x800));
    EXPECT_EQ(g_current_bank, 9);
}

struct Tally {
    int steps = 0;
    int tile_cols = 0, attr_cols = 0, tile_rows = 0, attr_rows = 0;
    int cols_other_nt = 0;  // column builds with build_nt_hi != scroll_nt
    int multi = 0;          // steps that raised more than one flag
};

// Runs steps to the end of the scroll, taking the job flags after each
// step as the job runner would.
Tally run_to_end(int limit) {
    Tally t;
    memset(&g_ram[TILE_ATTR], 0xEE, 128);
    while (!(g_ram[SCROLL_DIR] & 0x80) && t.steps < limit) {
        EXPECT_FALSE(tile_attr_loaded()) << "terrain reloaded before the last step, step " << t.steps;
        func_D2E7();
        t.steps++;
        int raised = 0;
        for (int f = 0; f < 4; f++) raised += g_ram[0x73 + f] != 0;
        if (raised > 1) t.multi++;
        bool other = g_ram[BUILD_NT_HI] != g_ram[SCROLL_NT];
        if (g_ram[NT_ROW_PENDING]) t.tile_rows++;
        if (g_ram[NT_COL_PENDING]) { t.tile_cols++; t.cols_other_nt += other; }
        if (g_ram[ATTR_ROW_PENDING]) t.attr_rows++;
        if (g_ram[ATTR_COL_PENDING]) { t.attr_cols++; t.cols_other_nt += other; }
        memset(&g_ram[NT_ROW_PENDING], 0, 4);
    }
    EXPECT_TRUE(tile_attr_loaded());
    return t;
}

struct DirCase {
    const char* name;
    int dir;
    int steps;
    int tile, attr;     // builds of the direction's kind
    int other_nt;       // column builds for the other nametable
    uint8_t end_x, end_nt, end_bx, end_bh, end_y, end_yhi;
};

TEST_F(ScrollTest, EachDirectionRunsItsStepsAndBuilds) {
    const uint8_t n = 5;
    const DirCase cases[] = {
        {"left", 0, 260, 33, 17, 2, 0x00, n - 1, 0xFC, n - 2, 0x00, 3},
        {"right", 1, 256, 32, 16, 0, 0x00, n + 1, 0x00, n + 1, 0x00, 3},
        {"up", 2, 208, 26, 13, 0, 0x00, n, 0x00, n, 0x00, 2},
        {"down", 3, 208, 26, 13, 0, 0x00, n, 0x00, n, 0x00, 4},
    };
    for (const DirCase& k : cases) {
        SCOPED_TRACE(k.name);
        start_scroll(k.dir, n);
        rooms_map_bank(14);
        Tally t = run_to_end(400);
        EXPECT_EQ(t.steps, k.steps);
        EXPECT_EQ(t.multi, 0);
        if (k.dir < 2) {
            EXPECT_EQ(t.tile_cols, k.tile);
            EXPECT_EQ(t.attr_cols, k.attr);
            EXPECT_EQ(t.tile_rows + t.attr_rows, 0);
        } else {
            EXPECT_EQ(t.tile_rows, k.tile);
            EXPECT_EQ(t.attr_rows, k.attr);
            EXPECT_EQ(t.tile_cols + t.attr_cols, 0);
        }
        EXPECT_EQ(t.cols_other_nt, k.other_nt);
        EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
        EXPECT_EQ(g_ram[SCROLL_X], k.end_x);
        EXPECT_EQ(g_ram[SCROLL_NT], k.end_nt);
        EXPECT_EQ(g_ram[BUILD_COL_X], k.end_bx);
        EXPECT_EQ(g_ram[BUILD_NT_HI], k.end_bh);
        EXPECT_EQ(g_ram[SCROLL_Y], k.end_y);
        EXPECT_EQ(g_ram[SCROLL_Y_HI], k.end_yhi);
        EXPECT_EQ(rooms_mapped_bank(), 14);
    }
}

TEST_F(ScrollTest, LeftScrollMovesOnlyTheBuildPositionAtFirst) {
    start_scroll(0, 5);
    func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_X], 0xFF);
    EXPECT_EQ(g_ram[SCROLL_NT], 4);
    EXPECT_EQ(g_ram[BUILD_COL_X], 0xFF);
    for (int i = 0; i < 4; i++) func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_X], 0xFF);
    EXPECT_EQ(g_ram[BUILD_COL_X], 0xFB);
    func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_X], 0xFE);
    EXPECT_EQ(g_ram[BUILD_COL_X], 0xFA);
}

// A left step whose build position is in the scroll's own nametable builds
// its column only while scroll_x is 4 or more; in the other nametable it
// always builds. Build position $0F -> $0E: a tile column is due.
TEST_F(ScrollTest, LeftStepInTheSameNametableBuildsFromScrollX4) {
    const struct {
        uint8_t x_after, build_nt;
        bool built;
    } cases[] = {{3, 5, false}, {4, 5, true}, {5, 5, true}, {3, 4, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x_after) + " in nametable " + std::to_string(k.build_nt));
        start_scroll(0, 5);
        g_ram[SCROLL_X] = (uint8_t)(k.x_after + 1);
        g_ram[BUILD_COL_X] = 0x0F;
        g_ram[BUILD_NT_HI] = k.build_nt;
        memset(&g_ram[NT_ROW_PENDING], 0, 4);
        func_D2E7();
        EXPECT_EQ(g_ram[SCROLL_X], k.x_after);
        EXPECT_EQ(g_ram[BUILD_COL_X], 0x0E);
        EXPECT_EQ(g_ram[NT_COL_PENDING] != 0, k.built);
    }
}

TEST_F(ScrollTest, VerticalPositionsAtStartAndEnd) {
    start_scroll(2, 0);
    func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_Y], 0xCF);
    EXPECT_EQ(g_ram[BUILD_ROW_Y], 0xCF);
    start_scroll(3, 0);
    for (int i = 0; i < 207; i++) func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_Y], 0xCF);
    EXPECT_EQ(g_ram[SCROLL_DIR], 3);
    func_D2E7();
    EXPECT_EQ(g_ram[SCROLL_Y], 0x00);
    EXPECT_EQ(g_ram[SCROLL_Y_HI], 4);
    EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
}

bool player_step_missing() {
    uint64_t mark = g_dispatch_diag.dispatch_miss_count;
    func_E048();
    return g_dispatch_diag.dispatch_miss_count != mark;
}

TEST_F(ScrollTest, BlankScrollRunsToTheEnd) {
    const struct {
        int dir;
        int passes;
    } cases[] = {{0, 260}, {1, 256}, {2, 208}, {3, 208}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dir);
        start_scroll(k.dir, 1);
        bool counting = player_step_missing();
        uint64_t mark = g_dispatch_diag.dispatch_miss_count;
        func_D2CE();
        EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
        EXPECT_EQ(g_ram[SCROLL_X], 0);
        EXPECT_EQ(g_ram[SCROLL_Y], 0);
        for (int f = 0; f < 4; f++) EXPECT_EQ(g_ram[0x73 + f], 0) << f;  // every job ran
        // One player step per pass (while the player's routine still reports
        // itself as missing, its reports count the passes).
        if (counting) {
            EXPECT_EQ(g_dispatch_diag.dispatch_miss_count - mark, (uint64_t)k.passes);
        }
    }
}

}  // namespace
