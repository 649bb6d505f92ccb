// The writer against a hostile set-up: links planted by another user in a
// shared directory, outputs aimed at the run's inputs, standard streams
// behind file names, files the user may not write, a file-size limit, and
// the drive-letter names in a shared temporary directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "kit/cartridge.h"
#include "kit/child.h"
#include "kit/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t OTHER_UID = 4242;  // a user that is not the test's


struct Env {
    std::string name, old;
    bool had;
    Env(const char* n, const char* value) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        old = v ? v : "";
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~Env() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

}  // namespace

// In a directory that others can write (sticky, as /tmp), a link owned by
// another user is not followed: the write is refused and its target kept.
// The user's own links are followed there, and another's in a directory
// only its owner writes.
TEST(HostileWrites, LinksOfAnotherUserInASharedDirectoryAreNotFollowed) {
    TK_REQUIRE_ROOT("giving a link to another user needs root (lchown)");
    TempDir d;
    std::string shared = d / "shared", vault = d / "vault";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(vault.c_str(), 0700), 0);
    std::string victim = vault + "/victim.txt";
    tk_write_file(victim, {'k', 'e', 'e', 'p'});
    std::string planted = shared + "/quicksave.sav", dangling = shared + "/shot.png";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(symlink((vault + "/new.txt").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), OTHER_UID, OTHER_UID), 0);
    ASSERT_EQ(lchown(dangling.c_str(), OTHER_UID, OTHER_UID), 0);
    for (const std::string& p : {planted, dangling}) {
        std::string why;
        EXPECT_FALSE(file_write_all(p.c_str(), "PNG", 3, &why)) << p;
        EXPECT_NE(why.find(p + ": a link owned by another user (uid 4242) in a directory others can write"),
                  std::string::npos)
            << why;
    }
    EXPECT_EQ(tk_read_text(victim), "keep");
    EXPECT_FALSE(fs::exists(vault + "/new.txt"));
    EXPECT_EQ(tk_dir_entries(vault), 1u);
    EXPECT_EQ(tk_dir_entries(shared), 2u);

    // The user's own link there is followed.
    std::string mine = shared + "/mine.sav";
    ASSERT_EQ(symlink(victim.c_str(), mine.c_str()), 0);
    ASSERT_TRUE(file_write_all(mine.c_str(), "new", 3));
    EXPECT_EQ(tk_read_text(victim), "new");
    // In a directory only its owner writes, another's link is followed too.
    std::string own_dir = d / "own";
    ASSERT_EQ(mkdir(own_dir.c_str(), 0755), 0);
    std::string theirs = own_dir + "/theirs.sav";
    ASSERT_EQ(symlink(victim.c_str(), theirs.c_str()), 0);
    ASSERT_EQ(lchown(theirs.c_str(), OTHER_UID, OTHER_UID), 0);
    EXPECT_TRUE(file_write_all(theirs.c_str(), "ok", 2));
}

// A registered input is never written, by its own name, another name for
// it, a link to it or a name not made yet that normalises to it.
TEST(HostileWrites, TheRunsInputsAreNeverWritten) {
    TempDir d;
    std::string cart = d / "game.nes", script = d / "s.txt";
    tk_write_file(cart, {'N', 'E', 'S'});
    ASSERT_EQ(mkdir((d / "sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("game.nes", (d / "link.nes").c_str()), 0);
    ASSERT_EQ(link(cart.c_str(), (d / "hard.nes").c_str()), 0);
    file_write_protect(cart.c_str(), "the cartridge");
    file_write_protect(script.c_str(), "the script");  // not there yet
    for (const std::string& p : {cart, d / "sub/../game.nes", d / "link.nes", d / "hard.nes"}) {
        std::string why;
        EXPECT_FALSE(file_write_all(p.c_str(), "x", 1, &why)) << p;
        EXPECT_EQ(why, p + ": is the cartridge, which this run reads; not written");
        FileWriter w;
        EXPECT_FALSE(w.open(p.c_str())) << p;
        EXPECT_EQ(file_open_stream(p.c_str()), nullptr) << p;
    }
    std::string why;
    EXPECT_FALSE(file_write_all((d / "sub/../s.txt").c_str(), "x", 1, &why));
    EXPECT_NE(why.find("is the script"), std::string::npos) << why;
    EXPECT_EQ(tk_read_text(cart), "NES");
    EXPECT_FALSE(fs::exists(script));
    EXPECT_TRUE(file_write_all((d / "other.sav").c_str(), "x", 1));
    file_write_forget_protected();
    EXPECT_TRUE(file_write_all(cart.c_str(), "y", 1));
}

// /dev/stdout behind a shell's ">>" is appended to, never replaced; so is
// the redirect's file under its own name while standard output is open on
// it.
TEST(HostileWrites, StandardStreamsAreWrittenAsStreams) {
    TempDir d;
    std::string log = d / "log.txt";
    tk_write_file(log, {'o', 'l', 'd', '\n'});
    struct stat before;
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    int rc = tk_in_child([&] {
        int fd = open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, 1) < 0) return 10;
        if (!file_write_all("/dev/stdout", "report\n", 7)) return 11;
        if (!file_write_all(log.c_str(), "more\n", 5)) return 12;
        FileWriter w;
        if (!w.open("/dev/stdout")) return 13;
        w.print("%s\n", "streamed");
        return w.commit() ? 0 : 14;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(tk_read_text(log), "old\nreport\nmore\nstreamed\n");
    struct stat after;
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(tk_dir_entries(d.path), 1u);
    EXPECT_EQ(file_write_standard_stream("/dev/stderr"), 2);
    EXPECT_EQ(file_write_standard_stream((d / "elsewhere").c_str()), -1);
}

// As a user who may not write a 0444 file, the file is not replaced
// (a rename would have done it). Run unprivileged: as root the check runs
// in a child that drops to another user.
TEST(HostileWrites, ReadOnlyFileIsNotReplaced) {
    TempDir d;
    std::string dir = d / "mine", ro = d / "mine/ro.sav";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    tk_write_file(ro, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(d.path.c_str(), OTHER_UID, OTHER_UID), 0);
        ASSERT_EQ(chown(dir.c_str(), OTHER_UID, OTHER_UID), 0);
        ASSERT_EQ(chown(ro.c_str(), OTHER_UID, OTHER_UID), 0);
    }
    int rc = tk_in_child([&] {
        if (geteuid() == 0 && (setgid(OTHER_UID) != 0 || setuid(OTHER_UID) != 0)) return 10;
        std::string why;
        if (file_write_all(ro.c_str(), "new", 3, &why)) return 11;
        if (why != ro + ": cannot be written by this user; left as it is") return 12;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(tk_read_text(ro), "old");
    EXPECT_EQ(tk_dir_entries(dir), 1u);
}

// Past a file-size limit the write fails as a write does (SIGXFSZ taken, as
// the program takes it): message, old file kept, no temporary left.
TEST(HostileWrites, WriteBeyondTheFileSizeLimitFailsCleanly) {
    TempDir d;
    std::string f = d / "state.sav";
    tk_write_file(f, {'o', 'l', 'd'});
    int rc = tk_in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
        std::vector<char> big(20000, 'z');
        std::string why;
        if (file_write_all(f.c_str(), big.data(), big.size(), &why)) return 11;
        if (why.find("File too large") == std::string::npos) return 12;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(tk_read_text(f), "old");
    EXPECT_EQ(tk_dir_entries(d.path), 1u);
}

// The temporary files of writes in progress go when a signal ends the
// program (the handler's call).
TEST(HostileWrites, TemporariesCanBeRemovedAtOnce) {
    TempDir d;
    FileWriter w;
    ASSERT_TRUE(w.open((d / "rec.txt").c_str()));
    w.write("abc", 3);
    EXPECT_EQ(tk_dir_entries(d.path), 1u);
    file_write_remove_temporaries_now();
    EXPECT_EQ(tk_dir_entries(d.path), 0u);
    EXPECT_FALSE(file_write_all((d / "later.txt").c_str(), "x", 1)) << "nothing is made once the program ends";
    file_write_resume_for_tests();
}

// The drive-letter names in a shared temporary directory: a directory of
// the user's own, mode 0700, is made there when no cache directory of the
// user's can be had; a name taken by someone else is never used (a fresh
// private directory stands in); $XDG_RUNTIME_DIR comes first.
TEST(HostileWrites, DriveLetterNamesGoToAPrivateDirectory) {
    TempDir d;
    Env xdg("XDG_RUNTIME_DIR", nullptr);
    Env cache("XDG_CACHE_HOME", nullptr);
    std::string shared = d / "tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    Env home("HOME", shared.c_str());  // a home others may write holds no cache of the user's
    Env tmp("TMPDIR", shared.c_str());
    std::string own = shared + "/tarnwick-" + std::to_string((unsigned long)geteuid());
    EXPECT_EQ(host_path("C:/temp/quicksave.sav"), own + "/quicksave.sav");
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_FALSE(fs::exists(shared + "/.cache"));

    // Someone else's directory (here: one others can write) is not used.
    ASSERT_EQ(chmod(own.c_str(), 0777), 0);
    testing::internal::CaptureStderr();
    std::string p = host_path("C:/temp/quicksave.sav");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(p.rfind(own + "/", 0), 0u) << p;
    EXPECT_EQ(p.rfind(own + "-", 0), 0u) << p;
    EXPECT_NE(err.find(own + " is not a private directory of this user"), std::string::npos) << err;
    std::string fresh = p.substr(0, p.rfind('/'));
    ASSERT_EQ(lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Env runtime_dir("XDG_RUNTIME_DIR", d.path.c_str());
    ASSERT_EQ(chmod(d.path.c_str(), 0700), 0);
    EXPECT_EQ(host_path("C:/temp/x.png"), d / "x.png");
}

// With the temporary directory shared, the drive-letter names go to
// "tarnwick" in the user's cache directory ($XDG_CACHE_HOME, else
// $HOME/.cache), made with mode 0700: a squatter's tarnwick-<uid> in the
// temporary directory does not matter, and the place is the same every
// time. A cache directory others may write is not used.
TEST(HostileWrites, DriveLetterNamesGoToTheUsersCacheDirectory) {
    TempDir d;
    Env xdg("XDG_RUNTIME_DIR", nullptr);
    Env cache("XDG_CACHE_HOME", nullptr);
    std::string shared = d / "tmp", home = d / "home";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    std::string squatted = shared + "/tarnwick-" + std::to_string((unsigned long)geteuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0777), 0);
    ASSERT_EQ(chmod(squatted.c_str(), 0777), 0);
    Env h("HOME", home.c_str());
    Env tmp("TMPDIR", shared.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(host_path("C:/temp/quicksave.sav"), home + "/.cache/tarnwick/quicksave.sav");
    EXPECT_EQ(host_path("C:\\temp\\shot.png"), home + "/.cache/tarnwick/shot.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat st;
    ASSERT_EQ(lstat((home + "/.cache/tarnwick").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(tk_dir_entries(shared), 1u) << "nothing made in the shared directory";

    std::string xdg_cache = d / "xdg";
    ASSERT_EQ(mkdir(xdg_cache.c_str(), 0700), 0);
    {
        Env c("XDG_CACHE_HOME", xdg_cache.c_str());
        EXPECT_EQ(host_path("C:/temp/q.sav"), xdg_cache + "/tarnwick/q.sav");
        ASSERT_EQ(chmod(xdg_cache.c_str(), 0777), 0);
        testing::internal::CaptureStderr();
        EXPECT_NE(host_path("C:/temp/q.sav").rfind(xdg_cache, 0), 0u);
        testing::internal::GetCapturedStderr();
    }
}

// In a directory others can write, another user's link is not followed
// wherever it stands in the path: as a directory of an output's path, or
// among the directories of a link's target. The message names the link.
TEST(HostileWrites, ForeignLinkAsADirectoryOfThePathIsNotFollowed) {
    TK_REQUIRE_ROOT("needs root for lchown (a link owned by another user)");
    TempDir d;
    std::string shared = d / "shared", vault = d / "vault";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(vault.c_str(), 0700), 0);
    std::string subdir = shared + "/subdir";
    ASSERT_EQ(symlink(vault.c_str(), subdir.c_str()), 0);
    ASSERT_EQ(lchown(subdir.c_str(), OTHER_UID, OTHER_UID), 0);
    // The user's own link into the shared directory, and a relative path.
    ASSERT_EQ(symlink((shared + "/subdir/x.sav").c_str(), (d / "mine.sav").c_str()), 0);
    ASSERT_EQ(symlink("shared", (d / "to_shared").c_str()), 0);
    const std::string text = subdir + " is a link owned by another user (uid 4242) in a directory others can write";
    for (const std::string& p : {subdir + "/inner.sav", d / "to_shared/subdir/./inner.sav", d / "mine.sav"}) {
        SCOPED_TRACE(p);
        std::string why;
        EXPECT_FALSE(file_write_all(p.c_str(), "state", 5, &why));
        EXPECT_EQ(why.rfind(p + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(text), std::string::npos) << why;
        FileWriter w;
        EXPECT_FALSE(w.open_in_place(p.c_str()));
        EXPECT_EQ(file_open_stream(p.c_str()), nullptr);
        EXPECT_EQ(file_open_append(p.c_str()), nullptr);
    }
    {
        InDir in(shared);
        std::string why;
        EXPECT_FALSE(file_write_all("subdir/inner.sav", "state", 5, &why));
        EXPECT_NE(why.find("subdir is a link owned by another user"), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(file_write_dir_allowed(subdir.c_str(), &why));
    EXPECT_EQ(why.rfind(subdir + ": a link owned by another user (uid 4242)", 0), 0u) << why;
    EXPECT_EQ(tk_dir_entries(vault), 0u);

    // The directory owner's link, and the user's own, are followed.
    ASSERT_EQ(lchown(subdir.c_str(), 0, 0), 0);
    EXPECT_TRUE(file_write_dir_allowed(subdir.c_str(), &why));
    EXPECT_TRUE(file_write_all((subdir + "/inner.sav").c_str(), "state", 5, &why)) << why;
    EXPECT_EQ(tk_read_text(vault + "/inner.sav"), "state");
}

// A file of another user is replaced with the bits of a new file (0666
// less the umask), not with the old owner's; the user's own file keeps its
// bits. Another user's file in a sticky directory everybody writes is not
// opened for writing in place (a recording, a trace, a log).
TEST(HostileWrites, AnotherUsersFileGivesNoModeAndIsNotWrittenInPlace) {
    TK_REQUIRE_ROOT("needs root for chown (a file owned by another user)");
    TempDir d;
    std::string shared = d / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    std::string theirs = shared + "/state.sav", mine = shared + "/mine.sav";
    tk_write_file(theirs, {'o', 'l', 'd'});
    tk_write_file(mine, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    ASSERT_EQ(chown(theirs.c_str(), OTHER_UID, OTHER_UID), 0);
    ASSERT_EQ(chmod(mine.c_str(), 0604), 0);
    mode_t mask = umask(022);
    EXPECT_TRUE(file_write_all(theirs.c_str(), "new", 3));
    EXPECT_TRUE(file_write_all(mine.c_str(), "new", 3));
    struct stat st;
    ASSERT_EQ(stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, 0u);
    ASSERT_EQ(stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    umask(mask);

    std::string planted = shared + "/rec.txt";
    tk_write_file(planted, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(chown(planted.c_str(), OTHER_UID, OTHER_UID), 0);
    const std::string text = ": a file of another user (uid 4242) in a sticky directory everybody may write";
    FileWriter w;
    EXPECT_FALSE(w.open_in_place(planted.c_str()));
    EXPECT_EQ(w.why().rfind(planted + text, 0), 0u) << w.why();
    std::string why;
    EXPECT_EQ(file_open_stream(planted.c_str(), &why), nullptr);
    EXPECT_EQ(why.rfind(planted + text, 0), 0u) << why;
    EXPECT_EQ(file_open_append(planted.c_str(), &why), nullptr);
    EXPECT_EQ(why.rfind(planted + text, 0), 0u) << why;
    EXPECT_EQ(tk_read_text(planted), "keep");
    // In a directory of the user's own the same file is written.
    std::string own_dir = d / "own", there = own_dir + "/rec.txt";
    ASSERT_EQ(mkdir(own_dir.c_str(), 0755), 0);
    tk_write_file(there, {'o', 'l', 'd'});
    ASSERT_EQ(chown(there.c_str(), OTHER_UID, OTHER_UID), 0);
    EXPECT_TRUE(w.open_in_place(there.c_str())) << w.why();
    w.abort();
}

// An input is kept from outputs of other kinds only: a save state may be
// written over a state file the run loaded, the tile dump and caches over
// the files of the tiles directory; nothing may be written over an input
// registered as Other (the cartridge).
TEST(HostileWrites, InputsMayBeReplacedOnlyByOutputsOfTheirKind) {
    TempDir d;
    std::string state = d / "st.sav", manifest = d / "manifest.json", cart = d / "game.nes";
    for (const std::string& f : {state, manifest, cart}) tk_write_file(f, {'i', 'n'});
    file_write_protect(state.c_str(), "a save state", FileKind::SaveState);
    file_write_protect(manifest.c_str(), "the tiles manifest", FileKind::TilePack);
    file_write_protect(cart.c_str(), "the cartridge");
    struct Case {
        std::string path;
        FileKind kind;
        bool written;
    } cases[] = {
        {state, FileKind::SaveState, true},   {state, FileKind::Other, false},
        {state, FileKind::TilePack, false},   {manifest, FileKind::TilePack, true},
        {manifest, FileKind::Other, false},   {manifest, FileKind::SaveState, false},
        {cart, FileKind::Other, false},       {cart, FileKind::SaveState, false},
        {cart, FileKind::TilePack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " kind " + std::to_string((int)c.kind));
        std::string why;
        EXPECT_EQ(file_write_all(c.path.c_str(), "out", 3, &why, c.kind), c.written) << why;
        EXPECT_EQ(file_write_is_protected(c.path.c_str(), nullptr, c.kind), !c.written);
        if (!c.written) {
            EXPECT_NE(why.find("which this run reads; not written"), std::string::npos) << why;
        }
        FileWriter w;
        EXPECT_EQ(w.open_in_place(c.path.c_str(), c.kind), c.written);
        w.abort();
    }
    // Registering again keeps one entry that still refuses.
    file_write_protect(state.c_str(), "a save state", FileKind::SaveState);
    EXPECT_FALSE(file_write_all(state.c_str(), "x", 1));
    EXPECT_EQ(file_open_stream(state.c_str()), nullptr);
    file_write_forget_protected();
}

// Text files the program reads are refused past a size far above any real
// one, with the reason.
TEST(HostileWrites, OversizedTextFilesAreNotRead) {
    TempDir d;
    std::string big = d / "keybinds.ini";
    {
        FILE* f = fopen(big.c_str(), "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), FILE_TEXT_MAX_BYTES + 1), 0);
        fclose(f);
    }
    std::string why;
    EXPECT_EQ(file_open_read(big.c_str(), &why, FILE_TEXT_MAX_BYTES), nullptr);
    EXPECT_EQ(why, "it is larger than 1048576 bytes (1048577); not read");
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_open_input(big.c_str(), "[T] ", "ignored", FILE_TEXT_MAX_BYTES), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[T] " + big + ": it is larger than 1048576 bytes (1048577); not read; ignored\n");
    ASSERT_EQ(truncate(big.c_str(), FILE_TEXT_MAX_BYTES), 0);
    FILE* f = file_open_read(big.c_str(), &why, FILE_TEXT_MAX_BYTES);
    EXPECT_NE(f, nullptr);
    if (f) fclose(f);
}
