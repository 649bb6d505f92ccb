// Object core: the motion-script interpreter and the slot flag helpers.
//
// Per slot: script pointer obj_script_lo/hi $0354/$035C, the command in
// obj_script_op $02D4 (bit 7 = a new command is due), its frame count in
// obj_script_timer $0364. During a step the pointer lives in script_ptr
// $CA/$CB and every script byte is read as ($CA),Y. obj_flags $02DC bit 6
// is the executor's "set up" flag, bit 4 the dormant flag.
//
// Bank-14 tables (target - 1, run with the return-address trick):
// script_exec_table $A5E7 (66 words, commands 0-$41), script_fetch_table
// $A6D8 (8 decoders), script_subcmd_table $A794, script_branch_table
// $A7F4; obj_class_table $B544 (byte per type).
#include "game/kernel/kernel.h"
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SCRIPT_EXEC_TABLE = 0xA5E7;
constexpr uint16_t SCRIPT_FETCH_TABLE = 0xA6D8;
constexpr uint16_t OBJ_CLASS_TABLE = 0xB544;
}  // namespace

// ---------------------------------------------------------------------------
// $A66B script_step: the fetch half, then the executor of the slot's
// command with the continuation $A6A1 pushed; the pointer is stored back.
// While effect_timer4 runs, class-0 objects take no step.
// ---------------------------------------------------------------------------
static void body_A66B(uint16_t entry) {
    switch (entry) {
    case 0xA686: goto L_A686;
    case 0xA6A6: goto L_A6A6;
    case 0xA6AE: goto L_A6AE;
    default: break;
    }
    lda_abs(EFFECT_TIMER4);              // A66B  LDA $042A
    BMI(L_A679);                         // A66E  BMI $A679
    ldy_absx(OBJ_TYPE);                  // A670  LDY $02CC,X
    lda_absy(OBJ_CLASS_TABLE);           // A673  LDA $B544,Y
    BNE(L_A679);                         // A676  BNE $A679
    RTS();                               // A678  RTS
L_A679:
    ldx_abs(CUR_SLOT);                   // A679  LDX $0378
    lda_absx(OBJ_SCRIPT_LO);             // A67C  LDA $0354,X
    sta_zp(SCRIPT_PTR);                  // A67F  STA $CA
    lda_absx(OBJ_SCRIPT_HI);             // A681  LDA $035C,X
    sta_zp(SCRIPT_PTR + 1);              // A684  STA $CB
L_A686:
    JSR_ADDR(0xA6BC);                    // A686  JSR $A6BC    script_fetch
    lda_absx(OBJ_SCRIPT_OP);             // A689  LDA $02D4,X
    asl_acc();                           // A68C  ASL A
    tay();                               // A68D  TAY
    cpy_imm(0x84);                       // A68E  CPY #$84
    BCS(L_A6A1);                         // A690  BCS $A6A1    no executor
    lda_imm(0xA6);                       // A692  LDA #$A6
    pha();                               // A694  PHA
    lda_imm(0xA0);                       // A695  LDA #$A0
    pha();                               // A697  PHA
    lda_absy(SCRIPT_EXEC_TABLE + 1);     // A698  LDA $A5E8,Y
    pha();                               // A69B  PHA
    lda_absy(SCRIPT_EXEC_TABLE);         // A69C  LDA $A5E7,Y
    pha();                               // A69F  PHA
    RTS_TABLE_PUSHED_RET(L_A6A1);        // A6A0  RTS
L_A6A1:
    ldx_abs(CUR_SLOT);                   // A6A1  LDX $0378
    lda_zp(SCRIPT_PTR);                  // A6A4  LDA $CA
L_A6A6:
    sta_absx(OBJ_SCRIPT_LO);             // A6A6  STA $0354,X
    lda_zp(SCRIPT_PTR + 1);              // A6A9  LDA $CB
    sta_absx(OBJ_SCRIPT_HI);             // A6AB  STA $035C,X
L_A6AE:
    RTS();                               // A6AE  RTS
}

void func_A66B_b14() { ENTER(func_A66B_b14); body_A66B(0xA66B); }
void func_A686_b14() { ENTER(func_A686_b14); body_A66B(0xA686); }
void func_A6A6_b14() { ENTER(func_A6A6_b14); body_A66B(0xA6A6); }
void func_A6AE_b14() { ENTER(func_A6AE_b14); body_A66B(0xA6AE); }

// $A6AF script_timer_step: a non-zero timer counts down; at 0 the command
// ends.
void func_A6AF_b14() {
    ENTER(func_A6AF_b14);
    lda_absx(OBJ_SCRIPT_TIMER);          // A6AF  LDA $0364,X
    BEQ_OUT_BACK(0xA6AE);                // A6B2  BEQ $A6AE
    dec_absx(OBJ_SCRIPT_TIMER);          // A6B4  DEC $0364,X
    BNE_OUT_BACK(0xA6AE);                // A6B7  BNE $A6AE
    JMP_ADDR(0xA8AC);                    // A6B9  JMP $A8AC    script_next_command
}

// $A6BC script_fetch: $FF under the pointer only clears the pending bit;
// any other byte names a decoder, which returns to the caller.
void func_A6BC_b14() {
    ENTER(func_A6BC_b14);
    ldy_imm(0x00);                       // A6BC  LDY #$00
    lda_indy(SCRIPT_PTR);                // A6BE  LDA ($CA),Y
    cmp_imm(0xFF);                       // A6C0  CMP #$FF
    BNE(L_A6CD);                         // A6C2  BNE $A6CD
    lda_absx(OBJ_SCRIPT_OP);             // A6C4  LDA $02D4,X
    and_imm(0x7F);                       // A6C7  AND #$7F
    sta_absx(OBJ_SCRIPT_OP);             // A6C9  STA $02D4,X
    RTS();                               // A6CC  RTS
L_A6CD:
    asl_acc();                           // A6CD  ASL A
    tay();                               // A6CE  TAY
    lda_absy(SCRIPT_FETCH_TABLE + 1);    // A6CF  LDA $A6D9,Y
    pha();                               // A6D2  PHA
    lda_absy(SCRIPT_FETCH_TABLE);        // A6D3  LDA $A6D8,Y
    pha();                               // A6D6  PHA
    RTS_TABLE();                         // A6D7  RTS
}

// Lone return bytes between the decoders.
void func_A72B_b14() {
    ENTER(func_A72B_b14);
    RTS();                               // A72B  RTS
}

void func_A771_b14() {
    ENTER(func_A771_b14);
    RTS();                               // A771  RTS
}

void func_A7AC_b14() {
    ENTER(func_A7AC_b14);
    RTS();                               // A7AC  RTS
}

// $A7AD script_random_facing: a random byte of $80 or more faces right.
static void body_A7AD(uint16_t entry) {
    if (entry == 0xA7C8) goto L_A7C8;
    JSR(func_CA6E);                      // A7AD  JSR $CA6E    random_byte
    ldx_abs(CUR_SLOT);                   // A7B0  LDX $0378
    cmp_imm(0x80);                       // A7B3  CMP #$80
    BCS(L_A7C0);                         // A7B5  BCS $A7C0
    lda_absx(OBJ_FLAGS);                 // A7B7  LDA $02DC,X
    and_imm(0xFE);                       // A7BA  AND #$FE
    sta_absx(OBJ_FLAGS);                 // A7BC  STA $02DC,X
    RTS();                               // A7BF  RTS
L_A7C0:
    lda_absx(OBJ_FLAGS);                 // A7C0  LDA $02DC,X
    ora_imm(0x01);                       // A7C3  ORA #$01
    sta_absx(OBJ_FLAGS);                 // A7C5  STA $02DC,X
L_A7C8:
    RTS();                               // A7C8  RTS
}

void func_A7AD_b14() { ENTER(func_A7AD_b14); body_A7AD(0xA7AD); }
void func_A7C8_b14() { ENTER(func_A7C8_b14); body_A7AD(0xA7C8); }

void func_A7E4_b14() {
    ENTER(func_A7E4_b14);
    RTS();                               // A7E4  RTS
}

// $A808 script_branch_cmp: A below the script byte at +2 takes the word at
// +3, else the word at +5. $A80A compares at the entering Y.
static void body_A808(uint16_t entry) {
    if (entry == 0xA80A) goto L_A80A;
    ldy_imm(0x02);                       // A808  LDY #$02
L_A80A:
    cmp_indy(SCRIPT_PTR);                // A80A  CMP ($CA),Y
    BCS(L_A81B);                         // A80C  BCS $A81B
    iny();                               // A80E  INY
    lda_indy(SCRIPT_PTR);                // A80F  LDA ($CA),Y
    pha();                               // A811  PHA
    iny();                               // A812  INY
    lda_indy(SCRIPT_PTR);                // A813  LDA ($CA),Y
    sta_zp(SCRIPT_PTR + 1);              // A815  STA $CB
    pla();                               // A817  PLA
    sta_zp(SCRIPT_PTR);                  // A818  STA $CA
    RTS();                               // A81A  RTS
L_A81B:
    ldy_imm(0x05);                       // A81B  LDY #$05
    lda_indy(SCRIPT_PTR);                // A81D  LDA ($CA),Y
    pha();                               // A81F  PHA
    iny();                               // A820  INY
    lda_indy(SCRIPT_PTR);                // A821  LDA ($CA),Y
    sta_zp(SCRIPT_PTR + 1);              // A823  STA $CB
    pla();                               // A825  PLA
    sta_zp(SCRIPT_PTR);                  // A826  STA $CA
    RTS();                               // A828  RTS
}

void func_A808_b14() { ENTER(func_A808_b14); body_A808(0xA808); }
void func_A80A_b14() { ENTER(func_A80A_b14); body_A808(0xA80A); }

// $A843 script_jump_indexed: script_ptr = the word at script_ptr + Y;
// $A84E its return.
static void body_A843(uint16_t entry) {
    if (entry == 0xA84E) goto L_A84E;
    lda_indy(SCRIPT_PTR);                // A843  LDA ($CA),Y
    pha();                               // A845  PHA
    iny();                               // A846  INY
    lda_indy(SCRIPT_PTR);                // A847  LDA ($CA),Y
    sta_zp(SCRIPT_PTR + 1);              // A849  STA $CB
    pla();                               // A84B  PLA
    sta_zp(SCRIPT_PTR);                  // A84C  STA $CA
L_A84E:
    RTS();                               // A84E  RTS
}

void func_A843_b14() { ENTER(func_A843_b14); body_A843(0xA843); }
void func_A84E_b14() { ENTER(func_A84E_b14); body_A843(0xA84E); }

// $A860: the tail of the add decoder from the pull of the value (Y = slot,
// ptr0 = the target array): the byte += value, pointer past the four
// bytes, then the next fetch.
void func_A860_b14() {
    ENTER(func_A860_b14);
    pla();                               // A860  PLA
    clc();                               // A861  CLC
    adc_indy(PTR0);                      // A862  ADC ($02),Y
    sta_indy(PTR0);                      // A864  STA ($02),Y
    lda_imm(0x04);                       // A866  LDA #$04
    JSR_ADDR(0xA879);                    // A868  JSR $A879
    JMP_ADDR(0xA6BC);                    // A86B  JMP $A6BC
}

// $A879 script_advance: script_ptr += A.
void func_A879_b14() {
    ENTER(func_A879_b14);
    clc();                               // A879  CLC
    adc_zp(SCRIPT_PTR);                  // A87A  ADC $CA
    sta_zp(SCRIPT_PTR);                  // A87C  STA $CA
    lda_zp(SCRIPT_PTR + 1);              // A87E  LDA $CB
    adc_imm(0x00);                       // A880  ADC #$00
    sta_zp(SCRIPT_PTR + 1);              // A882  STA $CB
    RTS();                               // A884  RTS
}

// ---------------------------------------------------------------------------
// Flag helpers: bit 6 (set up) and bit 4 (dormant) of obj_flags, the
// pending bit of obj_script_op, obj_state - 1. X and Y kept.
// ---------------------------------------------------------------------------
void func_A885_b14() {
    ENTER(func_A885_b14);
    lda_absx(OBJ_FLAGS);                 // A885  LDA $02DC,X
    and_imm(0x40);                       // A888  AND #$40
    RTS();                               // A88A  RTS
}

void func_A88B_b14() {
    ENTER(func_A88B_b14);
    lda_absx(OBJ_FLAGS);                 // A88B  LDA $02DC,X
    and_imm(0xBF);                       // A88E  AND #$BF
    sta_absx(OBJ_FLAGS);                 // A890  STA $02DC,X
    RTS();                               // A893  RTS
}

void func_A894_b14() {
    ENTER(func_A894_b14);
    lda_absx(OBJ_FLAGS);                 // A894  LDA $02DC,X
    ora_imm(0x40);                       // A897  ORA #$40
    sta_absx(OBJ_FLAGS);                 // A899  STA $02DC,X
    RTS();                               // A89C  RTS
}

void func_A8AC_b14() {
    ENTER(func_A8AC_b14);
    JSR_ADDR(0xA88B);                    // A8AC  JSR $A88B    obj_init_clear
    lda_absx(OBJ_SCRIPT_OP);             // A8AF  LDA $02D4,X
    ora_imm(0x80);                       // A8B2  ORA #$80
    sta_absx(OBJ_SCRIPT_OP);             // A8B4  STA $02D4,X
    RTS();                               // A8B7  RTS
}

void func_A8B8_b14() {
    ENTER(func_A8B8_b14);
    lda_absx(OBJ_STATE);                 // A8B8  LDA $02E4,X
    sec();                               // A8BB  SEC
    sbc_imm(0x01);                       // A8BC  SBC #$01
    RTS();                               // A8BE  RTS
}

void func_A8BF_b14() {
    ENTER(func_A8BF_b14);
    lda_absx(OBJ_FLAGS);                 // A8BF  LDA $02DC,X
    ora_imm(0x10);                       // A8C2  ORA #$10
    sta_absx(OBJ_FLAGS);                 // A8C4  STA $02DC,X
    RTS();                               // A8C7  RTS
}

void func_A8C8_b14() {
    ENTER(func_A8C8_b14);
    lda_absx(OBJ_FLAGS);                 // A8C8  LDA $02DC,X
    and_imm(0x10);                       // A8CB  AND #$10
    RTS();                               // A8CD  RTS
}

// $A8CE obj_skip_clear; $A8D6 its return.
static void body_A8CE(uint16_t entry) {
    if (entry == 0xA8D6) goto L_A8D6;
    lda_absx(OBJ_FLAGS);                 // A8CE  LDA $02DC,X
    and_imm(0xEF);                       // A8D1  AND #$EF
    sta_absx(OBJ_FLAGS);                 // A8D3  STA $02DC,X
L_A8D6:
    RTS();                               // A8D6  RTS
}

void func_A8CE_b14() { ENTER(func_A8CE_b14); body_A8CE(0xA8CE); }
void func_A8D6_b14() { ENTER(func_A8D6_b14); body_A8CE(0xA8D6); }
