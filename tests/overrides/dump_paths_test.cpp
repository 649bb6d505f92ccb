// The tile dump as a modder's workspace (edited files kept, the manifest
// merged, writes that fail leave nothing), and the limits on what the
// override loader reads: files reached through links, image sizes, caches.
#include "kit/cartridge.h"
#include "kit/group_lists.h"
#include "kit/temp_dir.h"
#include "overrides/chr_codec.h"
#include "overrides/chr_override.h"
#include "overrides/chr_override_internal.h"
#include "base/crc32.h"
#include "base/file_write.h"
#include "base/json.h"
#include "runtime/nes.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include "dir_helpers.h"
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Returns tiles * 16 bytes (16 bytes per tile) of repeatable pseudo-random data. The same seed
// always gives the same bytes, so a later run can repeat an upload exactly, and other seeds give
// other bytes under the same asset names.
Bytes pattern(int tiles, uint8_t seed) {
    Bytes v((size_t)tiles * 16);
    // Spreads small seeds such as 1 and 2 over the state before the first step, so neighbouring
    // seeds give unrelated sequences.
    uint32_t x = seed * 2654435761u + 7;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state after each linear congruential step, not the low bits,
        // which repeat with a short period in such a generator.
        b = (uint8_t)(x >> 16);
    }
    return v;
}

// Copies the characters only, without a terminator, so file contents compare exactly with what is
// read back.
Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Uses lstat, so a symbolic link counts as existing even when its target is missing, and a FIFO or
// directory counts too.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Points the PPU address at addr and streams the bytes through the data port, then ends the frame.
// Writing 0 to 0x2000 sets the address step to 1, so the bytes land at consecutive addresses.
// Reading 0x2002 resets the address latch, so the two 0x2006 writes are taken as high byte, then
// low byte. The tests look at the dump's files right after each call.
void upload(uint16_t addr, const Bytes& bytes) {
    nes_write(0x2000, 0x00);
    nes_read(0x2002);
    nes_write(0x2006, (uint8_t)(addr >> 8));
    nes_write(0x2006, (uint8_t)addr);
    for (uint8_t b : bytes) nes_write(0x2007, b);
    chr_override_frame_end();
}

// One write of a run: the PPU address the bytes start at, and the bytes that go to consecutive
// addresses from there.
struct Upload {
    uint16_t addr;
    Bytes bytes;
};

// One run of the program with the dump on: its standard output.
std::string dump_run(const std::vector<Upload>& uploads) {
    // Reset, init and dump on, in this order, make each run behave like a fresh program start.
    // Only the files left on disk by earlier runs carry over between runs.
    chr_override_reset_for_tests();
    chr_override_init();
    chr_override_set_dump(1);
    // The "Kept ..." notices appear on standard output, which the tests search.
    testing::internal::CaptureStdout();
    for (const Upload& u : uploads) upload(u.addr, u.bytes);
    return testing::internal::GetCapturedStdout();
}

// The PNG the dump writes for whole tiles.
Bytes png_of(const Bytes& tiles) {
    // Gives the exact bytes the dump would write for these tiles. Tests compare files byte for
    // byte against it, so the PNG encoder must produce the same output for the same input.
    std::string png;
    EXPECT_EQ(chr_png_bytes(tiles.data(), (int)tiles.size(), &png), 0);
    return Bytes(png.begin(), png.end());
}

// Reads relative to the working directory, so the caller must be inside an InDir. A parse failure
// is recorded as a test failure, but the value is still returned.
JsonValue manifest_json() {
    std::string text = tk_read_text("tiles/manifest.json");
    JsonRead r = json_read(text.data(), text.size());
    EXPECT_EQ(r.status, JsonStatus::Ok) << text;
    return r.value;
}

class Dump : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with a freshly started machine and cleared override state.
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8)));
        chr_override_reset_for_tests();
    }
    void TearDown() override {
        // Restores unlimited space even when a test stops early at an ASSERT, so a space limit
        // never spills into later tests.
        file_write_set_space_for_tests(SIZE_MAX);
        chr_override_reset_for_tests();
    }
    TempDir dir;
};

TEST_F(Dump, EditedFilesAreKeptAndTheDumpsOwnAreReplaced) {
    // The dump writes under the relative path "tiles", so the working directory is the test's own
    // temporary directory for this scope.
    InDir in(dir.path);
    // Asset 0 at 0x0000 starts on a tile boundary. Asset 1 at 0x0108 starts 8 bytes into the tile
    // at 0x0100.
    const Bytes a = pattern(4, 1), b = pattern(4, 2);      // run 1: assets 0 (aligned) and 1 (unaligned)
    const Bytes c = pattern(4, 3), d = pattern(4, 4);      // run 2: other bytes under the same names
    dump_run({{0x0000, a}, {0x0108, b}});
    ASSERT_EQ(tk_read_file("tiles/asset_0001_addr0108.bin"), b);
    ASSERT_TRUE(exists("tiles/asset_0000_addr0000.png"));

    // The modder redraws asset 0; asset 1 stays as dumped.
    const Bytes mine = png_of(pattern(4, 9));
    // Overwriting the dump's own PNG with other content stands for the modder's edit.
    tk_write_file("tiles/asset_0000_addr0000.png", mine);

    // A second run with other bytes at the same addresses produces the same file names, so without
    // the edit both files would be rewritten.
    std::string out = dump_run({{0x0000, c}, {0x0108, d}});
    EXPECT_EQ(tk_read_file("tiles/asset_0000_addr0000.png"), mine);
    EXPECT_NE(out.find("Kept tiles/asset_0000_addr0000.png"), std::string::npos) << out;
    EXPECT_EQ(tk_read_file("tiles/asset_0001_addr0108.bin"), d);
    // The 64 bytes from 0x0108 cover 0x0108 to 0x0147. The whole tiles inside them are 0x0110 to
    // 0x013F, which is bytes 8 to 55 of d: 48 bytes, or 3 tiles. Only these go into the PNG.
    EXPECT_EQ(tk_read_file("tiles/asset_0001_addr0108.png"), png_of(Bytes(d.begin() + 8, d.begin() + 56)));
    // Asset 1's file was still the dump's own, so it was replaced without a notice.
    EXPECT_EQ(out.find("Kept tiles/asset_0001"), std::string::npos) << out;

    // The kept file's entry still describes the upload it was drawn for.
    JsonValue m = manifest_json();
    // Two entries, not four: the second run updated the entries instead of appending new ones.
    ASSERT_EQ(m["overrides"].size(), 2u);
    char crc_a[16], crc_d[16];
    // The manifest writes the checksum as "0x" followed by 8 uppercase hex digits. Eleven
    // characters plus the terminator fit in 16.
    snprintf(crc_a, sizeof crc_a, "0x%08X", crc32_compute(a.data(), a.size()));
    snprintf(crc_d, sizeof crc_d, "0x%08X", crc32_compute(d.data(), d.size()));
    EXPECT_EQ(m["overrides"][0]["file"], "asset_0000_addr0000.png");
    // The kept file's entry keeps the checksum of a, the bytes it was drawn for, while asset 1's
    // entry moved on to d.
    EXPECT_EQ(m["overrides"][0]["crc"], crc_a);
    EXPECT_EQ(m["overrides"][1]["crc"], crc_d);

    // A third run keeps the edit again (the record still names the dump's own bytes).
    out = dump_run({{0x0000, c}});
    EXPECT_EQ(tk_read_file("tiles/asset_0000_addr0000.png"), mine);
}

TEST_F(Dump, WithoutTheRecordOnlyFilesThatAlreadyMatchAreTakenOver) {
    InDir in(dir.path);
    const Bytes a = pattern(4, 1), b = pattern(4, 2);
    dump_run({{0x0000, a}, {0x0040, b}});
    // With the record gone, nothing on disk says which files the dump wrote itself.
    ASSERT_EQ(unlink("tiles/dump_record.txt"), 0);

    // Same first asset, other second: without the record the second file
    // (the dump's own, but nothing says so now) is kept.
    std::string out = dump_run({{0x0000, a}, {0x0040, pattern(4, 5)}});
    EXPECT_EQ(out.find("Kept tiles/asset_0000"), std::string::npos) << out;
    EXPECT_NE(out.find("Kept tiles/asset_0001_addr0040.png"), std::string::npos) << out;
    // The kept file still shows the first run's b.
    EXPECT_EQ(tk_read_file("tiles/asset_0001_addr0040.png"), png_of(b));
    // The matching file is the dump's again: a later run with other bytes replaces it.
    dump_run({{0x0000, pattern(4, 6)}});
    EXPECT_EQ(tk_read_file("tiles/asset_0000_addr0000.png"), png_of(pattern(4, 6)));
}

TEST_F(Dump, ManifestKeepsTheUsersMembersAndEntries) {
    InDir in(dir.path);
    mkdir("tiles", 0755);
    // The user's manifest has members the dump does not write, an entry for a file of the user's
    // own, and an entry naming asset 0's file with a comment of its own.
    tk_write_file("tiles/manifest.json", text_bytes(R"({
  "author": "me",
  "overrides": [
    {"ppu_addr": "0x1000", "file": "mine.bin"},
    {"ppu_addr": "0x0000", "file": "asset_0000_addr0000.png", "comment": "the title"}
  ],
  "extra": [1, 2]
})"));
    // b is 8 tiles, 128 bytes. The length checks below are 4 * 16 = 64 and 8 * 16 = 128.
    const Bytes a = pattern(4, 1), b = pattern(8, 2);
    dump_run({{0x0000, a}, {0x0200, b}});
    JsonValue m = manifest_json();
    EXPECT_EQ(m["author"], "me");
    EXPECT_EQ(m["extra"], JsonValue::parse("[1,2]"));
    const JsonValue& list = m["overrides"];
    // The user's entry is left as is, the entry naming asset 0's file is filled in rather than
    // duplicated, and only asset 1's entry is new.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], JsonValue::parse(R"({"ppu_addr": "0x1000", "file": "mine.bin"})"));
    EXPECT_EQ(list[1]["comment"], "the title");
    EXPECT_EQ(list[1]["length"], 64);
    EXPECT_EQ(list[2]["file"], "asset_0001_addr0200.png");
    EXPECT_EQ(list[2]["length"], 128);

    // An entry the user adds while the dump runs survives the next asset.
    std::string text = tk_read_text("tiles/manifest.json");
    JsonValue edited = JsonValue::parse(text);
    edited["overrides"].push_back(JsonValue::parse(R"({"file": "late.bin"})"));
    // The user edits the file on disk mid-run, with no new init between this edit and the next
    // upload.
    tk_write_file("tiles/manifest.json", text_bytes(edited.dump()));
    // This is the third asset of the same run, hence the number 0002 in its name.
    upload(0x0400, pattern(4, 3));
    m = manifest_json();
    // Three earlier entries, the user's late one and the new asset's. The late entry survives
    // because the manifest on disk is merged again before this write.
    ASSERT_EQ(m["overrides"].size(), 5u);
    EXPECT_EQ(m["overrides"][3]["file"], "late.bin");
    EXPECT_EQ(m["overrides"][4]["file"], "asset_0002_addr0400.png");
}

// The manifest the dump writes is one a later run reads when it finds it
// (a settings file): under umask 002 in a primary group another account
// shares, it is written without the group's write bit and loads; the
// images keep the bit.
TEST_F(Dump, ManifestWrittenUnderUmask002InASharedGroupLoadsWhenFound) {
    InDir in(dir.path);
    // Held, like mask, to the end of the test, so both are still in force during the load below.
    TkGroupLists lists(dir.path, tk_new_file_group(dir.path), true);
    // Under umask 002, a file created with mode 0666 gets 0664, which keeps the group's write bit.
    TkUmask mask(002);
    dump_run({{0x0000, pattern(4, 1)}});
    struct stat st;
    ASSERT_EQ(stat("tiles/manifest.json", &st), 0);
    // The manifest loses the group's write bit even under this umask, while the image below keeps
    // it.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat("tiles/asset_0000_addr0000.png", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    chr_override_reset_for_tests();
    // Makes the load below go the way it does for a manifest that was found rather than named.
    chr_override_manifest_found(1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Returns the number of overrides loaded: here the one entry the dump wrote.
    const int loaded = chr_override_load_manifest("tiles");
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 1) << err;
    // The load must not even warn about the file's mode.
    EXPECT_EQ(err, "");
}

TEST_F(Dump, ManifestThatIsNotPlainJsonIsLeftAlone) {
    InDir in(dir.path);
    mkdir("tiles", 0755);
    // The override reader takes this (no colon, bare hex), a JSON parser does not.
    const std::string lenient = "{\"overrides\": [{\"ppu_addr\" 0x1000, \"file\": \"mine.bin\"}]}\n";
    tk_write_file("tiles/manifest.json", text_bytes(lenient));
    std::string out = dump_run({{0x0000, pattern(4, 1)}, {0x0100, pattern(4, 2)}});
    // The file is left untouched byte for byte, even though two assets were dumped.
    EXPECT_EQ(tk_read_text("tiles/manifest.json"), lenient);
    size_t at = out.find("Kept tiles/manifest.json");
    EXPECT_NE(at, std::string::npos) << out;
    // Searching again from just past the first notice checks that it is printed only once, not
    // once per asset.
    EXPECT_EQ(out.find("Kept tiles/manifest.json", at + 1), std::string::npos) << "said once";
    // The images are still written while the manifest is left alone.
    EXPECT_TRUE(exists("tiles/asset_0001_addr0100.png"));
}

TEST_F(Dump, FullDiskLeavesNoPartialFiles) {
    InDir in(dir.path);
    // Set up by hand, like dump_run, so the space limit and the stderr capture are in place before
    // the first upload.
    chr_override_reset_for_tests();
    chr_override_init();
    chr_override_set_dump(1);
    mkdir("tiles", 0755);
    // Only 100 bytes of simulated free space.
    file_write_set_space_for_tests(100);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    upload(0x0108, pattern(4, 1));
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Room is restored here because the upload below must succeed.
    file_write_set_space_for_tests(SIZE_MAX);
    // The 64-byte .bin fits; the PNG, the record and the manifest do not,
    // and nothing partial of them (no temporary file either) is left.
    std::vector<std::string> names;
    // Any leftover, temporary files included, would appear in this listing.
    if (DIR* d = opendir("tiles")) {
        while (struct dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(names, std::vector<std::string>{"asset_0000_addr0108.bin"});
    EXPECT_NE(err.find("asset_0000_addr0108.png"), std::string::npos) << err;
    EXPECT_NE(err.find("Cannot write tiles/manifest.json"), std::string::npos) << err;

    // With room again, the next asset brings the manifest up to date with both.
    upload(0x0200, pattern(4, 2));
    JsonValue m = manifest_json();
    ASSERT_EQ(m["overrides"].size(), 2u);
    // The entry names asset 0's PNG, even though that PNG was never written.
    EXPECT_EQ(m["overrides"][0]["file"], "asset_0000_addr0108.png");
}

TEST_F(Dump, PngScratchFilesAreRemoved) {
    InDir in(dir.path);
    // An empty directory set as TMPDIR, so any scratch file the PNG writing leaves behind shows up
    // in it.
    TempDir scratch;
    const char* old = getenv("TMPDIR");
    // Copied, because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("TMPDIR", scratch.path.c_str(), 1);
    dump_run({{0x0000, pattern(4, 1)}, {0x0108, pattern(4, 2)}});
    // Puts the environment back as it was, unset included, so later tests see the original TMPDIR.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(exists("tiles/asset_0001_addr0108.png"));
    int left = 0;
    if (DIR* d = opendir(scratch.path.c_str())) {
        while (struct dirent* e = readdir(d)) left += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
        closedir(d);
    }
    EXPECT_EQ(left, 0);
}

// ---- what the loader reads ----

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8)));
        chr_override_reset_for_tests();
        // TempDir's operator/ joins a name onto the directory's path.
        tiles = dir / "tiles";
        mkdir(tiles.c_str(), 0755);
        // Points the loader at the absolute tiles path directly, so manifest file names resolve
        // there without changing the working directory. snprintf truncates a path that does not
        // fit.
        snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s", tiles.c_str());
    }
    void TearDown() override {
        file_write_set_space_for_tests(SIZE_MAX);
        chr_override_reset_for_tests();
    }
    TempDir dir;
    std::string tiles;
};

TEST_F(Loader, LinksLeadingOutOfTheTilesDirectoryAreRefused) {
    // 16 bytes, one tile, so any file that is accepted loads.
    const Bytes secret = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    tk_write_file(dir / "secret.bin", secret);
    mkdir((dir / "outside").c_str(), 0755);
    tk_write_file(dir / "outside/pic.bin", secret);
    tk_write_file(tiles + "/real.bin", secret);
    mkdir((tiles + "/sub").c_str(), 0755);
    ASSERT_EQ(symlink((dir / "secret.bin").c_str(), (tiles + "/link.bin").c_str()), 0);
    ASSERT_EQ(symlink((dir / "outside").c_str(), (tiles + "/out").c_str()), 0);
    // A relative link inside a subdirectory whose target, tiles/real.bin, is still inside the
    // tiles directory.
    ASSERT_EQ(symlink("../real.bin", (tiles + "/sub/inside.bin").c_str()), 0);
    struct Case {
        const char* file;
        int loaded;
    } cases[] = {{"link.bin", 0}, {"out/pic.bin", 0}, {"sub/inside.bin", 1}, {"real.bin", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = std::string("{\"overrides\":[{\"file\":\"") + c.file + "\"}]}";
        testing::internal::CaptureStderr();
        // Returns the number of entries loaded, 0 or 1 here.
        EXPECT_EQ(parse_manifest(text.c_str()), c.loaded);
        std::string err = testing::internal::GetCapturedStderr();
        if (!c.loaded) {
            EXPECT_NE(err.find("outside the tiles directory"), std::string::npos) << err;
        }
    }
}

TEST_F(Loader, CacheLinkedOutOfTheDirectoryIsNeitherReadNorWritten) {
    const Bytes tiles4 = pattern(4, 7);
    // The cache name comes from the PNG's name, t.png giving t.chr.bin, so the link below stands
    // in the cache's place.
    ASSERT_EQ(chr_write_png((tiles + "/t.png").c_str(), tiles4.data(), 64), 0);
    const Bytes victim(64, 0xAB);
    tk_write_file(dir / "victim.txt", victim);
    ASSERT_EQ(symlink((dir / "victim.txt").c_str(), (tiles + "/t.chr.bin").c_str()), 0);
    const char* text = "{\"overrides\":[{\"file\":\"t.png\"}]}";
    // An older cache would be stale and rewritten through the link. A newer one would be read
    // through the link. Both must be refused.
    for (time_t victim_time : {(time_t)1000000, (time_t)2000000000}) {  // older, then newer than the PNG
        SCOPED_TRACE(victim_time);
        set_mtime(dir / "victim.txt", victim_time);
        testing::internal::CaptureStderr();
        ASSERT_EQ(parse_manifest(text), 1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Cache outside the directory"), std::string::npos) << err;
        // The data comes from the PNG, not from the victim's 0xAB bytes.
        EXPECT_EQ(Bytes(g_overrides[0].data, g_overrides[0].data + g_overrides[0].data_len), tiles4);
        EXPECT_EQ(tk_read_file(dir / "victim.txt"), victim);
    }
}

// A grey PNG of w x h pixels, all black, written with zlib row by row.
Bytes grey_png(uint32_t w, uint32_t h) {
    // The 8-byte PNG signature.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends a chunk: a big-endian length, the type and the data, then a CRC over the type and
    // data only, as PNG requires.
    auto chunk = [&out](const char* type, const Bytes& data) {
        uint32_t n = (uint32_t)data.size();
        for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(n >> s));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        uint32_t crc = crc32_compute(body.data(), body.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(crc >> s));
    };
    Bytes ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back((uint8_t)(v >> s));
    // Bit depth 8, colour type 0 (grey), and default compression, filter and interlace.
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // Each row is a filter byte 0 followed by w zero pixels, which gives black. Only one row is
    // held in memory, so 8192 x 8192 stays cheap to build.
    Bytes row(w + 1, 0), idat;
    uint8_t buf[65536];
    // One pass more than there are rows: the last pass feeds no input and finishes the stream.
    for (uint32_t y = 0; y <= h; y++) {
        z.next_in = row.data();
        z.avail_in = y < h ? (uInt)row.size() : 0;
        int flush = y < h ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            idat.insert(idat.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return out;
}

TEST_F(Loader, ImagesLargerThanPatternMemoryAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t w, h;
        bool ok;
    } cases[] = {{128, 256, true}, {8, 4096, true}, {128, 264, false}, {8, 4104, false}, {8192, 8192, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::string png = tiles + "/big.png";
        tk_write_file(png, grey_png(c.w, c.h));
        // Removes any cache from an earlier case, so each case decodes its own PNG.
        unlink((tiles + "/big.chr.bin").c_str());
        uint8_t* out = nullptr;
        int len = 0;
        testing::internal::CaptureStderr();
        int rc = chr_load_cached(png.c_str(), &out, &len);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.ok) {
            ASSERT_EQ(rc, 0) << err;
            EXPECT_EQ(len, (int)(c.w * c.h / 4));
            free(out);
        } else {
            EXPECT_EQ(rc, -1);
            EXPECT_NE(err.find("larger than pattern memory"), std::string::npos) << err;
            // A refused image leaves no cache behind.
            EXPECT_FALSE(exists(tiles + "/big.chr.bin"));
        }
    }
}

TEST_F(Loader, OversizedCacheIsNotTrusted) {
    const Bytes tiles4 = pattern(4, 3);
    std::string png = tiles + "/t.png";
    ASSERT_EQ(chr_write_png(png.c_str(), tiles4.data(), 64), 0);
    // Larger than pattern memory, so no valid decode could have produced it. Its mtime, set newer
    // than the PNG's below, would otherwise make it look current.
    tk_write_file(tiles + "/t.chr.bin", Bytes(CHR_PATTERN_BYTES + 16, 0x11));
    set_mtime(png, 1000000);
    set_mtime(tiles + "/t.chr.bin", 1000100);
    uint8_t* out = nullptr;
    int len = 0;
    ASSERT_EQ(chr_load_cached(png.c_str(), &out, &len), 0);
    EXPECT_EQ(Bytes(out, out + len), tiles4);
    free(out);
    // The cache is rewritten with the 64 decoded bytes.
    EXPECT_EQ(tk_read_file(tiles + "/t.chr.bin"), tiles4);
}

TEST_F(Loader, CacheWriteThatFailsLeavesNoFileAndIsSaid) {
    const Bytes tiles4 = pattern(4, 4);
    std::string png = tiles + "/t.png";
    ASSERT_EQ(chr_write_png(png.c_str(), tiles4.data(), 64), 0);
    // 10 bytes of space cannot hold the 64-byte cache.
    file_write_set_space_for_tests(10);
    uint8_t* out = nullptr;
    int len = 0;
    testing::internal::CaptureStderr();
    // Loading still succeeds from the PNG; only the cache write fails.
    ASSERT_EQ(chr_load_cached(png.c_str(), &out, &len), 0);
    std::string err = testing::internal::GetCapturedStderr();
    file_write_set_space_for_tests(SIZE_MAX);
    EXPECT_EQ(Bytes(out, out + len), tiles4);
    free(out);
    EXPECT_FALSE(exists(tiles + "/t.chr.bin"));
    EXPECT_NE(err.find("Cache not written: " + tiles + "/t.chr.bin"), std::string::npos) << err;

}

// A PNG override that is a FIFO or a directory is named for what it is
// (and a FIFO is never waited on).
TEST_F(Loader, PngThatIsNoRegularFileIsNamedForWhatItIs) {
    ASSERT_EQ(mkfifo((tiles + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((tiles + "/dir.png").c_str(), 0755), 0);
    struct Case {
        const char* file;
        const char* what;
    } cases[] = {{"pipe.png", "it is a FIFO, not a regular file"}, {"dir.png", "it is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = std::string("{\"overrides\":[{\"file\":\"") + c.file + "\"}]}";
        // Opening a FIFO for reading can block until a writer appears. The alarm ends the test
        // process with SIGALRM after 20 seconds instead of letting it hang, and alarm(0) cancels
        // it.
        alarm(20);
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_manifest(text.c_str()), 0);
        std::string err = testing::internal::GetCapturedStderr();
        alarm(0);
        EXPECT_NE(err.find("Failed to load PNG: " + tiles + "/" + c.file + " (" + c.what + ")"), std::string::npos)
            << err;
        // The message must not fall back to a generic missing-file error.
        EXPECT_EQ(err.find("No such file"), std::string::npos) << err;
    }
}

// "tiles" as another user's link in a shared directory (the working
// directory, say /tmp) leads neither the dump nor the tile compile to the
// place it names: the dump turns itself off and the compile refuses, each
// naming the link.
TEST_F(Dump, ForeignLinkAsTheTilesDirectoryIsNotFollowed) {
    TK_REQUIRE_ROOT("needs root for lchown (a link owned by another user)");
    std::string shared = dir / "shared", victim = dir / "victim";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // World-writable with the sticky bit, like a shared temporary directory.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    // A PNG for the compile to find if it followed the link.
    ASSERT_EQ(chr_write_png((victim + "/t.png").c_str(), pattern(4, 5).data(), 64), 0);
    ASSERT_EQ(symlink(victim.c_str(), (shared + "/tiles").c_str()), 0);
    // Owned by a uid other than the caller's.
    ASSERT_EQ(lchown((shared + "/tiles").c_str(), 4242, 4242), 0);
    InDir in(shared);
    testing::internal::CaptureStderr();
    dump_run({{0x0000, pattern(4, 1)}, {0x0100, pattern(8, 2)}});
    int failed = 0;
    // The compile refuses the directory with -2, without processing any file.
    EXPECT_EQ(chr_override_compile_dir("tiles", &failed), -2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[ChrOverride] Tile dump off: tiles: a link owned by another user (uid 4242)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[ChrOverride] Not compiled: tiles: a link owned by another user (uid 4242)"),
              std::string::npos)
        << err;
    DIR* d = opendir(victim.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    // Nothing was written into the link's target: no dump files and no t.chr.bin cache.
    EXPECT_EQ(names, std::vector<std::string>{"t.png"});

    // The user's own link there is followed as before.
    ASSERT_EQ(lchown((shared + "/tiles").c_str(), 0, 0), 0);
    // One PNG compiled, with its cache now written beside it.
    EXPECT_EQ(chr_override_compile_dir("tiles", &failed), 1);
    EXPECT_TRUE(exists(victim + "/t.chr.bin"));
}

}  // namespace
