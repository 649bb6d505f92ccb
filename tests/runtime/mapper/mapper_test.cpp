// Mapper register models: MMC1 serial loading, MMC3 windows and IRQ counter,
// GxROM, the PRG windows, bank folding and the state record.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/cartridge.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"

namespace {

// PRG image whose 8 KB bank k holds k in every byte but the last, which
// holds k | $80 (so both halves of a 16 KB bank can be told apart).
std::vector<uint8_t> prg_image(int banks16) {
    std::vector<uint8_t> prg((size_t)banks16 * 0x4000);
    for (int k = 0; k < banks16 * 2; ++k) {
        memset(&prg[(size_t)k * 0x2000], k, 0x2000);
        prg[(size_t)k * 0x2000 + 0x1FFF] = (uint8_t)(k | 0x80);
    }
    return prg;
}

// CHR image whose 1 KB bank k holds k in every byte.
std::vector<uint8_t> chr_image(int banks8) {
    std::vector<uint8_t> chr((size_t)banks8 * 0x2000);
    for (int k = 0; k < banks8 * 8; ++k) memset(&chr[(size_t)k * 0x400], k, 0x400);
    return chr;
}

// Five serial MMC1 writes of a 5-bit value to the register at addr.
void mmc1_load(uint16_t addr, uint8_t v) {
    for (int i = 0; i < 5; ++i) mapper_write(addr, (uint8_t)((v >> i) & 1));
}

// The 16 KB bank number shown at addr (PRG bytes name their 8 KB bank).
int bank16_at(uint16_t addr) { return mapper_peek_prg(addr) / 2; }

struct MapperTest : ::testing::Test {
    std::vector<uint8_t> prg = prg_image(16);
    void SetUp() override {
        mapper_set_chr_callback(nullptr, nullptr);
        memset(g_chr_ram, 0, sizeof g_chr_ram);
    }
};

TEST_F(MapperTest, Mmc1SerialWritesLoadRegisterAndResetDiscardsPartialValue) {
    mapper_init(prg.data(), 16, 1, 0);
    mmc1_load(0x8000, 0x0E);  // PRG mode 3, vertical mirroring
    for (int i = 0; i < 4; ++i) mapper_write(0xE000, 1);
    mapper_write(0xE000, 0x80);  // reset: the four bits are dropped
    mmc1_load(0xE000, 0x05);
    EXPECT_EQ(g_current_bank, 5);
    EXPECT_EQ(bank16_at(0x8000), 5);
    EXPECT_EQ(bank16_at(0xC000), 15);
    MapperState st;
    mapper_get_state(&st);
    EXPECT_EQ(st.mmc1_shift, 0x10);
    EXPECT_EQ(st.mmc1_writes, 0);
}

TEST_F(MapperTest, Mmc1ControlTakesEffectAtNextPrgWrite) {
    mapper_init(prg.data(), 16, 1, 0);  // horizontal from the header
    EXPECT_EQ(mapper_get_mirroring(), 3);
    mmc1_load(0x8000, 0x0E);
    EXPECT_EQ(g_current_bank, 0);
    EXPECT_EQ(mapper_get_mirroring(), 3);
    mmc1_load(0xE000, 3);
    EXPECT_EQ(g_current_bank, 3);
    EXPECT_EQ(mapper_get_mirroring(), 2);
}

TEST_F(MapperTest, Mmc1PrgModes) {
    struct Case { uint8_t control; uint8_t prg; int bank; };
    const Case cases[] = {
        {0x00, 0x13, 2}, {0x04, 0x13, 2},  // 32 KB modes: even bank, bit 4 ignored
        {0x08, 0x13, 0},                   // mode 2: bank 0 at $8000
        {0x0C, 0x13, 3},                   // mode 3: 16 KB bank
    };
    for (const Case& c : cases) {
        mapper_init(prg.data(), 16, 1, 0);
        mmc1_load(0xE000, 7);  // move away from bank 0 first
        mmc1_load(0x8000, c.control);
        mmc1_load(0xE000, c.prg);
        EXPECT_EQ(g_current_bank, c.bank) << "control " << int(c.control);
        EXPECT_EQ(bank16_at(0x8000), c.bank);
        EXPECT_EQ(bank16_at(0xFFFE), 15) << "fixed window shows the last bank";
    }
}

TEST_F(MapperTest, Mmc1ResetSetsPrgModeWithoutMovingWindow) {
    mapper_init(prg.data(), 16, 1, 0);
    mmc1_load(0x8000, 0x00);  // 32 KB mode
    mmc1_load(0xE000, 0x05);
    EXPECT_EQ(g_current_bank, 4);
    mapper_write(0x8000, 0x80);
    EXPECT_EQ(g_current_bank, 4);
    mmc1_load(0xE000, 0x05);  // mode 3 now
    EXPECT_EQ(g_current_bank, 5);
}

TEST_F(MapperTest, Mmc1BankBeyondImageIsFoldedIntoIt) {
    std::vector<uint8_t> small = prg_image(4);
    mapper_init(small.data(), 4, 1, 0);
    mmc1_load(0x8000, 0x0E);
    mmc1_load(0xE000, 14);
    EXPECT_EQ(g_current_bank, 2);
    EXPECT_EQ(bank16_at(0x8000), 2);
    // A bank set from outside (debug tools) is folded by the window too.
    mapper_set_bank(9);
    EXPECT_EQ(mapper_get_switchable_bank(), small.data() + 1 * 0x4000);
}

TEST_F(MapperTest, Mmc1ChrRegistersWithoutChrRomChangeOnlyRegisters) {
    mapper_init(prg.data(), 16, 1, 0);
    g_chr_ram[0] = 0xAB;
    mmc1_load(0xA000, 3);
    mmc1_load(0xC000, 5);
    MapperState st;
    mapper_get_state(&st);
    EXPECT_EQ(st.mmc1_chr0, 3);
    EXPECT_EQ(st.mmc1_chr1, 5);
    EXPECT_EQ(g_chr_ram[0], 0xAB);
}

TEST_F(MapperTest, Mmc1ChrRomBanksAndCallback) {
    std::vector<uint8_t> chr = chr_image(4);  // 1 KB banks 0-31
    static int calls;
    calls = 0;
    mapper_set_chr_callback([](uint8_t* data, int len, void*) {
        EXPECT_EQ(data, g_chr_ram);
        EXPECT_EQ(len, 8192);
        ++calls;
    }, nullptr);
    mapper_init(prg.data(), 16, 1, 0);
    mapper_init_chr(chr.data(), 4);
    EXPECT_EQ(calls, 1);
    // Reset control $1C: 4 KB mode, both halves show the first 4 KB.
    EXPECT_EQ(g_chr_ram[0x0000], 0);
    EXPECT_EQ(g_chr_ram[0x1000], 0);
    mmc1_load(0xC000, 3);  // 4 KB bank 3 = 1 KB banks 12-15 at $1000
    EXPECT_EQ(g_chr_ram[0x1000], 12);
    mmc1_load(0x8000, 0x0C);  // 8 KB mode: bank chr0 >> 1
    // CHR0 values whose half is not their remainder by the 4 banks.
    const struct {
        uint8_t chr0;
        int bank8;
    } cases[] = {{2, 1}, {6, 3}};
    for (const auto& k : cases) {
        mmc1_load(0xA000, k.chr0);
        EXPECT_EQ(g_chr_ram[0x0000], 8 * k.bank8) << "CHR0 " << (int)k.chr0;
        EXPECT_EQ(g_chr_ram[0x1FFF], 8 * k.bank8 + 7) << "CHR0 " << (int)k.chr0;
    }
    EXPECT_EQ(calls, 5);
}

TEST_F(MapperTest, Mmc3PrgModesSwapWindows) {
    mapper_init(prg.data(), 16, 4, 0);  // 32 x 8 KB
    mapper_write(0x8000, 6);
    mapper_write(0x8001, 9);
    mapper_write(0x8000, 7);
    mapper_write(0x8001, 33);  // folded: 33 mod 32 = 1
    EXPECT_EQ(mapper_peek_prg(0x8000), 9);
    EXPECT_EQ(mapper_peek_prg(0xA000), 1);
    EXPECT_EQ(mapper_peek_prg(0xC000), 30);
    EXPECT_EQ(mapper_peek_prg(0xFFFF), 31 | 0x80);
    EXPECT_EQ(g_current_bank, 4);
    mapper_write(0x8000, 0x40 | 7);  // bit 6 set
    EXPECT_EQ(mapper_peek_prg(0x8000), 30);
    EXPECT_EQ(mapper_peek_prg(0xA000), 1);
    EXPECT_EQ(mapper_peek_prg(0xC000), 9);
    EXPECT_EQ(mapper_peek_prg(0xE000), 31);
    EXPECT_EQ(g_current_bank, 4);
}

TEST_F(MapperTest, Mmc3IrqCounter) {
    mapper_init(prg.data(), 16, 4, 0);
    // Latch 0 with IRQ enabled: due on every clock until $E000 disables it.
    mapper_write(0xC000, 0);
    mapper_write(0xC001, 0);
    mapper_write(0xE001, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mapper_clock_scanline(), 1);
    mapper_write(0xE000, 0);
    EXPECT_EQ(mapper_clock_scanline(), 0);
    // Latch 3: reload, then down to 0 on the fourth clock.
    mapper_write(0xC000, 3);
    mapper_write(0xC001, 0);
    mapper_write(0xE001, 0);
    int fired[5];
    for (int& f : fired) f = mapper_clock_scanline();
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 0);
    EXPECT_EQ(fired[2], 0);
    EXPECT_EQ(fired[3], 1);
    EXPECT_EQ(fired[4], 0);  // reloaded from the latch
}

TEST_F(MapperTest, Mmc3MirroringAndChrBanks) {
    std::vector<uint8_t> chr = chr_image(4);  // 32 x 1 KB
    mapper_init(prg.data(), 16, 4, 1);
    mapper_init_chr(chr.data(), 4);
    mapper_write(0xA000, 1);
    EXPECT_EQ(mapper_get_mirroring(), 3);
    mapper_write(0xA000, 0);
    EXPECT_EQ(mapper_get_mirroring(), 2);
    int count = 0;
    mapper_get_a000_debug(&count, nullptr, nullptr);
    EXPECT_EQ(count, 2);
    const uint8_t regs[6] = {5, 8, 20, 21, 22, 40};  // R0 odd: 2 KB banks ignore bit 0
    for (int r = 0; r < 6; ++r) {
        mapper_write(0x8000, (uint8_t)r);
        mapper_write(0x8001, regs[r]);
    }
    EXPECT_EQ(g_chr_ram[0x0000], 4);
    EXPECT_EQ(g_chr_ram[0x0400], 5);
    EXPECT_EQ(g_chr_ram[0x0800], 8);
    EXPECT_EQ(g_chr_ram[0x1000], 20);
    EXPECT_EQ(g_chr_ram[0x1C00], 40 % 32);
    mapper_write(0x8000, 0x80);  // CHR mode swap
    EXPECT_EQ(g_chr_ram[0x0000], 20);
    EXPECT_EQ(g_chr_ram[0x1000], 4);
    EXPECT_EQ(g_chr_ram[0x1800], 8);
    uint8_t got[6], sel = 0;
    mapper_get_mmc3_chr_regs(got, &sel);
    EXPECT_EQ(got[5], 40);
    EXPECT_EQ(sel, 0x80);
}

TEST_F(MapperTest, GxromBanks) {
    std::vector<uint8_t> chr = chr_image(4);
    mapper_init(prg.data(), 16, 66, 0);
    EXPECT_EQ(g_current_bank, 14);
    mapper_init_chr(chr.data(), 4);
    mapper_write(0x8000, 0x31);
    EXPECT_EQ(g_current_bank, 6);
    EXPECT_EQ(bank16_at(0x8000), 6);
    EXPECT_EQ(bank16_at(0xC000), 7);
    EXPECT_EQ(g_chr_ram[0], 8);  // 8 KB CHR bank 1
}

TEST_F(MapperTest, GxromWithOneBankShowsItInBothWindows) {
    std::vector<uint8_t> one = prg_image(1);
    mapper_init(one.data(), 1, 66, 0);
    EXPECT_EQ(g_current_bank, 0);
    EXPECT_EQ(mapper_get_switchable_bank(), one.data());
    EXPECT_EQ(mapper_get_fixed_bank(), one.data());
    mapper_write(0x8000, 0x30);
    EXPECT_EQ(mapper_get_fixed_bank(), one.data());
}

TEST_F(MapperTest, NromAndUnmodelledMappersIgnoreWrites) {
    mapper_init(prg.data(), 2, 0, 0);
    mapper_write(0x8000, 0x01);
    mapper_write(0xFFFF, 0x80);
    EXPECT_EQ(g_current_bank, 0);
    EXPECT_EQ(bank16_at(0x8000), 0);
    EXPECT_EQ(bank16_at(0xC000), 1);
    mapper_init(prg.data(), 16, 7, 0);
    mapper_write(0x8000, 0x05);
    EXPECT_EQ(bank16_at(0xC000), 15);
}

TEST_F(MapperTest, ImageWithoutPrgIsRefused) {
    mapper_init(nullptr, 16, 1, 0);
    EXPECT_EQ(mapper_get_switchable_bank(), nullptr);
    EXPECT_EQ(mapper_get_fixed_bank(), nullptr);
    EXPECT_EQ(mapper_peek_prg(0x8000), 0);
    mapper_init(prg.data(), 0, 1, 0);
    EXPECT_EQ(mapper_get_fixed_bank(), nullptr);
    mmc1_load(0xE000, 3);  // no crash, no window
    EXPECT_EQ(mapper_get_switchable_bank(), nullptr);
}

TEST_F(MapperTest, StateRoundTripAndDamagedRecord) {
    mapper_init(prg.data(), 16, 1, 0);
    mmc1_load(0x8000, 0x0E);
    mmc1_load(0xE000, 9);
    mapper_write(0xA000, 1);  // two bits into the shift register
    mapper_write(0xA000, 1);
    MapperState saved;
    memset(&saved, 0xEE, sizeof saved);
    mapper_get_state(&saved);
    EXPECT_EQ(saved.reserved0[0] | saved.reserved0[2] | saved.reserved1, 0) << "reserved bytes come out zero";

    mapper_init(prg.data(), 16, 1, 1);
    mapper_set_state(&saved);
    MapperState back;
    memset(&back, 0xEE, sizeof back);
    mapper_get_state(&back);
    EXPECT_EQ(memcmp(&saved, &back, sizeof saved), 0);
    EXPECT_EQ(g_current_bank, 9);
    EXPECT_EQ(mapper_get_mirroring(), 2);
    // The remaining three bits complete the interrupted serial load.
    for (int i = 0; i < 3; ++i) mapper_write(0xA000, 0);
    mapper_get_state(&back);
    EXPECT_EQ(back.mmc1_chr0, 3);

    MapperState bad = saved;
    bad.current_bank = 40;
    bad.mirroring = 7;
    bad.mmc1_writes = 1000;
    bad.reserved0[1] = bad.reserved1 = 0x55;
    mapper_set_state(&bad);
    EXPECT_EQ(g_current_bank, 40 % 16);
    EXPECT_EQ(mapper_get_mirroring(), 3);
    mapper_get_state(&back);
    EXPECT_EQ(back.mmc1_writes, 0);
    EXPECT_EQ(back.current_bank, 40 % 16);
    EXPECT_EQ(back.reserved0[1] | back.reserved1, 0) << "reserved bytes are not taken over";
}

TEST_F(MapperTest, Mmc3StateRestoreReappliesWindows) {
    mapper_init(prg.data(), 16, 4, 0);
    mapper_write(0x8000, 6);
    mapper_write(0x8001, 11);
    MapperState st;
    mapper_get_state(&st);
    mapper_init(prg.data(), 16, 4, 0);
    EXPECT_EQ(mapper_peek_prg(0x8000), 0);
    mapper_set_state(&st);
    EXPECT_EQ(mapper_peek_prg(0x8000), 11);
    EXPECT_EQ(g_current_bank, 5);
}

TEST_F(MapperTest, TraceFileRecordsBankChanges) {
    // The trace goes to C:/temp/mapper_trace.csv, which is the system's
    // temporary directory, when that file is there: point that at a scratch
    // directory holding one.
    std::string dir = tk_temp_dir();
    const char* env = getenv("TMPDIR");
    std::string old_tmpdir = env ? env : "";
    ASSERT_EQ(setenv("TMPDIR", dir.c_str(), 1), 0);
    tk_write_file(dir + "/mapper_trace.csv", {});  // the trace runs when its file is there
    mapper_init(prg.data(), 16, 1, 0);
    mmc1_load(0x8000, 0x0E);
    mmc1_load(0xE000, 3);
    mmc1_load(0xE000, 3);  // same bank: no line
    std::string mmc1 = tk_read_text(dir + "/mapper_trace.csv");
    std::vector<uint8_t> gx = prg_image(8);
    mapper_init(gx.data(), 8, 66, 0);
    mapper_write(0x8000, 0x10);
    std::string text = tk_read_text(dir + "/mapper_trace.csv");
    mapper_init(prg.data(), 16, 1, 0);  // reopens (truncates) the trace
    if (env)
        setenv("TMPDIR", old_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(mmc1.substr(0, 20), "EVENT,bank,PC,FRAME\n");
    size_t at = mmc1.find("BANK_SWITCH,bank=3,PC=?,F=");
    EXPECT_NE(at, std::string::npos) << mmc1;
    EXPECT_EQ(mmc1.find("BANK_SWITCH", at + 1), std::string::npos) << mmc1;
    EXPECT_NE(text.find("GXROM_PRG,bank32k=1,bank16k=2,F="), std::string::npos) << text;
}

}  // namespace
