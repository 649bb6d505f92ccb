// Reset and the video and sound set-up: the power-on and the soft reset run
// up to the game flow; the state is taken when the reset hands over (the
// game flow's entry returns while it is not built) or at the first host
// frame after the set-up turned NMIs on, whichever comes first.
#include <cstring>

#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

struct Snap {
    uint8_t ram[2048];
    uint8_t nt[0x800];
    uint8_t ppuctrl, ppumask;
    int bank;
    MapperState mapper;
    uint64_t frame_count;
    uint32_t cycles;
    bool stopped;
};
Snap s_snap;

void take_snap() {
    memcpy(s_snap.ram, g_ram, sizeof s_snap.ram);
    memcpy(s_snap.nt, g_ppu_nt, sizeof s_snap.nt);
    s_snap.ppuctrl = g_ppu.ctrl;
    s_snap.ppumask = g_ppu.mask;
    s_snap.bank = g_current_bank;
    mapper_get_state(&s_snap.mapper);
    s_snap.frame_count = g_frame_count;
    s_snap.cycles = runtime_cycle_budget_used();
}

// Runs `entry` until it returns or host frame `stop_frame` comes; returns
// the cycles charged until then.
uint32_t run_until_handover(void (*entry)(), int stop_frame = 1) {
    const uint32_t start = runtime_cycle_budget_used();
    kernel_stop_at_frame(stop_frame, take_snap);
    s_snap.stopped = false;
    try {
        entry();
    } catch (const KStop&) {
        s_snap.stopped = true;
    }
    kernel_stop_cleanup();
    kernel_trace_remove();
    if (!s_snap.stopped) take_snap();
    return s_snap.cycles - start;
}

void fill_ram() {
    for (int i = 0; i < 2048; i++) g_ram[i] = (uint8_t)(i * 13 + 7) | 1;
}

uint8_t filled(int i) { return (uint8_t)(i * 13 + 7) | 1; }

// Zero-page bytes the set-up and its callees leave non-zero.
int zp_after_setup(int a) {
    switch (a) {
    case 0x0A: return 0x90;  // ppuctrl_shadow, NMIs on
    case 0x0B: return 0x1E;  // ppumask_shadow
    case 0x11: return 14;    // saved_prg_bank
    case 0x1C: return 0x80;  // oam_flip, toggled by the sprite clear
    case 0x23: return 0x20;  // the nametable fill byte
    case 0x5A: return 0xFF;  // status_split: no split
    default: return 0;
    }
}

// What holds once the reset has handed over to the game flow.
void expect_handed_over(bool soft) {
    const Snap& s = s_snap;
    // The game flow's start may already have written its inventory bytes in
    // page 3 when it runs before the first frame.
    const bool flow_ran = s.stopped && g_dispatch_diag.last_addr != 0xDA6A;
    for (int a = 0; a < 0xFC; a++) EXPECT_EQ(s.ram[a], zp_after_setup(a)) << "RAM $" << std::hex << a;
    for (int a = 0xFC; a < 0x100; a++) EXPECT_EQ(s.ram[a], filled(a)) << "kept: RAM $" << std::hex << a;
    for (int a = 0x200; a < 0x800; a++) {
        if (flow_ran && a >= 0x3B0 && a < 0x3D0) continue;
        int want = (a >= 0x700 && (a & 3) == 0) ? 0xF0 : 0;
        EXPECT_EQ(s.ram[a], want) << "RAM $" << std::hex << a;
    }
    // The stack page is not cleared: bank bytes, pause_flag and the one push
    // of the set-up aside.
    EXPECT_EQ(s.ram[0x100], 14);
    EXPECT_EQ(s.ram[0x120], 0);
    for (int a = 0x101; a < 0x120; a++) EXPECT_EQ(s.ram[a], filled(a)) << "RAM $" << std::hex << a;
    for (int a = 0x182; a < 0x1F0; a++) EXPECT_EQ(s.ram[a], filled(a)) << "RAM $" << std::hex << a;

    EXPECT_EQ(s.bank, 14);
    EXPECT_EQ(s.mapper.mmc1_control, 0x0E);
    EXPECT_EQ(s.mapper.mmc1_prg, 14);
    EXPECT_EQ(s.ppuctrl, 0x90) << "NMIs on at the end";
    EXPECT_EQ(s.ppumask, 0x00);
    if (!soft) {
        EXPECT_EQ(s.frame_count, 0u) << "no host frame before the set-up's end";
    }
    // Both nametables tile $20, attribute bytes $55.
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < 0x400; i++)
            ASSERT_EQ(s.nt[t * 0x400 + i], i >= 0x3C0 ? 0x55 : 0x20) << "table " << t << " byte " << i;
}

class ResetTest : public KernelTest {};

}  // namespace

TEST_F(ResetTest, PowerOn) {
    const bool sound_missing = kernel_sound_driver_missing();
    fill_ram();
    const uint64_t mark = kernel_miss_mark();
    run_until_handover(func_RESET);
    expect_handed_over(false);
    if (sound_missing) {
        std::vector<KMiss> s = kernel_sound_misses_since(mark);
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[s.size() - 2].addr, 0x8006) << "stop first";
        EXPECT_EQ(s[s.size() - 2].bank, 5);
        EXPECT_EQ(s[s.size() - 1].addr, 0x8000) << "then reset";
        EXPECT_EQ(s[s.size() - 1].bank, 5);
    }
}

// The ending jumps to the reset with NMIs on, the display on and bank 12
// mapped; a vertical blank may come due before the reset turns NMIs off.
TEST_F(ResetTest, SoftReset) {
    struct Case {
        const char* name;
        int vblank_after;  // -1: none before the set-up
        int stop_frame;
    };
    const Case cases[] = {{"no frame during the reset", -1, 1}, {"a frame at its first instruction", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kernel_machine_start();
        kernel_bank_init();
        kernel_nmi_on();
        fill_ram();
        // An NMI before the reset turns NMIs off meets a zero page the game
        // could have left (no upload job pending); otherwise the whole of
        // RAM holds the fill pattern.
        if (c.vblank_after >= 0) memset(g_ram, 0, 0xFC);
        g_ram[BANK_SWITCH_LOCK] = 0;  // no switch in progress
        g_cpu.x = 12;
        func_CC1A();
        g_ram[NMI_DISPLAY_ON] = 1;
        g_ram[NMI_READY] = 1;
        g_ram[STATUS_SPLIT] = 0xFF;
        g_ram[XFER_QUEUE_WR] = g_ram[XFER_QUEUE_RD];
        g_cpu.s = 0x80;
        if (c.vblank_after >= 0) kernel_vblank_after(c.vblank_after);
        else kernel_vblank_far();
        run_until_handover(func_C913, c.stop_frame);
        expect_handed_over(true);
    }
}

// The two polling waits span between one and two frames: the first ends at
// the next vertical blank after the first status read, the second a whole
// frame later. Measured against a run that starts at the clear loop with
// the same frame phase as the reset reaches it.
TEST_F(ResetTest, VerticalBlankWaits) {
    const int phases[] = {0, 15000, 29700};
    for (int f0 : phases) {
        SCOPED_TRACE(testing::Message() << "frame cycles at the reset: " << f0);
        kernel_machine_start();
        runtime_set_vblank_state(f0, 0);
        const uint32_t whole = run_until_handover(func_C913);

        kernel_machine_start();
        g_cpu.a = 0;
        g_cpu.x = 0;
        g_cpu.s = 0xFF;
        runtime_set_vblank_state(14, 0);  // the phase at $C939 after the second wait
        const uint32_t tail = run_until_handover(func_C939);

        const int waits = (int)(whole - tail);
        // The phase at the clear loop varies by a few cycles with the charge
        // at which the second vertical blank comes due.
        EXPECT_GT(waits, 2 * TK_FRAME_CYCLES - f0);
        EXPECT_LE(waits, 2 * TK_FRAME_CYCLES - f0 + 40);
    }
}
