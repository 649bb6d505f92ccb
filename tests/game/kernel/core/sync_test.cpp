// Frame synchronisation across real host frames, the joypad read and the
// random byte.
#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

class SyncTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        kernel_bank_init();
        kernel_nmi_on();
        g_ram[STATUS_SPLIT] = 0xFF;
    }
};

}  // namespace

// Each wait returns after exactly one host frame whose NMI took the full
// path and read the pads of that frame.
TEST_F(SyncTest, WaitForFrameAcrossHostFrames) {
    g_ram[NMI_DISPLAY_ON] = 1;
    kernel_trace_install(0x08, 0);
    kernel_vblank_after(100);
    for (int i = 1; i <= 5; i++) {
        const uint64_t host = g_frame_count;
        const uint8_t frames = g_ram[FRAME_COUNTER];
        g_cpu.x = 0x44;
        g_cpu.y = 0x55;
        func_CA25();
        EXPECT_EQ(g_frame_count, host + 1) << "call " << i;
        EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames + 1));
        EXPECT_EQ(g_ram[NMI_READY], 1);
        EXPECT_EQ(g_cpu.a, 1);
        EXPECT_EQ(cpu_flag_z(), 0);
        EXPECT_EQ(g_cpu.x, 0x44);
        EXPECT_EQ(g_cpu.y, 0x55);
        EXPECT_EQ(g_ram[PAD1_HELD], 0x08);
        EXPECT_EQ(g_ram[PAD1_PRESSED], i == 1 ? 0x08 : 0x00) << "pressed only on the first read";
    }
    EXPECT_EQ(kernel_host_frames(), 5);
}

// Called while the 1 of an earlier full NMI still stands, the wait sets it
// to 0 and so needs the next full NMI: an NMI that comes due before the
// clear finds nmi_ready set and takes the lag path.
TEST_F(SyncTest, WaitForFrameIgnoresTheEarlierHandshake) {
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[NMI_READY] = 1;
    kernel_trace_install(0x40, 0);
    kernel_vblank_after(0);  // due at the wait's first instruction
    func_CA25();
    EXPECT_EQ(kernel_host_frames(), 2);
    EXPECT_EQ(g_ram[PAD1_HELD], 0x40) << "the second, full NMI read the pads";
}

// The frame-tick wait returns after an NMI of any path.
TEST_F(SyncTest, WaitForTickAfterEveryPath) {
    struct Case {
        const char* name;
        uint8_t display_on, ready;
    };
    const Case cases[] = {{"display off", 0, 0}, {"lag", 1, 1}, {"full", 1, 0}};
    kernel_trace_install(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ram[NMI_DISPLAY_ON] = c.display_on;
        g_ram[NMI_READY] = c.ready;
        const int host = kernel_host_frames();
        const uint8_t frames = g_ram[FRAME_COUNTER];
        g_cpu.x = 0x01;
        g_cpu.y = 0x02;
        kernel_vblank_after(500);
        func_CA2E();
        EXPECT_EQ(kernel_host_frames(), host + 1);
        EXPECT_EQ(g_cpu.a, frames) << "A is the count found at entry";
        EXPECT_EQ(cpu_flag_z(), 0);
        EXPECT_EQ(g_cpu.x, 0x01);
        EXPECT_EQ(g_cpu.y, 0x02);
    }
}

TEST_F(SyncTest, JoypadBytes) {
    struct Case {
        const char* name;
        uint8_t held_before, pad1, pad2;
        uint8_t held, pressed;
    };
    const Case cases[] = {
        {"A and Right newly pressed", 0x00, 0x81, 0x00, 0x81, 0x81},
        {"A and Right held on", 0x81, 0x81, 0x00, 0x81, 0x00},
        {"released buttons set nothing", 0xFF, 0x10, 0x00, 0x10, 0x00},
        {"one new among held", 0x0C, 0x2C, 0x00, 0x2C, 0x20},
        {"controller 2 in the same layout", 0x00, 0x00, 0xA5, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ram[PAD1_HELD] = c.held_before;
        g_pads.buttons1 = c.pad1;
        g_pads.buttons2 = c.pad2;
        g_cpu.y = 0x99;
        func_CA35();
        EXPECT_EQ(g_ram[PAD1_PREV], c.held_before);
        EXPECT_EQ(g_ram[PAD1_HELD], c.held);
        EXPECT_EQ(g_ram[PAD2_HELD], c.pad2);
        EXPECT_EQ(g_ram[PAD1_PRESSED], c.pressed);
        EXPECT_EQ(g_cpu.a, c.pressed);
        EXPECT_EQ(g_cpu.x, 0);
        EXPECT_EQ(g_cpu.y, 0x99);
        // Exactly eight reads per port: the ninth bit is still in the port.
        EXPECT_EQ(g_pads.shift1, 0);
        EXPECT_EQ(g_pads.shift2, 0);
        EXPECT_EQ(g_pads.strobe, 0);
    }
}

// A 1 on data line D1 of port 1 counts like D0 (entered after the port
// read, with the port byte in A).
TEST_F(SyncTest, JoypadSecondDataLineCounts) {
    struct Case {
        uint8_t port, want;
    };
    const Case cases[] = {{0x40, 0x0A}, {0x41, 0x0B}, {0x42, 0x0B}, {0x43, 0x0B}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "port byte " << int(c.port));
        g_ram[PAD1_HELD] = 0x05;
        g_ram[PAD1_PREV] = 0x00;
        g_cpu.a = c.port;
        g_cpu.x = 1;  // the last pass of port 1
        g_pads.buttons2 = 0;
        func_CA4C();
        EXPECT_EQ(g_ram[PAD1_HELD], c.want);
    }
}

TEST_F(SyncTest, RandomSequenceFromTheMappedBanksFirstPage) {
    g_ram[RANDOM_INDEX] = 0xFE;  // close to the wrap
    g_ram[PAD1_HELD] = 0x00;
    for (int n = 0; n < 256; n++) {
        const uint8_t idx = (uint8_t)(0xFE + n);
        if (n == 128) g_ram[PAD1_HELD] = 0x81;  // buttons held mix in
        func_CA6E();
        const uint8_t want = (uint8_t)(k_bank_byte(14, idx) ^ g_ram[PAD1_HELD]);
        ASSERT_EQ(g_cpu.a, want) << "call " << n;
        ASSERT_EQ(g_cpu.x, idx);
        ASSERT_EQ(cpu_flag_z(), (uint8_t)(idx + 1) == 0);
        ASSERT_EQ(cpu_flag_n(), (uint8_t)(idx + 1) >> 7);
    }
    EXPECT_EQ(g_ram[RANDOM_INDEX], 0xFE) << "a whole cycle";
    // The bytes are those of whatever bank is mapped.
    g_cpu.x = 3;
    func_CC1A();
    func_CA6E();
    EXPECT_EQ(g_cpu.a, (uint8_t)(k_bank_byte(3, 0xFE) ^ 0x81));
}

TEST_F(SyncTest, AlternateEntriesStartWithTheRegistersFound) {
    // func_CA30: the compare with A as found; a differing count returns at
    // once.
    g_ram[FRAME_COUNTER] = 9;
    g_cpu.a = 8;
    KCycles t;
    func_CA30();
    EXPECT_EQ(t.elapsed(), 3u + 2u + 6u);
    EXPECT_EQ(g_cpu.a, 8);

    // func_CA65: only the pressed-buttons step.
    g_ram[PAD1_HELD] = 0x31;
    g_ram[PAD1_PREV] = 0x11;
    func_CA65();
    EXPECT_EQ(g_ram[PAD1_PRESSED], 0x20);
    EXPECT_EQ(g_cpu.a, 0x20);

    // func_CA60: the rotate of port 2's last pass (carry as found).
    g_ram[PAD2_HELD] = 0x00;
    g_cpu.c = 1;
    g_cpu.x = 1;
    func_CA60();
    EXPECT_EQ(g_ram[PAD2_HELD], 0x01);
}
