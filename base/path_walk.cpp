#include "base/path_walk.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "base/private_group.h"
#include "base/shown.h"

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

PathWalk::~PathWalk() { close_dir(); }

void PathWalk::close_dir() {
    if (dir >= 0) close(dir);
    dir = -1;
}

bool path_walk_dir_shared(int dir, struct stat* dst) {
    struct stat st;
    if (fstat(dir, &st) != 0) return false;
    if (dst) *dst = st;
    if (st.st_mode & S_IWOTH) return true;
    return (st.st_mode & S_IWGRP) && !private_group_of(st.st_gid, geteuid());
}

namespace {

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Pushes the names of p[0, end) onto todo, the first at the back.
void push_names(std::vector<std::string>* todo, const std::string& p, size_t end) {
    size_t at = end;
    while (at > 0) {
        size_t from = p.rfind('/', at - 1);
        size_t start = from == std::string::npos ? 0 : from + 1;
        if (at > start) todo->push_back(p.substr(start, at - start));
        if (from == std::string::npos) break;
        at = from;
    }
}

int open_root() { return open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// The rule for a link (lst, opened as itself) lying in the held directory
// dir: the user's and root's are followed; in a directory others can write
// no other, but for a read the directory owner's. false with *text naming
// it (given is the path the walk was asked for; the link is not named when
// it is that path itself).
bool link_may_be_followed(int dir, const struct stat& lst, const std::string& given, const std::string& link,
                          unsigned flags, std::string* text) {
    if (lst.st_uid == geteuid() || lst.st_uid == 0) return true;
    struct stat dst;
    if (!path_walk_dir_shared(dir, &dst)) return true;
    // The directory's owner may lead a read to a file of the user's (what
    // the kernel allows there), never a write: a drop box's owner would
    // turn it onto any file the user may write.
    if ((flags & WALK_READING) && lst.st_uid == dst.st_uid) return true;
    char buf[160];
    snprintf(buf, sizeof buf, "a link owned by another user (uid %u) in a directory others can write; not followed, %s",
             (unsigned)lst.st_uid, (flags & WALK_READING) ? "not read" : "nothing written");
    // A directory is walked as "<dir>/.": the link is then the path too.
    *text = link == given || given == link + "/." ? std::string(buf) : shown_bytes(link) + " is " + buf;
    return false;
}

// The target of the link open as fd (O_PATH, not followed): the very link
// that was judged, whatever its name stands for now.
bool read_link(int fd, std::string* target, std::string* text) {
    char buf[PATH_MAX];
    ssize_t n = readlinkat(fd, "", buf, sizeof buf);
    if (n < 0) {
        *text = strerror(errno);
        return false;
    }
    if ((size_t)n >= sizeof buf) {
        *text = strerror(ENAMETOOLONG);
        return false;
    }
    if (n == 0) {
        *text = strerror(ENOENT);
        return false;
    }
    target->assign(buf, (size_t)n);
    return true;
}

}  // namespace

bool path_walk(const char* path, unsigned flags, PathWalk* out, std::string* text) {
    out->close_dir();
    out->exists = false;
    out->refused = false;
    out->name.clear();
    out->shown.clear();
    const std::string given = path ? path : "";
    auto refuse = [&](const std::string& why) {
        *text = why;
        out->refused = true;
        return false;
    };
    if (given.empty()) {
        *text = strerror(ENOENT);
        return false;
    }
    const bool inside = (flags & WALK_INSIDE) != 0;
    if (inside && given[0] == '/') return refuse("an absolute path, outside the current directory");

    std::vector<std::string> todo;
    size_t slash = given.rfind('/');
    std::string last = slash == std::string::npos ? given : given.substr(slash + 1);
    if (slash != std::string::npos) push_names(&todo, given, slash);
    int cur = given[0] == '/' ? open_root() : open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cur < 0) {
        *text = strerror(errno);
        return false;
    }
    std::string done = given[0] == '/' ? "/" : "";
    int links = 0, depth = 0;
    auto fail = [&](const std::string& why, bool refused) {
        if (cur >= 0) close(cur);
        cur = -1;
        *text = why;
        out->refused = refused;
        return false;
    };
    // Follows the link open as fd (its status lst), named shown; its target's
    // names go onto todo (an absolute one starts again at the root), its last
    // one into *last_out when given.
    auto follow = [&](int fd, const struct stat& lst, const std::string& shown, std::string* last_out) {
        if (inside) return fail(shown_bytes(shown) + " is a symbolic link; not followed", true);
        if (++links > PATH_WALK_MAX_LINKS) return fail(strerror(ELOOP), true);
        std::string why;
        if (!link_may_be_followed(cur, lst, given, shown, flags, &why)) return fail(why, true);
        std::string target;
        if (!read_link(fd, &target, &why)) return fail(why, false);
        if (target[0] == '/') {
            close(cur);
            cur = open_root();
            if (cur < 0) return fail(strerror(errno), false);
            done.assign(1, '/');
        }
        if (last_out) {
            size_t s = target.rfind('/');
            *last_out = s == std::string::npos ? target : target.substr(s + 1);
            if (s != std::string::npos) push_names(&todo, target, s);
        } else {
            push_names(&todo, target, target.size());
        }
        return true;
    };

    for (;;) {
        while (!todo.empty()) {
            std::string name = todo.back();
            todo.pop_back();
            if (name == ".") continue;
            if (inside && name == ".." && --depth < 0) return fail("climbs out of the current directory", true);
            if (inside && name != "..") depth++;
            std::string shown = joined(done, name);
            int fd = openat(cur, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return fail(strerror(errno), false);
            struct stat st;
            if (fstat(fd, &st) != 0) {
                int e = errno;
                close(fd);
                return fail(strerror(e), false);
            }
            if (S_ISDIR(st.st_mode)) {
                close(cur);
                cur = fd;
                done = shown;
                continue;
            }
            if (!S_ISLNK(st.st_mode)) {
                close(fd);
                return fail(strerror(ENOTDIR), false);
            }
            bool ok = follow(fd, st, shown, nullptr);
            close(fd);
            if (!ok) return false;
        }
        // The last name, in the directory held.
        if (last.empty() || last == "." || last == "..") {
            if (inside && last == ".." && depth == 0) return fail("climbs out of the current directory", true);
            if (fstat(cur, &out->st) != 0) return fail(strerror(errno), false);
            out->exists = true;
            break;
        }
        int fd = openat(cur, last.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) return fail(strerror(errno), false);
            break;
        }
        struct stat st;
        if (fstat(fd, &st) != 0) {
            int e = errno;
            close(fd);
            return fail(strerror(e), false);
        }
        if (S_ISLNK(st.st_mode) && ((flags & WALK_FOLLOW_LAST) || inside)) {
            std::string shown = joined(done, last);
            bool ok = follow(fd, st, shown, &last);
            close(fd);
            if (!ok) return false;
            continue;
        }
        close(fd);
        out->st = st;
        out->exists = true;
        break;
    }
    out->dir = cur;
    out->name = last;
    out->shown = joined(done, last);
    return true;
}
