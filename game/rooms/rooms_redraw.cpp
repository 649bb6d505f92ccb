// Block redraws ($D6CE-$D8EB): one map cell redrawn on the shown nametable
// through the transfer queue (upper tile pair, lower tile pair, attribute
// byte merged into attr_shadow), and its users: the changing tile, the
// pushed wall with the passage column, and the object's map change.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Changing tile: probe_result becomes its successor in the chain at $D6EF:
// D6CE  86 00     STX $00              map index
// D6D0  A2 00     LDX #$00             <- func_D6D0
// D6D2  A5 B7     LDA $B7              probe_result
// D6D4  DD EF D6  CMP $D6EF,X          <- func_D6D4
// D6D7  F0 07     BEQ $D6E0            <- func_D6D7
// D6D9  E8        INX
// D6DA  E0 03     CPX #$03
// D6DC  D0 F6     BNE $D6D4
// D6DE  F0 01     BEQ $D6E1            not in the chain: entry 3
// D6E0  E8        INX                  found at i: entry i + 1
// D6E1  BD EF D6  LDA $D6EF,X
// D6E4  8D C9 03  STA $03C9            draw_tile
// D6E7  A6 00     LDX $00
// D6E9  9D 00 06  STA $0600,X          room_map
// D6EC  4C C5 D7  JMP $D7C5
static void body_D6CE(uint16_t entry) {
    switch (entry) {
    case 0xD6D0: goto L_D6D0;
    case 0xD6D4: goto L_D6D4;
    case 0xD6D7: goto L_D6D7;
    default: break;
    }
    stx_zp(0x00);
L_D6D0:
    ldx_imm(0x00);
    lda_zp(0xB7);
L_D6D4:
    cmp_absx(0xD6EF);
L_D6D7:
    BEQ(L_D6E0);
    inx();
    cpx_imm(0x03);
    BNE_BACK_ENTRY(entry <= 0xD6D4, L_D6D4, 0xD6D4);
    BEQ(L_D6E1);
L_D6E0:
    inx();
L_D6E1:
    lda_absx(0xD6EF);
    sta_abs(0x03C9);
    ldx_zp(0x00);
    sta_absx(0x0600);
    JMP(func_D7C5);
}

void func_D6CE() { ENTER(func_D6CE); body_D6CE(0xD6CE); }
void func_D6D0() { ENTER(func_D6D0); body_D6CE(0xD6D0); }
void func_D6D4() { ENTER(func_D6D4); body_D6CE(0xD6D4); }
void func_D6D7() { ENTER(func_D6D7); body_D6CE(0xD6D7); }

// Pushed wall: two columns of two blocks from block_pos, X = direction:
// D6F5  8A        TXA
// D6F6  48        PHA                  <- func_D6F6
// D6F7  A6 D5     LDX $D5              block_pos
// D6F9  AD 68 D7  LDA $D768
// D6FC  9D 00 06  STA $0600,X
// D6FF  20 C5 D7  JSR $D7C5
// D702  A5 D5     LDA $D5
// D704  18        CLC
// D705  69 10     ADC #$10
// D707  AA        TAX
// D708  AD 69 D7  LDA $D769
// D70B  9D 00 06  STA $0600,X
// D70E  20 C5 D7  JSR $D7C5
// D711  68        PLA                  <- func_D711
// D712  AA        TAX
// D713  A5 D5     LDA $D5
// D715  18        CLC
// D716  7D 6C D7  ADC $D76C,X          the second column
// D719  85 D5     STA $D5
// D71B  AA        TAX
// D71C  AD 6A D7  LDA $D76A
// D71F  9D 00 06  STA $0600,X
// D722  20 C5 D7  JSR $D7C5            (returns A = X = the map index)
// D725  18        CLC
// D726  69 10     ADC #$10
// D728  AA        TAX
// D729  AD 6B D7  LDA $D76B
// D72C  9D 00 06  STA $0600,X
// D72F  20 C5 D7  JSR $D7C5
// D732  A9 07     LDA #$07
// D734  85 D9     STA $D9              passage rows
// D736  A9 22     LDA #$22
// D738  85 D8     STA $D8              passage map index
// D73A  AD 2D 04  LDA $042D
// D73D  29 20     AND #$20
// D73F  D0 08     BNE $D749            passage already open: no wait
// D741  A2 1E     LDX #$1E
// D743  20 2E CA  JSR $CA2E            30 frames
// D746  CA        DEX
// D747  D0 FA     BNE $D743
// D749  A6 D5     LDX $D5
// D74B  AD 68 D7  LDA $D768
// D74E  9D 00 06  STA $0600,X
// D751  20 C5 D7  JSR $D7C5
// D754  A5 D5     LDA $D5
// D756  18        CLC
// D757  69 10     ADC #$10
// D759  AA        TAX
// D75A  AD 69 D7  LDA $D769
// D75D  9D 00 06  STA $0600,X
// D760  20 C5 D7  JSR $D7C5
// D763  4C 6E D7  JMP $D76E
static void body_D6F5(uint16_t entry) {
    switch (entry) {
    case 0xD6F6: goto L_D6F6;
    case 0xD711: goto L_D711;
    default: break;
    }
    txa();
L_D6F6:
    pha();
    ldx_zp(0xD5);
    lda_abs(0xD768);
    sta_absx(0x0600);
    JSR(func_D7C5);
    lda_zp(0xD5);
    clc();
    adc_imm(0x10);
    tax();
    lda_abs(0xD769);
    sta_absx(0x0600);
    JSR(func_D7C5);
L_D711:
    pla();
    tax();
    lda_zp(0xD5);
    clc();
    adc_absx(0xD76C);
    sta_zp(0xD5);
    tax();
    lda_abs(0xD76A);
    sta_absx(0x0600);
    JSR(func_D7C5);
    clc();
    adc_imm(0x10);
    tax();
    lda_abs(0xD76B);
    sta_absx(0x0600);
    JSR(func_D7C5);
    lda_imm(0x07);
    sta_zp(0xD9);
    lda_imm(0x22);
    sta_zp(0xD8);
    lda_abs(0x042D);
    and_imm(0x20);
    BNE(L_D749);
    ldx_imm(0x1E);
L_D743:
    JSR(func_CA2E);
    dex();
    BNE_BACK(L_D743);
L_D749:
    ldx_zp(0xD5);
    lda_abs(0xD768);
    sta_absx(0x0600);
    JSR(func_D7C5);
    lda_zp(0xD5);
    clc();
    adc_imm(0x10);
    tax();
    lda_abs(0xD769);
    sta_absx(0x0600);
    JSR(func_D7C5);
    JMP(func_D76E);
}

void func_D6F5() { ENTER(func_D6F5); body_D6F5(0xD6F5); }
void func_D6F6() { ENTER(func_D6F6); body_D6F5(0xD6F6); }
void func_D711() { ENTER(func_D711); body_D6F5(0xD711); }

// Passage column: passage_work rows from map index passage_work, one block
// every four frames:
// D76E  AD 35 04  LDA $0435            stage_index
// D771  C9 01     CMP #$01
// D773  D0 0E     BNE $D783
// D775  A5 63     LDA $63              map_screen
// D777  C9 28     CMP #$28
// D779  D0 08     BNE $D783
// D77B  AD 2D 04  LDA $042D
// D77E  09 20     ORA #$20             the passage is open from now on
// D780  8D 2D 04  STA $042D
// D783  20 2E CA  JSR $CA2E            <- func_D783
// D786  20 2E CA  JSR $CA2E            <- func_D786
// D789  20 2E CA  JSR $CA2E
// D78C  20 2E CA  JSR $CA2E
// D78F  A9 17     LDA #$17
// D791  20 E4 D0  JSR $D0E4            sound effect
// D794  A6 D8     LDX $D8
// D796  AD AF D7  LDA $D7AF            passage block
// D799  9D 00 06  STA $0600,X
// D79C  20 C5 D7  JSR $D7C5
// D79F  A5 D8     LDA $D8
// D7A1  18        CLC
// D7A2  69 10     ADC #$10
// D7A4  85 D8     STA $D8
// D7A6  C6 D9     DEC $D9              <- func_D7A6
// D7A8  D0 D9     BNE $D783
// D7AA  A9 00     LDA #$00
// D7AC  85 D4     STA $D4              block_event
// D7AE  60        RTS                  <- func_D7AE
static void body_D76E(uint16_t entry) {
    switch (entry) {
    case 0xD783: goto L_D783;
    case 0xD786: goto L_D786;
    case 0xD7A6: goto L_D7A6;
    case 0xD7AE: goto L_D7AE;
    default: break;
    }
    lda_abs(0x0435);
    cmp_imm(0x01);
    BNE(L_D783);
    lda_zp(0x63);
    cmp_imm(0x28);
    BNE(L_D783);
    lda_abs(0x042D);
    ora_imm(0x20);
    sta_abs(0x042D);
L_D783:
    JSR(func_CA2E);
L_D786:
    JSR(func_CA2E);
    JSR(func_CA2E);
    JSR(func_CA2E);
    lda_imm(0x17);
    JSR(func_D0E4);
    ldx_zp(0xD8);
    lda_abs(0xD7AF);
    sta_absx(0x0600);
    JSR(func_D7C5);
    lda_zp(0xD8);
    clc();
    adc_imm(0x10);
    sta_zp(0xD8);
L_D7A6:
    dec_zp(0xD9);
    BNE_BACK_ENTRY(entry <= 0xD783, L_D783, 0xD783);
    lda_imm(0x00);
    sta_zp(0xD4);
L_D7AE:
    RTS();
}

void func_D76E() { ENTER(func_D76E); body_D76E(0xD76E); }
void func_D783() { ENTER(func_D783); body_D76E(0xD783); }
void func_D786() { ENTER(func_D786); body_D76E(0xD786); }
void func_D7A6() { ENTER(func_D7A6); body_D76E(0xD7A6); }
void func_D7AE() { ENTER(func_D7AE); body_D76E(0xD7AE); }

// An object's map change (X and Y kept):
// D7B0  8A        TXA
// D7B1  48        PHA
// D7B2  98        TYA
// D7B3  48        PHA
// D7B4  AE CF 03  LDX $03CF            map_change index
// D7B7  AD CE 03  LDA $03CE            map_change block
// D7BA  9D 00 06  STA $0600,X
// D7BD  20 C5 D7  JSR $D7C5
// D7C0  68        PLA
// D7C1  A8        TAY
// D7C2  68        PLA
// D7C3  AA        TAX
// D7C4  60        RTS
void func_D7B0() {
    ENTER(func_D7B0);
    txa();
    pha();
    tya();
    pha();
    ldx_abs(0x03CF);
    lda_abs(0x03CE);
    sta_absx(0x0600);
    JSR(func_D7C5);
    pla();
    tay();
    pla();
    tax();
    RTS();
}

// Redraw block A at map index X (room_map already written by the caller):
// D7C5  8D C9 03  STA $03C9            draw_tile
// D7C8  86 00     STX $00
// D7CA  8A        TXA
// D7CB  48        PHA
// D7CC  AD 00 01  LDA $0100
// D7CF  48        PHA
// D7D0  A2 03     LDX #$03
// D7D2  20 1A CC  JSR $CC1A            bank 3: block tables
// D7D5  A5 00     LDA $00
// D7D7  48        PHA
// D7D8  AA        TAX
// D7D9  20 AC D8  JSR $D8AC            xfer_addr = the block's nametable address
// D7DC  20 FF D7  JSR $D7FF            upper tile pair
// D7DF  A5 E8     LDA $E8
// D7E1  18        CLC
// D7E2  69 20     ADC #$20             next tile row
// D7E4  85 E8     STA $E8
// D7E6  A5 E9     LDA $E9
// D7E8  69 00     ADC #$00
// D7EA  85 E9     STA $E9
// D7EC  20 16 D8  JSR $D816            lower tile pair
// D7EF  68        PLA
// D7F0  20 2D D8  JSR $D82D            attribute byte
// D7F3  68        PLA
// D7F4  AA        TAX
// D7F5  20 1A CC  JSR $CC1A            the caller's bank
// D7F8  68        PLA
// D7F9  AA        TAX
// D7FA  60        RTS
void func_D7C5() {
    ENTER(func_D7C5);
    sta_abs(0x03C9);
    stx_zp(0x00);
    txa();
    pha();
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    lda_zp(0x00);
    pha();
    tax();
    JSR(func_D8AC);
    JSR(func_D7FF);
    lda_zp(0xE8);
    clc();
    adc_imm(0x20);
    sta_zp(0xE8);
    lda_zp(0xE9);
    adc_imm(0x00);
    sta_zp(0xE9);
    JSR(func_D816);
    pla();
    JSR(func_D82D);
    pla();
    tax();
    JSR(func_CC1A);
    pla();
    tax();
    RTS();
}

// Upper tile pair of draw_tile at xfer_addr, one two-byte record:
// D7FF  A9 02     LDA #$02
// D801  20 DC CF  JSR $CFDC            open the record, X = data index
// D804  AC C9 03  LDY $03C9
// D807  B1 80     LDA ($80),Y          top-left
// D809  9D 00 05  STA $0500,X
// D80C  E8        INX
// D80D  B1 82     LDA ($82),Y          <- func_D80D  top-right
// D80F  9D 00 05  STA $0500,X
// D812  E8        INX
// D813  86 20     STX $20              publish
// D815  60        RTS
static void body_D7FF(uint16_t entry) {
    if (entry == 0xD80D) goto L_D80D;
    lda_imm(0x02);
    JSR(func_CFDC);
    ldy_abs(0x03C9);
    lda_indy(0x80);
    sta_absx(0x0500);
    inx();
L_D80D:
    lda_indy(0x82);
    sta_absx(0x0500);
    inx();
    stx_zp(0x20);
    RTS();
}

void func_D7FF() { ENTER(func_D7FF); body_D7FF(0xD7FF); }
void func_D80D() { ENTER(func_D80D); body_D7FF(0xD80D); }

// Lower tile pair:
// D816  A9 02     LDA #$02
// D818  20 DC CF  JSR $CFDC
// D81B  AC C9 03  LDY $03C9
// D81E  B1 84     LDA ($84),Y          bottom-left
// D820  9D 00 05  STA $0500,X
// D823  E8        INX
// D824  B1 86     LDA ($86),Y          bottom-right
// D826  9D 00 05  STA $0500,X
// D829  E8        INX
// D82A  86 20     STX $20
// D82C  60        RTS
void func_D816() {
    ENTER(func_D816);
    lda_imm(0x02);
    JSR(func_CFDC);
    ldy_abs(0x03C9);
    lda_indy(0x84);
    sta_absx(0x0500);
    inx();
    lda_indy(0x86);
    sta_absx(0x0500);
    inx();
    stx_zp(0x20);
    RTS();
}

// Attribute byte of block draw_tile at map index A:
// D82D  18        CLC
// D82E  69 20     ADC #$20             <- func_D82E  two block rows of status bar
// D830  85 00     STA $00
// D832  4A        LSR A
// D833  4A        LSR A
// D834  29 38     AND #$38             attribute row * 8
// D836  85 E8     STA $E8
// D838  A5 00     LDA $00
// D83A  29 0F     AND #$0F
// D83C  4A        LSR A                attribute column
// D83D  05 E8     ORA $E8
// D83F  85 E8     STA $E8              attribute byte index
// D841  A5 00     LDA $00
// D843  29 10     AND #$10
// D845  4A        LSR A
// D846  4A        LSR A
// D847  4A        LSR A
// D848  85 06     STA $06              lower half: 2
// D84D  A5 00     LDA $00              <- func_D84D
// D84F  29 01     AND #$01             right half: 1
// D851  05 06     ORA $06
// D853  85 06     STA $06              <- func_D853  quarter
// D855  AC C9 03  LDY $03C9
// D858  B1 7E     LDA ($7E),Y          palette byte
// D85A  A6 06     LDX $06
// D85C  3D A4 D8  AND $D8A4,X          the block's quarter
// D85F  48        PHA
// D860  A5 0D     LDA $0D
// D862  29 01     AND #$01
// D864  AA        TAX                  shown nametable
// D865  BD CF D4  LDA $D4CF,X
// D868  85 02     STA $02              <- func_D868  ptr0 = its attr_shadow
// D86A  BD D1 D4  LDA $D4D1,X
// D86D  85 03     STA $03
// D86F  BD F3 D6  LDA $D6F3,X
// D872  85 E9     STA $E9
// D876  A4 E8     LDY $E8
// D878  B1 02     LDA ($02),Y          <- func_D878
// D87A  A6 06     LDX $06
// D87C  3D A8 D8  AND $D8A8,X          clear the quarter
// D87F  85 00     STA $00
// D881  68        PLA
// D882  05 00     ORA $00
// D884  91 02     STA ($02),Y
// D886  48        PHA                  <- func_D886
// D887  A5 E9     LDA $E9
// D889  09 03     ORA #$03
// D88B  85 E9     STA $E9
// D88D  A5 E8     LDA $E8
// D88F  09 C0     ORA #$C0
// D891  85 E8     STA $E8              $23C0 / $27C0 + index
// D893  A9 01     LDA #$01
// D895  20 DC CF  JSR $CFDC
// D898  68        PLA
// D899  9D 00 05  STA $0500,X
// D89C  E8        INX
// D89D  86 20     STX $20
// D89F  60        RTS
static void body_D82D(uint16_t entry) {
    switch (entry) {
    case 0xD82E: goto L_D82E;
    case 0xD84D: goto L_D84D;
    case 0xD853: goto L_D853;
    case 0xD868: goto L_D868;
    case 0xD878: goto L_D878;
    case 0xD886: goto L_D886;
    default: break;
    }
    clc();
L_D82E:
    adc_imm(0x20);
    sta_zp(0x00);
    lsr_acc();
    lsr_acc();
    and_imm(0x38);
    sta_zp(0xE8);
    lda_zp(0x00);
    and_imm(0x0F);
    lsr_acc();
    ora_zp(0xE8);
    sta_zp(0xE8);
    lda_zp(0x00);
    and_imm(0x10);
    lsr_acc();
    lsr_acc();
    lsr_acc();
    sta_zp(0x06);
L_D84D:
    lda_zp(0x00);
    and_imm(0x01);
    ora_zp(0x06);
L_D853:
    sta_zp(0x06);
    ldy_abs(0x03C9);
    lda_indy(0x7E);
    ldx_zp(0x06);
    and_absx(0xD8A4);
    pha();
    lda_zp(0x0D);
    and_imm(0x01);
    tax();
    lda_absx(0xD4CF);
L_D868:
    sta_zp(0x02);
    lda_absx(0xD4D1);
    sta_zp(0x03);
    lda_absx(0xD6F3);
    sta_zp(0xE9);
    ldy_zp(0xE8);
L_D878:
    lda_indy(0x02);
    ldx_zp(0x06);
    and_absx(0xD8A8);
    sta_zp(0x00);
    pla();
    ora_zp(0x00);
    sta_indy(0x02);
L_D886:
    pha();
    lda_zp(0xE9);
    ora_imm(0x03);
    sta_zp(0xE9);
    lda_zp(0xE8);
    ora_imm(0xC0);
    sta_zp(0xE8);
    lda_imm(0x01);
    JSR(func_CFDC);
    pla();
    sta_absx(0x0500);
    inx();
    stx_zp(0x20);
    RTS();
}

void func_D82D() { ENTER(func_D82D); body_D82D(0xD82D); }
void func_D82E() { ENTER(func_D82E); body_D82D(0xD82E); }
void func_D84D() { ENTER(func_D84D); body_D82D(0xD84D); }
void func_D853() { ENTER(func_D853); body_D82D(0xD853); }
void func_D868() { ENTER(func_D868); body_D82D(0xD868); }
void func_D878() { ENTER(func_D878); body_D82D(0xD878); }
void func_D886() { ENTER(func_D886); body_D82D(0xD886); }

// Nametable address of the block at map index X:
// D8AC  A9 00     LDA #$00
// D8AE  85 E9     STA $E9              <- func_D8AE  (A = 0)
// D8B0  8A        TXA
// D8B1  29 F0     AND #$F0             row * 16
// D8B3  0A        ASL A
// D8B4  26 E9     ROL $E9
// D8B6  0A        ASL A
// D8B7  26 E9     ROL $E9              row * 64: two tile rows per block
// D8B9  85 E8     STA $E8
// D8BB  8A        TXA
// D8BC  29 0F     AND #$0F
// D8BE  0A        ASL A                column * 2
// D8BF  18        CLC
// D8C0  65 E8     ADC $E8
// D8C2  85 E8     STA $E8
// D8C4  A5 0D     LDA $0D
// D8C6  29 01     AND #$01
// D8C8  A8        TAY
// D8C9  B9 EA D8  LDA $D8EA,Y          nametable base high byte
// D8CC  05 E9     ORA $E9
// D8CE  85 E9     STA $E9
// D8D0  A5 E8     LDA $E8
// D8D2  18        CLC
// D8D3  69 80     ADC #$80             four tile rows down
// D8D5  85 E8     STA $E8
// D8D7  A5 E9     LDA $E9
// D8D9  69 00     ADC #$00
// D8DB  85 E9     STA $E9
// D8DD  60        RTS
static void body_D8AC(uint16_t entry) {
    if (entry == 0xD8AE) goto L_D8AE;
    lda_imm(0x00);
L_D8AE:
    sta_zp(0xE9);
    txa();
    and_imm(0xF0);
    asl_acc();
    rol_zp(0xE9);
    asl_acc();
    rol_zp(0xE9);
    sta_zp(0xE8);
    txa();
    and_imm(0x0F);
    asl_acc();
    clc();
    adc_zp(0xE8);
    sta_zp(0xE8);
    lda_zp(0x0D);
    and_imm(0x01);
    tay();
    lda_absy(0xD8EA);
    ora_zp(0xE9);
    sta_zp(0xE9);
    lda_zp(0xE8);
    clc();
    adc_imm(0x80);
    sta_zp(0xE8);
    lda_zp(0xE9);
    adc_imm(0x00);
    sta_zp(0xE9);
    RTS();
}

void func_D8AC() { ENTER(func_D8AC); body_D8AC(0xD8AC); }
void func_D8AE() { ENTER(func_D8AE); body_D8AC(0xD8AE); }
