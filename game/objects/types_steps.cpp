// Object type code: movement and timing steps that the motion executors
// share or jump to. X = cur_slot throughout.
//
// Bank 14: $9B81, the shot's x offset by facing (2 bytes).
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SHOT_X_OFFSET = 0x9B81;
}  // namespace

// $8F9A: float continuation: a wavy drift with a turn every 64 frames, then 1 px a frame vertically.
void func_8F9A_b14() {
    ENTER(func_8F9A_b14);
    lda_absx(OBJ_TIMER1);                // 8F9A  LDA $02EC,X
    ldy_imm(0x03);                       // 8F9D  LDY #$03
    JSR_ADDR(0x83E1);                    // 8F9F  JSR $83E1     triangle
    ldy_imm(0x04);                       // 8FA2  LDY #$04
    JSR_ADDR(0x83C1);                    // 8FA4  JSR $83C1     move_speed = triangle << 4
    JSR_ADDR(0x8427);                    // 8FA7  JSR $8427
    inc_absx(OBJ_TIMER1);                // 8FAA  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 8FAD  LDA $02EC,X
    and_imm(0x3F);                       // 8FB0  AND #$3F
    BNE(L_8FB7);                         // 8FB2  BNE $8FB7
    JSR_ADDR(0x867B);                    // 8FB4  JSR $867B
L_8FB7:
    inc_absx(OBJ_TIMER2);                // 8FB7  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 8FBA  LDA $02F4,X
    cmp_imm(0x27);                       // 8FBD  CMP #$27
    BEQ(L_8FCC);                         // 8FBF  BEQ $8FCC
    lda_imm(0x00);                       // 8FC1  LDA #$00
    sta_absx(OBJ_TIMER2);                // 8FC3  STA $02F4,X
    JSR_ADDR(0x8691);                    // 8FC6  JSR $8691
    ldx_abs(CUR_SLOT);                   // 8FC9  LDX $0378
L_8FCC:
    lda_imm(0x00);                       // 8FCC  LDA #$00
    sta_abs(MOVE_SPEED_Y);               // 8FCE  STA $0376
    lda_imm(0x01);                       // 8FD1  LDA #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 8FD3  STA $0377
    JMP_ADDR(0x859C);                    // 8FD6  JMP $859C
}

// $90B5: place the object $20 left of the player.
void func_90B5_b14() {
    ENTER(func_90B5_b14);
    lda_zp(PLAYER_X);                    // 90B5  LDA $9E
    sec();                               // 90B7  SEC
    sbc_imm(0x20);                       // 90B8  SBC #$20
    sta_zpx(OBJ_X);                      // 90BA  STA $BA,X
    RTS();                               // 90BC  RTS
}

// $9360: homing sweep toward the player with an up-and-down wave; $93AB its return.
static void body_9360(uint16_t entry) {
    switch (entry) {
    case 0x93AB: goto L_93AB;
    default: break;
    }
    JSR_ADDR(0x867B);                    // 9360  JSR $867B
    lda_imm(0xC0);                       // 9363  LDA #$C0
    sta_abs(MOVE_SPEED);                 // 9365  STA $0374
    lda_imm(0x00);                       // 9368  LDA #$00
    sta_abs(MOVE_SPEED + 1);             // 936A  STA $0375
    JSR_ADDR(0x8427);                    // 936D  JSR $8427
    lda_absx(OBJ_TIMER2);                // 9370  LDA $02F4,X
    ldy_imm(0x04);                       // 9373  LDY #$04
    JSR_ADDR(0x83E1);                    // 9375  JSR $83E1
    ldy_imm(0x04);                       // 9378  LDY #$04
    JSR_ADDR(0x83D1);                    // 937A  JSR $83D1
    lda_imm(0x00);                       // 937D  LDA #$00
    sta_abs(MOVE_SPEED_Y + 1);           // 937F  STA $0377
    JSR_ADDR(0x859C);                    // 9382  JSR $859C
    inc_absx(OBJ_TIMER2);                // 9385  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9388  LDA $02F4,X
    and_imm(0x0F);                       // 938B  AND #$0F
    BNE(L_9397);                         // 938D  BNE $9397
    lda_absx(OBJ_FLAGS);                 // 938F  LDA $02DC,X
    eor_imm(0x80);                       // 9392  EOR #$80
    sta_absx(OBJ_FLAGS);                 // 9394  STA $02DC,X
L_9397:
    lda_absx(OBJ_TIMER2);                // 9397  LDA $02F4,X
    and_imm(0x7F);                       // 939A  AND #$7F
    BNE(L_93AB);                         // 939C  BNE $93AB
    lda_imm(0x00);                       // 939E  LDA #$00
    sta_absx(OBJ_STATE);                 // 93A0  STA $02E4,X
    lda_absx(OBJ_FLAGS);                 // 93A3  LDA $02DC,X
    and_imm(0x7F);                       // 93A6  AND #$7F
    sta_absx(OBJ_FLAGS);                 // 93A8  STA $02DC,X
L_93AB:
    RTS();                               // 93AB  RTS
}

void func_9360_b14() { ENTER(func_9360_b14); body_9360(0x9360); }
void func_93AB_b14() { ENTER(func_93AB_b14); body_9360(0x93AB); }

// $9593: wave walk: speed rising and falling with obj_timer1, at most 1 px plus fraction.
void func_9593_b14() {
    ENTER(func_9593_b14);
    lda_absx(OBJ_TIMER1);                // 9593  LDA $02EC,X
    inc_absx(OBJ_TIMER1);                // 9596  INC $02EC,X
    ldy_imm(0x02);                       // 9599  LDY #$02
    JSR_ADDR(0x83E1);                    // 959B  JSR $83E1
    ldy_imm(0x03);                       // 959E  LDY #$03
    JSR_ADDR(0x83C1);                    // 95A0  JSR $83C1
    lda_abs(MOVE_SPEED + 1);             // 95A3  LDA $0375
    and_imm(0x01);                       // 95A6  AND #$01
    sta_abs(MOVE_SPEED + 1);             // 95A8  STA $0375
    JMP_ADDR(0x8419);                    // 95AB  JMP $8419
}

// $98A7: countdown: at 0 the next state, with A the next period; $98B2 its return.
static void body_98A7(uint16_t entry) {
    switch (entry) {
    case 0x98B2: goto L_98B2;
    default: break;
    }
    dec_absx(OBJ_TIMER1);                // 98A7  DEC $02EC,X
    BNE(L_98B2);                         // 98AA  BNE $98B2
    inc_absx(OBJ_STATE);                 // 98AC  INC $02E4,X
    sta_absx(OBJ_TIMER1);                // 98AF  STA $02EC,X
L_98B2:
    RTS();                               // 98B2  RTS
}

void func_98A7_b14() { ENTER(func_98A7_b14); body_98A7(0x98A7); }
void func_98B2_b14() { ENTER(func_98B2_b14); body_98A7(0x98B2); }

// $9B45: shooter step: a shot every 64 frames, face the player, count down to state 1.
static void body_9B45(uint16_t entry) {
    switch (entry) {
    case 0x9B60: goto L_9B60;
    default: break;
    }
    lda_abs(OBJ_FRAME_COUNTER);          // 9B45  LDA $0383
    and_imm(0x3F);                       // 9B48  AND #$3F
    cmp_imm(0x20);                       // 9B4A  CMP #$20
    BNE(L_9B68);                         // 9B4C  BNE $9B68
    lda_absx(OBJ_FLAGS);                 // 9B4E  LDA $02DC,X
    and_imm(0x01);                       // 9B51  AND #$01
    tay();                               // 9B53  TAY
    clc();                               // 9B54  CLC
    lda_zpx(OBJ_X);                      // 9B55  LDA $BA,X
    adc_absy(SHOT_X_OFFSET);             // 9B57  ADC $9B81,Y
    sta_abs(SPAWN_OFFSET);               // 9B5A  STA $0384
    clc();                               // 9B5D  CLC
    lda_zpx(OBJ_Y);                      // 9B5E  LDA $C2,X
L_9B60:
    adc_imm(0x20);                       // 9B60  ADC #$20
    sta_abs(SPAWN_OFFSET + 1);           // 9B62  STA $0385
    JSR_ADDR(0xA0F6);                    // 9B65  JSR $A0F6
L_9B68:
    JSR_ADDR(0x867B);                    // 9B68  JSR $867B
    dec_absx(OBJ_TIMER1);                // 9B6B  DEC $02EC,X
    BNE(L_9B80);                         // 9B6E  BNE $9B80
    lda_imm(0x01);                       // 9B70  LDA #$01
    sta_absx(OBJ_STATE);                 // 9B72  STA $02E4,X
    lda_imm(0x00);                       // 9B75  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9B77  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 9B7A  STA $02F4,X
    JMP_ADDR(0x867B);                    // 9B7D  JMP $867B
L_9B80:
    RTS();                               // 9B80  RTS
    // table $9B81: 2 bytes
}

void func_9B45_b14() { ENTER(func_9B45_b14); body_9B45(0x9B45); }
void func_9B60_b14() { ENTER(func_9B60_b14); body_9B45(0x9B60); }

// $9C0E: walk, then drop with a speed that shrinks with obj_timer2; next state on landing or when it runs out.
void func_9C0E_b14() {
    ENTER(func_9C0E_b14);
    JSR_ADDR(0x9C43);                    // 9C0E  JSR $9C43
    lda_absx(OBJ_FLAGS);                 // 9C11  LDA $02DC,X
    ora_imm(0x80);                       // 9C14  ORA #$80
    sta_absx(OBJ_FLAGS);                 // 9C16  STA $02DC,X
    lda_absx(OBJ_TIMER2);                // 9C19  LDA $02F4,X
    ldy_imm(0x02);                       // 9C1C  LDY #$02
    JSR_ADDR(0x83D1);                    // 9C1E  JSR $83D1
    JSR_ADDR(0x85C4);                    // 9C21  JSR $85C4
    BCS(L_9C32);                         // 9C24  BCS $9C32
    lda_absx(OBJ_TIMER2);                // 9C26  LDA $02F4,X
    sec();                               // 9C29  SEC
    sbc_imm(0x04);                       // 9C2A  SBC #$04
    sta_absx(OBJ_TIMER2);                // 9C2C  STA $02F4,X
    BCC(L_9C32);                         // 9C2F  BCC $9C32
    RTS();                               // 9C31  RTS
L_9C32:
    inc_absx(OBJ_STATE);                 // 9C32  INC $02E4,X
    lda_imm(0x00);                       // 9C35  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9C37  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 9C3A  STA $02F4,X
    sta_absx(OBJ_TIMER3);                // 9C3D  STA $02FC,X
    JMP_ADDR(0x867B);                    // 9C40  JMP $867B
}

// $9C43: walk at 1 px a frame, turning at walls; $9C50 its return.
static void body_9C43(uint16_t entry) {
    switch (entry) {
    case 0x9C50: goto L_9C50;
    default: break;
    }
    lda_imm(0x01);                       // 9C43  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 9C45  STA $0375
    lda_imm(0x00);                       // 9C48  LDA #$00
    sta_abs(MOVE_SPEED);                 // 9C4A  STA $0374
    JSR_ADDR(0x8419);                    // 9C4D  JSR $8419
L_9C50:
    RTS();                               // 9C50  RTS
}

void func_9C43_b14() { ENTER(func_9C43_b14); body_9C43(0x9C43); }
void func_9C50_b14() { ENTER(func_9C50_b14); body_9C43(0x9C50); }

// $9D78: carry set when three or more slots hold type $09; $9D93 its return.
static void body_9D78(uint16_t entry) {
    switch (entry) {
    case 0x9D93: goto L_9D93;
    default: break;
    }
    ldy_imm(0x07);                       // 9D78  LDY #$07
    lda_imm(0x00);                       // 9D7A  LDA #$00
    sta_zp(TMP0);                        // 9D7C  STA $00
L_9D7E:
    lda_absy(OBJ_TYPE);                  // 9D7E  LDA $02CC,Y
    cmp_imm(0x09);                       // 9D81  CMP #$09
    BNE(L_9D8D);                         // 9D83  BNE $9D8D
    inc_zp(TMP0);                        // 9D85  INC $00
    lda_zp(TMP0);                        // 9D87  LDA $00
    cmp_imm(0x03);                       // 9D89  CMP #$03
    BCS(L_9D93);                         // 9D8B  BCS $9D93
L_9D8D:
    dey();                               // 9D8D  DEY
    BPL_BACK_ENTRY(entry <= 0x9D7E, L_9D7E, 0x9D7E); // 9D8E  BPL $9D7E
    clc();                               // 9D90  CLC
    BCC(L_9D93);                         // 9D91  BCC $9D93
L_9D93:
    RTS();                               // 9D93  RTS
}

void func_9D78_b14() { ENTER(func_9D78_b14); body_9D78(0x9D78); }
void func_9D93_b14() { ENTER(func_9D93_b14); body_9D78(0x9D93); }
