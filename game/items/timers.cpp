// Timed effects: the four effect counters ($C59D, $C5EB, $C89B, $C8B4), run
// once per main-loop pass by $C88F, and $C6AF, which switches all four off.
//
// A timer is off while negative; a running one loses 1 in every pass in
// which frame_counter AND $3F is 0 and, when it goes from 0 to $FF, runs its
// closing event script. Timer 3 also keeps player_state2 bit 7 set and shows
// its count at $2058; timer 4 gives the area's music back at its end.
#include "game/items/items.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "game/far_call.h"
#include "runtime/translate.h"

// ---------------------------------------------------------------------------
// $C59D: timer 3. Entries $C5AA (the caller's A), $C5B9 (the ending alone),
// $C5BD (the caller's A stored, then script $96), $C5C7 (RTS).
// ---------------------------------------------------------------------------
static void body_C59D(uint16_t entry) {
    switch (entry) {
    case 0xC5AA: goto L_C5AA;
    case 0xC5B9: goto L_C5B9;
    case 0xC5BD: goto L_C5BD;
    case 0xC5C7: goto L_C5C7;
    default: break;
    }
    lda_abs(EFFECT_TIMER3);        // C59D  LDA $0429
    BMI(L_C5C7);                   // C5A0  BMI $C5C7    off
    lda_zp(PLAYER_STATE2);         // C5A2  LDA $A5
    ora_imm(0x80);                 // C5A4  ORA #$80
    sta_zp(PLAYER_STATE2);         // C5A6  STA $A5
    lda_zp(FRAME_COUNTER);         // C5A8  LDA $1A
L_C5AA:
    and_imm(0x3F);                 // C5AA  AND #$3F
    BNE(L_C5C7);                   // C5AC  BNE $C5C7    no tick
    dec_abs(EFFECT_TIMER3);        // C5AE  DEC $0429
    lda_abs(EFFECT_TIMER3);        // C5B1  LDA $0429
    BMI(L_C5B9);                   // C5B4  BMI $C5B9
    JMP(func_F990);                // C5B6  JMP $F990    the count at $2058
L_C5B9:
    lda_zp(PLAYER_STATE2);         // C5B9  LDA $A5
    and_imm(0x7F);                 // C5BB  AND #$7F
L_C5BD:
    sta_zp(PLAYER_STATE2);         // C5BD  STA $A5
    lda_imm(0x96);                 // C5BF  LDA #$96
    FAR_CALL(12, func_8242_b12);   // C5C1  JSR $F859 .db 12 .dw $8241  script
L_C5C7:
    RTS();                         // C5C7  RTS
}

void func_C59D() { ENTER(func_C59D); body_C59D(0xC59D); }
void func_C5AA() { ENTER(func_C5AA); body_C59D(0xC5AA); }
void func_C5B9() { ENTER(func_C5B9); body_C59D(0xC5B9); }
void func_C5BD() { ENTER(func_C5BD); body_C59D(0xC5BD); }
void func_C5C7() { ENTER(func_C5C7); body_C59D(0xC5C7); }

// ---------------------------------------------------------------------------
// $C5EB: timer 4; at its end script $97 and music_request = music_cur.
// Entries $C603 (the music step alone), $C606 (the caller's A), $C608.
// ---------------------------------------------------------------------------
static void body_C5EB(uint16_t entry) {
    switch (entry) {
    case 0xC603: goto L_C603;
    case 0xC606: goto L_C606;
    case 0xC608: goto L_C608;
    default: break;
    }
    lda_abs(EFFECT_TIMER4);        // C5EB  LDA $042A
    BMI(L_C608);                   // C5EE  BMI $C608
    lda_zp(FRAME_COUNTER);         // C5F0  LDA $1A
    and_imm(0x3F);                 // C5F2  AND #$3F
    BNE(L_C608);                   // C5F4  BNE $C608
    dec_abs(EFFECT_TIMER4);        // C5F6  DEC $042A
    BPL(L_C608);                   // C5F9  BPL $C608
    lda_imm(0x97);                 // C5FB  LDA #$97
    FAR_CALL(12, func_8242_b12);   // C5FD  JSR $F859 .db 12 .dw $8241  script
L_C603:
    lda_abs(MUSIC_CUR);            // C603  LDA $03D1
L_C606:
    sta_zp(MUSIC_REQUEST);         // C606  STA $FA
L_C608:
    RTS();                         // C608  RTS
}

void func_C5EB() { ENTER(func_C5EB); body_C5EB(0xC5EB); }
void func_C603() { ENTER(func_C603); body_C5EB(0xC603); }
void func_C606() { ENTER(func_C606); body_C5EB(0xC606); }
void func_C608() { ENTER(func_C608); body_C5EB(0xC608); }

// $C6AF: all four timers off ($0428, $0427, $0429, $042A in that order);
// $C6BA stores the caller's A into timer 4.
static void body_C6AF(uint16_t entry) {
    if (entry == 0xC6BA) goto L_C6BA;
    lda_imm(0xFF);                 // C6AF  LDA #$FF
    sta_abs(EFFECT_TIMER2);        // C6B1  STA $0428
    sta_abs(EFFECT_TIMER1);        // C6B4  STA $0427
    sta_abs(EFFECT_TIMER3);        // C6B7  STA $0429
L_C6BA:
    sta_abs(EFFECT_TIMER4);        // C6BA  STA $042A
    RTS();                         // C6BD  RTS
}

void func_C6AF() { ENTER(func_C6AF); body_C6AF(0xC6AF); }
void func_C6BA() { ENTER(func_C6BA); body_C6AF(0xC6BA); }

// $C88F: the four counters, timer 4, 3, 2, then 1.
void func_C88F() {
    ENTER(func_C88F);
    JSR(func_C5EB);                // C88F  JSR $C5EB
    JSR(func_C59D);                // C892  JSR $C59D
    JSR(func_C89B);                // C895  JSR $C89B
    JMP(func_C8B4);                // C898  JMP $C8B4
}

// ---------------------------------------------------------------------------
// $C89B: timer 2, closing script $93. Entries $C8A9 (the BPL on the
// caller's N), $C8AB (the script without the tests), $C8AD (the caller's A
// as script).
// ---------------------------------------------------------------------------
static void body_C89B(uint16_t entry) {
    switch (entry) {
    case 0xC8A9: goto L_C8A9;
    case 0xC8AB: goto L_C8AB;
    case 0xC8AD: goto L_C8AD;
    default: break;
    }
    lda_abs(EFFECT_TIMER2);        // C89B  LDA $0428
    BMI(L_C8B3);                   // C89E  BMI $C8B3
    lda_zp(FRAME_COUNTER);         // C8A0  LDA $1A
    and_imm(0x3F);                 // C8A2  AND #$3F
    BNE(L_C8B3);                   // C8A4  BNE $C8B3
    dec_abs(EFFECT_TIMER2);        // C8A6  DEC $0428
L_C8A9:
    BPL(L_C8B3);                   // C8A9  BPL $C8B3
L_C8AB:
    lda_imm(0x93);                 // C8AB  LDA #$93
L_C8AD:
    FAR_CALL(12, func_8242_b12);   // C8AD  JSR $F859 .db 12 .dw $8241  script
L_C8B3:
    RTS();                         // C8B3  RTS
}

void func_C89B() { ENTER(func_C89B); body_C89B(0xC89B); }
void func_C8A9() { ENTER(func_C8A9); body_C89B(0xC8A9); }
void func_C8AB() { ENTER(func_C8AB); body_C89B(0xC8AB); }
void func_C8AD() { ENTER(func_C8AD); body_C89B(0xC8AD); }

// $C8B4: timer 1, closing script $95; $C8C2 is the BPL on the caller's N.
static void body_C8B4(uint16_t entry) {
    if (entry == 0xC8C2) goto L_C8C2;
    lda_abs(EFFECT_TIMER1);        // C8B4  LDA $0427
    BMI(L_C8CC);                   // C8B7  BMI $C8CC
    lda_zp(FRAME_COUNTER);         // C8B9  LDA $1A
    and_imm(0x3F);                 // C8BB  AND #$3F
    BNE(L_C8CC);                   // C8BD  BNE $C8CC
    dec_abs(EFFECT_TIMER1);        // C8BF  DEC $0427
L_C8C2:
    BPL(L_C8CC);                   // C8C2  BPL $C8CC
    lda_imm(0x95);                 // C8C4  LDA #$95
    FAR_CALL(12, func_8242_b12);   // C8C6  JSR $F859 .db 12 .dw $8241  script
L_C8CC:
    RTS();                         // C8CC  RTS
}

void func_C8B4() { ENTER(func_C8B4); body_C8B4(0xC8B4); }
void func_C8C2() { ENTER(func_C8C2); body_C8B4(0xC8C2); }
