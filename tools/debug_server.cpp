// Debug server transport: the listening socket on 127.0.0.1, the one client,
// request framing, the field reader, the command table and reply sending.
#include "tools/debug_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/hooks.h"
#include "runtime/json.h"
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
    {"frame", "current frame number, bank, and run mode", handle_frame},
    {"get_registers", "current 6502 register state (A/X/Y/S/P + flags + bank + frame)", handle_get_registers},
    {"read_ram", "read N bytes from $0000-$07FF starting at addr", handle_read_ram},
    {"dump_ram", "dump full 2KB work RAM as hex", handle_dump_ram},
    {"write_ram", "write a byte to RAM (debug poke)", handle_write_ram},
    {"read_ppu", "read N bytes from PPU address space (NT/palette/OAM)", handle_read_ppu},
    {"mapper_state", "current bank, mapper type, mirror mode, MMC3 register snapshot", handle_mapper_state},
    {"read_frame_ram", "read RAM/SRAM/CHR/NT/PAL from a specific historical frame in the ring", handle_read_frame_ram},
    {"restore_frame", "rewind: restore RAM+PPU+CPU from a historical frame snapshot", handle_restore_frame},
    {"set_input", "set controller buttons for a specific frame", handle_set_input},
    {"press", "press a button for one frame (transient input)", handle_press},
    {"clear_input", "clear all input overrides", handle_clear_input},
    {"pause", "pause execution", handle_pause},
    {"continue", "resume after pause", handle_continue},
    {"step", "step one frame while paused", handle_step},
    {"run_to_frame", "resume and pause at a specific frame number", handle_run_to_frame},
    {"history", "ring-buffer span: oldest, newest, capacity", handle_history},
    {"get_frame", "get a single historical frame record (CPU+PPU+mapper+input)", handle_get_frame},
    {"frame_range", "get a contiguous span of historical frame records", handle_frame_range},
    {"frame_timeseries", "extract a timeseries of one field across a range of frames", handle_frame_timeseries},
    {"first_failure", "verify mode: first frame where native diverged from oracle", handle_first_failure},
    {"ppu_state", "PPU registers + sprite-0 split state + render-IRQ diagnostics", handle_ppu_state},
    {"watchdog_status", "watchdog backward-branch counter and last firing reason", handle_watchdog_status},
    {"call_stack", "current recompile-stack (function-name shadow stack); main loops never pop", handle_call_stack},
    {"dispatch_miss_info", "FIRST CHECK FOR STUCK GAMES: count + ring of call_by_address misses",
     handle_dispatch_miss_info},
    {"quit", "shut down the runner", handle_quit},
    {"screenshot", "save the current framebuffer to a file", handle_screenshot},
    {"scroll_trace", "last 64 writes to $2005 (PPU scroll)", handle_scroll_trace},
    {"frame_diff", "diff one frame's verify-mode divergences against the oracle", handle_frame_diff},
    {"read_nametable", "read tiles from a specific nametable", handle_read_nametable},
    {"read_oam", "decoded OAM (64 sprites: x/y/tile/attr/visible)", handle_read_oam},
    {"read_palette", "current 32-byte palette (universal + 4 BG + 4 SPR groups)", handle_read_palette},
    {"memory_diff", "diff CURRENT g_ram/nt/pal/oam vs a historical frame; region=ram|nt|pal|oam|all",
     handle_memory_diff},
    {"read_chr", "read CHR ROM/RAM bytes", handle_read_chr},
    {"scroll_info", "decoded Loopy v/t scroll registers + fine-X", handle_scroll_info},
    {"dump_nametables", "dump all 4 nametables as hex with mirroring resolved", handle_dump_nametables},
    {nullptr, nullptr, nullptr},
};

constexpr size_t SEND_FMT_SIZE = 16384;
constexpr size_t HELP_BUF_SIZE = 16384;

int s_port = DEBUG_SERVER_DEFAULT_PORT;
int s_listen_fd = -1;
int s_client_fd = -1;
char s_recv_buf[DEBUG_RECV_BUF_SIZE];
int s_recv_len = 0;
// Set after an over-long line was cut: the rest of it, up to its newline, is
// dropped as it arrives.
int s_discarding = 0;

void set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Writes all of data to the client on a blocking socket; stops silently on an
// error or a send that returns 0 or less. MSG_NOSIGNAL: a vanished client
// must not end the game through SIGPIPE.
// `more`: further pieces of the same line follow (MSG_MORE keeps a reply in
// as few packets as possible; the newline goes out at once).
void send_all(int fd, const char* data, size_t len, int more) {
    while (len > 0) {
        ssize_t n = send(fd, data, len, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}

void drop_client() {
    if (s_client_fd >= 0) close(s_client_fd);
    s_client_fd = -1;
    s_recv_len = 0;
    s_recv_buf[0] = '\0';
    s_discarding = 0;
    debug_control_on_disconnect();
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
    char idbuf[32];
    if (json_get_str(line, "id", idbuf, sizeof idbuf)) id = debug_clamp_i32(debug_parse_dec(idbuf));

    if (tools_game_command(name, id, line)) return;

    for (const DebugCommand* c = s_commands; c->name; c++) {
        if (strcmp(c->name, name) == 0) {
            c->handler(id, line);
            return;
        }
    }
    debug_send_error(id, "unknown command (try 'help' for the full command list)");
}

// Handles every complete line held in the receive buffer. Returns 0 when the
// client was dropped on the way.
int handle_held_lines() {
    for (;;) {
        char* nl = static_cast<char*>(memchr(s_recv_buf, '\n', static_cast<size_t>(s_recv_len)));
        if (!nl) return 1;
        int consumed = static_cast<int>(nl - s_recv_buf) + 1;
        *nl = '\0';
        if (nl > s_recv_buf && nl[-1] == '\r') nl[-1] = '\0';
        // The handler may send, poll again (quit exits), or the client may be
        // dropped; work on a copy so the buffer can move underneath.
        char line[DEBUG_RECV_BUF_SIZE];
        memcpy(line, s_recv_buf, static_cast<size_t>(consumed));
        memmove(s_recv_buf, s_recv_buf + consumed, static_cast<size_t>(s_recv_len - consumed));
        s_recv_len -= consumed;
        s_recv_buf[s_recv_len] = '\0';
        if (line[0] == '\0') continue;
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

void debug_send_error(int id, const char* text) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"%s\"}", id, text);
}

void debug_send_ok(int id) { debug_server_send_fmt("{\"id\":%d,\"ok\":true}", id); }

void dtext_init(DebugText* t, char* buf, size_t cap) {
    t->buf = buf;
    t->cap = cap;
    t->len = 0;
    if (cap > 0) buf[0] = '\0';
}

void dtext_printf(DebugText* t, const char* fmt, ...) {
    if (t->cap == 0 || t->len + 1 >= t->cap) return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(t->buf + t->len, t->cap - t->len, fmt, ap);
    va_end(ap);
    if (n < 0) {
        t->buf[t->len] = '\0';
        return;
    }
    size_t room = t->cap - t->len - 1;
    t->len += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
}

void dtext_hex(DebugText* t, const uint8_t* bytes, size_t n) {
    static const char DIGITS[] = "0123456789abcdef";
    for (size_t i = 0; i < n && t->len + 2 < t->cap; i++) {
        t->buf[t->len++] = DIGITS[bytes[i] >> 4];
        t->buf[t->len++] = DIGITS[bytes[i] & 15];
    }
    if (t->cap > 0) t->buf[t->len] = '\0';
}

void debug_hex_string(char* out, size_t cap, const uint8_t* bytes, size_t n) {
    DebugText t;
    dtext_init(&t, out, cap);
    dtext_hex(&t, bytes, n);
}

int dtext_alloc(int id, DebugText* t, size_t cap) {
    char* buf = static_cast<char*>(malloc(cap));
    if (!buf) {
        debug_send_error(id, "alloc failed");
        return 0;
    }
    dtext_init(t, buf, cap);
    return 1;
}

void dtext_send_free(DebugText* t) {
    debug_server_send_buf(t->buf, t->len);
    free(t->buf);
    t->buf = nullptr;
    t->cap = t->len = 0;
}

// --- field readers --------------------------------------------------------------------

int64_t debug_parse_dec(const char* s) {
    int neg = 0;
    if (*s == '-' || *s == '+') neg = (*s++ == '-');
    int64_t v = 0;
    const int64_t LIMIT = INT64_C(1) << 62;
    while (*s >= '0' && *s <= '9') {
        v = v <= (LIMIT - 9) / 10 ? v * 10 + (*s - '0') : LIMIT;
        s++;
    }
    return neg ? -v : v;
}

uint32_t debug_parse_hex(const char* s) {
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    uint32_t v = 0;
    for (;; s++) {
        int d;
        if (*s >= '0' && *s <= '9')
            d = *s - '0';
        else if (*s >= 'a' && *s <= 'f')
            d = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'F')
            d = *s - 'A' + 10;
        else
            break;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    return v;
}

int debug_field_dec(const char* line, const char* key, int64_t* out) {
    char buf[64];
    if (!json_get_str(line, key, buf, sizeof buf)) return 0;
    *out = debug_parse_dec(buf);
    return 1;
}

int debug_field_hex(const char* line, const char* key, uint32_t* out) {
    char buf[64];
    if (!json_get_str(line, key, buf, sizeof buf)) return 0;
    *out = debug_parse_hex(buf);
    return 1;
}

int debug_field_frame(int id, const char* line, int64_t* frame) {
    *frame = -1;
    if (!debug_field_dec(line, "frame", frame) || *frame < 0) {
        debug_send_error(id, "missing frame");
        return 0;
    }
    return 1;
}

int debug_field_addr_len(int id, const char* line, uint32_t* addr, int* len, int def_len, int max_len) {
    *addr = 0;
    if (!debug_field_hex(line, "addr", addr)) {
        debug_send_error(id, "missing addr");
        return 0;
    }
    int64_t n = def_len;
    debug_field_dec(line, "len", &n);
    *len = static_cast<int>(n < 1 ? 1 : (n > max_len ? max_len : n));
    return 1;
}

int32_t debug_clamp_i32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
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

// --- server -------------------------------------------------------------------------------

void debug_server_init(int port) {
    runtime_set_pause_request(debug_server_request_pause);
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
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, 1) < 0) {
        fprintf(stderr, "[debug] Failed to bind port %d\n", s_port);
        close(fd);
        s_listen_fd = -1;
        return;
    }
    set_nonblocking(fd);
    s_listen_fd = fd;
    // Without the ring requests are still served, but nothing is recorded.
    if (!debug_ring_alloc()) return;
    debug_ring_reset_count();
    fprintf(stderr, "[debug] TCP server listening on 127.0.0.1:%d\n", s_port);
}

void debug_server_poll() {
    if (s_listen_fd < 0) return;
    if (s_client_fd < 0) {
        int fd = accept(s_listen_fd, nullptr, nullptr);
        if (fd < 0) return;
        s_client_fd = fd;
        set_nonblocking(fd);
        // Replies are small and answer requests: do not hold them back.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        s_recv_len = 0;
        s_recv_buf[0] = '\0';
        s_discarding = 0;
        fprintf(stderr, "[debug] Client connected\n");
        return;
    }
    if (s_recv_len < DEBUG_RECV_BUF_SIZE - 1) {
        ssize_t n =
            recv(s_client_fd, s_recv_buf + s_recv_len, static_cast<size_t>(DEBUG_RECV_BUF_SIZE - 1 - s_recv_len), 0);
        if (n == 0) {
            fprintf(stderr, "[debug] Client disconnected\n");
            drop_client();
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                fprintf(stderr, "[debug] recv error %d, dropping client\n", errno);
                drop_client();
                return;
            }
        } else {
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
    // held, answer once, and drop the rest of that line as it arrives.
    if (s_recv_len >= DEBUG_RECV_BUF_SIZE - 1) {
        s_recv_len = 0;
        s_recv_buf[0] = '\0';
        s_discarding = 1;
        debug_send_error(0, "request line too long");
    }
}

namespace {
int s_line_fd = -1;
int s_line_flags = -1;
}  // namespace

int debug_line_begin() {
    if (s_client_fd < 0) return 0;
    s_line_fd = s_client_fd;
    s_line_flags = fcntl(s_line_fd, F_GETFL, 0);
    if (s_line_flags >= 0) fcntl(s_line_fd, F_SETFL, s_line_flags & ~O_NONBLOCK);
    return 1;
}

void debug_line_write(const char* text, size_t len) {
    if (s_line_fd >= 0) send_all(s_line_fd, text, len, 1);
}

void debug_line_end() {
    if (s_line_fd < 0) return;
    send_all(s_line_fd, "\n", 1, 0);
    if (s_line_flags >= 0) fcntl(s_line_fd, F_SETFL, s_line_flags);
    s_line_fd = -1;
}

void debug_server_send_buf(const char* text, size_t len) {
    if (!debug_line_begin()) return;
    debug_line_write(text, len);
    debug_line_end();
}

void debug_server_send_line(const char* text) {
    if (!text) return;
    debug_server_send_buf(text, strlen(text));
}

void debug_server_send_fmt(const char* fmt, ...) {
    if (s_client_fd < 0) return;
    char* buf = static_cast<char*>(malloc(SEND_FMT_SIZE));
    if (!buf) return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, SEND_FMT_SIZE, fmt, ap);
    va_end(ap);
    if (n >= 0) debug_server_send_line(buf);
    free(buf);
}

int debug_server_is_connected() { return s_client_fd >= 0 ? 1 : 0; }

int debug_server_is_listening() { return s_listen_fd >= 0 ? 1 : 0; }

void debug_server_shutdown() {
    if (s_client_fd >= 0) {
        close(s_client_fd);
        s_client_fd = -1;
    }
    if (s_listen_fd >= 0) {
        close(s_listen_fd);
        s_listen_fd = -1;
    }
    fprintf(stderr, "[debug] Server shut down\n");
}

// --- help -----------------------------------------------------------------------------------

void handle_help(int id, const char* line) {
    DebugText t;
    if (!dtext_alloc(id, &t, HELP_BUF_SIZE)) return;
    dtext_printf(&t, "{\"id\":%d,\"ok\":true,\"commands\":[", id);
    for (const DebugCommand* c = s_commands; c->name; c++)
        dtext_printf(&t, "%s{\"name\":\"%s\",\"summary\":\"%s\"}", c == s_commands ? "" : ",", c->name,
                     c->summary ? c->summary : "");
    dtext_printf(&t, "%s",
                 "],\"subsystems\":[{\"prefix\":\"rdb_\",\"note\":\"reverse-debugger (Tier 1+): rdb_break_*, "
                 "rdb_step_*, rdb_watch_add/clear/list/continue, rdb_anchor_on/off/status, rdb_parked. See "
                 "REVERSE_DEBUGGER.md.\"},{\"prefix\":\"game-specific\",\"note\":\"per-game extras may register "
                 "additional commands via game_handle_debug_cmd(). Send the bare command name to see if it "
                 "responds.\"}]}");
    dtext_send_free(&t);
}
