// keybinds.ini as a file the program writes: a generation that fails leaves
// no file, says why and is not reported as generated, so the next start
// generates it again; a link is followed; a file that is there is never
// replaced by the defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/keybinds.h"
#include "kit/cartridge.h"
#include "kit/group_lists.h"
#include "kit/temp_dir.h"
#include "base/file_write.h"

namespace {

struct SpaceGuard {
    ~SpaceGuard() { file_write_set_space_for_tests(SIZE_MAX); }
};

size_t entries(const std::string& dir) {
    auto it = std::filesystem::directory_iterator(dir);
    return (size_t)std::distance(begin(it), end(it));
}

struct Init {
    int result;
    std::string out, err;
};

Init init(const std::string& program) {
    keybinds_reset_defaults();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Init r;
    r.result = keybinds_init(program.c_str());
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

TEST(KeybindsFile, FullDiskLeavesNoFileAndTheNextStartGeneratesIt) {
    TempDir dir;
    SpaceGuard guard;
    std::string ini = dir / "keybinds.ini";
    for (size_t room : {(size_t)0, (size_t)300}) {  // nothing written, or cut off inside the file
        file_write_set_space_for_tests(room);
        Init r = init(dir / "prog");
        EXPECT_EQ(r.result, 0) << room;
        EXPECT_EQ(r.out, "") << room;  // not reported as generated
        EXPECT_EQ(r.err, "[Keybinds] Cannot generate " + ini + ": " + strerror(ENOSPC) +
                             "; the default bindings stay in force\n")
            << room;
        EXPECT_EQ(entries(dir.path), 0u) << room;  // no empty or partial file
    }
    file_write_set_space_for_tests(SIZE_MAX);
    Init r = init(dir / "prog");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "[Keybinds] Generated " + ini + "\n");
    EXPECT_NE(tk_read_text(ini).find("[gamepad2]\n"), std::string::npos);
    EXPECT_EQ(init(dir / "prog").out, "[Keybinds] Loaded " + ini + "\n");
}

// keybinds.ini generated under umask 002 is one the next start reads: in a
// primary group another account shares, without the group's write bit; in
// the user's own private group, with it.
TEST(KeybindsFile, FileGeneratedUnderUmask002IsReadByTheNextStart) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "a shared primary group" : "the user's private group");
        TempDir dir;
        std::string ini = dir / "keybinds.ini";
        TkGroupLists lists(dir.path, tk_new_file_group(dir.path), shared);
        TkUmask mask(002);
        Init r = init(dir / "prog");
        ASSERT_EQ(r.result, 1) << r.err;
        struct stat st;
        ASSERT_EQ(stat(ini.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, shared ? 0644u : 0664u);
        r = init(dir / "prog");
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "[Keybinds] Loaded " + ini + "\n");
    }
}

TEST(KeybindsFile, LinkIsFollowedAndAFileThereIsKept) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "conf").c_str(), 0700), 0);
    std::string ini = dir / "keybinds.ini";
    // A link to a file not made yet: the file it names is generated.
    ASSERT_EQ(symlink("conf/mine.ini", ini.c_str()), 0);
    Init r = init(dir / "prog");
    ASSERT_EQ(r.result, 1) << r.err;
    struct stat st;
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string generated = tk_read_text(dir / "conf/mine.ini");
    EXPECT_NE(generated.find("[player1]\n"), std::string::npos);
    // The user's file through the link is read, not written.
    std::string mine = "[player1]\na = Q\n";
    tk_write_file(dir / "conf/mine.ini", std::vector<uint8_t>(mine.begin(), mine.end()));
    r = init(dir / "prog");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "[Keybinds] Loaded " + ini + "\n");
    EXPECT_EQ(tk_read_text(dir / "conf/mine.ini"), mine);
    EXPECT_EQ(keybinds_get()->p1_keys[0], 20);  // SDL_SCANCODE_Q
    // A file that is there but cannot be opened (here: a link loop) is not
    // replaced by a generated one.
    ASSERT_EQ(unlink(ini.c_str()), 0);
    ASSERT_EQ(symlink("keybinds.ini", ini.c_str()), 0);
    r = init(dir / "prog");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "[Keybinds] Cannot read " + ini + ": " + strerror(ELOOP) +
                         "; the default bindings stay in force\n");
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// keybinds.ini that is a FIFO or a directory: named, never waited on, never
// reported as loaded, and the defaults stay (nothing is generated over it).
TEST(KeybindsFile, NoRegularFileIsNamedAndTheDefaultsStay) {
    for (const char* kind : {"fifo", "dir"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        std::string ini = dir / "keybinds.ini";
        ASSERT_EQ(strcmp(kind, "fifo") == 0 ? mkfifo(ini.c_str(), 0600) : mkdir(ini.c_str(), 0700), 0);
        alarm(20);
        Init r = init(dir / "prog");
        alarm(0);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.out.find("Loaded"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("[Keybinds] Cannot read " + ini + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the default bindings stay in force"), std::string::npos) << r.err;
        struct stat st;
        ASSERT_EQ(lstat(ini.c_str(), &st), 0);
        EXPECT_EQ(strcmp(kind, "fifo") == 0 ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
    }
}

// keybinds.ini another user could have left beside the program (not the
// user's, or written by others): named with its owner or mode, not read, not
// replaced by the defaults, and the defaults stay. The user's own is read.
struct PlantedIni {
    const char* name;
    uid_t uid;  // 0: the user's
    gid_t gid;  // 0: left as made
    mode_t mode;
    const char* reason;  // null: read
};

void expect_planted_ini(const PlantedIni& c) {
    SCOPED_TRACE(c.name);
    const std::string text = "[player1]\na = Q\n";
    TempDir dir;
    std::string ini = dir / "keybinds.ini";
    tk_write_file(ini, std::vector<uint8_t>(text.begin(), text.end()));
    if (c.uid || c.gid) {
        ASSERT_EQ(chown(ini.c_str(), c.uid ? c.uid : geteuid(), c.gid ? c.gid : getegid()), 0);
    }
    ASSERT_EQ(chmod(ini.c_str(), c.mode), 0);
    Init r = init(dir / "prog");
    if (!c.reason) {
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(keybinds_get()->p1_keys[0], 20);  // Q
        return;
    }
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "[Keybinds] Cannot read " + ini + ": " + c.reason + "; the default bindings stay in force\n");
    EXPECT_EQ(keybinds_get()->p1_keys[0], 29);  // Z, the default
    EXPECT_EQ(tk_read_text(ini), text);
}

TEST(KeybindsFile, FileOthersCanWriteIsNotReadNorReplaced) {
    for (const PlantedIni& c : {PlantedIni{"own, 0644", 0, 0, 0644, nullptr},
                                PlantedIni{"own, 0666", 0, 0, 0666, "others can write it (mode 0666)"}})
        expect_planted_ini(c);
}

TEST(KeybindsFile, AnotherUsersFileIsNotReadNorReplaced) {
    TK_REQUIRE_ROOT("needs root to give files to another user (uid 65534)");
    for (const PlantedIni& c :
         {PlantedIni{"another user's", 65534, 65534, 0644, "owned by uid 65534, not by this user"},
          PlantedIni{"a group of others may write it", 0, 65534, 0664, "others can write it (mode 0664, group 65534)"}})
        expect_planted_ini(c);
}

}  // namespace
