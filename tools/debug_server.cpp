// Debug server transport: the listening socket on 127.0.0.1, the one client,
// request framing, the field reader, the command table and reply sending.
#include "tools/debug_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#endif

#include "runtime/hooks.h"
#include "base/json.h"
#include "tools/debug_internal.h"
#include "tools/tool_hooks.h"

namespace {

struct DebugCommand {
    const char* name;
    const char* summary;
    DebugHandler handler;
};

const DebugCommand s_commands[] = {
    {"ping", "no-op connectivity check; returns ok", handle_ping},
    {"help", "list all built-in commands with one-line summaries", handle_help},
    {"frame", "current frame number and innermost translated routine", handle_frame},
    {"get_registers", "current 6502 register state (A/X/Y/S/P + flags + bank + frame)", handle_get_registers},
    {"read_ram", "read len bytes (1-256) from addr: RAM, SRAM $6000-$7FFF, NT $2000, palette $3F00, OAM $FE00",
     handle_read_ram},
    {"dump_ram", "dump len bytes (default 256, up to 8192) from addr as hex, 256 per line", handle_dump_ram},
    {"write_ram", "write a byte to RAM (debug poke)", handle_write_ram},
    {"read_ppu", "read len bytes (1-256) from PPU address space (CHR/NT/palette)", handle_read_ppu},
    {"mapper_state", "current bank, mapper type, mirror mode, MMC3 register snapshot", handle_mapper_state},
    {"read_frame_ram", "read RAM/SRAM/CHR/NT/PAL from a specific historical frame in the ring", handle_read_frame_ram},
    {"restore_frame", "rewind: restore RAM+PPU+CPU from a historical frame snapshot", handle_restore_frame},
    {"set_input", "hold player 1 buttons (hex byte) until clear_input", handle_set_input},
    {"press", "hold player 1 buttons (decimal) for N frames (field frames, default 1), then release", handle_press},
    {"clear_input", "clear all input overrides", handle_clear_input},
    {"pause", "pause execution", handle_pause},
    {"continue", "resume after pause", handle_continue},
    {"step", "step one frame while paused", handle_step},
    {"run_to_frame", "resume and pause at a specific frame number", handle_run_to_frame},
    {"history", "ring-buffer span: oldest, newest, capacity", handle_history},
    {"get_frame", "get a single historical frame record (CPU+PPU+mapper+input)", handle_get_frame},
    {"frame_range", "get a contiguous span of historical frame records", handle_frame_range},
    {"frame_timeseries", "registers, scroll, bank and buttons across a range of frames", handle_frame_timeseries},
    {"first_failure", "verify mode: first frame where native diverged from oracle", handle_first_failure},
    {"ppu_state", "PPU registers + sprite-0 split state + render-IRQ diagnostics", handle_ppu_state},
    {"watchdog_status", "watchdog: triggered flag, frame and stack dump of its last firing", handle_watchdog_status},
    {"call_stack", "current recompile-stack (function-name shadow stack); main loops never pop", handle_call_stack},
    {"dispatch_miss_info", "FIRST CHECK FOR STUCK GAMES: count + ring of call_by_address misses",
     handle_dispatch_miss_info},
    {"quit", "shut down the runner", handle_quit},
    {"screenshot", "save the current framebuffer to a file", handle_screenshot},
    {"scroll_trace", "last 64 writes to $2005 (PPU scroll)", handle_scroll_trace},
    {"frame_diff", "one frame's verify divergences, or the memory differences of frame and frame_b", handle_frame_diff},
    {"read_nametable", "read tiles from a specific nametable", handle_read_nametable},
    {"read_oam", "decoded OAM (64 sprites: x/y/tile/attr/visible)", handle_read_oam},
    {"read_palette", "current 32-byte palette (universal + 4 BG + 4 SPR groups)", handle_read_palette},
    {"memory_diff", "diff CURRENT g_ram/nt/pal/oam vs a historical frame; region=ram|nt|pal|oam|all",
     handle_memory_diff},
    {"read_chr", "read CHR ROM/RAM bytes", handle_read_chr},
    {"scroll_info", "decoded Loopy v/t scroll registers + fine-X", handle_scroll_info},
    {"dump_nametables", "dump all 4 nametables as raw hex, with the mirroring mode", handle_dump_nametables},
    {nullptr, nullptr, nullptr},
};

// How long a shutdown waits for replies still on their way.
constexpr int SHUTDOWN_DRAIN_MS = 1000;
// Connections the listener holds until a turn takes them: room for a crowd
// of other users' connection attempts, so that the user's own still finds a
// place (the system may hold it to less).
constexpr int LISTEN_BACKLOG = SOMAXCONN;
// Connections one turn takes at most: each costs a look-up in the socket
// table, and a crowd of them must not hold up the frame.
constexpr int ACCEPTS_PER_TURN = 128;
// Past this many connections a turn takes no more once it has spent
// ACCEPT_TURN_NS on them; up to it the turn goes on whatever the time, so
// that a crowd in front of the user's own connection is worked through
// within a few turns however slow the look-ups are.
constexpr int ACCEPTS_BEFORE_TURN_TIME = 16;
constexpr int64_t ACCEPT_TURN_NS = 2000000;
// The first refusals of a server's run are written to standard error one
// line each; later ones are counted and reported in one line once
// REFUSAL_REPORT_NS has passed since the first one counted (and at
// shutdown), naming up to REFUSAL_UIDS_NAMED uids.
constexpr int REFUSALS_IN_FULL = 5;
constexpr int64_t REFUSAL_REPORT_NS = int64_t{10} * 1000000000;
constexpr int REFUSAL_UIDS_NAMED = 8;

int s_port = DEBUG_SERVER_DEFAULT_PORT;
int s_listen_fd = -1;
int s_client_fd = -1;
// Clients taken in the run (a turn that takes one reads from it from the
// next turn on).
uint64_t s_clients_taken = 0;
char s_recv_buf[DEBUG_RECV_BUF_SIZE];
int s_recv_len = 0;
// Set after an over-long line was cut: the rest of it, up to its newline, is
// dropped as it arrives.
int s_discarding = 0;

void set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Output the client has not taken yet. Replies go out without waiting: what
// the socket does not take at once waits here, in order, and is handed on at
// the next poll. A client that stops reading can thus hold no more than
// s_out_limit bytes (besides what the system buffers hold); past that it is
// dropped and the game goes on.
std::string s_out;
size_t s_out_head = 0;  // s_out[0, s_out_head) is sent
size_t s_out_limit = DEBUG_OUT_LIMIT;
// Reply bytes made since the current poll began handling requests.
size_t s_poll_reply_bytes = 0;

size_t out_waiting() { return s_out.size() - s_out_head; }

void out_clear() {
    s_out.clear();
    s_out.shrink_to_fit();
    s_out_head = 0;
}

void drop_client();

// Sends what the socket takes without waiting. MSG_NOSIGNAL: a vanished
// client must not end the game through SIGPIPE. `more`: further pieces of the
// same line follow (MSG_MORE keeps a reply in as few packets as possible).
// Returns the bytes taken, or -1 after a hard error (the connection is gone).
ssize_t send_now(const char* data, size_t len, int more) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = send(s_client_fd, data + done, len - done, MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return -1;
    }
    return static_cast<ssize_t>(done);
}

// Hands waiting output to the socket. Returns 0 when the client was dropped.
int out_flush() {
    if (s_client_fd < 0) return 0;
    if (out_waiting() == 0) return 1;
    ssize_t n = send_now(s_out.data() + s_out_head, out_waiting(), 0);
    if (n < 0) {
        fprintf(stderr, "[debug] send error %d, dropping client\n", errno);
        drop_client();
        return 0;
    }
    s_out_head += static_cast<size_t>(n);
    if (s_out_head == s_out.size()) {
        out_clear();
    } else if (s_out_head >= 65536 && s_out_head >= s_out.size() / 2) {
        s_out.erase(0, s_out_head);
        s_out_head = 0;
    }
    return 1;
}

// Sends or queues len bytes for the client.
void out_write(const char* data, size_t len, int more) {
    if (s_client_fd < 0 || len == 0) return;
    if (out_waiting() > 0 && !out_flush()) return;
    if (out_waiting() == 0) {
        ssize_t n = send_now(data, len, more);
        if (n < 0) {
            fprintf(stderr, "[debug] send error %d, dropping client\n", errno);
            drop_client();
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
        if (len == 0) return;
    }
    if (out_waiting() + len > s_out_limit) {
        fprintf(stderr, "[debug] Client is not reading its replies (%zu bytes waiting), dropping client\n",
                out_waiting() + len);
        drop_client();
        return;
    }
    s_out.append(data, len);
}

// Sends text and a newline to the client.
void send_line(const char* text, size_t len) {
    if (s_client_fd < 0) return;
    s_poll_reply_bytes += len + 1;
    out_write(text, len, 1);
    out_write("\n", 1, 0);
}

// Waits up to ms milliseconds for the waiting output to leave (the client
// is about to be closed).
void out_drain(int ms) {
    while (s_client_fd >= 0 && out_waiting() > 0 && ms > 0) {
        pollfd p{s_client_fd, POLLOUT, 0};
        if (poll(&p, 1, 10) < 0 && errno != EINTR) break;
        if (!out_flush()) break;
        ms -= 10;
    }
}

void drop_client() {
    if (s_client_fd >= 0) close(s_client_fd);
    s_client_fd = -1;
    out_clear();
    s_recv_len = 0;
    s_recv_buf[0] = '\0';
    s_discarding = 0;
    debug_control_on_disconnect();
}

// Drops the client when a receive from it returned n and so showed it gone:
// its end closed with everything it sent read (0), or the connection broken.
// Returns 1 when it was dropped.
int drop_if_gone(ssize_t n) {
    if (n == 0) {
        fprintf(stderr, "[debug] Client disconnected\n");
        drop_client();
        return 1;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fprintf(stderr, "[debug] recv error %d, dropping client\n", errno);
        drop_client();
        return 1;
    }
    return 0;
}

int starts_with(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// A line that a web browser could have sent to this port: a request line
// ("GET / HTTP/1.1") or a header line ("Host: 127.0.0.1:4370").
int looks_like_http(const char* line) {
    // No HTTP request or header line can begin with '{' (not a token
    // character), so JSON requests are never mistaken for one.
    if (line[0] == '{') return 0;
    static const char* const METHODS[] = {"GET ",   "POST ",    "PUT ",   "HEAD ", "OPTIONS ", "DELETE ",
                                          "PATCH ", "CONNECT ", "TRACE ", "PRI ",  nullptr};
    for (int i = 0; METHODS[i]; i++)
        if (starts_with(line, METHODS[i])) return 1;
    if (strstr(line, "HTTP/")) return 1;
    // Header: a token of letters, digits and '-' followed directly by ':'.
    // JSON requests start with '{' and bare command words have no ':'.
    const char* p = line;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '-') p++;
    return p != line && *p == ':';
}

void handle_request(const char* line) {
    char name[64];
    if (!json_get_str(line, "cmd", name, sizeof name)) {
        size_t n = strnlen(line, sizeof name - 1);
        memcpy(name, line, n);
        name[n] = '\0';
        while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\r')) name[--n] = '\0';
    }
    int id = 0;
    char idbuf[JSON_REQUEST_VALUE_MAX + 1];
    if (json_get_str(line, "id", idbuf, sizeof idbuf)) {
        int64_t v = 0;
        if (!debug_parse_dec(idbuf, &v)) {
            debug_send_error(0, "id out of range");
            return;
        }
        id = static_cast<int>(v);
    }

    if (tools_game_command(name, id, line)) return;

    for (const DebugCommand* c = s_commands; c->name; c++) {
        if (strcmp(c->name, name) == 0) {
            c->handler(id, line);
            return;
        }
    }
    debug_send_error(id, "unknown command (try 'help' for the full command list)");
}

// Handles the complete lines held in the receive buffer, in order, until
// their replies pass the poll's budget; the rest stay held. Returns 0 when
// the client was dropped on the way.
int handle_held_lines() {
    s_poll_reply_bytes = 0;
    for (;;) {
        if (s_poll_reply_bytes >= DEBUG_POLL_REPLY_BUDGET) return 1;
        char* nl = static_cast<char*>(memchr(s_recv_buf, '\n', static_cast<size_t>(s_recv_len)));
        if (!nl) return 1;
        int consumed = static_cast<int>(nl - s_recv_buf) + 1;
        size_t len = static_cast<size_t>(consumed - 1);
        *nl = '\0';
        if (len > 0 && nl[-1] == '\r') nl[-1] = '\0', len--;
        // The handler may send, poll again (quit exits), or the client may be
        // dropped; work on a copy so the buffer can move underneath.
        char line[DEBUG_RECV_BUF_SIZE];
        memcpy(line, s_recv_buf, static_cast<size_t>(consumed));
        memmove(s_recv_buf, s_recv_buf + consumed, static_cast<size_t>(s_recv_len - consumed));
        s_recv_len -= consumed;
        s_recv_buf[s_recv_len] = '\0';
        if (len == 0) continue;
        // A NUL would end the line early for every reader below.
        if (memchr(line, '\0', len)) {
            debug_send_error(0, "request line holds a NUL byte");
            continue;
        }
        if (looks_like_http(line)) {
            debug_send_error(0, "HTTP requests are not served; connection closed");
            fprintf(stderr, "[debug] HTTP-looking request refused, dropping client\n");
            drop_client();
            return 0;
        }
        handle_request(line);
        if (s_client_fd < 0) return 0;
    }
}

}  // namespace

// --- reply helpers ------------------------------------------------------------------

JsonValue debug_reply(int id) {
    JsonValue v = JsonValue::object();
    v["id"] = id;
    v["ok"] = true;
    return v;
}

void debug_send_json(const JsonValue& v) {
    if (s_client_fd < 0) return;
    // Texts come from requests, paths and routine names: bytes that are not
    // UTF-8 go out as U+FFFD, so the line is JSON whatever they hold.
    const std::string line = v.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    send_line(line.data(), line.size());
}

void debug_send_error(int id, const char* text) {
    JsonValue v = JsonValue::object();
    v["id"] = id;
    v["ok"] = false;
    v["error"] = text ? text : "";
    debug_send_json(v);
}

void debug_send_ok(int id) { debug_send_json(debug_reply(id)); }

std::string debug_hex(const uint8_t* bytes, size_t n) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (size_t i = 0; i < n; i++) {
        out[2 * i] = DIGITS[bytes[i] >> 4];
        out[2 * i + 1] = DIGITS[bytes[i] & 15];
    }
    return out;
}

std::string debug_hex_num(uint64_t v, int digits, const char* prefix) {
    char text[40];
    snprintf(text, sizeof text, "%s%0*llX", prefix, digits, static_cast<unsigned long long>(v));
    return text;
}

// --- field readers --------------------------------------------------------------------

int debug_parse_dec(const char* s, int64_t* out) {
    const char* p = s;
    int neg = 0;
    if (*p == '-' || *p == '+') neg = (*p++ == '-');
    int64_t v = 0;
    bool big = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (!big) v = v * 10 + (*p - '0');
        if (v > INT64_C(1) << 40) big = true;
    }
    // A number written with an exponent ("1e+23", as the JSON reader gives
    // an unquoted number too large for 64 bits) means its whole value.
    if (p > s && (*p == 'e' || *p == 'E' || (*p == '.' && strpbrk(p, "eE")))) {
        char* end = nullptr;
        double d = strtod(s, &end);
        if (end && end > p) {
            if (!(d >= static_cast<double>(INT32_MIN) && d <= static_cast<double>(INT32_MAX))) return 0;
            *out = static_cast<int64_t>(d);
            return 1;
        }
    }
    if (neg) v = -v;
    if (big || v < INT32_MIN || v > INT32_MAX) return 0;
    *out = v;
    return 1;
}

int debug_parse_hex(const char* s, uint32_t* out) {
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    // Every character must be a digit: "zz", "-1" or "" are no address.
    if (!*s) return 0;
    uint64_t v = 0;
    for (; *s; s++) {
        int d;
        if (*s >= '0' && *s <= '9')
            d = *s - '0';
        else if (*s >= 'a' && *s <= 'f')
            d = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'F')
            d = *s - 'A' + 10;
        else
            return 0;
        v = (v << 4) | static_cast<uint64_t>(d);
        if (v > UINT32_MAX) return 0;
    }
    *out = static_cast<uint32_t>(v);
    return 1;
}

namespace {

// A field's value text (up to the longest value a request may hold).
const char* field_text(const char* line, const char* key, char (&buf)[JSON_REQUEST_VALUE_MAX + 1]) {
    return json_get_str(line, key, buf, static_cast<int>(sizeof buf));
}

int refuse(int id, const char* key) {
    char text[96];
    snprintf(text, sizeof text, "%.40s out of range", key);
    debug_send_error(id, text);
    return FIELD_REFUSED;
}

}  // namespace

int debug_field_dec(int id, const char* line, const char* key, int64_t* out) {
    char buf[JSON_REQUEST_VALUE_MAX + 1];
    if (!field_text(line, key, buf)) return FIELD_ABSENT;
    int64_t v = 0;
    if (!debug_parse_dec(buf, &v)) return refuse(id, key);
    *out = v;
    return FIELD_OK;
}

int debug_field_hex(int id, const char* line, const char* key, uint32_t* out, uint32_t max) {
    char buf[JSON_REQUEST_VALUE_MAX + 1];
    if (!field_text(line, key, buf)) return FIELD_ABSENT;
    uint32_t v = 0;
    if (!debug_parse_hex(buf, &v)) {
        const char* p = buf[0] == '0' && (buf[1] == 'x' || buf[1] == 'X') ? buf + 2 : buf;
        // Only hexadecimal digits, and too many of them: out of range.
        if (*p && strspn(p, "0123456789abcdefABCDEF") == strlen(p)) return refuse(id, key);
        char text[96];
        snprintf(text, sizeof text, "%.40s is not a hexadecimal number", key);
        debug_send_error(id, text);
        return FIELD_REFUSED;
    }
    if (v > max) return refuse(id, key);
    *out = v;
    return FIELD_OK;
}

int debug_field_frame(int id, const char* line, int64_t* frame) {
    *frame = -1;
    int got = debug_field_dec(id, line, "frame", frame);
    if (got == FIELD_REFUSED) return 0;
    if (got == FIELD_ABSENT || *frame < 0) {
        debug_send_error(id, "missing frame");
        return 0;
    }
    return 1;
}

int debug_field_addr_len(int id, const char* line, uint32_t* addr, int* len, int def_len, int max_len) {
    *addr = 0;
    int got = debug_field_hex(id, line, "addr", addr);
    if (got == FIELD_REFUSED) return 0;
    if (got == FIELD_ABSENT) {
        debug_send_error(id, "missing addr");
        return 0;
    }
    int64_t n = def_len;
    if (debug_field_dec(id, line, "len", &n) == FIELD_REFUSED) return 0;
    *len = static_cast<int>(n < 1 ? 1 : (n > max_len ? max_len : n));
    return 1;
}

const char* debug_command_name(int n) {
    int count = static_cast<int>(sizeof s_commands / sizeof s_commands[0]) - 1;
    return n >= 0 && n < count ? s_commands[n].name : nullptr;
}

// The fields of a request line as the one JSON reader gives them. The server
// asks for several fields of the same line in a row, so the last line read is
// kept.
const JsonValue* request_fields(const char* text) {
    static std::string s_line;
    static JsonValue s_fields;
    static bool s_valid = false;
    if (!s_valid || s_line != text) {
        JsonRead r = json_read_request(text);
        s_valid = r.status == JsonStatus::Ok && r.value.is_object();
        s_line = text;
        s_fields = s_valid ? std::move(r.value) : JsonValue();
    }
    return s_valid ? &s_fields : nullptr;
}

char* json_get_str(const char* text, const char* key, char* out, int size) {
    if (!text || !key || !out || size <= 0) return nullptr;
    const JsonValue* fields = request_fields(text);
    if (!fields) return nullptr;
    auto it = fields->find(key);
    if (it == fields->end()) return nullptr;
    std::string value = json_text(*it);
    size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size() : static_cast<size_t>(size - 1);
    memcpy(out, value.data(), n);
    out[n] = '\0';
    return out;
}

int debug_field_text(const char* line, const char* key, std::string* out) {
    const JsonValue* fields = request_fields(line);
    if (!fields) return 0;
    auto it = fields->find(key);
    if (it == fields->end()) return 0;
    *out = json_text(*it);
    return 1;
}

// --- server -------------------------------------------------------------------------------

namespace {
void refusals_restart();
void report_refusals(bool due);
}  // namespace

void debug_server_init(int port) {
    runtime_set_pause_request(debug_server_request_pause);
    // The first refusals of each start are written in full; those counted
    // and not yet reported are reported when the server shuts down, or when
    // the program ends without that.
    refusals_restart();
    static const bool reported_at_exit = atexit([] { report_refusals(false); }) == 0;
    (void)reported_at_exit;
    if (port > 0) s_port = port;
    // A second start replaces the listening socket rather than leaking it.
    if (s_listen_fd >= 0) {
        close(s_listen_fd);
        s_listen_fd = -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        fprintf(stderr, "[debug] Failed to create socket\n");
        return;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(s_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, LISTEN_BACKLOG) < 0) {
        // The reason matters: a port another program holds means a client on
        // it reaches that program, not this one.
        const int err = errno;
        fprintf(stderr, "[debug] Failed to bind port %d: %s\n", s_port, strerror(err));
        close(fd);
        s_listen_fd = -1;
        return;
    }
    set_nonblocking(fd);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    s_listen_fd = fd;
    // Without the ring requests are still served, but nothing is recorded.
    if (!debug_ring_alloc()) return;
    debug_ring_reset_count();
    fprintf(stderr, "[debug] TCP server listening on 127.0.0.1:%d\n", s_port);
}

namespace {

int64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Bytes read from refused connections: in all, and still allowed in this
// turn.
uint64_t s_refused_bytes = 0;
size_t s_turn_read_left = DEBUG_REFUSED_READ_PER_TURN;

// Tells a client in the protocol's error form why it is not served, and
// closes the connection.
void refuse_client(int fd, const char* text) {
    JsonValue v = JsonValue::object();
    v["id"] = 0;
    v["ok"] = false;
    v["error"] = text;
    const std::string line = v.dump() + "\n";
    (void)!send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // What it sent already is read away first, up to the bounds: closing
    // over unread bytes would reset the connection before the reply is
    // read. A client that has sent more (or sends on) is reset at once: it
    // must not keep the turn reading.
    shutdown(fd, SHUT_WR);
    const size_t allowed = s_turn_read_left < DEBUG_REFUSED_READ_MAX ? s_turn_read_left : DEBUG_REFUSED_READ_MAX;
    char sink[4096];
    size_t got = 0;
    while (got < allowed) {
        const size_t want = allowed - got < sizeof sink ? allowed - got : sizeof sink;
        ssize_t n = recv(fd, sink, want, MSG_DONTWAIT);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    const bool more = got >= allowed && recv(fd, sink, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    s_refused_bytes += got;
    s_turn_read_left -= got;
    if (more) {
        linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(fd);
}

// Why a connection was refused.
enum class Refusal { OwnerUnknown, OtherUser, SecondClient };

// Refusals past the first few of the run, counted since the last report.
struct RefusalCount {
    long uid;
    uint64_t n;
};
struct RefusalLog {
    int in_full = 0;  // written one line each in this run
    uint64_t counted = 0;
    int64_t since_ns = 0;  // when the first of the counted ones came
    uint64_t owner_unknown = 0, second_client = 0, other_uids = 0;
    RefusalCount uids[REFUSAL_UIDS_NAMED] = {};
    int named = 0;
};
RefusalLog s_refusals;
// The interval between reports (REFUSAL_REPORT_NS; tests shorten it).
int64_t s_refusal_report_ns = REFUSAL_REPORT_NS;

// Writes the refusals counted so far in one line: when `due` only, once
// the interval has passed since the first of them.
void report_refusals(bool due) {
    RefusalLog& r = s_refusals;
    if (r.counted == 0) return;
    const int64_t span = monotonic_ns() - r.since_ns;
    if (due && span < s_refusal_report_ns) return;
    std::string parts;
    auto part = [&](uint64_t n, const std::string& what) {
        if (n == 0) return;
        parts += (parts.empty() ? " " : ", ") + std::to_string(n) + " " + what;
    };
    for (int i = 0; i < r.named; i++) part(r.uids[i].n, "of uid " + std::to_string(r.uids[i].uid));
    part(r.other_uids, "of other uids");
    part(r.second_client, "second clients");
    part(r.owner_unknown, "whose owner cannot be found");
    const long long secs = span <= 0 ? 1 : (span + 999999999) / 1000000000;
    fprintf(stderr, "[debug] %llu more clients were refused in the last %lld s:%s\n",
            static_cast<unsigned long long>(r.counted), secs, parts.c_str());
    const int in_full = r.in_full;
    r = RefusalLog{};
    r.in_full = in_full;
}

// Reports what is counted, and writes the next refusals in full again.
void refusals_restart() {
    report_refusals(false);
    s_refusals = RefusalLog{};
}

// Says on standard error that a client was refused: the first few in full,
// the rest in the reports.
void log_refusal(Refusal why, long owner) {
    RefusalLog& r = s_refusals;
    if (r.in_full < REFUSALS_IN_FULL) {
        r.in_full++;
        if (why == Refusal::OwnerUnknown)
            fprintf(stderr, "[debug] A client was refused: the owner of its socket cannot be found\n");
        else if (why == Refusal::OtherUser)
            fprintf(stderr, "[debug] A client of uid %ld was refused (the server serves only uid %u)\n", owner,
                    static_cast<unsigned>(geteuid()));
        else
            fprintf(stderr, "[debug] A second client was refused (one is connected)\n");
        if (r.in_full == REFUSALS_IN_FULL)
            fprintf(stderr, "[debug] Further refusals are counted and reported every %lld s\n",
                    static_cast<long long>(REFUSAL_REPORT_NS / 1000000000));
        return;
    }
    if (r.counted++ == 0) r.since_ns = monotonic_ns();
    if (why == Refusal::OwnerUnknown) {
        r.owner_unknown++;
        return;
    }
    if (why == Refusal::SecondClient) {
        r.second_client++;
        return;
    }
    for (int i = 0; i < r.named; i++)
        if (r.uids[i].uid == owner) {
            r.uids[i].n++;
            return;
        }
    if (r.named < REFUSAL_UIDS_NAMED)
        r.uids[r.named++] = {owner, 1};
    else
        r.other_uids++;
}

// What a table lookup gives when the client's end is there but no process
// holds it any more: its owner cannot be known.
constexpr long OWNER_GONE = -2;

// Whether a table entry for the client's end names who holds it. An end that
// no process holds (closed, or its process gone) has no inode, and the uid
// the table shows for it is no one's: 0, or whoever created it once. The
// connection must be open too: established, or closed for sending only (a
// client that has sent its requests and still reads the replies).
bool held_and_open(unsigned state, unsigned long inode) {
    return inode != 0 && (state == TCP_ESTABLISHED || state == TCP_FIN_WAIT1 || state == TCP_FIN_WAIT2);
}

#ifdef __linux__
// NLMSG_OK without its comparison of a signed length with an unsigned one.
bool netlink_ok(const nlmsghdr* h, int len) {
    return len >= static_cast<int>(sizeof(nlmsghdr)) && h->nlmsg_len >= sizeof(nlmsghdr) &&
           h->nlmsg_len <= static_cast<unsigned>(len);
}

// The owner of the client's socket as the kernel's socket table gives it
// (sock_diag): the TCP socket whose own address is the connection's peer and
// whose peer is this end. -1 when it is not found, OWNER_GONE when no
// process holds it.
long diag_owner(const sockaddr_in& peer, const sockaddr_in& self) {
    int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return -1;
    // The kernel answers while the request is sent; the wait is a bound only.
    timeval tv{0, 200000};
    setsockopt(nl, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    struct {
        nlmsghdr head;
        inet_diag_req_v2 req;
    } msg;
    memset(&msg, 0, sizeof msg);
    msg.head.nlmsg_len = sizeof msg;
    msg.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    msg.head.nlmsg_flags = NLM_F_REQUEST;
    msg.head.nlmsg_seq = 1;
    msg.req.sdiag_family = AF_INET;
    msg.req.sdiag_protocol = IPPROTO_TCP;
    msg.req.idiag_states = ~0u;
    msg.req.id.idiag_sport = peer.sin_port;
    msg.req.id.idiag_dport = self.sin_port;
    msg.req.id.idiag_src[0] = peer.sin_addr.s_addr;
    msg.req.id.idiag_dst[0] = self.sin_addr.s_addr;
    msg.req.id.idiag_cookie[0] = msg.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel;
    memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    long uid = -1;
    if (sendto(nl, &msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof msg)) {
        alignas(nlmsghdr) char buf[8192];
        ssize_t got = recv(nl, buf, sizeof buf, 0);
        int len = got > 0 ? static_cast<int>(got) : 0;
        for (nlmsghdr* h = reinterpret_cast<nlmsghdr*>(buf); netlink_ok(h, len); h = NLMSG_NEXT(h, len)) {
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) break;
            const inet_diag_msg* d = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            // The lookup is exact; the ports are checked all the same (they
            // sit alike for a client's IPv6 socket on a mapped address).
            if (d->id.idiag_sport == peer.sin_port && d->id.idiag_dport == self.sin_port)
                uid = held_and_open(d->idiag_state, d->idiag_inode) ? static_cast<long>(d->idiag_uid) : OWNER_GONE;
            break;
        }
    }
    close(nl);
    return uid;
}
#endif

// The same from /proc/net/tcp and tcp6, where sock_diag is not to be had:
// the line whose local address is the peer's and whose remote one is this
// end (in tcp6 as IPv4-mapped addresses), with its state and inode. -1 when
// there is none, OWNER_GONE when no process holds that end.
long proc_owner(const sockaddr_in& peer, const sockaddr_in& self) {
    char want[2][2][64];
    const sockaddr_in* ends[2] = {&peer, &self};
    for (int e = 0; e < 2; e++) {
        const unsigned addr = ends[e]->sin_addr.s_addr, port = ntohs(ends[e]->sin_port);
        snprintf(want[0][e], sizeof want[0][e], "%08X:%04X", addr, port);
        snprintf(want[1][e], sizeof want[1][e], "%08X%08X%08X%08X:%04X", 0u, 0u, static_cast<unsigned>(htonl(0xFFFF)),
                 addr, port);
    }
    static const char* const TABLES[2] = {"/proc/net/tcp", "/proc/net/tcp6"};
    for (int t = 0; t < 2; t++) {
        FILE* f = fopen(TABLES[t], "re");
        if (!f) continue;
        char line[512], local[64], remote[64];
        unsigned state = 0, uid = 0;
        unsigned long inode = 0;
        long found = -1;
        for (int n = 0; found == -1 && n < 1000000 && fgets(line, sizeof line, f); n++) {
            // sl local rem st tx_queue:rx_queue tr:when retrnsmt uid timeout inode
            if (sscanf(line, "%*s %63s %63s %x %*s %*s %*s %u %*s %lu", local, remote, &state, &uid, &inode) == 5 &&
                strcmp(local, want[t][0]) == 0 && strcmp(remote, want[t][1]) == 0)
                found = held_and_open(state, inode) ? static_cast<long>(uid) : OWNER_GONE;
        }
        fclose(f);
        if (found != -1) return found;
    }
    return -1;
}

}  // namespace

long debug_connection_owner(int fd, bool proc_table) {
    sockaddr_in peer, self;
    socklen_t plen = sizeof peer, slen = sizeof self;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &plen) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&self), &slen) != 0 || peer.sin_family != AF_INET ||
        self.sin_family != AF_INET)
        return -1;
    long uid = -1;
#ifdef __linux__
    if (!proc_table) uid = diag_owner(peer, self);
#endif
    // /proc only where the socket table could not be asked or had no entry.
    if (uid == -1) uid = proc_owner(peer, self);
    return uid >= 0 ? uid : -1;
}

namespace {

// The owner (uid) of the client's end of an accepted connection; -1 when it
// cannot be found (the system's socket table first, /proc where it fails).
long client_owner(int fd) { return debug_connection_owner(fd, false); }

// Takes one connection waiting at the listener; 0 when none was waiting. The
// server serves only the user the program runs as: a client whose socket is
// another user's (or whose owner cannot be found) is told so in the
// protocol's error form and closed. It has one client: a second one is
// refused the same way.
int accept_one() {
    int fd = accept4(s_listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return 0;
    const long owner = client_owner(fd);
    if (owner < 0) {
        refuse_client(fd, "the owner of this connection cannot be found; connection closed");
        log_refusal(Refusal::OwnerUnknown, owner);
        return 1;
    }
    if (owner != static_cast<long>(geteuid())) {
        refuse_client(fd, "this server serves only the user it runs as; connection closed");
        log_refusal(Refusal::OtherUser, owner);
        return 1;
    }
    // A client that has closed its end, all it sent read, is not the one
    // connected any more: the user's new connection (after one that timed
    // out, say) takes its place.
    if (s_client_fd >= 0) {
        char c;
        drop_if_gone(recv(s_client_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT));
    }
    if (s_client_fd >= 0) {
        refuse_client(fd, "another client is connected; connection closed");
        log_refusal(Refusal::SecondClient, owner);
        return 1;
    }
    s_client_fd = fd;
    s_clients_taken++;
    out_clear();
    // Replies are small and answer requests: do not hold them back.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    s_recv_len = 0;
    s_recv_buf[0] = '\0';
    s_discarding = 0;
    fprintf(stderr, "[debug] Client connected\n");
    return 1;
}

// Takes the connections waiting at the listener, up to the turn's bounds
// (a count, and the time after the first ACCEPTS_BEFORE_TURN_TIME): a crowd
// of other users' connections, each refused, must neither keep the user's
// own waiting behind them nor hold up the frame.
void accept_waiting() {
    s_turn_read_left = DEBUG_REFUSED_READ_PER_TURN;
    const int64_t start = monotonic_ns();
    for (int i = 1; i <= ACCEPTS_PER_TURN && accept_one(); i++)
        if (i >= ACCEPTS_BEFORE_TURN_TIME && monotonic_ns() - start >= ACCEPT_TURN_NS) break;
}

}  // namespace

void debug_server_poll() {
    if (s_listen_fd < 0) return;
    report_refusals(true);
    // One readiness check a turn for the listener and the connection
    // together: nothing else is asked of the system unless one of them has
    // something (or replies wait to leave).
    pollfd p[2] = {{s_listen_fd, POLLIN, 0}, {s_client_fd, POLLIN, 0}};
    const nfds_t count = s_client_fd >= 0 ? 2 : 1;
    if (poll(p, count, 0) < 0) return;
    const bool readable = count == 2 && (p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (p[0].revents & POLLIN) {
        const uint64_t taken = s_clients_taken;
        accept_waiting();
        // A client just taken is read from the next turn on (the next frame).
        if (s_clients_taken != taken) return;
    }
    if (s_client_fd < 0) return;
    // Replies the client has not taken yet go first.
    if (!out_flush()) return;
    if (readable && s_recv_len < DEBUG_RECV_BUF_SIZE - 1) {
        ssize_t n =
            recv(s_client_fd, s_recv_buf + s_recv_len, static_cast<size_t>(DEBUG_RECV_BUF_SIZE - 1 - s_recv_len), 0);
        if (drop_if_gone(n)) return;
        if (n > 0) {
            s_recv_len += static_cast<int>(n);
            s_recv_buf[s_recv_len] = '\0';
        }
    }
    if (s_discarding) {
        char* nl = static_cast<char*>(memchr(s_recv_buf, '\n', static_cast<size_t>(s_recv_len)));
        if (!nl) {
            s_recv_len = 0;
        } else {
            int consumed = static_cast<int>(nl - s_recv_buf) + 1;
            memmove(s_recv_buf, s_recv_buf + consumed, static_cast<size_t>(s_recv_len - consumed));
            s_recv_len -= consumed;
            s_discarding = 0;
        }
        s_recv_buf[s_recv_len] = '\0';
    }
    if (!handle_held_lines()) return;
    // A full buffer without a newline can never become a request: drop what is
    // held, answer once, and drop the rest of that line as it arrives. (Lines
    // left for the next turns are not that.)
    if (s_recv_len >= DEBUG_RECV_BUF_SIZE - 1 && !memchr(s_recv_buf, '\n', static_cast<size_t>(s_recv_len))) {
        s_recv_len = 0;
        s_recv_buf[0] = '\0';
        s_discarding = 1;
        debug_send_error(0, "request line too long");
    }
}

int debug_server_is_connected() { return s_client_fd >= 0 ? 1 : 0; }

int debug_server_is_listening() { return s_listen_fd >= 0 ? 1 : 0; }

size_t debug_server_output_waiting() { return out_waiting(); }

size_t debug_server_last_poll_reply_bytes() { return s_poll_reply_bytes; }

void debug_server_set_output_limit(size_t bytes) { s_out_limit = bytes; }

void debug_server_set_refusal_interval_for_tests(int64_t ns) {
    s_refusal_report_ns = ns < 0 ? REFUSAL_REPORT_NS : ns;
}

uint64_t debug_server_refused_bytes() { return s_refused_bytes; }

void debug_server_shutdown() {
    if (s_client_fd >= 0) {
        // The last replies (quit's among them) still get a moment to leave.
        out_drain(SHUTDOWN_DRAIN_MS);
        if (s_client_fd >= 0) close(s_client_fd);
        s_client_fd = -1;
        out_clear();
    }
    if (s_listen_fd >= 0) {
        close(s_listen_fd);
        s_listen_fd = -1;
    }
    report_refusals(false);
    fprintf(stderr, "[debug] Server shut down\n");
}

// --- help -----------------------------------------------------------------------------------

void handle_help(int id, const char* line) {
    JsonValue v = debug_reply(id);
    JsonValue& list = v["commands"] = JsonValue::array();
    for (const DebugCommand* c = s_commands; c->name; c++)
        list.push_back(JsonValue{{"name", c->name}, {"summary", c->summary ? c->summary : ""}});
    // Only what this table holds is advertised; the game layer may answer
    // further commands of its own before the table is asked.
    v["subsystems"] = JsonValue::array(
        {JsonValue{{"prefix", "game-specific"},
                   {"note", "the game may answer commands of its own before this table is asked; a name neither "
                            "knows gets the unknown-command reply"}}});
    debug_send_json(v);
}
