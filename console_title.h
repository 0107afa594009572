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

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

// Sets the title of the terminal this process runs in; returns nonzero if it
// did. The sequence goes to the controlling terminal itself, never to
// standard output or standard error, so output redirected to a file holds
// only what the program writes. Nothing is done without a terminal that
// takes titles, or from the background, where a write to the terminal could
// stop the process (stty tostop). errno is left as it was found.
//
// The sequence goes out in one write of its three pieces, straight from
// where they lie: nothing is copied or allocated, whatever the title's length.
// dprintf would write it in one line of code, and in one write too, but
// glibc's first gives the descriptor a stdio buffer: an allocation of the
// terminal's block size, and fstat, ioctl and lseek calls before the write.
inline int SetConsoleTitleA(const char *title)
{
    const char *term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        return 0;
    }
    std::array<char, 4> start{'\033', ']', '0', ';'};
    std::array<char, 1> end{'\a'};
    // writev only reads what iov_base points to; the type is non-const for
    // readv's sake, hence the one cast.
    std::array<iovec, 3> pieces{{
        {start.data(), start.size()},
        {const_cast<char *>(title), std::strlen(title)}, // NOLINT(*-const-cast)
        {end.data(), end.size()},
    }};
    const std::size_t size = pieces[0].iov_len + pieces[1].iov_len + pieces[2].iov_len;

    const int saved_errno = errno;
    bool done = false;
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        if (tcgetpgrp(tty) == getpgrp()) {
            const ssize_t written = writev(tty, pieces.data(), static_cast<int>(pieces.size()));
            done = written == static_cast<ssize_t>(size);
        }
        close(tty);
    }
    errno = saved_errno;
    return done ? 1 : 0;
}

#endif
