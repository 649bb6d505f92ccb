// The built program on the authored cartridge: where a state is taken is
// what the game's code names, so a stripped program saves and resumes as the
// plain one; a save in the frame of a load is the loaded state at its own
// place; a save put off is cancelled by a load and, never written, fails the
// run; a --loadstate that cannot be taken up ends the start.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/wait_place.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "tests/e2e/resume/resume_fixture.h"
#include "tools/savestate.h"

namespace {

const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                                           "SDL_AUDIODRIVER=dummy"};

std::string tap(const char* b) { return std::string("HOLD ") + b + "\nWAIT 3\nRELEASE " + b + "\nWAIT 3\n"; }

// From power-on: Start on the title, the opening, then play.
const std::string TO_PLAY = "TURBO ON\nWAIT 60\n" + tap("START") + "WAIT 500\n";
// From power-on: Select and Start on the title open the mantra screen,
// where no state can be taken.
const std::string TO_MANTRA_SCREEN = "TURBO ON\nWAIT 60\n" + tap("SELECT") + tap("START") + "WAIT_RAM8 0x665 20\nWAIT 10\n";

uint64_t frame_of(const std::vector<uint8_t>& f) {
    uint64_t frame = 0;
    for (int i = 7; i >= 0; --i) frame = (frame << 8) | f[14693 + i];
    return frame;
}

struct ProgramPlaces : ::testing::Test {
    std::string dir, cart;
    void SetUp() override {
        TK_REQUIRE_GAME_BIN();
        dir = tk_temp_dir();
        cart = tk_write_file(dir + "/authored.nes", authored_ines());
    }
    TkRun run_script(const std::string& program, const std::string& text, const std::string& name = "s.txt") {
        std::string path = tk_write_file(dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
        return tk_run_program({program, cart, "--script", path}, dir, 180, HEADLESS);
    }
    // A state saved in play by the program itself.
    std::string play_state(const std::string& program, const std::string& name) {
        std::string path = dir + "/" + name;
        TkRun r = run_script(program, TO_PLAY + "SAVE_STATE " + path + "\nWAIT 60\nEXIT 0\n");
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("[SaveState] Saved to " + path), std::string::npos) << r.out << r.err;
        return path;
    }
    std::map<uint64_t, uint32_t> resumed(const std::string& program, const std::string& state, uint64_t to) {
        std::string out = dir + "/smoke.json";
        TkRun r = tk_run_program({program, cart, "--loadstate", state, "--smoke", std::to_string(to), "--smoke-interval",
                                  "1", "--smoke-output", out},
                                 dir, 180, HEADLESS);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        return resume_smoke_hashes(tk_read_text(out));
    }
};

TEST_F(ProgramPlaces, StrippedProgramSavesAndResumesAsThePlainOne) {
    const std::string plain = tk_game_bin(), stripped = dir + "/TarnwickGame.stripped";
    TkRun s = tk_run_program({"objcopy", "--strip-all", plain, stripped}, dir, 120);
    ASSERT_EQ(s.exit_code, 0) << "objcopy --strip-all failed: " << s.err;
    TkRun syms = tk_run_program({"nm", stripped}, dir, 60);
    EXPECT_EQ(syms.out.find("func_CA25"), std::string::npos) << "the copy still has its symbols";

    std::vector<uint8_t> a = tk_read_file(play_state(plain, "plain.sav"));
    std::vector<uint8_t> b = tk_read_file(play_state(stripped, "stripped.sav"));
    ASSERT_EQ(a.size(), SAVESTATE_FILE_SIZE + 6 + 8192);
    EXPECT_EQ(a[SAVESTATE_FILE_SIZE + 5], WAIT_PLAY);
    EXPECT_EQ(a, b) << "the same state at the same place";

    const uint64_t to = frame_of(a) + 120;
    std::map<uint64_t, uint32_t> ha = resumed(plain, dir + "/plain.sav", to);
    std::map<uint64_t, uint32_t> hb = resumed(stripped, dir + "/stripped.sav", to);
    ASSERT_GE(ha.size(), 100u);
    EXPECT_EQ(ha.begin()->first, frame_of(a));
    EXPECT_EQ(ha, hb) << "the stripped program's resumed frames are the plain one's";
}

// The case: on the title, a play state is loaded and saved in the
// same frame; the file is the play state at the main loop's place, not the
// title's.
TEST_F(ProgramPlaces, SaveInTheFrameOfALoadIsTheLoadedStateAtItsPlace) {
    std::vector<uint8_t> play = tk_read_file(play_state(tk_game_bin(), "play.sav"));
    ASSERT_GT(play.size(), SAVESTATE_FILE_SIZE);
    std::string mixed = dir + "/mixed.sav";
    TkRun r = run_script(tk_game_bin(), "TURBO ON\nWAIT 60\nLOAD_STATE " + dir + "/play.sav\nSAVE_STATE " + mixed +
                                            "\nWAIT 2\nEXIT 0\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(tk_read_file(mixed), play);
}

TEST_F(ProgramPlaces, SavePutOffIsCancelledByALoadAndFailsARunThatEndsFirst) {
    const std::string put_off = dir + "/put_off.sav";
    // Never written: the run ends on the mantra screen.
    TkRun a = run_script(tk_game_bin(), TO_MANTRA_SCREEN + "SAVE_STATE " + put_off + "\nWAIT 5\nEXIT 0\n");
    EXPECT_EQ(a.exit_code, 1) << a.out << a.err;
    EXPECT_NE(a.out.find("[SaveState] No resume point here"), std::string::npos) << a.out;
    EXPECT_NE(a.err.find("[SaveState] Not saved " + put_off + ": the run ended"), std::string::npos) << a.err;
    EXPECT_TRUE(tk_read_file(put_off).empty());
    // A script's own failure code stays what it is.
    TkRun b = run_script(tk_game_bin(), TO_MANTRA_SCREEN + "SAVE_STATE " + put_off + "\nWAIT 5\nEXIT 3\n");
    EXPECT_EQ(b.exit_code, 3) << b.out << b.err;
    EXPECT_NE(b.err.find("[SaveState] Not saved " + put_off), std::string::npos) << b.err;
    // A load takes the game elsewhere: the save asked for before it is
    // cancelled, not written with the loaded game.
    const std::string play = play_state(tk_game_bin(), "play.sav");
    TkRun c = run_script(tk_game_bin(), TO_MANTRA_SCREEN + "SAVE_STATE " + put_off + "\nWAIT 2\nLOAD_STATE " + play +
                                            "\nWAIT 30\nEXIT 0\n");
    EXPECT_EQ(c.exit_code, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("[SaveState] Save to " + put_off + " cancelled: the load of " + play + " came first"),
              std::string::npos)
        << c.out;
    EXPECT_TRUE(tk_read_file(put_off).empty());
}

TEST_F(ProgramPlaces, LoadStateThatCannotBeTakenUpEndsTheStart) {
    std::vector<uint8_t> play = tk_read_file(play_state(tk_game_bin(), "play.sav"));
    ASSERT_GT(play.size(), SAVESTATE_FILE_SIZE);
    std::vector<uint8_t> bare(play.begin(), play.begin() + SAVESTATE_FILE_SIZE);
    std::vector<uint8_t> no_sram(play.begin(), play.begin() + SAVESTATE_FILE_SIZE + 6);
    std::vector<uint8_t> longer = play;
    longer.insert(longer.end(), 4096, 0xA5);
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing", dir + "/missing.sav", "[SaveState] Cannot open: "},
        {"no place", tk_write_file(dir + "/bare.sav", bare), "no place recorded"},
        {"no cartridge RAM", tk_write_file(dir + "/no_sram.sav", no_sram), "cartridge RAM section is missing"},
        {"bytes after its end", tk_write_file(dir + "/longer.sav", longer), "4096 byte(s) after the end of the state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TkRun r = tk_run_program({tk_game_bin(), cart, "--loadstate", c.path, "--smoke", "30"}, dir, 60, HEADLESS);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[Runner] --loadstate " + c.path + " failed: not started"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("[Smoke] Headless mode"), std::string::npos) << "nothing played";
    }
}

}  // namespace
