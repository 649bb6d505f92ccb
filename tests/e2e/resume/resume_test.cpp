// A loaded state goes on as the run that saved it went on: run A plays a
// road and saves at frame F; every way of taking the state up (the
// start-up load, a quick-load from the title, from another moment of play
// or from inside an event script, a script's LOAD_STATE, the debug
// server's rewind) must give the same frames F to F + 300, frame numbers
// included.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/items/items.h"
#include "game/kernel/kernel.h"
#include "game/rooms/rooms.h"
#include "game/scripts/scripts.h"
#include "game/ram.h"
#include "game/wait_place.h"
#include "kit/cartridge.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/snapshot.h"
#include "tests/e2e/resume/resume_fixture.h"
#include "tools/debug_internal.h"
#include "tools/savestate.h"
#include "tools/script.h"

namespace {

constexpr uint64_t F = 150;
constexpr uint64_t LAST = F + 300;

// Walks right, stands, walks left, presses A now and then.
uint8_t road(uint64_t f) {
    if (f >= 100 && f < 260) return 0x01;
    if (f >= 300 && f < 380) return 0x02;
    if (f % 50 < 3) return 0x80;
    return 0;
}

struct ResumeFlow : ResumeTest {
    std::string state;
    ResumeRun a;

    // Run A: a new game along the road, saving at F as F6 does.
    void run_a() {
        state = dir + "/a.sav";
        a.input = road;
        a.last_frame = LAST;
        a.at_keys = [this](uint64_t f) {
            if (f == F) {
                EXPECT_EQ(savestate_save(state.c_str()), 1);
            }
        };
        resume_run(a, resume_new_game);
        ASSERT_EQ(a.places[F], 1) << "the save is taken at the main loop's pass head";
    }

    // Frames F to LAST of run b equal run A's.
    void expect_same_frames(const ResumeRun& b, const char* what) {
        int differ = 0;
        for (uint64_t f = F; f <= LAST; ++f) {
            auto ia = a.hashes.find(f);
            auto ib = b.hashes.find(f);
            ASSERT_TRUE(ia != a.hashes.end()) << what << ": run A has no frame " << f;
            ASSERT_TRUE(ib != b.hashes.end()) << what << ": no frame " << f;
            if (ia->second != ib->second && differ++ < 3) ADD_FAILURE() << what << ": frame " << f << " differs";
        }
        EXPECT_EQ(differ, 0) << what;
    }
};

std::vector<uint8_t> place_section(const std::vector<uint8_t>& file) {
    if (file.size() <= SAVESTATE_FILE_SIZE) return {};
    return std::vector<uint8_t>(file.begin() + SAVESTATE_FILE_SIZE, file.end());
}

// The block of a file with a place section of the first format: the names
// of the routines on the native stack, outermost first; then the cartridge
// RAM unless cut.
std::vector<uint8_t> with_names(const std::vector<uint8_t>& file, const std::vector<std::string>& names,
                                size_t sram = 8192) {
    std::vector<uint8_t> f(file.begin(), file.begin() + SAVESTATE_FILE_SIZE);
    for (uint8_t b : {uint8_t('T'), uint8_t('K'), uint8_t('P'), uint8_t('L'), uint8_t(1), (uint8_t)names.size()}) f.push_back(b);
    for (const std::string& n : names) {
        f.push_back((uint8_t)n.size());
        f.insert(f.end(), n.begin(), n.end());
    }
    std::vector<uint8_t> sec = place_section(file);
    f.insert(f.end(), sec.end() - 8192, sec.end() - 8192 + (long)sram);
    return f;
}

TEST_F(ResumeFlow, SavedFileKeepsTheBlockAndRecordsThePlaceAfterIt) {
    run_a();
    std::vector<uint8_t> f = tk_read_file(state);
    ASSERT_GT(f.size(), SAVESTATE_FILE_SIZE);
    EXPECT_EQ(memcmp(f.data(), "TKSV\x01", 5), 0);
    uint64_t frame = 0;
    for (int i = 7; i >= 0; --i) frame = (frame << 8) | f[14693 + i];
    EXPECT_EQ(frame, F);
    // The place as the main loop's pass head names it, then the cartridge
    // RAM, which the game uses as work memory.
    std::vector<uint8_t> sec = place_section(f);
    ASSERT_EQ(sec.size(), 6u + 8192u);
    EXPECT_EQ(memcmp(sec.data(), "TKPL\x02", 5), 0);
    EXPECT_EQ(sec[5], WAIT_PLAY);
}

// A file written in the first place format (the routines' names) still
// loads, its names taken for the place they stand for.
TEST_F(ResumeFlow, FirstPlaceFormatLoadsAtThePlaceItsNamesStandFor) {
    run_a();
    std::vector<uint8_t> good = tk_read_file(state);
    const struct {
        const char* name;
        std::vector<std::string> names;
    } cases[] = {
        {"the body", {"func_RESET", "func_DA6A", "body_DB26", "func_CA25"}},
        {"the loop's entry", {"func_DB45", "func_CA25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tk_write_file(dir + "/old.sav", with_names(good, c.names));
        resume_machine_start(flow_image());
        testing::internal::CaptureStdout();
        ASSERT_EQ(savestate_load_at_start(path.c_str()), 1);
        testing::internal::GetCapturedStdout();
        ResumeRun b;
        b.input = road;
        b.last_frame = LAST;
        resume_run(b, resume_new_game);
        expect_same_frames(b, c.name);
    }
}

TEST_F(ResumeFlow, StartUpLoadGoesOnAsTheSavingRun) {
    run_a();
    resume_machine_start(flow_image());
    testing::internal::CaptureStdout();
    ASSERT_EQ(savestate_load_at_start(state.c_str()), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[SaveState] Loaded from "), std::string::npos);
    ResumeRun b;
    b.input = road;
    b.last_frame = LAST;
    resume_run(b, resume_new_game);  // the state's resume point runs instead
    EXPECT_EQ(b.hashes.begin()->first, F) << "the first frame is the saved one";
    expect_same_frames(b, "--loadstate");
}

// Quick-loads (F7) while the game is elsewhere.
TEST_F(ResumeFlow, QuickLoadFromElsewhereGoesOnAsTheSavingRun) {
    run_a();
    // An event script that jumps to itself for ever, in a cartridge that
    // also holds the game's tables.
    FlowImage im = flow_image();
    flow_put(im, 12, 0x827B + 1, {(uint8_t)(0x8603 - 1)});  // opcode 1: jump
    flow_put(im, 12, 0x8293 + 1, {(uint8_t)((0x8603 - 1) >> 8)});
    flow_put(im, 12, 0x9F6B + 5, {0x00});  // script 5 at $A200
    flow_put(im, 12, 0xA003 + 5, {0xA2});
    flow_put(im, 12, 0xA200, {0x00, 0x01, 0x01, 0xA2});
    static void (*const in_script)() = [] {
        runtime_set_vblank_state(0, 0);
        func_CBBF();
        func_CA78();
        g_cpu.x = 12;
        func_CC1A();
        g_cpu.a = 5;
        func_8242_b12();
    };
    const struct {
        const char* where;
        const FlowImage* image;
        void (*entry)();  // null: the reset, into the title
        uint64_t at;
        int place;  // where the load is taken, -1 none
    } cases[] = {
        {"title screen", nullptr, nullptr, 40, 0},
        {"later in play", nullptr, resume_new_game, 420, 1},
        {"event script", &im, in_script, 60, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        resume_machine_start(c.image ? *c.image : flow_image());
        ResumeRun b;
        b.input = road;
        b.last_frame = LAST;
        bool loaded = false;
        b.at_keys = [&](uint64_t f) {
            if (loaded || f != c.at) return;
            EXPECT_EQ(savestate_current_place(), c.place);
            loaded = true;
            testing::internal::CaptureStdout();
            EXPECT_EQ(savestate_load(state.c_str()), 1);
            testing::internal::GetCapturedStdout();
            b.hashes.clear();
        };
        resume_run(b, c.entry);
        EXPECT_TRUE(loaded);
        expect_same_frames(b, c.where);
    }
}

TEST_F(ResumeFlow, ScriptLoadStateGoesOnAsTheSavingRun) {
    run_a();
    resume_machine_start(flow_image());
    std::string text = "WAIT 30\nLOAD_STATE " + state + "\nWAIT 100000000\n";
    ASSERT_EQ(script_load_text(text.c_str(), text.size(), "load.txt"), 1);
    ResumeRun b;
    b.input = road;
    b.last_frame = LAST;
    bool seen = false;
    b.at_keys = [&](uint64_t f) {
        // The frame after the load is the saved frame's successor.
        if (!seen && f == F + 1) {
            seen = true;
            for (auto it = b.hashes.begin(); it != b.hashes.end();)
                it = it->first < F ? b.hashes.erase(it) : std::next(it);
        }
    };
    testing::internal::CaptureStdout();
    resume_run(b, nullptr);  // on the title screen
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Script] LOAD_STATE "), std::string::npos);
    EXPECT_TRUE(seen);
    expect_same_frames(b, "LOAD_STATE");
}

TEST_F(ResumeFlow, DebugRewindGoesOnAsTheRecordedRun) {
    ASSERT_EQ(debug_ring_alloc(), 1);
    run_a();
    // Run again recording, and rewind to F from F + 100.
    resume_machine_start(flow_image());
    debug_ring_reset_count();
    ResumeRun b;
    b.input = road;
    b.last_frame = LAST;
    bool rewound = false;
    // A save asked for in the frame of the rewind: the restored record is
    // past its vertical blank, so the state is taken when the re-entered
    // loop waits again, at its own place.
    std::string after = dir + "/after_rewind.sav";
    std::string said;
    b.at_keys = [&](uint64_t f) {
        if (rewound || f != F + 100) return;
        rewound = true;
        handle_restore_frame(1, ("{\"cmd\":\"restore_frame\",\"frame\":" + std::to_string(F) + "}").c_str());
        testing::internal::CaptureStdout();
        EXPECT_EQ(savestate_save(after.c_str()), 1);
        said = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(tk_read_file(after).empty());
        b.hashes.clear();
    };
    resume_run(b, resume_new_game);
    EXPECT_TRUE(rewound);
    EXPECT_EQ(g_frame_count, LAST + 1);
    expect_same_frames(b, "restore_frame");
    EXPECT_NE(said.find("past its vertical blank"), std::string::npos) << said;
    std::vector<uint8_t> saved = tk_read_file(after);
    ASSERT_EQ(saved.size(), SAVESTATE_FILE_SIZE + 6 + 8192);
    EXPECT_EQ(saved[SAVESTATE_FILE_SIZE + 5], WAIT_PLAY);
    EXPECT_EQ(saved[14693], F + 1) << "the restored run's next frame";
}

}  // namespace

namespace {

TEST_F(ResumeFlow, SaveAwayFromAResumePointIsTakenAtTheNextFrameThatHasOne) {
    state = dir + "/later.sav";
    a.last_frame = 40;
    a.at_keys = [&](uint64_t f) {
        if (f != 0) return;
        EXPECT_EQ(savestate_current_place(), -1) << "the new game's set-up";
        EXPECT_EQ(savestate_save(state.c_str()), 1);
        EXPECT_TRUE(tk_read_file(state).empty()) << "not written yet";
    };
    testing::internal::CaptureStdout();
    resume_run(a, resume_new_game);
    std::string later = testing::internal::GetCapturedStdout();
    size_t put_off = later.find("[SaveState] No resume point here (the game waits at no named wait)");
    EXPECT_NE(put_off, std::string::npos) << later;
    uint64_t first = 0;
    while (first <= 40 && a.places[first] != 1) first++;
    ASSERT_LE(first, 40u);
    EXPECT_GT(later.find("[SaveState] Saved to " + state + " (frame " + std::to_string(first) + ")"), put_off) << later;
    std::vector<uint8_t> f = tk_read_file(state);
    ASSERT_GT(f.size(), SAVESTATE_FILE_SIZE);
    EXPECT_EQ(f[14693], first);
}

TEST_F(ResumeFlow, FilesThatCannotBeResumedAreRefusedAndChangeNothing) {
    run_a();
    std::vector<uint8_t> good = tk_read_file(state);
    std::vector<uint8_t> block(good.begin(), good.begin() + SAVESTATE_FILE_SIZE);
    auto with_id = [&](uint8_t id, size_t sram = 8192) {
        std::vector<uint8_t> f = block;
        f.insert(f.end(), {'T', 'K', 'P', 'L', 2, id});
        f.insert(f.end(), good.end() - 8192, good.end() - 8192 + (long)sram);
        return f;
    };
    // The saved play state with the title's place: the title loop would run
    // on play's memory.
    std::vector<uint8_t> off_s = with_id(WAIT_PLAY);
    off_s[8] = 0xF0;  // S
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"no place", block, "no place recorded (the 14701-byte machine block alone"},
        {"the opening", with_names(good, {"body_FC65", "func_A79A_b12", "func_CA25"}), "taken in func_A79A_b12"},
        {"not at the frame wait", with_names(good, {"body_DB26", "func_E0CA"}), "taken in body_DB26"},
        {"names cut", std::vector<uint8_t>(good.begin(), good.begin() + SAVESTATE_FILE_SIZE + 3), "malformed or cut"},
        {"names without their cartridge RAM", with_names(good, {"body_DB26", "func_CA25"}, 0),
         "cartridge RAM section is missing or cut"},
        {"an unknown place", with_id(9), "taken in place 9"},
        {"the mantra screen", with_id(WAIT_MANTRA), "taken in place 5"},
        {"cartridge RAM cut", with_id(WAIT_PLAY, 100), "cartridge RAM section is missing or cut"},
        {"bytes after the cartridge RAM", [&] { auto f = with_id(WAIT_PLAY); f.insert(f.end(), 4096, 0); return f; }(),
         "4096 byte(s) after the end of the state"},
        {"another section", [&] { auto f = with_id(WAIT_PLAY); f[SAVESTATE_FILE_SIZE] = 'X'; return f; }(),
         "malformed or cut"},
        {"the game's note of its bank not the mapped one", [&] { auto f = with_id(WAIT_PLAY); f[16 + 0x100] = 3; return f; }(),
         "is not one that waits at play"},
        {"a stack the main loop never has", off_s, "(S=$F0 X=$0E bank 14) is not one that waits at play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tk_write_file(dir + "/bad.sav", c.file);
        // In the running game, on the title screen.
        resume_machine_start(flow_image());
        ResumeRun b;
        b.last_frame = 60;
        b.at_keys = [&](uint64_t f) {
            if (f != 30) return;
            std::unique_ptr<MachineState> before(new MachineState()), after(new MachineState());
            memset(before.get(), 0, sizeof *before);
            memset(after.get(), 0, sizeof *after);
            machine_state_capture(before.get());
            testing::internal::CaptureStderr();
            EXPECT_EQ(savestate_load(path.c_str()), 0);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("[SaveState] Cannot resume "), std::string::npos) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            machine_state_capture(after.get());
            EXPECT_EQ(memcmp(before.get(), after.get(), sizeof *before), 0);
        };
        resume_run(b, nullptr);
        EXPECT_EQ(b.places[59], 0) << "the title goes on";
        // At start-up: refused, and the game starts from its reset.
        resume_machine_start(flow_image());
        testing::internal::CaptureStderr();
        EXPECT_EQ(savestate_load_at_start(path.c_str()), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[SaveState] Cannot resume "), std::string::npos);
        ResumeRun r;
        r.last_frame = 30;
        resume_run(r, nullptr);
        EXPECT_EQ(r.hashes.begin()->first, 0u);
        EXPECT_EQ(r.places[29], 0);
    }
}

}  // namespace

namespace {

// The scripted loop after a new game's set-up (the warp sequence's way in):
// the player walks by the forced pad values.
void scripted_walk() {
    runtime_set_vblank_state(0, 0);
    func_CBBF();
    func_CA78();
    g_cpu.s = 0xFF;
    func_C6AF();
    func_CAF7();
    func_DEA7();
    func_CB17();
    func_CA25();
    func_C28D();
    func_DBEF();
}

// States saved at each resume point: the title loop, the main loop, the
// death sequence's fade, the scripted loop.
TEST_F(ResumeTest, EveryResumePointGoesOnAsTheSavingRun) {
    const struct {
        const char* place;
        void (*entry)();  // null: the reset
        uint64_t kill;    // frame at which player_dead is set, 0 none
        uint64_t save;
    } cases[] = {
        {"title", nullptr, 0, 40},
        {"play", resume_new_game, 0, 60},
        {"death", resume_new_game, 100, 150},
        {"scripted walk", scripted_walk, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        std::string path = dir + "/" + c.place + ".sav";
        resume_machine_start(flow_image());
        ResumeRun a;
        a.input = road;
        a.last_frame = c.save + 300;
        a.at_keys = [&](uint64_t f) {
            if (c.kill && f == c.kill) g_ram[PLAYER_DEAD] = 1;
            if (f == c.save) {
                EXPECT_STREQ(savestate_place_name(savestate_current_place()), c.place);
                EXPECT_EQ(savestate_save(path.c_str()), 1);
            }
        };
        resume_run(a, c.entry);
        resume_machine_start(flow_image());
        ASSERT_EQ(savestate_load_at_start(path.c_str()), 1);
        ResumeRun b;
        b.input = road;
        b.last_frame = c.save + 300;
        resume_run(b, c.entry);
        int differ = 0;
        for (uint64_t f = c.save; f <= c.save + 300; ++f)
            if (a.hashes[f] != b.hashes[f] && differ++ < 3) ADD_FAILURE() << "frame " << f << " differs";
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
