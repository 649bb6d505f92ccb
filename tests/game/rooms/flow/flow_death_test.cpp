// The death loop's two switches, seen frame by frame: the tile effect and
// the background fade each start in the pass of their loop count, not one
// pass early or late.
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "runtime/nes.h"
#include "tests/game/rooms/flow/flow_fixture.h"
#include "game/ram.h"

namespace {

// By the loop count seen between two passes (fade_rate, already counted on
// for the pass that ran): flash_step and fade_level.
int s_flash[256], s_level[256];
bool s_seen[256];


int record(int frame) {
    if (frame == 30) {
        g_ram[PLAYER_DEAD] = 1;
        g_ram[FADE_RATE] = 0xC0;  // overwritten by the loop's own pass $BF
    }
    if (frame <= 30) return 0;
    const uint8_t rate = g_ram[FADE_RATE];
    s_flash[rate] = g_ram[FLASH_STEP];
    s_level[rate] = g_ram[FADE_LEVEL];
    s_seen[rate] = true;
    return rate == 0x60 || frame > 600;
}

}  // namespace

TEST_F(FlowTest, DeathLoopStartsTheTileEffectAndTheFadeInTheirOwnPasses) {
    for (int i = 0; i < 256; i++) {
        s_flash[i] = s_level[i] = -1;
        s_seen[i] = false;
    }
    flow_run(flow_new_game, record);
    // After pass p the count reads p + 1.
    struct Case {
        uint8_t after_pass;
        bool effect_on, fade_on;
    } cases[] = {
        {0x0E, false, false}, {0x0F, false, false}, {0x10, true, false}, {0x11, true, false},
        {0x4E, true, false},  {0x4F, true, false},  {0x50, true, true},  {0x51, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "after pass $" << std::hex << (int)k.after_pass);
        const int r = (uint8_t)(k.after_pass + 1);
        ASSERT_TRUE(s_seen[r]) << "the loop ran this pass";
        EXPECT_EQ(s_flash[r] != 0xFF, k.effect_on) << "flash_step $" << s_flash[r];
        EXPECT_EQ(s_level[r] != 0xFF, k.fade_on) << "fade_level $" << s_level[r];
    }
    EXPECT_EQ(s_flash[0x11], 0x00) << "the effect's first step";
    EXPECT_EQ(s_level[0x51], 0x00) << "the fade from its first level";
}
