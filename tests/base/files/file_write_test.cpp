/*
 * Tests the file-writing layer against a real private directory: whole-file replacement through
 * file_write_all, the streamed FileWriter that shows nothing until commit, the drive-letter
 * mapping of host_path, and file_open_stream's refusals. tk_dir_entries counts what is left in the
 * directory, so each test can show that no temporary file survives a success, a refusal or a
 * failure. A simulated full disk comes from file_write_set_space_for_tests, which SpaceGuard
 * resets to SIZE_MAX.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/temp_dir.h"
#include "base/file_write.h"

namespace fs = std::filesystem;

// Reads the file as raw bytes, so contents are compared exactly, with no newline translation.
static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The destructor runs even when an ASSERT leaves the test early, so a lowered space limit can
// never reach later tests.
struct SpaceGuard {
    ~SpaceGuard() { file_write_set_space_for_tests(SIZE_MAX); }
};

// The file is set to 0600 between the two writes, so the test shows that a replacement keeps an
// existing file's mode.
TEST(FileWrite, ReplacesContentKeepsModeAndLeavesNoTemporary) {
    TempDir d;
    std::string f = d / "state.sav";
    ASSERT_TRUE(file_write_all(f.c_str(), "old", 3));
    ASSERT_EQ(chmod(f.c_str(), 0600), 0);
    std::string why;
    ASSERT_TRUE(file_write_all(f.c_str(), "newer", 5, &why)) << why;
    EXPECT_EQ(slurp(f), "newer");
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // One entry means the replacement left no temporary file beside the target.
    EXPECT_EQ(tk_dir_entries(d.path), 1u);
}

TEST(FileWrite, NewFileTakesTheUmask) {
    TempDir d;
    std::string f = d / "new.txt";
    // A 0666 creation mode with the 027 bits cleared gives the expected 0640; the old umask is put
    // back before any ASSERT can end the test.
    mode_t old = umask(027);
    bool ok = file_write_all(f.c_str(), "x", 1);
    umask(old);
    ASSERT_TRUE(ok);
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileWrite, SymlinkWritesItsTargetAndStays) {
    TempDir d;
    std::string real = d / "real.ini", link = d / "link.ini", dangling = d / "dangling.ini";
    ASSERT_TRUE(file_write_all(real.c_str(), "a", 1));
    // The relative link target is resolved from the link's own directory, d.
    ASSERT_EQ(symlink("real.ini", link.c_str()), 0);
    ASSERT_EQ(symlink("later.ini", dangling.c_str()), 0);
    ASSERT_TRUE(file_write_all(link.c_str(), "through", 7));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), "through");
    // A link to a name not made yet creates that name.
    ASSERT_TRUE(file_write_all(dangling.c_str(), "made", 4));
    // Writing through the link replaces the target, never the link itself.
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(slurp(d / "later.ini"), "made");
}

TEST(FileWrite, RefusesWhatIsNotARegularFile) {
    TempDir d;
    std::string fifo = d / "pipe", dir = d / "sub", loop = d / "loop";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(symlink("loop", loop.c_str()), 0);
    // The cases are a fifo, a directory, a link that points to itself, a device and a name whose
    // parent directories are missing; each failure message must name its path.
    for (const std::string& p : {fifo, dir, loop, std::string("/dev/null"), d / "missing/dir/file"}) {
        std::string why;
        EXPECT_FALSE(file_write_all(p.c_str(), "x", 1, &why)) << p;
        EXPECT_NE(why.find(p), std::string::npos) << why;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir));
    // The three entries are the fifo, the directory and the loop link.
    EXPECT_EQ(tk_dir_entries(d.path), 3u);  // nothing left beside them
}

TEST(FileWrite, FullDiskKeepsTheOldFileAndSaysSo) {
    TempDir d;
    SpaceGuard g;
    std::string f = d / "report.txt";
    ASSERT_TRUE(file_write_all(f.c_str(), "previous", 8));
    // A 4-byte limit is smaller than the 10-byte payload, so the write fails while the old 8 bytes
    // stay in place.
    file_write_set_space_for_tests(4);
    std::string why;
    EXPECT_FALSE(file_write_all(f.c_str(), "0123456789", 10, &why));
    EXPECT_NE(why.find("No space left"), std::string::npos) << why;
    EXPECT_EQ(slurp(f), "previous");
    EXPECT_EQ(tk_dir_entries(d.path), 1u);

    // The streamed form: nothing appears until commit, a failure leaves no file.
    file_write_set_space_for_tests(SIZE_MAX);
    std::string g2 = d / "rec.txt";
    FileWriter w;
    ASSERT_TRUE(w.open(g2.c_str()));
    w.print("%d %s\n", 42, "frames");
    // Before commit the data sits only in a temporary, not under the final name.
    EXPECT_FALSE(fs::exists(g2));
    ASSERT_TRUE(w.commit()) << w.why();
    EXPECT_EQ(slurp(g2), "42 frames\n");

    // 200000 bytes against a 100-byte limit makes commit fail, and the target is never created.
    file_write_set_space_for_tests(100);
    std::string big(200000, 'z');
    std::string h = d / "big.bin";
    FileWriter w2;
    ASSERT_TRUE(w2.open(h.c_str()));
    w2.write(big.data(), big.size());
    EXPECT_FALSE(w2.commit());
    EXPECT_FALSE(fs::exists(h));
    // Only report.txt and rec.txt remain.
    EXPECT_EQ(tk_dir_entries(d.path), 2u);
}

// Destroying a writer without a commit removes its temporary.
TEST(FileWrite, DroppedWriterLeavesNothing) {
    TempDir d;
    {
        FileWriter w;
        ASSERT_TRUE(w.open((d / "x").c_str()));
        w.write("abc", 3);
    }
    EXPECT_EQ(tk_dir_entries(d.path), 0u);
}

// The drive-letter names map into a directory of the user's own: here a
// private temporary directory, used as it is.
TEST(HostPath, TempDirectoryStandsInForTheDriveLetterPath) {
    TempDir scratch;
    const char* old = getenv("TMPDIR");
    std::string saved = old ? old : "";
    const char* old_xdg = getenv("XDG_RUNTIME_DIR");
    std::string saved_xdg = old_xdg ? old_xdg : "";
    // With XDG_RUNTIME_DIR cleared, TMPDIR alone is set; it ends in a slash, yet the expected
    // results contain no doubled slash.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", (scratch.path + "/").c_str(), 1);
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"C:/temp/quicksave.sav", scratch / "quicksave.sav"},
        {"c:\\TEMP\\shots\\a.png", scratch / "shots/a.png"},
        {"C:/temp", scratch.path},
        {"C:/temporary/x", "C:/temporary/x"},
        {"D:/temp/x", "D:/temp/x"},
        {"saves/slot1.sav", "saves/slot1.sav"},
        {"", ""},
    };
    // The prefix matches in either case and with backslashes. It must also be a whole path
    // component, so C:/temporary stays as it is. Other drives, relative names and the empty name
    // pass through unchanged.
    for (const Case& c : cases) EXPECT_EQ(host_path(c.in.c_str()), c.out) << c.in;
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    // XDG_RUNTIME_DIR is put back only if it was set before.
    if (old_xdg) setenv("XDG_RUNTIME_DIR", saved_xdg.c_str(), 1);
}

TEST(FileStream, OpensRegularFilesAndNewNamesOnly) {
    TempDir dir;
    std::string why;
    bool refused = true;
    FILE* f = file_open_stream((dir / "new.csv").c_str(), &why, &refused);
    ASSERT_NE(f, nullptr) << why;
    EXPECT_FALSE(refused);
    fputs("a longer first line\n", f);
    fclose(f);
    f = file_open_stream((dir / "new.csv").c_str(), &why, &refused);  // from the start again
    ASSERT_NE(f, nullptr) << why;
    fputs("line\n", f);
    fclose(f);
    // Reopening truncates: the shorter second line replaces the longer first one completely.
    EXPECT_EQ(slurp(dir / "new.csv"), "line\n");
    ASSERT_EQ(symlink("new.csv", (dir / "link.csv").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.csv").c_str(), 0600), 0);  // nobody reads it: no wait
    struct Case {
        std::string path;
        bool refused;
        std::string why;
    } cases[] = {
        {dir.path, true, dir.path + ": is a directory, not a file"},
        {dir / "link.csv", true, dir / "link.csv" + ": a symbolic link, not a regular file; left as it is"},
        {dir / "fifo.csv", true, dir / "fifo.csv" + ": not a regular file, left as it is"},
        {dir / "no/such/x.csv", false, dir / "no/such/x.csv" + ": " + strerror(ENOENT)},
        {"", false, std::string("(no file name): ") + strerror(ENOENT)},
    };
    // refused is true for a name that exists but is not a regular file, and false for an ordinary
    // open error such as ENOENT.
    for (const Case& c : cases) {
        why.clear();
        EXPECT_EQ(file_open_stream(c.path.c_str(), &why, &refused), nullptr) << c.path;
        EXPECT_EQ(refused, c.refused) << c.path;
        EXPECT_EQ(why, c.why);
    }
    // The refused link did not write through to new.csv.
    EXPECT_EQ(slurp(dir / "new.csv"), "line\n");
    struct stat st;
    // lstat confirms the fifo is still a fifo and was not replaced.
    ASSERT_EQ(lstat((dir / "fifo.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
