// The slot scan for a live object of class 0 and its entries.
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

constexpr int S = T_SLOT;
constexpr uint16_t CLASS_TABLE = 0xB544;

class CondTest : public TypesTest {
protected:
    void SetUp() override {
        CoreCart cart = types_cart();
        // Classes: type $05 is class 0, $06 class 1, $90 and $FE class 0;
        // the entry a free slot's $FF would read is class 0 as well, so that
        // only the test for a free slot keeps free slots out.
        cart.byte(CLASS_TABLE + 0x05, 0x00);
        cart.byte(CLASS_TABLE + 0x06, 0x01);
        cart.byte(CLASS_TABLE + 0x90, 0x00);
        cart.byte(CLASS_TABLE + 0xFE, 0x00);
        cart.byte(CLASS_TABLE + 0xFF, 0x00);
        cart.byte(CLASS_TABLE + T_TYPE, 0x02);
        core_start(cart);
    }
    void slots(std::vector<std::pair<int, uint8_t>> types) {
        for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0xFF;
        for (const auto& t : types) slot(C_TYPE, t.first) = t.second;
    }
    void scan(uint16_t entry) {
        ram(CUR_SLOT) = S;
        g_cpu.x = 0x7E;
        ASSERT_EQ(call_by_address(entry), 1);
        EXPECT_EQ(g_cpu.x, S);
    }
    void run(uint16_t entry) { ASSERT_EQ(types_run(entry, S), 1); }
};

TEST_F(CondTest, ClassZeroScanFindsTheHighestLiveSlotIncludingTheCallers) {
    const struct {
        std::vector<std::pair<int, uint8_t>> types;
        uint8_t c, y;
    } cases[] = {
        {{}, 0, 0xFF},
        {{{S, T_TYPE}, {6, 0x06}, {1, 0x06}}, 0, 0xFF},
        {{{S, T_TYPE}, {1, 0x05}, {5, 0x05}}, 1, 5},
        {{{S, 0x05}}, 1, S},   // the caller itself counts
        {{{0, 0x90}}, 1, 0},   // a negative type is live here
        {{{7, 0x05}}, 1, 7},
        {{{2, 0xFE}}, 1, 2},   // the highest type that is not a free slot
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "expect y " << int(k.y));
        slots(k.types);
        scan(0xA53C);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(g_cpu.y, k.y);
    }
}

TEST_F(CondTest, ClassZeroScanEntriesRunItsTail) {
    // $A53E: the loop from the caller's Y down.
    slots({{6, 0x05}, {1, 0x05}});
    g_cpu.y = 4;
    scan(0xA53E);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 1);
    // $A549: the branch on Z as the caller leaves it.
    slots({{2, 0x05}});
    g_cpu.y = 6;
    cpu_set_flag_z(1);
    scan(0xA549);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 6);
    g_cpu.y = 6;
    cpu_set_flag_z(0);
    scan(0xA549);  // not this one: on from slot 5
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 2);
    g_cpu.y = 0;
    cpu_set_flag_z(0);
    scan(0xA549);  // slot 0 was the last
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.y, 0xFF);
}

TEST_F(CondTest, BehaviourCounterKeepsEveryFourthCall) {
    ram(BEHAVIOUR_COUNTER) = 0;
    for (int n = 1; n <= 8; n++) {
        ASSERT_EQ(call_by_address(0xA529), 1);
        EXPECT_EQ(g_cpu.c, n % 4 ? 1 : 0) << n;
        EXPECT_EQ(ram(BEHAVIOUR_COUNTER), n % 4) << n;
    }
}

TEST_F(CondTest, SharedStepsSetUpFreeAndSleep) {
    slots({{S, T_TYPE}});
    slot(C_STATE, S) = 5;
    slot(C_FLAGS, S) = 0x11;
    run(0xA51B);
    EXPECT_EQ(slot(C_STATE, S), 0);
    EXPECT_EQ(slot(C_FLAGS, S), 0x51);
    // Kept counted object: state 0, set up, and dormant while a class-0
    // object lives.
    for (bool class0 : {true, false}) {
        slots({{S, T_TYPE}});
        if (class0) slot(C_TYPE, 6) = 0x05;
        slot(C_STATE, S) = 5;
        slot(C_FLAGS, S) = class0 ? 0x00 : 0x10;
        run(0xA509);
        EXPECT_EQ(slot(C_STATE, S), 0);
        EXPECT_EQ(slot(C_FLAGS, S), class0 ? 0x50 : 0x40) << class0;
    }
    run(0xA523);
    EXPECT_EQ(slot(C_TYPE, S), 0xFF);
    EXPECT_EQ(slot(C_STATE, S), 0);  // the rest of the slot stays
}

TEST_F(CondTest, FlagAndTypeObjectSleepsWhileTypeTwoDLives) {
    for (bool other : {true, false}) {
        SCOPED_TRACE(testing::Message() << "type $2D present " << other);
        slots({{S, T_TYPE}});
        if (other) slot(C_TYPE, 1) = 0x2D;
        slot(C_FLAGS, S) = other ? 0x00 : 0x10;
        g_cpu.a = 0x07;
        run(0xA400);
        EXPECT_EQ(slot(C_STATE, S), 0x07);  // A as the caller leaves it
        EXPECT_EQ(slot(C_FLAGS, S), other ? 0x50 : 0x40);
    }
}

TEST_F(CondTest, AppearingObjectWakesOnItsFlagAndSettlesInStateTwo) {
    slots({{S, T_TYPE}});
    slot(C_FLAGS, S) = 0x00;
    slot(C_STATE, S) = 3;
    ram(EVENT_FLAGS + 1) = 0xFE;  // every flag but its own
    cpu_set_flag_z(1);                  // not set up yet
    run(0xA55B);
    EXPECT_EQ(slot(C_STATE, S), 0);
    EXPECT_EQ(slot(C_FLAGS, S), 0x50);  // set up and dormant
    run(0xA560);
    EXPECT_EQ(slot(C_FLAGS, S), 0x50);
    ram(EVENT_FLAGS + 1) = 0x01;
    std::vector<uint8_t> shown;
    for (int n = 1; n <= 16; n++) {
        run(0xA560);
        EXPECT_EQ(slot(C_FLAGS, S), 0x40) << n;  // awake
        EXPECT_EQ(slot(C_T2, S), n);
        if (slot(C_STATE, S) == 1) shown.push_back(slot(C_T1, S));
        EXPECT_EQ(slot(C_STATE, S), n < 16 ? 1 : 2) << n;
    }
    std::vector<uint8_t> want;
    for (int n = 1; n < 16; n++) want.push_back((uint8_t)(n / 4));
    EXPECT_EQ(shown, want);
    ram(EVENT_FLAGS + 1) = 0x00;  // clearing the flag does not put it back to sleep
    run(0xA560);
    EXPECT_EQ(slot(C_FLAGS, S), 0x40);
    EXPECT_EQ(slot(C_STATE, S), 2);
}

TEST_F(CondTest, AppearingTailEntries) {
    slots({{S, T_TYPE}});
    // $A56A: the flag branch on Z as the caller leaves it.
    for (uint8_t z : {1, 0}) {
        slot(C_FLAGS, S) = 0x40;
        slot(C_STATE, S) = 0;
        cpu_set_flag_z(z);
        run(0xA56A);
        EXPECT_EQ(slot(C_FLAGS, S), z ? 0x50 : 0x40);
        EXPECT_EQ(slot(C_STATE, S), z ? 0 : 1);
    }
    const struct {
        uint16_t entry;
        uint8_t a, state, t1, t2;
        uint8_t state_after, t1_after, t2_after;
    } cases[] = {
        {0xA5A5, 0x00, 0x05, 9, 9, 0x02, 0, 0},  // 6 is not state 1: on to state 2
        {0xA5A5, 0x00, 0x00, 9, 9, 0x01, 0, 1},
        {0xA5AA, 0x03, 0x01, 9, 9, 0x02, 4, 4},     // A into both timers, then counted: 4 & 3 = 0
        {0xA5AA, 0x01, 0x01, 9, 9, 0x01, 1, 2},
        {0xA5CC, 0x00, 0x01, 9, 9, 0x02, 9, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " state " << int(k.state));
        slot(C_STATE, S) = k.state;
        slot(C_T1, S) = k.t1;
        slot(C_T2, S) = k.t2;
        g_cpu.a = k.a;
        run(k.entry);
        EXPECT_EQ(slot(C_STATE, S), k.state_after);
        EXPECT_EQ(slot(C_T1, S), k.t1_after);
        EXPECT_EQ(slot(C_T2, S), k.t2_after);
    }
}

}  // namespace
