// Event scripts, menus and screens, bank 12.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8242_b12();
void func_95B1_b12();
// ---- end of declarations ----
