// A piece of a test run in a child process of its own (one that changes its
// user, say, or is killed on the way).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Runs fn in a forked child, which ends with what fn returns; that exit
// status, or 128 + the signal that ended the child.
template <class Fn>
int tk_in_child(Fn fn) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
