// Graphics overrides: the tile codec, the manifest reader, upload capture
// and replacement through the PPU ports, reload and the tile dump.
#include "base/crc32.h"
#include "kit/cartridge.h"
#include "overrides/chr_codec.h"
#include "overrides/chr_override.h"
#include "overrides/chr_override_internal.h"
#include "runtime/nes.h"

#include <gtest/gtest.h>

#include "dir_helpers.h"
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns tiles*16 bytes, the size of that many pattern tiles. They come from a linear
// congruential sequence started from seed, taking bits 16 to 23 of the state for each byte. The
// same seed always gives the same bytes, so pattern_bytes(2, 1) and pattern_bytes(2, 2) serve as
// two different 32-byte uploads that a test can tell apart.
std::vector<uint8_t> pattern_bytes(int tiles, uint8_t seed) {
    std::vector<uint8_t> v((size_t)tiles * 16);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = (uint8_t)(x >> 16);
    }
    return v;
}

// Uploads bytes through $2006/$2007 as the game does.
void upload(uint16_t addr, const std::vector<uint8_t>& bytes, bool vertical = false) {
    // Bit 2 of PPUCTRL ($2000) sets the address step after each $2007 write: 1 when clear, 32 when
    // set. VerticalUploadIsCapturedAndReplacedLinearly relies on the step of 32.
    nes_write(0x2000, vertical ? 0x04 : 0x00);
    // Reading $2002 resets the PPU's address latch, so the two $2006 writes that follow are taken
    // as the high byte and then the low byte.
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    for (uint8_t b : bytes) nes_write(0x2007, b);
}

class ChrOverride : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8)));
        // The override module keeps its entries, tiles directory and dump state in globals.
        // Resetting them before and after each test keeps one test's loaded manifest out of the
        // next.
        chr_override_reset_for_tests();
        dir = tk_temp_dir();
    }
    void TearDown() override { chr_override_reset_for_tests(); }
    std::string dir;
};

TEST_F(ChrOverride, PngWriterLayoutsDecodeToTheSameTiles) {
    struct Case {
        int tiles, w, h;
    } cases[] = {{1, 8, 8}, {15, 120, 8}, {16, 128, 8}, {20, 80, 16}, {17, 8, 136}, {512, 128, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        std::vector<uint8_t> chr = pattern_bytes(c.tiles, (uint8_t)c.tiles);
        std::string path = dir + "/t" + std::to_string(c.tiles) + ".png";
        ASSERT_EQ(chr_write_png(path.c_str(), chr.data(), (int)chr.size()), 0);

        // An independent decoder sees only the four greys, in tile layout.
        int w = 0, h = 0, comp = 0;
        // Asking for 3 channels makes every pixel three bytes, whatever the PNG stores.
        unsigned char* img = stbi_load(path.c_str(), &w, &h, &comp, 3);
        ASSERT_NE(img, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        const uint8_t grey[4] = {0x00, 0x55, 0xAA, 0xFF};
        int across = c.w / 8;
        bool ok = true;
        for (int y = 0; y < h && ok; y++)
            for (int x = 0; x < w && ok; x++) {
                // Tiles are numbered row-major by cell (x/8, y/8). A pixel's 2-bit value takes bit
                // 7-x%8 from the tile's first plane (bytes 0-7) as its low bit and from the second
                // plane (bytes 8-15) as its high bit. For example, x=9, y=3 with across=10 reads
                // tile 1, bit 6 of chr[19] and of chr[27].
                int t = (y / 8) * across + x / 8;
                int bit = 7 - x % 8;
                int v = ((chr[t * 16 + y % 8] >> bit) & 1) | (((chr[t * 16 + 8 + y % 8] >> bit) & 1) << 1);
                const unsigned char* px = img + ((size_t)y * w + x) * 3;
                // Each value 0-3 must be the matching grey with three equal channels. ok stops
                // both loops at the first mismatch, so a wrong image reports one pixel instead of
                // thousands.
                ok = px[0] == grey[v] && px[1] == grey[v] && px[2] == grey[v];
                EXPECT_TRUE(ok) << "pixel " << x << "," << y;
            }
        stbi_image_free(img);

        uint8_t* back = nullptr;
        int len = 0;
        // The module's own decoder must return the original bytes in a buffer that the caller
        // frees.
        ASSERT_EQ(chr_decode_png(path.c_str(), &back, &len), 0);
        ASSERT_EQ(len, (int)chr.size());
        EXPECT_EQ(memcmp(back, chr.data(), chr.size()), 0);
        free(back);
    }
}

TEST_F(ChrOverride, PngWriterRefusesPartialTiles) {
    uint8_t chr[40] = {};
    std::string path = dir + "/bad.png";
    // Zero bytes and 40 bytes are not a positive whole number of 16-byte tiles. The third call has
    // whole tiles, so its failure comes from a directory that does not exist.
    EXPECT_EQ(chr_write_png(path.c_str(), chr, 0), -1);
    EXPECT_EQ(chr_write_png(path.c_str(), chr, 40), -1);
    EXPECT_EQ(chr_write_png((dir + "/no/such/dir/x.png").c_str(), chr, 16), -1);
}

TEST_F(ChrOverride, CacheIsUsedWhileNotOlderThanThePng) {
    std::vector<uint8_t> chr = pattern_bytes(4, 9);
    std::string png = dir + "/a.png";
    ASSERT_EQ(chr_write_png(png.c_str(), chr.data(), (int)chr.size()), 0);
    uint8_t* out = nullptr;
    int len = 0;
    // The first load converts the PNG and writes the cache beside it, as a.chr.bin for a.png.
    ASSERT_EQ(chr_load_cached(png.c_str(), &out, &len), 0);
    free(out);
    std::string cache = dir + "/a.chr.bin";
    EXPECT_EQ(tk_read_file(cache), chr);

    // Same modification time: the cache wins even over a broken PNG.
    tk_write_file(png, {1, 2, 3});
    // Equal modification times count as not older, so the broken PNG is never decoded.
    set_mtime(png, 1000000);
    set_mtime(cache, 1000000);
    ASSERT_EQ(chr_load_cached(png.c_str(), &out, &len), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + len), chr);
    free(out);

    // A newer PNG is decoded again (and this one no longer decodes).
    set_mtime(png, 1000100);
    // Now the PNG is newer than the cache, so the three-byte PNG is decoded and the load fails.
    EXPECT_EQ(chr_load_cached(png.c_str(), &out, &len), -1);

    // An unusable cache (not whole tiles) is replaced by a fresh conversion.
    ASSERT_EQ(chr_write_png(png.c_str(), chr.data(), (int)chr.size()), 0);
    // Five bytes are not a whole tile. Even though this cache is newer than the PNG, it is
    // rejected and rewritten with the 64 converted bytes, as the last check confirms.
    tk_write_file(cache, {1, 2, 3, 4, 5});
    set_mtime(png, 1000000);
    set_mtime(cache, 1000200);
    ASSERT_EQ(chr_load_cached(png.c_str(), &out, &len), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + len), chr);
    free(out);
    EXPECT_EQ(tk_read_file(cache), chr);
}

TEST_F(ChrOverride, CompileDirConvertsLowerCasePngOnly) {
    std::vector<uint8_t> chr = pattern_bytes(2, 3);
    ASSERT_EQ(chr_write_png((dir + "/one.png").c_str(), chr.data(), 32), 0);
    ASSERT_EQ(chr_write_png((dir + "/two.PNG").c_str(), chr.data(), 32), 0);
    tk_write_file(dir + "/broken.png", {0});
    // The count of 1 is one.png alone. two.PNG has an upper-case extension and gets no .chr.bin,
    // and broken.png does not decode. A directory that does not exist gives -1.
    EXPECT_EQ(chr_override_compile_dir(dir.c_str()), 1);
    EXPECT_EQ(tk_read_file(dir + "/one.chr.bin"), chr);
    struct stat st;
    EXPECT_NE(stat((dir + "/two.chr.bin").c_str(), &st), 0);
    EXPECT_EQ(chr_override_compile_dir((dir + "/missing").c_str()), -1);
}

// ---- manifest ----

struct ManifestCase {
    const char* name;
    const char* text;
    // parse_manifest's return value: the number of entries loaded, 0 for none, and -1 when the top
    // level is not an object.
    int result;
    int32_t first_addr;  // checked when result > 0
    // 0 when the entry gives no length; first_crc is likewise 0 when no crc is given.
    int32_t first_len;
    uint32_t first_crc;
};

TEST_F(ChrOverride, ManifestToleranceAndRefusals) {
    // The tiles directory is a subdirectory; a file beside it must stay out of reach.
    mkdir((dir + "/tiles").c_str(), 0755);
    tk_write_file(dir + "/tiles/a.bin", {1, 2, 3, 4});
    tk_write_file(dir + "/a.bin", {1, 2, 3, 4});
    // File names in the manifest are resolved against g_tiles_dir. Setting it directly lets the
    // test parse text without a manifest on disk.
    snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s/tiles", dir.c_str());
    // Accepted forms: a hexadecimal ppu_addr as a string or a bare number, a leading 0 read as
    // octal ("010" is 8), decimal 4656 equal to 0x1230, a missing colon, and unknown members
    // nested to any depth. Paths that leave the tiles directory are refused, and so are negative
    // or out-of-range length, lead and trail values. An unquoted member stops the parse, but the
    // entry it sits in, which already names a file, is kept.
    const ManifestCase cases[] = {
        {"array is not an object", "[1,2]", -1, 0, 0, 0},
        {"no overrides member", "{\"version\": 3}", 0, 0, 0, 0},
        {"overrides not an array", "{\"overrides\": 5}", 0, 0, 0, 0},
        {"hex string", "{\"overrides\":[{\"ppu_addr\":\"0x1230\",\"file\":\"a.bin\"}]}", 1, 0x1230, 0, 0},
        {"decimal number", "{\"overrides\":[{\"ppu_addr\":4656,\"file\":\"a.bin\"}]}", 1, 0x1230, 0, 0},
        {"hex number", "{\"overrides\":[{\"ppu_addr\":0x1230,\"length\":0x40,\"file\":\"a.bin\"}]}", 1, 0x1230, 64,
         0},
        {"octal string", "{\"overrides\":[{\"ppu_addr\":\"010\",\"file\":\"a.bin\"}]}", 1, 8, 0, 0},
        {"crc string and missing colon", "{\"overrides\":[{\"crc\" \"0xDEADBEEF\",\"file\":\"a.bin\"}]}", 1, 0, 0,
         0xDEADBEEF},
        {"unknown members skipped",
         "{\"meta\":{\"a\":[1,{\"b\":2}]},\"overrides\":[{\"note\":\"x,}\",\"n\":7,\"file\":\"a.bin\"}]}", 1, 0, 0, 0},
        {"no file: ignored", "{\"overrides\":[{\"ppu_addr\":16},{\"ppu_addr\":32,\"file\":\"a.bin\"}]}", 1, 32, 0, 0},
        {"missing asset dropped", "{\"overrides\":[{\"file\":\"gone.bin\"},{\"ppu_addr\":48,\"file\":\"a.bin\"}]}", 1,
         48, 0, 0},
        {"absolute path refused", "{\"overrides\":[{\"file\":\"/etc/passwd\"}]}", 0, 0, 0, 0},
        {"parent path refused", "{\"overrides\":[{\"file\":\"../a.bin\"}]}", 0, 0, 0, 0},
        {"backslash parent refused", "{\"overrides\":[{\"file\":\"..\\\\a.bin\"}]}", 0, 0, 0, 0},
        {"nested parent refused", "{\"overrides\":[{\"file\":\"sub/../../a.bin\"}]}", 0, 0, 0, 0},
        {"drive path refused", "{\"overrides\":[{\"file\":\"C:a.bin\"}]}", 0, 0, 0, 0},
        {"negative length refused", "{\"overrides\":[{\"length\":-4,\"file\":\"a.bin\"}]}", 0, 0, 0, 0},
        {"lead out of range refused", "{\"overrides\":[{\"lead_bytes\":16,\"file\":\"a.bin\"}]}", 0, 0, 0, 0},
        {"trail negative refused", "{\"overrides\":[{\"trail_bytes\":-1,\"file\":\"a.bin\"}]}", 0, 0, 0, 0},
        {"huge lead refused", "{\"overrides\":[{\"lead_bytes\":2147483647,\"file\":\"a.bin\"}]}", 0, 0, 0, 0},
        {"member without quote ends parse",
         "{\"overrides\":[{\"ppu_addr\":64,\"file\":\"a.bin\",oops},{\"file\":\"a.bin\"}]}", 1, 64, 0, 0},
    };
    for (const ManifestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_manifest(c.text), c.result);
        // Each parse replaces the previous case's entries instead of adding to them, and a result
        // of -1 leaves zero entries.
        EXPECT_EQ(g_override_count, c.result > 0 ? c.result : 0);
        if (c.result > 0) {
            EXPECT_EQ(g_overrides[0].ppu_addr, c.first_addr);
            EXPECT_EQ(g_overrides[0].length, c.first_len);
            EXPECT_EQ(g_overrides[0].crc, c.first_crc);
            // 4 is the size of tiles/a.bin, which every loaded case names.
            EXPECT_EQ(g_overrides[0].data_len, 4);
        }
    }
}

TEST_F(ChrOverride, ManifestNestingIsBounded) {
    // 100000 opening brackets with a single close: the parser must stop at its depth bound and
    // return 0 entries.
    std::string deep = "{\"x\":";
    for (int i = 0; i < 100000; i++) deep += "[";
    deep += "],\"overrides\":[]}";
    EXPECT_EQ(parse_manifest(deep.c_str()), 0);
}

TEST_F(ChrOverride, ManifestStopsAt256Entries) {
    tk_write_file(dir + "/a.bin", {7});
    snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s", dir.c_str());
    std::string text = "{\"overrides\":[";
    // 300 entries, each with ppu_addr equal to its index, plus a trailing comma before ], which is
    // tolerated. Only the first 256 are kept, so the last one kept has address 255.
    for (int i = 0; i < 300; i++) text += "{\"ppu_addr\":" + std::to_string(i) + ",\"file\":\"a.bin\"},";
    text += "]}";
    EXPECT_EQ(parse_manifest(text.c_str()), 256);
    EXPECT_EQ(g_overrides[255].ppu_addr, 255);
}

TEST_F(ChrOverride, CompanionSuppliesLeadAndTrailOrStaysZero) {
    std::vector<uint8_t> tiles = pattern_bytes(3, 5);
    ASSERT_EQ(chr_write_png((dir + "/t.png").c_str(), tiles.data(), 48), 0);
    // 64 bytes = 8 lead + 48 tile bytes + 8 trail. The companion t.bin gives the lead from its
    // first 8 bytes and the trail from its last 8.
    std::vector<uint8_t> full(64);
    for (int i = 0; i < 64; i++) full[i] = (uint8_t)(0xA0 + i);
    tk_write_file(dir + "/t.bin", full);
    snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s", dir.c_str());
    // $0108 is not on a 16-byte tile boundary. The lead covers $0108-$010F, the PNG's three tiles
    // cover $0110-$013F, and the trail covers $0140-$0147.
    const char* text = "{\"overrides\":[{\"ppu_addr\":\"0x0108\",\"lead_bytes\":8,\"trail_bytes\":8,\"file\":\"t.png\"}]}";
    ASSERT_EQ(parse_manifest(text), 1);
    ASSERT_EQ(g_overrides[0].data_len, 64);
    const uint8_t* d = g_overrides[0].data;
    EXPECT_EQ(std::vector<uint8_t>(d, d + 8), std::vector<uint8_t>(full.begin(), full.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(d + 8, d + 56), tiles);
    EXPECT_EQ(std::vector<uint8_t>(d + 56, d + 64), std::vector<uint8_t>(full.end() - 8, full.end()));

    // A companion too short for either part leaves both parts zero.
    tk_write_file(dir + "/t.bin", {1, 2, 3});
    ASSERT_EQ(parse_manifest(text), 1);
    ASSERT_EQ(g_overrides[0].data_len, 64);
    d = g_overrides[0].data;
    EXPECT_EQ(std::vector<uint8_t>(d, d + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(std::vector<uint8_t>(d + 56, d + 64), std::vector<uint8_t>(8, 0));

    // No companion at all: the PNG's whole tiles alone.
    unlink((dir + "/t.bin").c_str());
    // Without a companion, the lead and trail are dropped and not zero-filled, so data_len falls
    // from 64 to the PNG's 48.
    ASSERT_EQ(parse_manifest(text), 1);
    EXPECT_EQ(g_overrides[0].data_len, 48);
}

// An override file, or a companion, larger than pattern memory is refused
// by its size, never read (the large files are sparse: a read would take
// the test's time and memory); one of exactly 8 KiB is used whole.
TEST_F(ChrOverride, FilesLargerThanPatternMemoryAreRefused) {
    // Writes two bytes, then truncate extends the file to size. The result is a sparse file, so
    // its size is all the parser may look at.
    auto sized = [&](const std::string& name, off_t size) {
        std::string path = dir + "/" + name;
        tk_write_file(path, {0x11, 0x22});
        ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
    };
    sized("page.bin", 8192);
    sized("more.bin", 8193);
    // 64 << 20 is 64 MiB, the 67108864 bytes in the expected message.
    sized("huge.bin", off_t(64) << 20);
    std::vector<uint8_t> tiles = pattern_bytes(1, 9);
    ASSERT_EQ(chr_write_png((dir + "/t.png").c_str(), tiles.data(), 16), 0);
    sized("t.bin", off_t(32) << 20);
    snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s", dir.c_str());
    const struct {
        const char* file;
        int loaded;
        int data_len;
        const char* message;
    } cases[] = {
        {"page.bin", 1, 8192, nullptr},
        {"more.bin", 0, 0, "Override file too large (8193 bytes, at most 8192)"},
        {"huge.bin", 0, 0, "Override file too large (67108864 bytes, at most 8192)"},
        // Without its companion: the PNG's whole tiles alone.
        {"t.png", 1, 16, "Override file too large (33554432 bytes, at most 8192)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = std::string("{\"overrides\":[{\"ppu_addr\":8,\"lead_bytes\":8,\"trail_bytes\":8,\"file\":\"") +
                           c.file + "\"}]}";
        // Only t.png is given lead and trail, so its companion t.bin is looked up and refused by
        // its size. The .bin cases name their file alone.
        if (strcmp(c.file, "t.png") != 0)
            text = std::string("{\"overrides\":[{\"file\":\"") + c.file + "\"}]}";
        // stdout is captured and thrown away. stderr must hold the size message for each refused
        // file and be empty for page.bin.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(parse_manifest(text.c_str()), c.loaded);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (c.loaded) {
            EXPECT_EQ(g_overrides[0].data_len, c.data_len);
        }
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    // The entries left are the last case's, t.png's: its data is the PNG's single tile, with no
    // lead or trail.
    EXPECT_EQ(std::vector<uint8_t>(g_overrides[0].data, g_overrides[0].data + 16), tiles);
}

// ---- capture and replacement ----

TEST_F(ChrOverride, UploadIsReplacedByFirstMatchingEntry) {
    std::vector<uint8_t> game = pattern_bytes(2, 1);
    std::vector<uint8_t> mine = pattern_bytes(2, 2);
    std::vector<uint8_t> other = pattern_bytes(2, 3);
    tk_write_file(dir + "/mine.bin", mine);
    tk_write_file(dir + "/other.bin", other);
    char crc_text[16];
    // The CRC is taken over the game's own 32 bytes, so only the second entry's crc can match that
    // upload.
    snprintf(crc_text, sizeof crc_text, "0x%08X", crc32_compute(game.data(), game.size()));
    // Three entries at $0400: one whose CRC these uploads never have, one that matches the game's
    // bytes with length 32, and one with neither crc nor length that accepts any upload there. The
    // first entry that fits wins.
    std::string manifest = std::string("{\"overrides\":[") +
                           "{\"ppu_addr\":\"0x0400\",\"crc\":\"0x12345678\",\"file\":\"other.bin\"}," +
                           "{\"ppu_addr\":\"0x0400\",\"length\":32,\"crc\":\"" + crc_text + "\",\"file\":\"mine.bin\"}," +
                           "{\"ppu_addr\":\"0x0400\",\"file\":\"other.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest.begin(), manifest.end()));
    chr_override_init();
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 3);

    upload(0x0400, game);
    // Replacement happens at the end of the frame, on what was captured during it.
    // chr_override_init must come first, as InactiveOverridesLeaveUploadsAlone shows.
    chr_override_frame_end();
    EXPECT_EQ(std::vector<uint8_t>(g_chr_ram + 0x400, g_chr_ram + 0x420), mine);

    // Other bytes at the same address: the CRC entries do not fit, the
    // catch-all one does.
    upload(0x0400, pattern_bytes(2, 7));
    chr_override_frame_end();
    EXPECT_EQ(std::vector<uint8_t>(g_chr_ram + 0x400, g_chr_ram + 0x420), other);

    // No entry for this address: the game's own bytes stay.
    upload(0x0800, game);
    chr_override_frame_end();
    EXPECT_EQ(std::vector<uint8_t>(g_chr_ram + 0x800, g_chr_ram + 0x820), game);
}

TEST_F(ChrOverride, UploadsSplitAtNewAddressAndGaps) {
    std::vector<uint8_t> rep(16, 0xEE);
    tk_write_file(dir + "/r.bin", rep);
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x0110\",\"length\":16,\"file\":\"r.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    chr_override_init();
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 1);

    // One run of 32 bytes from $0100 is one upload: no match at $0110.
    upload(0x0100, std::vector<uint8_t>(32, 0x11));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x110], 0x11);

    // $0100 +16 then a new address $0110 +16: the second is its own upload.
    upload(0x0100, std::vector<uint8_t>(16, 0x22));
    // Setting $2006 again starts a new upload, even where the address continues the previous run.
    upload(0x0110, std::vector<uint8_t>(16, 0x33));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x100], 0x22);
    EXPECT_EQ(g_chr_ram[0x110], 0xEE);
    EXPECT_EQ(g_chr_ram[0x11F], 0xEE);
}

TEST_F(ChrOverride, VerticalUploadIsCapturedAndReplacedLinearly) {
    std::vector<uint8_t> rep = {1, 2, 3, 4};
    tk_write_file(dir + "/v.bin", rep);
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x0200\",\"length\":4,\"file\":\"v.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    chr_override_init();
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 1);
    // With a step of 32, the four writes land in four rows. The capture still records $0200 and
    // four bytes, and the replacement writes rep to $0200-$0203 in a straight line, leaving the
    // game's 9s at $0220 and $0260.
    upload(0x0200, {9, 9, 9, 9}, true);  // $0200, $0220, $0240, $0260
    chr_override_frame_end();
    EXPECT_EQ(std::vector<uint8_t>(g_chr_ram + 0x200, g_chr_ram + 0x204), rep);
    EXPECT_EQ(g_chr_ram[0x220], 9);
    EXPECT_EQ(g_chr_ram[0x260], 9);
}

TEST_F(ChrOverride, ReplacementIsCutAtTheEndOfPatternMemory) {
    tk_write_file(dir + "/big.bin", std::vector<uint8_t>(64, 0x5A));
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x1FF0\",\"file\":\"big.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    chr_override_init();
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 1);
    // The 64-byte file starting at $1FF0 would run to $202F. Only $1FF0-$1FFF, the last 16 bytes
    // of the 8 KiB of pattern memory, receive it.
    upload(0x1FF0, std::vector<uint8_t>(16, 0));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x1FF0], 0x5A);
    EXPECT_EQ(g_chr_ram[0x1FFF], 0x5A);
}

TEST_F(ChrOverride, InactiveOverridesLeaveUploadsAlone) {
    tk_write_file(dir + "/r.bin", std::vector<uint8_t>(16, 0xEE));
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x0000\",\"file\":\"r.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 1);  // loaded, never initialised
    upload(0x0000, std::vector<uint8_t>(16, 0x44));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0], 0x44);
}

// A manifest found by its name is read, at the start and at each reload,
// only while it is the user's own and nobody else can write it; a manifest
// named by the user is read either way.
TEST_F(ChrOverride, FoundManifestIsReadOnlyWhileNobodyElseCanWriteIt) {
    tk_write_file(dir + "/r.bin", std::vector<uint8_t>(16, 0xA1));
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x0300\",\"file\":\"r.bin\"}]}";
    const std::string path = dir + "/manifest.json";
    tk_write_file(path, std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    // Mode 0666 lets others write the file, yet a manifest named by the caller is still read.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    chr_override_init();
    testing::internal::CaptureStdout();
    EXPECT_EQ(chr_override_load_manifest(dir.c_str()), 1);  // named: the user's choice
    // From here on the manifest counts as found by its name, which brings in the owner and mode
    // check.
    chr_override_manifest_found(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chr_override_load_manifest(dir.c_str()), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[ChrOverride] " + path + ": others can write it (mode 0666); no overrides loaded from it\n");

    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(chr_override_load_manifest(dir.c_str()), 1);
    // Made writable by others and changed: the reload does not read it.
    std::string other = "{\"overrides\":[{\"ppu_addr\":\"0x0300\",\"file\":\"x.bin\"}]}";
    tk_write_file(dir + "/x.bin", std::vector<uint8_t>(16, 0xC3));
    tk_write_file(path, std::vector<uint8_t>(other.begin(), other.end()));
    // Mode 0622 gives group and others write access. The new modification time makes the change
    // visible to the reload check.
    ASSERT_EQ(chmod(path.c_str(), 0622), 0);
    set_mtime(path, 2000000);
    testing::internal::CaptureStderr();
    // 60 calls reach the reload check once. The refused reload keeps the earlier entries, so $0300
    // still gets 0xA1, not x.bin's 0xC3.
    for (int i = 0; i < 60; i++) chr_override_reload_if_changed();
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find(path + ": others can write it (mode 0622)"), std::string::npos) << err;
    upload(0x0300, std::vector<uint8_t>(16, 0));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x300], 0xA1);
}

TEST_F(ChrOverride, ChangedAssetIsPickedUpOnTheSixtiethCheck) {
    tk_write_file(dir + "/r.bin", std::vector<uint8_t>(16, 0xA1));
    const char* manifest = "{\"overrides\":[{\"ppu_addr\":\"0x0300\",\"file\":\"r.bin\"}]}";
    tk_write_file(dir + "/manifest.json", std::vector<uint8_t>(manifest, manifest + strlen(manifest)));
    // Explicit times put the later write 50 s after the first, so the change is seen whatever the
    // file system's time resolution.
    set_mtime(dir + "/r.bin", 2000000);
    chr_override_init();
    ASSERT_EQ(chr_override_load_manifest(dir.c_str()), 1);

    tk_write_file(dir + "/r.bin", std::vector<uint8_t>(16, 0xB2));
    set_mtime(dir + "/r.bin", 2000050);
    // The reload looks at the files only on every 60th call, so these 59 calls leave the old data
    // in place.
    for (int i = 0; i < 59; i++) chr_override_reload_if_changed();
    upload(0x0300, std::vector<uint8_t>(16, 0));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x300], 0xA1);  // not yet reloaded
    chr_override_reload_if_changed();   // the 60th call
    upload(0x0300, std::vector<uint8_t>(16, 0));
    chr_override_frame_end();
    EXPECT_EQ(g_chr_ram[0x300], 0xB2);
}

// ---- tile dump ----

TEST_F(ChrOverride, DumpRoundTripsAnUnalignedUpload) {
    InDir in(dir);
    chr_override_init();
    chr_override_set_dump(1);
    // For 64 bytes at $0108, the dump keeps 8 lead bytes before the first whole tile at $0110 and
    // 8 trail bytes after the last one. That leaves three tiles, so the PNG is 24x8.
    std::vector<uint8_t> bytes = pattern_bytes(4, 11);  // 64 bytes
    upload(0x0108, bytes);
    chr_override_frame_end();
    // The same bytes at the same address count as an upload but add no asset. The 63-byte upload
    // is counted too, but it is too short to dump.
    upload(0x0108, bytes);  // the same again: not a new asset
    chr_override_frame_end();
    upload(0x0040, std::vector<uint8_t>(63, 1));  // too small to dump
    chr_override_frame_end();
    int known = 0, uploads = 0;
    // known counts dumped assets and uploads counts every captured upload: 1 and 3 here.
    chr_override_get_dump_stats(&known, &uploads);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(uploads, 3);

    // The dump goes under tiles/ in the working directory, which InDir set to the test's
    // directory. The file name carries the asset's index and its address.
    EXPECT_EQ(tk_read_file("tiles/asset_0000_addr0108.bin"), bytes);
    int w = 0, h = 0, comp = 0;
    unsigned char* img = stbi_load("tiles/asset_0000_addr0108.png", &w, &h, &comp, 3);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 24);  // three whole tiles
    EXPECT_EQ(h, 8);
    stbi_image_free(img);
    std::string manifest = tk_read_text("tiles/manifest.json");
    char crc_line[64];
    snprintf(crc_line, sizeof crc_line, "      \"crc\": \"0x%08X\",\n", crc32_compute(bytes.data(), 64));
    EXPECT_EQ(manifest, std::string("{\n  \"overrides\": [\n    {\n      \"ppu_addr\": \"0x0108\",\n"
                                    "      \"length\": 64,\n") +
                            crc_line +
                            "      \"lead_bytes\": 8,\n      \"trail_bytes\": 8,\n"
                            "      \"file\": \"asset_0000_addr0108.png\"\n    }\n  ]\n}\n");

    // Feeding the dump back rebuilds all 64 bytes.
    chr_override_reset_for_tests();
    // The .bin written beside the PNG acts as its companion, so reloading the dump rebuilds the
    // lead, the three tiles and the trail: all 64 bytes.
    ASSERT_EQ(chr_override_load_manifest("tiles"), 1);
    ASSERT_EQ(g_overrides[0].data_len, 64);
    EXPECT_EQ(std::vector<uint8_t>(g_overrides[0].data, g_overrides[0].data + 64), bytes);
}

}  // namespace
