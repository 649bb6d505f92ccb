// NMI upload jobs ($D61D-$D6CD): at most one pending buffer of the
// builders written to the PPU per call, the flags searched in rotating
// order from ppu_job_next. The upload routine is reached by an RTS through
// the job table at $D64C (low bytes) / $D650 (high bytes) of target - 1.
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Upload routine of each job, address - 1, split into low and high bytes
// (bank 15, by job number).
constexpr uint16_t JOB_TABLE_LO = 0xD64C;
constexpr uint16_t JOB_TABLE_HI = 0xD650;

// Job runner:
static void body_D61D(uint16_t entry) {
    if (entry == 0xD621) goto L_D621;
    lda_imm(0x03);         // D61D  LDA #$03
    sta_zp(TMP2);          // D61F  STA $06      search count
L_D621:
    ldx_zp(PPU_JOB_NEXT);  // D621  LDX $77      ppu_job_next
L_D623:
    lda_zpx(NT_ROW_PENDING);  // D623  LDA $73,X    job flag
    BNE(L_D631);           // D625  BNE $D631
    inx();                 // D627  INX
    txa();                 // D628  TXA
    and_imm(0x03);         // D629  AND #$03
    tax();                 // D62B  TAX
    dec_zp(TMP2);          // D62C  DEC $06
    BPL_BACK(L_D623);      // D62E  BPL $D623
    RTS();                 // D630  RTS          nothing pending
L_D631:
    lda_imm(0x00);         // D631  LDA #$00
    sta_zpx(NT_ROW_PENDING);  // D633  STA $73,X    job taken
    stx_zp(TMP2);          // D635  STX $06
    inx();                 // D637  INX
    txa();                 // D638  TXA
    and_imm(0x03);         // D639  AND #$03
    sta_zp(PPU_JOB_NEXT);  // D63B  STA $77      next search starts after it
    lda_zp(TMP2);          // D63D  LDA $06
    and_imm(0x03);         // D63F  AND #$03
    tax();                 // D641  TAX
    lda_absx(JOB_TABLE_HI);      // D642  LDA $D650,X
    pha();                 // D645  PHA
    lda_absx(JOB_TABLE_LO);      // D646  LDA $D64C,X
    pha();                 // D649  PHA
    RTS_TABLE();           // D64A  RTS          into the job's upload routine
}

void func_D61D() { ENTER(func_D61D); body_D61D(0xD61D); }
void func_D621() { ENTER(func_D621); body_D61D(0xD621); }

// Job 0, tile row:
void func_D654() {
    ENTER(func_D654);
    lda_zp(PPUCTRL_SHADOW);  // D654  LDA $0A      ppuctrl_shadow
    and_imm(0xFB);         // D656  AND #$FB     address step 1
    sta_abs(PPUCTRL);      // D658  STA $2000
    lda_zp(NT_ROW_ADDR + 1);  // D65B  LDA $4F
    sta_abs(PPUADDR);      // D65D  STA $2006
    lda_zp(NT_ROW_ADDR);   // D660  LDA $4E
    sta_abs(PPUADDR);      // D662  STA $2006
    ldx_imm(0x00);         // D665  LDX #$00
L_D667:
    lda_absx(NT_ROW_BUF);  // D667  LDA $0220,X  nt_row_buf
    sta_abs(PPUDATA);      // D66A  STA $2007
    inx();                 // D66D  INX
    cpx_imm(0x20);         // D66E  CPX #$20
    BNE_BACK(L_D667);      // D670  BNE $D667
    RTS();                 // D672  RTS
}

// Job 1, tile column (26 bytes, address step 32):
static void body_D673(uint16_t entry) {
    switch (entry) {
    case 0xD686: goto L_D686;
    case 0xD68D: goto L_D68D;
    default: break;
    }
    lda_zp(PPUCTRL_SHADOW);  // D673  LDA $0A
    ora_imm(0x04);         // D675  ORA #$04
    sta_abs(PPUCTRL);      // D677  STA $2000
    lda_zp(NT_COL_ADDR + 1);  // D67A  LDA $4D
    sta_abs(PPUADDR);      // D67C  STA $2006
    lda_zp(NT_COL_ADDR);   // D67F  LDA $4C
    sta_abs(PPUADDR);      // D681  STA $2006
    ldx_imm(0x00);         // D684  LDX #$00
L_D686:
    lda_absx(NT_COL_BUF);  // D686  LDA $0200,X  nt_col_buf
    sta_abs(PPUDATA);      // D689  STA $2007
    inx();                 // D68C  INX
L_D68D:
    cpx_imm(0x1A);         // D68D  CPX #$1A
    BNE_BACK_ENTRY(entry <= 0xD686, L_D686, 0xD686);  // D68F  BNE $D686
    lda_zp(PPUCTRL_SHADOW);  // D691  LDA $0A
    and_imm(0xFB);         // D693  AND #$FB
    sta_abs(PPUCTRL);      // D695  STA $2000    step 1 again
    RTS();                 // D698  RTS
}

void func_D673() { ENTER(func_D673); body_D673(0xD673); }
void func_D686() { ENTER(func_D686); body_D673(0xD686); }
void func_D68D() { ENTER(func_D68D); body_D673(0xD68D); }

// Job 2, attribute row:
static void body_D699(uint16_t entry) {
    switch (entry) {
    case 0xD6A5: goto L_D6A5;
    case 0xD6AE: goto L_D6AE;
    case 0xD6B0: goto L_D6B0;
    default: break;
    }
    lda_zp(ATTR_ROW_ADDR + 1);  // D699  LDA $53
    sta_abs(PPUADDR);      // D69B  STA $2006
    lda_zp(ATTR_ROW_ADDR);  // D69E  LDA $52
    sta_abs(PPUADDR);      // D6A0  STA $2006
    ldx_imm(0x00);         // D6A3  LDX #$00
L_D6A5:
    lda_absx(ATTR_ROW_BUF);  // D6A5  LDA $028A,X  attr_row_buf
    sta_abs(PPUDATA);      // D6A8  STA $2007
    inx();                 // D6AB  INX
    cpx_imm(0x08);         // D6AC  CPX #$08
L_D6AE:
    BNE_BACK_ENTRY(entry <= 0xD6A5, L_D6A5, 0xD6A5);  // D6AE  BNE $D6A5
L_D6B0:
    RTS();                 // D6B0  RTS
}

void func_D699() { ENTER(func_D699); body_D699(0xD699); }
void func_D6A5() { ENTER(func_D6A5); body_D699(0xD6A5); }
void func_D6AE() { ENTER(func_D6AE); body_D699(0xD6AE); }
void func_D6B0() { ENTER(func_D6B0); body_D699(0xD6B0); }

// Job 3, attribute column: seven bytes, each at its own address:
void func_D6B1() {
    ENTER(func_D6B1);
    ldx_imm(0x00);         // D6B1  LDX #$00
L_D6B3:
    lda_zp(ATTR_COL_ADDR + 1);  // D6B3  LDA $51
    sta_abs(PPUADDR);      // D6B5  STA $2006
    txa();                 // D6B8  TXA
    asl_acc();             // D6B9  ASL A
    asl_acc();             // D6BA  ASL A
    asl_acc();             // D6BB  ASL A
    clc();                 // D6BC  CLC
    adc_zp(ATTR_COL_ADDR);  // D6BD  ADC $50      low byte + 8k
    sta_abs(PPUADDR);      // D6BF  STA $2006
    lda_absx(ATTR_COL_BUF);  // D6C2  LDA $0282,X  attr_col_buf
    sta_abs(PPUDATA);      // D6C5  STA $2007
    inx();                 // D6C8  INX
    cpx_imm(0x07);         // D6C9  CPX #$07
    BNE_BACK(L_D6B3);      // D6CB  BNE $D6B3
    RTS();                 // D6CD  RTS
}
