// Presence and activity gates, bank 14 $A31E-$A5D1.
//
// Motion-script commands that decide whether an object exists and whether it
// is awake: on the first frame of the command (obj_flags bit 6 clear) they
// may free the object's slot or every slot; every frame they set or clear the
// dormant bit 4 of obj_flags. They never move or draw the object and keep X.
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t ARMOR_COUNT = INV_COUNT + 1;   // $03C3
constexpr uint16_t SHIELD_COUNT = INV_COUNT + 2;  // $03C4
constexpr uint16_t WEAPON_LIST = INV_LISTS;       // $039D
constexpr uint16_t ARMOR_LIST = INV_LISTS + 4;    // $03A1
constexpr uint16_t SHIELD_LIST = INV_LISTS + 8;   // $03A5
constexpr uint16_t EVENT_FLAGS2 = EVENT_FLAGS + 1;  // $042D
}  // namespace

// ---------------------------------------------------------------------------
// $A31E: awake only while the three flags of $042D bits 0-2 are all set.
// ---------------------------------------------------------------------------
void func_A31E_b14() {
    ENTER(func_A31E_b14);
    JSR_ADDR(0xA885);          // A31E  JSR $A885
    BNE(L_A326);               // A321  BNE $A326
    JSR_ADDR(0xA51B);          // A323  JSR $A51B
L_A326:
    lda_abs(EVENT_FLAGS2);     // A326  LDA $042D
    and_imm(0x07);             // A329  AND #$07
    cmp_imm(0x07);             // A32B  CMP #$07
    BEQ(L_A332);               // A32D  BEQ $A332
    JMP_ADDR(0xA8BF);          // A32F  JMP $A8BF
L_A332:
    JMP_ADDR(0xA8CE);          // A332  JMP $A8CE
}

// ---------------------------------------------------------------------------
// $A354: armour gate. Armour 3 worn or owned clears every slot on the first
// frame (with a loop of its own); otherwise the object sleeps while an object
// of type $2E lives. The shield gate watches the same type, so once set up
// this gate hands every frame's test over to it.
// ---------------------------------------------------------------------------
void func_A354_b14() {
    ENTER(func_A354_b14);
    JSR_ADDR(0xA885);          // A354  JSR $A885
    BNE_OUT(0xA384);           // A357  BNE $A384
    lda_abs(SEL_ARMOR);        // A359  LDA $03BE
    cmp_imm(0x03);             // A35C  CMP #$03
    BEQ(L_A379);               // A35E  BEQ $A379
    ldy_abs(ARMOR_COUNT);      // A360  LDY $03C3
L_A363:
    dey();                     // A363  DEY
    BMI(L_A36F);               // A364  BMI $A36F
    lda_absy(ARMOR_LIST);      // A366  LDA $03A1,Y
    cmp_imm(0x03);             // A369  CMP #$03
    BEQ(L_A379);               // A36B  BEQ $A379
    BNE_BACK(L_A363);          // A36D  BNE $A363
L_A36F:
    lda_imm(0x00);             // A36F  LDA #$00
    sta_absx(OBJ_STATE);       // A371  STA $02E4,X
    JSR_ADDR(0xA894);          // A374  JSR $A894
    BNE_OUT(0xA384);           // A377  BNE $A384
L_A379:
    ldy_imm(0x07);             // A379  LDY #$07
    lda_imm(0xFF);             // A37B  LDA #$FF
L_A37D:
    sta_absy(OBJ_TYPE);        // A37D  STA $02CC,Y
    dey();                     // A380  DEY
    BPL_BACK(L_A37D);          // A381  BPL $A37D
    RTS();                     // A383  RTS
}

// ---------------------------------------------------------------------------
// $A384: shield gate, as the armour gate. $A3B4 is its clear-all loop, which
// the weapon gate also runs; $A3BE its return.
// ---------------------------------------------------------------------------
static void body_A384(uint16_t entry) {
    switch (entry) {
    case 0xA3B4: goto L_A3B4;
    case 0xA3BE: goto L_A3BE;
    default: break;
    }
    JSR_ADDR(0xA885);          // A384  JSR $A885
    BNE(L_A3A7);               // A387  BNE $A3A7
    lda_abs(SEL_SHIELD);       // A389  LDA $03BF
    cmp_imm(0x03);             // A38C  CMP #$03
    BEQ(L_A3B4);               // A38E  BEQ $A3B4
    ldy_abs(SHIELD_COUNT);     // A390  LDY $03C4
L_A393:
    dey();                     // A393  DEY
    BMI(L_A39F);               // A394  BMI $A39F
    lda_absy(SHIELD_LIST);     // A396  LDA $03A5,Y
    cmp_imm(0x03);             // A399  CMP #$03
    BEQ(L_A3B4);               // A39B  BEQ $A3B4
    BNE_BACK(L_A393);          // A39D  BNE $A393
L_A39F:
    lda_imm(0x00);             // A39F  LDA #$00
    sta_absx(OBJ_STATE);       // A3A1  STA $02E4,X
    JSR_ADDR(0xA894);          // A3A4  JSR $A894
L_A3A7:
    lda_imm(0x2E);             // A3A7  LDA #$2E
    JSR(func_EFE6);            // A3A9  JSR $EFE6
    BCS(L_A3B1);               // A3AC  BCS $A3B1
    JMP_ADDR(0xA8BF);          // A3AE  JMP $A8BF
L_A3B1:
    JMP_ADDR(0xA8CE);          // A3B1  JMP $A8CE
L_A3B4:
    ldy_imm(0x07);             // A3B4  LDY #$07
    lda_imm(0xFF);             // A3B6  LDA #$FF
L_A3B8:
    sta_absy(OBJ_TYPE);        // A3B8  STA $02CC,Y
    dey();                     // A3BB  DEY
    BPL_BACK(L_A3B8);          // A3BC  BPL $A3B8
L_A3BE:
    RTS();                     // A3BE  RTS
}

void func_A384_b14() { ENTER(func_A384_b14); body_A384(0xA384); }
void func_A3B4_b14() { ENTER(func_A3B4_b14); body_A384(0xA3B4); }
void func_A3BE_b14() { ENTER(func_A3BE_b14); body_A384(0xA3BE); }

// ---------------------------------------------------------------------------
// $A3BF: weapon gate on the weapon shown (so inside a building only the
// list counts); watches type $32; the clear-all is the shield gate's loop.
// ---------------------------------------------------------------------------
void func_A3BF_b14() {
    ENTER(func_A3BF_b14);
    JSR_ADDR(0xA885);          // A3BF  JSR $A885
    BNE(L_A3E2);               // A3C2  BNE $A3E2
    lda_abs(WEAPON_SHOWN);     // A3C4  LDA $03C8
    cmp_imm(0x03);             // A3C7  CMP #$03
    BEQ_OUT_BACK(0xA3B4);      // A3C9  BEQ $A3B4
    ldy_abs(INV_COUNT);        // A3CB  LDY $03C2
L_A3CE:
    dey();                     // A3CE  DEY
    BMI(L_A3DA);               // A3CF  BMI $A3DA
    lda_absy(WEAPON_LIST);     // A3D1  LDA $039D,Y
    cmp_imm(0x03);             // A3D4  CMP #$03
    BEQ_OUT_BACK(0xA3B4);      // A3D6  BEQ $A3B4
    BNE_BACK(L_A3CE);          // A3D8  BNE $A3CE
L_A3DA:
    lda_imm(0x00);             // A3DA  LDA #$00
    sta_absx(OBJ_STATE);       // A3DC  STA $02E4,X
    JSR_ADDR(0xA894);          // A3DF  JSR $A894
L_A3E2:
    lda_imm(0x32);             // A3E2  LDA #$32
    JSR(func_EFE6);            // A3E4  JSR $EFE6
    BCS(L_A3EC);               // A3E7  BCS $A3EC
    JMP_ADDR(0xA8BF);          // A3E9  JMP $A8BF
L_A3EC:
    JMP_ADDR(0xA8CE);          // A3EC  JMP $A8CE
}

// ---------------------------------------------------------------------------
// The four event-flag gates: a flag already set on the first frame removes
// the object (the flag is not read again later); otherwise it sleeps while
// an object of the watched type lives.
// ---------------------------------------------------------------------------
// $A3EF: flag $042D bit 4, watches type $2D; $A400 is its set-up from the
// store of A (0 on the way there) into obj_state.
static void body_A3EF(uint16_t entry) {
    if (entry == 0xA400) goto L_A400;
    JSR_ADDR(0xA885);          // A3EF  JSR $A885
    BNE(L_A406);               // A3F2  BNE $A406
    lda_abs(EVENT_FLAGS2);     // A3F4  LDA $042D
    and_imm(0x10);             // A3F7  AND #$10
    BEQ(L_A3FE);               // A3F9  BEQ $A3FE
    JMP_ADDR(0xA523);          // A3FB  JMP $A523
L_A3FE:
    lda_imm(0x00);             // A3FE  LDA #$00
L_A400:
    sta_absx(OBJ_STATE);       // A400  STA $02E4,X
    JSR_ADDR(0xA894);          // A403  JSR $A894
L_A406:
    lda_imm(0x2D);             // A406  LDA #$2D
    JSR(func_EFE6);            // A408  JSR $EFE6
    BCS(L_A410);               // A40B  BCS $A410
    JMP_ADDR(0xA8BF);          // A40D  JMP $A8BF
L_A410:
    JMP_ADDR(0xA8CE);          // A410  JMP $A8CE
}

void func_A3EF_b14() { ENTER(func_A3EF_b14); body_A3EF(0xA3EF); }
void func_A400_b14() { ENTER(func_A400_b14); body_A3EF(0xA400); }

// $A413: flag $042D bit 3, watches type $31.
void func_A413_b14() {
    ENTER(func_A413_b14);
    JSR_ADDR(0xA885);          // A413  JSR $A885
    BNE(L_A42A);               // A416  BNE $A42A
    lda_abs(EVENT_FLAGS2);     // A418  LDA $042D
    and_imm(0x08);             // A41B  AND #$08
    BEQ(L_A422);               // A41D  BEQ $A422
    JMP_ADDR(0xA523);          // A41F  JMP $A523
L_A422:
    lda_imm(0x00);             // A422  LDA #$00
    sta_absx(OBJ_STATE);       // A424  STA $02E4,X
    JSR_ADDR(0xA894);          // A427  JSR $A894
L_A42A:
    lda_imm(0x31);             // A42A  LDA #$31
    JSR(func_EFE6);            // A42C  JSR $EFE6
    BCS(L_A434);               // A42F  BCS $A434
    JMP_ADDR(0xA8BF);          // A431  JMP $A8BF
L_A434:
    JMP_ADDR(0xA8CE);          // A434  JMP $A8CE
}

// $A437: flag $042C bit 0, watches type $2E.
void func_A437_b14() {
    ENTER(func_A437_b14);
    JSR_ADDR(0xA885);          // A437  JSR $A885
    BNE(L_A44E);               // A43A  BNE $A44E
    lda_abs(EVENT_FLAGS);      // A43C  LDA $042C
    and_imm(0x01);             // A43F  AND #$01
    BEQ(L_A446);               // A441  BEQ $A446
    JMP_ADDR(0xA523);          // A443  JMP $A523
L_A446:
    lda_imm(0x00);             // A446  LDA #$00
    sta_absx(OBJ_STATE);       // A448  STA $02E4,X
    JSR_ADDR(0xA894);          // A44B  JSR $A894
L_A44E:
    lda_imm(0x2E);             // A44E  LDA #$2E
    JSR(func_EFE6);            // A450  JSR $EFE6
    BCS(L_A458);               // A453  BCS $A458
    JMP_ADDR(0xA8BF);          // A455  JMP $A8BF
L_A458:
    JMP_ADDR(0xA8CE);          // A458  JMP $A8CE
}

// $A45B: flag $042C bit 1, watches type $2D.
void func_A45B_b14() {
    ENTER(func_A45B_b14);
    JSR_ADDR(0xA885);          // A45B  JSR $A885
    BNE(L_A472);               // A45E  BNE $A472
    lda_abs(EVENT_FLAGS);      // A460  LDA $042C
    and_imm(0x02);             // A463  AND #$02
    BEQ(L_A46A);               // A465  BEQ $A46A
    JMP_ADDR(0xA523);          // A467  JMP $A523
L_A46A:
    lda_imm(0x00);             // A46A  LDA #$00
    sta_absx(OBJ_STATE);       // A46C  STA $02E4,X
    JSR_ADDR(0xA894);          // A46F  JSR $A894
L_A472:
    lda_imm(0x2D);             // A472  LDA #$2D
    JSR(func_EFE6);            // A474  JSR $EFE6
    BCS(L_A47C);               // A477  BCS $A47C
    JMP_ADDR(0xA8BF);          // A479  JMP $A8BF
L_A47C:
    JMP_ADDR(0xA8CE);          // A47C  JMP $A8CE
}

// $A47F: freed in the first frame in which $042C bit 2 is set; $A489 is
// the return taken while the bit is clear.
static void body_A47F(uint16_t entry) {
    if (entry == 0xA489) goto L_A489;
    lda_abs(EVENT_FLAGS);      // A47F  LDA $042C
    and_imm(0x04);             // A482  AND #$04
    BEQ(L_A489);               // A484  BEQ $A489
    JMP_ADDR(0xA523);          // A486  JMP $A523
L_A489:
    RTS();                     // A489  RTS
}

void func_A47F_b14() { ENTER(func_A47F_b14); body_A47F(0xA47F); }
void func_A489_b14() { ENTER(func_A489_b14); body_A47F(0xA489); }

// ---------------------------------------------------------------------------
// Counted objects: seven identical commands sharing behaviour_counter; of
// four consecutive first frames the first three free their slots. A kept
// object sleeps while any object of class 0 lives.
// ---------------------------------------------------------------------------
void func_A48A_b14() {
    ENTER(func_A48A_b14);
    JSR_ADDR(0xA885);          // A48A  JSR $A885
    BNE(L_A49A);               // A48D  BNE $A49A
    JSR_ADDR(0xA529);          // A48F  JSR $A529
    BCC(L_A497);               // A492  BCC $A497
    JMP_ADDR(0xA523);          // A494  JMP $A523
L_A497:
    JSR_ADDR(0xA51B);          // A497  JSR $A51B
L_A49A:
    JMP_ADDR(0xA510);          // A49A  JMP $A510
}

void func_A49D_b14() {
    ENTER(func_A49D_b14);
    JSR_ADDR(0xA885);          // A49D  JSR $A885
    BNE(L_A4AD);               // A4A0  BNE $A4AD
    JSR_ADDR(0xA529);          // A4A2  JSR $A529
    BCC(L_A4AA);               // A4A5  BCC $A4AA
    JMP_ADDR(0xA523);          // A4A7  JMP $A523
L_A4AA:
    JSR_ADDR(0xA51B);          // A4AA  JSR $A51B
L_A4AD:
    JMP_ADDR(0xA510);          // A4AD  JMP $A510
}

void func_A4B0_b14() {
    ENTER(func_A4B0_b14);
    JSR_ADDR(0xA885);          // A4B0  JSR $A885
    BNE(L_A4C0);               // A4B3  BNE $A4C0
    JSR_ADDR(0xA529);          // A4B5  JSR $A529
    BCC(L_A4BD);               // A4B8  BCC $A4BD
    JMP_ADDR(0xA523);          // A4BA  JMP $A523
L_A4BD:
    JSR_ADDR(0xA51B);          // A4BD  JSR $A51B
L_A4C0:
    JMP_ADDR(0xA510);          // A4C0  JMP $A510
}

void func_A4C3_b14() {
    ENTER(func_A4C3_b14);
    JSR_ADDR(0xA885);          // A4C3  JSR $A885
    BNE(L_A4D3);               // A4C6  BNE $A4D3
    JSR_ADDR(0xA529);          // A4C8  JSR $A529
    BCC(L_A4D0);               // A4CB  BCC $A4D0
    JMP_ADDR(0xA523);          // A4CD  JMP $A523
L_A4D0:
    JSR_ADDR(0xA51B);          // A4D0  JSR $A51B
L_A4D3:
    JMP_ADDR(0xA510);          // A4D3  JMP $A510
}

void func_A4D6_b14() {
    ENTER(func_A4D6_b14);
    JSR_ADDR(0xA885);          // A4D6  JSR $A885
    BNE(L_A4E6);               // A4D9  BNE $A4E6
    JSR_ADDR(0xA529);          // A4DB  JSR $A529
    BCC(L_A4E3);               // A4DE  BCC $A4E3
    JMP_ADDR(0xA523);          // A4E0  JMP $A523
L_A4E3:
    JSR_ADDR(0xA51B);          // A4E3  JSR $A51B
L_A4E6:
    JMP_ADDR(0xA510);          // A4E6  JMP $A510
}

void func_A4E9_b14() {
    ENTER(func_A4E9_b14);
    JSR_ADDR(0xA885);          // A4E9  JSR $A885
    BNE(L_A4F9);               // A4EC  BNE $A4F9
    JSR_ADDR(0xA529);          // A4EE  JSR $A529
    BCC(L_A4F6);               // A4F1  BCC $A4F6
    JMP_ADDR(0xA523);          // A4F3  JMP $A523
L_A4F6:
    JSR_ADDR(0xA51B);          // A4F6  JSR $A51B
L_A4F9:
    JMP_ADDR(0xA510);          // A4F9  JMP $A510
}

// $A4FC, the last copy; $A509 is its set-up of a kept object.
static void body_A4FC(uint16_t entry) {
    if (entry == 0xA509) goto L_A509;
    JSR_ADDR(0xA885);          // A4FC  JSR $A885
    BNE(L_A50C);               // A4FF  BNE $A50C
    JSR_ADDR(0xA529);          // A501  JSR $A529
    BCC(L_A509);               // A504  BCC $A509
    JMP_ADDR(0xA523);          // A506  JMP $A523
L_A509:
    JSR_ADDR(0xA51B);          // A509  JSR $A51B
L_A50C:
    JMP_ADDR(0xA510);          // A50C  JMP $A510
}

void func_A4FC_b14() { ENTER(func_A4FC_b14); body_A4FC(0xA4FC); }
void func_A509_b14() { ENTER(func_A509_b14); body_A4FC(0xA509); }

// ---------------------------------------------------------------------------
// Flag-triggered transitions on $042D bits 0, 1 and 2: dormant in state 0
// until the flag; then state 1 for 16 frames (obj_timer1 0-3 counted every
// fourth frame) and state 2 for good. The three share the tail at $A59D;
// $A5CB is the return taken while the change runs. The entries at $A55B,
// $A560 and $A56A run the first one's code (flag bit 0) from its first-frame
// branch, its state test and its flag branch; $A5A5, $A5AA, $A5CC and $A5D1
// run the shared tail from the instruction they name.
// ---------------------------------------------------------------------------
static void body_A558(uint16_t entry) {
    switch (entry) {
    case 0xA55B: goto L_A55B;
    case 0xA560: goto L_A560;
    case 0xA56A: goto L_A56A;
    case 0xA56F: goto L_A56F;
    case 0xA586: goto L_A586;
    case 0xA5A5: goto L_A5A5;
    case 0xA5AA: goto L_A5AA;
    case 0xA5CB: goto L_A5CB;
    case 0xA5CC: goto L_A5CC;
    case 0xA5D1: goto L_A5D1;
    default: break;
    }
    JSR_ADDR(0xA885);          // A558  JSR $A885
L_A55B:
    BNE(L_A560);               // A55B  BNE $A560
    JSR_ADDR(0xA51B);          // A55D  JSR $A51B
L_A560:
    lda_absx(OBJ_STATE);       // A560  LDA $02E4,X
    BNE(L_A59D);               // A563  BNE $A59D
    lda_abs(EVENT_FLAGS2);     // A565  LDA $042D
    and_imm(0x01);             // A568  AND #$01
L_A56A:
    BNE(L_A59D);               // A56A  BNE $A59D
    JMP_ADDR(0xA8BF);          // A56C  JMP $A8BF
L_A56F:
    JSR_ADDR(0xA885);          // A56F  JSR $A885
    BNE(L_A577);               // A572  BNE $A577
    JSR_ADDR(0xA51B);          // A574  JSR $A51B
L_A577:
    lda_absx(OBJ_STATE);       // A577  LDA $02E4,X
    BNE(L_A59D);               // A57A  BNE $A59D
    lda_abs(EVENT_FLAGS2);     // A57C  LDA $042D
    and_imm(0x02);             // A57F  AND #$02
    BNE(L_A59D);               // A581  BNE $A59D
    JMP_ADDR(0xA8BF);          // A583  JMP $A8BF
L_A586:
    JSR_ADDR(0xA885);          // A586  JSR $A885
    BNE(L_A58E);               // A589  BNE $A58E
    JSR_ADDR(0xA51B);          // A58B  JSR $A51B
L_A58E:
    lda_absx(OBJ_STATE);       // A58E  LDA $02E4,X
    BNE(L_A59D);               // A591  BNE $A59D
    lda_abs(EVENT_FLAGS2);     // A593  LDA $042D
    and_imm(0x04);             // A596  AND #$04
    BNE(L_A59D);               // A598  BNE $A59D
    JMP_ADDR(0xA8BF);          // A59A  JMP $A8BF
L_A59D:
    JSR_ADDR(0xA8CE);          // A59D  JSR $A8CE
    lda_absx(OBJ_STATE);       // A5A0  LDA $02E4,X
    BNE(L_A5B0);               // A5A3  BNE $A5B0
L_A5A5:
    inc_absx(OBJ_STATE);       // A5A5  INC $02E4,X
    lda_imm(0x00);             // A5A8  LDA #$00
L_A5AA:
    sta_absx(OBJ_TIMER1);      // A5AA  STA $02EC,X
    sta_absx(OBJ_TIMER2);      // A5AD  STA $02F4,X
L_A5B0:
    lda_absx(OBJ_STATE);       // A5B0  LDA $02E4,X
    cmp_imm(0x01);             // A5B3  CMP #$01
    BNE(L_A5CC);               // A5B5  BNE $A5CC
    inc_absx(OBJ_TIMER2);      // A5B7  INC $02F4,X
    lda_absx(OBJ_TIMER2);      // A5BA  LDA $02F4,X
    and_imm(0x03);             // A5BD  AND #$03
    BNE(L_A5CB);               // A5BF  BNE $A5CB
    inc_absx(OBJ_TIMER1);      // A5C1  INC $02EC,X
    lda_absx(OBJ_TIMER1);      // A5C4  LDA $02EC,X
    cmp_imm(0x04);             // A5C7  CMP #$04
    BCS(L_A5CC);               // A5C9  BCS $A5CC
L_A5CB:
    RTS();                     // A5CB  RTS
L_A5CC:
    lda_imm(0x02);             // A5CC  LDA #$02
    sta_absx(OBJ_STATE);       // A5CE  STA $02E4,X
L_A5D1:
    RTS();                     // A5D1  RTS
}

void func_A558_b14() { ENTER(func_A558_b14); body_A558(0xA558); }
void func_A56F_b14() { ENTER(func_A56F_b14); body_A558(0xA56F); }
void func_A586_b14() { ENTER(func_A586_b14); body_A558(0xA586); }
void func_A55B_b14() { ENTER(func_A55B_b14); body_A558(0xA55B); }
void func_A560_b14() { ENTER(func_A560_b14); body_A558(0xA560); }
void func_A56A_b14() { ENTER(func_A56A_b14); body_A558(0xA56A); }
void func_A5A5_b14() { ENTER(func_A5A5_b14); body_A558(0xA5A5); }
void func_A5AA_b14() { ENTER(func_A5AA_b14); body_A558(0xA5AA); }
void func_A5CB_b14() { ENTER(func_A5CB_b14); body_A558(0xA5CB); }
void func_A5CC_b14() { ENTER(func_A5CC_b14); body_A558(0xA5CC); }
void func_A5D1_b14() { ENTER(func_A5D1_b14); body_A558(0xA5D1); }
