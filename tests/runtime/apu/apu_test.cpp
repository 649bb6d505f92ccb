// Sound unit: tone frequencies measured from the generated samples, duty
// cycles, length counters, envelopes, sweeps, mixing and status reads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/apu/apu.h"

namespace {

constexpr double kCpuHz = 1789773.0;

std::vector<int16_t> generate_frames(int frames) {
    std::vector<int16_t> out((size_t)frames * APU_SAMPLES_PER_FRAME);
    for (int f = 0; f < frames; ++f) apu_generate(&out[(size_t)f * APU_SAMPLES_PER_FRAME], APU_SAMPLES_PER_FRAME);
    return out;
}

// Frequency from the number of rising crossings of the signal's mean.
double measure_hz(const std::vector<int16_t>& s) {
    double mean = 0;
    for (int16_t v : s) mean += v;
    mean /= (double)s.size();
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] <= mean && s[i] > mean) {
            if (first < 0) first = (int)i;
            last = (int)i;
            ++count;
        }
    }
    if (count < 2) return 0;
    return (count - 1) * (double)APU_SAMPLE_RATE / (double)(last - first);
}

// Pulse 1 playing constantly at volume 15 with the given duty and timer.
void play_pulse1(int duty, int timer) {
    apu_write(0x4015, 0x01);
    apu_write(0x4000, (uint8_t)((duty << 6) | 0x30 | 15));  // halt, constant, volume 15
    apu_write(0x4001, 0x00);
    apu_write(0x4002, (uint8_t)(timer & 0xFF));
    apu_write(0x4003, (uint8_t)((timer >> 8) & 7));
}

struct ApuTest : ::testing::Test {
    void SetUp() override { apu_init(); }
};

TEST_F(ApuTest, PulseFrequencyFollowsTimer) {
    for (int timer : {60, 253, 500, 1000}) {
        apu_init();
        play_pulse1(2, timer);
        double expect = kCpuHz / (16.0 * (timer + 1));
        double got = measure_hz(generate_frames(60));
        EXPECT_NEAR(got, expect, expect * 0.01) << "timer " << timer;
    }
}

TEST_F(ApuTest, TriangleFrequencyFollowsTimer) {
    for (int timer : {100, 300, 900}) {
        apu_init();
        apu_write(0x4015, 0x04);
        apu_write(0x4008, 0xFF);  // control set, linear reload 127
        apu_write(0x400A, (uint8_t)(timer & 0xFF));
        apu_write(0x400B, (uint8_t)((timer >> 8) & 7));
        double expect = kCpuHz / (32.0 * (timer + 1));
        double got = measure_hz(generate_frames(60));
        EXPECT_NEAR(got, expect, expect * 0.01) << "timer " << timer;
    }
}

// Cycle length of the short noise sequence from the start value 1, found by
// running the feedback register on its own.
int short_noise_cycle() {
    auto step = [](uint16_t s) {
        uint16_t fb = (uint16_t)((s ^ (s >> 6)) & 1);
        return (uint16_t)((s >> 1) | (fb << 14));
    };
    uint16_t s = 1;
    for (int i = 0; i < 1000; ++i) s = step(s);  // settle on the cycle
    uint16_t start = s;
    int n = 0;
    do {
        s = step(s);
        ++n;
    } while (s != start);
    return n;
}

TEST_F(ApuTest, NoiseShortModeRepeatsAtPeriodTimesSequenceLength) {
    const int cycle = short_noise_cycle();
    const int periods[] = {64, 96, 128};
    for (int idx : {4, 5, 6}) {
        apu_init();
        apu_write(0x4015, 0x08);
        apu_write(0x400C, 0x30 | 15);
        apu_write(0x400E, (uint8_t)(0x80 | idx));
        apu_write(0x400F, 0x00);
        std::vector<int16_t> s = generate_frames(20);
        double expect = cycle * periods[idx - 4] / (kCpuHz / APU_SAMPLE_RATE);  // in samples
        // Best matching lag of the signal against itself.
        int best_lag = 0;
        double best = -1;
        for (int lag = (int)(expect * 0.7); lag <= (int)(expect * 1.3); ++lag) {
            double acc = 0;
            for (size_t i = 2000; i + lag < s.size(); ++i) acc += (s[i] > 0) == (s[i + lag] > 0);
            acc /= (double)(s.size() - 2000 - lag);
            if (acc > best) {
                best = acc;
                best_lag = lag;
            }
        }
        EXPECT_NEAR(best_lag, expect, 1.5) << "period index " << idx;
        EXPECT_GT(best, 0.85) << "a random signal matches about half the time";
    }
}

TEST_F(ApuTest, NoiseRegisterStartsAtOneAndIsSilentWhileBitZeroIsSet) {
    apu_write(0x4015, 0x08);
    apu_write(0x400C, 0x30 | 15);
    apu_write(0x400E, 0x00);  // mode 0, period 4
    apu_write(0x400F, 0x00);
    EXPECT_EQ(apu_get_noise()->shift, 1);
    int16_t s[1];
    apu_generate(s, 1);  // 40.58 cycles: ten steps of period 4
    // Reference: ten steps of the long sequence from 1.
    uint16_t r = 1;
    for (int i = 0; i < 10; ++i) r = (uint16_t)((r >> 1) | (((r ^ (r >> 1)) & 1) << 14));
    EXPECT_EQ(apu_get_noise()->shift, r);
    apu_init();
    apu_write(0x4015, 0x08);
    apu_write(0x400C, 0x30 | 15);
    apu_write(0x400E, 0x0F);  // period 4068: no step in the first sample
    apu_write(0x400F, 0x00);
    apu_generate(s, 1);
    EXPECT_EQ(s[0], 0) << "bit 0 of the start value mutes the channel";
}

// The record shows every channel up to date, also one that was not heard
// (volume 0) and so owed its steps.
TEST_F(ApuTest, StateRecordIsSettled) {
    apu_write(0x4015, 0x08);
    apu_write(0x400C, 0x30 | 0);  // constant volume 0: silent
    apu_write(0x400E, 0x00);      // mode 0, period 4
    apu_write(0x400F, 0x00);
    int16_t s[3];
    apu_generate(s, 3);  // 121.75 cycles: 30 steps of period 4
    const ApuState* st = apu_get_state();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st->owed[i], 0u) << i;
    uint16_t r = 1;
    for (int i = 0; i < 30; ++i) r = (uint16_t)((r >> 1) | (((r ^ (r >> 1)) & 1) << 14));
    EXPECT_EQ(st->noise.shift, r);
    EXPECT_EQ(st->pulse1.channel, 1);
    EXPECT_EQ(st->pulse2.channel, 2);
}

TEST_F(ApuTest, DutyCycles) {
    const double expect[4] = {0.125, 0.25, 0.5, 0.75};
    for (int duty = 0; duty < 4; ++duty) {
        apu_init();
        play_pulse1(duty, 1000);
        std::vector<int16_t> s = generate_frames(30);
        int on = 0;
        for (int16_t v : s) on += v > 0;
        EXPECT_NEAR((double)on / (double)s.size(), expect[duty], 0.01) << "duty " << duty;
    }
}

TEST_F(ApuTest, LengthCounterSilencesAfterItsHalfFrames) {
    // Index 0 loads 10: two half frames per generated block, so five blocks.
    apu_write(0x4015, 0x01);
    apu_write(0x4000, 0x1F);  // no halt, constant 15
    apu_write(0x4002, 0x00);
    apu_write(0x4003, 0x01);  // timer $100, length index 0
    std::vector<int16_t> buf(APU_SAMPLES_PER_FRAME);
    for (int i = 0; i < 4; ++i) apu_generate(buf.data(), APU_SAMPLES_PER_FRAME);
    EXPECT_EQ(apu_get_pulse(1)->length, 2);
    EXPECT_EQ(apu_read_status() & 1, 1);
    apu_generate(buf.data(), APU_SAMPLES_PER_FRAME);
    EXPECT_EQ(apu_read_status() & 1, 0);
    apu_generate(buf.data(), APU_SAMPLES_PER_FRAME);
    for (int16_t v : buf) ASSERT_EQ(v, 0);
    // With halt set the length stands still.
    apu_write(0x4000, 0x3F);
    apu_write(0x4003, 0x01);
    for (int i = 0; i < 10; ++i) apu_generate(buf.data(), APU_SAMPLES_PER_FRAME);
    EXPECT_EQ(apu_get_pulse(1)->length, 10);
}

TEST_F(ApuTest, LengthLoadsOnlyWhileEnabled) {
    apu_write(0x4000, 0x3F);
    apu_write(0x4002, 0x00);
    apu_write(0x4003, 0x09);  // disabled: length stays 0
    apu_write(0x4015, 0x01);
    EXPECT_EQ(apu_read_status(), 0);
    int16_t s[64];
    apu_generate(s, 64);
    for (int16_t v : s) EXPECT_EQ(v, 0);
    apu_write(0x4003, 0x09);
    EXPECT_EQ(apu_read_status(), 1);
}

TEST_F(ApuTest, ClearingEnableSilencesTriangleAtOnce) {
    apu_write(0x4015, 0x04);
    apu_write(0x4008, 0xFF);
    apu_write(0x400A, 0x40);
    apu_write(0x400B, 0x08);
    apu_write(0x4017, 0x80);  // load the linear counter
    EXPECT_EQ(apu_read_status(), 0x04);
    apu_write(0x4015, 0x00);
    EXPECT_EQ(apu_get_triangle()->length, 0);
    int16_t s[100];
    apu_generate(s, 100);
    for (int16_t v : s) EXPECT_EQ(v, 0);
}

TEST_F(ApuTest, EnvelopeDecaysAndLoops) {
    for (int halt : {0, 1}) {
        apu_init();
        apu_write(0x4015, 0x01);
        apu_write(0x4000, (uint8_t)(halt ? 0x20 : 0x00));  // envelope, volume (period) 0
        apu_write(0x4003, 0x00);
        quarter_frame();
        EXPECT_EQ(apu_get_pulse(1)->env_decay, 15);
        for (int k = 14; k >= 0; --k) {
            quarter_frame();
            ASSERT_EQ(apu_get_pulse(1)->env_decay, k);
        }
        quarter_frame();
        EXPECT_EQ(apu_get_pulse(1)->env_decay, halt ? 15 : 0);
    }
    // Divider period 2 (volume 2): one step every three quarter frames.
    apu_init();
    apu_write(0x4015, 0x01);
    apu_write(0x4000, 0x02);
    apu_write(0x4003, 0x00);
    quarter_frame();
    for (int i = 0; i < 3; ++i) quarter_frame();
    EXPECT_EQ(apu_get_pulse(1)->env_decay, 14);
}

TEST_F(ApuTest, FrameCounterWriteClocksAtOnceOnlyWithBit7) {
    apu_write(0x4015, 0x01);
    apu_write(0x4000, 0x00);
    apu_write(0x4003, 0x08);  // length index 1: 254
    apu_write(0x4017, 0x40);
    EXPECT_EQ(apu_get_pulse(1)->env_start, 1);
    EXPECT_EQ(apu_get_pulse(1)->length, 254);
    apu_write(0x4017, 0x80);
    EXPECT_EQ(apu_get_pulse(1)->env_decay, 15);
    EXPECT_EQ(apu_get_pulse(1)->length, 253);
}

TEST_F(ApuTest, SweepNegateDiffersBetweenPulses) {
    for (int ch : {1, 2}) {
        uint16_t base = ch == 1 ? 0x4000 : 0x4004;
        apu_write(0x4015, 0x03);
        apu_write((uint16_t)(base + 1), 0x80 | 0x08 | 0x01);  // enable, period 0, negate, shift 1
        apu_write((uint16_t)(base + 2), 100);
        apu_write((uint16_t)(base + 3), 0x00);
    }
    half_frame();
    EXPECT_EQ(apu_get_pulse(1)->timer, 49);
    EXPECT_EQ(apu_get_pulse(2)->timer, 50);
}

TEST_F(ApuTest, SweepMuteRules) {
    // Raising 1,500 by half overflows 11 bits: the timer stays and the pulse is silent.
    play_pulse1(2, 1500);
    apu_write(0x4001, 0x81);
    half_frame();
    EXPECT_EQ(apu_get_pulse(1)->timer, 1500);
    std::vector<int16_t> s = generate_frames(2);
    for (int16_t v : s) ASSERT_EQ(v, 0);
    // A timer below 8 is silent whatever the volume.
    apu_init();
    play_pulse1(3, 7);
    s = generate_frames(1);
    for (int16_t v : s) ASSERT_EQ(v, 0);
    apu_init();
    play_pulse1(3, 8);
    s = generate_frames(1);
    int on = 0;
    for (int16_t v : s) on += v > 0;
    EXPECT_GT(on, 0);
}

TEST_F(ApuTest, MixUsesChannelWeights) {
    int16_t s[1];
    play_pulse1(3, 1000);  // duty 3 is high at position 0
    apu_generate(s, 1);
    EXPECT_EQ(s[0], 7392);
    apu_write(0x4015, 0x03);
    apu_write(0x4004, 0xFF);
    apu_write(0x4006, 0xE8);
    apu_write(0x4007, 0x03);
    apu_write(0x4011, 0x20);
    apu_generate(s, 1);
    // (15 + 15) x 0.00752 + 32 x 0.00335, times 65534, truncated.
    float m = 30.0f * 0.00752f + 0.0f * 0.00851f + 0.0f * 0.00494f + 32.0f * 0.00335f;
    EXPECT_EQ(s[0], (int16_t)(m * 65534.0f));
}

TEST_F(ApuTest, FullMixClipsAt32767) {
    play_pulse1(3, 1000);
    apu_write(0x4015, 0x0F);
    apu_write(0x4003, 0x03);
    apu_write(0x4004, 0xFF);
    apu_write(0x4006, 0xE8);
    apu_write(0x4007, 0x03);
    apu_write(0x4008, 0xFF);
    apu_write(0x400B, 0x00);
    apu_write(0x400C, 0x3F);
    apu_write(0x400E, 0x0F);
    apu_write(0x400F, 0x00);
    apu_write(0x4011, 0x7F);
    apu_write(0x4017, 0x80);
    int16_t s[1];
    apu_generate(s, 1);
    EXPECT_EQ(s[0], 32767);
}

TEST_F(ApuTest, StatusRead) {
    apu_write(0x4015, 0x0F);
    apu_write(0x4003, 0x08);
    apu_write(0x4007, 0x08);
    apu_write(0x400B, 0x08);
    apu_write(0x400F, 0x08);
    EXPECT_EQ(apu_read_status(), 0x0F);
    apu_write(0x4010, 0x10);
    EXPECT_EQ(apu_read_status(), 0x1F);
    EXPECT_EQ(apu_read_status(), 0x1F) << "a read changes nothing";
}

TEST_F(ApuTest, SameWritesGiveSameSamplesAndExactlyNAreWritten) {
    auto run = [] {
        apu_init();
        play_pulse1(1, 300);
        apu_write(0x4015, 0x0F);
        apu_write(0x4008, 0x81);
        apu_write(0x400A, 0x55);
        apu_write(0x400B, 0x01);
        apu_write(0x400C, 0x04);
        apu_write(0x400E, 0x03);
        apu_write(0x400F, 0x00);
        std::vector<int16_t> buf(APU_SAMPLES_PER_FRAME * 3 + 8, 0x5A5A);
        for (int f = 0; f < 3; ++f) apu_generate(&buf[(size_t)f * APU_SAMPLES_PER_FRAME], APU_SAMPLES_PER_FRAME);
        return buf;
    };
    std::vector<int16_t> a = run(), b = run();
    EXPECT_EQ(a, b);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[APU_SAMPLES_PER_FRAME * 3 + i], 0x5A5A);
}

TEST_F(ApuTest, SequencerPointsAreTruncatedForShortBlocks) {
    // n = 10: quarter frames at 0, 2, 5 and 7. An envelope of period 0
    // shows each one: 15 after the first, 12 after all four.
    int16_t s[10];
    apu_write(0x4015, 0x01);
    apu_write(0x4000, 0x00);
    apu_write(0x4003, 0x00);
    apu_generate(s, 10);
    EXPECT_EQ(apu_get_pulse(1)->env_decay, 12);
    EXPECT_EQ(apu_get_pulse(1)->length, 8) << "two half frames";
}

}  // namespace
