// Game kernel, bank 15 $C913-$D0F5: reset, NMI handler, frame sync, joypads,
// bank switching, transfer queue, display switching, palettes, fades, sound
// requests and pattern-memory uploads. Declares every entry for the
// dispatcher and for calls from other subsystems.
#pragma once

// ---- reset, NMI, frame sync, joypads, bank switching, transfer queue ----
// The cartridge's vectors, and their registration with the runtime (the
// NMI for verify mode, the IRQ for the renderer's mapper IRQ).
void func_RESET();
void func_NMI();
void func_IRQ();
void kernel_register_vectors();

// Reset $C913 and its entries.
void func_C913();
void func_C914();
void func_C915();
void func_C917();
void func_C918();
void func_C922();
void func_C925();
void func_C92A();
void func_C939();
void func_C93B();
void func_C93D();
void func_C945();
void func_C952();
void func_C954();
void func_C957();

// NMI handler $C999: lag path $C95D with the shared tail $C970, display-off
// path $C989, exit $C9D0, the lone RTI $C9D5.
void func_C95D();
void func_C961();
void func_C963();
void func_C970();
void func_C975();
void func_C976();
void func_C989();
void func_C98D();
void func_C991();
void func_C999();
void func_C99A();
void func_C99E();
void func_C9A0();
void func_C9A2();
void func_C9A6();
void func_C9AA();
void func_C9AD();
void func_C9AF();
void func_C9B1();
void func_C9B4();
void func_C9B7();
void func_C9C3();
void func_C9C6();
void func_C9C7();
void func_C9C8();
void func_C9CB();
void func_C9D0();
void func_C9D1();
void func_C9D5();

// PPU work $C9D6 and the status-bar split $C9FA.
void func_C9D6();
void func_C9E9();
void func_C9EB();
void func_C9ED();
void func_C9FA();
void func_CA02();
void func_CA05();
void func_CA17();
void func_CA21();

// Frame sync, joypads, random byte.
void func_CA25();
void func_CA2E();
void func_CA30();
void func_CA35();
void func_CA49();
void func_CA4C();
void func_CA5A();
void func_CA5F();
void func_CA60();
void func_CA65();
void func_CA6E();

// Video and sound set-up $CA78.
void func_CA78();
void func_CA86();
void func_CA8E();
void func_CAA1();
void func_CAA5();
void func_CAA6();
void func_CAAB();
void func_CAB0();
void func_CAB2();

// MMC1 bank switching: initialisation, mapper set-up, main-side switch with
// its lock (and its save/restore companions), NMI-side switch.
void func_CBBF();
void func_CBD0();
void func_CC0D();
void func_CC15();
void func_CC1A();
void func_CC1D();
void func_CC85();
void func_CC9D();
void func_CCB1();
void func_CCB2();
void func_CCB9();
void func_CCBA();
void func_CCBD();
void func_CCE6();
void func_CCE7();

// PPU transfer queue: tile mask and rotate commands, increment +1, flush,
// room test and wait, record opener, drain, palette command.
void func_CCEC();
void func_CD0D();
void func_CD20();
void func_CD21();
void func_CD3B();
void func_CD4C();
void func_CD56();
void func_CF2B();
void func_CF3B();
void func_CF3C();
void func_CF63();
void func_CF79();
void func_CF90();
void func_CF91();
void func_CF97();
void func_CFBB();
void func_CFCA();
void func_CFD0();
void func_CFDC();
void func_CFDD();
void func_CFF3();
void func_CFF4();
void func_CFFB();
void func_D000();
void func_D002();
void func_D004();
void func_D016();
void func_D01D();
void func_D020();
void func_D022();
void func_D025();
void func_D028();
void func_D029();
void func_D031();
void func_D03A();

// ---- display switching, sprite helpers, palettes, fades, sound, uploads ----

// Display switching, screen fill and sprite helpers ($CAB5-$CBBE).
void func_CAB5();  // PPUADDR = A, X
void func_CABC();  // nametable clear ($20 tiles, $55 attributes)
void func_CAC7();
void func_CAC9();
void func_CACB();
void func_CAD0();
void func_CADD();
void func_CAE4();
void func_CAED();  // PPU fill: A written X x Y times
void func_CAF6();
void func_CAF7();  // screen off: drain the queue, two display-off NMIs
void func_CAFD();
void func_CB17();  // display on with the status-bar split
void func_CB27();  // display on without the split
void func_CB2F();  // NMI on
void func_CB3F();  // sprite clear, split sprite from table entry 1
void func_CB47();  // sprite clear, split sprite from table entry 0
void func_CB4F();  // sprite clear without split
void func_CB7D();
void func_CB9A();  // sprite clear and wait for a frame
void func_CBA3();
void func_CBA5();
void func_CBA8();  // sprite-order swap of the two buffer halves
void func_CBBE();

// Pattern-memory uploads ($CD6F-$CF06).
void func_CD6F();  // chr_load_ptr = $0900
void func_CD78();  // locate an object type's tiles
void func_CD85();
void func_CD94();
void func_CDB4();
void func_CDB5();  // upload an object type's tiles through the queue
void func_CDBD();
void func_CDBE();
void func_CDD0();
void func_CDD1();
void func_CDD5();
void func_CDE5();
void func_CE0B();
void func_CE0E();
void func_CE12();
void func_CE80();  // fixed tile set from bank 8 to PPU $0400-$08FF
void func_CE9A();
void func_CEA4();
void func_CEAE();
void func_CEB8();  // area tile block from bank 4

// Palettes, fades and sound requests ($D005-$D015, $D03B-$D0F5).
void func_D005();  // background palette 4, upload queued
void func_D007();
void func_D00A();
void func_D00D();  // background palette bg_palette_no, upload queued
void func_D010();
void func_D03B();  // background palette A into palette_buf
void func_D03C();
void func_D03F();
void func_D040();
void func_D04C();
void func_D04D();
void func_D050();
void func_D051();
void func_D056();
void func_D058();
void func_D05C();
void func_D05E();
void func_D060();
void func_D062();  // sprite palette A into palette_buf
void func_D06A();
void func_D06E();
void func_D074();
void func_D07F();
void func_D081();
void func_D088();
void func_D090();  // queue command $00 (palette upload)
void func_D09B();  // A x 16, high part in RAM $0009
void func_D09F();
void func_D0A6();
void func_D0A9();
void func_D0AD();  // faded background palette A, upload queued
void func_D0BD();
void func_D0BE();
void func_D0C0();
void func_D0C8();
void func_D0CA();
void func_D0CB();
void func_D0D0();
void func_D0D9();
void func_D0DA();
void func_D0E4();  // sound request, X and Y kept
void func_D0E7();
void func_D0E8();
void func_D0E9();

// ---- end of declarations ----
