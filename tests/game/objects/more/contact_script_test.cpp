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

}  // namespace
