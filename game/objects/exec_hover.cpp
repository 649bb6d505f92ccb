// Motion-script executors of hoverers and ambushers: the ambusher beside
// the player, the drift-and-release object, the rise-and-swoop object and
// the vertical follower.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

// $9060 ambusher: hidden and dormant for $78 frames, then placed $20 px
// beside the player (on his other side near an edge), faces him for $3C
// frames, then throws when $0A of the next $3C frames remain.
void func_9060_b14() {
    ENTER(func_9060_b14);
    JSR_ADDR(0xA885);                    // 9060  JSR $A885    obj_init_test
    BNE(L_906D);                         // 9063  BNE $906D
    lda_imm(0x78);                       // 9065  LDA #$78
    sta_absx(OBJ_TIMER1);                // 9067  STA $02EC,X
    JSR_ADDR(0xA894);                    // 906A  JSR $A894    obj_init_set
L_906D:
    lda_absx(OBJ_STATE);                 // 906D  LDA $02E4,X
    BNE(L_90B0);                         // 9070  BNE $90B0
    JSR_ADDR(0xA8BF);                    // 9072  JSR $A8BF    dormant
    dec_absx(OBJ_TIMER1);                // 9075  DEC $02EC,X
    BNE(L_9099);                         // 9078  BNE $9099
    JSR_ADDR(0xA8CE);                    // 907A  JSR $A8CE    active
    lda_imm(0x01);                       // 907D  LDA #$01
    sta_absx(OBJ_STATE);                 // 907F  STA $02E4,X
    lda_imm(0x3C);                       // 9082  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 9084  STA $02EC,X
    bit_zp(PLAYER_STATE);                // 9087  BIT $A4
    BVC(L_909A);                         // 9089  BVC $909A
    lda_zp(PLAYER_X);                    // 908B  LDA $9E
    sec();                               // 908D  SEC
    sbc_imm(0x20);                       // 908E  SBC #$20
    BCS(L_9097);                         // 9090  BCS $9097
    lda_zp(PLAYER_X);                    // 9092  LDA $9E
    clc();                               // 9094  CLC
    adc_imm(0x20);                       // 9095  ADC #$20
L_9097:
    sta_zpx(OBJ_X);                      // 9097  STA $BA,X
L_9099:
    RTS();                               // 9099  RTS
L_909A:
    lda_zp(PLAYER_X);                    // 909A  LDA $9E
    clc();                               // 909C  CLC
    adc_imm(0x20);                       // 909D  ADC #$20
    BCS(L_90A8);                         // 909F  BCS $90A8
    cmp_imm(0xF0);                       // 90A1  CMP #$F0
    BCS(L_90A8);                         // 90A3  BCS $90A8
    sta_zpx(OBJ_X);                      // 90A5  STA $BA,X
    RTS();                               // 90A7  RTS
L_90A8:
    lda_zp(PLAYER_X);                    // 90A8  LDA $9E
    sec();                               // 90AA  SEC
    sbc_imm(0x20);                       // 90AB  SBC #$20
    sta_zpx(OBJ_X);                      // 90AD  STA $BA,X
    RTS();                               // 90AF  RTS
L_90B0:
    cmp_imm(0x01);                       // 90B0  CMP #$01
    BNE(L_90C7);                         // 90B2  BNE $90C7
    JSR_ADDR(0x867B);                    // 90B4  JSR $867B    face the player
    dec_absx(OBJ_TIMER1);                // 90B7  DEC $02EC,X
    BNE(L_90C6);                         // 90BA  BNE $90C6
    lda_imm(0x3C);                       // 90BC  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 90BE  STA $02EC,X
    lda_imm(0x02);                       // 90C1  LDA #$02
    sta_absx(OBJ_STATE);                 // 90C3  STA $02E4,X
L_90C6:
    RTS();                               // 90C6  RTS
L_90C7:
    dec_absx(OBJ_TIMER1);                // 90C7  DEC $02EC,X
    BNE(L_90D7);                         // 90CA  BNE $90D7
    lda_imm(0x00);                       // 90CC  LDA #$00
    sta_absx(OBJ_STATE);                 // 90CE  STA $02E4,X
    lda_imm(0x78);                       // 90D1  LDA #$78
    sta_absx(OBJ_TIMER1);                // 90D3  STA $02EC,X
    RTS();                               // 90D6  RTS
L_90D7:
    lda_absx(OBJ_TIMER1);                // 90D7  LDA $02EC,X
    cmp_imm(0x0A);                       // 90DA  CMP #$0A
    BNE_BACK(L_90C6);                    // 90DC  BNE $90C6
    JMP_ADDR(0xA0A0);                    // 90DE  JMP $A0A0    throw
}

// $91B3 drift and release: drifts at half a pixel a frame on a vertical
// wave; every fourth state pauses $0F frames facing the player and
// releases an object at its own height.
void func_91B3_b14() {
    ENTER(func_91B3_b14);
    JSR_ADDR(0xA885);                    // 91B3  JSR $A885
    BNE(L_91C3);                         // 91B6  BNE $91C3
    lda_imm(0x00);                       // 91B8  LDA #$00
    sta_absx(OBJ_TIMER2);                // 91BA  STA $02F4,X
    sta_absx(OBJ_STATE);                 // 91BD  STA $02E4,X
    JSR_ADDR(0xA894);                    // 91C0  JSR $A894
L_91C3:
    lda_absx(OBJ_STATE);                 // 91C3  LDA $02E4,X
    and_imm(0x03);                       // 91C6  AND #$03
    cmp_imm(0x03);                       // 91C8  CMP #$03
    BNE(L_91E0);                         // 91CA  BNE $91E0
    JSR_ADDR(0x867B);                    // 91CC  JSR $867B
    dec_absx(OBJ_TIMER1);                // 91CF  DEC $02EC,X
    BNE(L_91DF);                         // 91D2  BNE $91DF
    inc_absx(OBJ_STATE);                 // 91D4  INC $02E4,X
    lda_imm(0x00);                       // 91D7  LDA #$00
    sta_absx(OBJ_TIMER2);                // 91D9  STA $02F4,X
    JMP_ADDR(0xA093);                    // 91DC  JMP $A093    release
L_91DF:
    RTS();                               // 91DF  RTS
L_91E0:
    lda_imm(0x80);                       // 91E0  LDA #$80
    sta_abs(MOVE_SPEED);                 // 91E2  STA $0374
    lda_imm(0x00);                       // 91E5  LDA #$00
    sta_abs(MOVE_SPEED + 1);             // 91E7  STA $0375
    JSR_ADDR(0x8419);                    // 91EA  JSR $8419    move x, turn at walls
    lda_absx(OBJ_TIMER2);                // 91ED  LDA $02F4,X
    ldy_imm(0x05);                       // 91F0  LDY #$05
    JSR_ADDR(0x83E1);                    // 91F2  JSR $83E1    triangle
    ldy_imm(0x05);                       // 91F5  LDY #$05
    JSR_ADDR(0x83D1);                    // 91F7  JSR $83D1
    lda_imm(0x00);                       // 91FA  LDA #$00
    sta_abs(MOVE_SPEED_Y + 1);           // 91FC  STA $0377
    JSR_ADDR(0x859C);                    // 91FF  JSR $859C    move y, turn at the edge
    inc_absx(OBJ_TIMER2);                // 9202  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9205  LDA $02F4,X
    and_imm(0x07);                       // 9208  AND #$07
    BNE(L_920F);                         // 920A  BNE $920F
    JSR_ADDR(0x8410);                    // 920C  JSR $8410    flip vertical
L_920F:
    lda_absx(OBJ_TIMER2);                // 920F  LDA $02F4,X
    and_imm(0x0F);                       // 9212  AND #$0F
    BNE(L_921E);                         // 9214  BNE $921E
    inc_absx(OBJ_STATE);                 // 9216  INC $02E4,X
    lda_imm(0x0F);                       // 9219  LDA #$0F
    sta_absx(OBJ_TIMER1);                // 921B  STA $02EC,X
L_921E:
    RTS();                               // 921E  RTS
}

// $92E0 rise, swoop, hover: rises at 4 px a frame to the top, swoops
// toward the player's height with a falling speed, then hovers in $9360.
void func_92E0_b14() {
    ENTER(func_92E0_b14);
    JSR_ADDR(0xA885);                    // 92E0  JSR $A885
    BNE(L_92ED);                         // 92E3  BNE $92ED
    lda_imm(0x00);                       // 92E5  LDA #$00
    sta_absx(OBJ_STATE);                 // 92E7  STA $02E4,X
    JSR_ADDR(0xA894);                    // 92EA  JSR $A894
L_92ED:
    lda_absx(OBJ_STATE);                 // 92ED  LDA $02E4,X
    BNE(L_9319);                         // 92F0  BNE $9319
    lda_imm(0x00);                       // 92F2  LDA #$00
    sta_abs(MOVE_SPEED_Y);               // 92F4  STA $0376
    lda_imm(0x04);                       // 92F7  LDA #$04
    sta_abs(MOVE_SPEED_Y + 1);           // 92F9  STA $0377
    JSR_ADDR(0x859C);                    // 92FC  JSR $859C
    lda_zpx(OBJ_Y);                      // 92FF  LDA $C2,X
    cmp_imm(0x20);                       // 9301  CMP #$20
    BCS(L_9318);                         // 9303  BCS $9318
    lda_imm(0x01);                       // 9305  LDA #$01
    sta_absx(OBJ_STATE);                 // 9307  STA $02E4,X
    lda_imm(0xFF);                       // 930A  LDA #$FF
    sta_absx(OBJ_TIMER1);                // 930C  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 930F  STA $02F4,X
    JSR_ADDR(0x867B);                    // 9312  JSR $867B
    JSR_ADDR(0x8691);                    // 9315  JSR $8691
L_9318:
    RTS();                               // 9318  RTS
L_9319:
    cmp_imm(0x01);                       // 9319  CMP #$01
    BEQ(L_9320);                         // 931B  BEQ $9320
    JMP_ADDR(0x9360);                    // 931D  JMP $9360    hover
L_9320:
    lda_absx(OBJ_TIMER2);                // 9320  LDA $02F4,X
    BEQ(L_932C);                         // 9323  BEQ $932C
    JSR_ADDR(0x831B);                    // 9325  JSR $831B    |obj_y - player_y|
    cmp_imm(0x08);                       // 9328  CMP #$08
    BCS(L_933C);                         // 932A  BCS $933C
L_932C:
    lda_imm(0x02);                       // 932C  LDA #$02
    sta_absx(OBJ_STATE);                 // 932E  STA $02E4,X
    lda_imm(0x40);                       // 9331  LDA #$40
    sta_absx(OBJ_TIMER1);                // 9333  STA $02EC,X
    lda_imm(0x00);                       // 9336  LDA #$00
    sta_absx(OBJ_TIMER2);                // 9338  STA $02F4,X
    RTS();                               // 933B  RTS
L_933C:
    lda_imm(0x00);                       // 933C  LDA #$00
    sta_abs(MOVE_SPEED);                 // 933E  STA $0374
    lda_imm(0x01);                       // 9341  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 9343  STA $0375
    JSR_ADDR(0x8427);                    // 9346  JSR $8427    move x, turn at the edge
    lda_absx(OBJ_TIMER2);                // 9349  LDA $02F4,X
    ldy_imm(0x02);                       // 934C  LDY #$02
    JSR_ADDR(0x83D1);                    // 934E  JSR $83D1    speed_y = timer2 << 2
    JSR_ADDR(0x859C);                    // 9351  JSR $859C
    lda_absx(OBJ_TIMER2);                // 9354  LDA $02F4,X
    sec();                               // 9357  SEC
    sbc_imm(0x04);                       // 9358  SBC #$04
    BCS(L_935E);                         // 935A  BCS $935E
    lda_imm(0x00);                       // 935C  LDA #$00
L_935E:
    sta_absx(OBJ_TIMER2);                // 935E  STA $02F4,X
    RTS();                               // 9361  RTS
}

// $93E5 vertical follower: faces the player and floats on a vertical wave;
// more than $10 px off his height it also steps toward it, keeping the
// wave's direction bit.
void func_93E5_b14() {
    ENTER(func_93E5_b14);
    JSR_ADDR(0xA885);                    // 93E5  JSR $A885
    BNE(L_93F5);                         // 93E8  BNE $93F5
    lda_imm(0x00);                       // 93EA  LDA #$00
    sta_absx(OBJ_TIMER2);                // 93EC  STA $02F4,X
    sta_absx(OBJ_STATE);                 // 93EF  STA $02E4,X
    JSR_ADDR(0xA894);                    // 93F2  JSR $A894
L_93F5:
    JSR_ADDR(0x867B);                    // 93F5  JSR $867B
    lda_absx(OBJ_TIMER2);                // 93F8  LDA $02F4,X
    ldy_imm(0x04);                       // 93FB  LDY #$04
    JSR_ADDR(0x83E1);                    // 93FD  JSR $83E1
    ldy_imm(0x05);                       // 9400  LDY #$05
    JSR_ADDR(0x83D1);                    // 9402  JSR $83D1
    lda_abs(MOVE_SPEED_Y + 1);           // 9405  LDA $0377
    and_imm(0x01);                       // 9408  AND #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 940A  STA $0377
    JSR_ADDR(0x85C4);                    // 940D  JSR $85C4    move y against walls
    inc_absx(OBJ_TIMER2);                // 9410  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9413  LDA $02F4,X
    and_imm(0x1F);                       // 9416  AND #$1F
    BNE(L_941D);                         // 9418  BNE $941D
    JSR_ADDR(0x8410);                    // 941A  JSR $8410
L_941D:
    JSR_ADDR(0x831B);                    // 941D  JSR $831B
    cmp_imm(0x10);                       // 9420  CMP #$10
    BCC(L_943C);                         // 9422  BCC $943C
    lda_absx(OBJ_FLAGS);                 // 9424  LDA $02DC,X
    pha();                               // 9427  PHA
    JSR_ADDR(0x8691);                    // 9428  JSR $8691    toward his height
    lda_imm(0xC0);                       // 942B  LDA #$C0
    sta_abs(MOVE_SPEED_Y);               // 942D  STA $0376
    lda_imm(0x00);                       // 9430  LDA #$00
    sta_abs(MOVE_SPEED_Y + 1);           // 9432  STA $0377
    JSR_ADDR(0x85C4);                    // 9435  JSR $85C4
    pla();                               // 9438  PLA
    sta_absx(OBJ_FLAGS);                 // 9439  STA $02DC,X
L_943C:
    RTS();                               // 943C  RTS
}
