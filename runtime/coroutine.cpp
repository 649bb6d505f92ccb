// Coroutine scaffold: up to four execution contexts on their own stacks,
// entered at a 6502 address through the dispatcher. Translated code reaches
// it only through the TXS hook.
#include <cstdio>
#include <cstdlib>
#include <ucontext.h>

#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/recomp_stack.h"
#include "runtime/stack_guard.h"
#include "runtime/timing.h"

// Each channel's context runs on its own 1 MiB heap stack, freed by release.
constexpr size_t COROUTINE_STACK_SIZE = 1048576;

static ucontext_t s_coroutine_ctx[COROUTINE_CHANNELS];
static ucontext_t s_sched_ctx;
static void* s_coroutine_stack[COROUTINE_CHANNELS];
static int s_coroutine_live[COROUTINE_CHANNELS];
// Per-channel stack floor, computed from the channel's stack at start and installed while that
// channel runs; the scheduler's floor is saved and restored around every switch.
static TkStackFloor s_coroutine_floor[COROUTINE_CHANNELS];
static uint8_t s_sched_active;
// 1 while a channel's context is executing, 0 on the scheduler side; coroutine_scheduler_setjmp
// uses it to tell which side called it.
static uint8_t s_in_coroutine;
static uint8_t s_restart_requested;
static int s_current_channel = -1;
// Channel whose start routine has returned; after_switch_back frees its stack on the scheduler
// side, never while code still runs on it.
static int s_finished_channel = -1;
static uint16_t s_start_addr;
static int s_yield_count, s_resume_count, s_start_count;
static uint8_t s_yield_s, s_resume_s;
static CoroutineTraceEntry s_sched_trace[COROUTINE_TRACE_LEN];
static int s_sched_trace_head;
static int s_sched_trace_fill;

// Ring buffer of COROUTINE_TRACE_LEN entries: head wraps to 0 after the last slot and fill stops
// growing at the length. Kinds used here are 0 start, 1 resume and 2 yield or restart.
static void trace(int channel, uint16_t addr, uint8_t kind) {
    CoroutineTraceEntry& e = s_sched_trace[s_sched_trace_head];
    e.frame = g_frame_count;
    e.channel = channel;
    e.addr = addr;
    e.s = g_cpu.s;
    e.kind = kind;
    s_sched_trace_head = (s_sched_trace_head + 1) % COROUTINE_TRACE_LEN;
    if (s_sched_trace_fill < COROUTINE_TRACE_LEN) s_sched_trace_fill += 1;
}

static void release(int channel) {
    free(s_coroutine_stack[channel]);
    s_coroutine_stack[channel] = nullptr;
    s_coroutine_live[channel] = 0;
}

static void after_switch_back(int channel) {
    s_in_coroutine = 0;
    if (s_finished_channel == channel) {
        release(channel);
        s_finished_channel = -1;
    }
}

// The channel and start address come from the statics coroutine_start set just before switching
// here. uc_link is null, so this function must never return; after the routine finishes it keeps
// switching back, and each later resume marks the channel finished again so that it is released.
static void coroutine_entry() {
    int ch = s_current_channel;
    call_by_address(s_start_addr);
    s_finished_channel = ch;
    s_in_coroutine = 0;
    for (;;) {
        swapcontext(&s_coroutine_ctx[ch], &s_sched_ctx);
        s_finished_channel = ch;
    }
}

// Called from inside a channel, it records a restart request and hands control back to the
// scheduler, restoring this context's floor if resumed. Called on the scheduler side with a
// request pending, it releases every live stack and resets the current channel and the vblank
// depth. Both paths return 0.
int coroutine_scheduler_setjmp() {
    s_sched_active = 1;
    if (s_in_coroutine == 1) {
        int ch = s_current_channel;
        s_restart_requested = 1;
        trace(ch, 0xFEAA, 2);
        s_in_coroutine = 0;
        TkStackFloor mine = g_tk_stack_floor;
        if (ch >= 0 && ch < COROUTINE_CHANNELS) swapcontext(&s_coroutine_ctx[ch], &s_sched_ctx);
        g_tk_stack_floor = mine;
        return 0;
    }
    if (s_restart_requested == 1) {
        s_restart_requested = 0;
        for (int ch = 0; ch < COROUTINE_CHANNELS; ++ch)
            if (s_coroutine_live[ch]) release(ch);
        s_current_channel = -1;
        runtime_reset_vblank_depth();
    }
    return 0;
}

void coroutine_start(int channel, uint16_t addr) {
    // The unsigned cast turns negative channels into large values, so they fail the same test as
    // channels that are too large.
    if ((unsigned)channel >= (unsigned)COROUTINE_CHANNELS) {
        fprintf(stderr, "[coroutine] start: bad channel %d\n", channel);
        return;
    }
    // Starting an already live channel discards its old stack and context.
    if (s_coroutine_live[channel]) release(channel);
    s_start_count += 1;
    s_current_channel = channel;
    s_start_addr = addr;
    trace(channel, addr, 0);

    void* stack = malloc(COROUTINE_STACK_SIZE);
    if (!stack) {
        fprintf(stderr, "[coroutine] start: cannot allocate the stack of channel %d\n", channel);
        return;
    }
    ucontext_t& ctx = s_coroutine_ctx[channel];
    if (getcontext(&ctx) != 0) {
        free(stack);
        fprintf(stderr, "[coroutine] start: cannot capture a context for channel %d\n", channel);
        return;
    }
    ctx.uc_stack.ss_sp = stack;
    ctx.uc_stack.ss_size = COROUTINE_STACK_SIZE;
    ctx.uc_link = nullptr;
    makecontext(&ctx, coroutine_entry, 0);
    s_coroutine_stack[channel] = stack;
    s_coroutine_live[channel] = 1;
    s_coroutine_floor[channel] = tk_stack_floor_for(stack, COROUTINE_STACK_SIZE);

    s_finished_channel = -1;
    s_in_coroutine = 1;
    // The swap installs the channel's floor and returns the scheduler's, which is put back once
    // control comes back through a yield, a restart or the routine's end.
    TkStackFloor sched_floor = tk_stack_floor_swap(s_coroutine_floor[channel]);
    swapcontext(&s_sched_ctx, &ctx);
    g_tk_stack_floor = sched_floor;
    after_switch_back(channel);
}

void coroutine_resume(int channel) {
    if ((unsigned)channel >= (unsigned)COROUTINE_CHANNELS) {
        fprintf(stderr, "[coroutine] resume: bad channel %d\n", channel);
        return;
    }
    // Resuming a channel with no live context does nothing and counts nothing.
    if (!s_coroutine_live[channel]) return;
    s_current_channel = channel;
    s_resume_count += 1;
    s_resume_s = g_cpu.s;
    trace(channel, 0, 1);
    s_finished_channel = -1;
    s_in_coroutine = 1;
    TkStackFloor sched_floor = tk_stack_floor_swap(s_coroutine_floor[channel]);
    swapcontext(&s_sched_ctx, &s_coroutine_ctx[channel]);
    g_tk_stack_floor = sched_floor;
    after_switch_back(channel);
}

void coroutine_yield() {
    if (!s_sched_active) {
        fprintf(stderr, "[coroutine] yield: no active scheduler\n");
        return;
    }
    s_yield_count += 1;
    uint8_t before = g_cpu.s;
    s_yield_s = before;
    int ch = s_current_channel;
    trace(ch, 0, 2);
    s_in_coroutine = 0;
    TkStackFloor mine = g_tk_stack_floor;
    if (ch >= 0 && ch < COROUTINE_CHANNELS) swapcontext(&s_coroutine_ctx[ch], &s_sched_ctx);
    g_tk_stack_floor = mine;
    s_in_coroutine = 1;
    // After resumption S must be four above its value at the yield, modulo 256: before = $F0
    // expects $F4, before = $FE expects $02; a mismatch is only printed.
    uint8_t expected = (uint8_t)(before + 4);
    if (g_cpu.s != expected) {
        printf("[coroutine] YIELD S MISMATCH: before=$%02X after=$%02X expected=$%02X f=%llu\n", before, g_cpu.s,
               expected, (unsigned long long)g_frame_count);
        fflush(stdout);
    }
}

void coroutine_set_channel(int channel) { s_current_channel = channel; }
uint8_t coroutine_is_active() { return s_sched_active; }

int coroutine_has_context(int channel) {
    if (channel < 0 || channel >= COROUTINE_CHANNELS) return 0;
    return s_coroutine_live[channel];
}

void coroutine_get_debug_counters(int* yields, int* resumes, int* starts, uint8_t* yield_s, uint8_t* resume_s) {
    if (yields) *yields = s_yield_count;
    if (resumes) *resumes = s_resume_count;
    if (starts) *starts = s_start_count;
    if (yield_s) *yield_s = s_yield_s;
    if (resume_s) *resume_s = s_resume_s;
}

void coroutine_get_sched_trace(int* fill, int* head) {
    *fill = s_sched_trace_fill;
    *head = s_sched_trace_head;
}

const CoroutineTraceEntry* coroutine_get_sched_trace_buf() { return s_sched_trace; }
int coroutine_get_current_channel() { return s_current_channel; }
uint8_t coroutine_restart_requested() { return s_restart_requested; }
