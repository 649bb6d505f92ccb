// The built program on the authored cartridge types a known mantra into the
// mantra screen, from "--password" or from saves.txt, and the game takes it:
// the player only ends the entry, and play goes on with the mantra's
// equipment at its spawn point.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/kernel/kernel.h"
#include "game/ram.h"
#include "game/scripts/scripts.h"
#include "kit/authored_cart.h"
#include "kit/cartridge.h"
#include "runtime/machine.h"

namespace {

struct Mantra {
    std::string text;
    std::vector<uint8_t> codes;
};

// The continue puts the player inside the building of the spawn point: the
// building area.
constexpr uint8_t BUILDING_AREA = 4;

// The game's own encoder on the authored cartridge: the cleared progress
// with the blade in the weapon list and in hand.
Mantra encode() {
    Mantra m;
    EXPECT_TRUE(tk_machine_start_bytes(authored_ines()));
    g_cpu.s = 0xFF;
    g_cpu.x = 12;
    func_CC1A();
    func_9570_b12();
    g_ram[INV_COUNT] = 1;
    g_ram[INV_LISTS] = AUTH_GIFT_ITEM & 0x1F;
    g_ram[SEL_WEAPON] = AUTH_GIFT_ITEM & 0x1F;
    func_96E5_b12();
    int n = g_ram[PW_COUNTS];
    for (int i = 0; i < n && i < 32; i++) {
        func_96F1_b12();
        m.codes.push_back(g_cpu.a);
        m.text += authored_mantra_char(g_cpu.a);
    }
    return m;
}

std::string hex8(uint8_t v) {
    char b[8];
    snprintf(b, sizeof b, "%02X", v);
    return b;
}

// Select then Start on the title opens the mantra screen; once it has
// been filled, Up and three times Right take the grid cursor from the
// first cell to the end cell, and A ends the entry.
std::string script(const Mantra& m) {
    std::string s = "TURBO ON\nWAIT 60\n";
    auto tap = [&](const char* b) { s += std::string("HOLD ") + b + "\nWAIT 3\nRELEASE " + b + "\nWAIT 3\n"; };
    tap("SELECT");
    tap("START");
    s += "WAIT_RAM8 0x665 20\nWAIT 20\n";
    // Filled by the program, not typed.
    s += "ASSERT_RAM8 0x666 " + hex8((uint8_t)m.codes.size()) + "\n";
    for (size_t i = 0; i < m.codes.size(); i++)
        s += "ASSERT_RAM8 0x6" + hex8((uint8_t)i) + " " + hex8(m.codes[i]) + "\n";
    tap("UP");
    for (int i = 0; i < 3; i++) tap("RIGHT");
    tap("A");
    // Accepted: the continue refills the life and puts the player in the
    // spawn point's building, with the mantra's weapon in hand.
    s += "WAIT_RAM8 0x024 " + hex8(BUILDING_AREA) + "\nWAIT 30\n";
    s += "ASSERT_RAM8 0x3BD " + hex8(AUTH_GIFT_ITEM & 0x1F) + "\n";
    s += "ASSERT_RAM8 0x3C2 01\n";
    s += "ASSERT_RAM8 0x39D " + hex8(AUTH_GIFT_ITEM & 0x1F) + "\n";
    s += "ASSERT_RAM8 0x431 50\nEXIT 0\n";
    return s;
}

TEST(MantraProgram, PasswordAndSavesFileFillTheScreenAndTheGameTakesTheMantra) {
    TK_REQUIRE_GAME_BIN();
    Mantra m = encode();
    ASSERT_GE(m.codes.size(), 10u);
    const struct {
        const char* how;
        bool from_file;
    } cases[] = {{"--password", false}, {"saves.txt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::string dir = tk_temp_dir();
        std::string cart = tk_write_file(dir + "/authored.nes", authored_ines());
        std::string text = script(m);
        std::string path = tk_write_file(dir + "/mantra.txt", std::vector<uint8_t>(text.begin(), text.end()));
        std::vector<std::string> args = {cart, "--script", path};
        if (c.from_file)
            tk_write_file(dir + "/saves.txt", std::vector<uint8_t>(m.text.begin(), m.text.end()));
        else
            args.insert(args.end(), {"--password", m.text});
        TkRun r = tk_run_game(args, dir, 120, {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("[Password] Injected \"" + m.text + "\""), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("[Script] ASSERT"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[Dispatch] MISS"), std::string::npos) << r.err;
    }
}

}  // namespace
