// The four effect timers: 64-frame ticks, their endings, and switching
// them all off.
#include "game/items/items.h"
#include "game/ram.h"
#include "tests/game/items/items_fixture.h"

namespace {

// Drives the four effect timers through single passes of func_C88F.
class TimerTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        start();
        nmi_on();
        // All four start off ($FF), so each test switches on only the timers it needs.
        for (uint16_t a = EFFECT_TIMER1; a <= EFFECT_TIMER4; a++) ram(a) = 0xFF;
    }
    // One main-loop pass of the counters with the given frame_counter.
    void pass(int fc) {
        // A pass sets frame_counter, pushes the next vertical blank a frame away and runs one
        // counter pass, so frames come only from routines that wait.
        ram(FRAME_COUNTER) = (uint8_t)fc;
        frame_far();
        func_C88F();
    }
};

}  // namespace

TEST_F(TimerTest, TicksComeEverySixtyFourFramesAndTheEndDependsOnThePhase) {
    struct Case {
        int start_fc, end_after;
    } cases[] = {{0x3F, 1281}, {0x40, 1280}, {0x41, 1343}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "started at fc $" << std::hex << k.start_fc);
        // gtest runs SetUp once per test, so each case resets the machine here.
        SetUp();
        ram(EFFECT_TIMER2) = 20;
        int ended = -1;
        for (int n = 0; n < 1500 && ended < 0; n++) {
            pass(k.start_fc + n);
            if (n == 0) {
                EXPECT_EQ(ram(EFFECT_TIMER2), (k.start_fc & 0x3F) ? 20 : 19) << "first pass";
            }
            if (ram(EFFECT_TIMER2) == 0xFF) ended = n;
        }
        EXPECT_EQ(ended, k.end_after);
        EXPECT_EQ(ram(EFFECT_TIMER1), 0xFF);
        EXPECT_EQ(ram(EFFECT_TIMER3), 0xFF);
        EXPECT_EQ(ram(EFFECT_TIMER4), 0xFF);
        // Only while $8242 is a miss body can its calls be counted.
        if (missing(0x8242)) {
            EXPECT_EQ(calls_a(0x8242), std::vector<uint8_t>{0x93}) << "closing script, once";
        }
    }
}

TEST_F(TimerTest, TimerThreeHoldsThePlayerBitAndCountsDownOnScreen) {
    ram(EFFECT_TIMER3) = 10;
    std::vector<uint8_t> bit_after;
    // frame_counter starts at 1, so ticks fall at n = 63 + 64k. 10 counts end on the 11th tick, at
    // n = 703, which makes 704 passes, 11 x 64.
    for (int n = 0; n <= 11 * 64; n++) {
        ram(PLAYER_STATE2) = 0x01;
        pass(n + 1);  // the first tick 63 passes on
        bit_after.push_back(ram(PLAYER_STATE2));
        if (ram(EFFECT_TIMER3) == 0xFF) break;
    }
    ASSERT_EQ(bit_after.size(), 11u * 64);
    // Bit 7 is set again on every running pass, since each pass first writes $01.
    for (size_t k = 0; k + 1 < bit_after.size(); k++) ASSERT_EQ(bit_after[k], 0x81) << "pass " << k;
    EXPECT_EQ(bit_after.back(), 0x01) << "cleared at the end";
    if (missing(0xF990)) {
        // The on-screen value is each count after its tick, 9 down to 0.
        EXPECT_EQ(calls_a(0xF990), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    }
    if (missing(0x8242)) {
        EXPECT_EQ(calls_a(0x8242), std::vector<uint8_t>{0x96});
    }
}

TEST_F(TimerTest, EndingsRunTimerFourThreeTwoOneWithTheAreasMusicBack) {
    // All four end at one tick; the closing scripts are real and take
    // frames (their windows), so frame_counter has moved on when the next
    // counter looks at it: timer 4 ends at this tick, 3, 2 and 1 one tick
    // after the other.
    for (uint16_t a = EFFECT_TIMER1; a <= EFFECT_TIMER4; a++) ram(a) = 0;
    ram(MUSIC_CUR) = 0x21;
    ram(MUSIC_REQUEST) = 0x0B;
    ram(PLAYER_STATE2) = 0x80;
    ram(SFX_NUMBER) = 0x80;
    std::vector<uint8_t> scripts;
    // Logs the event script number once for each change, seen frame by frame.
    on_frame = [&](int) {
        uint8_t n = ram(EVENT_SCRIPT_NUMBER);
        if (scripts.empty() || scripts.back() != n) scripts.push_back(n);
    };
    ram(EVENT_SCRIPT_NUMBER) = 0x00;
    mark();
    const uint16_t order[4] = {EFFECT_TIMER4, EFFECT_TIMER3, EFFECT_TIMER2, EFFECT_TIMER1};
    const uint8_t closing[4] = {0x97, 0x96, 0x93, 0x95};
    for (int t = 0; t < 4; t++) {
        SCOPED_TRACE(testing::Message() << "tick " << t);
        int before = frames;
        // frame_counter $80, $C0, $100 and $140 wrap to $80, $C0, $00 and $40, each a tick.
        pass(0x80 + 0x40 * t);
        EXPECT_GT(frames, before) << "the closing script takes frames";
        // By tick t the first t + 1 timers in order 4, 3, 2, 1 have ended.
        for (int k = 0; k < 4; k++) EXPECT_EQ(ram(order[k]), k <= t ? 0xFF : 0x00) << "timer at $" << std::hex << order[k];
        EXPECT_EQ(ram(EVENT_SCRIPT_NUMBER), closing[t]);
        EXPECT_EQ(ram(MUSIC_REQUEST), 0x21) << "the area's music back after timer 4";
        EXPECT_EQ(ram(PLAYER_STATE2), t == 0 ? 0x80 : 0x00) << "cleared with timer 3's end";
    }
    EXPECT_EQ(scripts, (std::vector<uint8_t>{0x97, 0x96, 0x93, 0x95}));
    EXPECT_TRUE(calls().empty()) << "no dispatch misses";
    // Off timers and passes between ticks do nothing.
    mark();
    ram(MUSIC_REQUEST) = 0x05;
    ram(EFFECT_TIMER1) = 3;
    // $81 is no tick, so only the pass at $40 counts timer 1 down to 2.
    pass(0x81);
    pass(0x40);  // a tick
    EXPECT_EQ(ram(EFFECT_TIMER1), 2);
    EXPECT_EQ(ram(MUSIC_REQUEST), 0x05);
    EXPECT_TRUE(calls().empty());
}

TEST_F(TimerTest, SwitchingOffStopsAllFourWithoutTheirEndings) {
    ram(EFFECT_TIMER1) = 5;
    ram(EFFECT_TIMER2) = 6;
    ram(EFFECT_TIMER3) = 7;
    ram(EFFECT_TIMER4) = 8;
    ram(PLAYER_STATE2) = 0x80;
    mark();
    func_C6AF();
    for (uint16_t a = EFFECT_TIMER1; a <= EFFECT_TIMER4; a++) EXPECT_EQ(ram(a), 0xFF);
    EXPECT_EQ(ram(PLAYER_STATE2), 0x80) << "the player bit stays";
    EXPECT_TRUE(calls().empty());
    g_cpu.a = 0x09;
    // Timer 4 takes its new value from A; the other timers stay off.
    func_C6BA();
    EXPECT_EQ(ram(EFFECT_TIMER4), 0x09);
    EXPECT_EQ(ram(EFFECT_TIMER3), 0xFF);
}

// Each timer at the edges of its tests: a tick only when frame_counter AND
// $3F is 0, off from $80 up, the end only on the step from 0.
TEST_F(TimerTest, EachTimerAtTheEdgesOfItsTickAndItsEnd) {
    // A closing script, the area's music and the player bit appear only on the step from 0 to $FF.
    const uint16_t timers[4] = {EFFECT_TIMER1, EFFECT_TIMER2, EFFECT_TIMER3, EFFECT_TIMER4};
    struct Case {
        int fc;
        uint8_t value, after;
    } cases[] = {
        {0x3F, 0x05, 0x05}, {0x40, 0x05, 0x04}, {0x41, 0x05, 0x05},  // the tick's phase
        {0x00, 0x05, 0x04}, {0xC0, 0x05, 0x04}, {0x20, 0x05, 0x05}, {0x80, 0x05, 0x04},
        {0x40, 0x01, 0x00}, {0x40, 0x00, 0xFF},                     // the end on the step from 0
        {0x40, 0x7F, 0x7E}, {0x40, 0x80, 0x80}, {0x40, 0xFF, 0xFF},  // running below $80 only
    };
    for (int t = 0; t < 4; t++) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "timer " << t + 1 << " at $" << std::hex << k.value << " fc $"
                                            << k.fc);
            SetUp();
            ram(timers[t]) = k.value;
            ram(PLAYER_STATE2) = 0x00;
            ram(EVENT_SCRIPT_NUMBER) = 0x00;
            ram(MUSIC_CUR) = 0x21;
            ram(MUSIC_REQUEST) = 0x05;
            mark();
            pass(k.fc);
            EXPECT_EQ(ram(timers[t]), k.after);
            for (int o = 0; o < 4; o++) {
                if (o != t) {
                    EXPECT_EQ(ram(timers[o]), 0xFF) << "the others stay off";
                }
            }
            const bool ended = k.value == 0 && k.after == 0xFF;
            // Closing scripts by timer 1 to 4, from the tests above.
            const uint8_t closing[4] = {0x95, 0x93, 0x96, 0x97};
            EXPECT_EQ(ram(EVENT_SCRIPT_NUMBER), ended ? closing[t] : 0x00) << "closing script";
            if (t == 2) {
                // Timer 3 sets bit 7 of the player state while it runs, and sets nothing from $80
                // up or on its end.
                EXPECT_EQ(ram(PLAYER_STATE2), k.value < 0x80 && !ended ? 0x80 : 0x00) << "the player bit";
            }
            if (t == 3) {
                EXPECT_EQ(ram(MUSIC_REQUEST), ended ? 0x21 : 0x05) << "the area's music back";
            }
        }
    }
}
