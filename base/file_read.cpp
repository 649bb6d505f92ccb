// Opening the files the program reads: reached by the descriptor walk
// (base/path_walk.h, links judged on the way), the last name opened
// relative to its directory without waiting.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_internal.h"
#include "base/file_write.h"
#include "base/path_walk.h"
#include "base/shown.h"

// file_open_read, with *absent set when the name (or a directory on its
// way, or a link's target) is not there.
static FILE* open_read(const char* path, std::string* why, long max_bytes, bool* absent) {
    *absent = false;
    std::string reason;
    char big[96];
    struct stat st;
    int fd = -1;
    PathWalk walk;
    if (!path || !*path) {
        reason = strerror(ENOENT);
        *absent = true;
    } else if (!path_walk(path, WALK_FOLLOW_LAST | WALK_READING, &walk, &reason)) {
        *absent = !walk.refused && reason == strerror(ENOENT);
    } else if (walk.ends_in_directory()) {
        reason = "it is a directory";
    } else if ((fd = openat(walk.dir, walk.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)) < 0 ||
               fstat(fd, &st) != 0) {
        *absent = errno == ENOENT;
        reason = strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file";
    } else if (max_bytes >= 0 && st.st_size > max_bytes) {
        snprintf(big, sizeof big, "it is larger than %ld bytes (%lld); not read", max_bytes, (long long)st.st_size);
        reason = big;
    }
    FILE* f = nullptr;
    if (reason.empty()) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        f = fdopen(fd, "rb");
        if (!f) reason = strerror(errno);
    }
    if (!f) {
        if (fd >= 0) close(fd);
        if (why) *why = reason;
    }
    return f;
}

FILE* file_open_read(const char* path, std::string* why, long max_bytes) {
    bool absent = false;
    return open_read(path, why, max_bytes, &absent);
}

FILE* file_open_input(const char* path, const char* prefix, const char* then, long max_bytes) {
    std::string why;
    bool absent = false;
    FILE* f = open_read(path, &why, max_bytes, &absent);
    if (f || absent) return f;
    fprintf(stderr, "%s%s: %s; %s\n", prefix ? prefix : "", shown_bytes(path).c_str(), why.c_str(),
            then ? then : "ignored");
    return nullptr;
}
