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
    bool known = false;                          // the list was read to its end and the user was found
    std::vector<std::string> names;              // the user's account names
    std::vector<gid_t> others_primary;           // the primary groups of the other accounts
    std::vector<std::pair<gid_t, bool>> judged;  // groups already judged
};

// Where accounts and groups come from: the system's, or a test's files.
struct Sources {
    bool files = false;
    std::string passwd, passwd_lookup, group, group_lookup;
    int passwd_breaks_after = -1, group_breaks_after = -1;
};

std::mutex s_lock;
Sources s_sources;
std::unique_ptr<Accounts> s_accounts;

bool has(const std::vector<std::string>& names, const char* name) {
    return name && std::find(names.begin(), names.end(), name) != names.end();
}

// Walks a list of entries, next() answering as getpwent_r does; fn(entry)
// returns false to stop there. false when the list breaks off before its
// end or before fn stops it: an error, an entry larger than the buffer may
// grow, or (a test's list) breaks_after entries read.
template <class Entry, class Next, class Fn>
bool walk(Next next, int breaks_after, Fn fn) {
    std::vector<char> buf(16384);
    for (int n = 0;; n++) {
        if (n == breaks_after) return false;
        Entry e, *got = nullptr;
        int err;
        while ((err = next(&e, buf.data(), buf.size(), &got)) == ERANGE && buf.size() < ENTRY_MAX_BYTES)
            buf.resize(buf.size() * 2);
        if (err == ENOENT && !got) return true;  // the end of the list
        if (err != 0 || !got) return false;
        if (!fn(*got)) return true;
    }
}

// How the system's lists and look-ups are read, for accounts and groups.
template <class Entry>
struct List;
template <>
struct List<struct passwd> {
    using Id = uid_t;
    static Id id(const struct passwd& e) { return e.pw_uid; }
    static constexpr auto open = setpwent;
    static constexpr auto close = endpwent;
    static constexpr auto fget = fgetpwent_r;
    static constexpr auto get = getpwent_r;
    static constexpr auto by_id = getpwuid_r;
};
template <>
struct List<struct group> {
    using Id = gid_t;
    static Id id(const struct group& e) { return e.gr_gid; }
    static constexpr auto open = setgrent;
    static constexpr auto close = endgrent;
    static constexpr auto fget = fgetgrent_r;
    static constexpr auto get = getgrent_r;
    static constexpr auto by_id = getgrgid_r;
};

// The entries of a list: those of the file (a test's), or the system's
// (null).
template <class Entry, class Fn>
bool walk_list(const std::string* file, int breaks_after, Fn fn) {
    using L = List<Entry>;
    FILE* f = nullptr;
    if (file) {
        f = fopen(file->c_str(), "re");
        if (!f) return false;
    } else {
        L::open();
    }
    const bool whole = walk<Entry>(
        [&](Entry* e, char* b, size_t n, Entry** got) { return f ? L::fget(f, e, b, n, got) : L::get(e, b, n, got); },
        breaks_after, fn);
    if (f)
        fclose(f);
    else
        L::close();
    return whole;
}

// take(entry) on the entry a look-up of id finds: the file's first entry
// of id (a test's), or the system's answer (file null); nothing when there
// is none or the look-up fails.
template <class Entry, class Fn>
void look_up(const std::string* file, typename List<Entry>::Id id, Fn take) {
    using L = List<Entry>;
    if (file) {
        walk_list<Entry>(file, -1, [&](const Entry& e) {
            if (L::id(e) != id) return true;
            take(e);
            return false;
        });
        return;
    }
    std::vector<char> buf(16384);
    Entry e, *got = nullptr;
    int err;
    while ((err = L::by_id(id, &e, buf.data(), buf.size(), &got)) == ERANGE && buf.size() < ENTRY_MAX_BYTES)
        buf.resize(buf.size() * 2);
    if (err == 0 && got) take(*got);
}

// A test's file for a look-up (its own, else the list's), or null for the
// system's.
const std::string* lookup_file(const std::string& lookup, const std::string& list) {
    if (!s_sources.files) return nullptr;
    return lookup.empty() ? &list : &lookup;
}

// The name of the account a look-up of uid finds; false when none is found
// or the look-up fails.
bool look_up_account(uid_t uid, std::string* name) {
    bool found = false;
    look_up<struct passwd>(lookup_file(s_sources.passwd_lookup, s_sources.passwd), uid, [&](const struct passwd& pw) {
        found = pw.pw_name != nullptr;
        if (found) *name = pw.pw_name;
    });
    return found;
}

void read_accounts(Accounts* a) {
    std::vector<std::string> mine, others;
    const bool whole = walk_list<struct passwd>(s_sources.files ? &s_sources.passwd : nullptr,
                                                s_sources.passwd_breaks_after, [&](const struct passwd& pw) {
                                                    if (!pw.pw_name) return true;
                                                    if (pw.pw_uid == a->uid) {
                                                        mine.push_back(pw.pw_name);
                                                    } else {
                                                        others.push_back(pw.pw_name);
                                                        a->others_primary.push_back(pw.pw_gid);
                                                    }
                                                    return true;
                                                });
    // What a list cut short leaves out could be anyone's.
    if (!whole) return;
    std::string looked_up;
    if (mine.empty() && look_up_account(a->uid, &looked_up)) mine.push_back(looked_up);
    for (const std::string& n : mine)
        if (!has(others, n.c_str()) && !has(a->names, n.c_str())) a->names.push_back(n);
    a->known = !a->names.empty();
}

// One entry of the group number is the user's: of one of the user's names,
// listing nobody else.
bool entry_is_users(const Accounts& a, const struct group& gr) {
    if (!has(a.names, gr.gr_name)) return false;
    for (char** m = gr.gr_mem; m && *m; m++)
        if (!has(a.names, *m)) return false;
    return true;
}

// The entry a look-up of gid finds is the user's; false when there is none
// or the look-up fails.
bool looked_up_group_is_users(const Accounts& a, gid_t gid) {
    bool users = false;
    look_up<struct group>(lookup_file(s_sources.group_lookup, s_sources.group), gid,
                          [&](const struct group& gr) { users = entry_is_users(a, gr); });
    return users;
}

bool judge(const Accounts& a, gid_t gid) {
    if (!a.known) return false;
    if (std::find(a.others_primary.begin(), a.others_primary.end(), gid) != a.others_primary.end()) return false;
    if (!looked_up_group_is_users(a, gid)) return false;
    // The look-up finds one entry of the number; every other one the list
    // holds must be the user's as well.
    bool users = true;
    const bool whole = walk_list<struct group>(s_sources.files ? &s_sources.group : nullptr,
                                               s_sources.group_breaks_after, [&](const struct group& gr) {
                                                   if (gr.gr_gid == gid && !entry_is_users(a, gr)) users = false;
                                                   return users;
                                               });
    return whole && users;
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

void private_group_set_fixture_for_tests(const PrivateGroupFixture* fixture) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_sources = Sources();
    if (fixture && fixture->passwd && fixture->group) {
        s_sources.files = true;
        s_sources.passwd = fixture->passwd;
        s_sources.passwd_lookup = fixture->passwd_lookup ? fixture->passwd_lookup : "";
        s_sources.group = fixture->group;
        s_sources.group_lookup = fixture->group_lookup ? fixture->group_lookup : "";
        s_sources.passwd_breaks_after = fixture->passwd_breaks_after;
        s_sources.group_breaks_after = fixture->group_breaks_after;
    }
    s_accounts.reset();
}
