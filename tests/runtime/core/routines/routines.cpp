// Test-only translated routines (their 6502 form is in the comments).
#include "tests/runtime/core/routines/routines.h"

#include "game/far_call.h"
#include "runtime/translate.h"

namespace tst {


void func_8000_b5() { ENTER(func_8000_b5); ldx_imm(1); stx_zp(0x40); RTS(); }
void func_8000_b14() { ENTER(func_8000_b14); ldx_imm(2); stx_zp(0x40); RTS(); }
void func_8003_b5() { ENTER(func_8003_b5); ldx_imm(3); stx_zp(0x40); RTS(); }
void func_8003_b14() { ENTER(func_8003_b14); ldx_imm(4); stx_zp(0x40); RTS(); }
void func_8009_b5() { ENTER(func_8009_b5); ldx_imm(5); stx_zp(0x40); RTS(); }
void func_8242_b12() { ENTER(func_8242_b12); ldx_imm(6); stx_zp(0x40); RTS(); }
void func_A9F1_b12() { ENTER(func_A9F1_b12); ldx_imm(7); stx_zp(0x40); RTS(); }
void func_A9F1_b14() { ENTER(func_A9F1_b14); ldx_imm(8); stx_zp(0x40); RTS(); }
void func_B7AE_b14() { ENTER(func_B7AE_b14); ldx_imm(9); stx_zp(0x40); RTS(); }
void func_C999() { ENTER(func_C999); ldx_imm(10); stx_zp(0x40); RTS(); }
void func_8123_b14() { ENTER(func_8123_b14); ldx_imm(11); stx_zp(0x40); RTS(); }
void func_C123() { ENTER(func_C123); ldx_imm(12); stx_zp(0x40); RTS(); }

// C200  LDA #$00
// C202  INC $50        <- entry
// C204  DEX            <- entry
// C205  BNE $C202
// C207  RTS
static void body_C200(int entry) {
    switch (entry) {
    case 1: goto L_C202;
    case 2: goto L_C204;
    default: break;
    }
    lda_imm(0x00);
L_C202:
    inc_zp(0x50);
L_C204:
    dex();
    BNE_BACK_ENTRY(entry < 2, L_C202, 0xC202);
    RTS();
}
void func_C200() { ENTER(func_C200); body_C200(0); }
void func_C202() { ENTER(func_C202); body_C200(1); }
void func_C204() { ENTER(func_C204); body_C200(2); }

// C300  ASL A
// C301  TAY
// C302  LDA $C701,Y
// C305  PHA
// C306  LDA $C700,Y
// C309  PHA
// C30A  RTS
void func_C300() {
    ENTER(func_C300);
    asl_acc();
    tay();
    lda_absy(0xC701);
    pha();
    lda_absy(0xC700);
    pha();
    RTS_TABLE();
}

// C310  LDA #$31 / STA $40 / RTS     C320  LDA #$32 / STA $40 / RTS
void func_C310() { ENTER(func_C310); lda_imm(0x31); sta_zp(0x40); RTS(); }
void func_C320() { ENTER(func_C320); lda_imm(0x32); sta_zp(0x40); RTS(); }

// C400  LDA #$C4
// C402  PHA
// C403  LDA #$09
// C405  PHA
// C406  JMP $C310      (its RTS lands at $C40A)
// C409  NOP
// C40A  LDA #$77
// C40C  STA $41
// C40E  RTS
void func_C400() {
    ENTER(func_C400);
    lda_imm(0xC4);
    pha();
    lda_imm(0x09);
    pha();
    JMP_PUSHED_RET(func_C310, L_C40A);
    nop();
L_C40A:
    lda_imm(0x77);
    sta_zp(0x41);
    RTS();
}

// C500  LDA #$00
// C502  STA $10
// C504  LDA $10
// C506  BEQ $C504
// C508  RTS
void func_C500() {
    ENTER(func_C500);
    lda_imm(0x00);
    sta_zp(0x10);
L_C504:
    lda_zp(0x10);
    BEQ_BACK(L_C504);
    RTS();
}

// C9D0  INC $10 / RTI
void func_C9D0() {
    ENTER(func_C9D0);
    inc_zp(0x10);
    RTI();
}

// C600  JMP ($02FF)
void func_C600() {
    ENTER(func_C600);
    JMP_IND(0x02FF);
}

// C800  far call bank 12 $8500
// C806  STA $43
// C808  STX $44
// C80A  STY $45
// C80C  RTS
void func_C800() {
    ENTER(func_C800);
    FAR_CALL(12, func_8500_b12);
    sta_zp(0x43);
    stx_zp(0x44);
    sty_zp(0x45);
    RTS();
}

// 8500  LDA $8000    (bank-identifying byte)
// 8503  STA $42
// 8505  LDA #$80
// 8507  LDY #$33
// 8509  RTS
void func_8500_b12() {
    ENTER(func_8500_b12);
    lda_abs(0x8000);
    sta_zp(0x42);
    lda_imm(0x80);
    ldy_imm(0x33);
    RTS();
}

// CC1A  STX $0100 / TXA / STA $E000 / (LSR A / STA $E000) x 4 / RTS
void func_CC1A() {
    ENTER(func_CC1A);
    stx_abs(0x0100);
    txa();
    sta_abs(0xE000);
    lsr_acc();
    sta_abs(0xE000);
    lsr_acc();
    sta_abs(0xE000);
    lsr_acc();
    sta_abs(0xE000);
    lsr_acc();
    sta_abs(0xE000);
    RTS();
}

// C900  JSR $C310
// C903  JMP $C320
void func_C900() {
    ENTER(func_C900);
    JSR(func_C310);
    JMP(func_C320);
}

// C0F0  BRK
void func_C0F0() {
    ENTER(func_C0F0);
    BRK(0xC0F0);
}

}  // namespace tst
