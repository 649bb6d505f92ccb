// Player and terrain, bank 15 $E000-$EFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_E048();
void func_E0CA();
void func_E0AA();
void func_EBEE();
void func_E016();
void func_EF4B();
void func_E02B();
void func_ED45();
void func_ED12();
// Called from other subsystems before their owner lands.
void func_EFF8();
void func_EFFA();
void func_EDEC();
void func_EE05();
void func_EE0D();

// ---- terrain queries, frame update, collision, walking, jump and fall, ladders, attack, doors, exits, player sprite ----

// Called from the object core before their owner lands.
void func_E86C();
void func_E87C();
void func_E887();
void func_E8C3();
// Called from the magic projectile before their owner lands.
void func_ECF6();

// ---- equipment graphics, special states and object searches ----

void func_ED21();
void func_ED26();
void func_ED39();
void func_ED66();
void func_ED72();
void func_ED85();
void func_ED87();
void func_ED8D();
void func_ED90();
void func_ED91();
void func_ED9D();
void func_EDA6();
void func_EDCD();
void func_EDD1();
void func_EDE5();
void func_EDE7();
void func_EDEF();
void func_EE03();
void func_EE04();
void func_EE15();
void func_EE21();
void func_EE26();
void func_EE27();
void func_EE3F();
void func_EE69();
void func_EE85();
void func_EE86();
void func_EE8D();
void func_EE8E();
void func_EE93();
void func_EEA6();
void func_EEA9();
void func_EEAD();
void func_EEAF();
void func_EEB2();
void func_EEBF();
void func_EEC5();
void func_EECD();
void func_EED0();
void func_EED2();
void func_EED3();
void func_EEF1();
void func_EEF6();
void func_EEF7();
void func_EF25();
void func_EF2A();
void func_EF69();
void func_EF84();
void func_EF9D();
void func_EF9E();
void func_EFA5();
void func_EFBE();
void func_EFBF();
void func_EFD0();
void func_EFD3();
void func_EFD4();
void func_EFDD();
void func_EFE6();
void func_EFF1();


// ---- end of declarations ----
