/*
 * Checks the generated dispatch source against lists of entry addresses, and reads back the ring
 * of dispatch misses. The two expect functions look in the table text for each address's case
 * label or banked call, and in the missing-routines text for a miss-reporting body.
 * tk_misses_since copies the ring entries recorded after a mark, oldest first.
 */
#include "kit/dispatch_check.h"

#include <gtest/gtest.h>

#include <cstdio>

void tk_expect_dispatch_cases(const std::string& table, const std::string& missing, const uint16_t* entries,
                              size_t count) {
    for (size_t k = 0; k < count; k++) {
        uint16_t a = entries[k];
        char c[32], f[32];
        // %04X gives four upper-case hex digits, so $C0A is looked for as "case 0x0C0A:".
        snprintf(c, sizeof c, "case 0x%04X:", a);
        snprintf(f, sizeof f, "void func_%04X()", a);
        EXPECT_NE(table.find(c), std::string::npos) << "no case for $" << std::hex << a;
        EXPECT_EQ(missing.find(f), std::string::npos) << "miss-reporting body for $" << std::hex << a;
    }
}

void tk_expect_banked_dispatch_cases(const std::string& table, const std::string& missing, const uint16_t* entries,
                                     size_t count, int bank) {
    for (size_t k = 0; k < count; k++) {
        uint16_t a = entries[k];
        char call[40], body[40];
        snprintf(call, sizeof call, "func_%04X_b%d();", a, bank);
        snprintf(body, sizeof body, "void func_%04X_b%d()", a, bank);
        EXPECT_NE(table.find(call), std::string::npos) << "no case for $" << std::hex << a;
        EXPECT_EQ(missing.find(body), std::string::npos) << "miss-reporting body for $" << std::hex << a;
    }
}

std::vector<DispatchMissEntry> tk_misses_since(uint64_t mark) {
    uint64_t n = g_dispatch_diag.dispatch_miss_count - mark;
    // Misses beyond the ring's capacity have been overwritten, so only that many of the newest can
    // come back.
    if (n > (uint64_t)DISPATCH_MISS_RING) n = DISPATCH_MISS_RING;
    std::vector<DispatchMissEntry> out;
    for (uint64_t k = n; k > 0; k--) {
        // Because k never exceeds the capacity, adding twice the capacity keeps the sum
        // non-negative before the modulo. With head 3 and k 5, the slot is capacity - 2.
        int idx = (int)((g_dispatch_diag.ring_head - (int)k + DISPATCH_MISS_RING * 2) % DISPATCH_MISS_RING);
        out.push_back(g_dispatch_diag.ring[idx]);
    }
    return out;
}
