// Sound driver, music streams: the stream step that reads a channel's bytes
// when its duration runs out, the byte fetch, durations with their length
// bits, notes, rests and drums, the pitch computation, and the stream
// commands $EE-$FF reached through the command table.
//
// Stream bytes: $00 rest, $01-$7F note (on the noise channel a drum: high
// nibble the drum, low nibble the hits), $80-$ED duration (AND $7F), $EE-$FF
// command. Every command but the end marker reads on at once.
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Command table: handler address - 1 for command byte b at 2 x ($FF - b).
constexpr uint16_t COMMAND_TABLE = 0x826A;
// Period table: word per semitone s at $8552 + 2 x (s + 1).
constexpr uint16_t PERIOD_TABLE = 0x8552;
// Base note per channel 0-2.
constexpr uint16_t BASE_NOTE = 0x856C;
// Length bits: (threshold, value) pairs.
constexpr uint16_t LENGTH_TABLE = 0x856F;
// Drums: four bytes per drum for $400C-$400F.
constexpr uint16_t DRUM_TABLE = 0x857F;
// Song table (see the music tick).
constexpr uint16_t SONG_TABLE = 0x8EFB;

// ---------------------------------------------------------------------------
// $823A stream step of music_channel: reads bytes until a note, a rest, a
// drum or the end marker. The noise channel with drum repeats left reads
// nothing.
// ---------------------------------------------------------------------------
void func_823A_b5() {
    ENTER(func_823A_b5);
    ldx_abs(MUSIC_CHANNEL);    // 823A  LDX $016A
    cpx_imm(0x03);             // 823D  CPX #$03
    BNE(L_8249);               // 823F  BNE $8249
    lda_abs(NOISE_REPEATS);    // 8241  LDA $0169
    BEQ(L_8249);               // 8244  BEQ $8249
    JMP(func_82FF_b5);         // 8246  JMP $82FF  drum repeat
L_8249:
    JSR(func_8544_b5);         // 8249  JSR $8544
    sta_abs(MUSIC_SCRATCH);    // 824C  STA $016C
    tay();                     // 824F  TAY
    BMI(L_8255);               // 8250  BMI $8255
    JMP(func_82E3_b5);         // 8252  JMP $82E3  note or rest
L_8255:
    cmp_imm(0xEE);             // 8255  CMP #$EE
    BCC_OUT(0x828E);           // 8257  BCC $828E  duration byte
    lda_imm(0xFF);             // 8259  LDA #$FF
    sec();                     // 825B  SEC
    sbc_abs(MUSIC_SCRATCH);    // 825C  SBC $016C
    asl_acc();                 // 825F  ASL A
    tay();                     // 8260  TAY
    lda_absy(COMMAND_TABLE + 1); // 8261  LDA $826B,Y
    pha();                     // 8264  PHA
    lda_absy(COMMAND_TABLE);   // 8265  LDA $826A,Y
    pha();                     // 8268  PHA
    RTS_TABLE();               // 8269  RTS  command handler
}

// ---------------------------------------------------------------------------
// $828E duration byte (music_scratch = $80-$ED) and $8295, the duration
// command (the next byte, all eight bits). The triangle takes only the
// duration; the other channels get length bits from it too.
// ---------------------------------------------------------------------------
static void body_828E(uint16_t entry) {
    switch (entry) {
    case 0x8295: goto L_8295;
    default: break;
    }
    lda_abs(MUSIC_SCRATCH);    // 828E  LDA $016C
    and_imm(0x7F);             // 8291  AND #$7F
    BPL(L_8298);               // 8293  BPL $8298
L_8295:
    JSR(func_8544_b5);         // 8295  JSR $8544
L_8298:
    ldx_abs(MUSIC_CHANNEL);    // 8298  LDX $016A
    sta_absx(CHAN_DURATION_RELOAD); // 829B  STA $012C,X
    sta_abs(MUSIC_SCRATCH);    // 829E  STA $016C
    cpx_imm(0x02);             // 82A1  CPX #$02
    BEQ_OUT_BACK(0x823A);      // 82A3  BEQ $823A  triangle: read on
    lda_abs(MUSIC_SCRATCH);    // 82A5  LDA $016C
    lsr_acc();                 // 82A8  LSR A
    lsr_acc();                 // 82A9  LSR A
    lsr_acc();                 // 82AA  LSR A
    sta_abs(MUSIC_SCRATCH);    // 82AB  STA $016C  an eighth
    lda_absx(CHAN_DURATION_RELOAD); // 82AE  LDA $012C,X
    sec();                     // 82B1  SEC
    sbc_abs(MUSIC_SCRATCH);    // 82B2  SBC $016C
    cmp_imm(0x10);             // 82B5  CMP #$10
    BCS(L_82CE);               // 82B7  BCS $82CE
    asl_acc();                 // 82B9  ASL A
    asl_acc();                 // 82BA  ASL A
    asl_acc();                 // 82BB  ASL A
    asl_acc();                 // 82BC  ASL A
    ora_imm(0x08);             // 82BD  ORA #$08
    sta_absx(CHAN_LENGTH_BITS); // 82BF  STA $0164,X
    cmp_imm(0x08);             // 82C2  CMP #$08
    BNE(L_82CB);               // 82C4  BNE $82CB
    lda_imm(0x18);             // 82C6  LDA #$18
    sta_absx(CHAN_LENGTH_BITS); // 82C8  STA $0164,X
L_82CB:
    JMP(func_823A_b5);         // 82CB  JMP $823A
L_82CE:
    ldy_imm(0x00);             // 82CE  LDY #$00
L_82D0:
    cmp_absy(LENGTH_TABLE);    // 82D0  CMP $856F,Y
    BCS(L_82D9);               // 82D3  BCS $82D9
    iny();                     // 82D5  INY
    iny();                     // 82D6  INY
    BNE_BACK(L_82D0);          // 82D7  BNE $82D0
L_82D9:
    lda_absy(LENGTH_TABLE + 1); // 82D9  LDA $8570,Y
    sta_absx(CHAN_LENGTH_BITS); // 82DC  STA $0164,X
    JMP(func_823A_b5);         // 82DF  JMP $823A
}

void func_828E_b5() { ENTER(func_828E_b5); body_828E(0x828E); }
void func_8295_b5() { ENTER(func_8295_b5); body_828E(0x8295); }

// ---------------------------------------------------------------------------
// $82E3 note or rest (A = Y = the byte). The drum repeat $82FF follows the
// noise channel's set-up; the pitched channels' code comes after it.
// ---------------------------------------------------------------------------
static void body_82E3(uint16_t entry) {
    switch (entry) {
    case 0x82FF: goto L_82FF;
    default: break;
    }
    cmp_imm(0x00);             // 82E3  CMP #$00
    BNE(L_82EA);               // 82E5  BNE $82EA
    JMP(func_83AD_b5);         // 82E7  JMP $83AD  rest
L_82EA:
    ldx_abs(MUSIC_CHANNEL);    // 82EA  LDX $016A
    cpx_imm(0x03);             // 82ED  CPX #$03
    BNE(L_8320);               // 82EF  BNE $8320
    tya();                     // 82F1  TYA
    and_imm(0x0F);             // 82F2  AND #$0F
    sta_abs(NOISE_REPEATS);    // 82F4  STA $0169
    tya();                     // 82F7  TYA
    lsr_acc();                 // 82F8  LSR A
    lsr_acc();                 // 82F9  LSR A
    lsr_acc();                 // 82FA  LSR A
    lsr_acc();                 // 82FB  LSR A
    sta_abs(NOISE_DRUM);       // 82FC  STA $0168
L_82FF:
    dec_abs(NOISE_REPEATS);    // 82FF  DEC $0169  drum repeat
    lda_abs(CHANNEL_HOLD + 3); // 8302  LDA $0126
    BNE(L_831D);               // 8305  BNE $831D
    lda_abs(NOISE_DRUM);       // 8307  LDA $0168
    BEQ(L_831D);               // 830A  BEQ $831D
    asl_acc();                 // 830C  ASL A
    asl_acc();                 // 830D  ASL A
    tax();                     // 830E  TAX
    ldy_imm(0x00);             // 830F  LDY #$00
L_8311:
    lda_absx(DRUM_TABLE);      // 8311  LDA $857F,X
    sta_absy(NOISE_VOL);       // 8314  STA $400C,Y
    inx();                     // 8317  INX
    iny();                     // 8318  INY
    cpy_imm(0x04);             // 8319  CPY #$04
    BNE_BACK(L_8311);          // 831B  BNE $8311
L_831D:
    JMP(func_83AD_b5);         // 831D  JMP $83AD
L_8320:
    lda_absx(CHANNEL_HOLD);    // 8320  LDA $0123,X
    BEQ(L_8329);               // 8323  BEQ $8329
    JSR(func_83AD_b5);         // 8325  JSR $83AD  held: the stream moves on, no sound
    RTS();                     // 8328  RTS
L_8329:
    cpx_imm(0x00);             // 8329  CPX #$00
    BEQ(L_834A);               // 832B  BEQ $834A
    cpx_imm(0x01);             // 832D  CPX #$01
    BEQ(L_8375);               // 832F  BEQ $8375
    lda_imm(0xC0);             // 8331  LDA #$C0  triangle
    sta_abs(TRI_LINEAR);       // 8333  STA $4008
    JSR(func_83CD_b5);         // 8336  JSR $83CD
    lda_abs(NOTE_PERIOD);      // 8339  LDA $016D
    sta_abs(TRI_LO);           // 833C  STA $400A
    lda_abs(NOTE_PERIOD + 1);  // 833F  LDA $016E
    ora_imm(0xF8);             // 8342  ORA #$F8
    sta_abs(TRI_HI);           // 8344  STA $400B
    JMP(func_83B7_b5);         // 8347  JMP $83B7
L_834A:
    JSR(func_83CD_b5);         // 834A  JSR $83CD
    lda_imm(0x00);             // 834D  LDA #$00
    sta_abs(SQ1_SWEEP);        // 834F  STA $4001
    lda_abs(NOTE_PERIOD);      // 8352  LDA $016D
    sta_abs(SQ1_LO);           // 8355  STA $4002
    sta_abs(CHAN_PERIOD_LO);   // 8358  STA $017C
    lda_abs(NOTE_PERIOD + 1);  // 835B  LDA $016E
    ora_abs(CHAN_LENGTH_BITS); // 835E  ORA $0164
    sta_abs(SQ1_HI);           // 8361  STA $4003
    lda_imm(0x00);             // 8364  LDA #$00
    sta_abs(CHAN_NOTE_FRAMES); // 8366  STA $0179
    ldx_abs(MUSIC_CHANNEL);    // 8369  LDX $016A
    lda_imm(0xFF);             // 836C  LDA #$FF
    sta_absx(CHAN_VOLUME);     // 836E  STA $0170,X  envelope restarts
    JSR(func_83AD_b5);         // 8371  JSR $83AD
    RTS();                     // 8374  RTS
L_8375:
    JSR(func_83CD_b5);         // 8375  JSR $83CD
    lda_imm(0x00);             // 8378  LDA #$00
    sta_abs(SQ2_SWEEP);        // 837A  STA $4005
    ldy_abs(MUSIC_SCRATCH);    // 837D  LDY $016C
    lda_abs(NOTE_PERIOD);      // 8380  LDA $016D
    cmp_abs(PULSE2_DETUNE);    // 8383  CMP $0181
    BCC(L_838C);               // 8386  BCC $838C
    sec();                     // 8388  SEC
    sbc_abs(PULSE2_DETUNE);    // 8389  SBC $0181
L_838C:
    sta_abs(SQ2_LO);           // 838C  STA $4006
    sta_abs(CHAN_PERIOD_LO + 1); // 838F  STA $017D
    lda_abs(NOTE_PERIOD + 1);  // 8392  LDA $016E
    ora_abs(CHAN_LENGTH_BITS + 1); // 8395  ORA $0165
    sta_abs(SQ2_HI);           // 8398  STA $4007
    lda_imm(0x00);             // 839B  LDA #$00
    sta_abs(CHAN_NOTE_FRAMES + 1); // 839D  STA $017A
    ldx_abs(MUSIC_CHANNEL);    // 83A0  LDX $016A
    lda_imm(0xFF);             // 83A3  LDA #$FF
    sta_absx(CHAN_VOLUME);     // 83A5  STA $0170,X
    JSR(func_83AD_b5);         // 83A8  JSR $83AD
    RTS();                     // 83AB  RTS
}

void func_82E3_b5() { ENTER(func_82E3_b5); body_82E3(0x82E3); }
void func_82FF_b5() { ENTER(func_82FF_b5); body_82E3(0x82FF); }

// ---------------------------------------------------------------------------
// $83AD duration reload; returns A = the duration.
// ---------------------------------------------------------------------------
void func_83AD_b5() {
    ENTER(func_83AD_b5);
    ldx_abs(MUSIC_CHANNEL);    // 83AD  LDX $016A
    lda_absx(CHAN_DURATION_RELOAD); // 83B0  LDA $012C,X
    sta_absx(CHAN_DURATION);   // 83B3  STA $0130,X
    RTS();                     // 83B6  RTS
}

// ---------------------------------------------------------------------------
// $83B7 duration reload and triangle gate: the triangle sounds for three
// quarters of the duration.
// ---------------------------------------------------------------------------
void func_83B7_b5() {
    ENTER(func_83B7_b5);
    JSR(func_83AD_b5);         // 83B7  JSR $83AD
    sta_abs(MUSIC_SCRATCH);    // 83BA  STA $016C
    lsr_acc();                 // 83BD  LSR A
    lsr_acc();                 // 83BE  LSR A
    sta_abs(VIBRATO_OFFSET);   // 83BF  STA $0178
    lda_abs(MUSIC_SCRATCH);    // 83C2  LDA $016C
    sec();                     // 83C5  SEC
    sbc_abs(VIBRATO_OFFSET);   // 83C6  SBC $0178
    sta_abs(TRIANGLE_GATE);    // 83C9  STA $017E
    RTS();                     // 83CC  RTS
}

// ---------------------------------------------------------------------------
// $83CD pitch of the note in music_scratch (Y = the note byte): the period
// of its semitone, halved once per octave. $83FB enters at the shift loop
// with Y as the count; $8407 is its return.
// ---------------------------------------------------------------------------
static void body_83CD(uint16_t entry) {
    switch (entry) {
    case 0x83FB: goto L_83FB;
    case 0x8407: goto L_8407;
    default: break;
    }
    ldx_abs(MUSIC_CHANNEL);    // 83CD  LDX $016A
    lda_abs(MUSIC_SCRATCH);    // 83D0  LDA $016C
    clc();                     // 83D3  CLC
    adc_absx(BASE_NOTE);       // 83D4  ADC $856C,X
    clc();                     // 83D7  CLC
    adc_absx(CHAN_TRANSPOSE);  // 83D8  ADC $0161,X
    clc();                     // 83DB  CLC
    adc_abs(MUSIC_TRANSPOSE);  // 83DC  ADC $0160
    sty_abs(LAST_NOTE);        // 83DF  STY $016F
    ldy_imm(0x01);             // 83E2  LDY #$01
    sec();                     // 83E4  SEC
L_83E5:
    sbc_imm(0x0C);             // 83E5  SBC #$0C
    iny();                     // 83E7  INY
    BCS_BACK(L_83E5);          // 83E8  BCS $83E5
    dey();                     // 83EA  DEY
    adc_imm(0x0D);             // 83EB  ADC #$0D
    asl_acc();                 // 83ED  ASL A
    tax();                     // 83EE  TAX
    lda_absx(PERIOD_TABLE);    // 83EF  LDA $8552,X
    sta_abs(NOTE_PERIOD);      // 83F2  STA $016D
    lda_absx(PERIOD_TABLE + 1); // 83F5  LDA $8553,X
    sta_abs(NOTE_PERIOD + 1);  // 83F8  STA $016E
L_83FB:
    dey();                     // 83FB  DEY
    BEQ(L_8407);               // 83FC  BEQ $8407
    lsr_abs(NOTE_PERIOD + 1);  // 83FE  LSR $016E
    ror_abs(NOTE_PERIOD);      // 8401  ROR $016D
    JMP_LOCAL(L_83FB);         // 8404  JMP $83FB
L_8407:
    RTS();                     // 8407  RTS
}

void func_83CD_b5() { ENTER(func_83CD_b5); body_83CD(0x83CD); }
void func_83FB_b5() { ENTER(func_83FB_b5); body_83CD(0x83FB); }
void func_8407_b5() { ENTER(func_8407_b5); body_83CD(0x8407); }

// ---------------------------------------------------------------------------
// Stream commands. X = music_channel; "pointer" is the channel's stream
// pointer. All but the end marker go on with the stream step.
// ---------------------------------------------------------------------------
// $8408 end marker: duration 1, the pointer back onto the marker, the
// channel counted as done. $841E is its return.
static void body_8408(uint16_t entry) {
    switch (entry) {
    case 0x841E: goto L_841E;
    default: break;
    }
    ldx_abs(MUSIC_CHANNEL);    // 8408  LDX $016A
    lda_imm(0x01);             // 840B  LDA #$01
    sta_absx(CHAN_DURATION);   // 840D  STA $0130,X
    txa();                     // 8410  TXA
    asl_acc();                 // 8411  ASL A
    tax();                     // 8412  TAX
    lda_zpx(CHAN_STREAM_PTR);  // 8413  LDA $F2,X
    BNE(L_8419);               // 8415  BNE $8419
    dec_zpx(CHAN_STREAM_PTR + 1); // 8417  DEC $F3,X
L_8419:
    dec_zpx(CHAN_STREAM_PTR);  // 8419  DEC $F2,X
    inc_abs(MUSIC_CHANNELS_DONE); // 841B  INC $016B
L_841E:
    RTS();                     // 841E  RTS
}

void func_8408_b5() { ENTER(func_8408_b5); body_8408(0x8408); }
void func_841E_b5() { ENTER(func_841E_b5); body_8408(0x841E); }

// $841F loop start: count = operand, pass 1, the loop start = pointer.
static void body_841F(uint16_t entry) {
    switch (entry) {
    case 0x8435: goto L_8435;
    case 0x8437: goto L_8437;
    default: break;
    }
    JSR(func_8544_b5);         // 841F  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 8422  LDX $016A
    sta_absx(CHAN_LOOP_COUNT); // 8425  STA $0148,X
    lda_imm(0x01);             // 8428  LDA #$01
    sta_absx(CHAN_LOOP_PASS);  // 842A  STA $014C,X
    txa();                     // 842D  TXA
    asl_acc();                 // 842E  ASL A
    tax();                     // 842F  TAX
    lda_zpx(CHAN_STREAM_PTR);  // 8430  LDA $F2,X
    sta_absx(CHAN_LOOP_START); // 8432  STA $0138,X
L_8435:
    lda_zpx(CHAN_STREAM_PTR + 1); // 8435  LDA $F3,X
L_8437:
    sta_absx(CHAN_LOOP_START + 1); // 8437  STA $0139,X
    JMP(func_823A_b5);         // 843A  JMP $823A
}

void func_841F_b5() { ENTER(func_841F_b5); body_841F(0x841F); }
void func_8435_b5() { ENTER(func_8435_b5); body_841F(0x8435); }
void func_8437_b5() { ENTER(func_8437_b5); body_841F(0x8437); }

// $843D loop skip: to the loop exit when the operand is below the pass.
void func_843D_b5() {
    ENTER(func_843D_b5);
    JSR(func_8544_b5);         // 843D  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 8440  LDX $016A
    cmp_absx(CHAN_LOOP_PASS);  // 8443  CMP $014C,X
    BCS(L_8455);               // 8446  BCS $8455
    txa();                     // 8448  TXA
    asl_acc();                 // 8449  ASL A
    tax();                     // 844A  TAX
    lda_absx(CHAN_LOOP_EXIT);  // 844B  LDA $0140,X
    sta_zpx(CHAN_STREAM_PTR);  // 844E  STA $F2,X
    lda_absx(CHAN_LOOP_EXIT + 1); // 8450  LDA $0141,X
    sta_zpx(CHAN_STREAM_PTR + 1); // 8453  STA $F3,X
L_8455:
    JMP(func_823A_b5);         // 8455  JMP $823A
}

// $8458 loop end: while the pass is below the count, the next pass; the
// position after this command becomes the loop exit.
void func_8458_b5() {
    ENTER(func_8458_b5);
    ldx_abs(MUSIC_CHANNEL);    // 8458  LDX $016A
    lda_absx(CHAN_LOOP_PASS);  // 845B  LDA $014C,X
    cmp_absx(CHAN_LOOP_COUNT); // 845E  CMP $0148,X
    BCS(L_847D);               // 8461  BCS $847D
    inc_absx(CHAN_LOOP_PASS);  // 8463  INC $014C,X
    txa();                     // 8466  TXA
    asl_acc();                 // 8467  ASL A
    tax();                     // 8468  TAX
    lda_zpx(CHAN_STREAM_PTR);  // 8469  LDA $F2,X
    sta_absx(CHAN_LOOP_EXIT);  // 846B  STA $0140,X
    lda_zpx(CHAN_STREAM_PTR + 1); // 846E  LDA $F3,X
    sta_absx(CHAN_LOOP_EXIT + 1); // 8470  STA $0141,X
    lda_absx(CHAN_LOOP_START); // 8473  LDA $0138,X
    sta_zpx(CHAN_STREAM_PTR);  // 8476  STA $F2,X
    lda_absx(CHAN_LOOP_START + 1); // 8478  LDA $0139,X
    sta_zpx(CHAN_STREAM_PTR + 1); // 847B  STA $F3,X
L_847D:
    JMP(func_823A_b5);         // 847D  JMP $823A
}

// $8480 no operation.
void func_8480_b5() {
    ENTER(func_8480_b5);
    JMP(func_823A_b5);         // 8480  JMP $823A
}

// $8483 duty of the channel.
void func_8483_b5() {
    ENTER(func_8483_b5);
    JSR(func_8544_b5);         // 8483  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 8486  LDX $016A
    sta_absx(CHAN_DUTY);       // 8489  STA $0172,X
    JMP(func_823A_b5);         // 848C  JMP $823A
}

// $848F repeat point: the pointer saved.
void func_848F_b5() {
    ENTER(func_848F_b5);
    JSR(func_8495_b5);         // 848F  JSR $8495
    JMP(func_823A_b5);         // 8492  JMP $823A
}

// $8495 saves the pointer into chan_repeat_ptr; $84A4 is its return.
static void body_8495(uint16_t entry) {
    switch (entry) {
    case 0x84A4: goto L_84A4;
    default: break;
    }
    lda_abs(MUSIC_CHANNEL);    // 8495  LDA $016A
    asl_acc();                 // 8498  ASL A
    tax();                     // 8499  TAX
    lda_zpx(CHAN_STREAM_PTR);  // 849A  LDA $F2,X
    sta_absx(CHAN_REPEAT_PTR); // 849C  STA $0150,X
    lda_zpx(CHAN_STREAM_PTR + 1); // 849F  LDA $F3,X
    sta_absx(CHAN_REPEAT_PTR + 1); // 84A1  STA $0151,X
L_84A4:
    RTS();                     // 84A4  RTS
}

void func_8495_b5() { ENTER(func_8495_b5); body_8495(0x8495); }
void func_84A4_b5() { ENTER(func_84A4_b5); body_8495(0x84A4); }

// $84A5 go to the repeat point.
void func_84A5_b5() {
    ENTER(func_84A5_b5);
    lda_abs(MUSIC_CHANNEL);    // 84A5  LDA $016A
    asl_acc();                 // 84A8  ASL A
    tax();                     // 84A9  TAX
    lda_absx(CHAN_REPEAT_PTR); // 84AA  LDA $0150,X
    sta_zpx(CHAN_STREAM_PTR);  // 84AD  STA $F2,X
    lda_absx(CHAN_REPEAT_PTR + 1); // 84AF  LDA $0151,X
    sta_zpx(CHAN_STREAM_PTR + 1); // 84B2  STA $F3,X
    JMP(func_823A_b5);         // 84B4  JMP $823A
}

// $84B7 restart: all four pointers back to the song's start.
void func_84B7_b5() {
    ENTER(func_84B7_b5);
    lda_zp(MUSIC_REQUEST);     // 84B7  LDA $FA
    asl_acc();                 // 84B9  ASL A
    asl_acc();                 // 84BA  ASL A
    sec();                     // 84BB  SEC
    sbc_imm(0x04);             // 84BC  SBC #$04
    asl_acc();                 // 84BE  ASL A
    tay();                     // 84BF  TAY
    ldx_imm(0x00);             // 84C0  LDX #$00
L_84C2:
    lda_absy(SONG_TABLE);      // 84C2  LDA $8EFB,Y
    sta_zpx(CHAN_STREAM_PTR);  // 84C5  STA $F2,X
    iny();                     // 84C7  INY
    inx();                     // 84C8  INX
    cpx_imm(0x08);             // 84C9  CPX #$08
    BNE_BACK(L_84C2);          // 84CB  BNE $84C2
    JMP(func_823A_b5);         // 84CD  JMP $823A
}

// $84D0 call: target low, high; the position after them is the return.
void func_84D0_b5() {
    ENTER(func_84D0_b5);
    JSR(func_8544_b5);         // 84D0  JSR $8544
    pha();                     // 84D3  PHA
    JSR(func_8544_b5);         // 84D4  JSR $8544
    pha();                     // 84D7  PHA
    lda_abs(MUSIC_CHANNEL);    // 84D8  LDA $016A
    asl_acc();                 // 84DB  ASL A
    tax();                     // 84DC  TAX
    lda_zpx(CHAN_STREAM_PTR);  // 84DD  LDA $F2,X
    sta_absx(CHAN_RETURN_PTR); // 84DF  STA $0158,X
    lda_zpx(CHAN_STREAM_PTR + 1); // 84E2  LDA $F3,X
    sta_absx(CHAN_RETURN_PTR + 1); // 84E4  STA $0159,X
    pla();                     // 84E7  PLA
    sta_zpx(CHAN_STREAM_PTR + 1); // 84E8  STA $F3,X
    pla();                     // 84EA  PLA
    sta_zpx(CHAN_STREAM_PTR);  // 84EB  STA $F2,X
    JMP(func_823A_b5);         // 84ED  JMP $823A
}

// $84F0 return from a call.
void func_84F0_b5() {
    ENTER(func_84F0_b5);
    lda_abs(MUSIC_CHANNEL);    // 84F0  LDA $016A
    asl_acc();                 // 84F3  ASL A
    tax();                     // 84F4  TAX
    lda_absx(CHAN_RETURN_PTR); // 84F5  LDA $0158,X
    sta_zpx(CHAN_STREAM_PTR);  // 84F8  STA $F2,X
    lda_absx(CHAN_RETURN_PTR + 1); // 84FA  LDA $0159,X
    sta_zpx(CHAN_STREAM_PTR + 1); // 84FD  STA $F3,X
    JMP(func_823A_b5);         // 84FF  JMP $823A
}

// $8502 channel transpose.
static void body_8502(uint16_t entry) {
    switch (entry) {
    case 0x8505: goto L_8505;
    case 0x8508: goto L_8508;
    default: break;
    }
    JSR(func_8544_b5);         // 8502  JSR $8544
L_8505:
    ldx_abs(MUSIC_CHANNEL);    // 8505  LDX $016A
L_8508:
    sta_absx(CHAN_TRANSPOSE);  // 8508  STA $0161,X
    JMP(func_823A_b5);         // 850B  JMP $823A
}

void func_8502_b5() { ENTER(func_8502_b5); body_8502(0x8502); }
void func_8505_b5() { ENTER(func_8505_b5); body_8502(0x8505); }
void func_8508_b5() { ENTER(func_8508_b5); body_8502(0x8508); }

// $850E transpose of the whole song.
static void body_850E(uint16_t entry) {
    switch (entry) {
    case 0x8514: goto L_8514;
    default: break;
    }
    JSR(func_8544_b5);         // 850E  JSR $8544
    sta_abs(MUSIC_TRANSPOSE);  // 8511  STA $0160
L_8514:
    JMP(func_823A_b5);         // 8514  JMP $823A
}

void func_850E_b5() { ENTER(func_850E_b5); body_850E(0x850E); }
void func_8514_b5() { ENTER(func_8514_b5); body_850E(0x8514); }

// $8517 attenuation of the channel.
static void body_8517(uint16_t entry) {
    switch (entry) {
    case 0x8520: goto L_8520;
    default: break;
    }
    JSR(func_8544_b5);         // 8517  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 851A  LDX $016A
    sta_absx(CHAN_ATTENUATION); // 851D  STA $0174,X
L_8520:
    JMP(func_823A_b5);         // 8520  JMP $823A
}

void func_8517_b5() { ENTER(func_8517_b5); body_8517(0x8517); }
void func_8520_b5() { ENTER(func_8520_b5); body_8517(0x8520); }

// $8523 envelope mode of the channel.
void func_8523_b5() {
    ENTER(func_8523_b5);
    JSR(func_8544_b5);         // 8523  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 8526  LDX $016A
    sta_absx(CHAN_ENVELOPE_MODE); // 8529  STA $0176,X
    JMP(func_823A_b5);         // 852C  JMP $823A
}

// $852F vibrato mask of the channel.
void func_852F_b5() {
    ENTER(func_852F_b5);
    JSR(func_8544_b5);         // 852F  JSR $8544
    ldx_abs(MUSIC_CHANNEL);    // 8532  LDX $016A
    sta_absx(CHAN_VIBRATO_MASK); // 8535  STA $017F,X
    JMP(func_823A_b5);         // 8538  JMP $823A
}

// $853B detune of pulse 2.
void func_853B_b5() {
    ENTER(func_853B_b5);
    JSR(func_8544_b5);         // 853B  JSR $8544
    sta_abs(PULSE2_DETUNE);    // 853E  STA $0181
    JMP(func_823A_b5);         // 8541  JMP $823A
}

// ---------------------------------------------------------------------------
// $8544 fetch: A = the channel's next stream byte, the pointer advanced;
// X = 2 x channel, flags from the increment.
// ---------------------------------------------------------------------------
void func_8544_b5() {
    ENTER(func_8544_b5);
    lda_abs(MUSIC_CHANNEL);    // 8544  LDA $016A
    asl_acc();                 // 8547  ASL A
    tax();                     // 8548  TAX
    lda_indx(CHAN_STREAM_PTR); // 8549  LDA ($F2,X)
    inc_zpx(CHAN_STREAM_PTR);  // 854B  INC $F2,X
    BNE(L_8551);               // 854D  BNE $8551
    inc_zpx(CHAN_STREAM_PTR + 1); // 854F  INC $F3,X
L_8551:
    RTS();                     // 8551  RTS
}
