// A tools file that reaches the game's RAM names by a relative path: the
// include check must refuse it.
#include "../game/ram.h"
