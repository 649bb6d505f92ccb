// Title loop, bank 15: the title screen and its menu until Start, then a
// new game (after the opening) or a continue (after the mantra screen).
// Never returns. $FC6E is the head of the per-frame loop.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "game/far_call.h"
#include "game/wait_place.h"
#include "runtime/translate.h"

static void body_FC65(uint16_t entry) {
    if (entry == 0xFC6E) goto L_FC6E;
    ldx_imm(0xFF);                      // FC65  LDX #$FF
    txs();                              // FC67  TXS
    FAR_CALL(12, func_9E21_b12);        // FC68  JSR $F859 .db 12 .dw $9E20  title set-up
L_FC6E:
    JSR_PLACE(func_CA25, WAIT_TITLE);   // FC6E  JSR $CA25
    JSR(func_CB4F);                     // FC71  JSR $CB4F
    FAR_CALL(12, func_9F44_b12);        // FC74  JSR $F859 .db 12 .dw $9F43  title menu
    lda_zp(PAD1_PRESSED);               // FC7A  LDA $19
    and_imm(0x10);                      // FC7C  AND #$10
    BEQ_BACK(L_FC6E);                   // FC7E  BEQ $FC6E
    lda_imm(0x08);                      // FC80  LDA #$08
    sta_zp(MUSIC_REQUEST);              // FC82  STA $FA
    lda_abs(TITLE_CURSOR);              // FC84  LDA $0687
    BNE(L_FC98);                        // FC87  BNE $FC98
    FAR_CALL(12, func_A79A_b12);        // FC89  JSR $F859 .db 12 .dw $A799  opening
    FAR_CALL(12, func_9570_b12);        // FC8F  JSR $F859 .db 12 .dw $956F  progress cleared
    JMP(func_DB26);                     // FC95  JMP $DB26
L_FC98:
    FAR_CALL(12, func_909D_b12);        // FC98  JSR $F859 .db 12 .dw $909C  mantra screen
    FAR_CALL(12, func_95B1_b12);        // FC9E  JSR $F859 .db 12 .dw $95B0  progress applied
    JMP(func_DB0A);                     // FCA4  JMP $DB0A
}

void func_FC65() { ENTER(func_FC65); body_FC65(0xFC65); }
void func_FC6E() { ENTER(func_FC6E); body_FC65(0xFC6E); }
