// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// bitwise: what the six bitwise operators of C++ make of two small numbers.
//
// Read the operands bit by bit, lowest bit on the right:
//
//     a = 60 = 0011 1100
//     b = 13 = 0000 1101
//
// Every operator works on all 32 bits of an unsigned int; the comments show
// the low eight, where the other 24 are zero unless said otherwise.

#include "console_title.h"

#include <cstdio>
#include <iostream>

int main()
{
    SetConsoleTitleA("example.com");

    unsigned int a = 60;
    unsigned int b = 13;
    int c = 0;

    // Each result is worked out in unsigned arithmetic, then kept in the
    // signed c bit for bit: since C++20, static_cast<int> keeps all 32 bits
    // as they are, whatever they read as.

    c = static_cast<int>(a & b); // 0000 1100: 1 where both are 1
    std::cout << "Line 1 - Value of c is : " << c << std::endl;

    c = static_cast<int>(a | b); // 0011 1101: 1 where either is 1
    std::cout << "Line 2 - Value of c is: " << c << std::endl;

    c = static_cast<int>(a ^ b); // 0011 0001: 1 where they differ
    std::cout << "Line 3 - Value of c is: " << c << std::endl;

    // ~a = 1111 1111 ... 1100 0011: every bit flipped, the top one too. As an
    // unsigned number that is 4294967235; read as the signed c it is -61.
    c = static_cast<int>(~a);
    std::cout << "Line 4 - Value of c is: " << c << std::endl;

    c = static_cast<int>(a << 2); // 1111 0000: two places left, zeros come in
    std::cout << "Line 5 - Value of c is: " << c << std::endl;

    // 0000 1111: two places right. a is unsigned, so zeros come in at the
    // top; a negative signed number would bring in copies of its sign bit.
    c = static_cast<int>(a >> 2);
    std::cout << "Line 6 - Value of c is: " << c << std::endl;

    // Output that never arrived is a failure, not a success: say so, with
    // the system's reason, so that `bitwise > file && ...` stops here.
    if (!std::cout) {
        std::perror("bitwise: cannot write standard output");
        return 1;
    }
    return 0;
}
