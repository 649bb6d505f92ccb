// The bus's short paths against the plain ones. Cartridge tables
// ($8000-$FFFF) are read inline through the PRG windows the bus last took
// from the mapper: whatever moves the windows (bank writes of every mapper,
// the bank number set directly, a restored mapper state, another image),
// every read must give the byte the mapper shows there. A sprite copy from a
// page of work RAM or its mirrors copies the page in one go: it must give
// what 256 reads through the bus give.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"

namespace {

// An image whose every byte tells its bank and offset apart.
std::vector<uint8_t> image(int banks16, uint8_t salt) {
    std::vector<uint8_t> v((size_t)banks16 * 0x4000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = (uint8_t)((i >> 14) * 37 + (i & 0xFF) * 13 + (i >> 8) * 5 + salt);
    return v;
}

// Reads through the bus, twice, and compares them with the mapper's windows.
::testing::AssertionResult reads_match(std::mt19937& rng) {
    for (int k = 0; k < 48; ++k) {
        const uint16_t a = (uint16_t)(0x8000 | (rng() & 0x7FFF));
        const uint8_t want = mapper_peek_prg(a);
        const uint8_t first = nes_read(a);
        const uint8_t again = nes_read(a);
        if (first != want || again != want)
            return ::testing::AssertionFailure() << "$" << std::hex << a << ": " << (int)first << ", " << (int)again
                                                 << " vs " << (int)want << " (bank " << std::dec << g_current_bank
                                                 << ", mapper " << mapper_get_type() << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(PrgWindows, InlineReadsFollowEveryChangeOfTheWindows) {
    std::vector<uint8_t> small = image(4, 0), large = image(16, 91);
    for (int mapper : {0, 1, 4, 66}) {
        SCOPED_TRACE(mapper);
        std::mt19937 rng((uint32_t)mapper + 7);
        mapper_init(large.data(), 16, mapper, 0);
        ASSERT_TRUE(reads_match(rng)) << "after start-up";
        MapperState other{};
        mapper_get_state(&other);
        for (int op = 0; op < 400; ++op) {
            switch (rng() % 8) {
            case 0:
                g_current_bank = (int)(rng() % 40) - 8;  // out of range too: folded by the mapper
                break;
            case 1: mapper_set_bank((int)(rng() % 16)); break;
            case 2: {
                // A state of another mapper, then this one's back.
                MapperState mine{};
                mapper_get_state(&mine);
                other.mapper_number = (int32_t)(rng() % 2 ? 4 : 66);
                other.current_bank = (int32_t)(rng() % 16);
                mapper_set_state(&other);
                if (!reads_match(rng)) FAIL() << "with another mapper's state, op " << op;
                mapper_set_state(&mine);
                break;
            }
            case 3:
                // The other image and back.
                mapper_init(small.data(), 4, mapper, 0);
                if (!reads_match(rng)) FAIL() << "with the small image, op " << op;
                mapper_init(large.data(), 16, mapper, 0);
                break;
            default:
                // Bank writes through the bus (five for an MMC1 register).
                for (int w = 0; w < 5; ++w) nes_write((uint16_t)(0x8000 | (rng() & 0x7FFF)), (uint8_t)rng());
                break;
            }
            ASSERT_TRUE(reads_match(rng)) << "op " << op;
        }
    }
    // No image: no windows, the bus reads $FF.
    mapper_init(nullptr, 0, 1, 0);
    EXPECT_EQ(nes_read(0x8000), 0xFF);
    EXPECT_EQ(nes_read(0xFFFC), 0xFF);
    g_current_bank = 0;
    EXPECT_EQ(nes_read(0xC123), 0xFF);
}

TEST(SpriteCopy, APageOfWorkRamOrItsMirrorsGivesWhatTheBusReads) {
    std::mt19937 rng(3);
    for (int i = 0; i < TK_RAM_SIZE; ++i) g_ram[i] = (uint8_t)rng();
    for (int page = 0x00; page < 0x20; ++page) {
        memset(g_ppu_oam, 0xA5, sizeof g_ppu_oam);
        nes_write(0x4014, (uint8_t)page);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(g_ppu_oam[i], nes_read((uint16_t)(page << 8 | i))) << "page " << page << ", byte " << i;
    }
}

}  // namespace
