// Native stack guard of the translated jumps.
//
// A jump from one translated routine to another is a native call (see the
// JMP forms of runtime/translate.h), so a chain of such jumps that never
// returns (the game's code stuck jumping between two routines for ever, as
// some RAM contents make it) grows the native stack until it overflows.
// Every cross-routine jump therefore first compares the native stack
// pointer with the current stack's floor: one compare on the hot path.
//
// Below the floor the chain is stopped: the report the watchdog gives (frame,
// call stack, registers) goes to standard error, and the game is left wedged
// as the console would be, its CPU busy for ever: the charges go on, so the
// vertical blanks and host frames keep coming (the quit signals, the quit
// keys and the debug server still work), but the game's code goes no
// further. A jump taken below the hard floor (half the margin) while
// wedged is not made: the routine returns instead, so that no wedge nests
// in another without bound.
//
// Each stack that runs translated code has its floor: the thread's own
// stack (set for the main thread at start-up), the game stack and the
// coroutine stacks (set as they are switched to and restored when they are
// left). A thread whose floor was never set is not guarded.
#pragma once

#include <cstddef>

struct TkStackFloor {
    const char* soft;  // the chain stops below this
    const char* hard;  // below this a jump is not made at all
};

extern thread_local TkStackFloor g_tk_stack_floor;

// The floors of a stack [lo, lo + size): a quarter of it, at most 16 MiB,
// kept free for what runs after the stop (host frames, reports).
TkStackFloor tk_stack_floor_for(const void* lo, size_t size);
// Installs a stack's floors and returns the ones in force before.
TkStackFloor tk_stack_floor_swap(TkStackFloor floor);

// The rare path: the stack pointer is below the soft floor. Reports and
// wedges the game; returns only below the hard floor (the jump is then not
// made).
void tk_stack_exhausted();

// 1 once a chain has been stopped (until tk_stack_guard_reset).
int tk_stack_wedged();
// Forgets a stop (a restarted game, tests).
void tk_stack_guard_reset();
// Test and fuzz seam: called once when the game wedges, before the wedge
// loop starts (a hook may leave by an exception); null for none.
void tk_stack_set_wedge_hook(void (*fn)());

// The native stack pointer, read without making the routine keep a frame
// pointer.
__attribute__((always_inline)) inline const char* tk_native_sp() {
#if defined(__x86_64__)
    const char* sp;
    __asm__("mov %%rsp, %0" : "=r"(sp));
    return sp;
#elif defined(__aarch64__)
    const char* sp;
    __asm__("mov %0, sp" : "=r"(sp));
    return sp;
#else
    return static_cast<const char*>(__builtin_frame_address(0));
#endif
}

// The guard of a cross-routine jump: used as the first piece of every JMP
// form that leaves the routine. Leaves the routine (without the jump) only
// when tk_stack_exhausted returns.
#define TK_STACK_GUARD()                                                          \
    do {                                                                          \
        if (__builtin_expect(tk_native_sp() < g_tk_stack_floor.soft, 0)) {        \
            tk_stack_exhausted();                                                 \
            return;                                                               \
        }                                                                         \
    } while (0)
