// Event-script operations of bank 12: raising the magic and life meters,
// the event-flag operations, the tests of title, money, possession and
// level, and taking an item.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t EVENT_FLAG_MASK = 0x85E2;  // mask of each flag-operation bit
}  // namespace

// $8580: raise the magic meter by one a frame, count times (0: 256), with
// the sound on every fourth frame; nothing when it stands at 80 already.
// Entries: $858D loop head, $8590 sound step, $859B count decrement, $85A0
// the final jump, also taken by the life operation.
static void body_8580(uint16_t entry) {
    switch (entry) {
    case 0x858D: goto L_858D;
    case 0x8590: goto L_8590;
    case 0x859B: goto L_859B;
    case 0x85A0: goto L_85A0;
    default: break;
    }
    JSR(func_87A4_b12);                 // 8580  JSR $87A4
    sta_abs(SCRIPT_WORK + 1);           // 8583  STA $0206
    lda_abs(MAGIC_POINTS);              // 8586  LDA $039A
    cmp_imm(0x50);                      // 8589  CMP #$50
    BCS(L_85A0);                        // 858B  BCS $85A0
L_858D:
    JSR(func_87B0_b12);                 // 858D  JSR $87B0
L_8590:
    JSR(func_85A3_b12);                 // 8590  JSR $85A3
    ldx_abs(MAGIC_POINTS);              // 8593  LDX $039A
    inx();                              // 8596  INX
    txa();                              // 8597  TXA
    JSR(func_FA85);                     // 8598  JSR $FA85
L_859B:
    dec_abs(SCRIPT_WORK + 1);           // 859B  DEC $0206
    BNE_BACK_ENTRY(entry <= 0x858D, L_858D, 0x858D); // 859E  BNE $858D
L_85A0:
    JMP(func_826E_b12);                 // 85A0  JMP $826E
}

void func_8580_b12() { ENTER(func_8580_b12); body_8580(0x8580); }
void func_858D_b12() { ENTER(func_858D_b12); body_8580(0x858D); }
void func_8590_b12() { ENTER(func_8590_b12); body_8580(0x8590); }
void func_859B_b12() { ENTER(func_859B_b12); body_8580(0x859B); }
void func_85A0_b12() { ENTER(func_85A0_b12); body_8580(0x85A0); }

// $85A3: sound $13 when frame_counter is a multiple of 4 ($85A5: the test
// on A, $85A9: the request).
static void body_85A3(uint16_t entry) {
    switch (entry) {
    case 0x85A5: goto L_85A5;
    case 0x85A9: goto L_85A9;
    default: break;
    }
    lda_zp(FRAME_COUNTER);              // 85A3  LDA $1A
L_85A5:
    and_imm(0x03);                      // 85A5  AND #$03
    BNE(L_85AE);                        // 85A7  BNE $85AE
L_85A9:
    lda_imm(0x13);                      // 85A9  LDA #$13
    JSR(func_D0E4);                     // 85AB  JSR $D0E4
L_85AE:
    RTS();                              // 85AE  RTS
}

void func_85A3_b12() { ENTER(func_85A3_b12); body_85A3(0x85A3); }
void func_85A5_b12() { ENTER(func_85A5_b12); body_85A3(0x85A5); }
void func_85A9_b12() { ENTER(func_85A9_b12); body_85A3(0x85A9); }

// $85AF: raise the life meter the same way; $85BC is the loop head.
static void body_85AF(uint16_t entry) {
    if (entry == 0x85BC) goto L_85BC;
    JSR(func_87A4_b12);                 // 85AF  JSR $87A4
    sta_abs(SCRIPT_WORK + 1);           // 85B2  STA $0206
    lda_abs(LIFE_SHOWN);                // 85B5  LDA $0399
    cmp_imm(0x50);                      // 85B8  CMP #$50
    BCS_OUT_BACK(0x85A0);               // 85BA  BCS $85A0
L_85BC:
    JSR(func_87B0_b12);                 // 85BC  JSR $87B0
    JSR(func_85A3_b12);                 // 85BF  JSR $85A3
    ldx_abs(LIFE_SHOWN);                // 85C2  LDX $0399
    inx();                              // 85C5  INX
    txa();                              // 85C6  TXA
    JSR(func_FA75);                     // 85C7  JSR $FA75
    dec_abs(SCRIPT_WORK + 1);           // 85CA  DEC $0206
    BNE_BACK(L_85BC);                   // 85CD  BNE $85BC
    BEQ_OUT_BACK(0x85A0);               // 85CF  BEQ $85A0
}

void func_85AF_b12() { ENTER(func_85AF_b12); body_85AF(0x85AF); }
void func_85BC_b12() { ENTER(func_85BC_b12); body_85AF(0x85BC); }

// $85D1: jump when the flag of the bit operand is set, else skip.
void func_85D1_b12() {
    ENTER(func_85D1_b12);
    JSR(func_87A4_b12);                 // 85D1  JSR $87A4
    tax();                              // 85D4  TAX
    lda_abs(EVENT_FLAGS + 1);           // 85D5  LDA $042D
    and_absx(EVENT_FLAG_MASK);          // 85D8  AND $85E2,X
    BEQ(L_85E0);                        // 85DB  BEQ $85E0
    JMP(func_8603_b12);                 // 85DD  JMP $8603
L_85E0:
    BEQ_OUT(0x8616);                    // 85E0  BEQ $8616
    // table $85E2: 4 bytes
}

// $85E6: set the flag of the bit operand.
void func_85E6_b12() {
    ENTER(func_85E6_b12);
    JSR(func_87A4_b12);                 // 85E6  JSR $87A4
    tax();                              // 85E9  TAX
    lda_abs(EVENT_FLAGS + 1);           // 85EA  LDA $042D
    ora_absx(EVENT_FLAG_MASK);          // 85ED  ORA $85E2,X
    sta_abs(EVENT_FLAGS + 1);           // 85F0  STA $042D
    JMP(func_826E_b12);                 // 85F3  JMP $826E
}

// $85F6: jump when the number operand is at most title_index, else skip.
void func_85F6_b12() {
    ENTER(func_85F6_b12);
    JSR(func_87A4_b12);                 // 85F6  JSR $87A4
    cmp_abs(TITLE_INDEX);               // 85F9  CMP $0437
    BEQ_OUT(0x8603);                    // 85FC  BEQ $8603
    BCC_OUT(0x8603);                    // 85FE  BCC $8603
    JMP(func_8616_b12);                 // 8600  JMP $8616
}

// $861F: jump when there is money, skip when it is 0.
void func_861F_b12() {
    ENTER(func_861F_b12);
    lda_abs(MONEY);                     // 861F  LDA $0392
    ora_abs(MONEY + 1);                 // 8622  ORA $0393
    ora_abs(MONEY + 2);                 // 8625  ORA $0394
    BEQ(L_862D);                        // 8628  BEQ $862D
    JMP(func_8603_b12);                 // 862A  JMP $8603
L_862D:
    JMP(func_8616_b12);                 // 862D  JMP $8616
}

// $8657: take the item operand.
void func_8657_b12() {
    ENTER(func_8657_b12);
    JSR(func_87A4_b12);                 // 8657  JSR $87A4
    JSR(func_9A6A_b12);                 // 865A  JSR $9A6A
    JMP(func_826E_b12);                 // 865D  JMP $826E
}

// $8718: jump when the player has the item operand, else skip.
void func_8718_b12() {
    ENTER(func_8718_b12);
    JSR(func_87A4_b12);                 // 8718  JSR $87A4
    JSR(func_8CF7_b12);                 // 871B  JSR $8CF7
    BCC(L_8723);                        // 871E  BCC $8723
    JMP(func_8616_b12);                 // 8720  JMP $8616
L_8723:
    JMP(func_8603_b12);                 // 8723  JMP $8603
}

// $8726: skip when title_index equals the level; otherwise take the level
// as the title and jump.
void func_8726_b12() {
    ENTER(func_8726_b12);
    lda_abs(LEVEL);                     // 8726  LDA $04ED
    cmp_abs(TITLE_INDEX);               // 8729  CMP $0437
    BEQ(L_8734);                        // 872C  BEQ $8734
    sta_abs(TITLE_INDEX);               // 872E  STA $0437
    JMP(func_8603_b12);                 // 8731  JMP $8603
L_8734:
    JMP(func_8616_b12);                 // 8734  JMP $8616
}
