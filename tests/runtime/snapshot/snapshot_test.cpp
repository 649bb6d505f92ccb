// Machine snapshots (capture, restore, compare) and the verify-mode fall-back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/snapshot.h"


namespace {

// Eight 16 KB PRG banks give banks 0 to 7; RAM, cartridge RAM and name tables get known fill bytes
// so reported differences can be checked, e.g. the 0x11 expected from RAM.
struct SnapshotTest : ::testing::Test {
    std::vector<uint8_t> prg = std::vector<uint8_t>(8 * 0x4000, 0);
    std::unique_ptr<NesSnapshot> a{new NesSnapshot()}, b{new NesSnapshot()};
    void SetUp() override {
        mapper_init(prg.data(), 8, 1, 0);
        memset(g_ram, 0x11, sizeof g_ram);
        memset(g_sram, 0x22, sizeof g_sram);
        memset(g_ppu_nt, 0x33, sizeof g_ppu_nt);
        g_frame_count = 100;
    }
};

TEST_F(SnapshotTest, SnapshotEqualsItself) {
    nes_snapshot_capture(a.get());
    EXPECT_EQ(nes_snapshot_compare(a.get(), a.get(), nullptr, 0), 0);
}

// A copy that differs only in CPU registers, pattern memory, frame number, PPU control and bank
// still compares equal, so compare returns 0.
TEST_F(SnapshotTest, RegistersPatternMemoryAndFrameAreNotCompared) {
    nes_snapshot_capture(a.get());
    *b = *a;
    b->cpu[0] ^= 0xFF;
    b->chr[100] ^= 0xFF;
    b->frame += 7;
    b->ppu.ctrl ^= 0x80;
    b->bank = 3;
    EXPECT_EQ(nes_snapshot_compare(a.get(), b.get(), nullptr, 0), 0);
}

// Three RAM bytes differ but only two slots are given: the return value is the full count, 3,
// while the slots hold the first two in address order with each side's byte.
TEST_F(SnapshotTest, DifferencesCountedAndFirstOnesReported) {
    nes_snapshot_capture(a.get());
    *b = *a;
    b->ram[0x10] = 1;
    b->ram[0x20] = 2;
    b->ram[0x7FF] = 3;
    SnapshotDiff items[2] = {};
    EXPECT_EQ(nes_snapshot_compare(a.get(), b.get(), items, 2), 3);
    EXPECT_EQ(items[0].addr, 0x10);
    EXPECT_EQ(items[0].a, 0x11);
    EXPECT_EQ(items[0].b, 1);
    EXPECT_STREQ(items[0].region, "ram");
    EXPECT_EQ(items[1].addr, 0x20);
    EXPECT_STREQ(items[1].region, "ram");
}

// Each region reports addresses in its own space: sram index 0 becomes 0x6000, pal index 0 becomes
// 0x3F00 and nt index 0 becomes 0x2000, while OAM index 0xFF stays 0x00FF.
TEST_F(SnapshotTest, RegionAddresses) {
    nes_snapshot_capture(a.get());
    *b = *a;
    b->pal[0] ^= 1;
    b->nt[0] ^= 1;
    b->sram[0] ^= 1;
    b->oam[0xFF] ^= 1;
    SnapshotDiff items[8] = {};
    ASSERT_EQ(nes_snapshot_compare(a.get(), b.get(), items, 8), 4);
    // Regions come in the order ram, sram, oam, pal, nt.
    const struct { uint16_t addr; const char* region; } want[] = {
        {0x6000, "sram"}, {0x00FF, "oam"}, {0x3F00, "pal"}, {0x2000, "nt"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].addr, want[i].addr);
        EXPECT_STREQ(items[i].region, want[i].region);
    }
}

// Each value changed after capture, the bank included, comes back from the snapshot on restore.
TEST_F(SnapshotTest, RestoreGivesBackCapturedMachine) {
    g_cpu.a = 0x42;
    g_ppu.scroll_x = 9;
    mapper_set_bank(5);
    nes_snapshot_capture(a.get());
    g_ram[3] = 0x99;
    g_frame_count = 5000;
    g_cpu.a = 0;
    g_ppu.scroll_x = 0;
    mapper_set_bank(1);
    nes_snapshot_restore(a.get());
    EXPECT_EQ(g_ram[3], 0x11);
    EXPECT_EQ(g_frame_count, 100u);
    EXPECT_EQ(g_cpu.a, 0x42);
    EXPECT_EQ(g_ppu.scroll_x, 9);
    EXPECT_EQ(g_current_bank, 5);
}

// Banks 8 and -1 both lie outside the image, so each restore leaves the bank set before it, 2.
TEST_F(SnapshotTest, RestoreNeverSetsABankTheCartridgeLacks) {
    nes_snapshot_capture(a.get());
    mapper_set_bank(2);
    a->bank = 8;  // the image has banks 0-7
    nes_snapshot_restore(a.get());
    EXPECT_EQ(g_current_bank, 2);
    a->bank = -1;
    nes_snapshot_restore(a.get());
    EXPECT_EQ(g_current_bank, 2);
}

// Run modes 1 and 2 both drop to 0; the second init call then sees mode 0, so the notice appears
// once per mode, and an init in mode 0 writes nothing.
TEST(VerifyMode, FallsBackToNativeOnceAndIsSilentInNativeRuns) {
    for (int mode : {1, 2}) {
        g_run_mode = mode;
        testing::internal::CaptureStderr();
        verify_mode_init("game.nes");
        verify_mode_init("game.nes");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "[verify] Nestopia not compiled in, falling back to native\n");
        EXPECT_EQ(g_run_mode, 0);
    }
    testing::internal::CaptureStderr();
    verify_mode_init("game.nes");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(verify_mode_get_divergence_count(), 0);
}

}  // namespace
