// Hit tests, damage and knock-back, bank 14 $8151-$8BD1.
//
// The weapon and the magic projectile against an object's box, the damage
// with its bonuses and resistances, the experience of a defeated object,
// the knock-back that a magic hit starts, the object's hitbox for the
// frame, and the shield and body-contact tests against the player with the
// recoil and the two pick-up actions. Every routine runs with bank 14
// mapped and X = the slot (cur_slot) unless noted.
#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

constexpr uint16_t OBJ_BOX_TABLE = 0xB273;
constexpr uint16_t OBJ_BOX_ALT = 0x8A71;
constexpr uint16_t WEAPON_BOX_TABLE = 0xB407;
constexpr uint16_t OBJ_WIDTH_TABLE = 0xB4D1;
constexpr uint16_t OBJ_HEIGHT_TABLE = 0xB4D8;
constexpr uint16_t OBJ_CLASS_TABLE = 0xB544;
constexpr uint16_t WEAPON_DAMAGE_TABLE = 0xB7A5;
constexpr uint16_t WEAPON_BONUS_TABLE = 0x88C7;
constexpr uint16_t MAGIC_DAMAGE_TABLE = 0xB7A0;
constexpr uint16_t RESIST_TABLE = 0xB73B;
constexpr uint16_t MAGIC_BOX_W = 0x8B73;
constexpr uint16_t MAGIC_BOX_H = 0x8B78;
constexpr uint16_t MAGIC_KNOCK_KIND = 0x8B7D;
constexpr uint16_t MAGIC_KNOCK_TIME = 0x8B82;
constexpr uint16_t OBJ_EXP_TABLE = 0xB60E;
constexpr uint16_t MAGIC_HIT_TABLE = 0xBB0F;
constexpr uint16_t CONTACT_CLASS_TABLE = 0x8958;
constexpr uint16_t CONTACT_DAMAGE_TABLE = 0xB6D7;
constexpr uint16_t PLAYER_RECOIL_TABLE = 0x89D3;
constexpr uint16_t MAGIC_X = 0x02B6;
constexpr uint16_t MAGIC_Y = 0x02B8;

// ---------------------------------------------------------------------------
// $8151 obj_knockback_step: kinds 0 and 1 slide 3 or 2 pixels a frame for
// obj_knock_time frames (the wall result is not used); kind 2 slides 4
// pixels until a wall stops it; kinds 3-$7F end at once.
// ---------------------------------------------------------------------------
void func_8151_b14() {
    ENTER(func_8151_b14);
    lda_absx(OBJ_KNOCK_KIND); // 8151  LDA $0334,X
    cmp_imm(0x02);         // 8154  CMP #$02
    BEQ(L_817C);           // 8156  BEQ $817C
    BCS(L_818F);           // 8158  BCS $818F
    tay();                 // 815A  TAY
    lda_imm(0x00);         // 815B  LDA #$00
    sta_abs(MOVE_SPEED);   // 815D  STA $0374
    lda_imm(0x03);         // 8160  LDA #$03       kind 0: 3 pixels
    cpy_imm(0x00);         // 8162  CPY #$00
    BEQ(L_8168);           // 8164  BEQ $8168
    lda_imm(0x02);         // 8166  LDA #$02       kind 1: 2 pixels
L_8168:
    sta_abs(MOVE_SPEED + 1); // 8168  STA $0375
    JSR_ADDR(0x8494);      // 816B  JSR $8494
    ldx_abs(CUR_SLOT);     // 816E  LDX $0378
    dec_absx(OBJ_KNOCK_TIME); // 8171  DEC $033C,X
    BNE(L_8194);           // 8174  BNE $8194
    lda_imm(0xFF);         // 8176  LDA #$FF
    sta_absx(OBJ_KNOCK_KIND); // 8178  STA $0334,X
    RTS();                 // 817B  RTS
L_817C:
    lda_imm(0x00);         // 817C  LDA #$00
    sta_abs(MOVE_SPEED);   // 817E  STA $0374
    lda_imm(0x04);         // 8181  LDA #$04
    sta_abs(MOVE_SPEED + 1); // 8183  STA $0375
    JSR_ADDR(0x8494);      // 8186  JSR $8494
    ldx_abs(CUR_SLOT);     // 8189  LDX $0378
    BCS(L_818F);           // 818C  BCS $818F      blocked: the knock-back ends
    RTS();                 // 818E  RTS
L_818F:
    lda_imm(0xFF);         // 818F  LDA #$FF
    sta_absx(OBJ_KNOCK_KIND); // 8191  STA $0334,X
L_8194:
    RTS();                 // 8194  RTS
}

// ---------------------------------------------------------------------------
// $81A7 damage_object: Y = damage source (the magic kind). $8220 enters at
// the class lookup of the death path; the return at $822D is also a target
// of the drawing code (entered there through its own name).
// ---------------------------------------------------------------------------
static void body_81A7(uint16_t entry) {
    switch (entry) {
    case 0x8220: goto L_8220;
    default: break;
    }
    lda_absx(OBJ_TYPE);    // 81A7  LDA $02CC,X
    cmp_imm(0x05);         // 81AA  CMP #$05
    BNE(L_81B6);           // 81AC  BNE $81B6
    lda_absx(OBJ_STATE);   // 81AE  LDA $02E4,X
    ora_imm(0x80);         // 81B1  ORA #$80
    sta_absx(OBJ_STATE);   // 81B3  STA $02E4,X
L_81B6:
    lda_imm(0x02);         // 81B6  LDA #$02
    JSR(func_D0E4);        // 81B8  JSR $D0E4
    lda_absy(MAGIC_DAMAGE_TABLE); // 81BB  LDA $B7A0,Y
    sta_zp(TMP0);          // 81BE  STA $00
    lda_abs(EVENT_FLAGS);  // 81C0  LDA $042C
    and_imm(0x04);         // 81C3  AND #$04
    BEQ(L_81CF);           // 81C5  BEQ $81CF
    lda_zp(TMP0);          // 81C7  LDA $00
    lsr_acc();             // 81C9  LSR A
    clc();                 // 81CA  CLC
    adc_zp(TMP0);          // 81CB  ADC $00
    sta_zp(TMP0);          // 81CD  STA $00
L_81CF:
    cpy_imm(0x00);         // 81CF  CPY #$00
    BEQ(L_81FA);           // 81D1  BEQ $81FA      source 0 has no resistance code
    sty_zp(TMP1);          // 81D3  STY $01
    ldy_absx(OBJ_TYPE);    // 81D5  LDY $02CC,X
    lda_absy(RESIST_TABLE); // 81D8  LDA $B73B,Y
    sta_zp(PTR0);          // 81DB  STA $02
    lda_imm(0x00);         // 81DD  LDA #$00
L_81DF:
    asl_zp(PTR0);          // 81DF  ASL $02
    rol_acc();             // 81E1  ROL A
    asl_zp(PTR0);          // 81E2  ASL $02
    rol_acc();             // 81E4  ROL A
    dec_zp(TMP1);          // 81E5  DEC $01
    BNE_BACK(L_81DF);      // 81E7  BNE $81DF
    and_imm(0x03);         // 81E9  AND #$03
    BEQ(L_81FA);           // 81EB  BEQ $81FA      code 0: full damage
    cmp_imm(0x01);         // 81ED  CMP #$01
    BNE(L_81F6);           // 81EF  BNE $81F6
    lsr_zp(TMP0);          // 81F1  LSR $00        code 1: half
    JMP_LOCAL(L_81FA);     // 81F3  JMP $81FA
L_81F6:
    lda_imm(0x00);         // 81F6  LDA #$00       codes 2 and 3: none
    sta_zp(TMP0);          // 81F8  STA $00
L_81FA:
    lda_absx(OBJ_HP);      // 81FA  LDA $0344,X
    sec();                 // 81FD  SEC
    sbc_zp(TMP0);          // 81FE  SBC $00
    sta_absx(OBJ_HP);      // 8200  STA $0344,X
    BCS(L_822D);           // 8203  BCS $822D
    lda_absx(OBJ_TYPE);    // 8205  LDA $02CC,X
    cmp_imm(0x18);         // 8208  CMP #$18
    BNE(L_8212);           // 820A  BNE $8212
    lda_zp(PPUMASK_SHADOW); // 820C  LDA $0B
    and_imm(0xFE);         // 820E  AND #$FE
    sta_zp(PPUMASK_SHADOW); // 8210  STA $0B
L_8212:
    JSR_ADDR(0x8B87);      // 8212  JSR $8B87
    ldx_abs(CUR_SLOT);     // 8215  LDX $0378
    lda_imm(0x03);         // 8218  LDA #$03
    JSR(func_D0E4);        // 821A  JSR $D0E4
    ldy_absx(OBJ_TYPE);    // 821D  LDY $02CC,X
L_8220:
    lda_absy(OBJ_CLASS_TABLE); // 8220  LDA $B544,Y
    cmp_imm(0x07);         // 8223  CMP #$07
    BEQ(L_822A);           // 8225  BEQ $822A
    JMP_ADDR(0xABF6);      // 8227  JMP $ABF6
L_822A:
    JMP_ADDR(0xABEC);      // 822A  JMP $ABEC
L_822D:
    RTS();                 // 822D  RTS
}

void func_81A7_b14() { ENTER(func_81A7_b14); body_81A7(0x81A7); }
void func_8220_b14() { ENTER(func_8220_b14); body_81A7(0x8220); }

// ---------------------------------------------------------------------------
// $877C shield_block_test: a shot (class 6) that meets the shield sprite is
// destroyed and lets chip damage through. $87CA is its return.
// ---------------------------------------------------------------------------
static void body_877C(uint16_t entry) {
    switch (entry) {
    case 0x87CA: goto L_87CA;
    default: break;
    }
    lda_abs(SEL_SHIELD);   // 877C  LDA $03BF
    cmp_imm(0x03);         // 877F  CMP #$03
    BCS(L_87CA);           // 8781  BCS $87CA
    JSR_ADDR(0xB927);      // 8783  JSR $B927
    sec();                 // 8786  SEC
    sbc_imm(0x04);         // 8787  SBC #$04
    cmp_imm(0x03);         // 8789  CMP #$03
    BCC(L_87CA);           // 878B  BCC $87CA      poses 4-6 do not block
    ldx_abs(CUR_SLOT);     // 878D  LDX $0378
    ldy_absx(OBJ_TYPE);    // 8790  LDY $02CC,X
    cpy_imm(0xFF);         // 8793  CPY #$FF
    BEQ(L_87CA);           // 8795  BEQ $87CA
    lda_absy(OBJ_CLASS_TABLE); // 8797  LDA $B544,Y
    cmp_imm(0x06);         // 879A  CMP #$06
    BNE(L_87CA);           // 879C  BNE $87CA
    lda_abs(OBJ_HITBOX + 2); // 879E  LDA $03E4
    clc();                 // 87A1  CLC
    adc_imm(0x07);         // 87A2  ADC #$07
    sta_zp(TMP0);          // 87A4  STA $00
    lda_abs(ATTACHED_SPRITE_POS); // 87A6  LDA $039B
    clc();                 // 87A9  CLC
    adc_imm(0x07);         // 87AA  ADC #$07
    sec();                 // 87AC  SEC
    sbc_abs(OBJ_HITBOX);   // 87AD  SBC $03E2
    cmp_zp(TMP0);          // 87B0  CMP $00
    BCS(L_87CA);           // 87B2  BCS $87CA
    lda_abs(OBJ_HITBOX + 3); // 87B4  LDA $03E5
    clc();                 // 87B7  CLC
    adc_imm(0x0F);         // 87B8  ADC #$0F
    sta_zp(TMP0);          // 87BA  STA $00
    lda_abs(ATTACHED_SPRITE_POS + 1); // 87BC  LDA $039C
    clc();                 // 87BF  CLC
    adc_imm(0x0F);         // 87C0  ADC #$0F
    sec();                 // 87C2  SEC
    sbc_abs(OBJ_HITBOX + 1); // 87C3  SBC $03E3
    cmp_zp(TMP0);          // 87C6  CMP $00
    BCC(L_87CB);           // 87C8  BCC $87CB
L_87CA:
    RTS();                 // 87CA  RTS
L_87CB:
    JSR_ADDR(0x87DC);      // 87CB  JSR $87DC
    ldx_abs(CUR_SLOT);     // 87CE  LDX $0378
    lda_imm(0xFF);         // 87D1  LDA #$FF
    sta_absx(OBJ_TYPE);    // 87D3  STA $02CC,X
    lda_imm(0x0C);         // 87D6  LDA #$0C
    JSR(func_D0E4);        // 87D8  JSR $D0E4
    RTS();                 // 87DB  RTS
}

void func_877C_b14() { ENTER(func_877C_b14); body_877C(0x877C); }
void func_87CA_b14() { ENTER(func_87CA_b14); body_877C(0x87CA); }

// ---------------------------------------------------------------------------
// $87DC shield_chip_damage: contact damage >> (sel_shield + 1) whole life
// units; none means no recoil.
// ---------------------------------------------------------------------------
void func_87DC_b14() {
    ENTER(func_87DC_b14);
    ldx_abs(CUR_SLOT);     // 87DC  LDX $0378
    ldy_absx(OBJ_TYPE);    // 87DF  LDY $02CC,X
    lda_absy(CONTACT_DAMAGE_TABLE); // 87E2  LDA $B6D7,Y
    sta_zp(TMP0);          // 87E5  STA $00
    lda_abs(SEL_SHIELD);   // 87E7  LDA $03BF
    tay();                 // 87EA  TAY
    iny();                 // 87EB  INY
L_87EC:
    lsr_zp(TMP0);          // 87EC  LSR $00
    dey();                 // 87EE  DEY
    BNE_BACK(L_87EC);      // 87EF  BNE $87EC
    lda_imm(0x00);         // 87F1  LDA #$00
    sta_abs(MATH_REGS);    // 87F3  STA $04BC
    lda_zp(TMP0);          // 87F6  LDA $00
    sta_abs(MATH_REGS + 1); // 87F8  STA $04BD
    BNE(L_87FE);           // 87FB  BNE $87FE
    RTS();                 // 87FD  RTS
L_87FE:
    JSR_ADDR(0x89D5);      // 87FE  JSR $89D5
    JMP(func_C08E);        // 8801  JMP $C08E
}

// ---------------------------------------------------------------------------
// $8804 weapon_hit_test. The exit for no weapon shown goes to the return of
// shield_block_test; the no-overlap exit jumps to the return at $88C6.
// ---------------------------------------------------------------------------
static void body_8804(uint16_t entry) {
    switch (entry) {
    case 0x88C6: goto L_88C6;
    default: break;
    }
    JSR_ADDR(0xA8C8);      // 8804  JSR $A8C8
    BNE(L_882C);           // 8807  BNE $882C      dormant
    lda_zp(PLAYER_STATE);  // 8809  LDA $A4
    and_imm(0x80);         // 880B  AND #$80
    BEQ(L_882C);           // 880D  BEQ $882C      not attacking
    lda_zp(ATTACK_PHASE);  // 880F  LDA $AE
    sec();                 // 8811  SEC
    sbc_imm(0x01);         // 8812  SBC #$01
    cmp_imm(0x02);         // 8814  CMP #$02
    BCS(L_882C);           // 8816  BCS $882C      only phases 1 and 2 hit
    lda_abs(WEAPON_SHOWN); // 8818  LDA $03C8
    BMI_OUT_BACK(0x87CA);  // 881B  BMI $87CA
    ldx_abs(CUR_SLOT);     // 881D  LDX $0378
    ldy_absx(OBJ_TYPE);    // 8820  LDY $02CC,X
    lda_absy(OBJ_CLASS_TABLE); // 8823  LDA $B544,Y
    BEQ(L_882D);           // 8826  BEQ $882D
    cmp_imm(0x07);         // 8828  CMP #$07
    BEQ(L_882D);           // 882A  BEQ $882D
L_882C:
    RTS();                 // 882C  RTS
L_882D:
    lda_zpx(OBJ_X);        // 882D  LDA $BA,X
    sta_abs(WEAPON_HIT_WORK); // 882F  STA $037F
    lda_zpx(OBJ_Y);        // 8832  LDA $C2,X
    sta_abs(WEAPON_HIT_WORK + 1); // 8834  STA $0380
    JSR_ADDR(0x88CB);      // 8837  JSR $88CB
    BCC(L_883F);           // 883A  BCC $883F
    JMP_ADDR(0x88C6);      // 883C  JMP $88C6
L_883F:
    lda_absx(OBJ_TYPE);    // 883F  LDA $02CC,X
    cmp_imm(0x05);         // 8842  CMP #$05
    BNE(L_884E);           // 8844  BNE $884E
    lda_absx(OBJ_STATE);   // 8846  LDA $02E4,X
    ora_imm(0x80);         // 8849  ORA #$80
    sta_absx(OBJ_STATE);   // 884B  STA $02E4,X
L_884E:
    lda_imm(0x02);         // 884E  LDA #$02
    JSR(func_D0E4);        // 8850  JSR $D0E4
    lda_zp(PLAYER_STATE);  // 8853  LDA $A4
    and_imm(0xDF);         // 8855  AND #$DF       the player stops walking
    sta_zp(PLAYER_STATE);  // 8857  STA $A4
    and_imm(0x40);         // 8859  AND #$40
    cmp_imm(0x40);         // 885B  CMP #$40       carry = facing right
    lda_absx(OBJ_FLAGS);   // 885D  LDA $02DC,X
    and_imm(0xFE);         // 8860  AND #$FE
    adc_imm(0x00);         // 8862  ADC #$00
    sta_absx(OBJ_FLAGS);   // 8864  STA $02DC,X
    lda_imm(0x08);         // 8867  LDA #$08
    sta_absx(OBJ_HURT_TIMER); // 8869  STA $034C,X
    ldy_abs(WEAPON_SHOWN); // 886C  LDY $03C8
    lda_absy(WEAPON_DAMAGE_TABLE); // 886F  LDA $B7A5,Y
    sta_zp(TMP0);          // 8872  STA $00
    lda_abs(EVENT_FLAGS);  // 8874  LDA $042C
    and_imm(0x02);         // 8877  AND #$02
    BEQ(L_8884);           // 8879  BEQ $8884
    lda_zp(TMP0);          // 887B  LDA $00
    lsr_acc();             // 887D  LSR A
    lsr_acc();             // 887E  LSR A
    clc();                 // 887F  CLC
    adc_zp(TMP0);          // 8880  ADC $00
    sta_zp(TMP0);          // 8882  STA $00
L_8884:
    lda_abs(EFFECT_TIMER2); // 8884  LDA $0428
    BMI(L_8891);           // 8887  BMI $8891
    lda_zp(TMP0);          // 8889  LDA $00
    clc();                 // 888B  CLC
    adc_absy(WEAPON_BONUS_TABLE); // 888C  ADC $88C7,Y
    sta_zp(TMP0);          // 888F  STA $00
L_8891:
    lda_absx(OBJ_HP);      // 8891  LDA $0344,X
    sec();                 // 8894  SEC
    sbc_zp(TMP0);          // 8895  SBC $00
    sta_absx(OBJ_HP);      // 8897  STA $0344,X
    BCS(L_88C6);           // 889A  BCS $88C6
    lda_absx(OBJ_TYPE);    // 889C  LDA $02CC,X
    cmp_imm(0x18);         // 889F  CMP #$18
    BNE(L_88A9);           // 88A1  BNE $88A9
    lda_zp(PPUMASK_SHADOW); // 88A3  LDA $0B
    and_imm(0xFE);         // 88A5  AND #$FE
    sta_zp(PPUMASK_SHADOW); // 88A7  STA $0B
L_88A9:
    lda_imm(0x03);         // 88A9  LDA #$03
    JSR(func_D0E4);        // 88AB  JSR $D0E4
    lda_imm(0x00);         // 88AE  LDA #$00
    sta_absx(OBJ_HURT_TIMER); // 88B0  STA $034C,X
    JSR_ADDR(0x8B87);      // 88B3  JSR $8B87
    ldy_absx(OBJ_TYPE);    // 88B6  LDY $02CC,X
    lda_absy(OBJ_CLASS_TABLE); // 88B9  LDA $B544,Y
    cmp_imm(0x07);         // 88BC  CMP #$07
    BNE(L_88C3);           // 88BE  BNE $88C3
    JMP_ADDR(0xABEC);      // 88C0  JMP $ABEC
L_88C3:
    JMP_ADDR(0xABF1);      // 88C3  JMP $ABF1
L_88C6:
    RTS();                 // 88C6  RTS
}

void func_8804_b14() { ENTER(func_8804_b14); body_8804(0x8804); }
void func_88C6_b14() { ENTER(func_88C6_b14); body_8804(0x88C6); }

// ---------------------------------------------------------------------------
// $88CB weapon_box_overlap: carry clear when the attack box meets the
// object's weapon box (anchored at weapon_hit_work). $88FA is its return.
// ---------------------------------------------------------------------------
static void body_88CB(uint16_t entry) {
    switch (entry) {
    case 0x88FA: goto L_88FA;
    default: break;
    }
    lda_absx(OBJ_TYPE);    // 88CB  LDA $02CC,X
    asl_acc();             // 88CE  ASL A
    tay();                 // 88CF  TAY
    lda_absy(WEAPON_BOX_TABLE); // 88D0  LDA $B407,Y
    clc();                 // 88D3  CLC
    adc_zp(ATTACK_BOX + 4); // 88D4  ADC $D2
    sta_zp(TMP0);          // 88D6  STA $00
    lda_zp(ATTACK_BOX);    // 88D8  LDA $CE
    clc();                 // 88DA  CLC
    adc_zp(ATTACK_BOX + 4); // 88DB  ADC $D2
    sec();                 // 88DD  SEC
    sbc_abs(WEAPON_HIT_WORK); // 88DE  SBC $037F
    cmp_zp(TMP0);          // 88E1  CMP $00
    BCC(L_88E6);           // 88E3  BCC $88E6
    RTS();                 // 88E5  RTS
L_88E6:
    iny();                 // 88E6  INY
    lda_absy(WEAPON_BOX_TABLE); // 88E7  LDA $B407,Y
    clc();                 // 88EA  CLC
    adc_zp(ATTACK_BOX + 5); // 88EB  ADC $D3
    sta_zp(TMP0);          // 88ED  STA $00
    lda_zp(ATTACK_BOX + 2); // 88EF  LDA $D0
    clc();                 // 88F1  CLC
    adc_zp(ATTACK_BOX + 5); // 88F2  ADC $D3
    sec();                 // 88F4  SEC
    sbc_abs(WEAPON_HIT_WORK + 1); // 88F5  SBC $0380
    cmp_zp(TMP0);          // 88F8  CMP $00
L_88FA:
    RTS();                 // 88FA  RTS
}

void func_88CB_b14() { ENTER(func_88CB_b14); body_88CB(0x88CB); }
void func_88FA_b14() { ENTER(func_88FA_b14); body_88CB(0x88FA); }

// Lone returns of the item, talk, harmful-once and body-damage handlers.
void func_8909_b14() {
    ENTER(func_8909_b14);
    RTS();                 // 8909  RTS
}

void func_8998_b14() {
    ENTER(func_8998_b14);
    RTS();                 // 8998  RTS
}

void func_89AD_b14() {
    ENTER(func_89AD_b14);
    RTS();                 // 89AD  RTS
}

void func_8AD7_b14() {
    ENTER(func_8AD7_b14);
    RTS();                 // 8AD7  RTS
}

// ---------------------------------------------------------------------------
// $890A player_contact_test: the hitbox widened 11 pixels left and 27 up
// against the player's position; on contact the class's handler runs
// through the word table at $8958. $8956 enters at the second push.
// ---------------------------------------------------------------------------
static void body_890A(uint16_t entry) {
    switch (entry) {
    case 0x8956: goto L_8956;
    default: break;
    }
    ldx_abs(CUR_SLOT);     // 890A  LDX $0378
    lda_absx(OBJ_TYPE);    // 890D  LDA $02CC,X
    cmp_imm(0xFF);         // 8910  CMP #$FF
    BEQ_OUT_BACK(0x8909);  // 8912  BEQ $8909
    JSR_ADDR(0xA8C8);      // 8914  JSR $A8C8
    BNE_OUT(0x8957);       // 8917  BNE $8957
    lda_abs(OBJ_HITBOX + 2); // 8919  LDA $03E4
    clc();                 // 891C  CLC
    adc_imm(0x0B);         // 891D  ADC #$0B
    sta_zp(TMP0);          // 891F  STA $00
    lda_zp(PLAYER_X);      // 8921  LDA $9E
    clc();                 // 8923  CLC
    adc_imm(0x0B);         // 8924  ADC #$0B
    sec();                 // 8926  SEC
    sbc_abs(OBJ_HITBOX);   // 8927  SBC $03E2
    cmp_zp(TMP0);          // 892A  CMP $00
    BCS_OUT(0x8957);       // 892C  BCS $8957
    lda_abs(OBJ_HITBOX + 3); // 892E  LDA $03E5
    clc();                 // 8931  CLC
    adc_imm(0x1B);         // 8932  ADC #$1B
    sta_zp(TMP0);          // 8934  STA $00
    lda_zp(PLAYER_Y);      // 8936  LDA $A1
    clc();                 // 8938  CLC
    adc_imm(0x1B);         // 8939  ADC #$1B
    sec();                 // 893B  SEC
    sbc_abs(OBJ_HITBOX + 1); // 893C  SBC $03E3
    cmp_zp(TMP0);          // 893F  CMP $00
    BCS_OUT(0x8957);       // 8941  BCS $8957
    ldy_absx(OBJ_TYPE);    // 8943  LDY $02CC,X
    lda_absy(OBJ_CLASS_TABLE); // 8946  LDA $B544,Y
    asl_acc();             // 8949  ASL A
    tay();                 // 894A  TAY
    cpy_imm(0x10);         // 894B  CPY #$10
    BCS_OUT(0x8957);       // 894D  BCS $8957      classes 8 and up do nothing
    lda_absy(CONTACT_CLASS_TABLE + 1); // 894F  LDA $8959,Y
    pha();                 // 8952  PHA
    lda_absy(CONTACT_CLASS_TABLE); // 8953  LDA $8958,Y
L_8956:
    pha();                 // 8956  PHA
    RTS_TABLE();           // 8957  RTS
}

void func_890A_b14() { ENTER(func_890A_b14); body_890A(0x890A); }
void func_8956_b14() { ENTER(func_8956_b14); body_890A(0x8956); }

// $8957: the same return byte entered on its own (a class that does nothing).
void func_8957_b14() {
    ENTER(func_8957_b14);
    RTS();                 // 8957  RTS
}

// ---------------------------------------------------------------------------
// $89D5 player_recoil: 60 frames of hurt, facing from the table at $89D3 by
// the object's direction, hurt-with-knock-back bit. $89EE is its return.
// ---------------------------------------------------------------------------
static void body_89D5(uint16_t entry) {
    switch (entry) {
    case 0x89EE: goto L_89EE;
    default: break;
    }
    lda_imm(0x3C);         // 89D5  LDA #$3C
    sta_zp(HURT_TIMER);    // 89D7  STA $AD
    lda_absx(OBJ_FLAGS);   // 89D9  LDA $02DC,X
    and_imm(0x01);         // 89DC  AND #$01
    tay();                 // 89DE  TAY
    lda_zp(PLAYER_STATE);  // 89DF  LDA $A4
    and_imm(0xBF);         // 89E1  AND #$BF
    ora_absy(PLAYER_RECOIL_TABLE); // 89E3  ORA $89D3,Y
    sta_zp(PLAYER_STATE);  // 89E6  STA $A4
    lda_zp(PLAYER_STATE2); // 89E8  LDA $A5
    ora_imm(0x02);         // 89EA  ORA #$02
    sta_zp(PLAYER_STATE2); // 89EC  STA $A5
L_89EE:
    RTS();                 // 89EE  RTS
}

void func_89D5_b14() { ENTER(func_89D5_b14); body_89D5(0x89D5); }
void func_89EE_b14() { ENTER(func_89EE_b14); body_89D5(0x89EE); }

// ---------------------------------------------------------------------------
// $8A08 obj_build_hitbox: the type's box (or one of the two boxes at $8A71
// and $8A75 for types $1F-$21 in some states) placed at the object.
// $8A51 obj_store_hitbox writes the box at ptr0.
// ---------------------------------------------------------------------------
static void body_8A08(uint16_t entry) {
    switch (entry) {
    case 0x8A10: goto L_8A10;
    case 0x8A24: goto L_8A24;
    case 0x8A51: goto L_8A51;
    default: break;
    }
    lda_imm(0x00);         // 8A08  LDA #$00
    sta_zp(PTR0 + 1);      // 8A0A  STA $03
    lda_absx(OBJ_TYPE);    // 8A0C  LDA $02CC,X
    tay();                 // 8A0F  TAY
L_8A10:
    asl_acc();             // 8A10  ASL A
    rol_zp(PTR0 + 1);      // 8A11  ROL $03
    asl_acc();             // 8A13  ASL A
    rol_zp(PTR0 + 1);      // 8A14  ROL $03
    clc();                 // 8A16  CLC
    adc_imm((uint8_t)(OBJ_BOX_TABLE & 0xFF)); // 8A17  ADC #$73
    sta_zp(PTR0);          // 8A19  STA $02
    lda_zp(PTR0 + 1);      // 8A1B  LDA $03
    adc_imm((uint8_t)(OBJ_BOX_TABLE >> 8)); // 8A1D  ADC #$B2
    sta_zp(PTR0 + 1);      // 8A1F  STA $03
    tya();                 // 8A21  TYA
    cmp_imm(0x1F);         // 8A22  CMP #$1F
L_8A24:
    BEQ(L_8A42);           // 8A24  BEQ $8A42
    cmp_imm(0x21);         // 8A26  CMP #$21
    BEQ(L_8A42);           // 8A28  BEQ $8A42
    cmp_imm(0x20);         // 8A2A  CMP #$20
    BNE(L_8A51);           // 8A2C  BNE $8A51
    lda_absx(OBJ_STATE);   // 8A2E  LDA $02E4,X
    BEQ(L_8A37);           // 8A31  BEQ $8A37
    cmp_imm(0x04);         // 8A33  CMP #$04
    BNE(L_8A51);           // 8A35  BNE $8A51
L_8A37:
    lda_imm((uint8_t)((OBJ_BOX_ALT + 4) & 0xFF)); // 8A37  LDA #$75
    sta_zp(PTR0);          // 8A39  STA $02
    lda_imm((uint8_t)((OBJ_BOX_ALT + 4) >> 8)); // 8A3B  LDA #$8A
    sta_zp(PTR0 + 1);      // 8A3D  STA $03
    JMP_LOCAL(L_8A51);     // 8A3F  JMP $8A51
L_8A42:
    lda_absx(OBJ_STATE);   // 8A42  LDA $02E4,X
    cmp_imm(0x02);         // 8A45  CMP #$02
    BNE(L_8A51);           // 8A47  BNE $8A51
    lda_imm((uint8_t)(OBJ_BOX_ALT & 0xFF)); // 8A49  LDA #$71
    sta_zp(PTR0);          // 8A4B  STA $02
    lda_imm((uint8_t)(OBJ_BOX_ALT >> 8)); // 8A4D  LDA #$8A
    sta_zp(PTR0 + 1);      // 8A4F  STA $03
L_8A51:
    ldy_imm(0x00);         // 8A51  LDY #$00
    lda_zpx(OBJ_X);        // 8A53  LDA $BA,X
    clc();                 // 8A55  CLC
    adc_indy(PTR0);        // 8A56  ADC ($02),Y
    sta_abs(OBJ_HITBOX);   // 8A58  STA $03E2
    iny();                 // 8A5B  INY
    lda_zpx(OBJ_Y);        // 8A5C  LDA $C2,X
    clc();                 // 8A5E  CLC
    adc_indy(PTR0);        // 8A5F  ADC ($02),Y
    sta_abs(OBJ_HITBOX + 1); // 8A61  STA $03E3
    iny();                 // 8A64  INY
    lda_indy(PTR0);        // 8A65  LDA ($02),Y
    sta_abs(OBJ_HITBOX + 2); // 8A67  STA $03E4
    iny();                 // 8A6A  INY
    lda_indy(PTR0);        // 8A6B  LDA ($02),Y
    sta_abs(OBJ_HITBOX + 3); // 8A6D  STA $03E5
    RTS();                 // 8A70  RTS
}

void func_8A08_b14() { ENTER(func_8A08_b14); body_8A08(0x8A08); }
void func_8A10_b14() { ENTER(func_8A10_b14); body_8A08(0x8A10); }
void func_8A24_b14() { ENTER(func_8A24_b14); body_8A08(0x8A24); }
void func_8A51_b14() { ENTER(func_8A51_b14); body_8A08(0x8A51); }

// ---------------------------------------------------------------------------
// $8ADC magic_hit_test: the projectile's box (by kind) against the object's
// size; a hit sets the knock-back, damages the object and runs the kind's
// hit routine through the word table at $BB0F. The first three exits go to
// the return at $8AD7; $8B71 enters at the second push.
// ---------------------------------------------------------------------------
static void body_8ADC(uint16_t entry) {
    switch (entry) {
    case 0x8B71: goto L_8B71;
    default: break;
    }
    lda_abs(MAGIC_KIND);   // 8ADC  LDA $02B3
    cmp_imm(0x05);         // 8ADF  CMP #$05
    BCS_OUT_BACK(0x8AD7);  // 8AE1  BCS $8AD7
    ldx_abs(CUR_SLOT);     // 8AE3  LDX $0378
    JSR_ADDR(0xA8C8);      // 8AE6  JSR $A8C8
    BNE_OUT_BACK(0x8AD7);  // 8AE9  BNE $8AD7
    ldy_absx(OBJ_TYPE);    // 8AEB  LDY $02CC,X
    cpy_imm(0xFF);         // 8AEE  CPY #$FF
    BEQ_OUT_BACK(0x8AD7);  // 8AF0  BEQ $8AD7
    lda_absy(OBJ_CLASS_TABLE); // 8AF2  LDA $B544,Y
    BEQ(L_8AFC);           // 8AF5  BEQ $8AFC
    cmp_imm(0x07);         // 8AF7  CMP #$07
    BEQ(L_8AFC);           // 8AF9  BEQ $8AFC
L_8AFB:
    RTS();                 // 8AFB  RTS
L_8AFC:
    ldy_abs(MAGIC_KIND);   // 8AFC  LDY $02B3
    lda_absx(OBJ_SIZE);    // 8AFF  LDA $0304,X
    tax();                 // 8B02  TAX
    lda_absx(OBJ_WIDTH_TABLE); // 8B03  LDA $B4D1,X
    clc();                 // 8B06  CLC
    adc_absy(MAGIC_BOX_W); // 8B07  ADC $8B73,Y
    sta_zp(TMP0);          // 8B0A  STA $00
    ldx_abs(CUR_SLOT);     // 8B0C  LDX $0378
    lda_abs(MAGIC_X);      // 8B0F  LDA $02B6
    clc();                 // 8B12  CLC
    adc_absy(MAGIC_BOX_W); // 8B13  ADC $8B73,Y
    sec();                 // 8B16  SEC
    sbc_zpx(OBJ_X);        // 8B17  SBC $BA,X
    cmp_zp(TMP0);          // 8B19  CMP $00
    BCS_BACK(L_8AFB);      // 8B1B  BCS $8AFB
    lda_absx(OBJ_SIZE);    // 8B1D  LDA $0304,X
    tax();                 // 8B20  TAX
    lda_absx(OBJ_HEIGHT_TABLE); // 8B21  LDA $B4D8,X
    clc();                 // 8B24  CLC
    adc_absy(MAGIC_BOX_H); // 8B25  ADC $8B78,Y
    sta_zp(TMP0);          // 8B28  STA $00
    ldx_abs(CUR_SLOT);     // 8B2A  LDX $0378
    lda_abs(MAGIC_Y);      // 8B2D  LDA $02B8
    clc();                 // 8B30  CLC
    adc_absy(MAGIC_BOX_H); // 8B31  ADC $8B78,Y
    sec();                 // 8B34  SEC
    sbc_zpx(OBJ_Y);        // 8B35  SBC $C2,X
    cmp_zp(TMP0);          // 8B37  CMP $00
    BCS_BACK(L_8AFB);      // 8B39  BCS $8AFB
    lda_absy(MAGIC_KNOCK_KIND); // 8B3B  LDA $8B7D,Y
    sta_absx(OBJ_KNOCK_KIND); // 8B3E  STA $0334,X
    lda_absy(MAGIC_KNOCK_TIME); // 8B41  LDA $8B82,Y
    sta_absx(OBJ_KNOCK_TIME); // 8B44  STA $033C,X
    lda_absx(OBJ_FLAGS);   // 8B47  LDA $02DC,X
    and_imm(0xFE);         // 8B4A  AND #$FE
    sta_absx(OBJ_FLAGS);   // 8B4C  STA $02DC,X
    bit_abs(MAGIC_STATE);  // 8B4F  BIT $02B4
    BVC(L_8B5C);           // 8B52  BVC $8B5C      pushed the way the projectile flies
    lda_absx(OBJ_FLAGS);   // 8B54  LDA $02DC,X
    ora_imm(0x01);         // 8B57  ORA #$01
    sta_absx(OBJ_FLAGS);   // 8B59  STA $02DC,X
L_8B5C:
    ldy_abs(MAGIC_KIND);   // 8B5C  LDY $02B3
    JSR_ADDR(0x81A7);      // 8B5F  JSR $81A7
    lda_abs(MAGIC_KIND);   // 8B62  LDA $02B3
    asl_acc();             // 8B65  ASL A
    tay();                 // 8B66  TAY
    ldx_abs(CUR_SLOT);     // 8B67  LDX $0378
    lda_absy(MAGIC_HIT_TABLE + 1); // 8B6A  LDA $BB10,Y
    pha();                 // 8B6D  PHA
    lda_absy(MAGIC_HIT_TABLE); // 8B6E  LDA $BB0F,Y
L_8B71:
    pha();                 // 8B71  PHA
    RTS_TABLE();           // 8B72  RTS
}

void func_8ADC_b14() { ENTER(func_8ADC_b14); body_8ADC(0x8ADC); }
void func_8B71_b14() { ENTER(func_8B71_b14); body_8ADC(0x8B71); }

// ---------------------------------------------------------------------------
// $8B87 obj_reward: the type's experience.
// ---------------------------------------------------------------------------
void func_8B87_b14() {
    ENTER(func_8B87_b14);
    ldy_absx(OBJ_TYPE);    // 8B87  LDY $02CC,X
    lda_absy(OBJ_EXP_TABLE); // 8B8A  LDA $B60E,Y
    sta_zp(ARGS);          // 8B8D  STA $EC
    lda_imm(0x00);         // 8B8F  LDA #$00
    sta_zp(ARGS + 1);      // 8B91  STA $ED
    JSR(func_F957);        // 8B93  JSR $F957
    ldx_abs(CUR_SLOT);     // 8B96  LDX $0378
    RTS();                 // 8B99  RTS
}

// $8B9A pickup_money: money += obj_param (24 bits, no limit).
void func_8B9A_b14() {
    ENTER(func_8B9A_b14);
    lda_imm(0x09);         // 8B9A  LDA #$09
    JSR(func_D0E4);        // 8B9C  JSR $D0E4
    lda_abs(MONEY);        // 8B9F  LDA $0392
    clc();                 // 8BA2  CLC
    adc_absx(OBJ_PARAM);   // 8BA3  ADC $036C,X
    sta_abs(MONEY);        // 8BA6  STA $0392
    lda_abs(MONEY + 1);    // 8BA9  LDA $0393
    adc_imm(0x00);         // 8BAC  ADC #$00
    sta_abs(MONEY + 1);    // 8BAE  STA $0393
    lda_abs(MONEY + 2);    // 8BB1  LDA $0394
    adc_imm(0x00);         // 8BB4  ADC #$00
    sta_abs(MONEY + 2);    // 8BB6  STA $0394
    JSR(func_F9E7);        // 8BB9  JSR $F9E7
    ldx_abs(CUR_SLOT);     // 8BBC  LDX $0378
    RTS();                 // 8BBF  RTS
}

// $8BC0 pickup_life: life += obj_param through life_add.
void func_8BC0_b14() {
    ENTER(func_8BC0_b14);
    lda_imm(0x1B);         // 8BC0  LDA #$1B
    JSR(func_D0E4);        // 8BC2  JSR $D0E4
    ldx_abs(CUR_SLOT);     // 8BC5  LDX $0378
    lda_absx(OBJ_PARAM);   // 8BC8  LDA $036C,X
    JSR(func_C07B);        // 8BCB  JSR $C07B
    ldx_abs(CUR_SLOT);     // 8BCE  LDX $0378
    RTS();                 // 8BD1  RTS
}
