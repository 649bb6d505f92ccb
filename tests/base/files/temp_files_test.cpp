// The temporary files of writes while other runs of the user write too:
// another run's sweep never takes a write in progress, and a directory is
// swept once a run, however many writes go there.
#include <gtest/gtest.h>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "kit/cartridge.h"
#include "kit/child.h"
#include "kit/temp_dir.h"

namespace {

// The names in dir, . and .. left out.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// Another run's write of the same file, made from the hook at one stage of
// this run's write: a child process that sweeps the directory as a run's
// first write there does.
int s_other_at = -1;
std::string s_other_target;
int s_other_rc = -1;

void other_run_writes(int stage) {
    if (stage != s_other_at || s_other_rc != -1) return;
    s_other_rc = tk_in_child([] {
        file_write_set_temp_hook_for_tests(nullptr);
        file_write_forget_sweeps_for_tests();
        std::string why;
        if (!file_write_all(s_other_target.c_str(), "theirs", 6, &why)) {
            fprintf(stderr, "the other run: %s\n", why.c_str());
            return 1;
        }
        return 0;
    });
}

}  // namespace

// Another run's sweep comes while this run's temporary is just made (not
// yet locked) and while it waits to be renamed (its bytes written, its
// descriptor closed): the write goes through all the same, the other run's
// too, and no temporary is left.
TEST(TempFiles, AnotherRunsSweepLeavesAWriteInProgressAlone) {
    for (int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        TempDir d;
        s_other_target = d / "race.sav";
        s_other_at = stage;
        s_other_rc = -1;
        file_write_set_temp_hook_for_tests(other_run_writes);
        std::string why;
        const bool ok = file_write_all(s_other_target.c_str(), "mine", 4, &why);
        file_write_set_temp_hook_for_tests(nullptr);
        EXPECT_TRUE(ok) << why;
        EXPECT_EQ(s_other_rc, 0) << "the other run's write (-1: it never came)";
        EXPECT_EQ(tk_read_text(s_other_target), "mine");
        EXPECT_EQ(names_in(d.path), std::vector<std::string>{"race.sav"});
    }
}

// A directory in memory (/dev/shm when it is a tmpfs of the user's), else
// the temporary directory: a save's fsync costs nothing there, so many
// saves take little time on a machine whose disk is busy. The race below
// is between a sweep and another run's temporary, not with the disk.
std::string memory_parent() {
    struct statfs fs;
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

// Two runs of the user save one file over and over at once (two windows
// quick-saving one slot), each write sweeping the directory as a run's
// first write does: not one save fails, and the file is one run's whole
// state. Sweeps that took another run's temporary failed a few of 3,000
// saves in every run.
TEST(TempFiles, TwoRunsSavingOneFileNeverFail) {
    constexpr int RUNS = 2, SAVES = 3000;
    TempDir d(memory_parent());
    ASSERT_FALSE(d.path.empty());
    const std::string target = d / "race.sav";
    const std::string states[RUNS] = {std::string(3000, 'a'), std::string(5000, 'b')};
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t pids[RUNS];
    for (int r = 0; r < RUNS; r++) {
        pids[r] = fork();
        ASSERT_GE(pids[r], 0);
        if (pids[r] == 0) {
            close(go[1]);
            alarm(100);  // never outlives the test
            char c;
            if (read(go[0], &c, 1) != 0) _exit(99);  // both start when the pipe closes
            int failed = 0;
            for (int i = 0; i < SAVES; i++) {
                file_write_forget_sweeps_for_tests();
                std::string why;
                if (!file_write_all(target.c_str(), states[r].data(), states[r].size(), &why)) {
                    if (failed == 0) fprintf(stderr, "run %d, save %d: %s\n", r, i, why.c_str());
                    failed++;
                }
            }
            if (failed) fprintf(stderr, "run %d: %d of %d saves failed\n", r, failed, SAVES);
            _exit(failed ? 1 : 0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (int r = 0; r < RUNS; r++) {
        int status = 0;
        ASSERT_EQ(waitpid(pids[r], &status, 0), pids[r]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "run " << r
            << (WIFSIGNALED(status) ? " was ended by a signal (the 100 s alarm: 14)" : " had failed saves")
            << ", status " << status;
    }
    const std::string now = tk_read_text(target);
    EXPECT_TRUE(now == states[0] || now == states[1]) << now.size() << " bytes";
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{"race.sav"});
}

// A directory of many names is read for earlier runs' temporaries once a
// run: at its first write, not at the later ones of the same name or of
// another; another directory has its own first write.
TEST(TempFiles, ADirectoryIsSweptOnceARun) {
    TempDir d, other;
    for (int i = 0; i < 2000; i++) tk_write_file(d / (".shot" + std::to_string(i) + ".png.backup"), {'k'});
    const std::string stale = d / ".a.sav.tarnwick-Zx81Qw";
    tk_write_file(stale, {'o', 'l', 'd'});
    file_write_forget_sweeps_for_tests();
    const unsigned before = file_write_sweeps_for_tests();
    const std::string writes[] = {d / "a.sav", d / "a.sav", d / "b.sav", d / "a.sav"};
    for (const std::string& w : writes) ASSERT_TRUE(file_write_all(w.c_str(), "s", 1)) << w;
    EXPECT_EQ(file_write_sweeps_for_tests() - before, 1u);
    EXPECT_NE(access(stale.c_str(), F_OK), 0) << "the first write removes the stale temporary";
    ASSERT_TRUE(file_write_all((other / "a.sav").c_str(), "s", 1));
    EXPECT_EQ(file_write_sweeps_for_tests() - before, 2u);
    EXPECT_EQ(names_in(d.path).size(), 2002u);
}

namespace {

std::string s_seen_dir;
std::vector<std::string> s_seen_temps;

void note_temps(int stage) {
    if (stage != 1) return;
    for (const std::string& n : names_in(s_seen_dir))
        if (n.find(".tarnwick-") != std::string::npos) s_seen_temps.push_back(n);
}

}  // namespace

// Every name the system takes can be written, the longest too: a name too
// long to take the temporary's mark whole gives its temporary only its
// start, cut between characters.
TEST(TempFiles, NamesUpToTheSystemsLimitAreWritten) {
    std::string accented = "a";
    while (accented.size() < 255) accented += "\xC3\xA9";  // é, two bytes: the cut falls inside one
    const std::string names[] = {std::string(238, 'n'), std::string(239, 'n'), std::string(255, 'n'), accented};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        TempDir d;
        s_seen_dir = d.path;
        s_seen_temps.clear();
        file_write_set_temp_hook_for_tests(note_temps);
        std::string why;
        const bool ok = file_write_all((d / name).c_str(), "s", 1, &why);
        file_write_set_temp_hook_for_tests(nullptr);
        EXPECT_TRUE(ok) << why;
        EXPECT_EQ(names_in(d.path), std::vector<std::string>{name});
        ASSERT_EQ(s_seen_temps.size(), 1u);
        const std::string& t = s_seen_temps[0];
        const size_t kept = t.size() - 1 - strlen(".tarnwick-") - 6;
        EXPECT_EQ(t.compare(1, kept, name, 0, kept), 0) << t;
        EXPECT_TRUE(kept == name.size() || (name[kept] & 0xC0) != 0x80) << "cut inside a character: " << t;
    }
}
