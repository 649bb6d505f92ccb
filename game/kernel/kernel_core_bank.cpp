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
#include "runtime/translate.h"

// Bank initialisation after reset:
// CBBF  A9 00     LDA #$00
// CBC1  85 12     STA $12              bank_switch_lock
// CBC3  20 D0 CB  JSR $CBD0            mapper set-up
// CBC6  A2 0E     LDX #$0E
// CBC8  8E 00 01  STX $0100            current_prg_bank
// CBCB  86 11     STX $11              saved_prg_bank
// CBCD  4C 1A CC  JMP $CC1A            map bank 14
void func_CBBF() {
    ENTER(func_CBBF);
    lda_imm(0x00);
    sta_zp(0x12);
    JSR(func_CBD0);
    ldx_imm(0x0E);
    stx_abs(0x0100);
    stx_zp(0x11);
    JMP(func_CC1A);
}

// Mapper set-up: reset, control $0E, CHR banks 0 and 0.
// CBD0  A9 FF     LDA #$FF
// CBD2  8D FF FF  STA $FFFF            mapper reset
// CBD5  A9 0E     LDA #$0E
// CBD7  8D FF 9F  STA $9FFF            control, five stores
//       (4A LSR A / 8D FF 9F STA $9FFF) x 4
// CBEA  A9 00     LDA #$00
// CBEC  8D FF BF  STA $BFFF            CHR bank 0
//       (LSR A / STA $BFFF) x 4
// CBFF  A9 00     LDA #$00
// CC01  8D FF DF  STA $DFFF            CHR bank 1
// CC04  4A        LSR A
// CC05  8D FF DF  STA $DFFF
// CC08  4A        LSR A
// CC09  8D FF DF  STA $DFFF
// CC0C  4A        LSR A
// CC0D  8D FF DF  STA $DFFF            <- func_CC0D
// CC10  4A        LSR A
// CC11  8D FF DF  STA $DFFF
// CC14  60        RTS
static void body_CBD0(uint16_t entry) {
    if (entry == 0xCC0D) goto L_CC0D;
    lda_imm(0xFF);
    sta_abs(0xFFFF);
    lda_imm(0x0E);
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lda_imm(0x00);
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lda_imm(0x00);
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
L_CC0D:
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    RTS();
}

void func_CBD0() { ENTER(func_CBD0); body_CBD0(0xCBD0); }
void func_CC0D() { ENTER(func_CC0D); body_CBD0(0xCC0D); }

// Main-side switch to bank X, with the save-and-switch entry $CC15 and the
// retry point $CC1D:
// CC15  AD 00 01  LDA $0100
// CC18  85 11     STA $11              saved_prg_bank = current_prg_bank
// CC1A  8E 00 01  STX $0100            <- func_CC1A  current_prg_bank = X
// CC1D  A9 01     LDA #$01             <- func_CC1D  retry point
// CC1F  85 12     STA $12              lock = 1
// CC21  8A        TXA
// CC22  8D FF FF  STA $FFFF            PRG register, five stores
//       (LSR A / STA $FFFF) x 4
// CC35  A5 12     LDA $12
// CC37  C9 01     CMP #$01
// CC39  F0 47     BEQ $CC82            undisturbed
// CC3B  A9 FF     LDA #$FF
// CC3D  8D FF FF  STA $FFFF            mapper reset
// CC40  A9 0E     LDA #$0E
// CC42  8D FF 9F  STA $9FFF            control, five stores
// CC55  A9 00     LDA #$00
// CC57  8D FF BF  STA $BFFF            CHR bank 0, five stores
// CC6A  A9 00     LDA #$00
// CC6C  8D FF DF  STA $DFFF            CHR bank 1, five stores
// CC7F  4C 1D CC  JMP $CC1D            try again
// CC82  C6 12     DEC $12              lock 1 -> 0
// CC84  60        RTS
static void body_CC15(uint16_t entry) {
    switch (entry) {
    case 0xCC1A: goto L_CC1A;
    case 0xCC1D: goto L_CC1D;
    default: break;
    }
    lda_abs(0x0100);
    sta_zp(0x11);
L_CC1A:
    stx_abs(0x0100);
L_CC1D:
    lda_imm(0x01);
    sta_zp(0x12);
    txa();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lda_zp(0x12);
    cmp_imm(0x01);
    BEQ(L_CC82);
    lda_imm(0xFF);
    sta_abs(0xFFFF);
    lda_imm(0x0E);
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lda_imm(0x00);
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
    lda_imm(0x00);
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    JMP_LOCAL(L_CC1D);
L_CC82:
    dec_zp(0x12);
    RTS();
}

void func_CC15() { ENTER(func_CC15); body_CC15(0xCC15); }
void func_CC1A() { ENTER(func_CC1A); body_CC15(0xCC1A); }
void func_CC1D() { ENTER(func_CC1D); body_CC15(0xCC1D); }

// NMI-side switch to bank X:
// CC85  8E 00 01  STX $0100            current_prg_bank = X
// CC88  A5 12     LDA $12
// CC8A  F0 46     BEQ $CCD2            no main-side switch in progress
// CC8C  E6 12     INC $12              tell it that it was interrupted
// CC8E  A9 FF     LDA #$FF
// CC90  8D FF FF  STA $FFFF            mapper reset: drops its partial bits
// CC93  A9 0E     LDA #$0E
// CC95  8D FF 9F  STA $9FFF            control
// CC98  4A        LSR A
// CC99  8D FF 9F  STA $9FFF
// CC9C  4A        LSR A
// CC9D  8D FF 9F  STA $9FFF            <- func_CC9D
// CCA0  4A        LSR A
// CCA1  8D FF 9F  STA $9FFF
// CCA4  4A        LSR A
// CCA5  8D FF 9F  STA $9FFF
// CCA8  A9 00     LDA #$00
// CCAA  8D FF BF  STA $BFFF            CHR bank 0
// CCAD  4A        LSR A
// CCAE  8D FF BF  STA $BFFF
// CCB1  4A        LSR A                <- func_CCB1
// CCB2  8D FF BF  STA $BFFF            <- func_CCB2
// CCB5  4A        LSR A
// CCB6  8D FF BF  STA $BFFF
// CCB9  4A        LSR A                <- func_CCB9
// CCBA  8D FF BF  STA $BFFF            <- func_CCBA
// CCBD  A9 00     LDA #$00             <- func_CCBD
// CCBF  8D FF DF  STA $DFFF            CHR bank 1, five stores
// CCD2  8A        TXA
// CCD3  8D FF FF  STA $FFFF            PRG register, five stores
// CCE6  60        RTS                  <- func_CCE6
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
    stx_abs(0x0100);
    lda_zp(0x12);
    BEQ(L_CCD2);
    inc_zp(0x12);
    lda_imm(0xFF);
    sta_abs(0xFFFF);
    lda_imm(0x0E);
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
L_CC9D:
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lsr_acc();
    sta_abs(0x9FFF);
    lda_imm(0x00);
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
L_CCB1:
    lsr_acc();
L_CCB2:
    sta_abs(0xBFFF);
    lsr_acc();
    sta_abs(0xBFFF);
L_CCB9:
    lsr_acc();
L_CCBA:
    sta_abs(0xBFFF);
L_CCBD:
    lda_imm(0x00);
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
    lsr_acc();
    sta_abs(0xDFFF);
L_CCD2:
    txa();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
    lsr_acc();
    sta_abs(0xFFFF);
L_CCE6:
    RTS();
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
// CCE7  A6 11     LDX $11              saved_prg_bank
// CCE9  4C 1A CC  JMP $CC1A
void func_CCE7() {
    ENTER(func_CCE7);
    ldx_zp(0x11);
    JMP(func_CC1A);
}
