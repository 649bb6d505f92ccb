// The CRC-32 against zlib's on every length and alignment near the folded
// path's edges, continued and from a set value, and the check value.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/crc32.h"

namespace {

uint32_t zlib_crc(uint32_t c, const uint8_t* p, size_t n) { return (uint32_t)crc32(c, p, (uInt)n); }

TEST(Crc32, CheckValue) {
    const char text[] = "123456789";
    EXPECT_EQ(crc32_compute(text, 9), 0xCBF43926u);
    EXPECT_EQ(crc32_compute(text, 0), 0u);
}

TEST(Crc32, SameAsZlibAtEveryLengthAndAlignment) {
    std::mt19937 rng(7);
    std::vector<uint8_t> buf(4096 + 64);
    for (uint8_t& b : buf) b = (uint8_t)rng();
    for (size_t off = 0; off < 17; off++)
        for (size_t n = 0; n <= 700; n++)
            ASSERT_EQ(crc32_compute(buf.data() + off, n), zlib_crc(0, buf.data() + off, n)) << off << " " << n;
    for (uint32_t start : {0x00000000u, 0xFFFFFFFFu, 0x12345678u})
        for (size_t n : {63u, 64u, 65u, 80u, 127u, 128u, 4096u})
            EXPECT_EQ(crc32_update(start, buf.data() + 3, n), zlib_crc(start, buf.data() + 3, n)) << start << " " << n;
}

TEST(Crc32, WholePicturesAndPiecesAgree) {
    // A picture's size, all of one byte and random; in two pieces as one.
    std::vector<uint8_t> pic(256 * 240 * 4);
    for (int v : {0x00, 0xFF}) {
        std::fill(pic.begin(), pic.end(), (uint8_t)v);
        EXPECT_EQ(crc32_compute(pic.data(), pic.size()), zlib_crc(0, pic.data(), pic.size())) << v;
    }
    std::mt19937 rng(11);
    for (uint8_t& b : pic) b = (uint8_t)rng();
    const uint32_t whole = crc32_compute(pic.data(), pic.size());
    EXPECT_EQ(whole, zlib_crc(0, pic.data(), pic.size()));
    for (size_t cut : {1u, 15u, 64u, 100000u})
        EXPECT_EQ(crc32_update(crc32_update(0, pic.data(), cut), pic.data() + cut, pic.size() - cut), whole) << cut;
}

}  // namespace
