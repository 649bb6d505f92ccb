// The contact handlers that start an event script: the script runs in bank
// 12 by a far call, with frames passing through the full NMI path, and bank
// 14 is mapped again when the handler returns.
#include "core_fixture.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/nes.h"

namespace {

constexpr int S = 2;
constexpr uint8_t SCRIPT = 5;

class ContactScriptTest : public CoreTest {};

// Bank 12: script SCRIPT at $B000, a header without portrait and opcode 0,
// whose handler is the interpreter's end ($82B4: close the window).
CoreCart script_cart() {
    CoreCart c;
    tk_cart_put(c.c, 12, (uint16_t)(0x9F6B + SCRIPT), {0x00});
    tk_cart_put(c.c, 12, (uint16_t)(0xA003 + SCRIPT), {0xB0});
    tk_cart_put(c.c, 12, 0xB000, {0x00, 0x00});
    tk_cart_put(c.c, 12, 0x827B, {0xB3});
    tk_cart_put(c.c, 12, 0x8293, {0x82});
    return c;
}

// Bank 12 as well: script SCRIPT + 1 at $B008 with a header of its own
// ($01), a jump (opcode 1, the interpreter's $8603) to $B010, and there the
// end. Only the script of bank 12 leads the interpreter there.
CoreCart jumping_script_cart() {
    CoreCart c = script_cart();
    tk_cart_put(c.c, 12, (uint16_t)(0x9F6B + SCRIPT + 1), {0x08});
    tk_cart_put(c.c, 12, (uint16_t)(0xA003 + SCRIPT + 1), {0xB0});
    tk_cart_put(c.c, 12, 0xB008, {0x01, 0x01, 0x10, 0xB0});
    tk_cart_put(c.c, 12, 0xB010, {0x00});
    tk_cart_put(c.c, 12, 0x827C, {0x02});
    tk_cart_put(c.c, 12, 0x8294, {0x86});
    return c;
}

void nmi_on() {
    ram(NMI_DISPLAY_ON) = 1;
    ram(PPUCTRL_SHADOW) = 0x80;
    nes_write(0x2000, 0x80);
}

TEST_F(ContactScriptTest, ScriptRunsInBankTwelveAndBankFourteenComesBack) {
    const struct {
        uint16_t entry;
        uint8_t pressed;
        bool frees;
    } cases[] = {{0x897F, 0x08, false}, {0x89EF, 0x00, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        core_start(script_cart());
        nmi_on();
        slot(C_TYPE, S) = 0x40;
        slot(C_PARAM, S) = SCRIPT;
        ram(EVENT_SCRIPT_NUMBER) = 0xEE;
        ram(PAD1_PRESSED) = k.pressed;
        ram(CUR_SLOT) = S;
        g_cpu.x = S;
        uint8_t sp = g_cpu.s;
        EXPECT_EQ(call_by_address(k.entry), 1);
        EXPECT_EQ(ram(EVENT_SCRIPT_NUMBER), SCRIPT);  // the interpreter took it
        EXPECT_EQ(ram(CONTACT_SPARE), SCRIPT);
        EXPECT_EQ(ram(CURRENT_PRG_BANK), 14);
        EXPECT_EQ(g_current_bank, 14);
        EXPECT_EQ(g_cpu.x, S);
        EXPECT_EQ(g_cpu.s, sp);
        EXPECT_EQ(slot(C_TYPE, S), k.frees ? 0xFF : 0x40);
    }
}

TEST_F(ContactScriptTest, TheScriptIsReadFromBankTwelve) {
    for (uint16_t entry : {0x897F, 0x89EF}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry);
        core_start(jumping_script_cart());
        nmi_on();
        slot(C_TYPE, S) = 0x40;
        slot(C_PARAM, S) = SCRIPT + 1;
        ram(EVENT_SCRIPT_HEADER) = 0xEE;
        ram(PAD1_PRESSED) = entry == 0x897F ? 0x08 : 0x00;
        ram(CUR_SLOT) = S;
        g_cpu.x = S;
        EXPECT_EQ(call_by_address(entry), 1);
        EXPECT_EQ(ram(EVENT_SCRIPT_HEADER), 0x01) << "the header of bank 12's script";
        EXPECT_EQ(ram(EVENT_SCRIPT_PTR), 0x10) << "the jump was taken";
        EXPECT_EQ(ram(EVENT_SCRIPT_PTR + 1), 0xB0);
        EXPECT_EQ(ram(EVENT_SCRIPT_POS), 1) << "and the end read there";
        EXPECT_EQ(g_current_bank, 14);
    }
}

}  // namespace
