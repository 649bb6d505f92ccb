// The runtime's calls into the layers above it. The runtime knows none of
// them: whoever owns a behaviour registers it, and an unregistered hook does
// nothing.
// The host registers these together at start-up (runner_install_hooks):
//   host_frame        the work of a vertical blank with NMIs on (the host)
//   dispatch_override a miss that the per-game layer may claim (the game
//                     layer); returns non-zero when it ran something
//   nested_vblank     what a vertical blank forced at the nesting cap with
//                     NMIs off does to game RAM (the game layer)
// Registered by their owners when they start or stop:
//   pause request     a trap policy asks the debugger to hold the game
//                     (the debug server)
//   pattern capture   writes to pattern memory and PPUADDR, seen by the
//                     graphics overrides while they are active
//   NMI and IRQ       the cartridge's interrupt vectors (the game kernel):
//                     the NMI that verify mode runs, the IRQ the renderer
//                     raises on a mapper scanline IRQ
#pragma once

#include <cstdint>

struct RuntimeHooks {
    void (*host_frame)() = nullptr;
    int (*dispatch_override)(uint16_t addr) = nullptr;
    void (*nested_vblank)() = nullptr;
};
// Replaces the three at once.
void runtime_set_hooks(const RuntimeHooks& hooks);

void runtime_set_pause_request(void (*fn)(const char* reason));
void runtime_set_pattern_capture(void (*on_write)(uint16_t addr, uint8_t value), void (*on_ppuaddr)(uint16_t addr));
void runtime_set_interrupt_vectors(void (*nmi)(), void (*irq)());

// Calls through the hooks (for the runtime's own code).
void runtime_run_host_frame();
void runtime_request_pause(const char* reason);
int runtime_dispatch_override(uint16_t addr);
void runtime_run_nested_vblank();
void runtime_run_nmi_vector();
void runtime_run_irq_vector();
int runtime_irq_vector_set();

// Pattern capture, inline: called on every PPUDATA write below $2000.
extern void (*g_pattern_write_hook)(uint16_t addr, uint8_t value);
extern void (*g_ppuaddr_hook)(uint16_t addr);
