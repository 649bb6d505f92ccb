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

bool have_xvfb_run() { return system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs in the process that xvfb-run starts (see below).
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
    if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string dir = tk_temp_dir();
    std::string cart = tk_cart_write(tk_cart_new(), dir + "/game.nes");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string out = dir + "/out.txt", err = dir + "/err.txt";
    std::string cmd = "TK_E2E_DIR='" + dir + "' TK_E2E_CART='" + cart +
                      "' ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a env SDL_VIDEODRIVER=x11 "
                      "SDL_AUDIODRIVER=dummy '" +
                      std::string(self) +
                      "' --gtest_filter=HostWindow.DISABLED_ChildRun --gtest_also_run_disabled_tests >'" + out +
                      "' 2>'" + err + "'";
    int status = system(cmd.c_str());
    std::string text = tk_read_text(out);
    ASSERT_TRUE(WIFEXITED(status)) << text << tk_read_text(err);
    EXPECT_EQ(WEXITSTATUS(status), 0) << text << tk_read_text(err);
    EXPECT_NE(text.find("[Runner] Starting main game loop..."), std::string::npos) << text;
    EXPECT_NE(text.find("[e2e] presented 5 frames on x11, title \"Tarnwick - Velmoria\", audio open"),
              std::string::npos)
        << text << tk_read_text(err);
    EXPECT_EQ(text.find("[e2e] runner returned"), std::string::npos);
}

}  // namespace
