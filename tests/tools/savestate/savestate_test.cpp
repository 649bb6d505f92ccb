// Save states: the file image field by field, the round trip, and the
// refusals that must leave the running machine untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/cartridge.h"
#include "base/file_write.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/snapshot.h"
#include "tools/savestate.h"


namespace {

// Reads a little-endian 32-bit value from the four bytes at off, so bytes 08 00 00 00 give 8. The
// top byte is cast to uint32_t before the shift by 24 so that a byte of 0x80 or more does not go
// through a signed int. The caller must keep off + 3 inside the vector.
uint32_t get32(const std::vector<uint8_t>& f, size_t off) {
    return f[off] | (f[off + 1] << 8) | (f[off + 2] << 16) | ((uint32_t)f[off + 3] << 24);
}

// Feeds v to the mapper one bit per write, lowest bit first, five writes in all. Its callers'
// values are later read back from the mapper block of the file (0x0E at m + 12, the bank at m +
// 16).
void mmc1_load(uint16_t addr, uint8_t v) {
    for (int i = 0; i < 5; ++i) mapper_write(addr, (uint8_t)((v >> i) & 1));
}

// Everything a state holds, plus the things it must not touch.
struct MachineImage {
    // Everything nes_snapshot_capture records. The CPU, memories, PPU registers, bank and frame
    // are compared field by field in expect_same.
    NesSnapshot snap;
    MapperState mapper;
    uint16_t ppuaddr;
    uint8_t latch;
    // Not part of a state: the round trip sets it after saving and expects the load to leave it
    // alone.
    uint8_t oamaddr;
};

// Captures the live machine into a fresh image, so a test can hold a before and an after and
// compare them.
std::unique_ptr<MachineImage> take_image() {
    std::unique_ptr<MachineImage> m(new MachineImage());
    nes_snapshot_capture(&m->snap);
    // expect_same compares the mapper struct with memcmp, so every byte, padding included, is set
    // before the getter fills the fields.
    memset(&m->mapper, 0, sizeof m->mapper);
    mapper_get_state(&m->mapper);
    m->ppuaddr = g_ppu.addr;
    m->latch = (uint8_t)g_ppu.latch;
    m->oamaddr = g_ppu.oamaddr;
    return m;
}

void expect_same(const MachineImage& a, const MachineImage& b) {
    // 11 bytes, as many as the CPU block of the file takes (offsets 5 to 15).
    EXPECT_EQ(memcmp(a.snap.cpu, b.snap.cpu, 11), 0);
    EXPECT_EQ(nes_snapshot_compare(&a.snap, &b.snap, nullptr, 0), 0);
    EXPECT_EQ(memcmp(a.snap.chr, b.snap.chr, sizeof a.snap.chr), 0);
    EXPECT_EQ(a.snap.ppu.ctrl, b.snap.ppu.ctrl);
    EXPECT_EQ(a.snap.ppu.mask, b.snap.ppu.mask);
    EXPECT_EQ(a.snap.ppu.status, b.snap.ppu.status);
    EXPECT_EQ(a.snap.ppu.scroll_x, b.snap.ppu.scroll_x);
    EXPECT_EQ(a.snap.ppu.scroll_y, b.snap.ppu.scroll_y);
    EXPECT_EQ(a.snap.bank, b.snap.bank);
    EXPECT_EQ(a.snap.frame, b.snap.frame);
    // Byte-wise, which is why take_image zeroes the struct first.
    EXPECT_EQ(memcmp(&a.mapper, &b.mapper, sizeof a.mapper), 0);
    EXPECT_EQ(a.ppuaddr, b.ppuaddr);
    EXPECT_EQ(a.latch, b.latch);
    EXPECT_EQ(a.oamaddr, b.oamaddr);
}

// A machine with something distinct in every saved field.
void scramble(uint8_t seed) {
    // Each register gets its own offset from seed, so a load that swapped two of them would show.
    g_cpu.a = seed; g_cpu.x = seed + 1; g_cpu.y = seed + 2; g_cpu.s = seed + 3; g_cpu.p = seed + 4;
    // Flags are set to a mix of 0 and 1, and the carry follows the seed's parity, so seeds 1 and 2
    // differ in it.
    cpu_set_flag_n(1); g_cpu.v = 0; g_cpu.d = 1; g_cpu.i = 0; cpu_set_flag_z(1); g_cpu.c = seed & 1;
    // Each region gets its own multiplier. The value wraps to 8 bits, so with seed 3, byte 40 of
    // RAM is (280 + 3) & 0xFF = 27.
    for (int i = 0; i < TK_RAM_SIZE; ++i) g_ram[i] = (uint8_t)(i * 7 + seed);
    for (int i = 0; i < TK_CHR_RAM_SIZE; ++i) g_chr_ram[i] = (uint8_t)(i * 3 + seed);
    for (int i = 0; i < TK_OAM_SIZE; ++i) g_ppu_oam[i] = (uint8_t)(i + seed);
    for (int i = 0; i < TK_PAL_SIZE; ++i) g_ppu_pal[i] = (uint8_t)(i * 5 + seed);
    for (int i = 0; i < TK_NT_SIZE; ++i) g_ppu_nt[i] = (uint8_t)(i * 11 + seed);
    g_ppu.ctrl = seed ^ 0x90; g_ppu.mask = seed ^ 0x1E; g_ppu.status = seed ^ 0x80;
    g_ppu.scroll_x = seed + 9; g_ppu.scroll_y = seed + 10;
    // For seed 3 this is 0x2009, stored low byte first at offsets 14645 and 14646.
    g_ppu.addr = (uint16_t)(0x2000 + seed * 3);
    g_ppu.latch = seed & 1;
    mmc1_load(0x8000, 0x0E);
    // The PRG image has 8 banks, so seed % 8 keeps the bank in range: seed 3 gives 3, seed 5 gives
    // 5, seed 4 gives 4, as the tests below expect.
    mmc1_load(0xE000, (uint8_t)(seed % 8));
    // Left unfinished on purpose: the file layout test expects the serial state of one bit (0x18
    // at m + 4).
    mapper_write(0xA000, 1);  // a serial load in progress
    // More than 32 bits (0x123456789 for seed 0), so all 8 bytes of the frame field carry data.
    g_frame_count = 1000ull * seed + 0x123456789ull;
}

// Each test gets its own temporary directory and an 8-bank, 16 KiB-per-bank PRG image of zeros.
struct SaveStateTest : ::testing::Test {
    std::string dir = tk_temp_dir();
    std::vector<uint8_t> prg = std::vector<uint8_t>(8 * 0x4000, 0);
    // The mapper keeps pointers into prg (the last test compares the switchable bank with
    // prg.data()), so prg must live as long as the test.
    void SetUp() override { mapper_init(prg.data(), 8, 1, 0); }
};

TEST_F(SaveStateTest, FileLayoutAtItsOffsets) {
    scramble(3);
    std::string path = dir + "/a.sav";
    ASSERT_EQ(savestate_save(path.c_str()), 1);
    std::vector<uint8_t> f = tk_read_file(path);
    // 5 header + 11 CPU + 2048 RAM + 8192 CHR + 256 OAM + 32 palette + 4096 nametables + 9 PPU +
    // 44 mapper + 8 frame = 14701.
    ASSERT_EQ(f.size(), 14701u);
    // Four magic bytes, then version 1.
    EXPECT_EQ(memcmp(f.data(), "TKSV\x01", 5), 0);
    EXPECT_EQ(f[5], g_cpu.a);
    EXPECT_EQ(f[15], g_cpu.c);
    EXPECT_EQ(memcmp(&f[16], g_ram, 2048), 0);
    EXPECT_EQ(memcmp(&f[2064], g_chr_ram, 8192), 0);
    EXPECT_EQ(memcmp(&f[10256], g_ppu_oam, 256), 0);
    EXPECT_EQ(memcmp(&f[10512], g_ppu_pal, 32), 0);
    EXPECT_EQ(memcmp(&f[10544], g_ppu_nt, 4096), 0);
    EXPECT_EQ(f[14640], g_ppu.ctrl);
    EXPECT_EQ(f[14644], g_ppu.scroll_y);
    // The PPU address is little-endian.
    EXPECT_EQ(f[14645] | (f[14646] << 8), g_ppu.addr);
    // The latch: seed 3 & 1 = 1.
    EXPECT_EQ(f[14647], 1);
    EXPECT_EQ(f[14648], 1);
    // Start of the 44-byte mapper block; the frame counter follows at m + 44 = 14693.
    const size_t m = 14649;
    // Mapper number 1; the bad-files test rewrites it to 4 and expects "Mapper mismatch".
    EXPECT_EQ(get32(f, m), 1u);
    EXPECT_EQ(f[m + 4], 0x18) << "shift register after one serial bit";
    EXPECT_EQ(f[m + 5] | f[m + 6] | f[m + 7] | f[m + 35], 0) << "reserved bytes are zero";
    EXPECT_EQ(get32(f, m + 8), 1u);
    EXPECT_EQ(f[m + 12], 0x0E);
    // The bank, 3 % 8 = 3 for seed 3.
    EXPECT_EQ(get32(f, m + 16), 3u);
    // The field the bad-files test sets to 4 and expects "Bad mirroring".
    EXPECT_EQ(get32(f, m + 20), 2u);
    uint64_t frame = 0;
    // Eight little-endian bytes, built up from the highest byte down.
    for (int i = 7; i >= 0; --i) frame = (frame << 8) | f[14693 + i];
    EXPECT_EQ(frame, g_frame_count);
}

// The whole file of one fixed machine, byte for byte: a state file written
// by an earlier build must stay one this build writes (and so reads back
// the same way). The figure is the file's 64-bit FNV-1a hash.
TEST_F(SaveStateTest, FileOfAFixedMachineIsByteForByteTheKnownOne) {
    for (uint8_t seed : {3, 200}) {
        SCOPED_TRACE((int)seed);
        // Resets the mapper for each seed. scramble leaves a serial load half done, so without the
        // reset the second seed's five-bit loads would start one bit off and write other
        // registers.
        mapper_init(prg.data(), 8, 1, 0);
        scramble(seed);
        // Serializes into memory, with no file and no write path involved.
        std::vector<uint8_t> f(SAVESTATE_FILE_SIZE);
        savestate_serialize(f.data());
        // Standard 64-bit FNV-1a: offset basis, then xor and multiply by the FNV prime for each
        // byte.
        uint64_t h = 0xCBF29CE484222325ull;
        for (uint8_t b : f) h = (h ^ b) * 0x100000001B3ull;
        EXPECT_EQ(h, seed == 3 ? 0xE97D8227D59CB63Bull : 0xBB9FBCC19EB44BD5ull) << std::hex << h;
    }
}

TEST_F(SaveStateTest, RoundTripRestoresEverySavedByteAndLeavesTheRest) {
    scramble(5);
    auto saved = take_image();
    std::string path = dir + "/b.sav";
    ASSERT_EQ(savestate_save(path.c_str()), 1);
    // Overwrites every saved field, so the load has to restore all of them.
    scramble(6);
    g_sram[10] = 0x77;  // cartridge RAM is not part of a state
    g_ppu.oamaddr = 0x40;
    ASSERT_EQ(savestate_load(path.c_str()), 1);
    auto loaded = take_image();
    EXPECT_EQ(g_sram[10], 0x77);
    EXPECT_EQ(g_ppu.oamaddr, 0x40);
    // Compare all but what a state does not hold.
    memcpy(saved->snap.sram, g_sram, sizeof g_sram);
    saved->oamaddr = 0x40;
    expect_same(*saved, *loaded);
    // Bank 5 from scramble(5), since 5 % 8 = 5.
    EXPECT_EQ(g_current_bank, 5);
}

TEST_F(SaveStateTest, BadFilesAreRefusedAndLeaveTheMachineUntouched) {
    scramble(1);
    std::string good = dir + "/good.sav";
    ASSERT_EQ(savestate_save(good.c_str()), 1);
    // The good image is from seed 1. The machine is then moved to seed 2, so any field a refused
    // load wrote would show as a difference.
    const std::vector<uint8_t> image = tk_read_file(good);
    scramble(2);
    auto before = take_image();

    // A copy of the good image with bytes overwritten from off on.
    auto with = [&](size_t off, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = image;
        for (size_t i = 0; i < bytes.size(); ++i) f[off + i] = bytes[i];
        return f;
    };
    // The first n bytes of the good image.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(image.begin(), image.begin() + n); };
    const size_t m = 14649;
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"empty", {}, "Bad magic"},
        {"three bytes", cut(3), "Bad magic"},
        {"wrong magic", with(0, {'T', 'K', 'S', 'W'}), "Bad magic"},
        {"magic only", cut(4), "Version mismatch"},
        {"version 2", with(4, {2}), "Version mismatch"},
        {"short block", cut(5 + 100), "Truncated data"},
        {"one byte short", cut(14700), "Truncated data"},
        {"other mapper", with(m, {4, 0, 0, 0}), "Mapper mismatch"},
        {"bank past the image", with(m + 16, {8, 0, 0, 0}), "out of range"},
        {"negative bank", with(m + 16, {0xFF, 0xFF, 0xFF, 0xFF}), "out of range"},
        {"mirroring 4", with(m + 20, {4, 0, 0, 0}), "Bad mirroring"},
    };
    // Every case reuses one file name. A refusal must return 0, log the "[SaveState] " prefix with
    // its reason, and leave the machine equal to before.
    for (const auto& c : cases) {
        std::string path = tk_write_file(dir + "/bad.sav", c.file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(savestate_load(path.c_str()), 0) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[SaveState] "), std::string::npos) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        auto after = take_image();
        expect_same(*before, *after);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(savestate_load((dir + "/missing.sav").c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[SaveState] Cannot open: "), std::string::npos);
    // A FIFO under the name (the quick-save's lies in the shared temporary
    // directory) is refused at once, never waited on.
    const std::string fifo = dir + "/fifo.sav";
    // Opening a FIFO for reading blocks until a writer appears, so a loader that opened it without
    // checking would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // If the load does hang, SIGALRM's default action ends the test process after 20 seconds.
    // alarm(0) cancels the alarm once the call returns.
    alarm(20);
    testing::internal::CaptureStderr();
    EXPECT_EQ(savestate_load(fifo.c_str()), 0);
    std::string err = testing::internal::GetCapturedStderr();
    alarm(0);
    EXPECT_NE(err.find("[SaveState] Cannot open: " + fifo + ": not a regular file"), std::string::npos) << err;
    expect_same(*before, *take_image());
}

// A state file ends with its state: bytes after it (one, a page, more than
// the reader's buffer holds) are counted and the file is refused, leaving the
// machine as it was. A memory image keeps its rule: bytes after the block
// are not looked at.
TEST_F(SaveStateTest, BytesAfterTheStateAreRefused) {
    scramble(1);
    std::string good = dir + "/good.sav";
    ASSERT_EQ(savestate_save(good.c_str()), 1);
    auto saved = take_image();
    std::vector<uint8_t> image = tk_read_file(good);
    ASSERT_EQ(image.size(), SAVESTATE_FILE_SIZE);
    // One byte, a page, and 64 KiB past the 14701-byte state.
    for (size_t extra : {size_t(1), size_t(4096), size_t(64 * 1024)}) {
        SCOPED_TRACE(extra);
        std::vector<uint8_t> longer = image;
        longer.insert(longer.end(), extra, 0xA5);
        std::string path = tk_write_file(dir + "/long.sav", longer);
        // Scrambled anew on every pass, because the buffer load below puts the machine back to
        // seed 1.
        scramble(2);
        auto before = take_image();
        testing::internal::CaptureStderr();
        EXPECT_EQ(savestate_load(path.c_str()), 0);
        std::string err = testing::internal::GetCapturedStderr();
        // The message gives the exact count of extra bytes.
        EXPECT_NE(err.find("[SaveState] Cannot load " + path + ": " + std::to_string(extra) + " byte(s) after the end of the state"),
                  std::string::npos)
            << err;
        expect_same(*before, *take_image());
        const char* why = nullptr;
        // The memory path accepts the same longer buffer, reads only the first SAVESTATE_FILE_SIZE
        // bytes, and leaves the machine at the seed-1 state.
        EXPECT_EQ(savestate_apply_buffer(longer.data(), longer.size(), &why), 1);
        EXPECT_STREQ(why, "ok");
        expect_same(*saved, *take_image());
    }
}

// Puts back unlimited disk space on destruction, even when an ASSERT leaves the test early, so
// later tests write normally.
struct SpaceGuard {
    ~SpaceGuard() { file_write_set_space_for_tests(SIZE_MAX); }
};

// Counts directory entries; a temporary file left behind by a failed save would raise the count.
size_t entries(const std::string& dir) {
    auto it = std::filesystem::directory_iterator(dir);
    return (size_t)std::distance(begin(it), end(it));
}

TEST_F(SaveStateTest, FailedSaveKeepsThePreviousFile) {
    SpaceGuard guard;
    scramble(1);
    std::string path = dir + "/keep.sav";
    ASSERT_EQ(savestate_save(path.c_str()), 1);
    std::vector<uint8_t> old = tk_read_file(path);
    // The disk fills up halfway through the new state.
    file_write_set_space_for_tests(SAVESTATE_FILE_SIZE / 2);
    scramble(2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(savestate_save(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[SaveState] Cannot save " + path + ": " + strerror(ENOSPC) + "\n");
    // Space is restored before reading back, so the read itself is not limited.
    file_write_set_space_for_tests(SIZE_MAX);
    EXPECT_EQ(tk_read_file(path), old);
    // Only keep.sav: neither a temporary file nor a partial state is left.
    EXPECT_EQ(entries(dir), 1u);  // no temporary file left beside it
    // A new name on a full disk leaves no file at all.
    file_write_set_space_for_tests(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(savestate_save((dir + "/new.sav").c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(dir), 1u);
    file_write_set_space_for_tests(SIZE_MAX);
    testing::internal::CaptureStderr();
    // The parent directory does not exist, so the error names the path with ENOENT.
    EXPECT_EQ(savestate_save((dir + "/no/such/dir.sav").c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(dir + "/no/such/dir.sav: " + strerror(ENOENT)),
              std::string::npos);
}

TEST_F(SaveStateTest, OnlyRegularFilesAreReplaced) {
    scramble(3);
    struct stat st;
    // A state of mode 0600 keeps it.
    std::string priv = dir + "/private.sav";
    // A 3-byte file with mode 0600. The save replaces its content and must keep that mode.
    tk_write_file(priv, {1, 2, 3});
    ASSERT_EQ(chmod(priv.c_str(), 0600), 0);
    ASSERT_EQ(savestate_save(priv.c_str()), 1);
    ASSERT_EQ(stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(tk_read_file(priv).size(), SAVESTATE_FILE_SIZE);
    // A link: the file it names gets the state, the link stays a link.
    std::string link = dir + "/link.sav";
    // The link target is relative, so it resolves inside dir.
    ASSERT_EQ(symlink("private.sav", link.c_str()), 0);
    scramble(4);
    ASSERT_EQ(savestate_save(link.c_str()), 1);
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::vector<uint8_t> four = tk_read_file(priv);
    ASSERT_EQ(four.size(), SAVESTATE_FILE_SIZE);
    // Offset 5 holds the accumulator, which scramble(4) set to 4.
    EXPECT_EQ(four[5], 4);  // the accumulator of the second state
    // A FIFO (as a device node would be) is refused and stays what it was.
    std::string fifo = dir + "/fifo.sav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(savestate_save(fifo.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[SaveState] Cannot save " + fifo + ": not a regular file, left as it is\n");
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // private.sav, link.sav and fifo.sav: nothing new was created beside the FIFO.
    EXPECT_EQ(entries(dir), 3u);
    EXPECT_EQ(tk_read_file(priv), four);
}

TEST_F(SaveStateTest, DriveLetterTempPathIsTheTemporaryDirectory) {
    // The quick-save's "C:/temp/..." name: saved to and loaded from the
    // system's temporary directory, the messages naming the real file.
    const char* env = getenv("TMPDIR");
    // Copied, because setenv may invalidate the pointer getenv returned.
    std::string saved_env = env ? env : "";
    setenv("TMPDIR", dir.c_str(), 1);
    scramble(7);
    auto before = take_image();
    // One capture covers both the save and the load messages.
    testing::internal::CaptureStdout();
    int saved = savestate_save("C:/temp/quick.sav");
    // The load must bring back seed 7 from the file in dir.
    scramble(8);
    int loaded = savestate_load("C:/temp/quick.sav");
    std::string out = testing::internal::GetCapturedStdout();
    // TMPDIR is restored before the ASSERTs, since a failing ASSERT returns at once and would
    // leave it pointing at this test's directory.
    if (env)
        setenv("TMPDIR", saved_env.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(saved, 1);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(tk_read_file(dir + "/quick.sav").size(), SAVESTATE_FILE_SIZE);
    EXPECT_NE(out.find("[SaveState] Saved to " + dir + "/quick.sav "), std::string::npos) << out;
    EXPECT_NE(out.find("[SaveState] Loaded from " + dir + "/quick.sav "), std::string::npos) << out;
    auto after = take_image();
    expect_same(*before, *after);
}

TEST_F(SaveStateTest, LoadRestoresFrameCounterAndBankForTheDispatcher) {
    scramble(4);
    std::string path = dir + "/c.sav";
    ASSERT_EQ(savestate_save(path.c_str()), 1);
    uint64_t frame = g_frame_count;
    // Moves to bank 7 and advances the frame counter, so the load has to restore both.
    mmc1_load(0xE000, 7);
    g_frame_count += 500;
    ASSERT_EQ(savestate_load(path.c_str()), 1);
    EXPECT_EQ(g_frame_count, frame);
    EXPECT_EQ(g_current_bank, 4);
    // Bank 4 of 16 KiB banks starts at 4 * 0x4000 = 0x10000 bytes into prg.
    EXPECT_EQ(mapper_get_switchable_bank(), prg.data() + 4 * 0x4000);
}

}  // namespace
