// Object type code: conditional objects. The shared steps (skip while a
// class-0 object lives, state 0 and initialised, free the slot, the
// behaviour counter, the class-0 scan) and the tails of the conditional
// objects from the instructions that the tables may name.
//
// obj_flags bit 4 = dormant (not drawn, not touched; the command still
// runs), bit 6 = initialised. Bank 14: obj_class_table $B544.
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t OBJ_CLASS_TABLE = 0xB544;
}  // namespace

// $A3BE: the return that ends the clear-all loop.
void func_A3BE_b14() {
    ENTER(func_A3BE_b14);
    RTS();                               // A3BE  RTS
}

// $A400: flag-and-type object from its state store: dormant while a type-$2D object exists.
void func_A400_b14() {
    ENTER(func_A400_b14);
    sta_absx(OBJ_STATE);                 // A400  STA $02E4,X
    JSR_ADDR(0xA894);                    // A403  JSR $A894
    lda_imm(0x2D);                       // A406  LDA #$2D
    JSR(func_EFE6);                      // A408  JSR $EFE6     find_object_type: carry clear = found
    BCS(L_A410);                         // A40B  BCS $A410
    JMP_ADDR(0xA8BF);                    // A40D  JMP $A8BF
L_A410:
    JMP_ADDR(0xA8CE);                    // A410  JMP $A8CE
}

// $A489: the return of the flag test that found the flag clear.
void func_A489_b14() {
    ENTER(func_A489_b14);
    RTS();                               // A489  RTS
}

// $A509: counted object kept: state 0 and initialised, then dormant while a class-0 object lives.
void func_A509_b14() {
    ENTER(func_A509_b14);
    JSR_ADDR(0xA51B);                    // A509  JSR $A51B
    JMP_ADDR(0xA510);                    // A50C  JMP $A510
}

// $A510: skip_while_class0: dormant while a class-0 object lives, else awake.
void func_A510_b14() {
    ENTER(func_A510_b14);
    JSR_ADDR(0xA53C);                    // A510  JSR $A53C
    BCC(L_A518);                         // A513  BCC $A518
    JMP_ADDR(0xA8BF);                    // A515  JMP $A8BF
L_A518:
    JMP_ADDR(0xA8CE);                    // A518  JMP $A8CE
}

// $A51B: state0_and_init.
void func_A51B_b14() {
    ENTER(func_A51B_b14);
    lda_imm(0x00);                       // A51B  LDA #$00
    sta_absx(OBJ_STATE);                 // A51D  STA $02E4,X
    JMP_ADDR(0xA894);                    // A520  JMP $A894
}

// $A523: free_current_slot; $A528 its return.
static void body_A523(uint16_t entry) {
    switch (entry) {
    case 0xA528: goto L_A528;
    default: break;
    }
    lda_imm(0xFF);                       // A523  LDA #$FF
    sta_absx(OBJ_TYPE);                  // A525  STA $02CC,X
L_A528:
    RTS();                               // A528  RTS
}

void func_A523_b14() { ENTER(func_A523_b14); body_A523(0xA523); }
void func_A528_b14() { ENTER(func_A528_b14); body_A523(0xA528); }

// $A529: step_behaviour_counter: carry set on three calls of four, clear (count back to 0) on the fourth.
void func_A529_b14() {
    ENTER(func_A529_b14);
    inc_abs(BEHAVIOUR_COUNTER);          // A529  INC $043A
    lda_abs(BEHAVIOUR_COUNTER);          // A52C  LDA $043A
    cmp_imm(0x04);                       // A52F  CMP #$04
    BCS(L_A535);                         // A531  BCS $A535
    sec();                               // A533  SEC
    RTS();                               // A534  RTS
L_A535:
    lda_imm(0x00);                       // A535  LDA #$00
    sta_abs(BEHAVIOUR_COUNTER);          // A537  STA $043A
    clc();                               // A53A  CLC
    RTS();                               // A53B  RTS
}

// $A53C: find_class0_object: carry set with Y = a live slot whose type is of class 0 (the caller's own included).
static void body_A53C(uint16_t entry) {
    switch (entry) {
    case 0xA53E: goto L_A53E;
    case 0xA549: goto L_A549;
    case 0xA54F: goto L_A54F;
    case 0xA557: goto L_A557;
    default: break;
    }
    ldy_imm(0x07);                       // A53C  LDY #$07
L_A53E:
    lda_absy(OBJ_TYPE);                  // A53E  LDA $02CC,Y
    cmp_imm(0xFF);                       // A541  CMP #$FF
    BEQ(L_A550);                         // A543  BEQ $A550
    tax();                               // A545  TAX
    lda_absx(OBJ_CLASS_TABLE);           // A546  LDA $B544,X
L_A549:
    BNE(L_A550);                         // A549  BNE $A550
    ldx_abs(CUR_SLOT);                   // A54B  LDX $0378
    sec();                               // A54E  SEC
L_A54F:
    RTS();                               // A54F  RTS
L_A550:
    dey();                               // A550  DEY
    BPL_BACK_ENTRY(entry <= 0xA53E, L_A53E, 0xA53E); // A551  BPL $A53E
    ldx_abs(CUR_SLOT);                   // A553  LDX $0378
    clc();                               // A556  CLC
L_A557:
    RTS();                               // A557  RTS
}

void func_A53C_b14() { ENTER(func_A53C_b14); body_A53C(0xA53C); }
void func_A53E_b14() { ENTER(func_A53E_b14); body_A53C(0xA53E); }
void func_A549_b14() { ENTER(func_A549_b14); body_A53C(0xA549); }
void func_A54F_b14() { ENTER(func_A54F_b14); body_A53C(0xA54F); }
void func_A557_b14() { ENTER(func_A557_b14); body_A53C(0xA557); }

// $A55B: appearing object (flag $042D bit 0) from its initialised test; $A560 the state test, $A56A the flag branch.
static void body_A55B(uint16_t entry) {
    switch (entry) {
    case 0xA560: goto L_A560;
    case 0xA56A: goto L_A56A;
    default: break;
    }
    BNE(L_A560);                         // A55B  BNE $A560
    JSR_ADDR(0xA51B);                    // A55D  JSR $A51B
L_A560:
    lda_absx(OBJ_STATE);                 // A560  LDA $02E4,X
    BNE_OUT(0xA59D);                     // A563  BNE $A59D
    lda_abs(EVENT_FLAGS + 1);            // A565  LDA $042D
    and_imm(0x01);                       // A568  AND #$01
L_A56A:
    BNE_OUT(0xA59D);                     // A56A  BNE $A59D
    JMP_ADDR(0xA8BF);                    // A56C  JMP $A8BF
}

void func_A55B_b14() { ENTER(func_A55B_b14); body_A55B(0xA55B); }
void func_A560_b14() { ENTER(func_A560_b14); body_A55B(0xA560); }
void func_A56A_b14() { ENTER(func_A56A_b14); body_A55B(0xA56A); }

// $A59D: the appearing objects' shared tail: awake, then state 1 counting obj_timer1 0-3, then state 2; $A5A5, $A5AA, $A5CC, $A5D1 inside it.
static void body_A59D(uint16_t entry) {
    switch (entry) {
    case 0xA5A5: goto L_A5A5;
    case 0xA5AA: goto L_A5AA;
    case 0xA5CC: goto L_A5CC;
    case 0xA5D1: goto L_A5D1;
    default: break;
    }
    JSR_ADDR(0xA8CE);                    // A59D  JSR $A8CE
    lda_absx(OBJ_STATE);                 // A5A0  LDA $02E4,X
    BNE(L_A5B0);                         // A5A3  BNE $A5B0
L_A5A5:
    inc_absx(OBJ_STATE);                 // A5A5  INC $02E4,X
    lda_imm(0x00);                       // A5A8  LDA #$00
L_A5AA:
    sta_absx(OBJ_TIMER1);                // A5AA  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // A5AD  STA $02F4,X
L_A5B0:
    lda_absx(OBJ_STATE);                 // A5B0  LDA $02E4,X
    cmp_imm(0x01);                       // A5B3  CMP #$01
    BNE(L_A5CC);                         // A5B5  BNE $A5CC
    inc_absx(OBJ_TIMER2);                // A5B7  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // A5BA  LDA $02F4,X
    and_imm(0x03);                       // A5BD  AND #$03
    BNE(L_A5CB);                         // A5BF  BNE $A5CB
    inc_absx(OBJ_TIMER1);                // A5C1  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // A5C4  LDA $02EC,X
    cmp_imm(0x04);                       // A5C7  CMP #$04
    BCS(L_A5CC);                         // A5C9  BCS $A5CC
L_A5CB:
    RTS();                               // A5CB  RTS
L_A5CC:
    lda_imm(0x02);                       // A5CC  LDA #$02
    sta_absx(OBJ_STATE);                 // A5CE  STA $02E4,X
L_A5D1:
    RTS();                               // A5D1  RTS
}

void func_A59D_b14() { ENTER(func_A59D_b14); body_A59D(0xA59D); }
void func_A5A5_b14() { ENTER(func_A5A5_b14); body_A59D(0xA5A5); }
void func_A5AA_b14() { ENTER(func_A5AA_b14); body_A59D(0xA5AA); }
void func_A5CC_b14() { ENTER(func_A5CC_b14); body_A59D(0xA5CC); }
void func_A5D1_b14() { ENTER(func_A5D1_b14); body_A59D(0xA5D1); }
