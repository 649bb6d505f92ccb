// Test-only translated routines, in their own namespace so that they never
// meet the game's routines of the same address. The test program's own
// dispatcher is generated from this header.
#pragma once

namespace tst {

// Lookups: each stores its own marker into RAM $40.
void func_8000_b5();
void func_8000_b14();
void func_8003_b5();
void func_8003_b14();
void func_8009_b5();
void func_8242_b12();
void func_A9F1_b12();
void func_A9F1_b14();
void func_B7AE_b14();
void func_C999();
// $8123 is held by bank 14 and by bank 15 (served by the fixed $C123).
void func_8123_b14();
void func_8123_b15();
void func_C123();

// Declared, never defined: gets a miss-reporting body.
void func_C044();

// One body with alternate entries at $C202 and $C204; the loop branches back
// to $C202.
void func_C200();
void func_C202();
void func_C204();

// RTS-table dispatch through a table of target-minus-one words at $C700.
void func_C300();
void func_C310();
void func_C320();

// Hand-pushed continuation, then JMP $C310.
void func_C400();

// Wait loop on RAM $10 and an NMI handler that increments it.
void func_C500();
void func_C9D0();

// JMP ($02FF) (pointer page wrap).
void func_C600();

// Far call of bank 12's $8500 from a routine; a bank switch through MMC1.
void func_C800();
void func_8500_b12();
void func_CC1A();

// JSR $C310 / JMP $C320.
void func_C900();

// BRK at $C0F0.
void func_C0F0();

}  // namespace tst
