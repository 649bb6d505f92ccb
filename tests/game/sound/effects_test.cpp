// The effect engine (holds, requests, priorities, dispatch, end, reset and
// stop), the note routine, and the effects whose timing or quirks matter.
#include <vector>

#include "game/ram.h"
#include "game/sound/sound.h"
#include "runtime/apu/apu.h"
#include "runtime/nes.h"
#include "runtime/nes_regs.h"
#include "sound_fixture.h"

namespace {

class EffectsTest : public SoundTest {
protected:
    // Requests effect number e and runs frame 1 (the tick that takes it).
    void request(uint8_t e) {
        set_ram(SFX_NUMBER, e);
        effect_tick();
    }
    // Frames of the running effect until it ends (sfx_index 0), at most n;
    // returns the frame in which it ended (1 = the start frame), 0 if not.
    int run_to_end(int n, void (*before)() = nullptr, void (*after)(int) = nullptr) {
        for (int k = 1; k <= n; k++) {
            if (k > 1) {
                if (before) before();
                effect_tick();
            }
            if (after) after(k);
            if (ram(SFX_INDEX) == 0) return k;
        }
        return 0;
    }
};

std::vector<int> s_frames;

}  // namespace

// Holds count down to 0 and stay there; idle frames run the entry at X = 2.
TEST_F(EffectsTest, HoldsCountDownAndIdleFramesRunEntryTwo) {
    routines(0, 0x8680, 0x8621);
    start();
    const uint8_t holds[4] = {3, 0, 1, 2};
    for (int i = 0; i < 4; i++) set_ram(CHANNEL_HOLD + i, holds[i]);
    set_ram(SFX_NUMBER, 0x80);
    set_ram(SFX_TIMER, 5);
    const uint8_t want[4][4] = {{2, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto& w : want) {
        effect_tick();
        for (int i = 0; i < 4; i++) EXPECT_EQ(ram(CHANNEL_HOLD + i), w[i]);
    }
    EXPECT_EQ(ram(SFX_TIMER), 1);
    EXPECT_EQ(ram(SFX_INDEX), 0);
}

// A request is always marked taken. 29 or more is dropped; a smaller index
// wins over the running effect, an equal one restarts it, a larger one is
// lost. A start releases all four holds before the effect claims its own.
// The running effect here is 12 (noise, T0 counting down from $1E).
TEST_F(EffectsTest, RequestsAndPriorities) {
    struct Case {
        const char* name;
        bool running;
        uint8_t request;
        uint8_t want_index;
        uint8_t want_h3;  // 0: not started
    };
    const Case cases[] = {
        {"none running", false, 9, s_index(9), 6},
        {"28 is accepted", false, 28, s_index(28), 0},
        {"smaller index wins", true, 9, s_index(9), 6},
        {"equal index restarts", true, 12, s_index(12), 0x20},
        {"larger index is lost", true, 15, s_index(12), 0},
        {"29 is dropped", true, 29, s_index(12), 0},
        {"$7F is dropped", true, 0x7F, s_index(12), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.running) {
            request(12);
            effect_tick();
        }
        for (int i = 0; i < 4; i++) set_ram(CHANNEL_HOLD + i, 5);
        set_ram(SFX_TIMER, 0x40);
        request(c.request);
        EXPECT_EQ(ram(SFX_NUMBER), c.request | 0x80) << "taken";
        EXPECT_EQ(ram(SFX_INDEX), c.want_index);
        const bool started = c.want_h3 || c.request == 28;
        if (started) {
            for (int i = 0; i < 3; i++) EXPECT_EQ(ram(CHANNEL_HOLD + i), 0) << i;
            EXPECT_EQ(ram(CHANNEL_HOLD + 3), c.want_h3);
        } else {
            for (int i = 0; i < 4; i++) EXPECT_EQ(ram(CHANNEL_HOLD + i), 4) << "only counted down";
            EXPECT_EQ(ram(SFX_TIMER), 0x3F) << "the running effect's frame ran";
        }
        if (c.request == 12) {
            EXPECT_EQ(ram(SFX_TIMER), 0x1D) << "from its start again";
        }
    }
}

// A dispatch index of $74 or more ends the effect instead: a running index
// whose per-frame entry lies past the table, or a start index past it.
TEST_F(EffectsTest, DispatchPastTheTableEndsTheEffect) {
    put(0x8593, {0x74});
    start();
    set_ram(SFX_INDEX, 0x72);
    set_ram(SFX_HELD, 7);
    set_ram(SFX_NUMBER, 0x80);
    effect_tick();
    EXPECT_EQ(ram(SFX_INDEX), 0);
    EXPECT_EQ(ram(SFX_HELD), 0);
    set_ram(SFX_HELD, 7);
    request(3);
    EXPECT_EQ(ram(SFX_INDEX), 0);
    EXPECT_EQ(ram(SFX_HELD), 0);
}

TEST_F(EffectsTest, ResetAndStop) {
    start();
    nes_write(DMC_RAW, 0x40);
    nes_write(SND_CHN, 0x00);
    nes_write(SQ2_VOL, 0x3F);
    for (int i = 0; i < 4; i++) set_ram(CHANNEL_HOLD + i, 5);
    set_ram(SFX_HELD, 3);
    set_ram(SFX_INDEX, 8);
    ASSERT_EQ(call_by_address(0x8000), 1);
    EXPECT_EQ(apu_get_dmc_level(), 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(ram(CHANNEL_HOLD + i), 0);
    EXPECT_EQ(ram(SFX_HELD), 0);
    EXPECT_EQ(ram(SFX_INDEX), 8) << "not the reset's";
    EXPECT_EQ(sq_vol(2), 0x10);
    EXPECT_EQ(apu_get_pulse(1)->enabled, 1);
    EXPECT_EQ(apu_get_pulse(2)->enabled, 1);
    EXPECT_EQ(apu_get_triangle()->enabled, 1);
    EXPECT_EQ(apu_get_noise()->enabled, 1);

    for (uint16_t a : {(uint16_t)MUSIC_REQUEST, (uint16_t)SFX_NUMBER, (uint16_t)SFX_INDEX, (uint16_t)PAUSE_FLAG,
                       (uint16_t)SFX_HELD})
        set_ram(a, 0x55);
    ASSERT_EQ(call_by_address(0x8006), 1);
    for (uint16_t a : {(uint16_t)MUSIC_REQUEST, (uint16_t)SFX_NUMBER, (uint16_t)SFX_INDEX, (uint16_t)PAUSE_FLAG,
                       (uint16_t)SFX_HELD})
        EXPECT_EQ(ram(a), 0) << std::hex << a;
    EXPECT_EQ(apu_get_pulse(1)->enabled, 0);
    EXPECT_EQ(apu_get_noise()->enabled, 0);
}

// The note routine: n = $18 the first period unshifted, an octave up halved,
// n = 0 period 0 (19 shifts). $8EED runs only the shifting loop.
TEST_F(EffectsTest, NoteRoutine) {
    struct Case {
        uint8_t note;
        uint16_t period;
    };
    const Case cases[] = {
        {0x18, S_PERIODS[0]},      {0x24, (uint16_t)(S_PERIODS[0] >> 1)}, {0x19, S_PERIODS[1]},
        {0x23, S_PERIODS[11]},     {0x47, (uint16_t)(S_PERIODS[11] >> 3)}, {0x00, 0},
    };
    start();
    for (const Case& c : cases) {
        g_cpu.a = c.note;
        func_8ED1_b5();
        EXPECT_EQ(ram(SFX_PERIOD) | ram(SFX_PERIOD + 1) << 8, c.period) << std::hex << (int)c.note;
    }
    set_ram(SFX_PERIOD, 0x34);
    set_ram(SFX_PERIOD + 1, 0x12);
    g_cpu.y = 3;
    func_8EED_b5();
    EXPECT_EQ(ram(SFX_PERIOD) | ram(SFX_PERIOD + 1) << 8, 0x1234 >> 2);
}

// Noise, four frames: the period from $86D1 and then $86D3; silenced at
// the end.
TEST_F(EffectsTest, Effect9RunsFourFrames) {
    put(0x86D1, {0x04, 0x00, 0x0B});
    start();
    request(9);
    std::vector<int> vol, lo;
    s_frames.clear();
    int end = run_to_end(10, nullptr, [](int) { s_frames.push_back(noise_vol() << 8 | noise_lo()); });
    EXPECT_EQ(end, 4);
    EXPECT_EQ(s_frames, (std::vector<int>{0x1F04, 0x1F04, 0x1F0B, 0x100B}));
}

// Pulse 2 with the volume rising every four frames; it ends in frame 71,
// when its own hold has run out.
TEST_F(EffectsTest, Effect22EndsWhenItsHoldRunsOut) {
    put(0x8BAB, {1, 2, 3, 4, 5, 6, 7, 8});
    start();
    request(22);
    EXPECT_EQ(sq_vol(2), 0xF0);
    EXPECT_EQ(sq_timer(2), 0x0100 | (0x32 - 1));
    effect_tick();
    effect_tick();
    effect_tick();
    effect_tick();
    EXPECT_EQ(sq_vol(2), 0xF1) << "frame 5";
    EXPECT_EQ(sq_timer(2) & 0xFF, 0x32 + 4 - 5);
    EXPECT_EQ(run_to_end(80) + 4, 71);
    EXPECT_EQ(sq_vol(2), 0x10);
}

// Writes in frames 1, 7, 12, 16, 19 and 21 and ends in frame 22.
TEST_F(EffectsTest, Effect24Steps) {
    start();
    nes_write(SQ2_VOL, 0x3A);
    request(24);
    s_frames.clear();
    int end = run_to_end(
        30, [] { nes_write(SQ2_VOL, 0x3A); },
        [](int k) {
            if (sq_vol(2) != 0x3A) s_frames.push_back(k);
        });
    EXPECT_EQ(end, 22);
    EXPECT_EQ(s_frames, (std::vector<int>{1, 7, 12, 16, 19, 21, 22}));
    EXPECT_EQ(sq_vol(2), 0x10);
    EXPECT_EQ(noise_vol(), 0x10);
}

// Writes nothing in its start frame (H1 = $23) or with an odd H1; ends in
// frame 30.
TEST_F(EffectsTest, Effect21WritesOnEvenHoldsOnly) {
    start();
    nes_write(SQ2_VOL, 0x3A);
    request(21);
    s_frames.clear();
    int end = run_to_end(
        40, [] { nes_write(SQ2_VOL, 0x3A); },
        [](int k) {
            if (sq_vol(2) != 0x3A) s_frames.push_back(k);
        });
    EXPECT_EQ(end, 30);
    std::vector<int> want;
    for (int k = 2; k <= 30; k += 2) want.push_back(k);
    EXPECT_EQ(s_frames, want);
}

// The period subtraction runs with the carry the tick leaves (clear): it
// takes T0 + 1 off.
TEST_F(EffectsTest, Effect23SubtractsOneMoreThanT0) {
    put(0x8C01, {0x91, 0x92, 0x93, 0x94, 0x40, 0x04});
    start();
    request(23);
    EXPECT_EQ(sq_vol(2), 0x91);
    EXPECT_EQ(sq_timer(2), 0x58);
    effect_tick();
    EXPECT_EQ(sq_vol(2), 0x92);
    EXPECT_EQ(sq_timer(2), 0x5A);
    effect_tick();
    EXPECT_EQ(sq_timer(2), 0x57);
    EXPECT_EQ(run_to_end(30) + 2, 25);
}

// The one-shot effects end in the second frame after their start and leave
// pulse 2 sounding; so do 13, 14 and 20 with their channels.
TEST_F(EffectsTest, EffectsThatEndWithoutSilencing) {
    struct Case {
        uint8_t effect;
        int end_frame;
        bool pulse;
        uint8_t vol;
        uint16_t timer_or_period;
    };
    const Case cases[] = {
        {26, 3, true, 0x81, 0x008E}, {27, 3, true, 0x82, 0x0028}, {20, 8, true, 0x86, 0x0020},
        {13, 3, false, 0x01, 0x02},  {14, 3, false, 0x07, 0x05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.effect);
        start();
        request(c.effect);
        EXPECT_EQ(run_to_end(20), c.end_frame);
        if (c.pulse) {
            EXPECT_EQ(sq_vol(2), c.vol);
            EXPECT_EQ(sq_timer(2), c.timer_or_period);
        } else {
            EXPECT_EQ(noise_vol(), c.vol);
            EXPECT_EQ(noise_lo(), c.timer_or_period);
        }
        EXPECT_EQ(ram(SFX_HELD), 0);
    }
}

// Every effect runs from its start frame to its end frame and leaves its
// channels as its end path says: $10 in the volume registers it drives,
// or sounding on for 13, 14, 20, 26 and 27. The lists are short fixtures.
TEST_F(EffectsTest, EveryEffectEndsInItsFrame) {
    put(0x8724, {0x30, 0x31, 0xFF});        // 1: one note per frame
    put(0x87AA, {0x30, 0x31, 0xFF});        // 2
    put(0x88B4, {0x30, 0x31, 0xFF});        // 3: notes on even H1
    put(0x8912, {0x0F, 0x08, 0x00});        // 4: volumes
    put(0x8918, {0x30, 0xFF});              // 4: notes
    put(0x8A79, {0x30, 0xFF});              // 5: a note per four frames
    put(0x8D28, {0x30, 0x31, 0x32, 0x33});  // 6
    put(0x8DB5, {0x30, 0x31, 0x32, 0x33});  // 7
    put(0x8E5F, {0x0F, 0x00});              // 8: volumes per 16 frames
    put(0x8E66, {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0xFF});  // 8: notes
    put(0x8800, {0x0F, 0x00});              // 15: eight frames per volume
    put(0x896D, {0x0F, 0x00});              // 17: five frames per volume
    put(0x8EC5, {0x04, 0x00});              // 25: four frames per step
    struct Case {
        uint8_t effect;
        int end_frame;
        bool p1, p2, noise;  // silenced at the end
    };
    const Case cases[] = {
        {1, 3, false, true, true},   {2, 3, false, true, false},  {3, 5, false, true, false},
        {4, 5, false, true, false},  {5, 4, false, true, false},  {6, 60, true, true, true},
        {7, 31, false, true, false}, {8, 17, false, true, true},  {9, 4, false, false, true},
        {10, 20, false, false, true}, {11, 32, false, false, true}, {12, 31, false, false, true},
        {13, 3, false, false, false}, {14, 3, false, false, false}, {15, 9, false, true, false},
        {16, 55, false, true, true},  {17, 6, false, true, false},  {18, 16, false, true, false},
        {19, 16, false, true, false}, {20, 8, false, false, false}, {21, 30, false, true, true},
        {22, 71, false, true, false}, {23, 25, false, true, false}, {24, 22, false, true, true},
        {25, 5, false, true, false},  {26, 3, false, false, false}, {27, 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.effect);
        start();
        nes_write(SQ1_VOL, 0x3A);
        nes_write(SQ2_VOL, 0x3A);
        nes_write(NOISE_VOL, 0x3A);
        request(c.effect);
        EXPECT_NE(ram(SFX_INDEX), 0) << "running after its start frame";
        EXPECT_EQ(run_to_end(100), c.end_frame);
        EXPECT_EQ(sq_vol(1) == 0x10, c.p1);
        EXPECT_EQ(sq_vol(2) == 0x10, c.p2);
        EXPECT_EQ(noise_vol() == 0x10, c.noise);
    }
}

// The common frame on effect 2: each list note's period on pulse 2 with
// $DF, one per frame, from the start frame on.
TEST_F(EffectsTest, Effect2PlaysItsNotesOnPulse2) {
    put(0x87AA, {0x24, 0x30, 0xFF});
    start();
    request(2);
    EXPECT_EQ(ram(CHANNEL_HOLD + 1), 0x0F);
    EXPECT_EQ(sq_vol(2), 0xDF);
    EXPECT_EQ(sq_timer(2), S_PERIODS[0] >> 1);
    effect_tick();
    EXPECT_EQ(sq_timer(2), S_PERIODS[0] >> 2);
    effect_tick();
    EXPECT_EQ(sq_vol(2), 0x10);
    EXPECT_EQ(ram(SFX_INDEX), 0);
}

// Effect 8 plays period 0 (plus its offset) in the frame its list wraps.
TEST_F(EffectsTest, Effect8PlaysPeriodZeroWhenItsListWraps) {
    put(0x8E5F, {0x0F, 0x0F, 0x00});
    put(0x8E64, {0x00, 0x00, 0x30, 0xFF});
    start();
    request(8);
    EXPECT_EQ(sq_timer(2), S_PERIODS[0] >> 2);
    EXPECT_EQ(sq_vol(2), 0x9F);
    effect_tick();
    EXPECT_EQ(sq_timer(2), 0x0002) << "period 0 + 2 x T0";
    EXPECT_EQ(ram(SFX_TIMER), 1);
}
