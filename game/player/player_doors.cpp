// Doors: Up at a door tile looks the door up in the area's door records
// (bank 3), tests the door's event, and starts the transition to a room, a
// building, out of a building, or to another stage.
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Room doors: palette numbers and the music of each (7 bytes each).
constexpr uint16_t DOOR_PALETTES = 0xE569;
constexpr uint16_t DOOR_PALETTE_MUSIC = 0xE570;
// Stage doors, by stage_index * 2 + (door_kind & 1): event code, new
// stage_index, screen to enter (12 bytes each).
constexpr uint16_t STAGE_DOOR_EVENT = 0xE5DB;
constexpr uint16_t STAGE_DOOR_STAGE = 0xE5E7;
constexpr uint16_t STAGE_DOOR_SCREEN = 0xE5F3;
// Buildings, by type 0-9: music, palette, pattern block, start position.
constexpr uint16_t BUILDING_MUSIC = 0xE5FF;
constexpr uint16_t BUILDING_PALETTE = 0xE609;
constexpr uint16_t BUILDING_CHR = 0xE613;
constexpr uint16_t BUILDING_POS = 0xE61D;

// ---------------------------------------------------------------------------
// $E526: door check. $E539 enters after the stage-door test (the event check
// and the room and building doors), $E59F at the map_area test of a building
// door (A = map_area), $E5DA is the common return.
// ---------------------------------------------------------------------------
static void body_E526(uint16_t entry) {
    switch (entry) {
    case 0xE539: goto L_E539;
    case 0xE59F: goto L_E59F;
    case 0xE5DA: goto L_E5DA;
    default: break;
    }
    lda_zp(PAD1_PRESSED);               // E526  LDA $19
    and_imm(0x08);                      // E528  AND #$08
    BEQ(L_E568);                        // E52A  BEQ $E568
    JSR(func_E7C5);                     // E52C  JSR $E7C5
    lda_zp(PROBE_RESULT);               // E52F  LDA $B7
    BEQ(L_E568);                        // E531  BEQ $E568
    lda_zp(DOOR_KIND);                  // E533  LDA $6B
    cmp_imm(0xFE);                      // E535  CMP #$FE
    BCS(L_E5B2);                        // E537  BCS $E5B2
L_E539:
    JSR(func_EB2F);                     // E539  JSR $EB2F
    lda_abs(EVENT_CODE);                // E53C  LDA $042B
    BNE(L_E568);                        // E53F  BNE $E568
    lda_zp(DOOR_KIND);                  // E541  LDA $6B
    cmp_imm(0x20);                      // E543  CMP #$20
    BCS(L_E577);                        // E545  BCS $E577
    JSR(func_DA2F);                     // E547  JSR $DA2F
    ldx_imm(0x06);                      // E54A  LDX #$06
L_E54C:
    lda_absx(DOOR_PALETTES);            // E54C  LDA $E569,X
    cmp_zp(ENTER_PALETTE);              // E54F  CMP $65
    BEQ(L_E558);                        // E551  BEQ $E558
    dex();                              // E553  DEX
    BPL_BACK(L_E54C);                   // E554  BPL $E54C
    BMI(L_E565);                        // E556  BMI $E565
L_E558:
    lda_absx(DOOR_PALETTE_MUSIC);       // E558  LDA $E570,X
    cmp_abs(MUSIC_CUR);                 // E55B  CMP $03D1
    BEQ(L_E565);                        // E55E  BEQ $E565
    sta_zp(MUSIC_REQUEST);              // E560  STA $FA
    sta_abs(MUSIC_CUR);                 // E562  STA $03D1
L_E565:
    JMP(func_DAA0);                     // E565  JMP $DAA0
L_E568:
    RTS();                              // E568  RTS
    // $E569-$E576: DOOR_PALETTES and DOOR_PALETTE_MUSIC
L_E577:
    lda_zp(ENTER_SCREEN);               // E577  LDA $64
    sta_abs(BUILDING_SCREEN);           // E579  STA $03DA
    ldx_zp(ENTER_PALETTE);              // E57C  LDX $65
    stx_zp(ENTER_SCREEN);               // E57E  STX $64
    lda_absx(BUILDING_PALETTE);         // E580  LDA $E609,X
    sta_zp(ENTER_PALETTE);              // E583  STA $65
    lda_absx(BUILDING_CHR);             // E585  LDA $E613,X
    sta_abs(BUILDING_CHR_BLOCK);        // E588  STA $03D9
    lda_absx(BUILDING_POS);             // E58B  LDA $E61D,X
    sta_abs(ENTER_POS);                 // E58E  STA $006C
    lda_abs(MUSIC_CUR);                 // E591  LDA $03D1
    sta_abs(MUSIC_SAVED);               // E594  STA $03D2
    lda_absx(BUILDING_MUSIC);           // E597  LDA $E5FF,X
    sta_abs(MUSIC_CUR);                 // E59A  STA $03D1
    lda_zp(MAP_AREA);                   // E59D  LDA $24
L_E59F:
    cmp_imm(0x04);                      // E59F  CMP #$04
    BNE(L_E5A6);                        // E5A1  BNE $E5A6
    JMP(func_EA50);                     // E5A3  JMP $EA50
L_E5A6:
    lda_zp(PLAYER_STATE);               // E5A6  LDA $A4
    and_imm(0xBF);                      // E5A8  AND #$BF
    sta_zp(PLAYER_STATE);               // E5AA  STA $A4
    JSR(func_DA2F);                     // E5AC  JSR $DA2F
    JMP(func_DAAF);                     // E5AF  JMP $DAAF
L_E5B2:
    lsr_acc();                          // E5B2  LSR A
    lda_abs(STAGE_INDEX);               // E5B3  LDA $0435
    rol_acc();                          // E5B6  ROL A
    pha();                              // E5B7  PHA
    tax();                              // E5B8  TAX
    lda_absx(STAGE_DOOR_EVENT);         // E5B9  LDA $E5DB,X
    sta_abs(EVENT_CODE);                // E5BC  STA $042B
    JSR(func_EB2F);                     // E5BF  JSR $EB2F
    pla();                              // E5C2  PLA
    tax();                              // E5C3  TAX
    lda_abs(EVENT_CODE);                // E5C4  LDA $042B
    BNE(L_E5DA);                        // E5C7  BNE $E5DA
    lda_absx(STAGE_DOOR_STAGE);         // E5C9  LDA $E5E7,X
    sta_abs(STAGE_INDEX);               // E5CC  STA $0435
    lda_absx(STAGE_DOOR_SCREEN);        // E5CF  LDA $E5F3,X
    sta_zp(ENTER_SCREEN);               // E5D2  STA $64
    JSR(func_DA2F);                     // E5D4  JSR $DA2F
    JMP(func_DADC);                     // E5D7  JMP $DADC
L_E5DA:
    RTS();                              // E5DA  RTS
}

void func_E526() { ENTER(func_E526); body_E526(0xE526); }
void func_E539() { ENTER(func_E539); body_E526(0xE539); }
void func_E59F() { ENTER(func_E59F); body_E526(0xE59F); }
void func_E5DA() { ENTER(func_E5DA); body_E526(0xE5DA); }

// ---------------------------------------------------------------------------
// $E7C5: find the door at the player: a tile of attribute 3 under x + 7 (or,
// at x & $0F = 8, the tile to its right), then its record on this screen in
// bank 3 and its destination. Inside a building it returns at once through
// $E5DA. The mapped bank is restored through $E866 (a jump, the bank still
// on the stack). Entries $E7F0 (no door) and $E802-$E821 along the search.
// ---------------------------------------------------------------------------
static void body_E7C5(uint16_t entry) {
    switch (entry) {
    case 0xE7F0: goto L_E7F0;
    case 0xE802: goto L_E802;
    case 0xE804: goto L_E804;
    case 0xE806: goto L_E806;
    case 0xE808: goto L_E808;
    case 0xE80A: goto L_E80A;
    case 0xE80C: goto L_E80C;
    case 0xE80F: goto L_E80F;
    case 0xE815: goto L_E815;
    case 0xE821: goto L_E821;
    default: break;
    }
    lda_zp(PLAYER_X);                   // E7C5  LDA $9E
    clc();                              // E7C7  CLC
    adc_imm(0x07);                      // E7C8  ADC #$07
    sta_zp(PROBE_X);                    // E7CA  STA $B5
    lda_zp(PLAYER_Y);                   // E7CC  LDA $A1
    sta_zp(PROBE_Y);                    // E7CE  STA $B6
    JSR(func_E86C);                     // E7D0  JSR $E86C
    ldy_absx(ROOM_MAP);                 // E7D3  LDY $0600,X
    JSR(func_E8C6);                     // E7D6  JSR $E8C6
    cmp_imm(0x03);                      // E7D9  CMP #$03
    BEQ(L_E7F5);                        // E7DB  BEQ $E7F5
    lda_zp(PLAYER_X);                   // E7DD  LDA $9E
    and_imm(0x0F);                      // E7DF  AND #$0F
    cmp_imm(0x08);                      // E7E1  CMP #$08
    BNE(L_E7F0);                        // E7E3  BNE $E7F0
    inx();                              // E7E5  INX
    ldy_absx(ROOM_MAP);                 // E7E6  LDY $0600,X
    JSR(func_E8C6);                     // E7E9  JSR $E8C6
    cmp_imm(0x03);                      // E7EC  CMP #$03
    BEQ(L_E7F5);                        // E7EE  BEQ $E7F5
L_E7F0:
    lda_imm(0x00);                      // E7F0  LDA #$00
    sta_zp(PROBE_RESULT);               // E7F2  STA $B7
    RTS();                              // E7F4  RTS
L_E7F5:
    lda_zp(MAP_AREA);                   // E7F5  LDA $24
    cmp_imm(0x04);                      // E7F7  CMP #$04
    BNE(L_E7FE);                        // E7F9  BNE $E7FE
    JMP(func_E5DA);                     // E7FB  JMP $E5DA
L_E7FE:
    lda_imm(0x01);                      // E7FE  LDA #$01
    sta_zp(PROBE_RESULT);               // E800  STA $B7
L_E802:
    stx_zp(DOOR_COL);                   // E802  STX $6A
L_E804:
    lda_zp(DOOR_LIST_PTR);              // E804  LDA $8D
L_E806:
    sta_zp(PTR0);                       // E806  STA $02
L_E808:
    lda_zp(DOOR_LIST_PTR + 1);          // E808  LDA $8E
L_E80A:
    sta_zp(PTR0 + 1);                   // E80A  STA $03
L_E80C:
    lda_abs(CURRENT_PRG_BANK);          // E80C  LDA $0100
L_E80F:
    pha();                              // E80F  PHA
    ldx_imm(0x03);                      // E810  LDX #$03
    JSR(func_CC1A);                     // E812  JSR $CC1A
L_E815:
    ldy_imm(0x00);                      // E815  LDY #$00
    lda_indy(PTR0);                     // E817  LDA ($02),Y
    cmp_imm(0xFF);                      // E819  CMP #$FF
    BEQ(L_E862);                        // E81B  BEQ $E862
    cmp_zp(MAP_SCREEN);                 // E81D  CMP $63
    BNE(L_E854);                        // E81F  BNE $E854
L_E821:
    iny();                              // E821  INY
    lda_indy(PTR0);                     // E822  LDA ($02),Y
    cmp_zp(DOOR_COL);                   // E824  CMP $6A
    BNE(L_E854);                        // E826  BNE $E854
    iny();                              // E828  INY
    lda_indy(PTR0);                     // E829  LDA ($02),Y
    sta_abs(DOOR_KIND);                 // E82B  STA $006B
    iny();                              // E82E  INY
    lda_indy(PTR0);                     // E82F  LDA ($02),Y
    sta_abs(ENTER_POS);                 // E831  STA $006C
    lda_zp(DOOR_KIND);                  // E834  LDA $6B
    ldx_zp(MAP_AREA);                   // E836  LDX $24
    cpx_imm(0x03);                      // E838  CPX #$03
    BNE(L_E83F);                        // E83A  BNE $E83F
    sec();                              // E83C  SEC
    sbc_imm(0x20);                      // E83D  SBC #$20
L_E83F:
    asl_acc();                          // E83F  ASL A
    asl_acc();                          // E840  ASL A
    tay();                              // E841  TAY
    lda_indy(DOOR_DEST_PTR);            // E842  LDA ($8F),Y
    sta_zp(ENTER_SCREEN);               // E844  STA $64
    iny();                              // E846  INY
    lda_indy(DOOR_DEST_PTR);            // E847  LDA ($8F),Y
    sta_zp(ENTER_PALETTE);              // E849  STA $65
    iny();                              // E84B  INY
    lda_indy(DOOR_DEST_PTR);            // E84C  LDA ($8F),Y
    sta_abs(EVENT_CODE);                // E84E  STA $042B
    JMP(func_E866);                     // E851  JMP $E866
L_E854:
    lda_zp(PTR0);                       // E854  LDA $02
    clc();                              // E856  CLC
    adc_imm(0x04);                      // E857  ADC #$04
    sta_zp(PTR0);                       // E859  STA $02
    BCC_BACK_ENTRY(entry <= 0xE815, L_E815, 0xE815);  // E85B  BCC $E815
    inc_zp(PTR0 + 1);                   // E85D  INC $03
    if (entry <= 0xE815) JMP_LOCAL(L_E815);  // E85F  JMP $E815
    JMP_ADDR(0xE815);
L_E862:
    lda_imm(0x00);                      // E862  LDA #$00
    sta_zp(PROBE_RESULT);               // E864  STA $B7
    // runs on into restore_bank ($E866):
    pla();                              // E866  PLA
    tax();                              // E867  TAX
    JSR(func_CC1A);                     // E868  JSR $CC1A
    RTS();                              // E86B  RTS
}

void func_E7C5() { ENTER(func_E7C5); body_E7C5(0xE7C5); }
void func_E7F0() { ENTER(func_E7F0); body_E7C5(0xE7F0); }
void func_E802() { ENTER(func_E802); body_E7C5(0xE802); }
void func_E804() { ENTER(func_E804); body_E7C5(0xE804); }
void func_E806() { ENTER(func_E806); body_E7C5(0xE806); }
void func_E808() { ENTER(func_E808); body_E7C5(0xE808); }
void func_E80A() { ENTER(func_E80A); body_E7C5(0xE80A); }
void func_E80C() { ENTER(func_E80C); body_E7C5(0xE80C); }
void func_E80F() { ENTER(func_E80F); body_E7C5(0xE80F); }
void func_E815() { ENTER(func_E815); body_E7C5(0xE815); }
void func_E821() { ENTER(func_E821); body_E7C5(0xE821); }
