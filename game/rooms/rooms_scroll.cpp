// Scroll engine ($D29F-$D38D): one pixel per step in the direction of
// scroll_dir, handing each new position to the nametable builders with
// bank 3 mapped, and the end of the scroll with the terrain reload.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Finish the scroll:
// D29F  A9 FF     LDA #$FF
// D2A1  85 54     STA $54              scroll_dir = none
// D2A3  4C 76 D2  JMP $D276            reload tile_attr
void func_D29F() {
    ENTER(func_D29F);
    lda_imm(0xFF);
    sta_zp(0x54);
    JMP(func_D276);
}

// One step up:
// D2A6  A5 57     LDA $57              scroll_y
// D2A8  D0 02     BNE $D2AC
// D2AA  A9 D0     LDA #$D0             from the top: one room height
// D2AC  38        SEC
// D2AD  E9 01     SBC #$01             <- func_D2AD
// D2AF  85 57     STA $57
// D2B1  D0 07     BNE $D2BA
// D2B3  C6 58     DEC $58              scroll_y_hi
// D2B5  20 9F D2  JSR $D29F            end of the scroll
// D2B8  A5 57     LDA $57
// D2BA  85 44     STA $44              <- func_D2BA  build_row_y
// D2BC  AD 00 01  LDA $0100
// D2BF  48        PHA
// D2C0  A2 03     LDX #$03
// D2C2  20 1A CC  JSR $CC1A            bank 3: block tables
// D2C5  20 93 D3  JSR $D393            up-scroll row builder
// D2C8  68        PLA
// D2C9  AA        TAX
// D2CA  20 1A CC  JSR $CC1A
// D2CD  60        RTS
static void body_D2A6(uint16_t entry) {
    switch (entry) {
    case 0xD2AD: goto L_D2AD;
    case 0xD2BA: goto L_D2BA;
    default: break;
    }
    lda_zp(0x57);
    BNE(L_D2AC);
    lda_imm(0xD0);
L_D2AC:
    sec();
L_D2AD:
    sbc_imm(0x01);
    sta_zp(0x57);
    BNE(L_D2BA);
    dec_zp(0x58);
    JSR(func_D29F);
    lda_zp(0x57);
L_D2BA:
    sta_zp(0x44);
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    JSR(func_D393);
    pla();
    tax();
    JSR(func_CC1A);
    RTS();
}

void func_D2A6() { ENTER(func_D2A6); body_D2A6(0xD2A6); }
void func_D2AD() { ENTER(func_D2AD); body_D2A6(0xD2AD); }
void func_D2BA() { ENTER(func_D2BA); body_D2A6(0xD2BA); }

// A whole scroll with the display off, one player step, one scroll step and
// one direct upload job per pass:
// D2CE  20 48 E0  JSR $E048            the player follows the scroll
// D2D1  20 E7 D2  JSR $D2E7
// D2D4  20 1D D6  JSR $D61D
// D2D7  A5 54     LDA $54
// D2D9  C9 02     CMP #$02
// D2DB  90 05     BCC $D2E2            left or right: watch scroll_x
// D2DD  A5 57     LDA $57              vertical, or ended: watch scroll_y
// D2DF  D0 ED     BNE $D2CE
// D2E1  60        RTS
// D2E2  A5 0C     LDA $0C
// D2E4  D0 E8     BNE $D2CE
// D2E6  60        RTS                  <- func_D2E6
void func_D2CE() {
    ENTER(func_D2CE);
L_D2CE:
    JSR(func_E048);
    JSR(func_D2E7);
    JSR(func_D61D);
    lda_zp(0x54);
    cmp_imm(0x02);
    BCC(L_D2E2);
    lda_zp(0x57);
    BNE_BACK(L_D2CE);
    RTS();
L_D2E2:
    lda_zp(0x0C);
    BNE_BACK(L_D2CE);
    RTS();
}

void func_D2E6() {
    ENTER(func_D2E6);
    RTS();
}

// One step of the room scroll, by scroll_dir:
// D2E7  A6 54     LDX $54
//       F0 ..     BEQ left
//       CA        DEX
//       F0 ..     BEQ right
//       CA        DEX
//       F0 ..     BEQ $D2A6            up
//       CA        DEX
//       D0 ..     BNE $D2E6            not a scroll: nothing to do
// down: E6 57     INC $57
//       A5 57     LDA $57
//       C9 D0     CMP #$D0
//       90 ..     BCC d1
//       A9 00     LDA #$00
//       85 57     STA $57
//       E6 58     INC $58              scroll_y_hi
//       20 9F D2  JSR $D29F
// d1:   A5 57     LDA $57
//       85 44     STA $44              build_row_y
//       AD 00 01  LDA $0100
//       48        PHA
//       A2 03     LDX #$03
//       20 1A CC  JSR $CC1A
//       20 A6 D3  JSR $D3A6            down-scroll row builder
//       68        PLA
//       AA        TAX
//       20 1A CC  JSR $CC1A
//       60        RTS
// right: A5 0C    LDA $0C
//       18        CLC
//       69 01     ADC #$01
//       85 0C     STA $0C
//       A5 59     LDA $59
//       69 00     ADC #$00
//       85 59     STA $59              build_nt_hi
//       85 0D     STA $0D              scroll_nt
//       A5 0C     LDA $0C
//       D0 ..     BNE r1
//       20 9F D2  JSR $D29F            wrapped: the new room is in view
// r1:   A5 0C     LDA $0C
//       85 45     STA $45              build_col_x = scroll_x
//       AD 00 01  LDA $0100
//       48        PHA
//       A2 03     LDX #$03
//       20 1A CC  JSR $CC1A
//       20 DC D4  JSR $D4DC            right-scroll column builder
//       68        PLA
//       AA        TAX
//       20 1A CC  JSR $CC1A
//       60        RTS
// left: A5 45     LDA $45
//       C9 FC     CMP #$FC
//       90 ..     BCC l0
//       A5 59     LDA $59
//       C5 0D     CMP $0D
//       F0 ..     BEQ l1               $FC-$FF in the scroll's own nametable: only
//                                    build_col_x moves (the first four steps)
// l0:   A5 0C     LDA $0C
//       38        SEC
//       E9 01     SBC #$01
//       85 0C     STA $0C
//       A5 0D     LDA $0D
//       E9 00     SBC #$00
//       85 0D     STA $0D
//       A5 0C     LDA $0C
//       D0 ..     BNE l1
//       20 9F D2  JSR $D29F
// l1:   A5 45     LDA $45
//       38        SEC
//       E9 01     SBC #$01
//       85 45     STA $45
//       A5 59     LDA $59
//       E9 00     SBC #$00
//       85 59     STA $59
//       C5 0D     CMP $0D
//       D0 ..     BNE l2
//       A5 0C     LDA $0C
//       C9 04     CMP #$04
//       B0 ..     BCS l2
//       60        RTS
// l2:   AD 00 01  LDA $0100
//       48        PHA
//       A2 03     LDX #$03
//       20 1A CC  JSR $CC1A
//       20 F0 D4  JSR $D4F0            left-scroll column builder
//       68        PLA
//       AA        TAX
//       20 1A CC  JSR $CC1A
// D38D  60        RTS                  <- func_D38D
static void body_D2E7(uint16_t entry) {
    if (entry == 0xD38D) goto L_D38D;
    ldx_zp(0x54);
    BEQ(L_left);
    dex();
    BEQ(L_right);
    dex();
    BEQ_OUT_BACK(0xD2A6);
    dex();
    BNE_OUT_BACK(0xD2E6);
    // down
    inc_zp(0x57);
    lda_zp(0x57);
    cmp_imm(0xD0);
    BCC(L_d1);
    lda_imm(0x00);
    sta_zp(0x57);
    inc_zp(0x58);
    JSR(func_D29F);
L_d1:
    lda_zp(0x57);
    sta_zp(0x44);
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    JSR(func_D3A6);
    pla();
    tax();
    JSR(func_CC1A);
    RTS();
L_right:
    lda_zp(0x0C);
    clc();
    adc_imm(0x01);
    sta_zp(0x0C);
    lda_zp(0x59);
    adc_imm(0x00);
    sta_zp(0x59);
    sta_zp(0x0D);
    lda_zp(0x0C);
    BNE(L_r1);
    JSR(func_D29F);
L_r1:
    lda_zp(0x0C);
    sta_zp(0x45);
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    JSR(func_D4DC);
    pla();
    tax();
    JSR(func_CC1A);
    RTS();
L_left:
    lda_zp(0x45);
    cmp_imm(0xFC);
    BCC(L_l0);
    lda_zp(0x59);
    cmp_zp(0x0D);
    BEQ(L_l1);
L_l0:
    lda_zp(0x0C);
    sec();
    sbc_imm(0x01);
    sta_zp(0x0C);
    lda_zp(0x0D);
    sbc_imm(0x00);
    sta_zp(0x0D);
    lda_zp(0x0C);
    BNE(L_l1);
    JSR(func_D29F);
L_l1:
    lda_zp(0x45);
    sec();
    sbc_imm(0x01);
    sta_zp(0x45);
    lda_zp(0x59);
    sbc_imm(0x00);
    sta_zp(0x59);
    cmp_zp(0x0D);
    BNE(L_l2);
    lda_zp(0x0C);
    cmp_imm(0x04);
    BCS(L_l2);
    RTS();
L_l2:
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    JSR(func_D4F0);
    pla();
    tax();
    JSR(func_CC1A);
L_D38D:
    RTS();
}

void func_D2E7() { ENTER(func_D2E7); body_D2E7(0xD2E7); }
void func_D38D() { ENTER(func_D38D); body_D2E7(0xD38D); }
