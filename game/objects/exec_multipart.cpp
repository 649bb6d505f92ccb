// Multi-part object: the executor of command 6, its swinging part and the
// spread-and-rebuild end. The three parts' positions are multipart_state
// $0379-$037B (x) and $037C-$037E (y).
//
// Bank-14 tables: multipart_phase_table $9A4F (4 words, routine - 1, by
// obj_state AND 3) and multipart_tile_table $99EF (tile by map_area).
// The map-cell write entered at $99A5 and the step tail at $99D1 are
// routines of their own as well.
#include "game/objects/objects.h"
#include "game/rooms/rooms.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t PART_X = MULTIPART_STATE;          // $0379-$037B
constexpr uint16_t PART_Y = MULTIPART_STATE + 3;      // $037C-$037E
constexpr uint16_t MULTIPART_PHASE_TABLE = 0x9A4F;
constexpr uint16_t MULTIPART_TILE_TABLE = 0x99EF;
}  // namespace

// $9947: back to the phase dispatch.
void func_9947_b14() {
    ENTER(func_9947_b14);
    JMP_ADDR(0x9A3C);                    // 9947  JMP $9A3C
}

// $994A swinging part (state 3): part 2 swings 8 steps down-left, rests,
// swings back, rests; obj_timer3 bits 0-1 are the phase.
void func_994A_b14() {
    ENTER(func_994A_b14);
    lda_absx(OBJ_STATE);                 // 994A  LDA $02E4,X
    cmp_imm(0x03);                       // 994D  CMP #$03
    BNE_OUT_BACK(0x9947);                // 994F  BNE $9947
    lda_absx(OBJ_TIMER3);                // 9951  LDA $02FC,X
    and_imm(0x03);                       // 9954  AND #$03
    lsr_acc();                           // 9956  LSR A
    BCC(L_9967);                         // 9957  BCC $9967
    dec_absx(OBJ_TIMER1);                // 9959  DEC $02EC,X
    BNE(L_9966);                         // 995C  BNE $9966
    inc_absx(OBJ_TIMER3);                // 995E  INC $02FC,X
    lda_imm(0x08);                       // 9961  LDA #$08
    sta_absx(OBJ_TIMER1);                // 9963  STA $02EC,X
L_9966:
    RTS();                               // 9966  RTS
L_9967:
    BNE(L_997D);                         // 9967  BNE $997D
    dec_abs(PART_X + 2);                 // 9969  DEC $037B
    inc_abs(PART_Y + 2);                 // 996C  INC $037E
    dec_absx(OBJ_TIMER1);                // 996F  DEC $02EC,X
    BNE(L_997C);                         // 9972  BNE $997C
    lda_imm(0x3C);                       // 9974  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 9976  STA $02EC,X
    inc_absx(OBJ_TIMER3);                // 9979  INC $02FC,X
L_997C:
    RTS();                               // 997C  RTS
L_997D:
    inc_abs(PART_X + 2);                 // 997D  INC $037B
    dec_abs(PART_Y + 2);                 // 9980  DEC $037E
    dec_absx(OBJ_TIMER1);                // 9983  DEC $02EC,X
    BNE(L_9990);                         // 9986  BNE $9990
    lda_imm(0x3C);                       // 9988  LDA #$3C
    sta_absx(OBJ_TIMER1);                // 998A  STA $02EC,X
    inc_absx(OBJ_TIMER3);                // 998D  INC $02FC,X
L_9990:
    RTS();                               // 9990  RTS
}

// $9991 spread and rebuild: the parts slide right until they stand at
// obj_x + $10/$20/$30; then every 16 steps one map cell (the object's,
// then parts 0-2) gets the area's tile; the slot is freed at step $40.
static void body_9991(uint16_t entry) {
    (void)entry;
    lda_absx(OBJ_TIMER1);                // 9991  LDA $02EC,X
    BEQ(L_99F3);                         // 9994  BEQ $99F3
    lda_absx(OBJ_TIMER3);                // 9996  LDA $02FC,X
    and_imm(0x0F);                       // 9999  AND #$0F
    BNE(L_99DF);                         // 999B  BNE $99DF
    lda_absx(OBJ_TIMER3);                // 999D  LDA $02FC,X
    BNE(L_99B6);                         // 99A0  BNE $99B6
    lda_zpx(OBJ_X);                      // 99A2  LDA $BA,X
    lsr_acc();                           // 99A4  LSR A
    lsr_acc();                           // 99A5  LSR A
    lsr_acc();                           // 99A6  LSR A
    lsr_acc();                           // 99A7  LSR A
    sta_zp(TMP0);                        // 99A8  STA $00
    lda_zpx(OBJ_Y);                      // 99AA  LDA $C2,X
    and_imm(0xF0);                       // 99AC  AND #$F0
    ora_zp(TMP0);                        // 99AE  ORA $00
    sta_abs(MAP_CHANGE + 1);             // 99B0  STA $03CF
    JMP_LOCAL(L_99D1);                   // 99B3  JMP $99D1
L_99B6:
    lda_absx(OBJ_TIMER3);                // 99B6  LDA $02FC,X
    lsr_acc();                           // 99B9  LSR A
    lsr_acc();                           // 99BA  LSR A
    lsr_acc();                           // 99BB  LSR A
    lsr_acc();                           // 99BC  LSR A
    tay();                               // 99BD  TAY
    lda_absy(PART_X - 1);                // 99BE  LDA $0378,Y
    lsr_acc();                           // 99C1  LSR A
    lsr_acc();                           // 99C2  LSR A
    lsr_acc();                           // 99C3  LSR A
    lsr_acc();                           // 99C4  LSR A
    sta_zp(TMP0);                        // 99C5  STA $00
    lda_absy(PART_Y - 1);                // 99C7  LDA $037B,Y
    and_imm(0xF0);                       // 99CA  AND #$F0
    ora_zp(TMP0);                        // 99CC  ORA $00
    sta_abs(MAP_CHANGE + 1);             // 99CE  STA $03CF
L_99D1:
    ldy_zp(MAP_AREA);                    // 99D1  LDY $24
    lda_absy(MULTIPART_TILE_TABLE);      // 99D3  LDA $99EF,Y
    sta_abs(MAP_CHANGE);                 // 99D6  STA $03CE
    JSR(func_D7B0);                      // 99D9  JSR $D7B0    set map tile
    ldx_abs(CUR_SLOT);                   // 99DC  LDX $0378
L_99DF:
    inc_absx(OBJ_TIMER3);                // 99DF  INC $02FC,X
    lda_absx(OBJ_TIMER3);                // 99E2  LDA $02FC,X
    and_imm(0xC0);                       // 99E5  AND #$C0
    BEQ(L_99EE);                         // 99E7  BEQ $99EE
    lda_imm(0xFF);                       // 99E9  LDA #$FF
    sta_absx(OBJ_TYPE);                  // 99EB  STA $02CC,X
L_99EE:
    RTS();                               // 99EE  RTS
    // table $99EF: 4 bytes
L_99F3:
    ldy_imm(0x03);                       // 99F3  LDY #$03
    clc();                               // 99F5  CLC
    lda_zpx(OBJ_X);                      // 99F6  LDA $BA,X
    adc_imm(0x0F);                       // 99F8  ADC #$0F
    cmp_abs(PART_X);                     // 99FA  CMP $0379
    BCC(L_9A03);                         // 99FD  BCC $9A03
    inc_abs(PART_X);                     // 99FF  INC $0379
    dey();                               // 9A02  DEY
L_9A03:
    clc();                               // 9A03  CLC
    lda_zpx(OBJ_X);                      // 9A04  LDA $BA,X
    adc_imm(0x1F);                       // 9A06  ADC #$1F
    cmp_abs(PART_X + 1);                 // 9A08  CMP $037A
    BCC(L_9A11);                         // 9A0B  BCC $9A11
    inc_abs(PART_X + 1);                 // 9A0D  INC $037A
    dey();                               // 9A10  DEY
L_9A11:
    clc();                               // 9A11  CLC
    lda_zpx(OBJ_X);                      // 9A12  LDA $BA,X
    adc_imm(0x2F);                       // 9A14  ADC #$2F
    cmp_abs(PART_X + 2);                 // 9A16  CMP $037B
    BCC(L_9A1F);                         // 9A19  BCC $9A1F
    inc_abs(PART_X + 2);                 // 9A1B  INC $037B
    dey();                               // 9A1E  DEY
L_9A1F:
    cpy_imm(0x03);                       // 9A1F  CPY #$03
    BNE(L_9A2B);                         // 9A21  BNE $9A2B
    inc_absx(OBJ_TIMER1);                // 9A23  INC $02EC,X
    lda_imm(0x00);                       // 9A26  LDA #$00
    sta_absx(OBJ_TIMER3);                // 9A28  STA $02FC,X
L_9A2B:
    RTS();                               // 9A2B  RTS
}

void func_9991_b14() { ENTER(func_9991_b14); body_9991(0x9991); }

// $9A2C / $9A2F: the stubs the executor branches to.
void func_9A2C_b14() {
    ENTER(func_9A2C_b14);
    JMP_ADDR(0x994A);                    // 9A2C  JMP $994A
}

void func_9A2F_b14() {
    ENTER(func_9A2F_b14);
    JMP_ADDR(0x9991);                    // 9A2F  JMP $9991
}

// $9A32 executor: negative state spreads and rebuilds, a running
// obj_timer2 swings; otherwise ($9A3C) the phase routine of the state AND 3.
static void body_9A32(uint16_t entry) {
    if (entry == 0x9A3C) goto L_9A3C;
    ldy_absx(OBJ_STATE);                 // 9A32  LDY $02E4,X
    BMI_OUT_BACK(0x9A2F);                // 9A35  BMI $9A2F
    lda_absx(OBJ_TIMER2);                // 9A37  LDA $02F4,X
    BNE_OUT_BACK(0x9A2C);                // 9A3A  BNE $9A2C
L_9A3C:
    lda_absx(OBJ_STATE);                 // 9A3C  LDA $02E4,X
    and_imm(0x03);                       // 9A3F  AND #$03
    sta_absx(OBJ_STATE);                 // 9A41  STA $02E4,X
    asl_acc();                           // 9A44  ASL A
    tay();                               // 9A45  TAY
    lda_absy(MULTIPART_PHASE_TABLE + 1); // 9A46  LDA $9A50,Y
    pha();                               // 9A49  PHA
    lda_absy(MULTIPART_PHASE_TABLE);     // 9A4A  LDA $9A4F,Y
    pha();                               // 9A4D  PHA
    RTS_TABLE();                         // 9A4E  RTS
    // table $9A4F: 8 bytes
}

void func_9A32_b14() { ENTER(func_9A32_b14); body_9A32(0x9A32); }
void func_9A3C_b14() { ENTER(func_9A3C_b14); body_9A32(0x9A3C); }
