// Special states and object searches, bank 15 $EF4B-$F00A.
//
// special_state ($042E): $FF none, else the state in bits 0-6 and bit 7 once
// state 1 has started. The handlers run through the word table at $EF63:
// state 0 opens the room's block pattern, state 1 plays its song while an
// object of class 7 remains, state 2 starts the warp once every slot is
// free. The two searches look for an object type, or for class 7 in bank
// 14's class table.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

constexpr uint16_t SPECIAL_STATE_TABLE = 0xEF63;
constexpr uint16_t OBJ_CLASS_TABLE = 0xB544;

// $EF4B special_state_frame. Both early exits reach the final return with
// nothing pushed.
void func_EF4B() {
    ENTER(func_EF4B);
    bool pushed = false;
    lda_abs(SPECIAL_STATE); // EF4B  LDA $042E
    cmp_imm(0xFF);         // EF4E  CMP #$FF
    BEQ(L_EF62);           // EF50  BEQ $EF62
    and_imm(0x7F);         // EF52  AND #$7F
    asl_acc();             // EF54  ASL A
    cmp_imm(0x06);         // EF55  CMP #$06
    BCS(L_EF62);           // EF57  BCS $EF62
    tay();                 // EF59  TAY
    lda_absy(SPECIAL_STATE_TABLE + 1); // EF5A  LDA $EF64,Y
    pushed = true;
    pha();                 // EF5D  PHA
    lda_absy(SPECIAL_STATE_TABLE); // EF5E  LDA $EF63,Y
    pha();                 // EF61  PHA
L_EF62:
    if (pushed) { RTS_TABLE(); } else { RTS(); } // EF62  RTS
}

// $EF69 state 0: the state ends; without the passage flag ($042D bit 5) a
// block event starts and the block pattern goes to map index $56.
static void body_EF69(uint16_t entry) {
    switch (entry) {
    case 0xEF84: goto L_EF84;
    default: break;
    }
    lda_abs(EVENT_FLAGS + 1); // EF69  LDA $042D
    and_imm(0x20);         // EF6C  AND #$20
    BNE(L_EF82);           // EF6E  BNE $EF82
    lda_imm(0xFF);         // EF70  LDA #$FF
    sta_abs(SPECIAL_STATE); // EF72  STA $042E
    lda_imm(0x01);         // EF75  LDA #$01
    sta_zp(BLOCK_EVENT);   // EF77  STA $D4
    lda_imm(0x56);         // EF79  LDA #$56
    sta_zp(BLOCK_POS);     // EF7B  STA $D5
    ldx_imm(0x00);         // EF7D  LDX #$00
    JMP(func_D6F5);        // EF7F  JMP $D6F5
L_EF82:
    lda_imm(0xFF);         // EF82  LDA #$FF
L_EF84:
    sta_abs(SPECIAL_STATE); // EF84  STA $042E
    RTS();                 // EF87  RTS
}

void func_EF69() { ENTER(func_EF69); body_EF69(0xEF69); }
void func_EF84() { ENTER(func_EF84); body_EF69(0xEF84); }

// $EF9D: the return byte just before state 1.
void func_EF9D() {
    ENTER(func_EF9D);
    RTS();                 // EF9D  RTS
}

// $EF9E state 1: first frame marks the state, cuts the running timed
// effects short and asks for song $0A; the frame with no class-7 object
// left gives the area music back and ends the state.
static void body_EF9E(uint16_t entry) {
    switch (entry) {
    case 0xEFA5: goto L_EFA5;
    case 0xEFBE: goto L_EFBE;
    default: break;
    }
    lda_abs(SPECIAL_STATE); // EF9E  LDA $042E
    BMI(L_EFAF);           // EFA1  BMI $EFAF
    ora_imm(0x80);         // EFA3  ORA #$80
L_EFA5:
    sta_abs(SPECIAL_STATE); // EFA5  STA $042E
    JSR(func_EFBF);        // EFA8  JSR $EFBF
    lda_imm(0x0A);         // EFAB  LDA #$0A
    sta_zp(MUSIC_REQUEST); // EFAD  STA $FA
L_EFAF:
    JSR(func_EFF8);        // EFAF  JSR $EFF8
    BCS(L_EFBE);           // EFB2  BCS $EFBE
    lda_abs(MUSIC_CUR);    // EFB4  LDA $03D1
    sta_zp(MUSIC_REQUEST); // EFB7  STA $FA
    lda_imm(0xFF);         // EFB9  LDA #$FF
    sta_abs(SPECIAL_STATE); // EFBB  STA $042E
L_EFBE:
    RTS();                 // EFBE  RTS
}

void func_EF9E() { ENTER(func_EF9E); body_EF9E(0xEF9E); }
void func_EFA5() { ENTER(func_EFA5); body_EF9E(0xEFA5); }
void func_EFBE() { ENTER(func_EFBE); body_EF9E(0xEFBE); }

// $EFBF expire_effect_timers: running timers 1 and 4 set to 0.
static void body_EFBF(uint16_t entry) {
    switch (entry) {
    case 0xEFD0: goto L_EFD0;
    case 0xEFD3: goto L_EFD3;
    default: break;
    }
    lda_abs(EFFECT_TIMER1); // EFBF  LDA $0427
    BMI(L_EFC9);           // EFC2  BMI $EFC9
    lda_imm(0x00);         // EFC4  LDA #$00
    sta_abs(EFFECT_TIMER1); // EFC6  STA $0427
L_EFC9:
    lda_abs(EFFECT_TIMER4); // EFC9  LDA $042A
    BMI(L_EFD3);           // EFCC  BMI $EFD3
    lda_imm(0x00);         // EFCE  LDA #$00
L_EFD0:
    sta_abs(EFFECT_TIMER4); // EFD0  STA $042A
L_EFD3:
    RTS();                 // EFD3  RTS
}

void func_EFBF() { ENTER(func_EFBF); body_EFBF(0xEFBF); }
void func_EFD0() { ENTER(func_EFD0); body_EFBF(0xEFD0); }
void func_EFD3() { ENTER(func_EFD3); body_EFBF(0xEFD3); }

// $EFD4 state 2: with every slot free, song 7, sound 4 and the warp.
static void body_EFD4(uint16_t entry) {
    switch (entry) {
    case 0xEFDD: goto L_EFDD;
    default: break;
    }
    JSR(func_F00B);        // EFD4  JSR $F00B
    BCS(L_EFE5);           // EFD7  BCS $EFE5
    lda_imm(0x07);         // EFD9  LDA #$07
    sta_zp(MUSIC_REQUEST); // EFDB  STA $FA
L_EFDD:
    lda_imm(0x04);         // EFDD  LDA #$04
    JSR(func_D0E4);        // EFDF  JSR $D0E4
    JMP(func_D9AC);        // EFE2  JMP $D9AC
L_EFE5:
    RTS();                 // EFE5  RTS
}

void func_EFD4() { ENTER(func_EFD4); body_EFD4(0xEFD4); }
void func_EFDD() { ENTER(func_EFDD); body_EFD4(0xEFDD); }

// $EFE6 find_object_type (A = type): carry clear and Y = the highest slot
// of that type; carry set and Y = $FF when none.
static void body_EFE6(uint16_t entry) {
    switch (entry) {
    case 0xEFF1: goto L_EFF1;
    default: break;
    }
    sta_zp(TMP0);          // EFE6  STA $00
    ldy_imm(0x07);         // EFE8  LDY #$07
L_EFEA:
    lda_absy(OBJ_TYPE);    // EFEA  LDA $02CC,Y
    cmp_zp(TMP0);          // EFED  CMP $00
    BNE(L_EFF3);           // EFEF  BNE $EFF3
L_EFF1:
    clc();                 // EFF1  CLC
    RTS();                 // EFF2  RTS
L_EFF3:
    dey();                 // EFF3  DEY
    BPL_BACK_ENTRY(entry <= 0xEFEA, L_EFEA, 0xEFEA); // EFF4  BPL $EFEA
    sec();                 // EFF6  SEC
    RTS();                 // EFF7  RTS
}

void func_EFE6() { ENTER(func_EFE6); body_EFE6(0xEFE6); }
void func_EFF1() { ENTER(func_EFF1); body_EFE6(0xEFF1); }

// $EFF8 find_class7_object: carry set and X = the highest slot whose type
// has class 7 (free slots index the table with $FF too); carry clear and
// X = $FF when none. The loop's tail at $F000-$F00A is repeated here.
static void body_EFF8(uint16_t entry) {
    switch (entry) {
    case 0xEFFA: goto L_EFFA;
    default: break;
    }
    ldx_imm(0x07);         // EFF8  LDX #$07
L_EFFA:
    ldy_absx(OBJ_TYPE);    // EFFA  LDY $02CC,X
    lda_absy(OBJ_CLASS_TABLE); // EFFD  LDA $B544,Y
    cmp_imm(0x07);         // F000  CMP #$07
    BNE(L_F006);           // F002  BNE $F006
    sec();                 // F004  SEC
    RTS();                 // F005  RTS
L_F006:
    dex();                 // F006  DEX
    BPL_BACK(L_EFFA);      // F007  BPL $EFFA
    clc();                 // F009  CLC
    RTS();                 // F00A  RTS
}

void func_EFF8() { ENTER(func_EFF8); body_EFF8(0xEFF8); }
void func_EFFA() { ENTER(func_EFFA); body_EFF8(0xEFFA); }
