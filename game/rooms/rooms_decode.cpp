// Room map decompression ($D1EB-$D275) and the terrain attributes
// ($D276-$D29E).
//
// A room stream is 256 items, most significant bit first: %11 and an 8-bit
// block id, or a 2-bit copy code c that repeats room_map[(n + $D273[c]) &
// $FF], n being the cell produced. The decoder state lives in $5C-$60 and
// the stream pointer in $08/$09 (the area bank mapped).
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Clear room_map (the id $FF of a missing room):
// D1EB  A9 00     LDA #$00
// D1ED  A2 00     LDX #$00
// D1EF  9D 00 06  STA $0600,X
// D1F2  E8        INX
// D1F3  D0 FA     BNE $D1EF
// D1F5  60        RTS
void func_D1EB() {
    ENTER(func_D1EB);
    lda_imm(0x00);
    ldx_imm(0x00);
L_D1EF:
    sta_absx(0x0600);
    inx();
    BNE_BACK(L_D1EF);
    RTS();
}

// Decode room A into room_map; runs on into the cell store $D244:
// D1F6  C9 FF     CMP #$FF
// D1F8  F0 F1     BEQ $D1EB            no room: clear the map
// D1FA  0A        ASL A
// D1FB  A8        TAY                  (2 * id) & $FF
// D1FC  B1 7A     LDA ($7A),Y          room_table_ptr
// D1FE  85 08     STA $08
// D200  C8        INY
// D201  B1 7A     LDA ($7A),Y
// D203  18        CLC
// D204  69 80     ADC #$80             offset to window address
// D206  85 09     STA $09
// D208  A9 00     LDA #$00
// D20A  85 5E     STA $5E              input index
// D20C  85 5D     STA $5D              output index
// D20E  85 5F     STA $5F              bit count
// D210  A9 00     LDA #$00             <- func_D210  next item
// D212  85 5C     STA $5C
// D214  20 58 D2  JSR $D258
// D217  26 5C     ROL $5C
// D219  20 58 D2  JSR $D258
// D21C  26 5C     ROL $5C
// D21E  A5 5C     LDA $5C
// D220  29 03     AND #$03
// D222  C9 03     CMP #$03
// D224  F0 0E     BEQ $D234            literal
// D226  AA        TAX
// D227  A5 5D     LDA $5D
// D229  18        CLC
// D22A  7D 73 D2  ADC $D273,X          copy offset
// D22D  AA        TAX
// D22E  BD 00 06  LDA $0600,X
// D231  4C 44 D2  JMP $D244
// D234  A9 00     LDA #$00
// D236  85 5C     STA $5C
// D238  A2 08     LDX #$08
// D23A  20 58 D2  JSR $D258
// D23D  26 5C     ROL $5C
// D23F  CA        DEX
// D240  D0 F8     BNE $D23A
// D242  A5 5C     LDA $5C
// D244  A6 5D     LDX $5D              <- func_D244  store the cell
// D246  9D 00 06  STA $0600,X
// D249  E6 5D     INC $5D
// D24B  D0 C3     BNE $D210
// D24D  A9 00     LDA #$00             <- func_D24D  row 15 = 0
// D24F  A2 F0     LDX #$F0
// D251  9D 00 06  STA $0600,X
// D254  E8        INX
// D255  D0 FA     BNE $D251
// D257  60        RTS
static void body_D1F6(uint16_t entry) {
    switch (entry) {
    case 0xD210: goto L_D210;
    case 0xD244: goto L_D244;
    case 0xD24D: goto L_D24D;
    default: break;
    }
    cmp_imm(0xFF);
    BEQ_OUT_BACK(0xD1EB);
    asl_acc();
    tay();
    lda_indy(0x7A);
    sta_zp(0x08);
    iny();
    lda_indy(0x7A);
    clc();
    adc_imm(0x80);
    sta_zp(0x09);
    lda_imm(0x00);
    sta_zp(0x5E);
    sta_zp(0x5D);
    sta_zp(0x5F);
L_D210:
    lda_imm(0x00);
    sta_zp(0x5C);
    JSR(func_D258);
    rol_zp(0x5C);
    JSR(func_D258);
    rol_zp(0x5C);
    lda_zp(0x5C);
    and_imm(0x03);
    cmp_imm(0x03);
    BEQ(L_D234);
    tax();
    lda_zp(0x5D);
    clc();
    adc_absx(0xD273);
    tax();
    lda_absx(0x0600);
    JMP_LOCAL(L_D244);
L_D234:
    lda_imm(0x00);
    sta_zp(0x5C);
    ldx_imm(0x08);
L_D23A:
    JSR(func_D258);
    rol_zp(0x5C);
    dex();
    BNE_BACK(L_D23A);
    lda_zp(0x5C);
L_D244:
    ldx_zp(0x5D);
    sta_absx(0x0600);
    inc_zp(0x5D);
    BNE_BACK_ENTRY(entry <= 0xD210, L_D210, 0xD210);
L_D24D:
    lda_imm(0x00);
    ldx_imm(0xF0);
L_D251:
    sta_absx(0x0600);
    inx();
    BNE_BACK(L_D251);
    RTS();
}

void func_D1F6() { ENTER(func_D1F6); body_D1F6(0xD1F6); }
void func_D210() { ENTER(func_D210); body_D1F6(0xD210); }
void func_D244() { ENTER(func_D244); body_D1F6(0xD244); }
void func_D24D() { ENTER(func_D24D); body_D1F6(0xD24D); }

// Next stream bit into the carry (X kept):
// D258  A5 5F     LDA $5F              bit count
// D25A  D0 06     BNE $D262
// D25C  A4 5E     LDY $5E              input index
// D25E  B1 08     LDA ($08),Y
// D260  85 60     STA $60              current byte
// D262  06 60     ASL $60
// D264  08        PHP
// D265  E6 5F     INC $5F              <- func_D265
// D267  A5 5F     LDA $5F
// D269  29 07     AND #$07
// D26B  D0 04     BNE $D271
// D26D  85 5F     STA $5F
// D26F  E6 5E     INC $5E
// D271  28        PLP
// D272  60        RTS
static void body_D258(uint16_t entry) {
    if (entry == 0xD265) goto L_D265;
    lda_zp(0x5F);
    BNE(L_D262);
    ldy_zp(0x5E);
    lda_indy(0x08);
    sta_zp(0x60);
L_D262:
    asl_zp(0x60);
    php();
L_D265:
    inc_zp(0x5F);
    lda_zp(0x5F);
    and_imm(0x07);
    BNE(L_D271);
    sta_zp(0x5F);
    inc_zp(0x5E);
L_D271:
    plp();
    RTS();
}

void func_D258() { ENTER(func_D258); body_D258(0xD258); }
void func_D265() { ENTER(func_D265); body_D258(0xD265); }

// Terrain attributes: two block ids' low nibbles per byte of tile_attr:
// D276  AD 00 01  LDA $0100
// D279  48        PHA
// D27A  A2 03     LDX #$03
// D27C  20 1A CC  JSR $CC1A            bank 3
// D27F  A0 00     LDY #$00
// D281  A2 00     LDX #$00
// D283  B1 88     LDA ($88),Y          <- func_D283  tile_attr_src, even id
// D285  29 0F     AND #$0F
// D287  85 00     STA $00
// D289  C8        INY
// D28A  B1 88     LDA ($88),Y          odd id
// D28C  0A        ASL A
// D28D  0A        ASL A                <- func_D28D
// D28E  0A        ASL A                <- func_D28E
// D28F  0A        ASL A
// D290  05 00     ORA $00
// D292  9D 3C 04  STA $043C,X          tile_attr
// D295  C8        INY
// D296  E8        INX
// D297  10 EA     BPL $D283
// D299  68        PLA
// D29A  AA        TAX
// D29B  20 1A CC  JSR $CC1A
// D29E  60        RTS
static void body_D276(uint16_t entry) {
    switch (entry) {
    case 0xD283: goto L_D283;
    case 0xD28D: goto L_D28D;
    case 0xD28E: goto L_D28E;
    default: break;
    }
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    ldy_imm(0x00);
    ldx_imm(0x00);
L_D283:
    lda_indy(0x88);
    and_imm(0x0F);
    sta_zp(0x00);
    iny();
    lda_indy(0x88);
    asl_acc();
L_D28D:
    asl_acc();
L_D28E:
    asl_acc();
    asl_acc();
    ora_zp(0x00);
    sta_absx(0x043C);
    iny();
    inx();
    BPL_BACK_ENTRY(entry <= 0xD283, L_D283, 0xD283);
    pla();
    tax();
    JSR(func_CC1A);
    RTS();
}

void func_D276() { ENTER(func_D276); body_D276(0xD276); }
void func_D283() { ENTER(func_D283); body_D276(0xD283); }
void func_D28D() { ENTER(func_D28D); body_D276(0xD28D); }
void func_D28E() { ENTER(func_D28E); body_D276(0xD28E); }
