#include "overrides/override_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

bool override_file_mtime(const char* path, int64_t* out) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    *out = (int64_t)st.st_mtime;
    return true;
}

int override_read_file(const char* path, long max_size, char** out, long* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return -1;
    long n = -1;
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
