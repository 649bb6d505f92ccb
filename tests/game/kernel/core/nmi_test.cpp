// The NMI handler's three paths, each entered the way the game meets it:
// a vertical blank comes due inside a main-side wait and the host frame
// injects the NMI.
#include <cstring>
#include <vector>

#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/dispatch.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

constexpr uint8_t PAD1 = 0x81, PAD2 = 0x5A;

class NmiTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        kernel_bank_init();
        kernel_nmi_on();
        g_cpu.x = 12;  // the main program runs with bank 12 mapped
        func_CC1A();
        for (int i = 0; i < 256; i++) g_ram[0x0700 + i] = (uint8_t)(i ^ 0x3C);
        memset(g_ppu_oam, 0, sizeof g_ppu_oam);
        g_ram[PPUMASK_SHADOW] = 0x1E;  // ppumask_shadow
        g_ram[SCROLL_X] = 0x37;  // scroll_x
        g_ram[SCROLL_NT] = 0x01;  // scroll_nt
        g_ram[STATUS_SPLIT] = 0xFF;  // no status-bar split
        g_ram[PAD1_HELD] = 0x01;  // pad1_held from an earlier read
        g_ram[PAD1_PRESSED] = 0x01;
        // One queued record: nametable $2044 gets 7, 8, 9.
        const uint8_t rec[] = {0x03, 0x20, 0x44, 7, 8, 9};
        memcpy(&g_ram[XFER_QUEUE], rec, sizeof rec);
        g_ram[XFER_QUEUE_RD] = 0;
        g_ram[XFER_QUEUE_WR] = sizeof rec;
        kernel_trace_install(PAD1, PAD2);
        sound_missing = kernel_sound_driver_missing();
    }

    // One vertical blank inside a wait for the frame tick, with marker
    // registers, then the stack bytes the NMI left below S.
    void run_nmi() {
        mark = kernel_miss_mark();
        frames_before = g_ram[FRAME_COUNTER];
        host_before = g_frame_count;
        g_cpu.x = 0x11;
        g_cpu.y = 0x22;
        s_before = g_cpu.s;
        kernel_vblank_after(3);  // due at the compare after the first load
        func_CA2E();
        kernel_vblank_far();
    }

    uint8_t below_s(int n) const { return g_ram[0x100 + (uint8_t)(s_before - n)]; }

    // Addresses of the neighbours' entries that ran (reported as misses
    // while those neighbours are not built), with the mapped bank.
    std::vector<KMiss> neighbours() const { return kernel_misses_since(mark); }

    static int find(const std::vector<KMiss>& m, uint16_t addr) {
        for (size_t i = 0; i < m.size(); i++)
            if (m[i].addr == addr) return (int)i;
        return -1;
    }

    // The music tick, then the effect tick, both with bank 5 mapped.
    void expect_sound_ticks_in_bank5(const std::vector<KMiss>& m) const {
        if (!sound_missing) return;
        const int music = find(m, 0x8009);
        ASSERT_GE(music, 0);
        ASSERT_LT(music + 1, (int)m.size());
        EXPECT_EQ(m[music].bank, 5);
        EXPECT_EQ(m[music + 1].addr, 0x8003);
        EXPECT_EQ(m[music + 1].bank, 5);
    }

    bool sound_missing = false;
    uint64_t mark = 0;
    uint8_t frames_before = 0;
    uint64_t host_before = 0;
    uint8_t s_before = 0;
};

}  // namespace

TEST_F(NmiTest, DisplayOffPathCountsAndTicksSoundOnly) {
    g_ram[NMI_DISPLAY_ON] = 0;  // nmi_display_on
    g_ram[DISPLAY_OFF_FRAMES] = 0;
    const uint8_t want_off_frames[] = {1, 2, 2};
    for (uint8_t want : want_off_frames) {
        nes_write(0x2001, 0x1E);
        run_nmi();
        EXPECT_EQ(g_frame_count, host_before + 1);
        EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames_before + 1));
        EXPECT_EQ(g_ram[DISPLAY_OFF_FRAMES], want);
        EXPECT_EQ(g_ppu.mask, 0x00);
        std::vector<KMiss> m = neighbours();
        EXPECT_EQ(find(m, 0xD61D), -1) << "no PPU work";
        expect_sound_ticks_in_bank5(m);
    }
    EXPECT_EQ(g_ppu_oam[5], 0) << "no sprite copy";
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 0) << "the queue is not flushed";
    EXPECT_EQ(g_ram[PAD1_HELD], 0x01) << "no joypad read";
    EXPECT_EQ(g_current_bank, 12);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 12);
    // The handler saved A, X, Y below the two interrupt frames; its RTI
    // pulled the $0000 of func_NMI's frame.
    EXPECT_EQ(below_s(7), 0x11);
    EXPECT_EQ(below_s(8), 0x22);
    EXPECT_EQ(g_timing.rti_target, 0x0000);
}

TEST_F(NmiTest, LagPathServesThePpuButNotThePads) {
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[NMI_READY] = 1;  // the main loop has not come back yet
    for (int dma = 0; dma < 2; dma++) {
        SCOPED_TRACE(dma ? "sprite copy requested" : "no sprite copy requested");
        g_ram[OAM_DMA_REQUEST] = (uint8_t)dma;
        g_ram[XFER_QUEUE_RD] = 0;
        run_nmi();
        EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames_before + 1));
        EXPECT_EQ(g_ram[NMI_READY], 1);
        EXPECT_EQ(g_ram[OAM_DMA_REQUEST], 0);
        EXPECT_EQ(g_ppu_oam[5], dma ? (5 ^ 0x3C) : 0);
        EXPECT_EQ(g_ram[XFER_QUEUE_RD], 6) << "the queue is flushed";
        EXPECT_EQ(g_ppu_nt[0x45], 8);
        EXPECT_EQ(g_ppu.mask, 0x1E);
        EXPECT_EQ(g_ppu.ctrl, 0x91) << "playfield PPUCTRL with scroll_nt bit 0";
        EXPECT_EQ(g_ppu.scroll_x, 0x37);
        EXPECT_EQ(g_ppu.scroll_y, 0);
        EXPECT_EQ(g_ram[PAD1_HELD], 0x01);
        EXPECT_EQ(g_ram[PAD1_PRESSED], 0x01);
        std::vector<KMiss> m = neighbours();
        if (sound_missing && find(m, 0xD61D) >= 0) {
            EXPECT_LT(find(m, 0xD61D), find(m, 0x8009)) << "the upload jobs run before the sound";
        }
        expect_sound_ticks_in_bank5(m);
        EXPECT_EQ(g_current_bank, 12);
    }
}

TEST_F(NmiTest, FullPathHandshakeSpritesPpuSoundPads) {
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[NMI_READY] = 0;
    g_ram[OAM_DMA_REQUEST] = 1;
    run_nmi();
    EXPECT_EQ(g_frame_count, host_before + 1);
    EXPECT_EQ(g_ram[NMI_READY], 1);
    EXPECT_EQ(g_ram[OAM_DMA_REQUEST], 0);
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames_before + 1));
    EXPECT_EQ(0, memcmp(g_ppu_oam, &g_ram[OAM_SHADOW], 256)) << "sprite buffer copied to OAM";
    EXPECT_EQ(g_ram[XFER_QUEUE_RD], 6);
    EXPECT_EQ(g_ppu.mask, 0x1E);
    EXPECT_EQ(g_ppu.ctrl, 0x91);
    EXPECT_EQ(g_ppu.scroll_x, 0x37);
    // Pads read from the controller bytes of this frame.
    EXPECT_EQ(g_ram[PAD1_PREV], 0x01);
    EXPECT_EQ(g_ram[PAD1_HELD], PAD1);
    EXPECT_EQ(g_ram[PAD2_HELD], PAD2);
    EXPECT_EQ(g_ram[PAD1_PRESSED], 0x80);
    expect_sound_ticks_in_bank5(neighbours());
    EXPECT_EQ(g_current_bank, 12);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 12);
    // A, X, Y, then the interrupted bank, below the two interrupt frames.
    EXPECT_EQ(below_s(7), 0x11);
    EXPECT_EQ(below_s(8), 0x22);
    EXPECT_EQ(below_s(9), 12);
    EXPECT_EQ(g_timing.rti_target, 0x0000);

    // The next NMI before another wait is a lag frame.
    g_ram[PAD1_HELD] = 0;
    run_nmi();
    EXPECT_EQ(g_ram[PAD1_HELD], 0) << "no joypad read on the lag path";
}

// The status-bar split: PPUCTRL and scroll in force when the sprite-0 wait
// ends are captured by the PPU model as the status bar's, then the
// playfield's values follow.
TEST_F(NmiTest, StatusBarSplit) {
    struct Case {
        const char* name;
        uint8_t status_split, split_variant, shadow;
        uint8_t hud_ctrl;  // status bar's PPUCTRL & $38 as captured
        uint8_t ctrl;      // playfield PPUCTRL afterwards
    };
    const Case cases[] = {
        {"no split", 0xFF, 0, 0x98, 0x18, 0x99},  // the vertical blank's copy stays
        {"split, variant 0", 0x00, 0, 0x91, 0x10, 0x91},
        {"split, variant 1", 0x00, 1, 0x90, 0x00, 0x91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ram[NMI_DISPLAY_ON] = 1;
        g_ram[NMI_READY] = 0;
        g_ram[STATUS_SPLIT] = c.status_split;
        g_ram[SPLIT_VARIANT] = c.split_variant;
        g_ram[PPUCTRL_SHADOW] = c.shadow;
        g_ram[SCROLL_X] = 0x37;
        g_ram[SCROLL_NT] = 0x01;
        nes_write(0x2000, c.shadow);
        g_ppu.scroll_x_hud = 0x55;
        run_nmi();
        EXPECT_EQ(g_ppu.ctrl_hud, c.hud_ctrl);
        EXPECT_EQ(g_ppu.scroll_x_hud, 0);
        EXPECT_EQ(g_ppu.scroll_y_hud, 0);
        EXPECT_EQ(g_ppu.ctrl, c.ctrl);
        EXPECT_EQ(g_ppu.scroll_x, 0x37);
        EXPECT_EQ(g_ppu.scroll_y, 0);
    }
}

// An NMI that lands inside a main-side switch still maps the sound bank for
// its ticks and leaves the switch's bank mapped.
TEST_F(NmiTest, NmiInsideAMainSideSwitch) {
    g_ram[NMI_DISPLAY_ON] = 1;
    g_ram[NMI_READY] = 0;
    const uint64_t m0 = kernel_miss_mark();
    g_cpu.x = 6;
    kernel_vblank_after(20);  // inside the five PRG stores
    func_CC1A();
    kernel_vblank_far();
    EXPECT_EQ(g_ram[NMI_READY], 1) << "the full path ran";
    EXPECT_EQ(g_current_bank, 6);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 6);
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 0);
    if (sound_missing) {
        std::vector<KMiss> s = kernel_sound_misses_since(m0);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].bank, 5);
        EXPECT_EQ(s[1].bank, 5);
    }
}

// The lone RTI of the IRQ vector and the exit entered at its copy to Y.
TEST_F(NmiTest, ExitEntries) {
    g_cpu.s = 0xF0;
    g_ram[0x1F1] = 0xC3;  // status: N V Z C
    g_ram[0x1F2] = 0x34;
    g_ram[0x1F3] = 0x12;
    func_C9D5();
    EXPECT_EQ(g_timing.rti_target, 0x1234);
    EXPECT_EQ(g_cpu.s, 0xF3);
    EXPECT_EQ(cpu_flag_n(), 1);
    EXPECT_EQ(g_cpu.v, 1);
    EXPECT_EQ(cpu_flag_z(), 1);
    EXPECT_EQ(g_cpu.c, 1);

    // func_C9D1: A holds the saved Y; X and A are pulled, then the RTI.
    g_cpu.s = 0xF0;
    g_cpu.a = 0x77;
    g_ram[0x1F1] = 0x88;  // X
    g_ram[0x1F2] = 0x99;  // A
    g_ram[0x1F3] = 0x00;  // status
    g_ram[0x1F4] = 0x00;
    g_ram[0x1F5] = 0x00;
    func_C9D1();
    EXPECT_EQ(g_cpu.y, 0x77);
    EXPECT_EQ(g_cpu.x, 0x88);
    EXPECT_EQ(g_cpu.a, 0x99);
    EXPECT_EQ(g_cpu.s, 0xF5);
    EXPECT_EQ(g_timing.rti_target, 0x0000);
}

namespace {

// The cycles of the music tick and the effect tick from the machine's
// present state, with bank 5 mapped as the NMI maps it; the RAM is put back
// and the caller's bank mapped again afterwards.
uint32_t sound_tick_cycles() {
    std::vector<uint8_t> ram(g_ram, g_ram + sizeof g_ram);
    const int bank = g_current_bank;
    g_cpu.x = 5;
    func_CC1A();
    kernel_vblank_far();
    KCycles c;
    call_by_address(0x8009);
    call_by_address(0x8003);
    uint32_t n = c.elapsed();
    g_cpu.x = (uint8_t)bank;
    func_CC1A();
    memcpy(g_ram, ram.data(), ram.size());
    return n;
}

}  // namespace

// Cycle totals of the three paths with the one queued record of the fixture
// (the flush loop's back edges, the joypad read and the PPU work included),
// without the sound driver's two ticks: their own cycles, measured by
// running them from the same state with bank 5 mapped, are taken off. A
// JMP that leaves its routine costs 3 + 2: the display-off path has two,
// the lag path one.
TEST_F(NmiTest, EachPathChargesItsInstructions) {
    const struct {
        const char* name;
        uint8_t display_on, ready, records;
        uint32_t cycles;
    } cases[] = {
        {"display off", 0, 0, 1, 205},
        {"lag", 1, 1, 1, 558},
        {"full", 1, 0, 1, 979},
        {"full, two records", 1, 0, 2, 1087},
    };
    const uint8_t second[] = {0x02, 0x20, 0x60, 1, 2};
    memcpy(&g_ram[XFER_QUEUE + 6], second, sizeof second);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[NMI_DISPLAY_ON] = k.display_on;
        g_ram[NMI_READY] = k.ready;
        g_ram[DISPLAY_OFF_FRAMES] = 0;
        g_ram[OAM_DMA_REQUEST] = 0;
        g_ram[XFER_QUEUE_RD] = 0;
        g_ram[XFER_QUEUE_WR] = k.records == 1 ? 6 : 11;
        uint32_t sound = sound_missing ? 0 : sound_tick_cycles();
        kernel_vblank_far();
        KCycles c;
        func_NMI();
        EXPECT_EQ(c.elapsed() - sound, k.cycles);
        EXPECT_EQ(g_current_bank, 12);
    }
}
