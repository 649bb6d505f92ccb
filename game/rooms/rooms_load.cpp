// Room loading: the room in map_screen decoded into room_map with its four
// neighbours' edges ($D127), and the whole-room draw by a blank rightward
// scroll ($D0F6).
//
// Area data lives in the switchable banks: the neighbour table in bank 3,
// the room streams in area_bank. Both are read through the bus with the
// bank mapped; the loader maps back the bank it found.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Whole-room draw (display off):
//       A9 00     LDA #$00
//       85 47     STA $47              build_work: column nametable
// D100  85 57     STA $57              <- func_D100  scroll_y
//       85 0C     STA $0C              scroll_x
//       85 0D     STA $0D              scroll_nt
//       85 77     STA $77              ppu_job_next
//       85 73     STA $73              the four job flags
//       85 74     STA $74
//       85 75     STA $75
//       85 76     STA $76
//       85 0C     STA $0C
//       A9 01     LDA #$01
//       85 0D     STA $0D              scroll_nt = 1
//       A2 01     LDX #$01
//       20 27 D1  JSR $D127            load the room, scroll to the right
// loop: 20 E7 D2  JSR $D2E7            one scroll step
//       20 1D D6  JSR $D61D            one upload job, run directly
//       A5 54     LDA $54
//       10 F6     BPL loop             until the scroll has ended
//       60        RTS
static void body_D0F6(uint16_t entry) {
    if (entry == 0xD100) goto L_D100;
    lda_imm(0x00);
    sta_zp(0x47);
L_D100:
    sta_zp(0x57);
    sta_zp(0x0C);
    sta_zp(0x0D);
    sta_zp(0x77);
    sta_zp(0x73);
    sta_zp(0x74);
    sta_zp(0x75);
    sta_zp(0x76);
    sta_zp(0x0C);
    lda_imm(0x01);
    sta_zp(0x0D);
    ldx_imm(0x01);
    JSR(func_D127);
L_loop:
    JSR(func_D2E7);
    JSR(func_D61D);
    lda_zp(0x54);
    BPL_BACK(L_loop);
    RTS();
}

void func_D0F6() { ENTER(func_D0F6); body_D0F6(0xD0F6); }
void func_D100() { ENTER(func_D100); body_D0F6(0xD100); }

// Load room map_screen and start a scroll in direction X:
// D127  86 54     STX $54              scroll_dir
// D129  A5 0D     LDA $0D
// D12B  85 59     STA $59              build_nt_hi = scroll_nt
// D12D  A5 0C     LDA $0C
// D12F  85 45     STA $45              build_col_x = scroll_x
// D131  AD 00 01  LDA $0100
// D134  48        PHA
// D135  A2 03     LDX #$03
// D137  20 1A CC  JSR $CC1A            bank 3: neighbour table
// D13A  A9 00     LDA #$00
// D13C  85 03     STA $03
// D13E  A5 63     LDA $63              map_screen * 4, 16 bits
// D140  0A        ASL A
// D141  26 03     ROL $03
// D143  0A        ASL A
// D144  26 03     ROL $03
// D146  85 02     STA $02
// D148  A5 02     LDA $02
// D14A  18        CLC
// D14B  65 8A     ADC $8A              + neighbor_table_ptr
// D14D  85 02     STA $02
// D14F  A5 03     LDA $03
// D151  65 8B     ADC $8B
// D153  85 03     STA $03
// D155  A0 03     LDY #$03
// D157  B1 02     LDA ($02),Y          neighbour record
// D159  99 66 00  STA $0066,Y          neighbor_room
// D15C  88        DEY
// D15D  10 F8     BPL $D157
// D15F  68        PLA
// D160  AA        TAX
// D161  20 1A CC  JSR $CC1A            entry bank back
// D164  A6 8C     LDX $8C
// D166  20 15 CC  JSR $CC15            area_bank, entry bank saved in $11
// D169  A5 66     LDA $66
// D16B  20 F6 D1  JSR $D1F6            decode the left neighbour
// D16E  A0 00     LDY #$00             <- func_D16E
// D170  BD 0F 06  LDA $060F,X          column 15, rows 0-15 (X = 0 after a decode)
// D173  99 E6 03  STA $03E6,Y          edge_left
// D176  8A        TXA
// D177  18        CLC
// D178  69 10     ADC #$10
// D17A  AA        TAX
// D17B  C8        INY
// D17C  C0 10     CPY #$10
// D17E  D0 F0     BNE $D170
// D180  A5 67     LDA $67
// D182  20 F6 D1  JSR $D1F6            right neighbour
// D185  A2 00     LDX #$00
// D187  A0 00     LDY #$00
// D189  BD 00 06  LDA $0600,X          <- func_D189  column 0
// D18C  99 F6 03  STA $03F6,Y          edge_right
// D18F  8A        TXA
// D190  18        CLC
// D191  69 10     ADC #$10
// D193  AA        TAX
// D194  C8        INY
// D195  C0 10     CPY #$10
// D197  D0 F0     BNE $D189
// D199  A5 68     LDA $68
// D19B  20 F6 D1  JSR $D1F6            upper neighbour
// D19E  A2 F0     LDX #$F0
// D1A0  BD D0 05  LDA $05D0,X          row 12 ($06C0-$06CF)
// D1A3  9D 16 03  STA $0316,X          edge_up
// D1A6  E8        INX
// D1A7  D0 F7     BNE $D1A0
// D1A9  A5 69     LDA $69
// D1AB  20 F6 D1  JSR $D1F6            lower neighbour
// D1AE  A2 F0     LDX #$F0             <- func_D1AE
// D1B0  BD 10 05  LDA $0510,X          row 0 ($0600-$060F)
// D1B3  9D 26 03  STA $0326,X          edge_down
// D1B6  E8        INX
// D1B7  D0 F7     BNE $D1B0
// D1B9  A5 63     LDA $63
// D1BB  20 F6 D1  JSR $D1F6            the room itself, last
// D1BE  20 E7 CC  JSR $CCE7            <- func_D1BE  saved bank back
// D1C1  A5 54     LDA $54
// D1C3  AA        TAX
// D1C4  C9 02     CMP #$02
// D1C6  B0 0E     BCS $D1D6            up or down
// D1C8  A9 00     LDA #$00
// D1CA  85 B4     STA $B4              scroll_step
// D1CC  A5 A1     LDA $A1
// D1CE  85 B3     STA $B3              <- func_D1CE  player_spr_y = player_y
// D1D0  BD E7 D1  LDA $D1E7,X          <- func_D1D0
// D1D3  85 B2     STA $B2              player_spr_x
// D1D5  60        RTS
// D1D6  A4 9E     LDY $9E
// D1D8  84 B2     STY $B2              player_spr_x = player_x
// D1DA  A0 00     LDY #$00
// D1DC  84 B4     STY $B4              scroll_step
// D1DE  29 01     AND #$01
// D1E0  AA        TAX
// D1E1  BD E9 D1  LDA $D1E9,X
// D1E4  85 B3     STA $B3              player_spr_y
// D1E6  60        RTS
static void body_D127(uint16_t entry) {
    switch (entry) {
    case 0xD16E: goto L_D16E;
    case 0xD189: goto L_D189;
    case 0xD1AE: goto L_D1AE;
    case 0xD1BE: goto L_D1BE;
    case 0xD1CE: goto L_D1CE;
    case 0xD1D0: goto L_D1D0;
    default: break;
    }
    stx_zp(0x54);
    lda_zp(0x0D);
    sta_zp(0x59);
    lda_zp(0x0C);
    sta_zp(0x45);
    lda_abs(0x0100);
    pha();
    ldx_imm(0x03);
    JSR(func_CC1A);
    lda_imm(0x00);
    sta_zp(0x03);
    lda_zp(0x63);
    asl_acc();
    rol_zp(0x03);
    asl_acc();
    rol_zp(0x03);
    sta_zp(0x02);
    lda_zp(0x02);
    clc();
    adc_zp(0x8A);
    sta_zp(0x02);
    lda_zp(0x03);
    adc_zp(0x8B);
    sta_zp(0x03);
    ldy_imm(0x03);
L_D157:
    lda_indy(0x02);
    sta_absy(0x0066);
    dey();
    BPL_BACK(L_D157);
    pla();
    tax();
    JSR(func_CC1A);
    ldx_zp(0x8C);
    JSR(func_CC15);
    lda_zp(0x66);
    JSR(func_D1F6);
L_D16E:
    ldy_imm(0x00);
L_D170:
    lda_absx(0x060F);
    sta_absy(0x03E6);
    txa();
    clc();
    adc_imm(0x10);
    tax();
    iny();
    cpy_imm(0x10);
    BNE_BACK(L_D170);
    lda_zp(0x67);
    JSR(func_D1F6);
    ldx_imm(0x00);
    ldy_imm(0x00);
L_D189:
    lda_absx(0x0600);
    sta_absy(0x03F6);
    txa();
    clc();
    adc_imm(0x10);
    tax();
    iny();
    cpy_imm(0x10);
    BNE_BACK(L_D189);
    lda_zp(0x68);
    JSR(func_D1F6);
    ldx_imm(0xF0);
L_D1A0:
    lda_absx(0x05D0);
    sta_absx(0x0316);
    inx();
    BNE_BACK(L_D1A0);
    lda_zp(0x69);
    JSR(func_D1F6);
L_D1AE:
    ldx_imm(0xF0);
L_D1B0:
    lda_absx(0x0510);
    sta_absx(0x0326);
    inx();
    BNE_BACK(L_D1B0);
    lda_zp(0x63);
    JSR(func_D1F6);
L_D1BE:
    JSR(func_CCE7);
    lda_zp(0x54);
    tax();
    cmp_imm(0x02);
    BCS(L_D1D6);
    lda_imm(0x00);
    sta_zp(0xB4);
    lda_zp(0xA1);
L_D1CE:
    sta_zp(0xB3);
L_D1D0:
    lda_absx(0xD1E7);
    sta_zp(0xB2);
    RTS();
L_D1D6:
    ldy_zp(0x9E);
    sty_zp(0xB2);
    ldy_imm(0x00);
    sty_zp(0xB4);
    and_imm(0x01);
    tax();
    lda_absx(0xD1E9);
    sta_zp(0xB3);
    RTS();
}

void func_D127() { ENTER(func_D127); body_D127(0xD127); }
void func_D16E() { ENTER(func_D16E); body_D127(0xD16E); }
void func_D189() { ENTER(func_D189); body_D127(0xD189); }
void func_D1AE() { ENTER(func_D1AE); body_D127(0xD1AE); }
void func_D1BE() { ENTER(func_D1BE); body_D127(0xD1BE); }
void func_D1CE() { ENTER(func_D1CE); body_D127(0xD1CE); }
void func_D1D0() { ENTER(func_D1D0); body_D127(0xD1D0); }
