// The magic projectile: launch, the kind dispatch, the flights, the moves
// and the probes that need no terrain.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "hits_fixture.h"
#include "runtime/nes.h"

namespace {

constexpr uint16_t MX_FRAC = MAGIC_STATE + 1, MX = MAGIC_STATE + 2, MY_FRAC = MAGIC_STATE + 3, MY = MAGIC_STATE + 4, PHASE = MAGIC_STATE + 5, WAVE = MAGIC_STATE + 6;

TkCart projectile_cart() {
    TkCart c = hits_cart();
    put14(c, 0xBAED, {0xF8, 0xF9, 0xFA, 0xFB, 0xFC});  // start y offsets
    put14(c, 0xBAF2, {0x08, 0x09, 0x0A, 0x0B, 0x0C});  // start x offsets
    for (int k = 0; k < 12; k++) put_word14(c, (uint16_t)(0xBAF7 + 2 * k), 0xBB7E);  // every kind pierces
    put14(c, 0xBCF6, {0x80, 0xF0, 0xF0, 0xF0, 0xF0});  // right limits
    put14(c, 0xBD9D, {0x08, 0x08, 0x08, 0x08, 0x08});  // right edges
    put14(c, 0xBDA9, {0x08, 0x08, 0x10, 0x08, 0x08});  // kind 2 is tall
    tk_cart_put(c, 15, 0xE8D9, {0x00, 0x05});         // attribute 1 is solid
    return c;
}

void fly(uint8_t kind, uint8_t dir, uint8_t x) {
    g_ram[MAGIC_KIND] = kind;
    g_ram[MAGIC_STATE] = dir;
    g_ram[MX] = x;
    g_ram[MX_FRAC] = 0;
    g_ram[MY] = 0x00;  // on a row, probed once (terrain or not, nothing there)
    g_ram[MY_FRAC] = 0;
    g_ram[SFX_NUMBER] = 0;
}

class MagicTest : public HitsTest {
protected:
    void SetUp() override { hits_start(projectile_cart()); }
};

TEST_F(MagicTest, LaunchNeedsUpHeldBNewAMagicAndNoLiveProjectile) {
    struct Case {
        const char* what;
        uint8_t held, pressed, sel, kind;
        bool launched;
    } cases[] = {
        {"launch", 0x08, 0x40, 2, 0xFF, true},
        {"also other buttons", 0x09, 0xC0, 2, 0xFF, true},
        {"Up not held", 0x00, 0x40, 2, 0xFF, false},
        {"B not new", 0x08, 0x00, 2, 0xFF, false},
        {"magic 5", 0x08, 0x40, 5, 0xFF, false},
        {"no magic", 0x08, 0x40, 0xFF, 0xFF, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fly(k.kind, 0, 0);
        g_ram[PAD1_HELD] = k.held;
        g_ram[PAD1_PRESSED] = k.pressed;
        g_ram[SEL_MAGIC] = k.sel;
        g_ram[PLAYER_X] = 0x50;
        g_ram[PLAYER_Y] = 0x60;
        g_ram[PLAYER_STATE] = 0x40;
        g_ram[MAGIC_POINTS] = 80;
        g_cpu.c = 0;  // as the ladder test answers off a ladder
        EXPECT_EQ(call_by_address(0xBA5B), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], k.launched ? k.sel : 0xFF);
        EXPECT_EQ(g_ram[SFX_NUMBER], k.launched ? 5 : 0);
    }
}

TEST_F(MagicTest, LaunchPlacesTheProjectileAndFliesItsFirstStep) {
    for (uint8_t sel : {1, 4}) {
        SCOPED_TRACE((int)sel);
        fly(0xFF, 0, 0);
        g_ram[PAD1_HELD] = 0x08;
        g_ram[PAD1_PRESSED] = 0x40;
        g_ram[SEL_MAGIC] = sel;
        g_ram[PLAYER_X] = 0x50;
        g_ram[PLAYER_Y] = 0x60;
        g_ram[PLAYER_STATE] = 0xE0;
        g_ram[MAGIC_POINTS] = 80;
        g_ram[MX_FRAC] = g_ram[MY_FRAC] = g_ram[WAVE] = 0x77;
        g_cpu.c = 0;
        uint8_t s = g_cpu.s;
        EXPECT_EQ(call_by_address(0xBA5B), 1);
        EXPECT_EQ(g_cpu.s, s);
        EXPECT_EQ(g_ram[MAGIC_KIND], sel);
        EXPECT_EQ(g_ram[SFX_NUMBER], sel == 4 ? 0x14 : 5);
        EXPECT_EQ(g_ram[MAGIC_STATE], sel == 4 ? 0xC0 : 0x40);
        EXPECT_EQ(g_ram[PHASE], sel == 4 ? 0x21 : 0x00);
        EXPECT_EQ(g_ram[WAVE], 0);
        EXPECT_EQ(g_ram[MY], 0x60 + 0xF8 + sel - 0x100);
        EXPECT_EQ(g_ram[MY_FRAC], 0);
        // The first step (2 pixels to the right) is flown at once.
        EXPECT_EQ(g_ram[MX], 0x50 + 0x08 + sel + 2);
        EXPECT_EQ(g_ram[MX_FRAC], 0);
    }
}

TEST_F(MagicTest, TooFewMagicPointsLaunchNothing) {
    TkCart c = projectile_cart();
    put14(c, 0xB7A9, {0x08, 0x08, 0x08, 0x08, 0x08});  // costs
    hits_start(c);
    fly(0xFF, 0, 0);
    g_ram[PAD1_HELD] = 0x08;
    g_ram[PAD1_PRESSED] = 0x40;
    g_ram[PLAYER_STATE] = 0x00;
    g_ram[SEL_MAGIC] = 0;
    g_ram[MAGIC_POINTS] = 7;
    EXPECT_EQ(call_by_address(0xBA5B), 1);
    EXPECT_EQ(g_ram[MAGIC_KIND], 0xFF);
    EXPECT_EQ(g_ram[MAGIC_POINTS], 7);
    EXPECT_EQ(g_ram[SFX_NUMBER], 0);
}

TEST_F(MagicTest, FlightsMoveThreeTwoAndFourPixels) {
    struct Case {
        uint16_t routine;
        uint8_t speed;
    } cases[] = {{0xBB45, 3}, {0xBB7E, 2}, {0xBB9C, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.routine);
        for (uint8_t dir : {0x40, 0x00}) {
            fly(1, dir, 0x60);
            EXPECT_EQ(call_by_address(k.routine), 1);
            EXPECT_EQ(g_ram[MX], dir ? 0x60 + k.speed : 0x60 - k.speed);
            EXPECT_EQ(g_ram[MOVE_SPEED + 1], k.speed);
            EXPECT_EQ(g_ram[MOVE_SPEED], 0);
            EXPECT_EQ(g_ram[MAGIC_KIND], 1);
        }
    }
}

TEST_F(MagicTest, ScreenEdgeAndRightLimitEndTheFlight) {
    struct Case {
        const char* what;
        uint16_t routine;
        uint8_t kind, dir, x;
        bool ends;
    } cases[] = {
        {"left from 2 at 3 px", 0xBB45, 1, 0x00, 0x02, true},
        {"left from 3 at 3 px", 0xBB45, 1, 0x00, 0x03, false},
        {"left from 2 at 2 px", 0xBB7E, 1, 0x00, 0x02, false},
        {"reaches the limit", 0xBB7E, 0, 0x40, 0x7E, true},
        {"below the limit", 0xBB7E, 0, 0x40, 0x7D, false},
        {"fast reaches $F0", 0xBB9C, 1, 0x40, 0xEC, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fly(k.kind, k.dir, k.x);
        EXPECT_EQ(call_by_address(k.routine), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], k.ends ? 0xFF : k.kind);
        EXPECT_EQ(g_ram[SFX_NUMBER], 0);  // the edge is no wall
    }
}

TEST_F(MagicTest, MoveXCarryAndOffScreenProbe) {
    fly(1, 0x00, 0x02);
    g_ram[MOVE_SPEED] = 0x80;
    g_ram[MOVE_SPEED + 1] = 0x02;
    EXPECT_EQ(call_by_address(0xBCAF), 1);
    EXPECT_EQ(g_ram[MX], 0xFF);
    EXPECT_EQ(g_ram[MX_FRAC], 0x80);
    EXPECT_EQ(g_ram[PROBE_RESULT], 1);
    EXPECT_EQ(g_ram[PROBE_X], 0xFF);
    EXPECT_EQ(g_cpu.c, 1);
    // Right: x + the right edge past 255 is off the screen.
    fly(1, 0x40, 0xF0);
    g_ram[MOVE_SPEED] = 0x00;
    g_ram[MOVE_SPEED + 1] = 0x08;
    EXPECT_EQ(call_by_address(0xBCAF), 1);
    EXPECT_EQ(g_ram[MX], 0xF8);
    EXPECT_EQ(g_ram[PROBE_RESULT], 1);
    EXPECT_EQ(g_ram[PROBE_X], 0x00);
    EXPECT_EQ(g_cpu.c, 1);
}

TEST_F(MagicTest, MoveYCarriesAtTheBottomAndTopAndNeverProbes) {
    struct Case {
        uint16_t entry;
        uint8_t dir, y, carry_in, y_after, frac_after, carry;
    } cases[] = {
        {0xBCFB, 0x80, 0xFE, 0, 0x01, 0x00, 1},
        {0xBCFB, 0x80, 0x10, 0, 0x13, 0x00, 0},
        {0xBCFB, 0x00, 0x02, 0, 0xFF, 0x00, 1},
        {0xBCFB, 0x00, 0xF3, 0, 0xF0, 0x00, 1},
        {0xBCFB, 0x00, 0x20, 0, 0x1D, 0x00, 0},
        // Each side of the bottom's carry and of $F0 at the top.
        {0xBCFB, 0x80, 0xFC, 0, 0xFF, 0x00, 0},
        {0xBCFB, 0x80, 0xFD, 0, 0x00, 0x00, 1},
        {0xBCFB, 0x00, 0xF2, 0, 0xEF, 0x00, 0},
        {0xBCFB, 0x00, 0xF4, 0, 0xF1, 0x00, 1},
        {0xBD00, 0x80, 0x20, 0, 0x1D, 0x00, 0},  // the upward move whatever the direction
        {0xBD04, 0x00, 0x20, 0, 0x1C, 0xFF, 0},  // carry clear: one more borrowed
        {0xBD04, 0x00, 0x20, 1, 0x1D, 0x00, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry << " " << (int)k.y);
        fly(4, k.dir, 0x40);
        g_ram[MY] = k.y;
        g_ram[MOVE_SPEED_Y] = 0x00;
        g_ram[MOVE_SPEED_Y + 1] = 0x03;
        g_ram[PROBE_RESULT] = 0x55;
        g_cpu.c = k.carry_in;
        g_cpu.a = 0x00;  // $BD04 takes the fraction in A
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(g_ram[MY], k.y_after);
        EXPECT_EQ(g_ram[MY_FRAC], k.frac_after);
        EXPECT_EQ(g_cpu.c, k.carry);
        EXPECT_EQ(g_ram[PROBE_RESULT], 0);
    }
}

// A solid block (tile id 2, attribute 1) at each map index of `solid`.
void walls(std::initializer_list<int> solid) {
    memset(&g_ram[ROOM_MAP], 0, 256);
    memset(&g_ram[TILE_ATTR], 0, 128);
    g_ram[TILE_ATTR + 1] = 0x01;
    for (int i : solid) g_ram[ROOM_MAP + i] = 2;
}

TEST_F(MagicTest, ProbeChecksOneTwoOrThreeRowsAtTheLeadingEdge) {
    // Moving left from x $48 at 2 pixels: column 4; moving right from $38
    // at 2 pixels plus the right edge 8: column 4 as well.
    struct Case {
        const char* what;
        uint8_t kind, dir, y;
        int block;
        bool wall;
    } cases[] = {
        {"own row", 1, 0x00, 0x20, 0x24, true},
        {"short, aligned: one row", 1, 0x00, 0x20, 0x34, false},
        {"short, unaligned: two rows", 1, 0x00, 0x24, 0x34, true},
        {"short, unaligned: not three", 1, 0x00, 0x24, 0x44, false},
        {"tall, aligned: two rows", 2, 0x00, 0x20, 0x34, true},
        {"tall, aligned: not three", 2, 0x00, 0x20, 0x44, false},
        {"tall, unaligned: three rows", 2, 0x00, 0x24, 0x44, true},
        {"right edge", 1, 0x40, 0x20, 0x24, true},
        {"right, next column free", 1, 0x40, 0x20, 0x25, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        walls({k.block});
        fly(k.kind, k.dir, k.dir ? 0x36 : 0x4A);
        g_ram[MY] = k.y;
        g_ram[MOVE_SPEED] = 0x00;
        g_ram[MOVE_SPEED + 1] = 0x02;
        EXPECT_EQ(call_by_address(0xBCAF), 1);
        EXPECT_EQ(g_ram[PROBE_RESULT], k.wall ? 0x05 : 0x00);
        EXPECT_EQ(g_ram[PROBE_Y], k.y);
    }
}

// The ends of a horizontal move stand at their compares (a move of 0 keeps
// x where it is): moving left the flight ends and the probe reports the
// edge from x $F0 on; moving right it ends from the kind's limit on ($80
// for kind 0), and the probe reports the edge when x + the right edge (8)
// carries past 255. Below those the probe reads the map: column 14 or 15
// of row 0, both walls.
TEST_F(MagicTest, HorizontalMoveStandsOnEachSideOfTheScreenEdgesAndTheLimit) {
    walls({0x0E, 0x0F, 0x07, 0x08});
    struct Case {
        uint8_t kind, dir, x, carry, result, probe_x;
    } cases[] = {
        {1, 0x00, 0xEF, 0, 0x05, 0xEF}, {1, 0x00, 0xF0, 1, 0x01, 0xF0}, {1, 0x00, 0xF1, 1, 0x01, 0xF1},
        {0, 0x40, 0x7F, 0, 0x05, 0x87}, {0, 0x40, 0x80, 1, 0x05, 0x88}, {0, 0x40, 0x81, 1, 0x05, 0x89},
        {1, 0x40, 0xF6, 1, 0x05, 0xFE}, {1, 0x40, 0xF7, 1, 0x05, 0xFF}, {1, 0x40, 0xF8, 1, 0x01, 0x00},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << (int)k.kind << " direction " << (int)k.dir << " x "
                                        << std::hex << (int)k.x);
        fly(k.kind, k.dir, k.x);
        g_ram[MOVE_SPEED] = 0x00;
        g_ram[MOVE_SPEED + 1] = 0x00;
        EXPECT_EQ(call_by_address(0xBCAF), 1);
        EXPECT_EQ(g_ram[MX], k.x);
        EXPECT_EQ(g_cpu.c, k.carry);
        EXPECT_EQ(g_ram[PROBE_RESULT], k.result);
        EXPECT_EQ(g_ram[PROBE_X], k.probe_x);
    }
}

// A kind is tall from $BDA9 $10 on: $0F probes its own row only, $10 and
// $11 the row below as well.
TEST_F(MagicTest, TallFromSixteen) {
    TkCart c = projectile_cart();
    put14(c, 0xBDA9 + 5, {0x0F, 0x10, 0x11});
    hits_start(c);
    for (uint8_t kind : {5, 6, 7}) {
        SCOPED_TRACE((int)kind);
        walls({0x34});
        fly(kind, 0x00, 0x48);
        g_ram[MY] = 0x20;
        g_ram[MOVE_SPEED] = 0x00;
        g_ram[MOVE_SPEED + 1] = 0x00;
        EXPECT_EQ(call_by_address(0xBCAF), 1);
        EXPECT_EQ(g_ram[PROBE_RESULT], kind == 5 ? 0x00 : 0x05);
    }
}

TEST_F(MagicTest, AWallEndsTheWallAndFastFlightsButNotThePiercingOne) {
    struct Case {
        uint16_t routine;
        bool ends;
    } cases[] = {{0xBB45, true}, {0xBB7E, false}, {0xBB9C, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.routine);
        walls({0x24});
        fly(1, 0x00, 0x4C);
        g_ram[MY] = 0x20;
        EXPECT_EQ(call_by_address(k.routine), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], k.ends ? 0xFF : 0x01);
        EXPECT_EQ(g_ram[SFX_NUMBER], k.ends ? 0x0A : 0x00);
    }
}

TEST_F(MagicTest, AWallSetsTheSpreadAndTurnsTheFastFlightRound) {
    // The wall in column 4 either way; $02BB starts at $55. The fast flight
    // turns (bit 7 cleared, bit 6 reversed) and moves 16 px on when it flew
    // right; the wall flight keeps its direction and sets the spread to 4.
    struct Case {
        const char* what;
        uint16_t routine;
        uint8_t dir, x, dir_after, x_after, spread;
    } cases[] = {
        {"wall, left", 0xBB45, 0x00, 0x4C, 0x00, 0x49, 0x04},
        {"wall, right", 0xBB45, 0xC0, 0x36, 0xC0, 0x39, 0x04},
        {"fast, left", 0xBB9C, 0x80, 0x4C, 0x40, 0x48, 0x00},
        {"fast, right", 0xBB9C, 0xC0, 0x36, 0x00, 0x4A, 0x00},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        walls({0x24});
        fly(1, k.dir, k.x);
        g_ram[MY] = 0x20;
        g_ram[MAGIC_STATE + 7] = 0x55;
        EXPECT_EQ(call_by_address(k.routine), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], 0xFF);
        EXPECT_EQ(g_ram[MAGIC_STATE], k.dir_after);
        EXPECT_EQ(g_ram[MX], k.x_after);
        EXPECT_EQ(g_ram[MAGIC_STATE + 7], k.spread);
    }
    // No wall: the spread is left alone, and the returns at $BB6A and $BBD8
    // are the ends of the two flights.
    for (uint16_t r : {0xBB45, 0xBB9C}) {
        walls({});
        fly(1, 0x00, 0x4C);
        g_ram[MY] = 0x20;
        g_ram[MAGIC_STATE + 7] = 0x55;
        EXPECT_EQ(call_by_address(r), 1);
        EXPECT_EQ(g_ram[MAGIC_STATE + 7], 0x55);
        EXPECT_EQ(g_ram[MAGIC_KIND], 1);
    }
    for (uint16_t r : {0xBB6A, 0xBBD8}) {
        g_ram[MAGIC_KIND] = 3;
        const uint8_t s = g_cpu.s;
        EXPECT_EQ(call_by_address(r), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], 3);
        EXPECT_EQ(g_cpu.s, s);
    }
}

TEST_F(MagicTest, WaveTurnCountsThePhaseOrTheWave) {
    fly(4, 0x80, 0x40);
    g_ram[PHASE] = 0x20;
    g_ram[WAVE] = 0x00;
    g_cpu.a = 0x80;  // moving down: the turn is upwards
    EXPECT_EQ(call_by_address(0xBC29), 1);
    EXPECT_EQ(g_ram[MAGIC_STATE], 0x00);
    EXPECT_EQ(g_ram[PHASE], 0x21);
    EXPECT_EQ(g_ram[WAVE], 0x00);
    g_cpu.a = 0x40;  // moving up: turned down, counted, taken back
    EXPECT_EQ(call_by_address(0xBC29), 1);
    EXPECT_EQ(g_ram[MAGIC_STATE], 0x40);
    EXPECT_EQ(g_ram[PHASE], 0x21);
    EXPECT_EQ(g_ram[WAVE], 0x01);
}

TEST_F(MagicTest, CancelAndEndRemoveTheProjectile) {
    for (uint16_t r : {0xBA55, 0xBB3F}) {
        g_ram[MAGIC_KIND] = 3;
        EXPECT_EQ(call_by_address(r), 1);
        EXPECT_EQ(g_ram[MAGIC_KIND], 0xFF);
    }
}

}  // namespace
