// Walking: knock-back, the walk step with its ground and air rules and the
// ladder alignment, the moves right and left with the wall snap and the room
// edges, the two speed presets and the acceleration.
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

// Fraction added to the speed per walking frame, by (title_index >> 2) & 3.
constexpr uint16_t WALK_ACCEL = 0xE2C4;

// ---------------------------------------------------------------------------
// $E153: knock-back: one move against the facing, the facing kept.
// ---------------------------------------------------------------------------
void func_E153() {
    ENTER(func_E153);
    lda_zp(PLAYER_STATE);               // E153  LDA $A4
    and_imm(0x40);                      // E155  AND #$40
    pha();                              // E157  PHA
    eor_imm(0x40);                      // E158  EOR #$40
    sta_zp(PLAYER_STATE);               // E15A  STA $A4
    JSR(func_E16B);                     // E15C  JSR $E16B
    pla();                              // E15F  PLA
    sta_zp(TMP0);                       // E160  STA $00
    lda_zp(PLAYER_STATE);               // E162  LDA $A4
    and_imm(0xBF);                      // E164  AND #$BF
    ora_zp(TMP0);                       // E166  ORA $00
    sta_zp(PLAYER_STATE);               // E168  STA $A4
    RTS();                              // E16A  RTS
}

// ---------------------------------------------------------------------------
// $E16B: one move in the facing direction (left: $E220; right: the right
// move of the walk step below). $E174: the walk step; $E17E enters at the
// test of player_state2 bit 7. The right move ends at $E21A (return after a
// wall snap) and $E21B (stop at the right edge).
// ---------------------------------------------------------------------------
static void body_E16B(uint16_t entry) {
    switch (entry) {
    case 0xE174: goto L_E174;
    case 0xE17E: goto L_E17E;
    case 0xE21A: goto L_E21A;
    case 0xE21B: goto L_E21B;
    default: break;
    }
    lda_zp(PLAYER_STATE);               // E16B  LDA $A4
    and_imm(0x40);                      // E16D  AND #$40
    BNE(L_E1CF);                        // E16F  BNE $E1CF
    JMP(func_E220);                     // E171  JMP $E220
L_E174:
    lda_zp(SCROLL_DIR);                 // E174  LDA $54
    BPL_OUT_BACK(0xE14F);               // E176  BPL $E14F
    lda_zp(PLAYER_STATE2);              // E178  LDA $A5
    and_imm(0x02);                      // E17A  AND #$02
    BNE_OUT_BACK(0xE153);               // E17C  BNE $E153
L_E17E:
    lda_zp(PLAYER_STATE2);              // E17E  LDA $A5
    BMI(L_E188);                        // E180  BMI $E188
    lda_zp(PLAYER_STATE);               // E182  LDA $A4
    and_imm(0x05);                      // E184  AND #$05
    BNE(L_E1B9);                        // E186  BNE $E1B9
L_E188:
    lda_zp(PLAYER_STATE);               // E188  LDA $A4
    BMI(L_E1C8);                        // E18A  BMI $E1C8
    lda_zp(PAD1_HELD);                  // E18C  LDA $16
    and_imm(0x03);                      // E18E  AND #$03
    BEQ(L_E19A);                        // E190  BEQ $E19A
    inc_zp(PLAYER_WALK_COUNT);          // E192  INC $A3
    lsr_acc();                          // E194  LSR A
    BCS(L_E1CF);                        // E195  BCS $E1CF
    JMP(func_E220);                     // E197  JMP $E220
L_E19A:
    lda_zp(PAD1_HELD);                  // E19A  LDA $16
    and_imm(0x0C);                      // E19C  AND #$0C
    BEQ(L_E1C8);                        // E19E  BEQ $E1C8
    lda_zp(PLAYER_X);                   // E1A0  LDA $9E
    and_imm(0x0F);                      // E1A2  AND #$0F
    BEQ(L_E1C8);                        // E1A4  BEQ $E1C8
    lda_zp(PLAYER_STATE);               // E1A6  LDA $A4
    and_imm(0x08);                      // E1A8  AND #$08
    BEQ(L_E1C8);                        // E1AA  BEQ $E1C8
    inc_zp(PLAYER_WALK_COUNT);          // E1AC  INC $A3
    lda_zp(PLAYER_X);                   // E1AE  LDA $9E
    and_imm(0x0F);                      // E1B0  AND #$0F
    cmp_imm(0x08);                      // E1B2  CMP #$08
    BCS(L_E1CF);                        // E1B4  BCS $E1CF
    JMP(func_E220);                     // E1B6  JMP $E220
L_E1B9:
    lda_zp(PLAYER_STATE);               // E1B9  LDA $A4
    and_imm(0x20);                      // E1BB  AND #$20
    BEQ_BACK(L_E19A);                   // E1BD  BEQ $E19A
    lda_zp(PLAYER_STATE);               // E1BF  LDA $A4
    and_imm(0x40);                      // E1C1  AND #$40
    BNE(L_E1CF);                        // E1C3  BNE $E1CF
    JMP(func_E220);                     // E1C5  JMP $E220
L_E1C8:
    lda_zp(PLAYER_STATE);               // E1C8  LDA $A4
    and_imm(0xDF);                      // E1CA  AND #$DF
    sta_zp(PLAYER_STATE);               // E1CC  STA $A4
    RTS();                              // E1CE  RTS
L_E1CF:
    lda_zp(PLAYER_STATE);               // E1CF  LDA $A4
    and_imm(0x20);                      // E1D1  AND #$20
    BNE(L_E1D8);                        // E1D3  BNE $E1D8
    JSR(func_E27F);                     // E1D5  JSR $E27F
L_E1D8:
    JSR(func_E291);                     // E1D8  JSR $E291
    lda_zp(PLAYER_STATE);               // E1DB  LDA $A4
    ora_imm(0x60);                      // E1DD  ORA #$60
    sta_zp(PLAYER_STATE);               // E1DF  STA $A4
    lda_abs(PLAYER_X_FRAC);             // E1E1  LDA $009D
    clc();                              // E1E4  CLC
    adc_zp(PLAYER_XSPEED);              // E1E5  ADC $A9
    sta_abs(PLAYER_X_FRAC);             // E1E7  STA $009D
    lda_zp(PLAYER_X);                   // E1EA  LDA $9E
    adc_zp(PLAYER_XSPEED + 1);          // E1EC  ADC $AA
    sta_abs(PLAYER_X);                  // E1EE  STA $009E
    ldx_imm(0x01);                      // E1F1  LDX #$01
    JSR(func_E6C8);                     // E1F3  JSR $E6C8
    BNE(L_E214);                        // E1F6  BNE $E214
    lda_zp(PLAYER_X);                   // E1F8  LDA $9E
    cmp_imm(0xF1);                      // E1FA  CMP #$F1
    BCC(L_E21A);                        // E1FC  BCC $E21A
    ldy_imm(0x01);                      // E1FE  LDY #$01
    JSR(func_E627);                     // E200  JSR $E627
    BEQ(L_E21B);                        // E203  BEQ $E21B
    sta_zp(MAP_SCREEN);                 // E205  STA $63
    ldx_imm(0x01);                      // E207  LDX #$01
    JSR(func_E8E9);                     // E209  JSR $E8E9
    inc_zp(PLAYER_X_HI);                // E20C  INC $9F
    lda_imm(0x00);                      // E20E  LDA #$00
    sta_abs(SCROLL_STEP);               // E210  STA $00B4
    RTS();                              // E213  RTS
L_E214:
    lda_zp(PLAYER_X);                   // E214  LDA $9E
    and_imm(0xF0);                      // E216  AND #$F0
    sta_zp(PLAYER_X);                   // E218  STA $9E
L_E21A:
    RTS();                              // E21A  RTS
L_E21B:
    lda_imm(0xF0);                      // E21B  LDA #$F0
    sta_zp(PLAYER_X);                   // E21D  STA $9E
    RTS();                              // E21F  RTS
}

void func_E16B() { ENTER(func_E16B); body_E16B(0xE16B); }
void func_E174() { ENTER(func_E174); body_E16B(0xE174); }
void func_E17E() { ENTER(func_E17E); body_E16B(0xE17E); }
void func_E21A() { ENTER(func_E21A); body_E16B(0xE21A); }
void func_E21B() { ENTER(func_E21B); body_E16B(0xE21B); }

// ---------------------------------------------------------------------------
// $E220: one step left; passing X 0 clamps to 0 and, with a left neighbour,
// starts the room scroll.
// ---------------------------------------------------------------------------
void func_E220() {
    ENTER(func_E220);
    lda_zp(PLAYER_STATE);               // E220  LDA $A4
    and_imm(0x20);                      // E222  AND #$20
    BNE(L_E229);                        // E224  BNE $E229
    JSR(func_E27F);                     // E226  JSR $E27F
L_E229:
    JSR(func_E291);                     // E229  JSR $E291
    lda_zp(PLAYER_STATE);               // E22C  LDA $A4
    and_imm(0xBF);                      // E22E  AND #$BF
    ora_imm(0x20);                      // E230  ORA #$20
    sta_zp(PLAYER_STATE);               // E232  STA $A4
    lda_zp(PLAYER_X_FRAC);              // E234  LDA $9D
    sec();                              // E236  SEC
    sbc_zp(PLAYER_XSPEED);              // E237  SBC $A9
    sta_zp(PLAYER_X_FRAC);              // E239  STA $9D
    lda_zp(PLAYER_X);                   // E23B  LDA $9E
    sbc_zp(PLAYER_XSPEED + 1);          // E23D  SBC $AA
    sta_zp(PLAYER_X);                   // E23F  STA $9E
    BCS(L_E247);                        // E241  BCS $E247
    lda_imm(0x00);                      // E243  LDA #$00
    sta_zp(PLAYER_X);                   // E245  STA $9E
L_E247:
    php();                              // E247  PHP
    ldx_imm(0x00);                      // E248  LDX #$00
    JSR(func_E6C8);                     // E24A  JSR $E6C8
    BEQ(L_E260);                        // E24D  BEQ $E260
    plp();                              // E24F  PLP
    lda_zp(PLAYER_X);                   // E250  LDA $9E
    and_imm(0x0F);                      // E252  AND #$0F
    BEQ(L_E25F);                        // E254  BEQ $E25F
    lda_zp(PLAYER_X);                   // E256  LDA $9E
    and_imm(0xF0);                      // E258  AND #$F0
    clc();                              // E25A  CLC
    adc_imm(0x10);                      // E25B  ADC #$10
    sta_zp(PLAYER_X);                   // E25D  STA $9E
L_E25F:
    RTS();                              // E25F  RTS
L_E260:
    plp();                              // E260  PLP
    BCS(L_E25F);                        // E261  BCS $E25F
    ldy_imm(0x00);                      // E263  LDY #$00
    JSR(func_E627);                     // E265  JSR $E627
    BEQ(L_E27A);                        // E268  BEQ $E27A
    sta_zp(MAP_SCREEN);                 // E26A  STA $63
    ldx_imm(0x00);                      // E26C  LDX #$00
    JSR(func_E8E9);                     // E26E  JSR $E8E9
    lda_imm(0x00);                      // E271  LDA #$00
    sta_abs(PLAYER_X);                  // E273  STA $009E
    sta_abs(SCROLL_STEP);               // E276  STA $00B4
    RTS();                              // E279  RTS
L_E27A:
    lda_imm(0x00);                      // E27A  LDA #$00
    sta_zp(PLAYER_X);                   // E27C  STA $9E
    RTS();                              // E27E  RTS
}

// $E27F / $E288: the walk speed $00C0 (A = 0) and the knock-back speed $0800
// (A = 8).
void func_E27F() {
    ENTER(func_E27F);
    lda_imm(0xC0);                      // E27F  LDA #$C0
    sta_zp(PLAYER_XSPEED);              // E281  STA $A9
    lda_imm(0x00);                      // E283  LDA #$00
    sta_zp(PLAYER_XSPEED + 1);          // E285  STA $AA
    RTS();                              // E287  RTS
}

void func_E288() {
    ENTER(func_E288);
    lda_imm(0x00);                      // E288  LDA #$00
    sta_zp(PLAYER_XSPEED);              // E28A  STA $A9
    lda_imm(0x08);                      // E28C  LDA #$08
    sta_zp(PLAYER_XSPEED + 1);          // E28E  STA $AA
    RTS();                              // E290  RTS
}

// ---------------------------------------------------------------------------
// $E291: the speed of this frame's move: knock-back, ladder alignment, or one
// acceleration step while below $0180.
// ---------------------------------------------------------------------------
void func_E291() {
    ENTER(func_E291);
    lda_zp(PLAYER_STATE2);              // E291  LDA $A5
    and_imm(0x02);                      // E293  AND #$02
    BNE_OUT_BACK(0xE288);               // E295  BNE $E288
    lda_zp(PAD1_HELD);                  // E297  LDA $16
    and_imm(0x0C);                      // E299  AND #$0C
    BEQ(L_E2A3);                        // E29B  BEQ $E2A3
    lda_zp(PLAYER_STATE);               // E29D  LDA $A4
    and_imm(0x08);                      // E29F  AND #$08
    BNE_OUT_BACK(0xE27F);               // E2A1  BNE $E27F
L_E2A3:
    lda_zp(PLAYER_XSPEED);              // E2A3  LDA $A9
    cmp_imm(0x80);                      // E2A5  CMP #$80
    lda_zp(PLAYER_XSPEED + 1);          // E2A7  LDA $AA
    sbc_imm(0x01);                      // E2A9  SBC #$01
    BCS(L_E2C3);                        // E2AB  BCS $E2C3
    lda_abs(TITLE_INDEX);               // E2AD  LDA $0437
    lsr_acc();                          // E2B0  LSR A
    lsr_acc();                          // E2B1  LSR A
    and_imm(0x03);                      // E2B2  AND #$03
    tax();                              // E2B4  TAX
    lda_zp(PLAYER_XSPEED);              // E2B5  LDA $A9
    clc();                              // E2B7  CLC
    adc_absx(WALK_ACCEL);               // E2B8  ADC $E2C4,X
    sta_zp(PLAYER_XSPEED);              // E2BB  STA $A9
    lda_zp(PLAYER_XSPEED + 1);          // E2BD  LDA $AA
    adc_imm(0x00);                      // E2BF  ADC #$00
    sta_zp(PLAYER_XSPEED + 1);          // E2C1  STA $AA
L_E2C3:
    RTS();                              // E2C3  RTS
}
