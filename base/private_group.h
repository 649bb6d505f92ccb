// The user's own private group: the group of the user's name that systems
// with umask 002 give each user, so that files and directories the user
// makes are group-writable without anyone else being able to write them.
// A group's write bit gives nobody else a way in only when the group is
// that one: no other account has it as its primary group (`useradd -g
// alice bob` gives bob alice's group without listing him in it) and no
// other account is listed in it. Settings files (base/settings_file.h) and
// the path walk's "a directory others can write" (base/path_walk.h) judge
// a group's write bit by this.
#pragma once

#include <sys/types.h>

// true when gid is the private group of the user uid: a group carrying the
// user's name, no other account's primary group, listing no account but the
// user's. The account list is read once per run (again only for another
// uid, as in a child that changed its user); when it cannot be read, or
// does not hold the user, no group is the user's own.
bool private_group_of(gid_t gid, uid_t uid);

// Tests: the account and group lists are read from these files (in the
// form of /etc/passwd and /etc/group) instead of the system's; null for
// both: the system's again. What was read before is forgotten.
void private_group_set_lists_for_tests(const char* passwd, const char* group);
