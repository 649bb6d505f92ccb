// Self-timed motion-script executors: the pacing walk, the floating
// chaser, the hover beside the player, pause and rush, rise and fall.
// None reads the script or steps the script timer.
//
// Bank-14 table: follow_offset_table $9851 (x offset of the hover point
// from player_x, by the player's facing).
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t FOLLOW_OFFSET_TABLE = 0x9851;
}  // namespace

// $9538 pacing walk: 64 ramp frames, 64 frames at 2 px, 64 ramp frames.
void func_9538_b14() {
    ENTER(func_9538_b14);
    JSR_ADDR(0xA885);                    // 9538  JSR $A885    obj_init_test
    BNE(L_9548);                         // 953B  BNE $9548
    lda_imm(0x00);                       // 953D  LDA #$00
    sta_absx(OBJ_TIMER1);                // 953F  STA $02EC,X
    sta_absx(OBJ_STATE);                 // 9542  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9545  JSR $A894    obj_init_set
L_9548:
    lda_absx(OBJ_STATE);                 // 9548  LDA $02E4,X
    cmp_imm(0x02);                       // 954B  CMP #$02
    BNE(L_9562);                         // 954D  BNE $9562
    JSR_ADDR(0x9593);                    // 954F  JSR $9593    ramp step
    lda_absx(OBJ_TIMER1);                // 9552  LDA $02EC,X
    cmp_imm(0x80);                       // 9555  CMP #$80
    BCC(L_9561);                         // 9557  BCC $9561
    lda_imm(0x00);                       // 9559  LDA #$00
    sta_absx(OBJ_STATE);                 // 955B  STA $02E4,X
    sta_absx(OBJ_TIMER1);                // 955E  STA $02EC,X
L_9561:
    RTS();                               // 9561  RTS
L_9562:
    cmp_imm(0x01);                       // 9562  CMP #$01
    BNE(L_957A);                         // 9564  BNE $957A
    lda_imm(0x00);                       // 9566  LDA #$00
    sta_abs(MOVE_SPEED);                 // 9568  STA $0374
    lda_imm(0x02);                       // 956B  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // 956D  STA $0375
    JSR_ADDR(0x8419);                    // 9570  JSR $8419    move x, turn at walls
    dec_absx(OBJ_TIMER1);                // 9573  DEC $02EC,X
    BNE(L_958C);                         // 9576  BNE $958C
    BEQ(L_9584);                         // 9578  BEQ $9584
L_957A:
    JSR_ADDR(0x9593);                    // 957A  JSR $9593
    lda_absx(OBJ_TIMER1);                // 957D  LDA $02EC,X
    cmp_imm(0x40);                       // 9580  CMP #$40
    BCC(L_958C);                         // 9582  BCC $958C
L_9584:
    inc_absx(OBJ_STATE);                 // 9584  INC $02E4,X
    lda_imm(0x40);                       // 9587  LDA #$40
    sta_absx(OBJ_TIMER1);                // 9589  STA $02EC,X
L_958C:
    RTS();                               // 958C  RTS
}

// $9632 floating chaser: floats up and down; drifts until within $20 px
// of the player's height, then walks at him and ramps once close.
void func_9632_b14() {
    ENTER(func_9632_b14);
    JSR_ADDR(0xA885);                    // 9632  JSR $A885
    BNE(L_9644);                         // 9635  BNE $9644
    lda_imm(0x20);                       // 9637  LDA #$20
    sta_absx(OBJ_TIMER2);                // 9639  STA $02F4,X
    lda_imm(0x00);                       // 963C  LDA #$00
    sta_absx(OBJ_STATE);                 // 963E  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9641  JSR $A894
L_9644:
    lda_absx(OBJ_STATE);                 // 9644  LDA $02E4,X
    and_imm(0x03);                       // 9647  AND #$03
    sta_absx(OBJ_STATE);                 // 9649  STA $02E4,X
    lda_absx(OBJ_TIMER2);                // 964C  LDA $02F4,X
    ldy_imm(0x04);                       // 964F  LDY #$04
    JSR_ADDR(0x83E1);                    // 9651  JSR $83E1    triangle
    ldy_imm(0x05);                       // 9654  LDY #$05
    JSR_ADDR(0x83D1);                    // 9656  JSR $83D1
    lda_abs(MOVE_SPEED_Y + 1);           // 9659  LDA $0377
    and_imm(0x01);                       // 965C  AND #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 965E  STA $0377
    JSR_ADDR(0x85C4);                    // 9661  JSR $85C4    move y against walls
    inc_absx(OBJ_TIMER2);                // 9664  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9667  LDA $02F4,X
    and_imm(0x1F);                       // 966A  AND #$1F
    BNE(L_9671);                         // 966C  BNE $9671
    JSR_ADDR(0x8410);                    // 966E  JSR $8410    flip vertical
L_9671:
    lda_absx(OBJ_STATE);                 // 9671  LDA $02E4,X
    BNE(L_9693);                         // 9674  BNE $9693
    lda_imm(0xC0);                       // 9676  LDA #$C0
    sta_abs(MOVE_SPEED);                 // 9678  STA $0374
    lda_imm(0x00);                       // 967B  LDA #$00
    sta_abs(MOVE_SPEED + 1);             // 967D  STA $0375
    JSR_ADDR(0x8419);                    // 9680  JSR $8419
    JSR_ADDR(0x831B);                    // 9683  JSR $831B    |obj_y - player_y|
    cmp_imm(0x20);                       // 9686  CMP #$20
    BCS(L_9692);                         // 9688  BCS $9692
    inc_absx(OBJ_STATE);                 // 968A  INC $02E4,X
    lda_imm(0x00);                       // 968D  LDA #$00
    sta_absx(OBJ_TIMER1);                // 968F  STA $02EC,X
L_9692:
    RTS();                               // 9692  RTS
L_9693:
    JSR_ADDR(0x831B);                    // 9693  JSR $831B
    cmp_imm(0x20);                       // 9696  CMP #$20
    BCC(L_96A0);                         // 9698  BCC $96A0
    lda_imm(0x00);                       // 969A  LDA #$00
    sta_absx(OBJ_STATE);                 // 969C  STA $02E4,X
    RTS();                               // 969F  RTS
L_96A0:
    lda_absx(OBJ_STATE);                 // 96A0  LDA $02E4,X
    cmp_imm(0x01);                       // 96A3  CMP #$01
    BNE(L_96C4);                         // 96A5  BNE $96C4
    lda_imm(0x00);                       // 96A7  LDA #$00
    sta_abs(MOVE_SPEED);                 // 96A9  STA $0374
    lda_imm(0x02);                       // 96AC  LDA #$02
    sta_abs(MOVE_SPEED + 1);             // 96AE  STA $0375
    JSR_ADDR(0x8419);                    // 96B1  JSR $8419
    JSR_ADDR(0x82F8);                    // 96B4  JSR $82F8    gap to the player
    cmp_imm(0x30);                       // 96B7  CMP #$30
    BCS(L_96C3);                         // 96B9  BCS $96C3
    inc_absx(OBJ_STATE);                 // 96BB  INC $02E4,X
    lda_imm(0x40);                       // 96BE  LDA #$40
    sta_absx(OBJ_TIMER1);                // 96C0  STA $02EC,X
L_96C3:
    RTS();                               // 96C3  RTS
L_96C4:
    cmp_imm(0x02);                       // 96C4  CMP #$02
    BNE(L_96D6);                         // 96C6  BNE $96D6
    JSR_ADDR(0x9593);                    // 96C8  JSR $9593    ramp step
    lda_absx(OBJ_TIMER1);                // 96CB  LDA $02EC,X
    cmp_imm(0x40);                       // 96CE  CMP #$40
    BCC_BACK(L_96C3);                    // 96D0  BCC $96C3
    inc_absx(OBJ_STATE);                 // 96D2  INC $02E4,X
    RTS();                               // 96D5  RTS
L_96D6:
    JSR_ADDR(0x9593);                    // 96D6  JSR $9593
    lda_absx(OBJ_TIMER1);                // 96D9  LDA $02EC,X
    cmp_imm(0x40);                       // 96DC  CMP #$40
    BCC_BACK(L_96C3);                    // 96DE  BCC $96C3
    lda_imm(0x01);                       // 96E0  LDA #$01
    sta_absx(OBJ_STATE);                 // 96E2  STA $02E4,X
    lsr_acc();                           // 96E5  LSR A        A = 0 (C stays set)
    sta_absx(OBJ_TIMER1);                // 96E6  STA $02EC,X
    RTS();                               // 96E9  RTS
}

// $97AE hover beside the player: floats while it steers toward a point
// beside him (by his facing) and $18 px above him; the facing it shows is
// always toward him. $9801, $9802 and $9820 enter its steering.
static void body_97AE(uint16_t entry) {
    switch (entry) {
    case 0x9801: goto L_9801;
    case 0x9802: goto L_9802;
    case 0x9820: goto L_9820;
    default: break;
    }
    JSR_ADDR(0xA885);                    // 97AE  JSR $A885
    BNE(L_97BE);                         // 97B1  BNE $97BE
    lda_imm(0x00);                       // 97B3  LDA #$00
    sta_absx(OBJ_TIMER2);                // 97B5  STA $02F4,X
    sta_absx(OBJ_STATE);                 // 97B8  STA $02E4,X
    JSR_ADDR(0xA894);                    // 97BB  JSR $A894
L_97BE:
    JSR_ADDR(0x867B);                    // 97BE  JSR $867B    face the player
    lda_absx(OBJ_TIMER2);                // 97C1  LDA $02F4,X
    ldy_imm(0x04);                       // 97C4  LDY #$04
    JSR_ADDR(0x83E1);                    // 97C6  JSR $83E1
    ldy_imm(0x05);                       // 97C9  LDY #$05
    JSR_ADDR(0x83D1);                    // 97CB  JSR $83D1
    lda_abs(MOVE_SPEED_Y + 1);           // 97CE  LDA $0377
    and_imm(0x01);                       // 97D1  AND #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 97D3  STA $0377
    JSR_ADDR(0x85C4);                    // 97D6  JSR $85C4
    inc_absx(OBJ_TIMER2);                // 97D9  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 97DC  LDA $02F4,X
    and_imm(0x1F);                       // 97DF  AND #$1F
    BNE(L_97E6);                         // 97E1  BNE $97E6
    JSR_ADDR(0x8410);                    // 97E3  JSR $8410
L_97E6:
    // The facing, the target and the test are laid out to reach the
    // steering entries at $9801, $9802 and $9820 (two operands written in
    // their absolute form, and the equal case jumping to the vertical step).
    ldy_imm(0x00);                       // 97E6  LDY #$00
    lda_zp(PLAYER_STATE);                // 97E8  LDA $A4
    and_imm(0x40);                       // 97EA  AND #$40
    BEQ(L_97EF);                         // 97EC  BEQ $97EF
    iny();                               // 97EE  INY
L_97EF:
    clc();                               // 97EF  CLC
    lda_abs(PLAYER_X);                   // 97F0  LDA $009E
    adc_absy(FOLLOW_OFFSET_TABLE);       // 97F3  ADC $9851,Y
    sec();                               // 97F6  SEC
    sbc_absx(OBJ_X);                     // 97F7  SBC $00BA,X
    BNE(L_97FF);                         // 97FA  BNE $97FF
    JMP_LOCAL(L_9820);                   // 97FC  JMP $9820
L_97FF:
    lda_imm(0x00);                       // 97FF  LDA #$00
L_9801:
    rol_acc();                           // 9801  ROL A          the carry: 1 = toward larger x
L_9802:
    sta_zp(TMP0);                        // 9802  STA $00
    lda_absx(OBJ_FLAGS);                 // 9804  LDA $02DC,X
    pha();                               // 9807  PHA
    and_imm(0xFE);                       // 9808  AND #$FE
    ora_zp(TMP0);                        // 980A  ORA $00
    sta_absx(OBJ_FLAGS);                 // 980C  STA $02DC,X
    lda_imm(0x00);                       // 980F  LDA #$00
    sta_abs(MOVE_SPEED);                 // 9811  STA $0374
    lda_imm(0x01);                       // 9814  LDA #$01
    sta_abs(MOVE_SPEED + 1);             // 9816  STA $0375
    JSR_ADDR(0x8494);                    // 9819  JSR $8494    move x against walls
    pla();                               // 981C  PLA
    sta_absx(OBJ_FLAGS);                 // 981D  STA $02DC,X
L_9820:
    lda_zp(PLAYER_Y);                    // 9820  LDA $A1
    sec();                               // 9822  SEC
    sbc_imm(0x18);                       // 9823  SBC #$18
    sec();                               // 9825  SEC
    sbc_zpx(OBJ_Y);                      // 9826  SBC $C2,X
    BEQ(L_9850);                         // 9828  BEQ $9850
    tay();                               // 982A  TAY
    lda_imm(0x00);                       // 982B  LDA #$00
    ror_acc();                           // 982D  ROR A          the carry: $80 = down
    sta_zp(TMP0);                        // 982E  STA $00
    cpy_imm(0x20);                       // 9830  CPY #$20
    BCC(L_9850);                         // 9832  BCC $9850
    lda_absx(OBJ_FLAGS);                 // 9834  LDA $02DC,X
    pha();                               // 9837  PHA
    and_imm(0x7F);                       // 9838  AND #$7F
    ora_zp(TMP0);                        // 983A  ORA $00
    sta_absx(OBJ_FLAGS);                 // 983C  STA $02DC,X
    lda_imm(0x00);                       // 983F  LDA #$00
    sta_abs(MOVE_SPEED_Y);               // 9841  STA $0376
    lda_imm(0x01);                       // 9844  LDA #$01
    sta_abs(MOVE_SPEED_Y + 1);           // 9846  STA $0377
    JSR_ADDR(0x85C4);                    // 9849  JSR $85C4
    pla();                               // 984C  PLA
    sta_absx(OBJ_FLAGS);                 // 984D  STA $02DC,X
L_9850:
    RTS();                               // 9850  RTS
    // table $9851: 2 bytes (FOLLOW_OFFSET_TABLE)
}

void func_97AE_b14() { ENTER(func_97AE_b14); body_97AE(0x97AE); }
void func_9801_b14() { ENTER(func_9801_b14); body_97AE(0x9801); }
void func_9802_b14() { ENTER(func_9802_b14); body_97AE(0x9802); }
void func_9820_b14() { ENTER(func_9820_b14); body_97AE(0x9820); }

// $9B83 rise and fall: faces the player $1E frames, rises while walking
// (4 px a frame once a curve period is done), descends in $9C0E, then
// continues in $9B45. $9BC4 enters the rise at its store of the flags.
static void body_9B83(uint16_t entry) {
    switch (entry) {
    case 0x9BC4: goto L_9BC4;
    default: break;
    }
    JSR_ADDR(0xA885);                    // 9B83  JSR $A885
    BNE(L_9B9A);                         // 9B86  BNE $9B9A
    lda_imm(0x03);                       // 9B88  LDA #$03
    sta_absx(OBJ_SIZE);                  // 9B8A  STA $0304,X
    lda_imm(0x1E);                       // 9B8D  LDA #$1E
    sta_absx(OBJ_TIMER1);                // 9B8F  STA $02EC,X
    lda_imm(0x00);                       // 9B92  LDA #$00
    sta_absx(OBJ_STATE);                 // 9B94  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9B97  JSR $A894
L_9B9A:
    lda_absx(OBJ_STATE);                 // 9B9A  LDA $02E4,X
    BNE(L_9BB3);                         // 9B9D  BNE $9BB3
    JSR_ADDR(0x867B);                    // 9B9F  JSR $867B
    dec_absx(OBJ_TIMER1);                // 9BA2  DEC $02EC,X
    BNE(L_9BB2);                         // 9BA5  BNE $9BB2
    inc_absx(OBJ_STATE);                 // 9BA7  INC $02E4,X
    lda_imm(0x00);                       // 9BAA  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9BAC  STA $02EC,X
    sta_absx(OBJ_TIMER2);                // 9BAF  STA $02F4,X
L_9BB2:
    RTS();                               // 9BB2  RTS
L_9BB3:
    cmp_imm(0x02);                       // 9BB3  CMP #$02
    BEQ_OUT(0x9C0E);                     // 9BB5  BEQ $9C0E    descend
    BCC(L_9BBC);                         // 9BB7  BCC $9BBC
    JMP_ADDR(0x9B45);                    // 9BB9  JMP $9B45    states 3 and up
L_9BBC:
    JSR_ADDR(0x9C43);                    // 9BBC  JSR $9C43    walk at 1 px, turn at walls
    lda_absx(OBJ_FLAGS);                 // 9BBF  LDA $02DC,X
    and_imm(0x7F);                       // 9BC2  AND #$7F
L_9BC4:
    sta_absx(OBJ_FLAGS);                 // 9BC4  STA $02DC,X
    lda_zpx(OBJ_Y);                      // 9BC7  LDA $C2,X
    cmp_imm(0x30);                       // 9BC9  CMP #$30
    BCC(L_9BFD);                         // 9BCB  BCC $9BFD
    lda_absx(OBJ_TIMER2);                // 9BCD  LDA $02F4,X
    BPL(L_9BDE);                         // 9BD0  BPL $9BDE
    lda_imm(0x00);                       // 9BD2  LDA #$00
    sta_abs(MOVE_SPEED_Y);               // 9BD4  STA $0376
    lda_imm(0x04);                       // 9BD7  LDA #$04
    sta_abs(MOVE_SPEED_Y + 1);           // 9BD9  STA $0377
    BNE(L_9BE8);                         // 9BDC  BNE $9BE8
L_9BDE:
    ldy_imm(0x03);                       // 9BDE  LDY #$03
    JSR_ADDR(0x83E1);                    // 9BE0  JSR $83E1
    ldy_imm(0x05);                       // 9BE3  LDY #$05
    JSR_ADDR(0x83D1);                    // 9BE5  JSR $83D1
L_9BE8:
    JSR_ADDR(0x85C4);                    // 9BE8  JSR $85C4    move y against walls
    BCS(L_9BFC);                         // 9BEB  BCS $9BFC
    inc_absx(OBJ_TIMER2);                // 9BED  INC $02F4,X
    lda_absx(OBJ_TIMER2);                // 9BF0  LDA $02F4,X
    and_imm(0x1F);                       // 9BF3  AND #$1F
    BNE(L_9BFC);                         // 9BF5  BNE $9BFC
    lda_imm(0xFF);                       // 9BF7  LDA #$FF
    sta_absx(OBJ_TIMER2);                // 9BF9  STA $02F4,X
L_9BFC:
    RTS();                               // 9BFC  RTS
L_9BFD:
    lda_imm(0x00);                       // 9BFD  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9BFF  STA $02EC,X
    lda_imm(0xFF);                       // 9C02  LDA #$FF
    sta_absx(OBJ_TIMER2);                // 9C04  STA $02F4,X
    inc_absx(OBJ_STATE);                 // 9C07  INC $02E4,X
    JMP_ADDR(0x867B);                    // 9C0A  JMP $867B
}

void func_9B83_b14() { ENTER(func_9B83_b14); body_9B83(0x9B83); }
void func_9BC4_b14() { ENTER(func_9BC4_b14); body_9B83(0x9BC4); }

// $9C89 pause and rush: 20 frames still, then a rush whose speed follows
// the curve of obj_timer1, turned toward the player every frame.
void func_9C89_b14() {
    ENTER(func_9C89_b14);
    JSR_ADDR(0xA885);                    // 9C89  JSR $A885
    BNE(L_9C9E);                         // 9C8C  BNE $9C9E
    lda_imm(0x02);                       // 9C8E  LDA #$02
    sta_absx(OBJ_SIZE);                  // 9C90  STA $0304,X
    lda_imm(0x00);                       // 9C93  LDA #$00
    sta_absx(OBJ_TIMER1);                // 9C95  STA $02EC,X
    sta_absx(OBJ_STATE);                 // 9C98  STA $02E4,X
    JSR_ADDR(0xA894);                    // 9C9B  JSR $A894
L_9C9E:
    lda_absx(OBJ_STATE);                 // 9C9E  LDA $02E4,X
    lsr_acc();                           // 9CA1  LSR A
    BCS(L_9CB4);                         // 9CA2  BCS $9CB4
    inc_absx(OBJ_TIMER1);                // 9CA4  INC $02EC,X
    lda_absx(OBJ_TIMER1);                // 9CA7  LDA $02EC,X
    cmp_imm(0x14);                       // 9CAA  CMP #$14
    BCC(L_9CCE);                         // 9CAC  BCC $9CCE
    inc_absx(OBJ_STATE);                 // 9CAE  INC $02E4,X
    JMP_ADDR(0x867B);                    // 9CB1  JMP $867B
L_9CB4:
    lda_absx(OBJ_TIMER1);                // 9CB4  LDA $02EC,X
    ldy_imm(0x02);                       // 9CB7  LDY #$02
    JSR_ADDR(0x83E1);                    // 9CB9  JSR $83E1
    ldy_imm(0x02);                       // 9CBC  LDY #$02
    JSR_ADDR(0x83C1);                    // 9CBE  JSR $83C1
    JSR_ADDR(0x8494);                    // 9CC1  JSR $8494    move x against walls
    inc_absx(OBJ_TIMER1);                // 9CC4  INC $02EC,X
    and_imm(0x7F);                       // 9CC7  AND #$7F
    BNE(L_9CCE);                         // 9CC9  BNE $9CCE
    JMP_ADDR(0x867B);                    // 9CCB  JMP $867B
L_9CCE:
    RTS();                               // 9CCE  RTS
}
