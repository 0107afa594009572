# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The code of others that a link of bitwise may take from its toolchain:
# GNU's on Linux (glibc and GCC's runtime, for this machine's processor or
# another's, static or shared), Clang's (LLVM's runtimes and sanitizers) and
# MinGW-w64's for Windows. write-notices.cmake
# reads it, with the link's map, and writes THIRD-PARTY-NOTICES.
#
#   bitwise_component(<key> NAME <name> LICENCE <SPDX expression>
#                     [NOTICE <file>] [NOTE <text>] [TEXTS <licence>...] [ASKS])
#       NOTICE: notices/<file>, the copyright lines as the component's
#       Debian copyright file gives them; NOTE: a line of ours on its licence;
#       TEXTS: the licences whose text
#       (LICENSES/<licence>.txt) the notices reproduce; ASKS: its licence
#       asks for them in the documentation of a program that holds it.
#   bitwise_piece(<archive or object> [MEMBERS <member>] COMPONENTS <key>...)
#       What an archive or object file, by name, holds: a regular expression
#       for its file name and one for the names of its members (default: every
#       member). The first row that matches a piece the link took names it.
# A name SPDX lacks is LicenseRef-<the name Debian's copyright file gives>.

bitwise_component(glibc NAME "the GNU C Library (glibc)" LICENCE LGPL-2.1-or-later
    NOTICE glibc.txt TEXTS LGPL-2.1-or-later ASKS)
bitwise_component(glibc-bsd NAME "4.4BSD code in the GNU C Library" LICENCE BSD-3-Clause
    NOTICE glibc-bsd.txt TEXTS BSD-3-Clause ASKS)
bitwise_component(glibc-linked NAME "the GNU C Library's start files" LICENCE LGPL-2.1-or-later
    NOTE "Their sources give, beyond the LGPL, unlimited permission to link them into any program and to distribute it.")
bitwise_component(gcc NAME "GCC's runtime libraries (libgcc, libstdc++)"
    LICENCE "GPL-3.0-or-later WITH GCC-exception-3.1" NOTICE gcc.txt TEXTS GCC-exception-3.1)
bitwise_component(llvm NAME "LLVM's runtime libraries (compiler-rt, libc++, libc++abi, libunwind)"
    LICENCE "Apache-2.0 WITH LLVM-exception" NOTICE llvm.txt TEXTS LLVM-exception)
bitwise_component(mingw-w64 NAME "the MinGW-w64 runtime" LICENCE ZPL-2.1
    NOTICE mingw-w64.txt TEXTS ZPL-2.1 ASKS)
bitwise_component(mingw-w64-public-domain NAME "the MinGW-w64 runtime's public-domain files"
    LICENCE LicenseRef-public-domain NOTICE mingw-w64-public-domain.txt TEXTS LicenseRef-public-domain)
bitwise_component(gdtoa NAME "David M. Gay's gdtoa, in the MinGW-w64 runtime"
    LICENCE LicenseRef-Lucent NOTICE gdtoa.txt TEXTS LicenseRef-Lucent ASKS)
bitwise_component(gdtoa-david-gay NAME "David M. Gay's later gdtoa files, in the MinGW-w64 runtime"
    LICENCE LicenseRef-David-Gay NOTICE gdtoa-david-gay.txt TEXTS LicenseRef-David-Gay ASKS)
bitwise_component(keith-marshall NAME "Keith Marshall's printf, in the MinGW-w64 runtime"
    LICENCE LicenseRef-Keith-Marshall NOTICE keith-marshall.txt TEXTS LicenseRef-Keith-Marshall)

# GNU/Linux: glibc, and GCC's runtime.
bitwise_piece("^libc\\.a$" MEMBERS "^(prof-freq|filedoalloc)\\.o$" COMPONENTS glibc glibc-bsd)
bitwise_piece("^lib(c|m(-[0-9.]+)?|mvec|pthread|dl|rt|util|resolv|anl)\\.a$" COMPONENTS glibc)
bitwise_piece("^([SrgM]?crt1|crt[in])\\.o$|^libc_nonshared\\.a$" COMPONENTS glibc-linked)
bitwise_piece("^crt(begin|end)[ST]?\\.o$|^crtfastmath\\.o$|^lib(gcc|gcc_eh|stdc\\+\\+|supc\\+\\+|atomic)\\.a$"
    COMPONENTS gcc)
# Clang's: LLVM's runtimes, and the sanitizers'.
bitwise_piece("^libclang_rt\\..+\\.a$|^clang_rt\\.crt(begin|end).*\\.o$|^lib(c\\+\\+|c\\+\\+abi|c\\+\\+experimental|unwind)\\.a$"
    COMPONENTS llvm)
# MinGW-w64 (GCC's runtime is named above): each member of libmingwex.a by
# the source file it is made of, as Debian's copyright file sorts them.
bitwise_piece("^(crt2|dllcrt2)\\.o$|^libmingw32\\.a$" COMPONENTS mingw-w64-public-domain)
bitwise_piece("^libmingwex\\.a$" MEMBERS "(^|-)(qnan|strtodnrp)\\.o$" COMPONENTS gdtoa-david-gay)
bitwise_piece("^libmingwex\\.a$"
    MEMBERS "(^|-)(arithchk|dmisc|dtoa|g__fmt|g_[dfx]fmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|smisc|strtodg|strtof|strtopx|sum|ulp)\\.o$"
    COMPONENTS gdtoa)
bitwise_piece("^libmingwex\\.a$" MEMBERS "(^|-)mingw_pformat\\.o$" COMPONENTS gdtoa keith-marshall)
bitwise_piece("^libmingwex\\.a$" MEMBERS "(^|-)(mingw_v?(f|s|sn)?printf|basename|dirname)\\.o$"
    COMPONENTS keith-marshall)
bitwise_piece("^libmingwex\\.a$"
    MEMBERS "(^|-)(btowc|wctob|wctype|wcsnlen|strnlen|mingw_matherr|fopen64|fseeko64|ftello64|lseek64)\\.o$"
    COMPONENTS mingw-w64-public-domain)
bitwise_piece("^libmingwex\\.a$" COMPONENTS mingw-w64)
bitwise_piece("^lib(kernel32|msvcrt|user32|advapi32|shell32|moldname)\\.a$" COMPONENTS mingw-w64)
