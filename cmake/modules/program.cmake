# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The program's target, and its own source files, named here once: the
# build makes the one of the others (CMakeLists.txt), the notices and the
# release read what it linked, and the release's trial link compiles the
# sources too. The headers they include need no naming: BUILDINFO reads
# them from the compiler's dependency file of each source.
set(BITWISE_PROGRAM bitwise)
set(BITWISE_SOURCES main.cpp)
