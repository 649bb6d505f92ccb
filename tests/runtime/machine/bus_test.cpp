// CPU memory map, controller ports, sprite DMA and machine reset.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "host/runner.h"
#include "kit/cartridge.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"
#include "runtime/snapshot.h"

namespace {

// A 2-bank NROM-like image (mapper 0 keeps bank 0 at $8000 and the last at
// $C000) whose bytes tell where a read landed.
TkCart marked_cart() {
    TkCart c = tk_cart_new(2, 0, 0, 0xEE);
    tk_cart_put(c, 0, 0x8000, {0x10});
    tk_cart_put(c, 0, 0xBFFF, {0x1F});
    tk_cart_put(c, 1, 0xC000, {0x20});
    tk_cart_put(c, 1, 0xFFFF, {0x2F});
    return c;
}

class Bus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tk_machine_start(marked_cart())); }
};

TEST_F(Bus, RamIsMirroredFourTimes) {
    nes_write(0x0000, 0x5A);
    for (uint16_t a : {0x0800, 0x1000, 0x1800}) EXPECT_EQ(nes_read(a), 0x5A) << std::hex << a;
    nes_write(0x1FFF, 0xA5);
    EXPECT_EQ(g_ram[0x07FF], 0xA5);
    // The out-of-line decoder agrees with the inline path.
    EXPECT_EQ(nes_read_io(0x1800), 0x5A);
    nes_write_io(0x0FFF, 0x33);
    EXPECT_EQ(g_ram[0x07FF], 0x33);
}

TEST_F(Bus, PpuRegistersRepeatEveryEightBytes) {
    nes_write(0x2FF8, 0x90);  // $2000
    EXPECT_EQ(g_ppu.ctrl, 0x90);
    g_ppu.status = 0x80;
    EXPECT_EQ(nes_read(0x3FFA), 0x80);  // $2002: returns the status, clears bit 7
    EXPECT_EQ(g_ppu.status & 0x80, 0);
    EXPECT_EQ(nes_read(0x3456), 0);  // $2006 reads 0
}

TEST_F(Bus, FixedValuesOfUnmappedAndSpecialAddresses) {
    struct { uint16_t addr; uint8_t value; } cases[] = {
        {0x4014, 0x00}, {0x4000, 0x00}, {0x401F, 0x00}, {0x4018, 0x00},
        {0x4020, 0xFF}, {0x5000, 0xFF}, {0x5FFF, 0xFF},
    };
    for (auto& c : cases) EXPECT_EQ(nes_read(c.addr), c.value) << std::hex << c.addr;
    nes_write(0x5000, 0x12);
    EXPECT_EQ(nes_read(0x5000), 0xFF);
}

TEST_F(Bus, CartridgeRamAndPrgWindows) {
    EXPECT_EQ(nes_read(0x6000), 0xFF);  // reset fills SRAM with $FF
    nes_write(0x6000, 0x01);
    nes_write(0x7FFF, 0x02);
    EXPECT_EQ(g_sram[0], 0x01);
    EXPECT_EQ(g_sram[0x1FFF], 0x02);
    EXPECT_EQ(nes_read(0x7FFF), 0x02);

    EXPECT_EQ(nes_read(0x8000), 0x10);
    EXPECT_EQ(nes_read(0xBFFF), 0x1F);
    EXPECT_EQ(nes_read(0xC000), 0x20);
    EXPECT_EQ(nes_read(0xFFFF), 0x2F);
    // A write to the PRG range never changes the image.
    nes_write(0xC000, 0x99);
    EXPECT_EQ(nes_read(0xC000), 0x20);
    EXPECT_EQ(cartridge_prg_bank_rw(1)[0], 0x20);
}

TEST(BusNoCartridge, PrgWindowsReadFF) {
    runner_reset();
    EXPECT_EQ(nes_read(0x8000), 0xFF);
    EXPECT_EQ(nes_read(0xFFFF), 0xFF);
    EXPECT_EQ(nes_read16(0xFFFC), 0xFFFF);
}

TEST_F(Bus, PointerReads) {
    g_ram[0xFF] = 0x34;
    g_ram[0x00] = 0x12;
    g_ram[0x01] = 0x99;
    EXPECT_EQ(nes_read16zp(0xFF), 0x1234);  // high byte from $0000, not $0100

    g_ram[0x2FF] = 0xCD;
    g_ram[0x200] = 0xAB;
    g_ram[0x300] = 0x77;
    EXPECT_EQ(nes_read16_jmpbug(0x02FF), 0xABCD);  // high byte from $0200
    EXPECT_EQ(nes_read16(0x02FF), 0x77CD);
    EXPECT_EQ(nes_read16(0xFFFF), 0x2F | (nes_read(0x0000) << 8));  // wraps to $0000
}

// Eight reads of a port after a strobe, then two more.
std::vector<uint8_t> read_port(uint16_t port, int n) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; i++) v.push_back(nes_read(port));
    return v;
}

TEST_F(Bus, ControllerShiftOrderAndTail) {
    g_pads.buttons1 = 0x96;  // A, Select, Down, Left
    g_pads.buttons2 = 0x41;  // B, Right
    nes_write(0x4016, 1);
    nes_write(0x4016, 0);
    g_pads.buttons1 = 0;  // latched already; later changes do not count
    g_pads.buttons2 = 0;
    EXPECT_EQ(read_port(0x4016, 10),
              (std::vector<uint8_t>{0x41, 0x40, 0x40, 0x41, 0x40, 0x41, 0x41, 0x40, 0x40, 0x40}));
    EXPECT_EQ(read_port(0x4017, 10),
              (std::vector<uint8_t>{0x40, 0x41, 0x40, 0x40, 0x40, 0x40, 0x40, 0x41, 0x40, 0x40}));
}

TEST_F(Bus, StrobeEdgeLoadsOnlyOnce) {
    g_pads.buttons1 = 0xC0;  // A, B
    nes_write(0x4016, 1);
    nes_write(0x4016, 0);
    EXPECT_EQ(nes_read(0x4016), 0x41);  // A
    nes_write(0x4016, 0);               // strobe already 0: no reload
    EXPECT_EQ(nes_read(0x4016), 0x41);  // B, not A again
    EXPECT_EQ(nes_read(0x4016), 0x40);
    // Only bit 0 of the written value counts.
    nes_write(0x4016, 0xFE);
    nes_write(0x4016, 0x03);
    nes_write(0x4016, 0x02);
    EXPECT_EQ(nes_read(0x4016), 0x41);
    EXPECT_EQ(nes_read(0x4016), 0x41);
}

TEST_F(Bus, StrobeHighReportsLiveAButton) {
    nes_write(0x4016, 1);
    g_pads.buttons1 = 0x80;
    EXPECT_EQ(nes_read(0x4016), 0x41);
    EXPECT_EQ(nes_read(0x4016), 0x41);  // nothing shifts
    g_pads.buttons1 = 0x7F;       // everything but A
    EXPECT_EQ(nes_read(0x4016), 0x40);
    g_pads.buttons2 = 0x80;
    EXPECT_EQ(nes_read(0x4017), 0x41);
}

TEST_F(Bus, ZapperReplacesPortTwo) {
    g_pads.buttons2 = 0xFF;
    nes_write(0x4016, 1);
    nes_write(0x4016, 0);
    g_zapper.enabled = 1;
    g_ppu.split_active = 1;
    g_ppu.spr0_reads = 2;
    g_zapper.trigger = 1;
    uint8_t v = nes_read(0x4017);
    EXPECT_EQ(v & 0xF7, 0x40);  // trigger held: bit 4 clear; bit 3 is the light test
    EXPECT_EQ(g_ppu.split_active, 0);  // a new pull clears the split state
    EXPECT_EQ(g_ppu.spr0_reads, 0);
    g_ppu.split_active = 1;
    nes_read(0x4017);  // still held: no new pull
    EXPECT_EQ(g_ppu.split_active, 1);
    g_zapper.trigger = 0;
    EXPECT_EQ(nes_read(0x4017) & 0xF7, 0x50);
    g_zapper.enabled = 0;
    g_zapper.trigger = 0;
    // The pad-2 shift register was left alone.
    EXPECT_EQ(nes_read(0x4017), 0x41);
}

// The pads record is the port state: a strobe latches the buttons into it
// and each read shifts it; a held strobe reads button A live.
TEST_F(Bus, ControllerPortsWorkOnThePadsRecord) {
    g_pads.buttons1 = 0x81;
    g_pads.buttons2 = 0x40;
    nes_write(0x4016, 1);
    EXPECT_EQ(g_pads.strobe, 1);
    EXPECT_EQ(nes_read(0x4016), 0x41);
    EXPECT_EQ(nes_read(0x4016), 0x41);  // held: nothing shifts
    nes_write(0x4016, 0);
    EXPECT_EQ(g_pads.strobe, 0);
    EXPECT_EQ(g_pads.shift1, 0x81);
    EXPECT_EQ(g_pads.shift2, 0x40);
    EXPECT_EQ(nes_read(0x4016), 0x41);
    EXPECT_EQ(g_pads.shift1, 0x02);
    EXPECT_EQ(nes_read(0x4017), 0x40);
    EXPECT_EQ(g_pads.shift2, 0x80);
    g_pads.shift1 = 0x80;
    EXPECT_EQ(nes_read(0x4016), 0x41);
}

TEST_F(Bus, SpriteDmaCopiesAPageThroughTheBus) {
    for (int i = 0; i < 256; i++) g_ram[0x700 + i] = (uint8_t)(i ^ 0x5A);
    g_ppu.oamaddr = 0x80;
    nes_write(0x4014, 0x07);
    for (int i = 0; i < 256; i++) ASSERT_EQ(g_ppu_oam[i], (uint8_t)(i ^ 0x5A)) << i;
    EXPECT_EQ(g_ppu.oamaddr, 0x80);
    // A page in the PRG window reads the cartridge.
    nes_write(0x4014, 0xC0);
    EXPECT_EQ(g_ppu_oam[0], 0x20);
    EXPECT_EQ(g_ppu_oam[1], 0xEE);
    // A page in cartridge RAM.
    g_sram[0x100] = 0x42;
    nes_write(0x4014, 0x61);
    EXPECT_EQ(g_ppu_oam[0], 0x42);
}

TEST_F(Bus, ResetState) {
    g_cpu.a = 1;
    g_cpu.p = 0x24;
    g_cpu.c = 1;
    g_ram[0x123] = 9;
    g_sram[5] = 0;
    g_chr_ram[7] = 3;
    g_ppu_nt[4095] = 1;
    g_ppu_pal[31] = 1;
    g_ppu_oam[255] = 1;
    runtime_init();
    // The register bytes with N and Z as flags (0 or 1).
    uint8_t got[11];
    memcpy(got, &g_cpu, sizeof got);
    got[offsetof(CpuState, n)] = (uint8_t)cpu_flag_n();
    got[offsetof(CpuState, z)] = (uint8_t)cpu_flag_z();
    const uint8_t expect[11] = {0, 0, 0, 0xFD, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(memcmp(got, expect, 11), 0);
    EXPECT_EQ(g_ram[0x123], 0);
    EXPECT_EQ(nes_read(0x6005), 0xFF);
    EXPECT_EQ(g_chr_ram[7], 0);  // pattern RAM cartridge: cleared
    EXPECT_EQ(g_ppu_nt[4095], 0);
    EXPECT_EQ(g_ppu_pal[31], 0);
    EXPECT_EQ(g_ppu_oam[255], 0);
}

// Every writer of cartridge RAM, pattern memory and the name tables marks
// the 256-byte pages it wrote (the frame history compares only those).
void ppu_write(uint16_t addr, uint8_t value) {
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    nes_write(0x2007, value);
}

TEST_F(Bus, WritersMarkThePagesTheyWrite) {
    static MachineState whole;
    machine_state_capture(&whole);
    struct Case {
        const char* name;
        void (*write)();
        uint32_t sram, chr, nt;  // the pages, marked for both readers
    } const cases[] = {
        {"cartridge RAM", [] { nes_write(0x6345, 1); }, 1u << 3, 0, 0},
        {"its last byte", [] { nes_write(0x7FFF, 1); }, 1u << 31, 0, 0},
        {"work RAM", [] { nes_write(0x0345, 1); }, 0, 0, 0},
        {"pattern memory", [] { ppu_write(0x1234, 1); }, 0, 1u << 0x12, 0},
        {"a name table", [] { ppu_write(0x2155, 1); }, 0, 0, 1u << 1},
        {"the palette", [] { ppu_write(0x3F01, 1); }, 0, 0, 0},
        {"sprite DMA", [] { nes_write(0x4014, 0x02); }, 0, 0, 0},
        {"a whole-memory load", [] { machine_state_apply(&whole, MS_SRAM | MS_CHR); }, ~0u, ~0u, 0},
        {"a reset", [] { runtime_init(); }, ~0u, ~0u, 0xFFFFu},
    };
    for (const Case& c : cases) {
        g_mem_marks = MemWriteMarks{};
        c.write();
        EXPECT_EQ(g_mem_marks.sram, c.sram) << c.name;
        EXPECT_EQ(g_mem_marks.chr, mem_marks_both(c.chr)) << c.name;
        EXPECT_EQ(g_mem_marks.nt, mem_marks_both(c.nt)) << c.name;
    }
    // A range's pages: its first and last bytes and everything between.
    EXPECT_EQ(mem_mark_pages(0, 0), 0u);
    EXPECT_EQ(mem_mark_pages(0, 256), 1u);
    EXPECT_EQ(mem_mark_pages(255, 2), 3u);
    EXPECT_EQ(mem_mark_pages(4096, 4096), 0xFFFF0000u);
    EXPECT_EQ(mem_mark_pages(0, 8192), ~0u);
    EXPECT_EQ(mem_mark_pages(7936, 256), 1u << 31);
    g_mem_marks = MemWriteMarks{};
}

TEST(ResetPolicies, ReadFromTheEnvironment) {
    struct Case {
        const char* miss;
        const char* brk;
        int miss_policy, brk_policy;
        const char* err;
    } cases[] = {
        {"fatal", "trap", 1, 2, ""},
        {"trap", "fatal", 2, 1, ""},
        {"log-return", "diag", 0, 0, ""},
        {"", "", 0, 0, ""},  // empty: defaults kept
        {"FATAL", "Trap", 0, 0,
         "[runtime] TARNWICK_DISPATCH_MISS='FATAL' not recognized (expected log-return|fatal|trap); using "
         "log-return\n"
         "[runtime] TARNWICK_BRK='Trap' not recognized (expected diag|fatal|trap); using diag\n"},
    };
    for (const Case& c : cases) {
        nes_set_dispatch_miss_policy(0);
        nes_set_brk_policy(0);
        setenv("TARNWICK_DISPATCH_MISS", c.miss, 1);
        setenv("TARNWICK_BRK", c.brk, 1);
        testing::internal::CaptureStderr();
        runtime_init();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.miss;
        EXPECT_EQ(g_dispatch_miss_policy, c.miss_policy) << c.miss;
        EXPECT_EQ(g_brk_policy, c.brk_policy) << c.brk;
    }
    unsetenv("TARNWICK_DISPATCH_MISS");
    unsetenv("TARNWICK_BRK");
    nes_set_dispatch_miss_policy(0);
    nes_set_brk_policy(0);
}

TEST(BusChrRom, ResetKeepsPatternMemoryFilledFromChrRom) {
    TkCart c = tk_cart_new(1, 2, 0);
    tk_cart_put_chr(c, 0, 0x0000, {0xA1});
    tk_cart_put_chr(c, 0, 0x1FFF, {0xA2});
    tk_cart_put_chr(c, 1, 0x0000, {0xB1});
    ASSERT_TRUE(tk_machine_start(c));  // loads, then runtime_init
    EXPECT_EQ(g_chr_is_rom, 1);
    EXPECT_EQ(g_chr_ram[0], 0xA1);
    EXPECT_EQ(g_chr_ram[0x1FFF], 0xA2);
}

TEST_F(Bus, TimingStateAccessors) {
    runtime_set_vblank_state(1234, 2);
    int cyc = 0, depth = 0;
    runtime_get_vblank_state(&cyc, &depth);
    EXPECT_EQ(cyc, 1234);
    EXPECT_EQ(depth, 2);
    runtime_set_vblank_state(0, 0);
}

}  // namespace
