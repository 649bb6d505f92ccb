// Object spawning from the placement lists and the objects' graphics.
#include "game/items/items.h"
#include "game/ram.h"
#include "tests/game/items/items_fixture.h"

namespace {

// Expected type, X, Y and parameter of one object slot.
struct Slot {
    uint8_t type, x, y, param;
};

// Runs the placement routine on a screen built into a fresh cart and checks the slots it filled.
class SpawnTest : public ItemsTest {
protected:
    // Slots cleared, then the screen's objects placed with bank 14 mapped.
    void spawn(const std::vector<uint8_t>& screen, uint8_t area = 0) {
        // A new cart per call, so screens from earlier calls never remain.
        TkCart c = items_cart();
        items_put_screen(c, screen);
        start(c);
        ram(MAP_AREA) = area;
        ram(MAP_SCREEN) = 0;
        // Slots are cleared first, so every slot that is not placed reads type $FF.
        func_C130();
        // Taken after clearing, so expect_bank_back compares only the spawn routine's stack use.
        s_before = g_cpu.s;
        mark();
        func_C1B4();
    }
    // Besides the placed values, checks the fields filled from the type tables: for type $20, size
    // $31, hp $23 and script $A080; script op and knock kind read $FF, state and flags 0.
    void expect_slot(int slot, const Slot& w) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + slot)), w.type);
        EXPECT_EQ(ram((uint16_t)(OBJ_X + slot)), w.x);
        EXPECT_EQ(ram((uint16_t)(OBJ_Y + slot)), w.y);
        EXPECT_EQ(ram((uint16_t)(OBJ_PARAM + slot)), w.param);
        EXPECT_EQ(ram((uint16_t)(OBJ_SIZE + slot)), it_size(w.type));
        EXPECT_EQ(ram((uint16_t)(OBJ_HP + slot)), it_hp(w.type));
        EXPECT_EQ(ram((uint16_t)(OBJ_SCRIPT_LO + slot)), (uint8_t)it_script(w.type));
        EXPECT_EQ(ram((uint16_t)(OBJ_SCRIPT_HI + slot)), it_script(w.type) >> 8);
        EXPECT_EQ(ram((uint16_t)(OBJ_SCRIPT_OP + slot)), 0xFF);
        EXPECT_EQ(ram((uint16_t)(OBJ_STATE + slot)), 0);
        EXPECT_EQ(ram((uint16_t)(OBJ_FLAGS + slot)), 0);
        EXPECT_EQ(ram((uint16_t)(OBJ_KNOCK_KIND + slot)), 0xFF);
    }
    // The bank mapped on entry (14) is the one mapped back: directly, or, while
    // the restore tail is not built, the byte it would pull.
    void expect_bank_back() {
        // While $F3D6 is a miss body, the bank restore never runs, so the bank is checked as the
        // byte on the stack at that call.
        if (missing(0xF3D6)) {
            std::vector<ItCall> cs = calls();
            ASSERT_FALSE(cs.empty());
            ASSERT_EQ(cs.front().addr, 0xF3D6);
            EXPECT_EQ(cs.front().stack_top, 14);
        } else {
            EXPECT_EQ(ram(CURRENT_PRG_BANK), 14);
            EXPECT_EQ(g_cpu.s, s_before);
        }
    }
    uint8_t s_before = 0;
};

}  // namespace

// Clearing only resets the listed slot fields and the graphics state; X stays $77.
TEST_F(SpawnTest, ClearFreesEverySlotAndResetsTheGraphicsState) {
    start();
    for (int s = 0; s < 8; s++) {
        ram((uint16_t)(OBJ_TYPE + s)) = (uint8_t)s;
        ram((uint16_t)(OBJ_HP + s)) = 9;
        ram((uint16_t)(OBJ_HURT_TIMER + s)) = 9;
        ram((uint16_t)(OBJ_SCRIPT_OP + s)) = 9;
        ram((uint16_t)(OBJ_X + s)) = 0x77;
    }
    ram(CHR_LOAD_PTR) = 0x40;
    ram(CHR_LOAD_PTR + 1) = 0x0C;
    ram(TILE_SET) = 3;
    ram(PPUMASK_SHADOW) = 0x1F;
    func_C130();
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + s)), 0xFF);
        EXPECT_EQ(ram((uint16_t)(OBJ_HP + s)), 0);
        EXPECT_EQ(ram((uint16_t)(OBJ_HURT_TIMER + s)), 0);
        EXPECT_EQ(ram((uint16_t)(OBJ_SCRIPT_OP + s)), 0);
        EXPECT_EQ(ram((uint16_t)(OBJ_X + s)), 0x77) << "other fields kept";
    }
    // The graphics load pointer goes back to $0900 whatever it held.
    EXPECT_EQ(ram16(CHR_LOAD_PTR), 0x0900);
    EXPECT_EQ(ram(TILE_SET), 0xFF);
    EXPECT_EQ(ram(PPUMASK_SHADOW), 0x1E);
}

TEST_F(SpawnTest, RecordsTakeSlotsFromSevenDownWithTheirParametersAndTheSpecialState) {
    // Object pairs (type, position) end at $FF, parameters follow and end at $FF, then $80 and the
    // special state. Position $3A gives X $A0 (low nibble x 16) and Y $30 (high nibble); $C5 gives
    // X $50, Y $C0.
    spawn({0x20, 0x3A, 0x21, 0xC5, 0xFF, 0x07, 0xFF, 0x80, 0x02});
    expect_slot(7, {0x20, 0xA0, 0x30, 0x07});
    expect_slot(6, {0x21, 0x50, 0xC0, 0xFF});  // the parameter list has ended
    for (int s = 0; s < 6; s++) EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + s)), 0xFF);
    EXPECT_EQ(ram(SPECIAL_STATE), 2);
    // The object list takes offsets 0..4 and the parameters start at 5, so the pointers stop on
    // the $FF bytes at offsets 6 and 4.
    EXPECT_EQ(ram16(SPAWN_LIST_PTR2), IT_SCREEN0 + 6) << "left on the parameter list's $FF";
    EXPECT_EQ(ram16(SPAWN_LIST_PTR), IT_SCREEN0 + 4) << "on the object list's $FF";
    EXPECT_EQ(ram(CUR_SLOT), 6);
    expect_bank_back();
}

TEST_F(SpawnTest, SpecialStateNeedsTheEightyMarker) {
    struct Case {
        const char* what;
        std::vector<uint8_t> screen;
        uint8_t area, want;
    } cases[] = {
        {"no $80 part", {0x20, 0x3A, 0x21, 0xC5, 0xFF, 0x07, 0xFF, 0x00}, 0, 0xFF},
        {"empty lists with a state", {0xFF, 0xFF, 0x80, 0x05}, 0, 0x05},
        {"area without placement data", {0xFF, 0xFF, 0x80, 0x05}, 1, 0x77},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TkCart c = items_cart();
        items_put_screen(c, k.screen);
        start(c);
        ram(MAP_AREA) = k.area;
        ram(MAP_SCREEN) = 0;
        ram(SPECIAL_STATE) = 0x77;
        // Where the spawn loop reads when the area has no data: an empty list.
        ram(SPAWN_LIST_PTR) = (uint8_t)IT_SCREEN0;
        ram(SPAWN_LIST_PTR + 1) = IT_SCREEN0 >> 8;
        // Preset to $1234 so the case without placement data can show the pointer is left alone.
        ram(SPAWN_LIST_PTR2) = 0x34;
        ram(SPAWN_LIST_PTR2 + 1) = 0x12;
        func_C130();
        func_C1B4();
        EXPECT_EQ(ram(SPECIAL_STATE), k.want);
        if (k.area == 1) {
            EXPECT_EQ(ram16(SPAWN_LIST_PTR2), 0x1234) << "pointers not set";
        }
    }
}

// Nine objects fill slots 7 down to 0; the ninth finds no slot.
TEST_F(SpawnTest, NinthRecordFindsNoSlotAndLeavesItsParameterUnread) {
    std::vector<uint8_t> screen;
    for (int k = 0; k < 9; k++) {
        screen.push_back((uint8_t)(0x10 + k));
        screen.push_back((uint8_t)(0x11 * k));
    }
    screen.push_back(0xFF);
    // Nine parameters start at offset 19, after 18 object bytes and their $FF.
    for (int k = 0; k < 9; k++) screen.push_back((uint8_t)(0x60 + k));
    screen.push_back(0xFF);
    spawn(screen);
    for (int k = 0; k < 8; k++) {
        // Position $11 x k carries k in both nibbles: k = 3 gives $33, X $30 and Y $30.
        uint8_t pos = (uint8_t)(0x11 * k);
        expect_slot(7 - k, {(uint8_t)(0x10 + k), (uint8_t)(pos << 4), (uint8_t)(pos & 0xF0), (uint8_t)(0x60 + k)});
    }
    // 19 + 8 is the ninth parameter, which stays unread.
    EXPECT_EQ(ram16(SPAWN_LIST_PTR2), IT_SCREEN0 + 19 + 8) << "on the ninth parameter";
    EXPECT_EQ(ram(CUR_SLOT), 0);
}

// Uploads start at $0900 even with the load pointer left at $0C00.
TEST_F(SpawnTest, GraphicsLoadEveryOccupiedSlotAndFreeThoseBelowThePlayfield) {
    start();
    nmi_on();
    const uint8_t types[8] = {0xFF, 0xFF, 0x37, 0xFF, 0x36, 0x21, 0x30, 0x20};
    const uint8_t ys[8] = {0, 0, 0x40, 0, 0x50, 0xF0, 0x60, 0x30};
    for (int s = 0; s < 8; s++) {
        ram((uint16_t)(OBJ_TYPE + s)) = types[s];
        ram((uint16_t)(OBJ_Y + s)) = ys[s];
        ram((uint16_t)(OBJ_TILE_BASE + s)) = 0xEE;
    }
    ram(CUR_SLOT) = 5;
    ram(CHR_LOAD_PTR) = 0x00;
    ram(CHR_LOAD_PTR + 1) = 0x0C;
    uint8_t s = g_cpu.s;
    func_C28D();
    EXPECT_EQ(ram(XFER_QUEUE_RD), ram(XFER_QUEUE_WR)) << "returns with the queue drained";
    EXPECT_EQ(ram(CUR_SLOT), 5);
    EXPECT_EQ(g_cpu.s, s);
    EXPECT_EQ(ram(CURRENT_PRG_BANK), 14);
    // Uploads from $0900 on, slot 7 down; type $30 followed by type 9.
    struct Up {
        uint16_t ppu;
        uint8_t fill;
    };
    std::vector<Up> want;
    uint16_t at = 0x0900;
    for (uint8_t t : {0x20, 0x30, 0x09, 0x21, 0x36, 0x37})
        for (int k = 0; k < IT_TILES_PER_TYPE; k++, at += 16) want.push_back({at, t});
    ASSERT_EQ(records.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        EXPECT_EQ(records[k].ppu, want[k].ppu) << k;
        EXPECT_EQ(records[k].data, std::vector<uint8_t>(16, want[k].fill)) << k;
    }
    // A tile base is an upload address divided by 16: slot 7 at $0900 gets $90 and slot 6 at $0920
    // gets $92. $94 goes to type 9's tiles, so slot 5 at $0960 gets $96.
    const uint8_t base[8] = {0xEE, 0xEE, 0x9A, 0xEE, 0x98, 0x96, 0x92, 0x90};
    for (int k = 0; k < 8; k++) EXPECT_EQ(ram((uint16_t)(OBJ_TILE_BASE + k)), base[k]) << "slot " << k;
    EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + 5)), 0xFF) << "placed at Y $F0: freed after its upload";
    EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + 6)), 0x30);
    EXPECT_EQ(ram(OBJ_GFX_BANK), IT_GFX_BANK_HIGH) << "type $37 from the second byte";
}

TEST_F(SpawnTest, GraphicsBankSwitchesAtType37) {
    start();
    for (auto [type, bank] : {std::pair<int, int>{0x00, IT_GFX_BANK_LOW}, {0x36, IT_GFX_BANK_LOW},
                              {0x37, IT_GFX_BANK_HIGH}, {0xFE, IT_GFX_BANK_HIGH}}) {
        ram(SPAWN_TYPE) = (uint8_t)type;
        func_C27C();
        EXPECT_EQ(ram(OBJ_GFX_BANK), bank) << std::hex << type;
    }
}

TEST_F(SpawnTest, ObjectPlacedAtTheBottomRowIsFreedOnceItsTilesAreQueued) {
    // Position $F4 gives X $40 and Y $F0, the bottom row.
    spawn({0x20, 0xF4, 0xFF, 0x01, 0xFF});
    expect_slot(7, {0x20, 0x40, 0xF0, 0x01});
    map_bank(14);
    nmi_on();
    func_C28D();
    EXPECT_EQ(ram((uint16_t)(OBJ_TYPE + 7)), 0xFF);
    EXPECT_EQ(ram((uint16_t)(OBJ_TILE_BASE + 7)), 0x90);
    ASSERT_EQ(records.size(), (size_t)IT_TILES_PER_TYPE);
    EXPECT_EQ(records[0].ppu, 0x0900);
    EXPECT_EQ(records[0].data, std::vector<uint8_t>(16, 0x20));
}
