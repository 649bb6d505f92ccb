// Files from a downloaded tile pack or override set, as a hostile author
// would make them: links in tiles/ that lead out of it, names and texts too
// long to hold, a manifest that is no manifest, PNGs that do not decode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dir_helpers.h"
#include "kit/cartridge.h"
#include "kit/temp_dir.h"
#include "overrides/chr_codec.h"
#include "overrides/chr_override.h"
#include "overrides/chr_override_internal.h"
#include "base/crc32.h"
#include "runtime/nes.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes tiles_of(int n, uint8_t seed) {
    Bytes v((size_t)n * 16);
    for (size_t i = 0; i < v.size(); i++) v[i] = (uint8_t)(seed + i * 7);
    return v;
}

void upload(uint16_t addr, const Bytes& bytes) {
    nes_write(0x2000, 0x00);
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    for (uint8_t b : bytes) nes_write(0x2007, b);
    chr_override_frame_end();
}

// One dump of one upload at $0000; what it said on standard error.
std::string dump_once(const Bytes& bytes) {
    chr_override_reset_for_tests();
    chr_override_init();
    chr_override_set_dump(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    upload(0x0000, bytes);
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8)));
        chr_override_reset_for_tests();
    }
    void TearDown() override { chr_override_reset_for_tests(); }
    TempDir dir;
};

// Every file the dump writes stays inside tiles/: a dangling link does not
// create a file elsewhere, a link with a matching record line does not
// replace one; a link to another file of tiles/ is still followed.
TEST_F(HostileFiles, TileDumpWritesNothingThroughLinksOutOfTiles) {
    InDir in(dir.path);
    ASSERT_EQ(mkdir("tiles", 0755), 0);
    const std::string outside = dir / "outside.txt", victim = dir / "victim.txt";
    ASSERT_EQ(symlink(outside.c_str(), "tiles/asset_0000_addr0000.png"), 0);
    ASSERT_EQ(symlink(victim.c_str(), "tiles/manifest.json"), 0);
    tk_write_file(victim, {'{', '}'});  // plain JSON: the dump would merge into it
    const Bytes a = tiles_of(4, 1);
    std::string err = dump_once(a);
    EXPECT_FALSE(exists(outside));
    EXPECT_EQ(tk_read_text(victim), "{}");
    EXPECT_NE(err.find("tiles/asset_0000_addr0000.png: a link to a place outside tiles/; not followed"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("tiles/manifest.json: a link to a place outside tiles/"), std::string::npos) << err;

    // The record says the dump wrote the victim's bytes there: still refused.
    unlink("tiles/asset_0000_addr0000.png");
    unlink("tiles/manifest.json");
    tk_write_file(victim, {'m', 'i', 'n', 'e'});
    ASSERT_EQ(symlink(victim.c_str(), "tiles/asset_0000_addr0000.png"), 0);
    char line[128];
    snprintf(line, sizeof line, "4 %08X asset_0000_addr0000.png\n", crc32_compute((const uint8_t*)"mine", 4));
    tk_write_file("tiles/dump_record.txt", Bytes(line, line + strlen(line)));
    err = dump_once(tiles_of(4, 2));
    EXPECT_EQ(tk_read_text(victim), "mine");
    EXPECT_NE(err.find("a link to a place outside tiles/"), std::string::npos) << err;

    // Inside: followed.
    unlink("tiles/asset_0000_addr0000.png");
    unlink("tiles/dump_record.txt");
    ASSERT_EQ(symlink("mine.png", "tiles/asset_0000_addr0000.png"), 0);
    err = dump_once(a);
    EXPECT_TRUE(exists("tiles/mine.png")) << err;
    EXPECT_EQ(err.find("outside"), std::string::npos) << err;
}

// A manifest "file" name longer than an entry holds is refused with a
// message, never cut to another name; a file that is no manifest is said
// as such (no "Loaded -1").
TEST_F(HostileFiles, ManifestNamesAreUsedWholeOrRefused) {
    InDir in(dir.path);
    ASSERT_EQ(mkdir("tiles", 0755), 0);
    const Bytes a = tiles_of(4, 3);
    ASSERT_EQ(chr_write_png("tiles/short.png", a.data(), (int)a.size()), 0);
    // A 300-character name whose first 255 characters name another file.
    std::string cut;
    while (cut.size() < 250) cut += "./";
    cut += "n.png";
    ASSERT_EQ(cut.size(), 255u);
    ASSERT_EQ(chr_write_png("tiles/n.png", a.data(), (int)a.size()), 0);
    std::string long_name = cut + std::string(45, 'x');
    std::string manifest = "{\"overrides\": [{\"ppu_addr\": \"0x0000\", \"file\": \"" + long_name +
                           "\"}, {\"ppu_addr\": \"0x0100\", \"file\": \"short.png\"}]}";
    tk_write_file("tiles/manifest.json", Bytes(manifest.begin(), manifest.end()));
    chr_override_init();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int n = chr_override_load_manifest("tiles");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, 1) << out << err;
    EXPECT_NE(err.find("Refused a file name of 300 characters (at most 255)"), std::string::npos) << err;
    EXPECT_EQ(out.find("n.png"), std::string::npos) << out;

    tk_write_file("tiles/manifest.json", {'[', ']'});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(chr_override_load_manifest("tiles"), -1);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("Loaded -1"), std::string::npos) << out;
    EXPECT_NE(err.find("tiles/manifest.json is not a manifest (it must begin with '{')"), std::string::npos) << err;
}

// A PNG chunk of type `type` holding data, with its length and CRC.
void put_chunk(Bytes& png, const char* type, const Bytes& data) {
    const uint32_t n = (uint32_t)data.size();
    for (int k = 3; k >= 0; k--) png.push_back((uint8_t)(n >> (8 * k)));
    const size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uint32_t crc = (uint32_t)crc32(0, png.data() + at, (uInt)(4 + n));
    for (int k = 3; k >= 0; k--) png.push_back((uint8_t)(crc >> (8 * k)));
}

// An 8 x 8 RGB PNG whose image data is the zlib stream of raw bytes.
Bytes png_of(const Bytes& raw) {
    Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    put_chunk(png, "IHDR", {0, 0, 0, 8, 0, 0, 0, 8, 8, 2, 0, 0, 0});
    uLongf len = compressBound((uLong)raw.size());
    Bytes z(len);
    EXPECT_EQ(compress2(z.data(), &len, raw.data(), (uLong)raw.size(), 9), Z_OK);
    z.resize(len);
    put_chunk(png, "IDAT", z);
    put_chunk(png, "IEND", {});
    return png;
}

// No PNG makes the decoder take more memory than the file and its picture
// need: a chunk that declares more bytes than the file has, image data
// that inflates far past an 8 x 8 picture, a file cut before its end
// chunk. Each is refused with its reason; the picture made
// the same way with the right amount of data decodes.
TEST_F(HostileFiles, PngsCannotMakeTheDecoderTakeMemory) {
    InDir in(dir.path);
    const Bytes picture((size_t)8 * (1 + 8 * 3), 0);  // a filter byte and 8 RGB pixels a line
    Bytes chunk_too_long = png_of(picture);
    const size_t idat = 8 + 12 + 13;  // the IDAT chunk's length field
    ASSERT_EQ(memcmp(chunk_too_long.data() + idat + 4, "IDAT", 4), 0);
    chunk_too_long[idat] = 0x7F;
    chunk_too_long[idat + 1] = 0xFF;
    Bytes cut = png_of(picture);
    cut.resize(cut.size() - 12);
    struct Case {
        const char* name;
        Bytes file;
        const char* why;
    } const cases[] = {
        {"long.png", chunk_too_long, "a PNG chunk runs past the end of the file"},
        {"bomb.png", png_of(Bytes(size_t{4} << 20, 0)), "its image data inflates to more than the picture holds"},
        {"cut.png", cut, "the PNG file has no end chunk"},
    };
    for (const Case& c : cases) {
        tk_write_file(c.name, c.file);
        uint8_t* out = nullptr;
        int len = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(chr_decode_png(c.name, &out, &len), -1) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_NE(err.find(std::string("Failed to load PNG: ") + c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.name << ": " << err;
    }
    tk_write_file("good.png", png_of(picture));
    uint8_t* out = nullptr;
    int len = 0;
    ASSERT_EQ(chr_decode_png("good.png", &out, &len), 0);
    EXPECT_EQ(len, 16);
    free(out);
}

// The batch compile counts the PNGs it could not read, each named.
TEST_F(HostileFiles, TileCompileCountsBadPngs) {
    const Bytes a = tiles_of(2, 4);
    ASSERT_EQ(chr_write_png((dir / "good.png").c_str(), a.data(), (int)a.size()), 0);
    tk_write_file(dir / "bad.png", {'n', 'o', 't'});
    int failed = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int n = chr_override_compile_dir(dir.path.c_str(), &failed);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_NE(err.find("Cannot compile " + dir.path + "/bad.png"), std::string::npos) << err;
}

}  // namespace
