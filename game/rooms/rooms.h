// Rooms, scrolling and game flow, bank 15 $D0F6-$DFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

// ---- room loading, map decompression, nametable builders, scroll engine, upload jobs, block redraws ----

// Room loading and the whole-room draw ($D0F6-$D1EA).
void func_D0F6();
void func_D100();
void func_D127();
void func_D16E();
void func_D189();
void func_D1AE();
void func_D1BE();
void func_D1CE();
void func_D1D0();

// Room map decompression and terrain attributes ($D1EB-$D29E).
void func_D1EB();
void func_D1F6();
void func_D210();
void func_D244();
void func_D24D();
void func_D258();
void func_D265();
void func_D276();
void func_D283();
void func_D28D();
void func_D28E();

// Scroll engine ($D29F-$D38D).
void func_D29F();
void func_D2A6();
void func_D2AD();
void func_D2BA();
void func_D2CE();
void func_D2E6();
void func_D2E7();
void func_D38D();

// Nametable row and column builders ($D38E-$D618).
void func_D38E();
void func_D393();
void func_D3A6();
void func_D3AD();
void func_D3BA();
void func_D3EA();
void func_D3EF();
void func_D427();
void func_D445();
void func_D458();
void func_D486();
void func_D48E();
void func_D490();
void func_D491();
void func_D49D();
void func_D4AD();
void func_D4D7();
void func_D4DC();
void func_D4F0();
void func_D503();
void func_D520();
void func_D52C();
void func_D565();
void func_D586();
void func_D587();
void func_D58B();
void func_D58E();
void func_D593();
void func_D5A5();
void func_D5A6();
void func_D5AE();
void func_D5AF();
void func_D5BE();
void func_D5C9();
void func_D5D1();

// NMI upload jobs ($D61D-$D6CD; the runner's own entry is declared below).
void func_D621();
void func_D654();
void func_D673();
void func_D686();
void func_D68D();
void func_D699();
void func_D6A5();
void func_D6AE();
void func_D6B0();
void func_D6B1();

// Block redraws ($D6CE-$D8EB).
void func_D6CE();
void func_D6D0();
void func_D6D4();
void func_D6D7();
void func_D6F5();
void func_D6F6();
void func_D711();
void func_D76E();
void func_D783();
void func_D786();
void func_D7A6();
void func_D7AE();
void func_D7B0();
void func_D7C5();
void func_D7FF();
void func_D80D();
void func_D816();
void func_D82D();
void func_D82E();
void func_D84D();
void func_D853();
void func_D868();
void func_D878();
void func_D886();
void func_D8AC();
void func_D8AE();

// ---- game start, main loop, death, transitions, fades, tile animation ----

void func_D61D();
void func_DA6A();
// ---- end of declarations ----
