// Game flow: the death sequence ($D8EC), the warp sequence ($D9AC) and the
// per-frame step of the death's tile-masking effect ($D9D6).
//
// Death: 256 frames with the player stripped to the bare equipment while the
// body tiles are masked away (queue command $FA) and the background fades,
// then the death script, the level's experience and money, a fade-out, the
// game initialisation and the continue at the spawn point. The selections
// stay on the 6502 stack during the loop.
//
// RAM: $000E objects_suspended, $001A frame_counter, $0020 xfer_queue_wr,
// $00A3 player_walk_count, $00A4 player_state, $00A5 player_state2, $00AD
// hurt_timer, $00FA music_request, $03BD-$03C1 the five selections, $03D0
// bg_palette_no, $03DB fade_rate (the loop's frame counter), $03DD
// flash_step, $03DE flash_sub, $0430 fade_level, $0438 player_dead.
// ROM: $DA21 the eight tile addresses of a masking step (its first byte is
// the RTS of $D9D6).
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/scripts/scripts.h"
#include "game/far_call.h"
#include "game/wait_place.h"
#include "runtime/translate.h"

// Low bytes of the pattern-memory addresses of the eight tiles of a flash
// step, by flash_sub (bank 15; the first byte is the RTS of $D9D6).
constexpr uint16_t FLASH_TILE_LOW = 0xDA21;

// ---------------------------------------------------------------------------
// $D8EC: the death sequence; never returns (JMP $DB0A).
// ---------------------------------------------------------------------------
static void body_D8EC(uint16_t entry) {
    switch (entry) {
    case 0xD906: goto L_D906;
    case 0xD941: goto L_D941;
    case 0xD944: goto L_D944;
    case 0xD985: goto L_D985;
    case 0xD98E: goto L_D98E;
    default: break;
    }
    ldx_imm(0xFF);         // D8EC  LDX #$FF
    txs();                 // D8EE  TXS
    ldx_imm(0x0E);         // D8EF  LDX #$0E
    JSR(func_CC1A);        // D8F1  JSR $CC1A    bank 14
    lda_zp(PLAYER_STATE);  // D8F4  LDA $A4
    and_imm(0x40);         // D8F6  AND #$40     only the facing bit stays
    sta_zp(PLAYER_STATE);  // D8F8  STA $A4
    lda_imm(0x00);         // D8FA  LDA #$00
    sta_zp(PLAYER_STATE2);  // D8FC  STA $A5
    sta_zp(PLAYER_WALK_COUNT);  // D8FE  STA $A3
    sta_zp(HURT_TIMER);    // D900  STA $AD
    lda_abs(SEL_WEAPON);   // D902  LDA $03BD    sel_weapon
    pha();                 // D905  PHA
L_D906:
    lda_abs(SEL_ARMOR);    // D906  LDA $03BE    sel_armor
    pha();                 // D909  PHA
    lda_abs(SEL_SHIELD);   // D90A  LDA $03BF    sel_shield
    pha();                 // D90D  PHA
    lda_abs(SEL_MAGIC);    // D90E  LDA $03C0    sel_magic
    pha();                 // D911  PHA
    lda_abs(SEL_ITEM);     // D912  LDA $03C1    sel_item
    pha();                 // D915  PHA
    JSR(func_CA2E);        // D916  JSR $CA2E    wait for a frame
    JSR(func_CB47);        // D919  JSR $CB47    hide the sprites
    JSR_ADDR(0xB7BF);      // D91C  JSR $B7BF    bare equipment (bank 14)
    JSR(func_ED45);        // D91F  JSR $ED45    its tiles
    lda_imm(0x00);         // D922  LDA #$00
    sta_abs(FADE_RATE);    // D924  STA $03DB    fade_rate
    sta_abs(PLAYER_DEAD);  // D927  STA $0438    player_dead
    lda_imm(0xFF);         // D92A  LDA #$FF
    sta_abs(FLASH_STEP);   // D92C  STA $03DD    flash_step
    sta_abs(FLASH_SUB);    // D92F  STA $03DE    flash_sub
    sta_abs(FADE_LEVEL);   // D932  STA $0430    fade_level: no fade
    JSR(func_C130);        // D935  JSR $C130    clear the object slots
    lda_imm(0x00);         // D938  LDA #$00
    sta_zp(MUSIC_REQUEST);  // D93A  STA $FA      music_request
    lda_imm(0x16);         // D93C  LDA #$16
    JSR(func_D0E4);        // D93E  JSR $D0E4    sound effect $16
L_D941:
    JSR_PLACE(func_CA25, WAIT_DEATH);  // D941  JSR $CA25    wait for the NMI
L_D944:
    JSR(func_CB47);        // D944  JSR $CB47
    JSR(func_DA42);        // D947  JSR $DA42    fade step
    JSR(func_EBEE);        // D94A  JSR $EBEE    player's sprite
    JSR(func_D9D6);        // D94D  JSR $D9D6    tile effect step
    lda_abs(FLASH_STEP);   // D950  LDA $03DD
    cmp_imm(0xFF);         // D953  CMP #$FF
    BNE(L_D966);           // D955  BNE $D966
    lda_abs(FADE_RATE);    // D957  LDA $03DB
    cmp_imm(0x10);         // D95A  CMP #$10
    BCC(L_D966);           // D95C  BCC $D966
    lda_imm(0x00);         // D95E  LDA #$00
    sta_abs(FLASH_STEP);   // D960  STA $03DD    the tile effect starts
    sta_abs(FLASH_SUB);    // D963  STA $03DE
L_D966:
    inc_abs(FADE_RATE);    // D966  INC $03DB
    BNE_BACK_ENTRY(entry != 0xD944, L_D941, 0xD941);  // D969  BNE $D941
    lda_abs(BG_PALETTE_NO);  // D96B  LDA $03D0    bg_palette_no
    JSR(func_D03B);        // D96E  JSR $D03B    unfaded palette
    JSR(func_D090);        // D971  JSR $D090    queue its upload
    pla();                 // D974  PLA
    sta_abs(SEL_ITEM);     // D975  STA $03C1
    pla();                 // D978  PLA
    sta_abs(SEL_MAGIC);    // D979  STA $03C0
    pla();                 // D97C  PLA
    sta_abs(SEL_SHIELD);   // D97D  STA $03BF
    pla();                 // D980  PLA
    sta_abs(SEL_ARMOR);    // D981  STA $03BE
    pla();                 // D984  PLA
L_D985:
    sta_abs(SEL_WEAPON);   // D985  STA $03BD
    lda_imm(0x08);         // D988  LDA #$08
    sta_zp(MUSIC_REQUEST);  // D98A  STA $FA      music 8
    lda_imm(0xFF);         // D98C  LDA #$FF
L_D98E:
    sta_zp(OBJECTS_SUSPENDED);  // D98E  STA $0E      objects_suspended
    lda_imm(0xFF);         // D990  LDA #$FF
    FAR_CALL(12, func_8242_b12);  // D992  JSR $F859 .db 12 .dw $8241  death script
    lda_imm(0x00);         // D998  LDA #$00
    sta_abs(MUSIC_REQUEST);  // D99A  STA $00FA    music_request
    FAR_CALL(12, func_95B1_b12);  // D99D  JSR $F859 .db 12 .dw $95B0  level values
    JSR(func_DA2F);        // D9A3  JSR $DA2F    fade out
    JSR(func_DA7D);        // D9A6  JSR $DA7D    game initialisation
    JMP(func_DB0A);        // D9A9  JMP $DB0A    continue
}

void func_D8EC() { ENTER(func_D8EC); body_D8EC(0xD8EC); }
void func_D906() { ENTER(func_D906); body_D8EC(0xD906); }
void func_D941() { ENTER(func_D941); body_D8EC(0xD941); }
void func_D944() { ENTER(func_D944); body_D8EC(0xD944); }
void func_D985() { ENTER(func_D985); body_D8EC(0xD985); }
void func_D98E() { ENTER(func_D98E); body_D8EC(0xD98E); }

// ---------------------------------------------------------------------------
// $D9AC: the warp sequence: 120 frames with the player drawn, a fade-out,
// 120 blank frames, then the warp start (JMP $DB04). The frame count lives
// on the 6502 stack across the calls.
// ---------------------------------------------------------------------------
static void body_D9AC(uint16_t entry) {
    switch (entry) {
    case 0xD9B1: goto L_D9B1;
    case 0xD9B9: goto L_D9B9;
    case 0xD9C6: goto L_D9C6;
    case 0xD9C7: goto L_D9C7;
    case 0xD9D0: goto L_D9D0;
    case 0xD9D1: goto L_D9D1;
    case 0xD9D3: goto L_D9D3;
    default: break;
    }
    JSR(func_C130);        // D9AC  JSR $C130    clear the object slots
    ldx_imm(0x78);         // D9AF  LDX #$78
L_D9B1:
    txa();                 // D9B1  TXA
    pha();                 // D9B2  PHA
    JSR(func_CA25);        // D9B3  JSR $CA25
    JSR(func_CB47);        // D9B6  JSR $CB47
L_D9B9:
    JSR(func_DC46);        // D9B9  JSR $DC46    player and draw-only objects
    pla();                 // D9BC  PLA
    tax();                 // D9BD  TAX
    dex();                 // D9BE  DEX
    BNE_BACK_ENTRY(entry != 0xD9B9, L_D9B1, 0xD9B1);  // D9BF  BNE $D9B1
    JSR(func_DA2F);        // D9C1  JSR $DA2F    fade out
    ldx_imm(0x78);         // D9C4  LDX #$78
L_D9C6:
    txa();                 // D9C6  TXA
L_D9C7:
    pha();                 // D9C7  PHA
    JSR(func_CA25);        // D9C8  JSR $CA25
    JSR(func_CB47);        // D9CB  JSR $CB47
    pla();                 // D9CE  PLA
    tax();                 // D9CF  TAX
L_D9D0:
    dex();                 // D9D0  DEX
L_D9D1:
    BNE_BACK_ENTRY(entry < 0xD9C7, L_D9C6, 0xD9C6);  // D9D1  BNE $D9C6
L_D9D3:
    JMP(func_DB04);        // D9D3  JMP $DB04
}

void func_D9AC() { ENTER(func_D9AC); body_D9AC(0xD9AC); }
void func_D9B1() { ENTER(func_D9B1); body_D9AC(0xD9B1); }
void func_D9B9() { ENTER(func_D9B9); body_D9AC(0xD9B9); }
void func_D9C6() { ENTER(func_D9C6); body_D9AC(0xD9C6); }
void func_D9C7() { ENTER(func_D9C7); body_D9AC(0xD9C7); }
void func_D9D0() { ENTER(func_D9D0); body_D9AC(0xD9D0); }
void func_D9D1() { ENTER(func_D9D1); body_D9AC(0xD9D1); }
void func_D9D3() { ENTER(func_D9D3); body_D9AC(0xD9D3); }

// ---------------------------------------------------------------------------
// $D9D6: one frame of the tile-masking effect. Appends the record $FA,
// flash_step, $00, $DA21[flash_sub] without a room check; a step masks its
// eight tiles on eight consecutive frames and the next one starts on a
// frame whose frame_counter is a multiple of 4.
// ---------------------------------------------------------------------------
void func_D9D6() {
    ENTER(func_D9D6);
    lda_abs(FLASH_STEP);   // D9D6  LDA $03DD    flash_step
    cmp_imm(0x08);         // D9D9  CMP #$08
    BCS(L_DA21);           // D9DB  BCS $DA21    over (or not started)
    lda_abs(FLASH_SUB);    // D9DD  LDA $03DE    flash_sub
    BPL(L_D9ED);           // D9E0  BPL $D9ED
    lda_zp(FRAME_COUNTER);  // D9E2  LDA $1A      frame_counter
    and_imm(0x03);         // D9E4  AND #$03
    BNE(L_DA21);           // D9E6  BNE $DA21
    lda_imm(0x00);         // D9E8  LDA #$00
    sta_abs(FLASH_SUB);    // D9EA  STA $03DE
L_D9ED:
    ldx_zp(XFER_QUEUE_WR);  // D9ED  LDX $20      xfer_queue_wr
    lda_imm(0xFA);         // D9EF  LDA #$FA
    sta_absx(XFER_QUEUE);  // D9F1  STA $0500,X
    inx();                 // D9F4  INX
    lda_abs(FLASH_STEP);   // D9F5  LDA $03DD
    sta_absx(XFER_QUEUE);  // D9F8  STA $0500,X
    inx();                 // D9FB  INX
    lda_imm(0x00);         // D9FC  LDA #$00
    sta_absx(XFER_QUEUE);  // D9FE  STA $0500,X
    inx();                 // DA01  INX
    ldy_abs(FLASH_SUB);    // DA02  LDY $03DE
    lda_absy(FLASH_TILE_LOW);      // DA05  LDA $DA21,Y  tile address low
    sta_absx(XFER_QUEUE);  // DA08  STA $0500,X
    inx();                 // DA0B  INX
    stx_zp(XFER_QUEUE_WR);  // DA0C  STX $20      publish
    ldy_abs(FLASH_SUB);    // DA0E  LDY $03DE
    iny();                 // DA11  INY
    sty_abs(FLASH_SUB);    // DA12  STY $03DE
    cpy_imm(0x08);         // DA15  CPY #$08
    BCC(L_DA21);           // DA17  BCC $DA21
    lda_imm(0xFF);         // DA19  LDA #$FF
    sta_abs(FLASH_SUB);    // DA1B  STA $03DE    wait for the next step
    inc_abs(FLASH_STEP);   // DA1E  INC $03DD
L_DA21:
    RTS();                 // DA21  RTS
}
