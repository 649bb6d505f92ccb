#include "base/file_write.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_internal.h"
#include "base/path_walk.h"
#include "base/settings_file.h"

static size_t s_space_left = SIZE_MAX;

void file_write_set_space_for_tests(size_t bytes) { s_space_left = bytes; }

static std::string reason(const std::string& path, const char* text) { return file_reason(path, text); }

bool file_foreign_in_shared_dir(int dir, const struct stat& st, std::string* text) {
    if (!S_ISREG(st.st_mode) || st.st_uid == geteuid()) return false;
    struct stat dst;
    if (fstat(dir, &dst) != 0) return false;
    if (!(dst.st_mode & S_ISVTX) || !(dst.st_mode & S_IWOTH) || st.st_uid == dst.st_uid) return false;
    char buf[160];
    snprintf(buf, sizeof buf,
             "a file of another user (uid %u) in a sticky directory everybody may write; not opened for writing, "
             "left as it is",
             (unsigned)st.st_uid);
    *text = buf;
    return true;
}

bool file_write_dir_allowed(const char* dir, std::string* why) {
    if (!dir || !*dir) return true;
    PathWalk walk;
    std::string text;
    // Only a link's refusal counts: a directory not made yet may be made.
    if (path_walk((std::string(dir) + "/.").c_str(), 0, &walk, &text) || !walk.refused) return true;
    if (why) *why = reason(dir, text.c_str());
    return false;
}

// ---- streams ----------------------------------------------------------------------

// The standard stream (1 or 2) a path names, or -1.
static int named_stream(const char* path) {
    static const char* const names[][2] = {{"/dev/stdout", "1"}, {"/dev/stderr", "2"}, {"/dev/fd/1", "1"},
                                           {"/dev/fd/2", "2"},   {"/proc/self/fd/1", "1"}, {"/proc/self/fd/2", "2"}};
    for (const auto& n : names)
        if (strcmp(path, n[0]) == 0) return n[1][0] - '0';
    return -1;
}

// The file a path leads to, walked as a writer walks it (a link the walk
// refuses leads nowhere): true with *walk holding it when it is there.
static bool walk_to_file(const char* path, PathWalk* walk) {
    std::string ignored;
    return path_walk(path, WALK_FOLLOW_LAST, walk, &ignored) && walk->exists && !walk->ends_in_directory();
}

// The standard stream (1 or 2) open on the file st, or -1.
static int stream_open_on(const struct stat& st) {
    for (int fd = 1; fd <= 2; fd++) {
        struct stat fs;
        if (fstat(fd, &fs) == 0 && fs.st_dev == st.st_dev && fs.st_ino == st.st_ino) return fd;
    }
    return -1;
}

// The standard stream (1 or 2) a path stands for, or -1: the names of the
// streams, and any name the walk reaches the very file a standard stream is
// open on by.
static int standard_stream_of(const char* path) {
    int fd = named_stream(path);
    PathWalk walk;
    if (fd < 0 && walk_to_file(path, &walk)) fd = stream_open_on(walk.st);
    return fd;
}

int file_write_standard_stream(const char* path) { return path && *path ? standard_stream_of(path) : -1; }

// A descriptor to write a stream path to (a standard stream, whatever it is
// open on, or a terminal), or -1 with *text set when the path is no stream
// (*text empty) or cannot take the bytes. A FIFO that is not a standard
// stream stays refused: a reader that does not read would hold the writer.
// What the walk refuses is left to the writer's own walk, which says why.
static int open_stream_target(const char* path, std::string* text) {
    text->clear();
    int std_fd = named_stream(path);
    PathWalk walk;
    const bool reached = std_fd < 0 && walk_to_file(path, &walk);
    if (reached) std_fd = stream_open_on(walk.st);
    if (std_fd >= 0) {
        int fd = fcntl(std_fd, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) *text = strerror(errno);
        return fd;
    }
    // A terminal, reached as every file is.
    if (!reached || !S_ISCHR(walk.st.st_mode)) return -1;
    struct stat st;
    int fd = openat(walk.dir, walk.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        *text = strerror(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        close(fd);
        *text = "not a regular file, left as it is";
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FileWriter::~FileWriter() { abort(); }

void FileWriter::close_dir() {
    if (dir_fd_ >= 0) close(dir_fd_);
    dir_fd_ = -1;
}

// The checks both ways of opening make: a stream is opened as one (fd_ set,
// nothing replaced); else the file the path leads to (dir_fd_ and name_,
// target_ for messages, mode_), when it may be written: no link of another
// user in a shared directory, no input of the run, no file the user may not
// write.
bool FileWriter::writable_target(const char* path, FileKind kind, unsigned walk_flags, bool* refused) {
    std::string text;
    if (!(walk_flags & WALK_INSIDE)) {
        int sfd = open_stream_target(path, &text);
        if (sfd >= 0) {
            fd_ = sfd;
            stream_ = true;
            target_ = path;
            return true;
        }
        if (!text.empty()) {
            why_ = reason(path, text.c_str());
            return false;
        }
    }
    PathWalk walk;
    if (!path_walk(path, WALK_FOLLOW_LAST | walk_flags, &walk, &text)) {
        why_ = reason(path, text.c_str());
        if (refused) *refused = walk.refused;
        return false;
    }
    target_ = walk.shown;
    const bool exists = walk.exists;
    if (exists && (walk.ends_in_directory() || !S_ISREG(walk.st.st_mode))) {
        why_ = reason(path, S_ISDIR(walk.st.st_mode) ? "is a directory, not a file" : "not a regular file, left as it is");
        return false;
    }
    if (file_input_refusal(target_, kind, &text)) {
        why_ = reason(path, text.c_str());
        return false;
    }
    if (exists && faccessat(walk.dir, walk.name.c_str(), W_OK, AT_EACCESS) != 0) {
        why_ = reason(path, errno == EACCES || errno == EPERM || errno == EROFS
                                ? "cannot be written by this user; left as it is"
                                : strerror(errno));
        return false;
    }
    mode_ = walk.st.st_mode & 07777;
    // Only the user's own file hands its bits on: another's (say 0666, in a
    // shared directory) would leave the new file open to its old owner.
    if (!exists || walk.st.st_uid != geteuid()) {
        mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666u & ~(unsigned)mask;
    }
    dir_fd_ = walk.dir;
    walk.dir = -1;
    name_ = walk.name;
    return true;
}

bool FileWriter::open(const char* path, FileKind kind, FileUse use) { return start(path, kind, use, 0); }

bool FileWriter::start(const char* path, FileKind kind, FileUse use, unsigned walk_flags, bool* refused) {
    abort();
    why_.clear();
    err_ = 0;
    if (refused) *refused = false;
    if (!path || !*path) {
        why_ = "(no file name): " + std::string(strerror(ENOENT));
        return false;
    }
    if (!writable_target(path, kind, walk_flags, refused)) return false;
    if (fd_ >= 0) return true;  // a stream
    file_temps_remove_stale(dir_fd_);
    fd_ = file_temp_create(dir_fd_, name_, &temp_slot_, &temp_);
    if (fd_ < 0) {
        why_ = reason(path, errno == EINTR ? "the program is ending; nothing written" : strerror(errno));
        temp_.clear();
        close_dir();
        return false;
    }
    unsigned mode = mode_;
    if (use == FileUse::Setting) {
        // The group the file gets is the temporary's, known only now.
        struct stat st;
        mode = fstat(fd_, &st) == 0 ? settings_file_mode(mode, st.st_gid) : mode & ~(unsigned)(S_IWGRP | S_IWOTH);
    }
    if (fchmod(fd_, (mode_t)mode) != 0) {
        // Keep going: the content matters more than the bits.
    }
    return true;
}

bool FileWriter::open_in_place(const char* path, FileKind kind) {
    abort();
    why_.clear();
    err_ = 0;
    flushed_ = 0;
    if (!path || !*path) {
        why_ = "(no file name): " + std::string(strerror(ENOENT));
        return false;
    }
    if (!writable_target(path, kind, 0, nullptr)) return false;
    if (fd_ >= 0) return true;  // a stream
    // The target is checked again on the open file: nothing waits for a
    // reader, and what is not a regular file is left as it was.
    int fd = openat(dir_fd_, name_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        why_ = reason(path, errno == ELOOP || errno == ENXIO ? "not a regular file, left as it is" : strerror(errno));
        close_dir();
        return false;
    }
    struct stat st;
    const char* bad = nullptr;
    std::string text;
    if (fstat(fd, &st) != 0)
        bad = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        bad = "not a regular file, left as it is";
    else if (file_foreign_in_shared_dir(dir_fd_, st, &text))
        bad = text.c_str();
    if (!bad) {
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) bad = strerror(errno);
    }
    close_dir();
    if (bad) {
        why_ = reason(path, bad);
        close(fd);
        return false;
    }
    fd_ = fd;
    in_place_ = true;
    return true;
}

bool FileWriter::flush() {
    if (fd_ < 0) return false;
    if (err_ != 0) return false;
    const size_t n = buf_.size();
    if (!flush_buffer()) {
        // Only whole pieces stay: the part of this one that went out goes.
        if (in_place_ && ftruncate(fd_, (off_t)flushed_) == 0) lseek(fd_, (off_t)flushed_, SEEK_SET);
        return false;
    }
    flushed_ += n;
    return true;
}

bool FileWriter::put(const char* p, size_t left) {
    while (left > 0 && err_ == 0) {
        size_t chunk = left;
        if (chunk > s_space_left) chunk = s_space_left;
        if (chunk == 0) {
            err_ = ENOSPC;
            break;
        }
        ssize_t n = ::write(fd_, p, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            err_ = errno;
            break;
        }
        if (s_space_left != SIZE_MAX) s_space_left -= (size_t)n;
        p += n;
        left -= (size_t)n;
    }
    return err_ == 0;
}

bool FileWriter::flush_buffer() {
    put(buf_.data(), buf_.size());
    buf_.clear();
    return err_ == 0;
}

void FileWriter::write(const void* data, size_t len) {
    if (fd_ < 0 || err_ != 0 || len == 0) return;
    // In place, pieces reach the file only at flush().
    if (in_place_) {
        buf_.append(static_cast<const char*>(data), len);
        return;
    }
    // A large piece goes out from where it is, not through the buffer.
    if (len >= 65536) {
        flush_buffer();
        put(static_cast<const char*>(data), len);
        return;
    }
    buf_.append(static_cast<const char*>(data), len);
    if (buf_.size() >= 65536) flush_buffer();
}

void FileWriter::print(const char* fmt, ...) {
    if (fd_ < 0 || err_ != 0) return;
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) {
        err_ = EINVAL;
        return;
    }
    if ((size_t)n < sizeof small) {
        write(small, (size_t)n);
        return;
    }
    std::string big((size_t)n + 1, '\0');
    va_start(ap, fmt);
    vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    write(big.data(), (size_t)n);
}

// The temporary file goes, through the directory it was made in.
static void drop_temp(int dir, std::string* temp, int* slot) {
    if (!temp->empty() && dir >= 0) unlinkat(dir, temp->c_str(), 0);
    temp->clear();
    file_temp_release(*slot);
    *slot = -1;
}

bool FileWriter::commit() {
    if (fd_ < 0) {
        if (why_.empty()) why_ = reason(target_, strerror(EBADF));
        return false;
    }
    if (in_place_) {
        flush();
    } else {
        flush_buffer();
    }
    if (stream_) {
        stream_ = false;
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0 && err_ == 0 && errno != EINTR) err_ = errno;
        if (err_ != 0) {
            why_ = reason(target_, strerror(err_));
            return false;
        }
        return true;
    }
    if (err_ == 0 && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) err_ = errno;
    int fd = fd_;
    fd_ = -1;
    if (in_place_) {
        in_place_ = false;
        if (close(fd) != 0 && err_ == 0) err_ = errno;
        if (err_ != 0) {
            why_ = reason(target_, strerror(err_));
            return false;
        }
        return true;
    }
    // The temporary's lock (its open file's) is held through the rename by
    // a second descriptor: unlocked, another run's sweep would take it for
    // a stale one. The close still reports what it finds.
    int held = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (held < 0 && err_ == 0) err_ = errno;
    if (close(fd) != 0 && err_ == 0) err_ = errno;
    if (err_ == 0) file_temp_stage(2);
    if (err_ == 0 && renameat(dir_fd_, temp_.c_str(), dir_fd_, name_.c_str()) != 0) err_ = errno;
    if (err_ != 0) {
        why_ = reason(target_, strerror(err_));
        drop_temp(dir_fd_, &temp_, &temp_slot_);
        if (held >= 0) close(held);
        close_dir();
        return false;
    }
    close(held);
    temp_.clear();
    file_temp_release(temp_slot_);
    temp_slot_ = -1;
    close_dir();
    return true;
}

void FileWriter::abort() {
    // In place, what was flushed stays: the file is the record so far.
    if (in_place_ && fd_ >= 0) flush();
    in_place_ = false;
    // The temporary goes while its descriptor still holds the lock.
    drop_temp(dir_fd_, &temp_, &temp_slot_);
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    stream_ = false;
    close_dir();
    buf_.clear();
}

bool file_write_all(const char* path, const void* data, size_t len, std::string* why, FileKind kind, FileUse use) {
    FileWriter w;
    bool ok = w.open(path, kind, use);
    if (ok) {
        w.write(data, len);
        ok = w.commit();
    }
    if (!ok && why) *why = w.why();
    return ok;
}

static bool drive_letter_name(const char* p) {
    return (p[0] == 'C' || p[0] == 'c') && p[1] == ':' && (p[2] == '/' || p[2] == '\\');
}

bool file_write_inside(const char* name, const void* data, size_t len, std::string* why, bool* refused) {
    if (refused) *refused = false;
    if (name && drive_letter_name(name)) {
        if (why) *why = reason(name, "a drive-letter path, outside the current directory");
        if (refused) *refused = true;
        return false;
    }
    FileWriter w;
    bool ok = w.start(name, FileKind::Other, FileUse::Plain, WALK_INSIDE, refused);
    if (ok) {
        w.write(data, len);
        ok = w.commit();
    }
    if (!ok && why) *why = w.why();
    return ok;
}
