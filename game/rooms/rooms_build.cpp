// Nametable row and column builders ($D38E-$D618), run with bank 3 mapped.
//
// Each entry looks at the position the scroll step left (build_row_y, or
// build_col_x with build_nt_hi) and builds at most one tile row, tile
// column, attribute row or attribute column into its RAM buffer, with its
// PPU address, and raises the job flag last. Attribute bytes are merged
// into attr_shadow, whose two addresses come from $D4CF/$D4D1.
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Tables of bank 15, by scroll direction (X = 0 up or left, 1 down or
// right): the offset added to build_row_y for the block row, and the
// offsets added to build_col_x and (with its carry) build_nt_hi for the
// column and its nametable. The palette bits of a block's quarter of an
// attribute byte are kept by QUARTER_MASKS + quarter.
constexpr uint16_t ROW_OFFSET_TABLE = 0xD4CB;
constexpr uint16_t QUARTER_MASKS = 0xD4D3;
constexpr uint16_t COL_OFFSET_TABLE = 0xD619;
constexpr uint16_t COL_NT_OFFSET_TABLE = 0xD61B;

// Attribute row entry:
void func_D38E() {
    ENTER(func_D38E);
    inc_zp(BUILD_HALF);    // D38E  INC $6E      build_half = 1
    JMP(func_D3BA);        // D390  JMP $D3BA
}

// Scroll up (X = 0):
void func_D393() {
    ENTER(func_D393);
    ldx_imm(0x00);         // D393  LDX #$00
    stx_zp(BUILD_HALF);    // D395  STX $6E      build_half = 0
    lda_zp(BUILD_ROW_Y);   // D397  LDA $44      build_row_y
    and_imm(0x0F);         // D399  AND #$0F
    cmp_imm(0x07);         // D39B  CMP #$07
    BEQ_OUT_BACK(0xD38E);  // D39D  BEQ $D38E    attribute row due
    and_imm(0x07);         // D39F  AND #$07
    cmp_imm(0x03);         // D3A1  CMP #$03
    BEQ_OUT(0xD3BA);       // D3A3  BEQ $D3BA    tile row due
    RTS();                 // D3A5  RTS
}

// Scroll down (X = 1):
static void body_D3A6(uint16_t entry) {
    if (entry == 0xD3AD) goto L_D3AD;
    ldx_imm(0x00);         // D3A6  LDX #$00
    stx_zp(BUILD_HALF);    // D3A8  STX $6E
    inx();                 // D3AA  INX
    lda_zp(BUILD_ROW_Y);   // D3AB  LDA $44
L_D3AD:
    and_imm(0x0F);         // D3AD  AND #$0F
    cmp_imm(0x08);         // D3AF  CMP #$08
    BEQ_OUT_BACK(0xD38E);  // D3B1  BEQ $D38E
    and_imm(0x07);         // D3B3  AND #$07
    cmp_imm(0x04);         // D3B5  CMP #$04
    BEQ_OUT(0xD3BA);       // D3B7  BEQ $D3BA
    RTS();                 // D3B9  RTS
}

void func_D3A6() { ENTER(func_D3A6); body_D3A6(0xD3A6); }
void func_D3AD() { ENTER(func_D3AD); body_D3A6(0xD3AD); }

// Row builder; with build_half = 1 it goes on to the attribute row $D445.
// Its entries at $D3EA, $D3EF and $D427 and the attribute row at $D445 fix
// the layout: the tile path jumps to its loop at $D3EA over bytes it does
// not run; the row address starts with $08 in its high byte, which the two
// shifts turn into the nametable's $20, and its first shift is done in A.
static void body_D3BA(uint16_t entry) {
    switch (entry) {
    case 0xD3EA: goto L_D3EA;
    case 0xD3EF: goto L_D3EF;
    case 0xD427: goto L_D427;
    default: break;
    }
    lda_zp(BUILD_ROW_Y);   // D3BA  LDA $44
    clc();                 // D3BC  CLC
    adc_absx(ROW_OFFSET_TABLE);  // D3BD  ADC $D4CB,X  block row offset by direction
    sta_zp(TMP0);          // D3C0  STA $00
    and_imm(0xF0);         // D3C2  AND #$F0
    sta_zp(BUILD_WORK + 2);  // D3C4  STA $48      block row * 16
    sta_zp(PTR2);          // D3C6  STA $08      ptr2 = that row of room_map
    lda_imm(0x06);         // D3C8  LDA #$06
    sta_zp(PTR2 + 1);      // D3CA  STA $09
    lda_zp(BUILD_HALF);    // D3CC  LDA $6E
    BEQ(L_D3D3);           // D3CE  BEQ $D3D3
    JMP(func_D445);        // D3D0  JMP $D445
L_D3D3:
    ldy_imm(0x00);         // D3D3  LDY #$00
    JMP_LOCAL(L_D3EA);     // D3D5  JMP $D3EA
    // table $D3D8: 18 bytes
L_D3EA:
    sty_zp(TMP2);          // D3EA  STY $06      block column
    lda_indy(PTR2);        // D3EC  LDA ($08),Y  block id
    tay();                 // D3EE  TAY
L_D3EF:
    lda_indy(MTILE_TL_PTR);  // D3EF  LDA ($80),Y  top-left
    sta_zp(BLOCK_TILES);   // D3F1  STA $6F
    lda_indy(MTILE_TR_PTR);  // D3F3  LDA ($82),Y  top-right
    sta_zp(BLOCK_TILES + 1);  // D3F5  STA $70
    lda_indy(MTILE_BL_PTR);  // D3F7  LDA ($84),Y  bottom-left
    sta_zp(BLOCK_TILES + 2);  // D3F9  STA $71
    lda_indy(MTILE_BR_PTR);  // D3FB  LDA ($86),Y  bottom-right
    sta_zp(BLOCK_TILES + 3);  // D3FD  STA $72
    lda_zp(BUILD_ROW_Y);   // D3FF  LDA $44
    and_imm(0x08);         // D401  AND #$08
    lsr_acc();             // D403  LSR A
    lsr_acc();             // D404  LSR A
    tax();                 // D405  TAX          0 upper half, 2 lower half
    lda_zp(TMP2);          // D406  LDA $06
    asl_acc();             // D408  ASL A
    tay();                 // D409  TAY
    lda_zpx(BLOCK_TILES);  // D40A  LDA $6F,X
    sta_absy(NT_ROW_BUF);  // D40C  STA $0220,Y  nt_row_buf
    lda_zpx(BLOCK_TILES + 1);  // D40F  LDA $70,X
    sta_absy(NT_ROW_BUF + 1);  // D411  STA $0221,Y
    ldy_zp(TMP2);          // D414  LDY $06
    iny();                 // D416  INY
    cpy_imm(0x10);         // D417  CPY #$10
    BNE_BACK_ENTRY(entry <= 0xD3EA, L_D3EA, 0xD3EA);  // D419  BNE $D3EA
    lda_zp(BUILD_ROW_Y);   // D41B  LDA $44
    and_imm(0xF8);         // D41D  AND #$F8
    asl_acc();             // D41F  ASL A        tile row * 32, 16 bits
    sta_zp(NT_ROW_ADDR);   // D420  STA $4E
    lda_imm(0x08);         // D422  LDA #$08     shifted into the $20 of the nametable
    rol_acc();             // D424  ROL A
    sta_zp(NT_ROW_ADDR + 1);  // D425  STA $4F
L_D427:
    asl_zp(NT_ROW_ADDR);   // D427  ASL $4E
    rol_zp(NT_ROW_ADDR + 1);  // D429  ROL $4F
    lda_zp(NT_ROW_ADDR);   // D42B  LDA $4E
    clc();                 // D42D  CLC
    adc_imm(0x80);         // D42E  ADC #$80     below the status bar
    sta_zp(NT_ROW_ADDR);   // D430  STA $4E
    BCC(L_D436);           // D432  BCC $D436
    inc_zp(NT_ROW_ADDR + 1);  // D434  INC $4F
L_D436:
    lda_zp(BUILD_NT_HI);   // D436  LDA $59
    and_imm(0x01);         // D438  AND #$01
    asl_acc();             // D43A  ASL A
    asl_acc();             // D43B  ASL A
    ora_zp(NT_ROW_ADDR + 1);  // D43C  ORA $4F
    sta_zp(NT_ROW_ADDR + 1);  // D43E  STA $4F      nt_row_addr
    lda_imm(0x01);         // D440  LDA #$01
    sta_zp(NT_ROW_PENDING);  // D442  STA $73      nt_row_pending
    RTS();                 // D444  RTS
}

void func_D3BA() { ENTER(func_D3BA); body_D3BA(0xD3BA); }
void func_D3EA() { ENTER(func_D3EA); body_D3BA(0xD3EA); }
void func_D3EF() { ENTER(func_D3EF); body_D3BA(0xD3EF); }
void func_D427() { ENTER(func_D427); body_D3BA(0xD427); }

// Attribute row (ptr2 = the block row of room_map):
static void body_D445(uint16_t entry) {
    switch (entry) {
    case 0xD458: goto L_D458;
    case 0xD486: goto L_D486;
    case 0xD48E: goto L_D48E;
    case 0xD490: goto L_D490;
    case 0xD491: goto L_D491;
    case 0xD49D: goto L_D49D;
    case 0xD4AD: goto L_D4AD;
    default: break;
    }
    lda_zp(BUILD_ROW_Y);   // D445  LDA $44
    and_imm(0x16);         // D447  AND #$16
    lsr_acc();             // D449  LSR A
    lsr_acc();             // D44A  LSR A
    lsr_acc();             // D44B  LSR A
    sta_zp(TMP1);          // D44C  STA $01      2 for an odd block row
    lda_imm(0x00);         // D44E  LDA #$00
    ldx_imm(0xF8);         // D450  LDX #$F8
L_D452:
    sta_absx(ATTR_ROW_BUF - 0xF8);      // D452  STA $0192,X  attr_row_buf = 0
    inx();                 // D455  INX
    BNE_BACK(L_D452);      // D456  BNE $D452
L_D458:
    stx_zp(TMP2);          // D458  STX $06      block column c
    txa();                 // D45A  TXA
    tay();                 // D45B  TAY
    lda_indy(PTR2);        // D45C  LDA ($08),Y  block id
    tay();                 // D45E  TAY
    lda_indy(MTILE_PAL_PTR);  // D45F  LDA ($7E),Y  its palette byte
    pha();                 // D461  PHA
    txa();                 // D462  TXA
    and_imm(0x01);         // D463  AND #$01
    ora_zp(TMP1);          // D465  ORA $01
    tay();                 // D467  TAY          quadrant
    pla();                 // D468  PLA
    and_absy(QUARTER_MASKS);      // D469  AND $D4D3,Y
    sta_zp(TMP0);          // D46C  STA $00
    txa();                 // D46E  TXA
    lsr_acc();             // D46F  LSR A
    tax();                 // D470  TAX
    lda_absx(ATTR_ROW_BUF);  // D471  LDA $028A,X
    ora_zp(TMP0);          // D474  ORA $00
    sta_absx(ATTR_ROW_BUF);  // D476  STA $028A,X
    ldx_zp(TMP2);          // D479  LDX $06
    inx();                 // D47B  INX
    cpx_imm(0x10);         // D47C  CPX #$10
    BNE_BACK_ENTRY(entry <= 0xD458, L_D458, 0xD458);  // D47E  BNE $D458
    ldx_imm(0xF0);         // D480  LDX #$F0
    lda_zp(BUILD_ROW_Y);   // D482  LDA $44
    and_imm(0x10);         // D484  AND #$10
L_D486:
    BEQ(L_D48A);           // D486  BEQ $D48A
    ldx_imm(0x0F);         // D488  LDX #$0F
L_D48A:
    stx_zp(TMP2);          // D48A  STX $06      keep mask
    lda_zp(BUILD_ROW_Y);   // D48C  LDA $44
L_D48E:
    and_imm(0xE0);         // D48E  AND #$E0
L_D490:
    lsr_acc();             // D490  LSR A
L_D491:
    lsr_acc();             // D491  LSR A
    clc();                 // D492  CLC
    adc_imm(0x08);         // D493  ADC #$08     attribute row + 1, times 8
    sta_zp(TMP0);          // D495  STA $00
    tay();                 // D497  TAY
    clc();                 // D498  CLC
    adc_imm(0xC0);         // D499  ADC #$C0
    sta_zp(ATTR_ROW_ADDR);  // D49B  STA $52      attr_row_addr low
L_D49D:
    lda_zp(BUILD_NT_HI);   // D49D  LDA $59
    and_imm(0x01);         // D49F  AND #$01
    tax();                 // D4A1  TAX
    asl_acc();             // D4A2  ASL A
    asl_acc();             // D4A3  ASL A
    ora_imm(0x23);         // D4A4  ORA #$23
    sta_zp(ATTR_ROW_ADDR + 1);  // D4A6  STA $53
    lda_absx(ATTR_SHADOW_LO);      // D4A8  LDA $D4CF,X  attr_shadow of the nametable
    sta_zp(PTR2);          // D4AB  STA $08
L_D4AD:
    lda_absx(ATTR_SHADOW_HI);      // D4AD  LDA $D4D1,X
    sta_zp(PTR2 + 1);      // D4B0  STA $09
    ldx_imm(0x00);         // D4B2  LDX #$00
L_D4B4:
    lda_indy(PTR2);        // D4B4  LDA ($08),Y
    and_zp(TMP2);          // D4B6  AND $06
    ora_absx(ATTR_ROW_BUF);  // D4B8  ORA $028A,X
    sta_indy(PTR2);        // D4BB  STA ($08),Y
    sta_absx(ATTR_ROW_BUF);  // D4BD  STA $028A,X
    iny();                 // D4C0  INY
    inx();                 // D4C1  INX
    cpx_imm(0x08);         // D4C2  CPX #$08
    BNE_BACK(L_D4B4);      // D4C4  BNE $D4B4
    lda_imm(0x01);         // D4C6  LDA #$01
    sta_zp(ATTR_ROW_PENDING);  // D4C8  STA $75      attr_row_pending
    RTS();                 // D4CA  RTS
}

void func_D445() { ENTER(func_D445); body_D445(0xD445); }
void func_D458() { ENTER(func_D458); body_D445(0xD458); }
void func_D486() { ENTER(func_D486); body_D445(0xD486); }
void func_D48E() { ENTER(func_D48E); body_D445(0xD48E); }
void func_D490() { ENTER(func_D490); body_D445(0xD490); }
void func_D491() { ENTER(func_D491); body_D445(0xD491); }
void func_D49D() { ENTER(func_D49D); body_D445(0xD49D); }
void func_D4AD() { ENTER(func_D4AD); body_D445(0xD4AD); }

// Attribute column entry:
void func_D4D7() {
    ENTER(func_D4D7);
    inc_zp(BUILD_HALF);    // D4D7  INC $6E      build_half = 1
    JMP(func_D503);        // D4D9  JMP $D503
}

// Scroll right (X = 1):
void func_D4DC() {
    ENTER(func_D4DC);
    ldx_imm(0x00);         // D4DC  LDX #$00
    stx_zp(BUILD_HALF);    // D4DE  STX $6E
    inx();                 // D4E0  INX
    lda_zp(BUILD_COL_X);   // D4E1  LDA $45      build_col_x
    and_imm(0x0F);         // D4E3  AND #$0F
    cmp_imm(0x02);         // D4E5  CMP #$02
    BEQ_OUT_BACK(0xD4D7);  // D4E7  BEQ $D4D7    attribute column due
    and_imm(0x07);         // D4E9  AND #$07
    cmp_imm(0x01);         // D4EB  CMP #$01
    BEQ_OUT(0xD503);       // D4ED  BEQ $D503    tile column due
    RTS();                 // D4EF  RTS
}

// Scroll left (X = 0):
void func_D4F0() {
    ENTER(func_D4F0);
    ldx_imm(0x00);         // D4F0  LDX #$00
    stx_zp(BUILD_HALF);    // D4F2  STX $6E
    lda_zp(BUILD_COL_X);   // D4F4  LDA $45
    and_imm(0x0F);         // D4F6  AND #$0F
    cmp_imm(0x0F);         // D4F8  CMP #$0F
    BEQ_OUT_BACK(0xD4D7);  // D4FA  BEQ $D4D7
    and_imm(0x07);         // D4FC  AND #$07
    cmp_imm(0x06);         // D4FE  CMP #$06
    BEQ_OUT(0xD503);       // D500  BEQ $D503
    RTS();                 // D502  RTS
}

// Column builder, tiles or (from $D587) attributes by build_half. Its
// entries fix the layout: the tile-column loop runs from $D52C to its
// branch at $D565, so the row count is tested on Y (2r, still in Y from the
// buffer stores) and the clear of r before the loop is addressed absolutely,
// followed by a CLC.
static void body_D503(uint16_t entry) {
    switch (entry) {
    case 0xD520: goto L_D520;
    case 0xD52C: goto L_D52C;
    case 0xD565: goto L_D565;
    case 0xD586: goto L_D586;
    case 0xD587: goto L_D587;
    case 0xD58B: goto L_D58B;
    case 0xD58E: goto L_D58E;
    case 0xD593: goto L_D593;
    case 0xD5A5: goto L_D5A5;
    case 0xD5A6: goto L_D5A6;
    case 0xD5AE: goto L_D5AE;
    case 0xD5AF: goto L_D5AF;
    case 0xD5BE: goto L_D5BE;
    case 0xD5C9: goto L_D5C9;
    case 0xD5D1: goto L_D5D1;
    default: break;
    }
    lda_zp(BUILD_COL_X);   // D503  LDA $45
    clc();                 // D505  CLC
    adc_absx(COL_OFFSET_TABLE);      // D506  ADC $D619,X  column offset by direction
    sta_zp(TMP0);          // D509  STA $00
    lda_zp(BUILD_NT_HI);   // D50B  LDA $59
    adc_absx(COL_NT_OFFSET_TABLE);      // D50D  ADC $D61B,X
    sta_zp(BUILD_WORK + 1);  // D510  STA $47      the column's nametable
    lda_zp(TMP0);          // D512  LDA $00
    lsr_acc();             // D514  LSR A
    lsr_acc();             // D515  LSR A
    lsr_acc();             // D516  LSR A
    lsr_acc();             // D517  LSR A
    sta_zp(BUILD_WORK);    // D518  STA $46      block column
    lda_imm(0x06);         // D51A  LDA #$06
    sta_zp(PTR2 + 1);      // D51C  STA $09
    lda_imm(0x00);         // D51E  LDA #$00
L_D520:
    sta_zp(PTR2);          // D520  STA $08      ptr2 = room_map
    lda_zp(BUILD_HALF);    // D522  LDA $6E
    BNE(L_D587);           // D524  BNE $D587
    lda_imm(0x00);         // D526  LDA #$00
    sta_abs(TMP2);         // D528  STA $0006    block row r
    clc();                 // D52B  CLC
L_D52C:
    ldy_zp(BUILD_WORK);    // D52C  LDY $46
    lda_indy(PTR2);        // D52E  LDA ($08),Y
    tay();                 // D530  TAY
    lda_indy(MTILE_TL_PTR);  // D531  LDA ($80),Y  top-left
    sta_zp(BLOCK_TILES);   // D533  STA $6F
    lda_indy(MTILE_BL_PTR);  // D535  LDA ($84),Y  bottom-left
    sta_zp(BLOCK_TILES + 1);  // D537  STA $70
    lda_indy(MTILE_TR_PTR);  // D539  LDA ($82),Y  top-right
    sta_zp(BLOCK_TILES + 2);          // D53B  STA $71
    lda_indy(MTILE_BR_PTR);  // D53D  LDA ($86),Y  bottom-right
    sta_zp(BLOCK_TILES + 3);          // D53F  STA $72
    lda_zp(BUILD_COL_X);   // D541  LDA $45
    and_imm(0x08);         // D543  AND #$08
    lsr_acc();             // D545  LSR A
    lsr_acc();             // D546  LSR A
    tax();                 // D547  TAX          0 left half, 2 right half
    lda_zp(TMP2);          // D548  LDA $06
    asl_acc();             // D54A  ASL A
    tay();                 // D54B  TAY
    lda_zpx(BLOCK_TILES);  // D54C  LDA $6F,X
    sta_absy(NT_COL_BUF);  // D54E  STA $0200,Y  nt_col_buf
    lda_zpx(BLOCK_TILES + 1);  // D551  LDA $70,X
    sta_absy(NT_COL_BUF + 1);  // D553  STA $0201,Y
    lda_zp(PTR2);          // D556  LDA $08
    clc();                 // D558  CLC
    adc_imm(0x10);         // D559  ADC #$10
    sta_zp(PTR2);          // D55B  STA $08
    BCC(L_D561);           // D55D  BCC $D561
    inc_zp(PTR2 + 1);      // D55F  INC $09
L_D561:
    inc_zp(TMP2);          // D561  INC $06
    cpy_imm(0x1C);         // D563  CPY #$1C     Y = 2r: until row 14 is done
L_D565:
    BNE_BACK_ENTRY(entry <= 0xD52C, L_D52C, 0xD52C);  // D565  BNE $D52C
    asl_zp(BUILD_WORK);    // D567  ASL $46      tile column of the left half
    lda_zp(BUILD_COL_X);   // D569  LDA $45
    and_imm(0x08);         // D56B  AND #$08
    lsr_acc();             // D56D  LSR A
    lsr_acc();             // D56E  LSR A
    lsr_acc();             // D56F  LSR A        + the half
    clc();                 // D570  CLC
    adc_zp(BUILD_WORK);    // D571  ADC $46
    clc();                 // D573  CLC
    adc_imm(0x80);         // D574  ADC #$80
    sta_zp(NT_COL_ADDR);   // D576  STA $4C      nt_col_addr
    lda_zp(BUILD_WORK + 1);  // D578  LDA $47
    and_imm(0x01);         // D57A  AND #$01
    asl_acc();             // D57C  ASL A
    asl_acc();             // D57D  ASL A
    ora_imm(0x20);         // D57E  ORA #$20
    sta_zp(NT_COL_ADDR + 1);  // D580  STA $4D
    lda_imm(0x01);         // D582  LDA #$01
    sta_zp(NT_COL_PENDING);  // D584  STA $74      nt_col_pending
L_D586:
    RTS();                 // D586  RTS
L_D587:
    lda_imm(0x00);         // D587  LDA #$00
    ldx_imm(0xF8);         // D589  LDX #$F8
L_D58B:
    sta_absx(ATTR_COL_BUF - 0xF8);      // D58B  STA $018A,X  attr_col_buf = 0
L_D58E:
    inx();                 // D58E  INX
    BNE_BACK_ENTRY(entry <= 0xD58B, L_D58B, 0xD58B);  // D58F  BNE $D58B
    ldx_imm(0x00);         // D591  LDX #$00     block row r
L_D593:
    ldy_zp(BUILD_WORK);    // D593  LDY $46
    lda_indy(PTR2);        // D595  LDA ($08),Y
    tay();                 // D597  TAY
    lda_indy(MTILE_PAL_PTR);  // D598  LDA ($7E),Y  palette byte
    sta_zp(TMP0);          // D59A  STA $00
    lda_zp(BUILD_WORK);    // D59C  LDA $46
    and_imm(0x01);         // D59E  AND #$01
    sta_zp(TMP1);          // D5A0  STA $01
    txa();                 // D5A2  TXA
    and_imm(0x01);         // D5A3  AND #$01
L_D5A5:
    asl_acc();             // D5A5  ASL A
L_D5A6:
    ora_zp(TMP1);          // D5A6  ORA $01      quadrant
    tay();                 // D5A8  TAY
    lda_zp(TMP0);          // D5A9  LDA $00
    and_absy(QUARTER_MASKS);      // D5AB  AND $D4D3,Y
L_D5AE:
    pha();                 // D5AE  PHA
L_D5AF:
    txa();                 // D5AF  TXA          r / 2
    lsr_acc();             // D5B0  LSR A
    tay();                 // D5B1  TAY
    pla();                 // D5B2  PLA
    ora_absy(ATTR_COL_BUF);  // D5B3  ORA $0282,Y
    sta_absy(ATTR_COL_BUF);  // D5B6  STA $0282,Y
    lda_zp(PTR2);          // D5B9  LDA $08      next block row
    clc();                 // D5BB  CLC
    adc_imm(0x10);         // D5BC  ADC #$10
L_D5BE:
    sta_zp(PTR2);          // D5BE  STA $08
    lda_zp(PTR2 + 1);      // D5C0  LDA $09
    adc_imm(0x00);         // D5C2  ADC #$00
    sta_zp(PTR2 + 1);      // D5C4  STA $09
    inx();                 // D5C6  INX
    cpx_imm(0x0F);         // D5C7  CPX #$0F
L_D5C9:
    BNE_BACK_ENTRY(entry <= 0xD593, L_D593, 0xD593);  // D5C9  BNE $D593
    ldx_imm(0xCC);         // D5CB  LDX #$CC
    lda_zp(BUILD_WORK);    // D5CD  LDA $46
    and_imm(0x01);         // D5CF  AND #$01
L_D5D1:
    BEQ(L_D5D5);           // D5D1  BEQ $D5D5
    ldx_imm(0x33);         // D5D3  LDX #$33
L_D5D5:
    stx_zp(TMP2);          // D5D5  STX $06      keep mask
    lda_zp(BUILD_WORK);    // D5D7  LDA $46
    lsr_acc();             // D5D9  LSR A
    clc();                 // D5DA  CLC
    adc_imm(0x08);         // D5DB  ADC #$08
    tay();                 // D5DD  TAY          shadow index of attribute row 1
    clc();                 // D5DE  CLC
    adc_imm(0xC0);         // D5DF  ADC #$C0
    sta_zp(ATTR_COL_ADDR);  // D5E1  STA $50      attr_col_addr
    lda_zp(BUILD_WORK + 1);  // D5E3  LDA $47
    and_imm(0x01);         // D5E5  AND #$01
    tax();                 // D5E7  TAX
    asl_acc();             // D5E8  ASL A
    asl_acc();             // D5E9  ASL A
    ora_imm(0x23);         // D5EA  ORA #$23
    sta_zp(ATTR_COL_ADDR + 1);  // D5EC  STA $51
    lda_absx(ATTR_SHADOW_LO);      // D5EE  LDA $D4CF,X
    sta_zp(PTR2);          // D5F1  STA $08
    lda_absx(ATTR_SHADOW_HI);      // D5F3  LDA $D4D1,X
    sta_zp(PTR2 + 1);      // D5F6  STA $09
    ldx_imm(0x00);         // D5F8  LDX #$00
L_D5FA:
    lda_indy(PTR2);        // D5FA  LDA ($08),Y
    and_zp(TMP2);          // D5FC  AND $06
    ora_absx(ATTR_COL_BUF);  // D5FE  ORA $0282,X
    sta_absx(ATTR_COL_BUF);  // D601  STA $0282,X
    sta_indy(PTR2);        // D604  STA ($08),Y
    tya();                 // D606  TYA
    clc();                 // D607  CLC
    adc_imm(0x08);         // D608  ADC #$08
    tay();                 // D60A  TAY
    inx();                 // D60B  INX
    cmp_imm(0x40);         // D60C  CMP #$40
    BCC_BACK(L_D5FA);      // D60E  BCC $D5FA
    lda_imm(0x01);         // D610  LDA #$01
    sta_zp(ATTR_COL_PENDING);  // D612  STA $76      attr_col_pending
    RTS();                 // D614  RTS
}

void func_D503() { ENTER(func_D503); body_D503(0xD503); }
void func_D520() { ENTER(func_D520); body_D503(0xD520); }
void func_D52C() { ENTER(func_D52C); body_D503(0xD52C); }
void func_D565() { ENTER(func_D565); body_D503(0xD565); }
void func_D586() { ENTER(func_D586); body_D503(0xD586); }
void func_D587() { ENTER(func_D587); body_D503(0xD587); }
void func_D58B() { ENTER(func_D58B); body_D503(0xD58B); }
void func_D58E() { ENTER(func_D58E); body_D503(0xD58E); }
void func_D593() { ENTER(func_D593); body_D503(0xD593); }
void func_D5A5() { ENTER(func_D5A5); body_D503(0xD5A5); }
void func_D5A6() { ENTER(func_D5A6); body_D503(0xD5A6); }
void func_D5AE() { ENTER(func_D5AE); body_D503(0xD5AE); }
void func_D5AF() { ENTER(func_D5AF); body_D503(0xD5AF); }
void func_D5BE() { ENTER(func_D5BE); body_D503(0xD5BE); }
void func_D5C9() { ENTER(func_D5C9); body_D503(0xD5C9); }
void func_D5D1() { ENTER(func_D5D1); body_D503(0xD5D1); }
