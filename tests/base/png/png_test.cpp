// PNG writer: every file is taken apart here independently (chunk layout and
// CRCs checked with zlib's crc32, the stream inflated with zlib) and its
// pixels compared.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/runner.h"
#include "kit/temp_dir.h"
#include "base/file_write.h"
#include "runtime/screenshot.h"
#include "base/png.h"
#include "kit/cartridge.h"

namespace {

// Reads four bytes as a big-endian unsigned value, the byte order of PNG chunk lengths, sizes and
// CRCs.
uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Result of decode: ok only when every check passed, otherwise why names the first check that
// failed.
struct Decoded {
    bool ok = false;
    std::string why;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> idat;  // the zlib stream
    std::vector<uint8_t> rgb;   // w x h x 3, filter bytes removed
};

// Parses a PNG file of the writer's kind: signature, IHDR, IDAT, IEND.
Decoded decode(const std::vector<uint8_t>& f) {
    Decoded d;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Each failure sets why and returns d through the comma operator, with ok still false.
    if (f.size() < 8 || memcmp(f.data(), sig, 8) != 0) return d.why = "signature", d;
    size_t p = 8;
    std::vector<std::string> types;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes plus its
    // length. A tail shorter than 12 bytes ends the loop and is caught as trailing bytes.
    while (p + 12 <= f.size()) {
        uint32_t len = be32(&f[p]);
        if (p + 12 + len > f.size()) return d.why = "chunk overruns file", d;
        std::string type(f.begin() + p + 4, f.begin() + p + 8);
        // The CRC covers the type and the data but not the length, so it starts at p + 4 and spans
        // 4 + len bytes.
        uint32_t crc = (uint32_t)crc32(0, &f[p + 4], 4 + len);
        if (crc != be32(&f[p + 8 + len])) return d.why = "bad CRC in " + type, d;
        const uint8_t* data = &f[p + 8];
        if (type == "IHDR") {
            if (len != 13) return d.why = "IHDR length", d;
            d.w = be32(data);
            d.h = be32(data + 4);
            // Requires bit depth 8, colour type 2 (RGB without alpha), and zero compression,
            // filter and interlace methods.
            if (data[8] != 8 || data[9] != 2 || data[10] || data[11] || data[12]) return d.why = "IHDR fields", d;
        } else if (type == "IDAT") {
            d.idat.insert(d.idat.end(), data, data + len);
        }
        types.push_back(type);
        p += 12 + len;
    }
    if (p != f.size()) return d.why = "trailing bytes", d;
    // Exactly one chunk of each kind in this order, so a second IDAT or any other chunk fails
    // here.
    if (types != std::vector<std::string>{"IHDR", "IDAT", "IEND"}) return d.why = "chunk order", d;
    // Each row is one filter byte followed by three bytes per pixel.
    size_t row = 3 * (size_t)d.w + 1;
    // The spare byte lets a stream that inflates one byte too long still fit and be caught by the
    // size check. It also keeps the buffer from being empty for a 0 x 0 image.
    std::vector<uint8_t> raw(row * d.h + 1);
    uLongf raw_len = raw.size();
    if (uncompress(raw.data(), &raw_len, d.idat.data(), d.idat.size()) != Z_OK) return d.why = "inflate", d;
    if (raw_len != row * d.h) return d.why = "raw size", d;
    for (uint32_t y = 0; y < d.h; y++) {
        // Only filter type 0 is accepted, so the bytes after it are the pixels themselves.
        if (raw[y * row] != 0) return d.why = "filter byte", d;
        d.rgb.insert(d.rgb.end(), raw.begin() + y * row + 1, raw.begin() + (y + 1) * row);
    }
    d.ok = true;
    return d;
}

// Walks the stored blocks of a zlib stream; returns their lengths.
std::vector<size_t> stored_blocks(const std::vector<uint8_t>& z) {
    std::vector<size_t> lens;
    // Starts after the two-byte zlib header. Each stored block here is a header byte, then LEN and
    // its ones' complement NLEN, both little-endian.
    size_t p = 2;
    for (;;) {
        uint8_t hdr = z[p];
        size_t len = z[p + 1] | z[p + 2] << 8;
        size_t nlen = z[p + 3] | z[p + 4] << 8;
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        lens.push_back(len);
        p += 5 + len;
        // Bit 0 marks the final block. Every earlier header byte must be 0, a non-final stored
        // block.
        if (hdr & 1) break;
        EXPECT_EQ(hdr, 0);
    }
    // After the last block, only the 4-byte Adler-32 checksum may remain.
    EXPECT_EQ(p + 4, z.size());
    return lens;
}

std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> v((size_t)w * h * 3);
    // i * 7 alone would repeat every 256 bytes, so the i >> 9 term shifts the values every 512
    // bytes.
    for (size_t i = 0; i < v.size(); i++) v[i] = (uint8_t)(i * 7 + (i >> 9));
    return v;
}

TEST(Png, OneRedPixelIsByteExact) {
    std::string path = tk_temp_dir() + "/red.png";
    const uint8_t red[3] = {0xFF, 0, 0};
    ASSERT_EQ(png_write_rgb(path.c_str(), 1, 1, red, 3), 1);
    std::vector<uint8_t> f = tk_read_file(path);
    // 72 bytes: 8 of signature, 25 of IHDR, 12 plus the 15-byte stream for IDAT, and 12 of IEND.
    EXPECT_EQ(f.size(), 72u);
    Decoded d = decode(f);
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.idat, (std::vector<uint8_t>{0x78, 0x01, 0x01, 0x04, 0x00, 0xFB, 0xFF, 0x00, 0xFF, 0x00, 0x00,
                                            0x03, 0x01, 0x01, 0x00}));
    EXPECT_EQ(d.rgb, (std::vector<uint8_t>{0xFF, 0, 0}));
}

// Stored blocks hold at most 65,535 bytes. 256 x 240 is 240 rows of 769 bytes, 184,560 in all,
// split as 65,535 + 65,535 + 53,490.
TEST(Png, SizesAndBlockSplits) {
    std::string dir = tk_temp_dir();
    struct Case {
        int w, h;
        std::vector<size_t> blocks;
        size_t file_size;  // 0: not checked
    } cases[] = {
        {256, 240, {65535, 65535, 53490}, 184638},
        {1456, 15, {65535}, 0},     // exactly 65,535 bytes: one final block
        {21845, 1, {65535, 1}, 0},  // 65,536 bytes: two blocks
        {5461, 4, {65535, 1}, 0},   // 65,536 bytes in four rows
        {3, 5041, {50410}, 0},
        {0, 0, {0}, 8 + 25 + 12 + 11 + 12},  // empty image: one empty final block
    };
    for (const Case& c : cases) {
        std::string path = dir + "/s.png";
        std::vector<uint8_t> rgb = pattern(c.w, c.h);
        // A stride of w * 3 means the rows are packed without padding.
        ASSERT_EQ(png_write_rgb(path.c_str(), c.w, c.h, rgb.data(), c.w * 3), 1) << c.w << "x" << c.h;
        std::vector<uint8_t> f = tk_read_file(path);
        if (c.file_size) {
            // 184,638 = 8 + 25 + 12 + (2 + 3 x 5 + 184,560 + 4) + 12, counting the zlib header,
            // three block headers, the data and the checksum. For 0 x 0 the stream is 2 + 5 + 4 =
            // 11 bytes.
            EXPECT_EQ(f.size(), c.file_size) << c.w << "x" << c.h;
        }
        Decoded d = decode(f);
        ASSERT_TRUE(d.ok) << d.why << " " << c.w << "x" << c.h;
        EXPECT_EQ(d.w, (uint32_t)c.w);
        EXPECT_EQ(d.h, (uint32_t)c.h);
        EXPECT_EQ(d.rgb, rgb);
        EXPECT_EQ(stored_blocks(d.idat), c.blocks) << c.w << "x" << c.h;
    }
}

TEST(Png, StrideSkipsPadding) {
    std::string path = tk_temp_dir() + "/stride.png";
    // 2 x 2 pixels in rows of 10 bytes.
    std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 99, 99, 99, 99, 7, 8, 9, 10, 11, 12, 99, 99, 99, 99};
    // Stride 10 is four bytes more than a row of two pixels, so each row's trailing 99s must be
    // skipped.
    ASSERT_EQ(png_write_rgb(path.c_str(), 2, 2, src.data(), 10), 1);
    Decoded d = decode(tk_read_file(path));
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.rgb, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Png, ScreenshotHasTheFramebufferColours) {
    std::string path = tk_temp_dir() + "/shot.png";
    // Fills every pixel with an opaque value worked out from its index, so neighbouring colours
    // differ.
    for (int i = 0; i < g_render_width * 240; i++) g_framebuf[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    ASSERT_EQ(screenshot_save(path.c_str()), 1);
    Decoded d = decode(tk_read_file(path));
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.w, (uint32_t)g_render_width);
    ASSERT_EQ(d.h, 240u);
    for (int i = 0; i < g_render_width * 240; i++) {
        uint32_t p = g_framebuf[i];
        // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and alpha is
        // dropped.
        ASSERT_EQ(d.rgb[i * 3 + 0], (uint8_t)(p >> 16)) << i;
        ASSERT_EQ(d.rgb[i * 3 + 1], (uint8_t)(p >> 8)) << i;
        ASSERT_EQ(d.rgb[i * 3 + 2], (uint8_t)p) << i;
    }
    // screenshot_save_argb: the same conversion for any picture up to 512 x 240.
    const uint32_t px[2] = {0x80123456, 0x00ABCDEF};
    // Alpha 0x80 and 0x00 make no difference, since only the low 24 bits reach the file.
    ASSERT_EQ(screenshot_save_argb(path.c_str(), px, 2, 1), 1);
    d = decode(tk_read_file(path));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF}));
    // A width of 513 is past the 512 limit, so the call gives 0.
    EXPECT_EQ(screenshot_save_argb(path.c_str(), px, 513, 1), 0);
    // The framebuffer is cleared again so later tests do not see this pattern.
    memset(g_framebuf, 0, sizeof g_framebuf);
}

TEST(Png, UnwritableFileIsAFailure) {
    const uint8_t px[3] = {1, 2, 3};
    std::string dir = tk_temp_dir();
    // Each failure gives 0: a missing directory, a path that is a directory, a device with no
    // space, and a negative width.
    EXPECT_EQ(png_write_rgb((dir + "/no/such/dir/x.png").c_str(), 1, 1, px, 3), 0);
    EXPECT_EQ(screenshot_save((dir + "/no/such/dir/x.png").c_str()), 0);
    EXPECT_EQ(png_write_rgb(dir.c_str(), 1, 1, px, 3), 0);  // a directory
    // A full device: the writes fail although the file opens.
    if (FILE* full = fopen("/dev/full", "wb")) {
        fclose(full);
        EXPECT_EQ(png_write_rgb("/dev/full", 1, 1, px, 3), 0);
    }
    EXPECT_EQ(png_write_rgb((dir + "/neg.png").c_str(), -1, 1, px, 3), 0);
}

// Writes that fail leave nothing behind and say why; only regular files are
// replaced (links followed, modes kept), whatever writes the picture.
struct SpaceGuard {
    // Restores unlimited space when the test ends, even after a failed ASSERT returns early, so
    // later writes are not limited.
    ~SpaceGuard() { file_write_set_space_for_tests(SIZE_MAX); }
};

size_t entries(const std::string& dir) {
    // Counts the names in dir, to show that no temporary file remained.
    auto it = std::filesystem::directory_iterator(dir);
    return (size_t)std::distance(begin(it), end(it));
}

TEST(PngFiles, FullDiskKeepsTheOldPictureAndSaysWhy) {
    TempDir dir;
    SpaceGuard guard;
    std::string path = dir / "pic.png";
    std::vector<uint8_t> rgb = pattern(16, 16);
    ASSERT_EQ(png_write_rgb(path.c_str(), 16, 16, rgb.data(), 48), 1);
    std::vector<uint8_t> old = tk_read_file(path);
    std::vector<uint8_t> big = pattern(256, 240);
    // From here on, writes may use only 1000 bytes, far less than the 256 x 240 picture needs. The
    // 16 x 16 file was written before the limit.
    file_write_set_space_for_tests(1000);
    std::string why;
    EXPECT_EQ(png_write_rgb(path.c_str(), 256, 240, big.data(), 768, &why), 0);
    // The reason is the path, a colon and the text of ENOSPC.
    EXPECT_EQ(why, path + ": " + strerror(ENOSPC));
    EXPECT_EQ(tk_read_file(path), old);
    EXPECT_EQ(entries(dir.path), 1u);  // no temporary file left
    // A new name on a full disk: no file at all, from either screenshot path.
    for (int i = 0; i < g_render_width * 240; i++) g_framebuf[i] = 0xFF000000u | (uint32_t)i;
    std::string shot = dir / "shot.png";
    std::string shot2 = dir / "shot2.png";
    // The screenshot calls report failures on stderr with a "[Shot] " prefix, captured here so
    // both lines can be checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(screenshot_save(shot.c_str()), 0);
    EXPECT_EQ(screenshot_save_argb(shot2.c_str(), g_framebuf, 256, 240), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Shot] " + shot + ": " + strerror(ENOSPC) + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[Shot] " + shot2 + ": " + strerror(ENOSPC) + "\n"), std::string::npos) << err;
    // Neither screenshot created a file, so pic.png is still the only entry.
    EXPECT_EQ(entries(dir.path), 1u);
    memset(g_framebuf, 0, sizeof g_framebuf);
}

TEST(PngFiles, OnlyRegularFilesAreReplaced) {
    TempDir dir;
    const uint8_t px[3] = {1, 2, 3};
    // A file of mode 0600 keeps it.
    std::string kept = dir / "private.png";
    tk_write_file(kept, {1, 2, 3});
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    // The existing 0600 file is replaced by a 72-byte 1 x 1 picture and keeps its mode.
    ASSERT_EQ(png_write_rgb(kept.c_str(), 1, 1, px, 3), 1);
    struct stat st;
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(tk_read_file(kept).size(), 72u);
    // A link: its target is written, the link stays.
    std::string link = dir / "link.png";
    // The link's relative target resolves in the link's own directory.
    ASSERT_EQ(symlink("private.png", link.c_str()), 0);
    const uint8_t two[6] = {9, 9, 9, 8, 8, 8};
    // screenshot_save writes through the link first, then png_write_rgb replaces the same target
    // again.
    ASSERT_EQ(screenshot_save(link.c_str()), 1);
    ASSERT_EQ(png_write_rgb(link.c_str(), 2, 1, two, 6), 1);
    // lstat looks at the link itself, which must still be a link.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    Decoded d = decode(tk_read_file(kept));
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.rgb, std::vector<uint8_t>(two, two + 6));
    // A FIFO is refused and stays a FIFO (a reader is open so that a writer
    // that wrongly opens it does not block).
    std::string fifo = dir / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening for reading with O_NONBLOCK does not wait for a writer to appear.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string why;
    testing::internal::CaptureStderr();
    EXPECT_EQ(png_write_rgb(fifo.c_str(), 1, 1, px, 3, &why), 0);
    EXPECT_EQ(screenshot_save(fifo.c_str()), 0);
    std::string err = testing::internal::GetCapturedStderr();
    char byte;
    // With no data, the non-blocking read gives 0 or -1, either of which passes.
    EXPECT_LE(read(reader, &byte, 1), 0);  // nothing went into it
    close(reader);
    // rfind from position 0 matches only at the start, so why must begin with the FIFO's path and
    // the reason.
    EXPECT_EQ(why.rfind(fifo + ": not a regular file", 0), 0u) << why;
    EXPECT_NE(err.find("[Shot] " + fifo + ": not a regular file"), std::string::npos) << err;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(PngFiles, DriveLetterTempPathIsTheTemporaryDirectory) {
    TempDir dir;
    const char* old = getenv("TMPDIR");
    std::string saved = old ? old : "";
    // TMPDIR points at this test's directory, so the drive-letter path resolves there.
    setenv("TMPDIR", dir.path.c_str(), 1);
    int ok = screenshot_save("C:/temp/drive_letter_shot.png");
    // TMPDIR is restored before any assertion, so a failure cannot leave it changed for later
    // tests.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(ok, 1);
    // Only the file name is kept, and the picture lands in TMPDIR as drive_letter_shot.png.
    Decoded d = decode(tk_read_file(dir / "drive_letter_shot.png"));
    EXPECT_TRUE(d.ok) << d.why;
}

}  // namespace
