// Tile sets, portraits, the font upload and the bank-restore tail
// (bank 15 $F24D-$F3E8, around the sound request at $F36F).
//
// A speaker's tile set is a list of tile numbers in bank 8 ($FF ends it);
// tile i of the list is queued to PPU $0900 + 16i, where the portrait's
// metasprites (set 2, tile add $90) find it. The unload gives the sprite
// palette back and reloads the objects' graphics. The font is bank 13's 96
// one-bit glyphs, written straight to PPU $1200 as both planes of a tile.
// Routines that push current_prg_bank before switching end through $F3D6.
#include "game/kernel/kernel.h"
#include "game/items/items.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "game/far_call.h"
#include "runtime/translate.h"

namespace {
// Bank 8: offset words of the tile-list table and of the pattern block.
constexpr uint16_t TILE_LIST_TABLE_WORD = 0x800E;
constexpr uint16_t TILE_PATTERNS_WORD = 0x8010;
// Bank 15: metasprite offsets of the portrait's second and third part.
constexpr uint16_t PORTRAIT_PART_TABLE = 0xF2DF;
constexpr uint16_t PORTRAIT_PART3_TABLE = 0xF2E1;
// Bank 13: the font.
constexpr uint16_t FONT_GLYPHS = 0x8000;
}  // namespace

// ---------------------------------------------------------------------------
// $F24D: load tile set A. Bit 7 set: only tile_set is stored. Otherwise the
// list is located, the sprites hidden (one frame), sprite palette 2 loaded
// in place of the one in force (kept in spr_palette_saved), and the tiles
// queued one 16-byte record each from PPU $0900 until the list's $FF.
// ---------------------------------------------------------------------------
void func_F24D() {
    ENTER(func_F24D);
    sta_abs(TILE_SET);             // F24D  STA $03C7
    tax();                         // F250  TAX
    BPL(L_F254);                   // F251  BPL $F254
    RTS();                         // F253  RTS
L_F254:
    JSR(func_F2E3);                // F254  JSR $F2E3    ptr0 = the tile list
    JSR(func_CB9A);                // F257  JSR $CB9A    sprites hidden
    lda_abs(SPR_PALETTE_NO);       // F25A  LDA $03D4
    sta_abs(SPR_PALETTE_SAVED);    // F25D  STA $03D3
    lda_imm(0x02);                 // F260  LDA #$02
    JSR(func_D062);                // F262  JSR $D062
    JSR(func_D090);                // F265  JSR $D090
    lda_imm(0x09);                 // F268  LDA #$09
    sta_zp(XFER_ADDR + 1);         // F26A  STA $E9
    lda_imm(0x00);                 // F26C  LDA #$00
    sta_zp(XFER_ADDR);             // F26E  STA $E8
    ldy_imm(0x00);                 // F270  LDY #$00
L_F272:
    tya();                         // F272  TYA
    pha();                         // F273  PHA
    JSR(func_F316);                // F274  JSR $F316
    pla();                         // F277  PLA
    tay();                         // F278  TAY
    BCC(L_F27C);                   // F279  BCC $F27C
    RTS();                         // F27B  RTS
L_F27C:
    iny();                         // F27C  INY
    BNE_BACK(L_F272);              // F27D  BNE $F272
    RTS();                         // F27F  RTS
}

// ---------------------------------------------------------------------------
// $F281: unload the tile set: sprites hidden, the saved sprite palette
// loaded and queued, the objects' graphics reloaded with bank 14 mapped.
// ---------------------------------------------------------------------------
void func_F281() {
    ENTER(func_F281);
    lda_imm(0xFF);                 // F281  LDA #$FF
    sta_abs(TILE_SET);             // F283  STA $03C7
    JSR(func_CB9A);                // F286  JSR $CB9A
    lda_abs(SPR_PALETTE_SAVED);    // F289  LDA $03D3
    JSR(func_D062);                // F28C  JSR $D062
    JSR(func_D090);                // F28F  JSR $D090
    FAR_CALL(14, func_C28D);       // F292  JSR $F859    bank 14, $C28D
    RTS();                         // F298  RTS
}

// $F299: the portrait's exit when no set is loaded.
void func_F299() {
    ENTER(func_F299);
    pla();                         // F299  PLA
    RTS();                         // F29A  RTS
}

// ---------------------------------------------------------------------------
// $F29B: draw the portrait of tile_set, A = animation bits: metasprites 5p,
// 5p + $F2DF[bit 0] and 5p + $F2E1[bit 1] of set 2, tiles from $90 on.
// ---------------------------------------------------------------------------
void func_F29B() {
    ENTER(func_F29B);
    pha();                         // F29B  PHA
    lda_abs(TILE_SET);             // F29C  LDA $03C7
    BMI_OUT_BACK(0xF299);          // F29F  BMI $F299
    lda_imm(0x00);                 // F2A1  LDA #$00
    sta_zp(SPRITE_ATTR);           // F2A3  STA $29
    lda_imm(0x90);                 // F2A5  LDA #$90
    sta_zp(SPRITE_TILE_ADD);       // F2A7  STA $33
    JSR(func_F2D5);                // F2A9  JSR $F2D5
    JSR(func_F01B);                // F2AC  JSR $F01B
    lda_imm(0x90);                 // F2AF  LDA #$90
    sta_zp(SPRITE_TILE_ADD);       // F2B1  STA $33
    pla();                         // F2B3  PLA
    pha();                         // F2B4  PHA
    and_imm(0x01);                 // F2B5  AND #$01
    tax();                         // F2B7  TAX
    JSR(func_F2D5);                // F2B8  JSR $F2D5
    clc();                         // F2BB  CLC
    adc_absx(PORTRAIT_PART_TABLE); // F2BC  ADC $F2DF,X
    JSR(func_F01B);                // F2BF  JSR $F01B
    lda_imm(0x90);                 // F2C2  LDA #$90
    sta_zp(SPRITE_TILE_ADD);       // F2C4  STA $33
    pla();                         // F2C6  PLA
    lsr_acc();                     // F2C7  LSR A
    and_imm(0x01);                 // F2C8  AND #$01
    tax();                         // F2CA  TAX
    JSR(func_F2D5);                // F2CB  JSR $F2D5
    clc();                         // F2CE  CLC
    adc_absx(PORTRAIT_PART3_TABLE);// F2CF  ADC $F2E1,X
    JMP(func_F01B);                // F2D2  JMP $F01B
}

// $F2D5: A = 5 x tile_set (8-bit).
void func_F2D5() {
    ENTER(func_F2D5);
    lda_abs(TILE_SET);             // F2D5  LDA $03C7
    asl_acc();                     // F2D8  ASL A
    asl_acc();                     // F2D9  ASL A
    clc();                         // F2DA  CLC
    adc_abs(TILE_SET);             // F2DB  ADC $03C7
    RTS();                         // F2DE  RTS
}

// ---------------------------------------------------------------------------
// $F2E3: ptr0 = the bank-8 address of tile_set's list. Table and entries are
// offsets from $8000: $80 is added to each high byte.
// ---------------------------------------------------------------------------
void func_F2E3() {
    ENTER(func_F2E3);
    lda_abs(CURRENT_PRG_BANK);     // F2E3  LDA $0100
    pha();                         // F2E6  PHA
    ldx_imm(0x08);                 // F2E7  LDX #$08
    JSR(func_CC1A);                // F2E9  JSR $CC1A
    lda_abs(TILE_SET);             // F2EC  LDA $03C7
    asl_acc();                     // F2EF  ASL A
    tay();                         // F2F0  TAY
    lda_abs(TILE_LIST_TABLE_WORD); // F2F1  LDA $800E
    sta_zp(PTR0);                  // F2F4  STA $02
    lda_abs(TILE_LIST_TABLE_WORD + 1); // F2F6  LDA $800F
    clc();                         // F2F9  CLC
    adc_imm(0x80);                 // F2FA  ADC #$80
    sta_zp(PTR0 + 1);              // F2FC  STA $03
    lda_indy(PTR0);                // F2FE  LDA ($02),Y
    pha();                         // F300  PHA
    iny();                         // F301  INY
    lda_indy(PTR0);                // F302  LDA ($02),Y
    clc();                         // F304  CLC
    adc_imm(0x80);                 // F305  ADC #$80
    sta_zp(PTR0 + 1);              // F307  STA $03
    pla();                         // F309  PLA
    sta_zp(PTR0);                  // F30A  STA $02
    JMP(func_F3D6);                // F30C  JMP $F3D6
}

// ---------------------------------------------------------------------------
// $F30F: end of the list: the saved bank mapped again, carry set. Entries
// $F310 (bank in A) and $F311 (bank in X).
// ---------------------------------------------------------------------------
static void body_F30F(uint16_t entry) {
    switch (entry) {
    case 0xF310: goto L_F310;
    case 0xF311: goto L_F311;
    default: break;
    }
    pla();                         // F30F  PLA
L_F310:
    tax();                         // F310  TAX
L_F311:
    JSR(func_CC1A);                // F311  JSR $CC1A
    sec();                         // F314  SEC
    RTS();                         // F315  RTS
}

void func_F30F() { ENTER(func_F30F); body_F30F(0xF30F); }
void func_F310() { ENTER(func_F310); body_F30F(0xF310); }
void func_F311() { ENTER(func_F311); body_F30F(0xF311); }

// ---------------------------------------------------------------------------
// $F316: queue tile Y of the list at ptr0 to xfer_addr (one 16-byte record,
// xfer_addr += 16, carry clear); a list byte $FF queues nothing (carry set).
// The pattern of tile n lies at the bank-8 word $8010 + 16n, +$80 high.
// Entries $F321 (the $FF test of A) and $F34C (the copy, record open).
// ---------------------------------------------------------------------------
static void body_F316(uint16_t entry) {
    switch (entry) {
    case 0xF321: goto L_F321;
    case 0xF34C: goto L_F34C;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);     // F316  LDA $0100
    pha();                         // F319  PHA
    ldx_imm(0x08);                 // F31A  LDX #$08
    JSR(func_CC1A);                // F31C  JSR $CC1A
    lda_indy(PTR0);                // F31F  LDA ($02),Y
L_F321:
    cmp_imm(0xFF);                 // F321  CMP #$FF
    BEQ_OUT_BACK(0xF30F);          // F323  BEQ $F30F
    lda_imm(0x00);                 // F325  LDA #$00
    sta_zp(PTR1 + 1);              // F327  STA $05
    lda_indy(PTR0);                // F329  LDA ($02),Y
    asl_acc();                     // F32B  ASL A
    rol_zp(PTR1 + 1);              // F32C  ROL $05
    asl_acc();                     // F32E  ASL A
    rol_zp(PTR1 + 1);              // F32F  ROL $05
    asl_acc();                     // F331  ASL A
    rol_zp(PTR1 + 1);              // F332  ROL $05
    asl_acc();                     // F334  ASL A
    rol_zp(PTR1 + 1);              // F335  ROL $05
    clc();                         // F337  CLC
    adc_abs(TILE_PATTERNS_WORD);   // F338  ADC $8010
    sta_zp(PTR1);                  // F33B  STA $04
    lda_zp(PTR1 + 1);              // F33D  LDA $05
    adc_abs(TILE_PATTERNS_WORD + 1); // F33F  ADC $8011
    clc();                         // F342  CLC
    adc_imm(0x80);                 // F343  ADC #$80
    sta_zp(PTR1 + 1);              // F345  STA $05
    lda_imm(0x10);                 // F347  LDA #$10
    JSR(func_CFDC);                // F349  JSR $CFDC
L_F34C:
    ldy_imm(0x00);                 // F34C  LDY #$00
L_F34E:
    lda_indy(PTR1);                // F34E  LDA ($04),Y
    sta_absx(XFER_QUEUE);          // F350  STA $0500,X
    inx();                         // F353  INX
    iny();                         // F354  INY
    cpy_imm(0x10);                 // F355  CPY #$10
    BNE_BACK(L_F34E);              // F357  BNE $F34E
    stx_zp(XFER_QUEUE_WR);         // F359  STX $20
    lda_zp(XFER_ADDR);             // F35B  LDA $E8
    clc();                         // F35D  CLC
    adc_imm(0x10);                 // F35E  ADC #$10
    sta_zp(XFER_ADDR);             // F360  STA $E8
    lda_zp(XFER_ADDR + 1);         // F362  LDA $E9
    adc_imm(0x00);                 // F364  ADC #$00
    sta_zp(XFER_ADDR + 1);         // F366  STA $E9
    pla();                         // F368  PLA
    tax();                         // F369  TAX
    JSR(func_CC1A);                // F36A  JSR $CC1A
    clc();                         // F36D  CLC
    RTS();                         // F36E  RTS
}

void func_F316() { ENTER(func_F316); body_F316(0xF316); }
void func_F321() { ENTER(func_F321); body_F316(0xF321); }
void func_F34C() { ENTER(func_F34C); body_F316(0xF34C); }

// ---------------------------------------------------------------------------
// $F3A5: the font to PPU $1200-$17FF (rendering off, step 1): each of the 96
// glyphs of bank 13 written twice, as plane 0 and plane 1 of tile $20 + g.
// Runs on into the bank-restore tail $F3D6 (entry $F3D7 after its pull).
// Entries $F3BD (second address write), $F3C2 (glyph loop), $F3D1 (store
// of the new pointer low byte).
// ---------------------------------------------------------------------------
static void body_F3A5(uint16_t entry) {
    switch (entry) {
    case 0xF3BD: goto L_F3BD;
    case 0xF3C2: goto L_F3C2;
    case 0xF3D1: goto L_F3D1;
    case 0xF3D6: goto L_F3D6;
    case 0xF3D7: goto L_F3D7;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);     // F3A5  LDA $0100
    pha();                         // F3A8  PHA
    ldx_imm(0x0D);                 // F3A9  LDX #$0D
    JSR(func_CC1A);                // F3AB  JSR $CC1A
    lda_imm(FONT_GLYPHS & 0xFF);   // F3AE  LDA #$00
    sta_zp(ARGS);                  // F3B0  STA $EC
    lda_imm(FONT_GLYPHS >> 8);     // F3B2  LDA #$80
    sta_zp(ARGS + 1);              // F3B4  STA $ED
    lda_imm(0x12);                 // F3B6  LDA #$12
    sta_abs(PPUADDR);              // F3B8  STA $2006
    lda_imm(0x00);                 // F3BB  LDA #$00
L_F3BD:
    sta_abs(PPUADDR);              // F3BD  STA $2006
    ldx_imm(0x60);                 // F3C0  LDX #$60
L_F3C2:
    JSR(func_F3DC);                // F3C2  JSR $F3DC    plane 0
    JSR(func_F3DC);                // F3C5  JSR $F3DC    plane 1
    clc();                         // F3C8  CLC
    lda_zp(ARGS);                  // F3C9  LDA $EC
    adc_imm(0x08);                 // F3CB  ADC #$08
    BCC(L_F3D1);                   // F3CD  BCC $F3D1
    inc_zp(ARGS + 1);              // F3CF  INC $ED
L_F3D1:
    sta_zp(ARGS);                  // F3D1  STA $EC
    dex();                         // F3D3  DEX
    BNE_BACK_ENTRY(entry <= 0xF3C2, L_F3C2, 0xF3C2); // F3D4  BNE $F3C2
L_F3D6:
    pla();                         // F3D6  PLA
L_F3D7:
    tax();                         // F3D7  TAX
    JSR(func_CC1A);                // F3D8  JSR $CC1A
    RTS();                         // F3DB  RTS
}

void func_F3A5() { ENTER(func_F3A5); body_F3A5(0xF3A5); }
void func_F3BD() { ENTER(func_F3BD); body_F3A5(0xF3BD); }
void func_F3C2() { ENTER(func_F3C2); body_F3A5(0xF3C2); }
void func_F3D1() { ENTER(func_F3D1); body_F3A5(0xF3D1); }
void func_F3D6() { ENTER(func_F3D6); body_F3A5(0xF3D6); }
void func_F3D7() { ENTER(func_F3D7); body_F3A5(0xF3D7); }

// $F3DC: the 8 bytes at args to the PPU data port.
void func_F3DC() {
    ENTER(func_F3DC);
    ldy_imm(0x00);                 // F3DC  LDY #$00
L_F3DE:
    lda_indy(ARGS);                // F3DE  LDA ($EC),Y
    sta_abs(PPUDATA);              // F3E0  STA $2007
    iny();                         // F3E3  INY
    cpy_imm(0x08);                 // F3E4  CPY #$08
    BNE_BACK(L_F3DE);              // F3E6  BNE $F3DE
    RTS();                         // F3E8  RTS
}
