// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// A program whose link takes what the table of third-party code does not
// know: a member of an archive of its own (this file, built with
// BITWISE_UNKNOWN_LIBRARY) and, on Windows, of MinGW-w64's winpthread.
#ifdef BITWISE_UNKNOWN_LIBRARY
int unknown_piece();
int unknown_piece() { return 0; }
#else
#ifdef _WIN32
#include <pthread.h>
#endif
int unknown_piece();
int main() {
#ifdef _WIN32
    return unknown_piece() + (pthread_self() == 0 ? 1 : 0);
#else
    return unknown_piece();
#endif
}
#endif
