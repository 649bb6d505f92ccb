// Registered upward calls of the runtime (see hooks.h).
#include "runtime/hooks.h"

static void (*s_host_frame)() = nullptr;
static void (*s_pause_request)(const char*) = nullptr;
static int (*s_dispatch_override)(uint16_t) = nullptr;
static void (*s_nmi)() = nullptr;
static void (*s_irq)() = nullptr;

void (*g_pattern_write_hook)(uint16_t, uint8_t) = nullptr;
void (*g_ppuaddr_hook)(uint16_t) = nullptr;

void runtime_set_host_frame(void (*fn)()) { s_host_frame = fn; }
void runtime_set_pause_request(void (*fn)(const char*)) { s_pause_request = fn; }
void runtime_set_dispatch_override(int (*fn)(uint16_t)) { s_dispatch_override = fn; }

void runtime_set_pattern_capture(void (*on_write)(uint16_t, uint8_t), void (*on_ppuaddr)(uint16_t)) {
    g_pattern_write_hook = on_write;
    g_ppuaddr_hook = on_ppuaddr;
}

void runtime_set_interrupt_vectors(void (*nmi)(), void (*irq)()) {
    s_nmi = nmi;
    s_irq = irq;
}

void runtime_run_host_frame() {
    if (s_host_frame) s_host_frame();
}

void runtime_request_pause(const char* reason) {
    if (s_pause_request) s_pause_request(reason);
}

int runtime_dispatch_override(uint16_t addr) { return s_dispatch_override ? s_dispatch_override(addr) : 0; }

void runtime_run_nmi_vector() {
    if (s_nmi) s_nmi();
}

void runtime_run_irq_vector() {
    if (s_irq) s_irq();
}

int runtime_irq_vector_set() { return s_irq != nullptr; }
