// Presence and activity gates: first-frame removals, the dormant bit while
// watched objects live, the counted objects and the flag transitions.
#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

// Bits of C_FLAGS: SET_UP appears after a slot's first frame through a gate, and DORMANT is set
// while a watched object lives.
constexpr uint8_t DORMANT = 0x10, SET_UP = 0x40;

void run(uint16_t addr, int s) {
    ram(CUR_SLOT) = (uint8_t)s;
    g_cpu.x = (uint8_t)s;
    call_by_address(addr);
}

// One equipment gate: its entry, the selected-item byte, the list's count byte, the first list
// byte and the object type it watches.
struct Equip {
    uint16_t entry, sel, count, list;
    uint8_t watched;
};
const Equip kEquip[] = {
    {0xA354, SEL_ARMOR, 0x03C3, 0x03A1, 0x2E},
    {0xA384, SEL_SHIELD, 0x03C4, 0x03A5, 0x2E},
    {0xA3BF, WEAPON_SHOWN, 0x03C2, 0x039D, 0x32},
};

class GatesTest : public CoreTest {};

// Item 3 found either as the selection or in the list within its count writes $FF to every slot's
// C_TYPE and nothing else; the owned case sets the selection to $FF so the list alone holds the 3.
TEST_F(GatesTest, ItemThreeEquippedOrOwnedClearsEveryTypeAndNothingElse) {
    for (const Equip& k : kEquip) {
        for (int owned = 0; owned < 2; owned++) {
            SCOPED_TRACE(testing::Message() << std::hex << k.entry << " owned " << owned);
            core_start(CoreCart{});
            for (int s = 0; s < 8; s++) {
                slot(C_TYPE, s) = (uint8_t)(0x10 + s);
                slot(C_X, s) = (uint8_t)(0x20 + s);
                slot(C_FLAGS, s) = 0x01;
                slot(C_STATE, s) = 0x05;
            }
            ram(k.sel) = owned ? 0xFF : 3;
            ram(k.count) = 3;
            ram(k.list) = 1;
            ram((uint16_t)(k.list + 1)) = owned ? 3 : 2;
            ram((uint16_t)(k.list + 2)) = 5;
            run(k.entry, 2);
            for (int s = 0; s < 8; s++) {
                EXPECT_EQ(slot(C_TYPE, s), 0xFF);
                EXPECT_EQ(slot(C_X, s), 0x20 + s);
                EXPECT_EQ(slot(C_FLAGS, s), 0x01);
                EXPECT_EQ(slot(C_STATE, s), 0x05);
            }
        }
    }
}

// With item 3 absent, the first frame zeroes the state and sets SET_UP and DORMANT, because slot 5
// holds the watched type; the 3 at list index 1 lies past both counts tried. Once slot 5 is freed,
// the gate wakes.
TEST_F(GatesTest, NotFoundSetsUpAndSleepsWhileTheWatchedTypeLives) {
    for (const Equip& k : kEquip) {
        for (int count = 0; count < 2; count++) {
            SCOPED_TRACE(testing::Message() << std::hex << k.entry << " count " << count);
            core_start(CoreCart{});
            ram(k.sel) = 2;
            ram(k.count) = (uint8_t)count;  // 0: the first decrement gives $FF
            ram(k.list) = 1;
            ram((uint16_t)(k.list + 1)) = 3;  // beyond the count
            slot(C_TYPE, 2) = 0x40;
            slot(C_STATE, 2) = 9;
            slot(C_TYPE, 5) = k.watched;
            run(k.entry, 2);
            EXPECT_EQ(slot(C_TYPE, 2), 0x40);
            EXPECT_EQ(slot(C_STATE, 2), 0);
            EXPECT_EQ(slot(C_FLAGS, 2), SET_UP | DORMANT);
            run(k.entry, 2);
            EXPECT_EQ(slot(C_FLAGS, 2), SET_UP | DORMANT);
            slot(C_TYPE, 5) = 0xFF;
            ram(k.sel) = 3;  // read on the first frame only
            run(k.entry, 2);
            EXPECT_EQ(slot(C_FLAGS, 2), SET_UP);
            EXPECT_EQ(slot(C_TYPE, 2), 0x40);
        }
    }
}

// A removal gate: its entry, the address of its flag byte, the bit it tests and the type it
// watches.
struct FlagGate {
    uint16_t entry, flags;
    uint8_t mask, watched;
};
const FlagGate kFlagGates[] = {
    {0xA3EF, 0x042D, 0x10, 0x2D},
    {0xA413, 0x042D, 0x08, 0x31},
    {0xA437, 0x042C, 0x01, 0x2E},
    {0xA45B, 0x042C, 0x02, 0x2D},
};

// With its bit clear on the first frame, the object stays and sleeps while the watched type lives;
// setting every bit later only lets it wake. With the bit set on the first frame, the slot is
// freed.
TEST_F(GatesTest, RemovalGatesReadTheirFlagOnTheFirstFrameOnly) {
    for (const FlagGate& k : kFlagGates) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        core_start(CoreCart{});
        ram(k.flags) = (uint8_t)~k.mask;  // every other bit set
        slot(C_TYPE, 1) = 0x40;
        slot(C_TYPE, 6) = k.watched;
        run(k.entry, 1);
        EXPECT_EQ(slot(C_TYPE, 1), 0x40);
        EXPECT_EQ(slot(C_FLAGS, 1), SET_UP | DORMANT);
        slot(C_TYPE, 6) = 0xFF;
        ram(k.flags) = 0xFF;
        run(k.entry, 1);
        EXPECT_EQ(slot(C_TYPE, 1), 0x40);
        EXPECT_EQ(slot(C_FLAGS, 1), SET_UP);

        core_start(CoreCart{});
        ram(k.flags) = k.mask;
        slot(C_TYPE, 1) = 0x40;
        run(k.entry, 1);
        EXPECT_EQ(slot(C_TYPE, 1), 0xFF);
    }
}

// Unlike the gates above, $A47F tests EVENT_FLAGS bit 2 on a frame already set up: $FB keeps the
// object untouched, while $04 frees it.
TEST_F(GatesTest, FlagRemovalKeepsTheObjectUntilBitTwoIsSet) {
    core_start(CoreCart{});
    slot(C_TYPE, 3) = 0x40;
    slot(C_FLAGS, 3) = SET_UP;
    ram(EVENT_FLAGS) = 0xFB;
    run(0xA47F, 3);
    EXPECT_EQ(slot(C_TYPE, 3), 0x40);
    EXPECT_EQ(slot(C_FLAGS, 3), SET_UP);
    ram(EVENT_FLAGS) = 0x04;
    run(0xA47F, 3);
    EXPECT_EQ(slot(C_TYPE, 3), 0xFF);
}

// Each case starts with DORMANT opposite to its expected result, so every case proves the gate
// wrote the bit; awake needs bits 0, 1 and 2 all set, so $07 and $FF wake while $03, $05, $06 and
// $F8 sleep.
TEST_F(GatesTest, ThreeFlagGateIsAwakeOnlyWithBitsZeroToTwoAllSet) {
    const struct {
        uint8_t flags;
        bool awake;
    } cases[] = {{0x07, true}, {0xFF, true}, {0x03, false}, {0x05, false}, {0x06, false}, {0xF8, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)k.flags);
        core_start(CoreCart{});
        slot(C_TYPE, 0) = 0x40;
        slot(C_FLAGS, 0) = SET_UP | (k.awake ? DORMANT : 0);
        ram(EVENT_FLAGS + 1) = k.flags;
        run(0xA31E, 0);
        EXPECT_EQ(slot(C_FLAGS, 0), SET_UP | (k.awake ? 0 : DORMANT));
    }
}

// Each entry waits dormant in state 0 while its own bit is clear, even with the other two bits
// set. Once the bit is set, it wakes into state 1 with T1 0 and T2 1. T1 then follows the frame
// number divided by 4 (frame 15 gives 3), and the 16th frame moves to state 2, which holds.
TEST_F(GatesTest, TransitionWaitsForItsFlagThenChangesForSixteenFrames) {
    const struct {
        uint16_t entry;
        uint8_t mask;
    } cases[] = {{0xA558, 0x01}, {0xA56F, 0x02}, {0xA586, 0x04}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        core_start(CoreCart{});
        slot(C_TYPE, 4) = 0x40;
        slot(C_FLAGS, 4) = SET_UP;
        slot(C_STATE, 4) = 0;
        ram(EVENT_FLAGS + 1) = (uint8_t)(0x07 & ~k.mask);
        for (int f = 0; f < 3; f++) run(k.entry, 4);
        EXPECT_EQ(slot(C_STATE, 4), 0);
        EXPECT_EQ(slot(C_FLAGS, 4), SET_UP | DORMANT);
        ram(EVENT_FLAGS + 1) = k.mask;
        slot(C_T1, 4) = 9;
        slot(C_T2, 4) = 9;
        run(k.entry, 4);
        EXPECT_EQ(slot(C_FLAGS, 4), SET_UP);
        EXPECT_EQ(slot(C_STATE, 4), 1);
        EXPECT_EQ(slot(C_T1, 4), 0);
        EXPECT_EQ(slot(C_T2, 4), 1);
        ram(EVENT_FLAGS + 1) = 0;  // not read again
        for (int f = 2; f <= 15; f++) {
            run(k.entry, 4);
            EXPECT_EQ(slot(C_STATE, 4), 1) << "frame " << f;
            EXPECT_EQ(slot(C_T1, 4), f / 4) << "frame " << f;
        }
        run(k.entry, 4);
        EXPECT_EQ(slot(C_STATE, 4), 2);
        run(k.entry, 4);
        EXPECT_EQ(slot(C_STATE, 4), 2);
        EXPECT_EQ(slot(C_FLAGS, 4), SET_UP);
    }
}

// On the first frame, a flag already set skips the wait: stale state 7 becomes 1 and the slot is
// set up awake.
TEST_F(GatesTest, TransitionsFirstFrameWithTheFlagAlreadySetIsStateOne) {
    core_start(CoreCart{});
    slot(C_TYPE, 4) = 0x40;
    slot(C_FLAGS, 4) = 0;
    slot(C_STATE, 4) = 7;
    ram(EVENT_FLAGS + 1) = 0x02;
    run(0xA56F, 4);
    EXPECT_EQ(slot(C_STATE, 4), 1);
    EXPECT_EQ(slot(C_FLAGS, 4), SET_UP);
}

// $A5CB returns at once: A, the stack pointer and every slot's state are as before.
TEST_F(GatesTest, ReturnInsideTheTransitionsTailTouchesNothing) {
    core_start(CoreCart{});
    for (int s = 0; s < 8; s++) slot(C_STATE, s) = (uint8_t)s;
    g_cpu.a = 0x5A;
    uint8_t sp = g_cpu.s;
    EXPECT_EQ(call_by_address(0xA5CB), 1);
    EXPECT_EQ(g_cpu.s, sp);
    EXPECT_EQ(g_cpu.a, 0x5A);
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_STATE, s), s);
}

// Each case runs the next counted entry on a fresh start. A counter of 0 to 2 frees the object and
// counts up, 3 or 200 keeps it and resets the counter to 0, and 255 frees it and wraps to 0.
TEST_F(GatesTest, CountedObjectsShareOneCounter) {
    core_start(CoreCart{});
    const uint16_t entries[] = {0xA48A, 0xA49D, 0xA4B0, 0xA4C3, 0xA4D6, 0xA4E9, 0xA4FC};
    const struct {
        uint8_t before;
        bool kept;
        uint8_t after;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, true, 0}, {200, true, 0}, {255, false, 0}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << (int)k.before);
        core_start(CoreCart{});
        ram(BEHAVIOUR_COUNTER) = k.before;
        slot(C_TYPE, 6) = 0x40;
        slot(C_FLAGS, 6) = 0;
        run(entries[n++ % 7], 6);
        EXPECT_EQ(slot(C_TYPE, 6), k.kept ? 0x40 : 0xFF);
        EXPECT_EQ(ram(BEHAVIOUR_COUNTER), k.after);
    }
}

}  // namespace
