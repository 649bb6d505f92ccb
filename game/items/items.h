// Items, events and object spawning, bank 15 $C000-$C912.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_C000();
void func_C130();
void func_C1B4();
void func_C28D();
void func_C478();
void func_C6AF();
void func_C5EB();
void func_C59D();
void func_C89B();
void func_C8B4();
// Called from other subsystems before their owner lands.
void func_C07B();
void func_C08E();
void func_C0C3();
void func_C0EC();
void func_C2E9();
void func_C764();
void func_C8DC();

// ---- status bar, life and magic arithmetic, spawning, projectile drawing, item use, dispatcher, timed effects ----


// ---- end of declarations ----
