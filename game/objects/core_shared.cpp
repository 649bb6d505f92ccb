// Object core: shared behaviour routines. Gaps to the player on each axis,
// aiming a shot, 8.8 speeds from a value and a shift, the triangle wave,
// direction flips and the two horizontal move-and-reverse routines.
//
// player_x $9E, player_y $A1; obj_work pairs for an aimed speed: X whole
// $030C, Y whole $0314, X fraction $031C, Y fraction $0324; math_regs
// $04BC-$04BF the operands of div16 ($C0EC).
//
// Bank-14 tables: obj_width_table $B4D1 (by obj_size), triangle_mask $83F7,
// triangle_fold $83FF (8 bytes each).
#include "game/items/items.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t OBJ_WIDTH_TABLE = 0xB4D1;
constexpr uint16_t TRIANGLE_MASK = 0x83F7;
constexpr uint16_t TRIANGLE_FOLD = 0x83FF;
constexpr uint16_t WORK_X = OBJ_WORK;            // $030C x speed, whole
constexpr uint16_t WORK_Y = OBJ_WORK + 0x08;     // $0314 y speed, whole
constexpr uint16_t WORK_X_FRAC = OBJ_WORK + 0x10;  // $031C
constexpr uint16_t WORK_Y_FRAC = OBJ_WORK + 0x18;  // $0324
}  // namespace

// $82F8 obj_gap_x: carry set with the gap to a player at the left (player
// 16 px wide), carry clear with the gap to one at the right (object width).
void func_82F8_b14() {
    ENTER(func_82F8_b14);
    lda_zpx(OBJ_X);                      // 82F8  LDA $BA,X
    sec();                               // 82FA  SEC
    sbc_zp(PLAYER_X);                    // 82FB  SBC $9E
    BCC(L_8308);                         // 82FD  BCC $8308
    sec();                               // 82FF  SEC
    sbc_imm(0x10);                       // 8300  SBC #$10
    BCS(L_8306);                         // 8302  BCS $8306
    lda_imm(0x00);                       // 8304  LDA #$00
L_8306:
    sec();                               // 8306  SEC
    RTS();                               // 8307  RTS
L_8308:
    eor_imm(0xFF);                       // 8308  EOR #$FF
    clc();                               // 830A  CLC
    adc_imm(0x01);                       // 830B  ADC #$01
    ldy_absx(OBJ_SIZE);                  // 830D  LDY $0304,X
    sec();                               // 8310  SEC
    sbc_absy(OBJ_WIDTH_TABLE);           // 8311  SBC $B4D1,Y
    BCC(L_8318);                         // 8314  BCC $8318
    clc();                               // 8316  CLC
    RTS();                               // 8317  RTS
L_8318:
    lda_imm(0x00);                       // 8318  LDA #$00
    RTS();                               // 831A  RTS
}

// $831B obj_gap_y: |obj_y - player_y|, carry set when the object is lower.
void func_831B_b14() {
    ENTER(func_831B_b14);
    lda_zpx(OBJ_Y);                      // 831B  LDA $C2,X
    sec();                               // 831D  SEC
    sbc_zp(PLAYER_Y);                    // 831E  SBC $A1
    BCC(L_8323);                         // 8320  BCC $8323
    RTS();                               // 8322  RTS
L_8323:
    eor_imm(0xFF);                       // 8323  EOR #$FF
    clc();                               // 8325  CLC
    adc_imm(0x01);                       // 8326  ADC #$01
    RTS();                               // 8328  RTS
}

// $8329 obj_aim_at_player: face the player on both axes; the longer axis
// moves 1.00 a frame, the shorter one by the ratio of the gaps.
void func_8329_b14() {
    ENTER(func_8329_b14);
    JSR_ADDR(0x867B);                    // 8329  JSR $867B    face the player, x
    JSR_ADDR(0x8691);                    // 832C  JSR $8691    face the player, y
    JSR_ADDR(0x82F8);                    // 832F  JSR $82F8
    sta_absx(WORK_X);                    // 8332  STA $030C,X
    JSR_ADDR(0x831B);                    // 8335  JSR $831B
    sta_absx(WORK_Y);                    // 8338  STA $0314,X
    cmp_absx(WORK_X);                    // 833B  CMP $030C,X
    BCC(L_836C);                         // 833E  BCC $836C
    lda_absx(WORK_X);                    // 8340  LDA $030C,X  the x gap over the y gap
    sta_abs(MATH_REGS + 1);              // 8343  STA $04BD
    lda_imm(0x00);                       // 8346  LDA #$00
    sta_abs(MATH_REGS);                  // 8348  STA $04BC
    sta_abs(MATH_REGS + 3);              // 834B  STA $04BF
    sta_absx(WORK_Y_FRAC);               // 834E  STA $0324,X
    lda_absx(WORK_Y);                    // 8351  LDA $0314,X
    sta_abs(MATH_REGS + 2);              // 8354  STA $04BE
    JSR(func_C0EC);                      // 8357  JSR $C0EC    div16
    lda_abs(MATH_REGS + 1);              // 835A  LDA $04BD
    sta_absx(WORK_X);                    // 835D  STA $030C,X
    lda_abs(MATH_REGS);                  // 8360  LDA $04BC
    sta_absx(WORK_X_FRAC);               // 8363  STA $031C,X
    lda_imm(0x01);                       // 8366  LDA #$01
    sta_absx(WORK_Y);                    // 8368  STA $0314,X
    RTS();                               // 836B  RTS
L_836C:
    lda_absx(WORK_Y);                    // 836C  LDA $0314,X  the y gap over the x gap
    sta_abs(MATH_REGS + 1);              // 836F  STA $04BD
    lda_imm(0x00);                       // 8372  LDA #$00
    sta_abs(MATH_REGS);                  // 8374  STA $04BC
    sta_abs(MATH_REGS + 3);              // 8377  STA $04BF
    sta_absx(WORK_X_FRAC);               // 837A  STA $031C,X
    lda_absx(WORK_X);                    // 837D  LDA $030C,X
    sta_abs(MATH_REGS + 2);              // 8380  STA $04BE
    JSR(func_C0EC);                      // 8383  JSR $C0EC
    lda_abs(MATH_REGS + 1);              // 8386  LDA $04BD
    sta_absx(WORK_Y);                    // 8389  STA $0314,X
    lda_abs(MATH_REGS);                  // 838C  LDA $04BC
    sta_absx(WORK_Y_FRAC);               // 838F  STA $0324,X
    lda_imm(0x01);                       // 8392  LDA #$01
    sta_absx(WORK_X);                    // 8394  STA $030C,X
    RTS();                               // 8397  RTS
}

// $83C1 set_speed_x: move_speed = A << Y as a 16-bit value (Y = 0 shifts
// 256 times).
void func_83C1_b14() {
    ENTER(func_83C1_b14);
    sta_abs(MOVE_SPEED);                 // 83C1  STA $0374
    lda_imm(0x00);                       // 83C4  LDA #$00
L_83C6:
    asl_abs(MOVE_SPEED);                 // 83C6  ASL $0374
    rol_acc();                           // 83C9  ROL A
    dey();                               // 83CA  DEY
    BNE_BACK(L_83C6);                    // 83CB  BNE $83C6
    sta_abs(MOVE_SPEED + 1);             // 83CD  STA $0375
    RTS();                               // 83D0  RTS
}

// $83D1 set_speed_y: the same into move_speed_y.
void func_83D1_b14() {
    ENTER(func_83D1_b14);
    sta_abs(MOVE_SPEED_Y);               // 83D1  STA $0376
    lda_imm(0x00);                       // 83D4  LDA #$00
L_83D6:
    asl_abs(MOVE_SPEED_Y);               // 83D6  ASL $0376
    rol_acc();                           // 83D9  ROL A
    dey();                               // 83DA  DEY
    BNE_BACK(L_83D6);                    // 83DB  BNE $83D6
    sta_abs(MOVE_SPEED_Y + 1);           // 83DD  STA $0377
    RTS();                               // 83E0  RTS
}

// $83E1 triangle_wave: A masked, folded back down when the fold bit is set.
void func_83E1_b14() {
    ENTER(func_83E1_b14);
    pha();                               // 83E1  PHA
    and_absy(TRIANGLE_MASK);             // 83E2  AND $83F7,Y
    sta_zp(TMP0);                        // 83E5  STA $00
    pla();                               // 83E7  PLA
    and_absy(TRIANGLE_FOLD);             // 83E8  AND $83FF,Y
    BNE(L_83F0);                         // 83EB  BNE $83F0
    lda_zp(TMP0);                        // 83ED  LDA $00
    RTS();                               // 83EF  RTS
L_83F0:
    lda_absy(TRIANGLE_MASK);             // 83F0  LDA $83F7,Y
    sec();                               // 83F3  SEC
    sbc_zp(TMP0);                        // 83F4  SBC $00
    RTS();                               // 83F6  RTS
}

// $8407 flip_x; $840F its return.
static void body_8407(uint16_t entry) {
    if (entry == 0x840F) goto L_840F;
    lda_absx(OBJ_FLAGS);                 // 8407  LDA $02DC,X
    eor_imm(0x01);                       // 840A  EOR #$01
    sta_absx(OBJ_FLAGS);                 // 840C  STA $02DC,X
L_840F:
    RTS();                               // 840F  RTS
}

void func_8407_b14() { ENTER(func_8407_b14); body_8407(0x8407); }
void func_840F_b14() { ENTER(func_840F_b14); body_8407(0x840F); }

// $8410 flip_y.
void func_8410_b14() {
    ENTER(func_8410_b14);
    lda_absx(OBJ_FLAGS);                 // 8410  LDA $02DC,X
    eor_imm(0x80);                       // 8413  EOR #$80
    sta_absx(OBJ_FLAGS);                 // 8415  STA $02DC,X
    RTS();                               // 8418  RTS
}

// $8419 move_x_turn_at_wall: move with the wall snap, reverse when blocked.
void func_8419_b14() {
    ENTER(func_8419_b14);
    JSR_ADDR(0x8494);                    // 8419  JSR $8494
    BCC(L_8426);                         // 841C  BCC $8426
    lda_absx(OBJ_FLAGS);                 // 841E  LDA $02DC,X
    eor_imm(0x01);                       // 8421  EOR #$01
    sta_absx(OBJ_FLAGS);                 // 8423  STA $02DC,X
L_8426:
    RTS();                               // 8426  RTS
}

// $8427 move_x_turn_at_edge: move without a wall check; from x $F0 on the
// object is put at the edge it crossed and reversed, carry set.
static void body_8427(uint16_t entry) {
    switch (entry) {
    case 0x8433: goto L_8433;
    case 0x8434: goto L_8434;
    case 0x8438: goto L_8438;
    default: break;
    }
    JSR_ADDR(0x849A);                    // 8427  JSR $849A
    lda_zpx(OBJ_X);                      // 842A  LDA $BA,X
    cmp_imm(0xF0);                       // 842C  CMP #$F0
    BCC(L_8448);                         // 842E  BCC $8448
    lda_absx(OBJ_FLAGS);                 // 8430  LDA $02DC,X
L_8433:
    lsr_acc();                           // 8433  LSR A
L_8434:
    lda_zpx(OBJ_X);                      // 8434  LDA $BA,X
    and_imm(0xF0);                       // 8436  AND #$F0
L_8438:
    BCS(L_843D);                         // 8438  BCS $843D
    clc();                               // 843A  CLC
    adc_imm(0x10);                       // 843B  ADC #$10
L_843D:
    sta_zpx(OBJ_X);                      // 843D  STA $BA,X
    lda_absx(OBJ_FLAGS);                 // 843F  LDA $02DC,X
    eor_imm(0x01);                       // 8442  EOR #$01
    sta_absx(OBJ_FLAGS);                 // 8444  STA $02DC,X
    sec();                               // 8447  SEC
L_8448:
    RTS();                               // 8448  RTS
}

void func_8427_b14() { ENTER(func_8427_b14); body_8427(0x8427); }
void func_8433_b14() { ENTER(func_8433_b14); body_8427(0x8433); }
void func_8434_b14() { ENTER(func_8434_b14); body_8427(0x8434); }
void func_8438_b14() { ENTER(func_8438_b14); body_8427(0x8438); }
