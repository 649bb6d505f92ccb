// Motion-script executors that hurt the player or leave drops behind, and
// the two finishers of the drop table $AC71 (entered by the drop release
// $AC2D with Y = the new slot).
//
// Bank-14 tables: hop steps $ABB6 (dx) and $ABC1 (dy), signed, by step
// number 1-9.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t HOP_DX_TABLE = 0xABB6;
constexpr uint16_t HOP_DY_TABLE = 0xABC1;
}  // namespace

// $AB26 grey flash: greyscale on for this frame and the next; on the
// second call it turns it off, hurts the player by ten units and ends the
// command.
void func_AB26_b14() {
    ENTER(func_AB26_b14);
    JSR_ADDR(0xA885);                    // AB26  JSR $A885    obj_init_test
    BNE(L_AB39);                         // AB29  BNE $AB39
    lda_imm(0x02);                       // AB2B  LDA #$02
    sta_absx(OBJ_TIMER1);                // AB2D  STA $02EC,X
    lda_zp(PPUMASK_SHADOW);              // AB30  LDA $0B
    ora_imm(0x01);                       // AB32  ORA #$01
    sta_zp(PPUMASK_SHADOW);              // AB34  STA $0B
    JSR_ADDR(0xA894);                    // AB36  JSR $A894    obj_init_set
L_AB39:
    dec_absx(OBJ_TIMER1);                // AB39  DEC $02EC,X
    BNE(L_AB66);                         // AB3C  BNE $AB66
    lda_zp(PPUMASK_SHADOW);              // AB3E  LDA $0B
    and_imm(0xFE);                       // AB40  AND #$FE
    sta_zp(PPUMASK_SHADOW);              // AB42  STA $0B
    lda_imm(0x04);                       // AB44  LDA #$04
    JSR(func_D0E4);                      // AB46  JSR $D0E4    sound request
    lda_imm(0x3C);                       // AB49  LDA #$3C
    sta_zp(HURT_TIMER);                  // AB4B  STA $AD
    lda_zp(PLAYER_STATE2);               // AB4D  LDA $A5
    ora_imm(0x02);                       // AB4F  ORA #$02
    sta_zp(PLAYER_STATE2);               // AB51  STA $A5
    lda_imm(0x00);                       // AB53  LDA #$00
    sta_abs(MATH_REGS);                  // AB55  STA $04BC
    lda_imm(0x0A);                       // AB58  LDA #$0A
    sta_abs(MATH_REGS + 1);              // AB5A  STA $04BD
    JSR(func_C08E);                      // AB5D  JSR $C08E    life damage
    ldx_abs(CUR_SLOT);                   // AB60  LDX $0378
    JMP_ADDR(0xA8AC);                    // AB63  JMP $A8AC    script_next_command
L_AB66:
    RTS();                               // AB66  RTS
}

// $AB67 hopping drop: a step every 8 frames by the hop tables with a
// sound; steps 1-4 also release a drop; step 10 frees the slot.
void func_AB67_b14() {
    ENTER(func_AB67_b14);
    JSR_ADDR(0xA885);                    // AB67  JSR $A885
    BNE(L_AB77);                         // AB6A  BNE $AB77
    lda_imm(0x00);                       // AB6C  LDA #$00
    sta_absx(OBJ_TIMER1);                // AB6E  STA $02EC,X
    sta_absx(OBJ_STATE);                 // AB71  STA $02E4,X
    JSR_ADDR(0xA894);                    // AB74  JSR $A894
L_AB77:
    inc_absx(OBJ_TIMER1);                // AB77  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // AB7A  LDA $02EC,X
    cmp_imm(0x08);                       // AB7D  CMP #$08
    BCC(L_ABB5);                         // AB7F  BCC $ABB5
    inc_absx(OBJ_STATE);                 // AB81  INC $02E4,X
    ldy_absx(OBJ_STATE);                 // AB84  LDY $02E4,X
    cpy_imm(0x0A);                       // AB87  CPY #$0A
    BCC(L_AB91);                         // AB89  BCC $AB91
    lda_imm(0xFF);                       // AB8B  LDA #$FF
    sta_absx(OBJ_TYPE);                  // AB8D  STA $02CC,X
    RTS();                               // AB90  RTS
L_AB91:
    clc();                               // AB91  CLC
    lda_zpx(OBJ_X);                      // AB92  LDA $BA,X
    adc_absy(HOP_DX_TABLE);              // AB94  ADC $ABB6,Y
    sta_zpx(OBJ_X);                      // AB97  STA $BA,X
    clc();                               // AB99  CLC
    lda_zpx(OBJ_Y);                      // AB9A  LDA $C2,X
    adc_absy(HOP_DY_TABLE);              // AB9C  ADC $ABC1,Y
    sta_zpx(OBJ_Y);                      // AB9F  STA $C2,X
    lda_imm(0x00);                       // ABA1  LDA #$00
    sta_absx(OBJ_TIMER1);                // ABA3  STA $02EC,X
    lda_imm(0x03);                       // ABA6  LDA #$03
    JSR(func_D0E4);                      // ABA8  JSR $D0E4
    lda_absx(OBJ_STATE);                 // ABAB  LDA $02E4,X
    cmp_imm(0x05);                       // ABAE  CMP #$05
    BCS(L_ABB5);                         // ABB0  BCS $ABB5
    JMP_ADDR(0xAC21);                    // ABB2  JMP $AC21    release a drop
L_ABB5:
    RTS();                               // ABB5  RTS
    // table $ABB6: 22 bytes
}

// $ABCC delayed drop: on the 8th frame a drop is released and the slot
// freed, whether or not the drop found a slot.
void func_ABCC_b14() {
    ENTER(func_ABCC_b14);
    JSR_ADDR(0xA885);                    // ABCC  JSR $A885
    BNE(L_ABD9);                         // ABCF  BNE $ABD9
    lda_imm(0x00);                       // ABD1  LDA #$00
    sta_absx(OBJ_TIMER1);                // ABD3  STA $02EC,X
    JSR_ADDR(0xA894);                    // ABD6  JSR $A894
L_ABD9:
    inc_absx(OBJ_TIMER1);                // ABD9  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // ABDC  LDA $02EC,X
    cmp_imm(0x08);                       // ABDF  CMP #$08
    BCC(L_ABEB);                         // ABE1  BCC $ABEB
    JSR_ADDR(0xAC21);                    // ABE3  JSR $AC21
    lda_imm(0xFF);                       // ABE6  LDA #$FF
    sta_absx(OBJ_TYPE);                  // ABE8  STA $02CC,X
L_ABEB:
    RTS();                               // ABEB  RTS
}

// $AC75 drop finisher: sound $10, slot Y becomes type 2; it runs on into
// obj_retype at $AC7E.
void func_AC75_b14() {
    ENTER(func_AC75_b14);
    lda_imm(0x10);                       // AC75  LDA #$10
    JSR(func_D0E4);                      // AC77  JSR $D0E4
    tya();                               // AC7A  TYA
    tax();                               // AC7B  TAX
    lda_imm(0x02);                       // AC7C  LDA #$02
    func_AC7E_b14();
    recomp_stack_pop();
}

// $AC9F drop finisher: slot Y becomes type 1.
void func_AC9F_b14() {
    ENTER(func_AC9F_b14);
    tya();                               // AC9F  TYA
    tax();                               // ACA0  TAX
    lda_imm(0x01);                       // ACA1  LDA #$01
    JMP_ADDR(0xAC7E);                    // ACA3  JMP $AC7E    obj_retype
}
