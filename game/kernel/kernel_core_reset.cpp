// Reset $C913 and the video and sound set-up $CA78.
//
// The reset waits for two vertical blanks by polling PPUSTATUS with NMIs off
// (no host frame runs meanwhile), clears work RAM except the stack page and
// $00FC-$00FF, maps bank 14, runs the set-up (which turns NMIs on as its
// last act) and jumps into the game flow.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// C913  78        SEI
// C914  D8        CLD                  <- func_C914
// C915  A2 FF     LDX #$FF             <- func_C915
// C917  9A        TXS                  <- func_C917
// C918  A9 00     LDA #$00             <- func_C918
// C91A  8D 01 20  STA $2001            rendering off
// C91D  A9 18     LDA #$18
// C91F  8D 00 20  STA $2000            NMIs off
// C922  AD 02 20  LDA $2002            <- func_C922  drop a pending flag
// C925  AD 02 20  LDA $2002            <- func_C925  first vertical blank
// C928  10 FB     BPL $C925
// C92A  AD 02 20  LDA $2002            <- func_C92A  second vertical blank
// C92D  10 FB     BPL $C92A
// C92F  A9 00     LDA #$00
// C931  8D 01 20  STA $2001
// C934  A2 FF     LDX #$FF
// C936  9A        TXS
// C937  A2 00     LDX #$00
// C939  E0 FC     CPX #$FC             <- func_C939  RAM clear, 256 passes
// C93B  B0 02     BCS $C93F            <- func_C93B  $FC-$FF kept
// C93D  95 00     STA $00,X            <- func_C93D
// C93F  9D 00 02  STA $0200,X
// C942  9D 00 03  STA $0300,X
// C945  9D 00 04  STA $0400,X          <- func_C945
// C948  9D 00 05  STA $0500,X
// C94B  9D 00 06  STA $0600,X
// C94E  9D 00 07  STA $0700,X
// C951  E8        INX
// C952  D0 E5     BNE $C939            <- func_C952
// C954  20 BF CB  JSR $CBBF            <- func_C954  mapper set-up, bank 14
// C957  20 78 CA  JSR $CA78            <- func_C957  video and sound set-up
// C95A  4C 6A DA  JMP $DA6A            game flow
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
    sei();
L_C914:
    cld();
L_C915:
    ldx_imm(0xFF);
L_C917:
    txs();
L_C918:
    lda_imm(0x00);
    sta_abs(0x2001);
    lda_imm(0x18);
    sta_abs(0x2000);
L_C922:
    lda_abs(0x2002);
L_C925:
    lda_abs(0x2002);
    BPL_BACK(L_C925);
L_C92A:
    lda_abs(0x2002);
    BPL_BACK(L_C92A);
    lda_imm(0x00);
    sta_abs(0x2001);
    ldx_imm(0xFF);
    txs();
    ldx_imm(0x00);
L_C939:
    cpx_imm(0xFC);
L_C93B:
    BCS(L_C93F);
L_C93D:
    sta_zpx(0x00);
L_C93F:
    sta_absx(0x0200);
    sta_absx(0x0300);
L_C945:
    sta_absx(0x0400);
    sta_absx(0x0500);
    sta_absx(0x0600);
    sta_absx(0x0700);
    inx();
L_C952:
    BNE_BACK_ENTRY(entry <= 0xC939, L_C939, 0xC939);
L_C954:
    JSR(func_CBBF);
L_C957:
    JSR(func_CA78);
    JMP(func_DA6A);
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

// CA78  A9 10     LDA #$10
// CA7A  85 0A     STA $0A              ppuctrl_shadow
// CA7C  A9 00     LDA #$00
// CA7E  85 0C     STA $0C              scroll_x
// CA80  85 0D     STA $0D              scroll_nt
// CA82  85 57     STA $57              scroll_y
// CA84  A9 1E     LDA #$1E
// CA86  85 0B     STA $0B              <- func_CA86  ppumask_shadow
// CA88  20 4F CB  JSR $CB4F            sprites hidden, no split
// CA8B  20 BC CA  JSR $CABC            both nametables cleared
// CA8E  A9 00     LDA #$00             <- func_CA8E
// CA90  85 13     STA $13              nmi_display_on
// CA92  8D 2F 04  STA $042F            room_scroll_enabled
// CA95  AD 00 01  LDA $0100            current_prg_bank
// CA98  48        PHA
// CA99  A2 05     LDX #$05
// CA9B  20 1A CC  JSR $CC1A            sound driver's bank
// CA9E  20 06 80  JSR $8006            sound stop
// CAA1  20 00 80  JSR $8000            <- func_CAA1  sound reset
// CAA4  68        PLA
// CAA5  AA        TAX                  <- func_CAA5
// CAA6  20 1A CC  JSR $CC1A            <- func_CAA6  previous bank back
// CAA9  A9 00     LDA #$00
// CAAB  85 10     STA $10              <- func_CAAB  nmi_ready
// CAAD  8D 20 01  STA $0120            pause_flag
// CAB0  85 5B     STA $5B              <- func_CAB0  split_variant
// CAB2  4C 2F CB  JMP $CB2F            <- func_CAB2  NMIs on, returns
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
    lda_imm(0x10);
    sta_zp(0x0A);
    lda_imm(0x00);
    sta_zp(0x0C);
    sta_zp(0x0D);
    sta_zp(0x57);
    lda_imm(0x1E);
L_CA86:
    sta_zp(0x0B);
    JSR(func_CB4F);
    JSR(func_CABC);
L_CA8E:
    lda_imm(0x00);
    sta_zp(0x13);
    sta_abs(0x042F);
    lda_abs(0x0100);
    pha();
    ldx_imm(0x05);
    JSR(func_CC1A);
    JSR_ADDR(0x8006);
L_CAA1:
    JSR_ADDR(0x8000);
    pla();
L_CAA5:
    tax();
L_CAA6:
    JSR(func_CC1A);
    lda_imm(0x00);
L_CAAB:
    sta_zp(0x10);
    sta_abs(0x0120);
L_CAB0:
    sta_zp(0x5B);
L_CAB2:
    JMP(func_CB2F);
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
