// Event-script operations: counting in steps, the money compare, the
// meters' frame counts, the jump and skip tests, the flag operations, the
// shop's refusal test, a purchase at its edges and the price lookup.
#include <vector>

#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "ops_fixture.h"
#include "runtime/nes.h"

namespace {

class OpsCountTest : public OpsTest {};

uint16_t amount() { return (uint16_t)(g_ram[SCRIPT_AMOUNT] | g_ram[SCRIPT_AMOUNT + 1] << 8); }
uint32_t money() { return (uint32_t)(g_ram[MONEY] | g_ram[MONEY + 1] << 8 | g_ram[MONEY + 2] << 16); }

// Pay and receive step by 10 a frame while the amount lasts, then pause for
// the low byte of what is left below 0 (60 frames after an exact count).
TEST_F(OpsCountTest, StepsOfTenThenThePause) {
    struct Case {
        uint16_t amount;
        int steps, frames;
    } cases[] = {{100, 10, 70}, {30, 3, 63}, {105, 11, 11 + 251}, {0, 0, 60}, {0x8000, 0, 256}};
    for (int receive = 0; receive < 2; receive++) {
        for (const Case& k : cases) {
            OpsCart c;
            ops_start(c);
            g_ram[SCRIPT_AMOUNT] = (uint8_t)k.amount;
            g_ram[SCRIPT_AMOUNT + 1] = (uint8_t)(k.amount >> 8);
            g_ram[MONEY] = 0x88;  // 5000
            g_ram[MONEY + 1] = 0x13;
            g_ram[MONEY + 2] = 0x00;
            int steps = 0;
            uint16_t last = k.amount;
            uint32_t last_money = money();
            bool money_ten = true;  // each step moves the money by 10, and only a step does
            ops_each_frame([&] {
                bool step = (int16_t)amount() >= -10 && amount() != last && (uint16_t)(last - amount()) == 10;
                if (step) steps++;
                uint32_t want = step ? (receive ? last_money + 10 : last_money - 10) : last_money;
                money_ten = money_ten && money() == want;
                last = amount();
                last_money = money();
            });
            if (receive)
                func_8537_b12();
            else
                func_8321_b12();
            EXPECT_EQ(steps, k.steps) << "amount " << k.amount << " receive " << receive;
            EXPECT_EQ(ops_frames(), k.frames) << "amount " << k.amount << " receive " << receive;
            EXPECT_TRUE(money_ten) << "amount " << k.amount << " receive " << receive;
            EXPECT_EQ(money(), (uint32_t)(receive ? 5000 + 10 * k.steps : 5000 - 10 * k.steps));
            EXPECT_EQ(g_ram[SCRIPT_AMOUNT], 0);
        }
    }
}

// The coin and meter sounds sound on every fourth frame only.
TEST_F(OpsCountTest, SoundsOnEveryFourthFrame) {
    OpsCart c;
    ops_start(c);
    for (uint8_t fc : {0, 1, 2, 3, 4, 0xFC, 0xFF}) {
        for (auto [fn, sound] : {std::pair<void (*)(), int>{func_8574_b12, 0x19}, std::pair<void (*)(), int>{func_85A3_b12, 0x13}}) {
            g_ram[FRAME_COUNTER] = fc;
            g_ram[0x0436] = 0;  // the kernel's sound request keeps the number here
            fn();
            EXPECT_EQ(g_ram[0x0436], (fc & 3) == 0 ? sound : 0) << "frame counter " << int(fc);
        }
    }
}

TEST_F(OpsTest, MoneyCompareTakesTheTopByteAsEnough) {
    struct Case {
        uint32_t money;
        uint16_t amount;
        int carry;
    } cases[] = {{150, 100, 1}, {99, 100, 0}, {100, 100, 1}, {0x010000, 0xFFFF, 1},
                 {0x0163, 0x0200, 0}, {0x0200, 0x01FF, 1}, {0x01FE, 0x01FF, 0},
                 // Each byte's compare at its boundary and one each side.
                 {101, 100, 1}, {0x01FF, 0x01FF, 1},
                 {0x01FF, 0x0200, 0}, {0x0200, 0x0200, 1}, {0x0300, 0x0201, 1},  // the middle byte decides
                 {0x00FFFE, 0xFFFF, 0}, {0x00FFFF, 0xFFFF, 1}, {0x010000, 0x0000, 1}};
    OpsCart c;
    ops_start(c);
    for (const Case& k : cases) {
        g_ram[MONEY] = (uint8_t)k.money;
        g_ram[MONEY + 1] = (uint8_t)(k.money >> 8);
        g_ram[MONEY + 2] = (uint8_t)(k.money >> 16);
        g_ram[ARGS] = (uint8_t)k.amount;
        g_ram[ARGS + 1] = (uint8_t)(k.amount >> 8);
        func_87DC_b12();
        EXPECT_EQ(g_cpu.c, k.carry) << std::hex << k.money << " vs " << k.amount;
    }
}

// The pay operation pays when the money holds the amount operand, to the
// last coin; one coin short it shows message 3 and ends the script
// without paying.
TEST_F(OpsTest, PayAtThePriceAndOneEitherSide) {
    struct Case {
        uint32_t money;
        uint16_t price;
        bool pays;
    } cases[] = {{299, 300, false}, {300, 300, true}, {301, 300, true},
                 {0x01FF, 0x0200, false}, {0x0200, 0x0200, true}, {0x0201, 0x0200, true},
                 {0x010000, 500, true}};  // the top byte alone is enough
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "money " << k.money << " price " << k.price);
        // The script: the price, then the next operation (the end).
        const std::vector<uint8_t> bytes = {(uint8_t)k.price, (uint8_t)(k.price >> 8), OP_END};
        OpsCart c;
        c.put(0xA100, bytes);
        ops_start(c);
        ops_script(c, 0xA100, bytes);
        g_ram[MONEY] = (uint8_t)k.money;
        g_ram[MONEY + 1] = (uint8_t)(k.money >> 8);
        g_ram[MONEY + 2] = (uint8_t)(k.money >> 16);
        bool refused = false;
        ops_each_frame([&] { refused = refused || g_ram[MSG_ACTIVE] == 3; },
                       [](int f) { return (uint8_t)(f % 8 == 4 ? 0x80 : 0x00); });  // A now and then
        func_835B_b12();
        EXPECT_EQ(refused, !k.pays) << "message 3";
        // Paid in steps of 10: a price that is not a multiple of 10 takes
        // up to 9 more.
        uint32_t paid = k.pays ? (uint32_t)(k.price + 9) / 10 * 10 : 0;
        EXPECT_EQ(money(), (k.money - paid) & 0xFFFFFF);
        if (k.pays) {
            EXPECT_EQ(ops_script_addr(), 0xA103) << "the next operation was fetched";
        }
    }
}

// Money received stops at $FFFFFF: a step that would carry out of the top
// byte sets all three bytes to $FF.
TEST_F(OpsCountTest, ReceivedMoneyStopsAtTheTop) {
    struct Case {
        uint32_t before, after;
    } cases[] = {{0xFFFFF4, 0xFFFFFE}, {0xFFFFF5, 0xFFFFFF}, {0xFFFFF6, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF},
                 {0x00FFF5, 0x00FFFF}, {0x00FFF6, 0x010000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "money $" << k.before);
        OpsCart c;
        ops_start(c);
        g_ram[SCRIPT_AMOUNT] = 10;  // one step
        g_ram[SCRIPT_AMOUNT + 1] = 0;
        g_ram[MONEY] = (uint8_t)k.before;
        g_ram[MONEY + 1] = (uint8_t)(k.before >> 8);
        g_ram[MONEY + 2] = (uint8_t)(k.before >> 16);
        ops_each_frame([] {});
        func_8537_b12();
        EXPECT_EQ(money(), k.after);
    }
}

// The meters: no frame when the meter is full, count frames (0: 256)
// otherwise, and the next operation runs at the end.
TEST_F(OpsTest, MeterRaiseFrames) {
    struct Case {
        bool life;
        uint8_t value, count;
        int frames;
    } cases[] = {{false, 80, 5, 0}, {true, 80, 5, 0}, {false, 78, 5, 5}, {true, 10, 3, 3}, {false, 0, 0, 256}};
    for (const Case& k : cases) {
        OpsCart c;
        ops_script(c, 0xA100, {k.count, OP_END});
        ops_start(c);
        ops_script(c, 0xA100, {k.count, OP_END});
        g_ram[k.life ? LIFE_SHOWN : MAGIC_POINTS] = k.value;
        ops_each_frame([] {});
        if (k.life)
            func_85AF_b12();
        else
            func_8580_b12();
        EXPECT_EQ(ops_frames(), k.frames) << "value " << int(k.value) << " count " << int(k.count);
        EXPECT_EQ(ops_script_addr(), 0xA102) << "the next operation was fetched";
    }
}

// Jumps go to $A300 (an OP_END there), skips run the OP_END after the
// operand address.
enum Outcome { NEXT, JUMP, SKIP };

Outcome outcome(uint16_t script, int operand_bytes) {
    uint16_t at = ops_script_addr();
    if (at == 0xA301) return JUMP;
    if (at == script + operand_bytes + 2 + 1) return SKIP;
    if (at == script + operand_bytes + 1) return NEXT;
    ADD_FAILURE() << "script stopped at $" << std::hex << at;
    return NEXT;
}

TEST_F(OpsTest, TestsJumpOrSkip) {
    struct Case {
        const char* what;
        void (*op)();
        std::vector<uint8_t> operands;  // before the address
        uint16_t ram;
        uint8_t value;
        uint16_t ram2;
        uint8_t value2;
        Outcome expect;
    } cases[] = {
        {"title: number equal", func_85F6_b12, {4}, TITLE_INDEX, 4, 0, 0, JUMP},
        {"title: number lower", func_85F6_b12, {3}, TITLE_INDEX, 4, 0, 0, JUMP},
        {"title: number greater", func_85F6_b12, {5}, TITLE_INDEX, 4, 0, 0, SKIP},
        {"level differs", func_8726_b12, {}, LEVEL, 5, TITLE_INDEX, 4, JUMP},
        {"level equal", func_8726_b12, {}, LEVEL, 5, TITLE_INDEX, 5, SKIP},
        {"flag set", func_85D1_b12, {2}, EVENT_FLAGS + 1, 0x04, 0, 0, JUMP},
        {"flag clear", func_85D1_b12, {1}, EVENT_FLAGS + 1, 0x04, 0, 0, SKIP},
        {"money 0", func_861F_b12, {}, MONEY, 0, 0, 0, SKIP},
        {"money in the top byte", func_861F_b12, {}, MONEY + 2, 1, 0, 0, JUMP},
        {"unconditional", func_82AB_b12, {}, 0, 0, 0, 0, JUMP},
    };
    for (const Case& k : cases) {
        OpsCart c;
        c.put(0x85E2, {0x01, 0x02, 0x04, 0x08});
        c.put(0xA300, {OP_END});
        std::vector<uint8_t> bytes = k.operands;
        bytes.insert(bytes.end(), {0x00, 0xA3, OP_END});
        c.put(0xA100, bytes);
        ops_start(c);
        ops_script(c, 0xA100, bytes);
        if (k.ram) g_ram[k.ram] = k.value;
        if (k.ram2) g_ram[k.ram2] = k.value2;
        k.op();
        EXPECT_EQ(outcome(0xA100, (int)k.operands.size()), k.expect) << k.what;
        if (k.op == func_8726_b12) {
            EXPECT_EQ(g_ram[TITLE_INDEX], 5) << k.what;
        }
    }
}

TEST_F(OpsTest, SpawnPointAndFlagSet) {
    struct Case {
        uint8_t before, operand, after;
    } cases[] = {{3, 2, 3}, {3, 3, 3}, {3, 5, 5}, {0, 0xFF, 0xFF}};
    for (const Case& k : cases) {
        OpsCart c;
        c.put(0xA100, {k.operand, OP_END});
        ops_start(c);
        ops_script(c, 0xA100, {k.operand, OP_END});
        g_ram[SPAWN_POINT] = k.before;
        func_8391_b12();
        EXPECT_EQ(g_ram[SPAWN_POINT], k.after);
        EXPECT_EQ(ops_script_addr(), 0xA102);
    }
    OpsCart c;
    c.put(0x85E2, {0x01, 0x02, 0x04, 0x88});
    c.put(0xA100, {3, OP_END});
    ops_start(c);
    ops_script(c, 0xA100, {3, OP_END});
    g_ram[EVENT_FLAGS] = 0x00;
    g_ram[EVENT_FLAGS + 1] = 0x41;
    func_85E6_b12();
    EXPECT_EQ(g_ram[EVENT_FLAGS + 1], 0xC9) << "the mask at $85E2 + bit is OR-ed in";
    EXPECT_EQ(g_ram[EVENT_FLAGS], 0x00);
}

class ShopTest : public OpsTest {
protected:
    OpsCart c;
    void SetUp() override {
        c.put(0x9B29, {0x9D, 0xA1, 0xA5, 0xA9, 0xAD});
        c.put(0x9B2E, {0x03, 0x03, 0x03, 0x03, 0x03});
        c.put(0x84E5, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
        ops_start(c);
    }
    int refused(uint8_t code) {
        g_ram[MENU_CURSOR] = 1;
        g_ram[MENU_ITEMS + 1] = code;
        func_8482_b12();
        return g_cpu.c;
    }
};

TEST_F(ShopTest, RefusalTest) {
    // Flag items: the bit of their position in $80 $81 $82 $83 $92 $8A $93 $94.
    g_ram[EVENT_FLAGS] = 0x10 | 0x80;
    EXPECT_EQ(refused(0x92), 1);
    EXPECT_EQ(refused(0x94), 1);
    EXPECT_EQ(refused(0x80), 0);
    EXPECT_EQ(refused(0x8A), 0);
    EXPECT_EQ(refused(0x85), 0) << "a code outside the sequence";
    // Other items: the category's selection, then its list.
    g_ram[PLAYER_ITEM_SEL + 1] = 0x02;  // armour selection
    g_ram[INV_COUNT + 1] = 0;
    EXPECT_EQ(refused(0x22), 1) << "the selection, even with an empty list";
    EXPECT_EQ(refused(0x23), 0) << "an empty list";
    g_ram[INV_COUNT + 1] = 3;
    g_ram[INV_LISTS + 4] = 0x05;
    g_ram[INV_LISTS + 5] = 0x07;
    g_ram[INV_LISTS + 6] = 0x09;
    g_ram[INV_LISTS + 7] = 0x0B;  // past the count
    EXPECT_EQ(refused(0x25), 1);
    EXPECT_EQ(refused(0x29), 1);
    EXPECT_EQ(refused(0x2B), 0);
    EXPECT_EQ(refused(0x2C), 0);
    EXPECT_EQ(g_ram[ARGS], 0xA1);  // the category's list address is left in args
    EXPECT_EQ(g_ram[ARGS + 1], 0x03);
}

TEST_F(ShopTest, PriceLookup) {
    c.put(0xA200, {0x81, 10, 0, 0x84, 20, 1, 0xFF});
    ops_start(c);
    g_ram[ARGS] = 0x00;
    g_ram[ARGS + 1] = 0xA2;
    struct Case {
        uint8_t code;
        int found;
        uint8_t y;
    } cases[] = {{0x81, 1, 0}, {0x84, 1, 3}, {0x85, 0, 0}, {0x20, 0, 0}};
    for (const Case& k : cases) {
        g_cpu.a = k.code;
        func_8704_b12();
        EXPECT_EQ(cpu_flag_z(), k.found) << std::hex << int(k.code);
        if (k.found) {
            EXPECT_EQ(g_cpu.y, k.y);
            EXPECT_EQ(g_cpu.a, k.code);
        } else {
            EXPECT_EQ(g_cpu.a, 0xFF);
        }
    }
}

}  // namespace

namespace {

// The shop on its own list of one coat: what the player gets for the money
// held and the room left in the coats' list. Message 3 says too little
// money, message 6 a refusal; A answers every wait.
class ShopBuyTest : public ShopTest {
protected:
    static constexpr uint8_t COAT = 0x22;  // armour 2
    static constexpr uint16_t PRICE = 300;
    struct Result {
        bool short_of_money, refused;
        uint8_t count;
        uint32_t money;
    };
    Result buy(uint32_t money_before, uint8_t count_before) {
        const std::vector<uint8_t> list = {COAT, (uint8_t)PRICE, (uint8_t)(PRICE >> 8), 0xFF};
        const std::vector<uint8_t> bytes = {0x00, 0xA2, OP_END};
        c.put(0xA200, list);
        c.put(0x847D, {4, 4, 4, 4, 8});  // each category's list capacity
        c.put(0xA100, bytes);
        ops_start(c);
        ops_script(c, 0xA100, bytes);
        g_ram[MONEY] = (uint8_t)money_before;
        g_ram[MONEY + 1] = (uint8_t)(money_before >> 8);
        g_ram[MONEY + 2] = (uint8_t)(money_before >> 16);
        g_ram[PLAYER_ITEM_SEL + 1] = 0x00;
        g_ram[INV_COUNT + 1] = count_before;
        for (int i = 0; i < 8; i++) g_ram[INV_LISTS + 4 + i] = (uint8_t)(0x05 + i);  // no coat 2 among them
        Result r{false, false, 0, 0};
        ops_each_frame(
            [&] {
                r.short_of_money = r.short_of_money || g_ram[MSG_ACTIVE] == 3;
                r.refused = r.refused || g_ram[MSG_ACTIVE] == 6;
            },
            [](int f) { return (uint8_t)(f % 8 == 4 ? 0x80 : 0x00); });
        func_83D8_b12();
        r.count = g_ram[INV_COUNT + 1];
        r.money = money();
        return r;
    }
};

TEST_F(ShopBuyTest, BuysAtThePriceAndWithRoomInTheList) {
    struct Case {
        uint32_t money;
        uint8_t count;
        bool short_of_money, refused, bought;
    } cases[] = {
        {PRICE - 1, 0, true, false, false},
        {PRICE, 0, false, false, true},
        {PRICE + 1, 0, false, false, true},
        {PRICE, 3, false, false, true},   // the last place in the list
        {PRICE, 4, false, true, false},   // the list full
        {PRICE, 5, false, false, true},   // past its capacity only equality refuses
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "money " << k.money << ", " << int(k.count) << " coats");
        Result r = buy(k.money, k.count);
        EXPECT_EQ(r.short_of_money, k.short_of_money) << "message 3";
        EXPECT_EQ(r.refused, k.refused) << "message 6";
        EXPECT_EQ(r.count, k.bought ? k.count + 1 : k.count);
        EXPECT_EQ(r.money, k.bought ? k.money - PRICE : k.money);
    }
}

}  // namespace
