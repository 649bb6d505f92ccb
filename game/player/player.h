// Player and terrain, bank 15 $E000-$EFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_E048();
// ---- end of declarations ----
