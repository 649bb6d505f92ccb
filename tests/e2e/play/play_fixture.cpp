/*
 * Runs a road::Script on a cartridge image through the built program and turns its output into a
 * verdict for each check label. play_run_image writes the image and the script into the run
 * directory and runs the program there with a 240-second limit and the dummy drivers. It then
 * scans standard output for passed checks and standard error for failed ones, storing both in
 * PlayRun::verdicts by label. expect_play compares those verdicts with the script's list of
 * checks. The play helpers only append lines to a script, so they must be called in play order
 * before play_run.
 */
#include "play_fixture.h"

#include <sstream>

#include "game/ram.h"
#include "kit/authored_cart.h"

PlayRun play_run(road::Script& s, const std::string& dir) { return play_run_image(s, authored_ines(), dir); }

PlayRun play_run_image(road::Script& s, const std::vector<uint8_t>& ines, const std::string& dir) {
    PlayRun r;
    // With no built program this returns a run whose ran is false, and expect_play then stops at
    // its first assertion.
    if (tk_game_bin().empty()) return r;
    // This line is appended to the caller's script itself, so running the same script twice leaves
    // two EXIT lines in it.
    s.line("EXIT 0");
    r.dir = dir.empty() ? tk_temp_dir() : dir;
    std::string cart = tk_write_file(r.dir + "/authored.nes", ines);
    std::string text = s.text.str();
    tk_write_file(r.dir + "/play.txt", std::vector<uint8_t>(text.begin(), text.end()));
    r.run = tk_run_game({cart, "--script", r.dir + "/play.txt"}, r.dir, 240,
                        {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
    r.ran = true;
    // "[Script] ASSERT OK: $ADR==VV label" on standard output,
    // "[Script] ASSERT FAIL: $ADR expected VV got GG label" on standard error.
    auto scan = [&](const std::string& out, const std::string& mark, size_t label_at) {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            size_t p = line.find(mark);
            // Lines shorter than the template are skipped rather than read past their end.
            if (p == std::string::npos || line.size() < p + label_at) continue;
            // The text of a check is the rest of its line after the command
            // word: the address and value words, then the label.
            std::istringstream words(line.substr(p + label_at));
            std::string addr, value, label;
            words >> addr >> value >> std::ws;
            std::getline(words, label);
            // A label that shows up again overwrites its earlier verdict: a pass stores "", and a
            // failure stores the line from the mark onward.
            r.verdicts[label] = mark == "[Script] ASSERT OK: " ? "" : line.substr(p);
        }
    };
    scan(r.run.out, "[Script] ASSERT OK: ", std::string("[Script] ASSERT OK: $ADR==VV ").size());
    scan(r.run.err, "[Script] ASSERT FAIL: ", std::string("[Script] ASSERT FAIL: $ADR expected VV got GG ").size());
    return r;
}

void expect_play(const PlayRun& r, const road::Script& s) {
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.run.timed_out);
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
    // Any of these markers anywhere on standard error fails the play, even when every check held.
    for (const char* bad : {"[Dispatch] MISS", "runtime error", "Sanitizer", "TIMEOUT", "WATCHDOG"})
        EXPECT_EQ(r.run.err.find(bad), std::string::npos) << bad << "\n" << r.run.err;
    std::map<std::string, int> seen;
    size_t missing = 0, failed = 0;
    for (const std::string& label : s.checks) {
        auto it = r.verdicts.find(label);
        missing += it == r.verdicts.end();
        failed += it != r.verdicts.end() && !it->second.empty();
    }
    if (missing || failed) {
        // The script's own progress, without the button lines, to see where
        // the play went astray.
        std::istringstream in(r.run.out);
        std::string line, progress;
        while (std::getline(in, line))
            if (line.rfind("[Script]", 0) == 0 && line.find("HOLD") == std::string::npos &&
                line.find("RELEASE") == std::string::npos)
                progress += line + "\n";
        // Only the last 6000 characters of the progress are shown: from 10000 characters, the text
        // from offset 4000 on.
        ADD_FAILURE() << missing << " checks not reached, " << failed << " failed; the script's progress:\n"
                      << progress.substr(progress.size() > 6000 ? progress.size() - 6000 : 0);
    }
    for (const std::string& label : s.checks) {
        // Verdicts are keyed by label, so two checks with one label would share a single verdict;
        // the second one seen is reported.
        EXPECT_EQ(seen[label]++, 0) << "two checks labelled " << label;
        auto it = r.verdicts.find(label);
        if (it == r.verdicts.end()) {
            ADD_FAILURE() << "not reached: " << label;
            continue;
        }
        EXPECT_EQ(it->second, "") << label;
    }
}

namespace play {

// Each tap takes six frames: three held and three released.
void tap(road::Script& s, const char* button) {
    s.line(std::string("HOLD ") + button);
    s.wait(3);
    s.line(std::string("RELEASE ") + button);
    s.wait(3);
}

void open_mantra_screen(road::Script& s) {
    s.line("TURBO ON");
    s.wait(60);
    tap(s, "SELECT");
    tap(s, "START");
    // Waits until the capacity byte reads 0x20, the 32 slots, before anything is typed.
    s.wait_ram(MANTRA_CAPACITY, 0x20);
    s.wait(20);
}

void open_menu(road::Script& s, int downs) {
    s.press("SELECT");
    s.wait(40);
    for (int k = 0; k < downs; k++) {
        s.press("DOWN");
        s.wait(4);
    }
}

void new_game(road::Script& s) {
    s.line("TURBO ON");
    s.wait(60);
    s.press("START");
    s.wait_ram(PLAYER_LIFE, 0x10);  // the new game's first meter
    s.wait(60);
}

void walk_right(road::Script& s, int x) {
    s.line("HOLD RIGHT");
    // The target is cast to uint8_t, so a value above 255 wraps: 260 waits for an x of 4.
    s.wait_ram(PLAYER_X, (uint8_t)x);
    s.line("RELEASE RIGHT");
    s.wait(4);
}

void walk_left(road::Script& s, int x) {
    s.line("HOLD LEFT");
    s.wait_ram(PLAYER_X, (uint8_t)x);
    s.line("RELEASE LEFT");
    s.wait(4);
}

void enter_building(road::Script& s) {
    s.line("HOLD RIGHT");
    // Holds right through the change of screen to the door room, and for 70 more frames.
    s.wait_ram(MAP_SCREEN, AUTH_DOOR_ROOM);
    s.wait(70);
    s.line("RELEASE RIGHT");
    s.wait(10);
    // Stops 4 pixels before the door column's left edge: for column 5, at x 76.
    walk_right(s, AUTH_DOOR_COL * 16 - 4);
    s.press("UP");
    // Area 4 is the building area, the same value the mantra test waits for.
    s.wait_ram(MAP_AREA, 0x04);
    s.wait(60);
}

void leave_building(road::Script& s) {
    walk_left(s, 0x24);
    s.press("UP");
    s.wait_ram(MAP_AREA, 0x00);
    s.wait(60);
}

}  // namespace play
