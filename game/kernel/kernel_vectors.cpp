// The cartridge's three vectors. RESET enters the reset routine; NMI pushes
// an interrupt frame, runs the handler $C999 and, if its RTI left a return
// address, continues there through the dispatcher; IRQ is the RTI at $C9D5.
// kernel_register_vectors hands the NMI and IRQ entries to the runtime,
// which raises them without knowing the game.
#include "game/kernel/kernel.h"
#include "runtime/hooks.h"
#include "runtime/translate.h"

void func_RESET() { func_C913(); }

void func_NMI() {
    cpu_push_interrupt_frame();
    g_timing.rti_target = 0;
    func_C999();
    if (g_timing.rti_target != 0) {
        runtime_begin_post_nmi();
        call_by_address(g_timing.rti_target);
        runtime_end_post_nmi();
    }
}

// The IRQ vector's target: the RTI at $C9D5.
void func_IRQ() {
    recomp_stack_push("func_C9D5");
    maybe_trigger_vblank(6);
    tk_split_status(tk_pull8());
    g_timing.rti_target = tk_pull16();
    recomp_stack_pop();
}

void kernel_register_vectors() { runtime_set_interrupt_vectors(func_NMI, func_IRQ); }
