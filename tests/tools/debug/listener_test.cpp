// The listening socket: a port it cannot have, and a crowd of another user's
// connection attempts in front of the user's own client.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <vector>

#include "fixture.h"
#include "kit/cartridge.h"
#include "kit/loopback.h"
#include "tools/debug_internal.h"

namespace {

// A port another socket holds: the message names the system's reason, so
// that the user knows a client on that port reaches someone else.
TEST(DebugListener, BindFailureSaysWhy) {
    int port = -1;
    const int holder = kit_listen(1, &port);
    ASSERT_GE(holder, 0);

    ::testing::internal::CaptureStderr();
    debug_server_init(port);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[debug] Failed to bind port " + std::to_string(port) + ": Address already in use\n");
    EXPECT_FALSE(debug_server_is_listening());
    close(holder);
    debug_server_shutdown();
}

// Another user holding some 200 connection attempts open, each opened again
// as soon as the server refuses it, does not keep the user's own client
// out: it is taken and answered within a few turns, every time.
TEST_F(DebugServerTest, CrowdOfAnotherUsersConnectionsDoesNotKeepTheUserOut) {
    TK_REQUIRE_ROOT("connecting as another user needs root (setuid)");
    constexpr uid_t OTHER = 65534;
    constexpr int CROWD = 200;
    disconnect();

    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(stop[1]);
        if (setgid(OTHER) != 0 || setuid(OTHER) != 0) _exit(10);
        auto attempt = [&] { return kit_connect_begin(port); };
        std::vector<pollfd> fds(CROWD + 1);
        fds[0] = {stop[0], POLLIN, 0};
        for (int i = 1; i <= CROWD; i++) fds[static_cast<size_t>(i)] = {attempt(), POLLIN, 0};
        (void)!write(ready[1], "r", 1);
        // Until the test closes its end (a minute at most).
        for (int turn = 0; turn < 6000; turn++) {
            if (poll(fds.data(), fds.size(), 10) < 0) continue;
            if (fds[0].revents) break;
            for (size_t i = 1; i < fds.size(); i++) {
                if (fds[i].revents == 0) continue;
                close(fds[i].fd);
                fds[i].fd = attempt();
                fds[i].revents = 0;
            }
        }
        _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    ASSERT_GT(pid, 0);
    char b = 0;
    pollfd rp{ready[0], POLLIN, 0};
    const bool crowded = poll(&rp, 1, 5000) == 1 && read(ready[0], &b, 1) == 1;
    close(ready[0]);

    ::testing::internal::CaptureStderr();
    for (int round = 0; crowded && round < 5; round++) {
        // The user's client, connecting while the crowd waits.
        int c = kit_connect_begin(port);
        ASSERT_GE(c, 0);
        const std::string buf = dbg_ask_within_turns(c, "{\"cmd\":\"ping\",\"id\":" + std::to_string(round) + "}", 50);
        EXPECT_EQ(buf.rfind("{\"id\":" + std::to_string(round) + ",\"ok\":true,", 0), 0u)
            << "round " << round << ": the user's client was not answered within 50 turns: " << buf;
        close(c);
        for (int i = 0; i < 500 && debug_server_is_connected(); i++) {
            debug_server_poll();
            usleep(1000);
        }
    }
    close(stop[1]);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; i++) {
        debug_server_poll();  // the crowd's last attempts are refused too
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(1000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // The shutdown reports the refusals not yet reported.
    debug_server_shutdown();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(crowded) << "the other user's connections were not opened within 5 s";
    EXPECT_TRUE(ended) << "the other user's client did not end within 5 s of being told";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The crowd was there: well over its number of refusals.
    EXPECT_GT(dbg_refusals(err, "[debug] A client of uid 65534 was refused", "of uid 65534"),
              static_cast<size_t>(CROWD))
        << err.substr(0, 2000);
    debug_server_init(port);
    ASSERT_TRUE(reconnect());
}

}  // namespace
