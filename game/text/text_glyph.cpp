// Window rows and glyph drawing (bank 15 $F5CD-$F63D).
//
// $F5CD/$F5D1/$F5D9 queue one nametable row of 16 consecutive tile numbers
// at xfer_addr and step xfer_addr to the next row; the ring row k of the
// window's text tiles is tiles $40 + 16k on. $F5F3 draws character A into
// the tile under the text cursor: glyph (A - $20) & $7F of bank 13's font,
// its 8 bytes written as both bit planes of tile
// $14xx + ((text_row + text_row_base) & 3) * $100 + 16 * text_column.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// ---------------------------------------------------------------------------
// $F5CD: X = (X + 1) & 3, then $F5D1 with that ring row; $F5D1: A = ring
// row, Y = $40 + 16A; $F5D9: Y = first tile number. Entries $F5CE (ring
// row X & 3) and $F5D2 (the caller's X kept).
// ---------------------------------------------------------------------------
static void body_F5CD(uint16_t entry) {
    switch (entry) {
    case 0xF5CE: goto L_F5CE;
    case 0xF5D1: goto L_F5D1;
    case 0xF5D2: goto L_F5D2;
    case 0xF5D9: goto L_F5D9;
    default: break;
    }
    inx();                         // F5CD  INX
L_F5CE:
    txa();                         // F5CE  TXA
    and_imm(0x03);                 // F5CF  AND #$03
L_F5D1:
    tax();                         // F5D1  TAX
L_F5D2:
    asl_acc();                     // F5D2  ASL A
    asl_acc();                     // F5D3  ASL A
    asl_acc();                     // F5D4  ASL A
    asl_acc();                     // F5D5  ASL A
    adc_imm(0x40);                 // F5D6  ADC #$40
    tay();                         // F5D8  TAY
L_F5D9:
    txa();                         // F5D9  TXA
    pha();                         // F5DA  PHA
    lda_imm(0x10);                 // F5DB  LDA #$10
    JSR(func_CFDC);                // F5DD  JSR $CFDC
    tya();                         // F5E0  TYA
    ldy_imm(0x10);                 // F5E1  LDY #$10
L_F5E3:
    JSR(func_F845);                // F5E3  JSR $F845
    clc();                         // F5E6  CLC
    adc_imm(0x01);                 // F5E7  ADC #$01
    dey();                         // F5E9  DEY
    BNE_BACK(L_F5E3);              // F5EA  BNE $F5E3
    stx_zp(XFER_QUEUE_WR);         // F5EC  STX $20
    pla();                         // F5EE  PLA
    tax();                         // F5EF  TAX
    JMP(func_F826);                // F5F0  JMP $F826    xfer_addr += 32
}

void func_F5CD() { ENTER(func_F5CD); body_F5CD(0xF5CD); }
void func_F5CE() { ENTER(func_F5CE); body_F5CD(0xF5CE); }
void func_F5D1() { ENTER(func_F5D1); body_F5CD(0xF5D1); }
void func_F5D2() { ENTER(func_F5D2); body_F5CD(0xF5D2); }
void func_F5D9() { ENTER(func_F5D9); body_F5CD(0xF5D9); }

// ---------------------------------------------------------------------------
// $F5F3: draw character A at the cursor. Entries $F5F4 (the subtraction,
// with the caller's carry), $F5FF (the last shift into $ED) and $F621 (the
// tile's high byte: A + $14 + carry).
// ---------------------------------------------------------------------------
static void body_F5F3(uint16_t entry) {
    switch (entry) {
    case 0xF5F4: goto L_F5F4;
    case 0xF5FF: goto L_F5FF;
    case 0xF621: goto L_F621;
    default: break;
    }
    sec();                         // F5F3  SEC
L_F5F4:
    sbc_imm(0x20);                 // F5F4  SBC #$20
    ldx_imm(0x00);                 // F5F6  LDX #$00
    stx_zp(ARGS + 1);              // F5F8  STX $ED
    asl_acc();                     // F5FA  ASL A
    asl_acc();                     // F5FB  ASL A
    rol_zp(ARGS + 1);              // F5FC  ROL $ED
    asl_acc();                     // F5FE  ASL A
L_F5FF:
    rol_zp(ARGS + 1);              // F5FF  ROL $ED
    adc_imm(0x00);                 // F601  ADC #$00
    sta_zp(ARGS);                  // F603  STA $EC
    lda_zp(ARGS + 1);              // F605  LDA $ED
    adc_imm(0x80);                 // F607  ADC #$80     font at $8000
    sta_zp(ARGS + 1);              // F609  STA $ED
    lda_imm(0x00);                 // F60B  LDA #$00
    sta_zp(XFER_ADDR + 1);         // F60D  STA $E9
    lda_abs(TEXT_COLUMN);          // F60F  LDA $0216
    asl_acc();                     // F612  ASL A
    asl_acc();                     // F613  ASL A
    asl_acc();                     // F614  ASL A
    asl_acc();                     // F615  ASL A
    sta_zp(XFER_ADDR);             // F616  STA $E8
    lda_abs(TEXT_ROW);             // F618  LDA $0217
    clc();                         // F61B  CLC
    adc_abs(TEXT_ROW_BASE);        // F61C  ADC $021A
    and_imm(0x03);                 // F61F  AND #$03
L_F621:
    adc_imm(0x14);                 // F621  ADC #$14
    sta_zp(XFER_ADDR + 1);         // F623  STA $E9
    lda_abs(CURRENT_PRG_BANK);     // F625  LDA $0100
    pha();                         // F628  PHA
    ldx_imm(0x0D);                 // F629  LDX #$0D
    JSR(func_CC1A);                // F62B  JSR $CC1A
    lda_imm(0x10);                 // F62E  LDA #$10
    JSR(func_CFDC);                // F630  JSR $CFDC
    JSR(func_F63E);                // F633  JSR $F63E    plane 0
    JSR(func_F63E);                // F636  JSR $F63E    plane 1
    stx_zp(XFER_QUEUE_WR);         // F639  STX $20
    JMP(func_F3D6);                // F63B  JMP $F3D6
}

void func_F5F3() { ENTER(func_F5F3); body_F5F3(0xF5F3); }
void func_F5F4() { ENTER(func_F5F4); body_F5F3(0xF5F4); }
void func_F5FF() { ENTER(func_F5FF); body_F5F3(0xF5FF); }
void func_F621() { ENTER(func_F621); body_F5F3(0xF621); }
