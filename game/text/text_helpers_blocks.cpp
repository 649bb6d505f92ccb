// Map block lookups for the window code, bank 15 $F791-$F803.
//
// $F791 gives the property byte of the block at (cell_col, cell_row) in
// block units, $F7B7 the tile number of the nametable tile at (cell_col,
// cell_row) in tile units. Nametable block row r is room_map row r - 2 (the
// status bar takes tile rows 0-3), the index formed in 8 bits. Both map bank
// 3 for the block tables at $7E-$87, keep X and Y, and leave through $F7F6,
// which maps the caller's bank again and returns the result in A and $EC.
//
// RAM: $7E-$87 block table pointers (property, then the top-left,
// top-right, bottom-left and bottom-right tiles), $EA cell_col, $EB
// cell_row, $EC/$ED work bytes, $0100 current_prg_bank, $0600 room_map.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/translate.h"

void func_F791() {
    ENTER(func_F791);
    tya();                              // F791  TYA
    pha();                              // F792  PHA
    txa();                              // F793  TXA
    pha();                              // F794  PHA
    lda_abs(CURRENT_PRG_BANK);          // F795  LDA $0100
    pha();                              // F798  PHA
    ldx_imm(0x03);                      // F799  LDX #$03
    JSR(func_CC1A);                     // F79B  JSR $CC1A
    lda_abs(CELL_ROW);                  // F79E  LDA $00EB
    JSR(func_F78C);                     // F7A1  JSR $F78C
    and_imm(0xF0);                      // F7A4  AND #$F0
    sta_zp(ARGS);                       // F7A6  STA $EC
    ora_abs(CELL_COL);                  // F7A8  ORA $00EA
    sec();                              // F7AB  SEC
    sbc_imm(0x20);                      // F7AC  SBC #$20     two block rows up
    tax();                              // F7AE  TAX
    ldy_absx(ROOM_MAP);                 // F7AF  LDY $0600,X
    lda_indy(MTILE_PAL_PTR);            // F7B2  LDA ($7E),Y
    JMP(func_F7F6);                     // F7B4  JMP $F7F6
}

static void body_F7B7(uint16_t entry) {
    switch (entry) {
    case 0xF7D1: goto L_F7D1;
    case 0xF7E0: goto L_F7E0;
    case 0xF7F6: goto L_F7F6;
    default: break;
    }
    tya();                              // F7B7  TYA
    pha();                              // F7B8  PHA
    txa();                              // F7B9  TXA
    pha();                              // F7BA  PHA
    lda_abs(CURRENT_PRG_BANK);          // F7BB  LDA $0100
    pha();                              // F7BE  PHA
    ldx_imm(0x03);                      // F7BF  LDX #$03
    JSR(func_CC1A);                     // F7C1  JSR $CC1A
    lda_abs(CELL_ROW);                  // F7C4  LDA $00EB
    asl_acc();                          // F7C7  ASL A
    asl_acc();                          // F7C8  ASL A
    asl_acc();                          // F7C9  ASL A
    and_imm(0xF0);                      // F7CA  AND #$F0     block row
    sta_zp(ARGS);                       // F7CC  STA $EC
    lda_abs(CELL_COL);                  // F7CE  LDA $00EA
L_F7D1:
    lsr_acc();                          // F7D1  LSR A        block column
    ora_zp(ARGS);                       // F7D2  ORA $EC
    sec();                              // F7D4  SEC
    sbc_imm(0x20);                      // F7D5  SBC #$20
    tax();                              // F7D7  TAX
    ldy_absx(ROOM_MAP);                 // F7D8  LDY $0600,X
    lda_abs(CELL_COL);                  // F7DB  LDA $00EA
    and_imm(0x01);                      // F7DE  AND #$01
L_F7E0:
    sta_zp(ARGS);                       // F7E0  STA $EC
    lda_abs(CELL_ROW);                  // F7E2  LDA $00EB
    asl_acc();                          // F7E5  ASL A
    and_imm(0x02);                      // F7E6  AND #$02
    ora_zp(ARGS);                       // F7E8  ORA $EC      quadrant
    asl_acc();                          // F7EA  ASL A
    tax();                              // F7EB  TAX
    lda_zpx(MTILE_TL_PTR);              // F7EC  LDA $80,X
    sta_zp(ARGS);                       // F7EE  STA $EC
    lda_zpx(MTILE_TL_PTR + 1);          // F7F0  LDA $81,X
    sta_zp(ARGS + 1);                   // F7F2  STA $ED
    lda_indy(ARGS);                     // F7F4  LDA ($EC),Y
L_F7F6:
    sta_zp(ARGS);                       // F7F6  STA $EC
    pla();                              // F7F8  PLA
    tax();                              // F7F9  TAX
    JSR(func_CC1A);                     // F7FA  JSR $CC1A    the caller's bank
    pla();                              // F7FD  PLA
    tax();                              // F7FE  TAX
    pla();                              // F7FF  PLA
    tay();                              // F800  TAY
    lda_zp(ARGS);                       // F801  LDA $EC
    RTS();                              // F803  RTS
}

void func_F7B7() { ENTER(func_F7B7); body_F7B7(0xF7B7); }
void func_F7D1() { ENTER(func_F7D1); body_F7B7(0xF7D1); }
void func_F7E0() { ENTER(func_F7E0); body_F7B7(0xF7E0); }
void func_F7F6() { ENTER(func_F7F6); body_F7B7(0xF7F6); }
