// The one description of the machine state: what capture reads and apply
// writes back, part by part, and what each user (snapshot, save state,
// frame record) keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"

namespace {

void mmc1_load(uint16_t addr, uint8_t v) {
    for (int i = 0; i < 5; ++i) mapper_write(addr, (uint8_t)((v >> i) & 1));
}

// Something distinct in every field of the machine state.
void scramble(uint8_t seed) {
    uint8_t* cpu = (uint8_t*)&g_cpu;
    for (int i = 0; i < 11; ++i) cpu[i] = (uint8_t)(seed + i);
    cpu_set_flag_n(seed & 1);
    cpu_set_flag_z(~seed & 1);
    for (int i = 0; i < TK_RAM_SIZE; ++i) g_ram[i] = (uint8_t)(i * 7 + seed);
    for (int i = 0; i < TK_SRAM_SIZE; ++i) g_sram[i] = (uint8_t)(i * 13 + seed);
    for (int i = 0; i < TK_CHR_RAM_SIZE; ++i) g_chr_ram[i] = (uint8_t)(i * 3 + seed);
    for (int i = 0; i < TK_OAM_SIZE; ++i) g_ppu_oam[i] = (uint8_t)(i + seed);
    for (int i = 0; i < TK_PAL_SIZE; ++i) g_ppu_pal[i] = (uint8_t)(i * 5 + seed);
    for (int i = 0; i < TK_NT_SIZE; ++i) g_ppu_nt[i] = (uint8_t)(i * 11 + seed);
    g_ppu.ctrl = seed ^ 0x90;
    g_ppu.mask = seed ^ 0x1E;
    g_ppu.status = seed ^ 0x80;
    g_ppu.scroll_x = seed + 9;
    g_ppu.scroll_y = seed + 10;
    g_ppu.oamaddr = seed + 11;
    g_ppu.addr = (uint16_t)(0x2000 + seed * 3);
    g_ppu.latch = seed & 1;
    g_ppu.data_buf = seed + 12;
    g_ppu.scroll_x_hud = seed + 13;
    g_ppu.scroll_y_hud = seed + 14;
    g_ppu.ctrl_hud = seed + 15;
    g_ppu.split_active = seed & 1;
    g_ppu.spr0_reads = seed + 16;
    runtime_set_vblank_state(1000 + seed, seed % 3);
    mmc1_load(0x8000, 0x0E);
    mmc1_load(0xE000, (uint8_t)(seed % 8));
    g_pads.buttons1 = seed + 17;
    g_pads.buttons2 = seed + 18;
    g_pads.shift1 = seed + 19;
    g_pads.shift2 = seed + 20;
    g_pads.strobe = seed & 1;
    g_frame_count = 1000ull * seed + 7;
}

std::unique_ptr<MachineState> capture() {
    std::unique_ptr<MachineState> m(new MachineState());
    memset(m.get(), 0, sizeof *m);
    machine_state_capture(m.get());
    return m;
}

struct MachineStateTest : ::testing::Test {
    std::vector<uint8_t> prg = std::vector<uint8_t>(8 * 0x4000, 0);
    void SetUp() override { mapper_init(prg.data(), 8, 1, 0); }
    void TearDown() override { runtime_set_vblank_state(0, 0); }
};

TEST_F(MachineStateTest, ApplyingEveryPartGivesBackTheCapturedMachine) {
    scramble(3);
    auto saved = capture();
    scramble(4);
    machine_state_apply(saved.get(), MS_ALL);
    auto again = capture();
    EXPECT_EQ(memcmp(saved.get(), again.get(), sizeof *saved), 0);
}

// Each part alone changes its own fields and nothing else; the parts
// cover the whole state.
TEST_F(MachineStateTest, EachPartAppliesItsFieldsOnly) {
    scramble(3);
    auto a = capture();
    scramble(4);
    auto b = capture();
    for (unsigned bit = 1; bit & MS_ALL; bit <<= 1) {
        SCOPED_TRACE(bit);
        machine_state_apply(b.get(), MS_ALL);
        machine_state_apply(a.get(), bit);
        auto m = capture();
        // Bytes equal to b except where a's part was written.
        auto differs_from_b = [&](const void* field, size_t size) {
            size_t off = (const uint8_t*)field - (const uint8_t*)m.get();
            return memcmp((const uint8_t*)m.get() + off, (const uint8_t*)b.get() + off, size) != 0;
        };
        const bool mapper_sets_bank = bit == MS_MAPPER;
        EXPECT_EQ(differs_from_b(m->cpu, sizeof m->cpu), bit == MS_CPU);
        EXPECT_EQ(differs_from_b(m->ram, sizeof m->ram), bit == MS_RAM);
        EXPECT_EQ(differs_from_b(m->sram, sizeof m->sram), bit == MS_SRAM);
        EXPECT_EQ(differs_from_b(m->chr, sizeof m->chr), bit == MS_CHR);
        EXPECT_EQ(differs_from_b(m->oam, sizeof m->oam), bit == MS_OAM);
        EXPECT_EQ(differs_from_b(m->pal, sizeof m->pal), bit == MS_PAL);
        EXPECT_EQ(differs_from_b(m->nt, sizeof m->nt), bit == MS_NT);
        EXPECT_EQ(differs_from_b(&m->ppu.ctrl, 1), bit == MS_PPU_REGS);
        EXPECT_EQ(differs_from_b(&m->ppu.scroll_y, 1), bit == MS_PPU_REGS);
        EXPECT_EQ(differs_from_b(&m->ppu.oamaddr, 1), bit == MS_OAMADDR);
        EXPECT_EQ(differs_from_b(&m->ppu.addr, 2), bit == MS_PPU_ADDR);
        EXPECT_EQ(differs_from_b(&m->ppu.latch, sizeof m->ppu.latch), bit == MS_PPU_ADDR);
        EXPECT_EQ(differs_from_b(&m->ppu.scroll_x_hud, 1), bit == MS_HUD);
        EXPECT_EQ(differs_from_b(&m->ppu.data_buf, 1), bit == MS_PPU_BUF);
        EXPECT_EQ(differs_from_b(&m->ppu.spr0_reads, 4), bit == MS_HUD);
        EXPECT_EQ(differs_from_b(&m->ops_count, 4), bit == MS_TIMING);
        EXPECT_EQ(differs_from_b(&m->bank, sizeof m->bank), bit == MS_BANK || mapper_sets_bank);
        // The mapper record holds the bank as well.
        EXPECT_EQ(differs_from_b(&m->mapper, sizeof m->mapper), bit == MS_MAPPER || bit == MS_BANK);
        EXPECT_EQ(differs_from_b(&m->pads.buttons1, 1), bit == MS_PADS);
        EXPECT_EQ(differs_from_b(&m->pads.shift2, 1), bit == MS_PADS);
        EXPECT_EQ(differs_from_b(&m->frame, sizeof m->frame), bit == MS_FRAME);
    }
}

// What each user keeps, against the lists of what each must leave alone.
TEST_F(MachineStateTest, UsersKeepTheirParts) {
    EXPECT_EQ(MS_SNAPSHOT & (MS_PPU_ADDR | MS_MAPPER | MS_PADS | MS_TIMING), 0u);
    // A save state holds no cartridge RAM, sprite address, read buffer,
    // status-bar copies, pads or timing.
    EXPECT_EQ(MS_SAVESTATE & (MS_SRAM | MS_OAMADDR | MS_PPU_BUF | MS_HUD | MS_PADS | MS_TIMING), 0u);
    EXPECT_EQ(MS_SAVESTATE & (MS_CPU | MS_RAM | MS_CHR | MS_NT | MS_PAL | MS_OAM | MS_PPU_REGS | MS_PPU_ADDR |
                              MS_MAPPER | MS_FRAME),
              MS_CPU | MS_RAM | MS_CHR | MS_NT | MS_PAL | MS_OAM | MS_PPU_REGS | MS_PPU_ADDR | MS_MAPPER | MS_FRAME);
    // A frame record holds everything; its frame number is set apart.
    EXPECT_EQ(MS_RECORD | MS_FRAME, MS_ALL);
}

}  // namespace
