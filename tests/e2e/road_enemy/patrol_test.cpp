// The road's enemy in the built program: a new game on the authored
// cartridge, a walk right into the door's room, and then, frame by frame,
// the object slots' types, x and y positions and flags, read from RAM dumps
// of the input script. The enemy has to patrol by its motion script on the
// floor: left, turn, right, turn, without being stopped by the ground it
// stands on (its side probes must not reach into the floor row).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/ram.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"

namespace {

constexpr int FRAMES = 3 * AUTH_ENEMY_PATROL_FRAMES;

struct Frame {
    uint8_t type[8], x[8], y[8], flags[8];
};

// Lines "  $ADR: XX XX ..." after a "[Script] DUMP_RAM" line; the dumps of
// one frame are the four blocks of eight bytes below, in this order.
std::vector<Frame> parse_frames(const std::string& out) {
    std::vector<Frame> frames;
    std::istringstream in(out);
    std::string line;
    Frame cur{};
    while (std::getline(in, line)) {
        if (line.size() < 8 || line.rfind("  $", 0) != 0 || line[6] != ':') continue;
        unsigned addr = (unsigned)strtoul(line.substr(3, 3).c_str(), nullptr, 16);
        std::istringstream bytes(line.substr(7));
        uint8_t b[8] = {};
        std::string tok;
        for (int i = 0; i < 8 && bytes >> tok; i++) b[i] = (uint8_t)strtoul(tok.c_str(), nullptr, 16);
        uint8_t* dst = addr == OBJ_TYPE ? cur.type : addr == OBJ_X ? cur.x : addr == OBJ_Y ? cur.y : addr == OBJ_FLAGS ? cur.flags : nullptr;
        if (!dst) continue;
        for (int i = 0; i < 8; i++) dst[i] = b[i];
        if (addr == OBJ_FLAGS) frames.push_back(cur);
    }
    return frames;
}

std::string patrol_script() {
    std::ostringstream s;
    auto hex3 = [](uint16_t a) {
        char b[16];
        snprintf(b, sizeof b, "0x%03X", a);
        return std::string(b);
    };
    s << "TURBO ON\nWAIT 60\nHOLD START\nWAIT 3\nRELEASE START\nWAIT 30\n";
    s << "WAIT_RAM8 " << hex3(MAP_AREA) << " 00\nWAIT 240\n";
    // Into the door's room and a little way in; then stand still.
    s << "HOLD RIGHT\nWAIT_RAM8 " << hex3(MAP_SCREEN) << " 0" << (int)AUTH_DOOR_ROOM << "\nWAIT 70\nRELEASE RIGHT\nWAIT 10\n";
    s << "LOG PATROL\n";
    for (int f = 0; f < FRAMES; f++) {
        for (uint16_t a : {OBJ_TYPE, OBJ_X, OBJ_Y, OBJ_FLAGS}) s << "DUMP_RAM " << hex3(a) << " 08\n";
        s << "WAIT 2\n";  // WAIT n ends n - 1 frames later
    }
    s << "EXIT 0\n";
    return s.str();
}

TEST(RoadEnemy, PatrolsTheFloorByItsMotionScript) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    std::string cart = tk_write_file(dir + "/authored.nes", authored_ines());
    std::string script = patrol_script();
    tk_write_file(dir + "/patrol.txt", std::vector<uint8_t>(script.begin(), script.end()));
    TkRun r = tk_run_game({cart, "--script", dir + "/patrol.txt"}, dir, 120,
                          {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("[Dispatch] MISS"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("TIMEOUT"), std::string::npos) << r.err;

    std::vector<Frame> frames = parse_frames(r.out.substr(r.out.find("[Script] PATROL")));
    ASSERT_EQ(frames.size(), (size_t)FRAMES);
    int slot = -1;
    for (int s = 0; s < 8; s++)
        if (frames[0].type[s] == AUTH_ENEMY_TYPE) slot = s;
    ASSERT_GE(slot, 0) << "the enemy is in the door's room";

    // On the floor all the time, never more than a pixel a frame, moving
    // the way it faces; from its place (x $D0) to the patrol's left end
    // and back, turning at both ends.
    const int home = (AUTH_ENEMY_POS & 0x0F) * 16, far = home - AUTH_ENEMY_PATROL_FRAMES / 2;
    int lo = 255, hi = 0, turns = 0, moves = 0, last_dir = 0;
    for (size_t f = 0; f < frames.size(); f++) {
        const Frame& fr = frames[f];
        ASSERT_EQ(fr.type[slot], AUTH_ENEMY_TYPE) << f;
        EXPECT_EQ(fr.y[slot], frames[0].y[slot]) << f;
        lo = std::min<int>(lo, fr.x[slot]);
        hi = std::max<int>(hi, fr.x[slot]);
        if (f == 0) continue;
        int d = fr.x[slot] - frames[f - 1].x[slot];
        ASSERT_LE(std::abs(d), 1) << "frame " << f;
        if (d == 0) continue;
        moves++;
        EXPECT_EQ(fr.flags[slot] & 1, d > 0 ? 1 : 0) << "frame " << f << ": moving against its facing";
        if (last_dir != 0 && d != last_dir) turns++;
        last_dir = d;
    }
    EXPECT_EQ(frames[0].y[slot], (AUTH_ENEMY_POS & 0xF0)) << "standing on the floor";
    EXPECT_EQ(lo, far);
    EXPECT_EQ(hi, home);
    EXPECT_GE(turns, 2);
    EXPECT_GE(moves, FRAMES / 2 - 8) << "half a pixel a frame";
}

}  // namespace
