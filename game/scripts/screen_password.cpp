// The mantra screen of bank 12: a grid of characters and function cells
// under a sprite cursor, an entry of up to 32 characters on two nametable
// lines with a blinking edit cursor, and a message line. The set-up draws
// it all with rendering off; the loop then runs one frame of input per NMI
// until the end cell submits an entry that the loader and the decoder both
// accept. A refused entry blinks the error message until the A button and
// is kept for editing.
//
// Grid cells hold action codes: a character (below $80), $80 edit cursor
// right, $81 left (also the B button), $82 delete, $83 end, $FF empty (the
// grid cursor never stops there). Row 5 has cells twice as wide: its
// column c below 4 stands under the columns 2c and 2c + 1 above.
//
// RAM: $0600-$061F mantra_entry ($FF = empty slot), $0662/$0663 the grid
// cursor, $0664 mantra_pos, $0665 mantra_capacity, $0666 mantra_count,
// $04C2/$04C3 the D-pad auto-repeat (directions held, counter).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "game/wait_place.h"
#include "runtime/translate.h"

namespace {
// Bank 12 data.
constexpr uint16_t MANTRA_TILES = 0x8764;     // tile of each character code, bit 7 = no glyph
constexpr uint16_t MESSAGE_LO = 0x91B8;       // the three message strings: 0/1 error, 2 prompt
constexpr uint16_t MESSAGE_HI = 0x91BB;
constexpr uint16_t PROMPT = 0x91EC;           // zero-ended, written at set-up
constexpr uint16_t SCREEN_PALETTE = 0x9204;   // 32 bytes
constexpr uint16_t GRID_ROWS = 0x9224;        // 6 records: PPU address high, low, 25 tiles
constexpr uint16_t ENTRY_LINE_LO = 0x92C6;    // PPU address of the two entry lines
constexpr uint16_t ENTRY_LINE_HI = 0x92C8;
constexpr uint16_t GRID_CODES = 0x943C;       // action code of each cell, 13 x row + column
constexpr uint16_t REPEAT_DIRS = PW_REPEAT;
constexpr uint16_t REPEAT_COUNT = PW_REPEAT + 1;
}  // namespace

// ---------------------------------------------------------------------------
// $909D: the screen. Set-up with rendering off ($90A0 after the screen-off
// call), then the per-frame loop ($9140) until an entry is accepted: returns
// with the carry clear.
// ---------------------------------------------------------------------------
static void body_909D(uint16_t entry) {
    switch (entry) {
    case 0x90A0: goto L_90A0;
    case 0x9140: goto L_9140;
    default: break;
    }
    JSR(func_CAF7);                     // 909D  JSR $CAF7
L_90A0:
    lda_imm(0x10);                      // 90A0  LDA #$10
    sta_abs(PPUADDR);                   // 90A2  STA $2006
    lda_imm(0x00);                      // 90A5  LDA #$00
    sta_abs(PPUADDR);                   // 90A7  STA $2006
    ldy_imm(0x10);                      // 90AA  LDY #$10
    JSR(func_FCB2);                     // 90AC  JSR $FCB2    tile 0 of $1000 blank
    JSR(func_F3A5);                     // 90AF  JSR $F3A5    the font
    ldx_imm(0x1F);                      // 90B2  LDX #$1F
L_90B4:
    lda_absx(SCREEN_PALETTE);           // 90B4  LDA $9204,X
    sta_absx(PALETTE_BUF);              // 90B7  STA $0293,X
    dex();                              // 90BA  DEX
    BPL_BACK(L_90B4);                   // 90BB  BPL $90B4
    JSR(func_D090);                     // 90BD  JSR $D090
    JSR(func_FCB9);                     // 90C0  JSR $FCB9
    lda_imm(0x21);                      // 90C3  LDA #$21
    sta_abs(PPUADDR);                   // 90C5  STA $2006
    lda_imm(0x28);                      // 90C8  LDA #$28
    sta_abs(PPUADDR);                   // 90CA  STA $2006
    lda_imm(0x5F);                      // 90CD  LDA #$5F
    ldy_imm(0x10);                      // 90CF  LDY #$10
    JSR(func_FCB2);                     // 90D1  JSR $FCB2    entry line 1 empty
    lda_imm(0x21);                      // 90D4  LDA #$21
    sta_abs(PPUADDR);                   // 90D6  STA $2006
    lda_imm(0x48);                      // 90D9  LDA #$48
    sta_abs(PPUADDR);                   // 90DB  STA $2006
    lda_imm(0x5F);                      // 90DE  LDA #$5F
    ldy_imm(0x10);                      // 90E0  LDY #$10
    JSR(func_FCB2);                     // 90E2  JSR $FCB2    entry line 2 empty
    ldy_imm(0x00);                      // 90E5  LDY #$00
L_90E7:
    lda_absy(GRID_ROWS);                // 90E7  LDA $9224,Y
    sta_abs(PPUADDR);                   // 90EA  STA $2006
    iny();                              // 90ED  INY
    lda_absy(GRID_ROWS);                // 90EE  LDA $9224,Y
    sta_abs(PPUADDR);                   // 90F1  STA $2006
    iny();                              // 90F4  INY
    ldx_imm(0x19);                      // 90F5  LDX #$19
L_90F7:
    lda_absy(GRID_ROWS);                // 90F7  LDA $9224,Y
    sta_abs(PPUDATA);                   // 90FA  STA $2007
    iny();                              // 90FD  INY
    dex();                              // 90FE  DEX
    BNE_BACK(L_90F7);                   // 90FF  BNE $90F7
    cpy_imm(0xA2);                      // 9101  CPY #$A2
    BNE_BACK(L_90E7);                   // 9103  BNE $90E7
    lda_imm(0x20);                      // 9105  LDA #$20
    sta_abs(PPUADDR);                   // 9107  STA $2006
    lda_imm(0xA5);                      // 910A  LDA #$A5
    sta_abs(PPUADDR);                   // 910C  STA $2006
    lda_imm(PROMPT & 0xFF);             // 910F  LDA #$EC
    sta_zp(ARGS);                       // 9111  STA $EC
    lda_imm(PROMPT >> 8);               // 9113  LDA #$91
    sta_zp(ARGS + 1);                   // 9115  STA $ED
    JSR(func_9E0E_b12);                 // 9117  JSR $9E0E
    lda_imm(0x20);                      // 911A  LDA #$20
    sta_abs(MANTRA_CAPACITY);           // 911C  STA $0665
    ldx_imm(0x1F);                      // 911F  LDX #$1F
    lda_imm(0xFF);                      // 9121  LDA #$FF
L_9123:
    sta_absx(MANTRA_ENTRY);             // 9123  STA $0600,X
    dex();                              // 9126  DEX
    BPL_BACK(L_9123);                   // 9127  BPL $9123
    lda_imm(0x00);                      // 9129  LDA #$00
    sta_abs(MANTRA_COUNT);              // 912B  STA $0666
    sta_abs(MANTRA_POS);                // 912E  STA $0664
    sta_abs(PW_GRID_COL);               // 9131  STA $0662
    sta_abs(PW_GRID_ROW);               // 9134  STA $0663
    sta_abs(REPEAT_DIRS);               // 9137  STA $04C2
    sta_abs(REPEAT_COUNT);              // 913A  STA $04C3
    JSR(func_CB27);                     // 913D  JSR $CB27    display on
L_9140:
    JSR_PLACE(func_CA25, WAIT_MANTRA);  // 9140  JSR $CA25
    JSR(func_CB4F);                     // 9143  JSR $CB4F
    JSR(func_9405_b12);                 // 9146  JSR $9405
    BCC_BACK(L_9140);                   // 9149  BCC $9140    nothing this frame
    cmp_imm(0x83);                      // 914B  CMP #$83
    BEQ(L_9155);                        // 914D  BEQ $9155
    JSR(func_9312_b12);                 // 914F  JSR $9312
    JMP_LOCAL(L_9140);                  // 9152  JMP $9140
L_9155:
    lda_abs(MANTRA_COUNT);              // 9155  LDA $0666
    BNE(L_9160);                        // 9158  BNE $9160
    JSR(func_9341_b12);                 // 915A  JSR $9341    nothing to submit
    JMP_LOCAL(L_9140);                  // 915D  JMP $9140
L_9160:
    JSR(func_9850_b12);                 // 9160  JSR $9850    load and check
    BCS(L_916B);                        // 9163  BCS $916B
    JSR(func_95E9_b12);                 // 9165  JSR $95E9    decode
    BCS(L_916B);                        // 9168  BCS $916B
    RTS();                              // 916A  RTS
L_916B:
    JSR(func_9341_b12);                 // 916B  JSR $9341
L_916E:
    JSR(func_CA25);                     // 916E  JSR $CA25
    JSR(func_CB4F);                     // 9171  JSR $CB4F
    JSR(func_9185_b12);                 // 9174  JSR $9185    error message blinks
    lda_zp(PAD1_PRESSED);               // 9177  LDA $19
    BPL_BACK(L_916E);                   // 9179  BPL $916E    until the A button
    JSR(func_9181_b12);                 // 917B  JSR $9181    the prompt again
    JMP_LOCAL(L_9140);                  // 917E  JMP $9140
}

void func_909D_b12() { ENTER(func_909D_b12); body_909D(0x909D); }
void func_90A0_b12() { ENTER(func_90A0_b12); body_909D(0x90A0); }
void func_9140_b12() { ENTER(func_9140_b12); body_909D(0x9140); }

// ---------------------------------------------------------------------------
// $9185: every 32 frames, the message line shows error string 0 or 1 (bit 5
// of frame_counter). $9181 shows the prompt (string 2) at once. 23 tiles at
// PPU $20A5 through the transfer queue.
// ---------------------------------------------------------------------------
static void body_9181(uint16_t entry) {
    if (entry == 0x9185) goto L_9185;
    lda_imm(0x02);                      // 9181  LDA #$02
    BNE(L_9194);                        // 9183  BNE $9194
L_9185:
    lda_zp(FRAME_COUNTER);              // 9185  LDA $1A
    and_imm(0x1F);                      // 9187  AND #$1F
    BNE(L_91B7);                        // 9189  BNE $91B7
    lda_zp(FRAME_COUNTER);              // 918B  LDA $1A
    lsr_acc();                          // 918D  LSR A
    lsr_acc();                          // 918E  LSR A
    lsr_acc();                          // 918F  LSR A
    lsr_acc();                          // 9190  LSR A
    lsr_acc();                          // 9191  LSR A
    and_imm(0x01);                      // 9192  AND #$01
L_9194:
    tax();                              // 9194  TAX
    lda_absx(MESSAGE_LO);               // 9195  LDA $91B8,X
    sta_zp(ARGS);                       // 9198  STA $EC
    lda_absx(MESSAGE_HI);               // 919A  LDA $91BB,X
    sta_zp(ARGS + 1);                   // 919D  STA $ED
    lda_imm(0xA5);                      // 919F  LDA #$A5
    sta_zp(XFER_ADDR);                  // 91A1  STA $E8
    lda_imm(0x20);                      // 91A3  LDA #$20
    sta_zp(XFER_ADDR + 1);              // 91A5  STA $E9
    lda_imm(0x17);                      // 91A7  LDA #$17
    JSR(func_CFDC);                     // 91A9  JSR $CFDC
    ldy_imm(0x00);                      // 91AC  LDY #$00
L_91AE:
    JSR(func_F842);                     // 91AE  JSR $F842
    cpy_imm(0x17);                      // 91B1  CPY #$17
    BNE_BACK(L_91AE);                   // 91B3  BNE $91AE
    stx_zp(XFER_QUEUE_WR);              // 91B5  STX $20
L_91B7:
    RTS();                              // 91B7  RTS
    // table $91B8: 274 bytes
}

void func_9181_b12() { ENTER(func_9181_b12); body_9181(0x9181); }
void func_9185_b12() { ENTER(func_9185_b12); body_9181(0x9185); }

// ---------------------------------------------------------------------------
// $92CA: the edit cursor blinks, 16 frames tile $60, 16 frames the slot's
// own tile. $92DB: draw the slot at mantra_pos ($5F when it is empty or its
// character has no glyph). $92ED: draw tile A at the slot mantra_pos: one
// one-tile record.
// ---------------------------------------------------------------------------
static void body_92CA(uint16_t entry) {
    switch (entry) {
    case 0x92DB: goto L_92DB;
    case 0x92ED: goto L_92ED;
    default: break;
    }
    lda_zp(FRAME_COUNTER);              // 92CA  LDA $1A
    and_imm(0x0F);                      // 92CC  AND #$0F
    BNE(L_9311);                        // 92CE  BNE $9311
    lda_zp(FRAME_COUNTER);              // 92D0  LDA $1A
    and_imm(0x10);                      // 92D2  AND #$10
    BEQ(L_92DB);                        // 92D4  BEQ $92DB
    lda_imm(0x60);                      // 92D6  LDA #$60
    JMP_LOCAL(L_92ED);                  // 92D8  JMP $92ED
L_92DB:
    ldx_abs(MANTRA_POS);                // 92DB  LDX $0664
    lda_absx(MANTRA_ENTRY);             // 92DE  LDA $0600,X
    cmp_imm(0xFF);                      // 92E1  CMP #$FF
    BEQ(L_92EB);                        // 92E3  BEQ $92EB
    tax();                              // 92E5  TAX
    lda_absx(MANTRA_TILES);             // 92E6  LDA $8764,X
    BPL(L_92ED);                        // 92E9  BPL $92ED
L_92EB:
    lda_imm(0x5F);                      // 92EB  LDA #$5F
L_92ED:
    pha();                              // 92ED  PHA
    lda_abs(MANTRA_POS);                // 92EE  LDA $0664
    lsr_acc();                          // 92F1  LSR A
    lsr_acc();                          // 92F2  LSR A
    lsr_acc();                          // 92F3  LSR A
    lsr_acc();                          // 92F4  LSR A
    tax();                              // 92F5  TAX
    lda_absx(ENTRY_LINE_HI);            // 92F6  LDA $92C8,X
    sta_zp(XFER_ADDR + 1);              // 92F9  STA $E9
    lda_abs(MANTRA_POS);                // 92FB  LDA $0664
    and_imm(0x0F);                      // 92FE  AND #$0F
    clc();                              // 9300  CLC
    adc_absx(ENTRY_LINE_LO);            // 9301  ADC $92C6,X
    sta_zp(XFER_ADDR);                  // 9304  STA $E8
    lda_imm(0x01);                      // 9306  LDA #$01
    JSR(func_CFDC);                     // 9308  JSR $CFDC
    pla();                              // 930B  PLA
    JSR(func_F845);                     // 930C  JSR $F845
    stx_zp(XFER_QUEUE_WR);              // 930F  STX $20
L_9311:
    RTS();                              // 9311  RTS
}

void func_92CA_b12() { ENTER(func_92CA_b12); body_92CA(0x92CA); }
void func_92DB_b12() { ENTER(func_92DB_b12); body_92CA(0x92DB); }
void func_92ED_b12() { ENTER(func_92ED_b12); body_92CA(0x92ED); }

// ---------------------------------------------------------------------------
// $9312: one action code other than the end. A character is stored at the
// edit position (a full entry wraps the position to 0); $80/$81 move the
// edit cursor over the characters and the free slot after them, wrapping
// at both ends; $82 deletes. The sound routines $9341 (error, $0D) and
// $9349 (grid move, $0B) keep A; $93B1 is the error exit of the moves.
// ---------------------------------------------------------------------------
static void body_9312(uint16_t entry) {
    switch (entry) {
    case 0x9341: goto L_9341;
    case 0x9349: goto L_9349;
    case 0x93B1: goto L_93B1;
    default: break;
    }
    cmp_imm(0x80);                      // 9312  CMP #$80
    BCS(L_9351);                        // 9314  BCS $9351
    ldx_abs(MANTRA_POS);                // 9316  LDX $0664
    sta_absx(MANTRA_ENTRY);             // 9319  STA $0600,X
    JSR(func_92DB_b12);                 // 931C  JSR $92DB
    ldx_abs(MANTRA_POS);                // 931F  LDX $0664
    inx();                              // 9322  INX
    cpx_abs(MANTRA_CAPACITY);           // 9323  CPX $0665
    BNE(L_9331);                        // 9326  BNE $9331
    lda_imm(0x20);                      // 9328  LDA #$20
    sta_abs(MANTRA_COUNT);              // 932A  STA $0666    the entry is full
    ldx_imm(0x00);                      // 932D  LDX #$00
    BEQ(L_933B);                        // 932F  BEQ $933B
L_9331:
    dex();                              // 9331  DEX
    cpx_abs(MANTRA_COUNT);              // 9332  CPX $0666
    BNE(L_933A);                        // 9335  BNE $933A
    inc_abs(MANTRA_COUNT);              // 9337  INC $0666    typed at the end
L_933A:
    inx();                              // 933A  INX
L_933B:
    stx_abs(MANTRA_POS);                // 933B  STX $0664
    JMP(func_92DB_b12);                 // 933E  JMP $92DB
L_9341:
    pha();                              // 9341  PHA
    lda_imm(0x0D);                      // 9342  LDA #$0D
    JSR(func_D0E4);                     // 9344  JSR $D0E4
    pla();                              // 9347  PLA
    RTS();                              // 9348  RTS
L_9349:
    pha();                              // 9349  PHA
    lda_imm(0x0B);                      // 934A  LDA #$0B
    JSR(func_D0E4);                     // 934C  JSR $D0E4
    pla();                              // 934F  PLA
    RTS();                              // 9350  RTS
L_9351:
    BEQ(L_935F);                        // 9351  BEQ $935F
    cmp_imm(0x81);                      // 9353  CMP #$81
    BEQ(L_938C);                        // 9355  BEQ $938C
    cmp_imm(0x82);                      // 9357  CMP #$82
    BNE(L_935E);                        // 9359  BNE $935E
    JMP(func_93B4_b12);                 // 935B  JMP $93B4
L_935E:
    RTS();                              // 935E  RTS
L_935F:
    lda_abs(MANTRA_COUNT);              // 935F  LDA $0666
    BEQ(L_93B1);                        // 9362  BEQ $93B1
    JSR(func_92DB_b12);                 // 9364  JSR $92DB
    lda_abs(MANTRA_POS);                // 9367  LDA $0664
    cmp_abs(MANTRA_COUNT);              // 936A  CMP $0666
    BEQ(L_9384);                        // 936D  BEQ $9384    on the free slot
    lda_abs(MANTRA_COUNT);              // 936F  LDA $0666
    cmp_abs(MANTRA_CAPACITY);           // 9372  CMP $0665
    BNE(L_937E);                        // 9375  BNE $937E
    lda_abs(MANTRA_POS);                // 9377  LDA $0664
    cmp_imm(0x1F);                      // 937A  CMP #$1F
    BEQ(L_9384);                        // 937C  BEQ $9384    last slot of a full entry
L_937E:
    inc_abs(MANTRA_POS);                // 937E  INC $0664
    JMP(func_92DB_b12);                 // 9381  JMP $92DB
L_9384:
    lda_imm(0x00);                      // 9384  LDA #$00
    sta_abs(MANTRA_POS);                // 9386  STA $0664
    JMP(func_92DB_b12);                 // 9389  JMP $92DB
L_938C:
    lda_abs(MANTRA_COUNT);              // 938C  LDA $0666
    BEQ(L_93B1);                        // 938F  BEQ $93B1
    JSR(func_92DB_b12);                 // 9391  JSR $92DB
    ldx_abs(MANTRA_POS);                // 9394  LDX $0664
    BEQ(L_93A0);                        // 9397  BEQ $93A0
    dex();                              // 9399  DEX
    stx_abs(MANTRA_POS);                // 939A  STX $0664
    JMP(func_92DB_b12);                 // 939D  JMP $92DB
L_93A0:
    lda_abs(MANTRA_COUNT);              // 93A0  LDA $0666
    cmp_abs(MANTRA_CAPACITY);           // 93A3  CMP $0665
    BNE(L_93AB);                        // 93A6  BNE $93AB
    sec();                              // 93A8  SEC
    sbc_imm(0x01);                      // 93A9  SBC #$01     full: the last slot
L_93AB:
    sta_abs(MANTRA_POS);                // 93AB  STA $0664
    JMP(func_92DB_b12);                 // 93AE  JMP $92DB
L_93B1:
    JMP(func_9341_b12);                 // 93B1  JMP $9341
}

void func_9312_b12() { ENTER(func_9312_b12); body_9312(0x9312); }
void func_9341_b12() { ENTER(func_9341_b12); body_9312(0x9341); }
void func_9349_b12() { ENTER(func_9349_b12); body_9312(0x9349); }
void func_93B1_b12() { ENTER(func_93B1_b12); body_9312(0x93B1); }

// ---------------------------------------------------------------------------
// $93B4: delete. On the free slot after the text, a backspace (an empty
// entry only sounds the error); inside the text the characters after the
// position move up one slot ($93BD, the position running along) and the
// cursor stays.
// ---------------------------------------------------------------------------
static void body_93B4(uint16_t entry) {
    if (entry == 0x93BD) goto L_93BD;
    lda_abs(MANTRA_POS);                // 93B4  LDA $0664
    cmp_abs(MANTRA_COUNT);              // 93B7  CMP $0666
    BEQ(L_93EB);                        // 93BA  BEQ $93EB
    pha();                              // 93BC  PHA
L_93BD:
    ldx_abs(MANTRA_POS);                // 93BD  LDX $0664
    inx();                              // 93C0  INX
    cpx_abs(MANTRA_COUNT);              // 93C1  CPX $0666
    BEQ(L_93D6);                        // 93C4  BEQ $93D6
    lda_absx(MANTRA_ENTRY);             // 93C6  LDA $0600,X
    dex();                              // 93C9  DEX
    sta_absx(MANTRA_ENTRY);             // 93CA  STA $0600,X
    JSR(func_92DB_b12);                 // 93CD  JSR $92DB
    inc_abs(MANTRA_POS);                // 93D0  INC $0664
    JMP_LOCAL(L_93BD);                  // 93D3  JMP $93BD
L_93D6:
    ldx_abs(MANTRA_POS);                // 93D6  LDX $0664
    lda_imm(0xFF);                      // 93D9  LDA #$FF
    sta_absx(MANTRA_ENTRY);             // 93DB  STA $0600,X  the last slot empties
    JSR(func_92DB_b12);                 // 93DE  JSR $92DB
    dec_abs(MANTRA_COUNT);              // 93E1  DEC $0666
    pla();                              // 93E4  PLA
    sta_abs(MANTRA_POS);                // 93E5  STA $0664
    JMP(func_92DB_b12);                 // 93E8  JMP $92DB
L_93EB:
    lda_abs(MANTRA_COUNT);              // 93EB  LDA $0666
    BEQ_OUT_BACK(0x93B1);               // 93EE  BEQ $93B1
    JSR(func_92DB_b12);                 // 93F0  JSR $92DB
    dec_abs(MANTRA_POS);                // 93F3  DEC $0664
    dec_abs(MANTRA_COUNT);              // 93F6  DEC $0666
    ldx_abs(MANTRA_POS);                // 93F9  LDX $0664
    lda_imm(0xFF);                      // 93FC  LDA #$FF
    sta_absx(MANTRA_ENTRY);             // 93FE  STA $0600,X
    JMP(func_92DB_b12);                 // 9401  JMP $92DB
}

void func_93B4_b12() { ENTER(func_93B4_b12); body_93B4(0x93B4); }
void func_93BD_b12() { ENTER(func_93BD_b12); body_93B4(0x93BD); }

// ---------------------------------------------------------------------------
// $9405: one frame of input: cursor blink, grid cursor move and sprite;
// then the A button (sound $0E) gives the code under the grid cursor, the B
// button $81, both with the carry set; otherwise the carry is clear.
// ---------------------------------------------------------------------------
void func_9405_b12() {
    ENTER(func_9405_b12);
    JSR(func_92CA_b12);                 // 9405  JSR $92CA
    JSR(func_94C8_b12);                 // 9408  JSR $94C8
    JSR(func_954F_b12);                 // 940B  JSR $954F
    lda_zp(PAD1_PRESSED);               // 940E  LDA $19
    BPL(L_941C);                        // 9410  BPL $941C
    lda_imm(0x0E);                      // 9412  LDA #$0E
    JSR(func_D0E4);                     // 9414  JSR $D0E4
    JSR(func_9426_b12);                 // 9417  JSR $9426
    sec();                              // 941A  SEC
    RTS();                              // 941B  RTS
L_941C:
    and_imm(0x40);                      // 941C  AND #$40
    BEQ(L_9424);                        // 941E  BEQ $9424
    lda_imm(0x81);                      // 9420  LDA #$81
    sec();                              // 9422  SEC
    RTS();                              // 9423  RTS
L_9424:
    clc();                              // 9424  CLC
    RTS();                              // 9425  RTS
}

// $9426: the action code under the grid cursor; carry set when the cell is
// empty ($FF).
void func_9426_b12() {
    ENTER(func_9426_b12);
    lda_abs(PW_GRID_ROW);               // 9426  LDA $0663
    asl_acc();                          // 9429  ASL A
    adc_abs(PW_GRID_ROW);               // 942A  ADC $0663
    asl_acc();                          // 942D  ASL A
    asl_acc();                          // 942E  ASL A
    adc_abs(PW_GRID_ROW);               // 942F  ADC $0663
    adc_abs(PW_GRID_COL);               // 9432  ADC $0662
    tax();                              // 9435  TAX
    lda_absx(GRID_CODES);               // 9436  LDA $943C,X
    cmp_imm(0xFF);                      // 9439  CMP #$FF
    RTS();                              // 943B  RTS
    // table $943C: 78 bytes
}

// $948A: the D-pad directions to act on this frame: a new press at once,
// a held one again after 42 frames and then every 6 frames.
void func_948A_b12() {
    ENTER(func_948A_b12);
    lda_zp(PAD1_PRESSED);               // 948A  LDA $19
    and_imm(0x0F);                      // 948C  AND #$0F
    BEQ(L_9499);                        // 948E  BEQ $9499
    sta_abs(REPEAT_DIRS);               // 9490  STA $04C2
    ldx_imm(0x00);                      // 9493  LDX #$00
    stx_abs(REPEAT_COUNT);              // 9495  STX $04C3
    RTS();                              // 9498  RTS
L_9499:
    lda_zp(PAD1_HELD);                  // 9499  LDA $16
    and_imm(0x0F);                      // 949B  AND #$0F
    BEQ(L_94C1);                        // 949D  BEQ $94C1
    cmp_abs(REPEAT_DIRS);               // 949F  CMP $04C2
    BNE(L_94C1);                        // 94A2  BNE $94C1
    ldx_imm(0x2A);                      // 94A4  LDX #$2A     first repeat
    lda_abs(REPEAT_COUNT);              // 94A6  LDA $04C3
    BPL(L_94AD);                        // 94A9  BPL $94AD
    ldx_imm(0x86);                      // 94AB  LDX #$86     the repeats after it
L_94AD:
    inc_abs(REPEAT_COUNT);              // 94AD  INC $04C3
    cpx_abs(REPEAT_COUNT);              // 94B0  CPX $04C3
    BNE(L_94BE);                        // 94B3  BNE $94BE
    lda_imm(0x80);                      // 94B5  LDA #$80
    sta_abs(REPEAT_COUNT);              // 94B7  STA $04C3
    lda_abs(REPEAT_DIRS);               // 94BA  LDA $04C2
    RTS();                              // 94BD  RTS
L_94BE:
    lda_imm(0x00);                      // 94BE  LDA #$00
    RTS();                              // 94C0  RTS
L_94C1:
    ldx_imm(0x00);                      // 94C1  LDX #$00
    stx_abs(REPEAT_DIRS);               // 94C3  STX $04C2
    txa();                              // 94C6  TXA
    RTS();                              // 94C7  RTS
}

// $94C8: move the grid cursor by the first of Right, Left, Down, Up that
// acts this frame (sound $0B), wrapping, and on past empty cells.
void func_94C8_b12() {
    ENTER(func_94C8_b12);
    JSR(func_948A_b12);                 // 94C8  JSR $948A
    and_imm(0x0F);                      // 94CB  AND #$0F
    BNE(L_94D0);                        // 94CD  BNE $94D0
    RTS();                              // 94CF  RTS
L_94D0:
    JSR(func_9349_b12);                 // 94D0  JSR $9349
    lsr_acc();                          // 94D3  LSR A
    BCS(L_94F7);                        // 94D4  BCS $94F7    right
    lsr_acc();                          // 94D6  LSR A
    BCS(L_950C);                        // 94D7  BCS $950C    left
    lsr_acc();                          // 94D9  LSR A
    BCS(L_951C);                        // 94DA  BCS $951C    down
L_94DC:
    ldx_abs(PW_GRID_ROW);               // 94DC  LDX $0663
    dex();                              // 94DF  DEX
    BPL(L_94E7);                        // 94E0  BPL $94E7
    JSR(func_9539_b12);                 // 94E2  JSR $9539    up into row 5
    ldx_imm(0x05);                      // 94E5  LDX #$05
L_94E7:
    stx_abs(PW_GRID_ROW);               // 94E7  STX $0663
    cpx_imm(0x04);                      // 94EA  CPX #$04
    BNE(L_94F1);                        // 94EC  BNE $94F1
    JSR(func_9545_b12);                 // 94EE  JSR $9545    up out of row 5
L_94F1:
    JSR(func_9426_b12);                 // 94F1  JSR $9426
    BCS_BACK(L_94DC);                   // 94F4  BCS $94DC
    RTS();                              // 94F6  RTS
L_94F7:
    inc_abs(PW_GRID_COL);               // 94F7  INC $0662
    lda_abs(PW_GRID_COL);               // 94FA  LDA $0662
    cmp_imm(0x0D);                      // 94FD  CMP #$0D
    BCC(L_9506);                        // 94FF  BCC $9506
    lda_imm(0x00);                      // 9501  LDA #$00
    sta_abs(PW_GRID_COL);               // 9503  STA $0662
L_9506:
    JSR(func_9426_b12);                 // 9506  JSR $9426
    BCS_BACK(L_94F7);                   // 9509  BCS $94F7
    RTS();                              // 950B  RTS
L_950C:
    dec_abs(PW_GRID_COL);               // 950C  DEC $0662
    BPL(L_9516);                        // 950F  BPL $9516
    lda_imm(0x0C);                      // 9511  LDA #$0C
    sta_abs(PW_GRID_COL);               // 9513  STA $0662
L_9516:
    JSR(func_9426_b12);                 // 9516  JSR $9426
    BCS_BACK(L_950C);                   // 9519  BCS $950C
    RTS();                              // 951B  RTS
L_951C:
    ldx_abs(PW_GRID_ROW);               // 951C  LDX $0663
    inx();                              // 951F  INX
    cpx_imm(0x05);                      // 9520  CPX #$05
    BNE(L_9527);                        // 9522  BNE $9527
    JSR(func_9539_b12);                 // 9524  JSR $9539    down into row 5
L_9527:
    cpx_imm(0x06);                      // 9527  CPX #$06
    BNE(L_9530);                        // 9529  BNE $9530
    JSR(func_9545_b12);                 // 952B  JSR $9545    down out of row 5
    ldx_imm(0x00);                      // 952E  LDX #$00
L_9530:
    stx_abs(PW_GRID_ROW);               // 9530  STX $0663
    JSR(func_9426_b12);                 // 9533  JSR $9426
    BCS_BACK(L_951C);                   // 9536  BCS $951C
    RTS();                              // 9538  RTS
}

// $9539: the column on entering row 5: halved below 8. $9541 stores A as
// the column, $9544 is the return.
static void body_9539(uint16_t entry) {
    switch (entry) {
    case 0x9541: goto L_9541;
    case 0x9544: goto L_9544;
    default: break;
    }
    lda_abs(PW_GRID_COL);               // 9539  LDA $0662
    cmp_imm(0x08);                      // 953C  CMP #$08
    BCS(L_9544);                        // 953E  BCS $9544
    lsr_acc();                          // 9540  LSR A
L_9541:
    sta_abs(PW_GRID_COL);               // 9541  STA $0662
L_9544:
    RTS();                              // 9544  RTS
}

void func_9539_b12() { ENTER(func_9539_b12); body_9539(0x9539); }
void func_9541_b12() { ENTER(func_9541_b12); body_9539(0x9541); }
void func_9544_b12() { ENTER(func_9544_b12); body_9539(0x9544); }

// $9545: the column on leaving row 5: doubled below 4.
void func_9545_b12() {
    ENTER(func_9545_b12);
    lda_abs(PW_GRID_COL);               // 9545  LDA $0662
    cmp_imm(0x04);                      // 9548  CMP #$04
    BCS_OUT_BACK(0x9544);               // 954A  BCS $9544
    asl_acc();                          // 954C  ASL A
    BCC_OUT_BACK(0x9541);               // 954D  BCC $9541
    // The doubled column below 4 always leaves the carry clear; the code
    // would otherwise run on into the sprite routine.
    call_by_address(0x954F);
}

// $954F: the grid cursor sprite, metasprite $E4 at x $20 + 16 x column
// (32 x column in row 5), y $55 + 16 x row. Row 5 is told by its y ($A5);
// the carry is cleared before the x's ADC, because the last shift of a row
// 5 column from 8 on carries out of the byte. $956E-$956F stay unused.
void func_954F_b12() {
    ENTER(func_954F_b12);
    lda_abs(PW_GRID_ROW);               // 954F  LDA $0663
    asl_acc();                          // 9552  ASL A
    asl_acc();                          // 9553  ASL A
    asl_acc();                          // 9554  ASL A
    asl_acc();                          // 9555  ASL A
    adc_imm(0x55);                      // 9556  ADC #$55
    tay();                              // 9558  TAY
    lda_abs(PW_GRID_COL);               // 9559  LDA $0662
    cpy_imm(0x55 + 16 * 5);             // 955C  CPY #$A5
    BNE(L_9561);                        // 955E  BNE $9561
    asl_acc();                          // 9560  ASL A
L_9561:
    asl_acc();                          // 9561  ASL A
    asl_acc();                          // 9562  ASL A
    asl_acc();                          // 9563  ASL A
    asl_acc();                          // 9564  ASL A
    clc();                              // 9565  CLC
    adc_imm(0x20);                      // 9566  ADC #$20
    tax();                              // 9568  TAX
    lda_imm(0xE4);                      // 9569  LDA #$E4
    JMP(func_FCA7);                     // 956B  JMP $FCA7
}
