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
        // Classes: type $05 is class 0, $06 class 1, $90 class 0.
        cart.byte(CLASS_TABLE + 0x05, 0x00);
        cart.byte(CLASS_TABLE + 0x06, 0x01);
        cart.byte(CLASS_TABLE + 0x90, 0x00);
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
    g_cpu.z = 1;
    scan(0xA549);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 6);
    g_cpu.y = 6;
    g_cpu.z = 0;
    scan(0xA549);  // not this one: on from slot 5
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(g_cpu.y, 2);
    g_cpu.y = 0;
    g_cpu.z = 0;
    scan(0xA549);  // slot 0 was the last
    EXPECT_EQ(g_cpu.c, 0);
    EXPECT_EQ(g_cpu.y, 0xFF);
}

}  // namespace
