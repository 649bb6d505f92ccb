// Game kernel: palettes, fades and sound requests (bank 15 $D005-$D015,
// $D03B-$D0F5).
//
// palette_buf ($0293-$02B2) holds the 32 palette bytes; its halves are filled
// from the palette sets of bank 11 (background n at $8000 + 16n, sprite n at
// $81C0 + 16n, tag bytes at $81F0 + n), optionally darkened by the fade
// subtrahends at $D0E0 + fade_level, and queue command $00 asks the NMI to
// copy it to $3F00. The sound request keeps X and Y and hands the effect
// number to the priority check $F36F.
//
// RAM: $0008/$0009 ptr2, $0020 xfer_queue_wr, $0100 current_prg_bank,
// $038D palette_tag, $03D0 bg_palette_no, $03D4 spr_palette_no,
// $0430 fade_level, $0436 sound_arg_tmp.

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// Tag byte of each background palette (bank 11), and the amount each fade
// level takes off a colour (bank 15, by fade_level).
constexpr uint16_t PALETTE_TAGS = 0x81F0;
constexpr uint16_t FADE_SUBTRAHENDS = 0xD0E0;

// ---------------------------------------------------------------------------
// $D005: background palette 4, upload queued.
// ---------------------------------------------------------------------------
static void body_D005(uint16_t entry) {
    switch (entry) {
    case 0xD007: goto L_D007;
    case 0xD00A: goto L_D00A;
    default: break;
    }
    lda_imm(0x04);     // D005  LDA #$04
L_D007:
    JSR(func_D03B);    // D007  JSR $D03B
L_D00A:
    JMP(func_D090);    // D00A  JMP $D090
}

void func_D005() { ENTER(func_D005); body_D005(0xD005); }
void func_D007() { ENTER(func_D007); body_D005(0xD007); }
void func_D00A() { ENTER(func_D00A); body_D005(0xD00A); }

// ---------------------------------------------------------------------------
// $D00D: background palette bg_palette_no, upload queued.
// ---------------------------------------------------------------------------
static void body_D00D(uint16_t entry) {
    if (entry == 0xD010) goto L_D010;
    lda_abs(BG_PALETTE_NO);  // D00D  LDA $03D0
L_D010:
    JSR(func_D03B);    // D010  JSR $D03B
    JMP(func_D090);    // D013  JMP $D090
}

void func_D00D() { ENTER(func_D00D); body_D00D(0xD00D); }
void func_D010() { ENTER(func_D010); body_D00D(0xD010); }

// ---------------------------------------------------------------------------
// $D03B: background palette A into palette_buf 0-15 (and its tag byte);
// runs on into $D062, the sprite palette A into palette_buf 16-31, and the
// common copy tail at $D074.
// ---------------------------------------------------------------------------
static void body_D03B(uint16_t entry) {
    switch (entry) {
    case 0xD03C: goto L_D03C;
    case 0xD03F: goto L_D03F;
    case 0xD040: goto L_D040;
    case 0xD04C: goto L_D04C;
    case 0xD04D: goto L_D04D;
    case 0xD050: goto L_D050;
    case 0xD051: goto L_D051;
    case 0xD056: goto L_D056;
    case 0xD058: goto L_D058;
    case 0xD05C: goto L_D05C;
    case 0xD05E: goto L_D05E;
    case 0xD060: goto L_D060;
    case 0xD062: goto L_D062;
    case 0xD06A: goto L_D06A;
    case 0xD06E: goto L_D06E;
    case 0xD074: goto L_D074;
    case 0xD07F: goto L_D07F;
    case 0xD081: goto L_D081;
    case 0xD088: goto L_D088;
    default: break;
    }
    tay();             // D03B  TAY
L_D03C:
    lda_abs(CURRENT_PRG_BANK);  // D03C  LDA $0100
L_D03F:
    pha();             // D03F  PHA
L_D040:
    ldx_imm(0x0B);     // D040  LDX #$0B
    JSR(func_CC1A);    // D042  JSR $CC1A
    lda_absy(PALETTE_TAGS);  // D045  LDA $81F0,Y
    sta_abs(PALETTE_TAG);  // D048  STA $038D    palette_tag
    pla();             // D04B  PLA
L_D04C:
    tax();             // D04C  TAX
L_D04D:
    JSR(func_CC1A);    // D04D  JSR $CC1A
L_D050:
    tya();             // D050  TYA
L_D051:
    JSR(func_D09B);    // D051  JSR $D09B
    adc_imm(0x00);     // D054  ADC #$00
L_D056:
    sta_zp(PTR2);          // D056  STA $08
L_D058:
    lda_zp(PTR2 + 1);      // D058  LDA $09
    adc_imm(0x80);     // D05A  ADC #$80
L_D05C:
    sta_zp(PTR2 + 1);      // D05C  STA $09      ptr2 = $8000 + 16n
L_D05E:
    ldy_imm(0x0F);     // D05E  LDY #$0F
L_D060:
    BNE(L_D074);       // D060  BNE $D074
L_D062:
    sta_abs(SPR_PALETTE_NO);  // D062  STA $03D4    spr_palette_no
    JSR(func_D09B);    // D065  JSR $D09B
    adc_imm(0xC0);     // D068  ADC #$C0
L_D06A:
    sta_zp(PTR2);          // D06A  STA $08
    lda_zp(PTR2 + 1);      // D06C  LDA $09
L_D06E:
    adc_imm(0x81);     // D06E  ADC #$81
    sta_zp(PTR2 + 1);      // D070  STA $09      ptr2 = $81C0 + 16n
    ldy_imm(0x1F);     // D072  LDY #$1F
L_D074:
    lda_abs(CURRENT_PRG_BANK);  // D074  LDA $0100
    pha();             // D077  PHA
    ldx_imm(0x0B);     // D078  LDX #$0B
    JSR(func_CC1A);    // D07A  JSR $CC1A
    tya();             // D07D  TYA
    tax();             // D07E  TAX          destination end index
L_D07F:
    ldy_imm(0x0F);     // D07F  LDY #$0F
L_D081:
    lda_indy(PTR2);        // D081  LDA ($08),Y
    sta_absx(PALETTE_BUF);  // D083  STA $0293,X
    dex();             // D086  DEX
    dey();             // D087  DEY
L_D088:
    BPL_BACK_ENTRY(entry <= 0xD081, L_D081, 0xD081);  // D088  BPL $D081
    pla();             // D08A  PLA
    tax();             // D08B  TAX
    JSR(func_CC1A);    // D08C  JSR $CC1A
    RTS();             // D08F  RTS
}

void func_D03B() { ENTER(func_D03B); body_D03B(0xD03B); }
void func_D03C() { ENTER(func_D03C); body_D03B(0xD03C); }
void func_D03F() { ENTER(func_D03F); body_D03B(0xD03F); }
void func_D040() { ENTER(func_D040); body_D03B(0xD040); }
void func_D04C() { ENTER(func_D04C); body_D03B(0xD04C); }
void func_D04D() { ENTER(func_D04D); body_D03B(0xD04D); }
void func_D050() { ENTER(func_D050); body_D03B(0xD050); }
void func_D051() { ENTER(func_D051); body_D03B(0xD051); }
void func_D056() { ENTER(func_D056); body_D03B(0xD056); }
void func_D058() { ENTER(func_D058); body_D03B(0xD058); }
void func_D05C() { ENTER(func_D05C); body_D03B(0xD05C); }
void func_D05E() { ENTER(func_D05E); body_D03B(0xD05E); }
void func_D060() { ENTER(func_D060); body_D03B(0xD060); }
void func_D062() { ENTER(func_D062); body_D03B(0xD062); }
void func_D06A() { ENTER(func_D06A); body_D03B(0xD06A); }
void func_D06E() { ENTER(func_D06E); body_D03B(0xD06E); }
void func_D074() { ENTER(func_D074); body_D03B(0xD074); }
void func_D07F() { ENTER(func_D07F); body_D03B(0xD07F); }
void func_D081() { ENTER(func_D081); body_D03B(0xD081); }
void func_D088() { ENTER(func_D088); body_D03B(0xD088); }

// ---------------------------------------------------------------------------
// $D090: queue command $00 (palette upload) without a room test.
// ---------------------------------------------------------------------------
void func_D090() {
    ENTER(func_D090);
    lda_imm(0x00);     // D090  LDA #$00
    ldx_zp(XFER_QUEUE_WR);  // D092  LDX $20
    sta_absx(XFER_QUEUE);  // D094  STA $0500,X
    inx();             // D097  INX
    stx_zp(XFER_QUEUE_WR);  // D098  STX $20
    RTS();             // D09A  RTS
}

// ---------------------------------------------------------------------------
// $D09B: A x 16; the high part goes to $0009, carry cleared.
// ---------------------------------------------------------------------------
static void body_D09B(uint16_t entry) {
    switch (entry) {
    case 0xD09F: goto L_D09F;
    case 0xD0A6: goto L_D0A6;
    case 0xD0A9: goto L_D0A9;
    default: break;
    }
    ldy_imm(0x00);     // D09B  LDY #$00
    sty_zp(PTR2 + 1);      // D09D  STY $09
L_D09F:
    asl_acc();         // D09F  ASL A
    rol_zp(PTR2 + 1);      // D0A0  ROL $09
    asl_acc();         // D0A2  ASL A
    rol_zp(PTR2 + 1);      // D0A3  ROL $09
    asl_acc();         // D0A5  ASL A
L_D0A6:
    rol_zp(PTR2 + 1);      // D0A6  ROL $09
    asl_acc();         // D0A8  ASL A
L_D0A9:
    rol_zp(PTR2 + 1);      // D0A9  ROL $09
    clc();             // D0AB  CLC
    RTS();             // D0AC  RTS
}

void func_D09B() { ENTER(func_D09B); body_D09B(0xD09B); }
void func_D09F() { ENTER(func_D09F); body_D09B(0xD09F); }
void func_D0A6() { ENTER(func_D0A6); body_D09B(0xD0A6); }
void func_D0A9() { ENTER(func_D0A9); body_D09B(0xD0A9); }

// ---------------------------------------------------------------------------
// $D0AD: background palette A darkened by fade_level into palette_buf 0-15,
// then the upload queued. A colour below the level's subtrahend becomes $0F.
// ---------------------------------------------------------------------------
static void body_D0AD(uint16_t entry) {
    switch (entry) {
    case 0xD0BD: goto L_D0BD;
    case 0xD0BE: goto L_D0BE;
    case 0xD0C0: goto L_D0C0;
    case 0xD0C8: goto L_D0C8;
    case 0xD0CA: goto L_D0CA;
    case 0xD0CB: goto L_D0CB;
    case 0xD0D0: goto L_D0D0;
    case 0xD0D9: goto L_D0D9;
    case 0xD0DA: goto L_D0DA;
    default: break;
    }
    JSR(func_D09B);    // D0AD  JSR $D09B
    adc_imm(0x00);     // D0B0  ADC #$00
    sta_zp(PTR2);          // D0B2  STA $08
    lda_zp(PTR2 + 1);      // D0B4  LDA $09
    adc_imm(0x80);     // D0B6  ADC #$80
    sta_zp(PTR2 + 1);      // D0B8  STA $09      ptr2 = $8000 + 16n
    lda_abs(CURRENT_PRG_BANK);  // D0BA  LDA $0100
L_D0BD:
    pha();             // D0BD  PHA
L_D0BE:
    ldx_imm(0x0B);     // D0BE  LDX #$0B
L_D0C0:
    JSR(func_CC1A);    // D0C0  JSR $CC1A
    ldx_abs(FADE_LEVEL);   // D0C3  LDX $0430    fade_level
    ldy_imm(0x0F);     // D0C6  LDY #$0F
L_D0C8:
    lda_indy(PTR2);        // D0C8  LDA ($08),Y
L_D0CA:
    sec();             // D0CA  SEC
L_D0CB:
    sbc_absx(FADE_SUBTRAHENDS);  // D0CB  SBC $D0E0,X
    BCS(L_D0D2);       // D0CE  BCS $D0D2
L_D0D0:
    lda_imm(0x0F);     // D0D0  LDA #$0F
L_D0D2:
    sta_absy(PALETTE_BUF);  // D0D2  STA $0293,Y
    dey();             // D0D5  DEY
    BPL_BACK_ENTRY(entry <= 0xD0C8, L_D0C8, 0xD0C8);  // D0D6  BPL $D0C8
    pla();             // D0D8  PLA
L_D0D9:
    tax();             // D0D9  TAX
L_D0DA:
    JSR(func_CC1A);    // D0DA  JSR $CC1A
    JMP(func_D090);    // D0DD  JMP $D090
}

void func_D0AD() { ENTER(func_D0AD); body_D0AD(0xD0AD); }
void func_D0BD() { ENTER(func_D0BD); body_D0AD(0xD0BD); }
void func_D0BE() { ENTER(func_D0BE); body_D0AD(0xD0BE); }
void func_D0C0() { ENTER(func_D0C0); body_D0AD(0xD0C0); }
void func_D0C8() { ENTER(func_D0C8); body_D0AD(0xD0C8); }
void func_D0CA() { ENTER(func_D0CA); body_D0AD(0xD0CA); }
void func_D0CB() { ENTER(func_D0CB); body_D0AD(0xD0CB); }
void func_D0D0() { ENTER(func_D0D0); body_D0AD(0xD0D0); }
void func_D0D9() { ENTER(func_D0D9); body_D0AD(0xD0D9); }
void func_D0DA() { ENTER(func_D0DA); body_D0AD(0xD0DA); }

// ---------------------------------------------------------------------------
// $D0E4: sound request. X and Y are kept across the priority check.
// ---------------------------------------------------------------------------
static void body_D0E4(uint16_t entry) {
    switch (entry) {
    case 0xD0E7: goto L_D0E7;
    case 0xD0E8: goto L_D0E8;
    case 0xD0E9: goto L_D0E9;
    default: break;
    }
    sta_abs(SOUND_ARG_TMP);  // D0E4  STA $0436    sound_arg_tmp
L_D0E7:
    txa();             // D0E7  TXA
L_D0E8:
    pha();             // D0E8  PHA
L_D0E9:
    tya();             // D0E9  TYA
    pha();             // D0EA  PHA
    lda_abs(SOUND_ARG_TMP);  // D0EB  LDA $0436
    JSR(func_F36F);    // D0EE  JSR $F36F
    pla();             // D0F1  PLA
    tay();             // D0F2  TAY
    pla();             // D0F3  PLA
    tax();             // D0F4  TAX
    RTS();             // D0F5  RTS
}

void func_D0E4() { ENTER(func_D0E4); body_D0E4(0xD0E4); }
void func_D0E7() { ENTER(func_D0E7); body_D0E4(0xD0E7); }
void func_D0E8() { ENTER(func_D0E8); body_D0E4(0xD0E8); }
void func_D0E9() { ENTER(func_D0E9); body_D0E4(0xD0E9); }
