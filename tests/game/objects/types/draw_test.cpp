// The per-type draw routines: attribute and frame by state, counter and
// timers, the entries into their tails, and the lone return bytes.
#include <cstdio>
#include <vector>

#include "game/objects/objects.h"
#include "game/ram.h"
#include "types_fixture.h"

namespace {

// Chooses how a row's expected sprite attribute is worked out (see expected_attr). FACE maps
// facing bit 0 to 0x40. ZERO and FORTY are fixed values. KEPT means the routine leaves sprite_attr
// as prepare set it. CYCLE XORs the facing value with a mask picked by counter bits 3-5.
enum Attr { FACE, ZERO, FORTY, KEPT, CYCLE };
// The frame is an int, so -1 cannot clash with any byte frame. It marks a row whose routine must
// draw nothing.
constexpr int HIDDEN = -1;
// prepare stores this before every draw. A routine that never writes the attribute therefore shows
// 0x80, and one that does write it shows its own value.
constexpr uint8_t KEPT_ATTR = 0x80;  // left in sprite_attr by "the previous draw"

// One row: the routine address, the attribute rule, the slot's state, the shared frame counter,
// timer1, timer3, and the single frame expected or HIDDEN. Each row is run once per facing.
struct DrawCase {
    uint16_t addr;
    Attr attr;
    uint8_t state, counter, t1, t3;
    int frame;
};

// state / counter / timer1 / timer3 -> frame. Each case picks inputs that
// tell its rule from the neighbouring ones.
const DrawCase kCases[] = {
    {0x8D6E, ZERO, 0, 0, 0, 0x08, 1},
    {0x8D6E, ZERO, 0, 0x08, 0, 0x17, 0},
    {0x8D80, FACE, 2, 0x08, 0, 0, 3},
    {0x8D80, FACE, 2, 0x04, 0, 0, 2},
    {0x8D80, FACE, 1, 0x04, 0, 0, 1},
    {0x8D80, FACE, 1, 0x08, 0, 0, 0},
    {0x8E44, FACE, 0x80, 0x04, 0, 0, 1},
    {0x8E44, FACE, 0x80, 0x08, 0, 0, 0},
    {0x8E44, FACE, 0x7F, 0x08, 0, 0, 1},
    {0x8E44, FACE, 0x7F, 0x04, 0, 0, 0},
    {0x8E57, FACE, 1, 0x10, 0, 0, F_8E73 + 2},
    {0x8E57, FACE, 3, 0x18, 0, 0, F_8E73 + 3},
    {0x8E57, FACE, 2, 0x18, 0, 0, 0},
    {0x8E57, FACE, 0, 0x18, 0, 0, 0},
    {0x8EC2, FACE, 0, 0x04, 0, 0, 1},
    {0x8EC2, FACE, 0, 0x0B, 0, 0, 0},
    {0x8F18, FACE, 0, 0, 0x2F, 0, 1},
    {0x8F18, FACE, 0, 0, 0x30, 0, 0},
    {0x8F18, FACE, 0, 0, 0x5F, 0, 0},
    {0x8F18, FACE, 0, 0, 0x60, 0, 1},
    {0x8F18, FACE, 0, 0, 0xB0, 0, 0},
    {0x8FD9, FACE, 0, 0x08, 0, 0, 1},
    {0x8FD9, FACE, 0, 0x17, 0, 0, 0},
    {0x9033, FACE, 0, 0x00, 0x08, 0, 1},
    {0x9033, FACE, 0, 0x08, 0x17, 0, 0},
    {0x9044, FACE, 0, 0x0C, 0, 0, 0},
    {0x9044, FACE, 1, 0x08, 0, 0, 1},
    {0x9044, FACE, 1, 0x04, 0, 0, 0},
    {0x9044, FACE, 2, 0x04, 0, 0, 1},
    {0x9044, FACE, 5, 0x08, 0, 0, 0},
    {0x90DF, FACE, 0, 0, 0x10, 0, HIDDEN},
    {0x90DF, FACE, 2, 0x04, 0x09, 0, 0},
    {0x90DF, FACE, 2, 0x04, 0x0A, 0, 2},
    {0x90DF, FACE, 2, 0x04, 0x1D, 0, 2},
    {0x90DF, FACE, 2, 0x04, 0x1E, 0, 1},
    {0x90DF, FACE, 2, 0x04, 0x31, 0, 1},
    {0x90DF, FACE, 2, 0x04, 0x32, 0, 0},
    {0x90DF, FACE, 1, 0x04, 0x10, 0, HIDDEN},
    {0x90DF, FACE, 1, 0x0B, 0x10, 0, 0},
    {0x910F, FACE, 2, 0x04, 0, 0, 1},
    {0x910F, FACE, 2, 0x0B, 0, 0, 0},
    {0x910F, FACE, 1, 0x04, 0, 0, 2},
    {0x918E, FACE, 0, 0x04, 0, 0, 1},
    {0x918E, FACE, 2, 0x0B, 0, 0, 0},
    {0x918E, FACE, 1, 0x04, 0x13, 0, 3},
    {0x918E, FACE, 1, 0x04, 0x14, 0, 2},
    {0x921F, FACE, 3, 0x04, 0, 0, 1},
    {0x921F, FACE, 7, 0x0B, 0, 0, 0},
    {0x921F, FACE, 2, 0x04, 0, 0, 0},
    {0x9261, FACE, 0, 0x08, 0, 0, 1},
    {0x9261, FACE, 5, 0x08, 0, 0, 2},
    {0x9261, FACE, 7, 0x00, 0, 0, 1},
    {0x9261, FACE, 2, 0x08, 0, 0, 1},
    {0x9261, FACE, 2, 0x07, 0, 0, 0},
    {0x9287, FACE, 0, 0x04, 0, 0, 2},
    {0x9287, FACE, 1, 0x04, 0, 0, 1},
    {0x9287, FACE, 1, 0x0B, 0, 0, 0},
    {0x92B0, FACE, 9, 0x18, 0, 0, 3},
    {0x92B0, FACE, 11, 0x18, 0, 0, 3},
    {0x92B0, FACE, 7, 0x18, 0, 0, 0},
    {0x92B0, FACE, 8, 0x08, 0, 0, F_92DC + 1},
    {0x92B0, FACE, 10, 0x08, 0, 0, F_92DC + 1},
    {0x92B0, FACE, 12, 0x18, 0, 0, F_92DC + 3},
    {0x92B0, FACE, 0xFF, 0x10, 0, 0, F_92DC + 2},
    {0x93BD, FACE, 1, 0x10, 0, 0, 1},
    {0x93BD, FACE, 3, 0x0F, 0, 0, 0},
    {0x93BD, FACE, 3, 0x10, 0, 0, 1},
    {0x93BD, FACE, 4, 0x10, 0, 0, 0},
    {0x93BD, FACE, 5, 0x08, 0, 0, 1},
    {0x93BD, FACE, 5, 0x10, 0, 0, 0},
    {0x93BD, FACE, 2, 0x18, 0, 0, 0},
    {0x9453, FACE, 0, 0x18, 0, 0, 3},
    {0x9453, FACE, 2, 0x10, 0, 0, 2},
    {0x9453, FACE, 2, 0x08, 0, 0, 0},
    {0x9453, FACE, 1, 0x08, 0, 0, 2},
    {0x9453, FACE, 1, 0x10, 0, 0, 1},
    {0x947D, FACE, 2, 0x00, 0, 0, 2},
    {0x947D, FACE, 1, 0x04, 0, 0, 1},
    {0x947D, FACE, 1, 0x0B, 0, 0, 0},
    {0x9513, FACE, 5, 0x00, 0, 0, 5},
    {0x9535, FACE, 7, 0x00, 0, 0, 7},
    {0x951C, FACE, 1, 0x08, 0, 0, 1},
    {0x951C, FACE, 3, 0x07, 0, 0, 0},
    {0x951C, FACE, 2, 0x08, 0, 0, 4},
    {0x961B, FACE, 2, 0x08, 0, 0, HIDDEN},
    {0x961B, FACE, 1, 0x08, 0, 0, 1},
    {0x961B, FACE, 1, 0x07, 0, 0, 0},
    {0x96EA, FACE, 0, 0x08, 0, 0, 1},
    {0x96EA, FACE, 0, 0x07, 0, 0, 0},
    {0x96EA, FACE, 3, 0x08, 0, 0, 3},
    {0x96EA, FACE, 3, 0x07, 0, 0, 2},
    {0x9704, FACE, 1, 0x04, 0, 0, 1},
    {0x9704, FACE, 1, 0x0B, 0, 0, 0},
    {0x9704, FACE, 0, 0x04, 0, 0, 2},
    {0x9704, FACE, 2, 0x04, 0, 0, 2},
    {0x975E, FACE, 0, 0x00, 0, 0, 1},
    {0x975E, FACE, 0, 0x10, 0, 0, 0},
    {0x979B, FACE, 0, 0, 0, 0, F_97AA + 3},
    {0x979B, FACE, 5, 0, 0, 0, F_97AA + 0},
    {0x979B, FACE, 2, 0, 0, 0, F_97AA + 1},
    {0x98B3, FACE, 0, 0, 0x1D, 0, 1},
    {0x98B3, FACE, 0, 0, 0x17, 0, 0},
    {0x98B3, FACE, 0, 0, 0x1E, 0, HIDDEN},
    {0x98B3, FACE, 2, 0, 0x00, 0, 5},
    {0x98B3, FACE, 2, 0, 0x08, 0, 6},
    {0x98B3, FACE, 1, 0, 0x04, 0, F_CODES + 1},
    {0x98B3, FACE, 3, 0, 0x08, 0, F_CODES + 3 + 2},
    {0x98B3, FACE, 1, 0, 0x0C, 0, F_CODES + 3},  // past $9905's three: $9908[0]
    {0x990B, KEPT, 0, 0x30, 0, 0, 3},
    {0x990B, KEPT, 0, 0x1F, 0, 0, 1},
    {0x9C51, FACE, 0, 0x28, 0, 0, 0},
    {0x9C51, FACE, 3, 0x20, 0, 0, 3},
    {0x9C51, FACE, 3, 0x08, 0, 0, 1},
    {0x9C51, FACE, 1, 0x08, 0, 0, 2},
    {0x9C51, FACE, 1, 0x20, 0, 0, 1},
    {0x9C7B, FACE, 0, 0x18, 0, 0, 3},
    {0x9C7B, FACE, 0, 0x2F, 0, 0, 1},
    {0x9CD0, FACE, 2, 0, 0x18, 0, 3},
    {0x9CD0, FACE, 0, 0x18, 0x07, 0, 0},
    {0x9CD0, FACE, 1, 0x08, 0, 0, 5},
    {0x9CD0, FACE, 1, 0x18, 0, 0, 7},
    {0x9CD0, FACE, 3, 0x07, 0x18, 0, 4},
    {0x9D94, KEPT, 0, 0, 0, 0, F_9DA5 + 0},
    {0x9D94, KEPT, 1, 0, 0, 0, F_9DA5 + 0},
    {0x9D94, KEPT, 3, 0, 0, 0, F_9DA5 + 2},
    {0x9E4F, FACE, 1, 0x18, 0, 0, F_9E69 + 3},
    {0x9E4F, FACE, 2, 0x18, 0, 0, F_9E69 + 0},
    {0x9EE4, FACE, 1, 0, 0, 0, 3},
    {0x9EE4, FACE, 2, 0, 4, 0, 5},
    {0x9EE4, FACE, 2, 0, 5, 0, 3},
    {0x9EE4, FACE, 2, 0, 0x0A, 0, 3},
    {0x9EE4, FACE, 3, 0, 0, 0, 5},
    {0x9FC4, FACE, 4, 0x18, 0, 0, F_9FDF + 2},
    {0x9FC4, FACE, 1, 0x18, 0, 0, F_9FDF + 3},
    {0x9FC4, FACE, 1, 0x00, 0, 0, F_9FDF + 0},
    {0xA06E, FACE, 0, 0, 0, 7, 7},
    {0xA0E8, ZERO, 0, 0x04, 0, 0, 1},
    {0xA0E8, ZERO, 0, 0x0B, 0, 0, 0},
    {0xA120, FACE, 0, 0x04, 0, 0, 1},
    {0xA120, FACE, 0, 0x0B, 0, 0, 0},
    {0xA1C2, ZERO, 0, 0, 0, 2, 2},
    {0xA1F5, FACE, 0, 0x0C, 0, 0, 3},
    {0xA1F5, FACE, 0, 0x14, 0, 0, 1},
    {0xA26B, FACE, 2, 0x18, 0, 0, F_A286 + 0},
    {0xA26B, FACE, 1, 0x18, 0, 0, F_A286 + 3},
    {0xA28A, FACE, 3, 0x10, 0, 0, F_A286 + 2},
    {0xA28D, FACE, 2, 0x10, 0, 0, F_A286 + 0},
    {0xA290, ZERO, 0, 0x10, 0, 0, 1},
    {0xA290, ZERO, 0, 0x2F, 0, 0, 0},
    {0xA2A0, FACE, 0, 0x10, 0, 0, 1},
    {0xA2AF, FACE, 0, 0x10, 0, 0, 1},
    {0xA2D8, FACE, 0, 0x10, 0, 0, 1},
    {0xA2D8, FACE, 0, 0x2F, 0, 0, 0},
    {0xA2BE, FORTY, 1, 0x10, 0, 0, F_A2D6 + 0 + 1},
    {0xA2BE, FORTY, 2, 0x0F, 0, 0, F_A2D6 + 1},
    {0xA2E7, FORTY, 0, 0x10, 0, 0, 1},
    {0xA2EB, KEPT, 0, 0x10, 0, 0, 1},
    {0xA2EB, KEPT, 0, 0x2F, 0, 0, 0},
    {0xA2F7, ZERO, 0, 0x10, 0, 0, 1},
    {0xA2FE, FACE, 0, 0x10, 0, 0, 1},
    {0xA304, FACE, 0, 0x2F, 0, 0, 0},
    {0xA30A, ZERO, 3, 0x1F, 7, 7, 0},
    {0xA34B, ZERO, 3, 0x1F, 7, 7, 0},
    {0xA313, ZERO, 3, 0x1F, 7, 7, 0},
    {0xA335, ZERO, 0, 0x0C, 0, 0, F_A347 + 3},
    {0xA335, ZERO, 0, 0x14, 0, 0, F_A347 + 1},
    {0xA5D2, FACE, 0, 0, 2, 0, HIDDEN},
    {0xA5D2, FACE, 1, 0x0C, 2, 0, 2},
    {0xA5D2, ZERO, 2, 0x08, 2, 0, F_A347 + 2},
    {0xA5D2, ZERO, 0x80, 0x04, 2, 0, F_A347 + 1},
};

// Counter-driven frames that are plain bits of the counter.
const struct {
    // Entry address of a routine whose frame is 1 when this counter bit is set and 0 when it is
    // clear.
    uint16_t addr;
    // A single bit. Every other counter bit must leave the frame alone.
    uint8_t bit;
} kBitOfCounter[] = {{0x8EC2, 0x04}, {0x8FD9, 0x08}, {0x929F, 0x08}, {0x93AC, 0x08}, {0x9442, 0x08},
                     {0x95AE, 0x08}, {0x9853, 0x08}, {0xA120, 0x04}, {0xA2A0, 0x10}, {0xA2AF, 0x10}};

// Starts the core with the types cart and one T_TYPE object at (0x50, 0x60) in T_SLOT. Tests then
// call prepare before each draw, because a draw can change the slot and the sprite bytes.
class DrawTest : public TypesTest {
protected:
    void SetUp() override {
        core_start(types_cart());
        slot(C_TYPE, T_SLOT) = T_TYPE;
        slot(C_X, T_SLOT) = 0x50;
        slot(C_Y, T_SLOT) = 0x60;
    }
    // Sets the slot and the sprite anchor as the dispatch leaves them.
    void prepare(uint8_t state, uint8_t counter, uint8_t t1, uint8_t t3, uint8_t flags) {
        // Slot fields come first. The frame counter and sprite anchor are shared RAM, so they are
        // reset here rather than per slot.
        slot(C_STATE, T_SLOT) = state;
        slot(C_T1, T_SLOT) = t1;
        slot(C_T3, T_SLOT) = t3;
        slot(C_FLAGS, T_SLOT) = flags;
        ram(OBJ_FRAME_COUNTER) = counter;
        ram(SPRITE_X) = 0x50;
        ram(SPRITE_Y) = 0x60;
        // Set to KEPT_ATTR so that KEPT rows can prove the attribute was left untouched and FACE
        // or ZERO rows can prove it was overwritten.
        ram(SPRITE_ATTR) = KEPT_ATTR;
        // Cleared so reported frames carry no tile offset. TileOffsetIsDroppedOnlyByItsRoutine
        // sets its own offset after calling prepare.
        ram(SPRITE_ATTR_ADD) = 0;
        // Tails that reload X from cur_slot find T_SLOT here.
        ram(CUR_SLOT) = T_SLOT;
    }
};

// Example for CYCLE with flags 1 and counter 0x18: (0x18 >> 3) & 7 = 3, so the result is 0x40 XOR
// CYCLE_MASK[3]. Counter bits below 3 and above 5 do not matter.
uint8_t expected_attr(Attr a, uint8_t flags, uint8_t counter) {
    switch (a) {
        case FACE: return (flags & 1) ? 0x40 : 0x00;
        case ZERO: return 0x00;
        case FORTY: return 0x40;
        case KEPT: return KEPT_ATTR;
        case CYCLE: return (uint8_t)(((flags & 1) ? 0x40 : 0x00) ^ CYCLE_MASK[(counter >> 3) & 7]);
    }
    // Reached only for a value outside the enum.
    return 0;
}

// Flags 0x00 and 0x81 differ in bit 0 and bit 7. Each row expects the same frame for both, so its
// frame depends on neither bit, while a FACE attribute flips between 0x00 and 0x40.
TEST_F(DrawTest, RuleTablesGiveFrameAndAttributeForBothFacings) {
    for (const DrawCase& k : kCases) {
        for (uint8_t flags : {0x00, 0x81}) {
            char what[96];
            // The longest possible message is under 50 characters, so the 96-byte buffer holds it
            // whole.
            std::snprintf(what, sizeof what, "$%04X state %02X counter %02X t1 %02X t3 %02X flags %02X", k.addr,
                          k.state, k.counter, k.t1, k.t3, flags);
            SCOPED_TRACE(what);
            prepare(k.state, k.counter, k.t1, k.t3, flags);
            // One element per frame drawn. Every non-hidden row here expects exactly one.
            const std::vector<uint8_t> frames = types_draw(k.addr);
            if (k.frame == HIDDEN) {
                EXPECT_TRUE(frames.empty());
                continue;
            }
            // A mismatch ends the whole test, so types_draw_attrs()[0] is never read after a draw
            // that produced no frame.
            ASSERT_EQ(frames, std::vector<uint8_t>{(uint8_t)k.frame});
            EXPECT_EQ(types_draw_attrs()[0], expected_attr(k.attr, flags, k.counter));
            // Every row and facing must leave the stack pointer at 0xFD after the draw.
            EXPECT_EQ(g_cpu.s, 0xFD);
        }
    }
}

// counter takes the eight values 0, 8, ... 0x38, one per step of the cycle. Step n draws F_978B +
// n; for example, counter 0x28 gives F_978B + 5.
TEST_F(DrawTest, EightStepCycleFlipsTheFacingByItsMaskTable) {
    for (uint8_t counter = 0; counter < 0x40; counter += 8) {
        for (uint8_t flags : {0x00, 0x01}) {
            SCOPED_TRACE(testing::Message() << "counter " << int(counter) << " flags " << int(flags));
            // Because counter stays below 0x40, ORing in 0x47 sets only bits 0-2 and bit 6 and
            // keeps the step in bits 3-5. For example, 0x18 | 0x47 = 0x5F, which is still step 3.
            // The attribute is worked out from the plain counter, which has the same bits 3-5.
            prepare(0, (uint8_t)(counter | 0x47), 0, 0, flags);  // the low bits and bit 6 do not count
            ASSERT_EQ(types_draw(0x9770), std::vector<uint8_t>{(uint8_t)(F_978B + counter / 8)});
            EXPECT_EQ(types_draw_attrs()[0], expected_attr(CYCLE, flags, counter));
        }
    }
}

// Each routine is drawn with counter 0, its bit alone, every bit but its own, and 0xFF. For bit
// 0x08, these give frames 0, 1, 0 and 1. Only that bit may decide the frame.
TEST_F(DrawTest, SingleBitAnimationsFollowTheirCounterBit) {
    for (const auto& k : kBitOfCounter) {
        for (uint8_t counter : {(uint8_t)0x00, k.bit, (uint8_t)(0xFF ^ k.bit), (uint8_t)0xFF}) {
            SCOPED_TRACE(testing::Message() << std::hex << k.addr << " counter " << int(counter));
            // Facing is set (flags 1), and the expected frame ignores it.
            prepare(0, counter, 0, 0, 1);
            EXPECT_EQ(types_draw(k.addr), std::vector<uint8_t>{(uint8_t)((counter & k.bit) ? 1 : 0)});
        }
    }
}

// Folding sends 4 to 0, 7 to 3 and 0x84 to 0. This fits keeping the state's low two bits. 0x98B3
// writes the folded value back into the slot.
TEST_F(DrawTest, StateFoldedIntoFourIsStoredBack) {
    prepare(4, 0, 0x1D, 0, 0);
    EXPECT_EQ(types_draw(0x98B3), std::vector<uint8_t>{1});
    EXPECT_EQ(slot(C_STATE, T_SLOT), 0);
    prepare(0x07, 0, 0x08, 0, 0);  // 7 -> 3: $9908[2]
    EXPECT_EQ(types_draw(0x98B3), std::vector<uint8_t>{(uint8_t)(F_CODES + 5)});
    EXPECT_EQ(slot(C_STATE, T_SLOT), 3);
    // The hidden outcome folds too; the other routines leave the state alone.
    prepare(0x84, 0, 0x1E, 0, 0);
    EXPECT_TRUE(types_draw(0x98B3).empty());
    EXPECT_EQ(slot(C_STATE, T_SLOT), 0);
    // The same inputs drawn by 0x9CD0 must leave the state at 0x84.
    prepare(0x84, 0, 0x1E, 0, 0);
    types_draw(0x9CD0);
    EXPECT_EQ(slot(C_STATE, T_SLOT), 0x84);
}

// Tile offset 3 is set after prepare, because prepare clears it. Drawn with it, 0xA30A reports
// frame 3 while 0xA313 reports 0, so reported frames include the offset unless the routine drops
// it.
TEST_F(DrawTest, TileOffsetIsDroppedOnlyByItsRoutine) {
    // The dispatch leaves obj_attr in sprite_tile_add; the renderer adds it
    // to the metasprite's tiles.
    for (uint16_t addr : {0xA313, 0xA30A}) {
        SCOPED_TRACE(testing::Message() << std::hex << addr);
        prepare(0, 0, 0, 0, 1);
        ram(SPRITE_ATTR_ADD) = 0x03;
        EXPECT_EQ(types_draw(addr), std::vector<uint8_t>{(uint8_t)(addr == 0xA313 ? 0 : 3)});
    }
}

// Entries into the middle of a routine take A and Y from the caller.
TEST_F(DrawTest, TailEntriesDrawFromTheCallersRegisters) {
    // Rows give the entry point, the state and counter, the A and Y handed in, and the expected
    // result. For 0xA2CA, the frame is F_A2D6 + ((A >> 3) & 1) + Y in both rows; A = 8 with Y = 1
    // gives F_A2D6 + 2. For 0xA2CC, the bit is (A >> 1) & 1 instead.
    const struct {
        uint16_t addr;
        uint8_t state, counter, a, y;
        Attr attr;
        int frame;
    } cases[] = {
        {0x8E4C, 0x00, 0x00, 0x02, 0, KEPT, 1},  // shifted once more: 1
        {0x8E4C, 0x00, 0x00, 0x01, 0, KEPT, 0},
        {0x8E4C, 0x80, 0x00, 0x02, 0, KEPT, 0},  // negative: not shifted
        {0x8E4C, 0x80, 0x00, 0x01, 0, KEPT, 1},
        {0x9120, 0x00, 0x00, 0x04, 1, KEPT, 2},
        {0x9120, 0x00, 0x00, 0xFB, 1, KEPT, 1},
        {0x91AD, 0x00, 0x00, 0x00, 0, KEPT, 3},
        {0x95BD, 0x00, 0x00, 0x17, 9, KEPT, 0x17},
        {0x9902, 0x00, 0x00, 0x0B, 9, KEPT, 0x0B},
        {0x9900, 0x00, 0x00, 0x00, 0x0D, KEPT, 6},
        {0x9CED, 0x00, 0x00, 0x00, 0x0C, KEPT, 6},
        {0x927D, 0x00, 0x00, 0x12, 0, KEPT, 0x12},
        {0xA2CA, 0x00, 0x00, 0x08, 1, KEPT, F_A2D6 + 1 + 1},  // (A >> 3) & 1 = 1
        {0xA2CA, 0x00, 0x00, 0x04, 0, KEPT, F_A2D6 + 0},
        {0xA2CC, 0x00, 0x00, 0x02, 0, KEPT, F_A2D6 + 1},  // (A >> 1) & 1 = 1
        {0xA2CC, 0x00, 0x00, 0x01, 1, KEPT, F_A2D6 + 1},
        {0xA2E9, 0x00, 0x10, 0x00, 0, ZERO, 1},  // A stored as the attribute
    };
    // Timers stay zero and facing is set. A and Y are loaded after prepare, because these entries
    // read the registers instead of working the values out themselves.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.addr << " a " << int(k.a) << " y " << int(k.y));
        prepare(k.state, k.counter, 0, 0, 1);
        g_cpu.a = k.a;
        g_cpu.y = k.y;
        ASSERT_EQ(types_draw(k.addr), std::vector<uint8_t>{(uint8_t)k.frame});
        // Checked for facing 1 and counter 0. KEPT rows expect 0x80 unchanged. The 0xA2E9 row
        // stores A = 0 as the attribute.
        EXPECT_EQ(types_draw_attrs()[0], expected_attr(k.attr, 1, 0));
    }
}

// Each address is a lone return byte. A draw from it must yield no frame and keep A, Y and carry.
// It must leave X at T_SLOT (this test never loads X), the stack at 0xFD, and every RAM byte
// outside the excluded ranges unchanged.
TEST_F(DrawTest, ReturnBytesReturnAtOnce) {
    const uint16_t rts[] = {0x8D6D, 0x8F17, 0x9032, 0x90DE, 0x921E, 0x9260, 0x93AB, 0x9512, 0x961A,
                            0x96E9, 0x98B2, 0x9ADB, 0x9C50, 0x9CCF, 0x9D93, 0x9FC3, 0xA0E7, 0xA1C1,
                            0xA1F4, 0xA528, 0xA557, 0xA5D1, 0xA940, 0xA996, 0xAB66, 0x9A56, 0x9A79,
                            0xA3BE, 0xA489, 0xA54F};
    for (uint16_t addr : rts) {
        SCOPED_TRACE(testing::Message() << std::hex << addr);
        prepare(2, 0x5A, 1, 1, 1);
        // Snapshot of all 0x800 RAM bytes, taken after prepare so that prepare's own writes do not
        // count as changes.
        uint8_t before[0x800];
        for (int i = 0; i < 0x800; i++) before[i] = g_ram[i];
        g_cpu.a = 0x5C;
        g_cpu.y = 0x3A;
        // Holds only the carry flag.
        const uint8_t p = g_cpu.c;
        EXPECT_TRUE(types_draw(addr).empty());
        EXPECT_EQ(g_cpu.a, 0x5C);
        EXPECT_EQ(g_cpu.x, T_SLOT);
        EXPECT_EQ(g_cpu.y, 0x3A);
        EXPECT_EQ(g_cpu.c, p);
        EXPECT_EQ(g_cpu.s, 0xFD);
        int changed = 0;
        // Excluded: bytes 0x1C, 0x25 and 0x39, the stack page 0x100-0x1FF, and everything from
        // 0x700 up. Each other differing byte is reported by address and counted.
        for (int i = 0; i < 0x800; i++)
            if (i != 0x25 && i != 0x39 && i != 0x1C && (i < 0x100 || i >= 0x200) && i < 0x700 &&
                g_ram[i] != before[i]) {
                changed++;
                ADD_FAILURE() << "RAM $" << std::hex << i;
            }
        EXPECT_EQ(changed, 0);
    }
}

// Through the behaviour dispatch: the table word is the routine less one,
// which for these routines is the return byte just before them.
TEST(DrawDispatch, TableWordsThatNameTheReturnByteBeforeARoutineRunIt) {
    // Each row names a routine, the state, counter and timer1 that select a known frame, and the
    // first frame expected.
    const struct {
        uint16_t routine;
        uint8_t state, counter, t1;
        int frame;
    } cases[] = {
        {0x921F, 3, 0x04, 0, 1},    {0x9261, 5, 0, 0, 2},     {0x90DF, 2, 0, 0x1E, 1},
        {0x9513, 6, 0, 0, 6},       {0x961B, 1, 0x08, 0, 1},  {0x96EA, 3, 0x08, 0, 3},
        {0x9CD0, 2, 0, 0x18, 3},    {0x9D94, 3, 0, 0, F_9DA5 + 2}, {0x98B3, 2, 0, 0x08, 6},
        {0x9ADC, 0, 0, 0, 4},       {0xA1F5, 0, 0x0C, 0, 3},  {0x9FC4, 1, 0x18, 0, F_9FDF + 3},
        {0x8D6E, 0, 0, 0, 0},       {0x8F18, 0, 0, 0x30, 0},  {0x9033, 0, 0, 0x08, 1},
        {0x93AC, 0, 0x08, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.routine);
        // The cart is rebuilt per row, so one row's table word cannot carry into the next.
        CoreCart cart = types_cart();
        // Places the routine in T_TYPE's entry of the table at 0x8087 before the core starts.
        cart.word(0x8087, T_TYPE, k.routine);
        core_start(cart);
        slot(C_TYPE, T_SLOT) = T_TYPE;
        slot(C_X, T_SLOT) = 0x50;
        slot(C_Y, T_SLOT) = 0x60;
        slot(C_STATE, T_SLOT) = k.state;
        slot(C_T1, T_SLOT) = k.t1;
        // Flags 0x40 leaves facing bit 0 clear.
        slot(C_FLAGS, T_SLOT) = 0x40;
        ram(OBJ_FRAME_COUNTER) = k.counter;
        // The draw enters through 0x8BD2 rather than at the routine. Only the first frame is
        // compared, because a routine such as 0x9ADC draws four.
        const std::vector<uint8_t> frames = types_draw(0x8BD2);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], k.frame);
        EXPECT_EQ(g_cpu.s, 0xFD);
    }
}

}  // namespace
