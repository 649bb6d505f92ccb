// MMC1 bank switching and its lock.
//
// The MMC1 takes each register serially: five stores, bit 0 first, into one
// shift register. The main-side switch $CC1A announces its five PRG stores
// in bank_switch_lock ($12) and redoes them when the lock shows that an NMI
// switched banks meanwhile; the NMI-side switch $CC85 bumps the lock and
// resets the mapper before its own stores when it finds a switch in
// progress. Every store stays its own instruction, so the NMI (which runs
// inside the charge of any instruction) can fall between any two of them.
#include "game/kernel/kernel.h"
#include "game/kernel/mmc1_regs.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Bank initialisation after reset:
void func_CBBF() {
    ENTER(func_CBBF);
    lda_imm(0x00);         // CBBF  LDA #$00
    sta_zp(BANK_SWITCH_LOCK);  // CBC1  STA $12      bank_switch_lock
    JSR(func_CBD0);        // CBC3  JSR $CBD0    mapper set-up
    ldx_imm(0x0E);         // CBC6  LDX #$0E
    stx_abs(CURRENT_PRG_BANK);  // CBC8  STX $0100    current_prg_bank
    stx_zp(SAVED_PRG_BANK);  // CBCB  STX $11      saved_prg_bank
    JMP(func_CC1A);        // CBCD  JMP $CC1A    map bank 14
}

// Mapper set-up: reset, control $0E, CHR banks 0 and 0.
//       (4A LSR A / 8D FF 9F STA $9FFF) x 4
//       (LSR A / STA $BFFF) x 4
static void body_CBD0(uint16_t entry) {
    if (entry == 0xCC0D) goto L_CC0D;
    lda_imm(0xFF);         // CBD0  LDA #$FF
    sta_abs(MMC1_PRG);       // CBD2  STA $FFFF    CHR bank 1
    lda_imm(0x0E);         // CBD5  LDA #$0E
    sta_abs(MMC1_CONTROL);       // CBD7  STA $9FFF    control, five stores
    lsr_acc();             // CBDA  LSR A
    sta_abs(MMC1_CONTROL);       // CBDB  STA $9FFF
    lsr_acc();             // CBDE  LSR A
    sta_abs(MMC1_CONTROL);       // CBDF  STA $9FFF
    lsr_acc();             // CBE2  LSR A
    sta_abs(MMC1_CONTROL);       // CBE3  STA $9FFF
    lsr_acc();             // CBE6  LSR A
    sta_abs(MMC1_CONTROL);       // CBE7  STA $9FFF
    lda_imm(0x00);         // CBEA  LDA #$00
    sta_abs(MMC1_CHR0);       // CBEC  STA $BFFF
    lsr_acc();             // CBEF  LSR A
    sta_abs(MMC1_CHR0);       // CBF0  STA $BFFF
    lsr_acc();             // CBF3  LSR A
    sta_abs(MMC1_CHR0);       // CBF4  STA $BFFF
    lsr_acc();             // CBF7  LSR A
    sta_abs(MMC1_CHR0);       // CBF8  STA $BFFF
    lsr_acc();             // CBFB  LSR A
    sta_abs(MMC1_CHR0);       // CBFC  STA $BFFF
    lda_imm(0x00);         // CBFF  LDA #$00
    sta_abs(MMC1_CHR1);       // CC01  STA $DFFF
    lsr_acc();             // CC04  LSR A
    sta_abs(MMC1_CHR1);       // CC05  STA $DFFF
    lsr_acc();             // CC08  LSR A
    sta_abs(MMC1_CHR1);       // CC09  STA $DFFF
    lsr_acc();             // CC0C  LSR A
L_CC0D:
    sta_abs(MMC1_CHR1);       // CC0D  STA $DFFF
    lsr_acc();             // CC10  LSR A
    sta_abs(MMC1_CHR1);       // CC11  STA $DFFF
    RTS();                 // CC14  RTS
}

void func_CBD0() { ENTER(func_CBD0); body_CBD0(0xCBD0); }
void func_CC0D() { ENTER(func_CC0D); body_CBD0(0xCC0D); }

// Main-side switch to bank X, with the save-and-switch entry $CC15 and the
// retry point $CC1D:
//       (LSR A / STA $FFFF) x 4
static void body_CC15(uint16_t entry) {
    switch (entry) {
    case 0xCC1A: goto L_CC1A;
    case 0xCC1D: goto L_CC1D;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);  // CC15  LDA $0100
    sta_zp(SAVED_PRG_BANK);  // CC18  STA $11      saved_prg_bank = current_prg_bank
L_CC1A:
    stx_abs(CURRENT_PRG_BANK);  // CC1A  STX $0100    current_prg_bank = X
L_CC1D:
    lda_imm(0x01);         // CC1D  LDA #$01     retry point
    sta_zp(BANK_SWITCH_LOCK);  // CC1F  STA $12      lock = 1
    txa();                 // CC21  TXA
    sta_abs(MMC1_PRG);       // CC22  STA $FFFF    PRG register, five stores
    lsr_acc();             // CC25  LSR A
    sta_abs(MMC1_PRG);       // CC26  STA $FFFF
    lsr_acc();             // CC29  LSR A
    sta_abs(MMC1_PRG);       // CC2A  STA $FFFF
    lsr_acc();             // CC2D  LSR A
    sta_abs(MMC1_PRG);       // CC2E  STA $FFFF
    lsr_acc();             // CC31  LSR A
    sta_abs(MMC1_PRG);       // CC32  STA $FFFF
    lda_zp(BANK_SWITCH_LOCK);  // CC35  LDA $12
    cmp_imm(0x01);         // CC37  CMP #$01
    BEQ(L_CC82);           // CC39  BEQ $CC82
    lda_imm(0xFF);         // CC3B  LDA #$FF
    sta_abs(MMC1_PRG);       // CC3D  STA $FFFF
    lda_imm(0x0E);         // CC40  LDA #$0E
    sta_abs(MMC1_CONTROL);       // CC42  STA $9FFF
    lsr_acc();             // CC45  LSR A
    sta_abs(MMC1_CONTROL);       // CC46  STA $9FFF
    lsr_acc();             // CC49  LSR A
    sta_abs(MMC1_CONTROL);       // CC4A  STA $9FFF
    lsr_acc();             // CC4D  LSR A
    sta_abs(MMC1_CONTROL);       // CC4E  STA $9FFF
    lsr_acc();             // CC51  LSR A
    sta_abs(MMC1_CONTROL);       // CC52  STA $9FFF
    lda_imm(0x00);         // CC55  LDA #$00
    sta_abs(MMC1_CHR0);       // CC57  STA $BFFF
    lsr_acc();             // CC5A  LSR A
    sta_abs(MMC1_CHR0);       // CC5B  STA $BFFF
    lsr_acc();             // CC5E  LSR A
    sta_abs(MMC1_CHR0);       // CC5F  STA $BFFF
    lsr_acc();             // CC62  LSR A
    sta_abs(MMC1_CHR0);       // CC63  STA $BFFF
    lsr_acc();             // CC66  LSR A
    sta_abs(MMC1_CHR0);       // CC67  STA $BFFF
    lda_imm(0x00);         // CC6A  LDA #$00
    sta_abs(MMC1_CHR1);       // CC6C  STA $DFFF
    lsr_acc();             // CC6F  LSR A
    sta_abs(MMC1_CHR1);       // CC70  STA $DFFF
    lsr_acc();             // CC73  LSR A
    sta_abs(MMC1_CHR1);       // CC74  STA $DFFF
    lsr_acc();             // CC77  LSR A
    sta_abs(MMC1_CHR1);       // CC78  STA $DFFF
    lsr_acc();             // CC7B  LSR A
    sta_abs(MMC1_CHR1);       // CC7C  STA $DFFF
    JMP_LOCAL(L_CC1D);     // CC7F  JMP $CC1D
L_CC82:
    dec_zp(BANK_SWITCH_LOCK);  // CC82  DEC $12
    RTS();                 // CC84  RTS
}

void func_CC15() { ENTER(func_CC15); body_CC15(0xCC15); }
void func_CC1A() { ENTER(func_CC1A); body_CC15(0xCC1A); }
void func_CC1D() { ENTER(func_CC1D); body_CC15(0xCC1D); }

// NMI-side switch to bank X:
static void body_CC85(uint16_t entry) {
    switch (entry) {
    case 0xCC9D: goto L_CC9D;
    case 0xCCB1: goto L_CCB1;
    case 0xCCB2: goto L_CCB2;
    case 0xCCB9: goto L_CCB9;
    case 0xCCBA: goto L_CCBA;
    case 0xCCBD: goto L_CCBD;
    case 0xCCE6: goto L_CCE6;
    default: break;
    }
    stx_abs(CURRENT_PRG_BANK);  // CC85  STX $0100    current_prg_bank = X
    lda_zp(BANK_SWITCH_LOCK);  // CC88  LDA $12
    BEQ(L_CCD2);           // CC8A  BEQ $CCD2    no main-side switch in progress
    inc_zp(BANK_SWITCH_LOCK);  // CC8C  INC $12      tell it that it was interrupted
    lda_imm(0xFF);         // CC8E  LDA #$FF
    sta_abs(MMC1_PRG);       // CC90  STA $FFFF    mapper reset: drops its partial bits
    lda_imm(0x0E);         // CC93  LDA #$0E
    sta_abs(MMC1_CONTROL);       // CC95  STA $9FFF    control
    lsr_acc();             // CC98  LSR A
    sta_abs(MMC1_CONTROL);       // CC99  STA $9FFF
    lsr_acc();             // CC9C  LSR A
L_CC9D:
    sta_abs(MMC1_CONTROL);       // CC9D  STA $9FFF
    lsr_acc();             // CCA0  LSR A
    sta_abs(MMC1_CONTROL);       // CCA1  STA $9FFF
    lsr_acc();             // CCA4  LSR A
    sta_abs(MMC1_CONTROL);       // CCA5  STA $9FFF
    lda_imm(0x00);         // CCA8  LDA #$00
    sta_abs(MMC1_CHR0);       // CCAA  STA $BFFF    CHR bank 0
    lsr_acc();             // CCAD  LSR A
    sta_abs(MMC1_CHR0);       // CCAE  STA $BFFF
L_CCB1:
    lsr_acc();             // CCB1  LSR A
L_CCB2:
    sta_abs(MMC1_CHR0);       // CCB2  STA $BFFF
    lsr_acc();             // CCB5  LSR A
    sta_abs(MMC1_CHR0);       // CCB6  STA $BFFF
L_CCB9:
    lsr_acc();             // CCB9  LSR A
L_CCBA:
    sta_abs(MMC1_CHR0);       // CCBA  STA $BFFF
L_CCBD:
    lda_imm(0x00);         // CCBD  LDA #$00
    sta_abs(MMC1_CHR1);       // CCBF  STA $DFFF    CHR bank 1, five stores
    lsr_acc();             // CCC2  LSR A
    sta_abs(MMC1_CHR1);       // CCC3  STA $DFFF
    lsr_acc();             // CCC6  LSR A
    sta_abs(MMC1_CHR1);       // CCC7  STA $DFFF
    lsr_acc();             // CCCA  LSR A
    sta_abs(MMC1_CHR1);       // CCCB  STA $DFFF
    lsr_acc();             // CCCE  LSR A
    sta_abs(MMC1_CHR1);       // CCCF  STA $DFFF
L_CCD2:
    txa();                 // CCD2  TXA
    sta_abs(MMC1_PRG);       // CCD3  STA $FFFF
    lsr_acc();             // CCD6  LSR A
    sta_abs(MMC1_PRG);       // CCD7  STA $FFFF
    lsr_acc();             // CCDA  LSR A
    sta_abs(MMC1_PRG);       // CCDB  STA $FFFF
    lsr_acc();             // CCDE  LSR A
    sta_abs(MMC1_PRG);       // CCDF  STA $FFFF
    lsr_acc();             // CCE2  LSR A
    sta_abs(MMC1_PRG);       // CCE3  STA $FFFF
L_CCE6:
    RTS();                 // CCE6  RTS
}

void func_CC85() { ENTER(func_CC85); body_CC85(0xCC85); }
void func_CC9D() { ENTER(func_CC9D); body_CC85(0xCC9D); }
void func_CCB1() { ENTER(func_CCB1); body_CC85(0xCCB1); }
void func_CCB2() { ENTER(func_CCB2); body_CC85(0xCCB2); }
void func_CCB9() { ENTER(func_CCB9); body_CC85(0xCCB9); }
void func_CCBA() { ENTER(func_CCBA); body_CC85(0xCCBA); }
void func_CCBD() { ENTER(func_CCBD); body_CC85(0xCCBD); }
void func_CCE6() { ENTER(func_CCE6); body_CC85(0xCCE6); }

// Restore the saved bank:
void func_CCE7() {
    ENTER(func_CCE7);
    ldx_zp(SAVED_PRG_BANK);  // CCE7  LDX $11      saved_prg_bank
    JMP(func_CC1A);        // CCE9  JMP $CC1A
}
