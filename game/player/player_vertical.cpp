// Vertical movement: the ladder step and the climb (or, with the timed
// effect and A held, free flight), the room changes through the top and the
// bottom edge, the jump with its arc, the fall with its delay and the glide,
// and the side-press probe that grants the fall delay.
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

// Pixels per frame of the jump arc, by player_jump_step: $00-$0F the rise,
// $10-$1F the descent (32 bytes, cartridge data).
constexpr uint16_t JUMP_ARC = 0xE4D6;
// Probe offsets from player_x of the side-press probe: [0] left, [1] right.
constexpr uint16_t SIDE_PRESS_OFFSET = 0xE524;

// ---------------------------------------------------------------------------
// $E2C8: ladder step. Climbing needs a ladder at the player, Up or Down and
// the column grid; everything else goes to the vertical step ($E399). It runs
// on into the climb ($E2F4: Down before Up; $E320/$E321 enter the normal
// rise), the top-edge check ($E32B, carry = no borrow) and, for the way
// down, the bottom-edge check ($E379, A = player_y).
// ---------------------------------------------------------------------------
static void body_E2C8(uint16_t entry) {
    switch (entry) {
    case 0xE2F4: goto L_E2F4;
    case 0xE320: goto L_E320;
    case 0xE321: goto L_E321;
    case 0xE32B: goto L_E32B;
    case 0xE379: goto L_E379;
    default: break;
    }
    lda_zp(PLAYER_STATE2);              // E2C8  LDA $A5
    BPL(L_E2D9);                        // E2CA  BPL $E2D9
    lda_zp(PAD1_HELD);                  // E2CC  LDA $16
    BPL(L_E2D9);                        // E2CE  BPL $E2D9
    JSR(func_E752);                     // E2D0  JSR $E752
    JMP_LOCAL(L_E2F4);                  // E2D3  JMP $E2F4
L_E2D6:
    JMP(func_E399);                     // E2D6  JMP $E399
L_E2D9:
    JSR(func_E752);                     // E2D9  JSR $E752
    lda_zp(PLAYER_STATE);               // E2DC  LDA $A4
    and_imm(0x08);                      // E2DE  AND #$08
    BEQ_BACK(L_E2D6);                   // E2E0  BEQ $E2D6
    lda_zp(PAD1_HELD);                  // E2E2  LDA $16
    and_imm(0x0C);                      // E2E4  AND #$0C
    BEQ_BACK(L_E2D6);                   // E2E6  BEQ $E2D6
    lda_zp(PLAYER_STATE);               // E2E8  LDA $A4
    ora_imm(0x10);                      // E2EA  ORA #$10
    sta_zp(PLAYER_STATE);               // E2EC  STA $A4
    lda_zp(PLAYER_X);                   // E2EE  LDA $9E
    and_imm(0x0F);                      // E2F0  AND #$0F
    BNE_BACK(L_E2D6);                   // E2F2  BNE $E2D6
L_E2F4:
    lda_zp(PAD1_HELD);                  // E2F4  LDA $16
    lsr_acc();                          // E2F6  LSR A
    lsr_acc();                          // E2F7  LSR A
    lsr_acc();                          // E2F8  LSR A
    BCS(L_E347);                        // E2F9  BCS $E347
    lsr_acc();                          // E2FB  LSR A
    BCS(L_E301);                        // E2FC  BCS $E301
    JMP(func_E399);                     // E2FE  JMP $E399
L_E301:
    lda_zp(PLAYER_STATE);               // E301  LDA $A4
    and_imm(0xDA);                      // E303  AND #$DA
    sta_zp(PLAYER_STATE);               // E305  STA $A4
    ldx_imm(0x02);                      // E307  LDX #$02
    JSR(func_E6C8);                     // E309  JSR $E6C8
    BNE(L_E346);                        // E30C  BNE $E346
    inc_zp(PLAYER_WALK_COUNT);          // E30E  INC $A3
    lda_zp(PLAYER_STATE2);              // E310  LDA $A5
    BPL(L_E31E);                        // E312  BPL $E31E
    lda_zp(PLAYER_Y);                   // E314  LDA $A1
    sec();                              // E316  SEC
    sbc_imm(0x01);                      // E317  SBC #$01
    sta_zp(PLAYER_Y);                   // E319  STA $A1
    JMP_LOCAL(L_E32B);                  // E31B  JMP $E32B
L_E31E:
    lda_zp(PLAYER_Y_FRAC);              // E31E  LDA $A0
L_E320:
    sec();                              // E320  SEC
L_E321:
    sbc_imm(0xA0);                      // E321  SBC #$A0
    sta_zp(PLAYER_Y_FRAC);              // E323  STA $A0
    lda_zp(PLAYER_Y);                   // E325  LDA $A1
    sbc_imm(0x00);                      // E327  SBC #$00
    sta_zp(PLAYER_Y);                   // E329  STA $A1
L_E32B:
    BCS(L_E346);                        // E32B  BCS $E346
    ldy_imm(0x02);                      // E32D  LDY #$02
    JSR(func_E627);                     // E32F  JSR $E627
    BNE(L_E339);                        // E332  BNE $E339
    lda_imm(0x00);                      // E334  LDA #$00
    sta_zp(PLAYER_Y);                   // E336  STA $A1
    RTS();                              // E338  RTS
L_E339:
    sta_zp(MAP_SCREEN);                 // E339  STA $63
    ldx_imm(0x02);                      // E33B  LDX #$02
    JSR(func_E8E9);                     // E33D  JSR $E8E9
    dec_zp(PLAYER_Y_HI);                // E340  DEC $A2
    lda_imm(0xC0);                      // E342  LDA #$C0
    sta_zp(PLAYER_Y);                   // E344  STA $A1
L_E346:
    RTS();                              // E346  RTS
L_E347:
    lda_zp(PLAYER_STATE);               // E347  LDA $A4
    and_imm(0xDA);                      // E349  AND #$DA
    sta_zp(PLAYER_STATE);               // E34B  STA $A4
    ldx_imm(0x03);                      // E34D  LDX #$03
    JSR(func_E6C8);                     // E34F  JSR $E6C8
    BNE_BACK(L_E346);                   // E352  BNE $E346
    inc_zp(PLAYER_WALK_COUNT);          // E354  INC $A3
    lda_zp(PLAYER_STATE2);              // E356  LDA $A5
    BPL(L_E36A);                        // E358  BPL $E36A
    lda_zp(PLAYER_Y_FRAC);              // E35A  LDA $A0
    clc();                              // E35C  CLC
    adc_imm(0x80);                      // E35D  ADC #$80
    sta_zp(PLAYER_Y_FRAC);              // E35F  STA $A0
    lda_zp(PLAYER_Y);                   // E361  LDA $A1
    adc_imm(0x01);                      // E363  ADC #$01
    sta_zp(PLAYER_Y);                   // E365  STA $A1
    JMP_LOCAL(L_E379);                  // E367  JMP $E379
L_E36A:
    lda_abs(PLAYER_Y_FRAC);             // E36A  LDA $00A0
    clc();                              // E36D  CLC
    adc_imm(0xC0);                      // E36E  ADC #$C0
    sta_abs(PLAYER_Y_FRAC);             // E370  STA $00A0
    lda_zp(PLAYER_Y);                   // E373  LDA $A1
    adc_imm(0x00);                      // E375  ADC #$00
    sta_zp(PLAYER_Y);                   // E377  STA $A1
L_E379:
    cmp_imm(0xC1);                      // E379  CMP #$C1
    BCC(L_E398);                        // E37B  BCC $E398
    ldy_imm(0x03);                      // E37D  LDY #$03
    JSR(func_E627);                     // E37F  JSR $E627
    BNE(L_E389);                        // E382  BNE $E389
    lda_imm(0xC0);                      // E384  LDA #$C0
    sta_zp(PLAYER_Y);                   // E386  STA $A1
    RTS();                              // E388  RTS
L_E389:
    sta_zp(MAP_SCREEN);                 // E389  STA $63
    ldx_imm(0x03);                      // E38B  LDX #$03
    JSR(func_E8E9);                     // E38D  JSR $E8E9
    inc_abs(PLAYER_Y_HI);               // E390  INC $00A2
    lda_imm(0x00);                      // E393  LDA #$00
    sta_abs(PLAYER_Y);                  // E395  STA $00A1
L_E398:
    RTS();                              // E398  RTS
}

void func_E2C8() { ENTER(func_E2C8); body_E2C8(0xE2C8); }
void func_E2F4() { ENTER(func_E2F4); body_E2C8(0xE2F4); }
void func_E320() { ENTER(func_E320); body_E2C8(0xE320); }
void func_E321() { ENTER(func_E321); body_E2C8(0xE321); }
void func_E32B() { ENTER(func_E32B); body_E2C8(0xE32B); }
void func_E379() { ENTER(func_E379); body_E2C8(0xE379); }

// ---------------------------------------------------------------------------
// $E399: vertical step when not climbing: jump, fall delay, fall or glide,
// standing. $E3AF enters at the ground test (X set). It runs on into the
// landing check $E3FC (A = player_y; $E420 enters at its ground test).
// ---------------------------------------------------------------------------
static void body_E399(uint16_t entry) {
    switch (entry) {
    case 0xE3AF: goto L_E3AF;
    case 0xE3FC: goto L_E3FC;
    case 0xE420: goto L_E420;
    default: break;
    }
    lda_zp(PLAYER_JUMP_STEP);           // E399  LDA $A6
    cmp_imm(0x20);                      // E39B  CMP #$20
    BCC(L_E3A5);                        // E39D  BCC $E3A5
    lda_zp(PLAYER_STATE);               // E39F  LDA $A4
    and_imm(0xFE);                      // E3A1  AND #$FE
    sta_zp(PLAYER_STATE);               // E3A3  STA $A4
L_E3A5:
    lda_zp(PLAYER_STATE);               // E3A5  LDA $A4
    lsr_acc();                          // E3A7  LSR A
    BCC(L_E3AD);                        // E3A8  BCC $E3AD
    JMP(func_E43A);                     // E3AA  JMP $E43A
L_E3AD:
    ldx_imm(0x03);                      // E3AD  LDX #$03
L_E3AF:
    JSR(func_E6C8);                     // E3AF  JSR $E6C8
    BEQ(L_E3B7);                        // E3B2  BEQ $E3B7
    JMP(func_E43A);                     // E3B4  JMP $E43A
L_E3B7:
    JSR(func_E4F6);                     // E3B7  JSR $E4F6
    lda_zp(PROBE_RESULT);               // E3BA  LDA $B7
    BEQ(L_E3CD);                        // E3BC  BEQ $E3CD
    lda_zp(FALL_COUNT);                 // E3BE  LDA $B1
    cmp_imm(0x08);                      // E3C0  CMP #$08
    BCS(L_E3C9);                        // E3C2  BCS $E3C9
    inc_zp(FALL_COUNT);                 // E3C4  INC $B1
    JMP(func_E444);                     // E3C6  JMP $E444
L_E3C9:
    lda_imm(0x00);                      // E3C9  LDA #$00
    sta_zp(FALL_COUNT);                 // E3CB  STA $B1
L_E3CD:
    lda_zp(PLAYER_STATE);               // E3CD  LDA $A4
    ora_imm(0x04);                      // E3CF  ORA #$04
    sta_zp(PLAYER_STATE);               // E3D1  STA $A4
    and_imm(0x08);                      // E3D3  AND #$08
    BEQ(L_E3DA);                        // E3D5  BEQ $E3DA
    JMP(func_E43A);                     // E3D7  JMP $E43A
L_E3DA:
    lda_zp(PLAYER_STATE2);              // E3DA  LDA $A5
    BPL(L_E3F2);                        // E3DC  BPL $E3F2
    lda_zp(PAD1_HELD);                  // E3DE  LDA $16
    BPL(L_E3F2);                        // E3E0  BPL $E3F2
    lda_zp(PLAYER_Y_FRAC);              // E3E2  LDA $A0
    clc();                              // E3E4  CLC
    adc_imm(0x00);                      // E3E5  ADC #$00
    sta_zp(PLAYER_Y_FRAC);              // E3E7  STA $A0
    lda_zp(PLAYER_Y);                   // E3E9  LDA $A1
    adc_imm(0x01);                      // E3EB  ADC #$01
    sta_zp(PLAYER_Y);                   // E3ED  STA $A1
    JMP_LOCAL(L_E3FC);                  // E3EF  JMP $E3FC
L_E3F2:
    lda_zp(PLAYER_Y);                   // E3F2  LDA $A1
    clc();                              // E3F4  CLC
    adc_imm(0x08);                      // E3F5  ADC #$08
    sta_zp(PLAYER_Y);                   // E3F7  STA $A1
    lda_abs(PLAYER_Y);                  // E3F9  LDA $00A1
L_E3FC:
    cmp_imm(0xC1);                      // E3FC  CMP #$C1
    BCC(L_E41E);                        // E3FE  BCC $E41E
    ldy_imm(0x03);                      // E400  LDY #$03
    JSR(func_E627);                     // E402  JSR $E627
    BNE(L_E40E);                        // E405  BNE $E40E
    lda_imm(0xC0);                      // E407  LDA #$C0
    sta_zp(PLAYER_Y);                   // E409  STA $A1
    JMP(func_E42C);                     // E40B  JMP $E42C
L_E40E:
    sta_abs(MAP_SCREEN);                // E40E  STA $0063
    ldx_imm(0x03);                      // E411  LDX #$03
    JSR(func_E8E9);                     // E413  JSR $E8E9
    inc_abs(PLAYER_Y_HI);               // E416  INC $00A2
    lda_imm(0x00);                      // E419  LDA #$00
    sta_zp(PLAYER_Y);                   // E41B  STA $A1
    RTS();                              // E41D  RTS
L_E41E:
    ldx_imm(0x03);                      // E41E  LDX #$03
L_E420:
    JSR(func_E6C8);                     // E420  JSR $E6C8
    BEQ(L_E42B);                        // E423  BEQ $E42B
    lda_zp(PLAYER_Y);                   // E425  LDA $A1
    and_imm(0xF0);                      // E427  AND #$F0
    sta_zp(PLAYER_Y);                   // E429  STA $A1
L_E42B:
    RTS();                              // E42B  RTS
}

void func_E399() { ENTER(func_E399); body_E399(0xE399); }
void func_E3AF() { ENTER(func_E3AF); body_E399(0xE3AF); }
void func_E3FC() { ENTER(func_E3FC); body_E399(0xE3FC); }
void func_E420() { ENTER(func_E420); body_E399(0xE420); }

// $E42C / $E433: clear the falling bit; clear both jump bits ($E439 returns).
void func_E42C() {
    ENTER(func_E42C);
    lda_zp(PLAYER_STATE);               // E42C  LDA $A4
    and_imm(0xFB);                      // E42E  AND #$FB
    sta_zp(PLAYER_STATE);               // E430  STA $A4
    RTS();                              // E432  RTS
}

static void body_E433(uint16_t entry) {
    if (entry == 0xE439) goto L_E439;
    lda_zp(PLAYER_STATE);               // E433  LDA $A4
    and_imm(0xFC);                      // E435  AND #$FC
    sta_zp(PLAYER_STATE);               // E437  STA $A4
L_E439:
    RTS();                              // E439  RTS
}

void func_E433() { ENTER(func_E433); body_E433(0xE433); }
void func_E439() { ENTER(func_E439); body_E433(0xE439); }

// ---------------------------------------------------------------------------
// $E43A: standing (or at a ladder): the fall state ends; then the jump step
// $E444: a new A press starts a jump, and a jump in progress takes one step
// of the arc. $E49A cuts the rise (A = the new player_y; $E49E at the step
// store), $E4C9 ends the jump on a row ($E4D1 with player_state in A).
// ---------------------------------------------------------------------------
static void body_E43A(uint16_t entry) {
    switch (entry) {
    case 0xE444: goto L_E444;
    case 0xE49A: goto L_E49A;
    case 0xE49E: goto L_E49E;
    default: break;
    }
    lda_zp(PLAYER_STATE);               // E43A  LDA $A4
    and_imm(0xFB);                      // E43C  AND #$FB
    sta_zp(PLAYER_STATE);               // E43E  STA $A4
    lda_imm(0x00);                      // E440  LDA #$00
    sta_zp(FALL_COUNT);                 // E442  STA $B1
L_E444:
    lda_zp(PLAYER_STATE);               // E444  LDA $A4
    lsr_acc();                          // E446  LSR A
    BCS(L_E463);                        // E447  BCS $E463
    ldx_zp(PAD1_PRESSED);               // E449  LDX $19
    BPL_OUT_BACK(0xE433);               // E44B  BPL $E433
    JSR(func_ECF6);                     // E44D  JSR $ECF6
    BCS_OUT_BACK(0xE439);               // E450  BCS $E439
    ldx_imm(0x02);                      // E452  LDX #$02
    JSR(func_E6C8);                     // E454  JSR $E6C8
    BNE(L_E4A2);                        // E457  BNE $E4A2
    lda_zp(PLAYER_STATE);               // E459  LDA $A4
    ora_imm(0x03);                      // E45B  ORA #$03
    sta_zp(PLAYER_STATE);               // E45D  STA $A4
    lda_imm(0x00);                      // E45F  LDA #$00
    sta_zp(PLAYER_JUMP_STEP);           // E461  STA $A6
L_E463:
    ldx_zp(PLAYER_JUMP_STEP);           // E463  LDX $A6
    cpx_imm(0x10);                      // E465  CPX #$10
    BCC(L_E47B);                        // E467  BCC $E47B
    lda_zp(PLAYER_Y);                   // E469  LDA $A1
    clc();                              // E46B  CLC
    adc_absx(JUMP_ARC);                 // E46C  ADC $E4D6,X
    sta_zp(PLAYER_Y);                   // E46F  STA $A1
    ldx_imm(0x03);                      // E471  LDX #$03
    JSR(func_E6C8);                     // E473  JSR $E6C8
    BEQ(L_E4A0);                        // E476  BEQ $E4A0
    JMP(func_E4C9);                     // E478  JMP $E4C9
L_E47B:
    lda_zp(PLAYER_Y);                   // E47B  LDA $A1
    sec();                              // E47D  SEC
    sbc_absx(JUMP_ARC);                 // E47E  SBC $E4D6,X
    sta_zp(PLAYER_Y);                   // E481  STA $A1
    BCC(L_E4A3);                        // E483  BCC $E4A3
    ldx_imm(0x02);                      // E485  LDX #$02
    JSR(func_E6C8);                     // E487  JSR $E6C8
    BEQ(L_E4A0);                        // E48A  BEQ $E4A0
    lda_zp(PLAYER_Y);                   // E48C  LDA $A1
    and_imm(0x0F);                      // E48E  AND #$0F
    BEQ(L_E49C);                        // E490  BEQ $E49C
    lda_abs(PLAYER_Y);                  // E492  LDA $00A1
    and_imm(0xF0);                      // E495  AND #$F0
    clc();                              // E497  CLC
    adc_imm(0x10);                      // E498  ADC #$10
L_E49A:
    sta_zp(PLAYER_Y);                   // E49A  STA $A1
L_E49C:
    lda_imm(0x0F);                      // E49C  LDA #$0F
L_E49E:
    sta_zp(PLAYER_JUMP_STEP);           // E49E  STA $A6
L_E4A0:
    inc_zp(PLAYER_JUMP_STEP);           // E4A0  INC $A6
L_E4A2:
    RTS();                              // E4A2  RTS
L_E4A3:
    ldy_imm(0x02);                      // E4A3  LDY #$02
    JSR(func_E627);                     // E4A5  JSR $E627
    BNE(L_E4AF);                        // E4A8  BNE $E4AF
    lda_imm(0x00);                      // E4AA  LDA #$00
    JMP_LOCAL(L_E49A);                  // E4AC  JMP $E49A
L_E4AF:
    sta_zp(MAP_SCREEN);                 // E4AF  STA $63
    ldx_imm(0x02);                      // E4B1  LDX #$02
    JSR(func_E8E9);                     // E4B3  JSR $E8E9
    dec_zp(PLAYER_Y_HI);                // E4B6  DEC $A2
    lda_imm(0xC0);                      // E4B8  LDA #$C0
    sta_zp(PLAYER_Y);                   // E4BA  STA $A1
    JMP(func_E4C9);                     // E4BC  JMP $E4C9
}

void func_E43A() { ENTER(func_E43A); body_E43A(0xE43A); }
void func_E444() { ENTER(func_E444); body_E43A(0xE444); }
void func_E49A() { ENTER(func_E49A); body_E43A(0xE49A); }
void func_E49E() { ENTER(func_E49E); body_E43A(0xE49E); }

// $E4C9: the jump ends on a row; $E4D1 enters with player_state in A.
static void body_E4C9(uint16_t entry) {
    if (entry == 0xE4D1) goto L_E4D1;
    lda_zp(PLAYER_Y);                   // E4C9  LDA $A1
    and_imm(0xF0);                      // E4CB  AND #$F0
    sta_zp(PLAYER_Y);                   // E4CD  STA $A1
    lda_zp(PLAYER_STATE);               // E4CF  LDA $A4
L_E4D1:
    and_imm(0xFE);                      // E4D1  AND #$FE
    sta_zp(PLAYER_STATE);               // E4D3  STA $A4
    RTS();                              // E4D5  RTS
}

void func_E4C9() { ENTER(func_E4C9); body_E4C9(0xE4C9); }
void func_E4D1() { ENTER(func_E4D1); body_E4C9(0xE4D1); }

// ---------------------------------------------------------------------------
// $E4F6: side-press probe: on a new Left or Right press, the solidity of the
// point beside and 32 px below the player, reported only for probe_y $F0 and
// above; 0 otherwise. $E503 enters with the side in X.
// ---------------------------------------------------------------------------
static void body_E4F6(uint16_t entry) {
    if (entry == 0xE503) goto L_E503;
    lda_abs(PAD1_PRESSED);              // E4F6  LDA $0019
    and_imm(0x03);                      // E4F9  AND #$03
    BEQ(L_E51F);                        // E4FB  BEQ $E51F
    ldx_imm(0x00);                      // E4FD  LDX #$00
    lsr_acc();                          // E4FF  LSR A
    BCC(L_E503);                        // E500  BCC $E503
    inx();                              // E502  INX
L_E503:
    lda_zp(PLAYER_X);                   // E503  LDA $9E
    clc();                              // E505  CLC
    adc_absx(SIDE_PRESS_OFFSET);        // E506  ADC $E524,X
    sta_zp(PROBE_X);                    // E509  STA $B5
    lda_zp(PLAYER_Y);                   // E50B  LDA $A1
    clc();                              // E50D  CLC
    adc_imm(0x20);                      // E50E  ADC #$20
    sta_zp(PROBE_Y);                    // E510  STA $B6
    cmp_imm(0xF0);                      // E512  CMP #$F0
    BCC(L_E51F);                        // E514  BCC $E51F
    JSR(func_E86C);                     // E516  JSR $E86C
    JSR(func_E87C);                     // E519  JSR $E87C
    sta_zp(PROBE_RESULT);               // E51C  STA $B7
    RTS();                              // E51E  RTS
L_E51F:
    lda_imm(0x00);                      // E51F  LDA #$00
    sta_zp(PROBE_RESULT);               // E521  STA $B7
    RTS();                              // E523  RTS
}

void func_E4F6() { ENTER(func_E4F6); body_E4F6(0xE4F6); }
void func_E503() { ENTER(func_E503); body_E4F6(0xE503); }
