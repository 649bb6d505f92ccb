// Exit tiles: with both upper corners of the player on exit attributes the
// player leaves the room, through the area's room-exit list (attributes 9
// and $0A) or area-exit list ($0C and $0D; out of the building inside one).
// Also the way out of a building, shared with the doors.
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Word per area (index 2 * map_area): the room-exit list (4-byte records)
// and the area-exit list (5-byte records); $FF ends a list.
constexpr uint16_t ROOM_EXIT_LISTS = 0xEA37;
constexpr uint16_t AREA_EXIT_LISTS = 0xEA9C;

// ---------------------------------------------------------------------------
// $E9C0: the exit check. $E9D0 enters at the branch after the first compare
// with 9; $EA11, $EA13 and $EA19 along the room-exit search; $EA85 in a
// matched area-exit record (A = the screen to enter).
// ---------------------------------------------------------------------------
static void body_E9C0(uint16_t entry) {
    switch (entry) {
    case 0xE9D0: goto L_E9D0;
    case 0xEA11: goto L_EA11;
    case 0xEA13: goto L_EA13;
    case 0xEA19: goto L_EA19;
    case 0xEA85: goto L_EA85;
    default: break;
    }
    lda_zp(PLAYER_Y);                   // E9C0  LDA $A1
    sta_zp(PROBE_Y);                    // E9C2  STA $B6
    lda_zp(PLAYER_X);                   // E9C4  LDA $9E
    sta_zp(PROBE_X);                    // E9C6  STA $B5
    JSR(func_E86C);                     // E9C8  JSR $E86C
    JSR(func_E8C3);                     // E9CB  JSR $E8C3
    cmp_imm(0x09);                      // E9CE  CMP #$09
L_E9D0:
    BEQ(L_E9DE);                        // E9D0  BEQ $E9DE
    cmp_imm(0x0A);                      // E9D2  CMP #$0A
    BEQ(L_E9DE);                        // E9D4  BEQ $E9DE
    cmp_imm(0x0D);                      // E9D6  CMP #$0D
    BEQ(L_E9DE);                        // E9D8  BEQ $E9DE
    cmp_imm(0x0C);                      // E9DA  CMP #$0C
    BNE(L_EA36);                        // E9DC  BNE $EA36
L_E9DE:
    lda_zp(PLAYER_X);                   // E9DE  LDA $9E
    clc();                              // E9E0  CLC
    adc_imm(0x0F);                      // E9E1  ADC #$0F
    sta_zp(PROBE_X);                    // E9E3  STA $B5
    JSR(func_E86C);                     // E9E5  JSR $E86C
    JSR(func_E8C3);                     // E9E8  JSR $E8C3
    cmp_imm(0x09);                      // E9EB  CMP #$09
    BEQ(L_EA03);                        // E9ED  BEQ $EA03
    cmp_imm(0x0A);                      // E9EF  CMP #$0A
    BEQ(L_EA03);                        // E9F1  BEQ $EA03
    cmp_imm(0x0D);                      // E9F3  CMP #$0D
    BEQ(L_E9FB);                        // E9F5  BEQ $E9FB
    cmp_imm(0x0C);                      // E9F7  CMP #$0C
    BNE(L_EA36);                        // E9F9  BNE $EA36
L_E9FB:
    lda_zp(MAP_AREA);                   // E9FB  LDA $24
    cmp_imm(0x04);                      // E9FD  CMP #$04
    BEQ_OUT(0xEA50);                    // E9FF  BEQ $EA50
    BNE(L_EA5F);                        // EA01  BNE $EA5F
L_EA03:
    lda_zp(MAP_AREA);                   // EA03  LDA $24
    asl_acc();                          // EA05  ASL A
    tax();                              // EA06  TAX
    lda_absx(ROOM_EXIT_LISTS);          // EA07  LDA $EA37,X
    sta_zp(PTR0);                       // EA0A  STA $02
    lda_absx(ROOM_EXIT_LISTS + 1);      // EA0C  LDA $EA38,X
    sta_zp(PTR0 + 1);                   // EA0F  STA $03
L_EA11:
    ldy_imm(0x00);                      // EA11  LDY #$00
L_EA13:
    lda_indy(PTR0);                     // EA13  LDA ($02),Y
    cmp_imm(0xFF);                      // EA15  CMP #$FF
    BEQ(L_EA36);                        // EA17  BEQ $EA36
L_EA19:
    cmp_zp(MAP_SCREEN);                 // EA19  CMP $63
    BEQ(L_EA24);                        // EA1B  BEQ $EA24
    iny();                              // EA1D  INY
    iny();                              // EA1E  INY
    iny();                              // EA1F  INY
    iny();                              // EA20  INY
    if (entry <= 0xEA13) JMP_LOCAL(L_EA13);  // EA21  JMP $EA13
    JMP_ADDR(0xEA13);
L_EA24:
    iny();                              // EA24  INY
    lda_indy(PTR0);                     // EA25  LDA ($02),Y
    sta_zp(ENTER_SCREEN);               // EA27  STA $64
    iny();                              // EA29  INY
    lda_indy(PTR0);                     // EA2A  LDA ($02),Y
    sta_zp(ENTER_POS);                  // EA2C  STA $6C
    iny();                              // EA2E  INY
    lda_indy(PTR0);                     // EA2F  LDA ($02),Y
    sta_zp(ENTER_PALETTE);              // EA31  STA $65
    JMP(func_DAA0);                     // EA33  JMP $DAA0
L_EA36:
    RTS();                              // EA36  RTS
    // table $EA37: 25 bytes (ROOM_EXIT_LISTS and the lists)
    // code $EA50: 15 bytes of func_EA50 (exit_building)
L_EA5F:
    asl_acc();                          // EA5F  ASL A
    tax();                              // EA60  TAX
    lda_absx(AREA_EXIT_LISTS);          // EA61  LDA $EA9C,X
    sta_abs(PTR0);                      // EA64  STA $0002
    lda_absx(AREA_EXIT_LISTS + 1);      // EA67  LDA $EA9D,X
    sta_abs(PTR0 + 1);                  // EA6A  STA $0003
    ldy_imm(0x00);                      // EA6D  LDY #$00
L_EA6F:
    lda_indy(PTR0);                     // EA6F  LDA ($02),Y
    cmp_imm(0xFF);                      // EA71  CMP #$FF
    BEQ_BACK(L_EA36);                   // EA73  BEQ $EA36
    cmp_abs(MAP_SCREEN);                // EA75  CMP $0063
    BEQ(L_EA7D);                        // EA78  BEQ $EA7D
    JMP_LOCAL(L_EA94);                  // EA7A  JMP $EA94
L_EA7D:
    iny();                              // EA7D  INY
    lda_indy(PTR0);                     // EA7E  LDA ($02),Y
    sta_zp(MAP_AREA);                   // EA80  STA $24
    iny();                              // EA82  INY
    lda_indy(PTR0);                     // EA83  LDA ($02),Y
L_EA85:
    sta_zp(ENTER_SCREEN);               // EA85  STA $64
    iny();                              // EA87  INY
    lda_indy(PTR0);                     // EA88  LDA ($02),Y
    sta_zp(ENTER_POS);                  // EA8A  STA $6C
    iny();                              // EA8C  INY
    lda_indy(PTR0);                     // EA8D  LDA ($02),Y
    sta_zp(ENTER_PALETTE);              // EA8F  STA $65
    JMP(func_DACD);                     // EA91  JMP $DACD
L_EA94:
    tya();                              // EA94  TYA
    clc();                              // EA95  CLC
    adc_imm(0x05);                      // EA96  ADC #$05
    tay();                              // EA98  TAY
    BCC_BACK(L_EA6F);                   // EA99  BCC $EA6F
    RTS();                              // EA9B  RTS
}

void func_E9C0() { ENTER(func_E9C0); body_E9C0(0xE9C0); }
void func_E9D0() { ENTER(func_E9D0); body_E9C0(0xE9D0); }
void func_EA11() { ENTER(func_EA11); body_E9C0(0xEA11); }
void func_EA13() { ENTER(func_EA13); body_E9C0(0xEA13); }
void func_EA19() { ENTER(func_EA19); body_E9C0(0xEA19); }
void func_EA85() { ENTER(func_EA85); body_E9C0(0xEA85); }

// $EA50: out of the building: facing right, the area's music again, then
// the transition back to the saved return point.
void func_EA50() {
    ENTER(func_EA50);
    lda_zp(PLAYER_STATE);               // EA50  LDA $A4
    ora_imm(0x40);                      // EA52  ORA #$40
    sta_zp(PLAYER_STATE);               // EA54  STA $A4
    lda_abs(MUSIC_SAVED);               // EA56  LDA $03D2
    sta_abs(MUSIC_CUR);                 // EA59  STA $03D1
    JMP(func_DABE);                     // EA5C  JMP $DABE
}
