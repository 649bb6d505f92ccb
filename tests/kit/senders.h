// Senders for tests and benches of a server's refusals: child processes
// that blast a loopback port with data.
#pragma once

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/loopback.h"

constexpr size_t KIT_SENDER_CHUNK = size_t{1} << 20;

// What a sender did, as it tells the caller when it ends.
struct KitSenderReport {
    uint64_t sent;    // bytes its sends took
    int err;          // errno of the send that failed, 0 when none did
    int connections;  // connections it made
};

// Child processes that connect to a loopback port and send 1 MiB chunks
// without pause, as uid (when it is not the caller's own), each connecting
// again whenever its connection fails (or, `once`, ending then) until it has
// sent `total` bytes. Each tells `ready` once its first connection is made
// and the system's buffers hold all they take of what it sent, and writes
// its report when it ends. They run on any core, whatever the caller is held
// to (as another user's processes would), and end with the caller.
struct KitSenders {
    std::vector<pid_t> pids;
    int ready = -1, report = -1;

    bool start(int n, uid_t uid, int port, uint64_t total, bool once) {
        int r[2], p[2];
        if (pipe(r) != 0) return false;
        if (pipe(p) != 0) return false;
        ready = r[0];
        report = p[0];
        fflush(stdout);
        fflush(stderr);
        for (int i = 0; i < n; i++) {
            pid_t pid = fork();
            if (pid == 0) {
                close(r[0]);
                close(p[0]);
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                cpu_set_t all;
                CPU_ZERO(&all);
                for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; c++)
                    CPU_SET(static_cast<int>(c), &all);
                sched_setaffinity(0, sizeof all, &all);
                if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(10);
                static char chunk[KIT_SENDER_CHUNK];
                memset(chunk, 'x', sizeof chunk);
                KitSenderReport rep{0, 0, 0};
                for (int fails = 0; rep.sent < total && fails < 1000;) {
                    int c = kit_connect(port);
                    if (c < 0) {
                        fails++;
                        usleep(1000);
                        continue;
                    }
                    if (rep.connections++ == 0) {
                        for (ssize_t k; (k = send(c, chunk, sizeof chunk, MSG_NOSIGNAL | MSG_DONTWAIT)) > 0;)
                            rep.sent += static_cast<uint64_t>(k);
                        (void)!write(r[1], "r", 1);
                    }
                    while (rep.sent < total) {
                        const size_t want = total - rep.sent < KIT_SENDER_CHUNK ? static_cast<size_t>(total - rep.sent) : KIT_SENDER_CHUNK;
                        ssize_t k = send(c, chunk, want, MSG_NOSIGNAL);
                        if (k <= 0) {
                            rep.err = errno;
                            break;
                        }
                        rep.sent += static_cast<uint64_t>(k);
                    }
                    close(c);
                    if (once) break;
                }
                (void)!write(p[1], &rep, sizeof rep);
                _exit(0);
            }
            if (pid < 0) break;
            pids.push_back(pid);
        }
        close(r[1]);
        close(p[1]);
        return static_cast<int>(pids.size()) == n;
    }

    // Waits (up to 10 s) until every sender has connected and filled its
    // buffers.
    bool all_ready() {
        char b;
        for (size_t got = 0; got < pids.size(); got++) {
            pollfd p{ready, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1 || read(ready, &b, 1) != 1) return false;
        }
        return true;
    }

    // The next report, waiting up to 10 s; false when none came.
    bool next_report(KitSenderReport* rep) {
        pollfd p{report, POLLIN, 0};
        return poll(&p, 1, 10000) == 1 && read(report, rep, sizeof *rep) == static_cast<ssize_t>(sizeof *rep);
    }

    // Ends the senders still running.
    void stop() {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
        pids.clear();
        if (ready >= 0) close(ready);
        if (report >= 0) close(report);
        ready = report = -1;
    }

    ~KitSenders() { stop(); }
};
