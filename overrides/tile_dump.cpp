// Tile dump: every distinct upload into pattern memory (64 bytes or more) is
// written once to "tiles" as a PNG, with the raw bytes beside it when the
// upload is not tile-aligned, and the manifest there is brought up to date
// each time.
//
// The directory is the modder's workspace, so the dump never destroys an
// edit. It remembers what it last wrote to each file (size and CRC-32, in
// tiles/dump_record.txt, kept across runs) and replaces a file only while the
// file still holds exactly that; a file that differs is kept and reported.
// Without a record for a file (a first dump, or the record deleted) an
// existing file is kept unless it already holds what the dump would write.
// The manifest is merged, not replaced: the dump updates or adds the entries
// of the files it wrote and leaves every other member and entry as it was;
// a manifest that is not plain JSON is left alone. Every file it writes
// lies inside the directory: a link there that leads outside is refused,
// and so is the directory itself when it is another user's link in a
// directory others can write.
#include "base/crc32.h"
#include "overrides/chr_codec.h"
#include "overrides/chr_override_internal.h"
#include "overrides/override_files.h"
#include "base/file_write.h"
#include "base/json.h"
#include "runtime/nes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct DumpedAsset {
    uint16_t ppu_addr;
    int32_t length;
    uint32_t crc;
    int32_t index;
    int32_t lead_bytes;
    int32_t trail_bytes;
    bool listed;  // false when its PNG name holds a user's file: no manifest entry
};

constexpr int MAX_ASSETS = 2048;
const char* const DUMP_DIR = "tiles";
const char* const RECORD_NAME = "dump_record.txt";
// An existing file larger than this was not written by the dump; it is kept
// without being read.
constexpr long MAX_COMPARED_BYTES = 16L * 1024 * 1024;
constexpr long MAX_RECORD_BYTES = 4L * 1024 * 1024;

DumpedAsset s_known[MAX_ASSETS];
int s_known_count = 0;
int s_upload_count = 0;
int s_dump_enabled = 0;
int s_dump_dir_made = 0;

// What the dump last wrote to each file of the directory, by file name.
struct Written {
    long size;
    uint32_t crc;
};
std::map<std::string, Written> s_record;
bool s_record_loaded = false;
// Files whose keeping was already reported this run.
std::set<std::string> s_reported;

// The manifest as the dump last wrote it this run, and its text, so that the
// next asset is merged without reading the whole file again.
JsonValue s_manifest_doc;
std::string s_manifest_text;
bool s_manifest_current = false;

std::string dump_path(const std::string& name) { return std::string(DUMP_DIR) + "/" + name; }

// The absolute name of path with its directory resolved; empty when the
// directory cannot be resolved.
std::string resolved_name(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    free(real);
    return (out == "/" ? out : out + "/") + base;
}

// Whether the file the writer would write for path (a link followed to
// what it names, as the writer follows it) lies inside the tiles directory.
// A tile pack's link to a place outside never makes the dump write there.
bool resolves_inside_tiles(const std::string& path) {
    char* root_c = realpath(DUMP_DIR, nullptr);
    if (!root_c) return false;
    std::string root = std::string(root_c) + "/";
    free(root_c);
    std::string p = path;
    for (int depth = 0; depth < 40; depth++) {
        std::string name = resolved_name(p);
        if (name.empty() || name.compare(0, root.size(), root) != 0) return false;
        if (name.find('/', root.size()) != std::string::npos) return false;  // only the directory's own files
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[4096];
        ssize_t n = readlink(name.c_str(), link, sizeof link - 1);
        if (n < 0) return false;
        std::string next(link, (size_t)n);
        p = !next.empty() && next[0] == '/' ? next : root + next;
    }
    return false;
}

// file_write_all for a file of the tiles directory, refused (with a
// message) when it would land outside it.
bool write_dump_file(const std::string& path, const std::string& bytes, std::string* why,
                     FileUse use = FileUse::Plain) {
    if (!resolves_inside_tiles(path)) {
        *why = path + ": a link to a place outside " + DUMP_DIR + "/; not followed, nothing written";
        return false;
    }
    return file_write_all(path.c_str(), bytes.data(), bytes.size(), why, FileKind::TilePack, use);
}

uint32_t crc_of(const std::string& bytes) { return crc32_compute((const uint8_t*)bytes.data(), bytes.size()); }

void load_record() {
    s_record_loaded = true;
    s_record.clear();
    char* text = nullptr;
    long size = 0;
    if (override_read_file(dump_path(RECORD_NAME).c_str(), MAX_RECORD_BYTES, &text, &size) != 0) return;
    for (char* line = text; line && *line;) {
        char* end = strchr(line, '\n');
        if (end) *end = 0;
        long n = 0;
        unsigned crc = 0;
        int used = 0;
        if (line[0] != '#' && sscanf(line, "%ld %x %n", &n, &crc, &used) == 2 && used > 0 && line[used] && n >= 0)
            s_record[line + used] = Written{n, (uint32_t)crc};
        line = end ? end + 1 : nullptr;
    }
    free(text);
}

void save_record() {
    std::string text =
        "# The tile dump's own files here as it last wrote them: size, CRC-32, name.\n"
        "# The dump replaces only a file that still matches its line; deleting this\n"
        "# file is safe (the dump then keeps every existing file that differs).\n";
    for (const auto& [name, w] : s_record) {
        char head[48];
        snprintf(head, sizeof head, "%ld %08X ", w.size, w.crc);
        text += head + name + "\n";
    }
    std::string why;
    if (!write_dump_file(dump_path(RECORD_NAME), text, &why))
        fprintf(stderr, "[ChrOverride] Cannot write the dump record: %s\n", why.c_str());
}

void report_kept(const std::string& name, const char* reason) {
    if (!s_reported.insert(name).second) return;
    printf("[ChrOverride] Kept %s: %s\n", dump_path(name).c_str(), reason);
}

enum class Verdict { Write, Same, Keep };

// Whether the file of that name may get these bytes.
Verdict judge(const std::string& name, const std::string& bytes) {
    std::string path = dump_path(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Verdict::Write;  // the writer refuses others
    auto rec = s_record.find(name);
    if (st.st_size > MAX_COMPARED_BYTES) return Verdict::Keep;
    char* old = nullptr;
    long size = 0;
    if (override_read_file(path.c_str(), MAX_COMPARED_BYTES, &old, &size) != 0) return Verdict::Keep;
    std::string existing(old, (size_t)size);
    free(old);
    if (existing == bytes) return Verdict::Same;
    if (rec != s_record.end() && rec->second.size == size && rec->second.crc == crc_of(existing))
        return Verdict::Write;
    return Verdict::Keep;
}

enum class Put { Done, Kept, Failed };

// Puts the bytes in the named file unless a user's file is there (kept and
// reported); a write that fails is reported.
Put put(const std::string& name, const std::string& bytes, bool* record_changed) {
    switch (judge(name, bytes)) {
    case Verdict::Keep:
        report_kept(name, "it differs from what the dump last wrote there");
        return Put::Kept;
    case Verdict::Same:
        break;
    case Verdict::Write: {
        std::string why;
        if (!write_dump_file(dump_path(name), bytes, &why)) {
            fprintf(stderr, "[ChrOverride] Cannot write %s\n", why.c_str());
            return Put::Failed;
        }
        break;
    }
    }
    Written w{(long)bytes.size(), crc_of(bytes)};
    auto it = s_record.find(name);
    if (it == s_record.end() || it->second.size != w.size || it->second.crc != w.crc) {
        s_record[name] = w;
        *record_changed = true;
    }
    return Put::Done;
}

std::string asset_name(const DumpedAsset* a, const char* ext) {
    char name[64];
    snprintf(name, sizeof name, "asset_%04d_addr%04X.%s", a->index, a->ppu_addr, ext);
    return name;
}

// Sets the dump's members of an entry (in place where the entry has them).
void fill_entry(JsonValue& e, const DumpedAsset* a) {
    char text[16];
    snprintf(text, sizeof text, "0x%04X", a->ppu_addr);
    e["ppu_addr"] = text;
    e["length"] = a->length;
    snprintf(text, sizeof text, "0x%08X", a->crc);
    e["crc"] = text;
    e["lead_bytes"] = a->lead_bytes;
    e["trail_bytes"] = a->trail_bytes;
    e["file"] = asset_name(a, "png");
}

// Updates the entry naming the asset's file, or appends one.
void merge_asset(JsonValue& list, const DumpedAsset* a) {
    std::string file = asset_name(a, "png");
    for (JsonValue& e : list) {
        if (!e.is_object()) continue;
        auto f = e.find("file");
        if (f != e.end() && f->is_string() && f->get_ref<const std::string&>() == file) {
            fill_entry(e, a);
            return;
        }
    }
    JsonValue e = JsonValue::object();
    fill_entry(e, a);
    list.push_back(std::move(e));
}

void merge_all_listed() {
    for (int i = 0; i < s_known_count; i++)
        if (s_known[i].listed) merge_asset(s_manifest_doc["overrides"], &s_known[i]);
}

enum class Base { Reused, Rebuilt, Refused };

// The manifest to merge into: the document last written when the file still
// holds it (the caller adds the new asset); else the file read again, or a
// new document when there is none, with every listed asset of this run
// merged. Refused when the file is there but cannot be merged: it is left
// alone.
Base manifest_base(const std::string& path) {
    char* text = nullptr;
    long size = 0;
    int rc = override_read_file(path.c_str(), CHR_MANIFEST_MAX_BYTES, &text, &size);
    struct stat st;
    if (rc == -1 && lstat(path.c_str(), &st) != 0) {
        s_manifest_doc = JsonValue::object();
        s_manifest_doc["overrides"] = JsonValue::array();
        merge_all_listed();
        return Base::Rebuilt;
    }
    if (rc != 0) {
        report_kept("manifest.json", rc == -2 ? "it is too large to merge new assets into"
                                              : "it cannot be read, so new assets were not added");
        return Base::Refused;
    }
    std::string existing(text, (size_t)size);
    free(text);
    if (s_manifest_current && existing == s_manifest_text) return Base::Reused;
    s_manifest_current = false;
    JsonRead r = json_read(existing.data(), existing.size());
    if (r.status != JsonStatus::Ok || !r.value.is_object()) {
        report_kept("manifest.json", "it is not plain JSON, so new assets were not added");
        return Base::Refused;
    }
    auto list = r.value.find("overrides");
    if (list != r.value.end() && !list->is_array()) {
        report_kept("manifest.json", "its \"overrides\" member is not a list, so new assets were not added");
        return Base::Refused;
    }
    if (list == r.value.end()) r.value["overrides"] = JsonValue::array();
    s_manifest_doc = std::move(r.value);
    merge_all_listed();
    return Base::Rebuilt;
}

void write_manifest(const DumpedAsset* added) {
    std::string path = dump_path("manifest.json");
    Base base = manifest_base(path);
    if (base == Base::Refused) return;
    if (base == Base::Reused && added->listed) merge_asset(s_manifest_doc["overrides"], added);
    std::string text = s_manifest_doc.dump(2, ' ', false, JsonValue::error_handler_t::replace) + "\n";
    std::string why;
    // A later run reads it as a settings file (found, not given).
    if (!write_dump_file(path, text, &why, FileUse::Setting)) {
        fprintf(stderr, "[ChrOverride] Cannot write %s\n", why.c_str());
        s_manifest_current = false;
        return;
    }
    s_manifest_text = std::move(text);
    s_manifest_current = true;
}

}  // namespace

void record_asset(uint16_t addr, const uint8_t* bytes, int len) {
    s_upload_count++;
    if (len < 64) return;
    uint32_t crc = crc32_compute(bytes, (size_t)len);
    for (int i = 0; i < s_known_count; i++) {
        if (s_known[i].ppu_addr == addr && s_known[i].length == len && s_known[i].crc == crc) return;
    }
    if (!s_dump_enabled) return;
    if (!s_dump_dir_made) {
        // The directory itself is judged as every writer judges a path:
        // another user's link planted as "tiles" in a shared directory
        // turns the dump off rather than leading it elsewhere.
        std::string why;
        if (!file_write_dir_allowed(DUMP_DIR, &why)) {
            fprintf(stderr, "[ChrOverride] Tile dump off: %s\n", why.c_str());
            s_dump_enabled = 0;
            return;
        }
        mkdir(DUMP_DIR, 0755);
        s_dump_dir_made = 1;
    }
    if (s_known_count >= MAX_ASSETS) {
        if (s_known_count == MAX_ASSETS) printf("[ChrOverride] Warning: max assets (%d) reached\n", MAX_ASSETS);
        return;
    }
    if (!s_record_loaded) load_record();
    int i = s_known_count++;
    DumpedAsset* a = &s_known[i];
    a->ppu_addr = addr;
    a->length = len;
    a->crc = crc;
    a->index = i;
    a->lead_bytes = (16 - (addr & 15)) & 15;
    a->trail_bytes = (len - a->lead_bytes) % 16;
    a->listed = true;

    bool record_changed = false;
    if (a->lead_bytes != 0 || a->trail_bytes != 0)
        put(asset_name(a, "bin"), std::string((const char*)bytes, (size_t)len), &record_changed);
    int whole = (len - a->lead_bytes) / 16 * 16;
    std::string png;
    if (chr_png_bytes(bytes + a->lead_bytes, whole, &png) == 0) {
        if (put(asset_name(a, "png"), png, &record_changed) == Put::Kept) a->listed = false;
    } else {
        fprintf(stderr, "[ChrOverride] Cannot write %s: the PNG could not be made\n",
                dump_path(asset_name(a, "png")).c_str());
    }
    if (record_changed) save_record();
    write_manifest(a);
    printf("[ChrOverride] Asset #%d: $%04X +%d bytes (CRC=0x%08X, frame=%llu)\n", i, addr, len, crc,
           (unsigned long long)g_frame_count);
}

void chr_override_get_dump_stats(int* known, int* uploads) {
    if (known) *known = s_known_count;
    if (uploads) *uploads = s_upload_count;
}

void tile_dump_set_enabled(int on) { s_dump_enabled = on ? 1 : 0; }

void tile_dump_reset_for_tests() {
    s_known_count = 0;
    s_upload_count = 0;
    s_dump_enabled = 0;
    s_dump_dir_made = 0;
    s_record.clear();
    s_record_loaded = false;
    s_reported.clear();
    s_manifest_doc = JsonValue();
    s_manifest_text.clear();
    s_manifest_current = false;
}
