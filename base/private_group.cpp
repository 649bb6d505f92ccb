#include "base/private_group.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t ENTRY_MAX_BYTES = 1u << 24;  // a buffer for one entry grows up to this

// What the account list says about one user.
struct Accounts {
    uid_t uid = 0;
    bool known = false;                          // the list was read to its end and holds the user
    std::string name;                            // the user's name (the first account of the uid)
    std::vector<std::string> names;              // every account name of the uid
    std::vector<gid_t> others_primary;           // the primary groups of the other accounts
    std::vector<std::pair<gid_t, bool>> judged;  // groups already judged
};

std::mutex s_lock;
bool s_from_files = false;
std::string s_passwd_file, s_group_file;
std::unique_ptr<Accounts> s_accounts;

// Calls fn on each account; false when the list cannot be read to its end.
template <class Fn>
bool each_account(Fn fn) {
    FILE* f = nullptr;
    if (s_from_files) {
        f = fopen(s_passwd_file.c_str(), "re");
        if (!f) return false;
    } else {
        setpwent();
    }
    std::vector<char> buf(16384);
    bool ok = true;
    for (;;) {
        struct passwd pw, *got = nullptr;
        int e = f ? fgetpwent_r(f, &pw, buf.data(), buf.size(), &got) : getpwent_r(&pw, buf.data(), buf.size(), &got);
        if (e == ERANGE && buf.size() < ENTRY_MAX_BYTES) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (e == ENOENT && !got) break;  // the end of the list
        if (e != 0 || !got) {
            ok = false;
            break;
        }
        fn(*got);
    }
    if (f)
        fclose(f);
    else
        endpwent();
    return ok;
}

void read_accounts(Accounts* a) {
    bool ok = each_account([&](const struct passwd& pw) {
        if (!pw.pw_name) return;
        if (pw.pw_uid == a->uid) {
            if (a->names.empty()) a->name = pw.pw_name;
            a->names.push_back(pw.pw_name);
        } else {
            a->others_primary.push_back(pw.pw_gid);
        }
    });
    a->known = ok && !a->names.empty();
}

struct Group {
    std::string name;
    std::vector<std::string> members;
};

void take_group(const struct group& gr, Group* out) {
    out->name = gr.gr_name ? gr.gr_name : "";
    for (char** m = gr.gr_mem; m && *m; m++) out->members.push_back(*m);
}

// The group gid; false when it cannot be found or read.
bool read_group(gid_t gid, Group* out) {
    std::vector<char> buf(65536);
    struct group gr, *got = nullptr;
    if (!s_from_files) {
        int e;
        while ((e = getgrgid_r(gid, &gr, buf.data(), buf.size(), &got)) == ERANGE && buf.size() < ENTRY_MAX_BYTES)
            buf.resize(buf.size() * 2);
        if (e != 0 || !got) return false;
        take_group(gr, out);
        return true;
    }
    FILE* f = fopen(s_group_file.c_str(), "re");
    if (!f) return false;
    bool found = false;
    for (;;) {
        int e = fgetgrent_r(f, &gr, buf.data(), buf.size(), &got);
        if (e == ERANGE && buf.size() < ENTRY_MAX_BYTES) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (e != 0 || !got) break;
        if (got->gr_gid == gid) {
            take_group(*got, out);
            found = true;
            break;
        }
    }
    fclose(f);
    return found;
}

bool judge(const Accounts& a, gid_t gid) {
    if (!a.known) return false;
    if (std::find(a.others_primary.begin(), a.others_primary.end(), gid) != a.others_primary.end()) return false;
    Group g;
    if (!read_group(gid, &g) || g.name != a.name) return false;
    for (const std::string& m : g.members)
        if (std::find(a.names.begin(), a.names.end(), m) == a.names.end()) return false;
    return true;
}

}  // namespace

bool private_group_of(gid_t gid, uid_t uid) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (!s_accounts || s_accounts->uid != uid) {
        s_accounts = std::make_unique<Accounts>();
        s_accounts->uid = uid;
        read_accounts(s_accounts.get());
    }
    for (const auto& j : s_accounts->judged)
        if (j.first == gid) return j.second;
    bool mine = judge(*s_accounts, gid);
    s_accounts->judged.emplace_back(gid, mine);
    return mine;
}

void private_group_set_lists_for_tests(const char* passwd, const char* group) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_from_files = passwd && group;
    s_passwd_file = passwd ? passwd : "";
    s_group_file = group ? group : "";
    s_accounts.reset();
}
