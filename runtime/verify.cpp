// Run modes. Without a reference emulator built in, the verify and emulated
// modes fall back to native execution; the NMI hook runs the translated NMI.
#include <cstdio>

#include "runtime/hooks.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"

int g_run_mode = 0;

void verify_mode_init(const char* path) {
    (void)path;
    if (g_run_mode == 0) return;
    fprintf(stderr, "[verify] Nestopia not compiled in, falling back to native\n");
    g_run_mode = 0;
}

int verify_mode_run_nmi() {
    runtime_run_nmi_vector();
    return 1;
}

int verify_mode_get_divergence_count() { return 0; }
