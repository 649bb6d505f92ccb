/*
 * Holds the file helpers for the overrides: modification times, whole-file reads under a size
 * limit, slash normalisation and a check that a path stays inside a directory. override_read_file
 * opens the file and hands it to override_read_stream, which closes it on every path. The
 * containment check resolves links with realpath before comparing the resolved path with the
 * resolved root as a prefix.
 */
#include "overrides/override_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/file_write.h"

bool override_file_mtime(const char* path, int64_t* out) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    *out = (int64_t)st.st_mtime;
    return true;
}

int override_read_file(const char* path, long max_size, char** out, long* size, std::string* why) {
    // Only a regular file is read: a FIFO is never waited on, and a
    // directory is not a file of some absurd size.
    FILE* f = why ? file_open_read(path, why) : file_open_input(path, "[Overrides] ", "taken as absent");
    if (!f) {
        struct stat st;
        // A file that failed to open is checked again here to name a FIFO, socket or device in
        // *why. A directory is left to the opener's own reason.
        if (why && stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            *why = S_ISFIFO(st.st_mode)   ? "it is a FIFO, not a regular file"
                   : S_ISSOCK(st.st_mode) ? "it is a socket, not a regular file"
                                          : "it is a device, not a regular file";
        return -1;
    }
    return override_read_stream(f, max_size, out, size);
}

int override_read_stream(FILE* f, long max_size, char** out, long* size) {
    long n = -1;
    // The size comes from seeking to the end, so a stream that cannot seek fails with -3. The size
    // is checked against max_size before anything is allocated, and one extra byte holds the
    // terminator. For example, an empty file gives a one-byte buffer that holds only 0.
    if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
    if (n < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return -3;
    }
    *size = n;
    if (n > max_size) {
        fclose(f);
        return -2;
    }
    char* buf = (char*)malloc((size_t)n + 1);
    if (!buf) {
        fclose(f);
        return -3;
    }
    size_t got = fread(buf, 1, (size_t)n, f);
    fclose(f);
    if (got != (size_t)n) {
        free(buf);
        return -3;
    }
    buf[n] = 0;
    *out = buf;
    return 0;
}

void override_slashes(char* path) {
    for (; *path; path++)
        if (*path == '\\') *path = '/';
}

namespace {

// The path with every link resolved; for a path that does not exist, its
// resolved directory and its own last name. Empty when neither resolves.
std::string resolved(const char* path) {
    char buf[PATH_MAX];
    if (realpath(path, buf)) return buf;
    struct stat st;
    // A link that realpath cannot follow makes the result empty, so a path is never judged by a
    // link's own name.
    if (lstat(path, &st) == 0) return std::string();  // a dangling or looping link
    std::string p = path;
    size_t slash = p.find_last_of('/');
    // For example, "a/new.bin" that does not exist becomes the resolved "a" plus "/new.bin". A
    // name of "." or ".." is refused, so a missing name cannot step out of its directory.
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || !realpath(dir.c_str(), buf)) return std::string();
    std::string out = buf;
    if (out.empty() || out.back() != '/') out += '/';
    return out + name;
}

}  // namespace

bool override_path_within(const char* path, const char* root) {
    char base[PATH_MAX];
    if (!path || !root || !realpath(root, base)) return false;
    std::string target = resolved(path);
    if (target.empty()) return false;
    size_t n = strlen(base);
    // A root of "/" holds every path that resolves. Otherwise the character after the prefix must
    // be a slash, so a root of /tiles does not hold /tiles2/x.
    if (n == 1 && base[0] == '/') return true;
    return target.compare(0, n, base) == 0 && (target.size() == n || target[n] == '/');
}
