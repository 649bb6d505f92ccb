// Registered upward calls of the runtime (see hooks.h).
#include "runtime/hooks.h"

// The whole record is replaced at once, so a record passed with a member left null clears that
// hook.
static RuntimeHooks s_hooks;
static void (*s_pause_request)(const char*) = nullptr;
static void (*s_nmi)() = nullptr;
static void (*s_irq)() = nullptr;

void (*g_pattern_write_hook)(uint16_t, uint8_t) = nullptr;
void (*g_ppuaddr_hook)(uint16_t) = nullptr;

void runtime_set_hooks(const RuntimeHooks& hooks) { s_hooks = hooks; }
void runtime_set_pause_request(void (*fn)(const char*)) { s_pause_request = fn; }

void runtime_set_pattern_capture(void (*on_write)(uint16_t, uint8_t), void (*on_ppuaddr)(uint16_t)) {
    g_pattern_write_hook = on_write;
    g_ppuaddr_hook = on_ppuaddr;
}

void runtime_set_interrupt_vectors(void (*nmi)(), void (*irq)()) {
    s_nmi = nmi;
    s_irq = irq;
}

void runtime_run_host_frame() {
    if (s_hooks.host_frame) s_hooks.host_frame();
}

void runtime_request_pause(const char* reason) {
    if (s_pause_request) s_pause_request(reason);
}

// An unregistered override returns 0, which the miss logger treats as unclaimed.
int runtime_dispatch_override(uint16_t addr) {
    return s_hooks.dispatch_override ? s_hooks.dispatch_override(addr) : 0;
}

void runtime_run_nested_vblank() {
    if (s_hooks.nested_vblank) s_hooks.nested_vblank();
}

void runtime_run_nmi_vector() {
    if (s_nmi) s_nmi();
}

void runtime_run_irq_vector() {
    if (s_irq) s_irq();
}

// This tells only whether an IRQ handler is registered; runtime_run_irq_vector does nothing when
// none is.
int runtime_irq_vector_set() { return s_irq != nullptr; }
