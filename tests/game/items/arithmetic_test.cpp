// Life and magic arithmetic, the revive sequence, division, and the
// whole-bar redraw with the display off.
#include "game/items/items.h"
#include "game/ram.h"
#include "runtime/nes.h"
#include "tests/game/items/items_fixture.h"

namespace {
uint8_t ppu_peek(uint16_t addr) {
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    nes_read(0x2007);
    return nes_read(0x2007);
}
}  // namespace

TEST_F(ItemsTest, LifeAndMagicAddsStopAtEightyAfterAnEightBitSum) {
    struct Case {
        uint8_t have, add, want;
    } cases[] = {
        {75, 10, 80}, {79, 1, 80}, {80, 0, 80}, {3, 4, 7},
        {60, 200, 4},   // 260 wraps to 4 before the compare
        {80, 176, 0},   // 256 wraps to 0
    };
    start();
    nmi_on();  // the meters' records need the frame to take them off the queue
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.have) << " + " << int(k.add));
        ram(PLAYER_LIFE) = k.have;
        ram(PLAYER_LIFE + 1) = 0x33;
        ram(MAGIC_POINTS) = k.have;
        g_cpu.c = 1;  // CLC first: the carry adds nothing
        mark();
        g_cpu.a = k.add;
        func_C07B();
        EXPECT_EQ(ram(PLAYER_LIFE), k.want);
        EXPECT_EQ(ram(PLAYER_LIFE + 1), 0x33) << "fraction untouched";
        g_cpu.c = 1;
        g_cpu.a = k.add;
        func_C0D9();
        EXPECT_EQ(ram(MAGIC_POINTS), k.want);
        if (missing(0xFA75)) {
            EXPECT_EQ(calls_a(0xFA75), std::vector<uint8_t>{k.want}) << "meter drawn with the stored value";
        }
        if (missing(0xFA85)) {
            EXPECT_EQ(calls_a(0xFA85), std::vector<uint8_t>{k.want});
        }
    }
    // The entry without CLC adds the caller's carry.
    ram(PLAYER_LIFE) = 10;
    g_cpu.a = 5;
    g_cpu.c = 1;
    func_C07C();
    EXPECT_EQ(ram(PLAYER_LIFE), 16);
}

TEST_F(ItemsTest, DamageSubtractsSixteenBitsAndOnlyABorrowKills) {
    struct Case {
        uint8_t whole, frac;
        uint16_t damage;
        uint8_t want_whole, want_frac, dead;
    } cases[] = {
        {5, 0x80, 0x0100, 4, 0x80, 0},
        {5, 0x80, 0x00C0, 4, 0xC0, 0},
        {16, 0x00, 0x1000, 0, 0x00, 0},  // exactly empty: alive
        {1, 0x00, 0x0180, 0, 0x80, 1},   // borrow: whole 0, fraction keeps its low byte
        {0, 0x00, 0x0001, 0, 0xFF, 1},
    };
    start();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.whole) << "." << int(k.frac) << " - " << k.damage);
        ram(PLAYER_LIFE) = k.whole;
        ram(PLAYER_LIFE + 1) = k.frac;
        ram(MATH_REGS) = (uint8_t)k.damage;
        ram(MATH_REGS + 1) = (uint8_t)(k.damage >> 8);
        ram(PLAYER_DEAD) = 0;
        ram(EVENT_FLAGS) = 0xF7;  // every flag but the revive flag
        mark();
        func_C08E();
        EXPECT_EQ(ram(PLAYER_LIFE), k.want_whole);
        EXPECT_EQ(ram(PLAYER_LIFE + 1), k.want_frac);
        EXPECT_EQ(ram(PLAYER_DEAD), k.dead);
        EXPECT_EQ(ram(EVENT_FLAGS), 0xF7);
        if (missing(0xFA75)) {
            // The borrow path draws the emptied meter, then again at its end.
            std::vector<uint8_t> redraws(k.dead ? 2 : 1, k.want_whole);
            EXPECT_EQ(calls_a(0xFA75), redraws);
        }
        if (missing(0x8242)) {
            EXPECT_TRUE(calls_a(0x8242).empty()) << "no revive";
        }
    }
}

TEST_F(ItemsTest, EmptyLifeWithTheReviveFlagRefillsBothMetersInsteadOfDying) {
    start();
    nmi_on();
    ram(PLAYER_LIFE) = 1;
    ram(PLAYER_LIFE + 1) = 0;
    ram(MATH_REGS) = 0x80;
    ram(MATH_REGS + 1) = 0x01;
    ram(MAGIC_POINTS) = 80;
    ram(EVENT_FLAGS) = 0x0F;
    ram(OBJECTS_SUSPENDED) = 0xFF;  // the objects frame draws nothing here
    ram(EVENT_SCRIPT_NUMBER) = 0x00;
    ram(SFX_NUMBER) = 0x80;  // no effect pending: the driver took the last one
    std::vector<uint8_t> life_at, script_at;
    on_frame = [&](int) {
        life_at.push_back(ram(PLAYER_LIFE));
        script_at.push_back(ram(EVENT_SCRIPT_NUMBER));
    };
    mark();
    func_C08E();
    EXPECT_EQ(ram(EVENT_FLAGS), 0x07) << "the revive is used up";
    EXPECT_EQ(ram(PLAYER_DEAD), 0);
    EXPECT_EQ(ram(PLAYER_LIFE), 80);
    EXPECT_EQ(ram(MAGIC_POINTS), 80);
    // Event script $85 first: its window takes the frames before the
    // refill, in which the life stands still.
    ASSERT_FALSE(script_at.empty());
    EXPECT_EQ(script_at[0], 0x85) << "the script runs before the first frame";
    size_t s = 0;
    while (s < life_at.size() && life_at[s] == life_at[0] && life_at[s] != 4) s++;
    for (size_t f = 0; f < s; f++) EXPECT_EQ(script_at[f], 0x85) << "frame " << f + 1;
    // Then twenty life steps of 4 frames from 0 to 80, and one magic step.
    ASSERT_EQ(frames, (int)s + 21 * 4);
    for (int f = 0; f < 80; f++) EXPECT_EQ(life_at[s + f], 4 * (f / 4 + 1)) << "refill frame " << f + 1;
    EXPECT_EQ(sounds.size(), 21u);
    for (uint8_t v : sounds) EXPECT_EQ(v, 0x13);
    EXPECT_TRUE(calls().empty()) << "no dispatch misses";
}

TEST_F(ItemsTest, MagicCostIsPaidOnlyWhenThereIsEnough) {
    start();  // bank 14 mapped: the cost table
    struct Case {
        uint8_t sel, have, want, carry;
    } cases[] = {
        {2, 10, 0, 0},   // equal: paid, empty
        {2, 9, 9, 1},    // one short: nothing changes
        {4, 80, 60, 0},
        {0, 3, 3, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "sel " << int(k.sel) << " have " << int(k.have));
        ram(SEL_MAGIC) = k.sel;
        ram(MAGIC_POINTS) = k.have;
        mark();
        func_C0C3();
        EXPECT_EQ(ram(MAGIC_POINTS), k.want);
        EXPECT_EQ(g_cpu.c, k.carry);
        if (missing(0xFA85)) {
            EXPECT_EQ(calls_a(0xFA85).size(), k.carry ? 0u : 1u);
        }
    }
}

TEST_F(ItemsTest, DivisionGivesQuotientAndRemainderKeepingXAndTheCarry) {
    struct Case {
        uint16_t dividend, divisor, quotient, remainder;
    } cases[] = {
        {0x1000, 3, 0x0555, 1},
        {0xFFFF, 0xFFFF, 1, 0},
        {5, 0, 0xFFFF, 5},
        {0xFFFF, 0x8001, 1, 0x7FFE},
        {1234, 10, 123, 4},
        {7, 9, 0, 7},
    };
    start();
    for (const Case& k : cases)
        for (uint8_t carry : {0, 1}) {
            SCOPED_TRACE(testing::Message() << k.dividend << " / " << k.divisor << " carry " << int(carry));
            ram(MATH_REGS) = (uint8_t)k.dividend;
            ram(MATH_REGS + 1) = (uint8_t)(k.dividend >> 8);
            ram(MATH_REGS + 2) = (uint8_t)k.divisor;
            ram(MATH_REGS + 3) = (uint8_t)(k.divisor >> 8);
            ram(MATH_REGS + 4) = 0xAA;
            ram(MATH_REGS + 5) = 0xAA;
            g_cpu.x = 0x5A;
            g_cpu.c = carry;
            uint8_t s = g_cpu.s;
            func_C0EC();
            EXPECT_EQ(ram16(MATH_REGS), k.quotient);
            EXPECT_EQ(ram16(MATH_REGS + 4), k.remainder);
            EXPECT_EQ(g_cpu.x, 0x5A);
            EXPECT_EQ(g_cpu.a, 0x5A);
            EXPECT_EQ(g_cpu.c, carry);
            EXPECT_EQ(g_cpu.s, s);
        }
}

TEST_F(ItemsTest, WholeBarPaintsTheAttributeRowThenEveryValueWithDirectFlushes) {
    start();  // NMIs off, as in a room set-up
    ram(PALETTE_TAG) = 13;
    ram(PLAYER_LIFE) = 42;
    ram(MAGIC_POINTS) = 17;
    // A record already queued goes out with the first flush.
    ram(XFER_QUEUE) = 0x02;
    ram(XFER_QUEUE + 1) = 0x24;
    ram(XFER_QUEUE + 2) = 0x10;
    ram(XFER_QUEUE + 3) = 0x5A;
    ram(XFER_QUEUE + 4) = 0xA5;
    ram(XFER_QUEUE_RD) = 0;
    ram(XFER_QUEUE_WR) = 5;
    func_C000();
    for (uint16_t a = 0x23C0; a < 0x23C8; a++) EXPECT_EQ(ppu_peek(a), IT_BAR_ATTR[13]) << std::hex << a;
    EXPECT_EQ(ppu_peek(0x23C8), 0x00) << "only the bar's eight attribute bytes";
    EXPECT_EQ(ppu_peek(0x2410), 0x5A);
    EXPECT_EQ(ppu_peek(0x2411), 0xA5);
    EXPECT_EQ(ram(XFER_QUEUE_RD), ram(XFER_QUEUE_WR)) << "queue drained";
    std::vector<std::pair<uint16_t, uint8_t>> want = {{0xF990, 0}, {0xF9E7, 0}, {0xF975, 0}, {0xFA75, 42}, {0xFA85, 17}};
    std::vector<std::pair<uint16_t, uint8_t>> seen;
    for (const ItCall& c : calls()) seen.push_back({c.addr, c.a});
    size_t k = 0;
    for (const auto& w : want) {
        if (!missing(w.first)) continue;
        while (k < seen.size() && seen[k].first != w.first) k++;
        ASSERT_LT(k, seen.size()) << "call of $" << std::hex << w.first << " in order";
        if (w.first != 0xF9E7 && w.first != 0xF975) {
            EXPECT_EQ(seen[k].second, w.second) << std::hex << w.first;
        }
    }
}
