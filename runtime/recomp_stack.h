// Shadow stack of translated-routine names, the watchdog and the coroutine
// scaffold.
//
// Every translated routine pushes its own name on entry and pops it at its
// RTS or RTI; exits by JMP, by a tail call through call_by_address or by BRK
// do not pop. Only pointers to constant texts are stored.
#pragma once

#include <cstdint>
#include <ctime>

#include "runtime/machine.h"
#include "runtime/timing.h"

constexpr int RECOMP_STACK_DEPTH = 16;

// The shadow stack's state, one record: the names (the innermost
// RECOMP_STACK_DEPTH kept), how many routines are open (it may exceed the
// names kept) and the routine last entered or returned to. The record as
// declared is its power-on value (recomp_stack_reset).
struct ShadowStack {
    const char* names[RECOMP_STACK_DEPTH] = {};
    int top = 0;
    const char* last = "(none)";
};
extern ShadowStack g_shadow_stack;
// The names translated code, the tools and the tests use for its members
// (references bound to the one global: reached as the global is).
inline const char* (&g_recomp_stack)[RECOMP_STACK_DEPTH] = g_shadow_stack.names;
inline int& g_recomp_stack_top = g_shadow_stack.top;
inline const char*& g_last_recomp_func = g_shadow_stack.last;

void recomp_stack_reset();

// Inline: run on every routine entry and return.
__attribute__((always_inline)) inline void recomp_stack_push(const char* name) {
    g_bus_events = 1;  // a call: the loop-spin shortcut does not look inside
    if (g_recomp_stack_top < RECOMP_STACK_DEPTH) g_recomp_stack[g_recomp_stack_top++] = name;
    g_last_recomp_func = name;
}

__attribute__((always_inline)) inline void recomp_stack_pop() {
    if (g_recomp_stack_top <= 0) {
        g_last_recomp_func = "(none)";
        return;
    }
    --g_recomp_stack_top;
    g_last_recomp_func = g_recomp_stack_top > 0 ? g_recomp_stack[g_recomp_stack_top - 1] : "(none)";
}

// ---- watchdog ----
// What the watchdog reported last (debug command, tests): apart from its
// own state, which is file-internal but for the countdown below.
struct WatchdogReport {
    int triggered = 0;            // 1 once a frame was reported
    uint32_t frame = 0;           // the frame last reported
    const char* stack_dump = "";  // its shadow stack, innermost first
};
extern WatchdogReport g_watchdog_report;

// The watchdog's tick at every loop back-edge of translated code (after the
// back-edge's own 2-cycle charge): charges one cycle and counts down; when
// the count runs out it reads the process CPU clock and reports a frame that
// has used more than 10 s of it. The count is 4096 ticks with the default
// clock (a clock() call costs a system call; 4096 back-edges are a few
// microseconds of game time); a clock set by watchdog_set_clock is read on
// every tick unless the call asks for a longer period.
extern int g_watchdog_countdown;
void watchdog_clock_check();
__attribute__((always_inline)) inline void watchdog_tick() {
    maybe_trigger_vblank(0);
    if (__builtin_expect(--g_watchdog_countdown <= 0, 0)) watchdog_clock_check();
}
// Restarts the watchdog's reference time; the host frame calls it at the
// start of every frame.
void watchdog_frame_start();
// Power-on watchdog: nothing reported, the countdown full, and the reference
// time taken at the next clock reading (no frame measured yet). The clock
// and period set by watchdog_set_clock stay.
void watchdog_reset();
// Test seam: the process CPU clock the watchdog reads (null: clock(), read
// on every 4096th tick) and how often a set clock is read: on every
// `period`-th tick (1: every tick).
void watchdog_set_clock(clock_t (*fn)(), int period = 1);

// ---- coroutine scaffold ----
struct CoroutineTraceEntry {
    uint64_t frame;
    int channel;
    uint16_t addr;
    uint8_t s;
    uint8_t kind;  // 0 start, 1 resume, 2 yield
};

constexpr int COROUTINE_CHANNELS = 4;
constexpr int COROUTINE_TRACE_LEN = 64;

// The TXS hook: translated TXS stores X into S and then calls it. Returns 0.
int coroutine_scheduler_setjmp();
void coroutine_start(int channel, uint16_t addr);
void coroutine_resume(int channel);
void coroutine_yield();
void coroutine_set_channel(int channel);
uint8_t coroutine_is_active();
int coroutine_has_context(int channel);
void coroutine_get_debug_counters(int* yields, int* resumes, int* starts, uint8_t* yield_s, uint8_t* resume_s);
void coroutine_get_sched_trace(int* fill, int* head);
const CoroutineTraceEntry* coroutine_get_sched_trace_buf();
int coroutine_get_current_channel();
uint8_t coroutine_restart_requested();
