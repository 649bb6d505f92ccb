// Message answers, item lists and inventory changes, bank 12.
//
// The answer steps run once a frame while a message is typed and shown:
// they blink an arrow (16 frames on, 16 off), turn the page of a full
// window on A and report the player's answer in the carry (and A). The
// item list of the shop and the sale is copied from the script, drawn in a
// 20 x 20 window and chosen with the list cursor. Giving and taking items:
// eight codes are bits of event_flags, all others entries of the
// per-category lists.
//
// Bank-12 tables: list capacity $847D + category; flag-item codes $9ADD,
// take masks $9AD5 and give masks $9AE5 (8 bytes each, by position); list
// addresses $9B29 (low) / $9B2E (high) by category.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t LIST_CAPACITY = 0x847D;
constexpr uint16_t FLAG_TAKE_MASK = 0x9AD5;
constexpr uint16_t FLAG_ITEM_CODES = 0x9ADD;
constexpr uint16_t FLAG_GIVE_MASK = 0x9AE5;
constexpr uint16_t LIST_ADDR_LO = 0x9B29;
constexpr uint16_t LIST_ADDR_HI = 0x9B2E;
constexpr uint16_t MENU_PRICE_LO = MENU_ITEMS + 8;
constexpr uint16_t MENU_PRICE_HI = MENU_ITEMS + 16;
}  // namespace

// ---------------------------------------------------------------------------
// $84ED: choose an entry of the open list: every frame the frame wait and
// the list cursor; A returns carry clear, B carry set. $8500 is its last
// RTS.
// ---------------------------------------------------------------------------
static void body_84ED(uint16_t entry) {
    if (entry == 0x8500) goto L_8500;
L_84ED:
    JSR(func_87B0_b12);             // 84ED  JSR $87B0
    JSR(func_9056_b12);             // 84F0  JSR $9056
    lda_zp(PAD1_PRESSED);           // 84F3  LDA $19
    asl_acc();                      // 84F5  ASL A
    BCC(L_84FA);                    // 84F6  BCC $84FA
    clc();                          // 84F8  CLC
    RTS();                          // 84F9  RTS
L_84FA:
    asl_acc();                      // 84FA  ASL A
    BCS(L_8500);                    // 84FB  BCS $8500
    JMP_LOCAL(L_84ED);              // 84FD  JMP $84ED
L_8500:
    RTS();                          // 8500  RTS
}

void func_84ED_b12() { ENTER(func_84ED_b12); body_84ED(0x84ED); }
void func_8500_b12() { ENTER(func_8500_b12); body_84ED(0x8500); }

// ---------------------------------------------------------------------------
// $8501: copy the price list at args (code, price low, price high per
// entry, $FF at the end) into the list arrays; menu_count = the entries.
// ---------------------------------------------------------------------------
static void body_8501(uint16_t entry) {
    switch (entry) {
        case 0x8503: goto L_8503;
        case 0x8505: goto L_8505;
        case 0x8508: goto L_8508;
        case 0x8511: goto L_8511;
        case 0x8517: goto L_8517;
        case 0x8518: goto L_8518;
        case 0x851D: goto L_851D;
        case 0x851E: goto L_851E;
        default: break;
    }
    ldy_imm(0x00);                  // 8501  LDY #$00
L_8503:
    ldx_imm(0x00);                  // 8503  LDX #$00
L_8505:
    stx_abs(MENU_CURSOR);           // 8505  STX $021E
L_8508:
    lda_indy(ARGS);                 // 8508  LDA ($EC),Y
    cmp_imm(0xFF);                  // 850A  CMP #$FF
    BEQ(L_8521);                    // 850C  BEQ $8521
    sta_absx(MENU_ITEMS);           // 850E  STA $0220,X
L_8511:
    iny();                          // 8511  INY
    lda_indy(ARGS);                 // 8512  LDA ($EC),Y
    sta_absx(MENU_PRICE_LO);        // 8514  STA $0228,X
L_8517:
    iny();                          // 8517  INY
L_8518:
    lda_indy(ARGS);                 // 8518  LDA ($EC),Y
    sta_absx(MENU_PRICE_HI);        // 851A  STA $0230,X
L_851D:
    iny();                          // 851D  INY
L_851E:
    inx();                          // 851E  INX
    BNE_BACK_ENTRY(entry <= 0x8508, L_8508, 0x8508);  // 851F  BNE $8508
L_8521:
    stx_abs(MENU_COUNT);            // 8521  STX $021F
    RTS();                          // 8524  RTS
}

void func_8501_b12() { ENTER(func_8501_b12); body_8501(0x8501); }
void func_8503_b12() { ENTER(func_8503_b12); body_8501(0x8503); }
void func_8505_b12() { ENTER(func_8505_b12); body_8501(0x8505); }
void func_8508_b12() { ENTER(func_8508_b12); body_8501(0x8508); }
void func_8511_b12() { ENTER(func_8511_b12); body_8501(0x8511); }
void func_8517_b12() { ENTER(func_8517_b12); body_8501(0x8517); }
void func_8518_b12() { ENTER(func_8518_b12); body_8501(0x8518); }
void func_851D_b12() { ENTER(func_851D_b12); body_8501(0x851D); }
void func_851E_b12() { ENTER(func_851E_b12); body_8501(0x851E); }

// ---------------------------------------------------------------------------
// $992A: wait step: carry set once the message has ended and A is newly
// pressed; a full window shows the page arrow and turns on A.
// ---------------------------------------------------------------------------
void func_992A_b12() {
    ENTER(func_992A_b12);
    lda_abs(MSG_ACTIVE);            // 992A  LDA $0213
    BNE(L_9936);                    // 992D  BNE $9936
    JSR(func_99BE_b12);             // 992F  JSR $99BE    end arrow
    lda_zp(PAD1_PRESSED);           // 9932  LDA $19
    asl_acc();                      // 9934  ASL A
    RTS();                          // 9935  RTS
L_9936:
    lda_abs(TEXT_WAIT);             // 9936  LDA $0215
    BNE(L_993D);                    // 9939  BNE $993D
    clc();                          // 993B  CLC
    RTS();                          // 993C  RTS
L_993D:
    JSR(func_99A1_b12);             // 993D  JSR $99A1    page arrow
    lda_zp(PAD1_PRESSED);           // 9940  LDA $19
    BPL(L_9947);                    // 9942  BPL $9947
    JSR(func_9949_b12);             // 9944  JSR $9949
L_9947:
    clc();                          // 9947  CLC
    RTS();                          // 9948  RTS
}

// $9949: turn the page: the text goes on in an emptied window.
void func_9949_b12() {
    ENTER(func_9949_b12);
    lda_imm(0x00);                  // 9949  LDA #$00
    sta_abs(TEXT_WAIT);             // 994B  STA $0215
    lda_imm(0x04);                  // 994E  LDA #$04
    sta_abs(TEXT_LINES);            // 9950  STA $021B
    JMP(func_F539);                 // 9953  JMP $F539
}

// ---------------------------------------------------------------------------
// $9956: answer step. Message ended and A: carry clear, A = 0 ($997C).
// A page turn: carry clear, A = 1. Otherwise ($9962) carry = B, A = 1.
// ---------------------------------------------------------------------------
static void body_9956(uint16_t entry) {
    if (entry == 0x9962) goto L_9962;
    if (entry == 0x997C) goto L_997C;
    lda_abs(MSG_ACTIVE);            // 9956  LDA $0213
    BNE(L_9969);                    // 9959  BNE $9969
    JSR(func_99BE_b12);             // 995B  JSR $99BE    end arrow
    lda_zp(PAD1_PRESSED);           // 995E  LDA $19
    BMI(L_997C);                    // 9960  BMI $997C
L_9962:
    lda_zp(PAD1_PRESSED);           // 9962  LDA $19
    asl_acc();                      // 9964  ASL A
    asl_acc();                      // 9965  ASL A
    lda_imm(0x01);                  // 9966  LDA #$01
    RTS();                          // 9968  RTS
L_9969:
    lda_abs(TEXT_WAIT);             // 9969  LDA $0215
    BEQ_BACK(L_9962);               // 996C  BEQ $9962
    JSR(func_99A1_b12);             // 996E  JSR $99A1    page arrow
    lda_zp(PAD1_PRESSED);           // 9971  LDA $19
    BPL_BACK(L_9962);               // 9973  BPL $9962
    JSR(func_9949_b12);             // 9975  JSR $9949
    clc();                          // 9978  CLC
    lda_imm(0x01);                  // 9979  LDA #$01
    RTS();                          // 997B  RTS
L_997C:
    clc();                          // 997C  CLC
    lda_imm(0x00);                  // 997D  LDA #$00
    RTS();                          // 997F  RTS
}

void func_9956_b12() { ENTER(func_9956_b12); body_9956(0x9956); }
void func_9962_b12() { ENTER(func_9962_b12); body_9956(0x9962); }
void func_997C_b12() { ENTER(func_997C_b12); body_9956(0x997C); }

// $9980: yes/no step: the answer step with the yes/no arrow. $99A0 is its
// last RTS, where the arrows return on their dark frames.
static void body_9980(uint16_t entry) {
    if (entry == 0x99A0) goto L_99A0;
    lda_abs(MSG_ACTIVE);            // 9980  LDA $0213
    BNE(L_998E);                    // 9983  BNE $998E
    JSR(func_99DB_b12);             // 9985  JSR $99DB    yes/no arrow
    lda_zp(PAD1_PRESSED);           // 9988  LDA $19
    BMI_OUT_BACK(0x997C);           // 998A  BMI $997C
    BPL_OUT_BACK(0x9962);           // 998C  BPL $9962
L_998E:
    lda_abs(TEXT_WAIT);             // 998E  LDA $0215
    BEQ_OUT_BACK(0x9962);           // 9991  BEQ $9962
    JSR(func_99A1_b12);             // 9993  JSR $99A1    page arrow
    lda_zp(PAD1_PRESSED);           // 9996  LDA $19
    BPL_OUT_BACK(0x9962);           // 9998  BPL $9962
    JSR(func_9949_b12);             // 999A  JSR $9949
    clc();                          // 999D  CLC
    lda_imm(0x01);                  // 999E  LDA #$01
L_99A0:
    RTS();                          // 99A0  RTS
}

void func_9980_b12() { ENTER(func_9980_b12); body_9980(0x9980); }
void func_99A0_b12() { ENTER(func_99A0_b12); body_9980(0x99A0); }

// ---------------------------------------------------------------------------
// The arrows: metasprite at (column << 3) + k1, (row << 3) + k2 of the
// window, drawn only while frame_counter bit 4 is set.
// ---------------------------------------------------------------------------
void func_99A1_b12() {
    ENTER(func_99A1_b12);
    lda_zp(FRAME_COUNTER);          // 99A1  LDA $1A
    and_imm(0x10);                  // 99A3  AND #$10
    BEQ_OUT_BACK(0x99A0);           // 99A5  BEQ $99A0
    lda_abs(WINDOW_POS);            // 99A7  LDA $0208
    asl_acc();                      // 99AA  ASL A
    asl_acc();                      // 99AB  ASL A
    asl_acc();                      // 99AC  ASL A
    adc_imm(0x4C);                  // 99AD  ADC #$4C
    tax();                          // 99AF  TAX
    lda_abs(WINDOW_POS + 1);        // 99B0  LDA $0209
    asl_acc();                      // 99B3  ASL A
    asl_acc();                      // 99B4  ASL A
    asl_acc();                      // 99B5  ASL A
    adc_imm(0x10);                  // 99B6  ADC #$10
    tay();                          // 99B8  TAY
    lda_imm(0xE5);                  // 99B9  LDA #$E5
    JMP(func_FCA7);                 // 99BB  JMP $FCA7
}

void func_99BE_b12() {
    ENTER(func_99BE_b12);
    lda_zp(FRAME_COUNTER);          // 99BE  LDA $1A
    and_imm(0x10);                  // 99C0  AND #$10
    BEQ_OUT_BACK(0x99A0);           // 99C2  BEQ $99A0
    lda_abs(WINDOW_POS);            // 99C4  LDA $0208
    asl_acc();                      // 99C7  ASL A
    asl_acc();                      // 99C8  ASL A
    asl_acc();                      // 99C9  ASL A
    adc_imm(0x8E);                  // 99CA  ADC #$8E
    tax();                          // 99CC  TAX
    lda_abs(WINDOW_POS + 1);        // 99CD  LDA $0209
    asl_acc();                      // 99D0  ASL A
    asl_acc();                      // 99D1  ASL A
    asl_acc();                      // 99D2  ASL A
    adc_imm(0x0E);                  // 99D3  ADC #$0E
    tay();                          // 99D5  TAY
    lda_imm(0xE6);                  // 99D6  LDA #$E6
    JMP(func_FCA7);                 // 99D8  JMP $FCA7
}

void func_99DB_b12() {
    ENTER(func_99DB_b12);
    lda_zp(FRAME_COUNTER);          // 99DB  LDA $1A
    and_imm(0x10);                  // 99DD  AND #$10
    BEQ_OUT_BACK(0x99A0);           // 99DF  BEQ $99A0
    lda_abs(WINDOW_POS);            // 99E1  LDA $0208
    asl_acc();                      // 99E4  ASL A
    asl_acc();                      // 99E5  ASL A
    asl_acc();                      // 99E6  ASL A
    adc_imm(0x4C);                  // 99E7  ADC #$4C
    tax();                          // 99E9  TAX
    lda_abs(WINDOW_POS + 1);        // 99EA  LDA $0209
    asl_acc();                      // 99ED  ASL A
    asl_acc();                      // 99EE  ASL A
    asl_acc();                      // 99EF  ASL A
    adc_imm(0x10);                  // 99F0  ADC #$10
    tay();                          // 99F2  TAY
    lda_imm(0xE7);                  // 99F3  LDA #$E7
    JMP(func_FCA7);                 // 99F5  JMP $FCA7
}

// ---------------------------------------------------------------------------
// $99F8: the list window (column 10, row 8, 20 x 20): per entry its icon
// and name on one row and its price (5 digits, leading zeros blank) on the
// next.
// ---------------------------------------------------------------------------
void func_99F8_b12() {
    ENTER(func_99F8_b12);
    lda_imm(0x0A);                  // 99F8  LDA #$0A
    sta_abs(WINDOW_POS);            // 99FA  STA $0208
    lda_imm(0x08);                  // 99FD  LDA #$08
    sta_abs(WINDOW_POS + 1);        // 99FF  STA $0209
    lda_imm(0x14);                  // 9A02  LDA #$14
    sta_abs(WINDOW_SIZE);           // 9A04  STA $020A
    sta_abs(WINDOW_SIZE + 1);       // 9A07  STA $020B
    JSR(func_8EF1_b12);             // 9A0A  JSR $8EF1
    lda_abs(WINDOW_POS + 1);        // 9A0D  LDA $0209
    clc();                          // 9A10  CLC
    adc_imm(0x02);                  // 9A11  ADC #$02
    sta_zp(CELL_ROW);               // 9A13  STA $EB
    lda_imm(0x00);                  // 9A15  LDA #$00
    sta_abs(MENU_CURSOR);           // 9A17  STA $021E
    tax();                          // 9A1A  TAX
L_9A1B:
    txa();                          // 9A1B  TXA
    pha();                          // 9A1C  PHA
    lda_abs(WINDOW_POS);            // 9A1D  LDA $0208
    clc();                          // 9A20  CLC
    adc_imm(0x02);                  // 9A21  ADC #$02
    sta_zp(CELL_COL);               // 9A23  STA $EA
    lda_absx(MENU_ITEMS);           // 9A25  LDA $0220,X
    JSR(func_8C58_b12);             // 9A28  JSR $8C58    icon in slot X
    lda_abs(WINDOW_POS);            // 9A2B  LDA $0208
    clc();                          // 9A2E  CLC
    adc_imm(0x05);                  // 9A2F  ADC #$05
    sta_zp(CELL_COL);               // 9A31  STA $EA
    lda_absx(MENU_ITEMS);           // 9A33  LDA $0220,X
    JSR(func_8C36_b12);             // 9A36  JSR $8C36    name
    pla();                          // 9A39  PLA
    tax();                          // 9A3A  TAX
    pha();                          // 9A3B  PHA
    lda_absx(MENU_PRICE_LO);        // 9A3C  LDA $0228,X
    sta_zp(ARGS);                   // 9A3F  STA $EC
    lda_absx(MENU_PRICE_HI);        // 9A41  LDA $0230,X
    sta_zp(ARGS + 1);               // 9A44  STA $ED
    lda_imm(0x00);                  // 9A46  LDA #$00
    sta_zp(ARGS + 2);               // 9A48  STA $EE
    lda_abs(WINDOW_POS);            // 9A4A  LDA $0208
    clc();                          // 9A4D  CLC
    adc_imm(0x0D);                  // 9A4E  ADC #$0D
    sta_zp(CELL_COL);               // 9A50  STA $EA
    inc_zp(CELL_ROW);               // 9A52  INC $EB
    ldy_imm(0x05);                  // 9A54  LDY #$05
    JSR(func_FA26);                 // 9A56  JSR $FA26    price
    inc_zp(CELL_ROW);               // 9A59  INC $EB
    pla();                          // 9A5B  PLA
    tax();                          // 9A5C  TAX
    inx();                          // 9A5D  INX
    cpx_abs(MENU_COUNT);            // 9A5E  CPX $021F
    BNE_BACK(L_9A1B);               // 9A61  BNE $9A1B
    RTS();                          // 9A63  RTS
}

// ---------------------------------------------------------------------------
// $9A6A: take item A: a flag item clears its bit of event_flags; any other
// is searched in its category's list and the later entries move down.
// ---------------------------------------------------------------------------
void func_9A6A_b12() {
    ENTER(func_9A6A_b12);
    ldx_imm(0x00);                  // 9A6A  LDX #$00
    cmp_imm(0x80);                  // 9A6C  CMP #$80
    BEQ(L_9ACB);                    // 9A6E  BEQ $9ACB
    inx();                          // 9A70  INX
    cmp_imm(0x81);                  // 9A71  CMP #$81
    BEQ(L_9ACB);                    // 9A73  BEQ $9ACB
    inx();                          // 9A75  INX
    cmp_imm(0x82);                  // 9A76  CMP #$82
    BEQ(L_9ACB);                    // 9A78  BEQ $9ACB
    inx();                          // 9A7A  INX
    cmp_imm(0x83);                  // 9A7B  CMP #$83
    BEQ(L_9ACB);                    // 9A7D  BEQ $9ACB
    inx();                          // 9A7F  INX
    cmp_imm(0x92);                  // 9A80  CMP #$92
    BEQ(L_9ACB);                    // 9A82  BEQ $9ACB
    inx();                          // 9A84  INX
    cmp_imm(0x8A);                  // 9A85  CMP #$8A
    BEQ(L_9ACB);                    // 9A87  BEQ $9ACB
    inx();                          // 9A89  INX
    cmp_imm(0x93);                  // 9A8A  CMP #$93
    BEQ(L_9ACB);                    // 9A8C  BEQ $9ACB
    inx();                          // 9A8E  INX
    cmp_imm(0x94);                  // 9A8F  CMP #$94
    BEQ(L_9ACB);                    // 9A91  BEQ $9ACB
    sta_zp(ARGS + 2);               // 9A93  STA $EE
    JSR(func_F785);                 // 9A95  JSR $F785    category
    tax();                          // 9A98  TAX
    lda_absx(INV_COUNT);            // 9A99  LDA $03C2,X
    BEQ(L_9ABB);                    // 9A9C  BEQ $9ABB
    sta_zp(ARGS + 3);               // 9A9E  STA $EF
    lda_absx(LIST_ADDR_LO);         // 9AA0  LDA $9B29,X
    sta_zp(ARGS);                   // 9AA3  STA $EC
    lda_absx(LIST_ADDR_HI);         // 9AA5  LDA $9B2E,X
    sta_zp(ARGS + 1);               // 9AA8  STA $ED
    lda_zp(ARGS + 2);               // 9AAA  LDA $EE
    and_imm(0x1F);                  // 9AAC  AND #$1F
    ldy_imm(0x00);                  // 9AAE  LDY #$00
L_9AB0:
    cpy_zp(ARGS + 3);               // 9AB0  CPY $EF
    BEQ(L_9ABB);                    // 9AB2  BEQ $9ABB
    cmp_indy(ARGS);                 // 9AB4  CMP ($EC),Y
    BEQ(L_9ABC);                    // 9AB6  BEQ $9ABC
    iny();                          // 9AB8  INY
    BNE_BACK(L_9AB0);               // 9AB9  BNE $9AB0
L_9ABB:
    RTS();                          // 9ABB  RTS
L_9ABC:
    iny();                          // 9ABC  INY
    lda_indy(ARGS);                 // 9ABD  LDA ($EC),Y
    dey();                          // 9ABF  DEY
    sta_indy(ARGS);                 // 9AC0  STA ($EC),Y
    iny();                          // 9AC2  INY
    cpy_zp(ARGS + 3);               // 9AC3  CPY $EF
    BNE_BACK(L_9ABC);               // 9AC5  BNE $9ABC
    dec_absx(INV_COUNT);            // 9AC7  DEC $03C2,X
    RTS();                          // 9ACA  RTS
L_9ACB:
    lda_abs(EVENT_FLAGS);           // 9ACB  LDA $042C
    and_absx(FLAG_TAKE_MASK);       // 9ACE  AND $9AD5,X
    sta_abs(EVENT_FLAGS);           // 9AD1  STA $042C
    RTS();                          // 9AD4  RTS
    // table $9AD5: 24 bytes
}

// $9AED: give the flag item of position X.
void func_9AED_b12() {
    ENTER(func_9AED_b12);
    lda_abs(EVENT_FLAGS);           // 9AED  LDA $042C
    ora_absx(FLAG_GIVE_MASK);       // 9AF0  ORA $9AE5,X
    sta_abs(EVENT_FLAGS);           // 9AF3  STA $042C
    RTS();                          // 9AF6  RTS
}

// ---------------------------------------------------------------------------
// $9AF7: give item A: a flag item sets its bit; any other is appended to
// its category's list, or replaces the last entry of a full one.
// ---------------------------------------------------------------------------
void func_9AF7_b12() {
    ENTER(func_9AF7_b12);
    ldx_imm(0x07);                  // 9AF7  LDX #$07
L_9AF9:
    cmp_absx(FLAG_ITEM_CODES);      // 9AF9  CMP $9ADD,X
    BEQ_OUT_BACK(0x9AED);           // 9AFC  BEQ $9AED
    dex();                          // 9AFE  DEX
    BPL_BACK(L_9AF9);               // 9AFF  BPL $9AF9
    sta_zp(ARGS + 2);               // 9B01  STA $EE
    JSR(func_F785);                 // 9B03  JSR $F785    category
    tax();                          // 9B06  TAX
    lda_absx(LIST_ADDR_LO);         // 9B07  LDA $9B29,X
    sta_zp(ARGS);                   // 9B0A  STA $EC
    lda_absx(LIST_ADDR_HI);         // 9B0C  LDA $9B2E,X
    sta_zp(ARGS + 1);               // 9B0F  STA $ED
    lda_absx(INV_COUNT);            // 9B11  LDA $03C2,X
    cmp_absx(LIST_CAPACITY);        // 9B14  CMP $847D,X
    BNE(L_9B1C);                    // 9B17  BNE $9B1C
    dec_absx(INV_COUNT);            // 9B19  DEC $03C2,X
L_9B1C:
    ldy_absx(INV_COUNT);            // 9B1C  LDY $03C2,X
    lda_zp(ARGS + 2);               // 9B1F  LDA $EE
    and_imm(0x1F);                  // 9B21  AND #$1F
    sta_indy(ARGS);                 // 9B23  STA ($EC),Y
    inc_absx(INV_COUNT);            // 9B25  INC $03C2,X
    RTS();                          // 9B28  RTS
    // table $9B29: 10 bytes
}
