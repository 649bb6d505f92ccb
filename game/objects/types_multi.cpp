// Object type code: the object made of a body and three parts stacked
// above it. The parts' positions live in multipart_state ($0379-$037B x,
// $037C-$037E y; part 1 lowest), so only one such object is in play.
//
// Bank 14: $99EF the tile left behind, by map_area; $9A91 the byte of
// multipart_state (1-based) that each of the handler's eight phases moves.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t LEFT_TILE_BY_AREA = 0x99EF;
constexpr uint16_t PART_STEP_TABLE = 0x9A91;
}  // namespace

// $9917: set-up: the parts 16, 32 and 48 px above the body; size, timers and state cleared.
void func_9917_b14() {
    ENTER(func_9917_b14);
    lda_imm(0x00);                       // 9917  LDA #$00
    sta_absx(OBJ_SIZE);                  // 9919  STA $0304,X
    sec();                               // 991C  SEC
    lda_zpx(OBJ_Y);                      // 991D  LDA $C2,X
    sbc_imm(0x10);                       // 991F  SBC #$10
    sta_abs(MULTIPART_STATE + 3);        // 9921  STA $037C
    sbc_imm(0x10);                       // 9924  SBC #$10
    sta_abs(MULTIPART_STATE + 4);        // 9926  STA $037D
    sbc_imm(0x10);                       // 9929  SBC #$10
    sta_abs(MULTIPART_STATE + 5);        // 992B  STA $037E
    lda_zpx(OBJ_X);                      // 992E  LDA $BA,X
    sta_abs(MULTIPART_STATE);            // 9930  STA $0379
    sta_abs(MULTIPART_STATE + 1);        // 9933  STA $037A
    sta_abs(MULTIPART_STATE + 2);        // 9936  STA $037B
    lda_imm(0x00);                       // 9939  LDA #$00
    sta_absx(OBJ_TIMER1);                // 993B  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 993E  STA $02F4,X
    sta_absx(OBJ_STATE);                 // 9941  STA $02E4,X
    RTS();                               // 9944  RTS
}

// $99A5: the body's map cell (A = obj_x >> 1 from the caller), then the tile.
void func_99A5_b14() {
    ENTER(func_99A5_b14);
    lsr_acc();                           // 99A5  LSR A
    lsr_acc();                           // 99A6  LSR A
    lsr_acc();                           // 99A7  LSR A
    sta_zp(TMP0);                        // 99A8  STA $00
    lda_zpx(OBJ_Y);                      // 99AA  LDA $C2,X
    and_imm(0xF0);                       // 99AC  AND #$F0
    ora_zp(TMP0);                        // 99AE  ORA $00
    sta_abs(MAP_CHANGE + 1);             // 99B0  STA $03CF
    JMP_ADDR(0x99D1);                    // 99B3  JMP $99D1
}

// $99D1: end-step tail: leave the area's tile at the cell, count obj_timer3, free the slot at $40.
void func_99D1_b14() {
    ENTER(func_99D1_b14);
    ldy_zp(MAP_AREA);                    // 99D1  LDY $24
    lda_absy(LEFT_TILE_BY_AREA);         // 99D3  LDA $99EF,Y
    sta_abs(MAP_CHANGE);                 // 99D6  STA $03CE
    JSR(func_D7B0);                      // 99D9  JSR $D7B0
    ldx_abs(CUR_SLOT);                   // 99DC  LDX $0378
    inc_absx(OBJ_TIMER3);                // 99DF  INC $02FC,X
    lda_absx(OBJ_TIMER3);                // 99E2  LDA $02FC,X
    and_imm(0xC0);                       // 99E5  AND #$C0
    BEQ(L_99EE);                         // 99E7  BEQ $99EE
    lda_imm(0xFF);                       // 99E9  LDA #$FF
    sta_absx(OBJ_TYPE);                  // 99EB  STA $02CC,X
L_99EE:
    RTS();                               // 99EE  RTS
}

// $9A56: the last byte of the state table, one byte before the handler. No
// jump arrives here; the dispatcher's case runs the table byte as an RTS
// (the table byte executes as a return).
void func_9A56_b14() {
    ENTER(func_9A56_b14);
    RTS();                               // 9A56  RTS
}

// $9A57: state handler: one part coordinate a frame for 64 frames, then the next state; $9A79 its return.
static void body_9A57(uint16_t entry) {
    switch (entry) {
    case 0x9A79: goto L_9A79;
    default: break;
    }
    JSR_ADDR(0x9A87);                    // 9A57  JSR $9A87
    ldx_absy(PART_STEP_TABLE);           // 9A5A  LDX $9A91,Y
    dex();                               // 9A5D  DEX
    inc_absx(MULTIPART_STATE);           // 9A5E  INC $0379,X
    ldx_abs(CUR_SLOT);                   // 9A61  LDX $0378
    inc_absx(OBJ_TIMER1);                // 9A64  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9A67  LDA $02EC,X
    cmp_imm(0x40);                       // 9A6A  CMP #$40
    BCC(L_9A79);                         // 9A6C  BCC $9A79
    inc_absx(OBJ_STATE);                 // 9A6E  INC $02E4,X
    lda_imm(0x00);                       // 9A71  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9A73  STA $02EC,X
    JMP_ADDR(0x9AA1);                    // 9A76  JMP $9AA1
L_9A79:
    RTS();                               // 9A79  RTS
}

void func_9A57_b14() { ENTER(func_9A57_b14); body_9A57(0x9A57); }
void func_9A79_b14() { ENTER(func_9A79_b14); body_9A57(0x9A79); }

// $9A87: Y = the handler's phase, (obj_timer1 >> 3) & 7.
void func_9A87_b14() {
    ENTER(func_9A87_b14);
    lda_absx(OBJ_TIMER1);                // 9A87  LDA $02EC,X
    lsr_acc();                           // 9A8A  LSR A
    lsr_acc();                           // 9A8B  LSR A
    lsr_acc();                           // 9A8C  LSR A
    and_imm(0x07);                       // 9A8D  AND #$07
    tay();                               // 9A8F  TAY
    RTS();                               // 9A90  RTS
    // table $9A91: 8 bytes
}

// $9AA1: proximity: near (timer2 1, timer3 0, timer1 8) when the player is within 63 px.
void func_9AA1_b14() {
    ENTER(func_9AA1_b14);
    lda_zpx(OBJ_X);                      // 9AA1  LDA $BA,X
    sec();                               // 9AA3  SEC
    sbc_zp(PLAYER_X);                    // 9AA4  SBC $9E
    BCS(L_9AAC);                         // 9AA6  BCS $9AAC
    eor_imm(0xFF);                       // 9AA8  EOR #$FF
    adc_imm(0x01);                       // 9AAA  ADC #$01      the carry is clear here
L_9AAC:
    cmp_imm(0x40);                       // 9AAC  CMP #$40
    BCS(L_9AC0);                         // 9AAE  BCS $9AC0
    lda_imm(0x01);                       // 9AB0  LDA #$01
    sta_absx(OBJ_TIMER2);                // 9AB2  STA $02F4,X
    lda_imm(0x00);                       // 9AB5  LDA #$00
    sta_absx(OBJ_TIMER3);                // 9AB7  STA $02FC,X
    lda_imm(0x08);                       // 9ABA  LDA #$08
    sta_absx(OBJ_TIMER1);                // 9ABC  STA $02EC,X
    RTS();                               // 9ABF  RTS
L_9AC0:
    lda_imm(0x00);                       // 9AC0  LDA #$00
    sta_absx(OBJ_TIMER2);                // 9AC2  STA $02F4,X
    RTS();                               // 9AC5  RTS
}

// $9ADB: the return byte before $9ADC.
void func_9ADB_b14() {
    ENTER(func_9ADB_b14);
    RTS();                               // 9ADB  RTS
}

// $9ADC: draw: the body and the two lower parts with frame 4, the top part by obj_timer2.
void func_9ADC_b14() {
    ENTER(func_9ADC_b14);
    JSR_ADDR(0x8C82);                    // 9ADC  JSR $8C82
    lda_imm(0x04);                       // 9ADF  LDA #$04
    JSR_ADDR(0x8C8E);                    // 9AE1  JSR $8C8E
    ldx_abs(CUR_SLOT);                   // 9AE4  LDX $0378
    lda_abs(MULTIPART_STATE);            // 9AE7  LDA $0379
    sta_zp(SPRITE_X);                    // 9AEA  STA $27
    lda_abs(MULTIPART_STATE + 3);        // 9AEC  LDA $037C
    sta_zp(SPRITE_Y);                    // 9AEF  STA $28
    lda_absx(OBJ_ATTR);                  // 9AF1  LDA $032C,X
    sta_zp(SPRITE_ATTR_ADD);             // 9AF4  STA $33
    lda_imm(0x04);                       // 9AF6  LDA #$04
    JSR_ADDR(0x8C8E);                    // 9AF8  JSR $8C8E
    ldx_abs(CUR_SLOT);                   // 9AFB  LDX $0378
    lda_abs(MULTIPART_STATE + 1);        // 9AFE  LDA $037A
    sta_zp(SPRITE_X);                    // 9B01  STA $27
    lda_abs(MULTIPART_STATE + 4);        // 9B03  LDA $037D
    sta_zp(SPRITE_Y);                    // 9B06  STA $28
    lda_absx(OBJ_ATTR);                  // 9B08  LDA $032C,X
    sta_zp(SPRITE_ATTR_ADD);             // 9B0B  STA $33
    lda_imm(0x04);                       // 9B0D  LDA #$04
    JSR_ADDR(0x8C8E);                    // 9B0F  JSR $8C8E
    ldx_abs(CUR_SLOT);                   // 9B12  LDX $0378
    lda_abs(MULTIPART_STATE + 2);        // 9B15  LDA $037B
    sta_zp(SPRITE_X);                    // 9B18  STA $27
    lda_abs(MULTIPART_STATE + 5);        // 9B1A  LDA $037E
    sta_zp(SPRITE_Y);                    // 9B1D  STA $28
    lda_absx(OBJ_ATTR);                  // 9B1F  LDA $032C,X
    sta_zp(SPRITE_ATTR_ADD);             // 9B22  STA $33
    ldy_imm(0x02);                       // 9B24  LDY #$02
    lda_absx(OBJ_TIMER2);                // 9B26  LDA $02F4,X
    BEQ(L_9B2D);                         // 9B29  BEQ $9B2D
    ldy_imm(0x00);                       // 9B2B  LDY #$00
L_9B2D:
    lda_abs(OBJ_FRAME_COUNTER);          // 9B2D  LDA $0383
    and_imm(0x08);                       // 9B30  AND #$08
    BEQ(L_9B35);                         // 9B32  BEQ $9B35
    iny();                               // 9B34  INY
L_9B35:
    tya();                               // 9B35  TYA
    JMP_ADDR(0x8C8E);                    // 9B36  JMP $8C8E
}
