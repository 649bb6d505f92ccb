// manifest.json reader: a small hand-written scanner with the tolerances the
// tile dump's own output and hand edits need.
#include "overrides/chr_codec.h"
#include "overrides/chr_override_internal.h"
#include "overrides/override_files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skip_ws(const char* p) {
    while (*p && is_ws(*p)) p++;
    return p;
}

// Reads a string starting at the opening quote; keeps at most `keep`
// characters in out (zero-terminated). Returns the position after the closing
// quote (or at the end of the text).
const char* read_string(const char* p, char* out, size_t keep) {
    size_t n = 0;
    p++;  // opening quote
    while (*p && *p != '"') {
        char c = *p++;
        if (c == '\\' && *p) {
            c = *p++;
            if (c == 'n') c = '\n';
        }
        if (n < keep) out[n++] = c;
    }
    out[n] = 0;
    if (*p == '"') p++;
    return p;
}

// Skips one value of any kind, nested arrays and objects included. Returns
// null when the nesting is deeper than the reader accepts.
const char* skip_any(const char* p, int depth) {
    p = skip_ws(p);
    if (*p == '"') {
        char dummy[1];
        return read_string(p, dummy, 0);
    }
    if (*p == '[' || *p == '{') {
        if (depth >= JSON_MAX_DEPTH) return nullptr;
        char close = *p == '[' ? ']' : '}';
        p++;
        for (;;) {
            p = skip_ws(p);
            if (!*p) return p;
            if (*p == close) return p + 1;
            if (*p == ',' || *p == ':') {
                p++;
                continue;
            }
            const char* q = skip_any(p, depth + 1);
            if (!q) return nullptr;
            if (q == p) q++;  // a stray closing bracket of the other kind
            p = q;
        }
    }
    while (*p && *p != ',' && *p != '}' && *p != ']' && !is_ws(*p)) p++;
    return p;
}

// Skips the value of an unknown key inside a replacement object.
const char* skip_member_value(const char* p) {
    if (*p == '"') {
        char dummy[1];
        return read_string(p, dummy, 0);
    }
    while (*p && *p != ',' && *p != '}') p++;
    return p;
}

// A number, decimal or with a 0x/0X prefix hexadecimal; null when there is none.
const char* read_number(const char* p, long long* out) {
    const char* q = skip_ws(p);
    const char* digits = q;
    if (*digits == '+' || *digits == '-') digits++;
    int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    char* end = nullptr;
    long long v = strtoll(q, &end, base);
    if (end == q) return nullptr;
    *out = v;
    return end;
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
        fprintf(stderr, "[ChrOverride] Refused file outside the tiles directory: %s\n", e->file);
        return false;
    }
    if (e->length < 0 || e->lead_bytes < 0 || e->lead_bytes > CHR_MAX_EDGE_BYTES || e->trail_bytes < 0 ||
        e->trail_bytes > CHR_MAX_EDGE_BYTES) {
        fprintf(stderr, "[ChrOverride] Refused entry with out-of-range length, lead_bytes or trail_bytes: %s\n",
                e->file);
        return false;
    }
    int n = snprintf(e->path, sizeof e->path, "%s/%s", s_tiles_dir, e->file);
    if (n < 0 || (size_t)n >= sizeof e->path) {
        fprintf(stderr, "[ChrOverride] Cannot open: %s/%s\n", s_tiles_dir, e->file);
        return false;
    }
    override_slashes(e->path);

    uint8_t* data = nullptr;
    int len = 0;
    if (!has_png_extension(e->file)) {
        len = read_bin_file(e->path, &data);
        if (len < 0) {
            fprintf(stderr, "[ChrOverride] Cannot open: %s\n", e->path);
            return false;
        }
    } else {
        if (chr_load_cached(e->path, &data, &len) != 0) return false;
        if (e->lead_bytes != 0 || e->trail_bytes != 0) {
            char companion[512];
            const char* dot = strrchr(e->path, '.');
            snprintf(companion, sizeof companion, "%.*s.bin", (int)(dot - e->path), e->path);
            uint8_t* comp = nullptr;
            int comp_len = read_bin_file(companion, &comp);
            if (comp_len < 0) {
                fprintf(stderr, "[ChrOverride] Need companion .bin for non-tile-aligned asset but not found: %s\n",
                        companion);
            } else {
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
    e->data = data;
    e->data_len = len;
    if (!override_file_mtime(e->path, &e->mtime)) e->mtime = 0;
    return true;
}

void clear_table() {
    for (int i = 0; i < s_override_count; i++) {
        free(s_overrides[i].data);
        s_overrides[i].data = nullptr;
    }
    s_override_count = 0;
}

void print_entry(const ChrOverrideEntry* e) {
    printf("[ChrOverride] Override: %s -> ppu_addr=$%04X", e->file, (unsigned)e->ppu_addr);
    if (e->length != 0) printf(", len=%d", e->length);
    if (e->crc != 0) printf(", crc=0x%08X", e->crc);
    printf(" (%d bytes)\n", e->data_len);
}

// Reads the "overrides" array; returns the number of entries loaded.
int read_array(const char* p) {
    p++;  // '['
    while (s_override_count < CHR_OVERRIDE_MAX) {
        while (*p && (is_ws(*p) || *p == ',')) p++;
        if (*p != '{') break;
        p++;
        ChrOverrideEntry e;
        memset(&e, 0, sizeof e);
        bool end_parse = false;
        for (;;) {
            while (*p && (is_ws(*p) || *p == ',')) p++;
            if (*p == '}') {
                p++;
                break;
            }
            if (*p != '"') {
                end_parse = true;
                break;
            }
            char key[32];
            p = read_string(p, key, 31);
            p = skip_ws(p);
            if (*p == ':') p++;
            p = skip_ws(p);
            long long v = 0;
            const char* q = nullptr;
            if (strcmp(key, "ppu_addr") == 0 || strcmp(key, "crc") == 0) {
                bool is_crc = key[0] == 'c';
                if (*p == '"') {
                    char text[32];
                    p = read_string(p, text, 31);
                    if (is_crc)
                        e.crc = (uint32_t)strtoull(text, nullptr, 0);
                    else
                        e.ppu_addr = (int32_t)strtoll(text, nullptr, 0);
                    continue;
                }
                if (is_crc) {
                    char* end = nullptr;
                    unsigned long long u = strtoull(p, &end, 0);
                    if (end != p) {
                        e.crc = (uint32_t)u;
                        p = end;
                        continue;
                    }
                } else if ((q = read_number(p, &v)) != nullptr) {
                    e.ppu_addr = (int32_t)v;
                    p = q;
                    continue;
                }
                p = skip_member_value(p);
            } else if (strcmp(key, "length") == 0 || strcmp(key, "lead_bytes") == 0 ||
                       strcmp(key, "trail_bytes") == 0) {
                if (*p != '"' && (q = read_number(p, &v)) != nullptr) {
                    int32_t* field = key[0] == 'l' && key[1] == 'e' && key[2] == 'n' ? &e.length
                                     : key[0] == 'l'                                 ? &e.lead_bytes
                                                                                     : &e.trail_bytes;
                    *field = (int32_t)v;
                    p = q;
                } else {
                    p = skip_member_value(p);
                }
            } else if (strcmp(key, "file") == 0) {
                if (*p != '"') {
                    end_parse = true;
                    break;
                }
                p = read_string(p, e.file, 255);
            } else {
                p = skip_member_value(p);
            }
        }
        if (e.file[0] && load_asset(&e)) {
            s_overrides[s_override_count++] = e;
            print_entry(&e);
        }
        if (end_parse) break;
    }
    return s_override_count;
}

}  // namespace

int read_bin_file(const char* path, uint8_t** out) {
    char* buf = nullptr;
    long size = 0;
    if (override_read_file(path, INT_MAX, &buf, &size) != 0) return -1;
    if (size == 0) {
        free(buf);
        return -1;
    }
    *out = (uint8_t*)buf;
    return (int)size;
}

int parse_manifest(const char* text) {
    clear_table();
    const char* p = skip_ws(text);
    if (*p != '{') return -1;
    p++;
    for (;;) {
        p = skip_ws(p);
        if (!*p || *p == '}') return 0;
        if (*p == ',') {
            p++;
            continue;
        }
        if (*p != '"') return 0;
        char key[64];
        p = read_string(p, key, 63);
        p = skip_ws(p);
        if (*p == ':') p++;
        p = skip_ws(p);
        if (strcmp(key, "overrides") == 0) {
            if (*p != '[') return 0;
            return read_array(p);
        }
        const char* q = skip_any(p, 0);
        if (!q) {
            fprintf(stderr, "[ChrOverride] Manifest nested too deeply\n");
            return 0;
        }
        p = q;
    }
}
