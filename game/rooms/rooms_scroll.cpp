// Scroll engine ($D29F-$D38D): one pixel per step in the direction of
// scroll_dir, handing each new position to the nametable builders with
// bank 3 mapped, and the end of the scroll with the terrain reload.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Finish the scroll:
void func_D29F() {
    ENTER(func_D29F);
    lda_imm(0xFF);         // D29F  LDA #$FF
    sta_zp(SCROLL_DIR);    // D2A1  STA $54      scroll_dir = none
    JMP(func_D276);        // D2A3  JMP $D276    reload tile_attr
}

// One step up:
static void body_D2A6(uint16_t entry) {
    switch (entry) {
    case 0xD2AD: goto L_D2AD;
    case 0xD2BA: goto L_D2BA;
    default: break;
    }
    lda_zp(SCROLL_Y);      // D2A6  LDA $57      scroll_y
    BNE(L_D2AC);           // D2A8  BNE $D2AC
    lda_imm(0xD0);         // D2AA  LDA #$D0     from the top: one room height
L_D2AC:
    sec();                 // D2AC  SEC
L_D2AD:
    sbc_imm(0x01);         // D2AD  SBC #$01
    sta_zp(SCROLL_Y);      // D2AF  STA $57
    BNE(L_D2BA);           // D2B1  BNE $D2BA
    dec_zp(SCROLL_Y_HI);   // D2B3  DEC $58      scroll_y_hi
    JSR(func_D29F);        // D2B5  JSR $D29F    end of the scroll
    lda_zp(SCROLL_Y);      // D2B8  LDA $57
L_D2BA:
    sta_zp(BUILD_ROW_Y);   // D2BA  STA $44      build_row_y
    lda_abs(CURRENT_PRG_BANK);  // D2BC  LDA $0100
    pha();                 // D2BF  PHA
    ldx_imm(0x03);         // D2C0  LDX #$03
    JSR(func_CC1A);        // D2C2  JSR $CC1A    bank 3: block tables
    JSR(func_D393);        // D2C5  JSR $D393    up-scroll row builder
    pla();                 // D2C8  PLA
    tax();                 // D2C9  TAX
    JSR(func_CC1A);        // D2CA  JSR $CC1A
    RTS();                 // D2CD  RTS
}

void func_D2A6() { ENTER(func_D2A6); body_D2A6(0xD2A6); }
void func_D2AD() { ENTER(func_D2AD); body_D2A6(0xD2AD); }
void func_D2BA() { ENTER(func_D2BA); body_D2A6(0xD2BA); }

// A whole scroll with the display off, one player step, one scroll step and
// one direct upload job per pass:
void func_D2CE() {
    ENTER(func_D2CE);
L_D2CE:
    JSR(func_E048);        // D2CE  JSR $E048    the player follows the scroll
    JSR(func_D2E7);        // D2D1  JSR $D2E7
    JSR(func_D61D);        // D2D4  JSR $D61D
    lda_zp(SCROLL_DIR);    // D2D7  LDA $54
    cmp_imm(0x02);         // D2D9  CMP #$02
    BCC(L_D2E2);           // D2DB  BCC $D2E2    left or right: watch scroll_x
    lda_zp(SCROLL_Y);      // D2DD  LDA $57      vertical, or ended: watch scroll_y
    BNE_BACK(L_D2CE);      // D2DF  BNE $D2CE
    RTS();                 // D2E1  RTS
L_D2E2:
    lda_zp(SCROLL_X);      // D2E2  LDA $0C
    BNE_BACK(L_D2CE);      // D2E4  BNE $D2CE
    RTS();                 // D2E6  RTS
}

void func_D2E6() {
    ENTER(func_D2E6);
    RTS();                 // D2E6  RTS
}

// One step of the room scroll, by scroll_dir:
static void body_D2E7(uint16_t entry) {
    if (entry == 0xD38D) goto L_D38D;
    ldx_zp(SCROLL_DIR);    // D2E7  LDX $54
    BEQ(L_D344);           // D2E9  BEQ $D344
    dex();                 // D2EB  DEX
    BEQ(L_D31B);           // D2EC  BEQ $D31B
    dex();                 // D2EE  DEX
    BEQ_OUT_BACK(0xD2A6);  // D2EF  BEQ $D2A6    up
    dex();                 // D2F1  DEX
    BNE_OUT_BACK(0xD2E6);  // D2F2  BNE $D2E6    not a scroll: nothing to do
    // down
    inc_zp(SCROLL_Y);      // D2F4  INC $57
    lda_zp(SCROLL_Y);      // D2F6  LDA $57
    cmp_imm(0xD0);         // D2F8  CMP #$D0
    BCC(L_D305);           // D2FA  BCC $D305
    lda_imm(0x00);         // D2FC  LDA #$00
    sta_zp(SCROLL_Y);      // D2FE  STA $57
    inc_zp(SCROLL_Y_HI);   // D300  INC $58      scroll_y_hi
    JSR(func_D29F);        // D302  JSR $D29F
L_D305:
    lda_zp(SCROLL_Y);      // D305  LDA $57
    sta_zp(BUILD_ROW_Y);   // D307  STA $44      build_row_y
    lda_abs(CURRENT_PRG_BANK);  // D309  LDA $0100
    pha();                 // D30C  PHA
    ldx_imm(0x03);         // D30D  LDX #$03
    JSR(func_CC1A);        // D30F  JSR $CC1A
    JSR(func_D3A6);        // D312  JSR $D3A6    down-scroll row builder
    pla();                 // D315  PLA
    tax();                 // D316  TAX
    JSR(func_CC1A);        // D317  JSR $CC1A
    RTS();                 // D31A  RTS
L_D31B:
    lda_zp(SCROLL_X);      // D31B  LDA $0C
    clc();                 // D31D  CLC
    adc_imm(0x01);         // D31E  ADC #$01
    sta_zp(SCROLL_X);      // D320  STA $0C
    lda_zp(BUILD_NT_HI);   // D322  LDA $59
    adc_imm(0x00);         // D324  ADC #$00
    sta_zp(BUILD_NT_HI);   // D326  STA $59      build_nt_hi
    sta_zp(SCROLL_NT);     // D328  STA $0D      scroll_nt
    lda_zp(SCROLL_X);      // D32A  LDA $0C
    BNE(L_D331);           // D32C  BNE $D331
    JSR(func_D29F);        // D32E  JSR $D29F    wrapped: the new room is in view
L_D331:
    lda_zp(SCROLL_X);      // D331  LDA $0C
    sta_zp(BUILD_COL_X);   // D333  STA $45      build_col_x = scroll_x
    lda_abs(CURRENT_PRG_BANK);  // D335  LDA $0100
    pha();                 // D338  PHA
    ldx_imm(0x03);         // D339  LDX #$03
    JSR(func_CC1A);        // D33B  JSR $CC1A
    JSR(func_D4DC);        // D33E  JSR $D4DC    right-scroll column builder
    JMP_LOCAL(L_D388);     // D341  JMP $D388    the left step's tail maps the bank back
L_D344:
    lda_zp(BUILD_COL_X);   // D344  LDA $45
    cmp_imm(0xFC);         // D346  CMP #$FC
    BCC(L_D350);           // D348  BCC $D350
    lda_zp(BUILD_NT_HI);   // D34A  LDA $59
    cmp_zp(SCROLL_NT);     // D34C  CMP $0D
    BEQ(L_D364);           // D34E  BEQ $D364    $FC-$FF in the scroll's own nametable: only build_col_x moves (the first four steps)
L_D350:
    lda_zp(SCROLL_X);      // D350  LDA $0C
    sec();                 // D352  SEC
    sbc_imm(0x01);         // D353  SBC #$01
    sta_zp(SCROLL_X);      // D355  STA $0C
    lda_zp(SCROLL_NT);     // D357  LDA $0D
    sbc_imm(0x00);         // D359  SBC #$00
    sta_zp(SCROLL_NT);     // D35B  STA $0D
    lda_zp(SCROLL_X);      // D35D  LDA $0C
    BNE(L_D364);           // D35F  BNE $D364
    JSR(func_D29F);        // D361  JSR $D29F
L_D364:
    lda_zp(BUILD_COL_X);   // D364  LDA $45
    sec();                 // D366  SEC
    sbc_imm(0x01);         // D367  SBC #$01
    sta_zp(BUILD_COL_X);   // D369  STA $45
    lda_zp(BUILD_NT_HI);   // D36B  LDA $59
    sbc_imm(0x00);         // D36D  SBC #$00
    sta_zp(BUILD_NT_HI);   // D36F  STA $59
    cmp_zp(SCROLL_NT);     // D371  CMP $0D
    BNE(L_D37C);           // D373  BNE $D37C
    lda_zp(SCROLL_X);      // D375  LDA $0C
    cmp_imm(0x04);         // D377  CMP #$04
    BCS(L_D37C);           // D379  BCS $D37C
    RTS();                 // D37B  RTS
L_D37C:
    lda_abs(CURRENT_PRG_BANK);  // D37C  LDA $0100
    pha();                 // D37F  PHA
    ldx_imm(0x03);         // D380  LDX #$03
    JSR(func_CC1A);        // D382  JSR $CC1A
    JSR(func_D4F0);        // D385  JSR $D4F0    left-scroll column builder
L_D388:
    pla();                 // D388  PLA
    tax();                 // D389  TAX
    JSR(func_CC1A);        // D38A  JSR $CC1A
L_D38D:
    RTS();                 // D38D  RTS
}

void func_D2E7() { ENTER(func_D2E7); body_D2E7(0xD2E7); }
void func_D38D() { ENTER(func_D38D); body_D2E7(0xD38D); }
