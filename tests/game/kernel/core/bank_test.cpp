// MMC1 bank switching: the working configuration, the switches' results and
// cycle costs, and the lock protocol with an NMI at every instruction
// boundary of a main-side switch.
#include "game/kernel/kernel.h"
#include "kernel_fixture.h"
#include "runtime/nes.h"
#include "game/ram.h"

namespace {

MapperState mapper() {
    MapperState m{};
    mapper_get_state(&m);
    return m;
}

// The mapper holds its working configuration with `bank` mapped and no
// partial serial write pending.
void expect_mapped(int bank) {
    MapperState m = mapper();
    EXPECT_EQ(g_current_bank, bank);
    EXPECT_EQ(m.mmc1_prg, bank);
    EXPECT_EQ(m.mmc1_control, 0x0E);
    EXPECT_EQ(m.mmc1_chr0, 0);
    EXPECT_EQ(m.mmc1_chr1, 0);
    EXPECT_EQ(m.mmc1_writes, 0);
}

// Base cycle costs of func_CC1A's instructions on its undisturbed path:
// STX abs, LDA #, STA zp, TXA, five STA abs with four LSR between, LDA zp,
// CMP #, BEQ, DEC zp, RTS.
const int CC1A_COSTS[] = {4, 2, 3, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 3, 2, 2, 5, 6};
constexpr int CC1A_INSTRS = sizeof CC1A_COSTS / sizeof CC1A_COSTS[0];
constexpr int CC1A_CHECK = 13;  // LDA $12, the lock check
constexpr int CC1A_DEC = 16;    // DEC $12

// Index of the instruction before which a vertical blank due after
// `cycles` falls.
int instr_at(int cycles) {
    int sum = 0;
    for (int k = 0; k < CC1A_INSTRS; k++) {
        sum += CC1A_COSTS[k];
        if (sum > cycles) return k;
    }
    return CC1A_INSTRS;
}

class BankTest : public KernelTest {};

}  // namespace

TEST_F(BankTest, InitialisationMapsBank14InTheWorkingConfiguration) {
    g_ram[BANK_SWITCH_LOCK] = 5;
    g_ram[CURRENT_PRG_BANK] = 3;
    kernel_vblank_far();
    func_CBBF();
    expect_mapped(14);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 14);
    EXPECT_EQ(g_ram[SAVED_PRG_BANK], 14);
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 0);
    EXPECT_EQ(g_cpu.x, 14);
    EXPECT_EQ(g_cpu.a, 1);
    // The bus now reads bank 14 at $8000.
    EXPECT_EQ(nes_read(0x8001), k_bank_byte(14, 1));
}

TEST_F(BankTest, MainSideSwitchResultsAndCost) {
    kernel_bank_init();
    g_cpu.x = 7;
    g_cpu.y = 0x5A;
    KCycles t;
    func_CC1A();
    EXPECT_EQ(t.elapsed(), 57u);
    expect_mapped(7);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 7);
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 0);
    EXPECT_EQ(g_cpu.a, 1);
    EXPECT_EQ(g_cpu.x, 7);
    EXPECT_EQ(g_cpu.y, 0x5A);
    EXPECT_EQ(cpu_flag_z(), 1);
    EXPECT_EQ(cpu_flag_n(), 0);
    EXPECT_EQ(g_cpu.c, 1);
    EXPECT_EQ(nes_read(0x8002), k_bank_byte(7, 2));
}

TEST_F(BankTest, NmiSideSwitchByLockState) {
    struct Case {
        uint8_t lock_in, lock_out, bank;
    };
    const Case cases[] = {{0, 0, 5}, {1, 2, 12}, {2, 3, 3}, {0xFF, 0x00, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << int(c.lock_in));
        kernel_bank_init();
        // With a main-side switch in progress, a partial write stands in the
        // shift register: the reset path must discard it.
        if (c.lock_in != 0) {
            nes_write(0xFFFF, 1);
            nes_write(0xFFFF, 1);
        }
        g_ram[BANK_SWITCH_LOCK] = c.lock_in;
        g_cpu.x = c.bank;
        g_cpu.y = 0x33;
        KCycles t;
        func_CC85();
        if (c.lock_in == 0) {
            EXPECT_EQ(t.elapsed(), 45u);
        }
        expect_mapped(c.bank);
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], c.bank);
        EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], c.lock_out);
        EXPECT_EQ(g_cpu.a, c.bank >> 4);
        EXPECT_EQ(g_cpu.x, c.bank);
        EXPECT_EQ(g_cpu.y, 0x33);
    }
}

TEST_F(BankTest, SaveAndRestoreKeepOneSlot) {
    kernel_bank_init();
    g_cpu.x = 4;
    func_CC15();
    expect_mapped(4);
    EXPECT_EQ(g_ram[SAVED_PRG_BANK], 14);
    func_CCE7();
    expect_mapped(14);
    EXPECT_EQ(g_cpu.x, 14);
    EXPECT_EQ(g_cpu.a, 1);

    // A second save before the restore loses the first saved bank.
    g_cpu.x = 4;
    func_CC15();
    g_cpu.x = 6;
    func_CC15();
    func_CCE7();
    expect_mapped(4);
    EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 4);
}

// An NMI (display-off path: two NMI-side switches around the sound ticks)
// before each instruction of a main-side switch in turn.
TEST_F(BankTest, LockRaceWithAnNmiAtEveryInstructionBoundary) {
    const bool sound_missing = kernel_sound_driver_missing();
    int total = 0;
    for (int c : CC1A_COSTS) total += c;
    for (int j = 0; j < total; j++) {
        const int k = instr_at(j);
        SCOPED_TRACE(testing::Message() << "NMI before instruction " << k << " (after " << j << " cycles)");
        kernel_bank_init();
        kernel_nmi_on();
        g_ram[NMI_DISPLAY_ON] = 0;  // display-off path
        const uint8_t frames = g_ram[FRAME_COUNTER];
        const uint64_t mark = kernel_miss_mark();
        g_cpu.x = 3;
        kernel_vblank_after(j);
        func_CC1A();
        kernel_vblank_far();

        EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames + 1)) << "the NMI ran once";
        expect_mapped(3);
        EXPECT_EQ(g_ram[CURRENT_PRG_BANK], 3);
        EXPECT_EQ(g_cpu.x, 3);
        const bool after_check = k > CC1A_CHECK && k <= CC1A_DEC;
        EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], after_check ? 2 : 0);
        if (sound_missing) {
            std::vector<KMiss> s = kernel_sound_misses_since(mark);
            ASSERT_EQ(s.size(), 2u);
            EXPECT_EQ(s[0].addr, 0x8009);
            EXPECT_EQ(s[0].bank, 5);
            EXPECT_EQ(s[1].addr, 0x8003);
            EXPECT_EQ(s[1].bank, 5);
        }
    }
}

// The companions that switch through the same code: an NMI anywhere inside
// them still leaves the requested bank mapped.
TEST_F(BankTest, SaveAndRestoreSurviveAnNmiAnywhere) {
    for (int which = 0; which < 2; which++) {
        for (int j = 0; j < 70; j++) {
            SCOPED_TRACE(testing::Message() << (which ? "func_CCE7" : "func_CC15") << " NMI after " << j);
            kernel_bank_init();
            kernel_nmi_on();
            g_ram[NMI_DISPLAY_ON] = 0;
            g_ram[SAVED_PRG_BANK] = 9;
            g_cpu.x = 2;
            kernel_vblank_after(j);
            if (which == 0) func_CC15();
            else func_CCE7();
            kernel_vblank_far();
            const int want = which ? 9 : 2;
            expect_mapped(want);
            EXPECT_EQ(g_ram[CURRENT_PRG_BANK], want);
            EXPECT_EQ(g_ram[SAVED_PRG_BANK], which ? 9 : 14);
            EXPECT_TRUE(g_ram[BANK_SWITCH_LOCK] == 0 || g_ram[BANK_SWITCH_LOCK] == 2);
        }
    }
}

// The lock left at 2 by an NMI between the check and the decrement makes
// the next NMI take the reset path twice (lock 4); the next main-side
// switch clears it.
TEST_F(BankTest, LeftoverLockIsClearedByTheNextMainSideSwitch) {
    kernel_bank_init();
    kernel_nmi_on();
    g_ram[NMI_DISPLAY_ON] = 0;
    int before_cmp = 0;
    for (int k = 0; k <= CC1A_CHECK; k++) before_cmp += CC1A_COSTS[k];
    g_cpu.x = 8;
    kernel_vblank_after(before_cmp);
    func_CC1A();
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 2);
    expect_mapped(8);

    const uint8_t frames = g_ram[FRAME_COUNTER];
    kernel_vblank_after(3);  // due at the compare after the first load
    func_CA2E();             // waits through the next NMI
    EXPECT_EQ(g_ram[FRAME_COUNTER], (uint8_t)(frames + 1));
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 4);
    expect_mapped(8);

    kernel_vblank_far();
    g_cpu.x = 10;
    func_CC1A();
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 0);
    expect_mapped(10);
}

TEST_F(BankTest, LoneEntries) {
    kernel_bank_init();
    // func_CCE6 is the RTS alone.
    g_cpu.a = 0x42;
    g_cpu.x = 0x07;
    KCycles t;
    func_CCE6();
    EXPECT_EQ(t.elapsed(), 6u);
    EXPECT_EQ(g_cpu.a, 0x42);
    expect_mapped(14);

    // func_CC0D: two CHR-1 stores with one shift between them.
    g_cpu.a = 0x02;
    func_CC0D();
    MapperState m = mapper();
    EXPECT_EQ(m.mmc1_writes, 2);
    EXPECT_EQ(m.mmc1_shift, 0x14);  // bits 0 then 1, shifted in from the top
    EXPECT_EQ(g_cpu.a, 0x01);
}

namespace {
// Stands in for the host frame: an NMI-side switch that only bumps the lock
// and runs no instruction, so that only the main side's cycles count.
void bump_lock_frame() {
    if (g_ram[BANK_SWITCH_LOCK] != 0) g_ram[BANK_SWITCH_LOCK]++;
}
}  // namespace

// One retry: the first pass up to the check (42 cycles after the store of
// current_prg_bank), the 99-cycle set-up path, then a whole second pass.
TEST_F(BankTest, OneRetryCost) {
    kernel_bank_init();
    kernel_nmi_on();
    runtime_set_vblank_callback(bump_lock_frame);
    g_cpu.x = 11;
    kernel_vblank_after(10);  // inside the PRG stores
    KCycles t;
    func_CC1A();
    runtime_set_vblank_callback(nullptr);
    kernel_vblank_far();
    EXPECT_EQ(t.elapsed(), 4u + 42u + 99u + 53u);
    EXPECT_EQ(g_ram[BANK_SWITCH_LOCK], 0);
    expect_mapped(11);
}
