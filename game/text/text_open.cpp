// Message opening (bank 15 $F3E9-$F465): $F3E9 shows a message at once,
// $F3F5 opens message A, running on into $F434 (window state reset) and
// $F44A (the 64 window tiles cleared through the transfer queue).
//
// The messages lie one after another in bank 13 from $8300, each ended by
// $FF; message n starts behind the (n-1)-th $FF. The walk carries into the
// page byte whenever its index wraps, so text_ptr holds the page of the
// message's first byte (low byte 0) and text_index the offset in it.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t MESSAGE_LIST = 0x8300;  // bank 13
}  // namespace

// $F3E9: open message A and step it quietly until it has ended.
void func_F3E9() {
    ENTER(func_F3E9);
    JSR(func_F3F5);                // F3E9  JSR $F3F5
L_F3EC:
    JSR(func_F47D);                // F3EC  JSR $F47D
    lda_abs(MSG_ACTIVE);           // F3EF  LDA $0213
    BNE_BACK(L_F3EC);              // F3F2  BNE $F3EC
    RTS();                         // F3F4  RTS
}

// ---------------------------------------------------------------------------
// $F3F5: open message A. Entries: $F3FC (the switch to bank 13, nothing
// pushed), $F411 (X = messages to skip + 1), $F414 (walk loop head), $F420
// (the walk's last branch), $F434 (reset), $F44A (clear), $F44C (clear the
// 1 KB from A * 256), $F465 (the final return).
// ---------------------------------------------------------------------------
static void body_F3F5(uint16_t entry) {
    switch (entry) {
    case 0xF3FC: goto L_F3FC;
    case 0xF411: goto L_F411;
    case 0xF414: goto L_F414;
    case 0xF420: goto L_F420;
    case 0xF434: goto L_F434;
    case 0xF44A: goto L_F44A;
    case 0xF44C: goto L_F44C;
    case 0xF465: goto L_F465;
    default: break;
    }
    sta_abs(MSG_ACTIVE);           // F3F5  STA $0213
    lda_abs(CURRENT_PRG_BANK);     // F3F8  LDA $0100
    pha();                         // F3FB  PHA
L_F3FC:
    ldx_imm(0x0D);                 // F3FC  LDX #$0D
    JSR(func_CC1A);                // F3FE  JSR $CC1A
    lda_imm(MESSAGE_LIST & 0xFF);  // F401  LDA #$00
    sta_zp(ARGS);                  // F403  STA $EC
    lda_imm(MESSAGE_LIST >> 8);    // F405  LDA #$83
    sta_zp(ARGS + 1);              // F407  STA $ED
    ldy_imm(0x00);                 // F409  LDY #$00
    sty_abs(MSG_STEP_COUNT);       // F40B  STY $021D
    ldx_abs(MSG_ACTIVE);           // F40E  LDX $0213
L_F411:
    dex();                         // F411  DEX
    BEQ(L_F422);                   // F412  BEQ $F422
L_F414:
    lda_indy(ARGS);                // F414  LDA ($EC),Y
    iny();                         // F416  INY
    BNE(L_F41B);                   // F417  BNE $F41B
    inc_zp(ARGS + 1);              // F419  INC $ED
L_F41B:
    cmp_imm(0xFF);                 // F41B  CMP #$FF
    BNE_BACK_ENTRY(entry <= 0xF414, L_F414, 0xF414); // F41D  BNE $F414
    dex();                         // F41F  DEX
L_F420:
    BNE_BACK_ENTRY(entry <= 0xF414, L_F414, 0xF414); // F420  BNE $F414
L_F422:
    sty_abs(TEXT_INDEX);           // F422  STY $0214
    lda_zp(ARGS);                  // F425  LDA $EC
    sta_abs(TEXT_PTR);             // F427  STA $0218
    lda_zp(ARGS + 1);              // F42A  LDA $ED
    sta_abs(TEXT_PTR + 1);         // F42C  STA $0219
    pla();                         // F42F  PLA
    tax();                         // F430  TAX
    JSR(func_CC1A);                // F431  JSR $CC1A
L_F434:
    lda_imm(0x00);                 // F434  LDA #$00
    sta_abs(TEXT_ROW_BASE);        // F436  STA $021A
    sta_abs(TEXT_COLUMN);          // F439  STA $0216
    sta_abs(TEXT_ROW);             // F43C  STA $0217
    sta_abs(TEXT_WAIT);            // F43F  STA $0215
    sta_abs(TEXT_INSERT);          // F442  STA $021C
    lda_imm(0x04);                 // F445  LDA #$04
    sta_abs(TEXT_LINES);           // F447  STA $021B
L_F44A:
    lda_imm(0x14);                 // F44A  LDA #$14
L_F44C:
    sta_zp(XFER_ADDR + 1);         // F44C  STA $E9
    lda_imm(0x00);                 // F44E  LDA #$00
    sta_zp(XFER_ADDR);             // F450  STA $E8
    ldy_imm(0x20);                 // F452  LDY #$20
L_F454:
    tya();                         // F454  TYA
    pha();                         // F455  PHA
    lda_imm(0x00);                 // F456  LDA #$00
    ldy_imm(0x20);                 // F458  LDY #$20
    JSR(func_F84A);                // F45A  JSR $F84A    32 zeros at xfer_addr
    JSR(func_F826);                // F45D  JSR $F826    xfer_addr += 32
    pla();                         // F460  PLA
    tay();                         // F461  TAY
    dey();                         // F462  DEY
    BNE_BACK(L_F454);              // F463  BNE $F454
L_F465:
    RTS();                         // F465  RTS
}

void func_F3F5() { ENTER(func_F3F5); body_F3F5(0xF3F5); }
void func_F3FC() { ENTER(func_F3FC); body_F3F5(0xF3FC); }
void func_F411() { ENTER(func_F411); body_F3F5(0xF411); }
void func_F414() { ENTER(func_F414); body_F3F5(0xF414); }
void func_F420() { ENTER(func_F420); body_F3F5(0xF420); }
void func_F434() { ENTER(func_F434); body_F3F5(0xF434); }
void func_F44A() { ENTER(func_F44A); body_F3F5(0xF44A); }
void func_F44C() { ENTER(func_F44C); body_F3F5(0xF44C); }
void func_F465() { ENTER(func_F465); body_F3F5(0xF465); }
