// The motion-script interpreter and the slot flag helpers. The cartridge's
// tables name routines of the core whose effect on the slot is visible:
// command 1 runs obj_init_set (flags bit 6), command 2 script_timer_step,
// command $41 obj_skip_set (bit 4); decoder 3 is obj_skip_set as well.
#include <vector>

#include "core_fixture.h"
#include "game/objects/objects.h"

namespace {

// SetUp fills these tables by index: EXEC entries by command number, FETCH entries by decoder
// selector, and CLASS bytes by object type.
constexpr uint16_t EXEC = 0xA5E7, FETCH = 0xA6D8, CLASS = 0xB544;
constexpr uint16_t SCRIPT = 0x9100;

// Each test starts the core with a short script at SCRIPT bound to slot 3, then drives the
// interpreter one step at a time.
class ScriptTest : public CoreTest {
protected:
    CoreCart cart;
    // Only commands 1, 2 and $41 and decoder 3 get table words, so a command such as $42 has no
    // executor, which the end-marker cases rely on.
    void SetUp() override {
        cart.word(EXEC, 1, 0xA894);
        cart.word(EXEC, 2, 0xA6AF);
        cart.word(EXEC, 0x41, 0xA8BF);
        cart.word(FETCH, 3, 0xA8BF);
        // Type 5 reads class 0 and type 6 reads class 1, which is what splits the cases of the
        // class-zero test.
        cart.byte(CLASS + 0x05, 0x00);
        cart.byte(CLASS + 0x06, 0x01);
    }
    // The slot fields are written after core_start, so they are the state the interpreter sees.
    // The script address is split low/high into C_SLO/C_SHI, and both $0378 and X name slot 3.
    void start(std::initializer_list<uint8_t> script) {
        cart.put(SCRIPT, script);
        core_start(cart);
        slot(C_TYPE, 3) = 0x05;
        slot(C_SLO, 3) = (uint8_t)SCRIPT;
        slot(C_SHI, 3) = SCRIPT >> 8;
        slot(C_FLAGS, 3) = 0x00;
        ram(0x0378) = 3;
        g_cpu.x = 3;
    }
    // Besides the return value, a step must leave S at $FD and X at 3. A routine that leaves a
    // byte on the stack or loses the slot index therefore fails every test.
    void step() {
        g_cpu.x = 3;
        EXPECT_EQ(call_by_address(0xA66B), 1);
        EXPECT_EQ(g_cpu.s, 0xFD);
        EXPECT_EQ(g_cpu.x, 3);
    }
};

// Each case runs the one-byte script $FF, which only clears bit 7 of C_OP and leaves the pointer
// where it is. Whatever command remains then runs its executor in the same step: $81 becomes $01
// and sets flags bit 6 ($40), $FF becomes $7F with nothing run, and $41 sets bit 4 ($10).
TEST_F(ScriptTest, EndMarkerOnlyClearsThePendingBitAndTheCommandRunsOn) {
    const struct {
        const char* name;
        uint8_t op, op_after, flags_after;
    } cases[] = {
        {"command 1 due", 0x81, 0x01, 0x40},
        {"command 1 running", 0x01, 0x01, 0x40},
        {"no command ($FF)", 0xFF, 0x7F, 0x00},
        {"command $42 has no executor", 0xC2, 0x42, 0x00},
        {"command $41, the last one", 0x41, 0x41, 0x10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Starting inside the loop gives each case flags 0 and a fresh pointer.
        start({0xFF});
        slot(C_OP, 3) = k.op;
        step();
        EXPECT_EQ(slot(C_OP, 3), k.op_after);
        EXPECT_EQ(slot(C_FLAGS, 3), k.flags_after);
        EXPECT_EQ(slot(C_SLO, 3), (uint8_t)SCRIPT);  // not consumed
        EXPECT_EQ(slot(C_SHI, 3), SCRIPT >> 8);
    }
}

// Selectors $03 and $83 both reach decoder 3. The pointer is left in $CA/$CB after the fetch.
TEST_F(ScriptTest, SelectorNamesADecoderByItsLowSevenBits) {
    for (uint8_t sel : {0x03, 0x83}) {
        SCOPED_TRACE(int(sel));
        start({sel});
        slot(C_OP, 3) = 0x01;
        step();
        EXPECT_EQ(slot(C_FLAGS, 3), 0x50);  // decoder, then the executor
        EXPECT_EQ(ram(0x00CA), (uint8_t)SCRIPT);
        EXPECT_EQ(ram(0x00CB), SCRIPT >> 8);
    }
}

// For the class-0 type 5 the step does nothing while $042A is below $80: C_OP keeps the pending
// $81, flags stay 0 and $CA keeps its $77. From $80 up, or for class-1 type 6 even at 0, the
// command starts and its executor runs.
TEST_F(ScriptTest, ClassZeroObjectsStandStillWhileTheTimedEffectRuns) {
    const struct {
        uint8_t timer4, type;
        bool runs;
    } cases[] = {{0x00, 0x05, false}, {0x7F, 0x05, false}, {0x80, 0x05, true},
                 {0xFF, 0x05, true},  {0x00, 0x06, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "timer4 " << int(k.timer4) << " type " << int(k.type));
        start({0xFF});
        slot(C_TYPE, 3) = k.type;
        slot(C_OP, 3) = 0x81;
        ram(0x042A) = k.timer4;
        // $77 is a marker showing whether the interpreter loaded the script pointer into $CA/$CB.
        ram(0x00CA) = ram(0x00CB) = 0x77;
        step();
        EXPECT_EQ(slot(C_OP, 3), k.runs ? 0x01 : 0x81);
        EXPECT_EQ(slot(C_FLAGS, 3), k.runs ? 0x40 : 0x00);
        EXPECT_EQ(ram(0x00CA), k.runs ? (uint8_t)SCRIPT : 0x77);
    }
}

// C_STIMER drops by one per step, and on the step where it reaches 0 bit 7 of C_OP is set so a new
// command becomes due. For t = 2: after step 1 the timer is 1 and op is $02; after step 2 the
// timer is 0 and op is $82.
TEST_F(ScriptTest, TimerEndsTheCommandOnItsTthStep) {
    for (int t : {1, 2, 5}) {
        SCOPED_TRACE(t);
        start({0xFF});
        slot(C_OP, 3) = 0x02;
        slot(C_STIMER, 3) = (uint8_t)t;
        slot(C_FLAGS, 3) = 0x41;
        for (int n = 1; n <= t; n++) {
            step();
            EXPECT_EQ(slot(C_STIMER, 3), t - n);
            EXPECT_EQ((slot(C_OP, 3) & 0x80) != 0, n == t) << "step " << n;
        }
        EXPECT_EQ(slot(C_FLAGS, 3), 0x01);  // bit 6 cleared, the rest kept
    }
    // 300 steps is more than a full 256-count wrap, so a timer already at 0 neither ends the
    // command nor wraps into a long countdown.
    start({0xFF});
    slot(C_OP, 3) = 0x02;
    slot(C_STIMER, 3) = 0;
    slot(C_FLAGS, 3) = 0x40;
    for (int n = 0; n < 300; n++) step();
    EXPECT_EQ(slot(C_OP, 3), 0x02);
    EXPECT_EQ(slot(C_FLAGS, 3), 0x40);
}

// The script is selector 5, the bytes $00 and $40, then the words $9234 and $9678. Entered at
// $A808, A is compared with $40: $3F and $00 take $9234, while $40 and $FF take $9678.
TEST_F(ScriptTest, BranchCompareTakesTheSecondWordFromEqualOn) {
    start({0x05, 0x00, 0x40, 0x34, 0x92, 0x78, 0x96});
    const struct {
        uint8_t a;
        uint16_t ptr;
    } cases[] = {{0x3F, 0x9234}, {0x00, 0x9234}, {0x40, 0x9678}, {0xFF, 0x9678}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.a));
        ram(0x00CA) = (uint8_t)SCRIPT;
        ram(0x00CB) = SCRIPT >> 8;
        g_cpu.a = k.a;
        EXPECT_EQ(call_by_address(0xA808), 1);
        EXPECT_EQ(ram(0x00CA) | ram(0x00CB) << 8, k.ptr);
    }
    // Entered at $A80A the comparison uses the entering Y, and the lower
    // word is the one after it.
    ram(0x00CA) = (uint8_t)SCRIPT;
    ram(0x00CB) = SCRIPT >> 8;
    g_cpu.a = 0x00;
    g_cpu.y = 0;  // compares with $05
    EXPECT_EQ(call_by_address(0xA80A), 1);
    EXPECT_EQ(ram(0x00CA) | ram(0x00CB) << 8, 0x4000);  // bytes 1 and 2
}

TEST_F(ScriptTest, PointerArithmetic) {
    start({0x00, 0x11, 0x22, 0x33, 0x44});
    // script_advance carries into the high byte.
    ram(0x00CA) = 0xFE;
    ram(0x00CB) = 0x90;
    g_cpu.a = 0x03;
    EXPECT_EQ(call_by_address(0xA879), 1);
    EXPECT_EQ(ram(0x00CA), 0x01);
    EXPECT_EQ(ram(0x00CB), 0x91);
    // script_jump_indexed reads the word at the pointer + Y.
    ram(0x00CA) = (uint8_t)SCRIPT;
    ram(0x00CB) = SCRIPT >> 8;
    // With Y = 2 the word read is $22, $33, low byte first, and it replaces the pointer itself.
    g_cpu.y = 2;
    EXPECT_EQ(call_by_address(0xA843), 1);
    EXPECT_EQ(ram(0x00CA), 0x22);
    EXPECT_EQ(ram(0x00CB), 0x33);
    EXPECT_EQ(g_cpu.s, 0xFD);
}

// This sets up the state the tail expects from the decoder. Y = 3 is the script offset, and the
// pushed 5 sits at $1FD with S = $FC; S back at $FD afterwards shows it was pulled.
TEST_F(ScriptTest, AddDecoderTailAddsToTheSlotsByteAndFetchesOn) {
    start({0x06, 0xEC, 0x02, 0x05, 0xFF});
    slot(C_T1, 3) = 0xFE;
    slot(C_OP, 3) = 0x85;
    ram(0x0002) = 0xEC;  // ptr0 = obj_timer1
    ram(0x0003) = 0x02;
    ram(0x00CA) = (uint8_t)SCRIPT;
    ram(0x00CB) = SCRIPT >> 8;
    g_cpu.s = 0xFC;
    g_ram[0x1FD] = 0x05;  // the value the decoder pushed
    g_cpu.y = 3;
    g_cpu.x = 3;
    // Carry is set on entry yet the sum is $03 and not $04, so the entering carry is not added.
    g_cpu.c = 1;
    EXPECT_EQ(call_by_address(0xA860), 1);
    EXPECT_EQ(slot(C_T1, 3), 0x03);  // $FE + 5, carry dropped
    // The pointer moves past the four-byte add entry (selector, address word, value), and the
    // fetch then decodes the $FF end marker, which clears bit 7 of op $85.
    EXPECT_EQ(ram(0x00CA), (uint8_t)(SCRIPT + 4));
    EXPECT_EQ(slot(C_OP, 3), 0x05);  // the fetch found the end marker
    EXPECT_EQ(g_cpu.s, 0xFD);
}

// $00DA indexes the four bytes at $8000. With $0016 at 0, flags bit 0 becomes bit 7 of that byte
// ($7F gives 0, $80 gives 1); with $0016 at $80 it is the inverse ($00 gives 1, $FF gives 0).
// Other flag bits are kept.
TEST_F(ScriptTest, RandomFacingFollowsBitSevenOfTheRandomByte) {
    cart.put(0x8000, {0x7F, 0x80, 0x00, 0xFF});
    start({0xFF});
    const struct {
        uint8_t index, pad, flags, after;
    } cases[] = {
        {0, 0x00, 0xC1, 0xC0}, {1, 0x00, 0x40, 0x41}, {2, 0x80, 0x00, 0x01}, {3, 0x80, 0x01, 0x00},
    };
    for (const auto& k : cases) {
        ram(0x00DA) = k.index;
        ram(0x0016) = k.pad;
        slot(C_FLAGS, 3) = k.flags;
        // X enters as 0 and must come back as 3, the slot held in $0378.
        g_cpu.x = 0;
        EXPECT_EQ(call_by_address(0xA7AD), 1);
        EXPECT_EQ(slot(C_FLAGS, 3), k.after);
        EXPECT_EQ(g_cpu.x, 3);
    }
}

// Each helper is called on slot 3 and judged by A, N, Z, the flag bytes after the call and the
// unchanged X and Y. state_minus1 returns C_STATE minus 1 with borrow semantics: 0 gives $FF with
// C = 0, 1 gives 0 with Z set, and $80 gives $7F with C = 1 and V set by the signed overflow.
// next_command clears flags bit 6 and sets bit 7 of C_OP, returning the new op ($03 gives $83).
TEST_F(ScriptTest, FlagHelpersReturnTheirByteAndFlags) {
    start({0xFF});
    struct Case {
        const char* name;
        uint16_t entry;
        uint8_t flags, op, state;
        uint8_t a, n, z;
        int c, v;  // -1: not checked
        uint8_t flags_after, op_after;
    } cases[] = {
        {"init_test clear", 0xA885, 0xBF, 0x00, 0, 0x00, 0, 1, -1, -1, 0xBF, 0x00},
        {"init_test set", 0xA885, 0x40, 0x00, 0, 0x40, 0, 0, -1, -1, 0x40, 0x00},
        {"init_set", 0xA894, 0x81, 0x00, 0, 0xC1, 1, 0, -1, -1, 0xC1, 0x00},
        {"init_clear to zero", 0xA88B, 0x40, 0x00, 0, 0x00, 0, 1, -1, -1, 0x00, 0x00},
        {"next_command", 0xA8AC, 0xC1, 0x85, 0, 0x85, 1, 0, -1, -1, 0x81, 0x85},
        {"next_command, already due", 0xA8AC, 0x40, 0x03, 0, 0x83, 1, 0, -1, -1, 0x00, 0x83},
        {"state_minus1 of 0", 0xA8B8, 0x00, 0x00, 0x00, 0xFF, 1, 0, 0, 0, 0x00, 0x00},
        {"state_minus1 of 1", 0xA8B8, 0x00, 0x00, 0x01, 0x00, 0, 1, 1, 0, 0x00, 0x00},
        {"state_minus1 of $80", 0xA8B8, 0x00, 0x00, 0x80, 0x7F, 0, 0, 1, 1, 0x00, 0x00},
        {"skip_set", 0xA8BF, 0x80, 0x00, 0, 0x90, 1, 0, -1, -1, 0x90, 0x00},
        {"skip_test", 0xA8C8, 0xFF, 0x00, 0, 0x10, 0, 0, -1, -1, 0xFF, 0x00},
        {"skip_clear", 0xA8CE, 0x10, 0x00, 0, 0x00, 0, 1, -1, -1, 0x00, 0x00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        slot(C_FLAGS, 3) = k.flags;
        slot(C_OP, 3) = k.op;
        slot(C_STATE, 3) = k.state;
        g_cpu.x = 3;
        g_cpu.y = 0x5A;
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(g_cpu.a, k.a);
        EXPECT_EQ(cpu_flag_n(), k.n);
        EXPECT_EQ(cpu_flag_z(), k.z);
        if (k.c >= 0) {
            EXPECT_EQ(g_cpu.c, k.c);
        }
        if (k.v >= 0) {
            EXPECT_EQ(g_cpu.v, k.v);
        }
        EXPECT_EQ(slot(C_FLAGS, 3), k.flags_after);
        EXPECT_EQ(slot(C_OP, 3), k.op_after);
        EXPECT_EQ(g_cpu.x, 3);
        EXPECT_EQ(g_cpu.y, 0x5A);
    }
}

}  // namespace
