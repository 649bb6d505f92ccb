// Metasprite drawing, bank 15 $F000-$F23D.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// Called from other subsystems.
void func_F000();
void func_F00B();
void func_F039();
void func_F057();

// ---- metasprite renderer, alternate entries, sets and slot search ----
void func_F002();
void func_F004();
void func_F005();
void func_F006();
void func_F007();
void func_F009();
void func_F00A();
void func_F00D();
void func_F010();
void func_F012();
void func_F014();
void func_F01A();
void func_F01B();
void func_F01C();
void func_F020();
void func_F022();
void func_F029();
void func_F03A();
void func_F040();
void func_F046();
void func_F047();
void func_F04A();
void func_F050();
void func_F054();
void func_F058();
void func_F05B();
void func_F05C();
void func_F063();
void func_F064();
void func_F06E();
void func_F072();
void func_F088();
void func_F089();
void func_F08A();
void func_F08B();
void func_F091();
void func_F0A3();
void func_F0A8();
void func_F0AA();
void func_F0AD();
void func_F0B8();
void func_F0BA();
void func_F0C7();
void func_F0C9();
void func_F0CB();
void func_F0D0();
void func_F0D7();
void func_F0E5();
void func_F0E7();
void func_F0F0();
void func_F0F1();
void func_F0F3();
void func_F0F4();
void func_F0F8();
void func_F0FC();
void func_F0FE();
void func_F100();
void func_F111();
void func_F14D();
void func_F175();
void func_F176();
void func_F181();
void func_F1A8();
void func_F1AC();
void func_F1C9();
void func_F1D0();
void func_F1F1();
void func_F228();

// ---- end of declarations ----
