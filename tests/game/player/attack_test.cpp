// The attack: phase timing from the three-byte table, the lock between
// presses, and the ladder test that forbids it.
#include "game/player/player.h"
#include "game/ram.h"
#include "player_fixture.h"

namespace {

constexpr uint8_t B_BTN = 0x40;

class AttackTest : public PlayerTest {};

TEST_F(AttackTest, PhasesFollowTheTable) {
    const struct {
        uint8_t p, q, r;
    } tables[] = {{3, 4, 2}, {1, 1, 1}, {2, 5, 3}};
    for (const auto& t : tables) {
        SCOPED_TRACE(testing::Message() << int(t.p) << "," << int(t.q) << "," << int(t.r));
        player_start([&](TkCart& c) { tk_cart_put(c, 15, 0xE150, {t.p, t.q, t.r}); });
        g_ram[PLAYER_STATE] = 0x40;
        const int end = t.p + t.q + t.r - 1;
        for (int f = 0; f <= end; f++) {
            SCOPED_TRACE(f);
            g_ram[PAD1_PRESSED] = f == 0 ? B_BTN : 0;
            func_E103();
            int phase = f < t.p - 1 ? 0 : f < t.p + t.q - 1 ? 1 : 2;
            EXPECT_EQ(g_ram[ATTACK_PHASE], phase);
            EXPECT_EQ(g_ram[PLAYER_STATE] & 0x80, f < end ? 0x80 : 0x00);
            EXPECT_EQ(g_ram[PLAYER_STATE2] & 0x01, 0x01);
        }
        // A new press in the next frame starts nothing and keeps the lock; a
        // frame without one clears it, and then a press starts again.
        g_ram[PAD1_PRESSED] = B_BTN;
        func_E103();
        EXPECT_EQ(g_ram[PLAYER_STATE] & 0x80, 0);
        EXPECT_EQ(g_ram[PLAYER_STATE2] & 0x01, 0x01);
        g_ram[PAD1_PRESSED] = 0;
        func_E103();
        EXPECT_EQ(g_ram[PLAYER_STATE2] & 0x01, 0);
        g_ram[PAD1_PRESSED] = B_BTN;
        func_E103();
        EXPECT_EQ(g_ram[PLAYER_STATE] & 0x80, 0x80);
        EXPECT_EQ(g_ram[ATTACK_PHASE], t.p == 1 ? 1 : 0);
    }
}

TEST_F(AttackTest, HeldOnALadderStartsNothingAndClearsTheLock) {
    player_start([](TkCart& c) { tk_cart_put(c, 15, 0xE150, {2, 2, 2}); });
    // At a ladder and climbing, on the column grid.
    g_ram[PLAYER_X] = 0x40;
    g_ram[PLAYER_STATE] = 0x18;
    g_ram[PLAYER_STATE2] = 0x01;
    g_ram[PAD1_PRESSED] = B_BTN;
    func_E103();
    EXPECT_EQ(g_ram[PLAYER_STATE], 0x18);
    EXPECT_EQ(g_ram[PLAYER_STATE2], 0x00);
}

TEST_F(AttackTest, LadderLockTest) {
    player_start();
    const struct {
        uint8_t state, x, carry;
    } cases[] = {
        {0x18, 0x40, 1}, {0x1C, 0x40, 1}, {0x18, 0x43, 1}, {0x1C, 0x43, 0},
        {0x08, 0x40, 0}, {0x10, 0x40, 0}, {0x00, 0x40, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(k.state) << " " << int(k.x));
        g_ram[PLAYER_STATE] = k.state;
        g_ram[PLAYER_X] = k.x;
        func_ECF6();
        EXPECT_EQ(g_cpu.c, k.carry);
    }
}

}  // namespace
