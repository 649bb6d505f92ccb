// Dispatch-miss and BRK policies: reports, diagnostic records, the miss log
// file, and the log-return / fatal / trap policies.
#include "runtime/dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/hooks.h"
#include "base/file_write.h"

// Both policies start at 0 (log-return and diag), as globals are zero-initialised; runtime_init
// changes them only when the environment names a mode.
int g_dispatch_miss_policy;
int g_brk_policy;
DispatchDiagnostics g_dispatch_diag;
// The prefix is joined to "dispatch_misses.log" with no separator in between, so a directory given
// here must end in its path separator.
const char* g_exe_dir = ".";

// Last site printed, -1 so that the first event always prints.
static long long s_brk_last_key = -1;
static long long s_miss_last_key = -1;
// Inline misses key on the address and A together (address << 8 | A), so a computed jump missing
// with a new A prints again even at the same address.
static long long s_inline_last_key = -1;

// Indexed by the class that nes_log_dispatch_miss derives from the target's bytes: 0, 1 or 2.
static const char* const CLASS_NAMES[3] = {"ZERO_FILLED", "RTS_STUB", "CODE"};

// The print keys are cleared with the record, so the first event of each kind after a reset prints
// even at a site printed before.
void dispatch_diagnostics_reset() {
    g_dispatch_diag = DispatchDiagnostics{};
    s_brk_last_key = s_miss_last_key = s_inline_last_key = -1;
}

void nes_set_dispatch_miss_policy(int p) { g_dispatch_miss_policy = p; }
void nes_set_brk_policy(int p) { g_brk_policy = p; }

// Every BRK is counted, but it prints only when its site differs from the last one printed. For
// example, BRK at $8123 in bank 3 gives key $38123, and repeats of it stay silent until another
// site intervenes.
void nes_brk_executed(uint16_t pc) {
    g_dispatch_diag.brk_count += 1;
    int bank = g_current_bank;
    long long key = (long long)bank << 16 | pc;
    if (key != s_brk_last_key) {
        printf(
            "[BRK] executed at $%04X bank=%d (frame %llu) \xE2\x80\x94 BRK is silently skipped under DIAG; "
            "consider real implementation if this site matters.\n",
            pc, bank, (unsigned long long)g_frame_count);
        fflush(stdout);
        s_brk_last_key = key;
    }
    // Trap hands the reason to the pause hook and returns; with no hook registered,
    // runtime_request_pause does nothing and the BRK is skipped as under diag.
    if (g_brk_policy == 2) {
        char reason[64];
        snprintf(reason, sizeof reason, "BRK at $%04X (bank=%d)", pc, bank);
        runtime_request_pause(reason);
        return;
    }
    if (g_brk_policy == 1) {
        fprintf(stderr, "[runtime] FATAL: BRK at $%04X (bank=%d, frame=%llu). Policy=fatal.\n", pc, bank,
                (unsigned long long)g_frame_count);
        fflush(stderr);
        fflush(stdout);
        exit(1);
    }
}

// Returns 0 whenever it returns at all; fatal ends the process. ctx is the stack word for a
// dispatch miss and the value of A for an inline miss.
int apply_dispatch_miss_policy(const char* kind, uint16_t addr, int bank, const char* cls, uint16_t ctx) {
    if (g_dispatch_miss_policy == 2) {
        char reason[128];
        snprintf(reason, sizeof reason, "%s miss at $%04X (bank=%d, class=%s, ctx=$%04X)", kind, addr, bank, cls, ctx);
        runtime_request_pause(reason);
        return 0;
    }
    if (g_dispatch_miss_policy == 1) {
        fprintf(stderr, "[runtime] FATAL: %s miss at $%04X (bank=%d, class=%s, ctx=$%04X, frame=%llu). Policy=fatal.\n",
                kind, addr, bank, cls, ctx, (unsigned long long)g_frame_count);
        fflush(stderr);
        fflush(stdout);
        exit(1);
    }
    return 0;
}

// dst must hold 64 bytes; longer names are cut to 63 characters, and a null name is stored as
// "(none)".
static void copy_name(char* dst, const char* name) { snprintf(dst, 64, "%s", name ? name : "(none)"); }

int nes_log_dispatch_miss(uint16_t addr) {
    // A claim by the per-game layer is returned as it is, and nothing is counted, printed or
    // logged for it.
    int claimed = runtime_dispatch_override(addr);
    if (claimed) return claimed;

    int bank = g_current_bank;
    // Eight bytes at the target are read through the mapper; bytes below $8000, including
    // addresses that wrap past $FFFF, read as 0.
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        uint16_t a = (uint16_t)(addr + i);
        bytes[i] = a >= 0x8000 ? mapper_peek_prg(a) : 0;
    }
    // First byte $60 (RTS) gives RTS_STUB; any other non-zero first byte gives CODE; a zero first
    // byte gives CODE if any of the next seven bytes is non-zero, else ZERO_FILLED. For example,
    // 00 00 A9 … is CODE.
    uint8_t cls;
    if (bytes[0] == 0x60)
        cls = 1;
    else if (bytes[0] != 0)
        cls = 2;
    else {
        cls = 0;
        for (int i = 1; i < 8; ++i)
            if (bytes[i]) cls = 2;
    }
    const char* cls_name = CLASS_NAMES[cls];
    uint8_t s = g_cpu.s;
    // This is the word on top of the 6502 stack, low byte first, each index wrapping inside page
    // 1. With S=$FF it reads $0100 and $0101.
    uint16_t call_site = (uint16_t)(g_ram[0x100 + (uint8_t)(s + 1)] | g_ram[0x100 + (uint8_t)(s + 2)] << 8);

    long long key = (long long)addr | (long long)bank << 16;
    if (key != s_miss_last_key) {
        printf("[Dispatch] MISS: no func for $%04X bank=%d target=%s A=%02X X=%02X Y=%02X call_site=$%04X\n", addr,
               bank, cls_name, g_cpu.a, g_cpu.x, g_cpu.y, call_site);
        s_miss_last_key = key;
    }

    g_dispatch_diag.miss_count_any += 1;
    g_dispatch_diag.last_addr = addr;
    g_dispatch_diag.last_frame = g_frame_count;
    g_dispatch_diag.last_bank = bank;
    // The caller is the top of the shadow stack, or the last translated routine entered when the
    // stack is empty.
    const char* caller = g_recomp_stack_top > 0 ? g_recomp_stack[g_recomp_stack_top - 1] : g_last_recomp_func;
    const char* caller2 = g_recomp_stack_top >= 2 ? g_recomp_stack[g_recomp_stack_top - 2] : "(none)";
    copy_name(g_dispatch_diag.last_caller, caller);
    copy_name(g_dispatch_diag.last_stack2, caller2);
    g_dispatch_diag.last_sp = s;
    // The 16 bytes above S are copied, each index wrapped inside page 1.
    for (int i = 0; i < 16; ++i) g_dispatch_diag.last_stack_bytes[i] = g_ram[0x100 + (uint8_t)(s + 1 + i)];

    // The newest entry is written at the head and the head advances modulo 16. The count stops at
    // 16, after which the head marks the oldest entry.
    DispatchMissEntry& e = g_dispatch_diag.ring[g_dispatch_diag.ring_head];
    e.address = addr;
    e.bank = bank;
    e.frame = g_frame_count;
    e.a = g_cpu.a;
    e.x = g_cpu.x;
    e.y = g_cpu.y;
    e.p = g_cpu.p;
    e.s = s;
    e.call_site = call_site;
    memcpy(e.target_bytes, bytes, sizeof bytes);
    e.cls = cls;
    copy_name(e.caller, caller);
    copy_name(e.caller2, caller2);
    memcpy(e.stack_bytes, g_dispatch_diag.last_stack_bytes, sizeof e.stack_bytes);
    g_dispatch_diag.ring_head = (g_dispatch_diag.ring_head + 1) % DISPATCH_MISS_RING;
    if (g_dispatch_diag.ring_count < DISPATCH_MISS_RING) g_dispatch_diag.ring_count += 1;

    // Addresses are matched alone, so the same address in another bank is not new. Only the first
    // DISPATCH_MISS_UNIQUE distinct addresses are kept and written to the file; later ones never
    // reach it.
    bool known = false;
    for (int i = 0; i < g_dispatch_diag.unique_count; ++i)
        if (g_dispatch_diag.unique_addrs[i] == addr) known = true;
    if (!known && g_dispatch_diag.unique_count < DISPATCH_MISS_UNIQUE) {
        g_dispatch_diag.unique_addrs[g_dispatch_diag.unique_count++] = addr;
        char path[512];
        snprintf(path, sizeof path, "%sdispatch_misses.log", g_exe_dir);
        // Appended only to a regular file (or a new one): a FIFO there
        // would hold the game until something read it.
        std::string why;
        // When the file cannot be opened, the address still counts as known, so the write is not
        // retried.
        if (FILE* f = file_open_append(path, &why)) {
            fprintf(f, "extra_func %d 0x%04X  # target=%s A=%02X X=%02X Y=%02X call_site=$%04X\n", bank, addr, cls_name,
                    g_cpu.a, g_cpu.x, g_cpu.y, call_site);
            fclose(f);
        } else {
            fprintf(stderr, "[Dispatch] Miss log not written: %s\n", why.c_str());
        }
        printf("[Dispatch] NEW miss logged: extra_func %d 0x%04X (frame %llu) target=%s\n", bank, addr,
               (unsigned long long)g_frame_count, cls_name);
        fflush(stdout);
    }

    // Only misses that reach this point are counted here; claimed misses are not.
    g_dispatch_diag.dispatch_miss_count += 1;
    return apply_dispatch_miss_policy("dispatch", addr, bank, cls_name, call_site);
}

// An inline miss is printed and counted only: it makes no ring entry, no last-miss record and no
// log line.
int nes_log_inline_miss(uint16_t addr, uint8_t a) {
    long long key = (long long)addr << 8 | a;
    if (key != s_inline_last_key) {
        printf("[Dispatch] INLINE MISS @$%04X A=%d (0x%02X)\n", addr, a, a);
        s_inline_last_key = key;
    }
    g_dispatch_diag.miss_count_any += 1;
    g_dispatch_diag.inline_miss_count += 1;
    return apply_dispatch_miss_policy("inline_dispatch", addr, g_current_bank, "INLINE", a);
}
