// Game flow: the reset tail ($DA6A), the game initialisation ($DA7D), the
// warp start ($DB04, $DDDD), the continue ($DB0A with the spawn point of
// $DD61) and the start area of a new game ($DEA7). The new game itself
// ($DB26) runs on into the main loop and lives with it in flow_loop.cpp.
//
// RAM: $000C/$000D scroll_x/scroll_nt, $000E objects_suspended, $001F/$0020
// queue read/write, $0024 map_area, $0063 map_screen, $0064 enter_screen,
// $0065 enter_palette, $006C enter_pos, $008C area_bank, $0095 chr_block,
// $009E/$00A1 player_x/y, $00A4 player_state, $00FA music_request, $039A
// magic_points, $03D0 bg_palette_no, $03D1 music_cur, $03D2 music_saved,
// $03D9 building_chr_block, $03DA building_screen, $042D event_flags, $042F
// room_scroll_enabled, $0431 player_life, $0435 stage_index, $0438
// player_dead, $0439 spawn_point.
// ROM: $DDAD/$DDB5/$DDBD/$DDC5/$DDCD/$DDD5 spawn-point area, X, Y,
// building screen, stage, screen; $DF34/$DF3C/$DF44/$DF4C/$DF5C per-area
// bank, area-data index, pattern block, palette, music.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/text/text.h"
#include "runtime/translate.h"

// Spawn-point tables of bank 15, indexed by spawn_point.
constexpr uint16_t SPAWN_AREA = 0xDDAD;
constexpr uint16_t SPAWN_PLAYER_X = 0xDDB5;
constexpr uint16_t SPAWN_PLAYER_Y = 0xDDBD;
constexpr uint16_t SPAWN_BUILDING_SCREEN = 0xDDC5;
constexpr uint16_t SPAWN_STAGE = 0xDDCD;
constexpr uint16_t SPAWN_SCREEN = 0xDDD5;

// ---------------------------------------------------------------------------
// $DA6A: reset tail; never returns (JMP $FC65, the title loop).
// ---------------------------------------------------------------------------
void func_DA6A() {
    ENTER(func_DA6A);
    ldx_imm(0xFF);         // DA6A  LDX #$FF
    txs();                 // DA6C  TXS
    lda_imm(0x00);         // DA6D  LDA #$00
    sta_zp(MAP_AREA);      // DA6F  STA $24      map_area
    sta_abs(STAGE_INDEX);  // DA71  STA $0435    stage_index
    JSR_ADDR(0xB7AE);      // DA74  JSR $B7AE    selections reset (bank 14)
    JSR(func_DA7D);        // DA77  JSR $DA7D
    JMP(func_FC65);        // DA7A  JMP $FC65
}

// ---------------------------------------------------------------------------
// $DA7D: game initialisation (display off on return); entry $DA8E at the
// projectile cancel.
// ---------------------------------------------------------------------------
static void body_DA7D(uint16_t entry) {
    if (entry == 0xDA8E) goto L_DA8E;
    JSR(func_CAF7);        // DA7D  JSR $CAF7    screen off, queue drained
    lda_imm(0x00);         // DA80  LDA #$00
    sta_abs(PLAYER_DEAD);  // DA82  STA $0438    player_dead
    sta_zp(XFER_QUEUE_WR);  // DA85  STA $20      xfer_queue_wr
    sta_zp(XFER_QUEUE_RD);  // DA87  STA $1F      xfer_queue_rd
    sta_zp(OBJECTS_SUSPENDED);  // DA89  STA $0E      objects_suspended
    JSR(func_E0AA);        // DA8B  JSR $E0AA    player movement reset
L_DA8E:
    JSR_ADDR(0xBA55);      // DA8E  JSR $BA55    cancel the projectile (bank 14)
    JSR(func_CE80);        // DA91  JSR $CE80    tile pages from bank 8
    lda_imm(0x01);         // DA94  LDA #$01
    sta_abs(ROOM_SCROLL_ENABLED);  // DA96  STA $042F    room_scroll_enabled
    lda_imm(0x00);         // DA99  LDA #$00
    sta_zp(SCROLL_X);      // DA9B  STA $0C      scroll_x
    sta_zp(SCROLL_NT);     // DA9D  STA $0D      scroll_nt
    RTS();                 // DA9F  RTS
}

void func_DA7D() { ENTER(func_DA7D); body_DA7D(0xDA7D); }
void func_DA8E() { ENTER(func_DA8E); body_DA7D(0xDA8E); }

// ---------------------------------------------------------------------------
// $DB04: warp start: the fixed position with its building transition, then
// the scripted loop; never returns.
// ---------------------------------------------------------------------------
void func_DB04() {
    ENTER(func_DB04);
    JSR(func_DDDD);        // DB04  JSR $DDDD
    JMP(func_DBEF);        // DB07  JMP $DBEF
}

// ---------------------------------------------------------------------------
// $DB0A: continue and respawn: meters refilled, into the building of the
// spawn point, main loop; never returns.
// ---------------------------------------------------------------------------
void func_DB0A() {
    ENTER(func_DB0A);
    lda_imm(0x50);         // DB0A  LDA #$50
    sta_abs(PLAYER_LIFE);  // DB0C  STA $0431    player_life
    sta_abs(MAGIC_POINTS);  // DB0F  STA $039A    magic_points
    lda_abs(EVENT_FLAGS + 1);  // DB12  LDA $042D    event_flags
    and_imm(0xEF);         // DB15  AND #$EF
    sta_abs(EVENT_FLAGS + 1);  // DB17  STA $042D
    JSR(func_C6AF);        // DB1A  JSR $C6AF    stop the effect timers
    JSR(func_DD61);        // DB1D  JSR $DD61    spawn-point state
    JSR(func_DAAF);        // DB20  JSR $DAAF    into the building area
    JMP(func_DB45);        // DB23  JMP $DB45
}

// ---------------------------------------------------------------------------
// $DD61: spawn-point state from spawn_point; entry $DD8D at STA
// music_saved.
// ---------------------------------------------------------------------------
static void body_DD61(uint16_t entry) {
    if (entry == 0xDD8D) goto L_DD8D;
    ldx_abs(SPAWN_POINT);  // DD61  LDX $0439    spawn_point
    lda_absx(SPAWN_SCREEN);      // DD64  LDA $DDD5,X
    sta_zp(MAP_SCREEN);    // DD67  STA $63      map_screen
    lda_absx(SPAWN_STAGE);      // DD69  LDA $DDCD,X
    sta_abs(STAGE_INDEX);  // DD6C  STA $0435    stage_index
    lda_absx(SPAWN_PLAYER_X);      // DD6F  LDA $DDB5,X
    sta_zp(PLAYER_X);      // DD72  STA $9E      player_x
    lda_absx(SPAWN_PLAYER_Y);      // DD74  LDA $DDBD,X
    sta_zp(PLAYER_Y);      // DD77  STA $A1      player_y
    lda_absx(SPAWN_BUILDING_SCREEN);      // DD79  LDA $DDC5,X
    sta_abs(BUILDING_SCREEN);  // DD7C  STA $03DA    building_screen
    ldy_absx(SPAWN_AREA);      // DD7F  LDY $DDAD,X  the spawn point's area
    sty_zp(MAP_AREA);      // DD82  STY $24      map_area
    lda_absy(AREA_PALETTE_TABLE);      // DD84  LDA $DF4C,Y
    sta_abs(BG_PALETTE_NO);  // DD87  STA $03D0    bg_palette_no
    lda_absy(AREA_MUSIC_TABLE);      // DD8A  LDA $DF5C,Y
L_DD8D:
    sta_abs(MUSIC_SAVED);  // DD8D  STA $03D2    music_saved
    lda_imm(0x12);         // DD90  LDA #$12
    sta_zp(ENTER_PALETTE);  // DD92  STA $65      enter_palette
    lda_imm(0x06);         // DD94  LDA #$06
    sta_abs(BUILDING_CHR_BLOCK);  // DD96  STA $03D9    building_chr_block
    lda_imm(0x9E);         // DD99  LDA #$9E
    sta_zp(ENTER_POS);     // DD9B  STA $6C      enter_pos
    lda_imm(0x0E);         // DD9D  LDA #$0E
    sta_abs(MUSIC_CUR);    // DD9F  STA $03D1    music_cur
    lda_imm(0x01);         // DDA2  LDA #$01
    sta_zp(ENTER_SCREEN);  // DDA4  STA $64      enter_screen
    lda_zp(PLAYER_STATE);  // DDA6  LDA $A4
    and_imm(0xBF);         // DDA8  AND #$BF     not facing right
    sta_zp(PLAYER_STATE);  // DDAA  STA $A4
    RTS();                 // DDAC  RTS
}

void func_DD61() { ENTER(func_DD61); body_DD61(0xDD61); }
void func_DD8D() { ENTER(func_DD8D); body_DD61(0xDD8D); }

// ---------------------------------------------------------------------------
// $DDDD: the warp's fixed start position, then the building transition
// (JMP $DAAF, which returns to the caller); entries $DDEF and $DDF3.
// ---------------------------------------------------------------------------
static void body_DDDD(uint16_t entry) {
    switch (entry) {
    case 0xDDEF: goto L_DDEF;
    case 0xDDF3: goto L_DDF3;
    default: break;
    }
    lda_imm(0x00);         // DDDD  LDA #$00
    sta_zp(ENTER_SCREEN);  // DDDF  STA $64      enter_screen
    sta_abs(STAGE_INDEX);  // DDE1  STA $0435    stage_index
    lda_imm(0x0D);         // DDE4  LDA #$0D
    sta_abs(MUSIC_CUR);    // DDE6  STA $03D1    music_cur
    lda_imm(0x9D);         // DDE9  LDA #$9D
    sta_zp(ENTER_POS);     // DDEB  STA $6C      enter_pos
    lda_imm(0x11);         // DDED  LDA #$11
L_DDEF:
    sta_zp(ENTER_PALETTE);  // DDEF  STA $65      enter_palette
    lda_imm(0x44);         // DDF1  LDA #$44
L_DDF3:
    sta_zp(MAP_SCREEN);    // DDF3  STA $63      map_screen
    sta_abs(BUILDING_SCREEN);  // DDF5  STA $03DA    building_screen
    lda_imm(0x06);         // DDF8  LDA #$06
    sta_abs(BUILDING_CHR_BLOCK);  // DDFA  STA $03D9    building_chr_block
    lda_zp(PLAYER_STATE);  // DDFD  LDA $A4
    and_imm(0xBF);         // DDFF  AND #$BF
    sta_zp(PLAYER_STATE);  // DE01  STA $A4
    JMP(func_DAAF);        // DE03  JMP $DAAF
}

void func_DDDD() { ENTER(func_DDDD); body_DDDD(0xDDDD); }
void func_DDEF() { ENTER(func_DDEF); body_DDDD(0xDDEF); }
void func_DDF3() { ENTER(func_DDF3); body_DDDD(0xDDF3); }

// ---------------------------------------------------------------------------
// $DEA7: area 0 and its first room (display off); entries $DEAE, $DED0,
// $DEEE. The area-data index is read with X still holding the mapped bank,
// not the area.
// ---------------------------------------------------------------------------
static void body_DEA7(uint16_t entry) {
    switch (entry) {
    case 0xDEAE: goto L_DEAE;
    case 0xDED0: goto L_DED0;
    case 0xDEEE: goto L_DEEE;
    default: break;
    }
    lda_imm(0x00);         // DEA7  LDA #$00
    sta_zp(MAP_AREA);      // DEA9  STA $24      map_area
    JSR(func_E0AA);        // DEAB  JSR $E0AA
L_DEAE:
    lda_imm(0x10);         // DEAE  LDA #$10
    sta_abs(PLAYER_LIFE);  // DEB0  STA $0431    player_life
    ldx_zp(MAP_AREA);      // DEB3  LDX $24
    lda_absx(AREA_BANK_TABLE);      // DEB5  LDA $DF34,X
    sta_zp(AREA_BANK);     // DEB8  STA $8C      area_bank
    ldx_zp(AREA_BANK);     // DEBA  LDX $8C
    JSR(func_CC15);        // DEBC  JSR $CC15    map it, previous bank saved
    lda_absx(AREA_DATA_TABLE);      // DEBF  LDA $DF3C,X  indexed by the bank number
    JSR(func_DC78);        // DEC2  JSR $DC78    area pointers
    JSR(func_CCE7);        // DEC5  JSR $CCE7    saved bank back
    lda_imm(0x00);         // DEC8  LDA #$00
    sta_zp(MAP_SCREEN);    // DECA  STA $63      map_screen
    lda_imm(0x00);         // DECC  LDA #$00
    sta_zp(ENTER_SCREEN);  // DECE  STA $64      enter_screen
L_DED0:
    ldx_zp(MAP_AREA);      // DED0  LDX $24
    lda_absx(AREA_CHR_BLOCK_TABLE);      // DED2  LDA $DF44,X
    sta_zp(CHR_BLOCK);     // DED5  STA $95      chr_block
    JSR(func_CEB8);        // DED7  JSR $CEB8    pattern block
    lda_imm(0x00);         // DEDA  LDA #$00
    JSR(func_D062);        // DEDC  JSR $D062    sprite palette 0
    ldx_zp(MAP_AREA);      // DEDF  LDX $24
    lda_absx(AREA_PALETTE_TABLE);      // DEE1  LDA $DF4C,X
    sta_zp(ENTER_PALETTE);  // DEE4  STA $65      enter_palette
    lda_absx(AREA_MUSIC_TABLE);      // DEE6  LDA $DF5C,X
    sta_zp(MUSIC_REQUEST);  // DEE9  STA $FA      music_request
    sta_abs(MUSIC_CUR);    // DEEB  STA $03D1    music_cur
L_DEEE:
    lda_imm(0x91);         // DEEE  LDA #$91
    sta_zp(ENTER_POS);     // DEF0  STA $6C      enter_pos
    JMP(func_DD46);        // DEF2  JMP $DD46    enter the room
}

void func_DEA7() { ENTER(func_DEA7); body_DEA7(0xDEA7); }
void func_DEAE() { ENTER(func_DEAE); body_DEA7(0xDEAE); }
void func_DED0() { ENTER(func_DED0); body_DEA7(0xDED0); }
void func_DEEE() { ENTER(func_DEEE); body_DEA7(0xDEEE); }
