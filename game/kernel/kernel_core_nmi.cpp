// The NMI handler $C999 with its display-off path $C989 and lag path $C95D,
// the shared tail $C970 and exit $C9D0, and the PPU work $C9D6 with the
// status-bar split $C9FA.
//
// The host frame injects the NMI through func_NMI, which pushed the
// interrupt frame; the handler saves A, X and Y on the 6502 stack and its
// RTI restores the flags and pulls the frame's return address.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/translate.h"

// Lag path and the shared tail (frame count, sound ticks):
// C95D  A5 1B     LDA $1B              oam_dma_request
// C95F  F0 0C     BEQ $C96D
// C961  A9 00     LDA #$00             <- func_C961
// C963  8D 03 20  STA $2003            <- func_C963  OAMADDR
// C966  85 1B     STA $1B
// C968  A9 07     LDA #$07
// C96A  8D 14 40  STA $4014            sprite copy from $0700
// C96D  20 D6 C9  JSR $C9D6            PPU work
// C970  E6 1A     INC $1A              <- func_C970  frame_counter
// C972  AD 00 01  LDA $0100            current_prg_bank
// C975  48        PHA                  <- func_C975
// C976  A2 05     LDX #$05             <- func_C976
// C978  20 85 CC  JSR $CC85            sound driver's bank
// C97B  20 09 80  JSR $8009            music tick
// C97E  20 03 80  JSR $8003            effect tick
// C981  68        PLA
// C982  AA        TAX
// C983  20 85 CC  JSR $CC85            interrupted bank back
// C986  4C D0 C9  JMP $C9D0
static void body_C95D(uint16_t entry) {
    switch (entry) {
    case 0xC961: goto L_C961;
    case 0xC963: goto L_C963;
    case 0xC970: goto L_C970;
    case 0xC975: goto L_C975;
    case 0xC976: goto L_C976;
    default: break;
    }
    lda_zp(0x1B);
    BEQ(L_C96D);
L_C961:
    lda_imm(0x00);
L_C963:
    sta_abs(0x2003);
    sta_zp(0x1B);
    lda_imm(0x07);
    sta_abs(0x4014);
L_C96D:
    JSR(func_C9D6);
L_C970:
    inc_zp(0x1A);
    lda_abs(0x0100);
L_C975:
    pha();
L_C976:
    ldx_imm(0x05);
    JSR(func_CC85);
    JSR_ADDR(0x8009);
    JSR_ADDR(0x8003);
    pla();
    tax();
    JSR(func_CC85);
    JMP(func_C9D0);
}

void func_C95D() { ENTER(func_C95D); body_C95D(0xC95D); }
void func_C961() { ENTER(func_C961); body_C95D(0xC961); }
void func_C963() { ENTER(func_C963); body_C95D(0xC963); }
void func_C970() { ENTER(func_C970); body_C95D(0xC970); }
void func_C975() { ENTER(func_C975); body_C95D(0xC975); }
void func_C976() { ENTER(func_C976); body_C95D(0xC976); }

// Display-off path:
// C989  A6 14     LDX $14              display_off_frames
// C98B  E0 02     CPX #$02
// C98D  B0 02     BCS $C991            <- func_C98D  counts up to 2
// C98F  E6 14     INC $14
// C991  A9 00     LDA #$00             <- func_C991
// C993  8D 01 20  STA $2001            PPUMASK stays 0
// C996  4C 70 C9  JMP $C970
static void body_C989(uint16_t entry) {
    switch (entry) {
    case 0xC98D: goto L_C98D;
    case 0xC991: goto L_C991;
    default: break;
    }
    ldx_zp(0x14);
    cpx_imm(0x02);
L_C98D:
    BCS(L_C991);
    inc_zp(0x14);
L_C991:
    lda_imm(0x00);
    sta_abs(0x2001);
    JMP(func_C970);
}

void func_C989() { ENTER(func_C989); body_C989(0xC989); }
void func_C98D() { ENTER(func_C98D); body_C989(0xC98D); }
void func_C991() { ENTER(func_C991); body_C989(0xC991); }

// Handler, full path, and the exit:
// C999  48        PHA
// C99A  8A        TXA                  <- func_C99A
// C99B  48        PHA
// C99C  98        TYA
// C99D  48        PHA
// C99E  A5 13     LDA $13              <- func_C99E  nmi_display_on
// C9A0  F0 E7     BEQ $C989            <- func_C9A0  display-off path
// C9A2  A5 10     LDA $10              <- func_C9A2  nmi_ready
// C9A4  D0 B7     BNE $C95D            lag path
// C9A6  E6 10     INC $10              <- func_C9A6  frame handshake
// C9A8  A9 00     LDA #$00
// C9AA  8D 03 20  STA $2003            <- func_C9AA  OAMADDR
// C9AD  85 1B     STA $1B              <- func_C9AD  oam_dma_request
// C9AF  A9 07     LDA #$07             <- func_C9AF
// C9B1  8D 14 40  STA $4014            <- func_C9B1  sprite copy from $0700
// C9B4  20 D6 C9  JSR $C9D6            <- func_C9B4  PPU work
// C9B7  AD 00 01  LDA $0100            <- func_C9B7  current_prg_bank
// C9BA  48        PHA
// C9BB  A2 05     LDX #$05
// C9BD  20 85 CC  JSR $CC85            sound driver's bank
// C9C0  20 09 80  JSR $8009            music tick
// C9C3  20 03 80  JSR $8003            <- func_C9C3  effect tick
// C9C6  68        PLA                  <- func_C9C6
// C9C7  AA        TAX                  <- func_C9C7
// C9C8  20 85 CC  JSR $CC85            <- func_C9C8  interrupted bank back
// C9CB  20 35 CA  JSR $CA35            <- func_C9CB  joypads
// C9CE  E6 1A     INC $1A              frame_counter
// C9D0  68        PLA                  <- func_C9D0  exit
// C9D1  A8        TAY                  <- func_C9D1
// C9D2  68        PLA
// C9D3  AA        TAX
// C9D4  68        PLA
// C9D5  40        RTI                  <- func_C9D5  (also the IRQ vector)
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
    pha();
L_C99A:
    txa();
    pha();
    tya();
    pha();
L_C99E:
    lda_zp(0x13);
L_C9A0:
    BEQ_OUT_BACK(0xC989);
L_C9A2:
    lda_zp(0x10);
    BNE_OUT_BACK(0xC95D);
L_C9A6:
    inc_zp(0x10);
    lda_imm(0x00);
L_C9AA:
    sta_abs(0x2003);
L_C9AD:
    sta_zp(0x1B);
L_C9AF:
    lda_imm(0x07);
L_C9B1:
    sta_abs(0x4014);
L_C9B4:
    JSR(func_C9D6);
L_C9B7:
    lda_abs(0x0100);
    pha();
    ldx_imm(0x05);
    JSR(func_CC85);
    JSR_ADDR(0x8009);
L_C9C3:
    JSR_ADDR(0x8003);
L_C9C6:
    pla();
L_C9C7:
    tax();
L_C9C8:
    JSR(func_CC85);
L_C9CB:
    JSR(func_CA35);
    inc_zp(0x1A);
L_C9D0:
    pla();
L_C9D1:
    tay();
    pla();
    tax();
    pla();
L_C9D5:
    RTI();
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
// C9D6  20 1D D6  JSR $D61D            scroll engine's upload jobs
// C9D9  20 3C CF  JSR $CF3C            transfer-queue flush
// C9DC  A5 0B     LDA $0B              ppumask_shadow
// C9DE  8D 01 20  STA $2001
// C9E1  A5 5A     LDA $5A              status_split
// C9E3  30 2C     BMI $CA11            no split
// C9E5  A5 5B     LDA $5B              split_variant
// C9E7  F0 0A     BEQ $C9F3
// C9E9  A5 0A     LDA $0A              <- func_C9E9
// C9EB  29 E6     AND #$E6             <- func_C9EB  status bar from patterns $0000
// C9ED  8D 00 20  STA $2000            <- func_C9ED
// C9F0  4C FA C9  JMP $C9FA
// C9F3  A5 0A     LDA $0A
// C9F5  29 FE     AND #$FE
// C9F7  8D 00 20  STA $2000
// C9FA  A9 00     LDA #$00             <- func_C9FA  status bar at scroll 0, 0
// C9FC  8D 05 20  STA $2005
// C9FF  8D 05 20  STA $2005
// CA02  2C 02 20  BIT $2002            <- func_CA02  until sprite 0 reads clear
// CA05  70 FB     BVS $CA02            <- func_CA05
// CA07  2C 02 20  BIT $2002            until the sprite-0 hit
// CA0A  50 FB     BVC $CA07
// CA0C  A2 A0     LDX #$A0             delay, 160 passes
// CA0E  CA        DEX
// CA0F  D0 FD     BNE $CA0E
// CA11  A5 0D     LDA $0D              playfield: scroll_nt
// CA13  29 01     AND #$01
// CA15  05 0A     ORA $0A
// CA17  8D 00 20  STA $2000            <- func_CA17
// CA1A  A5 0C     LDA $0C              scroll_x
// CA1C  8D 05 20  STA $2005
// CA1F  A9 00     LDA #$00
// CA21  8D 05 20  STA $2005            <- func_CA21
// CA24  60        RTS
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
    JSR(func_D61D);
    JSR(func_CF3C);
    lda_zp(0x0B);
    sta_abs(0x2001);
    lda_zp(0x5A);
    BMI(L_CA11);
    lda_zp(0x5B);
    BEQ(L_C9F3);
L_C9E9:
    lda_zp(0x0A);
L_C9EB:
    and_imm(0xE6);
L_C9ED:
    sta_abs(0x2000);
    JMP(func_C9FA);
L_C9F3:
    lda_zp(0x0A);
    and_imm(0xFE);
    sta_abs(0x2000);
L_C9FA:
    lda_imm(0x00);
    sta_abs(0x2005);
    sta_abs(0x2005);
L_CA02:
    bit_abs(0x2002);
L_CA05:
    BVS_BACK_ENTRY(entry <= 0xCA02, L_CA02, 0xCA02);
L_CA07:
    bit_abs(0x2002);
    BVC_BACK(L_CA07);
    ldx_imm(0xA0);
L_CA0E:
    dex();
    BNE_BACK(L_CA0E);
L_CA11:
    lda_zp(0x0D);
    and_imm(0x01);
    ora_zp(0x0A);
L_CA17:
    sta_abs(0x2000);
    lda_zp(0x0C);
    sta_abs(0x2005);
    lda_imm(0x00);
L_CA21:
    sta_abs(0x2005);
    RTS();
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
