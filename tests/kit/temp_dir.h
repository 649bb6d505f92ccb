// A scratch directory for one test, removed with everything in it when the
// test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

// The number of entries in dir (. and .. not counted).
inline size_t tk_dir_entries(const std::string& dir) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        n++;
    }
    return n;
}

struct TempDir {
    std::string path;
    TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}
    // In the directory parent instead of the temporary directory.
    explicit TempDir(const std::string& parent) {
        std::string base = parent + "/tarnwick-test-XXXXXX";
        if (char* made = mkdtemp(base.data())) path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Runs the body with the working directory switched to dir; the directory
// before it comes back at the end of the scope.
struct InDir {
    std::string old;
    explicit InDir(const std::string& dir) {
        char buf[4096];
        old = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    ~InDir() { (void)!chdir(old.c_str()); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;
};
