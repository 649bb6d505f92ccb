// Item use and meter refills ($C478-$C5C7 less the timer, $C5C8, $C616,
// $C8DC).
//
// $C478 runs once per main-loop pass: with the player on the ground, Down
// held and B newly pressed it jumps through the item table at $C49D (17
// words of action address - 1) by sel_item. The actions open with an event
// script, clear the selection and its status-bar icon and play sound 26:
// $C533 refills life, $C579 starts effect timer 3, $C5C8 halves life for
// the freeze of effect timer 4, $C616 breaks the block in front of the
// player. $C4CA is the revive sequence that the damage routine runs when
// life runs out with the revive flag set.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "game/far_call.h"
#include "runtime/translate.h"

// Bank 15 tables.
constexpr uint16_t ITEM_ACTIONS = 0xC49D;      // action - 1 by 2 x sel_item
constexpr uint16_t TIMER3_STARTS = 0xC599;     // by title_index >> 2
constexpr uint16_t PROBE_OFFSETS = 0xC68D;     // x offset: facing left, right
constexpr uint16_t BREAKABLE_TILES = 0xC68F;   // four tiles by map_area x 4

constexpr uint16_t LIFE_WHOLE = PLAYER_LIFE;
constexpr uint16_t LIFE_FRAC = PLAYER_LIFE + 1;
constexpr uint16_t ICON_TILES = 0x13C0;        // pattern memory of the item icon

// ---------------------------------------------------------------------------
// $C478: item use. The early exits branch to the RTS at $C49C, which as a
// plain return is the entry $C49C. Entries $C47E, $C48E (A = selection),
// $C48F (A = table offset), $C49B (the last push and the jump), $C49C.
// ---------------------------------------------------------------------------
static void body_C478(uint16_t entry) {
    switch (entry) {
    case 0xC47E: goto L_C47E;
    case 0xC48E: goto L_C48E;
    case 0xC48F: goto L_C48F;
    case 0xC49B: goto L_C49B;
    case 0xC49C: goto L_C49C;
    default: break;
    }
    lda_zp(PLAYER_STATE);          // C478  LDA $A4
    and_imm(0x05);                 // C47A  AND #$05     in the air or landing
    BNE_OUT(0xC49C);               // C47C  BNE $C49C
L_C47E:
    lda_zp(PAD1_HELD);             // C47E  LDA $16
    and_imm(0x04);                 // C480  AND #$04     Down
    BEQ_OUT(0xC49C);               // C482  BEQ $C49C
    lda_abs(PAD1_PRESSED);         // C484  LDA $0019
    and_imm(0x40);                 // C487  AND #$40     B
    BEQ_OUT(0xC49C);               // C489  BEQ $C49C
    lda_abs(SEL_ITEM);             // C48B  LDA $03C1
L_C48E:
    asl_acc();                     // C48E  ASL A
L_C48F:
    tay();                         // C48F  TAY
    cpy_imm(0x22);                 // C490  CPY #$22
    BCS_OUT(0xC49C);               // C492  BCS $C49C
    lda_absy(ITEM_ACTIONS + 1);    // C494  LDA $C49E,Y
    pha();                         // C497  PHA
    lda_absy(ITEM_ACTIONS);        // C498  LDA $C49D,Y
L_C49B:
    pha();                         // C49B  PHA
L_C49C:
    if (entry == 0xC49C) RTS();    // C49C  RTS          entered here: a plain return
    RTS_TABLE();                   //                    else the action at word + 1
}

void func_C478() { ENTER(func_C478); body_C478(0xC478); }
void func_C47E() { ENTER(func_C47E); body_C478(0xC47E); }
void func_C48E() { ENTER(func_C48E); body_C478(0xC48E); }
void func_C48F() { ENTER(func_C48F); body_C478(0xC48F); }
void func_C49B() { ENTER(func_C49B); body_C478(0xC49B); }
void func_C49C() { ENTER(func_C49C); body_C478(0xC49C); }

// $C4BF: no item selected, icon cleared; A kept. $C4C0 skips the PHA, so
// its PLA takes the next byte of the stack page.
static void body_C4BF(uint16_t entry) {
    if (entry == 0xC4C0) goto L_C4C0;
    pha();                         // C4BF  PHA
L_C4C0:
    lda_imm(0xFF);                 // C4C0  LDA #$FF
    sta_abs(SEL_ITEM);             // C4C2  STA $03C1
    JSR(func_C8DC);                // C4C5  JSR $C8DC    clear the icon
    pla();                         // C4C8  PLA
    RTS();                         // C4C9  RTS
}

void func_C4BF() { ENTER(func_C4BF); body_C4BF(0xC4BF); }
void func_C4C0() { ENTER(func_C4C0); body_C4BF(0xC4C0); }

// ---------------------------------------------------------------------------
// $C4CA: the revive sequence: the revive flag is used up, script $85, then
// life + 4 and magic + 4 in 4-frame steps (the objects drawn, not moved)
// until each meter reaches 80; the magic loop runs at least one step.
// Entries $C4DA, $C502 (A = life), $C506, $C50B, $C51F, $C522, $C532.
// ---------------------------------------------------------------------------
static void body_C4CA(uint16_t entry) {
    switch (entry) {
    case 0xC4DA: goto L_C4DA;
    case 0xC502: goto L_C502;
    case 0xC506: goto L_C506;
    case 0xC50B: goto L_C50B;
    case 0xC51F: goto L_C51F;
    case 0xC522: goto L_C522;
    case 0xC532: goto L_C532;
    default: break;
    }
    lda_abs(EVENT_FLAGS);          // C4CA  LDA $042C
    and_imm(0xF7);                 // C4CD  AND #$F7
    sta_abs(EVENT_FLAGS);          // C4CF  STA $042C
    lda_imm(0x85);                 // C4D2  LDA #$85
    FAR_CALL(12, func_8242_b12);   // C4D4  JSR $F859 .db 12 .dw $8241  script
L_C4DA:
    lda_imm(0x13);                 // C4DA  LDA #$13
    JSR(func_D0E4);                // C4DC  JSR $D0E4    tick sound
    lda_imm(0x04);                 // C4DF  LDA #$04
    JSR(func_C07B);                // C4E1  JSR $C07B    life + 4
    JSR(func_DC46);                // C4E4  JSR $DC46    objects drawn
    JSR(func_CA25);                // C4E7  JSR $CA25
    JSR(func_CBA8);                // C4EA  JSR $CBA8
    JSR(func_CA25);                // C4ED  JSR $CA25
    JSR(func_CBA8);                // C4F0  JSR $CBA8
    JSR(func_CA25);                // C4F3  JSR $CA25
    JSR(func_CBA8);                // C4F6  JSR $CBA8
    JSR(func_CA25);                // C4F9  JSR $CA25
    JSR(func_CBA8);                // C4FC  JSR $CBA8
    lda_abs(LIFE_WHOLE);           // C4FF  LDA $0431
L_C502:
    cmp_imm(0x50);                 // C502  CMP #$50
    BCC_BACK_ENTRY(entry <= 0xC4DA, L_C4DA, 0xC4DA);  // C504  BCC $C4DA
L_C506:
    lda_imm(0x13);                 // C506  LDA #$13
    JSR(func_D0E4);                // C508  JSR $D0E4
L_C50B:
    lda_imm(0x04);                 // C50B  LDA #$04
    JSR(func_C0D9);                // C50D  JSR $C0D9    magic + 4
    JSR(func_DC46);                // C510  JSR $DC46
    JSR(func_CA25);                // C513  JSR $CA25
    JSR(func_CBA8);                // C516  JSR $CBA8
    JSR(func_CA25);                // C519  JSR $CA25
    JSR(func_CBA8);                // C51C  JSR $CBA8
L_C51F:
    JSR(func_CA25);                // C51F  JSR $CA25
L_C522:
    JSR(func_CBA8);                // C522  JSR $CBA8
    JSR(func_CA25);                // C525  JSR $CA25
    JSR(func_CBA8);                // C528  JSR $CBA8
    lda_abs(MAGIC_POINTS);         // C52B  LDA $039A
    cmp_imm(0x50);                 // C52E  CMP #$50
    BCC_BACK_ENTRY(entry <= 0xC506, L_C506, 0xC506);  // C530  BCC $C506
L_C532:
    RTS();                         // C532  RTS
}

void func_C4CA() { ENTER(func_C4CA); body_C4CA(0xC4CA); }
void func_C4DA() { ENTER(func_C4DA); body_C4CA(0xC4DA); }
void func_C502() { ENTER(func_C502); body_C4CA(0xC502); }
void func_C506() { ENTER(func_C506); body_C4CA(0xC506); }
void func_C50B() { ENTER(func_C50B); body_C4CA(0xC50B); }
void func_C51F() { ENTER(func_C51F); body_C4CA(0xC51F); }
void func_C522() { ENTER(func_C522); body_C4CA(0xC522); }
void func_C532() { ENTER(func_C532); body_C4CA(0xC532); }

// ---------------------------------------------------------------------------
// $C533: item 16, life refill: script $80, then life + 2 every 4 frames with
// the tick sound until 80 (at most 80 steps). Entries $C545 (X = steps
// left), $C546 (A = steps left), $C54C, $C55A, $C578.
// ---------------------------------------------------------------------------
static void body_C533(uint16_t entry) {
    switch (entry) {
    case 0xC545: goto L_C545;
    case 0xC546: goto L_C546;
    case 0xC54C: goto L_C54C;
    case 0xC55A: goto L_C55A;
    case 0xC578: goto L_C578;
    default: break;
    }
    lda_imm(0x80);                 // C533  LDA #$80
    FAR_CALL(12, func_8242_b12);   // C535  JSR $F859 .db 12 .dw $8241  script
    JSR(func_C4BF);                // C53B  JSR $C4BF    selection and icon cleared
    lda_imm(0x1A);                 // C53E  LDA #$1A
    JSR(func_D0E4);                // C540  JSR $D0E4
    ldx_imm(0x50);                 // C543  LDX #$50
L_C545:
    txa();                         // C545  TXA
L_C546:
    pha();                         // C546  PHA
    lda_imm(0x13);                 // C547  LDA #$13
    JSR(func_D0E4);                // C549  JSR $D0E4    tick sound
L_C54C:
    lda_imm(0x02);                 // C54C  LDA #$02
    JSR(func_C07B);                // C54E  JSR $C07B    life + 2
    JSR(func_DC46);                // C551  JSR $DC46
    JSR(func_CA25);                // C554  JSR $CA25
    JSR(func_CBA8);                // C557  JSR $CBA8
L_C55A:
    JSR(func_CA25);                // C55A  JSR $CA25
    JSR(func_CBA8);                // C55D  JSR $CBA8
    JSR(func_CA25);                // C560  JSR $CA25
    JSR(func_CBA8);                // C563  JSR $CBA8
    JSR(func_CA25);                // C566  JSR $CA25
    JSR(func_CBA8);                // C569  JSR $CBA8
    pla();                         // C56C  PLA
    tax();                         // C56D  TAX
    lda_abs(LIFE_WHOLE);           // C56E  LDA $0431
    cmp_imm(0x50);                 // C571  CMP #$50
    BCS(L_C578);                   // C573  BCS $C578    full
    dex();                         // C575  DEX
    BNE_BACK_ENTRY(entry <= 0xC545, L_C545, 0xC545);  // C576  BNE $C545
L_C578:
    RTS();                         // C578  RTS
}

void func_C533() { ENTER(func_C533); body_C533(0xC533); }
void func_C545() { ENTER(func_C545); body_C533(0xC545); }
void func_C546() { ENTER(func_C546); body_C533(0xC546); }
void func_C54C() { ENTER(func_C54C); body_C533(0xC54C); }
void func_C55A() { ENTER(func_C55A); body_C533(0xC55A); }
void func_C578() { ENTER(func_C578); body_C533(0xC578); }

// $C579: item 15: script $83, effect timer 3 from the table by the title
// (title_index >> 2), shown at $2058.
void func_C579() {
    ENTER(func_C579);
    lda_imm(0x83);                 // C579  LDA #$83
    FAR_CALL(12, func_8242_b12);   // C57B  JSR $F859 .db 12 .dw $8241  script
    JSR(func_C4BF);                // C581  JSR $C4BF
    lda_imm(0x1A);                 // C584  LDA #$1A
    JSR(func_D0E4);                // C586  JSR $D0E4
    lda_abs(TITLE_INDEX);          // C589  LDA $0437
    lsr_acc();                     // C58C  LSR A
    lsr_acc();                     // C58D  LSR A
    tax();                         // C58E  TAX
    lda_absx(TIMER3_STARTS);       // C58F  LDA $C599,X
    sta_abs(EFFECT_TIMER3);        // C592  STA $0429
    JSR(func_F990);                // C595  JSR $F990    two digits at $2058
    RTS();                         // C598  RTS
}

// $C5C8: item 13: script $82, life (whole and fraction) halved, effect
// timer 4 = 15 with song 11.
void func_C5C8() {
    ENTER(func_C5C8);
    lda_imm(0x82);                 // C5C8  LDA #$82
    FAR_CALL(12, func_8242_b12);   // C5CA  JSR $F859 .db 12 .dw $8241  script
    JSR(func_C4BF);                // C5D0  JSR $C4BF
    lda_imm(0x1A);                 // C5D3  LDA #$1A
    JSR(func_D0E4);                // C5D5  JSR $D0E4
    lsr_abs(LIFE_WHOLE);           // C5D8  LSR $0431
    ror_abs(LIFE_FRAC);            // C5DB  ROR $0432
    JSR(func_C0BD);                // C5DE  JSR $C0BD    life meter
    lda_imm(0x0F);                 // C5E1  LDA #$0F
    sta_abs(EFFECT_TIMER4);        // C5E3  STA $042A
    lda_imm(0x0B);                 // C5E6  LDA #$0B
    sta_zp(MUSIC_REQUEST);         // C5E8  STA $FA
    RTS();                         // C5EA  RTS
}

// ---------------------------------------------------------------------------
// $C616: item 9: when the block in front of the player (probe x below $F0)
// is the area's breakable tile, script $81, then that block and the one
// below take the area's four tiles in turn, 4 frames apart. Entries $C61F
// (Y = side), $C621 (A = x), $C642, $C643, $C644 (the pulls then take what
// these entries did not push), $C658 (the step loop).
// ---------------------------------------------------------------------------
static void body_C616(uint16_t entry) {
    switch (entry) {
    case 0xC61F: goto L_C61F;
    case 0xC621: goto L_C621;
    case 0xC642: goto L_C642;
    case 0xC643: goto L_C643;
    case 0xC644: goto L_C644;
    case 0xC658: goto L_C658;
    default: break;
    }
    ldy_imm(0x00);                 // C616  LDY #$00
    lda_zp(PLAYER_STATE);          // C618  LDA $A4
    and_imm(0x40);                 // C61A  AND #$40     facing right
    BEQ(L_C61F);                   // C61C  BEQ $C61F
    iny();                         // C61E  INY
L_C61F:
    lda_zp(PLAYER_X);              // C61F  LDA $9E
L_C621:
    clc();                         // C621  CLC
    adc_absy(PROBE_OFFSETS);       // C622  ADC $C68D,Y
    cmp_imm(0xF0);                 // C625  CMP #$F0
    BCC(L_C62A);                   // C627  BCC $C62A
L_C629:
    RTS();                         // C629  RTS
L_C62A:
    sta_zp(PROBE_X);               // C62A  STA $B5
    lda_zp(PLAYER_Y);              // C62C  LDA $A1
    sta_zp(PROBE_Y);               // C62E  STA $B6
    JSR(func_E86C);                // C630  JSR $E86C    X = room_map index
    lda_zp(MAP_AREA);              // C633  LDA $24
    asl_acc();                     // C635  ASL A
    asl_acc();                     // C636  ASL A
    tay();                         // C637  TAY
    lda_absx(ROOM_MAP);            // C638  LDA $0600,X
    cmp_absy(BREAKABLE_TILES);     // C63B  CMP $C68F,Y
    BNE_BACK(L_C629);              // C63E  BNE $C629    not breakable
    txa();                         // C640  TXA
    pha();                         // C641  PHA
L_C642:
    tya();                         // C642  TYA
L_C643:
    pha();                         // C643  PHA
L_C644:
    lda_imm(0x81);                 // C644  LDA #$81
    FAR_CALL(12, func_8242_b12);   // C646  JSR $F859 .db 12 .dw $8241  script
    JSR(func_C4BF);                // C64C  JSR $C4BF
    lda_imm(0x1A);                 // C64F  LDA #$1A
    JSR(func_D0E4);                // C651  JSR $D0E4
    pla();                         // C654  PLA
    tay();                         // C655  TAY
    pla();                         // C656  PLA
    tax();                         // C657  TAX
L_C658:
    JSR(func_CA25);                // C658  JSR $CA25
    JSR(func_CA25);                // C65B  JSR $CA25
    JSR(func_CA25);                // C65E  JSR $CA25
    JSR(func_CA25);                // C661  JSR $CA25
    tya();                         // C664  TYA
    pha();                         // C665  PHA
    txa();                         // C666  TXA
    pha();                         // C667  PHA
    lda_absy(BREAKABLE_TILES);     // C668  LDA $C68F,Y
    sta_absx(ROOM_MAP);            // C66B  STA $0600,X
    JSR(func_D7C5);                // C66E  JSR $D7C5    draw it, draw_tile = A
    txa();                         // C671  TXA
    clc();                         // C672  CLC
    adc_imm(0x10);                 // C673  ADC #$10     the block below
    tax();                         // C675  TAX
    lda_abs(DRAW_TILE);            // C676  LDA $03C9
    sta_absx(ROOM_MAP);            // C679  STA $0600,X
    JSR(func_D7C5);                // C67C  JSR $D7C5
    pla();                         // C67F  PLA
    tax();                         // C680  TAX
    pla();                         // C681  PLA
    tay();                         // C682  TAY
    iny();                         // C683  INY
    tya();                         // C684  TYA
    and_imm(0x03);                 // C685  AND #$03
    BEQ(L_C68C);                   // C687  BEQ $C68C    four steps done
    JMP_LOCAL(L_C658);             // C689  JMP $C658
L_C68C:
    RTS();                         // C68C  RTS
}

void func_C616() { ENTER(func_C616); body_C616(0xC616); }
void func_C61F() { ENTER(func_C61F); body_C616(0xC61F); }
void func_C621() { ENTER(func_C621); body_C616(0xC621); }
void func_C642() { ENTER(func_C642); body_C616(0xC642); }
void func_C643() { ENTER(func_C643); body_C616(0xC643); }
void func_C644() { ENTER(func_C644); body_C616(0xC644); }
void func_C658() { ENTER(func_C658); body_C616(0xC658); }

// ---------------------------------------------------------------------------
// $C8DC: the item icon blanked: four 16-byte records of zeros for pattern
// memory $13C0, $13D0, $13E0, $13F0. The record loop's branch back to $C8E8
// and the zero loop's to $C8F3 leave through the dispatcher from the
// entries behind them.
// ---------------------------------------------------------------------------
static void body_C8DC(uint16_t entry) {
    switch (entry) {
    case 0xC8E8: goto L_C8E8;
    case 0xC8E9: goto L_C8E9;
    case 0xC8EA: goto L_C8EA;
    case 0xC8EC: goto L_C8EC;
    case 0xC8F1: goto L_C8F1;
    case 0xC8F3: goto L_C8F3;
    case 0xC8F8: goto L_C8F8;
    case 0xC8FC: goto L_C8FC;
    case 0xC900: goto L_C900;
    case 0xC902: goto L_C902;
    case 0xC905: goto L_C905;
    case 0xC908: goto L_C908;
    case 0xC90A: goto L_C90A;
    case 0xC90D: goto L_C90D;
    case 0xC90E: goto L_C90E;
    case 0xC90F: goto L_C90F;
    case 0xC910: goto L_C910;
    case 0xC912: goto L_C912;
    default: break;
    }
    lda_imm(ICON_TILES >> 8);      // C8DC  LDA #$13
    sta_abs(XFER_ADDR + 1);        // C8DE  STA $00E9
    lda_imm(ICON_TILES & 0xFF);    // C8E1  LDA #$C0
    sta_abs(XFER_ADDR);            // C8E3  STA $00E8
    ldx_imm(0x04);                 // C8E6  LDX #$04     records
L_C8E8:
    txa();                         // C8E8  TXA
L_C8E9:
    pha();                         // C8E9  PHA
L_C8EA:
    lda_imm(0x10);                 // C8EA  LDA #$10
L_C8EC:
    JSR(func_CFDC);                // C8EC  JSR $CFDC    open a 16-byte record
    ldy_imm(0x10);                 // C8EF  LDY #$10
L_C8F1:
    lda_imm(0x00);                 // C8F1  LDA #$00
L_C8F3:
    sta_absx(XFER_QUEUE);          // C8F3  STA $0500,X
    inx();                         // C8F6  INX
    dey();                         // C8F7  DEY
L_C8F8:
    BNE_BACK_ENTRY(entry <= 0xC8F3, L_C8F3, 0xC8F3);  // C8F8  BNE $C8F3
    stx_zp(XFER_QUEUE_WR);         // C8FA  STX $20
L_C8FC:
    lda_abs(XFER_ADDR);            // C8FC  LDA $00E8
    clc();                         // C8FF  CLC
L_C900:
    adc_imm(0x10);                 // C900  ADC #$10
L_C902:
    sta_abs(XFER_ADDR);            // C902  STA $00E8
L_C905:
    lda_abs(XFER_ADDR + 1);        // C905  LDA $00E9
L_C908:
    adc_imm(0x00);                 // C908  ADC #$00
L_C90A:
    sta_abs(XFER_ADDR + 1);        // C90A  STA $00E9
L_C90D:
    pla();                         // C90D  PLA
L_C90E:
    tax();                         // C90E  TAX
L_C90F:
    dex();                         // C90F  DEX
L_C910:
    BNE_BACK_ENTRY(entry <= 0xC8E8, L_C8E8, 0xC8E8);  // C910  BNE $C8E8
L_C912:
    RTS();                         // C912  RTS
}

void func_C8DC() { ENTER(func_C8DC); body_C8DC(0xC8DC); }
void func_C8E8() { ENTER(func_C8E8); body_C8DC(0xC8E8); }
void func_C8E9() { ENTER(func_C8E9); body_C8DC(0xC8E9); }
void func_C8EA() { ENTER(func_C8EA); body_C8DC(0xC8EA); }
void func_C8EC() { ENTER(func_C8EC); body_C8DC(0xC8EC); }
void func_C8F1() { ENTER(func_C8F1); body_C8DC(0xC8F1); }
void func_C8F3() { ENTER(func_C8F3); body_C8DC(0xC8F3); }
void func_C8F8() { ENTER(func_C8F8); body_C8DC(0xC8F8); }
void func_C8FC() { ENTER(func_C8FC); body_C8DC(0xC8FC); }
void func_C900() { ENTER(func_C900); body_C8DC(0xC900); }
void func_C902() { ENTER(func_C902); body_C8DC(0xC902); }
void func_C905() { ENTER(func_C905); body_C8DC(0xC905); }
void func_C908() { ENTER(func_C908); body_C8DC(0xC908); }
void func_C90A() { ENTER(func_C90A); body_C8DC(0xC90A); }
void func_C90D() { ENTER(func_C90D); body_C8DC(0xC90D); }
void func_C90E() { ENTER(func_C90E); body_C8DC(0xC90E); }
void func_C90F() { ENTER(func_C90F); body_C8DC(0xC90F); }
void func_C910() { ENTER(func_C910); body_C8DC(0xC910); }
void func_C912() { ENTER(func_C912); body_C8DC(0xC912); }
