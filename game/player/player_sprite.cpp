// The player's sprite: the body metasprite chosen by the look (armour and
// shield) and a body frame from the player's state, the reach sprite of the
// attack's last phase, and the test whether the player is held on a ladder.
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

// Metasprite of body frame 0 by look index (8 bytes).
constexpr uint16_t BODY_SPRITE_BASE = 0xEC49;
// Signed X offset of the reach sprite: [0] facing left, [1] facing right.
constexpr uint16_t REACH_OFFSET = 0xECA2;
// Reach metasprite by look index (8 bytes).
constexpr uint16_t REACH_SPRITE = 0xECA4;
// Body frame by walk step (4 bytes) and by attack phase (3 bytes).
constexpr uint16_t WALK_FRAMES = 0xECEF;
constexpr uint16_t ATTACK_FRAMES = 0xECF3;

// ---------------------------------------------------------------------------
// $EBEE: draw the player while no tile set or portrait is loaded (tile_set
// bit 7 set). $EBF1 enters at the sign branch, $EC06 with sprite_x set. The
// anchor at player_spr_x/_y for objects_suspended 1 and 5 is not built:
// nothing stores those values there.
// ---------------------------------------------------------------------------
static void body_EBEE(uint16_t entry) {
    if (entry == 0xEBF1) goto L_EBF1;
    if (entry == 0xEC06) goto L_EC06;
    lda_abs(TILE_SET);                  // EBEE  LDA $03C7
L_EBF1:
    BMI(L_EC02);                        // EBF1  BMI $EC02
    RTS();                              // EBF3  RTS
    // $EBF4-$EC01: the anchor for objects_suspended 1 and 5, left out
L_EC02:
    lda_zp(PLAYER_X);                   // EC02  LDA $9E
    sta_zp(SPRITE_X);                   // EC04  STA $27
L_EC06:
    lda_zp(PLAYER_Y);                   // EC06  LDA $A1
    sta_zp(SPRITE_Y);                   // EC08  STA $28
    JMP(func_EC21);                     // EC0A  JMP $EC21
}

void func_EBEE() { ENTER(func_EBEE); body_EBEE(0xEBEE); }
void func_EBF1() { ENTER(func_EBF1); body_EBEE(0xEBF1); }
void func_EC06() { ENTER(func_EC06); body_EBEE(0xEC06); }

// $EC21: the body: priority, facing, frame, look index, metasprite; then the
// reach sprite ($EC58).
void func_EC21() {
    ENTER(func_EC21);
    JSR_ADDR(0xB9ED);                   // EC21  JSR $B9ED
    JSR(func_EC51);                     // EC24  JSR $EC51
    JSR(func_ECAC);                     // EC27  JSR $ECAC
    pha();                              // EC2A  PHA
    lda_abs(SEL_ARMOR);                 // EC2B  LDA $03BE
    asl_acc();                          // EC2E  ASL A
    sta_zp(TMP0);                       // EC2F  STA $00
    lda_abs(SEL_SHIELD);                // EC31  LDA $03BF
    cmp_imm(0x03);                      // EC34  CMP #$03
    lda_imm(0x00);                      // EC36  LDA #$00
    rol_acc();                          // EC38  ROL A
    eor_imm(0x01);                      // EC39  EOR #$01
    ora_zp(TMP0);                       // EC3B  ORA $00
    tax();                              // EC3D  TAX
    pla();                              // EC3E  PLA
    clc();                              // EC3F  CLC
    adc_absx(BODY_SPRITE_BASE);         // EC40  ADC $EC49,X
    JSR(func_F039);                     // EC43  JSR $F039
    JMP(func_EC58);                     // EC46  JMP $EC58
}

// $EC51: sprite_attr = player_state & $40 (mirrored while facing right).
void func_EC51() {
    ENTER(func_EC51);
    lda_zp(PLAYER_STATE);               // EC51  LDA $A4
    and_imm(0x40);                      // EC53  AND #$40
    sta_zp(SPRITE_ATTR);                // EC55  STA $29
    RTS();                              // EC57  RTS
}

// ---------------------------------------------------------------------------
// $EC58: the reach sprite, in attack phase 2 only, and only while player_x
// plus the signed offset stays within 0-255. Entries $EC66 (A =
// player_state, Y = 0), $EC84 (position set), $EC87, $EC8D (tmp0 set).
// ---------------------------------------------------------------------------
static void body_EC58(uint16_t entry) {
    switch (entry) {
    case 0xEC66: goto L_EC66;
    case 0xEC84: goto L_EC84;
    case 0xEC87: goto L_EC87;
    case 0xEC8D: goto L_EC8D;
    default: break;
    }
    lda_zp(PLAYER_STATE);               // EC58  LDA $A4
    BPL(L_ECA1);                        // EC5A  BPL $ECA1
    lda_zp(ATTACK_PHASE);               // EC5C  LDA $AE
    cmp_imm(0x02);                      // EC5E  CMP #$02
    BNE(L_ECA1);                        // EC60  BNE $ECA1
    ldy_imm(0x00);                      // EC62  LDY #$00
    lda_zp(PLAYER_STATE);               // EC64  LDA $A4
L_EC66:
    and_imm(0x40);                      // EC66  AND #$40
    BEQ(L_EC6B);                        // EC68  BEQ $EC6B
    iny();                              // EC6A  INY
L_EC6B:
    lda_absy(REACH_OFFSET);             // EC6B  LDA $ECA2,Y
    JSR_ADDR(0xB880);                   // EC6E  JSR $B880
    lda_zp(PLAYER_X);                   // EC71  LDA $9E
    clc();                              // EC73  CLC
    adc_zp(PTR1);                       // EC74  ADC $04
    sta_zp(SPRITE_X);                   // EC76  STA $27
    lda_zp(PLAYER_X);                   // EC78  LDA $9E
    adc_zp(PTR1 + 1);                   // EC7A  ADC $05
    cmp_zp(PLAYER_X);                   // EC7C  CMP $9E
    BNE(L_ECA1);                        // EC7E  BNE $ECA1
    lda_zp(PLAYER_Y);                   // EC80  LDA $A1
    sta_zp(SPRITE_Y);                   // EC82  STA $28
L_EC84:
    JSR_ADDR(0xB9ED);                   // EC84  JSR $B9ED
L_EC87:
    lda_abs(SEL_ARMOR);                 // EC87  LDA $03BE
    asl_acc();                          // EC8A  ASL A
    sta_zp(TMP0);                       // EC8B  STA $00
L_EC8D:
    ldy_imm(0x00);                      // EC8D  LDY #$00
    lda_abs(SEL_SHIELD);                // EC8F  LDA $03BF
    cmp_imm(0x03);                      // EC92  CMP #$03
    BCS(L_EC97);                        // EC94  BCS $EC97
    iny();                              // EC96  INY
L_EC97:
    tya();                              // EC97  TYA
    ora_zp(TMP0);                       // EC98  ORA $00
    tay();                              // EC9A  TAY
    lda_absy(REACH_SPRITE);             // EC9B  LDA $ECA4,Y
    JMP(func_F039);                     // EC9E  JMP $F039
L_ECA1:
    RTS();                              // ECA1  RTS
}

void func_EC58() { ENTER(func_EC58); body_EC58(0xEC58); }
void func_EC66() { ENTER(func_EC66); body_EC58(0xEC66); }
void func_EC84() { ENTER(func_EC84); body_EC58(0xEC84); }
void func_EC87() { ENTER(func_EC87); body_EC58(0xEC87); }
void func_EC8D() { ENTER(func_EC8D); body_EC58(0xEC8D); }

// ---------------------------------------------------------------------------
// $ECAC: body frame: jumping (attack frame or 3), held on a ladder (7, the
// mirror from player_walk_count bit 4), attacking, flight with A held (3),
// else the walk frame. $ECC7 and $ECD1 are returns; $ECB1, $ECE5-$ECE7
// enter along the way.
// ---------------------------------------------------------------------------
static void body_ECAC(uint16_t entry) {
    switch (entry) {
    case 0xECB1: goto L_ECB1;
    case 0xECC7: goto L_ECC7;
    case 0xECD1: goto L_ECD1;
    case 0xECE5: goto L_ECE5;
    case 0xECE6: goto L_ECE6;
    case 0xECE7: goto L_ECE7;
    default: break;
    }
    lda_zp(PLAYER_STATE);               // ECAC  LDA $A4
    lsr_acc();                          // ECAE  LSR A
    BCC(L_ECB8);                        // ECAF  BCC $ECB8
L_ECB1:
    lda_zp(PLAYER_STATE);               // ECB1  LDA $A4
    BMI(L_ECCC);                        // ECB3  BMI $ECCC
L_ECB5:
    lda_imm(0x03);                      // ECB5  LDA #$03
    RTS();                              // ECB7  RTS
L_ECB8:
    JSR(func_ECF6);                     // ECB8  JSR $ECF6
    BCC(L_ECC8);                        // ECBB  BCC $ECC8
    lda_zp(PLAYER_WALK_COUNT);          // ECBD  LDA $A3
    and_imm(0x10);                      // ECBF  AND #$10
    asl_acc();                          // ECC1  ASL A
    asl_acc();                          // ECC2  ASL A
    sta_zp(SPRITE_ATTR);                // ECC3  STA $29
    lda_imm(0x07);                      // ECC5  LDA #$07
L_ECC7:
    RTS();                              // ECC7  RTS
L_ECC8:
    lda_zp(PLAYER_STATE);               // ECC8  LDA $A4
    BPL(L_ECD2);                        // ECCA  BPL $ECD2
L_ECCC:
    ldx_zp(ATTACK_PHASE);               // ECCC  LDX $AE
    lda_absx(ATTACK_FRAMES);            // ECCE  LDA $ECF3,X
L_ECD1:
    RTS();                              // ECD1  RTS
L_ECD2:
    lda_zp(PLAYER_STATE2);              // ECD2  LDA $A5
    BPL(L_ECDA);                        // ECD4  BPL $ECDA
    lda_zp(PAD1_HELD);                  // ECD6  LDA $16
    BMI_BACK(L_ECB5);                   // ECD8  BMI $ECB5
L_ECDA:
    lda_zp(PLAYER_STATE);               // ECDA  LDA $A4
    and_imm(0x20);                      // ECDC  AND #$20
    BNE(L_ECE3);                        // ECDE  BNE $ECE3
    tax();                              // ECE0  TAX
    BEQ(L_ECEB);                        // ECE1  BEQ $ECEB
L_ECE3:
    lda_zp(PLAYER_WALK_COUNT);          // ECE3  LDA $A3
L_ECE5:
    lsr_acc();                          // ECE5  LSR A
L_ECE6:
    lsr_acc();                          // ECE6  LSR A
L_ECE7:
    lsr_acc();                          // ECE7  LSR A
    and_imm(0x03);                      // ECE8  AND #$03
    tax();                              // ECEA  TAX
L_ECEB:
    lda_absx(WALK_FRAMES);              // ECEB  LDA $ECEF,X
    RTS();                              // ECEE  RTS
}

void func_ECAC() { ENTER(func_ECAC); body_ECAC(0xECAC); }
void func_ECB1() { ENTER(func_ECB1); body_ECAC(0xECB1); }
void func_ECC7() { ENTER(func_ECC7); body_ECAC(0xECC7); }
void func_ECD1() { ENTER(func_ECD1); body_ECAC(0xECD1); }
void func_ECE5() { ENTER(func_ECE5); body_ECAC(0xECE5); }
void func_ECE6() { ENTER(func_ECE6); body_ECAC(0xECE6); }
void func_ECE7() { ENTER(func_ECE7); body_ECAC(0xECE7); }

// ---------------------------------------------------------------------------
// $ECF6: carry set while the player is held on a ladder: at a ladder,
// climbing, and on the column grid or not falling. $ED04 enters at the mask
// with 4 (A = player_state), $ED10 at the clear-carry return, $ED11 at the
// final return.
// ---------------------------------------------------------------------------
static void body_ECF6(uint16_t entry) {
    switch (entry) {
    case 0xED04: goto L_ED04;
    case 0xED10: goto L_ED10;
    case 0xED11: goto L_ED11;
    default: break;
    }
    lda_zp(PLAYER_STATE);               // ECF6  LDA $A4
    and_imm(0x08);                      // ECF8  AND #$08
    BEQ(L_ED10);                        // ECFA  BEQ $ED10
    lda_zp(PLAYER_X);                   // ECFC  LDA $9E
    and_imm(0x0F);                      // ECFE  AND #$0F
    BEQ(L_ED08);                        // ED00  BEQ $ED08
    lda_zp(PLAYER_STATE);               // ED02  LDA $A4
L_ED04:
    and_imm(0x04);                      // ED04  AND #$04
    BNE(L_ED10);                        // ED06  BNE $ED10
L_ED08:
    lda_zp(PLAYER_STATE);               // ED08  LDA $A4
    and_imm(0x10);                      // ED0A  AND #$10
    BEQ(L_ED10);                        // ED0C  BEQ $ED10
    sec();                              // ED0E  SEC
    RTS();                              // ED0F  RTS
L_ED10:
    clc();                              // ED10  CLC
L_ED11:
    RTS();                              // ED11  RTS
}

void func_ECF6() { ENTER(func_ECF6); body_ECF6(0xECF6); }
void func_ED04() { ENTER(func_ED04); body_ECF6(0xED04); }
void func_ED10() { ENTER(func_ED10); body_ECF6(0xED10); }
void func_ED11() { ENTER(func_ED11); body_ECF6(0xED11); }
