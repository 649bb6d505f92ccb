// Doors: the lookup in bank 3, the room door's music, the building door's
// tables, and the door events with their scripts and sounds.
#include <cstring>

#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

constexpr uint16_t DOORS = 0x9000, DESTS = 0x9100;
constexpr uint8_t DOOR_TILE = 3;

struct DoorWorld {
    std::vector<uint8_t> records;  // DoorRecords, $FF-terminated by the test
    std::vector<uint8_t> dests;    // DoorDestinations by index
};

void door_cart(TkCart& c, const DoorWorld& w) {
    if (!w.records.empty()) tk_cart_put_bytes(c, 3, DOORS, w.records.data(), w.records.size());
    if (!w.dests.empty()) tk_cart_put_bytes(c, 3, DESTS, w.dests.data(), w.dests.size());
    tk_cart_put(c, 15, 0xE569, {1, 2, 3, 2, 5, 6, 7});
    tk_cart_put(c, 15, 0xE570, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16});
    // Building type 2: music $31, palette $32, pattern block $33, start $34.
    tk_cart_put(c, 15, 0xE5FF + 2, {0x31});
    tk_cart_put(c, 15, 0xE609 + 2, {0x32});
    tk_cart_put(c, 15, 0xE613 + 2, {0x33});
    tk_cart_put(c, 15, 0xE61D + 2, {0x34});
    // Bank 12: every event script is header 0 and opcode 0, whose handler is
    // the window close; the interpreter opens its text window, waits one
    // frame and closes it again.
    for (int n = 0; n < 152; n++) {
        tk_cart_put(c, 12, (uint16_t)(0x9F6B + n), {0x00});
        tk_cart_put(c, 12, (uint16_t)(0xA003 + n), {0xB0});
    }
    tk_cart_put(c, 12, 0xB000, {0x00, 0x00});
    tk_cart_put(c, 12, 0x827B, {0xB3});
    tk_cart_put(c, 12, 0x8293, {0x82});
    // Event handlers, target - 1, for codes 0-8.
    const uint16_t h[9] = {0xEB3E, 0xEB51, 0xEB61, 0xEB71, 0xEB81, 0xEB91, 0xEBA1, 0xEBB1, 0xEBC1};
    for (int k = 0; k < 9; k++) {
        uint16_t t = (uint16_t)(h[k] - 1);
        tk_cart_put(c, 15, (uint16_t)(0xEB3F + 2 * k), {(uint8_t)t, (uint8_t)(t >> 8)});
    }
}

// Destination record i at 4 * i.
std::vector<uint8_t> dest_at(int i, std::initializer_list<uint8_t> rec) {
    std::vector<uint8_t> d(4 * (i + 1), 0xEE);
    int k = 0;
    for (uint8_t b : rec) d[4 * i + k++] = b;
    return d;
}

// The event scripts that ran: the interpreter writes the number it runs to
// event_script_number, which nothing reads; every frame takes the number and
// leaves a mark there that only the next run overwrites (each run waits at
// least the close's frame).
constexpr uint8_t NO_SCRIPT = 0xEE;
std::vector<uint8_t> s_scripts;
void take_script() {
    if (g_ram[EVENT_SCRIPT_NUMBER] == NO_SCRIPT) return;
    s_scripts.push_back(g_ram[EVENT_SCRIPT_NUMBER]);
    g_ram[EVENT_SCRIPT_NUMBER] = NO_SCRIPT;
}

// Records of the transfer queue's unread part that clear a status-bar icon
// tile (16 zero bytes at CHR $13C0-$13F0).
int s_icon_records;
void count_icon_records() {
    uint8_t rd = g_ram[XFER_QUEUE_RD];
    while (rd != g_ram[XFER_QUEUE_WR]) {
        uint8_t h = g_ram[XFER_QUEUE + rd];
        if (h == 0x00 || h >= 0xFA) {
            rd = (uint8_t)(rd + (h == 0xFC ? 3 : h == 0xFA ? 4 : 1));
            continue;
        }
        uint16_t ppu = (uint16_t)(g_ram[XFER_QUEUE + (uint8_t)(rd + 1)] << 8 | g_ram[XFER_QUEUE + (uint8_t)(rd + 2)]);
        int n = h & 0x7F;
        bool zero = n == 16;
        for (int k = 0; k < n; k++) zero = zero && g_ram[XFER_QUEUE + (uint8_t)(rd + 3 + k)] == 0;
        if (zero && ppu >= 0x13C0 && ppu <= 0x13F0 && (ppu & 0x0F) == 0) s_icon_records++;
        rd = (uint8_t)(rd + 3 + n);
    }
}

class DoorsTest : public PlayerTest {
protected:
    void start(const DoorWorld& w) {
        player_start([&](TkCart& c) { door_cart(c, w); });
        player_terrain_attrs();
        memset(&g_ram[EDGE_LEFT], 0, 64);
        g_ram[DOOR_LIST_PTR] = (uint8_t)DOORS;
        g_ram[DOOR_LIST_PTR + 1] = DOORS >> 8;
        g_ram[DOOR_DEST_PTR] = (uint8_t)DESTS;
        g_ram[DOOR_DEST_PTR + 1] = DESTS >> 8;
        g_ram[MAP_AREA] = 1;
        g_ram[MAP_SCREEN] = 2;
        g_ram[PLAYER_X] = 0x48;
        g_ram[PLAYER_Y] = 0x40;
        g_ram[ROOM_MAP + 0x45] = DOOR_TILE;  // only the right-hand tile of x $48
        g_ram[SEL_ITEM] = 0xFF;
    }
};

TEST_F(DoorsTest, FindsTheRecordAndItsDestination) {
    const struct {
        const char* name;
        uint8_t area, screen, x, kind;
        int dest;  // destination index, -1: no match
    } cases[] = {
        {"right-hand tile at x & $0F = 8", 1, 2, 0x48, 0x05, 5},
        {"area 3 subtracts $20", 3, 2, 0x48, 0x25, 5},
        {"area 3, a kind below $20 wraps", 3, 2, 0x48, 0x05, 0x25},
        {"no record on this screen", 1, 3, 0x48, 0x05, -1},
        {"x & $0F = 7: the door tile is not under x + 7", 1, 2, 0x47, 0x05, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DoorWorld w;
        w.records = {0x01, 0x45, 0x09, 0x99, 0x02, 0x45, k.kind, 0x37, 0xFF};
        int di = k.dest < 0 ? 0 : (k.dest & 0x3F);
        w.dests = dest_at(di, {0x11, 0x04, 0x00});
        start(w);
        g_ram[MAP_AREA] = k.area;
        g_ram[MAP_SCREEN] = k.screen;
        g_ram[PLAYER_X] = k.x;
        uint8_t s = g_cpu.s;
        func_E7C5();
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(g_ram[PROBE_RESULT], k.dest < 0 ? 0 : 1);
        if (k.dest < 0) continue;
        EXPECT_EQ(g_ram[DOOR_COL], 0x45);
        EXPECT_EQ(g_ram[DOOR_KIND], k.kind);
        EXPECT_EQ(g_ram[ENTER_POS], 0x37);
        EXPECT_EQ(g_ram[ENTER_SCREEN], 0x11);
        EXPECT_EQ(g_ram[ENTER_PALETTE], 0x04);
        EXPECT_EQ(g_ram[EVENT_CODE], 0x00);
    }
}

TEST_F(DoorsTest, InsideABuildingNothingIsWritten) {
    DoorWorld w;
    w.records = {0x02, 0x45, 0x05, 0x37, 0xFF};
    w.dests = dest_at(5, {0x11, 0x04, 0x00});
    start(w);
    g_ram[MAP_AREA] = 4;
    g_ram[PROBE_RESULT] = 0x77;
    g_ram[DOOR_KIND] = 0x66;
    func_E7C5();
    EXPECT_EQ(g_ram[PROBE_RESULT], 0x77);
    EXPECT_EQ(g_ram[DOOR_KIND], 0x66);
}

void door_check() { func_E526(); }

TEST_F(DoorsTest, RoomDoorMusicFromTheHighestMatchingPalette) {
    const struct {
        uint8_t palette, music_cur, request, cur_after;
    } cases[] = {{2, 0x10, 0x13, 0x13}, {2, 0x13, 0x77, 0x13}, {9, 0x10, 0x77, 0x10}, {7, 0x10, 0x16, 0x16}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.palette);
        DoorWorld w;
        w.records = {0x02, 0x45, 0x05, 0x37, 0xFF};
        w.dests = dest_at(5, {0x11, k.palette, 0x00});
        start(w);
        g_ram[MUSIC_CUR] = k.music_cur;
        g_ram[MUSIC_REQUEST] = 0x77;
        g_ram[PAD1_PRESSED] = 0x08;
        player_frames_on();
        EXPECT_EQ(player_run(door_check), PLAYER_RUN_SCREEN_OFF);  // the room transition began
        EXPECT_EQ(g_ram[MUSIC_REQUEST], k.request);
        EXPECT_EQ(g_ram[MUSIC_CUR], k.cur_after);
        EXPECT_EQ(g_ram[FADE_LEVEL], 4);  // after the fade
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    }
}

TEST_F(DoorsTest, NoUpPressNoDoor) {
    DoorWorld w;
    w.records = {0x02, 0x45, 0x05, 0x37, 0xFF};
    w.dests = dest_at(5, {0x11, 0x02, 0x00});
    start(w);
    g_ram[PAD1_PRESSED] = 0x01;
    g_ram[PROBE_X] = 0x99;
    func_E526();
    EXPECT_EQ(g_ram[PROBE_X], 0x99);
    EXPECT_EQ(g_ram[MAP_SCREEN], 2);
}

TEST_F(DoorsTest, BuildingDoorInsideABuildingLeavesThroughItsExit) {
    // The last door found was a building door (type 2); inside the building
    // the lookup writes nothing and the stale bytes send the player out.
    DoorWorld w;
    start(w);
    g_ram[MAP_AREA] = 4;
    g_ram[PROBE_RESULT] = 1;
    g_ram[DOOR_KIND] = 0x20;
    g_ram[ENTER_SCREEN] = 0x21;
    g_ram[ENTER_PALETTE] = 0x02;
    g_ram[EVENT_CODE] = 0;
    g_ram[MUSIC_CUR] = 0x08;
    g_ram[PLAYER_STATE] = 0x00;
    g_ram[PAD1_PRESSED] = 0x08;
    g_ram[FADE_LEVEL] = 0xEE;
    player_frames_on();
    EXPECT_EQ(player_run(door_check), PLAYER_RUN_SCREEN_OFF);
    EXPECT_EQ(g_ram[FADE_LEVEL], 0xEE);  // no fade on the way out
    EXPECT_EQ(g_ram[BUILDING_SCREEN], 0x21);
    EXPECT_EQ(g_ram[BUILDING_CHR_BLOCK], 0x33);
    // music_saved took the old music before music_cur took the building's,
    // and the exit gave music_cur the saved one back.
    EXPECT_EQ(g_ram[MUSIC_SAVED], 0x08);
    EXPECT_EQ(g_ram[MUSIC_CUR], 0x08);
    EXPECT_EQ(g_ram[PLAYER_STATE] & 0x40, 0x40);
}

TEST_F(DoorsTest, EventHandlers) {
    const struct {
        const char* name;
        uint8_t code, sel_item, flags;
        int script;  // -1: none
        bool opens;
    } cases[] = {
        {"code 1 with item 4", 1, 4, 0x00, 0x84, true},
        {"code 1 with another item", 1, 5, 0x00, 0x7D, false},
        {"code 1 with none", 1, 0xFF, 0x00, 0x7D, false},
        {"code 2 with item 5", 2, 5, 0x00, 0x84, true},
        {"code 4 with another item", 4, 1, 0x00, 0x02, false},
        {"code 5 with item 8", 5, 8, 0x00, 0x84, true},
        {"code 6, bit 7 set", 6, 0xFF, 0x80, -1, true},
        {"code 6, bit 7 clear", 6, 0xFF, 0x7F, 0x7F, false},
        {"code 7, bit 5 set", 7, 0xFF, 0x20, -1, true},
        {"code 8, bit 4 clear", 8, 0xFF, 0xEF, 0x7F, false},
        {"code 0", 0, 0xFF, 0x00, -1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DoorWorld w;
        w.records = {0x02, 0x45, 0x05, 0x37, 0xFF};
        w.dests = dest_at(5, {0x11, 0x09, k.code});
        start(w);
        g_ram[SEL_ITEM] = k.sel_item;
        g_ram[EVENT_FLAGS] = k.flags;
        g_ram[SOUND_ARG_TMP] = 0;
        g_ram[PAD1_PRESSED] = 0x08;
        g_ram[EVENT_SCRIPT_NUMBER] = NO_SCRIPT;
        s_scripts.clear();
        s_icon_records = 0;
        player_frame_hook([] {
            take_script();
            count_icon_records();
        });
        player_frames_on();
        int run = player_run(door_check);
        take_script();
        if (run == PLAYER_RUN_RETURNED) count_icon_records();
        EXPECT_EQ(run, k.opens ? PLAYER_RUN_SCREEN_OFF : PLAYER_RUN_RETURNED);
        if (k.script < 0) {
            EXPECT_TRUE(s_scripts.empty());
        } else {
            ASSERT_EQ(s_scripts.size(), 1u);
            EXPECT_EQ(s_scripts[0], k.script);
        }
        bool item = k.code >= 1 && k.code <= 5 && k.opens;
        EXPECT_EQ(s_icon_records, item ? 4 : 0) << "the icon's four tiles cleared";
        EXPECT_EQ(g_ram[SEL_ITEM], item ? 0xFF : k.sel_item);
        EXPECT_EQ(g_ram[EVENT_CODE], k.opens ? 0 : k.code);
        EXPECT_EQ(g_ram[SOUND_ARG_TMP], (k.opens && k.code) ? 6 : 0);
    }
}

}  // namespace
