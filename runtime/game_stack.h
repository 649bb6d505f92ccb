// A large dedicated stack for the translated game, within the one thread.
//
// The game leaves its phases by jumps that never return: the main loop to
// the death sequence, the death to the continue and back into the main
// loop, a stage transition begun by the door code into a new main loop, the
// ending into the reset. Translated, these are native calls that never come
// back, so each one leaves the frames of the routines below it on the native
// stack. A long session could overrun the thread's ordinary stack; on this
// stack it holds more than a hundred thousand such jumps in every build.
//
// The stack is reserved, not committed: only the pages the game actually
// touches take memory, and they are handed back when the game returns.
//
// Usage: in place of calling the game's entry directly,
//     if (!runtime_run_on_game_stack(func_RESET)) { /* ran on the caller's stack */ }
#pragma once

#include <cstddef>

// Reserved size of the game stack. Measured per never-returning jump: a
// death and its continue leave 64 bytes in the Debug build with the address
// and undefined-behaviour sanitizers and none in the optimised build (the
// jumps become sibling calls); a stage transition leaves at most 416 bytes
// (96 optimised) beside its caller's frames. With up to 2 KB per jump for
// the frames of the callers (the door code, the special states), 100,000
// jumps take 200 MB, within this reserve.
constexpr size_t GAME_STACK_SIZE = (size_t)256 << 20;

// Runs fn on the game stack and returns when fn returns. Returns 1 when fn
// ran on the game stack; 0 when the stack could not be reserved or the
// caller is already on it, in which case fn ran directly on the caller's
// stack. An entry set by runtime_game_stack_restart beforehand runs in
// place of fn.
int runtime_run_on_game_stack(void (*fn)());

// Bytes of the game stack in use at the point of the call (the distance
// from its top to a local of this function); 0 when not on the game stack.
size_t runtime_game_stack_depth();

// 1 while the caller runs on the game stack (the game is running).
int runtime_on_game_stack();

// Starts the game afresh at fn. On the game stack: every native frame of
// the game (and of the host frame it is in) is dropped, the stack returns
// to its base and fn runs there, on the same runtime_run_on_game_stack
// call; this call does not return. Off the game stack: fn replaces the
// entry of the next runtime_run_on_game_stack (the runner's start-up).
// An exception that leaves fn ends the run as if fn had returned.
void runtime_game_stack_restart(void (*fn)());
