// Game kernel: display switching, screen fill and sprite helpers
// (bank 15 $CAB5-$CBBE).
//
// Screen off / display on hand the picture between the NMI's display-off
// path and its full/lag paths; the nametable clear fills PPU memory at
// start-up; the sprite clear hides every sprite of the buffer at $0700 and,
// for the status-bar split, places sprite 0; the order swap alternates the
// drawing priority of the two buffer halves.
//
// RAM: $0013 nmi_display_on, $0014 display_off_frames, $001A frame_counter,
// $001B oam_dma_request, $001C oam_flip, $001F/$0020 queue read/write,
// $0023 tmp4, $0025 oam_slot, $0033-$0039 sprite-clear bytes, $005A
// status_split, $005B split_variant, $000A ppuctrl_shadow.
// ROM: $CB96/$CB97 split sprite Y, $CB98/$CB99 split sprite X.

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Y and X of the split sprite 0, by status_split (bank 15).
constexpr uint16_t SPLIT_SPRITE_Y = 0xCB96;
constexpr uint16_t SPLIT_SPRITE_X = 0xCB98;
// Two more zero-page bytes that the sprite clear zeroes, $37-$38.
constexpr uint16_t SPRITE_CLEAR_WORK = 0x0037;

// ---------------------------------------------------------------------------
// $CAB5: PPUADDR = A (high), X (low).
// ---------------------------------------------------------------------------
void func_CAB5() {
    ENTER(func_CAB5);
    sta_abs(PPUADDR);      // CAB5  STA $2006
    stx_abs(PPUADDR);      // CAB8  STX $2006
    RTS();            // CABB  RTS
}

// ---------------------------------------------------------------------------
// $CABC: nametable clear, running on into the PPU fill $CAED.
// ---------------------------------------------------------------------------
static void body_CABC(uint16_t entry) {
    switch (entry) {
    case 0xCAC7: goto L_CAC7;
    case 0xCAC9: goto L_CAC9;
    case 0xCACB: goto L_CACB;
    case 0xCAD0: goto L_CAD0;
    case 0xCADD: goto L_CADD;
    case 0xCAE4: goto L_CAE4;
    case 0xCAED: goto L_CAED;
    case 0xCAF6: goto L_CAF6;
    default: break;
    }
    lda_imm(0x20);     // CABC  LDA #$20
    sta_zp(TMP4);          // CABE  STA $23      tmp4 = fill tile
    lda_imm(0x20);     // CAC0  LDA #$20
    ldx_imm(0x00);     // CAC2  LDX #$00
    JSR(func_CAB5);    // CAC4  JSR $CAB5    PPU address $2000
L_CAC7:
    ldy_imm(0x08);     // CAC7  LDY #$08
L_CAC9:
    ldx_imm(0x00);     // CAC9  LDX #$00
L_CACB:
    lda_zp(TMP4);          // CACB  LDA $23
    JSR(func_CAED);    // CACD  JSR $CAED    8 x 256 bytes
L_CAD0:
    lda_imm(0x23);     // CAD0  LDA #$23
    ldx_imm(0xC0);     // CAD2  LDX #$C0
    JSR(func_CAB5);    // CAD4  JSR $CAB5    PPU address $23C0
    ldx_imm(0x40);     // CAD7  LDX #$40
    ldy_imm(0x01);     // CAD9  LDY #$01
    lda_imm(0x55);     // CADB  LDA #$55
L_CADD:
    JSR(func_CAED);    // CADD  JSR $CAED    64 attribute bytes
    lda_imm(0x27);     // CAE0  LDA #$27
    ldx_imm(0xC0);     // CAE2  LDX #$C0
L_CAE4:
    JSR(func_CAB5);    // CAE4  JSR $CAB5    PPU address $27C0
    ldx_imm(0x40);     // CAE7  LDX #$40
    ldy_imm(0x01);     // CAE9  LDY #$01
    lda_imm(0x55);     // CAEB  LDA #$55
L_CAED:
    sta_abs(PPUDATA);      // CAED  STA $2007
    dex();             // CAF0  DEX
    BNE_BACK(L_CAED);  // CAF1  BNE $CAED
    dey();             // CAF3  DEY
    BNE_BACK(L_CAED);  // CAF4  BNE $CAED
L_CAF6:
    RTS();             // CAF6  RTS
}

void func_CABC() { ENTER(func_CABC); body_CABC(0xCABC); }
void func_CAC7() { ENTER(func_CAC7); body_CABC(0xCAC7); }
void func_CAC9() { ENTER(func_CAC9); body_CABC(0xCAC9); }
void func_CACB() { ENTER(func_CACB); body_CABC(0xCACB); }
void func_CAD0() { ENTER(func_CAD0); body_CABC(0xCAD0); }
void func_CADD() { ENTER(func_CADD); body_CABC(0xCADD); }
void func_CAE4() { ENTER(func_CAE4); body_CABC(0xCAE4); }
void func_CAED() { ENTER(func_CAED); body_CABC(0xCAED); }
void func_CAF6() { ENTER(func_CAF6); body_CABC(0xCAF6); }

// ---------------------------------------------------------------------------
// $CAF7: screen off. Waits for an empty transfer queue, switches the NMI to
// its display-off path and waits for two display-off NMIs.
// ---------------------------------------------------------------------------
static void body_CAF7(uint16_t entry) {
    if (entry == 0xCAFD) goto L_CAFD;
L_CAF7:
    lda_zp(XFER_QUEUE_WR);  // CAF7  LDA $20
    cmp_zp(XFER_QUEUE_RD);  // CAF9  CMP $1F
    BNE_BACK(L_CAF7);  // CAFB  BNE $CAF7
L_CAFD:
    lda_imm(0x00);     // CAFD  LDA #$00
    sta_zp(DISPLAY_OFF_FRAMES);  // CAFF  STA $14      display_off_frames
    sta_zp(NMI_DISPLAY_ON);  // CB01  STA $13      nmi_display_on
    sta_zp(SPLIT_VARIANT);  // CB03  STA $5B      split_variant
L_CB05:
    lda_zp(DISPLAY_OFF_FRAMES);  // CB05  LDA $14
    cmp_imm(0x02);     // CB07  CMP #$02
    BCC_BACK(L_CB05);  // CB09  BCC $CB05
    RTS();             // CB0B  RTS
}

void func_CAF7() { ENTER(func_CAF7); body_CAF7(0xCAF7); }
void func_CAFD() { ENTER(func_CAFD); body_CAF7(0xCAFD); }

// ---------------------------------------------------------------------------
// $CB17 / $CB27: display on, with and without the status-bar split. PPUMASK
// is left to the next full or lag NMI.
// ---------------------------------------------------------------------------
void func_CB17() {
    ENTER(func_CB17);
    JSR(func_CB47);    // CB17  JSR $CB47
    lda_imm(0x01);     // CB1A  LDA #$01
    sta_zp(NMI_DISPLAY_ON);  // CB1C  STA $13      nmi_display_on
    RTS();             // CB1E  RTS
}

void func_CB27() {
    ENTER(func_CB27);
    JSR(func_CB4F);    // CB27  JSR $CB4F
    lda_imm(0x01);     // CB2A  LDA #$01
    sta_zp(NMI_DISPLAY_ON);  // CB2C  STA $13      nmi_display_on
    RTS();             // CB2E  RTS
}

// ---------------------------------------------------------------------------
// $CB2F: NMI on.
// ---------------------------------------------------------------------------
void func_CB2F() {
    ENTER(func_CB2F);
    lda_zp(PPUCTRL_SHADOW);  // CB2F  LDA $0A      ppuctrl_shadow
    ora_imm(0x80);     // CB31  ORA #$80
    sta_zp(PPUCTRL_SHADOW);  // CB33  STA $0A
    sta_abs(PPUCTRL);      // CB35  STA $2000
    RTS();             // CB38  RTS
}

// ---------------------------------------------------------------------------
// $CB3F / $CB47 / $CB4F: sprite clear (split from table entry 1, split from
// table entry 0, no split).
// ---------------------------------------------------------------------------
static void body_CB3F(uint16_t entry) {
    switch (entry) {
    case 0xCB47: goto L_CB47;
    case 0xCB4F: goto L_CB4F;
    case 0xCB7D: goto L_CB7D;
    default: break;
    }
    lda_imm(0x01);     // CB3F  LDA #$01
    sta_zp(STATUS_SPLIT);  // CB41  STA $5A      status_split
    sta_zp(SPLIT_VARIANT);  // CB43  STA $5B      split_variant
    BNE(L_CB53);       // CB45  BNE $CB53
L_CB47:
    lda_imm(0x00);     // CB47  LDA #$00
    sta_zp(STATUS_SPLIT);  // CB49  STA $5A
    sta_zp(SPLIT_VARIANT);  // CB4B  STA $5B
    BEQ(L_CB53);       // CB4D  BEQ $CB53
L_CB4F:
    lda_imm(0xFF);     // CB4F  LDA #$FF
    sta_zp(STATUS_SPLIT);  // CB51  STA $5A      no split
L_CB53:
    ldy_imm(0x00);     // CB53  LDY #$00
    sty_zp(SPRITE_ATTR_ADD);  // CB55  STY $33      sprite_attr_add
    sty_zp(SPRITE_CLEAR_SPARE);  // CB57  STY $34
    sty_zp(SPRITE_CLEAR_SPARE + 1);  // CB59  STY $35
    sty_zp(SPRITE_CLEAR_WORK + 1);  // CB5B  STY $38
    sty_zp(SPRITE_CLEAR_WORK);  // CB5D  STY $37
    sty_zp(OAM_FULL);      // CB5F  STY $39      oam_full
    sty_zp(OAM_SLOT);      // CB61  STY $25      oam_slot
    lda_zp(STATUS_SPLIT);  // CB63  LDA $5A
    BMI(L_CB82);       // CB65  BMI $CB82
    inc_zp(OAM_SLOT);      // CB67  INC $25      sprite 0 reserved
    tay();             // CB69  TAY
    lda_absy(SPLIT_SPRITE_Y);  // CB6A  LDA $CB96,Y
    sta_abs(OAM_SHADOW);   // CB6D  STA $0700
    lda_imm(0x7F);     // CB70  LDA #$7F
    sta_abs(OAM_SHADOW + 1);  // CB72  STA $0701
    lda_imm(0x23);     // CB75  LDA #$23
    sta_abs(OAM_SHADOW + 2);   // CB77  STA $0702
    lda_absy(SPLIT_SPRITE_X);  // CB7A  LDA $CB98,Y
L_CB7D:
    sta_abs(OAM_SHADOW + 3);   // CB7D  STA $0703
    ldy_imm(0x04);     // CB80  LDY #$04
L_CB82:
    lda_imm(0xF0);     // CB82  LDA #$F0
L_CB84:
    sta_absy(OAM_SHADOW);  // CB84  STA $0700,Y
    iny();             // CB87  INY
    iny();             // CB88  INY
    iny();             // CB89  INY
    iny();             // CB8A  INY
    BNE_BACK(L_CB84);  // CB8B  BNE $CB84
    lda_zp(OAM_FLIP);      // CB8D  LDA $1C      oam_flip
    and_imm(0x80);     // CB8F  AND #$80
    eor_imm(0x80);     // CB91  EOR #$80
    sta_zp(OAM_FLIP);      // CB93  STA $1C
    RTS();             // CB95  RTS
}

void func_CB3F() { ENTER(func_CB3F); body_CB3F(0xCB3F); }
void func_CB47() { ENTER(func_CB47); body_CB3F(0xCB47); }
void func_CB4F() { ENTER(func_CB4F); body_CB3F(0xCB4F); }
void func_CB7D() { ENTER(func_CB7D); body_CB3F(0xCB7D); }

// ---------------------------------------------------------------------------
// $CB9A: sprite clear with the split, sprite copy requested, then wait until
// frame_counter changes.
// ---------------------------------------------------------------------------
static void body_CB9A(uint16_t entry) {
    switch (entry) {
    case 0xCBA3: goto L_CBA3;
    case 0xCBA5: goto L_CBA5;
    default: break;
    }
    JSR(func_CB47);    // CB9A  JSR $CB47
    lda_imm(0x01);     // CB9D  LDA #$01
    sta_zp(OAM_DMA_REQUEST);  // CB9F  STA $1B      oam_dma_request
    lda_zp(FRAME_COUNTER);  // CBA1  LDA $1A      frame_counter
L_CBA3:
    cmp_zp(FRAME_COUNTER);  // CBA3  CMP $1A
L_CBA5:
    BEQ_BACK_ENTRY(entry <= 0xCBA3, L_CBA3, 0xCBA3);  // CBA5  BEQ $CBA3
    RTS();             // CBA7  RTS
}

void func_CB9A() { ENTER(func_CB9A); body_CB9A(0xCB9A); }
void func_CBA3() { ENTER(func_CBA3); body_CB9A(0xCBA3); }
void func_CBA5() { ENTER(func_CBA5); body_CB9A(0xCBA5); }

// ---------------------------------------------------------------------------
// $CBA8: sprite-order swap: sprites 1-31 trade places with sprites 33-63.
// ---------------------------------------------------------------------------
static void body_CBA8(uint16_t entry) {
    if (entry == 0xCBBE) goto L_CBBE;
    ldx_imm(0x04);     // CBA8  LDX #$04
    ldy_imm(0x84);     // CBAA  LDY #$84
L_CBAC:
    lda_absx(OAM_SHADOW);  // CBAC  LDA $0700,X
    pha();             // CBAF  PHA
    lda_absy(OAM_SHADOW);  // CBB0  LDA $0700,Y
    sta_absx(OAM_SHADOW);  // CBB3  STA $0700,X
    pla();             // CBB6  PLA
    sta_absy(OAM_SHADOW);  // CBB7  STA $0700,Y
    inx();             // CBBA  INX
    iny();             // CBBB  INY
    BNE_BACK(L_CBAC);  // CBBC  BNE $CBAC
L_CBBE:
    RTS();             // CBBE  RTS
}

void func_CBA8() { ENTER(func_CBA8); body_CBA8(0xCBA8); }
void func_CBBE() { ENTER(func_CBBE); body_CBA8(0xCBBE); }
