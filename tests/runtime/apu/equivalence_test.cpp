// The synthesiser against the plain model in reference_apu.cpp: the same
// writes and the same blocks must give the same samples, bit for bit, and
// the same channel state (phases included), whatever is silent, disabled or
// stepping faster than the sample rate.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reference_apu.h"
#include "runtime/apu/apu.h"

namespace {

std::string pulse_diff(const PulseChannel& a, const PulseChannel& b) {
    std::ostringstream o;
    o.precision(9);
    if (memcmp(&a.phase, &b.phase, sizeof a.phase) != 0) o << " phase " << a.phase << " vs " << b.phase;
    if (a.duty_pos != b.duty_pos) o << " duty_pos " << (int)a.duty_pos << " vs " << (int)b.duty_pos;
    if (a.timer != b.timer) o << " timer";
    if (a.length != b.length || a.env_decay != b.env_decay || a.env_divider != b.env_divider ||
        a.sweep_divider != b.sweep_divider || a.env_start != b.env_start || a.sweep_reload != b.sweep_reload)
        o << " counters";
    return o.str();
}

// Empty when the two hold the same state, else what differs.
std::string state_diff(const ReferenceApu& ref) {
    std::ostringstream o;
    o.precision(9);
    std::string d = pulse_diff(*apu_get_pulse(1), ref.pulse[0]);
    if (!d.empty()) o << "pulse 1:" << d << ";";
    d = pulse_diff(*apu_get_pulse(2), ref.pulse[1]);
    if (!d.empty()) o << "pulse 2:" << d << ";";
    const TriangleChannel& t = *apu_get_triangle();
    if (memcmp(&t.phase, &ref.tri.phase, sizeof t.phase) != 0 || t.step != ref.tri.step || t.timer != ref.tri.timer ||
        t.length != ref.tri.length || t.linear_counter != ref.tri.linear_counter)
        o << "triangle: phase " << t.phase << " vs " << ref.tri.phase << ", step " << (int)t.step << " vs "
          << (int)ref.tri.step << ";";
    const NoiseChannel& z = *apu_get_noise();
    if (memcmp(&z.phase, &ref.noise.phase, sizeof z.phase) != 0 || z.shift != ref.noise.shift ||
        z.length != ref.noise.length || z.env_decay != ref.noise.env_decay)
        o << "noise: phase " << z.phase << " vs " << ref.noise.phase << ", shift " << z.shift << " vs "
          << ref.noise.shift << ";";
    if (apu_get_dmc_level() != ref.dmc_level) o << "dmc level;";
    return o.str();
}

// The unit under test and the plain model, driven in step.
struct Pair {
    ReferenceApu ref;
    std::vector<int16_t> got, want;
    Pair() { apu_init(); }
    void write(uint16_t addr, uint8_t v) {
        apu_write(addr, v);
        ref.write(addr, v);
    }
    void timer(uint16_t lo_addr, int t) {
        write(lo_addr, (uint8_t)(t & 0xFF));
        write((uint16_t)(lo_addr + 1), (uint8_t)((t >> 8) & 7));
    }
    // Generates n samples with both; on a difference, says where. Without
    // `look`, only the samples and the status byte are compared: the unit's
    // channel views are not asked for, so a channel that is not heard keeps
    // owing its timer steps until it is heard again or written.
    ::testing::AssertionResult generate(int n, bool look = true) {
        got.assign((size_t)n + 1, 0x5A5A);
        want.assign((size_t)n, 0);
        apu_generate(got.data(), n);
        ref.generate(want.data(), n);
        if (got[(size_t)n] != 0x5A5A) return ::testing::AssertionFailure() << "wrote past sample " << n;
        for (int i = 0; i < n; ++i)
            if (got[(size_t)i] != want[(size_t)i])
                return ::testing::AssertionFailure() << "sample " << i << " of " << n << ": " << got[(size_t)i]
                                                     << " vs " << want[(size_t)i];
        const uint8_t status = apu_read_status();
        const uint8_t want_status = (uint8_t)((ref.pulse[0].length > 0 ? 0x01 : 0) | (ref.pulse[1].length > 0 ? 0x02 : 0) |
                                              (ref.tri.length > 0 ? 0x04 : 0) | (ref.noise.length > 0 ? 0x08 : 0) |
                                              (ref.dmc_active ? 0x10 : 0));
        if (status != want_status)
            return ::testing::AssertionFailure() << "status " << (int)status << " vs " << (int)want_status;
        if (!look) return ::testing::AssertionSuccess();
        std::string d = state_diff(ref);
        if (!d.empty()) return ::testing::AssertionFailure() << "after " << n << " samples: " << d;
        return ::testing::AssertionSuccess();
    }
};

// All four channels playing loud at the given timers (noise: period index).
void play_all(Pair& p, int t1, int t2, int tt, int noise_index, int noise_mode) {
    p.write(0x4015, 0x1F);
    p.write(0x4000, 0xBF);
    p.write(0x4004, 0x7C);
    p.write(0x4008, 0xFF);
    p.write(0x400C, 0x3F);
    p.timer(0x4002, t1);
    p.timer(0x4006, t2);
    p.timer(0x400A, tt);
    p.write(0x400E, (uint8_t)((noise_mode ? 0x80 : 0) | noise_index));
    p.write(0x400F, 0x00);
    p.write(0x4017, 0x80);
}

TEST(ApuEquivalence, EveryPeriodAudibleThenDisabledThenAudibleAgain) {
    // Each timer in turn on every channel, with the phases carried over from
    // the previous one: a frame heard, a frame with every channel off (the
    // phases then move without being heard), a frame heard again.
    Pair p;
    for (int t = 0; t < 2048; ++t) {
        play_all(p, t, 2047 - t, t, t & 15, (t >> 4) & 1);
        ASSERT_TRUE(p.generate(APU_SAMPLES_PER_FRAME)) << "timer " << t << ", heard";
        p.write(0x4015, 0x00);
        ASSERT_TRUE(p.generate(APU_SAMPLES_PER_FRAME)) << "timer " << t << ", disabled";
        play_all(p, t, 2047 - t, t, t & 15, (t >> 4) & 1);
        ASSERT_TRUE(p.generate(APU_SAMPLES_PER_FRAME)) << "timer " << t << ", heard again";
    }
}

// A scripted run: writes, then a block of `samples` (when not 0).
struct Step {
    uint16_t addr;
    uint8_t value;
    int samples;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

TEST(ApuEquivalence, EdgeCases) {
    const Script scripts[] = {
        {"periods change between short blocks, up and down by large factors",
         {{0x4015, 0x0F, 0}, {0x4000, 0xBF, 0}, {0x4004, 0xBF, 0},  {0x4008, 0xFF, 0},  {0x400C, 0x3F, 0},
          {0x4002, 0xFF, 0}, {0x4003, 0x07, 0}, {0x4006, 0xFF, 0},  {0x4007, 0x07, 0},  {0x400A, 0xFF, 0},
          {0x400B, 0x07, 0}, {0x400E, 0x0F, 0}, {0x400F, 0x00, 100}, {0x4002, 0x08, 0}, {0x4003, 0x00, 0},
          {0x400A, 0x00, 0}, {0x400B, 0x00, 0}, {0x400E, 0x00, 3},   {0x4017, 0x80, 0}, {0x4002, 0xFF, 0},
          {0x4003, 0x07, 1}, {0x400E, 0x8F, 1}, {0x400A, 0x01, 500}, {0x4006, 0x09, 0}, {0x4007, 0x00, 735},
          {0x400E, 0x80, 735}}},
        {"enable and disable between blocks",
         {{0x4015, 0x0F, 0}, {0x4000, 0x9F, 0}, {0x4004, 0x5F, 0}, {0x4008, 0xC0, 0}, {0x400C, 0x1F, 0},
          {0x4003, 0x09, 0}, {0x4007, 0x0A, 0}, {0x400A, 0x30, 0}, {0x400B, 0x08, 0}, {0x400E, 0x03, 0},
          {0x400F, 0x08, 200}, {0x4015, 0x05, 37}, {0x4015, 0x00, 735}, {0x4015, 0x0F, 1}, {0x4003, 0x09, 0},
          {0x4007, 0x0A, 0}, {0x400B, 0x08, 0}, {0x400F, 0x08, 735}, {0x4015, 0x0A, 9}, {0x4015, 0x0F, 735}}},
        {"length counters running out within a block",
         {{0x4015, 0x0F, 0}, {0x4000, 0x1F, 0}, {0x4004, 0x98, 0}, {0x4008, 0x10, 0}, {0x400C, 0x1A, 0},
          {0x4002, 0x40, 0}, {0x4003, 0x18, 0}, {0x4006, 0x41, 0}, {0x4007, 0x19, 0}, {0x400A, 0x05, 0},
          {0x400B, 0x18, 0}, {0x400E, 0x01, 0}, {0x400F, 0x18, 735}, {0x400F, 0x18, 735}, {0x0000, 0, 735},
          {0x0000, 0, 2000}}},
        {"sweeps moving the period down to silence and up to overflow",
         {{0x4015, 0x03, 0}, {0x4000, 0xBF, 0}, {0x4004, 0xBF, 0}, {0x4001, 0x89, 0}, {0x4005, 0x8A, 0},
          {0x4002, 0x40, 0}, {0x4003, 0x00, 0}, {0x4006, 0x00, 0}, {0x4007, 0x01, 735}, {0x0000, 0, 735},
          {0x0000, 0, 735}, {0x0000, 0, 735}, {0x4001, 0x91, 0}, {0x4005, 0x82, 0}, {0x4002, 0x10, 0},
          {0x4003, 0x00, 0}, {0x4006, 0x20, 0}, {0x4007, 0x03, 735}, {0x0000, 0, 735}, {0x0000, 0, 735},
          {0x0000, 0, 735}}},
        {"noise mode switches at the shortest periods",
         {{0x4015, 0x08, 0}, {0x400C, 0x3F, 0}, {0x400E, 0x00, 0}, {0x400F, 0x00, 300}, {0x400E, 0x80, 1},
          {0x400E, 0x00, 2}, {0x400E, 0x81, 300}, {0x400E, 0x02, 735}, {0x400E, 0x83, 735}, {0x400C, 0x30, 735},
          {0x400E, 0x00, 735}, {0x400C, 0x3F, 735}}},
        {"blocks of one to four samples and one long block",
         {{0x4015, 0x0F, 0}, {0x4000, 0x3F, 0}, {0x4004, 0x3F, 0}, {0x4008, 0xFF, 0}, {0x400C, 0x3F, 0},
          {0x4002, 0x09, 0}, {0x4003, 0x00, 1}, {0x4006, 0x0C, 0}, {0x4007, 0x00, 2}, {0x400A, 0x02, 0},
          {0x400B, 0x00, 3}, {0x400E, 0x00, 0}, {0x400F, 0x00, 4}, {0x0000, 0, 1}, {0x4015, 0x00, 100000},
          {0x4015, 0x0F, 0}, {0x4003, 0x00, 0}, {0x4007, 0x00, 0}, {0x400B, 0x00, 0}, {0x400F, 0x00, 735},
          {0x400E, 0x80, 0}, {0x4015, 0x00, 99999}, {0x4015, 0x0F, 0}, {0x400F, 0x00, 735}}},
        {"the direct sample level under silent channels",
         {{0x4011, 0x7F, 735}, {0x4011, 0x21, 0}, {0x4015, 0x01, 0}, {0x4000, 0xB8, 0}, {0x4003, 0x00, 735}}},
    };
    for (const Script& s : scripts) {
        Pair p;
        int k = 0;
        for (const Step& st : s.steps) {
            if (st.addr) p.write(st.addr, st.value);
            if (st.samples) {
                ASSERT_TRUE(p.generate(st.samples)) << s.name << ", step " << k;
            }
            ++k;
        }
    }
}

TEST(ApuEquivalence, LongSilencesOfEachChannelThenHeardAgainAtRandomPoints) {
    // One channel at a time goes quiet in one of the ways it can (disabled,
    // volume 0, length run out, linear counter 0, sweep mute, period below
    // 8) for a long stretch, sometimes with its period or mode rewritten
    // meanwhile, and is heard again at a random sample; the others keep
    // playing. The channel views are only looked at after the last block.
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](uint32_t n) { return (uint32_t)(rng() % n); };
        const int ch = (int)(seed % 4);  // pulse 1, pulse 2, triangle, noise
        Pair p;
        auto period = [&]() { return pick(3) == 0 ? 8 + (int)pick(40) : (int)pick(2048); };
        play_all(p, period(), period(), period(), (int)pick(16), (int)pick(2));
        ASSERT_TRUE(p.generate(1 + (int)pick(2000), false)) << "seed " << seed << ", before";
        for (int round = 0; round < 6; ++round) {
            const uint16_t base = (uint16_t)(0x4000 + 4 * ch);
            switch (pick(4)) {
            case 0:
                // Disabled; a pulse's sweep may go on moving its period.
                if (ch < 2 && pick(2))
                    p.write((uint16_t)(base + 1), (uint8_t)(0x80 | pick(8) << 4 | pick(2) << 3 | (1 + pick(7))));
                p.write(0x4015, (uint8_t)(0x1F & ~(1 << ch)));
                break;
            case 1:
                if (ch == 2)
                    p.write(0x4008, 0x00);  // linear counter reloads to 0
                else
                    p.write(base, 0x30);  // constant volume 0
                if (ch == 2) p.write(0x400B, (uint8_t)(pick(256) & 0xF8));
                break;
            case 2:
                // Length counter running out: not halted, the shortest load.
                p.write(base, ch == 2 ? 0x01 : 0x1F);
                p.write((uint16_t)(base + 3), (uint8_t)(0x18 | (pick(8) & 7)));
                break;
            default:
                if (ch < 2) {
                    // Sweep mute: the raised period would not fit 11 bits.
                    p.write((uint16_t)(base + 1), 0x01);
                    p.timer((uint16_t)(base + 2), 1500 + (int)pick(500));
                } else if (ch == 2) {
                    p.write(0x4015, 0x1B);
                } else {
                    p.write(0x400C, 0x30);
                }
                break;
            }
            // The quiet stretch: up to about 40 frames, in blocks of any size,
            // now and then with the silent channel's period or mode rewritten.
            const int blocks = 1 + (int)pick(12);
            for (int b = 0; b < blocks; ++b) {
                if (pick(5) == 0) {
                    if (ch == 3)
                        p.write(0x400E, (uint8_t)pick(256));
                    else
                        p.write((uint16_t)(base + 2), (uint8_t)pick(256));
                }
                int n = pick(3) == 0 ? 1 + (int)pick(5) : 1 + (int)pick(4000);
                ASSERT_TRUE(p.generate(n, false)) << "seed " << seed << ", round " << round << ", quiet block " << b;
            }
            // Heard again, then a few blocks.
            p.write(0x4015, 0x1F);
            if (ch == 2) {
                p.write(0x4008, 0xFF);
                p.timer(0x400A, period());
            } else if (ch == 3) {
                p.write(0x400C, 0x3F);
                p.write(0x400E, (uint8_t)pick(256));
                p.write(0x400F, 0x00);
            } else {
                p.write(base, 0xBF);
                p.write((uint16_t)(base + 1), 0x00);
                p.timer((uint16_t)(base + 2), period());
            }
            for (int b = 0; b < 3; ++b)
                ASSERT_TRUE(p.generate(1 + (int)pick(900), false)) << "seed " << seed << ", round " << round << ", heard";
        }
        // Quiet once more, then every view at once.
        p.write(0x4015, 0x00);
        ASSERT_TRUE(p.generate(1 + (int)pick(50000), true)) << "seed " << seed << ", views";
    }
}

TEST(ApuEquivalence, RandomWritesBetweenRandomBlocks) {
    // Writes are drawn to reach every state: short and long periods, volume
    // 0, disabled channels, sweeps, halted and running length counters.
    static const uint16_t kAddrs[] = {0x4000, 0x4001, 0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007,
                                      0x4008, 0x400A, 0x400B, 0x400C, 0x400E, 0x400F, 0x4011, 0x4015,
                                      0x4017, 0x4009, 0x4010, 0x4013};
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](uint32_t n) { return (uint32_t)(rng() % n); };
        Pair p;
        for (int block = 0; block < 250; ++block) {
            const uint32_t writes = pick(7);
            for (uint32_t w = 0; w < writes; ++w) {
                uint16_t a = kAddrs[pick(sizeof kAddrs / sizeof kAddrs[0])];
                uint8_t v = (uint8_t)rng();
                switch (a) {
                case 0x4003:
                case 0x4007:
                case 0x400B:
                    if (pick(2)) v &= 0xF8;  // a short period
                    break;
                case 0x4002:
                case 0x4006:
                case 0x400A:
                    if (pick(3) == 0) v &= 0x0F;
                    break;
                case 0x4015:
                    if (pick(2)) v |= 0x0F;
                    break;
                case 0x4000:
                case 0x4004:
                case 0x400C:
                    if (pick(4) == 0) v &= 0xF0;  // volume 0
                    break;
                default: break;
                }
                p.write(a, v);
            }
            int n;
            switch (pick(8)) {
            case 0: n = 1 + (int)pick(4); break;
            case 1: n = APU_SAMPLES_PER_FRAME; break;
            case 2: n = 2000 + (int)pick(3000); break;
            default: n = 1 + (int)pick(800); break;
            }
            // Odd seeds look at the channel views only now and then, so that
            // quiet channels owe their steps across many blocks and writes.
            const bool look = (seed & 1) == 0 || pick(8) == 0;
            ASSERT_TRUE(p.generate(n, look)) << "seed " << seed << ", block " << block;
        }
    }
}

}  // namespace
