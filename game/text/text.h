// Text engine, tiles and status bar, bank 15 $F23E-$FFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_F36F();  // sound-effect priority request (A = effect number)
void func_FC65();
void func_F8EB();
void func_F3D6();
// ---- end of declarations ----
