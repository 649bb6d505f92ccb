// The program's one JSON reader, on nlohmann-json.
//
// Strict JSON goes straight to the parser. The program's own lenient texts
// (debug request lines, the graphics-override manifest, the text-override
// list) are first rewritten into strict JSON by a small normaliser that
// follows each text's own scanning rules (bare words, unquoted hexadecimal
// numbers, optional colons, its backslash rule, where a malformed text stops)
// and are then parsed the same way. Every reader bounds the text's size and
// its nesting.
//
// Strings of a lenient text may hold any bytes: the normaliser carries each
// byte above $7F as one private-use character, and json_text() gives the
// original bytes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// Members keep the order of the text.
using JsonValue = nlohmann::ordered_json;

// Deepest nesting of arrays and objects that any reader accepts.
constexpr int JSON_MAX_NESTING = 64;
// Largest text that any reader accepts.
constexpr size_t JSON_MAX_TEXT = size_t{16} << 20;
// Longest value the request reader keeps of one field (longer ones are cut).
constexpr size_t JSON_REQUEST_VALUE_MAX = 1023;

enum class JsonStatus {
    Ok,
    NotOpened,              // the text does not begin with the bracket its form needs
    TooDeep,                // nesting beyond JSON_MAX_NESTING
    TooLarge,               // text beyond JSON_MAX_TEXT
    Malformed,              // strict text that is not JSON; `error` says why
    StoppedInRecord,        // record list: a malformed record ended the scan (it is not in `value`)
    StoppedBetweenRecords,  // record list: something other than a record where one should begin
};

struct JsonRead {
    JsonStatus status = JsonStatus::Ok;
    JsonValue value;    // what was read (for a stopped scan: everything before the stop)
    std::string error;  // for Malformed
};

// Strict JSON of len bytes.
JsonRead json_read(const char* text, size_t len);

// How a lenient record reader takes the value of a member.
enum class JsonField : uint8_t {
    Text,        // a string; any other value ends the scan there
    TextOrInt,   // a string, or a bare integer, decimal or 0x hexadecimal
    TextOrAuto,  // a string, or a bare unsigned integer of automatic base (0x hexadecimal, leading 0 octal)
    Int,         // a bare integer, decimal or 0x hexadecimal; anything else is skipped
    Digits,      // decimal digits, read into 32 bits; anything else ends the scan
};
struct JsonFieldRule {
    const char* key;
    JsonField kind;
};
// The members a record reader knows; every other member is skipped by the
// text's own rule and not kept.
struct JsonRecordForm {
    const JsonFieldRule* fields;
    size_t count;
    const char* list_key;  // manifest: the top-level member holding the records
};

// A debug request line as its field rule sees it: an object of every key to
// the text of its value (strings). A key is any text between a double quote
// and the next one, wherever it stands (so a string value can be a key too);
// the first occurrence wins. Its value follows after spaces and colons: up to
// the next double quote when it opens with one, else up to a space, comma,
// closing brace or the end; no escapes, no nesting. Values are cut to
// JSON_REQUEST_VALUE_MAX characters.
JsonRead json_read_request(const char* line);

// manifest.json: an object whose member form.list_key is an array of records.
// Whitespace is space, tab, line feed and carriage return; colons after keys
// may be missing; commas between members and elements are skipped; in strings
// a backslash takes the next character literally, except that \n gives a line
// feed; top-level keys are cut to 63 characters, record keys to 31. Unknown
// top-level values of any nesting are skipped (too deep: TooDeep), unknown
// record values are a string or anything up to the next comma or closing
// brace. A record member that does not begin with a double quote, or a Text
// member whose value is not a string, ends the scan after that record (which
// is kept). Nothing after the array is read. Value: {list_key: [records]}, or
// {} when there is no such array; Text values are strings, numbers integers.
JsonRead json_read_manifest(const char* text, const JsonRecordForm& form);

// text_overrides.json: an array of records. Whitespace is space, tab, line
// feed and carriage return, and commas between elements and members count as
// whitespace; a key is a string followed by a colon; in strings a backslash
// followed by n, r or t gives line feed, carriage return or tab, followed by
// anything else that character. Unknown members are read by
// json_skip_list_value and kept. A malformed record ends the scan
// (StoppedInRecord) and is left out; something other than a record where one
// should begin ends it too (StoppedBetweenRecords).
JsonRead json_read_text_list(const char* text, const JsonRecordForm& form);

// The position after one value of the text-override list's form, or null when
// the value is malformed: a string; an optional minus and at least one digit
// (no fraction or exponent); an array of values separated by whitespace and
// commas; an object of string keys, colons and values; at the end of the text,
// a space or a comma the position itself; anything else up to the next space,
// comma, closing bracket or brace. An array or object the text ends inside
// ends there; nesting beyond JSON_MAX_NESTING is malformed.
const char* json_skip_list_value(const char* p);

// The bytes of a string value read from a lenient text; the text of a number;
// empty for anything else.
std::string json_text(const JsonValue& v);
// An integer value as a 64-bit number (unsigned ones wrap); 0 for anything else.
int64_t json_int(const JsonValue& v);
