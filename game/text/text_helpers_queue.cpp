// Shifts, the cell-to-nametable address, xfer_addr adders and the transfer
// queue appenders, bank 15 $F785-$F790 and $F804-$F858, with the 8-byte
// appender $F63E.
//
// A producer sets xfer_addr, opens a record with the kernel's $CFDC (first
// byte in A, X = the first data index on return), stores its data at
// xfer_queue + X and publishes the record by storing the final X into
// xfer_queue_wr. $F845 stores one byte; $F842 one byte from ($EC),Y; $F839
// repeats A (Y - 2 times, between the corners of a window frame row);
// $F84A opens, fills and publishes a whole record; $F63E appends 8 bytes.
//
// RAM: $0D scroll_nt, $20 xfer_queue_wr, $E8/$E9 xfer_addr, $EA cell_col,
// $EB cell_row, $EC/$ED source pointer, $020A window_size, $0500 the queue.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// ---------------------------------------------------------------------------
// $F785: A >> 5 ($F786: A >> 4). $F78B: A << 5 ($F78C: << 4, $F78D: << 3).
// ---------------------------------------------------------------------------
static void body_F785(uint16_t entry) {
    if (entry == 0xF786) goto L_F786;
    lsr_acc();                          // F785  LSR A
L_F786:
    lsr_acc();                          // F786  LSR A
    lsr_acc();                          // F787  LSR A
    lsr_acc();                          // F788  LSR A
    lsr_acc();                          // F789  LSR A
    RTS();                              // F78A  RTS
}

void func_F785() { ENTER(func_F785); body_F785(0xF785); }
void func_F786() { ENTER(func_F786); body_F785(0xF786); }

static void body_F78B(uint16_t entry) {
    switch (entry) {
    case 0xF78C: goto L_F78C;
    case 0xF78D: goto L_F78D;
    default: break;
    }
    asl_acc();                          // F78B  ASL A
L_F78C:
    asl_acc();                          // F78C  ASL A
L_F78D:
    asl_acc();                          // F78D  ASL A
    asl_acc();                          // F78E  ASL A
    asl_acc();                          // F78F  ASL A
    RTS();                              // F790  RTS
}

void func_F78B() { ENTER(func_F78B); body_F78B(0xF78B); }
void func_F78C() { ENTER(func_F78C); body_F78B(0xF78C); }
void func_F78D() { ENTER(func_F78D); body_F78B(0xF78D); }

// ---------------------------------------------------------------------------
// $F804: xfer_addr = the nametable address of cell (cell_col, cell_row) on
// the nametable that scroll_nt bit 0 names. The column is OR-ed in.
// ---------------------------------------------------------------------------
void func_F804() {
    ENTER(func_F804);
    lda_zp(SCROLL_NT);                  // F804  LDA $0D
    and_imm(0x01);                      // F806  AND #$01
    ora_imm(0x08);                      // F808  ORA #$08
    sta_zp(XFER_ADDR + 1);              // F80A  STA $E9
    lda_abs(CELL_ROW);                  // F80C  LDA $00EB
    asl_acc();                          // F80F  ASL A
    asl_acc();                          // F810  ASL A
    asl_acc();                          // F811  ASL A
    asl_acc();                          // F812  ASL A
    rol_zp(XFER_ADDR + 1);              // F813  ROL $E9      row bit 4
    asl_acc();                          // F815  ASL A
    rol_zp(XFER_ADDR + 1);              // F816  ROL $E9      row bit 3
    ora_abs(CELL_COL);                  // F818  ORA $00EA
    sta_zp(XFER_ADDR);                  // F81B  STA $E8
    RTS();                              // F81D  RTS
}

// ---------------------------------------------------------------------------
// $F81E: xfer_addr += 16, $F822: += 8, $F826: += 32, $F828: += A. $F820 is
// the branch after the load of 16, $F829 the addition after the CLC, $F831
// the lone RTS. A = the new low byte; the flags of the low-byte addition,
// or of the high byte's increment when it carried.
// ---------------------------------------------------------------------------
static void body_F81E(uint16_t entry) {
    switch (entry) {
    case 0xF820: goto L_F820;
    case 0xF822: goto L_F822;
    case 0xF826: goto L_F826;
    case 0xF828: goto L_F828;
    case 0xF829: goto L_F829;
    case 0xF831: goto L_F831;
    default: break;
    }
    lda_imm(0x10);                      // F81E  LDA #$10
L_F820:
    BNE(L_F828);                        // F820  BNE $F828
L_F822:
    lda_imm(0x08);                      // F822  LDA #$08
    BNE(L_F828);                        // F824  BNE $F828
L_F826:
    lda_imm(0x20);                      // F826  LDA #$20
L_F828:
    clc();                              // F828  CLC
L_F829:
    adc_zp(XFER_ADDR);                  // F829  ADC $E8
    BCC(L_F82F);                        // F82B  BCC $F82F
    inc_zp(XFER_ADDR + 1);              // F82D  INC $E9
L_F82F:
    sta_zp(XFER_ADDR);                  // F82F  STA $E8
L_F831:
    RTS();                              // F831  RTS
}

void func_F81E() { ENTER(func_F81E); body_F81E(0xF81E); }
void func_F820() { ENTER(func_F820); body_F81E(0xF820); }
void func_F822() { ENTER(func_F822); body_F81E(0xF822); }
void func_F826() { ENTER(func_F826); body_F81E(0xF826); }
void func_F828() { ENTER(func_F828); body_F81E(0xF828); }
void func_F829() { ENTER(func_F829); body_F81E(0xF829); }
void func_F831() { ENTER(func_F831); body_F81E(0xF831); }

// ---------------------------------------------------------------------------
// $F832: open a record as wide as the window (A = Y = window_size).
// ---------------------------------------------------------------------------
void func_F832() {
    ENTER(func_F832);
    lda_abs(WINDOW_SIZE);               // F832  LDA $020A
    tay();                              // F835  TAY
    JMP(func_CFDC);                     // F836  JMP $CFDC
}

// ---------------------------------------------------------------------------
// $F839: append A at X until Y counts down to 2 (Y - 2 bytes).
// ---------------------------------------------------------------------------
void func_F839() {
    ENTER(func_F839);
L_F839:
    JSR(func_F845);                     // F839  JSR $F845
    dey();                              // F83C  DEY
    cpy_imm(0x02);                      // F83D  CPY #$02
    BNE_BACK(L_F839);                   // F83F  BNE $F839
    RTS();                              // F841  RTS
}

// ---------------------------------------------------------------------------
// $F842: append the byte at ($EC),Y (Y + 1); $F845: append A at X (X + 1).
// ---------------------------------------------------------------------------
static void body_F842(uint16_t entry) {
    if (entry == 0xF845) goto L_F845;
    lda_indy(ARGS);                     // F842  LDA ($EC),Y
    iny();                              // F844  INY
L_F845:
    sta_absx(XFER_QUEUE);               // F845  STA $0500,X
    inx();                              // F848  INX
    RTS();                              // F849  RTS
}

void func_F842() { ENTER(func_F842); body_F842(0xF842); }
void func_F845() { ENTER(func_F845); body_F842(0xF845); }

// ---------------------------------------------------------------------------
// $F84A: one published record of Y copies of A at xfer_addr. $F84B starts
// after the push: the fill byte is whatever lies above the stack pointer.
// ---------------------------------------------------------------------------
static void body_F84A(uint16_t entry) {
    if (entry == 0xF84B) goto L_F84B;
    pha();                              // F84A  PHA
L_F84B:
    tya();                              // F84B  TYA
    JSR(func_CFDC);                     // F84C  JSR $CFDC
    pla();                              // F84F  PLA
L_F850:
    JSR(func_F845);                     // F850  JSR $F845
    dey();                              // F853  DEY
    BNE_BACK(L_F850);                   // F854  BNE $F850
    stx_zp(XFER_QUEUE_WR);              // F856  STX $20
    RTS();                              // F858  RTS
}

void func_F84A() { ENTER(func_F84A); body_F84A(0xF84A); }
void func_F84B() { ENTER(func_F84B); body_F84A(0xF84B); }

// ---------------------------------------------------------------------------
// $F63E: append the 8 bytes at ($EC) to the open record (Y = 8, A = 0).
// ---------------------------------------------------------------------------
void func_F63E() {
    ENTER(func_F63E);
    ldy_imm(0x00);                      // F63E  LDY #$00
L_F640:
    JSR(func_F842);                     // F640  JSR $F842
    tya();                              // F643  TYA
    and_imm(0x07);                      // F644  AND #$07
    BNE_BACK(L_F640);                   // F646  BNE $F640
    RTS();                              // F648  RTS
}
