// Room map decompression ($D1EB-$D275) and the terrain attributes
// ($D276-$D29E).
//
// A room stream is 256 items, most significant bit first: %11 and an 8-bit
// block id, or a 2-bit copy code c that repeats room_map[(n + $D273[c]) &
// $FF], n being the cell produced. The decoder state lives in $5C-$60 and
// the stream pointer in $08/$09 (the area bank mapped).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Offsets of the three copy codes, added to the output index (bank 15).
constexpr uint16_t COPY_OFFSETS = 0xD273;

// Clear room_map (the id $FF of a missing room):
void func_D1EB() {
    ENTER(func_D1EB);
    lda_imm(0x00);         // D1EB  LDA #$00
    ldx_imm(0x00);         // D1ED  LDX #$00
L_D1EF:
    sta_absx(ROOM_MAP);    // D1EF  STA $0600,X
    inx();                 // D1F2  INX
    BNE_BACK(L_D1EF);      // D1F3  BNE $D1EF
    RTS();                 // D1F5  RTS
}

// Decode room A into room_map; runs on into the cell store $D244:
static void body_D1F6(uint16_t entry) {
    switch (entry) {
    case 0xD210: goto L_D210;
    case 0xD244: goto L_D244;
    case 0xD24D: goto L_D24D;
    default: break;
    }
    cmp_imm(0xFF);         // D1F6  CMP #$FF
    BEQ_OUT_BACK(0xD1EB);  // D1F8  BEQ $D1EB    no room: clear the map
    asl_acc();             // D1FA  ASL A
    tay();                 // D1FB  TAY          * id) & $FF
    lda_indy(ROOM_TABLE_PTR);  // D1FC  LDA ($7A),Y  room_table_ptr
    sta_zp(PTR2);          // D1FE  STA $08
    iny();                 // D200  INY
    lda_indy(ROOM_TABLE_PTR);  // D201  LDA ($7A),Y
    clc();                 // D203  CLC
    adc_imm(0x80);         // D204  ADC #$80     offset to window address
    sta_zp(PTR2 + 1);      // D206  STA $09
    lda_imm(0x00);         // D208  LDA #$00
    sta_zp(MAP_DEC_STATE + 2);          // D20A  STA $5E      input index
    sta_zp(MAP_DEC_STATE + 1);  // D20C  STA $5D      output index
    sta_zp(MAP_DEC_STATE + 3);          // D20E  STA $5F      bit count
L_D210:
    lda_imm(0x00);         // D210  LDA #$00     next item
    sta_zp(MAP_DEC_STATE);  // D212  STA $5C
    JSR(func_D258);        // D214  JSR $D258
    rol_zp(MAP_DEC_STATE);  // D217  ROL $5C
    JSR(func_D258);        // D219  JSR $D258
    rol_zp(MAP_DEC_STATE);  // D21C  ROL $5C
    lda_zp(MAP_DEC_STATE);  // D21E  LDA $5C
    and_imm(0x03);         // D220  AND #$03
    cmp_imm(0x03);         // D222  CMP #$03
    BEQ(L_D234);           // D224  BEQ $D234    literal
    tax();                 // D226  TAX
    lda_zp(MAP_DEC_STATE + 1);  // D227  LDA $5D
    clc();                 // D229  CLC
    adc_absx(COPY_OFFSETS);      // D22A  ADC $D273,X  copy offset
    tax();                 // D22D  TAX
    lda_absx(ROOM_MAP);    // D22E  LDA $0600,X
    JMP_LOCAL(L_D244);     // D231  JMP $D244
L_D234:
    lda_imm(0x00);         // D234  LDA #$00
    sta_zp(MAP_DEC_STATE);  // D236  STA $5C
    ldx_imm(0x08);         // D238  LDX #$08
L_D23A:
    JSR(func_D258);        // D23A  JSR $D258
    rol_zp(MAP_DEC_STATE);  // D23D  ROL $5C
    dex();                 // D23F  DEX
    BNE_BACK(L_D23A);      // D240  BNE $D23A
    lda_zp(MAP_DEC_STATE);  // D242  LDA $5C
L_D244:
    ldx_zp(MAP_DEC_STATE + 1);  // D244  LDX $5D      store the cell
    sta_absx(ROOM_MAP);    // D246  STA $0600,X
    inc_zp(MAP_DEC_STATE + 1);  // D249  INC $5D
    BNE_BACK_ENTRY(entry <= 0xD210, L_D210, 0xD210);  // D24B  BNE $D210
L_D24D:
    lda_imm(0x00);         // D24D  LDA #$00     row 15 = 0
    ldx_imm(0xF0);         // D24F  LDX #$F0
L_D251:
    sta_absx(ROOM_MAP);    // D251  STA $0600,X
    inx();                 // D254  INX
    BNE_BACK(L_D251);      // D255  BNE $D251
    RTS();                 // D257  RTS
}

void func_D1F6() { ENTER(func_D1F6); body_D1F6(0xD1F6); }
void func_D210() { ENTER(func_D210); body_D1F6(0xD210); }
void func_D244() { ENTER(func_D244); body_D1F6(0xD244); }
void func_D24D() { ENTER(func_D24D); body_D1F6(0xD24D); }

// Next stream bit into the carry (X kept):
static void body_D258(uint16_t entry) {
    if (entry == 0xD265) goto L_D265;
    lda_zp(MAP_DEC_STATE + 3);          // D258  LDA $5F      bit count
    BNE(L_D262);           // D25A  BNE $D262
    ldy_zp(MAP_DEC_STATE + 2);          // D25C  LDY $5E      input index
    lda_indy(PTR2);        // D25E  LDA ($08),Y
    sta_zp(MAP_DEC_STATE + 4);          // D260  STA $60      current byte
L_D262:
    asl_zp(MAP_DEC_STATE + 4);          // D262  ASL $60
    php();                 // D264  PHP
L_D265:
    inc_zp(MAP_DEC_STATE + 3);          // D265  INC $5F
    lda_zp(MAP_DEC_STATE + 3);          // D267  LDA $5F
    and_imm(0x07);         // D269  AND #$07
    BNE(L_D271);           // D26B  BNE $D271
    sta_zp(MAP_DEC_STATE + 3);          // D26D  STA $5F
    inc_zp(MAP_DEC_STATE + 2);          // D26F  INC $5E
L_D271:
    plp();                 // D271  PLP
    RTS();                 // D272  RTS
}

void func_D258() { ENTER(func_D258); body_D258(0xD258); }
void func_D265() { ENTER(func_D265); body_D258(0xD265); }

// Terrain attributes: two block ids' low nibbles per byte of tile_attr:
static void body_D276(uint16_t entry) {
    switch (entry) {
    case 0xD283: goto L_D283;
    case 0xD28D: goto L_D28D;
    case 0xD28E: goto L_D28E;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);  // D276  LDA $0100
    pha();                 // D279  PHA
    ldx_imm(0x03);         // D27A  LDX #$03
    JSR(func_CC1A);        // D27C  JSR $CC1A    bank 3
    ldy_imm(0x00);         // D27F  LDY #$00
    ldx_imm(0x00);         // D281  LDX #$00
L_D283:
    lda_indy(TILE_ATTR_SRC);  // D283  LDA ($88),Y  tile_attr_src, even id
    and_imm(0x0F);         // D285  AND #$0F
    sta_zp(TMP0);          // D287  STA $00
    iny();                 // D289  INY
    lda_indy(TILE_ATTR_SRC);  // D28A  LDA ($88),Y  odd id
    asl_acc();             // D28C  ASL A
L_D28D:
    asl_acc();             // D28D  ASL A
L_D28E:
    asl_acc();             // D28E  ASL A
    asl_acc();             // D28F  ASL A
    ora_zp(TMP0);          // D290  ORA $00
    sta_absx(TILE_ATTR);   // D292  STA $043C,X  tile_attr
    iny();                 // D295  INY
    inx();                 // D296  INX
    BPL_BACK_ENTRY(entry <= 0xD283, L_D283, 0xD283);  // D297  BPL $D283
    pla();                 // D299  PLA
    tax();                 // D29A  TAX
    JSR(func_CC1A);        // D29B  JSR $CC1A
    RTS();                 // D29E  RTS
}

void func_D276() { ENTER(func_D276); body_D276(0xD276); }
void func_D283() { ENTER(func_D283); body_D276(0xD283); }
void func_D28D() { ENTER(func_D28D); body_D276(0xD28D); }
void func_D28E() { ENTER(func_D28E); body_D276(0xD28E); }
