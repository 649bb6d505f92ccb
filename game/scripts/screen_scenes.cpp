// Opening and ending sequences of bank 12: the scene set-up, the main
// sprite's path of straight segments, the ending's two effect sprites and
// its fixed sprite, the palette fade and the scenes' own metasprite drawer,
// which writes straight into oam_shadow.
//
// RAM: seq_sprite $0688 (drawer's offset), $0689/$068A (x, y), $068B
// (cells per row); seq_motion $068C-$0693 (animation counter, segment, x,
// y, x and y fractions, x and y velocity); seq_objects $0694-$06A3 (period,
// frame, x, y, x and y fractions, x and y velocity of effect sprite X);
// fade_step $06A4; seq_setup $06A5.
#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "game/text/text.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t SEQ_OFFSET = SEQ_SPRITE;
constexpr uint16_t SEQ_X = SEQ_SPRITE + 1;
constexpr uint16_t SEQ_Y = SEQ_SPRITE + 2;
constexpr uint16_t SEQ_CELLS = SEQ_SPRITE + 3;
constexpr uint16_t MAIN_ANIM = SEQ_MOTION;
constexpr uint16_t MAIN_SEGMENT = SEQ_MOTION + 1;
constexpr uint16_t MAIN_X = SEQ_MOTION + 2;
constexpr uint16_t MAIN_Y = SEQ_MOTION + 3;
constexpr uint16_t MAIN_X_FRAC = SEQ_MOTION + 4;
constexpr uint16_t MAIN_Y_FRAC = SEQ_MOTION + 5;
constexpr uint16_t MAIN_X_VEL = SEQ_MOTION + 6;
constexpr uint16_t MAIN_Y_VEL = SEQ_MOTION + 7;
constexpr uint16_t FX_PERIOD = SEQ_OBJECTS;
constexpr uint16_t FX_FRAME = SEQ_OBJECTS + 2;
constexpr uint16_t FX_X = SEQ_OBJECTS + 4;
constexpr uint16_t FX_Y = SEQ_OBJECTS + 6;
constexpr uint16_t FX_X_FRAC = SEQ_OBJECTS + 8;
constexpr uint16_t FX_Y_FRAC = SEQ_OBJECTS + 10;
constexpr uint16_t FX_X_VEL = SEQ_OBJECTS + 12;
constexpr uint16_t FX_Y_VEL = SEQ_OBJECTS + 14;
// Bank 10 tile sources of both scenes.
constexpr uint16_t SCENE_TILES = 0x9BA0;
constexpr uint16_t SCENE_TILES_2 = 0xA4A0;
// Bank 12 tables.
constexpr uint16_t SCENE_NAMETABLE_LO = 0xA728;
constexpr uint16_t SCENE_NAMETABLE_HI = 0xA72A;
constexpr uint16_t SCENE_PALETTE_LO = 0xA72C;
constexpr uint16_t SCENE_PALETTE_HI = 0xA72E;
constexpr uint16_t OPENING_Y_LIMIT = 0xA859;
constexpr uint16_t OPENING_X_VEL = 0xA85E;
constexpr uint16_t OPENING_Y_VEL = 0xA862;
constexpr uint16_t ENDING_Y_LIMIT = 0xA866;
constexpr uint16_t ENDING_X_VEL = 0xA86A;
constexpr uint16_t ENDING_Y_VEL = 0xA86E;
constexpr uint16_t OPENING_SPRITES = 0xA8DE;
constexpr uint16_t ENDING_SPRITES = 0xA8FB;
constexpr uint16_t FX_START_X = 0xA994;
constexpr uint16_t FX_START_Y = 0xA996;
constexpr uint16_t FX_START_X_VEL = 0xA998;
constexpr uint16_t FX_START_Y_VEL = 0xA99A;
constexpr uint16_t FX_SPRITES = 0xAA18;
constexpr uint16_t METASPRITE_LO = 0xAB17;
constexpr uint16_t METASPRITE_HI = 0xAB37;
}  // namespace

// $A708: fade step: on every eighth call every palette byte darkens by $10
// ($0F, black, where that goes below 0) and the palette is queued.
void func_A708_b12() {
    ENTER(func_A708_b12);
    inc_abs(FADE_STEP);                 // A708  INC $06A4
    lda_abs(FADE_STEP);                 // A70B  LDA $06A4
    and_imm(0x07);                      // A70E  AND #$07
    BNE(L_A727);                        // A710  BNE $A727
    ldx_imm(0x1F);                      // A712  LDX #$1F
L_A714:
    lda_absx(PALETTE_BUF);              // A714  LDA $0293,X
    sec();                              // A717  SEC
    sbc_imm(0x10);                      // A718  SBC #$10
    BPL(L_A71E);                        // A71A  BPL $A71E
    lda_imm(0x0F);                      // A71C  LDA #$0F
L_A71E:
    sta_absx(PALETTE_BUF);              // A71E  STA $0293,X
    dex();                              // A721  DEX
    BPL_BACK(L_A714);                   // A722  BPL $A714
    JMP(func_D090);                     // A724  JMP $D090
L_A727:
    RTS();                              // A727  RTS
    // table $A728: 8 bytes
}

// $A730: scene set-up, A = scene (0 opening, 1 ending): tiles, the full
// nametable with attributes and the 32-byte palette; the display stays off.
void func_A730_b12() {
    ENTER(func_A730_b12);
    sta_abs(SEQ_SETUP);                 // A730  STA $06A5
    JSR(func_CAF7);                     // A733  JSR $CAF7
    lda_imm(SCENE_TILES & 0xFF);        // A736  LDA #$A0
    sta_zp(TILE_COPY_SRC);              // A738  STA $DB
    lda_imm(SCENE_TILES >> 8);          // A73A  LDA #$9B
    sta_zp(TILE_COPY_SRC + 1);          // A73C  STA $DC
    lda_imm(0x00);                      // A73E  LDA #$00
    sta_zp(XFER_ADDR);                  // A740  STA $E8
    lda_imm(0x00);                      // A742  LDA #$00
    sta_zp(XFER_ADDR + 1);              // A744  STA $E9
    ldx_imm(0x0A);                      // A746  LDX #$0A
    ldy_imm(0x90);                      // A748  LDY #$90
    JSR(func_F89E);                     // A74A  JSR $F89E
    lda_imm(SCENE_TILES_2 & 0xFF);      // A74D  LDA #$A0
    sta_zp(TILE_COPY_SRC);              // A74F  STA $DB
    lda_imm(SCENE_TILES_2 >> 8);        // A751  LDA #$A4
    sta_zp(TILE_COPY_SRC + 1);          // A753  STA $DC
    lda_imm(0x00);                      // A755  LDA #$00
    sta_zp(XFER_ADDR);                  // A757  STA $E8
    lda_imm(0x18);                      // A759  LDA #$18
    sta_zp(XFER_ADDR + 1);              // A75B  STA $E9
    ldx_imm(0x0A);                      // A75D  LDX #$0A
    ldy_imm(0x80);                      // A75F  LDY #$80
    JSR(func_F89E);                     // A761  JSR $F89E
    ldx_abs(SEQ_SETUP);                 // A764  LDX $06A5
    lda_absx(SCENE_NAMETABLE_LO);       // A767  LDA $A728,X
    sta_zp(TILE_COPY_SRC);              // A76A  STA $DB
    lda_absx(SCENE_NAMETABLE_HI);       // A76C  LDA $A72A,X
    sta_zp(TILE_COPY_SRC + 1);          // A76F  STA $DC
    lda_imm(0x00);                      // A771  LDA #$00
    sta_zp(XFER_ADDR);                  // A773  STA $E8
    lda_imm(0x20);                      // A775  LDA #$20
    sta_zp(XFER_ADDR + 1);              // A777  STA $E9
    ldx_imm(0x0A);                      // A779  LDX #$0A
    ldy_imm(0x40);                      // A77B  LDY #$40
    JSR(func_F89E);                     // A77D  JSR $F89E
    ldx_abs(SEQ_SETUP);                 // A780  LDX $06A5
    lda_absx(SCENE_PALETTE_LO);         // A783  LDA $A72C,X
    sta_zp(ARGS);                       // A786  STA $EC
    lda_absx(SCENE_PALETTE_HI);         // A788  LDA $A72E,X
    sta_zp(ARGS + 1);                   // A78B  STA $ED
    ldy_imm(0x1F);                      // A78D  LDY #$1F
L_A78F:
    lda_indy(ARGS);                     // A78F  LDA ($EC),Y
    sta_absy(PALETTE_BUF);              // A791  STA $0293,Y
    dey();                              // A794  DEY
    BPL_BACK(L_A78F);                   // A795  BPL $A78F
    JMP(func_D090);                     // A797  JMP $D090
}

// $A79A: the opening: the path's four segments, then the fade during the
// fifth; returns with the screen black.
void func_A79A_b12() {
    ENTER(func_A79A_b12);
    lda_imm(0x00);                      // A79A  LDA #$00
    JSR(func_A730_b12);                 // A79C  JSR $A730
    JSR(func_A813_b12);                 // A79F  JSR $A813
    lda_imm(0x00);                      // A7A2  LDA #$00
    sta_abs(FADE_STEP);                 // A7A4  STA $06A4
    lda_imm(0x00);                      // A7A7  LDA #$00
    sta_zp(MUSIC_REQUEST);              // A7A9  STA $FA
    JSR(func_CB27);                     // A7AB  JSR $CB27
L_A7AE:
    JSR(func_CA25);                     // A7AE  JSR $CA25
    JSR(func_CB4F);                     // A7B1  JSR $CB4F
    JSR(func_AA83_b12);                 // A7B4  JSR $AA83
    JSR(func_A7CF_b12);                 // A7B7  JSR $A7CF
    JSR(func_A8BE_b12);                 // A7BA  JSR $A8BE
    lda_abs(MAIN_SEGMENT);              // A7BD  LDA $068D
    cmp_imm(0x04);                      // A7C0  CMP #$04
    BNE_BACK(L_A7AE);                   // A7C2  BNE $A7AE
    JSR(func_A708_b12);                 // A7C4  JSR $A708
    lda_abs(FADE_STEP);                 // A7C7  LDA $06A4
    cmp_imm(0x20);                      // A7CA  CMP #$20
    BNE_BACK(L_A7AE);                   // A7CC  BNE $A7AE
    RTS();                              // A7CE  RTS
}

// $A7CF: opening motion step; the next segment once y falls below the
// segment's limit. $A7F0 is its RTS.
static void body_A7CF(uint16_t entry) {
    if (entry == 0xA7F0) goto L_A7F0;
    ldy_imm(0x07);                      // A7CF  LDY #$07
    JSR(func_A872_b12);                 // A7D1  JSR $A872
    ldy_imm(0x07);                      // A7D4  LDY #$07
    JSR(func_A898_b12);                 // A7D6  JSR $A898
    ldx_abs(MAIN_SEGMENT);              // A7D9  LDX $068D
    cmp_absx(OPENING_Y_LIMIT);          // A7DC  CMP $A859,X
    BCS(L_A7F0);                        // A7DF  BCS $A7F0
    inc_abs(MAIN_SEGMENT);              // A7E1  INC $068D
    lda_absx(OPENING_X_VEL);            // A7E4  LDA $A85E,X
    sta_abs(MAIN_X_VEL);                // A7E7  STA $0692
    lda_absx(OPENING_Y_VEL);            // A7EA  LDA $A862,X
    sta_abs(MAIN_Y_VEL);                // A7ED  STA $0693
L_A7F0:
    RTS();                              // A7F0  RTS
}

void func_A7CF_b12() { ENTER(func_A7CF_b12); body_A7CF(0xA7CF); }
void func_A7F0_b12() { ENTER(func_A7F0_b12); body_A7CF(0xA7F0); }

// $A7F1: ending motion step; the next segment once y reaches the limit.
void func_A7F1_b12() {
    ENTER(func_A7F1_b12);
    ldy_imm(0x07);                      // A7F1  LDY #$07
    JSR(func_A872_b12);                 // A7F3  JSR $A872
    ldy_imm(0x07);                      // A7F6  LDY #$07
    JSR(func_A898_b12);                 // A7F8  JSR $A898
    ldx_abs(MAIN_SEGMENT);              // A7FB  LDX $068D
    cmp_absx(ENDING_Y_LIMIT);           // A7FE  CMP $A866,X
    BCC_OUT_BACK(0xA7F0);               // A801  BCC $A7F0
    inc_abs(MAIN_SEGMENT);              // A803  INC $068D
    lda_absx(ENDING_X_VEL);             // A806  LDA $A86A,X
    sta_abs(MAIN_X_VEL);                // A809  STA $0692
    lda_absx(ENDING_Y_VEL);             // A80C  LDA $A86E,X
    sta_abs(MAIN_Y_VEL);                // A80F  STA $0693
    RTS();                              // A812  RTS
}

// $A813 / $A836: start values of the opening's and the ending's sprite.
void func_A813_b12() {
    ENTER(func_A813_b12);
    lda_imm(0x18);                      // A813  LDA #$18
    sta_abs(MAIN_X);                    // A815  STA $068E
    lda_imm(0xFF);                      // A818  LDA #$FF
    sta_abs(MAIN_Y);                    // A81A  STA $068F
    lda_imm(0x00);                      // A81D  LDA #$00
    sta_abs(MAIN_ANIM);                 // A81F  STA $068C
    sta_abs(MAIN_SEGMENT);              // A822  STA $068D
    sta_abs(MAIN_X_FRAC);               // A825  STA $0690
    sta_abs(MAIN_Y_FRAC);               // A828  STA $0691
    lda_imm(0x20);                      // A82B  LDA #$20
    sta_abs(MAIN_X_VEL);                // A82D  STA $0692
    lda_imm(0xE0);                      // A830  LDA #$E0
    sta_abs(MAIN_Y_VEL);                // A832  STA $0693
    RTS();                              // A835  RTS
}

void func_A836_b12() {
    ENTER(func_A836_b12);
    lda_imm(0x70);                      // A836  LDA #$70
    sta_abs(MAIN_X);                    // A838  STA $068E
    lda_imm(0xAE);                      // A83B  LDA #$AE
    sta_abs(MAIN_Y);                    // A83D  STA $068F
    lda_imm(0x00);                      // A840  LDA #$00
    sta_abs(MAIN_ANIM);                 // A842  STA $068C
    sta_abs(MAIN_SEGMENT);              // A845  STA $068D
    sta_abs(MAIN_X_FRAC);               // A848  STA $0690
    sta_abs(MAIN_Y_FRAC);               // A84B  STA $0691
    lda_imm(0xFD);                      // A84E  LDA #$FD
    sta_abs(MAIN_X_VEL);                // A850  STA $0692
    lda_imm(0x01);                      // A853  LDA #$01
    sta_abs(MAIN_Y_VEL);                // A855  STA $0693
    RTS();                              // A858  RTS
    // table $A859: 25 bytes
}

// $A872 / $A898: position step of x / y, Y = shift count: the velocity
// times 256, shifted right arithmetically Y times, is added to the 16-bit
// position. A = the new whole-pixel value. $A89F is the loop top (A = the
// value to shift), $A8A4 the rotate of the fraction.
void func_A872_b12() {
    ENTER(func_A872_b12);
    lda_imm(0x00);                      // A872  LDA #$00
    sta_zp(ARGS);                       // A874  STA $EC
    lda_abs(MAIN_X_VEL);                // A876  LDA $0692
L_A879:
    sta_zp(ARGS + 1);                   // A879  STA $ED
    rol_zp(ARGS + 1);                   // A87B  ROL $ED
    ror_acc();                          // A87D  ROR A
    ror_zp(ARGS);                       // A87E  ROR $EC
    dey();                              // A880  DEY
    BNE_BACK(L_A879);                   // A881  BNE $A879
    sta_abs(ARGS + 1);                  // A883  STA $00ED
    clc();                              // A886  CLC
    lda_abs(MAIN_X_FRAC);               // A887  LDA $0690
    adc_zp(ARGS);                       // A88A  ADC $EC
    sta_abs(MAIN_X_FRAC);               // A88C  STA $0690
    lda_abs(MAIN_X);                    // A88F  LDA $068E
    adc_zp(ARGS + 1);                   // A892  ADC $ED
    sta_abs(MAIN_X);                    // A894  STA $068E
    RTS();                              // A897  RTS
}

static void body_A898(uint16_t entry) {
    switch (entry) {
    case 0xA89F: goto L_A89F;
    case 0xA8A4: goto L_A8A4;
    default: break;
    }
    lda_imm(0x00);                      // A898  LDA #$00
    sta_zp(ARGS);                       // A89A  STA $EC
    lda_abs(MAIN_Y_VEL);                // A89C  LDA $0693
L_A89F:
    sta_zp(ARGS + 1);                   // A89F  STA $ED
    rol_zp(ARGS + 1);                   // A8A1  ROL $ED
    ror_acc();                          // A8A3  ROR A
L_A8A4:
    ror_zp(ARGS);                       // A8A4  ROR $EC
    dey();                              // A8A6  DEY
    BNE_BACK_ENTRY(entry <= 0xA89F, L_A89F, 0xA89F);// A8A7  BNE $A89F
    sta_abs(ARGS + 1);                  // A8A9  STA $00ED
    clc();                              // A8AC  CLC
    lda_abs(MAIN_Y_FRAC);               // A8AD  LDA $0691
    adc_zp(ARGS);                       // A8B0  ADC $EC
    sta_abs(MAIN_Y_FRAC);               // A8B2  STA $0691
    lda_abs(MAIN_Y);                    // A8B5  LDA $068F
    adc_zp(ARGS + 1);                   // A8B8  ADC $ED
    sta_abs(MAIN_Y);                    // A8BA  STA $068F
    RTS();                              // A8BD  RTS
}

void func_A898_b12() { ENTER(func_A898_b12); body_A898(0xA898); }
void func_A89F_b12() { ENTER(func_A89F_b12); body_A898(0xA89F); }
void func_A8A4_b12() { ENTER(func_A8A4_b12); body_A898(0xA8A4); }

// $A8BE: draw the opening's sprite, with sound $15 every 32 frames while
// it is in segments 0-2.
void func_A8BE_b12() {
    ENTER(func_A8BE_b12);
    JSR(func_A90F_b12);                 // A8BE  JSR $A90F
    lda_abs(MAIN_SEGMENT);              // A8C1  LDA $068D
    cmp_imm(0x03);                      // A8C4  CMP #$03
    BCS(L_A8D8);                        // A8C6  BCS $A8D8
    lsr_zp(ARGS);                       // A8C8  LSR $EC
    BCS(L_A8D8);                        // A8CA  BCS $A8D8
    lda_abs(MAIN_ANIM);                 // A8CC  LDA $068C
    and_imm(0x0F);                      // A8CF  AND #$0F
    BNE(L_A8D8);                        // A8D1  BNE $A8D8
    lda_imm(0x15);                      // A8D3  LDA #$15
    JSR(func_D0E4);                     // A8D5  JSR $D0E4
L_A8D8:
    lda_absx(OPENING_SPRITES);          // A8D8  LDA $A8DE,X
    JMP(func_AA94_b12);                 // A8DB  JMP $AA94
    // table $A8DE: 20 bytes
}

// $A8F2: draw the ending's sprite.
void func_A8F2_b12() {
    ENTER(func_A8F2_b12);
    JSR(func_A90F_b12);                 // A8F2  JSR $A90F
    lda_absx(ENDING_SPRITES);           // A8F5  LDA $A8FB,X
    JMP(func_AA94_b12);                 // A8F8  JMP $AA94
    // table $A8FB: 20 bytes
}

// $A90F: the main sprite's position to the drawer, the animation counter
// advanced; X = segment x 4 + frame. $A929 only computes X from the frame
// in args.
static void body_A90F(uint16_t entry) {
    if (entry == 0xA929) goto L_A929;
    lda_abs(MAIN_X);                    // A90F  LDA $068E
    sta_abs(SEQ_X);                     // A912  STA $0689
    lda_abs(MAIN_Y);                    // A915  LDA $068F
    sta_abs(SEQ_Y);                     // A918  STA $068A
    lda_abs(MAIN_ANIM);                 // A91B  LDA $068C
    inc_abs(MAIN_ANIM);                 // A91E  INC $068C
    lsr_acc();                          // A921  LSR A
    lsr_acc();                          // A922  LSR A
    lsr_acc();                          // A923  LSR A
    lsr_acc();                          // A924  LSR A
    and_imm(0x03);                      // A925  AND #$03
    sta_zp(ARGS);                       // A927  STA $EC
L_A929:
    lda_abs(MAIN_SEGMENT);              // A929  LDA $068D
    asl_acc();                          // A92C  ASL A
    asl_acc();                          // A92D  ASL A
    adc_zp(ARGS);                       // A92E  ADC $EC
    tax();                              // A930  TAX
    RTS();                              // A931  RTS
}

void func_A90F_b12() { ENTER(func_A90F_b12); body_A90F(0xA90F); }
void func_A929_b12() { ENTER(func_A929_b12); body_A90F(0xA929); }

// $A932: the ending: the sprite's path until it leaves the bottom (y $FA
// or more, from $A944), then the effect and fixed sprites until the song
// has ended (from $A963; $A96C inside that loop), then 240 frames more.
static void body_A932(uint16_t entry) {
    switch (entry) {
    case 0xA944: goto L_A944;
    case 0xA963: goto L_A963;
    case 0xA96C: goto L_A96C;
    default: break;
    }
    lda_imm(0x01);                      // A932  LDA #$01
    JSR(func_A730_b12);                 // A934  JSR $A730
    JSR(func_A836_b12);                 // A937  JSR $A836
    JSR(func_A99C_b12);                 // A93A  JSR $A99C
    lda_imm(0x0C);                      // A93D  LDA #$0C
    sta_zp(MUSIC_REQUEST);              // A93F  STA $FA
    JSR(func_CB27);                     // A941  JSR $CB27
L_A944:
    JSR(func_CA25);                     // A944  JSR $CA25
    JSR(func_CB4F);                     // A947  JSR $CB4F
    JSR(func_AA83_b12);                 // A94A  JSR $AA83
    JSR(func_A7F1_b12);                 // A94D  JSR $A7F1
    JSR(func_A8F2_b12);                 // A950  JSR $A8F2
    JSR(func_A9C9_b12);                 // A953  JSR $A9C9
    JSR(func_A9F2_b12);                 // A956  JSR $A9F2
    JSR(func_AA6C_b12);                 // A959  JSR $AA6C
    lda_abs(MAIN_Y);                    // A95C  LDA $068F
    cmp_imm(0xFA);                      // A95F  CMP #$FA
    BCC_BACK(L_A944);                   // A961  BCC $A944
L_A963:
    JSR(func_CA25);                     // A963  JSR $CA25
    JSR(func_CB4F);                     // A966  JSR $CB4F
    JSR(func_AA83_b12);                 // A969  JSR $AA83
L_A96C:
    JSR(func_A9C9_b12);                 // A96C  JSR $A9C9
    JSR(func_A9F2_b12);                 // A96F  JSR $A9F2
    JSR(func_AA6C_b12);                 // A972  JSR $AA6C
    lda_zp(MUSIC_REQUEST);              // A975  LDA $FA
    BNE_BACK_ENTRY(entry <= 0xA963, L_A963, 0xA963);// A977  BNE $A963
    lda_imm(0x10);                      // A979  LDA #$10
    sta_zp(FRAME_COUNTER);              // A97B  STA $1A
L_A97D:
    JSR(func_CA25);                     // A97D  JSR $CA25
    JSR(func_CB4F);                     // A980  JSR $CB4F
    JSR(func_AA83_b12);                 // A983  JSR $AA83
    JSR(func_A9C9_b12);                 // A986  JSR $A9C9
    JSR(func_A9F2_b12);                 // A989  JSR $A9F2
    JSR(func_AA6C_b12);                 // A98C  JSR $AA6C
    lda_zp(FRAME_COUNTER);              // A98F  LDA $1A
    BNE_BACK(L_A97D);                   // A991  BNE $A97D
    RTS();                              // A993  RTS
    // table $A994: 8 bytes
}

void func_A932_b12() { ENTER(func_A932_b12); body_A932(0xA932); }
void func_A944_b12() { ENTER(func_A944_b12); body_A932(0xA944); }
void func_A963_b12() { ENTER(func_A963_b12); body_A932(0xA963); }
void func_A96C_b12() { ENTER(func_A96C_b12); body_A932(0xA96C); }

// $A99C: start both effect sprites, running on into $A9A2 for the second.
// $A9A2: start effect sprite X; $A9A4 stores A into the four cleared
// fields, $A9C5 is the last store alone.
static void body_A99C(uint16_t entry) {
    switch (entry) {
    case 0xA9A2: goto L_A9A2;
    case 0xA9A4: goto L_A9A4;
    case 0xA9C5: goto L_A9C5;
    default: break;
    }
    ldx_imm(0x00);                      // A99C  LDX #$00
    JSR(func_A9A2_b12);                 // A99E  JSR $A9A2
    inx();                              // A9A1  INX
L_A9A2:
    lda_imm(0x00);                      // A9A2  LDA #$00
L_A9A4:
    sta_absx(FX_PERIOD);                // A9A4  STA $0694,X
    sta_absx(FX_FRAME);                 // A9A7  STA $0696,X
    sta_absx(FX_X_FRAC);                // A9AA  STA $069C,X
    sta_absx(FX_Y_FRAC);                // A9AD  STA $069E,X
    lda_absx(FX_START_X);               // A9B0  LDA $A994,X
    sta_absx(FX_X);                     // A9B3  STA $0698,X
    lda_absx(FX_START_Y);               // A9B6  LDA $A996,X
    sta_absx(FX_Y);                     // A9B9  STA $069A,X
    lda_absx(FX_START_X_VEL);           // A9BC  LDA $A998,X
    sta_absx(FX_X_VEL);                 // A9BF  STA $06A0,X
    lda_absx(FX_START_Y_VEL);           // A9C2  LDA $A99A,X
L_A9C5:
    sta_absx(FX_Y_VEL);                 // A9C5  STA $06A2,X
    RTS();                              // A9C8  RTS
}

void func_A99C_b12() { ENTER(func_A99C_b12); body_A99C(0xA99C); }
void func_A9A2_b12() { ENTER(func_A9A2_b12); body_A99C(0xA9A2); }
void func_A9A4_b12() { ENTER(func_A9A4_b12); body_A99C(0xA9A4); }
void func_A9C5_b12() { ENTER(func_A9C5_b12); body_A99C(0xA9C5); }

// $A9C9: move both effect sprites, running on into $A9CF for the second.
// $A9CF: move effect sprite X half its velocity a frame; every 8 frames
// the period count goes on, and at 10 the sprite starts again. Entries:
// $A9DC the frame increment (Y = the frame), $A9E9 the restart test,
// $A9F1 the RTS.
static void body_A9C9(uint16_t entry) {
    switch (entry) {
    case 0xA9CF: goto L_A9CF;
    case 0xA9DC: goto L_A9DC;
    case 0xA9E9: goto L_A9E9;
    case 0xA9F1: goto L_A9F1;
    default: break;
    }
    ldx_imm(0x00);                      // A9C9  LDX #$00
    JSR(func_A9CF_b12);                 // A9CB  JSR $A9CF
    inx();                              // A9CE  INX
L_A9CF:
    ldy_imm(0x01);                      // A9CF  LDY #$01
    JSR(func_AA20_b12);                 // A9D1  JSR $AA20
    ldy_imm(0x01);                      // A9D4  LDY #$01
    JSR(func_AA46_b12);                 // A9D6  JSR $AA46
    ldy_absx(FX_FRAME);                 // A9D9  LDY $0696,X
L_A9DC:
    iny();                              // A9DC  INY
    cpy_imm(0x08);                      // A9DD  CPY #$08
    BNE(L_A9ED);                        // A9DF  BNE $A9ED
    inc_absx(FX_PERIOD);                // A9E1  INC $0694,X
    lda_absx(FX_PERIOD);                // A9E4  LDA $0694,X
    cmp_imm(0x0A);                      // A9E7  CMP #$0A
L_A9E9:
    BEQ_OUT_BACK(0xA9A2);               // A9E9  BEQ $A9A2
    ldy_imm(0x00);                      // A9EB  LDY #$00
L_A9ED:
    tya();                              // A9ED  TYA
    sta_absx(FX_FRAME);                 // A9EE  STA $0696,X
L_A9F1:
    RTS();                              // A9F1  RTS
}

void func_A9C9_b12() { ENTER(func_A9C9_b12); body_A9C9(0xA9C9); }
void func_A9CF_b12() { ENTER(func_A9CF_b12); body_A9C9(0xA9CF); }
void func_A9DC_b12() { ENTER(func_A9DC_b12); body_A9C9(0xA9DC); }
void func_A9E9_b12() { ENTER(func_A9E9_b12); body_A9C9(0xA9E9); }
void func_A9F1_b12() { ENTER(func_A9F1_b12); body_A9C9(0xA9F1); }

// $A9F2: draw both effect sprites, running on into $A9F8 for the second.
// $A9F8: draw effect sprite X during periods 0-2.
static void body_A9F2(uint16_t entry) {
    if (entry == 0xA9F8) goto L_A9F8;
    ldx_imm(0x00);                      // A9F2  LDX #$00
    JSR(func_A9F8_b12);                 // A9F4  JSR $A9F8
    inx();                              // A9F7  INX
L_A9F8:
    lda_absx(FX_PERIOD);                // A9F8  LDA $0694,X
    cmp_imm(0x03);                      // A9FB  CMP #$03
    BCS_OUT_BACK(0xA9F1);               // A9FD  BCS $A9F1
    lda_absx(FX_X);                     // A9FF  LDA $0698,X
    sta_abs(SEQ_X);                     // AA02  STA $0689
    lda_absx(FX_Y);                     // AA05  LDA $069A,X
    sta_abs(SEQ_Y);                     // AA08  STA $068A
    txa();                              // AA0B  TXA
    asl_acc();                          // AA0C  ASL A
    asl_acc();                          // AA0D  ASL A
    adc_absx(FX_PERIOD);                // AA0E  ADC $0694,X
    tay();                              // AA11  TAY
    lda_absy(FX_SPRITES);               // AA12  LDA $AA18,Y
    JMP(func_AA94_b12);                 // AA15  JMP $AA94
    // table $AA18: 8 bytes
}

void func_A9F2_b12() { ENTER(func_A9F2_b12); body_A9F2(0xA9F2); }
void func_A9F8_b12() { ENTER(func_A9F8_b12); body_A9F2(0xA9F8); }

// $AA20 / $AA46: x / y step of effect sprite X, Y = shift count (the
// position step on the sprite's own fields). $AA68 is the y step's last
// store.
void func_AA20_b12() {
    ENTER(func_AA20_b12);
    lda_imm(0x00);                      // AA20  LDA #$00
    sta_zp(ARGS);                       // AA22  STA $EC
    lda_absx(FX_X_VEL);                 // AA24  LDA $06A0,X
L_AA27:
    sta_zp(ARGS + 1);                   // AA27  STA $ED
    rol_zp(ARGS + 1);                   // AA29  ROL $ED
    ror_acc();                          // AA2B  ROR A
    ror_zp(ARGS);                       // AA2C  ROR $EC
    dey();                              // AA2E  DEY
    BNE_BACK(L_AA27);                   // AA2F  BNE $AA27
    sta_abs(ARGS + 1);                  // AA31  STA $00ED
    clc();                              // AA34  CLC
    lda_absx(FX_X_FRAC);                // AA35  LDA $069C,X
    adc_zp(ARGS);                       // AA38  ADC $EC
    sta_absx(FX_X_FRAC);                // AA3A  STA $069C,X
    lda_absx(FX_X);                     // AA3D  LDA $0698,X
    adc_zp(ARGS + 1);                   // AA40  ADC $ED
    sta_absx(FX_X);                     // AA42  STA $0698,X
    RTS();                              // AA45  RTS
}

static void body_AA46(uint16_t entry) {
    if (entry == 0xAA68) goto L_AA68;
    lda_imm(0x00);                      // AA46  LDA #$00
    sta_zp(ARGS);                       // AA48  STA $EC
    lda_absx(FX_Y_VEL);                 // AA4A  LDA $06A2,X
L_AA4D:
    sta_zp(ARGS + 1);                   // AA4D  STA $ED
    rol_zp(ARGS + 1);                   // AA4F  ROL $ED
    ror_acc();                          // AA51  ROR A
    ror_zp(ARGS);                       // AA52  ROR $EC
    dey();                              // AA54  DEY
    BNE_BACK(L_AA4D);                   // AA55  BNE $AA4D
    sta_abs(ARGS + 1);                  // AA57  STA $00ED
    clc();                              // AA5A  CLC
    lda_absx(FX_Y_FRAC);                // AA5B  LDA $069E,X
    adc_zp(ARGS);                       // AA5E  ADC $EC
    sta_absx(FX_Y_FRAC);                // AA60  STA $069E,X
    lda_absx(FX_Y);                     // AA63  LDA $069A,X
    adc_zp(ARGS + 1);                   // AA66  ADC $ED
L_AA68:
    sta_absx(FX_Y);                     // AA68  STA $069A,X
    RTS();                              // AA6B  RTS
}

void func_AA46_b12() { ENTER(func_AA46_b12); body_AA46(0xAA46); }
void func_AA68_b12() { ENTER(func_AA68_b12); body_AA46(0xAA68); }

// $AA6C: the fixed sprite at ($E0, $78): metasprite $18, $19 while
// frame_counter bit 4 is set.
void func_AA6C_b12() {
    ENTER(func_AA6C_b12);
    lda_imm(0xE0);                      // AA6C  LDA #$E0
    sta_abs(SEQ_X);                     // AA6E  STA $0689
    lda_imm(0x78);                      // AA71  LDA #$78
    sta_abs(SEQ_Y);                     // AA73  STA $068A
    ldx_imm(0x18);                      // AA76  LDX #$18
    lda_zp(FRAME_COUNTER);              // AA78  LDA $1A
    and_imm(0x10);                      // AA7A  AND #$10
    BEQ(L_AA7F);                        // AA7C  BEQ $AA7F
    inx();                              // AA7E  INX
L_AA7F:
    txa();                              // AA7F  TXA
    JMP(func_AA94_b12);                 // AA80  JMP $AA94
}

// $AA83: hide all 64 sprites of oam_shadow; the drawer starts at entry 0.
void func_AA83_b12() {
    ENTER(func_AA83_b12);
    lda_imm(0xF0);                      // AA83  LDA #$F0
    ldx_imm(0x00);                      // AA85  LDX #$00
L_AA87:
    sta_absx(OAM_SHADOW);               // AA87  STA $0700,X
    inx();                              // AA8A  INX
    inx();                              // AA8B  INX
    inx();                              // AA8C  INX
    inx();                              // AA8D  INX
    BNE_BACK(L_AA87);                   // AA8E  BNE $AA87
    stx_abs(SEQ_OFFSET);                // AA90  STX $0688
    RTS();                              // AA93  RTS
}

// $AA94: draw metasprite A at (seq x, seq y) into oam_shadow from the
// drawer's offset: nothing when its first row starts at y $F0 or more, and
// no further cells once a row reaches y $F0; $FF cells are empty. The
// offset wraps within the page; X is kept.
void func_AA94_b12() {
    ENTER(func_AA94_b12);
    tay();                              // AA94  TAY
    lda_absy(METASPRITE_LO);            // AA95  LDA $AB17,Y
    sta_zp(ARGS);                       // AA98  STA $EC
    lda_absy(METASPRITE_HI);            // AA9A  LDA $AB37,Y
    sta_zp(ARGS + 1);                   // AA9D  STA $ED
    ldy_imm(0x00);                      // AA9F  LDY #$00
    lda_abs(SEQ_X);                     // AAA1  LDA $0689
    clc();                              // AAA4  CLC
    adc_indy(ARGS);                     // AAA5  ADC ($EC),Y
    sta_abs(SEQ_X);                     // AAA7  STA $0689
    iny();                              // AAAA  INY
    lda_abs(SEQ_Y);                     // AAAB  LDA $068A
    clc();                              // AAAE  CLC
    adc_indy(ARGS);                     // AAAF  ADC ($EC),Y
    cmp_imm(0xF0);                      // AAB1  CMP #$F0
    BCS(L_AB13);                        // AAB3  BCS $AB13
    sta_abs(SEQ_Y);                     // AAB5  STA $068A
    iny();                              // AAB8  INY
    lda_indy(ARGS);                     // AAB9  LDA ($EC),Y
    sta_abs(SEQ_CELLS);                 // AABB  STA $068B
    iny();                              // AABE  INY
    lda_indy(ARGS);                     // AABF  LDA ($EC),Y
    sta_zp(CELL_ROW);                   // AAC1  STA $EB
    iny();                              // AAC3  INY
    txa();                              // AAC4  TXA
    pha();                              // AAC5  PHA
    ldx_abs(SEQ_OFFSET);                // AAC6  LDX $0688
L_AAC9:
    lda_abs(SEQ_CELLS);                 // AAC9  LDA $068B
    sta_zp(ARGS + 2);                   // AACC  STA $EE
    lda_abs(SEQ_X);                     // AACE  LDA $0689
    sta_zp(CELL_COL);                   // AAD1  STA $EA
L_AAD3:
    lda_indy(ARGS);                     // AAD3  LDA ($EC),Y
    iny();                              // AAD5  INY
    cmp_imm(0xFF);                      // AAD6  CMP #$FF
    BEQ(L_AAF6);                        // AAD8  BEQ $AAF6
    sta_absx(OAM_SHADOW + 1);           // AADA  STA $0701,X
    lda_abs(SEQ_Y);                     // AADD  LDA $068A
    cmp_imm(0xF0);                      // AAE0  CMP #$F0
    BCS(L_AB0E);                        // AAE2  BCS $AB0E
    sta_absx(OAM_SHADOW);               // AAE4  STA $0700,X
    lda_indy(ARGS);                     // AAE7  LDA ($EC),Y
    iny();                              // AAE9  INY
    sta_absx(OAM_SHADOW + 2);           // AAEA  STA $0702,X
    lda_zp(CELL_COL);                   // AAED  LDA $EA
    sta_absx(OAM_SHADOW + 3);           // AAEF  STA $0703,X
    inx();                              // AAF2  INX
    inx();                              // AAF3  INX
    inx();                              // AAF4  INX
    inx();                              // AAF5  INX
L_AAF6:
    lda_zp(CELL_COL);                   // AAF6  LDA $EA
    clc();                              // AAF8  CLC
    adc_imm(0x08);                      // AAF9  ADC #$08
    sta_zp(CELL_COL);                   // AAFB  STA $EA
    dec_zp(ARGS + 2);                   // AAFD  DEC $EE
    BNE_BACK(L_AAD3);                   // AAFF  BNE $AAD3
    lda_abs(SEQ_Y);                     // AB01  LDA $068A
    clc();                              // AB04  CLC
    adc_imm(0x08);                      // AB05  ADC #$08
    sta_abs(SEQ_Y);                     // AB07  STA $068A
    dec_zp(CELL_ROW);                   // AB0A  DEC $EB
    BNE_BACK(L_AAC9);                   // AB0C  BNE $AAC9
L_AB0E:
    stx_abs(SEQ_OFFSET);                // AB0E  STX $0688
    pla();                              // AB11  PLA
    tax();                              // AB12  TAX
L_AB13:
    RTS();                              // AB13  RTS
}
