// Small file-system helpers of the override tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "kit/temp_dir.h"

inline void set_mtime(const std::string& path, time_t t) {
    struct utimbuf u = {t, t};
    ASSERT_EQ(utime(path.c_str(), &u), 0) << path;
}

