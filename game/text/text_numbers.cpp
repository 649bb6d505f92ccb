// Status-bar numbers (bank 15 $F93C-$FA6B): experience (16-bit, saturating)
// with the level-up check, money (24-bit, saturating addition, subtraction
// without floor) and the decimal printer.
//
// The printer turns the 24-bit number in args $EC-$EE into seven digit
// tiles ($30 + d, millions first) in digit_buf by seven divisions by 10 and
// queues the last `count` (Y, 1-7) of them as one record at xfer_addr.
// Fields: experience 5 digits at $2050, the two-digit field at $2058,
// money 7 digits at $2070.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t LEVEL_THRESHOLDS = 0xF749;  // bank 15, 15 words
}  // namespace

// $F93C: level + 1 when experience >= the current level's threshold (not
// past 15).
void func_F93C() {
    ENTER(func_F93C);
    lda_abs(LEVEL);                // F93C  LDA $04ED
    cmp_imm(0x0F);                 // F93F  CMP #$0F
    BEQ(L_F956);                   // F941  BEQ $F956
    asl_acc();                     // F943  ASL A
    tax();                         // F944  TAX
    lda_abs(EXPERIENCE);           // F945  LDA $0390
    cmp_absx(LEVEL_THRESHOLDS);    // F948  CMP $F749,X
    lda_abs(EXPERIENCE + 1);       // F94B  LDA $0391
    sbc_absx(LEVEL_THRESHOLDS + 1);// F94E  SBC $F74A,X
    BCC(L_F956);                   // F951  BCC $F956
    inc_abs(LEVEL);                // F953  INC $04ED
L_F956:
    RTS();                         // F956  RTS
}

// ---------------------------------------------------------------------------
// $F957: experience += args (saturating at $FFFF), level-up check, then
// experience printed ($F975).
// ---------------------------------------------------------------------------
static void body_F957(uint16_t entry) {
    if (entry == 0xF975) goto L_F975;
    clc();                         // F957  CLC
    lda_abs(EXPERIENCE);           // F958  LDA $0390
    adc_zp(ARGS);                  // F95B  ADC $EC
    sta_abs(EXPERIENCE);           // F95D  STA $0390
    lda_abs(EXPERIENCE + 1);       // F960  LDA $0391
    adc_zp(ARGS + 1);              // F963  ADC $ED
    sta_abs(EXPERIENCE + 1);       // F965  STA $0391
    BCC(L_F972);                   // F968  BCC $F972
    lda_imm(0xFF);                 // F96A  LDA #$FF
    sta_abs(EXPERIENCE);           // F96C  STA $0390
    sta_abs(EXPERIENCE + 1);       // F96F  STA $0391
L_F972:
    JSR(func_F93C);                // F972  JSR $F93C
L_F975:
    lda_imm(0x20);                 // F975  LDA #$20
    sta_zp(XFER_ADDR + 1);         // F977  STA $E9
    lda_imm(0x50);                 // F979  LDA #$50
    sta_zp(XFER_ADDR);             // F97B  STA $E8
    lda_abs(EXPERIENCE);           // F97D  LDA $0390
    sta_zp(ARGS);                  // F980  STA $EC
    lda_abs(EXPERIENCE + 1);       // F982  LDA $0391
    sta_zp(ARGS + 1);              // F985  STA $ED
    lda_imm(0x00);                 // F987  LDA #$00
    sta_zp(ARGS + 2);              // F989  STA $EE
    ldy_imm(0x05);                 // F98B  LDY #$05
    JMP(func_FA06);                // F98D  JMP $FA06
}

void func_F957() { ENTER(func_F957); body_F957(0xF957); }
void func_F975() { ENTER(func_F975); body_F957(0xF975); }

// $F990: A printed as two digits at $2058.
void func_F990() {
    ENTER(func_F990);
    sta_zp(ARGS);                  // F990  STA $EC
    lda_imm(0x20);                 // F992  LDA #$20
    sta_zp(XFER_ADDR + 1);         // F994  STA $E9
    lda_imm(0x58);                 // F996  LDA #$58
    sta_zp(XFER_ADDR);             // F998  STA $E8
    lda_imm(0x00);                 // F99A  LDA #$00
    sta_zp(ARGS + 1);              // F99C  STA $ED
    sta_zp(ARGS + 2);              // F99E  STA $EE
    ldy_imm(0x02);                 // F9A0  LDY #$02
    JMP(func_FA06);                // F9A2  JMP $FA06
}

// $F9A5: money -= args (24-bit, wraps below zero), then printed.
void func_F9A5() {
    ENTER(func_F9A5);
    sec();                         // F9A5  SEC
    lda_abs(MONEY);                // F9A6  LDA $0392
    sbc_zp(ARGS);                  // F9A9  SBC $EC
    sta_abs(MONEY);                // F9AB  STA $0392
    lda_abs(MONEY + 1);            // F9AE  LDA $0393
    sbc_zp(ARGS + 1);              // F9B1  SBC $ED
    sta_abs(MONEY + 1);            // F9B3  STA $0393
    lda_abs(MONEY + 2);            // F9B6  LDA $0394
    sbc_imm(0x00);                 // F9B9  SBC #$00
    sta_abs(MONEY + 2);            // F9BB  STA $0394
    JMP(func_F9E7);                // F9BE  JMP $F9E7
}

// ---------------------------------------------------------------------------
// $F9C1: money += args (all $FF past $FFFFFF), then money printed ($F9E7).
// ---------------------------------------------------------------------------
static void body_F9C1(uint16_t entry) {
    if (entry == 0xF9E7) goto L_F9E7;
    clc();                         // F9C1  CLC
    lda_abs(MONEY);                // F9C2  LDA $0392
    adc_zp(ARGS);                  // F9C5  ADC $EC
    sta_abs(MONEY);                // F9C7  STA $0392
    lda_abs(MONEY + 1);            // F9CA  LDA $0393
    adc_zp(ARGS + 1);              // F9CD  ADC $ED
    sta_abs(MONEY + 1);            // F9CF  STA $0393
    lda_abs(MONEY + 2);            // F9D2  LDA $0394
    adc_imm(0x00);                 // F9D5  ADC #$00
    sta_abs(MONEY + 2);            // F9D7  STA $0394
    BCC(L_F9E7);                   // F9DA  BCC $F9E7
    lda_imm(0xFF);                 // F9DC  LDA #$FF
    sta_abs(MONEY);                // F9DE  STA $0392
    sta_abs(MONEY + 1);            // F9E1  STA $0393
    sta_abs(MONEY + 2);            // F9E4  STA $0394
L_F9E7:
    lda_imm(0x20);                 // F9E7  LDA #$20
    sta_zp(XFER_ADDR + 1);         // F9E9  STA $E9
    lda_imm(0x70);                 // F9EB  LDA #$70
    sta_zp(XFER_ADDR);             // F9ED  STA $E8
    lda_abs(MONEY);                // F9EF  LDA $0392
    sta_zp(ARGS);                  // F9F2  STA $EC
    lda_abs(MONEY + 1);            // F9F4  LDA $0393
    sta_zp(ARGS + 1);              // F9F7  STA $ED
    lda_abs(MONEY + 2);            // F9F9  LDA $0394
    sta_zp(ARGS + 2);              // F9FC  STA $EE
    ldy_imm(0x07);                 // F9FE  LDY #$07
    JMP(func_FA06);                // FA00  JMP $FA06
}

void func_F9C1() { ENTER(func_F9C1); body_F9C1(0xF9C1); }
void func_F9E7() { ENTER(func_F9E7); body_F9C1(0xF9E7); }

// ---------------------------------------------------------------------------
// $FA03: xfer_addr from the cell, then $FA06: the last Y digits of the
// number queued. Entries $FA07 (count in A), $FA0B (count on the stack),
// $FA0C (count in A after the pull).
// ---------------------------------------------------------------------------
static void body_FA03(uint16_t entry) {
    switch (entry) {
    case 0xFA06: goto L_FA06;
    case 0xFA07: goto L_FA07;
    case 0xFA0B: goto L_FA0B;
    case 0xFA0C: goto L_FA0C;
    default: break;
    }
    JSR(func_F804);                // FA03  JSR $F804    cell to xfer_addr
L_FA06:
    tya();                         // FA06  TYA
L_FA07:
    pha();                         // FA07  PHA
    JSR(func_FA47);                // FA08  JSR $FA47    digit_buf
L_FA0B:
    pla();                         // FA0B  PLA
L_FA0C:
    tay();                         // FA0C  TAY
    JSR(func_CFDC);                // FA0D  JSR $CFDC
    sty_zp(ARGS);                  // FA10  STY $EC
    lda_imm(0x07);                 // FA12  LDA #$07
    sec();                         // FA14  SEC
    sbc_zp(ARGS);                  // FA15  SBC $EC
    tay();                         // FA17  TAY
L_FA18:
    lda_absy(DIGIT_BUF);           // FA18  LDA $0238,Y
    JSR(func_F845);                // FA1B  JSR $F845
    iny();                         // FA1E  INY
    cpy_imm(0x07);                 // FA1F  CPY #$07
    BNE_BACK(L_FA18);              // FA21  BNE $FA18
    stx_zp(XFER_QUEUE_WR);         // FA23  STX $20
    RTS();                         // FA25  RTS
}

void func_FA03() { ENTER(func_FA03); body_FA03(0xFA03); }
void func_FA06() { ENTER(func_FA06); body_FA03(0xFA06); }
void func_FA07() { ENTER(func_FA07); body_FA03(0xFA07); }
void func_FA0B() { ENTER(func_FA0B); body_FA03(0xFA0B); }
void func_FA0C() { ENTER(func_FA0C); body_FA03(0xFA0C); }

// $FA26: as $FA03 with the leading zeros of places 0-5 blanked.
void func_FA26() {
    ENTER(func_FA26);
    JSR(func_F804);                // FA26  JSR $F804
    tya();                         // FA29  TYA
    pha();                         // FA2A  PHA
    JSR(func_FA31);                // FA2B  JSR $FA31
    JMP(func_FA0B);                // FA2E  JMP $FA0B
}

// $FA31: digit_buf with leading $30 tiles of places 0-5 replaced by 0.
void func_FA31() {
    ENTER(func_FA31);
    JSR(func_FA47);                // FA31  JSR $FA47
    inx();                         // FA34  INX
L_FA35:
    lda_absx(DIGIT_BUF);           // FA35  LDA $0238,X
    cmp_imm(0x30);                 // FA38  CMP #$30
    BNE(L_FA46);                   // FA3A  BNE $FA46
    lda_imm(0x00);                 // FA3C  LDA #$00
    sta_absx(DIGIT_BUF);           // FA3E  STA $0238,X
    inx();                         // FA41  INX
    cpx_imm(0x06);                 // FA42  CPX #$06
    BNE_BACK(L_FA35);              // FA44  BNE $FA35
L_FA46:
    RTS();                         // FA46  RTS
}

// ---------------------------------------------------------------------------
// $FA47: the seven low decimal digits of args into digit_buf, units last.
// Entries $FA49 (loop head, X = place) and $FA4C (after the division).
// ---------------------------------------------------------------------------
static void body_FA47(uint16_t entry) {
    switch (entry) {
    case 0xFA49: goto L_FA49;
    case 0xFA4C: goto L_FA4C;
    default: break;
    }
    ldx_imm(0x06);                 // FA47  LDX #$06
L_FA49:
    JSR(func_FA55);                // FA49  JSR $FA55
L_FA4C:
    ora_imm(0x30);                 // FA4C  ORA #$30
    sta_absx(DIGIT_BUF);           // FA4E  STA $0238,X
    dex();                         // FA51  DEX
    BPL_BACK_ENTRY(entry <= 0xFA49, L_FA49, 0xFA49); // FA52  BPL $FA49
    RTS();                         // FA54  RTS
}

void func_FA47() { ENTER(func_FA47); body_FA47(0xFA47); }
void func_FA49() { ENTER(func_FA49); body_FA47(0xFA49); }
void func_FA4C() { ENTER(func_FA4C); body_FA47(0xFA4C); }

// $FA55: args (24-bit) /= 10, A = the remainder.
void func_FA55() {
    ENTER(func_FA55);
    ldy_imm(0x18);                 // FA55  LDY #$18
    lda_imm(0x00);                 // FA57  LDA #$00
L_FA59:
    asl_zp(ARGS);                  // FA59  ASL $EC
    rol_zp(ARGS + 1);              // FA5B  ROL $ED
    rol_zp(ARGS + 2);              // FA5D  ROL $EE
    rol_acc();                     // FA5F  ROL A
    cmp_imm(0x0A);                 // FA60  CMP #$0A
    BCC(L_FA68);                   // FA62  BCC $FA68
    sbc_imm(0x0A);                 // FA64  SBC #$0A
    inc_zp(ARGS);                  // FA66  INC $EC
L_FA68:
    dey();                         // FA68  DEY
    BNE_BACK(L_FA59);              // FA69  BNE $FA59
    RTS();                         // FA6B  RTS
}
