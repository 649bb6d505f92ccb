// Frame synchronisation, joypad reading and the random byte.
//
// The rest of the kernel lives beside this file: kernel_core_reset.cpp
// (reset and set-up), kernel_core_nmi.cpp (NMI handler and PPU work),
// kernel_core_bank.cpp (MMC1 bank switching and its lock) and
// kernel_core_queue.cpp (the PPU transfer queue).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// The first page of the mapped bank, the source of the random bytes.
constexpr uint16_t RANDOM_PAGE = 0x8000;

// Wait for the next full NMI:
void func_CA25() {
    ENTER(func_CA25);
    lda_imm(0x00);         // CA25  LDA #$00
    sta_zp(NMI_READY);     // CA27  STA $10      nmi_ready
L_CA29:
    lda_zp(NMI_READY);     // CA29  LDA $10
    BEQ_BACK(L_CA29);      // CA2B  BEQ $CA29
    RTS();                 // CA2D  RTS
}

// Wait until any NMI has counted a frame:
static void body_CA2E(uint16_t entry) {
    if (entry == 0xCA30) goto L_CA30;
    lda_zp(FRAME_COUNTER);  // CA2E  LDA $1A      frame_counter
L_CA30:
    cmp_zp(FRAME_COUNTER);  // CA30  CMP $1A
    BEQ_BACK(L_CA30);      // CA32  BEQ $CA30
    RTS();                 // CA34  RTS
}

void func_CA2E() { ENTER(func_CA2E); body_CA2E(0xCA2E); }
void func_CA30() { ENTER(func_CA30); body_CA2E(0xCA30); }

// Read both controllers (from the NMI's full path only):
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
    lda_zp(PAD1_HELD);     // CA35  LDA $16
    sta_zp(PAD1_PREV);     // CA37  STA $18      pad1_prev = pad1_held
    lda_imm(0x01);         // CA39  LDA #$01
    sta_abs(JOY1);         // CA3B  STA $4016    strobe
    lda_imm(0x00);         // CA3E  LDA #$00
    sta_abs(JOY1);         // CA40  STA $4016    latch both ports
    sta_zp(PAD1_HELD);     // CA43  STA $16
    sta_zp(PAD2_HELD);     // CA45  STA $17
    ldx_imm(0x08);         // CA47  LDX #$08
L_CA49:
    lda_abs(JOY1);         // CA49  LDA $4016    port 1, eight bits
L_CA4C:
    and_imm(0x03);         // CA4C  AND #$03     D0 or D1
    lsr_acc();             // CA4E  LSR A
    rol_zp(PAD1_HELD);     // CA4F  ROL $16
    ora_zp(PAD1_HELD);     // CA51  ORA $16
    sta_zp(PAD1_HELD);     // CA53  STA $16
    dex();                 // CA55  DEX
    BNE_BACK_ENTRY(entry <= 0xCA49, L_CA49, 0xCA49);  // CA56  BNE $CA49
    ldx_imm(0x08);         // CA58  LDX #$08
L_CA5A:
    lda_abs(JOY2);         // CA5A  LDA $4017    port 2, eight bits
    and_imm(0x01);         // CA5D  AND #$01     D0 only
L_CA5F:
    lsr_acc();             // CA5F  LSR A
L_CA60:
    rol_zp(PAD2_HELD);     // CA60  ROL $17
    dex();                 // CA62  DEX
    BNE_BACK_ENTRY(entry <= 0xCA5A, L_CA5A, 0xCA5A);  // CA63  BNE $CA5A
L_CA65:
    lda_zp(PAD1_HELD);     // CA65  LDA $16
    eor_zp(PAD1_PREV);     // CA67  EOR $18
    and_zp(PAD1_HELD);     // CA69  AND $16
    sta_zp(PAD1_PRESSED);  // CA6B  STA $19      pad1_pressed
    RTS();                 // CA6D  RTS
}

void func_CA35() { ENTER(func_CA35); body_CA35(0xCA35); }
void func_CA49() { ENTER(func_CA49); body_CA35(0xCA49); }
void func_CA4C() { ENTER(func_CA4C); body_CA35(0xCA4C); }
void func_CA5A() { ENTER(func_CA5A); body_CA35(0xCA5A); }
void func_CA5F() { ENTER(func_CA5F); body_CA35(0xCA5F); }
void func_CA60() { ENTER(func_CA60); body_CA35(0xCA60); }
void func_CA65() { ENTER(func_CA65); body_CA35(0xCA65); }

// Random byte: the first page of the mapped bank, mixed with the buttons.
void func_CA6E() {
    ENTER(func_CA6E);
    ldx_zp(RANDOM_INDEX);  // CA6E  LDX $DA      random_index
    lda_absx(RANDOM_PAGE);  // CA70  LDA $8000,X
    eor_zp(PAD1_HELD);     // CA73  EOR $16      pad1_held
    inc_zp(RANDOM_INDEX);  // CA75  INC $DA
    RTS();                 // CA77  RTS
}
