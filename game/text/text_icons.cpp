// Item icon tiles (bank 15 $FBAF-$FC5A).
//
// An icon code: bits 7-5 the table (bank-10 address in the pointer table
// $FC5B low / $FC60 high), bits 4-0 the icon; each icon is four tile
// numbers, tile n's pattern at bank 10 $8500 + 16n. $FBAF writes the
// selected special item's icon straight to PPU $13C0 (rendering off);
// $FC0B selects an item and queues its icon there; $FC18 queues any icon
// at xfer_addr.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/text/text.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SPECIAL_ICON_TILES = 0xB4E4;  // bank 10, 4 tile numbers per item
constexpr uint16_t ICON_TABLE_LO = 0xFC5B;       // bank 15, 5 low bytes
constexpr uint16_t ICON_TABLE_HI = 0xFC60;       // bank 15, 5 high bytes
}  // namespace

// $FBAF: the selected item's four patterns to PPU $13C0-$13FF, or 64 zeros.
void func_FBAF() {
    ENTER(func_FBAF);
    lda_imm(0x13);                 // FBAF  LDA #$13
    sta_abs(PPUADDR);              // FBB1  STA $2006
    lda_imm(0xC0);                 // FBB4  LDA #$C0
    sta_abs(PPUADDR);              // FBB6  STA $2006
    lda_abs(SEL_ITEM);             // FBB9  LDA $03C1
    BPL(L_FBC5);                   // FBBC  BPL $FBC5
    ldy_imm(0x40);                 // FBBE  LDY #$40
    lda_imm(0x00);                 // FBC0  LDA #$00
    JMP(func_FCB2);                // FBC2  JMP $FCB2
L_FBC5:
    asl_acc();                     // FBC5  ASL A
    asl_acc();                     // FBC6  ASL A
    tay();                         // FBC7  TAY
    lda_abs(CURRENT_PRG_BANK);     // FBC8  LDA $0100
    pha();                         // FBCB  PHA
    ldx_imm(0x0A);                 // FBCC  LDX #$0A
    JSR(func_CC1A);                // FBCE  JSR $CC1A
L_FBD1:
    lda_absy(SPECIAL_ICON_TILES);  // FBD1  LDA $B4E4,Y
    JSR(func_FBF0);                // FBD4  JSR $FBF0
    tya();                         // FBD7  TYA
    pha();                         // FBD8  PHA
    ldy_imm(0x00);                 // FBD9  LDY #$00
L_FBDB:
    lda_indy(ARGS);                // FBDB  LDA ($EC),Y
    sta_abs(PPUDATA);              // FBDD  STA $2007
    iny();                         // FBE0  INY
    cpy_imm(0x10);                 // FBE1  CPY #$10
    BNE_BACK(L_FBDB);              // FBE3  BNE $FBDB
    pla();                         // FBE5  PLA
    tay();                         // FBE6  TAY
    iny();                         // FBE7  INY
    tya();                         // FBE8  TYA
    and_imm(0x03);                 // FBE9  AND #$03
    BNE_BACK(L_FBD1);              // FBEB  BNE $FBD1
    JMP(func_F3D6);                // FBED  JMP $F3D6
}

// $FBF0: args = $8500 + 16 * A.
void func_FBF0() {
    ENTER(func_FBF0);
    sta_zp(ARGS + 1);              // FBF0  STA $ED
    lda_imm(0x00);                 // FBF2  LDA #$00
    lsr_zp(ARGS + 1);              // FBF4  LSR $ED
    ror_acc();                     // FBF6  ROR A
    lsr_zp(ARGS + 1);              // FBF7  LSR $ED
    ror_acc();                     // FBF9  ROR A
    lsr_zp(ARGS + 1);              // FBFA  LSR $ED
    ror_acc();                     // FBFC  ROR A
    lsr_zp(ARGS + 1);              // FBFD  LSR $ED
    ror_acc();                     // FBFF  ROR A
    adc_imm(0x00);                 // FC00  ADC #$00
    sta_zp(ARGS);                  // FC02  STA $EC
    lda_zp(ARGS + 1);              // FC04  LDA $ED
    adc_imm(0x85);                 // FC06  ADC #$85     patterns from $8500
    sta_zp(ARGS + 1);              // FC08  STA $ED
    RTS();                         // FC0A  RTS
}

// ---------------------------------------------------------------------------
// $FC0B: select special item A and queue its icon (code A | $80) at $13C0;
// runs on into $FC18. Entries $FC2A (Y = A << 2, table as found), $FC36
// (loop head), $FC44 (the copy loop's call) and $FC4D (the advance); the
// loop back to $FC36 from the last two goes through the dispatcher.
// ---------------------------------------------------------------------------
static void body_FC0B(uint16_t entry) {
    switch (entry) {
    case 0xFC18: goto L_FC18;
    case 0xFC2A: goto L_FC2A;
    case 0xFC36: goto L_FC36;
    case 0xFC44: goto L_FC44;
    case 0xFC4D: goto L_FC4D;
    default: break;
    }
    sta_abs(SEL_ITEM);             // FC0B  STA $03C1
    ldx_imm(0x13);                 // FC0E  LDX #$13
    stx_zp(XFER_ADDR + 1);         // FC10  STX $E9
    ldx_imm(0xC0);                 // FC12  LDX #$C0
    stx_zp(XFER_ADDR);             // FC14  STX $E8
    ora_imm(0x80);                 // FC16  ORA #$80
L_FC18:
    pha();                         // FC18  PHA
    JSR(func_F785);                // FC19  JSR $F785    A >> 5
    tax();                         // FC1C  TAX
    lda_absx(ICON_TABLE_LO);       // FC1D  LDA $FC5B,X
    sta_zp(ARGS + 2);              // FC20  STA $EE
    lda_absx(ICON_TABLE_HI);       // FC22  LDA $FC60,X
    sta_zp(ARGS + 3);              // FC25  STA $EF
    pla();                         // FC27  PLA
    and_imm(0x1F);                 // FC28  AND #$1F
L_FC2A:
    asl_acc();                     // FC2A  ASL A
    asl_acc();                     // FC2B  ASL A
    tay();                         // FC2C  TAY
    lda_abs(CURRENT_PRG_BANK);     // FC2D  LDA $0100
    pha();                         // FC30  PHA
    ldx_imm(0x0A);                 // FC31  LDX #$0A
    JSR(func_CC1A);                // FC33  JSR $CC1A
L_FC36:
    lda_indy(ARGS + 2);            // FC36  LDA ($EE),Y
    JSR(func_FBF0);                // FC38  JSR $FBF0
    tya();                         // FC3B  TYA
    pha();                         // FC3C  PHA
    lda_imm(0x10);                 // FC3D  LDA #$10
    JSR(func_CFDC);                // FC3F  JSR $CFDC
    ldy_imm(0x00);                 // FC42  LDY #$00
L_FC44:
    JSR(func_F842);                // FC44  JSR $F842
    cpy_imm(0x10);                 // FC47  CPY #$10
    BNE_BACK(L_FC44);              // FC49  BNE $FC44
    stx_zp(XFER_QUEUE_WR);         // FC4B  STX $20
L_FC4D:
    JSR(func_F81E);                // FC4D  JSR $F81E    xfer_addr += 16
    pla();                         // FC50  PLA
    tay();                         // FC51  TAY
    iny();                         // FC52  INY
    tya();                         // FC53  TYA
    and_imm(0x03);                 // FC54  AND #$03
    BNE_BACK_ENTRY(entry <= 0xFC36, L_FC36, 0xFC36); // FC56  BNE $FC36
    JMP(func_F3D6);                // FC58  JMP $F3D6
}

void func_FC0B() { ENTER(func_FC0B); body_FC0B(0xFC0B); }
void func_FC18() { ENTER(func_FC18); body_FC0B(0xFC18); }
void func_FC2A() { ENTER(func_FC2A); body_FC0B(0xFC2A); }
void func_FC36() { ENTER(func_FC36); body_FC0B(0xFC36); }
void func_FC44() { ENTER(func_FC44); body_FC0B(0xFC44); }
void func_FC4D() { ENTER(func_FC4D); body_FC0B(0xFC4D); }
