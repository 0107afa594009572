// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// The programs of the notices' tests. Built as it is, it takes from the
// toolchain what bitwise does not: glibc's inet_pton (under the Internet
// Software Consortium's notice) or, on Windows, MinGW-w64's winpthread; and
// the C++ library's std::cout, which a link against the shared libraries
// with the C++ library's archive takes from that.
// With BITWISE_UNKNOWN_LIBRARY it is an archive of its own, which no
// package holds, and with BITWISE_UNKNOWN_ARCHIVE the program takes that too.
#ifdef BITWISE_UNKNOWN_LIBRARY
int unknown_piece();
int unknown_piece()
{
    return 0;
}
#else
#include <iostream>
#ifdef _WIN32
#include <pthread.h>
#else
#include <arpa/inet.h>

#include <array>
#endif
#ifdef BITWISE_UNKNOWN_ARCHIVE
int unknown_piece();
#else
static int unknown_piece()
{
    return 0;
}
#endif
int main()
{
    std::cout.flush();
#ifdef _WIN32
    return unknown_piece() + (pthread_self() == 0 ? 1 : 0);
#else
    std::array<unsigned char, 4> address{};
    return unknown_piece() + (inet_pton(AF_INET, "192.0.2.1", address.data()) == 1 ? 0 : 1);
#endif
}
#endif
