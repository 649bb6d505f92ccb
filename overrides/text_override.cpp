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

// The members of one patch object.
const JsonFieldRule PATCH_FIELDS[] = {
    {"bank", JsonField::Digits},
    {"addr", JsonField::Text},
    {"encoding", JsonField::Text},
    {"replacement", JsonField::Text},
};
const JsonRecordForm PATCH_FORM = {PATCH_FIELDS, sizeof PATCH_FIELDS / sizeof PATCH_FIELDS[0], nullptr};

// The same form with "bank" left to the general value rule. The list reader
// takes a "bank" of digits into 32 bits, so 4294967297 would arrive as 1; a
// second read of the text with this form keeps the number as written. Up to
// the point where the first read stops both scan the text alike (a bank of
// digits is consumed the same way), so record i of the first read is record i
// of the second.
const JsonFieldRule RAW_BANK_FIELDS[] = {
    {"addr", JsonField::Text},
    {"encoding", JsonField::Text},
    {"replacement", JsonField::Text},
};
const JsonRecordForm RAW_BANK_FORM = {RAW_BANK_FIELDS, sizeof RAW_BANK_FIELDS / sizeof RAW_BANK_FIELDS[0], nullptr};

// The bank number of record i as written, when it fits an int.
bool bank_of(const JsonRead& raw, size_t i, int* bank) {
    if (!raw.value.is_array() || i >= raw.value.size()) return false;
    const JsonValue& rec = raw.value[i];
    auto it = rec.find("bank");
    if (it == rec.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned()) {
        uint64_t u = it->get<uint64_t>();
        if (u > (uint64_t)INT32_MAX) return false;
        *bank = (int)u;
        return true;
    }
    int64_t v = it->get<int64_t>();
    if (v < 0 || v > INT32_MAX) return false;
    *bank = (int)v;
    return true;
}

// The bank member of record i as written, for messages.
std::string bank_text(const JsonRead& raw, size_t i) {
    if (!raw.value.is_array() || i >= raw.value.size()) return "?";
    auto it = raw.value[i].find("bank");
    return it == raw.value[i].end() ? "?" : json_text(*it);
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
    char* text = nullptr;
    long size = 0;
    int rc = override_read_file(path, 65536, &text, &size);
    if (rc == -1) {
        fprintf(stderr, "[TextOverride] Cannot open \"%s\"\n", path);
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
    JsonRead r = json_read_text_list(text, PATCH_FORM);
    if (r.status == JsonStatus::NotOpened) {
        fprintf(stderr, "[TextOverride] JSON: expected '[' at start of \"%s\"\n", s_json_path);
        free(text);
        return -1;
    }
    if (!r.value.is_array()) r.value = JsonValue::array();
    JsonRead raw = json_read_text_list(text, RAW_BANK_FORM);
    for (size_t n = 0; n < r.value.size(); n++) {
        const JsonValue& rec = r.value[n];
        auto bank_it = rec.find("bank"), addr_it = rec.find("addr"), enc_it = rec.find("encoding"),
             repl_it = rec.find("replacement");
        if (bank_it == rec.end() || addr_it == rec.end() || enc_it == rec.end() || repl_it == rec.end()) {
            fprintf(stderr, "[TextOverride] JSON entry missing required field(s)\n");
            continue;
        }
        std::string addr = json_text(*addr_it), encoding = text_of(*enc_it, 31), replacement = json_text(*repl_it);
        if (replacement.empty()) continue;
        // Used whole or not at all: a text the patch cannot hold is refused.
        if (replacement.size() > TEXT_REPLACEMENT_MAX || replacement.find('\0') != std::string::npos) {
            fprintf(stderr, "[TextOverride] JSON: replacement \"%.40s...\" refused: %zu characters%s (at most %zu)\n",
                    replacement.c_str(), replacement.size(),
                    replacement.find('\0') != std::string::npos ? " with a NUL among them" : "", TEXT_REPLACEMENT_MAX);
            continue;
        }
        int bank = 0;
        if (!bank_of(raw, n, &bank)) {
            fprintf(stderr, "[TextOverride] JSON: bank %.40s out of range\n", bank_text(raw, n).c_str());
            continue;
        }
        uint16_t a = 0;
        if (!addr_of(addr, &a)) {
            fprintf(stderr, "[TextOverride] JSON: addr \"%.40s\" out of range\n", addr.c_str());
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
            fprintf(stderr, "[TextOverride] JSON: unknown encoding \"%s\"\n", encoding.c_str());
            continue;
        }
        if (text_override_patch_prg_ascii(bank, a, replacement.c_str(), enc->encoder, enc->terminator))
            count++;
        else
            fprintf(stderr, "[TextOverride] JSON: patch failed bank%d $%04X \"%s\"\n", bank, a, replacement.c_str());
    }
    if (r.status == JsonStatus::StoppedBetweenRecords) fprintf(stderr, "[TextOverride] JSON: expected '{' or ']'\n");
    free(text);
    printf("[TextOverride] %d override(s) loaded from \"%s\"\n", count, s_json_path);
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
    printf("[TextOverride] Change detected, reloading \"%s\"\n", s_json_path);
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
