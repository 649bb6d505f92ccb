// The music side: song start, the stream reader with notes, durations and
// drums, the stream commands, the end of a song and the pause.
#include <vector>

#include "game/ram.h"
#include "runtime/nes.h"
#include "runtime/nes_regs.h"
#include "sound_fixture.h"

namespace {

constexpr uint16_t PARKED = 0x9F00;  // a stream holding only an end marker

class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        put(PARKED, {C_END});
    }
    // Song 1 with channel ch reading `bytes` at $9000 and the others parked.
    void one_channel(int ch, const std::vector<uint8_t>& bytes) {
        put(0x9000, bytes);
        uint16_t p[4] = {PARKED, PARKED, PARKED, PARKED};
        p[ch] = 0x9000;
        song(1, p[0], p[1], p[2], p[3]);
    }
    // The note bytes channel 0 starts, one per frame, over n frames from the
    // song start (the stream's notes all last one frame).
    std::vector<int> notes_of_channel0(int n) {
        set_ram(MUSIC_REQUEST, 1);
        music_tick();
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            set_ram(LAST_NOTE, 0);
            music_tick();
            out.push_back(ram(LAST_NOTE));
        }
        return out;
    }
};

}  // namespace

// Songs 2 and 34 copy the entry at $8F03, from its last byte to its first;
// a song number whose low five bits are 0 reads $8EFA and then wraps to
// $8EFA + $FF downwards.
TEST_F(MusicTest, SongStartCopiesTheEntryAndSetsTheInitialChannelState) {
    put(0x8F03, {0x11, 0x92, 0x33, 0x94, 0x55, 0x96, 0x77, 0x98});
    put(0x8EFA, {0xA7});
    put(0x8FF3, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
    struct Case {
        uint8_t request;
        uint8_t want[8];
    };
    const Case cases[] = {
        {0x02, {0x11, 0x92, 0x33, 0x94, 0x55, 0x96, 0x77, 0x98}},
        {0x22, {0x11, 0x92, 0x33, 0x94, 0x55, 0x96, 0x77, 0x98}},
        {0x20, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}},
    };
    const uint16_t zeroed[] = {0x0160, 0x0161, 0x0162, 0x0163, 0x0174, 0x0175, 0x0176, 0x0177,
                               0x0179, 0x017A, 0x017C, 0x017D, 0x016D, 0x016E, 0x016F, 0x017E,
                               0x0169, 0x0178, 0x016C, 0x017F, 0x0180, 0x0181};
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.request);
        start();
        for (uint16_t a = 0x0127; a < 0x0182; a++) set_ram(a, 0x5A);
        set_ram(PAUSE_FLAG, 0);
        for (int ch = 0; ch < 4; ch++) set_ram(CHANNEL_HOLD + ch, 0);
        nes_write(SQ1_LO, 0x44);
        nes_write(SQ2_VOL, 0x3F);
        nes_write(TRI_LINEAR, 0xC5);
        set_ram(MUSIC_REQUEST, c.request);
        music_tick();
        EXPECT_EQ(ram(MUSIC_REQUEST), c.request | 0x80);
        for (int i = 0; i < 8; i++) EXPECT_EQ(ram(0xF2 + i), c.want[i]) << "stream byte " << i;
        EXPECT_EQ(ram(CHAN_REPEAT_PTR), c.want[0]) << "the last byte stored there is the entry's first";
        for (uint16_t a = 0x0151; a < 0x0158; a++) EXPECT_EQ(ram(a), 0x5A) << std::hex << a;
        for (uint16_t a : zeroed) EXPECT_EQ(ram(a), 0) << std::hex << a;
        for (int ch = 0; ch < 4; ch++) {
            EXPECT_EQ(ram(CHAN_DURATION + ch), 1) << "no sequencer frame yet";
            EXPECT_EQ(ram(CHAN_DURATION_RELOAD + ch), 1);
            EXPECT_EQ(ram(CHAN_LENGTH_BITS + ch), 8);
        }
        EXPECT_EQ(ram(CHAN_DUTY), 0x90);
        EXPECT_EQ(ram(CHAN_DUTY + 1), 0x90);
        // Kept: volumes, the drum, loop state and return pointers.
        EXPECT_EQ(ram(CHAN_VOLUME), 0x5A);
        EXPECT_EQ(ram(NOISE_DRUM), 0x5A);
        EXPECT_EQ(ram(CHAN_LOOP_COUNT), 0x5A);
        EXPECT_EQ(ram(CHAN_RETURN_PTR), 0x5A);
        // The silence values.
        EXPECT_EQ(sq_vol(1), 0x10);
        EXPECT_EQ(sq_vol(2), 0x10);
        EXPECT_EQ(noise_vol(), 0x10);
        EXPECT_EQ(sq_timer(1), 0);
        EXPECT_EQ(tri_linear(), 0);
    }
}

// Pulse 1, base note 0, semitone 0's period $06AE: a duration $88 and the
// note $0C give period $0357 with length bits $78, duration 8, and after the
// frame's decay volume $FC and $4000 = $9F.
TEST_F(MusicTest, PulseNoteDurationLengthBitsAndVolume) {
    one_channel(0, {0x88, 0x0C, 0x0E});
    start();
    play(1);
    EXPECT_EQ(sq_timer(1), 0x0357);
    EXPECT_EQ(sq_length(1), length_of(0x7B));
    EXPECT_EQ(sq_sweep(1), 0);
    EXPECT_EQ(ram(CHAN_DURATION), 8);
    EXPECT_EQ(ram(CHAN_DURATION_RELOAD), 8);
    EXPECT_EQ(ram(CHAN_LENGTH_BITS), 0x78);
    EXPECT_EQ(ram(CHAN_VOLUME), 0xFC);
    EXPECT_EQ(ram(CHAN_PERIOD_LO), 0x57);
    EXPECT_EQ(sq_vol(1), 0x9F);
    EXPECT_EQ(stream_ptr(0), 0x9002);
    for (int i = 0; i < 7; i++) music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9002) << "the note lasts eight frames";
    music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9003);
}

// Length bits from the duration less an eighth: below $10 from the value
// itself ($18 for 0), otherwise from the first pair whose threshold is not
// above it.
TEST_F(MusicTest, LengthBitsOfDurations) {
    struct Case {
        uint8_t duration_byte;
        uint8_t bits;
    };
    const Case cases[] = {{0x80, 0x18}, {0x81, 0x18}, {0x82, 0x28}, {0x8F, 0xE8},
                          {0x92, 0x38}, {0xA5, 0x58}, {0xC9, 0xA8}, {0xED, 0xA8}};
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.duration_byte);
        one_channel(1, {c.duration_byte, 0x0C});
        start();
        play(1);
        EXPECT_EQ(ram(CHAN_LENGTH_BITS + 1), c.bits);
        EXPECT_EQ(ram(CHAN_DURATION_RELOAD + 1), c.duration_byte & 0x7F);
    }
}

// A duration byte of $80 gives duration 0: the next read comes 256 frames
// later. The duration command takes all eight bits of its operand.
TEST_F(MusicTest, ZeroDurationLasts256Frames) {
    one_channel(0, {0x80, 0x0C, C_DURATION, 0x83, 0x0E});
    start();
    play(1);
    EXPECT_EQ(ram(CHAN_DURATION), 0);
    for (int i = 0; i < 255; i++) music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9002);
    music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9005);
    EXPECT_EQ(ram(CHAN_DURATION_RELOAD), 0x83);
}

// On the triangle a duration byte sets only the duration; the note writes
// $C0 and the period with the length bits $F8.
TEST_F(MusicTest, TriangleDurationAndNote) {
    one_channel(2, {0x88, 0x0C});
    start();
    play(1);
    EXPECT_EQ(ram(CHAN_DURATION_RELOAD + 2), 8);
    EXPECT_EQ(ram(CHAN_LENGTH_BITS + 2), 8) << "length bits left as the song start set them";
    EXPECT_EQ(tri_timer(), 0x0357);
    EXPECT_EQ(apu_get_triangle()->length, length_of(0xFB));
    EXPECT_EQ(ram(TRIANGLE_GATE), 5) << "8 - 8 / 4, one frame already counted";
    EXPECT_EQ(ram(VIBRATO_OFFSET), 2);
    EXPECT_EQ(tri_linear(), 0xC0);
}

// Pitch: note + base note + channel and song transpose, period of the
// semitone halved per octave; pulse 2's detune only when it fits below the
// low byte.
TEST_F(MusicTest, PitchTransposeAndDetune) {
    struct Case {
        uint8_t base, chan_t, song_t, detune, note;
        uint16_t timer;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0x0C, 0x0357},
        {0, 0, 0, 0, 0x01, (uint16_t)(S_PERIODS[1])},
        {2, 1, 3, 0, 0x0C, (uint16_t)(S_PERIODS[6] >> 1)},
        {0, 0, 0, 0, 0x1B, (uint16_t)(S_PERIODS[3] >> 2)},
        {0, 0, 0, 0x10, 0x0C, 0x0347},
        {0, 0, 0, 0x60, 0x0C, 0x0357},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.note);
        put(0x856D, {c.base});
        one_channel(1, {0x81, C_CHAN_TRANSPOSE, c.chan_t, C_MUSIC_TRANSPOSE, c.song_t, C_DETUNE, c.detune, c.note});
        start();
        play(1);
        EXPECT_EQ(sq_timer(2), c.timer);
        EXPECT_EQ(ram(CHAN_PERIOD_LO + 1), (uint8_t)c.timer);
        EXPECT_EQ(ram(LAST_NOTE), c.note);
    }
}

// A drum: the four table bytes to $400C-$400F. Low nibble 0 repeats it 255
// more times without reading the stream; high nibble 0 only waits.
TEST_F(MusicTest, DrumsAndRepeats) {
    one_channel(3, {0x81, 0x10, 0x03, 0x11});
    start();
    play(1);
    EXPECT_EQ(noise_vol(), S_DRUM1[0]);
    EXPECT_EQ(noise_lo(), S_DRUM1[2]);
    EXPECT_EQ(apu_get_noise()->length, length_of(S_DRUM1[3]));
    EXPECT_EQ(ram(NOISE_DRUM), 1);
    EXPECT_EQ(ram(NOISE_REPEATS), 0xFF);
    for (int i = 0; i < 255; i++) music_tick();
    EXPECT_EQ(stream_ptr(3), 0x9002);
    EXPECT_EQ(ram(NOISE_REPEATS), 0);
    nes_write(NOISE_VOL, 0x3C);
    music_tick();
    EXPECT_EQ(stream_ptr(3), 0x9003);
    EXPECT_EQ(ram(NOISE_DRUM), 0);
    EXPECT_EQ(ram(NOISE_REPEATS), 2);
    EXPECT_EQ(noise_vol(), 0x3C) << "drum 0 writes nothing";
    music_tick();
    music_tick();
    EXPECT_EQ(stream_ptr(3), 0x9003) << "its two repeats";
    music_tick();
    EXPECT_EQ(stream_ptr(3), 0x9004);
}

// A held channel sounds no note, but its stream and duration move on; a
// held noise channel hits no drum.
TEST_F(MusicTest, HeldChannelsSkipTheirNotes) {
    for (int ch : {0, 1, 3}) {
        SCOPED_TRACE(ch);
        one_channel(ch, {0x88, 0x1C, 0x0E});
        start();
        set_ram(CHANNEL_HOLD + ch, 0x40);
        set_ram(CHAN_VOLUME, 0x21);
        set_ram(CHAN_VOLUME + 1, 0x21);
        set_ram(MUSIC_REQUEST, 1);
        music_tick();
        nes_write(SQ1_LO, 0x44);
        nes_write(SQ2_LO, 0x44);
        nes_write(NOISE_VOL, 0x3C);
        music_tick();
        EXPECT_EQ(stream_ptr(ch), 0x9002);
        EXPECT_EQ(ram(CHAN_DURATION + ch), 8);
        EXPECT_EQ(sq_timer(1) & 0xFF, 0x44);
        EXPECT_EQ(sq_timer(2) & 0xFF, 0x44);
        EXPECT_EQ(noise_vol(), 0x3C);
        if (ch < 2) {
            EXPECT_EQ(ram(CHAN_VOLUME + ch), 0x1E) << "not restarted, only decayed";
        }
    }
}

TEST_F(MusicTest, LoopCounts) {
    struct Case {
        uint8_t count;
        std::vector<int> notes;
    };
    const Case cases[] = {
        {0, {1, 2, 3}},
        {1, {1, 2, 3}},
        {2, {1, 2, 1, 2, 3}},
        {3, {1, 2, 1, 2, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.count);
        one_channel(0, {0x81, C_LOOP_START, c.count, 1, 2, C_LOOP_END, 3, C_END});
        start();
        std::vector<int> got = notes_of_channel0((int)c.notes.size());
        EXPECT_EQ(got, c.notes);
    }
}

// The skip jumps to the saved exit only when its operand is below the pass.
TEST_F(MusicTest, LoopSkip) {
    struct Case {
        uint8_t operand;
        std::vector<int> notes;
    };
    const Case cases[] = {
        {1, {1, 2, 1, 4}},
        {2, {1, 2, 1, 2, 1, 4}},
        {3, {1, 2, 1, 2, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.operand);
        one_channel(0, {0x81, C_LOOP_START, 3, 1, C_LOOP_SKIP, c.operand, 2, C_LOOP_END, 4, C_END});
        start();
        EXPECT_EQ(notes_of_channel0((int)c.notes.size()), c.notes);
    }
}

TEST_F(MusicTest, CallReturnRepeatPointAndGoTo) {
    put(0x9800, {5, 6, C_RETURN});
    one_channel(0, {0x81, 1, C_CALL, 0x00, 0x98, 2, C_REPEAT, 3, C_NOP, 4, C_GOTO});
    start();
    EXPECT_EQ(notes_of_channel0(9), (std::vector<int>{1, 5, 6, 2, 3, 4, 3, 4, 3}));
    EXPECT_EQ(ram(CHAN_RETURN_PTR) | ram(CHAN_RETURN_PTR + 1) << 8, 0x9005);
    EXPECT_EQ(ram(CHAN_REPEAT_PTR) | ram(CHAN_REPEAT_PTR + 1) << 8, 0x9007);
}

// Restart puts all four pointers back to the song's start and nothing else.
TEST_F(MusicTest, RestartResetsOnlyThePointers) {
    put(0x9000, {0x81, 1, 2, C_RESTART});
    put(0x9100, {0x90, 7, 8});
    song(3, 0x9000, 0x9100, PARKED, PARKED);
    start();
    set_ram(MUSIC_REQUEST, 3);
    music_tick();
    music_tick();
    music_tick();
    EXPECT_EQ(stream_ptr(1), 0x9102);
    set_ram(CHAN_LOOP_COUNT + 1, 0x66);
    set_ram(CHAN_TRANSPOSE + 1, 0x05);
    music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9002) << "channel 0 read on from its start";
    EXPECT_EQ(ram(LAST_NOTE), 1);
    EXPECT_EQ(stream_ptr(1), 0x9100);
    EXPECT_EQ(ram(CHAN_DURATION + 1), 0x10 - 2);
    EXPECT_EQ(ram(CHAN_LOOP_COUNT + 1), 0x66);
    EXPECT_EQ(ram(CHAN_TRANSPOSE + 1), 0x05);
}

// The end marker parks its channel with duration 1 on the marker; when all
// four are parked in one frame the song ends in that frame.
TEST_F(MusicTest, EndMarkersEndTheSong) {
    put(0x9000, {0x81, 1, C_END});
    put(0x9100, {0x82, 1, C_END});
    song(1, 0x9000, 0x9100, PARKED, PARKED);
    start();
    set_ram(MUSIC_REQUEST, 1);
    music_tick();
    music_tick();
    music_tick();
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x81);
    EXPECT_EQ(stream_ptr(0), 0x9002);
    EXPECT_EQ(ram(CHAN_DURATION), 1);
    EXPECT_EQ(ram(MUSIC_CHANNELS_DONE), 3);
    music_tick();
    EXPECT_EQ(ram(MUSIC_CHANNELS_DONE), 4);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0);
    EXPECT_EQ(stream_ptr(1), 0x9102);
    EXPECT_EQ(stream_ptr(2), PARKED);
}

// A marker at the start of a page: the pointer steps back across the page.
TEST_F(MusicTest, EndMarkerAcrossAPage) {
    put(0x90FE, {C_NOP, C_END});
    song(1, 0x90FE, PARKED, PARKED, PARKED);
    start();
    play(1);
    EXPECT_EQ(stream_ptr(0), 0x90FF);
}

// The parameter commands index by the channel whatever it is: the duty
// command on channel 2 writes $0174.
TEST_F(MusicTest, ParameterCommandsIndexByChannel) {
    one_channel(2, {C_DUTY, 0x77, C_ATTEN, 0x05, C_ENV_MODE, 0x02, C_VIB_MASK, 0x0F, C_END});
    start();
    play(1);
    EXPECT_EQ(ram(0x0174), 0x77);
    EXPECT_EQ(ram(0x0176), 0x05);
    EXPECT_EQ(ram(0x0178), 0x02);
    EXPECT_EQ(ram(0x0181), 0x0F);
}

// Pause: the first tick silences and sets bit 7, later ticks write nothing
// and durations stand still; effects go on; unpaused, the song resumes.
TEST_F(MusicTest, PauseFreezesTheSong) {
    one_channel(0, {0x84, 0x0C, 0x0E});
    start();
    play(1);
    music_tick();
    EXPECT_EQ(ram(CHAN_DURATION), 3);
    set_ram(PAUSE_FLAG, 1);
    music_tick();
    EXPECT_EQ(ram(PAUSE_FLAG), 0x81);
    EXPECT_EQ(sq_vol(1), 0x10);
    EXPECT_EQ(sq_timer(1), 0);
    nes_write(SQ1_VOL, 0x3A);
    set_ram(SFX_NUMBER, 9);
    tick();
    EXPECT_EQ(ram(SFX_INDEX), s_index(9)) << "effects go on";
    EXPECT_EQ(noise_vol(), 0x1F);
    for (int i = 0; i < 9; i++) tick();
    EXPECT_EQ(sq_vol(1), 0x3A) << "silenced once";
    EXPECT_EQ(ram(CHAN_DURATION), 3);
    EXPECT_EQ(stream_ptr(0), 0x9002);
    set_ram(PAUSE_FLAG, 0);
    music_tick();
    music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9002);
    music_tick();
    EXPECT_EQ(stream_ptr(0), 0x9003) << "resumed where it stopped";
}

// Without a song the silence values are written every frame, unless an
// effect holds a channel.
TEST_F(MusicTest, IdleSilenceUnlessAChannelIsHeld) {
    start();
    nes_write(SQ2_VOL, 0x3F);
    music_tick();
    EXPECT_EQ(sq_vol(2), 0x10);
    nes_write(SQ2_VOL, 0x3F);
    set_ram(CHANNEL_HOLD + 2, 1);
    music_tick();
    EXPECT_EQ(sq_vol(2), 0x3F);
}
