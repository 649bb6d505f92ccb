// Metasprite-at and the direct PPU fills, bank 15 $FCA7-$FCCC.
//
// $FCA7 draws metasprite A of set 0 at (X, Y) unflipped. $FCB2 writes A to
// the PPU data port Y times (0 = 256); $FCB9 clears nametable 0 and its
// attribute table ($2000-$23FF). The fills run with rendering off and the
// PPU address step 1.
//
// RAM: $27 sprite_x, $28 sprite_y, $29 sprite_attr.
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

static void body_FCA7(uint16_t entry) {
    if (entry == 0xFCA9) goto L_FCA9;
    stx_zp(SPRITE_X);                   // FCA7  STX $27
L_FCA9:
    sty_zp(SPRITE_Y);                   // FCA9  STY $28
    ldx_imm(0x00);                      // FCAB  LDX #$00
    stx_zp(SPRITE_ATTR);                // FCAD  STX $29
    JMP(func_F057);                     // FCAF  JMP $F057
}

void func_FCA7() { ENTER(func_FCA7); body_FCA7(0xFCA7); }
void func_FCA9() { ENTER(func_FCA9); body_FCA7(0xFCA9); }

void func_FCB2() {
    ENTER(func_FCB2);
L_FCB2:
    sta_abs(PPUDATA);                   // FCB2  STA $2007
    dey();                              // FCB5  DEY
    BNE_BACK(L_FCB2);                   // FCB6  BNE $FCB2
    RTS();                              // FCB8  RTS
}

static void body_FCB9(uint16_t entry) {
    switch (entry) {
    case 0xFCC0: goto L_FCC0;
    case 0xFCC6: goto L_FCC6;
    case 0xFCC9: goto L_FCC9;
    case 0xFCCA: goto L_FCCA;
    default: break;
    }
    lda_imm(0x20);                      // FCB9  LDA #$20
    sta_abs(PPUADDR);                   // FCBB  STA $2006
    lda_imm(0x00);                      // FCBE  LDA #$00
L_FCC0:
    sta_abs(PPUADDR);                   // FCC0  STA $2006
    tay();                              // FCC3  TAY
    ldx_imm(0x04);                      // FCC4  LDX #$04
L_FCC6:
    JSR(func_FCB2);                     // FCC6  JSR $FCB2    256 bytes
L_FCC9:
    dex();                              // FCC9  DEX
L_FCCA:
    BNE_BACK_ENTRY(entry <= 0xFCC6, L_FCC6, 0xFCC6);  // FCCA  BNE $FCC6
    RTS();                              // FCCC  RTS
}

void func_FCB9() { ENTER(func_FCB9); body_FCB9(0xFCB9); }
void func_FCC0() { ENTER(func_FCC0); body_FCB9(0xFCC0); }
void func_FCC6() { ENTER(func_FCC6); body_FCB9(0xFCC6); }
void func_FCC9() { ENTER(func_FCC9); body_FCB9(0xFCC9); }
void func_FCCA() { ENTER(func_FCCA); body_FCB9(0xFCCA); }
