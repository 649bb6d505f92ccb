// Motion-script executors that take their speeds from the script: the two
// walks, stand, wait, fly, jump, bounce and the vertical move. On the first
// frame (obj_flags bit 6 clear) script_ptr stands just past the start
// command; the executor reads its parameter bytes there and advances over
// them, then runs its per-frame part in the same frame. The script timer
// step ($A6AF) ends the timed commands; the jump ends on landing.
//
// obj_work as used here: $031C/$030C x speed fraction/pixels, $0324/$0314
// y speed fraction/pixels. Bank-14 curve tables by kind (obj_timer3):
// jump start step $AA72, curve index $AA77, shift $AA7C, fall cap $AA81;
// bounce curve index $AAF2, shift $AAF6; curve masks $83F7.
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t X_SPEED_PIX = OBJ_WORK;             // $030C
constexpr uint16_t Y_SPEED_PIX = OBJ_WORK + 0x08;      // $0314
constexpr uint16_t X_SPEED_FRAC = OBJ_WORK + 0x10;     // $031C
constexpr uint16_t Y_SPEED_FRAC = OBJ_WORK + 0x18;     // $0324
constexpr uint16_t CURVE_MASK_TABLE = 0x83F7;
constexpr uint16_t JUMP_START_TABLE = 0xAA72;
constexpr uint16_t JUMP_CURVE_TABLE = 0xAA77;
constexpr uint16_t JUMP_SHIFT_TABLE = 0xAA7C;
constexpr uint16_t JUMP_CAP_TABLE = 0xAA81;
constexpr uint16_t BOUNCE_CURVE_TABLE = 0xAAF2;
constexpr uint16_t BOUNCE_SHIFT_TABLE = 0xAAF6;
}  // namespace

// $A8D7 walk ignoring edges (sets obj_flags bit 1) and $A8FC walk falling
// off edges (clears it); both then run the walking step at $A91E: the
// ground probe and fall, the move at (obj_timer1, obj_timer2) against
// walls, and the script timer step. The entries inside the set-up of $A8FC
// and inside the walking step are routines of their own elsewhere.
static void body_A8D7(uint16_t entry) {
    if (entry == 0xA8FC) goto L_A8FC;
    JSR_ADDR(0xA885);                    // A8D7  JSR $A885    obj_init_test
    BNE(L_A91E);                         // A8DA  BNE $A91E
    ldy_imm(0x00);                       // A8DC  LDY #$00
    lda_indy(SCRIPT_PTR);                // A8DE  LDA ($CA),Y
    sta_absx(OBJ_TIMER1);                // A8E0  STA $02EC,X
    iny();                               // A8E3  INY
    lda_indy(SCRIPT_PTR);                // A8E4  LDA ($CA),Y
    sta_absx(OBJ_TIMER2);                // A8E6  STA $02F4,X
    lda_imm(0x02);                       // A8E9  LDA #$02
    JSR_ADDR(0xA879);                    // A8EB  JSR $A879    script_advance
    JSR_ADDR(0xA894);                    // A8EE  JSR $A894    obj_init_set
    lda_absx(OBJ_FLAGS);                 // A8F1  LDA $02DC,X
    ora_imm(0x02);                       // A8F4  ORA #$02
    sta_absx(OBJ_FLAGS);                 // A8F6  STA $02DC,X
    JMP_LOCAL(L_A91E);                   // A8F9  JMP $A91E
L_A8FC:
    JSR_ADDR(0xA885);                    // A8FC  JSR $A885
    BNE(L_A91E);                         // A8FF  BNE $A91E
    ldy_imm(0x00);                       // A901  LDY #$00
    lda_indy(SCRIPT_PTR);                // A903  LDA ($CA),Y
    sta_absx(OBJ_TIMER1);                // A905  STA $02EC,X
    iny();                               // A908  INY
    lda_indy(SCRIPT_PTR);                // A909  LDA ($CA),Y
    sta_absx(OBJ_TIMER2);                // A90B  STA $02F4,X
    lda_imm(0x02);                       // A90E  LDA #$02
    JSR_ADDR(0xA879);                    // A910  JSR $A879
    JSR_ADDR(0xA894);                    // A913  JSR $A894
    lda_absx(OBJ_FLAGS);                 // A916  LDA $02DC,X
    and_imm(0xFD);                       // A919  AND #$FD
    sta_absx(OBJ_FLAGS);                 // A91B  STA $02DC,X
L_A91E:
    JSR_ADDR(0x861F);                    // A91E  JSR $861F    ground check
    BCC(L_A92E);                         // A921  BCC $A92E
    JSR_ADDR(0x864A);                    // A923  JSR $864A    fall step
    lda_absx(OBJ_FLAGS);                 // A926  LDA $02DC,X
    and_imm(0x02);                       // A929  AND #$02
    BEQ(L_A92E);                         // A92B  BEQ $A92E
    RTS();                               // A92D  RTS
L_A92E:
    lda_absx(OBJ_TIMER1);                // A92E  LDA $02EC,X
    sta_abs(MOVE_SPEED);                 // A931  STA $0374
    lda_absx(OBJ_TIMER2);                // A934  LDA $02F4,X
    sta_abs(MOVE_SPEED + 1);             // A937  STA $0375
    JSR_ADDR(0x8494);                    // A93A  JSR $8494    move x against walls
    JSR_ADDR(0xA6AF);                    // A93D  JSR $A6AF    script timer step
    RTS();                               // A940  RTS
}

void func_A8D7_b14() { ENTER(func_A8D7_b14); body_A8D7(0xA8D7); }
void func_A8FC_b14() { ENTER(func_A8FC_b14); body_A8D7(0xA8FC); }

// $A978 stand: gravity only, until the script timer runs out.
void func_A978_b14() {
    ENTER(func_A978_b14);
    JSR_ADDR(0xA885);                    // A978  JSR $A885
    BNE(L_A980);                         // A97B  BNE $A980
    JSR_ADDR(0xA894);                    // A97D  JSR $A894
L_A980:
    JSR_ADDR(0x861F);                    // A980  JSR $861F
    BCC(L_A988);                         // A983  BCC $A988
    JSR_ADDR(0x864A);                    // A985  JSR $864A
L_A988:
    JMP_ADDR(0xA6AF);                    // A988  JMP $A6AF
}

// $A98B wait: only the script timer. The RTS after it, $A996, is a routine
// of its own.
void func_A98B_b14() {
    ENTER(func_A98B_b14);
    JSR_ADDR(0xA885);                    // A98B  JSR $A885
    BNE(L_A993);                         // A98E  BNE $A993
    JSR_ADDR(0xA894);                    // A990  JSR $A894
L_A993:
    JMP_ADDR(0xA6AF);                    // A993  JMP $A6AF
}

// $A997 fly: x and y speeds from the script, turning at the screen edges.
void func_A997_b14() {
    ENTER(func_A997_b14);
    JSR_ADDR(0xA885);                    // A997  JSR $A885
    BNE(L_A9BD);                         // A99A  BNE $A9BD
    ldy_imm(0x00);                       // A99C  LDY #$00
    lda_indy(SCRIPT_PTR);                // A99E  LDA ($CA),Y
    sta_absx(X_SPEED_FRAC);              // A9A0  STA $031C,X
    iny();                               // A9A3  INY
    lda_indy(SCRIPT_PTR);                // A9A4  LDA ($CA),Y
    sta_absx(X_SPEED_PIX);               // A9A6  STA $030C,X
    iny();                               // A9A9  INY
    lda_indy(SCRIPT_PTR);                // A9AA  LDA ($CA),Y
    sta_absx(Y_SPEED_FRAC);              // A9AC  STA $0324,X
    iny();                               // A9AF  INY
    lda_indy(SCRIPT_PTR);                // A9B0  LDA ($CA),Y
    sta_absx(Y_SPEED_PIX);               // A9B2  STA $0314,X
    lda_imm(0x04);                       // A9B5  LDA #$04
    JSR_ADDR(0xA879);                    // A9B7  JSR $A879
    JSR_ADDR(0xA894);                    // A9BA  JSR $A894
L_A9BD:
    lda_absx(X_SPEED_FRAC);              // A9BD  LDA $031C,X
    sta_abs(MOVE_SPEED);                 // A9C0  STA $0374
    lda_absx(X_SPEED_PIX);               // A9C3  LDA $030C,X
    sta_abs(MOVE_SPEED + 1);             // A9C6  STA $0375
    JSR_ADDR(0x8427);                    // A9C9  JSR $8427    move x, turn at the edge
    lda_absx(Y_SPEED_FRAC);              // A9CC  LDA $0324,X
    sta_abs(MOVE_SPEED_Y);               // A9CF  STA $0376
    lda_absx(Y_SPEED_PIX);               // A9D2  LDA $0314,X
    sta_abs(MOVE_SPEED_Y + 1);           // A9D5  STA $0377
    JSR_ADDR(0x859C);                    // A9D8  JSR $859C    move y, turn at the edge
    JMP_ADDR(0xA6AF);                    // A9DB  JMP $A6AF
}

// $A9DE jump: x speed and kind from the script; the vertical speed follows
// the kind's curve, turning down at the apex. Ends only on landing while
// moving down; the fall speed stops growing at the kind's cap.
static void body_A9DE(uint16_t entry) {
    switch (entry) {
    case 0xA9E5: goto L_A9E5;
    case 0xA9ED: goto L_A9ED;
    case 0xA9F1: goto L_A9F1;
    case 0xA9F8: goto L_A9F8;
    default: break;
    }
    JSR_ADDR(0xA885);                    // A9DE  JSR $A885
    BNE(L_AA14);                         // A9E1  BNE $AA14
    ldy_imm(0x00);                       // A9E3  LDY #$00
L_A9E5:
    lda_indy(SCRIPT_PTR);                // A9E5  LDA ($CA),Y
    sta_absx(X_SPEED_FRAC);              // A9E7  STA $031C,X
    iny();                               // A9EA  INY
    lda_indy(SCRIPT_PTR);                // A9EB  LDA ($CA),Y
L_A9ED:
    sta_absx(X_SPEED_PIX);               // A9ED  STA $030C,X
    iny();                               // A9F0  INY
L_A9F1:
    lda_indy(SCRIPT_PTR);                // A9F1  LDA ($CA),Y
    sta_absx(OBJ_TIMER3);                // A9F3  STA $02FC,X
    lda_imm(0x03);                       // A9F6  LDA #$03
L_A9F8:
    JSR_ADDR(0xA879);                    // A9F8  JSR $A879
    lda_imm(0x00);                       // A9FB  LDA #$00
    sta_absx(OBJ_SCRIPT_TIMER);          // A9FD  STA $0364,X
    JSR_ADDR(0xA894);                    // AA00  JSR $A894
    lda_absx(OBJ_FLAGS);                 // AA03  LDA $02DC,X
    and_imm(0x7F);                       // AA06  AND #$7F
    sta_absx(OBJ_FLAGS);                 // AA08  STA $02DC,X
    ldy_absx(OBJ_TIMER3);                // AA0B  LDY $02FC,X
    lda_absy(JUMP_START_TABLE);          // AA0E  LDA $AA72,Y
    sta_absx(OBJ_TIMER2);                // AA11  STA $02F4,X
L_AA14:
    lda_absx(X_SPEED_PIX);               // AA14  LDA $030C,X
    sta_abs(MOVE_SPEED + 1);             // AA17  STA $0375
    lda_absx(X_SPEED_FRAC);              // AA1A  LDA $031C,X
    sta_abs(MOVE_SPEED);                 // AA1D  STA $0374
    JSR_ADDR(0x8494);                    // AA20  JSR $8494
    ldy_absx(OBJ_TIMER3);                // AA23  LDY $02FC,X
    lda_absy(JUMP_CURVE_TABLE);          // AA26  LDA $AA77,Y
    tay();                               // AA29  TAY
    lda_absx(OBJ_TIMER2);                // AA2A  LDA $02F4,X
    JSR_ADDR(0x83E1);                    // AA2D  JSR $83E1
    pha();                               // AA30  PHA
    ldy_absx(OBJ_TIMER3);                // AA31  LDY $02FC,X
    lda_absy(JUMP_SHIFT_TABLE);          // AA34  LDA $AA7C,Y
    tay();                               // AA37  TAY
    pla();                               // AA38  PLA
    JSR_ADDR(0x83D1);                    // AA39  JSR $83D1
    JSR_ADDR(0x85C4);                    // AA3C  JSR $85C4    move y against walls
    BCC(L_AA49);                         // AA3F  BCC $AA49
    lda_absx(OBJ_FLAGS);                 // AA41  LDA $02DC,X
    BPL(L_AA49);                         // AA44  BPL $AA49
    JMP_ADDR(0xA8AC);                    // AA46  JMP $A8AC    landed: next command
L_AA49:
    inc_absx(OBJ_TIMER2);                // AA49  INC $02F4,X
    ldy_absx(OBJ_TIMER3);                // AA4C  LDY $02FC,X
    lda_absy(JUMP_CURVE_TABLE);          // AA4F  LDA $AA77,Y
    tay();                               // AA52  TAY
    lda_absx(OBJ_TIMER2);                // AA53  LDA $02F4,X
    and_absy(CURVE_MASK_TABLE);          // AA56  AND $83F7,Y
    BNE(L_AA71);                         // AA59  BNE $AA71
    lda_absx(OBJ_FLAGS);                 // AA5B  LDA $02DC,X
    BMI(L_AA63);                         // AA5E  BMI $AA63
    JMP_ADDR(0x8410);                    // AA60  JMP $8410    apex: turn down
L_AA63:
    ldy_absx(OBJ_TIMER3);                // AA63  LDY $02FC,X
    lda_absx(OBJ_TIMER2);                // AA66  LDA $02F4,X
    cmp_absy(JUMP_CAP_TABLE);            // AA69  CMP $AA81,Y
    BCC(L_AA71);                         // AA6C  BCC $AA71
    dec_absx(OBJ_TIMER2);                // AA6E  DEC $02F4,X
L_AA71:
    RTS();                               // AA71  RTS
    // table $AA72: 20 bytes
}

void func_A9DE_b14() { ENTER(func_A9DE_b14); body_A9DE(0xA9DE); }
void func_A9E5_b14() { ENTER(func_A9E5_b14); body_A9DE(0xA9E5); }
void func_A9ED_b14() { ENTER(func_A9ED_b14); body_A9DE(0xA9ED); }
void func_A9F1_b14() { ENTER(func_A9F1_b14); body_A9DE(0xA9F1); }
void func_A9F8_b14() { ENTER(func_A9F8_b14); body_A9DE(0xA9F8); }

// $AA86 bounce: x speed and kind from the script, moving down at first;
// the vertical direction flips at every period end, and the flip frames do
// not step the script timer.
void func_AA86_b14() {
    ENTER(func_AA86_b14);
    JSR_ADDR(0xA885);                    // AA86  JSR $A885
    BNE(L_AAAE);                         // AA89  BNE $AAAE
    ldy_imm(0x00);                       // AA8B  LDY #$00
    lda_indy(SCRIPT_PTR);                // AA8D  LDA ($CA),Y
    sta_absx(X_SPEED_FRAC);              // AA8F  STA $031C,X
    iny();                               // AA92  INY
    lda_indy(SCRIPT_PTR);                // AA93  LDA ($CA),Y
    sta_absx(X_SPEED_PIX);               // AA95  STA $030C,X
    iny();                               // AA98  INY
    lda_indy(SCRIPT_PTR);                // AA99  LDA ($CA),Y
    sta_absx(OBJ_TIMER3);                // AA9B  STA $02FC,X
    lda_imm(0x03);                       // AA9E  LDA #$03
    JSR_ADDR(0xA879);                    // AAA0  JSR $A879
    JSR_ADDR(0xA894);                    // AAA3  JSR $A894
    lda_absx(OBJ_FLAGS);                 // AAA6  LDA $02DC,X
    ora_imm(0x80);                       // AAA9  ORA #$80
    sta_absx(OBJ_FLAGS);                 // AAAB  STA $02DC,X
L_AAAE:
    lda_absx(X_SPEED_FRAC);              // AAAE  LDA $031C,X
    sta_abs(MOVE_SPEED);                 // AAB1  STA $0374
    lda_absx(X_SPEED_PIX);               // AAB4  LDA $030C,X
    sta_abs(MOVE_SPEED + 1);             // AAB7  STA $0375
    JSR_ADDR(0x8419);                    // AABA  JSR $8419    move x, turn at walls
    ldy_absx(OBJ_TIMER3);                // AABD  LDY $02FC,X
    lda_absy(BOUNCE_CURVE_TABLE);        // AAC0  LDA $AAF2,Y
    tay();                               // AAC3  TAY
    lda_absx(OBJ_TIMER2);                // AAC4  LDA $02F4,X
    JSR_ADDR(0x83E1);                    // AAC7  JSR $83E1
    pha();                               // AACA  PHA
    ldy_absx(OBJ_TIMER3);                // AACB  LDY $02FC,X
    lda_absy(BOUNCE_SHIFT_TABLE);        // AACE  LDA $AAF6,Y
    tay();                               // AAD1  TAY
    pla();                               // AAD2  PLA
    JSR_ADDR(0x83D1);                    // AAD3  JSR $83D1
    JSR_ADDR(0x85C4);                    // AAD6  JSR $85C4
    inc_absx(OBJ_TIMER2);                // AAD9  INC $02F4,X
    ldy_absx(OBJ_TIMER3);                // AADC  LDY $02FC,X
    lda_absy(BOUNCE_CURVE_TABLE);        // AADF  LDA $AAF2,Y
    tay();                               // AAE2  TAY
    dey();                               // AAE3  DEY
    lda_absx(OBJ_TIMER2);                // AAE4  LDA $02F4,X
    and_absy(CURVE_MASK_TABLE);          // AAE7  AND $83F7,Y
    BEQ(L_AAEF);                         // AAEA  BEQ $AAEF
    JMP_ADDR(0xA6AF);                    // AAEC  JMP $A6AF
L_AAEF:
    JMP_ADDR(0x8410);                    // AAEF  JMP $8410
    // table $AAF2: 8 bytes
}

// $AAFA vertical move: y speed from the script, turning when blocked.
void func_AAFA_b14() {
    ENTER(func_AAFA_b14);
    JSR_ADDR(0xA885);                    // AAFA  JSR $A885
    BNE(L_AB14);                         // AAFD  BNE $AB14
    ldy_imm(0x00);                       // AAFF  LDY #$00
    lda_indy(SCRIPT_PTR);                // AB01  LDA ($CA),Y
    sta_absx(Y_SPEED_FRAC);              // AB03  STA $0324,X
    iny();                               // AB06  INY
    lda_indy(SCRIPT_PTR);                // AB07  LDA ($CA),Y
    sta_absx(Y_SPEED_PIX);               // AB09  STA $0314,X
    lda_imm(0x02);                       // AB0C  LDA #$02
    JSR_ADDR(0xA879);                    // AB0E  JSR $A879
    JSR_ADDR(0xA894);                    // AB11  JSR $A894
L_AB14:
    lda_absx(Y_SPEED_FRAC);              // AB14  LDA $0324,X
    sta_abs(MOVE_SPEED_Y);               // AB17  STA $0376
    lda_absx(Y_SPEED_PIX);               // AB1A  LDA $0314,X
    sta_abs(MOVE_SPEED_Y + 1);           // AB1D  STA $0377
    JSR_ADDR(0x8564);                    // AB20  JSR $8564    move y, turn when blocked
    JMP_ADDR(0xA6AF);                    // AB23  JMP $A6AF
}
