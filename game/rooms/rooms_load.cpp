// Room loading: the room in map_screen decoded into room_map with its four
// neighbours' edges ($D127), and the whole-room draw by a blank rightward
// scroll ($D0F6).
//
// Area data lives in the switchable banks: the neighbour table in bank 3,
// the room streams in area_bank. Both are read through the bus with the
// bank mapped; the loader maps back the bank it found.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Player sprite at the start of a room scroll (bank 15): X for a scroll
// left and right, Y for a scroll up and down.
constexpr uint16_t SCROLL_START_SPR_X = 0xD1E7;
constexpr uint16_t SCROLL_START_SPR_Y = 0xD1E9;

// Whole-room draw (display off). Its entry at $D100 and the loader at $D127
// fix the layout: the clear of build_work's nametable byte jumps on to the
// common stores at $D100 over three bytes it does not run, and the second
// clear of scroll_x is addressed absolutely.
static void body_D0F6(uint16_t entry) {
    if (entry == 0xD100) goto L_D100;
    lda_imm(0x00);         // D0F6  LDA #$00
    sta_zp(BUILD_WORK + 1);  // D0F8  STA $47      build_work: column nametable
    JMP_LOCAL(L_D100);     // D0FA  JMP $D100
    // table $D0FD: 3 bytes
L_D100:
    sta_zp(SCROLL_Y);      // D100  STA $57      scroll_y
    sta_zp(SCROLL_X);      // D102  STA $0C      scroll_x
    sta_zp(SCROLL_NT);     // D104  STA $0D      scroll_nt
    sta_zp(PPU_JOB_NEXT);  // D106  STA $77      ppu_job_next
    sta_zp(NT_ROW_PENDING);  // D108  STA $73      the four job flags
    sta_zp(NT_COL_PENDING);  // D10A  STA $74
    sta_zp(ATTR_ROW_PENDING);  // D10C  STA $75
    sta_zp(ATTR_COL_PENDING);  // D10E  STA $76
    sta_abs(SCROLL_X);     // D110  STA $000C
    lda_imm(0x01);         // D113  LDA #$01
    sta_zp(SCROLL_NT);     // D115  STA $0D      scroll_nt = 1
    ldx_imm(0x01);         // D117  LDX #$01
    JSR(func_D127);        // D119  JSR $D127    load the room, scroll to the right
L_D11C:
    JSR(func_D2E7);        // D11C  JSR $D2E7    one scroll step
    JSR(func_D61D);        // D11F  JSR $D61D    one upload job, run directly
    lda_zp(SCROLL_DIR);    // D122  LDA $54
    BPL_BACK(L_D11C);      // D124  BPL $D11C    until the scroll has ended
    RTS();                 // D126  RTS
}

void func_D0F6() { ENTER(func_D0F6); body_D0F6(0xD0F6); }
void func_D100() { ENTER(func_D100); body_D0F6(0xD100); }

// Load room map_screen and start a scroll in direction X:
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
    stx_zp(SCROLL_DIR);    // D127  STX $54      scroll_dir
    lda_zp(SCROLL_NT);     // D129  LDA $0D
    sta_zp(BUILD_NT_HI);   // D12B  STA $59      build_nt_hi = scroll_nt
    lda_zp(SCROLL_X);      // D12D  LDA $0C
    sta_zp(BUILD_COL_X);   // D12F  STA $45      build_col_x = scroll_x
    lda_abs(CURRENT_PRG_BANK);  // D131  LDA $0100
    pha();                 // D134  PHA
    ldx_imm(0x03);         // D135  LDX #$03
    JSR(func_CC1A);        // D137  JSR $CC1A    bank 3: neighbour table
    lda_imm(0x00);         // D13A  LDA #$00
    sta_zp(PTR0 + 1);      // D13C  STA $03
    lda_zp(MAP_SCREEN);    // D13E  LDA $63      map_screen * 4, 16 bits
    asl_acc();             // D140  ASL A
    rol_zp(PTR0 + 1);      // D141  ROL $03
    asl_acc();             // D143  ASL A
    rol_zp(PTR0 + 1);      // D144  ROL $03
    sta_zp(PTR0);          // D146  STA $02
    lda_zp(PTR0);          // D148  LDA $02
    clc();                 // D14A  CLC
    adc_zp(NEIGHBOR_TABLE_PTR);  // D14B  ADC $8A      + neighbor_table_ptr
    sta_zp(PTR0);          // D14D  STA $02
    lda_zp(PTR0 + 1);      // D14F  LDA $03
    adc_zp(NEIGHBOR_TABLE_PTR + 1);  // D151  ADC $8B
    sta_zp(PTR0 + 1);      // D153  STA $03
    ldy_imm(0x03);         // D155  LDY #$03
L_D157:
    lda_indy(PTR0);        // D157  LDA ($02),Y  neighbour record
    sta_absy(NEIGHBOR_ROOM);  // D159  STA $0066,Y  neighbor_room
    dey();                 // D15C  DEY
    BPL_BACK(L_D157);      // D15D  BPL $D157
    pla();                 // D15F  PLA
    tax();                 // D160  TAX
    JSR(func_CC1A);        // D161  JSR $CC1A    entry bank back
    ldx_zp(AREA_BANK);     // D164  LDX $8C
    JSR(func_CC15);        // D166  JSR $CC15    area_bank, entry bank saved in $11
    lda_zp(NEIGHBOR_ROOM);  // D169  LDA $66
    JSR(func_D1F6);        // D16B  JSR $D1F6    decode the left neighbour
L_D16E:
    ldy_imm(0x00);         // D16E  LDY #$00
L_D170:
    lda_absx(ROOM_MAP + 15);      // D170  LDA $060F,X  column 15, rows 0-15 (X = 0 after a decode)
    sta_absy(EDGE_LEFT);   // D173  STA $03E6,Y  edge_left
    txa();                 // D176  TXA
    clc();                 // D177  CLC
    adc_imm(0x10);         // D178  ADC #$10
    tax();                 // D17A  TAX
    iny();                 // D17B  INY
    cpy_imm(0x10);         // D17C  CPY #$10
    BNE_BACK(L_D170);      // D17E  BNE $D170
    lda_zp(NEIGHBOR_ROOM + 1);  // D180  LDA $67
    JSR(func_D1F6);        // D182  JSR $D1F6    right neighbour
    ldx_imm(0x00);         // D185  LDX #$00
    ldy_imm(0x00);         // D187  LDY #$00
L_D189:
    lda_absx(ROOM_MAP);    // D189  LDA $0600,X  column 0
    sta_absy(EDGE_RIGHT);  // D18C  STA $03F6,Y  edge_right
    txa();                 // D18F  TXA
    clc();                 // D190  CLC
    adc_imm(0x10);         // D191  ADC #$10
    tax();                 // D193  TAX
    iny();                 // D194  INY
    cpy_imm(0x10);         // D195  CPY #$10
    BNE_BACK(L_D189);      // D197  BNE $D189
    lda_zp(NEIGHBOR_ROOM + 2);          // D199  LDA $68
    JSR(func_D1F6);        // D19B  JSR $D1F6    upper neighbour
    ldx_imm(0xF0);         // D19E  LDX #$F0
L_D1A0:
    lda_absx(ROOM_MAP + 0xC0 - 0xF0);  // D1A0  LDA $05D0,X  row 12 ($06C0-$06CF)
    sta_absx(EDGE_UP - 0xF0);  // D1A3  STA $0316,X  edge_up
    inx();                 // D1A6  INX
    BNE_BACK(L_D1A0);      // D1A7  BNE $D1A0
    lda_zp(NEIGHBOR_ROOM + 3);          // D1A9  LDA $69
    JSR(func_D1F6);        // D1AB  JSR $D1F6    lower neighbour
L_D1AE:
    ldx_imm(0xF0);         // D1AE  LDX #$F0
L_D1B0:
    lda_absx(ROOM_MAP - 0xF0);  // D1B0  LDA $0510,X  row 0 ($0600-$060F)
    sta_absx(EDGE_DOWN - 0xF0);  // D1B3  STA $0326,X  edge_down
    inx();                 // D1B6  INX
    BNE_BACK(L_D1B0);      // D1B7  BNE $D1B0
    lda_zp(MAP_SCREEN);    // D1B9  LDA $63
    JSR(func_D1F6);        // D1BB  JSR $D1F6    the room itself, last
L_D1BE:
    JSR(func_CCE7);        // D1BE  JSR $CCE7    saved bank back
    lda_zp(SCROLL_DIR);    // D1C1  LDA $54
    tax();                 // D1C3  TAX
    cmp_imm(0x02);         // D1C4  CMP #$02
    BCS(L_D1D6);           // D1C6  BCS $D1D6    up or down
    lda_imm(0x00);         // D1C8  LDA #$00
    sta_zp(SCROLL_STEP);   // D1CA  STA $B4      scroll_step
    lda_zp(PLAYER_Y);      // D1CC  LDA $A1
L_D1CE:
    sta_zp(PLAYER_SPR_Y);  // D1CE  STA $B3      player_spr_y = player_y
L_D1D0:
    lda_absx(SCROLL_START_SPR_X);      // D1D0  LDA $D1E7,X
    sta_zp(PLAYER_SPR_X);  // D1D3  STA $B2      player_spr_x
    RTS();                 // D1D5  RTS
L_D1D6:
    ldy_zp(PLAYER_X);      // D1D6  LDY $9E
    sty_zp(PLAYER_SPR_X);  // D1D8  STY $B2      player_spr_x = player_x
    ldy_imm(0x00);         // D1DA  LDY #$00
    sty_zp(SCROLL_STEP);   // D1DC  STY $B4      scroll_step
    and_imm(0x01);         // D1DE  AND #$01
    tax();                 // D1E0  TAX
    lda_absx(SCROLL_START_SPR_Y);      // D1E1  LDA $D1E9,X
    sta_zp(PLAYER_SPR_Y);  // D1E4  STA $B3      player_spr_y
    RTS();                 // D1E6  RTS
}

void func_D127() { ENTER(func_D127); body_D127(0xD127); }
void func_D16E() { ENTER(func_D16E); body_D127(0xD16E); }
void func_D189() { ENTER(func_D189); body_D127(0xD189); }
void func_D1AE() { ENTER(func_D1AE); body_D127(0xD1AE); }
void func_D1BE() { ENTER(func_D1BE); body_D127(0xD1BE); }
void func_D1CE() { ENTER(func_D1CE); body_D127(0xD1CE); }
void func_D1D0() { ENTER(func_D1D0); body_D127(0xD1D0); }
