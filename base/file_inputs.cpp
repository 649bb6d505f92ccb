// The inputs of the run: files it reads, which no output of another kind
// replaces or truncates.
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/file_internal.h"
#include "base/file_write.h"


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

bool file_input_refusal(const std::string& target, FileKind kind, std::string* text) {
    const Protected* p = protected_match(target, kind);
    if (!p) return false;
    *text = "is " + p->what + ", which this run reads; not written";
    return true;
}

bool file_write_is_protected(const char* path, std::string* why, FileKind kind) {
    if (!path || !*path) return false;
    std::string text;
    if (!file_input_refusal(path, kind, &text)) return false;
    if (why) *why = file_reason(path, text.c_str());
    return true;
}
