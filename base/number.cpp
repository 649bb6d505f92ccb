/*
 * Reads an optionally signed whole number in base 10 or 16, checking every character, and compares
 * it with lo..hi only after the last digit.
 */
#include "base/number.h"

static int digit_value(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = 10 + (c - 'a');
    else if (c >= 'A' && c <= 'F') d = 10 + (c - 'A');
    return d >= 0 && d < base ? d : -1;
}

NumberRead number_read(const char* text, long long lo, long long hi, long long* out, int base) {
    if (!text || (base != 10 && base != 16)) return NUMBER_NOT_WHOLE;
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (digit_value(*p, base) < 0) return NUMBER_NOT_WHOLE;
    const long long cap = 100000000000000000LL;  // 10^17 > 16^14
    long long v = 0;
    bool over = false;
    for (; *p; p++) {
        int d = digit_value(*p, base);
        if (d < 0) return NUMBER_NOT_WHOLE;
        // Once v passes cap the remaining characters are only checked as digits; v*base+d from at
        // most 10^17 stays far below 2^63, so the sum never overflows.
        if (!over) {
            v = v * base + d;
            if (v > cap) over = true;
        }
    }
    if (over) return NUMBER_OUT_OF_RANGE;
    if (negative) v = -v;
    if (v < lo || v > hi) return NUMBER_OUT_OF_RANGE;
    if (out) *out = v;
    return NUMBER_OK;
}
