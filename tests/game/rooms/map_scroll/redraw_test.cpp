// Block redraws: the three queue records of a block, the attribute merge,
// the changing-tile chain, the object's map change and the pushed wall with
// the passage column.
#include <cstring>

#include "game/rooms/rooms.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class RedrawTest : public RoomsTest {
protected:
    void SetUp() override {
        rooms_start({});
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR] = 0x40;  // queue empty, not at the ring start
    }
};

// A queue record is a header whose low seven bits give the data length, a two-byte PPU address and
// then that many data bytes.
struct Record {
    uint8_t header;
    uint16_t addr;
    std::vector<uint8_t> data;
};

// Records between the queue's read index and `upto`.
std::vector<Record> queued(uint8_t from, uint8_t upto) {
    std::vector<Record> out;
    uint8_t i = from;
    // The index is a uint8_t, so reads wrap round the 256-byte ring at $500, and the walk stops
    // only when it lands exactly on `upto`.
    while (i != upto) {
        Record r;
        r.header = g_ram[0x500 + i++];
        // The address is stored high byte first.
        r.addr = (uint16_t)(g_ram[0x500 + i] << 8);
        i++;
        r.addr |= g_ram[0x500 + i++];
        for (int k = 0; k < (r.header & 0x7F); k++) r.data.push_back(g_ram[0x500 + i++]);
        out.push_back(r);
    }
    return out;
}

TEST_F(RedrawTest, BlockGoesOutAsThreeRecords) {
    const struct {
        const char* name;
        uint8_t index, nt;
        uint16_t nt_addr;  // upper-left tile
        int attr_index, quarter;
        uint16_t shadow;
    } cases[] = {
        {"top-left cell", 0x00, 0, 0x2080, 8, 0, R_SHADOW0},
        {"odd row, odd column", 0x11, 0, 0x20C2, 8, 3, R_SHADOW0},
        {"row 12, column 5, second nametable", 0xC5, 1, 0x278A, 58, 1, R_SHADOW1},
        {"row 3, column 14", 0x3E, 3, 0x255C, 23, 2, R_SHADOW1},
    };
    // keep[q] selects the two bits of quarter q in an attribute byte.
    static const uint8_t keep[4] = {0x03, 0x0C, 0x30, 0xC0};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const uint8_t id = 0x2E;  // palette 2 in every quarter of its byte
        // Every shadow byte is distinct, so the one merged byte can be told from the bytes that
        // must stay unchanged.
        for (int i = 0; i < 64; i++) g_ram[k.shadow + i] = (uint8_t)(0x1B + i);
        g_ram[SCROLL_NT] = k.nt;
        uint8_t from = g_ram[XFER_QUEUE_WR];
        rooms_map_bank(12);
        g_cpu.a = id;
        g_cpu.x = k.index;
        func_D7C5();
        // Afterwards A and X both hold the cell index.
        EXPECT_EQ(g_cpu.a, k.index);
        EXPECT_EQ(g_cpu.x, k.index);
        EXPECT_EQ(rooms_mapped_bank(), 12);
        EXPECT_EQ(g_ram[DRAW_TILE], id);
        std::vector<Record> rec = queued(from, g_ram[XFER_QUEUE_WR]);
        ASSERT_EQ(rec.size(), 3u);
        EXPECT_EQ(rec[0].header, 2);
        EXPECT_EQ(rec[0].addr, k.nt_addr);
        EXPECT_EQ(rec[0].data, (std::vector<uint8_t>{r_tl(id), r_tr(id)}));
        EXPECT_EQ(rec[1].header, 2);
        EXPECT_EQ(rec[1].addr, k.nt_addr + 32);
        EXPECT_EQ(rec[1].data, (std::vector<uint8_t>{r_bl(id), r_br(id)}));
        uint8_t old = (uint8_t)(0x1B + k.attr_index);
        // For the top-left case, old is $1B + 8 = $23 and quarter 0 is kept, so only bits 0-1 come
        // from r_pal(id).
        uint8_t merged = (uint8_t)((old & ~keep[k.quarter]) | (r_pal(id) & keep[k.quarter]));
        EXPECT_EQ(rec[2].header, 1);
        EXPECT_EQ(rec[2].addr, (k.nt & 1 ? 0x27C0 : 0x23C0) + k.attr_index);
        EXPECT_EQ(rec[2].data, (std::vector<uint8_t>{merged}));
        for (int i = 0; i < 64; i++)
            EXPECT_EQ(g_ram[k.shadow + i], i == k.attr_index ? merged : (uint8_t)(0x1B + i)) << i;
        // Moving the read index up to the write index empties the queue, so each case starts with
        // an empty queue.
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR];  // as if flushed
    }
}

TEST_F(RedrawTest, ChangingTileBecomesItsSuccessor) {
    const struct {
        uint8_t found, becomes;
    } cases[] = {
        {R_CHAIN[0], R_CHAIN[1]}, {R_CHAIN[1], R_CHAIN[2]}, {R_CHAIN[2], R_CHAIN[3]},
        {R_CHAIN[3], R_CHAIN[3]}, {0x77, R_CHAIN[3]},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((int)k.found);
        g_ram[ROOM_MAP + 0x34] = k.found;
        g_ram[PROBE_RESULT] = k.found;
        uint8_t from = g_ram[XFER_QUEUE_WR];
        g_cpu.x = 0x34;
        func_D6CE();
        EXPECT_EQ(g_ram[ROOM_MAP + 0x34], k.becomes);
        EXPECT_EQ(g_ram[DRAW_TILE], k.becomes);
        std::vector<Record> rec = queued(from, g_ram[XFER_QUEUE_WR]);
        ASSERT_EQ(rec.size(), 3u);
        // Only the first record's data is checked here; BlockGoesOutAsThreeRecords covers the rest
        // of the layout.
        EXPECT_EQ(rec[0].data[0], r_tl(k.becomes));
        g_ram[XFER_QUEUE_RD] = g_ram[XFER_QUEUE_WR];
    }
}

TEST_F(RedrawTest, MapChangeKeepsXAndY) {
    // func_D7B0 stores MAP_CHANGE at the room_map index found in $3CF, so $97 lands at $697, and
    // then queues that block's three records.
    g_ram[MAP_CHANGE] = 0x41;
    g_ram[0x3CF] = 0x97;
    g_cpu.x = 0x12;
    g_cpu.y = 0x34;
    func_D7B0();
    EXPECT_EQ(g_ram[0x697], 0x41);
    EXPECT_EQ(g_cpu.x, 0x12);
    EXPECT_EQ(g_cpu.y, 0x34);
    EXPECT_EQ(queued(g_ram[XFER_QUEUE_RD], g_ram[XFER_QUEUE_WR]).size(), 3u);
}

// Frames counted by the host while a routine waits.
struct Wall {
    uint64_t frames;
    std::vector<Record> records;
};

// The wall starts at cell $45 with a block event raised; dir 0 pushes it right and 1 pushes it
// left. The result pairs the frames counted while func_D6F5 waits with the records it queued.
Wall push_wall(uint8_t flags, uint8_t stage, uint8_t screen, int dir) {
    g_ram[0x42D] = flags;
    g_ram[STAGE_INDEX] = stage;
    g_ram[MAP_SCREEN] = screen;
    g_ram[BLOCK_POS] = 0x45;
    g_ram[BLOCK_EVENT] = 1;
    rooms_nmi_on_display_off();
    uint8_t from = g_ram[XFER_QUEUE_WR];
    uint64_t f0 = g_frame_count;
    g_cpu.x = (uint8_t)dir;
    func_D6F5();
    Wall w{g_frame_count - f0, queued(from, g_ram[XFER_QUEUE_WR])};
    // Writing 0 to $2000 clears PPUCTRL, including its NMI enable bit, before the next case.
    nes_write(0x2000, 0);
    return w;
}

TEST_F(RedrawTest, PushedWallOpensThenDrawsThePassage) {
    const struct {
        const char* name;
        uint8_t flags, stage, screen;
        int dir;
        uint64_t frames;
        bool flag_after;
    } cases[] = {
        {"passage closed, right", 0x00, 1, 0x27, 0, 58, false},
        {"passage open already, left", 0x20, 2, 0x28, 1, 28, true},
        {"stage 1 screen $28 opens the passage", 0x00, 1, 0x28, 0, 58, true},
        {"screen $28 of another stage", 0x00, 2, 0x28, 0, 58, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        rooms_start({});
        // Rows 0-12 are filled with $01, so any cell that the wall or the passage does not touch
        // can be recognised.
        memset(&g_ram[ROOM_MAP], 0x01, 0xD0);
        Wall w = push_wall(k.flags, k.stage, k.screen, k.dir);
        // The frame waits themselves (30 + 7 x 4, or 7 x 4), within one
        // frame for the frame that was already under way.
        EXPECT_GE(w.frames, k.frames);
        EXPECT_LE(w.frames, k.frames + 1);
        // The second wall column is the next cell in the push direction: $46 to the right, $44 to
        // the left.
        uint8_t second = (uint8_t)(0x45 + (k.dir == 0 ? 1 : -1));
        EXPECT_EQ(g_ram[BLOCK_POS], second);
        // Both columns end as the first one began.
        EXPECT_EQ(g_ram[ROOM_MAP + 0x45], R_WALL[0]);
        EXPECT_EQ(g_ram[ROOM_MAP + 0x55], R_WALL[1]);
        EXPECT_EQ(g_ram[0x600 + second], R_WALL[0]);
        EXPECT_EQ(g_ram[0x610 + second], R_WALL[1]);
        for (int i = 0; i < 0xD0; i++) {
            // The passage is column 2 of rows 2 to 8 ($22, $32, ..., $82), seven cells, one for
            // each passage block.
            bool passage = (i & 15) == 2 && i >= 0x22 && i <= 0x82;
            bool wall = i == 0x45 || i == 0x55 || i == second || i == second + 16;
            if (!wall) {
                ASSERT_EQ(g_ram[0x600 + i], passage ? R_PASSAGE : 0x01) << i;
            }
        }
        // Six wall redraws, then seven passage blocks, three records each.
        ASSERT_EQ(w.records.size(), 39u);
        // Record 6 opens the third wall redraw, which shows R_WALL[2], and record 18 opens the
        // first passage block.
        EXPECT_EQ(w.records[2 * 3].data, (std::vector<uint8_t>{r_tl(R_WALL[2]), r_tr(R_WALL[2])}));
        EXPECT_EQ(w.records[6 * 3].data, (std::vector<uint8_t>{r_tl(R_PASSAGE), r_tr(R_PASSAGE)}));
        // Bit 5 of $42D is set afterwards only if it was already set or the push happened on stage
        // 1, screen $28.
        EXPECT_EQ((g_ram[0x42D] & 0x20) != 0, k.flag_after);
        EXPECT_EQ(g_ram[BLOCK_EVENT], 0);
        EXPECT_EQ(g_ram[0xD9], 0);
        // $92 is one row below the last passage cell, $82 + 16, and it is the same in every case.
        EXPECT_EQ(g_ram[PASSAGE_WORK], 0x92);
    }
}

}  // namespace
