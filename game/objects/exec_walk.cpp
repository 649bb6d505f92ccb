// Motion-script executors of ground walkers, climbers and one hoverer:
// the ladder climber, the approaching thrower, the gap keeper and the
// wave drifter that turns to chase.
//
// Bank-14 tables: ladder probe offsets $8E3A (by obj_flags bit 7), climb
// speeds $8E3C (fraction) / $8E40 (pixels) by (frame count >> 2) AND 3,
// throw facing $918C (the player_state bit 6 value that starts a throw,
// by obj_flags bit 0).
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t LADDER_PROBE_DY = 0x8E3A;
constexpr uint16_t CLIMB_SPEED_FRAC = 0x8E3C;
constexpr uint16_t CLIMB_SPEED_PIX = 0x8E40;
constexpr uint16_t THROW_FACING = 0x918C;
}  // namespace

// $8DA3 climber: with obj_state bit 7 clear it climbs, reversing where the
// point ahead is no ladder and on two frame counts; with bit 7 set it
// walks with gravity, reversing on three frame counts.
void func_8DA3_b14() {
    ENTER(func_8DA3_b14);
    JSR_ADDR(0xA885);                    // 8DA3  JSR $A885    obj_init_test
    BNE(L_8DB3);                         // 8DA6  BNE $8DB3
    lda_imm(0x00);                       // 8DA8  LDA #$00
    sta_absx(OBJ_TIMER1);                // 8DAA  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 8DAD  STA $02F4,X
    JSR_ADDR(0xA894);                    // 8DB0  JSR $A894    obj_init_set
L_8DB3:
    ldx_abs(CUR_SLOT);                   // 8DB3  LDX $0378
    lda_absx(OBJ_STATE);                 // 8DB6  LDA $02E4,X
    BPL(L_8DE7);                         // 8DB9  BPL $8DE7
    JSR_ADDR(0x861F);                    // 8DBB  JSR $861F    ground check
    BCC(L_8DC3);                         // 8DBE  BCC $8DC3
    JMP_ADDR(0x864A);                    // 8DC0  JMP $864A    fall step
L_8DC3:
    lda_abs(OBJ_FRAME_COUNTER);          // 8DC3  LDA $0383
    cmp_imm(0x26);                       // 8DC6  CMP #$26
    BEQ(L_8DD2);                         // 8DC8  BEQ $8DD2
    cmp_imm(0x48);                       // 8DCA  CMP #$48
    BEQ(L_8DD2);                         // 8DCC  BEQ $8DD2
    cmp_imm(0x93);                       // 8DCE  CMP #$93
    BNE(L_8DDA);                         // 8DD0  BNE $8DDA
L_8DD2:
    lda_absx(OBJ_FLAGS);                 // 8DD2  LDA $02DC,X
    eor_imm(0x01);                       // 8DD5  EOR #$01
    sta_absx(OBJ_FLAGS);                 // 8DD7  STA $02DC,X
L_8DDA:
    lda_imm(0x00);                       // 8DDA  LDA #$00
    sta_abs(MOVE_SPEED);                 // 8DDC  STA $0374
    lda_imm(0x01);                       // 8DDF  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 8DE1  STA $0375
    JMP_ADDR(0x8494);                    // 8DE4  JMP $8494    move x against walls
L_8DE7:
    lda_absx(OBJ_FLAGS);                 // 8DE7  LDA $02DC,X
    rol_acc();                           // 8DEA  ROL A
    rol_acc();                           // 8DEB  ROL A        bit 7 into bit 0
    and_imm(0x01);                       // 8DEC  AND #$01
    tay();                               // 8DEE  TAY
    clc();                               // 8DEF  CLC
    lda_zpx(OBJ_Y);                      // 8DF0  LDA $C2,X
    adc_absy(LADDER_PROBE_DY);           // 8DF2  ADC $8E3A,Y
    sta_zp(PROBE_Y);                     // 8DF5  STA $B6
    lda_zpx(OBJ_X);                      // 8DF7  LDA $BA,X
    sta_zp(PROBE_X);                     // 8DF9  STA $B5
    JSR(func_E86C);                      // 8DFB  JSR $E86C    probe index
    JSR(func_E8C3);                      // 8DFE  JSR $E8C3    terrain attribute
    ldx_abs(CUR_SLOT);                   // 8E01  LDX $0378
    cmp_imm(0x02);                       // 8E04  CMP #$02     ladder
    BEQ(L_8E10);                         // 8E06  BEQ $8E10
    lda_absx(OBJ_FLAGS);                 // 8E08  LDA $02DC,X
    eor_imm(0x80);                       // 8E0B  EOR #$80
    sta_absx(OBJ_FLAGS);                 // 8E0D  STA $02DC,X
L_8E10:
    lda_abs(OBJ_FRAME_COUNTER);          // 8E10  LDA $0383
    cmp_imm(0x17);                       // 8E13  CMP #$17
    BEQ(L_8E1B);                         // 8E15  BEQ $8E1B
    cmp_imm(0x75);                       // 8E17  CMP #$75
    BNE(L_8E23);                         // 8E19  BNE $8E23
L_8E1B:
    lda_absx(OBJ_FLAGS);                 // 8E1B  LDA $02DC,X
    eor_imm(0x80);                       // 8E1E  EOR #$80
    sta_absx(OBJ_FLAGS);                 // 8E20  STA $02DC,X
L_8E23:
    lda_abs(OBJ_FRAME_COUNTER);          // 8E23  LDA $0383
    lsr_acc();                           // 8E26  LSR A
    lsr_acc();                           // 8E27  LSR A
    and_imm(0x03);                       // 8E28  AND #$03
    tay();                               // 8E2A  TAY
    lda_absy(CLIMB_SPEED_FRAC);          // 8E2B  LDA $8E3C,Y
    sta_abs(MOVE_SPEED_Y);               // 8E2E  STA $0376
    lda_absy(CLIMB_SPEED_PIX);           // 8E31  LDA $8E40,Y
    sta_abs(MOVE_SPEED_Y + 1);           // 8E34  STA $0377
    JMP_ADDR(0x85CA);                    // 8E37  JMP $85CA    move y, no check
    // table $8E3A: 10 bytes
}

// $8F2E wave drifter: 60 frames on a vertical wave at 1 px a frame
// sideways, then the chase of $8F9A, which follows directly.
void func_8F2E_b14() {
    ENTER(func_8F2E_b14);
    JSR_ADDR(0xA885);                    // 8F2E  JSR $A885
    BNE(L_8F51);                         // 8F31  BNE $8F51
    lda_imm(0x00);                       // 8F33  LDA #$00
    sta_absx(OBJ_TIMER1);                // 8F35  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 8F38  STA $02F4,X
    sta_absx(OBJ_STATE);                 // 8F3B  STA $02E4,X
    lda_absx(OBJ_FLAGS);                 // 8F3E  LDA $02DC,X
    ora_imm(0x80);                       // 8F41  ORA #$80
    sta_absx(OBJ_FLAGS);                 // 8F43  STA $02DC,X
    lda_imm(0x3C);                       // 8F46  LDA #$3C
    sta_absx(OBJ_TIMER3);                // 8F48  STA $02FC,X
    JSR_ADDR(0xA894);                    // 8F4B  JSR $A894
    JSR_ADDR(0xA7AD);                    // 8F4E  JSR $A7AD    random facing
L_8F51:
    lda_absx(OBJ_STATE);                 // 8F51  LDA $02E4,X
    BNE_OUT(0x8F9A);                     // 8F54  BNE $8F9A    the chase
    lda_imm(0x00);                       // 8F56  LDA #$00
    sta_abs(MOVE_SPEED);                 // 8F58  STA $0374
    lda_imm(0x01);                       // 8F5B  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 8F5D  STA $0375
    JSR_ADDR(0x849A);                    // 8F60  JSR $849A    move x
    JSR_ADDR(0x84C4);                    // 8F63  JSR $84C4    wall check
    lda_absx(OBJ_TIMER2);                // 8F66  LDA $02F4,X
    ldy_imm(0x05);                       // 8F69  LDY #$05
    JSR_ADDR(0x83E1);                    // 8F6B  JSR $83E1    triangle
    ldy_imm(0x05);                       // 8F6E  LDY #$05
    JSR_ADDR(0x83D1);                    // 8F70  JSR $83D1
    JSR_ADDR(0x85CA);                    // 8F73  JSR $85CA    move y, no check
    inc_absx(OBJ_TIMER2);                // 8F76  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 8F79  LDA $02F4,X
    and_imm(0x0F);                       // 8F7C  AND #$0F
    BNE(L_8F83);                         // 8F7E  BNE $8F83
    JSR_ADDR(0x8410);                    // 8F80  JSR $8410    flip vertical
L_8F83:
    dec_absx(OBJ_TIMER3);                // 8F83  DEC $02FC,X
    BNE(L_8F99);                         // 8F86  BNE $8F99
    inc_absx(OBJ_STATE);                 // 8F88  INC $02E4,X
    JSR_ADDR(0x867B);                    // 8F8B  JSR $867B    face the player
    JSR_ADDR(0x8691);                    // 8F8E  JSR $8691    and his height
    lda_imm(0x00);                       // 8F91  LDA #$00
    sta_absx(OBJ_TIMER1);                // 8F93  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 8F96  STA $02F4,X
L_8F99:
    RTS();                               // 8F99  RTS
}

// $9129 thrower: closes in; within $20 px and facing the way the table
// names for the player's facing, it holds a $1E-frame pose and throws when
// the countdown reaches $14.
void func_9129_b14() {
    ENTER(func_9129_b14);
    JSR_ADDR(0xA885);                    // 9129  JSR $A885
    BNE(L_9136);                         // 912C  BNE $9136
    lda_imm(0x00);                       // 912E  LDA #$00
    sta_absx(OBJ_STATE);                 // 9130  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9133  JSR $A894
L_9136:
    lda_absx(OBJ_STATE);                 // 9136  LDA $02E4,X
    lsr_acc();                           // 9139  LSR A
    BCC(L_9152);                         // 913A  BCC $9152
    JSR_ADDR(0x867B);                    // 913C  JSR $867B
    dec_absx(OBJ_TIMER1);                // 913F  DEC $02EC,X
    BNE(L_9148);                         // 9142  BNE $9148
    inc_absx(OBJ_STATE);                 // 9144  INC $02E4,X
L_9147:
    RTS();                               // 9147  RTS
L_9148:
    lda_absx(OBJ_TIMER1);                // 9148  LDA $02EC,X
    cmp_imm(0x14);                       // 914B  CMP #$14
    BNE_BACK(L_9147);                    // 914D  BNE $9147
    JMP_ADDR(0xA0A0);                    // 914F  JMP $A0A0    throw
L_9152:
    lda_zpx(OBJ_X);                      // 9152  LDA $BA,X
    sec();                               // 9154  SEC
    sbc_zp(PLAYER_X);                    // 9155  SBC $9E
    BCS(L_915D);                         // 9157  BCS $915D
    eor_imm(0xFF);                       // 9159  EOR #$FF
    adc_imm(0x01);                       // 915B  ADC #$01
L_915D:
    cmp_imm(0x20);                       // 915D  CMP #$20
    BCC(L_9174);                         // 915F  BCC $9174
    JSR_ADDR(0x867B);                    // 9161  JSR $867B
    lda_imm(0xC0);                       // 9164  LDA #$C0
    sta_abs(MOVE_SPEED);                 // 9166  STA $0374
    lda_imm(0x00);                       // 9169  LDA #$00
    sta_abs(MOVE_SPEED + 1);             // 916B  STA $0375
    JSR_ADDR(0x8419);                    // 916E  JSR $8419    move x, turn at walls
    JMP_ADDR(0x8507);                    // 9171  JMP $8507    ledge check
L_9174:
    lda_absx(OBJ_FLAGS);                 // 9174  LDA $02DC,X
    and_imm(0x01);                       // 9177  AND #$01
    tay();                               // 9179  TAY
    lda_zp(PLAYER_STATE);                // 917A  LDA $A4
    and_imm(0x40);                       // 917C  AND #$40
    cmp_absy(THROW_FACING);              // 917E  CMP $918C,Y
    BNE(L_918B);                         // 9181  BNE $918B
    inc_absx(OBJ_STATE);                 // 9183  INC $02E4,X
    lda_imm(0x1E);                       // 9186  LDA #$1E
    sta_absx(OBJ_TIMER1);                // 9188  STA $02EC,X
L_918B:
    RTS();                               // 918B  RTS
    // table $918C: 2 bytes
}

// $9497 gap keeper: keeps $18 px from the player, rushing in at 2 px a
// frame while player_state bit 0 is set; obj_state is the pose.
void func_9497_b14() {
    ENTER(func_9497_b14);
    JSR_ADDR(0xA885);                    // 9497  JSR $A885
    BNE(L_94A4);                         // 949A  BNE $94A4
    lda_imm(0x00);                       // 949C  LDA #$00
    sta_absx(OBJ_STATE);                 // 949E  STA $02E4,X
    JSR_ADDR(0xA894);                    // 94A1  JSR $A894
L_94A4:
    JSR_ADDR(0x861F);                    // 94A4  JSR $861F
    BCC(L_94AC);                         // 94A7  BCC $94AC
    JSR_ADDR(0x864A);                    // 94A9  JSR $864A
L_94AC:
    lda_imm(0x00);                       // 94AC  LDA #$00
    sta_absx(OBJ_STATE);                 // 94AE  STA $02E4,X
    JSR_ADDR(0x82F8);                    // 94B1  JSR $82F8    gap to the player
    cmp_imm(0x18);                       // 94B4  CMP #$18
    BNE(L_94B9);                         // 94B6  BNE $94B9
    RTS();                               // 94B8  RTS
L_94B9:
    BCC(L_94D8);                         // 94B9  BCC $94D8
    JSR_ADDR(0x867B);                    // 94BB  JSR $867B
    lda_imm(0x00);                       // 94BE  LDA #$00
    sta_abs(MOVE_SPEED);                 // 94C0  STA $0374
    lda_imm(0x01);                       // 94C3  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 94C5  STA $0375
    JSR_ADDR(0x8494);                    // 94C8  JSR $8494    move x against walls
    lda_abs(OBJ_FRAME_COUNTER);          // 94CB  LDA $0383
    and_imm(0x08);                       // 94CE  AND #$08
    BEQ(L_94D7);                         // 94D0  BEQ $94D7
    lda_imm(0x01);                       // 94D2  LDA #$01
    sta_absx(OBJ_STATE);                 // 94D4  STA $02E4,X
L_94D7:
    RTS();                               // 94D7  RTS
L_94D8:
    lda_imm(0x01);                       // 94D8  LDA #$01
    sta_absx(OBJ_STATE);                 // 94DA  STA $02E4,X
    lda_zp(PLAYER_STATE);                // 94DD  LDA $A4
    lsr_acc();                           // 94DF  LSR A
    BCS(L_94F1);                         // 94E0  BCS $94F1
    JSR_ADDR(0x867B);                    // 94E2  JSR $867B
    lda_abs(OBJ_FRAME_COUNTER);          // 94E5  LDA $0383
    and_imm(0x10);                       // 94E8  AND #$10
    lsr_acc();                           // 94EA  LSR A
    lsr_acc();                           // 94EB  LSR A
    lsr_acc();                           // 94EC  LSR A        0 or 2
    sta_absx(OBJ_STATE);                 // 94ED  STA $02E4,X
    RTS();                               // 94F0  RTS
L_94F1:
    lda_imm(0x00);                       // 94F1  LDA #$00
    sta_absx(OBJ_STATE);                 // 94F3  STA $02E4,X
    JSR_ADDR(0x867B);                    // 94F6  JSR $867B
    lda_imm(0x00);                       // 94F9  LDA #$00
    sta_abs(MOVE_SPEED);                 // 94FB  STA $0374
    lda_imm(0x02);                       // 94FE  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // 9500  STA $0375
    JSR_ADDR(0x8494);                    // 9503  JSR $8494
    lda_abs(OBJ_FRAME_COUNTER);          // 9506  LDA $0383
    and_imm(0x04);                       // 9509  AND #$04
    BNE(L_9512);                         // 950B  BNE $9512
    lda_imm(0x01);                       // 950D  LDA #$01
    sta_absx(OBJ_STATE);                 // 950F  STA $02E4,X
L_9512:
    RTS();                               // 9512  RTS
}
