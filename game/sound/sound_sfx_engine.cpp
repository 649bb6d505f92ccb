// Sound driver, effect engine: the four vectors at the start of the bank,
// the effect tick with its channel holds, the effect end, the timer
// countdown and the sound reset.
//
// One effect runs at a time. sfx_index is the routine-table index of its
// start routine (0: none); the per-frame routine is the entry after it. A
// smaller index wins over a running effect, an equal one restarts it.
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Routine-table index of each effect number 0-28.
constexpr uint16_t EFFECT_INDEX = 0x8590;
// Effect routines: address - 1 words, start at the index, per frame at
// the index + 2.
constexpr uint16_t EFFECT_ROUTINES = 0x85AD;

// ---------------------------------------------------------------------------
// Vectors: $8000 reset, $8003 effect tick, $8006 stop, $8009 music tick.
// ---------------------------------------------------------------------------
void func_8000_b5() {
    ENTER(func_8000_b5);
    JMP(func_8681_b5);         // 8000  JMP $8681
}

void func_8003_b5() {
    ENTER(func_8003_b5);
    JMP(func_862F_b5);         // 8003  JMP $862F
}

void func_8006_b5() {
    ENTER(func_8006_b5);
    JMP(func_801B_b5);         // 8006  JMP $801B
}

void func_8009_b5() {
    ENTER(func_8009_b5);
    JMP(func_800D_b5);         // 8009  JMP $800D
}

// ---------------------------------------------------------------------------
// $8621 timer countdown (per-frame routine of the one-shot effects), on
// into $8626, the effect end.
// ---------------------------------------------------------------------------
static void body_8621(uint16_t entry) {
    switch (entry) {
    case 0x8626: goto L_8626;
    default: break;
    }
    dec_abs(SFX_TIMER);        // 8621  DEC $0127
    BNE(L_862E);               // 8624  BNE $862E
L_8626:
    lda_imm(0x00);             // 8626  LDA #$00
    sta_abs(SFX_INDEX);        // 8628  STA $0122
    sta_abs(SFX_HELD);         // 862B  STA $0121
L_862E:
    RTS();                     // 862E  RTS
}

void func_8621_b5() { ENTER(func_8621_b5); body_8621(0x8621); }
void func_8626_b5() { ENTER(func_8626_b5); body_8621(0x8626); }

// ---------------------------------------------------------------------------
// $862F effect tick: holds counted down, a new request taken, then the
// start or per-frame routine of the running effect through the table.
// ---------------------------------------------------------------------------
void func_862F_b5() {
    ENTER(func_862F_b5);
    ldx_imm(0x03);             // 862F  LDX #$03
L_8631:
    lda_absx(CHANNEL_HOLD);    // 8631  LDA $0123,X
    BEQ(L_8639);               // 8634  BEQ $8639
    dec_absx(CHANNEL_HOLD);    // 8636  DEC $0123,X
L_8639:
    dex();                     // 8639  DEX
    BPL_BACK(L_8631);          // 863A  BPL $8631
    lda_zp(SFX_NUMBER);        // 863C  LDA $FB
    BMI(L_866F);               // 863E  BMI $866F  nothing new
    tax();                     // 8640  TAX
    ora_imm(0x80);             // 8641  ORA #$80
    sta_zp(SFX_NUMBER);        // 8643  STA $FB  taken
    cpx_imm(0x1D);             // 8645  CPX #$1D
    BCS(L_866F);               // 8647  BCS $866F  no such effect
    lda_abs(SFX_INDEX);        // 8649  LDA $0122
    BEQ(L_8658);               // 864C  BEQ $8658
    lda_absx(EFFECT_INDEX);    // 864E  LDA $8590,X
    cmp_abs(SFX_INDEX);        // 8651  CMP $0122
    BEQ(L_8658);               // 8654  BEQ $8658
    BCS(L_866F);               // 8656  BCS $866F  the running effect wins
L_8658:
    lda_absx(EFFECT_INDEX);    // 8658  LDA $8590,X
    sta_abs(SFX_INDEX);        // 865B  STA $0122
    tax();                     // 865E  TAX
    lda_imm(0x00);             // 865F  LDA #$00
    sta_abs(CHANNEL_HOLD);     // 8661  STA $0123
    sta_abs(CHANNEL_HOLD + 1); // 8664  STA $0124
    sta_abs(CHANNEL_HOLD + 2); // 8667  STA $0125
    sta_abs(CHANNEL_HOLD + 3); // 866A  STA $0126
    BEQ(L_8674);               // 866D  BEQ $8674
L_866F:
    ldx_abs(SFX_INDEX);        // 866F  LDX $0122
    inx();                     // 8672  INX
    inx();                     // 8673  INX
L_8674:
    cpx_imm(0x74);             // 8674  CPX #$74
    BCS_OUT_BACK(0x8626);      // 8676  BCS $8626  past the table: effect end
    lda_absx(EFFECT_ROUTINES + 1); // 8678  LDA $85AE,X
    pha();                     // 867B  PHA
    lda_absx(EFFECT_ROUTINES); // 867C  LDA $85AD,X
    pha();                     // 867F  PHA
    RTS_TABLE();               // 8680  RTS  the effect's routine, carry clear
}

// $8680: the tick's last byte, entered on its own a plain return.
void func_8680_b5() {
    ENTER(func_8680_b5);
    RTS();                     // 8680  RTS
}

// ---------------------------------------------------------------------------
// $8681 sound reset: DMC level 0, holds released, silence, channels on.
// ---------------------------------------------------------------------------
void func_8681_b5() {
    ENTER(func_8681_b5);
    lda_imm(0x00);             // 8681  LDA #$00
    sta_abs(DMC_RAW);          // 8683  STA $4011
    sta_abs(CHANNEL_HOLD);     // 8686  STA $0123
    sta_abs(CHANNEL_HOLD + 1); // 8689  STA $0124
    sta_abs(CHANNEL_HOLD + 2); // 868C  STA $0125
    sta_abs(CHANNEL_HOLD + 3); // 868F  STA $0126
    sta_abs(SFX_HELD);         // 8692  STA $0121
    JSR(func_804A_b5);         // 8695  JSR $804A
    lda_imm(0x0F);             // 8698  LDA #$0F
    sta_abs(SND_CHN);          // 869A  STA $4015
    RTS();                     // 869D  RTS
}
