// The place the program means by a path: "C:/temp/..." names stand for a
// private directory of the user's own (see host_path in base/file_write.h).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_write.h"
#include "base/shown.h"

static bool is_sep(char c) { return c == '/' || c == '\\'; }

// A directory of the user's own that nobody else can write (a link to one
// counts: the name comes from the user's own environment).
static bool private_dir(const std::string& dir) {
    struct stat st;
    return !dir.empty() && dir[0] == '/' && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// A directory of the user's own made with mode 0700 (or there already so),
// never a link; false when the name is another's or open to others.
static bool own_private_dir(const std::string& dir) {
    (void)mkdir(dir.c_str(), 0700);  // there already, or checked below
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// "tarnwick" in the user's cache directory ($XDG_CACHE_HOME, else
// $HOME/.cache, the home taken from the user database when $HOME is not
// set), mode 0700; only where that directory (and, for $HOME/.cache, the
// home) is the user's and nobody else can write it. Empty otherwise.
static std::string cache_dir() {
    std::string base;
    const char* xdg = getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* env = getenv("HOME");
        std::string home = env && env[0] == '/' ? env : "";
        if (home.empty())
            if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
        if (home.empty() || !private_dir(home)) return std::string();
        base = home + "/.cache";
        (void)mkdir(base.c_str(), 0700);
    }
    if (!private_dir(base)) return std::string();
    std::string dir = base + "/tarnwick";
    return own_private_dir(dir) ? dir : std::string();
}

// Where "C:/temp/..." files go, a place that lasts between runs and that no
// other user can take: $XDG_RUNTIME_DIR; else the temporary directory itself
// when it is the user's own; else the user's cache directory (cache_dir);
// else a directory of the user's own, mode 0700, made in the temporary
// directory ("tarnwick-<uid>"), checked for its owner and mode (never a
// link); else, when that name is taken by someone else, a new private
// directory for this run. Empty when none can be had.
static std::string user_temp_dir() {
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (xdg && private_dir(xdg)) return xdg;
    const char* env = getenv("TMPDIR");
    std::string base = env && *env ? env : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (private_dir(base)) return base;
    std::string cache = cache_dir();
    if (!cache.empty()) return cache;
    std::string dir = base + "/tarnwick-" + std::to_string((unsigned long)geteuid());
    if (own_private_dir(dir)) return dir;
    static std::string s_fallback_base, s_fallback;
    if (s_fallback_base != base) {
        s_fallback_base = base;
        std::string t = base + "/tarnwick-" + std::to_string((unsigned long)geteuid()) + "-XXXXXX";
        s_fallback = mkdtemp(t.data()) ? t : std::string();
        const int err = errno;
        if (!s_fallback.empty())
            fprintf(stderr, "[Files] %s is not a private directory of this user; this run uses %s\n",
                    shown_bytes(dir).c_str(), shown_bytes(s_fallback).c_str());
        else
            fprintf(stderr, "[Files] %s is not a private directory of this user and none can be made: %s\n",
                    shown_bytes(dir).c_str(), strerror(err));
    }
    return s_fallback;
}

std::string host_path(const char* path) {
    if (!path) return std::string();
#ifdef _WIN32
    return path;
#else
    const char* p = path;
    if ((p[0] == 'C' || p[0] == 'c') && p[1] == ':' && is_sep(p[2]) && strncasecmp(p + 3, "temp", 4) == 0 &&
        (p[7] == 0 || is_sep(p[7]))) {
        std::string dir = user_temp_dir();
        if (dir.empty()) return std::string();
        std::string rest = p[7] ? p + 8 : "";
        for (char& c : rest)
            if (c == '\\') c = '/';
        return rest.empty() ? dir : dir + "/" + rest;
    }
    return path;
#endif
}
