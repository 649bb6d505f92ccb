// Game kernel: pattern-memory uploads (bank 15 $CD6F-$CF06).
//
// The cartridge has pattern RAM, so every tile is copied in by the CPU:
// object tiles one 16-byte queue record per tile at the cursor
// chr_load_ptr ($0098/$0099), the fixed tile set of bank 8 straight to PPU
// $0400-$08FF, and the area tile blocks of bank 4 straight to their pages.
//
// RAM: $0000 tmp0, $0002/$0003 ptr0, $0008/$0009 ptr2 (byte counter),
// $0093/$0094 chr_block_ptr, $0095 chr_block, $0096/$0097 obj_tiles_ptr,
// $009A first tile number, $009B tiles left, $00E8/$00E9 xfer_addr,
// $0100 current_prg_bank, $0386 obj_gfx_bank, $038B spawn_type.
// ROM: $CE1B tile counts per type, $CF07 block sources, $CF19 block pages,
// $CF22 block sizes; object banks: word $8000 = pointer-table offset;
// bank 8: word $8008 = offset of the fixed tile set.

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// In an object graphics bank: the offset of its table of tile offsets, one
// per object type. In bank 8: the offset of the fixed tile set.
constexpr uint16_t OBJ_TILE_TABLE = 0x8000;
constexpr uint16_t FIXED_TILES = 0x8008;
// Bank 15: tiles per object type, by spawn_type; for each area tile block
// (chr_block) its source in bank 4, its pattern-memory page and its size in
// pages.
constexpr uint16_t OBJ_TILE_COUNTS = 0xCE1B;
constexpr uint16_t CHR_BLOCK_SOURCES = 0xCF07;
constexpr uint16_t CHR_BLOCK_PAGES = 0xCF19;
constexpr uint16_t CHR_BLOCK_SIZES = 0xCF22;

// ---------------------------------------------------------------------------
// $CD6F: chr_load_ptr = $0900.
// ---------------------------------------------------------------------------
void func_CD6F() {
    ENTER(func_CD6F);
    lda_imm(0x09);     // CD6F  LDA #$09
    sta_zp(CHR_LOAD_PTR + 1);  // CD71  STA $99
    lda_imm(0x00);     // CD73  LDA #$00
    sta_zp(CHR_LOAD_PTR);  // CD75  STA $98
    RTS();             // CD77  RTS
}

// ---------------------------------------------------------------------------
// $CD78: locate the tiles of object type spawn_type in bank obj_gfx_bank.
// ---------------------------------------------------------------------------
static void body_CD78(uint16_t entry) {
    switch (entry) {
    case 0xCD85: goto L_CD85;
    case 0xCD94: goto L_CD94;
    case 0xCDB4: goto L_CDB4;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);  // CD78  LDA $0100
    pha();             // CD7B  PHA
    ldx_abs(OBJ_GFX_BANK);  // CD7C  LDX $0386
    JSR(func_CC1A);    // CD7F  JSR $CC1A
    lda_abs(OBJ_TILE_TABLE);  // CD82  LDA $8000
L_CD85:
    sta_zp(PTR0);          // CD85  STA $02
    lda_abs(OBJ_TILE_TABLE + 1);  // CD87  LDA $8001
    clc();             // CD8A  CLC
    adc_imm(0x80);     // CD8B  ADC #$80
    sta_zp(PTR0 + 1);      // CD8D  STA $03
    lda_abs(SPAWN_TYPE);   // CD8F  LDA $038B
    cmp_imm(0x37);     // CD92  CMP #$37
L_CD94:
    BCC(L_CD98);       // CD94  BCC $CD98
    sbc_imm(0x37);     // CD96  SBC #$37
L_CD98:
    asl_acc();         // CD98  ASL A
    tay();             // CD99  TAY
    lda_indy(PTR0);        // CD9A  LDA ($02),Y
    sta_zp(OBJ_TILES_PTR);  // CD9C  STA $96
    iny();             // CD9E  INY
    lda_indy(PTR0);        // CD9F  LDA ($02),Y
    clc();             // CDA1  CLC
    adc_imm(0x80);     // CDA2  ADC #$80
    sta_zp(OBJ_TILES_PTR + 1);  // CDA4  STA $97
    lda_abs(SPAWN_TYPE);   // CDA6  LDA $038B
    tay();             // CDA9  TAY
    lda_absy(OBJ_TILE_COUNTS);  // CDAA  LDA $CE1B,Y
    sta_zp(OBJ_TILES_WORK + 1);  // CDAD  STA $9B
    pla();             // CDAF  PLA
    tax();             // CDB0  TAX
    JSR(func_CC1A);    // CDB1  JSR $CC1A
L_CDB4:
    RTS();             // CDB4  RTS
}

void func_CD78() { ENTER(func_CD78); body_CD78(0xCD78); }
void func_CD85() { ENTER(func_CD85); body_CD78(0xCD85); }
void func_CD94() { ENTER(func_CD94); body_CD78(0xCD94); }
void func_CDB4() { ENTER(func_CDB4); body_CD78(0xCDB4); }

// ---------------------------------------------------------------------------
// $CDB5: upload the tiles of object type spawn_type through the transfer
// queue, one 16-byte record per tile at chr_load_ptr.
// ---------------------------------------------------------------------------
static void body_CDB5(uint16_t entry) {
    switch (entry) {
    case 0xCDBD: goto L_CDBD;
    case 0xCDBE: goto L_CDBE;
    case 0xCDD0: goto L_CDD0;
    case 0xCDD1: goto L_CDD1;
    case 0xCDD5: goto L_CDD5;
    case 0xCDE5: goto L_CDE5;
    case 0xCE0B: goto L_CE0B;
    case 0xCE0E: goto L_CE0E;
    case 0xCE12: goto L_CE12;
    default: break;
    }
    lda_zp(CHR_LOAD_PTR);  // CDB5  LDA $98
    sta_zp(TMP0);          // CDB7  STA $00
    lda_zp(CHR_LOAD_PTR + 1);  // CDB9  LDA $99
    asl_zp(TMP0);          // CDBB  ASL $00
L_CDBD:
    rol_acc();         // CDBD  ROL A
L_CDBE:
    asl_zp(TMP0);          // CDBE  ASL $00
    rol_acc();         // CDC0  ROL A
    asl_zp(TMP0);          // CDC1  ASL $00
    rol_acc();         // CDC3  ROL A
    asl_zp(TMP0);          // CDC4  ASL $00
    rol_acc();         // CDC6  ROL A
    sta_zp(OBJ_TILES_WORK);  // CDC7  STA $9A      first tile number
    JSR(func_CD78);    // CDC9  JSR $CD78
    lda_zp(OBJ_TILES_WORK + 1);  // CDCC  LDA $9B
    BNE(L_CDD1);       // CDCE  BNE $CDD1
L_CDD0:
    RTS();             // CDD0  RTS
L_CDD1:
    lda_abs(CURRENT_PRG_BANK);  // CDD1  LDA $0100
    pha();             // CDD4  PHA
L_CDD5:
    ldx_abs(OBJ_GFX_BANK);  // CDD5  LDX $0386
    JSR(func_CC1A);    // CDD8  JSR $CC1A
    lda_zp(CHR_LOAD_PTR + 1);  // CDDB  LDA $99
    sta_zp(XFER_ADDR + 1);  // CDDD  STA $E9
    lda_zp(CHR_LOAD_PTR);  // CDDF  LDA $98
    sta_zp(XFER_ADDR);     // CDE1  STA $E8
    lda_imm(0x10);     // CDE3  LDA #$10
L_CDE5:
    JSR(func_CFDC);    // CDE5  JSR $CFDC
    ldy_imm(0x00);     // CDE8  LDY #$00
L_CDEA:
    lda_indy(OBJ_TILES_PTR);  // CDEA  LDA ($96),Y
    sta_absx(XFER_QUEUE);  // CDEC  STA $0500,X
    inx();             // CDEF  INX
    iny();             // CDF0  INY
    cpy_imm(0x10);     // CDF1  CPY #$10
    BNE_BACK(L_CDEA);  // CDF3  BNE $CDEA
    stx_zp(XFER_QUEUE_WR);  // CDF5  STX $20      publish the record
    pla();             // CDF7  PLA
    tax();             // CDF8  TAX
    JSR(func_CC1A);    // CDF9  JSR $CC1A
    lda_zp(OBJ_TILES_PTR);  // CDFC  LDA $96
    clc();             // CDFE  CLC
    adc_imm(0x10);     // CDFF  ADC #$10
    sta_zp(OBJ_TILES_PTR);  // CE01  STA $96
    lda_zp(OBJ_TILES_PTR + 1);  // CE03  LDA $97
    adc_imm(0x00);     // CE05  ADC #$00
    sta_zp(OBJ_TILES_PTR + 1);  // CE07  STA $97
    lda_zp(CHR_LOAD_PTR);  // CE09  LDA $98
L_CE0B:
    clc();             // CE0B  CLC
    adc_imm(0x10);     // CE0C  ADC #$10
L_CE0E:
    sta_zp(CHR_LOAD_PTR);  // CE0E  STA $98
    lda_zp(CHR_LOAD_PTR + 1);  // CE10  LDA $99
L_CE12:
    adc_imm(0x00);     // CE12  ADC #$00
    sta_zp(CHR_LOAD_PTR + 1);  // CE14  STA $99
    dec_zp(OBJ_TILES_WORK + 1);  // CE16  DEC $9B
    BNE_BACK_ENTRY(entry <= 0xCDD1, L_CDD1, 0xCDD1);  // CE18  BNE $CDD1
    RTS();             // CE1A  RTS
}

void func_CDB5() { ENTER(func_CDB5); body_CDB5(0xCDB5); }
void func_CDBD() { ENTER(func_CDBD); body_CDB5(0xCDBD); }
void func_CDBE() { ENTER(func_CDBE); body_CDB5(0xCDBE); }
void func_CDD0() { ENTER(func_CDD0); body_CDB5(0xCDD0); }
void func_CDD1() { ENTER(func_CDD1); body_CDB5(0xCDD1); }
void func_CDD5() { ENTER(func_CDD5); body_CDB5(0xCDD5); }
void func_CDE5() { ENTER(func_CDE5); body_CDB5(0xCDE5); }
void func_CE0B() { ENTER(func_CE0B); body_CDB5(0xCE0B); }
void func_CE0E() { ENTER(func_CE0E); body_CDB5(0xCE0E); }
void func_CE12() { ENTER(func_CE12); body_CDB5(0xCE12); }

// ---------------------------------------------------------------------------
// $CE80: the fixed tile set, five pages from bank 8 to PPU $0400-$08FF.
// ---------------------------------------------------------------------------
static void body_CE80(uint16_t entry) {
    switch (entry) {
    case 0xCE9A: goto L_CE9A;
    case 0xCEA4: goto L_CEA4;
    case 0xCEAE: goto L_CEAE;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);  // CE80  LDA $0100
    pha();             // CE83  PHA
    ldx_imm(0x08);     // CE84  LDX #$08
    JSR(func_CC1A);    // CE86  JSR $CC1A
    lda_abs(FIXED_TILES);  // CE89  LDA $8008
    sta_zp(PTR0);          // CE8C  STA $02
    lda_abs(FIXED_TILES + 1);  // CE8E  LDA $8009
    clc();             // CE91  CLC
    adc_imm(0x80);     // CE92  ADC #$80
    sta_zp(PTR0 + 1);      // CE94  STA $03
    lda_imm(0x05);     // CE96  LDA #$05
    sta_zp(TMP0);          // CE98  STA $00      page count
L_CE9A:
    lda_imm(0x04);     // CE9A  LDA #$04
    sta_abs(PPUADDR);      // CE9C  STA $2006
    ldy_imm(0x00);     // CE9F  LDY #$00
    sty_abs(PPUADDR);      // CEA1  STY $2006
L_CEA4:
    lda_indy(PTR0);        // CEA4  LDA ($02),Y
    sta_abs(PPUDATA);      // CEA6  STA $2007
    iny();             // CEA9  INY
    BNE_BACK(L_CEA4);  // CEAA  BNE $CEA4
    inc_zp(PTR0 + 1);      // CEAC  INC $03
L_CEAE:
    dec_zp(TMP0);          // CEAE  DEC $00
    BNE_BACK_ENTRY(entry <= 0xCEA4, L_CEA4, 0xCEA4);  // CEB0  BNE $CEA4
    pla();             // CEB2  PLA
    tax();             // CEB3  TAX
    JSR(func_CC1A);    // CEB4  JSR $CC1A
    RTS();             // CEB7  RTS
}

void func_CE80() { ENTER(func_CE80); body_CE80(0xCE80); }
void func_CE9A() { ENTER(func_CE9A); body_CE80(0xCE9A); }
void func_CEA4() { ENTER(func_CEA4); body_CE80(0xCEA4); }
void func_CEAE() { ENTER(func_CEAE); body_CE80(0xCEAE); }

// ---------------------------------------------------------------------------
// $CEB8: area tile block chr_block from bank 4 to its pattern-memory page.
// The loop runs while the 16-bit count does not borrow, so it copies one
// byte more than the block's whole pages.
// ---------------------------------------------------------------------------
void func_CEB8() {
    ENTER(func_CEB8);
    lda_zp(CHR_BLOCK);     // CEB8  LDA $95      chr_block
    asl_acc();         // CEBA  ASL A
    tay();             // CEBB  TAY
    lda_absy(CHR_BLOCK_SOURCES);  // CEBC  LDA $CF07,Y
    sta_zp(CHR_BLOCK_PTR);  // CEBF  STA $93
    lda_absy(CHR_BLOCK_SOURCES + 1);  // CEC1  LDA $CF08,Y
    sta_zp(CHR_BLOCK_PTR + 1);  // CEC4  STA $94
    JSR(func_CF2B);    // CEC6  JSR $CF2B    PPU increment +1
    ldy_zp(CHR_BLOCK);     // CEC9  LDY $95
    lda_absy(CHR_BLOCK_PAGES);  // CECB  LDA $CF19,Y
    sta_abs(PPUADDR);      // CECE  STA $2006
    lda_imm(0x00);     // CED1  LDA #$00
    sta_abs(PPUADDR);      // CED3  STA $2006
    sta_zp(PTR2);          // CED6  STA $08
    lda_absy(CHR_BLOCK_SIZES);  // CED8  LDA $CF22,Y
    sta_zp(PTR2 + 1);      // CEDB  STA $09
    lda_abs(CURRENT_PRG_BANK);  // CEDD  LDA $0100
    pha();             // CEE0  PHA
    ldx_imm(0x04);     // CEE1  LDX #$04
    JSR(func_CC1A);    // CEE3  JSR $CC1A
    ldy_imm(0x00);     // CEE6  LDY #$00
L_CEE8:
    lda_indy(CHR_BLOCK_PTR);  // CEE8  LDA ($93),Y
    sta_abs(PPUDATA);      // CEEA  STA $2007
    iny();             // CEED  INY
    BNE(L_CEF2);       // CEEE  BNE $CEF2
    inc_zp(CHR_BLOCK_PTR + 1);  // CEF0  INC $94
L_CEF2:
    lda_zp(PTR2);          // CEF2  LDA $08
    sec();             // CEF4  SEC
    sbc_imm(0x01);     // CEF5  SBC #$01
    sta_zp(PTR2);          // CEF7  STA $08
    lda_zp(PTR2 + 1);      // CEF9  LDA $09
    sbc_imm(0x00);     // CEFB  SBC #$00
    sta_zp(PTR2 + 1);      // CEFD  STA $09
    BCS_BACK(L_CEE8);  // CEFF  BCS $CEE8
    pla();             // CF01  PLA
    tax();             // CF02  TAX
    JSR(func_CC1A);    // CF03  JSR $CC1A
    RTS();             // CF06  RTS
}
