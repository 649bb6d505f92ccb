// The event-script interpreter: request, dispatch, operand fetch, jump and
// skip, window placement, the portrait frame and the close.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "scripts_fixture.h"

namespace {

class InterpreterTest : public ScriptsTest {};

uint16_t script_ptr() { return (uint16_t)(g_ram[EVENT_SCRIPT_PTR] | g_ram[EVENT_SCRIPT_PTR + 1] << 8); }

TEST_F(InterpreterTest, RequestFFRunsScript31AndDispatchesItsFirstOpcode) {
    ScriptsCart c;
    c.script(31, 0xA100, {0x00, OP_END});
    scripts_start(c);
    scripts_nmi_on();  // the window drawing waits on the NMI's queue flush
    g_cpu.a = 0xFF;
    g_cpu.s = 0xF0;
    func_8242_b12();
    EXPECT_EQ(g_ram[EVENT_SCRIPT_NUMBER], 0x1F);
    EXPECT_EQ(g_ram[EVENT_SCRIPT_HEADER], 0x00);
    EXPECT_EQ(script_ptr(), 0xA100);
    EXPECT_EQ(g_ram[EVENT_SCRIPT_POS], 2);  // header and one opcode read
    EXPECT_EQ(g_cpu.s, 0xF0);
}

TEST_F(InterpreterTest, TextWindowGoesToTheHalfAwayFromThePlayer) {
    struct Case {
        uint8_t header, player_y, row;
    } cases[] = {{0x00, 0x3F, 0x10}, {0x00, 0x40, 0x06}, {0x00, 0xC0, 0x06}, {0x85, 0x40, 0x10}, {0x85, 0x00, 0x10}};
    ScriptsCart c;
    scripts_start(c);
    for (const Case& k : cases) {
        g_ram[EVENT_SCRIPT_HEADER] = k.header;
        g_ram[PLAYER_Y] = k.player_y;
        func_81C0_b12();
        EXPECT_EQ(g_ram[WINDOW_POS], 0x0A);
        EXPECT_EQ(g_ram[WINDOW_POS + 1], k.row) << "header " << int(k.header) << " y " << int(k.player_y);
        EXPECT_EQ(g_ram[WINDOW_SIZE], 0x14);
        EXPECT_EQ(g_ram[WINDOW_SIZE + 1], 0x08);
    }
}

TEST_F(InterpreterTest, FetchAtPositionFFGoesOnAtTheNextPage) {
    ScriptsCart c;
    c.put(0xA2FF, {0x5A, 0x6B});
    scripts_start(c);
    g_ram[EVENT_SCRIPT_PTR] = 0x00;
    g_ram[EVENT_SCRIPT_PTR + 1] = 0xA2;
    g_ram[EVENT_SCRIPT_POS] = 0xFF;
    func_87A4_b12();
    EXPECT_EQ(g_cpu.a, 0x5A);
    EXPECT_EQ(g_cpu.y, 0x00);
    EXPECT_EQ(script_ptr(), 0xA300);
    EXPECT_EQ(g_ram[EVENT_SCRIPT_POS], 0x00);
    func_87A4_b12();
    EXPECT_EQ(g_cpu.a, 0x6B);
}

TEST_F(InterpreterTest, SkipPassesTwoBytesAndJumpResumesAtItsOperand) {
    ScriptsCart c;
    // skip over a would-be jump operand, then jump to $A310, whose first
    // byte is an opcode (no header at a jump target).
    c.script(5, 0xA200, {0x00, OP_SKIP, OP_JUMP, OP_JUMP, OP_JUMP, 0x10, 0xA3});
    c.put(0xA310, {OP_END});
    scripts_start(c);
    scripts_nmi_on();  // the window drawing waits on the NMI's queue flush
    g_cpu.a = 5;
    uint8_t s = g_cpu.s;
    func_8242_b12();
    EXPECT_EQ(script_ptr(), 0xA310);
    EXPECT_EQ(g_ram[EVENT_SCRIPT_POS], 1);
    EXPECT_EQ(g_cpu.s, s);
}

TEST_F(InterpreterTest, TwoThousandOperationsRunWithTheStackUnchanged) {
    ScriptsCart c;
    std::vector<uint8_t> bytes = {0x00};
    for (int i = 0; i < 2000; i++) bytes.insert(bytes.end(), {OP_SKIP, 0x12, 0x34});
    bytes.push_back(OP_END);
    c.script(7, 0xA100, bytes);
    scripts_start(c);
    scripts_nmi_on();  // the window drawing waits on the NMI's queue flush
    g_cpu.a = 7;
    g_cpu.s = 0xE0;
    func_8242_b12();
    EXPECT_EQ(g_cpu.s, 0xE0);
    uint16_t end = (uint16_t)(0xA100 + bytes.size());
    EXPECT_EQ(g_ram[EVENT_SCRIPT_PTR + 1], end >> 8);
    EXPECT_EQ(g_ram[EVENT_SCRIPT_POS], end & 0xFF);
}

TEST_F(InterpreterTest, PortraitFrameCyclesOnlyWhileAMessageIsTyped) {
    struct Case {
        uint8_t msg_active, text_wait, frame_counter, frame;
    } cases[] = {
        {0, 0, 0x18, 0}, {1, 0, 0x18, 3}, {1, 0, 0x20, 0}, {1, 0, 0x0F, 1}, {1, 0, 0x17, 2}, {1, 1, 0x18, 0},
    };
    ScriptsCart c;
    scripts_start(c);
    // No tile set loaded: the portrait drawer draws nothing and returns with
    // A as it was handed over.
    g_ram[TILE_SET] = 0xFF;
    for (const Case& k : cases) {
        g_ram[MSG_ACTIVE] = k.msg_active;
        g_ram[TEXT_WAIT] = k.text_wait;
        g_ram[FRAME_COUNTER] = k.frame_counter;
        func_87C1_b12();  // ends by handing A to the portrait drawer
        EXPECT_EQ(g_cpu.a, k.frame) << int(k.msg_active) << "/" << int(k.text_wait) << "/" << int(k.frame_counter);
        EXPECT_EQ(g_ram[SPRITE_X], 0x18);
        EXPECT_EQ(g_ram[SPRITE_Y], 0x58);
    }
}

TEST_F(InterpreterTest, CloseOfAPlainScriptErasesTheTextWindowAfterOneFrame) {
    ScriptsCart c;
    scripts_start(c);
    scripts_nmi_on();
    g_ram[EVENT_SCRIPT_HEADER] = 0x00;
    g_ram[PLAYER_Y] = 0x80;
    g_ram[WINDOW_POS] = 0x02;  // some other window was open last
    uint8_t fc = g_ram[FRAME_COUNTER];
    func_82B4_b12();
    EXPECT_NE(g_ram[FRAME_COUNTER], fc);
    EXPECT_EQ(g_ram[WINDOW_POS], 0x0A);
    EXPECT_EQ(g_ram[WINDOW_POS + 1], 0x06);
    EXPECT_EQ(g_ram[WINDOW_MODE], 1);  // the erase's palette source: the room
}

}  // namespace
