// The per-frame channel update: pulse envelopes with volume and vibrato
// output, the triangle's gate, and what a held channel writes.
#include <vector>

#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/nes.h"
#include "runtime/nes_regs.h"
#include "sound_fixture.h"

namespace {

class EnvelopeTest : public SoundTest {
protected:
    // A pulse channel just after a note start.
    void pulse_note(int ch, uint8_t mode) {
        set_ram(MUSIC_CHANNEL, (uint8_t)ch);
        set_ram(CHAN_ENVELOPE_MODE + ch, mode);
        set_ram(CHAN_VOLUME + ch, 0xFF);
        set_ram(CHAN_NOTE_FRAMES + ch, 0);
        set_ram(CHAN_DUTY + ch, 0x90);
        set_ram(CHAN_ATTENUATION + ch, 0);
        set_ram(CHAN_PERIOD_LO + ch, 0x40);
        set_ram(CHAN_VIBRATO_MASK + ch, 0x03);
    }
    void update() {
        runtime_set_vblank_state(0, 0);
        func_8132_b5();
    }
};

}  // namespace

// Mode 0 falls by 3 from $FF to 0 in 85 frames and never vibrates; mode 1
// gives 13, 11, 11, ...; mode 2 follows the table, each entry four frames,
// until its 0.
TEST_F(EnvelopeTest, PulseEnvelopeModes) {
    start();
    for (int ch = 0; ch < 2; ch++) {
        SCOPED_TRACE(ch);
        const int pulse = ch + 1;
        nes_write(ch ? SQ2_LO : SQ1_LO, 0x33);
        pulse_note(ch, 0);
        for (int k = 1; k <= 90; k++) {
            update();
            const int v = k < 85 ? 255 - 3 * k : 0;
            ASSERT_EQ(ram(CHAN_VOLUME + ch), v) << "frame " << k;
            ASSERT_EQ(sq_vol(pulse), 0x90 | v >> 4) << "frame " << k;
        }
        EXPECT_EQ(ram(CHAN_NOTE_FRAMES + ch), 0);
        EXPECT_EQ(sq_timer(pulse) & 0xFF, 0x33) << "no vibrato in mode 0";

        pulse_note(ch, 1);
        const int attack[] = {13, 11, 11, 11};
        for (int v : attack) {
            update();
            EXPECT_EQ(sq_vol(pulse), 0x90 | v);
        }
        EXPECT_EQ(ram(CHAN_NOTE_FRAMES + ch), 4);

        pulse_note(ch, 2);
        for (int k = 0; k < 32; k++) {
            update();
            const size_t i = (size_t)k / 4;
            const uint8_t v = i < S_VOLUMES.size() ? S_VOLUMES[i] : 0;
            ASSERT_EQ(sq_vol(pulse), 0x90 | v) << "frame " << k;
        }
        EXPECT_EQ(ram(CHAN_NOTE_FRAMES + ch), 4 * (S_VOLUMES.size() - 1)) << "the count stops at the 0";
    }
}

// Modes 3-255 write nothing at all; the noise channel has nothing to update.
TEST_F(EnvelopeTest, OtherModesAndTheNoiseWriteNothing) {
    start();
    for (uint8_t mode : {3, 0x80, 0xFF}) {
        pulse_note(0, mode);
        set_ram(CHAN_NOTE_FRAMES, 0x30);
        nes_write(SQ1_VOL, 0x3A);
        nes_write(SQ1_LO, 0x33);
        update();
        EXPECT_EQ(sq_vol(1), 0x3A);
        EXPECT_EQ(sq_timer(1) & 0xFF, 0x33);
        EXPECT_EQ(ram(CHAN_VOLUME), 0xFF);
    }
    set_ram(MUSIC_CHANNEL, 3);
    nes_write(NOISE_VOL, 0x3A);
    update();
    EXPECT_EQ(noise_vol(), 0x3A);
}

// Vibrato from the 18th frame in modes 1 and 2: the period low byte less
// (frames / 4) AND mask, only when the low byte is not below the mask.
TEST_F(EnvelopeTest, Vibrato) {
    struct Case {
        uint8_t mode, period_lo, mask;
        bool writes;
    };
    const Case cases[] = {
        {1, 0x40, 0x03, true}, {2, 0x40, 0x03, true}, {1, 0x40, 0x00, true},
        {1, 0x02, 0x03, false}, {1, 0x03, 0x03, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << " lo " << (int)c.period_lo);
        pulse_note(1, c.mode);
        set_ram(CHAN_PERIOD_LO + 1, c.period_lo);
        set_ram(CHAN_VIBRATO_MASK + 1, c.mask);
        for (int k = 1; k <= 24; k++) {
            nes_write(SQ2_LO, 0xEE);
            update();
            const bool on = c.writes && k >= 18;
            const uint8_t want = on ? (uint8_t)(c.period_lo - ((k >> 2) & c.mask)) : 0xEE;
            ASSERT_EQ(sq_timer(2) & 0xFF, want) << "frame " << k;
            if (k >= 18) {
                ASSERT_EQ(ram(VIBRATO_OFFSET), (k >> 2) & c.mask);
            }
        }
    }
}

// An attenuation above the volume gives 0 with the duty bits.
TEST_F(EnvelopeTest, Attenuation) {
    start();
    for (uint8_t att : {0, 5, 13, 14, 0xFF}) {
        pulse_note(0, 1);
        set_ram(CHAN_ATTENUATION, att);
        set_ram(CHAN_DUTY, 0x50);
        update();
        EXPECT_EQ(sq_vol(1), 0x50 | (att <= 13 ? 13 - att : 0)) << (int)att;
    }
}

// A held pulse channel advances its envelope but writes nothing; the frame
// after the hold writes the current volume.
TEST_F(EnvelopeTest, HeldPulseWritesNothing) {
    start();
    pulse_note(0, 0);
    set_ram(CHANNEL_HOLD, 1);
    nes_write(SQ1_VOL, 0x3A);
    update();
    update();
    EXPECT_EQ(sq_vol(1), 0x3A);
    EXPECT_EQ(ram(CHAN_VOLUME), 0xF9);
    set_ram(CHANNEL_HOLD, 0);
    update();
    EXPECT_EQ(sq_vol(1), 0x9F);
}

// The triangle holds $C0 for its gate time, then 0; held, it gets 0 every
// frame while the gate still counts.
TEST_F(EnvelopeTest, TriangleGate) {
    start();
    set_ram(MUSIC_CHANNEL, 2);
    set_ram(TRIANGLE_GATE, 3);
    std::vector<int> got;
    for (int k = 0; k < 5; k++) {
        update();
        got.push_back(tri_linear());
    }
    EXPECT_EQ(got, (std::vector<int>{0xC0, 0xC0, 0xC0, 0, 0}));
    set_ram(TRIANGLE_GATE, 3);
    set_ram(CHANNEL_HOLD + 2, 9);
    nes_write(TRI_LINEAR, 0xC5);
    update();
    EXPECT_EQ(tri_linear(), 0);
    EXPECT_EQ(ram(TRIANGLE_GATE), 2);
}
