// One real windowed run under Xvfb: the runner opens the window, renderer
// and streaming texture on the X11 driver, the host frame presents frames,
// and a quit event ends the process with code 0. The dummy audio driver
// stands in for a sound card.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/game_layer/game.h"
#include "host/host_frame.h"
#include "host/runner.h"
#include "kit/cartridge.h"
#include "kit/x_display.h"
#include "runtime/nes.h"

namespace {

constexpr int FRAMES_TO_PRESENT = 5;
int s_presented = 0;

// Stands in for the game: NMIs on, then instructions forever.
void spinning_game() {
    g_ppu.ctrl = 0x80;
    for (;;) maybe_trigger_vblank(100);
}

void no_nmi() {}

void on_step(const char* step) {
    if (std::string(step) != "present") return;
    if (!g_handles.window || !g_handles.renderer || !g_handles.texture) {
        printf("[e2e] missing SDL handles\n");
        fflush(stdout);
        exit(4);
    }
    if (++s_presented == FRAMES_TO_PRESENT) {
        printf("[e2e] presented %d frames on %s, title \"%s\", audio %s\n", s_presented,
               SDL_GetCurrentVideoDriver(), SDL_GetWindowTitle(g_handles.window),
               g_handles.audio_device ? "open" : "none");
        fflush(stdout);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// Runs in the process that the test below starts on its own X display.
TEST(HostWindow, DISABLED_ChildRun) {
    const char* dir = getenv("TK_E2E_DIR");
    const char* cart = getenv("TK_E2E_CART");
    ASSERT_TRUE(dir && cart);
    ASSERT_EQ(chdir(dir), 0);
    game_set_main_entry(spinning_game);
    host_frame_set_nmi_runner(no_nmi);
    host_frame_set_trace(on_step);
    std::string prog = std::string(dir) + "/TarnwickGame";
    std::vector<char*> argv = {prog.data(), const_cast<char*>(cart)};
    tarnwick_runner_run((int)argv.size(), argv.data());
    printf("[e2e] runner returned\n");
    fflush(stdout);
    exit(3);
}

TEST(HostWindow, RealWindowUnderXvfb) {
    TK_REQUIRE_TOOL("Xvfb");
    TkXDisplay x;
    ASSERT_TRUE(x.start()) << x.why;
    std::string dir = tk_temp_dir();
    std::string cart = tk_cart_write(tk_cart_new(), dir + "/game.nes");
    const std::string self = tk_self_path();
    ASSERT_FALSE(self.empty());
    TkRun r = tk_run_program({self, "--gtest_filter=HostWindow.DISABLED_ChildRun", "--gtest_also_run_disabled_tests"},
                             dir, 120,
                             x.env({"TK_E2E_DIR=" + dir, "TK_E2E_CART=" + cart, "SDL_VIDEODRIVER=x11",
                                    "SDL_AUDIODRIVER=dummy"}));
    ASSERT_FALSE(r.timed_out) << r.out << r.err;
    const std::string& text = r.out;
    EXPECT_EQ(r.exit_code, 0) << text << r.err;
    EXPECT_NE(text.find("[Runner] Starting main game loop..."), std::string::npos) << text;
    EXPECT_NE(text.find("[e2e] presented 5 frames on x11, title \"Tarnwick - Velmoria\", audio open"),
              std::string::npos)
        << text << r.err;
    EXPECT_EQ(text.find("[e2e] runner returned"), std::string::npos);
}

}  // namespace
