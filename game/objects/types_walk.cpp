// Object type code: the walking executors and the tails of the walk and
// free-move commands from the instructions that the executor table may
// name. X = cur_slot; script_ptr ($CA) points past the command. (The jump
// command's entries are those of its executor at $A9DE.)
#include "game/objects/objects.h"
#include "game/ram.h"
#include "runtime/translate.h"

namespace {
constexpr uint16_t WORK_X = OBJ_WORK;              // $030C x speed, whole
constexpr uint16_t WORK_Y = OBJ_WORK + 0x08;       // $0314 y speed, whole
constexpr uint16_t WORK_X_FRAC = OBJ_WORK + 0x10;  // $031C
constexpr uint16_t WORK_Y_FRAC = OBJ_WORK + 0x18;  // $0324
}  // namespace

// $A901: walk-and-fall set-up from Y = 0: the two speed bytes, then bit 1 cleared and the walk step.
static void body_A901(uint16_t entry) {
    switch (entry) {
    case 0xA903: goto L_A903;
    case 0xA905: goto L_A905;
    case 0xA908: goto L_A908;
    case 0xA909: goto L_A909;
    case 0xA91E: goto L_A91E;
    case 0xA923: goto L_A923;
    case 0xA929: goto L_A929;
    case 0xA940: goto L_A940;
    default: break;
    }
    ldy_imm(0x00);                       // A901  LDY #$00
L_A903:
    lda_indy(SCRIPT_PTR);                // A903  LDA ($CA),Y
L_A905:
    sta_absx(OBJ_TIMER1);                // A905  STA $02EC,X
L_A908:
    iny();                               // A908  INY
L_A909:
    lda_indy(SCRIPT_PTR);                // A909  LDA ($CA),Y
    sta_absx(OBJ_TIMER2);                // A90B  STA $02F4,X
    lda_imm(0x02);                       // A90E  LDA #$02
    JSR_ADDR(0xA879);                    // A910  JSR $A879     script_advance
    JSR_ADDR(0xA894);                    // A913  JSR $A894
    lda_absx(OBJ_FLAGS);                 // A916  LDA $02DC,X
    and_imm(0xFD);                       // A919  AND #$FD      falls off ledges
    sta_absx(OBJ_FLAGS);                 // A91B  STA $02DC,X
    // runs on into exec_walk_step
L_A91E:
    JSR_ADDR(0x861F);                    // A91E  JSR $861F
    BCC(L_A92E);                         // A921  BCC $A92E
L_A923:
    JSR_ADDR(0x864A);                    // A923  JSR $864A
    lda_absx(OBJ_FLAGS);                 // A926  LDA $02DC,X
L_A929:
    and_imm(0x02);                       // A929  AND #$02
    BEQ(L_A92E);                         // A92B  BEQ $A92E
    RTS();                               // A92D  RTS
L_A92E:
    lda_absx(OBJ_TIMER1);                // A92E  LDA $02EC,X
    sta_abs(MOVE_SPEED);                 // A931  STA $0374
    lda_absx(OBJ_TIMER2);                // A934  LDA $02F4,X
    sta_abs(MOVE_SPEED + 1);             // A937  STA $0375
    JSR_ADDR(0x8494);                    // A93A  JSR $8494
    JSR_ADDR(0xA6AF);                    // A93D  JSR $A6AF     script_timer_step
L_A940:
    RTS();                               // A940  RTS
}

void func_A901_b14() { ENTER(func_A901_b14); body_A901(0xA901); }
void func_A903_b14() { ENTER(func_A903_b14); body_A901(0xA903); }
void func_A905_b14() { ENTER(func_A905_b14); body_A901(0xA905); }
void func_A908_b14() { ENTER(func_A908_b14); body_A901(0xA908); }
void func_A909_b14() { ENTER(func_A909_b14); body_A901(0xA909); }
void func_A91E_b14() { ENTER(func_A91E_b14); body_A901(0xA91E); }
void func_A923_b14() { ENTER(func_A923_b14); body_A901(0xA923); }
void func_A929_b14() { ENTER(func_A929_b14); body_A901(0xA929); }
void func_A940_b14() { ENTER(func_A940_b14); body_A901(0xA940); }

// $A941: exec_walk_turn: walk, turning back at walls and at ledges (a ledge turn also falls and skips the move and the timer).
static void body_A941(uint16_t entry) {
    switch (entry) {
    case 0xA946: goto L_A946;
    case 0xA948: goto L_A948;
    case 0xA958: goto L_A958;
    case 0xA960: goto L_A960;
    case 0xA96C: goto L_A96C;
    default: break;
    }
    JSR_ADDR(0xA885);                    // A941  JSR $A885
    BNE(L_A95B);                         // A944  BNE $A95B
L_A946:
    ldy_imm(0x00);                       // A946  LDY #$00
L_A948:
    lda_indy(SCRIPT_PTR);                // A948  LDA ($CA),Y
    sta_absx(OBJ_TIMER1);                // A94A  STA $02EC,X
    iny();                               // A94D  INY
    lda_indy(SCRIPT_PTR);                // A94E  LDA ($CA),Y
    sta_absx(OBJ_TIMER2);                // A950  STA $02F4,X
    lda_imm(0x02);                       // A953  LDA #$02
    JSR_ADDR(0xA879);                    // A955  JSR $A879
L_A958:
    JSR_ADDR(0xA894);                    // A958  JSR $A894
L_A95B:
    JSR_ADDR(0x861F);                    // A95B  JSR $861F
    BCC(L_A966);                         // A95E  BCC $A966
L_A960:
    JSR_ADDR(0x8407);                    // A960  JSR $8407
    JMP_ADDR(0x864A);                    // A963  JMP $864A
L_A966:
    lda_absx(OBJ_TIMER1);                // A966  LDA $02EC,X
    sta_abs(MOVE_SPEED);                 // A969  STA $0374
L_A96C:
    lda_absx(OBJ_TIMER2);                // A96C  LDA $02F4,X
    sta_abs(MOVE_SPEED + 1);             // A96F  STA $0375
    JSR_ADDR(0x8419);                    // A972  JSR $8419
    JMP_ADDR(0xA6AF);                    // A975  JMP $A6AF
}

void func_A941_b14() { ENTER(func_A941_b14); body_A941(0xA941); }
void func_A946_b14() { ENTER(func_A946_b14); body_A941(0xA946); }
void func_A948_b14() { ENTER(func_A948_b14); body_A941(0xA948); }
void func_A958_b14() { ENTER(func_A958_b14); body_A941(0xA958); }
void func_A960_b14() { ENTER(func_A960_b14); body_A941(0xA960); }
void func_A96C_b14() { ENTER(func_A96C_b14); body_A941(0xA96C); }

// $A996: the return byte before the free-move command.
void func_A996_b14() {
    ENTER(func_A996_b14);
    RTS();                               // A996  RTS
}

// $A9A4: free-move set-up from its second operand, then the frame: x at the screen edge, y at the vertical limit.
static void body_A9A4(uint16_t entry) {
    switch (entry) {
    case 0xA9A9: goto L_A9A9;
    case 0xA9AA: goto L_A9AA;
    case 0xA9B2: goto L_A9B2;
    case 0xA9C3: goto L_A9C3;
    case 0xA9CC: goto L_A9CC;
    case 0xA9CF: goto L_A9CF;
    default: break;
    }
    lda_indy(SCRIPT_PTR);                // A9A4  LDA ($CA),Y
    sta_absx(WORK_X);                    // A9A6  STA $030C,X
L_A9A9:
    iny();                               // A9A9  INY
L_A9AA:
    lda_indy(SCRIPT_PTR);                // A9AA  LDA ($CA),Y
    sta_absx(WORK_Y_FRAC);               // A9AC  STA $0324,X
    iny();                               // A9AF  INY
    lda_indy(SCRIPT_PTR);                // A9B0  LDA ($CA),Y
L_A9B2:
    sta_absx(WORK_Y);                    // A9B2  STA $0314,X
    lda_imm(0x04);                       // A9B5  LDA #$04
    JSR_ADDR(0xA879);                    // A9B7  JSR $A879
    JSR_ADDR(0xA894);                    // A9BA  JSR $A894
    lda_absx(WORK_X_FRAC);               // A9BD  LDA $031C,X
    sta_abs(MOVE_SPEED);                 // A9C0  STA $0374
L_A9C3:
    lda_absx(WORK_X);                    // A9C3  LDA $030C,X
    sta_abs(MOVE_SPEED + 1);             // A9C6  STA $0375
    JSR_ADDR(0x8427);                    // A9C9  JSR $8427
L_A9CC:
    lda_absx(WORK_Y_FRAC);               // A9CC  LDA $0324,X
L_A9CF:
    sta_abs(MOVE_SPEED_Y);               // A9CF  STA $0376
    lda_absx(WORK_Y);                    // A9D2  LDA $0314,X
    sta_abs(MOVE_SPEED_Y + 1);           // A9D5  STA $0377
    JSR_ADDR(0x859C);                    // A9D8  JSR $859C
    JMP_ADDR(0xA6AF);                    // A9DB  JMP $A6AF
}

void func_A9A4_b14() { ENTER(func_A9A4_b14); body_A9A4(0xA9A4); }
void func_A9A9_b14() { ENTER(func_A9A9_b14); body_A9A4(0xA9A9); }
void func_A9AA_b14() { ENTER(func_A9AA_b14); body_A9A4(0xA9AA); }
void func_A9B2_b14() { ENTER(func_A9B2_b14); body_A9A4(0xA9B2); }
void func_A9C3_b14() { ENTER(func_A9C3_b14); body_A9A4(0xA9C3); }
void func_A9CC_b14() { ENTER(func_A9CC_b14); body_A9A4(0xA9CC); }
void func_A9CF_b14() { ENTER(func_A9CF_b14); body_A9A4(0xA9CF); }

