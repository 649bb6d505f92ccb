// Shadow stack of translated-routine names.
#include "runtime/recomp_stack.h"

const char* g_recomp_stack[RECOMP_STACK_DEPTH];
int g_recomp_stack_top;
const char* g_last_recomp_func = "(none)";
