// TCP debug server: one local client, newline-delimited requests, one-line
// JSON replies (written by the JSON library), a ring of per-frame machine records, pause / step / run-to,
// player-1 input override and rewind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/json.h"
#include "runtime/mapper/mapper.h"

// Default TCP port of the debug server.
constexpr int DEBUG_SERVER_DEFAULT_PORT = 4370;
// Frames held by the history ring (ten minutes at 60 frames per second).
constexpr int DEBUG_RING_FRAMES = 36000;
// Receive buffer of the connection (one request line must fit in it).
constexpr int DEBUG_RECV_BUF_SIZE = 8192;
// Reply bytes a client may leave unread (beyond what the system's socket
// buffers hold) before it is dropped.
constexpr size_t DEBUG_OUT_LIMIT = size_t{16} << 20;
// Reply bytes one poll makes before it leaves the further requests held for
// the next polls (a request started is answered whole), so that a client
// pipelining large requests does not hold up the frame.
constexpr size_t DEBUG_POLL_REPLY_BUDGET = size_t{1} << 20;
// What a refused client has sent is read away (so that closing does not
// reset the connection over the error line) up to DEBUG_REFUSED_READ_MAX
// bytes, and up to DEBUG_REFUSED_READ_PER_TURN for all the connections one
// poll refuses; a client with more waiting is reset instead, so that one
// that sends without pause does not hold up the frame.
constexpr size_t DEBUG_REFUSED_READ_MAX = 2 * static_cast<size_t>(DEBUG_RECV_BUF_SIZE);
constexpr size_t DEBUG_REFUSED_READ_PER_TURN = 8 * DEBUG_REFUSED_READ_MAX;
// Verify divergences stored per frame record.
constexpr int DEBUG_MAX_VERIFY_DIFFS = 32;

// One divergence between the native machine and a reference.
struct VerifyDiff {
    uint16_t addr;   // address of the differing byte
    uint8_t mine;    // native byte
    uint8_t theirs;  // reference byte
};

// One frame of machine history.
struct FrameRecord {
    uint32_t frame;       // low 32 bits of g_frame_count when recorded
    int32_t verify_pass;  // -1 no verify result, 0 failed, 1 passed
    int32_t diff_count;   // divergences reported with the verify result

    uint8_t a, x, y, s;
    uint8_t p;  // composed: N<<7 | V<<6 | $20 | D<<3 | I<<2 | Z<<1 | C
    uint8_t n, v, d, i, z, c;

    uint8_t ppuctrl, ppumask, ppustatus, oamaddr, ppuscroll_x, ppuscroll_y;
    uint16_t ppuaddr;
    uint8_t addr_latch, scroll_latch;
    uint8_t ppudata_buf;
    uint8_t ppuscroll_x_hud, ppuscroll_y_hud, ppuctrl_hud;
    int32_t spr0_split_active;
    int32_t spr0_reads;

    int32_t ops_count;  // CPU cycles since the last vertical blank
    int32_t vblank_depth;

    int32_t bank;  // g_current_bank
    MapperState mapper;

    uint8_t buttons1, buttons2;
    uint8_t ctrl_shift1, ctrl_shift2, ctrl_strobe;

    uint8_t game_data[32];  // first five filled by game_fill_frame_record

    uint8_t ram[2048];
    uint8_t sram[8192];
    uint8_t chr[8192];
    uint8_t nt[4096];
    uint8_t pal[32];
    uint8_t oam[256];

    VerifyDiff diffs[DEBUG_MAX_VERIFY_DIFFS];
    char last_func[32];  // innermost translated routine, NUL-terminated
};

// --- transport and protocol -------------------------------------------------

// Starts listening on 127.0.0.1 (a port above 0 replaces the current one) and
// allocates the history ring on the first call.
void debug_server_init(int port);
// One non-blocking turn: one readiness check of the listener and the
// connection, then take the waiting connections, up to a bound in number
// and time (a second client of the user is refused with an error line and
// closed, as is any other user's; standard error names the first few
// refused and then reports them in one line every 10 s), or receive and
// handle the complete request lines held, in order, until their replies
// pass DEBUG_POLL_REPLY_BUDGET (the rest wait for the next turns).
void debug_server_poll();
// Every reply is a JSON value written by the JSON library, so a line is JSON
// whatever text it carries (bytes that are not UTF-8 are sent as U+FFFD).
//
// {"id":N,"ok":true}, to which a command adds its members in order.
JsonValue debug_reply(int id);
// Sends v as one reply line (nothing without a client).
void debug_send_json(const JsonValue& v);
// 1 while a client is connected.
int debug_server_is_connected();
// Bytes read from refused connections in the run (for tests and benches):
// a turn reads a bounded amount from them and resets a client that has sent
// more.
uint64_t debug_server_refused_bytes();
// Closes the client and the listening socket.
void debug_server_shutdown();
// Value of key in a request line copied into out (at most size - 1 chars,
// and at most JSON_REQUEST_VALUE_MAX of base/json.h), or null when the key
// does not occur; read by the one JSON reader's request form.
char* json_get_str(const char* text, const char* key, char* out, int size);

// --- frame history and execution control ------------------------------------

// Records the current frame into the ring (nothing without the ring).
void debug_server_record_frame();
// The record of frame when it is held and its slot carries that frame.
const FrameRecord* debug_server_get_frame_record(uint64_t frame);
// Stores a verify result for the next record.
void debug_server_set_verify_result(int pass, int diff_count, const VerifyDiff* diffs, int n);
// Asks for a pause at the next wait point (used by the trap policies).
void debug_server_request_pause(const char* reason);
// Holds the game while paused: keeps polling, handles only quit and Escape.
void debug_server_wait_if_paused();
// Player 1's forced controller value, or -1 when none.
int debug_server_get_input_override();
// 1 when paused (for the host and tests).
int debug_server_is_paused();
