// Metasprite renderer, bank 15 $F057-$F23C.
//
// A metasprite is a grid of 8 x 8 cells in bank 7: header byte 0 holds the
// columns minus 1 (bits 0-3) and the rows minus 1 (bits 4-7), bytes 1 and 2
// the signed X and Y offsets of the grid from the anchor, byte 3 the mirror
// axis; the cell data follows, row by row, each cell either $FF (empty) or a
// tile number and an attribute byte. The set-0 routine $F057 runs on into
// the renderer $F072, which places the cells around sprite_x/sprite_y (the
// Y origin lowered by $20 for the status bar), drops the cells off the
// screen, takes slots from $F228 in the order 0, 32, 1, 33, ... and at the
// end pulls the caller's bank, maps it and clears sprite_tile_add and
// sprite_behind_mask. A draw with sprite_attr bit 6 set takes the mirrored
// loop $F181, which walks each row from the right-hand column.
//
// Bank 15 tables: behind-mask bytes at $F224 (unmirrored, by column AND 1)
// and $F226 (mirrored), the column and row pixel offsets at $F23D.
//
// RAM: $00/$01 cell X and Y (then attribute), $02/$03 pointer table (then
// header byte 3), $04/$05 mirror width and shift sign, $0C scroll_x, $1C
// oam_flip, $25 oam_slot, $26 sprite_behind_mask, $27/$28 anchor, $29
// sprite_attr, $33 sprite_tile_add, $39 oam_full, $3A-$43 the draw's work
// bytes (below), $0700 the sprite buffer.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

namespace {

constexpr uint16_t SET0_WORD = 0x8006;          // bank 7: pointer table of set 0
constexpr uint16_t BEHIND_MASK_TABLE = 0xF224;  // 2 bytes unmirrored, 2 mirrored
constexpr uint16_t BEHIND_MASK_MIRRORED = 0xF226;
constexpr uint16_t CELL_OFFSET_TABLE = 0xF23D;  // 16 bytes

// The draw's work bytes.
constexpr uint8_t MSR_DATA = MSR_WORK;              // $3A/$3B cell data address
constexpr uint8_t MSR_X_LO = MSR_WORK + 2;          // $3C
constexpr uint8_t MSR_Y_LO = MSR_WORK + 3;          // $3D
constexpr uint8_t MSR_X_HI = MSR_WORK + 4;          // $3E
constexpr uint8_t MSR_Y_HI = MSR_WORK + 5;          // $3F
constexpr uint8_t MSR_COLS = MSR_WORK + 6;          // $40 columns - 1, countdown
constexpr uint8_t MSR_ROWS = MSR_WORK + 7;          // $41 rows - 1, countdown
constexpr uint8_t MSR_COL = MSR_WORK + 8;           // $42 column index
constexpr uint8_t MSR_ROW = MSR_WORK + 9;           // $43 row index

}  // namespace

// JMP back to a label of this body; an entry that starts below the label
// leaves through the dispatcher, as a separately translated entry would.
#define JMP_BACK_ENTRY(inside, label, addr) \
    do {                                    \
        if (inside) JMP_LOCAL(label);       \
        JMP_ADDR(addr);                     \
    } while (0)

// ---------------------------------------------------------------------------
// $F057: set 0 (A = metasprite number), then the renderer $F072 with its
// unmirrored loop and the exit $F175. Entries: the set-0 steps at $F058,
// $F05B, $F05C, $F063, $F064, $F06E; the renderer's instructions listed in
// the switch.
// ---------------------------------------------------------------------------
static void body_F057(uint16_t entry) {
    switch (entry) {
    case 0xF058: goto L_F058;
    case 0xF05B: goto L_F05B;
    case 0xF05C: goto L_F05C;
    case 0xF063: goto L_F063;
    case 0xF064: goto L_F064;
    case 0xF06E: goto L_F06E;
    case 0xF072: goto L_F072;
    case 0xF088: goto L_F088;
    case 0xF089: goto L_F089;
    case 0xF08A: goto L_F08A;
    case 0xF08B: goto L_F08B;
    case 0xF091: goto L_F091;
    case 0xF0A3: goto L_F0A3;
    case 0xF0A8: goto L_F0A8;
    case 0xF0AA: goto L_F0AA;
    case 0xF0AD: goto L_F0AD;
    case 0xF0B8: goto L_F0B8;
    case 0xF0BA: goto L_F0BA;
    case 0xF0C7: goto L_F0C7;
    case 0xF0C9: goto L_F0C9;
    case 0xF0CB: goto L_F0CB;
    case 0xF0D0: goto L_F0D0;
    case 0xF0D7: goto L_F0D7;
    case 0xF0E5: goto L_F0E5;
    case 0xF0E7: goto L_F0E7;
    case 0xF0F0: goto L_F0F0;
    case 0xF0F1: goto L_F0F1;
    case 0xF0F3: goto L_F0F3;
    case 0xF0F4: goto L_F0F4;
    case 0xF0F8: goto L_F0F8;
    case 0xF0FC: goto L_F0FC;
    case 0xF0FE: goto L_F0FE;
    case 0xF100: goto L_F100;
    case 0xF111: goto L_F111;
    case 0xF14D: goto L_F14D;
    case 0xF175: goto L_F175;
    case 0xF176: goto L_F176;
    default: break;
    }
    tay();                              // F057  TAY
L_F058:
    lda_abs(CURRENT_PRG_BANK);          // F058  LDA $0100
L_F05B:
    pha();                              // F05B  PHA          the caller's bank
L_F05C:
    ldx_imm(0x07);                      // F05C  LDX #$07
    JSR(func_CC1A);                     // F05E  JSR $CC1A
    tya();                              // F061  TYA
    asl_acc();                          // F062  ASL A
L_F063:
    tay();                              // F063  TAY
L_F064:
    php();                              // F064  PHP
    lda_abs(SET0_WORD);                 // F065  LDA $8006
    sta_zp(PTR0);                       // F068  STA $02
    lda_abs(SET0_WORD + 1);             // F06A  LDA $8007
    plp();                              // F06D  PLP          carry of the doubling
L_F06E:
    adc_imm(0x80);                      // F06E  ADC #$80
    sta_zp(PTR0 + 1);                   // F070  STA $03
L_F072:
    lda_indy(PTR0);                     // F072  LDA ($02),Y  record address
    sta_zp(MSR_DATA);                   // F074  STA $3A
    iny();                              // F076  INY
    lda_indy(PTR0);                     // F077  LDA ($02),Y
    adc_imm(0x80);                      // F079  ADC #$80
    sta_zp(MSR_DATA + 1);               // F07B  STA $3B
    ldy_imm(0x00);                      // F07D  LDY #$00
    lda_indy(MSR_DATA);                 // F07F  LDA ($3A),Y  header byte 0
    and_imm(0x0F);                      // F081  AND #$0F
    sta_zp(MSR_COLS);                   // F083  STA $40
    lda_indy(MSR_DATA);                 // F085  LDA ($3A),Y
    lsr_acc();                          // F087  LSR A
L_F088:
    lsr_acc();                          // F088  LSR A
L_F089:
    lsr_acc();                          // F089  LSR A
L_F08A:
    lsr_acc();                          // F08A  LSR A
L_F08B:
    sta_zp(MSR_ROWS);                   // F08B  STA $41
    lda_imm(0x00);                      // F08D  LDA #$00
    sta_zp(MSR_X_HI);                   // F08F  STA $3E
L_F091:
    sta_zp(MSR_Y_HI);                   // F091  STA $3F
    iny();                              // F093  INY
    lda_indy(MSR_DATA);                 // F094  LDA ($3A),Y  X offset
    BPL(L_F09A);                        // F096  BPL $F09A
    dec_zp(MSR_X_HI);                   // F098  DEC $3E
L_F09A:
    clc();                              // F09A  CLC
    adc_zp(SPRITE_X);                   // F09B  ADC $27
    sta_zp(MSR_X_LO);                   // F09D  STA $3C
    lda_imm(0x00);                      // F09F  LDA #$00
    adc_zp(MSR_X_HI);                   // F0A1  ADC $3E
L_F0A3:
    sta_zp(MSR_X_HI);                   // F0A3  STA $3E
    lda_zp(MSR_X_LO);                   // F0A5  LDA $3C
    sec();                              // F0A7  SEC
L_F0A8:
    sbc_zp(SCROLL_X);                   // F0A8  SBC $0C      borrow dropped
L_F0AA:
    sta_zp(MSR_X_LO);                   // F0AA  STA $3C
    iny();                              // F0AC  INY
L_F0AD:
    lda_indy(MSR_DATA);                 // F0AD  LDA ($3A),Y  Y offset
    BPL(L_F0B3);                        // F0AF  BPL $F0B3
    dec_zp(MSR_Y_HI);                   // F0B1  DEC $3F
L_F0B3:
    clc();                              // F0B3  CLC
    adc_zp(SPRITE_Y);                   // F0B4  ADC $28
    sta_zp(MSR_Y_LO);                   // F0B6  STA $3D
L_F0B8:
    lda_imm(0x00);                      // F0B8  LDA #$00
L_F0BA:
    adc_zp(MSR_Y_HI);                   // F0BA  ADC $3F
    sta_zp(MSR_Y_HI);                   // F0BC  STA $3F
    lda_zp(MSR_Y_LO);                   // F0BE  LDA $3D
    clc();                              // F0C0  CLC
    adc_imm(0x20);                      // F0C1  ADC #$20     below the status bar
    sta_zp(MSR_Y_LO);                   // F0C3  STA $3D
    lda_zp(MSR_Y_HI);                   // F0C5  LDA $3F
L_F0C7:
    adc_imm(0x00);                      // F0C7  ADC #$00
L_F0C9:
    sta_zp(MSR_Y_HI);                   // F0C9  STA $3F
L_F0CB:
    iny();                              // F0CB  INY
    lda_indy(MSR_DATA);                 // F0CC  LDA ($3A),Y  mirror axis
    sta_zp(PTR0);                       // F0CE  STA $02
L_F0D0:
    lda_zp(MSR_DATA);                   // F0D0  LDA $3A
    clc();                              // F0D2  CLC
    adc_imm(0x04);                      // F0D3  ADC #$04     cell data
    sta_zp(MSR_DATA);                   // F0D5  STA $3A
L_F0D7:
    lda_zp(MSR_DATA + 1);               // F0D7  LDA $3B
    adc_imm(0x00);                      // F0D9  ADC #$00
    sta_zp(MSR_DATA + 1);               // F0DB  STA $3B
    lda_abs(SPRITE_ATTR);               // F0DD  LDA $0029
    and_imm(0xC0);                      // F0E0  AND #$C0
    sta_abs(SPRITE_ATTR);               // F0E2  STA $0029
L_F0E5:
    and_imm(0x40);                      // F0E5  AND #$40
L_F0E7:
    BEQ(L_F0EC);                        // F0E7  BEQ $F0EC
    JMP(func_F181);                     // F0E9  JMP $F181    mirrored
L_F0EC:
    lda_imm(0x00);                      // F0EC  LDA #$00
    sta_zp(MSR_ROW);                    // F0EE  STA $43
L_F0F0:
    tay();                              // F0F0  TAY
L_F0F1:
    lda_zp(MSR_COLS);                   // F0F1  LDA $40      row start
L_F0F3:
    pha();                              // F0F3  PHA
L_F0F4:
    lda_imm(0x00);                      // F0F4  LDA #$00
    sta_zp(MSR_COL);                    // F0F6  STA $42
L_F0F8:
    lda_indy(MSR_DATA);                 // F0F8  LDA ($3A),Y  cell
    cmp_imm(0xFF);                      // F0FA  CMP #$FF
L_F0FC:
    BEQ(L_F162);                        // F0FC  BEQ $F162    empty
L_F0FE:
    lda_zp(OAM_FULL);                   // F0FE  LDA $39
L_F100:
    BNE(L_F161);                        // F100  BNE $F161
    ldx_zp(MSR_COL);                    // F102  LDX $42
    lda_zp(MSR_X_LO);                   // F104  LDA $3C
    adc_absx(CELL_OFFSET_TABLE);        // F106  ADC $F23D,X
    sta_zp(TMP0);                       // F109  STA $00
    lda_zp(MSR_X_HI);                   // F10B  LDA $3E
    adc_imm(0x00);                      // F10D  ADC #$00
    BNE(L_F161);                        // F10F  BNE $F161    off the screen
L_F111:
    ldx_zp(MSR_ROW);                    // F111  LDX $43
    lda_zp(MSR_Y_LO);                   // F113  LDA $3D
    adc_absx(CELL_OFFSET_TABLE);        // F115  ADC $F23D,X
    sta_zp(TMP1);                       // F118  STA $01
    lda_zp(MSR_Y_HI);                   // F11A  LDA $3F
    adc_imm(0x00);                      // F11C  ADC #$00
    BNE(L_F161);                        // F11E  BNE $F161
    tya();                              // F120  TYA
    pha();                              // F121  PHA
    lda_zp(OAM_SLOT);                   // F122  LDA $25
    asl_acc();                          // F124  ASL A
    asl_acc();                          // F125  ASL A
    eor_zp(OAM_FLIP);                   // F126  EOR $1C
    tax();                              // F128  TAX
    lda_zp(TMP1);                       // F129  LDA $01
    sta_absx(OAM_SHADOW);               // F12B  STA $0700,X  Y
    inx();                              // F12E  INX
    lda_indy(MSR_DATA);                 // F12F  LDA ($3A),Y
    clc();                              // F131  CLC
    adc_zp(SPRITE_TILE_ADD);            // F132  ADC $33
    sta_absx(OAM_SHADOW);               // F134  STA $0700,X  tile
    inx();                              // F137  INX
    iny();                              // F138  INY
    lda_indy(MSR_DATA);                 // F139  LDA ($3A),Y
    eor_zp(SPRITE_ATTR);                // F13B  EOR $29
    sta_zp(TMP1);                       // F13D  STA $01
    lda_zp(MSR_COL);                    // F13F  LDA $42
    and_imm(0x01);                      // F141  AND #$01
    tay();                              // F143  TAY
    lda_absy(BEHIND_MASK_TABLE);        // F144  LDA $F224,Y
    and_zp(SPRITE_BEHIND_MASK);         // F147  AND $26
    BEQ(L_F151);                        // F149  BEQ $F151
    lda_zp(TMP1);                       // F14B  LDA $01
L_F14D:
    ora_imm(0x20);                      // F14D  ORA #$20     behind
    sta_zp(TMP1);                       // F14F  STA $01
L_F151:
    lda_zp(TMP1);                       // F151  LDA $01
    sta_absx(OAM_SHADOW);               // F153  STA $0700,X  attribute
    inx();                              // F156  INX
    lda_zp(TMP0);                       // F157  LDA $00
    sta_absx(OAM_SHADOW);               // F159  STA $0700,X  X
    JSR(func_F228);                     // F15C  JSR $F228
    pla();                              // F15F  PLA
    tay();                              // F160  TAY
L_F161:
    iny();                              // F161  INY
L_F162:
    iny();                              // F162  INY
    inc_zp(MSR_COL);                    // F163  INC $42
    dec_zp(MSR_COLS);                   // F165  DEC $40
    BPL_BACK_ENTRY(entry <= 0xF0F8, L_F0F8, 0xF0F8);  // F167  BPL $F0F8
    pla();                              // F169  PLA
    sta_zp(MSR_COLS);                   // F16A  STA $40
    inc_zp(MSR_ROW);                    // F16C  INC $43
    dec_zp(MSR_ROWS);                   // F16E  DEC $41
    BMI(L_F175);                        // F170  BMI $F175
    JMP_BACK_ENTRY(entry <= 0xF0F1, L_F0F1, 0xF0F1);  // F172  JMP $F0F1
L_F175:
    pla();                              // F175  PLA          the caller's bank
L_F176:
    tax();                              // F176  TAX
    JSR(func_CC1A);                     // F177  JSR $CC1A
    lda_imm(0x00);                      // F17A  LDA #$00
    sta_zp(SPRITE_TILE_ADD);            // F17C  STA $33
    sta_zp(SPRITE_BEHIND_MASK);         // F17E  STA $26
    RTS();                              // F180  RTS
}

void func_F057() { ENTER(func_F057); body_F057(0xF057); }
void func_F058() { ENTER(func_F058); body_F057(0xF058); }
void func_F05B() { ENTER(func_F05B); body_F057(0xF05B); }
void func_F05C() { ENTER(func_F05C); body_F057(0xF05C); }
void func_F063() { ENTER(func_F063); body_F057(0xF063); }
void func_F064() { ENTER(func_F064); body_F057(0xF064); }
void func_F06E() { ENTER(func_F06E); body_F057(0xF06E); }
void func_F072() { ENTER(func_F072); body_F057(0xF072); }
void func_F088() { ENTER(func_F088); body_F057(0xF088); }
void func_F089() { ENTER(func_F089); body_F057(0xF089); }
void func_F08A() { ENTER(func_F08A); body_F057(0xF08A); }
void func_F08B() { ENTER(func_F08B); body_F057(0xF08B); }
void func_F091() { ENTER(func_F091); body_F057(0xF091); }
void func_F0A3() { ENTER(func_F0A3); body_F057(0xF0A3); }
void func_F0A8() { ENTER(func_F0A8); body_F057(0xF0A8); }
void func_F0AA() { ENTER(func_F0AA); body_F057(0xF0AA); }
void func_F0AD() { ENTER(func_F0AD); body_F057(0xF0AD); }
void func_F0B8() { ENTER(func_F0B8); body_F057(0xF0B8); }
void func_F0BA() { ENTER(func_F0BA); body_F057(0xF0BA); }
void func_F0C7() { ENTER(func_F0C7); body_F057(0xF0C7); }
void func_F0C9() { ENTER(func_F0C9); body_F057(0xF0C9); }
void func_F0CB() { ENTER(func_F0CB); body_F057(0xF0CB); }
void func_F0D0() { ENTER(func_F0D0); body_F057(0xF0D0); }
void func_F0D7() { ENTER(func_F0D7); body_F057(0xF0D7); }
void func_F0E5() { ENTER(func_F0E5); body_F057(0xF0E5); }
void func_F0E7() { ENTER(func_F0E7); body_F057(0xF0E7); }
void func_F0F0() { ENTER(func_F0F0); body_F057(0xF0F0); }
void func_F0F1() { ENTER(func_F0F1); body_F057(0xF0F1); }
void func_F0F3() { ENTER(func_F0F3); body_F057(0xF0F3); }
void func_F0F4() { ENTER(func_F0F4); body_F057(0xF0F4); }
void func_F0F8() { ENTER(func_F0F8); body_F057(0xF0F8); }
void func_F0FC() { ENTER(func_F0FC); body_F057(0xF0FC); }
void func_F0FE() { ENTER(func_F0FE); body_F057(0xF0FE); }
void func_F100() { ENTER(func_F100); body_F057(0xF100); }
void func_F111() { ENTER(func_F111); body_F057(0xF111); }
void func_F14D() { ENTER(func_F14D); body_F057(0xF14D); }
void func_F175() { ENTER(func_F175); body_F057(0xF175); }
void func_F176() { ENTER(func_F176); body_F057(0xF176); }

// ---------------------------------------------------------------------------
// $F181: the mirrored draw. The origin moves by 2 x byte 3 - 8 x columns
// (sign-extended); each row is walked from the right-hand column; the
// behind-mask bytes come from $F226. Entries at the row start $F1A8, the
// cell step $F1AC, $F1C9, $F1D0 and $F1F1.
// ---------------------------------------------------------------------------
static void body_F181(uint16_t entry) {
    switch (entry) {
    case 0xF1A8: goto L_F1A8;
    case 0xF1AC: goto L_F1AC;
    case 0xF1C9: goto L_F1C9;
    case 0xF1D0: goto L_F1D0;
    case 0xF1F1: goto L_F1F1;
    default: break;
    }
    lda_imm(0x00);                      // F181  LDA #$00
    sta_zp(PTR1 + 1);                   // F183  STA $05
    lda_zp(MSR_COLS);                   // F185  LDA $40
    clc();                              // F187  CLC
    adc_imm(0x01);                      // F188  ADC #$01
    asl_acc();                          // F18A  ASL A
    asl_acc();                          // F18B  ASL A
    asl_acc();                          // F18C  ASL A
    sta_zp(PTR1);                       // F18D  STA $04      8 x columns
    lda_zp(PTR0);                       // F18F  LDA $02      mirror axis
    asl_acc();                          // F191  ASL A
    sec();                              // F192  SEC
    sbc_zp(PTR1);                       // F193  SBC $04
    BPL(L_F199);                        // F195  BPL $F199
    dec_zp(PTR1 + 1);                   // F197  DEC $05
L_F199:
    clc();                              // F199  CLC
    adc_zp(MSR_X_LO);                   // F19A  ADC $3C
    sta_zp(MSR_X_LO);                   // F19C  STA $3C
    lda_zp(PTR1 + 1);                   // F19E  LDA $05
    adc_zp(MSR_X_HI);                   // F1A0  ADC $3E
    sta_zp(MSR_X_HI);                   // F1A2  STA $3E
    ldy_imm(0x00);                      // F1A4  LDY #$00
    sty_zp(MSR_ROW);                    // F1A6  STY $43
L_F1A8:
    lda_zp(MSR_COLS);                   // F1A8  LDA $40      row start
    sta_zp(MSR_COL);                    // F1AA  STA $42
L_F1AC:
    lda_indy(MSR_DATA);                 // F1AC  LDA ($3A),Y  cell
    cmp_imm(0xFF);                      // F1AE  CMP #$FF
    BEQ(L_F216);                        // F1B0  BEQ $F216    empty
    lda_zp(OAM_FULL);                   // F1B2  LDA $39
    BNE(L_F215);                        // F1B4  BNE $F215
    ldx_zp(MSR_COL);                    // F1B6  LDX $42
    lda_zp(MSR_X_LO);                   // F1B8  LDA $3C
    adc_absx(CELL_OFFSET_TABLE);        // F1BA  ADC $F23D,X
    sta_zp(TMP0);                       // F1BD  STA $00
    lda_zp(MSR_X_HI);                   // F1BF  LDA $3E
    adc_imm(0x00);                      // F1C1  ADC #$00
    BNE(L_F215);                        // F1C3  BNE $F215    off the screen
    ldx_zp(MSR_ROW);                    // F1C5  LDX $43
    lda_zp(MSR_Y_LO);                   // F1C7  LDA $3D
L_F1C9:
    adc_absx(CELL_OFFSET_TABLE);        // F1C9  ADC $F23D,X
    sta_zp(TMP1);                       // F1CC  STA $01
    lda_zp(MSR_Y_HI);                   // F1CE  LDA $3F
L_F1D0:
    adc_imm(0x00);                      // F1D0  ADC #$00
    BNE(L_F215);                        // F1D2  BNE $F215
    tya();                              // F1D4  TYA
    pha();                              // F1D5  PHA
    lda_zp(OAM_SLOT);                   // F1D6  LDA $25
    asl_acc();                          // F1D8  ASL A
    asl_acc();                          // F1D9  ASL A
    eor_zp(OAM_FLIP);                   // F1DA  EOR $1C
    tax();                              // F1DC  TAX
    lda_zp(TMP1);                       // F1DD  LDA $01
    sta_absx(OAM_SHADOW);               // F1DF  STA $0700,X  Y
    inx();                              // F1E2  INX
    lda_indy(MSR_DATA);                 // F1E3  LDA ($3A),Y
    clc();                              // F1E5  CLC
    adc_zp(SPRITE_TILE_ADD);            // F1E6  ADC $33
    sta_absx(OAM_SHADOW);               // F1E8  STA $0700,X  tile
    inx();                              // F1EB  INX
    iny();                              // F1EC  INY
    lda_indy(MSR_DATA);                 // F1ED  LDA ($3A),Y
    eor_zp(SPRITE_ATTR);                // F1EF  EOR $29
L_F1F1:
    sta_zp(TMP1);                       // F1F1  STA $01
    lda_zp(MSR_COL);                    // F1F3  LDA $42
    and_imm(0x01);                      // F1F5  AND #$01
    tay();                              // F1F7  TAY
    lda_absy(BEHIND_MASK_MIRRORED);     // F1F8  LDA $F226,Y
    and_zp(SPRITE_BEHIND_MASK);         // F1FB  AND $26
    BEQ(L_F205);                        // F1FD  BEQ $F205
    lda_zp(TMP1);                       // F1FF  LDA $01
    ora_imm(0x20);                      // F201  ORA #$20     behind
    sta_zp(TMP1);                       // F203  STA $01
L_F205:
    lda_zp(TMP1);                       // F205  LDA $01
    sta_absx(OAM_SHADOW);               // F207  STA $0700,X  attribute
    inx();                              // F20A  INX
    lda_zp(TMP0);                       // F20B  LDA $00
    sta_absx(OAM_SHADOW);               // F20D  STA $0700,X  X
    JSR(func_F228);                     // F210  JSR $F228
    pla();                              // F213  PLA
    tay();                              // F214  TAY
L_F215:
    iny();                              // F215  INY
L_F216:
    iny();                              // F216  INY
    dec_zp(MSR_COL);                    // F217  DEC $42
    BPL_BACK_ENTRY(entry <= 0xF1AC, L_F1AC, 0xF1AC);  // F219  BPL $F1AC
    inc_zp(MSR_ROW);                    // F21B  INC $43
    dec_zp(MSR_ROWS);                   // F21D  DEC $41
    BPL_BACK_ENTRY(entry <= 0xF1A8, L_F1A8, 0xF1A8);  // F21F  BPL $F1A8
    JMP(func_F175);                     // F221  JMP $F175
}

void func_F181() { ENTER(func_F181); body_F181(0xF181); }
void func_F1A8() { ENTER(func_F1A8); body_F181(0xF1A8); }
void func_F1AC() { ENTER(func_F1AC); body_F181(0xF1AC); }
void func_F1C9() { ENTER(func_F1C9); body_F181(0xF1C9); }
void func_F1D0() { ENTER(func_F1D0); body_F181(0xF1D0); }
void func_F1F1() { ENTER(func_F1F1); body_F181(0xF1F1); }

// $F224-$F227: the behind-mask bytes (cartridge data).

// ---------------------------------------------------------------------------
// $F228: the next slot. Slots alternate between the halves of the buffer
// (s, s + 32, s + 1, ...); oam_full counts once the second half is used up.
// ---------------------------------------------------------------------------
void func_F228() {
    ENTER(func_F228);
    lda_zp(OAM_SLOT);                   // F228  LDA $25
    eor_imm(0x20);                      // F22A  EOR #$20
    sta_zp(OAM_SLOT);                   // F22C  STA $25
    and_imm(0x20);                      // F22E  AND #$20
    BNE(L_F23C);                        // F230  BNE $F23C
    inc_zp(OAM_SLOT);                   // F232  INC $25
    lda_zp(OAM_SLOT);                   // F234  LDA $25
    cmp_imm(0x20);                      // F236  CMP #$20
    BCC(L_F23C);                        // F238  BCC $F23C
    inc_zp(OAM_FULL);                   // F23A  INC $39
L_F23C:
    RTS();                              // F23C  RTS
}

// $F23D-$F24C: the cell offsets (cartridge data).
