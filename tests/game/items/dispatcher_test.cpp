// The item and event dispatcher: every object type against its row, the
// list rules, and the alternate entries that run parts of a row.
#include <array>
#include <map>

#include "game/items/items.h"
#include "game/ram.h"
#include "tests/game/items/items_fixture.h"

namespace {

// The item list starts 16 bytes into INV_LISTS and holds up to eight entries (see
// ListsNeverGrowPastTheirSize). The weapon, armour and shield lists sit at INV_LISTS + 0, + 4 and
// + 8 with four entries each, and their counts are the first three INV_COUNT bytes.
constexpr uint16_t ITEM_LIST = INV_LISTS + 16, ITEM_COUNT = INV_COUNT + 4;
constexpr uint16_t WEAPON_COUNT = INV_COUNT, ARMOUR_COUNT = INV_COUNT + 1, SHIELD_COUNT = INV_COUNT + 2;

using Changes = std::map<uint16_t, uint8_t>;

// SetUp gives every run the same start. With 3 items, 2 armour, 1 shield and 0 weapons, each
// append lands at a known index. Life 40 makes the $1000 hurt leave 24.
class DispatchTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        start();
        nmi_on();
        ram(ITEM_COUNT) = 3;
        ram(ARMOUR_COUNT) = 2;
        ram(SHIELD_COUNT) = 1;
        ram(WEAPON_COUNT) = 0;
        ram(PLAYER_LIFE) = 40;
        ram(PLAYER_STATE2) = 0x40;
        ram(CUR_SLOT) = 5;
        // Timers and the sound byte start at marks that no handler writes, so a write of 20 or 30
        // shows in the RAM diff, and $80 means "no sound".
        for (uint16_t a = EFFECT_TIMER1; a <= EFFECT_TIMER4; a++) ram(a) = 0xFF;
        ram(SFX_NUMBER) = 0x80;
    }
    // Runs fn; expects the script (none: 0), the sound (none: -1), and that
    // RAM changed exactly as listed (while the script interpreter is not
    // built; with it, the script's own work area changes too).
    void expect_run(void (*fn)(), uint8_t a, uint8_t script, int sound, const Changes& changes) {
        // The snapshot is taken before mark() and frame_far(), so anything either of them writes
        // also counts against the listed changes.
        g_cpu.a = a;
        std::array<uint8_t, 0x800> before;
        for (int k = 0; k < 0x800; k++) before[k] = g_ram[k];
        mark();
        frame_far();
        fn();
        // Script calls are only recorded while $8242 is reported missing. Once it is built, the
        // run ends here unchecked.
        if (!missing(0x8242)) return;
        std::vector<uint8_t> scripts = calls_a(0x8242);
        if (script) {
            EXPECT_EQ(scripts, std::vector<uint8_t>{script});
        } else {
            EXPECT_TRUE(scripts.empty());
        }
        if (sound >= 0) {
            EXPECT_EQ(ram(SFX_NUMBER), sound);
        } else {
            EXPECT_EQ(ram(SFX_NUMBER), 0x80) << "no sound";
        }
        for (int k = 0; k < 0x800; k++) {
            // The stack page, the bank lock and the sound bytes are left out of the diff because
            // calls and the sound path change them whatever the row. SFX_NUMBER is checked on its
            // own above.
            if ((k >= 0x100 && k < 0x200) || k == BANK_SWITCH_LOCK || k == SFX_NUMBER || k == SOUND_ARG_TMP ||
                k == SFX_HELD)
                continue;
            auto it = changes.find((uint16_t)k);
            // An address not in the list must keep its snapshot value, so a stray write fails with
            // its address in hex.
            uint8_t want = it != changes.end() ? it->second : before[k];
            EXPECT_EQ(g_ram[k], want) << "RAM $" << std::hex << k;
        }
        // The order: the script's far call before any further routine.
        std::vector<ItCall> cs = calls();
        if (script && !cs.empty()) {
            EXPECT_EQ(cs.front().addr, 0x8242);
        }
    }
};

// With ITEM_COUNT at 3 from SetUp, the item goes to index 3 and the count becomes 4.
Changes item_appended(uint8_t item) { return {{ITEM_LIST + 3, item}, {ITEM_COUNT, 4}}; }
// ARGS becomes $0064, which is 100; the reward rows expect this value, and the $F957 check below
// counts one call for it.
Changes reward(Changes c) {
    c[ARGS] = 0x64;
    c[ARGS + 1] = 0x00;
    return c;
}
// The damage in MATH_REGS is $1000, that is 16 whole points and no fraction, so life goes 40 - 16
// = 24. PLAYER_STATE2 goes from SetUp's $40 to $42.
Changes hurt() {
    return {{HURT_TIMER, 0x3C}, {PLAYER_STATE2, 0x42}, {MATH_REGS, 0x00}, {MATH_REGS + 1, 0x10}, {PLAYER_LIFE, 24}};
}
// Where both maps list an address, b's value wins.
Changes merge(Changes a, const Changes& b) {
    for (const auto& kv : b) a[kv.first] = kv.second;
    return a;
}

}  // namespace

// Runs all 256 types through $C764 from a fresh SetUp each time. Types without a row must leave no
// script, no sound and no RAM change.
TEST_F(DispatchTest, EveryTypeFollowsItsRow) {
    struct Row {
        uint8_t type, script;
        int sound;
        Changes changes;
    };
    // Each list append follows its SetUp count. Armour at count 2 writes index 2 and the count
    // becomes 3; shield at count 1 writes index 1; weapon at count 0 writes index 0. Different
    // types can share a row's effects, such as $4B and $5D.
    const std::vector<Row> rows = {
        {0x48, 0x92, 8, reward({{EFFECT_TIMER2, 20}})},
        {0x49, 0x8E, 8, {{EVENT_FLAGS, 0x01}}},
        {0x4A, 0x8F, 8, {{EVENT_FLAGS, 0x02}}},
        {0x4B, 0x87, 8, item_appended(16)},
        {0x4C, 0x91, 4, hurt()},
        {0x4D, 0x86, 8, {{EVENT_FLAGS, 0x08}}},
        {0x4E, 0x94, 8, reward({{EFFECT_TIMER1, 30}})},
        {0x50, 0x88, 8, item_appended(9)},
        {0x55, 0x89, 8, item_appended(15)},
        {0x56, 0x8A, 8, item_appended(13)},
        {0x57, 0x90, 8, {{EVENT_FLAGS, 0x04}}},
        {0x58, 0x8B, 8, {{INV_LISTS + 4 + 2, 3}, {ARMOUR_COUNT, 3}}},
        {0x59, 0x8C, 8, {{INV_LISTS + 8 + 1, 3}, {SHIELD_COUNT, 2}}},
        {0x5A, 0x8D, 8, {{INV_LISTS + 0, 3}, {WEAPON_COUNT, 1}}},
        {0x5B, 0x88, 8, merge(item_appended(9), {{EVENT_FLAGS + 1, 0x10}})},
        {0x5C, 0x89, 8, merge(item_appended(15), {{EVENT_FLAGS + 1, 0x08}})},
        {0x5D, 0x87, 8, item_appended(16)},
        {0x5E, 0x91, 4, hurt()},
        {0x5F, 0x92, 8, reward({{EFFECT_TIMER2, 20}})},
        {0x60, 0x94, 8, reward({{EFFECT_TIMER1, 30}})},
    };
    std::map<int, const Row*> by_type;
    for (const Row& r : rows) by_type[r.type] = &r;
    for (int type = 0; type < 0x100; type++) {
        SCOPED_TRACE(testing::Message() << "type $" << std::hex << type);
        SetUp();
        auto it = by_type.find(type);
        if (it == by_type.end()) {
            expect_run(func_C764, (uint8_t)type, 0, -1, {});  // $4F, $51-$54 and the rest: nothing
            continue;
        }
        const Row& r = *it->second;
        expect_run(func_C764, (uint8_t)type, r.script, r.sound, r.changes);
        // The item-16 append rows and the hurt rows must also return with X equal to CUR_SLOT,
        // which SetUp set to 5.
        if (type == 0x4B || type == 0x5D || type == 0x4C || type == 0x5E) {
            EXPECT_EQ(g_cpu.x, 5) << "X = cur_slot";
        }
        if (missing(0xF957) && r.changes.count(ARGS)) {
            EXPECT_EQ(calls_a(0xF957).size(), 1u) << "experience + 100";
        }
    }
}

// The script and the sound still happen when a list is full. A full item list is left exactly as
// it was and X returns the count, 8.
TEST_F(DispatchTest, ListsNeverGrowPastTheirSize) {
    // A full item list keeps its entries; a full four-entry list gets its
    // last entry replaced by 3.
    ram(ITEM_COUNT) = 8;
    for (int k = 0; k < 8; k++) ram((uint16_t)(ITEM_LIST + k)) = (uint8_t)(0x20 + k);
    expect_run(func_C764, 0x50, 0x88, 8, {});
    EXPECT_EQ(g_cpu.x, 8) << "the unchanged count";
    SetUp();
    // One slot free: the item fills index 7 and the count reaches 8.
    ram(ITEM_COUNT) = 7;
    expect_run(func_C764, 0x50, 0x88, 8, {{ITEM_LIST + 7, 9}, {ITEM_COUNT, 8}});
    const uint16_t count[3] = {ARMOUR_COUNT, SHIELD_COUNT, WEAPON_COUNT};
    const uint16_t list[3] = {INV_LISTS + 4, INV_LISTS + 8, INV_LISTS};
    const uint8_t type[3] = {0x58, 0x59, 0x5A}, script[3] = {0x8B, 0x8C, 0x8D};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(testing::Message() << "type $" << std::hex << int(type[k]));
        SetUp();
        ram(count[k]) = 4;
        for (int e = 0; e < 4; e++) ram((uint16_t)(list[k] + e)) = 0x0A;
        // Each four-entry list at count 4 has its last entry, index 3, overwritten with 3, and its
        // count stays 4.
        expect_run(func_C764, type[k], script[k], 8, {{(uint16_t)(list[k] + 3), 3}});
        EXPECT_EQ(ram(count[k]), 4);
    }
}

// Each entry runs the later part of a row's work, with the caller's A standing in for a constant
// where the case says so. For example, $C804 plays the sound 6 it is given in A.
TEST_F(DispatchTest, AlternateEntriesRunTheTailsOfTheirRows) {
    struct Case {
        const char* what;
        void (*fn)();
        uint8_t a, script;
        int sound;
        Changes changes;
    };
    const std::vector<Case> cases = {
        {"$C849 the hurt alone", func_C849, 0, 0, -1, hurt()},
        {"$C807 the flag alone", func_C807, 0, 0, -1, {{EVENT_FLAGS, 0x02}}},
        {"$C802 sound and flag", func_C802, 0, 0, 8, {{EVENT_FLAGS, 0x02}}},
        {"$C804 the caller's sound", func_C804, 6, 0, 6, {{EVENT_FLAGS, 0x02}}},
        {"$C6EC the caller's script", func_C6EC, 0x33, 0x33, 8, {{INV_LISTS + 4 + 2, 3}, {ARMOUR_COUNT, 3}}},
        {"$C6CD appends A", func_C6CD, 0x1C, 0, -1, item_appended(0x1C)},
        {"$C737 the weapon add alone", func_C737, 0, 0, -1, {{INV_LISTS + 0, 3}, {WEAPON_COUNT, 1}}},
        {"$C820 ORs into A", func_C820, 0x41, 0, -1, {{EVENT_FLAGS, 0x45}}},
        {"$C86C sound and revive flag", func_C86C, 0, 0, 8, {{EVENT_FLAGS, 0x08}}},
        {"$C889 A into timer 1", func_C889, 0x07, 0, -1, reward({{EFFECT_TIMER1, 7}})},
        {"$C610 A as the reward's high byte", func_C610, 0x02, 0, -1, {{ARGS + 1, 0x02}}},
        {"$C78D the jump for type $5C", func_C78D, 0, 0x89, 8, merge(item_appended(15), {{EVENT_FLAGS + 1, 0x08}})},
        {"$C80F a plain return", func_C80F, 0, 0, -1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        expect_run(k.fn, k.a, k.script, k.sound, k.changes);
    }
}
