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
    BNE(L_90BD);                         // 9070  BNE $90BD
    JSR_ADDR(0xA8BF);                    // 9072  JSR $A8BF    dormant
    dec_absx(OBJ_TIMER1);                // 9075  DEC $02EC,X
    BNE(L_9097);                         // 9078  BNE $9097
    JSR_ADDR(0xA8CE);                    // 907A  JSR $A8CE    active
    inc_absx(OBJ_STATE);                 // 907D  INC $02E4,X  state 1
    lda_imm(0x3C);                       // 9080  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 9082  STA $02EC,X
    bit_zp(PLAYER_STATE);                // 9085  BIT $A4
    BVC(L_9098);                         // 9087  BVC $9098
    lda_zp(PLAYER_X);                    // 9089  LDA $9E
    sec();                               // 908B  SEC
    sbc_imm(0x20);                       // 908C  SBC #$20
    BCS(L_9095);                         // 908E  BCS $9095
    lda_zp(PLAYER_X);                    // 9090  LDA $9E
    clc();                               // 9092  CLC
    adc_imm(0x20);                       // 9093  ADC #$20
L_9095:
    sta_zpx(OBJ_X);                      // 9095  STA $BA,X
L_9097:
    RTS();                               // 9097  RTS
L_9098:
    lda_zp(PLAYER_X);                    // 9098  LDA $9E
    clc();                               // 909A  CLC
    adc_imm(0x20);                       // 909B  ADC #$20
    BCS(L_90B5);                         // 909D  BCS $90B5
    cmp_imm(0xF0);                       // 909F  CMP #$F0
    BCS(L_90B5);                         // 90A1  BCS $90B5
    BCC_BACK(L_9095);                    // 90A3  BCC $9095
L_90A5:
    dec_absx(OBJ_TIMER1);                // 90A5  DEC $02EC,X  states 2 and up
    BNE(L_90D4);                         // 90A8  BNE $90D4
    lda_imm(0x00);                       // 90AA  LDA #$00
    sta_absx(OBJ_STATE);                 // 90AC  STA $02E4,X
    lda_imm(0x78);                       // 90AF  LDA #$78
    sta_absx(OBJ_TIMER1);                // 90B1  STA $02EC,X
    RTS();                               // 90B4  RTS
L_90B5:
    lda_zp(PLAYER_X);                    // 90B5  LDA $9E      $20 left of the player
    sec();                               // 90B7  SEC
    sbc_imm(0x20);                       // 90B8  SBC #$20
    sta_zpx(OBJ_X);                      // 90BA  STA $BA,X
    RTS();                               // 90BC  RTS
L_90BD:
    cmp_imm(0x01);                       // 90BD  CMP #$01
    BNE_BACK(L_90A5);                    // 90BF  BNE $90A5
    JSR_ADDR(0x867B);                    // 90C1  JSR $867B    face the player
    dec_absx(OBJ_TIMER1);                // 90C4  DEC $02EC,X
    BNE(L_90D3);                         // 90C7  BNE $90D3
    lda_imm(0x3C);                       // 90C9  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 90CB  STA $02EC,X
    lda_imm(0x02);                       // 90CE  LDA #$02
    sta_absx(OBJ_STATE);                 // 90D0  STA $02E4,X
L_90D3:
    RTS();                               // 90D3  RTS
L_90D4:
    lda_absx(OBJ_TIMER1);                // 90D4  LDA $02EC,X
    cmp_imm(0x0A);                       // 90D7  CMP #$0A
    BNE(L_90DE);                         // 90D9  BNE $90DE
    JMP_ADDR(0xA0A0);                    // 90DB  JMP $A0A0    throw
L_90DE:
    RTS();                               // 90DE  RTS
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
    BNE(L_9317);                         // 92F0  BNE $9317
    lda_imm(0x00);                       // 92F2  LDA #$00
    sta_abs(MOVE_SPEED_Y);               // 92F4  STA $0376
    lda_imm(0x04);                       // 92F7  LDA #$04
    sta_abs(MOVE_SPEED_Y + 1);           // 92F9  STA $0377
    JSR_ADDR(0x859C);                    // 92FC  JSR $859C
    lda_zpx(OBJ_Y);                      // 92FF  LDA $C2,X
    cmp_imm(0x20);                       // 9301  CMP #$20
    BCS(L_9316);                         // 9303  BCS $9316
    inc_absx(OBJ_STATE);                 // 9305  INC $02E4,X  state 1
    lda_imm(0xFF);                       // 9308  LDA #$FF
    sta_absx(OBJ_TIMER1);                // 930A  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 930D  STA $02F4,X
    JSR_ADDR(0x867B);                    // 9310  JSR $867B
    JSR_ADDR(0x8691);                    // 9313  JSR $8691
L_9316:
    RTS();                               // 9316  RTS
L_9317:
    cmp_imm(0x01);                       // 9317  CMP #$01
    BEQ(L_931E);                         // 9319  BEQ $931E
    JMP_ADDR(0x9360);                    // 931B  JMP $9360    hover
L_931E:
    lda_absx(OBJ_TIMER2);                // 931E  LDA $02F4,X
    BEQ(L_932A);                         // 9321  BEQ $932A
    JSR_ADDR(0x831B);                    // 9323  JSR $831B    |obj_y - player_y|
    cmp_imm(0x08);                       // 9326  CMP #$08
    BCS(L_933A);                         // 9328  BCS $933A
L_932A:
    lda_imm(0x02);                       // 932A  LDA #$02
    sta_absx(OBJ_STATE);                 // 932C  STA $02E4,X
    lda_imm(0x40);                       // 932F  LDA #$40
    sta_absx(OBJ_TIMER1);                // 9331  STA $02EC,X
    lda_imm(0x00);                       // 9334  LDA #$00
    sta_absx(OBJ_TIMER2);                // 9336  STA $02F4,X
    RTS();                               // 9339  RTS
L_933A:
    lda_imm(0x00);                       // 933A  LDA #$00
    sta_abs(MOVE_SPEED);                 // 933C  STA $0374
    lda_imm(0x01);                       // 933F  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 9341  STA $0375
    JSR_ADDR(0x8427);                    // 9344  JSR $8427    move x, turn at the edge
    lda_absx(OBJ_TIMER2);                // 9347  LDA $02F4,X
    ldy_imm(0x02);                       // 934A  LDY #$02
    JSR_ADDR(0x83D1);                    // 934C  JSR $83D1    speed_y = timer2 << 2
    JSR_ADDR(0x859C);                    // 934F  JSR $859C
    lda_absx(OBJ_TIMER2);                // 9352  LDA $02F4,X
    sec();                               // 9355  SEC
    sbc_imm(0x04);                       // 9356  SBC #$04
    BCS(L_935C);                         // 9358  BCS $935C
    lda_imm(0x00);                       // 935A  LDA #$00
L_935C:
    sta_absx(OBJ_TIMER2);                // 935C  STA $02F4,X
    RTS();                               // 935F  RTS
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
