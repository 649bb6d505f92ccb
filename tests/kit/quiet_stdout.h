// Standard output to /dev/null and back, for runs whose game prints on
// every frame (benches, soak runs).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

inline int& tk_saved_stdout() {
    static int fd = -1;
    return fd;
}

inline void quiet_stdout() {
    fflush(stdout);
    tk_saved_stdout() = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, 1);
        close(null_fd);
    }
}

inline void restore_stdout() {
    fflush(stdout);
    int& saved = tk_saved_stdout();
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
        saved = -1;
    }
}
