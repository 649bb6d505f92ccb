// Event-script operations of bank 12: paying and receiving money in steps
// of 10 per frame, the money compare and the respawn point.
//
// script_amount ($0202/$0203) counts down by 10 a frame while the money
// moves; when it has reached 0 (or passed below it) its high byte turns
// negative and its low byte counts the pause that follows: 60 frames for an
// amount that is a multiple of 10.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// $8321: pay script_amount in steps, one frame per pass.
void func_8321_b12() {
    ENTER(func_8321_b12);
L_8321:
    JSR(func_87B0_b12);                 // 8321  JSR $87B0
    lda_abs(SCRIPT_AMOUNT + 1);         // 8324  LDA $0203
    BMI(L_8336);                        // 8327  BMI $8336
    ora_abs(SCRIPT_AMOUNT);             // 8329  ORA $0202
    BNE(L_833C);                        // 832C  BNE $833C
    dec_abs(SCRIPT_AMOUNT + 1);         // 832E  DEC $0203
    lda_imm(0x3C);                      // 8331  LDA #$3C
    sta_abs(SCRIPT_AMOUNT);             // 8333  STA $0202
L_8336:
    dec_abs(SCRIPT_AMOUNT);             // 8336  DEC $0202
    BNE_BACK(L_8321);                   // 8339  BNE $8321
    RTS();                              // 833B  RTS
L_833C:
    sec();                              // 833C  SEC
    lda_abs(SCRIPT_AMOUNT);             // 833D  LDA $0202
    sbc_imm(0x0A);                      // 8340  SBC #$0A
    sta_abs(SCRIPT_AMOUNT);             // 8342  STA $0202
    lda_abs(SCRIPT_AMOUNT + 1);         // 8345  LDA $0203
    sbc_imm(0x00);                      // 8348  SBC #$00
    sta_abs(SCRIPT_AMOUNT + 1);         // 834A  STA $0203
    lda_imm(0x0A);                      // 834D  LDA #$0A
    sta_zp(ARGS);                       // 834F  STA $EC
    lda_imm(0x00);                      // 8351  LDA #$00
    sta_zp(ARGS + 1);                   // 8353  STA $ED
    JSR(func_F9A5);                     // 8355  JSR $F9A5
    JMP_LOCAL(L_8321);                  // 8358  JMP $8321
}

// $835B: pay the amount operand when the money holds it; otherwise message
// 3 ($837C), and after A or B the window closes. $837E opens message A and
// waits, $8381 is the head of that wait.
static void body_835B(uint16_t entry) {
    switch (entry) {
    case 0x837C: goto L_837C;
    case 0x837E: goto L_837E;
    case 0x8381: goto L_8381;
    default: break;
    }
    JSR(func_87A4_b12);                 // 835B  JSR $87A4
    sta_abs(SCRIPT_AMOUNT);             // 835E  STA $0202
    JSR(func_87A4_b12);                 // 8361  JSR $87A4
    sta_abs(SCRIPT_AMOUNT + 1);         // 8364  STA $0203
    lda_abs(SCRIPT_AMOUNT);             // 8367  LDA $0202
    sta_zp(ARGS);                       // 836A  STA $EC
    lda_abs(SCRIPT_AMOUNT + 1);         // 836C  LDA $0203
    sta_zp(ARGS + 1);                   // 836F  STA $ED
    JSR(func_87DC_b12);                 // 8371  JSR $87DC
    BCC(L_837C);                        // 8374  BCC $837C
    JSR(func_8321_b12);                 // 8376  JSR $8321
    JMP(func_826E_b12);                 // 8379  JMP $826E
L_837C:
    lda_imm(0x03);                      // 837C  LDA #$03
L_837E:
    JSR(func_F3F5);                     // 837E  JSR $F3F5
L_8381:
    JSR(func_87B0_b12);                 // 8381  JSR $87B0
    JSR(func_F466);                     // 8384  JSR $F466
    JSR(func_9956_b12);                 // 8387  JSR $9956
    BCS(L_838E);                        // 838A  BCS $838E
    BNE_BACK(L_8381);                   // 838C  BNE $8381
L_838E:
    JMP(func_82B4_b12);                 // 838E  JMP $82B4
}

void func_835B_b12() { ENTER(func_835B_b12); body_835B(0x835B); }
void func_837C_b12() { ENTER(func_837C_b12); body_835B(0x837C); }
void func_837E_b12() { ENTER(func_837E_b12); body_835B(0x837E); }
void func_8381_b12() { ENTER(func_8381_b12); body_835B(0x8381); }

// $8391: respawn point = the operand, unless it is below the current one.
void func_8391_b12() {
    ENTER(func_8391_b12);
    JSR(func_87A4_b12);                 // 8391  JSR $87A4
    cmp_abs(SPAWN_POINT);               // 8394  CMP $0439
    BCC(L_839C);                        // 8397  BCC $839C
    sta_abs(SPAWN_POINT);               // 8399  STA $0439
L_839C:
    JMP(func_826E_b12);                 // 839C  JMP $826E
}

// $8525: receive the amount operand in steps.
void func_8525_b12() {
    ENTER(func_8525_b12);
    JSR(func_87A4_b12);                 // 8525  JSR $87A4
    sta_abs(SCRIPT_AMOUNT);             // 8528  STA $0202
    JSR(func_87A4_b12);                 // 852B  JSR $87A4
    sta_abs(SCRIPT_AMOUNT + 1);         // 852E  STA $0203
    JSR(func_8537_b12);                 // 8531  JSR $8537
    JMP(func_826E_b12);                 // 8534  JMP $826E
}

// $8537: receive script_amount in steps, the coin sound on every fourth
// frame. Entries inside the counting step: $8544 (sound), $8547 (load of
// the amount), $854A (its SEC), $8558 (10 into args), $8560 (the add).
static void body_8537(uint16_t entry) {
    switch (entry) {
    case 0x8544: goto L_8544;
    case 0x8547: goto L_8547;
    case 0x854A: goto L_854A;
    case 0x8558: goto L_8558;
    case 0x8560: goto L_8560;
    default: break;
    }
L_8537:
    JSR(func_87B0_b12);                 // 8537  JSR $87B0
    lda_abs(SCRIPT_AMOUNT + 1);         // 853A  LDA $0203
    BMI(L_856E);                        // 853D  BMI $856E
    ora_abs(SCRIPT_AMOUNT);             // 853F  ORA $0202
    BEQ(L_8566);                        // 8542  BEQ $8566
L_8544:
    JSR(func_8574_b12);                 // 8544  JSR $8574
L_8547:
    lda_abs(SCRIPT_AMOUNT);             // 8547  LDA $0202
L_854A:
    sec();                              // 854A  SEC
    sbc_imm(0x0A);                      // 854B  SBC #$0A
    sta_abs(SCRIPT_AMOUNT);             // 854D  STA $0202
    lda_abs(SCRIPT_AMOUNT + 1);         // 8550  LDA $0203
    sbc_imm(0x00);                      // 8553  SBC #$00
    sta_abs(SCRIPT_AMOUNT + 1);         // 8555  STA $0203
L_8558:
    lda_imm(0x0A);                      // 8558  LDA #$0A
    sta_zp(ARGS);                       // 855A  STA $EC
    lda_imm(0x00);                      // 855C  LDA #$00
    sta_zp(ARGS + 1);                   // 855E  STA $ED
L_8560:
    JSR(func_F9C1);                     // 8560  JSR $F9C1
    JMP_LOCAL(L_8537);                  // 8563  JMP $8537
L_8566:
    dec_abs(SCRIPT_AMOUNT + 1);         // 8566  DEC $0203
    lda_imm(0x3C);                      // 8569  LDA #$3C
    sta_abs(SCRIPT_AMOUNT);             // 856B  STA $0202
L_856E:
    dec_abs(SCRIPT_AMOUNT);             // 856E  DEC $0202
    BNE_BACK(L_8537);                   // 8571  BNE $8537
    RTS();                              // 8573  RTS
}

void func_8537_b12() { ENTER(func_8537_b12); body_8537(0x8537); }
void func_8544_b12() { ENTER(func_8544_b12); body_8537(0x8544); }
void func_8547_b12() { ENTER(func_8547_b12); body_8537(0x8547); }
void func_854A_b12() { ENTER(func_854A_b12); body_8537(0x854A); }
void func_8558_b12() { ENTER(func_8558_b12); body_8537(0x8558); }
void func_8560_b12() { ENTER(func_8560_b12); body_8537(0x8560); }

// $8574: sound $19 when frame_counter is a multiple of 4.
void func_8574_b12() {
    ENTER(func_8574_b12);
    lda_zp(FRAME_COUNTER);              // 8574  LDA $1A
    and_imm(0x03);                      // 8576  AND #$03
    BNE(L_857F);                        // 8578  BNE $857F
    lda_imm(0x19);                      // 857A  LDA #$19
    JSR(func_D0E4);                     // 857C  JSR $D0E4
L_857F:
    RTS();                              // 857F  RTS
}

// $87DC: carry set when the money (24-bit) holds the 16-bit amount in args.
void func_87DC_b12() {
    ENTER(func_87DC_b12);
    lda_abs(MONEY + 2);                 // 87DC  LDA $0394
    BNE(L_87EE);                        // 87DF  BNE $87EE
    lda_abs(MONEY + 1);                 // 87E1  LDA $0393
    cmp_zp(ARGS + 1);                   // 87E4  CMP $ED
    BNE(L_87ED);                        // 87E6  BNE $87ED
    lda_abs(MONEY);                     // 87E8  LDA $0392
    cmp_zp(ARGS);                       // 87EB  CMP $EC
L_87ED:
    RTS();                              // 87ED  RTS
L_87EE:
    sec();                              // 87EE  SEC
    RTS();                              // 87EF  RTS
}
