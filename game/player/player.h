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

// ---- equipment graphics, special states and object searches ----


// ---- end of declarations ----
