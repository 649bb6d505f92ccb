// Game flow: the new game ($DB26) running on into the main loop ($DB45)
// with its transition branch, the scripted loop ($DBEF) with its forced
// pad value ($DC23), and the objects-only frame step ($DC46).
//
// One pass of the main loop is one frame of play: S = $FF, bank 14, wait
// for the NMI, rebuild the sprites, the player, the attached sprites and the
// projectile, item use, the objects, the effect timers, the tile animation,
// the menu, the special states and the pause; then the death check and, when
// scroll_dir is not negative, a room transition: blank (screen off, the
// whole scroll at once) or scrolled (four engine steps per frame).
//
// The loop is left only by jumps that do not come back (death, stage
// transition, warp, ending); in this form they are calls that never return,
// so each leaves the frames below it on the native stack (see
// runtime/game_stack.h).
//
// RAM: $000E objects_suspended, $0016 pad1_held, $0019 pad1_pressed, $0054
// scroll_dir, $009E player_x, $00A5 player_state2, $0100 current_prg_bank,
// $0390/$0391 experience, $039A magic_points, $0426 objects_frozen, $042F
// room_scroll_enabled, $0438 player_dead.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/text/text.h"
#include "game/wait_place.h"
#include "runtime/translate.h"

// ---------------------------------------------------------------------------
// $DB26: new game, running on into the main loop $DB45, which this body
// carries; entries $DB45, $DB86, $DB8D, $DBB2, $DBCA, $DBD0. Never returns.
// ---------------------------------------------------------------------------
static void body_DB26(uint16_t entry) {
    switch (entry) {
    case 0xDB45: goto L_DB45;
    case 0xDB86: goto L_DB86;
    case 0xDB8D: goto L_DB8D;
    case 0xDBB2: goto L_DBB2;
    case 0xDBCA: goto L_DBCA;
    case 0xDBD0: goto L_DBD0;
    default: break;
    }
    JSR(func_C6AF);        // DB26  JSR $C6AF    stop the effect timers
    JSR(func_CAF7);        // DB29  JSR $CAF7    screen off
    JSR(func_DEA7);        // DB2C  JSR $DEA7    area 0, first room
    lda_imm(0x00);         // DB2F  LDA #$00
    sta_abs(MAGIC_POINTS);  // DB31  STA $039A    magic_points
    lda_imm(0x00);         // DB34  LDA #$00
    sta_abs(EXPERIENCE);   // DB36  STA $0390    experience
    sta_abs(EXPERIENCE + 1);  // DB39  STA $0391
    JSR(func_CB17);        // DB3C  JSR $CB17    display on
    JSR(func_CA25);        // DB3F  JSR $CA25
    JSR(func_C28D);        // DB42  JSR $C28D    objects' graphics

    // ---- main loop ----
L_DB45:
    ldx_imm(0xFF);         // DB45  LDX #$FF
    txs();                 // DB47  TXS
    ldx_imm(0x0E);         // DB48  LDX #$0E
    JSR(func_CC1A);        // DB4A  JSR $CC1A    bank 14
    JSR_PLACE(func_CA25, WAIT_PLAY);  // DB4D  JSR $CA25    wait for the NMI
    JSR(func_CB47);        // DB50  JSR $CB47    sprites cleared
    JSR(func_E0CA);        // DB53  JSR $E0CA    player control
    JSR_ADDR(0xB982);      // DB56  JSR $B982    shield sprite
    JSR(func_EBEE);        // DB59  JSR $EBEE    player's sprite
    JSR_ADDR(0xB7D6);      // DB5C  JSR $B7D6    weapon sprite
    JSR_ADDR(0xBA5B);      // DB5F  JSR $BA5B    magic projectile
    JSR(func_C478);        // DB62  JSR $C478    item use
    JSR_ADDR(0x8000);      // DB65  JSR $8000    object loop
    JSR(func_C88F);        // DB68  JSR $C88F    effect timers
    JSR(func_DFC5);        // DB6B  JSR $DFC5    tile animation
    JSR(func_E016);        // DB6E  JSR $E016    Select menu
    JSR(func_EF4B);        // DB71  JSR $EF4B    special state
    JSR(func_E02B);        // DB74  JSR $E02B    Start pause
    lda_abs(PLAYER_DEAD);  // DB77  LDA $0438    player_dead
    BEQ(L_DB7F);           // DB7A  BEQ $DB7F
    JMP(func_D8EC);        // DB7C  JMP $D8EC    death
L_DB7F:
    lda_zp(SCROLL_DIR);    // DB7F  LDA $54      scroll_dir
    BMI_BACK_ENTRY(entry <= 0xDB45, L_DB45, 0xDB45);  // DB81  BMI $DB45
    JSR(func_CFF4);        // DB83  JSR $CFF4    queue drained
L_DB86:
    lda_abs(ROOM_SCROLL_ENABLED);  // DB86  LDA $042F    room_scroll_enabled
    BEQ(L_DB91);           // DB89  BEQ $DB91
    lda_zp(SCROLL_DIR);    // DB8B  LDA $54
L_DB8D:
    cmp_imm(0x02);         // DB8D  CMP #$02
    BCC(L_DBAF);           // DB8F  BCC $DBAF    left or right: scrolled
L_DB91:
    JSR(func_CB47);        // DB91  JSR $CB47    blank transition
    JSR(func_CA25);        // DB94  JSR $CA25
    JSR(func_C130);        // DB97  JSR $C130    clear the object slots
    JSR(func_C1B4);        // DB9A  JSR $C1B4    spawn the new room's objects
    JSR(func_CA25);        // DB9D  JSR $CA25
    JSR(func_C28D);        // DBA0  JSR $C28D    their graphics
    JSR(func_CAF7);        // DBA3  JSR $CAF7    screen off
    JSR(func_DD0F);        // DBA6  JSR $DD0F    the whole scroll
    JSR(func_CB17);        // DBA9  JSR $CB17    display on
    if (entry <= 0xDB45) JMP_LOCAL(L_DB45);  // DBAC  JMP $DB45
    JMP(func_DB45);
L_DBAF:
    JSR(func_CA25);        // DBAF  JSR $CA25    scrolled transition
L_DBB2:
    JSR(func_CB47);        // DBB2  JSR $CB47
    JSR_ADDR(0xB982);      // DBB5  JSR $B982
    JSR(func_EBEE);        // DBB8  JSR $EBEE
    JSR_ADDR(0xB7D6);      // DBBB  JSR $B7D6
    JSR(func_C130);        // DBBE  JSR $C130
    JSR(func_C1B4);        // DBC1  JSR $C1B4
    JSR(func_CA25);        // DBC4  JSR $CA25
    JSR(func_C28D);        // DBC7  JSR $C28D
L_DBCA:
    JSR(func_CA25);        // DBCA  JSR $CA25    one frame of the scroll
    JSR(func_CB47);        // DBCD  JSR $CB47
L_DBD0:
    JSR(func_E048);        // DBD0  JSR $E048    the player follows
    JSR_ADDR(0xB982);      // DBD3  JSR $B982
    JSR(func_EBEE);        // DBD6  JSR $EBEE
    JSR_ADDR(0xB7D6);      // DBD9  JSR $B7D6
    JSR(func_D2E7);        // DBDC  JSR $D2E7    four one-pixel steps
    JSR(func_D2E7);        // DBDF  JSR $D2E7
    JSR(func_D2E7);        // DBE2  JSR $D2E7
    JSR(func_D2E7);        // DBE5  JSR $D2E7
    lda_zp(SCROLL_DIR);    // DBE8  LDA $54
    BPL_BACK_ENTRY(entry != 0xDBD0, L_DBCA, 0xDBCA);  // DBEA  BPL $DBCA
    if (entry <= 0xDB45) JMP_LOCAL(L_DB45);  // DBEC  JMP $DB45
    JMP(func_DB45);
}

void func_DB26() { ENTER(func_DB26); body_DB26(0xDB26); }
void func_DB45() { ENTER(func_DB45); body_DB26(0xDB45); }
void func_DB86() { ENTER(func_DB86); body_DB26(0xDB86); }
void func_DB8D() { ENTER(func_DB8D); body_DB26(0xDB8D); }
void func_DBB2() { ENTER(func_DBB2); body_DB26(0xDBB2); }
void func_DBCA() { ENTER(func_DBCA); body_DB26(0xDBCA); }
void func_DBD0() { ENTER(func_DBD0); body_DB26(0xDBD0); }

// ---------------------------------------------------------------------------
// $DBEF: the scripted loop (forced pad values, no pause, no death check, no
// transitions); entries $DBF1 and $DC20. Never returns.
// ---------------------------------------------------------------------------
static void body_DBEF(uint16_t entry) {
    switch (entry) {
    case 0xDBF1: goto L_DBF1;
    case 0xDC20: goto L_DC20;
    default: break;
    }
L_DBEF:
    ldx_imm(0xFF);         // DBEF  LDX #$FF     (S is left alone)
L_DBF1:
    ldx_imm(0x0E);         // DBF1  LDX #$0E
    JSR(func_CC1A);        // DBF3  JSR $CC1A    bank 14
    JSR_PLACE(func_CA25, WAIT_SCRIPTED_WALK);  // DBF6  JSR $CA25
    JSR(func_CB47);        // DBF9  JSR $CB47
    JSR(func_DC23);        // DBFC  JSR $DC23    forced pad value
    JSR(func_E0CA);        // DBFF  JSR $E0CA
    JSR_ADDR(0xB982);      // DC02  JSR $B982
    JSR(func_EBEE);        // DC05  JSR $EBEE
    JSR_ADDR(0xB7D6);      // DC08  JSR $B7D6
    JSR_ADDR(0xBA5B);      // DC0B  JSR $BA5B
    JSR(func_C478);        // DC0E  JSR $C478
    JSR_ADDR(0x8000);      // DC11  JSR $8000
    JSR(func_C88F);        // DC14  JSR $C88F
    JSR(func_DFC5);        // DC17  JSR $DFC5
    JSR(func_E016);        // DC1A  JSR $E016
    JSR(func_EF4B);        // DC1D  JSR $EF4B
L_DC20:
    if (entry == 0xDBEF) JMP_LOCAL(L_DBEF);  // DC20  JMP $DBEF
    JMP(func_DBEF);
}

void func_DBEF() { ENTER(func_DBEF); body_DBEF(0xDBEF); }
void func_DBF1() { ENTER(func_DBF1); body_DBEF(0xDBF1); }
void func_DC20() { ENTER(func_DC20); body_DBEF(0xDC20); }

// ---------------------------------------------------------------------------
// $DC23: forced pad value by player_x (unsigned): $61+ Left, $50-$60 A+Left,
// $44-$4F Left, below Up; into pad1_held and pad1_pressed, A = the value.
// $DC45 is its last RTS.
// ---------------------------------------------------------------------------
static void body_DC23(uint16_t entry) {
    if (entry == 0xDC45) goto L_DC45;
    lda_zp(PLAYER_X);      // DC23  LDA $9E      player_x
    cmp_imm(0x61);         // DC25  CMP #$61
    BCS(L_DC3F);           // DC27  BCS $DC3F
    cmp_imm(0x50);         // DC29  CMP #$50
    BCS(L_DC38);           // DC2B  BCS $DC38
    cmp_imm(0x44);         // DC2D  CMP #$44
    BCS(L_DC3F);           // DC2F  BCS $DC3F
    lda_imm(0x08);         // DC31  LDA #$08     Up
    sta_zp(PAD1_HELD);     // DC33  STA $16
    sta_zp(PAD1_PRESSED);  // DC35  STA $19
    RTS();                 // DC37  RTS
L_DC38:
    lda_imm(0x82);         // DC38  LDA #$82     A + Left
    sta_zp(PAD1_HELD);     // DC3A  STA $16
    sta_zp(PAD1_PRESSED);  // DC3C  STA $19
    RTS();                 // DC3E  RTS
L_DC3F:
    lda_imm(0x02);         // DC3F  LDA #$02     Left
    sta_zp(PAD1_HELD);     // DC41  STA $16
    sta_zp(PAD1_PRESSED);  // DC43  STA $19
L_DC45:
    RTS();                 // DC45  RTS
}

void func_DC23() { ENTER(func_DC23); body_DC23(0xDC23); }
void func_DC45() { ENTER(func_DC45); body_DC23(0xDC45); }

// ---------------------------------------------------------------------------
// $DC46: the player's sprites and a draw-only object pass, with the caller's
// bank mapped back (JMP $F3D6 pulls it); nothing while objects_suspended is
// $FF. Entry $DC4C after that test.
// ---------------------------------------------------------------------------
static void body_DC46(uint16_t entry) {
    if (entry == 0xDC4C) goto L_DC4C;
    lda_zp(OBJECTS_SUSPENDED);  // DC46  LDA $0E      objects_suspended
    cmp_imm(0xFF);         // DC48  CMP #$FF
    BEQ_OUT_BACK(0xDC45);  // DC4A  BEQ $DC45    (an RTS)
L_DC4C:
    lda_abs(CURRENT_PRG_BANK);  // DC4C  LDA $0100    current_prg_bank
    pha();                 // DC4F  PHA
    ldx_imm(0x0E);         // DC50  LDX #$0E
    JSR(func_CC1A);        // DC52  JSR $CC1A    bank 14
    lda_zp(PLAYER_STATE2);  // DC55  LDA $A5      player_state2
    pha();                 // DC57  PHA
    and_imm(0x7F);         // DC58  AND #$7F
    sta_zp(PLAYER_STATE2);  // DC5A  STA $A5
    JSR_ADDR(0xB982);      // DC5C  JSR $B982
    JSR(func_EBEE);        // DC5F  JSR $EBEE
    JSR_ADDR(0xB7D6);      // DC62  JSR $B7D6
    pla();                 // DC65  PLA
    sta_zp(PLAYER_STATE2);  // DC66  STA $A5
    lda_imm(0x01);         // DC68  LDA #$01
    sta_abs(OBJECTS_FROZEN);  // DC6A  STA $0426    objects_frozen
    JSR_ADDR(0x8070);      // DC6D  JSR $8070    draw-only object pass
    lda_imm(0x00);         // DC70  LDA #$00
    sta_abs(OBJECTS_FROZEN);  // DC72  STA $0426
    JMP(func_F3D6);        // DC75  JMP $F3D6    pull the bank, map it, return
}

void func_DC46() { ENTER(func_DC46); body_DC46(0xDC46); }
void func_DC4C() { ENTER(func_DC4C); body_DC46(0xDC4C); }
