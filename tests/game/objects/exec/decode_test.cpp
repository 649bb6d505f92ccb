// The script decoders, driven through the motion-script step: chains of
// immediate commands within one frame, the waiting decoders, the call and
// branch tables, and the start of a command with its executor. Executor 1
// is obj_init_set (flags bit 6), so whether it ran shows in the flags.
#include <vector>

#include "exec_fixture.h"
#include "game/objects/objects.h"

namespace {

enum : uint8_t { SET = 0, START = 1, GOTO = 2, GOTO0 = 3, CALL = 4, BRANCH = 5, ADD = 6, NEXT = 7 };

class DecodeTest : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        cart.word(EX_EXEC, 1, 0xA894);
        cart.word(EX_EXEC, 0x41, 0xA894);
        cart.word(EX_CALLS, 0, 0xA7C8);  // nothing
        cart.word(EX_CALLS, 1, 0xA8BF);  // dormant bit
        cart.word(EX_BRANCHES, 0, 0xA808);
    }
    void script(uint16_t at, std::initializer_list<uint8_t> bytes) { cart.put(at, bytes); }
    uint16_t ptr() { return (uint16_t)(slot(C_SLO, EX_SLOT) | slot(C_SHI, EX_SLOT) << 8); }
};

TEST_F(DecodeTest, ImmediateCommandsChainIntoAStartAndItsExecutorInOneFrame) {
    const struct {
        uint8_t c;
        bool runs;
    } cases[] = {{0x01, true}, {0x41, true}, {0x81, true}, {0x42, false}, {0xC1, true}, {0xC2, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.c));
        script(EX_SCRIPT, {SET, 0x05, ADD, 0xE4, 0x02, 0xFF, START, k.c, 0x23, SET, 0x09});
        begin(0x40, 0x40, 0x00);
        slot(C_OP, EX_SLOT) = 0xFF;
        slot(C_STATE, EX_SLOT) = 0x77;
        step();
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x05);  // 5, minus 1, plus 1
        EXPECT_EQ(slot(C_OP, EX_SLOT), k.c);
        EXPECT_EQ(slot(C_STIMER, EX_SLOT), 0x23);
        EXPECT_EQ(ptr(), EX_SCRIPT + 9);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), k.runs ? 0x40 : 0x00);
    }
}

TEST_F(DecodeTest, WaitingDecodersHoldTheirByteWhileACommandRuns) {
    const struct {
        const char* name;
        std::initializer_list<uint8_t> bytes;
    } cases[] = {
        {"set state", {SET, 0x09}},
        {"start", {START, 0x01, 0x05}},
        {"go to", {GOTO, 0x00, 0x9D}},
        {"go to and reset", {GOTO0, 0x00, 0x9D}},
        {"call", {CALL, 0x01}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        cart.put(EX_SCRIPT, k.bytes);
        begin(0x40, 0x40, 0x40);
        slot(C_OP, EX_SLOT) = 0x42;  // running, no executor
        slot(C_STATE, EX_SLOT) = 0x03;
        for (int f = 0; f < 3; f++) step();
        EXPECT_EQ(ptr(), EX_SCRIPT);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x03);
        EXPECT_EQ(slot(C_OP, EX_SLOT), 0x42);
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x40);
    }
}

TEST_F(DecodeTest, GoToAndNextEndTheCommandAndDecodeOn) {
    const uint16_t target = 0x9D00;
    const struct {
        const char* name;
        std::initializer_list<uint8_t> bytes;
        uint8_t op;
        uint8_t state;
        uint16_t end;
    } cases[] = {
        {"go to", {GOTO, (uint8_t)target, target >> 8}, 0xC2, 0x07, target + 2},
        {"go to and reset state", {GOTO0, (uint8_t)target, target >> 8}, 0xC2, 0x07, target + 2},
        {"next, while a command runs", {NEXT, SET, 0x07, 0xFF}, 0x42, 0x07, EX_SCRIPT + 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        cart.put(EX_SCRIPT, k.bytes);
        cart.put(target, {SET, 0x07, 0xFF});
        begin(0x40, 0x40, 0x41);
        slot(C_OP, EX_SLOT) = k.op;
        slot(C_STATE, EX_SLOT) = 0x03;
        step();
        EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x01);  // bit 6 cleared
        EXPECT_EQ(slot(C_STATE, EX_SLOT), k.state);
        EXPECT_EQ(slot(C_OP, EX_SLOT), 0x42);  // bit 7 set, then cleared by $FF
        EXPECT_EQ(ptr(), k.end);
    }
    // Reset state alone: the target is the $FF.
    cart.put(EX_SCRIPT, {GOTO0, 0x02, 0x9D});
    begin(0x40, 0x40, 0x00);
    slot(C_OP, EX_SLOT) = 0xC2;
    slot(C_STATE, EX_SLOT) = 0x03;
    step();
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x00);
    EXPECT_EQ(ptr(), target + 2);
}

TEST_F(DecodeTest, CallRunsTheTableRoutineAndDecodesOn) {
    cart.put(EX_SCRIPT, {CALL, 0x01, CALL, 0x00, SET, 0x06, 0xFF});
    begin(0x40, 0x40, 0x00);
    slot(C_OP, EX_SLOT) = 0xC2;
    step();
    EXPECT_EQ(slot(C_FLAGS, EX_SLOT), 0x10);
    EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x06);
    EXPECT_EQ(ptr(), EX_SCRIPT + 6);
    EXPECT_EQ(slot(C_OP, EX_SLOT), 0x42);
}

TEST_F(DecodeTest, BranchPicksAWordAndEndsTheFetch) {
    // The routine runs with A = the low byte of its table word ($07 for
    // $A808): below the script byte takes bytes 3-4, else 5-6.
    for (uint8_t limit : {0x08, 0x07}) {
        SCOPED_TRACE(int(limit));
        cart.put(EX_SCRIPT, {BRANCH, 0x00, limit, 0x00, 0x9D, 0x00, 0x9E});
        cart.put(0x9D00, {SET, 0x01});
        cart.put(0x9E00, {SET, 0x02});
        begin(0x40, 0x40, 0x00);
        slot(C_OP, EX_SLOT) = 0x42;  // no waiting test for a branch
        step();
        EXPECT_EQ(ptr(), limit == 0x08 ? 0x9D00 : 0x9E00);
        EXPECT_EQ(slot(C_STATE, EX_SLOT), 0x00);  // nothing decoded after it
    }
}

TEST_F(DecodeTest, StartOfCommandSixEndsInTheMultipartSetUp) {
    cart.put(EX_SCRIPT, {START, 0x06, 0x00});
    cart.word(EX_EXEC, 6, 0xA894);
    begin(0x40, 0x80, 0x00);
    slot(C_OP, EX_SLOT) = 0xFF;
    slot(C_SIZE, EX_SLOT) = 0x02;
    uint64_t mark = ex_mark();
    step();
    EXPECT_EQ(slot(C_SIZE, EX_SLOT), 0x00);
    EXPECT_EQ(ram(0x037C), 0x70);
    EXPECT_EQ(ram(0x037E), 0x50);
    EXPECT_TRUE(ex_miss_addrs(mark).empty());
    EXPECT_EQ(slot(C_OP, EX_SLOT), 0x06);
    EXPECT_EQ(ptr(), EX_SCRIPT + 3);
}

}  // namespace
