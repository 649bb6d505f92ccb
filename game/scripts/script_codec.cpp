// The mantra codec, bank 12: the game's progress state as a bit stream of
// 6-bit characters, and back.
//
// Stream: check byte (8 bits), character count (5), spawn point (3), title
// (4), the two event-flag bytes (8 + 8), the five selections (a presence
// bit, then 2, 2, 2, 3, 5 bits), the five inventory lists (count in 3, 3,
// 3, 3, 4 bits, entries in 2, 2, 2, 3, 5 bits), zero bits up to a byte
// boundary. Bits fill pw_bits from bit 7 of byte 0. Every byte the writer
// completes is added to pw_counts+1; the loader accepts a stream whose sum,
// started from the check seed, ends at the check target, and whose count
// field matches the characters typed.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "runtime/nes.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t PW_CHARS = PW_COUNTS;      // characters of the stream
constexpr uint16_t PW_SUM = PW_COUNTS + 1;    // running byte sum
constexpr uint16_t PW_COUNT_WIDTH = PW_LIST_WORK;
constexpr uint16_t PW_ENTRY_WIDTH = PW_LIST_WORK + 1;
constexpr uint16_t PW_ENTRIES = PW_LIST_WORK + 2;
constexpr uint16_t EXP_TABLE = 0xF747;        // bank 15, by title
constexpr uint16_t MONEY_TABLE = 0xF765;      // bank 15, by title

// The check seed and target are the immediate operands of the loader's
// LDA #seed / STA $04CC and of its LDA $04CC / CMP #target (or LDA #target
// / CMP $04CC); the encoder uses the same pair. Both are read from this
// cartridge's bank 12 (mapped) each time the encoder or the loader runs;
// these scans are the only bus reads beyond the 6502's own, and they charge
// no cycles. A missing pattern gives 0.
uint8_t check_seed() {
    for (uint16_t a = 0x9850; a + 2 <= 0x988E; a++) {
        if (nes_read(a) == 0x8D && nes_read((uint16_t)(a + 1)) == 0xCC && nes_read((uint16_t)(a + 2)) == 0x04) {
            if (a >= 0x9852 && nes_read((uint16_t)(a - 2)) == 0xA9) return nes_read((uint16_t)(a - 1));
            return 0;
        }
    }
    return 0;
}

uint8_t check_target() {
    for (uint16_t a = 0x9894; a + 4 <= 0x98A6; a++) {
        uint8_t b0 = nes_read(a), b1 = nes_read((uint16_t)(a + 1)), b2 = nes_read((uint16_t)(a + 2));
        uint8_t b3 = nes_read((uint16_t)(a + 3)), b4 = nes_read((uint16_t)(a + 4));
        if (b0 == 0xAD && b1 == 0xCC && b2 == 0x04 && b3 == 0xC9) return b4;
        if (b0 == 0xA9 && b2 == 0xCD && b3 == 0xCC && b4 == 0x04) return b1;
    }
    return 0;
}
}  // namespace

// ---------------------------------------------------------------------------
// $9570: the progress state of a new game. The list entries stay as they
// are; only their counts are cleared.
// ---------------------------------------------------------------------------
void func_9570_b12() {
    ENTER(func_9570_b12);
    lda_imm(0x00);                  // 9570  LDA #$00
    sta_abs(SPAWN_POINT);           // 9572  STA $0439
    sta_abs(TITLE_INDEX);           // 9575  STA $0437
    sta_abs(EVENT_FLAGS);           // 9578  STA $042C
    sta_abs(EVENT_FLAGS + 1);       // 957B  STA $042D
    sta_abs(SEL_ARMOR);             // 957E  STA $03BE
    sta_abs(INV_COUNT);             // 9581  STA $03C2
    sta_abs(INV_COUNT + 1);         // 9584  STA $03C3
    sta_abs(INV_COUNT + 2);         // 9587  STA $03C4
    sta_abs(INV_COUNT + 3);         // 958A  STA $03C5
    sta_abs(INV_COUNT + 4);         // 958D  STA $03C6
    sta_abs(EXPERIENCE);            // 9590  STA $0390
    sta_abs(EXPERIENCE + 1);        // 9593  STA $0391
    sta_abs(MONEY);                 // 9596  STA $0392
    sta_abs(MONEY + 1);             // 9599  STA $0393
    sta_abs(MONEY + 2);             // 959C  STA $0394
    sta_abs(LEVEL);                 // 959F  STA $04ED
    lda_imm(0xFF);                  // 95A2  LDA #$FF
    sta_abs(SEL_WEAPON);            // 95A4  STA $03BD
    sta_abs(SEL_SHIELD);            // 95A7  STA $03BF
    sta_abs(SEL_MAGIC);             // 95AA  STA $03C0
    sta_abs(SEL_ITEM);              // 95AD  STA $03C1
    RTS();                          // 95B0  RTS
}

// $95B1: level = title; experience and money from the title's entries of
// the bank-15 tables (both 0 at title 0; the money's high byte always 0).
void func_95B1_b12() {
    ENTER(func_95B1_b12);
    lda_abs(TITLE_INDEX);           // 95B1  LDA $0437
    sta_abs(LEVEL);                 // 95B4  STA $04ED
    BEQ(L_95D9);                    // 95B7  BEQ $95D9
    asl_acc();                      // 95B9  ASL A
    tax();                          // 95BA  TAX
    lda_absx(EXP_TABLE);            // 95BB  LDA $F747,X
    sta_abs(EXPERIENCE);            // 95BE  STA $0390
    lda_absx(EXP_TABLE + 1);        // 95C1  LDA $F748,X
    sta_abs(EXPERIENCE + 1);        // 95C4  STA $0391
    lda_absx(MONEY_TABLE);          // 95C7  LDA $F765,X
    sta_abs(MONEY);                 // 95CA  STA $0392
    lda_absx(MONEY_TABLE + 1);      // 95CD  LDA $F766,X
    sta_abs(MONEY + 1);             // 95D0  STA $0393
    lda_imm(0x00);                  // 95D3  LDA #$00
    sta_abs(MONEY + 2);             // 95D5  STA $0394
    RTS();                          // 95D8  RTS
L_95D9:
    sta_abs(EXPERIENCE);            // 95D9  STA $0390
    sta_abs(EXPERIENCE + 1);        // 95DC  STA $0391
    sta_abs(MONEY);                 // 95DF  STA $0392
    sta_abs(MONEY + 1);             // 95E2  STA $0393
    sta_abs(MONEY + 2);             // 95E5  STA $0394
    RTS();                          // 95E8  RTS
}

// ---------------------------------------------------------------------------
// $95E9: decode an accepted stream into the progress state. Carry set when
// a list count is above its capacity: that list's count and every later
// field stay unwritten (its entries are stored already).
// ---------------------------------------------------------------------------
void func_95E9_b12() {
    ENTER(func_95E9_b12);
    ldx_imm(0x00);                  // 95E9  LDX #$00
    stx_abs(PW_BYTE_POS);           // 95EB  STX $04C9
    stx_abs(PW_BIT_POS);            // 95EE  STX $04CA
    ldy_imm(0x08);                  // 95F1  LDY #$08
    JSR(func_98E9_b12);             // 95F3  JSR $98E9    check byte
    ldy_imm(0x05);                  // 95F6  LDY #$05
    JSR(func_98E9_b12);             // 95F8  JSR $98E9    character count
    ldy_imm(0x03);                  // 95FB  LDY #$03
    JSR(func_98E9_b12);             // 95FD  JSR $98E9
    sta_abs(SPAWN_POINT);           // 9600  STA $0439
    ldy_imm(0x04);                  // 9603  LDY #$04
    JSR(func_98E9_b12);             // 9605  JSR $98E9
    sta_abs(TITLE_INDEX);           // 9608  STA $0437
    ldy_imm(0x08);                  // 960B  LDY #$08
    JSR(func_98E9_b12);             // 960D  JSR $98E9
    sta_abs(EVENT_FLAGS);           // 9610  STA $042C
    ldy_imm(0x08);                  // 9613  LDY #$08
    JSR(func_98E9_b12);             // 9615  JSR $98E9
    sta_abs(EVENT_FLAGS + 1);       // 9618  STA $042D
    ldy_imm(0x02);                  // 961B  LDY #$02
    JSR(func_96B0_b12);             // 961D  JSR $96B0
    sta_abs(SEL_WEAPON);            // 9620  STA $03BD
    ldy_imm(0x02);                  // 9623  LDY #$02
    JSR(func_96B0_b12);             // 9625  JSR $96B0
    sta_abs(SEL_ARMOR);             // 9628  STA $03BE
    ldy_imm(0x02);                  // 962B  LDY #$02
    JSR(func_96B0_b12);             // 962D  JSR $96B0
    sta_abs(SEL_SHIELD);            // 9630  STA $03BF
    ldy_imm(0x03);                  // 9633  LDY #$03
    JSR(func_96B0_b12);             // 9635  JSR $96B0
    sta_abs(SEL_MAGIC);             // 9638  STA $03C0
    ldy_imm(0x05);                  // 963B  LDY #$05
    JSR(func_96B0_b12);             // 963D  JSR $96B0
    sta_abs(SEL_ITEM);              // 9640  STA $03C1
    lda_imm(0x03);                  // 9643  LDA #$03
    sta_zp(ARGS + 3);               // 9645  STA $EF
    lda_imm(0x9D);                  // 9647  LDA #$9D
    sta_zp(ARGS + 2);               // 9649  STA $EE
    ldy_imm(0x03);                  // 964B  LDY #$03
    ldx_imm(0x02);                  // 964D  LDX #$02
    JSR(func_96C2_b12);             // 964F  JSR $96C2    weapons
    cmp_imm(0x05);                  // 9652  CMP #$05
    BCS(L_96A2);                    // 9654  BCS $96A2
    sta_abs(INV_COUNT);             // 9656  STA $03C2
    lda_imm(0xA1);                  // 9659  LDA #$A1
    sta_zp(ARGS + 2);               // 965B  STA $EE
    ldy_imm(0x03);                  // 965D  LDY #$03
    ldx_imm(0x02);                  // 965F  LDX #$02
    JSR(func_96C2_b12);             // 9661  JSR $96C2    armour
    cmp_imm(0x05);                  // 9664  CMP #$05
    BCS(L_96A2);                    // 9666  BCS $96A2
    sta_abs(INV_COUNT + 1);         // 9668  STA $03C3
    lda_imm(0xA5);                  // 966B  LDA #$A5
    sta_zp(ARGS + 2);               // 966D  STA $EE
    ldy_imm(0x03);                  // 966F  LDY #$03
    ldx_imm(0x02);                  // 9671  LDX #$02
    JSR(func_96C2_b12);             // 9673  JSR $96C2    shields
    cmp_imm(0x05);                  // 9676  CMP #$05
    BCS(L_96A2);                    // 9678  BCS $96A2
    sta_abs(INV_COUNT + 2);         // 967A  STA $03C4
    lda_imm(0xA9);                  // 967D  LDA #$A9
    sta_zp(ARGS + 2);               // 967F  STA $EE
    ldy_imm(0x03);                  // 9681  LDY #$03
    ldx_imm(0x03);                  // 9683  LDX #$03
    JSR(func_96C2_b12);             // 9685  JSR $96C2    magic
    cmp_imm(0x05);                  // 9688  CMP #$05
    BCS(L_96A2);                    // 968A  BCS $96A2
    sta_abs(INV_COUNT + 3);         // 968C  STA $03C5
    lda_imm(0xAD);                  // 968F  LDA #$AD
    sta_zp(ARGS + 2);               // 9691  STA $EE
    ldy_imm(0x04);                  // 9693  LDY #$04
    ldx_imm(0x05);                  // 9695  LDX #$05
    JSR(func_96C2_b12);             // 9697  JSR $96C2    items
    cmp_imm(0x09);                  // 969A  CMP #$09
    BCS(L_96A2);                    // 969C  BCS $96A2
    sta_abs(INV_COUNT + 4);         // 969E  STA $03C6
    clc();                          // 96A1  CLC
L_96A2:
    RTS();                          // 96A2  RTS
}

// $96B0: a selection: presence bit, then Y bits; $FF when absent.
void func_96B0_b12() {
    ENTER(func_96B0_b12);
    tya();                          // 96B0  TYA
    pha();                          // 96B1  PHA
    ldy_imm(0x01);                  // 96B2  LDY #$01
    JSR(func_98E9_b12);             // 96B4  JSR $98E9
    BEQ(L_96BE);                    // 96B7  BEQ $96BE
    pla();                          // 96B9  PLA
    tay();                          // 96BA  TAY
    JMP(func_98E9_b12);             // 96BB  JMP $98E9
L_96BE:
    pla();                          // 96BE  PLA
    lda_imm(0xFF);                  // 96BF  LDA #$FF
    RTS();                          // 96C1  RTS
}

// $96C2: a list: count in Y bits, then that many entries of X bits stored
// at ($EE). Returns A = the count, Z set when 0.
void func_96C2_b12() {
    ENTER(func_96C2_b12);
    stx_abs(PW_ENTRY_WIDTH);        // 96C2  STX $04C7
    JSR(func_98E9_b12);             // 96C5  JSR $98E9
    sta_abs(PW_ENTRIES);            // 96C8  STA $04C8
    BEQ(L_96E4);                    // 96CB  BEQ $96E4
    ldy_imm(0x00);                  // 96CD  LDY #$00
L_96CF:
    tya();                          // 96CF  TYA
    pha();                          // 96D0  PHA
    ldy_abs(PW_ENTRY_WIDTH);        // 96D1  LDY $04C7
    JSR(func_98E9_b12);             // 96D4  JSR $98E9
    pla();                          // 96D7  PLA
    tay();                          // 96D8  TAY
    lda_zp(ARGS);                   // 96D9  LDA $EC
    sta_indy(ARGS + 2);             // 96DB  STA ($EE),Y
    iny();                          // 96DD  INY
    cpy_abs(PW_ENTRIES);            // 96DE  CPY $04C8
    BNE_BACK(L_96CF);               // 96E1  BNE $96CF
    tya();                          // 96E3  TYA
L_96E4:
    RTS();                          // 96E4  RTS
}

// $96E5: encode for display and rewind the cursor.
void func_96E5_b12() {
    ENTER(func_96E5_b12);
    JSR(func_96FE_b12);             // 96E5  JSR $96FE
    ldx_imm(0x00);                  // 96E8  LDX #$00
    stx_abs(PW_BYTE_POS);           // 96EA  STX $04C9
    stx_abs(PW_BIT_POS);            // 96ED  STX $04CA
    RTS();                          // 96F0  RTS
}

// $96F1: the next character (6 bits); carry set on the last one.
void func_96F1_b12() {
    ENTER(func_96F1_b12);
    ldy_imm(0x06);                  // 96F1  LDY #$06
    JSR(func_98E9_b12);             // 96F3  JSR $98E9
    clc();                          // 96F6  CLC
    dec_abs(PW_CHARS);              // 96F7  DEC $04CB
    BNE(L_96FD);                    // 96FA  BNE $96FD
    sec();                          // 96FC  SEC
L_96FD:
    RTS();                          // 96FD  RTS
}

// ---------------------------------------------------------------------------
// $96FE: encode. A first pass measures the stream for its character count;
// the second writes it with the count, then the padding ($9757, whose loop
// body is $9750), the cleared byte after the stream and the check byte.
// ---------------------------------------------------------------------------
static void body_96FE(uint16_t entry) {
    if (entry == 0x9750) goto L_9750;
    if (entry == 0x9757) goto L_9757;
    ldx_imm(0x00);                  // 96FE  LDX #$00
    stx_abs(PW_BYTE_POS);           // 9700  STX $04C9
    stx_abs(PW_BIT_POS);            // 9703  STX $04CA
    lda_imm(check_seed());          // 9706  LDA #$00     the check seed
    sta_abs(PW_SUM);                // 9708  STA $04CC
    txa();                          // 970B  TXA
    ldy_imm(0x08);                  // 970C  LDY #$08
    JSR(func_98A7_b12);             // 970E  JSR $98A7
    ldy_imm(0x05);                  // 9711  LDY #$05
    JSR(func_98A7_b12);             // 9713  JSR $98A7
    JSR(func_976C_b12);             // 9716  JSR $976C
    lda_abs(PW_BYTE_POS);           // 9719  LDA $04C9
    asl_acc();                      // 971C  ASL A
    asl_acc();                      // 971D  ASL A
    asl_acc();                      // 971E  ASL A
    ora_abs(PW_BIT_POS);            // 971F  ORA $04CA
    ldx_imm(0x00);                  // 9722  LDX #$00
    sec();                          // 9724  SEC
L_9725:
    inx();                          // 9725  INX
    sbc_imm(0x06);                  // 9726  SBC #$06
    BEQ(L_972C);                    // 9728  BEQ $972C
    BCS_BACK(L_9725);               // 972A  BCS $9725
L_972C:
    stx_abs(PW_CHARS);              // 972C  STX $04CB
    ldx_imm(0x00);                  // 972F  LDX #$00
    stx_abs(PW_BYTE_POS);           // 9731  STX $04C9
    stx_abs(PW_BIT_POS);            // 9734  STX $04CA
    lda_imm(check_seed());          // 9737  LDA #$00     the check seed
    sta_abs(PW_SUM);                // 9739  STA $04CC
    txa();                          // 973C  TXA
    ldy_imm(0x08);                  // 973D  LDY #$08
    JSR(func_98A7_b12);             // 973F  JSR $98A7
    lda_abs(PW_CHARS);              // 9742  LDA $04CB
    ldy_imm(0x05);                  // 9745  LDY #$05
    JSR(func_98A7_b12);             // 9747  JSR $98A7
    JSR(func_976C_b12);             // 974A  JSR $976C
    JMP_LOCAL(L_9757);              // 974D  JMP $9757
L_9750:
    ldy_imm(0x01);                  // 9750  LDY #$01
    lda_imm(0x00);                  // 9752  LDA #$00
    JSR(func_98A7_b12);             // 9754  JSR $98A7
L_9757:
    lda_abs(PW_BIT_POS);            // 9757  LDA $04CA
    BNE_BACK_ENTRY(entry != 0x9757, L_9750, 0x9750);  // 975A  BNE $9750
    ldx_abs(PW_BYTE_POS);           // 975C  LDX $04C9
    sta_absx(PW_BITS);              // 975F  STA $04CD,X  the byte after the stream
    lda_imm(check_target());        // 9762  LDA #$00     the check target
    sec();                          // 9764  SEC
    sbc_abs(PW_SUM);                // 9765  SBC $04CC
    sta_abs(PW_BITS);               // 9768  STA $04CD    the check byte
    RTS();                          // 976B  RTS
}

void func_96FE_b12() { ENTER(func_96FE_b12); body_96FE(0x96FE); }
void func_9750_b12() { ENTER(func_9750_b12); body_96FE(0x9750); }
void func_9757_b12() { ENTER(func_9757_b12); body_96FE(0x9757); }

// ---------------------------------------------------------------------------
// $976C: fields 3-16: spawn point, title, event flags, the selections and
// the lists.
// ---------------------------------------------------------------------------
void func_976C_b12() {
    ENTER(func_976C_b12);
    lda_abs(SPAWN_POINT);           // 976C  LDA $0439
    ldy_imm(0x03);                  // 976F  LDY #$03
    JSR(func_98A7_b12);             // 9771  JSR $98A7
    lda_abs(TITLE_INDEX);           // 9774  LDA $0437
    ldy_imm(0x04);                  // 9777  LDY #$04
    JSR(func_98A7_b12);             // 9779  JSR $98A7
    lda_abs(EVENT_FLAGS);           // 977C  LDA $042C
    ldy_imm(0x08);                  // 977F  LDY #$08
    JSR(func_98A7_b12);             // 9781  JSR $98A7
    lda_abs(EVENT_FLAGS + 1);       // 9784  LDA $042D
    ldy_imm(0x08);                  // 9787  LDY #$08
    JSR(func_98A7_b12);             // 9789  JSR $98A7
    lda_abs(SEL_WEAPON);            // 978C  LDA $03BD
    ldy_imm(0x02);                  // 978F  LDY #$02
    JSR(func_980F_b12);             // 9791  JSR $980F
    lda_abs(SEL_ARMOR);             // 9794  LDA $03BE
    ldy_imm(0x02);                  // 9797  LDY #$02
    JSR(func_980F_b12);             // 9799  JSR $980F
    lda_abs(SEL_SHIELD);            // 979C  LDA $03BF
    ldy_imm(0x02);                  // 979F  LDY #$02
    JSR(func_980F_b12);             // 97A1  JSR $980F
    lda_abs(SEL_MAGIC);             // 97A4  LDA $03C0
    ldy_imm(0x03);                  // 97A7  LDY #$03
    JSR(func_980F_b12);             // 97A9  JSR $980F
    lda_abs(SEL_ITEM);              // 97AC  LDA $03C1
    ldy_imm(0x05);                  // 97AF  LDY #$05
    JSR(func_980F_b12);             // 97B1  JSR $980F
    lda_imm(0x9D);                  // 97B4  LDA #$9D
    sta_zp(ARGS + 2);               // 97B6  STA $EE
    lda_imm(0x03);                  // 97B8  LDA #$03
    sta_zp(ARGS + 3);               // 97BA  STA $EF
    ldy_imm(0x03);                  // 97BC  LDY #$03
    ldx_imm(0x02);                  // 97BE  LDX #$02
    lda_abs(INV_COUNT);             // 97C0  LDA $03C2
    JSR(func_982A_b12);             // 97C3  JSR $982A    weapons
    lda_imm(0xA1);                  // 97C6  LDA #$A1
    sta_zp(ARGS + 2);               // 97C8  STA $EE
    lda_imm(0x03);                  // 97CA  LDA #$03
    sta_zp(ARGS + 3);               // 97CC  STA $EF
    ldy_imm(0x03);                  // 97CE  LDY #$03
    ldx_imm(0x02);                  // 97D0  LDX #$02
    lda_abs(INV_COUNT + 1);         // 97D2  LDA $03C3
    JSR(func_982A_b12);             // 97D5  JSR $982A    armour
    lda_imm(0xA5);                  // 97D8  LDA #$A5
    sta_zp(ARGS + 2);               // 97DA  STA $EE
    lda_imm(0x03);                  // 97DC  LDA #$03
    sta_zp(ARGS + 3);               // 97DE  STA $EF
    ldy_imm(0x03);                  // 97E0  LDY #$03
    ldx_imm(0x02);                  // 97E2  LDX #$02
    lda_abs(INV_COUNT + 2);         // 97E4  LDA $03C4
    JSR(func_982A_b12);             // 97E7  JSR $982A    shields
    lda_imm(0xA9);                  // 97EA  LDA #$A9
    sta_zp(ARGS + 2);               // 97EC  STA $EE
    lda_imm(0x03);                  // 97EE  LDA #$03
    sta_zp(ARGS + 3);               // 97F0  STA $EF
    ldy_imm(0x03);                  // 97F2  LDY #$03
    ldx_imm(0x03);                  // 97F4  LDX #$03
    lda_abs(INV_COUNT + 3);         // 97F6  LDA $03C5
    JSR(func_982A_b12);             // 97F9  JSR $982A    magic
    lda_imm(0xAD);                  // 97FC  LDA #$AD
    sta_zp(ARGS + 2);               // 97FE  STA $EE
    lda_imm(0x03);                  // 9800  LDA #$03
    sta_zp(ARGS + 3);               // 9802  STA $EF
    ldy_imm(0x04);                  // 9804  LDY #$04
    ldx_imm(0x05);                  // 9806  LDX #$05
    lda_abs(INV_COUNT + 4);         // 9808  LDA $03C6
    JSR(func_982A_b12);             // 980B  JSR $982A    items
    RTS();                          // 980E  RTS
}

// $980F: a selection: one 0 bit for $FF, else a 1 bit and the low Y bits.
void func_980F_b12() {
    ENTER(func_980F_b12);
    cmp_imm(0xFF);                  // 980F  CMP #$FF
    BNE(L_981A);                    // 9811  BNE $981A
    lda_imm(0x00);                  // 9813  LDA #$00
    ldy_imm(0x01);                  // 9815  LDY #$01
    JMP(func_98A7_b12);             // 9817  JMP $98A7
L_981A:
    pha();                          // 981A  PHA
    tya();                          // 981B  TYA
    pha();                          // 981C  PHA
    lda_imm(0x01);                  // 981D  LDA #$01
    ldy_imm(0x01);                  // 981F  LDY #$01
    JSR(func_98A7_b12);             // 9821  JSR $98A7
    pla();                          // 9824  PLA
    tay();                          // 9825  TAY
    pla();                          // 9826  PLA
    JMP(func_98A7_b12);             // 9827  JMP $98A7
}

// $982A: a list: the count (A, Z set from it) in Y bits, then its entries
// from ($EE) in X bits each.
void func_982A_b12() {
    ENTER(func_982A_b12);
    BNE(L_982F);                    // 982A  BNE $982F
    JMP(func_98A7_b12);             // 982C  JMP $98A7    count 0 alone
L_982F:
    sta_abs(PW_ENTRIES);            // 982F  STA $04C8
    sty_abs(PW_COUNT_WIDTH);        // 9832  STY $04C6
    stx_abs(PW_ENTRY_WIDTH);        // 9835  STX $04C7
    JSR(func_98A7_b12);             // 9838  JSR $98A7
    ldy_imm(0x00);                  // 983B  LDY #$00
L_983D:
    tya();                          // 983D  TYA
    pha();                          // 983E  PHA
    lda_indy(ARGS + 2);             // 983F  LDA ($EE),Y
    ldy_abs(PW_ENTRY_WIDTH);        // 9841  LDY $04C7
    JSR(func_98A7_b12);             // 9844  JSR $98A7
    pla();                          // 9847  PLA
    tay();                          // 9848  TAY
    iny();                          // 9849  INY
    cpy_abs(PW_ENTRIES);            // 984A  CPY $04C8
    BNE_BACK(L_983D);               // 984D  BNE $983D
    RTS();                          // 984F  RTS
}

// ---------------------------------------------------------------------------
// $9850: rebuild the stream from the typed codes and test it: carry clear =
// accepted. The count field must match mantra_count once three characters
// are in; then the rest, the padding ($988F, body $9894) and the check sum.
// ---------------------------------------------------------------------------
static void body_9850(uint16_t entry) {
    if (entry == 0x988F) goto L_988F;
    if (entry == 0x9894) goto L_9894;
    ldx_imm(0x00);                  // 9850  LDX #$00
    stx_abs(PW_BYTE_POS);           // 9852  STX $04C9
    stx_abs(PW_BIT_POS);            // 9855  STX $04CA
    lda_imm(check_seed());          // 9858  LDA #$00     the check seed
    sta_abs(PW_SUM);                // 985A  STA $04CC
L_985D:
    lda_absx(MANTRA_ENTRY);         // 985D  LDA $0600,X
    ldy_imm(0x06);                  // 9860  LDY #$06
    JSR(func_98A7_b12);             // 9862  JSR $98A7
    inx();                          // 9865  INX
    cpx_imm(0x03);                  // 9866  CPX #$03
    BNE_BACK(L_985D);               // 9868  BNE $985D
    lda_abs(PW_BITS + 1);           // 986A  LDA $04CE
    lsr_acc();                      // 986D  LSR A
    lsr_acc();                      // 986E  LSR A
    lsr_acc();                      // 986F  LSR A
    cmp_abs(MANTRA_COUNT);          // 9870  CMP $0666
    BEQ(L_9877);                    // 9873  BEQ $9877
    sec();                          // 9875  SEC
    RTS();                          // 9876  RTS
L_9877:
    ldx_imm(0x03);                  // 9877  LDX #$03
    cpx_abs(MANTRA_COUNT);          // 9879  CPX $0666
    BEQ(L_988F);                    // 987C  BEQ $988F
L_987E:
    lda_absx(MANTRA_ENTRY);         // 987E  LDA $0600,X
    ldy_imm(0x06);                  // 9881  LDY #$06
    JSR(func_98A7_b12);             // 9883  JSR $98A7
    inx();                          // 9886  INX
    cpx_abs(MANTRA_COUNT);          // 9887  CPX $0666
    BNE_BACK(L_987E);               // 988A  BNE $987E
    JMP_LOCAL(L_988F);              // 988C  JMP $988F
L_988F:
    lda_abs(PW_BIT_POS);            // 988F  LDA $04CA
    BEQ(L_989D);                    // 9892  BEQ $989D
L_9894:
    ldy_imm(0x01);                  // 9894  LDY #$01
    lda_imm(0x00);                  // 9896  LDA #$00
    JSR(func_98A7_b12);             // 9898  JSR $98A7
    BNE_BACK_ENTRY(entry != 0x9894, L_988F, 0x988F);  // 989B  BNE $988F
L_989D:
    lda_abs(PW_SUM);                // 989D  LDA $04CC
    cmp_imm(check_target());        // 98A0  CMP #$00     the check target
    clc();                          // 98A2  CLC
    BEQ(L_98A6);                    // 98A3  BEQ $98A6
    sec();                          // 98A5  SEC
L_98A6:
    RTS();                          // 98A6  RTS
}

void func_9850_b12() { ENTER(func_9850_b12); body_9850(0x9850); }
void func_988F_b12() { ENTER(func_988F_b12); body_9850(0x988F); }
void func_9894_b12() { ENTER(func_9894_b12); body_9850(0x9894); }

// ---------------------------------------------------------------------------
// $98A7: append the low Y bits of A (1-8) to the stream, adding every
// completed byte to the sum. X kept; returns A = X, Y = 0.
// ---------------------------------------------------------------------------
void func_98A7_b12() {
    ENTER(func_98A7_b12);
    sta_zp(ARGS);                   // 98A7  STA $EC
    sty_zp(ARGS + 1);               // 98A9  STY $ED
    txa();                          // 98AB  TXA
    pha();                          // 98AC  PHA
    lda_imm(0x08);                  // 98AD  LDA #$08
    sec();                          // 98AF  SEC
    sbc_zp(ARGS + 1);               // 98B0  SBC $ED
    tax();                          // 98B2  TAX
    BEQ(L_98BA);                    // 98B3  BEQ $98BA
L_98B5:
    asl_zp(ARGS);                   // 98B5  ASL $EC
    dex();                          // 98B7  DEX
    BNE_BACK(L_98B5);               // 98B8  BNE $98B5
L_98BA:
    ldy_zp(ARGS + 1);               // 98BA  LDY $ED
L_98BC:
    rol_zp(ARGS);                   // 98BC  ROL $EC
    ldx_abs(PW_BYTE_POS);           // 98BE  LDX $04C9
    rol_absx(PW_BITS);              // 98C1  ROL $04CD,X
    inc_abs(PW_BIT_POS);            // 98C4  INC $04CA
    lda_abs(PW_BIT_POS);            // 98C7  LDA $04CA
    cmp_imm(0x08);                  // 98CA  CMP #$08
    BNE(L_98E3);                    // 98CC  BNE $98E3
    ldx_abs(PW_BYTE_POS);           // 98CE  LDX $04C9
    lda_absx(PW_BITS);              // 98D1  LDA $04CD,X
    clc();                          // 98D4  CLC
    adc_abs(PW_SUM);                // 98D5  ADC $04CC
    sta_abs(PW_SUM);                // 98D8  STA $04CC
    inc_abs(PW_BYTE_POS);           // 98DB  INC $04C9
    lda_imm(0x00);                  // 98DE  LDA #$00
    sta_abs(PW_BIT_POS);            // 98E0  STA $04CA
L_98E3:
    dey();                          // 98E3  DEY
    BNE_BACK(L_98BC);               // 98E4  BNE $98BC
    pla();                          // 98E6  PLA
    tax();                          // 98E7  TAX
    RTS();                          // 98E8  RTS
}

// $98E9: read the next Y bits (1-8) as a number, consuming the buffer.
// Returns it in A and $EC with N and Z from it; X kept, Y = 0.
void func_98E9_b12() {
    ENTER(func_98E9_b12);
    txa();                          // 98E9  TXA
    pha();                          // 98EA  PHA
    lda_imm(0x00);                  // 98EB  LDA #$00
L_98ED:
    ldx_abs(PW_BYTE_POS);           // 98ED  LDX $04C9
    asl_absx(PW_BITS);              // 98F0  ASL $04CD,X
    rol_acc();                      // 98F3  ROL A
    inc_abs(PW_BIT_POS);            // 98F4  INC $04CA
    ldx_abs(PW_BIT_POS);            // 98F7  LDX $04CA
    cpx_imm(0x08);                  // 98FA  CPX #$08
    BNE(L_9906);                    // 98FC  BNE $9906
    inc_abs(PW_BYTE_POS);           // 98FE  INC $04C9
    ldx_imm(0x00);                  // 9901  LDX #$00
    stx_abs(PW_BIT_POS);            // 9903  STX $04CA
L_9906:
    dey();                          // 9906  DEY
    BNE_BACK(L_98ED);               // 9907  BNE $98ED
    sta_zp(ARGS);                   // 9909  STA $EC
    pla();                          // 990B  PLA
    tax();                          // 990C  TAX
    lda_zp(ARGS);                   // 990D  LDA $EC
    RTS();                          // 990F  RTS
}
