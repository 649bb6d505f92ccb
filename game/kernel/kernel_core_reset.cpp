// Reset $C913 and the video and sound set-up $CA78.
//
// The reset waits for two vertical blanks by polling PPUSTATUS with NMIs off
// (no host frame runs meanwhile), clears work RAM except the stack page and
// $00FC-$00FF, maps bank 14, runs the set-up (which turns NMIs on as its
// last act) and jumps into the game flow.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// The RAM clear works page by page, whatever the bytes of each page are.
constexpr uint16_t RAM_PAGE0 = 0x0000;
constexpr uint16_t RAM_PAGE2 = 0x0200;
constexpr uint16_t RAM_PAGE3 = 0x0300;
constexpr uint16_t RAM_PAGE4 = 0x0400;
constexpr uint16_t RAM_PAGE5 = 0x0500;
constexpr uint16_t RAM_PAGE6 = 0x0600;
constexpr uint16_t RAM_PAGE7 = 0x0700;

static void body_C913(uint16_t entry) {
    switch (entry) {
    case 0xC914: goto L_C914;
    case 0xC915: goto L_C915;
    case 0xC917: goto L_C917;
    case 0xC918: goto L_C918;
    case 0xC922: goto L_C922;
    case 0xC925: goto L_C925;
    case 0xC92A: goto L_C92A;
    case 0xC939: goto L_C939;
    case 0xC93B: goto L_C93B;
    case 0xC93D: goto L_C93D;
    case 0xC945: goto L_C945;
    case 0xC952: goto L_C952;
    case 0xC954: goto L_C954;
    case 0xC957: goto L_C957;
    default: break;
    }
    sei();                 // C913  SEI
L_C914:
    cld();                 // C914  CLD
L_C915:
    ldx_imm(0xFF);         // C915  LDX #$FF
L_C917:
    txs();                 // C917  TXS
L_C918:
    lda_imm(0x00);         // C918  LDA #$00
    sta_abs(PPUMASK);      // C91A  STA $2001    rendering off
    lda_imm(0x18);         // C91D  LDA #$18
    sta_abs(PPUCTRL);      // C91F  STA $2000    NMIs off
L_C922:
    lda_abs(PPUSTATUS);    // C922  LDA $2002    drop a pending flag
L_C925:
    lda_abs(PPUSTATUS);    // C925  LDA $2002    first vertical blank
    BPL_BACK(L_C925);      // C928  BPL $C925
L_C92A:
    lda_abs(PPUSTATUS);    // C92A  LDA $2002    second vertical blank
    BPL_BACK(L_C92A);      // C92D  BPL $C92A
    lda_imm(0x00);         // C92F  LDA #$00
    sta_abs(PPUMASK);      // C931  STA $2001
    ldx_imm(0xFF);         // C934  LDX #$FF
    txs();                 // C936  TXS
    ldx_imm(0x00);         // C937  LDX #$00
L_C939:
    cpx_imm(0xFC);         // C939  CPX #$FC     RAM clear, 256 passes
L_C93B:
    BCS(L_C93F);           // C93B  BCS $C93F    $FC-$FF kept
L_C93D:
    sta_zpx(RAM_PAGE0);    // C93D  STA $00,X    RAM pages 0 and 2-7
L_C93F:
    sta_absx(RAM_PAGE2);   // C93F  STA $0200,X
    sta_absx(RAM_PAGE3);   // C942  STA $0300,X
L_C945:
    sta_absx(RAM_PAGE4);   // C945  STA $0400,X
    sta_absx(RAM_PAGE5);   // C948  STA $0500,X
    sta_absx(RAM_PAGE6);   // C94B  STA $0600,X
    sta_absx(RAM_PAGE7);   // C94E  STA $0700,X
    inx();                 // C951  INX
L_C952:
    BNE_BACK_ENTRY(entry <= 0xC939, L_C939, 0xC939);  // C952  BNE $C939
L_C954:
    JSR(func_CBBF);        // C954  JSR $CBBF    mapper set-up, bank 14
L_C957:
    JSR(func_CA78);        // C957  JSR $CA78    video and sound set-up
    JMP(func_DA6A);        // C95A  JMP $DA6A    game flow
}

void func_C913() { ENTER(func_C913); body_C913(0xC913); }
void func_C914() { ENTER(func_C914); body_C913(0xC914); }
void func_C915() { ENTER(func_C915); body_C913(0xC915); }
void func_C917() { ENTER(func_C917); body_C913(0xC917); }
void func_C918() { ENTER(func_C918); body_C913(0xC918); }
void func_C922() { ENTER(func_C922); body_C913(0xC922); }
void func_C925() { ENTER(func_C925); body_C913(0xC925); }
void func_C92A() { ENTER(func_C92A); body_C913(0xC92A); }
void func_C939() { ENTER(func_C939); body_C913(0xC939); }
void func_C93B() { ENTER(func_C93B); body_C913(0xC93B); }
void func_C93D() { ENTER(func_C93D); body_C913(0xC93D); }
void func_C945() { ENTER(func_C945); body_C913(0xC945); }
void func_C952() { ENTER(func_C952); body_C913(0xC952); }
void func_C954() { ENTER(func_C954); body_C913(0xC954); }
void func_C957() { ENTER(func_C957); body_C913(0xC957); }

static void body_CA78(uint16_t entry) {
    switch (entry) {
    case 0xCA86: goto L_CA86;
    case 0xCA8E: goto L_CA8E;
    case 0xCAA1: goto L_CAA1;
    case 0xCAA5: goto L_CAA5;
    case 0xCAA6: goto L_CAA6;
    case 0xCAAB: goto L_CAAB;
    case 0xCAB0: goto L_CAB0;
    case 0xCAB2: goto L_CAB2;
    default: break;
    }
    lda_imm(0x10);         // CA78  LDA #$10
    sta_zp(PPUCTRL_SHADOW);  // CA7A  STA $0A      ppuctrl_shadow
    lda_imm(0x00);         // CA7C  LDA #$00
    sta_zp(SCROLL_X);      // CA7E  STA $0C      scroll_x
    sta_zp(SCROLL_NT);     // CA80  STA $0D      scroll_nt
    sta_zp(SCROLL_Y);      // CA82  STA $57      scroll_y
    lda_imm(0x1E);         // CA84  LDA #$1E
L_CA86:
    sta_zp(PPUMASK_SHADOW);  // CA86  STA $0B      ppumask_shadow
    JSR(func_CB4F);        // CA88  JSR $CB4F    sprites hidden, no split
    JSR(func_CABC);        // CA8B  JSR $CABC    both nametables cleared
L_CA8E:
    lda_imm(0x00);         // CA8E  LDA #$00
    sta_zp(NMI_DISPLAY_ON);  // CA90  STA $13      nmi_display_on
    sta_abs(ROOM_SCROLL_ENABLED);  // CA92  STA $042F    room_scroll_enabled
    lda_abs(CURRENT_PRG_BANK);  // CA95  LDA $0100    current_prg_bank
    pha();                 // CA98  PHA
    ldx_imm(0x05);         // CA99  LDX #$05
    JSR(func_CC1A);        // CA9B  JSR $CC1A    sound driver's bank
    JSR_ADDR(0x8006);      // CA9E  JSR $8006    sound stop
L_CAA1:
    JSR_ADDR(0x8000);      // CAA1  JSR $8000    sound reset
    pla();                 // CAA4  PLA
L_CAA5:
    tax();                 // CAA5  TAX
L_CAA6:
    JSR(func_CC1A);        // CAA6  JSR $CC1A    previous bank back
    lda_imm(0x00);         // CAA9  LDA #$00
L_CAAB:
    sta_zp(NMI_READY);     // CAAB  STA $10      nmi_ready
    sta_abs(PAUSE_FLAG);   // CAAD  STA $0120    pause_flag
L_CAB0:
    sta_zp(SPLIT_VARIANT);  // CAB0  STA $5B      split_variant
L_CAB2:
    JMP(func_CB2F);        // CAB2  JMP $CB2F    NMIs on, returns
}

void func_CA78() { ENTER(func_CA78); body_CA78(0xCA78); }
void func_CA86() { ENTER(func_CA86); body_CA78(0xCA86); }
void func_CA8E() { ENTER(func_CA8E); body_CA78(0xCA8E); }
void func_CAA1() { ENTER(func_CAA1); body_CA78(0xCAA1); }
void func_CAA5() { ENTER(func_CAA5); body_CA78(0xCAA5); }
void func_CAA6() { ENTER(func_CAA6); body_CA78(0xCAA6); }
void func_CAAB() { ENTER(func_CAAB); body_CA78(0xCAAB); }
void func_CAB0() { ENTER(func_CAB0); body_CA78(0xCAB0); }
void func_CAB2() { ENTER(func_CAB2); body_CA78(0xCAB2); }
