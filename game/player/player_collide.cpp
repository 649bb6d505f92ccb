// The player against the terrain: the neighbour test at a room edge, the
// collision probe in each direction (past the room's edges it reads the
// neighbour rooms' edge buffers) and the ladder bits.
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

// $E627: A = neighbor_room[Y]; Z and C set when it is $FF. $E62A at the compare.
static void body_E627(uint16_t entry) {
    if (entry == 0xE62A) goto L_E62A;
    lda_absy(NEIGHBOR_ROOM);            // E627  LDA $0066,Y
L_E62A:
    cmp_imm(0xFF);                      // E62A  CMP #$FF
    RTS();                              // E62C  RTS
}

void func_E627() { ENTER(func_E627); body_E627(0xE627); }
void func_E62A() { ENTER(func_E62A); body_E627(0xE62A); }

// ---------------------------------------------------------------------------
// $E62D: past the right edge: the rows of the player in edge_right (two, or
// three when player_y is off the row grid).
// ---------------------------------------------------------------------------
static void body_E62D(uint16_t entry) {
    switch (entry) {
    case 0xE637: goto L_E637;
    case 0xE63D: goto L_E63D;
    case 0xE640: goto L_E640;
    case 0xE647: goto L_E647;
    case 0xE658: goto L_E658;
    default: break;
    }
    lda_zp(PLAYER_Y);                   // E62D  LDA $A1
    lsr_acc();                          // E62F  LSR A
    lsr_acc();                          // E630  LSR A
    lsr_acc();                          // E631  LSR A
    lsr_acc();                          // E632  LSR A
    tax();                              // E633  TAX
    ldy_absx(EDGE_RIGHT);               // E634  LDY $03F6,X
L_E637:
    JSR(func_E87F);                     // E637  JSR $E87F
    sta_zp(PROBE_RESULT);               // E63A  STA $B7
    inx();                              // E63C  INX
L_E63D:
    ldy_absx(EDGE_RIGHT);               // E63D  LDY $03F6,X
L_E640:
    JSR(func_E87F);                     // E640  JSR $E87F
    ora_zp(PROBE_RESULT);               // E643  ORA $B7
    sta_zp(PROBE_RESULT);               // E645  STA $B7
L_E647:
    lda_zp(PLAYER_Y);                   // E647  LDA $A1
    and_imm(0x0F);                      // E649  AND #$0F
    BEQ(L_E658);                        // E64B  BEQ $E658
    inx();                              // E64D  INX
    ldy_absx(EDGE_RIGHT);               // E64E  LDY $03F6,X
    JSR(func_E87F);                     // E651  JSR $E87F
    ora_zp(PROBE_RESULT);               // E654  ORA $B7
    sta_zp(PROBE_RESULT);               // E656  STA $B7
L_E658:
    lda_zp(PROBE_RESULT);               // E658  LDA $B7
    RTS();                              // E65A  RTS
}

void func_E62D() { ENTER(func_E62D); body_E62D(0xE62D); }
void func_E637() { ENTER(func_E637); body_E62D(0xE637); }
void func_E63D() { ENTER(func_E63D); body_E62D(0xE63D); }
void func_E640() { ENTER(func_E640); body_E62D(0xE640); }
void func_E647() { ENTER(func_E647); body_E62D(0xE647); }
void func_E658() { ENTER(func_E658); body_E62D(0xE658); }

// ---------------------------------------------------------------------------
// $E65B: to the right: the column at x + 16, or edge_right past the edge.
// $E660 at the probe_x store; it runs on into $E664, the rows of the player
// at probe_x (two, or three off the row grid), returning at $E690.
// ---------------------------------------------------------------------------
static void body_E65B(uint16_t entry) {
    switch (entry) {
    case 0xE660: goto L_E660;
    case 0xE664: goto L_E664;
    case 0xE690: goto L_E690;
    default: break;
    }
    lda_zp(PLAYER_X);                   // E65B  LDA $9E
    clc();                              // E65D  CLC
    adc_imm(0x10);                      // E65E  ADC #$10
L_E660:
    sta_zp(PROBE_X);                    // E660  STA $B5
    BCS_OUT_BACK(0xE62D);               // E662  BCS $E62D
L_E664:
    lda_zp(PLAYER_Y);                   // E664  LDA $A1
    sta_zp(PROBE_Y);                    // E666  STA $B6
    JSR(func_E86C);                     // E668  JSR $E86C
    JSR(func_E87C);                     // E66B  JSR $E87C
    sta_zp(PROBE_RESULT);               // E66E  STA $B7
    txa();                              // E670  TXA
    clc();                              // E671  CLC
    adc_imm(0x10);                      // E672  ADC #$10
    tax();                              // E674  TAX
    JSR(func_E87C);                     // E675  JSR $E87C
    ora_zp(PROBE_RESULT);               // E678  ORA $B7
    sta_zp(PROBE_RESULT);               // E67A  STA $B7
    lda_zp(PLAYER_Y);                   // E67C  LDA $A1
    and_imm(0x0F);                      // E67E  AND #$0F
    BEQ(L_E68E);                        // E680  BEQ $E68E
    txa();                              // E682  TXA
    clc();                              // E683  CLC
    adc_imm(0x10);                      // E684  ADC #$10
    tax();                              // E686  TAX
    JSR(func_E87C);                     // E687  JSR $E87C
    ora_zp(PROBE_RESULT);               // E68A  ORA $B7
    sta_zp(PROBE_RESULT);               // E68C  STA $B7
L_E68E:
    lda_zp(PROBE_RESULT);               // E68E  LDA $B7
L_E690:
    RTS();                              // E690  RTS
}

void func_E65B() { ENTER(func_E65B); body_E65B(0xE65B); }
void func_E660() { ENTER(func_E660); body_E65B(0xE660); }
void func_E664() { ENTER(func_E664); body_E65B(0xE664); }
void func_E690() { ENTER(func_E690); body_E65B(0xE690); }

// ---------------------------------------------------------------------------
// $E691: to the left: the column at x - 1 ($E664), or at x 0 the rows in
// edge_left ($E69A with A = player_y; $E6B8 at the row-grid branch, $E6C1
// after the third tile).
// ---------------------------------------------------------------------------
static void body_E691(uint16_t entry) {
    switch (entry) {
    case 0xE69A: goto L_E69A;
    case 0xE6B8: goto L_E6B8;
    case 0xE6C1: goto L_E6C1;
    default: break;
    }
    lda_zp(PLAYER_X);                   // E691  LDA $9E
    sec();                              // E693  SEC
    sbc_imm(0x01);                      // E694  SBC #$01
    sta_zp(PROBE_X);                    // E696  STA $B5
    BCS_OUT_BACK(0xE664);               // E698  BCS $E664
L_E69A:
    lda_zp(PLAYER_Y);                   // E69A  LDA $A1
    lsr_acc();                          // E69C  LSR A
    lsr_acc();                          // E69D  LSR A
    lsr_acc();                          // E69E  LSR A
    lsr_acc();                          // E69F  LSR A
    tax();                              // E6A0  TAX
    ldy_absx(EDGE_LEFT);                // E6A1  LDY $03E6,X
    JSR(func_E87F);                     // E6A4  JSR $E87F
    sta_zp(PROBE_RESULT);               // E6A7  STA $B7
    inx();                              // E6A9  INX
    ldy_absx(EDGE_LEFT);                // E6AA  LDY $03E6,X
    JSR(func_E87F);                     // E6AD  JSR $E87F
    ora_zp(PROBE_RESULT);               // E6B0  ORA $B7
    sta_zp(PROBE_RESULT);               // E6B2  STA $B7
    lda_zp(PLAYER_Y);                   // E6B4  LDA $A1
    and_imm(0x0F);                      // E6B6  AND #$0F
L_E6B8:
    BEQ(L_E6C5);                        // E6B8  BEQ $E6C5
    inx();                              // E6BA  INX
    ldy_absx(EDGE_LEFT);                // E6BB  LDY $03E6,X
    JSR(func_E87F);                     // E6BE  JSR $E87F
L_E6C1:
    ora_zp(PROBE_RESULT);               // E6C1  ORA $B7
    sta_zp(PROBE_RESULT);               // E6C3  STA $B7
L_E6C5:
    lda_zp(PROBE_RESULT);               // E6C5  LDA $B7
    RTS();                              // E6C7  RTS
}

void func_E691() { ENTER(func_E691); body_E691(0xE691); }
void func_E69A() { ENTER(func_E69A); body_E691(0xE69A); }
void func_E6B8() { ENTER(func_E6B8); body_E691(0xE6B8); }
void func_E6C1() { ENTER(func_E6C1); body_E691(0xE6C1); }

// ---------------------------------------------------------------------------
// $E6C8: is there solid terrain just beyond the player in direction X (0
// left, 1 right, 2 up, 3 and above down)? A = probe_result = the OR of the
// solidity codes. Up and down probe x + 4 in the room (and the next block
// when x & $0F is 4-11), or the edge buffers above and below the room.
// ---------------------------------------------------------------------------
static void body_E6C8(uint16_t entry) {
    switch (entry) {
    case 0xE6C9: goto L_E6C9;
    case 0xE6CB: goto L_E6CB;
    case 0xE6CF: goto L_E6CF;
    case 0xE6D1: goto L_E6D1;
    case 0xE6E0: goto L_E6E0;
    case 0xE6E1: goto L_E6E1;
    case 0xE6E9: goto L_E6E9;
    case 0xE6EB: goto L_E6EB;
    case 0xE6EF: goto L_E6EF;
    case 0xE6F8: goto L_E6F8;
    case 0xE6FF: goto L_E6FF;
    case 0xE721: goto L_E721;
    case 0xE74D: goto L_E74D;
    default: break;
    }
    txa();                              // E6C8  TXA
L_E6C9:
    BEQ_OUT_BACK(0xE691);               // E6C9  BEQ $E691
L_E6CB:
    dex();                              // E6CB  DEX
    BEQ_OUT_BACK(0xE65B);               // E6CC  BEQ $E65B
    dex();                              // E6CE  DEX
L_E6CF:
    BEQ(L_E724);                        // E6CF  BEQ $E724
L_E6D1:
    lda_zp(PLAYER_Y);                   // E6D1  LDA $A1
    clc();                              // E6D3  CLC
    adc_imm(0x20);                      // E6D4  ADC #$20
    sta_zp(PROBE_Y);                    // E6D6  STA $B6
    cmp_imm(0xD0);                      // E6D8  CMP #$D0
    BCC(L_E6FD);                        // E6DA  BCC $E6FD
    lda_zp(PLAYER_X);                   // E6DC  LDA $9E
    lsr_acc();                          // E6DE  LSR A
    lsr_acc();                          // E6DF  LSR A
L_E6E0:
    lsr_acc();                          // E6E0  LSR A
L_E6E1:
    lsr_acc();                          // E6E1  LSR A
    tax();                              // E6E2  TAX
    ldy_absx(EDGE_DOWN);                // E6E3  LDY $0416,X
    JSR(func_E87F);                     // E6E6  JSR $E87F
L_E6E9:
    sta_zp(PROBE_RESULT);               // E6E9  STA $B7
L_E6EB:
    lda_zp(PLAYER_X);                   // E6EB  LDA $9E
    and_imm(0x0F);                      // E6ED  AND #$0F
L_E6EF:
    BEQ(L_E721);                        // E6EF  BEQ $E721
    inx();                              // E6F1  INX
    ldy_absx(EDGE_DOWN);                // E6F2  LDY $0416,X
    JSR(func_E87F);                     // E6F5  JSR $E87F
L_E6F8:
    ora_zp(PROBE_RESULT);               // E6F8  ORA $B7
    sta_zp(PROBE_RESULT);               // E6FA  STA $B7
    RTS();                              // E6FC  RTS
L_E6FD:
    lda_zp(PLAYER_X);                   // E6FD  LDA $9E
L_E6FF:
    clc();                              // E6FF  CLC
    adc_imm(0x04);                      // E700  ADC #$04
    sta_zp(PROBE_X);                    // E702  STA $B5
    JSR(func_E86C);                     // E704  JSR $E86C
    JSR(func_E87C);                     // E707  JSR $E87C
    sta_zp(PROBE_RESULT);               // E70A  STA $B7
    lda_abs(PLAYER_X);                  // E70C  LDA $009E
    and_imm(0x0F);                      // E70F  AND #$0F
    sec();                              // E711  SEC
    sbc_imm(0x04);                      // E712  SBC #$04
    cmp_imm(0x08);                      // E714  CMP #$08
    BCS(L_E721);                        // E716  BCS $E721
    inx();                              // E718  INX
    JSR(func_E87C);                     // E719  JSR $E87C
    ora_abs(PROBE_RESULT);              // E71C  ORA $00B7
    sta_zp(PROBE_RESULT);               // E71F  STA $B7
L_E721:
    lda_zp(PROBE_RESULT);               // E721  LDA $B7
    RTS();                              // E723  RTS
L_E724:
    lda_zp(PLAYER_Y);                   // E724  LDA $A1
    sec();                              // E726  SEC
    sbc_imm(0x01);                      // E727  SBC #$01
    sta_zp(PROBE_Y);                    // E729  STA $B6
    cmp_imm(0xF0);                      // E72B  CMP #$F0
    BCC_BACK(L_E6FD);                   // E72D  BCC $E6FD
    lda_zp(PLAYER_X);                   // E72F  LDA $9E
    lsr_acc();                          // E731  LSR A
    lsr_acc();                          // E732  LSR A
    lsr_acc();                          // E733  LSR A
    lsr_acc();                          // E734  LSR A
    tax();                              // E735  TAX
    ldy_absx(EDGE_UP);                  // E736  LDY $0406,X
    JSR(func_E87F);                     // E739  JSR $E87F
    sta_zp(PROBE_RESULT);               // E73C  STA $B7
    lda_zp(PLAYER_X);                   // E73E  LDA $9E
    and_imm(0x0F);                      // E740  AND #$0F
    BEQ(L_E74F);                        // E742  BEQ $E74F
    inx();                              // E744  INX
    ldy_absx(EDGE_UP);                  // E745  LDY $0406,X
    JSR(func_E87F);                     // E748  JSR $E87F
    ora_zp(PROBE_RESULT);               // E74B  ORA $B7
L_E74D:
    sta_zp(PROBE_RESULT);               // E74D  STA $B7
L_E74F:
    lda_zp(PROBE_RESULT);               // E74F  LDA $B7
    RTS();                              // E751  RTS
}

void func_E6C8() { ENTER(func_E6C8); body_E6C8(0xE6C8); }
void func_E6C9() { ENTER(func_E6C9); body_E6C8(0xE6C9); }
void func_E6CB() { ENTER(func_E6CB); body_E6C8(0xE6CB); }
void func_E6CF() { ENTER(func_E6CF); body_E6C8(0xE6CF); }
void func_E6D1() { ENTER(func_E6D1); body_E6C8(0xE6D1); }
void func_E6E0() { ENTER(func_E6E0); body_E6C8(0xE6E0); }
void func_E6E1() { ENTER(func_E6E1); body_E6C8(0xE6E1); }
void func_E6E9() { ENTER(func_E6E9); body_E6C8(0xE6E9); }
void func_E6EB() { ENTER(func_E6EB); body_E6C8(0xE6EB); }
void func_E6EF() { ENTER(func_E6EF); body_E6C8(0xE6EF); }
void func_E6F8() { ENTER(func_E6F8); body_E6C8(0xE6F8); }
void func_E6FF() { ENTER(func_E6FF); body_E6C8(0xE6FF); }
void func_E721() { ENTER(func_E721); body_E6C8(0xE721); }
void func_E74D() { ENTER(func_E74D); body_E6C8(0xE74D); }

// ---------------------------------------------------------------------------
// $E752: ladder bits: a ladder tile (attribute 2 or $0A) on the player's
// centre line at head or foot height (and the block to the right when
// x & $0F is 8) sets bit 3 of player_state; none clears bits 3 and 4.
// Entries $E7B0 (the fourth probe's store), $E7B9 (A = player_state & $F7,
// carry from the ladder test), $E7BD (the store).
// ---------------------------------------------------------------------------
static void body_E752(uint16_t entry) {
    switch (entry) {
    case 0xE7B0: goto L_E7B0;
    case 0xE7B9: goto L_E7B9;
    case 0xE7BD: goto L_E7BD;
    default: break;
    }
    lda_zp(PLAYER_X);                   // E752  LDA $9E
    clc();                              // E754  CLC
    adc_imm(0x07);                      // E755  ADC #$07
    sta_zp(PROBE_X);                    // E757  STA $B5
    lda_zp(PLAYER_Y);                   // E759  LDA $A1
    sta_zp(PROBE_Y);                    // E75B  STA $B6
    JSR(func_E86C);                     // E75D  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E760  LDY $0600,X
    JSR(func_E8C6);                     // E763  JSR $E8C6
    sta_zp(PROBE_RESULT);               // E766  STA $B7
    JSR(func_E8B2);                     // E768  JSR $E8B2
    BCS(L_E7B2);                        // E76B  BCS $E7B2
    lda_zp(PLAYER_X);                   // E76D  LDA $9E
    and_imm(0x0F);                      // E76F  AND #$0F
    cmp_imm(0x08);                      // E771  CMP #$08
    BNE(L_E783);                        // E773  BNE $E783
    inx();                              // E775  INX
    ldy_absx(ROOM_MAP);                 // E776  LDY $0600,X
    JSR(func_E8C6);                     // E779  JSR $E8C6
    sta_zp(PROBE_RESULT);               // E77C  STA $B7
    JSR(func_E8B2);                     // E77E  JSR $E8B2
    BCS(L_E7B2);                        // E781  BCS $E7B2
L_E783:
    lda_zp(PLAYER_X);                   // E783  LDA $9E
    clc();                              // E785  CLC
    adc_imm(0x07);                      // E786  ADC #$07
    sta_zp(PROBE_X);                    // E788  STA $B5
    lda_zp(PLAYER_Y);                   // E78A  LDA $A1
    clc();                              // E78C  CLC
    adc_imm(0x1F);                      // E78D  ADC #$1F
    sta_zp(PROBE_Y);                    // E78F  STA $B6
    JSR(func_E86C);                     // E791  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E794  LDY $0600,X
    JSR(func_E8C6);                     // E797  JSR $E8C6
    sta_zp(PROBE_RESULT);               // E79A  STA $B7
    JSR(func_E8B2);                     // E79C  JSR $E8B2
    BCS(L_E7B2);                        // E79F  BCS $E7B2
    lda_zp(PLAYER_X);                   // E7A1  LDA $9E
    and_imm(0x0F);                      // E7A3  AND #$0F
    cmp_imm(0x08);                      // E7A5  CMP #$08
    BNE(L_E7B2);                        // E7A7  BNE $E7B2
    inx();                              // E7A9  INX
    ldy_absx(ROOM_MAP);                 // E7AA  LDY $0600,X
    JSR(func_E8C6);                     // E7AD  JSR $E8C6
L_E7B0:
    sta_zp(PROBE_RESULT);               // E7B0  STA $B7
L_E7B2:
    lda_zp(PLAYER_STATE);               // E7B2  LDA $A4
    and_imm(0xF7);                      // E7B4  AND #$F7
    JSR(func_E8B2);                     // E7B6  JSR $E8B2
L_E7B9:
    BCC(L_E7C0);                        // E7B9  BCC $E7C0
    ora_imm(0x08);                      // E7BB  ORA #$08
L_E7BD:
    sta_zp(PLAYER_STATE);               // E7BD  STA $A4
    RTS();                              // E7BF  RTS
L_E7C0:
    and_imm(0xEF);                      // E7C0  AND #$EF
    sta_zp(PLAYER_STATE);               // E7C2  STA $A4
    RTS();                              // E7C4  RTS
}

void func_E752() { ENTER(func_E752); body_E752(0xE752); }
void func_E7B0() { ENTER(func_E7B0); body_E752(0xE7B0); }
void func_E7B9() { ENTER(func_E7B9); body_E752(0xE7B9); }
void func_E7BD() { ENTER(func_E7BD); body_E752(0xE7BD); }
