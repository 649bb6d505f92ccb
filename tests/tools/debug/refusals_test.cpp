// Refused connections: a client that sends without pause, a blast of them in
// front of the user's own client, the user's closed connection and the next
// one, and what standard error says of many refusals.
#include <chrono>
#include <cerrno>
#include <vector>

#include "fixture.h"
#include "kit/cartridge.h"
#include "kit/senders.h"
#include "tools/debug_internal.h"

namespace {

constexpr uid_t OTHER = 65534;

// n second clients connect at once; the server's turns refuse them. How
// many of them saw their connection closed within 500 turns each.
int refuse_second_clients(int port, int n) {
    std::vector<int> batch;
    for (int i = 0; i < n; i++) {
        int c = kit_connect(port);
        if (c >= 0) batch.push_back(c);
    }
    int closed = 0;
    for (int c : batch) {
        std::string buf;
        bool open = true;
        for (int turn = 0; turn < 500 && open; turn++) {
            debug_server_poll();
            open = dbg_read_some(c, buf, 1);
        }
        closed += !open;
        close(c);
    }
    return closed;
}
// A client of the user's that sends far more than the server reads from a
// refused one, and never pauses: one poll refuses it, reads at most the
// bound from it and resets the connection (the sender's next send fails),
// instead of reading on for as long as it sends.
TEST_F(DebugServerTest, RefusedSenderThatNeverPausesIsResetInOnePoll) {
    constexpr uint64_t TOTAL = uint64_t{256} << 20;
    KitSenders s;
    ASSERT_TRUE(s.start(1, geteuid(), port, TOTAL, true));
    ASSERT_TRUE(s.all_ready()) << "the sender did not connect and fill its buffers within 10 s";
    ::testing::internal::CaptureStderr();
    const uint64_t before = debug_server_refused_bytes();
    debug_server_poll();
    const uint64_t read_away = debug_server_refused_bytes() - before;
    KitSenderReport rep{};
    const bool reported = s.next_report(&rep);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reported) << "the sender's connection did not end within 10 s of the poll";
    EXPECT_EQ(rep.connections, 1);
    EXPECT_TRUE(rep.err == ECONNRESET || rep.err == EPIPE)
        << "the sender's connection was not reset: its sends ended with errno " << rep.err << " after " << rep.sent
        << " bytes";
    EXPECT_LT(rep.sent, TOTAL);
    EXPECT_GT(read_away, 0u);
    EXPECT_LE(read_away, DEBUG_REFUSED_READ_MAX);
    EXPECT_NE(err.find("[debug] A second client was refused (one is connected)"), std::string::npos) << err;
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"ping\",\"id\":3}"), "id"), "3");
}

// Three senders of 1 MiB chunks that connect again as soon as they are
// refused: the user's client is answered within a few turns, and those turns
// read from the senders no more than their bound each. The senders are the
// user's own (second clients, refused while the user's client is held), or,
// as root, another user's in front of the user's new connection.
class DebugBlastTest : public DebugServerTest {
protected:
    static constexpr int TURNS = 20;

    void blast(uid_t senders_uid) {
        const bool other_user = senders_uid != geteuid();
        if (other_user) disconnect();
        KitSenders s;
        ASSERT_TRUE(s.start(3, senders_uid, port, uint64_t{64} << 20, false));
        ASSERT_TRUE(s.all_ready()) << "the senders did not connect and fill their buffers within 10 s";
        ::testing::internal::CaptureStderr();
        const uint64_t before = debug_server_refused_bytes();
        const int c = other_user ? kit_connect_begin(port) : fd;
        ASSERT_GE(c, 0);
        int turns = 0;
        const std::string buf = dbg_ask_within_turns(c, "{\"cmd\":\"ping\",\"id\":7}", TURNS, &turns);
        const std::string reply = buf.substr(0, buf.find('\n'));
        const uint64_t read_away = debug_server_refused_bytes() - before;
        if (other_user) {
            close(c);
            for (int i = 0; i < 500 && debug_server_is_connected(); i++) {
                debug_server_poll();
                usleep(1000);
            }
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reply.rfind("{\"id\":7,\"ok\":true", 0), 0u)
            << "the user's client was not answered within " << TURNS << " turns: " << reply;
        EXPECT_LE(read_away, static_cast<uint64_t>(turns) * DEBUG_REFUSED_READ_PER_TURN)
            << "bytes read from refused senders in " << turns << " turns";
        const size_t refused =
            other_user ? dbg_refusals(err, "[debug] A client of uid 65534 was refused", "of uid 65534")
                       : dbg_refusals(err, "[debug] A second client was refused", "second clients");
        EXPECT_GE(refused, 1u) << "the senders reached the server: " << err.substr(0, 2000);
        EXPECT_EQ(err.find("another client is connected"), std::string::npos) << err;
        if (other_user) {
            ASSERT_TRUE(reconnect());
        }
    }
};

TEST_F(DebugBlastTest, HeldClientIsAnsweredWhileTheUsersOwnSendersAreRefused) { blast(geteuid()); }

TEST_F(DebugBlastTest, NewClientIsTakenAndAnsweredWhileAnotherUsersSendersAreRefused) {
    TK_REQUIRE_ROOT("connecting as another user needs root (setuid)");
    blast(OTHER);
}

// The user's client closes (a client that gave up waiting, say) and the
// user connects again before the server has looked: the closed connection is
// let go and the new one served, not refused as a second client.
TEST_F(DebugServerTest, ClosedClientMakesRoomForTheUsersNextConnection) {
    close(fd);
    fd = kit_connect(port);
    ASSERT_GE(fd, 0);
    ::testing::internal::CaptureStderr();
    send_raw("{\"cmd\":\"ping\",\"id\":4}\n");
    auto got = collect(1);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(got.size(), 1u) << err;
    EXPECT_EQ(got[0].rfind("{\"id\":4,\"ok\":true", 0), 0u) << got[0];
    EXPECT_EQ(err.find("second client was refused"), std::string::npos) << err;
    EXPECT_NE(err.find("[debug] Client disconnected\n[debug] Client connected"), std::string::npos) << err;
}

// 500 refusals write the first few in full, then reports: one when the
// interval has passed, one at shutdown; together they count every refusal.
TEST_F(DebugServerTest, ManyRefusalsWriteTheFirstFewAndThenReports) {
    constexpr int REFUSALS = 500, BATCH = 50, IN_FULL = 5;
    const char* const FULL = "[debug] A second client was refused (one is connected)";
    ::testing::internal::CaptureStderr();
    const auto t0 = std::chrono::steady_clock::now();
    int closed = 0;
    for (int b = 0; b < REFUSALS / BATCH; b++) closed += refuse_second_clients(port, BATCH);
    debug_server_shutdown();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string err = ::testing::internal::GetCapturedStderr();
    close(fd);
    fd = -1;
    ASSERT_EQ(closed, REFUSALS) << "connections refused and closed within 500 turns each";
    size_t lines = 0, full = 0, reports = 0;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) {
        lines++;
        full += l == FULL;
        reports += l.find(" more clients were refused in the last ") != std::string::npos;
    }
    EXPECT_EQ(full, static_cast<size_t>(IN_FULL)) << err.substr(0, 2000);
    EXPECT_EQ(dbg_refusals(err, FULL, "second clients"), static_cast<size_t>(REFUSALS)) << err.substr(0, 2000);
    // One report at most for every 10 s the refusals took, and the last one.
    EXPECT_GE(reports, 1u);
    EXPECT_LE(reports, 1 + static_cast<size_t>(secs / 10)) << err.substr(0, 2000);
    // Besides: the note after the ones in full, and the shutdown's line.
    EXPECT_EQ(lines, full + reports + 2) << err.substr(0, 2000);
}

// Refusals that come after a report are counted too: with no interval
// between reports, every turn reports what the turns before it counted, and
// over several reports only the first five of the run are written in full,
// with one line that says the rest are counted. Second clients come in
// rounds of six, each round refused and then reported.
TEST_F(DebugServerTest, RefusalsAfterAReportAreCountedNotWrittenInFull) {
    constexpr int ROUNDS = 4, PER_ROUND = 6, IN_FULL = 5;
    const char* const FULL = "[debug] A second client was refused (one is connected)";
    const char* const FURTHER = "[debug] Further refusals are counted and reported every 10 s";
    struct Interval {
        Interval() { debug_server_set_refusal_interval_for_tests(0); }
        ~Interval() { debug_server_set_refusal_interval_for_tests(-1); }
    } interval;
    ::testing::internal::CaptureStderr();
    int closed = 0;
    for (int round = 0; round < ROUNDS; round++) {
        closed += refuse_second_clients(port, PER_ROUND);
        // The round's refusals are all counted: this turn reports them.
        debug_server_poll();
    }
    debug_server_shutdown();
    std::string err = ::testing::internal::GetCapturedStderr();
    close(fd);
    fd = -1;
    ASSERT_EQ(closed, ROUNDS * PER_ROUND) << "connections refused and closed within 500 turns each";
    size_t lines = 0, full = 0, further = 0, reports = 0;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) {
        lines++;
        full += l == FULL;
        further += l.rfind("[debug] Further refusals", 0) == 0;
        reports += l.find(" more clients were refused in the last ") != std::string::npos;
    }
    EXPECT_EQ(full, static_cast<size_t>(IN_FULL)) << err;
    EXPECT_EQ(further, 1u) << err;
    EXPECT_NE(err.find(FURTHER), std::string::npos) << err;
    // A report at the end of every round at least (the first round's
    // counts its sixth refusal), and none at shutdown: all were reported.
    EXPECT_GE(reports, static_cast<size_t>(ROUNDS)) << err;
    EXPECT_EQ(dbg_refusals(err, FULL, "second clients"), static_cast<size_t>(ROUNDS * PER_ROUND)) << err;
    EXPECT_EQ(lines, full + further + reports + 1) << err;
    EXPECT_NE(err.find("[debug] Server shut down"), std::string::npos) << err;
}

}  // namespace
