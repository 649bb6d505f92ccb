// Magic projectile drawing ($C2E9-$C477).
//
// The draw step $C2E9 runs behind bank 14's movement step: it places the
// sprite anchor at the projectile, works out from two terrain probes which
// cells go behind the background, and jumps through bank 14's handler table
// by magic_kind. The eight handlers pick frames from frame_counter and draw
// one, two or four metasprites of set 0 through $C37D (metasprite = frame +
// the kind's first metasprite).
//
// Projectile state (bank 14 writes it): $02B3 magic_kind ($FF none), $02B4
// flags (bit 6 mirror), $02B6 X, $02B8 Y, $02B9 spread of the four-part
// kind, $02BA bit 0 the blinking form, $02BB spread of the two-part kind.
#include "game/items/items.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

constexpr uint16_t MAGIC_FLAGS = MAGIC_STATE;          // $02B4
constexpr uint16_t MAGIC_X = MAGIC_STATE + 2;          // $02B6
constexpr uint16_t MAGIC_Y = MAGIC_STATE + 4;          // $02B8
constexpr uint16_t MAGIC_SPREAD4 = MAGIC_STATE + 5;    // $02B9
constexpr uint16_t MAGIC_BLINK = MAGIC_STATE + 6;      // $02BA
constexpr uint16_t MAGIC_SPREAD2 = MAGIC_STATE + 7;    // $02BB

// Bank 14: handler address - 1 by 2 x magic_kind.
constexpr uint16_t MAGIC_DRAW_TABLE = 0xBB27;
// Bank 15: first metasprite by magic_kind; four-part X masks, Y masks and
// frames by part.
constexpr uint16_t MAGIC_FIRST_SPRITE = 0xC387;
constexpr uint16_t PART_X_MASK = 0xC46C;
constexpr uint16_t PART_Y_MASK = 0xC470;
constexpr uint16_t PART_FRAME = 0xC474;

// ---------------------------------------------------------------------------
// $C2E9: nothing without a projectile; else priority, anchor (with the
// player's high bytes beside it) and the kind's handler through the table.
// ---------------------------------------------------------------------------
void func_C2E9() {
    ENTER(func_C2E9);
    lda_abs(MAGIC_KIND);           // C2E9  LDA $02B3
    BMI(L_C311);                   // C2EC  BMI $C311    no projectile
    JSR(func_C315);                // C2EE  JSR $C315    priority
    lda_abs(MAGIC_X);              // C2F1  LDA $02B6
    sta_zp(SPRITE_X);              // C2F4  STA $27
    lda_zp(PLAYER_X_HI);           // C2F6  LDA $9F
    sta_zp(SPRITE_X_HI);           // C2F8  STA $2B
    lda_abs(MAGIC_Y);              // C2FA  LDA $02B8
    sta_zp(SPRITE_Y);              // C2FD  STA $28
    lda_zp(PLAYER_Y_HI);           // C2FF  LDA $A2
    sta_zp(SPRITE_Y_HI);           // C301  STA $2A
    lda_abs(MAGIC_KIND);           // C303  LDA $02B3
    asl_acc();                     // C306  ASL A
    tay();                         // C307  TAY
    lda_absy(MAGIC_DRAW_TABLE + 1);  // C308  LDA $BB28,Y
    pha();                         // C30B  PHA
    lda_absy(MAGIC_DRAW_TABLE);    // C30C  LDA $BB27,Y
    pha();                         // C30F  PHA
    RTS_TABLE();                   // C310  RTS          the handler at word + 1
L_C311:
    RTS();                         // C311  RTS
}

// ---------------------------------------------------------------------------
// $C315: sprite_behind_mask from the terrain attributes under (X + 4, Y),
// bit 0, and (X + 12, Y), bit 1 (attributes 4, 13 and 9 count); the two
// bits swap for a mirrored projectile. X = cur_slot on return. Entries
// $C321 (the caller's A is the first probe's X) and $C37A (STA; RTS).
// ---------------------------------------------------------------------------
static void body_C315(uint16_t entry) {
    switch (entry) {
    case 0xC321: goto L_C321;
    case 0xC37A: goto L_C37A;
    default: break;
    }
    lda_imm(0x00);                 // C315  LDA #$00
    sta_zp(PRIORITY_BITS);         // C317  STA $B8
    lda_abs(MAGIC_Y);              // C319  LDA $02B8
    sta_zp(PROBE_Y);               // C31C  STA $B6
    lda_abs(MAGIC_X);              // C31E  LDA $02B6
L_C321:
    clc();                         // C321  CLC
    adc_imm(0x04);                 // C322  ADC #$04
    sta_zp(PROBE_X);               // C324  STA $B5
    JSR(func_E86C);                // C326  JSR $E86C    map index of the probe
    JSR(func_E8C3);                // C329  JSR $E8C3    its terrain attribute
    cmp_imm(0x04);                 // C32C  CMP #$04
    BEQ(L_C338);                   // C32E  BEQ $C338
    cmp_imm(0x0D);                 // C330  CMP #$0D
    BEQ(L_C338);                   // C332  BEQ $C338
    cmp_imm(0x09);                 // C334  CMP #$09
    BNE(L_C340);                   // C336  BNE $C340
L_C338:
    lda_abs(PRIORITY_BITS);        // C338  LDA $00B8
    ora_imm(0x01);                 // C33B  ORA #$01
    sta_abs(PRIORITY_BITS);        // C33D  STA $00B8
L_C340:
    lda_zp(PROBE_X);               // C340  LDA $B5
    clc();                         // C342  CLC
    adc_imm(0x08);                 // C343  ADC #$08
    sta_zp(PROBE_X);               // C345  STA $B5
    JSR(func_E86C);                // C347  JSR $E86C
    JSR(func_E8C3);                // C34A  JSR $E8C3
    cmp_imm(0x04);                 // C34D  CMP #$04
    BEQ(L_C359);                   // C34F  BEQ $C359
    cmp_imm(0x0D);                 // C351  CMP #$0D
    BEQ(L_C359);                   // C353  BEQ $C359
    cmp_imm(0x09);                 // C355  CMP #$09
    BNE(L_C361);                   // C357  BNE $C361
L_C359:
    lda_abs(PRIORITY_BITS);        // C359  LDA $00B8
    ora_imm(0x02);                 // C35C  ORA #$02
    sta_abs(PRIORITY_BITS);        // C35E  STA $00B8
L_C361:
    ldx_abs(CUR_SLOT);             // C361  LDX $0378
    lda_abs(MAGIC_FLAGS);          // C364  LDA $02B4
    and_imm(0x40);                 // C367  AND #$40
    BEQ(L_C378);                   // C369  BEQ $C378
    lda_zp(PRIORITY_BITS);         // C36B  LDA $B8
    BEQ(L_C37A);                   // C36D  BEQ $C37A
    cmp_imm(0x03);                 // C36F  CMP #$03
    BEQ(L_C37A);                   // C371  BEQ $C37A
    eor_imm(0x03);                 // C373  EOR #$03     mirrored: 1 and 2 swap
    JMP_LOCAL(L_C37A);             // C375  JMP $C37A
L_C378:
    lda_zp(PRIORITY_BITS);         // C378  LDA $B8
L_C37A:
    sta_zp(SPRITE_BEHIND_MASK);    // C37A  STA $26
    RTS();                         // C37C  RTS
}

void func_C315() { ENTER(func_C315); body_C315(0xC315); }
void func_C321() { ENTER(func_C321); body_C315(0xC321); }
void func_C37A() { ENTER(func_C37A); body_C315(0xC37A); }

// $C37D: metasprite A + the kind's first one, drawn at the anchor.
void func_C37D() {
    ENTER(func_C37D);
    ldy_abs(MAGIC_KIND);           // C37D  LDY $02B3
    clc();                         // C380  CLC
    adc_absy(MAGIC_FIRST_SPRITE);  // C381  ADC $C387,Y
    JMP(func_F057);                // C384  JMP $F057
}

// $C393: sprite_attr = the mirror bit of the projectile's flags.
void func_C393() {
    ENTER(func_C393);
    lda_abs(MAGIC_FLAGS);          // C393  LDA $02B4
    and_imm(0x40);                 // C396  AND #$40
    sta_zp(SPRITE_ATTR);           // C398  STA $29
    RTS();                         // C39A  RTS
}

// $C39B: frame (fc >> 2) AND 3, every frame.
void func_C39B() {
    ENTER(func_C39B);
    JSR(func_C393);                // C39B  JSR $C393
    lda_zp(FRAME_COUNTER);         // C39E  LDA $1A
    lsr_acc();                     // C3A0  LSR A
    lsr_acc();                     // C3A1  LSR A
    and_imm(0x03);                 // C3A2  AND #$03
    JMP(func_C37D);                // C3A4  JMP $C37D
}

// $C3A7: frame (fc >> 2) AND 1 while fc bit 1 is clear; $C3AE tests the
// caller's carry.
static void body_C3A7(uint16_t entry) {
    if (entry == 0xC3AE) goto L_C3AE;
    JSR(func_C393);                // C3A7  JSR $C393
    lda_zp(FRAME_COUNTER);         // C3AA  LDA $1A
    lsr_acc();                     // C3AC  LSR A
    lsr_acc();                     // C3AD  LSR A
L_C3AE:
    BCS(L_C3B5);                   // C3AE  BCS $C3B5    blinked out
    and_imm(0x01);                 // C3B0  AND #$01
    JMP(func_C37D);                // C3B2  JMP $C37D
L_C3B5:
    RTS();                         // C3B5  RTS
}

void func_C3A7() { ENTER(func_C3A7); body_C3A7(0xC3A7); }
void func_C3AE() { ENTER(func_C3AE); body_C3A7(0xC3AE); }

// $C3B6: frame (fc >> 2) AND 1 while fc bit 1 is set.
void func_C3B6() {
    ENTER(func_C3B6);
    lda_zp(FRAME_COUNTER);         // C3B6  LDA $1A
    and_imm(0x02);                 // C3B8  AND #$02
    BEQ(L_C3C8);                   // C3BA  BEQ $C3C8    blinked out
    JSR(func_C393);                // C3BC  JSR $C393
    lda_zp(FRAME_COUNTER);         // C3BF  LDA $1A
    lsr_acc();                     // C3C1  LSR A
    lsr_acc();                     // C3C2  LSR A
    and_imm(0x01);                 // C3C3  AND #$01
    JMP(func_C37D);                // C3C5  JMP $C37D
L_C3C8:
    RTS();                         // C3C8  RTS
}

// $C3C9: frame (fc >> 3) AND 3; entries $C3D0 and $C3D1 on the caller's A.
static void body_C3C9(uint16_t entry) {
    switch (entry) {
    case 0xC3D0: goto L_C3D0;
    case 0xC3D1: goto L_C3D1;
    default: break;
    }
    JSR(func_C393);                // C3C9  JSR $C393
    lda_zp(FRAME_COUNTER);         // C3CC  LDA $1A
    lsr_acc();                     // C3CE  LSR A
    lsr_acc();                     // C3CF  LSR A
L_C3D0:
    lsr_acc();                     // C3D0  LSR A
L_C3D1:
    and_imm(0x03);                 // C3D1  AND #$03
    JMP(func_C37D);                // C3D3  JMP $C37D
}

void func_C3C9() { ENTER(func_C3C9); body_C3C9(0xC3C9); }
void func_C3D0() { ENTER(func_C3D0); body_C3C9(0xC3D0); }
void func_C3D1() { ENTER(func_C3D1); body_C3C9(0xC3D1); }

// $C3D6: blinking form ($02BA bit 0): frame 2 + ((fc >> 2) AND 1) while fc
// bit 1 is clear; steady form: frame 1 when fc bit 3 is set, else 0.
void func_C3D6() {
    ENTER(func_C3D6);
    JSR(func_C393);                // C3D6  JSR $C393
    lda_abs(MAGIC_BLINK);          // C3D9  LDA $02BA
    lsr_acc();                     // C3DC  LSR A
    BCC(L_C3ED);                   // C3DD  BCC $C3ED
    lda_zp(FRAME_COUNTER);         // C3DF  LDA $1A
    lsr_acc();                     // C3E1  LSR A
    lsr_acc();                     // C3E2  LSR A
    BCS(L_C3FA);                   // C3E3  BCS $C3FA
    and_imm(0x01);                 // C3E5  AND #$01
    clc();                         // C3E7  CLC
    adc_imm(0x02);                 // C3E8  ADC #$02
    JMP(func_C37D);                // C3EA  JMP $C37D
L_C3ED:
    ldy_imm(0x00);                 // C3ED  LDY #$00
    lda_zp(FRAME_COUNTER);         // C3EF  LDA $1A
    and_imm(0x08);                 // C3F1  AND #$08
    BEQ(L_C3F6);                   // C3F3  BEQ $C3F6
    iny();                         // C3F5  INY
L_C3F6:
    tya();                         // C3F6  TYA
    JMP(func_C37D);                // C3F7  JMP $C37D
L_C3FA:
    RTS();                         // C3FA  RTS
}

// $C3FB: frame 0.
void func_C3FB() {
    ENTER(func_C3FB);
    JSR(func_C393);                // C3FB  JSR $C393
    lda_imm(0x00);                 // C3FE  LDA #$00
    JMP(func_C37D);                // C400  JMP $C37D
}

// $C403: two parts, unmirrored: frame 2 at Y - 2 x spread, frame 3 at
// Y + 2 x spread + 16 (8-bit sums), both at the anchor's X.
void func_C403() {
    ENTER(func_C403);
    lda_imm(0x00);                 // C403  LDA #$00
    sta_zp(SPRITE_ATTR);           // C405  STA $29
    lda_abs(MAGIC_SPREAD2);        // C407  LDA $02BB
    asl_acc();                     // C40A  ASL A
    sta_zp(TMP0);                  // C40B  STA $00
    lda_abs(MAGIC_Y);              // C40D  LDA $02B8
    sec();                         // C410  SEC
    sbc_zp(TMP0);                  // C411  SBC $00
    sta_zp(SPRITE_Y);              // C413  STA $28
    lda_imm(0x02);                 // C415  LDA #$02
    JSR(func_C37D);                // C417  JSR $C37D
    lda_abs(MAGIC_SPREAD2);        // C41A  LDA $02BB
    asl_acc();                     // C41D  ASL A
    clc();                         // C41E  CLC
    adc_imm(0x10);                 // C41F  ADC #$10
    clc();                         // C421  CLC
    adc_abs(MAGIC_Y);              // C422  ADC $02B8
    sta_zp(SPRITE_Y);              // C425  STA $28
    lda_imm(0x03);                 // C427  LDA #$03
    JMP(func_C37D);                // C429  JMP $C37D
}

// $C42C: four parts 3, 2, 1, 0, unmirrored, each at the projectile's
// position plus or minus 2 x spread as the part's sign masks say.
void func_C42C() {
    ENTER(func_C42C);
    lda_imm(0x00);                 // C42C  LDA #$00
    sta_zp(SPRITE_ATTR);           // C42E  STA $29
    ldx_imm(0x03);                 // C430  LDX #$03
L_C432:
    lda_abs(MAGIC_SPREAD4);        // C432  LDA $02B9
    asl_acc();                     // C435  ASL A
    pha();                         // C436  PHA
    sta_zp(TMP0);                  // C437  STA $00
    eor_absx(PART_X_MASK);         // C439  EOR $C46C,X
    BPL(L_C442);                   // C43C  BPL $C442
    sta_zp(TMP0);                  // C43E  STA $00
    inc_zp(TMP0);                  // C440  INC $00
L_C442:
    lda_abs(MAGIC_X);              // C442  LDA $02B6
    clc();                         // C445  CLC
    adc_zp(TMP0);                  // C446  ADC $00
    sta_zp(SPRITE_X);              // C448  STA $27
    pla();                         // C44A  PLA
    sta_zp(TMP0);                  // C44B  STA $00
    eor_absx(PART_Y_MASK);         // C44D  EOR $C470,X
    BPL(L_C456);                   // C450  BPL $C456
    sta_zp(TMP0);                  // C452  STA $00
    inc_zp(TMP0);                  // C454  INC $00
L_C456:
    lda_abs(MAGIC_Y);              // C456  LDA $02B8
    clc();                         // C459  CLC
    adc_zp(TMP0);                  // C45A  ADC $00
    sta_zp(SPRITE_Y);              // C45C  STA $28
    txa();                         // C45E  TXA
    pha();                         // C45F  PHA
    lda_absx(PART_FRAME);          // C460  LDA $C474,X
    JSR(func_C37D);                // C463  JSR $C37D
    pla();                         // C466  PLA
    tax();                         // C467  TAX
    dex();                         // C468  DEX
    BPL_BACK(L_C432);              // C469  BPL $C432
    RTS();                         // C46B  RTS
}
