// Text engine, tiles and status bar, bank 15 $F23E-$FFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_F36F();  // sound-effect priority request (A = effect number)
void func_FC65();
void func_F8EB();
void func_F3D6();
// Called from other subsystems before their owner lands.
void func_F957();
void func_F9E7();

// ---- far call, nametable address and queue helpers, block lookups, PPU fill, metasprite-at ----


// ---- tile sets, portraits, font, icons, status-bar set-up, messages, numbers, meters ----

// Called from the status bar and item code before their owner lands.
void func_F975();
void func_F990();
void func_FA75();
void func_FA85();

// ---- title loop ----


// ---- end of declarations ----
