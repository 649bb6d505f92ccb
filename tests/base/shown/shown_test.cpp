// Bytes from outside as messages show them: each control byte as "\x" and
// two lower-case hex digits, everything else (the tab, the backslash,
// printable text, UTF-8 and any other byte from 0x80 up) as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/shown.h"

namespace {

TEST(ShownBytes, ControlBytesAreEscapedAndTheRestStays) {
    const struct {
        std::string in, want;
    } cases[] = {
        {"", ""},
        {"plain text 0-9 ~!", "plain text 0-9 ~!"},
        {"HOLD \x1b]0;pwned\x07", "HOLD \\x1b]0;pwned\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01\x0a\x0d\x1f", "\\x01\\x0a\\x0d\\x1f"},
        {"\x7f", "\\x7f"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"tab\tstays", "tab\tstays"},
        {" ", " "},
        {"\xc3\xa9t\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
        {"\x80\x9b\xff\xfe", "\x80\x9b\xff\xfe"},  // no UTF-8, still not below 0x20
        {"C:\\temp\\x1b", "C:\\temp\\x1b"},        // a backslash stays
        {"\xc3\xa9\x1b\t", "\xc3\xa9\\x1b\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(shown_bytes(c.in), c.want);
    }
}

TEST(ShownBytes, EveryByteValueIsJudgedOnItsOwn) {
    for (int b = 0; b < 256; b++) {
        const std::string one(1, static_cast<char>(b));
        const bool control = (b < 0x20 && b != '\t') || b == 0x7f;
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02x", b);
        EXPECT_EQ(shown_bytes(one), control ? std::string(hex) : one) << b;
    }
}

TEST(ShownBytes, ShownTextIsShownAsItIsAndNullIsNothing) {
    // What is shown once holds no control byte: showing it again changes
    // nothing, so a message that carries a shown text along cannot spoil it.
    const std::string once = shown_bytes(std::string("a\x1b\x07\x7f\xc3\xa9\tb"));
    EXPECT_EQ(shown_bytes(once), once);
    EXPECT_EQ(shown_bytes(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(shown_bytes("c-string \x1b"), "c-string \\x1b");
}

}  // namespace
