// The built program: "--loadstate" of a state saved in play takes effect in
// a fresh process and goes on as the saving run did (the same picture in
// every frame that follows, frame numbers included), instead of being
// wiped by the reset; a state without a place is refused at start-up, and
// the start ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "kit/cartridge.h"
#include "base/crc32.h"
#include "runtime/ppu/ppu.h"
#include "tests/e2e/resume/resume_fixture.h"
#include "tools/savestate.h"

namespace {

constexpr uint64_t SAVED = 150;
constexpr int RUN_TO = 260;

TEST_F(ResumeTest, ProgramLoadStateAtStartUpGoesOnAsTheSavingRun) {
    TK_REQUIRE_GAME_BIN();
    // Run A in this process, without input (a smoke run reads none): the
    // picture's checksum of every frame, as the smoke run takes it.
    std::string state = dir + "/play.sav";
    ResumeRun a;
    a.last_frame = RUN_TO;
    a.at_keys = [&](uint64_t f) {
        if (f == SAVED) {
            EXPECT_EQ(savestate_save(state.c_str()), 1);
        }
    };
    resume_run(a, resume_new_game);
    ASSERT_EQ(a.places[SAVED], 1);

    std::string cart = tk_write_file(dir + "/synthetic.nes", flow_ines(flow_image()));
    std::string out = dir + "/b.json";
    TkRun b = tk_run_game({cart, "--loadstate", state, "--smoke", std::to_string(RUN_TO + 1), "--smoke-interval", "1",
                           "--smoke-output", out},
                          dir, 120);
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_NE(b.out.find("[SaveState] Loaded from " + state + " (frame " + std::to_string(SAVED) + ")"),
              std::string::npos)
        << b.out;
    std::map<uint64_t, uint32_t> hb = resume_smoke_hashes(tk_read_text(out));
    ASSERT_FALSE(hb.empty());
    EXPECT_EQ(hb.begin()->first, SAVED) << "the first frame is the saved one";
    int differ = 0;
    for (uint64_t f = SAVED + 1; f <= (uint64_t)RUN_TO; ++f) {
        ASSERT_TRUE(hb.count(f)) << f;
        if (hb[f] != a.pictures[f] && differ++ < 3) ADD_FAILURE() << "frame " << f << " differs";
    }
    EXPECT_EQ(differ, 0);

    // The block alone has no place: refused, and the start ends there.
    std::vector<uint8_t> bare = tk_read_file(state);
    bare.resize(SAVESTATE_FILE_SIZE);
    std::string plain = tk_write_file(dir + "/plain.sav", bare);
    TkRun c = tk_run_game({cart, "--loadstate", plain, "--smoke", "3"}, dir, 60);
    EXPECT_EQ(c.exit_code, 1) << c.err;
    EXPECT_NE(c.err.find("[SaveState] Cannot resume " + plain), std::string::npos) << c.err;
    EXPECT_EQ(c.out.find("[SaveState] Loaded from"), std::string::npos);
}

}  // namespace
