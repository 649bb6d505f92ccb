// The in-game menu, bank 12: five inventory categories and a status page.
//
// Choosing an item equips it: it leaves its list and the item it replaces
// goes back in. Inside a building nothing can be equipped, and once weapon
// 3 is worn, weapon, armour and shield stay as they are; index 3 of those
// three categories equips the whole set, weapon, armour and shield.
// Every loop waits one frame per pass and reacts to the newly pressed
// buttons; B anywhere in a list or on the status page closes the menu.
//
// Windows (column, row, width, height): main 2,6,10,14; list 4,8,20,18;
// status 4,8,26,16; erased on closing: 2,6,22,20 after a list, 2,6,28,18
// after the status page.
//
// Bank-12 data: texts $8873 (main entries), $88D3 (status labels), $8943
// (titles), $8A43 (empty-category notices); flag masks $8D52 by position;
// flag icons $8E63 (bit 7 first); list addresses $9B29/$9B2E. Bank 15: the
// next level's experience, words at $F749 + 2 x level.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t MENU_TEXT_HI = 0x88, MENU_TEXT_LO = 0x73;      // $8873
constexpr uint16_t STATUS_TEXT_HI = 0x88, STATUS_TEXT_LO = 0xD3;  // $88D3
constexpr uint16_t TITLE_TEXT_HI = 0x89, TITLE_TEXT_LO = 0x43;    // $8943
constexpr uint16_t NOTICE_TEXT_HI = 0x8A, NOTICE_TEXT_LO = 0x43;  // $8A43
constexpr uint16_t FLAG_MASKS = 0x8D52;
constexpr uint16_t FLAG_ICONS = 0x8E63;
constexpr uint16_t LIST_ADDR_LO = 0x9B29;
constexpr uint16_t LIST_ADDR_HI = 0x9B2E;
constexpr uint16_t NEXT_LEVEL_EXP = 0xF749;
}  // namespace

// ---------------------------------------------------------------------------
// $8A93: the menu. $8B71 enters at the list loop, $8B83 at the handling of
// A in a list, $8BED at the close after a list.
// ---------------------------------------------------------------------------
static void body_8A93(uint16_t entry) {
    switch (entry) {
        case 0x8B71: goto L_8B71;
        case 0x8B83: goto L_8B83;
        case 0x8BED: goto L_8BED;
        default: break;
    }
    lda_imm(0x06);                  // 8A93  LDA #$06
    sta_abs(MENU_COUNT);            // 8A95  STA $021F
    lda_imm(0x00);                  // 8A98  LDA #$00
    sta_abs(MENU_CURSOR);           // 8A9A  STA $021E
    lda_imm(0x02);                  // 8A9D  LDA #$02
    sta_abs(WINDOW_POS);            // 8A9F  STA $0208
    lda_imm(0x06);                  // 8AA2  LDA #$06
    sta_abs(WINDOW_POS + 1);        // 8AA4  STA $0209
    lda_imm(0x0A);                  // 8AA7  LDA #$0A
    sta_abs(WINDOW_SIZE);           // 8AA9  STA $020A
    lda_imm(0x0E);                  // 8AAC  LDA #$0E
    sta_abs(WINDOW_SIZE + 1);       // 8AAE  STA $020B
    lda_imm(0x18);                  // 8AB1  LDA #$18
    JSR(func_D0E4);                 // 8AB3  JSR $D0E4    opening sound
    JSR(func_8EF1_b12);             // 8AB6  JSR $8EF1
    lda_imm(MENU_TEXT_LO);          // 8AB9  LDA #$73
    sta_zp(ARGS);                   // 8ABB  STA $EC
    lda_imm(MENU_TEXT_HI);          // 8ABD  LDA #$88
    sta_zp(ARGS + 1);               // 8ABF  STA $ED
    lda_imm(0x00);                  // 8AC1  LDA #$00
    sta_abs(MENU_ITEMS);            // 8AC3  STA $0220
    lda_imm(0x01);                  // 8AC6  LDA #$01
    sta_abs(MENU_ITEMS + 1);        // 8AC8  STA $0221
    lda_imm(0x02);                  // 8ACB  LDA #$02
    sta_abs(MENU_ITEMS + 2);        // 8ACD  STA $0222
    lda_imm(0x03);                  // 8AD0  LDA #$03
    sta_abs(MENU_ITEMS + 3);        // 8AD2  STA $0223
    lda_imm(0x04);                  // 8AD5  LDA #$04
    sta_abs(MENU_ITEMS + 4);        // 8AD7  STA $0224
    lda_imm(0x05);                  // 8ADA  LDA #$05
    sta_abs(MENU_ITEMS + 5);        // 8ADC  STA $0225
    JSR(func_8E6B_b12);             // 8ADF  JSR $8E6B    the six entries
L_8AE2:
    JSR(func_CA25);                 // 8AE2  JSR $CA25
    JSR(func_CB47);                 // 8AE5  JSR $CB47
    JSR(func_9056_b12);             // 8AE8  JSR $9056
    lda_zp(PAD1_PRESSED);           // 8AEB  LDA $19
    BMI(L_8AF6);                    // 8AED  BMI $8AF6
    and_imm(0x40);                  // 8AEF  AND #$40
    BEQ_BACK(L_8AE2);               // 8AF1  BEQ $8AE2
    JMP(func_9002_b12);             // 8AF3  JMP $9002    B: erase the main window
L_8AF6:
    lda_abs(MENU_CURSOR);           // 8AF6  LDA $021E
    cmp_imm(0x05);                  // 8AF9  CMP #$05
    BNE(L_8B00);                    // 8AFB  BNE $8B00
    JMP(func_8D5A_b12);             // 8AFD  JMP $8D5A    status page
L_8B00:
    lda_imm(0x04);                  // 8B00  LDA #$04
    sta_abs(WINDOW_POS);            // 8B02  STA $0208
    lda_imm(0x08);                  // 8B05  LDA #$08
    sta_abs(WINDOW_POS + 1);        // 8B07  STA $0209
    lda_imm(0x14);                  // 8B0A  LDA #$14
    sta_abs(WINDOW_SIZE);           // 8B0C  STA $020A
    lda_imm(0x12);                  // 8B0F  LDA #$12
    sta_abs(WINDOW_SIZE + 1);       // 8B11  STA $020B
    JSR(func_8EF1_b12);             // 8B14  JSR $8EF1
    lda_abs(MENU_CURSOR);           // 8B17  LDA $021E
    sta_abs(MENU_CATEGORY);         // 8B1A  STA $020E
    tax();                          // 8B1D  TAX
    lda_absx(INV_COUNT);            // 8B1E  LDA $03C2,X
    BNE(L_8B4F);                    // 8B21  BNE $8B4F
    lda_imm(0x06);                  // 8B23  LDA #$06
    sta_zp(CELL_COL);               // 8B25  STA $EA
    lda_imm(0x0A);                  // 8B27  LDA #$0A
    sta_zp(CELL_ROW);               // 8B29  STA $EB
    JSR(func_F804);                 // 8B2B  JSR $F804
    lda_imm(NOTICE_TEXT_LO);        // 8B2E  LDA #$43
    sta_zp(ARGS);                   // 8B30  STA $EC
    lda_imm(NOTICE_TEXT_HI);        // 8B32  LDA #$8A
    sta_zp(ARGS + 1);               // 8B34  STA $ED
    lda_abs(MENU_CURSOR);           // 8B36  LDA $021E
    JSR(func_F78C);                 // 8B39  JSR $F78C    x 16
    tay();                          // 8B3C  TAY
    JSR(func_8E9B_b12);             // 8B3D  JSR $8E9B    the empty category's notice
L_8B40:
    JSR(func_CA25);                 // 8B40  JSR $CA25
    JSR(func_CB47);                 // 8B43  JSR $CB47
    lda_zp(PAD1_PRESSED);           // 8B46  LDA $19
    and_imm(0x40);                  // 8B48  AND #$40
    BEQ_BACK(L_8B40);               // 8B4A  BEQ $8B40
    JMP_LOCAL(L_8BED);              // 8B4C  JMP $8BED
L_8B4F:
    sta_abs(MENU_COUNT);            // 8B4F  STA $021F
    lda_absx(LIST_ADDR_LO);         // 8B52  LDA $9B29,X
    sta_zp(ARGS);                   // 8B55  STA $EC
    lda_absx(LIST_ADDR_HI);         // 8B57  LDA $9B2E,X
    sta_zp(ARGS + 1);               // 8B5A  STA $ED
    ldy_imm(0x00);                  // 8B5C  LDY #$00
L_8B5E:
    lda_indy(ARGS);                 // 8B5E  LDA ($EC),Y
    sta_absy(MENU_ITEMS);           // 8B60  STA $0220,Y
    iny();                          // 8B63  INY
    cpy_abs(MENU_COUNT);            // 8B64  CPY $021F
    BNE_BACK(L_8B5E);               // 8B67  BNE $8B5E
    JSR(func_8C04_b12);             // 8B69  JSR $8C04
    lda_imm(0x00);                  // 8B6C  LDA #$00
    sta_abs(MENU_CURSOR);           // 8B6E  STA $021E
L_8B71:
    JSR(func_CA25);                 // 8B71  JSR $CA25
    JSR(func_CB47);                 // 8B74  JSR $CB47
    JSR(func_9056_b12);             // 8B77  JSR $9056
    bit_zp(PAD1_PRESSED);           // 8B7A  BIT $19
    BMI(L_8B83);                    // 8B7C  BMI $8B83
    BVC_BACK(L_8B71);               // 8B7E  BVC $8B71
    JMP_LOCAL(L_8BED);              // 8B80  JMP $8BED
L_8B83:
    lda_abs(MAP_AREA);              // 8B83  LDA $0024
    cmp_imm(0x04);                  // 8B86  CMP #$04
    BEQ(L_8BE5);                    // 8B88  BEQ $8BE5    inside a building
    lda_abs(MENU_CATEGORY);         // 8B8A  LDA $020E
    cmp_imm(0x03);                  // 8B8D  CMP #$03
    BCS(L_8BCE);                    // 8B8F  BCS $8BCE    magic or item
    lda_abs(SEL_WEAPON);            // 8B91  LDA $03BD
    cmp_imm(0x03);                  // 8B94  CMP #$03
    BEQ(L_8BE5);                    // 8B96  BEQ $8BE5    the set is worn
    ldx_abs(MENU_CURSOR);           // 8B98  LDX $021E
    lda_absx(MENU_ITEMS);           // 8B9B  LDA $0220,X
    cmp_imm(0x03);                  // 8B9E  CMP #$03
    BNE(L_8BCE);                    // 8BA0  BNE $8BCE
    lda_imm(0x03);                  // 8BA2  LDA #$03
    JSR(func_8CF7_b12);             // 8BA4  JSR $8CF7
    BCS(L_8BE5);                    // 8BA7  BCS $8BE5
    lda_imm(0x23);                  // 8BA9  LDA #$23
    JSR(func_8CF7_b12);             // 8BAB  JSR $8CF7
    BCS(L_8BE5);                    // 8BAE  BCS $8BE5
    lda_imm(0x43);                  // 8BB0  LDA #$43
    JSR(func_8CF7_b12);             // 8BB2  JSR $8CF7
    BCS(L_8BE5);                    // 8BB5  BCS $8BE5
    lda_imm(0x08);                  // 8BB7  LDA #$08
    JSR(func_D0E4);                 // 8BB9  JSR $D0E4
    lda_imm(0x03);                  // 8BBC  LDA #$03
    JSR(func_8CA9_b12);             // 8BBE  JSR $8CA9
    lda_imm(0x23);                  // 8BC1  LDA #$23
    JSR(func_8CA9_b12);             // 8BC3  JSR $8CA9
    lda_imm(0x43);                  // 8BC6  LDA #$43
    JSR(func_8CA9_b12);             // 8BC8  JSR $8CA9
    JMP_LOCAL(L_8BED);              // 8BCB  JMP $8BED
L_8BCE:
    lda_imm(0x08);                  // 8BCE  LDA #$08
    JSR(func_D0E4);                 // 8BD0  JSR $D0E4
    lda_abs(MENU_CATEGORY);         // 8BD3  LDA $020E
    JSR(func_F78B);                 // 8BD6  JSR $F78B    x 32
    ldx_abs(MENU_CURSOR);           // 8BD9  LDX $021E
    ora_absx(MENU_ITEMS);           // 8BDC  ORA $0220,X
    JSR(func_8CA9_b12);             // 8BDF  JSR $8CA9
    JMP_LOCAL(L_8BED);              // 8BE2  JMP $8BED
L_8BE5:
    lda_imm(0x0D);                  // 8BE5  LDA #$0D
    JSR(func_D0E4);                 // 8BE7  JSR $D0E4    refused
    if (entry == 0x8B83) JMP_ADDR(0x8B71);  // 8BEA  JMP $8B71
    JMP_LOCAL(L_8B71);
L_8BED:
    lda_imm(0x02);                  // 8BED  LDA #$02
    sta_abs(WINDOW_POS);            // 8BEF  STA $0208
    lda_imm(0x06);                  // 8BF2  LDA #$06
    sta_abs(WINDOW_POS + 1);        // 8BF4  STA $0209
    lda_imm(0x16);                  // 8BF7  LDA #$16
    sta_abs(WINDOW_SIZE);           // 8BF9  STA $020A
    lda_imm(0x14);                  // 8BFC  LDA #$14
    sta_abs(WINDOW_SIZE + 1);       // 8BFE  STA $020B
    JMP(func_9002_b12);             // 8C01  JMP $9002
}

void func_8A93_b12() { ENTER(func_8A93_b12); body_8A93(0x8A93); }
void func_8B71_b12() { ENTER(func_8B71_b12); body_8A93(0x8B71); }
void func_8B83_b12() { ENTER(func_8B83_b12); body_8A93(0x8B83); }
void func_8BED_b12() { ENTER(func_8BED_b12); body_8A93(0x8BED); }

// $8C04: the open category's entries: icon in slot i two columns in, the
// name two columns further, on every other row from the window's top.
void func_8C04_b12() {
    ENTER(func_8C04_b12);
    lda_abs(WINDOW_POS + 1);        // 8C04  LDA $0209
    sta_zp(CELL_ROW);               // 8C07  STA $EB
    ldx_imm(0x00);                  // 8C09  LDX #$00
L_8C0B:
    txa();                          // 8C0B  TXA
    pha();                          // 8C0C  PHA
    inc_zp(CELL_ROW);               // 8C0D  INC $EB
    ldy_abs(WINDOW_POS);            // 8C0F  LDY $0208
    iny();                          // 8C12  INY
    iny();                          // 8C13  INY
    sty_zp(CELL_COL);               // 8C14  STY $EA
    lda_abs(MENU_CATEGORY);         // 8C16  LDA $020E
    JSR(func_F78B);                 // 8C19  JSR $F78B    x 32
    ora_absx(MENU_ITEMS);           // 8C1C  ORA $0220,X
    pha();                          // 8C1F  PHA
    JSR(func_8C58_b12);             // 8C20  JSR $8C58    icon in slot X
    pla();                          // 8C23  PLA
    inc_zp(CELL_ROW);               // 8C24  INC $EB
    inc_zp(CELL_COL);               // 8C26  INC $EA
    inc_zp(CELL_COL);               // 8C28  INC $EA
    JSR(func_8C36_b12);             // 8C2A  JSR $8C36    name
    pla();                          // 8C2D  PLA
    tax();                          // 8C2E  TAX
    inx();                          // 8C2F  INX
    cpx_abs(MENU_COUNT);            // 8C30  CPX $021F
    BNE_BACK(L_8C0B);               // 8C33  BNE $8C0B
    RTS();                          // 8C35  RTS
}

// ---------------------------------------------------------------------------
// $8CA9: equip item A: it leaves the inventory, the category's previous
// selection (if any) goes back, and the category's own store follows
// (armour and shield reload the player's tiles, the item loads its icon).
// ---------------------------------------------------------------------------
void func_8CA9_b12() {
    ENTER(func_8CA9_b12);
    sta_abs(EQUIP_WORK);            // 8CA9  STA $0210
    JSR(func_F785);                 // 8CAC  JSR $F785    category
    tax();                          // 8CAF  TAX
    lda_absx(PLAYER_ITEM_SEL);      // 8CB0  LDA $03BD,X
    sta_abs(EQUIP_WORK + 1);        // 8CB3  STA $0211
    lda_abs(EQUIP_WORK);            // 8CB6  LDA $0210
    JSR(func_9A6A_b12);             // 8CB9  JSR $9A6A    take it
    lda_abs(EQUIP_WORK + 1);        // 8CBC  LDA $0211
    BMI(L_8CCC);                    // 8CBF  BMI $8CCC
    lda_abs(EQUIP_WORK);            // 8CC1  LDA $0210
    and_imm(0xE0);                  // 8CC4  AND #$E0
    ora_abs(EQUIP_WORK + 1);        // 8CC6  ORA $0211
    JSR(func_9AF7_b12);             // 8CC9  JSR $9AF7    the old one back
L_8CCC:
    lda_abs(EQUIP_WORK);            // 8CCC  LDA $0210
    JSR(func_F785);                 // 8CCF  JSR $F785
    tay();                          // 8CD2  TAY
    lda_abs(EQUIP_WORK);            // 8CD3  LDA $0210
    and_imm(0x1F);                  // 8CD6  AND #$1F
    dey();                          // 8CD8  DEY
    BNE(L_8CDE);                    // 8CD9  BNE $8CDE
    JMP(func_EE05);                 // 8CDB  JMP $EE05    armour
L_8CDE:
    dey();                          // 8CDE  DEY
    BNE(L_8CE4);                    // 8CDF  BNE $8CE4
    JMP(func_EE0D);                 // 8CE1  JMP $EE0D    shield
L_8CE4:
    dey();                          // 8CE4  DEY
    BNE(L_8CEA);                    // 8CE5  BNE $8CEA
    JMP(func_8CF3_b12);             // 8CE7  JMP $8CF3    magic
L_8CEA:
    dey();                          // 8CEA  DEY
    BNE(L_8CF0);                    // 8CEB  BNE $8CF0
    JMP(func_FC0B);                 // 8CED  JMP $FC0B    item
L_8CF0:
    JMP(func_EDEC);                 // 8CF0  JMP $EDEC    weapon
}

void func_8CF3_b12() {
    ENTER(func_8CF3_b12);
    sta_abs(SEL_MAGIC);             // 8CF3  STA $03C0
    RTS();                          // 8CF6  RTS
}

// ---------------------------------------------------------------------------
// $8CF7: does the player have item A? Carry clear = yes. A flag item is
// its bit of event_flags; any other is the category's selection or an
// entry of its list.
// ---------------------------------------------------------------------------
void func_8CF7_b12() {
    ENTER(func_8CF7_b12);
    ldx_imm(0x00);                  // 8CF7  LDX #$00
    cmp_imm(0x80);                  // 8CF9  CMP #$80
    BEQ(L_8D48);                    // 8CFB  BEQ $8D48
    inx();                          // 8CFD  INX
    cmp_imm(0x81);                  // 8CFE  CMP #$81
    BEQ(L_8D48);                    // 8D00  BEQ $8D48
    inx();                          // 8D02  INX
    cmp_imm(0x82);                  // 8D03  CMP #$82
    BEQ(L_8D48);                    // 8D05  BEQ $8D48
    inx();                          // 8D07  INX
    cmp_imm(0x83);                  // 8D08  CMP #$83
    BEQ(L_8D48);                    // 8D0A  BEQ $8D48
    inx();                          // 8D0C  INX
    cmp_imm(0x92);                  // 8D0D  CMP #$92
    BEQ(L_8D48);                    // 8D0F  BEQ $8D48
    inx();                          // 8D11  INX
    cmp_imm(0x8A);                  // 8D12  CMP #$8A
    BEQ(L_8D48);                    // 8D14  BEQ $8D48
    inx();                          // 8D16  INX
    cmp_imm(0x93);                  // 8D17  CMP #$93
    BEQ(L_8D48);                    // 8D19  BEQ $8D48
    inx();                          // 8D1B  INX
    cmp_imm(0x94);                  // 8D1C  CMP #$94
    BEQ(L_8D48);                    // 8D1E  BEQ $8D48
    pha();                          // 8D20  PHA
    JSR(func_F785);                 // 8D21  JSR $F785    category
    tax();                          // 8D24  TAX
    lda_absx(LIST_ADDR_LO);         // 8D25  LDA $9B29,X
    sta_zp(ARGS);                   // 8D28  STA $EC
    lda_absx(LIST_ADDR_HI);         // 8D2A  LDA $9B2E,X
    sta_zp(ARGS + 1);               // 8D2D  STA $ED
    pla();                          // 8D2F  PLA
    and_imm(0x1F);                  // 8D30  AND #$1F
    cmp_absx(PLAYER_ITEM_SEL);      // 8D32  CMP $03BD,X
    BEQ(L_8D46);                    // 8D35  BEQ $8D46    selected
    ldy_absx(INV_COUNT);            // 8D37  LDY $03C2,X
    BEQ(L_8D44);                    // 8D3A  BEQ $8D44    empty list
    dey();                          // 8D3C  DEY
L_8D3D:
    cmp_indy(ARGS);                 // 8D3D  CMP ($EC),Y
    BEQ(L_8D46);                    // 8D3F  BEQ $8D46
    dey();                          // 8D41  DEY
    BPL_BACK(L_8D3D);               // 8D42  BPL $8D3D
L_8D44:
    sec();                          // 8D44  SEC
    RTS();                          // 8D45  RTS
L_8D46:
    clc();                          // 8D46  CLC
    RTS();                          // 8D47  RTS
L_8D48:
    lda_abs(EVENT_FLAGS);           // 8D48  LDA $042C
    and_absx(FLAG_MASKS);           // 8D4B  AND $8D52,X
    BEQ_BACK(L_8D44);               // 8D4E  BEQ $8D44
    clc();                          // 8D50  CLC
    RTS();                          // 8D51  RTS
    // table $8D52: 8 bytes
}

// ---------------------------------------------------------------------------
// $8D5A: the status page: labels, title, the next level's experience (not
// at level 15), the four worn pieces with icons and names, and an icon for
// every set bit of event_flags; B closes the menu. Entries: $8D8C in the
// label set-up (X = 3), $8DAE at the title cell's address, $8DE5 at the
// head of the equipment loop, $8DFF at its push of the item code, whose
// branch back to the head goes through the dispatcher.
// ---------------------------------------------------------------------------
static void body_8D5A(uint16_t entry) {
    switch (entry) {
        case 0x8D8C: goto L_8D8C;
        case 0x8DAE: goto L_8DAE;
        case 0x8DE5: goto L_8DE5;
        case 0x8DFF: goto L_8DFF;
        default: break;
    }
    lda_imm(0x04);                  // 8D5A  LDA #$04
    sta_abs(WINDOW_POS);            // 8D5C  STA $0208
    lda_imm(0x08);                  // 8D5F  LDA #$08
    sta_abs(WINDOW_POS + 1);        // 8D61  STA $0209
    lda_imm(0x1A);                  // 8D64  LDA #$1A
    sta_abs(WINDOW_SIZE);           // 8D66  STA $020A
    lda_imm(0x10);                  // 8D69  LDA #$10
    sta_abs(WINDOW_SIZE + 1);       // 8D6B  STA $020B
    JSR(func_8EF1_b12);             // 8D6E  JSR $8EF1
    lda_imm(0x07);                  // 8D71  LDA #$07
    sta_abs(MENU_COUNT);            // 8D73  STA $021F
    lda_imm(STATUS_TEXT_LO);        // 8D76  LDA #$D3
    sta_zp(ARGS);                   // 8D78  STA $EC
    lda_imm(STATUS_TEXT_HI);        // 8D7A  LDA #$88
    sta_zp(ARGS + 1);               // 8D7C  STA $ED
    ldx_imm(0x00);                  // 8D7E  LDX #$00
    stx_abs(MENU_ITEMS);            // 8D80  STX $0220
    inx();                          // 8D83  INX
    stx_abs(MENU_ITEMS + 1);        // 8D84  STX $0221
    inx();                          // 8D87  INX
    stx_abs(MENU_ITEMS + 2);        // 8D88  STX $0222
    inx();                          // 8D8B  INX
L_8D8C:
    stx_abs(MENU_ITEMS + 3);        // 8D8C  STX $0223
    inx();                          // 8D8F  INX
    stx_abs(MENU_ITEMS + 4);        // 8D90  STX $0224
    inx();                          // 8D93  INX
    stx_abs(MENU_ITEMS + 5);        // 8D94  STX $0225
    inx();                          // 8D97  INX
    stx_abs(MENU_ITEMS + 6);        // 8D98  STX $0226
    JSR(func_8E6B_b12);             // 8D9B  JSR $8E6B    the labels
    lda_abs(WINDOW_POS);            // 8D9E  LDA $0208
    clc();                          // 8DA1  CLC
    adc_imm(0x0B);                  // 8DA2  ADC #$0B
    sta_zp(CELL_COL);               // 8DA4  STA $EA
    lda_abs(WINDOW_POS + 1);        // 8DA6  LDA $0209
    clc();                          // 8DA9  CLC
    adc_imm(0x02);                  // 8DAA  ADC #$02
    sta_zp(CELL_ROW);               // 8DAC  STA $EB
L_8DAE:
    JSR(func_F804);                 // 8DAE  JSR $F804
    lda_imm(TITLE_TEXT_LO);         // 8DB1  LDA #$43
    sta_zp(ARGS);                   // 8DB3  STA $EC
    lda_imm(TITLE_TEXT_HI);         // 8DB5  LDA #$89
    sta_zp(ARGS + 1);               // 8DB7  STA $ED
    lda_abs(TITLE_INDEX);           // 8DB9  LDA $0437
    JSR(func_F78C);                 // 8DBC  JSR $F78C    x 16
    tay();                          // 8DBF  TAY
    JSR(func_8E9B_b12);             // 8DC0  JSR $8E9B    the title
    inc_zp(CELL_ROW);               // 8DC3  INC $EB
    inc_zp(CELL_ROW);               // 8DC5  INC $EB
    lda_abs(LEVEL);                 // 8DC7  LDA $04ED
    cmp_imm(0x0F);                  // 8DCA  CMP #$0F
    BCS(L_8DE3);                    // 8DCC  BCS $8DE3
    asl_acc();                      // 8DCE  ASL A
    tax();                          // 8DCF  TAX
    lda_absx(NEXT_LEVEL_EXP);       // 8DD0  LDA $F749,X
    sta_zp(ARGS);                   // 8DD3  STA $EC
    lda_absx(NEXT_LEVEL_EXP + 1);   // 8DD5  LDA $F74A,X
    sta_zp(ARGS + 1);               // 8DD8  STA $ED
    lda_imm(0x00);                  // 8DDA  LDA #$00
    sta_zp(ARGS + 2);               // 8DDC  STA $EE
    ldy_imm(0x05);                  // 8DDE  LDY #$05
    JSR(func_FA03);                 // 8DE0  JSR $FA03    the next level's experience
L_8DE3:
    ldx_imm(0x00);                  // 8DE3  LDX #$00
L_8DE5:
    txa();                          // 8DE5  TXA
    pha();                          // 8DE6  PHA
    inc_zp(CELL_ROW);               // 8DE7  INC $EB
    inc_zp(CELL_ROW);               // 8DE9  INC $EB
    lda_absx(PLAYER_ITEM_SEL);      // 8DEB  LDA $03BD,X
    BMI(L_8E0F);                    // 8DEE  BMI $8E0F    nothing worn
    lda_abs(WINDOW_POS);            // 8DF0  LDA $0208
    clc();                          // 8DF3  CLC
    adc_imm(0x09);                  // 8DF4  ADC #$09
    sta_zp(CELL_COL);               // 8DF6  STA $EA
    txa();                          // 8DF8  TXA
    JSR(func_F78B);                 // 8DF9  JSR $F78B    x 32
    ora_absx(PLAYER_ITEM_SEL);      // 8DFC  ORA $03BD,X
L_8DFF:
    pha();                          // 8DFF  PHA
    dec_zp(CELL_ROW);               // 8E00  DEC $EB
    JSR(func_8C58_b12);             // 8E02  JSR $8C58    icon in slot X
    inc_zp(CELL_ROW);               // 8E05  INC $EB
    inc_zp(CELL_COL);               // 8E07  INC $EA
    inc_zp(CELL_COL);               // 8E09  INC $EA
    pla();                          // 8E0B  PLA
    JSR(func_8C36_b12);             // 8E0C  JSR $8C36    name
L_8E0F:
    pla();                          // 8E0F  PLA
    tax();                          // 8E10  TAX
    inx();                          // 8E11  INX
    cpx_imm(0x04);                  // 8E12  CPX #$04
    BNE_BACK_ENTRY(entry != 0x8DFF, L_8DE5, 0x8DE5);  // 8E14  BNE $8DE5
    lda_abs(WINDOW_POS);            // 8E16  LDA $0208
    clc();                          // 8E19  CLC
    adc_imm(0x09);                  // 8E1A  ADC #$09
    sta_zp(CELL_COL);               // 8E1C  STA $EA
    inc_zp(CELL_ROW);               // 8E1E  INC $EB
    lda_abs(EVENT_FLAGS);           // 8E20  LDA $042C
    ldx_imm(0x00);                  // 8E23  LDX #$00
L_8E25:
    asl_acc();                      // 8E25  ASL A
    BCC(L_8E38);                    // 8E26  BCC $8E38
    pha();                          // 8E28  PHA
    txa();                          // 8E29  TXA
    pha();                          // 8E2A  PHA
    clc();                          // 8E2B  CLC
    adc_imm(0x04);                  // 8E2C  ADC #$04
    tax();                          // 8E2E  TAX
    lda_absx(FLAG_ICONS - 4);       // 8E2F  LDA $8E5F,X
    JSR(func_8C58_b12);             // 8E32  JSR $8C58    icon in slot X + 4
    pla();                          // 8E35  PLA
    tax();                          // 8E36  TAX
    pla();                          // 8E37  PLA
L_8E38:
    inc_zp(CELL_COL);               // 8E38  INC $EA
    inc_zp(CELL_COL);               // 8E3A  INC $EA
    inx();                          // 8E3C  INX
    cpx_imm(0x08);                  // 8E3D  CPX #$08
    BNE_BACK(L_8E25);               // 8E3F  BNE $8E25
L_8E41:
    JSR(func_CA25);                 // 8E41  JSR $CA25
    JSR(func_CB47);                 // 8E44  JSR $CB47
    lda_zp(PAD1_PRESSED);           // 8E47  LDA $19
    asl_acc();                      // 8E49  ASL A        B into bit 7
    BPL_BACK(L_8E41);               // 8E4A  BPL $8E41
    lda_imm(0x02);                  // 8E4C  LDA #$02
    sta_abs(WINDOW_POS);            // 8E4E  STA $0208
    lda_imm(0x06);                  // 8E51  LDA #$06
    sta_abs(WINDOW_POS + 1);        // 8E53  STA $0209
    lda_imm(0x1C);                  // 8E56  LDA #$1C
    sta_abs(WINDOW_SIZE);           // 8E58  STA $020A
    lda_imm(0x12);                  // 8E5B  LDA #$12
    sta_abs(WINDOW_SIZE + 1);       // 8E5D  STA $020B
    JMP(func_9002_b12);             // 8E60  JMP $9002
    // table $8E63: 8 bytes
}

void func_8D5A_b12() { ENTER(func_8D5A_b12); body_8D5A(0x8D5A); }
void func_8D8C_b12() { ENTER(func_8D8C_b12); body_8D5A(0x8D8C); }
void func_8DAE_b12() { ENTER(func_8DAE_b12); body_8D5A(0x8DAE); }
void func_8DE5_b12() { ENTER(func_8DE5_b12); body_8D5A(0x8DE5); }
void func_8DFF_b12() { ENTER(func_8DFF_b12); body_8D5A(0x8DFF); }
