// manifest.json reader: the one JSON reader's manifest form (with the
// tolerances the tile dump's own output and hand edits need) into the
// override table.
#include "overrides/chr_codec.h"
#include "overrides/chr_override_internal.h"
#include "overrides/override_files.h"
#include "base/file_write.h"
#include "base/json.h"
#include "base/shown.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The members of a replacement object the reader takes.
const JsonFieldRule MANIFEST_FIELDS[] = {
    {"ppu_addr", JsonField::TextOrInt}, {"length", JsonField::Int},      {"crc", JsonField::TextOrAuto},
    {"lead_bytes", JsonField::Int},     {"trail_bytes", JsonField::Int}, {"file", JsonField::Text},
};
const JsonRecordForm MANIFEST_FORM = {MANIFEST_FIELDS, sizeof MANIFEST_FIELDS / sizeof MANIFEST_FIELDS[0], "overrides"};

// A string value's text cut to keep characters.
std::string text_of(const JsonValue& v, size_t keep) {
    std::string s = json_text(v);
    if (s.size() > keep) s.resize(keep);
    return s;
}

// A manifest names files inside the tiles directory only.
bool file_name_is_safe(const char* file) {
    if (file[0] == '/' || file[0] == '\\') return false;
    if (file[0] && file[1] == ':') return false;
    const char* p = file;
    while (*p) {
        const char* seg = p;
        while (*p && *p != '/' && *p != '\\') p++;
        if (p - seg == 2 && seg[0] == '.' && seg[1] == '.') return false;
        if (*p) p++;
    }
    return true;
}

bool has_png_extension(const char* file) {
    const char* dot = strrchr(file, '.');
    return dot && (strcmp(dot + 1, "png") == 0 || strcmp(dot + 1, "PNG") == 0);
}

// Loads the asset of a parsed entry; true when the entry keeps data.
bool load_asset(ChrOverrideEntry* e) {
    if (!file_name_is_safe(e->file)) {
        fprintf(stderr, "[ChrOverride] Refused file outside the tiles directory: %s\n", shown_bytes(e->file).c_str());
        return false;
    }
    if (e->length < 0 || e->lead_bytes < 0 || e->lead_bytes > CHR_MAX_EDGE_BYTES || e->trail_bytes < 0 ||
        e->trail_bytes > CHR_MAX_EDGE_BYTES) {
        fprintf(stderr, "[ChrOverride] Refused entry with out-of-range length, lead_bytes or trail_bytes: %s\n",
                shown_bytes(e->file).c_str());
        return false;
    }
    int n = snprintf(e->path, sizeof e->path, "%s/%s", g_tiles_dir, e->file);
    if (n < 0 || (size_t)n >= sizeof e->path) {
        fprintf(stderr, "[ChrOverride] Cannot open: %s/%s\n", shown_bytes(g_tiles_dir).c_str(),
                shown_bytes(e->file).c_str());
        return false;
    }
    override_slashes(e->path);
    // The name passed the check above, but a link inside the directory can
    // still lead out of it: judge where the file really is.
    if (!override_path_within(e->path, g_tiles_dir)) {
        fprintf(stderr, "[ChrOverride] Refused file outside the tiles directory: %s (it resolves elsewhere)\n",
                shown_bytes(e->file).c_str());
        return false;
    }

    uint8_t* data = nullptr;
    int len = 0;
    if (!has_png_extension(e->file)) {
        len = read_bin_file(e->path, &data);
        if (len < 0) {
            if (len == -1) fprintf(stderr, "[ChrOverride] Cannot open: %s\n", shown_bytes(e->path).c_str());
            return false;
        }
    } else {
        if (chr_load_cached_in(e->path, g_tiles_dir, &data, &len) != 0) return false;
        if (e->lead_bytes != 0 || e->trail_bytes != 0) {
            char companion[512];
            const char* dot = strrchr(e->path, '.');
            snprintf(companion, sizeof companion, "%.*s.bin", (int)(dot - e->path), e->path);
            uint8_t* comp = nullptr;
            int comp_len = -1;
            if (!override_path_within(companion, g_tiles_dir))
                fprintf(stderr, "[ChrOverride] Refused companion outside the tiles directory: %s\n",
                        shown_bytes(companion).c_str());
            else if ((comp_len = read_bin_file(companion, &comp)) >= 0)
                file_write_protect(companion, "a tile override file", FileKind::TilePack);
            // Without its companion (too large: said by the reader) the
            // asset is used without lead and trail bytes.
            if (comp_len == -1) {
                fprintf(stderr, "[ChrOverride] Need companion .bin for non-tile-aligned asset but not found: %s\n",
                        shown_bytes(companion).c_str());
            } else if (comp_len >= 0) {
                size_t total = (size_t)e->lead_bytes + (size_t)len + (size_t)e->trail_bytes;
                // Lead or trail bytes the companion is too short to supply stay zero.
                uint8_t* buf = (uint8_t*)calloc(total, 1);
                if (!buf) {
                    free(comp);
                    free(data);
                    return false;
                }
                if (e->lead_bytes > 0 && comp_len >= e->lead_bytes) memcpy(buf, comp, (size_t)e->lead_bytes);
                memcpy(buf + e->lead_bytes, data, (size_t)len);
                if (e->trail_bytes > 0 && (long long)comp_len >= (long long)e->lead_bytes + len)
                    memcpy(buf + e->lead_bytes + len, comp + comp_len - e->trail_bytes, (size_t)e->trail_bytes);
                free(comp);
                free(data);
                data = buf;
                len = (int)total;
            }
        }
    }
    // What the overrides read is kept from the run's other outputs; the tile
    // dump and the caches, of the same directory, still write there.
    file_write_protect(e->path, "a tile override file", FileKind::TilePack);
    e->data = data;
    e->data_len = len;
    if (!override_file_mtime(e->path, &e->mtime)) e->mtime = 0;
    return true;
}

void clear_table() {
    for (int i = 0; i < g_override_count; i++) {
        free(g_overrides[i].data);
        g_overrides[i].data = nullptr;
    }
    g_override_count = 0;
}

void print_entry(const ChrOverrideEntry* e) {
    printf("[ChrOverride] Override: %s -> ppu_addr=$%04X", shown_bytes(e->file).c_str(), (unsigned)e->ppu_addr);
    if (e->length != 0) printf(", len=%d", e->length);
    if (e->crc != 0) printf(", crc=0x%08X", e->crc);
    printf(" (%d bytes)\n", e->data_len);
}

// Fills a zeroed entry from one replacement object of the manifest.
void read_entry(const JsonValue& rec, ChrOverrideEntry* e) {
    auto it = rec.find("ppu_addr");
    if (it != rec.end())
        e->ppu_addr = it->is_string() ? (int32_t)strtoll(text_of(*it, 31).c_str(), nullptr, 0) : (int32_t)json_int(*it);
    it = rec.find("crc");
    if (it != rec.end())
        e->crc = it->is_string() ? (uint32_t)strtoull(text_of(*it, 31).c_str(), nullptr, 0) : (uint32_t)json_int(*it);
    if ((it = rec.find("length")) != rec.end()) e->length = (int32_t)json_int(*it);
    if ((it = rec.find("lead_bytes")) != rec.end()) e->lead_bytes = (int32_t)json_int(*it);
    if ((it = rec.find("trail_bytes")) != rec.end()) e->trail_bytes = (int32_t)json_int(*it);
    if ((it = rec.find("file")) != rec.end()) {
        // Used whole or not at all: a name that does not fit is refused.
        std::string file = json_text(*it);
        if (file.size() > sizeof e->file - 1 || file.find('\0') != std::string::npos) {
            fprintf(stderr, "[ChrOverride] Refused a file name of %zu characters (at most %zu): %s...\n", file.size(),
                    sizeof e->file - 1, shown_bytes(std::string_view(file).substr(0, 60)).c_str());
            return;
        }
        memcpy(e->file, file.c_str(), file.size() + 1);
    }
}

}  // namespace

int read_bin_file(const char* path, uint8_t** out) {
    char* buf = nullptr;
    long size = 0;
    // No more than pattern memory is ever copied from a file; a larger one
    // is not read at all (its size alone is looked at).
    int rc = override_read_file(path, CHR_PATTERN_BYTES, &buf, &size);
    if (rc == -2) {
        fprintf(stderr, "[ChrOverride] Override file too large (%ld bytes, at most %d): %s\n", size, CHR_PATTERN_BYTES,
                shown_bytes(path).c_str());
        return -2;
    }
    if (rc != 0) return -1;
    if (size == 0) {
        free(buf);
        return -1;
    }
    *out = (uint8_t*)buf;
    return (int)size;
}

int parse_manifest(const char* text) {
    clear_table();
    JsonRead r = json_read_manifest(text, MANIFEST_FORM);
    if (r.status == JsonStatus::NotOpened) return -1;
    if (r.status == JsonStatus::TooDeep) {
        fprintf(stderr, "[ChrOverride] Manifest nested too deeply\n");
        return 0;
    }
    if (r.status != JsonStatus::Ok || !r.value.is_object()) return 0;
    auto list = r.value.find("overrides");
    if (list == r.value.end() || !list->is_array()) return 0;
    for (const JsonValue& rec : *list) {
        if (g_override_count >= CHR_OVERRIDE_MAX) break;
        ChrOverrideEntry e;
        memset(&e, 0, sizeof e);
        read_entry(rec, &e);
        if (e.file[0] && load_asset(&e)) {
            g_overrides[g_override_count++] = e;
            print_entry(&e);
        }
    }
    return g_override_count;
}
