// Object spawning from the placement lists ($C130-$C2E8).
//
// $C130 frees the eight slots; $C1B4 finds the screen's lists in bank 11
// ($C154, $C199) and places one object per record in the first free slot
// from 7 down ($C205), each with its parameter byte ($C25B) and its start
// values from the bank-14 type tables; $C28D uploads the graphics of every
// occupied slot from $0900 on and frees the slots placed at Y $F0.
//
// Placement data, bank 11: $8210 one pointer per area to a table of one
// pointer per screen; the screen's data is the object list (records
// [type][position], position = Y/16 in the high nibble, X/16 in the low,
// ended by type $FF), the parameter list (one byte per placed object, ended
// by $FF), and optionally $80 and a special-state number.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// Bank 11: one screen-table pointer per area.
constexpr uint16_t AREA_PLACEMENTS = 0x8210;
// Bank 15: graphics bank for types below $37 and for $37 on.
constexpr uint16_t OBJ_GFX_BANKS = 0xC259;
// Bank 14 type tables: size class, hit points, motion-script words.
constexpr uint16_t TYPE_SIZE_TABLE = 0xB4DF;
constexpr uint16_t TYPE_HP_TABLE = 0xB5A9;
constexpr uint16_t TYPE_SCRIPT_TABLE = 0xAD2D;

constexpr uint8_t PLACEMENT_BANK = 11;

// ---------------------------------------------------------------------------
// $C130: all slots free (type $FF, hit points, hurt timer and script op 0),
// chr_load_ptr = $0900, no tile set, ppumask_shadow bit 0 cleared.
// ---------------------------------------------------------------------------
void func_C130() {
    ENTER(func_C130);
    ldx_imm(0x07);                 // C130  LDX #$07
L_C132:
    lda_imm(0xFF);                 // C132  LDA #$FF
    sta_absx(OBJ_TYPE);            // C134  STA $02CC,X
    lda_imm(0x00);                 // C137  LDA #$00
    sta_absx(OBJ_HP);              // C139  STA $0344,X
    sta_absx(OBJ_HURT_TIMER);      // C13C  STA $034C,X
    sta_absx(OBJ_SCRIPT_OP);       // C13F  STA $02D4,X
    dex();                         // C142  DEX
    BPL_BACK(L_C132);              // C143  BPL $C132
    JSR(func_CD6F);                // C145  JSR $CD6F    chr_load_ptr = $0900
    lda_imm(0xFF);                 // C148  LDA #$FF
    sta_abs(TILE_SET);             // C14A  STA $03C7
    lda_zp(PPUMASK_SHADOW);        // C14D  LDA $0B
    and_imm(0xFE);                 // C14F  AND #$FE
    sta_zp(PPUMASK_SHADOW);        // C151  STA $0B
    RTS();                         // C153  RTS
}

// ---------------------------------------------------------------------------
// $C154 (bank 11 mapped): spawn_list_ptr = the screen's object list,
// spawn_list_ptr2 = the byte after its $FF, then the special state ($C199).
// An area whose screen 0 pointer has high byte $FF has no data: nothing set.
// Entries $C179 (the scan with the caller's Y) and $C193 (no state).
// ---------------------------------------------------------------------------
static void body_C154(uint16_t entry) {
    switch (entry) {
    case 0xC179: goto L_C179;
    case 0xC193: goto L_C193;
    default: break;
    }
    lda_zp(MAP_AREA);              // C154  LDA $24
    asl_acc();                     // C156  ASL A
    tay();                         // C157  TAY
    lda_absy(AREA_PLACEMENTS);     // C158  LDA $8210,Y
    sta_zp(PTR0);                  // C15B  STA $02
    lda_absy(AREA_PLACEMENTS + 1); // C15D  LDA $8211,Y
    sta_zp(PTR0 + 1);              // C160  STA $03
    ldy_imm(0x01);                 // C162  LDY #$01
    lda_indy(PTR0);                // C164  LDA ($02),Y
    cmp_imm(0xFF);                 // C166  CMP #$FF
    BEQ(L_C198);                   // C168  BEQ $C198
    lda_zp(MAP_SCREEN);            // C16A  LDA $63
    asl_acc();                     // C16C  ASL A
    tay();                         // C16D  TAY
    lda_indy(PTR0);                // C16E  LDA ($02),Y
    sta_zp(SPAWN_LIST_PTR);        // C170  STA $CA
    iny();                         // C172  INY
    lda_indy(PTR0);                // C173  LDA ($02),Y
    sta_zp(SPAWN_LIST_PTR + 1);    // C175  STA $CB
    ldy_imm(0x00);                 // C177  LDY #$00
L_C179:
    lda_indy(SPAWN_LIST_PTR);      // C179  LDA ($CA),Y
    cmp_imm(0xFF);                 // C17B  CMP #$FF
    BNE(L_C18F);                   // C17D  BNE $C18F
    iny();                         // C17F  INY
    tya();                         // C180  TYA
    clc();                         // C181  CLC
    adc_zp(SPAWN_LIST_PTR);        // C182  ADC $CA
    sta_zp(SPAWN_LIST_PTR2);       // C184  STA $CC
    lda_zp(SPAWN_LIST_PTR + 1);    // C186  LDA $CB
    adc_imm(0x00);                 // C188  ADC #$00
    sta_zp(SPAWN_LIST_PTR2 + 1);   // C18A  STA $CD
    JMP(func_C199);                // C18C  JMP $C199
L_C18F:
    iny();                         // C18F  INY
    iny();                         // C190  INY
    BNE_BACK(L_C179);              // C191  BNE $C179
L_C193:
    lda_imm(0xFF);                 // C193  LDA #$FF
    sta_abs(SPECIAL_STATE);        // C195  STA $042E
L_C198:
    RTS();                         // C198  RTS
}

void func_C154() { ENTER(func_C154); body_C154(0xC154); }
void func_C179() { ENTER(func_C179); body_C154(0xC179); }
void func_C193() { ENTER(func_C193); body_C154(0xC193); }

// ---------------------------------------------------------------------------
// $C199: the special state behind the parameter list's first $FF: the byte
// after $80, else $FF; no $FF within 256 bytes leaves it unchanged. Entries
// $C19B (the scan with the caller's Y) and $C1AE (RTS).
// ---------------------------------------------------------------------------
static void body_C199(uint16_t entry) {
    switch (entry) {
    case 0xC19B: goto L_C19B;
    case 0xC1AE: goto L_C1AE;
    default: break;
    }
    ldy_imm(0x00);                 // C199  LDY #$00
L_C19B:
    lda_indy(SPAWN_LIST_PTR2);     // C19B  LDA ($CC),Y
    cmp_imm(0xFF);                 // C19D  CMP #$FF
    BNE(L_C1AF);                   // C19F  BNE $C1AF
    iny();                         // C1A1  INY
    lda_indy(SPAWN_LIST_PTR2);     // C1A2  LDA ($CC),Y
    cmp_imm(0x80);                 // C1A4  CMP #$80
    BNE_OUT_BACK(0xC193);          // C1A6  BNE $C193    no state
    iny();                         // C1A8  INY
    lda_indy(SPAWN_LIST_PTR2);     // C1A9  LDA ($CC),Y
    sta_abs(SPECIAL_STATE);        // C1AB  STA $042E
L_C1AE:
    RTS();                         // C1AE  RTS
L_C1AF:
    iny();                         // C1AF  INY
    BNE_BACK(L_C19B);              // C1B0  BNE $C19B
    RTS();                         // C1B2  RTS
}

void func_C199() { ENTER(func_C199); body_C199(0xC199); }
void func_C19B() { ENTER(func_C19B); body_C199(0xC19B); }
void func_C1AE() { ENTER(func_C1AE); body_C199(0xC1AE); }

// ---------------------------------------------------------------------------
// $C1B4: locate the lists with bank 11 mapped, then one object per record;
// the bank mapped on entry is mapped back around every placement and at the
// end (JMP $F3D6 pulls it). Entries $C1BD (bank 11 already mapped; the PLA
// takes the next stack byte), $C1C5 (the loop) and $C1CA (the caller's A is
// the bank mapped back).
// ---------------------------------------------------------------------------
static void body_C1B4(uint16_t entry) {
    switch (entry) {
    case 0xC1BD: goto L_C1BD;
    case 0xC1C5: goto L_C1C5;
    case 0xC1CA: goto L_C1CA;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);     // C1B4  LDA $0100
    pha();                         // C1B7  PHA
    ldx_imm(PLACEMENT_BANK);       // C1B8  LDX #$0B
    JSR(func_CC1A);                // C1BA  JSR $CC1A
L_C1BD:
    JSR(func_C154);                // C1BD  JSR $C154    locate the lists
    pla();                         // C1C0  PLA
    tax();                         // C1C1  TAX
    JSR(func_CC1A);                // C1C2  JSR $CC1A
L_C1C5:
    ldy_imm(0x00);                 // C1C5  LDY #$00
    lda_abs(CURRENT_PRG_BANK);     // C1C7  LDA $0100
L_C1CA:
    pha();                         // C1CA  PHA
    ldx_imm(PLACEMENT_BANK);       // C1CB  LDX #$0B
    JSR(func_CC1A);                // C1CD  JSR $CC1A
    lda_indy(SPAWN_LIST_PTR);      // C1D0  LDA ($CA),Y
    cmp_imm(0xFF);                 // C1D2  CMP #$FF
    BEQ(L_C202);                   // C1D4  BEQ $C202
    sta_abs(SPAWN_TYPE);           // C1D6  STA $038B
    iny();                         // C1D9  INY
    lda_indy(SPAWN_LIST_PTR);      // C1DA  LDA ($CA),Y
    and_imm(0xF0);                 // C1DC  AND #$F0
    sta_abs(SPAWN_Y);              // C1DE  STA $038A
    lda_indy(SPAWN_LIST_PTR);      // C1E1  LDA ($CA),Y
    asl_acc();                     // C1E3  ASL A
    asl_acc();                     // C1E4  ASL A
    asl_acc();                     // C1E5  ASL A
    asl_acc();                     // C1E6  ASL A
    sta_abs(SPAWN_X);              // C1E7  STA $0389
    pla();                         // C1EA  PLA
    tax();                         // C1EB  TAX
    JSR(func_CC1A);                // C1EC  JSR $CC1A    the caller's bank back
    JSR(func_C205);                // C1EF  JSR $C205    place it
    lda_zp(SPAWN_LIST_PTR);        // C1F2  LDA $CA
    clc();                         // C1F4  CLC
    adc_imm(0x02);                 // C1F5  ADC #$02
    sta_zp(SPAWN_LIST_PTR);        // C1F7  STA $CA
    lda_zp(SPAWN_LIST_PTR + 1);    // C1F9  LDA $CB
    adc_imm(0x00);                 // C1FB  ADC #$00
    sta_zp(SPAWN_LIST_PTR + 1);    // C1FD  STA $CB
    if (entry <= 0xC1C5) JMP_LOCAL(L_C1C5);  // C1FF  JMP $C1C5
    JMP(func_C1C5);
L_C202:
    JMP(func_F3D6);                // C202  JMP $F3D6    pull the bank, map it
}

void func_C1B4() { ENTER(func_C1B4); body_C1B4(0xC1B4); }
void func_C1BD() { ENTER(func_C1BD); body_C1B4(0xC1BD); }
void func_C1C5() { ENTER(func_C1C5); body_C1B4(0xC1C5); }
void func_C1CA() { ENTER(func_C1CA); body_C1B4(0xC1CA); }

// ---------------------------------------------------------------------------
// $C205: the first slot from 7 down whose type is exactly $FF gets
// spawn_type at spawn_x/spawn_y with the type's start values, then its
// parameter ($C25B). No such slot: cur_slot = 0, X = $FF, nothing else.
// ---------------------------------------------------------------------------
void func_C205() {
    ENTER(func_C205);
    ldx_imm(0x07);                 // C205  LDX #$07
L_C207:
    stx_abs(CUR_SLOT);             // C207  STX $0378
    lda_absx(OBJ_TYPE);            // C20A  LDA $02CC,X
    cmp_imm(0xFF);                 // C20D  CMP #$FF
    BEQ(L_C218);                   // C20F  BEQ $C218
    ldx_abs(CUR_SLOT);             // C211  LDX $0378
    dex();                         // C214  DEX
    BPL_BACK(L_C207);              // C215  BPL $C207
    RTS();                         // C217  RTS
L_C218:
    lda_imm(0x00);                 // C218  LDA #$00
    sta_absx(OBJ_STATE);           // C21A  STA $02E4,X
    sta_absx(OBJ_FLAGS);           // C21D  STA $02DC,X
    lda_imm(0xFF);                 // C220  LDA #$FF
    sta_absx(OBJ_KNOCK_KIND);      // C222  STA $0334,X
    lda_abs(SPAWN_X);              // C225  LDA $0389
    sta_zpx(OBJ_X);                // C228  STA $BA,X
    lda_abs(SPAWN_Y);              // C22A  LDA $038A
    sta_zpx(OBJ_Y);                // C22D  STA $C2,X
    lda_abs(SPAWN_TYPE);           // C22F  LDA $038B
    sta_absx(OBJ_TYPE);            // C232  STA $02CC,X
    tay();                         // C235  TAY
    lda_absy(TYPE_SIZE_TABLE);     // C236  LDA $B4DF,Y
    sta_absx(OBJ_SIZE);            // C239  STA $0304,X
    lda_absy(TYPE_HP_TABLE);       // C23C  LDA $B5A9,Y
    sta_absx(OBJ_HP);              // C23F  STA $0344,X
    tya();                         // C242  TYA
    asl_acc();                     // C243  ASL A
    tay();                         // C244  TAY
    lda_absy(TYPE_SCRIPT_TABLE);   // C245  LDA $AD2D,Y
    sta_absx(OBJ_SCRIPT_LO);       // C248  STA $0354,X
    lda_absy(TYPE_SCRIPT_TABLE + 1);  // C24B  LDA $AD2E,Y
    sta_absx(OBJ_SCRIPT_HI);       // C24E  STA $035C,X
    lda_imm(0xFF);                 // C251  LDA #$FF
    sta_absx(OBJ_SCRIPT_OP);       // C253  STA $02D4,X
    JMP(func_C25B);                // C256  JMP $C25B    its parameter
}

// ---------------------------------------------------------------------------
// $C25B: obj_param,X = the next parameter byte (bank 11); the pointer stops
// on the list's $FF. The mapped bank is mapped back by JMP $F3D6 (X = that
// bank). Entry $C25C: the caller's A is the slot.
// ---------------------------------------------------------------------------
static void body_C25B(uint16_t entry) {
    if (entry == 0xC25C) goto L_C25C;
    txa();                         // C25B  TXA
L_C25C:
    tay();                         // C25C  TAY
    lda_abs(CURRENT_PRG_BANK);     // C25D  LDA $0100
    pha();                         // C260  PHA
    ldx_imm(PLACEMENT_BANK);       // C261  LDX #$0B
    JSR(func_CC1A);                // C263  JSR $CC1A
    tya();                         // C266  TYA
    tax();                         // C267  TAX
    ldy_imm(0x00);                 // C268  LDY #$00
    lda_indy(SPAWN_LIST_PTR2);     // C26A  LDA ($CC),Y
    sta_absx(OBJ_PARAM);           // C26C  STA $036C,X
    cmp_imm(0xFF);                 // C26F  CMP #$FF
    BEQ(L_C279);                   // C271  BEQ $C279    end of the list: stay
    inc_zp(SPAWN_LIST_PTR2);       // C273  INC $CC
    BNE(L_C279);                   // C275  BNE $C279
    inc_zp(SPAWN_LIST_PTR2 + 1);   // C277  INC $CD
L_C279:
    JMP(func_F3D6);                // C279  JMP $F3D6
}

void func_C25B() { ENTER(func_C25B); body_C25B(0xC25B); }
void func_C25C() { ENTER(func_C25C); body_C25B(0xC25C); }

// $C27C: obj_gfx_bank from the two-byte table by spawn_type (below $37 or
// not); $C28C is its RTS.
static void body_C27C(uint16_t entry) {
    if (entry == 0xC28C) goto L_C28C;
    ldy_imm(0x00);                 // C27C  LDY #$00
    lda_abs(SPAWN_TYPE);           // C27E  LDA $038B
    cmp_imm(0x37);                 // C281  CMP #$37
    BCC(L_C286);                   // C283  BCC $C286
    iny();                         // C285  INY
L_C286:
    lda_absy(OBJ_GFX_BANKS);       // C286  LDA $C259,Y
    sta_abs(OBJ_GFX_BANK);         // C289  STA $0386
L_C28C:
    RTS();                         // C28C  RTS
}

void func_C27C() { ENTER(func_C27C); body_C27C(0xC27C); }
void func_C28C() { ENTER(func_C28C); body_C27C(0xC28C); }

// ---------------------------------------------------------------------------
// $C28D: the graphics of every occupied slot from $0900 on, slot 7 down
// (type $30 followed by the tiles of type 9); obj_tile_base = the slot's
// first tile; a slot at Y $F0 or more is freed. Waits until the NMI has
// emptied the queue. Entries $C296 (the loop; its end pulls the next stack
// byte as cur_slot), $C2AE (the caller's Z), $C2B6 (the caller's A is the
// obj_tiles_work restored); their loop branch leaves through $C296.
// ---------------------------------------------------------------------------
static void body_C28D(uint16_t entry) {
    switch (entry) {
    case 0xC296: goto L_C296;
    case 0xC2AE: goto L_C2AE;
    case 0xC2B6: goto L_C2B6;
    default: break;
    }
    lda_abs(CUR_SLOT);             // C28D  LDA $0378
    pha();                         // C290  PHA
    JSR(func_CD6F);                // C291  JSR $CD6F    chr_load_ptr = $0900
    ldx_imm(0x07);                 // C294  LDX #$07
L_C296:
    stx_abs(CUR_SLOT);             // C296  STX $0378
    lda_absx(OBJ_TYPE);            // C299  LDA $02CC,X
    cmp_imm(0xFF);                 // C29C  CMP #$FF
    BEQ(L_C2DC);                   // C29E  BEQ $C2DC    free slot
    sta_abs(SPAWN_TYPE);           // C2A0  STA $038B
    JSR(func_C27C);                // C2A3  JSR $C27C
    JSR(func_CDB5);                // C2A6  JSR $CDB5    upload the type's tiles
    lda_abs(SPAWN_TYPE);           // C2A9  LDA $038B
    cmp_imm(0x30);                 // C2AC  CMP #$30
L_C2AE:
    BNE(L_C2C9);                   // C2AE  BNE $C2C9
    lda_abs(SPAWN_TYPE);           // C2B0  LDA $038B
    pha();                         // C2B3  PHA
    lda_zp(OBJ_TILES_WORK);        // C2B4  LDA $9A
L_C2B6:
    pha();                         // C2B6  PHA
    lda_imm(0x09);                 // C2B7  LDA #$09
    sta_abs(SPAWN_TYPE);           // C2B9  STA $038B
    JSR(func_C27C);                // C2BC  JSR $C27C
    JSR(func_CDB5);                // C2BF  JSR $CDB5    type 9 behind it
    pla();                         // C2C2  PLA
    sta_zp(OBJ_TILES_WORK);        // C2C3  STA $9A
    pla();                         // C2C5  PLA
    sta_abs(SPAWN_TYPE);           // C2C6  STA $038B
L_C2C9:
    ldx_abs(CUR_SLOT);             // C2C9  LDX $0378
    lda_zp(OBJ_TILES_WORK);        // C2CC  LDA $9A
    sta_absx(OBJ_TILE_BASE);       // C2CE  STA $032C,X
    lda_zpx(OBJ_Y);                // C2D1  LDA $C2,X
    cmp_imm(0xF0);                 // C2D3  CMP #$F0
    BCC(L_C2DC);                   // C2D5  BCC $C2DC
    lda_imm(0xFF);                 // C2D7  LDA #$FF
    sta_absx(OBJ_TYPE);            // C2D9  STA $02CC,X  placed off the playfield: freed
L_C2DC:
    ldx_abs(CUR_SLOT);             // C2DC  LDX $0378
    dex();                         // C2DF  DEX
    BPL_BACK_ENTRY(entry <= 0xC296, L_C296, 0xC296);  // C2E0  BPL $C296
    pla();                         // C2E2  PLA
    sta_abs(CUR_SLOT);             // C2E3  STA $0378
    JMP(func_CFF4);                // C2E6  JMP $CFF4    queue drained
}

void func_C28D() { ENTER(func_C28D); body_C28D(0xC28D); }
void func_C296() { ENTER(func_C296); body_C28D(0xC296); }
void func_C2AE() { ENTER(func_C2AE); body_C28D(0xC2AE); }
void func_C2B6() { ENTER(func_C2B6); body_C28D(0xC2B6); }
