// The presence gates entered at their later instructions: each entry runs
// its routine's code from there, with the registers and flags as found; and
// the armour gate, whose every frame after the first is the shield gate's.
#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

constexpr uint8_t DORMANT = 0x10, SET_UP = 0x40;
constexpr int S = 3;                 // the slot under test
constexpr uint16_t CLASS = 0xB544;   // class byte per type

class GateEntriesTest : public CoreTest {};

void run(uint16_t addr) {
    ram(CUR_SLOT) = S;
    g_cpu.x = S;
    EXPECT_EQ(call_by_address(addr), 1) << std::hex << addr;
}

struct Slot {
    uint8_t type, flags, state, t1, t2;
};
Slot read_slot() { return {slot(C_TYPE, S), slot(C_FLAGS, S), slot(C_STATE, S), slot(C_T1, S), slot(C_T2, S)}; }

// One entry: the slot and registers before, the slot after. Slot 6 holds a
// type-$2D object of class 0 when `other` is set.
struct EntryCase {
    const char* what;
    uint16_t entry;
    uint8_t a, z;      // A and the Z flag on entry
    Slot before;
    uint8_t flags2d;   // $042D
    bool other;
    Slot after;
};

const EntryCase kCases[] = {
    {"A3BE returns", 0xA3BE, 0x00, 0, {0x40, 0x00, 9, 1, 2}, 0, true, {0x40, 0x00, 9, 1, 2}},
    {"A489 returns", 0xA489, 0x00, 0, {0x40, 0x00, 9, 1, 2}, 0, true, {0x40, 0x00, 9, 1, 2}},
    {"A5D1 returns", 0xA5D1, 0x00, 0, {0x40, 0x00, 9, 1, 2}, 0, true, {0x40, 0x00, 9, 1, 2}},
    // obj_state takes A as found, then the watched type $2D decides.
    {"A400 with the watched type", 0xA400, 0x05, 0, {0x40, 0x01, 9, 1, 2}, 0, true,
     {0x40, 0x01 | SET_UP | DORMANT, 5, 1, 2}},
    {"A400 without", 0xA400, 0x00, 0, {0x40, 0x01 | DORMANT, 9, 1, 2}, 0, false, {0x40, 0x01 | SET_UP, 0, 1, 2}},
    // Set up, then asleep while a class-0 object lives.
    {"A509 with a class-0 object", 0xA509, 0x00, 0, {0x40, 0x00, 9, 1, 2}, 0, true,
     {0x40, SET_UP | DORMANT, 0, 1, 2}},
    {"A509 without", 0xA509, 0x00, 0, {0x40, DORMANT, 9, 1, 2}, 0, false, {0x40, SET_UP, 0, 1, 2}},
    // The first-frame branch: Z set means the first frame (set-up), then the
    // state test with the flag of the first transition, bit 0.
    {"A55B first frame, flag clear", 0xA55B, 0x00, 1, {0x40, 0x00, 9, 1, 2}, 0xFE, false,
     {0x40, SET_UP | DORMANT, 0, 1, 2}},
    {"A55B later frame, state kept", 0xA55B, 0x40, 0, {0x40, SET_UP, 2, 1, 2}, 0x00, false, {0x40, SET_UP, 2, 1, 2}},
    {"A560 waiting, flag set", 0xA560, 0x00, 0, {0x40, SET_UP | DORMANT, 0, 7, 7}, 0x01, false,
     {0x40, SET_UP, 1, 0, 1}},
    // The flag branch: Z clear goes on to the change, Z set sleeps.
    {"A56A with Z clear", 0xA56A, 0x01, 0, {0x40, SET_UP | DORMANT, 0, 7, 7}, 0x00, false, {0x40, SET_UP, 1, 0, 1}},
    {"A56A with Z set", 0xA56A, 0x00, 1, {0x40, SET_UP, 0, 7, 7}, 0xFF, false, {0x40, SET_UP | DORMANT, 0, 7, 7}},
    // Inside the shared tail: the state step and the timer stores of A.
    {"A5A5 from state 1", 0xA5A5, 0x00, 0, {0x40, SET_UP, 1, 7, 7}, 0, false, {0x40, SET_UP, 2, 0, 0}},
    {"A5A5 from state 0", 0xA5A5, 0x00, 0, {0x40, SET_UP, 0, 7, 7}, 0, false, {0x40, SET_UP, 1, 0, 1}},
    {"A5AA stores A", 0xA5AA, 0x01, 0, {0x40, SET_UP, 1, 7, 7}, 0, false, {0x40, SET_UP, 1, 1, 2}},
    {"A5AA stores A, the count ends", 0xA5AA, 0x03, 0, {0x40, SET_UP, 1, 7, 7}, 0, false, {0x40, SET_UP, 2, 4, 4}},
    {"A5CC ends the change", 0xA5CC, 0x00, 0, {0x40, SET_UP, 1, 2, 2}, 0, false, {0x40, SET_UP, 2, 2, 2}},
};

TEST_F(GateEntriesTest, EntriesRunTheirRoutinesFromTheNamedInstruction) {
    for (const EntryCase& k : kCases) {
        SCOPED_TRACE(k.what);
        CoreCart c;
        c.byte(CLASS + 0x40, 0x01);
        c.byte(CLASS + 0x2D, 0x00);
        core_start(c);
        slot(C_TYPE, S) = k.before.type;
        slot(C_FLAGS, S) = k.before.flags;
        slot(C_STATE, S) = k.before.state;
        slot(C_T1, S) = k.before.t1;
        slot(C_T2, S) = k.before.t2;
        if (k.other) slot(C_TYPE, 6) = 0x2D;
        ram(EVENT_FLAGS + 1) = k.flags2d;
        g_cpu.a = k.a;
        cpu_set_flag_z(k.z);
        uint8_t sp = g_cpu.s;
        run(k.entry);
        Slot got = read_slot();
        EXPECT_EQ(got.type, k.after.type);
        EXPECT_EQ(got.flags, k.after.flags);
        EXPECT_EQ(got.state, k.after.state);
        EXPECT_EQ(got.t1, k.after.t1);
        EXPECT_EQ(got.t2, k.after.t2);
        EXPECT_EQ(g_cpu.s, sp);
        EXPECT_EQ(g_cpu.x, S);
    }
}

// Only the first frame is the armour gate's own; on every later frame it is
// the shield gate's test of type $2E, whatever the shield.
TEST_F(GateEntriesTest, ArmourGateHandsItsFramesToTheShieldGate) {
    core_start(CoreCart{});
    ram(SEL_ARMOR) = 1;
    ram(INV_COUNT + 1) = 0;
    ram(SEL_SHIELD) = 3;  // would clear every slot on the shield gate's first frame
    slot(C_TYPE, S) = 0x40;
    slot(C_TYPE, 0) = 0x2E;
    slot(C_FLAGS, S) = 0;
    uint64_t mark = core_mark();
    run(0xA354);
    EXPECT_EQ(slot(C_FLAGS, S), SET_UP | DORMANT);
    EXPECT_EQ(slot(C_TYPE, 0), 0x2E);
    slot(C_TYPE, 0) = 0xFF;
    run(0xA354);
    EXPECT_EQ(slot(C_FLAGS, S), SET_UP);
    EXPECT_EQ(slot(C_TYPE, S), 0x40);
    EXPECT_TRUE(core_miss_addrs(mark).empty());

    // The armour list holds 3 as its last entry: its own loop clears all.
    core_start(CoreCart{});
    ram(SEL_ARMOR) = 0;
    ram(INV_COUNT + 1) = 4;
    for (int i = 0; i < 4; i++) ram((uint16_t)(INV_LISTS + 4 + i)) = (uint8_t)(i == 0 ? 3 : 1);
    for (int s = 0; s < 8; s++) slot(C_TYPE, s) = (uint8_t)s;
    slot(C_FLAGS, S) = 0;
    uint8_t sp = g_cpu.s;
    run(0xA354);
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_TYPE, s), 0xFF);
    EXPECT_EQ(g_cpu.y, 0xFF);
    EXPECT_EQ(g_cpu.a, 0xFF);
    EXPECT_EQ(g_cpu.s, sp);
    EXPECT_EQ(slot(C_FLAGS, S), 0);
}

// The weapon gate clears every slot through the shield gate's loop and is
// dormant, once set up, while an object of type $32 (not $2E) lives.
TEST_F(GateEntriesTest, WeaponGateUsesTheShieldGatesLoopAndWatchesItsOwnType) {
    core_start(CoreCart{});
    ram(WEAPON_SHOWN) = 0xFF;  // inside a building: only the list counts
    ram(INV_COUNT) = 2;
    ram(INV_LISTS) = 3;
    ram(INV_LISTS + 1) = 0;
    for (int s = 0; s < 8; s++) slot(C_TYPE, s) = (uint8_t)(0x30 + s);
    slot(C_FLAGS, S) = 0;
    run(0xA3BF);
    for (int s = 0; s < 8; s++) EXPECT_EQ(slot(C_TYPE, s), 0xFF);

    core_start(CoreCart{});
    ram(WEAPON_SHOWN) = 0xFF;
    ram(INV_COUNT) = 1;
    ram(INV_LISTS) = 2;
    slot(C_TYPE, S) = 0x40;
    slot(C_TYPE, 1) = 0x2E;
    slot(C_FLAGS, S) = 0;
    slot(C_STATE, S) = 4;
    run(0xA3BF);
    EXPECT_EQ(slot(C_FLAGS, S), SET_UP);
    EXPECT_EQ(slot(C_STATE, S), 0);
    slot(C_TYPE, 1) = 0x32;
    run(0xA3BF);
    EXPECT_EQ(slot(C_FLAGS, S), SET_UP | DORMANT);
}

}  // namespace
