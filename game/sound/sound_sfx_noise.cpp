// Sound effects on the noise channel alone. Work bytes T0-T1 = sfx_timer
// ($0127-$0128); H3 = channel_hold[3] ($0126). A start routine stores its
// hold and timers and runs on into its per-frame code.
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Noise periods of the effects.
constexpr uint16_t FX9_PERIODS = 0x86D1;
constexpr uint16_t FX10_PERIODS = 0x8767;
constexpr uint16_t FX12_PERIODS = 0x8ACE;

// ---------------------------------------------------------------------------
// $869E / $86A8: four frames alternating two noise periods.
// ---------------------------------------------------------------------------
static void body_869E(uint16_t entry) {
    switch (entry) {
    case 0x86A8: goto L_86A8;
    default: break;
    }
    lda_imm(0x06);             // 869E  LDA #$06
    sta_abs(CHANNEL_HOLD + 3); // 86A0  STA $0126
    lda_imm(0x00);             // 86A3  LDA #$00
    sta_abs(SFX_TIMER);        // 86A5  STA $0127
L_86A8:
    lda_imm(0x1F);             // 86A8  LDA #$1F
    sta_abs(NOISE_VOL);        // 86AA  STA $400C
    lda_abs(SFX_TIMER);        // 86AD  LDA $0127
    and_imm(0x02);             // 86B0  AND #$02
    tax();                     // 86B2  TAX
    lda_absx(FX9_PERIODS);     // 86B3  LDA $86D1,X
    sta_abs(NOISE_LO);         // 86B6  STA $400E
    lda_imm(0x00);             // 86B9  LDA #$00
    sta_abs(NOISE_HI);         // 86BB  STA $400F
    inc_abs(SFX_TIMER);        // 86BE  INC $0127
    lda_abs(SFX_TIMER);        // 86C1  LDA $0127
    cmp_imm(0x04);             // 86C4  CMP #$04
    BCC(L_86D0);               // 86C6  BCC $86D0
    lda_imm(0x10);             // 86C8  LDA #$10
    sta_abs(NOISE_VOL);        // 86CA  STA $400C
    JMP(func_8626_b5);         // 86CD  JMP $8626
L_86D0:
    RTS();                     // 86D0  RTS
}

void func_869E_b5() { ENTER(func_869E_b5); body_869E(0x869E); }
void func_86A8_b5() { ENTER(func_86A8_b5); body_869E(0x86A8); }

// ---------------------------------------------------------------------------
// $8734 / $8743: nineteen frames of noise periods from a list.
// ---------------------------------------------------------------------------
static void body_8734(uint16_t entry) {
    switch (entry) {
    case 0x8743: goto L_8743;
    default: break;
    }
    lda_imm(0x16);             // 8734  LDA #$16
    sta_abs(CHANNEL_HOLD + 3); // 8736  STA $0126
    lda_imm(0x14);             // 8739  LDA #$14
    sta_abs(SFX_TIMER);        // 873B  STA $0127
    lda_imm(0x00);             // 873E  LDA #$00
    sta_abs(SFX_TIMER + 1);    // 8740  STA $0128
L_8743:
    dec_abs(SFX_TIMER);        // 8743  DEC $0127
    BNE(L_8750);               // 8746  BNE $8750
    lda_imm(0x10);             // 8748  LDA #$10
    sta_abs(NOISE_VOL);        // 874A  STA $400C
    JMP(func_8626_b5);         // 874D  JMP $8626
L_8750:
    lda_imm(0x1F);             // 8750  LDA #$1F
    sta_abs(NOISE_VOL);        // 8752  STA $400C
    ldx_abs(SFX_TIMER + 1);    // 8755  LDX $0128
    lda_absx(FX10_PERIODS);    // 8758  LDA $8767,X
    sta_abs(NOISE_LO);         // 875B  STA $400E
    lda_imm(0x00);             // 875E  LDA #$00
    sta_abs(NOISE_HI);         // 8760  STA $400F
    inc_abs(SFX_TIMER + 1);    // 8763  INC $0128
    RTS();                     // 8766  RTS
}

void func_8734_b5() { ENTER(func_8734_b5); body_8734(0x8734); }
void func_8743_b5() { ENTER(func_8743_b5); body_8734(0x8743); }

// ---------------------------------------------------------------------------
// $8973 / $8982: thirty-one frames, the volume falling from 15.
// ---------------------------------------------------------------------------
static void body_8973(uint16_t entry) {
    switch (entry) {
    case 0x8982: goto L_8982;
    default: break;
    }
    lda_imm(0x1E);             // 8973  LDA #$1E
    sta_abs(CHANNEL_HOLD + 3); // 8975  STA $0126
    lda_imm(0x20);             // 8978  LDA #$20
    sta_abs(SFX_TIMER);        // 897A  STA $0127
    lda_imm(0x00);             // 897D  LDA #$00
    sta_abs(SFX_TIMER + 1);    // 897F  STA $0128
L_8982:
    dec_abs(SFX_TIMER);        // 8982  DEC $0127
    BNE(L_898F);               // 8985  BNE $898F
    lda_imm(0x10);             // 8987  LDA #$10
    sta_abs(NOISE_VOL);        // 8989  STA $400C
    JMP(func_8626_b5);         // 898C  JMP $8626
L_898F:
    lda_abs(SFX_TIMER);        // 898F  LDA $0127
    lsr_acc();                 // 8992  LSR A
    and_imm(0x0F);             // 8993  AND #$0F
    ora_imm(0x10);             // 8995  ORA #$10
    sta_abs(NOISE_VOL);        // 8997  STA $400C
    lda_abs(SFX_TIMER);        // 899A  LDA $0127
    and_imm(0x0F);             // 899D  AND #$0F
    sta_abs(NOISE_LO);         // 899F  STA $400E
    lda_imm(0x00);             // 89A2  LDA #$00
    sta_abs(NOISE_HI);         // 89A4  STA $400F
    RTS();                     // 89A7  RTS
}

void func_8973_b5() { ENTER(func_8973_b5); body_8973(0x8973); }
void func_8982_b5() { ENTER(func_8982_b5); body_8973(0x8982); }

// ---------------------------------------------------------------------------
// $8A9D / $8AA7: thirty frames alternating two noise periods.
// ---------------------------------------------------------------------------
static void body_8A9D(uint16_t entry) {
    switch (entry) {
    case 0x8AA7: goto L_8AA7;
    default: break;
    }
    lda_imm(0x20);             // 8A9D  LDA #$20
    sta_abs(CHANNEL_HOLD + 3); // 8A9F  STA $0126
    lda_imm(0x1E);             // 8AA2  LDA #$1E
    sta_abs(SFX_TIMER);        // 8AA4  STA $0127
L_8AA7:
    lda_abs(SFX_TIMER);        // 8AA7  LDA $0127
    BNE(L_8AB4);               // 8AAA  BNE $8AB4
    lda_imm(0x10);             // 8AAC  LDA #$10
    sta_abs(NOISE_VOL);        // 8AAE  STA $400C
    JMP(func_8626_b5);         // 8AB1  JMP $8626
L_8AB4:
    lda_imm(0x1F);             // 8AB4  LDA #$1F
    sta_abs(NOISE_VOL);        // 8AB6  STA $400C
    lda_abs(SFX_TIMER);        // 8AB9  LDA $0127
    and_imm(0x01);             // 8ABC  AND #$01
    tax();                     // 8ABE  TAX
    lda_absx(FX12_PERIODS);    // 8ABF  LDA $8ACE,X
    sta_abs(NOISE_LO);         // 8AC2  STA $400E
    lda_imm(0x00);             // 8AC5  LDA #$00
    sta_abs(NOISE_HI);         // 8AC7  STA $400F
    dec_abs(SFX_TIMER);        // 8ACA  DEC $0127
    RTS();                     // 8ACD  RTS
}

void func_8A9D_b5() { ENTER(func_8A9D_b5); body_8A9D(0x8A9D); }
void func_8AA7_b5() { ENTER(func_8AA7_b5); body_8A9D(0x8AA7); }

// ---------------------------------------------------------------------------
// $8C69 / $8C73: a short hit left to the noise envelope (no silencing).
// $8C9B is its return.
// ---------------------------------------------------------------------------
static void body_8C69(uint16_t entry) {
    switch (entry) {
    case 0x8C73: goto L_8C73;
    case 0x8C9B: goto L_8C9B;
    default: break;
    }
    lda_imm(0x05);             // 8C69  LDA #$05
    sta_abs(CHANNEL_HOLD + 3); // 8C6B  STA $0126
    lda_imm(0x03);             // 8C6E  LDA #$03
    sta_abs(SFX_TIMER);        // 8C70  STA $0127
L_8C73:
    lda_imm(0x01);             // 8C73  LDA #$01
    sta_abs(NOISE_VOL);        // 8C75  STA $400C
    lda_abs(SFX_TIMER);        // 8C78  LDA $0127
    cmp_imm(0x03);             // 8C7B  CMP #$03
    BNE(L_8C89);               // 8C7D  BNE $8C89
    lda_imm(0x0A);             // 8C7F  LDA #$0A
    sta_abs(NOISE_LO);         // 8C81  STA $400E
    lda_imm(0x00);             // 8C84  LDA #$00
    sta_abs(NOISE_HI);         // 8C86  STA $400F
L_8C89:
    dec_abs(SFX_TIMER);        // 8C89  DEC $0127
    BNE(L_8C9B);               // 8C8C  BNE $8C9B
    lda_imm(0x02);             // 8C8E  LDA #$02
    sta_abs(NOISE_LO);         // 8C90  STA $400E
    lda_imm(0x10);             // 8C93  LDA #$10
    sta_abs(NOISE_HI);         // 8C95  STA $400F
    JMP(func_8626_b5);         // 8C98  JMP $8626
L_8C9B:
    RTS();                     // 8C9B  RTS
}

void func_8C69_b5() { ENTER(func_8C69_b5); body_8C69(0x8C69); }
void func_8C73_b5() { ENTER(func_8C73_b5); body_8C69(0x8C73); }
void func_8C9B_b5() { ENTER(func_8C9B_b5); body_8C69(0x8C9B); }

// ---------------------------------------------------------------------------
// $8D2C / $8D36: a longer hit left to the noise envelope.
// ---------------------------------------------------------------------------
static void body_8D2C(uint16_t entry) {
    switch (entry) {
    case 0x8D36: goto L_8D36;
    default: break;
    }
    lda_imm(0x0A);             // 8D2C  LDA #$0A
    sta_abs(CHANNEL_HOLD + 3); // 8D2E  STA $0126
    lda_imm(0x03);             // 8D31  LDA #$03
    sta_abs(SFX_TIMER);        // 8D33  STA $0127
L_8D36:
    lda_imm(0x07);             // 8D36  LDA #$07
    sta_abs(NOISE_VOL);        // 8D38  STA $400C
    lda_abs(SFX_TIMER);        // 8D3B  LDA $0127
    cmp_imm(0x03);             // 8D3E  CMP #$03
    BNE(L_8D4C);               // 8D40  BNE $8D4C
    lda_imm(0x0F);             // 8D42  LDA #$0F
    sta_abs(NOISE_LO);         // 8D44  STA $400E
    lda_imm(0x18);             // 8D47  LDA #$18
    sta_abs(NOISE_HI);         // 8D49  STA $400F
L_8D4C:
    dec_abs(SFX_TIMER);        // 8D4C  DEC $0127
    BNE(L_8D5E);               // 8D4F  BNE $8D5E
    lda_imm(0x05);             // 8D51  LDA #$05
    sta_abs(NOISE_LO);         // 8D53  STA $400E
    lda_imm(0x18);             // 8D56  LDA #$18
    sta_abs(NOISE_HI);         // 8D58  STA $400F
    JMP(func_8626_b5);         // 8D5B  JMP $8626
L_8D5E:
    RTS();                     // 8D5E  RTS
}

void func_8D2C_b5() { ENTER(func_8D2C_b5); body_8D2C(0x8D2C); }
void func_8D36_b5() { ENTER(func_8D36_b5); body_8D2C(0x8D36); }
