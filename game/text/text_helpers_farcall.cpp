// The far-call trampoline, bank 15 $F859-$F89D.
//
// A far call in the 6502 code is JSR $F859 followed by a bank byte and the
// target address minus one. Translated routines carry every such call out
// inline (FAR_CALL), so this routine runs only when something dispatches to
// its address. It does what the 6502 code does up to its RTS: A, X and Y
// saved at far_save, the call's return address pulled into $EC/$ED, the
// address of the site's last inline byte pushed back, the mapped bank
// pushed, the site's bank mapped, the return tail $F8C5 and the target
// address minus one pushed, the registers reloaded. Its own return is a
// plain one: it enters no target, and the bytes it pushed stay on the
// stack (five more than on entry).
//
// RAM: $DE-$E0 far_save, $EC-$EF work bytes, $0100 current_prg_bank.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

static void body_F859(uint16_t entry) {
    if (entry == 0xF860) goto L_F860;
    sta_zp(FAR_SAVE);                   // F859  STA $DE
    stx_zp(FAR_SAVE + 1);               // F85B  STX $DF
    sty_zp(FAR_SAVE + 2);               // F85D  STY $E0
    pla();                              // F85F  PLA
L_F860:
    sta_zp(ARGS);                       // F860  STA $EC      return address
    pla();                              // F862  PLA
    sta_zp(ARGS + 1);                   // F863  STA $ED
    tax();                              // F865  TAX
    lda_zp(ARGS);                       // F866  LDA $EC
    clc();                              // F868  CLC
    adc_imm(0x03);                      // F869  ADC #$03
    sta_zp(ARGS + 2);                   // F86B  STA $EE
    BCC(L_F870);                        // F86D  BCC $F870
    inx();                              // F86F  INX
L_F870:
    txa();                              // F870  TXA
    pha();                              // F871  PHA          past the inline bytes
    lda_zp(ARGS + 2);                   // F872  LDA $EE
    pha();                              // F874  PHA
    lda_abs(CURRENT_PRG_BANK);          // F875  LDA $0100
    pha();                              // F878  PHA          the caller's bank
    ldy_imm(0x03);                      // F879  LDY #$03
    lda_indy(ARGS);                     // F87B  LDA ($EC),Y  target - 1, high
    sta_zp(ARGS + 3);                   // F87D  STA $EF
    dey();                              // F87F  DEY
    lda_indy(ARGS);                     // F880  LDA ($EC),Y  low
    sta_zp(ARGS + 2);                   // F882  STA $EE
    dey();                              // F884  DEY
    lda_indy(ARGS);                     // F885  LDA ($EC),Y  bank
    tax();                              // F887  TAX
    JSR(func_CC1A);                     // F888  JSR $CC1A
    lda_imm(0xF8);                      // F88B  LDA #$F8
    pha();                              // F88D  PHA          return tail $F8C6
    lda_imm(0xC5);                      // F88E  LDA #$C5
    pha();                              // F890  PHA
    lda_zp(ARGS + 3);                   // F891  LDA $EF
    pha();                              // F893  PHA          the target
    lda_zp(ARGS + 2);                   // F894  LDA $EE
    pha();                              // F896  PHA
    lda_zp(FAR_SAVE);                   // F897  LDA $DE
    ldx_zp(FAR_SAVE + 1);               // F899  LDX $DF
    ldy_zp(FAR_SAVE + 2);               // F89B  LDY $E0
    RTS();                              // F89D  RTS
}

void func_F859() { ENTER(func_F859); body_F859(0xF859); }
void func_F860() { ENTER(func_F860); body_F859(0xF860); }
