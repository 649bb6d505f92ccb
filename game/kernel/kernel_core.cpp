// Frame synchronisation, joypad reading and the random byte.
//
// The rest of the kernel lives beside this file: kernel_core_reset.cpp
// (reset and set-up), kernel_core_nmi.cpp (NMI handler and PPU work),
// kernel_core_bank.cpp (MMC1 bank switching and its lock) and
// kernel_core_queue.cpp (the PPU transfer queue).
#include "game/kernel/kernel.h"
#include "runtime/translate.h"

// Wait for the next full NMI:
// CA25  A9 00     LDA #$00
// CA27  85 10     STA $10              nmi_ready
// CA29  A5 10     LDA $10
// CA2B  F0 FC     BEQ $CA29
// CA2D  60        RTS
void func_CA25() {
    ENTER(func_CA25);
    lda_imm(0x00);
    sta_zp(0x10);
L_CA29:
    lda_zp(0x10);
    BEQ_BACK(L_CA29);
    RTS();
}

// Wait until any NMI has counted a frame:
// CA2E  A5 1A     LDA $1A              frame_counter
// CA30  C5 1A     CMP $1A              <- func_CA30
// CA32  F0 FC     BEQ $CA30
// CA34  60        RTS
static void body_CA2E(uint16_t entry) {
    if (entry == 0xCA30) goto L_CA30;
    lda_zp(0x1A);
L_CA30:
    cmp_zp(0x1A);
    BEQ_BACK(L_CA30);
    RTS();
}

void func_CA2E() { ENTER(func_CA2E); body_CA2E(0xCA2E); }
void func_CA30() { ENTER(func_CA30); body_CA2E(0xCA30); }

// Read both controllers (from the NMI's full path only):
// CA35  A5 16     LDA $16
// CA37  85 18     STA $18              pad1_prev = pad1_held
// CA39  A9 01     LDA #$01
// CA3B  8D 16 40  STA $4016            strobe
// CA3E  A9 00     LDA #$00
// CA40  8D 16 40  STA $4016            latch both ports
// CA43  85 16     STA $16
// CA45  85 17     STA $17
// CA47  A2 08     LDX #$08
// CA49  AD 16 40  LDA $4016            <- func_CA49  port 1, eight bits
// CA4C  29 03     AND #$03             <- func_CA4C  D0 or D1
// CA4E  4A        LSR A
// CA4F  26 16     ROL $16
// CA51  05 16     ORA $16
// CA53  85 16     STA $16
// CA55  CA        DEX
// CA56  D0 F1     BNE $CA49
// CA58  A2 08     LDX #$08
// CA5A  AD 17 40  LDA $4017            <- func_CA5A  port 2, eight bits
// CA5D  29 01     AND #$01             D0 only
// CA5F  4A        LSR A                <- func_CA5F
// CA60  26 17     ROL $17              <- func_CA60
// CA62  CA        DEX
// CA63  D0 F5     BNE $CA5A
// CA65  A5 16     LDA $16              <- func_CA65
// CA67  45 18     EOR $18
// CA69  25 16     AND $16
// CA6B  85 19     STA $19              pad1_pressed
// CA6D  60        RTS
static void body_CA35(uint16_t entry) {
    switch (entry) {
    case 0xCA49: goto L_CA49;
    case 0xCA4C: goto L_CA4C;
    case 0xCA5A: goto L_CA5A;
    case 0xCA5F: goto L_CA5F;
    case 0xCA60: goto L_CA60;
    case 0xCA65: goto L_CA65;
    default: break;
    }
    lda_zp(0x16);
    sta_zp(0x18);
    lda_imm(0x01);
    sta_abs(0x4016);
    lda_imm(0x00);
    sta_abs(0x4016);
    sta_zp(0x16);
    sta_zp(0x17);
    ldx_imm(0x08);
L_CA49:
    lda_abs(0x4016);
L_CA4C:
    and_imm(0x03);
    lsr_acc();
    rol_zp(0x16);
    ora_zp(0x16);
    sta_zp(0x16);
    dex();
    BNE_BACK_ENTRY(entry <= 0xCA49, L_CA49, 0xCA49);
    ldx_imm(0x08);
L_CA5A:
    lda_abs(0x4017);
    and_imm(0x01);
L_CA5F:
    lsr_acc();
L_CA60:
    rol_zp(0x17);
    dex();
    BNE_BACK_ENTRY(entry <= 0xCA5A, L_CA5A, 0xCA5A);
L_CA65:
    lda_zp(0x16);
    eor_zp(0x18);
    and_zp(0x16);
    sta_zp(0x19);
    RTS();
}

void func_CA35() { ENTER(func_CA35); body_CA35(0xCA35); }
void func_CA49() { ENTER(func_CA49); body_CA35(0xCA49); }
void func_CA4C() { ENTER(func_CA4C); body_CA35(0xCA4C); }
void func_CA5A() { ENTER(func_CA5A); body_CA35(0xCA5A); }
void func_CA5F() { ENTER(func_CA5F); body_CA35(0xCA5F); }
void func_CA60() { ENTER(func_CA60); body_CA35(0xCA60); }
void func_CA65() { ENTER(func_CA65); body_CA35(0xCA65); }

// Random byte: the first page of the mapped bank, mixed with the buttons.
// CA6E  A6 DA     LDX $DA              random_index
// CA70  BD 00 80  LDA $8000,X
// CA73  45 16     EOR $16              pad1_held
// CA75  E6 DA     INC $DA
// CA77  60        RTS
void func_CA6E() {
    ENTER(func_CA6E);
    ldx_zp(0xDA);
    lda_absx(0x8000);
    eor_zp(0x16);
    inc_zp(0xDA);
    RTS();
}
