// The one JSON reader: strict JSON, the lenient forms of the debug request
// line, the graphics manifest and the text-override list, their stops and
// refusals, and the bounds on size and nesting.
#include "base/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reference parse with JsonValue::parse; every reader's result is compared with it through dump(),
// so each expected value is written as plain strict JSON.
JsonValue strict(const char* text) { return JsonValue::parse(text); }

// Builds depth opening brackets, then inner, then depth closing ones; nest(2, "x") gives "[[x]]",
// an array nested two deep.
std::string nest(int depth, const char* inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonStrict, RoundTripsAndKeepsMemberOrder) {
    const char* texts[] = {
        R"({"b":1,"a":[true,false,null],"c":{"d":"x\"y\\z\n\u00e9"}})",
        R"([-0,12,-3.5,1e3,18446744073709551615,"",{}])",
        R"("caf\u00e9 \ud83d\ude00")",
        "  {\"z\" : [ 1 , 2 ] }  ",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        // Each text must come back equal to the strict parse, both as a value and as dumped text.
        JsonRead r = json_read(t, strlen(t));
        ASSERT_EQ(r.status, JsonStatus::Ok) << r.error;
        EXPECT_EQ(r.value, strict(t));
        EXPECT_EQ(r.value.dump(), strict(t).dump());  // members stay in the text's order
        // Reading the reader's own dump again must give the same value, so whatever dump() writes
        // is accepted by json_read.
        JsonRead again = json_read(r.value.dump().c_str(), r.value.dump().size());
        EXPECT_EQ(again.value, r.value);
    }
    // The first member of texts[0] is "b", although "a" sorts before it, so iteration follows the
    // text and not key order.
    EXPECT_EQ(json_read(texts[0], strlen(texts[0])).value.begin().key(), "b");
}

TEST(JsonStrict, MalformedTextIsRefusedWithTheParsersMessage) {
    // One per refusal: empty text, a missing value, a trailing comma, an unterminated string,
    // single quotes, a hex number, text after the value, and a \xff byte that cannot appear in
    // UTF-8.
    const char* texts[] = {"", "{\"a\":}", "[1,]", "\"open", "{'a':1}", "0x10", "{\"a\":1} x", "[\"\xff\"]"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        JsonRead r = json_read(t, strlen(t));
        EXPECT_EQ(r.status, JsonStatus::Malformed);
        // The message carries "parse error", and the value is left null rather than a partly built
        // tree.
        EXPECT_NE(r.error.find("parse error"), std::string::npos) << r.error;
        EXPECT_TRUE(r.value.is_null());
    }
}

TEST(JsonStrict, SizeAndNestingAreBounded) {
    std::string ok = nest(JSON_MAX_NESTING);
    // Exactly JSON_MAX_NESTING arrays deep is accepted; one level more is TooDeep.
    EXPECT_EQ(json_read(ok.data(), ok.size()).status, JsonStatus::Ok);
    std::string deep = nest(JSON_MAX_NESTING + 1);
    EXPECT_EQ(json_read(deep.data(), deep.size()).status, JsonStatus::TooDeep);
    // A depth far past the limit gives the same TooDeep status as one level over.
    std::string huge = nest(200000);
    EXPECT_EQ(json_read(huge.data(), huge.size()).status, JsonStatus::TooDeep);
    // Brackets inside strings are text, not nesting.
    std::string in_string = "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]";
    // The escaped quote keeps the string open, so the 200 brackets and braces inside it add no
    // depth and the text is Ok.
    EXPECT_EQ(json_read(in_string.data(), in_string.size()).status, JsonStatus::Ok);
    // One byte over JSON_MAX_TEXT. A lone number followed by spaces is valid JSON, so TooLarge
    // comes from the length alone.
    std::string big(JSON_MAX_TEXT + 1, ' ');
    big[0] = '1';
    EXPECT_EQ(json_read(big.data(), big.size()).status, JsonStatus::TooLarge);
}

// ---- request lines ----

TEST(JsonRequest, FieldsAsTheFieldRuleSeesThem) {
    // One lenient request line, a key to look up in the result, and the text that key must hold.
    struct Case {
        const char* line;
        const char* key;
        const char* want;  // null: absent
    };
    // Each value comes back as a string of its raw text. A quoted value ends at the next quote
    // with no escape handling, a missing value gives "", and a key matches only the whole quoted
    // word at its first occurrence.
    const Case cases[] = {
        {R"({"cmd":"ping","id":7})", "id", "7"},                        // numbers keep their text
        {R"({"cmd":"frame","id":x})", "id", "x"},                       // bare word
        {R"({"cmd":"read_ram","addr":0x10,"len":4})", "addr", "0x10"},  // unquoted hex
        {R"({"addr":"0x3F1F"})", "addr", "0x3F1F"},
        {R"({ "cmd" : "x y" })", "cmd", "x y"},
        {R"({"cmd":,"id":2})", "cmd", ""},
        {R"({"cmd":)", "cmd", ""},
        {R"({"path":"unterminated)", "path", "unterminated"},
        {R"({"path":"a\"b"})", "path", "a\\"},    // no escapes: the value ends at the next quote
        {R"({"x":"cmd","cmd":"y"})", "cmd", ""},  // the first occurrence wins, even as a value
        {R"({"cmd":"a","cmd":"b"})", "cmd", "a"},
        {R"({"cmdx":1,"cmd":2})", "cmd", "2"},
        {R"({"a":1e9})", "a", "1e9"},
        {"ping", "cmd", nullptr},
        {"{garbage", "cmd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines that are not JSON at all, such as "ping" or "{garbage", still read as Ok and give
        // an object that lacks the key.
        JsonRead r = json_read_request(c.line);
        ASSERT_EQ(r.status, JsonStatus::Ok);
        ASSERT_TRUE(r.value.is_object());
        auto it = r.value.find(c.key);
        if (!c.want) {
            EXPECT_EQ(it, r.value.end());
        } else {
            ASSERT_NE(it, r.value.end());
            // Numbers and bare words such as 7 or 0x10 are also stored as strings, not as numeric
            // values.
            EXPECT_TRUE(it->is_string());
            EXPECT_EQ(json_text(*it), c.want);
        }
    }
}

TEST(JsonRequest, ValuesAreCutAndAnyBytesSurvive) {
    // A 5000-byte quoted value and a 3000-byte bare value, both longer than
    // JSON_REQUEST_VALUE_MAX.
    std::string line = "{\"pad\":\"" + std::string(5000, 'q') + "\",\"w\":" + std::string(3000, 'z') + "}";
    JsonRead r = json_read_request(line.c_str());
    ASSERT_EQ(r.status, JsonStatus::Ok);
    // Both are cut to exactly JSON_REQUEST_VALUE_MAX bytes, and the status stays Ok.
    EXPECT_EQ(json_text(r.value["pad"]), std::string(JSON_REQUEST_VALUE_MAX, 'q'));
    EXPECT_EQ(json_text(r.value["w"]), std::string(JSON_REQUEST_VALUE_MAX, 'z'));
    // Bytes above $7F, control characters and quotes of any kind come back as they were.
    const char bytes[] = "{\"path\":\"shot\xe9\xff\x80\x01\\\\\xef\x9e\x80.png\"}";
    // The two backslashes stay two, since request values take no escapes.
    r = json_read_request(bytes);
    ASSERT_EQ(r.status, JsonStatus::Ok);
    EXPECT_EQ(json_text(r.value["path"]), "shot\xe9\xff\x80\x01\\\\\xef\x9e\x80.png");
}

// ---- manifest ----

const JsonFieldRule MANIFEST_FIELDS[] = {
    {"ppu_addr", JsonField::TextOrInt},
    {"length", JsonField::Int},
    {"crc", JsonField::TextOrAuto},
    {"file", JsonField::Text},
};
// Records are read from the top-level "overrides" array, keeping only the four named fields, each
// checked by its JsonField kind.
const JsonRecordForm MANIFEST = {MANIFEST_FIELDS, 4, "overrides"};

TEST(JsonManifest, LenientFormsBecomeStrictJson) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;  // strict JSON of the value
    };
    // Only the overrides array survives, so version and other top-level members are dropped. Hex
    // becomes plain integers (0x1230 is 4656), crc takes an automatic base (0777 is 511, and -1
    // wraps to 18446744073709551615), and a field whose value does not fit its kind is left out.
    const Case cases[] = {
        {"strict text reads as JSON",
         R"({"version":2,"overrides":[{"ppu_addr":4656,"length":64,"crc":"0xDEADBEEF","file":"a.bin"}]})",
         R"({"overrides":[{"ppu_addr":4656,"length":64,"crc":"0xDEADBEEF","file":"a.bin"}]})"},
        {"unquoted hex numbers", R"({"overrides":[{"ppu_addr":0x1230,"length":0X40,"file":"a"}]})",
         R"({"overrides":[{"ppu_addr":4656,"length":64,"file":"a"}]})"},
        {"crc of automatic base", R"({"overrides":[{"crc":0777,"file":"a"},{"crc":-1,"file":"b"}]})",
         R"({"overrides":[{"crc":511,"file":"a"},{"crc":18446744073709551615,"file":"b"}]})"},
        {"missing colons and commas", "{\"overrides\" [{\"ppu_addr\" 16 \"file\" \"a\"}{\"file\":\"b\"},,]}",
         R"({"overrides":[{"ppu_addr":16,"file":"a"},{"file":"b"}]})"},
        {"backslash takes the next character, \\n a line feed", R"({"overrides":[{"file":"sub\\x\t\"q\"\n\u0041"}]})",
         R"({"overrides":[{"file":"sub\\xt\"q\"\nu0041"}]})"},
        {"a string length and junk numbers are skipped",
         R"({"overrides":[{"length":"64","ppu_addr":true,"ppu_addr2":5,"file":"a"}]})",
         R"({"overrides":[{"file":"a"}]})"},
        {"a number stops at its first other character", R"({"overrides":[{"ppu_addr":12.5,"file":"a"}]})",
         R"({"overrides":[{"ppu_addr":12}]})"},
        {"unknown values of any nesting at the top", R"({"meta":{"a":[1,{"b":"]}"}]},"overrides":[{"file":"a"}]})",
         R"({"overrides":[{"file":"a"}]})"},
        {"nothing after the array is read", R"({"overrides":[{"file":"a"}],"overrides":[{"file":"b"}]})",
         R"({"overrides":[{"file":"a"}]})"},
        {"a member without a quote ends the scan after its record",
         R"({"overrides":[{"ppu_addr":64,"file":"a",oops},{"file":"b"}]})",
         R"({"overrides":[{"ppu_addr":64,"file":"a"}]})"},
        {"a file that is not a string ends the scan", R"({"overrides":[{"ppu_addr":1,"file":7},{"file":"b"}]})",
         R"({"overrides":[{"ppu_addr":1}]})"},
        {"overrides not an array", R"({"overrides":5})", "{}"},
        {"no overrides", R"({"version":3})", "{}"},
        {"a top-level member without a quote ends the scan", R"({x,"overrides":[{"file":"a"}]})", "{}"},
        {"text ending inside the list", R"({"overrides":[{"file":"a"},{"ppu_addr":)",
         R"({"overrides":[{"file":"a"},{}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is Ok, even where reading stops early. Records read so far are kept, and a
        // record cut short keeps the fields it had: ppu_addr 12 from 12.5, or the empty record at
        // the end of the text.
        JsonRead r = json_read_manifest(c.text, MANIFEST);
        ASSERT_EQ(r.status, JsonStatus::Ok);
        // The reference is dumped too, so member order and number forms must match exactly.
        EXPECT_EQ(r.value.dump(), strict(c.want).dump());
    }
    const char bytes[] = "{\"overrides\":[{\"file\":\"t\xe9te\xff.bin\"}]}";
    // Bytes that are not valid UTF-8 pass through a file name unchanged.
    EXPECT_EQ(json_text(json_read_manifest(bytes, MANIFEST).value["overrides"][0]["file"]), "t\xe9te\xff.bin");
}

TEST(JsonManifest, RefusalsAndBounds) {
    // Text whose first non-space character is not an opening brace, including empty text, is
    // NotOpened rather than an empty result.
    EXPECT_EQ(json_read_manifest("  [1,2]", MANIFEST).status, JsonStatus::NotOpened);
    EXPECT_EQ(json_read_manifest("", MANIFEST).status, JsonStatus::NotOpened);
    // A skipped top-level value nested exactly to the limit does not stop the reader from reaching
    // overrides.
    std::string ok = "{\"x\":" + nest(JSON_MAX_NESTING) + ",\"overrides\":[{\"file\":\"a\"}]}";
    EXPECT_EQ(json_read_manifest(ok.c_str(), MANIFEST).value.dump(), R"({"overrides":[{"file":"a"}]})");
    // A skipped value far past the limit is TooDeep, even though the overrides array after it is
    // well formed.
    std::string deep = "{\"x\":" + nest(100000) + ",\"overrides\":[]}";
    EXPECT_EQ(json_read_manifest(deep.c_str(), MANIFEST).status, JsonStatus::TooDeep);
    // An opening brace, then spaces to one byte past JSON_MAX_TEXT, is refused as TooLarge by its
    // size alone.
    std::string big(JSON_MAX_TEXT + 1, ' ');
    big[0] = '{';
    EXPECT_EQ(json_read_manifest(big.c_str(), MANIFEST).status, JsonStatus::TooLarge);
}

// ---- text-override list ----

const JsonFieldRule LIST_FIELDS[] = {
    {"bank", JsonField::Digits}, {"addr", JsonField::Text}, {"replacement", JsonField::Text}};
// With no array name, the text itself must be the array of records. A Text field must be a quoted
// string, while bank, of kind Digits, is an unquoted number.
const JsonRecordForm LIST = {LIST_FIELDS, 3, nullptr};

TEST(JsonTextList, RecordsAndTheirStops) {
    struct Case {
        const char* name;
        const char* text;
        JsonStatus status;
        const char* want;
    };
    // Unlike in the manifest, members outside the field rules stay in each record with their
    // values. \n, \t and \r become control characters, while an unknown escape such as \q stands
    // for the character after it.
    const Case cases[] = {
        {"strict text reads as JSON",
         R"([{"bank":3,"addr":"8010","replacement":"A\"B\\C\n","note":[1,{"x":-2,"y":[true,null]}]}])", JsonStatus::Ok,
         R"([{"bank":3,"addr":"8010","replacement":"A\"B\\C\n","note":[1,{"x":-2,"y":[true,null]}]}])"},
        {"commas count as whitespace", R"(,[,,{,"bank":1,,"addr":"x"},,{"bank":2}]trailing)", JsonStatus::Ok,
         R"([{"bank":1,"addr":"x"},{"bank":2}])"},
        {"backslash rule", R"([{"replacement":"\q\t\r\/"}])", JsonStatus::Ok, R"([{"replacement":"q\t\r/"}])"},
        {"bank read into 32 bits", R"([{"bank":4294967297},{"bank":4294967295}])", JsonStatus::Ok,
         R"([{"bank":1},{"bank":-1}])"},
        {"other members: bare words, leading zeros, long numbers",
         R"([{"a":yes,"b":007,"c":-0,"d":123456789012345678901234,"e":,"f":}])", JsonStatus::Ok,
         R"([{"a":"yes","b":7,"c":-0,"d":"123456789012345678901234","e":null,"f":""}])"},
        {"the text ending inside a skipped array", R"([{"a":[1,2)", JsonStatus::StoppedInRecord, "[]"},
        {"a malformed record is left out", R"([{"bank":1},{"bank":x},{"bank":2}])", JsonStatus::StoppedInRecord,
         R"([{"bank":1}])"},
        {"a key needs its colon", R"([{"bank":1},{"addr" "x"}])", JsonStatus::StoppedInRecord, R"([{"bank":1}])"},
        {"a text member must be a string", R"([{"addr":8000}])", JsonStatus::StoppedInRecord, "[]"},
        {"a fraction is not read", R"([{"n":1.5}])", JsonStatus::StoppedInRecord, "[]"},
        {"an unterminated string", R"([{"addr":"80)", JsonStatus::StoppedInRecord, "[]"},
        {"something other than a record", R"([{"bank":1},5,{"bank":2}])", JsonStatus::StoppedBetweenRecords,
         R"([{"bank":1}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonRead r = json_read_text_list(c.text, LIST);
        // A stop keeps every record completed before it and drops the one being read.
        // StoppedInRecord and StoppedBetweenRecords tell where the reader was.
        EXPECT_EQ(r.status, c.status);
        // bank is cut to 32 bits and read signed: 4294967297 becomes 1 and 4294967295 becomes -1.
        // 007 becomes 7, and a number too long for 64 bits stays as its text in a string.
        EXPECT_EQ(r.value.dump(), strict(c.want).dump());
    }
    // A top-level object, even a valid record, is NotOpened, because the list must start with an
    // array.
    EXPECT_EQ(json_read_text_list("{\"bank\":1}", LIST).status, JsonStatus::NotOpened);
    const char bytes[] = "[{\"replacement\":\"\xc3\xa9\x7f\x80\"}]";
    // Multi-byte UTF-8, DEL and a lone 0x80 come back unchanged in a Text field.
    EXPECT_EQ(json_text(json_read_text_list(bytes, LIST).value[0]["replacement"]), "\xc3\xa9\x7f\x80");
}

TEST(JsonTextList, SkipperPositionsAndNesting) {
    struct {
        const char* text;
        int consumed;  // -1: malformed
    } cases[] = {
        {"\"a\\\"b\" x", 6},
        {"-12,", 3},
        {"-x", -1},
        {"[1, \"2\", [3]] ", 13},
        {"{\"k\": [1]}", 10},
        {"{\"k\" 1}", -1},
        {"{1: 2}", -1},
        {"true,", 4},
        {"", 0},
        {"\"open", -1},
        {"[}", -1},
        {"[1,2", 4},
        {"abc]", 3},
        {"  ,", 2},
    };
    // Whitespace after a value is not consumed (13 of 14 bytes). "  ," consumes just the two
    // spaces, a text ending inside an array is no error ("[1,2" gives 4), and a bare word stops at
    // a bracket ("abc]" gives 3).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Returns the position just past one value, or null when the value is malformed. The
        // quotes count, so "a\"b" consumes 6 bytes.
        const char* end = json_skip_list_value(c.text);
        if (c.consumed < 0)
            EXPECT_EQ(end, nullptr);
        else
            EXPECT_EQ(end - c.text, c.consumed);
    }
    // A member's value may nest as deep as the limit inside its record and list.
    std::string ok = nest(JSON_MAX_NESTING);
    // Nesting exactly at the limit is skipped to the very end of the text.
    EXPECT_EQ(json_skip_list_value(ok.c_str()), ok.c_str() + ok.size());
    std::string in_record = "[{\"bank\":1,\"x\":" + ok + "}]";
    // The same value inside a record inside the list is still accepted. The list and record around
    // it do not count toward the value's own limit, and its dump shows it kept whole.
    JsonRead r = json_read_text_list(in_record.c_str(), LIST);
    EXPECT_EQ(r.status, JsonStatus::Ok);
    EXPECT_EQ(r.value[0]["x"].dump(), ok);
    std::string deep = nest(JSON_MAX_NESTING + 1);
    // One level more is malformed, so the skipper returns null.
    EXPECT_EQ(json_skip_list_value(deep.c_str()), nullptr);
    std::string deep_record = "[{\"bank\":1},{\"x\":" + deep + "}]";
    r = json_read_text_list(deep_record.c_str(), LIST);
    // Inside a record, the too-deep value stops the reader there, and the earlier record survives.
    EXPECT_EQ(r.status, JsonStatus::StoppedInRecord);
    EXPECT_EQ(r.value.dump(), R"([{"bank":1}])");
}

}  // namespace
