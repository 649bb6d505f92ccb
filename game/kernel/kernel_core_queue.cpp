// The PPU transfer queue: a 256-byte ring at $0500 with its read index $1F
// and write index $20. Producers open records with $CFDC (which waits for
// room) and publish them by storing the final index into $20; the NMI's
// flush $CF3C consumes them: one command record, or up to six data records
// and about 48 data bytes per call. Commands dispatch through the word table
// at $CFBC: the palette upload $D016, the tile rotate $CD3B and the tile
// mask $CCEC; the other headers are one-byte no-ops.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Mask bytes of the tile mask command (bank 15, eight entries).
constexpr uint16_t TILE_MASKS = 0xCD33;
// Queue commands: seven words of routine address - 1, by command number.
constexpr uint16_t XFER_COMMANDS = 0xCFBC;

// Tile mask, record [$FA, p, high, low]: byte k of the tile ANDed with the
// table byte at $CD33 + ((16 - k + p) & 7).
static void body_CCEC(uint16_t entry) {
    switch (entry) {
    case 0xCD0D: goto L_CD0D;
    case 0xCD20: goto L_CD20;
    case 0xCD21: goto L_CD21;
    default: break;
    }
    ldx_zp(XFER_QUEUE_RD);  // CCEC  LDX $1F
    lda_absx(XFER_QUEUE);  // CCEE  LDA $0500,X
    inx();                 // CCF1  INX
    sta_zp(PTR2);          // CCF2  STA $08      p
    lda_absx(XFER_QUEUE);  // CCF4  LDA $0500,X
    inx();                 // CCF7  INX
    tay();                 // CCF8  TAY
    sty_abs(PPUADDR);      // CCF9  STY $2006    address high
    lda_absx(XFER_QUEUE);  // CCFC  LDA $0500,X
    inx();                 // CCFF  INX
    stx_zp(XFER_QUEUE_RD);  // CD00  STX $1F      record consumed
    tax();                 // CD02  TAX
    stx_abs(PPUADDR);      // CD03  STX $2006    address low
    lda_imm(0x10);         // CD06  LDA #$10
    sta_zp(TMP2);          // CD08  STA $06      16 bytes
    lda_abs(PPUDATA);      // CD0A  LDA $2007    prime the read buffer
L_CD0D:
    stx_zp(TMP3);          // CD0D  STX $07
    lda_abs(PPUDATA);      // CD0F  LDA $2007
    sty_abs(PPUADDR);      // CD12  STY $2006
    stx_abs(PPUADDR);      // CD15  STX $2006
    pha();                 // CD18  PHA
    lda_zp(TMP2);          // CD19  LDA $06
    clc();                 // CD1B  CLC
    adc_zp(PTR2);          // CD1C  ADC $08
    and_imm(0x07);         // CD1E  AND #$07
L_CD20:
    tax();                 // CD20  TAX
L_CD21:
    pla();                 // CD21  PLA
    and_absx(TILE_MASKS);      // CD22  AND $CD33,X  mask table
    sta_abs(PPUDATA);      // CD25  STA $2007
    ldx_zp(TMP3);          // CD28  LDX $07
    inx();                 // CD2A  INX
    lda_abs(PPUDATA);      // CD2B  LDA $2007    refill the read buffer
    dec_zp(TMP2);          // CD2E  DEC $06
    BNE_BACK_ENTRY(entry <= 0xCD0D, L_CD0D, 0xCD0D);  // CD30  BNE $CD0D
    RTS();                 // CD32  RTS
}

void func_CCEC() { ENTER(func_CCEC); body_CCEC(0xCCEC); }
void func_CD0D() { ENTER(func_CD0D); body_CCEC(0xCD0D); }
void func_CD20() { ENTER(func_CD20); body_CCEC(0xCD20); }
void func_CD21() { ENTER(func_CD21); body_CCEC(0xCD21); }

// Tile rotate, record [$FC, high, low]: each of the 16 bytes rotated right
// by one bit, bit 0 into bit 7.
static void body_CD3B(uint16_t entry) {
    switch (entry) {
    case 0xCD4C: goto L_CD4C;
    case 0xCD56: goto L_CD56;
    default: break;
    }
    ldx_zp(XFER_QUEUE_RD);  // CD3B  LDX $1F
    lda_absx(XFER_QUEUE);  // CD3D  LDA $0500,X
    inx();                 // CD40  INX
    tay();                 // CD41  TAY
    sty_abs(PPUADDR);      // CD42  STY $2006    address high
    lda_absx(XFER_QUEUE);  // CD45  LDA $0500,X
    inx();                 // CD48  INX
    stx_zp(XFER_QUEUE_RD);  // CD49  STX $1F      record consumed
    tax();                 // CD4B  TAX
L_CD4C:
    stx_abs(PPUADDR);      // CD4C  STX $2006    address low
    lda_imm(0x10);         // CD4F  LDA #$10
    sta_zp(TMP2);          // CD51  STA $06
    lda_abs(PPUDATA);      // CD53  LDA $2007    prime the read buffer
L_CD56:
    lda_abs(PPUDATA);      // CD56  LDA $2007
    sty_abs(PPUADDR);      // CD59  STY $2006
    stx_abs(PPUADDR);      // CD5C  STX $2006
    pha();                 // CD5F  PHA
    lsr_acc();             // CD60  LSR A        bit 0 into the carry
    pla();                 // CD61  PLA
    ror_acc();             // CD62  ROR A
    sta_abs(PPUDATA);      // CD63  STA $2007
    inx();                 // CD66  INX
    lda_abs(PPUDATA);      // CD67  LDA $2007    refill the read buffer
    dec_zp(TMP2);          // CD6A  DEC $06
    BNE_BACK(L_CD56);      // CD6C  BNE $CD56
    RTS();                 // CD6E  RTS
}

void func_CD3B() { ENTER(func_CD3B); body_CD3B(0xCD3B); }
void func_CD4C() { ENTER(func_CD4C); body_CD3B(0xCD4C); }
void func_CD56() { ENTER(func_CD56); body_CD3B(0xCD56); }

// PPU address increment +1:
void func_CF2B() {
    ENTER(func_CF2B);
    lda_zp(PPUCTRL_SHADOW);  // CF2B  LDA $0A
    and_imm(0xFB);         // CF2D  AND #$FB
    sta_zp(PPUCTRL_SHADOW);  // CF2F  STA $0A
    sta_abs(PPUCTRL);      // CF31  STA $2000
    RTS();                 // CF34  RTS
}

void func_CF3B() {
    ENTER(func_CF3B);
    RTS();                 // CF3B  RTS          the flush's empty-queue exit
}

// Flush:
static void body_CF3C(uint16_t entry) {
    switch (entry) {
    case 0xCF63: goto L_CF63;
    case 0xCF79: goto L_CF79;
    case 0xCF90: goto L_CF90;
    case 0xCF91: goto L_CF91;
    case 0xCF97: goto L_CF97;
    case 0xCFBB: goto L_CFBB;
    default: break;
    }
    lda_zp(XFER_QUEUE_RD);  // CF3C  LDA $1F
    cmp_zp(XFER_QUEUE_WR);  // CF3E  CMP $20
    BEQ_OUT_BACK(0xCF3B);  // CF40  BEQ $CF3B    empty
    ldx_zp(XFER_QUEUE_RD);  // CF42  LDX $1F
    lda_imm(0x00);         // CF44  LDA #$00
    sec();                 // CF46  SEC
    sbc_absx(XFER_QUEUE);  // CF47  SBC $0500,X  command number = 0 - header
    cmp_imm(0x07);         // CF4A  CMP #$07
    BCS(L_CF5B);           // CF4C  BCS $CF5B    data record
    inc_zp(XFER_QUEUE_RD);  // CF4E  INC $1F      skip the header
    asl_acc();             // CF50  ASL A
    tay();                 // CF51  TAY
    lda_absy(XFER_COMMANDS + 1);      // CF52  LDA $CFBD,Y
    pha();                 // CF55  PHA
    lda_absy(XFER_COMMANDS);      // CF56  LDA $CFBC,Y
    pha();                 // CF59  PHA
    RTS_TABLE();           // CF5A  RTS          to the command routine
L_CF5B:
    lda_imm(0xD0);         // CF5B  LDA #$D0
    sta_zp(XFER_BYTE_BUDGET);  // CF5D  STA $22      byte budget -48
    lda_imm(0x06);         // CF5F  LDA #$06
    sta_zp(XFER_RECORD_BUDGET);  // CF61  STA $21      six records
L_CF63:
    ldx_zp(XFER_QUEUE_RD);  // CF63  LDX $1F
    cpx_zp(XFER_QUEUE_WR);  // CF65  CPX $20
    BEQ(L_CFB3);           // CF67  BEQ $CFB3    queue empty
    lda_zp(PPUCTRL_SHADOW);  // CF69  LDA $0A
    and_imm(0xFB);         // CF6B  AND #$FB
    tay();                 // CF6D  TAY
    lda_absx(XFER_QUEUE);  // CF6E  LDA $0500,X
    BPL(L_CF79);           // CF71  BPL $CF79
    and_imm(0x7F);         // CF73  AND #$7F
    iny();                 // CF75  INY          vertical: increment 32
    iny();                 // CF76  INY
    iny();                 // CF77  INY
    iny();                 // CF78  INY
L_CF79:
    sty_abs(PPUCTRL);      // CF79  STY $2000
    lda_absx(XFER_QUEUE);  // CF7C  LDA $0500,X
    and_imm(0x7F);         // CF7F  AND #$7F
    tay();                 // CF81  TAY          length
    inx();                 // CF82  INX
    lda_absx(XFER_QUEUE);  // CF83  LDA $0500,X
    sta_abs(PPUADDR);      // CF86  STA $2006
    inx();                 // CF89  INX
    lda_absx(XFER_QUEUE);  // CF8A  LDA $0500,X
    sta_abs(PPUADDR);      // CF8D  STA $2006
L_CF90:
    inx();                 // CF90  INX
L_CF91:
    tya();                 // CF91  TYA
    clc();                 // CF92  CLC
    adc_zp(XFER_BYTE_BUDGET);  // CF93  ADC $22
    sta_zp(XFER_BYTE_BUDGET);  // CF95  STA $22
L_CF97:
    lda_absx(XFER_QUEUE);  // CF97  LDA $0500,X  copy the data
    inx();                 // CF9A  INX
    sta_abs(PPUDATA);      // CF9B  STA $2007
    dey();                 // CF9E  DEY
    BNE_BACK(L_CF97);      // CF9F  BNE $CF97
    stx_zp(XFER_QUEUE_RD);  // CFA1  STX $1F      record consumed
    dec_zp(XFER_RECORD_BUDGET);  // CFA3  DEC $21
    BEQ(L_CFB3);           // CFA5  BEQ $CFB3    sixth record
    ldy_absx(XFER_QUEUE);  // CFA7  LDY $0500,X  next header
    dey();                 // CFAA  DEY
    cpy_imm(0xF9);         // CFAB  CPY #$F9
    BCS(L_CFB3);           // CFAD  BCS $CFB3    a command waits for the next call
    lda_zp(XFER_BYTE_BUDGET);  // CFAF  LDA $22
    BMI_BACK_ENTRY(entry <= 0xCF63, L_CF63, 0xCF63);  // CFB1  BMI $CF63    fewer than 48 bytes so far
L_CFB3:
    lda_imm(0x00);         // CFB3  LDA #$00
    sta_abs(PPUADDR);      // CFB5  STA $2006    PPU address $0000
    sta_abs(PPUADDR);      // CFB8  STA $2006
L_CFBB:
    RTS();                 // CFBB  RTS          (commands 1, 2, 3, 5)
}

void func_CF3C() { ENTER(func_CF3C); body_CF3C(0xCF3C); }
void func_CF63() { ENTER(func_CF63); body_CF3C(0xCF63); }
void func_CF79() { ENTER(func_CF79); body_CF3C(0xCF79); }
void func_CF90() { ENTER(func_CF90); body_CF3C(0xCF90); }
void func_CF91() { ENTER(func_CF91); body_CF3C(0xCF91); }
void func_CF97() { ENTER(func_CF97); body_CF3C(0xCF97); }
void func_CFBB() { ENTER(func_CFBB); body_CF3C(0xCFBB); }

// Wait for room:
void func_CFCA() {
    ENTER(func_CFCA);
L_CFCA:
    JSR(func_CFD0);        // CFCA  JSR $CFD0
    BCC_BACK(L_CFCA);      // CFCD  BCC $CFCA
    RTS();                 // CFCF  RTS
}

// Room test: A = free bytes, carry set when empty or at least 36 free.
void func_CFD0() {
    ENTER(func_CFD0);
    lda_zp(XFER_QUEUE_RD);  // CFD0  LDA $1F
    sec();                 // CFD2  SEC
    sbc_zp(XFER_QUEUE_WR);  // CFD3  SBC $20
    BEQ(L_CFD9);           // CFD5  BEQ $CFD9    empty: Z and C set
    cmp_imm(0x24);         // CFD7  CMP #$24
L_CFD9:
    RTS();                 // CFD9  RTS
}

// Open a record: header in A, PPU address in xfer_addr ($E8 low, $E9 high);
// returns X = index of the first data byte.
static void body_CFDC(uint16_t entry) {
    switch (entry) {
    case 0xCFDD: goto L_CFDD;
    case 0xCFF3: goto L_CFF3;
    default: break;
    }
    pha();                 // CFDC  PHA
L_CFDD:
    JSR(func_CFCA);        // CFDD  JSR $CFCA    wait for room
    pla();                 // CFE0  PLA
    ldx_zp(XFER_QUEUE_WR);  // CFE1  LDX $20
    sta_absx(XFER_QUEUE);  // CFE3  STA $0500,X  header
    inx();                 // CFE6  INX
    lda_zp(XFER_ADDR + 1);  // CFE7  LDA $E9
    sta_absx(XFER_QUEUE);  // CFE9  STA $0500,X  address high
    inx();                 // CFEC  INX
    lda_zp(XFER_ADDR);     // CFED  LDA $E8
    sta_absx(XFER_QUEUE);  // CFEF  STA $0500,X  address low
    inx();                 // CFF2  INX
L_CFF3:
    RTS();                 // CFF3  RTS
}

void func_CFDC() { ENTER(func_CFDC); body_CFDC(0xCFDC); }
void func_CFDD() { ENTER(func_CFDD); body_CFDC(0xCFDD); }
void func_CFF3() { ENTER(func_CFF3); body_CFDC(0xCFF3); }

// Wait until the queue is empty:
void func_CFF4() {
    ENTER(func_CFF4);
L_CFF4:
    lda_zp(XFER_QUEUE_WR);  // CFF4  LDA $20
    cmp_zp(XFER_QUEUE_RD);  // CFF6  CMP $1F
    BNE_BACK(L_CFF4);      // CFF8  BNE $CFF4
    RTS();                 // CFFA  RTS
}

// Flush until empty (display off):
static void body_CFFB(uint16_t entry) {
    switch (entry) {
    case 0xD000: goto L_D000;
    case 0xD002: goto L_D002;
    case 0xD004: goto L_D004;
    default: break;
    }
L_CFFB:
    JSR(func_CF3C);        // CFFB  JSR $CF3C
    lda_zp(XFER_QUEUE_WR);  // CFFE  LDA $20
L_D000:
    cmp_zp(XFER_QUEUE_RD);  // D000  CMP $1F
L_D002:
    BNE_BACK_ENTRY(entry <= 0xCFFB, L_CFFB, 0xCFFB);  // D002  BNE $CFFB
L_D004:
    RTS();                 // D004  RTS
}

void func_CFFB() { ENTER(func_CFFB); body_CFFB(0xCFFB); }
void func_D000() { ENTER(func_D000); body_CFFB(0xD000); }
void func_D002() { ENTER(func_D002); body_CFFB(0xD002); }
void func_D004() { ENTER(func_D004); body_CFFB(0xD004); }

// Palette command: palette_buf ($0293) to $3F00-$3F1F, then the PPU
// address to $3F00 and $0000.
static void body_D016(uint16_t entry) {
    switch (entry) {
    case 0xD01D: goto L_D01D;
    case 0xD020: goto L_D020;
    case 0xD022: goto L_D022;
    case 0xD025: goto L_D025;
    case 0xD028: goto L_D028;
    case 0xD029: goto L_D029;
    case 0xD031: goto L_D031;
    case 0xD03A: goto L_D03A;
    default: break;
    }
    lda_imm(0x3F);         // D016  LDA #$3F
    sta_abs(PPUADDR);      // D018  STA $2006
    ldx_imm(0x00);         // D01B  LDX #$00
L_D01D:
    stx_abs(PPUADDR);      // D01D  STX $2006
L_D020:
    ldy_imm(0x20);         // D020  LDY #$20
L_D022:
    lda_absx(PALETTE_BUF);  // D022  LDA $0293,X
L_D025:
    sta_abs(PPUDATA);      // D025  STA $2007
L_D028:
    inx();                 // D028  INX
L_D029:
    dey();                 // D029  DEY
    BNE_BACK_ENTRY(entry <= 0xD022, L_D022, 0xD022);  // D02A  BNE $D022
    lda_imm(0x3F);         // D02C  LDA #$3F
    sta_abs(PPUADDR);      // D02E  STA $2006
L_D031:
    sty_abs(PPUADDR);      // D031  STY $2006
    sty_abs(PPUADDR);      // D034  STY $2006
    sty_abs(PPUADDR);      // D037  STY $2006
L_D03A:
    RTS();                 // D03A  RTS
}

void func_D016() { ENTER(func_D016); body_D016(0xD016); }
void func_D01D() { ENTER(func_D01D); body_D016(0xD01D); }
void func_D020() { ENTER(func_D020); body_D016(0xD020); }
void func_D022() { ENTER(func_D022); body_D016(0xD022); }
void func_D025() { ENTER(func_D025); body_D016(0xD025); }
void func_D028() { ENTER(func_D028); body_D016(0xD028); }
void func_D029() { ENTER(func_D029); body_D016(0xD029); }
void func_D031() { ENTER(func_D031); body_D016(0xD031); }
void func_D03A() { ENTER(func_D03A); body_D016(0xD03A); }
