// Object core: spawning helpers. A parent (X = cur_slot) creates a child in
// the highest slot whose type is exactly $FF (Y); spawn_object fills in the
// script, size and start state from the type tables.
//
// spawn_offset $0384/$0385: the child's x and y for the $0A and $53
// children. tmp0 $00: the count of count_type3, parent x + $10 in
// spawn_type3_near_player.
//
// Bank-14 tables: obj_script_table $AD2D/$AD2E (word per type),
// obj_size_table $B4DF (byte per type), child x offsets $A091 (by facing).
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t OBJ_SCRIPT_TABLE = 0xAD2D;
constexpr uint16_t OBJ_SIZE_TABLE = 0xB4DF;
constexpr uint16_t CHILD_X_OFFSET = 0xA091;
}  // namespace

// $9DF7 count_type3: carry set as soon as the fourth type-3 object is
// found (Y = its slot); $9E12 that exit's return.
static void body_9DF7(uint16_t entry) {
    if (entry == 0x9E12) goto L_9E12;
    ldy_imm(0x07);                       // 9DF7  LDY #$07
    lda_imm(0x00);                       // 9DF9  LDA #$00
    sta_zp(TMP0);                        // 9DFB  STA $00
L_9DFD:
    lda_absy(OBJ_TYPE);                  // 9DFD  LDA $02CC,Y
    cmp_imm(0x03);                       // 9E00  CMP #$03
    BNE(L_9E0C);                         // 9E02  BNE $9E0C
    inc_zp(TMP0);                        // 9E04  INC $00
    lda_zp(TMP0);                        // 9E06  LDA $00
    cmp_imm(0x04);                       // 9E08  CMP #$04
    BCS(L_9E11);                         // 9E0A  BCS $9E11
L_9E0C:
    dey();                               // 9E0C  DEY
    BPL_BACK(L_9DFD);                    // 9E0D  BPL $9DFD
    clc();                               // 9E0F  CLC
    RTS();                               // 9E10  RTS
L_9E11:
    sec();                               // 9E11  SEC
L_9E12:
    RTS();                               // 9E12  RTS
}

void func_9DF7_b14() { ENTER(func_9DF7_b14); body_9DF7(0x9DF7); }
void func_9E12_b14() { ENTER(func_9E12_b14); body_9DF7(0x9E12); }

// $9E13 spawn_type3_near_player: a type-3 child at y $20 in the player's
// column, 16 px to the left when the player stands within 16 px right of
// the parent's x.
void func_9E13_b14() {
    ENTER(func_9E13_b14);
    JSR_ADDR(0xA236);                    // 9E13  JSR $A236    find_free_slot
    BCS_OUT_BACK(0x9E12);                // 9E16  BCS $9E12
    lda_imm(0x00);                       // 9E18  LDA #$00
    sta_absy(OBJ_STATE);                 // 9E1A  STA $02E4,Y
    sta_absy(OBJ_FLAGS);                 // 9E1D  STA $02DC,Y
    lda_imm(0xFF);                       // 9E20  LDA #$FF
    sta_absy(OBJ_KNOCK_KIND);            // 9E22  STA $0334,Y
    lda_imm(0x03);                       // 9E25  LDA #$03
    sta_absy(OBJ_TYPE);                  // 9E27  STA $02CC,Y
    lda_imm(0x20);                       // 9E2A  LDA #$20
    sta_absy(OBJ_Y);                     // 9E2C  STA $00C2,Y
    lda_absx(OBJ_ATTR);                  // 9E2F  LDA $032C,X
    sta_absy(OBJ_ATTR);                  // 9E32  STA $032C,Y
    lda_zpx(OBJ_X);                      // 9E35  LDA $BA,X
    clc();                               // 9E37  CLC
    adc_imm(0x10);                       // 9E38  ADC #$10
    sta_zp(TMP0);                        // 9E3A  STA $00
    lda_zp(PLAYER_X);                    // 9E3C  LDA $9E
    cmp_zpx(OBJ_X);                      // 9E3E  CMP $BA,X
    BCC(L_9E49);                         // 9E40  BCC $9E49
    cmp_zp(TMP0);                        // 9E42  CMP $00
    BCS(L_9E49);                         // 9E44  BCS $9E49
    sec();                               // 9E46  SEC
    sbc_imm(0x10);                       // 9E47  SBC #$10
L_9E49:
    sta_absy(OBJ_X);                     // 9E49  STA $00BA,Y
    JMP_ADDR(0xA202);                    // 9E4C  JMP $A202    spawn_object
}

// $A077 spawn_child_53_by_facing: spawn_offset = parent + ($A091[facing],
// $10), then spawn_child_53.
static void body_A077(uint16_t entry) {
    switch (entry) {
    case 0xA089: goto L_A089;
    case 0xA08B: goto L_A08B;
    default: break;
    }
    lda_absx(OBJ_FLAGS);                 // A077  LDA $02DC,X
    and_imm(0x01);                       // A07A  AND #$01
    tay();                               // A07C  TAY
    lda_zpx(OBJ_X);                      // A07D  LDA $BA,X
    clc();                               // A07F  CLC
    adc_absy(CHILD_X_OFFSET);            // A080  ADC $A091,Y
    sta_abs(SPAWN_OFFSET);               // A083  STA $0384
    lda_zpx(OBJ_Y);                      // A086  LDA $C2,X
    clc();                               // A088  CLC
L_A089:
    adc_imm(0x10);                       // A089  ADC #$10
L_A08B:
    sta_abs(SPAWN_OFFSET + 1);           // A08B  STA $0385
    JMP_ADDR(0xA12D);                    // A08E  JMP $A12D
}

void func_A077_b14() { ENTER(func_A077_b14); body_A077(0xA077); }
void func_A089_b14() { ENTER(func_A089_b14); body_A077(0xA089); }
void func_A08B_b14() { ENTER(func_A08B_b14); body_A077(0xA08B); }

// ---------------------------------------------------------------------------
// $A093 spawn_child_51_at_parent, $A0A0 spawn_child_51_below: a type-$51
// child 4 px right of the parent, level with it or $0C lower; both end in
// $A0AD place_child_51. $A0CA is the no-free-slot return.
// ---------------------------------------------------------------------------
static void body_A093(uint16_t entry) {
    switch (entry) {
    case 0xA0A0: goto L_A0A0;
    case 0xA0AD: goto L_A0AD;
    case 0xA0CA: goto L_A0CA;
    default: break;
    }
    JSR_ADDR(0xA236);                    // A093  JSR $A236
    BCS(L_A0CA);                         // A096  BCS $A0CA
    lda_zpx(OBJ_Y);                      // A098  LDA $C2,X
    sta_absy(OBJ_Y);                     // A09A  STA $00C2,Y
    JMP_LOCAL(L_A0AD);                   // A09D  JMP $A0AD
L_A0A0:
    JSR_ADDR(0xA236);                    // A0A0  JSR $A236
    BCS(L_A0CA);                         // A0A3  BCS $A0CA
    lda_zpx(OBJ_Y);                      // A0A5  LDA $C2,X
    clc();                               // A0A7  CLC
    adc_imm(0x0C);                       // A0A8  ADC #$0C
    sta_absy(OBJ_Y);                     // A0AA  STA $00C2,Y
L_A0AD:
    lda_imm(0x51);                       // A0AD  LDA #$51
    sta_absy(OBJ_TYPE);                  // A0AF  STA $02CC,Y
    lda_zpx(OBJ_X);                      // A0B2  LDA $BA,X
    clc();                               // A0B4  CLC
    adc_imm(0x04);                       // A0B5  ADC #$04
    sta_absy(OBJ_X);                     // A0B7  STA $00BA,Y
    lda_absx(OBJ_FLAGS);                 // A0BA  LDA $02DC,X
    and_imm(0x01);                       // A0BD  AND #$01
    sta_absy(OBJ_FLAGS);                 // A0BF  STA $02DC,Y
    lda_imm(0x00);                       // A0C2  LDA #$00
    sta_absy(OBJ_ATTR);                  // A0C4  STA $032C,Y
    JMP_ADDR(0xA202);                    // A0C7  JMP $A202
L_A0CA:
    RTS();                               // A0CA  RTS
}

void func_A093_b14() { ENTER(func_A093_b14); body_A093(0xA093); }
void func_A0A0_b14() { ENTER(func_A0A0_b14); body_A093(0xA0A0); }
void func_A0AD_b14() { ENTER(func_A0AD_b14); body_A093(0xA0AD); }
void func_A0CA_b14() { ENTER(func_A0CA_b14); body_A093(0xA0CA); }

// $A0F6 spawn_child_0A: a type-$0A child at spawn_offset, obj_attr $80;
// $A11C the no-free-slot return.
static void body_A0F6(uint16_t entry) {
    if (entry == 0xA11C) goto L_A11C;
    JSR_ADDR(0xA236);                    // A0F6  JSR $A236
    BCS(L_A11C);                         // A0F9  BCS $A11C
    lda_imm(0x0A);                       // A0FB  LDA #$0A
    sta_absy(OBJ_TYPE);                  // A0FD  STA $02CC,Y
    lda_abs(SPAWN_OFFSET);               // A100  LDA $0384
    sta_absy(OBJ_X);                     // A103  STA $00BA,Y
    lda_abs(SPAWN_OFFSET + 1);           // A106  LDA $0385
    sta_absy(OBJ_Y);                     // A109  STA $00C2,Y
    lda_absx(OBJ_FLAGS);                 // A10C  LDA $02DC,X
    and_imm(0x01);                       // A10F  AND #$01
    sta_absy(OBJ_FLAGS);                 // A111  STA $02DC,Y
    lda_imm(0x80);                       // A114  LDA #$80
    sta_absy(OBJ_ATTR);                  // A116  STA $032C,Y
    JMP_ADDR(0xA202);                    // A119  JMP $A202
L_A11C:
    RTS();                               // A11C  RTS
}

void func_A0F6_b14() { ENTER(func_A0F6_b14); body_A0F6(0xA0F6); }
void func_A11C_b14() { ENTER(func_A11C_b14); body_A0F6(0xA11C); }

// $A12D spawn_child_53: a type-$53 child at spawn_offset; $A153 the
// no-free-slot return.
static void body_A12D(uint16_t entry) {
    if (entry == 0xA153) goto L_A153;
    JSR_ADDR(0xA236);                    // A12D  JSR $A236
    BCS(L_A153);                         // A130  BCS $A153
    lda_imm(0x53);                       // A132  LDA #$53
    sta_absy(OBJ_TYPE);                  // A134  STA $02CC,Y
    lda_abs(SPAWN_OFFSET);               // A137  LDA $0384
    sta_absy(OBJ_X);                     // A13A  STA $00BA,Y
    lda_abs(SPAWN_OFFSET + 1);           // A13D  LDA $0385
    sta_absy(OBJ_Y);                     // A140  STA $00C2,Y
    lda_absx(OBJ_FLAGS);                 // A143  LDA $02DC,X
    and_imm(0x01);                       // A146  AND #$01
    sta_absy(OBJ_FLAGS);                 // A148  STA $02DC,Y
    lda_imm(0x00);                       // A14B  LDA #$00
    sta_absy(OBJ_ATTR);                  // A14D  STA $032C,Y
    JMP_ADDR(0xA202);                    // A150  JMP $A202
L_A153:
    RTS();                               // A153  RTS
}

void func_A12D_b14() { ENTER(func_A12D_b14); body_A12D(0xA12D); }
void func_A153_b14() { ENTER(func_A153_b14); body_A12D(0xA153); }

// ---------------------------------------------------------------------------
// $A202 spawn_object (Y = child with its type stored): script pointer, no
// command, no knock-back, size, state 0, flags bit 6 cleared. X is kept;
// the carry is bit 7 of the type.
// ---------------------------------------------------------------------------
static void body_A202(uint16_t entry) {
    switch (entry) {
    case 0xA203: goto L_A203;
    case 0xA217: goto L_A217;
    case 0xA220: goto L_A220;
    case 0xA228: goto L_A228;
    default: break;
    }
    txa();                               // A202  TXA
L_A203:
    pha();                               // A203  PHA
    lda_absy(OBJ_TYPE);                  // A204  LDA $02CC,Y
    asl_acc();                           // A207  ASL A
    tax();                               // A208  TAX
    lda_absx(OBJ_SCRIPT_TABLE);          // A209  LDA $AD2D,X
    sta_absy(OBJ_SCRIPT_LO);             // A20C  STA $0354,Y
    lda_absx(OBJ_SCRIPT_TABLE + 1);      // A20F  LDA $AD2E,X
    sta_absy(OBJ_SCRIPT_HI);             // A212  STA $035C,Y
    lda_imm(0xFF);                       // A215  LDA #$FF
L_A217:
    sta_absy(OBJ_SCRIPT_OP);             // A217  STA $02D4,Y
    sta_absy(OBJ_KNOCK_KIND);            // A21A  STA $0334,Y
    ldx_absy(OBJ_TYPE);                  // A21D  LDX $02CC,Y
L_A220:
    lda_absx(OBJ_SIZE_TABLE);            // A220  LDA $B4DF,X
    sta_absy(OBJ_SIZE);                  // A223  STA $0304,Y
    lda_imm(0x00);                       // A226  LDA #$00
L_A228:
    sta_absy(OBJ_STATE);                 // A228  STA $02E4,Y
    lda_absy(OBJ_FLAGS);                 // A22B  LDA $02DC,Y
    and_imm(0xBF);                       // A22E  AND #$BF
    sta_absy(OBJ_FLAGS);                 // A230  STA $02DC,Y
    pla();                               // A233  PLA
    tax();                               // A234  TAX
    RTS();                               // A235  RTS
}

void func_A202_b14() { ENTER(func_A202_b14); body_A202(0xA202); }
void func_A203_b14() { ENTER(func_A203_b14); body_A202(0xA203); }
void func_A217_b14() { ENTER(func_A217_b14); body_A202(0xA217); }
void func_A220_b14() { ENTER(func_A220_b14); body_A202(0xA220); }
void func_A228_b14() { ENTER(func_A228_b14); body_A202(0xA228); }

// $A236 find_free_slot: carry clear with Y = the highest slot of type $FF,
// else carry set with Y = $FF.
static void body_A236(uint16_t entry) {
    if (entry == 0xA245) goto L_A245;
    ldy_imm(0x07);                       // A236  LDY #$07
L_A238:
    lda_absy(OBJ_TYPE);                  // A238  LDA $02CC,Y
    cmp_imm(0xFF);                       // A23B  CMP #$FF
    BEQ(L_A244);                         // A23D  BEQ $A244
    dey();                               // A23F  DEY
    BPL_BACK(L_A238);                    // A240  BPL $A238
    sec();                               // A242  SEC
    RTS();                               // A243  RTS
L_A244:
    clc();                               // A244  CLC
L_A245:
    RTS();                               // A245  RTS
}

void func_A236_b14() { ENTER(func_A236_b14); body_A236(0xA236); }
void func_A245_b14() { ENTER(func_A245_b14); body_A236(0xA245); }
