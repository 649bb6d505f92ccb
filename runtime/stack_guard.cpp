// The native stack guard's rare path: the stop report and the wedge.
#include "runtime/stack_guard.h"

#include <pthread.h>

#include <cstdint>
#include <cstdio>

#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/timing.h"

thread_local TkStackFloor g_tk_stack_floor;

static int s_wedged;
static int s_skip_said;
static void (*s_wedge_hook)();

constexpr size_t MAX_MARGIN = (size_t)16 << 20;

TkStackFloor tk_stack_floor_for(const void* lo, size_t size) {
    size_t margin = size / 4 < MAX_MARGIN ? size / 4 : MAX_MARGIN;
    const char* base = static_cast<const char*>(lo);
    return TkStackFloor{base + margin, base + margin / 2};
}

TkStackFloor tk_stack_floor_swap(TkStackFloor floor) {
    TkStackFloor was = g_tk_stack_floor;
    g_tk_stack_floor = floor;
    return was;
}

// The main thread's floors, set before main() runs.
static TkStackFloor main_thread_floor() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return TkStackFloor{nullptr, nullptr};
    void* lo = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &lo, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || !lo || size == 0) return TkStackFloor{nullptr, nullptr};
    // The floors must lie in the stack that is running now.
    const char* sp = tk_native_sp();
    if (sp < static_cast<const char*>(lo) || sp >= static_cast<const char*>(lo) + size) return TkStackFloor{nullptr, nullptr};
    return tk_stack_floor_for(lo, size);
}

[[maybe_unused]] static const int s_main_floor_set = (g_tk_stack_floor = main_thread_floor(), 1);

int tk_stack_wedged() { return s_wedged; }

void tk_stack_guard_reset() {
    s_wedged = 0;
    s_skip_said = 0;
}

void tk_stack_set_wedge_hook(void (*fn)()) { s_wedge_hook = fn; }

static void report() {
    fprintf(stderr,
            "\n=== STACK: Frame %llu: a chain of jumps between routines does not return (native stack nearly full) "
            "===\n",
            (unsigned long long)g_frame_count);
    g_watchdog_report.triggered = 1;
    g_watchdog_report.frame = (uint32_t)g_frame_count;
    fprintf(stderr, "Call stack (most recent first):\n");
    for (int i = g_recomp_stack_top - 1; i >= 0; --i) {
        const char* name = g_recomp_stack[i] ? g_recomp_stack[i] : "(null)";
        fprintf(stderr, "  [%d] %s\n", i, name);
    }
    fprintf(stderr, "Last routine: %s\n", g_last_recomp_func ? g_last_recomp_func : "(none)");
    fprintf(stderr, "CPU: A=%02X X=%02X Y=%02X S=%02X bank=%d\n", g_cpu.a, g_cpu.x, g_cpu.y, g_cpu.s, g_current_bank);
    fprintf(stderr, "=== The game is wedged: it goes no further until it is ended ===\n\n");
    fflush(stderr);
}

void tk_stack_exhausted() {
    if (tk_native_sp() < g_tk_stack_floor.hard) {
        // Game code run by a frame of the wedge itself jumped on down.
        if (!s_skip_said) {
            s_skip_said = 1;
            fprintf(stderr, "[Stack] A jump below the stack's reserve was not made\n");
        }
        return;
    }
    const int first = !s_wedged;
    s_wedged = 1;
    report();
    // The frames of the wedge run the game's interrupt code as the console
    // would: its jumps are guarded by the hard floor from now on.
    g_tk_stack_floor.soft = g_tk_stack_floor.hard;
    if (first && s_wedge_hook) s_wedge_hook();
    // The console's CPU would loop here for ever: the time goes on, the
    // vertical blanks with it, and nothing else the game does.
    for (;;) {
        maybe_trigger_vblank(3);
        watchdog_tick();
    }
}
