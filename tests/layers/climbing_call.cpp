// A deliberate upward call: tools-level code asking the per-game layer for
// its name directly instead of through tools/tool_hooks.h. Linked on top of
// the tools' layer, it must fail with an undefined reference.
#include "host/game_layer/game.h"

const char* layer_check_climbing_call() { return game_get_name(); }
