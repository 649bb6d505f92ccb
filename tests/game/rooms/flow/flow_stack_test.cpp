// The game stack: deaths and continues, which never return, pile their
// native frames up at a constant rate; a long run of them fits.
#include <cstdlib>

#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "kit/run_guard.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_fixture.h"
#include "game/ram.h"

namespace {

size_t s_depth_inside;
void probe() { s_depth_inside = runtime_game_stack_depth(); }
void exit_from_game() { exit(0); }

// Deaths: in every main-loop frame (seen twice in a row at S = $FF with the
// display on and no fade pending) the depth is recorded and the player dies;
// the death loop and the fade-out are shortened through their counters.
int s_deaths_wanted;
int s_deaths;
int s_stable;
std::vector<size_t> s_depths;
int deaths_hook(int frame) {
    (void)frame;
    if (g_cpu.s == 0xFA) g_ram[FADE_RATE] = 0xFF;  // death loop: this pass is the last
    g_ram[FADE_TIMER] = 0xFF;                         // every fade step carries
    bool in_loop = g_cpu.s == 0xFF && g_ram[NMI_DISPLAY_ON] == 1 && g_ram[PLAYER_DEAD] == 0 && g_ram[MAP_AREA] == (s_deaths ? 4 : 0);
    s_stable = in_loop ? s_stable + 1 : 0;
    if (s_stable == 2) {
        s_depths.push_back(runtime_game_stack_depth());
        if (s_deaths == s_deaths_wanted) return 1;
        g_ram[PLAYER_DEAD] = 1;
        s_deaths++;
    }
    return 0;
}


}  // namespace

TEST_F(FlowTest, GameStackRunsTheGameAndReportsItsDepth) {
    EXPECT_EQ(runtime_game_stack_depth(), 0u) << "not on the game stack";
    EXPECT_EQ(runtime_run_on_game_stack(probe), 1);
    EXPECT_GT(s_depth_inside, 0u);
    EXPECT_LT(s_depth_inside, 4096u);
    EXPECT_EQ(runtime_run_on_game_stack(nullptr), 0);
    // A smoke run ends by exit(0) from inside the host frame, on this stack.
    EXPECT_EXIT(runtime_run_on_game_stack(exit_from_game), ::testing::ExitedWithCode(0), "");
}

TEST_F(FlowTest, DeathsGrowTheNativeStackAtAConstantRateThatFitsAHundredThousand) {
    // TARNWICK_FLOW_DEATHS=100000 runs the whole long session (minutes under
    // the sanitizers); by default a shorter run measures the rate.
    const char* env = getenv("TARNWICK_FLOW_DEATHS");
    s_deaths_wanted = env && atoi(env) > 0 ? atoi(env) : 3000;
    // Some 23 frames a death: the kit's bound on the game's time is raised
    // to match.
    tk_run_guard_arm((uint32_t)s_deaths_wanted * 40 + TK_RUN_GUARD_FRAMES);
    s_deaths = 0;
    s_stable = 0;
    s_depths.clear();
    flow_run(flow_new_game, deaths_hook, 1);
    ASSERT_EQ(s_deaths, s_deaths_wanted);
    ASSERT_EQ(s_depths.size(), (size_t)s_deaths_wanted + 1);
    // Frames are 16-byte aligned, so the rate repeats over two deaths, and
    // the samples after odd and after even deaths each lie on a line. Which
    // instruction of the frame wait the sampled vertical blank interrupts
    // depends on the cycles of everything before it, and that moves a sample
    // by a frame or two of the helpers; the rate is taken over the whole run
    // and every sample must stay within that much of its line.
    const size_t n = s_depths.size();
    const size_t last_odd = (n - 1) % 2 ? n - 1 : n - 2;
    const size_t pairs = (last_odd - 1) / 2;
    const size_t per_two = (s_depths[last_odd] - s_depths[1] + pairs / 2) / pairs;
    for (size_t k = 1; k < n; k++) {
        const size_t first = k % 2 ? 1 : 2;
        const long line = (long)s_depths[first] + (long)((k - first) / 2 * per_two);
        ASSERT_LE(labs((long)s_depths[k] - line), 64) << k;
    }
    const size_t per_death = (per_two + 1) / 2;
    printf("[flow] native stack: %zu bytes at the first main loop, %zu bytes per death and continue\n", s_depths[0],
           per_death);
    EXPECT_LT(s_depths[0] + 100000 * per_death, GAME_STACK_SIZE / 2)
        << "100,000 deaths must fit the game stack with room to spare";
    // Still playing after the last one: the room of the spawn point.
    EXPECT_EQ(g_ram[MAP_AREA], 4);
    EXPECT_EQ(g_ram[PLAYER_LIFE], 0x50);
}

namespace {
size_t s_depth_call, s_depth_loop;
int s_loop_stable;
void run_stage_from_caller() {
    flow_boot();
    g_ram[OBJECTS_SUSPENDED] = 0;
    g_ram[STAGE_INDEX] = 2;
    s_depth_call = runtime_game_stack_depth();
    func_DADC();
}
int stage_hook(int frame) {
    (void)frame;
    s_loop_stable = g_cpu.s == 0xFF && g_ram[NMI_DISPLAY_ON] == 1 && g_ram[MAP_AREA] == FLOW_STAGE_AREA[2] ? s_loop_stable + 1 : 0;
    if (s_loop_stable == 2) {
        s_depth_loop = runtime_game_stack_depth();
        return 1;
    }
    return 0;
}
}  // namespace

// A stage transition started by the door code runs the new main loop on
// top of the caller's frames (the door code's own come on top of these).
TEST_F(FlowTest, StageTransitionKeepsItsCallersFramesBelowTheNewMainLoop) {
    s_loop_stable = 0;
    s_depth_loop = 0;
    flow_run(run_stage_from_caller, stage_hook, 1);
    ASSERT_GT(s_depth_loop, 0u);
    ASSERT_GT(s_depth_loop, s_depth_call);
    printf("[flow] native stack: %zu bytes from the caller of a stage transition to the new main loop's wait\n",
           s_depth_loop - s_depth_call);
    EXPECT_LT(s_depth_loop - s_depth_call, 4096u);
}
