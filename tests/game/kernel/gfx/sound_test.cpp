// Sound-effect requests: the priority check between sfx_number and sfx_held,
// and the kernel's request that keeps X and Y.

#include <gtest/gtest.h>

#include "game/kernel/kernel.h"
#include "game/text/text.h"
#include "tests/game/kernel/gfx/gfx_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

// Priorities of effects 0-28 at $F388.
constexpr uint8_t PRIO[29] = {2, 1, 3, 3, 5, 9, 0, 3, 8, 4, 2, 7, 7, 6, 1, 0,
                              9, 9, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0xFF, 0x80};

TkCart sound_cart() {
    TkCart c = gfx_cart();
    tk_cart_put_bytes(c, 15, 0xF388, PRIO, sizeof PRIO);
    return c;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gfx_boot(sound_cart()));
        g_ram[SFX_NUMBER] = 0x85;  // taken by the driver (bit 7)
    }
    // One request through the priority check.
    void request(uint8_t n) {
        g_cpu.a = n;
        func_F36F();
    }
};

TEST_F(Sound, NumbersFrom29AreIgnored) {
    for (uint8_t n : {0x1D, 0x80, 0xFF}) {
        g_ram[SFX_HELD] = 3;
        g_cpu.x = 0x12;
        g_cpu.y = 0x34;
        g_cpu.c = 0;
        request(n);
        EXPECT_EQ(g_ram[SFX_NUMBER], 0x85);
        EXPECT_EQ(g_ram[SFX_HELD], 3);
        EXPECT_EQ(g_cpu.a, n);
        EXPECT_EQ(g_cpu.x, 0x12);
        EXPECT_EQ(g_cpu.y, 0x34);
        EXPECT_EQ(g_cpu.c, 1);
    }
}

TEST_F(Sound, PriorityDecidesBetweenPlayingAndHolding) {
    struct Case {
        uint8_t held, n;
        bool plays;
        uint8_t c, z;
    } cases[] = {
        {0, 10, true, 1, 1},   // equal priorities (2, 2): plays
        {6, 5, true, 0, 0},    // held lower (0 < 9): plays
        {5, 7, false, 1, 0},   // held higher (9 > 3): held back
        {28, 27, true, 0, 0},  // $80 < $FF: unsigned compare
        {27, 28, false, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.held) << " -> " << int(k.n));
        g_ram[SFX_NUMBER] = 0x85;
        g_ram[SFX_HELD] = k.held;
        request(k.n);
        EXPECT_EQ(g_ram[SFX_NUMBER], k.plays ? k.n : 0x85);
        EXPECT_EQ(g_ram[SFX_HELD], k.plays ? k.held : k.n);
        EXPECT_EQ(g_cpu.a, PRIO[k.held]);
        EXPECT_EQ(g_cpu.x, k.n);
        EXPECT_EQ(g_cpu.y, k.held);
        EXPECT_EQ(g_cpu.c, k.c);
        EXPECT_EQ(cpu_flag_z(), k.z);
    }
}

TEST_F(Sound, ARefusedEffectReplacesTheHeldOne) {
    g_ram[SFX_HELD] = 5;  // priority 9
    request(7);           // priority 3: refused, now held
    EXPECT_EQ(g_ram[SFX_HELD], 7);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0x85);
    request(8);  // priority 8: compared with 7's 3, not 5's 9
    EXPECT_EQ(g_ram[SFX_NUMBER], 8);
    EXPECT_EQ(g_ram[SFX_HELD], 7);

    g_ram[SFX_HELD] = 16;  // priority 9
    request(11);           // 7: refused
    request(13);           // 6 against 11's 7: refused again
    EXPECT_EQ(g_ram[SFX_HELD], 13);
    request(12);  // 7 against 13's 6: plays
    EXPECT_EQ(g_ram[SFX_NUMBER], 12);
}

TEST_F(Sound, KernelRequestKeepsXAndY) {
    struct Case {
        uint8_t n, x, y;
        bool plays;
    } cases[] = {{4, 0x00, 0x7E, true}, {4, 0x80, 0x01, true}, {0x1D, 0x33, 0x44, false}};
    for (const Case& k : cases) {
        g_ram[SFX_HELD] = 1;
        g_ram[SFX_NUMBER] = 0x85;
        g_cpu.a = k.n;
        g_cpu.x = k.x;
        g_cpu.y = k.y;
        uint8_t s = g_cpu.s;

        func_D0E4();

        EXPECT_EQ(g_ram[SOUND_ARG_TMP], k.n);
        EXPECT_EQ(g_ram[SFX_NUMBER], k.plays ? k.n : 0x85);
        EXPECT_EQ(g_ram[SFX_HELD], 1);
        EXPECT_EQ(g_cpu.x, k.x);
        EXPECT_EQ(g_cpu.y, k.y);
        EXPECT_EQ(g_cpu.a, k.x);
        EXPECT_EQ(cpu_flag_z(), k.x == 0);
        EXPECT_EQ(cpu_flag_n(), k.x >> 7);
        EXPECT_EQ(g_cpu.s, s);
    }
}

}  // namespace
