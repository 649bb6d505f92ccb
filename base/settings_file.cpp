/*
 * Decides whether a settings file found by its name may be used: file_open_setting opens it with
 * file_open_input, settings_file_trusted checks the open descriptor's owner, any link at path and
 * its write bits against settings_file_mode, and a refused file is closed and named on standard
 * error.
 */
#include "base/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/private_group.h"
#include "base/shown.h"

bool settings_file_trusted(int fd, const char* path, std::string* why) {
    struct stat st;
    const uid_t me = geteuid();
    auto refuse = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (fstat(fd, &st) != 0) return refuse(std::string("its status cannot be read: ") + strerror(errno));
    if (st.st_uid != me)
        return refuse("owned by uid " + std::to_string((unsigned long)st.st_uid) + ", not by this user");
    struct stat link;
    // fstat follows a link, so lstat looks at the path itself: a link owned by another user is
    // refused even when its target is the user's.
    if (path && lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != me)
        return refuse("a link owned by uid " + std::to_string((unsigned long)link.st_uid) + ", not by this user");
    const unsigned bits = st.st_mode & 07777;
    // Passes only when stripping the refused bits changes nothing: 0664 whose group is not the
    // user's private group comes back 0644, so it is refused.
    if (settings_file_mode(bits, st.st_gid) != bits) {
        char mode[8];
        snprintf(mode, sizeof mode, "%04o", bits);
        return refuse(std::string("others can write it (mode ") + mode +
                      ((st.st_mode & S_IWOTH) ? ")" : ", group " + std::to_string((unsigned long)st.st_gid) + ")"));
    }
    return true;
}

unsigned settings_file_mode(unsigned mode, gid_t gid) {
    mode &= ~(unsigned)S_IWOTH;
    if ((mode & S_IWGRP) && !private_group_of(gid, geteuid())) mode &= ~(unsigned)S_IWGRP;
    return mode;
}

FILE* file_open_setting(const char* path, const char* prefix, const char* then, long max_bytes) {
    FILE* f = file_open_input(path, prefix, then, max_bytes);
    if (!f) return nullptr;
    std::string why;
    if (settings_file_trusted(fileno(f), path, &why)) return f;
    fclose(f);
    fprintf(stderr, "%s%s: %s; %s\n", prefix ? prefix : "", shown_bytes(path).c_str(), why.c_str(),
            then ? then : "ignored");
    return nullptr;
}
