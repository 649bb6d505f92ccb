// Shared internals of the debug server's files (transport, history, commands).
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

#include "base/json.h"
#include "tools/debug_server.h"

// 1 while the listening socket is open.
int debug_server_is_listening();
// Reply bytes held for the client because its socket took no more.
size_t debug_server_output_waiting();
// Sets the bound on unread reply bytes (tests; DEBUG_OUT_LIMIT restores it).
void debug_server_set_output_limit(size_t bytes);
// Sets the interval between the reports of refusals (tests; below 0 restores
// the 10 s). The line that announces the reports still names 10 s.
void debug_server_set_refusal_interval_for_tests(int64_t ns);
// Reply bytes the requests handled by the last poll made.
size_t debug_server_last_poll_reply_bytes();
// The uid owning the far end of a loopback connection fd is one end of, as
// the kernel's socket table (sock_diag) gives it, or with proc_table as
// /proc/net/tcp and tcp6 give it; -1 when it is not found, and when no
// process holds that end any more (it was closed: the table's uid for it is
// no one's) or its connection is no longer open for the replies.
long debug_connection_owner(int fd, bool proc_table);

// --- reply helpers ------------------------------------------------------------

// debug_reply and debug_send_json (tools/debug_server.h) build and send
// every reply.
// Sends {"id":N,"ok":false,"error":"text"}.
void debug_send_error(int id, const char* text);
// Sends {"id":N,"ok":true}.
void debug_send_ok(int id);
// Two lower-case hexadecimal digits per byte.
std::string debug_hex(const uint8_t* bytes, size_t n);
// v as prefix and at least digits upper-case hexadecimal digits ("0x%04X").
std::string debug_hex_num(uint64_t v, int digits, const char* prefix = "0x");

// --- field readers --------------------------------------------------------------

// Numbers are refused, never wrapped or cut: a value that does not fit its
// field is answered with "<key> out of range" and the command does nothing.
//
// Decimal: optional sign and digits up to the first other character, 0 when
// there is no digit (a number with an exponent counts as its whole value).
// Returns 0 when it lies outside the signed 32-bit range.
int debug_parse_dec(const char* s, int64_t* out);
// Hexadecimal with an optional 0x / 0X prefix and nothing but digits after
// it (at least one). Returns 0 for anything else or a value beyond 32 bits.
int debug_parse_hex(const char* s, uint32_t* out);
// Reads a field of the request line: FIELD_OK with the value in out,
// FIELD_ABSENT when the key does not occur (out unchanged), FIELD_REFUSED
// after the error reply for request id ("<key> out of range", also for a
// hexadecimal value above max; "<key> is not a hexadecimal number").
enum { FIELD_REFUSED = -1, FIELD_ABSENT = 0, FIELD_OK = 1 };
int debug_field_dec(int id, const char* line, const char* key, int64_t* out);
int debug_field_hex(int id, const char* line, const char* key, uint32_t* out, uint32_t max = UINT32_MAX);
// A field's value as the request gives it, whole up to the request
// reader's bound (JSON_REQUEST_VALUE_MAX); 0 when the key does not occur.
int debug_field_text(const char* line, const char* key, std::string* out);
// Reads the required non-negative "frame" field; 0 after an error reply.
int debug_field_frame(int id, const char* line, int64_t* frame);
// Reads the required hexadecimal "addr" and the optional "len" (def_len when
// absent, held to 1..max_len); 0 after an error reply ("missing addr" or an
// out-of-range one).
int debug_field_addr_len(int id, const char* line, uint32_t* addr, int* len, int def_len, int max_len);

// --- history ring, shared with the history commands --------------------------------

// The ring keeps records as changes from one recording to the next; the
// readers below hand out copies. debug_ring_slot's copies are used in turn:
// the two latest stay valid. debug_ring_slot_fields has one copy of its own.
struct FrameStore;
const FrameStore* debug_ring();  // null when not allocated
uint64_t debug_ring_count();  // newest frame + 1, 0 before any record
uint64_t debug_ring_oldest();
int debug_ring_holds(int64_t frame);  // oldest <= frame < count
// A record's fields (not its memories) from the machine state.
struct MachineState;
void record_from_machine(FrameRecord* r, const MachineState& m);
const FrameRecord* debug_ring_slot(uint64_t frame);
const FrameRecord* debug_ring_slot_fields(uint64_t frame);
uint32_t debug_ring_slot_frame(uint64_t frame);  // the slot's frame field
int debug_ring_slot_verify(uint64_t frame);      // the slot's verify_pass
// Bytes the ring takes at most as it stands (its tables and the log written
// so far), and the bound it never passes.
size_t debug_ring_memory();
size_t debug_ring_memory_limit();
// Allocates the ring on first use; returns 1 when it exists.
int debug_ring_alloc();
// Empties the ring: no frame held, every slot as at start.
void debug_ring_reset_count();
// Called when the client goes away: clears the pause and the input override.
void debug_control_on_disconnect();

// --- handlers (request id, whole request line) ---------------------------------------

using DebugHandler = void (*)(int id, const char* line);

void handle_ping(int id, const char* line);
void handle_help(int id, const char* line);
void handle_frame(int id, const char* line);
void handle_get_registers(int id, const char* line);
void handle_read_ram(int id, const char* line);
void handle_dump_ram(int id, const char* line);
void handle_write_ram(int id, const char* line);
void handle_read_ppu(int id, const char* line);
void handle_mapper_state(int id, const char* line);
void handle_read_frame_ram(int id, const char* line);
void handle_restore_frame(int id, const char* line);
void handle_set_input(int id, const char* line);
void handle_press(int id, const char* line);
void handle_clear_input(int id, const char* line);
void handle_pause(int id, const char* line);
void handle_continue(int id, const char* line);
void handle_step(int id, const char* line);
void handle_run_to_frame(int id, const char* line);
void handle_history(int id, const char* line);
void handle_get_frame(int id, const char* line);
void handle_frame_range(int id, const char* line);
void handle_frame_timeseries(int id, const char* line);
void handle_first_failure(int id, const char* line);
void handle_ppu_state(int id, const char* line);
void handle_watchdog_status(int id, const char* line);
void handle_call_stack(int id, const char* line);
void handle_dispatch_miss_info(int id, const char* line);
void handle_quit(int id, const char* line);
void handle_screenshot(int id, const char* line);
void handle_scroll_trace(int id, const char* line);
void handle_frame_diff(int id, const char* line);
void handle_read_nametable(int id, const char* line);
void handle_read_oam(int id, const char* line);
void handle_read_palette(int id, const char* line);
void handle_memory_diff(int id, const char* line);
void handle_read_chr(int id, const char* line);
void handle_scroll_info(int id, const char* line);
void handle_dump_nametables(int id, const char* line);

// Name of the n-th built-in command (table order), null past the end.
const char* debug_command_name(int n);
