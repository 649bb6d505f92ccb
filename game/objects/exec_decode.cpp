// Motion-script decoders: the eight routines that script_fetch ($A6BC)
// enters through script_fetch_table $A6D8 for a script byte other than $FF.
//
// The five waiting decoders (set state, start, go to, go to and reset
// state, call) act only while obj_script_op bit 7 is set (no command is
// running); otherwise they leave through the RTS at $A771 and the same
// byte is decoded again next frame. Immediate commands end with a jump
// back to script_fetch, so a chain of them runs within one frame.
//
// Bank-14 tables: script_call_table $A794 and script_branch_table $A7F4
// (words of target - 1, entered by pushing the word and returning).
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SCRIPT_CALL_TABLE = 0xA794;
constexpr uint16_t SCRIPT_BRANCH_TABLE = 0xA7F4;
}  // namespace

// $A6E8 set state: obj_state = byte 1, pointer past the two bytes, decode on.
void func_A6E8_b14() {
    ENTER(func_A6E8_b14);
    lda_absx(OBJ_SCRIPT_OP);             // A6E8  LDA $02D4,X
    BMI(L_A6F0);                         // A6EB  BMI $A6F0
    JMP_ADDR(0xA771);                    // A6ED  JMP $A771
L_A6F0:
    ldy_imm(0x01);                       // A6F0  LDY #$01
    lda_indy(SCRIPT_PTR);                // A6F2  LDA ($CA),Y
    sta_absx(OBJ_STATE);                 // A6F4  STA $02E4,X
    lda_imm(0x02);                       // A6F7  LDA #$02
    JSR_ADDR(0xA879);                    // A6F9  JSR $A879    script_advance
    JMP_ADDR(0xA6BC);                    // A6FC  JMP $A6BC    script_fetch
}

// $A6FF start: obj_state + 1, command = byte 1 (whole byte), timer = byte 2,
// pointer past the three bytes. Command 6 runs the multi-part set-up.
void func_A6FF_b14() {
    ENTER(func_A6FF_b14);
    lda_absx(OBJ_SCRIPT_OP);             // A6FF  LDA $02D4,X
    BMI(L_A707);                         // A702  BMI $A707
    JMP_ADDR(0xA771);                    // A704  JMP $A771
L_A707:
    inc_absx(OBJ_STATE);                 // A707  INC $02E4,X
    lda_imm(0x01);                       // A70A  LDA #$01
    JSR_ADDR(0xA879);                    // A70C  JSR $A879
    ldy_imm(0x00);                       // A70F  LDY #$00
    lda_indy(SCRIPT_PTR);                // A711  LDA ($CA),Y
    sta_absx(OBJ_SCRIPT_OP);             // A713  STA $02D4,X
    iny();                               // A716  INY
    lda_indy(SCRIPT_PTR);                // A717  LDA ($CA),Y
    sta_absx(OBJ_SCRIPT_TIMER);          // A719  STA $0364,X
    lda_imm(0x02);                       // A71C  LDA #$02
    JSR_ADDR(0xA879);                    // A71E  JSR $A879
    lda_absx(OBJ_SCRIPT_OP);             // A721  LDA $02D4,X
    cmp_imm(0x06);                       // A724  CMP #$06
    BNE(L_A72B);                         // A726  BNE $A72B
    JMP_ADDR(0x9917);                    // A728  JMP $9917    multipart_setup
L_A72B:
    RTS();                               // A72B  RTS
}

// $A72C go to: script_ptr = the word at bytes 1-2; the next command is due.
void func_A72C_b14() {
    ENTER(func_A72C_b14);
    lda_absx(OBJ_SCRIPT_OP);             // A72C  LDA $02D4,X
    BMI(L_A734);                         // A72F  BMI $A734
    JMP_ADDR(0xA771);                    // A731  JMP $A771
L_A734:
    lda_imm(0x01);                       // A734  LDA #$01
    JSR_ADDR(0xA879);                    // A736  JSR $A879
    ldy_imm(0x00);                       // A739  LDY #$00
    lda_indy(SCRIPT_PTR);                // A73B  LDA ($CA),Y
    pha();                               // A73D  PHA
    iny();                               // A73E  INY
    lda_indy(SCRIPT_PTR);                // A73F  LDA ($CA),Y
    sta_zp(SCRIPT_PTR + 1);              // A741  STA $CB
    pla();                               // A743  PLA
    sta_zp(SCRIPT_PTR);                  // A744  STA $CA
    JSR_ADDR(0xA8AC);                    // A746  JSR $A8AC    script_next_command
    JMP_ADDR(0xA6BC);                    // A749  JMP $A6BC
}

// $A74C go to and reset state: as go to, with obj_state = 0.
void func_A74C_b14() {
    ENTER(func_A74C_b14);
    lda_absx(OBJ_SCRIPT_OP);             // A74C  LDA $02D4,X
    BMI(L_A754);                         // A74F  BMI $A754
    JMP_ADDR(0xA771);                    // A751  JMP $A771
L_A754:
    lda_imm(0x01);                       // A754  LDA #$01
    JSR_ADDR(0xA879);                    // A756  JSR $A879
    ldy_imm(0x00);                       // A759  LDY #$00
    lda_indy(SCRIPT_PTR);                // A75B  LDA ($CA),Y
    pha();                               // A75D  PHA
    iny();                               // A75E  INY
    lda_indy(SCRIPT_PTR);                // A75F  LDA ($CA),Y
    sta_zp(SCRIPT_PTR + 1);              // A761  STA $CB
    pla();                               // A763  PLA
    sta_zp(SCRIPT_PTR);                  // A764  STA $CA
    lda_imm(0x00);                       // A766  LDA #$00
    sta_absx(OBJ_STATE);                 // A768  STA $02E4,X
    JSR_ADDR(0xA8AC);                    // A76B  JSR $A8AC
    JMP_ADDR(0xA6BC);                    // A76E  JMP $A6BC
}

// $A772 call: routine n of script_call_table returns to $A78C, then the
// pointer moves past the two bytes and decoding goes on.
void func_A772_b14() {
    ENTER(func_A772_b14);
    lda_absx(OBJ_SCRIPT_OP);             // A772  LDA $02D4,X
    BPL_OUT_BACK(0xA771);                // A775  BPL $A771
    ldy_imm(0x01);                       // A777  LDY #$01
    lda_indy(SCRIPT_PTR);                // A779  LDA ($CA),Y
    asl_acc();                           // A77B  ASL A
    tay();                               // A77C  TAY
    lda_imm(0xA7);                       // A77D  LDA #$A7
    pha();                               // A77F  PHA
    lda_imm(0x8B);                       // A780  LDA #$8B
    pha();                               // A782  PHA
    lda_absy(SCRIPT_CALL_TABLE + 1);     // A783  LDA $A795,Y
    pha();                               // A786  PHA
    lda_absy(SCRIPT_CALL_TABLE);         // A787  LDA $A794,Y
    pha();                               // A78A  PHA
    RTS_TABLE_PUSHED_RET(L_A78C);        // A78B  RTS
L_A78C:
    lda_imm(0x02);                       // A78C  LDA #$02
    JSR_ADDR(0xA879);                    // A78E  JSR $A879
    JMP_ADDR(0xA6BC);                    // A791  JMP $A6BC
}

// $A7E5 branch: routine n of script_branch_table sets script_ptr; its
// return ends the fetch.
void func_A7E5_b14() {
    ENTER(func_A7E5_b14);
    ldy_imm(0x01);                       // A7E5  LDY #$01
    lda_indy(SCRIPT_PTR);                // A7E7  LDA ($CA),Y
    asl_acc();                           // A7E9  ASL A
    tay();                               // A7EA  TAY
    lda_absy(SCRIPT_BRANCH_TABLE + 1);   // A7EB  LDA $A7F5,Y
    pha();                               // A7EE  PHA
    lda_absy(SCRIPT_BRANCH_TABLE);       // A7EF  LDA $A7F4,Y
    pha();                               // A7F2  PHA
    RTS_TABLE();                         // A7F3  RTS
}

// $A84F add: the slot's byte of the array at bytes 1-2 += byte 3; the
// pointer moves past the four bytes and decoding goes on ($A860 is the
// tail from the pull of the value).
void func_A84F_b14() {
    ENTER(func_A84F_b14);
    ldy_imm(0x01);                       // A84F  LDY #$01
    lda_indy(SCRIPT_PTR);                // A851  LDA ($CA),Y
    sta_zp(PTR0);                        // A853  STA $02
    iny();                               // A855  INY
    lda_indy(SCRIPT_PTR);                // A856  LDA ($CA),Y
    sta_zp(PTR0 + 1);                    // A858  STA $03
    iny();                               // A85A  INY
    lda_indy(SCRIPT_PTR);                // A85B  LDA ($CA),Y
    pha();                               // A85D  PHA
    txa();                               // A85E  TXA
    tay();                               // A85F  TAY
    pla();                               // A860  PLA
    clc();                               // A861  CLC
    adc_indy(PTR0);                      // A862  ADC ($02),Y
    sta_indy(PTR0);                      // A864  STA ($02),Y
    lda_imm(0x04);                       // A866  LDA #$04
    JSR_ADDR(0xA879);                    // A868  JSR $A879
    JMP_ADDR(0xA6BC);                    // A86B  JMP $A6BC
}

// $A86E next: pointer past the byte, the next command is due, decode on.
void func_A86E_b14() {
    ENTER(func_A86E_b14);
    lda_imm(0x01);                       // A86E  LDA #$01
    JSR_ADDR(0xA879);                    // A870  JSR $A879
    JSR_ADDR(0xA8AC);                    // A873  JSR $A8AC
    JMP_ADDR(0xA6BC);                    // A876  JMP $A6BC
}
