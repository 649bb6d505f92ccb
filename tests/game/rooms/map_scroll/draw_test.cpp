// The whole-room draw: a blank rightward scroll with direct job runs that
// leaves the room in the nametable at $2000.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "host/host_frame.h"
#include "rooms_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class DrawTest : public RoomsTest {};

// A room of distinct blocks: two literals in three cells, the third a copy
// of its left neighbour (cell 0 copies cell 255 of an empty map).
std::vector<int> varied_room(uint8_t want[256]) {
    std::vector<int> items;
    for (int n = 0; n < 256; n++) {
        if (n % 3 == 0) {
            items.push_back(R_COPY(0));
            want[n] = n ? want[n - 1] : 0;
        } else {
            int v = (n * 29 + 3) & 0xFF;
            items.push_back(v);
            want[n] = (uint8_t)v;
        }
    }
    for (int n = 0xF0; n < 256; n++) want[n] = 0;
    return items;
}

void expect_room_tiles(uint16_t base, const uint8_t want[256]) {
    for (int r = 0; r < 13; r++) {
        for (int c = 0; c < 16; c++) {
            SCOPED_TRACE(r * 16 + c);
            uint8_t id = want[r * 16 + c];
            uint16_t a = (uint16_t)(base + (4 + 2 * r) * 32 + 2 * c);
            ASSERT_EQ(rooms_ppu_peek(a), r_tl(id));
            ASSERT_EQ(rooms_ppu_peek((uint16_t)(a + 1)), r_tr(id));
            ASSERT_EQ(rooms_ppu_peek((uint16_t)(a + 32)), r_bl(id));
            ASSERT_EQ(rooms_ppu_peek((uint16_t)(a + 33)), r_br(id));
        }
    }
}

TEST_F(DrawTest, WholeRoomLandsInTheFirstNametable) {
    uint8_t want[256];
    std::vector<int> items = varied_room(want);
    RoomsWorld w;
    w.streams[9] = rooms_encode(items);
    ASSERT_LE(w.streams[9].size(), 256u);
    w.neighbours[9] = {0xFF, 0xFF, 0xFF, 0xFF};
    rooms_start(w);
    memset(&g_ram[R_SHADOW0], 0xFF, 64);
    memset(&g_ram[NT_ROW_PENDING], 1, 4);  // stale jobs are dropped
    g_ram[PPU_JOB_NEXT] = 3;
    g_ram[MAP_SCREEN] = 9;
    rooms_map_bank(14);
    func_D0F6();

    EXPECT_EQ(g_ram[SCROLL_X], 0);
    EXPECT_EQ(g_ram[SCROLL_NT], 2);
    EXPECT_EQ(g_ram[SCROLL_Y], 0);
    EXPECT_EQ(g_ram[SCROLL_DIR], 0xFF);
    for (int f = 0; f < 4; f++) EXPECT_EQ(g_ram[0x73 + f], 0) << f;
    EXPECT_EQ(rooms_mapped_bank(), 14);
    for (int n = 0; n < 256; n++) ASSERT_EQ(g_ram[0x600 + n], n < 0xF0 ? want[n] : 0) << n;

    expect_room_tiles(0x2000, want);
    static const uint8_t mask[4] = {0x03, 0x0C, 0x30, 0xC0};
    for (int ar = 0; ar < 7; ar++) {
        for (int ac = 0; ac < 8; ac++) {
            uint8_t v = 0;
            for (int q = 0; q < 4; q++) {
                int r = 2 * ar + (q >> 1), c = 2 * ac + (q & 1);
                v |= (uint8_t)(r_pal(want[r * 16 + c]) & mask[q]);
            }
            int i = 8 + ar * 8 + ac;
            EXPECT_EQ(rooms_ppu_peek((uint16_t)(0x23C0 + i)), v) << i;
            EXPECT_EQ(g_ram[R_SHADOW0 + i], v) << i;
        }
    }
    for (int i = 0; i < 8; i++) EXPECT_EQ(g_ram[R_SHADOW0 + i], 0xFF) << "attribute row 0, " << i;
    // The other nametable is not touched.
    EXPECT_EQ(rooms_ppu_peek(0x2480), 0);
}

// Frames of the visible scroll: per NMI, the number of job flags it found
// set and the number it cleared.
int s_pending_before;
std::vector<std::pair<int, int>> s_frames;

int pending() {
    int n = 0;
    for (int f = 0; f < 4; f++) n += g_ram[0x73 + f] != 0;
    return n;
}

void trace(const char* step) {
    if (!strcmp(step, "game_on_frame")) s_pending_before = pending();
    if (!strcmp(step, "game_post_nmi")) s_frames.push_back({s_pending_before, s_pending_before - pending()});
}

// The main loop's visible scroll: four steps per frame, the NMI's full path
// uploading the jobs.
TEST_F(DrawTest, VisibleScrollUploadsOneJobPerFrame) {
    uint8_t want[256];
    RoomsWorld w;
    w.streams[9] = rooms_encode(varied_room(want));
    w.neighbours[9] = {0xFF, 0xFF, 0xFF, 0xFF};
    rooms_start(w);
    g_ram[NMI_DISPLAY_ON] = 1;     // nmi_display_on
    g_ram[STATUS_SPLIT] = 0xFF;  // no status-bar split
    g_ram[PPUCTRL_SHADOW] = 0x90;
    nes_write(0x2000, 0x90);
    g_ram[SCROLL_X] = 0;
    g_ram[SCROLL_NT] = 0;  // the new room arrives in the nametable at $2400
    g_ram[MAP_SCREEN] = 9;
    g_cpu.x = 1;
    func_D127();
    s_frames.clear();
    host_frame_set_trace(trace);
    int frames = 0;
    while (!(g_ram[SCROLL_DIR] & 0x80) && frames < 100) {
        func_CA25();
        for (int i = 0; i < 4; i++) func_D2E7();
        frames++;
    }
    for (int i = 0; i < 4; i++) func_CA25();
    host_frame_set_trace(nullptr);
    nes_write(0x2000, 0);
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(pending(), 0);
    int uploads = 0;
    for (const auto& f : s_frames) {
        EXPECT_EQ(f.second, f.first ? 1 : 0);  // exactly one job whenever one waits
        uploads += f.second;
    }
    EXPECT_EQ(uploads, 48);  // 32 tile columns, 16 attribute columns
    expect_room_tiles(0x2400, want);
}

}  // namespace
