// Sound effects that play notes: the note routine that turns a note number
// into a pulse period, and the eight effects built on it.
//
// Work bytes: T0-T2 = sfx_timer ($0127-$0129), P = sfx_period ($012A low,
// $012B high); holds H0-H3 = channel_hold ($0123-$0126). A start routine
// stores its holds and timers and runs on into its per-frame code, so an
// effect sounds in the frame it is taken. $10 in a volume register is the
// silent value.
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Period table shared with the music: word per semitone s at $8552 + 2(s + 1).
constexpr uint16_t PERIOD_TABLE = 0x8552;
// Note lists (ended by $FF) and volume lists (ended by 0) of the effects.
constexpr uint16_t FX1_NOTES = 0x8724;
constexpr uint16_t FX2_NOTES = 0x87AA;
constexpr uint16_t FX3_NOTES = 0x88B4;
constexpr uint16_t FX4_VOLUMES = 0x8912;
constexpr uint16_t FX4_NOTES = 0x8918;
constexpr uint16_t FX5_NOTES = 0x8A79;
constexpr uint16_t FX6_NOTES = 0x8D28;
constexpr uint16_t FX7_NOTES = 0x8DB5;
constexpr uint16_t FX8_VOLUMES = 0x8E5F;
constexpr uint16_t FX8_NOISE = 0x8E64;
constexpr uint16_t FX8_NOTES = 0x8E66;

// ---------------------------------------------------------------------------
// $86D3 / $86E0: pulse 2 and noise, one note per frame.
// ---------------------------------------------------------------------------
static void body_86D3(uint16_t entry) {
    switch (entry) {
    case 0x86E0: goto L_86E0;
    default: break;
    }
    lda_imm(0x14);             // 86D3  LDA #$14
    sta_abs(CHANNEL_HOLD + 1); // 86D5  STA $0124
    sta_abs(CHANNEL_HOLD + 3); // 86D8  STA $0126
    lda_imm(0x00);             // 86DB  LDA #$00
    sta_abs(SFX_TIMER);        // 86DD  STA $0127
L_86E0:
    ldx_abs(SFX_TIMER);        // 86E0  LDX $0127
    lda_absx(FX1_NOTES);       // 86E3  LDA $8724,X
    cmp_imm(0xFF);             // 86E6  CMP #$FF
    BNE(L_86F5);               // 86E8  BNE $86F5
    lda_imm(0x10);             // 86EA  LDA #$10
    sta_abs(SQ2_VOL);          // 86EC  STA $4004
    sta_abs(NOISE_VOL);        // 86EF  STA $400C
    JMP(func_8626_b5);         // 86F2  JMP $8626
L_86F5:
    JSR(func_8ED1_b5);         // 86F5  JSR $8ED1
    lda_imm(0x5F);             // 86F8  LDA #$5F
    sta_abs(SQ2_VOL);          // 86FA  STA $4004
    sta_abs(NOISE_VOL);        // 86FD  STA $400C
    lda_abs(SFX_TIMER);        // 8700  LDA $0127
    eor_imm(0x0F);             // 8703  EOR #$0F
    ora_imm(0x98);             // 8705  ORA #$98
    sta_abs(SQ2_SWEEP);        // 8707  STA $4005
    lda_abs(SFX_PERIOD);       // 870A  LDA $012A
    sta_abs(SQ2_LO);           // 870D  STA $4006
    and_imm(0x07);             // 8710  AND #$07
    sta_abs(NOISE_LO);         // 8712  STA $400E
    lda_imm(0x00);             // 8715  LDA #$00
    sta_abs(NOISE_HI);         // 8717  STA $400F
    lda_abs(SFX_PERIOD + 1);   // 871A  LDA $012B
    sta_abs(SQ2_HI);           // 871D  STA $4007
    inc_abs(SFX_TIMER);        // 8720  INC $0127
    RTS();                     // 8723  RTS
}

void func_86D3_b5() { ENTER(func_86D3_b5); body_86D3(0x86D3); }
void func_86E0_b5() { ENTER(func_86E0_b5); body_86D3(0x86E0); }

// ---------------------------------------------------------------------------
// $8771 / $877B: pulse 2, one note per frame.
// ---------------------------------------------------------------------------
static void body_8771(uint16_t entry) {
    switch (entry) {
    case 0x877B: goto L_877B;
    default: break;
    }
    lda_imm(0x0F);             // 8771  LDA #$0F
    sta_abs(CHANNEL_HOLD + 1); // 8773  STA $0124
    lda_imm(0x00);             // 8776  LDA #$00
    sta_abs(SFX_TIMER);        // 8778  STA $0127
L_877B:
    ldx_abs(SFX_TIMER);        // 877B  LDX $0127
    lda_absx(FX2_NOTES);       // 877E  LDA $87AA,X
    cmp_imm(0xFF);             // 8781  CMP #$FF
    BNE(L_878D);               // 8783  BNE $878D
    lda_imm(0x10);             // 8785  LDA #$10
    sta_abs(SQ2_VOL);          // 8787  STA $4004
    JMP(func_8626_b5);         // 878A  JMP $8626
L_878D:
    JSR(func_8ED1_b5);         // 878D  JSR $8ED1
    lda_imm(0xDF);             // 8790  LDA #$DF
    sta_abs(SQ2_VOL);          // 8792  STA $4004
    lda_imm(0x00);             // 8795  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8797  STA $4005
    lda_abs(SFX_PERIOD);       // 879A  LDA $012A
    sta_abs(SQ2_LO);           // 879D  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 87A0  LDA $012B
    sta_abs(SQ2_HI);           // 87A3  STA $4007
    inc_abs(SFX_TIMER);        // 87A6  INC $0127
    RTS();                     // 87A9  RTS
}

void func_8771_b5() { ENTER(func_8771_b5); body_8771(0x8771); }
void func_877B_b5() { ENTER(func_877B_b5); body_8771(0x877B); }

// ---------------------------------------------------------------------------
// $886D / $8877: pulse 2, one note every second frame (even H1), the
// volume falling as the list goes on.
// ---------------------------------------------------------------------------
static void body_886D(uint16_t entry) {
    switch (entry) {
    case 0x8877: goto L_8877;
    default: break;
    }
    lda_imm(0x28);             // 886D  LDA #$28
    sta_abs(CHANNEL_HOLD + 1); // 886F  STA $0124
    lda_imm(0x00);             // 8872  LDA #$00
    sta_abs(SFX_TIMER);        // 8874  STA $0127
L_8877:
    lda_abs(CHANNEL_HOLD + 1); // 8877  LDA $0124
    and_imm(0x01);             // 887A  AND #$01
    BNE(L_88B3);               // 887C  BNE $88B3  odd frame
    ldx_abs(SFX_TIMER);        // 887E  LDX $0127
    lda_absx(FX3_NOTES);       // 8881  LDA $88B4,X
    cmp_imm(0xFF);             // 8884  CMP #$FF
    BNE(L_8890);               // 8886  BNE $8890
    lda_imm(0x10);             // 8888  LDA #$10
    sta_abs(SQ2_VOL);          // 888A  STA $4004
    JMP(func_8626_b5);         // 888D  JMP $8626
L_8890:
    JSR(func_8ED1_b5);         // 8890  JSR $8ED1
    inc_abs(SFX_TIMER);        // 8893  INC $0127
    lda_abs(SFX_TIMER);        // 8896  LDA $0127
    eor_imm(0xFF);             // 8899  EOR #$FF
    and_imm(0x0F);             // 889B  AND #$0F
    ora_imm(0xD4);             // 889D  ORA #$D4
    sta_abs(SQ2_VOL);          // 889F  STA $4004
    lda_imm(0x91);             // 88A2  LDA #$91
    sta_abs(SQ2_SWEEP);        // 88A4  STA $4005
    lda_abs(SFX_PERIOD);       // 88A7  LDA $012A
    sta_abs(SQ2_LO);           // 88AA  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 88AD  LDA $012B
    sta_abs(SQ2_HI);           // 88B0  STA $4007
L_88B3:
    RTS();                     // 88B3  RTS
}

void func_886D_b5() { ENTER(func_886D_b5); body_886D(0x886D); }
void func_8877_b5() { ENTER(func_8877_b5); body_886D(0x8877); }

// ---------------------------------------------------------------------------
// $88C5 / $88D2: pulse 2, a note list repeated at the volumes of a list;
// the frame that meets the list's end writes nothing.
// ---------------------------------------------------------------------------
static void body_88C5(uint16_t entry) {
    switch (entry) {
    case 0x88D2: goto L_88D2;
    default: break;
    }
    lda_imm(0x3C);             // 88C5  LDA #$3C
    sta_abs(CHANNEL_HOLD + 1); // 88C7  STA $0124
    lda_imm(0x00);             // 88CA  LDA #$00
    sta_abs(SFX_TIMER);        // 88CC  STA $0127
    sta_abs(SFX_TIMER + 1);    // 88CF  STA $0128
L_88D2:
    ldx_abs(SFX_TIMER);        // 88D2  LDX $0127
    lda_absx(FX4_NOTES);       // 88D5  LDA $8918,X
    cmp_imm(0xFF);             // 88D8  CMP #$FF
    BNE(L_88E5);               // 88DA  BNE $88E5
    inc_abs(SFX_TIMER + 1);    // 88DC  INC $0128  next volume, list from the top
    lda_imm(0x00);             // 88DF  LDA #$00
    sta_abs(SFX_TIMER);        // 88E1  STA $0127
    RTS();                     // 88E4  RTS
L_88E5:
    JSR(func_8ED1_b5);         // 88E5  JSR $8ED1
    ldx_abs(SFX_TIMER + 1);    // 88E8  LDX $0128
    lda_absx(FX4_VOLUMES);     // 88EB  LDA $8912,X
    BNE(L_88F8);               // 88EE  BNE $88F8
    lda_imm(0x10);             // 88F0  LDA #$10
    sta_abs(SQ2_VOL);          // 88F2  STA $4004
    JMP(func_8626_b5);         // 88F5  JMP $8626
L_88F8:
    ora_imm(0x90);             // 88F8  ORA #$90
    sta_abs(SQ2_VOL);          // 88FA  STA $4004
    lda_imm(0x00);             // 88FD  LDA #$00
    sta_abs(SQ2_SWEEP);        // 88FF  STA $4005
    lda_abs(SFX_PERIOD);       // 8902  LDA $012A
    sta_abs(SQ2_LO);           // 8905  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 8908  LDA $012B
    sta_abs(SQ2_HI);           // 890B  STA $4007
    inc_abs(SFX_TIMER);        // 890E  INC $0127
    RTS();                     // 8911  RTS
}

void func_88C5_b5() { ENTER(func_88C5_b5); body_88C5(0x88C5); }
void func_88D2_b5() { ENTER(func_88D2_b5); body_88C5(0x88D2); }

// ---------------------------------------------------------------------------
// $8A3D / $8A47: pulse 2, one note per four frames.
// ---------------------------------------------------------------------------
static void body_8A3D(uint16_t entry) {
    switch (entry) {
    case 0x8A47: goto L_8A47;
    default: break;
    }
    lda_imm(0x1E);             // 8A3D  LDA #$1E
    sta_abs(CHANNEL_HOLD + 1); // 8A3F  STA $0124
    lda_imm(0x00);             // 8A42  LDA #$00
    sta_abs(SFX_TIMER);        // 8A44  STA $0127
L_8A47:
    inc_abs(SFX_TIMER);        // 8A47  INC $0127
    lda_abs(SFX_TIMER);        // 8A4A  LDA $0127
    lsr_acc();                 // 8A4D  LSR A
    lsr_acc();                 // 8A4E  LSR A
    tax();                     // 8A4F  TAX
    lda_absx(FX5_NOTES);       // 8A50  LDA $8A79,X
    cmp_imm(0xFF);             // 8A53  CMP #$FF
    BNE(L_8A5F);               // 8A55  BNE $8A5F
    lda_imm(0x10);             // 8A57  LDA #$10
    sta_abs(SQ2_VOL);          // 8A59  STA $4004
    JMP(func_8626_b5);         // 8A5C  JMP $8626
L_8A5F:
    JSR(func_8ED1_b5);         // 8A5F  JSR $8ED1
    lda_imm(0xBF);             // 8A62  LDA #$BF
    sta_abs(SQ2_VOL);          // 8A64  STA $4004
    lda_imm(0x00);             // 8A67  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8A69  STA $4005
    lda_abs(SFX_PERIOD);       // 8A6C  LDA $012A
    sta_abs(SQ2_LO);           // 8A6F  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 8A72  LDA $012B
    sta_abs(SQ2_HI);           // 8A75  STA $4007
    RTS();                     // 8A78  RTS
}

void func_8A3D_b5() { ENTER(func_8A3D_b5); body_8A3D(0x8A3D); }
void func_8A47_b5() { ENTER(func_8A47_b5); body_8A3D(0x8A47); }

// ---------------------------------------------------------------------------
// $8C9C / $8CB4: both pulses and the noise, all four channels held; the
// triangle is kept silent.
// ---------------------------------------------------------------------------
static void body_8C9C(uint16_t entry) {
    switch (entry) {
    case 0x8CB4: goto L_8CB4;
    default: break;
    }
    lda_imm(0x41);             // 8C9C  LDA #$41
    sta_abs(CHANNEL_HOLD);     // 8C9E  STA $0123
    sta_abs(CHANNEL_HOLD + 1); // 8CA1  STA $0124
    sta_abs(CHANNEL_HOLD + 2); // 8CA4  STA $0125
    sta_abs(CHANNEL_HOLD + 3); // 8CA7  STA $0126
    lda_imm(0x00);             // 8CAA  LDA #$00
    sta_abs(SFX_TIMER);        // 8CAC  STA $0127
    lda_imm(0x3C);             // 8CAF  LDA #$3C
    sta_abs(SFX_TIMER + 1);    // 8CB1  STA $0128
L_8CB4:
    lda_imm(0x00);             // 8CB4  LDA #$00
    sta_abs(TRI_LINEAR);       // 8CB6  STA $4008
    sta_abs(TRI_LO);           // 8CB9  STA $400A
    sta_abs(TRI_HI);           // 8CBC  STA $400B
    dec_abs(SFX_TIMER + 1);    // 8CBF  DEC $0128
    BNE(L_8CD2);               // 8CC2  BNE $8CD2
    lda_imm(0x10);             // 8CC4  LDA #$10
    sta_abs(SQ1_VOL);          // 8CC6  STA $4000
    sta_abs(SQ2_VOL);          // 8CC9  STA $4004
    sta_abs(NOISE_VOL);        // 8CCC  STA $400C
    JMP(func_8626_b5);         // 8CCF  JMP $8626
L_8CD2:
    lda_abs(SFX_TIMER);        // 8CD2  LDA $0127
    eor_imm(0xFF);             // 8CD5  EOR #$FF
    lsr_acc();                 // 8CD7  LSR A
    lsr_acc();                 // 8CD8  LSR A
    and_imm(0x0F);             // 8CD9  AND #$0F
    ora_imm(0xD0);             // 8CDB  ORA #$D0
    sta_abs(SQ2_VOL);          // 8CDD  STA $4004
    and_imm(0x5F);             // 8CE0  AND #$5F
    sta_abs(SQ1_VOL);          // 8CE2  STA $4000
    lda_imm(0x1F);             // 8CE5  LDA #$1F
    sta_abs(NOISE_VOL);        // 8CE7  STA $400C
    lda_imm(0x00);             // 8CEA  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8CEC  STA $4005
    sta_abs(SQ1_SWEEP);        // 8CEF  STA $4001
    lda_abs(SFX_TIMER);        // 8CF2  LDA $0127
    and_imm(0x03);             // 8CF5  AND #$03
    tax();                     // 8CF7  TAX
    lda_absx(FX6_NOTES);       // 8CF8  LDA $8D28,X
    JSR(func_8ED1_b5);         // 8CFB  JSR $8ED1
    lda_abs(SFX_PERIOD);       // 8CFE  LDA $012A
    clc();                     // 8D01  CLC
    adc_abs(SFX_TIMER);        // 8D02  ADC $0127
    sta_abs(SQ2_LO);           // 8D05  STA $4006
    clc();                     // 8D08  CLC
    adc_imm(0x10);             // 8D09  ADC #$10
    sta_abs(SQ1_LO);           // 8D0B  STA $4002
    lda_abs(SFX_PERIOD + 1);   // 8D0E  LDA $012B
    sta_abs(SQ2_HI);           // 8D11  STA $4007
    sta_abs(SQ1_HI);           // 8D14  STA $4003
    lda_abs(SFX_TIMER);        // 8D17  LDA $0127
    and_imm(0x03);             // 8D1A  AND #$03
    sta_abs(NOISE_LO);         // 8D1C  STA $400E
    lda_imm(0x00);             // 8D1F  LDA #$00
    sta_abs(NOISE_HI);         // 8D21  STA $400F
    inc_abs(SFX_TIMER);        // 8D24  INC $0127
    RTS();                     // 8D27  RTS
}

void func_8C9C_b5() { ENTER(func_8C9C_b5); body_8C9C(0x8C9C); }
void func_8CB4_b5() { ENTER(func_8CB4_b5); body_8C9C(0x8CB4); }

// ---------------------------------------------------------------------------
// $8D5F / $8D71: pulse 2, a rising four-note figure. $8DAE enters at the
// last of the three steps of T0.
// ---------------------------------------------------------------------------
static void body_8D5F(uint16_t entry) {
    switch (entry) {
    case 0x8D71: goto L_8D71;
    case 0x8DAE: goto L_8DAE;
    default: break;
    }
    lda_imm(0x23);             // 8D5F  LDA #$23
    sta_abs(CHANNEL_HOLD + 1); // 8D61  STA $0124
    lda_imm(0x00);             // 8D64  LDA #$00
    sta_abs(SFX_TIMER);        // 8D66  STA $0127
    sta_abs(SFX_TIMER + 1);    // 8D69  STA $0128
    lda_imm(0x20);             // 8D6C  LDA #$20
    sta_abs(SFX_TIMER + 2);    // 8D6E  STA $0129
L_8D71:
    dec_abs(SFX_TIMER + 2);    // 8D71  DEC $0129
    lda_abs(SFX_TIMER + 2);    // 8D74  LDA $0129
    lsr_acc();                 // 8D77  LSR A
    BNE(L_8D82);               // 8D78  BNE $8D82
    lda_imm(0x10);             // 8D7A  LDA #$10
    sta_abs(SQ2_VOL);          // 8D7C  STA $4004
    JMP(func_8626_b5);         // 8D7F  JMP $8626
L_8D82:
    ora_imm(0xD0);             // 8D82  ORA #$D0
    sta_abs(SQ2_VOL);          // 8D84  STA $4004
    lda_imm(0x00);             // 8D87  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8D89  STA $4005
    lda_abs(SFX_TIMER + 1);    // 8D8C  LDA $0128
    and_imm(0x03);             // 8D8F  AND #$03
    tax();                     // 8D91  TAX
    lda_absx(FX7_NOTES);       // 8D92  LDA $8DB5,X
    JSR(func_8ED1_b5);         // 8D95  JSR $8ED1
    lda_abs(SFX_PERIOD);       // 8D98  LDA $012A
    sec();                     // 8D9B  SEC
    sbc_abs(SFX_TIMER);        // 8D9C  SBC $0127
    sta_abs(SQ2_LO);           // 8D9F  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 8DA2  LDA $012B
    sta_abs(SQ2_HI);           // 8DA5  STA $4007
    inc_abs(SFX_TIMER);        // 8DA8  INC $0127
    inc_abs(SFX_TIMER);        // 8DAB  INC $0127
L_8DAE:
    inc_abs(SFX_TIMER);        // 8DAE  INC $0127
    inc_abs(SFX_TIMER + 1);    // 8DB1  INC $0128
    RTS();                     // 8DB4  RTS
}

void func_8D5F_b5() { ENTER(func_8D5F_b5); body_8D5F(0x8D5F); }
void func_8D71_b5() { ENTER(func_8D71_b5); body_8D5F(0x8D71); }
void func_8DAE_b5() { ENTER(func_8DAE_b5); body_8D5F(0x8DAE); }

// ---------------------------------------------------------------------------
// $8DD8 / $8DEB: pulse 2 and noise, a note loop under a volume list; the
// frame in which the loop wraps plays period 0.
// ---------------------------------------------------------------------------
static void body_8DD8(uint16_t entry) {
    switch (entry) {
    case 0x8DEB: goto L_8DEB;
    default: break;
    }
    lda_imm(0x44);             // 8DD8  LDA #$44
    sta_abs(CHANNEL_HOLD + 1); // 8DDA  STA $0124
    sta_abs(CHANNEL_HOLD + 3); // 8DDD  STA $0126
    lda_imm(0x00);             // 8DE0  LDA #$00
    sta_abs(SFX_TIMER);        // 8DE2  STA $0127
    sta_abs(SFX_TIMER + 1);    // 8DE5  STA $0128
    sta_abs(SFX_TIMER + 2);    // 8DE8  STA $0129
L_8DEB:
    lda_abs(SFX_TIMER + 2);    // 8DEB  LDA $0129
    lsr_acc();                 // 8DEE  LSR A
    tax();                     // 8DEF  TAX
    lda_absx(FX8_VOLUMES);     // 8DF0  LDA $8E5F,X
    cmp_imm(0x00);             // 8DF3  CMP #$00
    BNE(L_8E02);               // 8DF5  BNE $8E02
    lda_imm(0x10);             // 8DF7  LDA #$10
    sta_abs(SQ2_VOL);          // 8DF9  STA $4004
    sta_abs(NOISE_VOL);        // 8DFC  STA $400C
    JMP(func_8626_b5);         // 8DFF  JMP $8626
L_8E02:
    ora_imm(0x90);             // 8E02  ORA #$90
    sta_abs(NOISE_VOL);        // 8E04  STA $400C
    sta_abs(SQ2_VOL);          // 8E07  STA $4004
    lda_imm(0x00);             // 8E0A  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8E0C  STA $4005
    lda_abs(SFX_TIMER);        // 8E0F  LDA $0127
    asl_acc();                 // 8E12  ASL A
    sta_abs(SFX_TIMER + 1);    // 8E13  STA $0128
    ldx_abs(SFX_TIMER);        // 8E16  LDX $0127
    lda_absx(FX8_NOTES);       // 8E19  LDA $8E66,X
    cmp_imm(0xFF);             // 8E1C  CMP #$FF
    BNE(L_8E27);               // 8E1E  BNE $8E27
    lda_imm(0x00);             // 8E20  LDA #$00  the list wraps
    sta_abs(SFX_TIMER);        // 8E22  STA $0127
    lda_imm(0x00);             // 8E25  LDA #$00
L_8E27:
    JSR(func_8ED1_b5);         // 8E27  JSR $8ED1
    lda_abs(SFX_PERIOD);       // 8E2A  LDA $012A
    clc();                     // 8E2D  CLC
    adc_abs(SFX_TIMER + 1);    // 8E2E  ADC $0128
    sta_abs(SQ2_LO);           // 8E31  STA $4006
    lda_abs(SFX_PERIOD + 1);   // 8E34  LDA $012B
    sta_abs(SQ2_HI);           // 8E37  STA $4007
    lda_abs(SFX_TIMER);        // 8E3A  LDA $0127
    and_imm(0x01);             // 8E3D  AND #$01
    tax();                     // 8E3F  TAX
    lda_absx(FX8_NOISE);       // 8E40  LDA $8E64,X
    clc();                     // 8E43  CLC
    adc_abs(SFX_TIMER);        // 8E44  ADC $0127
    and_imm(0x0F);             // 8E47  AND #$0F
    sta_abs(NOISE_LO);         // 8E49  STA $400E
    lda_imm(0x00);             // 8E4C  LDA #$00
    sta_abs(NOISE_HI);         // 8E4E  STA $400F
    inc_abs(SFX_TIMER);        // 8E51  INC $0127
    lda_abs(SFX_TIMER);        // 8E54  LDA $0127
    and_imm(0x07);             // 8E57  AND #$07
    BNE(L_8E5E);               // 8E59  BNE $8E5E
    inc_abs(SFX_TIMER + 2);    // 8E5B  INC $0129
L_8E5E:
    RTS();                     // 8E5E  RTS
}

void func_8DD8_b5() { ENTER(func_8DD8_b5); body_8DD8(0x8DD8); }
void func_8DEB_b5() { ENTER(func_8DEB_b5); body_8DD8(0x8DEB); }

// ---------------------------------------------------------------------------
// $8ED1 note routine: A = note number n; P = the period of semitone
// (n - $18) mod 12, halved (n - $18) div 12 times. $8EED enters at the
// shifting loop with Y as the count.
// ---------------------------------------------------------------------------
static void body_8ED1(uint16_t entry) {
    switch (entry) {
    case 0x8EED: goto L_8EED;
    default: break;
    }
    sec();                     // 8ED1  SEC
    sbc_imm(0x18);             // 8ED2  SBC #$18
    ldy_imm(0x01);             // 8ED4  LDY #$01
    sec();                     // 8ED6  SEC
L_8ED7:
    sbc_imm(0x0C);             // 8ED7  SBC #$0C
    iny();                     // 8ED9  INY
    BCS_BACK(L_8ED7);          // 8EDA  BCS $8ED7
    dey();                     // 8EDC  DEY
    adc_imm(0x0D);             // 8EDD  ADC #$0D
    asl_acc();                 // 8EDF  ASL A
    tax();                     // 8EE0  TAX
    lda_absx(PERIOD_TABLE);    // 8EE1  LDA $8552,X
    sta_abs(SFX_PERIOD);       // 8EE4  STA $012A
    lda_absx(PERIOD_TABLE + 1); // 8EE7  LDA $8553,X
    sta_abs(SFX_PERIOD + 1);   // 8EEA  STA $012B
L_8EED:
    dey();                     // 8EED  DEY
    BEQ(L_8EF9);               // 8EEE  BEQ $8EF9
    lsr_abs(SFX_PERIOD + 1);   // 8EF0  LSR $012B
    ror_abs(SFX_PERIOD);       // 8EF3  ROR $012A
    JMP_LOCAL(L_8EED);         // 8EF6  JMP $8EED
L_8EF9:
    RTS();                     // 8EF9  RTS
}

void func_8ED1_b5() { ENTER(func_8ED1_b5); body_8ED1(0x8ED1); }
void func_8EED_b5() { ENTER(func_8EED_b5); body_8ED1(0x8EED); }
