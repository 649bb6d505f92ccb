// Title screen of bank 12: the set-up (tiles, picture, strings, palettes,
// song 1, display on), one frame of the two-line menu, and the string
// writer that the password screen uses too.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
// Bank 10: the title's tiles and its attribute table.
constexpr uint16_t TITLE_TILES = 0x8E00;
constexpr uint16_t TITLE_TILES_2 = 0x8240;
constexpr uint16_t TITLE_TILES_3 = 0x8440;
constexpr uint16_t TITLE_ATTRIBUTES = 0x9B60;
// Bank 12: the picture's nametable image, the sprite palettes, the strings
// and the cursor's x for each line.
constexpr uint16_t TITLE_PICTURE = 0x8000;
constexpr uint16_t TITLE_SPRITE_PALETTES = 0x9DAD;
constexpr uint16_t TITLE_STRING_1 = 0x9DBD;
constexpr uint16_t TITLE_STRING_2 = 0x9DC3;
constexpr uint16_t TITLE_STRING_3 = 0x9DCC;
constexpr uint16_t TITLE_STRING_4 = 0x9DDF;
constexpr uint16_t TITLE_STRING_5 = 0x9DF9;
constexpr uint16_t TITLE_CURSOR_X = 0x9F69;
}  // namespace

// $9E0E: write the zero-ended string at args to PPU data, a space as tile
// 0; at most 256 bytes. Y = the length. $9E20 is its RTS.
static void body_9E0E(uint16_t entry) {
    if (entry == 0x9E20) goto L_9E20;
    ldy_imm(0x00);                      // 9E0E  LDY #$00
L_9E10:
    lda_indy(ARGS);                     // 9E10  LDA ($EC),Y
    BEQ(L_9E20);                        // 9E12  BEQ $9E20
    cmp_imm(0x20);                      // 9E14  CMP #$20
    BNE(L_9E1A);                        // 9E16  BNE $9E1A
    lda_imm(0x00);                      // 9E18  LDA #$00
L_9E1A:
    sta_abs(PPUDATA);                   // 9E1A  STA $2007
    iny();                              // 9E1D  INY
    BNE_BACK(L_9E10);                   // 9E1E  BNE $9E10
L_9E20:
    RTS();                              // 9E20  RTS
}

void func_9E0E_b12() { ENTER(func_9E0E_b12); body_9E0E(0x9E0E); }
void func_9E20_b12() { ENTER(func_9E20_b12); body_9E0E(0x9E20); }

// $9E21: the title set-up.
void func_9E21_b12() {
    ENTER(func_9E21_b12);
    JSR(func_CAF7);                     // 9E21  JSR $CAF7
    lda_imm(TITLE_TILES & 0xFF);        // 9E24  LDA #$00
    sta_zp(TILE_COPY_SRC);              // 9E26  STA $DB
    lda_imm(TITLE_TILES >> 8);          // 9E28  LDA #$8E
    sta_zp(TILE_COPY_SRC + 1);          // 9E2A  STA $DC
    lda_imm(0x00);                      // 9E2C  LDA #$00
    sta_zp(XFER_ADDR);                  // 9E2E  STA $E8
    lda_imm(0x10);                      // 9E30  LDA #$10
    sta_zp(XFER_ADDR + 1);              // 9E32  STA $E9
    ldx_imm(0x0A);                      // 9E34  LDX #$0A
    ldy_imm(0xE0);                      // 9E36  LDY #$E0
    JSR(func_F89E);                     // 9E38  JSR $F89E
    lda_imm(TITLE_TILES_2 & 0xFF);      // 9E3B  LDA #$40
    sta_zp(TILE_COPY_SRC);              // 9E3D  STA $DB
    lda_imm(TITLE_TILES_2 >> 8);        // 9E3F  LDA #$82
    sta_zp(TILE_COPY_SRC + 1);          // 9E41  STA $DC
    lda_imm(0x00);                      // 9E43  LDA #$00
    sta_zp(XFER_ADDR);                  // 9E45  STA $E8
    lda_imm(0x1E);                      // 9E47  LDA #$1E
    sta_zp(XFER_ADDR + 1);              // 9E49  STA $E9
    ldx_imm(0x0A);                      // 9E4B  LDX #$0A
    ldy_imm(0x1B);                      // 9E4D  LDY #$1B
    JSR(func_F89E);                     // 9E4F  JSR $F89E
    lda_imm(TITLE_TILES_3 & 0xFF);      // 9E52  LDA #$40
    sta_zp(TILE_COPY_SRC);              // 9E54  STA $DB
    lda_imm(TITLE_TILES_3 >> 8);        // 9E56  LDA #$84
    sta_zp(TILE_COPY_SRC + 1);          // 9E58  STA $DC
    lda_imm(0x60);                      // 9E5A  LDA #$60
    sta_zp(XFER_ADDR);                  // 9E5C  STA $E8
    lda_imm(0x1D);                      // 9E5E  LDA #$1D
    sta_zp(XFER_ADDR + 1);              // 9E60  STA $E9
    ldx_imm(0x0A);                      // 9E62  LDX #$0A
    ldy_imm(0x0A);                      // 9E64  LDY #$0A
    JSR(func_F89E);                     // 9E66  JSR $F89E
    JSR(func_FCB9);                     // 9E69  JSR $FCB9
    lda_imm(TITLE_ATTRIBUTES & 0xFF);   // 9E6C  LDA #$60
    sta_zp(TILE_COPY_SRC);              // 9E6E  STA $DB
    lda_imm(TITLE_ATTRIBUTES >> 8);     // 9E70  LDA #$9B
    sta_zp(TILE_COPY_SRC + 1);          // 9E72  STA $DC
    lda_imm(0xC0);                      // 9E74  LDA #$C0
    sta_zp(XFER_ADDR);                  // 9E76  STA $E8
    lda_imm(0x23);                      // 9E78  LDA #$23
    sta_zp(XFER_ADDR + 1);              // 9E7A  STA $E9
    ldx_imm(0x0A);                      // 9E7C  LDX #$0A
    ldy_imm(0x04);                      // 9E7E  LDY #$04
    JSR(func_F89E);                     // 9E80  JSR $F89E
    lda_imm(0x20);                      // 9E83  LDA #$20
    sta_abs(PPUADDR);                   // 9E85  STA $2006
    lda_imm(0x42);                      // 9E88  LDA #$42
    sta_abs(PPUADDR);                   // 9E8A  STA $2006
    lda_imm(TITLE_PICTURE & 0xFF);      // 9E8D  LDA #$00
    sta_zp(ARGS);                       // 9E8F  STA $EC
    lda_imm(TITLE_PICTURE >> 8);        // 9E91  LDA #$80
    sta_zp(ARGS + 1);                   // 9E93  STA $ED
    ldy_imm(0x00);                      // 9E95  LDY #$00
    lda_imm(0x10);                      // 9E97  LDA #$10
    sta_zp(ARGS + 2);                   // 9E99  STA $EE
L_9E9B:
    ldx_imm(0x1C);                      // 9E9B  LDX #$1C
L_9E9D:
    lda_indy(ARGS);                     // 9E9D  LDA ($EC),Y
    sta_abs(PPUDATA);                   // 9E9F  STA $2007
    iny();                              // 9EA2  INY
    BNE(L_9EA7);                        // 9EA3  BNE $9EA7
    inc_zp(ARGS + 1);                   // 9EA5  INC $ED
L_9EA7:
    dex();                              // 9EA7  DEX
    BNE_BACK(L_9E9D);                   // 9EA8  BNE $9E9D
    lda_imm(0x00);                      // 9EAA  LDA #$00
    ldx_imm(0x04);                      // 9EAC  LDX #$04
L_9EAE:
    sta_abs(PPUDATA);                   // 9EAE  STA $2007
    dex();                              // 9EB1  DEX
    BNE_BACK(L_9EAE);                   // 9EB2  BNE $9EAE
    dec_zp(ARGS + 2);                   // 9EB4  DEC $EE
    BNE_BACK(L_9E9B);                   // 9EB6  BNE $9E9B
    lda_imm(0x00);                      // 9EB8  LDA #$00
    sta_abs(TITLE_CURSOR);              // 9EBA  STA $0687
    lda_imm(0x22);                      // 9EBD  LDA #$22
    sta_abs(PPUADDR);                   // 9EBF  STA $2006
    lda_imm(0x88);                      // 9EC2  LDA #$88
    sta_abs(PPUADDR);                   // 9EC4  STA $2006
    lda_imm(TITLE_STRING_1 & 0xFF);     // 9EC7  LDA #$BD
    sta_zp(ARGS);                       // 9EC9  STA $EC
    lda_imm(TITLE_STRING_1 >> 8);       // 9ECB  LDA #$9D
    sta_zp(ARGS + 1);                   // 9ECD  STA $ED
    JSR(func_9E0E_b12);                 // 9ECF  JSR $9E0E
    lda_imm(0x22);                      // 9ED2  LDA #$22
    sta_abs(PPUADDR);                   // 9ED4  STA $2006
    lda_imm(0x90);                      // 9ED7  LDA #$90
    sta_abs(PPUADDR);                   // 9ED9  STA $2006
    lda_imm(TITLE_STRING_2 & 0xFF);     // 9EDC  LDA #$C3
    sta_zp(ARGS);                       // 9EDE  STA $EC
    lda_imm(TITLE_STRING_2 >> 8);       // 9EE0  LDA #$9D
    sta_zp(ARGS + 1);                   // 9EE2  STA $ED
    JSR(func_9E0E_b12);                 // 9EE4  JSR $9E0E
    lda_imm(0x22);                      // 9EE7  LDA #$22
    sta_abs(PPUADDR);                   // 9EE9  STA $2006
    lda_imm(0xE7);                      // 9EEC  LDA #$E7
    sta_abs(PPUADDR);                   // 9EEE  STA $2006
    lda_imm(TITLE_STRING_3 & 0xFF);     // 9EF1  LDA #$CC
    sta_zp(ARGS);                       // 9EF3  STA $EC
    lda_imm(TITLE_STRING_3 >> 8);       // 9EF5  LDA #$9D
    sta_zp(ARGS + 1);                   // 9EF7  STA $ED
    JSR(func_9E0E_b12);                 // 9EF9  JSR $9E0E
    lda_imm(0x23);                      // 9EFC  LDA #$23
    sta_abs(PPUADDR);                   // 9EFE  STA $2006
    lda_imm(0x24);                      // 9F01  LDA #$24
    sta_abs(PPUADDR);                   // 9F03  STA $2006
    lda_imm(TITLE_STRING_4 & 0xFF);     // 9F06  LDA #$DF
    sta_zp(ARGS);                       // 9F08  STA $EC
    lda_imm(TITLE_STRING_4 >> 8);       // 9F0A  LDA #$9D
    sta_zp(ARGS + 1);                   // 9F0C  STA $ED
    JSR(func_9E0E_b12);                 // 9F0E  JSR $9E0E
    lda_imm(0x23);                      // 9F11  LDA #$23
    sta_abs(PPUADDR);                   // 9F13  STA $2006
    lda_imm(0x66);                      // 9F16  LDA #$66
    sta_abs(PPUADDR);                   // 9F18  STA $2006
    lda_imm(TITLE_STRING_5 & 0xFF);     // 9F1B  LDA #$F9
    sta_zp(ARGS);                       // 9F1D  STA $EC
    lda_imm(TITLE_STRING_5 >> 8);       // 9F1F  LDA #$9D
    sta_zp(ARGS + 1);                   // 9F21  STA $ED
    JSR(func_9E0E_b12);                 // 9F23  JSR $9E0E
    lda_imm(0x10);                      // 9F26  LDA #$10
    JSR(func_D03B);                     // 9F28  JSR $D03B
    ldx_imm(0x0F);                      // 9F2B  LDX #$0F
L_9F2D:
    lda_absx(TITLE_SPRITE_PALETTES);    // 9F2D  LDA $9DAD,X
    sta_absx(PALETTE_BUF + 16);         // 9F30  STA $02A3,X
    dex();                              // 9F33  DEX
    BPL_BACK(L_9F2D);                   // 9F34  BPL $9F2D
    JSR(func_D090);                     // 9F36  JSR $D090
    lda_imm(0x01);                      // 9F39  LDA #$01
    sta_zp(MUSIC_REQUEST);              // 9F3B  STA $FA
    JMP(func_CB27);                     // 9F3D  JMP $CB27
}

// $9F44: one frame of the title menu: Select switches the line (sound
// $0B); the cursor sprite stands at the line's x, y $7E.
void func_9F44_b12() {
    ENTER(func_9F44_b12);
    lda_zp(PAD1_PRESSED);               // 9F44  LDA $19
    and_imm(0x20);                      // 9F46  AND #$20
    BEQ(L_9F57);                        // 9F48  BEQ $9F57
    lda_abs(TITLE_CURSOR);              // 9F4A  LDA $0687
    eor_imm(0x01);                      // 9F4D  EOR #$01
    sta_abs(TITLE_CURSOR);              // 9F4F  STA $0687
    lda_imm(0x0B);                      // 9F52  LDA #$0B
    JSR(func_D0E4);                     // 9F54  JSR $D0E4
L_9F57:
    ldy_imm(0x00);                      // 9F57  LDY #$00
    lda_abs(TITLE_CURSOR);              // 9F59  LDA $0687
    BEQ(L_9F5F);                        // 9F5C  BEQ $9F5F
    iny();                              // 9F5E  INY
L_9F5F:
    ldx_absy(TITLE_CURSOR_X);           // 9F5F  LDX $9F69,Y
    ldy_imm(0x7E);                      // 9F62  LDY #$7E
    lda_imm(0xAD);                      // 9F64  LDA #$AD
    JMP(func_FCA7);                     // 9F66  JMP $FCA7
    // table $9F69: 2 bytes
}
