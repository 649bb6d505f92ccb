// Standard output (or error) to /dev/null and back, for runs whose game
// prints on every frame (benches, soak runs).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// The saved descriptor of standard output (1) or error (2) while quiet.
inline int& tk_saved_stream(int fd) {
    static int saved[3] = {-1, -1, -1};
    return saved[fd];
}

inline void quiet_stream(int fd) {
    fflush(fd == 1 ? stdout : stderr);
    tk_saved_stream(fd) = dup(fd);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, fd);
        close(null_fd);
    }
}

inline void restore_stream(int fd) {
    fflush(fd == 1 ? stdout : stderr);
    int& saved = tk_saved_stream(fd);
    if (saved >= 0) {
        dup2(saved, fd);
        close(saved);
        saved = -1;
    }
}

inline void quiet_stdout() { quiet_stream(1); }
inline void restore_stdout() { restore_stream(1); }
inline void quiet_stderr() { quiet_stream(2); }
inline void restore_stderr() { restore_stream(2); }
