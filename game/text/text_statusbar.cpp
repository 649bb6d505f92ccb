// Pattern copy and status-bar set-up (bank 15 $F89E-$F93B), both writing
// the PPU data port directly (rendering off, address step 1).
//
// $F89E copies Y whole tiles (0 = 256) from tile_copy_src in bank X to PPU
// xfer_addr. Its last three instructions ($F8C6) are also the return tail
// of the far-call trampoline. $F8EB lays out the status bar: the top four
// rows of nametable 0 blanked, the seven labels written, the selected
// item's icon uploaded and the 60 status-bar tiles of bank 10 copied.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t STATUS_LABEL_POS = 0xF8CB;     // bank 15, 7 low bytes of $20xx
constexpr uint16_t STATUS_LABEL_TEXT = 0xF8D2;    // bank 15, 7 runs ended by 0
constexpr uint16_t STATUS_BAR_PATTERNS = 0x8140;  // bank 10, 60 tiles
}  // namespace

// ---------------------------------------------------------------------------
// $F89E. Entries $F8A1 (A pushed as the bank to map back) and $F8A9 (A is
// the PPU address high byte).
// ---------------------------------------------------------------------------
static void body_F89E(uint16_t entry) {
    switch (entry) {
    case 0xF8A1: goto L_F8A1;
    case 0xF8A9: goto L_F8A9;
    default: break;
    }
    lda_abs(CURRENT_PRG_BANK);     // F89E  LDA $0100
L_F8A1:
    pha();                         // F8A1  PHA
    JSR(func_CC1A);                // F8A2  JSR $CC1A    the source bank
    sty_zp(ARGS);                  // F8A5  STY $EC      tiles to copy
    lda_zp(XFER_ADDR + 1);         // F8A7  LDA $E9
L_F8A9:
    sta_abs(PPUADDR);              // F8A9  STA $2006
    lda_zp(XFER_ADDR);             // F8AC  LDA $E8
    sta_abs(PPUADDR);              // F8AE  STA $2006
    ldy_imm(0x00);                 // F8B1  LDY #$00
L_F8B3:
    ldx_imm(0x10);                 // F8B3  LDX #$10
L_F8B5:
    lda_indy(TILE_COPY_SRC);       // F8B5  LDA ($DB),Y
    sta_abs(PPUDATA);              // F8B7  STA $2007
    iny();                         // F8BA  INY
    BNE(L_F8BF);                   // F8BB  BNE $F8BF
    inc_zp(TILE_COPY_SRC + 1);     // F8BD  INC $DC
L_F8BF:
    dex();                         // F8BF  DEX
    BNE_BACK(L_F8B5);              // F8C0  BNE $F8B5
    dec_zp(ARGS);                  // F8C2  DEC $EC
    BNE_BACK(L_F8B3);              // F8C4  BNE $F8B3
    pla();                         // F8C6  PLA
    tax();                         // F8C7  TAX
    JMP(func_CC1A);                // F8C8  JMP $CC1A
}

void func_F89E() { ENTER(func_F89E); body_F89E(0xF89E); }
void func_F8A1() { ENTER(func_F8A1); body_F89E(0xF8A1); }
void func_F8A9() { ENTER(func_F8A9); body_F89E(0xF8A9); }

// $F8EB: status-bar set-up.
void func_F8EB() {
    ENTER(func_F8EB);
    lda_imm(0x0A);                 // F8EB  LDA #$0A
    sta_abs(METER_MAX_TILES);      // F8ED  STA $04EE
    lda_imm(0x20);                 // F8F0  LDA #$20
    sta_abs(PPUADDR);              // F8F2  STA $2006
    lda_imm(0x00);                 // F8F5  LDA #$00
    sta_abs(PPUADDR);              // F8F7  STA $2006
    ldy_imm(0x80);                 // F8FA  LDY #$80
    lda_imm(0x00);                 // F8FC  LDA #$00
    JSR(func_FCB2);                // F8FE  JSR $FCB2    $2000-$207F = 0
    ldx_imm(0x00);                 // F901  LDX #$00
    ldy_imm(0x00);                 // F903  LDY #$00
L_F905:
    lda_imm(0x20);                 // F905  LDA #$20
    sta_abs(PPUADDR);              // F907  STA $2006
    lda_absx(STATUS_LABEL_POS);    // F90A  LDA $F8CB,X
    sta_abs(PPUADDR);              // F90D  STA $2006
L_F910:
    lda_absy(STATUS_LABEL_TEXT);   // F910  LDA $F8D2,Y
    BEQ(L_F91B);                   // F913  BEQ $F91B
    sta_abs(PPUDATA);              // F915  STA $2007
    iny();                         // F918  INY
    BNE_BACK(L_F910);              // F919  BNE $F910
L_F91B:
    iny();                         // F91B  INY
    inx();                         // F91C  INX
    cpx_imm(0x07);                 // F91D  CPX #$07
    BNE_BACK(L_F905);              // F91F  BNE $F905
    JSR(func_FBAF);                // F921  JSR $FBAF    the item icon at $13C0
    lda_imm(STATUS_BAR_PATTERNS & 0xFF); // F924  LDA #$40
    sta_zp(TILE_COPY_SRC);         // F926  STA $DB
    lda_imm(STATUS_BAR_PATTERNS >> 8);   // F928  LDA #$81
    sta_zp(TILE_COPY_SRC + 1);     // F92A  STA $DC
    lda_imm(0x00);                 // F92C  LDA #$00
    sta_zp(XFER_ADDR);             // F92E  STA $E8
    lda_imm(0x10);                 // F930  LDA #$10
    sta_zp(XFER_ADDR + 1);         // F932  STA $E9
    ldx_imm(0x0A);                 // F934  LDX #$0A
    ldy_imm(0x3C);                 // F936  LDY #$3C
    JSR(func_F89E);                // F938  JSR $F89E    60 tiles to $1000
    RTS();                         // F93B  RTS
}
