// Rooms, scrolling and game flow, bank 15 $D0F6-$DFFF.
// Declares every entry for the dispatcher and for calls from other subsystems.
#pragma once

#include <cstdint>

// Cartridge tables of bank 15 that several files of the rooms code read.
// Per-area tables, by map_area: the area's bank, its area-data index, its
// pattern block, its background palette and its music.
constexpr uint16_t AREA_BANK_TABLE = 0xDF34;
constexpr uint16_t AREA_DATA_TABLE = 0xDF3C;
constexpr uint16_t AREA_CHR_BLOCK_TABLE = 0xDF44;
constexpr uint16_t AREA_PALETTE_TABLE = 0xDF4C;
constexpr uint16_t AREA_MUSIC_TABLE = 0xDF5C;
// The address of attr_shadow of nametable n: low byte at ATTR_SHADOW_LO + n,
// high byte at ATTR_SHADOW_HI + n.
constexpr uint16_t ATTR_SHADOW_LO = 0xD4CF;
constexpr uint16_t ATTR_SHADOW_HI = 0xD4D1;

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
// Death, the warp sequence and the tile-masking step ($D8EC-$DA21).
void func_D8EC();
void func_D906();
void func_D941();
void func_D944();
void func_D985();
void func_D98E();
void func_D9AC();
void func_D9B1();
void func_D9B9();
void func_D9C6();
void func_D9C7();
void func_D9D0();
void func_D9D1();
void func_D9D3();
void func_D9D6();

// Fades ($DA2F-$DA69).
void func_DA2F();
void func_DA42();
void func_DA4C();
void func_DA4D();

// Game initialisation ($DA7D-$DA9F; the reset tail $DA6A is declared above).
void func_DA7D();
void func_DA8E();

// Returning transitions and the stage transition ($DAA0-$DAFD).
void func_DAA0();
void func_DAA6();
void func_DAAF();
void func_DABE();
void func_DACD();
void func_DADC();
void func_DAE7();

// Warp start, continue, new game and the main loop ($DB04-$DBEE).
void func_DB04();
void func_DB0A();
void func_DB26();
void func_DB45();
void func_DB86();
void func_DB8D();
void func_DBB2();
void func_DBCA();
void func_DBD0();

// Scripted loop, forced pad value, objects-only frame step ($DBEF-$DC77).
void func_DBEF();
void func_DBF1();
void func_DC20();
void func_DC23();
void func_DC45();
void func_DC46();
void func_DC4C();

// Area pointers, room set-up and room entry ($DC78-$DD60).
void func_DC78();
void func_DC79();
void func_DC85();
void func_DC8D();
void func_DC9D();
void func_DCAD();
void func_DCD1();
void func_DCE6();
void func_DD01();
void func_DD04();
void func_DD0F();
void func_DD12();
void func_DD13();
void func_DD20();
void func_DD41();
void func_DD46();
void func_DD49();
void func_DD4B();
void func_DD4E();
void func_DD53();
void func_DD55();

// Spawn point and warp start position ($DD61-$DE05).
void func_DD61();
void func_DD8D();
void func_DDDD();
void func_DDEF();
void func_DDF3();

// Area loaders: into and out of the building area, start area, stage area,
// another area ($DE06-$DFA5).
void func_DE06();
void func_DE10();
void func_DE3E();
void func_DE66();
void func_DE85();
void func_DE8D();
void func_DEA7();
void func_DEAE();
void func_DED0();
void func_DEEE();
void func_DEF5();
void func_DF29();
void func_DF64();
void func_DF7D();
void func_DF7F();
void func_DF86();

// Stage wrap ($DFA6) and the tile animation ($DFC5, running on to $E011).
void func_DFA6();
void func_DFB9();
void func_DFC5();
void func_DFFE();
void func_E000();
void func_E004();
// ---- end of declarations ----
