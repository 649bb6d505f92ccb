// What the in-process benches share: a whole number from the environment,
// and a game played from power-on until the bench's trace stops it.
#pragma once

#include <cstdlib>

#include "game/kernel/kernel.h"

// Thrown by a bench's frame trace to end the game it plays.
struct BenchStop {};

// The environment's name as a whole number above 0, else fallback.
inline int bench_env_int(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && atoi(v) > 0 ? atoi(v) : fallback;
}

// The game from its reset, until a BenchStop (run on the game stack).
inline void bench_play() {
    try {
        func_RESET();
    } catch (BenchStop&) {
    }
}
