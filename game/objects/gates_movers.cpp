// Falling, descending and pacing commands, the aimed shot, the edge-runner
// stub and the effect-gated droppers, bank 14 $9E6D-$A26A.
//
// Motion-script executors: each runs once per frame with X = the slot, does
// its set-up on the command's first frame (obj_flags bit 6 clear), moves the
// object and steps its state fields; the type routine draws it afterwards.
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SPAWN_OFFSET_Y = SPAWN_OFFSET + 1;  // $0385
constexpr uint16_t DESCENDER_CHILD_DX = 0x9F9C;
constexpr uint16_t PACER_STEP_TABLE = 0xA064;
constexpr uint16_t WORK_X = OBJ_WORK;              // $030C x speed, pixels
constexpr uint16_t WORK_Y = OBJ_WORK + 8;          // $0314 y speed, pixels
constexpr uint16_t WORK_X_FRAC = OBJ_WORK + 16;    // $031C
constexpr uint16_t WORK_Y_FRAC = OBJ_WORK + 24;    // $0324
}  // namespace

// ---------------------------------------------------------------------------
// $9E6D: a block that drops with growing speed (index obj_timer2 up to $40,
// 8 pixels a frame), bumps on landing with sound 7, shakes +2/-2 for five
// frames and vanishes on the 15th frame of its wait. $9E85 enters at the
// state choice (Y, not obj_state, decides), $9EE3 is its last return.
// ---------------------------------------------------------------------------
static void body_9E6D(uint16_t entry) {
    switch (entry) {
    case 0x9E85: goto L_9E85;
    case 0x9EE3: goto L_9EE3;
    default: break;
    }
    JSR_ADDR(0xA885);          // 9E6D  JSR $A885
    BNE(L_9E80);               // 9E70  BNE $9E80
    lda_imm(0x00);             // 9E72  LDA #$00
    sta_absx(OBJ_SIZE);        // 9E74  STA $0304,X
    sta_absx(OBJ_TIMER2);      // 9E77  STA $02F4,X
    sta_absx(OBJ_STATE);       // 9E7A  STA $02E4,X
    JSR_ADDR(0xA894);          // 9E7D  JSR $A894
L_9E80:
    ldy_absx(OBJ_STATE);       // 9E80  LDY $02E4,X
    BEQ(L_9E8B);               // 9E83  BEQ $9E8B
L_9E85:
    dey();                     // 9E85  DEY
    BEQ(L_9EBC);               // 9E86  BEQ $9EBC
    dey();                     // 9E88  DEY
    BEQ(L_9ED9);               // 9E89  BEQ $9ED9
L_9E8B:
    lda_absx(OBJ_FLAGS);       // 9E8B  LDA $02DC,X
    ora_imm(0x80);             // 9E8E  ORA #$80
    sta_absx(OBJ_FLAGS);       // 9E90  STA $02DC,X
    lda_absx(OBJ_TIMER2);      // 9E93  LDA $02F4,X
    ldy_imm(0x05);             // 9E96  LDY #$05
    JSR_ADDR(0x83D1);          // 9E98  JSR $83D1
    JSR_ADDR(0x85C4);          // 9E9B  JSR $85C4
    BCC(L_9EAE);               // 9E9E  BCC $9EAE
    inc_absx(OBJ_STATE);       // 9EA0  INC $02E4,X
    lda_imm(0x05);             // 9EA3  LDA #$05
    sta_absx(OBJ_TIMER1);      // 9EA5  STA $02EC,X
    lda_imm(0x07);             // 9EA8  LDA #$07
    JSR(func_D0E4);            // 9EAA  JSR $D0E4
    RTS();                     // 9EAD  RTS
L_9EAE:
    inc_absx(OBJ_TIMER2);      // 9EAE  INC $02F4,X
    lda_absx(OBJ_TIMER2);      // 9EB1  LDA $02F4,X
    cmp_imm(0x41);             // 9EB4  CMP #$41
    BCC(L_9EE3);               // 9EB6  BCC $9EE3
    dec_absx(OBJ_TIMER2);      // 9EB8  DEC $02F4,X
    RTS();                     // 9EBB  RTS
L_9EBC:
    lda_absx(OBJ_TIMER1);      // 9EBC  LDA $02EC,X
    and_imm(0x01);             // 9EBF  AND #$01
    asl_acc();                 // 9EC1  ASL A
    asl_acc();                 // 9EC2  ASL A
    sec();                     // 9EC3  SEC
    sbc_imm(0x02);             // 9EC4  SBC #$02
    clc();                     // 9EC6  CLC
    adc_zpx(OBJ_Y);            // 9EC7  ADC $C2,X
    sta_zpx(OBJ_Y);            // 9EC9  STA $C2,X
    dec_absx(OBJ_TIMER1);      // 9ECB  DEC $02EC,X
    BNE(L_9EE3);               // 9ECE  BNE $9EE3
    lda_imm(0x0F);             // 9ED0  LDA #$0F
    sta_absx(OBJ_TIMER1);      // 9ED2  STA $02EC,X
    inc_absx(OBJ_STATE);       // 9ED5  INC $02E4,X
    RTS();                     // 9ED8  RTS
L_9ED9:
    dec_absx(OBJ_TIMER1);      // 9ED9  DEC $02EC,X
    BNE(L_9EE3);               // 9EDC  BNE $9EE3
    lda_imm(0xFF);             // 9EDE  LDA #$FF
    sta_absx(OBJ_TYPE);        // 9EE0  STA $02CC,X
L_9EE3:
    RTS();                     // 9EE3  RTS
}

void func_9E6D_b14() { ENTER(func_9E6D_b14); body_9E6D(0x9E6D); }
void func_9E85_b14() { ENTER(func_9E85_b14); body_9E6D(0x9E85); }
void func_9EE3_b14() { ENTER(func_9EE3_b14); body_9E6D(0x9EE3); }

// ---------------------------------------------------------------------------
// $9F03: a glider in a four-state cycle (obj_state AND 3): 0 sinks while it
// drifts sideways, with a speed that fades from just under 4 pixels; 1 hovers
// facing the player and drops a type-$0A child every 16 frames; 2 rises back
// the same way; 3 hovers without children. $9F86 is the hover count, which
// the hover of state 1 runs on into and state 3 jumps to.
// ---------------------------------------------------------------------------
static void body_9F03(uint16_t entry) {
    if (entry == 0x9F86) goto L_9F86;
    JSR_ADDR(0xA885);          // 9F03  JSR $A885
    BNE(L_9F1D);               // 9F06  BNE $9F1D
    lda_imm(0x05);             // 9F08  LDA #$05
    sta_absx(OBJ_SIZE);        // 9F0A  STA $0304,X
    lda_imm(0xFF);             // 9F0D  LDA #$FF
    sta_absx(OBJ_TIMER2);      // 9F0F  STA $02F4,X
    lda_imm(0x00);             // 9F12  LDA #$00
    sta_absx(OBJ_TIMER1);      // 9F14  STA $02EC,X
    sta_absx(OBJ_STATE);       // 9F17  STA $02E4,X
    JSR_ADDR(0xA894);          // 9F1A  JSR $A894
L_9F1D:
    lda_absx(OBJ_STATE);       // 9F1D  LDA $02E4,X
    and_imm(0x03);             // 9F20  AND #$03
    BEQ(L_9F2F);               // 9F22  BEQ $9F2F
    cmp_imm(0x01);             // 9F24  CMP #$01
    BEQ(L_9F65);               // 9F26  BEQ $9F65
    cmp_imm(0x02);             // 9F28  CMP #$02
    BEQ(L_9F9E);               // 9F2A  BEQ $9F9E
    JMP_LOCAL(L_9F86);         // 9F2C  JMP $9F86
L_9F2F:
    lda_imm(0x00);             // 9F2F  LDA #$00
    sta_abs(MOVE_SPEED);       // 9F31  STA $0374
    lda_imm(0x01);             // 9F34  LDA #$01
    sta_abs(MOVE_SPEED + 1);   // 9F36  STA $0375
    JSR_ADDR(0x8494);          // 9F39  JSR $8494
    lda_absx(OBJ_FLAGS);       // 9F3C  LDA $02DC,X
    ora_imm(0x80);             // 9F3F  ORA #$80
    sta_absx(OBJ_FLAGS);       // 9F41  STA $02DC,X
    lda_absx(OBJ_TIMER2);      // 9F44  LDA $02F4,X
    ldy_imm(0x02);             // 9F47  LDY #$02
    JSR_ADDR(0x83D1);          // 9F49  JSR $83D1
    JSR_ADDR(0x85C4);          // 9F4C  JSR $85C4
    BCS(L_9F5C);               // 9F4F  BCS $9F5C
L_9F51:
    lda_absx(OBJ_TIMER2);      // 9F51  LDA $02F4,X
    sec();                     // 9F54  SEC
    sbc_imm(0x02);             // 9F55  SBC #$02
    sta_absx(OBJ_TIMER2);      // 9F57  STA $02F4,X
    BCS(L_9F64);               // 9F5A  BCS $9F64
L_9F5C:
    inc_absx(OBJ_STATE);       // 9F5C  INC $02E4,X
    lda_imm(0x3C);             // 9F5F  LDA #$3C
    sta_absx(OBJ_TIMER1);      // 9F61  STA $02EC,X
L_9F64:
    RTS();                     // 9F64  RTS
L_9F65:
    lda_abs(OBJ_FRAME_COUNTER); // 9F65  LDA $0383
    and_imm(0x0F);             // 9F68  AND #$0F
    BNE(L_9F86);               // 9F6A  BNE $9F86
    lda_absx(OBJ_FLAGS);       // 9F6C  LDA $02DC,X
    and_imm(0x01);             // 9F6F  AND #$01
    tay();                     // 9F71  TAY
    lda_zpx(OBJ_X);            // 9F72  LDA $BA,X
    clc();                     // 9F74  CLC
    adc_absy(DESCENDER_CHILD_DX); // 9F75  ADC $9F9C,Y
    sta_abs(SPAWN_OFFSET);     // 9F78  STA $0384
    lda_zpx(OBJ_Y);            // 9F7B  LDA $C2,X
    clc();                     // 9F7D  CLC
    adc_imm(0x04);             // 9F7E  ADC #$04
    sta_abs(SPAWN_OFFSET_Y);   // 9F80  STA $0385
    JSR_ADDR(0xA0F6);          // 9F83  JSR $A0F6
L_9F86:
    JSR_ADDR(0x867B);          // 9F86  JSR $867B
    dec_absx(OBJ_TIMER1);      // 9F89  DEC $02EC,X
    BNE(L_9F9B);               // 9F8C  BNE $9F9B
    inc_absx(OBJ_STATE);       // 9F8E  INC $02E4,X
    lda_imm(0xFF);             // 9F91  LDA #$FF
    sta_absx(OBJ_TIMER2);      // 9F93  STA $02F4,X
    lda_imm(0x00);             // 9F96  LDA #$00
    sta_absx(OBJ_TIMER1);      // 9F98  STA $02EC,X
L_9F9B:
    RTS();                     // 9F9B  RTS
    // table $9F9C: 2 bytes
L_9F9E:
    // State 2 is the mirror of state 0: the same sideways drift and fading
    // speed, moving up. It ends on a block or when the speed index runs out,
    // with the hover count of state 3 loaded, and shares state 0's count.
    // Its code ends where the lone return at $9FC3 begins.
    lda_imm(0x00);             // 9F9E  LDA #$00
    sta_abs(MOVE_SPEED);       // 9FA0  STA $0374
    lda_imm(0x01);             // 9FA3  LDA #$01
    sta_abs(MOVE_SPEED + 1);   // 9FA5  STA $0375
    JSR_ADDR(0x8494);          // 9FA8  JSR $8494
    lda_absx(OBJ_FLAGS);       // 9FAB  LDA $02DC,X
    and_imm(0x7F);             // 9FAE  AND #$7F
    sta_absx(OBJ_FLAGS);       // 9FB0  STA $02DC,X
    lda_absx(OBJ_TIMER2);      // 9FB3  LDA $02F4,X
    ldy_imm(0x02);             // 9FB6  LDY #$02
    JSR_ADDR(0x83D1);          // 9FB8  JSR $83D1
    JSR_ADDR(0x85C4);          // 9FBB  JSR $85C4
    BCS_BACK(L_9F5C);          // 9FBE  BCS $9F5C
    JMP_LOCAL(L_9F51);         // 9FC0  JMP $9F51
}

void func_9F03_b14() { ENTER(func_9F03_b14); body_9F03(0x9F03); }
void func_9F86_b14() { ENTER(func_9F86_b14); body_9F03(0x9F86); }

// ---------------------------------------------------------------------------
// $9FE3: a pacer that faces the player and alternates an advance of 20
// steps of 8 frames (step lengths from the ten-phase table at $A064, a child
// in phases 3 and 8) with a pause of $1E frames. Music $0A on its first frame.
// $A000, $A003, $A00A and $A029 enter at the end of the set-up, the music
// request, the state test and the phase test.
// ---------------------------------------------------------------------------
static void body_9FE3(uint16_t entry) {
    switch (entry) {
    case 0xA000: goto L_A000;
    case 0xA003: goto L_A003;
    case 0xA00A: goto L_A00A;
    case 0xA029: goto L_A029;
    default: break;
    }
    JSR_ADDR(0xA885);          // 9FE3  JSR $A885
    BNE(L_A007);               // 9FE6  BNE $A007
    lda_imm(0x06);             // 9FE8  LDA #$06
    sta_absx(OBJ_SIZE);        // 9FEA  STA $0304,X
    lda_imm(0x00);             // 9FED  LDA #$00
    sta_absx(OBJ_TIMER3);      // 9FEF  STA $02FC,X
    sta_absx(OBJ_TIMER2);      // 9FF2  STA $02F4,X
    sta_absx(OBJ_STATE);       // 9FF5  STA $02E4,X
    lda_imm(0x14);             // 9FF8  LDA #$14
    sta_absx(OBJ_TIMER1);      // 9FFA  STA $02EC,X
    JSR_ADDR(0x867B);          // 9FFD  JSR $867B
L_A000:
    JSR_ADDR(0xA894);          // A000  JSR $A894
L_A003:
    lda_imm(0x0A);             // A003  LDA #$0A
    sta_zp(MUSIC_REQUEST);     // A005  STA $FA
L_A007:
    JSR_ADDR(0x867B);          // A007  JSR $867B
L_A00A:
    lda_absx(OBJ_STATE);       // A00A  LDA $02E4,X
    lsr_acc();                 // A00D  LSR A
    BCS(L_A053);               // A00E  BCS $A053
    inc_absx(OBJ_TIMER2);      // A010  INC $02F4,X
    lda_absx(OBJ_TIMER2);      // A013  LDA $02F4,X
    and_imm(0x07);             // A016  AND #$07
    BNE(L_A052);               // A018  BNE $A052
    inc_absx(OBJ_TIMER3);      // A01A  INC $02FC,X
    lda_absx(OBJ_TIMER3);      // A01D  LDA $02FC,X
    cmp_imm(0x0A);             // A020  CMP #$0A
    BCC(L_A029);               // A022  BCC $A029
    lda_imm(0x00);             // A024  LDA #$00
    sta_absx(OBJ_TIMER3);      // A026  STA $02FC,X
L_A029:
    pha();                     // A029  PHA
    cmp_imm(0x03);             // A02A  CMP #$03
    BEQ(L_A032);               // A02C  BEQ $A032
    cmp_imm(0x08);             // A02E  CMP #$08
    BNE(L_A035);               // A030  BNE $A035
L_A032:
    JSR_ADDR(0xA077);          // A032  JSR $A077
L_A035:
    pla();                     // A035  PLA
    tay();                     // A036  TAY
    lda_absy(PACER_STEP_TABLE); // A037  LDA $A064,Y
    sta_abs(MOVE_SPEED + 1);   // A03A  STA $0375
    lda_imm(0x00);             // A03D  LDA #$00
    sta_abs(MOVE_SPEED);       // A03F  STA $0374
    JSR_ADDR(0x8494);          // A042  JSR $8494
    dec_absx(OBJ_TIMER1);      // A045  DEC $02EC,X
    BNE(L_A052);               // A048  BNE $A052
    inc_absx(OBJ_STATE);       // A04A  INC $02E4,X
    lda_imm(0x1E);             // A04D  LDA #$1E
    sta_absx(OBJ_TIMER1);      // A04F  STA $02EC,X
L_A052:
    RTS();                     // A052  RTS
L_A053:
    JSR_ADDR(0x867B);          // A053  JSR $867B
    dec_absx(OBJ_TIMER1);      // A056  DEC $02EC,X
    BNE(L_A063);               // A059  BNE $A063
    inc_absx(OBJ_STATE);       // A05B  INC $02E4,X
    lda_imm(0x14);             // A05E  LDA #$14
    sta_absx(OBJ_TIMER1);      // A060  STA $02EC,X
L_A063:
    RTS();                     // A063  RTS
    // table $A064: 10 bytes
}

void func_9FE3_b14() { ENTER(func_9FE3_b14); body_9FE3(0x9FE3); }
void func_A000_b14() { ENTER(func_A000_b14); body_9FE3(0xA000); }
void func_A003_b14() { ENTER(func_A003_b14); body_9FE3(0xA003); }
void func_A00A_b14() { ENTER(func_A00A_b14); body_9FE3(0xA00A); }
void func_A029_b14() { ENTER(func_A029_b14); body_9FE3(0xA029); }

// $A11D: the edge runner under another command number.
void func_A11D_b14() {
    ENTER(func_A11D_b14);
    JMP_ADDR(0xA0CB);          // A11D  JMP $A0CB
}

// ---------------------------------------------------------------------------
// $A154: a shot aimed at the player on its first frame at twice the unit
// speed, keeping the horizontal direction it had; freed on the first blocked
// move; obj_timer3 animates 0-2, stepped every fourth frame. $A19D enters
// at the store of the vertical speed's fraction, $A1C1 is its return.
// ---------------------------------------------------------------------------
static void body_A154(uint16_t entry) {
    switch (entry) {
    case 0xA19D: goto L_A19D;
    case 0xA1C1: goto L_A1C1;
    default: break;
    }
    JSR_ADDR(0xA885);          // A154  JSR $A885
    BNE(L_A183);               // A157  BNE $A183
    lda_imm(0x00);             // A159  LDA #$00
    sta_absx(OBJ_TIMER3);      // A15B  STA $02FC,X
    lda_absx(OBJ_FLAGS);       // A15E  LDA $02DC,X
    and_imm(0x01);             // A161  AND #$01
    pha();                     // A163  PHA
    JSR_ADDR(0x8329);          // A164  JSR $8329
    asl_absx(WORK_X_FRAC);     // A167  ASL $031C,X
    rol_absx(WORK_X);          // A16A  ROL $030C,X
    asl_absx(WORK_Y_FRAC);     // A16D  ASL $0324,X
    rol_absx(WORK_Y);          // A170  ROL $0314,X
    pla();                     // A173  PLA
    sta_zp(TMP0);              // A174  STA $00
    lda_absx(OBJ_FLAGS);       // A176  LDA $02DC,X
    and_imm(0xFE);             // A179  AND #$FE
    ora_zp(TMP0);              // A17B  ORA $00
    sta_absx(OBJ_FLAGS);       // A17D  STA $02DC,X
    JSR_ADDR(0xA894);          // A180  JSR $A894
L_A183:
    lda_absx(WORK_X);          // A183  LDA $030C,X
    sta_abs(MOVE_SPEED + 1);   // A186  STA $0375
    lda_absx(WORK_X_FRAC);     // A189  LDA $031C,X
    sta_abs(MOVE_SPEED);       // A18C  STA $0374
    JSR_ADDR(0x8494);          // A18F  JSR $8494
    BCS(L_A1BC);               // A192  BCS $A1BC
    lda_absx(WORK_Y);          // A194  LDA $0314,X
    sta_abs(MOVE_SPEED_Y + 1); // A197  STA $0377
    lda_absx(WORK_Y_FRAC);     // A19A  LDA $0324,X
L_A19D:
    sta_abs(MOVE_SPEED_Y);     // A19D  STA $0376
    JSR_ADDR(0x85C4);          // A1A0  JSR $85C4
    BCS(L_A1BC);               // A1A3  BCS $A1BC
    lda_abs(OBJ_FRAME_COUNTER); // A1A5  LDA $0383
    and_imm(0x03);             // A1A8  AND #$03
    BNE(L_A1C1);               // A1AA  BNE $A1C1
    inc_absx(OBJ_TIMER3);      // A1AC  INC $02FC,X
    lda_absx(OBJ_TIMER3);      // A1AF  LDA $02FC,X
    cmp_imm(0x03);             // A1B2  CMP #$03
    BCC(L_A1C1);               // A1B4  BCC $A1C1
    lda_imm(0x00);             // A1B6  LDA #$00
    sta_absx(OBJ_TIMER3);      // A1B8  STA $02FC,X
    RTS();                     // A1BB  RTS
L_A1BC:
    lda_imm(0xFF);             // A1BC  LDA #$FF
    sta_absx(OBJ_TYPE);        // A1BE  STA $02CC,X
L_A1C1:
    RTS();                     // A1C1  RTS
}

void func_A154_b14() { ENTER(func_A154_b14); body_A154(0xA154); }
void func_A19D_b14() { ENTER(func_A19D_b14); body_A154(0xA19D); }
void func_A1C1_b14() { ENTER(func_A1C1_b14); body_A154(0xA1C1); }

// ---------------------------------------------------------------------------
// $A246: a dropper that stays only when effect_timer1 was off ($80-$FF) on
// its first frame; then one gravity step a frame. $A250 (free the slot),
// $A256 (set up, then the step) and $A259 (the step) are the three ways the
// dropper at $A25F goes on in this code.
// ---------------------------------------------------------------------------
static void body_A246(uint16_t entry) {
    switch (entry) {
    case 0xA250: goto L_A250;
    case 0xA256: goto L_A256;
    case 0xA259: goto L_A259;
    default: break;
    }
    JSR_ADDR(0xA885);          // A246  JSR $A885
    BNE(L_A259);               // A249  BNE $A259
    lda_abs(EFFECT_TIMER1);    // A24B  LDA $0427
    BMI(L_A256);               // A24E  BMI $A256
L_A250:
    lda_imm(0xFF);             // A250  LDA #$FF
    sta_absx(OBJ_TYPE);        // A252  STA $02CC,X
    RTS();                     // A255  RTS
L_A256:
    JSR_ADDR(0xA894);          // A256  JSR $A894
L_A259:
    JSR_ADDR(0x861F);          // A259  JSR $861F
    JMP_ADDR(0x864A);          // A25C  JMP $864A
}

void func_A246_b14() { ENTER(func_A246_b14); body_A246(0xA246); }
void func_A250_b14() { ENTER(func_A250_b14); body_A246(0xA250); }
void func_A256_b14() { ENTER(func_A256_b14); body_A246(0xA256); }
void func_A259_b14() { ENTER(func_A259_b14); body_A246(0xA259); }

// $A25F: the same dropper gated by effect_timer2, through $A246's code.
void func_A25F_b14() {
    ENTER(func_A25F_b14);
    JSR_ADDR(0xA885);          // A25F  JSR $A885
    BNE_OUT_BACK(0xA259);      // A262  BNE $A259
    lda_abs(EFFECT_TIMER2);    // A264  LDA $0428
    BMI_OUT_BACK(0xA256);      // A267  BMI $A256
    BPL_OUT_BACK(0xA250);      // A269  BPL $A250
}
