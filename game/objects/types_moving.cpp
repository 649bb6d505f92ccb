// Object type code: the falling block, the walker, the aimed shot, the ledge
// faller, the shot that flies to the screen edge and the hopping shooter's
// countdown. The entries into the block, walker, shot and ledge-faller
// commands run those commands' tails from the instruction they name.
//
// Bank 14: $A064, the walker's whole-pixel step by animation phase (10 bytes).
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t WALKER_STEP_TABLE = 0xA064;
constexpr uint16_t WORK_X = OBJ_WORK;              // $030C x speed, whole
constexpr uint16_t WORK_Y = OBJ_WORK + 0x08;       // $0314 y speed, whole
constexpr uint16_t WORK_X_FRAC = OBJ_WORK + 0x10;  // $031C
constexpr uint16_t WORK_Y_FRAC = OBJ_WORK + 0x18;  // $0324
}  // namespace

// $9E85: falling block from its state choice (Y = obj_state): 1 shake, 2 wait, else fall; $9EE3 its return.
static void body_9E85(uint16_t entry) {
    switch (entry) {
    case 0x9EE3: goto L_9EE3;
    default: break;
    }
    dey();                               // 9E85  DEY
    BEQ(L_9EBC);                         // 9E86  BEQ $9EBC
    dey();                               // 9E88  DEY
    BEQ(L_9ED9);                         // 9E89  BEQ $9ED9
    lda_absx(OBJ_FLAGS);                 // 9E8B  LDA $02DC,X
    ora_imm(0x80);                       // 9E8E  ORA #$80
    sta_absx(OBJ_FLAGS);                 // 9E90  STA $02DC,X
    lda_absx(OBJ_TIMER2);                // 9E93  LDA $02F4,X
    ldy_imm(0x05);                       // 9E96  LDY #$05
    JSR_ADDR(0x83D1);                    // 9E98  JSR $83D1     obj_timer2 / 8 px a frame
    JSR_ADDR(0x85C4);                    // 9E9B  JSR $85C4
    BCC(L_9EAE);                         // 9E9E  BCC $9EAE
    inc_absx(OBJ_STATE);                 // 9EA0  INC $02E4,X
    lda_imm(0x05);                       // 9EA3  LDA #$05
    sta_absx(OBJ_TIMER1);                // 9EA5  STA $02EC,X
    lda_imm(0x07);                       // 9EA8  LDA #$07
    JSR(func_D0E4);                      // 9EAA  JSR $D0E4     landed
    RTS();                               // 9EAD  RTS
L_9EAE:
    inc_absx(OBJ_TIMER2);                // 9EAE  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9EB1  LDA $02F4,X
    cmp_imm(0x41);                       // 9EB4  CMP #$41
    BCC(L_9EBB);                         // 9EB6  BCC $9EBB
    dec_absx(OBJ_TIMER2);                // 9EB8  DEC $02F4,X
L_9EBB:
    RTS();                               // 9EBB  RTS
L_9EBC:
    lda_absx(OBJ_TIMER1);                // 9EBC  LDA $02EC,X
    and_imm(0x01);                       // 9EBF  AND #$01
    asl_acc();                           // 9EC1  ASL A
    asl_acc();                           // 9EC2  ASL A
    sec();                               // 9EC3  SEC
    sbc_imm(0x02);                       // 9EC4  SBC #$02      +2 on odd counts, -2 on even
    clc();                               // 9EC6  CLC
    adc_zpx(OBJ_Y);                      // 9EC7  ADC $C2,X
    sta_zpx(OBJ_Y);                      // 9EC9  STA $C2,X
    dec_absx(OBJ_TIMER1);                // 9ECB  DEC $02EC,X
    BNE(L_9ED8);                         // 9ECE  BNE $9ED8
    lda_imm(0x0F);                       // 9ED0  LDA #$0F
    sta_absx(OBJ_TIMER1);                // 9ED2  STA $02EC,X
    inc_absx(OBJ_STATE);                 // 9ED5  INC $02E4,X
L_9ED8:
    RTS();                               // 9ED8  RTS
L_9ED9:
    dec_absx(OBJ_TIMER1);                // 9ED9  DEC $02EC,X
    BNE(L_9EE3);                         // 9EDC  BNE $9EE3
    lda_imm(0xFF);                       // 9EDE  LDA #$FF
    sta_absx(OBJ_TYPE);                  // 9EE0  STA $02CC,X
L_9EE3:
    RTS();                               // 9EE3  RTS
}

void func_9E85_b14() { ENTER(func_9E85_b14); body_9E85(0x9E85); }
void func_9EE3_b14() { ENTER(func_9EE3_b14); body_9E85(0x9EE3); }

// $9F86: face_player_countdown: face the player; at the end of obj_timer1 the next state.
void func_9F86_b14() {
    ENTER(func_9F86_b14);
    JSR_ADDR(0x867B);                    // 9F86  JSR $867B
    dec_absx(OBJ_TIMER1);                // 9F89  DEC $02EC,X
    BNE(L_9F9B);                         // 9F8C  BNE $9F9B
    inc_absx(OBJ_STATE);                 // 9F8E  INC $02E4,X
    lda_imm(0xFF);                       // 9F91  LDA #$FF
    sta_absx(OBJ_TIMER2);                // 9F93  STA $02F4,X
    lda_imm(0x00);                       // 9F96  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9F98  STA $02EC,X
L_9F9B:
    RTS();                               // 9F9B  RTS
}

// $A000: walker from its set-up's flag store; $A003 the song request, $A00A the state test, $A029 the phase in A.
static void body_A000(uint16_t entry) {
    switch (entry) {
    case 0xA003: goto L_A003;
    case 0xA00A: goto L_A00A;
    case 0xA029: goto L_A029;
    default: break;
    }
    JSR_ADDR(0xA894);                    // A000  JSR $A894
L_A003:
    lda_imm(0x0A);                       // A003  LDA #$0A
    sta_zp(MUSIC_REQUEST);               // A005  STA $FA
    JSR_ADDR(0x867B);                    // A007  JSR $867B
L_A00A:
    lda_absx(OBJ_STATE);                 // A00A  LDA $02E4,X
    lsr_acc();                           // A00D  LSR A
    BCS(L_A053);                         // A00E  BCS $A053
    inc_absx(OBJ_TIMER2);                // A010  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // A013  LDA $02F4,X
    and_imm(0x07);                       // A016  AND #$07
    BNE(L_A052);                         // A018  BNE $A052
    inc_absx(OBJ_TIMER3);                // A01A  INC $02FC,X
    lda_absx(OBJ_TIMER3);                // A01D  LDA $02FC,X
    cmp_imm(0x0A);                       // A020  CMP #$0A
    BCC(L_A029);                         // A022  BCC $A029
    lda_imm(0x00);                       // A024  LDA #$00
    sta_absx(OBJ_TIMER3);                // A026  STA $02FC,X
L_A029:
    pha();                               // A029  PHA
    cmp_imm(0x03);                       // A02A  CMP #$03
    BEQ(L_A032);                         // A02C  BEQ $A032
    cmp_imm(0x08);                       // A02E  CMP #$08
    BNE(L_A035);                         // A030  BNE $A035
L_A032:
    JSR_ADDR(0xA077);                    // A032  JSR $A077     debris below, by facing
L_A035:
    pla();                               // A035  PLA
    tay();                               // A036  TAY
    lda_absy(WALKER_STEP_TABLE);         // A037  LDA $A064,Y
    sta_abs(MOVE_SPEED + 1);             // A03A  STA $0375
    lda_imm(0x00);                       // A03D  LDA #$00
    sta_abs(MOVE_SPEED);                 // A03F  STA $0374
    JSR_ADDR(0x8494);                    // A042  JSR $8494
    dec_absx(OBJ_TIMER1);                // A045  DEC $02EC,X
    BNE(L_A052);                         // A048  BNE $A052
    inc_absx(OBJ_STATE);                 // A04A  INC $02E4,X
    lda_imm(0x1E);                       // A04D  LDA #$1E
    sta_absx(OBJ_TIMER1);                // A04F  STA $02EC,X
L_A052:
    RTS();                               // A052  RTS
L_A053:
    JSR_ADDR(0x867B);                    // A053  JSR $867B
    dec_absx(OBJ_TIMER1);                // A056  DEC $02EC,X
    BNE(L_A063);                         // A059  BNE $A063
    inc_absx(OBJ_STATE);                 // A05B  INC $02E4,X
    lda_imm(0x14);                       // A05E  LDA #$14
    sta_absx(OBJ_TIMER1);                // A060  STA $02EC,X
L_A063:
    RTS();                               // A063  RTS
    // table $A064: 10 bytes
}

void func_A000_b14() { ENTER(func_A000_b14); body_A000(0xA000); }
void func_A003_b14() { ENTER(func_A003_b14); body_A000(0xA003); }
void func_A00A_b14() { ENTER(func_A00A_b14); body_A000(0xA00A); }
void func_A029_b14() { ENTER(func_A029_b14); body_A000(0xA029); }

// $A0CB: fly_to_screen_edge: 2 px a frame through walls, freed at the screen edge; $A0E7 its return.
static void body_A0CB(uint16_t entry) {
    switch (entry) {
    case 0xA0E7: goto L_A0E7;
    default: break;
    }
    JSR_ADDR(0xA885);                    // A0CB  JSR $A885
    BNE(L_A0D3);                         // A0CE  BNE $A0D3
    JSR_ADDR(0xA894);                    // A0D0  JSR $A894
L_A0D3:
    lda_imm(0x00);                       // A0D3  LDA #$00
    sta_abs(MOVE_SPEED);                 // A0D5  STA $0374
    lda_imm(0x02);                       // A0D8  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // A0DA  STA $0375
    JSR_ADDR(0x8427);                    // A0DD  JSR $8427
    BCC(L_A0E7);                         // A0E0  BCC $A0E7
    lda_imm(0xFF);                       // A0E2  LDA #$FF
    sta_absx(OBJ_TYPE);                  // A0E4  STA $02CC,X
L_A0E7:
    RTS();                               // A0E7  RTS
}

void func_A0CB_b14() { ENTER(func_A0CB_b14); body_A0CB(0xA0CB); }
void func_A0E7_b14() { ENTER(func_A0E7_b14); body_A0CB(0xA0E7); }

// $A19D: aimed shot from its vertical speed store; $A1C1 its return.
static void body_A19D(uint16_t entry) {
    switch (entry) {
    case 0xA1C1: goto L_A1C1;
    default: break;
    }
    sta_abs(MOVE_SPEED_Y);               // A19D  STA $0376
    JSR_ADDR(0x85C4);                    // A1A0  JSR $85C4
    BCS(L_A1BC);                         // A1A3  BCS $A1BC
    lda_abs(OBJ_FRAME_COUNTER);          // A1A5  LDA $0383
    and_imm(0x03);                       // A1A8  AND #$03
    BNE(L_A1BB);                         // A1AA  BNE $A1BB
    inc_absx(OBJ_TIMER3);                // A1AC  INC $02FC,X
    lda_absx(OBJ_TIMER3);                // A1AF  LDA $02FC,X
    cmp_imm(0x03);                       // A1B2  CMP #$03
    BNE(L_A1BB);                         // A1B4  BNE $A1BB
    lda_imm(0x00);                       // A1B6  LDA #$00
    sta_absx(OBJ_TIMER3);                // A1B8  STA $02FC,X
L_A1BB:
    RTS();                               // A1BB  RTS
L_A1BC:
    lda_imm(0xFF);                       // A1BC  LDA #$FF
    sta_absx(OBJ_TYPE);                  // A1BE  STA $02CC,X
L_A1C1:
    RTS();                               // A1C1  RTS
}

void func_A19D_b14() { ENTER(func_A19D_b14); body_A19D(0xA19D); }
void func_A1C1_b14() { ENTER(func_A1C1_b14); body_A19D(0xA1C1); }

// $A250: ledge faller: freed; $A256 its set-up, $A259 the fall step.
static void body_A250(uint16_t entry) {
    switch (entry) {
    case 0xA256: goto L_A256;
    case 0xA259: goto L_A259;
    default: break;
    }
    lda_imm(0xFF);                       // A250  LDA #$FF
    sta_absx(OBJ_TYPE);                  // A252  STA $02CC,X
    RTS();                               // A255  RTS
L_A256:
    JSR_ADDR(0xA894);                    // A256  JSR $A894
L_A259:
    JSR_ADDR(0x861F);                    // A259  JSR $861F
    JMP_ADDR(0x864A);                    // A25C  JMP $864A
}

void func_A250_b14() { ENTER(func_A250_b14); body_A250(0xA250); }
void func_A256_b14() { ENTER(func_A256_b14); body_A250(0xA256); }
void func_A259_b14() { ENTER(func_A259_b14); body_A250(0xA259); }
