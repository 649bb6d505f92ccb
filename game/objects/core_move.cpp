// Object core: movers against the terrain, ledge and floor probes, the
// fall, facing the player and the terrain check along an edge of the
// object's box.
//
// The movers add or subtract the 8.8 speed (move_speed $0374/$0375,
// move_speed_y $0376/$0377) by obj_flags bit 0 (1 = right) and bit 7
// (1 = down); a blocked object is put back onto the 16-pixel grid and the
// carry is set. Terrain goes through probe_index ($E86C), probe_solidity
// ($E87C), probe_floor ($E887); probe_x $B5, probe_y $B6, probe_result $B7,
// probe_tmp $B9.
//
// Bank-14 tables: obj_width_table $B4D1, obj_height_table $B4D8 (by
// obj_size), ledge probe x offsets $8532 (by facing) and $861D.
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t OBJ_WIDTH_TABLE = 0xB4D1;
constexpr uint16_t OBJ_HEIGHT_TABLE = 0xB4D8;
constexpr uint16_t LEDGE_PROBE_X = 0x8532;
constexpr uint16_t BELOW_PROBE_X = 0x861D;
}  // namespace

// $8494 obj_move_x_wall.
void func_8494_b14() {
    ENTER(func_8494_b14);
    JSR_ADDR(0x849A);                    // 8494  JSR $849A
    JMP_ADDR(0x84C4);                    // 8497  JMP $84C4
}

// $849A obj_move_x: obj_x:obj_x_frac +/- move_speed; A = the new obj_x.
void func_849A_b14() {
    ENTER(func_849A_b14);
    lda_absx(OBJ_FLAGS);                 // 849A  LDA $02DC,X
    lsr_acc();                           // 849D  LSR A
    BCC(L_84B2);                         // 849E  BCC $84B2
    clc();                               // 84A0  CLC
    lda_absx(OBJ_X_FRAC);                // 84A1  LDA $02BC,X
    adc_abs(MOVE_SPEED);                 // 84A4  ADC $0374
    sta_absx(OBJ_X_FRAC);                // 84A7  STA $02BC,X
    lda_zpx(OBJ_X);                      // 84AA  LDA $BA,X
    adc_abs(MOVE_SPEED + 1);             // 84AC  ADC $0375
    sta_zpx(OBJ_X);                      // 84AF  STA $BA,X
    RTS();                               // 84B1  RTS
L_84B2:
    sec();                               // 84B2  SEC
    lda_absx(OBJ_X_FRAC);                // 84B3  LDA $02BC,X
    sbc_abs(MOVE_SPEED);                 // 84B6  SBC $0374
    sta_absx(OBJ_X_FRAC);                // 84B9  STA $02BC,X
    lda_zpx(OBJ_X);                      // 84BC  LDA $BA,X
    sbc_abs(MOVE_SPEED + 1);             // 84BE  SBC $0375
    sta_zpx(OBJ_X);                      // 84C1  STA $BA,X
    RTS();                               // 84C3  RTS
}

// $84C4 obj_wall_x: the terrain check on the leading side; blocked: snap
// to the grid, carry set. Y is kept (A = Y on return).
void func_84C4_b14() {
    ENTER(func_84C4_b14);
    tya();                               // 84C4  TYA
    pha();                               // 84C5  PHA
    lda_absx(OBJ_FLAGS);                 // 84C6  LDA $02DC,X
    and_imm(0x01);                       // 84C9  AND #$01
    tax();                               // 84CB  TAX
    JSR_ADDR(0x8710);                    // 84CC  JSR $8710
    lda_zp(PROBE_RESULT);                // 84CF  LDA $B7
    BNE(L_84DA);                         // 84D1  BNE $84DA
    pla();                               // 84D3  PLA
    tay();                               // 84D4  TAY
    ldx_abs(CUR_SLOT);                   // 84D5  LDX $0378
    clc();                               // 84D8  CLC
    RTS();                               // 84D9  RTS
L_84DA:
    ldx_abs(CUR_SLOT);                   // 84DA  LDX $0378
    lda_absx(OBJ_FLAGS);                 // 84DD  LDA $02DC,X
    and_imm(0x01);                       // 84E0  AND #$01
    tay();                               // 84E2  TAY
    lda_zpx(OBJ_X);                      // 84E3  LDA $BA,X
    and_imm(0xF0);                       // 84E5  AND #$F0
    cpy_imm(0x01);                       // 84E7  CPY #$01
    BEQ(L_84EE);                         // 84E9  BEQ $84EE
    clc();                               // 84EB  CLC
    adc_imm(0x10);                       // 84EC  ADC #$10
L_84EE:
    sta_zpx(OBJ_X);                      // 84EE  STA $BA,X
    pla();                               // 84F0  PLA
    tay();                               // 84F1  TAY
    sec();                               // 84F2  SEC
    RTS();                               // 84F3  RTS
}

// ---------------------------------------------------------------------------
// $8507 obj_ledge_stop: no floor ahead puts the object back on its block
// and turns it one frame in 64. $8500 takes the floor verdict in A.
// ---------------------------------------------------------------------------
static void body_8500(uint16_t entry) {
    switch (entry) {
    case 0x8501: goto L_8501;
    case 0x8503: goto L_8503;
    case 0x8506: goto L_8506;
    case 0x8507: goto L_8507;
    case 0x8510: goto L_8510;
    case 0x8513: goto L_8513;
    case 0x8514: goto L_8514;
    case 0x8520: goto L_8520;
    default: break;
    }
    tax();                               // 8500  TAX
L_8501:
    BEQ(L_850D);                         // 8501  BEQ $850D
L_8503:
    ldx_abs(CUR_SLOT);                   // 8503  LDX $0378
L_8506:
    RTS();                               // 8506  RTS
L_8507:
    JSR_ADDR(0x8543);                    // 8507  JSR $8543    obj_probe_ahead
    tax();                               // 850A  TAX
    BNE_BACK_ENTRY(entry <= 0x8503, L_8503, 0x8503);  // 850B  BNE $8503
L_850D:
    ldx_abs(CUR_SLOT);                   // 850D  LDX $0378
L_8510:
    lda_absx(OBJ_FLAGS);                 // 8510  LDA $02DC,X
L_8513:
    lsr_acc();                           // 8513  LSR A
L_8514:
    php();                               // 8514  PHP          carry = moving right
    lda_zpx(OBJ_X);                      // 8515  LDA $BA,X
    and_imm(0xF0);                       // 8517  AND #$F0
    plp();                               // 8519  PLP
    BCS(L_851E);                         // 851A  BCS $851E
    adc_imm(0x10);                       // 851C  ADC #$10
L_851E:
    sta_zpx(OBJ_X);                      // 851E  STA $BA,X
L_8520:
    lda_zp(FRAME_COUNTER);               // 8520  LDA $1A
    and_imm(0x3F);                       // 8522  AND #$3F
    BNE(L_852E);                         // 8524  BNE $852E
    lda_absx(OBJ_FLAGS);                 // 8526  LDA $02DC,X
    eor_imm(0x01);                       // 8529  EOR #$01
    sta_absx(OBJ_FLAGS);                 // 852B  STA $02DC,X
L_852E:
    ldx_abs(CUR_SLOT);                   // 852E  LDX $0378
    RTS();                               // 8531  RTS
}

void func_8500_b14() { ENTER(func_8500_b14); body_8500(0x8500); }
void func_8501_b14() { ENTER(func_8501_b14); body_8500(0x8501); }
void func_8503_b14() { ENTER(func_8503_b14); body_8500(0x8503); }
void func_8506_b14() { ENTER(func_8506_b14); body_8500(0x8506); }
void func_8507_b14() { ENTER(func_8507_b14); body_8500(0x8507); }
void func_8510_b14() { ENTER(func_8510_b14); body_8500(0x8510); }
void func_8513_b14() { ENTER(func_8513_b14); body_8500(0x8513); }
void func_8514_b14() { ENTER(func_8514_b14); body_8500(0x8514); }
void func_8520_b14() { ENTER(func_8520_b14); body_8500(0x8520); }

// $853E: the probe ahead with probe_y = A + $10 + carry + 1.
static void body_853E(uint16_t entry) {
    if (entry == 0x8540) goto L_8540;
    adc_imm(0x10);                       // 853E  ADC #$10
L_8540:
    JMP(func_854C_b14);                  // 8540  JMP $854C
}

void func_853E_b14() { ENTER(func_853E_b14); body_853E(0x853E); }
void func_8540_b14() { ENTER(func_8540_b14); body_853E(0x8540); }

// ---------------------------------------------------------------------------
// $8543 obj_probe_ahead: the block one row below the object's bottom and at
// the facing's x offset; A = 1 for a ladder, else its solidity code.
// Returns with X = the map index.
// ---------------------------------------------------------------------------
static void body_8543(uint16_t entry) {
    switch (entry) {
    case 0x854C: goto L_854C;
    case 0x8558: goto L_8558;
    case 0x8559: goto L_8559;
    case 0x855E: goto L_855E;
    default: break;
    }
    ldy_absx(OBJ_SIZE);                  // 8543  LDY $0304,X
    lda_zpx(OBJ_Y);                      // 8546  LDA $C2,X
    clc();                               // 8548  CLC
    adc_absy(OBJ_HEIGHT_TABLE);          // 8549  ADC $B4D8,Y
L_854C:
    sta_zp(PROBE_Y);                     // 854C  STA $B6
    inc_zp(PROBE_Y);                     // 854E  INC $B6
    lda_absx(OBJ_FLAGS);                 // 8550  LDA $02DC,X
    and_imm(0x01);                       // 8553  AND #$01
    tay();                               // 8555  TAY
    lda_zpx(OBJ_X);                      // 8556  LDA $BA,X
L_8558:
    clc();                               // 8558  CLC
L_8559:
    adc_absy(LEDGE_PROBE_X);             // 8559  ADC $8532,Y
    sta_zp(PROBE_X);                     // 855C  STA $B5
L_855E:
    JSR(func_E86C);                      // 855E  JSR $E86C    probe_index
    JMP(func_E887);                      // 8561  JMP $E887    probe_floor
}

void func_8543_b14() { ENTER(func_8543_b14); body_8543(0x8543); }
void func_854C_b14() { ENTER(func_854C_b14); body_8543(0x854C); }
void func_8558_b14() { ENTER(func_8558_b14); body_8543(0x8558); }
void func_8559_b14() { ENTER(func_8559_b14); body_8543(0x8559); }
void func_855E_b14() { ENTER(func_855E_b14); body_8543(0x855E); }

// $8564 obj_move_y_turn: move, wall check, reverse vertically when blocked.
static void body_8564(uint16_t entry) {
    if (entry == 0x8574) goto L_8574;
    JSR_ADDR(0x85CA);                    // 8564  JSR $85CA
    JSR_ADDR(0x8575);                    // 8567  JSR $8575
    BCC(L_8574);                         // 856A  BCC $8574
    lda_absx(OBJ_FLAGS);                 // 856C  LDA $02DC,X
    eor_imm(0x80);                       // 856F  EOR #$80
    sta_absx(OBJ_FLAGS);                 // 8571  STA $02DC,X
L_8574:
    RTS();                               // 8574  RTS
}

void func_8564_b14() { ENTER(func_8564_b14); body_8564(0x8564); }
void func_8574_b14() { ENTER(func_8574_b14); body_8564(0x8574); }

// ---------------------------------------------------------------------------
// $8575 obj_wall_y: the terrain check up (2) or down (3); blocked: snap to
// the grid, carry set. X = cur_slot on return.
// ---------------------------------------------------------------------------
static void body_8575(uint16_t entry) {
    switch (entry) {
    case 0x857C: goto L_857C;
    case 0x858D: goto L_858D;
    case 0x8591: goto L_8591;
    case 0x8598: goto L_8598;
    case 0x8599: goto L_8599;
    default: break;
    }
    lda_absx(OBJ_FLAGS);                 // 8575  LDA $02DC,X
    rol_acc();                           // 8578  ROL A
    rol_acc();                           // 8579  ROL A        bit 7 into bit 0
    and_imm(0x01);                       // 857A  AND #$01
L_857C:
    ora_imm(0x02);                       // 857C  ORA #$02
    tax();                               // 857E  TAX
    JSR_ADDR(0x8710);                    // 857F  JSR $8710
    ldx_abs(CUR_SLOT);                   // 8582  LDX $0378
    lda_zp(PROBE_RESULT);                // 8585  LDA $B7
    BEQ(L_859A);                         // 8587  BEQ $859A
    lda_absx(OBJ_FLAGS);                 // 8589  LDA $02DC,X
    asl_acc();                           // 858C  ASL A        carry = moving down
L_858D:
    lda_zpx(OBJ_Y);                      // 858D  LDA $C2,X
    and_imm(0xF0);                       // 858F  AND #$F0
L_8591:
    BCS(L_8596);                         // 8591  BCS $8596
    clc();                               // 8593  CLC
    adc_imm(0x10);                       // 8594  ADC #$10
L_8596:
    sta_zpx(OBJ_Y);                      // 8596  STA $C2,X
L_8598:
    sec();                               // 8598  SEC
L_8599:
    RTS();                               // 8599  RTS
L_859A:
    clc();                               // 859A  CLC
    RTS();                               // 859B  RTS
}

void func_8575_b14() { ENTER(func_8575_b14); body_8575(0x8575); }
void func_857C_b14() { ENTER(func_857C_b14); body_8575(0x857C); }
void func_858D_b14() { ENTER(func_858D_b14); body_8575(0x858D); }
void func_8591_b14() { ENTER(func_8591_b14); body_8575(0x8591); }
void func_8598_b14() { ENTER(func_8598_b14); body_8575(0x8598); }
void func_8599_b14() { ENTER(func_8599_b14); body_8575(0x8599); }

// $859C obj_move_y_bounce: move, then the vertical screen limit instead of
// the terrain; reverse when it was reached.
static void body_859C(uint16_t entry) {
    switch (entry) {
    case 0x859F: goto L_859F;
    case 0x85A2: goto L_85A2;
    case 0x85A9: goto L_85A9;
    case 0x85AC: goto L_85AC;
    default: break;
    }
    JSR_ADDR(0x85CA);                    // 859C  JSR $85CA
L_859F:
    JSR_ADDR(0x85AD);                    // 859F  JSR $85AD
L_85A2:
    BCC(L_85AC);                         // 85A2  BCC $85AC
    lda_absx(OBJ_FLAGS);                 // 85A4  LDA $02DC,X
    eor_imm(0x80);                       // 85A7  EOR #$80
L_85A9:
    sta_absx(OBJ_FLAGS);                 // 85A9  STA $02DC,X
L_85AC:
    RTS();                               // 85AC  RTS
}

void func_859C_b14() { ENTER(func_859C_b14); body_859C(0x859C); }
void func_859F_b14() { ENTER(func_859F_b14); body_859C(0x859F); }
void func_85A2_b14() { ENTER(func_85A2_b14); body_859C(0x85A2); }
void func_85A9_b14() { ENTER(func_85A9_b14); body_859C(0x85A9); }
void func_85AC_b14() { ENTER(func_85AC_b14); body_859C(0x85AC); }

// $85AD obj_screen_limit_y: from y $E0 on, snap like obj_wall_y, carry set.
static void body_85AD(uint16_t entry) {
    if (entry == 0x85B6) goto L_85B6;
    lda_zpx(OBJ_Y);                      // 85AD  LDA $C2,X
    cmp_imm(0xE0);                       // 85AF  CMP #$E0
    BCC(L_85C3);                         // 85B1  BCC $85C3
    lda_absx(OBJ_FLAGS);                 // 85B3  LDA $02DC,X
L_85B6:
    asl_acc();                           // 85B6  ASL A
    lda_zpx(OBJ_Y);                      // 85B7  LDA $C2,X
    and_imm(0xF0);                       // 85B9  AND #$F0
    BCS(L_85C0);                         // 85BB  BCS $85C0
    clc();                               // 85BD  CLC
    adc_imm(0x10);                       // 85BE  ADC #$10
L_85C0:
    sta_zpx(OBJ_Y);                      // 85C0  STA $C2,X
    sec();                               // 85C2  SEC
L_85C3:
    RTS();                               // 85C3  RTS
}

void func_85AD_b14() { ENTER(func_85AD_b14); body_85AD(0x85AD); }
void func_85B6_b14() { ENTER(func_85B6_b14); body_85AD(0x85B6); }

// $85C4 obj_move_y_wall.
void func_85C4_b14() {
    ENTER(func_85C4_b14);
    JSR_ADDR(0x85CA);                    // 85C4  JSR $85CA
    JMP_ADDR(0x8575);                    // 85C7  JMP $8575
}

// $85CA obj_move_y: obj_y:obj_y_frac +/- move_speed_y; A = the new obj_y.
static void body_85CA(uint16_t entry) {
    switch (entry) {
    case 0x85D6: goto L_85D6;
    case 0x85ED: goto L_85ED;
    default: break;
    }
    lda_absx(OBJ_FLAGS);                 // 85CA  LDA $02DC,X
    BMI(L_85E1);                         // 85CD  BMI $85E1
    sec();                               // 85CF  SEC
    lda_absx(OBJ_Y_FRAC);                // 85D0  LDA $02C4,X
    sbc_abs(MOVE_SPEED_Y);               // 85D3  SBC $0376
L_85D6:
    sta_absx(OBJ_Y_FRAC);                // 85D6  STA $02C4,X
    lda_zpx(OBJ_Y);                      // 85D9  LDA $C2,X
    sbc_abs(MOVE_SPEED_Y + 1);           // 85DB  SBC $0377
    sta_zpx(OBJ_Y);                      // 85DE  STA $C2,X
    RTS();                               // 85E0  RTS
L_85E1:
    clc();                               // 85E1  CLC
    lda_absx(OBJ_Y_FRAC);                // 85E2  LDA $02C4,X
    adc_abs(MOVE_SPEED_Y);               // 85E5  ADC $0376
    sta_absx(OBJ_Y_FRAC);                // 85E8  STA $02C4,X
    lda_zpx(OBJ_Y);                      // 85EB  LDA $C2,X
L_85ED:
    adc_abs(MOVE_SPEED_Y + 1);           // 85ED  ADC $0377
    sta_zpx(OBJ_Y);                      // 85F0  STA $C2,X
    RTS();                               // 85F2  RTS
}

void func_85CA_b14() { ENTER(func_85CA_b14); body_85CA(0x85CA); }
void func_85D6_b14() { ENTER(func_85D6_b14); body_85CA(0x85D6); }
void func_85ED_b14() { ENTER(func_85ED_b14); body_85CA(0x85ED); }

// $85FB obj_probe_below: the solidity one row below the object at the x
// offset $861D[A].
static void body_85FB(uint16_t entry) {
    if (entry == 0x85FF) goto L_85FF;
    tay();                               // 85FB  TAY
    lda_zpx(OBJ_X);                      // 85FC  LDA $BA,X
    clc();                               // 85FE  CLC
L_85FF:
    adc_absy(BELOW_PROBE_X);             // 85FF  ADC $861D,Y
    sta_zp(PROBE_X);                     // 8602  STA $B5
    ldy_absx(OBJ_SIZE);                  // 8604  LDY $0304,X
    lda_zpx(OBJ_Y);                      // 8607  LDA $C2,X
    clc();                               // 8609  CLC
    adc_absy(OBJ_HEIGHT_TABLE);          // 860A  ADC $B4D8,Y
    sta_zp(PROBE_Y);                     // 860D  STA $B6
    inc_zp(PROBE_Y);                     // 860F  INC $B6
    JSR(func_E86C);                      // 8611  JSR $E86C
    JSR(func_E87C);                      // 8614  JSR $E87C    probe_solidity
    sta_zp(PROBE_RESULT);                // 8617  STA $B7
    ldx_abs(CUR_SLOT);                   // 8619  LDX $0378
    RTS();                               // 861C  RTS
}

void func_85FB_b14() { ENTER(func_85FB_b14); body_85FB(0x85FB); }
void func_85FF_b14() { ENTER(func_85FF_b14); body_85FB(0x85FF); }

// $861F obj_ledge_flag: bit 2 set and carry set when there is no floor
// ahead; objects with bit 1 set never probe.
void func_861F_b14() {
    ENTER(func_861F_b14);
    ldx_abs(CUR_SLOT);                   // 861F  LDX $0378
    lda_absx(OBJ_FLAGS);                 // 8622  LDA $02DC,X
    and_imm(0x02);                       // 8625  AND #$02
    BNE(L_863D);                         // 8627  BNE $863D
    JSR_ADDR(0x8543);                    // 8629  JSR $8543
    sta_zp(PROBE_RESULT);                // 862C  STA $B7
    BNE(L_863D);                         // 862E  BNE $863D
    ldx_abs(CUR_SLOT);                   // 8630  LDX $0378
    lda_absx(OBJ_FLAGS);                 // 8633  LDA $02DC,X
    ora_imm(0x04);                       // 8636  ORA #$04
    sta_absx(OBJ_FLAGS);                 // 8638  STA $02DC,X
    sec();                               // 863B  SEC
    RTS();                               // 863C  RTS
L_863D:
    ldx_abs(CUR_SLOT);                   // 863D  LDX $0378
    lda_absx(OBJ_FLAGS);                 // 8640  LDA $02DC,X
    and_imm(0xFB);                       // 8643  AND #$FB
    sta_absx(OBJ_FLAGS);                 // 8645  STA $02DC,X
    clc();                               // 8648  CLC
    RTS();                               // 8649  RTS
}

// $864A obj_fall: while bit 2 is set, 8 px down; below $C0 the slot is
// freed; a landing puts obj_y on the grid.
void func_864A_b14() {
    ENTER(func_864A_b14);
    ldx_abs(CUR_SLOT);                   // 864A  LDX $0378
    lda_absx(OBJ_FLAGS);                 // 864D  LDA $02DC,X
    and_imm(0x04);                       // 8650  AND #$04
    BEQ(L_8677);                         // 8652  BEQ $8677
    lda_zpx(OBJ_Y);                      // 8654  LDA $C2,X
    clc();                               // 8656  CLC
    adc_imm(0x08);                       // 8657  ADC #$08
    sta_zpx(OBJ_Y);                      // 8659  STA $C2,X
    cmp_imm(0xC0);                       // 865B  CMP #$C0
    BCC(L_8665);                         // 865D  BCC $8665
    lda_imm(0xFF);                       // 865F  LDA #$FF
    sta_absx(OBJ_TYPE);                  // 8661  STA $02CC,X
    RTS();                               // 8664  RTS
L_8665:
    ldx_imm(0x03);                       // 8665  LDX #$03
    JSR_ADDR(0x8710);                    // 8667  JSR $8710
    lda_zp(PROBE_RESULT);                // 866A  LDA $B7
    BEQ(L_8677);                         // 866C  BEQ $8677
    ldx_abs(CUR_SLOT);                   // 866E  LDX $0378
    lda_zpx(OBJ_Y);                      // 8671  LDA $C2,X
    and_imm(0xF0);                       // 8673  AND #$F0
    sta_zpx(OBJ_Y);                      // 8675  STA $C2,X
L_8677:
    ldx_abs(CUR_SLOT);                   // 8677  LDX $0378
    RTS();                               // 867A  RTS
}

// $867B obj_face_player_x: bit 0 toward the player; equal x leaves it.
static void body_867B(uint16_t entry) {
    if (entry == 0x8690) goto L_8690;
    lda_zp(PLAYER_X);                    // 867B  LDA $9E
    cmp_zpx(OBJ_X);                      // 867D  CMP $BA,X
    BEQ(L_8690);                         // 867F  BEQ $8690
    rol_acc();                           // 8681  ROL A
    and_imm(0x01);                       // 8682  AND #$01
    sta_zp(TMP0);                        // 8684  STA $00
    lda_absx(OBJ_FLAGS);                 // 8686  LDA $02DC,X
    and_imm(0xFE);                       // 8689  AND #$FE
    ora_zp(TMP0);                        // 868B  ORA $00
    sta_absx(OBJ_FLAGS);                 // 868D  STA $02DC,X
L_8690:
    RTS();                               // 8690  RTS
}

void func_867B_b14() { ENTER(func_867B_b14); body_867B(0x867B); }
void func_8690_b14() { ENTER(func_8690_b14); body_867B(0x8690); }

// $8691 obj_face_player_y: bit 7 toward the player; equal y leaves it.
void func_8691_b14() {
    ENTER(func_8691_b14);
    lda_zp(PLAYER_Y);                    // 8691  LDA $A1
    cmp_zpx(OBJ_Y);                      // 8693  CMP $C2,X
    BEQ(L_86A6);                         // 8695  BEQ $86A6
    ror_acc();                           // 8697  ROR A
    and_imm(0x80);                       // 8698  AND #$80
    sta_zp(TMP0);                        // 869A  STA $00
    lda_absx(OBJ_FLAGS);                 // 869C  LDA $02DC,X
    and_imm(0x7F);                       // 869F  AND #$7F
    ora_zp(TMP0);                        // 86A1  ORA $00
    sta_absx(OBJ_FLAGS);                 // 86A3  STA $02DC,X
L_86A6:
    RTS();                               // 86A6  RTS
}

// ---------------------------------------------------------------------------
// $86A7 obj_probe_right / $86BD obj_probe_left (Y = slot): the column of
// blocks along the object's right or left side, top to bottom; the room's
// sides count as solid.
// ---------------------------------------------------------------------------
static void body_86A7(uint16_t entry) {
    switch (entry) {
    case 0x86B5: goto L_86B5;
    case 0x86B7: goto L_86B7;
    case 0x86BD: goto L_86BD;
    case 0x86C0: goto L_86C0;
    case 0x86DB: goto L_86DB;
    default: break;
    }
    ldx_absy(OBJ_SIZE);                  // 86A7  LDX $0304,Y
    lda_absy(OBJ_X);                     // 86AA  LDA $00BA,Y
    clc();                               // 86AD  CLC
    adc_absx(OBJ_WIDTH_TABLE);           // 86AE  ADC $B4D1,X
    sta_zp(PROBE_X);                     // 86B1  STA $B5
    BCC(L_86C6);                         // 86B3  BCC $86C6
L_86B5:
    lda_imm(0x01);                       // 86B5  LDA #$01
L_86B7:
    sta_zp(PROBE_RESULT);                // 86B7  STA $B7
    ldx_abs(CUR_SLOT);                   // 86B9  LDX $0378
    RTS();                               // 86BC  RTS
L_86BD:
    lda_absy(OBJ_X);                     // 86BD  LDA $00BA,Y
L_86C0:
    cmp_imm(0xF1);                       // 86C0  CMP #$F1
    BCS_OUT_BACK(0x86B5);                // 86C2  BCS $86B5
    sta_zp(PROBE_X);                     // 86C4  STA $B5
L_86C6:
    lda_absy(OBJ_Y);                     // 86C6  LDA $00C2,Y
    sta_zp(PROBE_Y);                     // 86C9  STA $B6
    JSR(func_E86C);                      // 86CB  JSR $E86C
    JSR(func_E87C);                      // 86CE  JSR $E87C
    sta_zp(PROBE_RESULT);                // 86D1  STA $B7
    BNE(L_870C);                         // 86D3  BNE $870C
    ldy_abs(CUR_SLOT);                   // 86D5  LDY $0378
    lda_absy(OBJ_SIZE);                  // 86D8  LDA $0304,Y
L_86DB:
    tay();                               // 86DB  TAY
    lda_absy(OBJ_HEIGHT_TABLE);          // 86DC  LDA $B4D8,Y
    sta_zp(PROBE_TMP);                   // 86DF  STA $B9
L_86E1:
    lda_zp(PROBE_TMP);                   // 86E1  LDA $B9
    sec();                               // 86E3  SEC
    sbc_imm(0x10);                       // 86E4  SBC #$10
    sta_zp(PROBE_TMP);                   // 86E6  STA $B9
    BCC(L_86F8);                         // 86E8  BCC $86F8
    txa();                               // 86EA  TXA
    clc();                               // 86EB  CLC
    adc_imm(0x10);                       // 86EC  ADC #$10     one block down
    tax();                               // 86EE  TAX
    JSR(func_E87C);                      // 86EF  JSR $E87C
    sta_zp(PROBE_RESULT);                // 86F2  STA $B7
    BNE(L_870C);                         // 86F4  BNE $870C
    BEQ_BACK(L_86E1);                    // 86F6  BEQ $86E1
L_86F8:
    ldy_abs(CUR_SLOT);                   // 86F8  LDY $0378
    lda_absy(OBJ_Y);                     // 86FB  LDA $00C2,Y
    and_imm(0x0F);                       // 86FE  AND #$0F
    BEQ(L_870C);                         // 8700  BEQ $870C
    txa();                               // 8702  TXA
    clc();                               // 8703  CLC
    adc_imm(0x10);                       // 8704  ADC #$10
    tax();                               // 8706  TAX
    JSR(func_E87C);                      // 8707  JSR $E87C
    sta_zp(PROBE_RESULT);                // 870A  STA $B7
L_870C:
    ldx_abs(CUR_SLOT);                   // 870C  LDX $0378
    RTS();                               // 870F  RTS
}

void func_86A7_b14() { ENTER(func_86A7_b14); body_86A7(0x86A7); }
void func_86B5_b14() { ENTER(func_86B5_b14); body_86A7(0x86B5); }
void func_86B7_b14() { ENTER(func_86B7_b14); body_86A7(0x86B7); }
void func_86BD_b14() { ENTER(func_86BD_b14); body_86A7(0x86BD); }
void func_86C0_b14() { ENTER(func_86C0_b14); body_86A7(0x86C0); }
void func_86DB_b14() { ENTER(func_86DB_b14); body_86A7(0x86DB); }

// ---------------------------------------------------------------------------
// $8710 obj_terrain_check: X = 0 left, 1 right, 2 up, else down. The top
// or bottom row of blocks, left to right; past the top or bottom of the
// room the answer is 1 and X is left as it is.
// ---------------------------------------------------------------------------
void func_8710_b14() {
    ENTER(func_8710_b14);
    ldy_abs(CUR_SLOT);                   // 8710  LDY $0378
    dex();                               // 8713  DEX
    BMI_OUT_BACK(0x86BD);                // 8714  BMI $86BD    left
    BEQ_OUT_BACK(0x86A7);                // 8716  BEQ $86A7    right
    dex();                               // 8718  DEX
    BNE(L_8726);                         // 8719  BNE $8726
    lda_absy(OBJ_Y);                     // 871B  LDA $00C2,Y  up: the top row
    cmp_imm(0xF0);                       // 871E  CMP #$F0
    BCS(L_8774);                         // 8720  BCS $8774
    sta_zp(PROBE_Y);                     // 8722  STA $B6
    BCC(L_8736);                         // 8724  BCC $8736
L_8726:
    ldx_absy(OBJ_SIZE);                  // 8726  LDX $0304,Y  down: the bottom row
    lda_absy(OBJ_Y);                     // 8729  LDA $00C2,Y
    clc();                               // 872C  CLC
    adc_absx(OBJ_HEIGHT_TABLE);          // 872D  ADC $B4D8,X
    sta_zp(PROBE_Y);                     // 8730  STA $B6
    cmp_imm(0xF0);                       // 8732  CMP #$F0
    BCS(L_8774);                         // 8734  BCS $8774
L_8736:
    lda_absy(OBJ_X);                     // 8736  LDA $00BA,Y
    sta_zp(PROBE_X);                     // 8739  STA $B5
    JSR(func_E86C);                      // 873B  JSR $E86C
    JSR(func_E87C);                      // 873E  JSR $E87C
    sta_zp(PROBE_RESULT);                // 8741  STA $B7
    BNE(L_8770);                         // 8743  BNE $8770
    ldy_abs(CUR_SLOT);                   // 8745  LDY $0378
    lda_absy(OBJ_SIZE);                  // 8748  LDA $0304,Y
    tay();                               // 874B  TAY
    lda_absy(OBJ_WIDTH_TABLE);           // 874C  LDA $B4D1,Y
    sta_zp(PROBE_TMP);                   // 874F  STA $B9
L_8751:
    lda_zp(PROBE_TMP);                   // 8751  LDA $B9
    sec();                               // 8753  SEC
    sbc_imm(0x10);                       // 8754  SBC #$10
    sta_zp(PROBE_TMP);                   // 8756  STA $B9
    BCC(L_8764);                         // 8758  BCC $8764
    inx();                               // 875A  INX          one block right
    JSR(func_E87C);                      // 875B  JSR $E87C
    sta_zp(PROBE_RESULT);                // 875E  STA $B7
    BNE(L_8770);                         // 8760  BNE $8770
    BEQ_BACK(L_8751);                    // 8762  BEQ $8751
L_8764:
    lda_zp(PROBE_X);                     // 8764  LDA $B5      obj_x
    and_imm(0x0F);                       // 8766  AND #$0F
    BEQ(L_8770);                         // 8768  BEQ $8770
    inx();                               // 876A  INX
    JSR(func_E87C);                      // 876B  JSR $E87C
    sta_zp(PROBE_RESULT);                // 876E  STA $B7
L_8770:
    ldx_abs(CUR_SLOT);                   // 8770  LDX $0378
    RTS();                               // 8773  RTS
L_8774:
    lda_imm(0x01);                       // 8774  LDA #$01     past the top or bottom
    sta_zp(PROBE_RESULT);                // 8776  STA $B7
    RTS();                               // 8778  RTS
}
