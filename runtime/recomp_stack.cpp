// Shadow stack of translated-routine names.
#include "runtime/recomp_stack.h"

ShadowStack g_shadow_stack;

void recomp_stack_reset() { g_shadow_stack = ShadowStack{}; }
