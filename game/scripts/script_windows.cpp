// Windows of the event scripts and the menu, bank 12: frames with their
// palette pass, the erase that rebuilds the room under a window, strings,
// item names and icons, and the list cursor.
//
// Everything goes through the PPU transfer queue. The rectangle is
// window_pos (column, row) and window_size (width, height) in tiles of the
// nametable that scroll_nt bit 0 selects; window_attr_buf holds the
// attribute table as the windows last wrote it, and whole bytes of it are
// sent. Frame tiles: $01 $02 $03 on top, $04 at the sides, $05 $02 $06 at
// the bottom, $00 inside.
//
// Bank-12 tables: the item-name tables' start addresses by category,
// $9B33 (low) / $9B38 (high), each a list of 16-byte length-prefixed slots.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t ITEM_NAMES_LO = 0x9B33;
constexpr uint16_t ITEM_NAMES_HI = 0x9B38;
}  // namespace

// $87F0 / $87F7: the window's column / row in pixels (three left shifts;
// the carry is the last bit shifted out).
void func_87F0_b12() {
    ENTER(func_87F0_b12);
    lda_abs(WINDOW_POS);            // 87F0  LDA $0208
    asl_acc();                      // 87F3  ASL A
    asl_acc();                      // 87F4  ASL A
    asl_acc();                      // 87F5  ASL A
    RTS();                          // 87F6  RTS
}

void func_87F7_b12() {
    ENTER(func_87F7_b12);
    lda_abs(WINDOW_POS + 1);        // 87F7  LDA $0209
    asl_acc();                      // 87FA  ASL A
    asl_acc();                      // 87FB  ASL A
    asl_acc();                      // 87FC  ASL A
    RTS();                          // 87FD  RTS
}

// $87FE: window_attr_buf index of the 16 x 16 block cell_col/cell_row:
// ((row << 2) & $F8) | (col >> 1), also left in args+1.
void func_87FE_b12() {
    ENTER(func_87FE_b12);
    lda_zp(CELL_ROW);               // 87FE  LDA $EB
    asl_acc();                      // 8800  ASL A
    asl_acc();                      // 8801  ASL A
    and_imm(0xF8);                  // 8802  AND #$F8
    sta_zp(ARGS + 1);               // 8804  STA $ED
    lda_zp(CELL_COL);               // 8806  LDA $EA
    lsr_acc();                      // 8808  LSR A
    ora_zp(ARGS + 1);               // 8809  ORA $ED
    sta_zp(ARGS + 1);               // 880B  STA $ED
    RTS();                          // 880D  RTS
}

// $880E: store palette A into the block's 2-bit field of window_attr_buf.
// Returns X = the byte index; Y is not touched.
void func_880E_b12() {
    ENTER(func_880E_b12);
    sta_zp(ARGS);                   // 880E  STA $EC
    JSR(func_87FE_b12);             // 8810  JSR $87FE
    tax();                          // 8813  TAX
    lda_zp(CELL_ROW);               // 8814  LDA $EB
    lsr_acc();                      // 8816  LSR A
    BCS(L_883C);                    // 8817  BCS $883C
    lda_zp(CELL_COL);               // 8819  LDA $EA
    lsr_acc();                      // 881B  LSR A
    BCS(L_882C);                    // 881C  BCS $882C
    lda_absx(WINDOW_ATTR_BUF);      // 881E  LDA $0242,X   top left
    and_imm(0xFC);                  // 8821  AND #$FC
    sta_zp(ARGS + 1);               // 8823  STA $ED
    lda_zp(ARGS);                   // 8825  LDA $EC
    and_imm(0x03);                  // 8827  AND #$03
    JMP_LOCAL(L_8864);              // 8829  JMP $8864
L_882C:
    lda_absx(WINDOW_ATTR_BUF);      // 882C  LDA $0242,X   top right
    and_imm(0xF3);                  // 882F  AND #$F3
    sta_zp(ARGS + 1);               // 8831  STA $ED
    lda_zp(ARGS);                   // 8833  LDA $EC
    asl_acc();                      // 8835  ASL A
    asl_acc();                      // 8836  ASL A
    and_imm(0x0C);                  // 8837  AND #$0C
    JMP_LOCAL(L_8864);              // 8839  JMP $8864
L_883C:
    lda_zp(CELL_COL);               // 883C  LDA $EA
    lsr_acc();                      // 883E  LSR A
    BCS(L_8853);                    // 883F  BCS $8853
    lda_absx(WINDOW_ATTR_BUF);      // 8841  LDA $0242,X   bottom left
    and_imm(0xCF);                  // 8844  AND #$CF
    sta_zp(ARGS + 1);               // 8846  STA $ED
    lda_zp(ARGS);                   // 8848  LDA $EC
    asl_acc();                      // 884A  ASL A
    asl_acc();                      // 884B  ASL A
    asl_acc();                      // 884C  ASL A
    asl_acc();                      // 884D  ASL A
    and_imm(0x30);                  // 884E  AND #$30
    JMP_LOCAL(L_8864);              // 8850  JMP $8864
L_8853:
    lda_absx(WINDOW_ATTR_BUF);      // 8853  LDA $0242,X   bottom right
    and_imm(0x3F);                  // 8856  AND #$3F
    sta_zp(ARGS + 1);               // 8858  STA $ED
    lda_zp(ARGS);                   // 885A  LDA $EC
    asl_acc();                      // 885C  ASL A
    asl_acc();                      // 885D  ASL A
    asl_acc();                      // 885E  ASL A
    asl_acc();                      // 885F  ASL A
    asl_acc();                      // 8860  ASL A
    asl_acc();                      // 8861  ASL A
    and_imm(0xC0);                  // 8862  AND #$C0
L_8864:
    ora_zp(ARGS + 1);               // 8864  ORA $ED
    sta_absx(WINDOW_ATTR_BUF);      // 8866  STA $0242,X
    RTS();                          // 8869  RTS
}

// ---------------------------------------------------------------------------
// $8C36: the name of item A at cell_col/cell_row: the category's table
// from $9B33/$9B38, slot (A & $1F) x 16, then the string writer.
// ---------------------------------------------------------------------------
void func_8C36_b12() {
    ENTER(func_8C36_b12);
    pha();                          // 8C36  PHA
    pha();                          // 8C37  PHA
    JSR(func_F804);                 // 8C38  JSR $F804
    pla();                          // 8C3B  PLA
    JSR(func_F785);                 // 8C3C  JSR $F785    A >> 5: category
    tax();                          // 8C3F  TAX
    lda_absx(ITEM_NAMES_LO);        // 8C40  LDA $9B33,X
    sta_zp(ARGS);                   // 8C43  STA $EC
    lda_absx(ITEM_NAMES_HI);        // 8C45  LDA $9B38,X
    sta_zp(ARGS + 1);               // 8C48  STA $ED
    pla();                          // 8C4A  PLA
    and_imm(0x1F);                  // 8C4B  AND #$1F
    JSR(func_F78C);                 // 8C4D  JSR $F78C    A << 4
    BCC(L_8C54);                    // 8C50  BCC $8C54
    inc_zp(ARGS + 1);               // 8C52  INC $ED
L_8C54:
    tay();                          // 8C54  TAY
    JMP(func_8E9B_b12);             // 8C55  JMP $8E9B
}

// ---------------------------------------------------------------------------
// $8C58: item icon A in slot X (pattern tiles $40 + 4X .. $43 + 4X, CHR
// $1400 + 64X) at cell_col/cell_row as a 2 x 2 block. X and Y kept.
// ---------------------------------------------------------------------------
void func_8C58_b12() {
    ENTER(func_8C58_b12);
    sta_zp(ARGS);                   // 8C58  STA $EC
    tya();                          // 8C5A  TYA
    pha();                          // 8C5B  PHA
    txa();                          // 8C5C  TXA
    pha();                          // 8C5D  PHA
    lda_imm(0x00);                  // 8C5E  LDA #$00
    sta_zp(XFER_ADDR);              // 8C60  STA $E8
    txa();                          // 8C62  TXA
    pha();                          // 8C63  PHA
    pha();                          // 8C64  PHA
    lsr_acc();                      // 8C65  LSR A
    ror_zp(XFER_ADDR);              // 8C66  ROR $E8
    lsr_acc();                      // 8C68  LSR A
    ror_zp(XFER_ADDR);              // 8C69  ROR $E8
    adc_imm(0x14);                  // 8C6B  ADC #$14
    sta_zp(XFER_ADDR + 1);          // 8C6D  STA $E9
    lda_zp(ARGS);                   // 8C6F  LDA $EC
    JSR(func_FC18);                 // 8C71  JSR $FC18    the icon's four tiles
    JSR(func_F804);                 // 8C74  JSR $F804
    lda_imm(0x02);                  // 8C77  LDA #$02
    JSR(func_CFDC);                 // 8C79  JSR $CFDC
    pla();                          // 8C7C  PLA
    asl_acc();                      // 8C7D  ASL A
    asl_acc();                      // 8C7E  ASL A
    adc_imm(0x40);                  // 8C7F  ADC #$40
    JSR(func_F845);                 // 8C81  JSR $F845
    clc();                          // 8C84  CLC
    adc_imm(0x01);                  // 8C85  ADC #$01
    JSR(func_F845);                 // 8C87  JSR $F845
    stx_zp(XFER_QUEUE_WR);          // 8C8A  STX $20
    JSR(func_F826);                 // 8C8C  JSR $F826
    lda_imm(0x02);                  // 8C8F  LDA #$02
    JSR(func_CFDC);                 // 8C91  JSR $CFDC
    pla();                          // 8C94  PLA
    asl_acc();                      // 8C95  ASL A
    asl_acc();                      // 8C96  ASL A
    adc_imm(0x42);                  // 8C97  ADC #$42
    JSR(func_F845);                 // 8C99  JSR $F845
    clc();                          // 8C9C  CLC
    adc_imm(0x01);                  // 8C9D  ADC #$01
    JSR(func_F845);                 // 8C9F  JSR $F845
    stx_zp(XFER_QUEUE_WR);          // 8CA2  STX $20
    pla();                          // 8CA4  PLA
    tax();                          // 8CA5  TAX
    pla();                          // 8CA6  PLA
    tay();                          // 8CA7  TAY
    RTS();                          // 8CA8  RTS
}

// ---------------------------------------------------------------------------
// $8E6B: the open list's entries: string menu_items[i] of the table at args
// for every entry i, at column + 2, row + 2 + 2i.
// ---------------------------------------------------------------------------
void func_8E6B_b12() {
    ENTER(func_8E6B_b12);
    lda_abs(WINDOW_POS);            // 8E6B  LDA $0208
    clc();                          // 8E6E  CLC
    adc_imm(0x02);                  // 8E6F  ADC #$02
    sta_zp(CELL_COL);               // 8E71  STA $EA
    lda_abs(WINDOW_POS + 1);        // 8E73  LDA $0209
    clc();                          // 8E76  CLC
    adc_imm(0x02);                  // 8E77  ADC #$02
    sta_zp(CELL_ROW);               // 8E79  STA $EB
    JSR(func_F804);                 // 8E7B  JSR $F804
    ldx_imm(0x00);                  // 8E7E  LDX #$00
L_8E80:
    txa();                          // 8E80  TXA
    pha();                          // 8E81  PHA
    lda_absx(MENU_ITEMS);           // 8E82  LDA $0220,X
    asl_acc();                      // 8E85  ASL A
    asl_acc();                      // 8E86  ASL A
    asl_acc();                      // 8E87  ASL A
    asl_acc();                      // 8E88  ASL A
    tay();                          // 8E89  TAY
    JSR(func_8E9B_b12);             // 8E8A  JSR $8E9B
    lda_imm(0x40);                  // 8E8D  LDA #$40
    JSR(func_F828);                 // 8E8F  JSR $F828    two rows down
    pla();                          // 8E92  PLA
    tax();                          // 8E93  TAX
    inx();                          // 8E94  INX
    cpx_abs(MENU_COUNT);            // 8E95  CPX $021F
    BNE_BACK(L_8E80);               // 8E98  BNE $8E80
    RTS();                          // 8E9A  RTS
}

// $8E9B: the string at args + Y (length byte first) as one horizontal
// record at xfer_addr. Returns Y past the string, X = the new write index.
void func_8E9B_b12() {
    ENTER(func_8E9B_b12);
    lda_indy(ARGS);                 // 8E9B  LDA ($EC),Y
    sta_zp(ARGS + 2);               // 8E9D  STA $EE
    iny();                          // 8E9F  INY
    JSR(func_CFDC);                 // 8EA0  JSR $CFDC
L_8EA3:
    lda_indy(ARGS);                 // 8EA3  LDA ($EC),Y
    JSR(func_8EB3_b12);             // 8EA5  JSR $8EB3
    iny();                          // 8EA8  INY
    JSR(func_F845);                 // 8EA9  JSR $F845
    dec_zp(ARGS + 2);               // 8EAC  DEC $EE
    BNE_BACK(L_8EA3);               // 8EAE  BNE $8EA3
    stx_zp(XFER_QUEUE_WR);          // 8EB0  STX $20
    RTS();                          // 8EB2  RTS
}

// $8EB3: character code to tile: space is tile 0, $41 and above minus $31,
// anything else as it is.
void func_8EB3_b12() {
    ENTER(func_8EB3_b12);
    cmp_imm(0x20);                  // 8EB3  CMP #$20
    BNE(L_8EBA);                    // 8EB5  BNE $8EBA
    lda_imm(0x00);                  // 8EB7  LDA #$00
    RTS();                          // 8EB9  RTS
L_8EBA:
    cmp_imm(0x41);                  // 8EBA  CMP #$41
    BCC(L_8EC0);                    // 8EBC  BCC $8EC0
    sbc_imm(0x31);                  // 8EBE  SBC #$31
L_8EC0:
    RTS();                          // 8EC0  RTS
}

// $8EC1: blank the window's interior (h - 2 rows of w - 2 tiles).
void func_8EC1_b12() {
    ENTER(func_8EC1_b12);
    ldx_abs(WINDOW_POS);            // 8EC1  LDX $0208
    inx();                          // 8EC4  INX
    stx_zp(CELL_COL);               // 8EC5  STX $EA
    ldx_abs(WINDOW_POS + 1);        // 8EC7  LDX $0209
    inx();                          // 8ECA  INX
    stx_zp(CELL_ROW);               // 8ECB  STX $EB
    JSR(func_F804);                 // 8ECD  JSR $F804
    ldx_abs(WINDOW_SIZE + 1);       // 8ED0  LDX $020B
L_8ED3:
    txa();                          // 8ED3  TXA
    pha();                          // 8ED4  PHA
    ldy_abs(WINDOW_SIZE);           // 8ED5  LDY $020A
    tya();                          // 8ED8  TYA
    sec();                          // 8ED9  SEC
    sbc_imm(0x02);                  // 8EDA  SBC #$02
    JSR(func_CFDC);                 // 8EDC  JSR $CFDC
    lda_imm(0x00);                  // 8EDF  LDA #$00
    JSR(func_F839);                 // 8EE1  JSR $F839
    stx_zp(XFER_QUEUE_WR);          // 8EE4  STX $20
    JSR(func_F826);                 // 8EE6  JSR $F826
    pla();                          // 8EE9  PLA
    tax();                          // 8EEA  TAX
    dex();                          // 8EEB  DEX
    cpx_imm(0x02);                  // 8EEC  CPX #$02
    BNE_BACK(L_8ED3);               // 8EEE  BNE $8ED3
    RTS();                          // 8EF0  RTS
}

// ---------------------------------------------------------------------------
// $8EF1: the window frame, one record per row, then window_mode = 0 and on
// into the attribute pass $8F51 with the window palette (palette_tag).
// $8F51: every 16 x 16 block under the window gets its palette in
// window_attr_buf ($8FF6 gives it), then the attribute bytes covering the
// window are queued row by row. $8F8E enters at the upload with A = the
// top-left block's index.
// ---------------------------------------------------------------------------
static void body_8EF1(uint16_t entry) {
    if (entry == 0x8F51) goto L_8F51;
    if (entry == 0x8F8E) goto L_8F8E;
    lda_abs(WINDOW_POS);            // 8EF1  LDA $0208
    sta_zp(CELL_COL);               // 8EF4  STA $EA
    lda_abs(WINDOW_POS + 1);        // 8EF6  LDA $0209
    sta_zp(CELL_ROW);               // 8EF9  STA $EB
    JSR(func_F804);                 // 8EFB  JSR $F804
    JSR(func_F832);                 // 8EFE  JSR $F832    record of the width
    lda_imm(0x01);                  // 8F01  LDA #$01
    JSR(func_F845);                 // 8F03  JSR $F845
    lda_imm(0x02);                  // 8F06  LDA #$02
    JSR(func_F839);                 // 8F08  JSR $F839
    lda_imm(0x03);                  // 8F0B  LDA #$03
    JSR(func_F845);                 // 8F0D  JSR $F845
    stx_zp(XFER_QUEUE_WR);          // 8F10  STX $20
    JSR(func_F826);                 // 8F12  JSR $F826
    ldy_abs(WINDOW_SIZE + 1);       // 8F15  LDY $020B
L_8F18:
    tya();                          // 8F18  TYA
    pha();                          // 8F19  PHA
    JSR(func_F832);                 // 8F1A  JSR $F832
    lda_imm(0x04);                  // 8F1D  LDA #$04
    JSR(func_F845);                 // 8F1F  JSR $F845
    lda_imm(0x00);                  // 8F22  LDA #$00
    JSR(func_F839);                 // 8F24  JSR $F839
    lda_imm(0x04);                  // 8F27  LDA #$04
    JSR(func_F845);                 // 8F29  JSR $F845
    stx_zp(XFER_QUEUE_WR);          // 8F2C  STX $20
    JSR(func_F826);                 // 8F2E  JSR $F826
    pla();                          // 8F31  PLA
    tay();                          // 8F32  TAY
    dey();                          // 8F33  DEY
    cpy_imm(0x02);                  // 8F34  CPY #$02
    BNE_BACK(L_8F18);               // 8F36  BNE $8F18
    JSR(func_F832);                 // 8F38  JSR $F832
    lda_imm(0x05);                  // 8F3B  LDA #$05
    JSR(func_F845);                 // 8F3D  JSR $F845
    lda_imm(0x02);                  // 8F40  LDA #$02
    JSR(func_F839);                 // 8F42  JSR $F839
    lda_imm(0x06);                  // 8F45  LDA #$06
    JSR(func_F845);                 // 8F47  JSR $F845
    stx_zp(XFER_QUEUE_WR);          // 8F4A  STX $20
    lda_imm(0x00);                  // 8F4C  LDA #$00
    sta_abs(WINDOW_MODE);           // 8F4E  STA $020C
L_8F51:
    lda_abs(WINDOW_POS);            // 8F51  LDA $0208
    lsr_acc();                      // 8F54  LSR A
    sta_zp(CELL_COL);               // 8F55  STA $EA
    lda_abs(WINDOW_POS + 1);        // 8F57  LDA $0209
    lsr_acc();                      // 8F5A  LSR A
    sta_zp(CELL_ROW);               // 8F5B  STA $EB
    ldy_abs(WINDOW_SIZE + 1);       // 8F5D  LDY $020B
L_8F60:
    tya();                          // 8F60  TYA
    pha();                          // 8F61  PHA
    lda_zp(CELL_COL);               // 8F62  LDA $EA
    pha();                          // 8F64  PHA
    ldy_abs(WINDOW_SIZE);           // 8F65  LDY $020A
L_8F68:
    JSR(func_8FF6_b12);             // 8F68  JSR $8FF6
    JSR(func_880E_b12);             // 8F6B  JSR $880E
    inc_zp(CELL_COL);               // 8F6E  INC $EA
    dey();                          // 8F70  DEY
    dey();                          // 8F71  DEY
    BNE_BACK(L_8F68);               // 8F72  BNE $8F68
    pla();                          // 8F74  PLA
    sta_zp(CELL_COL);               // 8F75  STA $EA
    inc_zp(CELL_ROW);               // 8F77  INC $EB
    pla();                          // 8F79  PLA
    tay();                          // 8F7A  TAY
    dey();                          // 8F7B  DEY
    dey();                          // 8F7C  DEY
    BNE_BACK(L_8F60);               // 8F7D  BNE $8F60
    lda_abs(WINDOW_POS);            // 8F7F  LDA $0208
    lsr_acc();                      // 8F82  LSR A
    sta_zp(CELL_COL);               // 8F83  STA $EA
    lda_abs(WINDOW_POS + 1);        // 8F85  LDA $0209
    lsr_acc();                      // 8F88  LSR A
    sta_zp(CELL_ROW);               // 8F89  STA $EB
    JSR(func_87FE_b12);             // 8F8B  JSR $87FE
L_8F8E:
    tay();                          // 8F8E  TAY
    and_imm(0x3F);                  // 8F8F  AND #$3F
    ora_imm(0xC0);                  // 8F91  ORA #$C0
    sta_zp(XFER_ADDR);              // 8F93  STA $E8
    lda_zp(SCROLL_NT);              // 8F95  LDA $0D
    and_imm(0x01);                  // 8F97  AND #$01
    asl_acc();                      // 8F99  ASL A
    asl_acc();                      // 8F9A  ASL A
    ora_imm(0x23);                  // 8F9B  ORA #$23
    sta_zp(XFER_ADDR + 1);          // 8F9D  STA $E9
    lda_abs(WINDOW_POS);            // 8F9F  LDA $0208
    lsr_acc();                      // 8FA2  LSR A
    lsr_acc();                      // 8FA3  LSR A
    sta_zp(ARGS);                   // 8FA4  STA $EC
    lda_abs(WINDOW_POS);            // 8FA6  LDA $0208
    clc();                          // 8FA9  CLC
    adc_abs(WINDOW_SIZE);           // 8FAA  ADC $020A
    sec();                          // 8FAD  SEC
    sbc_imm(0x01);                  // 8FAE  SBC #$01
    lsr_acc();                      // 8FB0  LSR A
    lsr_acc();                      // 8FB1  LSR A
    sec();                          // 8FB2  SEC
    sbc_zp(ARGS);                   // 8FB3  SBC $EC
    sta_zp(CELL_COL);               // 8FB5  STA $EA
    inc_zp(CELL_COL);               // 8FB7  INC $EA      attribute columns
    lda_abs(WINDOW_POS + 1);        // 8FB9  LDA $0209
    lsr_acc();                      // 8FBC  LSR A
    lsr_acc();                      // 8FBD  LSR A
    sta_zp(ARGS);                   // 8FBE  STA $EC
    lda_abs(WINDOW_POS + 1);        // 8FC0  LDA $0209
    clc();                          // 8FC3  CLC
    adc_abs(WINDOW_SIZE + 1);       // 8FC4  ADC $020B
    sec();                          // 8FC7  SEC
    sbc_imm(0x01);                  // 8FC8  SBC #$01
    lsr_acc();                      // 8FCA  LSR A
    lsr_acc();                      // 8FCB  LSR A
    sec();                          // 8FCC  SEC
    sbc_zp(ARGS);                   // 8FCD  SBC $EC
    sta_zp(CELL_ROW);               // 8FCF  STA $EB
    inc_zp(CELL_ROW);               // 8FD1  INC $EB      attribute rows
L_8FD3:
    tya();                          // 8FD3  TYA
    pha();                          // 8FD4  PHA
    lda_zp(CELL_COL);               // 8FD5  LDA $EA
    sta_zp(ARGS);                   // 8FD7  STA $EC
    JSR(func_CFDC);                 // 8FD9  JSR $CFDC
L_8FDC:
    lda_absy(WINDOW_ATTR_BUF);      // 8FDC  LDA $0242,Y
    JSR(func_F845);                 // 8FDF  JSR $F845
    iny();                          // 8FE2  INY
    dec_zp(ARGS);                   // 8FE3  DEC $EC
    BNE_BACK(L_8FDC);               // 8FE5  BNE $8FDC
    stx_zp(XFER_QUEUE_WR);          // 8FE7  STX $20
    JSR(func_F822);                 // 8FE9  JSR $F822    next attribute row
    pla();                          // 8FEC  PLA
    clc();                          // 8FED  CLC
    adc_imm(0x08);                  // 8FEE  ADC #$08
    tay();                          // 8FF0  TAY
    dec_zp(CELL_ROW);               // 8FF1  DEC $EB
    BNE_BACK(L_8FD3);               // 8FF3  BNE $8FD3
    RTS();                          // 8FF5  RTS
}

void func_8EF1_b12() { ENTER(func_8EF1_b12); body_8EF1(0x8EF1); }
void func_8F51_b12() { ENTER(func_8F51_b12); body_8EF1(0x8F51); }
void func_8F8E_b12() { ENTER(func_8F8E_b12); body_8EF1(0x8F8E); }

// $8FF6: a block's palette: palette_tag while window_mode is 0, otherwise
// the room's own palette of the block ($F791).
void func_8FF6_b12() {
    ENTER(func_8FF6_b12);
    lda_abs(WINDOW_MODE);           // 8FF6  LDA $020C
    BNE(L_8FFF);                    // 8FF9  BNE $8FFF
    lda_abs(PALETTE_TAG);           // 8FFB  LDA $038D
    RTS();                          // 8FFE  RTS
L_8FFF:
    JMP(func_F791);                 // 8FFF  JMP $F791
}

// ---------------------------------------------------------------------------
// $9002: erase the window: the room's palettes back (window_mode = 1), then
// the room's tiles over the whole rectangle, a record per row. $901A enters
// at the row loop's head; $901E at its second push, and its branch back to
// the head, which lies before that entry, goes through the dispatcher.
// ---------------------------------------------------------------------------
static void body_9002(uint16_t entry) {
    if (entry == 0x901A) goto L_901A;
    if (entry == 0x901E) goto L_901E;
    lda_imm(0x01);                  // 9002  LDA #$01
    sta_abs(WINDOW_MODE);           // 9004  STA $020C
    JSR(func_8F51_b12);             // 9007  JSR $8F51
    lda_abs(WINDOW_POS);            // 900A  LDA $0208
    sta_zp(CELL_COL);               // 900D  STA $EA
    lda_abs(WINDOW_POS + 1);        // 900F  LDA $0209
    sta_zp(CELL_ROW);               // 9012  STA $EB
    JSR(func_F804);                 // 9014  JSR $F804
    ldy_abs(WINDOW_SIZE + 1);       // 9017  LDY $020B
L_901A:
    tya();                          // 901A  TYA
    pha();                          // 901B  PHA
    lda_zp(CELL_COL);               // 901C  LDA $EA
L_901E:
    pha();                          // 901E  PHA
    ldy_abs(WINDOW_SIZE);           // 901F  LDY $020A
    tya();                          // 9022  TYA
    JSR(func_CFDC);                 // 9023  JSR $CFDC
L_9026:
    JSR(func_F7B7);                 // 9026  JSR $F7B7    the room's tile
    JSR(func_F845);                 // 9029  JSR $F845
    inc_zp(CELL_COL);               // 902C  INC $EA
    dey();                          // 902E  DEY
    BNE_BACK(L_9026);               // 902F  BNE $9026
    stx_zp(XFER_QUEUE_WR);          // 9031  STX $20
    pla();                          // 9033  PLA
    sta_zp(CELL_COL);               // 9034  STA $EA
    pla();                          // 9036  PLA
    tay();                          // 9037  TAY
    inc_zp(CELL_ROW);               // 9038  INC $EB
    JSR(func_F826);                 // 903A  JSR $F826
    dey();                          // 903D  DEY
    BNE_BACK_ENTRY(entry != 0x901E, L_901A, 0x901A);  // 903E  BNE $901A
    RTS();                          // 9040  RTS
}

void func_9002_b12() { ENTER(func_9002_b12); body_9002(0x9002); }
void func_901A_b12() { ENTER(func_901A_b12); body_9002(0x901A); }
void func_901E_b12() { ENTER(func_901E_b12); body_9002(0x901E); }

// ---------------------------------------------------------------------------
// $9056: one frame of the list cursor: Up (tested first) or Down moves
// menu_cursor with wrap-around and sounds $0B; the cursor (metasprite $AD)
// is drawn every call at the window's column x 8 + 8 and row x 8 + $10 +
// 16 x cursor - $21. Entries: $9060 the Down test's branch, $906D the
// store of the new cursor, $9080 the store of the row base, $908C the
// transfer of the sprite's Y.
// ---------------------------------------------------------------------------
static void body_9056(uint16_t entry) {
    switch (entry) {
        case 0x9060: goto L_9060;
        case 0x906D: goto L_906D;
        case 0x9080: goto L_9080;
        case 0x908C: goto L_908C;
        default: break;
    }
    lda_zp(PAD1_PRESSED);           // 9056  LDA $19
    and_imm(0x08);                  // 9058  AND #$08
    BNE(L_9092);                    // 905A  BNE $9092
    lda_zp(PAD1_PRESSED);           // 905C  LDA $19
    and_imm(0x04);                  // 905E  AND #$04
L_9060:
    BEQ(L_9075);                    // 9060  BEQ $9075
    ldx_abs(MENU_CURSOR);           // 9062  LDX $021E
    inx();                          // 9065  INX
    cpx_abs(MENU_COUNT);            // 9066  CPX $021F
    BNE(L_906D);                    // 9069  BNE $906D
    ldx_imm(0x00);                  // 906B  LDX #$00
L_906D:
    stx_abs(MENU_CURSOR);           // 906D  STX $021E
    lda_imm(0x0B);                  // 9070  LDA #$0B
    JSR(func_D0E4);                 // 9072  JSR $D0E4
L_9075:
    JSR(func_87F0_b12);             // 9075  JSR $87F0
    adc_imm(0x08);                  // 9078  ADC #$08
    tax();                          // 907A  TAX
    JSR(func_87F7_b12);             // 907B  JSR $87F7
    adc_imm(0x10);                  // 907E  ADC #$10
L_9080:
    sta_zp(ARGS);                   // 9080  STA $EC
    lda_abs(MENU_CURSOR);           // 9082  LDA $021E
    JSR(func_F78C);                 // 9085  JSR $F78C    A << 4
    adc_zp(ARGS);                   // 9088  ADC $EC
    sbc_imm(0x20);                  // 908A  SBC #$20
L_908C:
    tay();                          // 908C  TAY
    lda_imm(0xAD);                  // 908D  LDA #$AD
    JMP(func_FCA7);                 // 908F  JMP $FCA7
L_9092:
    ldx_abs(MENU_CURSOR);           // 9092  LDX $021E
L_9095:
    dex();                          // 9095  DEX
    BPL_BACK(L_906D);               // 9096  BPL $906D
    ldx_abs(MENU_COUNT);            // 9098  LDX $021F
    BPL_BACK(L_9095);               // 909B  BPL $9095
    // A count of $80 or more runs on into the next routine, the mantra
    // screen's set-up; no caller passes one.
    call_by_address(0x909D);
}

void func_9056_b12() { ENTER(func_9056_b12); body_9056(0x9056); }
void func_9060_b12() { ENTER(func_9060_b12); body_9056(0x9060); }
void func_906D_b12() { ENTER(func_906D_b12); body_9056(0x906D); }
void func_9080_b12() { ENTER(func_9080_b12); body_9056(0x9080); }
void func_908C_b12() { ENTER(func_908C_b12); body_9056(0x908C); }
