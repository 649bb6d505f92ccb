// The program's one reader of whole numbers typed by a user: command-line
// options, and any other text that names a count, a port or an address.
//
// The text is the whole number and nothing else: an optional sign (+ or -)
// and at least one digit of the base (10 or 16, either case), no blanks, no
// trailing characters. However many digits it has, the reading cannot
// overflow: past 10^17 (or 16^15) it is out of every range a caller asks for.
#pragma once

enum NumberRead {
    NUMBER_OK = 0,
    NUMBER_NOT_WHOLE,     // empty, a blank, a stray character, no digit
    NUMBER_OUT_OF_RANGE,  // a whole number outside lo..hi
};

// Reads text as a whole number in lo..hi (lo and hi within +-10^17); the
// value into *out (when given) only when NUMBER_OK.
NumberRead number_read(const char* text, long long lo, long long hi, long long* out, int base = 10);
