// The writer while others act: a directory of the path swapped for a link
// as the program writes, temporary files left by runs that were killed, and
// the quit path taken while a temporary file is being made.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/file_write.h"
#include "kit/cartridge.h"
#include "kit/child.h"
#include "kit/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

// Every name under dir (links not followed) that starts with prefix.
std::vector<std::string> names_under(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(it->path().string());
    }
    return out;
}

}  // namespace

// Another user who may write a directory of the path (others may write it,
// no sticky bit) swaps a directory there for a link of their own into
// another directory, over and over, while screenshots are written through
// it. The link is never followed: nothing lands in the other directory, and
// no temporary file is left anywhere.
TEST(WalkRace, ADirectorySwappedForALinkNeverTakesAWriteElsewhere) {
    TK_REQUIRE_ROOT("the swapper runs as another user (uid 65534)");
    TempDir d;
    ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
    std::string shared = d / "shared", vault = d / "vault";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(vault.c_str(), 0755), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        close(ready[0]);
        alarm(60);  // never outlives the test
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0 || chdir(shared.c_str()) != 0) _exit(10);
        if (mkdir("real", 0777) != 0 || chmod("real", 0777) != 0 || symlink(vault.c_str(), "link") != 0) _exit(11);
        if (write(ready[1], "r", 1) != 1) _exit(12);
        for (;;) {
            (void)!rename("real", "sub");
            (void)!rename("sub", "real");
            (void)!rename("link", "sub");
            (void)!rename("sub", "link");
        }
    }
    close(ready[1]);
    struct pollfd p = {ready[0], POLLIN, 0};
    char c = 0;
    const bool started = poll(&p, 1, 10000) == 1 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    std::vector<char> picture(20000, 'p');
    const std::string target = shared + "/sub/shot.png";
    int written = 0;
    if (started)
        for (int i = 0; i < 3000; i++)
            if (file_write_all(target.c_str(), picture.data(), picture.size())) written++;
    kill(swapper, SIGKILL);
    int status = 0;
    waitpid(swapper, &status, 0);
    ASSERT_TRUE(started) << "the swapper did not start within 10 s";
    EXPECT_GT(written, 0) << "no write got through while the directory was there";
    EXPECT_EQ(tk_dir_entries(vault), 0u) << "writes went through the other user's link";
    EXPECT_EQ(names_under(d.path, ".shot.png."), std::vector<std::string>()) << "temporary files left";
}

// A read reaches its file the same way: another user's link in a directory
// others can write is not followed (the file it names is not read); the
// user's own is.
TEST(WalkLinks, ReadsJudgeLinksAsWritesDo) {
    TK_REQUIRE_ROOT("needs root for lchown (a link owned by another user)");
    TempDir d;
    std::string shared = d / "shared", secret = d / "secret.txt";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    tk_write_file(secret, {'s'});
    std::string theirs = shared + "/rom.cfg", mine = shared + "/mine.cfg";
    ASSERT_EQ(symlink(secret.c_str(), theirs.c_str()), 0);
    ASSERT_EQ(lchown(theirs.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(symlink(secret.c_str(), mine.c_str()), 0);
    std::string why;
    EXPECT_EQ(file_open_read(theirs.c_str(), &why), nullptr);
    EXPECT_EQ(why, "a link owned by another user (uid 65534) in a directory others can write; not followed, not read");
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_open_input(theirs.c_str(), "[T] "), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(theirs + ": a link owned by another user"), std::string::npos);
    FILE* f = file_open_read(mine.c_str(), &why);
    EXPECT_NE(f, nullptr) << why;
    if (f) fclose(f);
}

// A run's first write into a directory removes the temporary files that a
// killed run left there: the user's own regular files of the program's
// pattern (".<name>.tarnwick-" and six letters or digits), of any name,
// none that another write still holds, and nothing else: not the user's
// own files that merely look like one (".st.sav.backup", the pattern of
// old without the mark).
TEST(WalkTemps, AWriteRemovesStaleTemporariesAndNothingThatLooksLikeOne) {
    TempDir d;
    const std::string target = d / "st.sav", victim = d / "victim";
    tk_write_file(victim, {'k', 'e', 'e', 'p'});
    FileWriter in_progress;
    ASSERT_TRUE(in_progress.open(target.c_str())) << in_progress.why();
    in_progress.write("other", 5);
    std::vector<std::string> held = names_under(d.path, ".st.sav.");
    ASSERT_EQ(held.size(), 1u);
    struct Case {
        const char* name;
        char kind;  // f file, d directory, l link to victim
        bool removed;
    } cases[] = {
        {".st.sav.tarnwick-Ab12Cd", 'f', true},    {".st.sav.tarnwick-zzzzzz", 'f', true},
        {".other.sav.tarnwick-Ab12Cd", 'f', true}, {".st.sav.tarnwick-Ab12C", 'f', false},
        {".st.sav.tarnwick-Ab12Cd7", 'f', false},  {".st.sav.tarnwick-Ab-2Cd", 'f', false},
        {"st.sav.tarnwick-Ab12Cd", 'f', false},    {"..tarnwick-Ab12Cd", 'f', false},
        {".tarnwick-Ab12Cd", 'f', false},          {".st.sav.tarnwick-Dir123", 'd', false},
        {".st.sav.tarnwick-Lnk123", 'l', false},   {".st.sav.backup", 'f', false},
        {".rom.cfg.backup", 'f', false},           {".st.sav.Ab12Cd", 'f', false},
        {".st.sav.tarnwickAb12Cd", 'f', false},    {".st.sav.tarnwick-Ab12Cd.backup", 'f', false},
    };
    for (const Case& c : cases) {
        std::string p = d / c.name;
        if (c.kind == 'f') tk_write_file(p, {'o', 'l', 'd'});
        if (c.kind == 'd') {
            ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
        }
        if (c.kind == 'l') {
            ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0);
        }
    }
    // As a new run's first write there (this one swept the directory when
    // the write in progress began).
    file_write_forget_sweeps_for_tests();
    std::string why;
    ASSERT_TRUE(file_write_all(target.c_str(), "state", 5, &why)) << why;
    for (const Case& c : cases) {
        struct stat st;
        EXPECT_EQ(lstat((d / c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
    EXPECT_EQ(tk_read_text(victim), "keep");
    EXPECT_TRUE(fs::exists(held[0])) << "a write in progress keeps its temporary file";
    EXPECT_TRUE(in_progress.commit()) << in_progress.why();
    EXPECT_EQ(tk_read_text(target), "other");
}

// Another user's file of the very pattern is never removed.
TEST(WalkTemps, AnotherUsersFileOfThePatternIsKept) {
    TK_REQUIRE_ROOT("needs root for chown (a file owned by another user)");
    TempDir d;
    std::string theirs = d / ".shot.png.tarnwick-Qw12Er";
    tk_write_file(theirs, {'t', 'h', 'e', 'i', 'r', 's'});
    ASSERT_EQ(chown(theirs.c_str(), NOBODY, NOBODY), 0);
    file_write_forget_sweeps_for_tests();
    ASSERT_TRUE(file_write_all((d / "shot.png").c_str(), "png", 3));
    EXPECT_EQ(tk_read_text(theirs), "theirs");
}

namespace {

int s_raise_at = -1;
void raise_quit(int stage) {
    if (stage == s_raise_at) raise(SIGTERM);
}
void on_term(int) {
    file_write_remove_temporaries_now();
    _exit(0);
}
void quit_on_another_thread(int stage) {
    if (stage == s_raise_at) std::thread(file_write_remove_temporaries_now).join();
}

}  // namespace

// The quit path, wherever it comes while a temporary file is being made
// (its name registered but the file not made yet, or just made), and on
// whichever thread it runs, leaves no temporary file; a write that goes on
// afterwards makes none.
TEST(WalkTemps, TheQuitPathLeavesNoTemporaryWheneverItComes) {
    for (int stage : {0, 1}) {
        SCOPED_TRACE(stage);
        TempDir d;
        const std::string target = d / "st.sav";
        int rc = tk_in_child([&] {
            s_raise_at = stage;
            signal(SIGTERM, on_term);
            file_write_set_temp_hook_for_tests(raise_quit);
            file_write_all(target.c_str(), "state", 5);
            return 20;  // not reached: the handler ends the program
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(tk_dir_entries(d.path), 0u) << "a signal on the writing thread";

        rc = tk_in_child([&] {
            s_raise_at = stage;
            file_write_set_temp_hook_for_tests(quit_on_another_thread);
            std::string why;
            if (file_write_all(target.c_str(), "state", 5, &why)) return 21;
            if (why != target + ": the program is ending; nothing written") return 22;
            return 0;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(tk_dir_entries(d.path), 0u) << "the quit path on another thread";
    }
}
