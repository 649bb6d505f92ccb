// The JSON reader: strict parsing on nlohmann-json, and the normaliser that
// rewrites the program's lenient texts into strict JSON before they are parsed.
#include "base/json.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

// ---- strict parsing ----------------------------------------------------------------

// Deepest nesting of arrays and objects in strict text (strings stepped over).
int nesting_of(const char* text, size_t len) {
    // Counts only brackets outside strings, so "[[1],{}]" gives 2 and "[\"[[[\"]" gives 1; a
    // closing bracket lowers the depth without checking it matches.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < len; i++) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character so that \" does not end the string.
            if (c == '\\')
                i++;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return deepest;
}

// bounded: the text is the normaliser's output, whose size and nesting the
// normaliser has already bounded.
JsonRead parse_strict(const char* text, size_t len, bool bounded) {
    JsonRead r;
    // The size test comes first, so the nesting scan never walks more than JSON_MAX_TEXT bytes.
    if (!bounded && len > JSON_MAX_TEXT) {
        r.status = JsonStatus::TooLarge;
        return r;
    }
    if (!bounded && nesting_of(text, len) > JSON_MAX_NESTING) {
        r.status = JsonStatus::TooDeep;
        return r;
    }
    // Any parse error becomes Malformed with the parser's message, and the value is reset so a
    // failed read never carries a partly built value.
    try {
        r.value = JsonValue::parse(text, text + len);
    } catch (const JsonValue::exception& e) {
        r.status = JsonStatus::Malformed;
        r.error = e.what();
        r.value = JsonValue();
    }
    return r;
}

// A normalised text is strict JSON by construction, its nesting already
// bounded by the normaliser (a record's values may nest as deep as the limit
// inside the record and its list); should it ever not be JSON, the read is
// reported as malformed with nothing in it.
JsonRead parse_normalised(const std::string& out, JsonStatus status) {
    // A status passed in, such as StoppedInRecord, replaces Ok only when the text parses; a parse
    // failure stays Malformed.
    JsonRead r = parse_strict(out.data(), out.size(), true);
    if (r.status == JsonStatus::Ok) r.status = status;
    return r;
}

// ---- emitting strict JSON ------------------------------------------------------------

// Private-use character carrying a byte above $7F through the parser.
constexpr unsigned BYTE_CARRIER = 0xF700;

void emit_string(std::string& out, const char* s, size_t n) {
    static const char HEX[] = "0123456789ABCDEF";
    out += '"';
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            unsigned u = c < 0x20 ? c : BYTE_CARRIER + c;
            out += "\\u";
            out += HEX[(u >> 12) & 15];
            out += HEX[(u >> 8) & 15];
            out += HEX[(u >> 4) & 15];
            out += HEX[u & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void emit_string(std::string& out, const std::string& s) { emit_string(out, s.data(), s.size()); }

// first belongs to the object being built: every key after the first gets a leading comma.
void emit_key(std::string& out, bool& first, const std::string& key) {
    if (!first) out += ',';
    first = false;
    emit_string(out, key);
    out += ':';
}

// Exact, case-sensitive match against form.count rules, in their order; callers cut keys to 31
// characters before asking.
const JsonFieldRule* find_field(const JsonRecordForm& form, const std::string& key) {
    for (size_t i = 0; i < form.count; i++)
        if (key == form.fields[i].key) return &form.fields[i];
    return nullptr;
}

// strnlen stops after JSON_MAX_TEXT + 1 bytes, so a huge text is not measured in full; exactly
// JSON_MAX_TEXT bytes is allowed.
bool too_large(const char* text) { return strnlen(text, JSON_MAX_TEXT + 1) > JSON_MAX_TEXT; }

// ---- manifest form -------------------------------------------------------------------

bool man_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* man_skip_ws(const char* p) {
    while (*p && man_ws(*p)) p++;
    return p;
}

// A string at its opening quote: a backslash takes the next character
// literally, \n gives a line feed; the text may end inside. At most keep
// characters are kept. Returns the position after the closing quote.
const char* man_string(const char* p, std::string* out, size_t keep) {
    // Steps over the opening quote; the caller has checked it is there.
    p++;
    while (*p && *p != '"') {
        char c = *p++;
        if (c == '\\' && *p) {
            c = *p++;
            if (c == 'n') c = '\n';
        }
        // Characters past keep are read but dropped, so keys are cut to the length given (31 or
        // 63) while the scan still reaches the closing quote.
        if (out && out->size() < keep) *out += c;
    }
    if (*p == '"') p++;
    return p;
}

// Any value, nested arrays and objects included; null beyond the nesting limit.
const char* man_skip_any(const char* p, int depth) {
    // A nullptr result travels up through every enclosing call and becomes TooDeep in
    // json_read_manifest; a text that ends inside a value only stops the scan.
    p = man_skip_ws(p);
    if (*p == '"') return man_string(p, nullptr, 0);
    if (*p == '[' || *p == '{') {
        if (depth >= JSON_MAX_NESTING) return nullptr;
        char close = *p == '[' ? ']' : '}';
        p++;
        for (;;) {
            p = man_skip_ws(p);
            // At the end of the text an unclosed array or object ends there and is not an error.
            if (!*p) return p;
            if (*p == close) return p + 1;
            if (*p == ',' || *p == ':') {
                p++;
                continue;
            }
            // Commas and colons are both stepped over, so objects and arrays are skipped alike
            // without checking their shape.
            const char* q = man_skip_any(p, depth + 1);
            if (!q) return nullptr;
            if (q == p) q++;  // a stray closing bracket of the other kind
            p = q;
        }
    }
    while (*p && *p != ',' && *p != '}' && *p != ']' && !man_ws(*p)) p++;
    return p;
}

// The value of a record member the reader does not take.
const char* man_skip_member(const char* p) {
    // An unquoted value runs to the next comma or closing brace, whatever brackets lie between.
    if (*p == '"') return man_string(p, nullptr, 0);
    while (*p && *p != ',' && *p != '}') p++;
    return p;
}

// A bare integer, decimal or with a 0x/0X prefix hexadecimal; null when none.
const char* man_number(const char* p, long long* out) {
    const char* q = man_skip_ws(p);
    const char* digits = q;
    if (*digits == '+' || *digits == '-') digits++;
    // The base is chosen by looking past a sign, so "-0x10" reads as -16 and "010" as 10; strtoll
    // with base 16 accepts the 0x prefix itself.
    int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    char* end = nullptr;
    long long v = strtoll(q, &end, base);
    // No digits at all (a word such as true) gives nullptr, and the caller skips the member.
    if (end == q) return nullptr;
    *out = v;
    return end;
}

// The records of the array at p (its opening bracket) into out.
void man_records(const char* p, const JsonRecordForm& form, std::string& out) {
    // Each record is built in rec and appended only when it is closed, cut short or stopped, so
    // out is always a list of whole objects.
    p++;
    bool first_record = true;
    for (;;) {
        while (*p && (man_ws(*p) || *p == ',')) p++;
        // Anything other than another record, end of text included, ends the list;
        // json_read_manifest adds the closing bracket.
        if (*p != '{') return;
        p++;
        std::string rec = "{";
        bool first = true;
        bool stop = false;
        for (;;) {
            while (*p && (man_ws(*p) || *p == ',')) p++;
            if (*p == '}') {
                p++;
                break;
            }
            // An unquoted key, or the end of the text, stops the list after this record, which
            // keeps the members read so far.
            if (*p != '"') {
                stop = true;
                break;
            }
            std::string key;
            p = man_string(p, &key, 31);
            p = man_skip_ws(p);
            if (*p == ':') p++;
            p = man_skip_ws(p);
            const JsonFieldRule* rule = find_field(form, key);
            // Members with no rule are dropped from the output.
            if (!rule) {
                p = man_skip_member(p);
                continue;
            }
            JsonField kind = rule->kind;
            // A quoted value is kept as text for every kind except Int; a quoted Int falls through
            // to man_skip_member and is dropped.
            if (*p == '"' && kind != JsonField::Int) {
                std::string text;
                p = man_string(p, &text, SIZE_MAX);
                emit_key(rec, first, key);
                emit_string(rec, text);
                continue;
            }
            // A Text or Digits field must be quoted, and an unquoted one ends the list.
            if (kind == JsonField::Text || kind == JsonField::Digits) {
                stop = true;
                break;
            }
            if (kind == JsonField::TextOrAuto) {
                char* end = nullptr;
                // Base 0 lets strtoull take decimal, 0x hexadecimal or leading-zero octal, so 0x1F
                // is stored as 31; anything that is not a number is skipped.
                unsigned long long u = strtoull(p, &end, 0);
                if (end != p) {
                    emit_key(rec, first, key);
                    rec += std::to_string(u);
                    p = end;
                    continue;
                }
            } else if (*p != '"') {
                long long v = 0;
                // The number is written again in decimal, so strict JSON never sees a 0x form.
                if (const char* q = man_number(p, &v)) {
                    emit_key(rec, first, key);
                    rec += std::to_string(v);
                    p = q;
                    continue;
                }
            }
            p = man_skip_member(p);
        }
        rec += '}';
        if (!first_record) out += ',';
        first_record = false;
        out += rec;
        if (stop) return;
    }
}

// ---- text-override list form ---------------------------------------------------------

bool list_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whitespace with the commas that count as whitespace between elements and members.
const char* list_skip_sep(const char* p) {
    while (*p && (list_ws(*p) || *p == ',')) p++;
    return p;
}

// A string at its opening quote: \n, \r, \t give line feed, carriage return
// and tab, a backslash before anything else that character. Returns the
// position after the closing quote, or null when the text ends first.
const char* list_string(const char* p, std::string* out) {
    // Unlike man_string, this reader never cuts the text and rejects a string the text ends
    // inside.
    p++;
    while (*p && *p != '"') {
        char c = *p++;
        if (c == '\\') {
            if (!*p) return nullptr;
            c = *p++;
            if (c == 'n')
                c = '\n';
            else if (c == 'r')
                c = '\r';
            else if (c == 't')
                c = '\t';
        }
        if (out) *out += c;
    }
    if (*p != '"') return nullptr;
    return p + 1;
}

// One value at p, emitted into out as strict JSON; the position after it, or
// null when it is malformed.
const char* list_value(const char* p, int depth, std::string& out) {
    while (list_ws(*p)) p++;
    // Unlike the manifest reader, this one copies any value as strict JSON, fixing the lenient
    // forms below.
    char c = *p;
    if (c == '"') {
        std::string s;
        const char* q = list_string(p, &s);
        if (q) emit_string(out, s);
        return q;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        const char* start = p;
        if (c == '-') p++;
        // A lone minus sign is malformed.
        if (!(*p >= '0' && *p <= '9')) return nullptr;
        const char* digits = p;
        while (*p >= '0' && *p <= '9') p++;
        // Strict JSON has no leading zeros, and a number too long for the
        // parser's integers stays text.
        while (digits + 1 < p && *digits == '0') digits++;
        // Leading zeros are dropped first, so "007" becomes 7 and "-000" becomes -0. Up to 18
        // significant digits always fit a 64-bit integer; 20 digits such as 12345678901234567890
        // are kept as the string "12345678901234567890".
        if (p - digits > 18) {
            emit_string(out, start, static_cast<size_t>(p - start));
        } else {
            if (c == '-') out += '-';
            out.append(digits, static_cast<size_t>(p - digits));
        }
        return p;
    }
    if (c == '[') {
        if (depth >= JSON_MAX_NESTING) return nullptr;
        p++;
        out += '[';
        bool first = true;
        for (;;) {
            p = list_skip_sep(p);
            // The end of the text closes the array as if its bracket were there.
            if (!*p || *p == ']') {
                out += ']';
                return *p ? p + 1 : p;
            }
            if (!first) out += ',';
            first = false;
            const char* q = list_value(p, depth + 1, out);
            // q == p happens when a value reads no character; a stray } inside an array is empty
            // as a bare word, and the array is rejected instead of looping.
            if (!q || q == p) return nullptr;
            p = q;
        }
    }
    if (c == '{') {
        if (depth >= JSON_MAX_NESTING) return nullptr;
        p++;
        out += '{';
        bool first = true;
        for (;;) {
            p = list_skip_sep(p);
            if (!*p || *p == '}') {
                out += '}';
                return *p ? p + 1 : p;
            }
            // Keys must be quoted here; a bare key makes the value malformed.
            if (*p != '"') return nullptr;
            std::string key;
            p = list_string(p, &key);
            if (!p) return nullptr;
            while (list_ws(*p)) p++;
            if (*p != ':') return nullptr;
            p++;
            emit_key(out, first, key);
            const char* q = list_value(p, depth + 1, out);
            if (!q) return nullptr;
            p = q;
        }
    }
    // A missing value, such as "a":, before a comma or at the end of the text, becomes null.
    if (c == 0 || c == ' ' || c == ',') {
        out += "null";
        return p;
    }
    const char* start = p;
    while (*p && *p != ' ' && *p != ',' && *p != ']' && *p != '}') p++;
    std::string_view word(start, static_cast<size_t>(p - start));
    // Other bare words are kept as strings, so yes becomes "yes".
    if (word == "true" || word == "false" || word == "null")
        out.append(word);
    else
        emit_string(out, start, word.size());
    return p;
}

}  // namespace

// Plain JSON: the caller's text goes to the parser with the size and nesting limits.
JsonRead json_read(const char* text, size_t len) { return parse_strict(text, len, false); }

JsonRead json_read_request(const char* line) {
    // Builds a flat object in which the first occurrence of a key wins and later repeats are
    // skipped. Every value, numbers included, is emitted as a string of at most
    // JSON_REQUEST_VALUE_MAX bytes, so the output's size stays bounded even though the line is not
    // strict JSON.
    if (too_large(line)) {
        JsonRead r;
        r.status = JsonStatus::TooLarge;
        return r;
    }
    std::string out = "{";
    bool first = true;
    std::unordered_set<std::string_view> seen;
    for (const char* p = strchr(line, '"'); p; p = strchr(p + 1, '"')) {
        const char* key_end = strchr(p + 1, '"');
        if (!key_end) break;
        std::string_view key(p + 1, static_cast<size_t>(key_end - (p + 1)));
        if (!seen.insert(key).second) continue;
        const char* v = key_end + 1;
        while (*v == ' ' || *v == ':') v++;
        const char* end = v;
        size_t n = 0;
        if (*v == '"') {
            end = ++v;
            while (*end && *end != '"' && n < JSON_REQUEST_VALUE_MAX) end++, n++;
        } else {
            while (*end && *end != ' ' && *end != ',' && *end != '}' && n < JSON_REQUEST_VALUE_MAX) end++, n++;
        }
        if (!first) out += ',';
        first = false;
        emit_string(out, key.data(), key.size());
        out += ':';
        emit_string(out, v, n);
    }
    out += '}';
    return parse_normalised(out, JsonStatus::Ok);
}

JsonRead json_read_manifest(const char* text, const JsonRecordForm& form) {
    JsonRead r;
    if (too_large(text)) {
        r.status = JsonStatus::TooLarge;
        return r;
    }
    // Only the member named form.list_key is kept. Every other top-level member is skipped, and
    // reading ends right after that list, so any members after it are ignored. An unquoted key
    // ends the read with what was gathered.
    const char* p = man_skip_ws(text);
    if (*p != '{') {
        r.status = JsonStatus::NotOpened;
        return r;
    }
    p++;
    std::string out = "{";
    for (;;) {
        p = man_skip_ws(p);
        if (!*p || *p == '}') break;
        if (*p == ',') {
            p++;
            continue;
        }
        if (*p != '"') break;
        std::string key;
        p = man_string(p, &key, 63);
        p = man_skip_ws(p);
        if (*p == ':') p++;
        p = man_skip_ws(p);
        if (form.list_key && key == form.list_key) {
            if (*p != '[') break;
            emit_string(out, key);
            out += ":[";
            man_records(p, form, out);
            out += ']';
            break;
        }
        const char* q = man_skip_any(p, 0);
        // A skipped member nested past JSON_MAX_NESTING makes the whole read TooDeep, with an
        // empty object instead of a partial one.
        if (!q) {
            r.status = JsonStatus::TooDeep;
            r.value = JsonValue::object();
            return r;
        }
        p = q;
    }
    out += '}';
    // Stopping early is still Ok here; only the text list reports where it stopped.
    return parse_normalised(out, JsonStatus::Ok);
}

JsonRead json_read_text_list(const char* text, const JsonRecordForm& form) {
    JsonRead r;
    if (too_large(text)) {
        r.status = JsonStatus::TooLarge;
        return r;
    }
    // A top-level array of records. Records read whole are kept. A fault between records gives
    // StoppedBetweenRecords, and a fault inside one gives StoppedInRecord with that record
    // dropped, so later records are never read past a fault.
    const char* p = list_skip_sep(text);
    if (*p != '[') {
        r.status = JsonStatus::NotOpened;
        return r;
    }
    p++;
    std::string out = "[";
    bool first_record = true;
    JsonStatus status = JsonStatus::Ok;
    for (;;) {
        p = list_skip_sep(p);
        if (!*p || *p == ']') break;
        if (*p != '{') {
            status = JsonStatus::StoppedBetweenRecords;
            break;
        }
        p++;
        std::string rec = "{";
        bool first = true;
        bool bad = false;
        for (;;) {
            p = list_skip_sep(p);
            if (!*p) {
                bad = true;
                break;
            }
            if (*p == '}') {
                p++;
                break;
            }
            std::string key;
            if (*p != '"' || !(p = list_string(p, &key))) {
                bad = true;
                break;
            }
            while (list_ws(*p)) p++;
            if (*p != ':') {
                bad = true;
                break;
            }
            p++;
            while (list_ws(*p)) p++;
            // The key is cut before it is looked up and written out, so a 40-character key is
            // matched and written by its first 31.
            if (key.size() > 31) key.resize(31);
            const JsonFieldRule* rule = find_field(form, key);
            if (rule && rule->kind == JsonField::Digits) {
                if (!(*p >= '0' && *p <= '9')) {
                    bad = true;
                    break;
                }
                // Unsigned decimal only: the value wraps at 64 bits and is then cut to 32 bits as
                // two's complement, so 4294967295 is stored as -1 and 4294967296 as 0.
                uint64_t v = 0;
                while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<unsigned>(*p++ - '0');
                emit_key(rec, first, key);
                rec += std::to_string(static_cast<int32_t>(static_cast<uint32_t>(v)));
            } else if (rule) {
                std::string s;
                // Fields named by a rule other than Digits must be quoted strings.
                if (*p != '"' || !(p = list_string(p, &s))) {
                    bad = true;
                    break;
                }
                emit_key(rec, first, key);
                emit_string(rec, s);
            } else {
                std::string value;
                // Unknown fields are kept, as whatever strict JSON list_value makes of them.
                const char* q = list_value(p, 0, value);
                if (!q) {
                    bad = true;
                    break;
                }
                emit_key(rec, first, key);
                rec += value;
                p = q;
            }
        }
        if (bad) {
            status = JsonStatus::StoppedInRecord;
            break;
        }
        rec += '}';
        if (!first_record) out += ',';
        first_record = false;
        out += rec;
    }
    out += ']';
    return parse_normalised(out, status);
}

const char* json_skip_list_value(const char* p) {
    if (!p) return nullptr;
    std::string out;
    // Returns the position after one value, or nullptr when the value is malformed or its strict
    // form does not parse.
    const char* end = list_value(p, 0, out);
    if (!end) return nullptr;
    // The value went through the parser like every other text.
    if (parse_strict(out.data(), out.size(), true).status != JsonStatus::Ok) return nullptr;
    return end;
}

std::string json_text(const JsonValue& v) {
    // Numbers come back as their JSON text; any value that is neither a number nor a string gives
    // an empty string.
    if (v.is_number()) return v.dump();
    if (!v.is_string()) return std::string();
    const std::string& s = v.get_ref<const std::string&>();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // U+F780-U+F7FF (EF 9E 80 .. EF 9F BF) carry the bytes $80-$FF.
        if (c == 0xEF && i + 2 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xFE) == 0x9E) {
            // The second UTF-8 byte (9E or 9F) gives bit 6 and the third gives the low six bits.
            // EF 9E 80 gives $80 and EF 9F BF gives $FF. Real U+F780-U+F7FF characters in the text
            // are turned into bytes the same way.
            unsigned hi = static_cast<unsigned char>(s[i + 1]) & 1;
            unsigned lo = static_cast<unsigned char>(s[i + 2]) & 0x3F;
            out += static_cast<char>(0x80 + ((hi << 6) | lo));
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int64_t json_int(const JsonValue& v) {
    // An unsigned value above INT64_MAX wraps to a negative number; floats, strings and other
    // values give 0.
    if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_integer()) return v.get<int64_t>();
    return 0;
}
