// Event-script interpreter, bank 12.
//
// A script is requested with its number in A (the value $FF stands for
// script $1F) and a far call of $8242. The interpreter opens the text
// window (and, for a script whose header has bit 7 set, the portrait
// window with the portrait's tile set), then fetches opcodes and dispatches
// each through the pushed word of the opcode tables: the RTS lands on the
// handler, and every handler ends with JMP $826E (next operation), a jump
// or skip ($8603, $8616) or the close $82B4, whose final return leaves the
// interpreter. In native form each dispatch is a call that returns only
// when the script ends; the 6502 stack itself does not grow.
//
// Bank-12 tables: script addresses $9F6B (low) / $A003 (high) by script
// number; handler addresses - 1, $827B (low) / $8293 (high) by opcode.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/scripts/scripts.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SCRIPT_ADDR_LO = 0x9F6B;
constexpr uint16_t SCRIPT_ADDR_HI = 0xA003;
constexpr uint16_t OPCODE_HANDLER_LO = 0x827B;
constexpr uint16_t OPCODE_HANDLER_HI = 0x8293;
}  // namespace

// ---------------------------------------------------------------------------
// $81C0: the text window's rectangle. Column 10, 20 x 8; row 16 for a
// portrait script or while the player is in the upper part of the screen
// (y below $40), row 6 otherwise.
// ---------------------------------------------------------------------------
void func_81C0_b12() {
    ENTER(func_81C0_b12);
    lda_imm(0x0A);                  // 81C0  LDA #$0A
    sta_abs(WINDOW_POS);            // 81C2  STA $0208
    lda_imm(0x14);                  // 81C5  LDA #$14
    sta_abs(WINDOW_SIZE);           // 81C7  STA $020A
    lda_imm(0x08);                  // 81CA  LDA #$08
    sta_abs(WINDOW_SIZE + 1);       // 81CC  STA $020B
    lda_imm(0x10);                  // 81CF  LDA #$10
    bit_abs(EVENT_SCRIPT_HEADER);   // 81D1  BIT $0201
    BMI(L_81DE);                    // 81D4  BMI $81DE
    ldx_zp(PLAYER_Y);               // 81D6  LDX $A1
    cpx_imm(0x40);                  // 81D8  CPX #$40
    BCC(L_81DE);                    // 81DA  BCC $81DE
    lda_imm(0x06);                  // 81DC  LDA #$06
L_81DE:
    sta_abs(WINDOW_POS + 1);        // 81DE  STA $0209
    RTS();                          // 81E1  RTS
}

// ---------------------------------------------------------------------------
// $81E2: open the text window (rectangle, frame and palettes), running on
// into $81E8: the text origin two tiles inside the corner, then the four
// text rows ($9910).
// ---------------------------------------------------------------------------
static void body_81E2(uint16_t entry) {
    if (entry == 0x81E8) goto L_81E8;
    JSR(func_81C0_b12);             // 81E2  JSR $81C0
    JSR(func_8EF1_b12);             // 81E5  JSR $8EF1
L_81E8:
    lda_abs(WINDOW_POS);            // 81E8  LDA $0208
    clc();                          // 81EB  CLC
    adc_imm(0x02);                  // 81EC  ADC #$02
    sta_zp(CELL_COL);               // 81EE  STA $EA
    lda_abs(WINDOW_POS + 1);        // 81F0  LDA $0209
    clc();                          // 81F3  CLC
    adc_imm(0x02);                  // 81F4  ADC #$02
    sta_zp(CELL_ROW);               // 81F6  STA $EB
    JMP(func_9910_b12);             // 81F8  JMP $9910
}

void func_81E2_b12() { ENTER(func_81E2_b12); body_81E2(0x81E2); }
void func_81E8_b12() { ENTER(func_81E8_b12); body_81E2(0x81E8); }

// $81FB: erase the text window back to the room.
void func_81FB_b12() {
    ENTER(func_81FB_b12);
    JSR(func_81C0_b12);             // 81FB  JSR $81C0
    JMP(func_9002_b12);             // 81FE  JMP $9002
}

// $8201: the portrait window's rectangle: column 2, row 14, 8 x 10.
void func_8201_b12() {
    ENTER(func_8201_b12);
    lda_imm(0x02);                  // 8201  LDA #$02
    sta_abs(WINDOW_POS);            // 8203  STA $0208
    lda_imm(0x0E);                  // 8206  LDA #$0E
    sta_abs(WINDOW_POS + 1);        // 8208  STA $0209
    lda_imm(0x08);                  // 820B  LDA #$08
    sta_abs(WINDOW_SIZE);           // 820D  STA $020A
    lda_imm(0x0A);                  // 8210  LDA #$0A
    sta_abs(WINDOW_SIZE + 1);       // 8212  STA $020B
    RTS();                          // 8215  RTS
}

// $8216: the portrait's anchor.
void func_8216_b12() {
    ENTER(func_8216_b12);
    lda_imm(0x18);                  // 8216  LDA #$18
    sta_zp(SPRITE_X);               // 8218  STA $27
    lda_imm(0x58);                  // 821A  LDA #$58
    sta_zp(SPRITE_Y);               // 821C  STA $28
    RTS();                          // 821E  RTS
}

// $821F: the portrait window with its frame.
void func_821F_b12() {
    ENTER(func_821F_b12);
    JSR(func_8201_b12);             // 821F  JSR $8201
    JMP(func_8EF1_b12);             // 8222  JMP $8EF1
}

// $822B: erase the whole area of a portrait script (column 2, row 8,
// 30 x 20), which covers the portrait and the text window.
void func_822B_b12() {
    ENTER(func_822B_b12);
    lda_imm(0x02);                  // 822B  LDA #$02
    sta_abs(WINDOW_POS);            // 822D  STA $0208
    lda_imm(0x08);                  // 8230  LDA #$08
    sta_abs(WINDOW_POS + 1);        // 8232  STA $0209
    lda_imm(0x1E);                  // 8235  LDA #$1E
    sta_abs(WINDOW_SIZE);           // 8237  STA $020A
    lda_imm(0x14);                  // 823A  LDA #$14
    sta_abs(WINDOW_SIZE + 1);       // 823C  STA $020B
    JMP(func_9002_b12);             // 823F  JMP $9002
}

// ---------------------------------------------------------------------------
// $8242: run script A. $826E: fetch the next opcode and dispatch it; every
// handler ends by jumping here. The dispatch pushes the handler word (high
// byte first) and returns into it; no range check is made on the opcode.
// ---------------------------------------------------------------------------
static void body_8242(uint16_t entry) {
    if (entry == 0x826E) goto L_826E;
    cmp_imm(0xFF);                  // 8242  CMP #$FF
    BNE(L_8248);                    // 8244  BNE $8248
    lda_imm(0x1F);                  // 8246  LDA #$1F
L_8248:
    sta_abs(EVENT_SCRIPT_NUMBER);   // 8248  STA $0200
    tax();                          // 824B  TAX
    lda_absx(SCRIPT_ADDR_LO);       // 824C  LDA $9F6B,X
    sta_zp(EVENT_SCRIPT_PTR);       // 824F  STA $DB
    lda_absx(SCRIPT_ADDR_HI);       // 8251  LDA $A003,X
    sta_zp(EVENT_SCRIPT_PTR + 1);   // 8254  STA $DC
    ldy_imm(0x00);                  // 8256  LDY #$00
    lda_indy(EVENT_SCRIPT_PTR);     // 8258  LDA ($DB),Y
    sta_abs(EVENT_SCRIPT_HEADER);   // 825A  STA $0201
    BPL(L_8267);                    // 825D  BPL $8267
    and_imm(0x7F);                  // 825F  AND #$7F
    JSR(func_F24D);                 // 8261  JSR $F24D    portrait tile set
    JSR(func_821F_b12);             // 8264  JSR $821F    portrait window
L_8267:
    JSR(func_81E2_b12);             // 8267  JSR $81E2    text window
    lda_imm(0x01);                  // 826A  LDA #$01
    sta_zp(EVENT_SCRIPT_POS);       // 826C  STA $DD
L_826E:
    JSR(func_87A4_b12);             // 826E  JSR $87A4
    tax();                          // 8271  TAX
    lda_absx(OPCODE_HANDLER_HI);    // 8272  LDA $8293,X
    pha();                          // 8275  PHA
    lda_absx(OPCODE_HANDLER_LO);    // 8276  LDA $827B,X
    pha();                          // 8279  PHA
    RTS_TABLE();                    // 827A  RTS
    // table $827B: 48 bytes
}

void func_8242_b12() { ENTER(func_8242_b12); body_8242(0x8242); }
void func_826E_b12() { ENTER(func_826E_b12); body_8242(0x826E); }

// ---------------------------------------------------------------------------
// $82B4: close the script's window after one more frame. A portrait script
// unloads its tile set and erases the portrait area; any other erases the
// text window. The erase's return leaves the interpreter.
// ---------------------------------------------------------------------------
void func_82B4_b12() {
    ENTER(func_82B4_b12);
    JSR(func_87B0_b12);             // 82B4  JSR $87B0
    lda_abs(EVENT_SCRIPT_HEADER);   // 82B7  LDA $0201
    BPL(L_82C2);                    // 82BA  BPL $82C2
    JSR(func_F281);                 // 82BC  JSR $F281    unload the portrait
    JMP(func_822B_b12);             // 82BF  JMP $822B
L_82C2:
    JMP(func_81FB_b12);             // 82C2  JMP $81FB
}

// $8603: jump: the script goes on at the operand address (position 0).
void func_8603_b12() {
    ENTER(func_8603_b12);
    JSR(func_87A4_b12);             // 8603  JSR $87A4
    pha();                          // 8606  PHA
    JSR(func_87A4_b12);             // 8607  JSR $87A4
    sta_zp(EVENT_SCRIPT_PTR + 1);   // 860A  STA $DC
    pla();                          // 860C  PLA
    sta_zp(EVENT_SCRIPT_PTR);       // 860D  STA $DB
    lda_imm(0x00);                  // 860F  LDA #$00
    sta_zp(EVENT_SCRIPT_POS);       // 8611  STA $DD
    JMP(func_826E_b12);             // 8613  JMP $826E
}

// $8616: skip: the operand address is passed over.
void func_8616_b12() {
    ENTER(func_8616_b12);
    JSR(func_87A4_b12);             // 8616  JSR $87A4
    JSR(func_87A4_b12);             // 8619  JSR $87A4
    JMP(func_826E_b12);             // 861C  JMP $826E
}

// ---------------------------------------------------------------------------
// $87A4: A = the next script byte; the position moves on, carrying into the
// pointer's high byte at a page end. Y = the new position. $87AF is its
// RTS, a branch target of the frame wait.
// ---------------------------------------------------------------------------
static void body_87A4(uint16_t entry) {
    if (entry == 0x87AF) goto L_87AF;
    ldy_zp(EVENT_SCRIPT_POS);       // 87A4  LDY $DD
    lda_indy(EVENT_SCRIPT_PTR);     // 87A6  LDA ($DB),Y
    iny();                          // 87A8  INY
    BNE(L_87AD);                    // 87A9  BNE $87AD
    inc_zp(EVENT_SCRIPT_PTR + 1);   // 87AB  INC $DC
L_87AD:
    sty_zp(EVENT_SCRIPT_POS);       // 87AD  STY $DD
L_87AF:
    RTS();                          // 87AF  RTS
}

void func_87A4_b12() { ENTER(func_87A4_b12); body_87A4(0x87A4); }
void func_87AF_b12() { ENTER(func_87AF_b12); body_87A4(0x87AF); }

// $87B0: one frame of a script's loops: wait for the NMI, empty the sprite
// buffer, draw the player and the objects without moving them, and for a
// portrait script the portrait.
void func_87B0_b12() {
    ENTER(func_87B0_b12);
    JSR(func_CA25);                 // 87B0  JSR $CA25
    JSR(func_CB47);                 // 87B3  JSR $CB47
    JSR(func_DC46);                 // 87B6  JSR $DC46
    lda_abs(EVENT_SCRIPT_HEADER);   // 87B9  LDA $0201
    BPL_OUT_BACK(0x87AF);           // 87BC  BPL $87AF
    JMP(func_87C1_b12);             // 87BE  JMP $87C1
}

// $87C1: the portrait with its animation frame: 0, or while a message is
// being typed (msg_active set, text_wait clear) (frame_counter >> 3) & 3.
void func_87C1_b12() {
    ENTER(func_87C1_b12);
    lda_imm(0x00);                  // 87C1  LDA #$00
    ldx_abs(MSG_ACTIVE);            // 87C3  LDX $0213
    BEQ(L_87D4);                    // 87C6  BEQ $87D4
    ldx_abs(TEXT_WAIT);             // 87C8  LDX $0215
    BNE(L_87D4);                    // 87CB  BNE $87D4
    lda_zp(FRAME_COUNTER);          // 87CD  LDA $1A
    lsr_acc();                      // 87CF  LSR A
    lsr_acc();                      // 87D0  LSR A
    lsr_acc();                      // 87D1  LSR A
    and_imm(0x03);                  // 87D2  AND #$03
L_87D4:
    pha();                          // 87D4  PHA
    JSR(func_8216_b12);             // 87D5  JSR $8216
    pla();                          // 87D8  PLA
    JMP(func_F29B);                 // 87D9  JMP $F29B
}

// $9910: clear the 64 window tiles and point the four text rows of the
// window (origin cell_col/cell_row) at tiles $40, $50, $60 and $70.
void func_9910_b12() {
    ENTER(func_9910_b12);
    JSR(func_F44A);                 // 9910  JSR $F44A
    JSR(func_F804);                 // 9913  JSR $F804
    ldy_imm(0x40);                  // 9916  LDY #$40
    JSR(func_F5D9);                 // 9918  JSR $F5D9
    ldy_imm(0x50);                  // 991B  LDY #$50
    JSR(func_F5D9);                 // 991D  JSR $F5D9
    ldy_imm(0x60);                  // 9920  LDY #$60
    JSR(func_F5D9);                 // 9922  JSR $F5D9
    ldy_imm(0x70);                  // 9925  LDY #$70
    JMP(func_F5D9);                 // 9927  JMP $F5D9
}
