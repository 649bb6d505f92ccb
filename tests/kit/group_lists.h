// Fixture account and group lists for the rule on the user's own private
// group (base/private_group.h), for the tests of a settings file the
// program writes and reads back: the test's machine's own accounts are not
// the test's to choose.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/private_group.h"
#include "kit/cartridge.h"

// The group a new file in dir gets (the user's primary group, or the
// directory's own where it is setgid); (gid_t)-1 when none can be made.
inline gid_t tk_new_file_group(const std::string& dir) {
    const std::string probe = dir + "/.group-probe";
    tk_write_file(probe, {});
    struct stat st;
    const bool made = stat(probe.c_str(), &st) == 0;
    unlink(probe.c_str());
    return made ? st.st_gid : (gid_t)-1;
}

// A line of a passwd file, and one of a group file.
inline std::string tk_account_line(const char* name, unsigned uid, unsigned gid) {
    return std::string(name) + ":x:" + std::to_string(uid) + ":" + std::to_string(gid) + "::/nonexistent:/bin/sh\n";
}
inline std::string tk_group_line(const char* name, unsigned gid, const char* members = "") {
    return std::string(name) + ":x:" + std::to_string(gid) + ":" + members + "\n";
}

// What the rule reads besides the account and group lists: what look-ups
// answer (as a directory service that does not list its accounts answers
// them; empty: the list answers them) and where each list breaks off with
// an error (-1: it does not).
struct TkGroupBeyond {
    std::string passwd_lookup = "", group_lookup = "";
    int passwd_breaks_after = -1, group_breaks_after = -1;
};

// The account and group lists the rule reads, as fixture files in dir
// (without passwd_there, a passwd file that is not there); the system's
// again at the end of the scope.
struct TkGroupLists {
    TkGroupLists(const std::string& dir, const std::string& passwd, const std::string& group, bool passwd_there = true,
                 const TkGroupBeyond& beyond = {}) {
        const std::string p = dir + "/passwd", g = dir + "/group", pl = dir + "/passwd.lookup",
                          gl = dir + "/group.lookup";
        if (passwd_there) tk_write_file(p, std::vector<uint8_t>(passwd.begin(), passwd.end()));
        tk_write_file(g, std::vector<uint8_t>(group.begin(), group.end()));
        PrivateGroupFixture f;
        f.passwd = p.c_str();
        f.group = g.c_str();
        if (!beyond.passwd_lookup.empty()) {
            tk_write_file(pl, std::vector<uint8_t>(beyond.passwd_lookup.begin(), beyond.passwd_lookup.end()));
            f.passwd_lookup = pl.c_str();
        }
        if (!beyond.group_lookup.empty()) {
            tk_write_file(gl, std::vector<uint8_t>(beyond.group_lookup.begin(), beyond.group_lookup.end()));
            f.group_lookup = gl.c_str();
        }
        f.passwd_breaks_after = beyond.passwd_breaks_after;
        f.group_breaks_after = beyond.group_breaks_after;
        private_group_set_fixture_for_tests(&f);
    }
    // The user (this uid) with primary group gid and a group of the user's
    // name of that number; with shared, another account has it as its
    // primary group too (the group is then not the user's own).
    TkGroupLists(const std::string& dir, gid_t gid, bool shared)
        : TkGroupLists(dir,
                       tk_account_line("alice", geteuid(), gid) +
                           (shared ? tk_account_line("bob", geteuid() + 1, gid) : std::string()),
                       tk_group_line("alice", gid)) {}
    ~TkGroupLists() { private_group_set_fixture_for_tests(nullptr); }
    TkGroupLists(const TkGroupLists&) = delete;
    TkGroupLists& operator=(const TkGroupLists&) = delete;
};

// A umask for the scope.
struct TkUmask {
    mode_t old;
    explicit TkUmask(mode_t mask) : old(umask(mask)) {}
    ~TkUmask() { umask(old); }
    TkUmask(const TkUmask&) = delete;
    TkUmask& operator=(const TkUmask&) = delete;
};
