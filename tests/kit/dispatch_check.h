// Test support around the dispatcher: the generated dispatch table the build
// writes (generated/ in the build directory, where the tests run) and the
// ring of dispatch misses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/dispatch.h"

// Expects every entry address to be a case of the dispatch table text and
// none to be a miss-reporting body of the missing-routines text.
void tk_expect_dispatch_cases(const std::string& table, const std::string& missing, const uint16_t* entries,
                              size_t count);
// The same for entries of a switched bank: a call of func_XXXX_b<bank> in the
// table, no miss-reporting body of that name.
void tk_expect_banked_dispatch_cases(const std::string& table, const std::string& missing, const uint16_t* entries,
                                     size_t count, int bank);

// The misses recorded since g_dispatch_diag.dispatch_miss_count stood at mark, oldest
// first (at most the ring's capacity: the newest ones).
std::vector<DispatchMissEntry> tk_misses_since(uint64_t mark);
