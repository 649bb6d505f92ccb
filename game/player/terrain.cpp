// Terrain queries: map index of a probe point, a tile's attribute and its
// solidity code, the floor and ladder verdicts, the bank restore that ends
// the door lookup, and the start of a room scroll.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Solidity code by terrain attribute 0-$0F (16 bytes, cartridge data).
constexpr uint16_t SOLIDITY = 0xE8D9;

// $E866: pull the bank the caller pushed and map it again ($E867 at the TAX).
static void body_E866(uint16_t entry) {
    if (entry == 0xE867) goto L_E867;
    pla();                              // E866  PLA
L_E867:
    tax();                              // E867  TAX
    JSR(func_CC1A);                     // E868  JSR $CC1A
    RTS();                              // E86B  RTS
}

void func_E866() { ENTER(func_E866); body_E866(0xE866); }
void func_E867() { ENTER(func_E867); body_E866(0xE867); }

// $E86C: X = A = (probe_y & $F0) | (probe_x >> 4); tmp0 = probe_y & $F0.
// $E86E enters at the mask of a y already in A.
static void body_E86C(uint16_t entry) {
    if (entry == 0xE86E) goto L_E86E;
    lda_zp(PROBE_Y);                    // E86C  LDA $B6
L_E86E:
    and_imm(0xF0);                      // E86E  AND #$F0
    sta_zp(TMP0);                       // E870  STA $00
    lda_zp(PROBE_X);                    // E872  LDA $B5
    lsr_acc();                          // E874  LSR A
    lsr_acc();                          // E875  LSR A
    lsr_acc();                          // E876  LSR A
    lsr_acc();                          // E877  LSR A
    ora_zp(TMP0);                       // E878  ORA $00
    tax();                              // E87A  TAX
    RTS();                              // E87B  RTS
}

void func_E86C() { ENTER(func_E86C); body_E86C(0xE86C); }
void func_E86E() { ENTER(func_E86E); body_E86C(0xE86E); }

// $E87C: solidity of room_map[X]; runs on into $E87F, the solidity of tile
// id Y (Y = the attribute on return). $E882 at the TAY of the attribute,
// $E886 its return.
static void body_E87C(uint16_t entry) {
    switch (entry) {
    case 0xE87F: goto L_E87F;
    case 0xE882: goto L_E882;
    case 0xE886: goto L_E886;
    default: break;
    }
    ldy_absx(ROOM_MAP);                 // E87C  LDY $0600,X
L_E87F:
    JSR(func_E8C6);                     // E87F  JSR $E8C6
L_E882:
    tay();                              // E882  TAY
    lda_absy(SOLIDITY);                 // E883  LDA $E8D9,Y
L_E886:
    RTS();                              // E886  RTS
}

void func_E87C() { ENTER(func_E87C); body_E87C(0xE87C); }
void func_E87F() { ENTER(func_E87F); body_E87C(0xE87F); }
void func_E882() { ENTER(func_E882); body_E87C(0xE882); }
void func_E886() { ENTER(func_E886); body_E87C(0xE886); }

// $E887: floor test of room_map[X]: 1 for a ladder (attribute 2), else the
// solidity code. $E88D at the compare with 2.
static void body_E887(uint16_t entry) {
    if (entry == 0xE88D) goto L_E88D;
    ldy_absx(ROOM_MAP);                 // E887  LDY $0600,X
    JSR(func_E8C6);                     // E88A  JSR $E8C6
L_E88D:
    cmp_imm(0x02);                      // E88D  CMP #$02
    BNE_OUT_BACK(0xE882);               // E88F  BNE $E882
    lda_imm(0x01);                      // E891  LDA #$01
    RTS();                              // E893  RTS
}

void func_E887() { ENTER(func_E887); body_E887(0xE887); }
void func_E88D() { ENTER(func_E88D); body_E887(0xE88D); }

// $E8A5: probe_result = A = 1 when A << 1 is 0, else 0.
static void body_E8A5(uint16_t entry) {
    switch (entry) {
    case 0xE8A6: goto L_E8A6;
    case 0xE8A8: goto L_E8A8;
    case 0xE8AC: goto L_E8AC;
    case 0xE8AD: goto L_E8AD;
    default: break;
    }
    asl_acc();                          // E8A5  ASL A
L_E8A6:
    BEQ(L_E8AD);                        // E8A6  BEQ $E8AD
L_E8A8:
    lda_imm(0x00);                      // E8A8  LDA #$00
    sta_zp(PROBE_RESULT);               // E8AA  STA $B7
L_E8AC:
    RTS();                              // E8AC  RTS
L_E8AD:
    lda_imm(0x01);                      // E8AD  LDA #$01
    sta_zp(PROBE_RESULT);               // E8AF  STA $B7
    RTS();                              // E8B1  RTS
}

void func_E8A5() { ENTER(func_E8A5); body_E8A5(0xE8A5); }
void func_E8A6() { ENTER(func_E8A6); body_E8A5(0xE8A6); }
void func_E8A8() { ENTER(func_E8A8); body_E8A5(0xE8A8); }
void func_E8AC() { ENTER(func_E8AC); body_E8A5(0xE8AC); }
void func_E8AD() { ENTER(func_E8AD); body_E8A5(0xE8AD); }

// $E8B2: carry set when probe_result is a ladder attribute (2 or $0A); A kept.
// $E8B3 after the push, $E8B7 at the branch after the compare with 2.
static void body_E8B2(uint16_t entry) {
    if (entry == 0xE8B3) goto L_E8B3;
    if (entry == 0xE8B7) goto L_E8B7;
    pha();                              // E8B2  PHA
L_E8B3:
    lda_zp(PROBE_RESULT);               // E8B3  LDA $B7
    cmp_imm(0x02);                      // E8B5  CMP #$02
L_E8B7:
    BEQ(L_E8C0);                        // E8B7  BEQ $E8C0
    cmp_imm(0x0A);                      // E8B9  CMP #$0A
    BEQ(L_E8C0);                        // E8BB  BEQ $E8C0
    pla();                              // E8BD  PLA
    clc();                              // E8BE  CLC
    RTS();                              // E8BF  RTS
L_E8C0:
    pla();                              // E8C0  PLA
    sec();                              // E8C1  SEC
    RTS();                              // E8C2  RTS
}

void func_E8B2() { ENTER(func_E8B2); body_E8B2(0xE8B2); }
void func_E8B3() { ENTER(func_E8B3); body_E8B2(0xE8B3); }
void func_E8B7() { ENTER(func_E8B7); body_E8B2(0xE8B7); }

// ---------------------------------------------------------------------------
// $E8C3: attribute of room_map[X]; runs on into $E8C6, the attribute of tile
// id Y from tile_attr (low nibble for even ids, high nibble for odd ones;
// Y = id >> 1 on return). Entries along the way: $E8C7 (id in A), $E8C8
// (halved id in A, carry = odd), $E8C9, $E8D0 and $E8D1 (the last two
// shifts of the odd path).
// ---------------------------------------------------------------------------
static void body_E8C3(uint16_t entry) {
    switch (entry) {
    case 0xE8C6: goto L_E8C6;
    case 0xE8C7: goto L_E8C7;
    case 0xE8C8: goto L_E8C8;
    case 0xE8C9: goto L_E8C9;
    case 0xE8D0: goto L_E8D0;
    case 0xE8D1: goto L_E8D1;
    default: break;
    }
    ldy_absx(ROOM_MAP);                 // E8C3  LDY $0600,X
L_E8C6:
    tya();                              // E8C6  TYA
L_E8C7:
    lsr_acc();                          // E8C7  LSR A
L_E8C8:
    tay();                              // E8C8  TAY
L_E8C9:
    BCC(L_E8D3);                        // E8C9  BCC $E8D3
    lda_absy(TILE_ATTR);                // E8CB  LDA $043C,Y
    lsr_acc();                          // E8CE  LSR A
    lsr_acc();                          // E8CF  LSR A
L_E8D0:
    lsr_acc();                          // E8D0  LSR A
L_E8D1:
    lsr_acc();                          // E8D1  LSR A
    RTS();                              // E8D2  RTS
L_E8D3:
    lda_absy(TILE_ATTR);                // E8D3  LDA $043C,Y
    and_imm(0x0F);                      // E8D6  AND #$0F
    RTS();                              // E8D8  RTS
}

void func_E8C3() { ENTER(func_E8C3); body_E8C3(0xE8C3); }
void func_E8C6() { ENTER(func_E8C6); body_E8C3(0xE8C6); }
void func_E8C7() { ENTER(func_E8C7); body_E8C3(0xE8C7); }
void func_E8C8() { ENTER(func_E8C8); body_E8C3(0xE8C8); }
void func_E8C9() { ENTER(func_E8C9); body_E8C3(0xE8C9); }
void func_E8D0() { ENTER(func_E8D0); body_E8C3(0xE8D0); }
void func_E8D1() { ENTER(func_E8D1); body_E8C3(0xE8D1); }

// ---------------------------------------------------------------------------
// $E8E9: start the room scroll in direction X once map_screen names the new
// room: the area music again in special state 1, walk count and frame
// counter cleared, the magic projectile gone, then the room loader (which
// returns to this routine's caller). Entries at the stores $E8F5, $E8FB,
// $E8FF and at the jump $E902.
// ---------------------------------------------------------------------------
static void body_E8E9(uint16_t entry) {
    switch (entry) {
    case 0xE8F5: goto L_E8F5;
    case 0xE8FB: goto L_E8FB;
    case 0xE8FF: goto L_E8FF;
    case 0xE902: goto L_E902;
    default: break;
    }
    lda_abs(SPECIAL_STATE);             // E8E9  LDA $042E
    and_imm(0x7F);                      // E8EC  AND #$7F
    cmp_imm(0x01);                      // E8EE  CMP #$01
    BNE(L_E8F7);                        // E8F0  BNE $E8F7
    lda_abs(MUSIC_CUR);                 // E8F2  LDA $03D1
L_E8F5:
    sta_zp(MUSIC_REQUEST);              // E8F5  STA $FA
L_E8F7:
    lda_imm(0x00);                      // E8F7  LDA #$00
    sta_zp(PLAYER_WALK_COUNT);          // E8F9  STA $A3
L_E8FB:
    sta_zp(FRAME_COUNTER);              // E8FB  STA $1A
    lda_imm(0xFF);                      // E8FD  LDA #$FF
L_E8FF:
    sta_abs(MAGIC_KIND);                // E8FF  STA $02B3
L_E902:
    JMP(func_D127);                     // E902  JMP $D127
}

void func_E8E9() { ENTER(func_E8E9); body_E8E9(0xE8E9); }
void func_E8F5() { ENTER(func_E8F5); body_E8E9(0xE8F5); }
void func_E8FB() { ENTER(func_E8FB); body_E8E9(0xE8FB); }
void func_E8FF() { ENTER(func_E8FF); body_E8E9(0xE8FF); }
void func_E902() { ENTER(func_E902); body_E8E9(0xE902); }
