// Who else can write where the program reads and writes: a group's write
// bit (the user's own private group against one another account has as its
// primary group or is listed in, under any name of its number), the bits a
// settings file is written with, root's links, and the links a drop box's
// owner leaves for the user. The account and group lists are fixture files
// (private_group_set_fixture_for_tests), so no account is made on the system.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "base/path_walk.h"
#include "base/private_group.h"
#include "base/settings_file.h"
#include "kit/cartridge.h"
#include "kit/child.h"
#include "kit/group_lists.h"
#include "kit/temp_dir.h"

namespace {

constexpr uid_t ALICE = 1001;  // the user, in the tests that change their user
constexpr uid_t BOB = 4242;    // another user

using Lists = TkGroupLists;
using Beyond = TkGroupBeyond;

// Runs fn in a child that has become uid (group gid, no others); what fn
// returns: empty when all held, else what did not.
template <class Fn>
std::string as_user(uid_t uid, gid_t gid, Fn fn) {
    int p[2];
    if (pipe(p) != 0) return "no pipe";
    int rc = tk_in_child([&] {
        close(p[0]);
        std::string r;
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            r = "cannot become uid " + std::to_string((unsigned)uid);
        else
            r = fn();
        if (!r.empty()) (void)!write(p[1], r.data(), r.size());
        close(p[1]);
        return r.empty() ? 0 : 1;
    });
    close(p[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    close(p[0]);
    if (rc != 0 && out.empty()) out = "the child ended with " + std::to_string(rc);
    return out;
}

// "" when the file reads as want, else what it holds.
std::string holds(const std::string& path, const std::string& want) {
    const std::string got = tk_read_text(path);
    return got == want ? "" : path + " holds \"" + got + "\", not \"" + want + "\"; ";
}

void make_dir(const std::string& path, mode_t mode, uid_t uid, gid_t gid) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void make_file(const std::string& path, const char* text, mode_t mode, uid_t uid, gid_t gid) {
    tk_write_file(path, std::vector<uint8_t>(text, text + strlen(text)));
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void make_link(const std::string& target, const std::string& path, uid_t uid) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
}

// The lists that make ALICE's group hers alone, and that give it to BOB as
// his primary group.
std::string alice_alone() { return tk_account_line("root", 0, 0) + tk_account_line("alice", ALICE, ALICE) + tk_account_line("bob", BOB, BOB); }
std::string bob_in_alices_group() {
    return tk_account_line("root", 0, 0) + tk_account_line("alice", ALICE, ALICE) + tk_account_line("bob", BOB, ALICE);
}
std::string alices_group() { return tk_group_line("root", 0) + tk_group_line("alice", ALICE) + tk_group_line("bob", BOB); }

}  // namespace

// A settings file of the user's own that its group may write (umask 002) is
// taken only when that group is the user's private group: every entry of
// its number of the user's name and listing nobody else, nobody else's
// primary group; the user found on the account list or, where a directory
// service does not list its accounts, by a look-up. When the lists cannot
// tell (one is missing or breaks off before its end), it is not.
TEST(PrivateGroup, SettingsFileItsGroupMayWriteIsTakenOnlyInTheUsersOwnGroup) {
    const unsigned me = geteuid(), mine = getegid(), other = me + 1, third = me + 2;
    const std::string first = tk_account_line("dan", me + 3, me + 3);  // an account before the user's
    struct Case {
        const char* name;
        std::string passwd, group;
        bool passwd_there, taken;
        Beyond beyond = {};
    } cases[] = {
        {"the user alone in it", tk_account_line("alice", me, mine), tk_group_line("alice", mine), true, true},
        {"the user listed in it", tk_account_line("alice", me, mine), tk_group_line("alice", mine, "alice"), true, true},
        {"the user listed by another name of the uid", tk_account_line("alice", me, mine) + tk_account_line("al", me, mine),
         tk_group_line("alice", mine, "al,alice"), true, true},
        {"another account's primary group", tk_account_line("alice", me, mine) + tk_account_line("bob", other, mine),
         tk_group_line("alice", mine), true, false},
        {"another account listed in it", tk_account_line("alice", me, mine) + tk_account_line("bob", other, other),
         tk_group_line("alice", mine, "alice,bob"), true, false},
        {"a name listed that is no account", tk_account_line("alice", me, mine), tk_group_line("alice", mine, "carol"), true,
         false},
        {"a group of another name", tk_account_line("alice", me, mine), tk_group_line("staff", mine), true, false},
        {"the group not in the list", tk_account_line("alice", me, mine), tk_group_line("alice", mine + 1), true, false},
        {"the user not in the account list", tk_account_line("bob", other, other), tk_group_line("alice", mine), true, false},
        {"no account list", "", tk_group_line("alice", mine), false, false},
        // The user is not on the list, only found by a look-up.
        {"the user only looked up, alone in the group", first + tk_account_line("bob", other, other),
         tk_group_line("alice", mine), true, true, {.passwd_lookup = tk_account_line("alice", me, mine)}},
        {"the user only looked up, the group another listed account's primary one",
         first + tk_account_line("bob", other, mine), tk_group_line("alice", mine), true, false,
         {.passwd_lookup = tk_account_line("alice", me, mine)}},
        {"the user only looked up, another listed in the group", first + tk_account_line("bob", other, other),
         tk_group_line("alice", mine, "alice,bob"), true, false, {.passwd_lookup = tk_account_line("alice", me, mine)}},
        {"the user only looked up, by a name another listed account bears", first + tk_account_line("alice", other, other),
         tk_group_line("alice", mine), true, false, {.passwd_lookup = tk_account_line("alice", me, mine)}},
        {"the look-up finds no account of the user", first + tk_account_line("bob", other, other), tk_group_line("alice", mine),
         true, false, {.passwd_lookup = tk_account_line("carol", third, third)}},
        // A list that breaks off could hold anyone after the break.
        {"the list breaks off after the user, before another account of the user's group",
         first + tk_account_line("alice", me, mine) + tk_account_line("bob", other, mine), tk_group_line("alice", mine), true, false,
         {.passwd_breaks_after = 2}},
        {"a list without the user breaks off before another account of the user's group",
         first + tk_account_line("carol", third, third) + tk_account_line("bob", other, mine), tk_group_line("alice", mine), true, false,
         {.passwd_lookup = tk_account_line("alice", me, mine), .passwd_breaks_after = 2}},
        // Every entry of the group's number counts, not only the first.
        {"a second entry of the number lists another account",
         tk_account_line("alice", me, mine) + tk_account_line("bob", other, other),
         tk_group_line("alice", mine) + tk_group_line("shared", mine, "bob"), true, false},
        {"a second entry of the number of another name", tk_account_line("alice", me, mine),
         tk_group_line("alice", mine) + tk_group_line("shared", mine), true, false},
        {"a second entry of the number of the user's other name", tk_account_line("alice", me, mine) + tk_account_line("al", me, mine),
         tk_group_line("alice", mine) + tk_group_line("al", mine, "alice"), true, true},
        {"the group list breaks off before a second entry of the number",
         tk_account_line("alice", me, mine) + tk_account_line("bob", other, other),
         tk_group_line("alice", mine) + tk_group_line("shared", mine, "bob"), true, false, {.group_breaks_after = 1}},
        // The entry a look-up finds (a directory service's) and every one the
        // group list holds.
        {"the group only looked up", tk_account_line("alice", me, mine), tk_group_line("staff", mine + 1), true, true,
         {.group_lookup = tk_group_line("alice", mine)}},
        {"the looked-up group lists another", tk_account_line("alice", me, mine) + tk_account_line("bob", other, other),
         tk_group_line("alice", mine), true, false, {.group_lookup = tk_group_line("alice", mine, "bob")}},
        {"the group list holds another entry of the looked-up number",
         tk_account_line("alice", me, mine) + tk_account_line("bob", other, other), tk_group_line("shared", mine, "bob"), true, false,
         {.group_lookup = tk_group_line("alice", mine)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        Lists lists(d.path, c.passwd, c.group, c.passwd_there, c.beyond);
        std::string cfg = d / "rom.cfg";
        tk_write_file(cfg, {'x', '\n'});
        ASSERT_EQ(chmod(cfg.c_str(), 0664), 0);
        int fd = open(cfg.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::string why;
        EXPECT_EQ(settings_file_trusted(fd, cfg.c_str(), &why), c.taken) << why;
        if (!c.taken) {
            EXPECT_EQ(why, "others can write it (mode 0664, group " + std::to_string(mine) + ")");
        }
        close(fd);
        // The walk counts the group's write bit by the same rule.
        ASSERT_EQ(chmod(d.path.c_str(), 0775), 0);
        int dir = open(d.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        EXPECT_EQ(path_walk_dir_shared(dir), !c.taken);
        close(dir);
    }
}

unsigned mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (unsigned)(st.st_mode & 07777) : 0u;
}

// "" when path is a settings file the program takes, else why not.
std::string refusal_of(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return path + " cannot be opened";
    std::string why;
    const bool taken = settings_file_trusted(fd, path.c_str(), &why);
    close(fd);
    return taken ? "" : why;
}

// A settings file the program writes is one it takes when it reads it: no
// write bit for others, none for its group unless that is the user's
// private group, whether the bits come from the umask or from the file it
// replaces. Any other file keeps the bits it would get.
TEST(PrivateGroup, SettingsFileIsWrittenWithoutTheWriteBitsThatRefuseIt) {
    const unsigned me = geteuid(), mine = getegid(), other = me + 1;
    const std::string alone = tk_account_line("alice", me, mine) + tk_account_line("bob", other, other),
                      shared = tk_account_line("alice", me, mine) + tk_account_line("bob", other, mine);
    struct Case {
        const char* name;
        std::string passwd;
        mode_t mask;
        unsigned before;  // 0: no file yet
        unsigned setting, plain;
    } cases[] = {
        {"new, umask 002, the user's private group", alone, 002, 0, 0664, 0664},
        {"new, umask 002, a primary group another account shares", shared, 002, 0, 0644, 0664},
        {"new, umask 000, the user's private group", alone, 000, 0, 0664, 0666},
        {"new, umask 000, a shared group", shared, 000, 0, 0644, 0666},
        {"the user's 0666 file replaced, the private group", alone, 022, 0666, 0664, 0666},
        {"the user's 0664 file replaced, a shared group", shared, 022, 0664, 0644, 0664},
        {"the user's 0640 file replaced keeps its bits", shared, 002, 0640, 0640, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        Lists lists(d.path, c.passwd, tk_group_line("alice", mine));
        TkUmask mask(c.mask);
        const std::string cfg = d / "rom.cfg", other_file = d / "shot.png";
        for (const std::string& path : {cfg, other_file}) {
            if (c.before) {
                tk_write_file(path, {'o', 'l', 'd'});
                ASSERT_EQ(chmod(path.c_str(), c.before), 0);
            }
        }
        std::string why;
        ASSERT_TRUE(file_write_all(cfg.c_str(), "x.nes\n", 6, &why, FileKind::Other, FileUse::Setting)) << why;
        EXPECT_EQ(mode_of(cfg), c.setting);
        EXPECT_EQ(refusal_of(cfg), "");
        // The writer piece by piece does the same.
        FileWriter w;
        ASSERT_TRUE(w.open(cfg.c_str(), FileKind::Other, FileUse::Setting)) << w.why();
        w.print("%s\n", "y.nes");
        ASSERT_TRUE(w.commit()) << w.why();
        EXPECT_EQ(mode_of(cfg), c.setting);
        EXPECT_EQ(tk_read_text(cfg), "y.nes\n");
        ASSERT_TRUE(file_write_all(other_file.c_str(), "png", 3, &why)) << why;
        EXPECT_EQ(mode_of(other_file), c.plain);
    }
}

// The group a settings file gets is the directory's where the directory is
// setgid, not the user's primary group: the write bit is judged on the
// file's own group. In a setgid directory of the user's private group the
// file keeps its group's write bit though the primary group is shared; in
// one of a shared group it loses it though the primary group is private.
TEST(PrivateGroup, SettingsFileInASetgidDirectoryIsJudgedByTheFilesGroup) {
    TK_REQUIRE_ROOT("needs root to give a directory to a group the test's user is not in");
    const unsigned me = geteuid(), primary = getegid(), own = 7001, staff = 7002, other = me + 1;
    struct Case {
        const char* name;
        unsigned bobs_group, dir_group, want;
    } cases[] = {
        {"the directory of the user's private group, the primary group shared", primary, own, 0664},
        {"the directory of a shared group, the primary group private", staff, staff, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        Lists lists(d.path, tk_account_line("alice", me, primary) + tk_account_line("bob", other, c.bobs_group),
                    tk_group_line("alice", primary) + tk_group_line("alice", own) + tk_group_line("staff", staff));
        TkUmask mask(002);
        const std::string dir = d / "conf", cfg = d / "conf/rom.cfg";
        make_dir(dir, 02775, me, c.dir_group);
        std::string why;
        ASSERT_TRUE(file_write_all(cfg.c_str(), "x.nes\n", 6, &why, FileKind::Other, FileUse::Setting)) << why;
        struct stat st;
        ASSERT_EQ(stat(cfg.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, c.dir_group);
        EXPECT_EQ(st.st_mode & 07777, c.want);
        EXPECT_EQ(refusal_of(cfg), "");
    }
}

// In the user's own 0775 directory of the user's private group nobody else
// writes: root's link there is followed, and so is any link, for reads and
// writes. Once another account has that group as its primary group, the
// directory is one others can write: another user's link there is refused
// with its owner, root's is still followed.
TEST(PrivateGroup, LinksInTheUsersOwnGroupWritableDirectory) {
    TK_REQUIRE_ROOT("needs root to act as another user (uid 1001) and give links to root and uid 4242");
    TempDir d;
    ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
    std::string home = d / "home";
    make_dir(home, 0775, ALICE, ALICE);
    make_file(home + "/real.sav", "old", 0664, ALICE, ALICE);
    make_link("real.sav", home + "/roots.sav", 0);
    make_link("real.sav", home + "/bobs.sav", BOB);
    const std::string roots = home + "/roots.sav", bobs = home + "/bobs.sav";
    {
        Lists lists(d.path, alice_alone(), alices_group());
        const std::string failed = as_user(ALICE, ALICE, [&] {
            std::string r;
            for (const std::string& link : {roots, bobs}) {
                std::string why;
                FILE* f = file_open_read(link.c_str(), &why);
                if (!f) r += link + " not read: " + why + "; ";
                if (f) fclose(f);
                if (!file_write_all(link.c_str(), "new", 3, &why)) r += why + "; ";
            }
            return r + holds(home + "/real.sav", "new");
        });
        EXPECT_EQ(failed, "");
    }
    {
        Lists lists(d.path, bob_in_alices_group(), alices_group());
        const std::string failed = as_user(ALICE, ALICE, [&] {
            std::string r, why;
            if (!file_write_all(roots.c_str(), "root", 4, &why)) r += why + "; ";
            r += holds(home + "/real.sav", "root");
            const std::string refusal =
                "a link owned by another user (uid 4242) in a directory others can write; not followed, ";
            if (file_write_all(bobs.c_str(), "bob", 3, &why) || why != bobs + ": " + refusal + "nothing written")
                r += "bob's link taken for a write: " + why + "; ";
            FILE* f = file_open_read(bobs.c_str(), &why);
            if (f) fclose(f);
            if (f || why != refusal + "not read") r += "bob's link taken for a read: " + why + "; ";
            return r + holds(home + "/real.sav", "root");
        });
        EXPECT_EQ(failed, "");
    }
}

// Another user's drop box (sticky, everybody may write): its owner's link
// there does not take the user's write, as the file or as a directory of
// the path, onto a file of the user's; the user's own link and root's are
// followed. A read still follows the owner's link.
TEST(DropBox, TheOwnersLinkTakesNoWrite) {
    TK_REQUIRE_ROOT("needs root to act as another user (uid 1001) and give a drop box to uid 4242");
    TempDir d;
    ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
    std::string drop = d / "drop", vault = d / "vault";
    make_dir(drop, 01777, BOB, BOB);
    make_dir(vault, 0700, ALICE, ALICE);
    make_file(vault + "/secret.txt", "keep", 0600, ALICE, ALICE);
    make_link(vault + "/secret.txt", drop + "/report.json", BOB);
    make_link(vault, drop + "/out", BOB);
    make_link(vault + "/roots.json", drop + "/roots.json", 0);
    make_link(vault + "/mine.json", drop + "/mine.json", ALICE);
    Lists lists(d.path, alice_alone(), alices_group());
    const std::string failed = as_user(ALICE, ALICE, [&] {
        std::string r, why;
        const std::string refusal =
            "a link owned by another user (uid 4242) in a directory others can write; not followed, nothing "
            "written";
        const std::string report = drop + "/report.json", inner = drop + "/out/secret.txt";
        if (file_write_all(report.c_str(), "{}", 2, &why) || why != report + ": " + refusal)
            r += "write: " + why + "; ";
        if (file_write_all(inner.c_str(), "{}", 2, &why) || why != inner + ": " + drop + "/out is " + refusal)
            r += "write through the directory link: " + why + "; ";
        FileWriter w;
        if (w.open_in_place(report.c_str())) r += "written in place; ";
        w.abort();
        if (FILE* f = file_open_stream(report.c_str())) {
            r += "opened as a stream; ";
            fclose(f);
        }
        if (FILE* f = file_open_append(report.c_str())) {
            r += "opened to append; ";
            fclose(f);
        }
        r += holds(vault + "/secret.txt", "keep");
        FILE* f = file_open_read(report.c_str(), &why);
        if (!f) r += "not read: " + why + "; ";
        if (f) fclose(f);
        for (const char* name : {"roots.json", "mine.json"}) {
            std::string link = drop + "/" + name;
            if (!file_write_all(link.c_str(), name, strlen(name), &why)) r += why + "; ";
            r += holds(vault + "/" + name, name);
        }
        return r;
    });
    EXPECT_EQ(failed, "");
}

// Another user's link to the file the user's standard output goes to is no
// name of the standard stream: the report is not appended there, the write
// is refused for the link. The user's own link to it is the stream.
TEST(DropBox, AnotherUsersLinkToTheStandardOutputIsNotTheStream) {
    TK_REQUIRE_ROOT("needs root to act as another user (uid 1001) and give a drop box to uid 4242");
    TempDir d;
    ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
    std::string drop = d / "drop", vault = d / "vault", log = d / "vault/log.txt";
    make_dir(drop, 01777, BOB, BOB);
    make_dir(vault, 0700, ALICE, ALICE);
    make_file(log, "log\n", 0600, ALICE, ALICE);
    make_link(log, drop + "/report.json", BOB);
    make_link(log, drop + "/mine.json", ALICE);
    Lists lists(d.path, alice_alone(), alices_group());
    const std::string failed = as_user(ALICE, ALICE, [&] {
        int fd = open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, 1) < 0) return std::string("no standard output on ") + log;
        close(fd);
        std::string r, why;
        const std::string report = drop + "/report.json", mine = drop + "/mine.json";
        if (file_write_standard_stream(report.c_str()) != -1) r += "bob's link taken for the stream; ";
        if (file_write_all(report.c_str(), "report\n", 7, &why) ||
            why.find("a link owned by another user (uid 4242)") == std::string::npos)
            r += "bob's link written: " + why + "; ";
        if (file_write_standard_stream(mine.c_str()) != 1) r += "the user's own link is not the stream; ";
        if (!file_write_all(mine.c_str(), "mine\n", 5, &why)) r += why + "; ";
        return r + holds(log, "log\nmine\n");
    });
    EXPECT_EQ(failed, "");
}
