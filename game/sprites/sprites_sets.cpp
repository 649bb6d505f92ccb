// Metasprite sets and the object-slot searches, bank 15 $F000-$F056.
//
// $F000-$F00A are the last steps of the player code's class scan, which
// starts at $EFF8: its loop head $EFFA lies outside this file, so every
// back edge from here goes through the dispatcher. $F00B finds the highest
// object slot whose type is not $FF. The set routines $F01B (set 2) and
// $F039 (set 1) push the caller's bank, map bank 7, point ptr0 at the set's
// pointer table (bank 7 words $800A and $8008, + $8000, one page on for
// numbers $80 and above) and jump to the renderer $F072; set 0 ($F057) is
// in the renderer's file, since it runs on into it.
//
// RAM: $02/$03 ptr0, $0100 current_prg_bank, $02CC-$02D3 obj_type.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

namespace {

constexpr uint16_t SET1_WORD = 0x8008;    // bank 7: pointer table of set 1
constexpr uint16_t SET2_WORD = 0x800A;    // bank 7: pointer table of set 2

}  // namespace

// ---------------------------------------------------------------------------
// Class scan, from its compare on: A = class byte of slot X's type. Carry
// set with X = the slot for class 7; otherwise the next lower slot is
// looked at from $EFFA; carry clear, X = $FF when none is left.
// ---------------------------------------------------------------------------
// (From $EFF8: X = 7; $EFFA: Y = obj_type of slot X, A = the byte at
// $B544 + Y of the mapped bank.)
static void body_F000(uint16_t entry) {
    switch (entry) {
    case 0xF002: goto L_F002;
    case 0xF004: goto L_F004;
    case 0xF005: goto L_F005;
    case 0xF006: goto L_F006;
    case 0xF007: goto L_F007;
    case 0xF009: goto L_F009;
    case 0xF00A: goto L_F00A;
    default: break;
    }
    cmp_imm(0x07);                      // F000  CMP #$07
L_F002:
    BNE(L_F006);                        // F002  BNE $F006
L_F004:
    sec();                              // F004  SEC
L_F005:
    RTS();                              // F005  RTS
L_F006:
    dex();                              // F006  DEX
L_F007:
    BPL_OUT_BACK(0xEFFA);               // F007  BPL $EFFA
L_F009:
    clc();                              // F009  CLC
L_F00A:
    RTS();                              // F00A  RTS
}

void func_F000() { ENTER(func_F000); body_F000(0xF000); }
void func_F002() { ENTER(func_F002); body_F000(0xF002); }
void func_F004() { ENTER(func_F004); body_F000(0xF004); }
void func_F005() { ENTER(func_F005); body_F000(0xF005); }
void func_F006() { ENTER(func_F006); body_F000(0xF006); }
void func_F007() { ENTER(func_F007); body_F000(0xF007); }
void func_F009() { ENTER(func_F009); body_F000(0xF009); }
void func_F00A() { ENTER(func_F00A); body_F000(0xF00A); }

// ---------------------------------------------------------------------------
// $F00B: highest live object slot. Carry set, Y = slot, A = its type; carry
// clear, A = Y = $FF when all eight types are $FF.
// ---------------------------------------------------------------------------
static void body_F00B(uint16_t entry) {
    switch (entry) {
    case 0xF00D: goto L_F00D;
    case 0xF010: goto L_F010;
    case 0xF012: goto L_F012;
    case 0xF014: goto L_F014;
    case 0xF01A: goto L_F01A;
    default: break;
    }
    ldy_imm(0x07);                      // F00B  LDY #$07
L_F00D:
    lda_absy(OBJ_TYPE);                 // F00D  LDA $02CC,Y
L_F010:
    cmp_imm(0xFF);                      // F010  CMP #$FF
L_F012:
    BEQ(L_F016);                        // F012  BEQ $F016    free
L_F014:
    sec();                              // F014  SEC
    RTS();                              // F015  RTS
L_F016:
    dey();                              // F016  DEY
    BPL_BACK_ENTRY(entry <= 0xF00D, L_F00D, 0xF00D);  // F017  BPL $F00D
    clc();                              // F019  CLC
L_F01A:
    RTS();                              // F01A  RTS
}

void func_F00B() { ENTER(func_F00B); body_F00B(0xF00B); }
void func_F00D() { ENTER(func_F00D); body_F00B(0xF00D); }
void func_F010() { ENTER(func_F010); body_F00B(0xF010); }
void func_F012() { ENTER(func_F012); body_F00B(0xF012); }
void func_F014() { ENTER(func_F014); body_F00B(0xF014); }
void func_F01A() { ENTER(func_F01A); body_F00B(0xF01A); }

// ---------------------------------------------------------------------------
// $F01B: set 2 (the portraits), A = metasprite number.
// ---------------------------------------------------------------------------
static void body_F01B(uint16_t entry) {
    switch (entry) {
    case 0xF01C: goto L_F01C;
    case 0xF020: goto L_F020;
    case 0xF022: goto L_F022;
    case 0xF029: goto L_F029;
    default: break;
    }
    tay();                              // F01B  TAY
L_F01C:
    lda_abs(CURRENT_PRG_BANK);          // F01C  LDA $0100
    pha();                              // F01F  PHA          the caller's bank
L_F020:
    ldx_imm(0x07);                      // F020  LDX #$07
L_F022:
    JSR(func_CC1A);                     // F022  JSR $CC1A
    tya();                              // F025  TYA
    asl_acc();                          // F026  ASL A
    tay();                              // F027  TAY
    php();                              // F028  PHP
L_F029:
    lda_abs(SET2_WORD);                 // F029  LDA $800A
    sta_zp(PTR0);                       // F02C  STA $02
    lda_abs(SET2_WORD + 1);             // F02E  LDA $800B
    plp();                              // F031  PLP          carry of the doubling
    adc_imm(0x80);                      // F032  ADC #$80
    sta_zp(PTR0 + 1);                   // F034  STA $03
    JMP(func_F072);                     // F036  JMP $F072
}

void func_F01B() { ENTER(func_F01B); body_F01B(0xF01B); }
void func_F01C() { ENTER(func_F01C); body_F01B(0xF01C); }
void func_F020() { ENTER(func_F020); body_F01B(0xF020); }
void func_F022() { ENTER(func_F022); body_F01B(0xF022); }
void func_F029() { ENTER(func_F029); body_F01B(0xF029); }

// ---------------------------------------------------------------------------
// $F039: set 1 (the player and the sprites attached to the player).
// ---------------------------------------------------------------------------
static void body_F039(uint16_t entry) {
    switch (entry) {
    case 0xF03A: goto L_F03A;
    case 0xF040: goto L_F040;
    case 0xF046: goto L_F046;
    case 0xF047: goto L_F047;
    case 0xF04A: goto L_F04A;
    case 0xF050: goto L_F050;
    case 0xF054: goto L_F054;
    default: break;
    }
    tay();                              // F039  TAY
L_F03A:
    lda_abs(CURRENT_PRG_BANK);          // F03A  LDA $0100
    pha();                              // F03D  PHA          the caller's bank
    ldx_imm(0x07);                      // F03E  LDX #$07
L_F040:
    JSR(func_CC1A);                     // F040  JSR $CC1A
    tya();                              // F043  TYA
    asl_acc();                          // F044  ASL A
    tay();                              // F045  TAY
L_F046:
    php();                              // F046  PHP
L_F047:
    lda_abs(SET1_WORD);                 // F047  LDA $8008
L_F04A:
    sta_zp(PTR0);                       // F04A  STA $02
    lda_abs(SET1_WORD + 1);             // F04C  LDA $8009
    plp();                              // F04F  PLP          carry of the doubling
L_F050:
    adc_imm(0x80);                      // F050  ADC #$80
    sta_zp(PTR0 + 1);                   // F052  STA $03
L_F054:
    JMP(func_F072);                     // F054  JMP $F072
}

void func_F039() { ENTER(func_F039); body_F039(0xF039); }
void func_F03A() { ENTER(func_F03A); body_F039(0xF03A); }
void func_F040() { ENTER(func_F040); body_F039(0xF040); }
void func_F046() { ENTER(func_F046); body_F039(0xF046); }
void func_F047() { ENTER(func_F047); body_F039(0xF047); }
void func_F04A() { ENTER(func_F04A); body_F039(0xF04A); }
void func_F050() { ENTER(func_F050); body_F039(0xF050); }
void func_F054() { ENTER(func_F054); body_F039(0xF054); }
