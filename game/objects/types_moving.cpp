// Object type code: the shot that flies to the screen edge.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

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
