/*
 * Starts a private Xvfb server for one test and gives its clients the environment they need to
 * reach it. The constructor only looks the server up on the path. start() makes a directory of its
 * own, writes an authority file with a fresh random cookie into it, spawns Xvfb with -displayfd
 * aimed at a pipe, and reads the display number the server writes there once it takes clients.
 * env() builds DISPLAY and XAUTHORITY from that state, and the destructor ends the server and
 * removes the directory, so env() gives a usable display only after start() returned true.
 */
#include "kit/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "kit/cartridge.h"

namespace {

// Appends the low 16 bits of n, high byte first, which is how the authority file lays out its
// family and length fields: 18 gives 00 12.
void put16(std::vector<uint8_t>* out, size_t n) {
    out->push_back((uint8_t)(n >> 8));
    out->push_back((uint8_t)n);
}

// One authority entry for any address and any display number (family
// FamilyWild, empty address and number) with a fresh MIT-MAGIC-COOKIE-1:
// the server takes the cookie from it at its start, its clients find it
// whatever display number the server picks.
bool write_authority(const std::string& path) {
    uint8_t cookie[16];
    // A short read from the random source fails the whole write, so no cookie is ever written with
    // bytes left unset.
    if (getrandom(cookie, sizeof cookie, 0) != (ssize_t)sizeof cookie) return false;
    static const char kName[] = "MIT-MAGIC-COOKIE-1";
    std::vector<uint8_t> e;
    put16(&e, 0xFFFF);  // FamilyWild
    put16(&e, 0);       // address
    put16(&e, 0);       // display number
    // Lengths count characters without the string's terminating zero: sizeof kName - 1 is 18.
    put16(&e, sizeof kName - 1);
    e.insert(e.end(), kName, kName + sizeof kName - 1);
    put16(&e, sizeof cookie);
    e.insert(e.end(), cookie, cookie + sizeof cookie);
    tk_write_file(path, e);
    // The result is the chmod's alone, and a failure here makes start() report the authority file.
    return chmod(path.c_str(), 0600) == 0;
}

}  // namespace

// An empty xvfb path makes start() fail at once, with why set.
TkXDisplay::TkXDisplay() : xvfb(tk_on_path("Xvfb")) {}

TkXDisplay::~TkXDisplay() {
    // pid stays -1 when nothing was spawned, so a display that never started sends no signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        // The server removes its lock and socket on SIGTERM; one that has
        // not ended in 30 s is killed.
        bool ended = false;
        for (int i = 0; i < 3000 && !ended; i++) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            // After SIGKILL the blocking waitpid reaps the server, so the test leaves no zombie
            // behind.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // dir is set only after mkdtemp succeeds; error_code keeps a failed removal from throwing out
    // of the destructor.
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

bool TkXDisplay::start(int timeout_s) {
    if (xvfb.empty()) {
        why = "Xvfb is not installed";
        return false;
    }
    std::string base = std::filesystem::temp_directory_path().string() + "/tarnwick-x-XXXXXX";
    // mkdtemp replaces the X's inside base's own buffer, which is why base itself becomes dir.
    if (!mkdtemp(base.data())) {
        why = std::string("mkdtemp: ") + strerror(errno);
        return false;
    }
    dir = base;
    const std::string auth = dir + "/authority", log = dir + "/xvfb.log";
    if (!write_authority(auth)) {
        why = "cannot write the authority file " + auth;
        return false;
    }
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + strerror(errno);
        return false;
    }
    // The write end stays open across the exec; the server ends with the test.
    pid = tk_spawn({xvfb, "-displayfd", std::to_string(p[1]), "-auth", auth, "-nolisten", "tcp", "-screen", "0",
                    "1024x768x24"},
                   TkSpawn{"", log, log, {}, p[1], true});
    // The parent drops its copy of the write end at once: when the server's copy closes as well,
    // read returns 0 and the loop reports the end instead of waiting out the timeout.
    close(p[1]);
    if (pid < 0) {
        close(p[0]);
        why = std::string("fork: ") + strerror(errno);
        return false;
    }
    std::string said;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (said.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            why = "Xvfb did not say its display within " + std::to_string(timeout_s) + " s: " + tk_read_text(log);
            break;
        }
        struct pollfd q = {p[0], POLLIN, 0};
        // Each poll waits at most 100 ms, so the deadline is checked often. EINTR is retried, and
        // any other poll error leaves the loop.
        if (poll(&q, 1, (int)(left < 100 ? left : 100)) < 0 && errno != EINTR) break;
        // POLLHUP is accepted as well, because a server that exited makes read return 0, which is
        // handled below.
        if (!(q.revents & (POLLIN | POLLHUP))) continue;
        char buf[32];
        ssize_t n = read(p[0], buf, sizeof buf);
        if (n > 0) {
            said.append(buf, (size_t)n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // read returning 0 means every write end is closed: the server ended before it wrote a
        // whole line.
        why = "Xvfb ended before it took clients: " + tk_read_text(log);
        break;
    }
    close(p[0]);
    // Every way out of the loop without a newline (timeout, end, poll error) counts as a failure.
    if (said.find('\n') == std::string::npos) return false;
    // Only the text before the first newline is the number: "3\n" gives DISPLAY :3.
    display = ":" + said.substr(0, said.find('\n'));
    return true;
}

std::vector<std::string> TkXDisplay::env(const std::vector<std::string>& extra) const {
    std::vector<std::string> out = {"DISPLAY=" + display, "XAUTHORITY=" + dir + "/authority"};
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}
