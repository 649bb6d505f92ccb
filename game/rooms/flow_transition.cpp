// Game flow: room, building and area transitions.
//
// A transition runs with the display off from its first step to the
// display-on step: screen off, a loader (area pointers and pattern block
// when the area changes, the room decoded and drawn, the status bar, the
// palettes, the room's objects), display on, one NMI, the objects' tiles.
// Four routines return to the player's door code ($DAA0 same area, $DAAF
// into the building area, $DABE back out, $DACD another area); the stage
// transition $DADC jumps into the main loop.
//
// Area data: bank 15 tables by map_area at $DF34 (bank), $DF3C (area-data
// index), $DF44 (pattern block), $DF4C (palette), $DF5C (music); $DAFE by
// stage_index (area). In the area's bank the word table at $8000 gives the
// room table; in bank 3 the word at $8000 gives the area table, whose word
// per area gives the AreaRecord (five words). Every stored word counts its
// high byte from the bank start; the loader adds $80 (carry unused).
//
// RAM: $0002/$0003 ptr0, $000E objects_suspended, $0024 map_area, $0058
// scroll_y_hi, $0059 build_nt_hi, $0063 map_screen, $0064 enter_screen,
// $0065 enter_palette, $006C enter_pos, $007A-$0090 area pointers ($008C
// area_bank), $0095 chr_block, $009E/$009F player_x/_hi, $00A1/$00A2
// player_y/_hi, $00FA music_request, $0100 current_prg_bank, $03BD
// sel_weapon, $03C8 weapon_shown, $03D0 bg_palette_no, $03D1 music_cur,
// $03D5-$03D8 return_point, $03D9 building_chr_block, $03DA
// building_screen, $0435 stage_index.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// Area of each stage, by stage_index (bank 15).
constexpr uint16_t STAGE_AREA_TABLE = 0xDAFE;
// Start of the area bank: the offsets of the area's room pointer tables,
// one word per room-table number.
constexpr uint16_t ROOM_TABLES = 0x8000;
// Start of bank 3: the offset of the table of AreaRecord offsets.
constexpr uint16_t AREA_RECORDS = 0x8000;

// ---------------------------------------------------------------------------
// The four returning transitions: screen off, loader, display on, one NMI,
// JMP $C28D (objects' tiles, queue drained). $DAA6 enters at the display-on.
// ---------------------------------------------------------------------------
static void body_DAA0(uint16_t entry) {
    if (entry == 0xDAA6) goto L_DAA6;
    JSR(func_CAF7);        // DAA0  JSR $CAF7    screen off
    JSR(func_DD46);        // DAA3  JSR $DD46    room enter_screen
L_DAA6:
    JSR(func_CB17);        // DAA6  JSR $CB17    display on
    JSR(func_CA25);        // DAA9  JSR $CA25
    JMP(func_C28D);        // DAAC  JMP $C28D
}

void func_DAA0() { ENTER(func_DAA0); body_DAA0(0xDAA0); }
void func_DAA6() { ENTER(func_DAA6); body_DAA0(0xDAA6); }

void func_DAAF() {
    ENTER(func_DAAF);
    JSR(func_CAF7);        // DAAF  JSR $CAF7
    JSR(func_DE06);        // DAB2  JSR $DE06    into the building area
    JSR(func_CB17);        // DAB5  JSR $CB17
    JSR(func_CA25);        // DAB8  JSR $CA25
    JMP(func_C28D);        // DABB  JMP $C28D
}

void func_DABE() {
    ENTER(func_DABE);
    JSR(func_CAF7);        // DABE  JSR $CAF7
    JSR(func_DE66);        // DAC1  JSR $DE66    out of the building area
    JSR(func_CB17);        // DAC4  JSR $CB17
    JSR(func_CA25);        // DAC7  JSR $CA25
    JMP(func_C28D);        // DACA  JMP $C28D
}

void func_DACD() {
    ENTER(func_DACD);
    JSR(func_CAF7);        // DACD  JSR $CAF7
    JSR(func_DF64);        // DAD0  JSR $DF64    another area
    JSR(func_CB17);        // DAD3  JSR $CB17
    JSR(func_CA25);        // DAD6  JSR $CA25
    JMP(func_C28D);        // DAD9  JMP $C28D
}

// ---------------------------------------------------------------------------
// $DADC: to the area of the current stage, then the main loop (never
// returns); entry $DAE7 at the loader.
// ---------------------------------------------------------------------------
static void body_DADC(uint16_t entry) {
    if (entry == 0xDAE7) goto L_DAE7;
    JSR(func_CAF7);        // DADC  JSR $CAF7
    ldx_abs(STAGE_INDEX);  // DADF  LDX $0435    stage_index
    lda_absx(STAGE_AREA_TABLE);      // DAE2  LDA $DAFE,X
    sta_zp(MAP_AREA);      // DAE5  STA $24      map_area
L_DAE7:
    JSR(func_DEF5);        // DAE7  JSR $DEF5
    JSR(func_CB17);        // DAEA  JSR $CB17
    JSR(func_CA25);        // DAED  JSR $CA25
    JSR(func_C28D);        // DAF0  JSR $C28D
    JMP(func_DB45);        // DAF3  JMP $DB45
}

void func_DADC() { ENTER(func_DADC); body_DADC(0xDADC); }
void func_DAE7() { ENTER(func_DAE7); body_DADC(0xDAE7); }

// ---------------------------------------------------------------------------
// $DFA6: stage_index wrapped to 0 from 6 on, then the stage transition;
// $DFB9: stage 5.
// ---------------------------------------------------------------------------
void func_DFA6() {
    ENTER(func_DFA6);
    lda_abs(STAGE_INDEX);  // DFA6  LDA $0435
    cmp_imm(0x06);         // DFA9  CMP #$06
    BCC(L_DFB2);           // DFAB  BCC $DFB2
    lda_imm(0x00);         // DFAD  LDA #$00
    sta_abs(STAGE_INDEX);  // DFAF  STA $0435
L_DFB2:
    JMP(func_DADC);        // DFB2  JMP $DADC
}

void func_DFB9() {
    ENTER(func_DFB9);
    lda_imm(0x05);         // DFB9  LDA #$05
    sta_abs(STAGE_INDEX);  // DFBB  STA $0435
    JMP(func_DADC);        // DFBE  JMP $DADC
}

// ---------------------------------------------------------------------------
// $DC78: area pointers. A = area-data index, the area's bank mapped; returns
// with that bank mapped again. Entries at $DC79 (TAY), $DC85, $DC8D,
// $DC9D, $DCAD, $DCD1, $DCE6, $DD01, $DD04.
// ---------------------------------------------------------------------------
static void body_DC78(uint16_t entry) {
    switch (entry) {
    case 0xDC79: goto L_DC79;
    case 0xDC85: goto L_DC85;
    case 0xDC8D: goto L_DC8D;
    case 0xDC9D: goto L_DC9D;
    case 0xDCAD: goto L_DCAD;
    case 0xDCD1: goto L_DCD1;
    case 0xDCE6: goto L_DCE6;
    case 0xDD01: goto L_DD01;
    case 0xDD04: goto L_DD04;
    default: break;
    }
    asl_acc();             // DC78  ASL A
L_DC79:
    tay();                 // DC79  TAY
    lda_absy(ROOM_TABLES);  // DC7A  LDA $8000,Y  room table of the area
    sta_zp(ROOM_TABLE_PTR);  // DC7D  STA $7A
    lda_absy(ROOM_TABLES + 1);  // DC7F  LDA $8001,Y
    clc();                 // DC82  CLC
    adc_imm(0x80);         // DC83  ADC #$80
L_DC85:
    sta_zp(ROOM_TABLE_PTR + 1);  // DC85  STA $7B
    lda_abs(CURRENT_PRG_BANK);  // DC87  LDA $0100
    pha();                 // DC8A  PHA
    ldx_imm(0x03);         // DC8B  LDX #$03
L_DC8D:
    JSR(func_CC1A);        // DC8D  JSR $CC1A    bank 3
    lda_abs(AREA_RECORDS);  // DC90  LDA $8000    the area table
    sta_zp(PTR0);          // DC93  STA $02
    lda_abs(AREA_RECORDS + 1);  // DC95  LDA $8001
    clc();                 // DC98  CLC
    adc_imm(0x80);         // DC99  ADC #$80
    sta_zp(PTR0 + 1);      // DC9B  STA $03
L_DC9D:
    lda_zp(MAP_AREA);      // DC9D  LDA $24      map_area
    asl_acc();             // DC9F  ASL A
    tay();                 // DCA0  TAY
    lda_indy(PTR0);        // DCA1  LDA ($02),Y  the area's AreaRecord
    sta_zp(AREA_RECORD_PTR);  // DCA3  STA $7C
    iny();                 // DCA5  INY
    lda_indy(PTR0);        // DCA6  LDA ($02),Y
    clc();                 // DCA8  CLC
    adc_imm(0x80);         // DCA9  ADC #$80
    sta_zp(AREA_RECORD_PTR + 1);  // DCAB  STA $7D
L_DCAD:
    ldy_imm(0x00);         // DCAD  LDY #$00
    lda_indy(AREA_RECORD_PTR);  // DCAF  LDA ($7C),Y  word 0: the block tables
    sta_zp(PTR0);          // DCB1  STA $02
    iny();                 // DCB3  INY
    lda_indy(AREA_RECORD_PTR);  // DCB4  LDA ($7C),Y
    clc();                 // DCB6  CLC
    adc_imm(0x80);         // DCB7  ADC #$80
    sta_zp(PTR0 + 1);      // DCB9  STA $03
    ldy_imm(0x00);         // DCBB  LDY #$00
    ldx_imm(0x05);         // DCBD  LDX #$05
L_DCBF:
    lda_indy(PTR0);        // DCBF  LDA ($02),Y
    sta_absy(MTILE_PAL_PTR);  // DCC1  STA $007E,Y
    iny();                 // DCC4  INY
    lda_indy(PTR0);        // DCC5  LDA ($02),Y
    clc();                 // DCC7  CLC
    adc_imm(0x80);         // DCC8  ADC #$80
    sta_absy(MTILE_PAL_PTR);  // DCCA  STA $007E,Y
    iny();                 // DCCD  INY
    dex();                 // DCCE  DEX
    BNE_BACK(L_DCBF);      // DCCF  BNE $DCBF
L_DCD1:
    ldy_imm(0x02);         // DCD1  LDY #$02     word 1: tile_attr_src
    lda_indy(AREA_RECORD_PTR);  // DCD3  LDA ($7C),Y
    sta_zp(TILE_ATTR_SRC);  // DCD5  STA $88
    iny();                 // DCD7  INY
    lda_indy(AREA_RECORD_PTR);  // DCD8  LDA ($7C),Y
    clc();                 // DCDA  CLC
    adc_imm(0x80);         // DCDB  ADC #$80
    sta_zp(TILE_ATTR_SRC + 1);  // DCDD  STA $89
    ldy_imm(0x04);         // DCDF  LDY #$04     word 2: neighbor_table_ptr
    lda_indy(AREA_RECORD_PTR);  // DCE1  LDA ($7C),Y
    sta_zp(NEIGHBOR_TABLE_PTR);  // DCE3  STA $8A
    iny();                 // DCE5  INY
L_DCE6:
    lda_indy(AREA_RECORD_PTR);  // DCE6  LDA ($7C),Y
    clc();                 // DCE8  CLC
    adc_imm(0x80);         // DCE9  ADC #$80
    sta_zp(NEIGHBOR_TABLE_PTR + 1);  // DCEB  STA $8B
    ldy_imm(0x06);         // DCED  LDY #$06     word 3: door_list_ptr
    lda_indy(AREA_RECORD_PTR);  // DCEF  LDA ($7C),Y
    sta_zp(DOOR_LIST_PTR);  // DCF1  STA $8D
    iny();                 // DCF3  INY
    lda_indy(AREA_RECORD_PTR);  // DCF4  LDA ($7C),Y
    clc();                 // DCF6  CLC
    adc_imm(0x80);         // DCF7  ADC #$80
    sta_zp(DOOR_LIST_PTR + 1);  // DCF9  STA $8E
    ldy_imm(0x08);         // DCFB  LDY #$08     word 4: door_dest_ptr
    lda_indy(AREA_RECORD_PTR);  // DCFD  LDA ($7C),Y
    sta_zp(DOOR_DEST_PTR);  // DCFF  STA $8F
L_DD01:
    iny();                 // DD01  INY
    lda_indy(AREA_RECORD_PTR);  // DD02  LDA ($7C),Y
L_DD04:
    clc();                 // DD04  CLC
    adc_imm(0x80);         // DD05  ADC #$80
    sta_zp(DOOR_DEST_PTR + 1);  // DD07  STA $90
    pla();                 // DD09  PLA
    tax();                 // DD0A  TAX
    JSR(func_CC1A);        // DD0B  JSR $CC1A    the area bank again
    RTS();                 // DD0E  RTS
}

void func_DC78() { ENTER(func_DC78); body_DC78(0xDC78); }
void func_DC79() { ENTER(func_DC79); body_DC78(0xDC79); }
void func_DC85() { ENTER(func_DC85); body_DC78(0xDC85); }
void func_DC8D() { ENTER(func_DC8D); body_DC78(0xDC8D); }
void func_DC9D() { ENTER(func_DC9D); body_DC78(0xDC9D); }
void func_DCAD() { ENTER(func_DCAD); body_DC78(0xDCAD); }
void func_DCD1() { ENTER(func_DCD1); body_DC78(0xDCD1); }
void func_DCE6() { ENTER(func_DCE6); body_DC78(0xDCE6); }
void func_DD01() { ENTER(func_DD01); body_DC78(0xDD01); }
void func_DD04() { ENTER(func_DD04); body_DC78(0xDD04); }

// ---------------------------------------------------------------------------
// $DD0F: a room scroll run to its end (display off); $DD12 is its RTS.
// ---------------------------------------------------------------------------
static void body_DD0F(uint16_t entry) {
    if (entry == 0xDD12) goto L_DD12;
    JSR(func_D2CE);        // DD0F  JSR $D2CE
L_DD12:
    RTS();                 // DD12  RTS
}

void func_DD0F() { ENTER(func_DD0F); body_DD0F(0xDD0F); }
void func_DD12() { ENTER(func_DD12); body_DD0F(0xDD12); }

// ---------------------------------------------------------------------------
// $DD13: the room enter_screen set up with rendering off: equipment tiles,
// tile pages, room map and nametables, status bar, background palette,
// player position from enter_pos, status-bar attributes and numbers
// (JMP $C000). Entries $DD20 and $DD41.
// ---------------------------------------------------------------------------
static void body_DD13(uint16_t entry) {
    switch (entry) {
    case 0xDD20: goto L_DD20;
    case 0xDD41: goto L_DD41;
    default: break;
    }
    JSR(func_ED12);        // DD13  JSR $ED12    equipment tiles
    JSR(func_CE80);        // DD16  JSR $CE80    tile pages from bank 8
    lda_zp(ENTER_SCREEN);  // DD19  LDA $64      enter_screen
    sta_zp(MAP_SCREEN);    // DD1B  STA $63      map_screen
    JSR(func_D0F6);        // DD1D  JSR $D0F6    decode and draw the room
L_DD20:
    JSR(func_F8EB);        // DD20  JSR $F8EB    status bar, fixed part
    lda_zp(ENTER_PALETTE);  // DD23  LDA $65      enter_palette
    sta_abs(BG_PALETTE_NO);  // DD25  STA $03D0    bg_palette_no
    JSR(func_D03B);        // DD28  JSR $D03B
    lda_imm(0x00);         // DD2B  LDA #$00
    sta_zp(BUILD_NT_HI);   // DD2D  STA $59      build_nt_hi
    sta_zp(SCROLL_Y_HI);   // DD2F  STA $58      scroll_y_hi
    sta_zp(PLAYER_X_HI);   // DD31  STA $9F      player_x_hi
    sta_zp(PLAYER_Y_HI);   // DD33  STA $A2      player_y_hi
    lda_zp(ENTER_POS);     // DD35  LDA $6C      enter_pos
    and_imm(0xF0);         // DD37  AND #$F0
    sta_zp(PLAYER_Y);      // DD39  STA $A1      player_y
    lda_zp(ENTER_POS);     // DD3B  LDA $6C
    asl_acc();             // DD3D  ASL A
    asl_acc();             // DD3E  ASL A
    asl_acc();             // DD3F  ASL A
    asl_acc();             // DD40  ASL A
L_DD41:
    sta_zp(PLAYER_X);      // DD41  STA $9E      player_x
    JMP(func_C000);        // DD43  JMP $C000
}

void func_DD13() { ENTER(func_DD13); body_DD13(0xDD13); }
void func_DD20() { ENTER(func_DD20); body_DD13(0xDD20); }
void func_DD41() { ENTER(func_DD41); body_DD13(0xDD41); }

// ---------------------------------------------------------------------------
// $DD46: room entry: $DD13, sprite palette 0, then $DD4E: object slots
// cleared, the room's objects spawned unless objects_suspended is exactly 1,
// objects_suspended = 0, palette upload queued (JMP $D090). Entries $DD49,
// $DD4B, $DD4E, $DD53, $DD55.
// ---------------------------------------------------------------------------
static void body_DD46(uint16_t entry) {
    switch (entry) {
    case 0xDD49: goto L_DD49;
    case 0xDD4B: goto L_DD4B;
    case 0xDD4E: goto L_DD4E;
    case 0xDD53: goto L_DD53;
    case 0xDD55: goto L_DD55;
    default: break;
    }
    JSR(func_DD13);        // DD46  JSR $DD13
L_DD49:
    lda_imm(0x00);         // DD49  LDA #$00
L_DD4B:
    JSR(func_D062);        // DD4B  JSR $D062    sprite palette 0
L_DD4E:
    JSR(func_C130);        // DD4E  JSR $C130    clear the object slots
    lda_zp(OBJECTS_SUSPENDED);  // DD51  LDA $0E      objects_suspended
L_DD53:
    cmp_imm(0x01);         // DD53  CMP #$01
L_DD55:
    BEQ(L_DD5A);           // DD55  BEQ $DD5A
    JSR(func_C1B4);        // DD57  JSR $C1B4    spawn the room's objects
L_DD5A:
    lda_imm(0x00);         // DD5A  LDA #$00
    sta_zp(OBJECTS_SUSPENDED);  // DD5C  STA $0E
    JMP(func_D090);        // DD5E  JMP $D090    queue the palette upload
}

void func_DD46() { ENTER(func_DD46); body_DD46(0xDD46); }
void func_DD49() { ENTER(func_DD49); body_DD46(0xDD49); }
void func_DD4B() { ENTER(func_DD4B); body_DD46(0xDD4B); }
void func_DD4E() { ENTER(func_DD4E); body_DD46(0xDD4E); }
void func_DD53() { ENTER(func_DD53); body_DD46(0xDD53); }
void func_DD55() { ENTER(func_DD55); body_DD46(0xDD55); }

// ---------------------------------------------------------------------------
// $DE06: into the building area (area 4) with the return point saved; the
// map drawn is enter_screen, map_screen then names building_screen for the
// objects. Entries $DE10 and $DE3E.
// ---------------------------------------------------------------------------
static void body_DE06(uint16_t entry) {
    switch (entry) {
    case 0xDE10: goto L_DE10;
    case 0xDE3E: goto L_DE3E;
    default: break;
    }
    lda_imm(0xFF);         // DE06  LDA #$FF
    sta_abs(WEAPON_SHOWN);  // DE08  STA $03C8    weapon_shown: none
    lda_abs(MUSIC_CUR);    // DE0B  LDA $03D1    music_cur
    sta_zp(MUSIC_REQUEST);  // DE0E  STA $FA      music_request
L_DE10:
    lda_zp(MAP_AREA);      // DE10  LDA $24      return point: area
    sta_abs(RETURN_POINT);  // DE12  STA $03D5
    lda_zp(MAP_SCREEN);    // DE15  LDA $63      screen
    sta_abs(RETURN_POINT + 1);  // DE17  STA $03D6
    lda_abs(BG_PALETTE_NO);  // DE1A  LDA $03D0    palette
    sta_abs(RETURN_POINT + 2);       // DE1D  STA $03D7
    lda_zp(PLAYER_X);      // DE20  LDA $9E      player_x >> 4
    lsr_acc();             // DE22  LSR A
    lsr_acc();             // DE23  LSR A
    lsr_acc();             // DE24  LSR A
    lsr_acc();             // DE25  LSR A
    sta_abs(RETURN_POINT + 3);       // DE26  STA $03D8
    lda_zp(PLAYER_Y);      // DE29  LDA $A1      OR player_y & $F0
    and_imm(0xF0);         // DE2B  AND #$F0
    ora_abs(RETURN_POINT + 3);       // DE2D  ORA $03D8
    sta_abs(RETURN_POINT + 3);       // DE30  STA $03D8
    lda_imm(0x04);         // DE33  LDA #$04
    sta_zp(MAP_AREA);      // DE35  STA $24      map_area = 4
    ldx_zp(MAP_AREA);      // DE37  LDX $24
    lda_absx(AREA_BANK_TABLE);      // DE39  LDA $DF34,X
    sta_zp(AREA_BANK);     // DE3C  STA $8C      area_bank
L_DE3E:
    ldx_zp(AREA_BANK);     // DE3E  LDX $8C
    JSR(func_CC15);        // DE40  JSR $CC15
    ldx_zp(MAP_AREA);      // DE43  LDX $24
    lda_absx(AREA_DATA_TABLE);      // DE45  LDA $DF3C,X
    JSR(func_DC78);        // DE48  JSR $DC78
    JSR(func_CCE7);        // DE4B  JSR $CCE7
    lda_abs(BUILDING_CHR_BLOCK);  // DE4E  LDA $03D9    building_chr_block
    sta_zp(CHR_BLOCK);     // DE51  STA $95      chr_block
    JSR(func_CEB8);        // DE53  JSR $CEB8
    lda_imm(0x01);         // DE56  LDA #$01
    JSR(func_D062);        // DE58  JSR $D062    sprite palette 1
    JSR(func_DD13);        // DE5B  JSR $DD13
    lda_abs(BUILDING_SCREEN);  // DE5E  LDA $03DA    building_screen
    sta_zp(MAP_SCREEN);    // DE61  STA $63      map_screen
    JMP(func_DD4E);        // DE63  JMP $DD4E
}

void func_DE06() { ENTER(func_DE06); body_DE06(0xDE06); }
void func_DE10() { ENTER(func_DE10); body_DE06(0xDE10); }
void func_DE3E() { ENTER(func_DE3E); body_DE06(0xDE3E); }

// ---------------------------------------------------------------------------
// $DE66: back out of the building area to the return point. Entries $DE85
// and $DE8D.
// ---------------------------------------------------------------------------
static void body_DE66(uint16_t entry) {
    switch (entry) {
    case 0xDE85: goto L_DE85;
    case 0xDE8D: goto L_DE8D;
    default: break;
    }
    lda_abs(SEL_WEAPON);   // DE66  LDA $03BD    sel_weapon
    sta_abs(WEAPON_SHOWN);  // DE69  STA $03C8    weapon_shown
    lda_abs(MUSIC_CUR);    // DE6C  LDA $03D1
    sta_zp(MUSIC_REQUEST);  // DE6F  STA $FA      music_request = music_cur
    lda_abs(RETURN_POINT);  // DE71  LDA $03D5    return point: area
    sta_zp(MAP_AREA);      // DE74  STA $24
    tax();                 // DE76  TAX
    lda_absx(AREA_BANK_TABLE);      // DE77  LDA $DF34,X
    sta_zp(AREA_BANK);     // DE7A  STA $8C      area_bank
    tax();                 // DE7C  TAX
    JSR(func_CC15);        // DE7D  JSR $CC15
    ldx_zp(MAP_AREA);      // DE80  LDX $24
    lda_absx(AREA_DATA_TABLE);      // DE82  LDA $DF3C,X
L_DE85:
    JSR(func_DC78);        // DE85  JSR $DC78
    JSR(func_CCE7);        // DE88  JSR $CCE7
    ldx_zp(MAP_AREA);      // DE8B  LDX $24
L_DE8D:
    lda_absx(AREA_CHR_BLOCK_TABLE);      // DE8D  LDA $DF44,X
    sta_zp(CHR_BLOCK);     // DE90  STA $95      chr_block
    JSR(func_CEB8);        // DE92  JSR $CEB8
    lda_abs(RETURN_POINT + 1);  // DE95  LDA $03D6
    sta_zp(ENTER_SCREEN);  // DE98  STA $64      enter_screen
    lda_abs(RETURN_POINT + 2);       // DE9A  LDA $03D7
    sta_zp(ENTER_PALETTE);  // DE9D  STA $65      enter_palette
    lda_abs(RETURN_POINT + 3);       // DE9F  LDA $03D8
    sta_zp(ENTER_POS);     // DEA2  STA $6C      enter_pos
    JMP(func_DD46);        // DEA4  JMP $DD46
}

void func_DE66() { ENTER(func_DE66); body_DE66(0xDE66); }
void func_DE85() { ENTER(func_DE85); body_DE66(0xDE85); }
void func_DE8D() { ENTER(func_DE8D); body_DE66(0xDE8D); }

// ---------------------------------------------------------------------------
// $DEF5: the stage's area (map_area set by $DADC), with the caller's
// enter_pos. Entry $DF29 at the music.
// ---------------------------------------------------------------------------
static void body_DEF5(uint16_t entry) {
    if (entry == 0xDF29) goto L_DF29;
    JSR(func_E0AA);        // DEF5  JSR $E0AA    player movement reset
    ldx_zp(MAP_AREA);      // DEF8  LDX $24
    lda_absx(AREA_BANK_TABLE);      // DEFA  LDA $DF34,X
    sta_zp(AREA_BANK);     // DEFD  STA $8C
    ldx_zp(AREA_BANK);     // DEFF  LDX $8C
    JSR(func_CC15);        // DF01  JSR $CC15
    ldx_zp(MAP_AREA);      // DF04  LDX $24
    lda_absx(AREA_DATA_TABLE);      // DF06  LDA $DF3C,X
    JSR(func_DC78);        // DF09  JSR $DC78
    JSR(func_CCE7);        // DF0C  JSR $CCE7
    lda_zp(ENTER_SCREEN);  // DF0F  LDA $64
    sta_zp(MAP_SCREEN);    // DF11  STA $63      map_screen = enter_screen
    ldx_zp(MAP_AREA);      // DF13  LDX $24
    lda_absx(AREA_CHR_BLOCK_TABLE);      // DF15  LDA $DF44,X
    sta_zp(CHR_BLOCK);     // DF18  STA $95
    JSR(func_CEB8);        // DF1A  JSR $CEB8
    lda_imm(0x00);         // DF1D  LDA #$00
    JSR(func_D062);        // DF1F  JSR $D062
    ldx_zp(MAP_AREA);      // DF22  LDX $24
    lda_absx(AREA_PALETTE_TABLE);      // DF24  LDA $DF4C,X
    sta_zp(ENTER_PALETTE);  // DF27  STA $65      enter_palette
L_DF29:
    lda_absx(AREA_MUSIC_TABLE);      // DF29  LDA $DF5C,X
    sta_zp(MUSIC_REQUEST);  // DF2C  STA $FA      music_request
    sta_abs(MUSIC_CUR);    // DF2E  STA $03D1    music_cur
    JMP(func_DD46);        // DF31  JMP $DD46
}

void func_DEF5() { ENTER(func_DEF5); body_DEF5(0xDEF5); }
void func_DF29() { ENTER(func_DF29); body_DEF5(0xDF29); }

// ---------------------------------------------------------------------------
// $DF64: another area (map_area and the enter_* bytes set by the caller).
// Entries $DF7D, $DF7F and $DF86.
// ---------------------------------------------------------------------------
static void body_DF64(uint16_t entry) {
    switch (entry) {
    case 0xDF7D: goto L_DF7D;
    case 0xDF7F: goto L_DF7F;
    case 0xDF86: goto L_DF86;
    default: break;
    }
    ldx_zp(MAP_AREA);      // DF64  LDX $24
    lda_absx(AREA_BANK_TABLE);      // DF66  LDA $DF34,X
    sta_zp(AREA_BANK);     // DF69  STA $8C
    ldx_zp(AREA_BANK);     // DF6B  LDX $8C
    JSR(func_CC15);        // DF6D  JSR $CC15
    ldx_zp(MAP_AREA);      // DF70  LDX $24
    lda_absx(AREA_DATA_TABLE);      // DF72  LDA $DF3C,X
    JSR(func_DC78);        // DF75  JSR $DC78
    JSR(func_CCE7);        // DF78  JSR $CCE7
    lda_zp(ENTER_SCREEN);  // DF7B  LDA $64
L_DF7D:
    sta_zp(MAP_SCREEN);    // DF7D  STA $63      map_screen = enter_screen
L_DF7F:
    ldx_zp(MAP_AREA);      // DF7F  LDX $24
    lda_absx(AREA_MUSIC_TABLE);      // DF81  LDA $DF5C,X
    sta_zp(MUSIC_REQUEST);  // DF84  STA $FA      music_request
L_DF86:
    sta_abs(MUSIC_CUR);    // DF86  STA $03D1    music_cur
    ldx_zp(MAP_AREA);      // DF89  LDX $24
    lda_absx(AREA_CHR_BLOCK_TABLE);      // DF8B  LDA $DF44,X
    sta_zp(CHR_BLOCK);     // DF8E  STA $95
    JSR(func_CEB8);        // DF90  JSR $CEB8
    lda_imm(0x00);         // DF93  LDA #$00
    JSR(func_D062);        // DF95  JSR $D062
    JMP(func_DD46);        // DF98  JMP $DD46
}

void func_DF64() { ENTER(func_DF64); body_DF64(0xDF64); }
void func_DF7D() { ENTER(func_DF7D); body_DF64(0xDF7D); }
void func_DF7F() { ENTER(func_DF7F); body_DF64(0xDF7F); }
void func_DF86() { ENTER(func_DF86); body_DF64(0xDF86); }
