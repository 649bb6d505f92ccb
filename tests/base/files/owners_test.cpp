// Who else can write where the program reads and writes: a group's write
// bit (the user's own private group against one another account has as its
// primary group or is listed in), root's links, and the links a drop box's
// owner leaves for the user. The account and group lists are fixture files
// (private_group_set_lists_for_tests), so no account is made on the system.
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
#include "kit/temp_dir.h"

namespace {

constexpr uid_t ALICE = 1001;  // the user, in the tests that change their user
constexpr uid_t BOB = 4242;    // another user

// The account and group lists the rule reads, as fixture files in dir; the
// system's again at the end of the scope.
struct Lists {
    Lists(const TempDir& dir, const std::string& passwd, const std::string& group, bool passwd_there = true) {
        std::string p = dir / "passwd", g = dir / "group";
        if (passwd_there) tk_write_file(p, std::vector<uint8_t>(passwd.begin(), passwd.end()));
        tk_write_file(g, std::vector<uint8_t>(group.begin(), group.end()));
        private_group_set_lists_for_tests(p.c_str(), g.c_str());
    }
    ~Lists() { private_group_set_lists_for_tests(nullptr, nullptr); }
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;
};

std::string account(const char* name, unsigned uid, unsigned gid) {
    return std::string(name) + ":x:" + std::to_string(uid) + ":" + std::to_string(gid) + "::/nonexistent:/bin/sh\n";
}

std::string group_line(const char* name, unsigned gid, const char* members = "") {
    return std::string(name) + ":x:" + std::to_string(gid) + ":" + members + "\n";
}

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
std::string alice_alone() { return account("root", 0, 0) + account("alice", ALICE, ALICE) + account("bob", BOB, BOB); }
std::string bob_in_alices_group() {
    return account("root", 0, 0) + account("alice", ALICE, ALICE) + account("bob", BOB, ALICE);
}
std::string alices_group() { return group_line("root", 0) + group_line("alice", ALICE) + group_line("bob", BOB); }

}  // namespace

// A settings file of the user's own that its group may write (umask 002) is
// taken only when that group is the user's private group: of the user's
// name, nobody else's primary group, nobody else listed in it; and when the
// lists cannot tell, it is not.
TEST(PrivateGroup, SettingsFileItsGroupMayWriteIsTakenOnlyInTheUsersOwnGroup) {
    const unsigned me = geteuid(), mine = getegid(), other = me + 1;
    struct Case {
        const char* name;
        std::string passwd, group;
        bool passwd_there, taken;
    } cases[] = {
        {"the user alone in it", account("alice", me, mine), group_line("alice", mine), true, true},
        {"the user listed in it", account("alice", me, mine), group_line("alice", mine, "alice"), true, true},
        {"the user listed by another name of the uid", account("alice", me, mine) + account("al", me, mine),
         group_line("alice", mine, "al,alice"), true, true},
        {"another account's primary group", account("alice", me, mine) + account("bob", other, mine),
         group_line("alice", mine), true, false},
        {"another account listed in it", account("alice", me, mine) + account("bob", other, other),
         group_line("alice", mine, "alice,bob"), true, false},
        {"a name listed that is no account", account("alice", me, mine), group_line("alice", mine, "carol"), true,
         false},
        {"a group of another name", account("alice", me, mine), group_line("staff", mine), true, false},
        {"the group not in the list", account("alice", me, mine), group_line("alice", mine + 1), true, false},
        {"the user not in the account list", account("bob", other, other), group_line("alice", mine), true, false},
        {"no account list", "", group_line("alice", mine), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        Lists lists(d, c.passwd, c.group, c.passwd_there);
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
        Lists lists(d, alice_alone(), alices_group());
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
        Lists lists(d, bob_in_alices_group(), alices_group());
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
    Lists lists(d, alice_alone(), alices_group());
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
    Lists lists(d, alice_alone(), alices_group());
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
