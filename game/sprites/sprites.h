// Metasprite drawing, bank 15 $F000-$F23D.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// Called from other subsystems before their owner lands.
void func_F000();
void func_F00B();
void func_F039();
void func_F057();

// ---- metasprite renderer, alternate entries, sets and slot search ----

// Called here before their owner lands.
void func_F01B();

// ---- end of declarations ----
