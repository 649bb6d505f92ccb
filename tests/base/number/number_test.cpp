// The one reader of typed whole numbers: the whole text is the number, in
// range, in base 10 or 16, and no length of digits overflows it.
#include <gtest/gtest.h>

#include <climits>

#include "base/number.h"

namespace {

// Each case gives a text, an inclusive range lo to hi, a base and the result. Leading zeros never
// overflow, 26 nines are OUT_OF_RANGE rather than NOT_WHOLE, and "-2147483648" reaches INT_MIN
// exactly. Hex takes either case but no 0x prefix, and spaces, exponents and fractions are
// NOT_WHOLE.
TEST(NumberRead, Cases) {
    struct Case {
        const char* text;
        long long lo, hi;
        int base;
        NumberRead want;
        long long value;
    } cases[] = {
        {"0", 0, 0, 10, NUMBER_OK, 0},
        {"-0", 0, 0, 10, NUMBER_OK, 0},
        {"+12", 0, 99, 10, NUMBER_OK, 12},
        {"65535", 0, 65535, 10, NUMBER_OK, 65535},
        {"65536", 0, 65535, 10, NUMBER_OUT_OF_RANGE, 0},
        {"-1", 0, 65535, 10, NUMBER_OUT_OF_RANGE, 0},
        {"-2147483648", INT_MIN, INT_MAX, 10, NUMBER_OK, INT_MIN},
        {"00000000000000000000000000042", 0, 42, 10, NUMBER_OK, 42},
        {"99999999999999999999999999", -1, 1, 10, NUMBER_OUT_OF_RANGE, 0},
        {"-99999999999999999999999999", -1, 1, 10, NUMBER_OUT_OF_RANGE, 0},
        {"", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"-", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {" 7", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"7 ", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"5x", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"1e3", 0, 9999, 10, NUMBER_NOT_WHOLE, 0},
        {"2.0", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"abc", 0, 9, 10, NUMBER_NOT_WHOLE, 0},
        {"99999999999999999999999x", 0, 9, 10, NUMBER_NOT_WHOLE, 0},  // a stray character wins
        {"ff", 0, 255, 16, NUMBER_OK, 255},
        {"FF", 0, 255, 16, NUMBER_OK, 255},
        {"100", 0, 255, 16, NUMBER_OUT_OF_RANGE, 0},
        {"0x10", 0, 255, 16, NUMBER_NOT_WHOLE, 0},
        {"zz", 0, 255, 16, NUMBER_NOT_WHOLE, 0},
        {"12", 0, 99, 8, NUMBER_NOT_WHOLE, 0},  // only bases 10 and 16
    };
    for (const Case& c : cases) {
        // -777 marks the output as untouched, since a read that fails must leave it as it was.
        long long v = -777;
        EXPECT_EQ(number_read(c.text, c.lo, c.hi, &v, c.base), c.want) << c.text;
        EXPECT_EQ(v, c.want == NUMBER_OK ? c.value : -777) << c.text;  // untouched unless read
    }
    // A null text is NOT_WHOLE. A null output pointer is allowed, and the result is still
    // reported.
    EXPECT_EQ(number_read(nullptr, 0, 9, nullptr), NUMBER_NOT_WHOLE);
    EXPECT_EQ(number_read("3", 0, 9, nullptr), NUMBER_OK);
}

}  // namespace
