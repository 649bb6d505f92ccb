// Item and event dispatcher: $C764 turns the type of a touched item-class
// object into its effect, through the handlers $C6BE-$C752 and $C810-$C87A,
// the experience reward $C609 and the item-list append $C8CD.
//
// Every handler runs in one order: event script (far call into bank 12),
// sound request, then the effect on RAM: an item appended to a list, an
// event flag, a timed effect started, experience, or the player hurt.
//
// Lists (inv_lists) and counts (inv_count): weapons $039D (count $03C2),
// armour $03A1 ($03C3), shields $03A5 ($03C4), items $03AD, 8 entries
// ($03C6); the three equipment lists hold 4.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "game/far_call.h"
#include "runtime/translate.h"

constexpr uint16_t WEAPON_LIST = INV_LISTS;          // $039D
constexpr uint16_t ARMOUR_LIST = INV_LISTS + 4;      // $03A1
constexpr uint16_t SHIELD_LIST = INV_LISTS + 8;      // $03A5
constexpr uint16_t ITEM_LIST = INV_LISTS + 16;       // $03AD
constexpr uint16_t WEAPON_COUNT = INV_COUNT;         // $03C2
constexpr uint16_t ARMOUR_COUNT = INV_COUNT + 1;     // $03C3
constexpr uint16_t SHIELD_COUNT = INV_COUNT + 2;     // $03C4
constexpr uint16_t ITEM_COUNT = INV_COUNT + 4;       // $03C6
constexpr uint16_t EVENT_FLAGS2 = EVENT_FLAGS + 1;   // $042D

// $C609: experience + 100; $C610 stores the caller's A as the high byte.
static void body_C609(uint16_t entry) {
    if (entry == 0xC610) goto L_C610;
    lda_imm(0x64);                 // C609  LDA #$64
    sta_abs(ARGS);                 // C60B  STA $00EC
    lda_imm(0x00);                 // C60E  LDA #$00
L_C610:
    sta_abs(ARGS + 1);             // C610  STA $00ED
    JMP(func_F957);                // C613  JMP $F957    experience += args
}

void func_C609() { ENTER(func_C609); body_C609(0xC609); }
void func_C610() { ENTER(func_C610); body_C609(0xC610); }

// $C6BE (type $56): script $8A, sound 8, item 13 appended. Entries $C6C8
// (sound, then the append) and $C6CD (append the caller's A).
static void body_C6BE(uint16_t entry) {
    switch (entry) {
    case 0xC6C8: goto L_C6C8;
    case 0xC6CD: goto L_C6CD;
    default: break;
    }
    lda_imm(0x8A);                 // C6BE  LDA #$8A
    FAR_CALL(12, func_8242_b12);   // C6C0  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C6C6  LDA #$08
L_C6C8:
    JSR(func_D0E4);                // C6C8  JSR $D0E4
    lda_imm(0x0D);                 // C6CB  LDA #$0D
L_C6CD:
    JMP(func_C8CD);                // C6CD  JMP $C8CD
}

void func_C6BE() { ENTER(func_C6BE); body_C6BE(0xC6BE); }
void func_C6C8() { ENTER(func_C6C8); body_C6BE(0xC6C8); }
void func_C6CD() { ENTER(func_C6CD); body_C6BE(0xC6CD); }

// $C6D0 (type $5C): $042D bit 3, then on into $C6D8 (type $55): script
// $89, sound 8, item 15 appended.
static void body_C6D0(uint16_t entry) {
    if (entry == 0xC6D8) goto L_C6D8;
    lda_abs(EVENT_FLAGS2);         // C6D0  LDA $042D
    ora_imm(0x08);                 // C6D3  ORA #$08
    sta_abs(EVENT_FLAGS2);         // C6D5  STA $042D
L_C6D8:
    lda_imm(0x89);                 // C6D8  LDA #$89
    FAR_CALL(12, func_8242_b12);   // C6DA  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C6E0  LDA #$08
    JSR(func_D0E4);                // C6E2  JSR $D0E4
    lda_imm(0x0F);                 // C6E5  LDA #$0F
    JMP(func_C8CD);                // C6E7  JMP $C8CD
}

void func_C6D0() { ENTER(func_C6D0); body_C6D0(0xC6D0); }
void func_C6D8() { ENTER(func_C6D8); body_C6D0(0xC6D8); }

// $C6EA (type $58): script $8B, sound 8, item 3 into the armour list (the
// fourth entry replaced when full). Entries $C6EC (the caller's A as
// script) and $C6F4 (sound, then the list add).
static void body_C6EA(uint16_t entry) {
    switch (entry) {
    case 0xC6EC: goto L_C6EC;
    case 0xC6F4: goto L_C6F4;
    default: break;
    }
    lda_imm(0x8B);                 // C6EA  LDA #$8B
L_C6EC:
    FAR_CALL(12, func_8242_b12);   // C6EC  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C6F2  LDA #$08
L_C6F4:
    JSR(func_D0E4);                // C6F4  JSR $D0E4
    ldx_abs(ARMOUR_COUNT);         // C6F7  LDX $03C3
    cpx_imm(0x04);                 // C6FA  CPX #$04
    BCC(L_C700);                   // C6FC  BCC $C700
    ldx_imm(0x03);                 // C6FE  LDX #$03
L_C700:
    lda_imm(0x03);                 // C700  LDA #$03
    sta_absx(ARMOUR_LIST);         // C702  STA $03A1,X
    inx();                         // C705  INX
    stx_abs(ARMOUR_COUNT);         // C706  STX $03C3
    RTS();                         // C709  RTS
}

void func_C6EA() { ENTER(func_C6EA); body_C6EA(0xC6EA); }
void func_C6EC() { ENTER(func_C6EC); body_C6EA(0xC6EC); }
void func_C6F4() { ENTER(func_C6F4); body_C6EA(0xC6F4); }

// $C70A (type $59): script $8C, sound 8, item 3 into the shield list.
void func_C70A() {
    ENTER(func_C70A);
    lda_imm(0x8C);                 // C70A  LDA #$8C
    FAR_CALL(12, func_8242_b12);   // C70C  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C712  LDA #$08
    JSR(func_D0E4);                // C714  JSR $D0E4
    ldx_abs(SHIELD_COUNT);         // C717  LDX $03C4
    cpx_imm(0x04);                 // C71A  CPX #$04
    BCC(L_C720);                   // C71C  BCC $C720
    ldx_imm(0x03);                 // C71E  LDX #$03
L_C720:
    lda_imm(0x03);                 // C720  LDA #$03
    sta_absx(SHIELD_LIST);         // C722  STA $03A5,X
    inx();                         // C725  INX
    stx_abs(SHIELD_COUNT);         // C726  STX $03C4
    RTS();                         // C729  RTS
}

// $C72A (type $5A): script $8D, sound 8, item 3 into the weapon list;
// $C737 is the list add alone.
static void body_C72A(uint16_t entry) {
    if (entry == 0xC737) goto L_C737;
    lda_imm(0x8D);                 // C72A  LDA #$8D
    FAR_CALL(12, func_8242_b12);   // C72C  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C732  LDA #$08
    JSR(func_D0E4);                // C734  JSR $D0E4
L_C737:
    ldx_abs(WEAPON_COUNT);         // C737  LDX $03C2
    cpx_imm(0x04);                 // C73A  CPX #$04
    BCC(L_C740);                   // C73C  BCC $C740
    ldx_imm(0x03);                 // C73E  LDX #$03
L_C740:
    lda_imm(0x03);                 // C740  LDA #$03
    sta_absx(WEAPON_LIST);         // C742  STA $039D,X
    inx();                         // C745  INX
    stx_abs(WEAPON_COUNT);         // C746  STX $03C2
    RTS();                         // C749  RTS
}

void func_C72A() { ENTER(func_C72A); body_C72A(0xC72A); }
void func_C737() { ENTER(func_C737); body_C72A(0xC737); }

// $C74A (type $5B): $042D bit 4, then on into $C752 (type $50): script $88,
// sound 8, item 9 appended.
static void body_C74A(uint16_t entry) {
    if (entry == 0xC752) goto L_C752;
    lda_abs(EVENT_FLAGS2);         // C74A  LDA $042D
    ora_imm(0x10);                 // C74D  ORA #$10
    sta_abs(EVENT_FLAGS2);         // C74F  STA $042D
L_C752:
    lda_imm(0x88);                 // C752  LDA #$88
    FAR_CALL(12, func_8242_b12);   // C754  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C75A  LDA #$08
    JSR(func_D0E4);                // C75C  JSR $D0E4
    lda_imm(0x09);                 // C75F  LDA #$09
    JMP(func_C8CD);                // C761  JMP $C8CD
}

void func_C74A() { ENTER(func_C74A); body_C74A(0xC74A); }
void func_C752() { ENTER(func_C752); body_C74A(0xC752); }

// ---------------------------------------------------------------------------
// $C764: A = the touched object's type. Branches below the routine's start
// and into the handlers behind it leave through the dispatcher. Three
// effect blocks of its own: $C7CF (types $48, $5F), $C7E4 ($49), $C7FA
// ($4A). Entries $C78D, $C7AD, $C7C5 (the JMPs), $C802, $C804, $C807,
// $C80F (parts of the block at $C7FA).
// ---------------------------------------------------------------------------
static void body_C764(uint16_t entry) {
    switch (entry) {
    case 0xC78D: goto L_C78D;
    case 0xC7AD: goto L_C7AD;
    case 0xC7C5: goto L_C7C5;
    case 0xC802: goto L_C802;
    case 0xC804: goto L_C804;
    case 0xC807: goto L_C807;
    case 0xC80F: goto L_C80F;
    default: break;
    }
    cmp_imm(0x50);                 // C764  CMP #$50
    BEQ_OUT_BACK(0xC752);          // C766  BEQ $C752
    cmp_imm(0x57);                 // C768  CMP #$57
    BNE(L_C76F);                   // C76A  BNE $C76F
    JMP(func_C810);                // C76C  JMP $C810
L_C76F:
    cmp_imm(0x58);                 // C76F  CMP #$58
    BNE(L_C776);                   // C771  BNE $C776
    JMP(func_C6EA);                // C773  JMP $C6EA
L_C776:
    cmp_imm(0x59);                 // C776  CMP #$59
    BEQ_OUT_BACK(0xC70A);          // C778  BEQ $C70A
    cmp_imm(0x5A);                 // C77A  CMP #$5A
    BEQ_OUT_BACK(0xC72A);          // C77C  BEQ $C72A
    cmp_imm(0x5B);                 // C77E  CMP #$5B
    BEQ_OUT_BACK(0xC74A);          // C780  BEQ $C74A
    cmp_imm(0x55);                 // C782  CMP #$55
    BNE(L_C789);                   // C784  BNE $C789
    JMP(func_C6D8);                // C786  JMP $C6D8
L_C789:
    cmp_imm(0x5C);                 // C789  CMP #$5C
    BNE(L_C790);                   // C78B  BNE $C790
L_C78D:
    JMP(func_C6D0);                // C78D  JMP $C6D0
L_C790:
    cmp_imm(0x56);                 // C790  CMP #$56
    BNE(L_C797);                   // C792  BNE $C797
    JMP(func_C6BE);                // C794  JMP $C6BE
L_C797:
    cmp_imm(0x5D);                 // C797  CMP #$5D
    BNE(L_C79E);                   // C799  BNE $C79E
    JMP(func_C826);                // C79B  JMP $C826
L_C79E:
    cmp_imm(0x5E);                 // C79E  CMP #$5E
    BNE(L_C7A5);                   // C7A0  BNE $C7A5
    JMP(func_C83C);                // C7A2  JMP $C83C
L_C7A5:
    cmp_imm(0x5F);                 // C7A5  CMP #$5F
    BEQ(L_C7CF);                   // C7A7  BEQ $C7CF
    cmp_imm(0x60);                 // C7A9  CMP #$60
    BNE(L_C7B0);                   // C7AB  BNE $C7B0
L_C7AD:
    JMP(func_C87A);                // C7AD  JMP $C87A
L_C7B0:
    sec();                         // C7B0  SEC
    sbc_imm(0x48);                 // C7B1  SBC #$48
    tay();                         // C7B3  TAY
    BEQ(L_C7CF);                   // C7B4  BEQ $C7CF    $48
    dey();                         // C7B6  DEY
    BEQ(L_C7E4);                   // C7B7  BEQ $C7E4    $49
    dey();                         // C7B9  DEY
    BEQ(L_C7FA);                   // C7BA  BEQ $C7FA    $4A
    dey();                         // C7BC  DEY
    BEQ_OUT(0xC826);               // C7BD  BEQ $C826    $4B
    dey();                         // C7BF  DEY
    BEQ_OUT(0xC83C);               // C7C0  BEQ $C83C    $4C
    dey();                         // C7C2  DEY
    BNE(L_C7C8);                   // C7C3  BNE $C7C8
L_C7C5:
    JMP(func_C864);                // C7C5  JMP $C864    $4D
L_C7C8:
    dey();                         // C7C8  DEY
    BNE(L_C7CE);                   // C7C9  BNE $C7CE
    JMP(func_C87A);                // C7CB  JMP $C87A    $4E
L_C7CE:
    RTS();                         // C7CE  RTS          no effect
L_C7CF:
    lda_imm(0x92);                 // C7CF  LDA #$92
    FAR_CALL(12, func_8242_b12);   // C7D1  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C7D7  LDA #$08
    JSR(func_D0E4);                // C7D9  JSR $D0E4
    lda_imm(0x14);                 // C7DC  LDA #$14
    sta_abs(EFFECT_TIMER2);        // C7DE  STA $0428
    JMP(func_C609);                // C7E1  JMP $C609    experience + 100
L_C7E4:
    lda_imm(0x8E);                 // C7E4  LDA #$8E
    FAR_CALL(12, func_8242_b12);   // C7E6  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C7EC  LDA #$08
    JSR(func_D0E4);                // C7EE  JSR $D0E4
    lda_abs(EVENT_FLAGS);          // C7F1  LDA $042C
    ora_imm(0x01);                 // C7F4  ORA #$01
    sta_abs(EVENT_FLAGS);          // C7F6  STA $042C
    RTS();                         // C7F9  RTS
L_C7FA:
    lda_imm(0x8F);                 // C7FA  LDA #$8F
    FAR_CALL(12, func_8242_b12);   // C7FC  JSR $F859 .db 12 .dw $8241  script
L_C802:
    lda_imm(0x08);                 // C802  LDA #$08
L_C804:
    JSR(func_D0E4);                // C804  JSR $D0E4
L_C807:
    lda_abs(EVENT_FLAGS);          // C807  LDA $042C
    ora_imm(0x02);                 // C80A  ORA #$02
    sta_abs(EVENT_FLAGS);          // C80C  STA $042C
L_C80F:
    RTS();                         // C80F  RTS
}

void func_C764() { ENTER(func_C764); body_C764(0xC764); }
void func_C78D() { ENTER(func_C78D); body_C764(0xC78D); }
void func_C7AD() { ENTER(func_C7AD); body_C764(0xC7AD); }
void func_C7C5() { ENTER(func_C7C5); body_C764(0xC7C5); }
void func_C802() { ENTER(func_C802); body_C764(0xC802); }
void func_C804() { ENTER(func_C804); body_C764(0xC804); }
void func_C807() { ENTER(func_C807); body_C764(0xC807); }
void func_C80F() { ENTER(func_C80F); body_C764(0xC80F); }

// $C810 (type $57): script $90, sound 8, $042C bit 2. Entries $C812 (the
// caller's A as script), $C818, $C820 (ORA into the caller's A), $C825.
static void body_C810(uint16_t entry) {
    switch (entry) {
    case 0xC812: goto L_C812;
    case 0xC818: goto L_C818;
    case 0xC820: goto L_C820;
    case 0xC825: goto L_C825;
    default: break;
    }
    lda_imm(0x90);                 // C810  LDA #$90
L_C812:
    FAR_CALL(12, func_8242_b12);   // C812  JSR $F859 .db 12 .dw $8241  script
L_C818:
    lda_imm(0x08);                 // C818  LDA #$08
    JSR(func_D0E4);                // C81A  JSR $D0E4
    lda_abs(EVENT_FLAGS);          // C81D  LDA $042C
L_C820:
    ora_imm(0x04);                 // C820  ORA #$04
    sta_abs(EVENT_FLAGS);          // C822  STA $042C
L_C825:
    RTS();                         // C825  RTS
}

void func_C810() { ENTER(func_C810); body_C810(0xC810); }
void func_C812() { ENTER(func_C812); body_C810(0xC812); }
void func_C818() { ENTER(func_C818); body_C810(0xC818); }
void func_C820() { ENTER(func_C820); body_C810(0xC820); }
void func_C825() { ENTER(func_C825); body_C810(0xC825); }

// $C826 (types $4B, $5D): script $87, sound 8, item 16 appended; X =
// cur_slot. $C83B is its RTS.
static void body_C826(uint16_t entry) {
    if (entry == 0xC83B) goto L_C83B;
    lda_imm(0x87);                 // C826  LDA #$87
    FAR_CALL(12, func_8242_b12);   // C828  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C82E  LDA #$08
    JSR(func_D0E4);                // C830  JSR $D0E4
    lda_imm(0x10);                 // C833  LDA #$10
    JSR(func_C8CD);                // C835  JSR $C8CD
    ldx_abs(CUR_SLOT);             // C838  LDX $0378
L_C83B:
    RTS();                         // C83B  RTS
}

void func_C826() { ENTER(func_C826); body_C826(0xC826); }
void func_C83B() { ENTER(func_C83B); body_C826(0xC83B); }

// $C83C (types $4C, $5E): script $91, sound 4, the player hurt: hurt_timer
// $3C, knocked back, 16.0 of life taken; X = cur_slot. Entries $C849 (the
// hurt alone) and $C860.
static void body_C83C(uint16_t entry) {
    switch (entry) {
    case 0xC849: goto L_C849;
    case 0xC860: goto L_C860;
    default: break;
    }
    lda_imm(0x91);                 // C83C  LDA #$91
    FAR_CALL(12, func_8242_b12);   // C83E  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x04);                 // C844  LDA #$04
    JSR(func_D0E4);                // C846  JSR $D0E4
L_C849:
    lda_imm(0x3C);                 // C849  LDA #$3C
    sta_zp(HURT_TIMER);            // C84B  STA $AD
    lda_zp(PLAYER_STATE2);         // C84D  LDA $A5
    ora_imm(0x02);                 // C84F  ORA #$02
    sta_zp(PLAYER_STATE2);         // C851  STA $A5
    lda_imm(0x00);                 // C853  LDA #$00
    sta_abs(MATH_REGS);            // C855  STA $04BC
    lda_imm(0x10);                 // C858  LDA #$10
    sta_abs(MATH_REGS + 1);        // C85A  STA $04BD
    JSR(func_C08E);                // C85D  JSR $C08E    damage
L_C860:
    ldx_abs(CUR_SLOT);             // C860  LDX $0378
    RTS();                         // C863  RTS
}

void func_C83C() { ENTER(func_C83C); body_C83C(0xC83C); }
void func_C849() { ENTER(func_C849); body_C83C(0xC849); }
void func_C860() { ENTER(func_C860); body_C83C(0xC860); }

// $C864 (type $4D): script $86, sound 8, the revive flag ($042C bit 3).
// Entries $C866 (the caller's A as script) and $C86C.
static void body_C864(uint16_t entry) {
    switch (entry) {
    case 0xC866: goto L_C866;
    case 0xC86C: goto L_C86C;
    default: break;
    }
    lda_imm(0x86);                 // C864  LDA #$86
L_C866:
    FAR_CALL(12, func_8242_b12);   // C866  JSR $F859 .db 12 .dw $8241  script
L_C86C:
    lda_imm(0x08);                 // C86C  LDA #$08
    JSR(func_D0E4);                // C86E  JSR $D0E4
    lda_abs(EVENT_FLAGS);          // C871  LDA $042C
    ora_imm(0x08);                 // C874  ORA #$08
    sta_abs(EVENT_FLAGS);          // C876  STA $042C
    RTS();                         // C879  RTS
}

void func_C864() { ENTER(func_C864); body_C864(0xC864); }
void func_C866() { ENTER(func_C866); body_C864(0xC866); }
void func_C86C() { ENTER(func_C86C); body_C864(0xC86C); }

// $C87A (types $4E, $60): script $94, sound 8, effect timer 1 = 30, then
// experience + 100. Entries $C87C (the caller's A as script) and $C889 (the
// caller's A as the timer).
static void body_C87A(uint16_t entry) {
    switch (entry) {
    case 0xC87C: goto L_C87C;
    case 0xC889: goto L_C889;
    default: break;
    }
    lda_imm(0x94);                 // C87A  LDA #$94
L_C87C:
    FAR_CALL(12, func_8242_b12);   // C87C  JSR $F859 .db 12 .dw $8241  script
    lda_imm(0x08);                 // C882  LDA #$08
    JSR(func_D0E4);                // C884  JSR $D0E4
    lda_imm(0x1E);                 // C887  LDA #$1E
L_C889:
    sta_abs(EFFECT_TIMER1);        // C889  STA $0427
    JMP(func_C609);                // C88C  JMP $C609
}

void func_C87A() { ENTER(func_C87A); body_C87A(0xC87A); }
void func_C87C() { ENTER(func_C87C); body_C87A(0xC87C); }
void func_C889() { ENTER(func_C889); body_C87A(0xC889); }

// $C8CD: A appended to the item list unless it holds 8; X = the count.
// $C8DB is its RTS.
static void body_C8CD(uint16_t entry) {
    if (entry == 0xC8DB) goto L_C8DB;
    ldx_abs(ITEM_COUNT);           // C8CD  LDX $03C6
    cpx_imm(0x08);                 // C8D0  CPX #$08
    BCS(L_C8DB);                   // C8D2  BCS $C8DB    full
    sta_absx(ITEM_LIST);           // C8D4  STA $03AD,X
    inx();                         // C8D7  INX
    stx_abs(ITEM_COUNT);           // C8D8  STX $03C6
L_C8DB:
    RTS();                         // C8DB  RTS
}

void func_C8CD() { ENTER(func_C8CD); body_C8CD(0xC8CD); }
void func_C8DB() { ENTER(func_C8DB); body_C8CD(0xC8DB); }
