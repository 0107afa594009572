# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The program's own source files, named here once: the build compiles them
# (CMakeLists.txt), and the release's trial link compiles them too. The
# headers they include need no naming: BUILDINFO reads them from the
# compiler's dependency file of each source.
set(BITWISE_SOURCES main.cpp)
