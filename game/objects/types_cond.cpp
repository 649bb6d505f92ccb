// Object type code: conditional objects. The shared steps (skip while a
// class-0 object lives, state 0 and initialised, free the slot, the
// behaviour counter, the class-0 scan) that the presence gates call.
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
