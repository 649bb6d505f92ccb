// The player's frame: the Select menu, the Start pause, the player's part of
// a room scroll, the reset of the movement state, the frame update that runs
// the movement steps and the terrain effects, the hurt countdown and the
// attack timer.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/far_call.h"
#include "runtime/translate.h"

// Phase lengths of an attack, by attack_phase (3 bytes, cartridge data).
constexpr uint16_t ATTACK_PHASE_LEN = 0xE150;

// ---------------------------------------------------------------------------
// $E016: Select opens the in-game menu (bank 12), except in room 0 of area 0.
// $E020 enters at the Select test, $E02A is the return.
// ---------------------------------------------------------------------------
static void body_E016(uint16_t entry) {
    if (entry == 0xE020) goto L_E020;
    if (entry == 0xE02A) goto L_E02A;
    lda_zp(MAP_AREA);                   // E016  LDA $24
    BNE(L_E01E);                        // E018  BNE $E01E
    lda_zp(MAP_SCREEN);                 // E01A  LDA $63
    BEQ(L_E02A);                        // E01C  BEQ $E02A
L_E01E:
    lda_zp(PAD1_PRESSED);               // E01E  LDA $19
L_E020:
    and_imm(0x20);                      // E020  AND #$20
    BEQ(L_E02A);                        // E022  BEQ $E02A
    FAR_CALL(12, func_8A93_b12);        // E024  JSR $F859 .db 12 .dw $8A92
L_E02A:
    RTS();                              // E02A  RTS
}

void func_E016() { ENTER(func_E016); body_E016(0xE016); }
void func_E020() { ENTER(func_E020); body_E016(0xE020); }
void func_E02A() { ENTER(func_E02A); body_E016(0xE02A); }

// ---------------------------------------------------------------------------
// $E02B: Start pauses; one frame wait and one sprite-order swap per paused
// frame until Start is pressed again. pause_flag is 0 whenever no pause runs,
// so the increment makes it 1; the swap leaves Y = 0 for the final store.
// ---------------------------------------------------------------------------
void func_E02B() {
    ENTER(func_E02B);
    lda_zp(PAD1_PRESSED);               // E02B  LDA $19
    and_imm(0x10);                      // E02D  AND #$10
    BEQ_OUT_BACK(0xE02A);               // E02F  BEQ $E02A
    inc_abs(PAUSE_FLAG);                // E031  INC $0120
L_E034:
    JSR(func_CA25);                     // E034  JSR $CA25
    ldx_imm(0x04);                      // E037  LDX #$04
    ldy_imm(0x84);                      // E039  LDY #$84
    JSR(func_CBA8);                     // E03B  JSR $CBA8
    lda_zp(PAD1_PRESSED);               // E03E  LDA $19
    and_imm(0x10);                      // E040  AND #$10
    BEQ_BACK(L_E034);                   // E042  BEQ $E034
    sty_abs(PAUSE_FLAG);                // E044  STY $0120
    RTS();                              // E047  RTS
}

// ---------------------------------------------------------------------------
// $E048: one frame of a room scroll for the player.
// ---------------------------------------------------------------------------
void func_E048() {
    ENTER(func_E048);
    lda_zp(PAD1_PREV);                  // E048  LDA $18
    sta_zp(PAD1_HELD);                  // E04A  STA $16
    JSR(func_E06A);                     // E04C  JSR $E06A
    inc_zp(SCROLL_STEP);                // E04F  INC $B4
    RTS();                              // E051  RTS
}

// $E052: left scroll: the first four frames carry the player 4 px left.
void func_E052() {
    ENTER(func_E052);
    lda_zp(SCROLL_STEP);                // E052  LDA $B4
    cmp_imm(0x04);                      // E054  CMP #$04
    BCS(L_E065);                        // E056  BCS $E065
    lda_zp(PLAYER_X);                   // E058  LDA $9E
    sec();                              // E05A  SEC
    sbc_imm(0x04);                      // E05B  SBC #$04
    sta_zp(PLAYER_X);                   // E05D  STA $9E
    lda_zp(PLAYER_X_HI);                // E05F  LDA $9F
    sbc_imm(0x00);                      // E061  SBC #$00
    sta_zp(PLAYER_X_HI);                // E063  STA $9F
L_E065:
    lda_zp(PLAYER_X);                   // E065  LDA $9E
    sta_zp(PLAYER_SPR_X);               // E067  STA $B2
    RTS();                              // E069  RTS
}

// ---------------------------------------------------------------------------
// $E06A: by scroll_dir: left ($E052), right, up, down (any other value).
// Entries $E085 (up, A = scroll_step), $E090 (up's carry), $E0A5 and $E0A7
// (right's sprite X).
// ---------------------------------------------------------------------------
static void body_E06A(uint16_t entry) {
    switch (entry) {
    case 0xE085: goto L_E085;
    case 0xE090: goto L_E090;
    case 0xE0A5: goto L_E0A5;
    case 0xE0A7: goto L_E0A7;
    default: break;
    }
    ldx_zp(SCROLL_DIR);                 // E06A  LDX $54
    BEQ_OUT_BACK(0xE052);               // E06C  BEQ $E052
    dex();                              // E06E  DEX
    BEQ(L_E092);                        // E06F  BEQ $E092
    dex();                              // E071  DEX
    BEQ(L_E083);                        // E072  BEQ $E083
    lda_zp(SCROLL_STEP);                // E074  LDA $B4
    cmp_imm(0x08);                      // E076  CMP #$08
    BCC(L_E082);                        // E078  BCC $E082
    lda_zp(PLAYER_SPR_Y);               // E07A  LDA $B3
    sec();                              // E07C  SEC
    sbc_imm(0x04);                      // E07D  SBC #$04
    sta_zp(PLAYER_SPR_Y);               // E07F  STA $B3
    sec();                              // E081  SEC
L_E082:
    RTS();                              // E082  RTS
L_E083:
    lda_zp(SCROLL_STEP);                // E083  LDA $B4
L_E085:
    cmp_imm(0x08);                      // E085  CMP #$08
    BCC(L_E091);                        // E087  BCC $E091
    lda_zp(PLAYER_SPR_Y);               // E089  LDA $B3
    clc();                              // E08B  CLC
    adc_imm(0x04);                      // E08C  ADC #$04
    sta_zp(PLAYER_SPR_Y);               // E08E  STA $B3
L_E090:
    sec();                              // E090  SEC
L_E091:
    RTS();                              // E091  RTS
L_E092:
    lda_zp(SCROLL_STEP);                // E092  LDA $B4
    cmp_imm(0x04);                      // E094  CMP #$04
    BCS(L_E0A5);                        // E096  BCS $E0A5
    lda_zp(PLAYER_X);                   // E098  LDA $9E
    clc();                              // E09A  CLC
    adc_imm(0x04);                      // E09B  ADC #$04
    sta_zp(PLAYER_X);                   // E09D  STA $9E
    lda_zp(PLAYER_X_HI);                // E09F  LDA $9F
    adc_imm(0x00);                      // E0A1  ADC #$00
    sta_zp(PLAYER_X_HI);                // E0A3  STA $9F
L_E0A5:
    lda_zp(PLAYER_X);                   // E0A5  LDA $9E
L_E0A7:
    sta_zp(PLAYER_SPR_X);               // E0A7  STA $B2
    RTS();                              // E0A9  RTS
}

void func_E06A() { ENTER(func_E06A); body_E06A(0xE06A); }
void func_E085() { ENTER(func_E085); body_E06A(0xE085); }
void func_E090() { ENTER(func_E090); body_E06A(0xE090); }
void func_E0A5() { ENTER(func_E0A5); body_E06A(0xE0A5); }
void func_E0A7() { ENTER(func_E0A7); body_E06A(0xE0A7); }

// ---------------------------------------------------------------------------
// $E0AA: player reset; its return at $E0C9 also ends the frame update.
// ---------------------------------------------------------------------------
static void body_E0AA(uint16_t entry) {
    if (entry == 0xE0C9) goto L_E0C9;
    lda_imm(0x00);                      // E0AA  LDA #$00
    sta_zp(PLAYER_X_HI);                // E0AC  STA $9F
    sta_zp(PLAYER_Y_HI);                // E0AE  STA $A2
    sta_abs(SCROLL_Y_HI);               // E0B0  STA $0058
    sta_zp(BUILD_NT_HI);                // E0B3  STA $59
    sta_zp(PLAYER_XSPEED);              // E0B5  STA $A9
    sta_zp(PLAYER_STATE2);              // E0B7  STA $A5
    sta_zp(HURT_TIMER);                 // E0B9  STA $AD
    lda_imm(0x40);                      // E0BB  LDA #$40
    sta_zp(PLAYER_STATE);               // E0BD  STA $A4
    lda_imm(0xFF);                      // E0BF  LDA #$FF
    sta_abs(GFX_COUNT);                 // E0C1  STA $00A8
    lda_imm(0x02);                      // E0C4  LDA #$02
    sta_abs(PLAYER_SPARE);              // E0C6  STA $00AB
L_E0C9:
    RTS();                              // E0C9  RTS
}

void func_E0AA() { ENTER(func_E0AA); body_E0AA(0xE0AA); }
void func_E0C9() { ENTER(func_E0C9); body_E0AA(0xE0C9); }

// ---------------------------------------------------------------------------
// $E0CA: the player's update for one frame of play. A room scroll started
// by the ladder or the walk step ends it before the terrain effects.
// ---------------------------------------------------------------------------
void func_E0CA() {
    ENTER(func_E0CA);
    JSR(func_E103);                     // E0CA  JSR $E103
    JSR(func_E2C8);                     // E0CD  JSR $E2C8
    JSR(func_E174);                     // E0D0  JSR $E174
    JSR(func_E0E8);                     // E0D3  JSR $E0E8
    lda_zp(SCROLL_DIR);                 // E0D6  LDA $54
    cmp_imm(0x04);                      // E0D8  CMP #$04
    BCC_OUT_BACK(0xE0C9);               // E0DA  BCC $E0C9
    JSR(func_E526);                     // E0DC  JSR $E526
    JSR(func_E905);                     // E0DF  JSR $E905
    JSR(func_E95D);                     // E0E2  JSR $E95D
    JMP(func_E9C0);                     // E0E5  JMP $E9C0
}

// ---------------------------------------------------------------------------
// $E0E8: hurt countdown. While the count is above $39 the walk speed is reset
// every frame (the knock-back goes on); at $39 and below the hurt bit clears.
// Entries $E0F0 (A = the new count), $E0FE (A = player_state2), $E100.
// ---------------------------------------------------------------------------
static void body_E0E8(uint16_t entry) {
    switch (entry) {
    case 0xE0F0: goto L_E0F0;
    case 0xE0FE: goto L_E0FE;
    case 0xE100: goto L_E100;
    default: break;
    }
    lda_zp(HURT_TIMER);                 // E0E8  LDA $AD
    BEQ(L_E0FB);                        // E0EA  BEQ $E0FB
    dec_zp(HURT_TIMER);                 // E0EC  DEC $AD
    lda_zp(HURT_TIMER);                 // E0EE  LDA $AD
L_E0F0:
    cmp_imm(0x39);                      // E0F0  CMP #$39
    BCC(L_E0FB);                        // E0F2  BCC $E0FB
    php();                              // E0F4  PHP
    JSR(func_E27F);                     // E0F5  JSR $E27F
    plp();                              // E0F8  PLP
    BNE(L_E102);                        // E0F9  BNE $E102
L_E0FB:
    lda_abs(PLAYER_STATE2);             // E0FB  LDA $00A5
L_E0FE:
    and_imm(0xFD);                      // E0FE  AND #$FD
L_E100:
    sta_zp(PLAYER_STATE2);              // E100  STA $A5
L_E102:
    RTS();                              // E102  RTS
}

void func_E0E8() { ENTER(func_E0E8); body_E0E8(0xE0E8); }
void func_E0F0() { ENTER(func_E0F0); body_E0E8(0xE0F0); }
void func_E0FE() { ENTER(func_E0FE); body_E0E8(0xE0FE); }
void func_E100() { ENTER(func_E100); body_E0E8(0xE100); }

// ---------------------------------------------------------------------------
// $E103: attack start and phases. A new B press starts an attack unless the
// player is held on a ladder or the lock of the previous attack is still set;
// each phase lasts ATTACK_PHASE_LEN[phase] frames. $E14F is the return.
// ---------------------------------------------------------------------------
static void body_E103(uint16_t entry) {
    if (entry == 0xE14F) goto L_E14F;
    lda_zp(PLAYER_STATE);               // E103  LDA $A4
    BMI(L_E129);                        // E105  BMI $E129
    JSR(func_ECF6);                     // E107  JSR $ECF6
    BCS(L_E147);                        // E10A  BCS $E147
    lda_zp(PAD1_PRESSED);               // E10C  LDA $19
    and_imm(0x40);                      // E10E  AND #$40
    BEQ(L_E147);                        // E110  BEQ $E147
    lda_zp(PLAYER_STATE2);              // E112  LDA $A5
    lsr_acc();                          // E114  LSR A
    BCS(L_E14F);                        // E115  BCS $E14F
    lda_zp(PLAYER_STATE);               // E117  LDA $A4
    ora_imm(0x80);                      // E119  ORA #$80
    sta_zp(PLAYER_STATE);               // E11B  STA $A4
    lda_zp(PLAYER_STATE2);              // E11D  LDA $A5
    ora_imm(0x01);                      // E11F  ORA #$01
    sta_zp(PLAYER_STATE2);              // E121  STA $A5
    lda_imm(0x00);                      // E123  LDA #$00
    sta_zp(ATTACK_TIMER);               // E125  STA $AC
    sta_zp(ATTACK_PHASE);               // E127  STA $AE
L_E129:
    inc_zp(ATTACK_TIMER);               // E129  INC $AC
    ldx_zp(ATTACK_PHASE);               // E12B  LDX $AE
    lda_zp(ATTACK_TIMER);               // E12D  LDA $AC
    cmp_absx(ATTACK_PHASE_LEN);         // E12F  CMP $E150,X
    BCC(L_E14F);                        // E132  BCC $E14F
    lda_imm(0x00);                      // E134  LDA #$00
    sta_zp(ATTACK_TIMER);               // E136  STA $AC
    inx();                              // E138  INX
    cpx_imm(0x03);                      // E139  CPX #$03
    BCS(L_E140);                        // E13B  BCS $E140
    stx_zp(ATTACK_PHASE);               // E13D  STX $AE
    RTS();                              // E13F  RTS
L_E140:
    lda_zp(PLAYER_STATE);               // E140  LDA $A4
    and_imm(0x7F);                      // E142  AND #$7F
    sta_zp(PLAYER_STATE);               // E144  STA $A4
    RTS();                              // E146  RTS
L_E147:
    lda_abs(PLAYER_STATE2);             // E147  LDA $00A5
    and_imm(0xFE);                      // E14A  AND #$FE
    sta_abs(PLAYER_STATE2);             // E14C  STA $00A5
L_E14F:
    RTS();                              // E14F  RTS
}

void func_E103() { ENTER(func_E103); body_E103(0xE103); }
void func_E14F() { ENTER(func_E14F); body_E103(0xE14F); }
