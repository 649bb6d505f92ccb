// Game flow: the background fade ($DA42 one step, $DA2F fade out) and the
// tile animation ($DFC5, whose tail runs on to $E011).
//
// The fade accumulates $32 per step in fade_timer; each carry applies the
// next level of the kernel's faded palette. The tile animation rotates the
// pattern tiles at $1800, $1820, $1840 and $1860 one per frame (queue
// command $FC), then waits the number of frames of the table at $E012, in
// area 2 with background palette $0A only.
//
// RAM: $001D tile_anim_count, $001E tile_anim_phase, $0020 xfer_queue_wr,
// $0024 map_area, $03D0 bg_palette_no, $03DB fade_rate, $03DC fade_timer,
// $0430 fade_level.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Wait lengths in frames of the tile animation, four entries (bank 15).
constexpr uint16_t TILE_ANIM_WAITS = 0xE012;

// ---------------------------------------------------------------------------
// $DA2F: fade out: fade_level = 0, one step per frame until level 4.
// ---------------------------------------------------------------------------
void func_DA2F() {
    ENTER(func_DA2F);
    lda_imm(0x00);         // DA2F  LDA #$00
    sta_abs(FADE_LEVEL);   // DA31  STA $0430    fade_level
L_DA34:
    JSR(func_CA2E);        // DA34  JSR $CA2E    wait for a frame
    JSR(func_DA42);        // DA37  JSR $DA42
    lda_abs(FADE_LEVEL);   // DA3A  LDA $0430
    cmp_imm(0x04);         // DA3D  CMP #$04
    BCC_BACK(L_DA34);      // DA3F  BCC $DA34
    RTS();                 // DA41  RTS
}

// ---------------------------------------------------------------------------
// $DA42: one fade step; entries $DA4C (CLC) and $DA4D (ADC with the
// caller's carry).
// ---------------------------------------------------------------------------
static void body_DA42(uint16_t entry) {
    switch (entry) {
    case 0xDA4C: goto L_DA4C;
    case 0xDA4D: goto L_DA4D;
    default: break;
    }
    lda_abs(FADE_LEVEL);   // DA42  LDA $0430    fade_level
    cmp_imm(0x04);         // DA45  CMP #$04
    BCS(L_DA5D);           // DA47  BCS $DA5D
    lda_abs(FADE_TIMER);   // DA49  LDA $03DC    fade_timer
L_DA4C:
    clc();                 // DA4C  CLC
L_DA4D:
    adc_imm(0x32);         // DA4D  ADC #$32
    sta_abs(FADE_TIMER);   // DA4F  STA $03DC
    BCC(L_DA5D);           // DA52  BCC $DA5D
    lda_abs(BG_PALETTE_NO);  // DA54  LDA $03D0    bg_palette_no
    JSR(func_D0AD);        // DA57  JSR $D0AD    faded palette, upload queued
    inc_abs(FADE_LEVEL);   // DA5A  INC $0430
L_DA5D:
    lda_abs(FADE_RATE);    // DA5D  LDA $03DB    fade_rate
    cmp_imm(0x50);         // DA60  CMP #$50
    BNE(L_DA69);           // DA62  BNE $DA69
    lda_imm(0x00);         // DA64  LDA #$00
    sta_abs(FADE_LEVEL);   // DA66  STA $0430    the fade (re)starts
L_DA69:
    RTS();                 // DA69  RTS
}

void func_DA42() { ENTER(func_DA42); body_DA42(0xDA42); }
void func_DA4C() { ENTER(func_DA4C); body_DA42(0xDA4C); }
void func_DA4D() { ENTER(func_DA4D); body_DA42(0xDA4D); }

// ---------------------------------------------------------------------------
// $DFC5: one frame of the tile animation; entries $DFFE (AND #$07), $E000
// (STA tile_anim_count) and $E004 (INC tile_anim_phase).
// ---------------------------------------------------------------------------
static void body_DFC5(uint16_t entry) {
    switch (entry) {
    case 0xDFFE: goto L_DFFE;
    case 0xE000: goto L_E000;
    case 0xE004: goto L_E004;
    default: break;
    }
    lda_zp(MAP_AREA);      // DFC5  LDA $24      map_area
    cmp_imm(0x02);         // DFC7  CMP #$02
    BNE(L_DFDD);           // DFC9  BNE $DFDD
    lda_abs(BG_PALETTE_NO);  // DFCB  LDA $03D0    bg_palette_no
    cmp_imm(0x0A);         // DFCE  CMP #$0A
    BNE(L_DFDD);           // DFD0  BNE $DFDD
    lda_zp(TILE_ANIM_PHASE);  // DFD2  LDA $1E      tile_anim_phase
    lsr_acc();             // DFD4  LSR A
    BCC(L_DFDE);           // DFD5  BCC $DFDE    even: rotating
    dec_zp(TILE_ANIM_COUNT);  // DFD7  DEC $1D      waiting
    BNE(L_DFDD);           // DFD9  BNE $DFDD
    inc_zp(TILE_ANIM_PHASE);  // DFDB  INC $1E
L_DFDD:
    RTS();                 // DFDD  RTS
L_DFDE:
    ldx_zp(XFER_QUEUE_WR);  // DFDE  LDX $20      xfer_queue_wr
    lda_imm(0xFC);         // DFE0  LDA #$FC     rotate command
    sta_absx(XFER_QUEUE);  // DFE2  STA $0500,X
    inx();                 // DFE5  INX
    lda_imm(0x18);         // DFE6  LDA #$18
    sta_absx(XFER_QUEUE);  // DFE8  STA $0500,X
    inx();                 // DFEB  INX
    lda_zp(TILE_ANIM_COUNT);  // DFEC  LDA $1D
    asl_acc();             // DFEE  ASL A
    asl_acc();             // DFEF  ASL A
    asl_acc();             // DFF0  ASL A
    asl_acc();             // DFF1  ASL A
    inc_zp(TILE_ANIM_COUNT);  // DFF2  INC $1D
    sta_absx(XFER_QUEUE);  // DFF4  STA $0500,X
    inx();                 // DFF7  INX
    stx_zp(XFER_QUEUE_WR);  // DFF8  STX $20      publish
    inc_zp(TILE_ANIM_COUNT);  // DFFA  INC $1D
    lda_zp(TILE_ANIM_COUNT);  // DFFC  LDA $1D
L_DFFE:
    and_imm(0x07);         // DFFE  AND #$07
L_E000:
    sta_zp(TILE_ANIM_COUNT);  // E000  STA $1D
    BNE(L_E011);           // E002  BNE $E011
L_E004:
    inc_zp(TILE_ANIM_PHASE);  // E004  INC $1E      odd: waiting
    lda_zp(TILE_ANIM_PHASE);  // E006  LDA $1E
    lsr_acc();             // E008  LSR A
    and_imm(0x03);         // E009  AND #$03
    tax();                 // E00B  TAX
    lda_absx(TILE_ANIM_WAITS);      // E00C  LDA $E012,X  wait length
    sta_zp(TILE_ANIM_COUNT);  // E00F  STA $1D
L_E011:
    RTS();                 // E011  RTS
}

void func_DFC5() { ENTER(func_DFC5); body_DFC5(0xDFC5); }
void func_DFFE() { ENTER(func_DFFE); body_DFC5(0xDFFE); }
void func_E000() { ENTER(func_E000); body_DFC5(0xE000); }
void func_E004() { ENTER(func_E004); body_DFC5(0xE004); }
