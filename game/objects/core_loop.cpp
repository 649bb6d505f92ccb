// Object core: the frame loop over the eight slots, the draw-only pass, the
// behaviour dispatch through the type table, the sprite-priority probe and
// the small drawing routines the type routines share.
//
// Slot arrays (stride 8, index X = slot): obj_x $BA, obj_y $C2, obj_type
// $02CC (negative = free), obj_flags $02DC, obj_state $02E4, obj_timer1
// $02EC, obj_attr $032C, obj_knock_kind $0334, obj_hurt_timer $034C.
// cur_slot $0378 names the slot being processed.
//
// Bank-14 tables: type_behaviour_table $8087 (101 words, target - 1),
// cross_piece_frame/_sign/_attr $82EC/$82F0/$82F4, facing_attr_table
// $8C18, obj_sprite_base $8C9F (101 bytes).
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "runtime/nes_regs.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t TYPE_BEHAVIOUR_TABLE = 0x8087;
constexpr uint16_t CROSS_PIECE_FRAME = 0x82EC;
constexpr uint16_t CROSS_PIECE_SIGN = 0x82F0;
constexpr uint16_t CROSS_PIECE_ATTR = 0x82F4;
constexpr uint16_t FACING_ATTR_TABLE = 0x8C18;
constexpr uint16_t OBJ_SPRITE_BASE = 0x8C9F;
}  // namespace

// ---------------------------------------------------------------------------
// $8000 object_frame: slots 7 down to 0; per live slot the hurt slide, the
// knock-back step or the full logic, then the behaviour. $8040 is the loop
// tail the knock-back path jumps to; entered alone it continues the loop at
// $8011 through the dispatcher.
// ---------------------------------------------------------------------------
static void body_8000(uint16_t entry) {
    switch (entry) {
    case 0x8003: goto L_8003;
    case 0x8008: goto L_8008;
    case 0x800A: goto L_800A;
    case 0x8011: goto L_8011;
    case 0x8040: goto L_8040;
    default: break;
    }
    lda_abs(OBJECTS_FROZEN);             // 8000  LDA $0426
L_8003:
    BNE(L_800F);                         // 8003  BNE $800F
    lda_abs(EFFECT_TIMER4);              // 8005  LDA $042A
L_8008:
    cmp_imm(0xFF);                       // 8008  CMP #$FF
L_800A:
    BNE(L_800F);                         // 800A  BNE $800F
    inc_abs(OBJ_FRAME_COUNTER);          // 800C  INC $0383
L_800F:
    ldx_imm(0x07);                       // 800F  LDX #$07
L_8011:
    stx_abs(CUR_SLOT);                   // 8011  STX $0378
    lda_absx(OBJ_TYPE);                  // 8014  LDA $02CC,X
    BMI(L_8043);                         // 8017  BMI $8043    free slot
    lda_abs(OBJECTS_FROZEN);             // 8019  LDA $0426
    BNE(L_8040);                         // 801C  BNE $8040
    lda_absx(OBJ_HURT_TIMER);            // 801E  LDA $034C,X
    BNE(L_804E);                         // 8021  BNE $804E    hurt step
    lda_absx(OBJ_KNOCK_KIND);            // 8023  LDA $0334,X
    BMI(L_802E);                         // 8026  BMI $802E
    JSR_ADDR(0x8151);                    // 8028  JSR $8151    knock-back step
    JMP_LOCAL(L_8040);                   // 802B  JMP $8040
L_802E:
    JSR_ADDR(0xA66B);                    // 802E  JSR $A66B    motion script
    JSR_ADDR(0x8804);                    // 8031  JSR $8804    weapon hit
    JSR_ADDR(0x8ADC);                    // 8034  JSR $8ADC    magic hit
    JSR_ADDR(0x8A08);                    // 8037  JSR $8A08    hitbox
    JSR_ADDR(0x877C);                    // 803A  JSR $877C    shield
    JSR_ADDR(0x890A);                    // 803D  JSR $890A    player contact
L_8040:
    JSR_ADDR(0x8BD2);                    // 8040  JSR $8BD2    behaviour and drawing
L_8043:
    ldx_abs(CUR_SLOT);                   // 8043  LDX $0378
    dex();                               // 8046  DEX
    BPL_BACK_ENTRY(entry <= 0x8011, L_8011, 0x8011);  // 8047  BPL $8011
    lda_imm(0x00);                       // 8049  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 804B  STA $33
    RTS();                               // 804D  RTS
L_804E:
    dec_absx(OBJ_HURT_TIMER);            // 804E  DEC $034C,X
    lda_absx(OBJ_TYPE);                  // 8051  LDA $02CC,X
    cmp_imm(0x2C);                       // 8054  CMP #$2C
    BEQ_BACK(L_8040);                    // 8056  BEQ $8040
    cmp_imm(0x30);                       // 8058  CMP #$30
    BEQ_BACK(L_8040);                    // 805A  BEQ $8040
    cmp_imm(0x31);                       // 805C  CMP #$31
    BEQ_BACK(L_8040);                    // 805E  BEQ $8040
    lda_imm(0x02);                       // 8060  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // 8062  STA $0375
    lda_imm(0x00);                       // 8065  LDA #$00
    sta_abs(MOVE_SPEED);                 // 8067  STA $0374
    JSR_ADDR(0x8494);                    // 806A  JSR $8494    slide with the wall snap
    JMP_LOCAL(L_8040);                   // 806D  JMP $8040
}

void func_8000_b14() { ENTER(func_8000_b14); body_8000(0x8000); }
void func_8003_b14() { ENTER(func_8003_b14); body_8000(0x8003); }
void func_8008_b14() { ENTER(func_8008_b14); body_8000(0x8008); }
void func_800A_b14() { ENTER(func_800A_b14); body_8000(0x800A); }
void func_8011_b14() { ENTER(func_8011_b14); body_8000(0x8011); }
void func_8040_b14() { ENTER(func_8040_b14); body_8000(0x8040); }

// ---------------------------------------------------------------------------
// $8070 object_draw_pass: every slot through the behaviour dispatch only,
// cur_slot kept on the stack.
// ---------------------------------------------------------------------------
static void body_8070(uint16_t entry) {
    switch (entry) {
    case 0x8076: goto L_8076;
    case 0x807F: goto L_807F;
    case 0x8080: goto L_8080;
    case 0x8083: goto L_8083;
    default: break;
    }
    lda_abs(CUR_SLOT);                   // 8070  LDA $0378
    pha();                               // 8073  PHA
    ldx_imm(0x07);                       // 8074  LDX #$07
L_8076:
    stx_abs(CUR_SLOT);                   // 8076  STX $0378
    JSR_ADDR(0x8BD2);                    // 8079  JSR $8BD2
    ldx_abs(CUR_SLOT);                   // 807C  LDX $0378
L_807F:
    dex();                               // 807F  DEX
L_8080:
    BPL_BACK_ENTRY(entry <= 0x8076, L_8076, 0x8076);  // 8080  BPL $8076
    pla();                               // 8082  PLA
L_8083:
    sta_abs(CUR_SLOT);                   // 8083  STA $0378
    RTS();                               // 8086  RTS
}

void func_8070_b14() { ENTER(func_8070_b14); body_8070(0x8070); }
void func_8076_b14() { ENTER(func_8076_b14); body_8070(0x8076); }
void func_807F_b14() { ENTER(func_807F_b14); body_8070(0x807F); }
void func_8080_b14() { ENTER(func_8080_b14); body_8070(0x8080); }
void func_8083_b14() { ENTER(func_8083_b14); body_8070(0x8083); }

// ---------------------------------------------------------------------------
// $822D: the return byte ahead of the three-piece drawing; the drawings
// branch here on odd frames.
// ---------------------------------------------------------------------------
void func_822D_b14() {
    ENTER(func_822D_b14);
    RTS();                               // 822D  RTS
}

// $822E draw_triple: pieces 0, 1 and 2 on a vertical line, spread by
// obj_timer1 x 4 above and below the anchor, on even frames only.
void func_822E_b14() {
    ENTER(func_822E_b14);
    lda_imm(0x00);                       // 822E  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 8230  STA $33
    lda_abs(OBJ_FRAME_COUNTER);          // 8232  LDA $0383
    and_imm(0x01);                       // 8235  AND #$01
    BNE_OUT_BACK(0x822D);                // 8237  BNE $822D
    lda_imm(0x00);                       // 8239  LDA #$00
    sta_zp(SPRITE_ATTR);                 // 823B  STA $29
    sta_zp(SPRITE_ATTR_ADD);             // 823D  STA $33
    ldx_abs(CUR_SLOT);                   // 823F  LDX $0378
    JSR_ADDR(0x8C8E);                    // 8242  JSR $8C8E    piece 0
    ldx_abs(CUR_SLOT);                   // 8245  LDX $0378
    lda_absx(OBJ_TIMER1);                // 8248  LDA $02EC,X
    asl_acc();                           // 824B  ASL A
    asl_acc();                           // 824C  ASL A
    sta_zp(TMP0);                        // 824D  STA $00
    lda_zpx(OBJ_Y);                      // 824F  LDA $C2,X
    sec();                               // 8251  SEC
    sbc_zp(TMP0);                        // 8252  SBC $00
    sta_zp(SPRITE_Y);                    // 8254  STA $28
    lda_imm(0x00);                       // 8256  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 8258  STA $33
    lda_imm(0x01);                       // 825A  LDA #$01
    JSR_ADDR(0x8C8E);                    // 825C  JSR $8C8E    piece 1, above
    ldx_abs(CUR_SLOT);                   // 825F  LDX $0378
    lda_absx(OBJ_TIMER1);                // 8262  LDA $02EC,X
    asl_acc();                           // 8265  ASL A
    asl_acc();                           // 8266  ASL A
    sta_zp(TMP0);                        // 8267  STA $00
    lda_zpx(OBJ_Y);                      // 8269  LDA $C2,X
    clc();                               // 826B  CLC
    adc_zp(TMP0);                        // 826C  ADC $00
    sta_zp(SPRITE_Y);                    // 826E  STA $28
    lda_imm(0x00);                       // 8270  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 8272  STA $33
    lda_imm(0x02);                       // 8274  LDA #$02
    JMP_ADDR(0x8C8E);                    // 8276  JMP $8C8E    piece 2, below
}

// ---------------------------------------------------------------------------
// $828B draw_cross: the centre piece and four satellites (3/2 beside it,
// 1/0 above and below) on even frames. $82A2 is the satellite loop head,
// $82D1 draw_cross_piece, which continues the loop through the dispatcher.
// ---------------------------------------------------------------------------
static void body_828B(uint16_t entry) {
    switch (entry) {
    case 0x82A2: goto L_82A2;
    case 0x82D1: goto L_82D1;
    default: break;
    }
    lda_imm(0x00);                       // 828B  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 828D  STA $33
    lda_abs(OBJ_FRAME_COUNTER);          // 828F  LDA $0383
    lsr_acc();                           // 8292  LSR A
    BCS_OUT_BACK(0x822D);                // 8293  BCS $822D
    lda_imm(0x00);                       // 8295  LDA #$00
    sta_zp(SPRITE_ATTR);                 // 8297  STA $29
    sta_zp(SPRITE_ATTR_ADD);             // 8299  STA $33
    lda_imm(0x00);                       // 829B  LDA #$00
    JSR_ADDR(0x8C8E);                    // 829D  JSR $8C8E    centre
    ldy_imm(0x03);                       // 82A0  LDY #$03
L_82A2:
    ldx_abs(CUR_SLOT);                   // 82A2  LDX $0378
    lda_zpx(OBJ_X);                      // 82A5  LDA $BA,X
    sta_zp(SPRITE_X);                    // 82A7  STA $27
    lda_zpx(OBJ_Y);                      // 82A9  LDA $C2,X
    sta_zp(SPRITE_Y);                    // 82AB  STA $28
    lda_absx(OBJ_TIMER1);                // 82AD  LDA $02EC,X
    asl_acc();                           // 82B0  ASL A
    asl_acc();                           // 82B1  ASL A
    eor_absy(CROSS_PIECE_SIGN);          // 82B2  EOR $82F0,Y
    cmp_imm(0x80);                       // 82B5  CMP #$80     carry = negative
    adc_imm(0x00);                       // 82B7  ADC #$00     +1 when negative
    sta_zp(TMP0);                        // 82B9  STA $00
    tya();                               // 82BB  TYA
    and_imm(0x02);                       // 82BC  AND #$02
    BNE(L_82CA);                         // 82BE  BNE $82CA    3, 2: along X
    lda_zpx(OBJ_Y);                      // 82C0  LDA $C2,X    1, 0: along Y
    clc();                               // 82C2  CLC
    adc_zp(TMP0);                        // 82C3  ADC $00
    sta_zp(SPRITE_Y);                    // 82C5  STA $28
    JMP_LOCAL(L_82D1);                   // 82C7  JMP $82D1
L_82CA:
    lda_zpx(OBJ_X);                      // 82CA  LDA $BA,X
    clc();                               // 82CC  CLC
    adc_zp(TMP0);                        // 82CD  ADC $00
    sta_zp(SPRITE_X);                    // 82CF  STA $27
L_82D1:
    lda_absy(CROSS_PIECE_ATTR);          // 82D1  LDA $82F4,Y
    sta_zp(SPRITE_ATTR);                 // 82D4  STA $29
    lda_absy(CROSS_PIECE_FRAME);         // 82D6  LDA $82EC,Y
    sta_zp(TMP0);                        // 82D9  STA $00
    tya();                               // 82DB  TYA
    pha();                               // 82DC  PHA
    lda_imm(0x00);                       // 82DD  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 82DF  STA $33
    lda_zp(TMP0);                        // 82E1  LDA $00
    JSR_ADDR(0x8C8E);                    // 82E3  JSR $8C8E
    pla();                               // 82E6  PLA
    tay();                               // 82E7  TAY
    dey();                               // 82E8  DEY
    BPL_BACK_ENTRY(entry <= 0x82A2, L_82A2, 0x82A2);  // 82E9  BPL $82A2
    RTS();                               // 82EB  RTS
}

void func_828B_b14() { ENTER(func_828B_b14); body_828B(0x828B); }
void func_82A2_b14() { ENTER(func_82A2_b14); body_828B(0x82A2); }
void func_82D1_b14() { ENTER(func_82D1_b14); body_828B(0x82D1); }

// ---------------------------------------------------------------------------
// $8BD2 behaviour_dispatch: nothing while a portrait or tile set is loaded,
// for a free or dormant slot (type $2C excepted) or on blink frames; else
// the sprite anchor and palette, the priority mask and the type's routine.
// ---------------------------------------------------------------------------
void func_8BD2_b14() {
    ENTER(func_8BD2_b14);
    lda_abs(TILE_SET);                   // 8BD2  LDA $03C7
    BMI(L_8BD8);                         // 8BD5  BMI $8BD8
    RTS();                               // 8BD7  RTS
L_8BD8:
    ldx_abs(CUR_SLOT);                   // 8BD8  LDX $0378
    lda_absx(OBJ_TYPE);                  // 8BDB  LDA $02CC,X
    BPL(L_8BE1);                         // 8BDE  BPL $8BE1
    RTS();                               // 8BE0  RTS
L_8BE1:
    cmp_imm(0x2C);                       // 8BE1  CMP #$2C
    BEQ(L_8BEE);                         // 8BE3  BEQ $8BEE
    JSR_ADDR(0xA8C8);                    // 8BE5  JSR $A8C8    obj_skip_test
    BEQ(L_8BEB);                         // 8BE8  BEQ $8BEB
    RTS();                               // 8BEA  RTS
L_8BEB:
    ldx_abs(CUR_SLOT);                   // 8BEB  LDX $0378
L_8BEE:
    lda_absx(OBJ_HURT_TIMER);            // 8BEE  LDA $034C,X
    and_imm(0x02);                       // 8BF1  AND #$02
    BEQ(L_8BF6);                         // 8BF3  BEQ $8BF6
    RTS();                               // 8BF5  RTS
L_8BF6:
    lda_zpx(OBJ_X);                      // 8BF6  LDA $BA,X
    sta_zp(SPRITE_X);                    // 8BF8  STA $27
    lda_zpx(OBJ_Y);                      // 8BFA  LDA $C2,X
    sta_zp(SPRITE_Y);                    // 8BFC  STA $28
    lda_absx(OBJ_ATTR);                  // 8BFE  LDA $032C,X
    sta_zp(SPRITE_ATTR_ADD);             // 8C01  STA $33
    JSR_ADDR(0x8C1A);                    // 8C03  JSR $8C1A
    ldx_abs(CUR_SLOT);                   // 8C06  LDX $0378
    ldy_absx(OBJ_TYPE);                  // 8C09  LDY $02CC,X
    tya();                               // 8C0C  TYA
    asl_acc();                           // 8C0D  ASL A
    tay();                               // 8C0E  TAY
    lda_absy(TYPE_BEHAVIOUR_TABLE + 1);  // 8C0F  LDA $8088,Y
    pha();                               // 8C12  PHA
    lda_absy(TYPE_BEHAVIOUR_TABLE);      // 8C13  LDA $8087,Y
    pha();                               // 8C16  PHA
    RTS_TABLE();                         // 8C17  RTS
}

// ---------------------------------------------------------------------------
// $8C1A obj_priority_probe: the terrain attribute under x+4 and x+$0C at
// the object's top row; 4, 9 or $0D put that half behind the background.
// Facing right swaps a single half.
// ---------------------------------------------------------------------------
static void body_8C1A(uint16_t entry) {
    switch (entry) {
    case 0x8C42: goto L_8C42;
    case 0x8C7F: goto L_8C7F;
    default: break;
    }
    ldx_abs(CUR_SLOT);                   // 8C1A  LDX $0378
    lda_imm(0x00);                       // 8C1D  LDA #$00
    sta_zp(PRIORITY_BITS);               // 8C1F  STA $B8
    lda_zpx(OBJ_Y);                      // 8C21  LDA $C2,X
    sta_zp(PROBE_Y);                     // 8C23  STA $B6
    lda_zpx(OBJ_X);                      // 8C25  LDA $BA,X
    clc();                               // 8C27  CLC
    adc_imm(0x04);                       // 8C28  ADC #$04
    sta_zp(PROBE_X);                     // 8C2A  STA $B5
    JSR(func_E86C);                      // 8C2C  JSR $E86C    probe_index
    JSR(func_E8C3);                      // 8C2F  JSR $E8C3    probe_attr
    cmp_imm(0x04);                       // 8C32  CMP #$04
    BEQ(L_8C3E);                         // 8C34  BEQ $8C3E
    cmp_imm(0x0D);                       // 8C36  CMP #$0D
    BEQ(L_8C3E);                         // 8C38  BEQ $8C3E
    cmp_imm(0x09);                       // 8C3A  CMP #$09
    BNE(L_8C44);                         // 8C3C  BNE $8C44
L_8C3E:
    lda_zp(PRIORITY_BITS);               // 8C3E  LDA $B8
    ora_imm(0x01);                       // 8C40  ORA #$01
L_8C42:
    sta_zp(PRIORITY_BITS);               // 8C42  STA $B8
L_8C44:
    ldx_abs(CUR_SLOT);                   // 8C44  LDX $0378
    lda_zpx(OBJ_X);                      // 8C47  LDA $BA,X
    clc();                               // 8C49  CLC
    adc_imm(0x0C);                       // 8C4A  ADC #$0C
    sta_zp(PROBE_X);                     // 8C4C  STA $B5
    JSR(func_E86C);                      // 8C4E  JSR $E86C
    JSR(func_E8C3);                      // 8C51  JSR $E8C3
    cmp_imm(0x04);                       // 8C54  CMP #$04
    BEQ(L_8C60);                         // 8C56  BEQ $8C60
    cmp_imm(0x0D);                       // 8C58  CMP #$0D
    BEQ(L_8C60);                         // 8C5A  BEQ $8C60
    cmp_imm(0x09);                       // 8C5C  CMP #$09
    BNE(L_8C66);                         // 8C5E  BNE $8C66
L_8C60:
    lda_zp(PRIORITY_BITS);               // 8C60  LDA $B8
    ora_imm(0x02);                       // 8C62  ORA #$02
    sta_zp(PRIORITY_BITS);               // 8C64  STA $B8
L_8C66:
    ldx_abs(CUR_SLOT);                   // 8C66  LDX $0378
    ldy_zp(PRIORITY_BITS);               // 8C69  LDY $B8
    lda_absx(OBJ_FLAGS);                 // 8C6B  LDA $02DC,X
    lsr_acc();                           // 8C6E  LSR A        carry = facing right
    tya();                               // 8C6F  TYA
    BCC(L_8C7F);                         // 8C70  BCC $8C7F
    cpy_imm(0x01);                       // 8C72  CPY #$01
    BEQ(L_8C7A);                         // 8C74  BEQ $8C7A
    cpy_imm(0x02);                       // 8C76  CPY #$02
    BNE(L_8C7F);                         // 8C78  BNE $8C7F
L_8C7A:
    eor_imm(0x03);                       // 8C7A  EOR #$03
    JMP_LOCAL(L_8C7F);                   // 8C7C  JMP $8C7F
L_8C7F:
    sta_zp(SPRITE_BEHIND_MASK);          // 8C7F  STA $26
    RTS();                               // 8C81  RTS
}

void func_8C1A_b14() { ENTER(func_8C1A_b14); body_8C1A(0x8C1A); }
void func_8C42_b14() { ENTER(func_8C42_b14); body_8C1A(0x8C42); }
void func_8C7F_b14() { ENTER(func_8C7F_b14); body_8C1A(0x8C7F); }

// $8C82 obj_facing_attr: sprite_attr by the facing bit; Y = that bit.
void func_8C82_b14() {
    ENTER(func_8C82_b14);
    lda_absx(OBJ_FLAGS);                 // 8C82  LDA $02DC,X
    and_imm(0x01);                       // 8C85  AND #$01
    tay();                               // 8C87  TAY
    lda_absy(FACING_ATTR_TABLE);         // 8C88  LDA $8C18,Y
    sta_zp(SPRITE_ATTR);                 // 8C8B  STA $29
    RTS();                               // 8C8D  RTS
}

// $8C8E draw_object: metasprite A + the type's first metasprite.
void func_8C8E_b14() {
    ENTER(func_8C8E_b14);
    ldy_absx(OBJ_TYPE);                  // 8C8E  LDY $02CC,X
    clc();                               // 8C91  CLC
    adc_absy(OBJ_SPRITE_BASE);           // 8C92  ADC $8C9F,Y
    JMP(func_F057);                      // 8C95  JMP $F057
}

// $8C98 draw_nothing.
void func_8C98_b14() {
    ENTER(func_8C98_b14);
    lda_imm(0x00);                       // 8C98  LDA #$00
    sta_zp(SPRITE_ATTR_ADD);             // 8C9A  STA $33
    sta_zp(SPRITE_BEHIND_MASK);          // 8C9C  STA $26
    RTS();                               // 8C9E  RTS
}

// $8D04 free_slot_now; $8D09 its return.
static void body_8D04(uint16_t entry) {
    if (entry == 0x8D09) goto L_8D09;
    lda_imm(0xFF);                       // 8D04  LDA #$FF
    sta_absx(OBJ_TYPE);                  // 8D06  STA $02CC,X
L_8D09:
    RTS();                               // 8D09  RTS
}

void func_8D04_b14() { ENTER(func_8D04_b14); body_8D04(0x8D04); }
void func_8D09_b14() { ENTER(func_8D09_b14); body_8D04(0x8D09); }
