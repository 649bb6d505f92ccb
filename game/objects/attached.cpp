// Sprites that travel with the player (bank 14): the weapon with its hit box
// and the shield, the pose they share with the player's body, the
// behind-background probe of a 16-pixel sprite, and the resets of the
// equipment bytes.
#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "game/sprites/sprites.h"
#include "runtime/translate.h"

// Bank-14 tables (cartridge data).
constexpr uint16_t WEAPON_SPRITE_BASE = 0xB878;  // by weapon_shown
constexpr uint16_t WEAPON_ATTR_ADD = 0xB87C;     // by weapon_shown
constexpr uint16_t WEAPON_EXTENT = 0xB897;       // word by weapon_shown: $D2, $D3
constexpr uint16_t WEAPON_X_LISTS = 0xB89F;      // word by weapon_shown * 2 + look bit 0
constexpr uint16_t WEAPON_Y_LISTS = 0xB90F;      // word by weapon_shown
constexpr uint16_t ATTACK_POSES = 0xB97B;        // by attack_phase
constexpr uint16_t WALK_POSES = 0xB97E;          // by walk step
constexpr uint16_t SHIELD_SPRITE = 0xB9D5;       // by pose
constexpr uint16_t SHIELD_X_OFFSET = 0xB9DD;     // by pose * 2 + facing right

// ---------------------------------------------------------------------------
// $B7AE: no items in any category, then $B7BF: bare equipment (armour 0,
// everything else none). $B7D5 is the return.
// ---------------------------------------------------------------------------
static void body_B7AE(uint16_t entry) {
    if (entry == 0xB7BF) goto L_B7BF;
    if (entry == 0xB7D5) goto L_B7D5;
    lda_imm(0x00);                      // B7AE  LDA #$00
    sta_abs(INV_COUNT);                 // B7B0  STA $03C2
    sta_abs(INV_COUNT + 1);             // B7B3  STA $03C3
    sta_abs(INV_COUNT + 2);             // B7B6  STA $03C4
    sta_abs(INV_COUNT + 3);             // B7B9  STA $03C5
    sta_abs(INV_COUNT + 4);             // B7BC  STA $03C6
L_B7BF:
    lda_imm(0x00);                      // B7BF  LDA #$00
    sta_abs(SEL_ARMOR);                 // B7C1  STA $03BE
    lda_imm(0xFF);                      // B7C4  LDA #$FF
    sta_abs(SEL_WEAPON);                // B7C6  STA $03BD
    sta_abs(WEAPON_SHOWN);              // B7C9  STA $03C8
    sta_abs(SEL_SHIELD);                // B7CC  STA $03BF
    sta_abs(SEL_MAGIC);                 // B7CF  STA $03C0
    sta_abs(SEL_ITEM);                  // B7D2  STA $03C1
L_B7D5:
    RTS();                              // B7D5  RTS
}

void func_B7AE_b14() { ENTER(func_B7AE_b14); body_B7AE(0xB7AE); }
void func_B7BF_b14() { ENTER(func_B7BF_b14); body_B7AE(0xB7BF); }
void func_B7D5_b14() { ENTER(func_B7D5_b14); body_B7AE(0xB7D5); }

// ---------------------------------------------------------------------------
// $B7D6: the weapon: its box (attack_box) from the pose's offsets, and its
// metasprite. A box off the player's screen ends the routine after $CE/$CF.
// ---------------------------------------------------------------------------
void func_B7D6_b14() {
    ENTER(func_B7D6_b14);
    lda_abs(TILE_SET);                  // B7D6  LDA $03C7
    BPL_OUT_BACK(0xB7D5);               // B7D9  BPL $B7D5
    lda_abs(WEAPON_SHOWN);              // B7DB  LDA $03C8
    BMI_OUT_BACK(0xB7D5);               // B7DE  BMI $B7D5
    lda_abs(GFX_INDEX);                 // B7E0  LDA $00A7
    and_imm(0x01);                      // B7E3  AND #$01
    sta_abs(TMP0);                      // B7E5  STA $0000
    JSR_ADDR(0xBA4B);                   // B7E8  JSR $BA4B
    asl_acc();                          // B7EB  ASL A
    ora_zp(TMP0);                       // B7EC  ORA $00
    asl_acc();                          // B7EE  ASL A
    tax();                              // B7EF  TAX
    lda_absx(WEAPON_X_LISTS);           // B7F0  LDA $B89F,X
    sta_zp(PTR0);                       // B7F3  STA $02
    lda_absx(WEAPON_X_LISTS + 1);       // B7F5  LDA $B8A0,X
    sta_zp(PTR0 + 1);                   // B7F8  STA $03
    JSR_ADDR(0xB927);                   // B7FA  JSR $B927
    sta_zp(TMP0);                       // B7FD  STA $00
    asl_acc();                          // B7FF  ASL A
    tay();                              // B800  TAY
    lda_zp(PLAYER_STATE);               // B801  LDA $A4
    and_imm(0x40);                      // B803  AND #$40
    BEQ(L_B808);                        // B805  BEQ $B808
    iny();                              // B807  INY
L_B808:
    lda_indy(PTR0);                     // B808  LDA ($02),Y
    JSR_ADDR(0xB880);                   // B80A  JSR $B880
    lda_abs(PLAYER_X);                  // B80D  LDA $009E
    clc();                              // B810  CLC
    adc_zp(PTR1);                       // B811  ADC $04
    sta_abs(ATTACK_BOX);                // B813  STA $00CE
    lda_abs(PLAYER_X_HI);               // B816  LDA $009F
    adc_zp(PTR1 + 1);                   // B819  ADC $05
    sta_zp(ATTACK_BOX + 1);             // B81B  STA $CF
    cmp_zp(PLAYER_X_HI);                // B81D  CMP $9F
    BNE_OUT_BACK(0xB7D5);               // B81F  BNE $B7D5
    lda_abs(WEAPON_SHOWN);              // B821  LDA $03C8
    asl_acc();                          // B824  ASL A
    tax();                              // B825  TAX
    lda_absx(WEAPON_Y_LISTS);           // B826  LDA $B90F,X
    sta_zp(PTR0);                       // B829  STA $02
    lda_absx(WEAPON_Y_LISTS + 1);       // B82B  LDA $B910,X
    sta_zp(PTR0 + 1);                   // B82E  STA $03
    ldy_zp(TMP0);                       // B830  LDY $00
    lda_zp(PLAYER_Y);                   // B832  LDA $A1
    clc();                              // B834  CLC
    adc_indy(PTR0);                     // B835  ADC ($02),Y
    sta_zp(ATTACK_BOX + 2);             // B837  STA $D0
    lda_zp(PLAYER_Y_HI);                // B839  LDA $A2
    adc_imm(0x00);                      // B83B  ADC #$00
    sta_zp(ATTACK_BOX + 3);             // B83D  STA $D1
    lda_abs(WEAPON_SHOWN);              // B83F  LDA $03C8
    asl_acc();                          // B842  ASL A
    tax();                              // B843  TAX
    lda_absx(WEAPON_EXTENT);            // B844  LDA $B897,X
    sta_zp(ATTACK_BOX + 4);             // B847  STA $D2
    lda_absx(WEAPON_EXTENT + 1);        // B849  LDA $B898,X
    sta_zp(ATTACK_BOX + 5);             // B84C  STA $D3
    lda_zp(PLAYER_STATE);               // B84E  LDA $A4
    and_imm(0x40);                      // B850  AND #$40
    sta_zp(SPRITE_ATTR);                // B852  STA $29
    lda_zp(ATTACK_BOX);                 // B854  LDA $CE
    sta_zp(SPRITE_X);                   // B856  STA $27
    lda_zp(ATTACK_BOX + 2);             // B858  LDA $D0
    sta_zp(SPRITE_Y);                   // B85A  STA $28
    lda_zp(TMP0);                       // B85C  LDA $00
    pha();                              // B85E  PHA
    JSR_ADDR(0xB9ED);                   // B85F  JSR $B9ED
    pla();                              // B862  PLA
    sta_abs(TMP0);                      // B863  STA $0000
    ldx_abs(WEAPON_SHOWN);              // B866  LDX $03C8
    lda_absx(WEAPON_ATTR_ADD);          // B869  LDA $B87C,X
    sta_abs(SPRITE_ATTR_ADD);           // B86C  STA $0033
    lda_zp(TMP0);                       // B86F  LDA $00
    clc();                              // B871  CLC
    adc_absx(WEAPON_SPRITE_BASE);       // B872  ADC $B878,X
    JMP(func_F039);                     // B875  JMP $F039
}

// $B880: ptr1 = A sign-extended; A = the value below $80, else $FF.
void func_B880_b14() {
    ENTER(func_B880_b14);
    sta_zp(PTR1);                       // B880  STA $04
    cmp_imm(0x80);                      // B882  CMP #$80
    BCS(L_B88D);                        // B884  BCS $B88D
    pha();                              // B886  PHA
    lda_imm(0x00);                      // B887  LDA #$00
    sta_zp(PTR1 + 1);                   // B889  STA $05
    pla();                              // B88B  PLA
    RTS();                              // B88C  RTS
L_B88D:
    lda_imm(0xFF);                      // B88D  LDA #$FF
    sta_zp(PTR1 + 1);                   // B88F  STA $05
    RTS();                              // B891  RTS
}

// ---------------------------------------------------------------------------
// $B927: the player's pose 0-7: jumping (attack pose or 3), held on a ladder
// (7, sprite_attr mirrored by player_walk_count bit 4), attacking, flight
// with A held (3), else the walk pose. $B960 enters at the branch on
// player_state2 bit 7 (N as found).
// ---------------------------------------------------------------------------
static void body_B927(uint16_t entry) {
    if (entry == 0xB960) goto L_B960;
    lda_zp(PLAYER_STATE);               // B927  LDA $A4
    lsr_acc();                          // B929  LSR A
    BCC(L_B939);                        // B92A  BCC $B939
    lda_zp(PLAYER_STATE);               // B92C  LDA $A4
    BPL(L_B936);                        // B92E  BPL $B936
L_B930:
    ldx_zp(ATTACK_PHASE);               // B930  LDX $AE
    lda_absx(ATTACK_POSES);             // B932  LDA $B97B,X
    RTS();                              // B935  RTS
L_B936:
    lda_imm(0x03);                      // B936  LDA #$03
    RTS();                              // B938  RTS
L_B939:
    and_imm(0x04);                      // B939  AND #$04
    BEQ(L_B95A);                        // B93B  BEQ $B95A
    lda_zp(PLAYER_X);                   // B93D  LDA $9E
    and_imm(0x0F);                      // B93F  AND #$0F
    BEQ(L_B949);                        // B941  BEQ $B949
    lda_zp(PLAYER_STATE);               // B943  LDA $A4
    and_imm(0x04);                      // B945  AND #$04
    BNE(L_B95A);                        // B947  BNE $B95A
L_B949:
    lda_zp(PLAYER_STATE);               // B949  LDA $A4
    and_imm(0x10);                      // B94B  AND #$10
    BEQ(L_B95A);                        // B94D  BEQ $B95A
    lda_zp(PLAYER_WALK_COUNT);          // B94F  LDA $A3
    and_imm(0x10);                      // B951  AND #$10
    asl_acc();                          // B953  ASL A
    asl_acc();                          // B954  ASL A
    sta_zp(SPRITE_ATTR);                // B955  STA $29
    lda_imm(0x07);                      // B957  LDA #$07
    RTS();                              // B959  RTS
L_B95A:
    lda_zp(PLAYER_STATE);               // B95A  LDA $A4
    BMI_BACK(L_B930);                   // B95C  BMI $B930
    lda_zp(PLAYER_STATE2);              // B95E  LDA $A5
L_B960:
    BPL(L_B968);                        // B960  BPL $B968
    lda_imm(0x03);                      // B962  LDA #$03
    bit_zp(PAD1_HELD);                  // B964  BIT $16
    BMI(L_B97A);                        // B966  BMI $B97A
L_B968:
    lda_zp(PLAYER_WALK_COUNT);          // B968  LDA $A3
    lsr_acc();                          // B96A  LSR A
    lsr_acc();                          // B96B  LSR A
    lsr_acc();                          // B96C  LSR A
    and_imm(0x03);                      // B96D  AND #$03
    tax();                              // B96F  TAX
    lda_zp(PLAYER_STATE);               // B970  LDA $A4
    and_imm(0x20);                      // B972  AND #$20
    BNE(L_B977);                        // B974  BNE $B977
    tax();                              // B976  TAX
L_B977:
    lda_absx(WALK_POSES);               // B977  LDA $B97E,X
L_B97A:
    RTS();                              // B97A  RTS
}

void func_B927_b14() { ENTER(func_B927_b14); body_B927(0xB927); }
void func_B960_b14() { ENTER(func_B960_b14); body_B927(0xB960); }

// ---------------------------------------------------------------------------
// $B982: the shield, beside the player by pose and facing (no screen test:
// x wraps within 0-255). $B9B7 enters at the sprite_attr_add store.
// ---------------------------------------------------------------------------
static void body_B982(uint16_t entry) {
    if (entry == 0xB9B7) goto L_B9B7;
    lda_abs(TILE_SET);                  // B982  LDA $03C7
    BPL(L_B9D4);                        // B985  BPL $B9D4
    lda_abs(SEL_SHIELD);                // B987  LDA $03BF
    BMI(L_B9D4);                        // B98A  BMI $B9D4
    cmp_imm(0x03);                      // B98C  CMP #$03
    BEQ(L_B9D4);                        // B98E  BEQ $B9D4
    JSR_ADDR(0xB927);                   // B990  JSR $B927
    sta_zp(TMP0);                       // B993  STA $00
    asl_acc();                          // B995  ASL A
    tay();                              // B996  TAY
    lda_zp(PLAYER_STATE);               // B997  LDA $A4
    and_imm(0x40);                      // B999  AND #$40
    BEQ(L_B99E);                        // B99B  BEQ $B99E
    iny();                              // B99D  INY
L_B99E:
    lda_zp(PLAYER_X);                   // B99E  LDA $9E
    clc();                              // B9A0  CLC
    adc_absy(SHIELD_X_OFFSET);          // B9A1  ADC $B9DD,Y
    sta_abs(ATTACHED_SPRITE_POS);       // B9A4  STA $039B
    lda_zp(PLAYER_Y);                   // B9A7  LDA $A1
    clc();                              // B9A9  CLC
    adc_imm(0x08);                      // B9AA  ADC #$08
    sta_abs(ATTACHED_SPRITE_POS + 1);   // B9AC  STA $039C
    lda_zp(PLAYER_STATE);               // B9AF  LDA $A4
    and_imm(0x40);                      // B9B1  AND #$40
    sta_zp(SPRITE_ATTR);                // B9B3  STA $29
    lda_imm(0x30);                      // B9B5  LDA #$30
L_B9B7:
    sta_abs(SPRITE_ATTR_ADD);           // B9B7  STA $0033
    lda_abs(ATTACHED_SPRITE_POS);       // B9BA  LDA $039B
    sta_abs(SPRITE_X);                  // B9BD  STA $0027
    lda_abs(ATTACHED_SPRITE_POS + 1);   // B9C0  LDA $039C
    sta_abs(SPRITE_Y);                  // B9C3  STA $0028
    lda_zp(TMP0);                       // B9C6  LDA $00
    pha();                              // B9C8  PHA
    JSR_ADDR(0xB9ED);                   // B9C9  JSR $B9ED
    pla();                              // B9CC  PLA
    tax();                              // B9CD  TAX
    lda_absx(SHIELD_SPRITE);            // B9CE  LDA $B9D5,X
    JMP(func_F039);                     // B9D1  JMP $F039
L_B9D4:
    RTS();                              // B9D4  RTS
}

void func_B982_b14() { ENTER(func_B982_b14); body_B982(0xB982); }
void func_B9B7_b14() { ENTER(func_B9B7_b14); body_B982(0xB9B7); }

// ---------------------------------------------------------------------------
// $B9ED: which 8-pixel halves of the 16-pixel sprite at sprite_x/_y lie over
// attributes 4, $0D or 9 (bit 0 left, bit 1 right; swapped for a mirrored
// sprite), stored by $BA48 into sprite_behind_mask.
// ---------------------------------------------------------------------------
void func_B9ED_b14() {
    ENTER(func_B9ED_b14);
    lda_imm(0x00);                      // B9ED  LDA #$00
    sta_zp(PRIORITY_BITS);              // B9EF  STA $B8
    lda_zp(SPRITE_Y);                   // B9F1  LDA $28
    sta_zp(PROBE_Y);                    // B9F3  STA $B6
    lda_zp(SPRITE_X);                   // B9F5  LDA $27
    clc();                              // B9F7  CLC
    adc_imm(0x04);                      // B9F8  ADC #$04
    sta_zp(PROBE_X);                    // B9FA  STA $B5
    JSR(func_E86C);                     // B9FC  JSR $E86C
    JSR(func_E8C3);                     // B9FF  JSR $E8C3
    cmp_imm(0x04);                      // BA02  CMP #$04
    BEQ(L_BA0E);                        // BA04  BEQ $BA0E
    cmp_imm(0x0D);                      // BA06  CMP #$0D
    BEQ(L_BA0E);                        // BA08  BEQ $BA0E
    cmp_imm(0x09);                      // BA0A  CMP #$09
    BNE(L_BA14);                        // BA0C  BNE $BA14
L_BA0E:
    lda_zp(PRIORITY_BITS);              // BA0E  LDA $B8
    ora_imm(0x01);                      // BA10  ORA #$01
    sta_zp(PRIORITY_BITS);              // BA12  STA $B8
L_BA14:
    lda_zp(SPRITE_X);                   // BA14  LDA $27
    clc();                              // BA16  CLC
    adc_imm(0x0C);                      // BA17  ADC #$0C
    sta_zp(PROBE_X);                    // BA19  STA $B5
    JSR(func_E86C);                     // BA1B  JSR $E86C
    JSR(func_E8C3);                     // BA1E  JSR $E8C3
    cmp_imm(0x04);                      // BA21  CMP #$04
    BEQ(L_BA2D);                        // BA23  BEQ $BA2D
    cmp_imm(0x0D);                      // BA25  CMP #$0D
    BEQ(L_BA2D);                        // BA27  BEQ $BA2D
    cmp_imm(0x09);                      // BA29  CMP #$09
    BNE(L_BA33);                        // BA2B  BNE $BA33
L_BA2D:
    lda_zp(PRIORITY_BITS);              // BA2D  LDA $B8
    ora_imm(0x02);                      // BA2F  ORA #$02
    sta_zp(PRIORITY_BITS);              // BA31  STA $B8
L_BA33:
    lda_abs(PRIORITY_BITS);             // BA33  LDA $00B8
    bit_abs(PLAYER_STATE);              // BA36  BIT $00A4
    BVC(L_BA45);                        // BA39  BVC $BA45
    cmp_imm(0x01);                      // BA3B  CMP #$01
    BEQ(L_BA43);                        // BA3D  BEQ $BA43
    cmp_imm(0x02);                      // BA3F  CMP #$02
    BNE(L_BA45);                        // BA41  BNE $BA45
L_BA43:
    eor_imm(0x03);                      // BA43  EOR #$03
L_BA45:
    JMP_ADDR(0xBA48);                   // BA45  JMP $BA48
}

// $BA48: sprite_behind_mask = A.
void func_BA48_b14() {
    ENTER(func_BA48_b14);
    sta_zp(SPRITE_BEHIND_MASK);         // BA48  STA $26
    RTS();                              // BA4A  RTS
}

// $BA4B: A = weapon_shown, 0 for none ($FF).
void func_BA4B_b14() {
    ENTER(func_BA4B_b14);
    lda_abs(WEAPON_SHOWN);              // BA4B  LDA $03C8
    cmp_imm(0xFF);                      // BA4E  CMP #$FF
    BNE(L_BA54);                        // BA50  BNE $BA54
    lda_imm(0x00);                      // BA52  LDA #$00
L_BA54:
    RTS();                              // BA54  RTS
}
