# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The warnings that bitwise and the tests' helper are built with. Both include
# this file, since in a cross build the helper is a project of its own.
set(BITWISE_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
