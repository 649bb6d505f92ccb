// Status bar and the life and magic arithmetic ($C000-$C12F).
//
// $C000 paints the bar's attribute row and the whole bar with the display
// off; $C07B/$C0D9 add to life and magic with a ceiling of 80 (an 8-bit
// sum, compared after any wrap); $C08E subtracts the 16-bit damage in
// math_regs from player_life and, at a borrow, empties life and runs the
// revive sequence (event_flags bit 3) or marks the player dead; $C0C3 pays
// the magic cost of a launch; $C0EC divides math_regs $04BC by $04BE.
//
// Behind the attribute table the bank holds a string copier whose head at
// $C033 nothing calls; only its copy loop ($C04A, $C04C) is an entry.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Bank 15: one attribute byte per palette_tag, for $23C0-$23C7.
constexpr uint16_t BAR_ATTR_TABLE = 0xC01B;
// Bank 14: magic cost by sel_magic.
constexpr uint16_t MAGIC_COST_TABLE = 0xB7A9;

constexpr uint16_t LIFE_WHOLE = PLAYER_LIFE;
constexpr uint16_t LIFE_FRAC = PLAYER_LIFE + 1;
constexpr uint16_t DAMAGE_FRAC = MATH_REGS;      // also the dividend, then the quotient
constexpr uint16_t DAMAGE_WHOLE = MATH_REGS + 1;
constexpr uint16_t DIVISOR_LO = MATH_REGS + 2;
constexpr uint16_t DIVISOR_HI = MATH_REGS + 3;
constexpr uint16_t REMAINDER_LO = MATH_REGS + 4;
constexpr uint16_t REMAINDER_HI = MATH_REGS + 5;

// ---------------------------------------------------------------------------
// $C000: attribute row $23C0-$23C7 from the table, then the whole bar.
// Entries $C00A (the caller's PPU address) and $C00D (the caller's X).
// ---------------------------------------------------------------------------
static void body_C000(uint16_t entry) {
    switch (entry) {
    case 0xC00A: goto L_C00A;
    case 0xC00D: goto L_C00D;
    default: break;
    }
    lda_imm(0x23);                 // C000  LDA #$23
    sta_abs(PPUADDR);              // C002  STA $2006
    lda_imm(0xC0);                 // C005  LDA #$C0
    sta_abs(PPUADDR);              // C007  STA $2006
L_C00A:
    ldx_abs(PALETTE_TAG);          // C00A  LDX $038D
L_C00D:
    lda_absx(BAR_ATTR_TABLE);      // C00D  LDA $C01B,X
    ldx_imm(0x08);                 // C010  LDX #$08
L_C012:
    sta_abs(PPUDATA);              // C012  STA $2007
    dex();                         // C015  DEX
    BNE_BACK(L_C012);              // C016  BNE $C012
    JMP(func_C058);                // C018  JMP $C058
}

void func_C000() { ENTER(func_C000); body_C000(0xC000); }
void func_C00A() { ENTER(func_C00A); body_C000(0xC00A); }
void func_C00D() { ENTER(func_C00D); body_C000(0xC00D); }

// ---------------------------------------------------------------------------
// $C04A: the copy loop of the string copier: count in tmp0, source ptr0 + Y,
// queue index X; ends by handing the record to the NMI. Entry $C04C with the
// caller's A; its branch back to $C04A leaves through the dispatcher.
// ---------------------------------------------------------------------------
static void body_C04A(uint16_t entry) {
    if (entry == 0xC04C) goto L_C04C;
L_C04A:
    lda_indy(PTR0);                // C04A  LDA ($02),Y
L_C04C:
    sta_absx(XFER_QUEUE);          // C04C  STA $0500,X
    inx();                         // C04F  INX
    iny();                         // C050  INY
    dec_zp(TMP0);                  // C051  DEC $00
    BNE_BACK_ENTRY(entry == 0xC04A, L_C04A, 0xC04A);  // C053  BNE $C04A
    stx_zp(XFER_QUEUE_WR);         // C055  STX $20
    RTS();                         // C057  RTS
}

void func_C04A() { ENTER(func_C04A); body_C04A(0xC04A); }
void func_C04C() { ENTER(func_C04C); body_C04A(0xC04C); }

// ---------------------------------------------------------------------------
// $C058: the whole bar with the display off: field $2058 = 0, money,
// experience, life and magic meters, the queue flushed directly in between.
// Entries $C05D, $C060 and $C069 (the two meters only).
// ---------------------------------------------------------------------------
static void body_C058(uint16_t entry) {
    switch (entry) {
    case 0xC05D: goto L_C05D;
    case 0xC060: goto L_C060;
    case 0xC069: goto L_C069;
    default: break;
    }
    lda_imm(0x00);                 // C058  LDA #$00
    JSR(func_F990);                // C05A  JSR $F990    two digits at $2058
L_C05D:
    JSR(func_F9E7);                // C05D  JSR $F9E7    money
L_C060:
    JSR(func_CFFB);                // C060  JSR $CFFB    flush now
    JSR(func_F975);                // C063  JSR $F975    experience
    JSR(func_CFFB);                // C066  JSR $CFFB
L_C069:
    JSR(func_CFFB);                // C069  JSR $CFFB
    JSR(func_C0BD);                // C06C  JSR $C0BD    life meter
    JSR(func_CFFB);                // C06F  JSR $CFFB
    lda_abs(MAGIC_POINTS);         // C072  LDA $039A
    JSR(func_FA85);                // C075  JSR $FA85    magic meter
    JMP(func_CFFB);                // C078  JMP $CFFB
}

void func_C058() { ENTER(func_C058); body_C058(0xC058); }
void func_C05D() { ENTER(func_C05D); body_C058(0xC05D); }
void func_C060() { ENTER(func_C060); body_C058(0xC060); }
void func_C069() { ENTER(func_C069); body_C058(0xC069); }

// ---------------------------------------------------------------------------
// $C07B: life += A (8-bit), 80 at most, meter redrawn. Entries $C07C (the
// caller's carry added too) and $C088 (store the caller's A, then draw).
// ---------------------------------------------------------------------------
static void body_C07B(uint16_t entry) {
    switch (entry) {
    case 0xC07C: goto L_C07C;
    case 0xC088: goto L_C088;
    default: break;
    }
    clc();                         // C07B  CLC
L_C07C:
    adc_abs(LIFE_WHOLE);           // C07C  ADC $0431
    sta_abs(LIFE_WHOLE);           // C07F  STA $0431
    cmp_imm(0x50);                 // C082  CMP #$50
    BCC(L_C08B);                   // C084  BCC $C08B
    lda_imm(0x50);                 // C086  LDA #$50
L_C088:
    sta_abs(LIFE_WHOLE);           // C088  STA $0431
L_C08B:
    JMP(func_FA75);                // C08B  JMP $FA75    life meter
}

void func_C07B() { ENTER(func_C07B); body_C07B(0xC07B); }
void func_C07C() { ENTER(func_C07C); body_C07B(0xC07C); }
void func_C088() { ENTER(func_C088); body_C07B(0xC088); }

// ---------------------------------------------------------------------------
// $C08E: player_life -= math_regs (16-bit, fraction first). A borrow empties
// the whole part and takes the empty-life path: the revive sequence when
// event_flags bit 3 is set, else player_dead = 1. Entries $C0A3, $C0A8,
// $C0AE (the caller's A), $C0B0 (the caller's Z).
// ---------------------------------------------------------------------------
static void body_C08E(uint16_t entry) {
    switch (entry) {
    case 0xC0A3: goto L_C0A3;
    case 0xC0A8: goto L_C0A8;
    case 0xC0AE: goto L_C0AE;
    case 0xC0B0: goto L_C0B0;
    default: break;
    }
    lda_abs(LIFE_FRAC);            // C08E  LDA $0432
    sec();                         // C091  SEC
    sbc_abs(DAMAGE_FRAC);          // C092  SBC $04BC
    sta_abs(LIFE_FRAC);            // C095  STA $0432
    lda_abs(LIFE_WHOLE);           // C098  LDA $0431
    sbc_abs(DAMAGE_WHOLE);         // C09B  SBC $04BD
    sta_abs(LIFE_WHOLE);           // C09E  STA $0431
    BCS(L_C0BA);                   // C0A1  BCS $C0BA
L_C0A3:
    lda_imm(0x00);                 // C0A3  LDA #$00
    sta_abs(LIFE_WHOLE);           // C0A5  STA $0431
L_C0A8:
    JSR(func_C0BD);                // C0A8  JSR $C0BD    meter shows 0
    lda_abs(EVENT_FLAGS);          // C0AB  LDA $042C
L_C0AE:
    and_imm(0x08);                 // C0AE  AND #$08     revive flag
L_C0B0:
    BEQ(L_C0B5);                   // C0B0  BEQ $C0B5
    JMP(func_C4CA);                // C0B2  JMP $C4CA    revive sequence
L_C0B5:
    lda_imm(0x01);                 // C0B5  LDA #$01
    sta_abs(PLAYER_DEAD);          // C0B7  STA $0438
L_C0BA:
    JMP(func_C0BD);                // C0BA  JMP $C0BD
}

void func_C08E() { ENTER(func_C08E); body_C08E(0xC08E); }
void func_C0A3() { ENTER(func_C0A3); body_C08E(0xC0A3); }
void func_C0A8() { ENTER(func_C0A8); body_C08E(0xC0A8); }
void func_C0AE() { ENTER(func_C0AE); body_C08E(0xC0AE); }
void func_C0B0() { ENTER(func_C0B0); body_C08E(0xC0B0); }

// $C0BD: life meter from player_life; $C0C0 with the caller's A.
static void body_C0BD(uint16_t entry) {
    if (entry == 0xC0C0) goto L_C0C0;
    lda_abs(LIFE_WHOLE);           // C0BD  LDA $0431
L_C0C0:
    JMP(func_FA75);                // C0C0  JMP $FA75
}

void func_C0BD() { ENTER(func_C0BD); body_C0BD(0xC0BD); }
void func_C0C0() { ENTER(func_C0C0); body_C0BD(0xC0C0); }

// ---------------------------------------------------------------------------
// $C0C3: pay the cost of sel_magic (bank 14 mapped): carry clear and meter
// redrawn when paid, carry set and nothing changed when too little magic.
// Entries $C0C9 (the caller's A and X) and $C0D5 (CLC; RTS).
// ---------------------------------------------------------------------------
static void body_C0C3(uint16_t entry) {
    switch (entry) {
    case 0xC0C9: goto L_C0C9;
    case 0xC0D5: goto L_C0D5;
    default: break;
    }
    ldx_abs(SEL_MAGIC);            // C0C3  LDX $03C0
    lda_abs(MAGIC_POINTS);         // C0C6  LDA $039A
L_C0C9:
    sec();                         // C0C9  SEC
    sbc_absx(MAGIC_COST_TABLE);    // C0CA  SBC $B7A9,X
    BCC(L_C0D7);                   // C0CD  BCC $C0D7
    sta_abs(MAGIC_POINTS);         // C0CF  STA $039A
    JSR(func_FA85);                // C0D2  JSR $FA85    magic meter
L_C0D5:
    clc();                         // C0D5  CLC
    RTS();                         // C0D6  RTS
L_C0D7:
    sec();                         // C0D7  SEC
    RTS();                         // C0D8  RTS
}

void func_C0C3() { ENTER(func_C0C3); body_C0C3(0xC0C3); }
void func_C0C9() { ENTER(func_C0C9); body_C0C3(0xC0C9); }
void func_C0D5() { ENTER(func_C0D5); body_C0C3(0xC0D5); }

// $C0D9: magic += A (8-bit), 80 at most, meter redrawn; $C0DA without CLC.
static void body_C0D9(uint16_t entry) {
    if (entry == 0xC0DA) goto L_C0DA;
    clc();                         // C0D9  CLC
L_C0DA:
    adc_abs(MAGIC_POINTS);         // C0DA  ADC $039A
    sta_abs(MAGIC_POINTS);         // C0DD  STA $039A
    cmp_imm(0x50);                 // C0E0  CMP #$50
    BCC(L_C0E9);                   // C0E2  BCC $C0E9
    lda_imm(0x50);                 // C0E4  LDA #$50
    sta_abs(MAGIC_POINTS);         // C0E6  STA $039A
L_C0E9:
    JMP(func_FA85);                // C0E9  JMP $FA85    magic meter
}

void func_C0D9() { ENTER(func_C0D9); body_C0D9(0xC0D9); }
void func_C0DA() { ENTER(func_C0DA); body_C0D9(0xC0DA); }

// ---------------------------------------------------------------------------
// $C0EC: 16-bit unsigned division, shift and subtract: $04BC/$04BD =
// dividend / divisor ($04BE/$04BF), $04C0/$04C1 = remainder; X kept. Entries
// $C0F8 (X = pass count, remainder as found, no X saved), $C0FE (the pass
// loop), $C12E (TAX; RTS), $C12F (RTS).
// ---------------------------------------------------------------------------
static void body_C0EC(uint16_t entry) {
    switch (entry) {
    case 0xC0F8: goto L_C0F8;
    case 0xC0FE: goto L_C0FE;
    case 0xC12E: goto L_C12E;
    case 0xC12F: goto L_C12F;
    default: break;
    }
    txa();                         // C0EC  TXA
    pha();                         // C0ED  PHA
    lda_imm(0x00);                 // C0EE  LDA #$00
    sta_abs(REMAINDER_LO);         // C0F0  STA $04C0
    sta_abs(REMAINDER_HI);         // C0F3  STA $04C1
    ldx_imm(0x10);                 // C0F6  LDX #$10
L_C0F8:
    rol_abs(DAMAGE_FRAC);          // C0F8  ROL $04BC
    rol_abs(DAMAGE_WHOLE);         // C0FB  ROL $04BD
L_C0FE:
    rol_abs(REMAINDER_LO);         // C0FE  ROL $04C0
    rol_abs(REMAINDER_HI);         // C101  ROL $04C1
    lda_abs(REMAINDER_LO);         // C104  LDA $04C0
    cmp_abs(DIVISOR_LO);           // C107  CMP $04BE
    lda_abs(REMAINDER_HI);         // C10A  LDA $04C1
    sbc_abs(DIVISOR_HI);           // C10D  SBC $04BF
    BCC(L_C124);                   // C110  BCC $C124
    lda_abs(REMAINDER_LO);         // C112  LDA $04C0
    sbc_abs(DIVISOR_LO);           // C115  SBC $04BE
    sta_abs(REMAINDER_LO);         // C118  STA $04C0
    lda_abs(REMAINDER_HI);         // C11B  LDA $04C1
    sbc_abs(DIVISOR_HI);           // C11E  SBC $04BF
    sta_abs(REMAINDER_HI);         // C121  STA $04C1
L_C124:
    rol_abs(DAMAGE_FRAC);          // C124  ROL $04BC
    rol_abs(DAMAGE_WHOLE);         // C127  ROL $04BD
    dex();                         // C12A  DEX
    BNE_BACK(L_C0FE);              // C12B  BNE $C0FE
    pla();                         // C12D  PLA
L_C12E:
    tax();                         // C12E  TAX
L_C12F:
    RTS();                         // C12F  RTS
}

void func_C0EC() { ENTER(func_C0EC); body_C0EC(0xC0EC); }
void func_C0F8() { ENTER(func_C0F8); body_C0EC(0xC0F8); }
void func_C0FE() { ENTER(func_C0FE); body_C0EC(0xC0FE); }
void func_C12E() { ENTER(func_C12E); body_C0EC(0xC12E); }
void func_C12F() { ENTER(func_C12F); body_C0EC(0xC12F); }
