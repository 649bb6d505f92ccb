// Player contact handlers, bank 14 $88FB-$8AD7, the return byte at $8B72,
// the satellite drawing type at $8279 and the dispatch tail at $8C0F.
//
// The body-contact test enters a handler through the class word table at
// $8958 with X = the slot; the handler's return ends the test. Harmful
// contact turns the type's damage byte into life damage less the armour's
// eighths.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/far_call.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t CONTACT_DAMAGE_TABLE = 0xB6D7;
constexpr uint16_t ARMOR_EIGHTHS_TABLE = 0x8AD8;
constexpr uint16_t TYPE_BEHAVIOUR_TABLE = 0x8087;
}  // namespace

// $88FB: an item: its effect by type, then the slot is freed.
void func_88FB_b14() {
    ENTER(func_88FB_b14);
    lda_absx(OBJ_TYPE);        // 88FB  LDA $02CC,X
    JSR(func_C764);            // 88FE  JSR $C764
    ldx_abs(CUR_SLOT);         // 8901  LDX $0378
    lda_imm(0xFF);             // 8904  LDA #$FF
    sta_absx(OBJ_TYPE);        // 8906  STA $02CC,X
    RTS();                     // 8909  RTS
}

// $8968: a pick-up: the slot is freed first, then type 1 adds life and any
// other type money, obj_param of the slot being the amount.
void func_8968_b14() {
    ENTER(func_8968_b14);
    lda_absx(OBJ_TYPE);        // 8968  LDA $02CC,X
    cmp_imm(0x01);             // 896B  CMP #$01
    BNE(L_8977);               // 896D  BNE $8977
    lda_imm(0xFF);             // 896F  LDA #$FF
    sta_absx(OBJ_TYPE);        // 8971  STA $02CC,X
    JMP_ADDR(0x8BC0);          // 8974  JMP $8BC0
L_8977:
    lda_imm(0xFF);             // 8977  LDA #$FF
    sta_absx(OBJ_TYPE);        // 8979  STA $02CC,X
    JMP_ADDR(0x8B9A);          // 897C  JMP $8B9A
}

// $897F: an event started by Up newly pressed alone; the object stays.
void func_897F_b14() {
    ENTER(func_897F_b14);
    lda_zp(PAD1_PRESSED);      // 897F  LDA $19
    cmp_imm(0x08);             // 8981  CMP #$08
    BNE(L_8998);               // 8983  BNE $8998
    lda_absx(OBJ_PARAM);       // 8985  LDA $036C,X
    sta_abs(CONTACT_SPARE);    // 8988  STA $038C
    cmp_imm(0xFF);             // 898B  CMP #$FF
    BEQ(L_8998);               // 898D  BEQ $8998
    FAR_CALL(12, func_8242_b12); // 898F  JSR $F859 .db 12 .dw $8241  event script
    ldx_abs(CUR_SLOT);         // 8995  LDX $0378
L_8998:
    RTS();                     // 8998  RTS
}

// $8999: a harmful object used up by its hit.
void func_8999_b14() {
    ENTER(func_8999_b14);
    lda_zp(HURT_TIMER);        // 8999  LDA $AD
    BNE(L_89AD);               // 899B  BNE $89AD
    lda_abs(EFFECT_TIMER1);    // 899D  LDA $0427
    BPL(L_89AD);               // 89A0  BPL $89AD
    JSR(func_89AE_b14);        // 89A2  JSR $89AE
    ldx_abs(CUR_SLOT);         // 89A5  LDX $0378
    lda_imm(0xFF);             // 89A8  LDA #$FF
    sta_absx(OBJ_TYPE);        // 89AA  STA $02CC,X
L_89AD:
    RTS();                     // 89AD  RTS
}

// $89AE: a harmful object: sound 4, the player's recoil and the contact
// damage, unless he is still reeling or a timed effect protects him.
void func_89AE_b14() {
    ENTER(func_89AE_b14);
    lda_zp(HURT_TIMER);        // 89AE  LDA $AD
    BNE(L_89D1);               // 89B0  BNE $89D1
    lda_abs(EFFECT_TIMER1);    // 89B2  LDA $0427
    BPL_OUT_BACK(0x89AD);      // 89B5  BPL $89AD
    lda_absx(OBJ_TYPE);        // 89B7  LDA $02CC,X
    cmp_imm(0x05);             // 89BA  CMP #$05
    BNE(L_89C6);               // 89BC  BNE $89C6
    lda_absx(OBJ_STATE);       // 89BE  LDA $02E4,X
    ora_imm(0x80);             // 89C1  ORA #$80
    sta_absx(OBJ_STATE);       // 89C3  STA $02E4,X
L_89C6:
    lda_imm(0x04);             // 89C6  LDA #$04
    JSR(func_D0E4);            // 89C8  JSR $D0E4
    JSR(func_89D5_b14);        // 89CB  JSR $89D5
    JMP(func_8A79_b14);        // 89CE  JMP $8A79
L_89D1:
    RTS();                     // 89D1  RTS
}

// $89EF: an event run on touch; the object is used up by it.
void func_89EF_b14() {
    ENTER(func_89EF_b14);
    lda_absx(OBJ_PARAM);       // 89EF  LDA $036C,X
    sta_abs(CONTACT_SPARE);    // 89F2  STA $038C
    cmp_imm(0xFF);             // 89F5  CMP #$FF
    BEQ_OUT_BACK(0x8998);      // 89F7  BEQ $8998
    FAR_CALL(12, func_8242_b12); // 89F9  JSR $F859 .db 12 .dw $8241  event script
    ldx_abs(CUR_SLOT);         // 89FF  LDX $0378
    lda_imm(0xFF);             // 8A02  LDA #$FF
    sta_absx(OBJ_TYPE);        // 8A04  STA $02CC,X
    RTS();                     // 8A07  RTS
}

// ---------------------------------------------------------------------------
// $8A79: contact damage. D = the type's damage byte in whole points; the
// armour worn (1-3) takes off n eighths of D, $042C bit 0 one more; the
// result, in 1/256 points, goes to the life routine.
// ---------------------------------------------------------------------------
void func_8A79_b14() {
    ENTER(func_8A79_b14);
    ldy_absx(OBJ_TYPE);        // 8A79  LDY $02CC,X
    lda_absy(CONTACT_DAMAGE_TABLE); // 8A7C  LDA $B6D7,Y
    sta_zp(PTR0 + 1);          // 8A7F  STA $03
    sta_zp(PTR1 + 1);          // 8A81  STA $05
    lda_imm(0x00);             // 8A83  LDA #$00
    sta_zp(PTR0);              // 8A85  STA $02
    sta_zp(PTR1);              // 8A87  STA $04
    lsr_zp(PTR1 + 1);          // 8A89  LSR $05
    ror_zp(PTR1);              // 8A8B  ROR $04
    lsr_zp(PTR1 + 1);          // 8A8D  LSR $05
    ror_zp(PTR1);              // 8A8F  ROR $04
    lsr_zp(PTR1 + 1);          // 8A91  LSR $05
    ror_zp(PTR1);              // 8A93  ROR $04
    ldy_abs(SEL_ARMOR);        // 8A95  LDY $03BE
    BEQ(L_8AB2);               // 8A98  BEQ $8AB2
    cpy_imm(0x04);             // 8A9A  CPY #$04
    BCS(L_8AB2);               // 8A9C  BCS $8AB2
    lda_absy(ARMOR_EIGHTHS_TABLE); // 8A9E  LDA $8AD8,Y
    tay();                     // 8AA1  TAY
L_8AA2:
    lda_zp(PTR0);              // 8AA2  LDA $02
    sec();                     // 8AA4  SEC
    sbc_zp(PTR1);              // 8AA5  SBC $04
    sta_zp(PTR0);              // 8AA7  STA $02
    lda_zp(PTR0 + 1);          // 8AA9  LDA $03
    sbc_zp(PTR1 + 1);          // 8AAB  SBC $05
    sta_zp(PTR0 + 1);          // 8AAD  STA $03
    dey();                     // 8AAF  DEY
    BNE_BACK(L_8AA2);          // 8AB0  BNE $8AA2
L_8AB2:
    lda_zp(PTR0);              // 8AB2  LDA $02
    sta_abs(MATH_REGS);        // 8AB4  STA $04BC
    lda_zp(PTR0 + 1);          // 8AB7  LDA $03
    sta_abs(MATH_REGS + 1);    // 8AB9  STA $04BD
    lda_abs(EVENT_FLAGS);      // 8ABC  LDA $042C
    and_imm(0x01);             // 8ABF  AND #$01
    BEQ(L_8AD4);               // 8AC1  BEQ $8AD4
    lda_abs(MATH_REGS);        // 8AC3  LDA $04BC
    sec();                     // 8AC6  SEC
    sbc_zp(PTR1);              // 8AC7  SBC $04
    sta_abs(MATH_REGS);        // 8AC9  STA $04BC
    lda_abs(MATH_REGS + 1);    // 8ACC  LDA $04BD
    sbc_zp(PTR1 + 1);          // 8ACF  SBC $05
    sta_abs(MATH_REGS + 1);    // 8AD1  STA $04BD
L_8AD4:
    JMP(func_C08E);            // 8AD4  JMP $C08E
    // $8AD7 is the return of the magic hit test; the eighths table follows.
}

// $8B72: the return that ends the magic hit test, entered on its own.
void func_8B72_b14() {
    ENTER(func_8B72_b14);
    RTS();                     // 8B72  RTS
}

// ---------------------------------------------------------------------------
// $8279: the drawing of a type with satellites: in states 2 and 7 the cross
// drawing at $828B, otherwise the three-piece drawing at $822E.
// ---------------------------------------------------------------------------
void func_8279_b14() {
    ENTER(func_8279_b14);
    lda_imm(0x00);             // 8279  LDA #$00
    sta_zp(SPRITE_TILE_ADD);   // 827B  STA $33
    lda_absx(OBJ_STATE);       // 827D  LDA $02E4,X
    cmp_imm(0x02);             // 8280  CMP #$02
    BEQ_OUT(0x828B);           // 8282  BEQ $828B
    cmp_imm(0x07);             // 8284  CMP #$07
    BEQ_OUT(0x828B);           // 8286  BEQ $828B
    JMP_ADDR(0x822E);          // 8288  JMP $822E
}

// $8C0F: the last step of the behaviour dispatch, Y = 2 x obj_type: the
// type's routine through the word table at $8087.
void func_8C0F_b14() {
    ENTER(func_8C0F_b14);
    lda_absy(TYPE_BEHAVIOUR_TABLE + 1); // 8C0F  LDA $8088,Y
    pha();                     // 8C12  PHA
    lda_absy(TYPE_BEHAVIOUR_TABLE); // 8C13  LDA $8087,Y
    pha();                     // 8C16  PHA
    RTS_TABLE();               // 8C17  RTS
}
