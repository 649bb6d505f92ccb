// The PPU register trace and the mapper's bank trace: streams opened at the
// place "C:/temp/..." stands for (the system's temporary directory), only
// when a regular file of that name is there (a missing one is not made, so
// no run writes a trace unasked); anything else is refused with a message
// naming the real path and left as it was, and nothing waits on a FIFO.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/temp_dir.h"
#include "base/file_write.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points TMPDIR at a scratch directory for one test.
struct TempEnv {
    TempDir dir;
    std::string saved;
    bool had;
    TempEnv() {
        const char* v = getenv("TMPDIR");
        had = v != nullptr;
        if (v) saved = v;
        setenv("TMPDIR", dir.path.c_str(), 1);
    }
    ~TempEnv() {
        if (had)
            setenv("TMPDIR", saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

// The name each trace is opened at, and a call that opens it.
struct Trace {
    const char* file;
    const char* header;
    const char* message;  // what a refusal starts with
    void (*open)();
};

std::vector<uint8_t> s_prg(16 * 0x4000, 0);

const Trace kTraces[] = {
    {"ppu_trace.csv", "DIR,ADDR,VALUE,PC,FRAME\n", "[PPU] No register trace: ", [] { ppu_trace_open(PPU_TRACE_PATH); }},
    {"mapper_trace.csv", "EVENT,bank,PC,FRAME\n", "[Mapper] No bank trace: ",
     [] { mapper_init(s_prg.data(), 16, 1, 0); }},
};

void close_traces() {
    ppu_trace_open(nullptr);
}

TEST(Traces, OpenInTheTemporaryDirectory) {
    TempEnv env;
    for (const Trace& t : kTraces) {
        std::string path = env.dir / t.file;
        // No file of that name: no trace, nothing made, nothing said.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        t.open();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << t.file;
        testing::internal::GetCapturedStdout();
        struct stat st;
        EXPECT_NE(lstat(path.c_str(), &st), 0) << t.file;
        // A file there already is truncated and written.
        std::ofstream(path) << "old content that is longer than the header line\n";
        testing::internal::CaptureStdout();
        t.open();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(slurp(path), t.header) << t.file;
    }
    close_traces();
}

TEST(Traces, WhatIsNoRegularFileIsRefusedAndSaid) {
    TempEnv env;
    for (const Trace& t : kTraces) {
        std::string path = env.dir / t.file;
        // A FIFO nobody reads: refused at once, not waited on.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        t.open();
        std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, std::string(t.message) + path + ": not a regular file, left as it is\n");
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(unlink(path.c_str()), 0);
        // A link is not followed: the file it names keeps its content.
        std::string victim = env.dir / "victim.txt";
        std::ofstream(victim) << "keep me\n";
        ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        t.open();
        err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, std::string(t.message) + path + ": a symbolic link, not a regular file; left as it is\n");
        EXPECT_EQ(slurp(victim), "keep me\n");
        ASSERT_EQ(unlink(path.c_str()), 0);
        // A FIFO with a reader is still no file for a trace.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        t.open();
        err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0);  // no header went into it
        close(reader);
        EXPECT_EQ(err, std::string(t.message) + path + ": not a regular file, left as it is\n");
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
    close_traces();
}

}  // namespace
