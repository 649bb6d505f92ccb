// Object system, bank 14.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

void func_8000_b14();
void func_8070_b14();
void func_B7AE_b14();
void func_B7BF_b14();
void func_B7D6_b14();
void func_B982_b14();
void func_BA55_b14();
void func_BA5B_b14();
// ---- end of declarations ----
