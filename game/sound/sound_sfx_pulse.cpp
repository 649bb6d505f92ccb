// Sound effects drawn on pulse 2 (some with the noise channel) from
// counters and small tables, the two one-shot effects, and the jump stubs
// into $891F / $892E. Work bytes T0-T2 = sfx_timer ($0127-$0129);
// H1 = channel_hold[1] ($0124), H3 = channel_hold[3] ($0126).
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Volume lists (ended by 0), step lists (ended by 0) and period tables.
constexpr uint16_t FX15_VOLUMES = 0x8800;
constexpr uint16_t FX15_PERIODS = 0x8806;
constexpr uint16_t FX16_STEPS = 0x8865;
constexpr uint16_t FX17_VOLUMES = 0x896D;
constexpr uint16_t FX18_BASE = 0x89F9;
constexpr uint16_t FX18_STEPS = 0x89FD;
constexpr uint16_t FX19_PERIODS = 0x8A3B;
constexpr uint16_t FX22_STEPS = 0x8BAB;
constexpr uint16_t FX23_VOLUMES = 0x8C01;
constexpr uint16_t FX23_BITS = 0x8C05;
constexpr uint16_t FX25_STEPS = 0x8EC5;

// ---------------------------------------------------------------------------
// $87B5 / $87C2: four periods in turn, each volume of the list for eight
// frames.
// ---------------------------------------------------------------------------
static void body_87B5(uint16_t entry) {
    switch (entry) {
    case 0x87C2: goto L_87C2;
    default: break;
    }
    lda_imm(0x32);             // 87B5  LDA #$32
    sta_abs(CHANNEL_HOLD + 1); // 87B7  STA $0124
    lda_imm(0x00);             // 87BA  LDA #$00
    sta_abs(SFX_TIMER);        // 87BC  STA $0127
    sta_abs(SFX_TIMER + 1);    // 87BF  STA $0128
L_87C2:
    ldx_abs(SFX_TIMER + 1);    // 87C2  LDX $0128
    lda_absx(FX15_VOLUMES);    // 87C5  LDA $8800,X
    BNE(L_87D2);               // 87C8  BNE $87D2
    lda_imm(0x10);             // 87CA  LDA #$10
    sta_abs(SQ2_VOL);          // 87CC  STA $4004
    JMP(func_8626_b5);         // 87CF  JMP $8626
L_87D2:
    ora_imm(0x50);             // 87D2  ORA #$50
    sta_abs(SQ2_VOL);          // 87D4  STA $4004
    lda_imm(0x00);             // 87D7  LDA #$00
    sta_abs(SQ2_SWEEP);        // 87D9  STA $4005
    lda_abs(SFX_TIMER);        // 87DC  LDA $0127
    and_imm(0x03);             // 87DF  AND #$03
    tax();                     // 87E1  TAX
    lda_absx(FX15_PERIODS);    // 87E2  LDA $8806,X
    sta_abs(SQ2_LO);           // 87E5  STA $4006
    lda_imm(0x00);             // 87E8  LDA #$00
    sta_abs(SQ2_HI);           // 87EA  STA $4007
    inc_abs(SFX_TIMER);        // 87ED  INC $0127
    lda_abs(SFX_TIMER);        // 87F0  LDA $0127
    cmp_imm(0x08);             // 87F3  CMP #$08
    BNE(L_87FF);               // 87F5  BNE $87FF
    lda_imm(0x00);             // 87F7  LDA #$00
    sta_abs(SFX_TIMER);        // 87F9  STA $0127
    inc_abs(SFX_TIMER + 1);    // 87FC  INC $0128
L_87FF:
    RTS();                     // 87FF  RTS
}

void func_87B5_b5() { ENTER(func_87B5_b5); body_87B5(0x87B5); }
void func_87C2_b5() { ENTER(func_87C2_b5); body_87B5(0x87C2); }

// ---------------------------------------------------------------------------
// $880A / $881F: pulse 2 and noise together for fifty-four frames.
// ---------------------------------------------------------------------------
static void body_880A(uint16_t entry) {
    switch (entry) {
    case 0x881F: goto L_881F;
    default: break;
    }
    lda_imm(0x3C);             // 880A  LDA #$3C
    sta_abs(CHANNEL_HOLD + 1); // 880C  STA $0124
    sta_abs(CHANNEL_HOLD + 3); // 880F  STA $0126
    lda_imm(0x37);             // 8812  LDA #$37
    sta_abs(SFX_TIMER + 2);    // 8814  STA $0129
    lda_imm(0x00);             // 8817  LDA #$00
    sta_abs(SFX_TIMER);        // 8819  STA $0127
    sta_abs(SFX_TIMER + 1);    // 881C  STA $0128
L_881F:
    dec_abs(SFX_TIMER + 2);    // 881F  DEC $0129
    BNE(L_882F);               // 8822  BNE $882F
    lda_imm(0x10);             // 8824  LDA #$10
    sta_abs(SQ2_VOL);          // 8826  STA $4004
    sta_abs(NOISE_VOL);        // 8829  STA $400C
    JMP(func_8626_b5);         // 882C  JMP $8626
L_882F:
    lda_abs(SFX_TIMER);        // 882F  LDA $0127
    lsr_acc();                 // 8832  LSR A
    lsr_acc();                 // 8833  LSR A
    eor_imm(0xFF);             // 8834  EOR #$FF
    and_imm(0x0F);             // 8836  AND #$0F
    ora_imm(0x50);             // 8838  ORA #$50
    sta_abs(NOISE_VOL);        // 883A  STA $400C
    sta_abs(SQ2_VOL);          // 883D  STA $4004
    lda_imm(0x00);             // 8840  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8842  STA $4005
    lda_abs(SFX_TIMER);        // 8845  LDA $0127
    and_imm(0x07);             // 8848  AND #$07
    tax();                     // 884A  TAX
    lda_imm(0x60);             // 884B  LDA #$60
    sec();                     // 884D  SEC
    sbc_absx(FX16_STEPS);      // 884E  SBC $8865,X
    sta_abs(SQ2_LO);           // 8851  STA $4006
    and_imm(0x0F);             // 8854  AND #$0F
    sta_abs(NOISE_LO);         // 8856  STA $400E
    lda_imm(0x00);             // 8859  LDA #$00
    sta_abs(SQ2_HI);           // 885B  STA $4007
    sta_abs(NOISE_HI);         // 885E  STA $400F
    inc_abs(SFX_TIMER);        // 8861  INC $0127
    RTS();                     // 8864  RTS
}

void func_880A_b5() { ENTER(func_880A_b5); body_880A(0x880A); }
void func_881F_b5() { ENTER(func_881F_b5); body_880A(0x881F); }

// ---------------------------------------------------------------------------
// $891F / $892E: five falling periods per volume of the list.
// ---------------------------------------------------------------------------
static void body_891F(uint16_t entry) {
    switch (entry) {
    case 0x892E: goto L_892E;
    default: break;
    }
    lda_imm(0x1E);             // 891F  LDA #$1E
    sta_abs(CHANNEL_HOLD + 1); // 8921  STA $0124
    lda_imm(0x50);             // 8924  LDA #$50
    sta_abs(SFX_TIMER);        // 8926  STA $0127
    lda_imm(0x00);             // 8929  LDA #$00
    sta_abs(SFX_TIMER + 1);    // 892B  STA $0128
L_892E:
    ldx_abs(SFX_TIMER + 1);    // 892E  LDX $0128
    lda_absx(FX17_VOLUMES);    // 8931  LDA $896D,X
    BNE(L_893E);               // 8934  BNE $893E
    lda_imm(0x10);             // 8936  LDA #$10
    sta_abs(SQ2_VOL);          // 8938  STA $4004
    JMP(func_8626_b5);         // 893B  JMP $8626
L_893E:
    ora_imm(0xD0);             // 893E  ORA #$D0
    sta_abs(SQ2_VOL);          // 8940  STA $4004
    lda_imm(0x00);             // 8943  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8945  STA $4005
    lda_abs(SFX_TIMER);        // 8948  LDA $0127
    clc();                     // 894B  CLC
    adc_imm(0x04);             // 894C  ADC #$04
    sta_abs(SQ2_LO);           // 894E  STA $4006
    lda_imm(0x00);             // 8951  LDA #$00
    sta_abs(SQ2_HI);           // 8953  STA $4007
    lda_abs(SFX_TIMER);        // 8956  LDA $0127
    sec();                     // 8959  SEC
    sbc_imm(0x10);             // 895A  SBC #$10
    sta_abs(SFX_TIMER);        // 895C  STA $0127
    lda_abs(SFX_TIMER);        // 895F  LDA $0127
    BNE(L_896C);               // 8962  BNE $896C
    inc_abs(SFX_TIMER + 1);    // 8964  INC $0128
    lda_imm(0x50);             // 8967  LDA #$50
    sta_abs(SFX_TIMER);        // 8969  STA $0127
L_896C:
    RTS();                     // 896C  RTS
}

void func_891F_b5() { ENTER(func_891F_b5); body_891F(0x891F); }
void func_892E_b5() { ENTER(func_892E_b5); body_891F(0x892E); }

// ---------------------------------------------------------------------------
// $89A8 / $89B2: fifteen frames, the volume falling from 15, the period
// from two small tables.
// ---------------------------------------------------------------------------
static void body_89A8(uint16_t entry) {
    switch (entry) {
    case 0x89B2: goto L_89B2;
    default: break;
    }
    lda_imm(0x16);             // 89A8  LDA #$16
    sta_abs(CHANNEL_HOLD + 1); // 89AA  STA $0124
    lda_imm(0x0F);             // 89AD  LDA #$0F
    sta_abs(SFX_TIMER);        // 89AF  STA $0127
L_89B2:
    lda_abs(SFX_TIMER);        // 89B2  LDA $0127
    BNE(L_89BF);               // 89B5  BNE $89BF
    lda_imm(0x10);             // 89B7  LDA #$10
    sta_abs(SQ2_VOL);          // 89B9  STA $4004
    JMP(func_8626_b5);         // 89BC  JMP $8626
L_89BF:
    lda_abs(SFX_TIMER);        // 89BF  LDA $0127
    and_imm(0x0F);             // 89C2  AND #$0F
    ora_imm(0x50);             // 89C4  ORA #$50
    sta_abs(SQ2_VOL);          // 89C6  STA $4004
    lda_imm(0x00);             // 89C9  LDA #$00
    sta_abs(SQ2_SWEEP);        // 89CB  STA $4005
    lda_abs(SFX_TIMER);        // 89CE  LDA $0127
    and_imm(0x02);             // 89D1  AND #$02
    sta_abs(SFX_TIMER + 1);    // 89D3  STA $0128
    lda_abs(SFX_TIMER);        // 89D6  LDA $0127
    and_imm(0x01);             // 89D9  AND #$01
    clc();                     // 89DB  CLC
    adc_abs(SFX_TIMER + 1);    // 89DC  ADC $0128
    tax();                     // 89DF  TAX
    lda_abs(SFX_TIMER);        // 89E0  LDA $0127
    and_imm(0x07);             // 89E3  AND #$07
    tay();                     // 89E5  TAY
    lda_absx(FX18_BASE);       // 89E6  LDA $89F9,X
    sec();                     // 89E9  SEC
    sbc_absy(FX18_STEPS);      // 89EA  SBC $89FD,Y
    sta_abs(SQ2_LO);           // 89ED  STA $4006
    lda_imm(0x00);             // 89F0  LDA #$00
    sta_abs(SQ2_HI);           // 89F2  STA $4007
    dec_abs(SFX_TIMER);        // 89F5  DEC $0127
    RTS();                     // 89F8  RTS
}

void func_89A8_b5() { ENTER(func_89A8_b5); body_89A8(0x89A8); }
void func_89B2_b5() { ENTER(func_89B2_b5); body_89A8(0x89B2); }

// ---------------------------------------------------------------------------
// $8A05 / $8A0F: a two-value trill for fifteen frames. $8A24 enters at the
// sweep, period and high-byte writes.
// ---------------------------------------------------------------------------
static void body_8A05(uint16_t entry) {
    switch (entry) {
    case 0x8A0F: goto L_8A0F;
    case 0x8A24: goto L_8A24;
    default: break;
    }
    lda_imm(0x14);             // 8A05  LDA #$14
    sta_abs(CHANNEL_HOLD + 1); // 8A07  STA $0124
    lda_imm(0x10);             // 8A0A  LDA #$10
    sta_abs(SFX_TIMER);        // 8A0C  STA $0127
L_8A0F:
    dec_abs(SFX_TIMER);        // 8A0F  DEC $0127
    BNE(L_8A1C);               // 8A12  BNE $8A1C
    lda_imm(0x10);             // 8A14  LDA #$10
    sta_abs(SQ2_VOL);          // 8A16  STA $4004
    JMP(func_8626_b5);         // 8A19  JMP $8626
L_8A1C:
    lda_abs(SFX_TIMER);        // 8A1C  LDA $0127
    ora_imm(0x90);             // 8A1F  ORA #$90
    sta_abs(SQ2_VOL);          // 8A21  STA $4004
L_8A24:
    lda_imm(0x00);             // 8A24  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8A26  STA $4005
    lda_abs(SFX_TIMER);        // 8A29  LDA $0127
    and_imm(0x01);             // 8A2C  AND #$01
    tax();                     // 8A2E  TAX
    lda_absx(FX19_PERIODS);    // 8A2F  LDA $8A3B,X
    sta_abs(SQ2_LO);           // 8A32  STA $4006
    lda_imm(0x00);             // 8A35  LDA #$00
    sta_abs(SQ2_HI);           // 8A37  STA $4007
    RTS();                     // 8A3A  RTS
}

void func_8A05_b5() { ENTER(func_8A05_b5); body_8A05(0x8A05); }
void func_8A0F_b5() { ENTER(func_8A0F_b5); body_8A05(0x8A0F); }
void func_8A24_b5() { ENTER(func_8A24_b5); body_8A05(0x8A24); }

// ---------------------------------------------------------------------------
// $8A7E: one-shot; pulse 2 written once, left to its envelope; the timer
// countdown ends it.
// ---------------------------------------------------------------------------
void func_8A7E_b5() {
    ENTER(func_8A7E_b5);
    lda_imm(0x0A);             // 8A7E  LDA #$0A
    sta_abs(CHANNEL_HOLD + 1); // 8A80  STA $0124
    lda_imm(0x02);             // 8A83  LDA #$02
    sta_abs(SFX_TIMER);        // 8A85  STA $0127
    lda_imm(0x81);             // 8A88  LDA #$81
    sta_abs(SQ2_VOL);          // 8A8A  STA $4004
    lda_imm(0x00);             // 8A8D  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8A8F  STA $4005
    lda_imm(0x8E);             // 8A92  LDA #$8E
    sta_abs(SQ2_LO);           // 8A94  STA $4006
    lda_imm(0x10);             // 8A97  LDA #$10
    sta_abs(SQ2_HI);           // 8A99  STA $4007
    RTS();                     // 8A9C  RTS
}

// ---------------------------------------------------------------------------
// $8AD0 / $8ADA: two notes under the channel's decaying envelope (no
// silencing). $8B07 is its return.
// ---------------------------------------------------------------------------
static void body_8AD0(uint16_t entry) {
    switch (entry) {
    case 0x8ADA: goto L_8ADA;
    case 0x8B07: goto L_8B07;
    default: break;
    }
    lda_imm(0x32);             // 8AD0  LDA #$32
    sta_abs(CHANNEL_HOLD + 1); // 8AD2  STA $0124
    lda_imm(0x08);             // 8AD5  LDA #$08
    sta_abs(SFX_TIMER);        // 8AD7  STA $0127
L_8ADA:
    lda_imm(0x86);             // 8ADA  LDA #$86
    sta_abs(SQ2_VOL);          // 8ADC  STA $4004
    lda_imm(0x00);             // 8ADF  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8AE1  STA $4005
    lda_abs(SFX_TIMER);        // 8AE4  LDA $0127
    cmp_imm(0x05);             // 8AE7  CMP #$05
    BNE(L_8AF5);               // 8AE9  BNE $8AF5
    lda_imm(0x35);             // 8AEB  LDA #$35
    sta_abs(SQ2_LO);           // 8AED  STA $4006
    lda_imm(0x20);             // 8AF0  LDA #$20
    sta_abs(SQ2_HI);           // 8AF2  STA $4007
L_8AF5:
    dec_abs(SFX_TIMER);        // 8AF5  DEC $0127
    BNE(L_8B07);               // 8AF8  BNE $8B07
    lda_imm(0x20);             // 8AFA  LDA #$20
    sta_abs(SQ2_LO);           // 8AFC  STA $4006
    lda_imm(0x30);             // 8AFF  LDA #$30
    sta_abs(SQ2_HI);           // 8B01  STA $4007
    JMP(func_8626_b5);         // 8B04  JMP $8626
L_8B07:
    RTS();                     // 8B07  RTS
}

void func_8AD0_b5() { ENTER(func_8AD0_b5); body_8AD0(0x8AD0); }
void func_8ADA_b5() { ENTER(func_8ADA_b5); body_8AD0(0x8ADA); }
void func_8B07_b5() { ENTER(func_8B07_b5); body_8AD0(0x8B07); }

// ---------------------------------------------------------------------------
// $8B08 / $8B1F: pulse 2 and noise, written on even H1 only. $8B64 is its
// return.
// ---------------------------------------------------------------------------
static void body_8B08(uint16_t entry) {
    switch (entry) {
    case 0x8B1F: goto L_8B1F;
    case 0x8B64: goto L_8B64;
    default: break;
    }
    lda_imm(0x23);             // 8B08  LDA #$23
    sta_abs(CHANNEL_HOLD + 1); // 8B0A  STA $0124
    sta_abs(CHANNEL_HOLD + 3); // 8B0D  STA $0126
    lda_imm(0x16);             // 8B10  LDA #$16
    sta_abs(SFX_TIMER + 1);    // 8B12  STA $0128
    lda_imm(0x00);             // 8B15  LDA #$00
    sta_abs(SFX_TIMER);        // 8B17  STA $0127
    lda_imm(0x1E);             // 8B1A  LDA #$1E
    sta_abs(SFX_TIMER + 2);    // 8B1C  STA $0129
L_8B1F:
    dec_abs(SFX_TIMER + 2);    // 8B1F  DEC $0129
    BNE(L_8B2F);               // 8B22  BNE $8B2F
    lda_imm(0x10);             // 8B24  LDA #$10
    sta_abs(SQ2_VOL);          // 8B26  STA $4004
    sta_abs(NOISE_VOL);        // 8B29  STA $400C
    JMP(func_8626_b5);         // 8B2C  JMP $8626
L_8B2F:
    lda_abs(CHANNEL_HOLD + 1); // 8B2F  LDA $0124
    and_imm(0x01);             // 8B32  AND #$01
    BNE(L_8B64);               // 8B34  BNE $8B64  odd frame
    lda_imm(0xDF);             // 8B36  LDA #$DF
    sta_abs(SQ2_VOL);          // 8B38  STA $4004
    lda_imm(0x16);             // 8B3B  LDA #$16
    sta_abs(NOISE_VOL);        // 8B3D  STA $400C
    lda_imm(0xA3);             // 8B40  LDA #$A3
    sta_abs(SQ2_SWEEP);        // 8B42  STA $4005
    lda_abs(SFX_TIMER);        // 8B45  LDA $0127
    sta_abs(SQ2_LO);           // 8B48  STA $4006
    clc();                     // 8B4B  CLC
    adc_imm(0x10);             // 8B4C  ADC #$10
    sta_abs(SFX_TIMER);        // 8B4E  STA $0127
    dec_abs(SFX_TIMER + 1);    // 8B51  DEC $0128
    lda_abs(SFX_TIMER + 1);    // 8B54  LDA $0128
    and_imm(0x0F);             // 8B57  AND #$0F
    sta_abs(NOISE_LO);         // 8B59  STA $400E
    lda_imm(0x12);             // 8B5C  LDA #$12
    sta_abs(SQ2_HI);           // 8B5E  STA $4007
    sta_abs(NOISE_HI);         // 8B61  STA $400F
L_8B64:
    RTS();                     // 8B64  RTS
}

void func_8B08_b5() { ENTER(func_8B08_b5); body_8B08(0x8B08); }
void func_8B1F_b5() { ENTER(func_8B1F_b5); body_8B08(0x8B1F); }
void func_8B64_b5() { ENTER(func_8B64_b5); body_8B08(0x8B64); }

// ---------------------------------------------------------------------------
// $8B65 / $8B6F: the volume rising by one every four frames until the
// effect's own hold runs out.
// ---------------------------------------------------------------------------
static void body_8B65(uint16_t entry) {
    switch (entry) {
    case 0x8B6F: goto L_8B6F;
    default: break;
    }
    lda_imm(0x46);             // 8B65  LDA #$46
    sta_abs(CHANNEL_HOLD + 1); // 8B67  STA $0124
    lda_imm(0x00);             // 8B6A  LDA #$00
    sta_abs(SFX_TIMER);        // 8B6C  STA $0127
L_8B6F:
    lda_abs(CHANNEL_HOLD + 1); // 8B6F  LDA $0124
    cmp_imm(0x00);             // 8B72  CMP #$00
    BNE(L_8B7E);               // 8B74  BNE $8B7E
    lda_imm(0x10);             // 8B76  LDA #$10
    sta_abs(SQ2_VOL);          // 8B78  STA $4004
    JMP(func_8626_b5);         // 8B7B  JMP $8626
L_8B7E:
    lda_abs(SFX_TIMER);        // 8B7E  LDA $0127
    and_imm(0x3C);             // 8B81  AND #$3C
    lsr_acc();                 // 8B83  LSR A
    lsr_acc();                 // 8B84  LSR A
    ora_imm(0xF0);             // 8B85  ORA #$F0
    sta_abs(SQ2_VOL);          // 8B87  STA $4004
    lda_imm(0x00);             // 8B8A  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8B8C  STA $4005
    lda_imm(0x01);             // 8B8F  LDA #$01
    sta_abs(SQ2_HI);           // 8B91  STA $4007
    lda_abs(SFX_TIMER);        // 8B94  LDA $0127
    and_imm(0x07);             // 8B97  AND #$07
    tax();                     // 8B99  TAX
    lda_abs(SFX_TIMER);        // 8B9A  LDA $0127
    clc();                     // 8B9D  CLC
    adc_imm(0x32);             // 8B9E  ADC #$32
    sec();                     // 8BA0  SEC
    sbc_absx(FX22_STEPS);      // 8BA1  SBC $8BAB,X
    sta_abs(SQ2_LO);           // 8BA4  STA $4006
    inc_abs(SFX_TIMER);        // 8BA7  INC $0127
    RTS();                     // 8BAA  RTS
}

void func_8B65_b5() { ENTER(func_8B65_b5); body_8B65(0x8B65); }
void func_8B6F_b5() { ENTER(func_8B6F_b5); body_8B65(0x8B6F); }

// ---------------------------------------------------------------------------
// $8BB3 / $8BC5: twenty-four frames; the period's subtraction runs with the
// carry as the tick leaves it (clear), so it takes one more than T0.
// $8C00 is its return.
// ---------------------------------------------------------------------------
static void body_8BB3(uint16_t entry) {
    switch (entry) {
    case 0x8BC5: goto L_8BC5;
    case 0x8C00: goto L_8C00;
    default: break;
    }
    lda_imm(0x23);             // 8BB3  LDA #$23
    sta_abs(CHANNEL_HOLD + 1); // 8BB5  STA $0124
    lda_imm(0x00);             // 8BB8  LDA #$00
    sta_abs(SFX_TIMER);        // 8BBA  STA $0127
    lda_imm(0x19);             // 8BBD  LDA #$19
    sta_abs(SFX_TIMER + 2);    // 8BBF  STA $0129
    sta_abs(SFX_TIMER + 1);    // 8BC2  STA $0128
L_8BC5:
    dec_abs(SFX_TIMER + 1);    // 8BC5  DEC $0128
    BNE(L_8BD2);               // 8BC8  BNE $8BD2
    lda_imm(0x10);             // 8BCA  LDA #$10
    sta_abs(SQ2_VOL);          // 8BCC  STA $4004
    JMP(func_8626_b5);         // 8BCF  JMP $8626
L_8BD2:
    lda_abs(SFX_TIMER);        // 8BD2  LDA $0127
    and_imm(0x03);             // 8BD5  AND #$03
    tax();                     // 8BD7  TAX
    lda_absx(FX23_VOLUMES);    // 8BD8  LDA $8C01,X
    sta_abs(SQ2_VOL);          // 8BDB  STA $4004
    lda_imm(0xAA);             // 8BDE  LDA #$AA
    sta_abs(SQ2_SWEEP);        // 8BE0  STA $4005
    lda_abs(SFX_TIMER);        // 8BE3  LDA $0127
    and_imm(0x01);             // 8BE6  AND #$01
    tax();                     // 8BE8  TAX
    lda_absx(FX23_BITS);       // 8BE9  LDA $8C05,X
    ora_abs(SFX_TIMER + 2);    // 8BEC  ORA $0129
    sbc_abs(SFX_TIMER);        // 8BEF  SBC $0127
    sta_abs(SFX_TIMER + 2);    // 8BF2  STA $0129
    sta_abs(SQ2_LO);           // 8BF5  STA $4006
    lda_imm(0x00);             // 8BF8  LDA #$00
    sta_abs(SQ2_HI);           // 8BFA  STA $4007
    inc_abs(SFX_TIMER);        // 8BFD  INC $0127
L_8C00:
    RTS();                     // 8C00  RTS
}

void func_8BB3_b5() { ENTER(func_8BB3_b5); body_8BB3(0x8BB3); }
void func_8BC5_b5() { ENTER(func_8BC5_b5); body_8BB3(0x8BC5); }
void func_8C00_b5() { ENTER(func_8C00_b5); body_8BB3(0x8C00); }

// ---------------------------------------------------------------------------
// $8C07 / $8C1E: six steps, each a little higher and softer, at falling
// intervals. $8C43 enters at the noise writes.
// ---------------------------------------------------------------------------
static void body_8C07(uint16_t entry) {
    switch (entry) {
    case 0x8C1E: goto L_8C1E;
    case 0x8C43: goto L_8C43;
    default: break;
    }
    lda_imm(0x1E);             // 8C07  LDA #$1E
    sta_abs(CHANNEL_HOLD + 1); // 8C09  STA $0124
    sta_abs(CHANNEL_HOLD + 3); // 8C0C  STA $0126
    lda_imm(0x0F);             // 8C0F  LDA #$0F
    sta_abs(SFX_TIMER + 2);    // 8C11  STA $0129
    lda_imm(0x01);             // 8C14  LDA #$01
    sta_abs(SFX_TIMER);        // 8C16  STA $0127
    lda_imm(0x07);             // 8C19  LDA #$07
    sta_abs(SFX_TIMER + 1);    // 8C1B  STA $0128
L_8C1E:
    dec_abs(SFX_TIMER);        // 8C1E  DEC $0127
    BNE(L_8C68);               // 8C21  BNE $8C68  waiting
    dec_abs(SFX_TIMER + 1);    // 8C23  DEC $0128
    lda_abs(SFX_TIMER + 1);    // 8C26  LDA $0128
    sta_abs(SFX_TIMER);        // 8C29  STA $0127
    BNE(L_8C39);               // 8C2C  BNE $8C39
    lda_imm(0x10);             // 8C2E  LDA #$10
    sta_abs(SQ2_VOL);          // 8C30  STA $4004
    sta_abs(NOISE_VOL);        // 8C33  STA $400C
    JMP(func_8626_b5);         // 8C36  JMP $8626
L_8C39:
    lda_imm(0x48);             // 8C39  LDA #$48
    sta_abs(SQ2_VOL);          // 8C3B  STA $4004
    lda_imm(0x00);             // 8C3E  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8C40  STA $4005
L_8C43:
    lda_abs(SFX_TIMER + 2);    // 8C43  LDA $0129
    ora_imm(0x10);             // 8C46  ORA #$10
    sta_abs(NOISE_VOL);        // 8C48  STA $400C
    lda_abs(SFX_TIMER + 2);    // 8C4B  LDA $0129
    and_imm(0x07);             // 8C4E  AND #$07
    sta_abs(NOISE_LO);         // 8C50  STA $400E
    lda_imm(0x00);             // 8C53  LDA #$00
    sta_abs(NOISE_HI);         // 8C55  STA $400F
    lda_abs(SFX_TIMER + 2);    // 8C58  LDA $0129
    ora_imm(0x18);             // 8C5B  ORA #$18
    sta_abs(SQ2_LO);           // 8C5D  STA $4006
    lda_imm(0x00);             // 8C60  LDA #$00
    sta_abs(SQ2_HI);           // 8C62  STA $4007
    dec_abs(SFX_TIMER + 2);    // 8C65  DEC $0129
L_8C68:
    RTS();                     // 8C68  RTS
}

void func_8C07_b5() { ENTER(func_8C07_b5); body_8C07(0x8C07); }
void func_8C1E_b5() { ENTER(func_8C1E_b5); body_8C07(0x8C1E); }
void func_8C43_b5() { ENTER(func_8C43_b5); body_8C07(0x8C43); }

// ---------------------------------------------------------------------------
// $8DB9: one-shot like $8A7E with another period. $8DD7 is its return.
// ---------------------------------------------------------------------------
static void body_8DB9(uint16_t entry) {
    switch (entry) {
    case 0x8DD7: goto L_8DD7;
    default: break;
    }
    lda_imm(0x0A);             // 8DB9  LDA #$0A
    sta_abs(CHANNEL_HOLD + 1); // 8DBB  STA $0124
    lda_imm(0x02);             // 8DBE  LDA #$02
    sta_abs(SFX_TIMER);        // 8DC0  STA $0127
    lda_imm(0x82);             // 8DC3  LDA #$82
    sta_abs(SQ2_VOL);          // 8DC5  STA $4004
    lda_imm(0x00);             // 8DC8  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8DCA  STA $4005
    lda_imm(0x28);             // 8DCD  LDA #$28
    sta_abs(SQ2_LO);           // 8DCF  STA $4006
    lda_imm(0x10);             // 8DD2  LDA #$10
    sta_abs(SQ2_HI);           // 8DD4  STA $4007
L_8DD7:
    RTS();                     // 8DD7  RTS
}

void func_8DB9_b5() { ENTER(func_8DB9_b5); body_8DB9(0x8DB9); }
void func_8DD7_b5() { ENTER(func_8DD7_b5); body_8DB9(0x8DD7); }

// ---------------------------------------------------------------------------
// $8E76 / $8E88: the period falling by the steps of a list, each step for
// four frames.
// ---------------------------------------------------------------------------
static void body_8E76(uint16_t entry) {
    switch (entry) {
    case 0x8E88: goto L_8E88;
    default: break;
    }
    lda_imm(0x18);             // 8E76  LDA #$18
    sta_abs(CHANNEL_HOLD + 1); // 8E78  STA $0124
    lda_imm(0xFF);             // 8E7B  LDA #$FF
    sta_abs(SFX_TIMER);        // 8E7D  STA $0127
    lda_imm(0x00);             // 8E80  LDA #$00
    sta_abs(SFX_TIMER + 1);    // 8E82  STA $0128
    sta_abs(SFX_TIMER + 2);    // 8E85  STA $0129
L_8E88:
    lda_abs(SFX_TIMER + 1);    // 8E88  LDA $0128
    lsr_acc();                 // 8E8B  LSR A
    lsr_acc();                 // 8E8C  LSR A
    tax();                     // 8E8D  TAX
    lda_absx(FX25_STEPS);      // 8E8E  LDA $8EC5,X
    sta_abs(SFX_TIMER + 2);    // 8E91  STA $0129
    BNE(L_8E9E);               // 8E94  BNE $8E9E
    lda_imm(0x10);             // 8E96  LDA #$10
    sta_abs(SQ2_VOL);          // 8E98  STA $4004
    JMP(func_8626_b5);         // 8E9B  JMP $8626
L_8E9E:
    lda_imm(0xDF);             // 8E9E  LDA #$DF
    sta_abs(SQ2_VOL);          // 8EA0  STA $4004
    lda_imm(0x00);             // 8EA3  LDA #$00
    sta_abs(SQ2_SWEEP);        // 8EA5  STA $4005
    lda_abs(SFX_TIMER);        // 8EA8  LDA $0127
    sec();                     // 8EAB  SEC
    sbc_abs(SFX_TIMER + 2);    // 8EAC  SBC $0129
    sta_abs(SFX_TIMER);        // 8EAF  STA $0127
    sta_abs(SQ2_LO);           // 8EB2  STA $4006
    txa();                     // 8EB5  TXA
    and_imm(0x03);             // 8EB6  AND #$03
    tax();                     // 8EB8  TAX
    lda_absx(FX25_STEPS);      // 8EB9  LDA $8EC5,X
    and_imm(0x01);             // 8EBC  AND #$01
    sta_abs(SQ2_HI);           // 8EBE  STA $4007
    inc_abs(SFX_TIMER + 1);    // 8EC1  INC $0128
    RTS();                     // 8EC4  RTS
}

void func_8E76_b5() { ENTER(func_8E76_b5); body_8E76(0x8E76); }
void func_8E88_b5() { ENTER(func_8E88_b5); body_8E76(0x8E88); }

// ---------------------------------------------------------------------------
// $8ECB / $8ECE: jump stubs into the start and per-frame routine at
// $891F / $892E.
// ---------------------------------------------------------------------------
void func_8ECB_b5() {
    ENTER(func_8ECB_b5);
    JMP(func_891F_b5);         // 8ECB  JMP $891F
}

void func_8ECE_b5() {
    ENTER(func_8ECE_b5);
    JMP(func_892E_b5);         // 8ECE  JMP $892E
}
