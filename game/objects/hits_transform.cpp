// Object transform and drops, bank 14 $ABEC-$ACEC.
//
// A defeated object turns in place into its death type, keeping the old
// type in obj_timer3; the death effects later leave a pick-up chosen by that
// old type in a free slot. Bank 14 mapped, X = the slot.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

constexpr uint16_t OBJ_SCRIPT_TABLE = 0xAD2D;
constexpr uint16_t OBJ_SIZE_TABLE = 0xB4DF;
constexpr uint16_t DROP_TABLE = 0xB672;
constexpr uint16_t DROP_PARAM_TABLE = 0xACED;
constexpr uint16_t DROP_MAKER_TABLE = 0xAC71;

// $ABEC / $ABF1: the transforms into the fixed death types $64 and $13.
void func_ABEC_b14() {
    ENTER(func_ABEC_b14);
    lda_imm(0x64);         // ABEC  LDA #$64
    JMP_ADDR(0xABF8);      // ABEE  JMP $ABF8
}

void func_ABF1_b14() {
    ENTER(func_ABF1_b14);
    lda_imm(0x13);         // ABF1  LDA #$13
    JMP_ADDR(0xABF8);      // ABF3  JMP $ABF8
}

// ---------------------------------------------------------------------------
// $ABF6 runs on into $ABF8 obj_transform (A = new type): the type's script
// from the start, no knock-back, timer1 0, the set-up frame pending.
// Position, state, hit points and size stay.
// ---------------------------------------------------------------------------
static void body_ABF6(uint16_t entry) {
    switch (entry) {
    case 0xABF8: goto L_ABF8;
    default: break;
    }
    lda_imm(0x14);         // ABF6  LDA #$14
L_ABF8:
    pha();                 // ABF8  PHA
    lda_absx(OBJ_TYPE);    // ABF9  LDA $02CC,X
    sta_absx(OBJ_TIMER3);  // ABFC  STA $02FC,X
    pla();                 // ABFF  PLA
    sta_absx(OBJ_TYPE);    // AC00  STA $02CC,X
    asl_acc();             // AC03  ASL A
    tay();                 // AC04  TAY
    lda_absy(OBJ_SCRIPT_TABLE); // AC05  LDA $AD2D,Y
    sta_absx(OBJ_SCRIPT_LO); // AC08  STA $0354,X
    lda_absy(OBJ_SCRIPT_TABLE + 1); // AC0B  LDA $AD2E,Y
    sta_absx(OBJ_SCRIPT_HI); // AC0E  STA $035C,X
    lda_imm(0xFF);         // AC11  LDA #$FF
    sta_absx(OBJ_SCRIPT_OP); // AC13  STA $02D4,X
    sta_absx(OBJ_KNOCK_KIND); // AC16  STA $0334,X
    lda_imm(0x00);         // AC19  LDA #$00
    sta_absx(OBJ_TIMER1);  // AC1B  STA $02EC,X
    JMP_ADDR(0xA88B);      // AC1E  JMP $A88B
}

void func_ABF6_b14() { ENTER(func_ABF6_b14); body_ABF6(0xABF6); }
void func_ABF8_b14() { ENTER(func_ABF8_b14); body_ABF6(0xABF8); }

// $AC21 drop_spawn: a drop in the highest free slot, if there is one.
void func_AC21_b14() {
    ENTER(func_AC21_b14);
    JSR_ADDR(0xA236);      // AC21  JSR $A236
    BCS(L_AC29);           // AC24  BCS $AC29
    JSR_ADDR(0xAC2D);      // AC26  JSR $AC2D
L_AC29:
    ldx_abs(CUR_SLOT);     // AC29  LDX $0378
    RTS();                 // AC2C  RTS
}

// ---------------------------------------------------------------------------
// $AC2D drop_choose (Y = free slot): the drop code of the type kept in
// obj_timer3 ($FF or $40 and up: none) gives the new object's parameter and
// its maker (word table at $AC71: codes below $30 entry 0, else entry 1).
// ---------------------------------------------------------------------------
void func_AC2D_b14() {
    ENTER(func_AC2D_b14);
    sty_zp(TMP0);          // AC2D  STY $00
    ldy_absx(OBJ_TIMER3);  // AC2F  LDY $02FC,X
    lda_absy(DROP_TABLE);  // AC32  LDA $B672,Y
    cmp_imm(0xFF);         // AC35  CMP #$FF
    BEQ(L_AC3D);           // AC37  BEQ $AC3D
    cmp_imm(0x40);         // AC39  CMP #$40
    BCC(L_AC3E);           // AC3B  BCC $AC3E
L_AC3D:
    RTS();                 // AC3D  RTS
L_AC3E:
    sta_zp(TMP1);          // AC3E  STA $01
    tay();                 // AC40  TAY
    lda_absy(DROP_PARAM_TABLE); // AC41  LDA $ACED,Y
    ldy_zp(TMP0);          // AC44  LDY $00
    sta_absy(OBJ_PARAM);   // AC46  STA $036C,Y
    lda_zpx(OBJ_X);        // AC49  LDA $BA,X
    sta_absy(OBJ_X);       // AC4B  STA $00BA,Y
    lda_zpx(OBJ_Y);        // AC4E  LDA $C2,X
    sta_absy(OBJ_Y);       // AC50  STA $00C2,Y
    lda_imm(0x00);         // AC53  LDA #$00
    sta_absy(OBJ_HURT_TIMER); // AC55  STA $034C,Y
    lda_imm(0xFF);         // AC58  LDA #$FF
    sta_absy(OBJ_KNOCK_KIND); // AC5A  STA $0334,Y
    lda_zp(TMP1);          // AC5D  LDA $01
    cmp_imm(0x30);         // AC5F  CMP #$30
    lda_imm(0x00);         // AC61  LDA #$00
    rol_acc();             // AC63  ROL A
    asl_acc();             // AC64  ASL A
    tay();                 // AC65  TAY
    lda_absy(DROP_MAKER_TABLE + 1); // AC66  LDA $AC72,Y
    pha();                 // AC69  PHA
    lda_absy(DROP_MAKER_TABLE); // AC6A  LDA $AC71,Y
    pha();                 // AC6D  PHA
    ldy_zp(TMP0);          // AC6E  LDY $00
    RTS_TABLE();           // AC70  RTS
}

// $AC7E obj_retype (A = new type): like the transform, without keeping the
// old type; the size is always type 2's.
void func_AC7E_b14() {
    ENTER(func_AC7E_b14);
    sta_absx(OBJ_TYPE);    // AC7E  STA $02CC,X
    asl_acc();             // AC81  ASL A
    tay();                 // AC82  TAY
    lda_absy(OBJ_SCRIPT_TABLE); // AC83  LDA $AD2D,Y
    sta_absx(OBJ_SCRIPT_LO); // AC86  STA $0354,X
    lda_absy(OBJ_SCRIPT_TABLE + 1); // AC89  LDA $AD2E,Y
    sta_absx(OBJ_SCRIPT_HI); // AC8C  STA $035C,X
    lda_imm(0xFF);         // AC8F  LDA #$FF
    sta_absx(OBJ_SCRIPT_OP); // AC91  STA $02D4,X
    ldy_imm(0x02);         // AC94  LDY #$02
    lda_absy(OBJ_SIZE_TABLE); // AC96  LDA $B4DF,Y
    sta_absx(OBJ_SIZE);    // AC99  STA $0304,X
    JMP_ADDR(0xA88B);      // AC9C  JMP $A88B
}

// $ACDD find_free_slot_x: carry clear and X = the highest slot whose type is
// $FF; carry set and X = $FF when none is.
void func_ACDD_b14() {
    ENTER(func_ACDD_b14);
    ldx_imm(0x07);         // ACDD  LDX #$07
L_ACDF:
    lda_absx(OBJ_TYPE);    // ACDF  LDA $02CC,X
    cmp_imm(0xFF);         // ACE2  CMP #$FF
    BEQ(L_ACEB);           // ACE4  BEQ $ACEB
    dex();                 // ACE6  DEX
    BPL_BACK(L_ACDF);      // ACE7  BPL $ACDF
    sec();                 // ACE9  SEC
    RTS();                 // ACEA  RTS
L_ACEB:
    clc();                 // ACEB  CLC
    RTS();                 // ACEC  RTS
}
