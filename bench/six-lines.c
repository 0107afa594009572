/* SPDX-FileCopyrightText: 2026 The bitwise authors
 * SPDX-License-Identifier: MIT */

/* The lines of bitwise, written with C's stdio and flushed one by one:
 * the least a program can cost that does what bitwise does. bench/run
 * checks that they are those of tests/expected.txt, byte for byte. */
#include <stdio.h>

int main(void)
{
    unsigned int a = 60;
    unsigned int b = 13;

    printf("Line 1 - Value of c is : %d\n", (int)(a & b));
    fflush(stdout);
    printf("Line 2 - Value of c is: %d\n", (int)(a | b));
    fflush(stdout);
    printf("Line 3 - Value of c is: %d\n", (int)(a ^ b));
    fflush(stdout);
    printf("Line 4 - Value of c is: %d\n", (int)~a);
    fflush(stdout);
    printf("Line 5 - Value of c is: %d\n", (int)(a << 2));
    fflush(stdout);
    printf("Line 6 - Value of c is: %d\n", (int)(a >> 2));
    fflush(stdout);
    return 0;
}
