// Text overrides: replacements from a JSON file encoded into the game's own
// character codes and written over the loaded PRG image; and text patterns
// that rewrite tile numbers in bytes the game layer hands over (the records
// waiting in its transfer queue).
#include "overrides/text_override.h"

#include "runtime/cartridge.h"
#include "overrides/override_files.h"
#include "base/file_write.h"
#include "runtime/nes.h"
#include "base/json.h"
#include "base/shown.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TextEncoding {
    char name[32];
    text_encoder_fn encoder;
    int terminator;
};

struct TextPattern {
    uint8_t pattern[64];
    uint8_t replacement[64];
    int32_t pattern_len;
    int32_t replacement_len;
    int32_t hits;
};

// Characters a patch or a queued replacement holds.
constexpr size_t TEXT_REPLACEMENT_MAX = 64;
constexpr int MAX_ENCODINGS = 16;
constexpr int MAX_PATTERNS = 32;
constexpr int MAX_TEXT_BANKS = 256;
constexpr int BANK_SIZE = 0x4000;

TextEncoding s_encodings[MAX_ENCODINGS];
int s_encoding_count = 0;
TextPattern g_overrides[MAX_PATTERNS];
int s_pattern_count = 0;

int s_json_loaded = 0;
char s_json_path[512];
int64_t s_json_mtime = 0;
int s_text_reload_tick = 0;

// The bytes of each bank as they were before the first patch, so that a
// reload starts again from the cartridge's own text.
uint8_t* s_pristine[MAX_TEXT_BANKS];

// Each record is read on its own, every member by the list's general value
// rule, and its members are checked here: a record with a member of the
// wrong kind ("bank": -1, 1.0 or "1"; an "addr" that is no string) is
// refused with its number and the member's name, and the records after it
// are still read.
const JsonRecordForm ANY_MEMBERS = {nullptr, 0, nullptr};

bool list_sep(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

const char* skip_sep(const char* p) {
    while (list_sep(*p)) p++;
    return p;
}

// Past the closing quote of the string at p (a backslash takes the next
// character with it); null when the text ends inside it. The string's bytes
// go to *out when given.
const char* skip_string(const char* p, std::string* out = nullptr) {
    for (p++; *p && *p != '"'; p++) {
        if (*p == '\\' && !*++p) return nullptr;
        if (out) *out += *p;
    }
    return *p ? p + 1 : nullptr;
}

// Past the brace that closes the record opening at p; null when the text
// ends inside it.
const char* record_end(const char* p) {
    int depth = 0;
    while (*p) {
        if (*p == '"') {
            if (!(p = skip_string(p))) return nullptr;
            continue;
        }
        if (*p == '{' || *p == '[') depth++;
        if ((*p == '}' || *p == ']') && --depth == 0) return p + 1;
        p++;
    }
    return nullptr;
}

// The name of the first member of a record's text whose value cannot be
// read (a number with a fraction, a value the text ends in), or why the
// record cannot be read when that is no member's value.
std::string unreadable_member(const std::string& rec) {
    const char* p = rec.c_str() + 1;
    for (;;) {
        p = skip_sep(p);
        if (!*p || *p == '}') return "the record";
        std::string key;
        if (*p != '"' || !(p = skip_string(p, &key))) return "a member name without its quotes";
        while (list_sep(*p) && *p != ',') p++;
        if (*p != ':') return "\"" + key + "\" (no colon after it)";
        const char* q = json_skip_list_value(p + 1);
        if (!q) return "\"" + key + "\"";
        p = skip_sep(q);
        if (*p && *p != '"' && *p != '}') return "\"" + key + "\"";
    }
}

// The bank member as a bank number; false when it is no whole number from 0
// to INT32_MAX, with *why saying what it is instead.
bool bank_of(const JsonValue& v, int* bank, std::string* why) {
    if (v.is_number_unsigned() && v.get<uint64_t>() <= (uint64_t)INT32_MAX) {
        *bank = (int)v.get<uint64_t>();
        return true;
    }
    if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= INT32_MAX) {
        *bank = (int)v.get<int64_t>();
        return true;
    }
    // A number of more digits (18) than the reader keeps as a number comes
    // as their text.
    std::string t = json_text(v);
    const bool minus = !t.empty() && t[0] == '-';
    const bool long_digits = v.is_string() && t.size() > (minus ? 19u : 18u) &&
                             t.find_first_not_of("0123456789", minus ? 1 : 0) == std::string::npos;
    bool number = v.is_number_integer() || long_digits;
    if (number)
        *why = "bank " + shown_bytes(t.substr(0, 40)) + " out of range (0 to 2147483647)";
    else
        *why = "bank " + shown_bytes(v.dump().substr(0, 40)) + " is not a whole number";
    return false;
}

// The address text: an optional 0x and hexadecimal digits, anything after
// them ignored (no digits at all gives 0, which the window check refuses).
// False when the number is signed or beyond $FFFF, instead of cutting it.
bool addr_of(const std::string& text, uint16_t* out) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
    if (*p == '-' || *p == '+') return false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit((unsigned char)p[2])) p += 2;
    uint32_t v = 0;
    for (; isxdigit((unsigned char)*p); p++) {
        int d = isdigit((unsigned char)*p) ? *p - '0' : (tolower((unsigned char)*p) - 'a' + 10);
        v = v * 16 + (uint32_t)d;
        if (v > 0xFFFF) return false;
    }
    *out = (uint16_t)v;
    return true;
}

// A string member's text cut to keep characters.
std::string text_of(const JsonValue& v, size_t keep) {
    std::string s = json_text(v);
    if (s.size() > keep) s.resize(keep);
    return s;
}

void keep_pristine(int bank, const uint8_t* bytes) {
    if (bank < 0 || bank >= MAX_TEXT_BANKS || s_pristine[bank]) return;
    s_pristine[bank] = (uint8_t*)malloc(BANK_SIZE);
    if (s_pristine[bank]) memcpy(s_pristine[bank], bytes, BANK_SIZE);
}

void restore_pristine() {
    for (int b = 0; b < MAX_TEXT_BANKS; b++) {
        if (!s_pristine[b]) continue;
        if (uint8_t* bank = cartridge_prg_bank_rw(b)) memcpy(bank, s_pristine[b], BANK_SIZE);
    }
}

// The checks shared by raw and encoded patches; the bank pointer, or null
// after the refusal's message.
uint8_t* patch_target(int bank, uint16_t addr, int count) {
    uint8_t* bytes = cartridge_prg_bank_rw(bank);
    if (!bytes) {
        fprintf(stderr, "[TextOverride] patch_prg: bank %d not available\n", bank);
        return nullptr;
    }
    int16_t signed_addr = (int16_t)addr;
    int a = (int)(uint16_t)signed_addr;
    if (signed_addr >= 0 || a < 0x8000 || a > 0xBFFF) {
        fprintf(stderr, "[TextOverride] patch_prg: addr $%04X out of $8000-$BFFF range\n", addr);
        return nullptr;
    }
    if ((a - 0x8000) + count > BANK_SIZE) {
        fprintf(stderr, "[TextOverride] patch_prg: patch would exceed bank boundary\n");
        return nullptr;
    }
    keep_pristine(bank, bytes);
    return bytes;
}

int load_json(const char* path);

// Encodes a text of 1-64 characters; the byte count, or -1 when it is empty,
// too long or holds a character the encoder cannot encode.
int encode_text(const char* text, text_encoder_fn encoder, uint8_t* out) {
    size_t n = text ? strlen(text) : 0;
    if (n == 0 || n > TEXT_REPLACEMENT_MAX || !encoder) return -1;
    for (size_t i = 0; i < n; i++) {
        uint8_t b = encoder((char)text[i]);
        if (b == 0xFF) return -1;
        out[i] = b;
    }
    return (int)n;
}

}  // namespace

void text_override_init() {
    s_encoding_count = 0;
    s_pattern_count = 0;
    s_json_loaded = 0;
    s_json_mtime = 0;
    s_text_reload_tick = 0;
    s_json_path[0] = 0;
    for (int b = 0; b < MAX_TEXT_BANKS; b++) {
        free(s_pristine[b]);
        s_pristine[b] = nullptr;
    }
}

void text_override_register_encoding(const char* name, text_encoder_fn encoder, uint8_t terminator) {
    if (s_encoding_count >= MAX_ENCODINGS) {
        fprintf(stderr, "[TextOverride] encoding table full\n");
        return;
    }
    TextEncoding* e = &s_encodings[s_encoding_count++];
    snprintf(e->name, sizeof e->name, "%s", name ? name : "");
    e->encoder = encoder;
    e->terminator = terminator;
}

text_encoder_fn text_override_find_encoding(const char* name) {
    for (int i = 0; i < s_encoding_count; i++)
        if (strcmp(s_encodings[i].name, name) == 0) return s_encodings[i].encoder;
    return nullptr;
}

int text_override_patch_prg(int bank, uint16_t addr, const uint8_t* bytes, int count) {
    if (count < 0) return 0;
    uint8_t* target = patch_target(bank, addr, count);
    if (!target) return 0;
    memcpy(target + (addr - 0x8000), bytes, (size_t)count);
    return 1;
}

int text_override_patch_prg_ascii(int bank, uint16_t addr, const char* text, text_encoder_fn encoder, int terminator) {
    uint8_t buf[65];
    int n = encode_text(text, encoder, buf);
    if (n < 0) return 0;
    buf[n] = (uint8_t)(terminator & 0xFF);
    return text_override_patch_prg(bank, addr, buf, n + 1);
}

int text_override_patch_prg_auto(int bank, uint16_t addr, const char* text, text_encoder_fn encoder, int terminator) {
    return text_override_patch_prg_ascii(bank, addr, text, encoder, terminator);
}

const char* json_skip_value(const char* p) { return json_skip_list_value(p); }

namespace {

int load_json(const char* path) {
    if (strlen(path) > TEXT_OVERRIDE_PATH_MAX) {
        fprintf(stderr, "[TextOverride] Path of %zu characters (at most %u) not used: %s...\n", strlen(path),
                TEXT_OVERRIDE_PATH_MAX, shown_bytes(std::string_view(path).substr(0, 60)).c_str());
        return -1;
    }
    char* text = nullptr;
    long size = 0;
    int rc = override_read_file(path, 65536, &text, &size);
    if (rc == -1) {
        fprintf(stderr, "[TextOverride] Cannot open \"%s\"\n", shown_bytes(path).c_str());
        return -1;
    }
    if (rc == -2 || (rc == 0 && size < 1)) {
        fprintf(stderr, "[TextOverride] JSON file size out of range (%ld bytes)\n", size);
        free(text);
        return -1;
    }
    if (rc != 0) return -1;
    file_write_protect(path, "the text-override file");

    if (path != s_json_path) snprintf(s_json_path, sizeof s_json_path, "%s", path);
    s_json_loaded = 1;
    int64_t m = 0;
    if (override_file_mtime(s_json_path, &m)) s_json_mtime = m;

    // Every load starts again from the cartridge's own bytes, so a patch that
    // was removed or shortened leaves nothing stale behind.
    restore_pristine();

    int count = 0;
    // The text is read as a C string: a NUL byte ends it early. The records
    // before it load, the rest is not read, as after any other break in the
    // list.
    const char* nul = (const char*)memchr(text, 0, (size_t)size);
    const char* p = skip_sep(text);
    if (*p != '[') {
        if (p == nul)
            fprintf(stderr, "[TextOverride] JSON: a NUL byte at offset %ld of \"%s\", before its '['\n",
                    (long)(nul - text), shown_bytes(s_json_path).c_str());
        else
            fprintf(stderr, "[TextOverride] JSON: expected '[' at start of \"%s\"\n", shown_bytes(s_json_path).c_str());
        free(text);
        return -1;
    }
    p++;
    for (size_t number = 1;; number++) {
        p = skip_sep(p);
        if (!*p && p == nul) {
            fprintf(stderr,
                    "[TextOverride] JSON: a NUL byte at offset %ld of \"%s\", before record %zu; the rest is not "
                    "read\n",
                    (long)(nul - text), shown_bytes(s_json_path).c_str(), number);
            break;
        }
        if (*p == ']') break;
        if (!*p) {
            // Cut short (a write that did not finish): what came whole loads.
            fprintf(stderr, "[TextOverride] JSON: \"%s\" ends before its ']', after %zu record(s)\n",
                    shown_bytes(s_json_path).c_str(), number - 1);
            break;
        }
        if (*p != '{') {
            fprintf(stderr, "[TextOverride] JSON: record %zu: expected '{' or ']'; the rest is not read\n", number);
            break;
        }
        const char* end = record_end(p);
        if (!end && nul && nul > p) {
            fprintf(stderr,
                    "[TextOverride] JSON: record %zu holds a NUL byte at offset %ld of \"%s\"; it and the rest are "
                    "not read\n",
                    number, (long)(nul - text), shown_bytes(s_json_path).c_str());
            break;
        }
        if (!end) {
            fprintf(stderr, "[TextOverride] JSON: record %zu is not closed; it is not read\n", number);
            break;
        }
        std::string one;
        one.reserve((size_t)(end - p) + 2);
        one.push_back('[');
        one.append(p, (size_t)(end - p));
        one.push_back(']');
        p = end;
        JsonRead r = json_read_text_list(one.c_str(), ANY_MEMBERS);
        if (r.status != JsonStatus::Ok || !r.value.is_array() || r.value.size() != 1) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: %s cannot be read\n", number,
                    shown_bytes(unreadable_member(one.substr(1))).c_str());
            continue;
        }
        const JsonValue& rec = r.value[0];
        const char* missing = nullptr;
        for (const char* key : {"bank", "addr", "encoding", "replacement"})
            if (!missing && rec.find(key) == rec.end()) missing = key;
        if (missing) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: no \"%s\" member\n", number, missing);
            continue;
        }
        const char* not_text = nullptr;
        for (const char* key : {"addr", "encoding", "replacement"})
            if (!not_text && !rec.find(key)->is_string()) not_text = key;
        if (not_text) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: its \"%s\" is %s, not a string\n", number,
                    not_text, shown_bytes(rec.find(not_text)->dump().substr(0, 40)).c_str());
            continue;
        }
        std::string addr = json_text(*rec.find("addr")), encoding = text_of(*rec.find("encoding"), 31),
                    replacement = json_text(*rec.find("replacement"));
        if (replacement.empty()) continue;
        // Used whole or not at all: a text the patch cannot hold is refused.
        if (replacement.size() > TEXT_REPLACEMENT_MAX || replacement.find('\0') != std::string::npos) {
            fprintf(stderr,
                    "[TextOverride] JSON: record %zu: replacement \"%s...\" refused: "
                    "%zu characters%s (at most %zu)\n",
                    number, shown_bytes(std::string_view(replacement).substr(0, 40)).c_str(), replacement.size(),
                    replacement.find('\0') != std::string::npos ? " with a NUL among them" : "", TEXT_REPLACEMENT_MAX);
            continue;
        }
        int bank = 0;
        std::string why;
        if (!bank_of(*rec.find("bank"), &bank, &why)) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: %s\n", number, why.c_str());
            continue;
        }
        uint16_t a = 0;
        if (!addr_of(addr, &a)) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: addr \"%s\" out of range\n", number,
                    shown_bytes(std::string_view(addr).substr(0, 40)).c_str());
            continue;
        }
        const TextEncoding* enc = nullptr;
        for (int i = 0; i < s_encoding_count; i++) {
            if (strcmp(s_encodings[i].name, encoding.c_str()) == 0) {
                enc = &s_encodings[i];
                break;
            }
        }
        if (!enc || !enc->encoder) {
            fprintf(stderr, "[TextOverride] JSON: record %zu refused: unknown encoding \"%s\"\n", number,
                    shown_bytes(encoding).c_str());
            continue;
        }
        if (text_override_patch_prg_ascii(bank, a, replacement.c_str(), enc->encoder, enc->terminator))
            count++;
        else
            fprintf(stderr, "[TextOverride] JSON: record %zu: patch failed bank%d $%04X \"%s\"\n", number, bank, a,
                    shown_bytes(replacement).c_str());
    }
    free(text);
    printf("[TextOverride] %d override(s) loaded from \"%s\"\n", count, shown_bytes(s_json_path).c_str());
    return count;
}

}  // namespace

int text_override_load_json(const char* path) { return load_json(path); }

void text_override_reload_if_changed() {
    if (!s_json_loaded) return;
    if (s_text_reload_tick++ < 59) return;
    s_text_reload_tick = 0;
    int64_t m = 0;
    if (!override_file_mtime(s_json_path, &m) || m == s_json_mtime) return;
    printf("[TextOverride] Change detected, reloading \"%s\"\n", shown_bytes(s_json_path).c_str());
    load_json(s_json_path);
}

// ---- queue text patterns ----

void text_override_register(const uint8_t* pattern, int pattern_len, const uint8_t* replacement, int replacement_len) {
    if (s_pattern_count >= MAX_PATTERNS) {
        fprintf(stderr, "[TextOverride] table full, cannot register pattern\n");
        return;
    }
    if (pattern_len < 1 || pattern_len > 64 || replacement_len < 1 || replacement_len > 64) {
        fprintf(stderr, "[TextOverride] invalid pattern/replacement length\n");
        return;
    }
    TextPattern* t = &g_overrides[s_pattern_count++];
    memcpy(t->pattern, pattern, (size_t)pattern_len);
    memcpy(t->replacement, replacement, (size_t)replacement_len);
    t->pattern_len = pattern_len;
    t->replacement_len = replacement_len;
    t->hits = 0;
}

int text_override_register_ascii(const char* pattern, const char* replacement, text_encoder_fn encoder) {
    uint8_t p[64], r[64];
    int pl = encode_text(pattern, encoder, p);
    if (pl < 0) return 0;
    int rl = encode_text(replacement, encoder, r);
    if (rl < 0) return 0;
    text_override_register(p, pl, r, rl);
    return 1;
}

int text_override_pattern_count() { return s_pattern_count; }

void text_override_apply_ring(uint8_t* ring, uint8_t start, int len) {
    for (int k = 0; k < s_pattern_count; k++) {
        TextPattern* t = &g_overrides[k];
        if (t->pattern_len > len) continue;
        for (int i = 0; i + t->pattern_len <= len; i++) {
            bool match = true;
            for (int j = 0; j < t->pattern_len && match; j++)
                match = ring[(uint8_t)(start + i + j)] == t->pattern[j];
            if (!match) continue;
            int copy = t->replacement_len < t->pattern_len ? t->replacement_len : t->pattern_len;
            for (int j = 0; j < t->pattern_len; j++)
                ring[(uint8_t)(start + i + j)] = j < copy ? t->replacement[j] : 0x20;
            t->hits++;
        }
    }
}
