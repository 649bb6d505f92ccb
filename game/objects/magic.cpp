// Magic projectile, bank 14 $BA55-$BD9C: launch, the kind dispatch, the
// three flights, the moves and the wall probes.
//
// magic_kind ($02B3) is the projectile's kind ($FF: none); $02B4 its
// direction (bit 6 right, bit 7 down), $02B5/$02B6 and $02B7/$02B8 its x
// and y (fraction, pixel), $02B9 and $02BA the phase counters of the kind
// routines, $02BB the spread the two-part kind is drawn with. The kind routine runs every frame through the word table at
// $BAF7 and returns into the fixed-bank step at $C2E9, which draws it.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

// RTS through the kind word with $C2E8 pushed beneath it: the kind routine
// runs natively, its return pulls the two bytes, and $C2E9 draws the
// projectile before the return to magic_frame's caller.
#define RTS_TABLE_INTO_C2E9()                             \
    do {                                                  \
        maybe_trigger_vblank(6);                          \
        call_by_address((uint16_t)(tk_pull16() + 1));     \
        g_cpu.s = (uint8_t)(g_cpu.s + 2);                 \
        func_C2E9();                                      \
        recomp_stack_pop();                               \
        return;                                           \
    } while (0)

constexpr uint16_t MAGIC_X_FRAC = 0x02B5;
constexpr uint16_t MAGIC_X = 0x02B6;
constexpr uint16_t MAGIC_Y_FRAC = 0x02B7;
constexpr uint16_t MAGIC_Y = 0x02B8;
constexpr uint16_t MAGIC_PHASE = 0x02B9;
constexpr uint16_t MAGIC_WAVE = 0x02BA;
constexpr uint16_t MAGIC_SPREAD = 0x02BB;
constexpr uint16_t MAGIC_START_Y = 0xBAED;
constexpr uint16_t MAGIC_START_X = 0xBAF2;
constexpr uint16_t MAGIC_KIND_TABLE = 0xBAF7;
constexpr uint16_t MAGIC_RIGHT_LIMIT = 0xBCF6;
constexpr uint16_t MAGIC_RIGHT_EDGE = 0xBD9D;
constexpr uint16_t MAGIC_HEIGHT = 0xBDA9;

// $BA55 magic_cancel.
void func_BA55_b14() {
    ENTER(func_BA55_b14);
    lda_imm(0xFF);         // BA55  LDA #$FF
    sta_abs(MAGIC_KIND);   // BA57  STA $02B3
    RTS();                 // BA5A  RTS
}

// ---------------------------------------------------------------------------
// $BA5B magic_frame: a live projectile runs its kind; otherwise Up held and
// B newly pressed, off a ladder, with a magic selected and its points spent,
// launch one ($BA92). $BAD9 magic_dispatch pushes the return into $C2E9 and
// jumps through the kind table; $BAEB enters at its last push.
// ---------------------------------------------------------------------------
static void body_BA5B(uint16_t entry) {
    switch (entry) {
    case 0xBA92: goto L_BA92;
    case 0xBAD9: goto L_BAD9;
    case 0xBAEB: goto L_BAEB;
    default: break;
    }
    lda_abs(MAGIC_KIND);   // BA5B  LDA $02B3
    BMI(L_BA64);           // BA5E  BMI $BA64
    JMP_LOCAL(L_BAD9);     // BA60  JMP $BAD9
L_BA63:
    RTS();                 // BA63  RTS
L_BA64:
    JSR(func_ECF6);        // BA64  JSR $ECF6
    BCS_BACK(L_BA63);      // BA67  BCS $BA63      on a ladder
    lda_zp(PAD1_HELD);     // BA69  LDA $16
    and_imm(0x08);         // BA6B  AND #$08
    BEQ_BACK(L_BA63);      // BA6D  BEQ $BA63
    lda_zp(PAD1_PRESSED);  // BA6F  LDA $19
    and_imm(0x40);         // BA71  AND #$40
    BEQ_BACK(L_BA63);      // BA73  BEQ $BA63
    lda_abs(SEL_MAGIC);    // BA75  LDA $03C0
    cmp_imm(0x05);         // BA78  CMP #$05
    BCS_BACK(L_BA63);      // BA7A  BCS $BA63
    JSR(func_C0C3);        // BA7C  JSR $C0C3
    BCS_BACK(L_BA63);      // BA7F  BCS $BA63      not enough magic points
    lda_imm(0x05);         // BA81  LDA #$05
    ldy_abs(SEL_MAGIC);    // BA83  LDY $03C0
    cpy_imm(0x04);         // BA86  CPY #$04
    BNE(L_BA8C);           // BA88  BNE $BA8C
    lda_imm(0x14);         // BA8A  LDA #$14
L_BA8C:
    JSR(func_D0E4);        // BA8C  JSR $D0E4
    JMP_LOCAL(L_BA92);     // BA8F  JMP $BA92
L_BA92:
    lda_abs(SEL_MAGIC);    // BA92  LDA $03C0
    sta_abs(MAGIC_KIND);   // BA95  STA $02B3
    lda_zp(PLAYER_STATE);  // BA98  LDA $A4
    and_imm(0x40);         // BA9A  AND #$40
    sta_abs(MAGIC_STATE);  // BA9C  STA $02B4
    ldy_abs(MAGIC_KIND);   // BA9F  LDY $02B3
    lda_zp(PLAYER_X);      // BAA2  LDA $9E
    clc();                 // BAA4  CLC
    adc_absy(MAGIC_START_X); // BAA5  ADC $BAF2,Y
    sta_abs(MAGIC_X);      // BAA8  STA $02B6
    lda_zp(PLAYER_Y);      // BAAB  LDA $A1
    clc();                 // BAAD  CLC
    adc_absy(MAGIC_START_Y); // BAAE  ADC $BAED,Y
    sta_abs(MAGIC_Y);      // BAB1  STA $02B8
    lda_imm(0x00);         // BAB4  LDA #$00
    sta_abs(MAGIC_X_FRAC); // BAB6  STA $02B5
    sta_abs(MAGIC_Y_FRAC); // BAB9  STA $02B7
    sta_abs(MAGIC_PHASE);  // BABC  STA $02B9
    sta_abs(MAGIC_WAVE);   // BABF  STA $02BA
    lda_abs(MAGIC_KIND);   // BAC2  LDA $02B3
    cmp_imm(0x04);         // BAC5  CMP #$04
    BNE(L_BAD9);           // BAC7  BNE $BAD9
    lda_abs(MAGIC_STATE);  // BAC9  LDA $02B4      the wave starts downwards
    ora_imm(0x80);         // BACC  ORA #$80
    sta_abs(MAGIC_STATE);  // BACE  STA $02B4
    lda_imm(0x21);         // BAD1  LDA #$21
    sta_abs(MAGIC_PHASE);  // BAD3  STA $02B9
    JMP_LOCAL(L_BAD9);     // BAD6  JMP $BAD9
L_BAD9:
    lda_imm(0xC2);         // BAD9  LDA #$C2
    pha();                 // BADB  PHA
    lda_imm(0xE8);         // BADC  LDA #$E8
    pha();                 // BADE  PHA
    lda_abs(MAGIC_KIND);   // BADF  LDA $02B3
    asl_acc();             // BAE2  ASL A
    tay();                 // BAE3  TAY
    lda_absy(MAGIC_KIND_TABLE + 1); // BAE4  LDA $BAF8,Y
    pha();                 // BAE7  PHA
    lda_absy(MAGIC_KIND_TABLE); // BAE8  LDA $BAF7,Y
L_BAEB:
    pha();                 // BAEB  PHA
    RTS_TABLE_INTO_C2E9(); // BAEC  RTS
}

void func_BA5B_b14() { ENTER(func_BA5B_b14); body_BA5B(0xBA5B); }
void func_BA92_b14() { ENTER(func_BA92_b14); body_BA5B(0xBA92); }
void func_BAD9_b14() { ENTER(func_BAD9_b14); body_BA5B(0xBAD9); }
void func_BAEB_b14() { ENTER(func_BAEB_b14); body_BA5B(0xBAEB); }

// $BAEC: the same return byte entered on its own (a kind that does nothing).
void func_BAEC_b14() {
    ENTER(func_BAEC_b14);
    RTS();                 // BAEC  RTS
}

// $BB3F magic_end; $BB44 is its return.
static void body_BB3F(uint16_t entry) {
    switch (entry) {
    case 0xBB44: goto L_BB44;
    default: break;
    }
    lda_imm(0xFF);         // BB3F  LDA #$FF
    sta_abs(MAGIC_KIND);   // BB41  STA $02B3
L_BB44:
    RTS();                 // BB44  RTS
}

void func_BB3F_b14() { ENTER(func_BB3F_b14); body_BB3F(0xBB3F); }
void func_BB44_b14() { ENTER(func_BB44_b14); body_BB3F(0xBB44); }

// ---------------------------------------------------------------------------
// The three flights: 3, 2 and 4 pixels a frame. The screen edge (or the
// kind's right limit) ends each through magic_end; a wall ends the wall and
// the fast flight with sound $0A, the piercing one flies through.
// ---------------------------------------------------------------------------
// $BB45 magic_fly_wall; $BB6A is the return at its end.
static void body_BB45(uint16_t entry) {
    switch (entry) {
    case 0xBB6A: goto L_BB6A;
    default: break;
    }
    lda_imm(0x00);         // BB45  LDA #$00
    sta_abs(MOVE_SPEED);   // BB47  STA $0374
    lda_imm(0x03);         // BB4A  LDA #$03
    sta_abs(MOVE_SPEED + 1); // BB4C  STA $0375
    JSR_ADDR(0xBCAF);      // BB4F  JSR $BCAF
    BCC(L_BB57);           // BB52  BCC $BB57
    JMP_ADDR(0xBB3F);      // BB54  JMP $BB3F
L_BB57:
    lda_zp(PROBE_RESULT);  // BB57  LDA $B7
    BEQ(L_BB6A);           // BB59  BEQ $BB6A
    lda_imm(0x0A);         // BB5B  LDA #$0A
    JSR(func_D0E4);        // BB5D  JSR $D0E4
    lda_imm(0xFF);         // BB60  LDA #$FF
    sta_abs(MAGIC_KIND);   // BB62  STA $02B3
    lda_imm(0x04);         // BB65  LDA #$04
    sta_abs(MAGIC_SPREAD); // BB67  STA $02BB
L_BB6A:
    RTS();                 // BB6A  RTS
}

void func_BB45_b14() { ENTER(func_BB45_b14); body_BB45(0xBB45); }
void func_BB6A_b14() { ENTER(func_BB6A_b14); body_BB45(0xBB6A); }

void func_BB7D_b14() {
    ENTER(func_BB7D_b14);
    RTS();                 // BB7D  RTS
}

static void body_BB7E(uint16_t entry) {
    switch (entry) {
    case 0xBB90: goto L_BB90;
    default: break;
    }
    lda_imm(0x00);         // BB7E  LDA #$00
    sta_abs(MOVE_SPEED);   // BB80  STA $0374
    lda_imm(0x02);         // BB83  LDA #$02
    sta_abs(MOVE_SPEED + 1); // BB85  STA $0375
    JSR_ADDR(0xBCAF);      // BB88  JSR $BCAF
    BCC(L_BB90);           // BB8B  BCC $BB90
    JMP_ADDR(0xBB3F);      // BB8D  JMP $BB3F
L_BB90:
    RTS();                 // BB90  RTS
}

void func_BB7E_b14() { ENTER(func_BB7E_b14); body_BB7E(0xBB7E); }
void func_BB90_b14() { ENTER(func_BB90_b14); body_BB7E(0xBB90); }

void func_BB9B_b14() {
    ENTER(func_BB9B_b14);
    RTS();                 // BB9B  RTS
}

// $BB9C magic_fly_fast: a wall turns the flight round (16 px further on
// when it flew toward larger X); $BBD8 is the return at its end.
static void body_BB9C(uint16_t entry) {
    switch (entry) {
    case 0xBBD8: goto L_BBD8;
    default: break;
    }
    lda_imm(0x00);         // BB9C  LDA #$00
    sta_abs(MOVE_SPEED);   // BB9E  STA $0374
    lda_imm(0x04);         // BBA1  LDA #$04
    sta_abs(MOVE_SPEED + 1); // BBA3  STA $0375
    JSR_ADDR(0xBCAF);      // BBA6  JSR $BCAF
    BCC(L_BBAE);           // BBA9  BCC $BBAE
    JMP_ADDR(0xBB3F);      // BBAB  JMP $BB3F
L_BBAE:
    lda_zp(PROBE_RESULT);  // BBAE  LDA $B7
    BEQ(L_BBD8);           // BBB0  BEQ $BBD8
    lda_imm(0x0A);         // BBB2  LDA #$0A
    JSR(func_D0E4);        // BBB4  JSR $D0E4
    lda_imm(0x00);         // BBB7  LDA #$00
    sta_abs(MAGIC_SPREAD); // BBB9  STA $02BB
    lda_imm(0xFF);         // BBBC  LDA #$FF
    sta_abs(MAGIC_KIND);   // BBBE  STA $02B3
    lda_abs(MAGIC_STATE);  // BBC1  LDA $02B4
    and_imm(0x7F);         // BBC4  AND #$7F
    eor_imm(0x40);         // BBC6  EOR #$40     the other direction
    sta_abs(MAGIC_STATE);  // BBC8  STA $02B4
    and_imm(0x40);         // BBCB  AND #$40     now right: it flew left
    BNE(L_BBD8);           // BBCD  BNE $BBD8
    lda_abs(MAGIC_X); // BBCF  LDA $02B6
    clc();                 // BBD2  CLC
    adc_imm(0x10);         // BBD3  ADC #$10
    sta_abs(MAGIC_X); // BBD5  STA $02B6
L_BBD8:
    RTS();                 // BBD8  RTS
}

void func_BB9C_b14() { ENTER(func_BB9C_b14); body_BB9C(0xBB9C); }
void func_BBD8_b14() { ENTER(func_BBD8_b14); body_BB9C(0xBBD8); }

// Lone returns that end the hit and kind routines of this range.
void func_BBE6_b14() {
    ENTER(func_BBE6_b14);
    RTS();                 // BBE6  RTS
}

// ---------------------------------------------------------------------------
// $BC29: the vertical turn of the wave flight (A = the direction byte as the
// flight leaves it): bit 7 toggled; a turn downwards counts the wave phase
// and is taken back at once, a turn upwards counts $02B9.
// ---------------------------------------------------------------------------
void func_BC29_b14() {
    ENTER(func_BC29_b14);
    eor_imm(0x80);         // BC29  EOR #$80
    sta_abs(MAGIC_STATE);  // BC2B  STA $02B4
    BPL(L_BC3C);           // BC2E  BPL $BC3C
    inc_abs(MAGIC_WAVE);   // BC30  INC $02BA
    lda_abs(MAGIC_STATE);  // BC33  LDA $02B4
    and_imm(0x7F);         // BC36  AND #$7F
    sta_abs(MAGIC_STATE);  // BC38  STA $02B4
    RTS();                 // BC3B  RTS
L_BC3C:
    inc_abs(MAGIC_PHASE);  // BC3C  INC $02B9
    RTS();                 // BC3F  RTS
}

void func_BC5A_b14() {
    ENTER(func_BC5A_b14);
    RTS();                 // BC5A  RTS
}

void func_BC65_b14() {
    ENTER(func_BC65_b14);
    RTS();                 // BC65  RTS
}

void func_BC73_b14() {
    ENTER(func_BC73_b14);
    RTS();                 // BC73  RTS
}

void func_BC81_b14() {
    ENTER(func_BC81_b14);
    RTS();                 // BC81  RTS
}

void func_BC8F_b14() {
    ENTER(func_BC8F_b14);
    RTS();                 // BC8F  RTS
}

void func_BC9E_b14() {
    ENTER(func_BC9E_b14);
    RTS();                 // BC9E  RTS
}

// ---------------------------------------------------------------------------
// $BCAF magic_move_x: carry set when the projectile left the screen on the
// left ($F0 and up) or reached the kind's right limit at $BCF6.
// ---------------------------------------------------------------------------
void func_BCAF_b14() {
    ENTER(func_BCAF_b14);
    lda_abs(MAGIC_STATE);  // BCAF  LDA $02B4
    and_imm(0x40);         // BCB2  AND #$40
    BNE(L_BCD4);           // BCB4  BNE $BCD4
    lda_abs(MAGIC_X_FRAC); // BCB6  LDA $02B5
    sec();                 // BCB9  SEC
    sbc_abs(MOVE_SPEED);   // BCBA  SBC $0374
    sta_abs(MAGIC_X_FRAC); // BCBD  STA $02B5
    lda_abs(MAGIC_X);      // BCC0  LDA $02B6
    sbc_abs(MOVE_SPEED + 1); // BCC3  SBC $0375
    sta_abs(MAGIC_X);      // BCC6  STA $02B6
    ldx_imm(0x00);         // BCC9  LDX #$00
    JSR_ADDR(0xBD8F);      // BCCB  JSR $BD8F
    lda_abs(MAGIC_X);      // BCCE  LDA $02B6
    cmp_imm(0xF0);         // BCD1  CMP #$F0
    RTS();                 // BCD3  RTS
L_BCD4:
    lda_abs(MAGIC_X_FRAC); // BCD4  LDA $02B5
    clc();                 // BCD7  CLC
    adc_abs(MOVE_SPEED);   // BCD8  ADC $0374
    sta_abs(MAGIC_X_FRAC); // BCDB  STA $02B5
    lda_abs(MAGIC_X);      // BCDE  LDA $02B6
    adc_abs(MOVE_SPEED + 1); // BCE1  ADC $0375
    sta_abs(MAGIC_X);      // BCE4  STA $02B6
    ldx_imm(0x01);         // BCE7  LDX #$01
    JSR_ADDR(0xBD8F);      // BCE9  JSR $BD8F
    ldy_abs(MAGIC_KIND);   // BCEC  LDY $02B3
    lda_abs(MAGIC_X);      // BCEF  LDA $02B6
    cmp_absy(MAGIC_RIGHT_LIMIT); // BCF2  CMP $BCF6,Y
    RTS();                 // BCF5  RTS
}

// ---------------------------------------------------------------------------
// $BCFB magic_move_y: carry set when the projectile passed the bottom (the
// carry of the addition) or wrapped past the top ($F0 and up). $BD00 enters
// at the upward move, $BD03 at its SEC, $BD04 at its subtraction.
// ---------------------------------------------------------------------------
static void body_BCFB(uint16_t entry) {
    switch (entry) {
    case 0xBD00: goto L_BD00;
    case 0xBD03: goto L_BD03;
    case 0xBD04: goto L_BD04;
    default: break;
    }
    lda_abs(MAGIC_STATE);  // BCFB  LDA $02B4
    BMI(L_BD1E);           // BCFE  BMI $BD1E
L_BD00:
    lda_abs(MAGIC_Y_FRAC); // BD00  LDA $02B7
L_BD03:
    sec();                 // BD03  SEC
L_BD04:
    sbc_abs(MOVE_SPEED_Y); // BD04  SBC $0376
    sta_abs(MAGIC_Y_FRAC); // BD07  STA $02B7
    lda_abs(MAGIC_Y);      // BD0A  LDA $02B8
    sbc_abs(MOVE_SPEED_Y + 1); // BD0D  SBC $0377
    sta_abs(MAGIC_Y);      // BD10  STA $02B8
    ldx_imm(0x02);         // BD13  LDX #$02
    JSR_ADDR(0xBD8F);      // BD15  JSR $BD8F
    lda_abs(MAGIC_Y);      // BD18  LDA $02B8
    cmp_imm(0xF0);         // BD1B  CMP #$F0
    RTS();                 // BD1D  RTS
L_BD1E:
    lda_abs(MAGIC_Y_FRAC); // BD1E  LDA $02B7
    clc();                 // BD21  CLC
    adc_abs(MOVE_SPEED_Y); // BD22  ADC $0376
    sta_abs(MAGIC_Y_FRAC); // BD25  STA $02B7
    lda_abs(MAGIC_Y);      // BD28  LDA $02B8
    adc_abs(MOVE_SPEED_Y + 1); // BD2B  ADC $0377
    sta_abs(MAGIC_Y);      // BD2E  STA $02B8
    php();                 // BD31  PHP
    ldx_imm(0x03);         // BD32  LDX #$03
    JSR_ADDR(0xBD8F);      // BD34  JSR $BD8F
    plp();                 // BD37  PLP
    RTS();                 // BD38  RTS
}

void func_BCFB_b14() { ENTER(func_BCFB_b14); body_BCFB(0xBCFB); }
void func_BD00_b14() { ENTER(func_BD00_b14); body_BCFB(0xBD00); }
void func_BD03_b14() { ENTER(func_BD03_b14); body_BCFB(0xBD03); }
void func_BD04_b14() { ENTER(func_BD04_b14); body_BCFB(0xBD04); }

// ---------------------------------------------------------------------------
// $BD3C magic_probe_left and $BD4A magic_probe_right: the projectile's
// leading edge against the room: its row, one more for a tall kind ($BDA9
// $10 and up), one more when y is not on a 16-pixel row. A probe off the
// screen reports 1 ($BD45).
// ---------------------------------------------------------------------------
static void body_BD3C(uint16_t entry) {
    switch (entry) {
    case 0xBD45: goto L_BD45;
    case 0xBD4A: goto L_BD4A;
    default: break;
    }
    lda_abs(MAGIC_X);      // BD3C  LDA $02B6
    sta_zp(PROBE_X);       // BD3F  STA $B5
    cmp_imm(0xF0);         // BD41  CMP #$F0
    BCC(L_BD58);           // BD43  BCC $BD58
L_BD45:
    lda_imm(0x01);         // BD45  LDA #$01
    sta_zp(PROBE_RESULT);  // BD47  STA $B7
    RTS();                 // BD49  RTS
L_BD4A:
    ldy_abs(MAGIC_KIND);   // BD4A  LDY $02B3
    lda_abs(MAGIC_X);      // BD4D  LDA $02B6
    clc();                 // BD50  CLC
    adc_absy(MAGIC_RIGHT_EDGE); // BD51  ADC $BD9D,Y
    sta_zp(PROBE_X);       // BD54  STA $B5
    BCS_BACK_ENTRY(entry <= 0xBD45, L_BD45, 0xBD45); // BD56  BCS $BD45
L_BD58:
    lda_abs(MAGIC_Y);      // BD58  LDA $02B8
    sta_zp(PROBE_Y);       // BD5B  STA $B6
    JSR(func_E86C);        // BD5D  JSR $E86C
    JSR(func_E87C);        // BD60  JSR $E87C
    sta_zp(PROBE_RESULT);  // BD63  STA $B7
    BNE(L_BD8E);           // BD65  BNE $BD8E
    ldy_abs(MAGIC_KIND);   // BD67  LDY $02B3
    lda_absy(MAGIC_HEIGHT); // BD6A  LDA $BDA9,Y
    cmp_imm(0x10);         // BD6D  CMP #$10
    BCC(L_BD7D);           // BD6F  BCC $BD7D
    txa();                 // BD71  TXA
    clc();                 // BD72  CLC
    adc_imm(0x10);         // BD73  ADC #$10
    tax();                 // BD75  TAX
    JSR(func_E87C);        // BD76  JSR $E87C
    sta_zp(PROBE_RESULT);  // BD79  STA $B7
    BNE(L_BD8E);           // BD7B  BNE $BD8E
L_BD7D:
    lda_abs(MAGIC_Y);      // BD7D  LDA $02B8
    and_imm(0x0F);         // BD80  AND #$0F
    BEQ(L_BD8E);           // BD82  BEQ $BD8E
    txa();                 // BD84  TXA
    clc();                 // BD85  CLC
    adc_imm(0x10);         // BD86  ADC #$10
    tax();                 // BD88  TAX
    JSR(func_E87C);        // BD89  JSR $E87C
    sta_zp(PROBE_RESULT);  // BD8C  STA $B7
L_BD8E:
    RTS();                 // BD8E  RTS
}

void func_BD3C_b14() { ENTER(func_BD3C_b14); body_BD3C(0xBD3C); }
void func_BD45_b14() { ENTER(func_BD45_b14); body_BD3C(0xBD45); }
void func_BD4A_b14() { ENTER(func_BD4A_b14); body_BD3C(0xBD4A); }

// $BD8F magic_probe: X = 0 left, 1 right; up and down report nothing.
void func_BD8F_b14() {
    ENTER(func_BD8F_b14);
    txa();                 // BD8F  TXA
    BEQ_OUT_BACK(0xBD3C);  // BD90  BEQ $BD3C
    dex();                 // BD92  DEX
    BNE(L_BD98);           // BD93  BNE $BD98
    JMP_ADDR(0xBD4A);      // BD95  JMP $BD4A
L_BD98:
    lda_imm(0x00);         // BD98  LDA #$00
    sta_zp(PROBE_RESULT);  // BD9A  STA $B7
    RTS();                 // BD9C  RTS
}
