// Object type code: the per-type draw routines. Each one picks the sprite
// attribute (by facing through $8C82, a constant, or the one left by the
// previous draw) and a frame number, then ends in draw_object ($8C8E),
// which adds the type's first metasprite number. A few return without
// drawing (the object is hidden or flickers).
//
// Frame tables, bank 14: $8E73, $92DC (by counter phase), $978B frames and
// $9793 attribute masks (eight steps), $97AA (by state), $9905/$9908
// (frame codes by timer), $9DA5, $9E69, $9FDF, $A286, $A2D6, $A347.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t STATE_FRAMES_8E73 = 0x8E73;
constexpr uint16_t PHASE_FRAMES_92DC = 0x92DC;
constexpr uint16_t CYCLE_FRAMES = 0x978B;
constexpr uint16_t CYCLE_ATTR_MASKS = 0x9793;
constexpr uint16_t STATE_FRAMES_97AA = 0x97AA;
constexpr uint16_t RISE_CODES = 0x9905;
constexpr uint16_t FALL_CODES = 0x9908;
constexpr uint16_t STATE_FRAMES_9DA5 = 0x9DA5;
constexpr uint16_t PHASE_FRAMES_9E69 = 0x9E69;
constexpr uint16_t PHASE_FRAMES_9FDF = 0x9FDF;
constexpr uint16_t PHASE_FRAMES_A286 = 0xA286;
constexpr uint16_t STATE_FRAMES_A2D6 = 0xA2D6;
constexpr uint16_t PHASE_FRAMES_A347 = 0xA347;
}  // namespace

// $8D6E: unmirrored, frame = bit 3 of obj_timer3.
void func_8D6E_b14() {
    ENTER(func_8D6E_b14);
    lda_imm(0x00);                       // 8D6E  LDA #$00
    sta_zp(SPRITE_ATTR);                 // 8D70  STA $29
    ldy_imm(0x00);                       // 8D72  LDY #$00
    lda_absx(OBJ_TIMER3);                // 8D74  LDA $02FC,X
    and_imm(0x08);                       // 8D77  AND #$08
    BEQ(L_8D7C);                         // 8D79  BEQ $8D7C
    iny();                               // 8D7B  INY
L_8D7C:
    tya();                               // 8D7C  TYA
    JMP_ADDR(0x8C8E);                    // 8D7D  JMP $8C8E
}

// $8D80: state 2 shows 2 + counter bit 3, any other state counter bit 2.
void func_8D80_b14() {
    ENTER(func_8D80_b14);
    JSR_ADDR(0x8C82);                    // 8D80  JSR $8C82
    lda_absx(OBJ_STATE);                 // 8D83  LDA $02E4,X
    cmp_imm(0x02);                       // 8D86  CMP #$02
    BEQ(L_8D94);                         // 8D88  BEQ $8D94
    lda_abs(OBJ_FRAME_COUNTER);          // 8D8A  LDA $0383
    lsr_acc();                           // 8D8D  LSR A
    lsr_acc();                           // 8D8E  LSR A
    and_imm(0x01);                       // 8D8F  AND #$01     counter bit 2
    JMP_ADDR(0x8C8E);                    // 8D91  JMP $8C8E
L_8D94:
    lda_abs(OBJ_FRAME_COUNTER);          // 8D94  LDA $0383
    lsr_acc();                           // 8D97  LSR A
    lsr_acc();                           // 8D98  LSR A
    lsr_acc();                           // 8D99  LSR A
    and_imm(0x01);                       // 8D9A  AND #$01     counter bit 3
    ora_imm(0x02);                       // 8D9C  ORA #$02
    JMP_ADDR(0x8C8E);                    // 8D9E  JMP $8C8E
}

// $8E44: a negative state animates on counter bit 2, any other on bit 3.
static void body_8E44(uint16_t entry) {
    switch (entry) {
    case 0x8E4C: goto L_8E4C;
    default: break;
    }
    JSR_ADDR(0x8C82);                    // 8E44  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // 8E47  LDA $0383
    lsr_acc();                           // 8E4A  LSR A
    lsr_acc();                           // 8E4B  LSR A
L_8E4C:
    ldy_absx(OBJ_STATE);                 // 8E4C  LDY $02E4,X
    BMI(L_8E52);                         // 8E4F  BMI $8E52
    lsr_acc();                           // 8E51  LSR A
L_8E52:
    and_imm(0x01);                       // 8E52  AND #$01
    JMP_ADDR(0x8C8E);                    // 8E54  JMP $8C8E
}

void func_8E44_b14() { ENTER(func_8E44_b14); body_8E44(0x8E44); }
void func_8E4C_b14() { ENTER(func_8E4C_b14); body_8E44(0x8E4C); }

// $8E57: odd states cycle through four frames, even states show 0.
void func_8E57_b14() {
    ENTER(func_8E57_b14);
    JSR_ADDR(0x8C82);                    // 8E57  JSR $8C82
    JSR_ADDR(0xA8B8);                    // 8E5A  JSR $A8B8     state - 1: carry out = even state
    lsr_acc();                           // 8E5D  LSR A
    ldy_imm(0x00);                       // 8E5E  LDY #$00
    BCS(L_8E6F);                         // 8E60  BCS $8E6F
    lda_abs(OBJ_FRAME_COUNTER);          // 8E62  LDA $0383
    lsr_acc();                           // 8E65  LSR A
    lsr_acc();                           // 8E66  LSR A
    lsr_acc();                           // 8E67  LSR A
    and_imm(0x03);                       // 8E68  AND #$03
    tay();                               // 8E6A  TAY
    lda_absy(STATE_FRAMES_8E73);         // 8E6B  LDA $8E73,Y
    tay();                               // 8E6E  TAY
L_8E6F:
    tya();                               // 8E6F  TYA
    JMP_ADDR(0x8C8E);                    // 8E70  JMP $8C8E
    // table $8E73: 4 bytes
}

// $8EC2: counter bit 2.
void func_8EC2_b14() {
    ENTER(func_8EC2_b14);
    JSR_ADDR(0x8C82);                    // 8EC2  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // 8EC5  LDA $0383
    lsr_acc();                           // 8EC8  LSR A
    lsr_acc();                           // 8EC9  LSR A
    and_imm(0x01);                       // 8ECA  AND #$01
    JMP_ADDR(0x8C8E);                    // 8ECC  JMP $8C8E
}

// $8F18: frame 0 while (obj_timer1 & $7F) is in $30-$5F, else 1.
void func_8F18_b14() {
    ENTER(func_8F18_b14);
    JSR_ADDR(0x8C82);                    // 8F18  JSR $8C82
    ldy_imm(0x00);                       // 8F1B  LDY #$00
    lda_absx(OBJ_TIMER1);                // 8F1D  LDA $02EC,X
    and_imm(0x7F);                       // 8F20  AND #$7F
    sec();                               // 8F22  SEC
    sbc_imm(0x30);                       // 8F23  SBC #$30
    cmp_imm(0x30);                       // 8F25  CMP #$30
    BCC(L_8F2A);                         // 8F27  BCC $8F2A
    iny();                               // 8F29  INY
L_8F2A:
    tya();                               // 8F2A  TYA
    JMP_ADDR(0x8C8E);                    // 8F2B  JMP $8C8E
}

// $8FD9: counter bit 3.
void func_8FD9_b14() {
    ENTER(func_8FD9_b14);
    JSR_ADDR(0x8C82);                    // 8FD9  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // 8FDC  LDA $0383
    lsr_acc();                           // 8FDF  LSR A
    lsr_acc();                           // 8FE0  LSR A
    lsr_acc();                           // 8FE1  LSR A
    and_imm(0x01);                       // 8FE2  AND #$01
    JMP_ADDR(0x8C8E);                    // 8FE4  JMP $8C8E
}

// $9033: bit 3 of obj_timer1.
void func_9033_b14() {
    ENTER(func_9033_b14);
    JSR_ADDR(0x8C82);                    // 9033  JSR $8C82
    ldy_imm(0x00);                       // 9036  LDY #$00
    lda_absx(OBJ_TIMER1);                // 9038  LDA $02EC,X
    and_imm(0x08);                       // 903B  AND #$08
    BEQ(L_9040);                         // 903D  BEQ $9040
    iny();                               // 903F  INY
L_9040:
    tya();                               // 9040  TYA
    JMP_ADDR(0x8C8E);                    // 9041  JMP $8C8E
}

// $9044: state 0 shows 0, state 1 counter bit 3, higher states bit 2.
void func_9044_b14() {
    ENTER(func_9044_b14);
    JSR_ADDR(0x8C82);                    // 9044  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9047  LDA $02E4,X
    BEQ(L_905A);                         // 904A  BEQ $905A
    lda_abs(OBJ_FRAME_COUNTER);          // 904C  LDA $0383
    lsr_acc();                           // 904F  LSR A
    lsr_acc();                           // 9050  LSR A
    ldy_absx(OBJ_STATE);                 // 9051  LDY $02E4,X
    dey();                               // 9054  DEY
    BNE(L_9058);                         // 9055  BNE $9058
    lsr_acc();                           // 9057  LSR A
L_9058:
    and_imm(0x01);                       // 9058  AND #$01
L_905A:
    JMP_ADDR(0x8C8E);                    // 905A  JMP $8C8E
}

// $90DF: hidden in state 0; state 2 steps through frames 2, 1, 0 by obj_timer1; other states flicker on counter bit 2.
void func_90DF_b14() {
    ENTER(func_90DF_b14);
    JSR_ADDR(0x8C82);                    // 90DF  JSR $8C82
    lda_absx(OBJ_STATE);                 // 90E2  LDA $02E4,X
    BEQ(L_910D);                         // 90E5  BEQ $910D
    cmp_imm(0x02);                       // 90E7  CMP #$02
    BNE(L_9101);                         // 90E9  BNE $9101
    ldy_imm(0x00);                       // 90EB  LDY #$00
    lda_absx(OBJ_TIMER1);                // 90ED  LDA $02EC,X
    sec();                               // 90F0  SEC
    sbc_imm(0x0A);                       // 90F1  SBC #$0A
    cmp_imm(0x28);                       // 90F3  CMP #$28
    BCS(L_90FD);                         // 90F5  BCS $90FD
    iny();                               // 90F7  INY
    cmp_imm(0x14);                       // 90F8  CMP #$14
    BCS(L_90FD);                         // 90FA  BCS $90FD
    iny();                               // 90FC  INY
L_90FD:
    tya();                               // 90FD  TYA
    JMP_ADDR(0x8C8E);                    // 90FE  JMP $8C8E
L_9101:
    lda_abs(OBJ_FRAME_COUNTER);          // 9101  LDA $0383
    and_imm(0x04);                       // 9104  AND #$04
    BNE(L_910D);                         // 9106  BNE $910D
    lda_imm(0x00);                       // 9108  LDA #$00
    JMP_ADDR(0x8C8E);                    // 910A  JMP $8C8E
L_910D:
    RTS();                               // 910D  RTS
}

// $910F: state 2 animates on counter bit 2, other states show 2.
static void body_910F(uint16_t entry) {
    switch (entry) {
    case 0x9120: goto L_9120;
    default: break;
    }
    JSR_ADDR(0x8C82);                    // 910F  JSR $8C82
    ldy_imm(0x02);                       // 9112  LDY #$02
    lda_absx(OBJ_STATE);                 // 9114  LDA $02E4,X
    cmp_imm(0x02);                       // 9117  CMP #$02
    BNE(L_9125);                         // 9119  BNE $9125
    ldy_imm(0x00);                       // 911B  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 911D  LDA $0383
L_9120:
    and_imm(0x04);                       // 9120  AND #$04
    BEQ(L_9125);                         // 9122  BEQ $9125
    iny();                               // 9124  INY
L_9125:
    tya();                               // 9125  TYA
    JMP_ADDR(0x8C8E);                    // 9126  JMP $8C8E
}

void func_910F_b14() { ENTER(func_910F_b14); body_910F(0x910F); }
void func_9120_b14() { ENTER(func_9120_b14); body_910F(0x9120); }

// $918E: even states animate on counter bit 2; odd states show 2, then 3 once obj_timer1 is below $14.
static void body_918E(uint16_t entry) {
    switch (entry) {
    case 0x91AD: goto L_91AD;
    default: break;
    }
    JSR_ADDR(0x8C82);                    // 918E  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9191  LDA $02E4,X
    lsr_acc();                           // 9194  LSR A
    BCS(L_91A4);                         // 9195  BCS $91A4
    ldy_imm(0x00);                       // 9197  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9199  LDA $0383
    and_imm(0x04);                       // 919C  AND #$04
    BEQ(L_91AF);                         // 919E  BEQ $91AF
    iny();                               // 91A0  INY
    JMP_LOCAL(L_91AF);                   // 91A1  JMP $91AF
L_91A4:
    ldy_imm(0x02);                       // 91A4  LDY #$02
    lda_absx(OBJ_TIMER1);                // 91A6  LDA $02EC,X
    cmp_imm(0x14);                       // 91A9  CMP #$14
    BCS(L_91AF);                         // 91AB  BCS $91AF
L_91AD:
    ldy_imm(0x03);                       // 91AD  LDY #$03
L_91AF:
    tya();                               // 91AF  TYA
    JMP_ADDR(0x8C8E);                    // 91B0  JMP $8C8E
}

void func_918E_b14() { ENTER(func_918E_b14); body_918E(0x918E); }
void func_91AD_b14() { ENTER(func_91AD_b14); body_918E(0x91AD); }

// $921F: (state & 3) = 3 animates on counter bit 2, else 0.
void func_921F_b14() {
    ENTER(func_921F_b14);
    JSR_ADDR(0x8C82);                    // 921F  JSR $8C82
    ldy_imm(0x00);                       // 9222  LDY #$00
    lda_absx(OBJ_STATE);                 // 9224  LDA $02E4,X
    and_imm(0x03);                       // 9227  AND #$03
    cmp_imm(0x03);                       // 9229  CMP #$03
    BNE(L_9235);                         // 922B  BNE $9235
    lda_abs(OBJ_FRAME_COUNTER);          // 922D  LDA $0383
    and_imm(0x04);                       // 9230  AND #$04
    BEQ(L_9235);                         // 9232  BEQ $9235
    iny();                               // 9234  INY
L_9235:
    tya();                               // 9235  TYA
    JMP_ADDR(0x8C8E);                    // 9236  JMP $8C8E
}

// $9261: state 0 shows 1, state 5 shows 2, other odd states 1, other even states counter bit 3.
void func_9261_b14() {
    ENTER(func_9261_b14);
    JSR_ADDR(0x8C82);                    // 9261  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9264  LDA $02E4,X
    BEQ(L_9270);                         // 9267  BEQ $9270
    lsr_acc();                           // 9269  LSR A         carry = odd; state 5 leaves 2
    BCC(L_9275);                         // 926A  BCC $9275
    cmp_imm(0x02);                       // 926C  CMP #$02
    BEQ_OUT(0x927D);                     // 926E  BEQ $927D
L_9270:
    lda_imm(0x01);                       // 9270  LDA #$01
    JMP_ADDR(0x927D);                    // 9272  JMP $927D
L_9275:
    lda_abs(OBJ_FRAME_COUNTER);          // 9275  LDA $0383
    lsr_acc();                           // 9278  LSR A
    lsr_acc();                           // 9279  LSR A
    lsr_acc();                           // 927A  LSR A
    and_imm(0x01);                       // 927B  AND #$01
    // runs on into $927D
    JMP_ADDR(0x8C8E);                    // 927D  JMP $8C8E
}

// $927D: the shared jump to draw_object.
void func_927D_b14() {
    ENTER(func_927D_b14);
    JMP_ADDR(0x8C8E);                    // 927D  JMP $8C8E
}

// $9287: state 0 shows 2, other states counter bit 2.
void func_9287_b14() {
    ENTER(func_9287_b14);
    JSR_ADDR(0x8C82);                    // 9287  JSR $8C82
    ldy_imm(0x02);                       // 928A  LDY #$02
    lda_absx(OBJ_STATE);                 // 928C  LDA $02E4,X
    BEQ(L_929B);                         // 928F  BEQ $929B
    ldy_imm(0x00);                       // 9291  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9293  LDA $0383
    and_imm(0x04);                       // 9296  AND #$04
    BEQ(L_929B);                         // 9298  BEQ $929B
    iny();                               // 929A  INY
L_929B:
    tya();                               // 929B  TYA
    JMP_ADDR(0x8C8E);                    // 929C  JMP $8C8E
}

// $929F: counter bit 3.
void func_929F_b14() {
    ENTER(func_929F_b14);
    JSR_ADDR(0x8C82);                    // 929F  JSR $8C82
    ldy_imm(0x00);                       // 92A2  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 92A4  LDA $0383
    and_imm(0x08);                       // 92A7  AND #$08
    BEQ(L_92AC);                         // 92A9  BEQ $92AC
    iny();                               // 92AB  INY
L_92AC:
    tya();                               // 92AC  TYA
    JMP_ADDR(0x8C8E);                    // 92AD  JMP $8C8E
}

// $92B0: states 9 and 11 show 3, states below 8 show 0, others cycle four frames.
void func_92B0_b14() {
    ENTER(func_92B0_b14);
    JSR_ADDR(0x8C82);                    // 92B0  JSR $8C82
    lda_absx(OBJ_STATE);                 // 92B3  LDA $02E4,X
    cmp_imm(0x09);                       // 92B6  CMP #$09
    BEQ(L_92D1);                         // 92B8  BEQ $92D1
    cmp_imm(0x0B);                       // 92BA  CMP #$0B
    BEQ(L_92D1);                         // 92BC  BEQ $92D1
    cmp_imm(0x08);                       // 92BE  CMP #$08
    BCC(L_92D6);                         // 92C0  BCC $92D6
    lda_abs(OBJ_FRAME_COUNTER);          // 92C2  LDA $0383
    lsr_acc();                           // 92C5  LSR A
    lsr_acc();                           // 92C6  LSR A
    lsr_acc();                           // 92C7  LSR A
    and_imm(0x03);                       // 92C8  AND #$03
    tay();                               // 92CA  TAY
    lda_absy(PHASE_FRAMES_92DC);         // 92CB  LDA $92DC,Y
    JMP_ADDR(0x8C8E);                    // 92CE  JMP $8C8E
L_92D1:
    lda_imm(0x03);                       // 92D1  LDA #$03
    JMP_ADDR(0x8C8E);                    // 92D3  JMP $8C8E
L_92D6:
    ldy_imm(0x00);                       // 92D6  LDY #$00
    tya();                               // 92D8  TYA
    JMP_ADDR(0x8C8E);                    // 92D9  JMP $8C8E
    // table $92DC: 4 bytes
}

// $93AC: counter bit 3.
void func_93AC_b14() {
    ENTER(func_93AC_b14);
    JSR_ADDR(0x8C82);                    // 93AC  JSR $8C82
    ldy_imm(0x00);                       // 93AF  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 93B1  LDA $0383
    and_imm(0x08);                       // 93B4  AND #$08
    BEQ(L_93B9);                         // 93B6  BEQ $93B9
    iny();                               // 93B8  INY
L_93B9:
    tya();                               // 93B9  TYA
    JMP_ADDR(0x8C8E);                    // 93BA  JMP $8C8E
}

// $93BD: states 1 and 3 animate on counter bit 4, state 5 on bit 3, others show 0.
void func_93BD_b14() {
    ENTER(func_93BD_b14);
    JSR_ADDR(0x8C82);                    // 93BD  JSR $8C82
    ldy_imm(0x00);                       // 93C0  LDY #$00
    lda_absx(OBJ_STATE);                 // 93C2  LDA $02E4,X
    cmp_imm(0x01);                       // 93C5  CMP #$01
    BEQ(L_93D5);                         // 93C7  BEQ $93D5
    cmp_imm(0x03);                       // 93C9  CMP #$03
    BEQ(L_93D5);                         // 93CB  BEQ $93D5
    cmp_imm(0x05);                       // 93CD  CMP #$05
    BNE(L_93DD);                         // 93CF  BNE $93DD
    lda_imm(0x08);                       // 93D1  LDA #$08     state 5: bit 3
    BNE(L_93D7);                         // 93D3  BNE $93D7
L_93D5:
    lda_imm(0x10);                       // 93D5  LDA #$10     states 1, 3: bit 4
L_93D7:
    and_abs(OBJ_FRAME_COUNTER);          // 93D7  AND $0383
    BEQ(L_93DD);                         // 93DA  BEQ $93DD
    iny();                               // 93DC  INY
L_93DD:
    tya();                               // 93DD  TYA
    JMP_ADDR(0x8C8E);                    // 93DE  JMP $8C8E
}

// $9442: counter bit 3.
void func_9442_b14() {
    ENTER(func_9442_b14);
    JSR_ADDR(0x8C82);                    // 9442  JSR $8C82
    ldy_imm(0x00);                       // 9445  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9447  LDA $0383
    and_imm(0x08);                       // 944A  AND #$08
    BEQ(L_944F);                         // 944C  BEQ $944F
    iny();                               // 944E  INY
L_944F:
    tya();                               // 944F  TYA
    JMP_ADDR(0x8C8E);                    // 9450  JMP $8C8E
}

// $9453: state 0 shows 3; state 2 shows 2 or 0 by counter bit 4; others 2 or 1 by bit 3.
void func_9453_b14() {
    ENTER(func_9453_b14);
    JSR_ADDR(0x8C82);                    // 9453  JSR $8C82
    ldy_imm(0x03);                       // 9456  LDY #$03
    lda_absx(OBJ_STATE);                 // 9458  LDA $02E4,X
    BEQ(L_9478);                         // 945B  BEQ $9478
    cmp_imm(0x02);                       // 945D  CMP #$02
    BNE(L_946E);                         // 945F  BNE $946E
    ldy_imm(0x00);                       // 9461  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9463  LDA $0383
    and_imm(0x10);                       // 9466  AND #$10
    BEQ(L_9478);                         // 9468  BEQ $9478
    iny();                               // 946A  INY
    iny();                               // 946B  INY
    BNE(L_9478);                         // 946C  BNE $9478
L_946E:
    ldy_imm(0x01);                       // 946E  LDY #$01
    lda_abs(OBJ_FRAME_COUNTER);          // 9470  LDA $0383
    and_imm(0x08);                       // 9473  AND #$08
    BEQ(L_9478);                         // 9475  BEQ $9478
    iny();                               // 9477  INY
L_9478:
    tya();                               // 9478  TYA
    JMP_ADDR(0x8C8E);                    // 9479  JMP $8C8E
}

// $947D: state 2 shows 2, other states counter bit 2.
void func_947D_b14() {
    ENTER(func_947D_b14);
    JSR_ADDR(0x8C82);                    // 947D  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9480  LDA $02E4,X
    cmp_imm(0x02);                       // 9483  CMP #$02
    BNE(L_948C);                         // 9485  BNE $948C
    lda_imm(0x02);                       // 9487  LDA #$02
    JMP_ADDR(0x8C8E);                    // 9489  JMP $8C8E
L_948C:
    lda_abs(OBJ_FRAME_COUNTER);          // 948C  LDA $0383
    lsr_acc();                           // 948F  LSR A
    lsr_acc();                           // 9490  LSR A
    and_imm(0x01);                       // 9491  AND #$01     counter bit 2
    JMP_ADDR(0x8C8E);                    // 9493  JMP $8C8E
}

// $9513: the frame is the state itself.
void func_9513_b14() {
    ENTER(func_9513_b14);
    JSR_ADDR(0x8C82);                    // 9513  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9516  LDA $02E4,X
    JMP_ADDR(0x8C8E);                    // 9519  JMP $8C8E
}

// $951C: odd states animate on counter bit 3, even states show 4.
void func_951C_b14() {
    ENTER(func_951C_b14);
    JSR_ADDR(0x8C82);                    // 951C  JSR $8C82
    ldy_imm(0x04);                       // 951F  LDY #$04
    lda_absx(OBJ_STATE);                 // 9521  LDA $02E4,X
    lsr_acc();                           // 9524  LSR A
    BCC(L_9531);                         // 9525  BCC $9531
    ldy_imm(0x00);                       // 9527  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9529  LDA $0383
    and_imm(0x08);                       // 952C  AND #$08
    BEQ(L_9531);                         // 952E  BEQ $9531
    iny();                               // 9530  INY
L_9531:
    tya();                               // 9531  TYA
    JMP_ADDR(0x8C8E);                    // 9532  JMP $8C8E
}

// $9535: drawn as $9513.
void func_9535_b14() {
    ENTER(func_9535_b14);
    JMP_ADDR(0x9513);                    // 9535  JMP $9513
}

// $95AE: counter bit 3.
static void body_95AE(uint16_t entry) {
    switch (entry) {
    case 0x95BD: goto L_95BD;
    default: break;
    }
    JSR_ADDR(0x8C82);                    // 95AE  JSR $8C82
    ldy_imm(0x00);                       // 95B1  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 95B3  LDA $0383
    and_imm(0x08);                       // 95B6  AND #$08
    BEQ(L_95BC);                         // 95B8  BEQ $95BC
    ldy_imm(0x01);                       // 95BA  LDY #$01
L_95BC:
    tya();                               // 95BC  TYA
L_95BD:
    JMP_ADDR(0x8C8E);                    // 95BD  JMP $8C8E
}

void func_95AE_b14() { ENTER(func_95AE_b14); body_95AE(0x95AE); }
void func_95BD_b14() { ENTER(func_95BD_b14); body_95AE(0x95BD); }

// $961B: hidden in even states; odd states animate on counter bit 3.
void func_961B_b14() {
    ENTER(func_961B_b14);
    JSR_ADDR(0x8C82);                    // 961B  JSR $8C82
    lda_absx(OBJ_STATE);                 // 961E  LDA $02E4,X
    lsr_acc();                           // 9621  LSR A
    BCC_OUT_BACK(0x961A);                // 9622  BCC $961A
    lda_abs(OBJ_FRAME_COUNTER);          // 9624  LDA $0383
    lsr_acc();                           // 9627  LSR A
    lsr_acc();                           // 9628  LSR A
    lsr_acc();                           // 9629  LSR A
    and_imm(0x01);                       // 962A  AND #$01
    JMP_ADDR(0x8C8E);                    // 962C  JMP $8C8E
}

// $96EA: (0 in state 0, else 2) + counter bit 3.
void func_96EA_b14() {
    ENTER(func_96EA_b14);
    JSR_ADDR(0x8C82);                    // 96EA  JSR $8C82
    ldy_imm(0x00);                       // 96ED  LDY #$00
    lda_absx(OBJ_STATE);                 // 96EF  LDA $02E4,X
    BEQ(L_96F6);                         // 96F2  BEQ $96F6
    ldy_imm(0x02);                       // 96F4  LDY #$02
L_96F6:
    lda_abs(OBJ_FRAME_COUNTER);          // 96F6  LDA $0383
    and_imm(0x08);                       // 96F9  AND #$08
    BEQ(L_96FE);                         // 96FB  BEQ $96FE
    iny();                               // 96FD  INY
L_96FE:
    tya();                               // 96FE  TYA
    JMP_ADDR(0x8C8E);                    // 96FF  JMP $8C8E
}

// $9704: odd states animate on counter bit 2, even states (0 too) show 2.
void func_9704_b14() {
    ENTER(func_9704_b14);
    JSR_ADDR(0x8C82);                    // 9704  JSR $8C82
    JSR_ADDR(0xA8B8);                    // 9707  JSR $A8B8     state - 1: carry out = even state
    lsr_acc();                           // 970A  LSR A
    BCC(L_9712);                         // 970B  BCC $9712
    lda_imm(0x02);                       // 970D  LDA #$02
    JMP_ADDR(0x8C8E);                    // 970F  JMP $8C8E
L_9712:
    lda_abs(OBJ_FRAME_COUNTER);          // 9712  LDA $0383
    lsr_acc();                           // 9715  LSR A
    lsr_acc();                           // 9716  LSR A
    and_imm(0x01);                       // 9717  AND #$01     counter bit 2
    JMP_ADDR(0x8C8E);                    // 9719  JMP $8C8E
}

// $975E: frame 1 while counter bit 4 is clear, else 0.
void func_975E_b14() {
    ENTER(func_975E_b14);
    JSR_ADDR(0x8C82);                    // 975E  JSR $8C82
    ldy_imm(0x00);                       // 9761  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9763  LDA $0383
    and_imm(0x10);                       // 9766  AND #$10
    BNE(L_976B);                         // 9768  BNE $976B
    iny();                               // 976A  INY
L_976B:
    tya();                               // 976B  TYA
    JMP_ADDR(0x8C8E);                    // 976C  JMP $8C8E
}

// $9770: eight steps of 8 frames, each with its frame and attribute flips.
void func_9770_b14() {
    ENTER(func_9770_b14);
    JSR_ADDR(0x8C82);                    // 9770  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // 9773  LDA $0383
    lsr_acc();                           // 9776  LSR A
    lsr_acc();                           // 9777  LSR A
    lsr_acc();                           // 9778  LSR A
    and_imm(0x07);                       // 9779  AND #$07
    tay();                               // 977B  TAY
    lda_abs(SPRITE_ATTR);                // 977C  LDA $0029
    eor_absy(CYCLE_ATTR_MASKS);          // 977F  EOR $9793,Y
    sta_abs(SPRITE_ATTR);                // 9782  STA $0029
    lda_absy(CYCLE_FRAMES);              // 9785  LDA $978B,Y
    JMP_ADDR(0x8C8E);                    // 9788  JMP $8C8E
    // table $978B: 8 bytes
    // table $9793: 8 bytes
}

// $979B: frame from $97AA by state - 1.
void func_979B_b14() {
    ENTER(func_979B_b14);
    JSR_ADDR(0x8C82);                    // 979B  JSR $8C82
    JSR_ADDR(0xA8B8);                    // 979E  JSR $A8B8
    and_imm(0x03);                       // 97A1  AND #$03
    tay();                               // 97A3  TAY
    lda_absy(STATE_FRAMES_97AA);         // 97A4  LDA $97AA,Y
    JMP_ADDR(0x8C8E);                    // 97A7  JMP $8C8E
    // table $97AA: 4 bytes
}

// $9853: counter bit 3.
void func_9853_b14() {
    ENTER(func_9853_b14);
    JSR_ADDR(0x8C82);                    // 9853  JSR $8C82
    ldy_imm(0x00);                       // 9856  LDY #$00
    lda_abs(OBJ_FRAME_COUNTER);          // 9858  LDA $0383
    and_imm(0x08);                       // 985B  AND #$08
    BEQ(L_9860);                         // 985D  BEQ $9860
    iny();                               // 985F  INY
L_9860:
    tya();                               // 9860  TYA
    JMP_ADDR(0x8C8E);                    // 9861  JMP $8C8E
}

// $98B3: a four-state sequence; the state is folded to 0-3 each frame.
void func_98B3_b14() {
    ENTER(func_98B3_b14);
    lda_absx(OBJ_STATE);                 // 98B3  LDA $02E4,X
    and_imm(0x03);                       // 98B6  AND #$03
    sta_absx(OBJ_STATE);                 // 98B8  STA $02E4,X
    JSR_ADDR(0x8C82);                    // 98BB  JSR $8C82
    ldy_absx(OBJ_STATE);                 // 98BE  LDY $02E4,X
    BEQ(L_98EE);                         // 98C1  BEQ $98EE
    cpy_imm(0x02);                       // 98C3  CPY #$02
    BEQ(L_98E0);                         // 98C5  BEQ $98E0
    lda_absx(OBJ_TIMER1);                // 98C7  LDA $02EC,X   states 1 and 3: frame codes by obj_timer1 / 4
    lsr_acc();                           // 98CA  LSR A
    lsr_acc();                           // 98CB  LSR A
    cpy_imm(0x01);                       // 98CC  CPY #$01
    BEQ(L_98D8);                         // 98CE  BEQ $98D8
    tay();                               // 98D0  TAY
    lda_absy(FALL_CODES);                // 98D1  LDA $9908,Y
    tay();                               // 98D4  TAY
    JMP_ADDR(0x9900);                    // 98D5  JMP $9900
L_98D8:
    tay();                               // 98D8  TAY
    lda_absy(RISE_CODES);                // 98D9  LDA $9905,Y
    tay();                               // 98DC  TAY
    JMP_ADDR(0x9900);                    // 98DD  JMP $9900
L_98E0:
    ldy_imm(0x0A);                       // 98E0  LDY #$0A
    lda_absx(OBJ_TIMER1);                // 98E2  LDA $02EC,X
    and_imm(0x08);                       // 98E5  AND #$08
    BEQ(L_98EB);                         // 98E7  BEQ $98EB
    ldy_imm(0x0C);                       // 98E9  LDY #$0C
L_98EB:
    JMP_ADDR(0x9900);                    // 98EB  JMP $9900
L_98EE:
    lda_absx(OBJ_TIMER1);                // 98EE  LDA $02EC,X
    cmp_imm(0x1E);                       // 98F1  CMP #$1E
    BCS_OUT_BACK(0x98B2);                // 98F3  BCS $98B2
    ldy_imm(0x00);                       // 98F5  LDY #$00
    and_imm(0x08);                       // 98F7  AND #$08
    BEQ(L_98FD);                         // 98F9  BEQ $98FD
    ldy_imm(0x02);                       // 98FB  LDY #$02
L_98FD:
    JMP_ADDR(0x9900);                    // 98FD  JMP $9900
}

// $9900: draw the frame code in Y (twice the frame number).
static void body_9900(uint16_t entry) {
    switch (entry) {
    case 0x9902: goto L_9902;
    default: break;
    }
    tya();                               // 9900  TYA
    lsr_acc();                           // 9901  LSR A
L_9902:
    JMP_ADDR(0x8C8E);                    // 9902  JMP $8C8E
    // table $9905: 3 bytes
    // table $9908: 3 bytes
}

void func_9900_b14() { ENTER(func_9900_b14); body_9900(0x9900); }
void func_9902_b14() { ENTER(func_9902_b14); body_9900(0x9902); }

// $990B: attribute kept; four pictures of 16 frames.
void func_990B_b14() {
    ENTER(func_990B_b14);
    lda_abs(OBJ_FRAME_COUNTER);          // 990B  LDA $0383
    lsr_acc();                           // 990E  LSR A
    lsr_acc();                           // 990F  LSR A
    lsr_acc();                           // 9910  LSR A
    lsr_acc();                           // 9911  LSR A
    and_imm(0x03);                       // 9912  AND #$03
    JMP_ADDR(0x8C8E);                    // 9914  JMP $8C8E
}

// $9C51: state 0 shows 0; state 3 shows 3 or 1 by counter bit 5; others 2 or 1 by bit 3.
void func_9C51_b14() {
    ENTER(func_9C51_b14);
    JSR_ADDR(0x8C82);                    // 9C51  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9C54  LDA $02E4,X
    BNE(L_9C5C);                         // 9C57  BNE $9C5C
    JMP_ADDR(0x8C8E);                    // 9C59  JMP $8C8E
L_9C5C:
    cmp_imm(0x03);                       // 9C5C  CMP #$03
    BNE(L_9C6D);                         // 9C5E  BNE $9C6D
    ldy_imm(0x01);                       // 9C60  LDY #$01
    lda_abs(OBJ_FRAME_COUNTER);          // 9C62  LDA $0383
    and_imm(0x20);                       // 9C65  AND #$20
    BEQ(L_9C77);                         // 9C67  BEQ $9C77
    ldy_imm(0x03);                       // 9C69  LDY #$03
    BNE(L_9C77);                         // 9C6B  BNE $9C77
L_9C6D:
    ldy_imm(0x01);                       // 9C6D  LDY #$01
    lda_abs(OBJ_FRAME_COUNTER);          // 9C6F  LDA $0383
    and_imm(0x08);                       // 9C72  AND #$08
    BEQ(L_9C77);                         // 9C74  BEQ $9C77
    iny();                               // 9C76  INY
L_9C77:
    tya();                               // 9C77  TYA
    JMP_ADDR(0x8C8E);                    // 9C78  JMP $8C8E
}

// $9C7B: four pictures of 8 frames.
void func_9C7B_b14() {
    ENTER(func_9C7B_b14);
    JSR_ADDR(0x8C82);                    // 9C7B  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // 9C7E  LDA $0383
    lsr_acc();                           // 9C81  LSR A
    lsr_acc();                           // 9C82  LSR A
    lsr_acc();                           // 9C83  LSR A
    and_imm(0x03);                       // 9C84  AND #$03
    JMP_ADDR(0x8C8E);                    // 9C86  JMP $8C8E
}

// $9CD0: odd states cycle frames 4-7 on the counter, even states step by obj_timer1.
void func_9CD0_b14() {
    ENTER(func_9CD0_b14);
    JSR_ADDR(0x8C82);                    // 9CD0  JSR $8C82
    lda_absx(OBJ_STATE);                 // 9CD3  LDA $02E4,X
    lsr_acc();                           // 9CD6  LSR A
    BCS(L_9CE2);                         // 9CD7  BCS $9CE2
    lda_absx(OBJ_TIMER1);                // 9CD9  LDA $02EC,X
    lsr_acc();                           // 9CDC  LSR A
    lsr_acc();                           // 9CDD  LSR A
    tay();                               // 9CDE  TAY
    JMP_ADDR(0x9CED);                    // 9CDF  JMP $9CED
L_9CE2:
    lda_abs(OBJ_FRAME_COUNTER);          // 9CE2  LDA $0383
    lsr_acc();                           // 9CE5  LSR A
    lsr_acc();                           // 9CE6  LSR A
    and_imm(0x06);                       // 9CE7  AND #$06
    clc();                               // 9CE9  CLC
    adc_imm(0x08);                       // 9CEA  ADC #$08
    tay();                               // 9CEC  TAY
    // runs on into $9CED
    tya();                               // 9CED  TYA
    lsr_acc();                           // 9CEE  LSR A
    JMP_ADDR(0x8C8E);                    // 9CEF  JMP $8C8E
}

// $9CED: draw the frame code in Y.
void func_9CED_b14() {
    ENTER(func_9CED_b14);
    tya();                               // 9CED  TYA
    lsr_acc();                           // 9CEE  LSR A
    JMP_ADDR(0x8C8E);                    // 9CEF  JMP $8C8E
}

// $9D94: attribute kept; $9DA5 by state - 1 (states 0 and 1 alike).
void func_9D94_b14() {
    ENTER(func_9D94_b14);
    ldy_imm(0x00);                       // 9D94  LDY #$00
    lda_absx(OBJ_STATE);                 // 9D96  LDA $02E4,X
    BEQ(L_9D9F);                         // 9D99  BEQ $9D9F
    sec();                               // 9D9B  SEC
    sbc_imm(0x01);                       // 9D9C  SBC #$01
    tay();                               // 9D9E  TAY
L_9D9F:
    lda_absy(STATE_FRAMES_9DA5);         // 9D9F  LDA $9DA5,Y
    JMP_ADDR(0x8C8E);                    // 9DA2  JMP $8C8E
    // table $9DA5: 4 bytes
}

// $9E4F: odd states cycle $9E69, even states show its first frame.
void func_9E4F_b14() {
    ENTER(func_9E4F_b14);
    JSR_ADDR(0x8C82);                    // 9E4F  JSR $8C82
    ldy_imm(0x00);                       // 9E52  LDY #$00
    lda_absx(OBJ_STATE);                 // 9E54  LDA $02E4,X
    lsr_acc();                           // 9E57  LSR A
    BCC(L_9E63);                         // 9E58  BCC $9E63
    lda_abs(OBJ_FRAME_COUNTER);          // 9E5A  LDA $0383
    lsr_acc();                           // 9E5D  LSR A
    lsr_acc();                           // 9E5E  LSR A
    lsr_acc();                           // 9E5F  LSR A
    and_imm(0x03);                       // 9E60  AND #$03
    tay();                               // 9E62  TAY
L_9E63:
    lda_absy(PHASE_FRAMES_9E69);         // 9E63  LDA $9E69,Y
    JMP_ADDR(0x8C8E);                    // 9E66  JMP $8C8E
    // table $9E69: 4 bytes
}

// $9EE4: frame 5 from state 2 on while obj_timer1 is below 5, else 3.
void func_9EE4_b14() {
    ENTER(func_9EE4_b14);
    JSR_ADDR(0x8C82);                    // 9EE4  JSR $8C82
    ldy_imm(0x03);                       // 9EE7  LDY #$03
    lda_absx(OBJ_STATE);                 // 9EE9  LDA $02E4,X
    cmp_imm(0x02);                       // 9EEC  CMP #$02
    BCC(L_9EFD);                         // 9EEE  BCC $9EFD
    lda_absx(OBJ_TIMER1);                // 9EF0  LDA $02EC,X
    cmp_imm(0x0A);                       // 9EF3  CMP #$0A
    BCS(L_9EFD);                         // 9EF5  BCS $9EFD
    cmp_imm(0x05);                       // 9EF7  CMP #$05
    BCS(L_9EFD);                         // 9EF9  BCS $9EFD
    ldy_imm(0x05);                       // 9EFB  LDY #$05
L_9EFD:
    tya();                               // 9EFD  TYA
    JMP_ADDR(0x8C8E);                    // 9EFE  JMP $8C8E
}

// $9FC4: states with (state & 3) not 0 cycle $9FDF, the others rest on its entry 2.
void func_9FC4_b14() {
    ENTER(func_9FC4_b14);
    JSR_ADDR(0x8C82);                    // 9FC4  JSR $8C82
    ldy_imm(0x02);                       // 9FC7  LDY #$02
    lda_absx(OBJ_STATE);                 // 9FC9  LDA $02E4,X
    and_imm(0x03);                       // 9FCC  AND #$03
    BEQ(L_9FD9);                         // 9FCE  BEQ $9FD9
    lda_abs(OBJ_FRAME_COUNTER);          // 9FD0  LDA $0383
    lsr_acc();                           // 9FD3  LSR A
    lsr_acc();                           // 9FD4  LSR A
    lsr_acc();                           // 9FD5  LSR A
    and_imm(0x03);                       // 9FD6  AND #$03
    tay();                               // 9FD8  TAY
L_9FD9:
    lda_absy(PHASE_FRAMES_9FDF);         // 9FD9  LDA $9FDF,Y
    JMP_ADDR(0x8C8E);                    // 9FDC  JMP $8C8E
    // table $9FDF: 4 bytes
}

// $A06E: the frame is obj_timer3 (the walker's phase).
void func_A06E_b14() {
    ENTER(func_A06E_b14);
    JSR_ADDR(0x8C82);                    // A06E  JSR $8C82
    lda_absx(OBJ_TIMER3);                // A071  LDA $02FC,X
    JMP_ADDR(0x8C8E);                    // A074  JMP $8C8E
}

// $A0E8: unmirrored, counter bit 2.
void func_A0E8_b14() {
    ENTER(func_A0E8_b14);
    lda_imm(0x00);                       // A0E8  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A0EA  STA $29
    lda_abs(OBJ_FRAME_COUNTER);          // A0EC  LDA $0383
    lsr_acc();                           // A0EF  LSR A
    lsr_acc();                           // A0F0  LSR A
    and_imm(0x01);                       // A0F1  AND #$01
    JMP_ADDR(0x8C8E);                    // A0F3  JMP $8C8E
}

// $A120: counter bit 2.
void func_A120_b14() {
    ENTER(func_A120_b14);
    JSR_ADDR(0x8C82);                    // A120  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // A123  LDA $0383
    lsr_acc();                           // A126  LSR A
    lsr_acc();                           // A127  LSR A
    and_imm(0x01);                       // A128  AND #$01
    JMP_ADDR(0x8C8E);                    // A12A  JMP $8C8E
}

// $A1C2: unmirrored; the frame is obj_timer3 (the aimed shot's phase).
void func_A1C2_b14() {
    ENTER(func_A1C2_b14);
    lda_imm(0x00);                       // A1C2  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A1C4  STA $29
    lda_absx(OBJ_TIMER3);                // A1C6  LDA $02FC,X
    JMP_ADDR(0x8C8E);                    // A1C9  JMP $8C8E
}

// $A1F5: four pictures of 4 frames.
void func_A1F5_b14() {
    ENTER(func_A1F5_b14);
    JSR_ADDR(0x8C82);                    // A1F5  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // A1F8  LDA $0383
    lsr_acc();                           // A1FB  LSR A
    lsr_acc();                           // A1FC  LSR A
    and_imm(0x03);                       // A1FD  AND #$03
    JMP_ADDR(0x8C8E);                    // A1FF  JMP $8C8E
}

// $A26B: state 2 rests on the first frame of $A286, other states cycle it.
void func_A26B_b14() {
    ENTER(func_A26B_b14);
    JSR_ADDR(0x8C82);                    // A26B  JSR $8C82
    ldy_imm(0x00);                       // A26E  LDY #$00
    lda_absx(OBJ_STATE);                 // A270  LDA $02E4,X
    cmp_imm(0x02);                       // A273  CMP #$02
    BEQ(L_A280);                         // A275  BEQ $A280
    lda_abs(OBJ_FRAME_COUNTER);          // A277  LDA $0383
    lsr_acc();                           // A27A  LSR A
    lsr_acc();                           // A27B  LSR A
    lsr_acc();                           // A27C  LSR A
    and_imm(0x03);                       // A27D  AND #$03
    tay();                               // A27F  TAY
L_A280:
    lda_absy(PHASE_FRAMES_A286);         // A280  LDA $A286,Y
    JMP_ADDR(0x8C8E);                    // A283  JMP $8C8E
    // table $A286: 4 bytes
}

// $A28A: drawn as $A26B.
void func_A28A_b14() {
    ENTER(func_A28A_b14);
    JMP_ADDR(0xA26B);                    // A28A  JMP $A26B
}

// $A28D: drawn as $A26B.
void func_A28D_b14() {
    ENTER(func_A28D_b14);
    JMP_ADDR(0xA26B);                    // A28D  JMP $A26B
}

// $A290: unmirrored, counter bit 4.
void func_A290_b14() {
    ENTER(func_A290_b14);
    lda_imm(0x00);                       // A290  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A292  STA $29
    lda_abs(OBJ_FRAME_COUNTER);          // A294  LDA $0383
    lsr_acc();                           // A297  LSR A
    lsr_acc();                           // A298  LSR A
    lsr_acc();                           // A299  LSR A
    lsr_acc();                           // A29A  LSR A
    and_imm(0x01);                       // A29B  AND #$01
    JMP_ADDR(0x8C8E);                    // A29D  JMP $8C8E
}

// $A2A0: counter bit 4.
void func_A2A0_b14() {
    ENTER(func_A2A0_b14);
    JSR_ADDR(0x8C82);                    // A2A0  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // A2A3  LDA $0383
    lsr_acc();                           // A2A6  LSR A
    lsr_acc();                           // A2A7  LSR A
    lsr_acc();                           // A2A8  LSR A
    lsr_acc();                           // A2A9  LSR A
    and_imm(0x01);                       // A2AA  AND #$01
    JMP_ADDR(0x8C8E);                    // A2AC  JMP $8C8E
}

// $A2AF: counter bit 4.
void func_A2AF_b14() {
    ENTER(func_A2AF_b14);
    JSR_ADDR(0x8C82);                    // A2AF  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // A2B2  LDA $0383
    lsr_acc();                           // A2B5  LSR A
    lsr_acc();                           // A2B6  LSR A
    lsr_acc();                           // A2B7  LSR A
    lsr_acc();                           // A2B8  LSR A
    and_imm(0x01);                       // A2B9  AND #$01
    JMP_ADDR(0x8C8E);                    // A2BB  JMP $8C8E
}

// $A2BE: mirrored; $A2D6 by state - 1 plus counter bit 4.
static void body_A2BE(uint16_t entry) {
    switch (entry) {
    case 0xA2CA: goto L_A2CA;
    case 0xA2CC: goto L_A2CC;
    default: break;
    }
    lda_imm(0x40);                       // A2BE  LDA #$40
    sta_zp(SPRITE_ATTR);                 // A2C0  STA $29
    ldy_absx(OBJ_STATE);                 // A2C2  LDY $02E4,X
    dey();                               // A2C5  DEY
    lda_abs(OBJ_FRAME_COUNTER);          // A2C6  LDA $0383
    lsr_acc();                           // A2C9  LSR A
L_A2CA:
    lsr_acc();                           // A2CA  LSR A
    lsr_acc();                           // A2CB  LSR A
L_A2CC:
    lsr_acc();                           // A2CC  LSR A
    and_imm(0x01);                       // A2CD  AND #$01
    clc();                               // A2CF  CLC
    adc_absy(STATE_FRAMES_A2D6);         // A2D0  ADC $A2D6,Y
    JMP_ADDR(0x8C8E);                    // A2D3  JMP $8C8E
    // table $A2D6: 2 bytes
}

void func_A2BE_b14() { ENTER(func_A2BE_b14); body_A2BE(0xA2BE); }
void func_A2CA_b14() { ENTER(func_A2CA_b14); body_A2BE(0xA2CA); }
void func_A2CC_b14() { ENTER(func_A2CC_b14); body_A2BE(0xA2CC); }

// $A2D8: counter bit 4.
void func_A2D8_b14() {
    ENTER(func_A2D8_b14);
    JSR_ADDR(0x8C82);                    // A2D8  JSR $8C82
    lda_abs(OBJ_FRAME_COUNTER);          // A2DB  LDA $0383
    lsr_acc();                           // A2DE  LSR A
    lsr_acc();                           // A2DF  LSR A
    lsr_acc();                           // A2E0  LSR A
    lsr_acc();                           // A2E1  LSR A
    and_imm(0x01);                       // A2E2  AND #$01
    JMP_ADDR(0x8C8E);                    // A2E4  JMP $8C8E
}

// $A2E7: mirrored, counter bit 4; the tail from the counter read is $A2EB.
static void body_A2E7(uint16_t entry) {
    switch (entry) {
    case 0xA2E9: goto L_A2E9;
    case 0xA2EB: goto L_A2EB;
    default: break;
    }
    lda_imm(0x40);                       // A2E7  LDA #$40
L_A2E9:
    sta_zp(SPRITE_ATTR);                 // A2E9  STA $29
L_A2EB:
    lda_abs(OBJ_FRAME_COUNTER);          // A2EB  LDA $0383
    lsr_acc();                           // A2EE  LSR A
    lsr_acc();                           // A2EF  LSR A
    lsr_acc();                           // A2F0  LSR A
    lsr_acc();                           // A2F1  LSR A
    and_imm(0x01);                       // A2F2  AND #$01
    JMP_ADDR(0x8C8E);                    // A2F4  JMP $8C8E
}

void func_A2E7_b14() { ENTER(func_A2E7_b14); body_A2E7(0xA2E7); }
void func_A2E9_b14() { ENTER(func_A2E9_b14); body_A2E7(0xA2E9); }
void func_A2EB_b14() { ENTER(func_A2EB_b14); body_A2E7(0xA2EB); }

// $A2F7: unmirrored, as $A2EB.
void func_A2F7_b14() {
    ENTER(func_A2F7_b14);
    lda_imm(0x00);                       // A2F7  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A2F9  STA $29
    JMP_ADDR(0xA2EB);                    // A2FB  JMP $A2EB
}

// $A2FE: by facing, as $A2EB.
void func_A2FE_b14() {
    ENTER(func_A2FE_b14);
    JSR_ADDR(0x8C82);                    // A2FE  JSR $8C82
    JMP_ADDR(0xA2EB);                    // A301  JMP $A2EB
}

// $A304: by facing, as $A2EB.
void func_A304_b14() {
    ENTER(func_A304_b14);
    JSR_ADDR(0x8C82);                    // A304  JSR $8C82
    JMP_ADDR(0xA2EB);                    // A307  JMP $A2EB
}

// $A30A: unmirrored frame 0.
void func_A30A_b14() {
    ENTER(func_A30A_b14);
    lda_imm(0x00);                       // A30A  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A30C  STA $29
    lda_imm(0x00);                       // A30E  LDA #$00
    JMP_ADDR(0x8C8E);                    // A310  JMP $8C8E
}

// $A313: unmirrored frame 0 with the palette offset dropped.
void func_A313_b14() {
    ENTER(func_A313_b14);
    lda_imm(0x00);                       // A313  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A315  STA $29
    sta_zp(SPRITE_ATTR_ADD);             // A317  STA $33
    lda_imm(0x00);                       // A319  LDA #$00
    JMP_ADDR(0x8C8E);                    // A31B  JMP $8C8E
}

// $A335: unmirrored; four pictures of 4 frames from $A347.
void func_A335_b14() {
    ENTER(func_A335_b14);
    lda_imm(0x00);                       // A335  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A337  STA $29
    lda_abs(OBJ_FRAME_COUNTER);          // A339  LDA $0383
    lsr_acc();                           // A33C  LSR A
    lsr_acc();                           // A33D  LSR A
    and_imm(0x03);                       // A33E  AND #$03
    tay();                               // A340  TAY
    lda_absy(PHASE_FRAMES_A347);         // A341  LDA $A347,Y
    JMP_ADDR(0x8C8E);                    // A344  JMP $8C8E
    // table $A347: 4 bytes
}

// $A34B: unmirrored frame 0.
void func_A34B_b14() {
    ENTER(func_A34B_b14);
    lda_imm(0x00);                       // A34B  LDA #$00
    sta_zp(SPRITE_ATTR);                 // A34D  STA $29
    lda_imm(0x00);                       // A34F  LDA #$00
    JMP_ADDR(0x8C8E);                    // A351  JMP $8C8E
}

// ---------------------------------------------------------------------------
// Lone return bytes that the type and step tables name: each returns at once.
// ---------------------------------------------------------------------------
// $A5D2: hidden in state 0; state 1 shows obj_timer1 by facing; later states as $A335.
void func_A5D2_b14() {
    ENTER(func_A5D2_b14);
    lda_absx(OBJ_STATE);                 // A5D2  LDA $02E4,X
    BEQ_OUT_BACK(0xA5D1);                // A5D5  BEQ $A5D1
    cmp_imm(0x01);                       // A5D7  CMP #$01
    BEQ(L_A5DE);                         // A5D9  BEQ $A5DE
    JMP_ADDR(0xA335);                    // A5DB  JMP $A335
L_A5DE:
    JSR_ADDR(0x8C82);                    // A5DE  JSR $8C82
    lda_absx(OBJ_TIMER1);                // A5E1  LDA $02EC,X
    JMP_ADDR(0x8C8E);                    // A5E4  JMP $8C8E
}

void func_8F17_b14() {
    ENTER(func_8F17_b14);
    RTS();                               // 8F17  RTS
}

void func_9032_b14() {
    ENTER(func_9032_b14);
    RTS();                               // 9032  RTS
}

void func_90DE_b14() {
    ENTER(func_90DE_b14);
    RTS();                               // 90DE  RTS
}

void func_921E_b14() {
    ENTER(func_921E_b14);
    RTS();                               // 921E  RTS
}

void func_9260_b14() {
    ENTER(func_9260_b14);
    RTS();                               // 9260  RTS
}

void func_9512_b14() {
    ENTER(func_9512_b14);
    RTS();                               // 9512  RTS
}

void func_961A_b14() {
    ENTER(func_961A_b14);
    RTS();                               // 961A  RTS
}

void func_96E9_b14() {
    ENTER(func_96E9_b14);
    RTS();                               // 96E9  RTS
}

void func_9CCF_b14() {
    ENTER(func_9CCF_b14);
    RTS();                               // 9CCF  RTS
}

void func_9FC3_b14() {
    ENTER(func_9FC3_b14);
    RTS();                               // 9FC3  RTS
}

void func_A1F4_b14() {
    ENTER(func_A1F4_b14);
    RTS();                               // A1F4  RTS
}

void func_AB66_b14() {
    ENTER(func_AB66_b14);
    RTS();                               // AB66  RTS
}
