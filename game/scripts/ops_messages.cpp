// Event-script operations of bank 12: jumps, the ending, the message
// operations, the two-choice question and the mantra display.
//
// Every operation is reached from the interpreter's opcode tables and ends
// by going on with the next operation ($826E), jumping ($8603) or skipping
// ($8616) the address operand, or closing the window ($82B4).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t MANTRA_TILES = 0x8764;  // tile of each 6-bit mantra character
}  // namespace

// $82AB: jump to the operand address.
void func_82AB_b12() {
    ENTER(func_82AB_b12);
    JMP(func_8603_b12);                 // 82AB  JMP $8603
}

// $82AE: the ending sequence, then the reset routine; never returns.
void func_82AE_b12() {
    ENTER(func_82AE_b12);
    JSR(func_A932_b12);                 // 82AE  JSR $A932
    JMP(func_C913);                     // 82B1  JMP $C913
}

// $82C5: show message n and wait for its end and A.
void func_82C5_b12() {
    ENTER(func_82C5_b12);
    JSR(func_87A4_b12);                 // 82C5  JSR $87A4
    JSR(func_F3F5);                     // 82C8  JSR $F3F5
L_82CB:
    JSR(func_87B0_b12);                 // 82CB  JSR $87B0
    JSR(func_F466);                     // 82CE  JSR $F466
    JSR(func_992A_b12);                 // 82D1  JSR $992A
    BCC_BACK(L_82CB);                   // 82D4  BCC $82CB
    JMP(func_826E_b12);                 // 82D6  JMP $826E
}

// $82D9: show message n; A after its end goes on, B closes the window.
void func_82D9_b12() {
    ENTER(func_82D9_b12);
    JSR(func_87A4_b12);                 // 82D9  JSR $87A4
    JSR(func_F3F5);                     // 82DC  JSR $F3F5
L_82DF:
    JSR(func_87B0_b12);                 // 82DF  JSR $87B0
    JSR(func_F466);                     // 82E2  JSR $F466
    JSR(func_9956_b12);                 // 82E5  JSR $9956
    BCS_OUT_BACK(0x82B4);               // 82E8  BCS $82B4
    BNE_BACK(L_82DF);                   // 82EA  BNE $82DF
    JMP(func_826E_b12);                 // 82EC  JMP $826E
}

// $82EF: show message n with the yes/no arrow; A clears the text rows and
// goes on, B closes the window.
void func_82EF_b12() {
    ENTER(func_82EF_b12);
    JSR(func_87A4_b12);                 // 82EF  JSR $87A4
    JSR(func_F3F5);                     // 82F2  JSR $F3F5
L_82F5:
    JSR(func_87B0_b12);                 // 82F5  JSR $87B0
    JSR(func_F466);                     // 82F8  JSR $F466
    JSR(func_9980_b12);                 // 82FB  JSR $9980
    BCS_OUT_BACK(0x82B4);               // 82FE  BCS $82B4
    BNE_BACK(L_82F5);                   // 8300  BNE $82F5
    JSR(func_81E8_b12);                 // 8302  JSR $81E8
    JMP(func_826E_b12);                 // 8305  JMP $826E
}

// $8308: show message n with the yes/no arrow; A jumps to the address
// operand, B passes over it. $830B opens message A.
static void body_8308(uint16_t entry) {
    if (entry == 0x830B) goto L_830B;
    JSR(func_87A4_b12);                 // 8308  JSR $87A4
L_830B:
    JSR(func_F3F5);                     // 830B  JSR $F3F5
L_830E:
    JSR(func_87B0_b12);                 // 830E  JSR $87B0
    JSR(func_F466);                     // 8311  JSR $F466
    JSR(func_9980_b12);                 // 8314  JSR $9980
    BCS(L_831E);                        // 8317  BCS $831E
    BNE_BACK(L_830E);                   // 8319  BNE $830E
    JMP(func_8603_b12);                 // 831B  JMP $8603
L_831E:
    JMP(func_8616_b12);                 // 831E  JMP $8616
}

void func_8308_b12() { ENTER(func_8308_b12); body_8308(0x8308); }
void func_830B_b12() { ENTER(func_830B_b12); body_8308(0x830B); }

// $8630: two-choice question (message $10 drawn at once) with the list
// cursor. A on the first line jumps, on the second skips; B closes.
void func_8630_b12() {
    ENTER(func_8630_b12);
    lda_imm(0x10);                      // 8630  LDA #$10
    JSR(func_F3E9);                     // 8632  JSR $F3E9
    lda_imm(0x02);                      // 8635  LDA #$02
    sta_abs(MENU_COUNT);                // 8637  STA $021F
    lda_imm(0x00);                      // 863A  LDA #$00
    sta_abs(MENU_CURSOR);               // 863C  STA $021E
L_863F:
    JSR(func_87B0_b12);                 // 863F  JSR $87B0
    JSR(func_9056_b12);                 // 8642  JSR $9056
    lda_zp(PAD1_PRESSED);               // 8645  LDA $19
    BMI(L_864F);                        // 8647  BMI $864F
    asl_acc();                          // 8649  ASL A
    BPL_BACK(L_863F);                   // 864A  BPL $863F
    JMP(func_82B4_b12);                 // 864C  JMP $82B4
L_864F:
    lda_abs(MENU_CURSOR);               // 864F  LDA $021E
    BEQ_OUT_BACK(0x8603);               // 8652  BEQ $8603
    JMP(func_8616_b12);                 // 8654  JMP $8616
}

// $8737: show the mantra of the current game state, one character per
// frame, then wait for A.
void func_8737_b12() {
    ENTER(func_8737_b12);
    JSR(func_96E5_b12);                 // 8737  JSR $96E5
    JSR(func_F434);                     // 873A  JSR $F434
    lda_imm(0x00);                      // 873D  LDA #$00
    sta_abs(SCRIPT_WORK + 2);           // 873F  STA $0207
L_8742:
    JSR(func_87B0_b12);                 // 8742  JSR $87B0
    JSR(func_8757_b12);                 // 8745  JSR $8757
    BCC_BACK(L_8742);                   // 8748  BCC $8742
L_874A:
    JSR(func_87B0_b12);                 // 874A  JSR $87B0
    JSR(func_99BE_b12);                 // 874D  JSR $99BE
    lda_zp(PAD1_PRESSED);               // 8750  LDA $19
    BPL_BACK(L_874A);                   // 8752  BPL $874A
    JMP(func_826E_b12);                 // 8754  JMP $826E
}

// $8757: print the next mantra character at the text cursor; carry set
// after the last one.
void func_8757_b12() {
    ENTER(func_8757_b12);
    JSR(func_96F1_b12);                 // 8757  JSR $96F1
    php();                              // 875A  PHP
    tax();                              // 875B  TAX
    lda_absx(MANTRA_TILES);             // 875C  LDA $8764,X
    JSR(func_F4FF);                     // 875F  JSR $F4FF
    plp();                              // 8762  PLP
    RTS();                              // 8763  RTS
    // table $8764: 64 bytes
}
