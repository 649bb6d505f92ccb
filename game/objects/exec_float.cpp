// Motion-script executors: the lifetime faller, the fliers and the command
// that ends at once.
//
// Every executor runs with X = cur_slot; its first frame is the one with
// obj_flags bit 6 clear (obj_init_test $A885), which it sets (obj_init_set
// $A894) after its set-up. Executors move the object and never draw it.
//
// Bank-14 tables: fall_bob speed $8EB0 (fraction) / $8EB8 (pixels), read
// by the table flier; the triangle-wave tables sit behind $83E1.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t FLIER_SPEED_FRAC = 0x8EB0;
constexpr uint16_t FLIER_SPEED_PIX = 0x8EB8;
}  // namespace

// $8D0A lifetime faller: falls at 4 px a frame, turns upward on landing and
// bobs on a triangle wave; freed on the frame obj_timer3 wraps. The end of
// the bob ($8D63: the turn every 32 counts) and its return ($8D6D) are
// entries of their own.
static void body_8D0A(uint16_t entry) {
    switch (entry) {
    case 0x8D63: goto L_8D63;
    case 0x8D6D: goto L_8D6D;
    default: break;
    }
    JSR_ADDR(0xA885);                    // 8D0A  JSR $A885    obj_init_test
    BNE(L_8D22);                         // 8D0D  BNE $8D22
    lda_imm(0x00);                       // 8D0F  LDA #$00
    sta_absx(OBJ_STATE);                 // 8D11  STA $02E4,X
    sta_absx(OBJ_TIMER3);                // 8D14  STA $02FC,X
    sta_absx(OBJ_ATTR);                  // 8D17  STA $032C,X
    lda_imm(0x80);                       // 8D1A  LDA #$80
    sta_absx(OBJ_FLAGS);                 // 8D1C  STA $02DC,X
    JSR_ADDR(0xA894);                    // 8D1F  JSR $A894    obj_init_set
L_8D22:
    inc_absx(OBJ_TIMER3);                // 8D22  INC $02FC,X
    BNE(L_8D2A);                         // 8D25  BNE $8D2A
    JMP_ADDR(0x8D04);                    // 8D27  JMP $8D04    free the slot
L_8D2A:
    lda_absx(OBJ_STATE);                 // 8D2A  LDA $02E4,X
    tay();                               // 8D2D  TAY
    BNE(L_8D50);                         // 8D2E  BNE $8D50
    sty_abs(MOVE_SPEED_Y);               // 8D30  STY $0376
    lda_imm(0x04);                       // 8D33  LDA #$04
    sta_abs(MOVE_SPEED_Y + 1);           // 8D35  STA $0377
    JSR_ADDR(0x85C4);                    // 8D38  JSR $85C4    obj_move_y_wall
    BCC(L_8D6D);                         // 8D3B  BCC $8D6D
    lda_imm(0x01);                       // 8D3D  LDA #$01
    sta_absx(OBJ_STATE);                 // 8D3F  STA $02E4,X
    lda_imm(0x20);                       // 8D42  LDA #$20
    sta_absx(OBJ_TIMER2);                // 8D44  STA $02F4,X
    lda_absx(OBJ_FLAGS);                 // 8D47  LDA $02DC,X
    and_imm(0x7F);                       // 8D4A  AND #$7F
    sta_absx(OBJ_FLAGS);                 // 8D4C  STA $02DC,X
    RTS();                               // 8D4F  RTS
L_8D50:
    lda_absx(OBJ_TIMER2);                // 8D50  LDA $02F4,X
    ldy_imm(0x03);                       // 8D53  LDY #$03
    JSR_ADDR(0x83E1);                    // 8D55  JSR $83E1    triangle
    ldy_imm(0x04);                       // 8D58  LDY #$04
    JSR_ADDR(0x83D1);                    // 8D5A  JSR $83D1    speed_y = A << Y
    JSR_ADDR(0x85C4);                    // 8D5D  JSR $85C4
    inc_absx(OBJ_TIMER2);                // 8D60  INC $02F4,X
L_8D63:
    lda_absx(OBJ_TIMER2);                // 8D63  LDA $02F4,X
    and_imm(0x1F);                       // 8D66  AND #$1F
    BNE(L_8D6D);                         // 8D68  BNE $8D6D
    JSR_ADDR(0x8410);                    // 8D6A  JSR $8410    flip vertical
L_8D6D:
    RTS();                               // 8D6D  RTS
}

void func_8D0A_b14() { ENTER(func_8D0A_b14); body_8D0A(0x8D0A); }
void func_8D63_b14() { ENTER(func_8D63_b14); body_8D0A(0x8D63); }
void func_8D6D_b14() { ENTER(func_8D6D_b14); body_8D0A(0x8D6D); }

// $8E77 table flier: 2 px a frame horizontally, the vertical speed from
// the table by obj_timer1 / 8.
void func_8E77_b14() {
    ENTER(func_8E77_b14);
    JSR_ADDR(0xA885);                    // 8E77  JSR $A885
    BNE(L_8E87);                         // 8E7A  BNE $8E87
    lda_imm(0x00);                       // 8E7C  LDA #$00
    sta_absx(OBJ_STATE);                 // 8E7E  STA $02E4,X
    sta_absx(OBJ_TIMER1);                // 8E81  STA $02EC,X
    JSR_ADDR(0xA894);                    // 8E84  JSR $A894
L_8E87:
    lda_imm(0x00);                       // 8E87  LDA #$00
    sta_abs(MOVE_SPEED);                 // 8E89  STA $0374
    lda_imm(0x02);                       // 8E8C  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // 8E8E  STA $0375
    JSR_ADDR(0x8419);                    // 8E91  JSR $8419    move x, turn at walls
    lda_absx(OBJ_TIMER1);                // 8E94  LDA $02EC,X
    lsr_acc();                           // 8E97  LSR A
    lsr_acc();                           // 8E98  LSR A
    lsr_acc();                           // 8E99  LSR A
    and_imm(0x07);                       // 8E9A  AND #$07
    tay();                               // 8E9C  TAY
    lda_absy(FLIER_SPEED_FRAC);          // 8E9D  LDA $8EB0,Y
    sta_abs(MOVE_SPEED_Y);               // 8EA0  STA $0376
    lda_absy(FLIER_SPEED_PIX);           // 8EA3  LDA $8EB8,Y
    sta_abs(MOVE_SPEED_Y + 1);           // 8EA6  STA $0377
    JSR_ADDR(0x8564);                    // 8EA9  JSR $8564    move y, turn when blocked
    inc_absx(OBJ_TIMER1);                // 8EAC  INC $02EC,X
    RTS();                               // 8EAF  RTS
    // table $8EB0: 16 bytes
}

// $8ECF wave flier: both speeds on a triangle wave (index 2, << 3, pixel
// byte AND 1), the waves a quarter period apart; turns at terrain.
void func_8ECF_b14() {
    ENTER(func_8ECF_b14);
    JSR_ADDR(0xA885);                    // 8ECF  JSR $A885
    BNE(L_8EE1);                         // 8ED2  BNE $8EE1
    lda_imm(0x00);                       // 8ED4  LDA #$00
    sta_absx(OBJ_TIMER1);                // 8ED6  STA $02EC,X
    lda_imm(0x40);                       // 8ED9  LDA #$40
    sta_absx(OBJ_TIMER2);                // 8EDB  STA $02F4,X
    JSR_ADDR(0xA894);                    // 8EDE  JSR $A894
L_8EE1:
    lda_absx(OBJ_TIMER1);                // 8EE1  LDA $02EC,X
    ldy_imm(0x02);                       // 8EE4  LDY #$02
    JSR_ADDR(0x83E1);                    // 8EE6  JSR $83E1
    ldy_imm(0x03);                       // 8EE9  LDY #$03
    JSR_ADDR(0x83C1);                    // 8EEB  JSR $83C1    speed = A << Y
    lda_abs(MOVE_SPEED + 1);             // 8EEE  LDA $0375
    and_imm(0x01);                       // 8EF1  AND #$01
    sta_abs(MOVE_SPEED + 1);             // 8EF3  STA $0375
    JSR_ADDR(0x8419);                    // 8EF6  JSR $8419
    inc_absx(OBJ_TIMER1);                // 8EF9  INC $02EC,X
    lda_absx(OBJ_TIMER2);                // 8EFC  LDA $02F4,X
    ldy_imm(0x02);                       // 8EFF  LDY #$02
    JSR_ADDR(0x83E1);                    // 8F01  JSR $83E1
    ldy_imm(0x03);                       // 8F04  LDY #$03
    JSR_ADDR(0x83D1);                    // 8F06  JSR $83D1
    lda_abs(MOVE_SPEED_Y + 1);           // 8F09  LDA $0377
    and_imm(0x01);                       // 8F0C  AND #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 8F0E  STA $0377
    JSR_ADDR(0x8564);                    // 8F11  JSR $8564
    inc_absx(OBJ_TIMER2);                // 8F14  INC $02F4,X
    RTS();                               // 8F17  RTS
}

// $8FE7 edge flier: as the wave flier, horizontally index 1 with the pixel
// byte AND 3, the waves half a period apart, turning at the screen edges.
void func_8FE7_b14() {
    ENTER(func_8FE7_b14);
    JSR_ADDR(0xA885);                    // 8FE7  JSR $A885
    BNE(L_8FF9);                         // 8FEA  BNE $8FF9
    lda_imm(0x00);                       // 8FEC  LDA #$00
    sta_absx(OBJ_TIMER1);                // 8FEE  STA $02EC,X
    lda_imm(0x80);                       // 8FF1  LDA #$80
    sta_absx(OBJ_TIMER2);                // 8FF3  STA $02F4,X
    JSR_ADDR(0xA894);                    // 8FF6  JSR $A894
L_8FF9:
    lda_absx(OBJ_TIMER1);                // 8FF9  LDA $02EC,X
    ldy_imm(0x01);                       // 8FFC  LDY #$01
    JSR_ADDR(0x83E1);                    // 8FFE  JSR $83E1
    ldy_imm(0x03);                       // 9001  LDY #$03
    JSR_ADDR(0x83C1);                    // 9003  JSR $83C1
    lda_abs(MOVE_SPEED + 1);             // 9006  LDA $0375
    and_imm(0x03);                       // 9009  AND #$03
    sta_abs(MOVE_SPEED + 1);             // 900B  STA $0375
    JSR_ADDR(0x8427);                    // 900E  JSR $8427    move x, turn at the edge
    ldx_abs(CUR_SLOT);                   // 9011  LDX $0378
    inc_absx(OBJ_TIMER1);                // 9014  INC $02EC,X
    lda_absx(OBJ_TIMER2);                // 9017  LDA $02F4,X
    ldy_imm(0x02);                       // 901A  LDY #$02
    JSR_ADDR(0x83E1);                    // 901C  JSR $83E1
    ldy_imm(0x03);                       // 901F  LDY #$03
    JSR_ADDR(0x83D1);                    // 9021  JSR $83D1
    lda_abs(MOVE_SPEED_Y + 1);           // 9024  LDA $0377
    and_imm(0x01);                       // 9027  AND #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 9029  STA $0377
    JSR_ADDR(0x859C);                    // 902C  JSR $859C    move y, turn at the edge
    inc_absx(OBJ_TIMER2);                // 902F  INC $02F4,X
    RTS();                               // 9032  RTS
}

// $9284 end the command at once.
void func_9284_b14() {
    ENTER(func_9284_b14);
    JMP_ADDR(0xA8AC);                    // 9284  JMP $A8AC    script_next_command
}
