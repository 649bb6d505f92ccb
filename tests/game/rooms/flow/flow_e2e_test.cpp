// The program on the synthetic cartridge: a headless smoke run reaches play,
// is repeatable, and misses only entries of the subsystems not built yet.
#include <regex>
#include <set>
#include <string>

#include "kit/cartridge.h"
#include "tests/game/rooms/flow/flow_fixture.h"

namespace {

// Ranges of the subsystems not built by this one or the kernel: items
// $C000-$C912, player $E012-$EFFF, sprites and text $F000-$FFFF, and the
// bank windows of objects, scripts and sound.
bool belongs_elsewhere(unsigned a) {
    return a < 0xC000 || a <= 0xC912 || (a >= 0xE012 && a <= 0xEFFF) || a >= 0xF000;
}

struct Report {
    std::string text;
    long frames = -1;
    std::vector<unsigned> misses;
    std::string hashes;
};

Report smoke(const std::string& dir, const std::string& cart, const std::string& out) {
    TkRun r = tk_run_game({cart, "--smoke", "600", "--smoke-interval", "50", "--smoke-output", out}, dir, 120);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(r.timed_out);
    Report rep;
    rep.text = tk_read_text(out);
    std::smatch m;
    if (std::regex_search(rep.text, m, std::regex("\"frames_run\": (\\d+)"))) rep.frames = std::stol(m[1]);
    if (std::regex_search(rep.text, m, std::regex("\"dispatch_misses\": \\[([^\\]]*)\\]"))) {
        std::string list = m[1];
        std::regex addr("\\$([0-9A-F]{4})");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), addr); it != std::sregex_iterator(); ++it)
            rep.misses.push_back(std::stoul((*it)[1], nullptr, 16));
    }
    size_t h = rep.text.find("\"frame_hashes\"");
    if (h != std::string::npos) rep.hashes = rep.text.substr(h);
    return rep;
}

}  // namespace

TEST(FlowProgram, SmokeRunOfSixHundredFramesIsRepeatableAndMissesOnlyOtherSubsystems) {
    TK_REQUIRE_GAME_BIN();
    std::string dir = tk_temp_dir();
    std::string cart = tk_write_file(dir + "/synthetic.nes", flow_ines(flow_image()));
    Report a = smoke(dir, cart, dir + "/a.json");
    Report b = smoke(dir, cart, dir + "/b.json");
    EXPECT_EQ(a.frames, 600) << a.text;
    EXPECT_FALSE(a.hashes.empty());
    EXPECT_EQ(a.hashes, b.hashes) << "same frames on a second run";
    EXPECT_FALSE(a.misses.empty());
    for (unsigned m : a.misses) EXPECT_TRUE(belongs_elsewhere(m)) << "miss at $" << std::hex << m;
}
