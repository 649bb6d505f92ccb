// Items, events and object spawning, bank 15 $C000-$C912.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- end of declarations ----
