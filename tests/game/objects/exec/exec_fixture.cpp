/*
 * Sets up the executor tests' cartridge and machine. SetUp fills the eight words of the script
 * fetch table and the shared shape tables. begin restarts the machine, calls ex_room with no
 * blocks, and places a type-5 object of size 0 in EX_SLOT. run calls a routine by address with X =
 * EX_SLOT and checks that it returns with S = $FD and X unchanged.
 */
#include "exec_fixture.h"

void ExecTest::SetUp() {
    const uint16_t decoders[8] = {0xA6E8, 0xA6FF, 0xA72C, 0xA74C, 0xA772, 0xA7E5, 0xA84F, 0xA86E};
    for (int i = 0; i < 8; i++) cart.word(EX_FETCH, i, decoders[i]);
    core_shape_tables(cart);
    cart.byte(0xB544 + 5, 0x01);  // type 5 steps while effects run
}

void ExecTest::begin(uint8_t x, uint8_t y, uint8_t flags) {
    ex_start(cart);
    ex_room({});
    slot(C_TYPE, EX_SLOT) = 0x05;
    slot(C_X, EX_SLOT) = x;
    slot(C_Y, EX_SLOT) = y;
    slot(C_FLAGS, EX_SLOT) = flags;
    slot(C_SIZE, EX_SLOT) = 0;
    slot(C_SLO, EX_SLOT) = (uint8_t)EX_SCRIPT;
    slot(C_SHI, EX_SLOT) = EX_SCRIPT >> 8;
    ram(0x0378) = EX_SLOT;
    g_cpu.x = EX_SLOT;
}

void ExecTest::step() { run(0xA66B); }

void ExecTest::run(uint16_t addr) {
    g_cpu.x = EX_SLOT;
    EXPECT_EQ(call_by_address(addr), 1);
    EXPECT_EQ(g_cpu.s, 0xFD);
    EXPECT_EQ(g_cpu.x, EX_SLOT);
}

// speed and word_at store and read 16-bit values low byte first.
void ExecTest::speed(uint16_t at, uint16_t v) {
    ram(at) = (uint8_t)v;
    ram((uint16_t)(at + 1)) = (uint8_t)(v >> 8);
}

uint16_t ExecTest::word_at(uint16_t at) { return (uint16_t)(ram(at) | ram((uint16_t)(at + 1)) << 8); }

void ExecTest::set_script_ptr(uint16_t p) {
    ram(0x00CA) = (uint8_t)p;
    ram(0x00CB) = (uint8_t)(p >> 8);
}
