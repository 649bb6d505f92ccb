// Small file-system helpers of the override tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>

inline void set_mtime(const std::string& path, time_t t) {
    struct utimbuf u = {t, t};
    ASSERT_EQ(utime(path.c_str(), &u), 0) << path;
}

// Runs the body with the working directory switched to dir.
struct InDir {
    std::string old;
    explicit InDir(const std::string& dir) {
        char buf[4096];
        old = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InDir() { (void)!chdir(old.c_str()); }
};
