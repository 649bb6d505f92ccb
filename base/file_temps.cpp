// The temporary files of writes in progress: each name is registered
// before its file is made, so that the program, ending by a signal on
// whichever thread takes it, removes every one (a name not made yet is
// simply not there); and the first write into a directory removes what a
// run killed outright left there.
//
// A temporary's name carries the program's mark, ".<name>.tarnwick-" and
// six letters or digits, so that no file of the user's is taken for one.
// Each is locked (flock) from the moment it is made until it has been
// renamed or removed: another run's sweep leaves a locked one alone, and
// removes one only while it holds its lock and the name still leads to it.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_internal.h"
#include "base/file_write.h"

namespace {

constexpr int TEMP_SLOTS = 32;
constexpr size_t TEMP_NAME_MAX = 256;       // a file name, no directory: the system's limit and its end
constexpr char TEMP_MARK[] = ".tarnwick-";  // after ".<name>", before the six letters or digits
constexpr size_t TEMP_MARK_LEN = sizeof TEMP_MARK - 1;
constexpr size_t TEMP_SUFFIX = 6;

enum : int { SLOT_FREE = 0, SLOT_FILLING = 1, SLOT_LIVE = 2 };

struct Slot {
    std::atomic<int> state{SLOT_FREE};
    std::atomic<int> removed{0};  // the quit path has been here
    int dir = -1;
    char name[TEMP_NAME_MAX];
};

Slot s_slots[TEMP_SLOTS];
// Set once the program is ending: no temporary file is made any more.
std::atomic<int> s_ending{0};

void (*s_hook)(int) = nullptr;

static_assert(std::atomic<int>::is_always_lock_free, "the quit path reads these in a signal handler");

const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

uint64_t next_random() {
    static std::atomic<uint64_t> s_counter{0};
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t x = (uint64_t)ts.tv_nsec ^ ((uint64_t)ts.tv_sec << 30) ^ ((uint64_t)getpid() << 40) ^
                 (s_counter.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull);
    // splitmix64's finaliser
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool is_temp_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A name of the program's temporaries: "." and a name, the mark, and six
// letters or digits.
bool is_program_temp(const char* entry) {
    const size_t n = strlen(entry);
    if (entry[0] != '.' || n < 2 + TEMP_MARK_LEN + TEMP_SUFFIX) return false;
    const char* tail = entry + n - TEMP_SUFFIX;
    if (memcmp(tail - TEMP_MARK_LEN, TEMP_MARK, TEMP_MARK_LEN) != 0) return false;
    for (size_t i = 0; i < TEMP_SUFFIX; i++)
        if (!is_temp_letter(tail[i])) return false;
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// name in dir still leads to the open file fd, which has a name at all.
bool name_leads_to(int dir, const char* name, int fd) {
    struct stat st, now;
    return fstat(fd, &st) == 0 && st.st_nlink > 0 && fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(st, now);
}

// The directories swept in this run (device, inode).
std::mutex s_swept_mutex;
std::set<std::pair<dev_t, ino_t>> s_swept;
std::atomic<unsigned> s_sweeps{0};

}  // namespace

int file_temp_create(int dir, const std::string& name, int* slot, std::string* temp) {
    *slot = -1;
    // A long name gives only its start (whole UTF-8 characters): the
    // temporary's name stays within the system's limit, so that every name
    // that can be there can be written.
    size_t keep = std::min(name.size(), TEMP_NAME_MAX - 1 - (1 + TEMP_MARK_LEN + TEMP_SUFFIX));
    if (keep < name.size())
        while (keep > 1 && ((unsigned char)name[keep] & 0xC0) == 0x80) keep--;
    std::string prefix(1, '.');
    prefix.append(name, 0, keep).append(TEMP_MARK);
    int s = -1;
    for (int i = 0; i < TEMP_SLOTS && s < 0; i++) {
        int expected = SLOT_FREE;
        if (s_slots[i].state.compare_exchange_strong(expected, SLOT_FILLING)) s = i;
    }
    if (s < 0) {
        errno = EMFILE;
        return -1;
    }
    Slot& sl = s_slots[s];
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string t = prefix;
        uint64_t r = next_random();
        for (size_t i = 0; i < TEMP_SUFFIX; i++, r >>= 6) t += LETTERS[r % (sizeof LETTERS - 1)];
        // Registered first: from here the quit path removes the name.
        sl.state.store(SLOT_FILLING);
        sl.dir = dir;
        memcpy(sl.name, t.c_str(), t.size() + 1);
        sl.removed.store(0);
        sl.state.store(SLOT_LIVE);
        file_temp_stage(0);
        if (s_ending.load()) break;
        int fd = openat(dir, t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            int e = errno;
            sl.state.store(SLOT_FREE);
            errno = e;
            return -1;
        }
        file_temp_stage(1);
        // The quit path may have passed between the name and the file: the
        // file goes at once then.
        if (sl.removed.load() || s_ending.load()) {
            unlinkat(dir, t.c_str(), 0);
            close(fd);
            break;
        }
        // Until the lock is taken, another run's sweep may take the file for
        // a killed run's and remove it: kept only when locked and still
        // under its name; else made again under another.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (name_leads_to(dir, t.c_str(), fd)) unlinkat(dir, t.c_str(), 0);
            close(fd);
            continue;
        }
        if (!name_leads_to(dir, t.c_str(), fd)) {
            close(fd);
            continue;
        }
        *slot = s;
        *temp = t;
        return fd;
    }
    const bool ending = s_ending.load() != 0;
    sl.state.store(SLOT_FREE);
    errno = ending ? EINTR : EEXIST;
    return -1;
}

void file_temp_release(int slot) {
    if (slot >= 0 && slot < TEMP_SLOTS) s_slots[slot].state.store(SLOT_FREE);
}

void file_write_remove_temporaries_now() {
    s_ending.store(1);
    for (Slot& sl : s_slots)
        if (sl.state.load() == SLOT_LIVE) {
            sl.removed.store(1);
            unlinkat(sl.dir, sl.name, 0);
        }
}

void file_write_resume_for_tests() { s_ending.store(0); }

void file_write_set_temp_hook_for_tests(void (*hook)(int stage)) { s_hook = hook; }

void file_temp_stage(int stage) {
    if (s_hook) s_hook(stage);
}

unsigned file_write_sweeps_for_tests() { return s_sweeps.load(); }

void file_write_forget_sweeps_for_tests() {
    std::lock_guard<std::mutex> lock(s_swept_mutex);
    s_swept.clear();
}

void file_temps_remove_stale(int dir) {
    struct stat dst;
    if (fstat(dir, &dst) != 0) return;
    {
        std::lock_guard<std::mutex> lock(s_swept_mutex);
        if (!s_swept.insert({dst.st_dev, dst.st_ino}).second) return;
    }
    int rfd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rfd < 0) return;
    DIR* d = fdopendir(rfd);
    if (!d) {
        close(rfd);
        return;
    }
    s_sweeps.fetch_add(1);
    while (const dirent* e = readdir(d)) {
        if (!is_program_temp(e->d_name)) continue;
        struct stat before;
        if (fstatat(dir, e->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode) ||
            before.st_uid != geteuid())
            continue;
        // Judged on the open file, and removed only while the name still
        // leads to it and no write holds it (another run's write in progress
        // keeps its lock from the file's making to its rename).
        int fd = openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && same_file(st, before) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && name_leads_to(dir, e->d_name, fd))
            unlinkat(dir, e->d_name, 0);
        close(fd);
    }
    closedir(d);
}
