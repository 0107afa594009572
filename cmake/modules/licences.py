# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The licences of what a link can take from each source package, for the
summary that opens the notices (cmake/scripts/write-notices.py reads this
table). ROWS holds a row for each, a dictionary, for the pieces of the
source package's binary packages that a link can take:

name: the row's name, as the notices' checks give it.
sources: the Debian source packages that build them, each without its
  version numbers (gcc-12 and gcc-13 are gcc, gcc-12-cross is gcc-cross);
  a binary package finds its row by the source package it is built from.
files, but: regular expressions of the file names (crt1.o, libc.a) that
  the row covers, and of those of them it does not (but may be None); the
  link taking any other from the package fails.
spdx: the licences that the package's copyright file gives for them.
named: each licence as that copyright file names it, which the notices'
  check finds there. In a copyright file that is not machine-readable,
  words that it holds (white space aside); in a machine-readable one (it
  starts with Format:), the short name of one of its License fields, or
  (short name, words) where that licence's text must hold the words too.
texts: the licence texts in /usr/share/common-licenses/ that apply; the
  notices give them, whether the copyright file refers to them or not.
asks: what those licences ask of whoever passes the program on.
meets: how the program meets it, with @PART@ for the part of the notices
  that holds the copyright file and @COMPILER@ for the compiler of
  bitwise's own code.
"""

ROWS = [
    # The GNU C Library: crt1.o, libc.a and the rest of libc6-dev, natively
    # and for cross builds (cross-toolchain-base builds glibc for other
    # processors). Of the terms its copyright file gives, those of its
    # libraries: the CMU and Intel files are for other systems and
    # processors, and the rest are tests.
    {
        "name": "glibc",
        "sources": ["glibc", "cross-toolchain-base"],
        "files": r"\.(a|o)$",
        "but": None,
        "spdx": "LGPL-2.1-or-later AND BSD-3-Clause AND ISC AND LicenseRef-DEC"
                " AND LicenseRef-Inner-Net-2.0 AND LicenseRef-SunPro",
        "named": ["GNU Lesser General Public License",
                  "version 2.1 of the License, or (at your option) any later version",
                  "All code incorporated from 4.4 BSD", "The Sun RPC support", "The ISC portions",
                  "Digital Equipment Corporation", "The Inner Net License, Version 2.00",
                  "Files from Sun fdlibm"],
        "texts": ["LGPL-2.1"],
        "asks": "For a program linked with the library (LGPL-2.1, section 6): a prominent notice that"
                " the library is in it and under this licence, with the licence's text; the library's"
                " complete source, given with the program or offered from the same place; the means to"
                " relink the program with a changed library; and terms that allow changing the program"
                " for one's own use, and reverse engineering to debug such changes. The BSD, ISC, DEC,"
                " Inner Net and Sun terms of some of its files ask that their copyright and permission"
                " notices come with the program.",
        "meets": "This file is that notice, and part @PART@ gives the licence's text and the copyright"
                 " file with the other terms' notices. Its source, and bitwise's: below, under \"The"
                 " source\". How to relink: below, under \"Relinking\". bitwise's MIT licence allows the"
                 " changes and the reverse engineering.",
    },
    # GCC's runtime libraries: libgcc, libstdc++ and their start files,
    # built by gcc-<version>, by gcc-<version>-cross for other processors,
    # and by gcc-mingw-w64 for Windows, each with GCC's copyright file.
    # GCC's other libraries (libquadmath, the sanitizers) are under other
    # terms.
    {
        "name": "gcc",
        "sources": ["gcc", "gcc-cross", "gcc-mingw-w64"],
        "files": r"^(crt[^/]*\.o|lib(gcc|gcc_eh|stdc\+\+|stdc\+\+fs|supc\+\+|atomic|ssp|ssp_nonshared)\.a)$",
        "but": None,
        "spdx": "GPL-3.0-or-later WITH GCC-exception-3.1",
        "named": ["GNU General Public License (v3 or later) with version 3.1 of the GCC Runtime Library"
                  " Exception",
                  "GCC RUNTIME LIBRARY EXCEPTION Version 3.1, 31 March 2009"],
        "texts": ["GPL-3"],
        "asks": "Nothing, where all of the program's Target Code was made by Eligible Compilation"
                " Processes: by GCC, alone or with GPL-compatible software, or by a compiler not based on"
                " GCC. The GCC Runtime Library Exception (section 1) then lets the program be passed on"
                " under terms of one's choice, consistent with the licences of its own code; otherwise"
                " the GPL-3.0 would apply to the whole program.",
        "meets": "bitwise's own code is compiled from its C++ source by @COMPILER@, and GCC's libraries"
                 " by GCC, as Debian builds them; so the program is passed on under bitwise's MIT"
                 " licence. The exception's text is in part @PART@, under \"GCC RUNTIME LIBRARY"
                 " EXCEPTION\".",
    },
    # MinGW-w64's runtime: its start files, libmingw32.a, libmingwex.a, the
    # import libraries and libwinpthread.a, from mingw-w64-crt and
    # mingw-w64-libraries. Its profiling runtime (gcrt*.o, libgmon.a) is
    # under Cygwin's GPL terms, and not covered.
    {
        "name": "mingw-w64",
        "sources": ["mingw-w64"],
        "files": r"\.(a|o)$",
        "but": r"^(gcrt[^/]*\.o|libgmon\.a)$",
        "spdx": "ZPL-2.1 AND LicenseRef-public-domain AND LicenseRef-Lucent AND LicenseRef-David-Gay"
                " AND LicenseRef-Permissive-Sun AND LicenseRef-Keith-Marshall AND BSD-2-Clause-NetBSD"
                " AND ISC AND BSD-3-Clause AND MIT",
        "named": ["ZPL-2.1", "public-domain", "Lucent", "David-Gay", "Permissive-Sun", "Keith-Marshall",
                  "BSD-2-clause-NetBSD and ISC", "BSD-3-clause", "BSD-3-clause-Lockless", "expat"],
        "texts": [],
        "asks": "The ZPL-2.1 and the BSD terms: that the program in binary form reproduce their"
                " copyright notices, conditions and disclaimers in its documentation; the ZPL-2.1 also"
                " that changed files say so, and that the holders' names and marks not be used to"
                " endorse it. The Lucent, David M. Gay, Sun, ISC and MIT (expat) terms: that their"
                " notices come with it. The public-domain and Keith Marshall files ask nothing.",
        "meets": "Part @PART@ gives the package's copyright file whole, with each of those notices,"
                 " conditions and disclaimers. The program holds the package's files as Debian built"
                 " them, unchanged, and does not use the holders' names.",
    },
    # LLVM's compiler-rt, which a sanitized build with clang++ links: its
    # sanitizers' runtimes and its start files, from
    # llvm-toolchain-<version>.
    {
        "name": "llvm-toolchain",
        "sources": ["llvm-toolchain"],
        "files": r"^(libclang_rt\..+\.a|clang_rt\.crt(begin|end)[^/]*\.o)$",
        "but": None,
        "spdx": "Apache-2.0 WITH LLVM-exception",
        "named": [("APACHE-2-LLVM-EXCEPTIONS", "LLVM Exceptions to the Apache 2.0 License")],
        "texts": ["Apache-2.0"],
        "asks": "Nothing for what the compiler embeds of it in a compiled program: the LLVM exception"
                " lifts the conditions of the Apache-2.0's sections 4(a), 4(b) and 4(d) from it.",
        "meets": "The program holds of it only what @COMPILER@ embedded in it; part @PART@ gives the"
                 " copyright file and the Apache-2.0 nonetheless.",
    },
]
