// Event scripts, menus and screens, bank 12.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8242_b12();
void func_95B1_b12();
// Called from other subsystems before their owner lands.
void func_8A93_b12();
void func_9570_b12();

// ---- event-script interpreter, windows, answers and lists, menu, mantra codec ----


// ---- event-script operations, title screen, password screen, opening and ending ----


// ---- end of declarations ----
