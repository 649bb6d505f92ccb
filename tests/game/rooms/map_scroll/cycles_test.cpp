// Cycle totals of fixed paths through the scroll step, the builders and a
// block redraw. Every instruction charges its base cycles before it runs, so
// a total is the sum over the instructions a path executes (a JMP to another
// routine 3 and 2 more): a call made without its JSR charge, a JMP charged
// wrongly or a loop edge that lost its taken-branch extra changes it.
#include <cstring>

#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "runtime/timing.h"

namespace {

class CyclesTest : public RoomsTest {
protected:
    void SetUp() override {
        RoomsWorld w;
        w.streams[2] = rooms_encode(rooms_striped(2));
        w.neighbours[2] = {0xFF, 0xFF, 0xFF, 0xFF};
        rooms_start(w);
        g_ram[MAP_SCREEN] = 2;
        g_cpu.x = 1;
        func_D127();  // room 2 decoded, a scroll to the right started
        for (int i = 0; i < 256; i++) g_ram[ROOM_MAP + i] = (uint8_t)(i * 5 + 1);
        memset(&g_ram[NT_ROW_PENDING], 0, 4);
        rooms_map_bank(9);
    }
};

uint32_t cycles_of(void (*fn)()) {
    runtime_pop_cycle_budget_used();
    fn();
    return runtime_pop_cycle_budget_used();
}

struct StepCase {
    const char* name;
    uint8_t dir, scroll_x, scroll_nt, col_x, nt_hi, scroll_y;
    uint8_t flag;      // job flag the step raises (0: none)
    uint32_t cycles;
};

TEST_F(CyclesTest, ScrollStepPathsChargeTheirInstructions) {
    const StepCase cases[] = {
        {"no scroll", 0xFF, 0x00, 0, 0x00, 0, 0, 0, 26},
        {"right, tile column due", 1, 0x00, 1, 0x00, 1, 0, NT_COL_PENDING, 1858},
        {"right, nothing due", 1, 0x04, 1, 0x04, 1, 0, 0, 225},
        {"right, attribute column due", 1, 0x01, 1, 0x01, 1, 0, ATTR_COL_PENDING, 2118},
        {"left, tile column due", 0, 0x08, 1, 0x07, 1, 0, NT_COL_PENDING, 1877},
        {"left, first steps: only build_col_x", 0, 0xFF, 0, 0xFE, 0, 0, 0, 229},
        {"up, tile row due", 2, 0x00, 0, 0x00, 0, 0x04, NT_ROW_PENDING, 1743},
        {"down, attribute row due", 3, 0x00, 0, 0x00, 0, 0x07, ATTR_ROW_PENDING, 1861},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        memset(&g_ram[NT_ROW_PENDING], 0, 4);
        g_ram[SCROLL_DIR] = k.dir;
        g_ram[SCROLL_X] = k.scroll_x;
        g_ram[SCROLL_NT] = k.scroll_nt;
        g_ram[BUILD_COL_X] = k.col_x;
        g_ram[BUILD_NT_HI] = k.nt_hi;
        g_ram[SCROLL_Y] = k.scroll_y;
        EXPECT_EQ(cycles_of(func_D2E7), k.cycles);
        for (uint16_t f = NT_ROW_PENDING; f <= ATTR_COL_PENDING; f++) EXPECT_EQ(g_ram[f], f == k.flag ? 1 : 0) << f;
        EXPECT_EQ(rooms_mapped_bank(), 9);
    }
}

struct BuildCase {
    const char* name;
    void (*entry)();
    uint8_t col_x, row_y, nt_hi;
    uint32_t cycles;
};

// The builders entered directly with bank 3 mapped, as the step calls them.
TEST_F(CyclesTest, BuilderPathsChargeTheirInstructions) {
    const BuildCase cases[] = {
        {"tile column, right scroll", func_D4DC, 0x11, 0, 0, 1661},
        {"tile column, left scroll", func_D4F0, 0x0E, 0, 1, 1659},
        {"attribute column, right scroll", func_D4DC, 0x12, 0, 0, 1923},
        {"tile row, down scroll", func_D3A6, 0, 0x0C, 0, 1559},
        {"attribute row, up scroll", func_D393, 0, 0x17, 1, 1673},
        {"nothing due", func_D4DC, 0x13, 0, 0, 28},
    };
    rooms_map_bank(3);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[BUILD_COL_X] = k.col_x;
        g_ram[BUILD_ROW_Y] = k.row_y;
        g_ram[BUILD_NT_HI] = k.nt_hi;
        EXPECT_EQ(cycles_of(k.entry), k.cycles);
    }
}

TEST_F(CyclesTest, BlockRedrawChargesItsInstructions) {
    g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;
    g_ram[SCROLL_NT] = 1;
    rooms_map_bank(12);
    g_cpu.a = 0x2E;
    g_cpu.x = 0x11;
    EXPECT_EQ(cycles_of(func_D7C5), 819u);
    EXPECT_EQ(rooms_mapped_bank(), 12);
}

}  // namespace
