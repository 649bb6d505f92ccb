// Nametable row and column builders ($D38E-$D618), run with bank 3 mapped.
//
// Each entry looks at the position the scroll step left (build_row_y, or
// build_col_x with build_nt_hi) and builds at most one tile row, tile
// column, attribute row or attribute column into its RAM buffer, with its
// PPU address, and raises the job flag last. Attribute bytes are merged
// into attr_shadow, whose two addresses come from $D4CF/$D4D1.
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Attribute row entry:
// D38E  E6 6E     INC $6E              build_half = 1
// D390  4C BA D3  JMP $D3BA
void func_D38E() {
    ENTER(func_D38E);
    inc_zp(0x6E);
    JMP(func_D3BA);
}

// Scroll up (X = 0):
// D393  A2 00     LDX #$00
// D395  86 6E     STX $6E              build_half = 0
// D397  A5 44     LDA $44              build_row_y
// D399  29 0F     AND #$0F
// D39B  C9 07     CMP #$07
// D39D  F0 EF     BEQ $D38E            attribute row due
// D39F  29 07     AND #$07
// D3A1  C9 03     CMP #$03
// D3A3  F0 15     BEQ $D3BA            tile row due
// D3A5  60        RTS
void func_D393() {
    ENTER(func_D393);
    ldx_imm(0x00);
    stx_zp(0x6E);
    lda_zp(0x44);
    and_imm(0x0F);
    cmp_imm(0x07);
    BEQ_OUT_BACK(0xD38E);
    and_imm(0x07);
    cmp_imm(0x03);
    BEQ_OUT(0xD3BA);
    RTS();
}

// Scroll down (X = 1):
// D3A6  A2 00     LDX #$00
// D3A8  86 6E     STX $6E
// D3AA  E8        INX
// D3AB  A5 44     LDA $44
// D3AD  29 0F     AND #$0F             <- func_D3AD
// D3AF  C9 08     CMP #$08
// D3B1  F0 DB     BEQ $D38E
// D3B3  29 07     AND #$07
// D3B5  C9 04     CMP #$04
// D3B7  F0 01     BEQ $D3BA
// D3B9  60        RTS
static void body_D3A6(uint16_t entry) {
    if (entry == 0xD3AD) goto L_D3AD;
    ldx_imm(0x00);
    stx_zp(0x6E);
    inx();
    lda_zp(0x44);
L_D3AD:
    and_imm(0x0F);
    cmp_imm(0x08);
    BEQ_OUT_BACK(0xD38E);
    and_imm(0x07);
    cmp_imm(0x04);
    BEQ_OUT(0xD3BA);
    RTS();
}

void func_D3A6() { ENTER(func_D3A6); body_D3A6(0xD3A6); }
void func_D3AD() { ENTER(func_D3AD); body_D3A6(0xD3AD); }

// Row builder; with build_half = 1 it goes on to the attribute row $D445:
// D3BA  A5 44     LDA $44
//       18        CLC
//       7D CB D4  ADC $D4CB,X          block row offset by direction
//       85 00     STA $00
//       29 F0     AND #$F0
//       85 48     STA $48              block row * 16
//       85 08     STA $08              ptr2 = that row of room_map
//       A9 06     LDA #$06
//       85 09     STA $09
//       A5 6E     LDA $6E
//       F0 03     BEQ tile
//       4C 45 D4  JMP $D445
// tile: A0 00     LDY #$00
// D3EA  84 06     STY $06              <- func_D3EA  block column
//       B1 08     LDA ($08),Y          block id
//       A8        TAY
// D3EF  B1 80     LDA ($80),Y          <- func_D3EF  top-left
//       85 6F     STA $6F
//       B1 82     LDA ($82),Y          top-right
//       85 70     STA $70
//       B1 84     LDA ($84),Y          bottom-left
//       85 71     STA $71
//       B1 86     LDA ($86),Y          bottom-right
//       85 72     STA $72
//       A5 44     LDA $44
//       29 08     AND #$08
//       4A        LSR A
//       4A        LSR A
//       AA        TAX                  0 upper half, 2 lower half
//       A5 06     LDA $06
//       0A        ASL A
//       A8        TAY
//       B5 6F     LDA $6F,X
//       99 20 02  STA $0220,Y          nt_row_buf
//       B5 70     LDA $70,X
//       99 21 02  STA $0221,Y
//       A4 06     LDY $06
//       C8        INY
//       C0 10     CPY #$10
//       D0 ..     BNE $D3EA
//       A5 44     LDA $44
//       29 F8     AND #$F8
//       85 4E     STA $4E
//       A9 00     LDA #$00
//       85 4F     STA $4F
//       06 4E     ASL $4E              tile row * 32, 16 bits
//       26 4F     ROL $4F
// D427  06 4E     ASL $4E              <- func_D427
//       26 4F     ROL $4F
//       A5 4E     LDA $4E
//       18        CLC
//       69 80     ADC #$80             below the status bar
//       85 4E     STA $4E
//       A5 4F     LDA $4F
//       69 00     ADC #$00
//       85 4F     STA $4F
//       A5 59     LDA $59
//       29 01     AND #$01
//       0A        ASL A
//       0A        ASL A
//       09 20     ORA #$20
//       05 4F     ORA $4F
//       85 4F     STA $4F              nt_row_addr
//       A9 01     LDA #$01
//       85 73     STA $73              nt_row_pending
//       60        RTS
static void body_D3BA(uint16_t entry) {
    switch (entry) {
    case 0xD3EA: goto L_D3EA;
    case 0xD3EF: goto L_D3EF;
    case 0xD427: goto L_D427;
    default: break;
    }
    lda_zp(0x44);
    clc();
    adc_absx(0xD4CB);
    sta_zp(0x00);
    and_imm(0xF0);
    sta_zp(0x48);
    sta_zp(0x08);
    lda_imm(0x06);
    sta_zp(0x09);
    lda_zp(0x6E);
    BEQ(L_tile);
    JMP(func_D445);
L_tile:
    ldy_imm(0x00);
L_D3EA:
    sty_zp(0x06);
    lda_indy(0x08);
    tay();
L_D3EF:
    lda_indy(0x80);
    sta_zp(0x6F);
    lda_indy(0x82);
    sta_zp(0x70);
    lda_indy(0x84);
    sta_zp(0x71);
    lda_indy(0x86);
    sta_zp(0x72);
    lda_zp(0x44);
    and_imm(0x08);
    lsr_acc();
    lsr_acc();
    tax();
    lda_zp(0x06);
    asl_acc();
    tay();
    lda_zpx(0x6F);
    sta_absy(0x0220);
    lda_zpx(0x70);
    sta_absy(0x0221);
    ldy_zp(0x06);
    iny();
    cpy_imm(0x10);
    BNE_BACK_ENTRY(entry <= 0xD3EA, L_D3EA, 0xD3EA);
    lda_zp(0x44);
    and_imm(0xF8);
    sta_zp(0x4E);
    lda_imm(0x00);
    sta_zp(0x4F);
    asl_zp(0x4E);
    rol_zp(0x4F);
L_D427:
    asl_zp(0x4E);
    rol_zp(0x4F);
    lda_zp(0x4E);
    clc();
    adc_imm(0x80);
    sta_zp(0x4E);
    lda_zp(0x4F);
    adc_imm(0x00);
    sta_zp(0x4F);
    lda_zp(0x59);
    and_imm(0x01);
    asl_acc();
    asl_acc();
    ora_imm(0x20);
    ora_zp(0x4F);
    sta_zp(0x4F);
    lda_imm(0x01);
    sta_zp(0x73);
    RTS();
}

void func_D3BA() { ENTER(func_D3BA); body_D3BA(0xD3BA); }
void func_D3EA() { ENTER(func_D3EA); body_D3BA(0xD3EA); }
void func_D3EF() { ENTER(func_D3EF); body_D3BA(0xD3EF); }
void func_D427() { ENTER(func_D427); body_D3BA(0xD427); }

// Attribute row (ptr2 = the block row of room_map):
// D445  A5 44     LDA $44
// D447  29 16     AND #$16
// D449  4A        LSR A
// D44A  4A        LSR A
// D44B  4A        LSR A
// D44C  85 01     STA $01              2 for an odd block row
// D44E  A9 00     LDA #$00
// D450  A2 F8     LDX #$F8
// D452  9D 92 01  STA $0192,X          attr_row_buf = 0
// D455  E8        INX
// D456  D0 FA     BNE $D452
// D458  86 06     STX $06              <- func_D458  block column c
//       8A        TXA
//       A8        TAY
//       B1 08     LDA ($08),Y          block id
//       A8        TAY
//       B1 7E     LDA ($7E),Y          its palette byte
//       48        PHA
//       8A        TXA
//       29 01     AND #$01
//       05 01     ORA $01
//       A8        TAY                  quadrant
//       68        PLA
//       39 D3 D4  AND $D4D3,Y
//       85 00     STA $00
//       8A        TXA
//       4A        LSR A
//       AA        TAX
//       BD 8A 02  LDA $028A,X
//       05 00     ORA $00
//       9D 8A 02  STA $028A,X
//       A6 06     LDX $06
//       E8        INX
//       E0 10     CPX #$10
//       D0 ..     BNE $D458
//       A2 F0     LDX #$F0
//       A5 44     LDA $44
//       29 10     AND #$10
// D486  F0 02     BEQ $D48A            <- func_D486
// D488  A2 0F     LDX #$0F
// D48A  86 06     STX $06              keep mask
// D48C  A5 44     LDA $44
// D48E  29 E0     AND #$E0             <- func_D48E
// D490  4A        LSR A                <- func_D490
// D491  4A        LSR A                <- func_D491
// D492  18        CLC
// D493  69 08     ADC #$08             attribute row + 1, times 8
// D495  85 00     STA $00
// D497  A8        TAY
// D498  18        CLC
// D499  69 C0     ADC #$C0
// D49B  85 52     STA $52              attr_row_addr low
// D49D  A5 59     LDA $59              <- func_D49D
// D49F  29 01     AND #$01
// D4A1  AA        TAX
// D4A2  0A        ASL A
// D4A3  0A        ASL A
// D4A4  09 23     ORA #$23
// D4A6  85 53     STA $53
// D4A8  BD CF D4  LDA $D4CF,X          attr_shadow of the nametable
// D4AB  85 08     STA $08
// D4AD  BD D1 D4  LDA $D4D1,X          <- func_D4AD
// D4B0  85 09     STA $09
// D4B2  A2 00     LDX #$00
// D4B4  B1 08     LDA ($08),Y
// D4B6  25 06     AND $06
// D4B8  1D 8A 02  ORA $028A,X
// D4BB  91 08     STA ($08),Y
// D4BD  9D 8A 02  STA $028A,X
// D4C0  C8        INY
// D4C1  E8        INX
// D4C2  E0 08     CPX #$08
// D4C4  D0 EE     BNE $D4B4
// D4C6  A9 01     LDA #$01
// D4C8  85 75     STA $75              attr_row_pending
// D4CA  60        RTS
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
    lda_zp(0x44);
    and_imm(0x16);
    lsr_acc();
    lsr_acc();
    lsr_acc();
    sta_zp(0x01);
    lda_imm(0x00);
    ldx_imm(0xF8);
L_D452:
    sta_absx(0x0192);
    inx();
    BNE_BACK(L_D452);
L_D458:
    stx_zp(0x06);
    txa();
    tay();
    lda_indy(0x08);
    tay();
    lda_indy(0x7E);
    pha();
    txa();
    and_imm(0x01);
    ora_zp(0x01);
    tay();
    pla();
    and_absy(0xD4D3);
    sta_zp(0x00);
    txa();
    lsr_acc();
    tax();
    lda_absx(0x028A);
    ora_zp(0x00);
    sta_absx(0x028A);
    ldx_zp(0x06);
    inx();
    cpx_imm(0x10);
    BNE_BACK_ENTRY(entry <= 0xD458, L_D458, 0xD458);
    ldx_imm(0xF0);
    lda_zp(0x44);
    and_imm(0x10);
L_D486:
    BEQ(L_D48A);
    ldx_imm(0x0F);
L_D48A:
    stx_zp(0x06);
    lda_zp(0x44);
L_D48E:
    and_imm(0xE0);
L_D490:
    lsr_acc();
L_D491:
    lsr_acc();
    clc();
    adc_imm(0x08);
    sta_zp(0x00);
    tay();
    clc();
    adc_imm(0xC0);
    sta_zp(0x52);
L_D49D:
    lda_zp(0x59);
    and_imm(0x01);
    tax();
    asl_acc();
    asl_acc();
    ora_imm(0x23);
    sta_zp(0x53);
    lda_absx(0xD4CF);
    sta_zp(0x08);
L_D4AD:
    lda_absx(0xD4D1);
    sta_zp(0x09);
    ldx_imm(0x00);
L_D4B4:
    lda_indy(0x08);
    and_zp(0x06);
    ora_absx(0x028A);
    sta_indy(0x08);
    sta_absx(0x028A);
    iny();
    inx();
    cpx_imm(0x08);
    BNE_BACK(L_D4B4);
    lda_imm(0x01);
    sta_zp(0x75);
    RTS();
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
// D4D7  E6 6E     INC $6E              build_half = 1
// D4D9  4C 03 D5  JMP $D503
void func_D4D7() {
    ENTER(func_D4D7);
    inc_zp(0x6E);
    JMP(func_D503);
}

// Scroll right (X = 1):
// D4DC  A2 00     LDX #$00
// D4DE  86 6E     STX $6E
// D4E0  E8        INX
// D4E1  A5 45     LDA $45              build_col_x
// D4E3  29 0F     AND #$0F
// D4E5  C9 02     CMP #$02
// D4E7  F0 EE     BEQ $D4D7            attribute column due
// D4E9  29 07     AND #$07
// D4EB  C9 01     CMP #$01
// D4ED  F0 14     BEQ $D503            tile column due
// D4EF  60        RTS
void func_D4DC() {
    ENTER(func_D4DC);
    ldx_imm(0x00);
    stx_zp(0x6E);
    inx();
    lda_zp(0x45);
    and_imm(0x0F);
    cmp_imm(0x02);
    BEQ_OUT_BACK(0xD4D7);
    and_imm(0x07);
    cmp_imm(0x01);
    BEQ_OUT(0xD503);
    RTS();
}

// Scroll left (X = 0):
// D4F0  A2 00     LDX #$00
// D4F2  86 6E     STX $6E
// D4F4  A5 45     LDA $45
// D4F6  29 0F     AND #$0F
// D4F8  C9 0F     CMP #$0F
// D4FA  F0 DB     BEQ $D4D7
// D4FC  29 07     AND #$07
// D4FE  C9 06     CMP #$06
// D500  F0 01     BEQ $D503
// D502  60        RTS
void func_D4F0() {
    ENTER(func_D4F0);
    ldx_imm(0x00);
    stx_zp(0x6E);
    lda_zp(0x45);
    and_imm(0x0F);
    cmp_imm(0x0F);
    BEQ_OUT_BACK(0xD4D7);
    and_imm(0x07);
    cmp_imm(0x06);
    BEQ_OUT(0xD503);
    RTS();
}

// Column builder, tiles or (from $D587) attributes by build_half:
// D503  A5 45     LDA $45
//       18        CLC
//       7D 19 D6  ADC $D619,X          column offset by direction
//       85 00     STA $00
//       A5 59     LDA $59
//       7D 1B D6  ADC $D61B,X
//       85 47     STA $47              the column's nametable
//       A5 00     LDA $00
//       4A        LSR A
//       4A        LSR A
//       4A        LSR A
//       4A        LSR A
//       85 46     STA $46              block column
//       A9 06     LDA #$06
//       85 09     STA $09
//       A9 00     LDA #$00
// D520  85 08     STA $08              <- func_D520  ptr2 = room_map
//       A5 6E     LDA $6E
//       D0 ..     BNE $D587
//       A9 00     LDA #$00
//       85 06     STA $06              block row r
// D52C  A4 46     LDY $46              <- func_D52C
//       B1 08     LDA ($08),Y
//       A8        TAY
//       B1 80     LDA ($80),Y          top-left
//       85 6F     STA $6F
//       B1 84     LDA ($84),Y          bottom-left
//       85 70     STA $70
//       B1 82     LDA ($82),Y          top-right
//       85 71     STA $71
//       B1 86     LDA ($86),Y          bottom-right
//       85 72     STA $72
//       A5 45     LDA $45
//       29 08     AND #$08
//       4A        LSR A
//       4A        LSR A
//       AA        TAX                  0 left half, 2 right half
//       A5 06     LDA $06
//       0A        ASL A
//       A8        TAY
//       B5 6F     LDA $6F,X
//       99 00 02  STA $0200,Y          nt_col_buf
//       B5 70     LDA $70,X
//       99 01 02  STA $0201,Y
//       A5 08     LDA $08
//       18        CLC
//       69 10     ADC #$10
//       85 08     STA $08
//       90 02     BCC +2
//       E6 09     INC $09
//       E6 06     INC $06
//       A5 06     LDA $06
//       C9 0F     CMP #$0F
// D565  D0 C5     BNE $D52C            <- func_D565
//       06 46     ASL $46              tile column of the left half
//       A5 45     LDA $45
//       29 08     AND #$08
//       4A        LSR A
//       4A        LSR A
//       4A        LSR A                + the half
//       18        CLC
//       65 46     ADC $46
//       18        CLC
//       69 80     ADC #$80
//       85 4C     STA $4C              nt_col_addr
//       A5 47     LDA $47
//       29 01     AND #$01
//       0A        ASL A
//       0A        ASL A
//       09 20     ORA #$20
//       85 4D     STA $4D
//       A9 01     LDA #$01
//       85 74     STA $74              nt_col_pending
// D586  60        RTS                  <- func_D586
// D587  A9 00     LDA #$00             <- func_D587
// D589  A2 F8     LDX #$F8
// D58B  9D 8A 01  STA $018A,X          <- func_D58B  attr_col_buf = 0
// D58E  E8        INX                  <- func_D58E
// D58F  D0 FA     BNE $D58B
// D591  A2 00     LDX #$00             block row r
// D593  A4 46     LDY $46              <- func_D593
// D595  B1 08     LDA ($08),Y
// D597  A8        TAY
// D598  B1 7E     LDA ($7E),Y          palette byte
// D59A  85 00     STA $00
// D59C  A5 46     LDA $46
// D59E  29 01     AND #$01
// D5A0  85 01     STA $01
// D5A2  8A        TXA
// D5A3  29 01     AND #$01
// D5A5  0A        ASL A                <- func_D5A5
// D5A6  05 01     ORA $01              <- func_D5A6  quadrant
// D5A8  A8        TAY
// D5A9  A5 00     LDA $00
// D5AB  39 D3 D4  AND $D4D3,Y
// D5AE  48        PHA                  <- func_D5AE
// D5AF  8A        TXA                  <- func_D5AF  r / 2
// D5B0  4A        LSR A
// D5B1  A8        TAY
// D5B2  68        PLA
// D5B3  19 82 02  ORA $0282,Y
// D5B6  99 82 02  STA $0282,Y
// D5B9  A5 08     LDA $08              next block row
// D5BB  18        CLC
// D5BC  69 10     ADC #$10
// D5BE  85 08     STA $08              <- func_D5BE
// D5C0  A5 09     LDA $09
// D5C2  69 00     ADC #$00
// D5C4  85 09     STA $09
// D5C6  E8        INX
// D5C7  E0 0F     CPX #$0F
// D5C9  D0 C8     BNE $D593            <- func_D5C9
// D5CB  A2 CC     LDX #$CC
// D5CD  A5 46     LDA $46
// D5CF  29 01     AND #$01
// D5D1  F0 02     BEQ $D5D5            <- func_D5D1
//       A2 33     LDX #$33
//       86 06     STX $06              keep mask
//       A5 46     LDA $46
//       4A        LSR A
//       18        CLC
//       69 08     ADC #$08
//       A8        TAY                  shadow index of attribute row 1
//       18        CLC
//       69 C0     ADC #$C0
//       85 50     STA $50              attr_col_addr
//       A5 47     LDA $47
//       29 01     AND #$01
//       AA        TAX
//       0A        ASL A
//       0A        ASL A
//       09 23     ORA #$23
//       85 51     STA $51
//       BD CF D4  LDA $D4CF,X
//       85 08     STA $08
//       BD D1 D4  LDA $D4D1,X
//       85 09     STA $09
//       A2 00     LDX #$00
// sh:   B1 08     LDA ($08),Y
//       25 06     AND $06
//       1D 82 02  ORA $0282,X
//       9D 82 02  STA $0282,X
//       91 08     STA ($08),Y
//       98        TYA
//       18        CLC
//       69 08     ADC #$08
//       A8        TAY
//       E8        INX
//       C9 40     CMP #$40
//       90 ..     BCC sh
//       A9 01     LDA #$01
//       85 76     STA $76              attr_col_pending
//       60        RTS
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
    lda_zp(0x45);
    clc();
    adc_absx(0xD619);
    sta_zp(0x00);
    lda_zp(0x59);
    adc_absx(0xD61B);
    sta_zp(0x47);
    lda_zp(0x00);
    lsr_acc();
    lsr_acc();
    lsr_acc();
    lsr_acc();
    sta_zp(0x46);
    lda_imm(0x06);
    sta_zp(0x09);
    lda_imm(0x00);
L_D520:
    sta_zp(0x08);
    lda_zp(0x6E);
    BNE(L_D587);
    lda_imm(0x00);
    sta_zp(0x06);
L_D52C:
    ldy_zp(0x46);
    lda_indy(0x08);
    tay();
    lda_indy(0x80);
    sta_zp(0x6F);
    lda_indy(0x84);
    sta_zp(0x70);
    lda_indy(0x82);
    sta_zp(0x71);
    lda_indy(0x86);
    sta_zp(0x72);
    lda_zp(0x45);
    and_imm(0x08);
    lsr_acc();
    lsr_acc();
    tax();
    lda_zp(0x06);
    asl_acc();
    tay();
    lda_zpx(0x6F);
    sta_absy(0x0200);
    lda_zpx(0x70);
    sta_absy(0x0201);
    lda_zp(0x08);
    clc();
    adc_imm(0x10);
    sta_zp(0x08);
    BCC(L_tc_noinc);
    inc_zp(0x09);
L_tc_noinc:
    inc_zp(0x06);
    lda_zp(0x06);
    cmp_imm(0x0F);
L_D565:
    BNE_BACK_ENTRY(entry <= 0xD52C, L_D52C, 0xD52C);
    asl_zp(0x46);
    lda_zp(0x45);
    and_imm(0x08);
    lsr_acc();
    lsr_acc();
    lsr_acc();
    clc();
    adc_zp(0x46);
    clc();
    adc_imm(0x80);
    sta_zp(0x4C);
    lda_zp(0x47);
    and_imm(0x01);
    asl_acc();
    asl_acc();
    ora_imm(0x20);
    sta_zp(0x4D);
    lda_imm(0x01);
    sta_zp(0x74);
L_D586:
    RTS();
L_D587:
    lda_imm(0x00);
    ldx_imm(0xF8);
L_D58B:
    sta_absx(0x018A);
L_D58E:
    inx();
    BNE_BACK_ENTRY(entry <= 0xD58B, L_D58B, 0xD58B);
    ldx_imm(0x00);
L_D593:
    ldy_zp(0x46);
    lda_indy(0x08);
    tay();
    lda_indy(0x7E);
    sta_zp(0x00);
    lda_zp(0x46);
    and_imm(0x01);
    sta_zp(0x01);
    txa();
    and_imm(0x01);
L_D5A5:
    asl_acc();
L_D5A6:
    ora_zp(0x01);
    tay();
    lda_zp(0x00);
    and_absy(0xD4D3);
L_D5AE:
    pha();
L_D5AF:
    txa();
    lsr_acc();
    tay();
    pla();
    ora_absy(0x0282);
    sta_absy(0x0282);
    lda_zp(0x08);
    clc();
    adc_imm(0x10);
L_D5BE:
    sta_zp(0x08);
    lda_zp(0x09);
    adc_imm(0x00);
    sta_zp(0x09);
    inx();
    cpx_imm(0x0F);
L_D5C9:
    BNE_BACK_ENTRY(entry <= 0xD593, L_D593, 0xD593);
    ldx_imm(0xCC);
    lda_zp(0x46);
    and_imm(0x01);
L_D5D1:
    BEQ(L_keep);
    ldx_imm(0x33);
L_keep:
    stx_zp(0x06);
    lda_zp(0x46);
    lsr_acc();
    clc();
    adc_imm(0x08);
    tay();
    clc();
    adc_imm(0xC0);
    sta_zp(0x50);
    lda_zp(0x47);
    and_imm(0x01);
    tax();
    asl_acc();
    asl_acc();
    ora_imm(0x23);
    sta_zp(0x51);
    lda_absx(0xD4CF);
    sta_zp(0x08);
    lda_absx(0xD4D1);
    sta_zp(0x09);
    ldx_imm(0x00);
L_sh:
    lda_indy(0x08);
    and_zp(0x06);
    ora_absx(0x0282);
    sta_absx(0x0282);
    sta_indy(0x08);
    tya();
    clc();
    adc_imm(0x08);
    tay();
    inx();
    cmp_imm(0x40);
    BCC_BACK(L_sh);
    lda_imm(0x01);
    sta_zp(0x76);
    RTS();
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
