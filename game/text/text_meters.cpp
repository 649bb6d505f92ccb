// Status-bar meters (bank 15 $FA75-$FB2E): $FA75 life (meter 0), $FA85
// magic (meter 1). The value is clamped to 80 and stored; the drawn length
// D = min(value, 8 * meter_max_tiles) gives D / 8 full cells, one partial
// cell (unless the meter is full), empty cells (tile 7) and the end tile
// $0B, queued as one nametable record; then the partial cell's pattern
// (D & 7 points, from $FB2F) is queued to its tile, with the two bit planes
// exchanged for meter 1.
//
// Layout by meter m ($FA6C): row address low byte $FA6C + m (high $20),
// full tile $FA6E + m, partial tile $FA70 + m, pattern address low byte
// $FA72 + m (high $10).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t METER_ROW_LO = 0xFA6C;
constexpr uint16_t METER_FULL_TILE = 0xFA6E;
constexpr uint16_t METER_PART_TILE = 0xFA70;
constexpr uint16_t METER_PATTERN_LO = 0xFA72;
constexpr uint16_t METER_FILL_PATTERNS = 0xFB2F;  // 8 patterns of 16 bytes
}  // namespace

// ---------------------------------------------------------------------------
// Entries: $FA90 (A = value, Y = meter), $FAA9 (row record opened), $FAD6 /
// $FAD7 (empty-cell loop), $FB11 (end of meter 0), $FB20 / $FB27 / $FB28 /
// $FB2A (meter 1's second pattern loop; back to $FB20 through the
// dispatcher from the last three).
// ---------------------------------------------------------------------------
static void body_FA75(uint16_t entry) {
    switch (entry) {
    case 0xFA85: goto L_FA85;
    case 0xFA90: goto L_FA90;
    case 0xFAA9: goto L_FAA9;
    case 0xFAD6: goto L_FAD6;
    case 0xFAD7: goto L_FAD7;
    case 0xFB11: goto L_FB11;
    case 0xFB20: goto L_FB20;
    case 0xFB27: goto L_FB27;
    case 0xFB28: goto L_FB28;
    case 0xFB2A: goto L_FB2A;
    default: break;
    }
    cmp_imm(0x51);                 // FA75  CMP #$51
    BCC(L_FA7B);                   // FA77  BCC $FA7B
    lda_imm(0x50);                 // FA79  LDA #$50
L_FA7B:
    sta_abs(LIFE_SHOWN);           // FA7B  STA $0399
    sta_abs(PLAYER_LIFE);          // FA7E  STA $0431
    ldy_imm(0x00);                 // FA81  LDY #$00
    BEQ(L_FA90);                   // FA83  BEQ $FA90
L_FA85:
    cmp_imm(0x51);                 // FA85  CMP #$51
    BCC(L_FA8B);                   // FA87  BCC $FA8B
    lda_imm(0x50);                 // FA89  LDA #$50
L_FA8B:
    sta_abs(MAGIC_POINTS);         // FA8B  STA $039A
    ldy_imm(0x01);                 // FA8E  LDY #$01
L_FA90:
    sta_zp(ARGS + 2);              // FA90  STA $EE
    lda_abs(METER_MAX_TILES);      // FA92  LDA $04EE
    asl_acc();                     // FA95  ASL A
    asl_acc();                     // FA96  ASL A
    asl_acc();                     // FA97  ASL A
    cmp_zp(ARGS + 2);              // FA98  CMP $EE
    BCS(L_FA9E);                   // FA9A  BCS $FA9E
    sta_zp(ARGS + 2);              // FA9C  STA $EE      drawn length
L_FA9E:
    sty_zp(ARGS + 3);              // FA9E  STY $EF      meter
    lda_imm(0x20);                 // FAA0  LDA #$20
    sta_zp(XFER_ADDR + 1);         // FAA2  STA $E9
    lda_absy(METER_ROW_LO);        // FAA4  LDA $FA6C,Y
    sta_zp(XFER_ADDR);             // FAA7  STA $E8
L_FAA9:
    ldx_abs(METER_MAX_TILES);      // FAA9  LDX $04EE
    inx();                         // FAAC  INX
    txa();                         // FAAD  TXA
    JSR(func_CFDC);                // FAAE  JSR $CFDC    the row record
    lda_zp(ARGS + 2);              // FAB1  LDA $EE
    lsr_acc();                     // FAB3  LSR A
    lsr_acc();                     // FAB4  LSR A
    lsr_acc();                     // FAB5  LSR A
    BEQ(L_FAC6);                   // FAB6  BEQ $FAC6
    pha();                         // FAB8  PHA
    sta_zp(ARGS);                  // FAB9  STA $EC
    lda_absy(METER_FULL_TILE);     // FABB  LDA $FA6E,Y
L_FABE:
    JSR(func_F845);                // FABE  JSR $F845
    dec_zp(ARGS);                  // FAC1  DEC $EC
    BNE_BACK(L_FABE);              // FAC3  BNE $FABE
    pla();                         // FAC5  PLA
L_FAC6:
    cmp_abs(METER_MAX_TILES);      // FAC6  CMP $04EE
    BEQ(L_FAE2);                   // FAC9  BEQ $FAE2
    pha();                         // FACB  PHA
    lda_absy(METER_PART_TILE);     // FACC  LDA $FA70,Y
    JSR(func_F845);                // FACF  JSR $F845
    pla();                         // FAD2  PLA
    tay();                         // FAD3  TAY
    lda_imm(0x07);                 // FAD4  LDA #$07
L_FAD6:
    iny();                         // FAD6  INY
L_FAD7:
    cpy_abs(METER_MAX_TILES);      // FAD7  CPY $04EE
    BEQ(L_FAE2);                   // FADA  BEQ $FAE2
    JSR(func_F845);                // FADC  JSR $F845
    if (entry <= 0xFAD6) JMP_LOCAL(L_FAD6); else JMP_ADDR(0xFAD6); // FADF  JMP $FAD6
L_FAE2:
    lda_imm(0x0B);                 // FAE2  LDA #$0B
    JSR(func_F845);                // FAE4  JSR $F845
    stx_zp(XFER_QUEUE_WR);         // FAE7  STX $20
    lda_zp(ARGS + 2);              // FAE9  LDA $EE
    and_imm(0x07);                 // FAEB  AND #$07
    JSR(func_F78C);                // FAED  JSR $F78C    x 16
    tay();                         // FAF0  TAY
    lda_imm(0x10);                 // FAF1  LDA #$10
    sta_zp(XFER_ADDR + 1);         // FAF3  STA $E9
    ldx_zp(ARGS + 3);              // FAF5  LDX $EF
    lda_absx(METER_PATTERN_LO);    // FAF7  LDA $FA72,X
    sta_zp(XFER_ADDR);             // FAFA  STA $E8
    lda_imm(0x10);                 // FAFC  LDA #$10
    JSR(func_CFDC);                // FAFE  JSR $CFDC    the pattern record
    lda_zp(ARGS + 3);              // FB01  LDA $EF
    BNE(L_FB14);                   // FB03  BNE $FB14
L_FB05:
    lda_absy(METER_FILL_PATTERNS); // FB05  LDA $FB2F,Y
    JSR(func_F845);                // FB08  JSR $F845
    iny();                         // FB0B  INY
    tya();                         // FB0C  TYA
    and_imm(0x0F);                 // FB0D  AND #$0F
    BNE_BACK(L_FB05);              // FB0F  BNE $FB05
L_FB11:
    stx_zp(XFER_QUEUE_WR);         // FB11  STX $20
    RTS();                         // FB13  RTS
L_FB14:
    lda_absy(METER_FILL_PATTERNS + 8); // FB14  LDA $FB37,Y
    JSR(func_F845);                // FB17  JSR $F845
    iny();                         // FB1A  INY
    tya();                         // FB1B  TYA
    and_imm(0x07);                 // FB1C  AND #$07
    BNE_BACK(L_FB14);              // FB1E  BNE $FB14
L_FB20:
    lda_absy(METER_FILL_PATTERNS - 8); // FB20  LDA $FB27,Y
    JSR(func_F845);                // FB23  JSR $F845
    iny();                         // FB26  INY
L_FB27:
    tya();                         // FB27  TYA
L_FB28:
    and_imm(0x07);                 // FB28  AND #$07
L_FB2A:
    BNE_BACK_ENTRY(entry <= 0xFB20, L_FB20, 0xFB20); // FB2A  BNE $FB20
    stx_zp(XFER_QUEUE_WR);         // FB2C  STX $20
    RTS();                         // FB2E  RTS
}

void func_FA75() { ENTER(func_FA75); body_FA75(0xFA75); }
void func_FA85() { ENTER(func_FA85); body_FA75(0xFA85); }
void func_FA90() { ENTER(func_FA90); body_FA75(0xFA90); }
void func_FAA9() { ENTER(func_FAA9); body_FA75(0xFAA9); }
void func_FAD6() { ENTER(func_FAD6); body_FA75(0xFAD6); }
void func_FAD7() { ENTER(func_FAD7); body_FA75(0xFAD7); }
void func_FB11() { ENTER(func_FB11); body_FA75(0xFB11); }
void func_FB20() { ENTER(func_FB20); body_FA75(0xFB20); }
void func_FB27() { ENTER(func_FB27); body_FA75(0xFB27); }
void func_FB28() { ENTER(func_FB28); body_FA75(0xFB28); }
void func_FB2A() { ENTER(func_FB2A); body_FA75(0xFB2A); }
