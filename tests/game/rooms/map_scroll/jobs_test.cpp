// NMI upload jobs: rotation among the pending flags and what each job
// writes to the PPU.
#include <cstring>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "runtime/ppu/ppu.h"
#include "game/ram.h"

namespace {

class JobsTest : public RoomsTest {
protected:
    void SetUp() override {
        rooms_start({});
        for (int i = 0; i < 32; i++) g_ram[0x220 + i] = (uint8_t)(0x40 + i);  // row
        for (int i = 0; i < 30; i++) g_ram[0x200 + i] = (uint8_t)(0x80 + i);  // column
        for (int i = 0; i < 8; i++) g_ram[0x28A + i] = (uint8_t)(0xA0 + i);   // attribute row
        for (int i = 0; i < 8; i++) g_ram[0x282 + i] = (uint8_t)(0xB0 + i);   // attribute column
        set16(0x4E, 0x2140);
        set16(0x4C, 0x2485);
        set16(0x52, 0x23D8);
        set16(0x50, 0x27CB);
        g_ram[PPUCTRL_SHADOW] = 0x10;
        nes_write(0x2000, 0x10);
        memset(&g_ram[NT_ROW_PENDING], 0, 5);
    }
    static void set16(int zp, uint16_t v) {
        g_ram[zp] = (uint8_t)v;
        g_ram[zp + 1] = (uint8_t)(v >> 8);
    }
};

// Which job a call ran, by the flag it cleared (-1: none).
int run_one() {
    uint8_t before[4];
    memcpy(before, &g_ram[NT_ROW_PENDING], 4);
    func_D61D();
    for (int k = 0; k < 4; k++)
        if (before[k] && !g_ram[0x73 + k]) return k;
    return -1;
}

TEST_F(JobsTest, PendingJobsRunInRotatingOrder) {
    const struct {
        const char* name;
        uint8_t flags;  // bit k: flag k set
        uint8_t next;
        std::vector<int> jobs;       // jobs of successive calls
        std::vector<uint8_t> nexts;  // ppu_job_next after each
    } cases[] = {
        {"0 and 2 from 1", 0x05, 1, {2, 0, -1}, {3, 1, 1}},
        {"only 3 from 3", 0x08, 3, {3, -1}, {0, 0}},
        {"all from 2", 0x0F, 2, {2, 3, 0, 1, -1}, {3, 0, 1, 2, 2}},
        {"1 from 2 wraps round", 0x02, 2, {1}, {2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (int f = 0; f < 4; f++) g_ram[0x73 + f] = (k.flags >> f) & 1;
        g_ram[PPU_JOB_NEXT] = k.next;
        for (size_t i = 0; i < k.jobs.size(); i++) {
            EXPECT_EQ(run_one(), k.jobs[i]) << "call " << i;
            EXPECT_EQ(g_ram[PPU_JOB_NEXT], k.nexts[i]) << "call " << i;
        }
    }
}

TEST_F(JobsTest, NoPendingJobWritesNothing) {
    g_ram[PPU_JOB_NEXT] = 2;
    uint16_t addr = g_ppu.addr;
    uint8_t ctrl = g_ppu.ctrl;
    func_D61D();
    EXPECT_EQ(g_ram[PPU_JOB_NEXT], 2);
    EXPECT_EQ(g_ram[TMP2], 0xFF);
    EXPECT_EQ(g_ppu.addr, addr);
    EXPECT_EQ(g_ppu.ctrl, ctrl);
}

TEST_F(JobsTest, EachJobWritesItsBuffer) {
    // Row: 32 bytes at $2140.
    g_ram[NT_ROW_PENDING] = 1;
    func_D61D();
    for (int i = 0; i < 32; i++) ASSERT_EQ(rooms_ppu_peek((uint16_t)(0x2140 + i)), 0x40 + i) << i;
    EXPECT_EQ(g_ppu.ctrl & 4, 0);
    // Column: 26 bytes down tile column 5 of $2400 from tile row 4; the rest
    // of the buffer stays out.
    g_ram[NT_COL_PENDING] = 1;
    func_D61D();
    EXPECT_EQ(g_ppu.ctrl & 4, 0);
    EXPECT_EQ(g_ppu.ctrl, 0x10);
    for (int r = 0; r < 26; r++) ASSERT_EQ(rooms_ppu_peek((uint16_t)(0x2485 + 32 * r)), 0x80 + r) << r;
    EXPECT_EQ(rooms_ppu_peek((uint16_t)(0x2485 + 32 * 26)), 0x00);
    // Attribute row: 8 bytes at $23D8.
    g_ram[ATTR_ROW_PENDING] = 1;
    func_D61D();
    for (int i = 0; i < 8; i++) ASSERT_EQ(rooms_ppu_peek((uint16_t)(0x23D8 + i)), 0xA0 + i) << i;
    // Attribute column: 7 bytes at $27CB, $27D3, ..., $27FB.
    g_ram[ATTR_COL_PENDING] = 1;
    func_D61D();
    for (int k = 0; k < 7; k++) ASSERT_EQ(rooms_ppu_peek((uint16_t)(0x27CB + 8 * k)), 0xB0 + k) << k;
    EXPECT_EQ(rooms_ppu_peek(0x27C3), 0x00);
}

}  // namespace
