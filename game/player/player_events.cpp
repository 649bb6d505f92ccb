// Door events: a door's event code selects a handler through the word table
// at $EB3F (target - 1, pushed and returned through). Codes 1-5 want an item
// selected (used up, and the door opens; otherwise a script explains), codes
// 6-8 a bit of event_flags (otherwise script $7F).
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/far_call.h"
#include "runtime/translate.h"

// Handler words (target - 1) by 2 * event_code (cartridge data).
constexpr uint16_t EVENT_HANDLERS = 0xEB3F;

// ---------------------------------------------------------------------------
// $EB2F: event dispatch. Code 0 returns at once; any other pushes its word
// and returns through it. The return byte at $EB3E serves both: with nothing
// pushed it is the plain return of code 0.
// ---------------------------------------------------------------------------
void func_EB2F() {
    ENTER(func_EB2F);
    const uint8_t s_on_entry = g_cpu.s;
    lda_abs(EVENT_CODE);                // EB2F  LDA $042B
    BEQ(L_EB3E);                        // EB32  BEQ $EB3E
    asl_acc();                          // EB34  ASL A
    tax();                              // EB35  TAX
    lda_absx(EVENT_HANDLERS + 1);       // EB36  LDA $EB40,X
    pha();                              // EB39  PHA
    lda_absx(EVENT_HANDLERS);           // EB3A  LDA $EB3F,X
    pha();                              // EB3D  PHA
L_EB3E:
    if (g_cpu.s == s_on_entry) RTS();   // EB3E  RTS
    RTS_TABLE();
}

// ---------------------------------------------------------------------------
// $EB51-$EBC1: the eight handlers, 16 bytes apart; each ends with its RTS
// ($EB60 ... $EBD0). An item handler opens the door through $EBD1 when the
// item is selected; a flag handler opens it with the tail of $EBD1 from the
// event_code store on, which each one carries as a copy.
// ---------------------------------------------------------------------------
static void body_EB51(uint16_t entry) {
    if (entry == 0xEB60) goto L_EB60;
    lda_abs(SEL_ITEM);                  // EB51  LDA $03C1
    cmp_imm(0x04);                      // EB54  CMP #$04
    BEQ_OUT(0xEBD1);                    // EB56  BEQ $EBD1
    lda_imm(0x7D);                      // EB58  LDA #$7D
    FAR_CALL(12, func_8242_b12);        // EB5A  JSR $F859 .db 12 .dw $8241
L_EB60:
    RTS();                              // EB60  RTS
}

static void body_EB61(uint16_t entry) {
    if (entry == 0xEB70) goto L_EB70;
    lda_abs(SEL_ITEM);                  // EB61  LDA $03C1
    cmp_imm(0x05);                      // EB64  CMP #$05
    BEQ_OUT(0xEBD1);                    // EB66  BEQ $EBD1
    lda_imm(0x7C);                      // EB68  LDA #$7C
    FAR_CALL(12, func_8242_b12);        // EB6A  JSR $F859 .db 12 .dw $8241
L_EB70:
    RTS();                              // EB70  RTS
}

static void body_EB71(uint16_t entry) {
    if (entry == 0xEB80) goto L_EB80;
    lda_abs(SEL_ITEM);                  // EB71  LDA $03C1
    cmp_imm(0x06);                      // EB74  CMP #$06
    BEQ_OUT(0xEBD1);                    // EB76  BEQ $EBD1
    lda_imm(0x7B);                      // EB78  LDA #$7B
    FAR_CALL(12, func_8242_b12);        // EB7A  JSR $F859 .db 12 .dw $8241
L_EB80:
    RTS();                              // EB80  RTS
}

static void body_EB81(uint16_t entry) {
    if (entry == 0xEB86) goto L_EB86;
    if (entry == 0xEB90) goto L_EB90;
    lda_abs(SEL_ITEM);                  // EB81  LDA $03C1
    cmp_imm(0x07);                      // EB84  CMP #$07
L_EB86:
    BEQ_OUT(0xEBD1);                    // EB86  BEQ $EBD1
    lda_imm(0x02);                      // EB88  LDA #$02
    FAR_CALL(12, func_8242_b12);        // EB8A  JSR $F859 .db 12 .dw $8241
L_EB90:
    RTS();                              // EB90  RTS
}

static void body_EB91(uint16_t entry) {
    if (entry == 0xEBA0) goto L_EBA0;
    lda_abs(SEL_ITEM);                  // EB91  LDA $03C1
    cmp_imm(0x08);                      // EB94  CMP #$08
    BEQ_OUT(0xEBD1);                    // EB96  BEQ $EBD1
    lda_imm(0x7E);                      // EB98  LDA #$7E
    FAR_CALL(12, func_8242_b12);        // EB9A  JSR $F859 .db 12 .dw $8241
L_EBA0:
    RTS();                              // EBA0  RTS
}

// The tail of the item door's opening ($EBE1 on): event_code = 0, sound
// request 6. The flag handlers branch there; having no entry of its own,
// it is run by them as this copy.
static void body_EBE1(uint16_t) {
    lda_imm(0x00);                      // EBE1  LDA #$00
    sta_abs(EVENT_CODE);                // EBE3  STA $042B
    lda_imm(0x06);                      // EBE6  LDA #$06
    JSR(func_D0E4);                     // EBE8  JSR $D0E4
    RTS();                              // EBEB  RTS
}

static void body_EBA1(uint16_t entry) {
    if (entry == 0xEBB0) goto L_EBB0;
    lda_abs(EVENT_FLAGS);               // EBA1  LDA $042C
    and_imm(0x80);                      // EBA4  AND #$80
    BNE(L_tail);                        // EBA6  BNE $EBE1
    lda_imm(0x7F);                      // EBA8  LDA #$7F
    FAR_CALL(12, func_8242_b12);        // EBAA  JSR $F859 .db 12 .dw $8241
L_EBB0:
    RTS();                              // EBB0  RTS
L_tail:
    body_EBE1(0xEBE1);  // the tail of $EBD1 from its event_code store on
    return;
}

static void body_EBB1(uint16_t entry) {
    if (entry == 0xEBC0) goto L_EBC0;
    lda_abs(EVENT_FLAGS);               // EBB1  LDA $042C
    and_imm(0x20);                      // EBB4  AND #$20
    BNE(L_tail);                        // EBB6  BNE $EBE1
    lda_imm(0x7F);                      // EBB8  LDA #$7F
    FAR_CALL(12, func_8242_b12);        // EBBA  JSR $F859 .db 12 .dw $8241
L_EBC0:
    RTS();                              // EBC0  RTS
L_tail:
    body_EBE1(0xEBE1);  // the tail of $EBD1 from its event_code store on
    return;
}

static void body_EBC1(uint16_t entry) {
    if (entry == 0xEBD0) goto L_EBD0;
    lda_abs(EVENT_FLAGS);               // EBC1  LDA $042C
    and_imm(0x10);                      // EBC4  AND #$10
    BNE(L_tail);                        // EBC6  BNE $EBE1
    lda_imm(0x7F);                      // EBC8  LDA #$7F
    FAR_CALL(12, func_8242_b12);        // EBCA  JSR $F859 .db 12 .dw $8241
L_EBD0:
    RTS();                              // EBD0  RTS
L_tail:
    body_EBE1(0xEBE1);  // the tail of $EBD1 from its event_code store on
    return;
}

void func_EB51() { ENTER(func_EB51); body_EB51(0xEB51); }
void func_EB60() { ENTER(func_EB60); body_EB51(0xEB60); }
void func_EB61() { ENTER(func_EB61); body_EB61(0xEB61); }
void func_EB70() { ENTER(func_EB70); body_EB61(0xEB70); }
void func_EB71() { ENTER(func_EB71); body_EB71(0xEB71); }
void func_EB80() { ENTER(func_EB80); body_EB71(0xEB80); }
void func_EB81() { ENTER(func_EB81); body_EB81(0xEB81); }
void func_EB86() { ENTER(func_EB86); body_EB81(0xEB86); }
void func_EB90() { ENTER(func_EB90); body_EB81(0xEB90); }
void func_EB91() { ENTER(func_EB91); body_EB91(0xEB91); }
void func_EBA0() { ENTER(func_EBA0); body_EB91(0xEBA0); }
void func_EBA1() { ENTER(func_EBA1); body_EBA1(0xEBA1); }
void func_EBB0() { ENTER(func_EBB0); body_EBA1(0xEBB0); }
void func_EBB1() { ENTER(func_EBB1); body_EBB1(0xEBB1); }
void func_EBC0() { ENTER(func_EBC0); body_EBB1(0xEBC0); }
void func_EBC1() { ENTER(func_EBC1); body_EBC1(0xEBC1); }
void func_EBD0() { ENTER(func_EBD0); body_EBC1(0xEBD0); }

// ---------------------------------------------------------------------------
// $EBD1: an item opens the door: script $84, the item used up and its icon
// cleared, the event code cleared, sound 6. $EBE6 at the sound request.
// ---------------------------------------------------------------------------
static void body_EBD1(uint16_t entry) {
    if (entry == 0xEBE6) goto L_EBE6;
    lda_imm(0x84);                      // EBD1  LDA #$84
    FAR_CALL(12, func_8242_b12);        // EBD3  JSR $F859 .db 12 .dw $8241
    lda_imm(0xFF);                      // EBD9  LDA #$FF
    sta_abs(SEL_ITEM);                  // EBDB  STA $03C1
    JSR(func_C8DC);                     // EBDE  JSR $C8DC
    lda_imm(0x00);                      // EBE1  LDA #$00
    sta_abs(EVENT_CODE);                // EBE3  STA $042B
L_EBE6:
    lda_imm(0x06);                      // EBE6  LDA #$06
    JSR(func_D0E4);                     // EBE8  JSR $D0E4
    RTS();                              // EBEB  RTS
}

void func_EBD1() { ENTER(func_EBD1); body_EBD1(0xEBD1); }
void func_EBE6() { ENTER(func_EBE6); body_EBD1(0xEBE6); }
