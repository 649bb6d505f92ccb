// The game's dedicated stack: one ucontext on an mmap reservation (see
// runtime/game_stack.h). Under AddressSanitizer the switches are announced
// as fiber switches so that its view of the current stack stays right.
#include "runtime/game_stack.h"

#include "runtime/stack_guard.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_GAME_STACK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TK_GAME_STACK_ASAN 1
#endif
#ifdef TK_GAME_STACK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

static ucontext_t s_caller_ctx;
static ucontext_t s_game_ctx;
static char* s_map;  // whole mapping, guard page first
static size_t s_map_len;
static char* s_stack_lo;  // usable stack: [s_stack_lo, s_stack_hi)
static char* s_stack_hi;
static void (*s_fn)();
static int s_on_game_stack;
// The entry that a restart asked for: taken by the running
// runtime_run_on_game_stack when the dropped context hands back to it, or
// by the next call when none runs.
static void (*s_restart_fn)();
// Where the dropped context's registers go; it is never resumed.
static ucontext_t s_dropped_ctx;
#ifdef TK_GAME_STACK_ASAN
static const void* s_caller_bottom;
static size_t s_caller_size;
// While the game runs, the caller's stack is not the current one, and the
// leak checker (which scans the current stack) would miss what only it
// references, for instance when the game ends the process with exit():
// it is registered as a root region for that time.
static const char* s_caller_sp;
static const char* s_root_lo;
static size_t s_root_len;
#endif

static int reserve() {
    if (s_map) return 1;
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    size_t len = GAME_STACK_SIZE + (size_t)page;
    void* p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return 0;
    // The lowest page stays inaccessible: an overrun faults instead of
    // running into whatever lies below.
    mprotect(p, (size_t)page, PROT_NONE);
    s_map = (char*)p;
    s_map_len = len;
    s_stack_lo = s_map + page;
    s_stack_hi = s_map + len;
    return 1;
}

static void game_stack_entry() {
#ifdef TK_GAME_STACK_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &s_caller_bottom, &s_caller_size);
    const char* top = (const char*)s_caller_bottom + s_caller_size;
    if (s_caller_sp > (const char*)s_caller_bottom && s_caller_sp < top) {
        s_root_lo = s_caller_sp;
        s_root_len = (size_t)(top - s_caller_sp);
        __lsan_register_root_region(s_root_lo, s_root_len);
    }
#endif
    // A fresh game: its stack's floors, no stop in force.
    g_tk_stack_floor = tk_stack_floor_for(s_stack_lo, (size_t)(s_stack_hi - s_stack_lo));
    tk_stack_guard_reset();
    try {
        s_fn();
    } catch (...) {
        // Ends the run as a return would.
    }
#ifdef TK_GAME_STACK_ASAN
    // This context ends here; uc_link resumes the caller.
    __sanitizer_start_switch_fiber(nullptr, s_caller_bottom, s_caller_size);
#endif
}

// The entry of the run in progress (a static: swapcontext returns twice).
static void (*s_entry)();

int runtime_run_on_game_stack(void (*fn)()) {
    if (!fn) return 0;
    if (s_restart_fn && !s_on_game_stack) {
        fn = s_restart_fn;
        s_restart_fn = nullptr;
    }
    if (s_on_game_stack || !reserve()) {
        fn();
        return 0;
    }
    s_entry = fn;
    static int rc;
    rc = 0;
    s_on_game_stack = 1;
    static TkStackFloor caller_floor;
    caller_floor = g_tk_stack_floor;
    for (;;) {
        if (getcontext(&s_game_ctx) != 0) {
            rc = -1;
            break;
        }
        s_game_ctx.uc_stack.ss_sp = s_stack_lo;
        s_game_ctx.uc_stack.ss_size = (size_t)(s_stack_hi - s_stack_lo);
        s_game_ctx.uc_link = &s_caller_ctx;
        makecontext(&s_game_ctx, game_stack_entry, 0);
        s_fn = s_entry;
#ifdef TK_GAME_STACK_ASAN
        volatile char here = 0;
        s_caller_sp = (const char*)((uintptr_t)&here & ~(uintptr_t)15);
        s_root_lo = nullptr;
        s_root_len = 0;
        void* fake_stack = nullptr;
        __sanitizer_start_switch_fiber(&fake_stack, s_stack_lo, (size_t)(s_stack_hi - s_stack_lo));
#endif
        rc = swapcontext(&s_caller_ctx, &s_game_ctx);
        g_tk_stack_floor = caller_floor;
#ifdef TK_GAME_STACK_ASAN
        __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
        if (s_root_lo) __lsan_unregister_root_region(s_root_lo, s_root_len);
        s_root_lo = nullptr;
        (void)here;
#endif
        if (rc != 0 || !s_restart_fn) break;
        // A restart: the frames left on the stack are dropped unwound.
        s_entry = s_restart_fn;
        s_restart_fn = nullptr;
#ifdef TK_GAME_STACK_ASAN
        __asan_unpoison_memory_region(s_stack_lo, (size_t)(s_stack_hi - s_stack_lo));
#endif
    }
    s_on_game_stack = 0;
    s_fn = nullptr;
    // Hand the touched pages back; the reservation stays for the next run.
    madvise(s_stack_lo, (size_t)(s_stack_hi - s_stack_lo), MADV_DONTNEED);
    if (rc != 0) {
        s_entry();
        return 0;
    }
    return 1;
}

int runtime_on_game_stack() { return runtime_game_stack_depth() != 0; }

void runtime_game_stack_restart(void (*fn)()) {
    if (!fn) return;
    s_restart_fn = fn;
    if (!runtime_on_game_stack()) return;
#ifdef TK_GAME_STACK_ASAN
    // The game's context is left for good: its fake frames go with it.
    __sanitizer_start_switch_fiber(nullptr, s_caller_bottom, s_caller_size);
#endif
    swapcontext(&s_dropped_ctx, &s_caller_ctx);
    // Never resumed.
    abort();
}

size_t runtime_game_stack_depth() {
    if (!s_on_game_stack) return 0;
    volatile char here = 0;
    const char* p = (const char*)&here;
    if (p < s_stack_lo || p >= s_stack_hi) return 0;
    return (size_t)(s_stack_hi - p);
}
