/*
 * Matches command-line words against one or more option tables by exact, case-sensitive name, the
 * first table holding a name winning. options_scan walks the words in order and runs each matched
 * option's handler once its value passes the check. options_given only looks for one option and
 * runs no handler. options_print_usage lists every table's options with their value words and
 * help.
 */
#include "host/options.h"

#include <cstring>
#include <string>

#include "base/number.h"
#include "base/shown.h"

static const Option* find_option(const OptionTable* tables, int ntables, const char* word) {
    for (int t = 0; t < ntables; t++)
        for (int i = 0; i < tables[t].count; i++)
            if (strcmp(tables[t].options[i].name, word) == 0) return &tables[t].options[i];
    return nullptr;
}

int options_scan(const OptionTable* tables, int ntables, int argc, char** argv, int first, const char* who) {
    for (int i = first; i < argc; i++) {
        const char* w = argv[i];
        // Null words are skipped.
        if (!w) continue;
        const Option* o = find_option(tables, ntables, w);
        if (!o) {
            if (w[0] == '-')
                fprintf(stderr, "%s Warning: unknown option '%s' (ignored)\n", who, shown_bytes(w).c_str());
            else
                fprintf(stderr, "%s Warning: unexpected argument '%s' (ignored)\n", who, shown_bytes(w).c_str());
            // An unknown word only warns, and scanning goes on with the next word.
            continue;
        }
        if (o->value == OptionValue::None) {
            o->handler(nullptr, 0);
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // A missing or rejected value stops the scan with 0; handlers of the options before it
        // have already run.
        if (!value) {
            fprintf(stderr, "%s option '%s' needs a value (%s)\n", who, w, o->value_name);
            return 0;
        }
        // The next word is taken as the value even when it starts with - and looks like another
        // option.
        i++;
        long long number = 0;
        if (o->value == OptionValue::Number) {
            NumberRead r = number_read(value, o->lo, o->hi, &number);
            if (r == NUMBER_NOT_WHOLE) {
                fprintf(stderr, "%s %s: '%s' is not a whole number (%lld to %lld)\n", who, w,
                        shown_bytes(value).c_str(), o->lo, o->hi);
                return 0;
            }
            if (r == NUMBER_OUT_OF_RANGE) {
                fprintf(stderr, "%s %s: %s is out of range (%lld to %lld)\n", who, w, shown_bytes(value).c_str(), o->lo,
                        o->hi);
                return 0;
            }
        } else if (o->hi > 0 && strlen(value) > (size_t)o->hi) {
            fprintf(stderr, "%s %s: the %s is %zu characters long, more than the %lld it may have: %s...\n", who, w,
                    o->value_name, strlen(value), o->hi, shown_bytes(std::string_view(value).substr(0, 40)).c_str());
            return 0;
        }
        // number stays 0 for a text value.
        o->handler(value, number);
    }
    return 1;
}

int options_given(const OptionTable* tables, int ntables, int argc, char** argv, int first, const char* name) {
    for (int i = first; i < argc; i++) {
        if (!argv[i]) continue;
        const Option* o = find_option(tables, ntables, argv[i]);
        if (!o) continue;
        if (strcmp(o->name, name) == 0) return 1;
        // The word after a valued option is skipped as its value, so that word is never itself
        // taken for name.
        if (o->value != OptionValue::None) i++;
    }
    return 0;
}

void options_print_usage(const OptionTable* tables, int ntables, FILE* out) {
    for (int t = 0; t < ntables; t++)
        for (int i = 0; i < tables[t].count; i++) {
            const Option& o = tables[t].options[i];
            std::string head = o.name;
            if (o.value != OptionValue::None) head += std::string(" ") + o.value_name;
            // The name with its value word is padded to 22 columns; a longer head pushes its help
            // text to the right.
            fprintf(out, "  %-22s %s\n", head.c_str(), o.help);
        }
}
