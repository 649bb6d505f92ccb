// Equipment graphics, bank 15 $ED12-$EF44.
//
// The body (by armour and shield), weapon and shield tiles of the current
// equipment go from bank 8 into pattern memory, one 16-byte transfer record
// per tile. Bank 8 begins with six words, each an offset from the bank's
// start: $8000 body lists by look index, $8002 weapon lists, $8004 body
// tile data, $8006 weapon tile data, $800A shield tile data, $800C shield
// lists. Every switch to bank 8 pushes the caller's bank first and maps it
// again from the stack.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

constexpr uint16_t BODY_TILE_COUNT = 0xED95;
constexpr uint16_t WEAPON_TILE_COUNT = 0xEDC1;
constexpr uint16_t WEAPON_CHR_ADDR = 0xEDC5;
constexpr uint16_t EQUIP_BODY_LISTS = 0x8000;
constexpr uint16_t EQUIP_WEAPON_LISTS = 0x8002;
constexpr uint16_t EQUIP_BODY_TILES = 0x8004;
constexpr uint16_t EQUIP_WEAPON_TILES = 0x8006;
constexpr uint16_t EQUIP_SHIELD_TILES = 0x800A;
constexpr uint16_t EQUIP_SHIELD_LISTS = 0x800C;

// ---------------------------------------------------------------------------
// $ED12 reload_equipment_gfx_flushed: as $ED45, flushing the queue after
// each body and weapon tile (the display is off).
// ---------------------------------------------------------------------------
static void body_ED12(uint16_t entry) {
    switch (entry) {
    case 0xED21: goto L_ED21;
    case 0xED26: goto L_ED26;
    case 0xED39: goto L_ED39;
    default: break;
    }
    JSR(func_ED72);        // ED12  JSR $ED72
L_ED15:
    JSR(func_EEA9);        // ED15  JSR $EEA9
    JSR(func_CF3C);        // ED18  JSR $CF3C
    inc_zp(GFX_COUNT);     // ED1B  INC $A8
    dec_zp(TMP0);          // ED1D  DEC $00
    BPL_BACK(L_ED15);      // ED1F  BPL $ED15
L_ED21:
    JSR(func_ED9D);        // ED21  JSR $ED9D
    lda_zp(GFX_COUNT);     // ED24  LDA $A8
L_ED26:
    BMI(L_ED34);           // ED26  BMI $ED34
L_ED28:
    JSR(func_EEBF);        // ED28  JSR $EEBF
    JSR(func_CF3C);        // ED2B  JSR $CF3C
    inc_zp(GFX_COUNT);     // ED2E  INC $A8
    dec_zp(TMP0);          // ED30  DEC $00
    BPL_BACK(L_ED28);      // ED32  BPL $ED28
L_ED34:
    JSR(func_EDCD);        // ED34  JSR $EDCD
    lda_zp(GFX_COUNT);     // ED37  LDA $A8
L_ED39:
    BMI(L_ED44);           // ED39  BMI $ED44
L_ED3B:
    JSR(func_EE93);        // ED3B  JSR $EE93
    inc_zp(GFX_COUNT);     // ED3E  INC $A8
    dec_zp(TMP0);          // ED40  DEC $00
    BPL_BACK(L_ED3B);      // ED42  BPL $ED3B
L_ED44:
    RTS();                 // ED44  RTS
}

void func_ED12() { ENTER(func_ED12); body_ED12(0xED12); }
void func_ED21() { ENTER(func_ED21); body_ED12(0xED21); }
void func_ED26() { ENTER(func_ED26); body_ED12(0xED26); }
void func_ED39() { ENTER(func_ED39); body_ED12(0xED39); }

// $ED45 reload_equipment_gfx: body, weapon and shield sets in turn.
static void body_ED45(uint16_t entry) {
    switch (entry) {
    case 0xED66: goto L_ED66;
    default: break;
    }
    JSR(func_ED72);        // ED45  JSR $ED72
L_ED48:
    JSR(func_EEA9);        // ED48  JSR $EEA9
    inc_zp(GFX_COUNT);     // ED4B  INC $A8
    dec_zp(TMP0);          // ED4D  DEC $00
    BPL_BACK(L_ED48);      // ED4F  BPL $ED48
    JSR(func_ED9D);        // ED51  JSR $ED9D
    lda_zp(GFX_COUNT);     // ED54  LDA $A8
    BMI(L_ED61);           // ED56  BMI $ED61
L_ED58:
    JSR(func_EEBF);        // ED58  JSR $EEBF
    inc_zp(GFX_COUNT);     // ED5B  INC $A8
    dec_zp(TMP0);          // ED5D  DEC $00
    BPL_BACK(L_ED58);      // ED5F  BPL $ED58
L_ED61:
    JSR(func_EDCD);        // ED61  JSR $EDCD
    lda_zp(GFX_COUNT);     // ED64  LDA $A8
L_ED66:
    BMI(L_ED71);           // ED66  BMI $ED71
L_ED68:
    JSR(func_EE93);        // ED68  JSR $EE93
    inc_zp(GFX_COUNT);     // ED6B  INC $A8
    dec_zp(TMP0);          // ED6D  DEC $00
    BPL_BACK(L_ED68);      // ED6F  BPL $ED68
L_ED71:
    RTS();                 // ED71  RTS
}

void func_ED45() { ENTER(func_ED45); body_ED45(0xED45); }
void func_ED66() { ENTER(func_ED66); body_ED45(0xED66); }

// $ED72 setup_body_gfx: the look index (armour * 2, + 1 with a shield), its
// tile count, the body set at $0000.
static void body_ED72(uint16_t entry) {
    switch (entry) {
    case 0xED85: goto L_ED85;
    case 0xED87: goto L_ED87;
    case 0xED8D: goto L_ED8D;
    case 0xED90: goto L_ED90;
    case 0xED91: goto L_ED91;
    default: break;
    }
    lda_imm(0x00);         // ED72  LDA #$00
    sta_zp(GFX_COUNT);     // ED74  STA $A8
    sta_zp(CHR_DEST);      // ED76  STA $91
    sta_zp(CHR_DEST + 1);  // ED78  STA $92
    lda_abs(SEL_ARMOR);    // ED7A  LDA $03BE
    asl_acc();             // ED7D  ASL A
    ldy_abs(SEL_SHIELD);   // ED7E  LDY $03BF
    cpy_imm(0x03);         // ED81  CPY #$03
    BCS(L_ED87);           // ED83  BCS $ED87
L_ED85:
    ora_imm(0x01);         // ED85  ORA #$01
L_ED87:
    sta_zp(GFX_INDEX);     // ED87  STA $A7
    tax();                 // ED89  TAX
    lda_absx(BODY_TILE_COUNT); // ED8A  LDA $ED95,X
L_ED8D:
    sta_zp(TMP0);          // ED8D  STA $00
    txa();                 // ED8F  TXA
L_ED90:
    asl_acc();             // ED90  ASL A
L_ED91:
    tay();                 // ED91  TAY
    JMP(func_EE15);        // ED92  JMP $EE15
}

void func_ED72() { ENTER(func_ED72); body_ED72(0xED72); }
void func_ED85() { ENTER(func_ED85); body_ED72(0xED85); }
void func_ED87() { ENTER(func_ED87); body_ED72(0xED87); }
void func_ED8D() { ENTER(func_ED8D); body_ED72(0xED8D); }
void func_ED90() { ENTER(func_ED90); body_ED72(0xED90); }
void func_ED91() { ENTER(func_ED91); body_ED72(0xED91); }

// $ED9D setup_weapon_gfx: nothing for weapon $FF (gfx_count $FF).
static void body_ED9D(uint16_t entry) {
    switch (entry) {
    case 0xEDA6: goto L_EDA6;
    default: break;
    }
    lda_imm(0x00);         // ED9D  LDA #$00
    sta_zp(GFX_COUNT);     // ED9F  STA $A8
    lda_abs(WEAPON_SHOWN); // EDA1  LDA $03C8
    cmp_imm(0xFF);         // EDA4  CMP #$FF
L_EDA6:
    BNE(L_EDAB);           // EDA6  BNE $EDAB
    dec_zp(GFX_COUNT);     // EDA8  DEC $A8
    RTS();                 // EDAA  RTS
L_EDAB:
    tax();                 // EDAB  TAX
    lda_absx(WEAPON_TILE_COUNT); // EDAC  LDA $EDC1,X
    sta_zp(TMP0);          // EDAF  STA $00
    txa();                 // EDB1  TXA
    asl_acc();             // EDB2  ASL A
    tay();                 // EDB3  TAY
    lda_absy(WEAPON_CHR_ADDR); // EDB4  LDA $EDC5,Y
    sta_zp(CHR_DEST);      // EDB7  STA $91
    lda_absy(WEAPON_CHR_ADDR + 1); // EDB9  LDA $EDC6,Y
    sta_zp(CHR_DEST + 1);  // EDBC  STA $92
    JMP(func_EE3F);        // EDBE  JMP $EE3F
}

void func_ED9D() { ENTER(func_ED9D); body_ED9D(0xED9D); }
void func_EDA6() { ENTER(func_EDA6); body_ED9D(0xEDA6); }

// $EDCD setup_shield_gfx: six tiles at $0300 for shields 0-2, none else.
static void body_EDCD(uint16_t entry) {
    switch (entry) {
    case 0xEDD1: goto L_EDD1;
    case 0xEDE5: goto L_EDE5;
    case 0xEDE7: goto L_EDE7;
    default: break;
    }
    lda_imm(0x00);         // EDCD  LDA #$00
    sta_zp(GFX_COUNT);     // EDCF  STA $A8
L_EDD1:
    lda_abs(SEL_SHIELD);   // EDD1  LDA $03BF
    cmp_imm(0x03);         // EDD4  CMP #$03
    BCC(L_EDDB);           // EDD6  BCC $EDDB
    dec_zp(GFX_COUNT);     // EDD8  DEC $A8
    RTS();                 // EDDA  RTS
L_EDDB:
    asl_acc();             // EDDB  ASL A
    tay();                 // EDDC  TAY
    lda_imm(0x05);         // EDDD  LDA #$05
    sta_zp(TMP0);          // EDDF  STA $00
    lda_imm(0x00);         // EDE1  LDA #$00
    sta_zp(CHR_DEST);      // EDE3  STA $91
L_EDE5:
    lda_imm(0x03);         // EDE5  LDA #$03
L_EDE7:
    sta_zp(CHR_DEST + 1);  // EDE7  STA $92
    JMP(func_EE69);        // EDE9  JMP $EE69
}

void func_EDCD() { ENTER(func_EDCD); body_EDCD(0xEDCD); }
void func_EDD1() { ENTER(func_EDD1); body_EDCD(0xEDD1); }
void func_EDE5() { ENTER(func_EDE5); body_EDCD(0xEDE5); }
void func_EDE7() { ENTER(func_EDE7); body_EDCD(0xEDE7); }

// ---------------------------------------------------------------------------
// $EDEC equip_weapon (A = selection): inside a building only sel_weapon
// changes. $EE05 equip_armor and $EE0D equip_shield store and reload.
// All return carry clear.
// ---------------------------------------------------------------------------
static void body_EDEC(uint16_t entry) {
    switch (entry) {
    case 0xEDEF: goto L_EDEF;
    case 0xEE03: goto L_EE03;
    case 0xEE04: goto L_EE04;
    default: break;
    }
    pha();                 // EDEC  PHA
    lda_zp(MAP_AREA);      // EDED  LDA $24
L_EDEF:
    cmp_imm(0x04);         // EDEF  CMP #$04
    BEQ(L_EDFF);           // EDF1  BEQ $EDFF
    pla();                 // EDF3  PLA
    sta_abs(SEL_WEAPON);   // EDF4  STA $03BD
    sta_abs(WEAPON_SHOWN); // EDF7  STA $03C8
    JSR(func_ED45);        // EDFA  JSR $ED45
    clc();                 // EDFD  CLC
    RTS();                 // EDFE  RTS
L_EDFF:
    pla();                 // EDFF  PLA
    sta_abs(SEL_WEAPON);   // EE00  STA $03BD
L_EE03:
    clc();                 // EE03  CLC
L_EE04:
    RTS();                 // EE04  RTS
}

void func_EDEC() { ENTER(func_EDEC); body_EDEC(0xEDEC); }
void func_EDEF() { ENTER(func_EDEF); body_EDEC(0xEDEF); }
void func_EE03() { ENTER(func_EE03); body_EDEC(0xEE03); }
void func_EE04() { ENTER(func_EE04); body_EDEC(0xEE04); }

void func_EE05() {
    ENTER(func_EE05);
    sta_abs(SEL_ARMOR);    // EE05  STA $03BE
    JSR(func_ED45);        // EE08  JSR $ED45
    clc();                 // EE0B  CLC
    RTS();                 // EE0C  RTS
}

void func_EE0D() {
    ENTER(func_EE0D);
    sta_abs(SEL_SHIELD);   // EE0D  STA $03BF
    JSR(func_ED45);        // EE10  JSR $ED45
    clc();                 // EE13  CLC
    RTS();                 // EE14  RTS
}

// ---------------------------------------------------------------------------
// $EE15 body_list_ptr, $EE3F weapon_list_ptr, $EE69 shield_list_ptr
// (Y = index * 2): gfx_list_ptr = the list word of the header table.
// ---------------------------------------------------------------------------
static void body_EE15(uint16_t entry) {
    switch (entry) {
    case 0xEE21: goto L_EE21;
    case 0xEE26: goto L_EE26;
    case 0xEE27: goto L_EE27;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK); // EE15  LDA $0100
    pha();                 // EE18  PHA
    ldx_imm(0x08);         // EE19  LDX #$08
    JSR(func_CC1A);        // EE1B  JSR $CC1A
    lda_abs(EQUIP_BODY_LISTS); // EE1E  LDA $8000
L_EE21:
    sta_zp(GFX_LIST_PTR);  // EE21  STA $61
    lda_abs(EQUIP_BODY_LISTS + 1); // EE23  LDA $8001
L_EE26:
    clc();                 // EE26  CLC
L_EE27:
    adc_imm(0x80);         // EE27  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE29  STA $62
    lda_indy(GFX_LIST_PTR); // EE2B  LDA ($61),Y
    pha();                 // EE2D  PHA
    iny();                 // EE2E  INY
    lda_indy(GFX_LIST_PTR); // EE2F  LDA ($61),Y
    clc();                 // EE31  CLC
    adc_imm(0x80);         // EE32  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE34  STA $62
    pla();                 // EE36  PLA
    sta_zp(GFX_LIST_PTR);  // EE37  STA $61
    pla();                 // EE39  PLA
    tax();                 // EE3A  TAX
    JSR(func_CC1A);        // EE3B  JSR $CC1A
    RTS();                 // EE3E  RTS
}

void func_EE15() { ENTER(func_EE15); body_EE15(0xEE15); }
void func_EE21() { ENTER(func_EE21); body_EE15(0xEE21); }
void func_EE26() { ENTER(func_EE26); body_EE15(0xEE26); }
void func_EE27() { ENTER(func_EE27); body_EE15(0xEE27); }

void func_EE3F() {
    ENTER(func_EE3F);
    lda_abs(CURRENT_PRG_BANK); // EE3F  LDA $0100
    pha();                 // EE42  PHA
    ldx_imm(0x08);         // EE43  LDX #$08
    JSR(func_CC1A);        // EE45  JSR $CC1A
    lda_abs(EQUIP_WEAPON_LISTS); // EE48  LDA $8002
    sta_zp(GFX_LIST_PTR);  // EE4B  STA $61
    lda_abs(EQUIP_WEAPON_LISTS + 1); // EE4D  LDA $8003
    clc();                 // EE50  CLC
    adc_imm(0x80);         // EE51  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE53  STA $62
    lda_indy(GFX_LIST_PTR); // EE55  LDA ($61),Y
    pha();                 // EE57  PHA
    iny();                 // EE58  INY
    lda_indy(GFX_LIST_PTR); // EE59  LDA ($61),Y
    clc();                 // EE5B  CLC
    adc_imm(0x80);         // EE5C  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE5E  STA $62
    pla();                 // EE60  PLA
    sta_zp(GFX_LIST_PTR);  // EE61  STA $61
    pla();                 // EE63  PLA
    tax();                 // EE64  TAX
    JSR(func_CC1A);        // EE65  JSR $CC1A
    RTS();                 // EE68  RTS
}

static void body_EE69(uint16_t entry) {
    switch (entry) {
    case 0xEE85: goto L_EE85;
    case 0xEE86: goto L_EE86;
    case 0xEE8D: goto L_EE8D;
    case 0xEE8E: goto L_EE8E;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK); // EE69  LDA $0100
    pha();                 // EE6C  PHA
    ldx_imm(0x08);         // EE6D  LDX #$08
    JSR(func_CC1A);        // EE6F  JSR $CC1A
    lda_abs(EQUIP_SHIELD_LISTS); // EE72  LDA $800C
    sta_zp(GFX_LIST_PTR);  // EE75  STA $61
    lda_abs(EQUIP_SHIELD_LISTS + 1); // EE77  LDA $800D
    clc();                 // EE7A  CLC
    adc_imm(0x80);         // EE7B  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE7D  STA $62
    lda_indy(GFX_LIST_PTR); // EE7F  LDA ($61),Y
    pha();                 // EE81  PHA
    iny();                 // EE82  INY
    lda_indy(GFX_LIST_PTR); // EE83  LDA ($61),Y
L_EE85:
    clc();                 // EE85  CLC
L_EE86:
    adc_imm(0x80);         // EE86  ADC #$80
    sta_zp(GFX_LIST_PTR + 1); // EE88  STA $62
    pla();                 // EE8A  PLA
    sta_zp(GFX_LIST_PTR);  // EE8B  STA $61
L_EE8D:
    pla();                 // EE8D  PLA
L_EE8E:
    tax();                 // EE8E  TAX
    JSR(func_CC1A);        // EE8F  JSR $CC1A
    RTS();                 // EE92  RTS
}

void func_EE69() { ENTER(func_EE69); body_EE69(0xEE69); }
void func_EE85() { ENTER(func_EE85); body_EE69(0xEE85); }
void func_EE86() { ENTER(func_EE86); body_EE69(0xEE86); }
void func_EE8D() { ENTER(func_EE8D); body_EE69(0xEE8D); }
void func_EE8E() { ENTER(func_EE8E); body_EE69(0xEE8E); }

// ---------------------------------------------------------------------------
// $EE93 upload_shield_tile, $EEA9 upload_body_tile, $EEBF upload_weapon_tile:
// ptr0 = the set's tile-data word, then $EED2 with the caller's bank on the
// stack ($EEBF runs on into it).
// ---------------------------------------------------------------------------
static void body_EE93(uint16_t entry) {
    switch (entry) {
    case 0xEEA6: goto L_EEA6;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK); // EE93  LDA $0100
    pha();                 // EE96  PHA
    ldx_imm(0x08);         // EE97  LDX #$08
    JSR(func_CC1A);        // EE99  JSR $CC1A
    lda_abs(EQUIP_SHIELD_TILES); // EE9C  LDA $800A
    sta_zp(PTR0);          // EE9F  STA $02
    lda_abs(EQUIP_SHIELD_TILES + 1); // EEA1  LDA $800B
    sta_zp(PTR0 + 1);      // EEA4  STA $03
L_EEA6:
    JMP(func_EED2);        // EEA6  JMP $EED2
}

void func_EE93() { ENTER(func_EE93); body_EE93(0xEE93); }
void func_EEA6() { ENTER(func_EEA6); body_EE93(0xEEA6); }

static void body_EEA9(uint16_t entry) {
    switch (entry) {
    case 0xEEAD: goto L_EEAD;
    case 0xEEAF: goto L_EEAF;
    case 0xEEB2: goto L_EEB2;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK); // EEA9  LDA $0100
    pha();                 // EEAC  PHA
L_EEAD:
    ldx_imm(0x08);         // EEAD  LDX #$08
L_EEAF:
    JSR(func_CC1A);        // EEAF  JSR $CC1A
L_EEB2:
    lda_abs(EQUIP_BODY_TILES); // EEB2  LDA $8004
    sta_zp(PTR0);          // EEB5  STA $02
    lda_abs(EQUIP_BODY_TILES + 1); // EEB7  LDA $8005
    sta_zp(PTR0 + 1);      // EEBA  STA $03
    JMP(func_EED2);        // EEBC  JMP $EED2
}

void func_EEA9() { ENTER(func_EEA9); body_EEA9(0xEEA9); }
void func_EEAD() { ENTER(func_EEAD); body_EEA9(0xEEAD); }
void func_EEAF() { ENTER(func_EEAF); body_EEA9(0xEEAF); }
void func_EEB2() { ENTER(func_EEB2); body_EEA9(0xEEB2); }

// ---------------------------------------------------------------------------
// $EED2 upload_equipment_tile: tile number gfx_count of the list, * 16 +
// ptr0 + $8000, queued as one record for chr_dest; chr_dest += $10. The
// copy loop's head is $EF25; $EF2A enters at the index increment.
// ---------------------------------------------------------------------------
static void body_EEBF(uint16_t entry) {
    switch (entry) {
    case 0xEEC5: goto L_EEC5;
    case 0xEECD: goto L_EECD;
    case 0xEED0: goto L_EED0;
    case 0xEED2: goto L_EED2;
    case 0xEED3: goto L_EED3;
    case 0xEEF1: goto L_EEF1;
    case 0xEEF6: goto L_EEF6;
    case 0xEEF7: goto L_EEF7;
    case 0xEF25: goto L_EF25;
    case 0xEF2A: goto L_EF2A;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK); // EEBF  LDA $0100
    pha();                 // EEC2  PHA
    ldx_imm(0x08);         // EEC3  LDX #$08
L_EEC5:
    JSR(func_CC1A);        // EEC5  JSR $CC1A
    lda_abs(EQUIP_WEAPON_TILES); // EEC8  LDA $8006
    sta_zp(PTR0);          // EECB  STA $02
L_EECD:
    lda_abs(EQUIP_WEAPON_TILES + 1); // EECD  LDA $8007
L_EED0:
    sta_zp(PTR0 + 1);      // EED0  STA $03
L_EED2:
    pla();                 // EED2  PLA
L_EED3:
    tax();                 // EED3  TAX
    JSR(func_CC1A);        // EED4  JSR $CC1A
    lda_abs(CURRENT_PRG_BANK); // EED7  LDA $0100
    pha();                 // EEDA  PHA
    ldx_imm(0x08);         // EEDB  LDX #$08
    JSR(func_CC1A);        // EEDD  JSR $CC1A
    ldy_zp(GFX_COUNT);     // EEE0  LDY $A8
    lda_indy(GFX_LIST_PTR); // EEE2  LDA ($61),Y
    ldx_imm(0x00);         // EEE4  LDX #$00
    stx_zp(PTR1 + 1);      // EEE6  STX $05
    asl_acc();             // EEE8  ASL A
    rol_zp(PTR1 + 1);      // EEE9  ROL $05
    asl_acc();             // EEEB  ASL A
    rol_zp(PTR1 + 1);      // EEEC  ROL $05
    asl_acc();             // EEEE  ASL A
    rol_zp(PTR1 + 1);      // EEEF  ROL $05
L_EEF1:
    asl_acc();             // EEF1  ASL A
    rol_zp(PTR1 + 1);      // EEF2  ROL $05
    sta_zp(PTR1);          // EEF4  STA $04
L_EEF6:
    pla();                 // EEF6  PLA
L_EEF7:
    tax();                 // EEF7  TAX
    JSR(func_CC1A);        // EEF8  JSR $CC1A
    lda_zp(PTR1);          // EEFB  LDA $04
    clc();                 // EEFD  CLC
    adc_zp(PTR0);          // EEFE  ADC $02
    sta_zp(PTR1);          // EF00  STA $04
    lda_zp(PTR1 + 1);      // EF02  LDA $05
    adc_zp(PTR0 + 1);      // EF04  ADC $03
    clc();                 // EF06  CLC
    adc_imm(0x80);         // EF07  ADC #$80
    sta_zp(PTR1 + 1);      // EF09  STA $05
    lda_abs(CURRENT_PRG_BANK); // EF0B  LDA $0100
    pha();                 // EF0E  PHA
    ldx_imm(0x08);         // EF0F  LDX #$08
    JSR(func_CC1A);        // EF11  JSR $CC1A
    lda_zp(CHR_DEST + 1);  // EF14  LDA $92
    sta_abs(XFER_ADDR + 1); // EF16  STA $00E9
    lda_zp(CHR_DEST);      // EF19  LDA $91
    sta_abs(XFER_ADDR);    // EF1B  STA $00E8
    lda_imm(0x10);         // EF1E  LDA #$10
    JSR(func_CFDC);        // EF20  JSR $CFDC
    ldy_imm(0x00);         // EF23  LDY #$00
L_EF25:
    lda_indy(PTR1);        // EF25  LDA ($04),Y
    sta_absx(XFER_QUEUE);  // EF27  STA $0500,X
L_EF2A:
    inx();                 // EF2A  INX
    iny();                 // EF2B  INY
    cpy_imm(0x10);         // EF2C  CPY #$10
    BNE_BACK_ENTRY(entry <= 0xEF25, L_EF25, 0xEF25); // EF2E  BNE $EF25
    stx_zp(XFER_QUEUE_WR); // EF30  STX $20
    pla();                 // EF32  PLA
    tax();                 // EF33  TAX
    JSR(func_CC1A);        // EF34  JSR $CC1A
    lda_zp(CHR_DEST);      // EF37  LDA $91
    clc();                 // EF39  CLC
    adc_imm(0x10);         // EF3A  ADC #$10
    sta_zp(CHR_DEST);      // EF3C  STA $91
    lda_zp(CHR_DEST + 1);  // EF3E  LDA $92
    adc_imm(0x00);         // EF40  ADC #$00
    sta_zp(CHR_DEST + 1);  // EF42  STA $92
    RTS();                 // EF44  RTS
}

void func_EEBF() { ENTER(func_EEBF); body_EEBF(0xEEBF); }
void func_EEC5() { ENTER(func_EEC5); body_EEBF(0xEEC5); }
void func_EECD() { ENTER(func_EECD); body_EEBF(0xEECD); }
void func_EED0() { ENTER(func_EED0); body_EEBF(0xEED0); }
void func_EED2() { ENTER(func_EED2); body_EEBF(0xEED2); }
void func_EED3() { ENTER(func_EED3); body_EEBF(0xEED3); }
void func_EEF1() { ENTER(func_EEF1); body_EEBF(0xEEF1); }
void func_EEF6() { ENTER(func_EEF6); body_EEBF(0xEEF6); }
void func_EEF7() { ENTER(func_EEF7); body_EEBF(0xEEF7); }
void func_EF25() { ENTER(func_EF25); body_EEBF(0xEF25); }
void func_EF2A() { ENTER(func_EF2A); body_EEBF(0xEF2A); }
