// A private X display for a windowed run: Xvfb started directly on a
// display number it picks itself (-displayfd, so parallel tests never race
// for one), with an authority file of its own in a directory the display
// owns and removes. A windowed program gets env() added to its environment.
//
//     TK_REQUIRE_TOOL("Xvfb");
//     TkXDisplay x;
//     ASSERT_TRUE(x.start()) << x.why;
//     TkRun r = tk_run_game({rom}, dir, 120, x.env({"SDL_VIDEODRIVER=x11"}));
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct TkXDisplay {
    std::string xvfb;     // the server's path, "" when not installed
    std::string dir;      // the authority file and the server's log
    std::string display;  // ":N" once started
    std::string why;      // what went wrong when start() failed
    pid_t pid = -1;

    TkXDisplay();
    // Ends the server (SIGTERM, then SIGKILL when it lingers) and removes dir.
    ~TkXDisplay();
    TkXDisplay(const TkXDisplay&) = delete;
    TkXDisplay& operator=(const TkXDisplay&) = delete;

    // Starts the server (a 1024x768x24 screen) and waits up to timeout_s
    // for it to say its display number, which it does once it takes
    // clients. False, with why set, when it ends or stays silent.
    bool start(int timeout_s = 60);
    // DISPLAY and XAUTHORITY for a client of this server, then extra.
    std::vector<std::string> env(const std::vector<std::string>& extra = {}) const;
};
