// Text overrides: JSON patches into the loaded PRG banks in each encoding,
// bank bounds, reload, and the queue text patterns.
#include "host/game_layer/text_encoders.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "overrides/text_override.h"
#include "runtime/nes.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "game/ram.h"

namespace {

// Each test starts a fresh 8-bank machine with the three encodings registered. Any PRG byte the
// tests did not patch is expected to read 0x77, so that value shows where writing stopped.
class TextOverride : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0x77, is the byte every untouched location is later compared against,
        // for example the byte just past a terminator.
        TkCart c = tk_cart_new(8, 0, 1, 0x77);
        ASSERT_TRUE(tk_machine_start(c));
        // Init also empties the encoding table: EncodingTableHoldsSixteen can fit 16 new names
        // after it only because the three registered here are gone.
        text_override_init();
        // The third argument is the byte written after the encoded text: 0 here, so "AB Z" ends in
        // 0x00. The dialogue encoding below ends in 0xFF.
        text_override_register_encoding("VELMORIA_1", vlm_tile_encode, 0);
        text_override_register_encoding("VELMORIA_DIALOGUE", vlm_dialogue_encode, 255);
        text_override_register_encoding("ASCII", ascii_encode, 0);
        // JSON goes to a file in a temporary directory because text_override_load_json reads a
        // path, not a string.
        dir = tk_temp_dir();
        path = dir + "/text.json";
    }
    void TearDown() override { text_override_init(); }
    // Returns what text_override_load_json returns: the number of records applied, or -1 when the
    // text never reaches a list's '['.
    int load(const std::string& json) {
        tk_write_file(path, std::vector<uint8_t>(json.begin(), json.end()));
        return text_override_load_json(path.c_str());
    }
    // Reads the bank's own storage, not the bus, so the result does not depend on which bank is
    // mapped. The offset is addr - 0x8000: $8010 is offset 0x10. addr must lie in $8000-$BFFF and
    // n bytes must fit; nothing is checked here.
    std::vector<uint8_t> bank_bytes(int bank, uint16_t addr, size_t n) {
        const uint8_t* b = cartridge_prg_bank_rw(bank);
        return std::vector<uint8_t>(b + (addr - 0x8000), b + (addr - 0x8000) + n);
    }
    std::string dir, path;
};

TEST_F(TextOverride, EachEncodingWritesItsBytesAndTerminator) {
    // The addresses come in three spellings ("0x8010", "9000", "A000"); all are read as hex. The
    // "note" member holds nested values that must be skipped without refusing the record.
    int n = load(R"([
      {"bank": 3, "addr": "0x8010", "encoding": "VELMORIA_1", "replacement": "AB Z"},
      {"bank": 4, "addr": "9000", "encoding": "VELMORIA_DIALOGUE", "replacement": "Hi you\n!", "note": [1, {"x": -2}]},
      {"bank": 5, "addr": "A000", "encoding": "ASCII", "replacement": "a~ \"q\\"}
    ])");
    EXPECT_EQ(n, 3);
    // The tile encoding turns A, B, space, Z into 0xE0, 0xE1, 0x20, 0xF9, then writes its 0x00
    // terminator. The 0x77 after it shows that nothing more was written.
    EXPECT_EQ(bank_bytes(3, 0x8010, 6), (std::vector<uint8_t>{0xE0, 0xE1, 0x20, 0xF9, 0x00, 0x77}));
    // In dialogue text a space becomes 0xFD, "\n" becomes 0xFC, and the terminator is 0xFF.
    EXPECT_EQ(bank_bytes(4, 0x9000, 10),
              (std::vector<uint8_t>{'H', 'i', 0xFD, 'y', 'o', 'u', 0xFC, '!', 0xFF, 0x77}));
    EXPECT_EQ(bank_bytes(5, 0xA000, 8), (std::vector<uint8_t>{'a', '~', ' ', '"', 'q', '\\', 0x00, 0x77}));
    // The bus sees the patched image.
    nes_write(0x8000, 0x80);  // MMC1 reset; select bank 3 through the serial port
    for (int i = 0; i < 5; i++) nes_write(0xE000, (uint8_t)((3 >> i) & 1));
    EXPECT_EQ(nes_read(0x8010), 0xE0);
}

// One load and what must hold after it.
struct Refusal {
    const char* name;
    const char* json;
    int applied;
    int bank;  // afterwards this byte holds `expect` (bank -1: no check)
    uint16_t addr;
    uint8_t expect;
};

TEST_F(TextOverride, RefusedPatchesAreNotCounted) {
    // All cases share one machine and one file. A case that expects 0x77 at bank 1 $8100 after an
    // earlier case wrote 'y' there relies on each load starting again from the cartridge bytes.
    const Refusal cases[] = {
        {"one char at $BFFF runs past the bank", R"([{"bank":1,"addr":"BFFF","encoding":"ASCII","replacement":"x"}])", 0, 1, 0xBFFF, 0x77},
        {"one char at $BFFE fits", R"([{"bank":1,"addr":"BFFE","encoding":"ASCII","replacement":"x"}])", 1, 1, 0xBFFF, 0x00},
        {"bank the image lacks", R"([{"bank":8,"addr":"8000","encoding":"ASCII","replacement":"x"}])", 0, -1, 0, 0},
        {"address below the window", R"([{"bank":1,"addr":"7FFF","encoding":"ASCII","replacement":"x"}])", 0, -1, 0, 0},
        {"address above the window", R"([{"bank":1,"addr":"C000","encoding":"ASCII","replacement":"x"}])", 0, -1, 0, 0},
        {"lower case in tile text", R"([{"bank":1,"addr":"8000","encoding":"VELMORIA_1","replacement":"Ab"}])", 0, -1, 0, 0},
        {"encoding names are exact", R"([{"bank":1,"addr":"8000","encoding":"ascii","replacement":"x"}])", 0, -1, 0, 0},
        {"missing field", R"([{"bank":1,"addr":"8000","replacement":"x"}])", 0, -1, 0, 0},
        {"empty replacement", R"([{"bank":1,"addr":"8000","encoding":"ASCII","replacement":""}])", 0, -1, 0, 0},
        {"not an array", R"({"bank":1})", -1, -1, 0, 0},
        {"a bad record is refused, the ones after it load",
         R"([{"bank":1,"addr":"8000","encoding":"ASCII","replacement":"x"},{"bank":x},{"bank":1,"addr":"8100","encoding":"ASCII","replacement":"y"}])",
         2, 1, 0x8100, 'y'},
        {"something other than a record ends the load",
         R"([{"bank":1,"addr":"8000","encoding":"ASCII","replacement":"x"},7,{"bank":1,"addr":"8100","encoding":"ASCII","replacement":"y"}])",
         1, 1, 0x8100, 0x77},
        {"a record the text ends in is not read",
         R"([{"bank":1,"addr":"8000","encoding":"ASCII","replacement":"x"},{"bank":1,"addr":"8100","encoding":"ASCII","replacement":"y")",
         1, 1, 0x8100, 0x77},
    };
    // SCOPED_TRACE tags any failure with the case name, since all cases run in one test.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.json), c.applied);
        if (c.bank >= 0) {
            EXPECT_EQ(bank_bytes(c.bank, c.addr, 1), std::vector<uint8_t>{c.expect});
        }
    }
}

// Each number would land on a valid bank or address if it were cut to 32 or 16 bits: 4294967297 is
// 2^32 + 1 (bank 1), and "0x18000" would become $8000. The checks at those spots prove nothing was
// written there.
TEST_F(TextOverride, NumbersOutOfRangeAreRefusedNotWrapped) {
    struct Case {
        const char* bank;
        const char* addr;
        int applied;
        int at_bank;  // the byte there afterwards
        uint16_t at;
        uint8_t expect;
        const char* message;
    } cases[] = {
        {"4294967297", "8000", 0, 1, 0x8000, 0x77, "bank 4294967297 out of range"},
        {"2147483648", "8000", 0, 0, 0x8000, 0x77, "bank 2147483648 out of range"},
        {"99999999999999999999999999", "8000", 0, 1, 0x8000, 0x77, "out of range"},
        {"0000000000000000000000002", "8000", 1, 2, 0x8000, 'x', nullptr},
        {"1", "0x18000", 0, 1, 0x8000, 0x77, "addr \"0x18000\" out of range"},
        {"1", "0x0800012", 0, 1, 0x8000, 0x77, "out of range"},
        {"1", "-0x8000", 0, 1, 0x8000, 0x77, "out of range"},
        {"1", "10000", 0, 1, 0x8000, 0x77, "out of range"},
        {"1", "0x00008010", 1, 1, 0x8010, 'x', nullptr},
        {"1", "bfff", 0, 1, 0xBFFF, 0x77, "exceed bank boundary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.addr);
        // A new machine per case keeps the cases apart, so each check sees only its own patch.
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8, 0, 1, 0x77)));
        std::string json = std::string("[{\"bank\": ") + c.bank + ", \"addr\": \"" + c.addr +
                           "\", \"encoding\": \"ASCII\", \"replacement\": \"x\"}]";
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(json), c.applied);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bank_bytes(c.at_bank, c.at, 1), std::vector<uint8_t>{c.expect});
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
        // Init clears the encoding table. ASCII, the only encoding these records name, must be
        // registered again before the next case.
        text_override_init();
        text_override_register_encoding("ASCII", ascii_encode, 0);
    }
}

// A record with a member of the wrong kind is refused, named by its number
// and the member; the records around it load.
TEST_F(TextOverride, BadMemberRefusesItsRecordOnly) {
    // These member pieces let each case swap or drop one member of the middle record while keeping
    // the rest valid.
    const std::string A = R"("addr":"8000")", E = R"("encoding":"ASCII")", R = R"("replacement":"y")";
    const struct {
        std::string record;  // the middle one, for bank 2
        const char* message;
    } cases[] = {
        {R"("bank":-1,)" + A + E + R, "record 2 refused: bank -1 out of range"},
        {R"("bank":1.0,)" + A + E + R, "record 2 refused: \"bank\" cannot be read"},
        {R"("bank":"1",)" + A + E + R, "record 2 refused: bank \"1\" is not a whole number"},
        {R"("bank":"12",)" + A + E + R, "record 2 refused: bank \"12\" is not a whole number"},
        {R"("bank":true,)" + A + E + R, "record 2 refused: bank true is not a whole number"},
        {R"("bank":[2],)" + A + E + R, "record 2 refused: bank [2] is not a whole number"},
        {R"("bank":2,"addr":32768,)" + E + R, "record 2 refused: its \"addr\" is 32768, not a string"},
        {R"("bank":2,"encoding":1,)" + A + R, "record 2 refused: its \"encoding\" is 1, not a string"},
        {R"("bank":2,"replacement":{"t":"y"},)" + A + E,
         "record 2 refused: its \"replacement\" is {\"t\":\"y\"}, not a string"},
        {R"("bank" 2,)" + A + E + R, "record 2 refused: \"bank\" (no colon after it) cannot be read"},
        {R"("note":"a}b{\"","bank":-2,)" + A + E + R, "record 2 refused: bank -2 out of range"},
        {R"("bank":2,)" + A + E, "record 2 refused: no \"replacement\" member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8, 0, 1, 0x77)));
        // The records on either side write bank 1 and bank 3. Both must load whatever the middle
        // record holds, so the count is always 2.
        std::string json = R"([{"bank":1,"addr":"8000","encoding":"ASCII","replacement":"x"},{)" + c.record +
                           R"(},{"bank":3,"addr":"8000","encoding":"ASCII","replacement":"z"}])";
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(json), 2);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[TextOverride] JSON: " + std::string(c.message)), std::string::npos) << err;
        EXPECT_EQ(bank_bytes(1, 0x8000, 1), std::vector<uint8_t>{'x'});
        // The refused middle record leaves bank 2 as the cartridge had it.
        EXPECT_EQ(bank_bytes(2, 0x8000, 1), std::vector<uint8_t>{0x77});
        EXPECT_EQ(bank_bytes(3, 0x8000, 1), std::vector<uint8_t>{'z'});
    }
}

// A NUL byte ends the text where it stands, as any other break in the list
// does: the records before it load, and the message names the file, the
// byte's offset and the record it cuts.
TEST_F(TextOverride, ANulByteOrAnEarlyEndEndsTheListWithAMessage) {
    using namespace std::string_literals;
    // X is 61 characters. After "[" + X + "," the next byte is offset 63. That is where the first
    // two cases place the NUL.
    const std::string X = R"({"bank":1,"addr":"8000","encoding":"ASCII","replacement":"x"})";
    const std::string Y = R"({"bank":2,"addr":"8000","encoding":"ASCII","replacement":"y"})";
    const struct {
        const char* name;
        std::string json;
        int applied;
        std::string message;
    } cases[] = {
        {"between two records", "[" + X + ",\0"s + Y + "]", 1,
         "a NUL byte at offset 63 of \"" + path + "\", before record 2; the rest is not read"},
        {"after the last record", "[" + X + "\n\0]"s, 1,
         "a NUL byte at offset 63 of \"" + path + "\", before record 2; the rest is not read"},
        {"inside a record's string", "[" + X + "," + Y.substr(0, 58) + "\0"s + Y.substr(58) + "]", 1,
         "record 2 holds a NUL byte at offset 121 of \"" + path + "\"; it and the rest are not read"},
        {"before the list", " \0"s + "[" + X + "]", -1, "a NUL byte at offset 1 of \"" + path + "\", before its '['"},
        {"no NUL, but no ']' either", "[" + X + ",\n", 1, "\"" + path + "\" ends before its ']', after 1 record(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tk_machine_start(tk_cart_new(8, 0, 1, 0x77)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(c.json), c.applied);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[TextOverride] JSON: " + c.message + "\n"), std::string::npos) << err;
        // Record X, bank 1, is applied in every case except the one with no list. Record Y, bank
        // 2, is never applied.
        EXPECT_EQ(bank_bytes(1, 0x8000, 1), std::vector<uint8_t>{uint8_t(c.applied > 0 ? 'x' : 0x77)});
        EXPECT_EQ(bank_bytes(2, 0x8000, 1), std::vector<uint8_t>{0x77});
    }
}

// A replacement is used whole (up to the 64 characters a patch holds) or
// refused with a message, never cut.
TEST_F(TextOverride, LongReplacementIsUsedWholeOrRefused) {
    // Builds a bank 2 ASCII record at the given address.
    auto entry = [](const std::string& text, const char* addr) {
        return "{\"bank\":2,\"addr\":\"" + std::string(addr) + "\",\"encoding\":\"ASCII\",\"replacement\":\"" + text +
               "\"}";
    };
    testing::internal::CaptureStderr();
    // 64 characters fit; 70 are refused whole. The count is 1.
    EXPECT_EQ(load(std::string("[").append(entry(std::string(64, 'Q'), "8000")).append(",").append(entry(std::string(70, 'R'), "8100")).append("]")), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // The 64 Q's fill $8000-$803F and the terminator is byte 64. So the limit counts characters
    // only, not the terminator.
    std::vector<uint8_t> b = bank_bytes(2, 0x8000, 66);
    EXPECT_EQ(b[63], 'Q');
    EXPECT_EQ(b[64], 0x00);
    EXPECT_EQ(b[65], 0x77);
    EXPECT_EQ(bank_bytes(2, 0x8100, 1), std::vector<uint8_t>{0x77});  // nothing of the refused one
    EXPECT_NE(err.find("refused: 70 characters (at most 64)"), std::string::npos) << err;
    // The same 64-character limit holds when text_override_patch_prg_ascii is called directly: 65
    // characters answer 0.
    EXPECT_EQ(text_override_patch_prg_ascii(2, 0x9000, std::string(64, 'a').c_str(), ascii_encode, 0), 1);
    EXPECT_EQ(text_override_patch_prg_ascii(2, 0x9000, std::string(65, 'a').c_str(), ascii_encode, 0), 0);
}

TEST_F(TextOverride, ReloadStartsAgainFromTheCartridgeText) {
    ASSERT_EQ(load(R"([{"bank":6,"addr":"8000","encoding":"ASCII","replacement":"LONGER TEXT"},
                      {"bank":6,"addr":"8100","encoding":"ASCII","replacement":"GONE"}])"),
              2);
    std::string shorter = R"([{"bank":6,"addr":"8000","encoding":"ASCII","replacement":"SHORT"}])";
    tk_write_file(path, std::vector<uint8_t>(shorter.begin(), shorter.end()));
    // The modification time is moved 100 s ahead so the rewrite counts as a change, even when it
    // falls in the same second as the first write.
    time_t later = time(nullptr) + 100;
    struct utimbuf new_time = {later, later};
    utime(path.c_str(), &new_time);
    // After 59 calls the old text is still there. The new text shows only on the 60th call.
    for (int i = 0; i < 59; i++) text_override_reload_if_changed();
    EXPECT_EQ(bank_bytes(6, 0x8000, 1), std::vector<uint8_t>{'L'});
    text_override_reload_if_changed();
    // "SHORT" replaces the start of "LONGER TEXT", and the rest reads 0x77 again. The earlier
    // patch is undone, not written over.
    EXPECT_EQ(bank_bytes(6, 0x8000, 12), (std::vector<uint8_t>{'S', 'H', 'O', 'R', 'T', 0, 0x77, 0x77, 0x77, 0x77,
                                                             0x77, 0x77}));
    // The record missing from the new file leaves $8100 as the cartridge had it.
    EXPECT_EQ(bank_bytes(6, 0x8100, 5), std::vector<uint8_t>(5, 0x77));
}

TEST_F(TextOverride, EncodingTableHoldsSixteen) {
    text_override_init();
    // 17 names go into a table of 16. The 17th, "E16", is dropped while the first sixteen stay.
    for (int i = 0; i < 17; i++) {
        std::string name = "E";
        name += std::to_string(i);
        text_override_register_encoding(name.c_str(), ascii_encode, 0);
    }
    EXPECT_NE(text_override_find_encoding("E15"), nullptr);
    EXPECT_EQ(text_override_find_encoding("E16"), nullptr);
}

TEST_F(TextOverride, SkipperHandlesEveryValueKind) {
    struct {
        const char* text;
        // The number of characters one JSON value spans, with surrounding text ignored.
        int consumed;  // -1: rejected
    } cases[] = {
        {"\"a\\\"b\" x", 6}, {"-12,", 3}, {"-x", -1}, {"[1, \"2\", [3]] ", 13}, {"{\"k\": [1]}", 10},
        {"{\"k\" 1}", -1},   {"{1: 2}", -1}, {"true,", 4},  {"", 0},  {"\"open", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = json_skip_value(c.text);
        if (c.consumed < 0)
            EXPECT_EQ(end, nullptr);
        else
            EXPECT_EQ(end - c.text, c.consumed);
    }
    // 10000 unclosed '[' must give null, not a pointer.
    std::string deep(10000, '[');
    EXPECT_EQ(json_skip_value(deep.c_str()), nullptr);
}

// ---- text patterns ----

TEST_F(TextOverride, PatternsRewriteBytesOfARing) {
    // Replacements take the length of what they replace. "D" in place of "CAT" is padded with two
    // $20 bytes, and "FROG" in place of "OX" becomes "FR".
    text_override_register_ascii("CAT", "D", ascii_encode);   // shorter: padded with $20
    text_override_register_ascii("OX", "FROG", ascii_encode);  // longer: cut
    EXPECT_EQ(text_override_pattern_count(), 2);
    uint8_t ring[256];
    memset(ring, '.', sizeof ring);
    const char text[] = "OXCATC";
    // The index is cast to uint8_t, so the text occupies $FE, $FF, $00, $01, $02, $03. "CAT" spans
    // the wrap, and the trailing 'C' matches nothing.
    for (int i = 0; i < 6; i++) ring[(uint8_t)(0xFE + i)] = (uint8_t)text[i];  // wraps from $FF to $00
    // "CA" at $04-$05 lies just past the span and must not be read as the rest of a match.
    ring[4] = 'C';
    ring[5] = 'A';
    text_override_apply_ring(ring, 0xFE, 6);
    std::vector<uint8_t> got;
    for (int i = 0; i < 6; i++) got.push_back(ring[(uint8_t)(0xFE + i)]);
    EXPECT_EQ(got, (std::vector<uint8_t>{'F', 'R', 'D', 0x20, 0x20, 'C'}));
    EXPECT_EQ(ring[0xFD], '.');  // nothing outside the span
    // A 2-byte span starting at $04 holds "CA", shorter than "CAT", and matches neither pattern.
    text_override_apply_ring(ring, 4, 2);  // shorter than either pattern
    EXPECT_EQ(ring[4], 'C');
    EXPECT_EQ(ring[5], 'A');
}

TEST_F(TextOverride, PatternRegistrationChecks) {
    // Empty text, text with a control byte, and text over 64 characters are all refused with 0.
    EXPECT_EQ(text_override_register_ascii("", "x", ascii_encode), 0);
    EXPECT_EQ(text_override_register_ascii("a\x01", "x", ascii_encode), 0);
    EXPECT_EQ(text_override_register_ascii(std::string(65, 'a').c_str(), "x", ascii_encode), 0);
    // A repeated pattern is not merged; each registration takes its own slot, up to 32.
    for (int i = 0; i < 32; i++) EXPECT_EQ(text_override_register_ascii("ab", "c", ascii_encode), 1);
    // The 33rd is reported as table full (and still answers 1).
    testing::internal::CaptureStderr();
    EXPECT_EQ(text_override_register_ascii("ab", "c", ascii_encode), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("table full"), std::string::npos);
}

}  // namespace
