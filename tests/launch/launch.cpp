// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// launch: runs a program the way a test needs it started, waits for it, and
// ends the way it ended: with its exit status, or killed by the same signal.
// It is for the tests that CMake's scripts run (tests/scripts/
// notices-relink.cmake and wine-writes.cmake), since a CMake script cannot
// start a program in a session of its own, nor kill a program's whole
// process group when it takes too long. Python does both, and needs no
// helper: the cases (tests/cases.py) start their programs themselves.
//
//   launch [--session] [--limit SECONDS] PROGRAM [ARGUMENT...]
//
// --session (the default): in a session of its own, with no controlling
//   terminal.
// --limit SECONDS: a program still running after that long is killed.
//
// A program that does not end by itself (past the limit, or stopped) is
// killed with its whole process group; launch says why on standard error and
// exits with 124. Hung up, interrupted or terminated, launch kills the group
// first, then dies of the same signal. Its own failures exit with 125, and
// a command line it cannot take with 2.

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int not_ended = 124;
constexpr int failed = 125;

struct Request {
    unsigned int limit = 0;    // seconds; 0 for none
    std::span<char *> program; // the program and its arguments
};

// Reads the options; false, with a message, for a command line it cannot take.
bool read_request(std::span<char *> args, Request &request)
{
    const auto usage = [] {
        (void)std::fputs("usage: launch [--session] [--limit SECONDS] PROGRAM [ARGUMENT...]\n",
                         stderr);
        return false;
    };
    std::size_t first = 1;
    for (; first < args.size(); ++first) {
        const std::string_view arg = args[first];
        if (arg == "--session") {
            continue;
        }
        if (arg == "--limit") {
            if (++first == args.size()) {
                return usage();
            }
            const std::string_view seconds = args[first];
            const char *end = seconds.data() + seconds.size();
            const auto [stop, error] = std::from_chars(seconds.data(), end, request.limit);
            if (error != std::errc{} || stop != end || request.limit == 0) {
                (void)std::fprintf(stderr, "launch: --limit wants whole seconds, not '%s'\n",
                                   args[first]);
                return false;
            }
        } else {
            break;
        }
    }
    if (first >= args.size()) {
        return usage();
    }
    request.program = args.subspan(first);
    return true;
}

// Starts the program in a child, with the signal mask launch was given;
// returns the child's process ID, or -1.
pid_t start(const Request &request, const sigset_t &mask)
{
    const pid_t child = fork();
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &mask, nullptr);
        // A fresh child leads no process group, so it may start a session.
        setsid();
        execvp(request.program[0], request.program.data());
        std::perror("launch: cannot run the program");
        _exit(127);
    }
    return child;
}

// SIGCHLD's handler, which does nothing: the signal is taken by sigwait.
// Left to SIG_DFL, whose action for SIGCHLD is to ignore it, the signal may
// or may not stay pending while blocked (POSIX leaves it open); with a
// handler, it does.
void ignore(int /*sig*/)
{
}

// Ends this process as the signal would have, had it not been blocked: every
// signal that comes here ends a process by default, so this does not return.
void die_of(int sig)
{
    (void)std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)std::raise(sig);
}

// Kills the child's process group, the child with it, and reaps it.
void kill_group(pid_t child)
{
    kill(-child, SIGKILL); // whatever the program started too
    kill(child, SIGKILL);  // in case it has not made its group yet
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Request request;
    if (!read_request(std::span(argv, static_cast<std::size_t>(argc)), request)) {
        return 2;
    }
    const char *name = request.program[0];

    // Everything launch waits for arrives as a signal, taken in turn below.
    sigset_t awaited;
    sigemptyset(&awaited);
    for (const int sig : {SIGCHLD, SIGALRM, SIGHUP, SIGINT, SIGTERM}) {
        sigaddset(&awaited, sig);
    }
    sigset_t before;
    sigprocmask(SIG_BLOCK, &awaited, &before);
    struct sigaction on_child = {};
    on_child.sa_handler = ignore; // not SIG_IGN, which, inherited, would hide the child's end
    sigemptyset(&on_child.sa_mask);
    sigaction(SIGCHLD, &on_child, nullptr);

    const pid_t child = start(request, before);
    if (child < 0) {
        std::perror("launch: fork");
        return failed;
    }
    if (request.limit > 0) {
        alarm(request.limit);
    }

    for (;;) {
        int sig = 0;
        sigwait(&awaited, &sig);
        if (sig == SIGCHLD) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG | WUNTRACED) != child) {
                continue;
            }
            if (WIFSIGNALED(status)) {
                die_of(WTERMSIG(status));
            }
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            (void)std::fprintf(stderr, "launch: %s was stopped (%s): killed\n", name,
                               strsignal(WSTOPSIG(status)));
        } else if (sig == SIGALRM) {
            (void)std::fprintf(stderr, "launch: %s still running after %u seconds: killed\n", name,
                               request.limit);
        }
        kill_group(child);
        if (sig != SIGCHLD && sig != SIGALRM) {
            die_of(sig);
        }
        return not_ended;
    }
}
