#include "base/file_write.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static size_t s_space_left = SIZE_MAX;

void file_write_set_space_for_tests(size_t bytes) { s_space_left = bytes; }

static std::string reason(const std::string& path, const char* text) { return path + ": " + text; }

// ---- the inputs of the run: never replaced -----------------------------------------

namespace {

struct Protected {
    dev_t dev;
    ino_t ino;
    bool has_id;
    FileKind kind;
    std::string name;  // normalised
    std::string what;
};

std::vector<Protected> s_protected;

// The absolute name of a path with its directory resolved ("a/../b" and
// links in the directories do not hide a name); the last part is kept as it
// is, so that a name not made yet is compared too.
std::string normalised_name(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    free(real);
    if (out.size() > 1 || out != "/") out += "/";
    return out + base;
}

// The registered input that an output of this kind would replace at target;
// null when there is none. Only an output of an input's own kind (not
// Other) may replace it.
const Protected* protected_match(const std::string& target, FileKind kind) {
    if (s_protected.empty()) return nullptr;
    struct stat st;
    bool has = stat(target.c_str(), &st) == 0;
    std::string name = normalised_name(target);
    for (const Protected& p : s_protected) {
        if (kind != FileKind::Other && p.kind == kind) continue;
        if (name == p.name) return &p;
        // Another name for the file: only while the input's own name still
        // leads to it (a replaced input's number may be a new file's now).
        struct stat now;
        if (has && p.has_id && st.st_dev == p.dev && st.st_ino == p.ino && stat(p.name.c_str(), &now) == 0 &&
            now.st_dev == p.dev && now.st_ino == p.ino)
            return &p;
    }
    return nullptr;
}

}  // namespace

void file_write_protect(const char* path, const char* what, FileKind kind) {
    if (!path || !*path) return;
    Protected p{};
    struct stat st;
    p.has_id = stat(path, &st) == 0;
    if (p.has_id) {
        p.dev = st.st_dev;
        p.ino = st.st_ino;
    }
    char* real = p.has_id ? realpath(path, nullptr) : nullptr;
    p.name = real ? std::string(real) : normalised_name(path);
    free(real);
    p.kind = kind;
    p.what = what ? what : "an input of this run";
    // A file read again (overrides reloaded, a state loaded twice, perhaps
    // replaced in between) is kept once, as it is now.
    for (Protected& q : s_protected)
        if (q.kind == kind && q.name == p.name) {
            q = p;
            return;
        }
    s_protected.push_back(p);
}

void file_write_forget_protected() { s_protected.clear(); }

static std::string protected_text(const Protected& p) { return "is " + p.what + ", which this run reads; not written"; }

bool file_write_is_protected(const char* path, std::string* why, FileKind kind) {
    if (!path || !*path) return false;
    const Protected* p = protected_match(path, kind);
    if (!p) return false;
    if (why) *why = reason(path, protected_text(*p).c_str());
    return true;
}

// ---- temporary files: removed even when a signal ends the program ---------------------

namespace {

constexpr int TEMP_SLOTS = 16;
char s_temp_names[TEMP_SLOTS][4096];
volatile sig_atomic_t s_temp_used[TEMP_SLOTS];

int temp_register(const std::string& name) {
    if (name.size() >= sizeof s_temp_names[0]) return -1;
    for (int i = 0; i < TEMP_SLOTS; i++) {
        if (s_temp_used[i]) continue;
        memcpy(s_temp_names[i], name.c_str(), name.size() + 1);
        s_temp_used[i] = 1;
        return i;
    }
    return -1;
}

void temp_release(int slot) {
    if (slot >= 0 && slot < TEMP_SLOTS) s_temp_used[slot] = 0;
}

}  // namespace

void file_write_remove_temporaries_now() {
    for (int i = 0; i < TEMP_SLOTS; i++)
        if (s_temp_used[i]) {
            unlink(s_temp_names[i]);
            s_temp_used[i] = 0;
        }
}

// ---- links planted by others ---------------------------------------------------------

static std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

constexpr int MAX_LINKS = 40;  // as the system follows

// The rule the kernel applies to links in shared directories: in a directory
// that others can write, a link is followed only when it belongs to the user
// or to the directory's owner. dir is the directory the link lies in; false
// with *text naming the link (given is the name the write was asked for).
static bool link_may_be_followed(const std::string& given, const std::string& link, const std::string& dir,
                                 const struct stat& lst, std::string* text) {
    struct stat dst;
    if (stat(dir.c_str(), &dst) != 0) return true;
    if (!(dst.st_mode & (S_IWGRP | S_IWOTH))) return true;
    if (lst.st_uid == geteuid() || lst.st_uid == dst.st_uid) return true;
    char buf[160];
    snprintf(buf, sizeof buf,
             "a link owned by another user (uid %u) in a directory others can write; not followed, nothing written",
             (unsigned)lst.st_uid);
    *text = link == given ? std::string(buf) : link + " is " + buf;
    return false;
}

static std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// path with every link among its directories followed (its last name is kept
// as it is), each link met judged by the rule above; *links counts the links
// followed, at most MAX_LINKS in all. false with *text when a link may not
// be followed or they loop.
static bool follow_dir_links(const std::string& given, const std::string& path, std::string* out, int* links,
                             std::string* text) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *out = path;
        return true;
    }
    std::string last = path.substr(slash + 1);
    // The names still to walk, the first at the back.
    std::vector<std::string> todo;
    auto push_names = [&todo](const std::string& p, size_t end) {
        size_t at = end;
        while (at > 0) {
            size_t from = p.rfind('/', at - 1);
            size_t start = from == std::string::npos ? 0 : from + 1;
            if (at > start) todo.push_back(p.substr(start, at - start));
            if (from == std::string::npos) break;
            at = from;
        }
    };
    push_names(path, slash);
    std::string done = path[0] == '/' ? "/" : "";
    bool walking = true;  // false once a name is not there: the rest is not looked up
    while (!todo.empty()) {
        std::string name = todo.back();
        todo.pop_back();
        if (name == ".") continue;
        std::string cur = joined(done, name);
        struct stat st;
        const bool there = walking && lstat(cur.c_str(), &st) == 0;
        if (!there || !S_ISLNK(st.st_mode)) {
            walking = there;
            done = cur;
            continue;
        }
        if (++*links > MAX_LINKS) {
            *text = strerror(ELOOP);
            return false;
        }
        if (!link_may_be_followed(given, cur, done.empty() ? "." : done, st, text)) return false;
        char target[PATH_MAX];
        ssize_t n = readlink(cur.c_str(), target, sizeof target - 1);
        if (n < 0) {
            *text = strerror(errno);
            return false;
        }
        std::string next(target, (size_t)n);
        if (!next.empty() && next[0] == '/') done = "/";
        push_names(next, next.size());
    }
    *out = joined(done, last);
    return true;
}

// The directories of path may be walked by a writer that opens the last
// name itself (no link followed there); false with *text naming the link.
static bool dir_links_allowed(const char* path, std::string* text) {
    std::string out;
    int links = 0;
    return follow_dir_links(path, path, &out, &links, text);
}

bool file_write_dir_allowed(const char* dir, std::string* why) {
    if (!dir || !*dir) return true;
    std::string out, text;
    int links = 0;
    if (follow_dir_links(dir, std::string(dir) + "/.", &out, &links, &text)) return true;
    if (why) *why = reason(dir, text.c_str());
    return false;
}

// The kernel's protected_regular rule: another user's regular file in a
// sticky directory that everybody may write is not opened for writing
// (unless it is the directory owner's). true with *text then.
static bool foreign_in_shared_dir(const std::string& path, const struct stat& st, std::string* text) {
    if (!S_ISREG(st.st_mode) || st.st_uid == geteuid()) return false;
    struct stat dst;
    if (stat(dir_of(path).c_str(), &dst) != 0) return false;
    if (!(dst.st_mode & S_ISVTX) || !(dst.st_mode & S_IWOTH) || st.st_uid == dst.st_uid) return false;
    char buf[160];
    snprintf(buf, sizeof buf,
             "a file of another user (uid %u) in a sticky directory everybody may write; not opened for writing, "
             "left as it is",
             (unsigned)st.st_uid);
    *text = buf;
    return true;
}

// ---- streams ---------------------------------------------------------------------

// The standard stream (1 or 2) a path stands for, or -1: the names of the
// streams, and any name for the very file a standard stream is open on.
static int standard_stream_of(const char* path) {
    static const char* const names[][2] = {{"/dev/stdout", "1"}, {"/dev/stderr", "2"}, {"/dev/fd/1", "1"},
                                           {"/dev/fd/2", "2"},   {"/proc/self/fd/1", "1"}, {"/proc/self/fd/2", "2"}};
    for (const auto& n : names)
        if (strcmp(path, n[0]) == 0) return n[1][0] - '0';
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    for (int fd = 1; fd <= 2; fd++) {
        struct stat fs;
        if (fstat(fd, &fs) == 0 && fs.st_dev == st.st_dev && fs.st_ino == st.st_ino) return fd;
    }
    return -1;
}

int file_write_standard_stream(const char* path) { return path && *path ? standard_stream_of(path) : -1; }

// A descriptor to write a stream path to (a standard stream, whatever it is
// open on, or a terminal), or -1 with *text set when the path is no stream
// (*text empty) or cannot take the bytes. A FIFO that is not a standard
// stream stays refused: a reader that does not read would hold the writer.
static int open_stream_target(const char* path, std::string* text) {
    text->clear();
    int std_fd = standard_stream_of(path);
    if (std_fd >= 0) {
        int fd = fcntl(std_fd, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) *text = strerror(errno);
        return fd;
    }
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return -1;
    if (!S_ISCHR(st.st_mode)) return -1;
    int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

// The regular file a path names, following symbolic links (at most 40, as the
// system does), in its directories too. exists is false for a name that is
// not there yet; *owner is the existing file's.
static bool resolve_target(const std::string& path, std::string* target, unsigned* mode, uid_t* owner, bool* exists,
                           std::string* why) {
    std::string p = path;
    int links = 0;
    while (links <= MAX_LINKS) {
        std::string text;
        if (!follow_dir_links(path, p, &p, &links, &text)) {
            *why = reason(path, text.c_str());
            return false;
        }
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                *target = p;
                *exists = false;
                return true;
            }
            *why = reason(path, strerror(errno));
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            links++;
            if (!link_may_be_followed(path, p, dir_of(p), st, &text)) {
                *why = reason(path, text.c_str());
                return false;
            }
            char link[PATH_MAX];
            ssize_t n = readlink(p.c_str(), link, sizeof link - 1);
            if (n < 0) {
                *why = reason(path, strerror(errno));
                return false;
            }
            std::string next(link, (size_t)n);
            if (next.empty() || next[0] != '/') {
                size_t slash = p.rfind('/');
                next = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + next;
            }
            p = next;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            *why = reason(path, S_ISDIR(st.st_mode) ? "is a directory, not a file" : "not a regular file, left as it is");
            return false;
        }
        *target = p;
        *mode = st.st_mode & 07777;
        *owner = st.st_uid;
        *exists = true;
        return true;
    }
    *why = reason(path, strerror(ELOOP));
    return false;
}

FileWriter::~FileWriter() { abort(); }

// The checks both ways of opening make: a stream is opened as one (fd_ set,
// nothing replaced); else the file the path leads to (target_, mode_), when
// it may be written: no link of another user in a shared directory, no input
// of the run, no file the user may not write.
bool FileWriter::writable_target(const char* path, FileKind kind, bool* exists_out) {
    std::string text;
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
    bool exists = false;
    uid_t owner = 0;
    if (!resolve_target(path, &target_, &mode_, &owner, &exists, &why_)) return false;
    if (const Protected* p = protected_match(target_, kind)) {
        why_ = reason(path, protected_text(*p).c_str());
        return false;
    }
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        why_ = reason(path, errno == EACCES || errno == EPERM || errno == EROFS
                                ? "cannot be written by this user; left as it is"
                                : strerror(errno));
        return false;
    }
    // Only the user's own file hands its bits on: another's (say 0666, in a
    // shared directory) would leave the new file open to its old owner.
    if (!exists || owner != geteuid()) {
        mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666u & ~(unsigned)mask;
    }
    if (exists_out) *exists_out = exists;
    return true;
}

bool FileWriter::open(const char* path, FileKind kind) {
    abort();
    why_.clear();
    err_ = 0;
    if (!path || !*path) {
        why_ = "(no file name): " + std::string(strerror(ENOENT));
        return false;
    }
    if (!writable_target(path, kind)) return false;
    if (fd_ >= 0) return true;  // a stream
    size_t slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    temp_ = dir + "." + base + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        why_ = reason(path, strerror(errno));
        temp_.clear();
        return false;
    }
    temp_slot_ = temp_register(temp_);
    if (fchmod(fd_, (mode_t)mode_) != 0) {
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
    if (!writable_target(path, kind)) return false;
    if (fd_ >= 0) return true;  // a stream
    // The target is checked again on the open file: nothing waits for a
    // reader, and what is not a regular file is left as it was.
    int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        why_ = reason(path, errno == ELOOP || errno == ENXIO ? "not a regular file, left as it is" : strerror(errno));
        return false;
    }
    struct stat st;
    const char* bad = nullptr;
    std::string text;
    if (fstat(fd, &st) != 0)
        bad = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        bad = "not a regular file, left as it is";
    else if (foreign_in_shared_dir(target_, st, &text))
        bad = text.c_str();
    if (!bad) {
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) bad = strerror(errno);
    }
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
    if (close(fd) != 0 && err_ == 0) err_ = errno;
    if (err_ == 0 && rename(temp_.c_str(), target_.c_str()) != 0) err_ = errno;
    if (err_ != 0) {
        why_ = reason(target_, strerror(err_));
        unlink(temp_.c_str());
        temp_.clear();
        temp_release(temp_slot_);
        temp_slot_ = -1;
        return false;
    }
    temp_.clear();
    temp_release(temp_slot_);
    temp_slot_ = -1;
    return true;
}

void FileWriter::abort() {
    // In place, what was flushed stays: the file is the record so far.
    if (in_place_ && fd_ >= 0) flush();
    in_place_ = false;
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    stream_ = false;
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    temp_release(temp_slot_);
    temp_slot_ = -1;
    buf_.clear();
}

bool file_write_all(const char* path, const void* data, size_t len, std::string* why, FileKind kind) {
    FileWriter w;
    bool ok = w.open(path, kind);
    if (ok) {
        w.write(data, len);
        ok = w.commit();
    }
    if (!ok && why) *why = w.why();
    return ok;
}

FILE* file_open_stream(const char* path, std::string* why, bool* refused, bool only_if_present) {
    if (refused) *refused = false;
    std::string name = path && *path ? path : "(no file name)";
    auto fail = [&](const char* text, bool is_refusal) -> FILE* {
        if (why) *why = reason(name, text);
        if (refused) *refused = is_refusal;
        return nullptr;
    };
    if (!path || !*path) return fail(strerror(ENOENT), false);
    if (const Protected* p = protected_match(path, FileKind::Other)) return fail(protected_text(*p).c_str(), true);
    std::string text;
    if (!dir_links_allowed(path, &text)) return fail(text.c_str(), true);
    // A device is not even opened (opening some has effects of its own).
    struct stat st;
    if (lstat(path, &st) == 0) {
        if (S_ISLNK(st.st_mode)) return fail("a symbolic link, not a regular file; left as it is", true);
        if (S_ISDIR(st.st_mode)) return fail("is a directory, not a file", true);
        if (!S_ISREG(st.st_mode)) return fail("not a regular file, left as it is", true);
    } else if (only_if_present) {
        return fail(strerror(errno), false);
    }
    // No link is followed and nothing waits for a reader: what the name
    // stands for is checked again on the open file before anything in it
    // changes.
    int fd = ::open(path, O_WRONLY | (only_if_present ? 0 : O_CREAT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP) return fail("a symbolic link, not a regular file; left as it is", true);
        if (e == ENXIO) return fail("not a regular file, left as it is", true);  // a FIFO nobody reads
        if (e == EISDIR) return fail("is a directory, not a file", true);
        return fail(strerror(e), false);
    }
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    if (!S_ISREG(st.st_mode) || foreign_in_shared_dir(path, st, &text)) {
        close(fd);
        return fail(S_ISREG(st.st_mode) ? text.c_str() : "not a regular file, left as it is", true);
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        int e = errno;
        close(fd);
        return fail(strerror(e), false);
    }
    return f;
}

FILE* file_open_trace(const char* path, const char* header, const char* refusal_prefix) {
    std::string real = host_path(path), why;
    bool refused = false;
    FILE* f = file_open_stream(real.c_str(), &why, &refused, true);
    if (!f) {
        if (refused) fprintf(stderr, "%s%s\n", refusal_prefix, why.c_str());
        return nullptr;
    }
    fputs(header, f);
    fflush(f);
    return f;
}

FILE* file_open_read(const char* path, std::string* why, long max_bytes) {
    const char* reason = nullptr;
    char big[96];
    struct stat st;
    int fd = path ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (!path) {
        reason = strerror(ENOENT);
    } else if (fd < 0 || fstat(fd, &st) != 0) {
        reason = strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file";
    } else if (max_bytes >= 0 && st.st_size > max_bytes) {
        snprintf(big, sizeof big, "it is larger than %ld bytes (%lld); not read", max_bytes, (long long)st.st_size);
        reason = big;
    }
    FILE* f = nullptr;
    if (!reason) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        f = fdopen(fd, "rb");
        if (!f) reason = strerror(errno);
    }
    if (!f) {
        if (fd >= 0) close(fd);
        if (why) *why = reason;
    }
    return f;
}

FILE* file_open_input(const char* path, const char* prefix, const char* then, long max_bytes) {
    std::string why;
    FILE* f = file_open_read(path, &why, max_bytes);
    if (f) return f;
    struct stat st;
    if (!path || (stat(path, &st) != 0 && errno == ENOENT)) return nullptr;
    fprintf(stderr, "%s%s: %s; %s\n", prefix ? prefix : "", path, why.c_str(), then ? then : "ignored");
    return nullptr;
}

FILE* file_open_append(const char* path, std::string* why) {
    std::string name = path && *path ? path : "(no file name)";
    auto fail = [&](const char* text) -> FILE* {
        if (why) *why = reason(name, text);
        return nullptr;
    };
    if (!path || !*path) return fail(strerror(ENOENT));
    std::string text;
    if (!dir_links_allowed(path, &text)) return fail(text.c_str());
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP) return fail("a symbolic link, not a regular file; left as it is");
        if (e == ENXIO) return fail("not a regular file, left as it is");
        if (e == EISDIR) return fail("is a directory, not a file");
        return fail(strerror(e));
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || foreign_in_shared_dir(path, st, &text)) {
        close(fd);
        return fail(text.empty() ? "not a regular file, left as it is" : text.c_str());
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "a");
    if (!f) {
        int e = errno;
        close(fd);
        return fail(strerror(e));
    }
    return f;
}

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
        if (!s_fallback.empty())
            fprintf(stderr, "[Files] %s is not a private directory of this user; this run uses %s\n", dir.c_str(),
                    s_fallback.c_str());
        else
            fprintf(stderr, "[Files] %s is not a private directory of this user and none can be made: %s\n",
                    dir.c_str(), strerror(errno));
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
