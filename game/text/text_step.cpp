// Message interpreter and text stepping (bank 15 $F466-$F5CC).
//
// $F466 is the paced step (one action every fourth call, sound effect 1 per
// character), $F47D the quiet one (every call, no gate, no sound). Both map
// bank 13 for the step and the caller's bank again through $F3D6. The step
// itself is one stretch from $F4A2 to $F5CC: title insertion, read,
// dispatch, character output, draw ($F4FF), advance with the row-full
// peek, new line ($F528), finish line ($F539), wait, end, title start and
// the scroll of the 4-row window.
//
// Message bytes: $FF end, $FE new line, $FD blank, $FC wait, $FB the
// player's title (title_strings $F649 + 16 * (title_index & 15)), anything
// else a character drawn at the cursor (text_column, text_row).
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t TITLE_STRINGS = 0xF649;  // bank 15, 16 strings of 16 codes
}  // namespace

// $F466: paced step.
void func_F466() {
    ENTER(func_F466);
    lda_abs(CURRENT_PRG_BANK);     // F466  LDA $0100
    pha();                         // F469  PHA
    ldx_imm(0x0D);                 // F46A  LDX #$0D
    JSR(func_CC1A);                // F46C  JSR $CC1A
    inc_abs(MSG_STEP_COUNT);       // F46F  INC $021D
    lda_imm(0x01);                 // F472  LDA #$01
    sta_abs(TEXT_MODE);            // F474  STA $0212
    JSR(func_F491);                // F477  JSR $F491
    JMP(func_F3D6);                // F47A  JMP $F3D6
}

// $F47D: quiet step.
void func_F47D() {
    ENTER(func_F47D);
    lda_abs(CURRENT_PRG_BANK);     // F47D  LDA $0100
    pha();                         // F480  PHA
    ldx_imm(0x0D);                 // F481  LDX #$0D
    JSR(func_CC1A);                // F483  JSR $CC1A
    lda_imm(0x00);                 // F486  LDA #$00
    sta_abs(TEXT_MODE);            // F488  STA $0212
    JSR(func_F4A2);                // F48B  JSR $F4A2
    JMP(func_F3D6);                // F48E  JMP $F3D6
}

// ---------------------------------------------------------------------------
// $F491: the gates of the paced step (a message running, no wait, the 4th
// call), then the step. Every entry runs the step from its instruction; a
// branch back to the read ($F4C8), the new line ($F528) or the return
// $F465 from an entry behind it leaves through the dispatcher.
// ---------------------------------------------------------------------------
static void body_F491(uint16_t entry) {
    switch (entry) {
    case 0xF4A2: goto L_F4A2;
    case 0xF4AF: goto L_F4AF;
    case 0xF4C8: goto L_F4C8;
    case 0xF4D0: goto L_F4D0;
    case 0xF4F1: goto L_F4F1;
    case 0xF4F3: goto L_F4F3;
    case 0xF4FF: goto L_F4FF;
    case 0xF511: goto L_F511;
    case 0xF521: goto L_F521;
    case 0xF528: goto L_F528;
    case 0xF539: goto L_F539;
    case 0xF54C: goto L_F54C;
    case 0xF590: goto L_F590;
    default: break;
    }
    lda_abs(MSG_ACTIVE);           // F491  LDA $0213
    BEQ_OUT_BACK(0xF465);          // F494  BEQ $F465
    lda_abs(TEXT_WAIT);            // F496  LDA $0215
    BNE_OUT_BACK(0xF465);          // F499  BNE $F465
    lda_abs(MSG_STEP_COUNT);       // F49B  LDA $021D
    and_imm(0x03);                 // F49E  AND #$03
    BNE_OUT_BACK(0xF465);          // F4A0  BNE $F465
L_F4A2:
    // Title insertion: the next character of the title string.
    lda_abs(TEXT_INSERT);          // F4A2  LDA $021C
    BEQ(L_F4C8);                   // F4A5  BEQ $F4C8
    cmp_imm(0x90);                 // F4A7  CMP #$90
    BEQ(L_F4C3);                   // F4A9  BEQ $F4C3
    and_imm(0x0F);                 // F4AB  AND #$0F
    sta_zp(ARGS);                  // F4AD  STA $EC
L_F4AF:
    lda_abs(TITLE_INDEX);          // F4AF  LDA $0437
    asl_acc();                     // F4B2  ASL A
    asl_acc();                     // F4B3  ASL A
    asl_acc();                     // F4B4  ASL A
    asl_acc();                     // F4B5  ASL A
    ora_zp(ARGS);                  // F4B6  ORA $EC
    tax();                         // F4B8  TAX
    lda_absx(TITLE_STRINGS);       // F4B9  LDA $F649,X
    inc_abs(TEXT_INSERT);          // F4BC  INC $021C
    cmp_imm(0x20);                 // F4BF  CMP #$20
    BNE(L_F4F3);                   // F4C1  BNE $F4F3
L_F4C3:
    lda_imm(0x00);                 // F4C3  LDA #$00
    sta_abs(TEXT_INSERT);          // F4C5  STA $021C
L_F4C8:
    // Read the next message byte.
    lda_abs(TEXT_PTR);             // F4C8  LDA $0218
    sta_zp(ARGS);                  // F4CB  STA $EC
    lda_abs(TEXT_PTR + 1);         // F4CD  LDA $0219
L_F4D0:
    sta_zp(ARGS + 1);              // F4D0  STA $ED
    ldy_abs(TEXT_INDEX);           // F4D2  LDY $0214
    inc_abs(TEXT_INDEX);           // F4D5  INC $0214
    BNE(L_F4DD);                   // F4D8  BNE $F4DD
    inc_abs(TEXT_PTR + 1);         // F4DA  INC $0219
L_F4DD:
    lda_indy(ARGS);                // F4DD  LDA ($EC),Y
    cmp_imm(0xFF);                 // F4DF  CMP #$FF
    BEQ(L_F558);                   // F4E1  BEQ $F558
    cmp_imm(0xFE);                 // F4E3  CMP #$FE
    BEQ(L_F523);                   // F4E5  BEQ $F523
    cmp_imm(0xFD);                 // F4E7  CMP #$FD
    BEQ(L_F502);                   // F4E9  BEQ $F502
    cmp_imm(0xFB);                 // F4EB  CMP #$FB
    BEQ(L_F55E);                   // F4ED  BEQ $F55E
    cmp_imm(0xFC);                 // F4EF  CMP #$FC
L_F4F1:
    BEQ(L_F53F);                   // F4F1  BEQ $F53F
L_F4F3:
    // Character output: a sound in the paced step.
    ldx_abs(TEXT_MODE);            // F4F3  LDX $0212
    BEQ(L_F4FF);                   // F4F6  BEQ $F4FF
    pha();                         // F4F8  PHA
    lda_imm(0x01);                 // F4F9  LDA #$01
    JSR(func_D0E4);                // F4FB  JSR $D0E4
    pla();                         // F4FE  PLA
L_F4FF:
    JSR(func_F5F3);                // F4FF  JSR $F5F3    glyph into the cursor tile
L_F502:
    // Advance; a full row peeks at the next byte.
    inc_abs(TEXT_COLUMN);          // F502  INC $0216
    lda_abs(TEXT_COLUMN);          // F505  LDA $0216
    cmp_imm(0x10);                 // F508  CMP #$10
    BCC(L_F538);                   // F50A  BCC $F538
    lda_abs(TEXT_PTR);             // F50C  LDA $0218
    sta_zp(ARGS);                  // F50F  STA $EC
L_F511:
    lda_abs(TEXT_PTR + 1);         // F511  LDA $0219
    sta_zp(ARGS + 1);              // F514  STA $ED
    ldy_abs(TEXT_INDEX);           // F516  LDY $0214
    lda_indy(ARGS);                // F519  LDA ($EC),Y
    cmp_imm(0xFF);                 // F51B  CMP #$FF
    BEQ(L_F558);                   // F51D  BEQ $F558
    cmp_imm(0xFC);                 // F51F  CMP #$FC
L_F521:
    BEQ(L_F538);                   // F521  BEQ $F538
L_F523:
    // New-line test: at column 0 the $FE costs nothing.
    lda_abs(TEXT_COLUMN);          // F523  LDA $0216
    BEQ_BACK_ENTRY(entry <= 0xF4C8, L_F4C8, 0xF4C8); // F526  BEQ $F4C8
L_F528:
    lda_imm(0x00);                 // F528  LDA #$00
    sta_abs(TEXT_COLUMN);          // F52A  STA $0216
    ldy_abs(TEXT_ROW);             // F52D  LDY $0217
    iny();                         // F530  INY
    cpy_imm(0x04);                 // F531  CPY #$04
    BEQ(L_F571);                   // F533  BEQ $F571
    sty_abs(TEXT_ROW);             // F535  STY $0217
L_F538:
    RTS();                         // F538  RTS
L_F539:
    // Finish the line after a wait.
    lda_abs(TEXT_COLUMN);          // F539  LDA $0216
    BNE_OUT_BACK(0xF528);          // F53C  BNE $F528
    RTS();                         // F53E  RTS
L_F53F:
    // Wait, unless the message ends right behind the $FC.
    lda_abs(TEXT_PTR);             // F53F  LDA $0218
    sta_zp(ARGS);                  // F542  STA $EC
    lda_abs(TEXT_PTR + 1);         // F544  LDA $0219
    sta_zp(ARGS + 1);              // F547  STA $ED
    ldy_abs(TEXT_INDEX);           // F549  LDY $0214
L_F54C:
    lda_indy(ARGS);                // F54C  LDA ($EC),Y
    cmp_imm(0xFF);                 // F54E  CMP #$FF
    BEQ(L_F558);                   // F550  BEQ $F558
    lda_imm(0xFF);                 // F552  LDA #$FF
    sta_abs(TEXT_WAIT);            // F554  STA $0215
    RTS();                         // F557  RTS
L_F558:
    lda_imm(0x00);                 // F558  LDA #$00
    sta_abs(MSG_ACTIVE);           // F55A  STA $0213
    RTS();                         // F55D  RTS
L_F55E:
    // Title start: character 0 is drawn whatever it is.
    lda_imm(0x81);                 // F55E  LDA #$81
    sta_abs(TEXT_INSERT);          // F560  STA $021C
    lda_abs(TITLE_INDEX);          // F563  LDA $0437
    asl_acc();                     // F566  ASL A
    asl_acc();                     // F567  ASL A
    asl_acc();                     // F568  ASL A
    asl_acc();                     // F569  ASL A
    tax();                         // F56A  TAX
    lda_absx(TITLE_STRINGS);       // F56B  LDA $F649,X
    JMP_LOCAL(L_F4F3);             // F56E  JMP $F4F3    (only the read leads here)
L_F571:
    // Scroll: text rows 0-2 show the next three ring rows, row 3 blank
    // while the old top ring row is cleared, then row 3 shows it.
    lda_abs(WINDOW_POS);           // F571  LDA $0208
    clc();                         // F574  CLC
    adc_imm(0x02);                 // F575  ADC #$02
    sta_zp(CELL_COL);              // F577  STA $EA
    lda_abs(WINDOW_POS + 1);       // F579  LDA $0209
    clc();                         // F57C  CLC
    adc_imm(0x02);                 // F57D  ADC #$02
    sta_zp(CELL_ROW);              // F57F  STA $EB
    JSR(func_F804);                // F581  JSR $F804
    ldx_abs(TEXT_ROW_BASE);        // F584  LDX $021A
    JSR(func_F5CD);                // F587  JSR $F5CD
    JSR(func_F5CD);                // F58A  JSR $F5CD
    JSR(func_F5CD);                // F58D  JSR $F5CD
L_F590:
    lda_imm(0x00);                 // F590  LDA #$00
    ldy_imm(0x10);                 // F592  LDY #$10
    JSR(func_F84A);                // F594  JSR $F84A
    lda_imm(0x00);                 // F597  LDA #$00
    sta_zp(XFER_ADDR);             // F599  STA $E8
    lda_abs(TEXT_ROW_BASE);        // F59B  LDA $021A
    clc();                         // F59E  CLC
    adc_imm(0x14);                 // F59F  ADC #$14
    sta_zp(XFER_ADDR + 1);         // F5A1  STA $E9
    ldx_imm(0x10);                 // F5A3  LDX #$10
L_F5A5:
    txa();                         // F5A5  TXA
    pha();                         // F5A6  PHA
    lda_imm(0x00);                 // F5A7  LDA #$00
    ldy_imm(0x10);                 // F5A9  LDY #$10
    JSR(func_F84A);                // F5AB  JSR $F84A
    JSR(func_F81E);                // F5AE  JSR $F81E
    pla();                         // F5B1  PLA
    tax();                         // F5B2  TAX
    dex();                         // F5B3  DEX
    BNE_BACK(L_F5A5);              // F5B4  BNE $F5A5
    inc_zp(CELL_ROW);              // F5B6  INC $EB
    inc_zp(CELL_ROW);              // F5B8  INC $EB
    inc_zp(CELL_ROW);              // F5BA  INC $EB
    JSR(func_F804);                // F5BC  JSR $F804
    lda_abs(TEXT_ROW_BASE);        // F5BF  LDA $021A
    JSR(func_F5D1);                // F5C2  JSR $F5D1
    inx();                         // F5C5  INX
    txa();                         // F5C6  TXA
    and_imm(0x03);                 // F5C7  AND #$03
    sta_abs(TEXT_ROW_BASE);        // F5C9  STA $021A
    RTS();                         // F5CC  RTS
}

void func_F491() { ENTER(func_F491); body_F491(0xF491); }
void func_F4A2() { ENTER(func_F4A2); body_F491(0xF4A2); }
void func_F4AF() { ENTER(func_F4AF); body_F491(0xF4AF); }
void func_F4C8() { ENTER(func_F4C8); body_F491(0xF4C8); }
void func_F4D0() { ENTER(func_F4D0); body_F491(0xF4D0); }
void func_F4F1() { ENTER(func_F4F1); body_F491(0xF4F1); }
void func_F4F3() { ENTER(func_F4F3); body_F491(0xF4F3); }
void func_F4FF() { ENTER(func_F4FF); body_F491(0xF4FF); }
void func_F511() { ENTER(func_F511); body_F491(0xF511); }
void func_F521() { ENTER(func_F521); body_F491(0xF521); }
void func_F528() { ENTER(func_F528); body_F491(0xF528); }
void func_F539() { ENTER(func_F539); body_F491(0xF539); }
void func_F54C() { ENTER(func_F54C); body_F491(0xF54C); }
void func_F590() { ENTER(func_F590); body_F491(0xF590); }
