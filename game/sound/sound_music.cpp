// Sound driver, music side: the music tick with song start, pause and idle
// silence, the stop and silence routines, the sequencer over the four
// channels, and the per-frame channel update (pulse envelopes, volume and
// vibrato output, triangle gate).
//
// Channels: 0 pulse 1, 1 pulse 2, 2 triangle, 3 noise. A channel whose
// channel_hold byte is non-zero belongs to a sound effect; the music then
// leaves its registers alone (a held triangle gets $4008 = 0).
#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes_regs.h"
#include "runtime/translate.h"

// Song table: eight bytes per song (stream pointers of channels 0-3), song s
// at $8EFB + 8 x (s - 1); the start copies from $8EFA + Y downwards.
constexpr uint16_t SONG_TABLE = 0x8EFB;
// Pulse volume envelope of mode 2: one volume per four frames, ended by 0.
constexpr uint16_t VOLUME_TABLE = 0x81DC;

// ---------------------------------------------------------------------------
// $800D music tick. The stop routine ($801B) and the silence routine ($804A)
// lie inside its code; the song start follows the silence.
// ---------------------------------------------------------------------------
static void body_800D(uint16_t entry) {
    switch (entry) {
    case 0x801B: goto L_801B;
    case 0x804A: goto L_804A;
    default: break;
    }
    lda_abs(PAUSE_FLAG);       // 800D  LDA $0120
    BNE(L_802E);               // 8010  BNE $802E
    lda_zp(MUSIC_REQUEST);     // 8012  LDA $FA
    BEQ(L_8038);               // 8014  BEQ $8038  no song
    BPL(L_8079);               // 8016  BPL $8079  requested, not started yet
    JMP(func_8106_b5);         // 8018  JMP $8106  playing: sequencer
L_801B:
    lda_imm(0x00);             // 801B  LDA #$00  stop
    sta_zp(MUSIC_REQUEST);     // 801D  STA $FA
    sta_zp(SFX_NUMBER);        // 801F  STA $FB
    sta_abs(SFX_INDEX);        // 8021  STA $0122
    sta_abs(SND_CHN);          // 8024  STA $4015
    sta_abs(PAUSE_FLAG);       // 8027  STA $0120
    sta_abs(SFX_HELD);         // 802A  STA $0121
    RTS();                     // 802D  RTS
L_802E:
    BMI(L_8038);               // 802E  BMI $8038  already silenced
    ora_imm(0x80);             // 8030  ORA #$80
    sta_abs(PAUSE_FLAG);       // 8032  STA $0120
    JSR(func_804A_b5);         // 8035  JSR $804A
L_8038:
    lda_zp(MUSIC_REQUEST);     // 8038  LDA $FA
    BNE(L_8049);               // 803A  BNE $8049  a paused song stays frozen
    ldx_imm(0x03);             // 803C  LDX #$03
L_803E:
    lda_absx(CHANNEL_HOLD);    // 803E  LDA $0123,X
    BNE(L_8049);               // 8041  BNE $8049  an effect owns a channel
    dex();                     // 8043  DEX
    BPL_BACK(L_803E);          // 8044  BPL $803E
    JMP_LOCAL(L_804A);         // 8046  JMP $804A
L_8049:
    RTS();                     // 8049  RTS
L_804A:
    lda_imm(0x10);             // 804A  LDA #$10
    sta_abs(SQ1_VOL);          // 804C  STA $4000
    sta_abs(SQ2_VOL);          // 804F  STA $4004
    sta_abs(NOISE_VOL);        // 8052  STA $400C
    lda_imm(0x00);             // 8055  LDA #$00
    sta_abs(SQ1_SWEEP);        // 8057  STA $4001
    sta_abs(SQ1_LO);           // 805A  STA $4002
    sta_abs(SQ1_HI);           // 805D  STA $4003
    sta_abs(SQ2_SWEEP);        // 8060  STA $4005
    sta_abs(SQ2_LO);           // 8063  STA $4006
    sta_abs(SQ2_HI);           // 8066  STA $4007
    sta_abs(TRI_LINEAR);       // 8069  STA $4008
    sta_abs(TRI_LO);           // 806C  STA $400A
    sta_abs(TRI_HI);           // 806F  STA $400B
    sta_abs(NOISE_LO);         // 8072  STA $400E
    sta_abs(NOISE_HI);         // 8075  STA $400F
    RTS();                     // 8078  RTS
L_8079:
    ora_imm(0x80);             // 8079  ORA #$80
    sta_zp(MUSIC_REQUEST);     // 807B  STA $FA
    asl_acc();                 // 807D  ASL A
    asl_acc();                 // 807E  ASL A
    asl_acc();                 // 807F  ASL A
    tay();                     // 8080  TAY
    ldx_imm(0x07);             // 8081  LDX #$07
L_8083:
    lda_absy(SONG_TABLE - 1);  // 8083  LDA $8EFA,Y
    sta_zpx(CHAN_STREAM_PTR);  // 8086  STA $F2,X
    sta_abs(CHAN_REPEAT_PTR);  // 8088  STA $0150
    dey();                     // 808B  DEY
    dex();                     // 808C  DEX
    BPL_BACK(L_8083);          // 808D  BPL $8083
    ldx_imm(0x00);             // 808F  LDX #$00
    stx_abs(MUSIC_TRANSPOSE);  // 8091  STX $0160
    stx_abs(CHAN_TRANSPOSE);   // 8094  STX $0161
    stx_abs(CHAN_TRANSPOSE + 1); // 8097  STX $0162
    stx_abs(CHAN_TRANSPOSE + 2); // 809A  STX $0163
    stx_abs(CHAN_ATTENUATION); // 809D  STX $0174
    stx_abs(CHAN_ATTENUATION + 1); // 80A0  STX $0175
    stx_abs(CHAN_ENVELOPE_MODE); // 80A3  STX $0176
    stx_abs(CHAN_ENVELOPE_MODE + 1); // 80A6  STX $0177
    stx_abs(CHAN_NOTE_FRAMES); // 80A9  STX $0179
    stx_abs(CHAN_NOTE_FRAMES + 1); // 80AC  STX $017A
    stx_abs(CHAN_PERIOD_LO);   // 80AF  STX $017C
    stx_abs(CHAN_PERIOD_LO + 1); // 80B2  STX $017D
    stx_abs(NOTE_PERIOD);      // 80B5  STX $016D
    stx_abs(NOTE_PERIOD + 1);  // 80B8  STX $016E
    stx_abs(LAST_NOTE);        // 80BB  STX $016F
    stx_abs(TRIANGLE_GATE);    // 80BE  STX $017E
    stx_abs(NOISE_REPEATS);    // 80C1  STX $0169
    stx_abs(VIBRATO_OFFSET);   // 80C4  STX $0178
    stx_abs(MUSIC_SCRATCH);    // 80C7  STX $016C
    stx_abs(CHAN_VIBRATO_MASK); // 80CA  STX $017F
    stx_abs(CHAN_VIBRATO_MASK + 1); // 80CD  STX $0180
    stx_abs(PULSE2_DETUNE);    // 80D0  STX $0181
    ldx_imm(0x01);             // 80D3  LDX #$01
    stx_abs(CHAN_DURATION);    // 80D5  STX $0130
    stx_abs(CHAN_DURATION + 1); // 80D8  STX $0131
    stx_abs(CHAN_DURATION + 2); // 80DB  STX $0132
    stx_abs(CHAN_DURATION + 3); // 80DE  STX $0133
    stx_abs(CHAN_DURATION_RELOAD); // 80E1  STX $012C
    stx_abs(CHAN_DURATION_RELOAD + 1); // 80E4  STX $012D
    stx_abs(CHAN_DURATION_RELOAD + 2); // 80E7  STX $012E
    stx_abs(CHAN_DURATION_RELOAD + 3); // 80EA  STX $012F
    ldx_imm(0x08);             // 80ED  LDX #$08
    stx_abs(CHAN_LENGTH_BITS); // 80EF  STX $0164
    stx_abs(CHAN_LENGTH_BITS + 1); // 80F2  STX $0165
    stx_abs(CHAN_LENGTH_BITS + 2); // 80F5  STX $0166
    stx_abs(CHAN_LENGTH_BITS + 3); // 80F8  STX $0167
    ldx_imm(0x90);             // 80FB  LDX #$90
    stx_abs(CHAN_DUTY);        // 80FD  STX $0172
    stx_abs(CHAN_DUTY + 1);    // 8100  STX $0173
    JMP_LOCAL(L_804A);         // 8103  JMP $804A
}

void func_800D_b5() { ENTER(func_800D_b5); body_800D(0x800D); }
void func_801B_b5() { ENTER(func_801B_b5); body_800D(0x801B); }
void func_804A_b5() { ENTER(func_804A_b5); body_800D(0x804A); }

// ---------------------------------------------------------------------------
// $8106 sequencer: for each channel, count the duration down, read the
// stream when it runs out, then update the channel. All four channels on
// their end markers in one frame end the song.
// ---------------------------------------------------------------------------
void func_8106_b5() {
    ENTER(func_8106_b5);
    lda_imm(0x00);             // 8106  LDA #$00
    sta_abs(MUSIC_CHANNELS_DONE); // 8108  STA $016B
    sta_abs(MUSIC_CHANNEL);    // 810B  STA $016A
L_810E:
    ldx_abs(MUSIC_CHANNEL);    // 810E  LDX $016A
    dec_absx(CHAN_DURATION);   // 8111  DEC $0130,X
    BNE(L_8119);               // 8114  BNE $8119
    JSR(func_823A_b5);         // 8116  JSR $823A  stream step
L_8119:
    JSR(func_8132_b5);         // 8119  JSR $8132  channel update
    inc_abs(MUSIC_CHANNEL);    // 811C  INC $016A
    lda_abs(MUSIC_CHANNEL);    // 811F  LDA $016A
    cmp_imm(0x04);             // 8122  CMP #$04
    BCC_BACK(L_810E);          // 8124  BCC $810E
    lda_abs(MUSIC_CHANNELS_DONE); // 8126  LDA $016B
    cmp_imm(0x04);             // 8129  CMP #$04
    BNE(L_8131);               // 812B  BNE $8131
    lda_imm(0x00);             // 812D  LDA #$00
    sta_zp(MUSIC_REQUEST);     // 812F  STA $FA  song over
L_8131:
    RTS();                     // 8131  RTS
}

// ---------------------------------------------------------------------------
// $8132 channel update of music_channel.
// ---------------------------------------------------------------------------
void func_8132_b5() {
    ENTER(func_8132_b5);
    ldx_abs(MUSIC_CHANNEL);    // 8132  LDX $016A
    cpx_imm(0x02);             // 8135  CPX #$02
    BNE(L_8158);               // 8137  BNE $8158
    lda_abs(TRIANGLE_GATE);    // 8139  LDA $017E
    BEQ(L_8143);               // 813C  BEQ $8143
    dec_abs(TRIANGLE_GATE);    // 813E  DEC $017E
    lda_imm(0xC0);             // 8141  LDA #$C0
L_8143:
    sta_abs(MUSIC_SCRATCH);    // 8143  STA $016C
    lda_abs(CHANNEL_HOLD + 2); // 8146  LDA $0125
    BEQ(L_8151);               // 8149  BEQ $8151
    lda_imm(0x00);             // 814B  LDA #$00
    sta_abs(TRI_LINEAR);       // 814D  STA $4008
    RTS();                     // 8150  RTS
L_8151:
    lda_abs(MUSIC_SCRATCH);    // 8151  LDA $016C
    sta_abs(TRI_LINEAR);       // 8154  STA $4008
    RTS();                     // 8157  RTS
L_8158:
    cpx_imm(0x03);             // 8158  CPX #$03
    BEQ(L_816B);               // 815A  BEQ $816B  noise: nothing to update
    ldy_absx(CHAN_ENVELOPE_MODE); // 815C  LDY $0176,X
    cpy_imm(0x00);             // 815F  CPY #$00
    BEQ(L_816C);               // 8161  BEQ $816C
    cpy_imm(0x01);             // 8163  CPY #$01
    BEQ(L_8192);               // 8165  BEQ $8192
    cpy_imm(0x02);             // 8167  CPY #$02
    BEQ(L_81BC);               // 8169  BEQ $81BC
L_816B:
    RTS();                     // 816B  RTS
L_816C:
    lda_absx(CHAN_VOLUME);     // 816C  LDA $0170,X
    BEQ(L_8177);               // 816F  BEQ $8177
    sec();                     // 8171  SEC
    sbc_imm(0x03);             // 8172  SBC #$03
    sta_absx(CHAN_VOLUME);     // 8174  STA $0170,X
L_8177:
    lda_absx(CHAN_VOLUME);     // 8177  LDA $0170,X
    lsr_acc();                 // 817A  LSR A
    lsr_acc();                 // 817B  LSR A
    lsr_acc();                 // 817C  LSR A
    lsr_acc();                 // 817D  LSR A
    and_imm(0x0F);             // 817E  AND #$0F
    sta_abs(MUSIC_SCRATCH);    // 8180  STA $016C
    ldx_abs(MUSIC_CHANNEL);    // 8183  LDX $016A
    lda_absx(CHANNEL_HOLD);    // 8186  LDA $0123,X
    BNE_BACK(L_816B);          // 8189  BNE $816B
    JSR(func_81F1_b5);         // 818B  JSR $81F1
    JSR(func_820D_b5);         // 818E  JSR $820D
    RTS();                     // 8191  RTS
L_8192:
    lda_absx(CHAN_VOLUME);     // 8192  LDA $0170,X
    and_imm(0x0F);             // 8195  AND #$0F
    sta_absx(CHAN_VOLUME);     // 8197  STA $0170,X
    cmp_imm(0x0D);             // 819A  CMP #$0D
    BCC(L_81A4);               // 819C  BCC $81A4
    dec_absx(CHAN_VOLUME);     // 819E  DEC $0170,X
    dec_absx(CHAN_VOLUME);     // 81A1  DEC $0170,X
L_81A4:
    inc_absx(CHAN_NOTE_FRAMES); // 81A4  INC $0179,X
    lda_absx(CHAN_VOLUME);     // 81A7  LDA $0170,X
    sta_abs(MUSIC_SCRATCH);    // 81AA  STA $016C
    ldx_abs(MUSIC_CHANNEL);    // 81AD  LDX $016A
    lda_absx(CHANNEL_HOLD);    // 81B0  LDA $0123,X
    BNE_BACK(L_816B);          // 81B3  BNE $816B
    JSR(func_81F1_b5);         // 81B5  JSR $81F1
    JSR(func_820D_b5);         // 81B8  JSR $820D
    RTS();                     // 81BB  RTS
L_81BC:
    lda_absx(CHAN_NOTE_FRAMES); // 81BC  LDA $0179,X
    lsr_acc();                 // 81BF  LSR A
    lsr_acc();                 // 81C0  LSR A
    tay();                     // 81C1  TAY
    lda_absy(VOLUME_TABLE);    // 81C2  LDA $81DC,Y
    BEQ(L_81CA);               // 81C5  BEQ $81CA
    inc_absx(CHAN_NOTE_FRAMES); // 81C7  INC $0179,X
L_81CA:
    sta_abs(MUSIC_SCRATCH);    // 81CA  STA $016C
    ldx_abs(MUSIC_CHANNEL);    // 81CD  LDX $016A
    lda_absx(CHANNEL_HOLD);    // 81D0  LDA $0123,X
    BNE_BACK(L_816B);          // 81D3  BNE $816B
    JSR(func_81F1_b5);         // 81D5  JSR $81F1
    JSR(func_820D_b5);         // 81D8  JSR $820D
    RTS();                     // 81DB  RTS
}

// ---------------------------------------------------------------------------
// $81F1 pulse volume output: music_scratch less the attenuation (0 when it
// would go below), with the duty bits, into $4000 / $4004.
// ---------------------------------------------------------------------------
void func_81F1_b5() {
    ENTER(func_81F1_b5);
    ldx_abs(MUSIC_CHANNEL);    // 81F1  LDX $016A
    lda_abs(MUSIC_CHANNEL);    // 81F4  LDA $016A
    asl_acc();                 // 81F7  ASL A
    asl_acc();                 // 81F8  ASL A
    tay();                     // 81F9  TAY
    lda_abs(MUSIC_SCRATCH);    // 81FA  LDA $016C
    sec();                     // 81FD  SEC
    sbc_absx(CHAN_ATTENUATION); // 81FE  SBC $0174,X
    BCS(L_8205);               // 8201  BCS $8205
    lda_imm(0x00);             // 8203  LDA #$00
L_8205:
    ora_absx(CHAN_DUTY);       // 8205  ORA $0172,X
    sta_absy(SQ1_VOL);         // 8208  STA $4000,Y
    RTS();                     // 820B  RTS
}

// ---------------------------------------------------------------------------
// $820D pulse vibrato output: from the 18th frame of a note, the period low
// byte less (frames / 4) AND mask, into $4002 / $4006.
// ---------------------------------------------------------------------------
void func_820D_b5() {
    ENTER(func_820D_b5);
    ldx_abs(MUSIC_CHANNEL);    // 820D  LDX $016A
    lda_absx(CHAN_NOTE_FRAMES); // 8210  LDA $0179,X
    cmp_imm(0x12);             // 8213  CMP #$12
    BCC(L_8239);               // 8215  BCC $8239
    lsr_acc();                 // 8217  LSR A
    lsr_acc();                 // 8218  LSR A
    and_absx(CHAN_VIBRATO_MASK); // 8219  AND $017F,X
    sta_abs(VIBRATO_OFFSET);   // 821C  STA $0178
    lda_absx(CHANNEL_HOLD);    // 821F  LDA $0123,X
    BNE(L_8239);               // 8222  BNE $8239
    lda_abs(MUSIC_CHANNEL);    // 8224  LDA $016A
    asl_acc();                 // 8227  ASL A
    asl_acc();                 // 8228  ASL A
    tay();                     // 8229  TAY
    lda_absx(CHAN_PERIOD_LO);  // 822A  LDA $017C,X
    cmp_absx(CHAN_VIBRATO_MASK); // 822D  CMP $017F,X
    BCC(L_8239);               // 8230  BCC $8239
    sec();                     // 8232  SEC
    sbc_abs(VIBRATO_OFFSET);   // 8233  SBC $0178
    sta_absy(SQ1_LO);          // 8236  STA $4002,Y
L_8239:
    RTS();                     // 8239  RTS
}
