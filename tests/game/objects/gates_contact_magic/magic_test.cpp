// Magic projectile phases: the count-down and count-up routines, the on-hit
// routines and the two-mode flight.
#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"

namespace {

// Offsets into the projectile's state block: direction, X, Y, the phase byte the routines count,
// and the mode byte of the two-mode flight.
constexpr uint16_t M_DIR = MAGIC_STATE, M_X = MAGIC_STATE + 2, M_Y = MAGIC_STATE + 4, M_PHASE = MAGIC_STATE + 5, M_MODE = MAGIC_STATE + 6;

class MagicPhaseTest : public CoreTest {};

// The RAM writes come after core_start, so the called routine sees exactly this kind and phase,
// direction $40 and position ($60, $60).
void fly_start(uint8_t kind, uint8_t phase) {
    CoreCart c;
    c.put(0xBCF6, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0});
    core_start(c);
    ram(MAGIC_KIND) = kind;
    ram(M_DIR) = 0x40;
    ram(M_X) = 0x60;
    ram(M_Y) = 0x60;
    ram(M_PHASE) = phase;
}

TEST_F(MagicPhaseTest, CountDownFlightsEndWhenTheTimerReachesZero) {
    // The count runs after the mover whether or not the mover ended the
    // projectile; the 2-pixel flight has no terrain test of its own.
    for (uint16_t entry : {0xBC66, 0xBC74, 0xBC82}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry);
        // From phase 2 the first call leaves 1. The second reaches 0, frees the projectile (kind
        // $FF) and leaves the phase at 0.
        fly_start(1, 2);
        call_by_address(entry);
        EXPECT_EQ(ram(M_PHASE), 1);
        call_by_address(entry);
        EXPECT_EQ(ram(MAGIC_KIND), 0xFF);
        EXPECT_EQ(ram(M_PHASE), 0);
    }
    fly_start(1, 2);
    call_by_address(0xBC74);
    EXPECT_EQ(ram(MAGIC_KIND), 1);
    EXPECT_EQ(ram(M_X), 0x62);
    fly_start(1, 0);  // a launch's 0 wraps: 256 frames to go
    call_by_address(0xBC74);
    EXPECT_EQ(ram(MAGIC_KIND), 1);
    EXPECT_EQ(ram(M_PHASE), 0xFF);
}

TEST_F(MagicPhaseTest, CountUpEndsAtSixteen) {
    const struct {
        uint8_t phase;
        bool ends;
    } cases[] = {{0x00, false}, {0x0E, false}, {0x0F, true}, {0x30, true}};
    for (const auto& k : cases) {
        fly_start(0x0B, k.phase);
        call_by_address(0xBC9F);
        EXPECT_EQ(ram(M_PHASE), (uint8_t)(k.phase + 1));
        EXPECT_EQ(ram(MAGIC_KIND), k.ends ? 0xFF : 0x0B) << (int)k.phase;
    }
}

TEST_F(MagicPhaseTest, OnHitRoutinesSetKindAndTimer) {
    const struct {
        uint16_t entry;
        uint8_t kind, phase;
        bool takes_x;
    } cases[] = {{0xBB6B, 0xFF, 0x04, true}, {0xBB91, 0x06, 0x18, false}, {0xBBD9, 0x07, 0xFF, false},
                 {0xBC5B, 0x0B, 0x00, false}, {0xBBEA, 0xFF, 0x33, false}, {0xBC90, 0xFF, 0x33, false},
                 {0xBC99, 0xFF, 0x33, false}, {0xBBF0, 0xFF, 0x33, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        fly_start(2, 0x33);
        // X $9A differs from the projectile's $60, so M_X changes only where a routine copies the
        // hit object's X, which here is $BB6B alone.
        slot(C_X, 5) = 0x9A;
        ram(CUR_SLOT) = 5;
        g_cpu.x = 5;
        call_by_address(k.entry);
        EXPECT_EQ(ram(MAGIC_KIND), k.kind);
        EXPECT_EQ(ram(M_PHASE), k.phase);
        EXPECT_EQ(ram(M_X), k.takes_x ? 0x9A : 0x60);
        EXPECT_EQ(g_cpu.x, 5);
    }
}

TEST_F(MagicPhaseTest, TwoModeFlightSwitchesAfterTimerSixtyWithoutCounting) {
    fly_start(4, 0x60);
    ram(M_DIR) = 0x40;  // moving up since the turn at $40
    ram(M_MODE) = 0;
    // At phase $60 in mode 0 the call switches to mode 1 instead of counting. The next call moves
    // X by 4 more and Y upward, with the phase still $60.
    call_by_address(0xBBF3);
    EXPECT_EQ(ram(M_PHASE), 0x60);
    EXPECT_EQ(ram(M_MODE), 1);
    EXPECT_EQ(ram(M_DIR), 0x40);
    EXPECT_EQ(ram(M_X), 0x61);
    call_by_address(0xBBF3);
    EXPECT_EQ(ram(M_X), 0x65);
    EXPECT_LT(ram(M_Y), 0x60);  // toward smaller Y
    EXPECT_EQ(ram(M_PHASE), 0x60);
    EXPECT_EQ(ram(MAGIC_KIND), 4);

    fly_start(4, 0x40);  // turning upwards counts on
    ram(M_DIR) = 0x40 | 0x80;
    // Phase $40 with direction bit 7 set counts to $41 and clears that bit. From $45 the count
    // goes on but bit 7 stays.
    call_by_address(0xBBF3);
    EXPECT_EQ(ram(M_PHASE), 0x41);
    EXPECT_EQ(ram(M_MODE), 0);
    EXPECT_EQ(ram(M_DIR), 0x40);

    fly_start(4, 0x45);
    ram(M_DIR) = 0x40 | 0x80;
    call_by_address(0xBBF3);
    EXPECT_EQ(ram(M_PHASE), 0x46);
    EXPECT_EQ(ram(M_DIR), 0xC0);
}

}  // namespace
