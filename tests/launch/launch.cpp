// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// launch: runs a program in a session of its own, with no controlling
// terminal, waits for it, and ends the way it ended: with its exit status, or
// killed by the same signal.
//
//   launch PROGRAM [ARGUMENT...]

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <span>

#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const std::span args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 2) {
        (void)std::fputs("usage: launch PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("launch: fork");
        return 125;
    }
    if (child == 0) {
        // A fresh child never leads a process group, so it may start a session.
        setsid();
        execvp(args[1], &args[1]);
        std::perror("launch: cannot run the program");
        _exit(127);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("launch: waitpid");
            return 125;
        }
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        (void)std::signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        (void)std::raise(sig);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
