// Block redraws ($D6CE-$D8EB): one map cell redrawn on the shown nametable
// through the transfer queue (upper tile pair, lower tile pair, attribute
// byte merged into attr_shadow), and its users: the changing tile, the
// pushed wall with the passage column, and the object's map change.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Tables of bank 15: the block successor chain (a block found at position
// 0-2 becomes the next entry, any other entry 3); the high byte of the
// attribute table and of the nametable base, by nametable; the wall-opening
// pattern (first column upper and lower, second column upper and lower) and
// the step to its second column by direction; the passage block; the masks
// that keep and that clear a block's quarter of an attribute byte.
constexpr uint16_t SUCCESSOR_CHAIN = 0xD6EF;
constexpr uint16_t ATTR_TABLE_HI = 0xD6F3;
constexpr uint16_t OPENING_TILES = 0xD768;
constexpr uint16_t OPENING_COLUMN_STEP = 0xD76C;
constexpr uint16_t PASSAGE_BLOCK = 0xD7AF;
constexpr uint16_t QUARTER_KEEP_MASKS = 0xD8A4;
constexpr uint16_t QUARTER_CLEAR_MASKS = 0xD8A8;
constexpr uint16_t NAMETABLE_HI = 0xD8EA;

// Changing tile: probe_result becomes its successor in the chain at $D6EF:
static void body_D6CE(uint16_t entry) {
    switch (entry) {
    case 0xD6D0: goto L_D6D0;
    case 0xD6D4: goto L_D6D4;
    case 0xD6D7: goto L_D6D7;
    default: break;
    }
    stx_zp(TMP0);          // D6CE  STX $00      map index
L_D6D0:
    ldx_imm(0x00);         // D6D0  LDX #$00
    lda_zp(PROBE_RESULT);  // D6D2  LDA $B7      probe_result
L_D6D4:
    cmp_absx(SUCCESSOR_CHAIN);      // D6D4  CMP $D6EF,X
L_D6D7:
    BEQ(L_D6E0);           // D6D7  BEQ $D6E0
    inx();                 // D6D9  INX
    cpx_imm(0x03);         // D6DA  CPX #$03
    BNE_BACK_ENTRY(entry <= 0xD6D4, L_D6D4, 0xD6D4);  // D6DC  BNE $D6D4
    BEQ(L_D6E1);           // D6DE  BEQ $D6E1    not in the chain: entry 3
L_D6E0:
    inx();                 // D6E0  INX          found at i: entry i + 1
L_D6E1:
    lda_absx(SUCCESSOR_CHAIN);      // D6E1  LDA $D6EF,X
    sta_abs(DRAW_TILE);    // D6E4  STA $03C9    draw_tile
    ldx_zp(TMP0);          // D6E7  LDX $00
    sta_absx(ROOM_MAP);    // D6E9  STA $0600,X  room_map
    JMP(func_D7C5);        // D6EC  JMP $D7C5
}

void func_D6CE() { ENTER(func_D6CE); body_D6CE(0xD6CE); }
void func_D6D0() { ENTER(func_D6D0); body_D6CE(0xD6D0); }
void func_D6D4() { ENTER(func_D6D4); body_D6CE(0xD6D4); }
void func_D6D7() { ENTER(func_D6D7); body_D6CE(0xD6D7); }

// Pushed wall: two columns of two blocks from block_pos, X = direction:
static void body_D6F5(uint16_t entry) {
    switch (entry) {
    case 0xD6F6: goto L_D6F6;
    case 0xD711: goto L_D711;
    default: break;
    }
    txa();                 // D6F5  TXA
L_D6F6:
    pha();                 // D6F6  PHA
    ldx_zp(BLOCK_POS);     // D6F7  LDX $D5      block_pos
    lda_abs(OPENING_TILES);       // D6F9  LDA $D768
    sta_absx(ROOM_MAP);    // D6FC  STA $0600,X
    JSR(func_D7C5);        // D6FF  JSR $D7C5
    lda_zp(BLOCK_POS);     // D702  LDA $D5
    clc();                 // D704  CLC
    adc_imm(0x10);         // D705  ADC #$10
    tax();                 // D707  TAX
    lda_abs(OPENING_TILES + 1);       // D708  LDA $D769
    sta_absx(ROOM_MAP);    // D70B  STA $0600,X
    JSR(func_D7C5);        // D70E  JSR $D7C5
L_D711:
    pla();                 // D711  PLA
    tax();                 // D712  TAX
    lda_zp(BLOCK_POS);     // D713  LDA $D5
    clc();                 // D715  CLC
    adc_absx(OPENING_COLUMN_STEP);      // D716  ADC $D76C,X  the second column
    sta_zp(BLOCK_POS);     // D719  STA $D5
    tax();                 // D71B  TAX
    lda_abs(OPENING_TILES + 2);       // D71C  LDA $D76A
    sta_absx(ROOM_MAP);    // D71F  STA $0600,X
    JSR(func_D7C5);        // D722  JSR $D7C5    (returns A = X = the map index)
    clc();                 // D725  CLC
    adc_imm(0x10);         // D726  ADC #$10
    tax();                 // D728  TAX
    lda_abs(OPENING_TILES + 3);       // D729  LDA $D76B
    sta_absx(ROOM_MAP);    // D72C  STA $0600,X
    JSR(func_D7C5);        // D72F  JSR $D7C5
    lda_imm(0x07);         // D732  LDA #$07
    sta_zp(PASSAGE_WORK + 1);  // D734  STA $D9      passage rows
    lda_imm(0x22);         // D736  LDA #$22
    sta_zp(PASSAGE_WORK);  // D738  STA $D8      passage map index
    lda_abs(EVENT_FLAGS + 1);  // D73A  LDA $042D
    and_imm(0x20);         // D73D  AND #$20
    BNE(L_D749);           // D73F  BNE $D749    passage already open: no wait
    ldx_imm(0x1E);         // D741  LDX #$1E
L_D743:
    JSR(func_CA2E);        // D743  JSR $CA2E    30 frames
    dex();                 // D746  DEX
    BNE_BACK(L_D743);      // D747  BNE $D743
L_D749:
    ldx_zp(BLOCK_POS);     // D749  LDX $D5
    lda_abs(OPENING_TILES);       // D74B  LDA $D768
    sta_absx(ROOM_MAP);    // D74E  STA $0600,X
    JSR(func_D7C5);        // D751  JSR $D7C5
    lda_zp(BLOCK_POS);     // D754  LDA $D5
    clc();                 // D756  CLC
    adc_imm(0x10);         // D757  ADC #$10
    tax();                 // D759  TAX
    lda_abs(OPENING_TILES + 1);       // D75A  LDA $D769
    sta_absx(ROOM_MAP);    // D75D  STA $0600,X
    JSR(func_D7C5);        // D760  JSR $D7C5
    JMP(func_D76E);        // D763  JMP $D76E
}

void func_D6F5() { ENTER(func_D6F5); body_D6F5(0xD6F5); }
void func_D6F6() { ENTER(func_D6F6); body_D6F5(0xD6F6); }
void func_D711() { ENTER(func_D711); body_D6F5(0xD711); }

// Passage column: passage_work rows from map index passage_work, one block
// every four frames:
static void body_D76E(uint16_t entry) {
    switch (entry) {
    case 0xD783: goto L_D783;
    case 0xD786: goto L_D786;
    case 0xD7A6: goto L_D7A6;
    case 0xD7AE: goto L_D7AE;
    default: break;
    }
    lda_abs(STAGE_INDEX);  // D76E  LDA $0435    stage_index
    cmp_imm(0x01);         // D771  CMP #$01
    BNE(L_D783);           // D773  BNE $D783
    lda_zp(MAP_SCREEN);    // D775  LDA $63      map_screen
    cmp_imm(0x28);         // D777  CMP #$28
    BNE(L_D783);           // D779  BNE $D783
    lda_abs(EVENT_FLAGS + 1);  // D77B  LDA $042D
    ora_imm(0x20);         // D77E  ORA #$20     the passage is open from now on
    sta_abs(EVENT_FLAGS + 1);  // D780  STA $042D
L_D783:
    JSR(func_CA2E);        // D783  JSR $CA2E
L_D786:
    JSR(func_CA2E);        // D786  JSR $CA2E
    JSR(func_CA2E);        // D789  JSR $CA2E
    JSR(func_CA2E);        // D78C  JSR $CA2E
    lda_imm(0x17);         // D78F  LDA #$17
    JSR(func_D0E4);        // D791  JSR $D0E4    sound effect
    ldx_zp(PASSAGE_WORK);  // D794  LDX $D8
    lda_abs(PASSAGE_BLOCK);       // D796  LDA $D7AF    passage block
    sta_absx(ROOM_MAP);    // D799  STA $0600,X
    JSR(func_D7C5);        // D79C  JSR $D7C5
    lda_zp(PASSAGE_WORK);  // D79F  LDA $D8
    clc();                 // D7A1  CLC
    adc_imm(0x10);         // D7A2  ADC #$10
    sta_zp(PASSAGE_WORK);  // D7A4  STA $D8
L_D7A6:
    dec_zp(PASSAGE_WORK + 1);  // D7A6  DEC $D9
    BNE_BACK_ENTRY(entry <= 0xD783, L_D783, 0xD783);  // D7A8  BNE $D783
    lda_imm(0x00);         // D7AA  LDA #$00
    sta_zp(BLOCK_EVENT);   // D7AC  STA $D4      block_event
L_D7AE:
    RTS();                 // D7AE  RTS
}

void func_D76E() { ENTER(func_D76E); body_D76E(0xD76E); }
void func_D783() { ENTER(func_D783); body_D76E(0xD783); }
void func_D786() { ENTER(func_D786); body_D76E(0xD786); }
void func_D7A6() { ENTER(func_D7A6); body_D76E(0xD7A6); }
void func_D7AE() { ENTER(func_D7AE); body_D76E(0xD7AE); }

// An object's map change (X and Y kept):
void func_D7B0() {
    ENTER(func_D7B0);
    txa();                 // D7B0  TXA
    pha();                 // D7B1  PHA
    tya();                 // D7B2  TYA
    pha();                 // D7B3  PHA
    ldx_abs(MAP_CHANGE + 1);  // D7B4  LDX $03CF    map_change index
    lda_abs(MAP_CHANGE);   // D7B7  LDA $03CE    map_change block
    sta_absx(ROOM_MAP);    // D7BA  STA $0600,X
    JSR(func_D7C5);        // D7BD  JSR $D7C5
    pla();                 // D7C0  PLA
    tay();                 // D7C1  TAY
    pla();                 // D7C2  PLA
    tax();                 // D7C3  TAX
    RTS();                 // D7C4  RTS
}

// Redraw block A at map index X (room_map already written by the caller):
void func_D7C5() {
    ENTER(func_D7C5);
    sta_abs(DRAW_TILE);    // D7C5  STA $03C9    draw_tile
    stx_zp(TMP0);          // D7C8  STX $00
    txa();                 // D7CA  TXA
    pha();                 // D7CB  PHA
    lda_abs(CURRENT_PRG_BANK);  // D7CC  LDA $0100
    pha();                 // D7CF  PHA
    ldx_imm(0x03);         // D7D0  LDX #$03
    JSR(func_CC1A);        // D7D2  JSR $CC1A    bank 3: block tables
    lda_zp(TMP0);          // D7D5  LDA $00
    pha();                 // D7D7  PHA
    tax();                 // D7D8  TAX
    JSR(func_D8AC);        // D7D9  JSR $D8AC    xfer_addr = the block's nametable address
    JSR(func_D7FF);        // D7DC  JSR $D7FF    upper tile pair
    lda_zp(XFER_ADDR);     // D7DF  LDA $E8
    clc();                 // D7E1  CLC
    adc_imm(0x20);         // D7E2  ADC #$20     next tile row
    sta_zp(XFER_ADDR);     // D7E4  STA $E8
    lda_zp(XFER_ADDR + 1);  // D7E6  LDA $E9
    adc_imm(0x00);         // D7E8  ADC #$00
    sta_zp(XFER_ADDR + 1);  // D7EA  STA $E9
    JSR(func_D816);        // D7EC  JSR $D816    lower tile pair
    pla();                 // D7EF  PLA
    JSR(func_D82D);        // D7F0  JSR $D82D    attribute byte
    pla();                 // D7F3  PLA
    tax();                 // D7F4  TAX
    JSR(func_CC1A);        // D7F5  JSR $CC1A    the caller's bank
    pla();                 // D7F8  PLA
    tax();                 // D7F9  TAX
    RTS();                 // D7FA  RTS
}

// Upper tile pair of draw_tile at xfer_addr, one two-byte record:
static void body_D7FF(uint16_t entry) {
    if (entry == 0xD80D) goto L_D80D;
    lda_imm(0x02);         // D7FF  LDA #$02
    JSR(func_CFDC);        // D801  JSR $CFDC    open the record, X = data index
    ldy_abs(DRAW_TILE);    // D804  LDY $03C9
    lda_indy(MTILE_TL_PTR);  // D807  LDA ($80),Y  top-left
    sta_absx(XFER_QUEUE);  // D809  STA $0500,X
    inx();                 // D80C  INX
L_D80D:
    lda_indy(MTILE_TR_PTR);  // D80D  LDA ($82),Y  top-right
    sta_absx(XFER_QUEUE);  // D80F  STA $0500,X
    inx();                 // D812  INX
    stx_zp(XFER_QUEUE_WR);  // D813  STX $20      publish
    RTS();                 // D815  RTS
}

void func_D7FF() { ENTER(func_D7FF); body_D7FF(0xD7FF); }
void func_D80D() { ENTER(func_D80D); body_D7FF(0xD80D); }

// Lower tile pair:
void func_D816() {
    ENTER(func_D816);
    lda_imm(0x02);         // D816  LDA #$02
    JSR(func_CFDC);        // D818  JSR $CFDC
    ldy_abs(DRAW_TILE);    // D81B  LDY $03C9
    lda_indy(MTILE_BL_PTR);  // D81E  LDA ($84),Y  bottom-left
    sta_absx(XFER_QUEUE);  // D820  STA $0500,X
    inx();                 // D823  INX
    lda_indy(MTILE_BR_PTR);  // D824  LDA ($86),Y  bottom-right
    sta_absx(XFER_QUEUE);  // D826  STA $0500,X
    inx();                 // D829  INX
    stx_zp(XFER_QUEUE_WR);  // D82A  STX $20
    RTS();                 // D82C  RTS
}

// Attribute byte of block draw_tile at map index A. xfer_addr is addressed
// absolutely throughout (three bytes per access); the code ends where the
// quarter masks at $D8A4 begin.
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
    clc();                 // D82D  CLC
L_D82E:
    adc_imm(0x20);         // D82E  ADC #$20     two block rows of status bar
    sta_zp(TMP0);          // D830  STA $00
    lsr_acc();             // D832  LSR A
    lsr_acc();             // D833  LSR A
    and_imm(0x38);         // D834  AND #$38     attribute row * 8
    sta_abs(XFER_ADDR);     // D836  STA $00E8
    lda_zp(TMP0);          // D839  LDA $00
    and_imm(0x0F);         // D83B  AND #$0F
    lsr_acc();             // D83D  LSR A        attribute column
    ora_abs(XFER_ADDR);     // D83E  ORA $00E8
    sta_abs(XFER_ADDR);     // D841  STA $00E8      attribute byte index
    lda_zp(TMP0);          // D844  LDA $00
    and_imm(0x10);         // D846  AND #$10
    lsr_acc();             // D848  LSR A
    lsr_acc();             // D849  LSR A
    lsr_acc();             // D84A  LSR A
    sta_zp(TMP2);          // D84B  STA $06      lower half: 2
L_D84D:
    lda_zp(TMP0);          // D84D  LDA $00
    and_imm(0x01);         // D84F  AND #$01     right half: 1
    ora_zp(TMP2);          // D851  ORA $06
L_D853:
    sta_zp(TMP2);          // D853  STA $06      quarter
    ldy_abs(DRAW_TILE);    // D855  LDY $03C9
    lda_indy(MTILE_PAL_PTR);  // D858  LDA ($7E),Y  palette byte
    ldx_zp(TMP2);          // D85A  LDX $06
    and_absx(QUARTER_KEEP_MASKS);      // D85C  AND $D8A4,X  the block's quarter
    pha();                 // D85F  PHA
    lda_zp(SCROLL_NT);     // D860  LDA $0D
    and_imm(0x01);         // D862  AND #$01
    tax();                 // D864  TAX          shown nametable
    lda_absx(ATTR_SHADOW_LO);      // D865  LDA $D4CF,X
L_D868:
    sta_zp(PTR0);          // D868  STA $02      ptr0 = its attr_shadow
    lda_absx(ATTR_SHADOW_HI);      // D86A  LDA $D4D1,X
    sta_zp(PTR0 + 1);      // D86D  STA $03
    lda_absx(ATTR_TABLE_HI);      // D86F  LDA $D6F3,X
    sta_abs(XFER_ADDR + 1);  // D872  STA $00E9
    ldy_abs(XFER_ADDR);     // D875  LDY $00E8
L_D878:
    lda_indy(PTR0);        // D878  LDA ($02),Y
    ldx_zp(TMP2);          // D87A  LDX $06
    and_absx(QUARTER_CLEAR_MASKS);      // D87C  AND $D8A8,X  clear the quarter
    sta_zp(TMP0);          // D87F  STA $00
    pla();                 // D881  PLA
    ora_zp(TMP0);          // D882  ORA $00
    sta_indy(PTR0);        // D884  STA ($02),Y
L_D886:
    pha();                 // D886  PHA
    lda_abs(XFER_ADDR + 1);  // D887  LDA $00E9
    ora_imm(0x03);         // D88A  ORA #$03
    sta_abs(XFER_ADDR + 1);  // D88C  STA $00E9
    lda_abs(XFER_ADDR);     // D88F  LDA $00E8
    ora_imm(0xC0);         // D892  ORA #$C0
    sta_abs(XFER_ADDR);     // D894  STA $00E8      $23C0 / $27C0 + index
    lda_imm(0x01);         // D897  LDA #$01
    JSR(func_CFDC);        // D899  JSR $CFDC
    pla();                 // D89C  PLA
    sta_absx(XFER_QUEUE);  // D89D  STA $0500,X
    inx();                 // D8A0  INX
    stx_zp(XFER_QUEUE_WR);  // D8A1  STX $20
    RTS();                 // D8A3  RTS
}

void func_D82D() { ENTER(func_D82D); body_D82D(0xD82D); }
void func_D82E() { ENTER(func_D82E); body_D82D(0xD82E); }
void func_D84D() { ENTER(func_D84D); body_D82D(0xD84D); }
void func_D853() { ENTER(func_D853); body_D82D(0xD853); }
void func_D868() { ENTER(func_D868); body_D82D(0xD868); }
void func_D878() { ENTER(func_D878); body_D82D(0xD878); }
void func_D886() { ENTER(func_D886); body_D82D(0xD886); }

// Nametable address of the block at map index X:
static void body_D8AC(uint16_t entry) {
    if (entry == 0xD8AE) goto L_D8AE;
    lda_imm(0x00);         // D8AC  LDA #$00
L_D8AE:
    sta_zp(XFER_ADDR + 1);  // D8AE  STA $E9      (A = 0)
    txa();                 // D8B0  TXA
    and_imm(0xF0);         // D8B1  AND #$F0     row * 16
    asl_acc();             // D8B3  ASL A
    rol_zp(XFER_ADDR + 1);  // D8B4  ROL $E9
    asl_acc();             // D8B6  ASL A
    rol_zp(XFER_ADDR + 1);  // D8B7  ROL $E9      row * 64: two tile rows per block
    sta_zp(XFER_ADDR);     // D8B9  STA $E8
    txa();                 // D8BB  TXA
    and_imm(0x0F);         // D8BC  AND #$0F
    asl_acc();             // D8BE  ASL A        column * 2
    clc();                 // D8BF  CLC
    adc_zp(XFER_ADDR);     // D8C0  ADC $E8
    sta_zp(XFER_ADDR);     // D8C2  STA $E8
    lda_zp(SCROLL_NT);     // D8C4  LDA $0D
    and_imm(0x01);         // D8C6  AND #$01
    tay();                 // D8C8  TAY
    lda_absy(NAMETABLE_HI);      // D8C9  LDA $D8EA,Y  nametable base high byte
    ora_zp(XFER_ADDR + 1);  // D8CC  ORA $E9
    sta_zp(XFER_ADDR + 1);  // D8CE  STA $E9
    lda_zp(XFER_ADDR);     // D8D0  LDA $E8
    clc();                 // D8D2  CLC
    adc_imm(0x80);         // D8D3  ADC #$80     four tile rows down
    sta_zp(XFER_ADDR);     // D8D5  STA $E8
    lda_zp(XFER_ADDR + 1);  // D8D7  LDA $E9
    adc_imm(0x00);         // D8D9  ADC #$00
    sta_zp(XFER_ADDR + 1);  // D8DB  STA $E9
    RTS();                 // D8DD  RTS
}

void func_D8AC() { ENTER(func_D8AC); body_D8AC(0xD8AC); }
void func_D8AE() { ENTER(func_D8AE); body_D8AC(0xD8AE); }
