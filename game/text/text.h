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
void func_F63E();
void func_F785();
void func_F786();
void func_F78B();
void func_F78C();
void func_F78D();
void func_F791();
void func_F7B7();
void func_F7D1();
void func_F7E0();
void func_F7F6();
void func_F804();
void func_F81E();
void func_F820();
void func_F822();
void func_F826();
void func_F828();
void func_F829();
void func_F831();
void func_F832();
void func_F839();
void func_F842();
void func_F845();
void func_F84A();
void func_F84B();
void func_F859();
void func_F860();
void func_FCA7();
void func_FCA9();
void func_FCB2();
void func_FCB9();
void func_FCC0();
void func_FCC6();
void func_FCC9();
void func_FCCA();

// ---- tile sets, portraits, font, icons, status-bar set-up, messages, numbers, meters ----

// Called from the event-script operations and the title before their owner lands.
void func_F3E9();
void func_F3F5();
void func_F434();
void func_F466();
void func_F4FF();
void func_F89E();
void func_F9A5();
void func_F9C1();
void func_FA75();
void func_FA85();


// ---- title loop ----
void func_FC6E();


// ---- end of declarations ----
