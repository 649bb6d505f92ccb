// Test helpers for the debug server: a loopback socket client, a strict JSON
// checker and a field picker for reply lines.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/loopback.h"

// Loops because send may take only part of the buffer. MSG_NOSIGNAL makes a closed peer give an
// error return instead of SIGPIPE, so the result is false. A zero-byte return also gives false. An
// empty string returns true without calling send.
inline bool dbg_send_all(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Reads whatever is available within wait_ms into buf. Returns false when
// the peer closed the connection.
inline bool dbg_read_some(int fd, std::string& buf, int wait_ms) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or a poll error returns true with buf unchanged, so "nothing yet" looks like
    // "still open". Only recv returning 0 or less reports a closed peer.
    if (poll(&p, 1, wait_ms) <= 0) return true;
    char tmp[65536];
    ssize_t n = recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf.append(tmp, static_cast<size_t>(n));
    return true;
}

// Takes complete lines out of buf.
inline std::vector<std::string> dbg_take_lines(std::string& buf) {
    std::vector<std::string> out;
    size_t nl;
    // Each newline is dropped and a "\r" before it is kept. A trailing partial line stays in buf
    // until a later read completes it.
    while ((nl = buf.find('\n')) != std::string::npos) {
        out.push_back(buf.substr(0, nl));
        buf.erase(0, nl + 1);
    }
    return out;
}

// ---- strict JSON check ----------------------------------------------------------

namespace dbg_json {
inline void ws(const char*& p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
}
inline bool value(const char*& p, int depth);
// Raw control bytes below 0x20 are refused, as strict JSON needs. After a backslash only the
// escape letter is checked.
inline bool string(const char*& p) {
    if (*p != '"') return false;
    p++;
    while (*p && *p != '"') {
        if (static_cast<unsigned char>(*p) < 0x20) return false;
        if (*p == '\\') {
            p++;
            // The !*p test is needed because strchr also finds the terminating '\0' in its set, so
            // a backslash at the end of input would otherwise pass.
            if (!strchr("\"\\/bfnrtu", *p) || !*p) return false;
        }
        p++;
    }
    if (*p != '"') return false;
    p++;
    return true;
}
// Accepts an optional minus, digits and an optional fraction. An exponent form stops at the 'e',
// and the caller then fails on it.
inline bool number(const char*& p) {
    const char* s = p;
    if (*p == '-') p++;
    if (!(*p >= '0' && *p <= '9')) return false;
    while (*p >= '0' && *p <= '9') p++;
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') p++;
    }
    return p > s;
}
inline bool value(const char*& p, int depth) {
    // Nesting deeper than 64 levels is refused, which keeps the recursion bounded on hostile
    // replies.
    if (depth > 64) return false;
    ws(p);
    if (*p == '{') {
        p++;
        ws(p);
        if (*p == '}') return ++p, true;
        for (;;) {
            ws(p);
            if (!string(p)) return false;
            ws(p);
            if (*p++ != ':') return false;
            if (!value(p, depth + 1)) return false;
            ws(p);
            // A trailing comma fails: the next pass needs a string key here, or a value in the
            // array branch, and "}" or "]" is neither.
            if (*p == ',') { p++; continue; }
            if (*p == '}') return ++p, true;
            return false;
        }
    }
    if (*p == '[') {
        p++;
        ws(p);
        if (*p == ']') return ++p, true;
        for (;;) {
            if (!value(p, depth + 1)) return false;
            ws(p);
            if (*p == ',') { p++; continue; }
            if (*p == ']') return ++p, true;
            return false;
        }
    }
    if (*p == '"') return string(p);
    // Keywords match by prefix only. For "trueX", p stops at X and the enclosing check then fails
    // there.
    if (!strncmp(p, "true", 4)) return p += 4, true;
    if (!strncmp(p, "false", 5)) return p += 5, true;
    if (!strncmp(p, "null", 4)) return p += 4, true;
    return number(p);
}
}  // namespace dbg_json

// The whole text must be exactly one value plus whitespace, so "{}{}" or a trailing newline-free
// tail of junk fails.
inline bool dbg_is_json(const std::string& s) {
    const char* p = s.c_str();
    if (!dbg_json::value(p, 0)) return false;
    dbg_json::ws(p);
    return *p == '\0';
}

// Raw text of the first member "key" (strings without their quotes); "" when
// absent.
inline std::string dbg_field(const std::string& reply, const std::string& key) {
    // Matches the compact form "key": with no space, and takes the first occurrence anywhere,
    // nested objects included. For {"id":0,"ok":true}, key "ok" gives "true". A quoted value ends
    // at the next quote. An unquoted one ends at , } or ], or at the end of the text.
    std::string pat = "\"" + key + "\":";
    size_t at = reply.find(pat);
    if (at == std::string::npos) return "";
    at += pat.size();
    if (reply[at] == '"') {
        size_t end = reply.find('"', at + 1);
        return reply.substr(at + 1, end - at - 1);
    }
    size_t end = reply.find_first_of(",}]", at);
    return reply.substr(at, end - at);
}
