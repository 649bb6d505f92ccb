// The user's own private group: the group of the user's name that systems
// with umask 002 give each user, so that files and directories the user
// makes are group-writable without anyone else being able to write them.
// A group's write bit gives nobody else a way in only when the group is
// that one: no other account has it as its primary group (`useradd -g
// alice bob` gives bob alice's group without listing him in it), no other
// account is listed in it, and no second entry of its number lists one
// (`groupadd -o -g <alice's gid> shared` makes one more name for the same
// group). Settings files (base/settings_file.h) and the path walk's "a
// directory others can write" (base/path_walk.h) judge a group's write bit
// by this.
//
// What the lists do not show is not seen: a group password (anyone who
// knows it may join the group with newgrp) and the accounts of a directory
// service that answers look-ups but does not list them (their primary
// groups).
#pragma once

#include <sys/types.h>

// true when gid is the private group of the user uid: every entry of the
// group number (the one a look-up of gid finds and each one the group list
// holds) carries the name of one of the user's accounts and lists no
// account but the user's, and no other account on the account list has it
// as its primary group. The user's accounts are those of uid on the account
// list; when the list does not hold the user (a directory service that
// answers look-ups but does not list its accounts), the one a look-up of uid
// finds. A name that another account on the list bears as well is not the
// user's alone. The account list is read once per run (again only for
// another uid, as in a child that changed its user) and each group's answer
// is kept. When the account list or the group list breaks off before its
// end (a read error, an entry larger than the buffer may grow, a service
// that fails), or no account of uid is found, no group is the user's own.
bool private_group_of(gid_t gid, uid_t uid);

// Tests: the accounts and groups are read from files in the form of
// /etc/passwd and /etc/group instead of the system's.
struct PrivateGroupFixture {
    const char* passwd = nullptr;         // the account list, walked as getpwent_r walks the system's
    const char* passwd_lookup = nullptr;  // answers a look-up of a uid (getpwuid_r): its first entry of the uid;
                                          // null: passwd answers it
    const char* group = nullptr;          // the group list, walked as getgrent_r walks the system's
    const char* group_lookup = nullptr;   // answers a look-up of a gid (getgrgid_r): its first entry of the gid;
                                          // null: group answers it
    int passwd_breaks_after = -1;         // the walk of passwd fails (EIO) after this many entries; -1: never
    int group_breaks_after = -1;          // the same for group
};
// null: the system's again. What was read before is forgotten.
void private_group_set_fixture_for_tests(const PrivateGroupFixture* fixture);
