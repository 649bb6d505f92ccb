// Motion-script executors that make an object come and go or produce
// other objects: appear beside the player, blinking presence, the walker
// that sheds children and the spawners of types 9 and 3.
//
// Bank-14 table: obj_hp_table $B5A9 (hit points by type).
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t OBJ_HP_TABLE = 0xB5A9;
}  // namespace

// $95C0 appear beside the player: parked off the field for 60 frames,
// then $30 px in front of him at his height for 120 frames, and so on.
void func_95C0_b14() {
    ENTER(func_95C0_b14);
    JSR_ADDR(0xA885);                    // 95C0  JSR $A885    obj_init_test
    BNE(L_95DA);                         // 95C3  BNE $95DA
    lda_imm(0x3C);                       // 95C5  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 95C7  STA $02EC,X
    lda_imm(0x00);                       // 95CA  LDA #$00
    sta_absx(OBJ_STATE);                 // 95CC  STA $02E4,X
    lda_imm(0xD0);                       // 95CF  LDA #$D0
    sta_zpx(OBJ_Y);                      // 95D1  STA $C2,X
    lda_imm(0xF0);                       // 95D3  LDA #$F0
    sta_zpx(OBJ_X);                      // 95D5  STA $BA,X
    JSR_ADDR(0xA894);                    // 95D7  JSR $A894    obj_init_set
L_95DA:
    lda_absx(OBJ_STATE);                 // 95DA  LDA $02E4,X
    lsr_acc();                           // 95DD  LSR A
    BCC(L_95F9);                         // 95DE  BCC $95F9
    JSR_ADDR(0x867B);                    // 95E0  JSR $867B    face the player
    dec_absx(OBJ_TIMER1);                // 95E3  DEC $02EC,X
    BNE(L_9617);                         // 95E6  BNE $9617
    inc_absx(OBJ_STATE);                 // 95E8  INC $02E4,X
    lda_imm(0x3C);                       // 95EB  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 95ED  STA $02EC,X
    lda_imm(0xD0);                       // 95F0  LDA #$D0
    sta_zpx(OBJ_Y);                      // 95F2  STA $C2,X
    lda_imm(0xF0);                       // 95F4  LDA #$F0
    sta_zpx(OBJ_X);                      // 95F6  STA $BA,X
    RTS();                               // 95F8  RTS
L_95F9:
    dec_absx(OBJ_TIMER1);                // 95F9  DEC $02EC,X
    BNE(L_9617);                         // 95FC  BNE $9617
    inc_absx(OBJ_STATE);                 // 95FE  INC $02E4,X
    lda_imm(0x78);                       // 9601  LDA #$78
    sta_absx(OBJ_TIMER1);                // 9603  STA $02EC,X
    lda_imm(0xD0);                       // 9606  LDA #$D0
    bit_zp(PLAYER_STATE);                // 9608  BIT $A4
    BVC(L_960E);                         // 960A  BVC $960E
    lda_imm(0x30);                       // 960C  LDA #$30
L_960E:
    clc();                               // 960E  CLC
    adc_zp(PLAYER_X);                    // 960F  ADC $9E
    sta_zpx(OBJ_X);                      // 9611  STA $BA,X
    lda_zp(PLAYER_Y);                    // 9613  LDA $A1
    sta_zpx(OBJ_Y);                      // 9615  STA $C2,X
L_9617:
    RTS();                               // 9617  RTS
}

// $9865 blinking presence: faces the player; dormant phases of 60 and 11
// frames around one active phase of 60, by obj_state.
void func_9865_b14() {
    ENTER(func_9865_b14);
    JSR_ADDR(0xA885);                    // 9865  JSR $A885
    BNE(L_9877);                         // 9868  BNE $9877
    lda_imm(0x3C);                       // 986A  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 986C  STA $02EC,X
    lda_imm(0x00);                       // 986F  LDA #$00
    sta_absx(OBJ_STATE);                 // 9871  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9874  JSR $A894
L_9877:
    JSR_ADDR(0x867B);                    // 9877  JSR $867B
    ldy_absx(OBJ_STATE);                 // 987A  LDY $02E4,X
    BEQ(L_988D);                         // 987D  BEQ $988D
    dey();                               // 987F  DEY
    BEQ(L_9885);                         // 9880  BEQ $9885
    dey();                               // 9882  DEY
    BEQ(L_9895);                         // 9883  BEQ $9895
L_9885:
    JSR_ADDR(0xA8BF);                    // 9885  JSR $A8BF    dormant
    lda_imm(0x3C);                       // 9888  LDA #$3C
    JMP_ADDR(0x98A7);                    // 988A  JMP $98A7    phase timer
L_988D:
    JSR_ADDR(0xA8BF);                    // 988D  JSR $A8BF
    lda_imm(0x0B);                       // 9890  LDA #$0B
    JMP_ADDR(0x98A7);                    // 9892  JMP $98A7
L_9895:
    JSR_ADDR(0xA8CE);                    // 9895  JSR $A8CE    active
    lda_imm(0x0B);                       // 9898  LDA #$0B
    JMP_ADDR(0x98A7);                    // 989A  JMP $98A7
}

// $971D walker that sheds children: with gravity, walks at a quarter pixel
// toward the player and leaves a type-$51 child on four counts of 256.
void func_971D_b14() {
    ENTER(func_971D_b14);
    JSR_ADDR(0xA885);                    // 971D  JSR $A885
    BNE(L_972D);                         // 9720  BNE $972D
    lda_imm(0x00);                       // 9722  LDA #$00
    sta_absx(OBJ_STATE);                 // 9724  STA $02E4,X
    sta_absx(OBJ_TIMER1);                // 9727  STA $02EC,X
    JSR_ADDR(0xA894);                    // 972A  JSR $A894
L_972D:
    JSR_ADDR(0x861F);                    // 972D  JSR $861F    ground check
    BCC(L_9735);                         // 9730  BCC $9735
    JMP_ADDR(0x864A);                    // 9732  JMP $864A    fall step
L_9735:
    inc_absx(OBJ_TIMER1);                // 9735  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9738  LDA $02EC,X
    cmp_imm(0x13);                       // 973B  CMP #$13
    BEQ(L_974B);                         // 973D  BEQ $974B
    cmp_imm(0x56);                       // 973F  CMP #$56
    BEQ(L_974B);                         // 9741  BEQ $974B
    cmp_imm(0x85);                       // 9743  CMP #$85
    BEQ(L_974B);                         // 9745  BEQ $974B
    cmp_imm(0xC9);                       // 9747  CMP #$C9
    BNE(L_974E);                         // 9749  BNE $974E
L_974B:
    JSR_ADDR(0xA0A0);                    // 974B  JSR $A0A0    child of type $51
L_974E:
    JSR_ADDR(0x867B);                    // 974E  JSR $867B
    lda_imm(0x40);                       // 9751  LDA #$40
    sta_abs(MOVE_SPEED);                 // 9753  STA $0374
    lda_imm(0x00);                       // 9756  LDA #$00
    sta_abs(MOVE_SPEED + 1);             // 9758  STA $0375
    JMP_ADDR(0x8419);                    // 975B  JMP $8419    move x, turn at walls
}

// $9CF2 spawner of type 9: after $40 frames, when a slot is free and fewer
// than three type-9 objects exist, a sound and a short count on the frame
// counter; at its state 3 a type-9 object appears below it.
void func_9CF2_b14() {
    ENTER(func_9CF2_b14);
    JSR_ADDR(0xA885);                    // 9CF2  JSR $A885
    BNE(L_9D07);                         // 9CF5  BNE $9D07
    lda_imm(0x00);                       // 9CF7  LDA #$00
    sta_absx(OBJ_STATE);                 // 9CF9  STA $02E4,X
    sta_absx(OBJ_TIMER1);                // 9CFC  STA $02EC,X
    lda_imm(0x04);                       // 9CFF  LDA #$04
    sta_absx(OBJ_SIZE);                  // 9D01  STA $0304,X
    JSR_ADDR(0xA894);                    // 9D04  JSR $A894
L_9D07:
    lda_absx(OBJ_STATE);                 // 9D07  LDA $02E4,X
    BNE(L_9D29);                         // 9D0A  BNE $9D29
    inc_absx(OBJ_TIMER1);                // 9D0C  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9D0F  LDA $02EC,X
    cmp_imm(0x40);                       // 9D12  CMP #$40
    BCC(L_9D28);                         // 9D14  BCC $9D28
    JSR_ADDR(0xA236);                    // 9D16  JSR $A236    find a free slot
    BCS(L_9D28);                         // 9D19  BCS $9D28
    JSR_ADDR(0x9D78);                    // 9D1B  JSR $9D78    three of type 9?
    BCS(L_9D28);                         // 9D1E  BCS $9D28
    inc_absx(OBJ_STATE);                 // 9D20  INC $02E4,X
    lda_imm(0x12);                       // 9D23  LDA #$12
    JSR(func_D0E4);                      // 9D25  JSR $D0E4    sound request
L_9D28:
    RTS();                               // 9D28  RTS
L_9D29:
    lda_abs(OBJ_FRAME_COUNTER);          // 9D29  LDA $0383
    and_imm(0x07);                       // 9D2C  AND #$07
    BNE_BACK(L_9D28);                    // 9D2E  BNE $9D28
    inc_absx(OBJ_STATE);                 // 9D30  INC $02E4,X
    lda_absx(OBJ_STATE);                 // 9D33  LDA $02E4,X
    cmp_imm(0x05);                       // 9D36  CMP #$05
    BCC(L_9D43);                         // 9D38  BCC $9D43
    lda_imm(0x00);                       // 9D3A  LDA #$00
    sta_absx(OBJ_STATE);                 // 9D3C  STA $02E4,X
    sta_absx(OBJ_TIMER1);                // 9D3F  STA $02EC,X
    RTS();                               // 9D42  RTS
L_9D43:
    cmp_imm(0x03);                       // 9D43  CMP #$03
    BNE(L_9D75);                         // 9D45  BNE $9D75
    JSR_ADDR(0xA236);                    // 9D47  JSR $A236
    BCS(L_9D75);                         // 9D4A  BCS $9D75
    lda_zpx(OBJ_Y);                      // 9D4C  LDA $C2,X
    adc_imm(0x10);                       // 9D4E  ADC #$10
    sta_absy(OBJ_Y);                     // 9D50  STA $00C2,Y
    lda_zpx(OBJ_X);                      // 9D53  LDA $BA,X
    adc_imm(0x08);                       // 9D55  ADC #$08
    sta_absy(OBJ_X);                     // 9D57  STA $00BA,Y
    lda_imm(0x9E);                       // 9D5A  LDA #$9E
    sta_absy(OBJ_ATTR);                  // 9D5C  STA $032C,Y
    lda_imm(0x00);                       // 9D5F  LDA #$00
    sta_absy(OBJ_FLAGS);                 // 9D61  STA $02DC,Y
    lda_imm(0x09);                       // 9D64  LDA #$09
    sta_absy(OBJ_TYPE);                  // 9D66  STA $02CC,Y
    lda_abs(OBJ_HP_TABLE + 9);           // 9D69  LDA $B5B2
    sta_absy(OBJ_HP);                    // 9D6C  STA $0344,Y
    ldx_abs(CUR_SLOT);                   // 9D6F  LDX $0378
    JMP_ADDR(0xA202);                    // 9D72  JMP $A202    set up slot Y
L_9D75:
    RTS();                               // 9D75  RTS
}

// $9DA9 spawner of type 3: checks every 16 frames of a countdown; with a
// free slot and fewer than four type-3 objects it waits $20 frames and
// drops one toward the player.
void func_9DA9_b14() {
    ENTER(func_9DA9_b14);
    JSR_ADDR(0xA885);                    // 9DA9  JSR $A885
    BNE(L_9DBE);                         // 9DAC  BNE $9DBE
    lda_imm(0x04);                       // 9DAE  LDA #$04
    sta_absx(OBJ_SIZE);                  // 9DB0  STA $0304,X
    lda_imm(0x00);                       // 9DB3  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9DB5  STA $02EC,X
    sta_absx(OBJ_STATE);                 // 9DB8  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9DBB  JSR $A894
L_9DBE:
    lda_absx(OBJ_STATE);                 // 9DBE  LDA $02E4,X
    lsr_acc();                           // 9DC1  LSR A
    BCC(L_9DD9);                         // 9DC2  BCC $9DD9
    inc_absx(OBJ_TIMER1);                // 9DC4  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9DC7  LDA $02EC,X
    cmp_imm(0x20);                       // 9DCA  CMP #$20
    BCC(L_9DF5);                         // 9DCC  BCC $9DF5
    inc_absx(OBJ_STATE);                 // 9DCE  INC $02E4,X
    lda_imm(0x3C);                       // 9DD1  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 9DD3  STA $02EC,X
    JMP_ADDR(0x9E13);                    // 9DD6  JMP $9E13    a type-3 object
L_9DD9:
    dec_absx(OBJ_TIMER1);                // 9DD9  DEC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9DDC  LDA $02EC,X
    and_imm(0x0F);                       // 9DDF  AND #$0F
    BNE(L_9DF5);                         // 9DE1  BNE $9DF5
    JSR_ADDR(0xA236);                    // 9DE3  JSR $A236
    BCS(L_9DF5);                         // 9DE6  BCS $9DF5
    JSR_ADDR(0x9DF7);                    // 9DE8  JSR $9DF7    four of type 3?
    BCS(L_9DF5);                         // 9DEB  BCS $9DF5
    inc_absx(OBJ_STATE);                 // 9DED  INC $02E4,X
    lda_imm(0x00);                       // 9DF0  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9DF2  STA $02EC,X
L_9DF5:
    RTS();                               // 9DF5  RTS
}
