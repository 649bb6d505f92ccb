// The NMI handler $C999 with its display-off path $C989 and lag path $C95D,
// the shared tail $C970 and exit $C9D0, and the PPU work $C9D6 with the
// status-bar split $C9FA.
//
// The host frame injects the NMI through func_NMI, which pushed the
// interrupt frame; the handler saves A, X and Y on the 6502 stack and its
// RTI restores the flags and pulls the frame's return address.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/rooms/rooms.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Lag path and the shared tail (frame count, sound ticks):
static void body_C95D(uint16_t entry) {
    switch (entry) {
    case 0xC961: goto L_C961;
    case 0xC963: goto L_C963;
    case 0xC970: goto L_C970;
    case 0xC975: goto L_C975;
    case 0xC976: goto L_C976;
    default: break;
    }
    lda_zp(OAM_DMA_REQUEST);  // C95D  LDA $1B      oam_dma_request
    BEQ(L_C96D);           // C95F  BEQ $C96D
L_C961:
    lda_imm(0x00);         // C961  LDA #$00
L_C963:
    sta_abs(OAMADDR);      // C963  STA $2003    OAMADDR
    sta_zp(OAM_DMA_REQUEST);  // C966  STA $1B
    lda_imm(0x07);         // C968  LDA #$07
    sta_abs(OAMDMA);       // C96A  STA $4014    sprite copy from $0700
L_C96D:
    JSR(func_C9D6);        // C96D  JSR $C9D6    PPU work
L_C970:
    inc_zp(FRAME_COUNTER);  // C970  INC $1A      frame_counter
    lda_abs(CURRENT_PRG_BANK);  // C972  LDA $0100    current_prg_bank
L_C975:
    pha();                 // C975  PHA
L_C976:
    ldx_imm(0x05);         // C976  LDX #$05
    JSR(func_CC85);        // C978  JSR $CC85    sound driver's bank
    JSR_ADDR(0x8009);      // C97B  JSR $8009    music tick
    JSR_ADDR(0x8003);      // C97E  JSR $8003    effect tick
    pla();                 // C981  PLA
    tax();                 // C982  TAX
    JSR(func_CC85);        // C983  JSR $CC85    interrupted bank back
    JMP(func_C9D0);        // C986  JMP $C9D0
}

void func_C95D() { ENTER(func_C95D); body_C95D(0xC95D); }
void func_C961() { ENTER(func_C961); body_C95D(0xC961); }
void func_C963() { ENTER(func_C963); body_C95D(0xC963); }
void func_C970() { ENTER(func_C970); body_C95D(0xC970); }
void func_C975() { ENTER(func_C975); body_C95D(0xC975); }
void func_C976() { ENTER(func_C976); body_C95D(0xC976); }

// Display-off path:
static void body_C989(uint16_t entry) {
    switch (entry) {
    case 0xC98D: goto L_C98D;
    case 0xC991: goto L_C991;
    default: break;
    }
    ldx_zp(DISPLAY_OFF_FRAMES);  // C989  LDX $14      display_off_frames
    cpx_imm(0x02);         // C98B  CPX #$02
L_C98D:
    BCS(L_C991);           // C98D  BCS $C991    counts up to 2
    inc_zp(DISPLAY_OFF_FRAMES);  // C98F  INC $14
L_C991:
    lda_imm(0x00);         // C991  LDA #$00
    sta_abs(PPUMASK);      // C993  STA $2001    PPUMASK stays 0
    JMP(func_C970);        // C996  JMP $C970
}

void func_C989() { ENTER(func_C989); body_C989(0xC989); }
void func_C98D() { ENTER(func_C98D); body_C989(0xC98D); }
void func_C991() { ENTER(func_C991); body_C989(0xC991); }

// Handler, full path, and the exit:
static void body_C999(uint16_t entry) {
    switch (entry) {
    case 0xC99A: goto L_C99A;
    case 0xC99E: goto L_C99E;
    case 0xC9A0: goto L_C9A0;
    case 0xC9A2: goto L_C9A2;
    case 0xC9A6: goto L_C9A6;
    case 0xC9AA: goto L_C9AA;
    case 0xC9AD: goto L_C9AD;
    case 0xC9AF: goto L_C9AF;
    case 0xC9B1: goto L_C9B1;
    case 0xC9B4: goto L_C9B4;
    case 0xC9B7: goto L_C9B7;
    case 0xC9C3: goto L_C9C3;
    case 0xC9C6: goto L_C9C6;
    case 0xC9C7: goto L_C9C7;
    case 0xC9C8: goto L_C9C8;
    case 0xC9CB: goto L_C9CB;
    case 0xC9D0: goto L_C9D0;
    case 0xC9D1: goto L_C9D1;
    case 0xC9D5: goto L_C9D5;
    default: break;
    }
    pha();                 // C999  PHA
L_C99A:
    txa();                 // C99A  TXA
    pha();                 // C99B  PHA
    tya();                 // C99C  TYA
    pha();                 // C99D  PHA
L_C99E:
    lda_zp(NMI_DISPLAY_ON);  // C99E  LDA $13      nmi_display_on
L_C9A0:
    BEQ_OUT_BACK(0xC989);  // C9A0  BEQ $C989    display-off path
L_C9A2:
    lda_zp(NMI_READY);     // C9A2  LDA $10      nmi_ready
    BNE_OUT_BACK(0xC95D);  // C9A4  BNE $C95D    lag path
L_C9A6:
    inc_zp(NMI_READY);     // C9A6  INC $10      frame handshake
    lda_imm(0x00);         // C9A8  LDA #$00
L_C9AA:
    sta_abs(OAMADDR);      // C9AA  STA $2003    OAMADDR
L_C9AD:
    sta_zp(OAM_DMA_REQUEST);  // C9AD  STA $1B      oam_dma_request
L_C9AF:
    lda_imm(0x07);         // C9AF  LDA #$07
L_C9B1:
    sta_abs(OAMDMA);       // C9B1  STA $4014    sprite copy from $0700
L_C9B4:
    JSR(func_C9D6);        // C9B4  JSR $C9D6    PPU work
L_C9B7:
    lda_abs(CURRENT_PRG_BANK);  // C9B7  LDA $0100    current_prg_bank
    pha();                 // C9BA  PHA
    ldx_imm(0x05);         // C9BB  LDX #$05
    JSR(func_CC85);        // C9BD  JSR $CC85    sound driver's bank
    JSR_ADDR(0x8009);      // C9C0  JSR $8009    music tick
L_C9C3:
    JSR_ADDR(0x8003);      // C9C3  JSR $8003    effect tick
L_C9C6:
    pla();                 // C9C6  PLA
L_C9C7:
    tax();                 // C9C7  TAX
L_C9C8:
    JSR(func_CC85);        // C9C8  JSR $CC85    interrupted bank back
L_C9CB:
    JSR(func_CA35);        // C9CB  JSR $CA35    joypads
    inc_zp(FRAME_COUNTER);  // C9CE  INC $1A      frame_counter
L_C9D0:
    pla();                 // C9D0  PLA          exit
L_C9D1:
    tay();                 // C9D1  TAY
    pla();                 // C9D2  PLA
    tax();                 // C9D3  TAX
    pla();                 // C9D4  PLA
L_C9D5:
    RTI();                 // C9D5  RTI          (also the IRQ vector)
}

void func_C999() { ENTER(func_C999); body_C999(0xC999); }
void func_C99A() { ENTER(func_C99A); body_C999(0xC99A); }
void func_C99E() { ENTER(func_C99E); body_C999(0xC99E); }
void func_C9A0() { ENTER(func_C9A0); body_C999(0xC9A0); }
void func_C9A2() { ENTER(func_C9A2); body_C999(0xC9A2); }
void func_C9A6() { ENTER(func_C9A6); body_C999(0xC9A6); }
void func_C9AA() { ENTER(func_C9AA); body_C999(0xC9AA); }
void func_C9AD() { ENTER(func_C9AD); body_C999(0xC9AD); }
void func_C9AF() { ENTER(func_C9AF); body_C999(0xC9AF); }
void func_C9B1() { ENTER(func_C9B1); body_C999(0xC9B1); }
void func_C9B4() { ENTER(func_C9B4); body_C999(0xC9B4); }
void func_C9B7() { ENTER(func_C9B7); body_C999(0xC9B7); }
void func_C9C3() { ENTER(func_C9C3); body_C999(0xC9C3); }
void func_C9C6() { ENTER(func_C9C6); body_C999(0xC9C6); }
void func_C9C7() { ENTER(func_C9C7); body_C999(0xC9C7); }
void func_C9C8() { ENTER(func_C9C8); body_C999(0xC9C8); }
void func_C9CB() { ENTER(func_C9CB); body_C999(0xC9CB); }
void func_C9D0() { ENTER(func_C9D0); body_C999(0xC9D0); }
void func_C9D1() { ENTER(func_C9D1); body_C999(0xC9D1); }
void func_C9D5() { ENTER(func_C9D5); body_C999(0xC9D5); }

// PPU work and the status-bar split:
static void body_C9D6(uint16_t entry) {
    switch (entry) {
    case 0xC9E9: goto L_C9E9;
    case 0xC9EB: goto L_C9EB;
    case 0xC9ED: goto L_C9ED;
    case 0xC9FA: goto L_C9FA;
    case 0xCA02: goto L_CA02;
    case 0xCA05: goto L_CA05;
    case 0xCA17: goto L_CA17;
    case 0xCA21: goto L_CA21;
    default: break;
    }
    JSR(func_D61D);        // C9D6  JSR $D61D    scroll engine's upload jobs
    JSR(func_CF3C);        // C9D9  JSR $CF3C    transfer-queue flush
    lda_zp(PPUMASK_SHADOW);  // C9DC  LDA $0B      ppumask_shadow
    sta_abs(PPUMASK);      // C9DE  STA $2001
    lda_zp(STATUS_SPLIT);  // C9E1  LDA $5A      status_split
    BMI(L_CA11);           // C9E3  BMI $CA11    no split
    lda_zp(SPLIT_VARIANT);  // C9E5  LDA $5B      split_variant
    BEQ(L_C9F3);           // C9E7  BEQ $C9F3
L_C9E9:
    lda_zp(PPUCTRL_SHADOW);  // C9E9  LDA $0A
L_C9EB:
    and_imm(0xE6);         // C9EB  AND #$E6     status bar from patterns $0000
L_C9ED:
    sta_abs(PPUCTRL);      // C9ED  STA $2000
    JMP(func_C9FA);        // C9F0  JMP $C9FA
L_C9F3:
    lda_zp(PPUCTRL_SHADOW);  // C9F3  LDA $0A
    and_imm(0xFE);         // C9F5  AND #$FE
    sta_abs(PPUCTRL);      // C9F7  STA $2000
L_C9FA:
    lda_imm(0x00);         // C9FA  LDA #$00     status bar at scroll 0, 0
    sta_abs(PPUSCROLL);    // C9FC  STA $2005
    sta_abs(PPUSCROLL);    // C9FF  STA $2005
L_CA02:
    bit_abs(PPUSTATUS);    // CA02  BIT $2002    until sprite 0 reads clear
L_CA05:
    BVS_BACK_ENTRY(entry <= 0xCA02, L_CA02, 0xCA02);  // CA05  BVS $CA02
L_CA07:
    bit_abs(PPUSTATUS);    // CA07  BIT $2002    until the sprite-0 hit
    BVC_BACK(L_CA07);      // CA0A  BVC $CA07
    ldx_imm(0xA0);         // CA0C  LDX #$A0     delay, 160 passes
L_CA0E:
    dex();                 // CA0E  DEX
    BNE_BACK(L_CA0E);      // CA0F  BNE $CA0E
L_CA11:
    lda_zp(SCROLL_NT);     // CA11  LDA $0D      playfield: scroll_nt
    and_imm(0x01);         // CA13  AND #$01
    ora_zp(PPUCTRL_SHADOW);  // CA15  ORA $0A
L_CA17:
    sta_abs(PPUCTRL);      // CA17  STA $2000
    lda_zp(SCROLL_X);      // CA1A  LDA $0C      scroll_x
    sta_abs(PPUSCROLL);    // CA1C  STA $2005
    lda_imm(0x00);         // CA1F  LDA #$00
L_CA21:
    sta_abs(PPUSCROLL);    // CA21  STA $2005
    RTS();                 // CA24  RTS
}

void func_C9D6() { ENTER(func_C9D6); body_C9D6(0xC9D6); }
void func_C9E9() { ENTER(func_C9E9); body_C9D6(0xC9E9); }
void func_C9EB() { ENTER(func_C9EB); body_C9D6(0xC9EB); }
void func_C9ED() { ENTER(func_C9ED); body_C9D6(0xC9ED); }
void func_C9FA() { ENTER(func_C9FA); body_C9D6(0xC9FA); }
void func_CA02() { ENTER(func_CA02); body_C9D6(0xCA02); }
void func_CA05() { ENTER(func_CA05); body_C9D6(0xCA05); }
void func_CA17() { ENTER(func_CA17); body_C9D6(0xCA17); }
void func_CA21() { ENTER(func_CA21); body_C9D6(0xCA21); }
