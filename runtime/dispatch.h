// The address dispatcher (generated at build time) and the dispatch-miss and
// BRK policies.
#pragma once

#include <cstdint>

// Runs the translated routine or alternate entry for a 6502 address: in
// $C000-$FFFF by the address, in $8000-$BFFF by the address alone when one
// bank holds it, else by g_current_bank. Returns 1 after the routine
// returned, 0 on a miss (reported through nes_log_dispatch_miss).
int call_by_address(uint16_t addr);

// ---- policies ----
// g_dispatch_miss_policy: 0 log-return, 1 fatal, 2 trap.
// g_brk_policy:           0 diag,       1 fatal, 2 trap.
extern int g_dispatch_miss_policy;
extern int g_brk_policy;

void nes_set_dispatch_miss_policy(int p);
void nes_set_brk_policy(int p);

// A translated BRK: report, then continue, stop or request a pause.
void nes_brk_executed(uint16_t pc);
int nes_log_dispatch_miss(uint16_t addr);
int nes_log_inline_miss(uint16_t addr, uint8_t a);
int apply_dispatch_miss_policy(const char* kind, uint16_t addr, int bank, const char* cls, uint16_t ctx);

// ---- diagnostic records ----
struct DispatchMissEntry {
    uint16_t address;
    int bank;
    uint64_t frame;
    uint8_t a, x, y;
    uint8_t p;
    uint8_t s;
    uint16_t call_site;
    uint8_t target_bytes[8];
    uint8_t cls;  // 0 ZERO_FILLED, 1 RTS_STUB, 2 CODE
    char caller[64];
    char caller2[64];
    uint8_t stack_bytes[16];
};

constexpr int DISPATCH_MISS_RING = 16;
constexpr int DISPATCH_MISS_UNIQUE = 12;

extern uint64_t g_brk_count;
extern uint32_t g_miss_count_any;
extern uint64_t g_dispatch_miss_count;
extern uint64_t g_inline_dispatch_miss_count;
extern uint16_t g_miss_last_addr;
extern uint64_t g_miss_last_frame;
extern int g_miss_last_bank;
extern uint8_t g_miss_last_sp;
extern char g_miss_last_caller[64];
extern char g_miss_last_stack2[64];
extern uint8_t g_miss_last_stack_bytes[16];

extern DispatchMissEntry g_miss_ring[DISPATCH_MISS_RING];
extern int g_miss_ring_head;
extern int g_miss_ring_count;
extern uint16_t g_miss_unique_addrs[DISPATCH_MISS_UNIQUE];
extern int g_miss_unique_count;

// Directory prefix of the miss log file ("." : the file is
// ".dispatch_misses.log" in the working directory).
extern const char* g_exe_dir;
