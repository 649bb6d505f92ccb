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

// The dispatch-miss and BRK diagnostics, apart from the machine's state:
// counts, the last miss, the last misses in a ring and the distinct miss
// addresses met (the first DISPATCH_MISS_UNIQUE). dispatch_diagnostics_reset
// puts the record as declared.
struct DispatchDiagnostics {
    uint64_t brk_count = 0;
    uint32_t miss_count_any = 0;       // misses of either kind
    uint64_t dispatch_miss_count = 0;  // call_by_address misses
    uint64_t inline_miss_count = 0;    // inline (computed-jump) misses
    uint16_t last_addr = 0;
    uint64_t last_frame = 0;
    int last_bank = 0;
    uint8_t last_sp = 0;
    char last_caller[64] = "(none)";
    char last_stack2[64] = "(none)";
    uint8_t last_stack_bytes[16] = {};
    DispatchMissEntry ring[DISPATCH_MISS_RING] = {};
    int ring_head = 0;
    int ring_count = 0;
    uint16_t unique_addrs[DISPATCH_MISS_UNIQUE] = {};
    int unique_count = 0;
};
extern DispatchDiagnostics g_dispatch_diag;
void dispatch_diagnostics_reset();

// Directory prefix of the miss log file ("." : the file is
// ".dispatch_misses.log" in the working directory).
extern const char* g_exe_dir;
