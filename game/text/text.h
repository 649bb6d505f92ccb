// Text engine, tiles and status bar, bank 15 $F23E-$FFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_F36F();  // sound-effect priority request (A = effect number)
void func_FC65();
void func_F8EB();
void func_F3D6();
// Called from other subsystems.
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

void func_F24D();
void func_F281();
void func_F299();
void func_F29B();
void func_F2D5();
void func_F2E3();
void func_F30F();
void func_F310();
void func_F311();
void func_F316();
void func_F321();
void func_F34C();
void func_F3A5();
void func_F3BD();
void func_F3C2();
void func_F3D1();
void func_F3D7();
void func_F3DC();
void func_F3E9();
void func_F3F5();
void func_F3FC();
void func_F411();
void func_F414();
void func_F420();
void func_F434();
void func_F44A();
void func_F44C();
void func_F465();
void func_F466();
void func_F47D();
void func_F491();
void func_F4A2();
void func_F4AF();
void func_F4C8();
void func_F4D0();
void func_F4F1();
void func_F4F3();
void func_F4FF();
void func_F511();
void func_F521();
void func_F528();
void func_F539();
void func_F54C();
void func_F590();
void func_F5CD();
void func_F5CE();
void func_F5D1();
void func_F5D2();
void func_F5D9();
void func_F5F3();
void func_F5F4();
void func_F5FF();
void func_F621();
void func_F89E();
void func_F8A1();
void func_F8A9();
void func_F93C();
void func_F975();
void func_F990();
void func_F9A5();
void func_F9C1();
void func_FA03();
void func_FA06();
void func_FA07();
void func_FA0B();
void func_FA0C();
void func_FA26();
void func_FA31();
void func_FA47();
void func_FA49();
void func_FA4C();
void func_FA55();
void func_FA75();
void func_FA85();
void func_FA90();
void func_FAA9();
void func_FAD6();
void func_FAD7();
void func_FB11();
void func_FB20();
void func_FB27();
void func_FB28();
void func_FB2A();
void func_FBAF();
void func_FBF0();
void func_FC0B();
void func_FC18();
void func_FC2A();
void func_FC36();
void func_FC44();
void func_FC4D();


// ---- title loop ----
void func_FC6E();


// ---- end of declarations ----
