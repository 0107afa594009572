// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// SetConsoleTitleA on every target.
//
// On Windows it is the console API's own function. Elsewhere this file
// stands in for it: it names the terminal window the way terminal emulators
// understand, with the sequence ESC ] 0 ; title BEL.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#else

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Sets the title of the terminal this process runs in; returns nonzero if it
// did. The sequence goes to the controlling terminal itself, never to
// standard output or standard error, so output redirected to a file holds
// only what the program writes. Nothing is done without a terminal that
// takes titles, or from the background, where a write to the terminal could
// stop the process (stty tostop). errno is left as it was found.
inline int SetConsoleTitleA(const char *title)
{
    const char *term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        return 0;
    }
    const std::string sequence = std::string("\033]0;") + title + '\a';

    const int saved_errno = errno;
    bool done = false;
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        if (tcgetpgrp(tty) == getpgrp()) {
            const ssize_t written = write(tty, sequence.data(), sequence.size());
            done = written == static_cast<ssize_t>(sequence.size());
        }
        close(tty);
    }
    errno = saved_errno;
    return done ? 1 : 0;
}

#endif
