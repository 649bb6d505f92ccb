// The PPU transfer queue: a 256-byte ring at $0500 with its read index $1F
// and write index $20. Producers open records with $CFDC (which waits for
// room) and publish them by storing the final index into $20; the NMI's
// flush $CF3C consumes them: one command record, or up to six data records
// and about 48 data bytes per call. Commands dispatch through the word table
// at $CFBC: the palette upload $D016, the tile rotate $CD3B and the tile
// mask $CCEC; the other headers are one-byte no-ops.
#include "game/kernel/kernel.h"
#include "runtime/translate.h"

// Tile mask, record [$FA, p, high, low]: byte k of the tile ANDed with the
// table byte at $CD33 + ((16 - k + p) & 7).
// CCEC  A6 1F     LDX $1F
// CCEE  BD 00 05  LDA $0500,X
// CCF1  E8        INX
// CCF2  85 08     STA $08              p
// CCF4  BD 00 05  LDA $0500,X
// CCF7  E8        INX
// CCF8  A8        TAY
// CCF9  8C 06 20  STY $2006            address high
// CCFC  BD 00 05  LDA $0500,X
// CCFF  E8        INX
// CD00  86 1F     STX $1F              record consumed
// CD02  AA        TAX
// CD03  8E 06 20  STX $2006            address low
// CD06  A9 10     LDA #$10
// CD08  85 06     STA $06              16 bytes
// CD0A  AD 07 20  LDA $2007            prime the read buffer
// CD0D  86 07     STX $07              <- func_CD0D
// CD0F  AD 07 20  LDA $2007
// CD12  8C 06 20  STY $2006
// CD15  8E 06 20  STX $2006
// CD18  48        PHA
// CD19  A5 06     LDA $06
// CD1B  18        CLC
// CD1C  65 08     ADC $08
// CD1E  29 07     AND #$07
// CD20  AA        TAX                  <- func_CD20
// CD21  68        PLA                  <- func_CD21
// CD22  3D 33 CD  AND $CD33,X          mask table
// CD25  8D 07 20  STA $2007
// CD28  A6 07     LDX $07
// CD2A  E8        INX
// CD2B  AD 07 20  LDA $2007            refill the read buffer
// CD2E  C6 06     DEC $06
// CD30  D0 DB     BNE $CD0D
// CD32  60        RTS
static void body_CCEC(uint16_t entry) {
    switch (entry) {
    case 0xCD0D: goto L_CD0D;
    case 0xCD20: goto L_CD20;
    case 0xCD21: goto L_CD21;
    default: break;
    }
    ldx_zp(0x1F);
    lda_absx(0x0500);
    inx();
    sta_zp(0x08);
    lda_absx(0x0500);
    inx();
    tay();
    sty_abs(0x2006);
    lda_absx(0x0500);
    inx();
    stx_zp(0x1F);
    tax();
    stx_abs(0x2006);
    lda_imm(0x10);
    sta_zp(0x06);
    lda_abs(0x2007);
L_CD0D:
    stx_zp(0x07);
    lda_abs(0x2007);
    sty_abs(0x2006);
    stx_abs(0x2006);
    pha();
    lda_zp(0x06);
    clc();
    adc_zp(0x08);
    and_imm(0x07);
L_CD20:
    tax();
L_CD21:
    pla();
    and_absx(0xCD33);
    sta_abs(0x2007);
    ldx_zp(0x07);
    inx();
    lda_abs(0x2007);
    dec_zp(0x06);
    BNE_BACK_ENTRY(entry <= 0xCD0D, L_CD0D, 0xCD0D);
    RTS();
}

void func_CCEC() { ENTER(func_CCEC); body_CCEC(0xCCEC); }
void func_CD0D() { ENTER(func_CD0D); body_CCEC(0xCD0D); }
void func_CD20() { ENTER(func_CD20); body_CCEC(0xCD20); }
void func_CD21() { ENTER(func_CD21); body_CCEC(0xCD21); }

// Tile rotate, record [$FC, high, low]: each of the 16 bytes rotated right
// by one bit, bit 0 into bit 7.
// CD3B  A6 1F     LDX $1F
// CD3D  BD 00 05  LDA $0500,X
// CD40  E8        INX
// CD41  A8        TAY
// CD42  8C 06 20  STY $2006            address high
// CD45  BD 00 05  LDA $0500,X
// CD48  E8        INX
// CD49  86 1F     STX $1F              record consumed
// CD4B  AA        TAX
// CD4C  8E 06 20  STX $2006            <- func_CD4C  address low
// CD4F  A9 10     LDA #$10
// CD51  85 06     STA $06
// CD53  AD 07 20  LDA $2007            prime the read buffer
// CD56  AD 07 20  LDA $2007            <- func_CD56
// CD59  8C 06 20  STY $2006
// CD5C  8E 06 20  STX $2006
// CD5F  48        PHA
// CD60  4A        LSR A                bit 0 into the carry
// CD61  68        PLA
// CD62  6A        ROR A
// CD63  8D 07 20  STA $2007
// CD66  E8        INX
// CD67  AD 07 20  LDA $2007            refill the read buffer
// CD6A  C6 06     DEC $06
// CD6C  D0 E8     BNE $CD56
// CD6E  60        RTS
static void body_CD3B(uint16_t entry) {
    switch (entry) {
    case 0xCD4C: goto L_CD4C;
    case 0xCD56: goto L_CD56;
    default: break;
    }
    ldx_zp(0x1F);
    lda_absx(0x0500);
    inx();
    tay();
    sty_abs(0x2006);
    lda_absx(0x0500);
    inx();
    stx_zp(0x1F);
    tax();
L_CD4C:
    stx_abs(0x2006);
    lda_imm(0x10);
    sta_zp(0x06);
    lda_abs(0x2007);
L_CD56:
    lda_abs(0x2007);
    sty_abs(0x2006);
    stx_abs(0x2006);
    pha();
    lsr_acc();
    pla();
    ror_acc();
    sta_abs(0x2007);
    inx();
    lda_abs(0x2007);
    dec_zp(0x06);
    BNE_BACK(L_CD56);
    RTS();
}

void func_CD3B() { ENTER(func_CD3B); body_CD3B(0xCD3B); }
void func_CD4C() { ENTER(func_CD4C); body_CD3B(0xCD4C); }
void func_CD56() { ENTER(func_CD56); body_CD3B(0xCD56); }

// PPU address increment +1:
// CF2B  A5 0A     LDA $0A
// CF2D  29 FB     AND #$FB
// CF2F  85 0A     STA $0A
// CF31  8D 00 20  STA $2000
// CF34  60        RTS
void func_CF2B() {
    ENTER(func_CF2B);
    lda_zp(0x0A);
    and_imm(0xFB);
    sta_zp(0x0A);
    sta_abs(0x2000);
    RTS();
}

// CF3B  60        RTS                  the flush's empty-queue exit
void func_CF3B() {
    ENTER(func_CF3B);
    RTS();
}

// Flush:
// CF3C  A5 1F     LDA $1F
// CF3E  C5 20     CMP $20
// CF40  F0 F9     BEQ $CF3B            empty
// CF42  A6 1F     LDX $1F
// CF44  A9 00     LDA #$00
// CF46  38        SEC
// CF47  FD 00 05  SBC $0500,X          command number = 0 - header
// CF4A  C9 07     CMP #$07
// CF4C  B0 0D     BCS $CF5B            data record
// CF4E  E6 1F     INC $1F              skip the header
// CF50  0A        ASL A
// CF51  A8        TAY
// CF52  B9 BD CF  LDA $CFBD,Y
// CF55  48        PHA
// CF56  B9 BC CF  LDA $CFBC,Y
// CF59  48        PHA
// CF5A  60        RTS                  to the command routine
// CF5B  A9 D0     LDA #$D0
// CF5D  85 22     STA $22              byte budget -48
// CF5F  A9 06     LDA #$06
// CF61  85 21     STA $21              six records
// CF63  A6 1F     LDX $1F              <- func_CF63
// CF65  E4 20     CPX $20
// CF67  F0 4A     BEQ $CFB3            queue empty
// CF69  A5 0A     LDA $0A
// CF6B  29 FB     AND #$FB
// CF6D  A8        TAY
// CF6E  BD 00 05  LDA $0500,X
// CF71  10 06     BPL $CF79
// CF73  29 7F     AND #$7F
// CF75  C8        INY                  vertical: increment 32
// CF76  C8        INY
// CF77  C8        INY
// CF78  C8        INY
// CF79  8C 00 20  STY $2000            <- func_CF79
// CF7C  BD 00 05  LDA $0500,X
// CF7F  29 7F     AND #$7F
// CF81  A8        TAY                  length
// CF82  E8        INX
// CF83  BD 00 05  LDA $0500,X
// CF86  8D 06 20  STA $2006
// CF89  E8        INX
// CF8A  BD 00 05  LDA $0500,X
// CF8D  8D 06 20  STA $2006
// CF90  E8        INX                  <- func_CF90
// CF91  98        TYA                  <- func_CF91
// CF92  18        CLC
// CF93  65 22     ADC $22
// CF95  85 22     STA $22
// CF97  BD 00 05  LDA $0500,X          <- func_CF97  copy the data
// CF9A  E8        INX
// CF9B  8D 07 20  STA $2007
// CF9E  88        DEY
// CF9F  D0 F6     BNE $CF97
// CFA1  86 1F     STX $1F              record consumed
// CFA3  C6 21     DEC $21
// CFA5  F0 0C     BEQ $CFB3            sixth record
// CFA7  BC 00 05  LDY $0500,X          next header
// CFAA  88        DEY
// CFAB  C0 F9     CPY #$F9
// CFAD  B0 04     BCS $CFB3            a command waits for the next call
// CFAF  A5 22     LDA $22
// CFB1  30 B0     BMI $CF63            fewer than 48 bytes so far
// CFB3  A9 00     LDA #$00
// CFB5  8D 06 20  STA $2006            PPU address $0000
// CFB8  8D 06 20  STA $2006
// CFBB  60        RTS                  <- func_CFBB  (commands 1, 2, 3, 5)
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
    lda_zp(0x1F);
    cmp_zp(0x20);
    BEQ_OUT_BACK(0xCF3B);
    ldx_zp(0x1F);
    lda_imm(0x00);
    sec();
    sbc_absx(0x0500);
    cmp_imm(0x07);
    BCS(L_CF5B);
    inc_zp(0x1F);
    asl_acc();
    tay();
    lda_absy(0xCFBD);
    pha();
    lda_absy(0xCFBC);
    pha();
    RTS_TABLE();
L_CF5B:
    lda_imm(0xD0);
    sta_zp(0x22);
    lda_imm(0x06);
    sta_zp(0x21);
L_CF63:
    ldx_zp(0x1F);
    cpx_zp(0x20);
    BEQ(L_CFB3);
    lda_zp(0x0A);
    and_imm(0xFB);
    tay();
    lda_absx(0x0500);
    BPL(L_CF79);
    and_imm(0x7F);
    iny();
    iny();
    iny();
    iny();
L_CF79:
    sty_abs(0x2000);
    lda_absx(0x0500);
    and_imm(0x7F);
    tay();
    inx();
    lda_absx(0x0500);
    sta_abs(0x2006);
    inx();
    lda_absx(0x0500);
    sta_abs(0x2006);
L_CF90:
    inx();
L_CF91:
    tya();
    clc();
    adc_zp(0x22);
    sta_zp(0x22);
L_CF97:
    lda_absx(0x0500);
    inx();
    sta_abs(0x2007);
    dey();
    BNE_BACK(L_CF97);
    stx_zp(0x1F);
    dec_zp(0x21);
    BEQ(L_CFB3);
    ldy_absx(0x0500);
    dey();
    cpy_imm(0xF9);
    BCS(L_CFB3);
    lda_zp(0x22);
    BMI_BACK_ENTRY(entry <= 0xCF63, L_CF63, 0xCF63);
L_CFB3:
    lda_imm(0x00);
    sta_abs(0x2006);
    sta_abs(0x2006);
L_CFBB:
    RTS();
}

void func_CF3C() { ENTER(func_CF3C); body_CF3C(0xCF3C); }
void func_CF63() { ENTER(func_CF63); body_CF3C(0xCF63); }
void func_CF79() { ENTER(func_CF79); body_CF3C(0xCF79); }
void func_CF90() { ENTER(func_CF90); body_CF3C(0xCF90); }
void func_CF91() { ENTER(func_CF91); body_CF3C(0xCF91); }
void func_CF97() { ENTER(func_CF97); body_CF3C(0xCF97); }
void func_CFBB() { ENTER(func_CFBB); body_CF3C(0xCFBB); }

// Wait for room:
// CFCA  20 D0 CF  JSR $CFD0
// CFCD  90 FB     BCC $CFCA
// CFCF  60        RTS
void func_CFCA() {
    ENTER(func_CFCA);
L_CFCA:
    JSR(func_CFD0);
    BCC_BACK(L_CFCA);
    RTS();
}

// Room test: A = free bytes, carry set when empty or at least 36 free.
// CFD0  A5 1F     LDA $1F
// CFD2  38        SEC
// CFD3  E5 20     SBC $20
// CFD5  F0 02     BEQ $CFD9            empty: Z and C set
// CFD7  C9 24     CMP #$24
// CFD9  60        RTS
void func_CFD0() {
    ENTER(func_CFD0);
    lda_zp(0x1F);
    sec();
    sbc_zp(0x20);
    BEQ(L_CFD9);
    cmp_imm(0x24);
L_CFD9:
    RTS();
}

// Open a record: header in A, PPU address in xfer_addr ($E8 low, $E9 high);
// returns X = index of the first data byte.
// CFDC  48        PHA
// CFDD  20 CA CF  JSR $CFCA            <- func_CFDD  wait for room
// CFE0  68        PLA
// CFE1  A6 20     LDX $20
// CFE3  9D 00 05  STA $0500,X          header
// CFE6  E8        INX
// CFE7  A5 E9     LDA $E9
// CFE9  9D 00 05  STA $0500,X          address high
// CFEC  E8        INX
// CFED  A5 E8     LDA $E8
// CFEF  9D 00 05  STA $0500,X          address low
// CFF2  E8        INX
// CFF3  60        RTS                  <- func_CFF3
static void body_CFDC(uint16_t entry) {
    switch (entry) {
    case 0xCFDD: goto L_CFDD;
    case 0xCFF3: goto L_CFF3;
    default: break;
    }
    pha();
L_CFDD:
    JSR(func_CFCA);
    pla();
    ldx_zp(0x20);
    sta_absx(0x0500);
    inx();
    lda_zp(0xE9);
    sta_absx(0x0500);
    inx();
    lda_zp(0xE8);
    sta_absx(0x0500);
    inx();
L_CFF3:
    RTS();
}

void func_CFDC() { ENTER(func_CFDC); body_CFDC(0xCFDC); }
void func_CFDD() { ENTER(func_CFDD); body_CFDC(0xCFDD); }
void func_CFF3() { ENTER(func_CFF3); body_CFDC(0xCFF3); }

// Wait until the queue is empty:
// CFF4  A5 20     LDA $20
// CFF6  C5 1F     CMP $1F
// CFF8  D0 FA     BNE $CFF4
// CFFA  60        RTS
void func_CFF4() {
    ENTER(func_CFF4);
L_CFF4:
    lda_zp(0x20);
    cmp_zp(0x1F);
    BNE_BACK(L_CFF4);
    RTS();
}

// Flush until empty (display off):
// CFFB  20 3C CF  JSR $CF3C
// CFFE  A5 20     LDA $20
// D000  C5 1F     CMP $1F              <- func_D000
// D002  D0 F7     BNE $CFFB            <- func_D002
// D004  60        RTS                  <- func_D004
static void body_CFFB(uint16_t entry) {
    switch (entry) {
    case 0xD000: goto L_D000;
    case 0xD002: goto L_D002;
    case 0xD004: goto L_D004;
    default: break;
    }
L_CFFB:
    JSR(func_CF3C);
    lda_zp(0x20);
L_D000:
    cmp_zp(0x1F);
L_D002:
    BNE_BACK_ENTRY(entry <= 0xCFFB, L_CFFB, 0xCFFB);
L_D004:
    RTS();
}

void func_CFFB() { ENTER(func_CFFB); body_CFFB(0xCFFB); }
void func_D000() { ENTER(func_D000); body_CFFB(0xD000); }
void func_D002() { ENTER(func_D002); body_CFFB(0xD002); }
void func_D004() { ENTER(func_D004); body_CFFB(0xD004); }

// Palette command: palette_buf ($0293) to $3F00-$3F1F, then the PPU
// address to $3F00 and $0000.
// D016  A9 3F     LDA #$3F
// D018  8D 06 20  STA $2006
// D01B  A2 00     LDX #$00
// D01D  8E 06 20  STX $2006            <- func_D01D
// D020  A0 20     LDY #$20             <- func_D020
// D022  BD 93 02  LDA $0293,X          <- func_D022
// D025  8D 07 20  STA $2007            <- func_D025
// D028  E8        INX                  <- func_D028
// D029  88        DEY                  <- func_D029
// D02A  D0 F6     BNE $D022
// D02C  A9 3F     LDA #$3F
// D02E  8D 06 20  STA $2006
// D031  8C 06 20  STY $2006            <- func_D031
// D034  8C 06 20  STY $2006
// D037  8C 06 20  STY $2006
// D03A  60        RTS                  <- func_D03A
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
    lda_imm(0x3F);
    sta_abs(0x2006);
    ldx_imm(0x00);
L_D01D:
    stx_abs(0x2006);
L_D020:
    ldy_imm(0x20);
L_D022:
    lda_absx(0x0293);
L_D025:
    sta_abs(0x2007);
L_D028:
    inx();
L_D029:
    dey();
    BNE_BACK_ENTRY(entry <= 0xD022, L_D022, 0xD022);
    lda_imm(0x3F);
    sta_abs(0x2006);
L_D031:
    sty_abs(0x2006);
    sty_abs(0x2006);
    sty_abs(0x2006);
L_D03A:
    RTS();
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
