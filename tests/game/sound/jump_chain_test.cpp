// A repeat pointer that points at a "go to the repeat point" command: the
// stream step and the command jump to each other for ever, as on the
// console. The program must not crash: the chain is stopped before the
// native stack runs out, reported, and the game stays wedged with its
// vertical blanks still coming and its stack no deeper.
#include <unistd.h>

#include <cstdio>

#include "game/ram.h"
#include "runtime/nes.h"
#include "runtime/stack_guard.h"
#include "runtime/timing.h"
#include "sound_fixture.h"

namespace {

constexpr uint16_t PARKED = 0x9F00;

const char* s_wedged_sp;
int s_wedged_frames;

// A vertical blank of the wedged game: its stack must stay where it is.
void count_wedged_frame() {
    if (!tk_stack_wedged()) return;
    const char* sp = tk_native_sp();
    if (s_wedged_frames == 0) s_wedged_sp = sp;
    if (sp != s_wedged_sp) _exit(3);
    if (++s_wedged_frames == 5) {
        fflush(stderr);
        _exit(0);
    }
}

class JumpChainTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        put(PARKED, {0xFF});
        // Channel 0: a note of one frame, then "go to the repeat point".
        put(0x9000, {0x81, 1, C_GOTO});
        // What the repeat pointer lands on after the RAM change.
        put(0x90CD, {C_GOTO});
        song(1, 0x9000, PARKED, PARKED, PARKED);
    }
    void run_until_wedged() {
        start();
        set_ram(MUSIC_REQUEST, 1);
        music_tick();
        set_ram(CHAN_REPEAT_PTR, 0xCD);
        set_ram(CHAN_REPEAT_PTR + 1, 0x90);
        // The vertical blanks run the test's frame (NMIs on).
        g_ppu.ctrl |= 0x80;
        runtime_set_vblank_callback(count_wedged_frame);
        for (int i = 0; i < 4; i++) music_tick();
        _exit(2);  // the chain came back: it cannot
    }
};

TEST_F(JumpChainTest, EndlessJumpChainIsStoppedAndTheGameStaysWedged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_until_wedged(), ::testing::ExitedWithCode(0),
                "STACK: Frame [0-9]+: a chain of jumps between routines does not return.*\n"
                "Call stack \\(most recent first\\):\n(.|\n)*"
                "The game is wedged");
}

// A repeat pointer that leads somewhere else still plays on as before.
TEST_F(JumpChainTest, RepeatPointOnANoteStillLoops) {
    put(0x90CD, {2, C_GOTO});
    start();
    set_ram(MUSIC_REQUEST, 1);
    music_tick();
    set_ram(CHAN_REPEAT_PTR, 0xCD);
    set_ram(CHAN_REPEAT_PTR + 1, 0x90);
    for (int i = 0; i < 6; i++) music_tick();
    EXPECT_EQ(ram(LAST_NOTE), 2);
    EXPECT_EQ(tk_stack_wedged(), 0);
}

}  // namespace
