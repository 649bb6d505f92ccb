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

// In dir: the user (this uid) with primary group gid and a group of the
// user's name of that number; with shared, another account has it as its
// primary group too (the group is then not the user's own). The system's
// lists again at the end of the scope.
struct TkGroupLists {
    TkGroupLists(const std::string& dir, gid_t gid, bool shared) {
        const std::string g = std::to_string((unsigned long)gid), me = std::to_string((unsigned long)geteuid()),
                          other = std::to_string((unsigned long)geteuid() + 1);
        std::string passwd = "alice:x:" + me + ":" + g + "::/nonexistent:/bin/sh\n";
        if (shared) passwd += "bob:x:" + other + ":" + g + "::/nonexistent:/bin/sh\n";
        const std::string group = "alice:x:" + g + ":\n";
        const std::string p = dir + "/passwd.fixture", gr = dir + "/group.fixture";
        tk_write_file(p, std::vector<uint8_t>(passwd.begin(), passwd.end()));
        tk_write_file(gr, std::vector<uint8_t>(group.begin(), group.end()));
        private_group_set_lists_for_tests(p.c_str(), gr.c_str());
    }
    ~TkGroupLists() { private_group_set_lists_for_tests(nullptr, nullptr); }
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
