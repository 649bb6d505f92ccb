// Tiles next to the player: a tile of attribute 5 under the feet changes
// into its successor every eighth frame, and pushing against a tile of
// attribute 6 long enough opens the block pattern.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Probe offsets from player_x, [0] left, [1] right (2 bytes each).
constexpr uint16_t TILE_CHANGE_OFFSET = 0xE95B;
constexpr uint16_t PUSH_OFFSET = 0xE9BE;

// ---------------------------------------------------------------------------
// $E905: the facing side's tile 32 px below the player first, then the
// other side's; the first of attribute 5 goes to replace_tile (a jump, with
// X = map index and the tile id in probe_result). Entries along the way,
// the side kept on the 6502 stack from $E920 to the first attribute test.
// ---------------------------------------------------------------------------
static void body_E905(uint16_t entry) {
    switch (entry) {
    case 0xE909: goto L_E909;
    case 0xE90D: goto L_E90D;
    case 0xE90E: goto L_E90E;
    case 0xE920: goto L_E920;
    case 0xE921: goto L_E921;
    case 0xE927: goto L_E927;
    case 0xE92F: goto L_E92F;
    case 0xE939: goto L_E939;
    case 0xE95A: goto L_E95A;
    default: break;
    }
    lda_zp(FRAME_COUNTER);              // E905  LDA $1A
    and_imm(0x07);                      // E907  AND #$07
L_E909:
    BNE(L_E95A);                        // E909  BNE $E95A
    lda_zp(PLAYER_Y);                   // E90B  LDA $A1
L_E90D:
    clc();                              // E90D  CLC
L_E90E:
    adc_imm(0x20);                      // E90E  ADC #$20
    sta_zp(PROBE_Y);                    // E910  STA $B6
    cmp_imm(0xF0);                      // E912  CMP #$F0
    BCS(L_E95A);                        // E914  BCS $E95A
    lda_imm(0x00);                      // E916  LDA #$00
    bit_abs(PLAYER_STATE);              // E918  BIT $00A4
    BVC(L_E91F);                        // E91B  BVC $E91F
    lda_imm(0x01);                      // E91D  LDA #$01
L_E91F:
    pha();                              // E91F  PHA
L_E920:
    tax();                              // E920  TAX
L_E921:
    lda_zp(PLAYER_X);                   // E921  LDA $9E
    clc();                              // E923  CLC
    adc_absx(TILE_CHANGE_OFFSET);       // E924  ADC $E95B,X
L_E927:
    sta_zp(PROBE_X);                    // E927  STA $B5
    JSR(func_E86C);                     // E929  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E92C  LDY $0600,X
L_E92F:
    sty_zp(PROBE_RESULT);               // E92F  STY $B7
    JSR(func_E8C6);                     // E931  JSR $E8C6
    cmp_imm(0x05);                      // E934  CMP #$05
    BNE(L_E93C);                        // E936  BNE $E93C
    pla();                              // E938  PLA
L_E939:
    JMP(func_D6CE);                     // E939  JMP $D6CE
L_E93C:
    pla();                              // E93C  PLA
    eor_imm(0x01);                      // E93D  EOR #$01
    tax();                              // E93F  TAX
    lda_zp(PLAYER_X);                   // E940  LDA $9E
    clc();                              // E942  CLC
    adc_absx(TILE_CHANGE_OFFSET);       // E943  ADC $E95B,X
    sta_zp(PROBE_X);                    // E946  STA $B5
    JSR(func_E86C);                     // E948  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E94B  LDY $0600,X
    sty_zp(PROBE_RESULT);               // E94E  STY $B7
    JSR(func_E8C6);                     // E950  JSR $E8C6
    cmp_imm(0x05);                      // E953  CMP #$05
    BNE(L_E95A);                        // E955  BNE $E95A
    JMP(func_D6CE);                     // E957  JMP $D6CE
L_E95A:
    RTS();                              // E95A  RTS
}

void func_E905() { ENTER(func_E905); body_E905(0xE905); }
void func_E909() { ENTER(func_E909); body_E905(0xE909); }
void func_E90D() { ENTER(func_E90D); body_E905(0xE90D); }
void func_E90E() { ENTER(func_E90E); body_E905(0xE90E); }
void func_E920() { ENTER(func_E920); body_E905(0xE920); }
void func_E921() { ENTER(func_E921); body_E905(0xE921); }
void func_E927() { ENTER(func_E927); body_E905(0xE927); }
void func_E92F() { ENTER(func_E92F); body_E905(0xE92F); }
void func_E939() { ENTER(func_E939); body_E905(0xE939); }
void func_E95A() { ENTER(func_E95A); body_E905(0xE95A); }

// ---------------------------------------------------------------------------
// $E95D: pushing: Left or Right held with event_flags bit 6 and $042D bits
// 0-2 set, against a tile of attribute 6 on the facing side. Sound $0F at
// count $3F; from $60 on the block pattern opens (a jump, X = 1 while Left
// is held). $E9A6 is the operand byte $60 of the count compare, an RTS.
// ---------------------------------------------------------------------------
static void body_E95D(uint16_t entry) {
    switch (entry) {
    case 0xE966: goto L_E966;
    case 0xE987: goto L_E987;
    case 0xE9A0: goto L_E9A0;
    case 0xE9A5: goto L_E9A5;
    case 0xE9AB: goto L_E9AB;
    case 0xE9AD: goto L_E9AD;
    case 0xE9BD: goto L_E9BD;
    default: break;
    }
    lda_zp(PAD1_HELD);                  // E95D  LDA $16
    and_imm(0x03);                      // E95F  AND #$03
    BEQ(L_E9B8);                        // E961  BEQ $E9B8
    lda_abs(EVENT_FLAGS);               // E963  LDA $042C
L_E966:
    and_imm(0x40);                      // E966  AND #$40
    BEQ(L_E9B8);                        // E968  BEQ $E9B8
    lda_abs(EVENT_FLAGS + 1);           // E96A  LDA $042D
    and_imm(0x07);                      // E96D  AND #$07
    cmp_imm(0x07);                      // E96F  CMP #$07
    BNE(L_E9B8);                        // E971  BNE $E9B8
    lda_imm(0x00);                      // E973  LDA #$00
    bit_abs(PLAYER_STATE);              // E975  BIT $00A4
    BVC(L_E97C);                        // E978  BVC $E97C
    lda_imm(0x01);                      // E97A  LDA #$01
L_E97C:
    tax();                              // E97C  TAX
    lda_zp(PLAYER_Y);                   // E97D  LDA $A1
    sta_zp(PROBE_Y);                    // E97F  STA $B6
    lda_zp(PLAYER_X);                   // E981  LDA $9E
    clc();                              // E983  CLC
    adc_absx(PUSH_OFFSET);              // E984  ADC $E9BE,X
L_E987:
    sta_zp(PROBE_X);                    // E987  STA $B5
    JSR(func_E86C);                     // E989  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E98C  LDY $0600,X
    JSR(func_E8C6);                     // E98F  JSR $E8C6
    cmp_imm(0x06);                      // E992  CMP #$06
    BNE(L_E9B8);                        // E994  BNE $E9B8
    inc_zp(PUSH_COUNT);                 // E996  INC $D7
    lda_zp(PUSH_COUNT);                 // E998  LDA $D7
    cmp_imm(0x3F);                      // E99A  CMP #$3F
    BNE(L_E9A3);                        // E99C  BNE $E9A3
    lda_imm(0x0F);                      // E99E  LDA #$0F
L_E9A0:
    JSR(func_D0E4);                     // E9A0  JSR $D0E4
L_E9A3:
    lda_zp(PUSH_COUNT);                 // E9A3  LDA $D7
L_E9A5:
    cmp_imm(0x60);                      // E9A5  CMP #$60
    BCS(L_E9AB);                        // E9A7  BCS $E9AB
    BCC(L_E9BD);                        // E9A9  BCC $E9BD
L_E9AB:
    BCS(L_E9AD);                        // E9AB  BCS $E9AD
L_E9AD:
    stx_zp(BLOCK_POS);                  // E9AD  STX $D5
    lda_zp(PAD1_HELD);                  // E9AF  LDA $16
    lsr_acc();                          // E9B1  LSR A
    and_imm(0x01);                      // E9B2  AND #$01
    tax();                              // E9B4  TAX
    JMP(func_D6F5);                     // E9B5  JMP $D6F5
L_E9B8:
    lda_imm(0x00);                      // E9B8  LDA #$00
    sta_zp(PUSH_COUNT);                 // E9BA  STA $D7
    RTS();                              // E9BC  RTS
L_E9BD:
    RTS();                              // E9BD  RTS
}

void func_E95D() { ENTER(func_E95D); body_E95D(0xE95D); }
void func_E966() { ENTER(func_E966); body_E95D(0xE966); }
void func_E987() { ENTER(func_E987); body_E95D(0xE987); }
void func_E9A0() { ENTER(func_E9A0); body_E95D(0xE9A0); }
void func_E9A5() { ENTER(func_E9A5); body_E95D(0xE9A5); }
// The operand byte $60 of the compare at $E9A5 executes as an RTS.
void func_E9A6() {
    ENTER(func_E9A6);
    RTS();                              // E9A6  RTS
}
void func_E9AB() { ENTER(func_E9AB); body_E95D(0xE9AB); }
void func_E9AD() { ENTER(func_E9AD); body_E95D(0xE9AD); }
void func_E9BD() { ENTER(func_E9BD); body_E95D(0xE9BD); }
