// Every entry of the object core is a dispatcher case of bank 14 with a
// definition, and the return bytes and alternate entries behave as their
// routine's tail.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"
#include "kit/dispatch_check.h"

namespace {

const uint16_t ENTRIES[] = {
    0x8000, 0x8003, 0x8008, 0x800A, 0x8011, 0x8040, 0x8070, 0x8076, 0x807F, 0x8080,
    0x8083, 0x822D, 0x822E, 0x828B, 0x82A2, 0x82D1, 0x82F8, 0x831B, 0x8329, 0x83C1,
    0x83D1, 0x83E1, 0x8407, 0x840F, 0x8410, 0x8419, 0x8427, 0x8433, 0x8434, 0x8438,
    0x8494, 0x849A, 0x84C4, 0x8500, 0x8501, 0x8503, 0x8506, 0x8507, 0x8510, 0x8513,
    0x8514, 0x8520, 0x853E, 0x8540, 0x8543, 0x854C, 0x8558, 0x8559, 0x855E, 0x8564,
    0x8574, 0x8575, 0x857C, 0x858D, 0x8591, 0x8598, 0x8599, 0x859C, 0x859F, 0x85A2,
    0x85A9, 0x85AC, 0x85AD, 0x85B6, 0x85C4, 0x85CA, 0x85D6, 0x85ED, 0x85FB, 0x85FF,
    0x861F, 0x864A, 0x867B, 0x8690, 0x8691, 0x86A7, 0x86B5, 0x86B7, 0x86BD, 0x86C0,
    0x86DB, 0x8710, 0x8BD2, 0x8C1A, 0x8C42, 0x8C7F, 0x8C82, 0x8C8E, 0x8C98, 0x8D04,
    0x8D09, 0x9DF7, 0x9E12, 0x9E13, 0xA077, 0xA089, 0xA08B, 0xA093, 0xA0A0, 0xA0AD,
    0xA0CA, 0xA0F6, 0xA11C, 0xA12D, 0xA153, 0xA202, 0xA203, 0xA217, 0xA220, 0xA228,
    0xA236, 0xA245, 0xA66B, 0xA686, 0xA6A6, 0xA6AE, 0xA6AF, 0xA6BC, 0xA72B, 0xA771,
    0xA7AC, 0xA7AD, 0xA7C8, 0xA7E4, 0xA808, 0xA80A, 0xA843, 0xA84E, 0xA860, 0xA879,
    0xA885, 0xA88B, 0xA894, 0xA8AC, 0xA8B8, 0xA8BF, 0xA8C8, 0xA8CE, 0xA8D6,
};

TEST(CoreEntries, AllAreDispatcherCasesWithDefinitions) {
    EXPECT_EQ(sizeof ENTRIES / sizeof ENTRIES[0], 139u);
    // Tests run in the build directory, which holds the generated dispatcher.
    std::string table = tk_read_text("generated/dispatch_table.cpp");
    std::string missing = tk_read_text("generated/dispatch_missing.cpp");
    TK_REQUIRE_DISPATCH_TABLE(table);
    tk_expect_banked_dispatch_cases(table, missing, ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0], 14);
}

class EntryTest : public CoreTest {};

TEST_F(EntryTest, SoundDriverAddressesRunTheObjectLoopOnlyInBankFourteen) {
    CoreCart cart;
    core_start(cart);
    ram(0x0383) = 0x10;
    for (uint16_t a : {0x8000, 0x8003}) {
        g_current_bank = 5;
        uint64_t mark = core_mark();
        EXPECT_EQ(call_by_address(a), 1) << std::hex << a;  // bank 5's routine (the sound driver)
        EXPECT_TRUE(core_miss_addrs(mark).empty()) << std::hex << a;
        g_current_bank = 14;
    }
    EXPECT_EQ(ram(0x0383), 0x10);
    EXPECT_EQ(call_by_address(0x8000), 1);
    EXPECT_EQ(ram(0x0383), 0x11);
}

TEST_F(EntryTest, ReturnBytesReturnAtOnce) {
    CoreCart cart;
    core_start(cart);
    for (uint16_t a : {0x822D, 0x8506, 0x8574, 0x8599, 0x85AC, 0x8690, 0x8D09, 0x840F, 0x9E12, 0xA0CA, 0xA11C,
                       0xA153, 0xA245, 0xA6AE, 0xA72B, 0xA771, 0xA7AC, 0xA7C8, 0xA7E4, 0xA84E, 0xA8D6}) {
        uint8_t before[0x800];
        memcpy(before, g_ram, sizeof before);
        g_cpu.a = 0x12;
        g_cpu.x = 0x34;
        g_cpu.y = 0x56;
        g_cpu.c = 1;
        EXPECT_EQ(call_by_address(a), 1) << std::hex << a;
        EXPECT_EQ(memcmp(before, g_ram, sizeof before), 0) << std::hex << a;
        EXPECT_EQ(g_cpu.a, 0x12);
        EXPECT_EQ(g_cpu.x, 0x34);
        EXPECT_EQ(g_cpu.y, 0x56);
        EXPECT_EQ(g_cpu.c, 1);
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
}

TEST_F(EntryTest, MidRoutineEntriesRunTheTail) {
    CoreCart cart;
    cart.put(0xB4DF + 0x07, {0x04});
    core_start(cart);
    // $A228: the store of A into obj_state, flags bit 6 cleared, X from the stack.
    slot(C_FLAGS, 2) = 0xFF;
    g_ram[0x1FD] = 0x06;
    g_cpu.s = 0xFC;
    g_cpu.a = 0x09;
    g_cpu.y = 2;
    EXPECT_EQ(call_by_address(0xA228), 1);
    EXPECT_EQ(slot(C_STATE, 2), 0x09);
    EXPECT_EQ(slot(C_FLAGS, 2), 0xBF);
    EXPECT_EQ(g_cpu.x, 6);
    EXPECT_EQ(g_cpu.s, 0xFD);
    // $A220: the size from the type in X.
    g_cpu.s = 0xFC;
    g_cpu.x = 0x07;
    g_cpu.y = 2;
    EXPECT_EQ(call_by_address(0xA220), 1);
    EXPECT_EQ(slot(C_SIZE, 2), 0x04);
    EXPECT_EQ(slot(C_STATE, 2), 0x00);
    // $8438: the snap by the carry with A = x & $F0.
    slot(C_X, 2) = 0x00;
    slot(C_FLAGS, 2) = 0x00;
    g_cpu.x = 2;
    g_cpu.a = 0xF0;
    g_cpu.c = 0;
    EXPECT_EQ(call_by_address(0x8438), 1);
    EXPECT_EQ(slot(C_X, 2), 0x00);
    EXPECT_EQ(slot(C_FLAGS, 2), 0x01);
    EXPECT_EQ(g_cpu.c, 1);
    // $A089: y + $10 + carry into spawn_offset y (the spawn then finds no slot).
    for (int s = 0; s < 8; s++) slot(C_TYPE, s) = 0x20;
    g_cpu.a = 0x30;
    g_cpu.c = 1;
    EXPECT_EQ(call_by_address(0xA089), 1);
    EXPECT_EQ(ram(0x0385), 0x41);
    EXPECT_EQ(g_cpu.c, 1);
    // $8083: cur_slot from A.
    g_cpu.a = 0x05;
    EXPECT_EQ(call_by_address(0x8083), 1);
    EXPECT_EQ(ram(0x0378), 0x05);
    EXPECT_EQ(g_cpu.s, 0xFD);
}

}  // namespace
