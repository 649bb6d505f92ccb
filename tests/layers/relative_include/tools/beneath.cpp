// A tools file that reaches the runtime by a relative path: allowed.
#include "../runtime/machine.h"
