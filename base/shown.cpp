/*
 * Escapes each control byte of a message's text as \x and two hex digits, keeping every other byte
 * as it is.
 */
#include "base/shown.h"

static bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::string shown_bytes(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char c = (unsigned char)ch;
        if (!is_control(c)) {
            out += ch;
            continue;
        }
        out += "\\x";
        // High nibble first: 0x1B gives \x1b.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string shown_bytes(const char* text) { return text ? shown_bytes(std::string_view(text)) : std::string(); }
