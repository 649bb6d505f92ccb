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
#include "kit/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t OTHER_UID = 4242;  // a user that is not the test's

size_t entries(const std::string& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        n++;
    }
    return n;
}

// Runs fn in a child process; its exit status (fn returns it).
template <class Fn>
int in_child(Fn fn) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
// The user's own links, and the directory owner's, are followed.
TEST(HostileWrites, LinksOfAnotherUserInASharedDirectoryAreNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root (lchown)";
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
    EXPECT_EQ(entries(vault), 1u);
    EXPECT_EQ(entries(shared), 2u);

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
    int rc = in_child([&] {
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
    EXPECT_EQ(entries(d.path), 1u);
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
    int rc = in_child([&] {
        if (geteuid() == 0 && (setgid(OTHER_UID) != 0 || setuid(OTHER_UID) != 0)) return 10;
        std::string why;
        if (file_write_all(ro.c_str(), "new", 3, &why)) return 11;
        if (why != ro + ": cannot be written by this user; left as it is") return 12;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(tk_read_text(ro), "old");
    EXPECT_EQ(entries(dir), 1u);
}

// Past a file-size limit the write fails as a write does (SIGXFSZ taken, as
// the program takes it): message, old file kept, no temporary left.
TEST(HostileWrites, WriteBeyondTheFileSizeLimitFailsCleanly) {
    TempDir d;
    std::string f = d / "state.sav";
    tk_write_file(f, {'o', 'l', 'd'});
    int rc = in_child([&] {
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
    EXPECT_EQ(entries(d.path), 1u);
}

// The temporary files of writes in progress go when a signal ends the
// program (the handler's call).
TEST(HostileWrites, TemporariesCanBeRemovedAtOnce) {
    TempDir d;
    FileWriter w;
    ASSERT_TRUE(w.open((d / "rec.txt").c_str()));
    w.write("abc", 3);
    EXPECT_EQ(entries(d.path), 1u);
    file_write_remove_temporaries_now();
    EXPECT_EQ(entries(d.path), 0u);
}

// The drive-letter names in a shared temporary directory: a directory of
// the user's own, mode 0700, is made there; a name taken by someone else is
// never used (a fresh private directory stands in); $XDG_RUNTIME_DIR comes
// first.
TEST(HostileWrites, DriveLetterNamesGoToAPrivateDirectory) {
    TempDir d;
    Env xdg("XDG_RUNTIME_DIR", nullptr);
    std::string shared = d / "tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    Env tmp("TMPDIR", shared.c_str());
    std::string own = shared + "/tarnwick-" + std::to_string((unsigned long)geteuid());
    EXPECT_EQ(host_path("C:/temp/quicksave.sav"), own + "/quicksave.sav");
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());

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
