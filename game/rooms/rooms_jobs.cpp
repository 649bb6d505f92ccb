// NMI upload jobs ($D61D-$D6CD): at most one pending buffer of the
// builders written to the PPU per call, the flags searched in rotating
// order from ppu_job_next. The upload routine is reached by an RTS through
// the job table at $D64C (low bytes) / $D650 (high bytes) of target - 1.
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Job runner:
// D61D  A9 03     LDA #$03
// D61F  85 06     STA $06              search count
// D621  A6 77     LDX $77              <- func_D621  ppu_job_next
// D623  B5 73     LDA $73,X            job flag
// D625  D0 0A     BNE $D631
// D627  E8        INX
// D628  8A        TXA
// D629  29 03     AND #$03
// D62B  AA        TAX
// D62C  C6 06     DEC $06
// D62E  10 F3     BPL $D623
// D630  60        RTS                  nothing pending
// D631  A9 00     LDA #$00
// D633  95 73     STA $73,X            job taken
// D635  86 06     STX $06
// D637  E8        INX
// D638  8A        TXA
// D639  29 03     AND #$03
// D63B  85 77     STA $77              next search starts after it
// D63D  A5 06     LDA $06
// D63F  29 03     AND #$03
// D641  AA        TAX
// D642  BD 50 D6  LDA $D650,X
// D645  48        PHA
// D646  BD 4C D6  LDA $D64C,X
// D649  48        PHA
// D64A  60        RTS                  into the job's upload routine
static void body_D61D(uint16_t entry) {
    if (entry == 0xD621) goto L_D621;
    lda_imm(0x03);
    sta_zp(0x06);
L_D621:
    ldx_zp(0x77);
L_D623:
    lda_zpx(0x73);
    BNE(L_D631);
    inx();
    txa();
    and_imm(0x03);
    tax();
    dec_zp(0x06);
    BPL_BACK(L_D623);
    RTS();
L_D631:
    lda_imm(0x00);
    sta_zpx(0x73);
    stx_zp(0x06);
    inx();
    txa();
    and_imm(0x03);
    sta_zp(0x77);
    lda_zp(0x06);
    and_imm(0x03);
    tax();
    lda_absx(0xD650);
    pha();
    lda_absx(0xD64C);
    pha();
    RTS_TABLE();
}

void func_D61D() { ENTER(func_D61D); body_D61D(0xD61D); }
void func_D621() { ENTER(func_D621); body_D61D(0xD621); }

// Job 0, tile row:
// D654  A5 0A     LDA $0A              ppuctrl_shadow
// D656  29 FB     AND #$FB             address step 1
// D658  8D 00 20  STA $2000
// D65B  A5 4F     LDA $4F
// D65D  8D 06 20  STA $2006
// D660  A5 4E     LDA $4E
// D662  8D 06 20  STA $2006
// D665  A2 00     LDX #$00
// D667  BD 20 02  LDA $0220,X          nt_row_buf
// D66A  8D 07 20  STA $2007
// D66D  E8        INX
// D66E  E0 20     CPX #$20
// D670  D0 F5     BNE $D667
// D672  60        RTS
void func_D654() {
    ENTER(func_D654);
    lda_zp(0x0A);
    and_imm(0xFB);
    sta_abs(0x2000);
    lda_zp(0x4F);
    sta_abs(0x2006);
    lda_zp(0x4E);
    sta_abs(0x2006);
    ldx_imm(0x00);
L_D667:
    lda_absx(0x0220);
    sta_abs(0x2007);
    inx();
    cpx_imm(0x20);
    BNE_BACK(L_D667);
    RTS();
}

// Job 1, tile column (26 bytes, address step 32):
// D673  A5 0A     LDA $0A
// D675  09 04     ORA #$04
// D677  8D 00 20  STA $2000
// D67A  A5 4D     LDA $4D
// D67C  8D 06 20  STA $2006
// D67F  A5 4C     LDA $4C
// D681  8D 06 20  STA $2006
// D684  A2 00     LDX #$00
// D686  BD 00 02  LDA $0200,X          <- func_D686  nt_col_buf
// D689  8D 07 20  STA $2007
// D68C  E8        INX
// D68D  E0 1A     CPX #$1A             <- func_D68D
// D68F  D0 F5     BNE $D686
// D691  A5 0A     LDA $0A
// D693  29 FB     AND #$FB
// D695  8D 00 20  STA $2000            step 1 again
// D698  60        RTS
static void body_D673(uint16_t entry) {
    switch (entry) {
    case 0xD686: goto L_D686;
    case 0xD68D: goto L_D68D;
    default: break;
    }
    lda_zp(0x0A);
    ora_imm(0x04);
    sta_abs(0x2000);
    lda_zp(0x4D);
    sta_abs(0x2006);
    lda_zp(0x4C);
    sta_abs(0x2006);
    ldx_imm(0x00);
L_D686:
    lda_absx(0x0200);
    sta_abs(0x2007);
    inx();
L_D68D:
    cpx_imm(0x1A);
    BNE_BACK_ENTRY(entry <= 0xD686, L_D686, 0xD686);
    lda_zp(0x0A);
    and_imm(0xFB);
    sta_abs(0x2000);
    RTS();
}

void func_D673() { ENTER(func_D673); body_D673(0xD673); }
void func_D686() { ENTER(func_D686); body_D673(0xD686); }
void func_D68D() { ENTER(func_D68D); body_D673(0xD68D); }

// Job 2, attribute row:
// D699  A5 53     LDA $53
// D69B  8D 06 20  STA $2006
// D69E  A5 52     LDA $52
// D6A0  8D 06 20  STA $2006
// D6A3  A2 00     LDX #$00
// D6A5  BD 8A 02  LDA $028A,X          <- func_D6A5  attr_row_buf
// D6A8  8D 07 20  STA $2007
// D6AB  E8        INX
// D6AC  E0 08     CPX #$08
// D6AE  D0 F5     BNE $D6A5            <- func_D6AE
// D6B0  60        RTS                  <- func_D6B0
static void body_D699(uint16_t entry) {
    switch (entry) {
    case 0xD6A5: goto L_D6A5;
    case 0xD6AE: goto L_D6AE;
    case 0xD6B0: goto L_D6B0;
    default: break;
    }
    lda_zp(0x53);
    sta_abs(0x2006);
    lda_zp(0x52);
    sta_abs(0x2006);
    ldx_imm(0x00);
L_D6A5:
    lda_absx(0x028A);
    sta_abs(0x2007);
    inx();
    cpx_imm(0x08);
L_D6AE:
    BNE_BACK_ENTRY(entry <= 0xD6A5, L_D6A5, 0xD6A5);
L_D6B0:
    RTS();
}

void func_D699() { ENTER(func_D699); body_D699(0xD699); }
void func_D6A5() { ENTER(func_D6A5); body_D699(0xD6A5); }
void func_D6AE() { ENTER(func_D6AE); body_D699(0xD6AE); }
void func_D6B0() { ENTER(func_D6B0); body_D699(0xD6B0); }

// Job 3, attribute column: seven bytes, each at its own address:
// D6B1  A2 00     LDX #$00
// D6B3  A5 51     LDA $51
// D6B5  8D 06 20  STA $2006
// D6B8  8A        TXA
// D6B9  0A        ASL A
// D6BA  0A        ASL A
// D6BB  0A        ASL A
// D6BC  18        CLC
// D6BD  65 50     ADC $50              low byte + 8k
// D6BF  8D 06 20  STA $2006
// D6C2  BD 82 02  LDA $0282,X          attr_col_buf
// D6C5  8D 07 20  STA $2007
// D6C8  E8        INX
// D6C9  E0 07     CPX #$07
// D6CB  D0 E6     BNE $D6B3
// D6CD  60        RTS
void func_D6B1() {
    ENTER(func_D6B1);
    ldx_imm(0x00);
L_D6B3:
    lda_zp(0x51);
    sta_abs(0x2006);
    txa();
    asl_acc();
    asl_acc();
    asl_acc();
    clc();
    adc_zp(0x50);
    sta_abs(0x2006);
    lda_absx(0x0282);
    sta_abs(0x2007);
    inx();
    cpx_imm(0x07);
    BNE_BACK(L_D6B3);
    RTS();
}
