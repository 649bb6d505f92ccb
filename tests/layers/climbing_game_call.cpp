// A deliberate call across the diamond: tools-level code running a
// translated routine of the game directly. The tools link on the runtime
// only, so linked on top of the tools' layer it must fail with an undefined
// reference.
#include "game/kernel/kernel.h"

void layer_check_climbing_game_call() { func_CA25(); }
