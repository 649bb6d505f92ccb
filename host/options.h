// The command line's one option table. The runner and the per-game layer
// each contribute a table of their options; one scan reads every word after
// the cartridge path against them:
//   - an option is its exact name; one that takes a value takes the next
//     word, whatever it looks like;
//   - a number is read by base/number.h: a whole decimal number within the
//     option's range, nothing else;
//   - a text whose option keeps it in a buffer of its own has a longest
//     length (hi above 0), and a longer one is refused, never cut;
//   - a missing value, a text too long, or a number that is not whole or not
//     in range, refuses the command line with a message on standard error;
//   - any other word draws a warning naming it and is ignored.
// Every word is looked at: there is no limit on their count or length.
#pragma once

#include <cstdio>

enum class OptionValue { None, Text, Number };

struct Option {
    const char* name;       // "--smoke"
    OptionValue value;      // what follows it
    long long lo, hi;       // the range of a number; a text's longest length (hi > 0)
    const char* value_name; // "N", "FILE" (usage text)
    const char* help;       // one line of usage text
    // Called with the value (null for None) and, for a number, its value.
    void (*handler)(const char* text, long long number);
};

struct OptionTable {
    const Option* options;
    int count;
};

// Reads argv[first..argc-1] against the tables, calling each option's
// handler in order. 1 when the command line is accepted, 0 when it was
// refused (the reason printed on standard error, prefixed by `who`).
int options_scan(const OptionTable* tables, int ntables, int argc, char** argv, int first, const char* who);

// 1 when one of the words, read as options_scan reads them, is the option
// `name` (a value of another option does not count). Calls no handler.
int options_given(const OptionTable* tables, int ntables, int argc, char** argv, int first, const char* name);

// The usage lines of the tables' options ("  --smoke N   ...").
void options_print_usage(const OptionTable* tables, int ntables, FILE* out);
