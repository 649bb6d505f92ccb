// Files opened for writing in place as the program runs: traces (from the
// start) and logs (appended to). Reached by the descriptor walk
// (base/path_walk.h); the last name is opened relative to its directory,
// never through a link.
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

FILE* file_open_stream(const char* path, std::string* why, bool* refused, bool only_if_present) {
    if (refused) *refused = false;
    std::string name = path && *path ? path : "(no file name)";
    auto fail = [&](const char* text, bool is_refusal) -> FILE* {
        if (why) *why = file_reason(name, text);
        if (refused) *refused = is_refusal;
        return nullptr;
    };
    if (!path || !*path) return fail(strerror(ENOENT), false);
    std::string text;
    if (file_input_refusal(path, FileKind::Other, &text)) return fail(text.c_str(), true);
    PathWalk walk;
    if (!path_walk(path, 0, &walk, &text)) {
        // A directory not there: a trace that is not switched on.
        return fail(text.c_str(), walk.refused);
    }
    // A device is not even opened (opening some has effects of its own).
    if (walk.exists) {
        const mode_t m = walk.st.st_mode;
        if (S_ISLNK(m)) return fail("a symbolic link, not a regular file; left as it is", true);
        if (S_ISDIR(m) || walk.ends_in_directory()) return fail("is a directory, not a file", true);
        if (!S_ISREG(m)) return fail("not a regular file, left as it is", true);
    } else if (only_if_present) {
        return fail(strerror(ENOENT), false);
    }
    // No link is followed and nothing waits for a reader: what the name
    // stands for is checked again on the open file before anything in it
    // changes.
    int fd = openat(walk.dir, walk.name.c_str(),
                    O_WRONLY | (only_if_present ? 0 : O_CREAT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP) return fail("a symbolic link, not a regular file; left as it is", true);
        if (e == ENXIO) return fail("not a regular file, left as it is", true);  // a FIFO nobody reads
        if (e == EISDIR) return fail("is a directory, not a file", true);
        return fail(strerror(e), false);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    if (!S_ISREG(st.st_mode) || file_foreign_in_shared_dir(walk.dir, st, &text)) {
        close(fd);
        return fail(S_ISREG(st.st_mode) ? text.c_str() : "not a regular file, left as it is", true);
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    return f;
}

FILE* file_open_trace(const char* path, const char* header, const char* refusal_prefix) {
    std::string real = host_path(path), why;
    bool refused = false;
    FILE* f = file_open_stream(real.c_str(), &why, &refused, true);
    if (!f) {
        if (refused) fprintf(stderr, "%s%s\n", refusal_prefix, why.c_str());
        return nullptr;
    }
    fputs(header, f);
    fflush(f);
    return f;
}

FILE* file_open_append(const char* path, std::string* why) {
    std::string name = path && *path ? path : "(no file name)";
    auto fail = [&](const char* text) -> FILE* {
        if (why) *why = file_reason(name, text);
        return nullptr;
    };
    if (!path || !*path) return fail(strerror(ENOENT));
    std::string text;
    PathWalk walk;
    if (!path_walk(path, 0, &walk, &text)) return fail(text.c_str());
    if (walk.ends_in_directory()) return fail("is a directory, not a file");
    int fd = openat(walk.dir, walk.name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0666);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP) return fail("a symbolic link, not a regular file; left as it is");
        if (e == ENXIO) return fail("not a regular file, left as it is");
        if (e == EISDIR) return fail("is a directory, not a file");
        return fail(strerror(e));
    }
    struct stat st;
    text.clear();
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || file_foreign_in_shared_dir(walk.dir, st, &text)) {
        close(fd);
        return fail(text.empty() ? "not a regular file, left as it is" : text.c_str());
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "a");
    if (!f) {
        int e = errno;
        close(fd);
        return fail(strerror(e));
    }
    return f;
}
