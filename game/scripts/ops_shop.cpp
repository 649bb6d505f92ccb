// Event-script operations of bank 12: giving an item with its icon, the
// shop and the sale.
//
// Both trade operations copy or build a price list into the list arrays of
// menu_items (codes at $0220, price low at $0228, price high at $0230) and
// let the player choose from the list window.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t LIST_CAPACITY = 0x847D;   // entries each category's list holds
constexpr uint16_t FLAG_ITEM_MASK = 0x84E5;  // event_flags bit of each flag item
constexpr uint16_t LIST_ADDR_LO = 0x9B29;    // inventory list of each category
constexpr uint16_t LIST_ADDR_HI = 0x9B2E;
constexpr uint16_t MENU_PRICE_LO = MENU_ITEMS + 8;
constexpr uint16_t MENU_PRICE_HI = MENU_ITEMS + 16;
}  // namespace

// $839F: give the item operand and show its icon and name until A.
void func_839F_b12() {
    ENTER(func_839F_b12);
    JSR(func_87A4_b12);                 // 839F  JSR $87A4
    pha();                              // 83A2  PHA
    pha();                              // 83A3  PHA
    JSR(func_9AF7_b12);                 // 83A4  JSR $9AF7
    JSR(func_8EC1_b12);                 // 83A7  JSR $8EC1
    ldx_abs(WINDOW_POS);                // 83AA  LDX $0208
    inx();                              // 83AD  INX
    inx();                              // 83AE  INX
    stx_zp(CELL_COL);                   // 83AF  STX $EA
    ldx_abs(WINDOW_POS + 1);            // 83B1  LDX $0209
    inx();                              // 83B4  INX
    inx();                              // 83B5  INX
    stx_zp(CELL_ROW);                   // 83B6  STX $EB
    pla();                              // 83B8  PLA
    ldx_imm(0x00);                      // 83B9  LDX #$00
    JSR(func_8C58_b12);                 // 83BB  JSR $8C58
    inc_zp(CELL_ROW);                   // 83BE  INC $EB
    inc_zp(CELL_ROW);                   // 83C0  INC $EB
    inc_zp(CELL_ROW);                   // 83C2  INC $EB
    pla();                              // 83C4  PLA
    JSR(func_8C36_b12);                 // 83C5  JSR $8C36
L_83C8:
    JSR(func_87B0_b12);                 // 83C8  JSR $87B0
    JSR(func_99BE_b12);                 // 83CB  JSR $99BE
    lda_zp(PAD1_PRESSED);               // 83CE  LDA $19
    BPL_BACK(L_83C8);                   // 83D0  BPL $83C8
    JSR(func_81E8_b12);                 // 83D2  JSR $81E8
    JMP(func_826E_b12);                 // 83D5  JMP $826E
}

// $83D8: the shop. The greeting (message $14), then the list window of the
// price list operand. A refused item shows message 6, too little money
// message 3, and either ends the script; a bought item is given first and
// its price counted off after.
void func_83D8_b12() {
    ENTER(func_83D8_b12);
    lda_imm(0x14);                      // 83D8  LDA #$14
    JSR(func_F3F5);                     // 83DA  JSR $F3F5
L_83DD:
    JSR(func_87B0_b12);                 // 83DD  JSR $87B0
    JSR(func_F466);                     // 83E0  JSR $F466
    JSR(func_9956_b12);                 // 83E3  JSR $9956
    BCC(L_83EB);                        // 83E6  BCC $83EB
L_83E8:
    JMP(func_82B4_b12);                 // 83E8  JMP $82B4
L_83EB:
    BNE_BACK(L_83DD);                   // 83EB  BNE $83DD
    JSR(func_87A4_b12);                 // 83ED  JSR $87A4
    sta_zp(ARGS);                       // 83F0  STA $EC
    JSR(func_87A4_b12);                 // 83F2  JSR $87A4
    sta_zp(ARGS + 1);                   // 83F5  STA $ED
    JSR(func_8501_b12);                 // 83F7  JSR $8501
    JSR(func_99F8_b12);                 // 83FA  JSR $99F8
    JSR(func_84ED_b12);                 // 83FD  JSR $84ED
    BCS_BACK(L_83E8);                   // 8400  BCS $83E8
    JSR(func_8482_b12);                 // 8402  JSR $8482
    BCS(L_8463);                        // 8405  BCS $8463
    ldx_abs(MENU_CURSOR);               // 8407  LDX $021E
    lda_absx(MENU_ITEMS);               // 840A  LDA $0220,X
    cmp_imm(0x80);                      // 840D  CMP #$80
    BEQ(L_8439);                        // 840F  BEQ $8439
    cmp_imm(0x81);                      // 8411  CMP #$81
    BEQ(L_8439);                        // 8413  BEQ $8439
    cmp_imm(0x82);                      // 8415  CMP #$82
    BEQ(L_8439);                        // 8417  BEQ $8439
    cmp_imm(0x83);                      // 8419  CMP #$83
    BEQ(L_8439);                        // 841B  BEQ $8439
    cmp_imm(0x92);                      // 841D  CMP #$92
    BEQ(L_8439);                        // 841F  BEQ $8439
    cmp_imm(0x8A);                      // 8421  CMP #$8A
    BEQ(L_8439);                        // 8423  BEQ $8439
    cmp_imm(0x93);                      // 8425  CMP #$93
    BEQ(L_8439);                        // 8427  BEQ $8439
    cmp_imm(0x94);                      // 8429  CMP #$94
    BEQ(L_8439);                        // 842B  BEQ $8439
    JSR(func_F785);                     // 842D  JSR $F785
    tay();                              // 8430  TAY
    lda_absy(INV_COUNT);                // 8431  LDA $03C2,Y
    cmp_absy(LIST_CAPACITY);            // 8434  CMP $847D,Y
    BEQ(L_8463);                        // 8437  BEQ $8463
L_8439:
    ldx_abs(MENU_CURSOR);               // 8439  LDX $021E
    lda_absx(MENU_PRICE_LO);            // 843C  LDA $0228,X
    sta_zp(ARGS);                       // 843F  STA $EC
    sta_abs(SCRIPT_AMOUNT);             // 8441  STA $0202
    lda_absx(MENU_PRICE_HI);            // 8444  LDA $0230,X
    sta_zp(ARGS + 1);                   // 8447  STA $ED
    sta_abs(SCRIPT_AMOUNT + 1);         // 8449  STA $0203
    JSR(func_87DC_b12);                 // 844C  JSR $87DC
    BCC(L_846B);                        // 844F  BCC $846B
    ldx_abs(MENU_CURSOR);               // 8451  LDX $021E
    lda_absx(MENU_ITEMS);               // 8454  LDA $0220,X
    JSR(func_9AF7_b12);                 // 8457  JSR $9AF7
    JSR(func_8321_b12);                 // 845A  JSR $8321
    JSR(func_8471_b12);                 // 845D  JSR $8471
    JMP(func_826E_b12);                 // 8460  JMP $826E
L_8463:
    JSR(func_8471_b12);                 // 8463  JSR $8471
    lda_imm(0x06);                      // 8466  LDA #$06
    JMP_ADDR(0x837E);                   // 8468  JMP $837E
L_846B:
    JSR(func_8471_b12);                 // 846B  JSR $8471
    JMP(func_837C_b12);                 // 846E  JMP $837C
}

// $8471: after two frames, erase the list window and reopen the text window.
void func_8471_b12() {
    ENTER(func_8471_b12);
    JSR(func_87B0_b12);                 // 8471  JSR $87B0
    JSR(func_87B0_b12);                 // 8474  JSR $87B0
    JSR(func_9002_b12);                 // 8477  JSR $9002
    JMP(func_81E2_b12);                 // 847A  JMP $81E2
    // table $847D: 5 bytes
}

// $8482: carry set when the shop refuses the highlighted entry: a flag item
// whose bit is set, or an item that is the category's selection or already
// in its list.
void func_8482_b12() {
    ENTER(func_8482_b12);
    ldx_abs(MENU_CURSOR);               // 8482  LDX $021E
    lda_absx(MENU_ITEMS);               // 8485  LDA $0220,X
    BPL(L_84BC);                        // 8488  BPL $84BC
    ldx_imm(0x00);                      // 848A  LDX #$00
    cmp_imm(0x80);                      // 848C  CMP #$80
    BEQ(L_84B3);                        // 848E  BEQ $84B3
    inx();                              // 8490  INX
    cmp_imm(0x81);                      // 8491  CMP #$81
    BEQ(L_84B3);                        // 8493  BEQ $84B3
    inx();                              // 8495  INX
    cmp_imm(0x82);                      // 8496  CMP #$82
    BEQ(L_84B3);                        // 8498  BEQ $84B3
    inx();                              // 849A  INX
    cmp_imm(0x83);                      // 849B  CMP #$83
    BEQ(L_84B3);                        // 849D  BEQ $84B3
    inx();                              // 849F  INX
    cmp_imm(0x92);                      // 84A0  CMP #$92
    BEQ(L_84B3);                        // 84A2  BEQ $84B3
    inx();                              // 84A4  INX
    cmp_imm(0x8A);                      // 84A5  CMP #$8A
    BEQ(L_84B3);                        // 84A7  BEQ $84B3
    inx();                              // 84A9  INX
    cmp_imm(0x93);                      // 84AA  CMP #$93
    BEQ(L_84B3);                        // 84AC  BEQ $84B3
    inx();                              // 84AE  INX
    cmp_imm(0x94);                      // 84AF  CMP #$94
    BNE(L_84E3);                        // 84B1  BNE $84E3
L_84B3:
    lda_absx(FLAG_ITEM_MASK);           // 84B3  LDA $84E5,X
    and_abs(EVENT_FLAGS);               // 84B6  AND $042C
    cmp_imm(0x01);                      // 84B9  CMP #$01
    RTS();                              // 84BB  RTS
L_84BC:
    tay();                              // 84BC  TAY
    JSR(func_F785);                     // 84BD  JSR $F785
    tax();                              // 84C0  TAX
    lda_absx(LIST_ADDR_LO);             // 84C1  LDA $9B29,X
    sta_zp(ARGS);                       // 84C4  STA $EC
    lda_absx(LIST_ADDR_HI);             // 84C6  LDA $9B2E,X
    sta_zp(ARGS + 1);                   // 84C9  STA $ED
    tya();                              // 84CB  TYA
    and_imm(0x1F);                      // 84CC  AND #$1F
    sta_zp(ARGS + 2);                   // 84CE  STA $EE
    cmp_absx(PLAYER_ITEM_SEL);          // 84D0  CMP $03BD,X
    BEQ(L_84E1);                        // 84D3  BEQ $84E1
    ldy_absx(INV_COUNT);                // 84D5  LDY $03C2,X
L_84D8:
    dey();                              // 84D8  DEY
    BMI(L_84E3);                        // 84D9  BMI $84E3
    lda_indy(ARGS);                     // 84DB  LDA ($EC),Y
    cmp_zp(ARGS + 2);                   // 84DD  CMP $EE
    BNE_BACK(L_84D8);                   // 84DF  BNE $84D8
L_84E1:
    sec();                              // 84E1  SEC
    RTS();                              // 84E2  RTS
L_84E3:
    clc();                              // 84E3  CLC
    RTS();                              // 84E4  RTS
    // table $84E5: 8 bytes
}

// $8660: the sale. Every category-4 item of the inventory that the price
// list operand holds is offered, newest first, at half its price; the sold
// item is taken and its price received in steps. $86CB is the head of the
// greeting's wait, $86D4 the tests after its answer step.
static void body_8660(uint16_t entry) {
    switch (entry) {
    case 0x86CB: goto L_86CB;
    case 0x86D4: goto L_86D4;
    default: break;
    }
    JSR(func_87A4_b12);                 // 8660  JSR $87A4
    sta_zp(ARGS);                       // 8663  STA $EC
    JSR(func_87A4_b12);                 // 8665  JSR $87A4
    sta_zp(ARGS + 1);                   // 8668  STA $ED
    lda_imm(0x00);                      // 866A  LDA #$00
    sta_abs(MENU_COUNT);                // 866C  STA $021F
    ldx_imm(0x04);                      // 866F  LDX #$04
L_8671:
    lda_absx(INV_COUNT);                // 8671  LDA $03C2,X
    BEQ(L_86B7);                        // 8674  BEQ $86B7
    tay();                              // 8676  TAY
    txa();                              // 8677  TXA
    JSR(func_F78B);                     // 8678  JSR $F78B
    sta_abs(SCRIPT_WORK);               // 867B  STA $0205
    lda_absx(LIST_ADDR_LO);             // 867E  LDA $9B29,X
    sta_zp(ARGS + 2);                   // 8681  STA $EE
    lda_absx(LIST_ADDR_HI);             // 8683  LDA $9B2E,X
    sta_zp(ARGS + 3);                   // 8686  STA $EF
L_8688:
    dey();                              // 8688  DEY
    txa();                              // 8689  TXA
    pha();                              // 868A  PHA
    tya();                              // 868B  TYA
    pha();                              // 868C  PHA
    lda_indy(ARGS + 2);                 // 868D  LDA ($EE),Y
    ora_abs(SCRIPT_WORK);               // 868F  ORA $0205
    JSR(func_8704_b12);                 // 8692  JSR $8704
    BNE(L_86AF);                        // 8695  BNE $86AF
    ldx_abs(MENU_COUNT);                // 8697  LDX $021F
    sta_absx(MENU_ITEMS);               // 869A  STA $0220,X
    iny();                              // 869D  INY
    iny();                              // 869E  INY
    lda_indy(ARGS);                     // 869F  LDA ($EC),Y
    lsr_acc();                          // 86A1  LSR A
    sta_absx(MENU_PRICE_HI);            // 86A2  STA $0230,X
    dey();                              // 86A5  DEY
    lda_indy(ARGS);                     // 86A6  LDA ($EC),Y
    ror_acc();                          // 86A8  ROR A
    sta_absx(MENU_PRICE_LO);            // 86A9  STA $0228,X
    inc_abs(MENU_COUNT);                // 86AC  INC $021F
L_86AF:
    pla();                              // 86AF  PLA
    tay();                              // 86B0  TAY
    pla();                              // 86B1  PLA
    tax();                              // 86B2  TAX
    cpy_imm(0x00);                      // 86B3  CPY #$00
    BNE_BACK(L_8688);                   // 86B5  BNE $8688
L_86B7:
    inx();                              // 86B7  INX
    cpx_imm(0x05);                      // 86B8  CPX #$05
    BNE_BACK(L_8671);                   // 86BA  BNE $8671
    lda_abs(MENU_COUNT);                // 86BC  LDA $021F
    BNE(L_86C6);                        // 86BF  BNE $86C6
    lda_imm(0x12);                      // 86C1  LDA #$12
    JMP(func_837E_b12);                 // 86C3  JMP $837E
L_86C6:
    lda_imm(0x13);                      // 86C6  LDA #$13
    JSR(func_F3F5);                     // 86C8  JSR $F3F5
L_86CB:
    JSR(func_87B0_b12);                 // 86CB  JSR $87B0
    JSR(func_F466);                     // 86CE  JSR $F466
    JSR(func_9956_b12);                 // 86D1  JSR $9956
L_86D4:
    BCS(L_8701);                        // 86D4  BCS $8701
    BNE_BACK_ENTRY(entry <= 0x86CB, L_86CB, 0x86CB); // 86D6  BNE $86CB
    JSR(func_99F8_b12);                 // 86D8  JSR $99F8
    JSR(func_84ED_b12);                 // 86DB  JSR $84ED
    BCS(L_8701);                        // 86DE  BCS $8701
    ldx_abs(MENU_CURSOR);               // 86E0  LDX $021E
    lda_absx(MENU_PRICE_LO);            // 86E3  LDA $0228,X
    sta_abs(SCRIPT_AMOUNT);             // 86E6  STA $0202
    lda_absx(MENU_PRICE_HI);            // 86E9  LDA $0230,X
    sta_abs(SCRIPT_AMOUNT + 1);         // 86EC  STA $0203
    lda_absx(MENU_ITEMS);               // 86EF  LDA $0220,X
    JSR(func_9A6A_b12);                 // 86F2  JSR $9A6A
    JSR(func_8537_b12);                 // 86F5  JSR $8537
    JSR(func_9002_b12);                 // 86F8  JSR $9002
    JSR(func_81E2_b12);                 // 86FB  JSR $81E2
    JMP(func_826E_b12);                 // 86FE  JMP $826E
L_8701:
    JMP(func_82B4_b12);                 // 8701  JMP $82B4
}

void func_8660_b12() { ENTER(func_8660_b12); body_8660(0x8660); }
void func_86CB_b12() { ENTER(func_86CB_b12); body_8660(0x86CB); }
void func_86D4_b12() { ENTER(func_86D4_b12); body_8660(0x86D4); }

// $8704: find item code A in the price list at args: Z set with Y = the
// entry's offset, Z clear (A = $FF) at the end marker.
void func_8704_b12() {
    ENTER(func_8704_b12);
    tax();                              // 8704  TAX
    ldy_imm(0x00);                      // 8705  LDY #$00
L_8707:
    txa();                              // 8707  TXA
    cmp_indy(ARGS);                     // 8708  CMP ($EC),Y
    BEQ(L_8717);                        // 870A  BEQ $8717
    lda_indy(ARGS);                     // 870C  LDA ($EC),Y
    cmp_imm(0xFF);                      // 870E  CMP #$FF
    iny();                              // 8710  INY
    iny();                              // 8711  INY
    iny();                              // 8712  INY
    BCC_BACK(L_8707);                   // 8713  BCC $8707
    lda_imm(0xFF);                      // 8715  LDA #$FF
L_8717:
    RTS();                              // 8717  RTS
}
