// Magic projectile phase routines, bank 14 $BB6B-$BCAE: the per-frame
// routines of the kinds and follow-up phases (entered through the word table
// at $BAF7; their return lands in the fixed-bank draw at $C2E9), the on-hit
// routines (table $BB0F) and the end routines.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t MAGIC_X = 0x02B6;
constexpr uint16_t MAGIC_PHASE = 0x02B9;
constexpr uint16_t MAGIC_MODE = 0x02BA;
}  // namespace

// $BB6B: on hit, the projectile ends at the object's x, phase timer 4.
void func_BB6B_b14() {
    ENTER(func_BB6B_b14);
    lda_imm(0xFF);             // BB6B  LDA #$FF
    sta_abs(MAGIC_KIND);       // BB6D  STA $02B3
    lda_imm(0x04);             // BB70  LDA #$04
    sta_abs(MAGIC_PHASE);      // BB72  STA $02B9
    ldx_abs(CUR_SLOT);         // BB75  LDX $0378
    lda_zpx(OBJ_X);            // BB78  LDA $BA,X
    sta_abs(MAGIC_X);          // BB7A  STA $02B6
    RTS();                     // BB7D  RTS
}

// $BB91: on hit, phase 6 for $18 frames.
void func_BB91_b14() {
    ENTER(func_BB91_b14);
    lda_imm(0x18);             // BB91  LDA #$18
    sta_abs(MAGIC_PHASE);      // BB93  STA $02B9
    lda_imm(0x06);             // BB96  LDA #$06
    sta_abs(MAGIC_KIND);       // BB98  STA $02B3
    RTS();                     // BB9B  RTS
}

// $BBD9: on hit, phase 7 with the timer at $FF.
void func_BBD9_b14() {
    ENTER(func_BBD9_b14);
    lda_imm(0xFF);             // BBD9  LDA #$FF
    sta_abs(MAGIC_PHASE);      // BBDB  STA $02B9
    lda_imm(0x07);             // BBDE  LDA #$07
    sta_abs(MAGIC_KIND);       // BBE0  STA $02B3
    ldx_abs(CUR_SLOT);         // BBE3  LDX $0378
    RTS();                     // BBE6  RTS
}

// $BBE7: 2 pixels a frame until the screen edge, no timer.
void func_BBE7_b14() {
    ENTER(func_BBE7_b14);
    JMP(func_BB7E_b14);        // BBE7  JMP $BB7E
}

// $BBEA: the projectile ends.
void func_BBEA_b14() {
    ENTER(func_BBEA_b14);
    lda_imm(0xFF);             // BBEA  LDA #$FF
    sta_abs(MAGIC_KIND);       // BBEC  STA $02B3
    RTS();                     // BBEF  RTS
}

// $BBF0: the end path of the two-mode flight.
void func_BBF0_b14() {
    ENTER(func_BBF0_b14);
    JMP(func_BB3F_b14);        // BBF0  JMP $BB3F
}

// ---------------------------------------------------------------------------
// $BBF3: two-mode flight. Mode 0 ($02BA bit 0 clear): 1 pixel a frame
// sideways on a triangle wave up and down; at every multiple of 32 of the
// phase timer the vertical direction turns ($BC29), and a turn downwards
// switches to mode 1 instead of counting. Mode 1: 4 pixels a frame on both
// axes until the screen edge. The code runs around the turn at $BC29-$BC3F.
// ---------------------------------------------------------------------------
void func_BBF3_b14() {
    ENTER(func_BBF3_b14);
    lda_imm(0x00);             // BBF3  LDA #$00
    sta_abs(MOVE_SPEED);       // BBF5  STA $0374
    sta_abs(MOVE_SPEED_Y);     // BBF8  STA $0376
    lda_abs(MAGIC_MODE);       // BBFB  LDA $02BA
    and_imm(0x01);             // BBFE  AND #$01
    BNE(L_BC44);               // BC00  BNE $BC44
    lda_imm(0x01);             // BC02  LDA #$01
    sta_abs(MOVE_SPEED + 1);   // BC04  STA $0375
    JSR(func_BCAF_b14);        // BC07  JSR $BCAF
    BCS_OUT_BACK(0xBBF0);      // BC0A  BCS $BBF0
    lda_abs(MAGIC_PHASE);      // BC0C  LDA $02B9
    ldy_imm(0x03);             // BC0F  LDY #$03
    JSR_ADDR(0x83E1);          // BC11  JSR $83E1
    JSR_ADDR(0x83D1);          // BC14  JSR $83D1
    sty_abs(MOVE_SPEED_Y + 1); // BC17  STY $0377
    JSR(func_BCFB_b14);        // BC1A  JSR $BCFB
    BCS_OUT_BACK(0xBBF0);      // BC1D  BCS $BBF0
    lda_abs(MAGIC_PHASE);      // BC1F  LDA $02B9
    and_imm(0x1F);             // BC22  AND #$1F
    BNE(L_BC40);               // BC24  BNE $BC40
    lda_abs(MAGIC_STATE);      // BC26  LDA $02B4
    // Runs on into the turn at $BC29, a routine of its own; this body
    // steps over its 23 bytes.
    func_BC29_b14();
    return;
    // code $BC29: 23 bytes of func_BC29_b14
L_BC40:
    inc_abs(MAGIC_PHASE);      // BC40  INC $02B9
    RTS();                     // BC43  RTS
L_BC44:
    lda_imm(0x04);             // BC44  LDA #$04
    sta_abs(MOVE_SPEED + 1);   // BC46  STA $0375
    sta_abs(MOVE_SPEED_Y + 1); // BC49  STA $0377
    JSR(func_BCAF_b14);        // BC4C  JSR $BCAF
    BCS_OUT_BACK(0xBBF0);      // BC4F  BCS $BBF0
    JSR(func_BCFB_b14);        // BC51  JSR $BCFB
    BCS_OUT_BACK(0xBBF0);      // BC54  BCS $BBF0
    RTS();                     // BC56  RTS
}

// $BC5B: on hit, phase 11 counting up from 0.
void func_BC5B_b14() {
    ENTER(func_BC5B_b14);
    lda_imm(0x00);             // BC5B  LDA #$00
    sta_abs(MAGIC_PHASE);      // BC5D  STA $02B9
    lda_imm(0x0B);             // BC60  LDA #$0B
    sta_abs(MAGIC_KIND);       // BC62  STA $02B3
    RTS();                     // BC65  RTS
}

// ---------------------------------------------------------------------------
// $BC66, $BC74, $BC82: the 3, 2 and 4 pixel flights, each ended when the
// phase timer counts down to 0.
// ---------------------------------------------------------------------------
void func_BC66_b14() {
    ENTER(func_BC66_b14);
    JSR(func_BB45_b14);        // BC66  JSR $BB45
    dec_abs(MAGIC_PHASE);      // BC69  DEC $02B9
    BNE(L_BC73);               // BC6C  BNE $BC73
    lda_imm(0xFF);             // BC6E  LDA #$FF
    sta_abs(MAGIC_KIND);       // BC70  STA $02B3
L_BC73:
    RTS();                     // BC73  RTS
}

void func_BC74_b14() {
    ENTER(func_BC74_b14);
    JSR(func_BB7E_b14);        // BC74  JSR $BB7E
    dec_abs(MAGIC_PHASE);      // BC77  DEC $02B9
    BNE(L_BC81);               // BC7A  BNE $BC81
    lda_imm(0xFF);             // BC7C  LDA #$FF
    sta_abs(MAGIC_KIND);       // BC7E  STA $02B3
L_BC81:
    RTS();                     // BC81  RTS
}

void func_BC82_b14() {
    ENTER(func_BC82_b14);
    JSR(func_BB9C_b14);        // BC82  JSR $BB9C
    dec_abs(MAGIC_PHASE);      // BC85  DEC $02B9
    BNE(L_BC8F);               // BC88  BNE $BC8F
    lda_imm(0xFF);             // BC8A  LDA #$FF
    sta_abs(MAGIC_KIND);       // BC8C  STA $02B3
L_BC8F:
    RTS();                     // BC8F  RTS
}

// $BC90, $BC99: the projectile ends.
void func_BC90_b14() {
    ENTER(func_BC90_b14);
    lda_imm(0xFF);             // BC90  LDA #$FF
    sta_abs(MAGIC_KIND);       // BC92  STA $02B3
    RTS();                     // BC95  RTS
}

void func_BC99_b14() {
    ENTER(func_BC99_b14);
    lda_imm(0xFF);             // BC99  LDA #$FF
    sta_abs(MAGIC_KIND);       // BC9B  STA $02B3
    RTS();                     // BC9E  RTS
}

// $BC9F: counts the phase timer up and ends the projectile at $10.
void func_BC9F_b14() {
    ENTER(func_BC9F_b14);
    inc_abs(MAGIC_PHASE);      // BC9F  INC $02B9
    lda_abs(MAGIC_PHASE);      // BCA2  LDA $02B9
    cmp_imm(0x10);             // BCA5  CMP #$10
    BCC(L_BCAE);               // BCA7  BCC $BCAE
    lda_imm(0xFF);             // BCA9  LDA #$FF
    sta_abs(MAGIC_KIND);       // BCAB  STA $02B3
L_BCAE:
    RTS();                     // BCAE  RTS
}
